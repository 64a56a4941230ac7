// The polled serial link end to end on real threads, polling the Data/ site's transponder 5:
// a master polling driver against the simulated adapter of test mode, and against the
// simulated-station driver over the loopback line. The master's router queues DEVICE
// MODIFICATION REQUEST and EXTENDED STATUS REQUEST on each station as its link comes up; the
// simulated side's router answers each request it receives.

#include "PolledLinkSupport.h"

#include <filesystem>
#include <map>
#include <memory>

#include "Comms/Adapters/LoopbackSccDevicePair.h"
#include "Comms/Adapters/SimSccDevice.h"
#include "Comms/Polled/CommsDriver.h"
#include "Comms/Polled/SecondaryStation.h"
#include "Comms/Polled/SimCommsDriver.h"
#include "Comms/Polled/SimSecondaryStation.h"
#include "Comms/Polled/SimSlaveLookup.h"
#include "Comms/Polled/SlaveLookup.h"
#include "Configuration/LCC.h"
#include "Configuration/Transponder.h"
#include "Support/RecordingQueue.h"
#include "Support/WaitFor.h"
#include "Utility/FileTokenizer.h"

using namespace polledtest;
using testsupport::FakeSerialRouter;
using testsupport::waitFor;

namespace {

// Real time: the threads pace themselves, the test waits for the outcome.
class PolledLinkTest : public ::testing::Test {
protected:
    PolledLinkTest()
        : services(servicesOptions("vesk-polled-link-test")),
          lcc(&window.queue),
          lookup(services.statistics()),
          master(lookup, masterRouter, window.queue)
    {
        services.eventLog().setFileLoggingSuspended(true);
        FileTokenizer tokenizer((dataFolder() / "site.mot").string(), ',', '!');
        std::string error;
        EXPECT_TRUE(lcc.readConfiguration(tokenizer, error, false)) << error;
        lookup.createStations(masterRouter);
        queueRequestsOnLinkUp(masterRouter, lookup);
    }
    ~PolledLinkTest() override { master.stop(); }

    Transponder& transponder() { return *lcc.getTransponder(5); }

    bool bothAnswered() const { return polledtest::bothAnswered(masterRouter); }

    testsupport::RecordingQueue window;
    OwnedServices services;
    LCC lcc;
    FakeSerialRouter masterRouter;
    SlaveLookup lookup;
    CommsDriver master;
};

TEST_F(PolledLinkTest, TheMasterPollsTheSimulatedAdapterOfTestMode)
{
    SimSccDevice adapter(services, 9600, nullptr, 0);
    lookup.setSccDevice(&adapter);
    ASSERT_EQ(lookup.loadFromTransponder(transponder())->getAddress(), 1);
    ASSERT_TRUE(master.start());
    EXPECT_TRUE(waitFor([&] { return bothAnswered(); }));
    EXPECT_TRUE(waitFor([&] { return masterRouter.delivered().size() == 4; }));
    master.stop();
    EXPECT_TRUE(lookup.isLinkUp(1));
    EXPECT_TRUE(lookup.isLinkUp(2));
    EXPECT_TRUE(masterRouter.discarded().empty());
    lookup.setSccDevice(nullptr);
}

TEST_F(PolledLinkTest, TheMasterPollsTheSimulatedStationsOverTheLoopbackLine)
{
    LoopbackSccDevicePair line(services);
    FakeSerialRouter simRouter;
    SimSlaveLookup simLookup(services.statistics());
    simLookup.createStations(simRouter);
    simLookup.setSccDevice(&line.second());
    simLookup.loadFromTransponder(transponder());
    answerRequests(simRouter, simLookup);
    SimCommsDriver simDriver(&line.second(), simLookup, simRouter);
    simDriver.setPollTimeout(60000);
    simDriver.startAllStations();
    ASSERT_TRUE(simDriver.start());

    lookup.setSccDevice(&line.first());
    lookup.loadFromTransponder(transponder());
    ASSERT_TRUE(master.start());
    EXPECT_TRUE(waitFor([&] { return bothAnswered(); }));
    EXPECT_TRUE(waitFor(
        [&] { return masterRouter.delivered().size() == 4 && simRouter.delivered().size() == 4; }));
    master.stop();
    simDriver.stopAllStations();
    simDriver.stop();

    EXPECT_TRUE(masterRouter.discarded().empty());
    EXPECT_TRUE(simRouter.discarded().empty());
    const auto simEvents = simRouter.events();
    EXPECT_EQ(std::count(simEvents.begin(), simEvents.end(), "simLink 001 up 327.0.0.1:10001"), 1);
    EXPECT_EQ(simLookup.getStation(1)->getState(), SimSecondaryStation::Offline);
    lookup.setSccDevice(nullptr);
}

}  // namespace
