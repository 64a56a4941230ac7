// Messages per second through two LAPB drivers facing each other over the loopback line, with no
// line delay: the instation sends, the simulated LCC joins and delivers. Time stands still, so no
// timer fires and only the protocol's own work is measured.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "Comms/Adapters/LoopbackSccDevicePair.h"
#include "Comms/LAPB/CommsDriverLAPB.h"
#include "Comms/LAPB/LapbRouterLink.h"
#include "Comms/OwnedServices.h"
#include "Platform/Clock.h"
#include "Utility/ByteSequence.h"

namespace {

constexpr std::uint8_t kLcc = 0x0A;

class CountingRouter : public LapbRouterLink {
public:
    void process() override {}
    void resetTimeouts() override {}
    void receiveLapb(std::uint8_t, std::uint8_t, const ByteSequence& message, std::uint32_t,
                     std::int32_t, bool, std::int32_t) override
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

}  // namespace

BENCHMARK_MAIN();
