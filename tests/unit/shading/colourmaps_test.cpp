// The colour maps of density pictures, and how visits become their shades.
#include "shading/colourmaps.h"
#include "shading/densityramp.h"

#include <QRgb>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

QRgb colourof(const char* name, double t)
{
    const shading::ColourMap* map = shading::colourMapNamed(name);
    EXPECT_NE(map, nullptr) << name;
    return map ? map->colourAt(t) : 0;
}

// The published tables' ends, rounded to 8 bits: matplotlib's values.
TEST(ColourMaps, HoldThePublishedValues)
{
    struct known {
        const char* name;
        double t;
        QRgb colour;
    };
    for (const known& k : {known{"viridis", 0, qRgb(68, 1, 84)}, known{"viridis", 1, qRgb(253, 231, 37)},
                           known{"magma", 1, qRgb(252, 253, 191)}, known{"inferno", 1, qRgb(252, 255, 164)},
                           known{"twilight", 0, qRgb(226, 217, 226)}, known{"ember", 0, qRgb(250, 0, 0)}})
        EXPECT_EQ(colourof(k.name, k.t), k.colour) << k.name << " at " << k.t;
    EXPECT_EQ(shading::colourMaps().front().name, "ember");
    EXPECT_EQ(shading::colourMapNamed("pink"), nullptr);
}

// A pixel visited once is seen on the black background, whatever the map,
// and no shade is the white of "end" or the axes' green.
TEST(ColourMaps, NoneBeginsInTheDarkOrTakesTheTextsColours)
{
    for (const shading::ColourMap& map : shading::colourMaps()) {
        const QRgb least = map.colourAt(0);
        EXPECT_GE(std::max({qRed(least), qGreen(least), qBlue(least)}), 60) << std::string(map.name);
        for (int i = 0; i <= 1000; ++i) {
            const QRgb c = map.colourAt(i / 1000.0);
            ASSERT_NE(c, qRgb(255, 255, 255)) << std::string(map.name);
            ASSERT_NE(c, qRgb(50, 210, 0)) << std::string(map.name);
        }
    }
}

TEST(Shading, MoreVisitsNeverComeEarlierInTheMap)
{
    // The grey map, whose brightness tells where a colour lies in it.
    const shading::ColourMap* grey = shading::colourMapNamed("grey");
    std::vector<std::uint32_t> counts;
    for (std::uint32_t n = 1; n <= 5000; n = n * 3 / 2 + 1)
        counts.insert(counts.end(), 5000 / n, n);
    for (const shading::Shading shade :
         {shading::Shading::Log, shading::Shading::Linear, shading::Shading::Sqrt, shading::Shading::EqHist})
        for (const double gamma : {0.5, 1.0, 2.2}) {
            const shading::DensityShades shades(5000, {grey, shade, gamma}, counts);
            int last = -1;
            for (std::uint32_t n = 1; n <= 5000; ++n) {
                const int now = qRed(shades.colour(n));
                ASSERT_GE(now, last) << int(shade) << " " << gamma << " at " << n;
                last = now;
            }
            EXPECT_EQ(qRed(shades.colour(1)), 80) << "one visit: the map's first shade";
            EXPECT_EQ(qRed(shades.colour(5000)), 240) << "the most: its last";
        }
}

// Histogram equalisation gives each shade about as many pixels: here the
// pixels' counts are few and many, and the lower half of them takes the
// lower half of the map.
TEST(Shading, HistogramEqualisationSharesTheShadesOut)
{
    const shading::ColourMap* grey = shading::colourMapNamed("grey");
    std::vector<std::uint32_t> counts(1000, 0);
    for (int i = 0; i < 1000; ++i)
        counts[std::size_t(i)] = i < 900 ? 1 + i % 3 : 1000 + i;
    const shading::DensityShades equalised(1999, {grey, shading::Shading::EqHist, 1}, counts);
    const shading::DensityShades logarithmic(1999, {grey, shading::Shading::Log, 1}, counts);
    // Three visits: two thirds of the pixels have fewer (in 90%).
    EXPECT_GT(qRed(equalised.colour(3)), qRed(logarithmic.colour(3)));
    EXPECT_NEAR(qRed(equalised.colour(3)), 80 + 160 * 0.6, 3);
}

} // namespace

