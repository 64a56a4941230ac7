/*
 * Checks that MessageDecoder, in each of the three simulation operating modes, turns a byte string
 * into the expected simulated message class, whose table row carries the expected log type and
 * whose description starts with the expected text. Bytes with a code outside the mode's table, or
 * bytes the chosen class's describe refuses, must decode to null. The outstation modes run every
 * case with a fake outstation and with none. The transponder mode runs with a fake transponder
 * whose simulated map decides how many statistics sets per location a traffic record carries. A
 * last test pushes seeded random bytes through every describe and every decoder mode so the
 * sanitizers can catch any read past the end.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <typeindex>
#include <vector>

#include "LinkMessageVectors.h"
#include "Protocol/MessageDecoder.h"
#include "Protocol/MessageTable.h"
#include "Protocol/Simulation/SimulationMessageRows.h"
#include "Support/StationModelFakes.h"

using linkvectors::hexBytes;
using linkvectors::zeros;

namespace {

// One decoder input and its expected outcome; when decoded is kNone, logType and text are not
// checked.
struct DecodeCase {
    // Hex text for hexBytes; it may point into a std::string that must outlive the case list.
    const char* bytes;
    // The dynamic type decode must return.
    std::type_index decoded;
    // Compared with toInt of the log type held in the decoded class's MessageRow.
    int logType;
    // The start of the description.
    std::string text;
};

// typeid(void) can never be the dynamic type of a message, so it marks the cases expected to
// decode to null.
const std::type_index kNone = typeid(void);

// A DEVICE DATA's fields after the code (and the address on the transponder link).
const std::string kDeviceDataFields = zeros(16) + " 01 01 05 00 01 01" + zeros(44) + " 88 87";

// Names the description getter once, so the checks and the failure output in expectDecoded read
// the same text.
std::string textOf(const DraskMessage& message)
{
    return message.getDescription();
}

// The decoded class, its row's log type and its text, or none.
void expectDecoded(std::unique_ptr<DraskMessage> message, const DecodeCase& c)
{
    // A null expectation returns early, so none of the dereferences below run for refused bytes.
    if (c.decoded == kNone) {
        EXPECT_EQ(message, nullptr);
        return;
    }
    // ASSERT rather than EXPECT: the typeid(*message) below would dereference null.
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(std::type_index(typeid(*message)), c.decoded);
    // The row is found by the message's dynamic type, so this checks the table entry of the class
    // decode actually picked, not one chosen by code byte.
    const MessageRow* row = findMessageRow(typeid(*message));
    ASSERT_NE(row, nullptr);
    // A row without a log type fails here before *row->logType is read.
    ASSERT_TRUE(row->logType.has_value());
    EXPECT_EQ(toInt(*row->logType), c.logType);
    // A prefix match keeps each case short; an empty text matches any description, which is why
    // the bare requests list "".
    EXPECT_TRUE(textOf(*message).starts_with(c.text)) << textOf(*message);
}

}  // namespace

// Both outstation simulation modes must share one table, and each case runs with and without an
// outstation object, so none of these codes may depend on that object.
TEST(SimulationDecoder, SimulatedOutstationModes)
{
    // The bytes given to the fake are not checked by any case here; the same cases must also pass
    // with nullptr below.
    const testsupport::FakeOutstation outstation(ByteSequence{0x07, 0x02});
    // Held as a named string because the case list keeps only c_str(); 0x13 is the outstation-link
    // DEVICE DATA code.
    const std::string deviceData = "13" + kDeviceDataFields;
    // The kNone cases cover codes the outstation table does not decode (0x31, 0x33, 0x36) and
    // known codes whose describe refuses: hour 0x18, control bit 7, and an acknowledge without its
    // sequence byte.
    const std::vector<DecodeCase> cases = {
        {"01 0C 00 00", typeid(SimOutstationUpdateTime), 8, "Time: 12:00:00"},
        {"10", typeid(SimDeviceModificationRequest), 3, ""},
        {"11", typeid(SimExtendedStatusRequest), 5, ""},
        {"12 05 00 00 00", typeid(SimOutstationControl), 7, "Site 1:\r\nEnabled: Incident"},
        {deviceData.c_str(), typeid(SimDeviceData), 2, "Common configuration:"},
        {"20 03 11", typeid(SimDeviceModificationReply), 4, "Software modification: 3 (03H)"},
        {"21 00 02 00 00 00 00 00 00 00 00", typeid(SimExtendedStatusReply), 6, "Mode: NORMAL"},
        {"30 08 0F 1E 01 07 02 05", typeid(SimDraskAlert), 11, "Timestamp: 08:15:30\r\n"},
        {"34 07", typeid(SimAlertAcknowledge), 12, "Alert sequence number: 7"},
        // Codes outside the table, and bytes describe refuses.
        {"31 0C 22 01 1A 2B 0F 21 64 0A 05 FF 00 19 0C", kNone, 0, ""},
        {"33 00", kNone, 0, ""},
        {"36", kNone, 0, ""},
        {"01 18 00 00", kNone, 0, ""},
        {"12 80 00 00 00", kNone, 0, ""},
        {"34", kNone, 0, ""},
    };
    // Each mode is passed to the decoder's constructor; the transponder test sets its mode with
    // setMode instead.
    for (OperatingMode mode :
         {OperatingMode::OutstationSimulation, OperatingMode::OutstationSimulationIp}) {
        for (const DecodeCase& c : cases) {
            // Tags any failure inside expectDecoded with the input bytes.
            SCOPED_TRACE(c.bytes);
            // A fresh decoder per case, so no state carries from one input to the next.
            MessageDecoder withOutstation(hexBytes(c.bytes), &outstation, mode);
            expectDecoded(withOutstation.decode(), c);
            MessageDecoder without(hexBytes(c.bytes), nullptr, mode);
            expectDecoded(without.decode(), c);
        }
    }
}

TEST(SimulationDecoder, SimulatedTransponderMode)
{
    // The transponder-link twin: code 0x4A, then outstation address 0x0A, then the same fields.
    const std::string deviceData = "4A 0A" + kDeviceDataFields;
    // The kNone entries include codes the transponder itself sends (0x1D, 0x21, 0xB8, 0x3F), which
    // this mode must not decode as incoming messages.
    const std::vector<DecodeCase> cases = {
        {"10 07 05 09", typeid(SimTransponderUpdateTime), 43, "Time: 07:05:09"},
        {"1B", typeid(SimRequestFaultReport), 44, ""},
        {"20", typeid(SimStationStatusRequest), 46, ""},
        {"23 0A", typeid(SimTprDevSoftwareRequest), 48, "Outstation: 012 (0AH)\r\n"},
        {"36", typeid(SimReset), 41, ""},
        {"39 01 01 0A 12 34", typeid(SimSiteData), 50, "D Header: 1 (01H) from LCC\r\n"},
        {deviceData.c_str(), typeid(SimTransponderDeviceData), 52,
         "Outstation address: 012 (0AH)\r\n\r\nCommon configuration:\r\n"},
        {"B0 FF", typeid(SimTprExtStatusRequest), 53, "Outstation: 377 (FFH)\r\n"},
        {"B4 0A 01 00 00 00", typeid(SimTprControlOutstations), 55,
         "Outstation address: 012 (0AH)\r\n\r\nSite 1:"},
        {"BA 0A 07", typeid(SimTprAlertAcknowledge), 58,
         "Outstation address: 012 (0AH)\r\nAlert sequence number: 7"},
        // One statistics set per location: outstation 10 is not simulated.
        {"B6 0A 0C 22 01 1A 2B 0F 21 64 0A 05 FF 00 19 0C", typeid(SimTprTrafficData), 56,
         "Outstation address: 012 (0AH)\r\n\r\nTimestamp: 12:34:01"},
        // Outstation 11 is, with two sets per location in its algorithm-2 parameters.
        {"B6 0B 0C 22 01 1A 2B 01 21 64 65 22 66 67 23 68 69", typeid(SimTprTrafficData), 56,
         "Outstation address: 013 (0BH)\r\n\r\nTimestamp: 12:34:01\r\n\r\nConfiguration Data CRC: "
         "1A2BH\r\n\r\nSite 2, Lane 1:\r\nAverage speed: 100 kph = 62 mph\r\n\r\nAverage speed: "
         "101 kph = 62 mph\r\n"},
        // The same bytes for outstation 10 end in a location without its speed.
        {"B6 0A 0C 22 01 1A 2B 01 21 64 65 22 66 67 23 68 69", kNone, 0, ""},
        // Codes outside the table, short ones, and what the transponder itself sends.
        {"B6 0A", kNone, 0, ""},
        {"B6", kNone, 0, ""},
        {"1D", kNone, 0, ""},
        {"21", kNone, 0, ""},
        {"B8 0A 08 0F 1E 01 07 02 05", kNone, 0, ""},
        {"3F 0A 01 03 04 1B 04", kNone, 0, ""},
        {"01 0C 00 00", kNone, 0, ""},
        {"BC", kNone, 0, ""},
        {"4A 0A", kNone, 0, ""},
    };
    // Only address 0x0B is registered, so traffic data for 0x0A falls back to one set per location
    // while 0x0B uses this fake's parameters.
    const testsupport::FakeOutstation twoSets(ByteSequence{0x07, 0x02});
    testsupport::FakeTransponder transponder;
    // The map is keyed by the address byte that follows the code in transponder-link messages.
    transponder.simulated[0x0B] = &twoSets;
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.bytes);
        // The transponder is passed where the outstation modes pass an outstation.
        MessageDecoder decoder(hexBytes(c.bytes), &transponder);
        decoder.setMode(OperatingMode::TransponderSimulation);
        expectDecoded(decoder.decode(), c);
    }
}

namespace {

// Random byte strings, code byte first, every length up to 100 and the codes the tables hold.
std::vector<ByteSequence> randomMessages(std::uint32_t seed, int count)
{
    // A fixed seed makes each run feed the same messages, so a sanitizer report can be reproduced.
    std::mt19937 random(seed);
    std::vector<ByteSequence> messages;
    messages.reserve(static_cast<std::size_t>(count));
    const std::uint8_t codes[] = {0x01, 0x10, 0x11, 0x12, 0x13, 0x1B, 0x1D, 0x20,
                                  0x21, 0x23, 0x25, 0x30, 0x31, 0x34, 0x36, 0x39,
                                  0x3F, 0x4A, 0xB0, 0xB2, 0xB4, 0xB6, 0xB8, 0xBA};
    for (int i = 0; i < count; ++i) {
        // Lengths 0 to 100 inclusive; the empty message is part of the range.
        const std::size_t length = random() % 101;
        ByteSequence bytes(length, 0);
        for (std::size_t b = 0; b < length; ++b)
            bytes[b] = static_cast<std::uint8_t>(random());
        // Three in four non-empty messages start with a code the decoders know, so most inputs
        // reach a real describe; the length check keeps bytes[0] off an empty sequence.
        if (length > 0 && random() % 4 != 0)
            bytes[0] = codes[random() % std::size(codes)];
        // Short values make the range tests and the site bytes pass more often.
        if (random() % 2 == 0) {
            // Masking to 0..7 keeps fields small enough to pass range checks, so parsing goes
            // further into each message.
            for (std::size_t b = 1; b < length; ++b)
                bytes[b] &= 0x07;
        }
        messages.push_back(bytes);
    }
    return messages;
}

// Builds one message class from the bytes plus any extra constructor arguments and runs describe;
// an accepted message must also report a non-empty name.
template <class Message, class... Extra>
void throughDescribe(const ByteSequence& bytes, Extra... extra)
{
    Message message(bytes, extra...);
    if (message.describe()) {
        EXPECT_FALSE(message.getName().empty());
    }
}

}  // namespace

// Nothing reads past the end of the bytes, whatever they hold (the sanitizers watch).
TEST(SimulationDecoder, RandomBytesThroughEveryDescribeAndBothTables)
{
    // Every address maps to this fake, so any address byte in random input reaches a simulated
    // outstation with its parameters.
    const testsupport::FakeOutstation threeSets(ByteSequence{0x07, 0x03});
    testsupport::FakeTransponder transponder;
    // An int counter with a cast covers all 256 keys; a uint8_t counter would wrap to 0 and never
    // stop.
    for (int a = 0; a < 256; ++a)
        transponder.simulated[static_cast<std::uint8_t>(a)] = &threeSets;

    // 20000 messages from a fixed seed.
    for (const ByteSequence& bytes : randomMessages(20261212, 20000)) {
        throughDescribe<SimOutstationUpdateTime>(bytes);
        throughDescribe<SimDeviceModificationRequest>(bytes);
        throughDescribe<SimExtendedStatusRequest>(bytes);
        throughDescribe<SimOutstationControl>(bytes);
        throughDescribe<SimDeviceData>(bytes);
        throughDescribe<SimDeviceModificationReply>(bytes);
        throughDescribe<SimExtendedStatusReply>(bytes);
        throughDescribe<SimDraskAlert>(bytes);
        throughDescribe<SimAlertAcknowledge>(bytes);
        throughDescribe<SimTransponderUpdateTime>(bytes);
        throughDescribe<SimRequestFaultReport>(bytes);
        throughDescribe<SimStationStatusRequest>(bytes);
        throughDescribe<SimTprDevSoftwareRequest>(bytes);
        throughDescribe<SimTprExtStatusRequest>(bytes);
        throughDescribe<SimReset>(bytes);
        throughDescribe<SimSiteData>(bytes);
        throughDescribe<SimTransponderDeviceData>(bytes);
        throughDescribe<SimTprControlOutstations>(bytes);
        throughDescribe<SimTprAlertAcknowledge>(bytes);
        // Negative and zero set counts are included so their handling in SimTprTrafficData's
        // describe is exercised too.
        for (std::int32_t sets : {-1, 0, 1, 3})
            throughDescribe<SimTprTrafficData>(bytes, sets);

        for (OperatingMode mode :
             {OperatingMode::OutstationSimulation, OperatingMode::OutstationSimulationIp}) {
            // Results are ignored; only memory errors reported by the sanitizers count here.
            MessageDecoder decoder(bytes, &threeSets, mode);
            decoder.decode();
        }
        // The transponder table gets the same bytes through its own decoder.
        MessageDecoder decoder(bytes, &transponder);
        decoder.setMode(OperatingMode::TransponderSimulation);
        decoder.decode();
    }
}
