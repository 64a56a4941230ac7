/*
 * Builds the PcCardGo service's registry entries, including a self-relative security descriptor
 * assembled byte by byte. Small helpers write little-endian integers, security identifiers and
 * access control lists. pcCardGoSecurityDescriptor lays out a 20-byte header, the two lists and
 * two identifiers, then patches the header offsets once their positions are known.
 * rewriteHd717ServiceEntries deletes the service key tree, then recreates the key, its Enum subkey
 * and its Security subkey.
 */
#include "App/Hd717ServiceEntries.h"

#include <initializer_list>

namespace app {
namespace {

using platform::RegistryRoot;

// Low byte first: 0x8014 is written as 14 80.
void put16(std::vector<std::uint8_t>& out, std::uint16_t value)
{
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>((value >> shift) & 0xFF));
}

// Overwrites four existing bytes starting at at, low byte first, so the vector must already hold
// at + 4 bytes.
void set32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[at + static_cast<std::size_t>(i)] =
            static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF);
}

// A security identifier: revision 1, the authority (48 bits, most significant byte first) and
// the sub-authorities (little-endian).
std::vector<std::uint8_t> sid(std::uint8_t authority, std::initializer_list<std::uint32_t> subs)
{
    // An eight-byte head: revision, sub-authority count, then six authority bytes of which only
    // the last is set. Each sub-authority adds 4 bytes, so sid(5, {32, 544}) is 16 bytes.
    std::vector<std::uint8_t> out = {
        1, static_cast<std::uint8_t>(subs.size()), 0, 0, 0, 0, 0, authority};
    for (std::uint32_t sub : subs)
        put32(out, sub);
    return out;
}

struct Ace {
    std::uint8_t type;  // 0 access allowed, 2 system audit
    std::uint8_t flags;
    std::uint32_t mask;
    std::vector<std::uint8_t> sid;
};

std::vector<std::uint8_t> acl(const std::vector<Ace>& aces)
{
    std::vector<std::uint8_t> body;
    for (const Ace& ace : aces) {
        body.push_back(ace.type);
        body.push_back(ace.flags);
        // Each entry is an 8-byte head (type, flags, size, mask) followed by its identifier, and
        // its size field counts both: 20 for a 12-byte identifier.
        put16(body, static_cast<std::uint16_t>(8 + ace.sid.size()));
        put32(body, ace.mask);
        body.insert(body.end(), ace.sid.begin(), ace.sid.end());
    }
    // The eight-byte list header holds the revision, a zero byte, the total size including this
    // header, the entry count and two zero bytes. The audit list here is 8 + 20 = 28 bytes, and
    // the access list is 8 + 20 + 24 + 20 + 24 = 96.
    std::vector<std::uint8_t> out = {2, 0};  // revision 2
    put16(out, static_cast<std::uint16_t>(8 + body.size()));
    put16(out, static_cast<std::uint16_t>(aces.size()));
    put16(out, 0);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

}  // namespace

std::vector<std::uint8_t> pcCardGoSecurityDescriptor()
{
    const auto localSystem = sid(5, {18});
    const auto everyone = sid(1, {0});
    const auto administrators = sid(5, {32, 544});
    const auto authenticatedUsers = sid(5, {11});
    const auto powerUsers = sid(5, {32, 547});
    constexpr std::uint8_t kAllowed = 0;
    constexpr std::uint8_t kAudit = 2;
    constexpr std::uint8_t kFailedAccess = 0x80;

    const auto sacl = acl({{kAudit, kFailedAccess, 0xF01FF, everyone}});
    const auto dacl = acl({{kAllowed, 0, 0x201FD, localSystem},
                           {kAllowed, 0, 0xF01FF, administrators},
                           {kAllowed, 0, 0x2018D, authenticatedUsers},
                           {kAllowed, 0, 0x201FD, powerUsers}});

    // Header (revision 1; self-relative, system and discretionary lists present), then the two
    // lists, the owner and the group.
    std::vector<std::uint8_t> out = {1, 0};
    put16(out, 0x8014);
    // Reserves the header up to byte 20. The four offset fields at 4, 8, 12 and 16 stay zero until
    // set32 fills them below.
    out.resize(20, 0);
    const auto saclAt = static_cast<std::uint32_t>(out.size());
    out.insert(out.end(), sacl.begin(), sacl.end());
    const auto daclAt = static_cast<std::uint32_t>(out.size());
    out.insert(out.end(), dacl.begin(), dacl.end());
    const auto ownerAt = static_cast<std::uint32_t>(out.size());
    out.insert(out.end(), localSystem.begin(), localSystem.end());
    const auto groupAt = static_cast<std::uint32_t>(out.size());
    out.insert(out.end(), localSystem.begin(), localSystem.end());
    // Traced offsets: audit list at 20, access list at 48, owner at 144, group at 156, and the
    // descriptor ends at 168 bytes.
    set32(out, 4, ownerAt);
    set32(out, 8, groupAt);
    set32(out, 12, saclAt);
    set32(out, 16, daclAt);
    return out;
}

void rewriteHd717ServiceEntries(platform::RegistryStore& registry)
{
    constexpr RegistryRoot kMachine = RegistryRoot::LocalMachine;
    const std::string service = kPcCardGoKey;

    // The whole tree is deleted first, so no value from earlier contents survives. Each key's
    // values are written only if its createKey succeeds.
    registry.deleteKeyTree(kMachine, service);
    if (registry.createKey(kMachine, service)) {
        registry.writeString(kMachine, service, "DisplayName", "PcCardGo Service");
        registry.writeDword(kMachine, service, "ErrorControl", 0);
        registry.writeExpandString(kMachine, service, "ImagePath",
                                   "System32\\DRIVERS\\pccardgo.sys");
        registry.writeString(kMachine, service, "Group", "Extended Base");
        registry.writeDword(kMachine, service, "Start", 2);
        registry.writeDword(kMachine, service, "Type", 1);
        registry.writeDword(kMachine, service, "Tag", 57);
    }

    // The Enum and Security keys are attempted even when the service key itself could not be
    // created.
    const std::string enumKey = service + "\\Enum";
    if (registry.createKey(kMachine, enumKey)) {
        registry.writeString(
            kMachine, enumKey, "0",
            "PCMCIA\\ELAN_DIGITAL_SYSTEMS_LTD__c1998.-INTERFACE_CARD:_HD717-47BC\\1");
        registry.writeDword(kMachine, enumKey, "Count", 1);
        registry.writeDword(kMachine, enumKey, "NextInstance", 1);
    }

    const std::string securityKey = service + "\\Security";
    if (registry.createKey(kMachine, securityKey))
        registry.writeBinary(kMachine, securityKey, "Security", pcCardGoSecurityDescriptor());
}

}  // namespace app
