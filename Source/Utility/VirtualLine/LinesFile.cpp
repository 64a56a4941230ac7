/*
 * Parses the lines file into port entries of four kinds, each tied to a line name or a device
 * path, and answers lookups by kind and by number or name. read splits each line into tokens and
 * takeLine checks them. takeLine either appends the entry or returns an error text, which read
 * prints and keeps. A bad line is skipped and reading goes on. folderOf maps an entry to its line
 * folder, placed under m_root when one is set.
 */
#include "Utility/VirtualLine/LinesFile.h"

#include <algorithm>
#include <charconv>
#include <iostream>
#include <string_view>

#include "Platform/ExecutablePath.h"
#include "Utility/FileTokenizer.h"
#include "Utility/VirtualLine/VirtualLinePort.h"

namespace vline {

namespace {

constexpr std::string_view kSyncLinkPrefix = "/dev/ttySLG";

// Example: "/dev/ttySLG0" passes, while "/dev/ttySLG" (no digits) and "/dev/ttySLGa" do not.
bool isSyncLinkPath(const std::string& text)
{
    if (text.size() <= kSyncLinkPrefix.size() ||
        text.compare(0, kSyncLinkPrefix.size(), kSyncLinkPrefix) != 0) {
        return false;
    }
    return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(kSyncLinkPrefix.size()),
                       text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool readNumber(const std::string& text, std::uint32_t maximum, std::uint32_t& value)
{
    if (text.empty()) {
        return false;
    }
    const char* end = text.data() + text.size();
    // from_chars rejects a sign, a leading space and any value above 32 bits; stop == end also
    // rejects trailing text such as "12x".
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && stop == end && value <= maximum;
}

std::string upper(std::string text)
{
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return text;
}

}  // namespace

bool LineEntry::isSyncLinkDevice() const
{
    return kind == VendorKind::Microgate && isSyncLinkPath(line);
}

std::string LinesFile::takeLine(const std::vector<std::string>& tokens)
{
    LineEntry entry;
    // read always passes at least one token, so tokens[0] exists; the kind compares without regard
    // to case.
    const std::string kind = upper(tokens[0]);
    if (kind == "MGSL") {
        entry.kind = VendorKind::Microgate;
    } else if (kind == "SEAMAC") {
        entry.kind = VendorKind::Seamac;
    } else if (kind == "HD717") {
        entry.kind = VendorKind::Hd717;
    } else if (kind == "COM") {
        entry.kind = VendorKind::ComPort;
    } else {
        return "Unknown port kind: [" + tokens[0] + "]";
    }
    if (tokens.size() < 2 || tokens[1].empty()) {
        return "Missing port";
    }
    switch (entry.kind) {
    case VendorKind::Microgate:
        if (!readNumber(tokens[1], 0xFFFFFFFFu, entry.number)) {
            return "Invalid MGSL port number";
        }
        break;
    case VendorKind::Hd717:
        // Card numbers are limited to 0 and 1.
        if (!readNumber(tokens[1], 1, entry.number)) {
            return "Invalid HD717 card number";
        }
        break;
    case VendorKind::ComPort:
        // readNumber accepts 0, so it is refused here, leaving ports 1 to 255.
        if (!readNumber(tokens[1], 255, entry.number) || entry.number == 0) {
            return "Invalid COM port number";
        }
        break;
    case VendorKind::Seamac:
        if (!isValidLineName(tokens[1])) {
            return "Invalid SEAMAC device name";
        }
        entry.deviceName = tokens[1];
        break;
    }
    if (tokens.size() < 3 || tokens[2].empty()) {
        return "Missing line name";
    }
    if (tokens.size() > 3) {
        return "Too many items";
    }
    entry.line = tokens[2];
    if (entry.kind == VendorKind::ComPort) {
        // A serial device must start with "/dev/", and any name containing "/.." is refused.
        if (entry.line.rfind("/dev/", 0) != 0 || entry.line.find("/..") != std::string::npos) {
            return "Invalid serial device";
        }
    } else if (!isValidLineName(entry.line) && !entry.isSyncLinkDevice()) {
        return "Invalid line name";
    }
    // Duplicates are checked only against entries already accepted, so the first definition stays
    // and the later line reports the error.
    const bool twice = (entry.kind == VendorKind::Microgate && findMicrogate(entry.number)) ||
                       (entry.kind == VendorKind::Hd717 && findHd717(entry.number)) ||
                       (entry.kind == VendorKind::Seamac && findSeamac(entry.deviceName)) ||
                       (entry.kind == VendorKind::ComPort && findComPort(entry.number));
    if (twice) {
        return "Port defined twice";
    }
    m_entries.push_back(entry);
    return {};
}

bool LinesFile::read(const std::filesystem::path& file)
{
    // These are cleared first, so a file that fails to open leaves no entries and no errors from
    // an earlier read.
    m_entries.clear();
    m_errors.clear();
    FileTokenizer tokenizer(file.string(), ',', '!');
    if (!tokenizer.isOpen()) {
        return false;
    }
    std::string_view rest;
    while (tokenizer.peekLine(rest) && !rest.empty()) {
        const std::int32_t lineNumber = tokenizer.getLineNumber();
        std::vector<std::string> tokens;
        for (;;) {
            std::string token;
            const bool more = tokenizer.nextToken(token);
            // Empty tokens are kept too, so a gap such as "a,,b" still counts as a field and
            // takeLine reports it as missing.
            tokens.push_back(token);
            // Looking ahead reads in the next line once this one is used up.
            if (!more || !tokenizer.peekLine(rest) || tokenizer.getLineNumber() != lineNumber) {
                break;
            }
        }
        const std::string error = takeLine(tokens);
        if (!error.empty()) {
            const std::string text = error + " at line " + std::to_string(lineNumber);
            std::cerr << kFileName << ": " << text << '\n';
            m_errors.push_back(text);
        }
    }
    return m_errors.empty();
}

bool LinesFile::readBesideExecutable()
{
    return read(platform::executableFolder() / kFileName);
}

// Lookups return the first match; the pointers stay valid only until read clears m_entries or a
// push_back reallocates it.
const LineEntry* LinesFile::findMicrogate(std::uint32_t port) const
{
    for (const LineEntry& entry : m_entries) {
        if (entry.kind == VendorKind::Microgate && entry.number == port) {
            return &entry;
        }
    }
    return nullptr;
}

const LineEntry* LinesFile::findSeamac(const std::string& deviceName) const
{
    for (const LineEntry& entry : m_entries) {
        if (entry.kind == VendorKind::Seamac && entry.deviceName == deviceName) {
            return &entry;
        }
    }
    return nullptr;
}

const LineEntry* LinesFile::findHd717(std::uint32_t card) const
{
    for (const LineEntry& entry : m_entries) {
        if (entry.kind == VendorKind::Hd717 && entry.number == card) {
            return &entry;
        }
    }
    return nullptr;
}

std::vector<std::uint32_t> LinesFile::microgatePorts() const
{
    std::vector<std::uint32_t> ports;
    for (const LineEntry& entry : m_entries) {
        if (entry.kind == VendorKind::Microgate) {
            ports.push_back(entry.number);
        }
    }
    return ports;
}

std::filesystem::path LinesFile::folderOf(const LineEntry& entry, std::string* cause) const
{
    // Device-path entries and invalid names have no folder, and an empty path tells callers the
    // line cannot be used.
    if (entry.isSyncLinkDevice() || !isValidLineName(entry.line)) {
        return {};
    }
    // With m_root set, the folder is m_root joined with the line name, and lineFolder is not
    // consulted.
    if (!m_root.empty()) {
        return m_root / entry.line;
    }
    std::string why;
    std::filesystem::path folder = lineFolder(entry.line, &why);
    if (folder.empty()) {
        // The port then fails to open with the adapter's own error code: say here what lies
        // behind it.
        std::cerr << kFileName << ": line " << entry.line << " cannot be used: " << why << '\n';
        // The reason is printed whether or not the caller asked for it through cause.
        if (cause != nullptr) {
            *cause = std::move(why);
        }
    }
    return folder;
}

const LineEntry* LinesFile::findComPort(std::uint32_t port) const
{
    for (const LineEntry& entry : m_entries) {
        if (entry.kind == VendorKind::ComPort && entry.number == port) {
            return &entry;
        }
    }
    return nullptr;
}

std::string LinesFile::comPortDevice(std::uint32_t port) const
{
    if (const LineEntry* entry = findComPort(port)) {
        return entry->line;
    }
    // An unlisted port n maps to ttyS n-1, so port 3 gives "/dev/ttyS2"; port 0 gives "/dev/ttyS0"
    // instead of going below zero.
    return "/dev/ttyS" + std::to_string(port == 0 ? 0 : port - 1);
}

}  // namespace vline
