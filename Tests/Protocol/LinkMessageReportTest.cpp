#include <gtest/gtest.h>

#include <string>

#include "Protocol/EngineersTerminal/LinkMessageReport.h"
#include "Protocol/Outstation/DeviceData.h"
#include "Protocol/Outstation/DeviceModificationReply.h"
#include "Protocol/Outstation/DraskAlert.h"
#include "Protocol/Outstation/ExtendedStatusReply.h"
#include "Protocol/Outstation/OutstationControl.h"
#include "Protocol/Outstation/TrafficData.h"
#include "Protocol/Records/AlgorithmParameters.h"
#include "Protocol/Records/CommonConfiguration.h"
#include "Protocol/Records/LoopConfiguration.h"
#include "Protocol/Records/SiteControlData.h"
#include "Protocol/Records/SiteParameters.h"
#include "Protocol/StationModelLookup.h"
#include "Support/StationModelFakes.h"

namespace {

using testsupport::FakeOutstation;

const ByteSequence kHeader({0x32, 0x0A, 0x1E, 0x05, 0x01, 0x03, 0x07});
const std::string kHeaderText = "Timestamp: 10:30:05\r\nDirection: from outstation\r\nSlave "
                                "address: 003\r\nTag: 7\r\nLink Message: ";

ByteSequence report(const ByteSequence& linkMessage)
{
    ByteSequence bytes = kHeader;
    bytes.append(linkMessage);
    return bytes;
}

template <class Message, class... Arguments>
std::string ownText(const ByteSequence& bytes, Arguments... arguments)
{
    Message message(bytes, arguments...);
    EXPECT_TRUE(message.describe());
    return message.getName() + ":\r\n" + message.getDescription();
}

// 69-byte DEVICE DATA with two sites, one algorithm and a CRC of zeros (wrong on purpose).
ByteSequence embeddedDeviceData()
{
    ByteSequence bytes({DeviceData::code});
    ByteSequence lengths(16, 0);
    lengths[3] = 2;  // algorithm 2: two bytes
    bytes.append(lengths);
    bytes.append(2);                                 // sites
    bytes.append(ByteSequence({24, 5, 1, 60, 30}));  // common configuration
    ByteSequence loops(32, 0);
    loops[0] = 0x93;
    bytes.append(loops);
    bytes.append(ByteSequence({1, 2, 3, 4, 5, 6, 0, 0, 0, 0, 0, 0}));
    bytes.append(ByteSequence({0x05, 0x02}));
    bytes.append(ByteSequence({0x00, 0x00}));
    return bytes;
}

const ByteSequence kTrafficTwoLanes({0x31, 0x08, 0x1E, 0x00, 0xAB, 0xCD, 0x01, 0x1F, 0x64, 0x65});

}  // namespace

TEST(LinkMessageReportTest, EmbeddedUpdateTime)
{
    LinkMessageReport message(report(ByteSequence({0x01, 0x0B, 0x0C, 0x0D})));
    EXPECT_EQ(message.getName(), "LINK MESSAGE REPORT");
    EXPECT_EQ(message.getSlaveAddress(), 0);
    ASSERT_TRUE(message.describe());
    EXPECT_EQ(message.getDescription(), kHeaderText + "UPDATE TIME\r\n Timestamp: 11:12:13");
    EXPECT_EQ(message.getSlaveAddress(), 3);
    EXPECT_EQ(message.getLinkMessageText(), "UPDATE TIME");
}

TEST(LinkMessageReportTest, DirectionAndTimes)
{
    for (std::uint8_t direction : {0, 2, 0xFF}) {
        ByteSequence bytes = report(ByteSequence());
        bytes[4] = direction;
        LinkMessageReport message(bytes);
        ASSERT_TRUE(message.describe());
        EXPECT_NE(message.getDescription().find("\r\nDirection: to outstation\r\n"),
                  std::string::npos);
    }

    // The report's own time is reduced; the embedded UPDATE TIME shows what travelled.
    LinkMessageReport message(
        ByteSequence({0x32, 0x19, 0x3C, 0x3C, 0x01, 0x0A, 0xFF, 0x01, 0x19, 0x3C, 0x3C}));
    ASSERT_TRUE(message.describe());
    EXPECT_EQ(message.getDescription(),
              "Timestamp: 01:00:00\r\nDirection: from outstation\r\nSlave address: 012\r\nTag: 255"
              "\r\nLink Message: UPDATE TIME\r\n Timestamp: 25:60:60");
}

