/*
 * Holds the picture library's image to QImage, byte for byte, in layout, conversion, pixel access,
 * filling and text. Most tests build the same source bytes in both classes, do the same operation
 * on each and compare the lines without their padding. Others cover what the image promises about
 * memory: copies share pixels until one is written, an image may lie over rows it does not own,
 * and a size that cannot be had throws. The last two check that a QImage laid over a picture reads
 * and paints the picture's own pixels.
 */
#include "picture/image.h"
#include "window/pictureview.h"

#include "errors/errors.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace {

using picture::Format;
using picture::Image;

// Every format but Invalid. The tests loop over this list, so a new format is covered once it is
// added here, to nameOf and to the switch in sameSource.
const std::vector<Format> formats = {Format::Indexed8, Format::RGB32,  Format::ARGB32, Format::RGB888,
                                     Format::RGBA8888, Format::RGBX64, Format::RGBA64};

std::string nameOf(Format f)
{
    switch (f) {
    case Format::Indexed8: return "Indexed8";
    case Format::RGB32: return "RGB32";
    case Format::ARGB32: return "ARGB32";
    case Format::RGB888: return "RGB888";
    case Format::RGBA8888: return "RGBA8888";
    case Format::RGBX64: return "RGBX64";
    case Format::RGBA64: return "RGBA64";
    case Format::Invalid: break;
    }
    return "Invalid";
}

// Colours of 8 bits a channel: alpha at its ends, at a half either side,
// and colours whose premultiplying would round.
std::vector<picture::Rgb> eightBitColours()
{
    std::vector<picture::Rgb> colours = {0x00000000u, 0x00ffffffu, 0x00ff8040u, 0x01ffffffu, 0x01808080u,
                                         0x7f7f7f7fu, 0x80ff8040u, 0x80808080u, 0x81fe0103u, 0xfe123456u,
                                         0xfeffffffu, 0xff000000u, 0xffffffffu, 0xff123456u, 0xffb40000u};
    // A fixed seed makes the same colours on each run, so a failure can be repeated. The unsigned
    // arithmetic wraps by design. The table stops at 200 entries, which lets an index into it fit
    // the single byte of an Indexed8 pixel.
    std::uint32_t seed = 12345u;
    while (colours.size() < 200) {
        seed = seed * 1664525u + 1013904223u;
        colours.push_back(seed);
    }
    return colours;
}

// Channels of 16 bits at each edge of the rounding to 8.
std::vector<picture::Rgba64> sixteenBitColours()
{
    const std::vector<std::uint16_t> v = {0,     1,     127,   128,   129,   255,   256,   383,   384,  385,
                                          32767, 32768, 32896, 65151, 65152, 65279, 65280, 65534, 65535, 0x1234};
    std::vector<picture::Rgba64> colours;
    // Pairs 20 values of red with 7 of green, 140 colours in all; the modulo mixes of i and j
    // bring other values into blue and alpha.
    for (std::size_t i = 0; i < v.size(); ++i)
        for (std::size_t j = 0; j < v.size(); j += 3)
            colours.push_back(picture::Rgba64::fromRgba64(v[i], v[j], v[(i + j) % v.size()], v[(i * 7 + j) % v.size()]));
    return colours;
}

// An image of `format` holding the table's colours, in our pixels and in
// Qt's, the same bytes in each, `width` pixels a line.
struct Pair {
    Image ours;
    QImage theirs;
};

