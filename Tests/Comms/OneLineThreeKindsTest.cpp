// The three hardware kinds on one virtual line: a Microgate port polls as master, an SL3612 card
// answers as the simulated station and an HD717 card monitors, each with services of its own.
#include <gtest/gtest.h>

#include "Comms/CommsDriverLAPBTestFixture.h"
#include "Comms/ThreeKindsLineFixture.h"
#include "Comms/VendorAdapterFixture.h"

namespace {

using adaptertest::Instance;

class OneLineThreeKindsTest : public adaptertest::ThreeKindsLineFixture {
protected:
    // The station answers the next command it hears with the reply; false when none came.
    bool stationAnswers(const SDLCFrame& reply)
    {
        SDLCFrame command;
        for (int i = 0; i < 5; ++i) {
            if (secondary->snoop(command, false)) {
                return secondary->transmit(reply);
            }
        }
        return false;
    }
    bool masterReceives(SDLCFrame& frame)
    {
        for (int i = 0; i < 10; ++i) {
            if (master->receive(frame)) {
                return true;
            }
        }
        return false;
    }
    // Every good frame the monitor sees now, by type.
    std::vector<FrameType> monitored()
    {
        std::vector<FrameType> types;
        SDLCFrame frame;
        for (int i = 0; i < 6; ++i) {
            if (monitor->snoop(frame, false)) {
                types.push_back(frame.getType());
            }
        }
        return types;
    }
};

TEST_F(OneLineThreeKindsTest, PollsAreAnsweredAndMonitoredAndFaultsReported)
{
    ASSERT_TRUE(master->isOpen());
    ASSERT_TRUE(secondary->isOpen());
    ASSERT_TRUE(monitor->isOpen());

    // A poll and its answer, seen by all three.
    ASSERT_TRUE(master->transmit(SDLCFrame(5, true, FrameType::SNRM, 0, 0)));
    ASSERT_TRUE(stationAnswers(SDLCFrame(5, true, FrameType::UA, 0, 0)));
    SDLCFrame reply;
    ASSERT_TRUE(masterReceives(reply));
    EXPECT_EQ(reply.getType(), FrameType::UA);
    EXPECT_EQ(monitored(), (std::vector<FrameType>{FrameType::SNRM, FrameType::UA}));
    EXPECT_TRUE(records().empty());
    EXPECT_EQ(stats().getArrayCount(CommsStatistics::Received, 5), 1u);
    EXPECT_EQ(watcher.holder.statistics().getArrayCount(CommsStatistics::Received, 5), 2u);

    // The poll is lost on its way to the station: the master times out.
    seamacPort->line().dropNext(1);
    ASSERT_TRUE(master->transmit(SDLCFrame(5, true, FrameType::RR, 0, 0)));
    EXPECT_FALSE(stationAnswers(SDLCFrame(5, true, FrameType::RR, 0, 0)));
    EXPECT_FALSE(masterReceives(reply));
    EXPECT_EQ(stats().getArrayCount(CommsStatistics::RxTimeouts, 5), 1u);
    monitored();

    // The answer arrives damaged at the master.
    api->linePort(1)->damageNext(1);
    ASSERT_TRUE(master->transmit(SDLCFrame(5, true, FrameType::RR, 0, 0)));
    ASSERT_TRUE(stationAnswers(SDLCFrame(5, true, FrameType::RR, 0, 0)));
    EXPECT_FALSE(masterReceives(reply));
    EXPECT_GE(alerts.getTotalCount(), 2);
    monitored();

    // The station changes its rate: it hears the master's next poll with a bad FCS.
    secondary->setBaudRate(9600);
    SDLCFrame command;
    secondary->snoop(command, false);  // the change is applied on the next transfer
    ASSERT_TRUE(master->transmit(SDLCFrame(5, true, FrameType::RR, 0, 0)));
    EXPECT_FALSE(stationAnswers(SDLCFrame(5, true, FrameType::RR, 0, 0)));
    EXPECT_EQ(station.summaries(LogType::InvalidFrame), std::vector<std::string>{"INVALID FRAME"});
    EXPECT_EQ(station.holder.statistics().getArrayCount(CommsStatistics::FramingErrors, 0), 1u);
    EXPECT_FALSE(masterReceives(reply));
    EXPECT_EQ(stats().getArrayCount(CommsStatistics::RxTimeouts, 5), 2u);
}

}  // namespace

namespace {

using lapbtest::FakeLapbRouter;

// Two LAPB drivers link up over the line: the instation on an SL3612 card (profile 0) and the
// simulated LCC on a Microgate port (profile 1), both at 9600 bit/s.
class LapbOverTheLineTest : public adaptertest::VendorAdapterFixture {
protected:
    static constexpr std::uint8_t kLcc = 0x0A;

