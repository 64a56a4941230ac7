/*
 * Table-driven tests of MessageDecoder across the link codes of each operating mode. A shared
 * Model connects fake outstations, one transponder and one LCC, so lane counts and configured or
 * simulated lookups differ by outstation address. Each DecodeCase names a mode, the decoder
 * arguments and the input bytes, plus the expected message type, description text and LCC-link
 * flag. decode builds a decoder for each case, and flagOf reads the flag back through the message
 * family. The second test sweeps every code with filled bodies of many lengths and requires only
 * that any returned message keeps its input bytes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "LinkMessageVectors.h"
#include "Protocol/InstToLcc.h"
#include "Protocol/Lcc/LccAcknowledge.h"
#include "Protocol/Lcc/LccAlertAcknowledge.h"
#include "Protocol/Lcc/LccControlOutstations.h"
#include "Protocol/Lcc/LccDeviceData.h"
#include "Protocol/Lcc/LccDeviceSoftwareReply.h"
#include "Protocol/Lcc/LccDeviceSoftwareRequest.h"
#include "Protocol/Lcc/LccDraskAlert.h"
#include "Protocol/Lcc/LccExtendedStatusData.h"
#include "Protocol/Lcc/LccFaultReportReply.h"
#include "Protocol/Lcc/LccMessageReject.h"
#include "Protocol/Lcc/LccMode.h"
#include "Protocol/Lcc/LccRequestFaultReport.h"
#include "Protocol/Lcc/LccReset.h"
#include "Protocol/Lcc/LccSiteData.h"
#include "Protocol/Lcc/LccStationStatusData.h"
#include "Protocol/Lcc/LccTrafficData.h"
#include "Protocol/Lcc/LccUpdateTime.h"
#include "Protocol/Lcc/SimLccAlertAcknowledge.h"
#include "Protocol/Lcc/SimLccControlOutstations.h"
#include "Protocol/Lcc/SimLccDevSoftwareRequest.h"
#include "Protocol/Lcc/SimLccDeviceData.h"
#include "Protocol/Lcc/SimLccDevicePoll.h"
#include "Protocol/Lcc/SimLccExtStatusRequest.h"
#include "Protocol/Lcc/SimLccPoll.h"
#include "Protocol/Lcc/SimLccRequestFaultReport.h"
#include "Protocol/Lcc/SimLccReset.h"
#include "Protocol/Lcc/SimLccSiteData.h"
#include "Protocol/Lcc/SimLccStationStatusRequest.h"
#include "Protocol/Lcc/SimLccTrafficData.h"
#include "Protocol/Lcc/SimLccUpdateTime.h"
#include "Protocol/LccToInst.h"
#include "Protocol/MessageDecoder.h"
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
#include "StationModelFakes.h"

using linkvectors::hexBytes;

namespace {

// The LCC's own address. Used as the device address, it makes instation messages come out with
// flag 1, while kTransponderAddress gives flag 0, as the expected flags in cases show.
constexpr std::uint8_t kLccAddress = 0x0A;
constexpr std::uint8_t kTransponderAddress = 0x05;

// The station model of every case: outstation 0x0A with one lane per site under transponder 5
// (configured and simulated) of an LCC at 0x0A; outstation 0x0B has parameters too short.
struct Model {
    // Parameter byte 1 is the lanes per site: 01 here and 03 in threeLanes. shortParameters has
    // only byte 0; the traffic cases expect one lane for it on the transponder link and no
    // statistics on the instation link.
    FakeOutstation oneLane{hexBytes("07 01")};
    FakeOutstation threeLanes{hexBytes("07 03")};
    FakeOutstation shortParameters{hexBytes("07")};
    FakeTransponder transponder;
    FakeLcc lcc;
    Model()
    {
        // 0x0B is configured but not simulated, and 0x0C is simulated but not configured, so the
        // same TRAFFIC DATA bytes decode or fail depending on which map the mode consults.
        transponder.configured = {{0x0A, &oneLane}, {0x0B, &shortParameters}};
        transponder.simulated = {{0x0A, &oneLane}, {0x0C, &threeLanes}};
        lcc.address = kLccAddress;
        // Address 5 is the only transponder, so instation TRAFFIC DATA with device address
        // kLccAddress finds no transponder and yields no message.
        lcc.configured = {{kTransponderAddress, &transponder}};
        lcc.simulated = {{kTransponderAddress, &transponder}};
    }
};

// One expected decode. For the control-outstations types the test checks only the description's
// prefix and ignores the stored text.
struct DecodeCase {
    OperatingMode mode;
    MessageDecoder::Arguments arguments;
    ByteSequence bytes;
    // null: no message.
    const std::type_info* type;
    std::string description;
    // Expected isLccLink value. -1 is what flagOf returns for families other than InstToLcc and
    // LccToInst, so the transponder cases leave it unset.
    int lccLinkFlag = -1;
};

// Builds a fresh decoder for every case, so no mode or state carries over. The transponder link
// gets the transponder and no setMode call; every other mode gets the LCC plus setMode. The five
// Arguments fields become decode's five positional parameters.
std::unique_ptr<DraskMessage> decode(const Model& model, const DecodeCase& c)
{
    std::unique_ptr<MessageDecoder> decoder;
    if (c.mode == OperatingMode::LccTransponder) {
        decoder = std::make_unique<MessageDecoder>(c.bytes, &model.transponder);
    } else {
        decoder = std::make_unique<MessageDecoder>(c.bytes, &model.lcc);
        decoder->setMode(c.mode);
    }
    const MessageDecoder::Arguments& a = c.arguments;
    return decoder->decode(a.acknowledgementAllowed, a.deviceAddress, a.lccLinkFlagGiven,
                           a.compareAnyway, a.lccLinkFlag);
}

// Downcasts by the family the message reports, not by its dynamic type, so a flag is read only
// from messages reporting InstToLcc or LccToInst.
int flagOf(const DraskMessage& message)
{
    if (message.getFamily() == MessageFamily::InstToLcc) {
        return static_cast<const InstToLcc&>(message).isLccLink();
    }
    if (message.getFamily() == MessageFamily::LccToInst) {
        return static_cast<const LccToInst&>(message).isLccLink();
    }
    return -1;
}

std::vector<DecodeCase> cases()
{
    const OperatingMode tpr = OperatingMode::LccTransponder;
    const OperatingMode lcc = OperatingMode::InstationLcc;
    const OperatingMode ip = OperatingMode::InstationLccIp;
    const OperatingMode sim = OperatingMode::LccSimulation;
    // Judged by the cases, a first field of 1 lets the one-byte 39 or BC decode as
    // acknowledgements, and 36 as an acknowledgement of RESET. With it at 0, 36 decodes as a
    // reset.
    const MessageDecoder::Arguments ack{1, 0, 0, 0, 0};
    const MessageDecoder::Arguments noAck{0, 0, 0, 0, 0};
    // Own address: instation messages carry flag 1. Relayed ones carry 0, except LCC MODE (BF),
    // which the cases expect at 1 either way.
    const MessageDecoder::Arguments ownLcc{1, kLccAddress, 0, 0, 0};
    // Here the flag given and the flag are 0. With {1, 5, 1, 0, 1} the IP link takes the given
    // flag 1, while the serial link still derives 0 from address 5. With the compare-anyway field
    // set, the IP link derives 1 from kLccAddress despite a given 0.
    const MessageDecoder::Arguments relayed{1, kTransponderAddress, 0, 0, 0};
    const MessageDecoder::Arguments relayedNoAck{0, kTransponderAddress, 0, 0, 0};
    // In LCC Simulation the first argument is the device address.
    const MessageDecoder::Arguments simOwn{kLccAddress, 0, 0, 0, 0};
    // In LCC Simulation, the polls BC and BE are expected with flag 1 even from address 5, and no
    // acknowledgement is decoded at all.
    const MessageDecoder::Arguments simRelayed{kTransponderAddress, 0, 0, 0, 0};
    const ByteSequence device = linkvectors::deviceDataExample();
    const ByteSequence traffic = linkvectors::kTrafficDataExample;
    const std::string trafficText = linkvectors::kTrafficDataTextAfterAddress;
    const ByteSequence status = linkvectors::kStationStatusExample;
    const std::string statusText = linkvectors::stationStatusText(6);
    const ByteSequence extended = linkvectors::kExtendedStatusExample;
    // The extended-status text ends with two extra CRLFs on the transponder and instation links.
    const std::string extendedText = linkvectors::kExtendedStatusTextAfterAddress + "\r\n\r\n";
    const std::string alertText = "Outstation address: 012 (0AH)\r\n\r\nTimestamp: "
                                  "14:30:00\r\nAlert type: Flow Threshold\r\nAlert sequence "
                                  "number: 6\r\nSite 1:\r\nFlow band: 3";
    // Decodes as outstation 0x0A, time 0E 1E 00 = 14:30:00, sequence 6, and site 1 with flow band
    // 3. Three-digit addresses in descriptions are octal: 0x0A prints 012, 0x0B prints 013, 0xFF
    // prints 377. The alert acknowledgement prints decimal 10 instead.
    const ByteSequence alert = hexBytes("B8 0A 0E 1E 00 02 06 01 03");
    // Fields in order: destination 05, source 01, PSN 03, MSN 07 and CI 39. The expected text
    // reads the last byte 04 as a PSN sequence error.
    const ByteSequence reject = hexBytes("3F 05 01 03 07 39 04");
    const std::string rejectText =
        "Rejected Destination Address: 005 (05H)\r\nRejected Source Address: 001 "
        "(01H)\r\nRejected PSN: 003 (03H)\r\nRejected MSN: 007 (07H)\r\nRejected CI: "
        "39H\r\n\r\nPSN sequence error\r\n";
    const std::string control =
        "Outstation address: 005 (05H)\r\n\r\nSite 1:\r\nEnabled: None\r\n" +
        linkvectors::kDisabledAll + "\r\n\r\n";
    // Code B4, outstation 05 and four zero bytes; only the leading outstation line of its
    // description is checked.
    const ByteSequence controlBytes = hexBytes("B4 05 00 00 00 00");
    // Replaces the first 20 characters, exactly "Outstation address: ", with the capitalised form
    // used by instation messages. For example, "Outstation address: 012 (0AH)..." becomes
    // "Outstation Address: 012 (0AH)...".
    auto lccText = [](std::string text) { return "Outstation Address: " + text.substr(20); };

    // Within a mode, the same code can decode, be acknowledged or be refused depending on the
    // arguments and the station model. For example, 10 17 3B 3B decodes as 23:59:59 (0x17 = 23,
    // 0x3B = 59), while 10 18 00 00, hour 24, gives no message. Likewise B6 0A alone is too short
    // in every link mode.
    return {
        // ---- Transponder link: the acknowledgement comes first, whatever the code.
        {tpr, ack, hexBytes("39"), &typeid(TransponderAcknowledge),
         "Acknowledge to message: SITE DATA"},
        {tpr, ack, hexBytes("BC"), &typeid(TransponderAcknowledge),
         "Acknowledge to message: DEVICE POLL"},
        {tpr, ack, hexBytes("1D"), &typeid(TransponderFaultReportReply), "No faults"},
        {tpr, noAck, hexBytes("36"), &typeid(TransponderReset), ""},
        {tpr, noAck, hexBytes("1B"), &typeid(TransponderRequestFaultReport), ""},
        {tpr, noAck, hexBytes("20"), &typeid(TransponderStationStatusRequest), ""},
        {tpr, ack, hexBytes("10 17 3B 3B"), &typeid(TransponderUpdateTime), "Time: 23:59:59"},
        {tpr, ack, status, &typeid(TransponderStationStatusData), statusText},
        {tpr, ack, hexBytes("23 05"), &typeid(TransponderDeviceSoftwareRequest),
         "Outstation address: 005 (05H)\r\n"},
        {tpr, ack, hexBytes("25 05 00 07"), &typeid(TransponderDeviceModificationReply),
         "Outstation address: 005 (05H)\r\nSoftware modification: 0 (00H)\r\nStores type number: 7 "
         "(07H)\r\n\r\n"},
        {tpr, ack, hexBytes("39 61 01 05 00 00"), &typeid(TransponderSiteData),
         "D Header: 97 (61H)\r\nNumber of Outstations: 1\r\n\r\nOutstation address: 005 "
         "(05H)\r\n\r\nCRC: 0000"},
        {tpr, ack, reject, &typeid(TransponderMessageReject), rejectText},
        {tpr, ack, device, &typeid(TransponderDeviceData),
         "Outstation address: 012 (0AH)" + linkvectors::kDeviceDataTextAfterAddress},
        {tpr, ack, hexBytes("B0 FF"), &typeid(TransponderExtendedStatusDataRequest),
         "All Outstations: 377 (FFH)\r\n"},
        {tpr, ack, extended, &typeid(TransponderExtendedStatusData),
         "Outstation address: 012 (0AH)" + extendedText},
        {tpr, ack, controlBytes, &typeid(TransponderControlOutstations), ""},
        {tpr, ack, traffic, &typeid(TransponderTrafficData),
         "Outstation address: 012 (0AH)" + trafficText + "\r\n\r\n"},
        {tpr, ack, alert, &typeid(TransponderDraskAlert), alertText},
        {tpr, ack, hexBytes("BA 0A C8"), &typeid(TransponderAlertAcknowledge),
         "Outstation address: 10 (0AH)\r\nAlert sequence number: 200 (C8H)"},
        // Lanes per site 0 for parameters of two bytes or more with byte 1 of 0 is taken as it is;
        // too short parameters give 1.
        {tpr, ack, hexBytes("B6 0B 0C 1E 05 1A 2B 0F 1F 64 0A 02 01 00 19 0C"),
         &typeid(TransponderTrafficData),
         "Outstation address: 013 (0BH)" + trafficText + "\r\n\r\n"},
        {tpr, ack, hexBytes("B6 0A"), nullptr, ""},
        {tpr, ack, hexBytes("BF 03 00 00"), nullptr, ""},
        {tpr, ack, hexBytes("BC 00"), nullptr, ""},
        {tpr, ack, hexBytes("10 18 00 00"), nullptr, ""},

        // ---- Instation side: the flag from the address, the acknowledgement first.
        {lcc, ownLcc, hexBytes("39"), &typeid(LccAcknowledge), "Acknowledge to message: SITE DATA",
         1},
        {lcc, relayed, hexBytes("39"), &typeid(LccAcknowledge), "Acknowledge to message: SITE DATA",
         0},
        {lcc, ownLcc, hexBytes("1D"), &typeid(LccFaultReportReply), "No faults", 1},
        {lcc, relayedNoAck, hexBytes("36"), &typeid(LccReset), "", 0},
        {lcc, relayedNoAck, hexBytes("23"), nullptr, ""},
        {lcc, relayed, hexBytes("10 17 3B 3B"), &typeid(LccUpdateTime), "Time: 23:59:59", 0},
        {lcc, relayedNoAck, hexBytes("1B"), &typeid(LccRequestFaultReport), "", 0},
        {lcc, relayed, status, &typeid(LccStationStatusData), statusText, 0},
        {lcc, relayed, hexBytes("23 05"), &typeid(LccDeviceSoftwareRequest),
         "Outstation address: 005 (05H)\r\n", 0},
        {lcc, relayed, hexBytes("25 05 00 00"), &typeid(LccDeviceSoftwareReply),
         "Outstation address: 005 (05H)\r\nNo data was available for this device\r\n\r\n", 0},
        {lcc, ownLcc, hexBytes("39 00 01 05 00 00"), &typeid(LccSiteData),
         "D Header: 0 (00H)\r\nNumber of Transponders: 1\r\n\r\nTransponder address: 005 "
         "(05H)\r\n\r\nCRC: 0000",
         1},
        {lcc, relayed, reject, &typeid(LccMessageReject), rejectText, 0},
        {lcc, relayed, device, &typeid(LccDeviceData),
         "Outstation Address: 012 (0AH)" + linkvectors::kDeviceDataTextAfterAddress, 0},
        {lcc, relayed, extended, &typeid(LccExtendedStatusData),
         "Outstation Address: 012 (0AH)" + extendedText, 0},
        {lcc, relayed, controlBytes, &typeid(LccControlOutstations), "", 0},
        {lcc, relayed, traffic, &typeid(LccTrafficData),
         "Outstation Address: 012 (0AH)" + trafficText + "\r\n\r\n", 0},
        {lcc, relayed, alert, &typeid(LccDraskAlert), lccText(alertText), 0},
        {lcc, relayed, hexBytes("BA 0A C8"), &typeid(LccAlertAcknowledge),
         "Outstation address: 10 (0AH)\r\nAlert sequence number: 200 (C8H)", 0},
        {lcc, relayed, hexBytes("BF 03 00 00"), &typeid(LccMode), "LCC Mode: NORMAL", 1},
        // TRAFFIC DATA needs the configured transponder and outstation; parameters too short
        // give no statistics.
        {lcc, ownLcc, traffic, nullptr, ""},
        {lcc, relayed, hexBytes("B6 0C 0C 1E 05 1A 2B 0F 1F 64 0A 02 01 00 19 0C"), nullptr, ""},
        {lcc, relayed, hexBytes("B6 0B 0C 1E 05 1A 2B 0F 1F 64 0A 02 01 00 19 0C"),
         &typeid(LccTrafficData),
         "Outstation Address: 013 (0BH)\r\n\r\nTimestamp: 12:30:05\r\n\r\nConfiguration Data CRC: "
         "1A2BH\r\nNo statistics selected\r\n\r\n\r\n",
         0},
        {lcc, relayed, hexBytes("B6 0A"), nullptr, ""},
        // Codes the instation side does not decode.
        {lcc, relayedNoAck, hexBytes("20"), nullptr, ""},
        {lcc, relayedNoAck, hexBytes("BC"), nullptr, ""},
        {lcc, relayedNoAck, hexBytes("BE"), nullptr, ""},
        {lcc, relayed, hexBytes("B0 05"), nullptr, ""},
        // The serial link compares the address whatever the caller imposes; the IP link may impose.
        {lcc,
         {1, kTransponderAddress, 1, 0, 1},
         hexBytes("36"),
         &typeid(LccAcknowledge),
         "Acknowledge to message: RESET",
         0},
        {ip,
         {1, kTransponderAddress, 1, 0, 1},
         hexBytes("36"),
         &typeid(LccAcknowledge),
         "Acknowledge to message: RESET",
         1},
        {ip, {0, kLccAddress, 1, 0, 0}, hexBytes("36"), &typeid(LccReset), "", 0},
        {ip, {0, kLccAddress, 1, 1, 0}, hexBytes("36"), &typeid(LccReset), "", 1},

        // ---- Simulated LCC: no acknowledgement rule; the polls are always the LCC's own.
        {sim, simRelayed, hexBytes("36"), &typeid(SimLccReset), "", 0},
        {sim, simOwn, hexBytes("36"), &typeid(SimLccReset), "", 1},
        {sim, simRelayed, hexBytes("BC"), &typeid(SimLccDevicePoll), "", 1},
        {sim, simRelayed, hexBytes("BE"), &typeid(SimLccPoll), "", 1},
        {sim, simOwn, hexBytes("10 17 3B 3B"), &typeid(SimLccUpdateTime), "Time: 23:59:59", 1},
        {sim, simOwn, hexBytes("1B"), &typeid(SimLccRequestFaultReport), "", 1},
        {sim, simOwn, hexBytes("20"), &typeid(SimLccStationStatusRequest), "", 1},
        {sim, simOwn, hexBytes("23 07 FF"), &typeid(SimLccDevSoftwareRequest),
         "Outstation: 007 (07H)\r\nOutstation: 377 (FFH)\r\n", 1},
        {sim, simRelayed, hexBytes("39 61 01 09 00 00"), &typeid(SimLccSiteData),
         "D Header: 97 (61H) from LCC\r\nNumber of Outstations: 1\r\n  Outstation: 011 "
         "(09H)\r\n\r\nCRC: 0000",
         0},
        {sim, simRelayed, device, &typeid(SimLccDeviceData),
         "Outstation address: 012 (0AH)" + linkvectors::kDeviceDataTextAfterAddress, 0},
        {sim, simRelayed, hexBytes("B0 0A"), &typeid(SimLccExtStatusRequest),
         "Outstation: 012 (0AH)\r\n", 0},
        {sim, simRelayed, controlBytes, &typeid(SimLccControlOutstations), control.substr(0, 31),
         0},
        {sim, simRelayed, traffic, &typeid(SimLccTrafficData),
         "Outstation address: 012 (0AH)" + trafficText, 0},
        // Simulated outstation 0x0C has three lanes: one lane's bytes do not fit.
        {sim, simRelayed, hexBytes("B6 0C 0C 1E 05 1A 2B 0F 1F 64 0A 02 01 00 19 0C"), nullptr, ""},
        // Missing outstation: one lane.
        {sim, simRelayed, hexBytes("B6 0D 0C 1E 05 1A 2B 0F 1F 64 0A 02 01 00 19 0C"),
         &typeid(SimLccTrafficData), "Outstation address: 015 (0DH)" + trafficText, 0},
        {sim, simRelayed, hexBytes("BA 03 2A"), &typeid(SimLccAlertAcknowledge),
         "Transponder address: 003 (03H)\r\nAlert sequence number: 42", 0},
        // Codes the simulated LCC does not decode, and no acknowledgement.
        {sim, simOwn, hexBytes("39"), nullptr, ""},
        {sim, simOwn, hexBytes("1D"), nullptr, ""},
        {sim, simOwn, reject, nullptr, ""},
        {sim, simOwn, alert, nullptr, ""},
        {sim, simOwn, status, nullptr, ""},
        {sim, simOwn, hexBytes("BF 03 00 00"), nullptr, ""},
    };
}

}  // namespace

// Runs every case against one shared Model, which the decoders only read.
TEST(LinkMessageDecoder, EveryCodeOfTheLinkTables)
{
    const Model model;
    for (const DecodeCase& c : cases()) {
        // The label carries the mode number and at most the first four bytes, so a failure names
        // its case.
        const std::string label =
            "mode " + std::to_string(int(c.mode)) + " bytes " + bytesToHex(c.bytes.mid(0, 4));
        const std::unique_ptr<DraskMessage> message = decode(model, c);
        // A null expected type means the decoder must refuse the bytes.
        if (c.type == nullptr) {
            EXPECT_EQ(message, nullptr) << label;
            continue;
        }
        // ASSERT, because the checks below dereference the message. A failure here ends the whole
        // test and skips the remaining cases.
        ASSERT_NE(message, nullptr) << label;
        // Compares exact dynamic types, so a subclass of the expected type fails.
        EXPECT_EQ(std::type_index(typeid(*message)), std::type_index(*c.type)) << label;
        // Every decoded message must keep, unchanged, the bytes it was built from.
        EXPECT_EQ(message->getBytes(), c.bytes) << label;
        if (c.type == &typeid(TransponderControlOutstations) ||
            c.type == &typeid(LccControlOutstations) ||
            c.type == &typeid(SimLccControlOutstations)) {
            // Control-outstations descriptions are checked only for their leading address line,
            // with a capital A for the instation type.
            EXPECT_EQ(message->getDescription().find(c.type == &typeid(LccControlOutstations)
                                                         ? "Outstation Address: 005"
                                                         : "Outstation address: 005"),
                      0u)
                << label;
        } else {
            EXPECT_EQ(message->getDescription(), c.description) << label;
        }
        // The flag is checked for every decoded message, including transponder ones, which must
        // give -1.
        EXPECT_EQ(flagOf(*message), c.lccLinkFlag) << label;
    }
}

// 4 modes × 256 codes × 12 lengths × 3 fills gives 36,864 decodes on one Model extended with extra
// outstations.
TEST(LinkMessageDecoder, AnyBytesWithConfiguredLaneCountsAreSafe)
{
    // Every code with short and long bodies on the link modes, with outstations of 0, 1 and 3
    // lanes per site and too short parameters: whatever comes back, nothing is read past the end
    // (the sanitiser build checks).
    Model model;
    // For codes whose byte 1 is the outstation, as in TRAFFIC DATA, the fills pick the outstation:
    // 0x00 finds noLanes, 0x0B the short parameters, and 0xFF three lanes when configured or no
    // lanes when simulated.
    const FakeOutstation noLanes(hexBytes("07 00"));
    model.transponder.configured[0x00] = &noLanes;
    model.transponder.configured[0xFF] = &model.threeLanes;
    model.transponder.simulated[0xFF] = &noLanes;
    const OperatingMode modes[] = {OperatingMode::LccTransponder, OperatingMode::LccSimulation,
                                   OperatingMode::InstationLcc, OperatingMode::InstationLccIp};
    for (const OperatingMode mode : modes) {
        for (int code = 0; code < 256; ++code) {
            // The one-lane TRAFFIC DATA in cases is 16 bytes, so 15, 16 and 17 straddle a fitting
            // length; 1 leaves only the code byte.
            for (std::size_t length : {1u, 2u, 3u, 7u, 12u, 15u, 16u, 17u, 29u, 70u, 72u, 90u}) {
                for (std::uint8_t fill :
                     {std::uint8_t{0x00}, std::uint8_t{0x0B}, std::uint8_t{0xFF}}) {
                    ByteSequence bytes(length, fill);
                    // Byte 0 is the code; every other byte keeps the fill.
                    bytes[0] = static_cast<std::uint8_t>(code);
                    // The first argument 1 is the device address in LCC Simulation; the other
                    // modes get device address 5 with acknowledgements allowed.
                    const DecodeCase c{mode, {1, kTransponderAddress, 0, 0, 0}, bytes, nullptr, ""};
                    const std::unique_ptr<DraskMessage> message = decode(model, c);
                    // Getting no message back is acceptable; only a returned message is checked.
                    if (message) {
                        EXPECT_EQ(message->getBytes(), bytes);
                    }
                }
            }
        }
    }
}
