/*
 * The out-of-line half of the fault watch: lowering the flags, and reading them for the steps that
 * check() cannot clear by magnitude alone. A read that finds no fault finds no flag up, so nothing
 * needs lowering between steps.
 */
#include "faultwatch.h"

#include "runtimefault.h"

#include <cfenv>
#include <cmath>
#include <string>

namespace orbit {

namespace {

constexpr int watched = FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID;

std::string faultName(int raised)
{
    // An overflow is named before the invalid operations it leads to.
    if (raised & FE_OVERFLOW)
        return "floating-point overflow (a result is out of range)";
    if (raised & FE_DIVBYZERO)
        return "floating-point division by zero";
    return "invalid floating-point operation (a result is not a number)";
}

} // namespace

// A start of 1e300 or more makes the first check read the flags.
FaultWatch::FaultWatch(const Point3& start) : m_moderateBefore(largest(start) < moderateLimit)
{
    std::feclearexcept(watched);
}

// Leaves m_moderateBefore alone, since it still describes the state the run goes on from.
void FaultWatch::resume()
{
    std::feclearexcept(watched);
}

void FaultWatch::readFlags(std::int64_t step, TwipsPoint at)
{
    const bool finite = std::isfinite(at.x) && std::isfinite(at.y);
    int raised = std::fetestexcept(watched);
    if (!raised && !finite)
        raised = std::isnan(at.x) || std::isnan(at.y) ? FE_INVALID : FE_OVERFLOW;
    if (raised)
        throw RuntimeFault("Run-time error in step " + std::to_string(step) + ": " + faultName(raised));
}

void throwCounterOverflow(std::string_view name)
{
    throw RuntimeFault("Run-time error: overflow of the counter " + std::string(name));
}

} // namespace orbit
