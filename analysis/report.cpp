/*
 * Turns a finished analysis into text, either a padded table for reading or a single JSON object
 * for programs. Both reports are built by appending to one string, and both pass their figures
 * through the small formatters at the top, which rest on std::to_chars. The table rounds each
 * figure to a chosen number of digits, while the JSON keeps doubles exact and writes null where
 * there is no value. Both give the final state through hexFloat, so that it can be read back bit
 * for bit. Apart from the sum of the exponents and a percentage, nothing is computed here.
 */
#include "report.h"

#include "canvas/windowframe.h"

#include "orbit/mapparameters.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace analysis {

namespace {

// Locale-independent: Qt sets the user's locale, whose decimal point may
// be a comma.
std::string number(double value, int digits)
{
    // `digits` counts significant digits, not decimals: 1234.5678 with 6 gives 1234.57. The
    // result's error code is not looked at, so the buffer must have room: at the 17 digits used at
    // most, the text stays under 30 characters.
    char text[64];
    const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::general, digits);
    return std::string(text, written.ptr);
}

std::string number(std::int64_t value)
{
    // The longest 64-bit integer takes 20 characters with its sign. std::to_chars writes no
    // terminating zero, so the string is cut at the returned pointer.
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value);
    return std::string(text, written.ptr);
}

// The shortest text that reads back as the same double; null where JSON
// has no number for it.
std::string jsonNumber(double value)
{
    if (!std::isfinite(value))
        return "null";
    char text[64];
    const auto written = std::to_chars(text, text + sizeof text, value);
    return std::string(text, written.ptr);
}

// Text that already fills the width comes back unchanged, with no space after it, so each width
// has to exceed the longest text put in its column.
std::string padded(std::string text, std::size_t width)
{
    if (text.size() < width)
        text.append(width - text.size(), ' ');
    return text;
}

// Counts the two spaces of indent that row() puts first, which leaves 30 characters for a label
// and the gap after it.
constexpr std::size_t labelWidth = 32;

std::string row(const std::string& label, const std::string& value)
{
    return padded("  " + label, labelWidth) + value + "\n";
}

constexpr const char* axisNames[3] = {"x", "y", "z"};

// Where the orbit starts: "the origin", or the point.
std::string startOf(const orbit::MapParameters& map)
{
    // -0.0 compares equal to 0.0, so the sign bits are tested as well: a start with a negative
    // zero is written out as a point instead of passing for the origin.
    if (map.start == orbit::Point3{} && !std::signbit(map.start.x) && !std::signbit(map.start.y) &&
        !std::signbit(map.start.z))
        return "the origin";
    std::string point = "(";
    point += orbit::exactText(map.start.x);
    point += ", ";
    point += orbit::exactText(map.start.y);
    point += ", ";
    point += orbit::exactText(map.start.z);
    point += ")";
    return point;
}

} // namespace

std::string hexFloat(double value)
{
    char text[64];
    // std::to_chars writes hex digits without the 0x, and a minus sign would come before them.
    // Taking the absolute value lets the sign go ahead of the prefix: -3 gives 1.8p+1, then
    // -0x1.8p+1.
    const auto written = std::to_chars(text, text + sizeof text, std::abs(value), std::chars_format::hex);
    const std::string digits(text, written.ptr);
    // Infinity and NaN come out as words, which must not get a 0x. The sign is read from its bit,
    // so -0.0 keeps its minus below as well.
    if (!std::isfinite(value))
        return (std::signbit(value) ? "-" : "") + digits;
    return (std::signbit(value) ? "-0x" : "0x") + digits;
}

