// The frame intake of the IP stations: bytes from a peer, split anyhow, taken the way a client
// station takes them (one frame per cycle) or a simulated one (every frame at once). Every byte
// must be accounted for exactly once: in a delivered frame, in the bytes reported bad, or still
// pending; and what each step hands out must be the bytes of the stream at that point. The first
// byte chooses the protocol identifier (bit 0) and the station kind (bit 1); then come the pieces
// the socket delivers, each a length byte and its bytes. libOstrel.so is loaded from beside the
// program.

#include <cstdlib>

#include "Comms/Ip/IpFrameIntake.h"
#include "Comms/Ip/IpMessagePacketizer.h"
#include "FuzzInput.h"

namespace {

bool sameBytes(const ByteSequence& stream, std::size_t offset, const ByteSequence& bytes)
{
    if (offset + bytes.size() > stream.size())
        return false;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (stream[offset + i] != bytes[i])
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Held for the whole run: libFuzzer keeps counters inside the library, which must not be
    // unloaded when the last assembler goes.
    static OstrelDLLFunc keepLoaded;
    if (!keepLoaded.isLoaded() && !keepLoaded.load())
        std::abort();
    fuzz::InputReader input(data, size);
    const std::uint8_t mode = input.byte();
    const bool expectLcc = (mode & 1) != 0;
    const bool everyFrameAtOnce = (mode & 2) != 0;
    const std::uint16_t protocol =
        expectLcc ? IpMessagePacketizer::ProtocolLcc : IpMessagePacketizer::ProtocolOutstation;

    IpFrameIntake intake(expectLcc);
    ByteSequence stream;    // everything the peer sent
    std::size_t taken = 0;  // how much of it the steps have handed out

    auto takeStep = [&]() {
        const std::size_t before = intake.size();
        const IpFrameIntake::Step step = intake.step();
        const std::size_t consumed = before - intake.size();
        if (step.status == IpMessageAssembler::Incomplete) {
            if (consumed != 0)
                std::abort();
            return false;
        }
        if (consumed == 0 || step.delivered == step.bad)
            std::abort();  // every other answer moves on, with one outcome
        if (step.delivered) {
            if (step.message.empty() || step.message.size() > 998 ||
                !sameBytes(stream, taken, IpMessagePacketizer(step.message, protocol).getFrame()) ||
                consumed != step.message.size() + 26)
                std::abort();
        } else {
            if (step.reason != 2 && step.reason != 4 && step.reason != 5 && step.reason != 6 &&
                step.reason != 7)
                std::abort();
            if (step.badBytes.size() != consumed || !sameBytes(stream, taken, step.badBytes))
                std::abort();
        }
        taken += consumed;
        return step.status != IpMessageAssembler::Complete &&
               step.status != IpMessageAssembler::Bad;
    };

    while (!input.atEnd()) {
        const ByteSequence piece = input.piece(255);
        stream.append(piece);
        intake.append(piece.data(), piece.size());
        if (everyFrameAtOnce) {
            while (takeStep()) {
            }
        } else {
            takeStep();  // a client takes one frame per cycle, the rest in the next cycles
        }
        if (taken + intake.size() != stream.size())
            std::abort();
    }
    while (takeStep()) {
    }
    if (taken + intake.size() != stream.size())
        std::abort();
    return 0;
}