// Writes each line into our image and copies the finished bytes into Qt's, so both start equal
// whatever either class would make of a colour. A width with a remainder also leaves padding at
// the line's end.
Pair sameSource(Format format, int width)
{
    const std::vector<picture::Rgb> narrow = eightBitColours();
    const std::vector<picture::Rgba64> wide = sixteenBitColours();
    const std::size_t count = format == Format::RGBX64 || format == Format::RGBA64 ? wide.size() : narrow.size();
    // Rounds up so that every colour has a place: 200 colours at 17 a line need 12 lines, and the
    // last 4 of those 204 pixels start the table again.
    const int height = int((count + std::size_t(width) - 1) / std::size_t(width));
    Pair p{Image(width, height, format), QImage(width, height, window::qImageFormat(format))};
    if (format == Format::Indexed8) {
        // Indexed pixels mean nothing without their table, so both images get the same one before
        // any conversion.
        p.ours.setColourTable(narrow);
        p.theirs.setColorTable(QList<QRgb>(narrow.begin(), narrow.end()));
    }
    for (int y = 0; y < height; ++y) {
        std::uint8_t* line = p.ours.scanLine(y);
        // Clears the padding too, since the copy into Qt's image takes the whole line.
        std::memset(line, 0, std::size_t(p.ours.bytesPerLine()));
        for (int x = 0; x < width; ++x) {
            const std::size_t i = (std::size_t(y) * std::size_t(width) + std::size_t(x)) % count;
            const picture::Rgb c = narrow[i % narrow.size()];
            switch (format) {
            case Format::Indexed8:
                line[x] = std::uint8_t(i);
                break;
            case Format::RGB32:
                // The unused top byte is stored as 0xff, the way Qt expects an RGB32 pixel to be.
                reinterpret_cast<picture::Rgb*>(line)[x] = c | 0xff000000u;
                break;
            case Format::ARGB32:
                reinterpret_cast<picture::Rgb*>(line)[x] = c;
                break;
            case Format::RGB888:
                // Here the order of the bytes in memory is fixed as red, green, blue, while RGB32
                // and ARGB32 are stored as whole 32-bit words.
                line[3 * x] = std::uint8_t(picture::red(c));
                line[3 * x + 1] = std::uint8_t(picture::green(c));
                line[3 * x + 2] = std::uint8_t(picture::blue(c));
                break;
            case Format::RGBA8888:
                line[4 * x] = std::uint8_t(picture::red(c));
                line[4 * x + 1] = std::uint8_t(picture::green(c));
                line[4 * x + 2] = std::uint8_t(picture::blue(c));
                line[4 * x + 3] = std::uint8_t(picture::alpha(c));
                break;
            case Format::RGBX64:
            case Format::RGBA64: {
                picture::Rgba64 w = wide[i];
                // The fourth channel is not alpha in this format, and it is kept at its opaque
                // value.
                if (format == Format::RGBX64)
                    w.a = 0xffffu;
                reinterpret_cast<picture::Rgba64*>(line)[x] = w;
                break;
            }
            case Format::Invalid:
                break;
            }
        }
        EXPECT_EQ(p.ours.bytesPerLine(), p.theirs.bytesPerLine());
        std::memcpy(p.theirs.scanLine(y), line, std::size_t(p.ours.bytesPerLine()));
    }
    return p;
}

// The pixels' bytes of each line, not the padding at a line's end.
void expectSameBytes(const Image& ours, const QImage& theirs)
{
    // A failed ASSERT leaves only this helper, not the test that called it. The sizes and formats
    // come first because the byte loop below relies on them.
    ASSERT_EQ(ours.width(), theirs.width());
    ASSERT_EQ(ours.height(), theirs.height());
    ASSERT_EQ(ours.bytesPerLine(), theirs.bytesPerLine());
    ASSERT_EQ(window::qImageFormat(ours.format()), theirs.format());
    // For example, a line of 3 RGB888 pixels uses 9 bytes of the 12 it occupies.
    const std::size_t used = std::size_t(ours.width()) * std::size_t(ours.depth() / 8);
    for (int y = 0; y < ours.height(); ++y) {
        const std::uint8_t* a = ours.constScanLine(y);
        const uchar* b = theirs.constScanLine(y);
        for (std::size_t i = 0; i < used; ++i)
            ASSERT_EQ(int(a[i]), int(b[i])) << "line " << y << ", byte " << i;
    }
}

