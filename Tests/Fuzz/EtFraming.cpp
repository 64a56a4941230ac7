// The Engineer's Terminal framing on a COM port: the input is the byte stream from the device.
// Every complete frame is decoded as the serial driver decodes it.

#include "ETerminal/EtFraming.h"
#include "FuzzInput.h"
#include "Protocol/MessageDecoder.h"
#include "Utility/ByteSequence.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    EtFraming framing;
    for (std::size_t i = 0; i < size; ++i) {
        const EtFraming::Outcome outcome = framing.take(data[i]);
        if (outcome == EtFraming::Outcome::Complete) {
            const ByteSequence message(framing.message(), framing.messageLength());
            MessageDecoder::decodeEngineersTerminalMessage(message, nullptr);
        }
        if (outcome != EtFraming::Outcome::More) {
            framing.clear();
        }
    }
    Bytestring out;
    EtFraming::frame(data, size, out);
    return 0;
}
