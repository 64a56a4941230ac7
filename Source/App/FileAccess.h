#pragma once

#include <optional>
#include <string>
#include <system_error>

// Why a file the window is about to read cannot be read (missing, a folder, no permission): the
// system's error, none when it can be opened for reading.
std::optional<std::error_code> whyUnreadable(const std::string& fileName);

// "<kind> cannot be opened: <name> (<the system's reason>)".
std::string cannotBeOpenedText(const std::string& kind, const std::string& fileName,
                               const std::error_code& reason);
