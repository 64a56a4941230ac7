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
#include "Utility/Checksums.h"

namespace {

constexpr std::int32_t kThreadPriority = 15;  // time-critical
constexpr std::uint32_t kStopTimeoutMs = 10000;
constexpr std::size_t kHeaderFormCodeIndex = 4;

// Distance from V(A) to N(R), modulo 8.
std::int32_t sequenceDistance(std::int32_t from, std::int32_t to)
{
    return to >= from ? to - from : to + CommsDriverLAPB::kModulus - from;
}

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

CommsDriverLAPB::CommsDriverLAPB(SccDevice* adapter, std::uint8_t role, Services& services,
                                 LapbRouterLink* router)
    : m_adapter(adapter),
      m_logger(&services.eventLog),
      m_router(router),
      m_statistics(&services.statistics)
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
    m_operatingMode = 5;
    m_lccAddress = lccAddress;
    setAddressRoles(0);
    m_assembler.setLccSimulationMode();
}

void CommsDriverLAPB::setInstationLccMode(std::uint8_t lccAddress)
{
    m_operatingMode = 7;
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

void CommsDriverLAPB::queueMessage(std::uint32_t /*tag*/, std::uint8_t headerByte0,
                                   std::uint8_t headerByte1, std::uint8_t headerByte3,
                                   const ByteSequence& message)
{
    MessagePacketizer packetizer(message, headerByte0, headerByte1, headerByte3, 0, false);
    ByteSequence packet;
    while (packetizer.nextPacket(packet))
        m_sendQueue.push(packet);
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
    m_sendQueue.push(std::move(payload));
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
    if (acceptFrame(frame))
        processFrame(frame);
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
        } else if (sendNextInfoFrame() && !m_t1.isRunning()) {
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

bool CommsDriverLAPB::acceptFrame(const SDLCFrame& frame)
{
    // A frame cut short or damaged on the line is not the peer's doing: drop it quietly, in every
    // state, and let the timers recover.
    if (frame.getLength() < static_cast<std::int32_t>(SDLCFrame::kMinFrameSize))
        return false;
    if (frame.includesFcs() && !hasGoodFcs(frame.getBytes(true)))
        return false;

    std::uint8_t address = 0;
    if (!frame.getAddress(address))
        return false;
    const bool command = address == m_rxCommandAddress;
    const bool response = address == m_rxResponseAddress;
    if (!command && !response)
        return false;
    bool pollFinal = false;
    if (!frame.getPollFinal(pollFinal))
        return false;
    const bool pollCommand = pollFinal && command;

    const FrameType type = frame.getType();
    switch (type) {
    case FrameType::INFO:
    case FrameType::SABM:
    case FrameType::DISC:
        if (response) {
            rejectFrame(frame, 1, pollCommand, response);
            return false;
        }
        break;
    case FrameType::RR:
    case FrameType::RNR:
    case FrameType::SREJ:
    case FrameType::REJ:
        break;
    case FrameType::DM:
    case FrameType::UA:
    case FrameType::FRMR:
        if (command) {
            rejectFrame(frame, 1, pollCommand, response);
            return false;
        }
        break;
    default: {
        // A kind the link does not take, or one the parser refused; the reason follows what the
        // parser found.
        std::int32_t reason = 1;
        if (type == FrameType::INVALID) {
            if (frame.getY())
                reason = 3;
            else if (frame.getX())
                reason = 2;
        }
        if (getLinkState() == LinkInformationTransfer) {
            rejectFrame(frame, reason, pollCommand, response);
        } else if (pollCommand) {
            sendResponse(FrameType::DM, true);
        }
        return false;
    }
    }

    switch (type) {
    case FrameType::INFO:
        switch (frame.checkLength(5, kMaxFrameOctets)) {
        case 1:
            return false;
        case 2:
            rejectFrame(frame, 3, pollCommand, response);
            return false;
        default:
            break;
        }
        break;
    case FrameType::FRMR:
        if (frame.checkLength(7, 7) != 0)
            return false;
        break;
    default:
        switch (frame.checkLength(4, 4)) {
        case 1:
            return false;
        case 2:
            rejectFrame(frame, 2, pollCommand, response);
            return false;
        default:
            break;
        }
        break;
    }

    if (frame.isUnnumbered())
        return true;

    const std::int32_t distance = sequenceDistance(m_va, static_cast<std::int32_t>(frame.getNr()));
    if (static_cast<std::uint32_t>(distance) <= m_ackQueue.size())
        return true;
    rejectFrame(frame, 4, pollCommand, response);
    return false;
}

void CommsDriverLAPB::rejectFrame(const SDLCFrame& frame, std::int32_t reason, bool pollCommand,
                                  bool response)
{
    if (getLinkState() != LinkInformationTransfer)
        return;
    std::uint8_t control = 0;
    if (!frame.getControl(control))
        return;
    m_rejectedControl = control;
    m_rejectedCommandResponse = response;
    m_frameRejectReason = reason;
    sendFrameReject(pollCommand);
    setLinkState(LinkFrameReject);
    m_retryCount = 0;
    setSubState(SubReady);
    m_linkTimer.start();
}

// ---- Frame actions --------------------------------------------------------------------------

void CommsDriverLAPB::processFrame(const SDLCFrame& frame)
{
    std::uint8_t address = 0;
    frame.getAddress(address);
    bool pf = false;
    frame.getPollFinal(pf);
    const bool command = address == m_rxCommandAddress;
    const bool pollCommand = pf && command;
    const bool finalResponse = pf && !command;

    switch (getLinkState()) {
    case LinkSetUp:
        framesSetUp(frame, pf);
        break;
    case LinkSetUpFailed:
        framesSetUpFailed(frame);
        break;
    case LinkDisconnecting:
        framesDisconnecting(frame, pf);
        break;
    case LinkInformationTransfer:
        framesInformationTransfer(frame, pf, pollCommand, finalResponse);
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

void CommsDriverLAPB::framesSetUp(const SDLCFrame& frame, bool /*pf*/)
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

void CommsDriverLAPB::framesInformationTransfer(const SDLCFrame& frame, bool pf, bool pollCommand,
                                                bool finalResponse)
{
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
        retransmitFrom(frame, pollCommand);
        break;
    default:
        switch (subState) {
        case SubReady:
            framesReady(frame, pollCommand);
            break;
        case SubOutstanding:
            framesOutstanding(frame, pollCommand);
            break;
        case SubPolling:
            framesPolling(frame, pollCommand, finalResponse);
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

void CommsDriverLAPB::framesOutstanding(const SDLCFrame& frame, bool pollCommand)
{
    switch (frame.getType()) {
    case FrameType::INFO:
        if (!takeInSequence(frame, pollCommand))
            break;
        m_retryCount = 0;
        m_t1.stop();
        acknowledgeUpTo(frame.getNr());
        if (!m_ackQueue.empty())
            m_t1.start();
        deliverInfoField(frame);
        if (answerWithInfoOrRr(pollCommand) && !m_t1.isRunning())
            m_t1.start();
        break;
    case FrameType::RR:
        m_retryCount = 0;
        m_t1.start();
        acknowledgeUpTo(frame.getNr());
        if (pollCommand)
            sendResponse(FrameType::RR, true);
        if (!m_ackQueue.empty())
            m_t1.start();
        else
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
        acknowledgeUpTo(frame.getNr());
        if (pollCommand)
            sendResponse(FrameType::RR, true);
        deliverInfoField(frame);
        break;
    case FrameType::RR:
        if (finalResponse) {
            retransmitFrom(frame, pollCommand);
        } else {
            acknowledgeUpTo(frame.getNr());
            if (pollCommand)
                sendResponse(FrameType::RR, true);
        }
        break;
    case FrameType::RNR:
        m_retryCount = 0;
        sendResponse(FrameType::RR, true);
        m_retryCount = 1;
        m_t1.start();
        acknowledgeUpTo(frame.getNr());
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
        retransmitFrom(frame, pollCommand);
        break;
    case FrameType::RNR:
        notePeerBusy(frame, pollCommand);
        break;
    default:
        break;
    }
}

// An I-frame with N(S) = V(R) is taken (V(R) steps on); any other draws a REJ and is dropped.
bool CommsDriverLAPB::takeInSequence(const SDLCFrame& frame, bool pollCommand)
{
    if (static_cast<std::int32_t>(frame.getNs()) != m_vr) {
        sendResponse(FrameType::REJ, pollCommand);
        return false;
    }
    m_vr = (m_vr + 1) & (kModulus - 1);
    return true;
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
    if (m_ackQueue.size() >= static_cast<std::uint32_t>(kWindow))
        return false;
    ByteSequence payload;
    if (!m_sendQueue.pop(payload))
        return false;
    m_ackQueue.push(payload);
    sendFrame(SDLCFrame(m_txCommandAddress, false, FrameType::INFO,
                        static_cast<std::uint32_t>(m_vr.load()),
                        static_cast<std::uint32_t>(m_vs.load()), payload));
    m_vs = (m_vs + 1) & (kModulus - 1);
    return true;
}

void CommsDriverLAPB::acknowledgeUpTo(std::uint32_t nr)
{
    const std::int32_t distance = sequenceDistance(m_va, static_cast<std::int32_t>(nr & 7));
    if (distance > 0)
        m_ackQueue.removeFront(static_cast<std::uint32_t>(distance));
    m_va = static_cast<std::int32_t>(nr & 7);
}

void CommsDriverLAPB::moveUnacknowledgedBack()
{
    ByteSequence payload;
    while (m_ackQueue.popBack(payload))
        m_sendQueue.pushFront(std::move(payload));
}

// Acknowledge up to N(R) and go back to the first frame not acknowledged: every later payload is
// sent again, in order, ahead of anything queued since.
void CommsDriverLAPB::retransmitFrom(const SDLCFrame& frame, bool pollCommand)
{
    acknowledgeUpTo(frame.getNr());
    m_vs = static_cast<std::int32_t>(frame.getNr() & 7);
    m_retryCount = 0;
    m_t1.stop();
    moveUnacknowledgedBack();
    if (pollCommand)
        sendResponse(FrameType::RR, true);
    setSubState(SubReady);
}

void CommsDriverLAPB::deliverInfoField(const SDLCFrame& frame)
{
    ByteSequence packet;
    if (!frame.getInfoField(packet))
        return;
    std::uint8_t headerByte0 = 0;
    std::uint8_t headerByte1 = 0;
    ByteSequence message;
    bool accepted = false;
    std::uint32_t headerByte3 = 0;
    std::int32_t lastPacketNumber = 0;
    bool sequenceError = false;
    if (m_assembler.addLccPacket(headerByte0, headerByte1, packet, message, accepted, headerByte3,
                                 lastPacketNumber, sequenceError) &&
        m_router) {
        m_router->receiveLapb(headerByte0, headerByte1, message, headerByte3, lastPacketNumber,
                              sequenceError, 0);
    }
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
    sendFrame(
        SDLCFrame(m_txResponseAddress, final, type, static_cast<std::uint32_t>(m_vr.load()), 0));
}

void CommsDriverLAPB::sendPoll()
{
    sendFrame(SDLCFrame(m_txCommandAddress, true, FrameType::RR,
                        static_cast<std::uint32_t>(m_vr.load()), 0));
}

void CommsDriverLAPB::sendFrameReject(bool final)
{
    const std::int32_t reason = m_frameRejectReason;
    sendFrame(SDLCFrame(m_txResponseAddress, final, m_rejectedControl,
                        static_cast<std::uint32_t>(m_vr.load()), m_rejectedCommandResponse,
                        static_cast<std::uint32_t>(m_vs.load()), reason == 1 || reason == 2,
                        reason == 2, reason == 3, reason == 4));
}

// ---- Link events ----------------------------------------------------------------------------

void CommsDriverLAPB::linkUp()
{
    m_vs = 0;
    m_vr = 0;
    m_va = 0;
    discardQueues("when the link came up");
    if (!m_router)
        return;
    if (m_operatingMode == 5)
        m_router->simLinkChanged(m_lccAddress, true, kLapbPeerText);
    else if (m_operatingMode == 7)
        m_router->setConnected(m_lccAddress, true);
}

void CommsDriverLAPB::linkDown()
{
    m_vs = 0;
    m_vr = 0;
    m_va = 0;
    discardQueues("when the link went down");
    if (!m_router)
        return;
    if (m_operatingMode == 5)
        m_router->simLinkChanged(m_lccAddress, false, kLapbPeerText);
    else if (m_operatingMode == 7)
        m_router->setConnected(m_lccAddress, false);
}

// Both queues are emptied at every link reset; what was in them is recorded, not lost silently.
void CommsDriverLAPB::discardQueues(const char* occasion)
{
    std::uint32_t packets = 0;
    std::uint32_t messages = 0;
    ByteSequence payload;
    for (ThreadSafeDeQue<ByteSequence>* queue : {&m_ackQueue, &m_sendQueue}) {
        while (queue->pop(payload)) {
            ++packets;
            if (endsMessage(payload))
                ++messages;
        }
    }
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
