// The least a whole process must do to make the window's picture, written
// plainly, without Qt: the walk of bench/leastwork.h, each point's pixel
// set in a buffer of palette indices, the axes, the end dot and "end" from
// the bitmap of its pixels that orbitplot carries (canvas/endletters.h),
// the palette PNG written with libpng as orbitplot writes it, then synced
// and renamed over FILE.
//
//   plainrender FILE STEPS SOFTWARE RECIPE
//
// SOFTWARE and RECIPE are the PNG's two text chunks, as orbitplot writes
// them for the same picture.
#include "leastwork.h"

// "end" as orbitplot draws it at 15 twips a pixel: the pixels of the
// program's own font, carried as data (nothing of the program linked).
#include "canvas/endletters.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

constexpr int width = 1520;
constexpr int height = 1080;
constexpr int originX = 0;
constexpr int originY = 40; // the window's frame, centred in the picture

enum Index : unsigned char { Black, Red, Green, White };
constexpr png_color colours[] = {{0, 0, 0}, {250, 0, 0}, {50, 210, 0}, {255, 255, 255}};

// The pixel that twips fall on: floor(twips / 15) from the origin. Where
// they are not negative, int() is floor() already.
int pixelOf(float twips, int origin)
{
    if (twips >= 0 && twips < 1e9f)
        return int(unsigned(twips) / 15u) + origin;
    const long whole = long(std::floor(twips));
    return int(whole >= 0 ? whole / 15 : -((-whole + 14) / 15)) + origin;
}

void set(std::vector<unsigned char>& pixels, int x, int y, Index colour)
{
    if (x >= 0 && x < width && y >= 0 && y < height)
        pixels[std::size_t(y) * width + std::size_t(x)] = colour;
}

void line(std::vector<unsigned char>& pixels, int x1, int y1, int x2, int y2)
{
    for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y)
        for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x)
            set(pixels, x, y, Green);
}

[[noreturn]] void fail(const char* what)
{
    std::perror(what);
    std::exit(1);
}

// libpng's error: the program ends there, never going back into libpng.
[[noreturn]] void pngFailed(png_structp, png_const_charp message)
{
    std::fprintf(stderr, "libpng: %s\n", message);
    std::exit(1);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: plainrender FILE STEPS SOFTWARE RECIPE\n");
        return 2;
    }
    const std::string path = argv[1];
    const long steps = std::atol(argv[2]);

    std::vector<unsigned char> pixels(std::size_t(width) * height, Black);
    // The axes, one unit of the map either way of the origin.
    const int centreX = pixelOf(12000, originX), centreY = pixelOf(7500, originY);
    line(pixels, pixelOf(12000 - 8000, originX), centreY, pixelOf(12000 + 8000, originX), centreY);
    line(pixels, centreX, pixelOf(7500 + 8000, originY), centreX, pixelOf(7500 - 8000, originY));
    // The points are noted, and their pixels set a thousand at a time:
    // set inside each step, the stores held the step's chain back.
    struct Point {
        float x, y;
    };
    std::vector<Point> noted;
    noted.reserve(1024);
    const auto setNoted = [&] {
        for (const Point& at : noted)
            set(pixels, pixelOf(at.x, originX), pixelOf(at.y, originY), Red);
        noted.clear();
    };
    bench::plainorbit<false>(steps, [&](float x, float y) {
        noted.push_back({x, y});
        if (noted.size() == 1024)
            setNoted();
    });
    setNoted();
    const int endX = pixelOf(200, originX), endY = pixelOf(7000, originY);
    set(pixels, endX, endY, White);
    // The letters' mask placed from the dot's pixel, where the text starts.
    for (int row = 0; row < canvas::endLettersHeight; ++row)
        for (int column = 0; column < canvas::endLettersWidth; ++column)
            if (canvas::endLettersRows[row][column] == '#')
                set(pixels, endX + canvas::endLettersLeft + column, endY + canvas::endLettersTop + row, White);

    // The palette in the order its colours first appear, as orbitplot
    // gathers it.
    int paletteOf[4] = {-1, -1, -1, -1};
    png_color palette[4];
    int found = 0;
    for (const unsigned char pixel : pixels)
        if (paletteOf[pixel] < 0) {
            palette[found] = colours[pixel];
            paletteOf[pixel] = found++;
        }
    const int bits = found <= 2 ? 1 : 2;

    const std::string copy = path + ".plainrender-new";
    FILE* file = std::fopen(copy.c_str(), "wb");
    if (!file)
        fail(copy.c_str());
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFailed, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, bits, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, palette, found);
    png_text text[2] = {};
    text[0].compression = text[1].compression = PNG_TEXT_COMPRESSION_NONE;
    text[0].key = const_cast<char*>("Software");
    text[0].text = argv[3];
    text[0].text_length = std::strlen(argv[3]);
    text[1].key = const_cast<char*>("orbitplot-recipe");
    text[1].text = argv[4];
    text[1].text_length = std::strlen(argv[4]);
    png_set_text(png, info, text, 2);
    png_set_compression_level(png, 2);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_write_info(png, info);
    std::vector<png_byte> packed((width * bits + 7) / 8);
    for (int y = 0; y < height; ++y) {
        std::fill(packed.begin(), packed.end(), 0);
        for (int x = 0; x < width; ++x) {
            const int index = paletteOf[pixels[std::size_t(y) * width + std::size_t(x)]];
            packed[std::size_t(x * bits / 8)] |= png_byte(index << (8 - bits - x * bits % 8));
        }
        png_write_row(png, packed.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    if (std::fflush(file) != 0 || fsync(fileno(file)) != 0 || std::fclose(file) != 0)
        fail(copy.c_str());
    if (std::rename(copy.c_str(), path.c_str()) != 0)
        fail(path.c_str());
    return 0;
}
