/*
 * Implements IpHelper for Linux. listAdapters merges the getifaddrs entries into one record per
 * interface and adds each interface's default gateway from /proc/net/route. addAddress and
 * deleteAddress send RTM_NEWADDR and RTM_DELADDR requests over a fresh rtnetlink socket each time.
 * changeAddress builds each request, waits for the kernel's answer that carries the same sequence
 * number and returns its errno, which addResultOf maps onto AddAddressResult. Successful adds are
 * recorded in m_added under a context number, so deleteAddress can repeat the interface, address
 * and prefix; a refused add leaves the kernel's explanation in a thread-local string that
 * lastAddFailure returns on the same thread.
 */
#include "Platform/IpHelper.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <net/if_arp.h>
#include <net/route.h>
#include <netinet/in.h>
#include <sstream>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {
namespace {

std::uint32_t adapterTypeOf(unsigned short hardwareType)
{
    // Hardware types not listed here report as other. Tunnel-like links, and links with no
    // link-layer header (ARPHRD_NONE), report as tunnel.
    switch (hardwareType) {
    case ARPHRD_ETHER:
        return kAdapterEthernet;
    case ARPHRD_LOOPBACK:
        return kAdapterLoopback;
    case ARPHRD_PPP:
        return kAdapterPpp;
    case ARPHRD_SLIP:
    case ARPHRD_CSLIP:
        return kAdapterSlip;
    case ARPHRD_IEEE802_TR:
        return kAdapterTokenRing;
    case ARPHRD_FDDI:
        return kAdapterFddi;
    case ARPHRD_TUNNEL:
    case ARPHRD_TUNNEL6:
    case ARPHRD_SIT:
    case ARPHRD_IPGRE:
    case ARPHRD_NONE:
        return kAdapterTunnel;
    default:
        return kAdapterOther;
    }
}

std::uint32_t hostOrder(const sockaddr* address)
{
    // The caller must pass an AF_INET address, because no family check is made here.
    return ntohl(reinterpret_cast<const sockaddr_in*>(address)->sin_addr.s_addr);
}

// Address labels ("eth0:1") belong to their interface.
std::string baseName(const char* name)
{
    // A null name becomes an empty one, which listAdapters skips.
    std::string text = name ? name : "";
    const auto colon = text.find(':');
    return colon == std::string::npos ? text : text.substr(0, colon);
}

}  // namespace

std::map<std::string, std::string> defaultGatewaysFromRouteTable(std::istream& routes)
{
    std::map<std::string, std::string> gateways;
    std::string line;
    std::getline(routes, line);  // heading
    while (std::getline(routes, line)) {
        std::istringstream fields(line);
        std::string name, destination, gateway, flags;
        // Only the first four columns are used (interface, destination, gateway, flags), and
        // shorter lines are skipped.
        if (!(fields >> name >> destination >> gateway >> flags))
            continue;
        char* end = nullptr;
        const unsigned long dest = std::strtoul(destination.c_str(), &end, 16);
        const unsigned long via = std::strtoul(gateway.c_str(), &end, 16);
        const unsigned long bits = std::strtoul(flags.c_str(), &end, 16);
        if (dest != 0 || (bits & RTF_GATEWAY) == 0 || gateways.count(name))
            continue;
        // The table prints the address as the kernel stores it, in network order.
        gateways[name] = ipv4Text(ntohl(static_cast<std::uint32_t>(via)));
    }
    return gateways;
}

