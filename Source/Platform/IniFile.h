#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform {

// Raised when the settings file cannot be written; the text is "Unable to write to " + file name.
class IniFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A Windows initialisation file: "[Section]" lines and "key=value" lines, with the read and write
// rules of the Windows profile functions (names compare case-insensitively, values are trimmed,
// a value that is missing or not a number reads as the caller's default, flags are any non-zero
// number). The file is read once when the object is made; writes change the copy in memory and
// updateFile() saves the whole file: it is written complete beside the old one and renamed over
// it, so a failed save leaves the old file as it was.
class IniFile {
public:
    explicit IniFile(std::filesystem::path fileName);

    const std::filesystem::path& fileName() const { return m_fileName; }

    std::string readString(const std::string& section, const std::string& key,
                           const std::string& defaultValue) const;
    std::int32_t readInteger(const std::string& section, const std::string& key,
                             std::int32_t defaultValue) const;
    bool readBool(const std::string& section, const std::string& key, bool defaultValue) const;

    void writeString(const std::string& section, const std::string& key, const std::string& value);
    void writeInteger(const std::string& section, const std::string& key, std::int32_t value);
    void writeBool(const std::string& section, const std::string& key, bool value);

    bool sectionExists(const std::string& section) const;
    bool valueExists(const std::string& section, const std::string& key) const;
    // Section names in file order; key names of one section in file order.
    std::vector<std::string> sections() const;
    std::vector<std::string> keys(const std::string& section) const;

    void eraseSection(const std::string& section);
    void deleteKey(const std::string& section, const std::string& key);
    // Forgets everything held (as if the file had been deleted); the disk is untouched until
    // updateFile().
    void clear();
    // Re-reads the file from disk, dropping unsaved changes. A missing file reads as empty.
    void reload();

    // Saves the whole file. Throws IniFileError "Unable to write to <file name>" on failure.
    void updateFile();
    // The file's text as updateFile() would write it (CR LF line ends).
    std::string text() const;

    // The integer read rule on its own: decimal with an optional sign, or hexadecimal with "0x"
    // or "$"; anything else (or a value outside 32 bits) is the default.
    static std::int32_t parseInteger(const std::string& text, std::int32_t defaultValue);

private:
    struct Line {
        bool isKey = false;
        std::string key;  // isKey: the key name as written
        std::string
            value;  // isKey: the raw value; otherwise the whole line (comment, blank, other)
    };
    struct Section {
        std::string name;  // empty for lines before the first section header
        bool hasHeader = true;
        std::vector<Line> lines;
    };

    void parse(const std::string& content);
    const Section* findSection(const std::string& name) const;
    Section* findSection(const std::string& name);
    const Line* findKey(const Section& section, const std::string& key) const;

    std::filesystem::path m_fileName;
    std::vector<Section> m_sections;
};

}  // namespace platform
