/*
 * Unit tests of SnoopDriver on a FakeMonitorAdapter whose frames, silences and refused frames are
 * scripted per test, reporting to an event log, alert list and recorded UI queue owned by the
 * fixture. Most tests call step on the test thread to handle one scripted item at a time, then
 * read the event log records, the alerts and the station flags in the loaded site model. Others
 * start the monitor thread and poll with waitFor until the script is used up or the thread has
 * ended. Covered are frame filters, decoding into outstations and transponders, link tracking,
 * silence reports, runs that end by themselves, missing configuration and the queue commands.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Comms/FakeMonitorAdapter.h"
#include "Comms/Monitor/SnoopDriver.h"
#include "Comms/MonitorFrames.h"
#include "Comms/OwnedServices.h"
#include "Configuration/DynamicOutstation.h"
#include "Configuration/LCC.h"
#include "Configuration/Transponder.h"
#include "Platform/Assert.h"
#include "Platform/Clock.h"
#include "Platform/WindowMessages.h"
#include "Support/RecordingQueue.h"
#include "Support/TemporaryFolder.h"
#include "Support/WaitFor.h"
#include "Utility/FileTokenizer.h"
#include "Support/SourceTree.h"

using namespace monitorframes;
using testsupport::waitFor;

namespace {

std::filesystem::path dataFolder()
{
    return testsupport::sourceRoot() / "Data";
}

constexpr std::uint8_t kTransponder = 5;  // outstations 1 and 2 in the sample site

// The monitor on a scripted line, reporting to services of its own, with the sample site's
// model (not loaded until a test loads it).
class SnoopDriverTest : public ::testing::Test {
protected:
    // Members are built in declaration order: folder and window exist before servicesOptions reads
    // them for holder, and lcc and adapter exist before driver takes their addresses.
    SnoopDriverTest()
        : holder(servicesOptions()),
          services(holder.services()),
          adapter(services),
          driver(&adapter, &lcc, services)
    {
        // Records stay in the cached entries the tests read, without writing the log file.
        holder.eventLog().setFileLoggingSuspended(true);
        holder.alerts().enable();
        holder.alerts().showAll();
    }

    OwnedServices::Options servicesOptions()
    {
        OwnedServices::Options options;
        options.traceFileName = folder.file("trace.mtr");
        options.eventLogName = "snoop-test.log";
        options.uiQueue = &window.queue;
        return options;
    }

    // Loads the sample site, which the fixture does not do by itself; on failure the error text
    // from readConfiguration is shown.
    void loadSite()
    {
        FileTokenizer tokenizer((dataFolder() / "site.mot").string(), ',', '!');
        std::string error;
        ASSERT_TRUE(lcc.readConfiguration(tokenizer, error, false)) << error;
    }

    // Runs the scripted line through single passes on this thread.
    void stepAll()
    {
        // Stops once the script is used up, so every pushed frame, silence and refused frame is
        // handled before the checks run.
        while (adapter.remaining() > 0)
            driver.step();
    }

    // A fresh copy of the cached entries on each call, so counts taken before and after a step can
    // be compared.
    std::vector<std::shared_ptr<const LogEntry>> records()
    {
        return holder.eventLog().cachedEntries();
    }
    std::vector<std::shared_ptr<const LogEntry>> recordsWith(const std::string& summary)
    {
        std::vector<std::shared_ptr<const LogEntry>> found;
        for (const auto& entry : records()) {
            if (entry->getSummaryText() == summary)
                found.push_back(entry);
        }
        return found;
    }
    std::size_t recordsOfType(LogType type)
    {
        std::size_t n = 0;
        for (const auto& entry : records())
            n += entry->getType() == type ? 1 : 0;
        return n;
    }

    // Looks the station up under transponder 5 on each call; a missing transponder or station is
    // reported through the EXPECTs.
    DynamicOutstation& outstation(std::uint8_t address)
    {
        Transponder* transponder = lcc.getTransponder(kTransponder);
        EXPECT_NE(transponder, nullptr);
        DynamicOutstation* found = transponder ? transponder->getOutstation(address) : nullptr;
        EXPECT_NE(found, nullptr);
        return *found;
    }
    // First is connected, second is responding; works for outstations and transponders alike,
    // since both offer getConnectionState.
    template <typename Station>
    static std::pair<bool, bool> flags(const Station& station)
    {
        std::pair<bool, bool> result;
        station.getConnectionState(result.first, result.second);
        return result;
    }
    // Stopped posts carrying 0 as their parameter, counted on the recording queue.
    std::size_t stoppedPosts() { return window.count(WM_VESK_SNOOP_STOPPED, 0); }

    testsupport::TemporaryFolder folder{"vesk-snoop"};
    testsupport::RecordingQueue window;
    OwnedServices holder;
    Services& services;
    LCC lcc{nullptr};
    FakeMonitorAdapter adapter;
    SnoopDriver driver;
};

// Counts assertion reports while it lives.
class AssertionCounter {
public:
    AssertionCounter()
    {
        // Installs a counting hook and keeps the one it replaced, which the destructor puts back;
        // the count is atomic so a report from any thread is counted.
        m_previous = platform::setAssertionHook([this](const std::string&) { ++count; });
    }
    ~AssertionCounter() { platform::setAssertionHook(m_previous); }
    std::atomic<int> count{0};

private:
    platform::AssertionHook m_previous;
};

}  // namespace

// ---- Set-up.

TEST_F(SnoopDriverTest, StartsWithEverythingShownAndNoLink)
{
    // Every filter and frame logging start on, with no silence counted yet.
    EXPECT_EQ(driver.getLinkKind(), SnoopDriver::LinkNone);
    EXPECT_TRUE(driver.getShowInformationFrames());
    EXPECT_TRUE(driver.getShowSupervisoryFrames());
    EXPECT_TRUE(driver.getShowUnnumberedFrames());
    EXPECT_TRUE(driver.getShowUnnumberedInformationFrames());
    EXPECT_TRUE(driver.getShowFrameDescription());
    EXPECT_TRUE(driver.getLogFrames());
    EXPECT_EQ(driver.getSilenceCount(), 0);

    // Monitoring a transponder's outstations gives LinkOutstation, while the LCC link gives
    // LinkTransponder.
    driver.setTransponderLink(kTransponder);
    EXPECT_EQ(driver.getLinkKind(), SnoopDriver::LinkOutstation);
    EXPECT_EQ(driver.getTransponderAddress(), kTransponder);
    driver.setLccLink();
    EXPECT_EQ(driver.getLinkKind(), SnoopDriver::LinkTransponder);
}

TEST_F(SnoopDriverTest, AdapterIsReplacedOnlyWhileTheThreadIsStopped)
{
    FakeMonitorAdapter other(services);
    AssertionCounter assertions;
    ASSERT_TRUE(driver.start());
    // Refused while the thread runs, with one assertion report, and the old adapter is kept.
    EXPECT_FALSE(driver.setDevice(&other));
    EXPECT_EQ(assertions.count.load(), 1);
    EXPECT_EQ(driver.getDevice(), &adapter);
    ASSERT_TRUE(driver.stop());
    // Accepted after stop, with no further assertion report.
    EXPECT_TRUE(driver.setDevice(&other));
    EXPECT_EQ(driver.getDevice(), &other);
    EXPECT_EQ(assertions.count.load(), 1);
}

// ---- Frame kinds: log, decode and report.

TEST_F(SnoopDriverTest, EachFrameKindIsLoggedThroughItsOwnFilter)
{
    using Setter = void (SnoopDriver::*)(bool);
    struct Case {
        const char* name;
        SDLCFrame frame;
        Setter filter;
        LogType logged;
    };
    // Each case pairs a frame with the filter that hides it and the log type it is recorded under.
    const Case cases[] = {
        {"INFO", info(1, 0, 0, {0x10}), &SnoopDriver::setShowInformationFrames,
         LogType::HdlcInformationFrame},
        {"RR", control(1, FrameType::RR, 1), &SnoopDriver::setShowSupervisoryFrames,
         LogType::HdlcSupervisoryFrame},
        {"RNR", control(1, FrameType::RNR, 1), &SnoopDriver::setShowSupervisoryFrames,
         LogType::HdlcSupervisoryFrame},
        {"REJ", control(1, FrameType::REJ, 1), &SnoopDriver::setShowSupervisoryFrames,
         LogType::HdlcSupervisoryFrame},
        {"SNRM", control(1, FrameType::SNRM), &SnoopDriver::setShowUnnumberedFrames,
         LogType::HdlcUnnumberedFrame},
        {"UA", control(1, FrameType::UA), &SnoopDriver::setShowUnnumberedFrames,
         LogType::HdlcUnnumberedFrame},
        {"DISC", control(1, FrameType::DISC), &SnoopDriver::setShowUnnumberedFrames,
         LogType::HdlcUnnumberedFrame},
        {"DM", control(1, FrameType::DM), &SnoopDriver::setShowUnnumberedFrames,
         LogType::HdlcUnnumberedFrame},
        {"UI", ui(255, {0x01, 0x17, 0x3B, 0x3B}), &SnoopDriver::setShowUnnumberedInformationFrames,
         LogType::HdlcUnnumberedInformationFrame},
    };
    adapter.setFill(50);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Counted per case, since RR, RNR and REJ share one log type.
        const std::size_t before = recordsOfType(c.logged);
        adapter.push(c.frame);
        driver.step();
        EXPECT_EQ(recordsOfType(c.logged), before + 1);

        (driver.*c.filter)(false);
        // With its own filter just turned off the frame leaves no record; the filter is then
        // restored so that later steps and cases start shown.
        adapter.push(c.frame);
        driver.step();
        EXPECT_EQ(recordsOfType(c.logged), before + 1);
        (driver.*c.filter)(true);

        // With frame logging off, each kind is hidden whatever its own filter says.
        driver.setLogFrames(false);
        adapter.push(c.frame);
        driver.step();
        EXPECT_EQ(recordsOfType(c.logged), before + 1);
        driver.setLogFrames(true);
    }
}

TEST_F(SnoopDriverTest, InvalidFramesArePassedOver)
{
    loadSite();
    driver.setTransponderLink(kTransponder);
    // Built from raw received bytes and judged invalid; the driver neither records it nor keeps it
    // as station 1's last frame.
    SDLCFrame damaged(ByteSequence({0x01, 0x31, 0x00, 0x00}), kFrameTime, FrameStatus::Ok,
                      FrameDirection::Received);
    ASSERT_TRUE(damaged.isInvalid());
    adapter.push(damaged);
    driver.step();
    EXPECT_TRUE(records().empty());
    FrameType last;
    EXPECT_FALSE(driver.getLastFrameType(1, last));
}

TEST_F(SnoopDriverTest, DecodedMessagesAreLoggedAndFedToTheOutstation)
{
    loadSite();
    driver.setTransponderLink(kTransponder);
    adapter.push(control(1, FrameType::SNRM));
    adapter.push(control(1, FrameType::UA));
    adapter.push(info(1, 0, 0, {0x10}));              // DEVICE MODIFICATION REQUEST
    adapter.push(info(1, 0, 1, {0x20, 0x0A, 0xFF}));  // DEVICE MODIFICATION REPLY
    stepAll();

    const auto request = recordsWith("DEVICE MODIFICATION REQUEST");
    const auto reply = recordsWith("DEVICE MODIFICATION REPLY");
    ASSERT_EQ(request.size(), 1u);
    ASSERT_EQ(reply.size(), 1u);
    EXPECT_EQ(request[0]->getType(), LogType::DeviceModificationRequest);
    EXPECT_EQ(reply[0]->getType(), LogType::DeviceModificationReply);
    // The reply is recorded under station 1's address and stamped with the frame's time.
    EXPECT_EQ(reply[0]->getAddress(), 1);
    EXPECT_EQ(reply[0]->getTimestamp().toString(), "09:05:07.04");
    // Both INFO frames are logged as frames beside their decoded records.
    EXPECT_EQ(recordsOfType(LogType::HdlcInformationFrame), 2u);

    std::uint8_t softwareModification = 0;
    std::uint8_t storesTypeNumber = 0;
    outstation(1).getDeviceModification(softwareModification, storesTypeNumber);
    EXPECT_EQ(softwareModification, 0x0A);
    EXPECT_EQ(storesTypeNumber, 0xFF);
    EXPECT_EQ(flags(outstation(1)), std::make_pair(true, true));
    // Station 2 saw no frame, so its flags stay down.
    EXPECT_EQ(flags(outstation(2)), std::make_pair(false, false));
    EXPECT_EQ(outstation(1).getLastReceived().toString(), "09:05:07.04");
}

TEST_F(SnoopDriverTest, MessageOverTwoFramesIsDecodedOnceOnTheSecondThenResponding)
{
    loadSite();
    driver.setTransponderLink(kTransponder);
    const auto packets = outstationPackets(deviceData());
    // Device data needs two packets, so the first one alone leaves one incomplete message.
    ASSERT_EQ(packets.size(), 2u);
    adapter.push(control(1, FrameType::RR, 0));
    adapter.push(info(1, 3, 0, packets[0]));
    stepAll();
    EXPECT_TRUE(recordsWith("DEVICE DATA").empty());
    EXPECT_EQ(driver.getIncompleteMessageCount(), 1u);
    // The RR and the first packet make the station connected; responding waits for a decoded
    // message.
    EXPECT_EQ(flags(outstation(1)), std::make_pair(true, false));

    // The second packet completes the message: one DEVICE DATA record, an empty queue, and the
    // station now responding.
    adapter.push(info(1, 4, 0, packets[1]));
    stepAll();
    EXPECT_EQ(recordsWith("DEVICE DATA").size(), 1u);
    EXPECT_EQ(driver.getIncompleteMessageCount(), 0u);
    EXPECT_EQ(flags(outstation(1)), std::make_pair(true, true));
}

TEST_F(SnoopDriverTest, DecodeSwitchOffLogsFramesAndReportsTheStationUndecoded)
{
    loadSite();
    driver.setTransponderLink(kTransponder);
    // With decoding off the frame is still logged, but no message record is made and the station
    // is not marked responding.
    driver.setShowFrameDescription(false);
    adapter.push(control(1, FrameType::RR, 0));
    adapter.push(info(1, 0, 1, {0x20, 0x0A, 0xFF}));
    stepAll();
    EXPECT_TRUE(recordsWith("DEVICE MODIFICATION REPLY").empty());
    EXPECT_EQ(recordsOfType(LogType::HdlcInformationFrame), 1u);
    EXPECT_EQ(flags(outstation(1)), std::make_pair(true, false));
}

TEST_F(SnoopDriverTest, TransponderLinkFeedsTheTransponders)
{
    loadSite();
    // On the LCC link frame addresses are transponder addresses, so transponder 5's flags change
    // and transponder 6's do not.
    driver.setLccLink();
    adapter.push(control(kTransponder, FrameType::RR, 0));
    // A message acknowledgement in one packet of the header form.
    adapter.push(info(kTransponder, 0, 1, {0x01, 0x01, 0x00, 0x09, 0x3C}));
    stepAll();
    EXPECT_EQ(recordsWith("MESSAGE ACKNOWLEDGE").size(), 1u);
    Transponder* transponder = lcc.getTransponder(kTransponder);
    ASSERT_NE(transponder, nullptr);
    EXPECT_EQ(flags(*transponder), std::make_pair(true, true));
    EXPECT_EQ(flags(*lcc.getTransponder(6)), std::make_pair(false, false));

    // Silence takes every transponder down.
    adapter.setReplayMode(true);
    // Three reports, since the third silent report is the one that drops the links.
    adapter.pushSilence(3);
    stepAll();
    EXPECT_EQ(flags(*transponder), std::make_pair(false, false));
}

TEST_F(SnoopDriverTest, BadMessageMakesOneRecordAndOneAlert)
{
    loadSite();
    driver.setTransponderLink(kTransponder);
    adapter.push(control(1, FrameType::RR, 0));
    adapter.push(info(1, 0, 0, {0x01, 0x18, 0x00, 0x00}));  // UPDATE TIME at hour 24
    stepAll();

    // The detail names the station as 001 and lists the message bytes in hex.
    const std::string text = "Invalid message received from device 001:\r\n01 18 00 00";
    const auto bad = recordsWith("BAD MESSAGE RECEIVED");
    ASSERT_EQ(bad.size(), 1u);
    EXPECT_EQ(bad[0]->getType(), LogType::BadMessage);
    EXPECT_EQ(bad[0]->getDetail(), text);
    EXPECT_EQ(bad[0]->getTimestamp().toString(), "09:05:07.04");

    AlertLogger& alerts = holder.alerts();
    ASSERT_EQ(alerts.getTotalCount(), 1);
    std::string alert;
    ASSERT_TRUE(alerts.getAlertText(0, alert));
    // The alert joins the record's time, BAD MESSAGE, a blank line and the same detail, and shares
    // the record's sequence number.
    EXPECT_EQ(alert, "09:05:07.04 BAD MESSAGE\r\n\r\n" + text);
    EXPECT_EQ(alerts.getSequenceNumber(0), bad[0]->getSequenceNumber());
    // Turning off its category hides the alert from the visible count.
    alerts.setCategoryFilter(AlertCategory::BadMessage, false);
    EXPECT_EQ(alerts.getCount(), 0);

    // Not decoded: the station is not marked responding.
    EXPECT_EQ(flags(outstation(1)), std::make_pair(true, false));
}

// ---- Link tracking.

TEST_F(SnoopDriverTest, LinkStateFollowsTheLastFrameOfEachStation)
{
    loadSite();
    driver.setTransponderLink(kTransponder);
    struct Case {
        FrameType previous;
        FrameType current;
        bool connected;
    };
    // In this table the second frame decides: RR connects after any frame, UA only after SNRM,
    // SNRM after DM but not after SNRM or UA, and RD never.
    const Case cases[] = {
        {FrameType::RR, FrameType::RR, true},    {FrameType::SNRM, FrameType::UA, true},
        {FrameType::UA, FrameType::RR, true},    {FrameType::DISC, FrameType::RR, true},
        {FrameType::DM, FrameType::SNRM, true},  {FrameType::SNRM, FrameType::SNRM, false},
        {FrameType::UA, FrameType::SNRM, false}, {FrameType::DISC, FrameType::UA, false},
        {FrameType::RD, FrameType::RD, false},   {FrameType::RD, FrameType::UA, false},
        {FrameType::RD, FrameType::RR, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(frameTypeShortName(c.previous)) + " then " +
                     frameTypeShortName(c.current));
        // Clearing the queue forgets each station's last frame, so every case starts from a first
        // frame; setting connected beforehand makes that frame's not-connected report visible.
        driver.clearQueue(false);
        outstation(1).setConnected(true);
        // Built, not read back from the line: RD and DISC share their control byte.
        adapter.push(SDLCFrame(1, true, c.previous, 0, 0));
        driver.step();
        EXPECT_FALSE(flags(outstation(1)).first) << "the first frame seen reports not connected";
        adapter.push(SDLCFrame(1, true, c.current, 0, 0));
        driver.step();
        EXPECT_EQ(flags(outstation(1)).first, c.connected);
        FrameType last;
        ASSERT_TRUE(driver.getLastFrameType(1, last));
        EXPECT_EQ(last, c.current);
    }
}

TEST_F(SnoopDriverTest, SilenceTakesEveryStationDownOnTheThirdReportOnly)
{
    loadSite();
    driver.setTransponderLink(kTransponder);
    adapter.setReplayMode(true);
    adapter.push(control(1, FrameType::RR, 0));
    adapter.push(control(1, FrameType::RR, 0));
    adapter.push(control(2, FrameType::RR, 0));
    adapter.push(control(2, FrameType::RR, 0));
    // Four steps take the four RR frames; station 1 is then marked responding by hand so that the
    // drop shows on both of its flags.
    for (int i = 0; i < 4; ++i)
        driver.step();
    outstation(1).setResponding(true);
    ASSERT_EQ(flags(outstation(1)), std::make_pair(true, true));
    ASSERT_EQ(flags(outstation(2)), std::make_pair(true, false));

    // Five silent reports: the first two change nothing and the third drops both stations.
    adapter.pushSilence(5);
    driver.step();
    driver.step();
    EXPECT_EQ(driver.getSilenceCount(), 2);
    EXPECT_EQ(flags(outstation(1)), std::make_pair(true, true));
    driver.step();
    EXPECT_EQ(driver.getSilenceCount(), 3);
    EXPECT_EQ(flags(outstation(1)), std::make_pair(false, false));
    EXPECT_EQ(flags(outstation(2)), std::make_pair(false, false));

    // Once per silence: later silent reports leave the stations alone.
    outstation(1).setConnected(true);
    // Reports four and five only add to the count.
    driver.step();
    driver.step();
    EXPECT_EQ(driver.getSilenceCount(), 5);
    EXPECT_TRUE(flags(outstation(1)).first);

    // A frame ends the silence.
    adapter.push(control(1, FrameType::RR, 0));
    driver.step();
    EXPECT_EQ(driver.getSilenceCount(), 0);
}

TEST_F(SnoopDriverTest, RefusedReplayFramesCountAsSilence)
{
    loadSite();
    driver.setTransponderLink(kTransponder);
    adapter.setReplayMode(true);
    adapter.push(control(1, FrameType::RR, 0));
    adapter.push(control(1, FrameType::RR, 0));
    // Refused frames count as silent reports, so three of them after the two RR frames drop
    // station 1.
    for (int i = 0; i < 3; ++i)
        adapter.pushRefused(control(1, FrameType::RR, 0));
    stepAll();
    EXPECT_EQ(driver.getSilenceCount(), 3);
    EXPECT_EQ(flags(outstation(1)), std::make_pair(false, false));
}

TEST_F(SnoopDriverTest, LiveSilenceIsTimedOnTheTickSource)
{
    // The fake tick source starts at 1000 and moves only when the test advances it.
    platform::ScopedFakeTicks ticks(1000);
    loadSite();
    driver.setTransponderLink(kTransponder);
    outstation(1).setConnected(true);
    outstation(2).setConnected(true);
    ASSERT_TRUE(driver.start());
    // The silence timeout starts with the loop.
    ASSERT_TRUE(waitFor([&] { return adapter.snoopCount() > 0; }));

    // One tick short of the timeout: several more reads go by and no silence is reported.
    ticks.fake.advance(SnoopDriver::kSilenceTimeoutMs - 1);
    const std::size_t reads = adapter.snoopCount();
    ASSERT_TRUE(waitFor([&] { return adapter.snoopCount() > reads + 2; }));
    EXPECT_EQ(driver.getSilenceCount(), 0);

    for (std::int32_t report = 1; report <= 2; ++report) {
        // The first report comes after one more tick, which makes exactly kSilenceTimeoutMs; the
        // second comes after another full timeout, and neither clears the stations.
        ticks.fake.advance(report == 1 ? 1 : SnoopDriver::kSilenceTimeoutMs);
        ASSERT_TRUE(waitFor([&] { return driver.getSilenceCount() == report; }));
        EXPECT_TRUE(flags(outstation(1)).first);
        EXPECT_TRUE(flags(outstation(2)).first);
    }
    // The third timeout brings the third report, which drops both stations.
    ticks.fake.advance(SnoopDriver::kSilenceTimeoutMs);
    ASSERT_TRUE(waitFor([&] { return driver.getSilenceCount() == 3; }));
    EXPECT_FALSE(flags(outstation(1)).first);
    EXPECT_FALSE(flags(outstation(2)).first);
    EXPECT_TRUE(driver.stop());
    // A stop asked for by the caller posts no stopped message; in these tests only runs that end
    // by themselves post one.
    EXPECT_EQ(stoppedPosts(), 0u);
}

// ---- Ending by itself.

TEST_F(SnoopDriverTest, OverrunEndsTheRunWithItsRecord)
{
    // The scripted overrun ends the run by itself with one system record and one stopped post.
    adapter.setOverrun(true);
    // The run may end before start has looked, so start's answer is not asked for here.
    driver.start();
    ASSERT_TRUE(waitFor([&] { return adapter.snoopCount() > 0 && !driver.isActive(); }));
    const auto ended = recordsWith("MONITOR MODE TERMINATED");
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0]->getType(), LogType::System);
    EXPECT_EQ(ended[0]->getDetail(), "MONITOR MODE TERMINATED DUE TO A BUFFER OVERRUN");
    EXPECT_EQ(stoppedPosts(), 1u);
}

TEST_F(SnoopDriverTest, EndOfReplayIsPostedOnceAndTheThreadEnds)
{
    loadSite();
    driver.setTransponderLink(kTransponder);
    adapter.setReplayMode(true);
    adapter.push(control(1, FrameType::SNRM));
    adapter.push(control(1, FrameType::UA));
    adapter.push(info(1, 0, 1, {0x20, 0x0A, 0xFF}));
    driver.start();
    // Paced replay: the thread runs the script out and then ends by itself.
    ASSERT_TRUE(waitFor([&] { return adapter.remaining() == 0 && !driver.isActive(); }));

    const auto ended = recordsWith("END OF REPLAY");
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0]->getDetail(), "End of HDLC log reached.");
    EXPECT_EQ(stoppedPosts(), 1u);
    EXPECT_EQ(recordsWith("DEVICE MODIFICATION REPLY").size(), 1u);
    // Paced: the thread never asks the adapter to skip the replay pause.
    for (bool noDelay : adapter.noDelayFlags())
        EXPECT_FALSE(noDelay);
    // The run ended by itself, so a new start runs again.
    adapter.push(control(1, FrameType::RR, 0));
    // A run that ended by itself leaves the driver free to start again, and the next end posts a
    // second stopped message.
    driver.start();
    ASSERT_TRUE(waitFor([&] { return adapter.remaining() == 0 && !driver.isActive(); }));
    EXPECT_EQ(stoppedPosts(), 2u);
}

TEST_F(SnoopDriverTest, SingleStepSkipsThePauseAndPostsAtTheEndWithoutHalting)
{
    adapter.setReplayMode(true);
    adapter.push(control(1, FrameType::SNRM));
    adapter.push(control(1, FrameType::UA));
    driver.step();
    EXPECT_EQ(stoppedPosts(), 0u);
    // The step that takes the last frame posts the stopped message and records END OF REPLAY.
    driver.step();
    EXPECT_EQ(stoppedPosts(), 1u);
    EXPECT_EQ(recordsWith("END OF REPLAY").size(), 1u);
    // Each single step asks the adapter to skip the replay pause.
    EXPECT_EQ(adapter.noDelayFlags(), std::vector<bool>({true, true}));
    // A step at the end posts again; nothing was halted.
    driver.step();
    EXPECT_EQ(stoppedPosts(), 2u);
    EXPECT_FALSE(driver.isActive());
}

TEST_F(SnoopDriverTest, StepIsRefusedWhileTheThreadRuns)
{
    AssertionCounter assertions;
    ASSERT_TRUE(driver.start());
    // Stepping while the thread runs gives one assertion report.
    driver.step();
    EXPECT_EQ(assertions.count.load(), 1);
    EXPECT_TRUE(driver.stop());
}

// ---- No configuration.

TEST_F(SnoopDriverTest, WithoutAConfigurationFramesAreOnlyLogged)
{
    // A configuration that failed half-way keeps the transponders read before the failure, but
    // is not loaded: they must not change.
    std::ifstream site(dataFolder() / "site.mot");
    std::stringstream text;
    text << site.rdbuf();
    const std::string whole = text.str();
    // Keeps the text up to that entry only.
    const std::string cut = whole.substr(0, whole.find("001/2/006/001"));
    FileTokenizer tokenizer(folder.write("cut.mot", cut), ',', '!');
    std::string error;
    ASSERT_FALSE(lcc.readConfiguration(tokenizer, error, false));
    ASSERT_FALSE(lcc.isLoaded());
    ASSERT_NE(lcc.getTransponder(kTransponder), nullptr);

    driver.setTransponderLink(kTransponder);
    adapter.setReplayMode(true);
    adapter.push(control(1, FrameType::RR, 0));
    adapter.push(control(1, FrameType::RR, 0));
    adapter.push(info(1, 0, 1, {0x20, 0x0A, 0xFF}));
    adapter.push(info(1, 0, 1, {0x01, 0x18, 0x00, 0x00}));
    stepAll();
    // Both INFO frames are logged, but neither the reply nor the invalid UPDATE TIME is decoded,
    // and the station flags stay down.
    EXPECT_EQ(recordsOfType(LogType::HdlcInformationFrame), 2u);
    EXPECT_TRUE(recordsWith("DEVICE MODIFICATION REPLY").empty());
    EXPECT_TRUE(recordsWith("BAD MESSAGE RECEIVED").empty());
    EXPECT_EQ(flags(outstation(1)), std::make_pair(false, false));

    // Three silent reports and a frame leave a connected flag set by hand alone, and nothing is
    // queued.
    outstation(1).setConnected(true);
    adapter.pushSilence(3);
    adapter.push(control(1, FrameType::RR, 0));
    stepAll();
    EXPECT_TRUE(flags(outstation(1)).first);
    EXPECT_EQ(driver.getIncompleteMessageCount(), 0u);
}

TEST_F(SnoopDriverTest, MonitoredTransponderMissingFromTheConfigurationIsOnlyLogged)
{
    loadSite();
    // Transponder 9 is not in the sample site, so frames are logged and nothing is decoded or
    // queued.
    driver.setTransponderLink(9);
    adapter.push(control(1, FrameType::RR, 0));
    adapter.push(info(1, 0, 1, {0x20, 0x0A, 0xFF}));
    adapter.push(info(1, 0, 1, {0x01, 0x18, 0x00, 0x00}));
    adapter.pushSilence(3);
    stepAll();
    EXPECT_EQ(recordsOfType(LogType::HdlcInformationFrame), 2u);
    EXPECT_TRUE(recordsWith("DEVICE MODIFICATION REPLY").empty());
    EXPECT_TRUE(recordsWith("BAD MESSAGE RECEIVED").empty());
    EXPECT_EQ(driver.getIncompleteMessageCount(), 0u);
}

// ---- The queue commands.

TEST_F(SnoopDriverTest, QueueCommandsListAndClearThePartialMessages)
{
    loadSite();
    driver.setTransponderLink(kTransponder);
    // Listing an empty queue writes one QUEUE EMPTY record.
    driver.listIncompleteMessages();
    auto empty = recordsWith("HDLC QUEUE EMPTY");
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_EQ(empty[0]->getDetail(), "There are no incomplete messages in the HDLC queue");

    // These 70-byte messages take more than one packet, so pushing only the first packet of each
    // leaves two partial messages.
    const auto first = outstationPackets(messageOf(0x13, 70));
    const auto second = outstationPackets(messageOf(0x31, 70));
    adapter.push(info(1, 0, 0, first[0], PrecisionTimestamp(13, 45, 10, 250)));
    adapter.push(info(2, 0, 0, second[0]));
    stepAll();
    driver.listIncompleteMessages();
    const auto partial = recordsWith("HDLC INCOMPLETE MESSAGE");
    ASSERT_EQ(partial.size(), 2u);
    // Station 2's message is listed first; 22 characters cover its address line and the line
    // break.
    EXPECT_EQ(partial[0]->getDetail().substr(0, 22), "Message address: 002\r\n");
    EXPECT_EQ(partial[1]->getDetail().substr(0, 87),
              "Message address: 001\r\nTimestamp: 13:45:10.25\r\nFrame type: INFO\r\n"
              "Frame Count: 1\r\n\r\nHex: ");

    // Without the record flag, the queue and each station's last frame are cleared and nothing is
    // logged.
    driver.clearQueue(false);
    EXPECT_TRUE(recordsWith("HDLC QUEUE RESET").empty());
    EXPECT_EQ(driver.getIncompleteMessageCount(), 0u);
    FrameType last;
    EXPECT_FALSE(driver.getLastFrameType(1, last));

    adapter.push(info(1, 0, 0, first[0]));
    stepAll();
    // With the flag set, one QUEUE RESET record is written.
    driver.clearQueue(true);
    const auto reset = recordsWith("HDLC QUEUE RESET");
    ASSERT_EQ(reset.size(), 1u);
    EXPECT_EQ(reset[0]->getDetail(), "The HDLC queue has been cleared");
    EXPECT_EQ(driver.getIncompleteMessageCount(), 0u);
}

TEST_F(SnoopDriverTest, QueueCommandsAndFiltersRunBesideTheMonitorThread)
{
    loadSite();
    driver.setTransponderLink(kTransponder);
    adapter.setFill(50);
    const auto packets = outstationPackets(messageOf(0x13, 70));
    // 600 passes push 1200 frames, alternating stations 1 and 2, with sequence numbers cycling
    // from 0 to 7.
    for (int i = 0; i < 600; ++i) {
        adapter.push(info(static_cast<std::uint8_t>(1 + i % 2), i % 8, 0, packets[0]));
        adapter.push(control(static_cast<std::uint8_t>(1 + i % 2), FrameType::RR, i % 8));
    }
    ASSERT_TRUE(driver.start());
    // Calls the queue commands and filters from the test thread while the monitor thread reads;
    // the loop is capped at 100000 passes, so it ends even if the script is never drained.
    for (int i = 0; adapter.remaining() > 0 && i < 100000; ++i) {
        driver.listIncompleteMessages();
        driver.clearQueue(i % 3 == 0);
        driver.setShowSupervisoryFrames(i % 2 == 0);
        driver.getShowInformationFrames();
        driver.setShowFrameDescription(i % 5 != 0);
        driver.setLogFrames(i % 7 != 0);
    }
    ASSERT_TRUE(waitFor([&] { return adapter.remaining() == 0; }));
    EXPECT_TRUE(driver.stop());
    // After stop, clearing leaves no partial message behind.
    driver.clearQueue(false);
    EXPECT_EQ(driver.getIncompleteMessageCount(), 0u);
}
