// Prints how long animations take as whole processes: a 360-frame
// turntable of numbered PNGs against the least work it needs (one walk,
// and each frame's projection and encoding, shared over the cores), the
// same with each frame's cost as it is when every core draws frames at
// once, and against 360 separate renders run side by side; and a
// 300-frame growing orbit against one walk and the frames' encoding.

#include <png.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using clocktype = std::chrono::steady_clock;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The cores this process may run on.
int coreCount()
{
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof(set), &set) != 0)
        return std::max(1u, std::thread::hardware_concurrency());
    return std::max(1, CPU_COUNT(&set));
}

pid_t startProgram(const char* program, std::vector<std::string> arguments)
{
    std::vector<char*> argv{const_cast<char*>(program)};
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, program, nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    return pid;
}

pid_t start(std::vector<std::string> arguments)
{
    return startProgram(ORBITPLOT_BINARY, std::move(arguments));
}

// A whole process: its wall time and its peak memory.
struct ProcessCost {
    double seconds = 0;
    double mebibytes = 0;
};

ProcessCost costOf(const char* program, const std::vector<std::string>& arguments)
{
    const auto begun = clocktype::now();
    const pid_t pid = startProgram(program, arguments);
    int status = 0;
    struct rusage used {};
    if (pid < 0 || wait4(pid, &status, 0, &used) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "animation benchmark: %s failed\n", program);
        std::exit(1);
    }
    return {std::chrono::duration<double>(clocktype::now() - begun).count(), double(used.ru_maxrss) / 1024};
}

void clearFolder(const std::string& folder)
{
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        std::filesystem::remove(entry.path());
}

