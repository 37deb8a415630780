// Prints how long animations take as whole processes: a 360-frame
// turntable of numbered PNGs against the least work it needs (one walk,
// and each frame's projection and encoding, shared over the cores), the
// same with each frame's cost as it is when every core draws frames at
// once, and against 360 separate renders run side by side; and a
// 300-frame growing orbit against one walk and the frames' encoding.

#include <QDir>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

using clocktype = std::chrono::steady_clock;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

pid_t start(std::vector<std::string> arguments)
{
    std::vector<char*> argv{const_cast<char*>(ORBITPLOT_BINARY)};
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, ORBITPLOT_BINARY, nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    return pid;
}

// The seconds that orbitplot with `arguments` takes, from start to end.
double seconds(const std::vector<std::string>& arguments)
{
    const auto begun = clocktype::now();
    const pid_t pid = start(arguments);
    int status = 0;
    waitpid(pid, &status, 0);
    return std::chrono::duration<double>(clocktype::now() - begun).count();
}

// 360 renders of one view each, as many at once as there are cores.
double separate(const std::string& folder, int cores)
{
    const auto begun = clocktype::now();
    std::vector<pid_t> running;
    for (int k = 1; k <= 360; ++k) {
        if (int(running.size()) == cores) {
            int status = 0;
            const pid_t done = wait(&status);
            running.erase(std::find(running.begin(), running.end(), done));
        }
        running.push_back(start({"--render", folder + "/s-" + std::to_string(k) + ".png", "--view",
                                 std::to_string(k) + ",0,0"}));
    }
    for (const pid_t pid : running) {
        int status = 0;
        waitpid(pid, &status, 0);
    }
    return std::chrono::duration<double>(clocktype::now() - begun).count();
}

// The seconds that `copies` runs of orbitplot with `arguments` take, all
// at once.
double sidebyside(const std::vector<std::string>& arguments, int copies, const std::string& folder)
{
    const auto begun = clocktype::now();
    std::vector<pid_t> running;
    for (int copy = 1; copy <= copies; ++copy) {
        std::vector<std::string> own = arguments;
        own[1] = folder + "/c" + std::to_string(copy) + "-%03d.png";
        running.push_back(start(own));
    }
    for (const pid_t pid : running) {
        int status = 0;
        waitpid(pid, &status, 0);
    }
    return std::chrono::duration<double>(clocktype::now() - begun).count();
}

} // namespace

int main()
{
    const int cores = std::max(1, QThread::idealThreadCount());
    constexpr int rounds = 5;
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    std::vector<double> turntables, grows, leastturn, leastgrow, separates, ratioturn, ratiogrow, ratioseparate;
    std::vector<double> alone, beside, boundturn, ratiobound;
    for (int round = 1; round <= rounds; ++round) {
        // One frame's projection and encoding on one thread: 36 frames
        // less 2, by the difference, which leaves out the walk and start.
        const double thirtysix = seconds({"--render", folder + "/o-%03d.png", "--frames", "36", "--turn",
                                          "theta:360", "--threads", "1"});
        const double two = seconds({"--render", folder + "/o-%03d.png", "--frames", "2", "--turn", "theta:360",
                                    "--threads", "1"});
        const double frame = (thirtysix - two) / 34;
        // The same, with as many such one-thread runs side by side as
        // there are cores: what a frame costs when every core draws one,
        // sharing the memory and the last cache.
        const std::vector<std::string> thirtysixframes{"--render", "", "--frames", "36", "--turn", "theta:360",
                                                       "--threads", "1"};
        std::vector<std::string> twoframes = thirtysixframes;
        twoframes[3] = "2";
        const double framebeside =
            (sidebyside(thirtysixframes, cores, folder) - sidebyside(twoframes, cores, folder)) / 34;
        const double walk = seconds({"--render", folder + "/w.png", "--density", "--size", "16x16", "--plain"});
        const double turntable =
            seconds({"--render", folder + "/t-%03d.png", "--frames", "360", "--turn", "theta:360"});
        const double grow = seconds({"--render", folder + "/g-%03d.png", "--frames", "300", "--grow"});
        const double apart = separate(folder, cores);
        const double least = walk + 360 * frame / cores;
        const double bound = walk + 360 * framebeside / cores;
        // Growing frames hold fewer points on average; their encoding is
        // taken as a whole frame's, the least work being the walk and the
        // frames' encoding.
        const double leastgrowing = walk + 300 * frame / cores;
        turntables.push_back(turntable);
        grows.push_back(grow);
        leastturn.push_back(least);
        leastgrow.push_back(leastgrowing);
        separates.push_back(apart);
        ratioturn.push_back(turntable / least);
        ratiogrow.push_back(grow / leastgrowing);
        ratioseparate.push_back(turntable / apart);
        alone.push_back(frame);
        beside.push_back(framebeside);
        boundturn.push_back(bound);
        ratiobound.push_back(turntable / bound);
        for (const QString& name : QDir(dir.path()).entryList(QDir::Files))
            QFile::remove(dir.filePath(name));
    }
    std::printf("animation benchmark: 1520 x 1080 frames of 2,000,000 steps, numbered PNGs, %d cores, %d rounds "
                "(medians)\n",
                cores, rounds);
    std::printf("  %-56s %6.2f s\n", "least work of a 360-frame turntable", median(leastturn));
    std::printf("  %-56s %6.2f s  %5.2fx\n", "orbitplot --frames 360 --turn theta:360", median(turntables),
                median(ratioturn));
    std::printf("  %-56s %6.1f ms\n", "one frame's projection and encoding, one thread", 1000 * median(alone));
    std::printf("  %-56s %6.1f ms\n", "the same, a one-thread run on every core at once", 1000 * median(beside));
    std::printf("  %-56s %6.2f s  the turntable takes %.2fx of it\n",
                "one walk + 360 such frames / cores", median(boundturn), median(ratiobound));
    std::printf("  %-56s %6.2f s  the turntable takes %.2fx of it\n", "360 separate renders, side by side on the cores",
                median(separates), median(ratioseparate));
    std::printf("  %-56s %6.2f s\n", "least work of a 300-frame growing orbit", median(leastgrow));
    std::printf("  %-56s %6.2f s  %5.2fx\n", "orbitplot --frames 300 --grow", median(grows), median(ratiogrow));
    return 0;
}
