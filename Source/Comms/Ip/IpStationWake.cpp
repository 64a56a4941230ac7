#include "Comms/Ip/IpStationWake.h"

#include <algorithm>
#include <cerrno>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {
// Without an event to wait on, a wake-up is only seen at the end of a wait: keep them short.
constexpr std::uint32_t kBlindWaitMs = 1;
}  // namespace

IpStationWake::IpStationWake() : m_event(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

IpStationWake::~IpStationWake()
{
    if (m_event != -1)
        ::close(m_event);
}

void IpStationWake::wake()
{
    if (m_event == -1)
        return;
    const std::uint64_t one = 1;
    // A full counter (never reached) still reads as woken.
    [[maybe_unused]] const ssize_t written = ::write(m_event, &one, sizeof one);
}

bool IpStationWake::wait(int socket, short events, std::uint32_t timeoutMs)
{
    pollfd fds[2] = {};
    nfds_t count = 0;
    if (m_event != -1)
        fds[count++] = pollfd{m_event, POLLIN, 0};
    else
        timeoutMs = std::min(timeoutMs, kBlindWaitMs);
    if (socket != -1)
        fds[count++] = pollfd{socket, events, 0};
    const int limit = static_cast<int>(std::min<std::uint32_t>(timeoutMs, 0x7FFFFFFF));
    int ready = 0;
    do {
        ready = ::poll(fds, count, limit);
    } while (ready < 0 && errno == EINTR);
    m_quiet = ready <= 0;
    if (ready <= 0)
        return false;
    if (m_event != -1 && (fds[0].revents & POLLIN) != 0) {
        std::uint64_t value = 0;
        [[maybe_unused]] const ssize_t read = ::read(m_event, &value, sizeof value);
    }
    return true;
}
