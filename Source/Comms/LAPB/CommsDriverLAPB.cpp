#include "Comms/LAPB/CommsDriverLAPB.h"

#include <cstdio>
#include <system_error>

#include "Comms/Adapters/SccDevice.h"
#include "Comms/CommsStatistics.h"
#include "Logger/LogType.h"
#include "Logger/Logger.h"
#include "Platform/Clock.h"
#include "Protocol/Frames/MessagePacketizer.h"
#include "Protocol/Frames/PrecisionTimestamp.h"

namespace {

constexpr std::int32_t kThreadPriority = 15;  // time-critical
constexpr std::uint32_t kStopTimeoutMs = 10000;
constexpr std::size_t kHeaderFormCodeIndex = 4;

// The operating system's text for an error code; empty when it has none.
std::string systemErrorText(std::uint32_t code)
{
    std::string text = std::system_category().message(static_cast<int>(code));
    if (text.rfind("Unknown error", 0) == 0)
        return std::string();
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

// Whether a queued payload is the last packet of its message (the header form's code byte is
// not a continuation code; a raw payload is a message of its own).
bool endsMessage(const ByteSequence& payload)
{
    if (payload.size() <= kHeaderFormCodeIndex)
        return true;
    std::uint8_t finalCode = 0;
    return !MessagePacketizer::isContinuationCode(payload[kHeaderFormCodeIndex], finalCode);
}

std::string hexByte(std::uint8_t value)
{
    char text[4];
    std::snprintf(text, sizeof text, "%02X", value);
    return text;
}

}  // namespace

CommsDriverLAPB::CommsDriverLAPB(SccDevice* adapter, std::uint8_t role, Logger* logger,
                                 LapbRouterLink* router)
    : m_adapter(adapter),
      m_logger(logger),
      m_router(router),
      m_statistics(&CommsStatistics::instance())
{
    setAddressRoles(role);
}

CommsDriverLAPB::~CommsDriverLAPB()
{
    // The thread uses this object's members: it must end before they go.
    Active::stop(kStopTimeoutMs);
}

void CommsDriverLAPB::setSccDevice(SccDevice* adapter)
{
    m_adapter = adapter;
}

void CommsDriverLAPB::setLccSimulationMode(std::uint8_t lccAddress)
{
    m_operatingMode = OperatingMode::LccSimulation;
    m_lccAddress = lccAddress;
    setAddressRoles(0);
    m_assembler.setLccSimulationMode();
}

void CommsDriverLAPB::setInstationLccMode(std::uint8_t lccAddress)
{
    m_operatingMode = OperatingMode::InstationLcc;
    m_lccAddress = lccAddress;
    setAddressRoles(1);
    m_assembler.setInstationLccMode();
}

void CommsDriverLAPB::setAddressRoles(std::uint8_t role)
{
    if (role != 0) {
        m_txCommandAddress = kAddressB;
        m_txResponseAddress = kAddressA;
        m_rxCommandAddress = kAddressA;
        m_rxResponseAddress = kAddressB;
    } else {
        m_txCommandAddress = kAddressA;
        m_txResponseAddress = kAddressB;
        m_rxCommandAddress = kAddressB;
        m_rxResponseAddress = kAddressA;
    }
    m_gate.setAddresses(m_rxCommandAddress, m_rxResponseAddress);
}

bool CommsDriverLAPB::start()
{
    return Active::start(kThreadPriority);
}

bool CommsDriverLAPB::stop()
{
    return Active::stop(kStopTimeoutMs);
}

void CommsDriverLAPB::connect()
{
    m_request.store(RequestConnect);
}

void CommsDriverLAPB::disconnect()
{
    m_request.store(RequestDisconnect);
}

void CommsDriverLAPB::queueMessage(MessageTag /*tag*/, std::uint8_t headerByte0,
                                   std::uint8_t headerByte1, std::uint8_t headerByte3,
                                   const ByteSequence& message)
{
    MessagePacketizer packetizer(message, headerByte0, headerByte1, headerByte3, 0, false);
    ByteSequence packet;
    while (packetizer.nextPacket(packet))
        m_window.queue(packet);
}

void CommsDriverLAPB::queueRawMessage(const ByteSequence& message, std::uint8_t headerByte0,
                                      std::uint8_t headerByte1, std::uint8_t headerByte3)
{
    ByteSequence payload;
    payload.reserve(4 + message.size());
    payload.append(headerByte0);
    payload.append(headerByte1);
    payload.append(static_cast<std::uint8_t>(0x00));
    payload.append(headerByte3);
    payload.append(message);
    if (payload.size() > SDLCFrame::kMaxInfoFieldSize) {
        // An I-frame this long would draw a frame reject from the peer and reset the link.
        if (m_logger) {
            m_logger->logSystem(
                "LAPB MESSAGE TOO LONG",
                "A message of " + std::to_string(message.size()) + " bytes for LCC " +
                    hexByte(m_lccAddress) + " does not fit in one I-frame of at most " +
                    std::to_string(SDLCFrame::kMaxInfoFieldSize) + " bytes and was not sent.\r\n");
        }
        return;
    }
    m_window.queue(std::move(payload));
}

std::int32_t CommsDriverLAPB::run(bool /*flag*/)
{
    SccDevice* adapter = m_adapter;
    if (!adapter)
        return 0;
    adapter->initialise();
    discardQueues("when the link driver started");
    while (noStopRequested(0)) {
        if (m_router)
            m_router->process();
        service();
        platform::sleepMs(1);
    }
    if (m_router)
        m_router->resetTimeouts();
    return 0;
}

void CommsDriverLAPB::service()
{
    applyRequest();
    processTimers();

    SccDevice* adapter = m_adapter;
    if (!adapter)
        return;
    SDLCFrame frame;
    if (!adapter->receive(frame)) {
        logAdapterError(true);
        return;
    }
    if (!frame.isEmpty() && !frame.includesFcs()) {
        // Checked as it would have come off the line.
        frame = SDLCFrame(frame.getBytes(false), false);
    }
    FrameGate::Verdict verdict;
    if (acceptFrame(frame, verdict))
        processFrame(frame, verdict);
}

void CommsDriverLAPB::applyRequest()
{
    switch (m_request.exchange(RequestNone)) {
    case RequestConnect:
        setLinkState(LinkSetUp);
        setSubState(SubReady);
        m_linkTimer.start();
        break;
    case RequestDisconnect:
        setLinkState(LinkDisconnecting);
        setSubState(SubReady);
        break;
    default:
        break;
    }
}

// ---- Timer actions --------------------------------------------------------------------------

void CommsDriverLAPB::processTimers()
{
    m_t1Expired = m_t1.hasExpired();
    m_linkTimerExpired = m_linkTimer.hasExpired();
    switch (getLinkState()) {
    case LinkSetUp:
        timersSetUp();
        break;
    case LinkSetUpFailed:
        timersSetUpFailed();
        break;
    case LinkDisconnecting:
        timersDisconnecting();
        break;
    case LinkInformationTransfer:
        timersInformationTransfer();
        break;
    case LinkFrameReject:
        timersFrameReject();
        break;
    case LinkDisconnected:
        timersDisconnected();
        break;
    default:
        break;
    }
}

void CommsDriverLAPB::timersSetUp()
{
    switch (getSubState()) {
    case SubReady:
        if (m_linkTimerExpired) {
            sendCounted(FrameType::SABM);
            setSubState(SubSabmSent);
        }
        break;
    case SubSabmSent:
        // A SABM waiting for its answer always has T1 behind it, so set-up never stalls.
        if (!m_t1Expired && m_t1.isRunning())
            break;
        if (!repeatUntilN2(FrameType::SABM)) {
            m_retryCount = 0;
            countLinkError();
            setLinkState(LinkSetUpFailed);
            setSubState(SubReady);
            timersSetUpFailed();
        }
        break;
    default:
        break;
    }
}

void CommsDriverLAPB::timersSetUpFailed()
{
    switch (getSubState()) {
    case SubReady:
        sendResponse(FrameType::DM, true);
        m_linkTimer.start();
        setSubState(SubDmSent);
        break;
    case SubDmSent:
        if (m_linkTimerExpired) {
            setLinkState(LinkSetUp);
            setSubState(SubReady);
            timersSetUp();
        }
        break;
    default:
        break;
    }
}

void CommsDriverLAPB::timersDisconnecting()
{
    switch (getSubState()) {
    case SubReady:
        sendCounted(FrameType::DISC);
        setSubState(SubDiscSent);
        break;
    case SubDiscSent:
        if (!m_t1Expired && m_t1.isRunning())
            break;
        if (!repeatUntilN2(FrameType::DISC)) {
            linkDown();
            m_retryCount = 0;
            countLinkError();
            setLinkState(LinkDisconnected);
            setSubState(SubReady);
            // The disconnected state sets the link up again one link timer from now.
            m_linkTimer.start();
        }
        break;
    default:
        break;
    }
}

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
            resetAfterUnansweredPolls();
        }
        break;
    default:
        break;
    }
}

