#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The lines file "VESK.LINES" beside the executable: which vendor ports exist on this machine and
// which virtual line (or, for a Microgate port, which SyncLink device) each one is on. Without it
// no vendor port exists, as on a PC without cards. One port a line, "!" starts a comment:
//
//   MGSL, <port number>, <line name or /dev/ttySLGn>
//   SEAMAC, <device name>, <line name>
//   HD717, <card 0 or 1>, <line name>
//   COM, <COM port number 1-255>, <serial device path, e.g. /dev/ttyUSB0>
//
// A bad line is skipped: its error text with " at line " and its number goes to standard error
// and is kept for the program to log.
namespace vline {

enum class VendorKind {
    Microgate,  // "MGSL"
    Seamac,     // "SEAMAC"
    Hd717,      // "HD717"
    ComPort,    // "COM": an asynchronous serial port, not a vendor port
};

struct LineEntry {
    VendorKind kind = VendorKind::Microgate;
    std::uint32_t number = 0;  // Microgate port or HD717 card
    std::string deviceName;    // SEAMAC device name ("SeaMAC0")
    std::string line;          // line name, or a SyncLink device path for a Microgate port

    // A Microgate port mapped to a SyncLink card of the kernel's synclink driver.
    bool isSyncLinkDevice() const;
};

class LinesFile {
public:
    static constexpr const char* kFileName = "VESK.LINES";

    // Reads a lines file, replacing what was read before. A missing file leaves no port and no
    // error; false when it is missing or a line was skipped.
    bool read(const std::filesystem::path& file);
    // Reads kFileName in the executable's folder.
    bool readBesideExecutable();

    const std::vector<LineEntry>& entries() const { return m_entries; }
    // Each skipped line's text with " at line " n.
    const std::vector<std::string>& errors() const { return m_errors; }

    const LineEntry* findMicrogate(std::uint32_t port) const;
    const LineEntry* findSeamac(const std::string& deviceName) const;
    const LineEntry* findHd717(std::uint32_t card) const;
    const LineEntry* findComPort(std::uint32_t port) const;
    // The device of COM port: its "COM" row's, else the kernel's serial device /dev/ttyS<port-1>.
    std::string comPortDevice(std::uint32_t port) const;
    // The Microgate port numbers in file order.
    std::vector<std::uint32_t> microgatePorts() const;

    // Where the lines' folders are: by default in the user's runtime folder (lineFolder); tests
    // point the lines at a folder of their own.
    void setLinesRoot(const std::filesystem::path& root) { m_root = root; }
    // The folder of an entry's line; empty when it cannot be made. When the line's folder in the
    // runtime folder is not the user's own private one, the cause goes to standard error and,
    // when asked for, to `cause`.
    std::filesystem::path folderOf(const LineEntry& entry, std::string* cause = nullptr) const;
    // Adds an entry in code (tests), as a line of the file would.
    void add(const LineEntry& entry) { m_entries.push_back(entry); }

private:
    // Checks one line's tokens; an empty result adds the entry.
    std::string takeLine(const std::vector<std::string>& tokens);

    std::vector<LineEntry> m_entries;
    std::vector<std::string> m_errors;
    std::filesystem::path m_root;
};

}  // namespace vline
