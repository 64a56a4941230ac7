#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "Support/TemporaryFolder.h"

namespace testsupport {

// The user's runtime folder for one test: XDG_RUNTIME_DIR names a fresh folder of the test's own
// while this lives, and what it named before afterwards. Make it before any thread of the test
// looks at the environment, and let it go after they have ended.
class ScopedRuntimeFolder {
public:
    ScopedRuntimeFolder()
    {
        const char* previous = std::getenv("XDG_RUNTIME_DIR");
        m_hadPrevious = previous != nullptr;
        m_previous = previous ? previous : "";
        ::setenv("XDG_RUNTIME_DIR", m_folder.path().c_str(), 1);
    }
    ~ScopedRuntimeFolder()
    {
        if (m_hadPrevious)
            ::setenv("XDG_RUNTIME_DIR", m_previous.c_str(), 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
    }
    ScopedRuntimeFolder(const ScopedRuntimeFolder&) = delete;
    ScopedRuntimeFolder& operator=(const ScopedRuntimeFolder&) = delete;

    const std::filesystem::path& path() const { return m_folder.path(); }

    // Another local user (uid 4242; the tests run as root) made the lines folder first. Returns
    // the cause the lines layer gives for it; empty when it could not be planted.
    std::string plantLinesFolderOfAnotherUser() const
    {
        const std::filesystem::path root = path() / "vesk-lines";
        if (::mkdir(root.c_str(), 0700) != 0 || ::chown(root.c_str(), 4242, 4242) != 0)
            return {};
        return "the lines folder " + root.string() + " is owned by another user (uid 4242)";
    }

private:
    TemporaryFolder m_folder{"vesk-runtime"};
    bool m_hadPrevious = false;
    std::string m_previous;
};

}  // namespace testsupport
