#pragma once

#include <filesystem>

// One running copy of the program per program folder: an exclusive lock on a per-user lock file
// named from the folder, so a copy in another folder (a second line end on the same machine) runs
// beside it. The lock is held until the object goes or release() is called; the operating
// system drops it when the process ends, however it ends.
namespace platform {

class SingleInstanceLock {
public:
    // The lock file of the program in `programFolder` for the current user.
    static std::filesystem::path lockFileFor(const std::filesystem::path& programFolder);

    explicit SingleInstanceLock(std::filesystem::path lockFile);
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    // True when this object now holds the lock (also when it held it already); false when
    // another holder has it or the file cannot be opened.
    bool acquire();
    bool isHeld() const { return m_fd >= 0; }
    void release();

    const std::filesystem::path& lockFile() const { return m_lockFile; }

private:
    std::filesystem::path m_lockFile;
    int m_fd = -1;
};

}  // namespace platform
