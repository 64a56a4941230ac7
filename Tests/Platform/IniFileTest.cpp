/*
 * Tests the INI reader and writer against Windows profile rules: section and key names match
 * case-insensitively, values are trimmed and unquoted, and comments and blank lines survive a
 * rewrite. Each fixture works in its own temporary folder and compares raw bytes, so line ends and
 * order are checked exactly. Changes stay in memory until updateFile writes them.
 */
#include "Platform/IniFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "Support/TemporaryFolder.h"

namespace {

class IniFileTest : public ::testing::Test {
protected:
    void writeRaw(const std::string& text) { m_temporary.write(kName, text); }
    std::string readRaw() { return m_temporary.read(kName); }

    testsupport::TemporaryFolder m_temporary{"vesk-inifile"};
    // m_folder and m_file are initialised from m_temporary, so it must be declared before them.
    const std::filesystem::path m_folder = m_temporary.path();
    static constexpr const char* kName = "Vesk.INI";
    const std::filesystem::path m_file = m_folder / kName;
};

TEST_F(IniFileTest, MissingFileReadsDefaults)
{
    platform::IniFile ini(m_file);
    EXPECT_EQ(ini.readString("A", "k", "dflt"), "dflt");
    EXPECT_EQ(ini.readInteger("A", "k", 7), 7);
    EXPECT_TRUE(ini.readBool("A", "k", true));
    EXPECT_FALSE(ini.sectionExists("A"));
}

TEST_F(IniFileTest, ReadsWindowsProfileValues)
{
    // One file mixes CRLF and bare LF lines, spaces around key and value, a leading comment and an
    // empty value.
    writeRaw("; comment\r\n[Options]\r\n  Size = 12 "
             "\r\nflag=2\r\nzero=0\r\nbad=abc\r\nhex=0x1F\r\ndollar=$10\r\n"
             "neg=-5\r\nhuge=4294967296\r\nquoted=\"a b\"\r\nempty=\r\n\r\n[other]\nk=lf only\n");
    platform::IniFile ini(m_file);
    EXPECT_EQ(ini.readInteger("options", "SIZE", 0), 12);
    EXPECT_TRUE(ini.readBool("Options", "flag", false));
    EXPECT_FALSE(ini.readBool("Options", "zero", true));
    EXPECT_EQ(ini.readInteger("Options", "bad", 3), 3);
    // A non-numeric value makes readBool return its default too, so the two calls with opposite
    // defaults get those defaults back.
    EXPECT_TRUE(ini.readBool("Options", "bad", true));
    EXPECT_FALSE(ini.readBool("Options", "bad", false));
    EXPECT_EQ(ini.readInteger("Options", "hex", 0), 31);
    EXPECT_EQ(ini.readInteger("Options", "dollar", 0), 16);
    EXPECT_EQ(ini.readInteger("Options", "neg", 0), -5);
    // 4294967296 does not fit in 32 bits, so the default 9 comes back instead of a wrapped value.
    EXPECT_EQ(ini.readInteger("Options", "huge", 9), 9);
    EXPECT_EQ(ini.readString("Options", "quoted", ""), "a b");
    EXPECT_EQ(ini.readString("Options", "empty", "x"), "");
    // An empty value reads as an empty string but not as an integer, so readInteger falls back to
    // 4.
    EXPECT_EQ(ini.readInteger("Options", "empty", 4), 4);
    EXPECT_EQ(ini.readString("Other", "k", ""), "lf only");
}

TEST_F(IniFileTest, IntegerRule)
{
    struct Case {
        const char* text;
        std::int32_t expected;
    };
    const Case cases[] = {
        {"0", 0},
        {"+7", 7},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"2147483648", -1},
        {"$FFFFFFFF", -1},
        {"0x", -1},
        {"12a", -1},
        {"1 2", -1},
        {"", -1},
    };
    // The full signed 32-bit range is accepted with an optional sign; overflow, a bare 0x,
    // trailing text, inner spaces and empty text give the fallback -1.
    for (const Case& c : cases)
        EXPECT_EQ(platform::IniFile::parseInteger(c.text, -1), c.expected) << c.text;
}

