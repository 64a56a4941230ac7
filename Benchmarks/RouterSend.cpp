// A master request through the router's send path: the message built from the station model,
// the retry-count reset, tag, message number, queue (a LAPB queue that drops what it is given),
// request timer and event-log entry (file writing suspended). sendDeviceData carries the longest
// request of the LCC link; the threaded run is the GUI, a script and a link thread sending at once.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <memory>

#include "Comms/LAPB/LapbRouterLink.h"
#include "Comms/OwnedServices.h"
#include "Configuration/LCC.h"
#include "Platform/Clock.h"
#include "Router/MessageRouter.h"
#include "Utility/FileTokenizer.h"
#include "Support/SourceTree.h"

namespace {

class DroppingQueue : public LapbMessageQueue {
public:
    void queueMessage(MessageTag, std::uint8_t, std::uint8_t, std::uint8_t,
                      const ByteSequence& message) override
    {
        benchmark::DoNotOptimize(message.size());
    }
    void queueRawMessage(const ByteSequence& message, std::uint8_t, std::uint8_t,
                         std::uint8_t) override
    {
        benchmark::DoNotOptimize(message.size());
    }
};

OwnedServices::Options servicesOptions()
{
    OwnedServices::Options options;
    options.traceFileName =
        (std::filesystem::temp_directory_path() / "vesk-send-bench.mtr").string();
    options.eventLogName = "vesk-send-bench.log";
    return options;
}

struct Site {
    Site()
    {
        services.eventLog().setFileLoggingSuspended(true);
        const auto data =
            testsupport::sourceRoot() / "Data" / "site.mot";
        FileTokenizer tokenizer(data.string(), ',', '!');
        std::string error;
        loaded = lcc.readConfiguration(tokenizer, error, false);
        router.setInstationLccMode(2);
        router.setMessageTimeout(30000);
        router.setTimeoutsEnabled(true);
    }

    platform::ScopedFakeTicks ticks{0u};
    OwnedServices services{servicesOptions()};
    LCC lcc{nullptr};
    DroppingQueue lapb;
    MessageRouter router{services, &lcc, nullptr, nullptr, nullptr, nullptr, &lapb, nullptr};
    bool loaded = false;
};

Site& site()
{
    static Site shared;
    return shared;
}

void sendLccDeviceData(benchmark::State& state)
{
    Site& s = site();
    if (!s.loaded) {
        state.SkipWithError("Data/site.mot not read");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(s.router.sendLccDeviceData(5, 1, MessageRouter::kLapbEndpoint));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(sendLccDeviceData);
BENCHMARK(sendLccDeviceData)->Threads(3)->UseRealTime();

void sendLccStationStatusRequest(benchmark::State& state)
{
    Site& s = site();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            s.router.sendLccStationStatusRequest(5, false, 0, MessageRouter::kLapbEndpoint));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(sendLccStationStatusRequest);
BENCHMARK(sendLccStationStatusRequest)->Threads(3)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
