#pragma once

#include "request.h"

#include <QLatin1String>
#include <QString>
#include <QStringList>

namespace render {

// A picture's recipe: the options of orbitplot --render that make it
// again, in one order, kept in its PNG as the text chunk `recipeKey`,
// behind the version of the recipe's form
// ("v1 --steps 2000000 --skip 0 --view 0,0,0 --scale 1").
inline constexpr char recipeKey[] = "orbitplot-recipe";
inline constexpr int recipeVersion = 1;

// The names, without their dashes, of the options a recipe gives: the
// program's table of options has them from here.
namespace optionNames {
inline constexpr QLatin1String steps("steps");
inline constexpr QLatin1String skip("skip");
inline constexpr QLatin1String view("view");
inline constexpr QLatin1String scale("scale");
inline constexpr QLatin1String fit("fit");
inline constexpr QLatin1String size("size");
inline constexpr QLatin1String pan("pan");
inline constexpr QLatin1String plain("plain");
inline constexpr QLatin1String background("background");
inline constexpr QLatin1String density("density");
inline constexpr QLatin1String colours("colours");
inline constexpr QLatin1String shade("shade");
inline constexpr QLatin1String colourBy("colour-by");
inline constexpr QLatin1String gamma("gamma");
inline constexpr QLatin1String depth("depth");
inline constexpr QLatin1String stereo("stereo");
inline constexpr QLatin1String eyeAngle("eye-angle");
inline constexpr QLatin1String set("set");
} // namespace optionNames

// The options that make the picture of `request`, in the recipe's order,
// each number written so that it reads back as the same; last, where its
// map is not the window's, one --set of every parameter that differs.
QStringList optionsOf(const RenderRequest& request);

// What made a picture: "orbitplot" and its version.
QString software();

// The recipe of `request`.
QString recipeOf(const RenderRequest& request);

} // namespace render
