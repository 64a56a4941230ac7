/*
 * Runs the assembler over the pending buffer in place and turns its status into a Step, holding
 * either the delivered message or the dropped bytes with a router reason, then consumes what
 * consumedBy gives for that status. reasonFor maps library unwrap results, treating any value
 * other than -1, 2, 4 or 5 as a length fault.
 */
#include "Comms/Ip/IpFrameIntake.h"

#include <algorithm>

std::int32_t IpFrameIntake::reasonFor(std::int32_t libraryResult)
{
    switch (libraryResult) {
    case -1:
        return ReasonProtocolIdentifier;
    case 2:
        return ReasonApplicationMessage;
    case 4:
        return ReasonMd5;
    case 5:
        return ReasonDelimiter;
    default:
        return ReasonLength;
    }
}

IpFrameIntake::Step IpFrameIntake::step()
{
    Step result;
    ByteSequence output;
    std::int32_t position = -1;
    std::int32_t libraryResult = -2;  // stays so when no whole frame was unwrapped
    const std::size_t total = m_pending.size();
    result.status = m_assembler.assemble(m_pending, output, position, libraryResult, m_expectLcc);
    // Bad bytes for length faults run through the delimiter: a delimiter at position 10 of 30
    // pending bytes gives 14; with no delimiter, all 30.
    const std::size_t throughDelimiter =
        position < 0 ? total : std::min(total, static_cast<std::size_t>(position) + 4);

    switch (result.status) {
    case IpMessageAssembler::Complete:
    case IpMessageAssembler::CompleteWithMore:
        result.delivered = true;
        result.message = std::move(output);
        break;
    case IpMessageAssembler::Bad:
    case IpMessageAssembler::BadWithMore:
        result.bad = true;
        result.reason = reasonFor(libraryResult);
        // Only a length reason reports raw pending bytes; any other reason comes from a failed
        // unwrap, so the frame that unwrap handed back is reported.
        if (result.reason == ReasonLength)
            result.badBytes = ByteSequence(m_pending.data(), throughDelimiter);
        else
            result.badBytes = std::move(output);  // the frame itself
        break;
    case IpMessageAssembler::DelimiterTooEarly:
    case IpMessageAssembler::TooLong:
        result.bad = true;
        result.reason = ReasonLength;
        result.badBytes = ByteSequence(m_pending.data(), throughDelimiter);
        break;
    case IpMessageAssembler::NoDelimiter:
        result.bad = true;
        result.reason = ReasonLength;
        // At most FrameLimit bytes, the same count consumedBy drops for NoDelimiter.
        result.badBytes = ByteSequence(
            m_pending.data(), std::min<std::size_t>(total, IpMessageAssembler::FrameLimit));
        break;
    default:
        return result;  // incomplete: keep everything
    }
    // Reached only for statuses that consume; an incomplete frame returned above with the buffer
    // untouched.
    m_pending.consume(IpMessageAssembler::consumedBy(result.status, position, total));
    return result;
}
