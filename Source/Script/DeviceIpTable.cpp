/*
 * Keeps address-to-IP-text pairs behind one mutex held for each method's whole body; entries hands
 * out a copy so callers never walk the shared list. Lookups, updates and removals act on the first
 * pair with a matching address, so a duplicate from setAll stays hidden behind the earlier one.
 */
#include "Script/DeviceIpTable.h"

#include <algorithm>

void DeviceIpTable::setAll(const std::vector<std::uint8_t>& addresses,
                           const std::vector<std::string>& texts)
{
    // The new list is built before locking, so readers wait only for the move; e.g. three
    // addresses and two texts yield two pairs.
    const std::size_t count = std::min(addresses.size(), texts.size());
    std::vector<Entry> entries;
    entries.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        entries.emplace_back(addresses[i], texts[i]);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_entries = std::move(entries);
}

bool DeviceIpTable::find(std::uint8_t address, std::string& text) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const Entry& entry : m_entries) {
        if (entry.first == address) {
            text = entry.second;
            return true;
        }
    }
    return false;
}

void DeviceIpTable::set(std::uint8_t address, const std::string& text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (Entry& entry : m_entries) {
        if (entry.first == address) {
            entry.second = text;
            return;
        }
    }
    // An address not yet present is appended, keeping entry order.
    m_entries.emplace_back(address, text);
}

void DeviceIpTable::remove(std::uint8_t address)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found =
        std::find_if(m_entries.begin(), m_entries.end(),
                     [address](const Entry& entry) { return entry.first == address; });
    if (found != m_entries.end())
        m_entries.erase(found);
}

void DeviceIpTable::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_entries.clear();
}

std::vector<DeviceIpTable::Entry> DeviceIpTable::entries() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_entries;
}

std::size_t DeviceIpTable::size() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_entries.size();
}
