// The HDLC trace: lines written per second, and frames imported per second from a 5 MB trace.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include "Comms/Trace/SDLCLogger.h"
#include "Comms/Trace/SDLCParser.h"
#include "Protocol/Frames/SDLCFrame.h"
#include "Utility/FileTokenizer.h"

namespace {

std::filesystem::path benchmarkFolder()
{
    std::random_device random;
    const auto folder =
        std::filesystem::temp_directory_path() / ("vesk-trace-bench-" + std::to_string(random()));
    std::filesystem::create_directories(folder);
    return folder;
}

class FolderGuard {
public:
    FolderGuard() : path(benchmarkFolder()) {}
    ~FolderGuard()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path path;
};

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
    FolderGuard folder;
    SDLCLogger logger((folder.path / "bench.mtr").string(), true);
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

void BM_TraceFramesImported(benchmark::State& state)
{
    FolderGuard folder;
    const std::string base = (folder.path / "import.mtr").string();
    {
        SDLCLogger logger(base, true);
        logger.setSizeLimit(false);
        const SDLCFrame command = infoFrame();
        const SDLCFrame reply(5, true, FrameType::RR, 4, 0);
        const std::string name = SDLCLogger::numberedFileName(base, 1);
        while (!std::filesystem::exists(name) ||
               std::filesystem::file_size(name) < 5u * 1024 * 1024) {
            for (int i = 0; i < 1000; ++i) {
                logger.logTransmitted(command);
                logger.logReceived(reply);
            }
        }
    }
    const std::string name = SDLCLogger::numberedFileName(base, 1);
    SDLCParser parser;
    parser.setEventPump([] {});
    std::size_t frames = 0;
    for (auto _ : state) {
        FileTokenizer tokenizer(name, ';', '!');
        std::string error;
        if (!parser.parseFile(tokenizer, error)) {
            state.SkipWithError(("import failed: " + error).c_str());
            break;
        }
        frames = parser.frameCount();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * frames));
    state.SetBytesProcessed(
        static_cast<std::int64_t>(state.iterations() * std::filesystem::file_size(name)));
    state.counters["frames"] = static_cast<double>(frames);
}
BENCHMARK(BM_TraceFramesImported)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