void CommsDriverLAPB::timersFrameReject()
{
    if (m_linkTimerExpired) {
        setLinkState(LinkSetUp);
        setSubState(SubReady);
        timersSetUp();
    }
}

void CommsDriverLAPB::timersDisconnected()
{
    if (m_linkTimerExpired) {
        setLinkState(LinkSetUp);  // the sub-state is kept
        timersSetUp();
    }
}

void CommsDriverLAPB::resetAfterUnansweredPolls()
{
    m_retryCount = 0;
    linkDown();
    sendCounted(FrameType::SABM);
    countLinkError();
    setLinkState(LinkSetUp);
    setSubState(SubSabmSent);
}

// SABM, DISC or a poll (RR command, P=1): counted against N2, answered within T1.
void CommsDriverLAPB::sendCounted(FrameType type)
{
    if (type == FrameType::RR)
        sendPoll();
    else
        sendCommand(type, true);
    ++m_retryCount;
    m_t1.start();
}

// T1 ran out on a SABM or DISC: send it again, one link error each, until N2 went out.
bool CommsDriverLAPB::repeatUntilN2(FrameType type)
{
    if (m_retryCount >= kN2)
        return false;
    sendCounted(type);
    countLinkError();
    return true;
}

// ---- Frame acceptance -----------------------------------------------------------------------

