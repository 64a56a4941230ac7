/*
 * Tests the transponder link messages, both those built for sending and those read from received
 * bytes. Most tables go through expectCases, where each case gives hex bytes, whether the message
 * type should accept them, and the expected description. Send constructors are checked against
 * exact bytes and text, and messages that take the current time are built under a ScopedFakeClock
 * so their bytes are fixed. Record types such as FaultReport, StationStatus and
 * TransponderExtendedStatus are also driven directly through their setters. Three-digit addresses
 * in most texts are octal, so 0x0A reads 012 and 0xFF reads 377.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LinkMessageVectors.h"
#include "Platform/Clock.h"
#include "Protocol/Frames/MessagePacketizer.h"
#include "Protocol/Transponder/LinkMessageKinds.h"
#include "Protocol/Transponder/TransponderAcknowledge.h"
#include "Protocol/Transponder/TransponderAlertAcknowledge.h"
#include "Protocol/Transponder/TransponderControlOutstations.h"
#include "Protocol/Transponder/TransponderDeviceData.h"
#include "Protocol/Transponder/TransponderDeviceModificationReply.h"
#include "Protocol/Transponder/TransponderDeviceSoftwareRequest.h"
#include "Protocol/Transponder/TransponderDraskAlert.h"
#include "Protocol/Transponder/TransponderExtendedStatusData.h"
#include "Protocol/Transponder/TransponderExtendedStatusDataRequest.h"
#include "Protocol/Transponder/TransponderFaultReportReply.h"
#include "Protocol/Transponder/TransponderMessageReject.h"
#include "Protocol/Transponder/TransponderRequestFaultReport.h"
#include "Protocol/Transponder/TransponderReset.h"
#include "Protocol/Transponder/TransponderSiteData.h"
#include "Protocol/Transponder/TransponderStationStatusData.h"
#include "Protocol/Transponder/TransponderStationStatusRequest.h"
#include "Protocol/Transponder/TransponderTrafficData.h"
#include "Protocol/Transponder/TransponderUpdateTime.h"

using linkvectors::Case;
using linkvectors::expectCases;
using linkvectors::hexBytes;

TEST(TransponderMessages, ShortRequests)
{
    // Update time is code 0x10 followed by hour, minute and second. An hour of 24, a minute or
    // second of 60, or any length other than four bytes is refused.
    expectCases<TransponderUpdateTime>({
        {"10 17 3B 3B", true, "Time: 23:59:59"},
        {"10 00 00 00", true, "Time: 00:00:00"},
        {"10 18 00 00", false, ""},
        {"10 00 3C 00", false, ""},
        {"10 00 00 3C", false, ""},
        {"10 17 3B", false, ""},
        {"10 17 3B 3B 00", false, ""},
        {"11 17 3B 3B", false, ""},
    });
    expectCases<TransponderDeviceSoftwareRequest>({
        {"23 05 FF", true, "Outstation address: 005 (05H)\r\nAll Outstations: 377 (FFH)\r\n"},
        {"23", false, ""},
        {"B0 05", false, ""},
    });
    expectCases<TransponderExtendedStatusDataRequest>({
        {"B0 0A", true, "Outstation address: 012 (0AH)\r\n"},
        {"B0", false, ""},
    });
    // Reset, fault-report request and station-status request are bare codes; an extra byte or a
    // different code is refused.
    expectCases<TransponderReset>({{"36", true, ""}, {"36 00", false, ""}, {"20", false, ""}});
    expectCases<TransponderRequestFaultReport>({{"1B", true, ""}, {"1D", false, ""}});
    expectCases<TransponderStationStatusRequest>({{"20", true, ""}, {"20 20", false, ""}});
    // The acknowledged code is named from a table. 1B has no name there, so the text after the
    // colon is empty.
    expectCases<TransponderAcknowledge>({
        {"39", true, "Acknowledge to message: SITE DATA"},
        {"10", true, "Acknowledge to message: UPDATE TIME"},
        {"36", true, "Acknowledge to message: RESET"},
        {"BC", true, "Acknowledge to message: DEVICE POLL"},
        {"1B", true, "Acknowledge to message: "},
        {"39 00", false, ""},
    });
}

TEST(TransponderMessages, BuiltRequests)
{
    // 0xFF as the address gives only the all-outstations line.
    const TransponderExtendedStatusDataRequest all(0xFF);
    EXPECT_EQ(all.getBytes(), hexBytes("B0 FF"));
    EXPECT_EQ(all.getDescription(), "All Outstations: 377 (FFH)\r\n");
    EXPECT_EQ(all.getName(), "REQUEST EXTENDED STATUS DATA");
    const TransponderDeviceSoftwareRequest software(0xFF);
    EXPECT_EQ(software.getBytes(), hexBytes("23 FF"));
    EXPECT_EQ(software.getDescription(), "All Outstations: 377 (FFH)\r\n");

    const TransponderReset reset;
    EXPECT_EQ(reset.getBytes(), hexBytes("36"));
    EXPECT_EQ(reset.getDescription(), "");
    EXPECT_EQ(TransponderRequestFaultReport().getBytes(), hexBytes("1B"));
    EXPECT_EQ(TransponderStationStatusRequest().getBytes(), hexBytes("20"));

    // The fixed clock reads 23:59:58, which is encoded as 0x17, 0x3B, 0x3A.
    platform::ScopedFakeClock clock(platform::makeLocalTime(2026, 12, 12, 23, 59, 58));
    const TransponderUpdateTime time;
    EXPECT_EQ(time.getBytes(), hexBytes("10 17 3B 3A"));
    EXPECT_EQ(time.getDescription(), "Time: 23:59:58");
}

TEST(TransponderMessages, SiteData)
{
    // Built as code 0x39, D header 0x61, the count, the addresses and a two-byte CRC. The built
    // text marks the header as coming from the LCC, while the received text does not.
    const TransponderSiteData two(2, hexBytes("05 09"));
    EXPECT_EQ(two.getBytes(), hexBytes("39 61 02 05 09 54 E5"));
    EXPECT_EQ(two.getDescription(),
              "D Header: 97 (61H) from LCC\r\nNumber of Outstations: 2\r\n\r\nOutstation address: "
              "005 (05H)\r\nOutstation address: 011 (09H)\r\n\r\nCRC: 54E5");
    // With no outstations, the count is 0 and only the CRC follows.
    const TransponderSiteData none(0, ByteSequence());
    EXPECT_EQ(none.getBytes(), hexBytes("39 61 00 DA EB"));
    EXPECT_EQ(none.getDescription(),
              "D Header: 97 (61H) from LCC\r\nNumber of Outstations: 0\r\n\r\n\r\nCRC: DAEB");

    // A received message with no address bytes is refused, even though the send constructor builds
    // one; code 0x38 is also refused.
    expectCases<TransponderSiteData>({
        {"39 61 02 05 09 54 E5", true,
         "D Header: 97 (61H)\r\nNumber of Outstations: 2\r\n\r\nOutstation address: 005 "
         "(05H)\r\nOutstation address: 011 (09H)\r\n\r\nCRC: 54E5"},
        // A wrong CRC, a count that disagrees and a D header of 0 are shown as they came.
        {"39 00 03 FF 00 00", true,
         "D Header: 0 (00H)\r\nNumber of Outstations: 3\r\n\r\nOutstation address: 377 "
         "(FFH)\r\n\r\nCRC: 0000"},
        {"39 61 00 DA EB", false, ""},
        {"38 61 02 05 09 54 E5", false, ""},
    });
}

TEST(TransponderMessages, DeviceData)
{
    const ByteSequence example = linkvectors::deviceDataExample();
    ASSERT_EQ(example.size(), 72u);
    TransponderDeviceData received(example);
    ASSERT_TRUE(received.describe());
    EXPECT_EQ(received.getDescription(),
              "Outstation address: 012 (0AH)" + linkvectors::kDeviceDataTextAfterAddress);
    EXPECT_EQ(received.describeOutstationAddress(), "Outstation address: 012 (0AH)");

    // The records of the example, encoded by the send constructor, give the same bytes.
    const std::optional<linkcodec::DeviceDataFields> fields = linkcodec::parseDeviceData(example);
    ASSERT_TRUE(fields);
    const DeviceData::Records& r = fields->records;
    // Takes address 10, a second argument of 1 and the four record groups parsed from the example.
    // The result must reproduce the example byte for byte and give the same text.
    const TransponderDeviceData sent(10, 1, r.commonConfiguration, r.loopConfiguration,
                                     r.siteParameters, r.algorithmParameters);
    EXPECT_EQ(sent.getBytes(), example);
    EXPECT_EQ(sent.getDescription(), received.getDescription());

    // Refused: the example cut to 69 bytes; the example with one bit of its last byte flipped so
    // the CRC fails; single bytes changed at offsets 18 to 21; and a wrong code at offset 0. A
    // refused message has empty text.
    std::vector<ByteSequence> refused = {example.mid(0, 69)};
    ByteSequence badCrc = example;
    badCrc[71] ^= 1;
    refused.push_back(badCrc);
    for (const auto& [offset, value] : std::vector<std::pair<std::size_t, std::uint8_t>>{
             {18, 5}, {19, 0}, {19, 25}, {20, 4}, {20, 0xFB}, {21, 8}, {0, 0x49}}) {
        ByteSequence bad = example;
        bad[offset] = value;
        refused.push_back(bad);
    }
    for (const ByteSequence& bytes : refused) {
        TransponderDeviceData bad(bytes);
        EXPECT_FALSE(bad.describe());
        EXPECT_EQ(bad.getDescription(), "");
    }
}

TEST(TransponderMessages, ControlOutstations)
{
    // A sent message is code 0xB4, the address and one byte per site for four sites; bit 0x01
    // enables Incident Detection (HIOCC1).
    const TransponderControlOutstations sent(5, SiteControlData(hexBytes("01 00 00 00")));
    EXPECT_EQ(sent.getBytes(), hexBytes("B4 05 01 00 00 00"));
    const std::string disabledSend =
        "Disabled: Incident Detection (HIOCC1), Flow Threshold, Traffic Data, Speed Threshold, "
        "Vehicle Presence, Reset Faulty Detectors, Incident Detection (HIOCC2)\r\n";
    EXPECT_EQ(sent.getDescription(),
              "Outstation address: 005 (05H)\r\n\r\nSite 1:\r\nEnabled: Incident Detection "
              "(HIOCC1)\r\nDisabled: Flow Threshold, Traffic Data, Speed Threshold, Vehicle "
              "Presence, Reset Faulty Detectors, Incident Detection (HIOCC2)\r\n\r\nSite "
              "2:\r\nEnabled: None\r\n" +
                  disabledSend + "\r\nSite 3:\r\nEnabled: None\r\n" + disabledSend +
                  "\r\nSite 4:\r\nEnabled: None\r\n" + disabledSend);

    // On the sent side, bits 0x10 and 0x40 are listed in this order; the received text in the
    // table below lists the same two the other way round.
    const TransponderControlOutstations order(5, SiteControlData(hexBytes("50 00 00 00")));
    EXPECT_NE(order.getDescription().find("Enabled: Vehicle Presence, Reset Faulty Detectors"),
              std::string::npos);

    const std::string all = "Enabled: Incident Detection (HIOCC1), Flow Threshold, Traffic Data, "
                            "Speed Threshold, Reset Faulty Detectors, Vehicle Presence, Incident "
                            "Detection (HIOCC2)\r\nDisabled: None\r\n\r\n";
    const std::string none = "Enabled: None\r\n" + linkvectors::kDisabledAll + "\r\n\r\n";
    // A received record is an address followed by four site bytes, with the first address at byte
    // 1. 0x7F enables all seven functions. A set 0x80 bit is refused, and so is a record with only
    // three site bytes.
    expectCases<TransponderControlOutstations>({
        {"B4 05 50 00 00 7F", true,
         ("Outstation address: 005 (05H)\r\n\r\nSite 1:\r\nEnabled: Reset Faulty Detectors, "
          "Vehicle Presence\r\nDisabled: Incident Detection (HIOCC1), Flow Threshold, Traffic "
          "Data, Speed Threshold, Incident Detection (HIOCC2)\r\n\r\nSite 2:\r\n" +
          none + "Site 3:\r\n" + none + "Site 4:\r\n" + all)
             .c_str()},
        {"B4 05 01 00 00", false, ""},
        {"B4 05 80 00 00 00", false, ""},
        // A bad site byte in a later record refuses the whole message.
        {"B4 05 00 00 00 00 06 00 00 00 80", false, ""},
        // A trailing incomplete record is the peer's framing error, shown as a bad message.
        {"B4 05 00 00 00 00 06", false, ""},
    });
    // A second record whose address is 0xFF is accepted and shown under that address.
    TransponderControlOutstations two(hexBytes("B4 03 00 00 00 00 FF 7F 7F 7F 7F"));
    ASSERT_TRUE(two.describe());
    EXPECT_NE(two.getDescription().find("Outstation address: 377 (FFH)"), std::string::npos);
}

TEST(TransponderMessages, FaultReport)
{
    // Code 0x1D, then five-byte records of device type, address, fault type, fault data and a
    // state byte; a state byte of 0xFF reads as the fault remaining.
    TransponderFaultReportReply reply(hexBytes("1D 06 0A 10 10 FF 06 0B 0C 02 00"));
    EXPECT_EQ(reply.getName(), "FAULT REPORT");
    ASSERT_TRUE(reply.describe());
    EXPECT_EQ(reply.getDescription(), linkvectors::kFaultReportExampleText);
    ASSERT_EQ(reply.getCount(), 2);
    FaultReport first;
    ASSERT_TRUE(reply.getFault(0, first));
    EXPECT_EQ(first.getSummary(), "Outstation 012: Software Exception (10H)");
    FaultReport last;
    ASSERT_TRUE(reply.getFault(1, last));
    EXPECT_EQ(last.getDeviceAddress(), 0x0B);
    FaultReport untouched(7, 0);
    // getFault outside 0 to count−1 fails and leaves the passed record unchanged, so its id stays
    // 7.
    EXPECT_FALSE(reply.getFault(2, untouched));
    EXPECT_FALSE(reply.getFault(-1, untouched));
    EXPECT_EQ(untouched.getId(), 7u);

    // A bare code means no faults. An empty message, code 0x1C and any partial record are refused.
    expectCases<TransponderFaultReportReply>({
        {"1D", true, "No faults"},
        {"1D 08 0A 02 00 FF", true,
         "Device Type: LCC\r\nDevice Address: 012 (0AH)\r\nUnobtainable: No\r\nMains: "
         "Failed\r\nBattery Charger: OK\r\nLine Hogging: None\r\nBattery: OK\r\nNot responding: "
         "No\r\nException reported: No\r\nFault: Remains\r\n\r\n"},
        {"", false, ""},
        {"1C 06 0A 10 10 FF", false, ""},
        {"1D 06 0A 10 10", false, ""},
        {"1D 06 0A 10 10 FF 06", false, ""},
    });
}

TEST(TransponderMessages, FaultRecords)
{
    struct SummaryCase {
        std::uint8_t type, address, fault, data;
        const char* summary;
    };
    // Each summary starts with the device type and an address whose format depends on the type:
    // outstation 10 shows as 012, LCC 10 as 0A, transponder 3 as 003. Type 9 gives no name or
    // address, and fault type 3 gives no fault text.
    for (const SummaryCase& c : std::vector<SummaryCase>{
             {7, 3, 12, 2, "Transponder 003: Line Hogging (Link 2)"},
             {8, 10, 2, 0, "LCC 0A: Mains Failed"},
             {6, 10, 3, 0, "Outstation 012: "},
             {9, 10, 1, 0, ": Unobtainable"},
             {6, 1, 8, 0, "Outstation 001: Battery Charger Fault"},
             {6, 1, 14, 0, "Outstation 001: Battery Low"},
             {6, 1, 15, 0, "Outstation 001: Not Responding"},
         }) {
        FaultReport fault;
        fault.setDeviceType(c.type);
        fault.setDeviceAddress(c.address);
        fault.setFaultType(c.fault);
        fault.setFaultData(c.data);
        EXPECT_EQ(fault.getSummary(), c.summary);
    }

    FaultReport fault(5, 1);
    fault.setDeviceType(9);
    EXPECT_EQ(fault.describeDeviceType(), "Device Type: ");
    // A remains value of 0x01 is stored as state byte 0xFF.
    fault.setRemains(0x01);
    EXPECT_TRUE(fault.remains());
    EXPECT_EQ(fault.getStateByte(), 0xFF);
    // Fault type 16 marks a software exception. Its data byte selects the text of three
    // vendor-specific lines, which are undefined for 5 and share one named text for 21.
    fault.setFaultType(16);
    fault.setFaultData(5);
    EXPECT_EQ(fault.describeException(), "Exception reported: Yes (5 / 05H)\r\n    Golden River "
                                         "Traffic: Undefined\r\n    Peek Traffic: Undefined\r\n  "
                                         "  S.T.C.L.: Undefined");
    fault.setFaultData(21);
    EXPECT_EQ(fault.describeExceptionCode(),
              "\r\n    Golden River Traffic: Assumed Clearance of HIOCC\r\n    Peek Traffic: "
              "Assumed Clearance of HIOCC\r\n    S.T.C.L.: Assumed Clearance of HIOCC");
    // Storing another type keeps the raised flag; only clear lowers it.
    fault.setFaultType(3);
    EXPECT_TRUE(fault.isSoftwareException());
    FaultReport copy;
    copy = fault;
    // The id holds the second constructor argument in its high 32 bits and the first in its low 32
    // bits: (1 << 32) | 5.
    EXPECT_EQ(copy.getId(), (std::uint64_t{1} << 32) | 5u);
    // clear() resets the id to 0 and lowers the exception flag.
    copy.clear();
    EXPECT_EQ(copy.getId(), 0u);
    EXPECT_FALSE(copy.isSoftwareException());
}

TEST(TransponderMessages, StationStatus)
{
    // The 29-byte example. Byte 11 of the re-encoded record holds link 1's poll TX counter, 6.
    TransponderStationStatusData data(linkvectors::kStationStatusExample);
    ASSERT_TRUE(data.describe());
    EXPECT_EQ(data.getDescription(), linkvectors::stationStatusText(6));
    StationStatus status;
    data.getStationStatus(status);
    EXPECT_EQ(status.getPollTxCounter(1), 6);
    EXPECT_EQ(linkcodec::encodeStationStatus(status)[11], 0x06);

    ByteSequence longer = linkvectors::kStationStatusExample;
    longer.append(0);
    // Refused: the example one byte short, the example one byte long, and code 0x22 with a
    // full-length body.
    for (const ByteSequence& bytes : {linkvectors::kStationStatusExample.mid(0, 28), longer,
                                      hexBytes("22" + linkvectors::zeros(28))}) {
        TransponderStationStatusData bad(bytes);
        EXPECT_FALSE(bad.describe());
    }
}

TEST(TransponderMessages, StationStatusRecord)
{
    StationStatus fresh;
    // A fresh record reads as INITIALISATION without the watchdog note, with the master link
    // re-established and no configuration CRC.
    EXPECT_EQ(fresh.describeMode(), "Mode: INITIALISATION");
    EXPECT_EQ(fresh.describeMasterLink(), "Master link: Re-established");
    EXPECT_EQ(fresh.describeConfigurationIntegrity(),
              "Configuration integrity check: Failed or not performed (0000H)");

    struct ByteTwoCase {
        std::uint8_t byte;
        const char* mode;
        const char* slave;
        const char* master;
    };
    // Status byte 2: 0x01 gives NORMAL. With that bit clear, 0x08 drops the watchdog note, and
    // 0x22 makes slave status known and the master link OK.
    for (const ByteTwoCase& c : std::vector<ByteTwoCase>{
             {0x00, "Mode: INITIALISATION (due to watchdog reset)",
              "Slave communication status: Not known", "Master link: Re-established"},
             {0x08, "Mode: INITIALISATION", "Slave communication status: Not known",
              "Master link: Re-established"},
             {0x01, "Mode: NORMAL", "Slave communication status: Not known",
              "Master link: Re-established"},
             {0x22, "Mode: INITIALISATION (due to watchdog reset)",
              "Slave communication status: Known", "Master link: OK"},
         }) {
        StationStatus status;
        status.setStatusByte2(c.byte);
        EXPECT_EQ(status.describeMode(), c.mode);
        EXPECT_EQ(status.describeSlaveCommsStatus(), c.slave);
        EXPECT_EQ(status.describeMasterLink(), c.master);
        EXPECT_EQ(status.describeFaults(), "Faults: None");
    }

    StationStatus status;
    // The CRC bytes are given high then low, so 0x00 and 0xAB give 00ABH. getConfigurationCrc
    // succeeds with status byte 1 at 0x07 and fails with it at 0x08.
    status.setConfigurationCrc(0x00, 0xAB);
    status.setStatusByte1(0x07);
    EXPECT_EQ(status.describeConfigurationIntegrity(),
              "Configuration integrity check: Failed or not performed (00ABH)");
    std::uint16_t crc = 0;
    EXPECT_TRUE(status.getConfigurationCrc(crc));
    status.setStatusByte1(0x08);
    EXPECT_FALSE(status.getConfigurationCrc(crc));
    EXPECT_EQ(crc, 0x00AB);
    // Valid links are 0 to 3, and counters keep their full 16-bit range, so 0xFFFF shows as 65535.
    status.setLinkCounters(3, 0xFFFF, 0xFFFE);
    EXPECT_EQ(status.describePollTxCounter(3), "Poll TX Link 3: 65535");
    EXPECT_EQ(status.describeRetriesCounter(3), "Retries Link 3: 65534");
    EXPECT_EQ(status.describeRetriesThreshold(4), "Link out of bounds");
    EXPECT_EQ(status.describeRetriesThreshold(-1), "Link out of bounds");
    EXPECT_EQ(status.getPollTxCounter(4), 0);
    // Outside 0 to 3 the counter texts read 0 rather than outside the record.
    EXPECT_EQ(status.describePollTxCounter(4), "Poll TX Link 4: 0");
    EXPECT_EQ(status.describeRetriesCounter(-1), "Retries Link -1: 0");
    std::uint32_t pollTx = 9;
    std::uint32_t retries = 9;
    // For a link out of range, getLinkCounters leaves both outputs as they were.
    status.getLinkCounters(7, pollTx, retries);
    EXPECT_EQ(pollTx, 9u);
    status.setSoftwareModification(10);
    EXPECT_EQ(status.describeSoftwareModification(), "Software modification: 10 (0AH)");

    // Undecoded bits go back out as they came.
    status.setStatusByte2(0x04);
    const ByteSequence bytes = linkcodec::encodeStationStatus(status);
    // Status byte 1, last set to 0x08, goes out at offset 3, and status byte 2 goes out at offset
    // 5.
    EXPECT_EQ(bytes[3], 0x08);
    EXPECT_EQ(bytes[5], 0x04);
}

TEST(TransponderMessages, DeviceSoftwareReply)
{
    // Code 0x25, then three-byte records of address, software modification and stores type number.
    // Records are divided by a dashed line, and a record whose two data bytes are zero reads as no
    // data.
    TransponderDeviceModificationReply reply(hexBytes("25 0A 03 11 0B 00 00"));
    EXPECT_EQ(reply.getName(), "DEVICE SOFTWARE REPLY");
    ASSERT_TRUE(reply.describe());
    EXPECT_EQ(reply.getDescription(),
              "Outstation address: 012 (0AH)\r\nSoftware modification: 3 (03H)\r\nStores type "
              "number: 17 (11H)\r\n\r\n//-------------------------------------\r\n\r\nOutstation "
              "address: 013 (0BH)\r\nNo data was available for this device\r\n\r\n");
    DeviceModification entry;
    ASSERT_TRUE(reply.getModification(1, entry));
    EXPECT_NE(entry.hasNoData(), 0);
    EXPECT_FALSE(reply.getModification(2, entry));

    // A modification of 0 with a non-zero stores type still counts as data; both bytes zero does
    // not.
    for (const auto& [text, noData] :
         std::vector<std::pair<const char*, bool>>{{"25 05 00 07", false}, {"25 05 00 00", true}}) {
        TransponderDeviceModificationReply one(hexBytes(text));
        ASSERT_TRUE(one.describe());
        ASSERT_TRUE(one.getModification(0, entry));
        EXPECT_EQ(entry.hasNoData() != 0, noData);
    }
    // Refused: a record of two bytes, code 0x24, and a trailing partial record.
    expectCases<TransponderDeviceModificationReply>(
        {{"25 0A 03", false, ""}, {"24 0A 03 11", false, ""}, {"25 0A 03 11 0B", false, ""}});
}

TEST(TransponderMessages, ExtendedStatusData)
{
    TransponderExtendedStatusData data(linkvectors::kExtendedStatusExample);
    ASSERT_TRUE(data.describe());
    EXPECT_EQ(data.getDescription(), "Outstation address: 012 (0AH)" +
                                         linkvectors::kExtendedStatusTextAfterAddress + "\r\n\r\n");
    TransponderExtendedStatus record;
    ASSERT_TRUE(data.getStatus(0, record));
    EXPECT_EQ(record.getOutstationAddress(), 10);
    EXPECT_TRUE(record.isLoopFaulty(2));
    EXPECT_FALSE(data.getStatus(1, record));

    // Each record is an address followed by ten data bytes. The all-zero first record reads as no
    // data, and the second record, zero except for one 0x80 byte, reports loop pair 10 as faulty.
    TransponderExtendedStatusData two(
        hexBytes("B2 0A" + linkvectors::zeros(10) + " 0B 00 00 80 00 00 00 00 00 00 00"));
    ASSERT_TRUE(two.describe());
    EXPECT_EQ(two.getCount(), 2);
    const std::string& text = two.getDescription();
    // rfind from position 0 checks that the text starts with the first record.
    EXPECT_EQ(text.rfind("Outstation address: 012 (0AH)\r\nNo data was available for this "
                         "device\r\n\r\n//-----",
                         0),
              0u);
    ASSERT_TRUE(two.getStatus(0, record));
    EXPECT_TRUE(record.isNoDataAvailable());
    ASSERT_TRUE(two.getStatus(1, record));
    EXPECT_FALSE(record.isNoDataAvailable());
    EXPECT_TRUE(record.isLoopPairFaulty(10));
    EXPECT_NE(text.find("Mode: RESERVED"), std::string::npos);

    // Refused: a ten-byte record, code 0xB3, and a trailing address with no data.
    expectCases<TransponderExtendedStatusData>(
        {{"B2 0A 00 02 00 00 00 03 00 00 12", false, ""},
         {"B3 0A 00 02 00 00 00 03 00 00 12 34", false, ""},
         {"B2 0A 00 02 00 00 00 03 00 00 12 34 0B", false, ""}});
}

TEST(TransponderMessages, MessageReject)
{
    // Every reject starts with the destination, source, PSN, MSN and rejected CI, followed by the
    // reason byte and any detail bytes.
    const std::string head = "Rejected Destination Address: 005 (05H)\r\nRejected Source Address: "
                             "001 (01H)\r\nRejected PSN: 003 (03H)\r\nRejected MSN: 007 "
                             "(07H)\r\nRejected CI: 39H\r\n\r\n";
    // Reason 0x10 is invalid control information, 0x20 invalid data, 0x04 a PSN sequence error,
    // 0x40 busy with its detail unused, and 0x01 a destination address error; 0x02 has no text.
    // The detail byte picks the second line, and a missing detail gives an empty line or an
    // unknown-error line. Under detail 0x10, a missing CI reads as 00.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"3F 05 01 03 07 39 10 04",
         "Invalid control information\r\nMessage not acceptable in NORMAL mode"},
        {"3F 05 01 03 07 39 20 08 61 02", "Invalid data\r\nInvalid site data:\r\n61 02"},
        {"3F 05 01 03 07 39 20 02 61", "Invalid data\r\nNo data (should be some):"},
        {"3F 05 01 03 07 39 20 04", "Invalid data\r\nData (should be none):\r\n"},
        {"3F 05 01 03 07 39 20 01 AA", "Invalid data\r\nData error (including address):\r\nAA"},
        {"3F 05 01 03 07 39 20", "Invalid data\r\nUnknown error:\r\n"},
        {"3F 05 01 03 07 39 10 10", "Invalid control information\r\nInappropriate CI code: 00"},
        {"3F 05 01 03 07 39 10 10 B4", "Invalid control information\r\nInappropriate CI code: B4"},
        {"3F 05 01 03 07 39 10", "Invalid control information\r\n"},
        {"3F 05 01 03 07 39 04", "PSN sequence error\r\n"},
        {"3F 05 01 03 07 39 40 01 02", "Busy\r\n"},
        {"3F 05 01 03 07 39 01", "Destination address error\r\n"},
        {"3F 05 01 03 07 39 02", "\r\n"},
    };
    for (const auto& [bytes, tail] : cases) {
        TransponderMessageReject reject(hexBytes(bytes));
        ASSERT_TRUE(reject.describe()) << bytes;
        EXPECT_EQ(reject.getDescription(), head + tail) << bytes;
    }
    TransponderMessageReject reject(hexBytes("3F 05 01 03 07 39 10 04"));
    EXPECT_EQ(reject.describeRejectReason(), "Invalid control information");
    EXPECT_EQ(reject.describeRejectDetail(), "Message not acceptable in NORMAL mode");
    // Refused: a message with no reason byte, and code 0x3E.
    expectCases<TransponderMessageReject>(
        {{"3F 05 01 03 07 39", false, ""}, {"3E 05 01 03 07 39 04", false, ""}});
}

TEST(TransponderMessages, TrafficData)
{
    // The second argument is a lane count; with 0, the example reports no statistics selected.
    TransponderTrafficData data(linkvectors::kTrafficDataExample, 1);
    ASSERT_TRUE(data.describe());
    EXPECT_EQ(data.getDescription(), "Outstation address: 012 (0AH)" +
                                         linkvectors::kTrafficDataTextAfterAddress + "\r\n\r\n");
    EXPECT_EQ(data.getOutstationAddress(), 10);

    TransponderTrafficData noLanes(linkvectors::kTrafficDataExample, 0);
    ASSERT_TRUE(noLanes.describe());
    EXPECT_EQ(noLanes.getDescription(),
              "Outstation address: 012 (0AH)\r\n\r\nTimestamp: 12:30:05\r\n\r\nConfiguration Data "
              "CRC: 1A2BH\r\nNo statistics selected\r\n\r\n\r\n");

    const std::string head = "Outstation address: 012 (0AH)\r\n\r\nTimestamp: 01:00:00\r\n\r\n"
                             "Configuration Data CRC: 0000H";
    struct TrafficCase {
        const char* bytes;
        std::int32_t lanes;
        bool accepted;
        std::string statistics;
    };
    // Code 0xB6, address, hour, minute, second, two CRC bytes, a statistics mask, then records
    // each led by a site byte. The high nibble of that byte is the site and the low nibble the
    // lane, with 0xF meaning the whole site. Mask 0x01 gives speed in kph and truncated mph (254
    // kph = 157 mph), mask 0x04 gives headway in tenths of a second (0x0A = 1.0), and 0xFF reads
    // as unknown.
    const std::vector<TrafficCase> cases = {
        // Hour 25 is reduced to 01.
        {"B6 0A 19 00 00 00 00 01 2F FE 23 01 24 FF 25 00", 1, true,
         "\r\n\r\nSite 2:\r\nAverage speed: 254 kph = 157 mph\r\n\r\n\r\nSite 2, Lane "
         "3:\r\nAverage "
         "speed: 1 kph = 0 mph\r\n\r\n\r\nSite 2, Lane 4:\r\nAverage speed: Unknown!\r\n\r\n\r\n"
         "Site 2, Lane 5:\r\nAverage speed: 0 kph = 0 mph\r\n"},
        {"B6 0A 19 00 00 00 00 04 1F 05 1F 00 1F FF 1F 0A", 1, true,
         "\r\n\r\nSite 1:\r\nAverage headway: 0.5 seconds\r\n\r\n\r\nSite 1:\r\nAverage headway: "
         "0.0 seconds\r\n\r\n\r\nSite 1:\r\nAverage headway: Unknown!\r\n\r\n\r\nSite 1:\r\n"
         "Average headway: 1.0 seconds\r\n"},
        {"B6 0A 19 00 00 00 00 08 10 05 06 07 08 09 0A 0B 0C", 3, false, ""},
        {"B6 0A 19 00 00 00 00 08 10 05 06 07 11 09 0A 0B", 3, true,
         "\r\n\r\nSite 1, Lane 0:\r\nOccupancy: 5 %\r\nOccupancy: 6 %\r\nOccupancy: 7 %\r\n\r\n"
         "Site 1, Lane 1:\r\nOccupancy: 9 %\r\nOccupancy: 10 %\r\nOccupancy: 11 %"},
        {"B6 0A 19 00 00 00 00 02 1F FF 02 03 04 1F 01 02 03 04 2F", 1, false, ""},
        {"B6 0A 19 00 00 00 00 02 1F FF 02 03 04 1F 01 02 03 FF", 1, true,
         "\r\n\r\nSite 1:\r\nFlow (vehicles per minute): Category 1: Unknown!, Category 2: 2, "
         "Category 3: 3, Category 4: 4\r\n\r\n\r\nSite 1:\r\nFlow (vehicles per minute): Category "
         "1: 1, Category 2: 2, Category 3: 3, Category 4: Unknown!\r\n"},
        {"B6 0A 19 00 00 00 00 F0 1F 2F 00 51 FF 11 22 33", 1, true,
         "\r\n\r\nSite 1: No statistics selected\r\n\r\nSite 2: No statistics selected\r\n\r\nSite "
         "0, Lane 0: No statistics selected\r\n\r\nSite 5, Lane 1: No statistics selected\r\n\r\n"
         "Site 15: No statistics selected\r\n\r\nSite 1, Lane 1: No statistics selected\r\n\r\n"
         "Site 2, Lane 2: No statistics selected\r\n\r\nSite 3, Lane 3: No statistics selected"},
        {"B6 0A 19 00 00 00 00 01 2F FE 23 01 24 FF 25", 1, false, ""},
        {"B7 0A 19 00 00 00 00 01 2F FE 23 01 24 FF 25 00", 1, false, ""},
    };
    // With a lane count of 3, mask 0x08 reads three occupancy bytes per record; mask 0x02 reads
    // four flow categories; with mask 0xF0, each record is its site byte alone. A record left
    // incomplete or an extra byte refuses the message, and a refused message has empty text.
    for (const TrafficCase& c : cases) {
        TransponderTrafficData message(hexBytes(c.bytes), c.lanes);
        ASSERT_EQ(message.describe(), c.accepted) << c.bytes;
        EXPECT_EQ(message.getDescription(), c.accepted ? head + c.statistics + "\r\n\r\n" : "")
            << c.bytes;
    }
}

TEST(TransponderMessages, DraskAlert)
{
    // Code 0xB8, address, hour, minute, second, alert type, sequence number, site, then a last
    // byte that depends on the type. For type 1 it is a lane bitmask (0x03 raises lanes 0 and 1),
    // for type 2 a flow band and for type 5 a speed band. Any length other than nine bytes is
    // refused.
    const std::string head =
        "Outstation address: 012 (0AH)\r\n\r\nTimestamp: 14:30:00\r\nAlert type: ";
    expectCases<TransponderDraskAlert>({
        {"B8 0A 0E 1E 00 01 05 02 03", true,
         (head + "Incident Detection/Clearance (HIOCC1)\r\nAlert sequence number: 5\r\n\r\nSite "
                 "2\r\nLane 0: ALERT\r\nLane 1: ALERT\r\nLane 2: CLEAR\r\nLane 3: CLEAR\r\nLane 4: "
                 "CLEAR\r\nLane 5: CLEAR\r\nLane 6: CLEAR\r\nLane 7: CLEAR")
             .c_str()},
        {"B8 0A 0E 1E 00 02 06 01 03", true,
         (head + "Flow Threshold\r\nAlert sequence number: 6\r\nSite 1:\r\nFlow band: 3").c_str()},
        {"B8 0A 0E 1E 00 05 06 01 03", true,
         (head + "Vehicle Presence\r\nAlert sequence number: 6\r\nSite 1:\r\nSpeed band: 3")
             .c_str()},
        {"B8 0A 0E 1E 00 09 06 01 03", true,
         (head + "RESERVED\r\nAlert sequence number: 6").c_str()},
        {"B8 0A 0E 1E 00 00 06 01 03", true,
         (head + "Reserved\r\nAlert sequence number: 6").c_str()},
        {"B8 0A 0E 1E 00 09 06 01", false, ""},
        {"B8 0A 0E 1E 00 09 06 01 03 00", false, ""},
        {"B9 0A 0E 1E 00 09 06 01 03", false, ""},
    });
    platform::ScopedFakeClock clock(platform::makeLocalTime(2026, 12, 12, 6, 7, 8));
    // An hour of 24 and a minute of 60 are accepted and shown as they came, unlike the hour in the
    // traffic data.
    TransponderDraskAlert alert(hexBytes("B8 0A 18 3C 00 09 06 01 81"));
    Timestamp time;
    std::int32_t type = -1, sequence = 0, site = 0, lanes = 0;
    // Until described, the alert's time is the local time of its making.
    alert.getAlert(time, type, sequence, site, lanes);
    EXPECT_EQ(time.toString(), "06:07:08");
    ASSERT_TRUE(alert.describe());
    // Describing twice must not repeat the text; rfind finding the only "Outstation" at position 0
    // checks this.
    ASSERT_TRUE(alert.describe());
    // 33 is the length of the address line plus two CRLFs.
    EXPECT_EQ(alert.getDescription().find("Timestamp: 24:60:00"), 33u);
    EXPECT_EQ(alert.getDescription().rfind("Outstation"), 0u);
    alert.getAlert(time, type, sequence, site, lanes);
    EXPECT_EQ(type, 0);
    EXPECT_EQ(time.getHours(), 24);
    // lanes receives the raw last byte.
    EXPECT_EQ(lanes, 0x81);
    EXPECT_EQ(alert.getOutstationAddress(), 10);
}

TEST(TransponderMessages, AlertAcknowledge)
{
    // The sent text shows the address in octal and the received text in decimal, both followed by
    // hex.
    const TransponderAlertAcknowledge sent(10, 200);
    EXPECT_EQ(sent.getBytes(), hexBytes("BA 0A C8"));
    EXPECT_EQ(sent.getDescription(), "Outstation address: 012 (0AH)\r\nAlert sequence number: 200");
    // An address above 0xFF keeps only its low byte, so 0x10A goes out as 0x0A.
    EXPECT_EQ(TransponderAlertAcknowledge(0x10A, 0).getBytes(), hexBytes("BA 0A 00"));
    expectCases<TransponderAlertAcknowledge>({
        {"BA 0A C8", true, "Outstation address: 10 (0AH)\r\nAlert sequence number: 200 (C8H)"},
        {"BA 0A", false, ""},
        {"BA 0A C8 00", false, ""},
        {"BB 0A C8", false, ""},
    });
}

TEST(TransponderMessages, KindsAgreeWithThePacketizer)
{
    // Each link kind's continuation code must match what the packetizer derives from its message
    // code.
    for (const LinkKindRow& row : kLinkKindRows) {
        EXPECT_EQ(MessagePacketizer::continuationCode(row.code), row.continuation) << row.name;
    }
}
