// A master polling three simulated stations over a line that loses and damages frames at random
// in both directions, with messages queued both ways, then a stretch without faults. Every
// message arrives once, intact and in order, or is reported discarded; no message reported
// delivered went missing; no station is left stuck; the queues drain. Both drivers are stepped
// on the test's thread on fake time, so every run is the same.

#include "PolledStationFixture.h"

#include <map>
#include <random>
#include <set>

#include "Comms/Adapters/LoopbackSccDevicePair.h"
#include "Comms/Polled/CommsDriver.h"
#include "Comms/Polled/SecondaryStation.h"
#include "Comms/Polled/SimCommsDriver.h"
#include "Comms/Polled/SimSecondaryStation.h"
#include "Comms/Polled/SimSlaveLookup.h"
#include "Comms/Polled/SlaveLookup.h"
#include "Support/LossyAdapter.h"
#include "Support/RecordingQueue.h"

using namespace polledtest;
using testsupport::FakeSerialRouter;
using testsupport::LossyAdapter;

namespace {

// Tags carry the address in their hundred-thousands digits, so a station's number sits in tag /
// 100000 % 100; the simulated side's tags add kFromSimulated on top, so the two directions never
// share a tag: 50200005 / 100000 = 502, and 502 % 100 = 2.
constexpr std::uint8_t kAddresses[] = {1, 2, 3};
constexpr std::uint32_t kMessagesEachWay = 200;
constexpr std::size_t kDataPerPacket = 63;
constexpr MessageTag kFromSimulated = 50000000;

// Message seq of one direction and address: code 0x23, the tag in four bytes, then a pattern
// that follows from it, 1 to 3 packets long.
ByteSequence soakMessage(MessageTag tag, std::size_t packets)
{
    // Length grows by 63 bytes per packet count on top of 5 to 44 bytes set by the tag, so packet
    // counts 1, 2 and 3 give 5..44, 68..107 and 131..170 bytes; the ranges never overlap, which
    // lets checkDirection recover the count from the size. Tag 1 with one packet gives 5 + 13 = 18
    // bytes.
    const std::size_t data = (packets - 1) * kDataPerPacket + 5 + (tag * 13) % 40;
    ByteSequence message;
    message.append(static_cast<std::uint8_t>(0x23));
    for (int shift = 24; shift >= 0; shift -= 8)
        message.append(static_cast<std::uint8_t>(tag >> shift));
    for (std::size_t i = 5; i < data; ++i)
        message.append(static_cast<std::uint8_t>(tag * 31 + i * 7));
    return message;
}

// Reads back the four big-endian tag bytes that soakMessage writes after the code byte.
MessageTag tagOf(const ByteSequence& message)
{
    // A message too short to hold a tag yields -1, which matches no sent tag and fails the content
    // check.
    if (message.size() < 5)
        return -1;
    return static_cast<MessageTag>((std::uint32_t{message[1]} << 24) |
                                   (std::uint32_t{message[2]} << 16) |
                                   (std::uint32_t{message[3]} << 8) | message[4]);
}

// One run: the seed for both the test's random steps and the two lossy ends, and the fraction of
// frames lost and damaged in each direction.
struct SoakCase {
    std::uint32_t seed;
    double lost;
    double damaged;
};

class PolledLinkSoakTest : public ::testing::TestWithParam<SoakCase> {
protected:
    PolledLinkSoakTest()
        : services(servicesOptions("vesk-polled-soak-test")),
          line(services),
          masterLine(line.first(), GetParam().seed, services),
          simLine(line.second(), GetParam().seed * 7 + 1, services),
          lookup(services.statistics()),
          master(lookup, masterRouter, window.queue),
          simLookup(services.statistics()),
          sim(&simLine, simLookup, simRouter)
    {
        services.eventLog().setFileLoggingSuspended(true);
        // A zero receive wait keeps each service call from waiting on the line, so time passes
        // only through the fake ticks.
        line.first().setReceiveWaitMs(0);
        line.second().setReceiveWaitMs(0);
        lookup.createStations(masterRouter);
        lookup.setSccDevice(&masterLine);
        simLookup.createStations(simRouter);
        simLookup.setSccDevice(&simLine);
        for (std::uint8_t address : kAddresses) {
            lookup.addToPollList(address, true);
            simLookup.activate(address, SimSlaveLookup::kOutstationKind);
        }
        sim.setPollTimeout(3000);
        sim.startAllStations();
    }

