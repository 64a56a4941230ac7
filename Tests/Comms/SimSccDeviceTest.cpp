/*
 * Drives SimSccDevice, the simulated synchronous adapter, through the shared AdapterFixture. Each
 * test builds a device with make, optionally from a reply script and a reply delay, then sends
 * commands with transmit and reads answers with receive. Without a script the device answers on
 * its own, tracking V(S) and V(R) per station; a script replaces those answers station by station
 * until its list runs out. Other tests cover statistics, trace lines and flash messages, RR polls
 * generated by snoop, replay of a trace file through snoop with the log entries and alerts it
 * raises, and the plain adapter queries.
 */
#include "Comms/Adapters/SimSccDevice.h"

#include <gtest/gtest.h>

#include <set>

#include "Comms/AdapterFixture.h"
#include "Platform/Clock.h"
#include "Platform/WindowMessages.h"

namespace {

using adaptertest::AdapterFixture;

class SimSccDeviceTest : public AdapterFixture {
protected:
    // No script and no reply delay unless a test asks for them.
    std::unique_ptr<SimSccDevice> make(const std::string& script = std::string(),
                                       std::int32_t delay = 0)
    {
        // The script file is written only when text is given; the device then gets its path, and
        // otherwise a null name, meaning no script. name lives until the end of the return
        // statement, so the c_str pointer is valid for the whole constructor call.
        const std::string name = script.empty() ? std::string() : folder.write("VESK.SIM", script);
        return std::make_unique<SimSccDevice>(services, 4800,
                                              script.empty() ? nullptr : name.c_str(), delay);
    }

    // Sends the command and returns the reply (an empty frame when none came).
    SDLCFrame exchange(SimSccDevice& device, const SDLCFrame& command)
    {
        // EXPECT rather than ASSERT, so a refused transmit still goes on to the receive and is
        // reported along with it.
        EXPECT_TRUE(device.transmit(command));
        SDLCFrame reply;
        // A failed receive yields a default frame, which makes the callers' address and type
        // checks fail visibly instead of reading stale data.
        if (!device.receive(reply)) {
            return SDLCFrame();
        }
        return reply;
    }

