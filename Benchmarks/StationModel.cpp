/*
 * Times two station-model paths: reading, through LCC, a generated configuration file of 50
 * transponders with 60 outstations each, and applying one TRAFFIC DATA message of 16 groups to a
 * DynamicOutstation. largeSite writes the file once and every iteration shares it, while the
 * message bytes are built before the timed loop.
 */
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "Configuration/DynamicOutstation.h"
#include "Configuration/LCC.h"
#include "Support/TemporaryFolder.h"
#include "Utility/FileTokenizer.h"
#include "Utility/TextHelpers.h"

namespace {

constexpr int transponders = 50;
constexpr int outstationsPerTransponder = 60;

// A site of 50 transponders with 60 outstations each, written once and removed at exit.
const std::string& largeSite()
{
    static const testsupport::TemporaryFolder folder("vesk-bench-site");
    static const std::string path = [] {
        std::ostringstream out;
        out << "Issue 1\n001/2/000/000, M25/1234A\n" << transponders << "\n";
        for (int t = 0; t < transponders; ++t) {
            // The transponder address bytes run from 5 to 54, each written with byteToOctal.
            const std::string transponder = byteToOctal(static_cast<std::uint8_t>(5 + t));
            out << "001/2/" << transponder << "/000, M25/1240B, " << outstationsPerTransponder
                << "\n";
            for (int o = 1; o <= outstationsPerTransponder; ++o) {
                out << "001/2/" << transponder << "/" << byteToOctal(static_cast<std::uint8_t>(o))
                    << ", M25/1241A, 2\n"
                    << "12, 20, 7, 60, 60, YES, 4, 4\nLoops, 147, 19, 163, 35";
                // The four given loop values plus 28 zeros make 32 loop values for each
                // outstation.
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

void loadLargeSite(benchmark::State& state)
{
    const std::string& path = largeSite();
    // Each pass uses a fresh LCC and tokenizer, so every iteration parses the whole file from its
    // first line.
    for (auto _ : state) {
        LCC lcc(nullptr);
        FileTokenizer tokenizer(path, ',', '!');
        std::string error;
        benchmark::DoNotOptimize(lcc.readConfiguration(tokenizer, error, false));
    }
}
BENCHMARK(loadLargeSite)->Unit(benchmark::kMillisecond);

// TRAFFIC DATA of 16 groups, every statistic selected, 4 lane entries per group.
void applyTrafficData(benchmark::State& state)
{
    DynamicOutstation outstation(nullptr, 1, nullptr, nullptr);
    outstation.setEntriesPerGroup(4);
    ByteSequence bytes{0x31, 8, 30, 0, 0xAB, 0xCD, 0x0F};
    for (int group = 0; group < 16; ++group) {
        // The group byte holds 1 + group % 4 in its high nibble and group % 8 in its low nibble,
        // so group 5 gives 0x25, and so does group 13.
        bytes.append(static_cast<std::uint8_t>((1 + group % 4) << 4 | group % 8));
        for (int entry = 0; entry < 4; ++entry) {
            // Each group is one byte plus four 7-byte entries, so the message is 7 + 16 × 29 = 471
            // bytes.
            const std::uint8_t values[7] = {90, 12, 3, 1, 0xFF, 25, 10};
            bytes.append(values, sizeof values);
        }
    }
    // The same outstation takes the same bytes on every pass, and one message counts as one item.
    for (auto _ : state) {
        outstation.applyTrafficBytes(bytes, DynamicOutstation::TrafficLayout::Outstation);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(applyTrafficData);

}  // namespace

BENCHMARK_MAIN();
