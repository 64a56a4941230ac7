// A second process on the virtual line, started by the line's tests: it attaches a port and
// answers every good frame with its bytes in reverse order. A frame of the single byte 0xFF ends
// it; so does a minute without any frame, so a failed test never leaves it behind.
//
// Usage: VirtualLinePeer <line folder> <port name>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "Utility/VirtualLine/VirtualLinePort.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: VirtualLinePeer <line folder> <port name>\n");
        return 2;
    }
    vline::PortOptions options;
    options.delivery = vline::Delivery::Instant;
    vline::VirtualLinePort port;
    const vline::AttachResult result = port.attach(argv[1], argv[2], options);
    if (result != vline::AttachResult::Attached) {
        std::fprintf(stderr, "VirtualLinePeer: cannot attach %s\n", argv[2]);
        return result == vline::AttachResult::InUse ? 3 : 1;
    }
    vline::LineFrame frame;
    while (port.receive(frame, 60000)) {
        if (frame.bytes.size() == 1 && frame.bytes[0] == 0xFF) {
            return 0;
        }
        if (!frame.fcsGood) {
            continue;
        }
        std::vector<std::uint8_t> reply(frame.bytes.rbegin(), frame.bytes.rend());
        port.transmit(reply);
    }
    return 0;
}
