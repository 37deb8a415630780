#pragma once

#include "view.h"

#include <cstdint>
#include <string_view>

namespace orbit {

// Every floating-point operation raises its IEEE flag on overflow, division
// by zero or an invalid operation; a run reads the flags once per step
// instead of testing each result.

// Lowers the three flags, if any is up.
void clearfaults();

// Throws runtimefault naming the fault if one of the flags is up, or if the
// point to be drawn is not finite (a quiet NaN or an infinity read from a
// field raises no flag on its way through).
void throwiffaulted(std::int32_t step, screenpoint at);

// counter + 1, or a runtimefault naming the counter if that overflows.
std::int32_t incremented(std::int32_t counter, std::string_view name);

} // namespace orbit
