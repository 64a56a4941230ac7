// Loading a long test script: both passes, the label checks and the viewer's lines, for a
// generated 10,000-line script that uses every flow, timing and user statement. A user opens
// scripts of a few hundred lines; the load must stay well under a second at this size.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include "Logger/Logger.h"
#include "Script/CheckSequence.h"
#include "Script/FakeProcessor.h"
#include "Script/Program.h"
#include "Script/ScriptPainter.h"
#include "Utility/FileTokenizer.h"
#include "Utility/TextHelpers.h"

namespace {

const char* const kBlock[] = {
    "LABEL L@",
    "TIMEOUT 10",
    "@A := @A + 1 * (@B - 3) / 2 % 7 << 1 ; count",
    "@B := INPUT \"How many?\", \"Count\", 0, 10, 5, 30",
    "IF @A < 3 && !CHECKFAILED THEN L@",
    "GOTO L@",
    "WAITSEC 1",
    "WAITMILLIS 250",
    "WAITMIN 1",
    "PROMPT \"Ready @A\", \"Step\", 10",
    "WAITUSER",
    "DISPLAY \"Tries: @A\", \"Result\"",
    "DISPLAY COMMSTATS",
    "@C := RX[0] | TX[1] ^ 0x1F & ~ELAPSED ...",
    "   + VEHICLE[@A].speed + ALERT[0].exists",
    "",
    "REM a comment line",
    "RUNSCRIPT \"next.scr\"",
    "MODE TPROS 5, \"site.mot\"",
    "JUMP L@",
};

std::filesystem::path writeScript(const std::filesystem::path& folder)
{
    const std::filesystem::path path = folder / "bench.scr";
    std::ofstream out(path, std::ios::binary);
    int lines = 0;
    for (int block = 0; lines < 10000; ++block) {
        for (const char* line : kBlock) {
            std::string text(line);
            const auto at = text.find("L@");
            if (at != std::string::npos)
                text.replace(at, 2, "L" + std::to_string(block));
            // The MODE line once, at the top.
            if (text.rfind("MODE", 0) == 0 && block != 0)
                text = "WAITMILLI 1";
            out << text << "\r\n";
            ++lines;
        }
    }
    return path;
}

void BM_LoadScript(benchmark::State& state)
{
    const auto folder =
        std::filesystem::temp_directory_path() / ("BenchScript_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto path = writeScript(folder);
    Logger logger((folder / "bench.LOG").string(), nullptr);
    logger.setFileLoggingSuspended(true);
    FakeProcessor processor;
    ScriptPainter painter;
    Program program(processor, logger, painter);
    processor.setProgram(&program);
    std::int32_t errors = 0;
    for (auto _ : state) {
        FileTokenizer tokenizer(path.string(), '\n', '\0');
        errors = program.load(tokenizer);
        benchmark::DoNotOptimize(errors);
    }
    state.counters["errors"] = errors;
    state.counters["statements"] = static_cast<double>(program.getStatementCount());
    state.counters["viewerLines"] = painter.getLineCount();
    program.clear();
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_LoadScript)->Unit(benchmark::kMillisecond);

// One CHECKRECV comparison with its report, as the runtime makes it for every candidate reply:
// range(0) units against as many octets, all matching (range(1) 0) or all differing (1), so
// the difference listing is empty or as long as it gets.
void BM_CheckSequenceCompare(benchmark::State& state)
{
    const auto units = static_cast<std::size_t>(state.range(0));
    const bool differing = state.range(1) != 0;
    CheckSequence sequence;
    ByteSequence received;
    for (std::size_t i = 0; i < units; ++i) {
        const auto value = static_cast<std::uint8_t>(i);
        sequence.addUnit(value, 0xFF, byteToHex(value) + "h");
        received.append(differing ? static_cast<std::uint8_t>(~value) : value);
    }
    std::string report;
    bool passed = false;
    for (auto _ : state) {
        passed = sequence.compare(received, report);
        benchmark::DoNotOptimize(passed);
        benchmark::DoNotOptimize(report.data());
    }
    state.counters["passed"] = passed ? 1 : 0;
    state.counters["reportBytes"] = static_cast<double>(report.size());
}
BENCHMARK(BM_CheckSequenceCompare)->ArgsProduct({{1, 64, 1024}, {0, 1}});

}  // namespace

BENCHMARK_MAIN();
