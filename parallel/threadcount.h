#pragma once

namespace parallel {

// The threads that can run at once: the processors this process may run on
// (its affinity, as taskset or a container's cpuset leaves it), counted as
// Qt's QThread::idealThreadCount() counts them, so that every crew and
// strip budget is sized the same with or without the toolkit. At least 1.
int idealThreadCount();

} // namespace parallel
