/*
 * Checks two outstation replies parsed from received bytes. DeviceModificationReply is a fixed
 * three-byte message. ExtendedStatusReply is a fixed eleven-byte message whose text covers mode,
 * links, an exception, power and loop faults. Both must refuse any other length or code, and a
 * refused ExtendedStatusReply must leave a caller's ExtendedStatus untouched.
 */
#include <gtest/gtest.h>

#include <string>

#include "Protocol/Outstation/DeviceModificationReply.h"
#include "Protocol/Outstation/ExtendedStatusReply.h"

TEST(MessageReplies, DeviceModificationReply)
{
    DeviceModificationReply reply(ByteSequence{0x20, 0x0A, 0xFF});
    EXPECT_EQ(reply.getName(), "DEVICE MODIFICATION REPLY");
    ASSERT_TRUE(reply.describe());
    // Each value is shown in decimal and then as two hex digits with an H suffix, so 0x0A reads 10
    // (0AH).
    EXPECT_EQ(reply.getDescription(),
              "Software modification: 10 (0AH)\r\nStores type number: 255 (FFH)");
    std::uint8_t modification = 0;
    std::uint8_t storesType = 0;
    reply.getModification(modification, storesType);
    EXPECT_EQ(modification, 10);
    EXPECT_EQ(storesType, 255);

    DeviceModificationReply zero(ByteSequence{0x20, 0x00, 0x00});
    ASSERT_TRUE(zero.describe());
    EXPECT_EQ(zero.getDescription(),
              "Software modification: 0 (00H)\r\nStores type number: 0 (00H)");

    const ByteSequence refused[] = {{0x20, 0x0A}, {0x20, 0x0A, 0xFF, 0x00}, {0x21, 0x0A, 0xFF}, {}};
    for (const ByteSequence& bytes : refused) {
        DeviceModificationReply bad(bytes);
        EXPECT_FALSE(bad.describe()) << bytes.size();
    }
}

TEST(MessageReplies, ExtendedStatusReplyDescription)
{
    // With zero loop and exception bytes every loop and pair reads OK. The last two bytes, 0x12
    // 0x34, appear as the configuration value 1234H.
    ExtendedStatusReply reply(
        ByteSequence{0x21, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x12, 0x34});
    EXPECT_EQ(reply.getName(), "EXTENDED STATUS REPLY");
    ASSERT_TRUE(reply.describe());
    EXPECT_EQ(
        reply.getDescription(),
        "Mode: NORMAL\r\nTransponder link: OK\r\nException reported: No\r\n"
        "Configuration integrity check: Passed (1234H)\r\nMains: OK\r\nBattery: OK\r\n"
        "Algorithms: Under instation control\r\nBattery Charger: OK\r\n\r\nLoops:\r\n"
        "OK: 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20\r\n"
        "FAULTY: None\r\n\r\nLoop Pairs:\r\nOK: 1, 2, 3, 4, 5, 6, 7, 8, 9, 10\r\nFAULTY: None");
    // A second describe gives the same text.
    ASSERT_TRUE(reply.describe());
    // The text must start with the mode line and hold no second Mode: line, so describe() replaced
    // the earlier text instead of appending to it.
    EXPECT_EQ(reply.getDescription().substr(0, 14), "Mode: NORMAL\r\n");
    EXPECT_EQ(reply.getDescription().find("Mode:", 1), std::string::npos);
}

TEST(MessageReplies, ExtendedStatusReplyFaultsAndException)
{
    // The exception number comes from bytes 7 and 8, high byte first, so 0x00 0x15 gives 21
    // (0015H), and it is followed by four indented lines. The last two bytes give FFFEH, and loops
    // 1, 2 and 9 and loop pairs 1 and 10 read faulty.
    ExtendedStatusReply reply(
        ByteSequence{0x21, 0x7D, 0x81, 0x80, 0x40, 0x01, 0x03, 0x00, 0x15, 0xFF, 0xFE});
    ASSERT_TRUE(reply.describe());
    EXPECT_EQ(reply.getDescription(),
              "Mode: INITIALISATION (due to watchdog reset)\r\nTransponder link: Re-established\r\n"
              "Exception reported: Yes (21 / 0015H)\r\n"
              "    Golden River Traffic: Assumed Clearance of HIOCC\r\n"
              "    Peek Traffic: Assumed Clearance of HIOCC\r\n"
              "    S.T.C.L.: Assumed Clearance of HIOCC\r\n"
              "    Costain: Assumed Clearance of HIOCC\r\n"
              "Configuration integrity check: Passed (FFFEH)\r\nMains: Failed\r\nBattery: Low\r\n"
              "Algorithms: Disabled by outstation\r\nBattery Charger: Fault\r\n\r\nLoops:\r\n"
              "OK: 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20\r\n"
              "FAULTY: 1, 2, 9\r\n\r\nLoop Pairs:\r\nOK: 2, 3, 4, 5, 6, 7, 8, 9\r\nFAULTY: 1, 10");
    ExtendedStatus status;
    reply.getExtendedStatus(status);
    // getExtendedStatus copies the parsed fields out: mode 1 is the initialisation mode, and loop
    // 9 is among the faulty loops.
    EXPECT_EQ(status.getMode(), 1);
    EXPECT_TRUE(status.isLoopFaulty(9));
    std::uint16_t code = 0;
    EXPECT_TRUE(status.getException(code));
    EXPECT_EQ(code, 21);
}

TEST(MessageReplies, ExtendedStatusReplyRefusedLeavesTheStatusNew)
{
    const ByteSequence refused[] = {
        {0x21, 0x01, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x12},
        {0x21, 0x01, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x12, 0x34, 0x00},
        {0x20, 0x01, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x12, 0x34},
        {},
    };
    for (const ByteSequence& bytes : refused) {
        ExtendedStatusReply reply(bytes);
        EXPECT_FALSE(reply.describe()) << bytes.size();
        ExtendedStatus status;
        // The status is seeded with 0x01 0x02, which reads as the reserved mode. A refused reply
        // must not write to it, so the mode stays reserved and the configuration value stays
        // 0000H, even though some refused inputs carry 0x12 0x34.
        status.setStatusBytes(0x01, 0x02);
        reply.getExtendedStatus(status);
        EXPECT_EQ(status.modeText(), "Mode: RESERVED");
        EXPECT_EQ(status.configurationCheckText(),
                  "Configuration integrity check: Failed or not performed (0000H)");
        EXPECT_TRUE(reply.getDescription().empty());
    }
}
