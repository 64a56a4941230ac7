#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "Comms/LAPB/LapbRouterLink.h"
#include "Comms/Services.h"
#include "MultiThread/Active.h"
#include "MultiThread/ThreadSafeDeQue.h"
#include "Protocol/Frames/MessageAssembler.h"
#include "Protocol/Frames/SDLCFrame.h"
#include "Utility/ByteSequence.h"
#include "Utility/Timeout.h"

class CommsStatistics;
class Logger;
class SccDevice;

// The LAPB link (balanced mode, modulo 8) between the instation and an LCC, in either role: as
// the instation towards a real LCC (Instation-LCC) or as a simulated LCC under a real instation
// (LCC Simulation). A worker thread runs one cycle after another: the router's cyclic work, the
// link timers, then at most one received frame. Application messages are cut into I-field
// payloads on a send queue; received I-fields are joined into messages for the router.
class CommsDriverLAPB : public Active, public LapbMessageQueue {
public:
    enum LinkState : std::int32_t {
        LinkSetUp = 0,
        LinkSetUpFailed = 1,
        LinkDisconnecting = 2,
        LinkInformationTransfer = 4,
        LinkFrameReject = 6,
        LinkDisconnected = 8,
        LinkStopped = 9,
    };

    // One numbering for every link state.
    enum SubState : std::int32_t {
        SubDiscSent = 1,     // waiting for UA or DM to a DISC
        SubOutstanding = 2,  // I-frames sent and not yet acknowledged
        SubPolling = 3,      // poll sent after a T1 or idle expiry, waiting for the final response
        SubSabmSent = 6,     // waiting for UA to a SABM
        SubDmSent = 7,       // DM sent, waiting for the link timer
        SubPeerBusy = 9,     // the peer sent RNR
        SubReady = 10,       // the state's first action is due; in information transfer: ready
    };

    static constexpr std::uint32_t kT1Ms = 480;
    static constexpr std::uint32_t kLinkTimerMs = 2400;
    static constexpr std::int32_t kModulus = 8;
    static constexpr std::int32_t kN2 = 3;
    static constexpr std::int32_t kWindow = 4;           // k
    static constexpr std::int32_t kMaxFrameOctets = 68;  // N1 / 8
    static constexpr std::uint8_t kAddressA = 0x03;
    static constexpr std::uint8_t kAddressB = 0x01;

    // Role 1 (the instation, DTE): commands carry 0x01. Role 0 (DCE): commands carry 0x03.
    // Nothing is owned; adapter and router may be null. The driver logs to the services' event
    // log and counts in their statistics.
    CommsDriverLAPB(SccDevice* adapter, std::uint8_t role, Services& services,
                    LapbRouterLink* router);
    ~CommsDriverLAPB() override;

    // Replace the adapter only while the thread is stopped.
    void setSccDevice(SccDevice* adapter);
    void setLccSimulationMode(std::uint8_t lccAddress);
    void setInstationLccMode(std::uint8_t lccAddress);
    void setAddressRoles(std::uint8_t role);

    bool start();
    bool stop();

    // Handed to the driver's next cycle, so they are safe while the thread runs; the later of two
    // calls before that cycle wins. connect: set-up, first SABM a link timer later. disconnect:
    // DISC in the next cycle.
    void connect();
    void disconnect();

    void queueMessage(std::uint32_t tag, std::uint8_t headerByte0, std::uint8_t headerByte1,
                      std::uint8_t headerByte3, const ByteSequence& message) override;
    void queueRawMessage(const ByteSequence& message, std::uint8_t headerByte0,
                         std::uint8_t headerByte1, std::uint8_t headerByte3) override;

    // One cycle of the thread (without the router's cyclic work and the sleep). Public so that
    // a test can drive the driver step by step on its own thread, with no worker running.
    void service();

    // Read-outs for displays and tests.
    std::int32_t getLinkState() const { return m_linkState.load(); }
    std::int32_t getSubState() const { return m_subState.load(); }
    std::int32_t getOperatingMode() const { return m_operatingMode; }
    std::uint8_t getLccAddress() const { return m_lccAddress; }
    std::int32_t getVs() const { return m_vs.load(); }
    std::int32_t getVa() const { return m_va.load(); }
    std::int32_t getVr() const { return m_vr.load(); }
    std::int32_t getRetryCount() const { return m_retryCount.load(); }
    std::int32_t getFrameRejectReason() const { return m_frameRejectReason.load(); }
    std::uint32_t getSendQueueSize() { return m_sendQueue.size(); }
    std::uint32_t getAcknowledgementQueueSize() { return m_ackQueue.size(); }
    std::uint8_t getTransmitCommandAddress() const { return m_txCommandAddress; }
    std::uint8_t getTransmitResponseAddress() const { return m_txResponseAddress; }

protected:
    std::int32_t run(bool flag) override;

private:
    enum Request : std::int32_t {
        RequestNone = 0,
        RequestConnect = 1,
        RequestDisconnect = 2
    };

