/*
 * Writes a render request out as the command-line options that make its picture again. optionsOf()
 * builds one flat list in which an option's name is followed by its value, if it takes one, and
 * recipeOf() joins that list into a line behind the number of the recipe's form. The steps, the
 * skip, the view and either fit or scale are written for every request. The rest are written only
 * where the request departs from the value tested for, so a short recipe stands for a request near
 * the defaults.
 */
#include "recipe.h"

#include "stereo.h"

#include "orbit/mapparameters.h"

#include <string>
#include <vector>

namespace render {

namespace {

// The option as the recipe writes it: --steps.
std::string dashed(std::string_view name)
{
    // The name is copied into a string first, because a string literal and a string_view cannot be
    // added.
    return "--" + std::string(name);
}

// The words joined, `between` between each two.
std::string joined(const std::vector<std::string>& words, char between)
{
    std::string line;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i > 0)
            line += between;
        line += words[i];
    }
    return line;
}

} // namespace

std::vector<std::string> optionsOf(const RenderRequest& request)
{
    namespace option = optionNames;
    // Indexed below by the number of request.style.shade, so this order must follow that enum's.
    static constexpr const char* shadings[] = {"log", "linear", "sqrt", "eqhist"};
    std::vector<std::string> options{dashed(option::steps),
                                     std::to_string(request.steps),
                                     dashed(option::skip),
                                     std::to_string(request.skip),
                                     dashed(option::view),
                                     orbit::exactText(request.theta) + ',' + orbit::exactText(request.phi) + ',' + orbit::exactText(request.rho)};
    const auto add = [&options](std::initializer_list<std::string> words) {
        options.insert(options.end(), words);
    };
    // A fitted picture finds its own scale, so request.scale is left out then.
    if (request.fit)
        add({dashed(option::fit)});
    else
        add({dashed(option::scale), orbit::exactText(request.scale)});
    if (!request.size.isEmpty())
        add({dashed(option::size), std::to_string(request.size.width()) + 'x' + std::to_string(request.size.height())});
    if (!request.pan.isNull())
        add({dashed(option::pan), std::to_string(request.pan.x()) + ',' + std::to_string(request.pan.y())});
    if (request.plain)
        add({dashed(option::plain)});
    // An alpha that rounds to less than 255 is written as the one word, without the colour's
    // channels.
    if (request.background != Background::black())
        add({dashed(option::background),
             request.background.alpha() < 255 ? std::string("transparent") : request.background.name()});
    // Shades, gamma, depth and smoothing are written for a density picture alone: with density
    // off, a smooth of 4 leaves no trace here.
    if (request.density) {
        add({dashed(option::density), dashed(option::colours), std::string(request.style.colours->name)});
        if (request.style.by == shading::Colouring::Visits)
            add({dashed(option::shade), shadings[int(request.style.shade)]});
        else
            add({dashed(option::colourBy), request.style.by == shading::Colouring::Depth ? "depth" : "time"});
        add({dashed(option::gamma), orbit::exactText(request.style.gamma)});
        if (request.depth != 8)
            add({dashed(option::depth), std::to_string(request.depth)});
        if (request.smooth > 0)
            add({dashed(option::smooth), std::to_string(request.smooth)});
    }
    if (request.supersample > 1)
        add({dashed(option::supersample), std::to_string(request.supersample)});
    if (isStereo(request))
        add({dashed(option::stereo), std::string(stereoName(request.stereo.layout)), dashed(option::eyeAngle),
             orbit::exactText(request.stereo.eyeAngle)});
    if (const std::string set = orbit::setText(request.map); !set.empty())
        add({dashed(option::set), set});
    return options;
}

std::string software()
{
    return "orbitplot " ORBITPLOT_VERSION;
}

std::string recipeOf(const RenderRequest& request)
{
    // Nothing is quoted, so a word must hold no space if the line is to split back into the same
    // words.
    return "v" + std::to_string(recipeVersion) + ' ' + joined(optionsOf(request), ' ');
}

} // namespace render
