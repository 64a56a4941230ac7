// Information transfer (link state 4) of the LAPB driver: its timer and frame actions and the
// window helpers they share. The other link states are in CommsDriverLAPB.cpp.

#include "Comms/LAPB/CommsDriverLAPB.h"

// ---- Timer actions --------------------------------------------------------------------------

void CommsDriverLAPB::timersInformationTransfer()
{
    switch (getSubState()) {
    case SubReady:
        if (m_linkTimerExpired) {
            sendCounted(FrameType::RR);
            setSubState(SubPolling);
        } else if (sendNextInfoFrame()) {
            m_t1.start();
            setSubState(SubOutstanding);
        }
        break;
    case SubOutstanding:
        if (m_t1Expired) {
            sendCounted(FrameType::RR);
            countLinkError();
            setSubState(SubPolling);
        } else if (sendNextInfoFrame() || m_window.outstanding() > 0) {
            // Whatever is outstanding has T1 behind it.
            if (!m_t1.isRunning())
                m_t1.start();
        }
        break;
    case SubPolling:
    case SubPeerBusy:
        if (!m_t1Expired)
            break;
        if (m_retryCount < kN2 - 1) {
            sendCounted(FrameType::RR);
            countLinkError();
        } else {
            resetLink();
        }
        break;
    default:
        break;
    }
}

// Polls went unanswered, or the peer's DM says its link is down: set the link up again.
void CommsDriverLAPB::resetLink()
{
    m_retryCount = 0;
    linkDown();
    sendCounted(FrameType::SABM);
    countLinkError();
    setLinkState(LinkSetUp);
    setSubState(SubSabmSent);
}

// ---- Frame actions --------------------------------------------------------------------------

void CommsDriverLAPB::framesInformationTransfer(const SDLCFrame& frame,
                                                const FrameGate::Verdict& verdict)
{
    const bool pf = verdict.pollFinal;
    const bool pollCommand = verdict.pollCommand;
    const std::int32_t subState = getSubState();
    switch (frame.getType()) {
    // The rows every sub-state shares.
    case FrameType::SABM:
        // A link reset by the peer, in place; it also ends the peer's busy condition.
        sendResponse(FrameType::UA, pf);
        linkUp();
        if (subState == SubPeerBusy) {
            m_retryCount = 0;
            m_t1.stop();
            setSubState(SubReady);
        }
        break;
    case FrameType::DISC:
        sendResponse(FrameType::UA, pf);
        linkDown();
        m_retryCount = 0;
        setLinkState(LinkDisconnected);
        setSubState(SubReady);
        break;
    case FrameType::DM:
        // The peer is not in information transfer (it reset or lost the link): set the link up
        // again at once instead of sending into a link the peer no longer holds.
        resetLink();
        return;
    default: {
        // The peer's T1 recovery: it goes back to our V(R), so our REJ is no longer outstanding.
        if (pollCommand && frame.isSupervisory())
            m_window.clearRejectCondition();
        const FrameType type = frame.getType();
        const bool polling = m_pollOutstanding || subState == SubPolling;
        if (verdict.finalResponse && polling && (type == FrameType::RR || type == FrameType::REJ)) {
            takeFinalResponse(frame);
            break;
        }
        if (verdict.finalResponse)
            m_pollOutstanding = false;
        if (type == FrameType::REJ) {
            takeReject(frame, pollCommand);
            break;
        }
        // The N(R) of every numbered frame acknowledges, whatever the sub-state and also when
        // the frame is out of sequence; the gate found it valid.
        const bool acknowledged = !frame.isUnnumbered() && acknowledgeUpTo(frame.getNr());
        switch (subState) {
        case SubReady:
            framesReady(frame, pollCommand);
            break;
        case SubOutstanding:
            framesOutstanding(frame, pollCommand, acknowledged);
            break;
        case SubPolling:
            framesPolling(frame, pollCommand);
            break;
        case SubPeerBusy:
            framesPeerBusy(frame, pollCommand);
            break;
        default:
            break;
        }
        break;
    }
    }
    // In information transfer the link timer measures the time since the last frame received.
    m_linkTimer.start();
}

