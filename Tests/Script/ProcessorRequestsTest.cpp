/*
 * Tests how the processor routes script requests according to the MODE: to named senders of the
 * router, to the frame or action queues of a driver, to the IP station port, or to a
 * RuntimeException whose text names the missing outstation or transponder. The ProcessorRequests
 * fixture gives the LCC a transponder at slots 0 and 5, each holding outstation 0, and
 * startWithDevice starts a MODE with device 5 mapped to kIp and an unconnected instation station
 * for it. Router calls, pending frames and queued actions are joined into ";"-separated text so
 * that each expectation is one exact string. The last test wires a real EtScriptDriver over a fake
 * serial port and compares the bytes written.
 */
#include <gtest/gtest.h>

#include <functional>

#include "FakeEtSerialPort.h"
#include "Platform/Clock.h"
#include "ProcessorPortsFixture.h"
#include "Script/EtScriptDriver.h"
#include "Script/GlobalParaSetting.h"
#include "Script/ScriptException.h"
#include "Script/SlaveDriver.h"

namespace {

const char* const kIp = "10.0.0.5:80";

// Returns the message of a RuntimeException, or an empty string when the call throws nothing;
// other exception types pass through to the test.
std::string errorOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const RuntimeException& error) {
        return error.getMessage();
    }
    return "";
}

// The separator goes only between items: {"a","b"} gives "a;b" and an empty list gives "".
std::string joined(const std::vector<std::string>& calls)
{
    std::string text;
    for (const std::string& call : calls)
        text += (text.empty() ? "" : ";") + call;
    return text;
}

std::string describe(const ScheduledAction& action)
{
    return std::to_string(action.getCode()) + "(" + std::to_string(action.getArgument(0)) + "," +
           action.getText() + "," + std::to_string(action.getInterface()) + ")";
}

// Code and the first three numeric arguments, as "17(5,3,0)".
std::string arguments(const ScheduledAction& action)
{
    return std::to_string(action.getCode()) + "(" + std::to_string(action.getArgument(0)) + "," +
           std::to_string(action.getArgument(1)) + "," + std::to_string(action.getArgument(2)) +
           ")";
}

ByteSequence bytesOf(std::initializer_list<std::uint8_t> bytes)
{
    ByteSequence sequence;
    for (const std::uint8_t byte : bytes)
        sequence.append(byte);
    return sequence;
}

// Device 5 has an IP entry and an instation station; transponders 0 and 5 are configured, each
// with outstation 0.
class ProcessorRequests : public ProcessorPortsFixture {
protected:
    // The derived members are built before this body runs, so their addresses are valid here; both
    // LCC slots point at the same transponder, which holds only outstation 0.
    ProcessorRequests()
    {
        transponder.configured[0] = &outstation;
        lcc.configured[0] = &transponder;
        lcc.configured[5] = &transponder;
    }

    void startWithDevice(const std::string& modeLine)
    {
        startInMode(modeLine);
        processor->setDeviceIpAddresses({5}, {kIp});
        // The map is replaced by a single unconnected entry, so hasInstationStation answers true
        // for kIp alone.
        ipStations.instations = {{kIp, false}};
        // Calls made while the run started are cleared so they do not leak into the first
        // expectation.
        router.clearCalls();
    }

    // The router calls the operation makes, joined by ";".
    std::string callsOf(const std::function<void()>& operation)
    {
        // Clearing first means the result holds only the calls made by this operation.
        router.clearCalls();
        operation();
        return joined(router.getCalls());
    }

    // Frames still waiting on the given test driver, each as hex, joined by ";".
    std::string queued(Processor::DriverKind kind)
    {
        std::vector<std::string> frames;
        for (const ByteSequence& frame : driver(kind).getPendingFrames())
            frames.push_back(bytesToHex(frame));
        return joined(frames);
    }

    // An outstation with an empty byte sequence.
    testsupport::FakeOutstation outstation{ByteSequence()};
    testsupport::FakeTransponder transponder;
};

// One request and its expected router text for each of the eight modes; an empty string expects no
// router call at all.
struct RequestCase {
    const char* operation;
    std::function<void(Processor&)> call;
    // By MODE: TPROS, LCCTPR, OSTPR, TPRLCC, INSTATION, IPINSTLCC, OUTSTATION, OFF.
    std::array<const char*, 8> expected;
};