// The least work of the turntable, written plainly: the orbit walked once
// and its states kept, then on every core one frame after another, each
// the states projected for its view, their pixels' bits set, the axes and
// the end marker laid on, the rows packed at two bits a pixel and encoded
// by libpng at the program's level without row filters, and the file
// written beside its place, synced and renamed onto it. The same pixels
// as the program's frames but for the three letters of "end".
namespace least {

constexpr int width = 1520;
constexpr int height = 1080;
constexpr int wordsPerLine = (width + 63) / 64;
constexpr int frames = 360;
// Twips y = 0 lies on this row of the window's frame.
constexpr int top = 40;

struct State {
    double x, y, z;
};

double squash(double u)
{
    const double e = std::exp(10 * u);
    return (e - 1) / (e + 1);
}

std::vector<State> walk(long steps)
{
    const double w11 = 0.9990005497, w12 = 0.0009994501, w13 = 4.238e-07;
    const double w21 = 9.95856e-05, w22 = 0.9998996954, w23 = -0.000847844;
    const double w31 = 0.0008475049, w32 = 0.0008482678, w33 = 0.9997318963;
    const double zshift = -0.1;
    std::vector<State> states;
    states.reserve(std::size_t(steps));
    double x = 0, y = 0, z = 0;
    for (long step = 1; step <= steps; ++step) {
        const double a = squash(y * 0.5 + x);
        const double g = squash(x) * 0.85;
        const double nx = (x - g) * w11 + y * w12 + (z - zshift) * w13 + g;
        const double ny = (x - g) * w21 + y * w22 + a * w23 * (z - zshift);
        const double nz = a * w31 * (x - g) + a * w32 * y + (z - zshift) * w33 + zshift;
        x = nx;
        y = ny;
        z = nz;
        states.push_back({x, y, z});
    }
    return states;
}

void setBit(std::vector<std::uint64_t>& bits, int x, int y)
{
    if (unsigned(x) < unsigned(width) && unsigned(y) < unsigned(height))
        bits[std::size_t(y) * wordsPerLine + std::size_t(x) / 64] |= std::uint64_t(1) << (x % 64);
}

void appendBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void noFlush(png_structp) {}

void frame(int k, const std::vector<State>& states, const std::string& folder, std::vector<std::uint64_t>& bits,
           const std::vector<std::uint64_t>& under, const std::vector<std::uint64_t>& over,
           const std::array<std::uint8_t, 256>& table, std::vector<std::uint8_t>& encoded)
{
    const double r = (3.14159265358 / 180) * (360 * (double(k) / double(frames)));
    const double ct = std::cos(r), st = std::sin(r);
    const double cz = std::cos(0.0), sz = std::sin(0.0), cx = std::cos(0.0), sx = std::sin(0.0);
    std::fill(bits.begin(), bits.end(), 0);
    for (const State& p : states) {
        const double x1 = p.x, y1 = sx * p.y + cx * p.z, z1 = cx * p.y - sx * p.z;
        const double x2 = cz * x1 + sz * y1, y2 = cz * y1 - sz * x1, z2 = z1;
        const double x3 = ct * x2 + st * z2, y3 = y2;
        const float tx = static_cast<float>(x3 * 8000 + 12000);
        const float ty = static_cast<float>(7500 - y3 * 8000);
        if (tx >= 0 && ty >= 0 && tx < 1e7f && ty < 1e7f)
            setBit(bits, int(tx) / 15, int(ty) / 15 + top);
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    encoded.clear();
    png_set_write_fn(png, &encoded, appendBytes, noFlush);
    png_set_IHDR(png, info, width, height, 2, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[4] = {{0, 0, 0}, {250, 0, 0}, {50, 210, 0}, {255, 255, 255}};
    png_set_PLTE(png, info, palette, 4);
    png_set_compression_level(png, 2);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_write_info(png, info);
    std::array<png_byte, (width * 2 + 7) / 8> row{};
    for (int y = 0; y < height; ++y) {
        const std::size_t line = std::size_t(y) * wordsPerLine;
        for (int at = 0; at < int(row.size()); ++at) {
            const int x = at * 4;
            const std::size_t w = line + std::size_t(x / 64);
            const int shift = x % 64;
            const std::uint64_t point = bits[w] & ~over[w];
            const std::uint64_t high = (point | over[w]) >> shift & 0xf;
            const std::uint64_t low = ((under[w] & ~bits[w]) | over[w]) >> shift & 0xf;
            row[std::size_t(at)] = table[high << 4 | low];
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    char name[64];
    std::snprintf(name, sizeof name, "/l-%03d.png", k);
    const std::string path = folder + name;
    const std::string copy = path + ".new";
    const int fd = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, encoded.data(), encoded.size()) != ssize_t(encoded.size()) || ::fsync(fd) != 0 ||
        ::close(fd) != 0 || ::rename(copy.c_str(), path.c_str()) != 0) {
        std::perror(path.c_str());
        std::exit(1);
    }
}

int run(const std::string& folder)
{
    const std::vector<State> states = walk(2'000'000);
    // The axes through the view's origin, a unit each way, and the end
    // marker's dot, at one pixel for 15 twips.
    std::vector<std::uint64_t> under(std::size_t(wordsPerLine) * height), over(under.size());
    for (int x = 4000 / 15; x <= 20000 / 15; ++x)
        setBit(under, x, 7500 / 15 + top);
    for (int y = -500 / 15 - 1 + top; y <= 15500 / 15 + top; ++y)
        setBit(under, 12000 / 15, y);
    setBit(over, 200 / 15, 7000 / 15 + top);
    // Background, axis, point, marker: two bits of kind a pixel, four
    // pixels a byte.
    const std::array<int, 4> indexOf{0, 2, 1, 3};
    std::array<std::uint8_t, 256> table{};
    for (int key = 0; key < 256; ++key) {
        int byte = 0;
        for (int k = 0; k < 4; ++k)
            byte = byte << 2 | indexOf[std::size_t((key >> (4 + k) & 1) << 1 | (key >> k & 1))];
        table[std::size_t(key)] = std::uint8_t(byte);
    }
    std::atomic<int> next = 1;
    std::vector<std::thread> crew;
    for (int t = 0; t < coreCount(); ++t)
        crew.emplace_back([&] {
            std::vector<std::uint64_t> bits(under.size());
            std::vector<std::uint8_t> encoded;
            for (int k = next++; k <= frames; k = next++)
                frame(k, states, folder, bits, under, over, table, encoded);
        });
    for (std::thread& thread : crew)
        thread.join();
    return 0;
}

} // namespace least

struct Spread {
    double median, least, most;
};

Spread spreadOf(const std::vector<double>& values)
{
    return {median(values), *std::min_element(values.begin(), values.end()),
            *std::max_element(values.begin(), values.end())};
}

void printRow(const char* what, const std::vector<double>& values, const char* unit, int decimals)
{
    const Spread s = spreadOf(values);
    std::printf("  %-58s %7.*f %s  (%.*f to %.*f)\n", what, decimals, s.median, unit, decimals, s.least, decimals,
                s.most);
}

// The turntable against the least work, in rounds of one run each, the
// two taking turns to go first.
void pairedTurntable(const char* self, const std::string& folder, int cores)
{
    constexpr int rounds = 7;
    std::vector<double> programTime, programMemory, leastTime, leastMemory, timeRatio, memoryRatio;
    for (int round = 0; round < rounds; ++round) {
        ProcessCost program, plain;
        const auto runProgram = [&] {
            program = costOf(ORBITPLOT_BINARY,
                             {"--render", folder + "/t-%03d.png", "--frames", "360", "--turn", "theta:360"});
        };
        const auto runLeast = [&] { plain = costOf(self, {"--least-work", folder}); };
        if (round % 2 == 0) {
            runProgram();
            clearFolder(folder);
            runLeast();
        } else {
            runLeast();
            clearFolder(folder);
            runProgram();
        }
        clearFolder(folder);
        programTime.push_back(program.seconds);
        programMemory.push_back(program.mebibytes);
        leastTime.push_back(plain.seconds);
        leastMemory.push_back(plain.mebibytes);
        timeRatio.push_back(program.seconds / plain.seconds);
        memoryRatio.push_back(program.mebibytes / plain.mebibytes);
    }
    std::printf("turntable: 360 frames of 1520 x 1080, 2,000,000 steps, numbered PNGs, %d cores, %d paired rounds "
                "(median, range)\n",
                cores, rounds);
    printRow("orbitplot --frames 360 --turn theta:360, wall", programTime, "s  ", 2);
    printRow("the same work written plainly, without Qt, wall", leastTime, "s  ", 2);
    printRow("the turntable's wall time against it", timeRatio, "x  ", 2);
    printRow("orbitplot's peak memory", programMemory, "MiB", 0);
    printRow("the plain program's peak memory", leastMemory, "MiB", 0);
    printRow("the turntable's peak memory against it", memoryRatio, "x  ", 2);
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

// With --least-work FOLDER, the plain program, its frames into FOLDER;
// with --turntable, the paired rounds only.
int main(int argc, char* argv[])
{
    if (argc == 3 && std::strcmp(argv[1], "--least-work") == 0)
        return least::run(argv[2]);
    const int cores = coreCount();
    constexpr int rounds = 5;
    char pattern[] = "/tmp/animation-bench-XXXXXX";
    if (!mkdtemp(pattern)) {
        std::perror("animation benchmark");
        return 1;
    }
    const std::string folder = pattern;
    struct Removal {
        std::string folder;
        ~Removal() { std::filesystem::remove_all(folder); }
    } removal{folder};
    char self[4096];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return 1;
    self[length] = 0;
    pairedTurntable(self, folder, cores);
    if (argc == 2 && std::strcmp(argv[1], "--turntable") == 0)
        return 0;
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
        clearFolder(folder);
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