void CommsDriverLAPB::framesReady(const SDLCFrame& frame, bool pollCommand)
{
    switch (frame.getType()) {
    case FrameType::INFO:
        if (!takeInSequence(frame, pollCommand))
            break;
        deliverInfoField(frame);
        if (answerInfoFrame(pollCommand)) {
            m_t1.start();
            setSubState(SubOutstanding);
        }
        break;
    case FrameType::RR:
        // Only a poll is answered: two idle links answering each other's RR would never stop.
        // The next I-frame may go out all the same.
        if (pollCommand) {
            sendResponse(FrameType::RR, true);
        } else if (sendNextInfoFrame()) {
            m_t1.start();
            setSubState(SubOutstanding);
        }
        break;
    case FrameType::RNR:
        // T1 runs, as after an RNR with frames outstanding, so that a lost RR cannot leave the
        // link busy for good.
        notePeerBusy(frame, pollCommand);
        break;
    case FrameType::FRMR:
        setUpAgain();
        break;
    default:
        break;
    }
}

// T1 runs from the last acknowledgement that freed a frame: frames that only pass by (the peer's
// own I-frames, idle RRs) do not put off the recovery of a lost frame of ours.
void CommsDriverLAPB::framesOutstanding(const SDLCFrame& frame, bool pollCommand, bool acknowledged)
{
    if (acknowledged) {
        m_retryCount = 0;
        if (m_window.outstanding() > 0)
            m_t1.start();
        else
            m_t1.stop();
    }
    switch (frame.getType()) {
    case FrameType::INFO:
        if (!takeInSequence(frame, pollCommand)) {
            if (m_window.outstanding() == 0)
                setSubState(SubReady);
            break;
        }
        deliverInfoField(frame);
        if (answerInfoFrame(pollCommand) && !m_t1.isRunning())
            m_t1.start();
        break;
    case FrameType::RR:
        if (pollCommand)
            sendResponse(FrameType::RR, true);
        if (m_window.outstanding() == 0)
            setSubState(SubReady);
        break;
    case FrameType::RNR:
        notePeerBusy(frame, pollCommand);
        break;
    default:
        break;
    }
}

void CommsDriverLAPB::framesPolling(const SDLCFrame& frame, bool pollCommand)
{
    switch (frame.getType()) {
    case FrameType::INFO:
        if (!takeInSequence(frame, pollCommand))
            break;
        if (pollCommand)
            sendResponse(FrameType::RR, true);
        deliverInfoField(frame);
        break;
    case FrameType::RR:
        // The final response was taken as the checkpoint before.
        if (pollCommand)
            sendResponse(FrameType::RR, true);
        break;
    case FrameType::RNR:
        m_retryCount = 0;
        sendResponse(FrameType::RR, true);
        m_retryCount = 1;
        m_t1.start();
        setSubState(SubPeerBusy);
        break;
    default:
        break;
    }
}

void CommsDriverLAPB::framesPeerBusy(const SDLCFrame& frame, bool pollCommand)
{
    switch (frame.getType()) {
    case FrameType::INFO:
        if (!takeInSequence(frame, pollCommand))
            break;
        deliverInfoField(frame);
        if (answerInfoFrame(pollCommand)) {
            m_t1.start();
            m_retryCount = 0;
            setSubState(SubOutstanding);
        }
        break;
    case FrameType::RR:
        // The peer is ready again: everything not acknowledged goes again.
        goBackTo(frame.getNr());
        if (pollCommand)
            sendResponse(FrameType::RR, true);
        break;
    case FrameType::RNR:
        notePeerBusy(frame, pollCommand);
        break;
    default:
        break;
    }
}

