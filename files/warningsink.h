#pragma once

#include <functional>
#include <string>

namespace files {

// Told each thing a new copy could not keep of the file it takes the place
// of (its owner, an attribute, its ACL), as a line for the user that names
// the file. The writing goes on; whoever asked for it tells the user.
using WarningSink = std::function<void(const std::string& warning)>;

} // namespace files