    // A fake tick source for each test of this fixture, so reply delays and receive pauses run on
    // a clock the tests control.
    platform::ScopedFakeTicks ticks;
};

ByteSequence field(std::initializer_list<std::uint8_t> bytes)
{
    return ByteSequence(bytes);
}

// Both ends are included. The loop variable is unsigned rather than std::uint8_t, so last = 0xFF
// still ends the loop instead of wrapping round.
ByteSequence counting(std::uint8_t first, std::uint8_t last)
{
    ByteSequence bytes;
    for (unsigned v = first; v <= last; ++v) {
        bytes.append(static_cast<std::uint8_t>(v));
    }
    return bytes;
}

// Address, type and a set P/F bit are always checked. nr is compared only for INFO, RR, RNR and
// REJ, and ns only for INFO, so callers pass 0 for the other types.
void expectFrame(const SDLCFrame& frame, std::uint8_t address, FrameType type, std::uint32_t nr,
                 std::uint32_t ns, const char* what)
{
    std::uint8_t actualAddress = 0;
    bool pollFinal = false;
    EXPECT_TRUE(frame.getAddress(actualAddress)) << what;
    EXPECT_EQ(actualAddress, address) << what;
    EXPECT_EQ(frame.getType(), type) << what;
    EXPECT_TRUE(frame.getPollFinal(pollFinal) && pollFinal) << what << ": P/F is always set";
    if (type == FrameType::INFO || type == FrameType::RR || type == FrameType::RNR ||
        type == FrameType::REJ) {
        EXPECT_EQ(frame.getNr(), nr) << what;
    }
    if (type == FrameType::INFO) {
        EXPECT_EQ(frame.getNs(), ns) << what;
    }
}

TEST_F(SimSccDeviceTest, AutomaticRepliesWithoutScript)
{
    auto device = make();
    expectFrame(exchange(*device, SDLCFrame(5, true, FrameType::SNRM, 0, 0)), 5, FrameType::UA, 0,
                0, "SNRM");

    const SDLCFrame reply =
        exchange(*device, SDLCFrame(5, true, FrameType::INFO, 0, 0, field({0x10})));
    // The received I-frame stepped V(R) to 1, hence N(R) 1. Sending the INFO reply then steps V(S)
    // to 1, which the next two lines confirm.
    expectFrame(reply, 5, FrameType::INFO, 1, 0, "device modification request");
    ByteSequence info;
    ASSERT_TRUE(reply.getInfoField(info));
    EXPECT_EQ(info, field({0x20, 0x01, 0xCE}));
    EXPECT_EQ(device->getVs(5), 1);
    EXPECT_EQ(device->getVr(5), 1);

    // The frame constructor takes N(R) before N(S), so passing vs then vr gives a command whose
    // N(R) equals the device's V(S) and whose N(S) equals its V(R), as the sequence check needs.
    // Each of the three codes gets the same 11-byte reply.
    for (std::uint8_t code : {0x11, 0x12, 0x13}) {
        const std::uint8_t vr = device->getVr(5);
        const std::uint8_t vs = device->getVs(5);
        const SDLCFrame esr =
            exchange(*device, SDLCFrame(5, true, FrameType::INFO, vs, vr, field({code, 1})));
        ASSERT_TRUE(esr.getInfoField(info)) << int(code);
        EXPECT_EQ(info, field({0x21, 0x22, 0x01, 0, 0, 0, 0, 0, 0, 0, 0})) << int(code);
    }
    // Another I-frame: acknowledged with RR.
    const std::uint8_t vs = device->getVs(5);
    const std::uint8_t vr = device->getVr(5);
    // The I-frame steps V(R) before the RR is built, so N(R) is vr + 1 modulo 8; for example vr 7
    // would give 0.
    expectFrame(exchange(*device, SDLCFrame(5, true, FrameType::INFO, vs, vr, field({0x01}))), 5,
                FrameType::RR, (vr + 1) % 8, 0, "other I-frame");
    // An RR whose N(R) matches V(S) is answered with an RR carrying the current V(R).
    expectFrame(exchange(*device, SDLCFrame(5, true, FrameType::RR, vs, 0)), 5, FrameType::RR,
                device->getVr(5), 0, "RR");
    // SNRM resets both state variables of that station only.
    expectFrame(exchange(*device, SDLCFrame(5, true, FrameType::SNRM, 0, 0)), 5, FrameType::UA, 0,
                0, "SNRM");
    EXPECT_EQ(device->getVs(5), 0);
    EXPECT_EQ(device->getVr(5), 0);
    // Other unnumbered commands get UA; UI is answered like an I-frame.
    expectFrame(exchange(*device, SDLCFrame(5, true, FrameType::DISC, 0, 0)), 5, FrameType::UA, 0,
                0, "DISC");
    // After SNRM reset both variables, the UI reply carries N(R) 0, so this UI did not step V(R)
    // the way an I-frame does.
    expectFrame(exchange(*device, SDLCFrame(5, true, FrameType::UI, 0, 0, field({0x10}))), 5,
                FrameType::INFO, 0, 0, "UI with a request");
}

TEST_F(SimSccDeviceTest, WrongSequenceGetsDmAndChangesNothing)
{
    auto device = make();
    // This first I-frame brings V(R) to 1. The next one claims N(S) 3, which is not 1, so it gets
    // DM and neither variable moves.
    exchange(*device, SDLCFrame(9, true, FrameType::INFO, 0, 0, field({0x01})));
    ASSERT_EQ(device->getVr(9), 1);
    const SDLCFrame dm =
        exchange(*device, SDLCFrame(9, true, FrameType::INFO, 0, 3, field({0x01})));
    expectFrame(dm, 9, FrameType::DM, 0, 0, "I-frame with the wrong N(S)");
    EXPECT_EQ(device->getVr(9), 1);
    EXPECT_EQ(device->getVs(9), 0);
    // N(R) 4 against a V(S) of 0 also gives DM.
    expectFrame(exchange(*device, SDLCFrame(9, true, FrameType::RR, 4, 0)), 9, FrameType::DM, 0, 0,
                "RR with the wrong N(R)");
}

TEST_F(SimSccDeviceTest, EveryScriptedReply)
{
    const struct {
        const char* keyword;
        FrameType type;
        int nrOffset;  // N(R) = V(R) + offset
        int nsOffset;  // N(S) = V(S) + offset
        ByteSequence info;
    } cases[] = {
        {"INFO", FrameType::INFO, 0, 0, counting(0x01, 0x20)},
        {"INFO_MORE", FrameType::INFO, 0, 0,
         [] {
             ByteSequence b{0x81};
             b.append(counting(0x02, 0x40));
             return b;
         }()},
        {"ESR", FrameType::INFO, 0, 0, field({0x21, 0x22, 0x01, 0, 0, 0, 0, 0, 0, 0, 0})},
        {"DMR", FrameType::INFO, 0, 0, field({0x20, 0x01, 0xCE})},
        {"ALERT", FrameType::INFO, 0, 0, field({0x30, 0, 0, 0, 1, 1, 1, 0})},
        {"TRAFFIC", FrameType::INFO, 0, 0,
         field({0x31, 0x01, 0x02, 0x03, 0xFF, 0xFF, 0x0F, 0x1F, 0x01, 0x02, 0x03, 0x04, 0x05,
                0x06, 0x07, 0x2F, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x3F, 0x21, 0x22,
                0x23, 0x24, 0x25, 0x26, 0x27, 0x4F, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37})},
        {"RR", FrameType::RR, 0, 0, {}},
        {"RNR", FrameType::RNR, 0, 0, {}},
        {"REJ", FrameType::REJ, 0, 0, {}},
        {"UI", FrameType::UI, 0, 0, counting(0x01, 0x20)},
        {"RIM", FrameType::RIM, 0, 0, {}},
        {"DM", FrameType::DM, 0, 0, {}},
        {"RD", FrameType::RD, 0, 0, {}},
        {"UA", FrameType::UA, 0, 0, {}},
        {"SNRM", FrameType::SNRM, 0, 0, {}},
        {"SNRME", FrameType::SNRME, 0, 0, {}},
        {"DISC", FrameType::DISC, 0, 0, {}},
        {"FRMR", FrameType::FRMR, 0, 0, {}},
        {"XID", FrameType::XID, 0, 0, {}},
        {"TEST", FrameType::TEST, 0, 0, {}},
        {"BAD_RR", FrameType::RR, 1, 0, {}},
        {"BAD_NS_INFO", FrameType::INFO, 0, 1, counting(0x01, 0x20)},
        {"BAD_NR_INFO", FrameType::INFO, 1, 1, counting(0x01, 0x20)},
        {"SREJ",
         FrameType::INVALID,
         0,
         0,
         {}},                              // goes out as an SREJ, which the frame layer refuses
        {"FRM", FrameType::RR, 0, 0, {}},  // no stored frame: RR
        {"NEW_FRM, END\nFRM", FrameType::RR, 0, 0, {}},  // an empty stored frame is none
    };
    for (const auto& c : cases) {
        auto device = make(std::string("DEVICE 6\n") + c.keyword + "\nEND_SCRIPT\n");
        std::string error;
        // getScriptError returns true when the script loaded, so a bad keyword stops this case
        // here.
        ASSERT_TRUE(device->getScriptError(error)) << error;
        // The command is an I-frame, so V(R) is already 1 when the scripted reply is built.
        const SDLCFrame reply =
            exchange(*device, SDLCFrame(6, true, FrameType::INFO, 0, 0, field({0x01})));
        EXPECT_EQ(reply.getType(), c.type) << c.keyword;
        std::uint8_t address = 0;
        EXPECT_TRUE(reply.getAddress(address) && address == 6) << c.keyword;
        if (c.type == FrameType::INFO || c.type == FrameType::RR || c.type == FrameType::RNR ||
            c.type == FrameType::REJ) {
            // V(R) is 1 after the command, so N(R) is 1, or 2 for BAD_RR and BAD_NR_INFO. V(S) is
            // 0 before the reply, so N(S) is 0, or 1 for BAD_NS_INFO and BAD_NR_INFO.
            EXPECT_EQ(reply.getNr(), static_cast<std::uint32_t>((1 + c.nrOffset) % 8)) << c.keyword;
        }
        if (c.type == FrameType::INFO) {
            EXPECT_EQ(reply.getNs(), static_cast<std::uint32_t>(c.nsOffset % 8)) << c.keyword;
            EXPECT_EQ(device->getVs(6), 1) << c.keyword << ": an I-frame reply steps V(S)";
        }
        ByteSequence info;
        // The result is unchecked: cases without an I-field expect info to stay empty.
        reply.getInfoField(info);
        EXPECT_EQ(info, c.info) << c.keyword;
    }
}

TEST_F(SimSccDeviceTest, ScriptedRepliesThenAutomatic)
{
    // The station 5 list is INFO, NO_REPLY, then each NEW_DMR just before a DMR, and NEW_FRM
    // before FRM.
    auto device = make("DEVICE 5\n"
                       "INFO, NO_REPLY\n"
                       "NEW_DMR, 02, CEH, END\n"
                       "DMR\n"
                       "NEW_DMR, 03, END\n"
                       "DMR\n"
                       "NEW_FRM, 05, 73H, END\n"
                       "FRM\n"
                       "END_SCRIPT\n");
    expectFrame(exchange(*device, SDLCFrame(5, true, FrameType::RR, 0, 0)), 5, FrameType::INFO, 0,
                0, "INFO");
    // NO_REPLY: nothing to receive until the next command.
    EXPECT_TRUE(device->transmit(SDLCFrame(5, true, FrameType::RR, 1, 0)));
    SDLCFrame reply;
    // A NO_REPLY answer stays empty however often receive is called.
    EXPECT_FALSE(device->receive(reply));
    EXPECT_FALSE(device->receive(reply));
    // Two replacements of one kind take effect one after the other.
    ByteSequence info;
    // The NEW_DMR entries take no command of their own: this third command already gets a DMR
    // carrying the first stored message.
    ASSERT_TRUE(exchange(*device, SDLCFrame(5, true, FrameType::RR, 1, 0)).getInfoField(info));
    EXPECT_EQ(info, field({0x20, 0x02, 0xCE}));
    ASSERT_TRUE(exchange(*device, SDLCFrame(5, true, FrameType::RR, 2, 0)).getInfoField(info));
    EXPECT_EQ(info, field({0x20, 0x03}));
    // The stored frame goes out as it stands.
    const SDLCFrame stored = exchange(*device, SDLCFrame(5, true, FrameType::RR, 3, 0));
    // The stored bytes go out untouched, and the frame layer reads them as a UA.
    EXPECT_EQ(stored.getBytes(false), field({0x05, 0x73}));
    EXPECT_EQ(stored.getType(), FrameType::UA);
    // The list is used up: automatic from now on, with the replaced message kept.
    ASSERT_TRUE(exchange(*device, SDLCFrame(5, true, FrameType::INFO, 3, 0, field({0x10})))
                    .getInfoField(info));
    EXPECT_EQ(info, field({0x20, 0x03}));
    // A station without a script answers automatically.
    expectFrame(exchange(*device, SDLCFrame(8, true, FrameType::SNRM, 0, 0)), 8, FrameType::UA, 0,
                0, "station 8");
}

TEST_F(SimSccDeviceTest, ReplyRepeatsUntilTheNextCommandAndWaitsForTheDelay)
{
    // Each sleep inside receive now moves the fake clock, so the 110 ms delay passes after a known
    // number of calls.
    ticks.fake.setAdvanceOnSleep(true);
    auto device = make(std::string(), 110);
    EXPECT_TRUE(device->transmit(SDLCFrame(3, true, FrameType::SNRM, 0, 0)));
    SDLCFrame reply;
    int calls = 0;
    // The bound of 100 keeps a broken delay from looping for ever.
    while (!device->receive(reply)) {
        ASSERT_LT(++calls, 100);
    }
    // Each receive pauses 5 ms; the reply comes once the 110 ms have passed.
    EXPECT_EQ(calls, 21);
    // The reply stays available and is returned again on every receive until the next transmit.
    for (int i = 0; i < 3; ++i) {
        SDLCFrame again;
        ASSERT_TRUE(device->receive(again));
        EXPECT_EQ(again.getType(), FrameType::UA);
    }
}

TEST_F(SimSccDeviceTest, BroadcastAndAddressZero)
{
    auto device = make();
    // Read before the SNRM exchange below, so the final +1 is that SNRM alone.
    const std::uint32_t txBefore = stats().getTxCount();
    // A default frame and a frame addressed to 0 are both refused, and nothing is traced for them.
    EXPECT_FALSE(device->transmit(SDLCFrame()));
    EXPECT_FALSE(device->transmit(SDLCFrame(ByteSequence{0x00, 0x13}, false)));
    EXPECT_EQ(traceText(), "") << "a refused command is not traced";

    exchange(*device, SDLCFrame(4, true, FrameType::SNRM, 0, 0));
    // A broadcast to 255 is accepted, but it does not replace the pending UA and adds nothing to
    // either the transmit count or StatBroadcasts; it is still traced.
    EXPECT_TRUE(device->transmit(SDLCFrame(255, false, FrameType::UI, 0, 0, field({0x01}))));
    SDLCFrame reply;
    ASSERT_TRUE(device->receive(reply)) << "the pending reply stays";
    EXPECT_EQ(reply.getType(), FrameType::UA);
    EXPECT_EQ(stats().getTxCount(), txBefore + 1);
    EXPECT_EQ(stats().getCount(0, StatBroadcasts), 0u);
    EXPECT_NE(traceText().find("TX; Address=377; P/F=0; Type=UI;"), std::string::npos);
}

TEST_F(SimSccDeviceTest, CountsAndTraces)
{
    auto device = make();
    // One exchange adds one transmit and one receive, one per-station success, a trace line in
    // each direction and one flash message for each direction.
    exchange(*device, SDLCFrame(5, true, FrameType::SNRM, 0, 0));
    EXPECT_EQ(stats().getTxCount(), 1u);
    EXPECT_EQ(stats().getRxCount(), 1u);
    EXPECT_EQ(stats().getCount(5, StatPacketsTxOk), 1u);
    const std::string text = traceText();
    EXPECT_NE(text.find("; TX; Address=005; P/F=1; Type=SNRM;"), std::string::npos);
    EXPECT_NE(text.find("; RX; Address=005; P/F=1; Type=UA;"), std::string::npos);
    EXPECT_EQ(window.count(WM_VESK_TX_FLASH, 0), 1u);
    EXPECT_EQ(window.count(WM_VESK_RX_FLASH, 0), 1u);
}

TEST_F(SimSccDeviceTest, ScriptThatFailsLeavesAutomaticReplies)
{
    auto device = make("DEVICE 5\nINFO\nbogus\nEND_SCRIPT\n");
    std::string error;
    EXPECT_FALSE(device->getScriptError(error));
    EXPECT_EQ(error, "Unrecognised Token: [bogus] at line 3");
    expectFrame(exchange(*device, SDLCFrame(5, true, FrameType::RR, 0, 0)), 5, FrameType::RR, 0, 0,
                "automatic, not INFO");
    auto missing =
        std::make_unique<SimSccDevice>(services, 4800, folder.file("none.sim").c_str(), 110);
    EXPECT_FALSE(missing->getScriptError(error));
    EXPECT_EQ(error, "Script Not Found.");
}

TEST_F(SimSccDeviceTest, GeneratedPollsVisitEveryAddressAcrossInstances)
{
    auto first = make();
    auto second = make();
    // Read before the first snoop so the expected sequence can start from it.
    const std::uint8_t start = first->nextPollAddress();
    std::set<int> seen;
    std::uint8_t expected = start;
    for (int i = 0; i < 300; ++i) {
        // Polls alternate between the two devices and still give consecutive addresses, so the
        // poll address sequence is shared across instances.
        SimSccDevice& device = (i % 2 == 0) ? *first : *second;
        SDLCFrame poll;
        ASSERT_TRUE(device.snoop(poll, false));
        expectFrame(poll, expected, FrameType::RR, 0, 0, "poll");
        seen.insert(expected);
        // After 254 the sequence wraps to 1; 300 polls are more than 254, so the wrap is exercised
        // and every address from 1 to 254 appears.
        expected = expected == 254 ? 1 : static_cast<std::uint8_t>(expected + 1);
    }
    EXPECT_EQ(seen.size(), 254u);
    EXPECT_EQ(seen.count(0), 0u);
    EXPECT_EQ(seen.count(255), 0u);
}

// One trace line of a frame, as the trace writer writes it.
std::string line(const char* time, const SDLCFrame& frame, bool transmitted)
{
    // The time, a ';', then the frame's own trace text with a TX or RX prefix.
    return std::string(time) + ";" + frame.traceText(transmitted ? " TX; " : " RX; ") + "\n";
}

TEST_F(SimSccDeviceTest, ReplayReportsFailuresAndAccountsFrames)
{
    // The replay holds two polls to station 7 without a reply, a receive-timeout line, a received
    // FRMR from 7, and a broadcast UI.
    loadReplay(
        line("09:00:00.10", SDLCFrame(7, true, FrameType::RR, 0, 0), true) +
        line("09:00:00.20", SDLCFrame(7, true, FrameType::RR, 0, 0), true) +
        "09:00:00.30; RX; TIMEOUT; FRAME=07 11;\n" +
        line("09:00:00.40", SDLCFrame(7, true, FrameType::FRMR, 0, 0), false) +
        line("09:00:00.50", SDLCFrame(255, false, FrameType::UI, 0, 0, field({0x01})), true));
    auto device = make();
    device->setReplayMode(true);
    EXPECT_TRUE(device->isReplayMode());
    EXPECT_FALSE(device->isReplayFinished());

    SDLCFrame frame;
    EXPECT_TRUE(device->snoop(frame, true));
    EXPECT_EQ(device->getLastPolledAddress(), 7);
    EXPECT_TRUE(device->snoop(frame, true));
    // Replaying a second poll while the first is unanswered counts one error against station 7.
    EXPECT_EQ(stats().getArrayCount(CommsStatistics::Errors, 7), 1u)
        << "a second poll without a reply";
    EXPECT_EQ(stats().getTxCount(), 2u);

    // A failure line is returned as false with its status set, and it is not counted as a received
    // frame.
    EXPECT_FALSE(device->snoop(frame, true)) << "a failure status is returned as false";
    EXPECT_EQ(frame.status(), FrameStatus::ReceiveTimeout);
    EXPECT_EQ(stats().getRxCount(), 0u) << "failed frames are not counted";

    EXPECT_TRUE(device->snoop(frame, true));
    EXPECT_EQ(frame.getType(), FrameType::FRMR);
    EXPECT_EQ(stats().getRxCount(), 1u);

    EXPECT_FALSE(device->isReplayFinished());
    EXPECT_TRUE(device->snoop(frame, true));
    // The broadcast is replayed but clears the polled address and leaves the transmit count at 2;
    // after it the replay is finished.
    EXPECT_EQ(device->getLastPolledAddress(), 0) << "a broadcast clears the polled address";
    EXPECT_EQ(stats().getTxCount(), 2u) << "a broadcast is not signalled";
    EXPECT_TRUE(device->isReplayFinished());

    // The failure and the frame reject were logged with the frames' own times and alerted.
    const auto entries = records();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0]->getType(), LogType::RxTimeout);
    EXPECT_EQ(entries[0]->getSummaryText(), "RX TIMEOUT");
    EXPECT_EQ(entries[0]->getTimestamp().toString(), "09:00:00.30");
    EXPECT_EQ(entries[1]->getType(), LogType::FrameReject);
    EXPECT_EQ(entries[1]->getSummaryText(), "FRAME REJECT");
    EXPECT_EQ(entries[1]->getTimestamp().toString(), "09:00:00.40");
    ASSERT_EQ(alerts.getCount(), 2);
    EXPECT_EQ(alerts.getSequenceNumber(0), entries[0]->getSequenceNumber());
    EXPECT_EQ(alerts.getSequenceNumber(1), 0u)
        << "this adapter's frame-reject alert carries no number";
    std::string text;
    ASSERT_TRUE(alerts.getAlertText(1, text));
    // rfind with position 0 matches only at the start, so this checks that the alert text begins
    // with the time and summary.
    EXPECT_EQ(text.rfind("09:00:00.40 FRAME REJECT", 0), 0u) << text;

    // The replay source is used up: the live generated polls follow.
    const std::uint8_t next = device->nextPollAddress();
    EXPECT_TRUE(device->snoop(frame, true));
    expectFrame(frame, next, FrameType::RR, 0, 0, "live poll after the replay");
}

