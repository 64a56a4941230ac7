#pragma once

#include <filesystem>
#include <string>

// One running copy of the program per program folder: an exclusive lock on a per-user lock file
// named from the folder, so a copy in another folder (a second line end on the same machine) runs
// beside it. The lock is held until the object goes or release() is called; the operating
// system drops it when the process ends, however it ends.
namespace platform {

class SingleInstanceLock {
public:
    // The lock file of the program in `programFolder` in the user's runtime folder.
    static std::filesystem::path lockFileFor(const std::filesystem::path& runtimeFolder,
                                             const std::filesystem::path& programFolder);

    explicit SingleInstanceLock(std::filesystem::path lockFile);
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    enum class Outcome {
        Acquired,       // this object holds the lock (also when it held it already)
        HeldElsewhere,  // another copy of the user's own holds it
        Refused,        // the file cannot be used: not the user's own, not private, no access
    };
    // Takes the lock when it can. A file that is not the user's own plain file, closed to
    // everybody else, is refused without being locked; problem() then says why.
    Outcome tryAcquire();
    // True when tryAcquire gives Acquired.
    bool acquire() { return tryAcquire() == Outcome::Acquired; }
    bool isHeld() const { return m_fd >= 0; }
    void release();

    const std::filesystem::path& lockFile() const { return m_lockFile; }
    // Why the last tryAcquire refused the file ("the lock file ... is owned by another user
    // (uid 1001)"); empty otherwise.
    const std::string& problem() const { return m_problem; }

private:
    std::filesystem::path m_lockFile;
    std::string m_problem;
    int m_fd = -1;
};

}  // namespace platform
