// What orbitplot's files owe nothing to: the words that Qt would read as
// its own options, Qt's settings in the environment, and the machine's
// fonts and font library.
#include "programrun.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using programrun::outcome;
using programrun::plainenvironment;
using programrun::run;

struct wordscase {
    const char* name;
    QStringList arguments;
    int status;
    const char* says;
    friend void PrintTo(const wordscase& c, std::ostream* os) { *os << c.name; }
};

class QtsOwnOptions : public testing::TestWithParam<wordscase> {};

// Qt reads none of the words on the command line: those it would take
// for its own options are the program's to answer, in its own words.
TEST_P(QtsOwnOptions, AreThePrograms)
{
    const wordscase& c = GetParam();
    QTemporaryDir dir;
    const outcome o = run(c.arguments, dir.path());
    ASSERT_NE(o.status, -1) << "crashed";
    EXPECT_EQ(o.status, c.status) << o.err.toStdString();
    EXPECT_TRUE(o.err.contains(QString::fromUtf8(c.says))) << o.err.toStdString();
    EXPECT_EQ(o.err.count(QLatin1Char('\n')), 1) << o.err.toStdString();
    EXPECT_EQ(programrun::entries(dir.path()), QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QtsOwnOptions,
    testing::Values(wordscase{"platform_as_a_format",
                              {"--render", "a.png", "--format", "-platform", "--steps", "1000"},
                              2,
                              "--format takes one of"},
                    wordscase{"platform_as_the_picture", {"--render", "-platform", "--steps", "1000"}, 2,
                              "--render needs a file name, not the option -platform"},
                    wordscase{"option_as_the_data", {"--export", "--plain", "--steps", "20000"}, 2,
                              "--export needs a file name, not the option --plain"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
