#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "Comms/IpSecondaryStation.h"
#include "Comms/Services.h"
#include "ETerminal/EventManager.h"
#include "MultiThread/Active.h"
#include "MultiThread/CriticalSection.h"
#include "Router/EtIpSink.h"
#include "Utility/ByteSequence.h"

class CurrentHostStatus;
class DraskMessage;
class IpRouterLink;

// The Engineer's Terminal link to a device reached over TCP: one IP station (frames of kind
// 0x8001, no ET length framing) and a thread that sends the user's requests, decodes and logs
// what the router hands over while the program is in the Engineer's Terminal IP mode, keeps the
// host status and tells the main window of link changes. Requests are fire-and-forget; replies
// are handled by code byte whenever they arrive.
//
// Threads: the GUI thread calls connect, addLocalAddress, the request signals, start and stop;
// the station's thread reaches queueReceived through the router; run is the driver's own thread.
class IPETDriver : public Active, public EtIpSink {
public:
    static constexpr std::size_t kRequestEvents = 3;
    // Beyond this many waiting messages the oldest is logged as garbage and dropped.
    static constexpr std::size_t kQueueBound = 1000;
    // How long run waits for the station's first connection: its reconnect interval.
    static constexpr std::uint32_t kConnectWaitMs = 3000;
    static constexpr std::uint32_t kStopMs = 10000;

    // Request event indexes.
    enum Request : std::size_t {
        RequestLoggingControl = 0,
        RequestDeviceModification = 1,
        RequestExtendedStatus = 2,
    };

    // Station timings may be set by tests; the program uses the defaults.
    IPETDriver(CurrentHostStatus& hostStatus, Services& services,
               const IpSecondaryStation::Timings& stationTimings = {});
    ~IPETDriver() override;

    // Replaces any earlier station by a new one for "a.b.c.d:port" and starts its thread; the
    // station connects when run asks it to, after addLocalAddress.
    void connect(const std::string& addressText, IpRouterLink& router);
    // Adds the local address with its mask to the adapter at that list position and binds the
    // station's connection to it. False when there is no station or the address was refused.
    bool addLocalAddress(std::int32_t adapterIndex, const std::string& localAddress,
                         const std::string& subnetMask, std::string& error);

    // Closes and drops the station made by connect (a connect whose set-up failed); the driver's
    // thread must not be running.
    void disconnect();

    void signalRequest(std::size_t index);
    // Stores the LOGGING CONTROL arguments, then signals its request.
    void requestLoggingControl(std::uint8_t selector, bool alerts, bool vehicleData);

    // Router's thread: appends a copy of the message.
    void queueReceived(const ByteSequence& bytes) override;

    std::size_t queuedMessages() const;
    // The driver thread's decode step: decodes and logs everything queued, oldest first. Tests
    // and benchmarks call it without the thread.
    void processReceived();
    const std::string& addressText() const { return m_addressText; }
    // The current station, or null before the first connect (tests look at it).
    IpSecondaryStation* station() { return m_station.get(); }

protected:
    std::int32_t run(bool flag) override;

private:
    bool waitForConnection();
    void checkLinkState();
    void serviceRequests();
    void serviceReceived();
    void processOne(const ByteSequence& bytes);
    void transmit(const DraskMessage& message);
    void closeStation();
    void removeLocalAddress();
    void emptyQueue();
    void send(std::uint32_t message, std::uintptr_t wParam);

    EventManager m_requestEvents{kRequestEvents};
    CurrentHostStatus& m_hostStatus;
    Services& m_services;
    const IpSecondaryStation::Timings m_stationTimings;
    bool m_linkUp = false;  // the driver thread's
    std::deque<ByteSequence> m_receivedQueue;
    std::atomic<std::uint8_t> m_loggingSelector{1};
    std::atomic<bool> m_loggingAlerts{false};
    std::atomic<bool> m_loggingVehicleData{false};
    std::string m_addressText;
    std::unique_ptr<IpSecondaryStation> m_station;
    mutable CriticalSection m_queueLock;
};
