// The polled serial link over the virtual line on real threads: a master polling driver on a
// Microgate port and the simulated-station driver on an SL3612 card, with an HD717 card on the
// same line monitoring into a station model of its own. The master's own trace of the run is
// then replayed through a fresh monitor. Then replies of three packets, which the master fetches
// with RR polls, on both link forms.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Comms/Adapters/LoopbackSccDevicePair.h"
#include "Comms/Monitor/SnoopDriver.h"
#include "Comms/Polled/CommsDriver.h"
#include "Comms/Polled/SimCommsDriver.h"
#include "Comms/PolledLinkSupport.h"
#include "Comms/ThreeKindsLineFixture.h"
#include "Configuration/DynamicOutstation.h"
#include "Configuration/LCC.h"
#include "Configuration/Transponder.h"
#include "Platform/WindowMessages.h"
#include "Support/RecordingQueue.h"
#include "Support/WaitFor.h"
#include "Utility/FileTokenizer.h"

using namespace polledtest;
using testsupport::FakeSerialRouter;
using testsupport::waitFor;

namespace {

constexpr std::uint8_t kTransponder = 5;
constexpr std::chrono::milliseconds kGenerous{30000};

void loadSite(LCC& lcc)
{
    FileTokenizer tokenizer((dataFolder() / "site.mot").string(), ',', '!');
    std::string error;
    EXPECT_TRUE(lcc.readConfiguration(tokenizer, error, false)) << error;
}

// The application messages a monitor decoded, in the order it logged them.
std::vector<std::string> decodedMessages(const Logger& log)
{
    std::vector<std::string> decoded;
    for (const auto& entry : log.cachedEntries()) {
        const LogType type = entry->getType();
        const bool frame =
            type >= LogType::HdlcFrame && type <= LogType::HdlcUnnumberedInformationFrame;
        if (type != LogType::System && type != LogType::BadMessage && !frame)
            decoded.push_back(entry->getSummaryText());
    }
    return decoded;
}

std::size_t countOf(const std::vector<std::string>& texts, const std::string& text)
{
    return static_cast<std::size_t>(std::count(texts.begin(), texts.end(), text));
}

std::size_t countOfType(const Logger& log, LogType type)
{
    const auto entries = log.cachedEntries();
    return static_cast<std::size_t>(
        std::count_if(entries.begin(), entries.end(),
                      [&](const auto& entry) { return entry->getType() == type; }));
}

// Each outstation's request and reply, in whatever order the two outstations took turns.
bool allDecoded(const std::vector<std::string>& decoded)
{
    return decoded.size() == 8 && countOf(decoded, "DEVICE MODIFICATION REQUEST") == 2 &&
           countOf(decoded, "DEVICE MODIFICATION REPLY") == 2 &&
           countOf(decoded, "EXTENDED STATUS REQUEST") == 2 &&
           countOf(decoded, "EXTENDED STATUS REPLY") == 2;
}

// Connected, responding and the device modification of the reply, for both outstations.
void expectModelKnowsBothOutstations(LCC& lcc)
{
    Transponder* transponder = lcc.getTransponder(kTransponder);
    ASSERT_NE(transponder, nullptr);
    for (std::uint8_t address : {1, 2}) {
        bool connected = false;
        bool responding = false;
        transponder->getOutstation(address)->getConnectionState(connected, responding);
        EXPECT_TRUE(connected) << int(address);
        EXPECT_TRUE(responding) << int(address);
        std::uint8_t softwareModification = 0;
        std::uint8_t storesTypeNumber = 0;
        transponder->getOutstation(address)->getDeviceModification(softwareModification,
                                                                   storesTypeNumber);
        EXPECT_EQ(softwareModification, 0x01) << int(address);
        EXPECT_EQ(storesTypeNumber, 0xCE) << int(address);
    }
}

class PolledLinkOverLineTest : public adaptertest::ThreeKindsLineFixture {
protected:
    PolledLinkOverLineTest()
        : masterLcc(&window.queue),
          masterLookup(stats()),
          masterDriver(masterLookup, masterRouter, window.queue),
          simLookup(station.holder.statistics()),
          simDriver(secondary.get(), simLookup, simRouter),
          snoop(monitor.get(), &watcherLcc, watcher.holder.services())
    {
        loadSite(masterLcc);
        loadSite(watcherLcc);
        masterLookup.createStations(masterRouter);
        queueRequestsOnLinkUp(masterRouter, masterLookup);
        masterLookup.setSccDevice(master.get());
        masterLookup.loadFromTransponder(*masterLcc.getTransponder(kTransponder));
        simLookup.createStations(simRouter);
        answerRequests(simRouter, simLookup);
        simLookup.setSccDevice(secondary.get());
        simLookup.loadFromTransponder(*masterLcc.getTransponder(kTransponder));
        simDriver.setPollTimeout(60000);
        snoop.setTransponderLink(kTransponder);
    }
    ~PolledLinkOverLineTest() override { stopAll(); }

