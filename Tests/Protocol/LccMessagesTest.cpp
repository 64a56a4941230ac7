/*
 * Checks three families of LCC link message classes: the instation side, the simulated LCC and the
 * transponder link. A typed test runs one table of accepted and refused hex strings through the
 * matching class of each family, so the three decoders give one answer on what is valid. The named
 * tests each pin one formatting point, then take messages built by one side through the other
 * side's decoder and compare records and texts. Received messages are checked by calling
 * describe(), which returns whether the bytes were accepted and fills getDescription(). Several
 * getters stay empty until describe() has run.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LinkMessageVectors.h"
#include "Platform/Clock.h"
#include "Protocol/Lcc/LccAcknowledge.h"
#include "Protocol/Lcc/LccAlertAcknowledge.h"
#include "Protocol/Lcc/LccControlOutstations.h"
#include "Protocol/Lcc/LccDeviceData.h"
#include "Protocol/Lcc/LccDevicePoll.h"
#include "Protocol/Lcc/LccDeviceSoftwareReply.h"
#include "Protocol/Lcc/LccDeviceSoftwareRequest.h"
#include "Protocol/Lcc/LccDraskAlert.h"
#include "Protocol/Lcc/LccExtendedStatusData.h"
#include "Protocol/Lcc/LccExtendedStatusDataRequest.h"
#include "Protocol/Lcc/LccFaultReportReply.h"
#include "Protocol/Lcc/LccMessageReject.h"
#include "Protocol/Lcc/LccMode.h"
#include "Protocol/Lcc/LccPoll.h"
#include "Protocol/Lcc/LccRequestFaultReport.h"
#include "Protocol/Lcc/LccReset.h"
#include "Protocol/Lcc/LccSiteData.h"
#include "Protocol/Lcc/LccStationStatusData.h"
#include "Protocol/Lcc/LccStationStatusRequest.h"
#include "Protocol/Lcc/LccTrafficData.h"
#include "Protocol/Lcc/LccUpdateTime.h"
#include "Protocol/Lcc/SimLccAcknowledge.h"
#include "Protocol/Lcc/SimLccAlertAcknowledge.h"
#include "Protocol/Lcc/SimLccControlOutstations.h"
#include "Protocol/Lcc/SimLccDevSoftwareReply.h"
#include "Protocol/Lcc/SimLccDevSoftwareRequest.h"
#include "Protocol/Lcc/SimLccDeviceData.h"
#include "Protocol/Lcc/SimLccDevicePoll.h"
#include "Protocol/Lcc/SimLccDraskAlert.h"
#include "Protocol/Lcc/SimLccExtStatusData.h"
#include "Protocol/Lcc/SimLccExtStatusRequest.h"
#include "Protocol/Lcc/SimLccFaultReport.h"
#include "Protocol/Lcc/SimLccMessageReject.h"
#include "Protocol/Lcc/SimLccMode.h"
#include "Protocol/Lcc/SimLccPoll.h"
#include "Protocol/Lcc/SimLccRequestFaultReport.h"
#include "Protocol/Lcc/SimLccReset.h"
#include "Protocol/Lcc/SimLccSiteData.h"
#include "Protocol/Lcc/SimLccStationStatusData.h"
#include "Protocol/Lcc/SimLccStationStatusRequest.h"
#include "Protocol/Lcc/SimLccTrafficData.h"
#include "Protocol/Lcc/SimLccUpdateTime.h"
#include "Protocol/Transponder/TransponderAlertAcknowledge.h"
#include "Protocol/Transponder/TransponderControlOutstations.h"
#include "Protocol/Transponder/TransponderDeviceData.h"
#include "Protocol/Transponder/TransponderDeviceModificationReply.h"
#include "Protocol/Transponder/TransponderDeviceSoftwareRequest.h"
#include "Protocol/Transponder/TransponderDraskAlert.h"
#include "Protocol/Transponder/TransponderExtendedStatusData.h"
#include "Protocol/Transponder/TransponderFaultReportReply.h"
#include "Protocol/Transponder/TransponderMessageReject.h"
#include "Protocol/Transponder/TransponderReset.h"
#include "Protocol/Transponder/TransponderSiteData.h"
#include "Protocol/Transponder/TransponderStationStatusData.h"
#include "Protocol/Transponder/TransponderTrafficData.h"
#include "Protocol/Transponder/TransponderUpdateTime.h"

using linkvectors::hexBytes;

namespace {

// Every twin of a message kind, made from received bytes the way its decoder makes it.
template <class Message>
Message receive(const ByteSequence& bytes)
{
    // The constructor is chosen at compile time: a class that can be built from bytes and a flag
    // byte gets flag 1, and any other class is built from the bytes alone.
    if constexpr (std::is_constructible_v<Message, ByteSequence, std::uint8_t>) {
        return Message(bytes, std::uint8_t{1});
    } else {
        return Message(bytes);
    }
}

// Traffic twins need their lanes per site; every other twin takes bytes and the flag.
template <>
TransponderTrafficData receive<TransponderTrafficData>(const ByteSequence& bytes)
{
    // These take extra counts after the bytes, one for the transponder class and two for the LCC
    // classes, and each count is given 1.
    return TransponderTrafficData(bytes, 1);
}
template <>
LccTrafficData receive<LccTrafficData>(const ByteSequence& bytes)
{
    return LccTrafficData(bytes, 1, 1);
}
template <>
SimLccTrafficData receive<SimLccTrafficData>(const ByteSequence& bytes)
{
    return SimLccTrafficData(bytes, 1, 1);
}

template <class Message>
bool accepts(const ByteSequence& bytes)
{
    // The message is always constructed, even from refused bytes; only describe() decides the
    // answer.
    Message message = receive<Message>(bytes);
    return message.describe();
}

// The same accept and refuse tables for every twin set: the validation is written once, and
// these keep the twins from drifting apart.
template <class T, class L, class S>
struct Twins {
    using Transponder = T;
    using Lcc = L;
    using SimLcc = S;
};

// Hex strings that every class of one twin set must accept, and hex strings that every class must
// refuse.
struct TwinTable {
    std::vector<const char*> accepted;
    std::vector<const char*> refused;
};

// An empty fixture, there only to carry the twin set as the type parameter.
template <class Set>
struct TwinValidation : ::testing::Test {
};

// Declared but not defined, so each twin set in AllTwins needs its own specialisation below, or
// the build fails at link time.
template <class Set>
TwinTable tableFor();

using UpdateTimeTwins = Twins<TransponderUpdateTime, LccUpdateTime, SimLccUpdateTime>;
using ResetTwins = Twins<TransponderReset, LccReset, SimLccReset>;
using SoftwareRequestTwins =
    Twins<TransponderDeviceSoftwareRequest, LccDeviceSoftwareRequest, SimLccDevSoftwareRequest>;
using SiteDataTwins = Twins<TransponderSiteData, LccSiteData, SimLccSiteData>;
using DeviceDataTwins = Twins<TransponderDeviceData, LccDeviceData, SimLccDeviceData>;
using ControlTwins =
    Twins<TransponderControlOutstations, LccControlOutstations, SimLccControlOutstations>;
using TrafficTwins = Twins<TransponderTrafficData, LccTrafficData, SimLccTrafficData>;
using AlertAckTwins =
    Twins<TransponderAlertAcknowledge, LccAlertAcknowledge, SimLccAlertAcknowledge>;
// The instation side and the transponder link decode these; the simulated LCC builds them, so
// its column repeats the instation class.
using FaultTwins = Twins<TransponderFaultReportReply, LccFaultReportReply, LccFaultReportReply>;
using SoftwareReplyTwins =
    Twins<TransponderDeviceModificationReply, LccDeviceSoftwareReply, LccDeviceSoftwareReply>;
using ExtendedStatusTwins =
    Twins<TransponderExtendedStatusData, LccExtendedStatusData, LccExtendedStatusData>;
using StationStatusTwins =
    Twins<TransponderStationStatusData, LccStationStatusData, LccStationStatusData>;
using RejectTwins = Twins<TransponderMessageReject, LccMessageReject, LccMessageReject>;
using AlertTwins = Twins<TransponderDraskAlert, LccDraskAlert, LccDraskAlert>;

// 10 17 3B 3B is read as 23:59:59 further down. The refused rows therefore use hour 24, minute 60
// and second 60, then a short form, a long form and a wrong first byte.
template <>
TwinTable tableFor<UpdateTimeTwins>()
{
    return {
        {"10 17 3B 3B"},
        {"10 18 00 00", "10 00 3C 00", "10 00 00 3C", "10 17 3B", "10 17 3B 3B 00", "11 00 00 00"}};
}
// Reset is exactly the byte 36H. One more byte, a different byte or no bytes at all are refused.
template <>
TwinTable tableFor<ResetTwins>()
{
    return {{"36"}, {"36 00", "20", ""}};
}
// At least one address must follow 23H: the one- and two-address forms pass, but 23H alone does
// not, and neither does another first byte.
template <>
TwinTable tableFor<SoftwareRequestTwins>()
{
    return {{"23 05 FF", "23 00"}, {"23", "B0 05"}};
}
// Each row is 39H, a header byte, a count, that many addresses and two CRC bytes, the layout the
// built site data shows below. A count of zero or another first byte is refused.
template <>
TwinTable tableFor<SiteDataTwins>()
{
    return {{"39 61 02 05 09 54 E5", "39 00 01 01 00 00"}, {"39 61 00 DA EB", "38 61 01 05 00 00"}};
}
// After B4H come records of an address and four control bytes, as the three-record message further
// down shows. The refused rows are a record one byte short, a first control byte of 80H, a lone
// trailing address and another first byte.
template <>
TwinTable tableFor<ControlTwins>()
{
    return {{"B4 05 01 00 00 00", "B4 05 50 00 00 7F 06 00 00 00 00"},
            {"B4 05 01 00 00", "B4 05 80 00 00 00", "B4 05 00 00 00 00 06", "B5 05 01 00 00 00"}};
}
// With the counts given in receive, traffic must be exactly these 16 bytes. One byte fewer, one
// byte more, or B7H first is refused.
template <>
TwinTable tableFor<TrafficTwins>()
{
    return {{"B6 0A 0C 1E 05 1A 2B 0F 1F 64 0A 02 01 00 19 0C"},
            {"B6 0A 0C 1E 05 1A 2B 0F 1F 64 0A 02 01 00 19",
             "B7 0A 0C 1E 05 1A 2B 0F 1F 64 0A 02 01 00 19 0C",
             "B6 0A 0C 1E 05 1A 2B 0F 1F 64 0A 02 01 00 19 0C 00"}};
}
// Exactly three bytes: BAH, an address and a sequence number, as the built acknowledge below
// shows.
template <>
TwinTable tableFor<AlertAckTwins>()
{
    return {{"BA 0A C8"}, {"BA 0A", "BA 0A C8 00", "BB 0A C8"}};
}
// 1DH alone is an empty report, as the built empty report below shows, and each fault adds five
// bytes. A partial record, an extra byte, no bytes, or 1CH first are refused.
template <>
TwinTable tableFor<FaultTwins>()
{
    return {{"1D", "1D 06 0A 10 10 FF"}, {"", "1C", "1D 06 0A 10 10", "1D 06 0A 10 10 FF 06"}};
}
// Records are three bytes each: address, software modification and stores type number, as in the
// built reply below. A partial record is refused.
template <>
TwinTable tableFor<SoftwareReplyTwins>()
{
    return {{"25 0A 03 11", "25 0A 03 11 0B 00 00"}, {"25 0A 03", "24 0A 03 11", "25 0A 03 11 0B"}};
}
// One record of 12 bytes is accepted. A byte fewer, a byte more, or B3H first is refused.
template <>
TwinTable tableFor<ExtendedStatusTwins>()
{
    return {{"B2 0A 00 02 00 00 00 03 00 00 12 34"},
            {"B2 0A 00 02 00 00 00 03 00 00 12", "B3 0A 00 02 00 00 00 03 00 00 12 34",
             "B2 0A 00 02 00 00 00 03 00 00 12 34 0B"}};
}
// Station status must be exactly 29 bytes starting with 21H.
template <>
TwinTable tableFor<StationStatusTwins>()
{
    return {
        {"21 12 34 0F 00 2F 00 05 00 01 00 06 00 00 00 00 00 00 00 00 00 00 01 CE 00 00 00 00 00"},
        {"21 12 34 0F 00 2F 00 05 00 01 00 06 00 00 00 00 00 00 00 00 00 00 01 CE 00 00 00 00",
         "20 12 34 0F 00 2F 00 05 00 01 00 06 00 00 00 00 00 00 00 00 00 00 01 CE 00 00 00 00 00"}};
}
// Both accepted rows are seven bytes long and differ in the last byte. Six bytes, or 3EH first,
// are refused.
template <>
TwinTable tableFor<RejectTwins>()
{
    return {{"3F 05 01 03 07 39 04", "3F 05 01 03 07 39 20"},
            {"3F 05 01 03 07 39", "3E 05 01 03 07 39 04"}};
}
// Nine bytes, with two different alert contents accepted. Eight bytes, ten bytes, or B9H first are
// refused.
template <>
TwinTable tableFor<AlertTwins>()
{
    return {
        {"B8 0A 0E 1E 00 01 05 02 03", "B8 0A 18 3C 3C 09 05 02 03"},
        {"B8 0A 0E 1E 00 01 05 02", "B8 0A 0E 1E 00 01 05 02 03 00", "B9 0A 0E 1E 00 01 05 02 03"}};
}
// Empty because device data is checked with the shared example in its own branch of the test.
template <>
TwinTable tableFor<DeviceDataTwins>()
{
    return {};
}

using AllTwins = ::testing::Types<UpdateTimeTwins, ResetTwins, SoftwareRequestTwins, SiteDataTwins,
                                  ControlTwins, TrafficTwins, AlertAckTwins, FaultTwins,
                                  SoftwareReplyTwins, ExtendedStatusTwins, StationStatusTwins,
                                  RejectTwins, AlertTwins, DeviceDataTwins>;
TYPED_TEST_SUITE(TwinValidation, AllTwins);

}  // namespace

TYPED_TEST(TwinValidation, SameBytesAcceptedAndRefused)
{
    TwinTable table = tableFor<TypeParam>();
    // Device data checks three inputs: the shared example, the example cut to its first 69 bytes,
    // and a copy with bit 4 of byte 70 flipped. Every class must accept the first and refuse the
    // other two.
    if (std::is_same_v<TypeParam, DeviceDataTwins>) {
        const ByteSequence example = linkvectors::deviceDataExample();
        ByteSequence badCrc = example;
        badCrc[70] ^= 0x10;
        for (const ByteSequence& bytes : {example}) {
            EXPECT_TRUE(accepts<typename TypeParam::Transponder>(bytes));
            EXPECT_TRUE(accepts<typename TypeParam::Lcc>(bytes));
            EXPECT_TRUE(accepts<typename TypeParam::SimLcc>(bytes));
        }
        for (const ByteSequence& bytes : {example.mid(0, 69), badCrc}) {
            EXPECT_FALSE(accepts<typename TypeParam::Transponder>(bytes));
            EXPECT_FALSE(accepts<typename TypeParam::Lcc>(bytes));
            EXPECT_FALSE(accepts<typename TypeParam::SimLcc>(bytes));
        }
        return;
    }
    // Each row is tried on all three classes, so a failure names the class and the hex text.
    for (const char* text : table.accepted) {
        const ByteSequence bytes = hexBytes(text);
        EXPECT_TRUE(accepts<typename TypeParam::Transponder>(bytes)) << text;
        EXPECT_TRUE(accepts<typename TypeParam::Lcc>(bytes)) << text;
        EXPECT_TRUE(accepts<typename TypeParam::SimLcc>(bytes)) << text;
    }
    for (const char* text : table.refused) {
        const ByteSequence bytes = hexBytes(text);
        EXPECT_FALSE(accepts<typename TypeParam::Transponder>(bytes)) << text;
        EXPECT_FALSE(accepts<typename TypeParam::Lcc>(bytes)) << text;
        EXPECT_FALSE(accepts<typename TypeParam::SimLcc>(bytes)) << text;
    }
}

// ---- One golden case per style point.

TEST(LccMessages, AddressLabelCapitalOnTheInstationSide)
{
    // The instation device data class writes Address with a capital and the simulated LCC writes
    // it lower case, while the text after the address line is the same. Address 0AH prints as
    // three octal digits, 012, followed by its hex form.
    LccDeviceData device(linkvectors::deviceDataExample(), 1);
    ASSERT_TRUE(device.describe());
    EXPECT_EQ(device.getDescription(),
              "Outstation Address: 012 (0AH)" + linkvectors::kDeviceDataTextAfterAddress);
    SimLccDeviceData simulated(linkvectors::deviceDataExample(), 1);
    ASSERT_TRUE(simulated.describe());
    EXPECT_EQ(simulated.getDescription(),
              "Outstation address: 012 (0AH)" + linkvectors::kDeviceDataTextAfterAddress);

    // The instation traffic text ends with an extra CR LF CR LF that the simulated LCC leaves out.
    // describeOutstationAddress returns just the address line.
    LccTrafficData traffic(linkvectors::kTrafficDataExample, 1, 0);
    ASSERT_TRUE(traffic.describe());
    EXPECT_EQ(traffic.getDescription(), "Outstation Address: 012 (0AH)" +
                                            linkvectors::kTrafficDataTextAfterAddress + "\r\n\r\n");
    EXPECT_EQ(traffic.describeOutstationAddress(), "Outstation Address: 012 (0AH)");

    LccDraskAlert alert(hexBytes("B8 0A 0E 1E 00 02 06 01 03"), 1);
    ASSERT_TRUE(alert.describe());
    EXPECT_EQ(alert.getDescription().substr(0, 31), "Outstation Address: 012 (0AH)\r\n");

    LccExtendedStatusData status(linkvectors::kExtendedStatusExample, 1);
    ASSERT_TRUE(status.describe());
    EXPECT_EQ(status.getDescription(), "Outstation Address: 012 (0AH)" +
                                           linkvectors::kExtendedStatusTextAfterAddress +
                                           "\r\n\r\n");
    LccExtendedStatus record;
    // The example holds one record, so index 0 is found and index 1 is not.
    ASSERT_TRUE(status.getRecord(0, record));
    EXPECT_EQ(record.describeOutstationAddress(), "Outstation Address: 012 (0AH)");
    EXPECT_FALSE(status.getRecord(1, record));

    // A control message built from an address and a SiteControlData starts with the address line
    // and a blank line.
    const LccControlOutstations control(10, SiteControlData(hexBytes("00 00 00 00")), 1);
    EXPECT_EQ(control.getDescription().substr(0, 33), "Outstation Address: 012 (0AH)\r\n\r\n");
}

TEST(LccMessages, ClosingLineEndsLeftOutBySimulatedTraffic)
{
    // These are the same bytes as in the instation traffic test, but this text ends with no
    // closing CR LF CR LF. The address 10 is also read back.
    SimLccTrafficData traffic(linkvectors::kTrafficDataExample, 1, 1);
    ASSERT_TRUE(traffic.describe());
    EXPECT_EQ(traffic.getDescription(),
              "Outstation address: 012 (0AH)" + linkvectors::kTrafficDataTextAfterAddress);
    EXPECT_EQ(traffic.getOutstationAddress(), 10);
}

TEST(LccMessages, FunctionOrderOfTheSimulatedControl)
{
    // Three records: address 03 with 50 00 00 00, address 07 with 01 02 04 40, and address 03
    // again with zeros. Both descriptions take their address line from the first record.
    const ByteSequence bytes = hexBytes("B4 03 50 00 00 00 07 01 02 04 40 03 00 00 00 00");
    LccControlOutstations instation(bytes, 1);
    ASSERT_TRUE(instation.describe());
    // The instation and simulated classes list the same two enabled functions, but in opposite
    // order.
    EXPECT_NE(instation.getDescription().find("Enabled: Reset Faulty Detectors, Vehicle Presence"),
              std::string::npos);
    SimLccControlOutstations simulated(bytes, 1);
    std::uint8_t address = 0;
    // The simulated class fills its address list only in describe(), so lookups before it fail.
    EXPECT_FALSE(simulated.getOutstationAddress(0, address));
    ASSERT_TRUE(simulated.describe());
    const std::string& text = simulated.getDescription();
    EXPECT_EQ(text.substr(0, 33), "Outstation address: 003 (03H)\r\n\r\n");
    EXPECT_NE(text.find("Enabled: Vehicle Presence, Reset Faulty Detectors"), std::string::npos);

    // Addresses come back in record order, including the repeated 3.
    for (const auto& [index, expected] : std::vector<std::pair<int, int>>{{0, 3}, {1, 7}, {2, 3}}) {
        ASSERT_TRUE(simulated.getOutstationAddress(index, address));
        EXPECT_EQ(address, expected);
    }
    // Setting 99 shows that a failed lookup leaves the output untouched.
    address = 99;
    EXPECT_FALSE(simulated.getOutstationAddress(3, address));
    EXPECT_FALSE(simulated.getOutstationAddress(-1, address));
    EXPECT_EQ(address, 99);
    SiteControlData control;
    ASSERT_TRUE(simulated.findOutstation(7, control));
    EXPECT_EQ(control.getBytes(), hexBytes("01 02 04 40"));
    // The later record of an address stands.
    ASSERT_TRUE(simulated.findOutstation(3, control));
    EXPECT_EQ(control.getBytes(), hexBytes("00 00 00 00"));
    EXPECT_FALSE(simulated.findOutstation(5, control));
}

TEST(LccMessages, LccFaultAddressInHex)
{
    // Two five-byte records: type 08 with address 0A, and type 07 with address 05. Type 8 reads as
    // LCC with its address in hex, 0A, and type 7 as Transponder with three octal digits, 005. A
    // last byte of FF reads as Remains and 00 as Cleared.
    LccFaultReportReply reply(hexBytes("1D 08 0A 02 00 FF 07 05 01 00 00"), 1);
    ASSERT_TRUE(reply.describe());
    EXPECT_EQ(reply.getDescription(),
              "Device Type: LCC\r\nDevice Address: 0A (0AH)\r\nUnobtainable: No\r\nMains: "
              "Failed\r\nBattery Charger: OK\r\nLine Hogging: None\r\nBattery: OK\r\nNot "
              "responding: No\r\nException reported: No\r\nFault: "
              "Remains\r\n\r\n//-------------------------------------\r\n\r\nDevice Type: "
              "Transponder\r\nDevice Address: 005 (05H)\r\nUnobtainable: Yes\r\nMains: "
              "OK\r\nBattery Charger: OK\r\nLine Hogging: None\r\nBattery: OK\r\nNot responding: "
              "No\r\nException reported: No\r\nFault: Cleared\r\n\r\n");
    FaultReport fault;
    // Only two records exist, so index 2 fails.
    ASSERT_TRUE(reply.getRecord(1, fault));
    EXPECT_TRUE(fault.isTransponderFault());
    EXPECT_FALSE(reply.getRecord(2, fault));
}

TEST(LccMessages, SiteDataTexts)
{
    // Built with flag 1, the header byte is 00 and the text says from Instation; built with flag 0
    // below, the header is 61H and the text says from LCC. The bytes are 39H, the header, the
    // count, the addresses and a two-byte CRC, here 062CH.
    const LccSiteData transponders(2, hexBytes("01 02"), 1);
    EXPECT_EQ(transponders.getBytes(), hexBytes("39 00 02 01 02 06 2C"));
    EXPECT_EQ(transponders.getDescription(),
              "D Header: 0 (00H) from Instation\r\nNumber of Transponders: 2\r\n\r\nTransponder "
              "address: 001 (01H)\r\nTransponder address: 002 (02H)\r\n\r\nCRC: 062C");
    const LccSiteData outstations(2, hexBytes("05 09"), 0);
    EXPECT_EQ(outstations.getBytes(), hexBytes("39 61 02 05 09 54 E5"));
    EXPECT_EQ(outstations.getDescription().substr(0, 27), "D Header: 97 (61H) from LCC");

    // Decoded with flag 0, the same bytes keep the header and CRC lines but drop the from
    // Instation note.
    LccSiteData decoded(transponders.getBytes(), 0);
    ASSERT_TRUE(decoded.describe());
    EXPECT_EQ(decoded.getDescription(),
              "D Header: 0 (00H)\r\nNumber of Transponders: 2\r\n\r\nTransponder address: 001 "
              "(01H)\r\nTransponder address: 002 (02H)\r\n\r\nCRC: 062C");

    // The simulated decoder lists each address indented on its own line and fills getAddress only
    // in describe().
    SimLccSiteData simulated(transponders.getBytes(), 1);
    std::uint8_t address = 0;
    EXPECT_FALSE(simulated.getAddress(0, address));
    ASSERT_TRUE(simulated.describe());
    EXPECT_EQ(simulated.getDescription(),
              "D Header: 0 (00H) from Instation\r\nNumber of Transponders: 2\r\n  Transponder: "
              "001 (01H)\r\n  Transponder: 002 (02H)\r\n\r\nCRC: 062C");
    ASSERT_TRUE(simulated.getAddress(1, address));
    EXPECT_EQ(address, 2);
    EXPECT_FALSE(simulated.getAddress(2, address));
    EXPECT_FALSE(simulated.getAddress(-1, address));
    std::uint16_t crc = 0;
    simulated.getCrc(crc);
    EXPECT_EQ(crc, 0x062C);
    EXPECT_TRUE(simulated.crcMatches());
    // A second describe empties the list before filling it again.
    ASSERT_TRUE(simulated.describe());
    EXPECT_FALSE(simulated.getAddress(2, address));

    SimLccSiteData other(hexBytes("39 05 01 09 00 00"), 0);
    ASSERT_TRUE(other.describe());
    // Header 05H with flag 0 reads as from LCC and counts Outstations rather than Transponders.
    // Address 09H prints as octal 011.
    EXPECT_EQ(other.getDescription(), "D Header: 5 (05H) from LCC\r\nNumber of Outstations: "
                                      "1\r\n  Outstation: 011 (09H)\r\n\r\nCRC: 0000");
    // Shown as received, but the station model can tell it is corrupted.
    EXPECT_FALSE(other.crcMatches());
}

TEST(LccMessages, AddressListOfTheSimulatedLcc)
{
    // Each address after 23H gets its own line, and FFH prints as 377, its octal form.
    SimLccDevSoftwareRequest request(hexBytes("23 07 FF"), 1);
    ASSERT_TRUE(request.describe());
    EXPECT_EQ(request.getDescription(), "Outstation: 007 (07H)\r\nOutstation: 377 (FFH)\r\n");
    std::uint8_t address = 0;
    ASSERT_TRUE(request.getOutstationAddress(0, address));
    EXPECT_EQ(address, 0x07);
    ASSERT_TRUE(request.getOutstationAddress(1, address));
    EXPECT_EQ(address, 0xFF);
    EXPECT_FALSE(request.getOutstationAddress(2, address));
    EXPECT_FALSE(request.getOutstationAddress(-1, address));
    SimLccExtStatusRequest extended(hexBytes("B0 0A"), 0);
    ASSERT_TRUE(extended.describe());
    EXPECT_EQ(extended.getName(), "REQUEST EXTENDED STATUS DATA");

    // The instation request for all outstations carries FFH as the address and labels it All
    // Outstations.
    const LccExtendedStatusDataRequest sent(0xFF, 1);
    EXPECT_EQ(sent.getBytes(), hexBytes("B0 FF"));
    EXPECT_EQ(sent.getDescription(), "All Outstations: 377 (FFH)\r\n");
    EXPECT_EQ(LccDeviceSoftwareRequest(5, 0).getDescription(), "Outstation address: 005 (05H)\r\n");
}

TEST(LccMessages, AlertAcknowledgeForms)
{
    // Built from address 10 and sequence 200, giving BA 0A C8. The built text shows the address in
    // octal and the sequence in decimal only.
    const LccAlertAcknowledge sent(10, 200, 1);
    EXPECT_EQ(sent.getBytes(), hexBytes("BA 0A C8"));
    EXPECT_EQ(sent.getDescription(), "Outstation address: 012 (0AH)\r\nAlert sequence number: 200");
    LccAlertAcknowledge decoded(sent.getBytes(), 1);
    ASSERT_TRUE(decoded.describe());
    // The decoder prints the same address as decimal 10 and adds hex to the sequence number, so
    // the built and decoded texts differ.
    EXPECT_EQ(decoded.getDescription(),
              "Outstation address: 10 (0AH)\r\nAlert sequence number: 200 (C8H)");
    SimLccAlertAcknowledge simulated(hexBytes("BA 03 2A"), 1);
    ASSERT_TRUE(simulated.describe());
    // The simulated class labels the address a transponder address, and 2AH comes back as sequence
    // 42.
    EXPECT_EQ(simulated.getDescription(),
              "Transponder address: 003 (03H)\r\nAlert sequence number: 42");
    std::uint8_t transponder = 0;
    std::int32_t sequence = 0;
    simulated.getAcknowledgement(transponder, sequence);
    EXPECT_EQ(transponder, 3);
    EXPECT_EQ(sequence, 42);
}

TEST(LccMessages, ListBuilderSeparators)
{
    // With no device added, the reply is just 25H and describe() refuses it.
    SimLccDevSoftwareReply reply(1);
    EXPECT_EQ(reply.getBytes(), hexBytes("25"));
    EXPECT_FALSE(reply.describe());
    reply.addDevice(10, 3, 17);
    // A device with software modification 0 and stores type 0 prints as having no data. Entries
    // are separated by a dashed line between blank lines.
    reply.addDevice(11, 0, 0);
    EXPECT_TRUE(reply.describe());
    EXPECT_EQ(reply.getBytes(), hexBytes("25 0A 03 11 0B 00 00"));
    EXPECT_EQ(reply.getDescription(),
              "Outstation address: 012 (0AH)\r\nSoftware modification: 3 (03H)\r\nStores type "
              "number: 17 (11H)\r\n\r\n//-------------------------------------\r\n\r\nOutstation "
              "address: 013 (0BH)\r\nNo data was available for this device");

    ExtendedStatus noData;
    noData.setNoDataAvailable(true);
    // Raw bytes left in a status marked as without data do not go out.
    noData.setStatusBytes(0x01, 0x02);
    SimLccExtStatusData extended(0x0A, noData, 1);
    // The built message is B2H, the address and ten zero bytes, and describe() accepts it. With no
    // outstation added, describe() refuses it.
    EXPECT_EQ(extended.getBytes(), hexBytes("B2 0A" + linkvectors::zeros(10)));
    EXPECT_EQ(extended.getDescription(),
              "Outstation address: 012 (0AH)\r\nNo data was available for this device");
    EXPECT_TRUE(extended.describe());
    EXPECT_FALSE(SimLccExtStatusData(1).describe());
}

// ---- Round trips: what the simulated LCC builds, the instation side decodes to the same records.

TEST(LccMessages, BuiltRepliesDecodeToTheSameRecords)
{
    // An empty fault report is 1DH alone with an empty text, and unlike the empty software reply,
    // describe() accepts it.
    SimLccFaultReport empty(1);
    EXPECT_EQ(empty.getBytes(), hexBytes("1D"));
    EXPECT_EQ(empty.getDescription(), "");
    EXPECT_TRUE(empty.describe());

    std::vector<FaultReport> faults(3);
    faults[0].setDeviceType(8);
    faults[0].setDeviceAddress(0x0A);
    faults[0].setFaultType(2);
    faults[0].setRemains(1);
    faults[1].setDeviceType(6);
    faults[1].setDeviceAddress(0x21);
    faults[1].setFaultType(16);
    faults[1].setFaultData(9);
    faults[2].setDeviceType(7);
    faults[2].setDeviceAddress(3);
    faults[2].setFaultType(12);
    faults[2].setFaultData(2);
    faults[2].setRemains(0xFF);
    SimLccFaultReport report(faults[0], 1);
    report.addFaults(faults[1]);
    report.addFaults(faults[2]);
    // Each fault is five bytes: type, address, fault type, fault data and a last byte, so fault
    // type 16 appears as 10H. Here remains 1 and FFH both give FF, and an unset remains gives 00.
    EXPECT_EQ(report.getBytes(), hexBytes("1D 08 0A 02 00 FF 06 21 10 09 00 07 03 0C 02 FF"));
    LccFaultReportReply decodedFaults(report.getBytes(), 1);
    ASSERT_TRUE(decodedFaults.describe());
    // The decoder must produce exactly the text the builder produced, and the same summary and
    // state byte for each record.
    EXPECT_EQ(decodedFaults.getDescription(), report.getDescription());
    ASSERT_EQ(decodedFaults.getCount(), 3);
    for (std::uint32_t i = 0; i < 3; ++i) {
        FaultReport fault;
        ASSERT_TRUE(decodedFaults.getRecord(i, fault));
        EXPECT_EQ(fault.getSummary(), faults[i].getSummary());
        EXPECT_EQ(fault.getStateByte(), faults[i].getStateByte());
    }

    SimLccDevSoftwareReply software(1);
    software.addDevice(5, 0, 7);
    software.addDevice(6, 0, 0);
    LccDeviceSoftwareReply decodedSoftware(software.getBytes(), 1);
    ASSERT_TRUE(decodedSoftware.describe());
    DeviceModification entry;
    ASSERT_TRUE(decodedSoftware.getRecord(0, entry));
    // Software modification 0 with stores type 7 counts as data, while 0 and 0 counts as no data.
    EXPECT_EQ(entry.hasNoData(), 0);
    ASSERT_TRUE(decodedSoftware.getRecord(1, entry));
    EXPECT_NE(entry.hasNoData(), 0);

    // The second outstation carries only the no-data mark and decodes as such, while the first
    // keeps its mode, its exception and pair 10.
    ExtendedStatus status;
    status.setStatusBytes(0x05, 0x81);
    status.setLoopStatus(0x80, 0x00, 0x00, 0x01);
    status.setExceptionCode(0x10, 0x00);
    status.setConfigurationCheck(0x12, 0x34);
    SimLccExtStatusData extended(1);
    extended.addOutstation(0x0A, status);
    ExtendedStatus none;
    none.setNoDataAvailable(true);
    extended.addOutstation(0x0B, none);
    LccExtendedStatusData decodedStatus(extended.getBytes(), 1);
    ASSERT_TRUE(decodedStatus.describe());
    LccExtendedStatus record;
    ASSERT_TRUE(decodedStatus.getRecord(0, record));
    EXPECT_EQ(record.getOutstationAddress(), 0x0A);
    EXPECT_EQ(record.modeText(), status.modeText());
    EXPECT_EQ(record.exceptionText(), status.exceptionText());
    EXPECT_TRUE(record.isLoopPairFaulty(10));
    EXPECT_FALSE(record.isNoDataAvailable());
    ASSERT_TRUE(decodedStatus.getRecord(1, record));
    EXPECT_TRUE(record.isNoDataAvailable());
    // The built text writes the address label in lower case and the decoded text writes it with a
    // capital.
    const std::string built = extended.getDescription();
    EXPECT_EQ(built.substr(0, 31), "Outstation address: 012 (0AH)\r\n");
    EXPECT_EQ(decodedStatus.getDescription().substr(0, 31), "Outstation Address: 012 (0AH)\r\n");

    StationStatus station;
    station.setConfigurationCrc(0x12, 0x34);
    station.setStatusByte1(0x0F);
    station.setStatusByte2(0x2F);
    station.setLinkCounters(0, 5, 1);
    station.setSoftwareModification(1);
    station.setStoresTypeNumber(206);
    const SimLccStationStatusData stationMessage(station, 1);
    // 01 CE near the end is software modification 1 followed by stores type 206, which is CEH.
    EXPECT_EQ(stationMessage.getBytes(),
              hexBytes("21 12 34 0F 00 2F 00 05 00 01" + linkvectors::zeros(12) + " 01 CE" +
                       linkvectors::zeros(5)));
    EXPECT_EQ(stationMessage.getDescription(), linkvectors::stationStatusText(0));
    EXPECT_EQ(stationMessage.isLccLink(), 1);
    // Decoded with flag 0 and re-encoded through linkcodec, the station status gives back the
    // built bytes exactly.
    LccStationStatusData decodedStation(stationMessage.getBytes(), 0);
    ASSERT_TRUE(decodedStation.describe());
    StationStatus copy;
    decodedStation.getStationStatus(copy);
    EXPECT_EQ(linkcodec::encodeStationStatus(copy), stationMessage.getBytes());

    // 0x105 as the first value is sent and printed as its low byte, 05. Reason 10H with the data
    // byte 04 adds that byte after the seven-byte header and gives two lines of explanation.
    const SimLccMessageReject reject(0x105, 1, 3, 7, 0x39, 0x10, hexBytes("04"), 1);
    EXPECT_EQ(reject.getBytes(), hexBytes("3F 05 01 03 07 39 10 04"));
    EXPECT_EQ(reject.getDescription(),
              "Rejected Destination Address: 005 (05H)\r\nRejected Source Address: 001 "
              "(01H)\r\nRejected PSN: 003 (03H)\r\nRejected MSN: 007 (07H)\r\nRejected CI: "
              "39H\r\n\r\nInvalid control information\r\nMessage not acceptable in NORMAL mode");
    LccMessageReject decodedReject(reject.getBytes(), 1);
    ASSERT_TRUE(decodedReject.describe());
    EXPECT_EQ(decodedReject.getDescription(), reject.getDescription());
    // Reason 04H with no data is seven bytes long and ends with the PSN sequence error line.
    const SimLccMessageReject psn(5, 1, 3, 7, 0x39, 0x04, ByteSequence(), 1);
    EXPECT_EQ(psn.getBytes().size(), 7u);
    const std::string psnTail = "H\r\n\r\nPSN sequence error\r\n";
    EXPECT_EQ(psn.getDescription().substr(psn.getDescription().size() - psnTail.size()), psnTail);
}

TEST(LccMessages, DeviceDataKeptByTheSimulatedLcc)
{
    SimLccDeviceData data(linkvectors::deviceDataExample(), 1);
    ASSERT_TRUE(data.describe());
    EXPECT_EQ(data.getOutstationAddress(), 10);
    std::int32_t sites = 0;
    CommonConfiguration common;
    LoopConfiguration loops;
    SiteParameters siteParameters;
    AlgorithmParameters algorithms;
    std::uint16_t crc = 0;
    // getConfiguration hands back every part of the decoded message; the example has one site and
    // CRC F5F9H.
    data.getConfiguration(sites, common, loops, siteParameters, algorithms, crc);
    EXPECT_EQ(sites, 1);
    EXPECT_EQ(crc, 0xF5F9);
    EXPECT_EQ(common.getBytes(), hexBytes("04 0C 05 3C 1E"));
    EXPECT_EQ(loops.getLoopByte(0), 0x13);
    EXPECT_EQ(loops.getLoopByte(1), 0x93);
    EXPECT_EQ(loops.getDescription(), "Loop Configuration Description");
    EXPECT_EQ(siteParameters.getBytes(), hexBytes("64 64 01" + linkvectors::zeros(9)));
    EXPECT_EQ(algorithms.getParameters(0), hexBytes("05 10"));
    EXPECT_EQ(algorithms.getDataLength(1), 0);

    // The instation side sends the same bytes whatever the flag.
    const LccDeviceData one(10, sites, common, loops, siteParameters, algorithms, 1);
    // Built from the parts just read, the instation message also matches the shared example byte
    // for byte.
    const LccDeviceData zero(10, sites, common, loops, siteParameters, algorithms, 0);
    EXPECT_EQ(one.getBytes(), linkvectors::deviceDataExample());
    EXPECT_EQ(one.getBytes(), zero.getBytes());
    EXPECT_EQ(one.getDescription(), zero.getDescription());
    EXPECT_EQ(one.describeOutstationAddress(), "Outstation Address: 012 (0AH)");
}

TEST(LccMessages, TrafficDataBuiltLaneByLane)
{
    // Address 10, time 12:30:05, CRC 1A2BH and 0FH give the eight header bytes B6 0A 0C 1E 05 1A
    // 2B 0F. The text stays empty until a lane is added.
    SimLccTrafficData traffic(10, 1, Timestamp(12, 30, 5), 0x1A2B, 0x0F, 1);
    EXPECT_EQ(traffic.getBytes(), hexBytes("B6 0A 0C 1E 05 1A 2B 0F"));
    EXPECT_EQ(traffic.getDescription(), "");
    traffic.addLaneStatistics(0, 1, 15, 100, 10, 2, 1, 0, 25, 12);
    EXPECT_EQ(traffic.getBytes(), linkvectors::kTrafficDataExample);
    EXPECT_EQ(traffic.getDescription(),
              "Outstation address: 012 (0AH)" + linkvectors::kTrafficDataTextAfterAddress);
    LccTrafficData decoded(traffic.getBytes(), 1, 1);
    ASSERT_TRUE(decoded.describe());
    EXPECT_EQ(decoded.getOutstationAddress(), 10);
    EXPECT_EQ(decoded.getDescription(), "Outstation Address: 012 (0AH)" +
                                            linkvectors::kTrafficDataTextAfterAddress + "\r\n\r\n");

    // With F5H in the last header byte, the lane entries are short: the first call appends 12 32
    // 07 (18, 50, 7) and the second appends 3C 08 (60, 8). The text shows 50 as 50 kph = 31 mph
    // and 7 as 0.7 seconds.
    SimLccTrafficData speedAndHeadway(3, 2, Timestamp(1, 2, 3), 0, 0xF5, 0);
    speedAndHeadway.addLaneStatistics(0, 17, 18, 50, 1, 2, 3, 4, 7, 9);
    EXPECT_EQ(speedAndHeadway.getBytes(), hexBytes("B6 03 01 02 03 00 00 F5 12 32 07"));
    // Half a site record: the complete lane entry shows, the missing one does not.
    EXPECT_EQ(speedAndHeadway.getDescription(),
              "Outstation address: 003 (03H)\r\n\r\nTimestamp: 01:02:03\r\n\r\nConfiguration Data "
              "CRC: 0000H\r\n\r\nSite 1, Lane 2:\r\nAverage speed: 50 kph = 31 mph\r\nAverage "
              "headway: 0.7 seconds\r\n");
    speedAndHeadway.addLaneStatistics(1, 1, 2, 60, 1, 2, 3, 4, 8, 9);
    EXPECT_EQ(speedAndHeadway.getBytes(), hexBytes("B6 03 01 02 03 00 00 F5 12 32 07 3C 08"));
    // getLaneEntryCount counts the calls, here 2, and the second entry's speed line follows a
    // blank line.
    EXPECT_EQ(speedAndHeadway.getLaneEntryCount(), 2);
    EXPECT_NE(speedAndHeadway.getDescription().find("\r\n\r\nAverage speed: 60 kph"),
              std::string::npos);
}

TEST(LccMessages, ShortMessagesOfBothSides)
{
    // Mode messages are exactly four bytes starting with BFH. Refused ones leave the description
    // empty, and every LccMode reports the LCC link.
    for (const auto& [bytes, accepted, text] :
         std::vector<std::tuple<const char*, bool, const char*>>{
             {"BF 03 00 00", true, "LCC Mode: NORMAL"},
             {"BF 02 00 00", true, "LCC Mode: INITIALISATION"},
             {"BF 03 00", false, ""},
             {"BF 03 00 00 00", false, ""},
             {"BE 03 00 00", false, ""}}) {
        LccMode mode(hexBytes(bytes));
        EXPECT_EQ(mode.describe(), accepted) << bytes;
        EXPECT_EQ(mode.getDescription(), text);
        EXPECT_EQ(mode.isLccLink(), 1);
    }
    LccMode mode(hexBytes("BF 03 00 00"));
    ASSERT_TRUE(mode.describe());
    EXPECT_EQ(mode.getMode(), 1);
    mode.setMode(2);
    EXPECT_EQ(mode.getMode(), 0);
    const SimLccMode simulatedMode(3);
    EXPECT_EQ(simulatedMode.getBytes(), hexBytes("BF 03 00 00"));
    EXPECT_EQ(simulatedMode.getDescription(), "LCC Mode: NORMAL");
    LccMode decodedMode(simulatedMode.getBytes());
    ASSERT_TRUE(decodedMode.describe());
    EXPECT_EQ(decodedMode.getDescription(), simulatedMode.getDescription());
    EXPECT_EQ(SimLccMode(0).getDescription(), "LCC Mode: INITIALISATION");

    const LccDevicePoll devicePoll;
    EXPECT_EQ(devicePoll.getBytes(), hexBytes("BC"));
    EXPECT_EQ(devicePoll.isLccLink(), 1);
    EXPECT_EQ(LccPoll().getBytes(), hexBytes("BE"));
    // A poll is one byte: BCH is accepted by the simulated device poll, and BE 00 is refused by
    // the simulated LCC poll.
    SimLccDevicePoll receivedPoll(hexBytes("BC"));
    EXPECT_TRUE(receivedPoll.describe());
    EXPECT_EQ(receivedPoll.isLccLink(), 1);
    SimLccPoll lccPoll(hexBytes("BE 00"));
    EXPECT_FALSE(lccPoll.describe());

    // The acknowledge is built from the first byte of the acknowledged message, BCH, and names
    // that message.
    const SimLccAcknowledge acknowledge(0xBC);
    EXPECT_EQ(acknowledge.getBytes(), hexBytes("BC"));
    EXPECT_EQ(acknowledge.getDescription(), "Acknowledge to message: DEVICE POLL");
    LccAcknowledge decodedAcknowledge(acknowledge.getBytes(), 1);
    ASSERT_TRUE(decodedAcknowledge.describe());
    EXPECT_EQ(decodedAcknowledge.getDescription(), acknowledge.getDescription());
    LccAcknowledge decoded(hexBytes("36"), 0);
    ASSERT_TRUE(decoded.describe());
    EXPECT_EQ(decoded.getDescription(), "Acknowledge to message: RESET");

    EXPECT_EQ(LccReset(1).getBytes(), hexBytes("36"));
    EXPECT_EQ(LccRequestFaultReport(0).getBytes(), hexBytes("1B"));
    EXPECT_EQ(LccStationStatusRequest(1).getBytes(), hexBytes("20"));
    SimLccStationStatusRequest request(hexBytes("20"), 0);
    EXPECT_TRUE(request.describe());
    SimLccRequestFaultReport faults(hexBytes("1B"), 0);
    EXPECT_TRUE(faults.describe());

    // With the clock faked to 07:08:09, the instation update time encodes those three values after
    // 10H.
    platform::ScopedFakeClock clock(platform::makeLocalTime(2026, 1, 2, 7, 8, 9));
    const LccUpdateTime time(1);
    EXPECT_EQ(time.getBytes(), hexBytes("10 07 08 09"));
    SimLccUpdateTime received(hexBytes("10 17 3B 3B"), 1);
    Timestamp got;
    // Before describe(), the received message gives the clock time; only after it does getTime
    // return the decoded 23:59:59.
    received.getTime(got);
    EXPECT_EQ(got.toString(), "07:08:09");
    ASSERT_TRUE(received.describe());
    received.getTime(got);
    EXPECT_EQ(got.toString(), "23:59:59");
    EXPECT_EQ(received.getDescription(), "Time: 23:59:59");
}

TEST(LccMessages, SimulatedAlertBuiltFromFields)
{
    // After B8H and the address, the fields follow in byte order: time 14:30:00, alert type 1,
    // sequence 5, site 2 and lane bits 03H. So lanes 0 and 1 show ALERT and lanes 2 to 7 show
    // CLEAR.
    const SimLccDraskAlert alert(10, Timestamp(14, 30, 0), 1, 5, 2, 0x03, 1);
    EXPECT_EQ(alert.getBytes(), hexBytes("B8 0A 0E 1E 00 01 05 02 03"));
    EXPECT_EQ(alert.getDescription(),
              "Outstation address: 012 (0AH)\r\n\r\nTimestamp: 14:30:00\r\nAlert type: Incident "
              "Detection/Clearance (HIOCC1)\r\nAlert sequence number: 5\r\n\r\nSite 2\r\nLane 0: "
              "ALERT\r\nLane 1: ALERT\r\nLane 2: CLEAR\r\nLane 3: CLEAR\r\nLane 4: CLEAR\r\nLane "
              "5: CLEAR\r\nLane 6: CLEAR\r\nLane 7: CLEAR");
    // Alert type 3 prints a speed band, here the last value 3, for site 1 in place of the lane
    // list.
    const SimLccDraskAlert speed(10, Timestamp(14, 30, 0), 3, 6, 1, 3, 0);
    EXPECT_EQ(speed.getDescription().substr(speed.getDescription().size() - 24),
              "\r\nSite 1:\r\nSpeed band: 3");
    LccDraskAlert decoded(alert.getBytes(), 1);
    ASSERT_TRUE(decoded.describe());
    Timestamp time;
    std::int32_t type = 0, sequence = 0, site = 0, lanes = 0;
    // getAlert returns the decoded fields, and lanes comes back as the raw bit value 3.
    decoded.getAlert(time, type, sequence, site, lanes);
    EXPECT_EQ(time.toString(), "14:30:00");
    EXPECT_EQ(type, 1);
    EXPECT_EQ(sequence, 5);
    EXPECT_EQ(site, 2);
    EXPECT_EQ(lanes, 3);
    EXPECT_EQ(decoded.getOutstationAddress(), 10);
}
