#pragma once

#include <string>

// The version texts of an executable file. Linux executables carry no version resource, so the
// program's own texts are compiled in and given for the running executable's own path; any other
// file reads as having no version information ("Unknown" throughout).
class VersionInfo {
public:
    explicit VersionInfo(const std::string& fileName);
    virtual ~VersionInfo() = default;

    std::string getComments() const { return m_comments; }
    std::string getCompanyName() const { return m_companyName; }
    std::string getFileDescription() const { return m_fileDescription; }
    std::string getFileVersion() const { return m_fileVersion; }
    std::string getInternalName() const { return m_internalName; }
    std::string getLegalCopyright() const { return m_legalCopyright; }
    std::string getLegalTrademarks() const { return m_legalTrademarks; }
    std::string getOriginalFilename() const { return m_originalFilename; }
    std::string getProductName() const { return m_productName; }
    std::string getProductVersion() const { return m_productVersion; }
    // The program's build number; not part of the version texts.
    std::string getBuildNumber() const;

    static const char* const kUnknown;

private:
    std::string m_comments;
    std::string m_companyName;
    std::string m_fileDescription;
    std::string m_fileVersion;
    std::string m_internalName;
    std::string m_legalCopyright;
    std::string m_legalTrademarks;
    std::string m_originalFilename;
    std::string m_productName;
    std::string m_productVersion;
};