TEST_F(ProcessorRequests, EachRequestTakesTheRouteOfItsMode)
{
    const ByteSequence bytes = bytesOf({0x01, 0x02});
    const char* const modes[8] = {
        "MODE TPROS 5, \"site.mot\"",
        "MODE LCCTPR \"site.mot\"",
        "MODE OSTPR 3",
        "MODE TPRLCC \"site.mot\"",
        "MODE INSTATION 1, \"site.ip\"",
        "MODE IPINSTLCC \"site.mcf\"",
        "MODE OUTSTATION NOCONFIG",
        "MODE OFF",
    };
    const RequestCase cases[] = {
        {"DEVDATA",
         [](Processor& p) { p.sendDeviceData(5); },
         {"sendDeviceData(5,0)", "sendTprDeviceData(5,0)", "", "",
          "sendIpDeviceData(5,10.0.0.5:80,0)", "sendLccDeviceData(0,0,10.0.0.5:80)", "", ""}},
        {"OSCONTROL",
         [](Processor& p) { p.sendOutstationControl(5); },
         {"sendOutstationControl(5,0)", "sendTprControlOutstations(5,0)", "", "",
          "sendIpOutstationControl(5,10.0.0.5:80,0)", "sendLccControlOutstations(0,0,10.0.0.5:80)",
          "", ""}},
        {"DEVMOD",
         [](Processor& p) { p.sendDeviceModificationRequest(5); },
         {"sendDeviceModificationRequest(5,0)", "sendTprDeviceSoftwareRequest(5,0)", "", "",
          "sendIpDeviceModificationRequest(5,10.0.0.5:80,0)",
          "sendLccDeviceSoftwareRequest(0,0,10.0.0.5:80)", "", ""}},
        {"EXTSTATUS",
         [](Processor& p) { p.sendExtendedStatusRequest(5); },
         {"sendExtendedStatusRequest(5,0)", "sendTprExtendedStatusDataRequest(5,0)", "", "",
          "sendIpExtendedStatusRequest(5,10.0.0.5:80,0)",
          "sendLccExtendedStatusDataRequest(0,0,10.0.0.5:80)", "", ""}},
        {"RESET",
         [](Processor& p) { p.sendReset(5); },
         {"sendResetDeviceData(5,0)", "sendTprReset(5,0)", "", "",
          "sendIpResetDeviceData(5,10.0.0.5:80,0)", "sendLccReset(5,0,1,10.0.0.5:80)", "", ""}},
        {"FAULTREPORT",
         [](Processor& p) { p.sendFaultReportRequest(5); },
         {"sendTprRequestFaultReport(5,0)", "sendTprRequestFaultReport(5,0)",
          "sendTprRequestFaultReport(5,0)", "sendTprRequestFaultReport(5,0)",
          "sendTprRequestFaultReport(5,0)", "sendLccRequestFaultReport(5,0,1,10.0.0.5:80)",
          "sendTprRequestFaultReport(5,0)", "sendTprRequestFaultReport(5,0)"}},
        {"SITEDATA",
         [](Processor& p) { p.sendSiteData(5); },
         {"sendTprSiteData(5,0)", "sendTprSiteData(5,0)", "sendTprSiteData(5,0)",
          "sendTprSiteData(5,0)", "sendTprSiteData(5,0)", "sendLccSiteData(5,0,1,10.0.0.5:80)",
          "sendTprSiteData(5,0)", "sendTprSiteData(5,0)"}},
        {"STATIONSTATUS",
         [](Processor& p) { p.sendStationStatusRequest(5); },
         {"sendTprStationStatusRequest(5,0)", "sendTprStationStatusRequest(5,0)",
          "sendTprStationStatusRequest(5,0)", "sendTprStationStatusRequest(5,0)",
          "sendTprStationStatusRequest(5,0)", "sendLccStationStatusRequest(5,0,1,10.0.0.5:80)",
          "sendTprStationStatusRequest(5,0)", "sendTprStationStatusRequest(5,0)"}},
        {"LCCPOLL",
         [](Processor& p) { p.sendLccPoll(5); },
         {"", "", "", "", "", "sendLccPoll(5,0,10.0.0.5:80)", "", ""}},
        {"DEVPOLL",
         [](Processor& p) { p.sendDevicePoll(5); },
         {"", "", "", "", "", "sendLccDevicePoll(5,0,10.0.0.5:80)", "", ""}},
        {"MESSAGE",
         [&](Processor& p) { p.sendMessage(5, bytes); },
         {"sendGenericMessage(5,01 02,0)", "sendGenericMessage(5,01 02,0)",
          "sendGenericMessage(5,01 02,0)", "sendGenericMessage(5,01 02,0)",
          "sendGenericIpMessage(5,10.0.0.5:80,01 02)", "sendGenericIpMessage(5,10.0.0.5:80,01 02)",
          "sendGenericIpMessage(5,10.0.0.5:80,01 02)", "sendGenericMessage(5,01 02,0)"}},
        {"MESSAGE REPLY",
         [&](Processor& p) { p.sendReplyMessage(5, bytes); },
         {"sendGenericMessage(5,01 02,1)", "sendGenericMessage(5,01 02,1)",
          "sendGenericMessage(5,01 02,1)", "sendGenericMessage(5,01 02,1)",
          "sendGenericMessage(5,01 02,1)", "sendGenericMessage(5,01 02,1)",
          "sendGenericMessage(5,01 02,1)", "sendGenericMessage(5,01 02,1)"}},
        {"INFO",
         [&](Processor& p) { p.sendInfo(5, bytes); },
         {"", "sendGenericBytes(5,01 02)", "", "sendGenericBytes(5,01 02)", "", "", "", ""}},
        {"BROADCAST TIME",
         [](Processor& p) { p.broadcastTime(); },
         {"sendOutstationUpdateTime()", "sendTprUpdateTime()", "", "",
          "sendIpOutstationUpdateTime(5,10.0.0.5:80)", "sendLccUpdateTime(10.0.0.5:80)", "", ""}},
        {"BROADCAST MESSAGE",
         [&](Processor& p) { p.broadcastMessage(bytes); },
         {"sendGenericBroadcast(01 02)", "sendGenericBroadcast(01 02)",
          "sendGenericBroadcast(01 02)", "sendGenericBroadcast(01 02)",
          "sendGenericIpMessage(5,10.0.0.5:80,01 02)", "sendGenericIpMessage(5,10.0.0.5:80,01 02)",
          "sendGenericBroadcast(01 02)", "sendGenericBroadcast(01 02)"}},
    };
    // Each MODE gets a fresh start and device entry, and the halt at the end of the loop ends that
    // run before the next MODE starts.
    for (std::size_t m = 0; m < 8; ++m) {
        startWithDevice(modes[m]);
        for (const RequestCase& c : cases) {
            // FAULTREPORT, SITEDATA and STATIONSTATUS use the transponder sender in every MODE
            // except IPINSTLCC, and MESSAGE REPLY takes the serial generic sender with flag 1 even
            // in the IP modes.
            EXPECT_EQ(callsOf([&] { c.call(*processor); }), c.expected[m])
                << c.operation << " in " << modes[m];
        }
        processor->halt();
    }
}

