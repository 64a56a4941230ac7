/*
 * Checks the OUTSTATION CONTROL message in both directions. Built from a SiteControlData record,
 * it prefixes code 0x12 to the four site bytes and has its text at once. Built from received
 * bytes, it needs describe(), which refuses other lengths, other codes and any site byte with bit
 * 7 set. The two texts list the same seven names per site but put Vehicle Presence and Reset
 * Faulty Detectors in opposite order. The received text also ends every site, the last included,
 * with a blank line.
 */
#include <gtest/gtest.h>

#include <string>

#include "Protocol/Outstation/OutstationControl.h"
#include "Protocol/Records/SiteControlData.h"

namespace {

const std::string kAllSending =
    "Incident Detection (HIOCC1), Flow Threshold, Traffic Data, Speed Threshold, Vehicle Presence, "
    "Reset Faulty Detectors, Incident Detection (HIOCC2)";
const std::string kAllReceived =
    "Incident Detection (HIOCC1), Flow Threshold, Traffic Data, Speed Threshold, Reset Faulty "
    "Detectors, Vehicle Presence, Incident Detection (HIOCC2)";

}  // namespace

TEST(OutstationControlTest, SendingTextListsEachSite)
{
    // There is one byte per site: 0x05 enables bits 0 and 2 (HIOCC1 and Traffic Data), 0x00 none,
    // 0x7F all seven and 0x40 only Vehicle Presence.
    const OutstationControl message(SiteControlData(ByteSequence({0x05, 0x00, 0x7F, 0x40})));
    EXPECT_EQ(message.getBytes(), ByteSequence({0x12, 0x05, 0x00, 0x7F, 0x40}));
    EXPECT_EQ(message.getName(), "OUTSTATION CONTROL");
    EXPECT_EQ(message.getDescription(),
              "Site 1:"
              "\r\nEnabled: Incident Detection (HIOCC1), Traffic Data"
              "\r\nDisabled: Flow Threshold, Speed Threshold, Vehicle Presence, Reset Faulty "
              "Detectors, Incident Detection (HIOCC2)\r\n"
              "\r\nSite 2:"
              "\r\nEnabled: None"
              "\r\nDisabled: " +
                  kAllSending +
                  "\r\n"
                  "\r\nSite 3:"
                  "\r\nEnabled: " +
                  kAllSending +
                  "\r\nDisabled: None\r\n"
                  "\r\nSite 4:"
                  "\r\nEnabled: Vehicle Presence"
                  "\r\nDisabled: Incident Detection (HIOCC1), Flow Threshold, Traffic Data, Speed "
                  "Threshold, Reset Faulty Detectors, Incident Detection (HIOCC2)\r\n");
}

TEST(OutstationControlTest, ReceivedTextSwapsTwoNamesAndEndsEachSiteWithABlankLine)
{
    // 0x50 sets bits 4 and 6, read as Reset Faulty Detectors and Vehicle Presence.
    OutstationControl message(ByteSequence({0x12, 0x50, 0x00, 0x7F, 0x00}));
    ASSERT_TRUE(message.describe());
    EXPECT_EQ(message.getDescription(),
              "Site 1:"
              "\r\nEnabled: Reset Faulty Detectors, Vehicle Presence"
              "\r\nDisabled: Incident Detection (HIOCC1), Flow Threshold, Traffic Data, Speed "
              "Threshold, Incident Detection (HIOCC2)\r\n\r\n"
              "Site 2:"
              "\r\nEnabled: None"
              "\r\nDisabled: " +
                  kAllReceived +
                  "\r\n\r\n"
                  "Site 3:"
                  "\r\nEnabled: " +
                  kAllReceived +
                  "\r\nDisabled: None\r\n\r\n"
                  "Site 4:"
                  "\r\nEnabled: None"
                  "\r\nDisabled: " +
                  kAllReceived + "\r\n\r\n");

    // The same byte, sent, lists the two names in the other order.
    const OutstationControl sent(SiteControlData(ByteSequence({0x50, 0, 0, 0})));
    EXPECT_EQ(sent.getDescription().substr(0, 60),
              "Site 1:\r\nEnabled: Vehicle Presence, Reset Faulty Detectors\r\n");
}

TEST(OutstationControlTest, FreshRecordSendsZeros)
{
    const OutstationControl message{SiteControlData()};
    EXPECT_EQ(message.getBytes(), ByteSequence({0x12, 0x00, 0x00, 0x00, 0x00}));
}

TEST(OutstationControlTest, RefusesWrongLengthCodeAndBitSeven)
{
    // These are empty, four-byte and six-byte messages, code 0x13, and bit 7 set in the first or
    // the last site byte. 0x7F in every site, with all seven low bits set, is still accepted.
    const ByteSequence refused[] = {
        ByteSequence(),
        ByteSequence({0x12, 0x00, 0x00, 0x00}),
        ByteSequence({0x12, 0x00, 0x00, 0x00, 0x00, 0x00}),
        ByteSequence({0x13, 0x00, 0x00, 0x00, 0x00}),
        ByteSequence({0x12, 0x80, 0x00, 0x00, 0x00}),
        ByteSequence({0x12, 0x00, 0x00, 0x00, 0xFF}),
    };
    for (const ByteSequence& bytes : refused) {
        OutstationControl message(bytes);
        EXPECT_FALSE(message.describe());
    }
    EXPECT_TRUE(OutstationControl(ByteSequence({0x12, 0x7F, 0x7F, 0x7F, 0x7F})).describe());
}

TEST(OutstationControlTest, BitSevenIsCheckedSiteBySite)
{
    // Sites 1 and 2 are written before site 3 is found invalid.
    OutstationControl message(ByteSequence({0x12, 0x01, 0x02, 0x80, 0x00}));
    // The text built so far stays after the refusal, so the result of describe(), not the text,
    // tells whether the message is valid.
    EXPECT_FALSE(message.describe());
    EXPECT_TRUE(message.getDescription().starts_with("Site 1:"));
    EXPECT_NE(message.getDescription().find("Site 2:"), std::string::npos);
    EXPECT_EQ(message.getDescription().find("Site 3:"), std::string::npos);
}
