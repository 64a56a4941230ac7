// The router's cyclic processing as the serial polling driver runs it every 10 ms: one pass over
// the request timers of all 254 addresses. Time stands still, so a running timer never expires
// and only the tests themselves are measured.
//
// processIdle: every timer stopped. processRunning: one timer running at every address.
// Argument 1 is TransponderOutstation (4 outstation kinds), 2 LccTransponder (8 kinds).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>

#include "Comms/OwnedServices.h"
#include "Platform/Clock.h"
#include "Protocol/DraskMessage.h"
#include "Router/MessageRouter.h"

namespace {

class Request : public DraskMessage {
public:
    explicit Request(std::uint8_t code) : DraskMessage(ByteSequence{code}) {}
    std::string getName() const override { return "REQUEST"; }
    bool describe() override { return true; }
    MessageFamily getFamily() const override { return MessageFamily::VeskToTransponder; }
};

OwnedServices::Options servicesOptions()
{
    OwnedServices::Options options;
    options.traceFileName =
        (std::filesystem::temp_directory_path() / "vesk-router-bench.mtr").string();
    options.eventLogName = "vesk-router-bench.log";
    return options;
}

struct Router {
    explicit Router(std::int64_t mode)
    {
        services.eventLog().setFileLoggingSuspended(true);
        if (mode == 1)
            router.setTransponderOutstationMode(1);
        else
            router.setLccTransponderMode();
        router.setMessageTimeout(5000);
        router.setTimeoutsEnabled(true);
    }
    void startAll(std::int64_t mode)
    {
        const Request request(mode == 1 ? 0x13 : 0x20);
        for (int address = 1; address <= MessageRouter::kDeviceSlots; ++address)
            router.trackSentMessage(static_cast<std::uint8_t>(address), request, 0);
    }

    platform::ScopedFakeTicks ticks{0u};
    OwnedServices services{servicesOptions()};
    MessageRouter router{services, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
};

void processIdle(benchmark::State& state)
{
    Router r(state.range(0));
    for (auto _ : state)
        r.router.process();
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(processIdle)->Arg(1)->Arg(2);

void processRunning(benchmark::State& state)
{
    Router r(state.range(0));
    r.startAll(state.range(0));
    for (auto _ : state)
        r.router.process();
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(processRunning)->Arg(1)->Arg(2);

}  // namespace

BENCHMARK_MAIN();
