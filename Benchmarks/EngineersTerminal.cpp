// Bytes per second through the serial Engineer's Terminal driver's receive path: read one at a
// time from the line, framed, decoded and logged with the log file on. The line carries at most
// 960 bytes a second at 9600 baud; the path should manage at least a hundred times that.
// Also the share of a core the driver's thread takes while connected to an idle line.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <pty.h>
#include <sys/resource.h>
#include <unistd.h>

#include "Comms/OwnedServices.h"
#include "ETerminal/CurrentHostStatus.h"
#include "ETerminal/SerialDriver.h"
#include "Platform/Clock.h"
#include "Platform/SerialLine.h"
#include "Platform/UiEventQueue.h"
#include "Protocol/EngineersTerminal/StlBaudRatesSet.h"

namespace {

void receivePath(benchmark::State& state, const std::vector<std::uint8_t>& frame, int frames)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("BenchEngineersTerminal_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // Under a fake tick source the fake line's waits return at once.
    platform::ScopedFakeTicks ticks;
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

double processCpuSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The driver's thread connected to a pseudo-terminal on which nothing happens: a pty has no modem
// lines, so DSR cannot be read, and no byte arrives. Each iteration is 200 ms of real time; the
// counter "core_percent" is the process's CPU time over that time (this thread only sleeps).
void BM_SerialEtIdleOnPty(benchmark::State& state)
{
    int master = -1;
    int slave = -1;
    char name[256] = {};
    if (::openpty(&master, &slave, name, nullptr, nullptr) != 0) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    ::close(slave);
    const std::string device = name;
    platform::UiEventQueue queue;
    queue.setGuiThread();
    platform::UiEventQueue* previousQueue = platform::setApplicationQueue(&queue);
    queue.setHandler([](const platform::UiMessage&) -> std::intptr_t { return 0; });
    OwnedServices::Options options;
    options.uiQueue = &queue;
    {
        OwnedServices services(options);
        CurrentHostStatus hostStatus;
        StlBaudRatesSet rates;
        SerialDriver driver(nullptr, 1, hostStatus, rates, services.services(),
                            std::make_unique<platform::TermiosSerialLine>(
                                [device](std::uint32_t) { return device; }));
        driver.start();
        double cpu = 0;
        double wall = 0;
        for (auto _ : state) {
            const auto begin = std::chrono::steady_clock::now();
            const double cpuBegin = processCpuSeconds();
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            cpu += processCpuSeconds() - cpuBegin;
            wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        }
        driver.stop(SerialDriver::kStopMs);
        queue.drain();
        state.counters["core_percent"] = wall > 0 ? 100.0 * cpu / wall : 0.0;
    }
    platform::setApplicationQueue(previousQueue);
    ::close(master);
}
BENCHMARK(BM_SerialEtIdleOnPty)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