// An I-frame with N(S) = V(R) is taken (V(R) steps on). The first one out of sequence draws a
// REJ; later ones are dropped without another until the expected frame arrives, so that a
// go-back is asked for once. A poll among them is still answered.
bool CommsDriverLAPB::takeInSequence(const SDLCFrame& frame, bool pollCommand)
{
    switch (m_window.receive(frame.getNs())) {
    case SequenceWindow::Receipt::InSequence:
        return true;
    case SequenceWindow::Receipt::Reject:
        sendResponse(FrameType::REJ, pollCommand);
        return false;
    default:
        if (pollCommand)
            sendResponse(FrameType::REJ, true);
        return false;
    }
}

// The acknowledgement of a received I-frame: RR F=1 to a poll command, otherwise the next
// I-frame, or RR F=0 when there is none to send. True when an I-frame went out.
bool CommsDriverLAPB::answerInfoFrame(bool pollCommand)
{
    if (pollCommand) {
        sendResponse(FrameType::RR, true);
        return false;
    }
    if (sendNextInfoFrame())
        return true;
    sendResponse(FrameType::RR, false);
    return false;
}

void CommsDriverLAPB::notePeerBusy(const SDLCFrame& frame, bool pollCommand)
{
    m_retryCount = 0;
    m_t1.start();
    acknowledgeUpTo(frame.getNr());
    if (pollCommand)
        sendResponse(FrameType::RR, true);
    setSubState(SubPeerBusy);
}

// ---- Window helpers -------------------------------------------------------------------------

bool CommsDriverLAPB::sendNextInfoFrame()
{
    ByteSequence payload;
    std::uint32_t ns = 0;
    if (!m_window.takeNext(payload, ns))
        return false;
    sendFrame(SDLCFrame(m_txCommandAddress, false, FrameType::INFO, m_window.vr(), ns, payload));
    return true;
}

// True when the N(R) freed frames.
bool CommsDriverLAPB::acknowledgeUpTo(std::uint32_t nr)
{
    const std::uint32_t before = m_window.va();
    m_window.acknowledge(nr);
    return m_window.va() != before;
}

// Every frame from N(R) on goes again, in order, ahead of anything queued since.
void CommsDriverLAPB::goBackTo(std::uint32_t nr)
{
    m_window.goBack(nr);
    m_retryCount = 0;
    m_t1.stop();
    setSubState(SubReady);
}

// A REJ sends the frames again from its N(R), also when they already went out again after an
// earlier go-back: the peer sends one REJ per gap, so a second one means the frame it asks for
// was lost once more.
void CommsDriverLAPB::takeReject(const SDLCFrame& frame, bool pollCommand)
{
    const std::uint32_t nr = frame.getNr();
    goBackTo(nr);
    if (m_pollOutstanding)
        m_rejectGoBackSincePoll = static_cast<std::int32_t>(nr);
    if (pollCommand)
        sendResponse(FrameType::RR, true);
}

// The final response to our poll (RR or REJ, F=1) tells what the peer had received when the poll
// arrived: the frames from its N(R) on go again. Checkpoint rule: when a REJ with the same N(R)
// has already sent them again since the poll went out, they are not sent a third time.
void CommsDriverLAPB::takeFinalResponse(const SDLCFrame& frame)
{
    const std::uint32_t nr = frame.getNr();
    const bool inhibited = m_rejectGoBackSincePoll == static_cast<std::int32_t>(nr);
    m_pollOutstanding = false;
    m_rejectGoBackSincePoll = -1;
    if (!inhibited) {
        goBackTo(nr);
        return;
    }
    m_retryCount = 0;
    acknowledgeUpTo(nr);
    if (m_window.outstanding() > 0) {
        if (!m_t1.isRunning())
            m_t1.start();
        setSubState(SubOutstanding);
    } else {
        m_t1.stop();
        setSubState(SubReady);
    }
}

void CommsDriverLAPB::deliverInfoField(const SDLCFrame& frame)
{
    ByteSequence packet;
    if (!frame.getInfoField(packet))
        return;
    ByteSequence message;
    PacketHeader header;
    if (m_assembler.addLccPacket(packet, message, header) && m_router)
        m_router->receiveLapb(header, message);
}
