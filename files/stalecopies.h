#pragma once

#include <string>

namespace files {

// A new copy's name in its folder: this, then six letters or digits.
inline constexpr char copyPrefix[] = ".orbitplot-";

// Marks the new copy just made on `fd` as a live writer's, with a lock
// held until it is closed. False where a sweep (below) took it from its
// folder first: make another.
bool claimCopy(int fd);

// Removes from `folder` the new copies that writers of ours left when
// they were killed: regular files of our user under a copy's name that no
// live writer holds. Links are never followed, nothing else is touched.
void removeStaleCopies(const std::string& folder);

} // namespace files