bool CommsDriverLAPB::acceptFrame(const SDLCFrame& frame, FrameGate::Verdict& verdict)
{
    verdict = m_gate.check(frame, getLinkState() == LinkInformationTransfer, &m_window);
    switch (verdict.action) {
    case FrameGate::Action::Accept:
        return true;
    case FrameGate::Action::Reject:
        rejectFrame(verdict);
        return false;
    case FrameGate::Action::AnswerDm:
        sendResponse(FrameType::DM, true);
        return false;
    default:
        return false;
    }
}

// The frame itself is not acted on; the link waits in the frame reject state for the peer's reset.
void CommsDriverLAPB::rejectFrame(const FrameGate::Verdict& verdict)
{
    m_rejectedControl = verdict.control;
    m_rejectedCommandResponse = !verdict.command;
    m_frameRejectReason = verdict.reason;
    sendFrameReject(verdict.pollCommand);
    setLinkState(LinkFrameReject);
    m_retryCount = 0;
    setSubState(SubReady);
    m_linkTimer.start();
}

// ---- Frame actions --------------------------------------------------------------------------

void CommsDriverLAPB::processFrame(const SDLCFrame& frame, const FrameGate::Verdict& verdict)
{
    const bool pf = verdict.pollFinal;
    const bool pollCommand = verdict.pollCommand;
    switch (getLinkState()) {
    case LinkSetUp:
        framesSetUp(frame);
        break;
    case LinkSetUpFailed:
        framesSetUpFailed(frame);
        break;
    case LinkDisconnecting:
        framesDisconnecting(frame, pf);
        break;
    case LinkInformationTransfer:
        framesInformationTransfer(frame, verdict);
        break;
    case LinkFrameReject:
        framesFrameReject(frame, pf, pollCommand);
        break;
    case LinkDisconnected:
        framesDisconnected(frame, pf, pollCommand);
        break;
    default:
        break;  // stopped: everything is ignored
    }
}

void CommsDriverLAPB::enterInformationTransfer(bool sendUa, bool finalBit)
{
    if (sendUa)
        sendResponse(FrameType::UA, finalBit);
    linkUp();
    m_retryCount = 0;
    m_t1.stop();
    m_linkTimer.start();
    setLinkState(LinkInformationTransfer);
    setSubState(SubReady);
}

void CommsDriverLAPB::framesSetUp(const SDLCFrame& frame)
{
    switch (frame.getType()) {
    case FrameType::SABM:
        enterInformationTransfer(true, true);
        break;
    case FrameType::UA:
        enterInformationTransfer(false, false);
        break;
    case FrameType::DM:
        break;
    default:
        sendResponse(FrameType::DM, true);
        break;
    }
}

void CommsDriverLAPB::framesSetUpFailed(const SDLCFrame& frame)
{
    if (frame.getType() == FrameType::SABM)
        enterInformationTransfer(true, true);
    else
        sendResponse(FrameType::DM, true);
}

