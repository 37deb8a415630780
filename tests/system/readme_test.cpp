// The pictures README shows are what the commands printed under them make:
// each command run as it is written, in a folder of its own, gives the very
// file, and the picture's recipe gives it again.
#include "programrun.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace {

using programrun::outcome;
using programrun::run;

QString readme()
{
    QFile file(QStringLiteral(ORBITPLOT_SOURCE_DIR "/README.md"));
    return file.open(QIODevice::ReadOnly | QIODevice::Text) ? QString::fromUtf8(file.readAll()) : QString();
}

QByteArray bytesof(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// The command in the caption under the picture docs/`name`: the paragraph
// after it, in italics, its first words in backquotes. Empty where there is
// none.
QStringList commandUnder(const QString& text, const QString& name)
{
    const QString shown = QStringLiteral("](docs/%1)\n").arg(name);
    const qsizetype at = text.indexOf(shown);
    if (at < 0)
        return {};
    const qsizetype start = text.indexOf(QLatin1String("\n\n"), at) + 2;
    const qsizetype end = text.indexOf(QLatin1String("\n\n"), start);
    const QString caption = text.mid(start, end - start);
    static const QRegularExpression command(QStringLiteral("^\\*`(orbitplot [^`]*)`"));
    const auto match = command.match(caption);
    if (!match.hasMatch())
        return {};
    QStringList words = match.captured(1).simplified().split(QLatin1Char(' '));
    words.removeFirst();
    return words;
}

// `frames` side by side, as one picture.
QImage sideBySide(const QList<QImage>& frames)
{
    int width = 0;
    for (const QImage& frame : frames)
        width += frame.width();
    QImage row(width, frames.value(0).height(), QImage::Format_RGB32);
    row.fill(Qt::black);
    QPainter painter(&row);
    int x = 0;
    for (const QImage& frame : frames) {
        painter.drawImage(x, 0, frame);
        x += frame.width();
    }
    return row;
}

struct picturecase {
    const char* name;  // in docs/
    // 0: the command writes the picture itself; -1: so too, a picture that
    // carries no recipe; else the picture is its frames side by side.
    int frames;
    friend void PrintTo(const picturecase& c, std::ostream* os) { *os << c.name; }
};

class ReadmePicture : public testing::TestWithParam<picturecase> {};

TEST_P(ReadmePicture, IsWhatItsCommandMakes)
{
    const picturecase& c = GetParam();
    const QString name = QString::fromLatin1(c.name);
    const QStringList command = commandUnder(readme(), name);
    ASSERT_FALSE(command.isEmpty()) << "README shows docs/" << c.name << " without the command that makes it";
    SCOPED_TRACE(command.join(' ').toStdString());
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("docs")));
    // The files a command reads, as README shows them beside it.
    for (const QString& word : command)
        if (word.startsWith(QLatin1String("docs/")) && !word.endsWith(QLatin1String(".png"))) {
            ASSERT_TRUE(QFile::copy(QStringLiteral(ORBITPLOT_SOURCE_DIR "/") + word, dir.filePath(word)))
                << word.toStdString();
        }
    const outcome made = run(command, dir.path());
    ASSERT_EQ(made.status, 0) << made.err.toStdString();
    const QString shown = QStringLiteral(ORBITPLOT_SOURCE_DIR "/docs/") + name;
    if (c.frames <= 0) {
        const QString written = dir.filePath(QStringLiteral("docs/") + name);
        EXPECT_TRUE(bytesof(written) == bytesof(shown)) << "docs/" << c.name << " is not what its command writes";
        if (c.frames < 0)
            return;
        // The picture's recipe makes it again.
        const outcome again = run({"--render", "again.png", "--recipe", shown}, dir.path());
        ASSERT_EQ(again.status, 0) << again.err.toStdString();
        EXPECT_TRUE(bytesof(dir.filePath(QStringLiteral("again.png"))) == bytesof(shown))
            << "the recipe of docs/" << c.name << " does not make it again";
        return;
    }
    QList<QImage> frames;
    const QString pattern = command.value(command.indexOf(QStringLiteral("--render")) + 1);
    for (int k = 1; k <= c.frames; ++k) {
        const QImage frame(dir.filePath(QString(pattern).replace(QLatin1String("%d"), QString::number(k))));
        ASSERT_FALSE(frame.isNull()) << "frame " << k;
        frames << frame;
    }
    const QImage made6 = sideBySide(frames).convertToFormat(QImage::Format_RGB32);
    const QImage picture = QImage(shown).convertToFormat(QImage::Format_RGB32);
    if (made6 != picture) {
        // What the command gives, to look at or to put in docs/.
        made6.save(QStringLiteral(ORBITPLOT_BINARY_DIR "/readme-") + name);
        ADD_FAILURE() << "docs/" << c.name << " is not its command's frames side by side; they are in "
                      << ORBITPLOT_BINARY_DIR << "/readme-" << c.name;
    }
}

constexpr picturecase pictures[] = {
    {"orbit.png", 0},   {"family.png", 0}, {"family-zshift.png", 0}, {"family-steepness.png", 0},
    {"density.png", 0}, {"fitted.png", 0}, {"colours.png", 0},       {"depth.png", 0},
    {"transparent.png", 0}, {"supersampled.png", 0}, {"smoothed.png", 0}, {"turntable.png", 6},
    {"orbitdiagram.png", 0}, {"lyapunov.png", 0}, {"section.png", 0}, {"palette.png", 0},
    {"anaglyph.png", 0}, {"flight.png", 6},
};

INSTANTIATE_TEST_SUITE_P(Docs, ReadmePicture, testing::ValuesIn(pictures),
                         [](const testing::TestParamInfo<picturecase>& param) {
                             std::string name = param.param.name;
                             name = name.substr(0, name.find('.'));
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// Every picture README shows is one of those above, or the explorer's
// screenshot, which readmeexplorer_test holds to its caption.
TEST(Readme, ShowsNoPictureWithoutItsCase)
{
    std::set<std::string> known{"explorer.png"};
    for (const picturecase& c : pictures)
        known.insert(c.name);
    static const QRegularExpression image(QStringLiteral(R"(!\[[^\]]*\]\(docs/([^)]+)\))"));
    int shown = 0;
    for (auto matches = image.globalMatch(readme()); matches.hasNext(); ++shown) {
        const std::string name = matches.next().captured(1).toStdString();
        EXPECT_TRUE(known.count(name)) << "README shows docs/" << name << ", which no case here checks";
    }
    EXPECT_GE(shown, int(std::size(pictures)));
}

// README's commands work in a root shell, where there is no sudo, as well as
// in a user's: none begins with sudo.
TEST(Readme, NoCommandNeedsSudo)
{
    for (const QString& line : readme().split(QLatin1Char('\n')))
        EXPECT_FALSE(line.trimmed().startsWith(QLatin1String("sudo "))) << line.toStdString();
}

} // namespace
