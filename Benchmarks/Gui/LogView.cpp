#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "Gui/GuiApplication.h"
#include "Gui/LogView.h"
#include "Logger/LogDisplayer.h"
#include "Logger/Logger.h"
#include "Platform/UiEventQueue.h"

// The event pane, offscreen, full (3000 lines, the default cache) while a thread logs as fast as
// it can: how many records a second go through until the pane shows the last one, and the
// longest time the event loop is held up meanwhile (a window that does not repaint or answer
// Halt Script for that long).

namespace {

constexpr int kPaneLines = 3000;

struct Fixture {
    LogDisplayer displayer;
    platform::UiEventQueue queue;
    Logger logger{"vesk.log", &displayer, &queue};
    LogView view{displayer};

    Fixture()
    {
        queue.setGuiThread();
        queue.setHandler([this](const platform::UiMessage& m) -> std::intptr_t {
            if (m.id == WM_VESK_LOG_DISPLAY)
                logger.applyDisplayUpdates();
            return 0;
        });
        queue.setWakeUp([this] { GuiApplication::post([this] { queue.drain(); }); });
        // The pane is measured, not the disk.
        logger.setFileLoggingSuspended(true);
        logger.setCacheLimit(kPaneLines);
        view.resize(900, 600);
        view.show();
        for (int i = 0; i < kPaneLines; ++i)
            logger.logSystem("LOG", "filling " + std::to_string(i));
        runUntil([this] { return displayer.getCount() == kPaneLines && queue.pending() == 0; });
    }
    ~Fixture()
    {
        queue.setWakeUp({});
        // A drain already posted must not outlive the queue.
        GuiApplication::processEvents();
        queue.close();
    }

    // Runs the event loop a turn at a time until the outcome holds; returns the longest turn.
    template <typename Outcome>
    std::chrono::steady_clock::duration runUntil(Outcome outcome)
    {
        std::chrono::steady_clock::duration longest{};
        while (!outcome()) {
            const auto start = std::chrono::steady_clock::now();
            GuiApplication::processEvents();
            longest = std::max(longest, std::chrono::steady_clock::now() - start);
        }
        return longest;
    }
};

void floodOfRecords(benchmark::State& state)
{
    Fixture fixture;
    const int records = static_cast<int>(state.range(0));
    double longestMs = 0;
    std::int64_t total = 0;
    for (auto _ : state) {
        std::atomic<bool> done{false};
        std::uint64_t last = 0;
        std::thread worker([&] {
            for (int i = 0; i < records; ++i)
                last = fixture.logger.logSystem("LOG", "tick " + std::to_string(i));
            done.store(true);
        });
        const auto longest = fixture.runUntil([&] {
            if (!done.load())
                return false;
            const auto entry = fixture.displayer.entryAt(fixture.displayer.getCount() - 1);
            return entry && entry->getSequenceNumber() == last;
        });
        worker.join();
        longestMs = std::max(longestMs, std::chrono::duration<double, std::milli>(longest).count());
        total += records;
    }
    state.SetItemsProcessed(total);
    state.counters["longest_turn_ms"] = longestMs;
    state.counters["pane_lines"] = fixture.displayer.getCount();
}
BENCHMARK(floodOfRecords)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    GuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