void CommsDriverLAPB::framesDisconnecting(const SDLCFrame& frame, bool pf)
{
    const FrameType type = frame.getType();
    bool complete = false;
    if (type == FrameType::UA) {
        complete = true;
    } else if (type == FrameType::DM) {
        complete = pf;
    } else if (type == FrameType::DISC) {
        sendResponse(FrameType::UA, true);
        complete = true;
    }
    if (!complete)
        return;
    linkDown();
    m_retryCount = 0;
    m_t1.stop();
    m_linkTimer.start();
    setLinkState(LinkStopped);
    setSubState(SubReady);
}

void CommsDriverLAPB::framesFrameReject(const SDLCFrame& frame, bool pf, bool pollCommand)
{
    // Sub-state 10: our FRMR is out. Sub-state 6: the peer's FRMR was answered with SABM.
    const bool awaitingReset = getSubState() == SubReady;
    switch (frame.getType()) {
    case FrameType::DM:
        setUpAgain();
        return;
    case FrameType::SABM:
        enterInformationTransfer(true, awaitingReset ? pf : true);
        return;
    case FrameType::UA:
        if (!awaitingReset) {
            enterInformationTransfer(false, false);
            return;
        }
        break;
    case FrameType::DISC:
        if (awaitingReset) {
            sendResponse(FrameType::UA, pf);
            linkDown();
            m_retryCount = 0;
            m_t1.stop();
            m_linkTimer.start();
            setLinkState(LinkSetUp);
            setSubState(SubReady);
            return;
        }
        break;
    case FrameType::FRMR:
        if (awaitingReset) {
            sendCommand(FrameType::SABM, true);
            m_linkTimer.start();
            setSubState(SubSabmSent);
            return;
        }
        break;
    default:
        break;
    }
    // Everything else draws the same FRMR again.
    sendFrameReject(pollCommand);
    m_t1.start();
}

