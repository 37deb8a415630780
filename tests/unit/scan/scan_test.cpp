// Scans against walks of their own: each column of an orbit diagram is the
// states of the orbit of its member, each pixel of a Lyapunov map the
// largest exponent --analyse finds for its member, and a scan split by rows
// and joined is the scan made whole.

#include "analysis/analyseorbit.h"
#include "datafile/arrayfile.h"
#include "orbit/mapparameters.h"
#include "orbit/walkorbit.h"
#include "parallel/workcrew.h"
#include "scan/lyapunovmap.h"
#include "scan/orbitdiagram.h"
#include "scan/scantiles.h"
#include "scan/search.h"
#include "scan/section.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// The name must be one that parameterIndex knows, as its result is dereferenced directly.
std::size_t named(const char* name)
{
    return *orbit::parameterIndex(name);
}

// The row of `value`, worked out apart from the scan's own.
int rowOf(double value, double low, double high, int height)
{
    // Row 0 is at the top. From -1.2 to 1.1 in 40 rows, the value 1.1 falls in row 0, 0 in row 19
    // (19.13 rounded down), and -1.2 gives 40, which is past the last row.
    const double fromTop = (high - value) / (high - low) * double(height);
    // The comparisons are negated so that NaN, which fails both, gives -1 too instead of reaching
    // the conversion to int.
    if (!(fromTop >= 0) || !(fromTop < double(height)))
        return -1;
    return int(std::floor(fromTop));
}

// from may be greater than to; the parameter then falls from left to right.
struct DiagramCase {
    scan::Coordinate coordinate;
    const char* parameter;
    double from;
    double to;
};

class OrbitDiagramColumns : public ::testing::TestWithParam<DiagramCase> {};

// Makes a small diagram on four threads, then walks the orbits of three of its columns again, one
// at a time, and compares every row of those columns.
TEST_P(OrbitDiagramColumns, AreTheStatesOfTheirMembersOrbit)
{
    const DiagramCase& given = GetParam();
    scan::OrbitDiagramRequest request;
    request.across = {named(given.parameter), given.from, given.to};
    request.width = 17;
    request.height = 40;
    request.steps = 4000;
    request.skip = 700;
    request.coordinate = given.coordinate;
    request.theta = 30;
    request.phi = 40;
    request.rho = 50;
    request.low = -1.2;
    request.high = 1.1;
    parallel::WorkCrew crew(4);
    const scan::OrbitDiagram diagram = scan::orbitDiagram(request, crew);
    // Checked before the counts are indexed below, so a wrong size stops the test here.
    ASSERT_EQ(diagram.counts.size(), std::size_t(17 * 40));
    EXPECT_EQ(diagram.faultedColumns, 0);

    // The same angles as in the request. Only the Screen coordinate uses the turns; X, Y and Z are
    // read from the state as it is.
    const orbit::ViewFields view{.theta = 30, .phi = 40, .rho = 50};
    const orbit::ViewTurns turns = orbit::turnsOf(view);
    for (const int column : {0, 5, 16}) {
        orbit::MapParameters map;
        // Both ends are included, so 17 columns have 16 gaps: for gain from 0.6 to 1.0, column 5
        // is 0.6 + 0.4 * 5 / 16 = 0.725.
        orbit::parameterAt(map, request.across.parameter) =
            given.from + (given.to - given.from) * double(column) / double(16);
        std::vector<std::uint32_t> counts(40, 0);
        std::int64_t plottedSteps = 0;
        orbit::walkOrbitAfter(
            700, 4000, view, map,
            [&](orbit::TwipsPoint, const orbit::Point3& state, std::int64_t) {
                ++plottedSteps;
                double value = 0;
                switch (given.coordinate) {
                case scan::Coordinate::X: value = state.x; break;
                case scan::Coordinate::Y: value = state.y; break;
                case scan::Coordinate::Z: value = state.z; break;
                case scan::Coordinate::Screen: value = orbit::viewed(state, turns).y; break;
                }
                // A state outside the rows is dropped from the counts, though it has already been
                // counted as a step.
                if (const int row = rowOf(value, -1.2, 1.1, 40); row >= 0)
                    ++counts[std::size_t(row)];
            },
            [](std::int64_t) {});
        // The steps include the skipped ones: 4000 less 700 leaves 3300 states to plot.
        EXPECT_EQ(plottedSteps, 3300);
        std::uint64_t total = 0;
        for (int row = 0; row < 40; ++row) {
            // The counts lie row by row, 17 to a row, so row 2 of column 5 is at 2 * 17 + 5 = 39.
            EXPECT_EQ(diagram.counts[std::size_t(row) * 17 + std::size_t(column)], counts[std::size_t(row)])
                << "column " << column << ", row " << row;
            total += counts[std::size_t(row)];
        }
        // Without this, a column whose orbit never entered the rows would pass on zeros alone.
        EXPECT_GT(total, 0u) << "column " << column << " plots nothing in the rows";
    }
}

