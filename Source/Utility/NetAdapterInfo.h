#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/IpHelper.h"

// The host's network adapters as the interface selection dialog lists them, and the local
// addresses that simulated stations, the LCC and the NTP server take on while a mode runs.

// The readable record of one adapter.
struct ADAPTERINFO {
    std::string primaryWinsServer;  // "N/A" when none
    std::string hardwareAddress;    // "%02X:%02X:%02X:%02X:%02X:%02X"
    std::string dhcpServer;         // "N/A" when DHCP is not enabled
    std::string gateway;
    std::string subnetMask;  // of the first address
    std::array<std::string, platform::kMaxAdapterAddresses> ipAddresses;
    std::string type;  // "Ethernet", "LOOPBACK", ...; unchanged for a type without a name
    std::uint32_t interfaceIndex = 0;
    std::int32_t addressCount = 0;
};

class NetAdapterInfo {
public:
    NetAdapterInfo() = default;
    virtual ~NetAdapterInfo() = default;

    // Reads the adapter list; on failure the error text says why.
    bool load(std::string& errorText);
    // The adapter at a list position counted from 0. False (outputs unchanged) when there is none.
    bool getAdapter(int position, ADAPTERINFO& info, std::string& name,
                    std::string& description) const;
    std::size_t getNumberOfAdapters() const { return m_adapters.size(); }

private:
    std::vector<platform::AdapterRecord> m_adapters;
};

// Error codes of an add, and the text each gives.
enum AddIpAddressError : int {
    kAddErrorNone = -1,
    kAddErrorNoAdapter = 0,
    kAddErrorNotAdministrator = 1,
    kAddErrorInvalidParameter = 2,
    kAddErrorNotSupported = 3,
    kAddErrorOther = 4,
};
std::string addIpAddressErrorText(int code);

// Adds the address (a ":port" after it is ignored) with its mask to the adapter at the list
// position. True when added, or when the host has the address already (context 0: nothing to
// remove later). The context names the address for deleteIpAddress; the message text is empty on
// success and says why otherwise.
bool addIpAddressToAdapter(int adapterPosition, const std::string& ipAddress,
                           const std::string& subnetMask, std::uint32_t& context,
                           std::string& messageText);
// Removes the address added under the context. False for context 0.
bool deleteIpAddress(std::uint32_t context);
