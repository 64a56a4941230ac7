/*
 * Builds long transponder-link messages byte by byte and times decodeAndDescribe on each. The
 * simulated LCC traffic message is timed too: it is built one lane entry at a time and then
 * described. Each build function gives one fixed message, built once before its benchmark runs.
 */
#include <benchmark/benchmark.h>

#include "Protocol/Lcc/SimLccTrafficData.h"
#include "Protocol/Transponder/TransponderDeviceData.h"
#include "Protocol/Transponder/TransponderExtendedStatusData.h"
#include "Protocol/Transponder/TransponderFaultReportReply.h"
#include "Protocol/Transponder/TransponderTrafficData.h"
#include "Support/LinkMessageBenchmarks.h"

// The longest transponder-link and LCC-link messages, decoded and described. Each should take
// under a thousandth of the time its bytes take on a 9600 bit/s line: the counter line_time_us
// is that line time in microseconds, so the Time column (nanoseconds) should stay below it.

namespace {

using benchsupport::decodeAndDescribe;
using benchsupport::deviceData;

// The four constants set the message sizes: 254 records or entries, 4 sites by 7 lanes (28 lane
// entries), and 100 parameter bytes for each algorithm.
constexpr int kRecords = 254;
constexpr int kSites = 4;
constexpr int kLanes = 7;
constexpr int kParameterBytesPerAlgorithm = 100;

// Writes 0xB2, then 254 records of 11 bytes each, 2795 bytes in all. The first byte of a record
// runs from 1 to 254 and the seventh byte from 0 to 253.
ByteSequence extendedStatusData()
{
    ByteSequence bytes{0xB2};
    for (int i = 0; i < kRecords; ++i) {
        const std::uint8_t record[11] = {
            static_cast<std::uint8_t>(i + 1), 0x05, 0x81, 0x80, 0x00, 0x00,
            static_cast<std::uint8_t>(i),     0x00, 0x10, 0x12, 0x34};
        bytes.append(record, sizeof record);
    }
    return bytes;
}

// Writes 0x1D, then 254 entries of 5 bytes each, 1271 bytes in all. The second byte runs from 1 to
// 254 and the fourth byte cycles through 0 to 63.
ByteSequence faultReport()
{
    ByteSequence bytes{0x1D};
    for (int i = 0; i < kRecords; ++i) {
        const std::uint8_t entry[5] = {6, static_cast<std::uint8_t>(i + 1), 16,
                                       static_cast<std::uint8_t>(i % 64), 0xFF};
        bytes.append(entry, sizeof entry);
    }
    return bytes;
}

// Writes an 8-byte header, then for each site one byte followed by 7 lanes of 7 bytes. That gives
// 8 + 4 × 50 = 208 bytes.
ByteSequence trafficData()
{
    ByteSequence bytes{0xB6, 0x0A, 0x0C, 0x1E, 0x05, 0x1A, 0x2B, 0x0F};
    for (int site = 1; site <= kSites; ++site) {
        // Puts the site in the high nibble: site 1 gives 0x1F and site 4 gives 0x4F.
        bytes.append(static_cast<std::uint8_t>(site << 4 | 0x0F));
        for (int lane = 0; lane < kLanes; ++lane) {
            const std::uint8_t values[7] = {
                static_cast<std::uint8_t>(90 + lane), 12, 3, 1, 0xFF, 25,
                static_cast<std::uint8_t>(10 + lane)};
            bytes.append(values, sizeof values);
        }
    }
    return bytes;
}

void BM_ExtendedStatusData254Records(benchmark::State& state)
{
    decodeAndDescribe<TransponderExtendedStatusData>(state, extendedStatusData());
}
BENCHMARK(BM_ExtendedStatusData254Records);

void BM_FaultReport254Entries(benchmark::State& state)
{
    decodeAndDescribe<TransponderFaultReportReply>(state, faultReport());
}
BENCHMARK(BM_FaultReport254Entries);

void BM_TrafficDataFourSitesSevenLanes(benchmark::State& state)
{
    // Passes kLanes along with the bytes, matching the seven lane blocks written for each site.
    decodeAndDescribe<TransponderTrafficData>(state, trafficData(), kLanes);
}
BENCHMARK(BM_TrafficDataFourSitesSevenLanes);

void BM_DeviceDataLongParameters(benchmark::State& state)
{
    decodeAndDescribe<TransponderDeviceData>(state, deviceData(kParameterBytesPerAlgorithm));
}
BENCHMARK(BM_DeviceDataLongParameters);

// The simulated LCC rebuilds its text after every lane entry; a whole message should stay well
// under a millisecond.
void BM_SimLccTrafficDataBuild(benchmark::State& state)
{
    for (auto _ : state) {
        // The message is constructed inside the loop, so each pass times its construction, all 28
        // lane entries and the description. The lane values are the same ones trafficData writes.
        SimLccTrafficData message(10, kLanes, Timestamp(12, 30, 5), 0x1A2B, 0x0F, 1);
        for (int site = 1; site <= kSites; ++site) {
            for (int lane = 0; lane < kLanes; ++lane) {
                message.addLaneStatistics(lane, static_cast<std::uint8_t>(site), 15,
                                          static_cast<std::uint8_t>(90 + lane), 12, 3, 1, 0xFF, 25,
                                          static_cast<std::uint8_t>(10 + lane));
            }
        }
        // Holding on to the description's data stops the text from being dropped unused.
        benchmark::DoNotOptimize(message.getDescription().data());
    }
    // Counts 28 lane entries as items on each pass.
    state.SetItemsProcessed(state.iterations() * kSites * kLanes);
}
BENCHMARK(BM_SimLccTrafficDataBuild)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
