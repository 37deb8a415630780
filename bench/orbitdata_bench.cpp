// Prints how long orbitplot --analyse and --export take against the least
// work each must do: the analysis against a plain loop of the map carrying
// its tangent vectors, the export against the disk's own speed and its
// CSV formatting in megabytes a second; and a 2.4 GB .npy export and a
// 1.2 GB .ply export as whole processes against dd writing and syncing as
// many bytes ("ply" as the only argument: that row alone).

#include "childprocess.h"

#include "analysis/analyseorbit.h"
#include "datafile/dataformat.h"
#include "datafile/pointcloud.h"

#include "orbit/point3.h"
#include "orbit/view.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using clocktype = std::chrono::steady_clock;

double secondssince(clocktype::time_point start)
{
    return std::chrono::duration<double>(clocktype::now() - start).count();
}

// The least work of an analysis, written plainly: the map with one
// exponential for each f, its Jacobian from the same exponentials, the
// three tangent vectors carried through it and made orthonormal again
// (Gram-Schmidt, the square roots side by side), and the growths
// multiplied, with a logarithm every thousand steps. No figures of the
// states, no pixels, no fault checks.
std::array<double, 3> tangentloop(long steps, double& seconds)
{
    const double w11 = 0.9990005497, w12 = 0.0009994501, w13 = 4.238e-07;
    const double w21 = 9.95856e-05, w22 = 0.9998996954, w23 = -0.000847844;
    const double w31 = 0.0008475049, w32 = 0.0008482678, w33 = 0.9997318963;
    const double zshift = -0.1;
    double q[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    double growth[3] = {1, 1, 1}, logs[3] = {0, 0, 0};

    const auto start = clocktype::now();
    double x = 0, y = 0, z = 0;
    for (long step = 1; step <= steps; ++step) {
        const double ea = std::exp(10 * (y * 0.5 + x));
        const double ex = std::exp(10 * x);
        const double a = (ea - 1) / (ea + 1), fx = (ex - 1) / (ex + 1);
        const double ax = 20 * ea / (ea + 1) / (ea + 1), ay = 0.5 * ax;
        const double gx = 0.85 * (20 * ex / (ex + 1) / (ex + 1)), xgx = 1 - gx;
        const double g = fx * 0.85, xg = x - g, zz = z - zshift;
        const double J[3][3] = {{xgx * w11 + gx, w12, w13},
                                {xgx * w21 + ax * w23 * zz, w22 + ay * w23 * zz, a * w23},
                                {ax * w31 * xg + a * w31 * xgx + ax * w32 * y, ay * w31 * xg + ay * w32 * y + a * w32,
                                 w33}};
        const double nx = xg * w11 + y * w12 + zz * w13 + g;
        const double ny = xg * w21 + y * w22 + a * w23 * zz;
        const double nz = a * w31 * xg + a * w32 * y + zz * w33 + zshift;
        x = nx;
        y = ny;
        z = nz;

        double v[3][3], n[3];
        for (int k = 0; k < 3; ++k)
            for (int i = 0; i < 3; ++i)
                v[k][i] = J[i][0] * q[k][0] + J[i][1] * q[k][1] + J[i][2] * q[k][2];
        for (int k = 0; k < 3; ++k) {
            for (int j = 0; j < k; ++j) {
                const double c = (v[j][0] * v[k][0] + v[j][1] * v[k][1] + v[j][2] * v[k][2]) / n[j];
                for (int i = 0; i < 3; ++i)
                    v[k][i] -= c * v[j][i];
            }
            n[k] = v[k][0] * v[k][0] + v[k][1] * v[k][1] + v[k][2] * v[k][2];
        }
        for (int k = 0; k < 3; ++k) {
            const double inverse = 1 / std::sqrt(n[k]);
            for (int i = 0; i < 3; ++i)
                q[k][i] = v[k][i] * inverse;
            growth[k] *= n[k];
        }
        if (step % 1024 == 0)
            for (int k = 0; k < 3; ++k) {
                logs[k] += std::log(growth[k]) / 2;
                growth[k] = 1;
            }
    }
    seconds = secondssince(start);
    std::array<double, 3> exponents;
    for (int k = 0; k < 3; ++k)
        exponents[k] = (logs[k] + std::log(growth[k]) / 2) / double(steps);
    return exponents;
}

// The CSV rows of `steps` states, formatted and dropped, a megabyte at a
// time. Bytes a second.
double csvformatting(long steps, double& seconds)
{
    std::string rows;
    rows.reserve(std::size_t(1) << 21);
    orbit::Point3 state{0.123456789012345, -0.3456789012345678, 0.0001234567890123};
    long bytes = 0;
    const auto start = clocktype::now();
    for (long step = 1; step <= steps; ++step) {
        state.x += 1e-9;
        datafile::appendCsvRow(rows, step, state, orbit::TwipsPoint{12345.678f, 7654.321f});
        if (rows.size() >= std::size_t(1) << 20) {
            bytes += long(rows.size());
            rows.clear();
        }
    }
    seconds = secondssince(start);
    return double(bytes + long(rows.size())) / seconds;
}

// The least work of writing `bytes` to a file: a megabyte at a time,
// then fsync, as the export ends. Seconds.
double diskwrite(const char* path, double bytes)
{
    const std::string megabyte(std::size_t(1) << 20, '\x5a');
    const auto start = clocktype::now();
    const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    for (double written = 0; written < bytes; written += double(megabyte.size()))
        if (write(fd, megabyte.data(), megabyte.size()) < 0)
            std::perror("write");
    fsync(fd);
    close(fd);
    return secondssince(start);
}

// orbitplot with `options`, from its start to its end, its output to
// /dev/null.
double process(std::vector<const char*> options)
{
    std::vector<char*> argv{const_cast<char*>(ORBITPLOT_BINARY)};
    for (const char* option : options)
        argv.push_back(const_cast<char*>(option));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = clocktype::now();
    pid_t child = 0;
    if (posix_spawn(&child, ORBITPLOT_BINARY, &actions, nullptr, argv.data(), environ) != 0) {
        std::perror("posix_spawn");
        std::exit(1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    const double seconds = secondssince(start);
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "orbitplot failed\n");
        std::exit(1);
    }
    return seconds;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// An export to FILE.`suffix` of `steps` steps, `size` bytes, against dd
// with conv=fsync of its size, each in turn in a round, both into a folder
// of their own on the one filesystem; each file is removed before the next
// run, so that no run pays for freeing the last one's blocks.
void pairedExport(const std::string& suffix, double size, long steps, const char* goal)
{
    std::string folder = (std::getenv("TMPDIR") && *std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp");
    folder += "/orbitplot-bench-XXXXXX";
    if (!mkdtemp(folder.data())) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    const std::string file = folder + "/orbit." + suffix, copy = folder + "/dd.bin";
    const std::string filebytes = std::to_string(long(size));
    const std::string stepstext = std::to_string(steps);
    bench::PairedRow row;
    for (int round = 1; round <= 5; ++round) {
        const bench::ChildRun e =
            bench::runChild({ORBITPLOT_BINARY, "--export", file, "--steps", stepstext, "--skip", "0"});
        struct stat written {};
        const bool complete = stat(file.c_str(), &written) == 0 && std::to_string(written.st_size) == filebytes;
        unlink(file.c_str());
        const bench::ChildRun d = bench::runChild({"dd", "if=/dev/zero", "of=" + copy, "bs=1M", "count=" + filebytes,
                                                   "iflag=count_bytes", "conv=fsync", "status=none"});
        unlink(copy.c_str());
        if (!complete)
            std::fprintf(stderr, "the .%s export is not of %s bytes\n", suffix.c_str(), filebytes.c_str());
        else
            row.add(e, d);
    }
    rmdir(folder.c_str());
    std::printf("orbitplot --export FILE.%s: %ld steps (%s bytes), 5 rounds in turn: median [range] of wall time,\n"
                "peak memory and the ratio within a round\n",
                suffix.c_str(), steps, filebytes.c_str());
    const std::string name = "--export FILE." + suffix + ", whole process";
    row.print(name.c_str(), "dd conv=fsync of as many bytes", goal);
}

} // namespace

int main(int argc, char** argv)
{
    // "ply" alone: the point cloud's row, and nothing else.
    if (argc == 2 && std::string(argv[1]) == "ply") {
        pairedExport("ply", 50'000'000.0 * 24 + double(datafile::plyHeader(50'000'000, false).size()), 50'000'000,
                     "1.2x");
        return 0;
    }
    constexpr long steps = 20'000'000;
    constexpr int rounds = 7;
    std::vector<double> baseline, inprocess, whole, ratioin, ratiowhole;
    volatile double sink = 0;
    for (int round = 1; round <= rounds; ++round) {
        double b = 0;
        sink = tangentloop(steps, b)[0];
        const auto start = clocktype::now();
        sink = analysis::analyseOrbit({.steps = steps, .skip = 10'000}).exponents[0];
        const double a = secondssince(start);
        const double p = process({"--analyse", "--steps", "20000000"});
        baseline.push_back(b);
        inprocess.push_back(a);
        whole.push_back(p);
        ratioin.push_back(a / b);
        ratiowhole.push_back(p / b);
    }
    (void)sink;
    std::printf("orbitplot --analyse: %ld steps, %d paired rounds, medians\n", steps, rounds);
    std::printf("  %-52s %7.3f s\n", "baseline: map, Jacobian, tangent vectors", median(baseline));
    std::printf("  %-52s %7.3f s  %5.2fx\n", "analyseorbit, in the process", median(inprocess), median(ratioin));
    std::printf("  %-52s %7.3f s  %5.2fx\n", "orbitplot --analyse, whole process", median(whole), median(ratiowhole));

    constexpr long exportsteps = 50'000'000;
    const double bytes = double(exportsteps) * 48;
    char path[] = "/tmp/orbitplot-bench-XXXXXX.bin";
    const int fd = mkstemps(path, 4);
    if (fd >= 0)
        close(fd);
    std::vector<double> disk, exports, nulls, csvrates, exportratios;
    for (int round = 1; round <= 5; ++round) {
        const double d = diskwrite(path, bytes);
        const double e = process({"--export", path, "--steps", "50000000", "--skip", "0"});
        disk.push_back(d);
        exports.push_back(e);
        exportratios.push_back(e / d);
        nulls.push_back(process({"--export", "/dev/null", "--format", "bin", "--steps", "50000000", "--skip", "0"}));
        double seconds = 0;
        csvrates.push_back(csvformatting(5'000'000, seconds));
    }
    unlink(path);
    std::printf("orbitplot --export: %ld steps as raw doubles (2.4 GB), 5 paired rounds, medians\n", exportsteps);
    std::printf("  %-52s %7.3f s  %5.0f MB/s\n", "baseline: the same bytes written and synced", median(disk),
                bytes / median(disk) / 1e6);
    std::printf("  %-52s %7.3f s  %5.0f MB/s  %5.2fx\n", "--export FILE.bin, whole process", median(exports),
                bytes / median(exports) / 1e6, median(exportratios));
    std::printf("  %-52s %7.3f s  %5.0f MB/s\n", "--export /dev/null --format bin, whole process", median(nulls),
                bytes / median(nulls) / 1e6);
    std::printf("  %-52s %7.0f MB/s\n", "CSV rows formatted", median(csvrates) / 1e6);

    pairedExport("npy", bytes + 128, exportsteps, "1.1x");
    // The point cloud: 24 bytes a step, and a header.
    pairedExport("ply", double(exportsteps) * 24 + double(datafile::plyHeader(exportsteps, false).size()), exportsteps,
                 "1.2x");
    return 0;
}
