// Received frames and trace records: the first byte says whether the bytes carry their FCS and
// how a trace record would stamp them; the rest is the frame.

#include "Protocol/Frames/SDLCFrame.h"
#include "FuzzInput.h"

namespace {

void useFrame(const SDLCFrame& frame)
{
    std::uint8_t address = 0;
    std::uint8_t control = 0;
    bool pollFinal = false;
    std::uint16_t fcs = 0;
    frame.getAddress(address);
    frame.getControl(control);
    frame.getPollFinal(pollFinal);
    frame.getFcs(fcs);
    ByteSequence info;
    frame.getInfoField(info);
    frame.getBytes(true);
    frame.getBytes(false);
    frame.hasExpectedSequence(frame.getNs(), frame.getNr());
    frame.checkLength(0, 64);
    frame.summary();
    frame.describe(true);
    AlertCategory category{};
    frame.statusText(category);
    frame.statusEventType();
    frame.traceText(" RX; ");
    const SDLCFrame copy(frame);
    copy.describe(false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::InputReader input(data, size);
    const std::uint8_t steer = input.byte();
    const ByteSequence bytes = input.rest();

    useFrame(SDLCFrame(bytes, (steer & 1) != 0));

    const auto status = static_cast<FrameStatus>((steer >> 1) % 5);
    const auto direction = static_cast<FrameDirection>((steer >> 4) % 3);
    useFrame(SDLCFrame(bytes, PrecisionTimestamp(12, 30, 15, 250), status, direction));
    return 0;
}
