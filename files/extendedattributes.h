#pragma once

#include "warningsink.h"

#include <string>

namespace files {

// Gives the open file `to` the extended attributes of the file at `from`,
// as cp --preserve=all does: its access ACL among them, which is to be set
// after the mode, since a mode set later rewrites the ACL's mask; without
// one there, `to` keeps none it took from its folder's default ACL. A
// capability is not copied: a picture is never a program. An attribute
// the filesystem does not hold is passed over; any other that cannot be
// copied is a warning naming `path`, told to `warn`.
void copyAttributes(const std::string& from, int to, const std::string& path, const WarningSink& warn);

} // namespace files
