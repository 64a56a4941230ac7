// Received I-field packets joined in the outstation form (modes 1, 3 and 10). The first byte picks
// the mode; then come the packets, each a length byte and its bytes (longer than a packet may be,
// to see them refused).

#include <cstdlib>

#include "FuzzInput.h"
#include "Protocol/Frames/MessageAssembler.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const OperatingMode modes[] = {OperatingMode::TransponderOutstation,
                                          OperatingMode::OutstationSimulation, OperatingMode::Oal};
    fuzz::InputReader input(data, size);
    MessageAssembler assembler;
    assembler.setMode(modes[input.byte() % 3]);
    while (!input.atEnd()) {
        const ByteSequence packet = input.piece(MessageAssembler::kMaxPacketSize + 8);
        ByteSequence message;
        PacketHeader header;
        if (assembler.addPacket(packet, message, header) &&
            message.size() > MessageAssembler::kMaxMessageSize)
            std::abort();  // a message is never longer than the limit
    }
    return 0;
}
