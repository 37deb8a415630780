#pragma once

#include "givenwords.h"

#include "render/request.h"

#include <string>

namespace cli {

// --stereo and --eye-angle into `request`: empty, or why they are refused.
// Read after the rest of the picture's options, which they are checked
// against.
std::string stereoAsked(const GivenWords& words, render::RenderRequest& request, int strips, bool frames,
                        bool exploring);

} // namespace cli
