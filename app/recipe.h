#pragma once

#include "render/renderorbit.h"

#include <QString>
#include <QStringList>

namespace app {

// A picture's recipe: the options that make it again, in one order, kept in
// its PNG as the text chunk `recipekey`, behind the version of the recipe's
// form ("v1 --steps 2000000 --skip 0 --view 0,0,0 --scale 1").
inline constexpr char recipekey[] = "orbitplot-recipe";
inline constexpr int recipeversion = 1;

QString recipeof(const render::renderrequest& request);

// The command line with the options of the recipe that --recipe FILE names
// added, where the line does not give them itself: the line's own options
// override the recipe's. Without --recipe, the line as it is. Empty, with
// `why` said, where the recipe cannot be had or followed.
QStringList withrecipe(const QStringList& arguments, QString& why);

} // namespace app
