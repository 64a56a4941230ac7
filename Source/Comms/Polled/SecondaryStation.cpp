/*
 * The primary's view of one polled secondary station. pollOnce is called over and over within one
 * turn. With nothing outstanding it sends one command: a queued broadcast first, otherwise SNRM,
 * DISC, INFO or RR according to the link state. With a command outstanding it reads the adapter
 * for the answer, and handles it or counts a time-out. N(S) and N(R) are kept in m_vs and m_vr.
 * Packets stay queued until acknowledged, and resetLink drops the partial message and tells the
 * router. transmitFrame, noteSentFrame, receiveFrame and replyTimedOut let frames be sent and read
 * by hand outside pollOnce.
 */
#include "Comms/Polled/SecondaryStation.h"

#include "Comms/Adapters/SccDevice.h"
#include "Comms/CommsStatistics.h"
#include "Comms/FrameObserver.h"
#include "Comms/Polled/PolledMessageQueue.h"
#include "Comms/SerialRouterLink.h"

SecondaryStation::SecondaryStation(std::uint8_t address, SerialRouterLink& router,
                                   SecondaryStationShared& shared, CommsStatistics& statistics)
    : m_address(address),
      m_router(router),
      m_statistics(statistics),
      m_shared(shared)
{
}

SecondaryStation::~SecondaryStation() = default;

// The queues are cleared here without messageDiscarded, and the router is not told of any change.
void SecondaryStation::reset()
{
    m_outstanding = OutstandingNone;
    m_framesTaken = 0;
    setLinkState(Disconnected);
    m_retryLimit = kRetryLimit;
    m_currentTag = 0;
    m_replyTimer.setDuration(kReplyTimeoutMs);
    m_replyTimer.stop();
    m_linkUp.store(false);
    m_retries = 0;
    m_vs = 0;
    m_vr = 0;
    m_messages.clear();
    m_packets.clear();
}

void SecondaryStation::setOutstationKind()
{
    m_kind = KindOutstation;
    m_assembler.setTransponderOutstationMode();
}

void SecondaryStation::setTransponderKind()
{
    m_kind = KindTransponder;
    m_assembler.setLccTransponderMode();
}

bool SecondaryStation::pollOnce(FrameObserver* observer)
{
    // Each call does one half of an exchange: either it sends a command or it waits for the
    // answer.
    if (m_outstanding == OutstandingNone)
        sendNextCommand();
    else
        awaitReply(observer);
    // m_framesTaken grows only for answers handled in handleReply. The counters are cleared, so
    // the next turn starts with no retries.
    if (m_framesTaken >= kFramesPerTurn || m_outstanding == OutstandingTurnOver) {
        resetCounters();
        return true;
    }
    return false;
}

void SecondaryStation::resetCounters()
{
    m_framesTaken = 0;
    m_retries = 0;
    m_outstanding = OutstandingNone;
}

void SecondaryStation::send(const SDLCFrame& frame)
{
    if (SccDevice* adapter = m_shared.adapter.get())
        adapter->transmit(frame);
}

void SecondaryStation::sendNextCommand()
{
    ByteSequence broadcast;
    // A broadcast leaves nothing outstanding and starts no timer, so each later call sends the
    // next broadcast before the station gets a command.
    if (m_shared.broadcasts.pop(broadcast)) {
        // Nothing is awaited: the turn goes on with the next broadcast or the station's command.
        send(SDLCFrame(kBroadcastAddress, false, FrameType::UI, 0, 0, broadcast));
        return;
    }
    switch (m_linkState.load()) {
    case Disconnected:
        send(SDLCFrame(m_address, true, FrameType::SNRM, 0, 0));
        m_outstanding = OutstandingSnrm;
        break;
    case DisconnectWanted:
        send(SDLCFrame(m_address, true, FrameType::DISC, 0, 0));
        m_outstanding = OutstandingDisc;
        break;
    case Connected: {
        ByteSequence packet;
        if (nextPacket(packet)) {
            // The frame carries the current m_vr and m_vs, and only then is m_vs advanced. A
            // time-out steps it back so the resend keeps its number.
            send(SDLCFrame(m_address, true, FrameType::INFO, m_vr, m_vs, packet));
            m_outstanding = OutstandingInfo;
            incrementVs();
        } else {
            send(SDLCFrame(m_address, true, FrameType::RR, m_vr, 0));
            m_outstanding = OutstandingRr;
        }
        break;
    }
    default:
        break;
    }
    if (m_outstanding != OutstandingNone)
        m_replyTimer.start();
}

