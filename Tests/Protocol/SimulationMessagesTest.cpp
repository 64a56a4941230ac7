/*
 * Tests the simulated-device message classes on both links. Classes decoded from bytes are checked
 * for whether describe accepts them and for their exact description; classes built from fields are
 * checked for their bytes and text. Many tests then pass the built bytes to the matching landed
 * decoder and compare records or text, so both ends stay in step. Twin tests run one table of
 * fields through an outstation-link class and its transponder-link twin: the twin's bytes insert
 * address 0x0A after the code, and its text adds an address prefix. Several tests fix whether a
 * second describe replaces the text or appends to it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "LinkMessageVectors.h"
#include "Protocol/Outstation/DeviceData.h"
#include "Protocol/Outstation/DeviceModificationReply.h"
#include "Protocol/Outstation/DraskAlert.h"
#include "Protocol/Outstation/ExtendedStatusReply.h"
#include "Protocol/Outstation/TrafficData.h"
#include "Protocol/Simulation/SimAcknowledge.h"
#include "Protocol/Simulation/SimAlertAcknowledge.h"
#include "Protocol/Simulation/SimDeviceData.h"
#include "Protocol/Simulation/SimDeviceModificationReply.h"
#include "Protocol/Simulation/SimDeviceModificationRequest.h"
#include "Protocol/Simulation/SimDraskAlert.h"
#include "Protocol/Simulation/SimExtendedStatusReply.h"
#include "Protocol/Simulation/SimExtendedStatusRequest.h"
#include "Protocol/Simulation/SimOutstationControl.h"
#include "Protocol/Simulation/SimOutstationUpdateTime.h"
#include "Protocol/Simulation/SimRequestFaultReport.h"
#include "Protocol/Simulation/SimReset.h"
#include "Protocol/Simulation/SimSiteData.h"
#include "Protocol/Simulation/SimStationStatusData.h"
#include "Protocol/Simulation/SimStationStatusRequest.h"
#include "Protocol/Simulation/SimTprAlertAcknowledge.h"
#include "Protocol/Simulation/SimTprControlOutstations.h"
#include "Protocol/Simulation/SimTprDevSoftwareReply.h"
#include "Protocol/Simulation/SimTprDevSoftwareRequest.h"
#include "Protocol/Simulation/SimTprDraskAlert.h"
#include "Protocol/Simulation/SimTprExtStatusData.h"
#include "Protocol/Simulation/SimTprExtStatusRequest.h"
#include "Protocol/Simulation/SimTprFaultReport.h"
#include "Protocol/Simulation/SimTprMessageReject.h"
#include "Protocol/Simulation/SimTprTrafficData.h"
#include "Protocol/Simulation/SimTrafficData.h"
#include "Protocol/Simulation/SimTransponderDeviceData.h"
#include "Protocol/Simulation/SimTransponderUpdateTime.h"
#include "Protocol/Transponder/TransponderDeviceModificationReply.h"
#include "Protocol/Transponder/TransponderDraskAlert.h"
#include "Protocol/Transponder/TransponderExtendedStatusData.h"
#include "Protocol/Transponder/TransponderFaultReportReply.h"
#include "Protocol/Transponder/TransponderMessageReject.h"
#include "Protocol/Transponder/TransponderStationStatusData.h"
#include "Protocol/Transponder/TransponderTrafficData.h"
#include "Utility/Checksums.h"

using linkvectors::Case;
using linkvectors::expectCases;
using linkvectors::hexBytes;
using linkvectors::zeros;

namespace {

// Placed between entries in multi-entry texts such as extended status data, fault reports and
// device software replies.
const std::string kSeparator = "//-------------------------------------\r\n\r\n";

// A twin pair's table: the outstation-link bytes as written, the transponder-link bytes with the
// twin's code and outstation 10 after it; the twin's text starts with the address line.
struct TwinCase {
    // Hex text with no code byte; outstationLink and transponderLink each add their own prefix.
    std::string fields;  // the bytes after the code
    // Expected describe result, the same for both twins.
    bool accepted;
    // The outstation-link text; the transponder twin's text is transponderPrefix plus this.
    std::string text;
};

// The code byte followed by the fields as written.
ByteSequence outstationLink(std::uint8_t code, const std::string& fields)
{
    ByteSequence bytes{code};
    bytes.append(hexBytes(fields));
    return bytes;
}

// Address 0x0A is outstation 10, which texts show in octal then hex as "012 (0AH)".
ByteSequence transponderLink(std::uint8_t code, const std::string& fields)
{
    ByteSequence bytes{code, 0x0A};
    bytes.append(hexBytes(fields));
    return bytes;
}

// Both classes must agree on acceptance; text is compared only for accepted cases, since a refused
// message's text is not part of the contract here. Any extra arguments go to both constructors
// unchanged.
template <class Outstation, class Transponder, class... Extra>
void expectTwinCases(std::uint8_t outstationCode, std::uint8_t transponderCode,
                     const std::string& transponderPrefix, const std::vector<TwinCase>& cases,
                     Extra... extra)
{
    for (const TwinCase& c : cases) {
        SCOPED_TRACE(c.fields);
        Outstation outstation(outstationLink(outstationCode, c.fields), extra...);
        EXPECT_EQ(outstation.describe(), c.accepted);
        Transponder transponder(transponderLink(transponderCode, c.fields), extra...);
        EXPECT_EQ(transponder.describe(), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(outstation.getDescription(), c.text);
            EXPECT_EQ(transponder.getDescription(), transponderPrefix + c.text);
        }
    }
}

// Comma-separated 1..count, the form the loop lists take in status text; allLoops(3) is "1, 2, 3",
// and a count of 0 gives "".
std::string allLoops(int count)
{
    std::string text;
    for (int i = 1; i <= count; ++i)
        text += (i > 1 ? ", " : "") + std::to_string(i);
    return text;
}

// The status block of ten zero bytes as received.
const std::string kZeroStatusText =
    "Mode: RESERVED\r\nTransponder link: OK\r\nException reported: No\r\nConfiguration integrity "
    "check: Passed (0000H)\r\nMains: OK\r\nBattery: OK\r\nAlgorithms: Under instation "
    "control\r\nBattery Charger: OK\r\n\r\nLoops:\r\nOK: " +
    allLoops(20) + "\r\nFAULTY: None\r\n\r\nLoop Pairs:\r\nOK: " + allLoops(10) +
    "\r\nFAULTY: None";

}  // namespace

// ---- Requests and the acknowledgement

TEST(SimulationMessages, SingleByteRequests)
{
    // Each single-byte request accepts only its own code with no byte after it; a trailing byte or
    // another request's code is refused.
    expectCases<SimReset>({{"36", true, ""}, {"36 00", false, ""}, {"1B", false, ""}});
    expectCases<SimRequestFaultReport>({{"1B", true, ""}, {"1B 05", false, ""}});
    expectCases<SimStationStatusRequest>(
        {{"20", true, ""}, {"20 00", false, ""}, {"21", false, ""}});
    expectCases<SimDeviceModificationRequest>(
        {{"10", true, ""}, {"10 00", false, ""}, {"11", false, ""}});
    expectCases<SimExtendedStatusRequest>(
        {{"11", true, ""}, {"11 00", false, ""}, {"10", false, ""}});
}

TEST(SimulationMessages, AddressListRequests)
{
    // The address list must hold at least one address; a code byte alone is refused.
    expectCases<SimTprDevSoftwareRequest>({
        {"23", false, ""},
        {"23 0A", true, "Outstation: 012 (0AH)\r\n"},
        {"B0 0A", false, ""},
    });
    expectCases<SimTprExtStatusRequest>({
        {"B0", false, ""},
        {"B0 FF 01", true, "Outstation: 377 (FFH)\r\nOutstation: 001 (01H)\r\n"},
        {"23 01", false, ""},
    });

    // The address list is filled only by describe, so the lookup before it fails.
    SimTprExtStatusRequest request(hexBytes("B0 FF 01"));
    // 0x55 is a sentinel showing that a failed lookup leaves the out-parameter alone.
    std::uint8_t address = 0x55;
    EXPECT_FALSE(request.getOutstationAddress(0, address)) << "nothing before describe";
    ASSERT_TRUE(request.describe());
    EXPECT_TRUE(request.getOutstationAddress(0, address));
    EXPECT_EQ(address, 0xFF);
    EXPECT_TRUE(request.getOutstationAddress(1, address));
    EXPECT_EQ(address, 0x01);
    address = 0x55;
    // Both a negative index and one past the end fail without writing.
    EXPECT_FALSE(request.getOutstationAddress(-1, address));
    EXPECT_FALSE(request.getOutstationAddress(2, address));
    EXPECT_EQ(address, 0x55);

    // A second describe rebuilds the list and appends the text again.
    ASSERT_TRUE(request.describe());
    // Index 2 still fails, so the list was cleared before being refilled rather than doubled.
    EXPECT_FALSE(request.getOutstationAddress(2, address));
    EXPECT_EQ(request.getDescription(),
              "Outstation: 377 (FFH)\r\nOutstation: 001 (01H)\r\nOutstation: 377 (FFH)\r\n"
              "Outstation: 001 (01H)\r\n");

    SimTprDevSoftwareRequest software(hexBytes("23 0A"));
    ASSERT_TRUE(software.describe());
    EXPECT_TRUE(software.getOutstationAddress(0, address));
    EXPECT_EQ(address, 10);
    EXPECT_FALSE(software.getOutstationAddress(1, address));
}

TEST(SimulationMessages, Acknowledge)
{
    // code is an int32; only its low byte goes on the wire, so 0x139 sends 39 and names SITE DATA.
    const struct {
        std::int32_t code;
        const char* bytes;
        const char* text;
    } cases[] = {
        {0x10, "10", "Acknowledge to message: UPDATE TIME"},
        {0x36, "36", "Acknowledge to message: RESET"},
        {0x39, "39", "Acknowledge to message: SITE DATA"},
        {0xBC, "BC", "Acknowledge to message: DEVICE POLL"},
        {0x1D, "1D", "Acknowledge to message: "},
        {0x139, "39", "Acknowledge to message: SITE DATA"},
    };
    for (const auto& c : cases) {
        // Built from a code rather than bytes, so its bytes and text exist without calling
        // describe.
        SimAcknowledge acknowledge(c.code);
        EXPECT_EQ(acknowledge.getBytes(), hexBytes(c.bytes)) << c.code;
        EXPECT_EQ(acknowledge.getDescription(), c.text) << c.code;
        EXPECT_EQ(acknowledge.getName(), "MESSAGE ACKNOWLEDGE");
    }
}

// ---- Device modification and extended status

TEST(SimulationMessages, DeviceModificationReply)
{
    // Fields build the bytes directly: 3 is 03, 17 is 11 hex.
    const SimDeviceModificationReply built(3, 17);
    EXPECT_EQ(built.getBytes(), hexBytes("20 03 11"));
    EXPECT_EQ(built.getDescription(),
              "Software modification: 3 (03H)\r\nStores type number: 17 (11H)");

    // Exactly two bytes after code 0x20 are accepted; one or three are refused.
    expectCases<SimDeviceModificationReply>({
        {"20 FF 00", true, "Software modification: 255 (FFH)\r\nStores type number: 0 (00H)"},
        {"20 01", false, ""},
        {"20 01 02 03", false, ""},
        {"21 01 02", false, ""},
    });

    // Unlike SimTprExtStatusRequest, a second describe replaces the text, so it reads the same
    // after two calls.
    SimDeviceModificationReply twice(hexBytes("20 FF 00"));
    ASSERT_TRUE(twice.describe());
    ASSERT_TRUE(twice.describe());
    EXPECT_EQ(twice.getDescription(),
              "Software modification: 255 (FFH)\r\nStores type number: 0 (00H)");

    // What the simulated outstation sends, the landed outstation link reads.
    DeviceModificationReply received(built.getBytes());
    ASSERT_TRUE(received.describe());
    std::uint8_t modification = 0;
    std::uint8_t storesType = 0;
    received.getModification(modification, storesType);
    EXPECT_EQ(modification, 3);
    EXPECT_EQ(storesType, 17);
    EXPECT_EQ(received.getDescription(), built.getDescription());
}

TEST(SimulationMessages, ExtendedStatusReply)
{
    // The reply must hold exactly ten status bytes after code 0x21.
    expectCases<SimExtendedStatusReply>({
        {"21 00 00 00 00 00 00 00 00 00 00", true, kZeroStatusText.c_str()},
        {"21 00 00 00 00 00 00 00 00 00", false, ""},
        {"21 00 00 00 00 00 00 00 00 00 00 00", false, ""},
        {"20 00 00 00 00 00 00 00 00 00 00", false, ""},
    });

    // Only the byte at offset 6 is set (01); the text then lists loop 1 as faulty and the OK list
    // starts at 2.
    SimExtendedStatusReply loop1(hexBytes("21 00 00 00 00 00 01 00 00 00 00"));
    ASSERT_TRUE(loop1.describe());
    EXPECT_NE(loop1.getDescription().find("\r\nOK: 2, 3, 4,"), std::string::npos);
    EXPECT_NE(loop1.getDescription().find("\r\nFAULTY: 1\r\n"), std::string::npos);
    // Here the only byte set is 0x40 at offset 4, which moves loop pair 1 to the faulty list; that
    // list ends the text.
    SimExtendedStatusReply pair1(hexBytes("21 00 00 00 40 00 00 00 00 00 00"));
    ASSERT_TRUE(pair1.describe());
    EXPECT_NE(pair1.getDescription().find("Loop Pairs:\r\nOK: 2, 3,"), std::string::npos);
    EXPECT_TRUE(pair1.getDescription().ends_with("\r\nFAULTY: 1"));

    // A default status goes out as ten zero bytes but reads as it is held: its decoded flag says
    // the configuration check failed, while the same bytes received read as passed.
    const SimExtendedStatusReply sent{ExtendedStatus()};
    // The bytes are ten zeros, yet the text below reads the check as failed, which differs from
    // kZeroStatusText.
    EXPECT_EQ(sent.getBytes(), hexBytes("21" + zeros(10)));
    EXPECT_TRUE(sent.getDescription().starts_with("Mode: RESERVED\r\n"));
    EXPECT_NE(sent.getDescription().find("Configuration integrity check: Failed or not performed "
                                         "(0000H)"),
              std::string::npos);

    // Raw bytes out, the same record back through the landed outstation link.
    ExtendedStatus status;
    // The wire order shown two lines down follows the setters: two status bytes, four loop bytes,
    // two exception bytes, two check bytes.
    status.setStatusBytes(0x09, 0x82);
    status.setLoopStatus(0x00, 0x40, 0x00, 0x03);
    status.setExceptionCode(0x01, 0x02);
    status.setConfigurationCheck(0x12, 0x34);
    const SimExtendedStatusReply built(status);
    EXPECT_EQ(built.getBytes(), hexBytes("21 09 82 00 40 00 03 01 02 12 34"));
    // Landed and simulated decoders both give the text the built message holds.
    ExtendedStatusReply received(built.getBytes());
    ASSERT_TRUE(received.describe());
    EXPECT_EQ(received.getDescription(), built.getDescription());
    SimExtendedStatusReply again(built.getBytes());
    ASSERT_TRUE(again.describe());
    EXPECT_EQ(again.getDescription(), built.getDescription());
}

TEST(SimulationMessages, ExtendedStatusData)
{
    // With no entry the message is the code byte alone; describe refuses it.
    SimTprExtStatusData empty;
    EXPECT_EQ(empty.getBytes(), hexBytes("B2"));
    EXPECT_EQ(empty.getDescription(), "");
    EXPECT_FALSE(empty.describe());

    // Without data: ten zero bytes on the wire whatever the status holds, and the text says so.
    ExtendedStatus noData;
    noData.setStatusBytes(0x08, 0x02);
    noData.setNoDataAvailable(true);
    // The constructor takes the first entry, and addOutstation appends more, each as an address
    // byte plus ten status bytes.
    SimTprExtStatusData twoWithout(1, noData);
    twoWithout.addOutstation(2, noData);
    // With no data flagged, the bytes are zeros even though the status was set to 0x08, 0x02.
    EXPECT_EQ(twoWithout.getBytes(), hexBytes("B2 01" + zeros(10) + " 02" + zeros(10)));
    EXPECT_EQ(twoWithout.getEntryCount(), 2);
    EXPECT_EQ(twoWithout.getDescription(),
              "Outstation address: 001 (01H)\r\nNo data was available for this device\r\n\r\n" +
                  kSeparator +
                  "Outstation address: 002 (02H)\r\nNo data was available for this "
                  "device");
    // A built message with entries is accepted by its own describe.
    EXPECT_TRUE(twoWithout.describe());

    // Built records decode to the same statuses at the transponder link's end.
    ExtendedStatus status;
    status.setStatusBytes(0x00, 0x02);
    status.setLoopStatus(0x00, 0x00, 0x00, 0x03);
    status.setConfigurationCheck(0x12, 0x34);
    // Address 0x10A: only its low byte 0x0A goes out, so the text and the received address show
    // 10.
    SimTprExtStatusData built(0x10A, status);
    built.addOutstation(0x0B, ExtendedStatus());
    // Code, address and ten status bytes: the first twelve bytes are compared with the shared
    // vector.
    EXPECT_EQ(built.getBytes().mid(0, 12), linkvectors::kExtendedStatusExample);
    EXPECT_TRUE(built.getDescription().starts_with("Outstation address: 012 (0AH)" +
                                                   linkvectors::kExtendedStatusTextAfterAddress));
    TransponderExtendedStatusData received(built.getBytes());
    ASSERT_TRUE(received.describe());
    // The received message yields one status per entry, two here.
    ASSERT_EQ(received.getCount(), 2);
    TransponderExtendedStatus first;
    ASSERT_TRUE(received.getStatus(0, first));
    EXPECT_EQ(first.getOutstationAddress(), 0x0A);
    // Statuses are compared through their encoded bytes.
    EXPECT_EQ(linkcodec::encodeExtendedStatusBytes(first),
              linkcodec::encodeExtendedStatusBytes(status));
}

// ---- Station status, faults, software

TEST(SimulationMessages, StationStatusData)
{
    // The counters go out as big-endian 16-bit words: 258 as 01 02, 772 as 03 04 and 65535 as FF
    // FF; links 1 and 2, never set, give the eight zero bytes between them.
    StationStatus status;
    status.setConfigurationCrc(0x12, 0x34);
    status.setStatusByte1(0x08);
    status.setStatusByte2(0x01);
    status.setLinkCounters(0, 258, 772);
    status.setLinkCounters(3, 65535, 0);
    status.setSoftwareModification(5);
    status.setStoresTypeNumber(7);
    SimStationStatusData built(status);
    EXPECT_EQ(built.getBytes(), hexBytes("21 12 34 08 00 01 01 02 03 04" + zeros(8) +
                                         " FF FF 00 00 05 07" + zeros(5)));
    const std::string text = built.getDescription();
    EXPECT_TRUE(text.starts_with("Configuration integrity check: "));
    EXPECT_NE(text.find("Transmission Counters: \r\n  Poll TX Link 0: 258\r\n  Retries Link 0: "
                        "772\r\n  Poll TX Link 1: 0\r\n"),
              std::string::npos);
    EXPECT_NE(text.find("  Poll TX Link 3: 65535\r\n  Retries Link 3: 0\r\nSoftware modification: "
                        "5 (05H)\r\nStores type number: 7 (07H)\r\n\r\n"),
              std::string::npos);
    // The text ends with an empty line, which the round trip below must reproduce.
    EXPECT_TRUE(text.ends_with("\r\n\r\n"));

    // describe reloads the status from the bytes and appends the text a second time.
    ASSERT_TRUE(built.describe());
    // Unlike the acknowledge classes, describe here appends, so the text doubles.
    EXPECT_EQ(built.getDescription(), text + text);
    StationStatus reloaded;
    // The status reloaded by describe still holds the largest counter, 65535.
    built.getStationStatus(reloaded);
    EXPECT_EQ(reloaded.getPollTxCounter(3), 65535);

    // The landed transponder link reads the same record and text.
    TransponderStationStatusData received(built.getBytes());
    ASSERT_TRUE(received.describe());
    EXPECT_EQ(received.getDescription(), text);
}

TEST(SimulationMessages, FaultReport)
{
    // An empty fault report is the code byte alone with empty text, and unlike the empty extended
    // status data its describe accepts it.
    SimTprFaultReport none;
    EXPECT_EQ(none.getBytes(), hexBytes("1D"));
    EXPECT_EQ(none.getDescription(), "");
    EXPECT_TRUE(none.describe());

    // Each fault goes out as five bytes in the order set here: device type, address, fault type,
    // fault data, remains.
    FaultReport mains;
    mains.setDeviceType(6);
    mains.setDeviceAddress(10);
    mains.setFaultType(2);
    mains.setFaultData(0);
    mains.setRemains(0xFF);
    FaultReport lcc;
    lcc.setDeviceType(8);
    lcc.setDeviceAddress(10);
    lcc.setFaultType(12);
    lcc.setFaultData(2);
    lcc.setRemains(0);

    // The constructor takes the first fault and addFaults appends the next; the second block
    // begins 08 0A 0C 02 00.
    SimTprFaultReport report(mains);
    report.addFaults(lcc);
    EXPECT_EQ(report.getBytes(), hexBytes("1D 06 0A 02 00 FF 08 0A 0C 02 00"));
    const std::string text = report.getDescription();
    EXPECT_TRUE(text.starts_with("Device Type: Outstation\r\nDevice Address: 012 (0AH)\r\n"));
    // One separator, after the first block's empty line; an LCC's address in octal too.
    const std::size_t separator = text.find(kSeparator);
    ASSERT_NE(separator, std::string::npos);
    EXPECT_EQ(text.find(kSeparator, separator + 1), std::string::npos);
    // The four bytes before the separator are the first block's closing empty line.
    EXPECT_EQ(text.substr(separator - 4, 4), "\r\n\r\n");
    const std::string lccHead = "Device Type: LCC\r\nDevice Address: 012 (0AH)\r\n";
    EXPECT_EQ(text.substr(separator + kSeparator.size(), lccHead.size()), lccHead);
    EXPECT_TRUE(text.ends_with("Fault: Cleared\r\n\r\n"));

    // The transponder link's decoder gets the same faults back.
    TransponderFaultReportReply received(report.getBytes());
    ASSERT_TRUE(received.describe());
    ASSERT_EQ(received.getCount(), 2);
    FaultReport back;
    // Index 1 is the second fault, the one added with addFaults.
    ASSERT_TRUE(received.getFault(1, back));
    EXPECT_EQ(back.getDeviceType(), 8);
    EXPECT_EQ(back.getFaultType(), 12);
    EXPECT_EQ(back.getFaultData(), 2);
    // The remains value of 0 comes back as the state byte.
    EXPECT_EQ(back.getStateByte(), 0);
}

TEST(SimulationMessages, DeviceSoftwareReply)
{
    // With no device the reply is the code byte alone and describe refuses it.
    SimTprDevSoftwareReply empty;
    EXPECT_EQ(empty.getBytes(), hexBytes("25"));
    EXPECT_FALSE(empty.describe());

    SimTprDevSoftwareReply noData;
    // A zero modification and stores type reads as no data available.
    noData.addDevice(3, 0, 0);
    EXPECT_EQ(noData.getBytes(), hexBytes("25 03 00 00"));
    EXPECT_EQ(noData.getDescription(),
              "Outstation address: 003 (03H)\r\nNo data was available for this device");
    EXPECT_TRUE(noData.describe());

    SimTprDevSoftwareReply three;
    three.addDevice(3, 2, 0);
    three.addDevice(4, 1, 206);
    three.addDevice(5, 0, 0);
    // Each device adds three bytes to the code byte: 1 + 3 × 3 = 10.
    EXPECT_EQ(three.getBytes().size(), 10u);
    // Entries are joined by an empty line and kSeparator, and the last entry has no trailing line.
    EXPECT_EQ(three.getDescription(),
              "Outstation address: 003 (03H)\r\nSoftware modification: 2 (02H)\r\nStores type "
              "number: 0 (00H)\r\n\r\n" +
                  kSeparator +
                  "Outstation address: 004 (04H)\r\nSoftware modification: 1 (01H)\r\nStores "
                  "type number: 206 (CEH)\r\n\r\n" +
                  kSeparator +
                  "Outstation address: 005 (05H)\r\nNo data was available for this device");

    TransponderDeviceModificationReply received(three.getBytes());
    ASSERT_TRUE(received.describe());
    ASSERT_EQ(received.getCount(), 3);
    DeviceModification entry;
    // Index 1 is the second device added, address 4 with stores type 206.
    ASSERT_TRUE(received.getModification(1, entry));
    std::uint8_t modification = 0;
    std::uint8_t storesType = 0;
    entry.getModification(modification, storesType);
    EXPECT_EQ(entry.getOutstationAddress(), 4);
    EXPECT_EQ(storesType, 206);
}

// ---- Message reject

TEST(SimulationMessages, MessageReject)
{
    // The fixed prefix every case shares; the constructor below gives destination 10, source 1,
    // PSN 3, MSN 4 and CI 0x1B.
    const std::string head =
        "Rejected Destination Address: 012 (0AH)\r\nRejected Source Address: 001 (01H)\r\n"
        "Rejected PSN: 003 (03H)\r\nRejected MSN: 004 (04H)\r\nRejected CI: 1BH\r\n\r\n";
    // Each case gives a reason and its detail bytes; the built bytes append the reason byte and
    // then the detail.
    const struct {
        std::int32_t reason;
        const char* detail;
        const char* bytes;
        std::string tail;
    } cases[] = {
        {16, "02", "3F 0A 01 03 04 1B 10 02",
         "Invalid control information\r\nMessage not acceptable in INITIALISATION mode"},
        {4, "", "3F 0A 01 03 04 1B 04", "PSN sequence error\r\n"},
        {32, "08 12 AB", "3F 0A 01 03 04 1B 20 08 12 AB",
         "Invalid data\r\nInvalid site data:\r\n12 AB"},
        {32, "02", "3F 0A 01 03 04 1B 20 02", "Invalid data\r\nNo data (should be some):"},
        {16, "10 1D", "3F 0A 01 03 04 1B 10 10 1D",
         "Invalid control information\r\nInappropriate CI code: 1D"},
        {2, "", "3F 0A 01 03 04 1B 02", "\r\n"},
        {16, "03", "3F 0A 01 03 04 1B 10 03", "Invalid control information\r\n"},
        // Detail bytes the reason needs but the message lacks read as 0.
        {16, "", "3F 0A 01 03 04 1B 10", "Invalid control information\r\n"},
        {16, "10", "3F 0A 01 03 04 1B 10 10",
         "Invalid control information\r\nInappropriate CI code: 00"},
        {32, "", "3F 0A 01 03 04 1B 20", "Invalid data\r\nUnknown error:\r\n"},
    };
    // Each built reject must decode at the landed transponder link to the same text.
    for (const auto& c : cases) {
        SimTprMessageReject reject(10, 1, 3, 4, 0x1B, c.reason, hexBytes(c.detail));
        EXPECT_EQ(reject.getBytes(), hexBytes(c.bytes)) << c.bytes;
        EXPECT_EQ(reject.getDescription(), head + c.tail) << c.bytes;
        TransponderMessageReject received(reject.getBytes());
        ASSERT_TRUE(received.describe());
        EXPECT_EQ(received.getDescription(), reject.getDescription());
    }
    SimTprMessageReject reject(10, 1, 3, 4, 0x1B, 16, hexBytes("02"));
    // The reason and detail lines are also reachable on their own, without the address head.
    EXPECT_EQ(reject.describeRejectReason(), "Invalid control information");
    EXPECT_EQ(reject.describeRejectDetail(), "Message not acceptable in INITIALISATION mode");
}

// ---- Twins of the two links: each pair runs one table, differing in the code and the address

TEST(SimulationMessages, UpdateTimeTwins)
{
    // Each twin has its own code (01 outstation link, 10 transponder link) and refuses the
    // other's. Both need exactly three time bytes, with hour below 24 and minute and second below
    // 60.
    const struct {
        const char* bytes;
        bool outstation;
        bool transponder;
        const char* text;
    } cases[] = {
        {"01 17 3B 3B", true, false, "Time: 23:59:59"},
        {"10 07 05 09", false, true, "Time: 07:05:09"},
        {"01 18 00 00", false, false, ""},
        {"01 00 3C 00", false, false, ""},
        {"01 00 00 3C", false, false, ""},
        {"10 18 00 00", false, false, ""},
        {"01 0C 00", false, false, ""},
        {"10 0C 00 00 00", false, false, ""},
    };
    for (const auto& c : cases) {
        SimOutstationUpdateTime outstation(hexBytes(c.bytes));
        EXPECT_EQ(outstation.describe(), c.outstation) << c.bytes;
        SimTransponderUpdateTime transponder(hexBytes(c.bytes));
        EXPECT_EQ(transponder.describe(), c.transponder) << c.bytes;
        if (c.outstation) {
            EXPECT_EQ(outstation.getDescription(), c.text);
        }
        if (c.transponder) {
            EXPECT_EQ(transponder.getDescription(), c.text);
        }
        // A refused message keeps its bytes and has empty text.
        if (!c.outstation && !c.transponder) {
            EXPECT_EQ(outstation.getBytes(), hexBytes(c.bytes));
            EXPECT_EQ(outstation.getDescription(), "");
        }
    }

    SimOutstationUpdateTime received(hexBytes("01 17 3B 3B"));
    ASSERT_TRUE(received.describe());
    Timestamp time(std::int32_t{0}, 0, 0);
    received.getTime(time);
    // getTime returns what describe read.
    EXPECT_EQ(time.toString(), "23:59:59");
    // setTime rewrites the bytes and the text; the time read stays.
    received.setTime(Timestamp(std::int32_t{1}, 2, 3));
    EXPECT_EQ(received.getBytes(), hexBytes("01 01 02 03"));
    EXPECT_EQ(received.getDescription(), "Time: 01:02:03");
    received.getTime(time);
    EXPECT_EQ(time.toString(), "23:59:59");
}

TEST(SimulationMessages, DraskAlertTwins)
{
    // Alert byte 05 has bits 0 and 2 set, so lanes 0 and 2 read ALERT and the other six CLEAR.
    const std::string lanes = "\r\n\r\nSite 2\r\nLane 0: ALERT\r\nLane 1: CLEAR\r\nLane 2: "
                              "ALERT\r\nLane 3: CLEAR\r\nLane "
                              "4: CLEAR\r\nLane 5: CLEAR\r\nLane 6: CLEAR\r\nLane 7: CLEAR";
    const std::string head = "Timestamp: 08:15:30\r\nAlert type: ";
    // Alert types 1 and 4 read the last byte as a lane bitmap, types 2, 3 and 5 as a band, and
    // types 0 and 6 print no site part. The message must hold exactly seven bytes after the code.
    expectTwinCases<SimDraskAlert, TransponderDraskAlert>(
        0x30, 0xB8, "Outstation address: 012 (0AH)\r\n\r\n",
        {
            {"08 0F 1E 01 07 02 05", true,
             head + "Incident Detection/Clearance (HIOCC1)\r\nAlert sequence number: 7" + lanes},
            {"08 0F 1E 04 07 02 05", true,
             head + "Incident Detection/Clearance (HIOCC2)\r\nAlert sequence number: 7" + lanes},
            {"08 0F 1E 02 07 02 03", true,
             head + "Flow Threshold\r\nAlert sequence number: 7\r\nSite 2:\r\nFlow band: 3"},
            {"08 0F 1E 03 07 02 03", true,
             head + "Speed Threshold\r\nAlert sequence number: 7\r\nSite 2:\r\nSpeed band: 3"},
            {"08 0F 1E 05 07 02 03", true,
             head + "Vehicle Presence\r\nAlert sequence number: 7\r\nSite 2:\r\nSpeed band: 3"},
            {"08 0F 1E 00 07 02 03", true, head + "Reserved\r\nAlert sequence number: 7"},
            {"08 0F 1E 06 07 02 05", true, head + "RESERVED\r\nAlert sequence number: 7"},
            // The hour byte as it came.
            {"19 0F 1E 00 07 02 03", true,
             "Timestamp: 25:15:30\r\nAlert type: Reserved\r\nAlert sequence number: 7"},
            {"08 0F 1E 01 07 02", false, ""},
            {"08 0F 1E 01 07 02 05 00", false, ""},
        });
    // Code 0x31 is refused by the alert class.
    SimDraskAlert wrongCode(hexBytes("31 08 0F 1E 01 07 02 05"));
    EXPECT_FALSE(wrongCode.describe());

    SimDraskAlert reserved(hexBytes("30 08 0F 1E 06 07 02 05"));
    ASSERT_TRUE(reserved.describe());
    Timestamp time;
    std::int32_t type = -1, sequence = -1, site = -1, bits = -1;
    // Type 6 reads back as 0, although its text said RESERVED.
    reserved.getAlert(time, type, sequence, site, bits);
    EXPECT_EQ(type, 0);
    EXPECT_EQ(sequence, 7);

    // Built from fields: the bytes, and the same text describe gives them.
    const Timestamp at(std::int32_t{8}, 15, 30);
    // Arguments: time, alert type, sequence, site, alert byte; the built text equals what describe
    // gives for the same bytes.
    SimDraskAlert built(at, 1, 7, 2, 0x05);
    EXPECT_EQ(built.getBytes(), hexBytes("30 08 0F 1E 01 07 02 05"));
    EXPECT_EQ(built.getDescription(),
              head + "Incident Detection/Clearance (HIOCC1)\r\nAlert sequence number: 7" + lanes);
    // The transponder-link build takes the address first and puts it after code 0xB8.
    SimTprDraskAlert builtTpr(10, at, 1, 7, 2, 0x05);
    EXPECT_EQ(builtTpr.getBytes(), hexBytes("B8 0A 08 0F 1E 01 07 02 05"));
    EXPECT_EQ(builtTpr.getDescription(),
              "Outstation address: 012 (0AH)\r\n\r\n" + built.getDescription());
    // describe on the built transponder alert leaves the text as built.
    EXPECT_TRUE(builtTpr.describe());
    EXPECT_EQ(builtTpr.getDescription(),
              "Outstation address: 012 (0AH)\r\n\r\n" + built.getDescription());

    // The fields as given in the text, their low bytes on the wire.
    SimDraskAlert wide(at, 9, 263, 2, 0);
    EXPECT_EQ(wide.getBytes(), hexBytes("30 08 0F 1E 09 07 02 00"));
    EXPECT_EQ(wide.getDescription(), head + "RESERVED\r\nAlert sequence number: 263");
    // Type 258 is 0x102; its wire byte would be 02, but the text follows the given value, which is
    // no known type.
    SimDraskAlert wrapped(at, 256 + 2, 7, 2, 3);
    EXPECT_EQ(wrapped.getDescription(), head + "RESERVED\r\nAlert sequence number: 7");

    // Round trips: the landed decoders of both links read what the simulated devices send.
    DraskAlert atTransponder(built.getBytes());
    ASSERT_TRUE(atTransponder.describe());
    EXPECT_EQ(atTransponder.getDescription(), built.getDescription());
    TransponderDraskAlert atLcc(builtTpr.getBytes());
    ASSERT_TRUE(atLcc.describe());
    EXPECT_EQ(atLcc.getOutstationAddress(), 10);
}

TEST(SimulationMessages, AlertAcknowledgeTwins)
{
    // Exactly one sequence byte after the code, up to 255.
    expectTwinCases<SimAlertAcknowledge, SimTprAlertAcknowledge>(
        0x34, 0xBA, "Outstation address: 012 (0AH)\r\n",
        {
            {"07", true, "Alert sequence number: 7"},
            {"FF", true, "Alert sequence number: 255"},
            {"", false, ""},
            {"07 00", false, ""},
        });

    SimTprAlertAcknowledge acknowledge(hexBytes("BA 0A 07"));
    std::uint8_t address = 0;
    std::int32_t sequence = 0;
    ASSERT_TRUE(acknowledge.describe());
    // getAcknowledgement returns the address and sequence that describe read.
    acknowledge.getAcknowledgement(address, sequence);
    EXPECT_EQ(address, 10);
    EXPECT_EQ(sequence, 7);
    // Replaced, not appended.
    ASSERT_TRUE(acknowledge.describe());
    EXPECT_EQ(acknowledge.getDescription(),
              "Outstation address: 012 (0AH)\r\nAlert sequence number: 7");
}

TEST(SimulationMessages, TrafficDataTwins)
{
    // Time bytes 0C 22 01 give 12:34:01 and CRC bytes 1A 2B give 1A2BH.
    const std::string header = "Timestamp: 12:34:01\r\n\r\nConfiguration Data CRC: 1A2BH";
    // Speed 100 (0x64) converts to 62 mph, headway byte 25 (0x19) reads as 2.5 seconds, and flow
    // byte FF reads as Unknown!.
    const std::string fullSet =
        "\r\nAverage speed: 100 kph = 62 mph\r\nFlow (vehicles per minute): Category 1: 10, "
        "Category 2: 5, Category 3: Unknown!, Category 4: 0\r\nAverage headway: 2.5 "
        "seconds\r\nOccupancy: 12 %";
    // One statistics set per location.
    const std::vector<TwinCase> oneSet = {
        {"0C 22 01 1A 2B 0F 21 64 0A 05 FF 00 19 0C", true,
         header + "\r\n\r\nSite 2, Lane 1:" + fullSet},
        // Time bytes reduced into the day.
        {"25 22 01 1A 2B 0F 21 64 0A 05 FF 00 19 0C", true,
         "Timestamp: 13:34:01\r\n\r\nConfiguration Data CRC: 1A2BH\r\n\r\nSite 2, Lane 1:" +
             fullSet},
        // Lane 15 is the whole site; the unselected bits of the selection are ignored.
        {"0C 22 01 1A 2B FF 3F FE FF FF FF FF FF 00", true,
         header +
             "\r\n\r\nSite 3:\r\nAverage speed: 254 kph = 157 mph\r\nFlow (vehicles per minute): "
             "Category 1: Unknown!, Category 2: Unknown!, Category 3: Unknown!, Category 4: "
             "Unknown!\r\nAverage headway: Unknown!\r\nOccupancy: 0 %"},
        // Speed only, but shorter than one location with all seven statistics.
        {"0C 22 01 1A 2B 01 21 64", false, ""},
        // One location byte more, without its statistics.
        {"0C 22 01 1A 2B 0F 21 64 0A 05 FF 00 19 0C 22", false, ""},
        // Selection 0: each location byte alone.
        {"0C 22 01 1A 2B 00 21 22 23 24 25 26 27 28", true,
         header +
             "\r\n\r\nSite 2, Lane 1: No statistics selected\r\n\r\nSite 2, Lane 2: No "
             "statistics selected\r\n\r\nSite 2, Lane 3: No statistics selected\r\n\r\nSite 2, "
             "Lane 4: No statistics selected\r\n\r\nSite 2, Lane 5: No statistics "
             "selected\r\n\r\nSite 2, Lane 6: No statistics selected\r\n\r\nSite 2, Lane 7: No "
             "statistics selected\r\n\r\nSite 2, Lane 8: No statistics selected"},
    };
    // The same bytes are checked at the outstation link through the codec and at the transponder
    // link through SimTprTrafficData, both with one set per location.
    for (const TwinCase& c : oneSet) {
        SCOPED_TRACE(c.fields);
        // The outstation link's TRAFFIC DATA is only built, so its codec reads these.
        const ByteSequence outstationBytes = outstationLink(0x31, c.fields);
        const bool accepted =
            linkcodec::parseTrafficData(outstationBytes, 1, kTwinLayout<SimTrafficDataKind, false>)
                .has_value();
        EXPECT_EQ(accepted, c.accepted);
        // The trailing 1 is the number of statistics sets per location.
        SimTprTrafficData transponder(transponderLink(0xB6, c.fields), 1);
        EXPECT_EQ(transponder.describe(), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(transponder.getDescription(),
                      "Outstation address: 012 (0AH)\r\n\r\n" + c.text);
            EXPECT_EQ(transponder.getOutstationAddress(), 10);
        }
    }

    // No statistics sets per location: no record is read.
    SimTprTrafficData noSets(transponderLink(0xB6, "0C 22 01 1A 2B 0F 21 64 0A 05 FF 00 19 0C 22"),
                             0);
    ASSERT_TRUE(noSets.describe());
    EXPECT_EQ(noSets.getDescription(),
              "Outstation address: 012 (0AH)\r\n\r\n" + header + "\r\nNo statistics selected\r\n");
    // Code 0xB7 is refused.
    SimTprTrafficData wrongCode(hexBytes("B7 0A 0C 22 01 1A 2B 0F 21 64 0A 05 FF 00 19 0C"), 1);
    EXPECT_FALSE(wrongCode.describe());
}

TEST(SimulationMessages, TrafficDataBuiltSetBySet)
{
    const Timestamp at(std::int32_t{12}, 34, 1);
    // Arguments: sets per location, time, CRC and statistics selection; nothing is added yet, so
    // the text is empty.
    SimTrafficData outstation(1, at, 0x1A2B, 0x0F);
    SimTprTrafficData transponder(10, 1, at, 0x1A2B, 0x0F);
    EXPECT_EQ(outstation.getDescription(), "");
    // Arguments: set index, site, lane, then the seven statistics; site 2 and lane 1 pack into the
    // location byte 0x21.
    outstation.addLaneStatistics(0, 2, 1, 100, 10, 5, 255, 0, 25, 12);
    transponder.addLaneStatistics(0, 2, 1, 100, 10, 5, 255, 0, 25, 12);
    EXPECT_EQ(outstation.getBytes(), hexBytes("31 0C 22 01 1A 2B 0F 21 64 0A 05 FF 00 19 0C"));
    EXPECT_EQ(transponder.getBytes(), hexBytes("B6 0A 0C 22 01 1A 2B 0F 21 64 0A 05 FF 00 19 0C"));
    const std::string text =
        "Timestamp: 12:34:01\r\n\r\nConfiguration Data CRC: 1A2BH\r\n\r\nSite 2, Lane "
        "1:\r\nAverage speed: 100 kph = 62 mph\r\nFlow (vehicles per minute): Category 1: 10, "
        "Category 2: 5, Category 3: Unknown!, Category 4: 0\r\nAverage headway: 2.5 "
        "seconds\r\nOccupancy: 12 %";
    EXPECT_EQ(outstation.getDescription(), text);
    EXPECT_EQ(transponder.getDescription(), "Outstation address: 012 (0AH)\r\n\r\n" + text);
    // One addLaneStatistics call is counted as one set.
    EXPECT_EQ(outstation.getStatisticsSetsAdded(), 1);
    // describe on the built bytes reproduces the built text exactly, for both links.
    ASSERT_TRUE(outstation.describe());
    EXPECT_EQ(outstation.getDescription(), text);
    ASSERT_TRUE(transponder.describe());
    EXPECT_EQ(transponder.getDescription(), "Outstation address: 012 (0AH)\r\n\r\n" + text);

    // Site and lane cut to four bits; with two sets, the second adds no location byte, and the
    // text between the two shows only the complete set.
    SimTrafficData twoSets(2, at, 0x0001, 0x01);
    // Site 17 and lane 20 keep their low four bits, 1 and 4, giving location byte 0x14; selection
    // 0x01 keeps speed only, so byte 01 follows.
    twoSets.addLaneStatistics(0, 17, 20, 1, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(twoSets.getBytes(), hexBytes("31 0C 22 01 00 01 01 14 01"));
    EXPECT_TRUE(
        twoSets.getDescription().ends_with("\r\n\r\nSite 1, Lane 4:\r\nAverage speed: 1 kph "
                                           "= 0 mph\r\n"));
    // Set index 1 appends only its speed FF, which reads as Unknown!.
    twoSets.addLaneStatistics(1, 17, 20, 255, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(twoSets.getBytes(), hexBytes("31 0C 22 01 00 01 01 14 01 FF"));
    EXPECT_TRUE(twoSets.getDescription().ends_with(
        "Site 1, Lane 4:\r\nAverage speed: 1 kph = 0 mph\r\n\r\nAverage speed: Unknown!\r\n"));
    EXPECT_EQ(twoSets.getStatisticsSetsAdded(), 2);

    // Selection 0: each set index 0 adds its location byte alone.
    SimTprTrafficData nothing(10, 1, at, 0, 0x00);
    // With selection 0, the set adds only location byte 0x12 (site 1, lane 2); the nine statistics
    // are dropped.
    nothing.addLaneStatistics(0, 1, 2, 9, 9, 9, 9, 9, 9, 9);
    EXPECT_EQ(nothing.getBytes(), hexBytes("B6 0A 0C 22 01 00 00 00 12"));
    EXPECT_TRUE(
        nothing.getDescription().ends_with("\r\n\r\nSite 1, Lane 2: No statistics selected"));

    // However the sets come, even against the statistics sets per location, and after a
    // describe, the text is that of a fresh rendering of the bytes so far.
    std::mt19937 random(7);
    for (int round = 0; round < 300; ++round) {
        // Sets per location run from −1 to 3, so zero and negative counts are covered.
        const std::int32_t sets = static_cast<std::int32_t>(random() % 5) - 1;
        const auto selection = static_cast<std::uint8_t>(random() % 32);
        SimTprTrafficData message(10, sets, at, 0x1A2B, selection);
        // Set indices mostly follow call % max(sets, 1); one call in four uses a random index 0 to
        // 2 instead, which can break that order.
        const int calls = static_cast<int>(random() % 14);
        for (int call = 0; call < calls; ++call) {
            const auto setIndex = static_cast<std::int32_t>(
                random() % 4 == 0 ? random() % 3 : call % std::max(sets, 1));
            const auto value = [&] { return static_cast<std::uint8_t>(random()); };
            message.addLaneStatistics(setIndex, value(), value(), value(), value(), value(),
                                      value(), value(), value(), value());
            // An occasional describe between additions must not change the text that follows.
            if (random() % 8 == 0) {
                message.describe();
            }
            linkcodec::TrafficDataFields fields;
            fields.address = 10;
            fields.time = at;
            fields.crc = 0x1A2B;
            // Offset 8 is where the first location byte sits: code, address, three time bytes, two
            // CRC bytes and the selection come first.
            fields.statistics =
                *linkcodec::trafficStatisticsText(message.getBytes(), 8, sets, selection, true);
            ASSERT_EQ(message.getDescription(),
                      linkcodec::renderTrafficData(fields, kSimTransponder))
                << round << " " << call;
        }
    }

    // The landed decoders of both links read what the simulated devices send.
    TrafficData atTransponder(outstation.getBytes(), 1);
    EXPECT_TRUE(atTransponder.describe());
    TransponderTrafficData atLcc(transponder.getBytes(), 1);
    ASSERT_TRUE(atLcc.describe());
    EXPECT_EQ(atLcc.getOutstationAddress(), 10);
}

TEST(SimulationMessages, DeviceDataTwins)
{
    // One site, no thresholds, no algorithm parameters.
    const std::string common = "01 05 00 01 01";
    // Sixteen zero bytes, then 01 and the common bytes, then 44 zero bytes; with CRC 88 87 this is
    // the accepted short form.
    const std::string body = zeros(16) + " 01 " + common + zeros(32) + zeros(12);
    const std::string text =
        "Common configuration:\r\n\r\nNumber of sites: 1\r\nMaximum presence time: 1 "
        "hour(s)\r\nMaximum absence time: 10 hour(s)\r\nOAL logging control: 00H "
        "(Disabled)\r\nVehicle data reporting time: 1 second(s)\r\nAlert repeat time: 1 "
        "second(s)\r\nLoop pair fault detection threshold: 0 [Not used]\r\nLoop pair fault "
        "clearance threshold: 0 [Not used]\r\n\r\nLoop configuration: Loop Configuration "
        "Description\r\n\r\nNo loops configured\r\n\r\nSite Parameters:\r\n\r\nSite 1:\r\nLoop "
        "spacing: 3.50m\r\nLoop length: 1.00m\r\nNumber of lanes: 0\r\n\r\nAlgorithm 1: Not "
        "Defined\r\nAlgorithm 2: Not Defined\r\nAlgorithm 3: Not Defined\r\nAlgorithm 4: Not "
        "Defined\r\nAlgorithm 5: Not Defined\r\nAlgorithm 6: Not Defined\r\nAlgorithm 7: Not "
        "Defined\r\nAlgorithm 8: Not Defined\r\n\r\nConfiguration Data CRC: 8887H";
    // The body with one byte (offset after the code) replaced and its CRC recomputed.
    const auto withByte = [&](std::size_t offset, std::uint8_t value, std::size_t extra = 0) {
        ByteSequence data = hexBytes(body);
        data[offset - 1] = value;
        ByteSequence fields = data;
        for (std::size_t i = 0; i < extra; ++i)
            fields.append(std::uint8_t{0});
        fields.appendWordBigEndian(static_cast<std::uint16_t>(calculateCrc16OfBytes(data)));
        return bytesToHex(fields);
    };
    // The longer form with thresholds 01 and 20, and its own CRC 0E 4C.
    const std::string thresholds = zeros(16) + " 01 " + common + " 01 20" + zeros(44) + " 0E 4C";
    const std::string notUsed = "0 [Not used]\r\nLoop pair fault clearance threshold: 0 [Not used]";
    std::string thresholdText = text;
    // Threshold 0x20 prints as 32.
    thresholdText.replace(thresholdText.find(notUsed), notUsed.size(),
                          "1\r\nLoop pair fault clearance threshold: 32");
    // size() − 5 skips the trailing "H" and replaces the four CRC digits, 8887 with 0E4C.
    thresholdText.replace(thresholdText.size() - 5, 4, "0E4C");
    expectTwinCases<SimDeviceData, SimTransponderDeviceData>(
        0x13, 0x4A, "Outstation address: 012 (0AH)\r\n\r\n",
        {
            {body + " 88 87", true, text},
            {body + " 88 86", false, ""},
            {body + " 88", false, ""},
            {thresholds, true, thresholdText},
            {withByte(17, 0), false, ""},
            {withByte(17, 5), false, ""},
            {withByte(18, 0), false, ""},
            {withByte(18, 25), false, ""},
            {withByte(19, 4), false, ""},
            {withByte(19, 251), false, ""},
            {withByte(20, 8), false, ""},
            {withByte(21, 0), false, ""},
            {withByte(21, 241), false, ""},
            {withByte(22, 0), false, ""},
            {withByte(22, 241), false, ""},
            // Eight lanes in the fourth triple, though the message has one site.
            {withByte(66, 8), false, ""},
            // A lane count in the second triple is not kept, so the CRC fails.
            {withByte(60, 1), false, ""},
            // One byte more than the short form: no thresholds, the byte ignored.
            {withByte(22, 1, 1), true, text},
            // Data lengths announcing parameter bytes the message does not hold.
            {withByte(2, 9), false, ""},
            {withByte(1, 1), false, ""},
        });
}

TEST(SimulationMessages, DeviceDataDetails)
{
    // The landed outstation link's builder and the simulated outstation agree.
    const ByteSequence algorithmLengths = hexBytes("00 02" + zeros(14));
    // The sixteen length bytes give algorithm 2 a length of 2, matching the two parameter bytes 05
    // 10.
    const AlgorithmParameters parameters(algorithmLengths, hexBytes("05 10"));
    const CommonConfiguration common(4, 12, 5, 60, 30, 0, 0);
    const LoopConfiguration loops(hexBytes("13 93" + zeros(30)));
    const SiteParameters sites(hexBytes("64 64 01" + zeros(9)), 1);
    // The landed outstation link's builder produces the bytes the simulated outstation decodes
    // below.
    const DeviceData built(1, common, loops, sites, parameters);

    SimDeviceData atOutstation(built.getBytes());
    std::int32_t numberOfSites = -1;
    CommonConfiguration commonOut;
    LoopConfiguration loopsOut;
    SiteParameters sitesOut;
    AlgorithmParameters parametersOut;
    std::uint16_t crc = 0xFFFF;
    // Before describe, getConfiguration writes the held defaults: sites and CRC become 0,
    // overwriting −1 and 0xFFFF.
    atOutstation.getConfiguration(numberOfSites, commonOut, loopsOut, sitesOut, parametersOut, crc);
    EXPECT_EQ(numberOfSites, 0);
    EXPECT_EQ(crc, 0);
    EXPECT_EQ(loopsOut.getBytes(), LoopConfiguration().getBytes()) << "untouched before describe";

    ASSERT_TRUE(atOutstation.describe());
    EXPECT_EQ(atOutstation.getDescription(), built.getDescription());
    atOutstation.getConfiguration(numberOfSites, commonOut, loopsOut, sitesOut, parametersOut, crc);
    EXPECT_EQ(numberOfSites, 1);
    EXPECT_EQ(loopsOut.getBytes(), loops.getBytes());
    // Index 0 returns the parameters the builder gave.
    EXPECT_EQ(parametersOut.getParameters(0), hexBytes("05 10"));
    // The CRC is the last two bytes read big-endian.
    EXPECT_EQ(crc, built.getBytes()[built.getBytes().size() - 2] * 256 +
                       built.getBytes()[built.getBytes().size() - 1]);

    // The same bytes with code 0x4A and an address byte, at the simulated transponder.
    ByteSequence twin{0x4A, 0x0A};
    twin.append(built.getBytes().mid(1, built.getBytes().size() - 1));
    EXPECT_EQ(twin, linkvectors::deviceDataExample());
    SimTransponderDeviceData atTransponder(twin);
    // The address is 0 until describe reads it.
    EXPECT_EQ(atTransponder.getOutstationAddress(), 0);
    ASSERT_TRUE(atTransponder.describe());
    EXPECT_EQ(atTransponder.getOutstationAddress(), 10);
    EXPECT_EQ(atTransponder.describeOutstationAddress(), "Outstation address: 012 (0AH)");
    EXPECT_EQ(atTransponder.getDescription(),
              "Outstation address: 012 (0AH)" + linkvectors::kDeviceDataTextAfterAddress);
    // One byte short of the full message is refused.
    SimTransponderDeviceData cut(twin.mid(0, twin.size() - 1));
    EXPECT_FALSE(cut.describe());
}

TEST(SimulationMessages, ControlTwins)
{
    // Each site byte is a bitmap over the seven functions in this order: 7F enables all, and 05
    // (bits 0 and 2) enables HIOCC1 and Traffic Data.
    const std::string none = "Enabled: None\r\nDisabled: Incident Detection (HIOCC1), Flow "
                             "Threshold, Traffic Data, Speed Threshold, Vehicle Presence, Reset "
                             "Faulty Detectors, Incident Detection (HIOCC2)\r\n\r\n";
    const std::string all = "Enabled: Incident Detection (HIOCC1), Flow Threshold, Traffic Data, "
                            "Speed Threshold, Vehicle Presence, Reset Faulty Detectors, Incident "
                            "Detection (HIOCC2)\r\nDisabled: None\r\n\r\n";
    const std::string site1 = "Site 1:\r\nEnabled: Incident Detection (HIOCC1), Traffic "
                              "Data\r\nDisabled: Flow Threshold, Speed Threshold, Vehicle "
                              "Presence, Reset Faulty Detectors, Incident Detection "
                              "(HIOCC2)\r\n\r\n";
    // A set bit 7 (0x80) is refused, and so are three site bytes instead of four.
    expectTwinCases<SimOutstationControl, SimTprControlOutstations>(
        0x12, 0xB4, "Outstation address: 012 (0AH)\r\n\r\n",
        {
            {"00 00 00 00", true,
             "Site 1:\r\n" + none + "Site 2:\r\n" + none + "Site 3:\r\n" + none + "Site 4:\r\n" +
                 none},
            {"7F 7F 7F 7F", true,
             "Site 1:\r\n" + all + "Site 2:\r\n" + all + "Site 3:\r\n" + all + "Site 4:\r\n" + all},
            {"05 00 00 00", true,
             site1 + "Site 2:\r\n" + none + "Site 3:\r\n" + none + "Site 4:\r\n" + none},
            {"00 00 80 00", false, ""},
            {"00 00 00", false, ""},
        });

    // Code 0x13 is refused by the control class.
    expectCases<SimOutstationControl>({{"13 00 00 00 00", false, ""}});
    // A fifth site byte is accepted; only the first four reach the control data.
    SimOutstationControl longer(hexBytes("12 01 02 04 08 FF"));
    // 55 bytes are a sentinel to show that the copy below changes nothing before describe.
    SiteControlData control(hexBytes("55 55 55 55"));
    longer.getSiteControlData(control);
    EXPECT_EQ(control.getBytes(), hexBytes("55 55 55 55")) << "untouched before describe";
    ASSERT_TRUE(longer.describe());
    longer.getSiteControlData(control);
    EXPECT_EQ(control.getBytes(), hexBytes("01 02 04 08"));

    // Groups: one address per five bytes, the last group of an address wins, the list keeps
    // both; a length that is not 1 plus whole groups is refused.
    SimTprControlOutstations groups(hexBytes("B4 0A 01 00 00 00 0B 7F 7F 7F 7F 0A 02 00 00 00"));
    std::uint8_t address = 0;
    // Both lookups fail before describe.
    EXPECT_FALSE(groups.getOutstationAddress(0, address));
    EXPECT_FALSE(groups.getSiteControlData(10, control));
    ASSERT_TRUE(groups.describe());
    std::vector<int> listed;
    // Reads until the first failed index; the list keeps repeated addresses.
    for (std::int32_t i = 0; groups.getOutstationAddress(i, address); ++i)
        listed.push_back(address);
    EXPECT_EQ(listed, (std::vector<int>{10, 11, 10}));
    EXPECT_FALSE(groups.getOutstationAddress(-1, address));
    ASSERT_TRUE(groups.getSiteControlData(10, control));
    EXPECT_EQ(control.getBytes(), hexBytes("02 00 00 00"));
    // Address 12 has no group: the lookup fails and control keeps 10's bytes.
    EXPECT_FALSE(groups.getSiteControlData(12, control));
    EXPECT_EQ(control.getBytes(), hexBytes("02 00 00 00"));

    // Refused: bit 7 set in a site byte, a group holding only its address, and a group with three
    // control bytes.
    expectCases<SimTprControlOutstations>({
        {"B4 0A 00 00 00 00 0B 7F 7F 80 7F", false, ""},
        {"B4 0A 00 00 00 00 0B", false, ""},
        {"B4 0A 00 00 00 00 0B 00 00 00", false, ""},
    });
}

TEST(SimulationMessages, SiteData)
{
    // Layout: header, outstation count, one byte per outstation, then a two-byte CRC; a count of 0
    // is refused, as is code 0x3A.
    expectCases<SimSiteData>({
        {"39 01 02 0A 0B 12 34", true,
         "D Header: 1 (01H) from LCC\r\nNumber of Outstations: 2\r\n  Outstation: 012 (0AH)\r\n"
         "  Outstation: 013 (0BH)\r\n\r\nCRC: 1234"},
        // Header 0 is heard from the LCC too, and still lists outstations.
        {"39 00 01 0A 12 34", true,
         "D Header: 0 (00H) from LCC\r\nNumber of Outstations: 1\r\n  Outstation: 012 (0AH)\r\n"
         "\r\nCRC: 1234"},
        {"39 01 00 12 34", false, ""},
        {"3A 01 01 0A 12 34", false, ""},
    });

    SimSiteData site(hexBytes("39 01 05 0A 12 34"));
    std::uint16_t crc = 0xFFFF;
    // Before describe getCrc gives 0, overwriting the 0xFFFF sentinel.
    site.getCrc(crc);
    EXPECT_EQ(crc, 0);
    ASSERT_TRUE(site.describe());
    std::uint8_t address = 0;
    // The count byte says 5, but the list holds only the one address byte present.
    EXPECT_TRUE(site.getOutstationAddress(0, address));
    EXPECT_EQ(address, 10);
    EXPECT_FALSE(site.getOutstationAddress(1, address));
    EXPECT_FALSE(site.getOutstationAddress(-1, address));
    site.getCrc(crc);
    EXPECT_EQ(crc, 0x1234);
    // 1234 is not the CRC of the covered bytes, so it does not match.
    EXPECT_FALSE(site.crcMatches());

    // A second describe rebuilds the list.
    ASSERT_TRUE(site.describe());
    // After a second describe, index 1 still fails, so the list was not doubled.
    EXPECT_FALSE(site.getOutstationAddress(1, address));

    // The CRC covers the header, count and addresses but not the code; it is appended big-endian
    // after them.
    ByteSequence covered = hexBytes("61 01 0A");
    ByteSequence good{0x39};
    good.append(covered);
    good.appendWordBigEndian(static_cast<std::uint16_t>(calculateCrc16OfBytes(covered)));
    SimSiteData matching(good);
    ASSERT_TRUE(matching.describe());
    EXPECT_TRUE(matching.crcMatches());
}

TEST(SimulationMessages, NamesAndFamilies)
{
    // One zero byte is enough to build each class, since name and family need no describe.
    const ByteSequence one{0x00};
    const Timestamp at(std::int32_t{0}, 0, 0);
    const struct {
        std::string name;
        MessageFamily family;
        std::string expected;
    } cases[] = {
        {SimOutstationUpdateTime(one).getName(), SimOutstationUpdateTime(one).getFamily(),
         "UPDATE TIME"},
        {SimDeviceModificationRequest(one).getName(), SimDeviceModificationRequest(one).getFamily(),
         "DEVICE MODIFICATION REQUEST"},
        {SimExtendedStatusRequest(one).getName(), SimExtendedStatusRequest(one).getFamily(),
         "EXTENDED STATUS REQUEST"},
        {SimOutstationControl(one).getName(), SimOutstationControl(one).getFamily(),
         "OUTSTATION CONTROL"},
        {SimDeviceData(one).getName(), SimDeviceData(one).getFamily(), "DEVICE DATA"},
        {SimAlertAcknowledge(one).getName(), SimAlertAcknowledge(one).getFamily(),
         "ALERT ACKNOWLEDGE"},
        {SimDeviceModificationReply(one).getName(), SimDeviceModificationReply(one).getFamily(),
         "DEVICE MODIFICATION REPLY"},
        {SimExtendedStatusReply(one).getName(), SimExtendedStatusReply(one).getFamily(),
         "EXTENDED STATUS REPLY"},
        {SimDraskAlert(one).getName(), SimDraskAlert(one).getFamily(), "DRASK ALERT"},
        {SimTrafficData(1, at, 0, 0).getName(), SimTrafficData(1, at, 0, 0).getFamily(),
         "TRAFFIC DATA"},
        {SimTransponderUpdateTime(one).getName(), SimTransponderUpdateTime(one).getFamily(),
         "UPDATE TIME"},
        {SimReset(one).getName(), SimReset(one).getFamily(), "RESET"},
        {SimRequestFaultReport(one).getName(), SimRequestFaultReport(one).getFamily(),
         "REQUEST FAULT REPORT"},
        {SimStationStatusRequest(one).getName(), SimStationStatusRequest(one).getFamily(),
         "STATION STATUS REQUEST"},
        {SimTprDevSoftwareRequest(one).getName(), SimTprDevSoftwareRequest(one).getFamily(),
         "DEVICE SOFTWARE REQUEST"},
        {SimTprExtStatusRequest(one).getName(), SimTprExtStatusRequest(one).getFamily(),
         "REQUEST EXTENDED STATUS DATA"},
        {SimSiteData(one).getName(), SimSiteData(one).getFamily(), "SITE DATA"},
        {SimTransponderDeviceData(one).getName(), SimTransponderDeviceData(one).getFamily(),
         "DEVICE DATA"},
        {SimTprControlOutstations(one).getName(), SimTprControlOutstations(one).getFamily(),
         "CONTROL OUTSTATIONS"},
        {SimTprAlertAcknowledge(one).getName(), SimTprAlertAcknowledge(one).getFamily(),
         "ALERT ACKNOWLEDGE"},
        {SimTprTrafficData(one, 1).getName(), SimTprTrafficData(one, 1).getFamily(),
         "TRAFFIC DATA"},
        {SimTprFaultReport().getName(), SimTprFaultReport().getFamily(), "FAULT REPORT"},
        {SimStationStatusData(StationStatus()).getName(),
         SimStationStatusData(StationStatus()).getFamily(), "STATION STATUS DATA"},
        {SimTprDevSoftwareReply().getName(), SimTprDevSoftwareReply().getFamily(),
         "DEVICE SOFTWARE REPLY"},
        {SimTprMessageReject(0, 0, 0, 0, 0, 0, ByteSequence()).getName(),
         SimTprMessageReject(0, 0, 0, 0, 0, 0, ByteSequence()).getFamily(), "MESSAGE REJECT"},
        {SimTprExtStatusData().getName(), SimTprExtStatusData().getFamily(),
         "EXTENDED STATUS DATA"},
        {SimTprDraskAlert(1, at, 0, 0, 0, 0).getName(),
         SimTprDraskAlert(1, at, 0, 0, 0, 0).getFamily(), "DRASK ALERT"},
    };
    // Both links share names such as UPDATE TIME and DRASK ALERT; only the family tells them
    // apart.
    for (const auto& c : cases) {
        EXPECT_EQ(c.name, c.expected);
    }
    // The outstation link's classes come in first, then the simulated transponder's.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // This depends on the order of the cases array: the first ten entries, up to TRAFFIC DATA,
        // are outstation-link classes, so new entries must keep that split.
        const bool outstationLink = i < 10;
        const MessageFamily family = cases[i].family;
        if (outstationLink) {
            EXPECT_TRUE(family == MessageFamily::TransponderToVesk ||
                        family == MessageFamily::VeskToTransponder)
                << cases[i].expected;
        } else {
            EXPECT_TRUE(family == MessageFamily::LccToVesk || family == MessageFamily::VeskToLcc)
                << cases[i].expected;
        }
    }
}
