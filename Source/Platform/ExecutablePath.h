#pragma once

#include <cstdint>
#include <filesystem>

namespace platform {

// The running executable's full path and its folder (where settings, logs and libOstrel.so live).
std::filesystem::path executablePath();
std::filesystem::path executableFolder();

// Tests point the folder elsewhere (a temporary folder); an empty path restores the real one.
void overrideExecutableFolder(const std::filesystem::path& folder);
// Changes whenever the folder is pointed elsewhere, so that what was found in it can be kept
// until then without asking for the folder each time.
std::uint64_t executableFolderGeneration();

}  // namespace platform
