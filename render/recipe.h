#pragma once

#include "request.h"

#include <string>
#include <string_view>
#include <vector>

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
inline constexpr std::string_view steps("steps");
inline constexpr std::string_view skip("skip");
inline constexpr std::string_view view("view");
inline constexpr std::string_view scale("scale");
inline constexpr std::string_view fit("fit");
inline constexpr std::string_view size("size");
inline constexpr std::string_view pan("pan");
inline constexpr std::string_view plain("plain");
inline constexpr std::string_view background("background");
inline constexpr std::string_view density("density");
inline constexpr std::string_view colours("colours");
inline constexpr std::string_view shade("shade");
inline constexpr std::string_view colourBy("colour-by");
inline constexpr std::string_view gamma("gamma");
inline constexpr std::string_view depth("depth");
inline constexpr std::string_view supersample("supersample");
inline constexpr std::string_view smooth("smooth");
inline constexpr std::string_view stereo("stereo");
inline constexpr std::string_view eyeAngle("eye-angle");
inline constexpr std::string_view set("set");
} // namespace optionNames

// The options that make the picture of `request`, in the recipe's order,
// each number written so that it reads back as the same; last, where its
// map is not the window's, one --set of every parameter that differs.
std::vector<std::string> optionsOf(const RenderRequest& request);

// What made a picture: "orbitplot" and its version.
std::string software();

// The recipe of `request`.
std::string recipeOf(const RenderRequest& request);

} // namespace render