// One case for each coordinate. The last runs gain downwards, so its column 5 is 0.9 - 0.2 * 5 /
// 16 = 0.8375.
INSTANTIATE_TEST_SUITE_P(Scan, OrbitDiagramColumns,
                         ::testing::Values(DiagramCase{scan::Coordinate::X, "gain", 0.6, 1.0},
                                           DiagramCase{scan::Coordinate::Y, "mix", 0.2, 0.9},
                                           DiagramCase{scan::Coordinate::Z, "zshift", -0.2, 0.05},
                                           DiagramCase{scan::Coordinate::Screen, "gain", 0.9, 0.7}));

// The map shared by the tests of single pixels, of threads and of pieces. Its width and height
// differ, so that swapping rows and columns would show.
scan::LyapunovMapRequest smallMap()
{
    scan::LyapunovMapRequest request;
    request.across = {named("gain"), 0.6, 1.1};
    request.upwards = {named("w11"), 0.995, 1.002};
    request.width = 16;
    request.height = 18;
    request.steps = 3000;
    request.skip = 500;
    return request;
}

// Takes the four corners and two pixels inside, and analyses the member of each on its own with
// the same steps and skip.
TEST(Scan, EachPixelOfALyapunovMapIsTheLargestExponentOfItsMember)
{
    const scan::LyapunovMapRequest request = smallMap();
    parallel::WorkCrew crew(3);
    const std::vector<double> exponents = scan::lyapunovMap(request, crew);
    ASSERT_EQ(exponents.size(), std::size_t(16 * 18));
    for (const auto& [column, row] : {std::pair{0, 0}, std::pair{15, 0}, std::pair{0, 17}, std::pair{15, 17},
                                     std::pair{7, 9}, std::pair{3, 12}}) {
        // Across from the left column, upwards from the bottom row, both
        // ends included.
        analysis::AnalysisRequest walk;
        walk.steps = 3000;
        walk.skip = 500;
        orbit::parameterAt(walk.map, named("gain")) = 0.6 + (1.1 - 0.6) * double(column) / double(15);
        // Row 0 is the top and so has the highest w11. Pixel 7, 9 has a gain of 0.6 + 0.5 * 7 /
        // 15, about 0.8333, and a w11 of 0.995 + 0.007 * 8 / 17, about 0.9983.
        orbit::parameterAt(walk.map, named("w11")) = 0.995 + (1.002 - 0.995) * double(17 - row) / double(17);
        const double expected = analysis::analyseOrbit(walk).exponents[0];
        const double got = exponents[std::size_t(row) * 16 + std::size_t(column)];
        // Compared as bits, because == would fail for two NaNs and would let 0 and -0 pass as the
        // same.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(expected))
            << "pixel " << column << ", " << row << ": " << got << " against " << expected;
    }
    // The ends must be exactly the numbers given, so the rounding of the interpolation may not
    // move them. mapAt takes the column first, then the row.
    EXPECT_EQ(scan::mapAt(request, 0, 17).scalars.gain, 0.6);
    EXPECT_EQ(scan::mapAt(request, 15, 0).scalars.gain, 1.1);
    EXPECT_EQ(scan::mapAt(request, 0, 17).weight(1, 1), 0.995);
    EXPECT_EQ(scan::mapAt(request, 0, 0).weight(1, 1), 1.002);
}

// NaN stands for an orbit that leaves, which keeps it apart from every real exponent, whether
// negative, zero or positive.
TEST(Scan, AnOrbitThatLeavesIsAPixelOfItsOwn)
{
    orbit::MapParameters map;
    orbit::parameterAt(map, named("gain")) = 1e6;
    EXPECT_TRUE(std::isnan(scan::largestExponent(map, 2000, 100)));
    // Finite all along, but out beyond any bound.
    orbit::parameterAt(map, named("gain")) = 0.85;
    orbit::parameterAt(map, named("x0")) = 1e11;
    EXPECT_TRUE(std::isnan(scan::largestExponent(map, 5000, 100)));
    // The gain is still 0.85 here, so it is the distant start and not the gain that gave NaN
    // above.
    orbit::parameterAt(map, named("x0")) = 0;
    EXPECT_FALSE(std::isnan(scan::largestExponent(map, 5000, 100)));
}

