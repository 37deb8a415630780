// The orbit's points as data files: every row the reference orbit's, bit
// for bit, in each format, and a file that is called off left as it was.
#include "referenceorbit.h"

#include "datafile/exportorbit.h"
#include "files/failure.h"
#include "orbit/view.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

namespace {

// Ordered as the columns of the .csv: step, x, y, z, twips_x, twips_y. The point cloud test relies
// on x, y and z being values 1 to 3.
struct row {
    double values[6];
};

// The reference orbit's rows of steps skip + 1 to steps, from `angles`.
std::vector<row> referencerows(long steps, long skip, reference::view angles)
{
    std::vector<row> rows;
    long step = 0;
    // The walk goes through the skipped steps too and they are dropped here. The counter is raised
    // before it is compared, so steps are numbered from 1: with steps 10 and skip 9 one row is
    // left, that of step 10. The floats sx and sy widen to double without loss, which keeps a
    // comparison by bits possible.
    reference::walk(steps, angles, [&](double x, double y, double z, float sx, float sy) {
        if (++step > skip)
            rows.push_back({{double(step), x, y, z, double(sx), double(sy)}});
    });
    return rows;
}

// Starts at the last byte and shifts, so byte 0 ends up lowest whatever the byte order of the
// machine: 00 00 00 00 00 00 f0 3f becomes 0x3ff0000000000000, which is 1.0. Without the cast to
// unsigned char a byte from 0x80 up could be sign-extended and set all the bits above it.
double littleendian(const char* bytes)
{
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = bits << 8 | static_cast<unsigned char>(bytes[i]);
    return std::bit_cast<double>(bits);
}

std::vector<row> binaryrows(const QByteArray& bytes)
{
    // A row is six doubles of 8 bytes, 48 in all. The division drops an incomplete row at the end,
    // which is why the .bin case compares the size in bytes first.
    std::vector<row> rows(std::size_t(bytes.size()) / 48);
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (int column = 0; column < 6; ++column)
            rows[i].values[column] = littleendian(bytes.constData() + i * 48 + column * 8);
    return rows;
}

std::vector<row> csvrows(const QByteArray& bytes)
{
    std::vector<row> rows;
    const QList<QByteArray> lines = bytes.split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (lines[i].isEmpty())
            continue;
        const QList<QByteArray> fields = lines[i].split(',');
        EXPECT_EQ(fields.size(), 6) << lines[i].toStdString();
        // Starts as zeros, so a line with too few fields still gives a row: the loop stops at the
        // fields there are, and the EXPECT has already reported the line.
        row r{};
        for (int column = 0; column < 6 && column < fields.size(); ++column)
            r.values[column] = std::strtod(fields[column].constData(), nullptr);
        rows.push_back(r);
    }
    return rows;
}

// Compares bits and not values: == would take -0.0 for 0.0 and would find a NaN unequal to itself.
// For the .csv this means that the printed digits must lead strtod back to the very same double.
// The assertions are fatal, so the first difference ends the comparison instead of filling the log
// with up to 1,500,000 rows.
void expectsamerows(const std::vector<row>& got, const std::vector<row>& expected)
{
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i)
        for (int column = 0; column < 6; ++column)
            ASSERT_EQ(std::bit_cast<std::uint64_t>(got[i].values[column]),
                      std::bit_cast<std::uint64_t>(expected[i].values[column]))
                << "row " << i << ", column " << column;
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// The file is to hold the steps skip + 1 to steps. GoogleTest finds PrintTo by the argument's type
// and shows the name of a failing case instead of its raw bytes.
struct exportcase {
    const char* name;
    datafile::DataFormat format;
    long steps, skip;
    reference::view angles;
    friend void PrintTo(const exportcase& c, std::ostream* os) { *os << c.name; }
};

// The cases run under the suite name Cases/Export, so the plain TEST(Export, ...) below, which
// have another fixture class, do not clash with it.
class Export : public testing::TestWithParam<exportcase> {};

