/*
 * Simulates one secondary station answering a polling primary. Each frame passes a fault filter,
 * then a sequence check, then a state machine (Offline, Disconnected, Connected, LinkLost) that
 * answers SNRM, DISC, RR and I-frames. Messages queued by the router go out one packet per poll in
 * I-frames, while received I-fields are joined by the assembler and handed to the router. Test
 * hooks queue canned replies and choose which SNRM, RR or I-frames are ignored. Link changes,
 * restarts, and delivered or discarded messages are reported to the router.
 */
#include "Comms/Polled/SimSecondaryStation.h"

#include "Comms/Adapters/SccDevice.h"
#include "Comms/CommsStatistics.h"
#include "Comms/Polled/PolledMessageQueue.h"
#include "Comms/SerialRouterLink.h"

namespace {

// A simulated transponder's broadcast starts with header bytes 0, 1, the packet number and the
// message number.
constexpr std::size_t kBroadcastHeaderSize = 4;

}  // namespace

SimSecondaryStation::SimSecondaryStation(std::uint8_t address, SerialRouterLink& router,
                                         StationAdapter& adapter, CommsStatistics& statistics)
    : m_router(router),
      m_address(address),
      m_statistics(statistics),
      m_adapter(adapter)
{
}

SimSecondaryStation::~SimSecondaryStation() = default;

void SimSecondaryStation::reset()
{
    // Unlike deactivate, this gives the router no link-down report, and a message in flight is
    // cleared without messageDiscarded. The kind and the assembler are kept.
    setState(Offline);
    m_ignoreAllSnrm = false;
    m_ignoreAllRr = false;
    m_infoAcceptCount = 0;
    m_infoIgnoreCount = 0;
    m_currentTag = 0;
    m_everyNthPoll = 0;
    m_everyNthFrame = 0;
    m_pollCounter = 0;
    m_frameCounter = 0;
    m_snrmIgnoreCount = 0;
    m_vr = 0;
    m_vs = 0;
    m_deliveryPending = false;
    m_packets.clear();
    m_infoResponses.clear();
    m_messages.clear();
    m_rawResponses.clear();
}

void SimSecondaryStation::setOutstationKind()
{
    m_assembler.setOutstationSimulationMode();
    m_transponderKind = false;
}

void SimSecondaryStation::setTransponderKind()
{
    m_assembler.setTransponderSimulationMode();
    m_transponderKind = true;
}

void SimSecondaryStation::activate()
{
    // Only an Offline station is woken; a Connected or LinkLost one is left as it is.
    if (m_state.load() == Offline)
        setState(Disconnected);
}

void SimSecondaryStation::deactivate()
{
    // An Offline station is not reset again, so the router hears no second link-down.
    if (m_state.load() == Offline)
        return;
    setState(Offline);
    resetLink();
}

void SimSecondaryStation::pollTimedOut()
{
    switch (m_state.load()) {
    // Connected becomes LinkLost, so the next SNRM is reported as a restart rather than a link-up.
    // Disconnected and LinkLost stations are left alone.
    case Connected:
        setState(LinkLost);
        resetLink();
        break;
    case Offline:
        resetLink();
        break;
    default:
        break;
    }
}

void SimSecondaryStation::handleFrame(const SDLCFrame& frame)
{
    if (passesFaultFilter(frame))
        processFrame(frame);
}

