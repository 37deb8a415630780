// The orbit in numbers: the map's Jacobian, the Lyapunov spectrum and the
// dimensions, the figures of one walk and their report.
#include "referenceorbit.h"

#include "analysis/analyseorbit.h"
#include "analysis/correlationdimension.h"
#include "analysis/lyapunovspectrum.h"
#include "analysis/repeatcheck.h"
#include "analysis/report.h"

#include "orbit/jacobian.h"
#include "orbit/mapstep.h"
#include "orbit/orbitstep.h"
#include "orbit/weighttable.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

// States along the orbit, where the Jacobian is wanted.
std::vector<orbit::Point3> orbitstates(int count, int every)
{
    const orbit::WeightTable weight = orbit::butterflyWeights();
    std::vector<orbit::Point3> states;
    orbit::Point3 state;
    // Counting from 1 leaves out the start and keeps exactly count states: with 40 and 5000 the
    // loop takes 200,000 steps and keeps the states after steps 5000, 10,000 and so on up to
    // 200,000.
    for (int i = 1; i <= count * every; ++i) {
        state = orbit::mapstep(state, weight, orbit::zshift);
        if (i % every == 0)
            states.push_back(state);
    }
    return states;
}

TEST(Jacobian, StepsAsTheMapDoesToTheBit)
{
    const orbit::WeightTable weight = orbit::butterflyWeights();
    orbit::Point3 state, withjacobian;
    // Two orbits run side by side, each fed its own last result, so a difference of one bit is
    // caught at the step where it first arises; ASSERT ends the test there, as later steps would
    // only repeat it.
    for (int step = 1; step <= 100000; ++step) {
        state = orbit::mapstep(state, weight, orbit::zshift);
        withjacobian = orbit::mapstepAndJacobian(withjacobian, weight, orbit::zshift).next;
        // Comparing the bits is stricter than ==, which takes +0 and -0 for equal.
        ASSERT_EQ(std::bit_cast<std::uint64_t>(withjacobian.x), std::bit_cast<std::uint64_t>(state.x)) << step;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(withjacobian.y), std::bit_cast<std::uint64_t>(state.y)) << step;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(withjacobian.z), std::bit_cast<std::uint64_t>(state.z)) << step;
    }
}

// Central differences of the map, with a step of 1e-6: their error is of
// the order of h^2 times the third derivatives (f''' is at most 250 here)
// plus the rounding of the map's values over 2h, together below 1e-8.
TEST(Jacobian, AgreesWithFiniteDifferencesAlongTheOrbit)
{
    const orbit::WeightTable weight = orbit::butterflyWeights();
    constexpr double h = 1e-6;
    std::vector<orbit::Point3> states = orbitstates(40, 5000);
    states.push_back({0, 0, 0});
    states.push_back({0.9, -0.4, 0.5});
    for (const orbit::Point3& state : states) {
        const orbit::Jacobian3 jacobian = orbit::mapstepAndJacobian(state, weight, orbit::zshift).derivative;
        // A column is the coordinate that is moved, a row the coordinate of the result that
        // answers. Both copies are made afresh for each column, so only one coordinate differs
        // from the state at a time.
        for (int column = 0; column < 3; ++column) {
            orbit::Point3 ahead = state, behind = state;
            double* a = column == 0 ? &ahead.x : column == 1 ? &ahead.y : &ahead.z;
            double* b = column == 0 ? &behind.x : column == 1 ? &behind.y : &behind.z;
            *a += h;
            *b -= h;
            const orbit::Point3 up = orbit::mapstep(ahead, weight, orbit::zshift);
            const orbit::Point3 down = orbit::mapstep(behind, weight, orbit::zshift);
            // Dividing by 2h = 2e-6 magnifies rounding: an error of 1e-16 in the map's values
            // becomes 5e-11 here. A much smaller h would let this term outgrow the tolerance of
            // 1e-8.
            const double estimate[3] = {(up.x - down.x) / (2 * h), (up.y - down.y) / (2 * h),
                                        (up.z - down.z) / (2 * h)};
            for (int row = 0; row < 3; ++row)
                EXPECT_NEAR(jacobian(row, column), estimate[row], 1e-8)
                    << "d" << row << "/d" << column << " at " << state.x << "," << state.y << "," << state.z;
        }
    }
}

