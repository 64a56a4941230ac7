// Bytes per second through the serial Engineer's Terminal driver's receive path: read one at a
// time from the line, framed, decoded and logged with the log file on. The line carries at most
// 960 bytes a second at 9600 baud; the path should manage at least a hundred times that.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "Comms/OwnedServices.h"
#include "ETerminal/CurrentHostStatus.h"
#include "ETerminal/SerialDriver.h"
#include "Platform/Clock.h"
#include "Platform/SerialLine.h"
#include "Protocol/EngineersTerminal/StlBaudRatesSet.h"

namespace {

void receivePath(benchmark::State& state, const std::vector<std::uint8_t>& frame, int frames)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("BenchEngineersTerminal_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // The driver's 1 ms idle sleep advances fake time instead of sleeping.
    platform::ScopedFakeTicks ticks;
    ticks.fake.setAdvanceOnSleep(true);
    OwnedServices services;
    services.eventLog().setFileName((folder / "bench.LOG").string());
    services.eventLog().setMaxFileSizeMb(5);
    CurrentHostStatus hostStatus;
    StlBaudRatesSet rates;
    auto owned = std::make_unique<platform::FakeSerialLine>();
    platform::FakeSerialLine* line = owned.get();
    line->setDsr(true);
    SerialDriver driver(nullptr, 1, hostStatus, rates, services.services(), std::move(owned));
    if (!driver.begin()) {
        state.SkipWithError("the fake line did not open");
        return;
    }
    driver.pass();
    std::vector<std::uint8_t> batch;
    for (int i = 0; i < frames; ++i) {
        batch.insert(batch.end(), frame.begin(), frame.end());
    }
    for (auto _ : state) {
        line->receive(batch);
        while (line->pendingReceive() > 0) {
            driver.pass();
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(batch.size()));
    driver.end();
    std::filesystem::remove_all(folder);
}

// HOST STATUS: the 4-byte message of the link, with its 2-byte count.
void BM_SerialEtHostStatus(benchmark::State& state)
{
    receivePath(state, {0x00, 0x04, 0x24, 0x01, 0x05, 0x03}, 100);
}
BENCHMARK(BM_SerialEtHostStatus);

// The largest frame a receiver takes: 8190 message bytes, logged whole as garbage.
void BM_SerialEtLargestFrame(benchmark::State& state)
{
    std::vector<std::uint8_t> frame = {0x1F, 0xFE, 0x33};
    frame.resize(2 + 8190, 0x5A);
    receivePath(state, frame, 1);
}
BENCHMARK(BM_SerialEtLargestFrame);

}  // namespace

BENCHMARK_MAIN();
