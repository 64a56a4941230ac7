/*
 * Checks each received frame in a fixed order before any link state sees it: length and FCS, then
 * address and control field, then whether its kind may come as command or response, then its
 * length for that kind, and last its N(R) against the window. Each refusal ends either as a drop,
 * counted by reason, or, in information transfer only, as an FRMR reason; outside information
 * transfer a reject becomes a Refused drop. Verdict fields set before a refusal (control, P/F,
 * command) still reach the caller.
 */
#include "Comms/LAPB/FrameGate.h"

#include "Comms/LAPB/SequenceWindow.h"
#include "Utility/Checksums.h"

FrameRejectBits frameRejectBits(FrameRejectReason reason)
{
    FrameRejectBits bits;
    // W is set for ControlField and UnexpectedInfo, so UnexpectedInfo yields W and X together;
    // None yields all four bits false.
    bits.w =
        reason == FrameRejectReason::ControlField || reason == FrameRejectReason::UnexpectedInfo;
    bits.x = reason == FrameRejectReason::UnexpectedInfo;
    bits.y = reason == FrameRejectReason::InfoTooLong;
    bits.z = reason == FrameRejectReason::InvalidNr;
    return bits;
}

void FrameGate::setAddresses(std::uint8_t receiveCommand, std::uint8_t receiveResponse)
{
    m_receiveCommand = receiveCommand;
    m_receiveResponse = receiveResponse;
}

FrameGate::Verdict FrameGate::drop(Verdict verdict, Drop reason)
{
    ++m_drops[static_cast<std::size_t>(reason)];
    verdict.action = Action::Drop;
    return verdict;
}

FrameGate::Verdict FrameGate::reject(Verdict verdict, FrameRejectReason reason,
                                     bool informationTransfer)
{
    // No FRMR goes out outside information transfer, so the reject is counted as a Refused drop
    // instead.
    if (!informationTransfer)
        return drop(verdict, Drop::Refused);
    verdict.action = Action::Reject;
    verdict.reason = reason;
    return verdict;
}

FrameGate::Verdict FrameGate::check(const SDLCFrame& frame, bool informationTransfer,
                                    const SequenceWindow* window)
{
    Verdict verdict;
    // A frame cut short or damaged on the line is not the peer's doing: drop it quietly, in every
    // state, and let the timers recover.
    if (frame.getLength() < static_cast<std::int32_t>(SDLCFrame::kMinFrameSize))
        return drop(verdict, Drop::Damaged);
    if (frame.includesFcs() && !hasGoodFcs(frame.getBytes(true)))
        return drop(verdict, Drop::Damaged);

    std::uint8_t address = 0;
    if (!frame.getAddress(address) || !frame.getControl(verdict.control) ||
        !frame.getPollFinal(verdict.pollFinal))
        return drop(verdict, Drop::Damaged);
    verdict.command = address == m_receiveCommand;
    const bool response = address == m_receiveResponse;
    // A frame matching neither receive address belongs to another link and gets no answer.
    if (!verdict.command && !response)
        return drop(verdict, Drop::ForeignAddress);
    verdict.pollCommand = verdict.pollFinal && verdict.command;
    verdict.finalResponse = verdict.pollFinal && response;

    const FrameType type = frame.getType();
    switch (type) {
    case FrameType::INFO:
    case FrameType::SABM:
    case FrameType::DISC:
        // I-frames, SABM and DISC may only be commands, and DM, UA and FRMR only responses; the
        // wrong direction is a ControlField reject.
        if (response)
            return reject(verdict, FrameRejectReason::ControlField, informationTransfer);
        break;
    case FrameType::RR:
    case FrameType::RNR:
    case FrameType::SREJ:
    case FrameType::REJ:
        break;
    case FrameType::DM:
    case FrameType::UA:
    case FrameType::FRMR:
        if (verdict.command)
            return reject(verdict, FrameRejectReason::ControlField, informationTransfer);
        break;
    default: {
        // A kind the link does not take, or one the parser refused; the reason follows what the
        // parser found.
        FrameRejectReason reason = FrameRejectReason::ControlField;
        // When the parser flagged both Y and X, Y is tested first, so the reason is InfoTooLong.
        if (type == FrameType::INVALID) {
            if (frame.getY())
                reason = FrameRejectReason::InfoTooLong;
            else if (frame.getX())
                reason = FrameRejectReason::UnexpectedInfo;
        }
        // Outside information transfer, a poll command of an unusable kind is answered with DM F=1
        // rather than dropped silently.
        if (!informationTransfer && verdict.pollCommand) {
            verdict.action = Action::AnswerDm;
            return verdict;
        }
        return reject(verdict, reason, informationTransfer);
    }
    }

    switch (type) {
    case FrameType::INFO:
        // Result 1 is handled as an I-frame with no I-field, and result 2 as one longer than
        // kMaxFrameOctets.
        switch (frame.checkLength(5, kMaxFrameOctets)) {
        case 1:
            return drop(verdict, Drop::NoInfoField);
        case 2:
            return reject(verdict, FrameRejectReason::InfoTooLong, informationTransfer);
        default:
            break;
        }
        break;
    case FrameType::FRMR:
        // An FRMR must be exactly 7 octets; any other length is dropped without an answer.
        if (frame.checkLength(7, 7) != 0)
            return drop(verdict, Drop::NoInfoField);
        break;
    default:
        // Supervisory and other unnumbered frames must be exactly 4 octets: fewer counts as
        // damage, more as an I-field that is not permitted.
        switch (frame.checkLength(4, 4)) {
        case 1:
            return drop(verdict, Drop::Damaged);
        case 2:
            return reject(verdict, FrameRejectReason::UnexpectedInfo, informationTransfer);
        default:
            break;
        }
        break;
    }

    // Unnumbered frames carry no N(R), and a null window lets every N(R) pass.
    if (frame.isUnnumbered() || !window || window->isValidNr(frame.getNr())) {
        verdict.action = Action::Accept;
        return verdict;
    }
    return reject(verdict, FrameRejectReason::InvalidNr, informationTransfer);
}
