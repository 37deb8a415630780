/*
 * Checks the stereo options against each other and against the picture already asked for, then
 * puts them into the request. The first check that fails returns its message, so the order of the
 * checks decides which one the user reads.
 */
#include "stereooptions.h"

#include "numbertext.h"
#include "optiontable.h"

#include "render/keptstates.h"
#include "render/plan.h"
#include "render/stereo.h"

#include <cmath>

namespace cli {

std::string stereoAsked(const GivenWords& words, render::RenderRequest& request, int strips, bool frames,
                        bool exploring)
{
    namespace named = optionNames;
    const bool stereo = words.isSet(named::stereo);
    // Without --stereo the request stays as it was, and an angle alone is refused because nothing
    // would use it.
    if (!stereo) {
        if (words.isSet(named::eyeAngle))
            return "--eye-angle goes with --stereo";
        return {};
    }
    const std::string layoutText = words.value(named::stereo);
    const std::optional<render::StereoLayout> layout = render::stereoNamed(layoutText);
    if (!layout)
        return "--stereo takes anaglyph, side-by-side or cross, not '" + layoutText + "'";
    // The explorer's picture keeps the window's size.
    if (exploring && *layout != render::StereoLayout::Anaglyph)
        return "the explorer shows --stereo anaglyph only, not " + layoutText;
    // Where --eye-angle is not given, the default angle of render::Stereo stands.
    render::Stereo asked{.layout = *layout};
    if (words.isSet(named::eyeAngle)) {
        const std::string text = words.value(named::eyeAngle);
        const std::optional<double> angle = finiteNumber(text);
        // 0 itself is refused, while the largest angle is still taken.
        if (!angle || !(*angle > 0) || *angle > render::Stereo::largestEyeAngle)
            return "--eye-angle takes a number of degrees above 0 and at most 45, not '" + text + "'";
        asked.eyeAngle = *angle;
    }
    if (strips)
        return "--strips does not go with --stereo, whose picture is made whole";
    // The two eyes' pictures are red and cyan of one picture: neither may
    // show through the other.
    if (*layout == render::StereoLayout::Anaglyph && request.background.alpha() < 255)
        return "--background transparent does not go with --stereo anaglyph, whose channels are the two eyes'";
    // Each eye's view, as the picture will have it.
    for (const render::Eye eye : {render::Eye::Left, render::Eye::Right})
        if (!std::isfinite(render::eyeOf(render::RenderRequest{.theta = request.theta, .stereo = asked}, eye).theta))
            return "--view and --eye-angle together turn an eye beyond any angle a number holds; give smaller angles";
    // Plan below measures the picture from the request, so the stereo settings have to be in it
    // first. A refusal by one of the last two checks therefore leaves them set.
    request.stereo = asked;
    // This is the width of the whole planned picture, not of one eye's view.
    const int width = render::Plan(request).size.width();
    if (width > render::RenderRequest::largestSide)
        return "--stereo " + layoutText + " makes a picture " + std::to_string(width) + " pixels wide, and " +
               std::to_string(render::RenderRequest::largestSide) + " is the most; give a smaller --size or --scale";
    // Exactly mostKept steps still pass; the limit holds only when frames are drawn.
    if (frames && render::drawnSteps(request) > render::KeptStates::mostKept)
        return "--stereo with --frames draws at most " + std::to_string(render::KeptStates::mostKept) +
               " steps after the skip, whose states are kept for both eyes";
    return {};
}

} // namespace cli
