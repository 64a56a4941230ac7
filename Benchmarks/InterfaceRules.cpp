/*
 * Times the interface rules in three ways: computeInterface alone on fixed inputs, the whole
 * updateInterface pass into a WindowState watched by an observer, and a single isEnabled lookup in
 * a window that holds 400 names. All three use the same inputs from busyInputs, so their figures
 * can be compared with each other.
 */
#include "App/InterfaceRules.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>

namespace {

// Sets the mode, both loaded flags, the issue text, the file name and a selected transponder, so
// that the rules work on filled-in inputs.
app::InterfaceInputs busyInputs()
{
    app::InterfaceInputs in;
    in.mode = OperatingMode::TransponderOutstation;
    in.configurationLoaded = true;
    in.modelLoaded = true;
    in.dataIssue = "Issue 3";
    in.configurationFileName = "/data/sites/site.mot";
    in.selectedTransponder = 4;
    return in;
}

// The rules run after every change of the window's state.
void computeInterface(benchmark::State& state)
{
    const app::InterfaceInputs in = busyInputs();
    for (auto _ : state) {
        // The inputs never change, so DoNotOptimize keeps the result in use and stops each call
        // from being dropped or hoisted out of the loop.
        benchmark::DoNotOptimize(app::computeInterface(in));
    }
}
BENCHMARK(computeInterface);

// The whole update with a view mirroring every change, alternating between two modes so that
// each pass changes controls.
void updateInterfaceWithObserver(benchmark::State& state)
{
    app::WindowState window;
    std::size_t changes = 0;
    // The observer only counts. The count goes to DoNotOptimize at the end, so the notifications
    // must really be made.
    window.addObserver([&](const std::string&, app::PropertySet, app::ChangeOrigin) { ++changes; });
    app::WindowStatePanels panels(window);
    // The lock is local and uncontended, so its cost is measured without any waiting.
    std::recursive_mutex uiLock;
    app::InterfaceInputs in = busyInputs();
    bool flip = false;
    for (auto _ : state) {
        in.mode = flip ? OperatingMode::Off : OperatingMode::TransponderOutstation;
        flip = !flip;
        app::updateInterface(uiLock, window, in, panels);
    }
    benchmark::DoNotOptimize(changes);
}
BENCHMARK(updateInterfaceWithObserver);

void windowStateLookup(benchmark::State& state)
{
    app::WindowState window;
    // Passes 400 names to id, m_pControl0 to m_pControl399. The lookup below therefore asks for a
    // name that lies well inside that set.
    for (int i = 0; i < 400; ++i)
        window.id("m_pControl" + std::to_string(i));
    for (auto _ : state) {
        benchmark::DoNotOptimize(window.isEnabled("m_pControl217"));
    }
}
BENCHMARK(windowStateLookup);

}  // namespace

BENCHMARK_MAIN();
