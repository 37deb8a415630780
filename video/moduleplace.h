#pragma once

#include "errors/checked.h"

#include <QByteArray>
#include <QString>

namespace video {

// The video module this program may load: beside its build, for the
// program of the build tree, or where it is installed, relative to the
// program. Found through the program's own path; where that cannot be had
// (no /proc), why not, never a guess.
orbitplot::Checked<QString, QByteArray> modulePlace();

} // namespace video
