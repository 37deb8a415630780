#pragma once

#include "point3.h"
#include "weighttable.h"

namespace orbit {

// The squashing nonlinearity: tanh(5u), in its exponential form.
double f(double u);

// One application of the map to `state`. Pure: no state of its own.
point3 mapstep(point3 state, const weighttable& weight, double zshift);

} // namespace orbit
