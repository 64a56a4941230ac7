// Records logged per second with the log file on and the cache at its limit, so every record
// also evicts the oldest (the path a busy link runs on). A busy 64 kbit/s link gives about 1,300
// frames a second; the logger must keep up with ten times that.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "Logger/LogDisplayer.h"
#include "Logger/Logger.h"
#include "Platform/UiEventQueue.h"
#include "Protocol/Outstation/DeviceModificationReply.h"

namespace {

struct Fixture {
    Fixture()
        : folder(std::filesystem::temp_directory_path() /
                 ("BenchLogger_" + std::to_string(::getpid()))),
          logger("vesk.log", &display, &queue),
          reply(ByteSequence{0x20, 0x0A, 0xFF})
    {
        std::filesystem::create_directories(folder);
        queue.setGuiThread();
        queue.setHandler([this](const platform::UiMessage& m) -> std::intptr_t {
            if (m.id == WM_VESK_LOG_DISPLAY)
                logger.applyDisplayUpdates();
            return 0;
        });
        logger.setFileName((folder / "bench.LOG").string());
        logger.setMaxFileSizeMb(5);
        logger.setCacheLimit(3000);
        reply.describe();
        // Fill the cache so that every further record evicts one.
        for (int i = 0; i < 3000; ++i)
            logger.logMessage(10, reply, false, false, false);
        queue.drain();
    }
    ~Fixture() { std::filesystem::remove_all(folder); }

    std::filesystem::path folder;
    LogDisplayer display;
    platform::UiEventQueue queue;
    Logger logger;
    DeviceModificationReply reply;
};

Fixture* g_fixture = nullptr;

// Made before the threads start and removed after they end.
void setUp(const benchmark::State&)
{
    g_fixture = new Fixture;
}

void tearDown(const benchmark::State&)
{
    g_fixture->queue.drain();
    delete g_fixture;
    g_fixture = nullptr;
}

void BM_LogRecords(benchmark::State& state)
{
    Fixture& f = *g_fixture;
    for (auto _ : state) {
        f.logger.logMessage(10, f.reply, false, false, false);
        // One thread stands in for the GUI thread, taking the display updates now and then.
        if (state.thread_index() == 0 && (state.iterations() & 255) == 0)
            f.queue.drain();
    }
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_LogRecords)->Setup(setUp)->Teardown(tearDown)->Threads(1)->UseRealTime();
BENCHMARK(BM_LogRecords)->Setup(setUp)->Teardown(tearDown)->Threads(4)->UseRealTime();

BENCHMARK_MAIN();
