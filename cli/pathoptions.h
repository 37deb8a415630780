#pragma once

#include "givenwords.h"

#include "animate/animation.h"

#include <string>

namespace cli {

// --path into `animation`, its file read and checked against the
// animation's start and frames: empty, or why it is refused.
std::string pathAsked(const GivenWords& words, animate::AnimationRequest& animation);

// --motion-blur into `animation`: empty, or why it is refused.
std::string blurAsked(const GivenWords& words, animate::AnimationRequest& animation);

} // namespace cli