bool SimSecondaryStation::passesFaultFilter(const SDLCFrame& frame)
{
    // Every step advances its counters, even for a frame an earlier step already ignores.
    bool ignored = false;
    // With n = 3 the counter goes 1 and 2 (ignored), then 3 (passed, reset), so only every third
    // frame passes.
    if (m_everyNthFrame > 0) {
        ++m_frameCounter;
        if (m_frameCounter >= m_everyNthFrame)
            m_frameCounter = 0;
        else
            ignored = true;
    }
    bool poll = false;
    switch (frame.getType()) {
    case FrameType::INFO:
        poll = true;
        // The accept count is used up first, then the ignore count. With (2, 1), two I-frames
        // pass, the third is ignored, and the later ones pass.
        if (m_infoAcceptCount > 0) {
            --m_infoAcceptCount;
        } else if (m_infoIgnoreCount > 0) {
            --m_infoIgnoreCount;
            ignored = true;
        }
        break;
    case FrameType::RR:
        poll = true;
        if (m_ignoreAllRr)
            ignored = true;
        break;
    case FrameType::SNRM:
        // Ignore-all wins; the count is left untouched while it is on.
        if (m_ignoreAllSnrm) {
            ignored = true;
        } else if (m_snrmIgnoreCount > 0) {
            --m_snrmIgnoreCount;
            ignored = true;
        }
        break;
    default:
        break;
    }
    // Counts only polls (INFO and RR) and ignores the nth one, the opposite of the every-Nth-frame
    // rule. With n = 3, the 3rd, 6th and so on are dropped.
    if (poll && m_everyNthPoll > 0) {
        ++m_pollCounter;
        if (m_pollCounter >= m_everyNthPoll) {
            m_pollCounter = 0;
            ignored = true;
        }
    }
    return !ignored;
}

void SimSecondaryStation::processFrame(const SDLCFrame& frame)
{
    const std::int32_t state = m_state.load();
    // The sequence check comes first in every state. A mismatch drops a Connected link to
    // LinkLost, counts an error when Offline, and is ignored silently when Disconnected or
    // LinkLost.
    if (!frame.hasExpectedSequence(m_vr, m_vs)) {
        if (state == Connected) {
            setState(LinkLost);
            resetLink();
        } else if (state == Offline) {
            countError();
        }
        return;
    }
    if (frame.isInvalid())
        return;
    // The acknowledgement is taken before any canned reply, so delivery is still reported when a
    // queued raw response answers.
    if (state == Connected && (frame.isInfo() || frame.isSupervisory()))
        noteAcknowledged();
    // A queued raw response answers the next frame of any type in any state, replacing the normal
    // handling.
    if (sendQueuedResponse(frame))
        return;

    const FrameType type = frame.getType();
    switch (state) {
    case Offline:
        countError();
        break;
    case Disconnected:
    case LinkLost:
        if (type == FrameType::DISC) {
            reply(FrameType::DM);
        } else if (type == FrameType::SNRM) {
            reply(FrameType::UA);
            setState(Connected);
            // state was read before setState, so it tells a first connection from a reconnection
            // after LinkLost.
            if (state == Disconnected)
                reportLinkUp();
            else
                reportRestart();
        } else {
            countError();
        }
        break;
    case Connected:
        handleConnectedFrame(frame);
        break;
    default:
        break;
    }
}

void SimSecondaryStation::handleConnectedFrame(const SDLCFrame& frame)
{
    switch (frame.getType()) {
    case FrameType::INFO:
        // V(R) advances before the poll is answered, so the reply's N(R) acknowledges this frame.
        incrementVr();
        receiveInfoFrame(frame);
        answerPoll(true);
        break;
    case FrameType::RR:
        answerPoll(false);
        break;
    case FrameType::UI:
        receiveBroadcast(frame);
        break;
    case FrameType::DISC:
        reply(FrameType::UA);
        setState(LinkLost);
        resetLink();
        break;
    case FrameType::SNRM:
        // The primary restarts the numbering; what was left of the message being sent is lost.
        reply(FrameType::UA);
        m_vr = 0;
        m_vs = 0;
        // The link stays Connected; the router hears only of a dropped message, if one was in
        // flight.
        dropMessageInFlight();
        m_assembler.clear();
        break;
    default:
        break;
    }
}

void SimSecondaryStation::noteAcknowledged()
{
    // The frame passed the sequence check, so its N(R) takes in everything sent.
    if (!m_deliveryPending)
        return;
    // Cleared before the call, so each message is reported delivered once.
    m_deliveryPending = false;
    m_router.messageDelivered(m_address, m_currentTag);
}

