// Monitored frames joined and decoded by the monitor's reassembly list: the outstation link of a
// transponder or the LCC-transponder link. The first byte picks the link; then come the frames
// as seen on the line, each a length byte and its address, control and I-field bytes (the frame
// check sequence is added, so most frames pass the frame checks and reach the list).

#include <cstdlib>
#include <string>

#include "Comms/Monitor/SDLCDecoder.h"
#include "FuzzInput.h"
#include "Protocol/Frames/MessageAssembler.h"
#include "Support/StationModelFakes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::InputReader input(data, size);
    const bool outstationLink = (input.byte() & 1) == 0;
    testsupport::FakeOutstation outstation(ByteSequence({0x00, 0x02}));
    testsupport::FakeTransponder transponder;
    transponder.configured[1] = &outstation;

    SDLCDecoder decoder;
    while (!input.atEnd()) {
        const SDLCFrame frame(input.piece(SDLCFrame::kMaxFrameSize), false);
        bool complete = false;
        ByteSequence bytes;
        auto message = outstationLink
                           ? decoder.decodeOutstationFrame(frame, complete, bytes, &outstation)
                           : decoder.decodeTransponderFrame(frame, complete, bytes, &transponder);
        if (message && !complete)
            std::abort();  // a message only comes with the complete flag
        if (complete && bytes.size() > MessageAssembler::kMaxMessageSize)
            std::abort();  // never longer than the longest message
    }
    std::string text;
    for (std::size_t i = 0; i < decoder.getNumberOfAssemblers(); ++i) {
        if (!decoder.describeAssembler(i, text))
            std::abort();
    }
    if (decoder.describeAssembler(decoder.getNumberOfAssemblers(), text))
        std::abort();
    return 0;
}
