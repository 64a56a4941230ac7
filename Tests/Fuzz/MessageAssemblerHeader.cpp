// Received I-field packets joined in the header form: the transponder link (modes 2 and 4) and the
// LCC link (modes 5 and 7, with its routing bytes). The first byte picks the mode; then come the
// packets, each a length byte and its bytes.

#include <cstdlib>

#include "FuzzInput.h"
#include "Protocol/Frames/MessageAssembler.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::int32_t modes[] = {2, 4, 5, 7};
    fuzz::InputReader input(data, size);
    MessageAssembler assembler;
    const std::int32_t mode = modes[input.byte() % 4];
    assembler.setMode(mode);
    const bool lccLink = mode == 5 || mode == 7;
    while (!input.atEnd()) {
        const ByteSequence packet = input.piece(MessageAssembler::kMaxPacketSize + 8);
        ByteSequence message;
        bool accepted = false;
        std::uint32_t headerByte3 = 0;
        std::int32_t lastPacketNumber = 0;
        bool sequenceError = false;
        bool complete = false;
        if (lccLink) {
            std::uint8_t headerByte0 = 0;
            std::uint8_t headerByte1 = 0;
            complete = assembler.addLccPacket(headerByte0, headerByte1, packet, message, accepted,
                                              headerByte3, lastPacketNumber, sequenceError);
        } else {
            complete = assembler.addPacket(packet, message, accepted, headerByte3, lastPacketNumber,
                                           sequenceError);
        }
        if (complete && message.size() > MessageAssembler::kMaxMessageSize)
            std::abort();  // a message is never longer than the limit
    }
    return 0;
}