void CommsDriverLAPB::framesDisconnected(const SDLCFrame& frame, bool pf, bool pollCommand)
{
    switch (frame.getType()) {
    case FrameType::DM:
        if (!pf) {
            sendCommand(FrameType::SABM, true);
            m_retryCount = 0;
            m_linkTimer.start();
            // T1 as well, so that the SABM is repeated even if the peer stays silent.
            m_t1.start();
            setSubState(SubSabmSent);
        }
        break;
    case FrameType::SABM:
        enterInformationTransfer(true, true);
        break;
    case FrameType::UA:
        if (getSubState() == SubSabmSent)
            enterInformationTransfer(false, false);
        break;
    default:
        if (pollCommand)
            sendResponse(FrameType::DM, true);
        break;
    }
}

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
    case FrameType::REJ:
        retransmitFrom(frame, pollCommand, true);
        break;
    default:
        // The peer's T1 recovery: it goes back to our V(R), so our REJ is no longer outstanding.
        if (pollCommand && frame.isSupervisory())
            m_window.clearRejectCondition();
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
            framesPolling(frame, pollCommand, verdict.finalResponse);
            break;
        case SubPeerBusy:
            framesPeerBusy(frame, pollCommand);
            break;
        default:
            break;
        }
        break;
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
        [[fallthrough]];
    case FrameType::RR:
        if (answerWithInfoOrRr(pollCommand)) {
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
        if (answerWithInfoOrRr(pollCommand) && !m_t1.isRunning())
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

void CommsDriverLAPB::framesPolling(const SDLCFrame& frame, bool pollCommand, bool finalResponse)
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
        if (finalResponse)
            retransmitFrom(frame, pollCommand, false);
        else if (pollCommand)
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
        if (answerWithInfoOrRr(pollCommand)) {
            m_t1.start();
            m_retryCount = 0;
            setSubState(SubOutstanding);
        }
        break;
    case FrameType::RR:
        retransmitFrom(frame, pollCommand, false);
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

// The answer to a received I-frame or RR: RR F=1 to a poll command, otherwise the next I-frame,
// or RR F=0 when there is none to send. True when an I-frame went out.
bool CommsDriverLAPB::answerWithInfoOrRr(bool pollCommand)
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

// SABM at once, then set-up waits for the UA with T1 running.
void CommsDriverLAPB::setUpAgain()
{
    sendCommand(FrameType::SABM, true);
    m_t1.start();
    setLinkState(LinkSetUp);
    setSubState(SubSabmSent);
}

// ---- Information transfer helpers -----------------------------------------------------------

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

// Acknowledge up to N(R) and go back to the first frame not acknowledged: every later frame is
// sent again, in order, ahead of anything queued since. A REJ repeating the N(R) of a go-back
// still under way is only an acknowledgement.
void CommsDriverLAPB::retransmitFrom(const SDLCFrame& frame, bool pollCommand, bool byReject)
{
    if (!m_window.goBack(frame.getNr(), byReject)) {
        if (pollCommand)
            sendResponse(FrameType::RR, true);
        if (getSubState() == SubOutstanding && m_window.outstanding() == 0)
            setSubState(SubReady);
        return;
    }
    m_retryCount = 0;
    m_t1.stop();
    if (pollCommand)
        sendResponse(FrameType::RR, true);
    setSubState(SubReady);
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

// ---- Sending --------------------------------------------------------------------------------

void CommsDriverLAPB::sendFrame(const SDLCFrame& frame)
{
    SccDevice* adapter = m_adapter;
    if (!adapter)
        return;
    // A failed transmission counts as sent: the protocol recovers through its timers.
    if (!adapter->transmit(frame))
        logAdapterError(false);
}

void CommsDriverLAPB::sendCommand(FrameType type, bool poll)
{
    sendFrame(SDLCFrame(m_txCommandAddress, poll, type, 0, 0));
}

void CommsDriverLAPB::sendResponse(FrameType type, bool final)
{
    sendFrame(SDLCFrame(m_txResponseAddress, final, type, m_window.vr(), 0));
}

void CommsDriverLAPB::sendPoll()
{
    sendFrame(SDLCFrame(m_txCommandAddress, true, FrameType::RR, m_window.vr(), 0));
}

void CommsDriverLAPB::sendFrameReject(bool final)
{
    const FrameRejectBits bits = frameRejectBits(m_frameRejectReason);
    sendFrame(SDLCFrame(m_txResponseAddress, final, m_rejectedControl, m_window.vr(),
                        m_rejectedCommandResponse, m_window.vs(), bits.w, bits.x, bits.y, bits.z));
}

// ---- Link events ----------------------------------------------------------------------------

void CommsDriverLAPB::linkUp()
{
    discardQueues("when the link came up");
    reportLink(true);
}

void CommsDriverLAPB::linkDown()
{
    discardQueues("when the link went down");
    reportLink(false);
}

void CommsDriverLAPB::reportLink(bool up)
{
    if (!m_router)
        return;
    if (m_operatingMode == OperatingMode::LccSimulation)
        m_router->simLinkChanged(m_lccAddress, up, kLapbPeerText);
    else if (m_operatingMode == OperatingMode::InstationLcc)
        m_router->setConnected(m_lccAddress, up);
}

// Both queues are emptied at every link reset; what was in them is recorded, not lost silently.
void CommsDriverLAPB::discardQueues(const char* occasion)
{
    // A message the peer was joining when the link was reset never gets its remaining packets.
    m_assembler.clear();
    std::uint32_t packets = 0;
    std::uint32_t messages = 0;
    for (const ByteSequence& payload : m_window.reset()) {
        ++packets;
        if (endsMessage(payload))
            ++messages;
    }
    m_discardedMessages += messages;
    if (packets == 0 || !m_logger)
        return;
    m_logger->logSystem("LAPB MESSAGES DISCARDED",
                        std::to_string(messages) + " message(s) in " + std::to_string(packets) +
                            " packet(s) waiting to be sent or acknowledged on the link to LCC " +
                            hexByte(m_lccAddress) + " were discarded " + occasion + ".\r\n");
}

void CommsDriverLAPB::countLinkError()
{
    if (m_statistics)
        m_statistics->countError(m_lccAddress);
}

void CommsDriverLAPB::logAdapterError(bool receiving)
{
    SccDevice* adapter = m_adapter;
    if (!adapter)
        return;
    const std::uint32_t code = adapter->takeLastError();
    if (code == 0 || !m_logger)
        return;
    char number[16];
    std::snprintf(number, sizeof number, "%04X", code);
    const std::string detail = std::string(receiving ? "RX; ERROR " : "TX; ERROR ") + number +
                               "H, " + systemErrorText(code);
    m_logger->log(receiving ? LogType::RxFailure : LogType::TxError,
                  receiving ? "RX Error" : "TX Error", detail, PrecisionTimestamp());
}