TEST_F(ProcessorRequests, IpModesSendNothingToADeviceWithoutAnEndpoint)
{
    // With the device table cleared the IP modes stay silent; callsOf would pass on an exception,
    // so this also shows that none is thrown.
    for (const char* mode : {"MODE INSTATION 1, \"site.ip\"", "MODE IPINSTLCC \"site.mcf\""}) {
        startWithDevice(mode);
        processor->clearDeviceIpAddresses();
        EXPECT_EQ(callsOf([&] {
                      processor->sendDeviceData(5);
                      processor->sendReset(5);
                      processor->sendFaultReportRequest(5);
                      processor->sendMessage(5, bytesOf({1}));
                      processor->broadcastTime();
                  }),
                  "")
            << mode;
        processor->halt();
    }
}

TEST_F(ProcessorRequests, TheOutstationCheckOfTheTransponderLink)
{
    startWithDevice("MODE LCCTPR \"site.mot\"");
    // The outstation set here is looked up on the transponder the request names: transponder 5
    // holds only outstation 0, so asking for outstation 5 throws.
    processor->setOutstationAddress(5);
    EXPECT_EQ(errorOf([&] { processor->sendDeviceData(10); }),
              "Outstation 005 does not exist on Transponder 012");
    EXPECT_EQ(errorOf([&] { processor->sendOutstationControl(5); }),
              "Outstation 005 does not exist on Transponder 005");
    // A request that fails the check sends nothing through the router.
    EXPECT_TRUE(router.getCalls().empty());
    // DEVMOD and EXTSTATUS are not checked.
    EXPECT_EQ(callsOf([&] { processor->sendDeviceModificationRequest(10); }),
              "sendTprDeviceSoftwareRequest(10,5)");
}

