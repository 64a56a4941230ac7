/*
 * Keeps registry-like keys and values in an INI file. Each key is a section named by its full path
 * under a root name, and each value is a "name=type:data" line in it. Key and value calls
 * normalise the path and name first, then work on the in-memory INI under m_mutex. A call that
 * changes something writes the file through save, which first makes a missing folder owner-only.
 * The typed writers encode into the stored text, and the typed readers give nothing when the
 * stored type or format does not match.
 */
#include "Platform/RegistryStore.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "Platform/UserFolders.h"

namespace platform {
namespace {

// Value lines: "name=type:data" with the types sz, expand_sz, dword and hex, as a registry export
// writes them. Texts are quoted (the file's reader trims values) with "\", CR, LF and other
// control characters escaped, so one value is always one line.
const char* const kDefaultName = "@";

const char* rootName(RegistryRoot root)
{
    // Any root other than LocalMachine is named as the current user's.
    return root == RegistryRoot::LocalMachine ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER";
}

bool hasControl(const std::string& text)
{
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7F;
    });
}

// The value name as a key of the file; nothing when it cannot be one.
std::optional<std::string> valueKey(const std::string& name)
{
    // The empty name, the key's default value, is stored as "@". A value really named "@" is
    // refused so the two never share a line.
    if (name.empty())
        return std::string(kDefaultName);
    // Names with "=", a leading "[" or ";", edge blanks or control characters could not be read
    // back as the same name, so they are refused.
    if (name == kDefaultName || hasControl(name) || name.find('=') != std::string::npos ||
        name.front() == '[' || name.front() == ';' || name.front() == ' ' || name.back() == ' ')
        return std::nullopt;
    return name;
}

std::string escape(const std::string& text)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() + 2);
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else if (u < 0x20 || u == 0x7F) {
            // Other control bytes become "\x" and two upper-case hex digits; a tab (0x09) gives
            // "\x09".
            out += "\\x";
            out += digits[u >> 4];
            out += digits[u & 0xF];
        } else {
            out += c;
        }
    }
    return out;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

std::optional<std::string> unescape(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        // A lone backslash at the end makes the whole text invalid.
        if (++i >= text.size())
            return std::nullopt;
        switch (text[i]) {
        case '\\':
            out += '\\';
            break;
        case 'r':
            out += '\r';
            break;
        case 'n':
            out += '\n';
            break;
        case 'x': {
            // Two characters must follow the x: for a text ending "\x0", i + 2 equals the size, so
            // nothing is returned.
            if (i + 2 >= text.size())
                return std::nullopt;
            const int high = hexDigit(text[i + 1]);
            const int low = hexDigit(text[i + 2]);
            if (high < 0 || low < 0)
                return std::nullopt;
            out += static_cast<char>(high * 16 + low);
            i += 2;
            break;
        }
        default:
            // Any other escape letter, which escape never writes, rejects the text.
            return std::nullopt;
        }
    }
    return out;
}

std::string quoted(const std::string& type, const std::string& value)
{
    return type + ":\"" + escape(value) + "\"";
}

// The text of a "type:"..."" value of one of the given types.
std::optional<std::string> textOf(const std::string& stored)
{
    std::string body;
    // Both "sz:" and "expand_sz:" values read back as text; dword and hex values give nothing.
    if (stored.rfind("sz:", 0) == 0)
        body = stored.substr(3);
    else if (stored.rfind("expand_sz:", 0) == 0)
        body = stored.substr(10);
    else
        return std::nullopt;
    // Both quotes must be there: a body of one quote has size 1 and fails.
    if (body.size() < 2 || body.front() != '"' || body.back() != '"')
        return std::nullopt;
    return unescape(body.substr(1, body.size() - 2));
}

}  // namespace

std::optional<std::string> normaliseRegistryKey(RegistryRoot root, const std::string& keyPath)
{
    std::string out = rootName(root);
    std::string part;
    // flush adds the gathered part as one level and refuses "." and "..". Empty parts from
    // doubled, leading or trailing separators are dropped, so "A//B/" and "A\B" give the same key.
    auto flush = [&]() -> bool {
        if (part.empty())
            return true;
        // The file's reader trims section names, so edge blanks would not read back.
        if (part == "." || part == ".." || hasControl(part) ||
            part.find_first_of("[]") != std::string::npos || part.front() == ' ' ||
            part.back() == ' ')
            return false;
        out += '\\';
        out += part;
        part.clear();
        return true;
    };
    // Either slash separates levels. With LocalMachine, "A/B" gives "HKEY_LOCAL_MACHINE\A\B", and
    // an empty path gives the root name alone.
    for (char c : keyPath) {
        if (c == '\\' || c == '/') {
            if (!flush())
                return std::nullopt;
        } else {
            part += c;
        }
    }
    if (!flush())
        return std::nullopt;
    return out;
}

