/*
 * Turns Python keyword arguments into command-line words and has the command line's parser read
 * them, so that the rules for options stay in one place. appendWords looks each keyword up in the
 * option table to tell flags from options with a value, and wordOf spells the values. parsedLine
 * then takes the whole list through the recipe, the parser and, if asked, the settling of the
 * format. Python objects are read throughout, so the GIL must be held.
 */
#include "words.h"

#include "cli/arguments.h"
#include "cli/optiontable.h"
#include "cli/recipe.h"

namespace py = pybind11;

namespace orbitplotpython {

namespace {

std::string numberWord(py::handle value)
{
    if (py::isinstance<py::float_>(value))
        return py::repr(value).cast<std::string>();
    return py::str(value).cast<std::string>();
}

std::string optionName(const std::string& keyword)
{
    std::string name = keyword;
    for (char& c : name)
        if (c == '_')
            c = '-';
    return name;
}

} // namespace

std::string wordOf(py::handle value, const std::string& name)
{
    // Tested ahead of the number case, whose str() would give "True" with a capital.
    if (py::isinstance<py::bool_>(value))
        return value.cast<bool>() ? "true" : "false";
    if (py::isinstance<py::dict>(value)) {
        std::string word;
        for (const auto item : value.cast<py::dict>()) {
            if (!word.empty())
                word += ',';
            // {"a": 1, "b": 0.5} becomes a=1,b=0.5, in the dict's own order.
            word += py::str(item.first).cast<std::string>() + '=' + numberWord(item.second);
        }
        return word;
    }
    // Must come before the sequence case: a str is a sequence too, and "abc" would come out as
    // a,b,c.
    if (py::isinstance<py::str>(value) || py::isinstance<py::bytes>(value))
        return py::isinstance<py::bytes>(value) ? value.cast<std::string>() : value.cast<std::string>();
    if (py::hasattr(value, "__fspath__"))
        return py::module_::import("os").attr("fsencode")(value).cast<std::string>();
    if (py::isinstance<py::sequence>(value)) {
        // For size, (800, 600) becomes 800x600; under any other name it becomes 800,600.
        const char* between = name == "size" ? "x" : ",";
        std::string word;
        bool first = true;
        for (const auto item : value.cast<py::sequence>()) {
            if (!first)
                word += between;
            first = false;
            word += numberWord(item);
        }
        return word;
    }
    return numberWord(value);
}

void appendWords(std::vector<std::string>& words, const py::dict& options)
{
    for (const auto item : options) {
        const std::string name = optionName(item.first.cast<std::string>());
        const py::handle value = item.second;
        if (value.is_none())
            continue;
        // An unknown keyword gives null here and goes on as an option with a value, which leaves
        // refusing it to the parser.
        const cli::Option* option = cli::optionNamed(std::string_view(name));
        if (option && !option->takesValue()) {
            // A flag: given or not.
            if (PyObject_IsTrue(value.ptr()) == 1)
                words.push_back("--" + name);
            continue;
        }
        // For an option that takes a value, False leaves it out, while True goes on as the word
        // "true".
        if (py::isinstance<py::bool_>(value) && !value.cast<bool>())
            continue;
        words.push_back("--" + name);
        words.push_back(wordOf(value, name));
    }
}

cli::CommandLine parsedLine(const std::vector<std::string>& words, bool settle)
{
    const auto withRecipe = cli::withRecipe(words);
    if (!withRecipe)
        throw py::value_error(withRecipe.why());
    const auto parsed = cli::CommandLine::parse(*withRecipe);
    if (!parsed)
        throw py::value_error(parsed.why());
    cli::CommandLine line = *parsed;
    if (settle)
        if (const auto settled = cli::settleFormat(line); !settled)
            throw py::value_error(settled.why());
    return line;
}

} // namespace orbitplotpython