TEST_F(ProcessorRequests, TheTransponderCheckOfTheLccLink)
{
    // Removing slot 0 before the run leaves the default transponder 0 missing, so the first
    // request throws.
    lcc.configured.erase(0);
    startWithDevice("MODE IPINSTLCC \"site.mcf\"");
    EXPECT_EQ(errorOf([&] { processor->sendDeviceData(5); }),
              "Transponder 000 does not exist on LCC 005");
    processor->setTransponderAddress(5);
    processor->setOutstationAddress(7);
    // Transponder 5 exists but holds only outstation 0, so outstation 7 fails the check, while
    // outstation 0 passes and the request carries transponder 5.
    EXPECT_EQ(errorOf([&] { processor->sendDeviceModificationRequest(5); }),
              "Outstation 007 does not exist on Transponder 005");
    processor->setOutstationAddress(0);
    EXPECT_EQ(callsOf([&] { processor->sendExtendedStatusRequest(5); }),
              "sendLccExtendedStatusDataRequest(5,0,10.0.0.5:80)");
    processor->halt();

    // Without a configuration no transponder exists until SETTPR names one.
    startWithDevice("MODE IPINSTLCC NOCONFIG");
    EXPECT_EQ(errorOf([&] { processor->sendDeviceData(5); }),
              "Transponder 000 does not exist on LCC 005");
    EXPECT_TRUE(router.getCalls().empty());
}

TEST_F(ProcessorRequests, LccOrTransponderFollowsSettpr)
{
    startWithDevice("MODE IPINSTLCC \"site.mcf\"");
    // With the default transponder the third argument is 1; once transponder 3 is named and
    // configured it becomes 0 and 3 replaces the device in the first place.
    EXPECT_EQ(callsOf([&] { processor->sendFaultReportRequest(5); }),
              "sendLccRequestFaultReport(5,0,1,10.0.0.5:80)");
    processor->setTransponderAddress(3);
    EXPECT_EQ(errorOf([&] { processor->sendSiteData(5); }),
              "Transponder 003 does not exist on LCC 005");
    lcc.configured[3] = &transponder;
    EXPECT_EQ(callsOf([&] { processor->sendFaultReportRequest(5); }),
              "sendLccRequestFaultReport(3,0,0,10.0.0.5:80)");
    EXPECT_EQ(callsOf([&] { processor->sendStationStatusRequest(5); }),
              "sendLccStationStatusRequest(3,0,0,10.0.0.5:80)");
    // With a configuration, SETTPR 0 resets the LCC itself.
    processor->setTransponderAddress(0);
    EXPECT_EQ(callsOf([&] { processor->sendReset(5); }), "sendLccReset(5,0,1,10.0.0.5:80)");
    processor->halt();

    // Without one, any SETTPR chooses a transponder, unchecked.
    startWithDevice("MODE IPINSTLCC NOCONFIG");
    // With NOCONFIG an unset SETTPR sends as with the LCC itself (0, then 1), while an explicit
    // SETTPR 0 sends 0 and 0, and SETTPR 9 is used without any check.
    EXPECT_EQ(callsOf([&] { processor->sendReset(5); }), "sendLccReset(5,0,1,10.0.0.5:80)");
    processor->setTransponderAddress(0);
    EXPECT_EQ(callsOf([&] { processor->sendReset(5); }), "sendLccReset(0,0,0,10.0.0.5:80)");
    processor->setTransponderAddress(9);
    EXPECT_EQ(callsOf([&] { processor->sendReset(5); }), "sendLccReset(9,0,0,10.0.0.5:80)");
    // The generic IP message also carries the SETTPR address 9 instead of device 5.
    EXPECT_EQ(callsOf([&] { processor->sendMessage(5, bytesOf({7})); }),
              "sendGenericIpMessage(9,10.0.0.5:80,07)");
}