std::filesystem::path IniRegistryStore::defaultFile()
{
    const std::filesystem::path folder = configFolder();
    // Without a configuration folder the result is an empty path.
    if (folder.empty())
        return {};
    return folder / "vesk" / "registry.ini";
}

IniRegistryStore::IniRegistryStore(std::filesystem::path fileName) : m_ini(std::move(fileName)) {}

bool IniRegistryStore::save()
{
    std::error_code ec;
    const std::filesystem::path folder = m_ini.fileName().parent_path();
    // The folder is made owner-only only when it is missing; an existing folder keeps its
    // permissions. Errors here are left in ec.
    if (!folder.empty() && !std::filesystem::exists(folder, ec)) {
        std::filesystem::create_directories(folder, ec);
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace, ec);
    }
    try {
        m_ini.updateFile();
        return true;
    } catch (const IniFileError&) {
        m_ini.reload();
        return false;
    }
}

bool IniRegistryStore::keyExists(RegistryRoot root, const std::string& keyPath) const
{
    const auto key = normaliseRegistryKey(root, keyPath);
    if (!key)
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_ini.sectionExists(*key);
}

bool IniRegistryStore::createKey(RegistryRoot root, const std::string& keyPath)
{
    const auto key = normaliseRegistryKey(root, keyPath);
    // The root itself has no section of its own and cannot be created or deleted.
    if (!key || *key == rootName(root))
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    // The key and each missing parent below the root get a section, as creating a key creates
    // its parents. A section is made by writing a marker and removing it again.
    std::vector<std::string> sections;
    // The search starts past the root name and its backslash. Each further backslash ends a
    // parent: "HKEY_CURRENT_USER\A\B\C" lists "...\A", "...\A\B", then the key itself.
    for (std::size_t at = key->find('\\', std::string(rootName(root)).size() + 1);
         at != std::string::npos; at = key->find('\\', at + 1))
        sections.push_back(key->substr(0, at));
    sections.push_back(*key);
    bool changed = false;
    for (const std::string& section : sections) {
        if (m_ini.sectionExists(section))
            continue;
        m_ini.writeString(section, kDefaultName, "");
        m_ini.deleteKey(section, kDefaultName);
        changed = true;
    }
    // Nothing was missing, so the key already existed and the file is left alone.
    if (!changed)
        return true;
    // Success also needs the key's section to exist after saving.
    return save() && m_ini.sectionExists(*key);
}

bool IniRegistryStore::deleteKeyTree(RegistryRoot root, const std::string& keyPath)
{
    const auto key = normaliseRegistryKey(root, keyPath);
    if (!key || *key == rootName(root))
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    // Matching ignores case. The key and every section starting with it plus a backslash are
    // removed, so "A\B" takes "A\B" and "A\B\C" but not "A\BC".
    std::string prefix = *key + '\\';
    std::transform(prefix.begin(), prefix.end(), prefix.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    bool changed = false;
    for (const std::string& section : m_ini.sections()) {
        std::string lower = section;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        // The first test matches the key itself, the second its subkeys.
        if (lower + '\\' == prefix || lower.rfind(prefix, 0) == 0) {
            m_ini.eraseSection(section);
            changed = true;
        }
    }
    // Removing nothing counts as success without writing.
    return !changed || save();
}

bool IniRegistryStore::writeValue(RegistryRoot root, const std::string& keyPath,
                                  const std::string& name, const std::string& encoded)
{
    const auto key = normaliseRegistryKey(root, keyPath);
    const auto valueName = valueKey(name);
    if (!key || !valueName)
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    // Values go only into keys that exist, so createKey must come first.
    if (!m_ini.sectionExists(*key))
        return false;
    m_ini.writeString(*key, *valueName, encoded);
    return save();
}

bool IniRegistryStore::deleteValue(RegistryRoot root, const std::string& keyPath,
                                   const std::string& name)
{
    const auto key = normaliseRegistryKey(root, keyPath);
    const auto valueName = valueKey(name);
    if (!key || !valueName)
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_ini.sectionExists(*key))
        return false;
    // Deleting a value that is not there succeeds without writing.
    if (!m_ini.valueExists(*key, *valueName))
        return true;
    m_ini.deleteKey(*key, *valueName);
    return save();
}