namespace {

std::map<std::string, std::string> defaultGateways()
{
    std::ifstream routes("/proc/net/route");
    return defaultGatewaysFromRouteTable(routes);
}

bool prefixOf(std::uint32_t mask, std::uint8_t& prefix)
{
    const std::uint32_t inverted = ~mask;
    if ((inverted & (inverted + 1)) != 0)
        return false;  // not contiguous
    prefix = static_cast<std::uint8_t>(__builtin_popcount(mask));
    return true;
}

class NetlinkSocket {
public:
    // Socket creation may fail and leave -1 with errno set; callers check fd().
    NetlinkSocket() : m_fd(::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE)) {}
    ~NetlinkSocket()
    {
        // Only a valid descriptor is closed. Copying is deleted, so each descriptor is closed
        // exactly once.
        if (m_fd >= 0)
            ::close(m_fd);
    }
    NetlinkSocket(const NetlinkSocket&) = delete;
    NetlinkSocket& operator=(const NetlinkSocket&) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

// The kernel's own words on the last add of this thread that it refused.
thread_local std::string t_lastAddFailure;

// The kernel's own words on a refused request (its extended acknowledgement), if it gave any.
std::string extendedAckText(const nlmsghdr* header, const nlmsgerr* error)
{
    // Without the TLV flag the kernel sent no attributes, so there is no text.
    if ((header->nlmsg_flags & NLM_F_ACK_TLVS) == 0)
        return {};
    // The request comes back in the error unless capped; the attributes follow it.
    std::size_t offset = NLMSG_HDRLEN + sizeof(nlmsgerr);
    // When the reply is capped, only the request's header is echoed inside nlmsgerr, so the
    // attributes start right after it; otherwise the rest of the request, aligned, lies in
    // between.
    if ((header->nlmsg_flags & NLM_F_CAPPED) == 0)
        offset += NLMSG_ALIGN(error->msg.nlmsg_len) - NLMSG_HDRLEN;
    const auto* base = reinterpret_cast<const char*>(header);
    while (offset + sizeof(nlattr) <= header->nlmsg_len) {
        const auto* attribute = reinterpret_cast<const nlattr*>(base + offset);
        // The walk stops at an attribute that is too short or runs past the end of the message.
        if (attribute->nla_len < sizeof(nlattr) || offset + attribute->nla_len > header->nlmsg_len)
            break;
        if ((attribute->nla_type & NLA_TYPE_MASK) == NLMSGERR_ATTR_MSG) {
            const char* text = base + offset + NLA_HDRLEN;
            const std::size_t length = attribute->nla_len - NLA_HDRLEN;
            // strnlen bounds the text by the attribute's length even if no NUL lies within it.
            std::string message(text, strnlen(text, length));
            // Trailing periods and newlines are dropped, so the text can be quoted inside a
            // sentence.
            while (!message.empty() && (message.back() == '.' || message.back() == '\n'))
                message.pop_back();
            return message;
        }
        offset += NLA_ALIGN(attribute->nla_len);
    }
    return {};
}

// One address request to the kernel; 0 or the errno it answered with (and in `reason` the
// kernel's words, when it gave some).
int changeAddress(std::uint16_t type, std::uint16_t flags, std::uint32_t interfaceIndex,
                  std::uint32_t address, std::uint8_t prefix, std::string* reason = nullptr)
{
    // Each request uses a new socket, which NetlinkSocket closes on every return path.
    NetlinkSocket socket;
    if (socket.fd() < 0)
        return errno;
    // Extended acknowledgements are requested. If the option is refused, the request is still sent
    // and only the explanatory text is lost.
    const int one = 1;
    ::setsockopt(socket.fd(), SOL_NETLINK, NETLINK_EXT_ACK, &one, sizeof one);

    struct Request {
        nlmsghdr header;
        ifaddrmsg message;
        // Room for the two 8-byte address attributes added below.
        char attributes[64];
    } request;
    // Zeroed, so the unused fields and the padding are sent as 0.
    std::memset(&request, 0, sizeof request);
    // One counter shared by all threads and sockets, so each request's reply can be matched by its
    // sequence number.
    static std::atomic<std::uint32_t> sequence{1};
    const std::uint32_t seq = sequence.fetch_add(1);
    request.header.nlmsg_len = NLMSG_LENGTH(sizeof(ifaddrmsg));
    request.header.nlmsg_type = type;
    // NLM_F_ACK makes the kernel answer a success too, with an error message whose code is 0, and
    // the loop below waits for that answer.
    request.header.nlmsg_flags = static_cast<std::uint16_t>(NLM_F_REQUEST | NLM_F_ACK | flags);
    request.header.nlmsg_seq = seq;
    request.message.ifa_family = AF_INET;
    request.message.ifa_prefixlen = prefix;
    // The kernel takes a loopback address (127/8) with host scope only.
    request.message.ifa_scope = (address >> 24) == 127 ? RT_SCOPE_HOST : RT_SCOPE_UNIVERSE;
    request.message.ifa_index = interfaceIndex;

    const std::uint32_t networkAddress = htonl(address);
    // IFA_LOCAL and IFA_ADDRESS carry the same address in network order.
    for (const std::uint16_t attribute : {std::uint16_t{IFA_LOCAL}, std::uint16_t{IFA_ADDRESS}}) {
        // Each attribute goes at the aligned end of the message so far. Worked example: the header
        // and ifaddrmsg take NLMSG_LENGTH(8) = 24 bytes, and each attribute adds RTA_LENGTH(4) = 8
        // bytes, so the request is 40 bytes long.
        auto* rta = reinterpret_cast<rtattr*>(reinterpret_cast<char*>(&request) +
                                              NLMSG_ALIGN(request.header.nlmsg_len));
        rta->rta_type = attribute;
        rta->rta_len = RTA_LENGTH(sizeof networkAddress);
        std::memcpy(RTA_DATA(rta), &networkAddress, sizeof networkAddress);
        request.header.nlmsg_len = NLMSG_ALIGN(request.header.nlmsg_len) + RTA_ALIGN(rta->rta_len);
    }

    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    // A zeroed netlink address with only the family set sends the request to the kernel.
    if (::sendto(socket.fd(), &request, request.header.nlmsg_len, 0,
                 reinterpret_cast<sockaddr*>(&kernel), sizeof kernel) < 0)
        return errno;

    alignas(nlmsghdr) char reply[8192];
    for (;;) {
        // Blocks until the kernel replies; a call interrupted by a signal is repeated.
        const ssize_t length = ::recv(socket.fd(), reply, sizeof reply, 0);
        if (length < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        int remaining = static_cast<int>(length);
        for (auto* h = reinterpret_cast<nlmsghdr*>(reply); NLMSG_OK(h, remaining);
             h = NLMSG_NEXT(h, remaining)) {
            // Messages with another sequence number, or of another type, are skipped, and reading
            // continues until the matching answer arrives.
            if (h->nlmsg_seq != seq || h->nlmsg_type != NLMSG_ERROR)
                continue;
            // An error message too short to hold nlmsgerr is reported as EIO.
            if (h->nlmsg_len < NLMSG_LENGTH(sizeof(nlmsgerr)))
                return EIO;
            const auto* error = static_cast<const nlmsgerr*>(NLMSG_DATA(h));
            if (error->error != 0 && reason != nullptr)
                *reason = extendedAckText(h, error);
            // The kernel stores the errno as a negative number (0 for success), so negating it
            // gives 0 or a positive errno.
            return -error->error;
        }
    }
}

AddAddressResult addResultOf(int error)
{
    // EEXIST comes from the NLM_F_EXCL flag that addAddress sends; errors not listed here become
    // Failed.
    switch (error) {
    case 0:
        return AddAddressResult::Added;
    case EEXIST:
        return AddAddressResult::AlreadyExists;
    case ENODEV:
        return AddAddressResult::NoDevice;
    case EPERM:
    case EACCES:
        return AddAddressResult::NotPermitted;
    case EINVAL:
        return AddAddressResult::InvalidParameter;
    case EOPNOTSUPP:
        return AddAddressResult::NotSupported;
    default:
        return AddAddressResult::Failed;
    }
}

}  // namespace

AdapterListResult LinuxIpHelper::listAdapters(std::vector<AdapterRecord>& adapters)
{
    ifaddrs* list = nullptr;
    // getifaddrs failing with ENOSYS reports NotSupported; any other failure reports Failed.
    if (::getifaddrs(&list) != 0)
        return errno == ENOSYS ? AdapterListResult::NotSupported : AdapterListResult::Failed;

    // Keyed by base name, so an interface and its labels merge into one record. The map is ordered
    // by name, and the stable sort below keeps that order for equal indices.
    std::map<std::string, AdapterRecord> byName;
    for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        const std::string name = baseName(entry->ifa_name);
        if (name.empty())
            continue;
        AdapterRecord& record = byName[name];
        record.name = name;
        record.description = name;
        // An entry without an address still creates the interface's record, with its name filled
        // in.
        if (!entry->ifa_addr)
            continue;
        // The AF_PACKET entry supplies the index, the type and the hardware address, whose length
        // is capped at the size of the sll_addr array.
        if (entry->ifa_addr->sa_family == AF_PACKET) {
            const auto* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
            record.interfaceIndex = static_cast<std::uint32_t>(link->sll_ifindex);
            record.type = adapterTypeOf(link->sll_hatype);
            const std::size_t length =
                std::min<std::size_t>(link->sll_halen, sizeof link->sll_addr);
            record.hardwareAddress.assign(link->sll_addr, link->sll_addr + length);
        } else if (entry->ifa_addr->sa_family == AF_INET &&
                   record.addresses.size() < kMaxAdapterAddresses) {
            AdapterAddress address;
            address.address = ipv4Text(hostOrder(entry->ifa_addr));
            address.mask = entry->ifa_netmask ? ipv4Text(hostOrder(entry->ifa_netmask))
                                              : std::string("0.0.0.0");
            record.addresses.push_back(address);
        }
    }
    ::freeifaddrs(list);