TEST(Scan, TheThreadsChangeNoPixel)
{
    const scan::LyapunovMapRequest request = smallMap();
    parallel::WorkCrew one(1);
    parallel::WorkCrew many(5);
    const std::vector<double> alone = scan::lyapunovMap(request, one);
    const std::vector<double> shared = scan::lyapunovMap(request, many);
    // Comparing the files' bytes compares the doubles bit for bit, so a NaN pixel matches itself,
    // which it would not do in a comparison of the vectors.
    EXPECT_EQ(datafile::npyArray(alone, 18, 16), datafile::npyArray(shared, 18, 16));
}

// Rows 0-4, 5-5, 6-17 made apart, written as pieces, read back in another
// order and joined: the bytes of the whole scan.
TEST(Scan, APiecewiseScanJoinedIsTheWholeByteForByte)
{
    const scan::LyapunovMapRequest whole = smallMap();
    parallel::WorkCrew crew(4);
    const std::string single = datafile::npyArray(scan::lyapunovMap(whole, crew), 18, 16);
    std::vector<scan::ScanPiece> pieces;
    // The pieces are made and listed out of order, so that joining them must go by their first
    // rows and not by their place in the list.
    for (const auto& [first, last] : {std::pair{6, 17}, std::pair{0, 4}, std::pair{5, 5}}) {
        scan::LyapunovMapRequest part = whole;
        part.firstRow = first;
        part.lastRow = last;
        // Both row numbers are included, so rows 6 to 17 are written as 12 rows. The piece also
        // records its first row and the 18 rows of the whole scan, which joining needs.
        const std::string bytes =
            datafile::npyArray(scan::lyapunovMap(part, crew), last - first + 1, 16, datafile::ArrayPiece{first, 18, {}});
        std::string why;
        const auto read = datafile::readNpyArray(bytes, why);
        ASSERT_TRUE(read) << why;
        // An array written without a piece is read back without one, so this is checked before its
        // rows are used.
        ASSERT_TRUE(read->piece);
        pieces.push_back({std::to_string(first), read->piece->firstRow, read->rows, read->piece->allRows,
                          read->columns, read->values});
    }
    std::string why;
    const std::vector<double> joined = scan::assemblePieces(pieces, why);
    EXPECT_EQ(why, "");
    EXPECT_EQ(datafile::npyArray(joined, 18, 16), single);
}

// Describes the pieces of a scan of 10 rows and 3 columns, with rows counted from 0.
struct PiecesCase {
    std::vector<std::pair<int, int>> rows; // first and last of each piece
    const char* refusal;                   // a part of its words; null: joined
};

class JoinedPieces : public ::testing::TestWithParam<PiecesCase> {};

// Checks only how the rows fit together; the values are filled in without making a scan.
TEST_P(JoinedPieces, AreRefusedWithAGapOrAnOverlap)
{
    std::vector<scan::ScanPiece> pieces;
    // Each value is the first row of its piece: rows 5 to 9 give 5 rows of 3 values, all 5.
    for (const auto& [first, last] : GetParam().rows)
        pieces.push_back({"rows " + std::to_string(first), first, last - first + 1, 10, 3,
                          std::vector<double>(std::size_t(last - first + 1) * 3, double(first))});
    std::string why;
    const std::vector<double> joined = scan::assemblePieces(pieces, why);
    // The null case has to be taken first, since find cannot be given a null pointer.
    if (!GetParam().refusal) {
        EXPECT_EQ(why, "");
        EXPECT_EQ(joined.size(), 30u);
    } else {
        // A refusal gives its reason in why and returns no values, not even those of the rows that
        // did fit.
        EXPECT_NE(why.find(GetParam().refusal), std::string::npos) << why;
        EXPECT_TRUE(joined.empty());
    }
}

// The pieces {5, 9}, {0, 4} join although they are out of order. A missing row is refused at the
// start, in the middle and at the end alike, and so is a row given twice, even when both pieces
// are the whole scan.
INSTANTIATE_TEST_SUITE_P(Scan, JoinedPieces,
                         ::testing::Values(PiecesCase{{{0, 9}}, nullptr}, PiecesCase{{{5, 9}, {0, 4}}, nullptr},
                                           PiecesCase{{{0, 3}, {5, 9}}, "rows 4 to 4 are in no piece"},
                                           PiecesCase{{{0, 5}, {5, 9}}, "which another piece gives already"},
                                           PiecesCase{{{0, 8}}, "rows 9 to 9 are in no piece"},
                                           PiecesCase{{{1, 9}}, "rows 0 to 0 are in no piece"},
                                           PiecesCase{{{0, 9}, {0, 9}}, "which another piece gives already"}));

