// Received I-field packets joined in the header form: the transponder link (modes 2 and 4) and the
// LCC link (modes 5 and 7, with its routing bytes). The first byte picks the mode; then come the
// packets, each a length byte and its bytes.

#include <cstdlib>

#include "FuzzInput.h"
#include "Protocol/Frames/MessageAssembler.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const OperatingMode modes[] = {
        OperatingMode::LccTransponder, OperatingMode::TransponderSimulation,
        OperatingMode::InstationLcc, OperatingMode::LccSimulation};
    fuzz::InputReader input(data, size);
    MessageAssembler assembler;
    const OperatingMode mode = modes[input.byte() % 4];
    assembler.setMode(mode);
    const bool lccLink =
        mode == OperatingMode::InstationLcc || mode == OperatingMode::LccSimulation;
    while (!input.atEnd()) {
        const ByteSequence packet = input.piece(MessageAssembler::kMaxPacketSize + 8);
        ByteSequence message;
        PacketHeader header;
        const bool complete = lccLink ? assembler.addLccPacket(packet, message, header)
                                      : assembler.addPacket(packet, message, header);
        if (complete && message.size() > MessageAssembler::kMaxMessageSize)
            std::abort();  // a message is never longer than the limit
    }
    return 0;
}
