#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Comms/CommsStatistics.h"
#include "Comms/Ip/IpFrameIntake.h"
#include "Comms/IpSimSlaveLookup.h"
#include "Comms/IpSlaveLookup.h"
#include "Comms/OwnedServices.h"
#include "IpStationTestSupport.h"
#include "Platform/Clock.h"
#include "Support/WaitFor.h"

using iptest::FakeIpRouter;
using testsupport::waitFor;

namespace {

constexpr int kPairs = 32;

// For the request {0x11, 0x07} this gives 21 07 followed by nine 0x5A bytes, 11 in all; at(1)
// needs two bytes, which onReceive checks first.
ByteSequence replyTo(const ByteSequence& request)
{
    ByteSequence reply{0x21};
    reply.append(request.at(1));
    reply.resize(11, 0x5A);
    return reply;
}

// Client stations, each facing its own simulated station on 127.0.0.x, both kinds on their own
// threads; the simulated side's router answers every request on the station it came from.
class IpStationsEndToEndTest : public ::testing::Test {
protected:
    IpStationsEndToEndTest()
    {
        IpSimSlaveLookup::Timings simTimings;
        // With no pause and a 1 ms listen retry, the simulated stations begin listening at once.
        simTimings.pauseMs = 0;
        simTimings.station.listenRetryMs = 1;
        sims = std::make_unique<IpSimSlaveLookup>(services, simTimings);
        clients = std::make_unique<IpSlaveLookup>(services);
        // This runs on the simulated station's thread, and only two-byte 0x11 requests are
        // answered; the 998-byte message is only recorded.
        simRouter.onReceive = [this](const std::string& endpoint, const ByteSequence& bytes) {
            if (bytes.size() == 2 && bytes[0] == 0x11) {
                if (auto station = sims->find(endpoint))
                    station->send(replyTo(bytes), 1, 0);
            }
        };
        // Pair i uses station address i+1 and host 127.0.0.(i+1), and endpoints[i] names both of
        // its ends.
        for (int i = 0; i < kPairs; ++i) {
            const std::string endpoint = iptest::freeEndpoint(i + 1);
            endpoints.push_back(endpoint);
            sims->add(static_cast<std::uint8_t>(i + 1), endpoint, &simRouter);
            clients->add(static_cast<std::uint8_t>(i + 1), endpoint, &clientRouter, 0);
        }
        sims->startAll();
        sims->restartAll();
        clients->startAll();
    }
    ~IpStationsEndToEndTest() override
    {
        clients->closeAll();
        clients->stopAll();
        sims->disconnectAll();
        sims->stopAll();
    }

    // Clients connect as soon as their simulated station listens (refusals retry).
    bool allConnected()
    {
        // Each pass calls connect() on every client not yet connected, and counts a pair as done
        // only when both of its ends report that they are connected.
        return waitFor([&] {
            bool all = true;
            for (const auto& endpoint : endpoints) {
                auto client = clients->find(endpoint);
                if (!client->isConnected()) {
                    client->connect();
                    all = false;
                } else if (!sims->find(endpoint)->isConnected()) {
                    all = false;
                }
            }
            return all;
        });
    }

