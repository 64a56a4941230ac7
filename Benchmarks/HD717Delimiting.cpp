// The HD717 monitor's frame delimiting: bytes per second cut from 5000-byte reads of the card's
// FIFO, for a read of many small frames and for a long run that closes no frame (which must not
// cost more per byte than the small frames).
#include <benchmark/benchmark.h>

#include "Comms/Adapters/HD717SccDevice.h"
#include "Comms/OwnedServices.h"
#include "Logger/Logger.h"
#include "Platform/ModuleLoader.h"
#include "Utility/Checksums.h"

namespace {

ByteSequence smallFrames(std::size_t total)
{
    ByteSequence bytes;
    std::uint8_t address = 1;
    while (bytes.size() + 7 <= total) {
        ByteSequence frame{address, 0x10, 0x20, 0x01, 0xCE};
        frame.resize(3 + address % 3);
        const std::uint32_t fcs = calculateFcsOfBytes(frame);
        frame.append(static_cast<std::uint8_t>(fcs >> 8));
        frame.append(static_cast<std::uint8_t>(fcs));
        bytes.append(frame);
        address = static_cast<std::uint8_t>(address % 250 + 1);
    }
    return bytes;
}

ByteSequence runWithoutFcs(std::size_t total)
{
    // A run of bytes in which no position closes a frame.
    ByteSequence bytes;
    std::uint16_t fcsRegister = kFcsInitialRegister;
    std::uint8_t next = 0x11;
    while (bytes.size() < total) {
        std::uint8_t byte = next;
        for (;;) {
            const std::uint16_t after = advanceFcsRegister(fcsRegister, &byte, &byte + 1);
            if (after != kFcsGoodResidue) {
                fcsRegister = after;
                break;
            }
            ++byte;
        }
        bytes.append(byte);
        next = static_cast<std::uint8_t>(next * 7 + 3);
    }
    return bytes;
}

void cut(benchmark::State& state, const ByteSequence& read)
{
    OwnedServices::Options options;
    OwnedServices services(options);
    services.eventLog().setFileLoggingSuspended(true);
    platform::FakeModuleLoader noLibrary;
    HD717SccDevice device(services.services(), 4800, 16000000, noLibrary);
    SDLCFrame frame;
    std::size_t frames = 0;
    for (auto _ : state) {
        device.flush();
        device.appendReceivedBytes(read.data(), read.size());
        if (device.extractFrame(frame)) {
            ++frames;
        }
        while (device.takeQueuedFrame(frame)) {
            ++frames;
        }
    }
    benchmark::DoNotOptimize(frames);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * read.size()));
}

void SmallFramesIn5000ByteReads(benchmark::State& state)
{
    cut(state, smallFrames(5000));
}
BENCHMARK(SmallFramesIn5000ByteReads);

void RunWithoutFcsOf4000Bytes(benchmark::State& state)
{
    cut(state, runWithoutFcs(4000));
}
BENCHMARK(RunWithoutFcsOf4000Bytes);

}  // namespace

BENCHMARK_MAIN();
