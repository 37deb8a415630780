// A build without FFmpeg: the whole program, but for videos, which it
// refuses before any work.
#include "programrun.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace {

using programrun::entries;
using programrun::run;

class NoVideo : public testing::TestWithParam<const char*> {};

TEST_P(NoVideo, IsRefusedInOneLineBeforeAnyWork)
{
    QTemporaryDir dir;
    const QString name = QStringLiteral("turn.") + QString::fromLatin1(GetParam());
    // Steps enough that a run which began the work would not end soon.
    const programrun::outcome o = run({"--render", name, "--frames", "2", "--steps", "2000000000"}, dir.path());
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err.toStdString(), "orbitplot: videos need orbitplot built with FFmpeg (Debian's libavcodec-dev, "
                                   "libavformat-dev, libswscale-dev)\n");
    EXPECT_EQ(entries(dir.path()).join(QLatin1Char(' ')).toStdString(), "");
}

INSTANTIATE_TEST_SUITE_P(Containers, NoVideo, testing::Values("mp4", "webm", "mkv"),
                         [](const auto& testCase) { return std::string(testCase.param); });

// Everything else still renders.
TEST(NoVideo, FramesAsPicturesAreWritten)
{
    QTemporaryDir dir;
    const programrun::outcome o =
        run({"--render", "f-%d.png", "--frames", "2", "--size", "32x32", "--steps", "1000"}, dir.path());
    EXPECT_EQ(o.status, 0) << o.err.toStdString();
    EXPECT_EQ(entries(dir.path()).join(QLatin1Char(' ')).toStdString(), "f-1.png f-2.png");
}

} // namespace
