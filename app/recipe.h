#pragma once

#include "render/recipe.h"

#include <QString>
#include <QStringList>

namespace app {

// The command line with the options of the recipe that --recipe FILE names
// added, where the line does not give them itself: the line's own options
// override the recipe's. Without --recipe, the line as it is. Empty, with
// `why` said, where the recipe cannot be had or followed.
QStringList withrecipe(const QStringList& arguments, QString& why);

} // namespace app
