#include "Platform/SingleInstanceLock.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "Platform/UserFolders.h"

namespace platform {

std::filesystem::path SingleInstanceLock::lockFileFor(const std::filesystem::path& programFolder)
{
    return perUserFile(runtimeFolder(), programFolder, "VeskUniqueMutex", ".lock",
                       static_cast<std::uint32_t>(::geteuid()));
}

SingleInstanceLock::SingleInstanceLock(std::filesystem::path lockFile)
    : m_lockFile(std::move(lockFile))
{
}

SingleInstanceLock::~SingleInstanceLock()
{
    release();
}

bool SingleInstanceLock::acquire()
{
    if (m_fd >= 0)
        return true;
    // No following of links: in the shared temporary folder someone else may have put one there.
    int fd = ::open(m_lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

void SingleInstanceLock::release()
{
    if (m_fd < 0)
        return;
    // The file stays: removing it would let a third copy lock a fresh file while a second still
    // waits on the old one.
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
}

}  // namespace platform
