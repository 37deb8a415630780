#include "palettepng.h"

#include <png.h>

#include <vector>

namespace {

int bitsfor(qsizetype colours)
{
    for (int bits : {1, 2, 4})
        if (colours <= (1 << bits))
            return bits;
    return 8;
}

void append(png_structp png, png_bytep data, png_size_t length)
{
    static_cast<QByteArray*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), qsizetype(length));
}

void noflush(png_structp) {}

void keepmessage(png_structp png, png_const_charp message)
{
    *static_cast<QString*>(png_get_error_ptr(png)) = QString::fromUtf8(message);
    png_longjmp(png, 1);
}

void nowarning(png_structp, png_const_charp) {}

// libpng reports an error by a jump back to here, so nothing between the
// jump and here may need destroying: the palette and the bytes belong to
// the caller.
bool write(png_structp png, png_infop info, const QImage& indexed, const std::vector<png_color>& palette,
           QByteArray& bytes)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, &bytes, append, noflush);
    png_set_IHDR(png, info, png_uint_32(indexed.width()), png_uint_32(indexed.height()), bitsfor(palette.size()),
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, palette.data(), int(palette.size()));
    // Long runs of one colour: deflate's lightest levels find them about
    // as well as its heaviest, and row filters only cost time.
    png_set_compression_level(png, 2);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_write_info(png, info);
    png_set_packing(png); // one index a byte in, as many as fit a byte out
    for (int y = 0; y < indexed.height(); ++y)
        png_write_row(png, indexed.constScanLine(y));
    png_write_end(png, info);
    return true;
}

} // namespace

QByteArray palettepng(const QImage& indexed, QString& failure)
{
    std::vector<png_color> palette;
    for (const QRgb colour : indexed.colorTable())
        palette.push_back({png_byte(qRed(colour)), png_byte(qGreen(colour)), png_byte(qBlue(colour))});
    if (indexed.format() != QImage::Format_Indexed8 || palette.empty() || palette.size() > 256) {
        failure = QStringLiteral("not an image of at most 256 colours");
        return {};
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, keepmessage, nowarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    QByteArray bytes;
    const bool written = info && write(png, info, indexed, palette, bytes);
    png_destroy_write_struct(&png, &info);
    if (!written) {
        if (failure.isEmpty())
            failure = QStringLiteral("out of memory");
        return {};
    }
    return bytes;
}
