// The replay accounting of the adapters that monitor a line (HD717, SL3612): every case runs
// against each of them.
#include <gtest/gtest.h>

#include <functional>

#include "Comms/Adapters/HD717SccDevice.h"
#include "Comms/Adapters/SL3612SccDevice.h"
#include "Comms/VendorAdapterFixture.h"
#include "Platform/ModuleLoader.h"

namespace {

using adaptertest::VendorAdapterFixture;

// One parameter of the suite: a display name and a maker that receives the fixture's services and
// the test's loader. The SL3612 maker ignores the loader.
struct Kind {
    const char* name;
    std::function<std::unique_ptr<SccDevice>(Services&, platform::ModuleLoader&)> make;
};

// Both kinds run at 4800. The HD717 kind also takes a 16000000 clock and binds through the loader.
const Kind kKinds[] = {
    {"HD717",
     [](Services& services, platform::ModuleLoader& loader) -> std::unique_ptr<SccDevice> {
         return std::make_unique<HD717SccDevice>(services, 4800, 16000000, loader);
     }},
    {"SL3612",
     [](Services& services, platform::ModuleLoader&) -> std::unique_ptr<SccDevice> {
         return std::make_unique<SL3612SccDevice>(services, 4800, "SeaMAC0");
     }},
};

// Each TEST_P runs once per entry of kKinds.
class VendorReplayTest : public VendorAdapterFixture, public ::testing::WithParamInterface<Kind> {
protected:
    // Replay mode is set before any snoop, so each snoop takes its frame from the trace loaded
    // earlier by the test.
    std::unique_ptr<SccDevice> make()
    {
        auto device = GetParam().make(services, loader);
        device->setReplayMode(true);
        return device;
    }
    // Replays every frame of the loaded trace; the results in order.
    std::vector<bool> replayAll(SccDevice& device)
    {
        std::vector<bool> results;
        SDLCFrame frame;
        // The loop runs until the trace is used up. Each snoop's return value is kept in order, so
        // a two-frame trace gives two results.
        while (!device.isReplayFinished()) {
            results.push_back(device.snoop(frame, true));
        }
        return results;
    }
    // Reads one statistics counter, such as transmitted, received or errors, for one station
    // address.
    std::uint32_t count(int array, int address) { return stats().getArrayCount(array, address); }

