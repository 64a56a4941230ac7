// A 1024-byte message cut into link packets and joined again, in both packet forms.
#include <benchmark/benchmark.h>

#include "Protocol/Frames/MessageAssembler.h"
#include "Protocol/Frames/MessagePacketizer.h"

namespace {

ByteSequence message(std::uint8_t code, std::size_t length)
{
    ByteSequence bytes;
    bytes.append(code);
    for (std::size_t i = 1; i < length; ++i)
        bytes.append(static_cast<std::uint8_t>(i * 7));
    return bytes;
}

// Cuts the message with makePacketizer and hands every packet to join, once per iteration.
template <typename MakePacketizer, typename Join>
void roundTrip(benchmark::State& state, const ByteSequence& bytes, MakePacketizer makePacketizer,
               Join join)
{
    ByteSequence packet;
    ByteSequence joined;
    for (auto _ : state) {
        MessagePacketizer packetizer = makePacketizer();
        while (packetizer.nextPacket(packet))
            join(packet, joined);
        benchmark::DoNotOptimize(joined);
    }
    if (joined != bytes)
        state.SkipWithError("round trip failed");
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

// The assembler's outputs that the benchmarks do not look at.
struct Outputs {
    bool accepted = false;
    std::uint8_t headerByte0 = 0;
    std::uint8_t headerByte1 = 0;
    std::uint32_t headerByte3 = 0;
    std::int32_t lastPacketNumber = 0;
    bool sequenceError = false;
};

void OutstationForm(benchmark::State& state)
{
    const ByteSequence bytes = message(0x31, 1024);
    MessageAssembler assembler;
    assembler.setTransponderOutstationMode();
    Outputs out;
    roundTrip(
        state, bytes, [&] { return MessagePacketizer(bytes); },
        [&](const ByteSequence& packet, ByteSequence& joined) {
            assembler.addPacket(packet, joined, out.accepted, out.headerByte3, out.lastPacketNumber,
                                out.sequenceError);
        });
}
BENCHMARK(OutstationForm);

void HeaderForm(benchmark::State& state)
{
    const ByteSequence bytes = message(0xB6, 1024);
    MessageAssembler assembler;
    assembler.setLccTransponderMode();
    Outputs out;
    roundTrip(
        state, bytes, [&] { return MessagePacketizer(bytes, 0x0C, 0x01, 0x2A, 0, false); },
        [&](const ByteSequence& packet, ByteSequence& joined) {
            assembler.addPacket(packet, joined, out.accepted, out.headerByte3, out.lastPacketNumber,
                                out.sequenceError);
        });
}
BENCHMARK(HeaderForm);

void LccLinkForm(benchmark::State& state)
{
    const ByteSequence bytes = message(0xB2, 1024);
    MessageAssembler assembler;
    assembler.setInstationLccMode();
    Outputs out;
    roundTrip(
        state, bytes, [&] { return MessagePacketizer(bytes, 0x0C, 0x01, 0x2A, 0, false); },
        [&](const ByteSequence& packet, ByteSequence& joined) {
            assembler.addLccPacket(out.headerByte0, out.headerByte1, packet, joined, out.accepted,
                                   out.headerByte3, out.lastPacketNumber, out.sequenceError);
        });
}
BENCHMARK(LccLinkForm);

}  // namespace

BENCHMARK_MAIN();
