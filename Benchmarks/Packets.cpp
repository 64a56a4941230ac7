// A 1024-byte message cut into link packets and joined again, in both packet forms.
#include <benchmark/benchmark.h>

#include "Protocol/Frames/MessageAssembler.h"
#include "Protocol/Frames/MessagePacketizer.h"

namespace {

// A code byte, then length - 1 bytes of i × 7 truncated to 8 bits, so length 1024 gives exactly
// 1024 bytes.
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
    // Reused across iterations; the check after the loop compares only what the last iteration
    // joined.
    ByteSequence packet;
    ByteSequence joined;
    for (auto _ : state) {
        // A fresh packetizer each iteration, since nextPacket works through it until it reports no
        // more packets.
        MessagePacketizer packetizer = makePacketizer();
        while (packetizer.nextPacket(packet))
            join(packet, joined);
        benchmark::DoNotOptimize(joined);
    }
    // A failed round trip still leaves the timings, but marks the run as an error.
    if (joined != bytes)
        state.SkipWithError("round trip failed");
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

void OutstationForm(benchmark::State& state)
{
    const ByteSequence bytes = message(0x31, 1024);
    MessageAssembler assembler;
    // The assembler's mode has to match the form the packetizer produces, or the joined bytes
    // would not equal the message.
    assembler.setTransponderOutstationMode();
    PacketHeader header;
    roundTrip(
        state, bytes, [&] { return MessagePacketizer(bytes); },
        [&](const ByteSequence& packet, ByteSequence& joined) {
            assembler.addPacket(packet, joined, header);
        });
}
BENCHMARK(OutstationForm);

void HeaderForm(benchmark::State& state)
{
    const ByteSequence bytes = message(0xB6, 1024);
    MessageAssembler assembler;
    assembler.setLccTransponderMode();
    PacketHeader header;
    // This form passes header values to the packetizer; the same packetizer call serves the LCC
    // link form below, which differs only in assembler mode and join call.
    roundTrip(
        state, bytes, [&] { return MessagePacketizer(bytes, 0x0C, 0x01, 0x2A, 0, false); },
        [&](const ByteSequence& packet, ByteSequence& joined) {
            assembler.addPacket(packet, joined, header);
        });
}
BENCHMARK(HeaderForm);

void LccLinkForm(benchmark::State& state)
{
    const ByteSequence bytes = message(0xB2, 1024);
    MessageAssembler assembler;
    assembler.setInstationLccMode();
    PacketHeader header;
    roundTrip(
        state, bytes, [&] { return MessagePacketizer(bytes, 0x0C, 0x01, 0x2A, 0, false); },
        [&](const ByteSequence& packet, ByteSequence& joined) {
            // The LCC link form joins through addLccPacket instead of addPacket.
            assembler.addLccPacket(packet, joined, header);
        });
}
BENCHMARK(LccLinkForm);

}  // namespace

BENCHMARK_MAIN();