// The axis is 0 for x, 1 for y and 2 for z; the section is taken where that coordinate equals
// value.
struct SectionCase {
    int axis;
    double value;
    scan::SectionRequest::Direction direction;
};

class SectionCrossings : public ::testing::TestWithParam<SectionCase> {};

// Each crossing is the one between the two states of its step, the plane's
// other coordinates taken along the step to the plane, bit for bit.
TEST_P(SectionCrossings, LieBetweenTheStatesOnEitherSide)
{
    const SectionCase& given = GetParam();
    scan::SectionRequest request;
    request.steps = 2000000;
    request.skip = 1000;
    request.axis = given.axis;
    request.value = given.value;
    request.direction = given.direction;
    const std::vector<std::array<double, 2>> crossings = scan::sectionCrossings(request);

    std::vector<std::array<double, 2>> expected;
    orbit::Point3 before;
    const auto coordinate = [](const orbit::Point3& s, int k) { return k == 0 ? s.x : k == 1 ? s.y : s.z; };
    // The two coordinates left over, in their order: y and z for axis 0, x and z for axis 1, x and
    // y for axis 2.
    const int first = given.axis == 0 ? 1 : 0;
    const int second = given.axis == 2 ? 1 : 2;
    // The walk skips one step fewer than the request, so that the state of step 1000 is there as
    // the earlier side of step 1001, the first step that may cross.
    orbit::walkOrbitAfter(
        999, 2000000, orbit::ViewFields{}, orbit::MapParameters{},
        [&](orbit::TwipsPoint, const orbit::Point3& state, std::int64_t step) {
            const double a = coordinate(before, given.axis);
            const double b = coordinate(state, given.axis);
            // A state exactly on the plane belongs to the step that arrives there. With the plane
            // at 0.3, a step from 0.2 to 0.3 is a crossing, but the next one from 0.3 to 0.5 is
            // not, so one passage is not counted twice.
            const bool up = a < given.value && given.value <= b;
            const bool down = b <= given.value && given.value < a;
            using Direction = scan::SectionRequest::Direction;
            if (step > 1000 && ((up && given.direction != Direction::Down) ||
                                (down && given.direction != Direction::Up))) {
                // The strict side of up and of down keeps a and b apart, so the division is never
                // by zero. From 0.2 to 0.6 with the plane at 0.3, t is 0.25.
                const double t = (given.value - a) / (b - a);
                // The form of this sum matters for the comparison by bits: (1 - t) * before + t *
                // state means the same but can round differently.
                expected.push_back({coordinate(before, first) + t * (coordinate(state, first) - coordinate(before, first)),
                                    coordinate(before, second) +
                                        t * (coordinate(state, second) - coordinate(before, second))});
            }
            // Done at every step, crossing or not, and only after the comparison, which still
            // needs the earlier state.
            before = state;
        },
        [](std::int64_t) {});
    // Two empty lists would be equal, so the orbit must cross the plane more than ten times.
    ASSERT_GT(expected.size(), 10u);
    ASSERT_EQ(crossings.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k)
        for (int c = 0; c < 2; ++c)
            ASSERT_EQ(std::bit_cast<std::uint64_t>(crossings[k][std::size_t(c)]),
                      std::bit_cast<std::uint64_t>(expected[k][std::size_t(c)]))
                << "crossing " << k;
}

// Between them, the cases take each axis and each direction at least once.
INSTANTIATE_TEST_SUITE_P(Scan, SectionCrossings,
                         ::testing::Values(SectionCase{0, 0.3, scan::SectionRequest::Direction::Both},
                                           SectionCase{1, 0.0, scan::SectionRequest::Direction::Up},
                                           SectionCase{2, -0.3, scan::SectionRequest::Direction::Down},
                                           SectionCase{2, 0.0, scan::SectionRequest::Direction::Both}));

