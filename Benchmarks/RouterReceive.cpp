// The router's receive path on the outstation link, as the serial polling driver calls it for
// every joined message: decode, timer tracking, responding state, event log, script hook and
// station model, over the Data/ sample site.
//
// receiveAlert: a DRASK ALERT of a configured outstation (the model stores it and answers with
// an acknowledgement; no station is there to queue it), with the event log's file suspended and
// with it written (to a temporary folder), as on a live link. receiveBadMessage: bytes that do
// not decode, reported to the event log and the alert list.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "Comms/OwnedServices.h"
#include "Configuration/LCC.h"
#include "Logger/Logger.h"
#include "Platform/Clock.h"
#include "Protocol/Simulation/SimDraskAlert.h"
#include "Router/MessageRouter.h"
#include "Utility/FileTokenizer.h"
#include "Support/SourceTree.h"

namespace {

std::filesystem::path dataFolder()
{
    return testsupport::sourceRoot() / "Data";
}

OwnedServices::Options servicesOptions()
{
    OwnedServices::Options options;
    options.traceFileName =
        (std::filesystem::temp_directory_path() / "vesk-receive-bench.mtr").string();
    options.eventLogName = "vesk-receive-bench.log";
    return options;
}

// A folder of this run's own, removed at the end.
struct LogFolder {
    LogFolder()
        : path(std::filesystem::temp_directory_path() /
               ("BenchRouterReceive_" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(path);
    }
    ~LogFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path path;
};

struct Receiver {
    // With a folder the event log writes its file there; without one the file is suspended.
    explicit Receiver(const LogFolder* logFolder = nullptr)
    {
        if (logFolder != nullptr) {
            services.eventLog().setFileName((logFolder->path / "bench.LOG").string());
            services.eventLog().setFileLoggingSuspended(false);
        } else {
            services.eventLog().setFileLoggingSuspended(true);
        }
        services.alerts().enable();
        FileTokenizer tokenizer((dataFolder() / "site.mot").string(), ',', '!');
        std::string error;
        ok = lcc.readConfiguration(tokenizer, error, false);
        router.setTransponderOutstationMode(5);
        router.setMessageTimeout(5000);
    }

    platform::ScopedFakeTicks ticks{0u};
    OwnedServices services{servicesOptions()};
    LCC lcc{nullptr};
    MessageRouter router{services, &lcc, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    bool ok = false;
};

void runAlerts(benchmark::State& state, Receiver& receiver)
{
    if (!receiver.ok) {
        state.SkipWithError("the sample site did not load");
        return;
    }
    const ByteSequence alert = SimDraskAlert(Timestamp(10, 20, 30), 1, 7, 1, 0x05).getBytes();
    for (auto _ : state)
        receiver.router.receive(1, alert, PacketHeader{}, false);
    state.SetItemsProcessed(state.iterations());
}

void receiveAlert(benchmark::State& state)
{
    Receiver receiver;
    runAlerts(state, receiver);
}
BENCHMARK(receiveAlert);

void receiveAlertLoggedToFile(benchmark::State& state)
{
    const LogFolder folder;
    {
        Receiver receiver(&folder);
        runAlerts(state, receiver);
    }
}
BENCHMARK(receiveAlertLoggedToFile);

void receiveBadMessage(benchmark::State& state)
{
    Receiver receiver;
    const ByteSequence bytes{0x99, 0x01, 0x02, 0x03};
    for (auto _ : state) {
        receiver.router.receive(10, bytes, PacketHeader{}, false);
        // The alert list grows without bound; keep it at the size of one run's worth.
        if (receiver.services.alerts().getTotalCount() > 10000)
            receiver.services.alerts().clear();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(receiveBadMessage);

}  // namespace

BENCHMARK_MAIN();
