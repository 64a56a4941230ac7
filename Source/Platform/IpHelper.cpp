/*
 * Chooses which IpHelper the program uses, and implements the dotted IPv4 text conversions and the
 * in-memory FakeIpHelper. ipHelper() returns whatever setIpHelper() last installed, and otherwise
 * one LinuxIpHelper that is made on first use. The fake keeps its adapters, forced results, call
 * logs and held contexts behind one mutex, so tests can drive it from several threads and inspect
 * the logs afterwards. Its addAddress puts the address on the adapter's list and hands back a
 * context, and deleteAddress takes it off again.
 */
#include "Platform/IpHelper.h"

#include <algorithm>
#include <atomic>

namespace platform {
namespace {
// Atomic, so a helper installed on one thread is seen by the others; nullptr means the real helper
// is used. The installed helper is not owned here.
std::atomic<IpHelper*> g_helper{nullptr};

LinuxIpHelper& realHelper()
{
    // A function-local static, built only the first time a call finds no helper installed.
    static LinuxIpHelper helper;
    return helper;
}
}  // namespace

IpHelper& ipHelper()
{
    if (IpHelper* h = g_helper.load())
        return *h;
    return realHelper();
}

IpHelper* setIpHelper(IpHelper* helper)
{
    return g_helper.exchange(helper);
}

std::string ipv4Text(std::uint32_t address)
{
    return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xFF) + "." +
           std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF);
}

bool parseIpv4(const std::string& text, std::uint32_t& address)
{
    std::uint32_t value = 0;
    std::size_t pos = 0;
    for (int part = 0; part < 4; ++part) {
        if (part > 0) {
            if (pos >= text.size() || text[pos] != '.')
                return false;
            ++pos;
        }
        std::size_t digits = 0;
        std::uint32_t number = 0;
        // Reading stops after four digits, so "0001" is rejected instead of overflowing. Up to
        // three digits are accepted with leading zeros and read as decimal, so "010" is 10.
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && digits < 4) {
            number = number * 10 + static_cast<std::uint32_t>(text[pos] - '0');
            ++pos;
            ++digits;
        }
        if (digits == 0 || digits > 3 || number > 255)
            return false;
        value = (value << 8) | number;
    }
    // Trailing text such as a space or a fifth part is rejected, and address is written only on
    // success.
    if (pos != text.size())
        return false;
    address = value;
    return true;
}

AdapterListResult FakeIpHelper::listAdapters(std::vector<AdapterRecord>& adapters)
{
    std::lock_guard lock(m_mutex);
    if (m_listResult != AdapterListResult::Ok)
        return m_listResult;
    adapters = m_adapters;
    return AdapterListResult::Ok;
}

AddAddressResult FakeIpHelper::addAddress(std::uint32_t interfaceIndex, std::uint32_t address,
                                          std::uint32_t mask, std::uint32_t& context)
{
    std::lock_guard lock(m_mutex);
    // Every call is logged before any forced result applies.
    m_addCalls.push_back({interfaceIndex, address, mask});
    if (m_forcedAdd) {
        // A forced Added does not short-circuit; the call runs the normal path below.
        if (*m_forcedAdd != AddAddressResult::Added)
            return *m_forcedAdd;
    }
    auto adapter = std::find_if(m_adapters.begin(), m_adapters.end(),
                                [&](const auto& a) { return a.interfaceIndex == interfaceIndex; });
    if (adapter == m_adapters.end())
        return AddAddressResult::NoDevice;
    const std::string text = ipv4Text(address);
    for (const auto& existing : adapter->addresses) {
        // Addresses are compared as text within this adapter only, so the same address on another
        // adapter is accepted.
        if (existing.address == text)
            return AddAddressResult::AlreadyExists;
    }
    adapter->addresses.push_back({text, ipv4Text(mask)});
    // Contexts start at 0x100 and count up, so the fake never hands out 0.
    context = m_nextContext++;
    m_held[context] = {interfaceIndex, address};
    return AddAddressResult::Added;
}

bool FakeIpHelper::deleteAddress(std::uint32_t context)
{
    std::lock_guard lock(m_mutex);
    // Logged even when the context is unknown and the call returns false.
    m_deleteCalls.push_back(context);
    auto held = m_held.find(context);
    if (held == m_held.end())
        return false;
    const std::string text = ipv4Text(held->second.address);
    for (auto& adapter : m_adapters) {
        if (adapter.interfaceIndex != held->second.interfaceIndex)
            continue;
        // Removes the address from every adapter that carries the held interface index.
        std::erase_if(adapter.addresses, [&](const auto& a) { return a.address == text; });
    }
    m_held.erase(held);
    return true;
}

void FakeIpHelper::setAdapters(std::vector<AdapterRecord> adapters)
{
    std::lock_guard lock(m_mutex);
    m_adapters = std::move(adapters);
}

std::vector<AdapterRecord> FakeIpHelper::adapters() const
{
    std::lock_guard lock(m_mutex);
    return m_adapters;
}

void FakeIpHelper::setListResult(AdapterListResult result)
{
    std::lock_guard lock(m_mutex);
    m_listResult = result;
}

void FakeIpHelper::forceAddResult(std::optional<AddAddressResult> result)
{
    std::lock_guard lock(m_mutex);
    m_forcedAdd = result;
}

std::vector<FakeIpHelper::AddCall> FakeIpHelper::addCalls() const
{
    std::lock_guard lock(m_mutex);
    return m_addCalls;
}

std::vector<std::uint32_t> FakeIpHelper::deleteCalls() const
{
    std::lock_guard lock(m_mutex);
    return m_deleteCalls;
}

std::size_t FakeIpHelper::heldCount() const
{
    std::lock_guard lock(m_mutex);
    return m_held.size();
}

}  // namespace platform