    const auto gateways = defaultGateways();
    std::vector<AdapterRecord> found;
    for (auto& [name, record] : byName) {
        // An interface with no AF_PACKET entry gets its index from its name; if_nametoindex
        // returns 0 when the name is not known, which means "not known" here.
        if (record.interfaceIndex == 0)
            record.interfaceIndex = ::if_nametoindex(name.c_str());
        const auto gateway = gateways.find(name);
        record.gateway = gateway == gateways.end() ? "0.0.0.0" : gateway->second;
        found.push_back(std::move(record));
    }
    // NoData is returned when getifaddrs listed no named interface.
    if (found.empty())
        return AdapterListResult::NoData;
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return a.interfaceIndex < b.interfaceIndex;
    });
    adapters = std::move(found);
    return AdapterListResult::Ok;
}

AddAddressResult LinuxIpHelper::addAddress(std::uint32_t interfaceIndex, std::uint32_t address,
                                           std::uint32_t mask, std::uint32_t& context)
{
    // Cleared first, so lastAddFailure describes only this call, including the early returns
    // below, which leave it empty.
    t_lastAddFailure.clear();
    if (interfaceIndex == 0)
        return AddAddressResult::NoDevice;
    std::uint8_t prefix = 0;
    if (!prefixOf(mask, prefix))
        return AddAddressResult::InvalidParameter;
    std::string kernelText;
    // NLM_F_EXCL makes an address that already exists come back as EEXIST, which is reported as
    // AlreadyExists and gets no context.
    const int error = changeAddress(RTM_NEWADDR, NLM_F_CREATE | NLM_F_EXCL, interfaceIndex,
                                    address, prefix, &kernelText);
    const AddAddressResult result = addResultOf(error);
    if (result != AddAddressResult::Added) {
        t_lastAddFailure = kernelText;
        return result;
    }

    std::lock_guard lock(m_mutex);
    // Skips 0 and any context still held, so after the counter wraps round, an old context is
    // never handed out twice.
    while (m_nextContext == 0 || m_added.count(m_nextContext))
        ++m_nextContext;
    context = m_nextContext++;
    m_added[context] = {interfaceIndex, address, prefix};
    return result;
}

std::string LinuxIpHelper::lastAddFailure() const
{
    // Thread-local, so this is the last add made on the calling thread, not on any other.
    return t_lastAddFailure;
}

bool LinuxIpHelper::deleteAddress(std::uint32_t context)
{
    Added added;
    {
        // The lock is held only to copy the entry. It is released during the kernel request, so
        // other adds and deletes are not held up by it.
        std::lock_guard lock(m_mutex);
        auto found = m_added.find(context);
        if (found == m_added.end())
            return false;
        added = found->second;
    }
    const int error =
        changeAddress(RTM_DELADDR, 0, added.interfaceIndex, added.address, added.prefixLength);
    // An address that is gone already (or its interface with it) is not ours to remove any more.
    if (error == 0 || error == EADDRNOTAVAIL || error == ENODEV) {
        // Erasing by key is harmless if another thread has already removed the same context.
        std::lock_guard lock(m_mutex);
        m_added.erase(context);
    }
    // An address that is already gone drops its context but still returns false. Any other error
    // keeps the context, so the delete can be tried again.
    return error == 0;
}

}  // namespace platform
