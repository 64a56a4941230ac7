#include "Comms/LAPB/CommsDriverLAPB.h"

#include <system_error>

#include "Comms/Adapters/SccDevice.h"
#include "Comms/CommsStatistics.h"
#include "Logger/LogType.h"
#include "Logger/Logger.h"
#include "Platform/Clock.h"
#include "Protocol/Frames/MessagePacketizer.h"
#include "Protocol/Frames/PrecisionTimestamp.h"
#include "Utility/TextHelpers.h"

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
                    byteToHex(m_lccAddress) + " does not fit in one I-frame of at most " +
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
        if (m_sabmCrossed) {
            // The peer set the link up with its own SABM, which we answered; our UA was lost.
            enterInformationTransfer(false, false);
            break;
        }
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
    m_sabmCrossed = false;
    linkUp();
    m_retryCount = 0;
    m_t1.stop();
    m_linkTimer.start();
    setLinkState(LinkInformationTransfer);
    setSubState(SubReady);
}

void CommsDriverLAPB::framesSetUp(const SDLCFrame& frame)
{
    const bool sabmSent = getSubState() == SubSabmSent;
    switch (frame.getType()) {
    case FrameType::SABM:
        if (sabmSent)
            answerCrossedSabm();
        else
            enterInformationTransfer(true, true);
        break;
    case FrameType::UA:
        enterInformationTransfer(false, false);
        break;
    case FrameType::DM:
        break;
    case FrameType::DISC:
        sendResponse(FrameType::DM, true);
        break;
    default:
        // While our SABM waits for its answer, the frames of the link before it are dropped
        // unanswered: a DM now would make the peer, which may already have taken our SABM, set
        // the link up once more.
        if (!sabmSent)
            sendResponse(FrameType::DM, true);
        break;
    }
}

void CommsDriverLAPB::answerCrossedSabm()
{
    sendResponse(FrameType::UA, true);
    m_sabmCrossed = true;
    if (!m_t1.isRunning())
        m_t1.start();
    setLinkState(LinkSetUp);
    setSubState(SubSabmSent);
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
        if (awaitingReset)
            enterInformationTransfer(true, pf);
        else
            answerCrossedSabm();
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
        if (getSubState() == SubSabmSent)
            answerCrossedSabm();
        else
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

// SABM at once, then set-up waits for the UA with T1 running.
void CommsDriverLAPB::setUpAgain()
{
    sendCommand(FrameType::SABM, true);
    m_t1.start();
    setLinkState(LinkSetUp);
    setSubState(SubSabmSent);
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
    // Every SABM of ours waits for its own answer.
    if (type == FrameType::SABM)
        m_sabmCrossed = false;
    sendFrame(SDLCFrame(m_txCommandAddress, poll, type, 0, 0));
}

void CommsDriverLAPB::sendResponse(FrameType type, bool final)
{
    sendFrame(SDLCFrame(m_txResponseAddress, final, type, m_window.vr(), 0));
}

void CommsDriverLAPB::sendPoll()
{
    // A new checkpoint: its final response calls for frames to go again from its N(R).
    m_pollOutstanding = true;
    m_rejectGoBackSincePoll = -1;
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
    m_pollOutstanding = false;
    m_rejectGoBackSincePoll = -1;
    discardQueues("when the link came up");
    reportLink(true);
}

void CommsDriverLAPB::linkDown()
{
    m_pollOutstanding = false;
    m_rejectGoBackSincePoll = -1;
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
                            byteToHex(m_lccAddress) + " were discarded " + occasion + ".\r\n");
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
    const std::string detail = std::string(receiving ? "RX; ERROR " : "TX; ERROR ") +
                               formatUnsigned(code, 16, 4) + "H, " + systemErrorText(code);
    m_logger->log(receiving ? LogType::RxFailure : LogType::TxError,
                  receiving ? "RX Error" : "TX Error", detail, PrecisionTimestamp());
}
