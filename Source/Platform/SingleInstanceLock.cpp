#include "Platform/SingleInstanceLock.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Platform/UserFolders.h"

namespace platform {

std::filesystem::path SingleInstanceLock::lockFileFor(const std::filesystem::path& runtimeFolder,
                                                      const std::filesystem::path& programFolder)
{
    return perUserFile(runtimeFolder, programFolder, "VeskUniqueMutex", ".lock");
}

SingleInstanceLock::SingleInstanceLock(std::filesystem::path lockFile)
    : m_lockFile(std::move(lockFile))
{
}

SingleInstanceLock::~SingleInstanceLock()
{
    release();
}

SingleInstanceLock::Outcome SingleInstanceLock::tryAcquire()
{
    m_problem.clear();
    if (m_fd >= 0)
        return Outcome::Acquired;
    const std::string what = "the lock file " + m_lockFile.string();
    // No following of links, and no waiting on a pipe someone put there.
    int fd =
        ::open(m_lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0) {
        m_problem = errno == ELOOP ? what + " is a link, not a plain file"
                                   : what + " could not be opened: " + std::strerror(errno);
        return Outcome::Refused;
    }
    // A file another user made or can open could be locked by them to keep the program from
    // starting: only the user's own private file is locked.
    struct ::stat info {};
    if (::fstat(fd, &info) != 0) {
        m_problem = what + " could not be read: " + std::strerror(errno);
        ::close(fd);
        return Outcome::Refused;
    }
    if (const std::string problem = ownEntryProblem(info, S_IFREG, 0600); !problem.empty()) {
        m_problem = what + problem;
        ::close(fd);
        return Outcome::Refused;
    }
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK)
            return Outcome::HeldElsewhere;
        m_problem = what + " could not be locked: " + std::strerror(error);
        return Outcome::Refused;
    }
    m_fd = fd;
    return Outcome::Acquired;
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