TEST_F(ProcessorRequests, SendFrameByMode)
{
    const ByteSequence frame = bytesOf({0x05, 0x13});
    startWithDevice("MODE TPROS 5, \"site.mot\"");
    // In TPROS the frame goes to the master driver's queue; the empty frame adds nothing there,
    // and the router is not used.
    processor->sendFrame(9, frame);
    processor->sendFrame(9, ByteSequence());
    EXPECT_EQ(queued(Processor::DriverKind::Master), "05 13");
    EXPECT_TRUE(router.getCalls().empty());
    processor->halt();

    startWithDevice("MODE OSTPR 3");
    processor->sendFrame(5, frame);
    EXPECT_EQ(queued(Processor::DriverKind::Slave), "05 13");
    processor->halt();

    // In OUTSTATION the frame goes out as an IP reply to the device's endpoint, and device 6,
    // which has none, gets nothing.
    startWithDevice("MODE OUTSTATION NOCONFIG");
    EXPECT_EQ(callsOf([&] { processor->sendFrame(5, frame); }),
              "sendGenericIpReply(5,10.0.0.5:80,05 13)");
    EXPECT_EQ(callsOf([&] { processor->sendFrame(6, frame); }), "");
    processor->halt();

    // In IPINSTLCC the frame passes the transponder check first, so SETTPR 3 throws and SETTPR 5
    // sends again.
    startWithDevice("MODE IPINSTLCC \"site.mcf\"");
    EXPECT_EQ(callsOf([&] { processor->sendFrame(5, frame); }),
              "sendGenericIpReply(5,10.0.0.5:80,05 13)");
    processor->setTransponderAddress(3);
    EXPECT_EQ(errorOf([&] { processor->sendFrame(5, frame); }),
              "Transponder 003 does not exist on LCC 005");
    processor->setTransponderAddress(5);
    EXPECT_EQ(callsOf([&] { processor->sendFrame(5, frame); }),
              "sendGenericIpReply(5,10.0.0.5:80,05 13)");
}

TEST_F(ProcessorRequests, BroadcastFrameGoesToTheMasterDriverAsAUiFrame)
{
    startWithDevice("MODE OSTPR 3");
    // The broadcast is queued on the master driver with the two bytes FF 03 in front, even in
    // OSTPR, and the slave driver gets nothing.
    processor->broadcastFrame(bytesOf({0x01, 0x02}));
    EXPECT_EQ(queued(Processor::DriverKind::Master), "FF 03 01 02");
    EXPECT_EQ(queued(Processor::DriverKind::Slave), "");
}

TEST_F(ProcessorRequests, BroadcastsWalkTheDeviceTableInItsOrder)
{
    startWithDevice("MODE INSTATION 1, \"site.ip\"");
    // Broadcasts follow the table in its given order 9, 4, 7; device 4 is skipped for lack of an
    // instation station, while 9 is sent to although it is not connected.
    processor->setDeviceIpAddresses({9, 4, 7}, {"10.0.0.9:80", "10.0.0.4:80", "10.0.0.7:80"});
    // Device 4's station is not made yet.
    ipStations.instations = {{"10.0.0.9:80", false}, {"10.0.0.7:80", true}};
    EXPECT_EQ(
        callsOf([&] { processor->broadcastTime(); }),
        "sendIpOutstationUpdateTime(9,10.0.0.9:80);sendIpOutstationUpdateTime(7,10.0.0.7:80)");
    EXPECT_EQ(callsOf([&] { processor->broadcastMessage(bytesOf({0x42})); }),
              "sendGenericIpMessage(9,10.0.0.9:80,42);sendGenericIpMessage(7,10.0.0.7:80,42)");
    processor->halt();

    // In IPINSTLCC the instation map still holds only kIp, yet both 9 and 4 get the time, so
    // station presence is not asked here.
    startWithDevice("MODE IPINSTLCC NOCONFIG");
    processor->setDeviceIpAddresses({9, 4}, {"10.0.0.9:80", "10.0.0.4:80"});
    EXPECT_EQ(callsOf([&] { processor->broadcastTime(); }),
              "sendLccUpdateTime(10.0.0.9:80);sendLccUpdateTime(10.0.0.4:80)");
}

// ---- POLL and the reply switches ----

using ProcessorPoll = ProcessorRequests;

// Each queued action as described, joined by ";".
std::string actionsOf(TestScriptDriver& driver)
{
    std::vector<std::string> actions;
    for (const ScheduledAction& action : driver.getActionQueue())
        actions.push_back(describe(action));
    return joined(actions);
}

