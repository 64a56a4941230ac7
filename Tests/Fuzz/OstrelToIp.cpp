// The framing library's wrapping of a message, checked by unwrapping it again: the same protocol
// identifier and message must come back. The first two bytes are the protocol identifier, the
// third steers the digest; the rest is the message.

#include <cstdlib>
#include <cstring>
#include <vector>

#include "FuzzInput.h"
#include "Ostrel.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::InputReader input(data, size);
    const std::uint8_t pidHigh = input.byte();
    const std::uint8_t pidLow = input.byte();
    const std::uint8_t digest = input.byte() & 1;
    const ByteSequence rest = input.rest();
    const std::vector<std::uint8_t> message(rest.data(), rest.data() + rest.size());

    std::vector<std::uint8_t> frame(1024);
    std::uint32_t frameLength = static_cast<std::uint32_t>(frame.size());
    const std::int32_t wrapped =
        _convertToIpMsg(pidHigh, pidLow, message.data(), static_cast<std::uint32_t>(message.size()),
                        frame.data(), &frameLength, digest);
    if (wrapped != ostrel::Ok)
        return 0;
    if (frameLength != message.size() + ostrel::FrameOverhead)
        std::abort();

    std::vector<std::uint8_t> back(1024);
    std::uint32_t backLength = static_cast<std::uint32_t>(back.size());
    std::uint8_t high = 0;
    std::uint8_t low = 0;
    const std::int32_t unwrapped = _convertToPlainMsg(frame.data(), frameLength, &high, &low,
                                                      back.data(), &backLength, digest);
    if (unwrapped != ostrel::Ok || high != pidHigh || low != pidLow ||
        backLength != message.size() ||
        (backLength > 0 && std::memcmp(back.data(), message.data(), backLength) != 0))
        std::abort();  // what was framed comes back unchanged
    return 0;
}
