/*
 * Tests the HD717 service entries in three ways. The security descriptor's bytes are checked field
 * by field, through offsets read from its header. The rewrite is checked to remove a stale subkey
 * and value and then write a fixed set of values. A store that cannot be written is checked to
 * leave the key absent. Every test works on an IniRegistryStore backed by a file in a temporary
 * folder.
 */
#include "App/Hd717ServiceEntries.h"

#include <gtest/gtest.h>

#include "Support/TemporaryFolder.h"

namespace {

using platform::RegistryRoot;
constexpr RegistryRoot kMachine = RegistryRoot::LocalMachine;

// Reads a little-endian 32-bit value starting at index at; for example, bytes 0x14, 0, 0, 0 give
// 20. The top byte is widened to uint32_t before its shift by 24.
std::uint32_t read32(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) |
           (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

TEST(Hd717ServiceEntriesTest, SecurityDescriptorLayout)
{
    const auto sd = app::pcCardGoSecurityDescriptor();
    ASSERT_EQ(sd.size(), 168u);
    EXPECT_EQ(sd[0], 1);                      // revision
    EXPECT_EQ(sd[2] | (sd[3] << 8), 0x8014);  // self-relative, both lists present
    const std::vector<std::uint8_t> localSystem = {1, 1, 0, 0, 0, 0, 0, 5, 18, 0, 0, 0};
    // The header fields at 4, 8, 12 and 16 are used as byte offsets from the start of the
    // descriptor, to the owner, the group, the system list and the discretionary list.
    const std::uint32_t owner = read32(sd, 4);
    const std::uint32_t group = read32(sd, 8);
    const std::uint32_t sacl = read32(sd, 12);
    const std::uint32_t dacl = read32(sd, 16);
    EXPECT_EQ(std::vector<std::uint8_t>(sd.begin() + owner, sd.begin() + owner + 12), localSystem);
    EXPECT_EQ(std::vector<std::uint8_t>(sd.begin() + group, sd.begin() + group + 12), localSystem);

    // The system list: one audit of failed access by Everyone.
    EXPECT_EQ(sd[sacl], 2);
    // The list size at offset 2 covers the 8-byte list header plus its single entry, so 28 leaves
    // 20 bytes for the entry.
    EXPECT_EQ(sd[sacl + 2] | (sd[sacl + 3] << 8), 28);
    EXPECT_EQ(sd[sacl + 4], 1);
    EXPECT_EQ(sd[sacl + 8], 2);     // audit
    EXPECT_EQ(sd[sacl + 9], 0x80);  // failed access
    EXPECT_EQ(read32(sd, sacl + 12), 0xF01FFu);
    // The entry starts 8 bytes into the list; its mask is at offset 4 of the entry and its
    // identifier begins at offset 8, that is at sacl + 16.
    EXPECT_EQ(sd[sacl + 16 + 7], 1);  // world authority

    // The discretionary list: four grants in order.
    EXPECT_EQ(sd[dacl + 2] | (sd[dacl + 3] << 8), 96);
    EXPECT_EQ(sd[dacl + 4], 4);
    struct Grant {
        std::uint32_t mask;
        std::uint32_t lastSub;
    };
    const Grant grants[] = {{0x201FD, 18}, {0xF01FF, 544}, {0x2018D, 11}, {0x201FD, 547}};
    // Walks the entries using each one's own size at offset 2 to reach the next. The mask is read
    // at offset 4 of the entry, and the entry's last four bytes are compared with lastSub.
    std::size_t at = dacl + 8;
    for (const Grant& grant : grants) {
        EXPECT_EQ(sd[at], 0);  // allowed
        const std::size_t size = sd[at + 2] | (sd[at + 3] << 8);
        EXPECT_EQ(read32(sd, at + 4), grant.mask);
        EXPECT_EQ(read32(sd, at + size - 4), grant.lastSub);
        at += size;
    }
    // After the fourth entry the walk must land exactly on the owner offset, so the owner follows
    // the discretionary list with no gap and no extra entry.
    EXPECT_EQ(at, owner);
}

TEST(Hd717ServiceEntriesTest, EntriesAreWrittenAfreshOverWhatWasThere)
{
    testsupport::TemporaryFolder folder("vesk-hd717");
    platform::IniRegistryStore registry(folder.path() / "registry.ini");
    const std::string service = app::kPcCardGoKey;
    // A subkey, a Start value and an extra value are seeded first. The checks below then show that
    // the rewrite deletes the subkey and the extra value and replaces Start 4 with 2.
    ASSERT_TRUE(registry.createKey(kMachine, service + "\\Stale"));
    ASSERT_TRUE(registry.writeDword(kMachine, service, "Start", 4));
    ASSERT_TRUE(registry.writeString(kMachine, service, "Leftover", "x"));

    app::rewriteHd717ServiceEntries(registry);

    EXPECT_FALSE(registry.keyExists(kMachine, service + "\\Stale"));
    EXPECT_FALSE(registry.readString(kMachine, service, "Leftover"));
    EXPECT_EQ(registry.readString(kMachine, service, "DisplayName"), "PcCardGo Service");
    EXPECT_EQ(registry.readDword(kMachine, service, "ErrorControl"), 0u);
    EXPECT_EQ(registry.readString(kMachine, service, "ImagePath"),
              "System32\\DRIVERS\\pccardgo.sys");
    EXPECT_EQ(registry.readString(kMachine, service, "Group"), "Extended Base");
    EXPECT_EQ(registry.readDword(kMachine, service, "Start"), 2u);
    EXPECT_EQ(registry.readDword(kMachine, service, "Type"), 1u);
    EXPECT_EQ(registry.readDword(kMachine, service, "Tag"), 57u);
    // Enum and Security are written as subkeys under the service key.
    EXPECT_EQ(registry.readString(kMachine, service + "\\Enum", "0"),
              "PCMCIA\\ELAN_DIGITAL_SYSTEMS_LTD__c1998.-INTERFACE_CARD:_HD717-47BC\\1");
    EXPECT_EQ(registry.readDword(kMachine, service + "\\Enum", "Count"), 1u);
    EXPECT_EQ(registry.readDword(kMachine, service + "\\Enum", "NextInstance"), 1u);
    EXPECT_EQ(registry.readBinary(kMachine, service + "\\Security", "Security"),
              app::pcCardGoSecurityDescriptor());
}

TEST(Hd717ServiceEntriesTest, UnwritableStoreIsSilent)
{
    testsupport::TemporaryFolder folder("vesk-hd717");
    // A plain file named blocker is created and the store's path is put beneath it, so the store's
    // file can never be created. The rewrite must return without throwing.
    const std::string blocker = folder.write("blocker", "x");
    platform::IniRegistryStore registry(std::filesystem::path(blocker) / "registry.ini");
    app::rewriteHd717ServiceEntries(registry);
    EXPECT_FALSE(registry.keyExists(kMachine, app::kPcCardGoKey));
}

}  // namespace