// Only the first action differs by MODE: code 1 in TPROS and OSTPR, code 2 in the LCC modes and
// none in OFF; the remaining seven calls queue the same codes in every MODE.
TEST_F(ProcessorPoll, PollStatementsQueueTheirActionsOnTheCurrentDriver)
{
    struct Case {
        const char* mode;
        const char* expected;
    };
    const Case cases[] = {
        {"MODE TPROS 5", "1(5,,0);8(3,,0);9(20,,0);16(500,,0);10(5,,0);11(0,,0);14(0,,0);15(0,,0)"},
        {"MODE OSTPR 3", "1(5,,0);8(3,,0);9(20,,0);16(500,,0);10(5,,0);11(0,,0);14(0,,0);15(0,,0)"},
        {"MODE LCCTPR \"site.mot\"",
         "2(5,,0);8(3,,0);9(20,,0);16(500,,0);10(5,,0);11(0,,0);14(0,,0);15(0,,0)"},
        {"MODE TPRLCC \"site.mot\"",
         "2(5,,0);8(3,,0);9(20,,0);16(500,,0);10(5,,0);11(0,,0);14(0,,0);15(0,,0)"},
        {"MODE OFF", "8(3,,0);9(20,,0);16(500,,0);10(5,,0);11(0,,0);14(0,,0);15(0,,0)"},
    };
    for (const Case& c : cases) {
        startInMode(c.mode);
        processor->pollAction(0, 5, "", "", "", "", -1);
        processor->pollAction(1, 3, "", "", "", "", -1);
        processor->pollAction(2, 20, "", "", "", "", -1);
        processor->pollAction(3, 500, "", "", "", "", -1);
        processor->pollAction(4, 5, "", "", "", "", -1);
        processor->pollAction(4, -1, "", "", "", "", -1);
        processor->pollAction(7, 5, "", "", "", "", -1);
        processor->setPolling(1);
        processor->setPolling(0);
        EXPECT_EQ(actionsOf(currentDriver()), c.expected) << c.mode;
        processor->halt();
    }
}

TEST_F(ProcessorPoll, InstationAddAndRemoveKeepOneTableEntryPerDevice)
{
    // Adding device 5 again replaces its endpoint instead of adding an entry; each add queues code
    // 3, a remove of 5 queues 12 with its last endpoint, and a remove of -1 clears the table and
    // queues 11.
    startInMode("MODE INSTATION 1, \"site.ip\"");
    processor->pollAction(0, 5, "10.0.0.5:80", "", "", "", -1);
    processor->pollAction(0, 6, "10.0.0.6:80", "", "", "", -1);
    processor->pollAction(0, 5, "10.0.0.50:80", "", "", "", -1);
    std::string endpoint;
    EXPECT_TRUE(processor->findDeviceIpAddress(5, endpoint));
    EXPECT_EQ(endpoint, "10.0.0.50:80");
    processor->pollAction(4, 5, "", "", "", "", -1);
    EXPECT_FALSE(processor->findDeviceIpAddress(5, endpoint));
    EXPECT_TRUE(processor->findDeviceIpAddress(6, endpoint));
    EXPECT_EQ(endpoint, "10.0.0.6:80");
    processor->pollAction(4, -1, "", "", "", "", -1);
    EXPECT_FALSE(processor->findDeviceIpAddress(6, endpoint));
    EXPECT_EQ(actionsOf(currentDriver()),
              "3(5,10.0.0.5:80,0);3(6,10.0.0.6:80,0);3(5,10.0.0.50:80,0);12(5,10.0.0.50:80,0);"
              "11(0,,0)");
    // No IP station is made or changed at once in this MODE.
    EXPECT_TRUE(ipStations.calls.empty());
}

TEST_F(ProcessorPoll, OutstationRemoveOfADeviceWithoutEndpoint)
{
    startInMode("MODE OUTSTATION NOCONFIG");
    processor->pollAction(4, 5, "", "", "", "", -1);
    EXPECT_EQ(actionsOf(currentDriver()), "12(5,0.0.0.0,0)");
}

TEST_F(ProcessorPoll, IpLccAddMakesTheStationAndItsLocalAddressAtOnce)
{
    startInMode("MODE IPINSTLCC NOCONFIG");
    // The interface number 2 is carried into the local-address call and into the queued action;
    // the station is added, given its address, and then every instation is started and connected.
    processor->pollAction(0, 5, kIp, "255.255.255.0", "10.0.0.254", "10.0.0.1", 2);
    EXPECT_EQ(joined(ipStations.calls),
              "addInstationStation(5,10.0.0.5:80,lcc);"
              "addInstationLocalAddress(10.0.0.5:80,2,10.0.0.1,255.255.255.0,10.0.0.1);"
              "startAllInstations();connectAllInstations()");
    EXPECT_EQ(actionsOf(currentDriver()), "4(5,10.0.0.5:80,2)");
    EXPECT_TRUE(processor->deviceExists(5));

    // Without an interface no address is added.
    ipStations.calls.clear();
    processor->pollAction(0, 6, "10.0.0.6:80", "", "", "", -1);
    EXPECT_EQ(joined(ipStations.calls),
              "addInstationStation(6,10.0.0.6:80,lcc);startAllInstations();connectAllInstations()");
}

