/*
 * Measures the throughput of each checksum routine over fixed pseudo-random buffers of 64 bytes
 * and 1 MiB. One template benchmark takes the routine as a function-pointer parameter over a
 * [begin, end) byte range, so every registered variant runs the same loop on the same data. The
 * table-driven, byte-wise and bit-wise forms can then be compared directly.
 */
#include "Utility/Checksums.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

std::vector<std::uint8_t> randomBytes(std::size_t count)
{
    // The fixed seed gives every run and every variant the same bytes, so their results are
    // comparable.
    std::mt19937 random(2024);
    std::vector<std::uint8_t> bytes(count);
    for (auto& byte : bytes) {
        // mt19937 yields 32-bit values; the cast keeps only the low eight bits.
        byte = static_cast<std::uint8_t>(random());
    }
    return bytes;
}

template <std::uint32_t (*Check)(const std::uint8_t*, const std::uint8_t*)>
void checkThroughput(benchmark::State& state)
{
    // The buffer is built before the timed loop, so generating it is not measured.
    const auto bytes = randomBytes(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        // DoNotOptimize keeps the result live, so the compiler cannot drop the call.
        benchmark::DoNotOptimize(Check(bytes.data(), bytes.data() + bytes.size()));
    }
    // For example, 1000 iterations at the 1 MiB argument report 1000 × 1048576 bytes.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

constexpr std::int64_t kFrameBytes = 64;
constexpr std::int64_t kMebibyte = 1 << 20;

}  // namespace

BENCHMARK(checkThroughput<calculateFcs>)->Name("Fcs")->Arg(kFrameBytes)->Arg(kMebibyte);
BENCHMARK(checkThroughput<calculateCrc16>)->Name("Crc16")->Arg(kFrameBytes)->Arg(kMebibyte);
// One table lookup per byte, the form the sliced tables above replaced.
BENCHMARK(checkThroughput<checksums_detail::calculateFcsBytewise>)
    ->Name("FcsBytewise")
    ->Arg(kFrameBytes)
    ->Arg(kMebibyte);
BENCHMARK(checkThroughput<checksums_detail::calculateCrc16Bytewise>)
    ->Name("Crc16Bytewise")
    ->Arg(kFrameBytes)
    ->Arg(kMebibyte);
// The plain bit-by-bit rules, for comparison with the table-driven forms above.
BENCHMARK(checkThroughput<checksums_detail::calculateFcsBitwise>)
    ->Name("FcsBitwise")
    ->Arg(kFrameBytes)
    ->Arg(kMebibyte);
BENCHMARK(checkThroughput<checksums_detail::calculateCrc16Bitwise>)
    ->Name("Crc16Bitwise")
    ->Arg(kFrameBytes)
    ->Arg(kMebibyte);

BENCHMARK_MAIN();