void SimSecondaryStation::answerPoll(bool afterInfoFrame)
{
    ByteSequence payload;
    bool asInfoField = true;
    // Canned I-responses only answer I-frames; an RR poll skips them and sends the next packet or
    // an RR.
    if (afterInfoFrame && popInfoResponse(payload, asInfoField)) {
        if (asInfoField) {
            send(SDLCFrame(m_address, true, FrameType::INFO, m_vr, m_vs, payload));
            incrementVs();
        } else {
            // The bytes form a whole frame. V(S) advances only if it is an I-frame, which keeps
            // the count in step with what the primary sees.
            const SDLCFrame prepared(payload, false);
            send(prepared);
            if (prepared.isInfo())
                incrementVs();
        }
        return;
    }
    ByteSequence packet;
    if (nextPacket(packet)) {
        send(SDLCFrame(m_address, true, FrameType::INFO, m_vr, m_vs, packet));
        incrementVs();
        m_packets.popFront();
        // Delivery waits for the primary to acknowledge the last packet; noteAcknowledged then
        // reports it.
        if (m_packets.empty())
            m_deliveryPending = true;
        return;
    }
    reply(FrameType::RR);
}

bool SimSecondaryStation::nextPacket(ByteSequence& packet)
{
    return PolledMessageQueue::nextPacket(m_packets, m_messages, m_currentTag, packet);
}

void SimSecondaryStation::receiveInfoFrame(const SDLCFrame& frame)
{
    PolledMessageQueue::deliverInfoField(frame, m_assembler, m_router, m_address);
}

void SimSecondaryStation::receiveBroadcast(const SDLCFrame& frame)
{
    ByteSequence field;
    if (!frame.getInfoField(field))
        return;
    PacketHeader header;
    // An outstation broadcast is handed on whole with an empty header. A transponder broadcast
    // must carry four header bytes, which are removed.
    if (!m_transponderKind) {
        m_router.receive(m_address, field, header, true);
        return;
    }
    // Too short to hold the header: nothing to hand on.
    if (field.size() < kBroadcastHeaderSize)
        return;
    header.headerByte0 = field[0];
    header.headerByte1 = field[1];
    header.lastPacketNumber = field[2];
    header.headerByte3 = field[3];
    // For example, a 10-byte field gives the header from bytes 0 to 3 and hands on the remaining 6
    // bytes.
    m_router.receive(m_address, field.tail(kBroadcastHeaderSize), header, true);
}

bool SimSecondaryStation::sendQueuedResponse(const SDLCFrame& frame)
{
    ByteSequence bytes;
    if (!m_rawResponses.pop(bytes))
        return false;
    const SDLCFrame prepared(bytes, false);
    // A canned UA to an SNRM connects the station and reports a link-up even from LinkLost, where
    // the normal path would report a restart.
    if (frame.getType() == FrameType::SNRM && prepared.getType() == FrameType::UA) {
        reportLinkUp();
        setState(Connected);
    }
    if (prepared.isInfo())
        incrementVs();
    send(prepared);
    return true;
}

bool SimSecondaryStation::popInfoResponse(ByteSequence& payload, bool& asInfoField)
{
    InfoResponse response;
    if (!m_infoResponses.pop(response))
        return false;
    payload = response.payload;
    asInfoField = response.asInfoField;
    return true;
}

void SimSecondaryStation::reportLinkUp()
{
    m_router.simLinkChanged(m_address, true, kSerialPeerText);
}

void SimSecondaryStation::reportRestart()
{
    m_router.simDeviceRestarted(m_address);
}

void SimSecondaryStation::dropMessageInFlight()
{
    // Packets left unsent, or a last packet the primary never acknowledged: the message did not
    // get through whole, and the router hears so.
    const bool dropped = m_packets.hasItems() || m_deliveryPending;
    m_packets.clear();
    m_deliveryPending = false;
    if (dropped)
        m_router.messageDiscarded(m_address, m_currentTag);
}