TEST(PictureImage, LinesLaidOutAsQImages)
{
    for (const Format f : formats)
        for (int width = 1; width <= 9; ++width) {
            // Widths 1 to 9 meet each remainder of the line's padding to 4 bytes: 3 RGB888 pixels
            // need it, 4 fill their 12 bytes exactly.
            const Image ours(width, 3, f);
            const QImage theirs(width, 3, window::qImageFormat(f));
            EXPECT_EQ(ours.bytesPerLine(), theirs.bytesPerLine()) << nameOf(f) << " " << width;
            EXPECT_EQ(ours.depth(), theirs.depth()) << nameOf(f);
            EXPECT_EQ(ours.sizeInBytes(), std::size_t(theirs.sizeInBytes())) << nameOf(f);
            EXPECT_EQ(ours.hasAlphaChannel(), theirs.hasAlphaChannel()) << nameOf(f);
            EXPECT_EQ(ours.rect().width(), theirs.rect().width());
        }
    // No size, no width or no valid format each give a null image rather than an error.
    EXPECT_TRUE(Image().isNull());
    EXPECT_TRUE(Image(0, 5, Format::RGB32).isNull());
    EXPECT_TRUE(Image(5, 5, Format::Invalid).isNull());
}

TEST(PictureImage, ConversionsGiveQtsBytes)
{
    for (const Format from : formats)
        for (const Format to : formats) {
            // Indexed8 is tested as a source only, which leaves 7 sources by 6 targets.
            if (to == Format::Indexed8)
                continue;
            for (const int width : {1, 3, 17}) {
                SCOPED_TRACE(nameOf(from) + " to " + nameOf(to) + ", " + std::to_string(width) + " wide");
                const Pair source = sameSource(from, width);
                // Compared before converting as well, so that a difference after it can only come
                // from the conversion.
                expectSameBytes(source.ours, source.theirs);
                expectSameBytes(source.ours.convertToFormat(to), source.theirs.convertToFormat(window::qImageFormat(to)));
            }
        }
}

// Every value of a 16-bit channel, and of alpha, down to 8 bits.
TEST(PictureImage, EverySixteenBitValueNarrowsAsQtNarrows)
{
    for (const Format from : {Format::RGBA64, Format::RGBX64}) {
        Image ours(256, 256, from);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                // 256 by 256 pixels hold each of the 65536 values once. The complement and the
                // exclusive or are one-to-one, so green and blue also run through every value, but
                // beside a different red.
                const auto v = std::uint16_t(y * 256 + x);
                reinterpret_cast<picture::Rgba64*>(ours.scanLine(y))[x] = picture::Rgba64::fromRgba64(
                    v, std::uint16_t(0xffffu - v), std::uint16_t(v ^ 0x5555u), from == Format::RGBX64 ? 0xffffu : v);
            }
        QImage theirs(256, 256, window::qImageFormat(from));
        for (int y = 0; y < 256; ++y)
            std::memcpy(theirs.scanLine(y), ours.constScanLine(y), std::size_t(ours.bytesPerLine()));
        for (const Format to : {Format::RGB32, Format::ARGB32, Format::RGB888, Format::RGBA8888}) {
            SCOPED_TRACE(nameOf(from) + " to " + nameOf(to));
            expectSameBytes(ours.convertToFormat(to), theirs.convertToFormat(window::qImageFormat(to)));
        }
        // Reading a single pixel narrows to 8 bits as well, so a sample of one line is checked
        // against Qt.
        for (int x = 0; x < 256; x += 5)
            ASSERT_EQ(ours.pixel(x, 77), theirs.pixel(x, 77)) << x;
    }
}

TEST(PictureImage, PixelsReadAndSetAsQImagesAre)
{
    const std::vector<picture::Rgb> colours = eightBitColours();
    for (const Format f : formats) {
        SCOPED_TRACE(nameOf(f));
        Pair p = sameSource(f, 13);
        for (int y = 0; y < p.ours.height(); ++y)
            for (int x = 0; x < p.ours.width(); ++x)
                ASSERT_EQ(p.ours.pixel(x, y), p.theirs.pixel(x, y)) << x << "," << y;
        for (std::size_t i = 0; i < colours.size(); ++i) {
            const int x = int(i % 13);
            // The 16-bit formats have only 11 lines at this width, so later colours wrap round and
            // overwrite earlier ones, in the same order in both images.
            const int y = int(i / 13) % p.ours.height();
            // An Indexed8 pixel is set by its index into the table, not by a colour; i stays below
            // the table's 200 entries.
            const std::uint32_t value = f == Format::Indexed8 ? std::uint32_t(i) : colours[i];
            p.ours.setPixel(x, y, value);
            p.theirs.setPixel(x, y, value);
        }
        expectSameBytes(p.ours, p.theirs);
    }
}

