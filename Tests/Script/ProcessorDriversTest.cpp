/*
 * Tests the processor with the drivers it builds for itself rather than the fixture's test
 * drivers, using fake polling and simulated stations. It checks that each driver kind maps to its
 * driver class and that the null driver is current at first. It also checks that a MODE OFF script
 * runs to its end on that driver's thread and resets the run state, and that frame-check and link
 * counters are cleared for each run.
 */
#include "Comms/CommsStatistics.h"
#include "Comms/OwnedServices.h"
#include "FakeStationPorts.h"
#include "ProcessorFixture.h"
#include "Script/IpInstationDriver.h"
#include "Script/IpOutstationDriver.h"
#include "Script/MasterDriver.h"
#include "Script/NullDriver.h"
#include "Script/ProgramStatistics.h"
#include "Script/SlaveDriver.h"
#include "Support/WaitFor.h"

namespace {

using Kind = Processor::DriverKind;

// The processor with the drivers it builds itself, on recording ports.
class ProcessorDriversTest : public ProcessorFixture {
protected:
    ProcessorDriversTest()
    {
        // Replaces the fixture's processor, whose drivers were test drivers, with one on fake
        // polling and simulated stations that keeps the drivers it builds.
        processor = std::make_unique<Processor>(router, stations, simulatedStations, ipStations,
                                                lcc, *logger, painter, window.queue);
    }

    FakePollingStations stations;
    FakeSimulatedStations simulatedStations;
};

TEST_F(ProcessorDriversTest, EachModeRunsOnTheDriverBuiltForIt)
{
    EXPECT_NE(dynamic_cast<MasterDriver*>(processor->getDriver(Kind::Master)), nullptr);
    EXPECT_NE(dynamic_cast<SlaveDriver*>(processor->getDriver(Kind::Slave)), nullptr);
    EXPECT_NE(dynamic_cast<NullDriver*>(processor->getDriver(Kind::Null)), nullptr);
    EXPECT_NE(dynamic_cast<IpInstationDriver*>(processor->getDriver(Kind::IpInstation)), nullptr);
    EXPECT_NE(dynamic_cast<IpOutstationDriver*>(processor->getDriver(Kind::IpOutstation)), nullptr);
    EXPECT_EQ(processor->getCurrentDriver(), processor->getDriver(Kind::Null));
}

TEST_F(ProcessorDriversTest, AModeOffScriptRunsToItsEndOnTheNullDriversThread)
{
    startLines({"MODE OFF", "@A := 1", "@B := @A + 1", "@C := @B + 1"});
    // The finished run posts a script-ended message with wParam 1 to the recording queue, and the
    // wait ends once exactly one has arrived.
    ASSERT_TRUE(testsupport::waitFor([&] { return endedCount(1) == 1; }));
    EXPECT_TRUE(testsupport::waitFor([&] { return !processor->getCurrentDriver()->isActive(); }));
    EXPECT_FALSE(processor->isRunning());
    EXPECT_EQ(processor->getVariable(2), 0) << "the run state is reset as the thread leaves";
    const auto calls = router.getCalls();
    ASSERT_FALSE(calls.empty());
    // Resetting scripted replies is the last thing the run asks of the router.
    EXPECT_EQ(calls.back(), "resetScriptedReplies()");
}

TEST_F(ProcessorDriversTest, FrameChecksOfTheMasterDriverAreCountedForTheRun)
{
    // No thread runs: the test stands in for the master driver's thread.
    processor->checkStatistics().reset();
    auto& master = *processor->getDriver(Kind::Master);
    // Resetting clears the driver's state before checks are armed on this thread.
    master.reset();
    CheckSequence expected;
    expected.addUnit(0x05, 0xFF, "05h");
    expected.addUnit(0x21, 0xFF, "21h");
    // The expected frame is exactly 05h 21h. Each armed check is used up by one frame, so it is
    // armed again before the second frame.
    master.armCheck(5, expected);
    master.handleFrame(SDLCFrame(ByteSequence{0x05, 0x21}, false));
    master.armCheck(5, expected);
    master.handleFrame(SDLCFrame(ByteSequence{0x05, 0x31}, false));
    // The frame 05 21 counts one pass, and 05 31, whose second byte differs, counts one failure.
    EXPECT_EQ(processor->checkStatistics().getCounter(ProgramStatistics::FramePasses), 1u);
    EXPECT_EQ(processor->checkStatistics().getCounter(ProgramStatistics::FrameFailures), 1u);
    EXPECT_FALSE(master.isCheckArmed());

    // A new run starts from zero.
    startLines({"MODE OFF", "@A := 1"});
    // Starting the run has already zeroed both counters.
    EXPECT_EQ(processor->checkStatistics().getCounter(ProgramStatistics::FramePasses), 0u);
    EXPECT_EQ(processor->checkStatistics().getCounter(ProgramStatistics::FrameFailures), 0u);
    EXPECT_TRUE(testsupport::waitFor([&] { return endedCount(1) == 1; }));
}

TEST_F(ProcessorDriversTest, TheLinkCountersAreZeroedAtTheStartOfEveryRun)
{
    OwnedServices services;
    processor->setLinkStatistics(&services.statistics());
    services.statistics().countReplyOk(5);
    ASSERT_EQ(services.statistics().getCount(5, StatRepliesOk), 1u);
    // Resetting the slave driver clears the counts in the statistics handed over by
    // setLinkStatistics, here device 5's one good reply.
    processor->getDriver(Kind::Slave)->reset();
    EXPECT_EQ(services.statistics().getCount(5, StatRepliesOk), 0u);
}

}  // namespace
