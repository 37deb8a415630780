#include "carriedletters.h"

#include <span>

namespace canvas {

namespace {

enum PointKind { Move, Line, Curve, To };

struct OutlinePoint {
    PointKind kind;
    short x;
    short y;
};

#include "letteroutlines.inc"

struct CarriedLetter {
    char character;
    int advance; // font units
    std::span<const OutlinePoint> outline;
};

constexpr CarriedLetter letters[] = {{'e', 1260, letterE}, {'n', 1298, letterN}, {'d', 1300, letterD}};

constexpr double unitsPerEm = 2048;
constexpr double ascent = 1901; // font units above the baseline
constexpr double descent = 483; // and below it
constexpr double pixelsPerEm = 12;

} // namespace

QPainterPath carriedText(std::string_view text)
{
    // Font units to pixels, y turned downwards, the baseline a line's
    // ascent below the top.
    constexpr double pixels = pixelsPerEm / unitsPerEm;
    const auto at = [](double across, const OutlinePoint& point) {
        return QPointF((across + point.x) * pixels, (ascent - point.y) * pixels);
    };
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    double across = 0;
    for (const char c : text) {
        for (const CarriedLetter& letter : letters) {
            if (letter.character != c)
                continue;
            const std::span<const OutlinePoint> points = letter.outline;
            for (std::size_t i = 0; i < points.size(); ++i) {
                const OutlinePoint& point = points[i];
                if (point.kind == Move) {
                    path.closeSubpath();
                    path.moveTo(at(across, point));
                } else if (point.kind == Line) {
                    path.lineTo(at(across, point));
                } else if (point.kind == Curve && i + 1 < points.size()) {
                    path.quadTo(at(across, point), at(across, points[i + 1]));
                    ++i;
                }
            }
            path.closeSubpath();
            across += letter.advance;
        }
    }
    return path;
}

double carriedLineHeight()
{
    return (ascent + descent) * pixelsPerEm / unitsPerEm;
}

} // namespace canvas