    void applyRequest();

    // Timer actions, one row of the current state's table per call.
    void processTimers();
    void timersSetUp();
    void timersSetUpFailed();
    void timersDisconnecting();
    void timersInformationTransfer();
    void timersFrameReject();
    void timersDisconnected();

    // Frame checks; may send FRMR or DM.
    bool acceptFrame(const SDLCFrame& frame);
    void rejectFrame(const SDLCFrame& frame, std::int32_t reason, bool pollCommand, bool response);

    // Frame actions of the current state.
    void processFrame(const SDLCFrame& frame);
    void framesSetUp(const SDLCFrame& frame, bool pf);
    void framesSetUpFailed(const SDLCFrame& frame);
    void framesDisconnecting(const SDLCFrame& frame, bool pf);
    void framesFrameReject(const SDLCFrame& frame, bool pf, bool pollCommand);
    void framesDisconnected(const SDLCFrame& frame, bool pf, bool pollCommand);
    void framesInformationTransfer(const SDLCFrame& frame, bool pf, bool pollCommand,
                                   bool finalResponse);
    void framesReady(const SDLCFrame& frame, bool pollCommand);
    void framesOutstanding(const SDLCFrame& frame, bool pollCommand);
    void framesPolling(const SDLCFrame& frame, bool pollCommand, bool finalResponse);
    void framesPeerBusy(const SDLCFrame& frame, bool pollCommand);

    // Link-up rows shared by several states: UA sent or received, link up, timers.
    void enterInformationTransfer(bool sendUa, bool finalBit);

    // Information transfer helpers.
    bool sendNextInfoFrame();
    void acknowledgeUpTo(std::uint32_t nr);
    void moveUnacknowledgedBack();
    void retransmitFrom(const SDLCFrame& frame, bool pollCommand);
    void deliverInfoField(const SDLCFrame& frame);
    void resetAfterUnansweredPolls();
    bool takeInSequence(const SDLCFrame& frame, bool pollCommand);
    bool answerWithInfoOrRr(bool pollCommand);
    void notePeerBusy(const SDLCFrame& frame, bool pollCommand);
    void setUpAgain();

    // Sending.
    void sendFrame(const SDLCFrame& frame);
    void sendCommand(FrameType type, bool poll);
    void sendResponse(FrameType type, bool final);
    void sendPoll();
    void sendCounted(FrameType type);
    bool repeatUntilN2(FrameType type);
    void sendFrameReject(bool final);

    void linkUp();
    void linkDown();
    void discardQueues(const char* occasion);
    void countLinkError();
    void logAdapterError(bool receiving);

    void setLinkState(std::int32_t state) { m_linkState.store(state); }
    void setSubState(std::int32_t subState) { m_subState.store(subState); }

    Timeout m_t1{kT1Ms};
    Timeout m_linkTimer{kLinkTimerMs};
    bool m_t1Expired = false;
    bool m_linkTimerExpired = false;
    std::atomic<std::int32_t> m_linkState{LinkStopped};
    std::atomic<std::int32_t> m_subState{SubReady};
    std::atomic<std::int32_t> m_vs{0};
    std::atomic<std::int32_t> m_va{0};
    std::atomic<std::int32_t> m_vr{0};
    std::atomic<std::int32_t> m_retryCount{0};
    ThreadSafeDeQue<ByteSequence> m_sendQueue;
    ThreadSafeDeQue<ByteSequence> m_ackQueue;
    std::atomic<SccDevice*> m_adapter;
    Logger* m_logger;
    MessageAssembler m_assembler;
    LapbRouterLink* m_router;
    std::int32_t m_operatingMode = 0;
    std::uint8_t m_lccAddress = 0;
    CommsStatistics* m_statistics;
    std::atomic<std::int32_t> m_frameRejectReason{0};
    std::uint8_t m_rejectedControl = 0;
    bool m_rejectedCommandResponse = false;

    // Per driver rather than per class, so that two drivers in opposite roles can face each
    // other in one process.
    std::uint8_t m_txCommandAddress = kAddressB;
    std::uint8_t m_txResponseAddress = kAddressA;
    std::uint8_t m_rxCommandAddress = kAddressA;
    std::uint8_t m_rxResponseAddress = kAddressB;

    std::atomic<std::int32_t> m_request{RequestNone};
};