void SimSecondaryStation::resetLink()
{
    m_vr = 0;
    m_vs = 0;
    dropMessageInFlight();
    m_assembler.clear();
    // Reported on every reset, even from Disconnected, for example when deactivate stops a station
    // that never connected.
    m_router.simLinkChanged(m_address, false, kSerialPeerText);
}

void SimSecondaryStation::send(const SDLCFrame& frame)
{
    // With no adapter, the frame is simply not sent.
    if (SccDevice* adapter = m_adapter.get())
        adapter->transmit(frame);
}

void SimSecondaryStation::reply(FrameType type)
{
    send(SDLCFrame(m_address, true, type, m_vr, 0));
}

void SimSecondaryStation::countError()
{
    m_statistics.countError(m_address);
}

void SimSecondaryStation::queueMessage(MessageTag tag, const ByteSequence& message)
{
    PolledMessageQueue::queueMessage(m_messages, tag, message);
}

void SimSecondaryStation::queueMessageWithHeader(MessageTag tag, std::uint8_t headerByte0,
                                                 std::uint8_t headerByte1, std::uint8_t headerByte3,
                                                 const ByteSequence& message)
{
    PolledMessageQueue::queueMessageWithHeader(m_messages, tag, headerByte0, headerByte1,
                                               headerByte3, message);
}

void SimSecondaryStation::queueMessageWithSequence(MessageTag tag, std::uint8_t headerByte0,
                                                   std::uint8_t headerByte1,
                                                   std::uint8_t firstPacketNumber,
                                                   std::uint8_t headerByte3,
                                                   const ByteSequence& message)
{
    PolledMessageQueue::queueMessageWithSequence(m_messages, tag, headerByte0, headerByte1,
                                                 firstPacketNumber, headerByte3, message);
}

void SimSecondaryStation::dropQueuedMessagesWithCode(std::uint8_t code)
{
    PolledMessageQueue::dropWithCode(m_messages, code, m_router, m_address);
}

void SimSecondaryStation::dropQueuedMessagesWithTag(MessageTag tag)
{
    PolledMessageQueue::dropWithTag(m_messages, tag, m_router, m_address);
}

void SimSecondaryStation::queueInfoResponse(const ByteSequence& payload)
{
    // The payload is wrapped in an I-frame at send time with the current N(R) and N(S).
    // queueFrameResponse instead sends its bytes as a whole frame.
    m_infoResponses.push(InfoResponse{payload, true});
}

void SimSecondaryStation::queueFrameResponse(const ByteSequence& frameBytes)
{
    m_infoResponses.push(InfoResponse{frameBytes, false});
}

void SimSecondaryStation::queueRawResponse(const ByteSequence& frameBytes)
{
    // Answers the next frame that passes the filter and the sequence check, whatever its type.
    m_rawResponses.push(frameBytes);
}

void SimSecondaryStation::setIgnoreSnrmCount(std::int32_t count)
{
    // Setting a count turns ignore-all off, and setIgnoreAllSnrm clears the count, so the latest
    // call wins.
    m_ignoreAllSnrm = false;
    m_snrmIgnoreCount = count;
}

void SimSecondaryStation::setIgnoreAllSnrm()
{
    m_ignoreAllSnrm = true;
    m_snrmIgnoreCount = 0;
}

void SimSecondaryStation::setIgnoreAllRr(bool on)
{
    m_ignoreAllRr = on;
}

void SimSecondaryStation::setIgnoreInfoFrames(std::int32_t acceptCount, std::int32_t ignoreCount)
{
    m_infoAcceptCount = acceptCount;
    m_infoIgnoreCount = ignoreCount;
}

void SimSecondaryStation::setIgnoreEveryNthPoll(std::int32_t n)
{
    // An n of 0 or less turns this off. The counter is not reset, so a new n counts on from the
    // old value; for example, a counter at 5 with a new n of 3 ignores the very next poll.
    m_everyNthPoll = n;
}

void SimSecondaryStation::setAnswerEveryNthFrame(std::int32_t n)
{
    m_everyNthFrame = n;
}
