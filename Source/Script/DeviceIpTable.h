#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

// The script's device addresses of the IP modes, each with its IP text ("192.168.0.2:30000"),
// in the order they were entered. One list of pairs, so a removal never leaves an address paired
// with another device's text. The main window fills it on the GUI thread while the script driver
// reads and changes it, so every operation takes the table's own (leaf) lock.
class DeviceIpTable {
public:
    using Entry = std::pair<std::uint8_t, std::string>;

    // Replaces the whole table; the lists are paired by index (extra entries of the longer one
    // are left out).
    void setAll(const std::vector<std::uint8_t>& addresses, const std::vector<std::string>& texts);
    // The text of the first entry of the address; text is left as the caller set it otherwise.
    bool find(std::uint8_t address, std::string& text) const;
    // Replaces the text of the address's first entry, or appends the pair.
    void set(std::uint8_t address, const std::string& text);
    // Removes the address's first entry with its own text.
    void remove(std::uint8_t address);
    void clear();
    // A copy of the pairs in table order.
    std::vector<Entry> entries() const;
    std::size_t size() const;

private:
    mutable std::mutex m_mutex;
    std::vector<Entry> m_entries;
};
