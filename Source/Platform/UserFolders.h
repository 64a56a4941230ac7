#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

// Where per-user files of the running program live: the runtime folder (lock file, local socket)
// and the settings folder (the registry file). Each takes the environment value as a parameter so
// the choice can be tested; the plain forms read the environment.
namespace platform {

// $XDG_RUNTIME_DIR when it is an absolute path to a folder; empty otherwise.
std::filesystem::path runtimeFolderFrom(const char* xdgRuntimeDir);
// The runtime folder, or empty when there is none (callers then use the temporary folder with
// the user id in the file name, since that folder is shared between users).
std::filesystem::path runtimeFolder();

// $XDG_CONFIG_HOME when absolute, else $HOME/.config when HOME is absolute; empty otherwise.
std::filesystem::path configFolderFrom(const char* xdgConfigHome, const char* home);
std::filesystem::path configFolder();

// A short, stable name for a program folder, so that copies of the program in different folders
// get their own lock and socket: 16 hexadecimal digits of a hash of the folder's absolute path.
std::string folderTag(const std::filesystem::path& programFolder);

// A per-user file of the program in `programFolder`: "<stem>-<tag><suffix>" in the runtime
// folder, or "<stem>-<tag>-<uid><suffix>" in the temporary folder when there is no runtime folder.
std::filesystem::path perUserFile(const std::filesystem::path& runtime,
                                  const std::filesystem::path& programFolder,
                                  const std::string& stem, const std::string& suffix,
                                  std::uint32_t uid);

}  // namespace platform
