/*
 * Tests the DEVICE DATA message in both directions. A received message is the code byte, the data,
 * then a big-endian CRC-16 of the data alone; describe checks it and builds the text, returning
 * false and leaving the description empty when it refuses. A sent message is built from the common
 * configuration, loop configuration, site parameter and algorithm parameter records; its bytes and
 * text exist at once. Helpers lay out the data fields by hand, and the round-trip test requires
 * the text of re-received bytes to equal the sender's text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Protocol/Outstation/DeviceData.h"
#include "Protocol/Records/AlgorithmParameters.h"
#include "Protocol/Records/CommonConfiguration.h"
#include "Protocol/Records/LoopConfiguration.h"
#include "Protocol/Records/SiteParameters.h"
#include "Utility/Checksums.h"

namespace {

// The fields of a received DEVICE DATA, before the CRC is added.
struct Fields {
    // Eight big-endian parameter lengths, the site count, five common bytes (seven when thresholds
    // are carried), 32 loop bytes, four 3-byte site triples, then the parameter bytes. By default
    // this is 16 + 1 + 5 + 32 + 12 = 66 data bytes, so the message is 1 + 66 + 2 = 69.
    std::vector<std::uint16_t> lengths = std::vector<std::uint16_t>(8, 0);
    std::uint8_t sites = 1;
    std::vector<std::uint8_t> common = {1, 5, 0, 1, 1};
    ByteSequence loops = ByteSequence(32, 0);
    ByteSequence siteBytes = ByteSequence(12, 0);
    ByteSequence parameters;
};

// Appends the fields in wire order, with the lengths as big-endian words.
ByteSequence dataOf(const Fields& fields)
{
    ByteSequence data;
    for (std::uint16_t length : fields.lengths) {
        data.appendWordBigEndian(length);
    }
    data.append(fields.sites);
    for (std::uint8_t value : fields.common) {
        data.append(value);
    }
    data.append(fields.loops);
    data.append(fields.siteBytes);
    data.append(fields.parameters);
    return data;
}

// The message with the CRC that its data bytes give.
ByteSequence messageOf(const Fields& fields)
{
    const ByteSequence data = dataOf(fields);
    ByteSequence message({DeviceData::code});
    message.append(data);
    // The CRC covers the data only, not the code byte, and is appended high byte first.
    message.appendWordBigEndian(static_cast<std::uint16_t>(calculateCrc16OfBytes(data)));
    return message;
}

bool describes(const ByteSequence& bytes)
{
    DeviceData message(bytes);
    return message.describe();
}

// The full text for the default Fields; its CRC line matches bytes 67 and 68 of that message.
const char* const kMinimalText =
    "Common configuration:\r\n"
    "\r\nNumber of sites: 1"
    "\r\nMaximum presence time: 1 hour(s)"
    "\r\nMaximum absence time: 10 hour(s)"
    "\r\nOAL logging control: 00H (Disabled)"
    "\r\nVehicle data reporting time: 1 second(s)"
    "\r\nAlert repeat time: 1 second(s)"
    "\r\nLoop pair fault detection threshold: 0 [Not used]"
    "\r\nLoop pair fault clearance threshold: 0 [Not used]"
    "\r\n\r\nLoop configuration: Loop Configuration Description\r\n"
    "\r\nNo loops configured"
    "\r\n\r\nSite Parameters:"
    "\r\n\r\nSite 1:\r\nLoop spacing: 3.50m\r\nLoop length: 1.00m\r\nNumber of lanes: 0"
    "\r\n"
    "\r\nAlgorithm 1: Not Defined\r\nAlgorithm 2: Not Defined\r\nAlgorithm 3: Not Defined"
    "\r\nAlgorithm 4: Not Defined\r\nAlgorithm 5: Not Defined\r\nAlgorithm 6: Not Defined"
    "\r\nAlgorithm 7: Not Defined\r\nAlgorithm 8: Not Defined"
    "\r\n\r\nConfiguration Data CRC: 8887H";

}  // namespace

TEST(DeviceDataTest, ShortestReceivedMessageDescribes)
{
    const ByteSequence bytes = messageOf(Fields{});
    ASSERT_EQ(bytes.size(), 69u);
    EXPECT_EQ(bytes[67], 0x88);
    EXPECT_EQ(bytes[68], 0x87);

    DeviceData message(bytes);
    EXPECT_EQ(message.getName(), "DEVICE DATA");
    // The description stays empty until describe runs.
    EXPECT_EQ(message.getDescription(), "");
    ASSERT_TRUE(message.describe());
    EXPECT_EQ(message.getDescription(), kMinimalText);
}

TEST(DeviceDataTest, SendingEncodesTheRecordsWithTheirCrc)
{
    ByteSequence lengths(16, 0);
    // Each length is a big-endian word in these 16 bytes, so bytes 1 and 5 are the low bytes of
    // algorithms 1 and 3.
    lengths[1] = 2;  // algorithm 1: 2 bytes
    lengths[5] = 1;  // algorithm 3: 1 byte
    const AlgorithmParameters algorithms(lengths, ByteSequence({0x0A, 0x0B, 0x0C}));
    const CommonConfiguration common(24, 250, 7, 240, 240, 3, 5);
    ByteSequence loopBytes(32, 0);
    loopBytes[0] = 0x93;
    loopBytes[1] = 0x13;
    const LoopConfiguration loops(loopBytes);
    const SiteParameters sites(ByteSequence({10, 20, 2, 30, 40, 3}), 2);

    const DeviceData message(2, common, loops, sites, algorithms);
    const ByteSequence bytes = message.getBytes();
    // With seven common bytes the base is 71, plus the 3 parameter bytes gives 74.
    ASSERT_EQ(bytes.size(), 71u + 3u);

    ByteSequence expectedData(lengths);
    expectedData.append(2);
    expectedData.append(common.getBytes());
    expectedData.append(loopBytes);
    expectedData.append(sites.getBytes());
    expectedData.append(ByteSequence({0x0A, 0x0B, 0x0C}));
    EXPECT_EQ(bytes[0], 0x13);
    EXPECT_EQ(bytes.mid(1, expectedData.size()), expectedData);
    const auto crc = static_cast<std::uint16_t>(calculateCrc16OfBytes(expectedData));
    EXPECT_EQ(bytes[72], crc >> 8);
    EXPECT_EQ(bytes[73], crc & 0xFF);

    const std::string& text = message.getDescription();
    EXPECT_NE(text.find("\r\nNumber of sites: 2\r\n"), std::string::npos);
    // The absence time of 250 is shown as 500.
    EXPECT_NE(text.find("\r\nMaximum absence time: 500 hour(s)\r\n"), std::string::npos);
    EXPECT_NE(
        text.find("\r\nOAL logging control: 07H (Traffic Data, Drask Alert, Vehicle Data)\r\n"),
        std::string::npos);
    EXPECT_NE(text.find("\r\nLoop pair fault detection threshold: 3\r\n"), std::string::npos);
    EXPECT_NE(
        text.find(
            "\r\n\r\nLoop configuration: Loop Configuration Description\r\n"
            "\r\nLoop 1: Site 1, lane 1 upstream loop (present)"
            "\r\nLoop 2: Site 1, lane 1 downstream loop (present)"
            "\r\n\r\nSite Parameters:"
            "\r\n\r\nSite 1:\r\nLoop spacing: 3.60m\r\nLoop length: 1.20m\r\nNumber of lanes: 2"
            "\r\n\r\nSite 2:\r\nLoop spacing: 3.80m\r\nLoop length: 1.40m\r\nNumber of lanes: 3"
            "\r\n"
            "\r\nAlgorithm 1: 0A 0B\r\nAlgorithm 2: Not Defined\r\nAlgorithm 3: 0C"),
        std::string::npos);
    // The expected hex is built from the computed CRC, so the check holds whatever the CRC is.
    EXPECT_TRUE(text.ends_with(
        "\r\n\r\nConfiguration Data CRC: " + std::string(1, "0123456789ABCDEF"[crc >> 12]) +
        "0123456789ABCDEF"[(crc >> 8) & 15] + "0123456789ABCDEF"[(crc >> 4) & 15] +
        "0123456789ABCDEF"[crc & 15] + "H"));
}

TEST(DeviceDataTest, SentMessagesDescribeAgainWithTheSameText)
{
    struct Case {
        CommonConfiguration common;
        std::int32_t sites;
        std::vector<std::uint8_t> lengths;
        ByteSequence parameters;
        std::size_t expectedLength;
    };
    // Zero thresholds give the 69-byte form and carried ones 71. In the third case the lengths
    // read as algorithm 1 = 3 and algorithm 3 = 256, 259 bytes in all; in the fourth, algorithm 3
    // = 2 with thresholds gives 71 + 2 = 73.
    const Case cases[] = {
        {CommonConfiguration(1, 5, 0, 1, 1, 0, 0), 1, {}, {}, 69},
        {CommonConfiguration(24, 250, 7, 240, 240, 32, 1), 4, {}, {}, 71},
        {CommonConfiguration(24, 250, 7, 240, 240, 0, 0),
         3,
         {0, 3, 0, 0, 1, 0},
         ByteSequence(259, 0x5A),
         69 + 259},
        {CommonConfiguration(12, 100, 2, 60, 60, 4, 8),
         2,
         {0, 0, 0, 0, 0, 2},
         ByteSequence({0x05, 0x02}),
         73},
    };
    for (const Case& c : cases) {
        ByteSequence lengths(c.lengths.data(), c.lengths.size());
        lengths.resize(16, 0);
        ByteSequence loopBytes(32, 0);
        loopBytes[3] = 0xB5;
        loopBytes[31] = 0x27;
        const SiteParameters siteParameters(ByteSequence({0, 255, 7, 1, 2, 3, 4, 5, 6, 7, 8, 0}),
                                            c.sites);
        const DeviceData sent(c.sites, c.common, LoopConfiguration(loopBytes), siteParameters,
                              AlgorithmParameters(lengths, c.parameters));
        ASSERT_EQ(sent.getBytes().size(), c.expectedLength);

        DeviceData received(sent.getBytes());
        ASSERT_TRUE(received.describe()) << c.expectedLength;
        EXPECT_EQ(received.getDescription(), sent.getDescription());
    }
}

TEST(DeviceDataTest, ResetVariantAndNoSites)
{
    const DeviceData message(0, CommonConfiguration(), LoopConfiguration(), SiteParameters(),
                             AlgorithmParameters());
    const std::string& text = message.getDescription();
    // A loop configuration not built from received bytes has no description: the heading ends
    // after the blank.
    EXPECT_NE(text.find("\r\n\r\nLoop configuration: \r\n\r\nNo loops configured\r\n\r\nSite "
                        "Parameters:No sites defined\r\n\r\nAlgorithm 1"),
              std::string::npos);
    // Even with no sites and default records the message keeps the full 69 bytes.
    EXPECT_EQ(message.getBytes().size(), 69u);
}

TEST(DeviceDataTest, RefusesEveryFieldOutOfRange)
{
    // Offsets of a message without thresholds: 17 sites, 18 presence, 19 absence, 20 OAL,
    // 21 vehicle data time, 22 alert repeat time, 55 + 3k lanes of site k + 1.
    struct Case {
        std::size_t offset;
        std::uint8_t value;
        bool valid;
    };
    const Case cases[] = {
        {17, 0, false},   {17, 5, false},   {17, 4, true},
        {18, 0, false},   {18, 25, false},  {18, 24, true},
        {19, 4, false},   {19, 251, false}, {19, 250, true},
        {20, 8, false},   {20, 7, true},    {21, 0, false},
        {21, 241, false}, {21, 240, true},  {22, 0, false},
        {22, 241, false}, {22, 240, true},  {57, 8, false},
        {57, 7, true},    {66, 8, false},  // site 4, refused even with sites in use
    };
    for (const Case& c : cases) {
        Fields fields;
        // With four sites every triple is in use, so only the value at the offset decides. data
        // lacks the code byte, hence offset - 1.
        fields.sites = 4;
        ByteSequence data = dataOf(fields);
        data[c.offset - 1] = c.value;
        ByteSequence bytes({DeviceData::code});
        bytes.append(data);
        bytes.appendWordBigEndian(static_cast<std::uint16_t>(calculateCrc16OfBytes(data)));
        // The cases show the limits: sites 1 to 4, presence 1 to 24, absence 5 to 250, OAL up to
        // 7, both times 1 to 240, lanes up to 7.
        EXPECT_EQ(describes(bytes), c.valid) << "offset " << c.offset << " value " << int(c.value);
    }
}

TEST(DeviceDataTest, CarriedThresholdsMustLieInOneToThirtyTwo)
{
    const std::pair<std::vector<std::uint8_t>, bool> cases[] = {
        {{1, 32}, true}, {{32, 1}, true},  {{0, 5}, false},
        {{5, 0}, false}, {{33, 5}, false}, {{5, 33}, false},
    };
    for (const auto& [thresholds, valid] : cases) {
        Fields fields;
        // The two extra common bytes make the 71-byte form, in which the thresholds are read.
        fields.common = {1, 5, 0, 1, 1, thresholds[0], thresholds[1]};
        const ByteSequence bytes = messageOf(fields);
        ASSERT_EQ(bytes.size(), 71u);
        EXPECT_EQ(describes(bytes), valid) << int(thresholds[0]) << "," << int(thresholds[1]);
    }
}

TEST(DeviceDataTest, RefusesShortWrongCodeAndBadCrc)
{
    const ByteSequence good = messageOf(Fields{});
    EXPECT_TRUE(describes(good));

    // One byte short of 69 is refused, as is an empty message.
    EXPECT_FALSE(describes(good.mid(0, 68)));
    EXPECT_FALSE(describes(ByteSequence()));

    ByteSequence wrongCode = good;
    wrongCode[0] = 0x14;
    EXPECT_FALSE(describes(wrongCode));

    ByteSequence wrongCrc = good;
    // Flipping one bit of the CRC's low byte breaks the check.
    wrongCrc[68] ^= 0x01;
    EXPECT_FALSE(describes(wrongCrc));

    // A triple beyond the number of sites is not kept by the records: the re-encoding differs
    // from the bytes the CRC covers.
    Fields unusedSite;
    // siteBytes[3] starts site 2's triple, but only one site is declared.
    unusedSite.siteBytes[3] = 1;
    EXPECT_FALSE(describes(messageOf(unusedSite)));

    DeviceData refused(wrongCrc);
    EXPECT_FALSE(refused.describe());
    // A refused describe leaves the description empty.
    EXPECT_EQ(refused.getDescription(), "");
}

TEST(DeviceDataTest, NeverReadsPastTheEnd)
{
    // Lengths announcing more parameter bytes than the message holds.
    for (std::uint16_t announced : {1, 2, 3, 100, 0xFFFF}) {
        Fields fields;
        // The last length word announces bytes that never follow, up to 0xFFFF.
        fields.lengths[7] = announced;
        const ByteSequence data = dataOf(fields);  // no parameter bytes follow
        ByteSequence bytes({DeviceData::code});
        bytes.append(data);
        bytes.appendWordBigEndian(static_cast<std::uint16_t>(calculateCrc16OfBytes(data)));
        EXPECT_FALSE(describes(bytes)) << announced;
    }
    // Every length from the empty message up to the shortest valid one.
    const ByteSequence good = messageOf(Fields{});
    for (std::size_t length = 0; length < good.size(); ++length) {
        EXPECT_FALSE(describes(good.mid(0, length))) << length;
    }
}

TEST(DeviceDataTest, ExtraBytesBeforeTheCrcAreIgnoredWithoutThresholds)
{
    // 70 + n bytes: read without thresholds; the byte before the CRC takes no part.
    const ByteSequence data = dataOf(Fields{});
    ByteSequence bytes({DeviceData::code});
    bytes.append(data);
    bytes.append(0xEE);
    // The CRC is taken over the data without the extra byte, yet the message is accepted, so that
    // byte lies outside the check.
    bytes.appendWordBigEndian(static_cast<std::uint16_t>(calculateCrc16OfBytes(data)));
    ASSERT_EQ(bytes.size(), 70u);
    DeviceData message(bytes);
    ASSERT_TRUE(message.describe());
    EXPECT_NE(message.getDescription().find("threshold: 0 [Not used]"), std::string::npos);
}

TEST(DeviceDataTest, CrcIsShownAsFourHexDigits)
{
    // Find loop bytes (any values are allowed) that give the CRC 00A5H.
    Fields fields;
    ByteSequence bytes;
    // Tries the first two loop bytes over all 65536 values and stops at the first whose CRC is
    // 00A5H, so the text must keep the two leading zeros.
    for (int value = 0; value < 0x10000 && bytes.empty(); ++value) {
        fields.loops[0] = static_cast<std::uint8_t>(value >> 8);
        fields.loops[1] = static_cast<std::uint8_t>(value);
        if (calculateCrc16OfBytes(dataOf(fields)) == 0x00A5) {
            bytes = messageOf(fields);
        }
    }
    ASSERT_FALSE(bytes.empty());
    DeviceData message(bytes);
    ASSERT_TRUE(message.describe());
    EXPECT_TRUE(message.getDescription().ends_with("\r\n\r\nConfiguration Data CRC: 00A5H"));
}
