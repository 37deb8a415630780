/*
 * Turns a scan's numbers into palette pictures, one byte a pixel. Both builders add the background
 * first, so index 0 is the background and a buffer filled with 0 starts out blank; the other
 * colours join the list when a pixel first needs them. An orbit diagram shades its non-zero counts
 * by density. A Lyapunov map first takes the range of its finite exponents, then colours each
 * pixel by its share of that range, and the legend's bar is drawn from the same shades, so the bar
 * and the map agree.
 */
#include "scanpicture.h"

#include "shading/colourmaps.h"
#include "shading/densityramp.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <span>
#include <string>

namespace app {

namespace {

// How light a colour looks, from 0 to 255: its channels weighed as the
// eye weighs them, 11 : 16 : 5.
int greyOf(picture::Rgb colour)
{
    // The weights add up to 32, so the result stays within 0 to 255: white gives 255 * 32 / 32 =
    // 255. The legend's ink is white on a background below 128 and black from there on.
    return (picture::red(colour) * 11 + picture::green(colour) * 16 + picture::blue(colour) * 5) / 32;
}

// Finds the colour's place in the list, appending it when it is new. The list must stay within 256
// colours, or the cast to a byte would wrap round to another entry.
std::uint8_t indexOf(imagefile::ColourList& colours, picture::Rgb colour)
{
    int index = colours.indexOf(colour);
    if (index < 0) {
        colours.add(colour);
        index = int(colours.size()) - 1;
    }
    return std::uint8_t(index);
}

// Shades a side of the diverging map.
constexpr int sideShades = 120;

// Scales the two signs apart, each by its own extreme: with exponents from -2 to 1, both -2 and 1
// get the brightest shade of their side. The range starts at 0 and only widens, so least() <= 0 <=
// most() holds even for an empty scan or one without finite values.
class DivergingShades {
public:
    DivergingShades(const std::vector<double>& exponents)
    {
        for (const double value : exponents)
            if (std::isfinite(value)) {
                m_least = std::min(m_least, value);
                m_most = std::max(m_most, value);
            }
        m_ice = shading::colourMapNamed("ice");
        m_fire = shading::colourMapNamed("fire");
    }

    double least() const { return m_least; }
    double most() const { return m_most; }

    // The colour at `t` of the side below 0 (negative) or above.
    picture::Rgb side(bool negative, double t) const
    {
        // Rounding to 120 steps bounds the palette: two sides of 120, the background, the ink and
        // the diverged colour make at most 243 entries. For t = 0.5, 0.5 * 119 = 59.5 rounds to
        // shade 60.
        const int shade = std::clamp(int(std::lround(t * (sideShades - 1))), 0, sideShades - 1);
        return (negative ? m_ice : m_fire)->colourAt(double(shade) / (sideShades - 1)) | imagefile::opaque;
    }

    picture::Rgb colour(double value) const
    {
        if (!std::isfinite(value))
            return divergedColour;
        // Both are negative and m_least is no greater than value, so the quotient lies above 0 and
        // up to 1, and the divisor cannot be 0.
        if (value < 0)
            return side(true, value / m_least);
        // An exponent of exactly 0 comes here too; without the test, a scan with nothing above 0
        // would divide 0 by 0.
        return side(false, m_most > 0 ? value / m_most : 0);
    }

private:
    double m_least = 0;
    double m_most = 0;
    const shading::ColourMap* m_ice;
    const shading::ColourMap* m_fire;
};

// The legend's letters, 5 x 7 pixels each, drawn twice as large: the font
// the program carries holds only the letters of "end".
struct Letter {
    char name;
    std::uint8_t rows[7]; // the leftmost pixel in bit 4
};

constexpr Letter letters[] = {
    {'0', {0x0e, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0e}}, {'1', {0x04, 0x0c, 0x04, 0x04, 0x04, 0x04, 0x0e}},
    {'2', {0x0e, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1f}}, {'3', {0x1f, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0e}},
    {'4', {0x02, 0x06, 0x0a, 0x12, 0x1f, 0x02, 0x02}}, {'5', {0x1f, 0x10, 0x1e, 0x01, 0x01, 0x11, 0x0e}},
    {'6', {0x06, 0x08, 0x10, 0x1e, 0x11, 0x11, 0x0e}}, {'7', {0x1f, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0e, 0x11, 0x11, 0x0e, 0x11, 0x11, 0x0e}}, {'9', {0x0e, 0x11, 0x11, 0x0f, 0x01, 0x02, 0x0c}},
    {'-', {0x00, 0x00, 0x00, 0x1f, 0x00, 0x00, 0x00}}, {'+', {0x00, 0x04, 0x04, 0x1f, 0x04, 0x04, 0x00}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0c, 0x0c}}, {'e', {0x00, 0x00, 0x0e, 0x11, 0x1f, 0x10, 0x0e}},
    {'d', {0x01, 0x01, 0x0d, 0x13, 0x11, 0x11, 0x0f}}, {'i', {0x04, 0x00, 0x0c, 0x04, 0x04, 0x04, 0x0e}},
    {'v', {0x00, 0x00, 0x11, 0x11, 0x11, 0x0a, 0x04}}, {'r', {0x00, 0x00, 0x16, 0x19, 0x10, 0x10, 0x10}},
    {'g', {0x00, 0x0f, 0x11, 0x11, 0x0f, 0x01, 0x0e}}, {' ', {0, 0, 0, 0, 0, 0, 0}},
};

constexpr int letterScale = 2;
constexpr int letterAdvance = 6 * letterScale;

// `text` inked in `colour` with its top left at (x, y), clipped to the
// picture.
void write(ScanPicture& picture, const std::string& text, int x, int y, std::uint8_t colour)
{
    for (const char c : text) {
        // A character without a glyph draws nothing but still takes up its advance.
        const Letter* letter = std::find_if(std::begin(letters), std::end(letters),
                                            [c](const Letter& each) { return each.name == c; });
        if (letter != std::end(letters))
            for (int row = 0; row < 7 * letterScale; ++row)
                for (int column = 0; column < 5 * letterScale; ++column) {
                    const int px = x + column;
                    const int py = y + row;
                    // Each font pixel covers 2 x 2 picture pixels: columns 0 and 1 test bit 4,
                    // columns 8 and 9 test bit 0.
                    if ((letter->rows[row / letterScale] >> (4 - column / letterScale) & 1) && px >= 0 && py >= 0 &&
                        px < picture.size.width() && py < picture.size.height())
                        picture.indices[std::size_t(py) * std::size_t(picture.size.width()) + std::size_t(px)] =
                            colour;
                }
        x += letterAdvance;
    }
}

int textWidth(const std::string& text)
{
    // The last letter's trailing gap is not counted: "diverged" takes 8 * 12 - 2 = 94 pixels.
    return int(text.size()) * letterAdvance - letterScale;
}

// Three significant digits, so 0.69315 becomes "0.693". For a finite value %g writes only digits,
// signs, a point and an e, which the letters above all cover.
std::string figure(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3g", value);
    return text;
}

} // namespace

