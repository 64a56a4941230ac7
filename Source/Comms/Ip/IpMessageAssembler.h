#pragma once

#include "Comms/Ip/IpReceiveBuffer.h"
#include "Comms/Ip/OstrelDLLFunc.h"
#include "Utility/ByteSequence.h"

#include <cstddef>
#include <cstdint>

// Finds and checks one IP frame at the start of the bytes received so far. It keeps no bytes
// between calls: the caller passes all its pending bytes every time and drops what the status says.
class IpMessageAssembler {
public:
    enum Status : int {
        Complete = 0,    // one valid frame, nothing after it: output = message, consume all
        Incomplete = 1,  // fewer than 4 bytes, or no delimiter yet: consume nothing
        Bad = 2,         // length over the limit and no delimiter, or one bad frame: consume all
        CompleteWithMore = 3,  // valid frame, more bytes follow: output = message, consume it + 26
        BadWithMore =
            4,  // delimiter after the announced end, or a bad frame and more: consume position + 4
        DelimiterTooEarly = 5,  // consume position + 4
        TooLong = 6,            // the frame exceeds 1024 bytes: consume position + 4
        NoDelimiter = 7,        // no delimiter in more than 1024 bytes: consume 1024
    };
    static constexpr std::int32_t FrameLimit = 1024;

    IpMessageAssembler();
    virtual ~IpMessageAssembler() = default;

    // position: the delimiter's index, -1 when there is none. libraryResult: written only when a
    // whole frame failed to unwrap (library result 1 to 5, or -1 for a wrong protocol identifier
    // or a missing library).
    int assemble(const ByteSequence& received, ByteSequence& output, std::int32_t& position,
                 std::int32_t& libraryResult, bool expectLcc);
    // The same over a station's receive buffer, consumed from its front. The buffer remembers
    // how far no delimiter was found, so noise is looked at once however long it waits.
    int assemble(IpReceiveBuffer& pending, ByteSequence& output, std::int32_t& position,
                 std::int32_t& libraryResult, bool expectLcc);
    // How many of the total bytes passed the caller drops after a status (the delimiter's
    // position as assemble gave it).
    static std::size_t consumedBy(int status, std::int32_t position, std::size_t total);
    void reset();
    // One whole frame: 0 and the message, or the failure and the frame itself.
    std::int32_t unwrap(const ByteSequence& frame, ByteSequence& output, bool expectLcc);

private:
    // whole: the same bytes as a sequence to share for outputs of all of them, or null.
    // searchFrom: no delimiter starts before it; updated for the next call over the same bytes.
    int assembleBytes(const std::uint8_t* bytes, std::size_t total, const ByteSequence* whole,
                      std::size_t& searchFrom, ByteSequence& output, std::int32_t& position,
                      std::int32_t& libraryResult, bool expectLcc);
    static std::int32_t findDelimiter(const std::uint8_t* bytes, std::size_t total,
                                      std::uint32_t announced, std::size_t searchFrom);

    ByteSequence m_buffer;
    OstrelDLLFunc m_library;
    std::int32_t m_announced = 0;
};
