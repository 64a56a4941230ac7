/*
 * Keeps an INI file in memory as a list of sections, and each section as an ordered list of lines,
 * so that writing and saving keep comments, blank lines and key order as they were read. The
 * constructor and reload() read the whole file, and parse() splits it into sections. Reads go
 * through findSection and findKey, which take the first case-insensitive match; cookedValue or
 * parseInteger then turn the stored raw value into what the caller gets. Writes, deletions and
 * clear() change only the copy in memory. text() renders that copy with CR LF line ends, and
 * updateFile() writes it to a temporary file and renames that over the original.
 */
#include "Platform/IniFile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace platform {
namespace {

char lowerAscii(char c)
{
    // Only the ASCII letters A-Z are folded, so every other byte, including the bytes of
    // multi-byte UTF-8 characters, must match exactly.
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalNoCase(const std::string& a, const std::string& b)
{
    // Folding works byte by byte, so strings of different lengths can never match, and the loop
    // below can index both strings with one counter.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lowerAscii(a[i]) != lowerAscii(b[i]))
            return false;
    }
    return true;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Strips space, tab, CR and LF from both ends. An all-blank string gives an empty result because
// both loops stop when first meets last.
std::string trim(const std::string& text)
{
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && isBlank(text[first]))
        ++first;
    while (last > first && isBlank(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

// The value as the profile functions hand it out: trimmed, and without one pair of enclosing
// quotes.
std::string cookedValue(const std::string& raw)
{
    // Worked example: a raw value of `  "abc"  ` trims to `"abc"` and comes out as abc. `"abc'`
    // keeps both quotes because its two ends differ, and a lone `"` stays because at least two
    // characters are needed.
    std::string value = trim(raw);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return value;
}

}  // namespace

IniFile::IniFile(std::filesystem::path fileName) : m_fileName(std::move(fileName))
{
    // A file that cannot be opened leaves the object empty instead of failing, so a settings file
    // that does not exist yet behaves like an empty one.
    reload();
}

void IniFile::reload()
{
    // Cleared first, so a missing or unreadable file reads as empty instead of leaving the
    // previous contents in place.
    m_sections.clear();
    // Binary mode keeps the CR bytes, which parse() strips itself, so files with CR LF and with LF
    // line ends read alike.
    std::ifstream in(m_fileName, std::ios::binary);
    if (!in)
        return;
    std::ostringstream content;
    content << in.rdbuf();
    parse(content.str());
}

void IniFile::parse(const std::string& content)
{
    std::size_t pos = 0;
    // Splits on LF. The last line is kept even when the content does not end in a newline.
    while (pos < content.size()) {
        std::size_t end = content.find('\n', pos);
        std::string line =
            content.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        pos = (end == std::string::npos) ? content.size() : end + 1;
        // Only one trailing CR is dropped from each line; any other trailing blanks stay in the
        // raw line.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();

        std::string trimmed = trim(line);
        // A header needs '[' at the start and a ']' somewhere after it, and any text after ']' is
        // dropped. "[x" with no ']' falls through and is kept as an ordinary line. The name is
        // trimmed, so "[ Net ]" names Net, and each repeated header makes its own Section.
        if (trimmed.size() >= 2 && trimmed.front() == '[') {
            std::size_t close = trimmed.find(']');
            if (close != std::string::npos) {
                Section section;
                section.name = trim(trimmed.substr(1, close - 1));
                m_sections.push_back(std::move(section));
                continue;
            }
        }
        // Lines before the first header go into one section that has no header. findSection never
        // matches it, so its keys cannot be read or written, but text() writes its lines back
        // unchanged.
        if (m_sections.empty()) {
            Section leading;
            leading.hasHeader = false;
            m_sections.push_back(std::move(leading));
        }
        Line entry;
        std::size_t equals = line.find('=');
        // A line starting with ';' is a comment even if it contains '='. The key is trimmed, but
        // the value is kept raw, leading blanks and quotes included, so text() writes it back as
        // it was read; cookedValue trims it only on reading.
        if (equals != std::string::npos && !trimmed.empty() && trimmed.front() != ';') {
            entry.isKey = true;
            entry.key = trim(line.substr(0, equals));
            entry.value = line.substr(equals + 1);
        } else {
            entry.value = line;
        }
        m_sections.back().lines.push_back(std::move(entry));
    }
}

const IniFile::Section* IniFile::findSection(const std::string& name) const
{
    for (const Section& section : m_sections) {
        // Returns the first match. When a header is repeated, the later sections are never read or
        // written here, although eraseSection removes all of them.
        if (section.hasHeader && equalNoCase(section.name, name))
            return &section;
    }
    return nullptr;
}

IniFile::Section* IniFile::findSection(const std::string& name)
{
    // The non-const overload reuses the const search. The cast is sound because this overload runs
    // only on a non-const object.
    return const_cast<Section*>(static_cast<const IniFile*>(this)->findSection(name));
}

const IniFile::Line* IniFile::findKey(const Section& section, const std::string& key) const
{
    for (const Line& line : section.lines) {
        // The first key with that name wins; later duplicates are kept in the file but are never
        // read.
        if (line.isKey && equalNoCase(line.key, key))
            return &line;
    }
    return nullptr;
}

std::string IniFile::readString(const std::string& section, const std::string& key,
                                const std::string& defaultValue) const
{
    const Section* s = findSection(section);
    if (!s)
        return defaultValue;
    const Line* line = findKey(*s, key);
    // A key that exists with an empty value returns an empty string, not the default; the default
    // is only for a missing section or key.
    return line ? cookedValue(line->value) : defaultValue;
}

std::int32_t IniFile::parseInteger(const std::string& text, std::int32_t defaultValue)
{
    std::string value = trim(text);
    if (value.empty())
        return defaultValue;
    std::size_t pos = 0;
    bool negative = false;
    // One sign is allowed before the prefix, so "-$10" and "-0x10" both read as -16.
    if (value[pos] == '+' || value[pos] == '-') {
        negative = value[pos] == '-';
        ++pos;
    }
    int base = 10;
    // "$" or "0x"/"0X" switch to hexadecimal. A lone "0x" fails the length test, so its 'x' then
    // fails as a digit and the result is the default.
    if (pos < value.size() && value[pos] == '$') {
        base = 16;
        ++pos;
    } else if (pos + 1 < value.size() && value[pos] == '0' &&
               (value[pos + 1] == 'x' || value[pos + 1] == 'X')) {
        base = 16;
        pos += 2;
    }
    // A sign or prefix with no digits after it, such as "-" or "$", gives the default.
    if (pos >= value.size())
        return defaultValue;
    std::int64_t result = 0;
    for (; pos < value.size(); ++pos) {
        char c = lowerAscii(value[pos]);
        int digit;
        // Any other character makes the whole value the default, including a space inside the
        // number or a decimal point, so "12abc" reads as the default and not as 12.
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else
            return defaultValue;
        result = result * base + digit;
        // Stopping once past 2^32 keeps the 64-bit accumulator from overflowing on long inputs.
        // Values up to 2^32 itself are left to the range check below.
        if (result > (std::int64_t{1} << 32))
            return defaultValue;
    }
    if (negative)
        result = -result;
    // Hexadecimal spellings of the full 32 bits ("$FFFFFFFF") stand for negative numbers.
    if (base == 16 && !negative && result > INT32_MAX && result <= UINT32_MAX)
        result -= (std::int64_t{1} << 32);
    // Worked example: "$FFFFFFFF" is 4294967295, which is above INT32_MAX, so it became -1 above.
    // Decimal "4294967295" gets no such shift and ends here as the default. "-$FFFFFFFF" also
    // gives the default, because the sign is applied before the hexadecimal shift is considered.
    // "-2147483648" gives INT32_MIN.
    if (result < INT32_MIN || result > INT32_MAX)
        return defaultValue;
    return static_cast<std::int32_t>(result);
}

std::int32_t IniFile::readInteger(const std::string& section, const std::string& key,
                                  std::int32_t defaultValue) const
{
    const Section* s = findSection(section);
    if (!s)
        return defaultValue;
    const Line* line = findKey(*s, key);
    // The value is cooked first, so a quoted number such as "42" in double quotes reads as 42.
    return line ? parseInteger(cookedValue(line->value), defaultValue) : defaultValue;
}

bool IniFile::readBool(const std::string& section, const std::string& key, bool defaultValue) const
{
    // The default goes in as 1 or 0, so any non-zero number reads true, including -1 and "$FF".
    // Words such as "yes" or "true" are not numbers, so they read as the default.
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void IniFile::writeString(const std::string& section, const std::string& key,
                          const std::string& value)
{
    // A missing section is appended at the end with the name exactly as the caller spelled it;
    // later lookups still find it in any letter case.
    Section* s = findSection(section);
    if (!s) {
        Section fresh;
        fresh.name = section;
        m_sections.push_back(std::move(fresh));
        // Taken after push_back, so this pointer stays valid until m_sections next grows or
        // shrinks.
        s = &m_sections.back();
    }
    for (Line& line : s->lines) {
        // An existing key keeps its spelling and its position, and only its value is replaced. The
        // value is stored raw without quotes, so any leading or trailing blanks are trimmed away
        // when it is read back.
        if (line.isKey && equalNoCase(line.key, key)) {
            line.value = value;
            return;
        }
    }
    // A new key goes after the section's last key, ahead of any blank or comment lines that
    // close the section.
    std::size_t insertAt = 0;
    // Worked example: lines [a=1, b=2, ;note, blank] give insertAt 2, so the new key goes just
    // before ";note". A section with no keys gets the new key at index 0, ahead of any comment
    // lines it has.
    for (std::size_t i = 0; i < s->lines.size(); ++i) {
        if (s->lines[i].isKey)
            insertAt = i + 1;
    }
    Line entry;
    entry.isKey = true;
    entry.key = key;
    entry.value = value;
    s->lines.insert(s->lines.begin() + static_cast<std::ptrdiff_t>(insertAt), std::move(entry));
}

void IniFile::writeInteger(const std::string& section, const std::string& key, std::int32_t value)
{
    // Written in decimal, which readInteger parses back to the same value for every int32.
    writeString(section, key, std::to_string(value));
}

void IniFile::writeBool(const std::string& section, const std::string& key, bool value)
{
    // Written as "1" or "0", which readBool reads back as true or false.
    writeString(section, key, value ? "1" : "0");
}

bool IniFile::sectionExists(const std::string& section) const
{
    return findSection(section) != nullptr;
}

bool IniFile::valueExists(const std::string& section, const std::string& key) const
{
    const Section* s = findSection(section);
    return s && findKey(*s, key);
}

std::vector<std::string> IniFile::sections() const
{
    std::vector<std::string> names;
    for (const Section& section : m_sections) {
        if (section.hasHeader)
            names.push_back(section.name);
    }
    return names;
}

std::vector<std::string> IniFile::keys(const std::string& section) const
{
    std::vector<std::string> names;
    if (const Section* s = findSection(section)) {
        for (const Line& line : s->lines) {
            if (line.isKey)
                names.push_back(line.key);
        }
    }
    return names;
}

void IniFile::eraseSection(const std::string& section)
{
    for (auto it = m_sections.begin(); it != m_sections.end();) {
        // Removes every section with that name, not only the first. The leading section without a
        // header is never removed here.
        if (it->hasHeader && equalNoCase(it->name, section))
            it = m_sections.erase(it);
        else
            ++it;
    }
}

void IniFile::deleteKey(const std::string& section, const std::string& key)
{
    Section* s = findSection(section);
    if (!s)
        return;
    for (auto it = s->lines.begin(); it != s->lines.end(); ++it) {
        // Only the first matching key is removed. A later duplicate with the same name then
        // becomes the one that reads and writes find.
        if (it->isKey && equalNoCase(it->key, key)) {
            s->lines.erase(it);
            return;
        }
    }
}

void IniFile::clear()
{
    // Also drops the leading section without a header, so text() then returns an empty string.
    m_sections.clear();
}

std::string IniFile::text() const
{
    std::string out;
    for (const Section& section : m_sections) {
        // The leading section without a header writes its lines with no header line before them.
        if (section.hasHeader)
            out += "[" + section.name + "]\r\n";
        for (const Line& line : section.lines) {
            if (line.isKey)
                out += line.key + "=" + line.value + "\r\n";
            else
                out += line.value + "\r\n";
        }
    }
    return out;
}

void IniFile::updateFile()
{
    // Built up front, so every failure below throws the same text.
    const std::string failure = "Unable to write to " + m_fileName.string();
    std::filesystem::path temporary = m_fileName;
    // The temporary file sits beside the target, so the rename stays within one directory. The
    // process id suffix keeps two processes that save the same file from sharing one temporary
    // file.
    temporary += ".tmp" + std::to_string(::getpid());
    const std::string content = text();
    const auto discard = [&temporary] {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
    };
    // O_TRUNC empties a temporary file that an earlier failed save by the same process id left
    // behind. The 0644 mode is further limited by the process umask.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        throw IniFileError(failure);
    bool ok = true;
    const char* p = content.data();
    std::size_t left = content.size();
    while (ok && left > 0) {
        const ssize_t n = ::write(fd, p, left);
        // A write interrupted by a signal (EINTR) is retried; any other error ends the loop with
        // ok false.
        if (n < 0) {
            ok = errno == EINTR;
            continue;
        }
        // After a partial write the pointer moves past the bytes written, so the next call writes
        // the rest.
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    // On disk before it replaces the old file, so a crash leaves one complete file or the other.
    ok = ok && ::fsync(fd) == 0;
    // close() is called before ok is tested, so the descriptor is released even after an earlier
    // failure.
    ok = (::close(fd) == 0) && ok;
    if (!ok) {
        discard();
        throw IniFileError(failure);
    }
    std::error_code ec;
    // rename replaces the old file in one step, so readers see either the old contents or the new
    // ones.
    std::filesystem::rename(temporary, m_fileName, ec);
    if (ec) {
        // The temporary file is removed before throwing, so a failed save leaves only the old
        // file.
        discard();
        throw IniFileError(failure);
    }
}

}  // namespace platform
