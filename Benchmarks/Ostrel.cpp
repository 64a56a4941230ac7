// Framing speed: the library's two functions directly, and the program's packetizer and
// assembler (which load the library once per packetizer).

#include "Ostrel.h"
#include "MD5Engine.h"

#include "Comms/Ip/IpMessageAssembler.h"
#include "Comms/Ip/IpMessagePacketizer.h"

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

// One packetizer per message sent, as the stations do; the station's assembler keeps the library
// loaded meanwhile, so each packetizer only adds a reference.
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

// A station working through many pending frames, one assemble per frame.
void BM_AssemblerBacklog(benchmark::State& state)
{
    const auto plain = message(static_cast<std::size_t>(state.range(0)));
    const ByteSequence frame =
        IpMessagePacketizer(ByteSequence(plain.data(), plain.size()), 0x8001).getFrame();
    ByteSequence backlog;
    for (int i = 0; i < 64; ++i)
        backlog.append(frame);
    IpMessageAssembler assembler;
    ByteSequence output;
    std::int32_t position = -1, result = -2;
    for (auto _ : state) {
        ByteSequence pending = backlog;
        while (!pending.empty()) {
            const int status = assembler.assemble(pending, output, position, result, false);
            if (status != IpMessageAssembler::Complete &&
                status != IpMessageAssembler::CompleteWithMore) {
                state.SkipWithError("assemble failed");
                break;
            }
            pending.eraseFront(static_cast<std::size_t>(position) + 4);
        }
    }
    state.SetItemsProcessed(state.iterations() * 64);
}

}  // namespace

BENCHMARK(BM_Wrap)->ArgsProduct({{1, 998, 1024}, {0, 1}});
BENCHMARK(BM_Unwrap)->ArgsProduct({{1, 998, 1024}, {0, 1}});
BENCHMARK(BM_Md5)->Arg(1)->Arg(64)->Arg(1024);
BENCHMARK(BM_Packetizer)->Arg(1)->Arg(998);
BENCHMARK(BM_AssemblerBacklog)->Arg(1)->Arg(998);

BENCHMARK_MAIN();