// Another member of the map's family: its Jacobian, of its own scalars,
// steps as its map does and agrees with its differences; the analysis
// walks its orbit from its start.
TEST(Jacobian, FollowsAnotherMemberOfTheFamily)
{
    struct membercase {
        orbit::MapScalars scalars;
        orbit::Point3 start;
    };
    for (const membercase& c : {membercase{{.gain = 0.9, .mix = 0.4, .zshift = -0.2, .steepness = 8}, {0.1, 0, 0}},
                                membercase{{.gain = 0.7, .mix = 0.6, .zshift = 0.05, .steepness = 12}, {0, 0.2, -0.1}}}) {
        const orbit::WeightTable weight = orbit::butterflyWeights();
        constexpr double h = 1e-6;
        orbit::Point3 state = c.start, withjacobian = c.start;
        for (int step = 1; step <= 20000; ++step) {
            state = orbit::mapstep(state, weight, c.scalars);
            const orbit::StepWithJacobian next = orbit::mapstepAndJacobian(withjacobian, weight, c.scalars);
            using bits = std::array<std::uint64_t, 3>;
            // The cast compiles only while Point3 is trivially copyable and exactly as large as
            // three 64-bit words; a further field in it would stop the build here.
            ASSERT_EQ(std::bit_cast<bits>(next.next), std::bit_cast<bits>(state)) << step;
            // The differences cost six more map steps, so they are taken at ten of the 20,000
            // states only.
            if (step % 2000 == 0)
                for (int column = 0; column < 3; ++column) {
                    // The derivative in next belongs to the state before the step. The shifts
                    // therefore start from withjacobian, which must not move on to next.next until
                    // this check is done.
                    orbit::Point3 ahead = withjacobian, behind = withjacobian;
                    double* up = column == 0 ? &ahead.x : column == 1 ? &ahead.y : &ahead.z;
                    double* down = column == 0 ? &behind.x : column == 1 ? &behind.y : &behind.z;
                    *up += h;
                    *down -= h;
                    const orbit::Point3 a = orbit::mapstep(ahead, weight, c.scalars);
                    const orbit::Point3 b = orbit::mapstep(behind, weight, c.scalars);
                    const double estimate[3] = {(a.x - b.x) / (2 * h), (a.y - b.y) / (2 * h), (a.z - b.z) / (2 * h)};
                    for (int row = 0; row < 3; ++row)
                        EXPECT_NEAR(next.derivative(row, column), estimate[row], 1e-8)
                            << "d" << row << "/d" << column << " at step " << step;
                }
            withjacobian = next.next;
        }
        orbit::MapParameters map;
        map.scalars = c.scalars;
        map.start = c.start;
        // The analysis takes as many steps as the loop above, so its final state can be held
        // against state. The 100 skipped steps count among the 20,000; they do not come on top of
        // them.
        const analysis::OrbitAnalysis figures = analysis::analyseOrbit({.steps = 20000, .skip = 100, .map = map});
        EXPECT_TRUE(figures.finalState == state);
        EXPECT_TRUE(figures.map == map);
    }
}

// One matrix with its known answer. GoogleTest finds PrintTo through the argument's type and shows
// the name in a failure message instead of the raw bytes.
struct linearcase {
    const char* name;
    orbit::Jacobian3 matrix;
    std::array<double, 3> exponents; // the logarithms of |eigenvalues|, largest first
    friend void PrintTo(const linearcase& c, std::ostream* os) { *os << c.name; }
};

class LinearMap : public testing::TestWithParam<linearcase> {};

