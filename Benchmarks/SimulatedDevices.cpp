/*
 * Times two costs of simulated outstations. The first is reading a simulation file for a large
 * generated site into an LCC whose configuration has already been read. The second is one
 * simulation tick over 60 directly built DynamicOutstations with every timer due. The site and
 * simulation files are generated once, through a function-local static, into a temporary folder
 * that is removed at exit.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Configuration/DynamicOutstation.h"
#include "Configuration/LCC.h"
#include "Configuration/OutstationLevelMessageBuilder.h"
#include "Platform/Clock.h"
#include "Protocol/DraskMessage.h"
#include "Support/TemporaryFolder.h"
#include "Utility/FileTokenizer.h"
#include "Utility/TextHelpers.h"

namespace {

// The generated files describe 50 × 60 = 3000 outstations, each with its own simulation block.
constexpr int transponders = 50;
constexpr int outstationsPerTransponder = 60;

// A site of 50 transponders with 60 outstations (two sites of two lanes each) and its
// simulation file, written once and removed at exit.
struct LargeSimulation {
    testsupport::TemporaryFolder folder{"vesk-bench-simulation"};
    std::string configuration;
    std::string simulation;

    LargeSimulation()
    {
        std::ostringstream site;
        std::ostringstream sim;
        // The header lines come first, then the transponder count that the per-transponder lines
        // follow.
        site << "Issue 1\n001/2/000/000, M25/1234A\n" << transponders << "\n";
        sim << "site.mot\n" << transponders << "\n";
        for (int t = 0; t < transponders; ++t) {
            // Transponder addresses run from 5 to 54 and are written through byteToOctal;
            // outstation addresses run from 1 to 60.
            const std::string transponder = byteToOctal(static_cast<std::uint8_t>(5 + t));
            site << "001/2/" << transponder << "/000, M25/1240B, " << outstationsPerTransponder
                 << "\n";
            sim << "001/2/" << transponder << "/000\n" << outstationsPerTransponder << "\n";
            for (int o = 1; o <= outstationsPerTransponder; ++o) {
                const std::string address =
                    "001/2/" + transponder + "/" + byteToOctal(static_cast<std::uint8_t>(o));
                site << address << ", M25/1241A, 2\n"
                     << "12, 20, 7, 60, 60, YES, 4, 4\nLoops, 147, 19, 163, 35";
                // Loops 4 to 31 are padded with 28 zero entries after the four given values.
                for (int loop = 4; loop < 32; ++loop) {
                    site << ", 0";
                }
                site << "\n50, 100, 2, 60, 120, 2\n127, 127, 0, 0\n"
                     << "0, 0, 7, 0FH, 1, 10, 0, 0, 0, 1, 0, 0, 0, 0, 0\n";
                sim << address << "\n"
                    << "2, 100, 12, 0, 3, 255, 45, 7, 90, 10, 1, 0, 0, 40, 5\n"
                    << "2, 80, 8, 1, 0, 0, 30, 12, 70, 9, 2, 1, 0, 35, 14\n0\n0\n"
                    << "1, NO, 10, 60, 1, 1\n0, NO\n1, YES, 5, 0, 2, 2\n0, NO\n"
                    << "2, YES, 0, 5, 1, 3, 0, 5, 2, 3\n";
            }
        }
        // write returns the path of each file, and both files are then read through these strings.
        configuration = folder.write("site.mot", site.str());
        simulation = folder.write("site.msf", sim.str());
    }
};

const LargeSimulation& largeSimulation()
{
    // The files are built on the first call only and shared by every later run in the process.
    static const LargeSimulation files;
    return files;
}

void loadSimulationFile(benchmark::State& state)
{
    const LargeSimulation& files = largeSimulation();
    // The configuration is read once, outside the timed loop, so that each iteration measures only
    // readSimulation.
    LCC lcc(nullptr);
    {
        FileTokenizer tokenizer(files.configuration, ',', '!');
        std::string error;
        if (!lcc.readConfiguration(tokenizer, error, false)) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
    for (auto _ : state) {
        // A fresh tokenizer in each iteration rereads the file from its start, and the same LCC
        // loads the simulation again.
        FileTokenizer tokenizer(files.simulation, ',', '!');
        std::string first;
        // The first token, the site file name at the top of the simulation file, is read and
        // discarded because readSimulation starts after it.
        tokenizer.nextToken(first);
        std::string error;
        if (!lcc.readSimulation(tokenizer, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
}
BENCHMARK(loadSimulationFile)->Unit(benchmark::kMillisecond);

// One router tick over 60 simulated outstations with everything due: simulation alerts,
// unacknowledged alerts, traffic data of two sites and continuous alerts.
void runOutstationSimulationTick(benchmark::State& state)
{
    // Both clocks are faked, so time moves only through the explicit advances in the loop.
    platform::ScopedFakeTicks ticks(1000u);
    platform::ScopedFakeMicroseconds microseconds;
    const SimulatedMessageBuilder& builder = OutstationLevelMessageBuilder::get();
    std::vector<std::unique_ptr<DynamicOutstation>> outstations;
    const ByteSequence lengths{0, 0, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int o = 1; o <= outstationsPerTransponder; ++o) {
        // Each outstation is built with no transponder and no LCC, so the tick exercises only the
        // outstation itself.
        auto outstation = std::make_unique<DynamicOutstation>(nullptr, static_cast<std::uint8_t>(o),
                                                              nullptr, 60, 1, 30, 30, nullptr);
        outstation->addSimulationTrafficData(0, 0x0F, 0, 1, 1, 100, 1, 2, 3, 4, 5, 6);
        outstation->addSimulationTrafficData(0, 0x0F, 1, 2, 1, 90, 1, 2, 3, 4, 5, 6);
        // Alert types 1 to 5 get two simulation alerts each, both enabled.
        for (int type = 1; type <= 5; ++type) {
            outstation->allocateSimulationAlerts(type, 2);
            outstation->setSimulationAlert(type, 0, true, 0, 1, 1, 1);
            outstation->setSimulationAlert(type, 1, true, 0, 1, 2, 2);
        }
        outstation->setClock(Timestamp(8, 0, 0));
        DynamicOutstation::DeviceDataValues values;
        values.numberOfSites = 2;
        values.siteParameters = SiteParameters(ByteSequence{50, 100, 2, 60, 120, 2}, 2);
        values.commonConfiguration = CommonConfiguration(12, 20, 7, 60, 1, 0, 0);
        values.algorithmParameters =
            AlgorithmParameters(lengths, ByteSequence{0x0F, 1, 0, 0, 0, 0, 1});
        outstation->acceptDeviceData(values, builder);
        const SiteControlData control(ByteSequence{0x7F, 0x7F, 0, 0});
        outstation->acceptOutstationControl(&control, builder);
        // Each continuous alert slot gets varied values through slot % 2 and slot % 5.
        for (int slot = 0; slot < DynamicOutstation::kContinuousAlerts; ++slot) {
            outstation->setRepeatAlert(slot, 1 + slot % 2, 1 + slot % 5, slot);
        }
        outstation->setAlertRepeatEnabled(true);
        // Ten acknowledgement timers, numbers 0 to 9, are left running so that they are also due
        // on each tick.
        for (int number = 0; number < 10; ++number) {
            outstation->startAckTimer(static_cast<std::uint8_t>(number), number);
        }
        outstations.push_back(std::move(outstation));
    }
    std::int64_t messages = 0;
    for (auto _ : state) {
        // The clocks are advanced while timing is paused, so the advance itself is not measured.
        state.PauseTiming();
        // Every timer due again.
        ticks.fake.advance(120000);
        microseconds.fake.advance(120000000u);
        state.ResumeTiming();
        for (const auto& outstation : outstations) {
            bool done = false;
            // runOutstationSimulation is called until it sets done, and each call that returns a
            // message adds one to the count.
            while (!done) {
                std::int32_t tag = 0;
                if (auto message = outstation->runOutstationSimulation(tag, done)) {
                    ++messages;
                }
            }
        }
    }
    // kAvgIterations divides the total by the iteration count, so the counter reports messages per
    // tick.
    state.counters["messages"] =
        benchmark::Counter(static_cast<double>(messages), benchmark::Counter::kAvgIterations);
}
BENCHMARK(runOutstationSimulationTick)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
