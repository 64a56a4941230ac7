#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "Configuration/DynamicOutstation.h"
#include "Configuration/LCC.h"
#include "Utility/FileTokenizer.h"

namespace {

constexpr int transponders = 50;
constexpr int outstationsPerTransponder = 60;

std::string octal(int value)
{
    const char digits[] = {static_cast<char>('0' + (value >> 6 & 7)),
                           static_cast<char>('0' + (value >> 3 & 7)),
                           static_cast<char>('0' + (value & 7)), '\0'};
    return digits;
}

// A site of 50 transponders with 60 outstations each, written once and removed at exit.
struct SiteFile {
    std::string path;
    ~SiteFile()
    {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
};

const std::string& largeSite()
{
    static const SiteFile site{[] {
        const std::filesystem::path file =
            std::filesystem::temp_directory_path() /
            ("vesk-bench-site-" + std::to_string(::getpid()) + ".mot");
        std::ofstream out(file, std::ios::binary);
        out << "Issue 1\n001/2/000/000, M25/1234A\n" << transponders << "\n";
        for (int t = 0; t < transponders; ++t) {
            const std::string transponder = octal(5 + t);
            out << "001/2/" << transponder << "/000, M25/1240B, " << outstationsPerTransponder
                << "\n";
            for (int o = 1; o <= outstationsPerTransponder; ++o) {
                out << "001/2/" << transponder << "/" << octal(o) << ", M25/1241A, 2\n"
                    << "12, 20, 7, 60, 60, YES, 4, 4\nLoops, 147, 19, 163, 35";
                for (int loop = 4; loop < 32; ++loop) {
                    out << ", 0";
                }
                out << "\n50, 100, 2, 60, 120, 2\n127, 127, 0, 0\n"
                    << "0, 0, 7, 0FH, 1, 10, 0, 0, 0, 1, 0, 0, 0, 0, 0\n";
            }
        }
        return file.string();
    }()};
    return site.path;
}

void loadLargeSite(benchmark::State& state)
{
    const std::string& path = largeSite();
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
        bytes.append(static_cast<std::uint8_t>((1 + group % 4) << 4 | group % 8));
        for (int entry = 0; entry < 4; ++entry) {
            const std::uint8_t values[7] = {90, 12, 3, 1, 0xFF, 25, 10};
            bytes.append(values, sizeof values);
        }
    }
    for (auto _ : state) {
        outstation.applyTrafficBytes(bytes, DynamicOutstation::TrafficLayout::Outstation);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(applyTrafficData);

}  // namespace

BENCHMARK_MAIN();