// A linear map's Jacobian is the map itself, every step: its exponents are
// the logarithms of its eigenvalues' magnitudes.
TEST_P(LinearMap, HasTheLogarithmsOfItsEigenvaluesForExponents)
{
    const linearcase& c = GetParam();
    analysis::LyapunovSpectrum spectrum;
    // A starting transient in a mean fades only as 1/steps, about 1e-5 here, far above the
    // tolerance. The bound of 1e-12 can be met because each matrix stretches the first axis, the
    // plane of the first two and the volume by constant factors from the first step on.
    for (int step = 0; step < 100000; ++step)
        spectrum.advance(c.matrix);
    const auto exponents = spectrum.exponents();
    // The tolerance is absolute up to 1 and relative above it: log(1e40) is about 92.1, so that
    // exponent may be off by about 9.2e-11.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(exponents[i], c.exponents[i], 1e-12 * std::max(1.0, std::abs(c.exponents[i]))) << i;
    // The determinant is the product of the eigenvalues, so the logarithm of its magnitude is the
    // sum of the exponents. In the triangular case it is 2 * 0.5 * -0.25 = -0.25, and log 0.25 =
    // -1.386 is expected: the sign must be dropped before the logarithm.
    const double sum = c.exponents[0] + c.exponents[1] + c.exponents[2];
    EXPECT_NEAR(spectrum.meanLogDeterminant(), sum, 1e-12 * std::max(1.0, std::abs(sum)));
}