    platform::FakeModuleLoader loader;  // no library: the live read finds nothing
};

// Builds one trace line: the time, ";", then the frame's trace text with " TX; " for a transmitted
// frame or " RX; " for a received one, and a newline.
std::string traceLine(const char* time, const SDLCFrame& frame, bool transmitted)
{
    return std::string(time) + ";" + frame.traceText(transmitted ? " TX; " : " RX; ") + "\n";
}

TEST_P(VendorReplayTest, CommandAndReplyAreCountedWithoutError)
{
    // A command sent to address 5, then its reply received: one frame of each direction at the
    // same address.
    loadReplay(traceLine("09:00:00.10", SDLCFrame(5, true, FrameType::SNRM, 0, 0), true) +
               traceLine("09:00:00.20", SDLCFrame(5, true, FrameType::UA, 0, 0), false));
    auto device = make();
    EXPECT_EQ(replayAll(*device), (std::vector<bool>{true, true}));
    EXPECT_EQ(count(CommsStatistics::Transmitted, 5), 1u);
    EXPECT_EQ(count(CommsStatistics::Received, 5), 1u);
    EXPECT_EQ(count(CommsStatistics::Errors, 5), 0u);
    EXPECT_EQ(device->getLastPolledAddress(), 5);
}

TEST_P(VendorReplayTest, RepeatedCommandsInTheFirstFramesDirectionCountAnError)
{
    struct Case {
        const char* what;
        bool firstTransmitted;
        bool secondTransmitted;
        std::uint32_t errors;
    };
    // Two RR frames to address 7 in the same direction as the first frame, whether both sent or
    // both received, give one error.
    const Case cases[] = {
        {"two commands sent", true, true, 1},
        {"two frames received after a first received", false, false, 1},
    };
    for (const Case& c : cases) {
        stats().reset();
        loadReplay(
            traceLine("09:00:00.10", SDLCFrame(7, true, FrameType::RR, 0, 0), c.firstTransmitted) +
            traceLine("09:00:00.20", SDLCFrame(7, true, FrameType::RR, 0, 0), c.secondTransmitted));
        auto device = make();
        replayAll(*device);
        EXPECT_EQ(count(CommsStatistics::Errors, 7), c.errors) << c.what;
    }
    // Received first: then two sent in a row are replies, not missed ones.
    stats().reset();
    loadReplay(traceLine("09:00:00.10", SDLCFrame(8, true, FrameType::RR, 0, 0), false) +
               traceLine("09:00:00.20", SDLCFrame(7, true, FrameType::RR, 0, 0), true) +
               traceLine("09:00:00.30", SDLCFrame(7, true, FrameType::RR, 0, 0), true));
    auto device = make();
    replayAll(*device);
    EXPECT_EQ(count(CommsStatistics::Errors, 7), 0u);
}

TEST_P(VendorReplayTest, UiFramesAndFramesWithoutDirectionDoNotMakeErrors)
{
    // RR sent, a UI frame sent, then RR sent. The UI frame in between is skipped by the pairing,
    // so the two RRs still make one error, while all three frames count as transmitted.
    loadReplay(
        traceLine("09:00:00.10", SDLCFrame(7, true, FrameType::RR, 0, 0), true) +
        traceLine("09:00:00.20", SDLCFrame(7, false, FrameType::UI, 0, 0, ByteSequence{1}), true) +
        traceLine("09:00:00.30", SDLCFrame(7, true, FrameType::RR, 0, 0), true));
    auto device = make();
    replayAll(*device);
    EXPECT_EQ(count(CommsStatistics::Errors, 7), 1u) << "the UI frame does not break the pair";
    EXPECT_EQ(count(CommsStatistics::Transmitted, 7), 3u);
}

TEST_P(VendorReplayTest, FailedFramesAreReportedAtTheirTimeAndBroadcastsClearThePoll)
{
    // The second line is written by hand as a receive time-out. It carries no frame built by
    // traceLine.
    loadReplay(traceLine("09:00:00.10", SDLCFrame(7, true, FrameType::RR, 0, 0), true) +
               "09:00:00.30; RX; TIMEOUT; FRAME=07 11;\n" +
               traceLine("09:00:00.40", SDLCFrame(7, true, FrameType::FRMR, 0, 0), false) +
               traceLine("09:00:00.50", SDLCFrame(255, false, FrameType::UI, 0, 0, ByteSequence{1}),
                         true));
    auto device = make();
    SDLCFrame frame;
    EXPECT_TRUE(device->snoop(frame, true));
    EXPECT_EQ(device->getLastPolledAddress(), 7);
    // The time-out line yields no frame, so snoop returns false. It still logs the time-out and
    // raises an alert.
    EXPECT_FALSE(device->snoop(frame, true));
    EXPECT_EQ(summariesOf(LogType::RxTimeout), std::vector<std::string>{"RX TIMEOUT"});
    EXPECT_EQ(alertsOf(AlertCategory::ReceiveTimeout), 1);
    std::string text;
    ASSERT_TRUE(alerts.getAlertText(0, text));
    // rfind with position 0 is a prefix test: the alert text must begin with the trace's own time,
    // not the time of replay.
    EXPECT_EQ(text.rfind("09:00:00.30 RX TIMEOUT", 0), 0u) << text;
    // The time-out counts as an error for address 7 but not as a received frame.
    EXPECT_EQ(count(CommsStatistics::Errors, 7), 1u);
    EXPECT_EQ(count(CommsStatistics::Received, 7), 0u);

    EXPECT_TRUE(device->snoop(frame, true));
    EXPECT_EQ(summariesOf(LogType::FrameReject), std::vector<std::string>{"FRAME REJECT"});
    EXPECT_EQ(count(CommsStatistics::Received, 7), 1u);

    // The broadcast UI frame to 255 sets the last polled address back to 0 and is not counted as
    // transmitted for 255.
    EXPECT_TRUE(device->snoop(frame, true));
    EXPECT_EQ(device->getLastPolledAddress(), 0);
    EXPECT_EQ(count(CommsStatistics::Transmitted, 255), 0u);
    EXPECT_TRUE(device->isReplayFinished());
    // Past the end the live line is read; without a card nothing comes.
    EXPECT_FALSE(device->snoop(frame, true));
}

// The name generator uses the kind's name, so the tests are listed per adapter as HD717 and
// SL3612.
INSTANTIATE_TEST_SUITE_P(Adapters, VendorReplayTest, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
