/*
 * Checks LinesFile, which reads rows of "kind, port, line" that bind vendor ports (MGSL, COM,
 * SEAMAC, HD717) to named virtual lines or to devices. A good file gives lookups by kind and port,
 * and line folders under a root. Each bad row is skipped with one error naming its cause and line
 * number, while the good rows are kept. A read replaces whatever entries were there before, and a
 * COM port that is not listed falls back to a kernel serial device.
 */
#include <gtest/gtest.h>

#include "Support/TemporaryFolder.h"
#include "Utility/VirtualLine/LinesFile.h"

namespace {

using namespace vline;

TEST(LinesFile, AValidFileNamesEachVendorPortAndItsLine)
{
    testsupport::TemporaryFolder folder;
    // Kinds match in any case ("mgsl"), CR LF and LF may mix, and blank and comment-only lines are
    // passed over, so the seven lines give five entries.
    const std::string file =
        folder.write(LinesFile::kFileName, "! Bench set-up\r\n"
                                           "MGSL, 1, A\r\n"
                                           "\r\n"
                                           "mgsl, 2, /dev/ttySLG0   ! the real card\r\n"
                                           "SEAMAC, SeaMAC0, A\n"
                                           "HD717, 0, monitor-B\n"
                                           "HD717, 1, A");
    LinesFile lines;
    EXPECT_TRUE(lines.read(file));
    EXPECT_TRUE(lines.errors().empty());
    ASSERT_EQ(lines.entries().size(), 5u);
    EXPECT_EQ(lines.microgatePorts(), (std::vector<std::uint32_t>{1, 2}));

    const LineEntry* port1 = lines.findMicrogate(1);
    ASSERT_NE(port1, nullptr);
    EXPECT_EQ(port1->line, "A");
    // A line given as a device path marks a SyncLink card rather than a virtual line.
    EXPECT_FALSE(port1->isSyncLinkDevice());
    ASSERT_NE(lines.findMicrogate(2), nullptr);
    EXPECT_TRUE(lines.findMicrogate(2)->isSyncLinkDevice());
    EXPECT_EQ(lines.findMicrogate(3), nullptr);
    ASSERT_NE(lines.findSeamac("SeaMAC0"), nullptr);
    EXPECT_EQ(lines.findSeamac("SeaMAC0")->line, "A");
    EXPECT_EQ(lines.findSeamac("SeaMAC1"), nullptr);
    ASSERT_NE(lines.findHd717(0), nullptr);
    EXPECT_EQ(lines.findHd717(0)->line, "monitor-B");
    EXPECT_EQ(lines.findHd717(1)->line, "A");

    lines.setLinesRoot(folder.path() / "lines");
    // A named line has a folder under the root. A device entry has none, so its folderOf is empty.
    EXPECT_EQ(lines.folderOf(*port1), folder.path() / "lines" / "A");
    EXPECT_TRUE(lines.folderOf(*lines.findMicrogate(2)).empty());
}

TEST(LinesFile, EachBadLineIsSkippedWithItsTextAndLineNumber)
{
    struct Case {
        const char* line;
        const char* error;
    };
    // COM numbers run from 1 to 255, and 99999999999 does not fit the 32-bit port number. Names
    // holding "..", or a device path where a line name belongs, are refused.
    const Case cases[] = {
        {"TTY, 1, A", "Unknown port kind: [TTY]"},
        {"COM, 1, A", "Invalid serial device"},
        {"COM, 2, /dev/../etc/passwd", "Invalid serial device"},
        {"COM, 0, /dev/ttyUSB0", "Invalid COM port number"},
        {"COM, 256, /dev/ttyUSB0", "Invalid COM port number"},
        {"MGSL", "Missing port"},
        {"MGSL, x1, A", "Invalid MGSL port number"},
        {"MGSL, -1, A", "Invalid MGSL port number"},
        {"MGSL, 99999999999, A", "Invalid MGSL port number"},
        {"HD717, 2, A", "Invalid HD717 card number"},
        {"SEAMAC, ../x, A", "Invalid SEAMAC device name"},
        {"MGSL, 1", "Missing line name"},
        {"MGSL, 1, ", "Missing line name"},
        {"MGSL, 1, A, B", "Too many items"},
        {"MGSL, 1, ../A", "Invalid line name"},
        {"MGSL, 1, /dev/ttyS0", "Invalid line name"},
        {"MGSL, 7, A", "Port defined twice"},
    };
    for (const Case& test : cases) {
        testsupport::TemporaryFolder folder;
        const std::string file = folder.write(
            "VESK.LINES", "! ports\nMGSL, 7, A\n" + std::string(test.line) + "\nHD717, 0, B\n");
        LinesFile lines;
        EXPECT_FALSE(lines.read(file)) << test.line;
        ASSERT_EQ(lines.errors().size(), 1u) << test.line;
        EXPECT_EQ(lines.errors()[0], std::string(test.error) + " at line 3") << test.line;
        EXPECT_EQ(lines.entries().size(), 2u) << test.line;
    }
}

TEST(LinesFile, AComRowNamesTheSerialDeviceOfThatPortElseTheKernelsSerialPort)
{
    testsupport::TemporaryFolder folder;
    const std::string file = folder.write(LinesFile::kFileName, "COM, 1, /dev/ttyUSB0\r\n"
                                                                "com, 3, /dev/ttyACM1\n"
                                                                "COM, 3, /dev/ttyUSB1\n");
    LinesFile lines;
    EXPECT_FALSE(lines.read(file));
    ASSERT_EQ(lines.errors().size(), 1u);
    // The first definition of COM 3 stays in force, and the third row is the error.
    EXPECT_EQ(lines.errors()[0], "Port defined twice at line 3");
    EXPECT_EQ(lines.comPortDevice(1), "/dev/ttyUSB0");
    EXPECT_EQ(lines.comPortDevice(3), "/dev/ttyACM1");
    // An unlisted COM n falls back to /dev/ttyS(n-1): 2 gives /dev/ttyS1 and 4 gives /dev/ttyS3.
    EXPECT_EQ(lines.comPortDevice(2), "/dev/ttyS1");
    EXPECT_EQ(lines.comPortDevice(4), "/dev/ttyS3");
    EXPECT_TRUE(lines.microgatePorts().empty());
}

TEST(LinesFile, WithoutAFileNoVendorPortExists)
{
    testsupport::TemporaryFolder folder;
    LinesFile lines;
    // An entry added by hand, to show that a failed read still clears it.
    lines.add({VendorKind::Hd717, 0, "", "A"});
    // A missing file adds nothing to the error list, yet read returns false and no entries remain.
    EXPECT_FALSE(lines.read(folder.file("VESK.LINES")));
    EXPECT_TRUE(lines.entries().empty());
    EXPECT_TRUE(lines.errors().empty());
    EXPECT_TRUE(lines.microgatePorts().empty());

    const std::string empty = folder.write("VESK.LINES", "! nothing yet\n\n");
    // A file of only comments and blank lines reads as true with no entries.
    EXPECT_TRUE(lines.read(empty));
    EXPECT_TRUE(lines.entries().empty());
}

}  // namespace
