// The orbit's points as data files: every row the reference orbit's, bit
// for bit, in each format, and a file that is called off left as it was.
#include "referenceorbit.h"

#include "datafile/exportorbit.h"
#include "files/failure.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <bit>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

namespace {

struct row {
    double values[6];
};

// The reference orbit's rows of steps skip + 1 to steps, from `angles`.
std::vector<row> referencerows(long steps, long skip, reference::view angles)
{
    std::vector<row> rows;
    long step = 0;
    reference::walk(steps, angles, [&](double x, double y, double z, float sx, float sy) {
        if (++step > skip)
            rows.push_back({{double(step), x, y, z, double(sx), double(sy)}});
    });
    return rows;
}

double littleendian(const char* bytes)
{
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = bits << 8 | static_cast<unsigned char>(bytes[i]);
    return std::bit_cast<double>(bits);
}

std::vector<row> binaryrows(const QByteArray& bytes)
{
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
        row r{};
        for (int column = 0; column < 6 && column < fields.size(); ++column)
            r.values[column] = std::strtod(fields[column].constData(), nullptr);
        rows.push_back(r);
    }
    return rows;
}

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

struct exportcase {
    const char* name;
    datafile::DataFormat format;
    long steps, skip;
    reference::view angles;
    friend void PrintTo(const exportcase& c, std::ostream* os) { *os << c.name; }
};

class Export : public testing::TestWithParam<exportcase> {};

TEST_P(Export, WritesTheReferenceOrbitsRowsBitForBit)
{
    const exportcase& c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("orbit.data"));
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
        ASSERT_TRUE(bytes.startsWith("step,x,y,z,twips_x,twips_y\n"));
        expectsamerows(csvrows(bytes), expected);
        break;
    case datafile::DataFormat::Bin:
        ASSERT_EQ(bytes.size(), qsizetype(expected.size()) * 48);
        expectsamerows(binaryrows(bytes), expected);
        break;
    case datafile::DataFormat::Npy: {
        ASSERT_TRUE(bytes.startsWith(QByteArray("\x93NUMPY\x01\x00", 8)));
        const int headerlength = static_cast<unsigned char>(bytes[8]) | static_cast<unsigned char>(bytes[9]) << 8;
        const int datastart = 10 + headerlength;
        EXPECT_EQ(datastart % 64, 0);
        const std::string header = bytes.mid(10, headerlength).toStdString();
        EXPECT_EQ(header.back(), '\n');
        EXPECT_NE(header.find("'descr': '<f8'"), std::string::npos) << header;
        EXPECT_NE(header.find("'fortran_order': False"), std::string::npos) << header;
        EXPECT_NE(header.find("'shape': (" + std::to_string(expected.size()) + ", 6)"), std::string::npos) << header;
        expectsamerows(binaryrows(bytes.mid(datastart)), expected);
        break;
    }
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("orbit.data")});
}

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
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("kept\n");
    }
    struct calledoff {};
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

TEST(Export, AFolderThatIsMissingIsAFailure)
{
    QTemporaryDir dir;
    EXPECT_THROW(datafile::exportOrbit({.steps = 100, .skip = 0}, datafile::DataFormat::Bin,
                                       QFile::encodeName(dir.filePath(QStringLiteral("none/orbit.bin"))).toStdString()),
                 files::WriteError);
}

} // namespace
