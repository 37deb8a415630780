#include "palettewriter.h"

#include "files/failure.h"

#include <png.h>

#include <csetjmp>
#include <new>

namespace imagefile {

namespace {

// Bytes beyond this are handed to the sink between rows.
constexpr std::size_t handSize = std::size_t(256) << 10;

// What libpng needs while it writes one picture. It reports an error by a
// jump back into write(), so nothing between the jump and there may need
// destroying: everything lives here, outside it. No exception may cross
// libpng's frames either: its callbacks note a failure and jump.
struct PaletteWriter {
    picture::Size size;
    const ColourList& colours;
    int bits;
    std::vector<png_color> palette;
    std::vector<png_byte> row;        // a line, packed
    std::string bytes;                // made by libpng, not yet handed on
    std::string failure;              // libpng's word for what went wrong
    std::vector<std::string> keys, values; // the text chunks, kept for libpng
    png_structp png = nullptr;
    png_infop info = nullptr;

    PaletteWriter(picture::Size pictureSize, const ColourList& pictureColours, const TextChunks& text)
        : size(pictureSize), colours(pictureColours), bits(bitsFor(pictureColours.size())),
          row((std::size_t(pictureSize.width()) * std::size_t(bits) + 7) / 8)
    {
        for (const picture::Rgb colour : pictureColours.colours())
            palette.push_back(
                {png_byte(picture::red(colour)), png_byte(picture::green(colour)), png_byte(picture::blue(colour))});
        for (const auto& [key, value] : text) {
            keys.push_back(key);
            values.push_back(value);
        }
        png = png_create_write_struct(PNG_LIBPNG_VER_STRING, this, keepMessage, noWarning);
        info = png ? png_create_info_struct(png) : nullptr;
    }
    ~PaletteWriter() { png_destroy_write_struct(&png, &info); }
    PaletteWriter(const PaletteWriter&) = delete;
    PaletteWriter& operator=(const PaletteWriter&) = delete;

    static void append(png_structp png, png_bytep data, png_size_t length)
    {
        auto* self = static_cast<PaletteWriter*>(png_get_io_ptr(png));
        bool appended = false;
        try {
            self->bytes.append(reinterpret_cast<const char*>(data), length);
            appended = true;
        } catch (const std::bad_alloc&) {
        }
        if (!appended)
            png_error(png, "out of memory");
    }
    static void noFlush(png_structp) {}
    static void keepMessage(png_structp png, png_const_charp message)
    {
        auto* self = static_cast<PaletteWriter*>(png_get_error_ptr(png));
        if (self->failure.empty())
            self->failure = message;
        png_longjmp(png, 1);
    }
    static void noWarning(png_structp, png_const_charp) {}

    void setText()
    {
        std::vector<png_text> chunks(keys.size());
        for (std::size_t i = 0; i < keys.size(); ++i) {
            chunks[i].compression = PNG_TEXT_COMPRESSION_NONE;
            chunks[i].key = keys[i].data();
            chunks[i].text = values[i].data();
            chunks[i].text_length = std::size_t(values[i].size());
        }
        if (!chunks.empty())
            png_set_text(png, info, chunks.data(), int(chunks.size()));
    }

    void handOn(const ByteSink& sink)
    {
        if (bytes.empty())
            return;
        sink(bytes);
        bytes.clear();
    }

    bool write(const PackedRows& rows, const ByteSink& sink)
    {
        if (setjmp(png_jmpbuf(png)))
            return false;
        png_set_write_fn(png, this, append, noFlush);
        png_set_IHDR(png, info, png_uint_32(size.width()), png_uint_32(size.height()), bits, PNG_COLOR_TYPE_PALETTE,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_PLTE(png, info, palette.data(), int(palette.size()));
        setText();
        // Long runs of one colour: deflate's lightest levels find them about
        // as well as its heaviest, and row filters only cost time.
        png_set_compression_level(png, 2);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
        png_write_info(png, info);
        for (int y = 0; y < size.height(); ++y) {
            rows(y, row.data());
            png_write_row(png, row.data());
            if (bytes.size() >= handSize)
                handOn(sink);
        }
        png_write_end(png, info);
        handOn(sink);
        return true;
    }
};

} // namespace

void packIndices(const std::uint32_t* index, int width, int bits, std::uint8_t* row)
{
    const int perByte = 8 / bits;
    for (int x = 0; x < width; x += perByte) {
        std::uint32_t byte = 0;
        for (int k = 0; k < perByte; ++k)
            byte = byte << bits | index[x + k];
        *row++ = png_byte(byte);
    }
}

void writePackedPalettePng(picture::Size size, const ColourList& colours, const TextChunks& text,
                           const PackedRows& rows, const ByteSink& sink)
{
    PaletteWriter writer(size, colours, text);
    bool written = false;
    try {
        written = writer.info && writer.write(rows, sink);
    } catch (const std::bad_alloc&) {
        // Where the bytes made had no room to go.
    }
    if (!written)
        throw files::WriteError("the PNG image could not be encoded (" +
                                (writer.failure.empty() ? std::string("out of memory") : writer.failure) + ")");
}

void writePalettePng(picture::Size size, const ColourList& colours, const TextChunks& text, const IndexRows& rows,
                     const ByteSink& sink)
{
    const int bits = bitsFor(colours.size());
    // The index of each pixel of a line, and zeros after to a whole byte's
    // worth.
    std::vector<std::uint32_t> index;
    try {
        index.resize(std::size_t(size.width()) + 8);
    } catch (const std::bad_alloc&) {
        throw files::WriteError("the PNG image could not be encoded (out of memory)");
    }
    writePackedPalettePng(
        size, colours, text,
        [&](int y, std::uint8_t* row) {
            rows(y, index.data());
            packIndices(index.data(), size.width(), bits, row);
        },
        sink);
}

} // namespace imagefile
