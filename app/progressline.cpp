/*
 * Keeps one line of a terminal up to date with the work done, its speed and the time left. The
 * constructor settles once whether there is a terminal, show() limits how often the line is
 * redrawn, and the destructor ends the line if one was drawn.
 */
#include "progressline.h"

#include <unistd.h>

namespace app {

ProgressLine::ProgressLine(std::FILE* terminal, Counting counted)
    : m_out(isatty(fileno(terminal)) ? terminal : nullptr), m_what(counted)
{
}

ProgressLine::~ProgressLine()
{
    if (m_shown)
        std::fputc('\n', m_out);
}

void ProgressLine::show(std::int64_t done, std::int64_t total)
{
    if (!m_out)
        return;
    const Clock::time_point now = Clock::now();
    const double seconds = std::chrono::duration<double>(now - m_start).count();
    // Nothing shows in the first second; later calls draw at most every 250 ms, except that
    // finished work is drawn at once.
    if (seconds < 1 || (m_shown && now - m_lastShown < std::chrono::milliseconds(250) && done < total))
        return;
    m_lastShown = now;
    m_shown = true;
    const double rate = double(done) / seconds;
    // With nothing done the rate is 0, which must not become a divisor.
    const double left = rate > 0 ? double(total - done) / rate : 0;
    // Rounds to the nearest second: 3725.6 becomes 3726, shown as 1:02:06.
    const long whole = long(left + 0.5);
    if (m_what == Counting::Columns || m_what == Counting::Pixels || m_what == Counting::Walks)
        std::fprintf(m_out, "\r%ld of %ld %s, %.0f a second, %ld:%02ld:%02ld left \x1b[K", long(done), long(total),
                     m_what == Counting::Columns  ? "columns"
                     : m_what == Counting::Pixels ? "pixels"
                                                  : "members", rate, whole / 3600, whole / 60 % 60,
                     whole % 60);
    else if (m_what == Counting::Frames)
        std::fprintf(m_out, "\r%ld of %ld frames, %.1f a second, %ld:%02ld:%02ld left \x1b[K", long(done), long(total),
                     rate, whole / 3600, whole / 60 % 60, whole % 60);
    else
        std::fprintf(m_out, "\r%5.1f%% done, %.1f million steps a second, %ld:%02ld:%02ld left \x1b[K",
                     100.0 * double(done) / double(total), rate / 1e6, whole / 3600, whole / 60 % 60, whole % 60);
    std::fflush(m_out);
}

} // namespace app