TEST_F(ProcessorPoll, AFailingLocalAddressStopsTheAddWithItsText)
{
    // The same failure text comes back in both IP modes, and a failed add leaves neither a queued
    // action nor a table entry.
    const std::string text = "ERROR --- Unable to add ip address to adaptor, Invalid parameter";
    ipStations.failAddress[kIp] = text;
    for (const char* mode : {"MODE IPINSTLCC NOCONFIG", "MODE OUTSTATION NOCONFIG"}) {
        startInMode(mode);
        EXPECT_EQ(errorOf([&] {
                      processor->pollAction(0, 5, kIp, "255.255.255.0", "10.0.0.254", "10.0.0.1",
                                            1);
                  }),
                  text)
            << mode;
        EXPECT_TRUE(currentDriver().getActionQueue().empty()) << mode;
        std::string endpoint;
        EXPECT_FALSE(processor->findDeviceIpAddress(5, endpoint)) << mode;
        processor->halt();
    }
    // The outstation's own address is the one put on the interface.
    EXPECT_EQ(ipStations.calls.back(),
              "addOutstationLocalAddress(10.0.0.5:80,1,10.0.0.5:80,255.255.255.0)");
}

TEST_F(ProcessorPoll, OutstationAddQueuesItsStationAction)
{
    startInMode("MODE OUTSTATION NOCONFIG");
    // The outstation add queues code 5 with interface -1; no interface was given, so no local
    // address is added.
    processor->pollAction(0, 5, kIp, "", "", "", -1);
    EXPECT_EQ(joined(ipStations.calls), "addOutstationStation(5,10.0.0.5:80)");
    EXPECT_EQ(actionsOf(currentDriver()), "5(5,10.0.0.5:80,-1)");
    EXPECT_TRUE(processor->deviceExists(5));
}

TEST_F(ProcessorPoll, IpLccRemoveEndsEveryStationBeforeDeletingIt)
{
    // Removing one device in IPINSTLCC closes, stops, strips and deletes every instation, in that
    // order, and queues code 13.
    startInMode("MODE IPINSTLCC NOCONFIG");
    processor->setDeviceIpAddresses({5}, {kIp});
    processor->pollAction(4, 5, "", "", "", "", -1);
    EXPECT_EQ(actionsOf(currentDriver()), "13(5,10.0.0.5:80,0)");
    EXPECT_EQ(joined(ipStations.calls),
              "closeAllInstations();stopAllInstations();removeAllLocalAddresses();"
              "deleteAllInstations()");
    ipStations.calls.clear();
    processor->pollAction(4, -1, "", "", "", "", -1);
    EXPECT_EQ(currentDriver().getActionQueue().back().getCode(), 13);
    EXPECT_EQ(currentDriver().getActionQueue().back().getText(), "0.0.0.0");
}

TEST_F(ProcessorPoll, ReplySwitchesForEveryAddressAreSetOneByOne)
{
    startInMode("MODE OSTPR 3");
    // Address -1 is expanded into one router call per address, 0 through 255 in order.
    processor->reply(-1, 12, 0);
    auto calls = router.getCalls();
    ASSERT_EQ(calls.size(), 256u);
    EXPECT_EQ(calls.front(), "setSimAutoReply(0,12,0)");
    EXPECT_EQ(calls.back(), "setSimAutoReply(255,12,0)");
    router.clearCalls();
    processor->replyAlert(-1, 3, 0);
    calls = router.getCalls();
    ASSERT_EQ(calls.size(), 256u);
    EXPECT_EQ(calls[7], "setAutoAcknowledge(7,3,0)");
    router.clearCalls();
    processor->setReplyDelay(-1, 250);
    calls = router.getCalls();
    ASSERT_EQ(calls.size(), 256u);
    EXPECT_EQ(calls[255], "setReplyDelay(255,250)");

    // A single address makes a single call, and overrideReply becomes storeScriptedReply with the
    // bytes as hex.
    EXPECT_EQ(callsOf([&] {
                  processor->reply(5, 1, 1);
                  processor->replyAlert(5, 0, 1);
                  processor->setReplyDelay(5, 0);
                  processor->overrideReply(5, 3, bytesOf({0x21, 0x00}));
              }),
              "setSimAutoReply(5,1,1);setAutoAcknowledge(5,0,1);setReplyDelay(5,0);"
              "storeScriptedReply(5,3,21 00)");
}

