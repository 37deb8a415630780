#include "progressline.h"

#include <unistd.h>

namespace app {

progressline::progressline(std::FILE* terminal, counting counted)
    : out(isatty(fileno(terminal)) ? terminal : nullptr), what(counted)
{
}

progressline::~progressline()
{
    if (shown)
        std::fputc('\n', out);
}

void progressline::show(std::int64_t done, std::int64_t total)
{
    if (!out)
        return;
    const clock::time_point now = clock::now();
    const double seconds = std::chrono::duration<double>(now - start).count();
    if (seconds < 1 || (shown && now - lastshown < std::chrono::milliseconds(250) && done < total))
        return;
    lastshown = now;
    shown = true;
    const double rate = double(done) / seconds;
    const double left = rate > 0 ? double(total - done) / rate : 0;
    const long whole = long(left + 0.5);
    if (what == counting::frames)
        std::fprintf(out, "\r%ld of %ld frames, %.1f a second, %ld:%02ld:%02ld left \x1b[K", long(done), long(total),
                     rate, whole / 3600, whole / 60 % 60, whole % 60);
    else
        std::fprintf(out, "\r%5.1f%% done, %.1f million steps a second, %ld:%02ld:%02ld left \x1b[K",
                     100.0 * double(done) / double(total), rate / 1e6, whole / 3600, whole / 60 % 60, whole % 60);
    std::fflush(out);
}

} // namespace app