// A map with _r after its name is the map run backwards: its shades are
// the map's, last first, at 8 bits and at 16, and its ends the published
// tables' other ends.
TEST(ColourMaps, EachReversedIsItsShadesReversed)
{
    constexpr int last = shading::DensityShades::shades - 1;
    for (const shading::ColourMap& map : shading::colourMaps()) {
        const std::string name = std::string(map.name) + "_r";
        const shading::ColourMap* reversed = shading::colourMapNamed(name);
        ASSERT_NE(reversed, nullptr) << name;
        EXPECT_EQ(reversed->name, name);
        std::vector<QRgb> shades, backwards;
        std::vector<picture::Rgba64> fine, fineBackwards;
        for (int i = 0; i <= last; ++i) {
            shades.push_back(map.colourAt(double(i) / last));
            backwards.push_back(reversed->colourAt(double(i) / last));
            fine.push_back(map.fineColourAt(double(i) / last));
            fineBackwards.push_back(reversed->fineColourAt(double(i) / last));
        }
        std::reverse(shades.begin(), shades.end());
        std::reverse(fine.begin(), fine.end());
        EXPECT_EQ(backwards, shades) << name;
        EXPECT_TRUE(fineBackwards == fine) << name;
    }
    EXPECT_EQ(colourof("magma_r", 0), qRgb(252, 253, 191));
    EXPECT_EQ(colourof("viridis_r", 1), qRgb(68, 1, 84));
    EXPECT_EQ(colourof("ember_r", 1), qRgb(250, 0, 0));
    EXPECT_EQ(shading::colourMapNamed("magma_r_r"), nullptr);
    EXPECT_EQ(shading::colourMapNamed("_r"), nullptr);
}

namespace published {
#include "shading/colourtables.inc"
}

// The tables' maps reversed, shade by shade, from the published tables
// themselves: shade i of NAME_r is the entry nearest to shade 249 - i's
// place, magma and inferno read from 15% of the way up.
TEST(ColourMaps, EachTablesReversedIsThePublishedTableBackwards)
{
    constexpr int last = shading::DensityShades::shades - 1;
    const auto check = [](const char* name, const auto& table, double from) {
        const shading::ColourMap* reversed = shading::colourMapNamed(std::string(name) + "_r");
        ASSERT_NE(reversed, nullptr) << name;
        for (int i = 0; i <= last; ++i) {
            const double place = (from + (1 - from) * (double(last - i) / last)) * double(table.size() - 1);
            const auto& entry = table[std::size_t(std::lround(place))];
            const QRgb expected = qRgb(int(std::lround(entry[0] * 255.0)), int(std::lround(entry[1] * 255.0)),
                                       int(std::lround(entry[2] * 255.0)));
            ASSERT_EQ(reversed->colourAt(double(i) / last), expected) << name << "_r, shade " << i;
        }
    };
    check("viridis", published::viridistable, 0);
    check("magma", published::magmatable, 0.15);
    check("inferno", published::infernotable, 0.15);
    check("twilight", published::twilighttable, 0);
}

// A palette's map runs evenly through its colours: with colours in a line
// 83 apart, shade i is i itself in each channel that climbs, 249 - i in one
// that falls; the ends are the first and last colours, whatever lies
// between.
TEST(ColourMaps, APalettesMapRunsThroughItsColours)
{
    constexpr int last = shading::DensityShades::shades - 1;
    const shading::ColourMap* map = shading::paletteMap(
        {picture::rgb(0, 249, 7), picture::rgb(83, 166, 7), picture::rgb(166, 83, 7), picture::rgb(249, 0, 7)});
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->name, "#00f907,#53a607,#a65307,#f90007");
    for (int i = 0; i <= last; ++i) {
        EXPECT_EQ(map->colourAt(double(i) / last), qRgb(i, last - i, 7)) << i;
        const picture::Rgba64 fine = map->fineColourAt(double(i) / last);
        EXPECT_EQ(fine.red(), i * 257) << i;
        EXPECT_EQ(fine.green(), (last - i) * 257) << i;
        EXPECT_EQ(fine.blue(), 7 * 257) << i;
    }
    const shading::ColourMap* twoEnds = shading::paletteMap({picture::rgb(10, 20, 30), picture::rgb(200, 100, 0)});
    EXPECT_EQ(twoEnds->colourAt(0), qRgb(10, 20, 30));
    EXPECT_EQ(twoEnds->colourAt(1), qRgb(200, 100, 0));
    EXPECT_EQ(twoEnds->colourAt(0.5), qRgb(105, 60, 15));
    // The same colours, the same map; fewer than two, none.
    EXPECT_EQ(shading::paletteMap({picture::rgb(10, 20, 30), picture::rgb(200, 100, 0)}), twoEnds);
    EXPECT_EQ(shading::paletteMap({picture::rgb(10, 20, 30)}), nullptr);
}
