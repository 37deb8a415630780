// A recipe is data: the picture's own options and nothing else, read
// strictly, and refused whole for anything more. The program run on
// pictures crafted to make it do more.
#include "programrun.h"

#include "cli/optiontable.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using programrun::entries;
using programrun::outcome;
using programrun::run;

// A small PNG that holds `recipe` where orbitplot keeps its recipe.
void plant(const QString& path, const QString& recipe)
{
    // The picture itself is of no account: only the text planted in it matters, so it is small and
    // black.
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::black);
    // Qt's PNG writer stores this key and its text in a text chunk, the key as the chunk's
    // keyword. A test below searches the file for that chunk by its bytes.
    picture.setText(QStringLiteral("orbitplot-recipe"), recipe);
    QImageWriter writer(path, "png");
    // An assertion inside a helper leaves only the helper. The failure is recorded, but the
    // calling test goes on.
    ASSERT_TRUE(writer.write(picture)) << writer.errorString().toStdString();
}

// A file that cannot be opened gives a marker instead of an empty array, so it is not mistaken for
// an empty file.
QByteArray bytesof(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// Replaces whatever the file held and writes the bytes unchanged, without translating line ends,
// so maps with a NUL or an exact length arrive as given. The helper returns void because gtest's
// assertions require it.
void put(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// One recipe to be refused. DIR is replaced in both the recipe and the expected words, since the
// folder is known only when the test runs.
struct craftedcase {
    const char* name;
    const char* recipe; // DIR: the test's folder
    const char* says;   // in the refusal, besides the picture's name
};

// Whatever a recipe holds beyond the picture's options (a file to write, a
// format, a mode, a second recipe, a word too many, an option twice, a value
// the command line refuses) refuses all of it: one line naming the picture
// and the word, status 2, and nothing written or changed.
TEST(Recipe, AnythingButThePicturesOptionsRefusesItWhole)
{
    // Most rows put the offending word after a valid --steps, so a reader that applied options as
    // it went would already have taken something in before the refusal. The others break the
    // recipe's form or pair an option with a value it cannot have.
    for (const craftedcase& c : {
             craftedcase{"export_after_a_value_in_one_word",
                         "v1 --steps=20000 --export=DIR/victim.csv --skip=0 --format=csv",
                         "'--export=DIR/victim.csv'"},
             craftedcase{"render_elsewhere", "v1 --steps=2000 --render=DIR/chosen.png", "'--render=DIR/chosen.png'"},
             craftedcase{"format", "v1 --steps=2000 --format=bmp", "'--format=bmp'"},
             craftedcase{"help", "v1 --steps=2000 --help", "'--help'"},
             craftedcase{"version", "v1 --steps=2000 --version", "'--version'"},
             craftedcase{"frames", "v1 --steps=2000 --frames=3", "'--frames=3'"},
             craftedcase{"analyse", "v1 --steps=2000 --analyse", "'--analyse'"},
             craftedcase{"another_recipe", "v1 --steps=2000 --recipe=crafted.png", "'--recipe=crafted.png'"},
             craftedcase{"a_repeat", "v1 --steps 2000 --steps=3000", "'--steps=3000'"},
             craftedcase{"a_stray_word", "v1 --steps 2000 victim.csv", "'victim.csv'"},
             craftedcase{"a_givenLetteroption", "v1 --steps 2000 -h", "'-h'"},
             craftedcase{"a_value_for_a_flag", "v1 --fit=DIR/victim.csv", "'--fit=DIR/victim.csv'"},
             craftedcase{"an_option_for_a_value", "v1 --steps --export=DIR/victim.csv", "no value for --steps"},
             craftedcase{"a_value_the_line_refuses", "v1 --steps 0", "'--steps 0': --steps takes a whole number"},
             craftedcase{"values_that_do_not_go_together", "v1 --steps 2000 --shade sqrt",
                         "'--shade sqrt': --shade goes with --density"},
             craftedcase{"a_palette_file", "v1 --steps=2000 --colours=DIR/victim.csv",
                         "'--colours=DIR/victim.csv': a recipe names no file"},
             craftedcase{"two_spaces", "v1 --steps 2000  --fit", "two spaces together"},
             craftedcase{"a_line_break", "v1 --steps 2000\n--fit", "'--steps 2000\\n--fit'"},
             craftedcase{"a_form_with_leading_zeros", "v0001 --steps 2000", "is not one that orbitplot writes"},
             craftedcase{"a_newer_form", "v2 --steps 2000", "is of form 2"},
             craftedcase{"a_map_file", "v1 --steps=2000 --map=DIR/victim.csv", "'--map=DIR/victim.csv'"},
             craftedcase{"print_the_map", "v1 --steps=2000 --print-map", "'--print-map'"},
             craftedcase{"a_parameter_the_line_refuses", "v1 --steps=2000 --set=gain=inf",
                         "'--set=gain=inf': --set: gain takes a finite number, not 'inf'"},
             craftedcase{"a_parameter_twice", "v1 --steps=2000 --set=gain=0.9 --set=gain=0.9", "'--set=gain=0.9'"},
         }) {
        SCOPED_TRACE(c.name);
        // A new folder for each row, so that a file left by one cannot hide or cause a failure in
        // the next.
        QTemporaryDir dir;
        // With the real path in place, a recipe that was obeyed would overwrite a file that
        // exists, and the comparison below would show it.
        const QString recipe = QString::fromLatin1(c.recipe).replace(QLatin1String("DIR"), dir.path());
        put(dir.filePath("victim.csv"), "kept\n");
        plant(dir.filePath("crafted.png"), recipe);
        const QByteArray planted = bytesof(dir.filePath("crafted.png"));
        // Listed after victim.csv and crafted.png are made and before the run, so any file the
        // program adds, out.png included, changes the list.
        const QStringList before = entries(dir.path());

        const outcome o = run({"--render", "out.png", "--recipe", "crafted.png"}, dir.path());
        EXPECT_EQ(o.status, 2) << o.err.toStdString();
        // The message may have either the recipe or the picture as its subject. Both openings name
        // the file.
        EXPECT_TRUE(o.err.startsWith(QLatin1String("orbitplot: the recipe of crafted.png ")) ||
                    o.err.startsWith(QLatin1String("orbitplot: crafted.png ")))
            << o.err.toStdString();
        EXPECT_TRUE(o.err.contains(QString::fromLatin1(c.says).replace(QLatin1String("DIR"), dir.path())))
            << o.err.toStdString();
        // Counts line ends, so a recipe that holds a line break must not split the message: that
        // row expects the break shown as a backslash and an n.
        EXPECT_EQ(o.err.count(QLatin1Char('\n')), 1) << o.err.toStdString();
        EXPECT_TRUE(o.out.isEmpty());
        EXPECT_EQ(entries(dir.path()), before);
        EXPECT_EQ(bytesof(dir.filePath("victim.csv")), "kept\n");
        // The picture that carries the recipe is only read, so its bytes stay as they were
        // planted.
        EXPECT_EQ(bytesof(dir.filePath("crafted.png")), planted);
    }
}

// A picture's own recipe, as the program wrote it or as a user writes it
// with --name=value, makes the same picture; --recipe=FILE is --recipe FILE.
TEST(Recipe, APicturesRecipeMakesItAgainHoweverItIsNamed)
{
    // The values are chosen to be awkward to write down and read back: a pan and a view that begin
    // with a minus sign, fractions, and an exponent in 1e-3. The recipe must carry each exactly,
    // or the second picture would differ.
    QTemporaryDir dir;
    const outcome first = run({"--render", "first.png", "--steps", "20000", "--skip", "100", "--density", "--colours",
                               "magma", "--colour-by", "time", "--gamma", "0.5", "--size", "120x90", "--scale", "1.5",
                               "--pan", "-10,-5", "--view", "-30,12.5,1e-3", "--background", "#102030"},
                              dir.path());
    ASSERT_EQ(first.status, 0) << first.err.toStdString();
    for (const QStringList& recipe : {QStringList{"--recipe", "first.png"}, QStringList{"--recipe=first.png"}}) {
        SCOPED_TRACE(recipe.join(' ').toStdString());
        const outcome again = run(QStringList{"--render", "again.png"} + recipe, dir.path());
        ASSERT_EQ(again.status, 0) << again.err.toStdString();
        // Compares whole files, so the recipe stored in the new picture must equal the first one's
        // too, not only the pixels.
        EXPECT_EQ(bytesof(dir.filePath("again.png")), bytesof(dir.filePath("first.png")));
    }

    // A supersampled picture and a smoothed one keep theirs too.
    for (const QStringList& given :
         {QStringList{"--steps", "20000", "--supersample", "3", "--size", "120x90", "--background", "#102030"},
          QStringList{"--steps", "20000", "--density", "--smooth", "5", "--supersample", "2", "--size", "120x90"}}) {
        SCOPED_TRACE(given.join(' ').toStdString());
        ASSERT_EQ(run(QStringList{"--render", "finer.png"} + given, dir.path()).status, 0);
        const outcome again = run({"--render", "finer-again.png", "--recipe", "finer.png"}, dir.path());
        ASSERT_EQ(again.status, 0) << again.err.toStdString();
        EXPECT_EQ(bytesof(dir.filePath("finer-again.png")), bytesof(dir.filePath("finer.png")));
        // Keeps only the first two and the last two words of the list. The first list leaves
        // --steps 20000 --background #102030, the second --steps 20000 --size 120x90, so the order
        // of the options in those lists matters.
        ASSERT_EQ(run(QStringList{"--render", "coarse.png"} + given.mid(0, 2) + given.mid(given.size() - 2), dir.path())
                      .status,
                  0);
        // Shows that the options left out do change the file; otherwise the equality above could
        // hold even if the recipe had lost them.
        EXPECT_NE(bytesof(dir.filePath("finer.png")), bytesof(dir.filePath("coarse.png")));
    }

    // The recipe spells its options as --name=value and gives --skip=0, which the direct line
    // below leaves out. The files can be equal only if a missing --skip means 0 and both spellings
    // end as the same stored recipe.
    plant(dir.filePath("written.png"), "v1 --steps=5000 --skip=0 --view=10,0,0 --scale=0.25 --plain");
    ASSERT_EQ(run({"--render", "fromrecipe.png", "--recipe=written.png"}, dir.path()).status, 0);
    ASSERT_EQ(run({"--render", "direct.png", "--steps", "5000", "--view", "10,0,0", "--scale", "0.25", "--plain"},
                  dir.path())
                  .status,
              0);
    EXPECT_EQ(bytesof(dir.filePath("fromrecipe.png")), bytesof(dir.filePath("direct.png")));
}

// Another member of the map's family travels with its picture: its recipe
// holds every parameter that differs from the window's map, exactly, and
// makes the same bytes again; the line's own map overrides the recipe's.
TEST(Recipe, CarriesTheMapOfThePicture)
{
    // One member of the family is given in turn by --set, by its own recipe and by a map's file,
    // and the pictures must agree byte for byte, stored recipe included.
    QTemporaryDir dir;
    const QStringList picture{"--steps", "20000", "--size", "120x90", "--fit", "--plain"};
    // The hexadecimal number is the double nearest to 0.9, so the recipe is expected to say
    // gain=0.9. The parameters are spread over two --set options and in an order other than the
    // recipe's, and z0 is a negative zero, whose sign has to survive.
    const QStringList member{"--set", "gain=0x1.ccccccccccccdp-1,x0=0.1", "--set", "mix=0.4,w23=-0.0009,z0=-0"};
    ASSERT_EQ(run(QStringList{"--render", "member.png"} + picture + member, dir.path()).status, 0);
    const QString recipe = QImage(dir.filePath("member.png")).text(QStringLiteral("orbitplot-recipe"));
    // The two options have become one, in the map's own order, with w23 ahead of gain although it
    // was given later. Numbers take a short form that reads back exactly: -0.0009 becomes -9e-04.
    EXPECT_TRUE(recipe.endsWith(QLatin1String(" --set w23=-9e-04,gain=0.9,mix=0.4,x0=0.1,z0=-0")))
        << recipe.toStdString();
    ASSERT_EQ(run({"--render", "again.png", "--recipe", "member.png"}, dir.path()).status, 0);
    EXPECT_EQ(bytesof(dir.filePath("again.png")), bytesof(dir.filePath("member.png")));
    // The window's map, and the same member by --map, each their own.
    ASSERT_EQ(run(QStringList{"--render", "window.png"} + picture, dir.path()).status, 0);
    EXPECT_NE(bytesof(dir.filePath("window.png")), bytesof(dir.filePath("member.png")));
    // A recipe tells only the parameters that differ from the window's map, so for that map itself
    // it holds no --set at all.
    EXPECT_EQ(QImage(dir.filePath("window.png")).text(QStringLiteral("orbitplot-recipe")).indexOf("--set"), -1);
    // The file tries what the format allows: a comment on its own line and one after a value, an
    // empty line, an indented line, and the equals sign with and without spaces.
    put(dir.filePath("member.map"), "# another member\ngain = 0.9\n  mix=0.4\nw23 = -0.0009 # a weight\n\nx0 = 0.1\n"
                                    "z0 = -0\n");
    ASSERT_EQ(run(QStringList{"--render", "mapped.png", "--map", "member.map"} + picture, dir.path()).status, 0);
    // The stored recipes agree as well, so the picture made by --map carries its parameters and
    // not the name of the file.
    EXPECT_EQ(bytesof(dir.filePath("mapped.png")), bytesof(dir.filePath("member.png")));
    // The line's --set overrides the parameters it names, its --map the
    // recipe's map whole.
    for (const auto& [line, like] : {
             // Each row pairs the words added to the line with the picture that must result. The
             // first sets all five changed parameters back to the window's values, the second
             // repeats a value the recipe already has, and the last two replace the recipe's map:
             // member.map by the same member, empty.map by the window's map, as it names no
             // parameter.
             std::pair{QStringList{"--set", "gain=0.85,mix=0.5", "--set", "w23=-0.000847844,x0=0,z0=0"}, "window.png"},
             std::pair{QStringList{"--set", "gain=0.9"}, "member.png"},
             std::pair{QStringList{"--map", "member.map"}, "member.png"},
             std::pair{QStringList{"--map", "empty.map"}, "window.png"},
         }) {
        SCOPED_TRACE(line.join(' ').toStdString());
        // Only a comment, so a map's file without parameters is valid. It has to exist before the
        // run of the last row.
        put(dir.filePath("empty.map"), "# the window's map\n");
        const outcome o = run(QStringList{"--render", "other.png", "--recipe", "member.png"} + line, dir.path());
        ASSERT_EQ(o.status, 0) << o.err.toStdString();
        EXPECT_EQ(bytesof(dir.filePath("other.png")), bytesof(dir.filePath(like)));
    }
    // Only mix is named, so the other four parameters must still come from the recipe: gain=0.9,
    // x0=0.1, w23 and z0 stay, and mix goes from 0.4 to 0.3. The new picture's recipe holds the
    // merged map.
    const outcome merged = run({"--render", "other.png", "--recipe", "member.png", "--set", "mix=0.3"}, dir.path());
    ASSERT_EQ(merged.status, 0) << merged.err.toStdString();
    EXPECT_TRUE(QImage(dir.filePath("other.png"))
                    .text(QStringLiteral("orbitplot-recipe"))
                    .endsWith(QLatin1String(" --set w23=-9e-04,gain=0.9,mix=0.3,x0=0.1,z0=-0")));
}

// --print-map writes a map's file: read back by --map, it is the same map,
// and printed again, the same text.
TEST(Recipe, APrintedMapReadsBackAsTheMap)
{
    QTemporaryDir dir;
    // The values include a hexadecimal one, 0.0008 as a double, and -1e-300, which printing with a
    // fixed number of decimals would turn into zero.
    const outcome printed =
        run({"--print-map", "--set", "w11=0.9989,w32=0x1.a36e2eb1c432dp-11,steepness=8,y0=-1e-300,zshift=-0.25"},
            dir.path());
    ASSERT_EQ(printed.status, 0) << printed.err.toStdString();
    // One line for each parameter, also for those left alone, such as w12 and z0. A parameter
    // added to the map changes this count.
    EXPECT_EQ(printed.out.count('\n'), 16);
    EXPECT_TRUE(printed.out.startsWith("w11 = 0.9989\nw12 = 0.0009994501\n")) << printed.out.toStdString();
    EXPECT_TRUE(printed.out.contains("\nzshift = -0.25\nsteepness = 8\nx0 = 0\ny0 = -1e-300\nz0 = 0\n"));
    put(dir.filePath("printed.map"), printed.out);
    const outcome again = run({"--print-map", "--map", "printed.map"}, dir.path());
    ASSERT_EQ(again.status, 0) << again.err.toStdString();
    // Equal text after a second reading means that no number loses digits on its way through the
    // file.
    EXPECT_EQ(again.out, printed.out);
    // And draws what the parameters draw.
    ASSERT_EQ(run({"--render", "set.png", "--steps", "5000", "--set", "w11=0.9989,steepness=8"}, dir.path()).status, 0);
    // A file may name only some of the parameters. The rest keep the window's values, just as with
    // --set, so both pictures come out the same.
    put(dir.filePath("short.map"), "w11 = 0.9989\nsteepness = 8\n");
    ASSERT_EQ(run({"--render", "map.png", "--steps", "5000", "--map", "short.map"}, dir.path()).status, 0);
    EXPECT_EQ(bytesof(dir.filePath("map.png")), bytesof(dir.filePath("set.png")));
}

// A map's file is data, read strictly: anything but its parameters, each
// once, refuses it before any work, naming the file and the line.
TEST(Recipe, AMapFileIsReadStrictly)
{
    // One map's file to be refused. The text is a QByteArray because one row holds a NUL, at which
    // a plain C string would end.
    struct mapcase {
        const char* name;
        QByteArray text;
        const char* flags; // beside --map m.map
        // The beginning of the message after the program's name.
        const char* says;
    };
    for (const mapcase& c : {
             mapcase{"unknown_name", "gain = 0.9\noutput = victim.csv\n", "",
                     "the map m.map line 2: the map has no parameter 'output'"},
             mapcase{"junk", "gain = 0.9\n--render victim.png\n", "",
                     "the map m.map line 2: NAME = VALUE expected, not '--render victim.png'"},
             mapcase{"not_finite", "mix = nan\n", "", "the map m.map line 1: mix takes a finite number, not 'nan'"},
             mapcase{"repeated", "mix = 0.4\n# again\nmix = 0.4\n", "",
                     "the map m.map line 3: mix is given more than once"},
             mapcase{"repeated_by_set", "mix = 0.4\n", "--set=mix=0.4", "--set: mix is given more than once"},
             mapcase{"too_large", QByteArray(64 * 1024 + 1, '#'), "", "the map m.map is larger than 65536 bytes"},
             mapcase{"not_text", QByteArray("gain = 0.9\n#\0\n", 14), "", "the map m.map is not text"},
         }) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        put(dir.filePath("m.map"), c.text);
        put(dir.filePath("victim.csv"), "kept\n");
        const QStringList before = entries(dir.path());
        // The refusal must be the same in each of the four modes, so the map is checked before any
        // mode's own work begins.
        for (const QStringList& mode : {QStringList{"--render", "out.png"}, QStringList{"--export", "out.csv"},
                                        QStringList{"--analyse"}, QStringList{"--print-map"}}) {
            QStringList line = mode + QStringList{"--map", "m.map"};
            // An empty string must not be added, since the program would receive it as an argument
            // of its own.
            if (*c.flags)
                line << QString::fromLatin1(c.flags);
            const outcome o = run(line, dir.path());
            EXPECT_EQ(o.status, 2) << o.err.toStdString();
            EXPECT_TRUE(o.err.startsWith(QLatin1String("orbitplot: ") + QLatin1String(c.says))) << o.err.toStdString();
            EXPECT_EQ(o.err.count(QLatin1Char('\n')), 1) << o.err.toStdString();
            EXPECT_TRUE(o.out.isEmpty());
            EXPECT_EQ(entries(dir.path()), before);
            EXPECT_EQ(bytesof(dir.filePath("victim.csv")), "kept\n");
        }
    }
}

// A recipe draws a picture: without --render (or --explore) it is refused
// before its file is read, whatever the file holds.
TEST(Recipe, GoesWithRenderOnly)
{
    // One picture with a genuine recipe and one with a crafted recipe, to show that the refusal
    // does not depend on what the file holds.
    QTemporaryDir dir;
    ASSERT_EQ(run({"--render", "good.png", "--steps", "1000", "--size", "32x32"}, dir.path()).status, 0);
    put(dir.filePath("victim.csv"), "kept\n");
    // Were this recipe obeyed, it would export over victim.csv, whose text is compared after each
    // run.
    plant(dir.filePath("evil.png"),
          QStringLiteral("v1 --steps=20000 --export=%1 --skip=0 --format=csv").arg(dir.filePath("victim.csv")));
    const QStringList before = entries(dir.path());
    // The first two lines give no mode at all, the other two a mode that draws nothing. Both
    // spellings of the option appear in each half or across them, and the message is the same for
    // the four.
    for (const QStringList& line : {QStringList{"--recipe", "good.png"}, QStringList{"--recipe=good.png"},
                                    QStringList{"--analyse", "--recipe", "evil.png"},
                                    QStringList{"--export", "points.csv", "--recipe=good.png"}}) {
        SCOPED_TRACE(line.join(' ').toStdString());
        const outcome o = run(line, dir.path());
        EXPECT_EQ(o.status, 2);
        EXPECT_EQ(o.err.toStdString(),
                  "orbitplot: --recipe goes with --render or --explore (orbitplot --help tells the options)\n");
        EXPECT_TRUE(o.out.isEmpty());
        EXPECT_EQ(entries(dir.path()), before);
        EXPECT_EQ(bytesof(dir.filePath("victim.csv")), "kept\n");
    }
}

// `arguments` run as the user `uid`, which root may become.
outcome runas(uid_t uid, const QStringList& arguments, const QString& folder)
{
    QProcess program;
    program.setProcessEnvironment(programrun::plainenvironment());
    program.setWorkingDirectory(folder);
    // The function runs in the child between fork and exec, so it may only make calls that are
    // allowed there, such as these system calls. It changes nothing where the user is already the
    // one wanted. The group goes first, because after setuid the process would no longer have the
    // right to change it. On failure the child leaves by _exit, without running the parent's exit
    // handlers, and the program is not started as the wrong user.
    program.setChildProcessModifier([uid] {
        if (uid != ::geteuid() && (::setgid(uid) != 0 || ::setuid(uid) != 0))
            ::_exit(111);
    });
    return programrun::runBy(program, arguments, 60000);
}

// A file that holds no recipe is named with what is wrong with it.
TEST(Recipe, SaysWhatIsWrongWithTheFile)
{
    QTemporaryDir dir;
    // QTemporaryDir makes a folder that only its owner may enter. The program may run as another
    // user below, who would then be denied every file here and not just the locked one.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.png"));
    QImage plain(16, 16, QImage::Format_RGB32);
    plain.fill(Qt::black);
    ASSERT_TRUE(plain.save(dir.filePath("plain.png")));
    // The words of a recipe in a plain text file: the name ends in .png, but the content is no
    // picture.
    put(dir.filePath("notes.png"), "v1 --steps 5\n");
    plant(dir.filePath("locked.png"), "v1 --steps 5000");
    // The recipe's chunk given twice, and changed behind its checksum.
    const QByteArray planted = bytesof(dir.filePath("locked.png"));
    // A PNG chunk is four bytes of length, four of type, the data, and four of checksum. The
    // search finds the type, and four bytes back is the chunk's start. Where nothing is found the
    // result is -1 - 4 = -5, which the next line catches.
    const qsizetype chunk = planted.indexOf("tEXtorbitplot-recipe") - 4;
    ASSERT_GT(chunk, 0);
    // The keyword has 16 letters and a NUL, 17 bytes, and the recipe 15, so the data is 32 bytes
    // long. The length is given because the NUL would otherwise end the string.
    const QByteArray text("orbitplot-recipe\0v1 --steps 5000", 17 + 15);
    ASSERT_EQ(planted.mid(chunk + 8, text.size()), text);
    // Copies the whole chunk, 8 + 32 + 4 = 44 bytes, in front of itself. Each copy keeps its valid
    // checksum, so the repetition is the only thing wrong.
    put(dir.filePath("twice.png"), QByteArray(planted).insert(chunk, planted.mid(chunk, 8 + text.size() + 4)));
    // Changes the last digit, so the recipe reads --steps 5009 and would be valid by itself. Only
    // the checksum, left as it was, tells that the data was altered.
    put(dir.filePath("damaged.png"), QByteArray(planted).replace(chunk + 8 + text.size() - 1, 1, "9"));
    // Done last, because the bytes of this file were needed for the two above.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.filePath("locked.png")).constData(), 0), 0);
    // Root reads any file: the unreadable one is read as nobody.
    const uid_t reader = ::geteuid() == 0 ? 65534 : ::geteuid();
    // The second row uses a file as though it were a folder, which gives the system's own error
    // for that. The files that can be read but hold no recipe get a different message from those
    // that cannot be read.
    for (const auto& [file, says] : {
             std::pair{"none.png", "cannot read the recipe of none.png: No such file or directory"},
             std::pair{"plain.png/x", "cannot read the recipe of plain.png/x: Not a directory"},
             std::pair{"locked.png", "cannot read the recipe of locked.png: Permission denied"},
             std::pair{"folder.png", "cannot read the recipe of folder.png: it is a folder"},
             std::pair{"plain.png", "plain.png holds no orbitplot recipe"},
             std::pair{"notes.png", "notes.png holds no orbitplot recipe"},
             std::pair{"twice.png", "twice.png holds more than one orbitplot recipe"},
             std::pair{"damaged.png", "cannot read the recipe of damaged.png: the picture is damaged"},
         }) {
        SCOPED_TRACE(file);
        const QStringList before = entries(dir.path());
        const outcome o = runas(reader, {"--render", "out.png", "--recipe", file}, dir.path());
        EXPECT_EQ(o.status, 2);
        // Compared in full, so the message must be this one line and nothing more.
        EXPECT_EQ(o.err.toStdString(), "orbitplot: " + std::string(says) + "\n");
        EXPECT_EQ(entries(dir.path()), before);
    }
}

// A recipe is read through the program's table of options, which knows
// every option of the command line as --help tells it, each with a value
// or without: an option missing there would leave its recipe unread.
TEST(Recipe, TheOptionTableKnowsTheCommandLine)
{
    const outcome help = run({"--help"});
    ASSERT_EQ(help.status, 0);
    // Each option is a triple of its long name, its letter and whether it takes a value, with a
    // NUL where there is no letter. A difference in any of the three makes the comparison fail.
    std::set<std::tuple<QString, char, bool>> told, table;
    // Matches the help's lines that begin an option: two spaces, perhaps a letter with a comma,
    // the long name, and " <" where a value follows. A line beginning "  -h, --help" gives help, h
    // and no value. Other lines do not match and are passed over.
    static const QRegularExpression option(QStringLiteral("^  (?:-(.), )?--([a-z-]+)( <)?"));
    for (const QString& line : QString::fromUtf8(help.out).split(QLatin1Char('\n')))
        if (const auto match = option.match(line); match.hasMatch())
            told.emplace(match.captured(2), match.captured(1).isEmpty() ? '\0' : match.captured(1)[0].toLatin1(),
                         match.hasCaptured(3));
    for (const cli::Option& entry : cli::options())
        table.emplace(QString::fromUtf8(entry.name), entry.shortName, entry.takesValue());
    // If the help's layout changed and the pattern no longer fitted, the loop over `told` would
    // pass with nothing to check. This fails first.
    ASSERT_GT(told.size(), 20u);
    // Checked in both directions: first for options the table lacks or describes otherwise, then
    // for options the help does not tell.
    for (const auto& [name, letter, value] : told)
        EXPECT_TRUE(table.count({name, letter, value})) << "--" << name.toStdString() << " as --help tells it";
    for (const auto& [name, letter, value] : table)
        EXPECT_TRUE(told.count({name, letter, value})) << "--" << name.toStdString() << " as the table has it";
}

// An option given without any of its modes is refused naming every mode the
// table gives it, not only the first.
TEST(Recipe, AnOptionWithoutItsModeNamesEveryModeItGoesWith)
{
    // The order here is the order in which the expected message names the modes.
    const std::pair<unsigned, const char*> modes[] = {
        {cli::Render, "--render"}, {cli::Explore, "--explore"}, {cli::Analyse, "--analyse"}, {cli::Export, "--export"}};
    int checked = 0;
    for (const cli::Option& entry : cli::options()) {
        // An option with no modes set is not bound to one, so there is no such refusal to expect.
        if (!entry.modes)
            continue;
        QStringList names;
        for (const auto& [mode, name] : modes)
            if (entry.modes & mode)
                names << QString::fromLatin1(name);
        // Needs at least one name. An option that goes only with a mode absent from the array
        // above would leave the list empty, so a new mode has to be added there as well.
        const QString last = names.takeLast();
        // One mode gives just its name, two give "--render or --explore", and three give
        // "--render, --explore or --analyse".
        const QString list = names.isEmpty() ? last : names.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
        QStringList line{QStringLiteral("--") + QString::fromUtf8(entry.name)};
        // The 1 is there so that the line is not refused for a missing value. The message expected
        // is about the mode, whatever the value may mean to the option.
        if (entry.takesValue())
            line << QStringLiteral("1");
        SCOPED_TRACE(line.join(' ').toStdString());
        QTemporaryDir dir;
        const outcome o = run(line, dir.path());
        EXPECT_EQ(o.status, 2);
        EXPECT_EQ(o.err.toStdString(), QStringLiteral("orbitplot: --%1 goes with %2 (orbitplot --help tells the options)\n")
                                           .arg(QString::fromUtf8(entry.name), list)
                                           .toStdString());
        EXPECT_TRUE(entries(dir.path()).isEmpty());
        ++checked;
    }
    // Guards against a table that is empty or has lost its modes, with which the loop would check
    // nothing and pass.
    EXPECT_GT(checked, 20);
}

// The manual's OPTIONS lists every option of the table, each the tag of a
// paragraph of its own with its letter beside it, and no option besides.
TEST(Recipe, TheManualListsTheOptionTable)
{
    QFile manual(QStringLiteral(ORBITPLOT_DATA_DIR "/orbitplot.1.in"));
    ASSERT_TRUE(manual.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(manual.readAll()).split(QLatin1Char('\n'));
    // The heading must be the whole line. A missing one gives -1, which the next line refuses.
    const qsizetype section = lines.indexOf(QStringLiteral(".SH OPTIONS"));
    ASSERT_GE(section, 0);
    // The manual's source writes a hyphen as a backslash and a minus sign, also inside a name, so
    // the pattern accepts further parts joined that way. The escapes are turned back into plain
    // hyphens before the name is stored.
    static const QRegularExpression longName(QStringLiteral(R"(\\-\\-([a-z]+(?:\\-[a-z]+)*))"));
    // The letter must stand alone between spaces, quotes or the ends of the line, so that the
    // first letter of a long name is not taken for a short option.
    static const QRegularExpression letter(QStringLiteral(R"((?:^|[ "])\\-([a-z])(?=[ "]|$))"));
    std::set<std::pair<QString, char>> listed, table;
    // Stops at the next section's heading. The bound on i + 1 keeps the reading of the following
    // line within the file.
    for (qsizetype i = section + 1; i + 1 < lines.size() && !lines[i].startsWith(QLatin1String(".SH ")); ++i) {
        if (lines[i] != QLatin1String(".TP"))
            continue;
        // In the man macros, the line after .TP is the paragraph's tag, and the text comes after
        // it. Options mentioned in that text are therefore not counted as listed.
        const QString tag = lines[i + 1];
        const auto givenLetter = letter.match(tag);
        // A tag may hold several long names. Each is stored with the tag's one letter, or with a
        // NUL where it has none, which is how the table's entries are compared.
        for (auto match = longName.globalMatch(tag); match.hasNext();)
            listed.emplace(match.next().captured(1).replace(QLatin1String("\\-"), QLatin1String("-")),
                           givenLetter.hasMatch() ? givenLetter.captured(1)[0].toLatin1() : '\0');
    }
    for (const cli::Option& entry : cli::options())
        table.emplace(QString::fromUtf8(entry.name), entry.shortName);
    // An option as the manual tags it: --fit, or -v, --version.
    const auto told = [](const QString& name, char shortName) {
        // A NUL counts as false, so an option without a letter is told by its long name alone.
        return (shortName ? std::string("-") + shortName + ", " : std::string()) + "--" + name.toStdString();
    };
    // The two loops report each missing option by name, first those the manual lacks, then those
    // only the manual has. A wrong letter shows up in both.
    for (const auto& [name, shortName] : table)
        EXPECT_TRUE(listed.count({name, shortName})) << told(name, shortName) << " is not in the manual's OPTIONS";
    for (const auto& [name, shortName] : listed)
        EXPECT_TRUE(table.count({name, shortName}))
            << "the manual's OPTIONS lists " << told(name, shortName) << ", which the table has not";
}

} // namespace
