#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "Comms/Services.h"
#include "ETerminal/Bytestring.h"
#include "ETerminal/EtFraming.h"
#include "ETerminal/EventManager.h"
#include "ETerminal/SerialPort.h"
#include "MultiThread/Active.h"
#include "Utility/Timeout.h"

class CurrentHostStatus;
class DraskMessage;
class LccLookup;
class StlBaudRatesSet;

namespace platform {
class SerialLine;
}

// The Engineer's Terminal on a COM port: a thread that owns the port, watches DSR for an attached
// device, sends the requests the main window signals (fire-and-forget, one per pass) in ET frames,
// and decodes, logs and forwards every frame the device sends. Bytes are collected only while a
// device is present.
//
// Threads: the GUI thread calls the request signals, the port and rate setters, start and stop;
// everything else runs on the driver's thread. The window messages are sent, so the thread waits
// for the main window; Active::stop serves them while it waits.
class SerialDriver : public Active {
public:
    static constexpr std::size_t kRequestEvents = 8;
    static constexpr std::uint32_t kEndOfFrameMs = 330;
    static constexpr std::uint32_t kStopMs = 10000;
    // Bytes taken in one pass at most, so that a line that never falls silent still lets requests
    // and the stop through.
    static constexpr std::size_t kMaxBytesPerPass = 8192;
    // How long a pass with nothing to do waits for the line: the longest a DSR change or the stop
    // waits to be seen (a request wakes the wait), below what a user notices, and few enough
    // passes that an idle connection costs next to nothing.
    static constexpr std::uint32_t kIdleWaitMs = 100;

    enum Request : std::size_t {
        RequestLoggingControl = 0,
        RequestDeviceModification = 1,
        RequestExtendedStatus = 2,
        RequestStationStatus = 3,
        RequestBaudRates = 4,
        RequestSetBaudRates = 5,
        RequestFaultReport = 6,
        RequestLoopStatus = 7,
    };

    // The configuration root (may be null) gives LINK MESSAGE REPORT its outstation. The line is
    // the COM port seam the port is opened on.
    SerialDriver(const LccLookup* configuration, std::int32_t comPort,
                 CurrentHostStatus& hostStatus, StlBaudRatesSet& baudRates, Services& services,
                 std::unique_ptr<platform::SerialLine> line);
    ~SerialDriver() override;

    // Both take effect at the next start.
    void setComPort(std::int32_t port) { m_comPort = port; }
    void setBaudRate(std::int32_t baud) { m_baudRate = baud; }
    std::int32_t getComPort() const { return m_comPort; }
    std::int32_t getBaudRate() const { return m_baudRate; }

    // 0 to 7, see Request. Each wakes the thread if it waits for the line.
    void signalRequest(std::size_t index);
    void requestLoggingControl(std::uint8_t selector, bool alerts, bool vehicleData);
    // Copies the set into the shared one (nothing to copy when it is that one), then signals it.
    void requestBaudRateSet(const StlBaudRatesSet& rates);

    // ---- The thread body in steps; tests drive them pass by pass on the fake tick source.
    // Opens the port; false (logged, closed message sent) when it cannot be opened.
    bool begin();
    // One pass: presence, at most one request, the bytes waiting; then, when the line has fallen
    // silent and no request went out, a wait for the line of kIdleWaitMs at most (less when a part
    // frame's end-of-frame limit comes sooner).
    void pass();
    // After the loop: the disconnection record when a device was there, close, closed message.
    void end();

    bool isDevicePresent() const { return m_devicePresent; }
    std::uint8_t getHostDeviceAddress() const { return m_hostDeviceAddress; }

protected:
    std::int32_t run(bool flag) override;

private:
    void checkPresence();
    // True when a request was sent.
    bool serviceRequests();
    // True when the line fell silent (everything waiting was read).
    bool receive();
    void waitForLine();
    void decodeReceived(EtFraming::Outcome outcome);
    void actOn(DraskMessage& message);
    void transmit(const DraskMessage& message);
    void send(std::uint32_t message, std::uintptr_t wParam);

    EventManager m_requestEvents{kRequestEvents};
    CurrentHostStatus& m_hostStatus;
    StlBaudRatesSet& m_baudRates;
    Services& m_services;
    SerialPort m_port;
    bool m_devicePresent = false;
    EtFraming m_receiveBuffer;
    Timeout m_endOfFrame{kEndOfFrameMs};
    std::atomic<std::uint8_t> m_loggingSelector{1};
    std::atomic<bool> m_loggingAlerts{false};
    std::atomic<bool> m_loggingVehicleData{false};
    std::atomic<std::int32_t> m_comPort;
    std::atomic<std::int32_t> m_baudRate{9600};
    std::uint8_t m_hostDeviceAddress = 0;
    const LccLookup* m_configuration;
    bool m_baudRatesRequested = false;
    Bytestring m_sendBuffer;
};
