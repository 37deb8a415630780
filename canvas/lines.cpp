#include "lines.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace canvas {

namespace {

void setPixel(picture::Image& image, int x, int y, picture::Rgb colour)
{
    if (unsigned(x) >= unsigned(image.width()) || unsigned(y) >= unsigned(image.height()))
        return;
    reinterpret_cast<picture::Rgb*>(image.scanLine(y))[x] = colour;
}

// 16.16 fixed point a / b, truncated, as Qt's stroker divides.
int fixedDivide(int a, int b)
{
    if (std::abs(a) > 0x7fff)
        return int((long long)a * (1 << 16) / b);
    return a * (1 << 16) / b;
}

int sixtyFourths(double v) { return int(v * 64.); }

// Cuts the line to a pixel beyond each edge of the picture, in floating
// point, so that what is left fits the fixed point of the stepping below;
// false where nothing of it is left.
bool clipLine(double& x1, double& y1, double& x2, double& y2, double xmin, double xmax, double ymin, double ymax)
{
    if (x1 < xmin) {
        if (x2 <= xmin)
            return false;
        y1 += (y2 - y1) / (x2 - x1) * (xmin - x1);
        x1 = xmin;
    } else if (x1 > xmax) {
        if (x2 >= xmax)
            return false;
        y1 += (y2 - y1) / (x2 - x1) * (xmax - x1);
        x1 = xmax;
    }
    if (x2 < xmin) {
        y2 += (y2 - y1) / (x2 - x1) * (xmin - x2);
        x2 = xmin;
    } else if (x2 > xmax) {
        y2 += (y2 - y1) / (x2 - x1) * (xmax - x2);
        x2 = xmax;
    }
    if (y1 < ymin) {
        if (y2 <= ymin)
            return false;
        x1 += (x2 - x1) / (y2 - y1) * (ymin - y1);
        y1 = ymin;
    } else if (y1 > ymax) {
        if (y2 >= ymax)
            return false;
        x1 += (x2 - x1) / (y2 - y1) * (ymax - y1);
        y1 = ymax;
    }
    if (y2 < ymin) {
        x2 += (x2 - x1) / (y2 - y1) * (ymin - y2);
        y2 = ymin;
    } else if (y2 > ymax) {
        x2 += (x2 - x1) / (y2 - y1) * (ymax - y2);
        y2 = ymax;
    }
    return true;
}

// A line neither along a row nor a column, stepped as Qt's stroker steps
// a one-pixel pen with square ends: in 26.6 fixed point along the longer
// way, each end reaching half a pixel on, one pixel in each row or column
// it crosses there, the other coordinate in 16.16.
void drawSlanting(picture::Image& image, picture::Point from, picture::Point to, picture::Rgb colour)
{
    double rx1 = from.x();
    double ry1 = from.y();
    double rx2 = to.x();
    double ry2 = to.y();
    if (!clipLine(rx1, ry1, rx2, ry2, -1, image.width() + 1, -1, image.height() + 1))
        return;
    int x1 = sixtyFourths(rx1);
    int y1 = sixtyFourths(ry1);
    int x2 = sixtyFourths(rx2);
    int y2 = sixtyFourths(ry2);
    // Cut to nothing at a corner.
    if (x1 == x2 && y1 == y2)
        return;
    const bool steep = std::abs(x2 - x1) < std::abs(y2 - y1);
    if (!steep) {
        std::swap(x1, y1);
        std::swap(x2, y2);
    }
    // Now stepping along y, one pixel a row; x across.
    if (y1 > y2) {
        std::swap(y1, y2);
        std::swap(x1, x2);
    }
    const int xinc = fixedDivide(x2 - x1, y2 - y1);
    int x = x1 * (1 << 10);
    y1 -= 32;
    x -= xinc >> 1;
    y2 += 32;
    int y = (y1 + 32) >> 6;
    const int ys = (y2 + 32) >> 6;
    const int round = xinc > 0 ? 32 : 0;
    if (y == ys)
        return;
    x += ((y * (1 << 6)) + round - y1) * xinc >> 6;
    do {
        if (steep)
            setPixel(image, x >> 16, y, colour);
        else
            setPixel(image, y, x >> 16, colour);
        x += xinc;
    } while (++y < ys);
}

} // namespace

void drawLine(picture::Image& image, picture::Point from, picture::Point to, picture::Rgb colour)
{
    if (image.isNull())
        return;
    const long long dx = (long long)to.x() - from.x();
    const long long dy = (long long)to.y() - from.y();
    if (dy == 0) {
        // Along a row: only the part inside is walked.
        const int y = from.y();
        if (unsigned(y) >= unsigned(image.height()))
            return;
        const int first = std::max(std::min(from.x(), to.x()), 0);
        const int last = std::min(std::max(from.x(), to.x()), image.width() - 1);
        picture::Rgb* line = reinterpret_cast<picture::Rgb*>(image.scanLine(y));
        for (int x = first; x <= last; ++x)
            line[x] = colour;
        return;
    }
    if (dx == 0) {
        const int x = from.x();
        if (unsigned(x) >= unsigned(image.width()))
            return;
        const int first = std::max(std::min(from.y(), to.y()), 0);
        const int last = std::min(std::max(from.y(), to.y()), image.height() - 1);
        for (int y = first; y <= last; ++y)
            reinterpret_cast<picture::Rgb*>(image.scanLine(y))[x] = colour;
        return;
    }
    drawSlanting(image, from, to, colour);
}

} // namespace canvas
