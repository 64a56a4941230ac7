// The polled link on a two-wire line, which brings every frame back to its sender: a master on
// one Microgate port polls two simulated outstations on another, both drivers stepped in turn on
// the test's thread on fake time, and a third port on the line injects stray frames. Whatever
// strays onto the line and however long the simulated side stalls, the link is back in step
// within one poll cycle and no flood of unsolicited frames follows.

#include "AdapterFixture.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Comms/Adapters/MicroGateSccDevice.h"
#include "Comms/Polled/CommsDriver.h"
#include "Comms/Polled/SimCommsDriver.h"
#include "Comms/PolledLinkSupport.h"
#include "Platform/Clock.h"
#include "Utility/VirtualLine/LinesFile.h"
#include "Utility/VirtualLine/VirtualLinePort.h"

namespace {

using namespace adaptertest;
using namespace polledtest;
using testsupport::FakeSerialRouter;

constexpr std::uint8_t kStations[] = {1, 2};
constexpr std::uint8_t kNobody = 077;  // polled by no one, simulated by no one
constexpr std::uint32_t kStepMs = 2;
// Real time the adapters wait for a frame that is on its way (the line's own threads deliver
// it); only a wait for a frame that does not come lasts this long.
constexpr std::uint32_t kMasterWaitMs = 20;
constexpr std::uint32_t kSimWaitMs = 2;
constexpr int kSimCallsPerStep = 4;

std::vector<std::uint8_t> bytesOfFrame(const SDLCFrame& frame)
{
    const ByteSequence bytes = frame.getBytes(false);
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

class PolledLinkEchoTest : public AdapterFixture {
protected:
    PolledLinkEchoTest()
        : simHolder(simOptions()),
          masterLookup(stats()),
          masterDriver(masterLookup, masterRouter, window.queue),
          simLookup(simHolder.statistics()),
          simDriver(nullptr, simLookup, simRouter)
    {
        simHolder.eventLog().setFileLoggingSuspended(true);
        simHolder.trace().enable();
        simHolder.trace().setSizeLimit(false);
        lines.setLinesRoot(folder.path() / "lines");
        lines.add({vline::VendorKind::Microgate, 1, "", "A"});
        lines.add({vline::VendorKind::Microgate, 2, "", "A"});
        api = std::make_shared<mgsl::SerialApi>(lines, nullptr, vline::Delivery::Instant);
        master = open(services, 1, 12, kMasterWaitMs);
        sim = open(simHolder.services(), 2, 13, kSimWaitMs);
        vline::PortOptions options;
        options.delivery = vline::Delivery::Instant;
        options.rate = 4800;
        EXPECT_EQ(injector.attach(folder.path() / "lines" / "A", "injector", options),
                  vline::AttachResult::Attached);

        masterLookup.createStations(masterRouter);
        masterLookup.setSccDevice(master.get());
        simLookup.createStations(simRouter);
        simLookup.setSccDevice(sim.get());
        EXPECT_TRUE(simDriver.setSccDevice(sim.get()));
        for (std::uint8_t address : kStations) {
            masterLookup.addToPollList(address, true);
            simLookup.activate(address, SimSlaveLookup::kOutstationKind);
        }
        // One second per simulated device, as the main window sets it.
        simDriver.setPollTimeout(2000);
        simDriver.startAllStations();
        answerRequests(simRouter, simLookup);
    }
    ~PolledLinkEchoTest() override
    {
        masterLookup.setSccDevice(nullptr);
        simLookup.setSccDevice(nullptr);
        simDriver.setSccDevice(nullptr);
    }

    OwnedServices::Options simOptions()
    {
        OwnedServices::Options options;
        options.traceFileName = folder.file("sim.mtr");
        options.eventLogName = "sim.log";
        return options;
    }

    std::unique_ptr<MicroGateSccDevice> open(Services& owner, std::uint32_t port,
                                             LinkProfile profile, std::uint32_t waitMs)
    {
        auto device = std::make_unique<MicroGateSccDevice>(owner, api, 4800, port);
        device->setWaits(waitMs, MicroGateSccDevice::kTransmitWaitMs);
        device->setLinkMode(profile);
        device->reopen(profile);
        EXPECT_TRUE(device->isReady()) << port;
        return device;
    }

    // One step of each side; a stalled simulated side reads nothing.
    void step(std::uint32_t ms = kStepMs)
    {
        // The injector hears the line too; read, its port never holds the line up.
        vline::LineFrame heard;
        while (injector.receive(heard, 0)) {
        }
        masterDriver.service();
        if (!simStalled) {
            for (int i = 0; i < kSimCallsPerStep; ++i)
                simDriver.service();
        }
        ticks.fake.advance(ms);
        mostEchoesPending = std::max({mostEchoesPending, master->pendingEchoes(),
                                      sim->pendingEchoes()});
    }

    // Steps until the master's turn is over; false when it does not end in time.
    bool stepToTurnEnd()
    {
        for (int i = 0; i < 2000; ++i) {
            step();
            if (betweenTurns())
                return true;
        }
        return false;
    }
    bool betweenTurns()
    {
        for (std::uint8_t address : kStations) {
            const SecondaryStation* station = masterLookup.getStation(address);
            if (station->getOutstanding() != SecondaryStation::OutstandingNone ||
                station->getRetries() != 0)
                return false;
        }
        return true;
    }
    // The station the master polls next.
    std::uint8_t nextPolled() const { return masterLookup.getCursor() == 1 ? 2 : 1; }

    std::uint32_t answers(std::uint8_t address)
    {
        return stats().getArrayCount(CommsStatistics::RepliesOk, address);
    }
    std::uint32_t misses(std::uint8_t address)
    {
        return stats().getArrayCount(CommsStatistics::ReplyFailures, address);
    }

    // Steps until every station has answered `more` polls beyond what it had; false when that
    // takes longer than the fake time given.
    bool stepUntilEachAnswers(std::uint32_t more, std::uint32_t withinMs)
    {
        std::uint32_t before[2] = {answers(1), answers(2)};
        for (std::uint32_t elapsed = 0; elapsed <= withinMs; elapsed += kStepMs) {
            if (answers(1) >= before[0] + more && answers(2) >= before[1] + more)
                return true;
            keepRequestsQueued();
            step();
        }
        return false;
    }

    // The master keeps one request queued on each connected station; the simulated side answers.
    void keepRequestsQueued()
    {
        for (std::uint8_t address : kStations) {
            SecondaryStation* station = masterLookup.getStation(address);
            if (station->getLinkState() == SecondaryStation::Connected &&
                station->getQueuedMessages() == 0 && station->getQueuedPackets() == 0)
                station->queueMessage(++m_tag, kExtendedStatusRequest);
        }
    }

    // Both links up and a few exchanges made.
    void warmUp()
    {
        ASSERT_TRUE(stepUntilEachAnswers(6, 5000));
        for (std::uint8_t address : kStations) {
            ASSERT_EQ(masterLookup.getStation(address)->getLinkState(),
                      SecondaryStation::Connected);
            ASSERT_EQ(simLookup.getStation(address)->getState(), SimSecondaryStation::Connected);
        }
        ASSERT_TRUE(stepToTurnEnd());
        masterRouter.clear();
        simRouter.clear();
    }

    std::vector<std::string> eventsStarting(const FakeSerialRouter& router,
                                            const std::string& prefix)
    {
        std::vector<std::string> found;
        for (const std::string& event : router.events()) {
            if (event.rfind(prefix, 0) == 0)
                found.push_back(event);
        }
        return found;
    }

    // Long after a disturbance: every poll answered, nothing unsolicited, every link still up
    // on both sides, and every request answered.
    void expectInStep()
    {
        const std::uint32_t missed[2] = {misses(1), misses(2)};
        const std::size_t unsolicited = eventsStarting(masterRouter, "unsolicited").size();
        EXPECT_TRUE(stepUntilEachAnswers(40, 20000));
        EXPECT_EQ(misses(1), missed[0]);
        EXPECT_EQ(misses(2), missed[1]);
        EXPECT_EQ(eventsStarting(masterRouter, "unsolicited").size(), unsolicited);
        for (std::uint8_t address : kStations) {
            EXPECT_EQ(masterLookup.getStation(address)->getLinkState(),
                      SecondaryStation::Connected);
            EXPECT_EQ(simLookup.getStation(address)->getState(), SimSecondaryStation::Connected);
        }
        EXPECT_TRUE(masterRouter.discarded().empty());
        EXPECT_TRUE(simRouter.discarded().empty());
        EXPECT_GE(masterRouter.received().size(), 30u);
    }

    platform::ScopedFakeTicks ticks{100000u};
    vline::LinesFile lines;
    std::shared_ptr<mgsl::SerialApi> api;
    OwnedServices simHolder;
    std::unique_ptr<MicroGateSccDevice> master;
    std::unique_ptr<MicroGateSccDevice> sim;
    vline::VirtualLinePort injector;
    FakeSerialRouter masterRouter;
    FakeSerialRouter simRouter;
    SlaveLookup masterLookup;
    CommsDriver masterDriver;
    SimSlaveLookup simLookup;
    SimCommsDriver simDriver;
    bool simStalled = false;
    // The most echoes either side waited for at once.
    std::size_t mostEchoesPending = 0;

private:
    MessageTag m_tag = 0;
};

TEST_F(PolledLinkEchoTest, AnUndisturbedRunAnswersEveryPollAndTakesNoEchoForAFrame)
{
    warmUp();
    expectInStep();
    EXPECT_TRUE(eventsStarting(masterRouter, "unsolicited").empty());
    EXPECT_EQ(misses(1) + misses(2), 0u);
    // Every frame each side sent came back and was known for its own; no echoes build up. The
    // line's threads may let the peer's next frame overtake an echo on a loaded machine, so a
    // side may send once more before it reads the echo before.
    EXPECT_GE(mostEchoesPending, 1u);
    EXPECT_LE(mostEchoesPending, 2u);
    EXPECT_EQ(traceText().find("UNSOLICTED"), std::string::npos);
}

// A valid frame of someone else reaches a side between a frame it sent and that frame's echo.
struct StrayCase {
    const char* name;
    bool beforeThePoll;  // true: the master hears it ahead of its poll's echo; false: the
                         // simulated side hears it ahead of its answer's echo
    bool fromThePolled;  // true: an answer-like RR F=1 from the station about to be polled
};

void PrintTo(const StrayCase& stray, std::ostream* os)
{
    *os << stray.name;
}

class PolledLinkStrayTest : public PolledLinkEchoTest,
                            public ::testing::WithParamInterface<StrayCase> {};

TEST_P(PolledLinkStrayTest, AStrayFrameIsReceivedOnceAndTheLinkStaysInStep)
{
    const StrayCase& stray = GetParam();
    warmUp();
    const std::uint8_t polled = nextPolled();
    const SDLCFrame frame = stray.fromThePolled
                                ? SDLCFrame(polled, true, FrameType::RR,
                                            masterLookup.getStation(polled)->getVs(), 0)
                                : SDLCFrame(kNobody, true, FrameType::UA, 0, 0);
    if (stray.beforeThePoll) {
        // Waiting in the master's port before the poll goes, so read after it, ahead of its echo;
        // the simulated side does not hear it.
        if (stray.fromThePolled)
            api->linePort(2)->dropNext(1);
        ASSERT_EQ(injector.transmit(bytesOfFrame(frame)), vline::TransmitResult::Sent);
        step();
    } else {
        // The poll is out and waits unread on the simulated side; the stray arrives behind it, so
        // the simulated side reads it after sending its answer, ahead of the answer's echo.
        masterDriver.service();
        ASSERT_EQ(injector.transmit(bytesOfFrame(frame)), vline::TransmitResult::Sent);
    }

    // The next turns are answered at once: no time-out, no link reset.
    EXPECT_TRUE(stepUntilEachAnswers(2, 2 * SecondaryStation::kReplyTimeoutMs));
    EXPECT_EQ(misses(1) + misses(2), 0u);
    EXPECT_EQ(eventsStarting(masterRouter, "unsolicited"),
              std::vector<std::string>{"unsolicited " + bytesToHex(frame.getBytes(true))});
    EXPECT_TRUE(eventsStarting(masterRouter, "connected").empty());
    EXPECT_TRUE(eventsStarting(simRouter, "simLink").empty());
    expectInStep();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PolledLinkStrayTest,
    ::testing::Values(StrayCase{"AnswerLikeFrameAheadOfThePollsEcho", true, true},
                      StrayCase{"ForeignFrameAheadOfThePollsEcho", true, false},
                      StrayCase{"ForeignFrameAheadOfTheAnswersEcho", false, false}),
    [](const ::testing::TestParamInfo<StrayCase>& info) { return std::string(info.param.name); });

TEST_F(PolledLinkEchoTest, AfterAHalfSecondStallOfTheSimulatedSideTheLinkIsBackInStepInOneCycle)
{
    warmUp();
    // The poll goes out while the simulated side stalls: it is read, and answered, late, as are
    // the master's repeats of it.
    simStalled = true;
    for (std::uint32_t stalled = 0; stalled < 500; stalled += kStepMs)
        step();
    simStalled = false;

    // Within one cycle: the station in its turn answers before its third miss, the other at its
    // next turn; the late answers to the repeats are reported and change nothing.
    EXPECT_TRUE(stepUntilEachAnswers(1, 2 * SecondaryStation::kReplyTimeoutMs));
    EXPECT_LE(misses(1) + misses(2), 2u);
    EXPECT_LE(eventsStarting(masterRouter, "unsolicited").size(), 2u);
    EXPECT_TRUE(eventsStarting(masterRouter, "connected").empty());
    EXPECT_TRUE(eventsStarting(simRouter, "simLink").empty());
    // The answers to the repeats come over the line's own threads, so on a busy machine the last
    // of them may still be on its way into the next cycle and cost that turn one more miss; once
    // each station has answered twice more the link stays in step.
    EXPECT_TRUE(stepUntilEachAnswers(2, 4 * SecondaryStation::kReplyTimeoutMs));
    EXPECT_LE(misses(1) + misses(2), 3u);
    expectInStep();
}

}  // namespace
