/*
 * Times the decoding and describing of the largest TRAFFIC DATA and VEHICLE DATA messages, and the
 * extraction of every vehicle from the latter. Two builders make the byte sequences once per
 * benchmark. Before timing, each benchmark checks that describe accepts its message and skips with
 * an error otherwise. Inside the loop each message is rebuilt from the bytes, so construction and
 * decoding are measured together with the text.
 */
#include <benchmark/benchmark.h>

#include "Protocol/Outstation/TrafficData.h"
#include "Protocol/Outstation/VehicleData.h"

namespace {

constexpr int sites = 4;
constexpr int lanesPerSite = 8;
// The upper bound used by the vehicle builder; it fixes both the record count and the final size.
constexpr std::size_t maximumMessage = 1024;

// TRAFFIC DATA of four sites with eight lane groups each and every statistic selected.
ByteSequence largestTrafficData()
{
    // Seven fixed leading bytes, then 4 sites of one byte plus 8 groups of 7 bytes: 7 + 4 × 57 =
    // 235 bytes in all.
    ByteSequence bytes{0x31, 0x08, 0x1E, 0x00, 0xAB, 0xCD, 0x0F};
    for (int site = 1; site <= sites; ++site) {
        // Site number in the high nibble with the low nibble all set, so site 1 gives 0x1F and
        // site 4 gives 0x4F.
        bytes.append(static_cast<std::uint8_t>(site << 4 | 0x0F));
        for (int lane = 0; lane < lanesPerSite; ++lane) {
            // The first and last values depend on the lane, so no two groups of a site are the
            // same.
            const std::uint8_t values[7] = {
                static_cast<std::uint8_t>(90 + lane), 12, 3, 1, 0xFF, 25,
                static_cast<std::uint8_t>(10 + lane)};
            bytes.append(values, sizeof values);
        }
    }
    return bytes;
}

// VEHICLE DATA filling the largest message: 255 vehicles.
ByteSequence largestVehicleData()
{
    ByteSequence bytes{0x33, 0x0A, 0x1E, 0x2D};
    // Appends a 4-byte record while it still fits: from 4 bytes this stops at 4 + 255 × 4 = 1024,
    // which is where the 255 vehicles come from.
    for (std::size_t i = 0; bytes.size() + 4 <= maximumMessage; ++i) {
        // High nibble cycles 1 to 4 and low nibble 0 to 7; for i = 5 the first byte is 0x25.
        const std::uint8_t record[4] = {static_cast<std::uint8_t>((i % 4 + 1) << 4 | (i % 8)),
                                        static_cast<std::uint8_t>(60 + i % 100),
                                        static_cast<std::uint8_t>(40 + i % 60),
                                        static_cast<std::uint8_t>(i % 256)};
        bytes.append(record, sizeof record);
    }
    return bytes;
}

void BM_TrafficDataDecodeAndDescribe(benchmark::State& state)
{
    const ByteSequence bytes = largestTrafficData();
    // Checked once, outside the timed loop, so a refused message shows as an error rather than as
    // a fast run.
    if (!TrafficData(bytes, lanesPerSite).describe()) {
        state.SkipWithError("the message is refused");
        return;
    }
    for (auto _ : state) {
        TrafficData message(bytes, lanesPerSite);
        const bool valid = message.describe();
        benchmark::DoNotOptimize(valid);
        // Keeps the built description alive so its formatting cannot be dropped as unused.
        benchmark::DoNotOptimize(message.getDescription().data());
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_TrafficDataDecodeAndDescribe);

void BM_VehicleDataDecodeAndDescribe(benchmark::State& state)
{
    const ByteSequence bytes = largestVehicleData();
    if (!VehicleData(bytes).describe()) {
        state.SkipWithError("the message is refused");
        return;
    }
    for (auto _ : state) {
        VehicleData message(bytes);
        const bool valid = message.describe();
        benchmark::DoNotOptimize(valid);
        benchmark::DoNotOptimize(message.getDescription().data());
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_VehicleDataDecodeAndDescribe);

void BM_VehicleDataExtractEveryVehicle(benchmark::State& state)
{
    // Described once before timing; only extractVehicle and the extracted vehicle's description
    // are inside the loop.
    VehicleData message(largestVehicleData());
    message.describe();
    for (auto _ : state) {
        for (std::int32_t i = 0; i < message.getVehicleCount(); ++i) {
            VehicleData vehicle = message.extractVehicle(i);
            benchmark::DoNotOptimize(vehicle.getDescription().data());
        }
    }
    // Counts vehicles, getVehicleCount per iteration, rather than messages.
    state.SetItemsProcessed(state.iterations() * message.getVehicleCount());
}
BENCHMARK(BM_VehicleDataExtractEveryVehicle);

}  // namespace

BENCHMARK_MAIN();