TEST(LinkMessageReportTest, EmptyLinkMessage)
{
    LinkMessageReport message(kHeader);
    ASSERT_TRUE(message.describe());
    EXPECT_EQ(message.getDescription(), kHeaderText);
    EXPECT_EQ(message.getLinkMessageText(), "");
    EXPECT_EQ(message.getSlaveAddress(), 3);
}

TEST(LinkMessageReportTest, CarriesEachOutstationLinkMessage)
{
    const ByteSequence deviceData = embeddedDeviceData();
    ByteSequence lengths(16, 0);
    lengths[3] = 2;
    const DeviceData rebuilt(2, CommonConfiguration(24, 5, 1, 60, 30, 0, 0),
                             LoopConfiguration(deviceData.mid(23, 32)),
                             SiteParameters(ByteSequence({1, 2, 3, 4, 5, 6}), 2),
                             AlgorithmParameters(lengths, ByteSequence({0x05, 0x02})));

    const struct {
        ByteSequence linkMessage;
        std::string linkText;
        std::string text;
    } cases[] = {
        {ByteSequence({0x10}), "DEVICE MODIFICATION REQUEST", "DEVICE MODIFICATION REQUEST"},
        {ByteSequence({0x11}), "EXTENDED STATUS REQUEST", "EXTENDED STATUS REQUEST"},
        // Bit 7 of a site byte is cleared before the text is made.
        {ByteSequence({0x12, 0x05, 0x00, 0xFF, 0x40}), "OUTSTATION CONTROL",
         "OUTSTATION CONTROL:\r\n" +
             OutstationControl(SiteControlData(ByteSequence({0x05, 0x00, 0x7F, 0x40})))
                 .getDescription()},
        // The wrong CRC is not checked: the text shows the CRC of the records.
        {deviceData, "DEVICE DATA", "DEVICE DATA:\r\n" + rebuilt.getDescription()},
        {ByteSequence({0x34, 0x2C}), "ALERT ACKNOWLEDGE",
         "ALERT ACKNOWLEDGE:\r\n Alert sequence number: 44"},
        {ByteSequence({0x21, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x12, 0x34}),
         "EXTENDED STATUS REPLY",
         ownText<ExtendedStatusReply>(
             ByteSequence({0x21, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x12, 0x34}))},
        {ByteSequence({0x20, 0x0A, 0xFF}), "DEVICE MODIFICATION REPLY",
         "DEVICE MODIFICATION REPLY:\r\nSoftware modification: 10 (0AH)\r\nStores type number: 255 "
         "(FFH)"},
        {ByteSequence({0x30, 0x0C, 0x00, 0x00, 0x01, 0x07, 0x02, 0x05}), "DRASK ALERT",
         ownText<DraskAlert>(ByteSequence({0x30, 0x0C, 0x00, 0x00, 0x01, 0x07, 0x02, 0x05}))},
        {ByteSequence({0x31, 0x08, 0x1E, 0x00, 0xAB, 0xCD, 0x01, 0x1F, 0x64}), "TRAFFIC DATA",
         ownText<TrafficData>(ByteSequence({0x31, 0x08, 0x1E, 0x00, 0xAB, 0xCD, 0x01, 0x1F, 0x64}),
                              1)},
    };
    for (const auto& c : cases) {
        LinkMessageReport message(report(c.linkMessage));
        ASSERT_TRUE(message.describe()) << c.linkText;
        EXPECT_EQ(message.getDescription(), kHeaderText + c.text);
        EXPECT_EQ(message.getLinkMessageText(), c.linkText);
    }
    EXPECT_NE(rebuilt.getDescription().find("Configuration Data CRC: "), std::string::npos);
    EXPECT_EQ(rebuilt.getDescription().find("Configuration Data CRC: 0000H"), std::string::npos);
}

TEST(LinkMessageReportTest, TrafficDataTakesTheLaneCountOfTheOutstation)
{
    const FakeOutstation twoLanes(ByteSequence({0x05, 0x02}));
    const FakeOutstation noLanes(ByteSequence({0x05, 0x00}));
    const FakeOutstation shortParameters(ByteSequence({0x02}));

    LinkMessageReport withTwo(report(kTrafficTwoLanes), &twoLanes);
    ASSERT_TRUE(withTwo.describe());
    EXPECT_EQ(withTwo.getDescription(), kHeaderText + ownText<TrafficData>(kTrafficTwoLanes, 2));

    // Without a configured outstation, or with fewer than two parameter bytes, one lane: the
    // two-lane message then fails its own check.
    EXPECT_FALSE(LinkMessageReport(report(kTrafficTwoLanes)).describe());
    EXPECT_FALSE(LinkMessageReport(report(kTrafficTwoLanes), &shortParameters).describe());

    // A parameter byte of 0 is taken as it is.
    LinkMessageReport withNone(report(kTrafficTwoLanes), &noLanes);
    ASSERT_TRUE(withNone.describe());
    EXPECT_EQ(withNone.getDescription(), kHeaderText + ownText<TrafficData>(kTrafficTwoLanes, 0));
}