    LapbOverTheLineTest()
    {
        lines.setLinesRoot(folder.path() / "lines");
        lines.add({vline::VendorKind::Microgate, 2, "", "B"});
        lines.add({vline::VendorKind::Seamac, 0, "SeaMAC0", "B"});
        const std::filesystem::path line = lines.folderOf(*lines.findSeamac("SeaMAC0"));
        seamacPort =
            VirtualLineVendorPort::attach(line, "SEAMAC-SeaMAC0", vline::Delivery::Instant);
        EXPECT_TRUE(seamacPort);
        platform::win32::attachDevice("SeaMAC0", seamacPort);
        api = std::make_shared<mgsl::SerialApi>(lines, nullptr, vline::Delivery::Instant);

        instAdapter = std::make_unique<SL3612SccDevice>(services, 4800, "SeaMAC0");
        instAdapter->setBaudRate(9600);
        instAdapter->setLinkMode(0);
        instAdapter->reopen(0);
        lccAdapter = std::make_unique<MicroGateSccDevice>(lccSide.holder.services(), api, 4800, 2);
        lccAdapter->setWaits(20, 165);
        lccAdapter->setBaudRate(9600);
        lccAdapter->setLinkMode(1);
        lccAdapter->reopen(1);

        inst = std::make_unique<CommsDriverLAPB>(instAdapter.get(), 1, services, &instRouter);
        lcc = std::make_unique<CommsDriverLAPB>(lccAdapter.get(), 0, lccSide.holder.services(),
                                                &lccRouter);
        inst->setInstationLccMode(kLcc);
        lcc->setLccSimulationMode(kLcc);
    }
    ~LapbOverTheLineTest() override
    {
        inst.reset();
        lcc.reset();
        lccAdapter.reset();
        instAdapter.reset();
    }

    // Runs both drivers until the condition holds; false when it never did.
    bool cycleUntil(const std::function<bool()>& done, int cycles = 400)
    {
        for (int i = 0; i < cycles; ++i) {
            if (done()) {
                return true;
            }
            inst->service();
            lcc->service();
        }
        return done();
    }

    // Both ends connect; once the link is up each queues one message for the other.
    bool linkUpAndSendOneEachWay()
    {
        inst->connect();
        lcc->connect();
        if (!cycleUntil([&] {
                return inst->getLinkState() == CommsDriverLAPB::LinkInformationTransfer &&
                       lcc->getLinkState() == CommsDriverLAPB::LinkInformationTransfer;
            })) {
            return false;
        }
        inst->queueRawMessage(lapbtest::bytesOf("21 01"), kLcc, 0, 1);
        lcc->queueRawMessage(lapbtest::bytesOf("21 02"), kLcc, 0, 2);
        return true;
    }

    vline::LinesFile lines;
    std::shared_ptr<VirtualLineVendorPort> seamacPort;
    std::shared_ptr<mgsl::SerialApi> api;
    Instance lccSide{"lcc"};
    std::unique_ptr<SL3612SccDevice> instAdapter;
    std::unique_ptr<MicroGateSccDevice> lccAdapter;
    FakeLapbRouter instRouter;
    FakeLapbRouter lccRouter;
    std::unique_ptr<CommsDriverLAPB> inst;
    std::unique_ptr<CommsDriverLAPB> lcc;
};

TEST_F(LapbOverTheLineTest, LinksUpAndExchangesMessages)
{
    ASSERT_TRUE(instAdapter->isOpen());
    ASSERT_TRUE(lccAdapter->isOpen());
    ASSERT_TRUE(linkUpAndSendOneEachWay());
    ASSERT_TRUE(cycleUntil(
        [&] { return !lccRouter.messages().empty() && !instRouter.messages().empty(); }));
    EXPECT_EQ(lccRouter.messages()[0].bytes, lapbtest::bytesOf("21 01"));
    EXPECT_EQ(instRouter.messages()[0].bytes, lapbtest::bytesOf("21 02"));
}

// One end is held up for half a second while the other goes on: its frames then come late, and
// the link carries on without going down, on either end.
class LapbLateFramesTest : public LapbOverTheLineTest,
                           public ::testing::WithParamInterface<bool> {};

TEST_P(LapbLateFramesTest, AfterAStallTheLinkCarriesOnWithoutGoingDown)
{
    const bool instationStalls = GetParam();
    ASSERT_TRUE(linkUpAndSendOneEachWay());
    CommsDriverLAPB& running = instationStalls ? *lcc : *inst;
    const std::uint32_t from = platform::tickCount();
    while (platform::tickCount() - from < 500) {
        running.service();
    }
    ASSERT_TRUE(cycleUntil(
        [&] { return !lccRouter.messages().empty() && !instRouter.messages().empty(); }));
    inst->queueRawMessage(lapbtest::bytesOf("21 03"), kLcc, 0, 3);
    lcc->queueRawMessage(lapbtest::bytesOf("21 04"), kLcc, 0, 4);
    ASSERT_TRUE(cycleUntil(
        [&] { return lccRouter.messages().size() == 2 && instRouter.messages().size() == 2; }));
    EXPECT_EQ(lccRouter.messages()[1].bytes, lapbtest::bytesOf("21 03"));
    EXPECT_EQ(instRouter.messages()[1].bytes, lapbtest::bytesOf("21 04"));
    for (const auto* router : {&instRouter, &lccRouter}) {
        for (const std::string& event : router->events()) {
            EXPECT_EQ(event.find("down"), std::string::npos) << event;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EitherEnd, LapbLateFramesTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Sl3612InstationStalls"
                                                           : "MicrogateLccStalls");
                         });

}  // namespace
