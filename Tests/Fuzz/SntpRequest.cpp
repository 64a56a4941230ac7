// The time service's answer to whatever arrives on its UDP port: anything that is not a client
// request of 48 bytes or more gets no reply; a request gets exactly one 48-byte reply, which
// carries the request's transmit time as its originate time and reads nothing past the request.

#include <cstdlib>
#include <vector>

#include "Platform/LocalTimeService.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A copy of exactly the input's size, so that a read past it is caught.
    const std::vector<std::uint8_t> request(data, data + size);
    const auto reply = platform::sntpReply(request.data(), request.size(), 0x1111111122222222ULL,
                                           0x3333333344444444ULL, 1);
    const bool isRequest = size >= 48 && (data[0] & 0x07) == 3;
    if (reply.empty() != !isRequest)
        std::abort();
    if (!reply.empty()) {
        if (reply.size() != 48 || (reply[0] & 0x07) != 4)
            std::abort();
        for (std::size_t i = 0; i < 8; ++i)
            if (reply[24 + i] != data[40 + i])
                std::abort();
    }
    return 0;
}
