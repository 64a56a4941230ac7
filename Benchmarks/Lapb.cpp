// Messages per second through two LAPB drivers facing each other over the loopback line, with no
// line delay: the instation sends, the simulated LCC joins and delivers. Time stands still, so no
// timer fires and only the protocol's own work is measured.
//
// lapbSimulatedThroughput measures the link instead of the code: time moves 10 ms per cycle of
// both drivers, frames are lost at random in both directions, and the counters give messages per
// simulated second and that figure as a share of the fault-free one.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>

#include "Comms/Adapters/LoopbackSccDevicePair.h"
#include "Comms/LAPB/CommsDriverLAPB.h"
#include "Comms/LAPB/LapbRouterLink.h"
#include "Comms/OwnedServices.h"
#include "Platform/Clock.h"
#include "Utility/ByteSequence.h"

#include "Support/LossyAdapter.h"

namespace {

using testsupport::LossyAdapter;

constexpr std::uint8_t kLcc = 0x0A;

class CountingRouter : public LapbRouterLink {
public:
    void process() override {}
    void resetTimeouts() override {}
    void receiveLapb(const PacketHeader&, const ByteSequence& message) override
    {
        ++messages;
        bytes += message.size();
    }
    void setConnected(std::uint8_t, bool up) override { this->up = up; }
    void simLinkChanged(std::uint8_t, bool up, const std::string&) override { this->up = up; }

    std::uint64_t messages = 0;
    std::uint64_t bytes = 0;
    bool up = false;
};

struct Link {
    Link()
        : services(servicesOptions()),
          line(services),
          inst(&line.first(), 1, services, &instRouter),
          lcc(&line.second(), 0, services, &lccRouter)
    {
        services.eventLog().setFileLoggingSuspended(true);
        line.first().setReceiveWaitMs(0);
        line.second().setReceiveWaitMs(0);
        inst.setInstationLccMode(kLcc);
        lcc.setLccSimulationMode(kLcc);
        inst.connect();
        lcc.connect();
        inst.service();
        ticks.fake.advance(1000);
        lcc.service();
        ticks.fake.advance(1400);
        for (int i = 0; i < 4 && !(instRouter.up && lccRouter.up); ++i) {
            inst.service();
            lcc.service();
        }
    }

    static OwnedServices::Options servicesOptions()
    {
        OwnedServices::Options options;
        options.traceFileName =
            (std::filesystem::temp_directory_path() / "vesk-lapb-bench.mtr").string();
        options.eventLogName = "vesk-lapb-bench.log";
        return options;
    }

    platform::ScopedFakeTicks ticks{0u};
    OwnedServices services;
    LoopbackSccDevicePair line;
    CountingRouter instRouter;
    CountingRouter lccRouter;
    CommsDriverLAPB inst;
    CommsDriverLAPB lcc;
};

ByteSequence messageOfPackets(std::int64_t packets)
{
    ByteSequence message;
    message.append(static_cast<std::uint8_t>(0x23));
    for (std::int64_t i = 0; i < packets * 59; ++i)
        message.append(static_cast<std::uint8_t>(i));
    return message;
}

// One message at a time: queued, sent in the window, acknowledged, delivered.
void lapbMessages(benchmark::State& state)
{
    Link link;
    if (!link.instRouter.up || !link.lccRouter.up) {
        state.SkipWithError("link did not come up");
        return;
    }
    const ByteSequence message = messageOfPackets(state.range(0));
    for (auto _ : state) {
        const std::uint64_t target = link.lccRouter.messages + 1;
        link.inst.queueMessage(0, kLcc, 0x00, 1, message);
        while (link.lccRouter.messages < target) {
            link.inst.service();
            link.lcc.service();
        }
        link.line.first().clearTransmittedFrames();
        link.line.second().clearTransmittedFrames();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * message.size()));
}
BENCHMARK(lapbMessages)->Arg(1)->Arg(5)->Arg(17);

// Both directions at once, so that I-frames carry each other's acknowledgements.
void lapbMessagesBothWays(benchmark::State& state)
{
    Link link;
    if (!link.instRouter.up || !link.lccRouter.up) {
        state.SkipWithError("link did not come up");
        return;
    }
    const ByteSequence message = messageOfPackets(state.range(0));
    for (auto _ : state) {
        const std::uint64_t lccTarget = link.lccRouter.messages + 1;
        const std::uint64_t instTarget = link.instRouter.messages + 1;
        link.inst.queueMessage(0, kLcc, 0x00, 1, message);
        link.lcc.queueMessage(0, 0x00, kLcc, 1, message);
        while (link.lccRouter.messages < lccTarget || link.instRouter.messages < instTarget) {
            link.inst.service();
            link.lcc.service();
        }
        link.line.first().clearTransmittedFrames();
        link.line.second().clearTransmittedFrames();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 2);
}
BENCHMARK(lapbMessagesBothWays)->Arg(1)->Arg(5);

constexpr std::uint32_t kCycleMs = 10;

// Messages of three packets both ways for a stretch of simulated time; messages per simulated
// second.
double simulatedMessagesPerSecond(double lost, std::uint32_t seed, std::uint64_t seconds)
{
    Link link;
    if (!link.instRouter.up || !link.lccRouter.up)
        return 0.0;
    LossyAdapter instLine(link.line.first(), seed, link.services);
    LossyAdapter lccLine(link.line.second(), seed + 1, link.services);
    link.inst.setSccDevice(&instLine);
    link.lcc.setSccDevice(&lccLine);
    instLine.setFaults(lost, 0.0);
    lccLine.setFaults(lost, 0.0);
    const ByteSequence message = messageOfPackets(3);
    const std::uint64_t cycles = seconds * 1000 / kCycleMs;
    for (std::uint64_t cycle = 0; cycle < cycles; ++cycle) {
        if (link.inst.getSendQueueSize() < 8)
            link.inst.queueMessage(0, kLcc, 0x00, 1, message);
        if (link.lcc.getSendQueueSize() < 8)
            link.lcc.queueMessage(0, 0x00, kLcc, 1, message);
        link.ticks.fake.advance(kCycleMs);
        link.inst.service();
        link.lcc.service();
        if (cycle % 256 == 0) {
            link.line.first().clearTransmittedFrames();
            link.line.second().clearTransmittedFrames();
        }
    }
    return static_cast<double>(link.instRouter.messages + link.lccRouter.messages) /
           static_cast<double>(seconds);
}

// Arg: loss in tenths of a per cent per frame and direction.
void lapbSimulatedThroughput(benchmark::State& state)
{
    const double lost = static_cast<double>(state.range(0)) / 1000.0;
    constexpr std::uint64_t kSeconds = 600;
    double faultFree = 0.0;
    double withLoss = 0.0;
    std::uint32_t seed = 1;
    for (auto _ : state) {
        faultFree = simulatedMessagesPerSecond(0.0, seed, kSeconds);
        withLoss = simulatedMessagesPerSecond(lost, seed, kSeconds);
        ++seed;
    }
    state.counters["msgs_per_sim_s"] = withLoss;
    state.counters["fault_free_msgs_per_sim_s"] = faultFree;
    state.counters["share_of_fault_free"] = faultFree > 0 ? withLoss / faultFree : 0.0;
}
BENCHMARK(lapbSimulatedThroughput)->Arg(0)->Arg(10)->Arg(30)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
