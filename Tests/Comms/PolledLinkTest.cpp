// The polled serial link end to end on real threads, polling the Data/ site's transponder 5:
// a master polling driver against the simulated adapter of test mode, and against the
// simulated-station driver over the loopback line. The master's router queues DEVICE
// MODIFICATION REQUEST and EXTENDED STATUS REQUEST on each station as its link comes up; the
// simulated side's router answers each request it receives.

#include "PolledStationFixture.h"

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

const ByteSequence kDeviceModificationRequest = bytesOf("10");
const ByteSequence kExtendedStatusRequest = bytesOf("11");
const ByteSequence kDeviceModificationReply = bytesOf("20 01 CE");
const ByteSequence kExtendedStatusReply = bytesOf("21 22 01 00 00 00 00 00 00 00 00");

std::filesystem::path dataFolder()
{
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "Data";
}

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
        // As the router does: the requests go on the station of an address whose link came up.
        masterRouter.onLinkChange = [this](std::uint8_t address, bool up) {
            SecondaryStation* station = lookup.getStation(address);
            if (!up || !station)
                return;
            station->queueMessage(address * 10 + 1, kDeviceModificationRequest);
            station->queueMessage(address * 10 + 2, kExtendedStatusRequest);
        };
    }
    ~PolledLinkTest() override { master.stop(); }

    Transponder& transponder() { return *lcc.getTransponder(5); }

    // Both outstations of transponder 5 answered both requests, in order.
    bool bothAnswered() const
    {
        std::map<std::uint8_t, std::vector<ByteSequence>> byAddress;
        for (const auto& received : masterRouter.received())
            byAddress[received.address].push_back(received.message);
        const std::vector<ByteSequence> expected{kDeviceModificationReply, kExtendedStatusReply};
        return byAddress.size() == 2 && byAddress[1] == expected && byAddress[2] == expected;
    }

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
    // The simulated outstations' replies, as the router queues them.
    simRouter.onReceive = [&](const FakeSerialRouter::Received& received) {
        SimSecondaryStation* station = simLookup.getStation(received.address);
        if (!station || received.message.empty())
            return;
        if (received.message[0] == 0x10)
            station->queueMessage(100 + received.address, kDeviceModificationReply);
        else if (received.message[0] == 0x11)
            station->queueMessage(200 + received.address, kExtendedStatusReply);
    };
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
