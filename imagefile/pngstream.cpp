#include "pngstream.h"

#include "files/failure.h"

#include "errors/errors.h"

#include <png.h>

#include <bit>
#include <csetjmp>
#include <new>

namespace imagefile {

// libpng's structures and what its callbacks fill: no exception may cross
// them, so each failure is noted and ends libpng's call by a longjmp.
struct PngStream::State {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::string bytes; // made by libpng, not yet in the file
    std::string failure;
    picture::Format format = picture::Format::Invalid;
    int width = 0;
    int rowsLeft = 0;
    std::vector<std::string> keys, values;
    std::vector<png_text> text;
    std::vector<png_byte> row; // one row as libpng takes it
    std::string path;
};

namespace {

constexpr std::size_t flushSize = std::size_t(1) << 20;

// Names the file where there is one yet; a picture encoded in memory is
// named by whoever writes it.
[[noreturn]] void cannotEncode(const std::string& path, const std::string& why)
{
    const std::string said = "the PNG image could not be encoded (" + why + ")";
    if (path.empty())
        throw files::WriteError(said);
    throw files::WriteError(path, said);
}

// Row `y` of `rows` as libpng takes it, 8 bits a channel, with alpha or
// without, into `row`: one row at a time, so that no copy of a whole strip
// is made (and no pool of Qt's threads is asked to make one).
void narrowRow(const picture::Image& rows, int y, bool alpha, std::vector<png_byte>& row)
{
    const picture::Rgb* line = reinterpret_cast<const picture::Rgb*>(rows.constScanLine(y));
    png_byte* out = row.data();
    for (int x = 0; x < rows.width(); ++x) {
        const picture::Rgb p = line[x];
        *out++ = png_byte(picture::red(p));
        *out++ = png_byte(picture::green(p));
        *out++ = png_byte(picture::blue(p));
        if (alpha)
            *out++ = png_byte(picture::alpha(p));
    }
}

void append(png_structp png, png_bytep data, png_size_t length)
{
    auto* s = static_cast<PngStream::State*>(png_get_io_ptr(png));
    try {
        s->bytes.append(reinterpret_cast<const char*>(data), length);
    } catch (const std::bad_alloc&) {
        s->failure = "out of memory";
        png_error(png, "out of memory");
    }
}

void noFlush(png_structp) {}

void keepMessage(png_structp png, png_const_charp message)
{
    auto* s = static_cast<PngStream::State*>(png_get_error_ptr(png));
    if (s->failure.empty())
        s->failure = message;
    png_longjmp(png, 1);
}

void noWarning(png_structp, png_const_charp) {}

} // namespace

PngStream::PngStream(ByteSink output, const std::string& path, picture::Size size, bool alpha, bool sixteen,
                     const TextChunks& text)
    : m_sink(std::move(output)), m_png(std::make_unique<State>())
{
    State& s = *m_png;
    s.path = path;
    s.row.resize(std::size_t(size.width()) * (alpha ? 4 : 3));
    s.width = size.width();
    s.rowsLeft = size.height();
    s.format = sixteen ? (alpha ? picture::Format::RGBA64 : picture::Format::RGBX64)
                       : (alpha ? picture::Format::RGBA8888 : picture::Format::RGB888);
    for (const auto& [key, value] : text) {
        s.keys.push_back(key);
        s.values.push_back(value);
    }
    s.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &s, keepMessage, noWarning);
    s.info = s.png ? png_create_info_struct(s.png) : nullptr;
    if (!s.info)
        cannotEncode(s.path, "out of memory");
    if (setjmp(png_jmpbuf(s.png)))
        cannotEncode(s.path, s.failure);
    png_set_write_fn(s.png, &s, append, noFlush);
    png_set_IHDR(s.png, s.info, png_uint_32(size.width()), png_uint_32(size.height()), sixteen ? 16 : 8,
                 alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    for (std::size_t i = 0; i < s.keys.size(); ++i) {
        png_text chunk{};
        chunk.compression = PNG_TEXT_COMPRESSION_NONE;
        chunk.key = s.keys[i].data();
        chunk.text = s.values[i].data();
        chunk.text_length = std::size_t(s.values[i].size());
        s.text.push_back(chunk);
    }
    if (!s.text.empty())
        png_set_text(s.png, s.info, s.text.data(), int(s.text.size()));
    png_set_compression_level(s.png, 2);
    png_write_info(s.png, s.info);
    // RGBX64 holds its unused channel in each pixel: libpng leaves it out.
    if (s.format == picture::Format::RGBX64)
        png_set_filler(s.png, 0, PNG_FILLER_AFTER);
    // libpng takes 16-bit samples big-endian.
    if (sixteen && std::endian::native == std::endian::little)
        png_set_swap(s.png);
    flush();
}

PngStream::~PngStream()
{
    if (m_png->png)
        png_destroy_write_struct(&m_png->png, &m_png->info);
}

void PngStream::flush()
{
    if (m_png->bytes.empty())
        return;
    m_sink(m_png->bytes);
    m_png->bytes.clear();
}

void PngStream::writeRows(const picture::Image& rows)
{
    State& s = *m_png;
    // Rows of 16 bits a channel are taken as they stand; of 8, one by one
    // into the row buffer.
    const bool wide = s.format == picture::Format::RGBX64 || s.format == picture::Format::RGBA64;
    const bool alpha = s.format == picture::Format::RGBA8888;
    const bool asThey = wide ? rows.format() == s.format
                             : rows.format() == picture::Format::RGB32 || rows.format() == picture::Format::ARGB32;
    picture::Image converted;
    try {
        converted = asThey ? rows : rows.convertToFormat(wide ? s.format : picture::Format::ARGB32);
    } catch (const orbitplot::OutOfMemory&) {
        cannotEncode(s.path, "out of memory");
    }
    if (setjmp(png_jmpbuf(s.png)))
        cannotEncode(s.path, s.failure);
    for (int y = 0; y < converted.height() && s.rowsLeft > 0; ++y, --s.rowsLeft) {
        if (wide) {
            png_write_row(s.png, converted.constScanLine(y));
        } else {
            narrowRow(converted, y, alpha, s.row);
            png_write_row(s.png, s.row.data());
        }
        // Out of libpng's call: the file may throw.
        if (s.bytes.size() >= flushSize)
            flush();
    }
    flush();
}

void PngStream::finish()
{
    State& s = *m_png;
    if (setjmp(png_jmpbuf(s.png)))
        cannotEncode(s.path, s.failure);
    png_write_end(s.png, s.info);
    flush();
}

std::string fullColourPng(const picture::Image& image)
{
    TextChunks text;
    for (const std::string& key : image.textKeys())
        text.emplace_back(key, image.text(key));
    std::string bytes;
    try {
        PngStream png([&](const std::string& made) { bytes.append(made); }, std::string(), image.size(),
                      image.hasAlphaChannel(), image.depth() > 32, text);
        png.writeRows(image);
        png.finish();
    } catch (const std::bad_alloc&) {
        throw files::WriteError("the PNG image could not be encoded (out of memory)");
    }
    return bytes;
}

} // namespace imagefile