bool SecondaryStation::nextPacket(ByteSequence& packet)
{
    return PolledMessageQueue::nextPacket(m_packets, m_messages, m_currentTag, packet);
}

void SecondaryStation::awaitReply(FrameObserver* observer)
{
    SccDevice* adapter = m_shared.adapter.get();
    SDLCFrame frame;
    if (adapter && adapter->receive(frame)) {
        // The answer is judged before the observer sees the frame, and the observer sees stray
        // frames too.
        const bool answer = answersCommand(frame, *adapter);
        if (answer)
            handleReply(frame);
        else
            noteStrayFrame(frame);
        if (observer)
            observer->handleFrame(frame);
        // An answered command ends the turn at once.
        if (answer) {
            m_outstanding = OutstandingTurnOver;
            return;
        }
    }
    // A stray frame or an empty read still lets the timer run out.
    checkReplyTimeout();
}

bool SecondaryStation::answersCommand(const SDLCFrame& frame, SccDevice& adapter) const
{
    // Only a good frame of this address can answer the command, and only one that came after
    // it: while the command's echo is still to come, whatever arrives was on the line before.
    std::uint8_t address = 0;
    return !frame.isInvalid() && !frame.isEmpty() && frame.getAddress(address) &&
           address == m_address && !adapter.isEchoPending();
}

void SecondaryStation::noteStrayFrame(const SDLCFrame& frame)
{
    // The turn goes on waiting for its answer or its time-out, so a stray frame never puts the
    // link out of step. A damaged frame was reported by the adapter that received it.
    if (!frame.isInvalid() && !frame.isEmpty())
        m_router.reportUnsolicitedFrame(frame.getBytes(true));
}

void SecondaryStation::handleReply(const SDLCFrame& frame)
{
    m_retries = 0;
    ++m_framesTaken;

    // The sequence is checked before the frame type, so even a DM with wrong numbers leads to a
    // DISC. A reply is counted as good only after this check.
    if (!frame.hasExpectedSequence(m_vr, m_vs)) {
        resetLink();
        setLinkState(DisconnectWanted);
        return;
    }
    m_statistics.countReplyOk(m_address);

    const FrameType type = frame.getType();
    // DM sends the link back to SNRM on the next command, while FRMR leads to a DISC first.
    if (type == FrameType::DM) {
        resetLink();
        setLinkState(Disconnected);
        return;
    }
    if (type == FrameType::FRMR) {
        resetLink();
        setLinkState(DisconnectWanted);
        return;
    }

    switch (m_outstanding) {
    case OutstandingDisc:
        // Any other answer to DISC leaves DisconnectWanted, so the DISC is sent again.
        if (type == FrameType::UA) {
            setLinkState(Disconnected);
            resetLink();
        }
        break;
    case OutstandingInfo:
        if (type == FrameType::RR) {
            acknowledgePacket();
        } else if (type == FrameType::INFO) {
            // An INFO answer both acknowledges our packet and carries data, so m_vr advances
            // before the I-field goes to the assembler.
            acknowledgePacket();
            incrementVr();
            deliverInfoField(frame);
        } else {
            resetLink();
            setLinkState(DisconnectWanted);
        }
        break;
    case OutstandingRr:
        if (type == FrameType::RR) {
            // Nothing to do: the secondary has nothing to send.
        } else if (type == FrameType::INFO) {
            incrementVr();
            deliverInfoField(frame);
        } else {
            resetLink();
            setLinkState(DisconnectWanted);
        }
        break;
    case OutstandingSnrm:
        if (type == FrameType::UA) {
            // UA connects the link only from Disconnected. Only then are the router and m_linkUp
            // told the link is up.
            if (m_linkState.load() == Disconnected) {
                setLinkState(Connected);
                m_router.setConnected(m_address, true);
                m_linkUp.store(true);
            }
        } else {
            resetLink();
            setLinkState(DisconnectWanted);
        }
        break;
    default:
        break;
    }
}

void SecondaryStation::acknowledgePacket()
{
    // The size is read before the pop so the message's last packet can be told apart. With a
    // three-packet message, the third acknowledgement reports the message delivered under
    // m_currentTag.
    const std::uint32_t size = m_packets.size();
    m_packets.popFront();
    if (size == 1)
        m_router.messageDelivered(m_address, m_currentTag);
}

void SecondaryStation::deliverInfoField(const SDLCFrame& frame)
{
    PolledMessageQueue::deliverInfoField(frame, m_assembler, m_router, m_address);
}

