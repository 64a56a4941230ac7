// Framing speed: the library's two functions directly, and the program's packetizer (which binds
// to the library resolved once per process) and assembler (over bursts of frames and noise).

#include "Ostrel.h"
#include "MD5Engine.h"

#include "Comms/Ip/IpMessageAssembler.h"
#include "Comms/Ip/IpMessagePacketizer.h"
#include "Comms/Ip/IpReceiveBuffer.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

std::vector<std::uint8_t> message(std::size_t size)
{
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 31 + 7);
    return bytes;
}

// Arguments: message size, digest option.
void BM_Wrap(benchmark::State& state)
{
    const auto plain = message(static_cast<std::size_t>(state.range(0)));
    const auto digest = static_cast<std::uint8_t>(state.range(1));
    std::vector<std::uint8_t> frame(plain.size() + ostrel::FrameOverhead);
    for (auto _ : state) {
        std::uint32_t length = static_cast<std::uint32_t>(frame.size());
        benchmark::DoNotOptimize(_convertToIpMsg(0x80, 0x01, plain.data(),
                                                 static_cast<std::uint32_t>(plain.size()),
                                                 frame.data(), &length, digest));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(plain.size()));
}

void BM_Unwrap(benchmark::State& state)
{
    const auto plain = message(static_cast<std::size_t>(state.range(0)));
    const auto digest = static_cast<std::uint8_t>(state.range(1));
    std::vector<std::uint8_t> frame(plain.size() + ostrel::FrameOverhead);
    std::uint32_t frameLength = static_cast<std::uint32_t>(frame.size());
    _convertToIpMsg(0x80, 0x01, plain.data(), static_cast<std::uint32_t>(plain.size()),
                    frame.data(), &frameLength, digest);
    std::vector<std::uint8_t> out(plain.size());
    std::uint8_t high = 0, low = 0;
    for (auto _ : state) {
        std::uint32_t length = static_cast<std::uint32_t>(out.size());
        const std::int32_t result =
            _convertToPlainMsg(frame.data(), frameLength, &high, &low, out.data(), &length, digest);
        if (result != 0)
            state.SkipWithError("unwrap failed");
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(plain.size()));
}

void BM_Md5(benchmark::State& state)
{
    const auto plain = message(static_cast<std::size_t>(state.range(0)));
    std::uint8_t digest[16];
    for (auto _ : state) {
        ostrel::computeMd5(plain.data(), static_cast<std::uint32_t>(plain.size()), digest);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(plain.size()));
}

// One packetizer per message sent, as the stations do; each binds to the library resolved once
// for the process, so it only adds a reference.
void BM_Packetizer(benchmark::State& state)
{
    const auto plain = message(static_cast<std::size_t>(state.range(0)));
    const ByteSequence bytes(plain.data(), plain.size());
    const IpMessageAssembler keepsTheLibraryLoaded;
    for (auto _ : state) {
        IpMessagePacketizer packetizer(bytes, IpMessagePacketizer::ProtocolOutstation);
        if (packetizer.size() == 0)
            state.SkipWithError("library not found beside the benchmark");
        benchmark::DoNotOptimize(packetizer.getFrame().data());
    }
    state.SetItemsProcessed(state.iterations());
}

// A station working through frames that arrived in one read: all of them appended to its receive
// buffer, then one assemble per frame, consuming from the front. Arguments: message size, frames
// waiting. The cost per frame should not depend on how many wait.
void BM_AssemblerBacklog(benchmark::State& state)
{
    const auto plain = message(static_cast<std::size_t>(state.range(0)));
    const ByteSequence frame =
        IpMessagePacketizer(ByteSequence(plain.data(), plain.size()), 0x8001).getFrame();
    const auto waiting = static_cast<std::size_t>(state.range(1));
    ByteSequence burst;
    for (std::size_t i = 0; i < waiting; ++i)
        burst.append(frame);
    IpMessageAssembler assembler;
    IpReceiveBuffer pending;
    ByteSequence output;
    std::int32_t position = -1, result = -2;
    for (auto _ : state) {
        pending.append(burst);
        while (!pending.empty()) {
            const int status = assembler.assemble(pending, output, position, result, false);
            if (status != IpMessageAssembler::Complete &&
                status != IpMessageAssembler::CompleteWithMore) {
                state.SkipWithError("assemble failed");
                break;
            }
            pending.consume(IpMessageAssembler::consumedBy(status, position, pending.size()));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(waiting));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(burst.size()));
}

// 1 MiB of bytes without a delimiter in one read, worked through before the next read brings a
// frame. The noise goes 1024 bytes per call (status 7) and is searched for a delimiter once in
// all; 1 MiB is a multiple of 1024, so nothing of it is left to spoil the frame.
void BM_AssemblerNoiseThenFrame(benchmark::State& state)
{
    const auto plain = message(64);
    const ByteSequence frame =
        IpMessagePacketizer(ByteSequence(plain.data(), plain.size()), 0x8001).getFrame();
    std::vector<std::uint8_t> noise(static_cast<std::size_t>(state.range(0)));
    for (std::size_t i = 0; i < noise.size(); ++i) {
        const auto byte = static_cast<std::uint8_t>(i * 151 + 3);
        noise[i] = byte == 0x9B ? 0 : byte;
    }
    IpMessageAssembler assembler;
    IpReceiveBuffer pending;
    ByteSequence output;
    std::int32_t position = -1, result = -2;
    std::int64_t calls = 0;
    for (auto _ : state) {
        pending.append(noise.data(), noise.size());
        while (!pending.empty()) {
            const int status = assembler.assemble(pending, output, position, result, false);
            ++calls;
            const std::size_t consumed =
                IpMessageAssembler::consumedBy(status, position, pending.size());
            if (consumed == 0)
                break;
            pending.consume(consumed);
        }
        pending.append(frame);
        const int status = assembler.assemble(pending, output, position, result, false);
        ++calls;
        pending.consume(IpMessageAssembler::consumedBy(status, position, pending.size()));
        if (status != IpMessageAssembler::Complete || output.size() != plain.size())
            state.SkipWithError("the frame after the noise was lost");
    }
    state.SetBytesProcessed(state.iterations() *
                            static_cast<std::int64_t>(noise.size() + frame.size()));
    state.counters["callsPerRun"] =
        static_cast<double>(calls) / static_cast<double>(state.iterations());
}

}  // namespace

BENCHMARK(BM_Wrap)->ArgsProduct({{1, 998, 1024}, {0, 1}});
BENCHMARK(BM_Unwrap)->ArgsProduct({{1, 998, 1024}, {0, 1}});
BENCHMARK(BM_Md5)->Arg(1)->Arg(64)->Arg(1024);
BENCHMARK(BM_Packetizer)->Arg(1)->Arg(998);
BENCHMARK(BM_AssemblerBacklog)->ArgsProduct({{1, 998}, {1, 64, 6400}});
BENCHMARK(BM_AssemblerNoiseThenFrame)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