    // Keeps a few messages queued each way on every address until all are queued.
    void topUp(std::mt19937& random)
    {
        for (std::uint8_t address : kAddresses) {
            SecondaryStation& out = *lookup.getStation(address);
            // At most three messages wait on a station at once, until 200 have been queued; each
            // new tag is its address base plus the count already sent, so tags rise in queue
            // order, which the order check relies on.
            while (toSimulated[address].size() < kMessagesEachWay && out.getQueuedMessages() < 3) {
                const MessageTag tag =
                    address * 100000 + static_cast<MessageTag>(toSimulated[address].size());
                toSimulated[address].push_back(tag);
                out.queueMessage(tag, soakMessage(tag, 1 + random() % 3));
            }
            SimSecondaryStation& in = *simLookup.getStation(address);
            while (toMaster[address].size() < kMessagesEachWay && in.getQueuedMessages() < 3) {
                const MessageTag tag = kFromSimulated + address * 100000 +
                                       static_cast<MessageTag>(toMaster[address].size());
                toMaster[address].push_back(tag);
                in.queueMessage(tag, soakMessage(tag, 1 + random() % 3));
            }
        }
    }

    bool allQueued() const
    {
        for (std::uint8_t address : kAddresses) {
            // The count checks come first because the maps get an address only once topUp has run;
            // at() on a missing address would throw.
            if (toSimulated.count(address) == 0 || toMaster.count(address) == 0 ||
                toSimulated.at(address).size() < kMessagesEachWay ||
                toMaster.at(address).size() < kMessagesEachWay)
                return false;
        }
        return true;
    }

    // Drained means nothing queued or half sent on either side of every address, no delivery still
    // pending at the simulated end, and both ends of each link connected.
    bool drained()
    {
        for (std::uint8_t address : kAddresses) {
            SecondaryStation& out = *lookup.getStation(address);
            SimSecondaryStation& in = *simLookup.getStation(address);
            if (out.getQueuedMessages() + out.getQueuedPackets() + in.getQueuedMessages() +
                        in.getQueuedPackets() >
                    0 ||
                in.isDeliveryPending() || out.getLinkState() != SecondaryStation::Connected ||
                in.getState() != SimSecondaryStation::Connected)
                return false;
        }
        return true;
    }

    void step(std::mt19937& random)
    {
        // Each side is serviced once, then fake time moves on by 1 to 20 ms drawn from the run's
        // generator, so a given seed always replays the same timing.
        master.service();
        sim.service();
        advance(1 + random() % 20);
    }
    void advance(std::uint32_t ms)
    {
        ticks.fake.advance(ms);
        elapsedMs += ms;
    }