void SecondaryStation::checkReplyTimeout()
{
    // A command outstanding with no timer running has nothing left to wait for.
    if (m_replyTimer.isRunning() && !m_replyTimer.hasExpired())
        return;
    m_replyTimer.stop();
    // The unacknowledged INFO is still at the front of the packet queue, so stepping m_vs back
    // makes the resend identical.
    if (m_outstanding == OutstandingInfo)
        decrementVs();
    const std::int32_t state = m_linkState.load();
    if (state == DisconnectWanted || state == Connected) {
        ++m_retries;
        m_statistics.countReplyFailure(m_address);
        // Below the limit, the next pollOnce in the same turn sends again. For example, with a
        // limit of 3, the third straight failure resets the link and ends the turn. Any handled
        // answer sets m_retries back to 0.
        if (m_retries < m_retryLimit) {
            m_outstanding = OutstandingNone;
        } else {
            resetLink();
            setLinkState(Disconnected);
            m_outstanding = OutstandingTurnOver;
        }
    } else {
        // An unanswered SNRM: the next turn sends it again; nothing is counted.
        m_outstanding = OutstandingTurnOver;
    }
}

void SecondaryStation::resetLink()
{
    m_vs = 0;
    m_vr = 0;
    // The message being sent is dropped whole and reported once with its tag. Messages not yet cut
    // into packets stay queued.
    if (m_packets.hasItems())
        m_router.messageDiscarded(m_address, m_currentTag);
    m_packets.clear();
    m_assembler.clear();
    m_router.setConnected(m_address, false);
}

void SecondaryStation::queueMessage(MessageTag tag, const ByteSequence& message)
{
    PolledMessageQueue::queueMessage(m_messages, tag, message);
}

void SecondaryStation::queueMessageWithHeader(MessageTag tag, std::uint8_t headerByte0,
                                              std::uint8_t headerByte1, std::uint8_t headerByte3,
                                              const ByteSequence& message)
{
    PolledMessageQueue::queueMessageWithHeader(m_messages, tag, headerByte0, headerByte1,
                                               headerByte3, message);
}

void SecondaryStation::queueMessageWithSequence(MessageTag tag, std::uint8_t headerByte0,
                                                std::uint8_t headerByte1,
                                                std::uint8_t firstPacketNumber,
                                                std::uint8_t headerByte3,
                                                const ByteSequence& message)
{
    PolledMessageQueue::queueMessageWithSequence(m_messages, tag, headerByte0, headerByte1,
                                                 firstPacketNumber, headerByte3, message);
}

void SecondaryStation::dropQueuedMessagesWithCode(std::uint8_t code)
{
    PolledMessageQueue::dropWithCode(m_messages, code, m_router, m_address);
}

void SecondaryStation::dropQueuedMessagesWithTag(MessageTag tag)
{
    PolledMessageQueue::dropWithTag(m_messages, tag, m_router, m_address);
}

void SecondaryStation::transmitFrame(const SDLCFrame& frame)
{
    send(frame);
}

void SecondaryStation::noteSentFrame(const SDLCFrame& frame)
{
    // Without an adapter, nothing is counted and no timer is started.
    SccDevice* adapter = m_shared.adapter.get();
    if (!adapter)
        return;
    if (frame.isInfo())
        incrementVs();
    // Recording the SNRM lets receiveFrame turn its UA into a connection.
    if (frame.getType() == FrameType::SNRM)
        m_outstanding = OutstandingSnrm;
    adapter->transmit(frame);
    m_replyTimer.start();
}

bool SecondaryStation::receiveFrame(SDLCFrame& frame)
{
    frame.clearFields();
    SccDevice* adapter = m_shared.adapter.get();
    if (!adapter || !adapter->receive(frame))
        return false;
    // Every received INFO advances m_vr here, with no sequence check.
    if (frame.isInfo())
        incrementVr();
    // A UA with no SNRM outstanding changes nothing. This path sets the link state and the
    // counters only, and does not call the router.
    if (frame.getType() == FrameType::UA && m_outstanding == OutstandingSnrm) {
        setLinkState(Connected);
        m_outstanding = OutstandingNone;
        m_vs = 0;
        m_vr = 0;
    }
    return true;
}

bool SecondaryStation::replyTimedOut()
{
    if (!m_replyTimer.hasExpired())
        return false;
    // The hand-sent command is over: nothing stays outstanding for a later turn to wait on.
    m_replyTimer.stop();
    m_outstanding = OutstandingNone;
    return true;
}
