// Station turns per second over the loopback line with no line delay: the master's polling
// driver and the simulated-station driver stepped in turn on one thread, as fast as the code
// goes. Time stands still, so no timer fires and only the protocol's own work is measured.
//
// polledTurns: one RR poll answered by RR per turn. polledTurnsWithMessages: every turn carries
// an I-frame each way (messages of one packet queued on both sides).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "Comms/Adapters/LoopbackSccDevicePair.h"
#include "Comms/OwnedServices.h"
#include "Comms/Polled/CommsDriver.h"
#include "Comms/Polled/SecondaryStation.h"
#include "Comms/Polled/SimCommsDriver.h"
#include "Comms/Polled/SimSecondaryStation.h"
#include "Comms/Polled/SimSlaveLookup.h"
#include "Comms/Polled/SlaveLookup.h"
#include "Comms/SerialRouterLink.h"
#include "Platform/Clock.h"
#include "Platform/UiEventQueue.h"
#include "Utility/ByteSequence.h"

namespace {

// Counts what each end hands up to its router and takes the link state from both connection
// callbacks; every other notification is ignored. Link keeps one for the master and one for the
// simulated station.
class CountingRouter : public SerialRouterLink {
public:
    void receive(std::uint8_t, const ByteSequence&, const PacketHeader&, bool) override
    {
        ++messages;
    }
    void messageDelivered(std::uint8_t, MessageTag) override { ++delivered; }
    void messageDiscarded(std::uint8_t, MessageTag) override { ++discarded; }
    void reportUnsolicitedFrame(const ByteSequence&) override {}
    void setConnected(std::uint8_t, bool up) override { this->up = up; }
    void simLinkChanged(std::uint8_t, bool up, const std::string&) override { this->up = up; }
    void simDeviceRestarted(std::uint8_t) override {}
    void process() override {}
    void resetTimeouts() override {}
    void resetScriptedReplies() override {}
    void serviceSimulatedDevice(std::uint8_t) override {}
    void resetBroadcastLogged() override {}

    std::uint64_t messages = 0;
    std::uint64_t delivered = 0;
    std::uint64_t discarded = 0;
    bool up = false;
};

constexpr std::uint8_t kAddress = 1;

// Both ends of one loopback line, run on the calling thread. Members are built in declaration
// order, which the initialisers rely on: the fake clock comes before everything, services before
// the line, the routers and window before the master, and the line before the simulated driver
// that takes its second device.
struct Link {
    Link()
        : services(servicesOptions()),
          line(services),
          lookup(services.statistics()),
          master(lookup, masterRouter, window),
          simLookup(services.statistics()),
          sim(&line.second(), simLookup, simRouter)
    {
        // File logging off, so the event log does not write to disk during the measured turns.
        services.eventLog().setFileLoggingSuspended(true);
        // A zero receive wait keeps a service call from blocking on an empty line when the other
        // side has sent nothing.
        line.first().setReceiveWaitMs(0);
        line.second().setReceiveWaitMs(0);
        lookup.createStations(masterRouter);
        lookup.setSccDevice(&line.first());
        // The master polls address 1 and the simulated side activates an outstation at the same
        // address, so the polls have a station to answer them.
        lookup.addToPollList(kAddress, true);
        simLookup.createStations(simRouter);
        simLookup.setSccDevice(&line.second());
        simLookup.activate(kAddress, SimSlaveLookup::kOutstationKind);
        sim.startAllStations();
        sim.service();
        // At most four turns to bring the link up; the constructor does not fail if it stays down,
        // so each benchmark checks both routers and skips.
        for (int i = 0; i < 4 && !(masterRouter.up && simRouter.up); ++i)
            turn();
    }

    static OwnedServices::Options servicesOptions()
    {
        OwnedServices::Options options;
        options.traceFileName =
            (std::filesystem::temp_directory_path() / "vesk-polled-bench.mtr").string();
        options.eventLogName = "vesk-polled-bench.log";
        return options;
    }

    // The master sends, the simulated station answers, the master takes the answer.
    void turn()
    {
        // Two master services per turn: one to send the poll or frame, one to take the station's
        // answer.
        master.service();
        sim.service();
        master.service();
    }

    // Declared first, so the fake clock is in place before any other member is built and is
    // removed only after all of them.
    platform::ScopedFakeTicks ticks{0u};
    platform::UiEventQueue window;
    OwnedServices services;
    LoopbackSccDevicePair line;
    CountingRouter masterRouter;
    CountingRouter simRouter;
    SlaveLookup lookup;
    CommsDriver master;
    SimSlaveLookup simLookup;
    SimCommsDriver sim;
};

void polledTurns(benchmark::State& state)
{
    Link link;
    if (!link.masterRouter.up || !link.simRouter.up) {
        state.SkipWithError("link did not come up");
        return;
    }
    std::uint64_t turns = 0;
    for (auto _ : state) {
        link.turn();
        // Every 1024 turns both devices' transmitted frames are cleared, so what they keep of sent
        // frames stays bounded however long the run.
        if (++turns % 1024 == 0) {
            link.line.first().clearTransmittedFrames();
            link.line.second().clearTransmittedFrames();
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(polledTurns);

void polledTurnsWithMessages(benchmark::State& state)
{
    Link link;
    if (!link.masterRouter.up || !link.simRouter.up) {
        state.SkipWithError("link did not come up");
        return;
    }
    // Both stations exist because the constructor added kAddress to the poll list and activated it
    // on the simulated side.
    SecondaryStation& out = *link.lookup.getStation(kAddress);
    SimSecondaryStation& in = *link.simLookup.getStation(kAddress);
    const ByteSequence request({0x10});
    const ByteSequence reply({0x20, 0x01, 0xCE});
    std::uint64_t turns = 0;
    for (auto _ : state) {
        // A message is queued only when none is waiting, so at most one waits on each side and
        // each turn has one to carry each way.
        if (out.getQueuedMessages() == 0)
            out.queueMessage(0, request);
        if (in.getQueuedMessages() == 0)
            in.queueMessage(0, reply);
        link.turn();
        if (++turns % 1024 == 0) {
            link.line.first().clearTransmittedFrames();
            link.line.second().clearTransmittedFrames();
        }
    }
    // Checked after the loop, so a discard anywhere in the run marks it as an error.
    if (link.masterRouter.discarded + link.simRouter.discarded > 0)
        state.SkipWithError("messages were discarded on a fault-free line");
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
    // A total over the whole run for both ends, not a rate per iteration.
    state.counters["messages"] =
        static_cast<double>(link.masterRouter.messages + link.simRouter.messages);
}
BENCHMARK(polledTurnsWithMessages);

}  // namespace

BENCHMARK_MAIN();
