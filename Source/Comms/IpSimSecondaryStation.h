#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "Comms/Ip/IpAdapterAddress.h"
#include "Comms/Ip/IpFrameIntake.h"
#include "Comms/Ip/IpRouterPacer.h"
#include "Comms/Ip/IpStationWake.h"
#include "Comms/Ip/IpTransmitJob.h"
#include "Comms/IpReceivedPacketSink.h"
#include "Comms/IpRouterLink.h"
#include "Comms/Services.h"
#include "MultiThread/Active.h"
#include "MultiThread/CriticalSection.h"
#include "MultiThread/ThreadSafeDeQue.h"
#include "Utility/ByteSequence.h"
#include "Utility/Socket.h"
#include "Utility/Timeout.h"

// One simulated IP outstation: a TCP server on the outstation's own address and port that takes
// one client (the real master) at a time, hands every message it reads to the router and sends
// the replies the router and the script queue on it, framed or raw, at once or after a delay.
// Its thread also drives the router's cyclic work.
//
// The sockets and everything the cycle uses belong to the station's thread; restartListening and
// disconnect reach it through one request taken at the start of the next cycle. State and the
// connected flag are atomics; no other thread takes the station's lock.
//
// Between cycles the thread waits for work: a client to accept, bytes to read, room to write, a
// queued message or request, the next of its timers (the front delayed message's among them),
// and at the latest the service time, by which the router's cyclic work is due again; a cycle
// then gives the router the turns it missed meanwhile (IpRouterPacer). Cycles that follow events
// stay at most one per cycle sleep apart, and each sends one message at most.
class IpSimSecondaryStation : public Active {
public:
    enum State : std::int32_t {
        Listen = 0,
        Accept = 1,
        Close = 2,
        Connected = 3,
        Idle = 4,
    };

    // One queued message: sent as an IP frame (protocol identifier 0x8001) when framed is
    // non-zero, as it stands otherwise; a delayed one carries its own started timer.
    struct IPMessage {
        ByteSequence bytes;
        std::uint8_t framed = 0;
        std::shared_ptr<Timeout> timer;
    };

    struct Timings {
        std::uint32_t idleMs = 360000;
        std::uint32_t partialMs = 3000;
        std::uint32_t listenRetryMs = 100;
        std::uint32_t cycleSleepMs = 1;
        // The longest wait between cycles, so the longest gap between two turns of the router's
        // cyclic work while a client is connected.
        std::uint32_t serviceMs = 200;
        std::uint32_t stopMs = 10000;
        // The pace of the router's turns, shared by the stations of one lookup; null for one of
        // the station's own.
        std::shared_ptr<IpRouterPacer> routerPace;
    };

    static constexpr int kReadSize = 512;
    static constexpr std::size_t kRawPieceSize = 512;
    static constexpr int kBacklog = 5;

    IpSimSecondaryStation(std::string endpoint, std::uint8_t address, IpRouterLink* router,
                          Services& services);
    IpSimSecondaryStation(std::string endpoint, std::uint8_t address, IpRouterLink* router,
                          Services& services, const Timings& timings);
    ~IpSimSecondaryStation() override;

    // Listen (again) from the next cycle; a connected client is dropped.
    void restartListening();
    // Close both sockets in the next cycle and stay idle.
    void disconnect();
    // False (and the message dropped) when no client is connected.
    bool send(const ByteSequence& bytes, std::uint8_t framed, std::uint32_t delayMs);
    bool isConnected() const { return m_connected.load(); }
    // Stops the thread; false (with a debug note) when it did not run or did not end.
    bool stopThread();
    static bool stopThread(IpSimSecondaryStation& station) { return station.stopThread(); }
    bool startThread() { return Active::start(0); }
    std::string getPeerAddress() const;
    std::uint8_t getAddress() const { return m_address; }
    const std::string& getEndpoint() const { return m_endpoint; }
    std::int32_t getState() const { return m_state.load(); }
    // Null for none; not owned.
    void setProcessor(IpReceivedPacketSink* processor) { m_processor.store(processor); }

    // Adds ipAddress with its mask to the adapter at that list position, keeping the context.
    bool addLocalAddress(std::int32_t adapterPosition, const std::string& ipAddress,
                         const std::string& subnetMask, std::string& message);
    // Removes it; false when none is held.
    bool removeLocalAddress();
    std::uint32_t getAdapterContext() const;

    // One cycle without its sleep.
    void cycle();

protected:
    std::int32_t run(bool flag) override;

private:
    enum Request : std::int32_t {
        RequestNone = 0,
        RequestListen,
        RequestClose,
    };

    void setState(State state) { m_state.store(state); }
    // The router's cyclic work, as many turns as are due.
    void turnRouter();
    // Between two cycles of the thread.
    void pause();
    // A queued message the next cycle would send.
    bool hasMessageToSend();
    // Anything else for the next cycle to do at once.
    bool hasOtherWorkNow();
    void waitForWork();
    void listen();
    void accept();
    void serviceConnected();
    void sendAndReceive();
    void receive();
    void processReceived();
    void close();
    void dropClient();

    IpFrameIntake m_intake{false};
    const std::string m_endpoint;
    std::atomic<std::int32_t> m_state{Idle};
    IpRouterLink* m_router;
    Services& m_services;
    std::atomic<bool> m_connected{false};
    Socket m_listening;
    Socket m_client;
    std::uint8_t m_receiveBuffer[kReadSize] = {};
    IpTransmitJob m_transmit;
    Timings m_timings;
    Timeout m_idleTimer;
    Timeout m_partialTimer;
    ThreadSafeDeQue<IPMessage> m_immediate;
    ThreadSafeDeQue<IPMessage> m_delayed;
    const std::uint8_t m_address;
    bool m_partial = false;
    mutable std::mutex m_peerMutex;
    std::string m_peerAddress = "Unknown";
    CriticalSection m_lock;  // the thread's, for one cycle
    std::atomic<IpReceivedPacketSink*> m_processor{nullptr};
    std::atomic<std::int32_t> m_request{RequestNone};
    IpStationWake m_wake;
    bool m_sentInCycle = false;  // the last cycle took a message to send
    // Set from the stop until the thread has ended: the stop event cannot end a wait, so the
    // thread then waits no more.
    std::atomic<bool> m_stopping{false};
    IpAdapterAddress m_localAddressHeld;
};