TEST_F(IniFileTest, WritesAndKeepsOrderAndOtherLines)
{
    writeRaw("[A]\r\nx=1\r\n; note\r\n\r\n[B]\r\ny=2\r\n");
    platform::IniFile ini(m_file);
    ini.writeInteger("a", "X", 5);      // existing key keeps its spelling and place
    ini.writeBool("A", "z", true);      // new key after the last key, ahead of the note
    ini.writeString("C", "name", "v");  // new section at the end
    ini.updateFile();
    EXPECT_EQ(readRaw(), "[A]\r\nx=5\r\nz=1\r\n; note\r\n\r\n[B]\r\ny=2\r\n[C]\r\nname=v\r\n");
    platform::IniFile again(m_file);
    EXPECT_EQ(again.readInteger("A", "x", 0), 5);
    EXPECT_EQ(again.keys("A"), (std::vector<std::string>{"x", "z"}));
    EXPECT_EQ(again.sections(), (std::vector<std::string>{"A", "B", "C"}));
}

TEST_F(IniFileTest, EraseSectionAndDeleteKey)
{
    platform::IniFile ini(m_file);
    ini.writeString("A", "k1", "1");
    ini.writeString("A", "k2", "2");
    ini.writeString("B", "k", "3");
    ini.deleteKey("A", "K1");
    EXPECT_FALSE(ini.valueExists("A", "k1"));
    EXPECT_TRUE(ini.valueExists("A", "k2"));
    ini.eraseSection("a");
    EXPECT_FALSE(ini.sectionExists("A"));
    ini.writeString("A", "k", "4");  // a rewritten section moves to the end
    // eraseSection matches the name case-insensitively and drops its keys; text() shows the
    // content in memory without saving it.
    EXPECT_EQ(ini.text(), "[B]\r\nk=3\r\n[A]\r\nk=4\r\n");
}

TEST_F(IniFileTest, ValueWithLineBreakLeavesEmptyLine)
{
    platform::IniFile ini(m_file);
    ini.writeString("S", "last", "1\r\n");
    ini.writeString("S", "next", "0");
    ini.updateFile();
    // The CRLF inside the value is written as it stands, leaving an empty line before the next
    // key; reading back gives last as 1 and skips the blank line.
    EXPECT_EQ(readRaw(), "[S]\r\nlast=1\r\n\r\nnext=0\r\n");
    platform::IniFile again(m_file);
    EXPECT_TRUE(again.readBool("S", "last", false));
    EXPECT_FALSE(again.readBool("S", "next", true));
}

TEST_F(IniFileTest, FailedSaveKeepsOldFileAndNamesIt)
{
    writeRaw("[A]\r\nk=old\r\n");
    platform::IniFile ini(m_file);
    ini.writeString("A", "k", "new");
    // A folder in the way of the file written beside the old one makes the save fail (also as root).
    std::filesystem::path blocker = m_file;
    // The save writes first to a file named after the target plus .tmp and the process id; a
    // directory at that name makes creating it fail.
    blocker += ".tmp" + std::to_string(::getpid());
    std::filesystem::create_directory(blocker);
    try {
        ini.updateFile();
        FAIL() << "no error";
    } catch (const platform::IniFileError& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to write to " + m_file.string());
    }
    EXPECT_EQ(readRaw(), "[A]\r\nk=old\r\n");
    std::filesystem::remove(blocker);
    ini.updateFile();
    EXPECT_EQ(readRaw(), "[A]\r\nk=new\r\n");
    // After the retry succeeds only Vesk.INI is left in the folder, so no temporary file remains.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_folder),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(IniFileTest, SaveIntoMissingFolderFails)
{
    platform::IniFile ini(m_folder / "absent" / "x.INI");
    ini.writeString("A", "k", "v");
    EXPECT_THROW(ini.updateFile(), platform::IniFileError);
}

}  // namespace
