/*
 * Implements the SyncLinkIo seam by passing each call straight to the system, so the backend sees
 * exactly the kernel's results and failures.
 */
#include "Utility/Microgate/SyncLinkIo.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

class SystemSyncLinkIo : public SyncLinkIo {
public:
    // O_CLOEXEC is added to the caller's flags, so a programme that the process later runs does
    // not inherit a device descriptor.
    int open(const char* path, int flags) override { return ::open(path, flags | O_CLOEXEC); }
    int close(int fd) override { return ::close(fd); }
    int ioctl(int fd, unsigned long request, std::uintptr_t argument) override
    {
        return ::ioctl(fd, request, argument);
    }
    ssize_t read(int fd, void* buffer, std::size_t size) override
    {
        return ::read(fd, buffer, size);
    }
    ssize_t write(int fd, const void* data, std::size_t size) override
    {
        return ::write(fd, data, size);
    }
    int poll(pollfd* fds, nfds_t count, int timeoutMs) override
    {
        return ::poll(fds, count, timeoutMs);
    }
    int error() override { return errno; }
};

}  // namespace

std::unique_ptr<SyncLinkIo> makeSystemSyncLinkIo()
{
    return std::make_unique<SystemSyncLinkIo>();
}