TEST(LinkMessageReportTest, RefusesUnknownCodesAndInvalidReplies)
{
    const ByteSequence refused[] = {
        ByteSequence({0x99}),
        ByteSequence({0x13 + 0x80}),
        ByteSequence({0x20, 0x0A}),                                // reply one byte short
        ByteSequence({0x21, 0x00, 0x02}),                          // extended status too short
        ByteSequence({0x30, 0x0C, 0x00, 0x00, 0x01, 0x07, 0x02}),  // alert of 7 bytes
        ByteSequence({0x31, 0x08}),                                // traffic data too short
    };
    for (const ByteSequence& linkMessage : refused) {
        LinkMessageReport message(report(linkMessage));
        EXPECT_FALSE(message.describe()) << int(linkMessage[0]);
    }
    ByteSequence wrongCode = report(ByteSequence({0x10}));
    wrongCode[0] = 0x33;
    EXPECT_FALSE(LinkMessageReport(wrongCode).describe());
}

TEST(LinkMessageReportTest, NeverReadsPastTheEnd)
{
    // Every cut of every report: short headers and embedded messages shorter than their fields
    // are refused, never read beyond.
    const ByteSequence linkMessages[] = {
        ByteSequence({0x01, 0x0B, 0x0C, 0x0D}),
        ByteSequence({0x12, 0x05, 0x00, 0x7F, 0x40}),
        ByteSequence({0x34, 0x2C}),
        embeddedDeviceData(),
    };
    for (const ByteSequence& linkMessage : linkMessages) {
        const ByteSequence whole = report(linkMessage);
        for (std::size_t length = 0; length < whole.size(); ++length) {
            const ByteSequence cut = whole.mid(0, length);
            LinkMessageReport message(cut);
            const bool described = message.describe();
            // A report shorter than its header fails; one that ends with the header holds an
            // empty link message; anything between is an embedded message cut short (a DEVICE
            // DATA counts as cut short until its CRC bytes are there too).
            const bool expected = length == kHeader.size();
            EXPECT_EQ(described, expected)
                << "code " << int(linkMessage[0]) << " length " << length;
        }
    }
}

TEST(LinkMessageReportTest, EmbeddedDeviceDataWithThresholds)
{
    ByteSequence bytes({DeviceData::code});
    bytes.append(ByteSequence(16, 0));
    bytes.append(1);
    bytes.append(ByteSequence({24, 5, 1, 60, 30, 3, 4}));
    bytes.append(ByteSequence(32, 0));
    bytes.append(ByteSequence(12, 0));
    bytes.append(ByteSequence({0xAA, 0xBB}));
    ASSERT_EQ(bytes.size(), 71u);
    LinkMessageReport message(report(bytes));
    ASSERT_TRUE(message.describe());
    EXPECT_NE(message.getDescription().find("\r\nLoop pair fault detection threshold: 3\r\n"
                                            "Loop pair fault clearance threshold: 4\r\n"),
              std::string::npos);
}

TEST(LinkMessageReportTest, EmbeddedDeviceDataWithOverAnnouncedLengthsIsRefused)
{
    // The lengths announce two parameter bytes more than there are: the CRC bytes would be taken
    // for parameters.
    ByteSequence linkMessage = embeddedDeviceData();
    linkMessage[4] = 4;  // algorithm 2, low byte of its length
    EXPECT_FALSE(LinkMessageReport(report(linkMessage)).describe());
    linkMessage[4] = 0xFF;
    linkMessage[3] = 0xFF;
    EXPECT_FALSE(LinkMessageReport(report(linkMessage)).describe());

    // Announcing fewer is no fault: the bytes between the parameters and the CRC take no part.
    linkMessage[3] = 0;
    linkMessage[4] = 1;
    LinkMessageReport fewer(report(linkMessage));
    ASSERT_TRUE(fewer.describe());
    EXPECT_NE(fewer.getDescription().find("\r\nAlgorithm 2: 05\r\n"), std::string::npos);
}
