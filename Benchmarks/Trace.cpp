// The HDLC trace: lines written per second; frames and bytes imported per second from traces of
// 20, 200 and 1000-byte I-fields, against reading the same file alone.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "Comms/Trace/SDLCLogger.h"
#include "Comms/Trace/SDLCParser.h"
#include "Protocol/Frames/SDLCFrame.h"
#include "Support/TemporaryFolder.h"
#include "Utility/Checksums.h"
#include "Utility/FileTokenizer.h"

namespace {

using testsupport::TemporaryFolder;

// A typical exchange: an I-frame command with a 20-byte I-field and its RR reply.
SDLCFrame infoFrame()
{
    ByteSequence data;
    for (int i = 0; i < 20; ++i) {
        data.append(static_cast<std::uint8_t>(i));
    }
    return SDLCFrame(5, true, FrameType::INFO, 2, 3, data);
}

void BM_TraceLinesWritten(benchmark::State& state)
{
    TemporaryFolder folder{"vesk-trace-bench"};
    SDLCLogger logger((folder.path() / "bench.mtr").string(), true);
    logger.setSizeLimit(state.range(0) != 0);
    const SDLCFrame command = infoFrame();
    const SDLCFrame reply(5, true, FrameType::RR, 4, 0);
    for (auto _ : state) {
        logger.logTransmitted(command);
        logger.logReceived(reply);
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_TraceLinesWritten)->Arg(0)->Arg(1)->ArgName("sizeLimit");

// A trace of I-frames with the given I-field length, as the trace writer lays out its lines,
// about 8 MB long; written once per length and kept for the run.
struct TraceFile {
    std::string name;
    std::size_t frames = 0;
    std::uintmax_t bytes = 0;
};

const TraceFile& traceOf(std::size_t infoLength)
{
    static TemporaryFolder folder{"vesk-trace-bench"};
    static std::map<std::size_t, TraceFile> files;
    TraceFile& file = files[infoLength];
    if (!file.name.empty()) {
        return file;
    }
    file.name = (folder.path() / ("info" + std::to_string(infoLength) + ".mtr")).string();
    std::ofstream out(file.name, std::ios::binary);
    static const char kDigits[] = "0123456789ABCDEF";
    std::string line;
    std::vector<std::uint8_t> frame(infoLength + 4);
    constexpr std::uintmax_t kTarget = 8u * 1024 * 1024;
    while (file.bytes < kTarget) {
        const std::size_t n = file.frames++;
        frame[0] = 5;
        frame[1] = static_cast<std::uint8_t>(((n % 8) << 5) | ((n % 8) << 1));
        for (std::size_t i = 0; i < infoLength; ++i) {
            frame[2 + i] = static_cast<std::uint8_t>(n * 7 + i * 13);
        }
        const std::uint32_t fcs = calculateFcs(frame.data(), frame.data() + infoLength + 2);
        frame[infoLength + 2] = static_cast<std::uint8_t>(fcs >> 8);
        frame[infoLength + 3] = static_cast<std::uint8_t>(fcs);
        char time[16];
        std::snprintf(time, sizeof time, "%02u:%02u:%02u.%02u", unsigned(n / 360000 % 24),
                      unsigned(n / 6000 % 60), unsigned(n / 100 % 60), unsigned(n % 100));
        line = time;
        line += n % 2 ? "; RX; " : "; TX; ";
        line += "Address=005; P/F=0; Type=INFO; N(S)=" + std::to_string(n % 8) +
                "; N(R)=" + std::to_string(n % 8) + "; Frame=";
        for (std::size_t i = 0; i < frame.size(); ++i) {
            if (i > 0) {
                line += ' ';
            }
            line += kDigits[frame[i] >> 4];
            line += kDigits[frame[i] & 15];
        }
        line += "; FCS=";
        line += kDigits[frame[infoLength + 2] >> 4];
        line += kDigits[frame[infoLength + 2] & 15];
        line += kDigits[frame[infoLength + 3] >> 4];
        line += kDigits[frame[infoLength + 3] & 15];
        line += ";\r\n";
        out << line;
        file.bytes += line.size();
    }
    return file;
}

// Reading the file alone, into one buffer: the floor for any import of it.
std::size_t readWhole(const std::string& name, std::vector<char>& buffer)
{
    std::ifstream in(name, std::ios::binary);
    in.seekg(0, std::ios::end);
    buffer.resize(static_cast<std::size_t>(in.tellg()));
    in.seekg(0, std::ios::beg);
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    return static_cast<std::size_t>(in.gcount());
}

void BM_TraceFileRead(benchmark::State& state)
{
    const TraceFile& file = traceOf(static_cast<std::size_t>(state.range(0)));
    std::vector<char> buffer;
    for (auto _ : state) {
        benchmark::DoNotOptimize(readWhole(file.name, buffer));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.bytes));
}
BENCHMARK(BM_TraceFileRead)
    ->Arg(20)
    ->Arg(200)
    ->Arg(1000)
    ->ArgName("infoBytes")
    ->Unit(benchmark::kMillisecond);

// The import, with the plain read of the same file timed alongside: "readRatio" is the import's
// bytes per second over the plain read's, "heldPerFrame" the memory kept per imported frame
// ("frameBytes" of it are the frame's own).
void BM_TraceFramesImported(benchmark::State& state)
{
    const TraceFile& file = traceOf(static_cast<std::size_t>(state.range(0)));
    SDLCParser parser;
    parser.setEventPump([] {});
    const auto importStart = std::chrono::steady_clock::now();
    for (auto _ : state) {
        FileTokenizer tokenizer(file.name, ';', '!');
        std::string error;
        if (!parser.parseFile(tokenizer, error) || parser.frameCount() != file.frames) {
            state.SkipWithError(("import failed: " + error).c_str());
            break;
        }
    }
    const double importSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - importStart).count() /
        static_cast<double>(state.iterations() > 0 ? state.iterations() : 1);
    // Kept across runs, so that the plain read is timed without first touching fresh memory.
    static std::vector<char> buffer;
    const auto start = std::chrono::steady_clock::now();
    int reads = 0;
    do {
        readWhole(file.name, buffer);
        ++reads;
    } while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(20));
    const double readSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / reads;
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * file.frames));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.bytes));
    state.counters["frames"] = static_cast<double>(file.frames);
    state.counters["heldPerFrame"] =
        static_cast<double>(parser.heldMemory()) / static_cast<double>(file.frames);
    state.counters["frameBytes"] = static_cast<double>(state.range(0) + 4);
    // Memory held for the frames over the size of the trace file.
    state.counters["heldOfFile"] =
        static_cast<double>(parser.heldMemory()) / static_cast<double>(file.bytes);
    // Import speed over plain-read speed of the same bytes (1 would be as fast as reading).
    state.counters["readRatio"] = readSeconds / importSeconds;
}
BENCHMARK(BM_TraceFramesImported)
    ->Arg(20)
    ->Arg(200)
    ->Arg(1000)
    ->ArgName("infoBytes")
    ->Unit(benchmark::kMillisecond);

// The same import into a parser made for it, as a first import is: the memory for the frames is
// fresh and every page of it is touched for the first time.
void BM_TraceFirstImport(benchmark::State& state)
{
    const TraceFile& file = traceOf(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        SDLCParser parser;
        parser.setEventPump([] {});
        FileTokenizer tokenizer(file.name, ';', '!');
        std::string error;
        if (!parser.parseFile(tokenizer, error) || parser.frameCount() != file.frames) {
            state.SkipWithError(("import failed: " + error).c_str());
            break;
        }
        // The frames are freed outside the timing, as an application keeps them.
        state.PauseTiming();
        parser.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * file.frames));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.bytes));
}
BENCHMARK(BM_TraceFirstImport)
    ->Arg(20)
    ->Arg(200)
    ->Arg(1000)
    ->ArgName("infoBytes")
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
