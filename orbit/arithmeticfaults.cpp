/*
 * Turns the thread's floating-point exception flags into runtimefault exceptions. The flags pile
 * up until clearfaults lowers them, so it has to run before the steps to be judged; throwiffaulted
 * only reads them and leaves them up even when it throws.
 */
#include "arithmeticfaults.h"

#include "runtimefault.h"

#include <cfenv>
#include <cmath>
#include <limits>
#include <string>

namespace orbit {

namespace {

constexpr int watched = FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID;

std::string faultname(int raised)
{
    // An overflow is named before the invalid operations it leads to.
    if (raised & FE_OVERFLOW)
        return "floating-point overflow (a result is out of range)";
    if (raised & FE_DIVBYZERO)
        return "floating-point division by zero";
    return "invalid floating-point operation (a result is not a number)";
}

} // namespace

void clearfaults()
{
    // Reading the flags is cheap; rewriting them is not.
    if (std::fetestexcept(watched))
        std::feclearexcept(watched);
}

void throwiffaulted(std::int32_t step, screenpoint at)
{
    int raised = std::fetestexcept(watched);
    // With no flag up the point itself picks the name: (NaN, infinity) counts as invalid,
    // (infinity, 0) as overflow.
    if (!raised && !(std::isfinite(at.x) && std::isfinite(at.y)))
        raised = std::isnan(at.x) || std::isnan(at.y) ? FE_INVALID : FE_OVERFLOW;
    if (raised)
        throw runtimefault("Run-time error in step " + std::to_string(step) + ": " + faultname(raised));
}

std::int32_t incremented(std::int32_t counter, std::string_view name)
{
    // Tested before adding, because signed overflow is undefined.
    if (counter == std::numeric_limits<std::int32_t>::max())
        throw runtimefault("Run-time error: overflow of the counter " + std::string(name));
    return counter + 1;
}

} // namespace orbit
