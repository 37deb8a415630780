/*
 * Keeps the program's options in one constant table and offers two ways into it, the whole as a
 * span and a search by name. Both refer to the same static array, so what they return stays valid
 * as long as the program runs and is never to be freed.
 */
#include "optiontable.h"

#include <algorithm>

namespace app {

namespace {

// A recipe gives only what the picture is: never a file to write, a
// format, a mode or another file to read.
constexpr Option table[] = {
    {QLatin1String("help"), 'h', false, false},
    {QLatin1String("version"), 'v', false, false},
    {QLatin1String("render"), '\0', true, false},
    {QLatin1String("explore"), '\0', false, false},
    {QLatin1String("analyse"), '\0', false, false},
    {QLatin1String("export"), '\0', true, false},
    {QLatin1String("json"), '\0', false, false},
    {QLatin1String("format"), '\0', true, false},
    {QLatin1String("recipe"), '\0', true, false},
    {QLatin1String("strips"), '\0', true, false},
    {QLatin1String("frames"), '\0', true, false},
    {QLatin1String("turn"), '\0', true, false},
    {QLatin1String("grow"), '\0', false, false},
    {QLatin1String("frame-range"), '\0', true, false},
    {QLatin1String("threads"), '\0', true, false},
    {QLatin1String("fps"), '\0', true, false},
    {QLatin1String("lossless"), '\0', false, false},
    {QLatin1String("steps"), '\0', true, true},
    {QLatin1String("skip"), '\0', true, true},
    {QLatin1String("view"), '\0', true, true},
    {QLatin1String("scale"), '\0', true, true},
    {QLatin1String("fit"), '\0', false, true},
    {QLatin1String("size"), '\0', true, true},
    {QLatin1String("pan"), '\0', true, true},
    {QLatin1String("plain"), '\0', false, true},
    {QLatin1String("background"), '\0', true, true},
    {QLatin1String("density"), '\0', false, true},
    {QLatin1String("colours"), '\0', true, true},
    {QLatin1String("shade"), '\0', true, true},
    {QLatin1String("colour-by"), '\0', true, true},
    {QLatin1String("gamma"), '\0', true, true},
    {QLatin1String("depth"), '\0', true, true},
};

} // namespace

std::span<const Option> options()
{
    // The span takes its length from the array's type, so a new row needs no count changed.
    return table;
}

// The whole name must match, case included: "steps" is found, while "step", "--steps" and
// "steps=5" are not, so a caller cuts dashes and value off first.
const Option* optionNamed(QStringView name)
{
    const auto found = std::find_if(std::begin(table), std::end(table),
                                    [name](const Option& option) { return option.name == name; });
    // Iterators of a plain array are pointers, so the match is returned as it is.
    return found == std::end(table) ? nullptr : found;
}

} // namespace app
