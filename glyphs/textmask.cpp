#include "textmask.h"

#include "carriedfont.h"

#include "errors/errors.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_DRIVER_H
#include FT_MODULE_H

#include <algorithm>
#include <climits>
#include <cmath>
#include <mutex>
#include <string>

namespace glyphs {

namespace {

void check(FT_Error error, const char* doing)
{
    if (error == FT_Err_Ok)
        return;
    if (error == FT_Err_Out_Of_Memory)
        throw orbitplot::OutOfMemory("for the letters of a picture's text");
    throw orbitplot::Error(std::string("Run-time error: the program's own font cannot be ") + doing +
                           " (FreeType error " + std::to_string(error) + ")");
}

// FreeType's library and the carried font's face, made once and kept for
// the process. FreeType's objects are for one thread at a time: each use
// holds `fontUse`.
std::mutex fontUse;
FT_Library library = nullptr;
FT_Face face = nullptr;

FT_Face carriedFace()
{
    if (face)
        return face;
    if (!library) {
        check(FT_Init_FreeType(&library), "loaded");
        // The TrueType instructions run as FreeType's original interpreter
        // runs them, whatever FREETYPE_PROPERTIES or the build's default
        // says: hinted for one colour, the newer one agrees, but the pixels
        // should not rest on that.
        FT_UInt interpreter = TT_INTERPRETER_VERSION_35;
        check(FT_Property_Set(library, "truetype", "interpreter-version", &interpreter), "set up");
    }
    const std::span<const unsigned char> bytes = carriedFont();
    check(FT_New_Memory_Face(library, bytes.data(), FT_Long(bytes.size()), 0, &face), "loaded");
    return face;
}

} // namespace

TextMask rasterise(std::string_view text, double pixelsPerEm)
{
    const std::lock_guard lock(fontUse);
    const FT_Face font = carriedFace();
    // At 72 dots an inch a point is a pixel; FreeType takes sizes in 64ths.
    const auto size = FT_F26Dot6(std::lround(std::min(pixelsPerEm * 64, double(INT_MAX))));
    check(FT_Set_Char_Size(font, 0, size, 72, 72), "sized");
    // The baseline, on a row's edge, as near as may be to a line's ascent
    // below the top.
    const int baseline = int(std::floor(double(font->ascender) * pixelsPerEm / double(font->units_per_EM) + 0.5));

    // Each letter's mask, placed.
    std::vector<TextMask> pieces;
    long pen = 0;
    for (const char c : text) {
        const FT_UInt index = FT_Get_Char_Index(font, FT_ULong(static_cast<unsigned char>(c)));
        if (index == 0)
            continue;
        check(FT_Load_Glyph(font, index, FT_LOAD_TARGET_MONO | FT_LOAD_NO_BITMAP), "read");
        check(FT_Render_Glyph(font->glyph, FT_RENDER_MODE_MONO), "rasterised");
        const FT_Bitmap& bitmap = font->glyph->bitmap;
        if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO && bitmap.rows > 0)
            check(FT_Err_Invalid_Pixel_Size, "rasterised in one colour");
        TextMask piece;
        piece.width = int(bitmap.width);
        piece.height = int(bitmap.rows);
        piece.left = int(pen + font->glyph->bitmap_left);
        piece.top = baseline - font->glyph->bitmap_top;
        piece.pitch = std::abs(bitmap.pitch);
        // Rows top first, whichever way FreeType keeps them.
        for (int row = 0; row < piece.height; ++row) {
            const std::ptrdiff_t from = bitmap.pitch >= 0 ? std::ptrdiff_t(row) * bitmap.pitch
                                                          : std::ptrdiff_t(piece.height - 1 - row) * -bitmap.pitch;
            piece.bits.insert(piece.bits.end(), bitmap.buffer + from, bitmap.buffer + from + piece.pitch);
        }
        if (piece.width > 0 && piece.height > 0)
            pieces.push_back(std::move(piece));
        // Hinted, the advance is whole pixels.
        pen += (font->glyph->advance.x + 32) >> 6;
    }

    TextMask mask;
    if (pieces.empty())
        return mask;
    int right = INT_MIN;
    int bottom = INT_MIN;
    mask.left = INT_MAX;
    mask.top = INT_MAX;
    for (const TextMask& piece : pieces) {
        mask.left = std::min(mask.left, piece.left);
        mask.top = std::min(mask.top, piece.top);
        right = std::max(right, piece.left + piece.width);
        bottom = std::max(bottom, piece.top + piece.height);
    }
    mask.width = right - mask.left;
    mask.height = bottom - mask.top;
    mask.pitch = (mask.width + 7) / 8;
    mask.bits.assign(std::size_t(mask.pitch) * std::size_t(mask.height), 0);
    for (const TextMask& piece : pieces)
        for (int y = 0; y < piece.height; ++y)
            for (int x = 0; x < piece.width; ++x) {
                if (!piece.inked(x, y))
                    continue;
                const int mx = piece.left - mask.left + x;
                const int my = piece.top - mask.top + y;
                mask.bits[std::size_t(my) * std::size_t(mask.pitch) + std::size_t(mx >> 3)] |=
                    std::uint8_t(0x80 >> (mx & 7));
            }
    return mask;
}

} // namespace glyphs
