#pragma once

#include "analyseorbit.h"

#include <string>

namespace analysis {

// An analysis as a short table for people, each figure with its unit.
std::string plainReport(const OrbitAnalysis& analysis);

// The same figures as one JSON object, on one line, its fields as the
// manual tells them.
std::string jsonReport(const OrbitAnalysis& analysis);

// `value` as C's %a writes it (0x1.8p+1), whatever the locale: exact, and
// readable back by strtod, Python's float.fromhex and the like.
std::string hexFloat(double value);

} // namespace analysis
