/*
 * Moves the process between the normal nice value and the lowest one the user may set. The work
 * goes through a PrioritySystem that is either given, as tests do, or a Linux one owned here.
 * setRealtime reads the allowed floor first and then sets every thread. currentNice changes only
 * after a set succeeds.
 */
#include "Platform/ProcessPriority.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <sys/resource.h>
#include <sys/types.h>
#include <unistd.h>

namespace platform {
namespace {

class LinuxPrioritySystem : public PrioritySystem {
public:
    std::optional<int> lowestAllowedNice() override
    {
        if (::geteuid() == 0)
            return ProcessPriority::kHighestNice;
        struct rlimit limit {};
        if (::getrlimit(RLIMIT_NICE, &limit) != 0)
            return std::nullopt;
        // RLIMIT_NICE holds 20 - nice floor (0 or 1: no raising at all).
        if (limit.rlim_cur == RLIM_INFINITY)
            return ProcessPriority::kHighestNice;
        // rlim_cur 30 gives 20 - 30 = -10, and 40 gives -20; 0 gives 20, which the clamp turns
        // into 19.
        const long floor = 20 - static_cast<long>(limit.rlim_cur);
        return static_cast<int>(std::clamp(floor, -20L, 19L));
    }

    bool setNice(int nice) override
    {
        // Nice values belong to threads on Linux; the priority class they stand in for belongs
        // to the whole process, so every thread is set, and threads started later inherit it.
        bool allSet = true;
        bool any = false;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", ec)) {
            const std::string name = entry.path().filename().string();
            char* end = nullptr;
            const long tid = std::strtol(name.c_str(), &end, 10);
            if (end == name.c_str() || *end != '\0')
                continue;
            any = true;
            if (::setpriority(PRIO_PROCESS, static_cast<id_t>(tid), nice) != 0)
                allSet = false;
        }
        // When the task folder could not be read or listed no thread, the value is set through id
        // 0, the calling thread, instead.
        if (!any)
            return ::setpriority(PRIO_PROCESS, 0, nice) == 0;
        return allSet;
    }
};

}  // namespace

std::unique_ptr<PrioritySystem> makeLinuxPrioritySystem()
{
    return std::make_unique<LinuxPrioritySystem>();
}

// m_owned is declared before m_system, so it is built first and m_system may point at it.
ProcessPriority::ProcessPriority(PrioritySystem* system)
    : m_owned(system ? nullptr : makeLinuxPrioritySystem()),
      m_system(system ? system : m_owned.get())
{
}

ProcessPriority::~ProcessPriority() = default;

bool ProcessPriority::setNormal()
{
    if (!m_system->setNice(kNormalNice))
        return false;
    m_nice = kNormalNice;
    return true;
}

bool ProcessPriority::setRealtime()
{
    const std::optional<int> lowest = m_system->lowestAllowedNice();
    // A floor at or above 0 cannot raise anything, so nothing is set.
    if (!lowest || *lowest >= kNormalNice)
        return false;
    // The target is the floor itself: a floor of -10 gives -10, and root or an unlimited limit
    // gives -20.
    const int target = std::max(*lowest, kHighestNice);
    if (!m_system->setNice(target))
        return false;
    m_nice = target;
    return true;
}

}  // namespace platform
