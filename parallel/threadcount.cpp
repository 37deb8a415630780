#include "threadcount.h"

#include <sched.h>

#include <vector>

namespace parallel {

int idealThreadCount()
{
    // A machine with more processors than one set holds refuses the small
    // set: asked again with two, then four.
    for (std::size_t sets = 1; sets <= 4; sets *= 2) {
        std::vector<cpu_set_t> mask(sets);
        const std::size_t bytes = sizeof(cpu_set_t) * sets;
        if (::sched_getaffinity(0, bytes, mask.data()) == 0) {
            const int count = CPU_COUNT_S(bytes, mask.data());
            return count > 0 ? count : 1;
        }
    }
    return 1;
}

} // namespace parallel
