#pragma once

// Where things lie in the window's picture and in a render, in pixels at
// 15 twips a pixel, as the tests judge them.

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRgb>
#include <QSize>

namespace geometry {

constexpr QRgb red = qRgb(250, 0, 0);
constexpr QRgb green = qRgb(50, 210, 0);
constexpr QRgb white = qRgb(255, 255, 255);
constexpr QRgb black = qRgb(0, 0, 0);

// The buttons, and the point of each that a click aims at.
constexpr QRect buttons{0, 0, 225, 41};
constexpr QPoint start{32, 20};
constexpr QPoint stop{96, 20};
constexpr QPoint clearscreen{176, 20};

// In the window's picture.
constexpr QPoint crossing{800, 500};         // (12000, 7500) twips
constexpr QPoint marker{13, 466};            // (200, 7000)
constexpr QRect markerarea{13, 466, 40, 30}; // the marker and "end"
constexpr QPoint axistop{800, 10};           // the vertical axis, above the orbit
constexpr QPoint axisbottom{800, 1020};      // and below it
// Where the orbit's points may lie: x within 1.3 units of the crossing, y
// between 0.71 units above and 0.87 below it.
constexpr QRect orbitbounds{QPoint(106, 121), QPoint(1494, 964)};

// A render is 1520 x 1080 pixels, and draws the window's picture 40
// pixels lower, to hold the top of the vertical axis.
constexpr QSize renderframe{1520, 1080};
constexpr int renderoffset = 40;

// How many pixels of `image`, or of `area` of it, are of colour `rgb`.
inline long count(const QImage& image, QRgb rgb, QRect area = {})
{
    if (area.isNull())
        area = image.rect();
    long n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += image.pixel(x, y) == rgb;
    return n;
}

} // namespace geometry
