/*
 * Tests a registry-like key/value store kept in an INI file: keys under a root, typed values
 * (string, expand string, dword, binary) that must survive closing and reopening, case-insensitive
 * names, parent creation and subtree deletion. It also checks that key paths and value names able
 * to corrupt the file are refused, that hand-damaged entries read as missing, and that a file
 * which cannot be created makes calls return false. Keys are written with backslashes or slashes,
 * with or without a leading separator, and normalised to the root's full name.
 */
#include "Platform/RegistryStore.h"

#include <gtest/gtest.h>

#include "Support/TemporaryFolder.h"

namespace {

using platform::IniRegistryStore;
using platform::RegistryRoot;

// Most tests work under the local machine root; another root is a separate namespace, as the
// CurrentUser read shows.
constexpr RegistryRoot kMachine = RegistryRoot::LocalMachine;

class RegistryStoreTest : public ::testing::Test {
protected:
    testsupport::TemporaryFolder m_folder{"vesk-registry"};
    // The file sits one folder below the temporary one, the same layout defaultFile is checked
    // for.
    std::filesystem::path m_file = m_folder.path() / "vesk" / "registry.ini";
};

TEST_F(RegistryStoreTest, ValuesOfEveryTypeSurviveAReopen)
{
    const std::vector<std::uint8_t> bytes = {0x01, 0x00, 0x14, 0x80, 0xFF};
    // Leading and trailing spaces, a backslash, CR LF, an equals sign, quotes and a control byte,
    // each of which the file format must carry unchanged.
    const std::string awkward = "  a\\b\r\nc=\"d\" \x01 ";
    {
        IniRegistryStore store(m_file);
        // Values can only go into an existing key, so the key is created first.
        ASSERT_TRUE(store.createKey(kMachine, "\\SYSTEM\\Services\\PcCardGo"));
        const std::string key = "\\SYSTEM\\Services\\PcCardGo";
        EXPECT_TRUE(store.writeString(kMachine, key, "DisplayName", "PcCardGo Service"));
        EXPECT_TRUE(
            store.writeExpandString(kMachine, key, "ImagePath", "System32\\DRIVERS\\pccardgo.sys"));
        EXPECT_TRUE(store.writeDword(kMachine, key, "Tag", 57));
        // The largest 32-bit value checks the dword round trip loses neither width nor sign.
        EXPECT_TRUE(store.writeDword(kMachine, key, "Big", 0xFFFFFFFFu));
        EXPECT_TRUE(store.writeBinary(kMachine, key, "Security", bytes));
        EXPECT_TRUE(store.writeBinary(kMachine, key, "Empty", {}));
        EXPECT_TRUE(store.writeString(kMachine, key, "Awkward", awkward));
        // An empty value name writes the key's default value, read back by readDefaultValue.
        EXPECT_TRUE(store.writeString(kMachine, key, "", "default"));
    }
    // The first store was destroyed at the end of its scope, so these reads come from the file.
    IniRegistryStore store(m_file);
    const std::string key = "SYSTEM/Services/PcCardGo";  // other separators, no leading one
    EXPECT_EQ(store.readString(kMachine, key, "DisplayName"), "PcCardGo Service");
    EXPECT_EQ(store.readString(kMachine, key, "ImagePath"), "System32\\DRIVERS\\pccardgo.sys");
    EXPECT_EQ(store.readDword(kMachine, key, "Tag"), 57u);
    EXPECT_EQ(store.readDword(kMachine, key, "Big"), 0xFFFFFFFFu);
    EXPECT_EQ(store.readBinary(kMachine, key, "Security"), bytes);
    EXPECT_EQ(store.readBinary(kMachine, key, "Empty"), std::vector<std::uint8_t>());
    EXPECT_EQ(store.readString(kMachine, key, "Awkward"), awkward);
    EXPECT_EQ(store.readDefaultValue(kMachine, key), "default");
    // Names compare without regard to case, as in the registry; types do not mix.
    EXPECT_EQ(store.readDword(kMachine, "system\\services\\pccardgo", "TAG"), 57u);
    // A dword is not returned as a string, nor a string as a dword; such reads yield nothing.
    EXPECT_FALSE(store.readString(kMachine, key, "Tag"));
    EXPECT_FALSE(store.readDword(kMachine, key, "DisplayName"));
    EXPECT_FALSE(store.readString(kMachine, key, "Missing"));
    EXPECT_FALSE(store.readString(RegistryRoot::CurrentUser, key, "DisplayName"));
}

TEST_F(RegistryStoreTest, KeysAreCreatedWithParentsAndDeletedWithTheirTree)
{
    IniRegistryStore store(m_file);
    // Writing does not create the key, so without it the write fails.
    EXPECT_FALSE(store.writeString(kMachine, "\\A\\B", "x", "1"));  // key missing
    // Creating a deep key creates each missing parent as well.
    ASSERT_TRUE(store.createKey(kMachine, "\\A\\B\\C"));
    EXPECT_TRUE(store.keyExists(kMachine, "\\A"));
    EXPECT_TRUE(store.keyExists(kMachine, "\\A\\B"));
    // AB shares its first letter with A, so subtree deletion must match whole path segments, not
    // string starts.
    ASSERT_TRUE(store.createKey(kMachine, "\\AB"));
    ASSERT_TRUE(store.writeString(kMachine, "\\A\\B\\C", "x", "1"));

    EXPECT_TRUE(store.deleteKeyTree(kMachine, "\\A\\B"));
    EXPECT_FALSE(store.keyExists(kMachine, "\\A\\B"));
    EXPECT_FALSE(store.keyExists(kMachine, "\\A\\B\\C"));
    EXPECT_FALSE(store.readString(kMachine, "\\A\\B\\C", "x"));
    EXPECT_TRUE(store.keyExists(kMachine, "\\A"));
    EXPECT_TRUE(store.keyExists(kMachine, "\\AB"));  // a sibling with the same start stays
    // Deleting a key that never existed still counts as success.
    EXPECT_TRUE(store.deleteKeyTree(kMachine, "\\Never\\There"));

    // Recreated empty.
    ASSERT_TRUE(store.createKey(kMachine, "\\A\\B"));
    // A key recreated after deletion does not get its old values back.
    EXPECT_FALSE(store.readString(kMachine, "\\A\\B\\C", "x"));
}

TEST_F(RegistryStoreTest, PathsAndNamesThatCouldBreakTheFileAreRefused)
{
    IniRegistryStore store(m_file);
    for (const char* bad :
         {"\\A\\..\\B", "\\.\\B", "\\A]\n[B", "\\A[B", "\\A\tB", "\\A \\B", "\\ A"}) {
        EXPECT_FALSE(store.createKey(kMachine, bad)) << bad;
        EXPECT_FALSE(platform::normaliseRegistryKey(kMachine, bad)) << bad;
    }
    EXPECT_FALSE(store.createKey(kMachine, ""));        // the root itself
    EXPECT_FALSE(store.deleteKeyTree(kMachine, "\\"));  // not the whole root
    ASSERT_TRUE(store.createKey(kMachine, "\\K"));
    // Names with an equals sign, a newline, an opening bracket, a bare at sign or surrounding
    // spaces are refused.
    for (const char* bad : {"a=b", "a\nb", "[x", "@", " lead", "trail "})
        EXPECT_FALSE(store.writeString(kMachine, "\\K", bad, "v")) << bad;
    // Forward, doubled, leading and trailing separators all collapse to single backslashes, and
    // the root's full name is put in front.
    EXPECT_EQ(
        platform::normaliseRegistryKey(kMachine, "//SOFTWARE\\\\Brevand Ltd/Talven Builder\\"),
        "HKEY_LOCAL_MACHINE\\SOFTWARE\\Brevand Ltd\\Talven Builder");
}

TEST_F(RegistryStoreTest, HandEditedDamageReadsAsMissing)
{
    std::filesystem::create_directories(m_file.parent_path());
    // Each line damages one value: a short dword, one-digit hex bytes, an unterminated string, an
    // unknown escape, non-hex binary, an escape swallowing the closing quote and a truncated hex
    // escape.
    m_folder.write("vesk/registry.ini", "[HKEY_LOCAL_MACHINE\\K]\r\n"
                                        "a=dword:12\r\n"
                                        "b=hex:0,1\r\n"
                                        "c=sz:\"unterminated\r\n"
                                        "d=sz:\"bad \\q escape\"\r\n"
                                        "e=hex:zz\r\n"
                                        "f=sz:\"trailing\\\"\r\n"
                                        "g=sz:\"\\x4\"\r\n");
    // None of these reads returns a partial value; each is treated as absent.
    IniRegistryStore store(m_file);
    EXPECT_FALSE(store.readDword(kMachine, "\\K", "a"));
    EXPECT_FALSE(store.readBinary(kMachine, "\\K", "b"));
    EXPECT_FALSE(store.readString(kMachine, "\\K", "c"));
    EXPECT_FALSE(store.readString(kMachine, "\\K", "d"));
    EXPECT_FALSE(store.readBinary(kMachine, "\\K", "e"));
    EXPECT_FALSE(store.readString(kMachine, "\\K", "f"));
    EXPECT_FALSE(store.readString(kMachine, "\\K", "g"));
}

TEST_F(RegistryStoreTest, UnwritableFileFailsQuietly)
{
    // A folder that cannot be made, even with every right: its parent is a file.
    const std::string blocker = m_folder.write("blocker", "x");
    IniRegistryStore store(std::filesystem::path(blocker) / "vesk" / "registry.ini");
    // The folder cannot be created, so the write fails and nothing is found afterwards, without an
    // exception.
    EXPECT_FALSE(store.createKey(kMachine, "\\K"));
    EXPECT_FALSE(store.keyExists(kMachine, "\\K"));
}

TEST(RegistryStoreFileTest, DefaultFileIsInTheUsersConfigFolder)
{
    // defaultFile may be empty where no config folder can be named, so the checks run only when a
    // path came back.
    const auto file = IniRegistryStore::defaultFile();
    if (!file.empty()) {
        EXPECT_EQ(file.filename(), "registry.ini");
        EXPECT_EQ(file.parent_path().filename(), "vesk");
    }
}

}  // namespace

