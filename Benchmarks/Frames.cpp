// Frames built and parsed per second: what every adapter and link driver does per frame.
#include <benchmark/benchmark.h>

#include "Protocol/Frames/SDLCFrame.h"

namespace {

// Each byte is i*13 truncated to eight bits: 0, 13, 26, …, 247, then 4 (260 mod 256). The content
// varies but is the same on every run.
ByteSequence infoField(std::size_t length)
{
    ByteSequence bytes;
    for (std::size_t i = 0; i < length; ++i)
        bytes.append(static_cast<std::uint8_t>(i * 13));
    return bytes;
}

void BuildSupervisory(benchmark::State& state)
{
    // The mask keeps the receive count in 0 to 7 while nr keeps rising.
    std::uint32_t nr = 0;
    for (auto _ : state) {
        SDLCFrame frame(0x21, true, FrameType::RR, nr++ & 7, 0);
        benchmark::DoNotOptimize(frame);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BuildSupervisory);

void BuildInformation(benchmark::State& state)
{
    const ByteSequence info = infoField(static_cast<std::size_t>(state.range(0)));
    std::uint32_t n = 0;
    for (auto _ : state) {
        // Both counts wrap within 0 to 7; for example, n = 7 gives a send count of 7 and a receive
        // count of 0.
        SDLCFrame frame(0x21, false, FrameType::INFO, n & 7, (n + 1) & 7, info);
        ++n;
        benchmark::DoNotOptimize(frame);
    }
    state.SetItemsProcessed(state.iterations());
    // Each frame counts four bytes beyond its information field.
    state.SetBytesProcessed(state.iterations() * (state.range(0) + 4));
}
BENCHMARK(BuildInformation)->Arg(1)->Arg(64);

void ParseReceived(benchmark::State& state)
{
    const SDLCFrame sent(0x21, false, FrameType::INFO, 3, 5,
                         infoField(static_cast<std::size_t>(state.range(0))));
    // The frame is serialised once, outside the loop, with the flag set, and is parsed back with
    // the same flag set. Only parsing is timed.
    const ByteSequence line = sent.getBytes(true);
    for (auto _ : state) {
        SDLCFrame frame(line, true);
        benchmark::DoNotOptimize(frame);
    }
    state.SetItemsProcessed(state.iterations());
    // Bytes per second come from the serialised length, not from the information length alone.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(line.size()));
}
BENCHMARK(ParseReceived)->Arg(0)->Arg(64);

void ParseWithoutFcs(benchmark::State& state)
{
    const ByteSequence bytes =
        SDLCFrame(0x21, false, FrameType::INFO, 3, 5, infoField(64)).getBytes(false);
    for (auto _ : state) {
        SDLCFrame frame(bytes, false);
        benchmark::DoNotOptimize(frame);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ParseWithoutFcs);

void DescribeAndTrace(benchmark::State& state)
{
    // The frame is built once, so only describe and traceText are timed.
    const SDLCFrame frame(0x21, false, FrameType::INFO, 3, 5, infoField(64));
    for (auto _ : state) {
        std::string detail = frame.describe(true);
        std::string trace = frame.traceText(" RX; ");
        benchmark::DoNotOptimize(detail);
        benchmark::DoNotOptimize(trace);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(DescribeAndTrace);

}  // namespace

BENCHMARK_MAIN();