TEST_F(SimSccDeviceTest, ReplayedBroadcastsAreNeitherSignalledNorMissedReplies)
{
    // A replay made only of broadcasts, two sent and one received, all to 255.
    loadReplay(line("09:00:00.10", SDLCFrame(255, true, FrameType::SNRM, 0, 0), true) +
               line("09:00:00.20", SDLCFrame(255, true, FrameType::SNRM, 0, 0), true) +
               line("09:00:00.30", SDLCFrame(255, true, FrameType::RR, 0, 0), false));
    auto device = make();
    device->setReplayMode(true);
    SDLCFrame frame;
    for (int i = 0; i < 3; ++i) {
        // Every broadcast leaves the polled address at 0, so the repeated SNRM is never counted as
        // a missed reply.
        EXPECT_TRUE(device->snoop(frame, true)) << i;
        EXPECT_EQ(device->getLastPolledAddress(), 0) << i;
    }
    EXPECT_TRUE(device->isReplayFinished());
    EXPECT_EQ(stats().getTxCount(), 0u);
    EXPECT_EQ(stats().getRxCount(), 0u);
    EXPECT_EQ(stats().getArrayCount(CommsStatistics::Errors, 0), 0u);
    EXPECT_EQ(window.count(WM_VESK_RX_FLASH, 0) + window.count(WM_VESK_TX_FLASH, 0), 0u)
        << "no indicator flashes";
}

