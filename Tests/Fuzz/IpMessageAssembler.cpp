// The byte stream of an IP link, cut into frames the way the IP stations cut it. The first byte
// says which protocol identifier is expected (LCC or outstation); then come the pieces the socket
// delivers, each a length byte and its bytes. libOstrel.so is loaded from beside the program.

#include <cstdlib>

#include "Comms/Ip/IpMessageAssembler.h"
#include "FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Held for the whole run: libFuzzer keeps counters inside the library, which must not be
    // unloaded when the last assembler goes.
    static OstrelDLLFunc keepLoaded;
    if (!keepLoaded.isLoaded() && !keepLoaded.load())
        std::abort();
    fuzz::InputReader input(data, size);
    const bool expectLcc = (input.byte() & 1) != 0;
    IpMessageAssembler assembler;
    ByteSequence pending;
    while (!input.atEnd()) {
        pending.append(input.piece(255));
        for (;;) {
            ByteSequence output;
            std::int32_t position = -1;
            std::int32_t libraryResult = 0;
            const int status =
                assembler.assemble(pending, output, position, libraryResult, expectLcc);
            std::size_t consumed = 0;
            switch (status) {
            case IpMessageAssembler::Incomplete:
                break;
            case IpMessageAssembler::Complete:
            case IpMessageAssembler::Bad:
                consumed = pending.size();
                break;
            case IpMessageAssembler::NoDelimiter:
                consumed = IpMessageAssembler::FrameLimit;
                break;
            default:
                consumed = static_cast<std::size_t>(position) + 4;
                break;
            }
            if (status == IpMessageAssembler::Incomplete)
                break;
            // Every other answer consumes bytes that are there, or the stream would stall.
            if (consumed == 0 || consumed > pending.size())
                std::abort();
            pending = pending.mid(consumed, pending.size() - consumed);
        }
    }
    return 0;
}