    void stopAll()
    {
        masterDriver.stop();
        simDriver.stopAllStations();
        simDriver.stop();
        snoop.stop();
        masterLookup.setSccDevice(nullptr);
        simLookup.setSccDevice(nullptr);
    }

    LCC masterLcc;
    LCC watcherLcc{nullptr};
    FakeSerialRouter masterRouter;
    SlaveLookup masterLookup;
    CommsDriver masterDriver;
    FakeSerialRouter simRouter;
    SimSlaveLookup simLookup;
    SimCommsDriver simDriver;
    SnoopDriver snoop;
};

TEST_F(PolledLinkOverLineTest, TheMonitorDecodesTheRunAndItsTraceReplaysTheSame)
{
    ASSERT_TRUE(master->isOpen());
    ASSERT_TRUE(secondary->isOpen());
    ASSERT_TRUE(monitor->isOpen());
    snoop.clearQueue(false);
    ASSERT_TRUE(snoop.start());
    simDriver.startAllStations();
    ASSERT_TRUE(simDriver.start());
    ASSERT_TRUE(masterDriver.start());

    EXPECT_TRUE(waitFor([&] { return bothAnswered(masterRouter); }, kGenerous));
    EXPECT_TRUE(waitFor(
        [&] { return masterRouter.delivered().size() == 4 && simRouter.delivered().size() == 4; },
        kGenerous));
    // The master keeps polling, so the monitor is never silent while it catches up.
    EXPECT_TRUE(
        waitFor([&] { return allDecoded(decodedMessages(watcher.holder.eventLog())); }, kGenerous));
    expectModelKnowsBothOutstations(watcherLcc);
    stopAll();

    EXPECT_TRUE(masterRouter.discarded().empty());
    EXPECT_TRUE(simRouter.discarded().empty());
    const std::vector<std::string> live = decodedMessages(watcher.holder.eventLog());
    EXPECT_TRUE(allDecoded(live)) << ::testing::PrintToString(live);
    EXPECT_EQ(countOfType(watcher.holder.eventLog(), LogType::BadMessage), 0u);

    // The master adapter's own trace, imported and replayed through a fresh monitor.
    trace.disable();
    testsupport::RecordingQueue replayWindow;
    OwnedServices::Options options;
    options.traceFileName = folder.file("replay-side.mtr");
    options.eventLogName = "replay-side.log";
    options.uiQueue = &replayWindow.queue;
    OwnedServices replaySide(options);
    replaySide.eventLog().setFileLoggingSuspended(true);
    replaySide.alerts().enable();
    FileTokenizer tokenizer(SDLCLogger::numberedFileName(folder.file("trace.mtr"), 1), ';', '!');
    std::string error;
    ASSERT_TRUE(replaySide.replaySource().parseFile(tokenizer, error)) << error;
    ASSERT_GT(replaySide.replaySource().frameCount(), 0u);

    LCC replayLcc(nullptr);
    loadSite(replayLcc);
    LoopbackSccDevicePair pair(replaySide.services());
    pair.first().setReplayMode(true);
    pair.first().setReplayPaced(false);
    SnoopDriver replayer(&pair.first(), &replayLcc, replaySide.services());
    replayer.setTransponderLink(kTransponder);
    replayer.clearQueue(false);
    // The run may end before start has looked, so start's answer is not asked for here.
    replayer.start();
    ASSERT_TRUE(waitFor([&] { return replaySide.replaySource().atEnd() && !replayer.isActive(); },
                        kGenerous));

    EXPECT_EQ(decodedMessages(replaySide.eventLog()), live);
    std::size_t endOfReplay = 0;
    for (const auto& entry : replaySide.eventLog().cachedEntries()) {
        if (entry->getSummaryText() == "END OF REPLAY")
            ++endOfReplay;
    }
    EXPECT_EQ(endOfReplay, 1u);
    EXPECT_EQ(countOfType(replaySide.eventLog(), LogType::BadMessage), 0u);
    EXPECT_EQ(replayWindow.count(WM_VESK_SNOOP_STOPPED, 0), 1u);
    // The replay ends in silence, so only what the model keeps is asked for.
    Transponder* transponder = replayLcc.getTransponder(kTransponder);
    ASSERT_NE(transponder, nullptr);
    for (std::uint8_t address : {1, 2}) {
        std::uint8_t softwareModification = 0;
        std::uint8_t storesTypeNumber = 0;
        transponder->getOutstation(address)->getDeviceModification(softwareModification,
                                                                   storesTypeNumber);
        EXPECT_EQ(softwareModification, 0x01) << int(address);
        EXPECT_EQ(storesTypeNumber, 0xCE) << int(address);
    }
}

// ---- Replies of several packets fetched with RR polls ----------------------------------------

// A TRAFFIC DATA of 150 bytes with no statistics selected: three packets in the outstation form.
ByteSequence threePacketTrafficData()
{
    ByteSequence message{0x31, 0x0C, 0x00, 0x00, 0x00, 0x00, 0x00};
    message.append(ByteSequence(143, 0x11));
    return message;
}

// An EXTENDED STATUS DATA of twelve records without data: three packets in the header form.
ByteSequence threePacketExtendedStatusData()
{
    ByteSequence message{0xB2};
    for (std::uint8_t address = 1; address <= 12; ++address) {
        message.append(address);
        message.append(ByteSequence(10, 0x00));
    }
    return message;
}

struct LinkForm {
    const char* name;
    bool transponderLink;  // the LCC-transponder link; else the outstation link of transponder 5
    std::vector<std::uint8_t> addresses;
    ByteSequence reply;
    const char* decodedName;
};

std::ostream& operator<<(std::ostream& out, const LinkForm& form)
{
    return out << form.name;
}

const LinkForm kLinkForms[] = {
    {"OutstationLink", false, {1, 2}, threePacketTrafficData(), "TRAFFIC DATA"},
    {"TransponderLink", true, {5, 6}, threePacketExtendedStatusData(), "EXTENDED STATUS DATA"},
};

// Each simulated station queues the reply as its link comes up and has nothing else to send, so
// the master only ever polls it with RR and the station's N(R) stays 0 on all three packets.
class PolledRepliesMonitoredTest : public adaptertest::ThreeKindsLineFixture,
                                   public ::testing::WithParamInterface<LinkForm> {
protected:
    PolledRepliesMonitoredTest()
        : masterLcc(&window.queue),
          masterLookup(stats()),
          masterDriver(masterLookup, masterRouter, window.queue),
          simLookup(station.holder.statistics()),
          simDriver(secondary.get(), simLookup, simRouter),
          snoop(monitor.get(), &watcherLcc, watcher.holder.services())
    {
        const LinkForm& form = GetParam();
        loadSite(masterLcc);
        loadSite(watcherLcc);
        masterLookup.createStations(masterRouter);
        masterLookup.setSccDevice(master.get());
        simLookup.createStations(simRouter);
        simLookup.setSccDevice(secondary.get());
        simRouter.onLinkChange = [this, form](std::uint8_t address, bool up) {
            SimSecondaryStation* station = simLookup.getStation(address);
            if (!up || !station)
                return;
            if (form.transponderLink)
                station->queueMessageWithHeader(address, 1, address, 9, form.reply);
            else
                station->queueMessage(address, form.reply);
        };
        if (form.transponderLink) {
            masterLookup.loadFromLcc(masterLcc);
            simLookup.loadFromLcc(masterLcc);
            monitor->setMonitorSelector(2);
            snoop.setLccLink();
        } else {
            masterLookup.loadFromTransponder(*masterLcc.getTransponder(kTransponder));
            simLookup.loadFromTransponder(*masterLcc.getTransponder(kTransponder));
            snoop.setTransponderLink(kTransponder);
        }
        simDriver.setPollTimeout(60000);
    }
    ~PolledRepliesMonitoredTest() override { stopAll(); }

    void stopAll()
    {
        masterDriver.stop();
        simDriver.stopAllStations();
        simDriver.stop();
        snoop.stop();
        masterLookup.setSccDevice(nullptr);
        simLookup.setSccDevice(nullptr);
    }

    std::size_t decodedCount(const std::string& name)
    {
        return countOf(decodedMessages(watcher.holder.eventLog()), name);
    }

    LCC masterLcc;
    LCC watcherLcc{nullptr};
    FakeSerialRouter masterRouter;
    SlaveLookup masterLookup;
    CommsDriver masterDriver;
    FakeSerialRouter simRouter;
    SimSlaveLookup simLookup;
    SimCommsDriver simDriver;
    SnoopDriver snoop;
};

TEST_P(PolledRepliesMonitoredTest, TheMonitorJoinsEachReplyWhole)
{
    const LinkForm& form = GetParam();
    ASSERT_TRUE(master->isOpen());
    ASSERT_TRUE(secondary->isOpen());
    ASSERT_TRUE(monitor->isOpen());
    snoop.clearQueue(false);
    ASSERT_TRUE(snoop.start());
    simDriver.startAllStations();
    ASSERT_TRUE(simDriver.start());
    ASSERT_TRUE(masterDriver.start());

    const std::size_t stations = form.addresses.size();
    EXPECT_TRUE(waitFor([&] { return masterRouter.received().size() == stations; }, kGenerous));
    EXPECT_TRUE(waitFor([&] { return simRouter.delivered().size() == stations; }, kGenerous));
    EXPECT_TRUE(waitFor([&] { return decodedCount(form.decodedName) == stations; }, kGenerous));
    stopAll();

    // The master took each reply whole, and no I-frame of its own went out meanwhile.
    for (const auto& received : masterRouter.received())
        EXPECT_EQ(received.message, form.reply) << int(received.address);
    EXPECT_TRUE(masterRouter.discarded().empty());
    EXPECT_TRUE(simRouter.received().empty());

    // One whole message per reply, nothing decoded from a fragment and nothing left half joined.
    EXPECT_EQ(decodedMessages(watcher.holder.eventLog()),
              std::vector<std::string>(stations, form.decodedName));
    EXPECT_EQ(countOfType(watcher.holder.eventLog(), LogType::BadMessage), 0u);
    snoop.listIncompleteMessages();
    EXPECT_EQ(watcher.summaries(LogType::System).back(), "HDLC QUEUE EMPTY");
}

INSTANTIATE_TEST_SUITE_P(BothLinkForms, PolledRepliesMonitoredTest, ::testing::ValuesIn(kLinkForms),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
