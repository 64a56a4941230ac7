/*
 * Probes whether a file can be opened for reading and formats the message shown when it cannot.
 */
#include "App/FileAccess.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>

std::optional<std::error_code> whyUnreadable(const std::string& fileName)
{
    std::error_code ignored;
    // A folder opens like a file here and then reads as an empty one.
    if (std::filesystem::is_directory(fileName, ignored))
        return std::make_error_code(std::errc::is_a_directory);
    std::FILE* file = std::fopen(fileName.c_str(), "rb");
    if (file == nullptr) {
        // errno is copied at once. A zero errno becomes EIO, so a failed open never yields error
        // code 0.
        const int error = errno;
        return std::error_code(error != 0 ? error : EIO, std::generic_category());
    }
    std::fclose(file);
    return std::nullopt;
}

std::string cannotBeOpenedText(const std::string& kind, const std::string& fileName,
                               const std::error_code& reason)
{
    return kind + " cannot be opened: " + fileName + " (" + reason.message() + ")";
}
