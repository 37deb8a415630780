#pragma once

#include <cstddef>

namespace app {

// Under a limit on memory (ulimit -v or -d), Qt's toolkit can fail where an
// allocation does, by a crash or an abort of its own, in any of its
// threads. Where such a limit is set, such a failure is said on stderr in a
// plain line naming the limit, and the program ends at once with 128 + the
// signal, as a shell would report the crash.
void noteCrashesUnderMemoryLimit();

// Whether a limit on memory (ulimit -v or -d) is set.
bool memoryIsLimited();

// The lower of the limits on memory (ulimit -v and -d), in bytes; 0 where
// neither is set.
std::size_t memoryLimit();

// What those limits leave now, beyond the address space mapped (ulimit -v)
// and the data had (ulimit -d): what a render may still take. 0 where
// neither is set; at least 1 where one is.
std::size_t memoryLeft();

// Under a limit on address space, the allocator's threads share its
// arenas: each arena of its own reserves 64 MiB, and a few threads would
// take most of a limit of some hundred MiB before any picture.
void shareAllocatorUnderLimit();

} // namespace app
