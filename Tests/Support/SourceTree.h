#pragma once

#include <filesystem>

// The source tree the build was made from, for the sample files under Data/ and the corpora under
// Tests/. Given by the build rather than taken from __FILE__, which a compiler cache may leave
// relative to the build folder.
namespace testsupport {

inline std::filesystem::path sourceRoot()
{
    return std::filesystem::path(VESK_SOURCE_DIR);
}

}  // namespace testsupport
