/*
 * Chooses per-user folders from environment values, falling back to the home folder and then the
 * password database. It also checks that the folders and files it relies on belong to the
 * effective user and are shut to others. The public functions take the values as arguments, and
 * the plain forms pass getenv results. Runtime-folder selection either validates a session folder
 * with stat or makes a private folder under the cache folder through makePrivateFolder; both
 * report faults with ownEntryProblem's text. folderTag turns a program folder path into a
 * fixed-width hash, which perUserFile uses to name files.
 */
#include "Platform/UserFolders.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <vector>

#include <pwd.h>
#include <unistd.h>

namespace platform {

namespace {

std::string octalMode(unsigned mode)
{
    char text[8];
    // Only the permission, setuid, setgid and sticky bits are kept: st_mode 0100644 gives "0644".
    std::snprintf(text, sizeof text, "%04o", mode & 07777u);
    return text;
}

const char* typeName(unsigned fileType)
{
    switch (fileType) {
    // Any other type, S_IFREG included, reads "a plain file".
    case S_IFDIR:
        return "a folder";
    case S_IFSOCK:
        return "a socket";
    default:
        return "a plain file";
    }
}

// The home folder of the effective user in the password database; empty when there is none.
std::filesystem::path passwordHome()
{
    // sysconf may give -1 when there is no fixed limit; 16384 bytes are used then.
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(static_cast<std::size_t>(size > 0 ? size : 16384));
    passwd entry{};
    passwd* found = nullptr;
    // A failed lookup, no entry for the uid or a relative home all give empty, which callers treat
    // as no home.
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
        found == nullptr || found->pw_dir == nullptr || found->pw_dir[0] != '/')
        return {};
    return std::filesystem::path(found->pw_dir);
}

}  // namespace

std::filesystem::path runtimeFolderFrom(const char* xdgRuntimeDir)
{
    // A relative or empty value is ignored, as it is for the other variables.
    if (xdgRuntimeDir == nullptr || xdgRuntimeDir[0] != '/')
        return {};
    std::error_code ec;
    std::filesystem::path folder(xdgRuntimeDir);
    // is_directory follows links and reports errors through ec instead of throwing, so a missing
    // path simply gives empty.
    if (!std::filesystem::is_directory(folder, ec))
        return {};
    return folder;
}

std::filesystem::path configFolderFrom(const char* xdgConfigHome, const char* home)
{
    // A relative XDG_CONFIG_HOME is skipped in favour of HOME; unlike the cache folder, there is
    // no password-database fallback.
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

std::filesystem::path cacheFolderFrom(const char* xdgCacheHome, const char* home)
{
    if (xdgCacheHome != nullptr && xdgCacheHome[0] == '/')
        return std::filesystem::path(xdgCacheHome);
    if (home != nullptr && home[0] == '/')
        return std::filesystem::path(home) / ".cache";
    const std::filesystem::path fromDatabase = passwordHome();
    return fromDatabase.empty() ? fromDatabase : fromDatabase / ".cache";
}

std::string ownEntryProblem(const struct ::stat& info, unsigned fileType, unsigned allowedMode)
{
    // Checked first, since a caller's lstat reports the link itself; after stat this branch cannot
    // match.
    if (S_ISLNK(info.st_mode))
        return " is a link, not " + std::string(typeName(fileType));
    if ((info.st_mode & S_IFMT) != fileType)
        return " is not " + std::string(typeName(fileType));
    // Compared with the effective uid, the same one passwordHome looks up.
    if (info.st_uid != ::geteuid())
        return " is owned by another user (uid " + std::to_string(info.st_uid) + ")";
    // Only the 0777 bits are judged: with allowedMode 0755, mode 0775 leaves 0020 and is refused,
    // while 0700 leaves 0 and passes.
    if ((info.st_mode & 0777u & ~allowedMode) != 0)
        return " is open to other users (permissions " + octalMode(info.st_mode) + ")";
    return {};
}

std::string makePrivateFolder(const std::filesystem::path& folder, const std::string& what)
{
    // EEXIST is accepted so that an existing folder is checked instead; any other failure, such as
    // a missing parent, is reported. The umask can only narrow the 0700.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return what + " could not be created: " + std::strerror(errno);
    struct ::stat info {};
    // lstat, so a link standing in the folder's place is reported rather than followed.
    if (::lstat(folder.c_str(), &info) != 0)
        return what + " could not be read: " + std::strerror(errno);
    const std::string problem = ownEntryProblem(info, S_IFDIR, 0700);
    return problem.empty() ? problem : what + problem;
}

RuntimeFolder runtimeFolderFrom(const char* xdgRuntimeDir, const char* xdgCacheHome,
                                const char* home)
{
    RuntimeFolder result;
    const std::filesystem::path given = runtimeFolderFrom(xdgRuntimeDir);
    if (!given.empty()) {
        // The session's own folder; it may be a link, but nobody else may put files into it.
        struct ::stat info {};
        // stat follows a link to the folder, so the checks apply to the folder it points to.
        if (::stat(given.c_str(), &info) != 0) {
            result.problem = "the runtime folder " + given.string() +
                             " (XDG_RUNTIME_DIR) could not be read: " + std::strerror(errno);
            return result;
        }
        // 0755 lets others enter and read but not write: a group- or world-writable folder is
        // refused.
        const std::string problem = ownEntryProblem(info, S_IFDIR, 0755);
        if (!problem.empty()) {
            result.problem =
                "the runtime folder " + given.string() + " (XDG_RUNTIME_DIR)" + problem;
            return result;
        }
        result.folder = given;
        return result;
    }
    // No session folder: a private one of the user's own, never the shared temporary folder.
    const std::filesystem::path cache = cacheFolderFrom(xdgCacheHome, home);
    if (cache.empty()) {
        result.problem = "there is no runtime folder: neither XDG_RUNTIME_DIR nor a home folder "
                         "is set";
        return result;
    }
    std::error_code ec;
    // Errors are ignored here; if the cache folder is still missing, the mkdir in
    // makePrivateFolder fails and reports it.
    std::filesystem::create_directories(cache, ec);
    const std::filesystem::path folder = cache / "vesk-runtime";
    result.problem = makePrivateFolder(folder, "the runtime folder " + folder.string());
    if (result.problem.empty())
        result.folder = folder;
    return result;
}

RuntimeFolder runtimeFolder()
{
    return runtimeFolderFrom(std::getenv("XDG_RUNTIME_DIR"), std::getenv("XDG_CACHE_HOME"),
                             std::getenv("HOME"));
}

std::string folderTag(const std::filesystem::path& programFolder)
{
    std::error_code ec;
    // Resolves links in the part of the path that exists; on failure the plain absolute path is
    // used instead.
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
    // Fills from the right with the low nibble each turn, so the tag is the hash in hex, most
    // significant digit first and zero-padded: a hash of 0x1f gives fifteen zeros then "f" after
    // "1".
    for (int i = 15; i >= 0; --i) {
        tag[static_cast<std::size_t>(i)] = digits[hash & 0xF];
        hash >>= 4;
    }
    return tag;
}

std::filesystem::path perUserFile(const std::filesystem::path& runtime,
                                  const std::filesystem::path& programFolder,
                                  const std::string& stem, const std::string& suffix)
{
    // Example: stem "a" and suffix ".b" give "a-<16 hex digits>.b" in the runtime folder.
    return runtime / (stem + "-" + folderTag(programFolder) + suffix);
}

}  // namespace platform
