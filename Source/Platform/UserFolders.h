#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include <sys/stat.h>

// Where per-user files of the running program live: the runtime folder (lock file, local socket,
// the virtual lines) and the settings folder (the registry file). Each takes the environment
// values as parameters so the choice can be tested; the plain forms read the environment.
namespace platform {

// $XDG_RUNTIME_DIR when it is an absolute path to a folder; empty otherwise.
std::filesystem::path runtimeFolderFrom(const char* xdgRuntimeDir);

// $XDG_CONFIG_HOME when absolute, else $HOME/.config when HOME is absolute; empty otherwise.
std::filesystem::path configFolderFrom(const char* xdgConfigHome, const char* home);
std::filesystem::path configFolder();

// $XDG_CACHE_HOME when absolute, else $HOME/.cache when HOME is absolute, else the .cache folder
// of the user's home in the password database; empty when there is none.
std::filesystem::path cacheFolderFrom(const char* xdgCacheHome, const char* home);

// The per-user runtime folder, or why there is none that can be used.
struct RuntimeFolder {
    std::filesystem::path folder;  // empty when not usable
    std::string problem;           // what to tell the user; empty when usable
};

// $XDG_RUNTIME_DIR when given, else the private folder "vesk-runtime" in the user's cache
// folder, made owner-only. Files there are named after nothing secret, so the folder itself is
// what keeps other users away: a given folder must belong to the user and be writable by nobody
// else; the private one must belong to the user, be a real folder (not a link) and be closed to
// everybody else.
RuntimeFolder runtimeFolderFrom(const char* xdgRuntimeDir, const char* xdgCacheHome,
                                const char* home);
RuntimeFolder runtimeFolder();

// Makes `folder` (its parent must exist) owner-only, or accepts it when it is already a folder
// of the user's own that nobody else can enter; links are not followed. Empty when usable, else
// what is wrong, naming the folder as `what` (e.g. "the lines folder /run/user/1/vesk-lines").
std::string makePrivateFolder(const std::filesystem::path& folder, const std::string& what);

// A short, stable name for a program folder, so that copies of the program in different folders
// get their own lock and socket: 16 hexadecimal digits of a hash of the folder's absolute path.
std::string folderTag(const std::filesystem::path& programFolder);

// A per-user file of the program in `programFolder`: "<stem>-<tag><suffix>" in the runtime
// folder.
std::filesystem::path perUserFile(const std::filesystem::path& runtime,
                                  const std::filesystem::path& programFolder,
                                  const std::string& stem, const std::string& suffix);

// " is owned by another user (uid n)" and the like: what is wrong with a file or folder of the
// runtime folder whose lstat/fstat gave `info`, for a file of `fileType` (S_IFREG, S_IFDIR,
// S_IFSOCK) whose permission bits must stay within `allowedMode`. Empty when it is the user's own
// and fits.
std::string ownEntryProblem(const struct ::stat& info, unsigned fileType, unsigned allowedMode);

}  // namespace platform