// A fill is the colour as converting an ARGB32 image of it would store it.
TEST(PictureImage, FillStoresTheColourAsAConversionWould)
{
    for (const Format f : formats) {
        // A fill of an indexed image takes an index instead of a colour, so it has its own check
        // after the loop.
        if (f == Format::Indexed8)
            continue;
        for (const picture::Rgb c : eightBitColours()) {
            SCOPED_TRACE(nameOf(f) + " " + std::to_string(c));
            Image ours(5, 2, f);
            ours.fill(c);
            QImage theirs(5, 2, QImage::Format_ARGB32);
            theirs.fill(c);
            expectSameBytes(ours, theirs.convertToFormat(window::qImageFormat(f)));
            // For these two formats the stored word is the colour itself, so a raw fill must agree
            // with the conversion once RGB32 has its top byte set.
            if (f == Format::RGB32 || f == Format::ARGB32) {
                QImage raw(5, 2, window::qImageFormat(f));
                raw.fill(c | (f == Format::RGB32 ? 0xff000000u : 0u));
                expectSameBytes(ours, raw);
            }
        }
    }
    Image indexed(7, 3, Format::Indexed8);
    indexed.setColourTable({0xff000000u, 0xffb40000u, 0x80ffffffu});
    // Entry 2 has alpha 0x80. One such entry in the table is enough for the indexed image to count
    // as having an alpha channel.
    indexed.fill(2);
    QImage theirs(7, 3, QImage::Format_Indexed8);
    theirs.setColorTable({0xff000000u, 0xffb40000u, 0x80ffffffu});
    theirs.fill(2);
    expectSameBytes(indexed, theirs);
    EXPECT_EQ(indexed.hasAlphaChannel(), theirs.hasAlphaChannel());
    EXPECT_TRUE(indexed.hasAlphaChannel());
}

// The background made transparent in place: RGB32 read as ARGB32.
TEST(PictureImage, ReinterpretedInPlaceOnlyAtTheSameDepth)
{
    Pair p = sameSource(Format::RGB32, 7);
    // Kept to prove that the format changes without the pixels moving.
    const std::uint8_t* before = p.ours.constBits();
    ASSERT_TRUE(p.ours.reinterpretAsFormat(Format::ARGB32));
    ASSERT_TRUE(p.theirs.reinterpretAsFormat(QImage::Format_ARGB32));
    EXPECT_EQ(p.ours.constBits(), before);
    expectSameBytes(p.ours, p.theirs);
    EXPECT_TRUE(p.ours.hasAlphaChannel());
    // 64 and 24 bits a pixel do not fit over 32, so both calls refuse and the image keeps the
    // format it had.
    EXPECT_FALSE(p.ours.reinterpretAsFormat(Format::RGBA64));
    EXPECT_FALSE(p.ours.reinterpretAsFormat(Format::RGB888));
    EXPECT_EQ(p.ours.format(), Format::ARGB32);
    ASSERT_TRUE(p.ours.reinterpretAsFormat(Format::RGB32));
    EXPECT_FALSE(p.ours.hasAlphaChannel());
}

