#pragma once

#include <QLatin1String>
#include <QStringView>

#include <span>

namespace app {

// One of the program's options, as the command line and the files the
// program reads know it.
struct Option {
    QLatin1String name; // without its dashes: "steps"
    char shortName;     // '\0' for none; -h is --help
    bool takesValue;    // --steps 5 or --steps=5; else a flag, as --fit
    bool inRecipe;      // says how the picture looks, so a recipe may give it
};

// Every option of the program.
std::span<const Option> options();

// The option called `name` (without its dashes), or nullptr.
const Option* optionNamed(QStringView name);

} // namespace app
