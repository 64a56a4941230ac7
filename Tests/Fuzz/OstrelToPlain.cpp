// The framing library's unwrapping of a received frame, with and without the digest check, into
// a buffer of the program's size and into a smaller one. The first byte steers; the rest is the
// frame.

#include <cstdlib>
#include <cstring>
#include <vector>

#include "FuzzInput.h"
#include "Ostrel.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::InputReader input(data, size);
    const std::uint8_t steer = input.byte();
    const ByteSequence rest = input.rest();
    // Exactly the frame's size, so that reading past its end is caught.
    const std::vector<std::uint8_t> frame(rest.data(), rest.data() + rest.size());
    const std::uint32_t capacity = (steer & 2) ? steer : 1024;
    std::vector<std::uint8_t> message(capacity);
    std::uint8_t pidHigh = 0;
    std::uint8_t pidLow = 0;
    std::uint32_t messageLength = capacity;
    const std::int32_t result =
        _convertToPlainMsg(frame.data(), static_cast<std::uint32_t>(frame.size()), &pidHigh,
                           &pidLow, message.data(), &messageLength, steer & 1);
    if (result == ostrel::Ok && messageLength > capacity)
        std::abort();  // a message it says it copied is within the buffer
    return 0;
}