// Runs the same search on four threads and on one, then analyses each member found again by
// itself.
TEST(Scan, ASearchIsTheSameForItsSeedAndItsMembersAreChaotic)
{
    scan::SearchRequest request;
    request.members = 120;
    request.spread = 0.02;
    request.seed = 7;
    request.steps = 8000;
    request.skip = 1000;
    parallel::WorkCrew one(1);
    parallel::WorkCrew many(4);
    const std::vector<scan::ChaoticMember> first = scan::searchForChaos(request, many);
    const std::vector<scan::ChaoticMember> again = scan::searchForChaos(request, one);
    // An empty result would let the loop below pass without checking a member.
    ASSERT_FALSE(first.empty());
    ASSERT_EQ(first.size(), again.size());
    for (std::size_t k = 0; k < first.size(); ++k) {
        EXPECT_EQ(first[k].index, again[k].index);
        EXPECT_EQ(first[k].map, again[k].map);
        EXPECT_EQ(first[k].exponents, again[k].exponents);
        if (k) {
            // The members come in rising order of index, none twice, whichever thread finishes
            // first.
            EXPECT_LT(first[k - 1].index, first[k].index);
        }
        // --analyse of the member finds the same spectrum, bit for bit.
        analysis::AnalysisRequest walk;
        walk.steps = 8000;
        walk.skip = 1000;
        // The request and the index are enough to make a member again, so a member found can be
        // followed up without repeating the search.
        walk.map = scan::searchMember(request, first[k].index);
        const analysis::OrbitAnalysis figures = analysis::analyseOrbit(walk);
        EXPECT_EQ(first[k].exponents, figures.exponents);
        EXPECT_EQ(first[k].kaplanYorke, figures.kaplanYorke);
        // What a member must have to be listed: a largest exponent above zero, and an orbit that
        // is not periodic.
        EXPECT_GT(figures.exponents[0], 0);
        EXPECT_FALSE(figures.periodic);
    }
    // Each member within its spread of the map; another seed, other members.
    for (std::size_t p = 0; p < orbit::parameterNames.size(); ++p) {
        // The spread is a share of each parameter's own size: one of 0.5 may move by 0.01, and one
        // of 0 may not move. The factor 1 + 1e-12 leaves room for rounding.
        const double base = orbit::parameterAt(request.map, p);
        const double moved = orbit::parameterAt(scan::searchMember(request, 3), p);
        EXPECT_LE(std::abs(moved - base), 0.02 * std::abs(base) * (1 + 1e-12)) << orbit::parameterNames[p];
    }
    scan::SearchRequest other = request;
    other.seed = 8;
    EXPECT_NE(scan::searchMember(request, 3), scan::searchMember(other, 3));
    EXPECT_NE(scan::searchMember(request, 3), scan::searchMember(request, 4));
}

TEST(Scan, AnArrayFileReadsBackAsWritten)
{
    // Negative zero, NaN and a very small number are there because a careless conversion would
    // change them.
    const std::vector<double> values{1.5, -0.0, std::nan(""), 1e-300, -7};
    const std::string bytes = datafile::npyArray(values, 1, 5);
    EXPECT_EQ(bytes.size() % 64, 40u); // header a multiple of 64, then 40 bytes
    std::string why;
    const auto read = datafile::readNpyArray(bytes, why);
    ASSERT_TRUE(read) << why;
    EXPECT_FALSE(read->piece);
    EXPECT_EQ(read->rows, 1);
    EXPECT_EQ(read->columns, 5);
    for (std::size_t k = 0; k < values.size(); ++k)
        EXPECT_EQ(std::bit_cast<std::uint64_t>(read->values[k]), std::bit_cast<std::uint64_t>(values[k]));
    // One byte short of its last value, the array must be refused and not read in part.
    EXPECT_FALSE(datafile::readNpyArray(bytes.substr(0, bytes.size() - 1), why));
    EXPECT_FALSE(datafile::readNpyArray("not an array", why));

    // A piece keeps the whole scan's recipe after its rows.
    const std::string recipe = "--lyapunov-map gain:0.6:1.1,mix:0:1 --size 5x9 --steps 100 --skip 10";
    // A single row, row 3 of a scan of 9, which is enough to tell the piece's own rows from those
    // of the whole.
    const auto piece = datafile::readNpyArray(datafile::npyArray(values, 1, 5, datafile::ArrayPiece{3, 9, recipe}), why);
    ASSERT_TRUE(piece) << why;
    ASSERT_TRUE(piece->piece);
    EXPECT_EQ(piece->piece->firstRow, 3);
    EXPECT_EQ(piece->piece->allRows, 9);
    EXPECT_EQ(piece->piece->recipe, recipe);
    // The recipe follows the values in the file, and none of it may be read as further values.
    EXPECT_EQ(piece->values.size(), values.size());
}

} // namespace