TEST(PictureImage, CopiesShareThePixelsUntilOneIsWritten)
{
    Image first(4, 4, Format::RGB32);
    first.fill(0xff102030u);
    EXPECT_TRUE(first.isDetached());
    // The copy takes no pixels of its own yet: both point at the same bytes, and neither counts as
    // detached.
    Image second = first;
    EXPECT_FALSE(first.isDetached());
    EXPECT_EQ(second.constBits(), first.constBits());
    // The write is what separates them. The second image gets its own copy of all the pixels, and
    // the first, again the sole holder, keeps its old colour at 1,1.
    second.setPixel(1, 1, 0xffffffffu);
    EXPECT_NE(second.constBits(), first.constBits());
    EXPECT_TRUE(first.isDetached());
    EXPECT_EQ(first.pixel(1, 1), 0xff102030u);
    EXPECT_EQ(second.pixel(1, 1), 0xffffffffu);
    EXPECT_EQ(second.pixel(0, 1), 0xff102030u);
    // An explicit copy has its own pixels at once, without waiting for a write.
    const Image own = first.copy();
    EXPECT_NE(own.constBits(), first.constBits());
    EXPECT_EQ(std::memcmp(own.constBits(), first.constBits(), first.sizeInBytes()), 0);
    // Converting to the format an image already has shares the pixels instead of duplicating them.
    const Image same = first.convertToFormat(Format::RGB32);
    EXPECT_EQ(same.constBits(), first.constBits());
}

// A picture over rows that a larger one owns writes into them, and a
// copy of it written to takes pixels of its own, leaving them alone.
TEST(PictureImage, OverPixelsItDoesNotOwn)
{
    Image whole(6, 5, Format::RGB32);
    whole.fill(0xff000000u);
    const std::ptrdiff_t line = whole.bytesPerLine();
    {
        Image rows = Image::over(whole.bits() + 2 * line, picture::Size(6, 2), line, Format::RGB32);
        ASSERT_FALSE(rows.isNull());
        rows.setPixel(3, 1, 0xff405060u);
        EXPECT_EQ(whole.pixel(3, 3), 0xff405060u);
        Image copy = rows;
        // Had the copy written through, this would have changed pixel 0,2 of the whole. It must
        // also carry over the pixel set before the copy was made.
        copy.setPixel(0, 0, 0xffffffffu);
        EXPECT_EQ(whole.pixel(0, 2), 0xff000000u);
        EXPECT_EQ(copy.pixel(3, 1), 0xff405060u);
    }
    // Let go, it freed nothing of the whole's.
    EXPECT_EQ(whole.pixel(3, 3), 0xff405060u);
    EXPECT_TRUE(Image::over(nullptr, picture::Size(6, 2), line, Format::RGB32).isNull());
}

// A picture larger than a large page, asked for as zeros, is all zeros;
// its converted copy and a fill reach every line.
TEST(PictureImage, LargeZeroedPicturesAreZeros)
{
    Image large(1520, 1080, Format::RGB32, Image::Contents::Zeroed);
    ASSERT_FALSE(large.isNull());
    const std::uint8_t* bytes = large.constBits();
    // Counted and checked once, as an assertion for each of the 6,566,400 bytes would be slow.
    std::size_t nonzero = 0;
    for (std::size_t i = 0; i < large.sizeInBytes(); ++i)
        nonzero += bytes[i] != 0;
    EXPECT_EQ(nonzero, 0u);
    Image small(3, 3, Format::RGBA64, Image::Contents::Zeroed);
    for (std::size_t i = 0; i < small.sizeInBytes(); ++i)
        ASSERT_EQ(small.constBits()[i], 0);
    large.fill(0xffb40000u);
    EXPECT_EQ(large.pixel(1519, 1079), 0xffb40000u);
    const Image wide = large.convertToFormat(Format::RGBX64);
    EXPECT_EQ(wide.pixel(0, 1079), 0xffb40000u);
    // The last pixel of the last line. An 8-bit channel widens by repeating its byte, 0xb4 to
    // 0xb4b4, which is the same as multiplying by 257.
    EXPECT_EQ(reinterpret_cast<const picture::Rgba64*>(wide.constScanLine(1079))[1519],
              picture::Rgba64::fromRgba64(0xb4b4u, 0, 0, 0xffffu));
}