    // One direction: what arrived is in order, once and intact; whatever did not arrive was
    // reported discarded; whatever was reported delivered arrived.
    void checkDirection(const std::map<std::uint8_t, std::vector<MessageTag>>& sent,
                        const FakeSerialRouter& sender, const FakeSerialRouter& receiver,
                        const char* name)
    {
        SCOPED_TRACE(name);
        std::set<MessageTag> arrived;
        // Holds the last tag seen per address; a tag that is not strictly greater means a message
        // came twice or out of order.
        std::map<std::uint8_t, MessageTag> last;
        for (const auto& received : receiver.received()) {
            ASSERT_FALSE(received.broadcast);
            const MessageTag tag = tagOf(received.message);
            const auto found = last.find(received.address);
            if (found != last.end()) {
                EXPECT_GT(tag, found->second) << "message " << tag << " out of order or twice";
            }
            last[received.address] = tag;
            // The message is rebuilt from its tag and its length-derived packet count; any damaged
            // byte or wrong length makes the two differ.
            EXPECT_EQ(received.message,
                      soakMessage(tag, 1 + (received.message.size() - 5) / kDataPerPacket))
                << "message " << tag << " damaged";
            EXPECT_EQ(tag / 100000 % 100, received.address) << "message at the wrong address";
            arrived.insert(tag);
        }
        const std::vector<MessageTag> discardedList = sender.discarded();
        const std::set<MessageTag> discarded(discardedList.begin(), discardedList.end());
        for (const auto& [address, tags] : sent) {
            for (MessageTag tag : tags) {
                EXPECT_TRUE(arrived.count(tag) || discarded.count(tag))
                    << "message " << tag << " lost without a report";
            }
        }
        for (MessageTag tag : sender.delivered())
            EXPECT_TRUE(arrived.count(tag)) << "message " << tag << " reported delivered but lost";
        // Discards from both directions add up here for the final check on heavy-loss runs.
        lost += static_cast<std::uint32_t>(discarded.size());
    }

    platform::ScopedFakeTicks ticks{100000u};
    testsupport::RecordingQueue window;
    OwnedServices services;
    LoopbackSccDevicePair line;
    LossyAdapter masterLine;
    LossyAdapter simLine;
    FakeSerialRouter masterRouter;
    FakeSerialRouter simRouter;
    SlaveLookup lookup;
    CommsDriver master;
    SimSlaveLookup simLookup;
    SimCommsDriver sim;
    std::map<std::uint8_t, std::vector<MessageTag>> toSimulated;
    std::map<std::uint8_t, std::vector<MessageTag>> toMaster;
    std::uint64_t elapsedMs = 0;
    std::uint32_t lost = 0;
};

TEST_P(PolledLinkSoakTest, EveryMessageArrivesOnceInOrderOrIsReportedAndTheQueuesDrain)
{
    const SoakCase soak = GetParam();
    std::mt19937 random(soak.seed);
    masterLine.setFaults(soak.lost, soak.damaged);
    simLine.setFaults(soak.lost, soak.damaged);

    // The faulty phase runs until every message of both directions is queued; four hours of fake
    // time without that counts as the queues having stalled.
    while (!allQueued()) {
        topUp(random);
        step(random);
        ASSERT_LT(elapsedMs, 4u * 3600u * 1000u) << "the queues stopped moving under faults";
    }

    // With faults off, the link gets up to 60 s of fake time to drain, then 20 more steps, so
    // drained() is judged after the link has run on and not only at the moment it first held.
    masterLine.setFaults(0, 0);
    simLine.setFaults(0, 0);
    const std::uint64_t cleanFrom = elapsedMs;
    while (!drained() && elapsedMs - cleanFrom < 60u * 1000u)
        step(random);
    for (int i = 0; i < 20; ++i)
        step(random);

    EXPECT_TRUE(drained()) << "not drained " << elapsedMs - cleanFrom
                           << " ms after the faults stopped";
    checkDirection(toSimulated, masterRouter, simRouter, "master to simulated");
    checkDirection(toMaster, simRouter, masterRouter, "simulated to master");
    // Only runs losing at least one frame in twenty are expected to have given up on some message.
    if (soak.lost >= 0.05) {
        EXPECT_GT(lost, 0u) << "meant to reach the link reset";
    }
}

// Five runs, from almost no faults (seed 4) to one frame in ten lost and one in twenty damaged
// (seed 5).
INSTANTIATE_TEST_SUITE_P(Seeds, PolledLinkSoakTest,
                         ::testing::Values(SoakCase{1, 0.01, 0.005}, SoakCase{2, 0.02, 0.01},
                                           SoakCase{3, 0.05, 0.02}, SoakCase{4, 0.001, 0.001},
                                           SoakCase{5, 0.10, 0.05}));

}  // namespace
