#include "Platform/UserFolders.h"

#include <cstdlib>
#include <system_error>

namespace platform {

std::filesystem::path runtimeFolderFrom(const char* xdgRuntimeDir)
{
    if (xdgRuntimeDir == nullptr || xdgRuntimeDir[0] != '/')
        return {};
    std::error_code ec;
    std::filesystem::path folder(xdgRuntimeDir);
    if (!std::filesystem::is_directory(folder, ec))
        return {};
    return folder;
}

std::filesystem::path runtimeFolder()
{
    return runtimeFolderFrom(std::getenv("XDG_RUNTIME_DIR"));
}

std::filesystem::path configFolderFrom(const char* xdgConfigHome, const char* home)
{
    if (xdgConfigHome != nullptr && xdgConfigHome[0] == '/')
        return std::filesystem::path(xdgConfigHome);
    if (home != nullptr && home[0] == '/')
        return std::filesystem::path(home) / ".config";
    return {};
}

std::filesystem::path configFolder()
{
    return configFolderFrom(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
}

std::string folderTag(const std::filesystem::path& programFolder)
{
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::weakly_canonical(programFolder, ec);
    if (ec)
        absolute = std::filesystem::absolute(programFolder, ec);
    absolute = absolute.lexically_normal();
    // "/opt/vesk/" and "/opt/vesk" are one folder.
    if (!absolute.has_filename() && absolute != absolute.root_path())
        absolute = absolute.parent_path();
    // FNV-1a, 64 bits: stable between runs and builds, unlike std::hash.
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : absolute.string()) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    static const char digits[] = "0123456789abcdef";
    std::string tag(16, '0');
    for (int i = 15; i >= 0; --i) {
        tag[static_cast<std::size_t>(i)] = digits[hash & 0xF];
        hash >>= 4;
    }
    return tag;
}

std::filesystem::path perUserFile(const std::filesystem::path& runtime,
                                  const std::filesystem::path& programFolder,
                                  const std::string& stem, const std::string& suffix,
                                  std::uint32_t uid)
{
    const std::string base = stem + "-" + folderTag(programFolder);
    if (!runtime.empty())
        return runtime / (base + suffix);
    std::error_code ec;
    std::filesystem::path temporary = std::filesystem::temp_directory_path(ec);
    if (ec)
        temporary = "/tmp";
    return temporary / (base + "-" + std::to_string(uid) + suffix);
}

}  // namespace platform
