#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "Comms/LAPB/FrameGate.h"
#include "Comms/LAPB/LapbRouterLink.h"
#include "Comms/LAPB/SequenceWindow.h"
#include "Comms/Services.h"
#include "MultiThread/Active.h"
#include "Protocol/Frames/MessageAssembler.h"
#include "Protocol/Frames/SDLCFrame.h"
#include "Protocol/OperatingMode.h"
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
//
// The parts: FrameGate checks every received frame, SequenceWindow numbers, acknowledges and
// sends again; this class is the state machine of the link states on top of them (information
// transfer in CommsDriverLAPBTransfer.cpp, every other state in CommsDriverLAPB.cpp).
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
    static constexpr std::int32_t kWindow = 4;  // k
    static constexpr std::int32_t kMaxFrameOctets = FrameGate::kMaxFrameOctets;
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
    SccDevice* getSccDevice() const { return m_adapter.load(); }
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

    void queueMessage(MessageTag tag, std::uint8_t headerByte0, std::uint8_t headerByte1,
                      std::uint8_t headerByte3, const ByteSequence& message) override;
    void queueRawMessage(const ByteSequence& message, std::uint8_t headerByte0,
                         std::uint8_t headerByte1, std::uint8_t headerByte3) override;

    // One cycle of the thread (without the router's cyclic work and the sleep). Public so that
    // a test can drive the driver step by step on its own thread, with no worker running.
    void service();

    // Read-outs for displays and tests.
    std::int32_t getLinkState() const { return m_linkState.load(); }
    std::int32_t getSubState() const { return m_subState.load(); }
    OperatingMode getOperatingMode() const { return m_operatingMode; }
    std::uint8_t getLccAddress() const { return m_lccAddress; }
    std::int32_t getVs() const { return static_cast<std::int32_t>(m_window.vs()); }
    std::int32_t getVa() const { return static_cast<std::int32_t>(m_window.va()); }
    std::int32_t getVr() const { return static_cast<std::int32_t>(m_window.vr()); }
    std::int32_t getRetryCount() const { return m_retryCount.load(); }
    std::int32_t getFrameRejectReason() const
    {
        return static_cast<std::int32_t>(m_frameRejectReason.load());
    }
    // Payloads still to go out (frames to send again after a go-back included).
    std::uint32_t getSendQueueSize() { return m_window.waiting(); }
    // I-frames of the current pass not yet acknowledged.
    std::uint32_t getAcknowledgementQueueSize() { return m_window.outstanding(); }
    // Whether a REJ of ours is outstanding.
    bool isRejectConditionSet() const { return m_window.isRejectConditionSet(); }
    const FrameGate& gate() const { return m_gate; }
    // Messages and packets dropped by link resets since construction.
    std::uint32_t getDiscardedMessages() const { return m_discardedMessages.load(); }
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

    // The gate's verdict acted on; may send FRMR or DM. True when the frame goes on.
    bool acceptFrame(const SDLCFrame& frame, FrameGate::Verdict& verdict);
    void rejectFrame(const FrameGate::Verdict& verdict);

    // Frame actions of the current state.
    void processFrame(const SDLCFrame& frame, const FrameGate::Verdict& verdict);
    void framesSetUp(const SDLCFrame& frame);
    void framesSetUpFailed(const SDLCFrame& frame);
    void framesDisconnecting(const SDLCFrame& frame, bool pf);
    void framesFrameReject(const SDLCFrame& frame, bool pf, bool pollCommand);
    void framesDisconnected(const SDLCFrame& frame, bool pf, bool pollCommand);
    void framesInformationTransfer(const SDLCFrame& frame, const FrameGate::Verdict& verdict);
    void framesReady(const SDLCFrame& frame, bool pollCommand);
    void framesOutstanding(const SDLCFrame& frame, bool pollCommand, bool acknowledged);
    void framesPolling(const SDLCFrame& frame, bool pollCommand);
    void framesPeerBusy(const SDLCFrame& frame, bool pollCommand);

    // Link-up rows shared by several states: UA sent or received, link up, timers.
    void enterInformationTransfer(bool sendUa, bool finalBit);
    // The peer's SABM while ours waits for its UA: answered, and the link comes up on our UA or
    // when T1 runs out, so that no I-frame goes out between our SABM and its answer.
    void answerCrossedSabm();

    // Information transfer helpers.
    bool sendNextInfoFrame();
    bool acknowledgeUpTo(std::uint32_t nr);
    void takeReject(const SDLCFrame& frame, bool pollCommand);
    void takeFinalResponse(const SDLCFrame& frame);
    void goBackTo(std::uint32_t nr);
    void deliverInfoField(const SDLCFrame& frame);
    void resetLink();
    bool takeInSequence(const SDLCFrame& frame, bool pollCommand);
    bool answerInfoFrame(bool pollCommand);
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
    void reportLink(bool up);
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
    std::atomic<std::int32_t> m_retryCount{0};
    SequenceWindow m_window{kWindow};
    FrameGate m_gate;
    std::atomic<SccDevice*> m_adapter;
    Logger* m_logger;
    MessageAssembler m_assembler;
    LapbRouterLink* m_router;
    OperatingMode m_operatingMode = OperatingMode::Off;
    std::uint8_t m_lccAddress = 0;
    CommsStatistics* m_statistics;
    std::atomic<FrameRejectReason> m_frameRejectReason{FrameRejectReason::None};
    std::uint8_t m_rejectedControl = 0;
    bool m_rejectedCommandResponse = false;

    // Per driver rather than per class, so that two drivers in opposite roles can face each
    // other in one process.
    std::uint8_t m_txCommandAddress = kAddressB;
    std::uint8_t m_txResponseAddress = kAddressA;
    std::uint8_t m_rxCommandAddress = kAddressA;
    std::uint8_t m_rxResponseAddress = kAddressB;

    // Checkpointing: our poll is waiting for its final response, and the N(R) of a REJ that sent
    // frames again since that poll went out (-1: none).
    bool m_pollOutstanding = false;
    std::int32_t m_rejectGoBackSincePoll = -1;
    // In set-up, the peer's SABM crossed ours and was answered.
    bool m_sabmCrossed = false;

    std::atomic<std::int32_t> m_request{RequestNone};
    std::atomic<std::uint32_t> m_discardedMessages{0};
};