TEST_P(Export, WritesTheReferenceOrbitsRowsBitForBit)
{
    const exportcase& c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("orbit.data"));
    // The angles alone differ from the standard view, and the same three go to the reference walk
    // below.
    orbit::ViewFields view = orbit::standardView;
    view.theta = c.angles.theta;
    view.phi = c.angles.phi;
    view.rho = c.angles.rho;
    datafile::exportOrbit({.steps = c.steps, .skip = c.skip, .view = view}, c.format,
                          QFile::encodeName(path).toStdString());
    const QByteArray bytes = contents(path);
    const std::vector<row> expected = referencerows(c.steps, c.skip, c.angles);
    switch (c.format) {
    case datafile::DataFormat::Csv:
        // Fatal, since csvrows passes over the first line without looking at it.
        ASSERT_TRUE(bytes.startsWith("step,x,y,z,twips_x,twips_y\n"));
        expectsamerows(csvrows(bytes), expected);
        break;
    case datafile::DataFormat::Bin:
        ASSERT_EQ(bytes.size(), qsizetype(expected.size()) * 48);
        expectsamerows(binaryrows(bytes), expected);
        break;
    case datafile::DataFormat::Npy: {
        // The length of 8 is needed because the literal holds a zero byte: without it the array
        // would end before the last byte, and half of the version would go unchecked.
        ASSERT_TRUE(bytes.startsWith(QByteArray("\x93NUMPY\x01\x00", 8)));
        // The header's length is two bytes, low byte first, after 6 bytes of magic and 2 of
        // version. The data thus begins at 10 plus that length, and this must be a multiple of 64:
        // a header of 118 bytes puts it at 128.
        const int headerlength = static_cast<unsigned char>(bytes[8]) | static_cast<unsigned char>(bytes[9]) << 8;
        const int datastart = 10 + headerlength;
        EXPECT_EQ(datastart % 64, 0);
        const std::string header = bytes.mid(10, headerlength).toStdString();
        EXPECT_EQ(header.back(), '\n');
        // The entries are looked for one by one, so their order and the padding before the newline
        // are left open.
        EXPECT_NE(header.find("'descr': '<f8'"), std::string::npos) << header;
        EXPECT_NE(header.find("'fortran_order': False"), std::string::npos) << header;
        EXPECT_NE(header.find("'shape': (" + std::to_string(expected.size()) + ", 6)"), std::string::npos) << header;
        // Past the header the bytes are laid out as in a .bin, so the same reader serves.
        expectsamerows(binaryrows(bytes.mid(datastart)), expected);
        break;
    }
    // Catches a case put into the wrong list. FAIL() returns from the test, so no break is needed.
    case datafile::DataFormat::Ply:
    case datafile::DataFormat::Vtk:
        FAIL() << "a point cloud holds the states alone (PointCloud below)";
    }
    // The result must be alone in its folder. QDir::Hidden matters here, as a temporary file whose
    // name begins with a dot would otherwise go unnoticed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("orbit.data")});
}