// Outside the anonymous namespace, yet it uses the fixture declared inside it, which is visible in
// this file.
TEST_F(RegistryStoreTest, DeletingAValueKeepsTheOthersAndTheKey)
{
    {
        IniRegistryStore store(m_file);
        ASSERT_TRUE(store.createKey(kMachine, "SYSTEM\\Time"));
        EXPECT_TRUE(store.writeString(kMachine, "SYSTEM\\Time", "NtpServer", "127.0.0.1"));
        EXPECT_TRUE(store.writeDword(kMachine, "SYSTEM\\Time", "AnnounceFlags", 5));
        EXPECT_TRUE(store.deleteValue(kMachine, "SYSTEM\\Time", "NtpServer"));
        // Only a missing key makes deletion fail; a value already gone does not.
        EXPECT_TRUE(store.deleteValue(kMachine, "SYSTEM\\Time", "NtpServer"));  // already gone
        EXPECT_FALSE(store.deleteValue(kMachine, "SYSTEM\\Other", "NtpServer"));
    }
    IniRegistryStore store(m_file);
    EXPECT_TRUE(store.keyExists(kMachine, "SYSTEM\\Time"));
    EXPECT_FALSE(store.readString(kMachine, "SYSTEM\\Time", "NtpServer"));
    EXPECT_EQ(store.readDword(kMachine, "SYSTEM\\Time", "AnnounceFlags"), 5u);
}
