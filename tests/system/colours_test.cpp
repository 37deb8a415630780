// --colours on the command line: palette files read as data, refused by
// their line before any work; --colours alone drawing the density; the map
// a light background takes; and a palette picture's recipe making it again
// where the palette file is gone.
#include "programrun.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using programrun::entries;
using programrun::outcome;
using programrun::run;

QByteArray bytesof(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void put(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

const QStringList small{"--steps", "20000", "--size", "200x150", "--fit"};

// The same palette as a GIMP file, as r,g,b lines and as #rrggbb lines,
// and as the colours a recipe keeps: the same picture each time, whose
// shades run from the first colour to the last.
TEST(PaletteColours, EachKindOfFileMakesTheSamePicture)
{
    QTemporaryDir dir;
    put(dir.filePath("sea.gpl"), "GIMP Palette\nName: sea\n#\n 20  40 200 deep\n  0 180 180\n240 250 255 foam\n");
    put(dir.filePath("sea.csv"), "20,40,200\n0,180,180\n240,250,255\n");
    put(dir.filePath("sea.txt"), "#1428c8\r\n#00b4b4\r\n#f0faff\r\n");
    QByteArray first;
    for (const char* palette : {"sea.gpl", "sea.csv", "./sea.txt", "#1428C8,#00b4b4,#f0faff"}) {
        SCOPED_TRACE(palette);
        QFile::remove(dir.filePath("out.png"));
        const outcome o = run(QStringList{"--render", "out.png", "--colours", palette} + small, dir.path());
        ASSERT_EQ(o.status, 0) << o.err.toStdString();
        EXPECT_EQ(o.err, QString());
        const QByteArray bytes = bytesof(dir.filePath("out.png"));
        if (first.isEmpty())
            first = bytes;
        EXPECT_EQ(bytes, first);
        EXPECT_TRUE(QImageReader(dir.filePath("out.png"))
                        .text("orbitplot-recipe")
                        .contains(" --density --colours #1428c8,#00b4b4,#f0faff "));
    }
    const QImage picture(dir.filePath("out.png"));
    bool sawFirst = false;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            sawFirst = sawFirst || picture.pixel(x, y) == qRgb(20, 40, 200);
    EXPECT_TRUE(sawFirst) << "no pixel visited once";
}

// The recipe keeps the palette's colours: the picture comes again, byte for
// byte, once its palette file is gone.
TEST(PaletteColours, TheRecipeNeedsNoPaletteFile)
{
    QTemporaryDir dir;
    put(dir.filePath("warm.gpl"), "GIMP Palette\n60 0 90\n200 30 30\n255 200 0\n255 255 180\n");
    ASSERT_EQ(run(QStringList{"--render", "first.png", "--colours", "warm.gpl", "--shade", "eqhist"} + small,
                  dir.path())
                  .status,
              0);
    ASSERT_TRUE(QFile::remove(dir.filePath("warm.gpl")));
    const outcome again = run({"--render", "again.png", "--recipe", "first.png"}, dir.path());
    ASSERT_EQ(again.status, 0) << again.err.toStdString();
    EXPECT_EQ(bytesof(dir.filePath("again.png")), bytesof(dir.filePath("first.png")));
    EXPECT_FALSE(QImageReader(dir.filePath("first.png")).text("orbitplot-recipe").contains("warm"));
}

struct Refusal {
    const char* name;
    const char* option; // --colours's value
    QByteArray file;    // written as `option`'s file, where not null
    const char* says;
};

// A palette file that is not one, too large, or not there: one line naming
// it and the line at fault, status 2, nothing written.
TEST(PaletteColours, ABadPaletteIsRefusedByItsLine)
{
    QByteArray many;
    for (int i = 0; i < 300; ++i)
        many += "#102030\n";
    for (const Refusal& c : {
             Refusal{"csv_short", "bad.csv", "0,0,0\n1,2\n", "--colours: the palette 'bad.csv', line 2: '1,2' is not a colour"},
             Refusal{"beyond_255", "bad.csv", "0,0,0\n\n0,0,300\n", "the palette 'bad.csv', line 3: '0,0,300'"},
             Refusal{"hex", "bad.txt", "#000000\n#0000zz\n", "the palette 'bad.txt', line 2: '#0000zz'"},
             Refusal{"gimp", "bad.gpl", "GIMP Palette\n0 0 0\n0 0\n", "the palette 'bad.gpl', line 3: '0 0' is not a colour: R G B"},
             Refusal{"one_colour", "one.csv", "1,2,3\n", "the palette 'one.csv' holds 1 colour; a palette takes 2 to 256"},
             Refusal{"too_many", "many.txt", many, "the palette 'many.txt', line 257: more than 256 colours"},
             Refusal{"too_large", "large.csv", QByteArray((1 << 20) + 10, ' '), "the palette 'large.csv' is larger than 1024 KiB"},
             Refusal{"missing", "missing.gpl", {}, "the palette 'missing.gpl' cannot be read: No such file or directory"},
             Refusal{"a_folder", "./", {}, "the palette './' cannot be read: Is a directory"},
             Refusal{"a_list_of_one", "#102030", {}, "--colours takes #rrggbb,#rrggbb,... of 2 to 256 colours, not '#102030'"},
             Refusal{"a_list_not_hex", "#102030,#10203g", {}, "--colours takes #rrggbb,#rrggbb,..."},
             Refusal{"a_list_with_a_gap", "#102030,,#203040", {}, "--colours takes #rrggbb,#rrggbb,..."},
             Refusal{"a_map_reversed_twice", "magma_r_r", {}, "--colours takes one of ember, fire, ice, grey, viridis, "
                                                              "magma, inferno, twilight, not 'magma_r_r'"},
         }) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        if (!c.file.isNull())
            put(dir.filePath(QString::fromLatin1(c.option)), c.file);
        const QStringList before = entries(dir.path());
        const outcome o = run(QStringList{"--render", "out.png", "--colours", c.option} + small, dir.path());
        EXPECT_EQ(o.status, 2) << o.err.toStdString();
        EXPECT_TRUE(o.err.contains(QString::fromLatin1(c.says))) << o.err.toStdString();
        EXPECT_EQ(o.err.count(QLatin1Char('\n')), 1) << o.err.toStdString();
        EXPECT_EQ(entries(dir.path()), before);
    }
}

// --colours alone is a density picture, as with --density; --shade and the
// rest of the density's options still ask for one of them.
TEST(PaletteColours, ColoursAloneDrawTheDensity)
{
    QTemporaryDir dir;
    ASSERT_EQ(run(QStringList{"--render", "alone.png", "--colours", "fire"} + small, dir.path()).status, 0);
    ASSERT_EQ(run(QStringList{"--render", "both.png", "--density", "--colours", "fire"} + small, dir.path()).status, 0);
    EXPECT_EQ(bytesof(dir.filePath("alone.png")), bytesof(dir.filePath("both.png")));
    ASSERT_EQ(run(QStringList{"--render", "shaded.png", "--colours", "ice", "--shade", "sqrt"} + small, dir.path()).status,
              0);
    const outcome o = run(QStringList{"--render", "no.png", "--shade", "sqrt"} + small, dir.path());
    EXPECT_EQ(o.status, 2);
    EXPECT_TRUE(o.err.contains("--shade goes with --density")) << o.err.toStdString();
}

// Without --colours, a light background takes viridis_r, and says so in
// the recipe; a dark one, or one given a map, keeps what it is given.
TEST(PaletteColours, ALightBackgroundTakesAMapThatReadsOnIt)
{
    struct Case {
        QStringList options;
        const char* map;
    };
    for (const Case& c : {Case{{"--density", "--background", "white"}, "viridis_r"},
                          Case{{"--density", "--background", "#c0c0c0"}, "viridis_r"},
                          Case{{"--density", "--background", "#404040"}, "ember"},
                          Case{{"--density", "--background", "transparent"}, "ember"},
                          Case{{"--density"}, "ember"},
                          Case{{"--background", "white", "--colours", "magma"}, "magma"}}) {
        SCOPED_TRACE(c.options.join(' ').toStdString());
        QTemporaryDir dir;
        const outcome o = run(QStringList{"--render", "out.png"} + c.options + small, dir.path());
        ASSERT_EQ(o.status, 0) << o.err.toStdString();
        EXPECT_EQ(o.err, QString());
        EXPECT_TRUE(QImageReader(dir.filePath("out.png"))
                        .text("orbitplot-recipe")
                        .contains(QStringLiteral(" --colours %1 ").arg(QString::fromLatin1(c.map))));
    }
    QTemporaryDir dir;
    ASSERT_EQ(run(QStringList{"--render", "light.png", "--density", "--background", "white"} + small, dir.path()).status, 0);
    ASSERT_EQ(run(QStringList{"--render", "given.png", "--colours", "viridis_r", "--background", "white"} + small,
                  dir.path())
                  .status,
              0);
    EXPECT_EQ(bytesof(dir.filePath("light.png")), bytesof(dir.filePath("given.png")));
}

} // namespace