// `counts` must hold width * height values in row order, as the index buffer takes its length from
// it. Pixels with a count of 0 keep the background, and a scan that hit nothing returns before any
// shades are made.
ScanPicture diagramPicture(const std::vector<std::uint32_t>& counts, int width, int height,
                           const shading::DensityStyle& style, picture::Rgb background)
{
    ScanPicture picture;
    picture.size = picture::Size(width, height);
    picture.colours.add(background | imagefile::opaque);
    picture.indices.assign(counts.size(), 0);
    const std::uint32_t most = counts.empty() ? 0 : *std::max_element(counts.begin(), counts.end());
    if (most == 0)
        return picture;
    const shading::DensityShades shades(most, style, std::span<const std::uint32_t>(counts));
    for (std::size_t k = 0; k < counts.size(); ++k)
        if (counts[k])
            picture.indices[k] = indexOf(picture.colours, shades.colour(counts[k]) | imagefile::opaque);
    return picture;
}

// `exponents` holds width * height values from the top row; they fill the start of the buffer and
// leave the legend's rows below as background.
ScanPicture lyapunovPicture(const std::vector<double>& exponents, int width, int height, bool legend,
                            picture::Rgb background)
{
    constexpr int legendRows = 46;
    ScanPicture picture;
    picture.size = picture::Size(width, height + (legend ? legendRows : 0));
    picture.colours.add(background | imagefile::opaque);
    picture.indices.assign(std::size_t(picture.size.width()) * std::size_t(picture.size.height()), 0);
    const DivergingShades shades(exponents);
    for (std::size_t k = 0; k < exponents.size(); ++k)
        picture.indices[k] = indexOf(picture.colours, shades.colour(exponents[k]));
    if (!legend)
        return picture;

    // The bar: the least exponent at its left, 0 at its middle, the
    // largest at its right; then the diverged colour's swatch and name.
    const std::uint8_t ink =
        indexOf(picture.colours, greyOf(background) < 128 ? 0xffffffffu : 0xff000000u);
    const std::uint8_t diverged = indexOf(picture.colours, divergedColour);
    const int swatchSpace = 24 + textWidth(divergedName) + 8;
    const int left = 8;
    // At least two columns remain however narrow the picture, which keeps the divisor right - left
    // - 1 at 1 or more. At width 400 the space is 24 + 94 + 8 = 126, so the bar runs from 8 up to
    // 266.
    const int right = std::max(left + 2, width - 8 - swatchSpace);
    // Within the legend's 46 rows the bar takes rows 6 to 19 and the marks, 14 pixels high, rows
    // 24 to 37.
    const int top = height + 6;
    const int bottom = height + 20;
    for (int x = left; x < right && x < width; ++x) {
        const double u = double(x - left) / double(right - left - 1);
        const std::uint8_t colour =
            u < 0.5 ? indexOf(picture.colours, shades.side(true, 1 - 2 * u))
                    : indexOf(picture.colours, shades.side(false, 2 * u - 1));
        for (int y = top; y < bottom; ++y)
            picture.indices[std::size_t(y) * std::size_t(width) + std::size_t(x)] = colour;
    }
    for (int y = top; y < bottom; ++y)
        for (int x = right + 16; x < right + 30 && x < width; ++x)
            picture.indices[std::size_t(y) * std::size_t(width) + std::size_t(x)] = diverged;
    // The marks that fit beside each other, the ends before 0.
    const std::string least = figure(shades.least());
    const std::string most = figure(shades.most());
    const int leastEnd = left + textWidth(least);
    const int mostStart = right - textWidth(most);
    const int zeroStart = (left + right) / 2 - textWidth("0") / 2;
    write(picture, least, left, bottom + 4, ink);
    // A mark is left out unless more than a letter's advance separates it from its neighbour. With
    // "-2" and "1" on a bar from 8 to 266, the least ends at 30, "0" starts at 132 and the largest
    // at 256, so all three are drawn.
    if (mostStart > leastEnd + letterAdvance)
        write(picture, most, mostStart, bottom + 4, ink);
    if (zeroStart > leastEnd + letterAdvance && zeroStart + textWidth("0") + letterAdvance < mostStart)
        write(picture, "0", zeroStart, bottom + 4, ink);
    write(picture, divergedName, right + 34, top, ink);
    return picture;
}

} // namespace app
