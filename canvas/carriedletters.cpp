#include "carriedletters.h"

#include <span>

namespace canvas {

namespace {

enum pointkind { move, line, curve, to };

struct outlinepoint {
    pointkind kind;
    short x;
    short y;
};

#include "letteroutlines.inc"

struct carriedletter {
    char character;
    int advance; // font units
    std::span<const outlinepoint> outline;
};

constexpr carriedletter letters[] = {{'e', 1260, lettere}, {'n', 1298, lettern}, {'d', 1300, letterd}};

constexpr double unitsperem = 2048;
constexpr double ascent = 1901; // font units above the baseline
constexpr double descent = 483; // and below it
constexpr double pixelsperem = 12;

} // namespace

QPainterPath carriedText(std::string_view text)
{
    // Font units to pixels, y turned downwards, the baseline a line's
    // ascent below the top.
    constexpr double pixels = pixelsperem / unitsperem;
    const auto at = [](double across, const outlinepoint& point) {
        return QPointF((across + point.x) * pixels, (ascent - point.y) * pixels);
    };
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    double across = 0;
    for (const char c : text) {
        for (const carriedletter& letter : letters) {
            if (letter.character != c)
                continue;
            const std::span<const outlinepoint> points = letter.outline;
            for (std::size_t i = 0; i < points.size(); ++i) {
                const outlinepoint& point = points[i];
                if (point.kind == move) {
                    path.closeSubpath();
                    path.moveTo(at(across, point));
                } else if (point.kind == line) {
                    path.lineTo(at(across, point));
                } else if (point.kind == curve && i + 1 < points.size()) {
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
    return (ascent + descent) * pixelsperem / unitsperem;
}

} // namespace canvas
