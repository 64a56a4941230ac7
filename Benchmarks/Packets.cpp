// A 1024-byte message cut into link packets and joined again, in both packet forms.
#include <benchmark/benchmark.h>

#include "Protocol/MessageAssembler.h"
#include "Protocol/MessagePacketizer.h"

namespace {

ByteSequence message(std::uint8_t code, std::size_t length)
{
    ByteSequence bytes;
    bytes.append(code);
    for (std::size_t i = 1; i < length; ++i)
        bytes.append(static_cast<std::uint8_t>(i * 7));
    return bytes;
}

void OutstationForm(benchmark::State& state)
{
    const ByteSequence bytes = message(0x31, 1024);
    MessageAssembler assembler;
    assembler.setTransponderOutstationMode();
    ByteSequence packet;
    ByteSequence joined;
    bool accepted = false;
    std::uint32_t headerByte3 = 0;
    std::int32_t lastPacketNumber = 0;
    bool sequenceError = false;
    for (auto _ : state) {
        MessagePacketizer packetizer(bytes);
        while (packetizer.nextPacket(packet))
            assembler.addPacket(packet, joined, accepted, headerByte3, lastPacketNumber, sequenceError);
        benchmark::DoNotOptimize(joined);
    }
    if (joined != bytes)
        state.SkipWithError("round trip failed");
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(OutstationForm);

void HeaderForm(benchmark::State& state)
{
    const ByteSequence bytes = message(0xB6, 1024);
    MessageAssembler assembler;
    assembler.setLccTransponderMode();
    ByteSequence packet;
    ByteSequence joined;
    bool accepted = false;
    std::uint32_t headerByte3 = 0;
    std::int32_t lastPacketNumber = 0;
    bool sequenceError = false;
    for (auto _ : state) {
        MessagePacketizer packetizer(bytes, 0x0C, 0x01, 0x2A, 0, false);
        while (packetizer.nextPacket(packet))
            assembler.addPacket(packet, joined, accepted, headerByte3, lastPacketNumber, sequenceError);
        benchmark::DoNotOptimize(joined);
    }
    if (joined != bytes)
        state.SkipWithError("round trip failed");
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(HeaderForm);

void LccLinkForm(benchmark::State& state)
{
    const ByteSequence bytes = message(0xB2, 1024);
    MessageAssembler assembler;
    assembler.setInstationLccMode();
    ByteSequence packet;
    ByteSequence joined;
    bool accepted = false;
    std::uint8_t headerByte0 = 0;
    std::uint8_t headerByte1 = 0;
    std::uint32_t headerByte3 = 0;
    std::int32_t lastPacketNumber = 0;
    bool sequenceError = false;
    for (auto _ : state) {
        MessagePacketizer packetizer(bytes, 0x0C, 0x01, 0x2A, 0, false);
        while (packetizer.nextPacket(packet))
            assembler.addLccPacket(headerByte0, headerByte1, packet, joined, accepted, headerByte3,
                                   lastPacketNumber, sequenceError);
        benchmark::DoNotOptimize(joined);
    }
    if (joined != bytes)
        state.SkipWithError("round trip failed");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(LccLinkForm);

}  // namespace

BENCHMARK_MAIN();
