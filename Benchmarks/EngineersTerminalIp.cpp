// Messages per second through the IP Engineer's Terminal driver's receive path: queued as the
// router does, then decoded and logged with the log file on. A device reporting vehicle data
// sends a few messages a second; the path must never be what holds the link up.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "Comms/OwnedServices.h"
#include "ETerminal/CurrentHostStatus.h"
#include "ETerminal/IPETDriver.h"

namespace {

constexpr int kBatch = 100;

void receivePath(benchmark::State& state, const ByteSequence& message)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("BenchEngineersTerminalIp_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    OwnedServices services;
    services.eventLog().setFileName((folder / "bench.LOG").string());
    services.eventLog().setMaxFileSizeMb(5);
    CurrentHostStatus hostStatus;
    IPETDriver driver(hostStatus, services.services());
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i)
            driver.queueReceived(message);
        driver.processReceived();
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
    std::filesystem::remove_all(folder);
}

void BM_IpEtVehicleData(benchmark::State& state)
{
    ByteSequence vehicleData(12, 0);
    vehicleData[0] = 0x33;
    receivePath(state, vehicleData);
}
BENCHMARK(BM_IpEtVehicleData);

void BM_IpEtGarbage(benchmark::State& state)
{
    receivePath(state, ByteSequence({0x25, 0x01, 0x02}));
}
BENCHMARK(BM_IpEtGarbage);

}  // namespace

BENCHMARK_MAIN();