TEST_F(ProcessorPoll, IgnoreRetryAndInfoResponseGoToTheSlaveDriverWhateverRuns)
{
    // Ownership of the slave driver moves to the processor; the reference stays valid because the
    // processor keeps the driver for the rest of the test.
    auto owned = std::make_unique<SlaveDriver>(*processor, router, simulated);
    SlaveDriver& slave = *owned;
    processor->setDriver(Processor::DriverKind::Slave, std::move(owned));
    simulated.active = {5};
    // In TPROS the actions wait on the idle slave driver.
    startInMode("MODE TPROS 5");
    // Each of these queues on the slave driver, not on the current TPROS driver: setIgnore gives
    // 17, setIgnoreRr 18, setIgnorePattern 19, setIgnoreRatio 20 and setRetry 21.
    processor->setIgnore(5, 3, 0);
    processor->setIgnore(5, 0, 1);
    processor->setIgnoreRr(5, 1);
    processor->setIgnorePattern(5, 2, 1);
    processor->setIgnoreRatio(5, 4);
    processor->setRetry(5, 3);
    std::vector<std::string> queued;
    for (const ScheduledAction& action : slave.getActionQueue())
        queued.push_back(arguments(action));
    EXPECT_EQ(joined(queued), "17(5,3,0);17(5,0,1);18(5,1,0);19(5,2,1);20(5,4,0);21(5,3,0)");
    EXPECT_TRUE(currentDriver().getActionQueue().empty());

    // The answers are handed over at once, each a copy of its own.
    ByteSequence info = bytesOf({0x30, 0x01});
    // Kind 0 hands over an info answer and kind 1 a frame answer; kind 2 and device 6, which is
    // not active, produce nothing, so only two answers arrive.
    processor->setInfoResponse(5, info, 0);
    processor->setInfoResponse(5, bytesOf({0x05, 0x13}), 1);
    processor->setInfoResponse(5, info, 2);
    processor->setInfoResponse(6, info, 0);
    // Appending after the hand-over leaves the stored "30 01" unchanged, which shows the station
    // holds its own copy.
    info.append(static_cast<std::uint8_t>(0xFF));
    ASSERT_EQ(simulated.answers.size(), 2u);
    EXPECT_EQ(simulated.answers[0].first, "info 5");
    EXPECT_EQ(bytesToHex(simulated.answers[0].second), "30 01");
    EXPECT_EQ(simulated.answers[1].first, "frame 5");
    EXPECT_EQ(bytesToHex(simulated.answers[1].second), "05 13");
}

// ---- MODE ENGTERM: the requests go to the terminal's driver ----

TEST_F(ProcessorRequests, EngineersTerminalRequestsAreWrittenByItsDriver)
{
    platform::ScopedFakeTicks ticks;
    ticks.fake.setAdvanceOnSleep(true);
    GlobalParaSetting settings;
    auto owned = std::make_unique<FakeEtSerialPort>();
    FakeEtSerialPort& port = *owned;
    auto made = std::make_unique<EtScriptDriver>(*processor, router, *logger, window.queue, lcc,
                                                 settings, std::move(owned));
    EtScriptDriver& et = *made;
    // The engineers terminal driver is replaced by the real one; the script is loaded but not
    // started, so its steps run here on the test thread.
    processor->setDriver(Processor::DriverKind::EngineersTerminal, std::move(made));
    // The driver's steps run on the test thread: the script is loaded, not started.
    ASSERT_TRUE(load({"MODE ENGTERM"}));
    // Resetting the driver empties its queues before the requests are made.
    et.reset();
    router.clearCalls();

    processor->sendDeviceModificationRequest(0);
    processor->sendExtendedStatusRequest(0);
    processor->sendLoggingControl();
    processor->sendStationStatusRequest(0);
    processor->sendMessage(0, bytesOf({0x14, 0x01}));
    processor->sendFrame(0, bytesOf({0x00, 0x00, 0x14, 0x03}));
    // Requests of other kinds and the router's senders have no part in this MODE.
    processor->sendDeviceData(0);
    processor->sendReset(0);
    processor->broadcastTime();
    // One poll writes six times for the six requests above, in the order they were made; DEVDATA,
    // RESET and BROADCAST TIME add nothing in this MODE.
    et.poll();
    std::vector<std::string> written;
    for (const auto& bytes : port.writes())
        written.push_back(bytesToHex(ByteSequence(bytes)));
    EXPECT_EQ(joined(written), "00 01 10;00 01 11;00 02 14 03;00 01 15;00 02 14 01;00 02 14 03");
    EXPECT_EQ(joined(router.getCalls()), "");
}

}  // namespace
