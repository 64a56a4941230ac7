/*
 * Checks how LogEntry builds a log line from a message, frame, text or terminal record, and how
 * the classification functions choose each entry's log type. The fixture's fake clock stands at
 * 09:05:07.045, so entries that read the clock print "09:05:07.04" ahead of the source label, the
 * address part and the summary text. Stub message classes that no family's table lists expose the
 * families' default types, and three more stubs are registered during a test through
 * addLogClassification. Other tests check the caption of every log type and the fields each
 * factory fills.
 */
#include "Logger/LogEntry.h"

#include <gtest/gtest.h>

#include <string>

#include "Logger/LogClassification.h"
#include "Platform/Assert.h"
#include "Platform/Clock.h"
#include "Protocol/EngineersTerminal/HostStatus.h"
#include "Protocol/EngineersTerminal/LinkMessageReport.h"
#include "Protocol/EngineersTerminal/LoggingControl.h"
#include "Protocol/EngineersTerminal/StationStatusData.h"
#include "Protocol/EngineersTerminal/StationStatusRequest.h"
#include "Protocol/Frames/SDLCFrame.h"
#include "Protocol/InstToLcc.h"
#include "Protocol/LccToInst.h"
#include "Protocol/LccToVesk.h"
#include "Protocol/Outstation/AlertAcknowledge.h"
#include "Protocol/Outstation/DeviceData.h"
#include "Protocol/Outstation/DeviceModificationReply.h"
#include "Protocol/Outstation/DeviceModificationRequest.h"
#include "Protocol/Outstation/DraskAlert.h"
#include "Protocol/Outstation/ExtendedStatusReply.h"
#include "Protocol/Outstation/ExtendedStatusRequest.h"
#include "Protocol/Outstation/OutstationControl.h"
#include "Protocol/Outstation/OutstationUpdateTime.h"
#include "Protocol/Outstation/TrafficData.h"
#include "Protocol/Outstation/VehicleData.h"
#include "Protocol/OutstationToVesk.h"
#include "Protocol/TransponderToVesk.h"
#include "Protocol/VeskToLcc.h"
#include "Protocol/VeskToOutstation.h"
#include "Protocol/VeskToTransponder.h"
#include "Support/StubMessage.h"

