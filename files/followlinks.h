#pragma once

#include <string>

namespace files {

// Where `path` leads once its symbolic links are followed, each as the
// kernel's protected_symlinks rule would have it: in a folder that is
// sticky and open to all for writing, as /tmp is, a link is followed only
// when it is ours or the folder owner's. Any other such link, or a loop,
// throws WriteError naming `path`. A path whose last part does not exist
// leads to that name; one that cannot be walked (a trailing slash, a
// missing folder) comes back as it stands, for the writing to tell why.
std::string followLinks(const std::string& path);

} // namespace files
