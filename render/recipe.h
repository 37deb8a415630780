#pragma once

#include "request.h"

#include <QString>
#include <QStringList>

namespace render {

// A picture's recipe: the options of orbitplot --render that make it
// again, in one order, kept in its PNG as the text chunk `recipekey`,
// behind the version of the recipe's form
// ("v1 --steps 2000000 --skip 0 --view 0,0,0 --scale 1").
inline constexpr char recipekey[] = "orbitplot-recipe";
inline constexpr int recipeversion = 1;

// The options that make the picture of `request`, in the recipe's order,
// each number written so that it reads back as the same.
QStringList optionsof(const renderrequest& request);

// What made a picture: "orbitplot" and its version.
QString software();

// The recipe of `request`.
QString recipeof(const renderrequest& request);

} // namespace render