namespace {

// Classes no family lists, to see the families' defaults.
using OtherToOutstation = testsupport::StubMessage<VeskToOutstation, "OTHER">;
using OtherFromOutstation = testsupport::StubMessage<OutstationToVesk, "OTHER">;
using OtherToTransponder = testsupport::StubMessage<VeskToTransponder, "UPDATE TIME">;
using OtherFromTransponder = testsupport::StubMessage<TransponderToVesk, "OTHER">;
using OtherToLcc = testsupport::StubMessage<VeskToLcc, "OTHER">;
using OtherFromLcc = testsupport::StubMessage<LccToVesk, "OTHER">;
using OtherInstToLcc = testsupport::StubMessage<InstToLcc, "LCC POLL">;
using OtherLccToInst = testsupport::StubMessage<LccToInst, "OTHER">;

// Stand-ins for LCC-link classes, added to the table the way a later folder adds its own.
using ResetToLcc = testsupport::StubMessage<InstToLcc, "RESET", 0x7D>;
using ModeFromLcc = testsupport::StubMessage<LccToInst, "LCC MODE", 0x7D>;
using FrameToOutstation = testsupport::StubMessage<VeskToOutstation, "FRAME", 0x7D>;

// Only the time reaches the summaries; the date just makes a complete local time.
platform::LocalTime at(int h, int m, int s, int ms)
{
    return platform::makeLocalTime(2012, 1, 2, h, m, s, ms);
}

class LogEntryTest : public ::testing::Test {
protected:
    // Lives for the whole test, so every entry made without an explicit timestamp reads this time.
    platform::ScopedFakeClock m_clock{at(9, 5, 7, 45)};
};

TEST_F(LogEntryTest, SummaryLinesOfTheExamples)
{
    DeviceData deviceData(ByteSequence{0x13});
    // For an outstation, address 10 prints as three octal digits, "012".
    EXPECT_EQ(LogEntry::message(1, 10, deviceData, false, false, false).getSummary(),
              "09:05:07.04 OUTSTATION 012 DEVICE DATA");
    // The argument 1 puts the poll on the LCC link, which labels it "LCC" with the address as two
    // hex digits, "0A".
    OtherInstToLcc poll(1);
    EXPECT_EQ(LogEntry::message(2, 10, poll, false, false, false).getSummary(),
              "09:05:07.04 LCC 0A LCC POLL");
    OtherToTransponder updateTime;
    // Address 255 prints as BROADCAST instead of a number.
    EXPECT_EQ(LogEntry::message(3, 255, updateTime, false, false, false).getSummary(),
              "09:05:07.04 TRANSPONDER BROADCAST UPDATE TIME");
    // A BadMessage text entry is labelled SYSTEM.
    EXPECT_EQ(LogEntry::text(4, LogType::BadMessage, "BAD MESSAGE RECEIVED", "x",
                             PrecisionTimestamp(9, 5, 7, 45))
                  .getSummary(),
              "09:05:07.04 SYSTEM BAD MESSAGE RECEIVED");
}

TEST_F(LogEntryTest, OutstationLabelsAndAddressParts)
{
    DeviceData m(ByteSequence{0x13});
    struct Case {
        std::uint8_t address;
        bool isOs, isOal, isIpOal;
        const char* place;
        const char* expected;
    };
    // The address prints in octal (10 as 012, 0 as 000). The OS form shows the place name instead,
    // or BROADCAST for 255. The last flag adds "OAL" before OUTSTATION through message but gives
    // "IP OAL" through messageAt; with isOs false the place is ignored and the octal address kept.
    const Case cases[] = {
        {10, false, false, false, "", "09:05:07.04 OUTSTATION 012 DEVICE DATA"},
        {0, false, false, false, "", "09:05:07.04 OUTSTATION 000 DEVICE DATA"},
        {10, false, true, false, "", "09:05:07.04 OAL OUTSTATION 012 DEVICE DATA"},
        {10, true, false, false, "M25/4512A", "09:05:07.04 OS M25/4512A DEVICE DATA"},
        {255, true, false, false, "M25/4512A", "09:05:07.04 OS BROADCAST DEVICE DATA"},
        {10, true, false, true, "10.0.0.1:5000", "09:05:07.04 IP OAL 10.0.0.1:5000 DEVICE DATA"},
        {10, false, false, true, "10.0.0.1:5000", "09:05:07.04 IP OAL 012 DEVICE DATA"},
    };
    for (const Case& c : cases) {
        LogEntry e = c.isOal
                         ? LogEntry::message(1, c.address, m, c.isOs, false, true)
                         : LogEntry::messageAt(1, c.address, m, c.place, c.isOs, false, c.isIpOal);
        EXPECT_EQ(e.getSummary(), c.expected);
    }
}

TEST_F(LogEntryTest, LabelsOfEverySource)
{
    const PrecisionTimestamp t(9, 5, 7, 45);
    OtherToTransponder toTpr;
    OtherInstToLcc toLcc(1);
    // Address 10, and the 3 that the summary prints as N(R)=3.
    SDLCFrame rr(10, true, FrameType::RR, 3, 0);
    HostStatus host(ByteSequence{0x24, 1, 10, 2});
    LoggingControl logging(0, true, false);
    struct Case {
        LogEntry entry;
        const char* expected;
    };
    // Text entries of the frame types still print an address part, 000 here, while ET entries
    // print only a direction: HostStatus as received, LoggingControl as sent. The LCC address
    // prints as two hex digits, 171 as AB and 255 as BROADCAST, and an empty summary leaves the
    // trailing space after the label.
    const Case cases[] = {
        {LogEntry::text(1, LogType::ScriptTrace, "S", "", t), "09:05:07.04 TRACE SCRIPT: S"},
        {LogEntry::text(1, LogType::HdlcFrame, "S", "", t), "09:05:07.04 HDLC FRAME: 000 S"},
        {LogEntry::text(1, LogType::HdlcFrameDescription, "S", "", t),
         "09:05:07.04 HDLC FRAME DESCRIPTION: 000 S"},
        {LogEntry::frame(1, rr), "09:05:07.04 HDLC FRAME: 012 RR; N(R)=3"},
        {LogEntry::garbage(1, ByteSequence{1, 2}), "09:05:07.04 ET (RX): Garbage Data"},
        {LogEntry::engineersTerminal(1, host, false), "09:05:07.04 ET (RX): HOST STATUS"},
        {LogEntry::engineersTerminal(1, logging, false), "09:05:07.04 ET (TX): LOGGING CONTROL"},
        {LogEntry::text(1, LogType::EtFrameMessage, "S", "", t),
         "09:05:07.04 ET (TX): <User Defined> S"},
        {LogEntry::text(1, LogType::EtStlBaudRatesSet, "S", "", t), "09:05:07.04 ET (TX): S"},
        {LogEntry::text(1, LogType::EtStlBaudRateReply, "S", "", t), "09:05:07.04 ET (RX): S"},
        {LogEntry::text(1, LogType::StlFaultReportReply, "S", "", t), "09:05:07.04 ET (RX): S"},
        {LogEntry::text(1, LogType::EtStlLoopStatusRequest, "S", "", t), "09:05:07.04 ET (TX): S"},
        {LogEntry::message(1, 10, toTpr, false, false, false),
         "09:05:07.04 TRANSPONDER 012 UPDATE TIME"},
        {LogEntry::message(1, 0, toLcc, false, false, false), "09:05:07.04 LCC 00 LCC POLL"},
        {LogEntry::message(1, 171, toLcc, false, false, false), "09:05:07.04 LCC AB LCC POLL"},
        {LogEntry::message(1, 255, toLcc, false, false, false),
         "09:05:07.04 LCC BROADCAST LCC POLL"},
        {LogEntry::ipMonitor(1, 3, "1.2.3.4:5", "S", "D"),
         "09:05:07.04 IP MONITOR FRAME: 1.2.3.4:5 S"},
        {LogEntry::system(1, "STARTUP", "D"), "09:05:07.04 SYSTEM STARTUP"},
        {LogEntry::text(1, LogType::RxTimeout, "RX TIMEOUT", "", t),
         "09:05:07.04 SYSTEM RX TIMEOUT"},
        {LogEntry::text(1, LogType::InvalidFrame, "", "", t), "09:05:07.04 SYSTEM "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.entry.getSummary(), c.expected);
}

TEST(LogTypeTest, FilterActionCaptionOfEveryType)
{
    // The list holds 90 captions, indexes 0 to 89, with the & marks kept as written; a larger
    // kLogTypeCount would leave null slots, which the ASSERT_NE below reports by index.
    const char* const expected[kLogTypeCount] = {
        "&System",
        "Tra&ce Script",
        "&Device Data",
        "De&vice Modification Request",
        "Device &Modification Reply",
        "&Extended Status Request",
        "E&xtended Status Reply",
        "&Outstation Control",
        "Outstation Update &Time",
        "T&raffic Data",
        // 10
        "&Vehicle Data",
        "DRASK A&lert",
        "&Alert Acknowledge",
        "ActionFilterGenericOutstation",
        "HDLC &Frames",
        "HDLC Frame &Description",
        "HDLC &Information Frames",
        "HDLC &Supervisory Frames",
        "HDLC &Unnumbered Frames",
        "",
        // 20
        "HDLC Un&numbered Information Frames",
        "",
        "ET Device Modification Request",
        "ET Extended Status Request",
        "ET Logging Control",
        "ET Device Modification Reply",
        "ET Extended Status Reply",
        "ET Host Status",
        "ET DRASK Alert",
        "ET Vehicle Data",
        // 30
        "ET Station Status Request",
        "ET Station Status Data",
        "ET Link Message Report",
        "ET Frame Message",
        "ET STL Set Baud Rate",
        "ET STL Baud Rate Request",
        "ET STL Baud Rate Reply",
        "ET STL Fault Request",
        "ET STL Fault Reply",
        "ET STL Loop Status Request",
        // 40
        "ET STL Loop Status Reply",
        "Reset",
        "Message Acknowledge",
        "Update Time",
        "Request Fault Report",
        "Fault Report Reply",
        "Station Status Request",
        "Station Status Data",
        "Device Software Request",
        "Device Software Reply",
        // 50
        "Site Data",
        "Message Reject",
        "Device Data",
        "Request Extended Status Data",
        "Extended Status Data",
        "Control Outstations",
        "Traffic Data",
        "DRASK Alert",
        "Alert Acknowledge",
        "&User Defined Transponder",
        // 60
        "Reset",
        "Message Acknowledge",
        "Update Time",
        "Request Fault Report",
        "Fault Report Reply",
        "Station Status Request",
        "Station Status Data",
        "Device Software Request",
        "Device Software Reply",
        "Site Data",
        // 70
        "Message Reject",
        "Device Data",
        "Request Extended Status Data",
        "Extended Status Data",
        "Control Outstations",
        "Traffic Data",
        "DRASK Alert",
        "Alert Acknowledge",
        "Device Poll",
        "LCC Poll",
        // 80
        "LCC Mode",
        "",
        "&TCP/IP Frame",
        "Invalid Frame",
        "Frame Reject",
        "Tx Failure",
        "Rx Failure",
        "Tx Error",
        "Rx Timeout",
        "Bad Message",
    };
    for (int t = 0; t < kLogTypeCount; ++t) {
        ASSERT_NE(expected[t], nullptr) << t;
        EXPECT_EQ(logTypeCaption(toLogType(t)), expected[t]) << t;
    }
    // The LCC link repeats the transponder link's captions.
    for (int t = 60; t <= 77; ++t)
        EXPECT_EQ(logTypeCaption(toLogType(t)), logTypeCaption(toLogType(t - kLccLinkTypeOffset)))
            << t;
    // Values past either end of the table, 90 and -1, give an empty caption.
    EXPECT_EQ(logTypeCaption(toLogType(90)), "");
    EXPECT_EQ(logTypeCaption(toLogType(-1)), "");
}

TEST_F(LogEntryTest, TypeAbove89HasNoLabelAndIsAsserted)
{
    int asserted = 0;
    // The hook swaps the assertion handler for a counter; the handler it returns is put back at
    // the end so later tests keep the usual behaviour.
    auto previous = platform::setAssertionHook([&](const std::string&) { ++asserted; });
    LogEntry e = LogEntry::text(1, toLogType(90), "S", "", PrecisionTimestamp(1, 2, 3, 0));
    // An out-of-range type gives an empty label and exactly one assertion.
    EXPECT_EQ(e.getSourceLabel(), "");
    EXPECT_EQ(asserted, 1);
    platform::setAssertionHook(previous);
}

TEST_F(LogEntryTest, FieldsOfEachSource)
{
    DeviceModificationReply reply(ByteSequence{0x20, 0x0A, 0xFF});
    ASSERT_TRUE(reply.describe());
    // The fifth argument sets the spare flag; the detail holds the lines describe() produced.
    LogEntry m = LogEntry::message(7, 10, reply, false, true, false);
    EXPECT_EQ(m.getType(), LogType::DeviceModificationReply);
    EXPECT_EQ(m.getSequenceNumber(), 7u);
    EXPECT_EQ(m.getHex(), "20 0A FF");
    EXPECT_EQ(m.getDetail(), "Software modification: 10 (0AH)\r\nStores type number: 255 (FFH)");
    EXPECT_TRUE(m.getSpareFlag());
    // The message factory reads the fake clock, so its timestamp prints like the explicit ones.
    EXPECT_EQ(m.getTimestamp().toString(), "09:05:07.04");

    // Garbage entries get a fixed summary, no detail, address 0, and their bytes as upper-case hex
    // pairs separated by spaces.
    LogEntry garbage = LogEntry::garbage(1, ByteSequence{0xDE, 0xAD});
    EXPECT_EQ(garbage.getType(), LogType::EtGarbage);
    EXPECT_EQ(garbage.getSummaryText(), "Garbage Data");
    EXPECT_EQ(garbage.getDetail(), "");
    EXPECT_EQ(garbage.getHex(), "DE AD");
    EXPECT_EQ(garbage.getAddress(), 0);

    LogEntry system = LogEntry::system(2, "S", "D");
    // System entries carry no bytes, so the hex text is empty.
    EXPECT_EQ(system.getHex(), "");
    EXPECT_EQ(system.getType(), LogType::System);

    // The second argument is the entry's address and the third its place name.
    LogEntry ip = LogEntry::ipMonitor(3, 9, "p", "s", "d");
    EXPECT_EQ(ip.getType(), LogType::IpMonitorFrame);
    EXPECT_EQ(ip.getAddress(), 9);
    EXPECT_EQ(ip.getPlaceName(), "p");

    // A copy gives the same summary and bytes as the entry it came from.
    LogEntry copy(m);
    EXPECT_EQ(copy.getSummary(), m.getSummary());
    EXPECT_EQ(copy.getBytes(), m.getBytes());
}

TEST_F(LogEntryTest, FrameEntries)
{
    struct Case {
        FrameType type;
        LogType expected;
    };
    // INFO maps to information frames, the four supervisory kinds to supervisory, UI to unnumbered
    // information, and every other kind listed, INVALID included, to unnumbered.
    const Case cases[] = {
        {FrameType::INFO, LogType::HdlcInformationFrame},
        {FrameType::RR, LogType::HdlcSupervisoryFrame},
        {FrameType::RNR, LogType::HdlcSupervisoryFrame},
        {FrameType::SREJ, LogType::HdlcSupervisoryFrame},
        {FrameType::REJ, LogType::HdlcSupervisoryFrame},
        {FrameType::UI, LogType::HdlcUnnumberedInformationFrame},
        {FrameType::INVALID, LogType::HdlcUnnumberedFrame},
        {FrameType::SNRM, LogType::HdlcUnnumberedFrame},
        {FrameType::DISC, LogType::HdlcUnnumberedFrame},
        {FrameType::FRMR, LogType::HdlcUnnumberedFrame},
    };
    for (const Case& c : cases)
        EXPECT_EQ(classifyFrame(c.type), c.expected) << static_cast<int>(c.type);

    SDLCFrame rr(ByteSequence{0x01, 0x71, 0x91, 0x74}, true);
    // A frame entry takes its type from the frame's kind, and its detail and summary text from the
    // frame's own describe(false) and summary().
    LogEntry e = LogEntry::frame(5, rr);
    EXPECT_EQ(e.getType(), LogType::HdlcSupervisoryFrame);
    EXPECT_EQ(e.getAddress(), 1);
    EXPECT_EQ(e.getHex(), "01 71 91 74");
    EXPECT_EQ(e.getDetail(), rr.describe(false));
    EXPECT_EQ(e.getSummaryText(), rr.summary());

    SDLCFrame empty;
    // A default frame classifies as unnumbered, with address 0.
    LogEntry none = LogEntry::frame(6, empty);
    EXPECT_EQ(none.getType(), LogType::HdlcUnnumberedFrame);
    EXPECT_EQ(none.getAddress(), 0);

    OutstationUpdateTime updateTime(ByteSequence{0x01, 0x17, 0x3B, 0x3B});
    SDLCFrame info(3, true, FrameType::INFO, 0, 0, ByteSequence{0x01, 0x17, 0x3B, 0x3B});
    // The decoded form takes its type and summary text from the message and its address from the
    // frame; the hex matches the bytes both share.
    LogEntry decoded = LogEntry::decodedFrame(7, info, updateTime);
    EXPECT_EQ(decoded.getType(), LogType::OutstationUpdateTime);
    EXPECT_EQ(decoded.getAddress(), 3);
    EXPECT_EQ(decoded.getSummaryText(), updateTime.getName());
    EXPECT_EQ(decoded.getHex(), "01 17 3B 3B");
}

// Each class is classified twice, with classifyMessage as a plain message and with
// classifyEtMessage as on the ET link.
TEST_F(LogEntryTest, MessageClassification)
{
    DeviceData deviceData(ByteSequence{0x13});
    DeviceModificationRequest modRequest(ByteSequence{0x10});
    DeviceModificationReply modReply(ByteSequence{0x20});
    ExtendedStatusRequest extRequest(ByteSequence{0x11});
    ExtendedStatusReply extReply(ByteSequence{0x21});
    OutstationControl control(ByteSequence{0x12});
    OutstationUpdateTime updateTime(ByteSequence{0x01});
    TrafficData traffic(ByteSequence{0x31}, 1);
    VehicleData vehicle(ByteSequence{0x33});
    DraskAlert alert(ByteSequence{0x30});
    AlertAcknowledge ack(ByteSequence{0x34});
    LoggingControl logging(0, false, false);
    HostStatus host(ByteSequence{0x24});
    StationStatusRequest statusRequest;
    StationStatusData statusData(ByteSequence{0x25});
    LinkMessageReport report(ByteSequence{0x32});
    OtherToOutstation toOs;
    OtherFromOutstation fromOs;
    OtherToTransponder toTpr;
    OtherFromTransponder fromTpr;
    OtherToLcc toLcc;
    OtherFromLcc fromLcc;
    // The constructor argument is the link flag: 0 gives the transponder form and 1 the LCC form.
    OtherInstToLcc instTpr(0), instLcc(1);
    OtherLccToInst lccTpr(0), lccLcc(1);

    struct Case {
        const DraskMessage* message;
        LogType asMessage;
        LogType onEtLink;
    };
    // Classes with no ET type fall back to System on that link. The stubs show the family
    // defaults: to-outstation gives GenericOutstation, to-transponder and to-LCC give
    // TprUserDefined, the incoming families give System, and the instation-to-LCC family follows
    // the link flag on both links.
    const Case cases[] = {
        {&deviceData, LogType::DeviceData, LogType::System},
        {&modRequest, LogType::DeviceModificationRequest, LogType::EtDeviceModificationRequest},
        {&modReply, LogType::DeviceModificationReply, LogType::EtDeviceModificationReply},
        {&extRequest, LogType::ExtendedStatusRequest, LogType::EtExtendedStatusRequest},
        {&extReply, LogType::ExtendedStatusReply, LogType::EtExtendedStatusReply},
        {&control, LogType::OutstationControl, LogType::System},
        {&updateTime, LogType::OutstationUpdateTime, LogType::System},
        {&traffic, LogType::TrafficData, LogType::System},
        {&vehicle, LogType::VehicleData, LogType::EtVehicleData},
        {&alert, LogType::DraskAlert, LogType::EtDraskAlert},
        {&ack, LogType::AlertAcknowledge, LogType::System},
        {&logging, LogType::GenericOutstation, LogType::EtLoggingControl},
        {&host, LogType::System, LogType::EtHostStatus},
        {&statusRequest, LogType::TprUserDefined, LogType::EtStationStatusRequest},
        {&statusData, LogType::System, LogType::EtStationStatusData},
        {&report, LogType::System, LogType::EtLinkMessageReport},
        {&toOs, LogType::GenericOutstation, LogType::System},
        {&fromOs, LogType::System, LogType::System},
        {&toTpr, LogType::TprUserDefined, LogType::System},
        {&fromTpr, LogType::System, LogType::System},
        {&toLcc, LogType::TprUserDefined, LogType::System},
        {&fromLcc, LogType::System, LogType::System},
        {&instTpr, LogType::TprUserDefined, LogType::TprUserDefined},
        {&instLcc, LogType::LccUserDefined, LogType::LccUserDefined},
        {&lccTpr, LogType::System, LogType::System},
        {&lccLcc, LogType::System, LogType::System},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(classifyMessage(*c.message), c.asMessage) << c.message->getName();
        EXPECT_EQ(classifyEtMessage(*c.message), c.onEtLink) << c.message->getName();
    }
}

// addLogClassification adds rows to the chosen table while the program runs, the way another
// folder's classes would.
TEST_F(LogEntryTest, RowsAddedAtStartUpAndTheLccLinkFlag)
{
    addLogClassification(LogClassificationTable::Message, MessageFamily::InstToLcc,
                         typeid(ResetToLcc), LogType::TprReset);
    // The trailing true keeps LccMode for both link flags, as the checks below show.
    addLogClassification(LogClassificationTable::Message, MessageFamily::LccToInst,
                         typeid(ModeFromLcc), LogType::LccMode, true);
    addLogClassification(LogClassificationTable::EngineersTerminal, MessageFamily::VeskToOutstation,
                         typeid(FrameToOutstation), LogType::EtFrameMessage);
    // A row under the wrong family is not taken.
    addLogClassification(LogClassificationTable::Message, MessageFamily::OutstationToVesk,
                         typeid(OtherToOutstation), LogType::TrafficData);

    // The row names TprReset, yet with the LCC flag set the same class classifies as LccReset;
    // with 0 it stays TprReset.
    EXPECT_EQ(classifyMessage(ResetToLcc(1)), LogType::LccReset);
    EXPECT_EQ(classifyMessage(ResetToLcc(0)), LogType::TprReset);
    EXPECT_EQ(classifyMessage(ModeFromLcc(1)), LogType::LccMode);
    EXPECT_EQ(classifyMessage(ModeFromLcc(0)), LogType::LccMode);
    // Only a Message-table row was added for ResetToLcc, yet the ET link gives LccReset too.
    EXPECT_EQ(classifyEtMessage(ResetToLcc(1)), LogType::LccReset);
    EXPECT_EQ(classifyEtMessage(FrameToOutstation()), LogType::EtFrameMessage);
    // The ET row does not reach classifyMessage, which still gives the family default, and the row
    // filed under OutstationToVesk leaves OtherToOutstation on that default.
    EXPECT_EQ(classifyMessage(FrameToOutstation()), LogType::GenericOutstation);
    EXPECT_EQ(classifyMessage(OtherToOutstation()), LogType::GenericOutstation);

    FrameToOutstation frame;
    // A user-defined ET type prints "<User Defined>" before the class name.
    EXPECT_EQ(LogEntry::engineersTerminal(1, frame, false).getSummary(),
              "09:05:07.04 ET (TX): <User Defined> FRAME");
    ResetToLcc reset(1);
    // The LCC label and the two-digit hex address follow from link flag 1.
    EXPECT_EQ(LogEntry::message(1, 10, reset, false, false, false).getSummary(),
              "09:05:07.04 LCC 0A RESET");
}

TEST_F(LogEntryTest, LinkMessageReportNamesItsOutstation)
{
    LinkMessageReport report(
        ByteSequence{0x32, 0x0A, 0x1E, 0x05, 0x01, 0x09, 0x07, 0x01, 0x0B, 0x0C, 0x0D});
    ASSERT_TRUE(report.describe());
    // With the third argument true, a link message report names its outstation in the summary text
    // in the octal outstation form, while the entry's own address stays 0.
    LogEntry named = LogEntry::engineersTerminal(1, report, true);
    EXPECT_EQ(named.getSummaryText(), "OUTSTATION 011 " + report.getLinkMessageText());
    // rfind at position 0 checks only that the summary starts with this prefix.
    EXPECT_EQ(named.getSummary().rfind("09:05:07.04 ET (RX): OUTSTATION 011 ", 0), 0u);
    EXPECT_EQ(named.getType(), LogType::EtLinkMessageReport);
    EXPECT_EQ(named.getAddress(), 0);
    EXPECT_EQ(LogEntry::engineersTerminal(1, report, false).getSummaryText(),
              "LINK MESSAGE REPORT");
    HostStatus host(ByteSequence{0x24, 1, 10, 2});
    // The flag changes nothing for other classes.
    EXPECT_EQ(LogEntry::engineersTerminal(1, host, true).getSummaryText(), "HOST STATUS");
}

}  // namespace