// The names become part of the test names, so they must differ and hold only letters, digits and
// underscores. The growth of 1e40 would reach 1e320 in eight steps, past the largest double of
// about 1.8e308, so it can't be held as one running product.
INSTANTIATE_TEST_SUITE_P(
    Cases, LinearMap,
    testing::Values(
        // Upper triangular: the eigenvalues stand on the diagonal.
        linearcase{"triangular", {{{{2, 0.3, 0.1}, {0, 0.5, 0.2}, {0, 0, -0.25}}}},
                   {std::log(2.0), std::log(0.5), std::log(0.25)}},
        // A rotation by 30 degrees in the x-y plane, scaled by 1.1, and a
        // contraction along z: two equal exponents.
        linearcase{"rotating",
                   {{{{1.1 * 0.8660254037844387, -1.1 * 0.5, 0}, {1.1 * 0.5, 1.1 * 0.8660254037844387, 0}, {0, 0, 0.3}}}},
                   {std::log(1.1), std::log(1.1), std::log(0.3)}},
        // Growths that leave the double range within eight steps.
        linearcase{"beyond_the_double_range", {{{{1e40, 0, 0}, {0, 1, 0}, {0, 0, 1e-40}}}},
                   {std::log(1e40), 0, std::log(1e-40)}},
        // The axes, which the vectors start as, are the map's directions,
        // the most contracting first: they never turn into the order of
        // the exponents.
        linearcase{"smallest_along_the_first_axis", {{{{0.5, 0, 0}, {0, 2, 0}, {0, 0, 1}}}},
                   {std::log(2.0), 0, std::log(0.5)}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

struct dimensioncase {
    std::array<double, 3> exponents;
    double dimension;
};

TEST(KaplanYorke, FollowsTheSumsOfTheExponents)
{
    // Taken largest first, the exponents are added while the sum stays at or above 0; the
    // dimension is their number plus that sum over the magnitude of the next one. For 0.5, -0.2,
    // -1 the sums are 0.5, 0.3, -0.7, giving 2 + 0.3/1 = 2.3; for 0.2, -0.5, -1 they give 1 +
    // 0.2/0.5 = 1.4. A sum of exactly 0 still counts, all negative gives 0, and three that never
    // sum below 0 give 3. The last two cases are unsorted: the order passed in must not matter.
    for (const dimensioncase& c : {dimensioncase{{0.5, -0.2, -1}, 2.3}, dimensioncase{{0.2, -0.5, -1}, 1.4},
                                   dimensioncase{{-0.1, -0.2, -0.3}, 0}, dimensioncase{{0.1, 0.1, 0.1}, 3},
                                   dimensioncase{{0, 0, -1}, 2}, dimensioncase{{-0.1, 0.2, -1}, 2.1},
                                   dimensioncase{{-1, -0.2, 0.5}, 2.3}})
        EXPECT_NEAR(analysis::kaplanYorkeDimension(c.exponents), c.dimension, 1e-15)
            << c.exponents[0] << "," << c.exponents[1] << "," << c.exponents[2];
}

// The skipped steps are part of steps, so the cases below leave 2, 10, 2000 and 10 steps to
// measure.
struct shortorbit {
    std::int64_t steps;
    std::int64_t skip;
    friend void PrintTo(const shortorbit& c, std::ostream* os) { *os << c.steps << " steps, " << c.skip << " skipped"; }
};

class ShortOrbit : public testing::TestWithParam<shortorbit> {};

// A few thousand steps, or a few, leave the tangent vectors no time to
// turn into the orbit's own directions: the exponents still come largest
// first, and the dimension from them. 20,000,000 steps give a dimension
// of 2.00815; short orbits stay within 0.01 of it, where their middle
// exponent is still a little off 0.
TEST_P(ShortOrbit, ReportsItsExponentsLargestFirst)
{
    const shortorbit& c = GetParam();
    const analysis::OrbitAnalysis figures = analysis::analyseOrbit({.steps = c.steps, .skip = c.skip});
    const auto& e = figures.exponents;
    EXPECT_GE(e[0], e[1]);
    EXPECT_GE(e[1], e[2]);
    // These two assertions pin down the branch of the formula checked next: two exponents sum to 0
    // or more and the third takes the sum below 0. They also imply e[2] < 0, so the division is by
    // a nonzero number.
    ASSERT_GE(e[0] + e[1], 0);
    ASSERT_LT(e[0] + e[1] + e[2], 0);
    // Exact equality ties the dimension to the exponents as reported, after they are put in order,
    // and not to some earlier arrangement of them.
    EXPECT_EQ(figures.kaplanYorke, 2 + (e[0] + e[1]) / std::abs(e[2]));
    EXPECT_NEAR(figures.kaplanYorke, 2.00815, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Cases, ShortOrbit,
                         testing::Values(shortorbit{10'002, 10'000}, shortorbit{10'010, 10'000},
                                         shortorbit{12'000, 10'000}, shortorbit{12'000, 11'990}),
                         [](const auto& testCase) {
                             // Both numbers are needed for distinct names, since two cases share
                             // 12,000 steps: the first case is steps10002_skip10000.
                             return "steps" + std::to_string(testCase.param.steps) + "_skip" +
                                    std::to_string(testCase.param.skip);
                         });

// Sets of known dimension: a segment, a square, a cube.
TEST(CorrelationDimension, FindsTheDimensionOfKnownSets)
{
    // The fixed seed gives the same points on each run with the same standard library, so the
    // tolerances below can't fail by chance from one run to the next.
    std::mt19937_64 random(12345);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int dimension = 1; dimension <= 3; ++dimension) {
        std::vector<orbit::Point3> sample(5000);
        for (orbit::Point3& p : sample) {
            p.x = unit(random);
            p.y = dimension >= 2 ? unit(random) : 0;
            p.z = dimension >= 3 ? unit(random) : 0;
        }
        const analysis::CorrelationEstimate estimate = analysis::correlationDimension(sample);
        ASSERT_TRUE(estimate.found);
        // Points near the edge of a set have fewer neighbours than inner ones, which biases the
        // estimate for a finite sample; the tolerance leaves room for that.
        EXPECT_NEAR(estimate.dimension, dimension, 0.12) << dimension;
        EXPECT_LT(estimate.standardError, 0.05);
        EXPECT_GE(estimate.radiiFitted, 10);
        EXPECT_LT(estimate.smallestRadius, estimate.largestRadius);
        // Each unordered pair is counted once: 5000 * 4999 / 2 = 12,497,500.
        EXPECT_EQ(estimate.pairs, 5000 * 4999 / 2);
    }
}

TEST(CorrelationDimension, FindsNothingInOnePoint)
{
    // With all points in one place each distance is 0, so there is no range of radii to fit a
    // slope over. The two default points below are the same case with a single pair.
    const std::vector<orbit::Point3> same(100, orbit::Point3{0.5, 0.5, 0.5});
    EXPECT_FALSE(analysis::correlationDimension(same).found);
    EXPECT_FALSE(analysis::correlationDimension(std::vector<orbit::Point3>(2)).found);
}

TEST(RepeatCheck, FindsTheCycleOfAPeriodicSequence)
{
    for (const int period : {1, 7, 1000}) {
        analysis::RepeatCheck repeats;
        // A transient of 50 states, then the cycle.
        for (std::int64_t step = 1; step <= 5000; ++step) {
            // The transient runs through -1 to -50 and the cycle through 0 to period - 1, so no
            // transient state can be met again and only the cycle repeats.
            const std::int64_t phase = step <= 50 ? -step : step % period;
            repeats.look({double(phase), 0, 0}, step);
        }
        // The least period is wanted: a multiple of it, such as 14 for 7, would also bring the
        // state back but fails here.
        EXPECT_EQ(repeats.period(), period);
    }
    // Every state differs from the others, and a period of 0 stands for no repeat found.
    analysis::RepeatCheck distinct;
    for (std::int64_t step = 1; step <= 5000; ++step)
        distinct.look({double(step), 0, 0}, step);
    EXPECT_EQ(distinct.period(), 0);
    // +0 and -0 are two states.
    analysis::RepeatCheck zeros;
    for (std::int64_t step = 1; step <= 100; ++step)
        zeros.look({step % 2 ? 0.0 : -0.0, double(step), 0}, step);
    EXPECT_EQ(zeros.period(), 0);
}

// One analysis of the window's orbit, shared by the cases below.
class WindowOrbit : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // This runs once, before the first case. Nothing is skipped, so the figures cover the
        // orbit from its first step and can be compared with walks that leave nothing out.
        figures = new analysis::OrbitAnalysis(analysis::analyseOrbit({.steps = 200'000, .skip = 0}));
    }
    static void TearDownTestSuite() { delete figures; }
    // It is static because GoogleTest builds a new fixture object for each case. The cases share
    // this one result, so they must only read it.
    static analysis::OrbitAnalysis* figures;
};

analysis::OrbitAnalysis* WindowOrbit::figures = nullptr;

TEST_F(WindowOrbit, ExponentsSumToTheMeanLogDeterminant)
{
    const auto& e = figures->exponents;
    EXPECT_GT(e[0], e[1]);
    EXPECT_GT(e[1], e[2]);
    EXPECT_LT(e[2], 0) << "the map contracts volume";
    const double sum = e[0] + e[1] + e[2];
    // Orthogonal directions lose no volume between them, so the three mean growths must add up to
    // the mean logarithm of the determinant, apart from rounding.
    EXPECT_NEAR(sum, figures->meanLogDeterminant, 1e-12 * std::abs(sum));
}

TEST_F(WindowOrbit, EndsInTheStateOfTheReferenceOrbit)
{
    double x = 0, y = 0, z = 0;
    // Each call overwrites the last, so x, y and z end as the state after the final step. The
    // count must equal the steps given in SetUpTestSuite.
    reference::walk(200'000, {}, [&](double sx, double sy, double sz, float, float) { x = sx, y = sy, z = sz; });
    EXPECT_EQ(std::bit_cast<std::uint64_t>(figures->finalState.x), std::bit_cast<std::uint64_t>(x));
    EXPECT_EQ(std::bit_cast<std::uint64_t>(figures->finalState.y), std::bit_cast<std::uint64_t>(y));
    EXPECT_EQ(std::bit_cast<std::uint64_t>(figures->finalState.z), std::bit_cast<std::uint64_t>(z));
    EXPECT_EQ(std::strtod(analysis::hexFloat(figures->finalState.x).c_str(), nullptr), x);
}

TEST_F(WindowOrbit, HasTheFiguresOfTheReferenceOrbit)
{
    // The starting bounds lie far outside the orbit, so the first state replaces both of them.
    double least[3] = {1e9, 1e9, 1e9}, most[3] = {-1e9, -1e9, -1e9};
    long rightwing = 0;
    reference::walk(200'000, {}, [&](double x, double y, double z, float, float) {
        const double v[3] = {x, y, z};
        for (int i = 0; i < 3; ++i) {
            least[i] = std::min(least[i], v[i]);
            most[i] = std::max(most[i], v[i]);
        }
        rightwing += x > 0;
    });
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(figures->axes[i].least, least[i]) << i;
        EXPECT_EQ(figures->axes[i].most, most[i]) << i;
        // The extremes are values the orbit took and can be compared exactly. A mean depends on
        // how its sum was rounded, so it is only held between them.
        EXPECT_GE(figures->axes[i].mean, least[i]);
        EXPECT_LE(figures->axes[i].mean, most[i]);
    }
    // Both sides divide the same two whole numbers, which a double holds exactly, so the quotients
    // agree to the bit. A state with x = 0 does not count as positive.
    EXPECT_EQ(figures->positiveXShare, double(rightwing) / 200'000);
    EXPECT_FALSE(figures->periodic);

    long lit = 0;
    // A pixel adds one however often it was visited, and those outside the 1520 by 1080 window add
    // nothing.
    for (const auto& [pixel, count] : reference::visits(200'000, {}, 1))
        lit += pixel.first >= 0 && pixel.first < 1520 && pixel.second >= 0 && pixel.second < 1080;
    EXPECT_EQ(figures->litPixels, lit);
}

TEST_F(WindowOrbit, ReportsEveryFigureInJson)
{
    const std::string json = analysis::jsonReport(*figures);
    QJsonParseError error;
    // Text that does not parse gives an empty object, so the error is asserted before any key is
    // read.
    const QJsonObject report = QJsonDocument::fromJson(QByteArray::fromStdString(json), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << json;
    EXPECT_EQ(report["steps"].toInteger(), 200'000);
    EXPECT_EQ(report["lyapunov_exponents"].toArray().size(), 3);
    // Equality without a tolerance requires the report to write enough digits for the double to be
    // read back unchanged.
    EXPECT_EQ(report["lyapunov_exponents"].toArray()[0].toDouble(), figures->exponents[0]);
    EXPECT_EQ(report["kaplan_yorke_dimension"].toDouble(), figures->kaplanYorke);
    EXPECT_TRUE(report["correlation_dimension"].toObject()["value"].isDouble());
    EXPECT_EQ(report["states"].toObject()["z"].toObject()["min"].toDouble(), figures->axes[2].least);
    EXPECT_EQ(report["lit_pixels"].toInteger(), figures->litPixels);
    // A missing key would read as undefined, not null, so this also proves that the key is written
    // for an orbit without a period.
    EXPECT_TRUE(report["period"].isNull());
    // The final state is stored as text, which strtod reads back; a JSON number here would make
    // toString return an empty string.
    EXPECT_EQ(std::strtod(report["final_state"].toObject()["y"].toString().toLatin1().constData(), nullptr),
              figures->finalState.y);

    const std::string table = analysis::plainReport(*figures);
    for (const char* shown : {"lambda1", "mean log |det J|", "Kaplan-Yorke", "correlation", "pixels lit", "periodic"})
        EXPECT_NE(table.find(shown), std::string::npos) << shown;
    EXPECT_NE(table.find(analysis::hexFloat(figures->finalState.z)), std::string::npos);
}

TEST(HexFloat, ReadsBackAsTheSameDouble)
{
    // The values take in both zeros, the smallest subnormal and the largest finite double, where a
    // sign or an exponent is most easily lost.
    for (const double value : {0.0, -0.0, 1.0, -0.26218198172328167, 5e-324, 1.7976931348623157e308}) {
        const std::string text = analysis::hexFloat(value);
        // Searching backwards from position 0 can match only at the very start, so this is a test
        // for the prefix. signbit is used because -0.0 < 0 is false.
        EXPECT_EQ(text.rfind(std::signbit(value) ? "-0x" : "0x", 0), 0u) << text;
        const double back = std::strtod(text.c_str(), nullptr);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(back), std::bit_cast<std::uint64_t>(value)) << text;
    }
}

} // namespace