    platform::ScopedFakeTicks ticks;  // nothing times out unless a test says so
    OwnedServices services;
    FakeIpRouter simRouter;
    FakeIpRouter clientRouter;
    std::unique_ptr<IpSimSlaveLookup> sims;
    std::unique_ptr<IpSlaveLookup> clients;
    std::vector<std::string> endpoints;
};

TEST_F(IpStationsEndToEndTest, RequestsAndRepliesBetweenThirtyTwoPairs)
{
    ASSERT_TRUE(allConnected());
    for (int i = 0; i < kPairs; ++i)
        ASSERT_TRUE(clients->find(endpoints[i])->send(ByteSequence{0x11, std::uint8_t(i)}));
    ASSERT_TRUE(waitFor([&] { return clientRouter.receivedCount() == kPairs; }));
    std::map<std::string, ByteSequence> replies;
    // Replies are keyed by endpoint, because the order in which they arrive across stations is not
    // fixed.
    for (const auto& entry : clientRouter.received())
        replies[entry.first] = entry.second;
    for (int i = 0; i < kPairs; ++i)
        EXPECT_EQ(replies[endpoints[i]], replyTo(ByteSequence{0x11, std::uint8_t(i)}));

    // And unasked, from the simulated side.
    ASSERT_TRUE(sims->find(endpoints[5])->send(ByteSequence{0x30, 0x01}, 1, 0));
    ASSERT_TRUE(waitFor([&] { return clientRouter.receivedCount() == kPairs + 1; }));
    EXPECT_EQ(clientRouter.received().back(),
              std::make_pair(endpoints[5], ByteSequence{0x30, 0x01}));
}

TEST_F(IpStationsEndToEndTest, LargestMessagesArriveWholeBothWays)
{
    ASSERT_TRUE(allConnected());
    const ByteSequence big(998, 0xA5);
    // Each direction is checked against a router that had recorded nothing before, so a count of 1
    // means only this message arrived there.
    ASSERT_TRUE(clients->find(endpoints[0])->send(big));
    ASSERT_TRUE(waitFor([&] { return simRouter.receivedCount() == 1; }));
    EXPECT_EQ(simRouter.received()[0].second, big);
    ASSERT_TRUE(sims->find(endpoints[0])->send(big, 1, 0));
    ASSERT_TRUE(waitFor([&] { return clientRouter.receivedCount() == 1; }));
    EXPECT_EQ(clientRouter.received()[0].second, big);
}

TEST_F(IpStationsEndToEndTest, SimulatedStationGoingAwayIsRejoined)
{
    ASSERT_TRUE(allConnected());
    sims->find(endpoints[1])->restartListening();  // drops the client
    auto client = clients->find(endpoints[1]);
    ASSERT_TRUE(waitFor([&] { return !client->isConnected(); }));
    // Only the fake clock moves time, so the dropped client's next attempt waits for this advance.
    ticks.fake.advance(3000);
    ASSERT_TRUE(waitFor([&] { return client->isConnected(); }));
    // No request was sent earlier in this test, so the reply is the client router's first record.
    ASSERT_TRUE(client->send(ByteSequence{0x11, 0x01}));
    ASSERT_TRUE(waitFor([&] { return clientRouter.receivedCount() == 1; }));
}

TEST(IpStationBackPressureTest, PeerThatStopsReadingLosesNothing)
{
    platform::ScopedFakeTicks ticks;
    OwnedServices services;
    // Statistics are unpaused so that transmit failures would be counted for the check at the end.
    services.statistics().setPaused(false);
    FakeIpRouter router;
    const std::string endpoint = iptest::freeEndpoint(40);
    iptest::TestPeer device;
    // A 4096-byte receive buffer, inherited by the accepted socket, keeps the device's window
    // small so the station's socket fills quickly.
    ASSERT_TRUE(device.listenOn(endpoint, 4096));
    IpSecondaryStation::Timings timings;
    timings.cycleSleepMs = 0;  // as fast as the socket takes them
    IpSecondaryStation station(endpoint, 40, &router, services, 0, timings);
    ASSERT_TRUE(station.startThread());
    station.connect();
    ASSERT_TRUE(device.acceptOne());
    ASSERT_TRUE(waitFor([&] { return station.isConnected(); }));

    constexpr int kMessages = 8000;  // more than the socket buffers hold
    for (int i = 0; i < kMessages; ++i) {
        ByteSequence message(998, static_cast<std::uint8_t>(i));
        // Byte 0 holds the high byte of i and every other byte its low byte, so message 300 starts
        // 0x01 and ends 0x2C; the checks below rebuild i from both.
        message[0] = static_cast<std::uint8_t>(i >> 8);
        ASSERT_TRUE(station.send(message));
    }
    // The device reads nothing until the station's socket is full (or everything went).
    ASSERT_TRUE(
        waitFor([&] { return station.getUnsentBytes() > 0 || station.getQueuedMessages() == 0; }));
    EXPECT_GT(station.getQueuedMessages(), 0u);  // the device's window is full

    IpFrameIntake intake(false);
    std::vector<ByteSequence> messages;
    ASSERT_TRUE(waitFor([&] {
        const ByteSequence bytes = device.readAvailable();
        intake.append(bytes.data(), bytes.size());
        for (;;) {
            // Steps until Incomplete, so every whole frame already buffered is taken out before
            // more bytes are read.
            const auto step = intake.step();
            if (step.status == IpMessageAssembler::Incomplete)
                break;
            EXPECT_TRUE(step.delivered);
            messages.push_back(step.message);
        }
        return messages.size() == kMessages;
    }));
    for (int i = 0; i < kMessages; ++i) {
        ASSERT_EQ(messages[i].size(), 998u);
        EXPECT_EQ(messages[i][0], static_cast<std::uint8_t>(i >> 8));
        EXPECT_EQ(messages[i][997], static_cast<std::uint8_t>(i));
    }
    // Zero transmit failures for address 40 shows that back pressure only delayed the sends.
    EXPECT_EQ(services.statistics().getArrayCount(CommsStatistics::TxFailures, 40), 0u);
    station.stopThread();
}

}  // namespace
