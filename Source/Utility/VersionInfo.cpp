/*
 * Fills in version texts for a file. Every field starts as kUnknown and takes the compiled-in
 * texts only when the given name resolves to the same path as the running executable. The build
 * number comes from a constant, whichever file was named.
 */
#include "Utility/VersionInfo.h"

#include <filesystem>
#include <system_error>

#include "Platform/ExecutablePath.h"

// The build may pass its own version text; otherwise these stand.
#ifndef VESK_PRODUCT_VERSION
#define VESK_PRODUCT_VERSION "1.0"
#endif
#ifndef VESK_FILE_VERSION
#define VESK_FILE_VERSION "1.0.0.3713"
#endif

namespace {

const char* const kBuildNumber = "3713";

// Both paths go through weakly_canonical, so a relative name or one with "." or ".." parts still
// matches the executable. An empty name, an unknown executable path or a resolution error gives
// false.
bool isThisExecutable(const std::string& fileName)
{
    if (fileName.empty())
        return false;
    std::filesystem::path self = platform::executablePath();
    if (self.empty())
        return false;
    std::error_code ec;
    std::filesystem::path given = std::filesystem::weakly_canonical(fileName, ec);
    if (ec)
        return false;
    std::filesystem::path own = std::filesystem::weakly_canonical(self, ec);
    // An error on the executable's own path also gives false, so no comparison is made against a
    // partial result.
    return !ec && given == own;
}

}  // namespace

const char* const VersionInfo::kUnknown = "Unknown";

VersionInfo::VersionInfo(const std::string& fileName)
    : m_comments(kUnknown),
      m_companyName(kUnknown),
      m_fileDescription(kUnknown),
      m_fileVersion(kUnknown),
      m_internalName(kUnknown),
      m_legalCopyright(kUnknown),
      m_legalTrademarks(kUnknown),
      m_originalFilename(kUnknown),
      m_productName(kUnknown),
      m_productVersion(kUnknown)
{
    // When the paths differ, every field keeps kUnknown.
    if (!isThisExecutable(fileName))
        return;
    m_comments = "Test tool for the roadside equipment of the Drask motorway signalling system";
    m_companyName = "Vesk";
    m_fileDescription = "Drask Roadside Equipment Test Tool";
    m_fileVersion = VESK_FILE_VERSION;
    m_internalName = "Vesk";
    m_legalCopyright = "Copyright (C) the Vesk developers";
    m_legalTrademarks = "None";
    m_originalFilename = "Vesk";
    m_productName = "Vesk";
    m_productVersion = VESK_PRODUCT_VERSION;
}

std::string VersionInfo::getBuildNumber() const
{
    return kBuildNumber;
}
