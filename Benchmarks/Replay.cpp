/*
 * Measures how fast the main window core steps through a replayed trace. A long trace file is
 * built from copies of the bundled one, then a MainWindowCore is created with stub dialogs, info
 * view and splash, bound to a UI event queue that is made the application queue for the run. The
 * site configuration and the trace are loaded first, and only actionStep is timed.
 */
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "App/MainWindowCore.h"
#include "Comms/Trace/SDLCParser.h"
#include "Platform/UiEventQueue.h"
#include "Support/TemporaryFolder.h"
#include "Support/SourceTree.h"

namespace {

// Answers the device selection with transponder 5's outstation link, as the bundled trace holds.
struct ReplayDialogs : Dialogs {
    std::optional<std::uint8_t> selectTransponder(const LCC&, OperatingMode) override { return 5; }
    std::optional<DeviceAndLink> selectTransponderAndLink(const LCC&, OperatingMode, bool) override
    {
        return DeviceAndLink{5, false};
    }
    std::optional<std::int32_t> selectProtocol(OperatingMode) override { return std::nullopt; }
    void messageBox(const std::string&, const std::string&, MessageIcon) override {}
    void warningDialog(const std::string&, const std::string&) override {}
    bool confirm(const std::string&) override { return true; }
    std::optional<std::string> openFile(FileDialogKind, const std::string&) override
    {
        return std::nullopt;
    }
};

// An info view that drops every update, so that no display work enters the timing.
struct NoInfo : InfoView {
    void setOperatingMode(OperatingMode) override {}
    void showTransponderTree(const Transponder*, bool) override {}
    void showLccTree(const LCC&, bool, bool) override {}
    void updateLinkStatistics() override {}
};

// A splash that ignores version text, progress and close.
struct NoSplash : Splash {
    void setVersionText(const std::string&) override {}
    void advance(const std::string&, int, int) override {}
    void close() override {}
};

std::filesystem::path dataFolder()
{
    return testsupport::sourceRoot() / "Data";
}

// Frames a second through Step on the window's thread, with the sample site loaded and frame
// logging on: the bundled trace repeated to 10,000 frames, stepped one frame an iteration. At the
// end of the trace the window's queue is served (back to Off) outside the timing.
void stepThroughTheBundledTrace(benchmark::State& state)
{
    // The temporary folder holds the generated trace and serves as the program folder; it is
    // declared outside the core's scope, so it outlives the core.
    testsupport::TemporaryFolder folder;
    std::ifstream in(dataFolder() / "site.mtr", std::ios::binary);
    std::stringstream bundled;
    bundled << in.rdbuf();
    const std::string trace = folder.file("long.mtr");
    {
        std::ofstream out(trace, std::ios::binary);
        // Two hundred back-to-back copies of the bundled trace make one long file.
        for (int i = 0; i < 200; ++i)
            out << bundled.str();
    }

    platform::UiEventQueue queue;
    queue.setGuiThread();
    // The previous application queue is kept and restored only after the core has been destroyed.
    platform::UiEventQueue* previous = platform::setApplicationQueue(&queue);
    ReplayDialogs dialogs;
    NoInfo info;
    NoSplash splash;
    MainWindowCore::Options options;
    options.testMode = true;
    options.programFolder = folder.path();
    options.executablePath = folder.path() / "Vesk";
    options.simulationScript = folder.file("VESK.SIM");
    options.probeFramingLibrary = false;
    options.readyPauseMs = 0;
    options.leavePauseMs = 0;
    options.uiQueue = &queue;
    {
        MainWindowCore core(options, dialogs, info, splash);
        // Queued window messages reach the core through this handler; it is cleared again before
        // the core leaves scope, so a later drain cannot call into a destroyed core.
        queue.setHandler([&](const platform::UiMessage& m) { return core.handleWindowMessage(m); });
        core.startUp();
        if (!core.loadConfiguration((dataFolder() / "site.mot").string())) {
            // After SkipWithError the benchmark loop runs no iterations.
            state.SkipWithError("the sample site did not load");
        } else {
            core.loadTrace(trace);
            if (!core.isTraceLoaded())
                state.SkipWithError("the trace did not load");
        }
        for (auto _ : state) {
            core.actionStep();
            // The queue is drained only when the replay source is at its end, so the reset cost
            // stays out of the per-step time.
            if (core.services().replaySource.atEnd()) {
                state.PauseTiming();
                queue.drain();
                state.ResumeTiming();
            }
        }
        state.SetItemsProcessed(state.iterations());
        // Messages still queued after the last step are served while the core exists.
        queue.drain();
        queue.setHandler({});
    }
    platform::setApplicationQueue(previous);
}
BENCHMARK(stepThroughTheBundledTrace)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
