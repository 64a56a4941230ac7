#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Clock.h"

// The host's network adapters and the local IPv4 addresses the program adds to them while a mode
// runs. The real helper reads the kernel's interface list and changes addresses over rtnetlink;
// tests install a fake process-wide, as they do the time sources.
namespace platform {

// Adapter type numbers as the adapter list reports them.
enum AdapterType : std::uint32_t {
    kAdapterOther = 1,
    kAdapterEthernet = 6,
    kAdapterTokenRing = 9,
    kAdapterFddi = 15,
    kAdapterPpp = 23,
    kAdapterLoopback = 24,
    kAdapterSlip = 28,
    kAdapterTunnel = 131,
};

// The adapter record has room for this many addresses.
constexpr std::size_t kMaxAdapterAddresses = 256;

// One IPv4 address of an adapter, dotted texts.
struct AdapterAddress {
    std::string address;
    std::string mask;
};

struct AdapterRecord {
    std::string name;         // the system's name of the interface
    std::string description;  // what the selection dialog shows
    std::vector<std::uint8_t> hardwareAddress;
    std::vector<AdapterAddress> addresses;  // in the system's order
    std::string gateway;                    // first gateway, "0.0.0.0" when none
    std::optional<std::string> dhcpServer;  // none when DHCP is not enabled
    std::optional<std::string> primaryWinsServer;
    std::uint32_t type = kAdapterOther;
    std::uint32_t interfaceIndex = 0;  // 0 = not known
};

enum class AdapterListResult {
    Ok,
    NotSupported,
    NoData,
    Failed,
};

enum class AddAddressResult {
    Added,
    AlreadyExists,  // counts as added, with no context to remove
    NoDevice,
    NotPermitted,
    InvalidParameter,
    NotSupported,
    Failed,
};

class IpHelper {
public:
    virtual ~IpHelper() = default;
    // The adapters in the system's order (interface index).
    virtual AdapterListResult listAdapters(std::vector<AdapterRecord>& adapters) = 0;
    // Address and mask in host byte order. On Added the context is the handle that removes the
    // address again, never 0.
    virtual AddAddressResult addAddress(std::uint32_t interfaceIndex, std::uint32_t address,
                                        std::uint32_t mask, std::uint32_t& context) = 0;
    virtual bool deleteAddress(std::uint32_t context) = 0;
    // Why the system refused the last add made on this thread, in its own words where it gives
    // some beyond the refusal itself ("ipv4: Invalid scope value"); empty otherwise.
    virtual std::string lastAddFailure() const { return {}; }
};

// The installed helper, or the real one.
IpHelper& ipHelper();
// Install a helper; nullptr restores the real one. Returns the previous (nullptr = real).
IpHelper* setIpHelper(IpHelper* helper);

// Texts of a host-order IPv4 address and back (strict dotted decimal, four parts 0-255).
std::string ipv4Text(std::uint32_t address);
bool parseIpv4(const std::string& text, std::uint32_t& address);

// The first default gateway of each interface, from the text of the kernel's IPv4 route table
// (/proc/net/route): interface name to dotted gateway.
std::map<std::string, std::string> defaultGatewaysFromRouteTable(std::istream& table);

// The real helper on Linux: getifaddrs for the list, /proc/net/route for gateways, rtnetlink for
// changes. Contexts index a table of what this process added. A loopback address (127/8) is
// added with host scope, the only one the kernel takes for it.
class LinuxIpHelper : public IpHelper {
public:
    AdapterListResult listAdapters(std::vector<AdapterRecord>& adapters) override;
    AddAddressResult addAddress(std::uint32_t interfaceIndex, std::uint32_t address,
                                std::uint32_t mask, std::uint32_t& context) override;
    bool deleteAddress(std::uint32_t context) override;
    std::string lastAddFailure() const override;

private:
    struct Added {
        std::uint32_t interfaceIndex = 0;
        std::uint32_t address = 0;
        std::uint8_t prefixLength = 0;
    };
    std::mutex m_mutex;
    std::map<std::uint32_t, Added> m_added;
    std::uint32_t m_nextContext = 1;
};

// A host of adapters held in memory. Adding an address puts it on the adapter's list, deleting
// takes it off; a forced result replaces what an add or a list would do.
class FakeIpHelper : public IpHelper {
public:
    static constexpr const char* kName = "fake IP helper";
    struct AddCall {
        std::uint32_t interfaceIndex = 0;
        std::uint32_t address = 0;
        std::uint32_t mask = 0;
    };

    AdapterListResult listAdapters(std::vector<AdapterRecord>& adapters) override;
    AddAddressResult addAddress(std::uint32_t interfaceIndex, std::uint32_t address,
                                std::uint32_t mask, std::uint32_t& context) override;
    bool deleteAddress(std::uint32_t context) override;

    void setAdapters(std::vector<AdapterRecord> adapters);
    std::vector<AdapterRecord> adapters() const;
    void setListResult(AdapterListResult result);
    void forceAddResult(std::optional<AddAddressResult> result);
    std::vector<AddCall> addCalls() const;
    std::vector<std::uint32_t> deleteCalls() const;
    // Contexts of the addresses added and not yet deleted.
    std::size_t heldCount() const;

private:
    struct Held {
        std::uint32_t interfaceIndex = 0;
        std::uint32_t address = 0;
    };
    mutable std::mutex m_mutex;
    std::vector<AdapterRecord> m_adapters;
    AdapterListResult m_listResult = AdapterListResult::Ok;
    std::optional<AddAddressResult> m_forcedAdd;
    std::vector<AddCall> m_addCalls;
    std::vector<std::uint32_t> m_deleteCalls;
    std::map<std::uint32_t, Held> m_held;
    std::uint32_t m_nextContext = 0x100;
};

using ScopedFakeIpHelper = ScopedSource<FakeIpHelper, setIpHelper>;

}  // namespace platform
