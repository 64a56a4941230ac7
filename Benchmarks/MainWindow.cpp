#include <benchmark/benchmark.h>

#include <filesystem>
#include <optional>
#include <string>

#include "App/MainWindowCore.h"
#include "Configuration/DynamicOutstation.h"
#include "Platform/UiEventQueue.h"
#include "Platform/WindowMessages.h"
#include "Support/TemporaryFolder.h"
#include "Support/SourceTree.h"

namespace {

// Every selection or file prompt returns no choice, message boxes and warnings are dropped, and
// confirm always answers yes, so no step of the core can stop for input.
struct NoDialogs : Dialogs {
    std::optional<std::uint8_t> selectTransponder(const LCC&, OperatingMode) override
    {
        return std::nullopt;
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

// Counts what reaches the tree, so that the work is not optimised away.
struct CountingInfo : InfoView {
    // Adds the station's address rather than one per call, so with two stations the total still
    // grows with every update and gives DoNotOptimize a value that depends on the drained work.
    std::size_t refreshes = 0;
    void setOperatingMode(OperatingMode) override {}
    void showTransponderTree(const Transponder*, bool) override {}
    void showLccTree(const LCC&, bool, bool) override {}
    void updateLinkStatistics() override {}
    void updateTrafficData(const DynamicOutstation& o, bool) override
    {
        refreshes += o.getAddress();
    }
    void updateIncidentData(const DynamicOutstation& o, bool, bool) override
    {
        refreshes += o.getAddress();
    }
    void updateOutstationTitle(const DynamicOutstation& o, bool) override
    {
        refreshes += o.getAddress();
    }
};

struct NoSplash : Splash {
    void setVersionText(const std::string&) override {}
    void advance(const std::string&, int, int) override {}
    void close() override {}
};

// Built from testsupport::sourceRoot, so the benchmark finds the site only where that root
// resolves; a failed load skips the benchmark below.
std::string sampleSite()
{
    return (testsupport::sourceRoot() / "Data" / "site.mot")
        .string();
}

// A busy link: 10,000 notifications of the station model posted to the window's queue and
// drained through the map into the tree (traffic data, alerts and link state in turn).
void modelNotificationsThroughTheMap(benchmark::State& state)
{
    testsupport::TemporaryFolder folder;
    NoDialogs dialogs;
    CountingInfo info;
    NoSplash splash;
    // Test mode, a program folder inside the temporary folder, no framing-library probe and zero
    // ready and leave pauses keep startUp and loading from sleeping or touching the real install.
    MainWindowCore::Options options;
    options.testMode = true;
    options.programFolder = folder.path();
    options.executablePath = folder.path() / "Vesk";
    options.simulationScript = folder.file("VESK.SIM");
    options.probeFramingLibrary = false;
    options.readyPauseMs = 0;
    options.leavePauseMs = 0;
    MainWindowCore core(options, dialogs, info, splash);
    core.startUp();
    if (!core.loadConfiguration(sampleSite())) {
        state.SkipWithError("the sample site did not load (run from the build folder)");
        return;
    }
    // A script in Transponder-Outstation: the handlers work in its mode, no link thread runs.
    core.setScriptRun(true, OperatingMode::TransponderOutstation);

    platform::UiEventQueue queue;
    queue.setGuiThread();
    // The handler returns the core's result unchanged, and drain below calls it on this thread,
    // which setGuiThread has just marked as the GUI thread.
    queue.setHandler([&](const platform::UiMessage& m) { return core.handleWindowMessage(m); });
    const std::uint32_t kinds[] = {WM_VESK_TRAFFIC_DATA_CHANGED, WM_VESK_ALERT_DATA_CHANGED,
                                   WM_VESK_COMMS_STATUS_CHANGED};
    for (auto _ : state) {
        // The kind cycles through the three entries and the first parameter alternates 1 and 2,
        // with 5 as the second; for example i = 4 posts an alert change with 1, and i = 5 a
        // comms-status change with 2.
        for (int i = 0; i < 10000; ++i)
            queue.post(kinds[i % 3], static_cast<std::uintptr_t>(1 + i % 2), 5);
        queue.drain();
    }
    benchmark::DoNotOptimize(info.refreshes);
    // Counts posted messages, 10,000 per iteration, not view updates.
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(modelNotificationsThroughTheMap)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