std::string plainReport(const OrbitAnalysis& a)
{
    constexpr auto frame = canvas::windowFrame;
    // The skipped steps are the first ones, so with the default request the figures cover steps
    // 10001 to 2000000.
    std::string text = "The orbit's steps " + number(a.skip + 1) + " to " + number(a.steps) +
                       " from " + startOf(a.map) + " (the first " + number(a.skip) + " left out):\n\n";
    // Another member of the map's family says how it differs; its start,
    // the last three parameters, is said above.
    std::string differs;
    // Written as i + 3 < size because the size is unsigned, and size - 3 would wrap round if there
    // were fewer than three names.
    for (std::size_t i = 0; i + 3 < orbit::parameterNames.size(); ++i)
        if (orbit::differsFromDefault(a.map, i))
            differs += row(std::string(orbit::parameterNames[i]), orbit::exactText(orbit::parameterAt(a.map, i)));
    if (!differs.empty())
        text += "The map, where it differs from the window's\n" + differs + "\n";
    text += "Lyapunov exponents, per step\n";
    for (int i = 0; i < 3; ++i)
        text += row("lambda" + number(std::int64_t(i + 1)), number(a.exponents[i], 12));
    // The sum comes from the tangent vectors and the next row from the determinants alone, so a
    // gap between the two shows how far the numerical work can be relied on.
    text += row("their sum", number(a.exponents[0] + a.exponents[1] + a.exponents[2], 12));
    text += row("mean log |det J|", number(a.meanLogDeterminant, 12));
    text += "\nDimensions\n";
    text += row("Kaplan-Yorke", number(a.kaplanYorke, 6));
    const CorrelationEstimate& c = a.correlation;
    if (c.found)
        text += row("correlation", number(c.dimension, 4) + " +- " + number(c.standardError, 2) + " (" +
                                       number(c.sampleSize) + " states, " + number(std::int64_t(c.radiiFitted)) +
                                       " radii from " + number(c.smallestRadius, 3) + " to " +
                                       number(c.largestRadius, 3) + ")");
    else
        text += row("correlation", "not found: too few distinct states (" + number(c.sampleSize) + ")");
    text += "\nStates\n";
    // At 8 digits the longest number, such as -1.2345678e-308, takes 15 characters, so a column of
    // 16 still keeps its neighbours apart.
    for (int i = 0; i < 3; ++i)
        text += row(std::string(axisNames[i]) + " from, to, mean",
                    padded(number(a.axes[i].least, 8), 16) + padded(number(a.axes[i].most, 8), 16) +
                        number(a.axes[i].mean, 8));
    text += row("steps with x > 0", number(100 * a.positiveXShare, 6) + " %");
    text += row("pixels lit", number(a.litPixels) + " of the window's " + number(std::int64_t(frame.width)) +
                                  " x " + number(std::int64_t(frame.height)));
    text += row("periodic", !a.periodic       ? std::string("no state came back")
                            : a.period == 1 ? std::string("yes, it settles on a fixed point")
                                            : "yes, it settles on a cycle of " + number(a.period) + " steps");
    text += "\nFinal state, exactly\n";
    for (int i = 0; i < 3; ++i) {
        const double v = i == 0 ? a.finalState.x : i == 1 ? a.finalState.y : a.finalState.z;
        // The longest finite hex form has 24 characters, which leaves two spaces in the 26. The 17
        // significant digits beside it are enough to tell any two doubles apart.
        text += row(axisNames[i], padded(hexFloat(v), 26) + number(v, 17));
    }
    return text;
}

std::string jsonReport(const OrbitAnalysis& a)
{
    constexpr auto frame = canvas::windowFrame;
    const CorrelationEstimate& c = a.correlation;
    std::string text = "{\"steps\":" + number(a.steps) + ",\"skip\":" + number(a.skip);
    text += ",\"lyapunov_exponents\":[" + jsonNumber(a.exponents[0]) + "," + jsonNumber(a.exponents[1]) + "," +
            jsonNumber(a.exponents[2]) + "]";
    text += ",\"lyapunov_sum\":" + jsonNumber(a.exponents[0] + a.exponents[1] + a.exponents[2]);
    text += ",\"mean_log_abs_det_jacobian\":" + jsonNumber(a.meanLogDeterminant);
    text += ",\"kaplan_yorke_dimension\":" + jsonNumber(a.kaplanYorke);
    // Without a fit the struct's zeros would read as measured values, so the value, its error and
    // the radii become null. The counts are still true then and are written as they are.
    text += ",\"correlation_dimension\":{\"value\":" + (c.found ? jsonNumber(c.dimension) : "null") +
            ",\"standard_error\":" + (c.found ? jsonNumber(c.standardError) : "null") +
            ",\"sample_size\":" + number(c.sampleSize) + ",\"pairs\":" + number(c.pairs) +
            ",\"radius_from\":" + (c.found ? jsonNumber(c.smallestRadius) : "null") +
            ",\"radius_to\":" + (c.found ? jsonNumber(c.largestRadius) : "null") +
            ",\"radii_fitted\":" + number(std::int64_t(c.radiiFitted)) + "}";
    text += ",\"states\":{";
    for (int i = 0; i < 3; ++i)
        text += std::string(i ? "," : "") + "\"" + axisNames[i] + "\":{\"min\":" + jsonNumber(a.axes[i].least) +
                ",\"max\":" + jsonNumber(a.axes[i].most) + ",\"mean\":" + jsonNumber(a.axes[i].mean) + "}";
    text += "}";
    text += ",\"positive_x_share\":" + jsonNumber(a.positiveXShare);
    text += ",\"lit_pixels\":" + number(a.litPixels) + ",\"frame\":[" + number(std::int64_t(frame.width)) + "," +
            number(std::int64_t(frame.height)) + "]";
    // A period of 0 stands for no repeat inside the program; here it is written as null.
    text += std::string(",\"periodic\":") + (a.periodic ? "true" : "false") +
            ",\"period\":" + (a.periodic ? number(a.period) : "null");
    // JSON has no hexadecimal numbers, so these go in quotes and a reader has to parse the
    // strings.
    text += ",\"final_state\":{\"x\":\"" + hexFloat(a.finalState.x) + "\",\"y\":\"" + hexFloat(a.finalState.y) +
            "\",\"z\":\"" + hexFloat(a.finalState.z) + "\"}";
    // The map walked, every parameter of it.
    text += ",\"map\":{";
    // The start's coordinates are among these parameters, so unlike the table's list this one runs
    // to the end and leaves out no default.
    for (std::size_t i = 0; i < orbit::parameterNames.size(); ++i)
        text += std::string(i ? "," : "") + "\"" + std::string(orbit::parameterNames[i]) +
                "\":" + jsonNumber(orbit::parameterAt(a.map, i));
    text += "}}\n";
    return text;
}

} // namespace analysis