TEST_F(SimSccDeviceTest, PlainOperations)
{
    auto device = make();
    // A simulated device reports itself not open, with no last error and no link-mode support; it
    // accepts each listed baud rate.
    EXPECT_FALSE(device->isOpen());
    EXPECT_EQ(device->takeLastError(), 0u);
    EXPECT_FALSE(device->setLinkMode(3));
    EXPECT_FALSE(device->supportsLinkModes());
    EXPECT_EQ(device->getDeviceType(), SccDeviceNone);
    for (std::int32_t baud : {2400, 4800, 9600}) {
        EXPECT_TRUE(device->setBaudRate(baud));
    }
    // Pausing goes straight through to the shared statistics object.
    device->setStatisticsPaused(true);
    EXPECT_TRUE(stats().isPaused());
    device->setStatisticsPaused(false);
    EXPECT_FALSE(stats().isPaused());
    EXPECT_EQ(sccDeviceTypeName(device->getDeviceType()), "None");
    EXPECT_EQ(sccDeviceTypeName(SccDeviceHD717), "Elan HD717 PCMCIA");
    EXPECT_EQ(sccDeviceTypeName(SccDeviceSL3612), "Sealevel SL3612 PCMCIA");
    EXPECT_EQ(sccDeviceTypeName(SccDeviceMicroGate), "MicroGate SyncLink USB");
}

}  // namespace