// The sizes are chosen by the bytes they make: 99,999 rows are about 4.8 MB, and 1,500,000 rows
// are 72,000,000 bytes, just over twice 32 MiB (67,108,864). The test names come from the name
// fields, which must therefore differ from each other and hold nothing but letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, Export,
    testing::Values(exportcase{"csv", datafile::DataFormat::Csv, 30'000, 10'000, {}},
                    exportcase{"csv_turned", datafile::DataFormat::Csv, 5'000, 0, {30, 40, 50}},
                    exportcase{"npy", datafile::DataFormat::Npy, 30'000, 10'000, {}},
                    // More than a megabyte of rows, in several writes.
                    exportcase{"npy_of_many_writes", datafile::DataFormat::Npy, 100'000, 1, {10, -20, 5}},
                    // Rows past two of the 32 MiB that the writer hands
                    // to the disk as it goes.
                    exportcase{"bin_past_writebacks", datafile::DataFormat::Bin, 1'500'000, 0, {}},
                    exportcase{"bin", datafile::DataFormat::Bin, 30'000, 10'000, {0, 0, 90}},
                    exportcase{"one_row", datafile::DataFormat::Bin, 10, 9, {}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Called off by its progress, as by Ctrl+C: the old file stays as it was,
// and nothing else is left.
TEST(Export, CalledOffLeavesTheOldFileAsItWas)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("orbit.csv"));
    {
        // The block closes the file, and so writes it out, before the export begins.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("kept\n");
    }
    // A type of the test's own cannot be mistaken for an error of the exporter, so catching it
    // shows that the callback's exception came through unchanged.
    struct calledoff {};
    // Ten million steps are asked for and the first report at two million or more throws, so the
    // export ends before it is complete. If no such report came, EXPECT_THROW would fail.
    EXPECT_THROW(datafile::exportOrbit({.steps = 10'000'000, .skip = 0}, datafile::DataFormat::Csv,
                                       QFile::encodeName(path).toStdString(),
                                       [](std::int64_t done, std::int64_t) {
                                           if (done >= 2'000'000)
                                               throw calledoff{};
                                       }),
                 calledoff);
    EXPECT_EQ(contents(path), QByteArray("kept\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("orbit.csv")});
}

// The counterpart of littleendian for the .vtk, whose binary numbers have the highest byte first:
// here byte 0 is shifted up the furthest.
double bigendian(const char* bytes)
{
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits = bits << 8 | static_cast<unsigned char>(bytes[i]);
    return std::bit_cast<double>(bits);
}

// For the integers in the .vtk's cell list, which are 4 bytes wide.
std::uint32_t bigendian32(const char* bytes)
{
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value = value << 8 | static_cast<unsigned char>(bytes[i]);
    return value;
}

// The header's lines up to and with `last`, and where the body begins.
QList<QByteArray> headerlines(const QByteArray& bytes, const QByteArray& last, qsizetype& body)
{
    // `body` serves as the reading position and always stands just after the last newline taken,
    // so when `last` is found it is the offset of the first binary byte. Nothing after that line
    // is searched, where a byte 0x0a may be part of a number.
    QList<QByteArray> lines;
    body = 0;
    while (lines.isEmpty() || lines.back() != last) {
        const qsizetype end = bytes.indexOf('\n', body);
        // The bytes ran out before `last` came up. The empty list makes the caller's fatal check
        // of the lines fail before `body` is used.
        if (end < 0)
            return {};
        lines.push_back(bytes.mid(body, end - body));
        body = end + 1;
    }
    return lines;
}

// With `by` as None the .ply has no colour properties at all, which changes both its header and
// the size of a vertex.
struct cloudcase {
    const char* name;
    datafile::DataFormat format;
    datafile::PointColouring by;
    long steps, skip;
    reference::view angles;
    friend void PrintTo(const cloudcase& c, std::ostream* os) { *os << c.name; }
};

class PointCloud : public testing::TestWithParam<cloudcase> {};

// A colour that tells its place: t in red, green and blue at three scales.
std::uint32_t placecolour(double t)
{
    // With t from 0 to 1 each part stays within its byte: 0.5 gives 128, 50 and 4, so 0x803204,
    // and 1 gives 0xff6407. The different scales make exchanged channels show.
    return std::uint32_t(std::lround(t * 255)) << 16 | std::uint32_t(std::lround(t * 100)) << 8 |
           std::uint32_t(std::lround(t * 7));
}

// The .ply and .vtk of an orbit, read back by their own headers here, hold
// the .npy's x, y and z of the same orbit bit for bit; a .ply's colours
// are those of each point's step or depth between the least and greatest
// of all.
TEST_P(PointCloud, HoldsTheNpysStatesBitForBit)
{
    const cloudcase& c = GetParam();
    QTemporaryDir dir;
    orbit::ViewFields view = orbit::standardView;
    view.theta = c.angles.theta;
    view.phi = c.angles.phi;
    view.rho = c.angles.rho;
    const QString npy = dir.filePath(QStringLiteral("orbit.npy"));
    const QString cloud = dir.filePath(QStringLiteral("orbit.cloud"));
    // The .npy is the yardstick here; the Export cases above hold that format against the
    // reference orbit. Both files are made with the same steps, skip and view.
    datafile::exportOrbit({.steps = c.steps, .skip = c.skip, .view = view}, datafile::DataFormat::Npy,
                          QFile::encodeName(npy).toStdString());
    datafile::exportOrbit({.steps = c.steps, .skip = c.skip, .view = view, .colours = {c.by, placecolour}}, c.format,
                          QFile::encodeName(cloud).toStdString());
    const QByteArray npybytes = contents(npy);
    const int npyheader = 10 + (static_cast<unsigned char>(npybytes[8]) | static_cast<unsigned char>(npybytes[9]) << 8);
    const std::vector<row> rows = binaryrows(npybytes.mid(npyheader));
    ASSERT_EQ(rows.size(), std::size_t(c.steps - c.skip));
    const std::string count = std::to_string(rows.size());
    const QByteArray bytes = contents(cloud);
    qsizetype body = 0;
    const bool coloured = c.by != datafile::PointColouring::None;
    if (c.format == datafile::DataFormat::Ply) {
        const QList<QByteArray> lines = headerlines(bytes, "end_header", body);
        // The third line is taken over from the file itself, so its wording is free; that it is a
        // comment is checked after the comparison. value(2) gives an empty array when there are
        // fewer lines, where an index would run past the end.
        QList<QByteArray> expected{"ply", "format binary_little_endian 1.0", lines.value(2),
                                   QByteArray::fromStdString("element vertex " + count), "property double x",
                                   "property double y", "property double z"};
        if (coloured)
            expected << "property uchar red" << "property uchar green" << "property uchar blue";
        expected << "end_header";
        ASSERT_EQ(lines, expected);
        EXPECT_TRUE(lines[2].startsWith("comment "));
        // Three doubles are 24 bytes, and the three colour bytes follow without padding, which
        // makes 27. The size is compared before any vertex is read, so the offsets below stay
        // inside the file.
        const qsizetype stride = coloured ? 27 : 24;
        ASSERT_EQ(bytes.size() - body, qsizetype(rows.size()) * stride);
        double least = 0, greatest = 0;
        std::vector<double> depths;
        const orbit::ViewTurns turns = orbit::turnsOf(view);
        // Depths are worked out again from the .npy's coordinates with the turns of the same view.
        // The least and greatest are taken over all the points, since a colour depends on both.
        for (const row& r : rows)
            depths.push_back(orbit::depthOf({r.values[1], r.values[2], r.values[3]}, turns));
        // On an empty range min_element and max_element return end(), which must not be
        // dereferenced.
        if (!depths.empty()) {
            least = *std::min_element(depths.begin(), depths.end());
            greatest = *std::max_element(depths.begin(), depths.end());
        }
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const char* vertex = bytes.constData() + body + qsizetype(i) * stride;
            for (int k = 0; k < 3; ++k)
                ASSERT_EQ(std::bit_cast<std::uint64_t>(littleendian(vertex + 8 * k)),
                          std::bit_cast<std::uint64_t>(rows[i].values[1 + k]))
                    << "vertex " << i << ", coordinate " << k;
            if (!coloured)
                continue;
            // By time the first point has t = 0 and the last t = 1: the third of five gets 2 / 4 =
            // 0.5. By depth the least gets 0 and the greatest 1. A single point, or depths that
            // are all equal, gets 0 in place of a division by zero.
            const double t = c.by == datafile::PointColouring::Time
                                 ? (rows.size() > 1 ? double(i) / double(rows.size() - 1) : 0)
                                 : (greatest > least ? (depths[i] - least) / (greatest - least) : 0);
            const std::uint32_t colour = placecolour(t);
            ASSERT_EQ(static_cast<unsigned char>(vertex[24]), colour >> 16) << "vertex " << i;
            ASSERT_EQ(static_cast<unsigned char>(vertex[25]), (colour >> 8) & 0xff) << "vertex " << i;
            ASSERT_EQ(static_cast<unsigned char>(vertex[26]), colour & 0xff) << "vertex " << i;
        }
    } else {
        // The number of points is part of the line looked for, so a wrong count gives an empty
        // list and the check of the size fails.
        const QList<QByteArray> lines = headerlines(bytes, "POINTS " + QByteArray::fromStdString(count) + " double", body);
        ASSERT_EQ(lines.size(), 5);
        EXPECT_EQ(lines[0], "# vtk DataFile Version 3.0");
        EXPECT_FALSE(lines[1].isEmpty());
        EXPECT_EQ(lines[2], "BINARY");
        EXPECT_EQ(lines[3], "DATASET POLYDATA");
        for (std::size_t i = 0; i < rows.size(); ++i)
            for (int k = 0; k < 3; ++k)
                ASSERT_EQ(std::bit_cast<std::uint64_t>(bigendian(bytes.constData() + body + qsizetype(i) * 24 + 8 * k)),
                          std::bit_cast<std::uint64_t>(rows[i].values[1 + k]))
                    << "point " << i << ", coordinate " << k;
        // Moves past the coordinates, 24 bytes a point, to the text that begins the cell list.
        body += qsizetype(rows.size()) * 24;
        // The second number counts the integers in the list and not the cells: a cell takes two,
        // so 20,000 points give 40000.
        const QByteArray cells = "\nVERTICES " + QByteArray::fromStdString(count) + ' ' +
                                 QByteArray::number(qsizetype(2 * rows.size())) + '\n';
        ASSERT_EQ(bytes.mid(body, cells.size()), cells);
        body += cells.size();
        // Two integers of 4 bytes for each point, and nothing after them.
        ASSERT_EQ(bytes.size() - body, qsizetype(rows.size()) * 8);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // A cell is the number of its points, here 1, and then the index of that point,
            // counted from 0.
            ASSERT_EQ(bigendian32(bytes.constData() + body + qsizetype(i) * 8), 1u) << "cell " << i;
            ASSERT_EQ(bigendian32(bytes.constData() + body + qsizetype(i) * 8 + 4), i) << "cell " << i;
        }
    }
}

// ply_of_one_point has steps 10 and skip 9 and so reaches the branch where the time has no range
// to divide by. The depth case is turned about all three axes.
INSTANTIATE_TEST_SUITE_P(
    Cases, PointCloud,
    testing::Values(cloudcase{"ply", datafile::DataFormat::Ply, datafile::PointColouring::None, 30'000, 10'000, {}},
                    // More than a megabyte of points, in several writes.
                    cloudcase{"ply_of_many_writes", datafile::DataFormat::Ply, datafile::PointColouring::None,
                              100'000, 1, {10, -20, 5}},
                    cloudcase{"ply_by_time", datafile::DataFormat::Ply, datafile::PointColouring::Time, 30'000, 100,
                              {}},
                    cloudcase{"ply_by_depth", datafile::DataFormat::Ply, datafile::PointColouring::Depth, 60'000,
                              100, {30, 40, 50}},
                    cloudcase{"ply_of_one_point", datafile::DataFormat::Ply, datafile::PointColouring::Time, 10, 9,
                              {}},
                    cloudcase{"vtk", datafile::DataFormat::Vtk, datafile::PointColouring::None, 30'000, 10'000,
                              {0, 0, 90}},
                    cloudcase{"vtk_of_many_writes", datafile::DataFormat::Vtk, datafile::PointColouring::None,
                              100'000, 0, {}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Called off, a point cloud leaves nothing, as the other exports.
TEST(PointCloud, CalledOffLeavesNothing)
{
    for (const datafile::DataFormat format : {datafile::DataFormat::Ply, datafile::DataFormat::Vtk}) {
        QTemporaryDir dir;
        struct calledoff {};
        // Colours by depth need the least and greatest of the whole orbit, so this calls off an
        // export that cannot know its final colours from the first points. The format is passed on
        // its own, and the name orbit.ply serves for both.
        EXPECT_THROW(datafile::exportOrbit({.steps = 10'000'000, .skip = 0, .colours = {datafile::PointColouring::Depth, placecolour}},
                                           format, QFile::encodeName(dir.filePath("orbit.ply")).toStdString(),
                                           [](std::int64_t done, std::int64_t) {
                                               if (done >= 4'000'000)
                                                   throw calledoff{};
                                           }),
                     calledoff);
        // There was no file before, so the folder must be empty again: neither the cloud nor a
        // temporary file may stay.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    }
}

TEST(Export, AFolderThatIsMissingIsAFailure)
{
    QTemporaryDir dir;
    // The temporary folder exists but "none" inside it does not. The export must report this as a
    // files::WriteError and not create the folder.
    EXPECT_THROW(datafile::exportOrbit({.steps = 100, .skip = 0}, datafile::DataFormat::Bin,
                                       QFile::encodeName(dir.filePath(QStringLiteral("none/orbit.bin"))).toStdString()),
                 files::WriteError);
}

} // namespace
