#pragma once

#include <atomic>
#include <cstdint>

#include "Comms/Polled/StationAdapter.h"
#include "MultiThread/ThreadSafeQueue.h"
#include "Protocol/Frames/MessageAssembler.h"
#include "Protocol/Frames/MessageHeader.h"
#include "Protocol/Frames/SDLCFrame.h"
#include "Protocol/Frames/TaggedMessage.h"
#include "Utility/ByteSequence.h"

class CommsStatistics;
class SerialRouterLink;

// One simulated secondary address in normal response mode, modulo 8, answering a real primary:
// SNRM and DISC, I-frames joined into messages for the router, every poll answered with the next
// packet of its queued messages or RR, UI broadcasts passed on. It never waits and never
// repeats a frame. A test script can make it ignore chosen frames and give it prepared answers.
//
// Everything but the four queues belongs to the one thread that drives the simulated stations;
// the queueing and drop operations may be called from any thread.
class SimSecondaryStation {
public:
    enum State : std::int32_t {
        Disconnected = 0,
        LinkLost = 3,
        Connected = 4,
        Offline = 9,
    };

    // A prepared answer to an I-frame: the I-field of an INFO the station builds, or a whole
    // frame (address, control, I-field) sent as it is with its FCS added.
    struct InfoResponse {
        ByteSequence payload;
        bool asInfoField = true;
    };

    // Nothing is owned; all three outlive the station.
    SimSecondaryStation(std::uint8_t address, SerialRouterLink& router, StationAdapter& adapter,
                        CommsStatistics& statistics);
    virtual ~SimSecondaryStation();
    SimSecondaryStation(const SimSecondaryStation&) = delete;
    SimSecondaryStation& operator=(const SimSecondaryStation&) = delete;

    // Offline, every fault setting and counter cleared, every queue emptied without a report;
    // the assembler and the kind are kept.
    void reset();
    void setOutstationKind();
    void setTransponderKind();
    void activate();
    void deactivate();
    // No poll for the address within the driver's poll timeout.
    void pollTimedOut();

    // Fault filter, then the station's answer.
    void handleFrame(const SDLCFrame& frame);
    // Sends the front raw response, if any; true when one was sent.
    bool sendQueuedResponse(const SDLCFrame& frame);

    void queueMessage(MessageTag tag, const ByteSequence& message);
    void queueMessageWithHeader(MessageTag tag, std::uint8_t headerByte0, std::uint8_t headerByte1,
                                std::uint8_t headerByte3, const ByteSequence& message);
    void queueMessageWithSequence(MessageTag tag, std::uint8_t headerByte0,
                                  std::uint8_t headerByte1, std::uint8_t firstPacketNumber,
                                  std::uint8_t headerByte3, const ByteSequence& message);
    // Both keep the order of the rest and report each dropped message to messageDiscarded (after
    // the queue's lock is released). The message being sent is not affected.
    void dropQueuedMessagesWithCode(std::uint8_t code);
    void dropQueuedMessagesWithTag(MessageTag tag);

    // Prepared answers.
    void queueInfoResponse(const ByteSequence& payload);
    void queueFrameResponse(const ByteSequence& frameBytes);
    void queueRawResponse(const ByteSequence& frameBytes);

    // Fault injection.
    void setIgnoreSnrmCount(std::int32_t count);
    void setIgnoreAllSnrm();
    void setIgnoreAllRr(bool on);
    void setIgnoreInfoFrames(std::int32_t acceptCount, std::int32_t ignoreCount);
    void setIgnoreEveryNthPoll(std::int32_t n);
    void setAnswerEveryNthFrame(std::int32_t n);

    // Read-outs for displays and tests.
    std::uint8_t getAddress() const { return m_address; }
    std::int32_t getState() const { return m_state.load(); }
    std::uint32_t getVs() const { return m_vs; }
    std::uint32_t getVr() const { return m_vr; }
    bool isTransponderKind() const { return m_transponderKind; }
    MessageTag getCurrentTag() const { return m_currentTag; }
    std::uint32_t getQueuedMessages() { return m_messages.size(); }
    std::uint32_t getQueuedPackets() { return m_packets.size(); }
    std::uint32_t getQueuedInfoResponses() { return m_infoResponses.size(); }
    std::uint32_t getQueuedRawResponses() { return m_rawResponses.size(); }
    // Whether the last packet of a message went out and awaits the primary's acknowledgement.
    bool isDeliveryPending() const { return m_deliveryPending; }

private:
    bool passesFaultFilter(const SDLCFrame& frame);
    void processFrame(const SDLCFrame& frame);
    void handleConnectedFrame(const SDLCFrame& frame);
    void answerPoll(bool afterInfoFrame);
    bool nextPacket(ByteSequence& packet);
    void receiveInfoFrame(const SDLCFrame& frame);
    void receiveBroadcast(const SDLCFrame& frame);
    bool popInfoResponse(ByteSequence& payload, bool& asInfoField);
    void reportLinkUp();
    void reportRestart();
    void resetLink();
    void dropMessageInFlight();
    void noteAcknowledged();
    void send(const SDLCFrame& frame);
    void reply(FrameType type);
    void countError();
    void incrementVs() { m_vs = (m_vs + 1) & kSequenceMask; }
    void incrementVr() { m_vr = (m_vr + 1) & kSequenceMask; }
    void setState(State state) { m_state.store(state); }

    static constexpr std::uint32_t kSequenceMask = 7;

    SerialRouterLink& m_router;
    const std::uint8_t m_address;
    std::int32_t m_pollCounter = 0;
    std::atomic<std::int32_t> m_state{Offline};
    bool m_ignoreAllSnrm = false;
    bool m_ignoreAllRr = false;
    std::int32_t m_infoAcceptCount = 0;
    std::int32_t m_infoIgnoreCount = 0;
    MessageTag m_currentTag = 0;
    std::int32_t m_everyNthPoll = 0;
    std::int32_t m_everyNthFrame = 0;
    std::int32_t m_frameCounter = 0;
    std::int32_t m_snrmIgnoreCount = 0;
    std::uint32_t m_vr = 0;
    std::uint32_t m_vs = 0;
    MessageAssembler m_assembler;
    ThreadSafeQueue<ByteSequence> m_packets;
    ThreadSafeQueue<InfoResponse> m_infoResponses;
    ThreadSafeQueue<TaggedMessage> m_messages;
    ThreadSafeQueue<ByteSequence> m_rawResponses;
    CommsStatistics& m_statistics;
    bool m_transponderKind = false;
    StationAdapter& m_adapter;
    // The last packet of the current message went out; it counts as delivered only once the
    // primary's next numbered frame acknowledges it.
    bool m_deliveryPending = false;
};
