#pragma once

#include <cstddef>
#include <cstdint>

#include "Comms/Ip/IpMessageAssembler.h"
#include "Comms/Ip/IpReceiveBuffer.h"
#include "Utility/ByteSequence.h"

// The receiving half of an IP station without its socket: the bytes read and not yet consumed,
// cut one frame at a time. Each step looks at the front of the pending bytes, hands out the
// message or the bad bytes with their reason, and drops what the assembler's status says. The
// station decides from the status what to wait for.
class IpFrameIntake {
public:
    // Reasons of a bad frame, as the router names them.
    enum Reason : std::int32_t {
        ReasonApplicationMessage = 2,
        ReasonMd5 = 4,
        ReasonDelimiter = 5,
        ReasonLength = 6,
        ReasonProtocolIdentifier = 7,
    };

    struct Step {
        int status = IpMessageAssembler::Incomplete;
        bool delivered = false;  // message holds one application message
        ByteSequence message;
        bool bad = false;  // badBytes were dropped for reason
        std::int32_t reason = 0;
        ByteSequence badBytes;
    };

    explicit IpFrameIntake(bool expectLcc) : m_expectLcc(expectLcc) {}

    void append(const std::uint8_t* bytes, std::size_t count) { m_pending.append(bytes, count); }
    void clear() { m_pending.clear(); }
    bool empty() const { return m_pending.empty(); }
    std::size_t size() const { return m_pending.size(); }
    ByteSequence pendingBytes() const { return m_pending.toByteSequence(); }

    // One frame from the front. An incomplete frame consumes nothing; every other status
    // consumes at least one byte, so repeated steps always end.
    Step step();

    // The reason of a whole frame that failed to unwrap, by the library's result.
    static std::int32_t reasonFor(std::int32_t libraryResult);

private:
    IpMessageAssembler m_assembler;
    IpReceiveBuffer m_pending;
    bool m_expectLcc;
};
