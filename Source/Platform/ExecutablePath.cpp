/*
 * Finds the executable through /proc/self/exe once, and gives its folder unless a test override is
 * set under the mutex; each override bumps a generation counter that callers compare to know that
 * what they found in the folder is stale.
 */
#include "Platform/ExecutablePath.h"

#include <atomic>
#include <mutex>
#include <system_error>

namespace platform {
namespace {
std::mutex g_mutex;
std::filesystem::path g_override;
std::atomic<std::uint64_t> g_generation{0};
}  // namespace

std::filesystem::path executablePath()
{
    // Read once: the program does not move while it runs, and callers ask often.
    static const std::filesystem::path path = [] {
        std::error_code ec;
        std::filesystem::path p = std::filesystem::read_symlink("/proc/self/exe", ec);
        // On failure the path stays empty, and executableFolder then falls back to the current
        // directory.
        return ec ? std::filesystem::path() : p;
    }();
    return path;
}

std::filesystem::path executableFolder()
{
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (!g_override.empty())
            return g_override;
    }
    std::filesystem::path exe = executablePath();
    return exe.empty() ? std::filesystem::current_path() : exe.parent_path();
}

void overrideExecutableFolder(const std::filesystem::path& folder)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_override = folder;
    ++g_generation;
}

std::uint64_t executableFolderGeneration()
{
    return g_generation.load();
}

}  // namespace platform
