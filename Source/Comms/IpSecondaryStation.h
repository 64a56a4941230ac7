#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "Comms/Ip/IpAdapterAddress.h"
#include "Comms/Ip/IpFrameIntake.h"
#include "Comms/Ip/IpStationWake.h"
#include "Comms/Ip/IpTransmitJob.h"
#include "Comms/IpRouterLink.h"
#include "Comms/Services.h"
#include "MultiThread/Active.h"
#include "MultiThread/CriticalSection.h"
#include "MultiThread/ThreadSafeDeQue.h"
#include "Utility/ByteSequence.h"
#include "Utility/Socket.h"
#include "Utility/Timeout.h"

// The program's end of one TCP connection to a device reached over IP (an IP outstation, the LCC
// of the IP Instation-LCC link, an Engineer's Terminal device): the TCP client. Its thread
// connects, reconnects after every drop, sends queued plain messages as IP frames, cuts the byte
// stream into frames and hands each message to the router. It decodes nothing itself.
//
// The socket and everything the cycle uses belong to the station's thread. Other threads send
// through the locked queue and reach the thread with connect, closeConnection and forceClose
// through one request, taken at the start of the next cycle: the later of a close and a connect
// wins, in either order (a close followed by a connect drops the link and connects anew); the
// state and the connected flag are atomics. No other thread takes the station's lock, so a
// router holding its own lock may call any of these.
//
// Between cycles the thread waits for work: the socket's readiness, a queued message or request,
// the next of its timers, and at the latest the service time, by which the router's checks of
// this device are due again. Cycles that follow events stay at most one per cycle sleep apart,
// and each sends one message at most.
class IpSecondaryStation : public Active {
public:
    enum State : std::int32_t {
        Idle = 0,
        Connecting = 1,
        Closing = 2,
        Connected = 3,
    };

    // Every duration, in milliseconds.
    struct Timings {
        std::uint32_t reconnectMs = 3000;
        std::uint32_t linkMs = 1000;
        std::uint32_t partialMs = 3000;
        std::uint32_t idleCloseSleepMs = 100;
        std::uint32_t cycleSleepMs = 1;
        // The longest wait between cycles, so the longest gap between two of the router's checks.
        std::uint32_t serviceMs = 200;
        std::uint32_t stopMs = 10000;
    };

    static constexpr std::uint32_t kFailedAttemptsReported = 3;
    static constexpr int kReadSize = 512;

    // frameKind non-zero: the LCC link, frames carry and must carry 0x8000; zero: 0x8001 both
    // ways. The router may be null; nothing is owned.
    IpSecondaryStation(std::string endpoint, std::uint8_t address, IpRouterLink* router,
                       Services& services, std::uint8_t frameKind);
    IpSecondaryStation(std::string endpoint, std::uint8_t address, IpRouterLink* router,
                       Services& services, std::uint8_t frameKind, const Timings& timings);
    ~IpSecondaryStation() override;

    // True when the station was idle and now connects (in its next cycle).
    bool connect();
    // Queued when connected; false otherwise, and the message is dropped.
    bool send(const ByteSequence& message);
    // Drops the connection and stays idle until connect.
    void closeConnection();
    static void closeConnection(IpSecondaryStation& station) { station.closeConnection(); }
    // Drops the connection and reconnects a reconnect time later by itself.
    void forceClose();

    // Adds ipAddress with its mask to the adapter at that list position; only when that worked
    // does the station bind its next sockets to localAddress. On failure the message says why.
    bool addLocalAddress(std::int32_t adapterPosition, const std::string& ipAddress,
                         const std::string& subnetMask, const std::string& localAddress,
                         std::string& message);
    // Removes the address added by addLocalAddress; false when none is held.
    bool removeLocalAddress();

    std::uint8_t getAddress() const { return m_address; }
    const std::string& getEndpoint() const { return m_endpoint; }
    std::uint8_t getFrameKind() const { return m_frameKind; }
    bool isConnected() const { return m_connected.load(); }
    std::int32_t getState() const { return m_state.load(); }
    std::string getLocalAddress() const;
    std::uint32_t getAdapterContext() const;
    std::uint32_t getQueuedMessages() { return m_transmitQueue.size(); }
    // Bytes of the current message the socket has not taken yet.
    std::size_t getUnsentBytes() const { return m_unsent.load(); }

    bool startThread() { return Active::start(0); }
    bool stopThread();

    // One cycle of the thread without its sleep (tests may drive a station with no thread).
    void cycle();

protected:
    std::int32_t run(bool flag) override;

private:
    // A request is a drop (close or force), a connect, or a drop followed by a connect.
    enum Request : std::int32_t {
        RequestNone = 0,
        RequestClose = 1,
        RequestForceClose = 2,
        RequestConnect = 4,
    };

    void applyRequest();
    // Between two cycles of the thread.
    void pause();
    // A queued message the next cycle would send.
    bool hasMessageToSend();
    // Anything else for the next cycle to do at once.
    bool hasOtherWorkNow();
    void waitForWork();
    bool connectNow();
    bool createSocket();
    void service();
    void attemptConnect();
    void transmit();
    void receive();
    void processReceived();
    void close();
    void dropConnection(bool reconnect);
    void handOverLeftovers();
    void setState(State state) { m_state.store(state); }

    CriticalSection m_lock;  // the thread's, for one cycle
    IpFrameIntake m_intake;
    std::atomic<std::int32_t> m_state{Idle};
    const std::string m_endpoint;
    IpRouterLink* m_router;
    Services& m_services;
    std::atomic<bool> m_connected{false};
    Socket m_socket;
    std::uint8_t m_receiveBuffer[kReadSize] = {};
    IpTransmitJob m_transmit;
    std::atomic<std::size_t> m_unsent{0};
    Timings m_timings;
    Timeout m_reconnectTimer;
    Timeout m_linkTimer;
    Timeout m_partialTimer;
    ThreadSafeDeQue<ByteSequence> m_transmitQueue;
    std::uint32_t m_retryCount = 0;
    const std::uint8_t m_address;
    bool m_partial = false;
    bool m_more = false;
    const std::uint8_t m_frameKind;
    std::atomic<std::int32_t> m_request{RequestNone};
    IpStationWake m_wake;
    bool m_sentInCycle = false;  // the last cycle took a message to send
    // Set from the stop until the thread has ended: the stop event cannot end a wait, so the
    // thread then waits no more.
    std::atomic<bool> m_stopping{false};

    IpAdapterAddress m_localAddressHeld;  // set from any thread
};