TEST(PictureImage, MemoryThatCannotBeHadThrowsOutOfMemory)
{
    try {
        // About 2 to the 56th bytes: the number fits in 64 bits, but no such block can be
        // allocated.
        const Image impossible(INT_MAX, 1 << 22, Format::RGBA64, Image::Contents::Zeroed);
        FAIL() << "an image of " << impossible.sizeInBytes() << " bytes";
    } catch (const orbitplot::OutOfMemory& e) {
        EXPECT_EQ(e.made(), "for a picture of " + std::to_string(INT_MAX) + " x " + std::to_string(1 << 22) +
                                " pixels at 16 bits a channel");
    }
    // Here the byte count itself, about 2 to the 65th, is beyond 64 bits, so it must be caught
    // before a wrapped, smaller size is asked for.
    EXPECT_THROW(Image(INT_MAX, INT_MAX, Format::RGBA64), orbitplot::OutOfMemory);
    EXPECT_THROW(Image(INT_MAX, 1 << 22, Format::RGB32), orbitplot::OutOfMemory);
}

TEST(PictureImage, TextKeptInTheOrderOfItsKeys)
{
    Image ours(1, 1, Format::RGB32);
    QImage theirs(1, 1, QImage::Format_RGB32);
    // Set out of order on purpose. Qt sorts its keys with capitals before small letters, so
    // Description and Software come first, then a, b and orbitplot.
    for (const char* key : {"orbitplot", "Software", "Description", "b", "a"}) {
        ours.setText(key, std::string("value of ") + key);
        theirs.setText(QString::fromLatin1(key), QStringLiteral("value of ") + QString::fromLatin1(key));
    }
    const std::vector<std::string> keys = ours.textKeys();
    const QStringList theirKeys = theirs.textKeys();
    ASSERT_EQ(keys.size(), std::size_t(theirKeys.size()));
    for (std::size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(keys[i], theirKeys[qsizetype(i)].toStdString());
    EXPECT_EQ(ours.text("b"), "value of b");
    // A key that was never set reads as an empty string, and a conversion carries the texts along.
    EXPECT_EQ(ours.text("missing"), "");
    EXPECT_EQ(ours.convertToFormat(Format::ARGB32).text("Software"), "value of Software");
}

// The window shows a picture through a QImage over the same pixels.
TEST(PictureImage, ViewedAsAQImageWithoutACopy)
{
    for (const Format f : formats) {
        SCOPED_TRACE(nameOf(f));
        const Pair p = sameSource(f, 11);
        // The view holds no pixels of its own, so the picture has to stay alive while it is used.
        const QImage view = window::pictureView(p.ours);
        EXPECT_EQ(view.constBits(), p.ours.constBits());
        expectSameBytes(p.ours, view);
        // Reading colours, not just bytes, shows that the view of an indexed picture has its
        // colour table too.
        for (int y = 0; y < p.ours.height(); ++y)
            for (int x = 0; x < p.ours.width(); ++x)
                ASSERT_EQ(view.pixel(x, y), p.theirs.pixel(x, y));
    }
    EXPECT_TRUE(window::pictureView(Image()).isNull());
}

// What a painter draws on the canvas view lands in the picture itself, and
// not in a copy that shares its pixels.
TEST(PictureImage, PaintedThroughAQImageIntoItsOwnPixels)
{
    Image picture(40, 30, Format::RGB32);
    picture.fill(0xff000000u);
    // Shares the pixels on purpose, so that asking for a canvas view has to give the picture its
    // own before anything is painted.
    const Image kept = picture;
    QImage view = window::pictureCanvasView(picture);
    EXPECT_NE(picture.constBits(), kept.constBits());
    {
        // The scope ends the painter before the pixels are read, so that its drawing is finished
        // by then.
        QPainter painter(&view);
        painter.setPen(QPen(QColor(0, 255, 0), 1));
        painter.drawLine(QPoint(2, 5), QPoint(30, 5));
    }
    // Still the same address after painting: the view did not detach into a private copy, which
    // would have lost the line for the picture.
    EXPECT_EQ(view.constBits(), picture.constBits());
    EXPECT_EQ(picture.pixel(2, 5), 0xff00ff00u);
    EXPECT_EQ(picture.pixel(30, 5), 0xff00ff00u);
    // The line includes both its end points, so 30 is green and 31 is the first pixel left black.
    EXPECT_EQ(picture.pixel(31, 5), 0xff000000u);
    EXPECT_EQ(kept.pixel(2, 5), 0xff000000u);
    Image none;
    EXPECT_TRUE(window::pictureCanvasView(none).isNull());
}

} // namespace
