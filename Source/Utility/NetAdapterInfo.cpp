/*
 * Turns the platform's adapter list into the readable records that the dialog shows, and adds or
 * removes a local address on an adapter picked by list position. load takes a snapshot and
 * getAdapter reads one entry of it. addIpAddressToAdapter builds its own snapshot to find the
 * interface index before asking the IP helper to add the address. The context it hands back is
 * what deleteIpAddress needs, and 0 means there is nothing to remove.
 */
#include "Utility/NetAdapterInfo.h"

#include <arpa/inet.h>
#include <cstdio>

namespace {

// Returns null for an unlisted type, which getAdapter takes as a cue to leave info.type unchanged.
const char* typeName(std::uint32_t type)
{
    switch (type) {
    case platform::kAdapterOther:
        return "Other";
    case platform::kAdapterEthernet:
        return "Ethernet";
    case platform::kAdapterTokenRing:
        return "Tokenring";
    case platform::kAdapterFddi:
        return "FDDI";
    case platform::kAdapterPpp:
        return "PPP";
    case platform::kAdapterLoopback:
        return "LOOPBACK";
    case platform::kAdapterSlip:
        return "SLIP";
    default:
        return nullptr;
    }
}

// Always gives six bytes: a shorter address is padded with 00 and a longer one is cut. For
// example, 0A 0B 0C 0D gives 0A:0B:0C:0D:00:00.
std::string hardwareText(const std::vector<std::uint8_t>& bytes)
{
    std::uint8_t six[6] = {};
    for (std::size_t i = 0; i < 6 && i < bytes.size(); ++i)
        six[i] = bytes[i];
    char text[18];
    std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", six[0], six[1], six[2],
                  six[3], six[4], six[5]);
    return text;
}

// An address the host already has counts as success, just like a new one. Failed, and any value
// outside the switch, fall through to kAddErrorOther.
int errorCodeOf(platform::AddAddressResult result)
{
    switch (result) {
    case platform::AddAddressResult::Added:
    case platform::AddAddressResult::AlreadyExists:
        return kAddErrorNone;
    case platform::AddAddressResult::NoDevice:
        return kAddErrorNoAdapter;
    case platform::AddAddressResult::NotPermitted:
        return kAddErrorNotAdministrator;
    case platform::AddAddressResult::InvalidParameter:
        return kAddErrorInvalidParameter;
    case platform::AddAddressResult::NotSupported:
        return kAddErrorNotSupported;
    case platform::AddAddressResult::Failed:
        break;
    }
    return kAddErrorOther;
}

// The mask as the system's dotted-address conversion reads it (all ones is a valid mask here).
bool parseMask(const std::string& text, std::uint32_t& mask)
{
    in_addr value{};
    if (inet_aton(text.c_str(), &value) == 0)
        return false;
    mask = ntohl(value.s_addr);
    return true;
}

}  // namespace

// m_adapters is replaced only on success. On any failure the earlier list stays, and Failed gives
// the generic text.
bool NetAdapterInfo::load(std::string& errorText)
{
    std::vector<platform::AdapterRecord> adapters;
    switch (platform::ipHelper().listAdapters(adapters)) {
    case platform::AdapterListResult::Ok:
        m_adapters = std::move(adapters);
        return true;
    case platform::AdapterListResult::NotSupported:
        errorText = "The system not support GetAdaptersInfo API function!";
        return false;
    case platform::AdapterListResult::NoData:
        errorText = "No net device information!";
        return false;
    case platform::AdapterListResult::Failed:
        break;
    }
    errorText = "Unknown error!";
    return false;
}

bool NetAdapterInfo::getAdapter(int position, ADAPTERINFO& info, std::string& name,
                                std::string& description) const
{
    if (position < 0 || static_cast<std::size_t>(position) >= m_adapters.size())
        return false;
    const platform::AdapterRecord& adapter = m_adapters[static_cast<std::size_t>(position)];
    info.primaryWinsServer = adapter.primaryWinsServer.value_or("N/A");
    info.hardwareAddress = hardwareText(adapter.hardwareAddress);
    info.dhcpServer = adapter.dhcpServer.value_or("N/A");
    info.gateway = adapter.gateway;
    // An adapter with no addresses reports the mask 0.0.0.0. Otherwise the first address's mask
    // stands for all of them.
    info.subnetMask = adapter.addresses.empty() ? "0.0.0.0" : adapter.addresses.front().mask;
    std::size_t count = 0;
    // Only as many addresses as the array holds are copied. The rest are dropped, and addressCount
    // counts only the copied ones.
    for (const auto& address : adapter.addresses) {
        if (count == info.ipAddresses.size())
            break;
        info.ipAddresses[count++] = address.address;
    }
    if (const char* type = typeName(adapter.type))
        info.type = type;
    info.interfaceIndex = adapter.interfaceIndex;
    info.addressCount = static_cast<std::int32_t>(count);
    name = adapter.name;
    description = adapter.description;
    return true;
}

std::string addIpAddressErrorText(int code)
{
    const std::string prefix = "ERROR --- Unable to add ip address to adaptor, ";
    switch (code) {
    case kAddErrorNoAdapter:
        return prefix + "The adapter does not exist";
    case kAddErrorNotAdministrator:
        return prefix + "The user attempting to make the function call is not an administrator";
    case kAddErrorInvalidParameter:
        return prefix + "One or more of the parameters is invalid";
    case kAddErrorNotSupported:
        return prefix +
               "The function call is not supported on the version of Windows on which it was run";
    default:
        return prefix + "Please check the connection";
    }
}

bool addIpAddressToAdapter(int adapterPosition, const std::string& ipAddress,
                           const std::string& subnetMask, std::uint32_t& context,
                           std::string& messageText)
{
    context = 0;
    const std::string addressText = ipAddress.substr(0, ipAddress.find(':'));

    // Without a known interface index there is nothing to offer the address to.
    NetAdapterInfo adapters;
    std::string loadError;
    ADAPTERINFO info;
    std::string name;
    std::string description;
    // A fresh list is read on every call, so the position refers to the adapters as they are now.
    if (!adapters.load(loadError) ||
        !adapters.getAdapter(adapterPosition, info, name, description) ||
        info.interfaceIndex == 0) {
        messageText = addIpAddressErrorText(kAddErrorNoAdapter);
        return false;
    }

    std::uint32_t address = 0;
    std::uint32_t mask = 0;
    // Both texts must parse before the system is asked for anything. A failure in either gives the
    // invalid-parameter text.
    if (!platform::parseIpv4(addressText, address) || !parseMask(subnetMask, mask)) {
        messageText = addIpAddressErrorText(kAddErrorInvalidParameter);
        return false;
    }

    std::uint32_t added = 0;
    const platform::AddAddressResult result =
        platform::ipHelper().addAddress(info.interfaceIndex, address, mask, added);
    const int code = errorCodeOf(result);
    if (code != kAddErrorNone) {
        messageText = addIpAddressErrorText(code);
        // The system's own words say what the table's text cannot.
        const std::string reason = platform::ipHelper().lastAddFailure();
        if (!reason.empty())
            messageText += " (" + addressText + ": " + reason + ")";
        return false;
    }
    // An address the host had already stays when we are done: nothing to remove.
    context = result == platform::AddAddressResult::Added ? added : 0;
    messageText.clear();
    return true;
}

// Context 0 is both the result for an address that already existed and the value left by a failed
// add, so neither case removes anything.
bool deleteIpAddress(std::uint32_t context)
{
    if (context == 0)
        return false;
    return platform::ipHelper().deleteAddress(context);
}
