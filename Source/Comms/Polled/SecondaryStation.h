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
#include "Utility/Timeout.h"

class CommsStatistics;
class FrameObserver;
class SccDevice;
class SerialRouterLink;

// What every primary-side station of one lookup shares: the adapter and the broadcast queue,
// whose entries leave as UI frames to address 255 ahead of any station's own command.
struct SecondaryStationShared {
    StationAdapter adapter;
    ThreadSafeQueue<ByteSequence> broadcasts;
};

// The primary's view of one secondary address on a multipoint SDLC/HDLC link in normal response
// mode, modulo 8: sets the link up with SNRM, polls with RR, sends queued messages packet by
// packet in I-frames, checks every reply, joins received I-fields into messages for the router,
// and takes the link down with DISC when the secondary breaks the protocol.
//
// A turn is one command with P=1 and at most one response; the polling thread calls pollOnce
// until it reports the turn over. The turn ends only on a good response from the station's own
// address that came after the command, or on the reply timer: any other frame is reported as
// unsolicited (damaged ones by the adapter) and the turn goes on waiting. Everything but the
// message queue belongs to that thread; the queueing and drop operations may be called from any
// thread.
class SecondaryStation {
public:
    enum Outstanding : std::int32_t {
        OutstandingNone = 0,
        OutstandingDisc = 1,
        OutstandingInfo = 2,
        OutstandingRr = 3,
        OutstandingSnrm = 5,
        OutstandingTurnOver = 10,
    };
    enum LinkState : std::int32_t {
        Disconnected = 0,
        DisconnectWanted = 3,
        Connected = 4,
    };
    enum Kind : std::int32_t {
        KindNotSet = 0,
        KindOutstation = 1,
        KindTransponder = 2,
    };

    static constexpr std::uint32_t kReplyTimeoutMs = 385;
    static constexpr std::int32_t kRetryLimit = 3;
    static constexpr std::int32_t kFramesPerTurn = 1;
    static constexpr std::uint8_t kBroadcastAddress = 255;

    // Nothing is owned; all three outlive the station.
    SecondaryStation(std::uint8_t address, SerialRouterLink& router, SecondaryStationShared& shared,
                     CommsStatistics& statistics);
    virtual ~SecondaryStation();
    SecondaryStation(const SecondaryStation&) = delete;
    SecondaryStation& operator=(const SecondaryStation&) = delete;

    // Back to the construction state (kind and assembler kept); queued messages are dropped
    // without a report.
    void reset();
    void setOutstationKind();
    void setTransponderKind();

    // One step of the turn; true when the turn is over. The observer, if any, sees every
    // response frame taken.
    bool pollOnce(FrameObserver* observer);

    void queueMessage(MessageTag tag, const ByteSequence& message);
    void queueMessageWithHeader(MessageTag tag, std::uint8_t headerByte0, std::uint8_t headerByte1,
                                std::uint8_t headerByte3, const ByteSequence& message);
    void queueMessageWithSequence(MessageTag tag, std::uint8_t headerByte0,
                                  std::uint8_t headerByte1, std::uint8_t firstPacketNumber,
                                  std::uint8_t headerByte3, const ByteSequence& message);
    // Both keep the order of the rest and report each dropped message to messageDiscarded (after
    // the queue's lock is released). The message in flight is not affected.
    void dropQueuedMessagesWithCode(std::uint8_t code);
    void dropQueuedMessagesWithTag(MessageTag tag);

    bool isLinkUp() const { return m_linkUp.load(); }

    // Frame-level operations of the script master driver.
    void transmitFrame(const SDLCFrame& frame);
    void noteSentFrame(const SDLCFrame& frame);
    bool receiveFrame(SDLCFrame& frame);
    bool replyTimedOut();

    // Read-outs for displays and tests.
    std::uint8_t getAddress() const { return m_address; }
    std::int32_t getLinkState() const { return m_linkState.load(); }
    std::int32_t getOutstanding() const { return m_outstanding; }
    std::int32_t getKind() const { return m_kind; }
    std::uint32_t getVs() const { return m_vs; }
    std::uint32_t getVr() const { return m_vr; }
    std::int32_t getRetries() const { return m_retries; }
    std::int32_t getFramesTaken() const { return m_framesTaken; }
    MessageTag getCurrentTag() const { return m_currentTag; }
    std::uint32_t getQueuedMessages() { return m_messages.size(); }
    std::uint32_t getQueuedPackets() { return m_packets.size(); }

private:
    void sendNextCommand();
    void awaitReply(FrameObserver* observer);
    bool answersCommand(const SDLCFrame& frame, SccDevice& adapter) const;
    void noteStrayFrame(const SDLCFrame& frame);
    void handleReply(const SDLCFrame& frame);
    void checkReplyTimeout();
    void resetLink();
    bool nextPacket(ByteSequence& packet);
    void acknowledgePacket();
    void deliverInfoField(const SDLCFrame& frame);
    void resetCounters();
    void send(const SDLCFrame& frame);
    void incrementVs() { m_vs = (m_vs + 1) & kSequenceMask; }
    void decrementVs() { m_vs = (m_vs - 1) & kSequenceMask; }
    void incrementVr() { m_vr = (m_vr + 1) & kSequenceMask; }
    void setLinkState(LinkState state) { m_linkState.store(state); }

    static constexpr std::uint32_t kSequenceMask = 7;

    const std::uint8_t m_address;
    std::int32_t m_outstanding = OutstandingNone;
    std::int32_t m_framesTaken = 0;
    std::atomic<std::int32_t> m_linkState{Disconnected};
    ThreadSafeQueue<ByteSequence> m_packets;
    MessageAssembler m_assembler;
    MessageTag m_currentTag = 0;
    ThreadSafeQueue<TaggedMessage> m_messages;
    std::int32_t m_kind = KindNotSet;
    Timeout m_replyTimer{kReplyTimeoutMs};
    std::atomic<bool> m_linkUp{false};
    SerialRouterLink& m_router;
    std::int32_t m_retries = 0;
    std::uint32_t m_vs = 0;
    std::uint32_t m_vr = 0;
    std::int32_t m_retryLimit = kRetryLimit;
    CommsStatistics& m_statistics;
    SecondaryStationShared& m_shared;
};
