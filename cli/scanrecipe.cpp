/*
 * Turns a checked scan line back into the option text that its picture carries. What was walked
 * and how it is drawn are spelled apart: scanWalkOptions picks the request that belongs to the
 * line's kind, scanPictureOptions looks at the background and the legend alone, and scanRecipe
 * joins the two behind a version. The helpers append to one string, so the order of the calls is
 * the order of the options in the recipe.
 */
#include "scanrecipe.h"

#include "scanline.h"

#include "orbit/mapparameters.h"
#include "render/recipe.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace cli {

namespace {

// "--name value", after a space where something is before it.
void add(std::string& options, std::string_view name, const std::string& value = {})
{
    if (!options.empty())
        options += ' ';
    options += "--";
    options += name;
    // Without a value the name stands alone, as --legend does; an empty value is written the same
    // way as none.
    if (!value.empty())
        options += ' ' + value;
}

// The doubles among the options go through here, so that sweeps, ranges, view and gamma share one
// spelling.
std::string number(double value)
{
    return orbit::exactText(value);
}

// NAME:FROM:TO, where the sweep's parameter is an index into the table of names.
std::string sweepText(const scan::ParameterSweep& sweep)
{
    return std::string(orbit::parameterNames[sweep.parameter]) + ':' + number(sweep.from) + ':' + number(sweep.to);
}

std::string sizeText(int width, int height)
{
    return std::to_string(width) + 'x' + std::to_string(height);
}

void addExtent(std::string& options, int width, int height, std::int64_t steps, std::int64_t skip)
{
    add(options, "size", sizeText(width, height));
    add(options, "steps", std::to_string(steps));
    add(options, "skip", std::to_string(skip));
}

// The colour map, the shading and the gamma of counts, all three always.
void addStyle(std::string& options, const shading::DensityStyle& style)
{
    // Indexed by the value of the shade, so these words have to keep the order of its enumerators.
    static constexpr const char* shadings[] = {"log", "linear", "sqrt", "eqhist"};
    add(options, "colours", std::string(style.colours->name));
    add(options, "shade", shadings[int(style.shade)]);
    add(options, "gamma", number(style.gamma));
}

void addMap(std::string& options, const orbit::MapParameters& map)
{
    if (const std::string set = orbit::setText(map); !set.empty())
        add(options, "set", set);
}

} // namespace

std::string scanWalkOptions(const ScanLine& line)
{
    std::string options;
    switch (line.kind) {
    case ScanLine::Kind::OrbitDiagram: {
        static constexpr const char* coordinates[] = {"x", "y", "z", "screen"};
        const scan::OrbitDiagramRequest& request = line.diagram;
        add(options, "orbit-diagram", sweepText(request.across));
        addExtent(options, request.width, request.height, request.steps, request.skip);
        add(options, "coordinate", coordinates[int(request.coordinate)]);
        // The view is written for the screen coordinate alone; x, y and z go without it.
        if (request.coordinate == scan::Coordinate::Screen)
            add(options, "view", number(request.theta) + ',' + number(request.phi) + ',' + number(request.rho));
        add(options, "value-range", number(request.low) + ':' + number(request.high));
        addStyle(options, line.style);
        addMap(options, request.map);
        break;
    }
    case ScanLine::Kind::LyapunovMap: {
        const scan::LyapunovMapRequest& request = line.lyapunov;
        // Two sweeps make one value, parted by a comma: across first, then upwards. No style
        // follows, unlike in the other two walks.
        add(options, "lyapunov-map", sweepText(request.across) + ',' + sweepText(request.upwards));
        addExtent(options, request.width, request.height, request.steps, request.skip);
        addMap(options, request.map);
        break;
    }
    case ScanLine::Kind::Section: {
        static constexpr const char* axes[] = {"x", "y", "z"};
        static constexpr const char* directions[] = {"up", "down", "both"};
        const scan::SectionRequest& request = line.section;
        add(options, "section", std::string(axes[request.axis]) + '=' + number(request.value));
        addExtent(options, request.width, request.height, request.steps, request.skip);
        add(options, "section-direction", directions[int(request.direction)]);
        addStyle(options, line.style);
        addMap(options, request.map);
        break;
    }
    case ScanLine::Kind::Assemble:
    case ScanLine::Kind::Search:
        // Their pictures are their pieces' or a render's.
        break;
    }
    return options;
}

std::string scanPictureOptions(const ScanLine& line)
{
    std::string options;
    // Black is ScanLine's own default, so it can be left out of the recipe.
    if (line.background != picture::rgb(0, 0, 0)) {
        // Room for #, six hex digits and the closing null: pure red gives #ff0000.
        char name[8];
        std::snprintf(name, sizeof name, "#%02x%02x%02x", picture::red(line.background),
                      picture::green(line.background), picture::blue(line.background));
        add(options, "background", name);
    }
    if (line.legend)
        add(options, "legend");
    return options;
}

// The walk comes from the caller and not from `line`, for which scanWalkOptions gives nothing when
// its kind is Assemble.
std::string scanRecipe(const std::string& walk, const ScanLine& line)
{
    std::string recipe = 'v' + std::to_string(render::recipeVersion) + ' ' + walk;
    if (const std::string picture = scanPictureOptions(line); !picture.empty())
        recipe += ' ' + picture;
    return recipe;
}

} // namespace cli
