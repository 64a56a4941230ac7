// The byte stream of an IP link, cut into frames the way the IP stations cut it: through their
// receive buffer, each answer checked against the assembler's plain form over the same bytes. The
// first byte says which protocol identifier is expected (LCC or outstation); then come the pieces
// the socket delivers, each a length byte and its bytes. libOstrel.so is loaded from beside the
// program.

#include <cstdlib>

#include "Comms/Ip/IpMessageAssembler.h"
#include "Comms/Ip/IpReceiveBuffer.h"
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
    IpMessageAssembler plain;
    IpReceiveBuffer pending;
    while (!input.atEnd()) {
        pending.append(input.piece(255));
        for (;;) {
            const ByteSequence before = pending.toByteSequence();
            ByteSequence output;
            std::int32_t position = -1;
            std::int32_t libraryResult = 0;
            const int status =
                assembler.assemble(pending, output, position, libraryResult, expectLcc);

            ByteSequence plainOutput;
            std::int32_t plainPosition = -1;
            std::int32_t plainResult = 0;
            const int plainStatus =
                plain.assemble(before, plainOutput, plainPosition, plainResult, expectLcc);
            if (plainStatus != status || plainPosition != position ||
                (status != IpMessageAssembler::Incomplete && !(plainOutput == output)))
                std::abort();  // both forms cut the stream alike

            if (status == IpMessageAssembler::Incomplete)
                break;
            const std::size_t consumed =
                IpMessageAssembler::consumedBy(status, position, before.size());
            // Every other answer consumes bytes that are there, or the stream would stall.
            if (consumed == 0 || consumed > before.size())
                std::abort();
            pending.consume(consumed);
        }
    }
    return 0;
}
