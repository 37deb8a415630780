#include "parallel/threadcount.h"

#include <QThread>

#include <gtest/gtest.h>

#include <sched.h>

#include <vector>

namespace {

// The processors the calling thread may run on, in order.
std::vector<int> allowedProcessors()
{
    cpu_set_t mask;
    CPU_ZERO(&mask);
    std::vector<int> allowed;
    if (::sched_getaffinity(0, sizeof mask, &mask) == 0)
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
            if (CPU_ISSET(cpu, &mask))
                allowed.push_back(cpu);
    return allowed;
}

// Keeps the thread to the first `count` of `allowed` while it lives.
class Confined {
public:
    Confined(const std::vector<int>& allowed, std::size_t count)
    {
        ::sched_getaffinity(0, sizeof m_was, &m_was);
        cpu_set_t mask;
        CPU_ZERO(&mask);
        for (std::size_t i = 0; i < count && i < allowed.size(); ++i)
            CPU_SET(allowed[i], &mask);
        m_set = ::sched_setaffinity(0, sizeof mask, &mask) == 0;
    }
    ~Confined() { ::sched_setaffinity(0, sizeof m_was, &m_was); }
    Confined(const Confined&) = delete;
    Confined& operator=(const Confined&) = delete;

    bool set() const { return m_set; }

private:
    cpu_set_t m_was;
    bool m_set = false;
};

// The processors the thread may run on, all of them or a few, counted as
// Qt counts them.
TEST(IdealThreadCount, FollowsTheAffinityAsQtDoes)
{
    const std::vector<int> allowed = allowedProcessors();
    ASSERT_FALSE(allowed.empty());
    for (const std::size_t count : {std::size_t(1), std::size_t(2), allowed.size() - 1, allowed.size()}) {
        if (count < 1 || count > allowed.size())
            continue;
        const Confined confined(allowed, count);
        ASSERT_TRUE(confined.set());
        EXPECT_EQ(parallel::idealThreadCount(), int(count)) << count << " processors";
        EXPECT_EQ(parallel::idealThreadCount(), QThread::idealThreadCount()) << count << " processors";
    }
}

} // namespace
