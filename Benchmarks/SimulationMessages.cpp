#include <benchmark/benchmark.h>

#include "Protocol/Simulation/SimTprTrafficData.h"
#include "Protocol/Simulation/SimTrafficData.h"
#include "Protocol/Simulation/SimTransponderDeviceData.h"
#include "Protocol/Transponder/TransponderDeviceData.h"

// The simulated devices' largest messages. TRAFFIC DATA of 4 sites x 16 lanes x 4 statistics sets
// is built set by set, its text brought up to date after every set; a whole message should stay
// under a millisecond. DEVICE DATA with long algorithm parameters is decoded and described as the
// simulated transponder receives it; that should take under a thousandth of the time its bytes
// take on a 9600 bit/s line (the counter line_time_us, against the Time column in nanoseconds).

namespace {

constexpr int kSites = 4;
constexpr int kLanes = 16;
constexpr int kSets = 4;
constexpr int kParameterBytesPerAlgorithm = 100;

// Ten bits a byte (start, eight data, stop) at 9600 bit/s.
double lineSeconds(std::size_t bytes)
{
    return static_cast<double>(bytes) * 10.0 / 9600.0;
}

template <class Message>
void addEverySet(Message& message)
{
    for (int site = 1; site <= kSites; ++site) {
        for (int lane = 0; lane < kLanes; ++lane) {
            for (int set = 0; set < kSets; ++set) {
                message.addLaneStatistics(set, static_cast<std::uint8_t>(site),
                                          static_cast<std::uint8_t>(lane),
                                          static_cast<std::uint8_t>(90 + lane), 12, 3, 1, 0xFF, 25,
                                          static_cast<std::uint8_t>(10 + set));
            }
        }
    }
}

void BM_SimTrafficDataBuild(benchmark::State& state)
{
    for (auto _ : state) {
        SimTrafficData message(kSets, Timestamp(12, 30, 5), 0x1A2B, 0x0F);
        addEverySet(message);
        benchmark::DoNotOptimize(message.getDescription().data());
    }
    state.SetItemsProcessed(state.iterations() * kSites * kLanes * kSets);
}
BENCHMARK(BM_SimTrafficDataBuild)->Unit(benchmark::kMicrosecond);

void BM_SimTprTrafficDataBuild(benchmark::State& state)
{
    for (auto _ : state) {
        SimTprTrafficData message(10, kSets, Timestamp(12, 30, 5), 0x1A2B, 0x0F);
        addEverySet(message);
        benchmark::DoNotOptimize(message.getDescription().data());
    }
    state.SetItemsProcessed(state.iterations() * kSites * kLanes * kSets);
}
BENCHMARK(BM_SimTprTrafficDataBuild)->Unit(benchmark::kMicrosecond);

ByteSequence deviceData()
{
    ByteSequence lengths;
    ByteSequence parameters;
    for (int algorithm = 0; algorithm < 8; ++algorithm) {
        lengths.appendWordBigEndian(kParameterBytesPerAlgorithm);
        for (int i = 0; i < kParameterBytesPerAlgorithm; ++i) {
            parameters.append(static_cast<std::uint8_t>(algorithm * 16 + i));
        }
    }
    ByteSequence loops(32, 0);
    loops[0] = 0x13;
    loops[1] = 0x93;
    const TransponderDeviceData message(10, 2, CommonConfiguration(4, 12, 5, 60, 30, 3, 2),
                                        LoopConfiguration(loops),
                                        SiteParameters(ByteSequence{100, 100, 2, 100, 100, 2}, 2),
                                        AlgorithmParameters(lengths, parameters));
    return message.getBytes();
}

void BM_SimTransponderDeviceDataLongParameters(benchmark::State& state)
{
    const ByteSequence bytes = deviceData();
    if (!SimTransponderDeviceData(bytes).describe()) {
        state.SkipWithError("the message is refused");
        return;
    }
    for (auto _ : state) {
        SimTransponderDeviceData message(bytes);
        const bool valid = message.describe();
        benchmark::DoNotOptimize(valid);
        benchmark::DoNotOptimize(message.getDescription().data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
    state.counters["line_time_us"] = lineSeconds(bytes.size()) * 1e6;
}
BENCHMARK(BM_SimTransponderDeviceDataLongParameters);

}  // namespace

BENCHMARK_MAIN();
