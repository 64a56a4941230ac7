#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>

#include "Protocol/Transponder/TransponderDeviceData.h"
#include "Utility/ByteSequence.h"

// What the link message benchmarks share: the line time a message's bytes take, the longest
// DEVICE DATA, and the decode-and-describe loop measured against that line time.
namespace benchsupport {

// Ten bits a byte (start, eight data, stop) at 9600 bit/s.
inline double lineSeconds(std::size_t bytes)
{
    return static_cast<double>(bytes) * 10.0 / 9600.0;
}

// DEVICE DATA with eight algorithms of long parameters.
inline ByteSequence deviceData(int parameterBytesPerAlgorithm)
{
    ByteSequence lengths;
    ByteSequence parameters;
    for (int algorithm = 0; algorithm < 8; ++algorithm) {
        lengths.appendWordBigEndian(static_cast<std::uint16_t>(parameterBytesPerAlgorithm));
        for (int i = 0; i < parameterBytesPerAlgorithm; ++i) {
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

template <class Message, class... Extra>
void decodeAndDescribe(benchmark::State& state, const ByteSequence& bytes, Extra... extra)
{
    if (!Message(bytes, extra...).describe()) {
        state.SkipWithError("the message is refused");
        return;
    }
    for (auto _ : state) {
        Message message(bytes, extra...);
        const bool valid = message.describe();
        benchmark::DoNotOptimize(valid);
        benchmark::DoNotOptimize(message.getDescription().data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
    state.counters["line_time_us"] = lineSeconds(bytes.size()) * 1e6;
}

}  // namespace benchsupport
