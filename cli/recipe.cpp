#include "recipe.h"

#include "colouroption.h"

#include "arguments.h"
#include "commandline.h"
#include "message.h"
#include "optionparser.h"
#include "optiontable.h"
#include "optiontext.h"

#include "imagefile/keptext.h"


#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cli {

namespace {

// `arguments` read as the command line reads them, every option of the
// program known, and nothing checked but their words.
ParsedLine readWords(const std::vector<std::string>& arguments)
{
    return parseOptions(std::span(arguments).subspan(std::min<std::size_t>(1, arguments.size())), tableOptions());
}

std::string cannotRead(const std::string& path, const std::string& why)
{
    return Message("cannot read the recipe of %1: %2").arg(path, why);
}

// The recipe kept in the picture at `path`, or why there is none.
orbitplot::Checked<std::string, std::string> recipeText(const std::string& path)
{
    // Not waiting for a pipe's writer: one without reads as empty.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    struct stat status {};
    if (fd < 0 || ::fstat(fd, &status) != 0) {
        const std::string why = cannotRead(path, std::strerror(errno));
        if (fd >= 0)
            ::close(fd);
        return orbitplot::refused(why);
    }
    if (S_ISDIR(status.st_mode)) {
        ::close(fd);
        return orbitplot::refused(cannotRead(path, "it is a folder"));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // Read through the descriptor; skipped over where the file can seek.
    int failure = 0;
    const auto read = [&](char* into, std::int64_t size) -> std::int64_t {
        for (;;) {
            const ssize_t got = ::read(fd, into, std::size_t(size));
            if (got >= 0)
                return got;
            if (errno != EINTR) {
                failure = errno;
                return -1;
            }
        }
    };
    const auto skip = [&](std::int64_t size) { return ::lseek(fd, off_t(size), SEEK_CUR) >= 0; };
    const imagefile::KeptText kept = imagefile::keptText(
        {read, S_ISREG(status.st_mode) ? std::function<bool(std::int64_t)>(skip) : std::function<bool(std::int64_t)>()},
        render::recipeKey);
    ::close(fd);
    if (failure != 0)
        return orbitplot::refused(cannotRead(path, std::strerror(failure)));
    if (kept.found == imagefile::KeptText::Found::Damaged)
        return orbitplot::refused(cannotRead(path, "the picture is damaged"));
    if (kept.found == imagefile::KeptText::Found::Twice)
        return orbitplot::refused(Message("%1 holds more than one orbitplot recipe").arg(path).text());
    if (kept.found == imagefile::KeptText::Found::None)
        return orbitplot::refused(Message("%1 holds no orbitplot recipe").arg(path).text());
    if (kept.text.empty())
        return orbitplot::refused(Message("the recipe of %1 is not one that orbitplot writes").arg(path).text());
    return kept.text;
}

// Whether `word` is the recipe's form as the writer writes it: v and a
// number without leading zeros.
bool isForm(std::string_view word)
{
    return word.size() >= 2 && word[0] == 'v' && word[1] >= '1' && word[1] <= '9' &&
           std::all_of(word.begin() + 1, word.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The option names in `text`, each as its --name, in their order.
std::vector<std::string> dashedNames(std::string_view text)
{
    std::vector<std::string> names;
    for (std::size_t at = 0; (at = text.find("--", at)) != std::string_view::npos;) {
        std::size_t end = at + 2;
        while (end < text.size() && ((text[end] >= 'a' && text[end] <= 'z') || text[end] == '-'))
            ++end;
        if (end == at + 2) {
            ++at;
            continue;
        }
        names.emplace_back(text.substr(at + 2, end - at - 2));
        at = end;
    }
    return names;
}

bool allowedInRecipe(const Option& option)
{
    return option.inRecipe;
}

// The option as the command line gets it from a recipe: one word, so that
// nothing beside it can be read as its value.
std::string oneWord(const GivenOption& given)
{
    return "--" + std::string(std::string_view(given.option->name)) +
           (given.option->takesValue() ? '=' + given.value : std::string());
}

// `text` split at each `separator`, empty pieces kept.
std::vector<std::string> splitAt(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    for (std::size_t start = 0;;) {
        const std::size_t at = text.find(separator, start);
        pieces.push_back(text.substr(start, at == std::string::npos ? at : at - start));
        if (at == std::string::npos)
            return pieces;
        start = at + 1;
    }
}

// The options of the recipe in the picture at `path`, each checked as the
// command line checks it, or why they cannot be followed, whole.
orbitplot::Checked<std::string, std::vector<GivenOption>> recipeOptions(const std::string& program,
                                                                         const std::string& path)
{
    const orbitplot::Checked<std::string, std::string> read = recipeText(path);
    if (!read)
        return orbitplot::refused(read.why());
    const std::string& text = *read;
    // The form: v and its number, as the writer writes it.
    const std::size_t space = text.find(' ');
    const std::string form = text.substr(0, space);
    if (!isForm(form))
        return orbitplot::refused(Message("the recipe of %1 is not one that orbitplot writes").arg(path).text());
    if (form.substr(1) != std::to_string(render::recipeVersion))
        return orbitplot::refused(Message("the recipe of %1 is of form %2, and this orbitplot follows form %3 only; "
                                          "a newer orbitplot made it")
                                      .arg(path, form.substr(1))
                                      .arg(render::recipeVersion)
                                      .text());
    const std::string source = Message("the recipe of %1").arg(path);
    const orbitplot::Checked<std::string, std::vector<GivenOption>> given =
        space != std::string::npos ? readOptions(std::string_view(text).substr(space + 1), source, allowedInRecipe)
                                   : std::vector<GivenOption>();
    if (!given)
        return orbitplot::refused(given.why());
    // A recipe keeps a palette's colours; a file it named might be anything.
    for (const GivenOption& option : *given)
        if (option.option->name == optionNames::colours && namesPaletteFile(option.value))
            return orbitplot::refused(Message("%1 holds '%2': a recipe names no file").arg(source, option.written).text());

    // The values, checked together as the command line checks a picture's.
    std::vector<std::string> alone{program, "--" + std::string(optionNames::render), "-"};
    for (const GivenOption& option : *given)
        alone.push_back(oneWord(option));
    const orbitplot::Checked<std::string, CommandLine> checked = CommandLine::parse(alone);
    if (checked)
        return *given;
    for (const std::string& name : dashedNames(checked.why()))
        for (const GivenOption& option : *given)
            if (option.option->name == name)
                return orbitplot::refused(
                    Message("%1 holds '%2': %3").arg(source, option.written, checked.why()).text());
    return orbitplot::refused(Message("%1 cannot be followed: %2").arg(source, checked.why()).text());
}

} // namespace

orbitplot::Checked<std::string, std::vector<std::string>> withRecipe(const std::vector<std::string>& arguments)
{
    const ParsedLine words = readWords(arguments);
    if (!words.ok()) {
        if (words.errorText() == "Missing value after '--recipe'.")
            return orbitplot::refused(std::string("--recipe needs the name of a picture that orbitplot made"));
        return arguments;
    }
    // A line the command line refuses, or that draws no picture, is its to
    // answer; a recipe is read for --render and --explore alone.
    namespace named = optionNames;
    const auto isSet = [&](std::string_view name) { return words.isSet(name); };
    if (!isSet(named::recipe) || words.values(std::string_view(named::recipe)).size() > 1 ||
        !words.positionalArguments().empty() || isSet(named::help) || isSet(named::version) ||
        !(isSet(named::render) || isSet(named::explore)))
        return arguments;
    const std::string path = words.value(named::recipe);
    if (path.empty())
        return orbitplot::refused(std::string("--recipe needs the name of a picture that orbitplot made"));
    const std::string program = arguments.empty() ? std::string() : arguments.front();
    const orbitplot::Checked<std::string, std::vector<GivenOption>> recipe = recipeOptions(program, path);
    if (!recipe)
        return orbitplot::refused(recipe.why());

    std::vector<std::string_view> given(words.optionNames().begin(), words.optionNames().end());
    const auto isGiven = [&](std::string_view name) {
        return std::find(given.begin(), given.end(), name) != given.end();
    };
    // --fit and --scale each stand for the scale: one given overrides the
    // recipe's other.
    if (isGiven(std::string_view(named::scale)))
        given.push_back(std::string_view(named::fit));
    if (isGiven(std::string_view(named::fit)))
        given.push_back(std::string_view(named::scale));
    // A --map of the line is the whole map; a --set of the line overrides
    // the parameters it names, and the recipe's others stay.
    std::vector<std::string> setNames;
    for (const std::string& value : words.values(std::string_view(named::set)))
        for (const std::string& each : splitAt(value, ','))
            setNames.push_back(each.substr(0, each.find('=')));
    // Ahead of the line's own words, where none of them can be taken as
    // the value of an option of the recipe, nor end the options before it.
    std::vector<std::string> line{program};
    for (const GivenOption& option : *recipe) {
        if (option.option->name == named::set) {
            if (isGiven(std::string_view(named::map)))
                continue;
            std::string kept;
            for (const std::string& each : splitAt(option.value, ','))
                if (std::find(setNames.begin(), setNames.end(), each.substr(0, each.find('='))) == setNames.end())
                    kept += (kept.empty() ? "" : ",") + each;
            if (!kept.empty())
                line.push_back("--" + std::string(std::string_view(named::set)) + '=' + kept);
        } else if (!isGiven(std::string_view(option.option->name))) {
            line.push_back(oneWord(option));
        }
    }
    if (!arguments.empty())
        line.insert(line.end(), arguments.begin() + 1, arguments.end());
    return line;
}

} // namespace cli