bool IniRegistryStore::writeString(RegistryRoot root, const std::string& keyPath,
                                   const std::string& name, const std::string& value)
{
    return writeValue(root, keyPath, name, quoted("sz", value));
}

bool IniRegistryStore::writeExpandString(RegistryRoot root, const std::string& keyPath,
                                         const std::string& name, const std::string& value)
{
    return writeValue(root, keyPath, name, quoted("expand_sz", value));
}

bool IniRegistryStore::writeDword(RegistryRoot root, const std::string& keyPath,
                                  const std::string& name, std::uint32_t value)
{
    static const char digits[] = "0123456789abcdef";
    std::string text = "dword:";
    // Always eight lower-case digits, most significant first: 0x1A gives "dword:0000001a".
    for (int shift = 28; shift >= 0; shift -= 4)
        text += digits[(value >> shift) & 0xF];
    return writeValue(root, keyPath, name, text);
}

bool IniRegistryStore::writeBinary(RegistryRoot root, const std::string& keyPath,
                                   const std::string& name, const std::vector<std::uint8_t>& value)
{
    static const char digits[] = "0123456789abcdef";
    std::string text = "hex:";
    // Each byte becomes two digits with commas between: {0x0A, 0xFF} gives "hex:0a,ff", and no
    // bytes give "hex:".
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (i > 0)
            text += ',';
        text += digits[value[i] >> 4];
        text += digits[value[i] & 0xF];
    }
    return writeValue(root, keyPath, name, text);
}

std::optional<std::string> IniRegistryStore::readValue(RegistryRoot root,
                                                       const std::string& keyPath,
                                                       const std::string& name) const
{
    const auto key = normaliseRegistryKey(root, keyPath);
    const auto valueName = valueKey(name);
    if (!key || !valueName)
        return std::nullopt;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_ini.valueExists(*key, *valueName))
        return std::nullopt;
    // Checking valueExists first tells a missing value from one stored as an empty text, which the
    // default of readString alone could not.
    return m_ini.readString(*key, *valueName, "");
}

std::optional<std::string> IniRegistryStore::readString(RegistryRoot root,
                                                        const std::string& keyPath,
                                                        const std::string& name) const
{
    const auto stored = readValue(root, keyPath, name);
    if (!stored)
        return std::nullopt;
    return textOf(*stored);
}

std::optional<std::uint32_t> IniRegistryStore::readDword(RegistryRoot root,
                                                         const std::string& keyPath,
                                                         const std::string& name) const
{
    const auto stored = readValue(root, keyPath, name);
    // "dword:" and exactly eight digits make 14 characters; any other length is refused.
    if (!stored || stored->rfind("dword:", 0) != 0 || stored->size() != 14)
        return std::nullopt;
    std::uint32_t value = 0;
    for (std::size_t i = 6; i < stored->size(); ++i) {
        const int digit = hexDigit((*stored)[i]);
        if (digit < 0)
            return std::nullopt;
        // "dword:0000001a" builds up to 0x1A, that is 26.
        value = (value << 4) | static_cast<std::uint32_t>(digit);
    }
    return value;
}

std::optional<std::vector<std::uint8_t>> IniRegistryStore::readBinary(RegistryRoot root,
                                                                      const std::string& keyPath,
                                                                      const std::string& name) const
{
    const auto stored = readValue(root, keyPath, name);
    if (!stored || stored->rfind("hex:", 0) != 0)
        return std::nullopt;
    const std::string body = stored->substr(4);
    std::vector<std::uint8_t> bytes;
    if (body.empty())
        return bytes;
    // "hh" then ",hh" for each further byte.
    if ((body.size() + 1) % 3 != 0)
        return std::nullopt;
    // n bytes take 3n - 1 characters, so "0a,ff" has 5 and 5 + 1 divides by 3. Each pair starts
    // three characters after the last.
    for (std::size_t i = 0; i < body.size(); i += 3) {
        // The character before each later pair must be a comma, so "0a;ff" fails here.
        if (i > 0 && body[i - 1] != ',')
            return std::nullopt;
        const int high = hexDigit(body[i]);
        const int low = hexDigit(body[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    return bytes;
}

}  // namespace platform
