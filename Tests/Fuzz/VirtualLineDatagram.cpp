// One datagram as it arrives on the virtual line from another process: parsed, and when it parses,
// rebuilt and parsed again to the same frame.

#include <cstdlib>

#include "FuzzInput.h"
#include "Utility/VirtualLine/VirtualLinePort.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    vline::LineFrame frame;
    if (!vline::parseDatagram(data, size, frame)) {
        return 0;
    }
    const std::vector<std::uint8_t> again =
        vline::buildDatagram(frame.sender, frame.rate, frame.encoding, frame.aborted, frame.fcs,
                             frame.bytes.data(), frame.bytes.size());
    vline::LineFrame second;
    if (!vline::parseDatagram(again.data(), again.size(), second) || second.bytes != frame.bytes ||
        second.sender != frame.sender || second.fcs != frame.fcs) {
        std::abort();
    }
    frame.withFcs();
    return 0;
}
