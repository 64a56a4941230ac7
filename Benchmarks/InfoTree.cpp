/*
 * Times the information tree's work on a large generated site held in a memory store. Three cases
 * are measured: a rebuild of the whole LCC tree, one outstation's extended-status notification,
 * and one round of link and device statistics. The site file is written once to a temporary folder
 * and loaded once into a shared LCC. Each benchmark then builds its own MemoryInfoTree and
 * InfoTree over that LCC and sets the LCC-transponder mode before showing the tree. The two update
 * benchmarks show the full tree first, so their updates run against a populated store.
 */
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "App/InfoTree.h"
#include "App/InfoTreeStore.h"
#include "Configuration/DynamicOutstation.h"
#include "Configuration/LCC.h"
#include "Configuration/Transponder.h"
#include "Support/TemporaryFolder.h"
#include "Utility/FileTokenizer.h"
#include "Utility/TextHelpers.h"

namespace {

constexpr int kTransponders = 50;
constexpr int kOutstationsPerTransponder = 64;

// Outstation addresses whose low six bits are valid (1 to 62): 1-62, then 65 and 66.
std::uint8_t outstationAddress(int index)
{
    // Only indices 1 to 64 are passed in, so the jump of two is taken for 63 and 64 alone.
    return static_cast<std::uint8_t>(index <= 62 ? index : index + 2);
}

// A site of 50 transponders with 64 outstations of two sites each, written once.
const std::string& largeSite()
{
    // The folder and the path are both function statics, so the file is written once per process,
    // on the first call, and the folder lasts until exit.
    static const testsupport::TemporaryFolder folder("vesk-bench-infotree");
    static const std::string path = [] {
        std::ostringstream out;
        out << "Issue 1\n001/2/000/000, M25/1234A\n" << kTransponders << "\n";
        for (int t = 0; t < kTransponders; ++t) {
            // Transponder addresses start at 5 and are written in octal; for example, t = 0 gives
            // "005".
            const std::string transponder = byteToOctal(static_cast<std::uint8_t>(5 + t));
            out << "001/2/" << transponder << "/000, M25/1240B, " << kOutstationsPerTransponder
                << "\n";
            for (int o = 1; o <= kOutstationsPerTransponder; ++o) {
                out << "001/2/" << transponder << "/" << byteToOctal(outstationAddress(o))
                    << ", M25/1241A, 2\n"
                    << "12, 20, 7, 60, 60, YES, 4, 4\nLoops, 147, 19, 163, 35";
                // Four loop values are given and the remaining 28 are zeros, so each Loops line
                // carries 32 values.
                for (int loop = 4; loop < 32; ++loop) {
                    out << ", 0";
                }
                out << "\n50, 100, 2, 60, 120, 2\n127, 127, 0, 0\n"
                    << "0, 0, 7, 0FH, 1, 10, 0, 0, 0, 1, 0, 0, 0, 0, 0\n";
            }
        }
        return folder.write("site.mot", out.str());
    }();
    return path;
}

// The large site, loaded once.
LCC& largeLcc()
{
    static LCC lcc(nullptr);
    // The load runs once. A failed load aborts on every call, because no benchmark can run without
    // the site.
    static const bool loaded = [] {
        FileTokenizer tokenizer(largeSite(), ',', '!');
        std::string error;
        return lcc.readConfiguration(tokenizer, error, false);
    }();
    if (!loaded) {
        std::abort();
    }
    return lcc;
}

// The whole LCC tree of the LCC-transponder mode rebuilt.
void showLccTree(benchmark::State& state)
{
    LCC& lcc = largeLcc();
    MemoryInfoTree store;
    InfoTree tree(store);
    tree.setOperatingMode(OperatingMode::LccTransponder);
    for (auto _ : state) {
        tree.showLccTree(&lcc, false, false);
    }
    // The node count is read from the store after the last rebuild.
    state.counters["nodes"] = static_cast<double>(store.size());
    state.counters["outstations"] = static_cast<double>(tree.outstationNodeCount());
}
BENCHMARK(showLccTree)->Unit(benchmark::kMillisecond);

// One outstation notification on the full tree.
void updateExtendedStatus(benchmark::State& state)
{
    LCC& lcc = largeLcc();
    MemoryInfoTree store;
    InfoTree tree(store);
    tree.setOperatingMode(OperatingMode::LccTransponder);
    tree.showLccTree(&lcc, false, false);
    const DynamicOutstation* outstation =
        lcc.getTransponder(5 + kTransponders / 2)->getOutstation(outstationAddress(32));
    for (auto _ : state) {
        tree.updateExtendedStatus(outstation, false);
    }
}
BENCHMARK(updateExtendedStatus)->Unit(benchmark::kMicrosecond);

// One round of the statistics timer on a serial link: the link and every address.
void statisticsRound(benchmark::State& state)
{
    LCC& lcc = largeLcc();
    MemoryInfoTree store;
    InfoTree tree(store);
    tree.setOperatingMode(OperatingMode::LccTransponder);
    tree.showLccTree(&lcc, false, false);
    std::uint32_t count = 0;
    for (auto _ : state) {
        ++count;
        // The three counts are offset by one and two, so each is a different value.
        tree.updateLinkStatistics(count, count + 1, count + 2);
        // Every address from 1 to 254 gets an update in each round, which is more than the 64
        // outstations configured per transponder.
        for (int address = 1; address <= 254; ++address) {
            tree.updateDeviceStatistics(static_cast<std::uint8_t>(address), count, 0, 0, false);
        }
    }
}
BENCHMARK(statisticsRound)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
