#include <benchmark/benchmark.h>

#include "Protocol/Simulation/SimTprTrafficData.h"
#include "Protocol/Simulation/SimTrafficData.h"
#include "Protocol/Simulation/SimTransponderDeviceData.h"
#include "Support/LinkMessageBenchmarks.h"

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

void BM_SimTransponderDeviceDataLongParameters(benchmark::State& state)
{
    benchsupport::decodeAndDescribe<SimTransponderDeviceData>(
        state, benchsupport::deviceData(kParameterBytesPerAlgorithm));
}
BENCHMARK(BM_SimTransponderDeviceDataLongParameters);

}  // namespace

BENCHMARK_MAIN();
