#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Platform/IniFile.h"

// The registry as the program uses it: keys named by paths under a root, each with named values
// (strings, expandable strings, 32-bit numbers, bytes) and a default value (the empty name). On
// Linux it is one INI-like file of the user's: a section per key, a line per value. Failures are
// reported by the return value only, as the callers ignore them.
namespace platform {

enum class RegistryRoot {
    LocalMachine,
    CurrentUser,
};

class RegistryStore {
public:
    virtual ~RegistryStore() = default;

    virtual bool keyExists(RegistryRoot root, const std::string& keyPath) const = 0;
    // Creates the key and any missing parents; true when it exists afterwards.
    virtual bool createKey(RegistryRoot root, const std::string& keyPath) = 0;
    // Deletes the key with everything under it; true when it is gone afterwards.
    virtual bool deleteKeyTree(RegistryRoot root, const std::string& keyPath) = 0;

    // Values of an existing key (false when the key is missing or a name is not acceptable). An
    // empty name is the key's default value.
    virtual bool writeString(RegistryRoot root, const std::string& keyPath, const std::string& name,
                             const std::string& value) = 0;
    virtual bool writeExpandString(RegistryRoot root, const std::string& keyPath,
                                   const std::string& name, const std::string& value) = 0;
    virtual bool writeDword(RegistryRoot root, const std::string& keyPath, const std::string& name,
                            std::uint32_t value) = 0;
    virtual bool writeBinary(RegistryRoot root, const std::string& keyPath, const std::string& name,
                             const std::vector<std::uint8_t>& value) = 0;
    // Removes one value of an existing key; true when it is gone afterwards.
    virtual bool deleteValue(RegistryRoot root, const std::string& keyPath, const std::string& name)
    {
        return false;
    }

    // A string or expandable string value; nothing when missing or of another type.
    virtual std::optional<std::string> readString(RegistryRoot root, const std::string& keyPath,
                                                  const std::string& name) const = 0;
    virtual std::optional<std::uint32_t> readDword(RegistryRoot root, const std::string& keyPath,
                                                   const std::string& name) const = 0;
    virtual std::optional<std::vector<std::uint8_t>>
    readBinary(RegistryRoot root, const std::string& keyPath, const std::string& name) const = 0;

    std::optional<std::string> readDefaultValue(RegistryRoot root, const std::string& keyPath) const
    {
        return readString(root, keyPath, std::string());
    }
};

// The key path as stored: the root's name and the path's parts joined by "\"; separators "\" and
// "/" both accepted, empty parts dropped. Nothing when a part is "." or "..", holds a control
// character, "[" or "]", or starts or ends with a blank (which would not survive the file's
// section lines).
std::optional<std::string> normaliseRegistryKey(RegistryRoot root, const std::string& keyPath);

// The file-backed store. Every change is saved at once (written beside the old file and renamed
// over it).
class IniRegistryStore : public RegistryStore {
public:
    // $XDG_CONFIG_HOME/vesk/registry.ini (or ~/.config/vesk/registry.ini); empty when neither
    // folder is known.
    static std::filesystem::path defaultFile();

    explicit IniRegistryStore(std::filesystem::path fileName);

    bool keyExists(RegistryRoot root, const std::string& keyPath) const override;
    bool createKey(RegistryRoot root, const std::string& keyPath) override;
    bool deleteKeyTree(RegistryRoot root, const std::string& keyPath) override;
    bool writeString(RegistryRoot root, const std::string& keyPath, const std::string& name,
                     const std::string& value) override;
    bool writeExpandString(RegistryRoot root, const std::string& keyPath, const std::string& name,
                           const std::string& value) override;
    bool writeDword(RegistryRoot root, const std::string& keyPath, const std::string& name,
                    std::uint32_t value) override;
    bool writeBinary(RegistryRoot root, const std::string& keyPath, const std::string& name,
                     const std::vector<std::uint8_t>& value) override;
    bool deleteValue(RegistryRoot root, const std::string& keyPath,
                     const std::string& name) override;
    std::optional<std::string> readString(RegistryRoot root, const std::string& keyPath,
                                          const std::string& name) const override;
    std::optional<std::uint32_t> readDword(RegistryRoot root, const std::string& keyPath,
                                           const std::string& name) const override;
    std::optional<std::vector<std::uint8_t>> readBinary(RegistryRoot root,
                                                        const std::string& keyPath,
                                                        const std::string& name) const override;

    const std::filesystem::path& fileName() const { return m_ini.fileName(); }

private:
    bool writeValue(RegistryRoot root, const std::string& keyPath, const std::string& name,
                    const std::string& encoded);
    std::optional<std::string> readValue(RegistryRoot root, const std::string& keyPath,
                                         const std::string& name) const;
    bool save();

    mutable std::mutex m_mutex;
    IniFile m_ini;
};

}  // namespace platform
