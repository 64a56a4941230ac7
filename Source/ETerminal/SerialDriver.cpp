/*
 * Runs the Engineer's Terminal over a COM port on the driver's thread: begin opens the port at the
 * stored baud rate, pass repeats until a stop, and end closes the port. Each pass checks DSR for a
 * device and sends at most one GUI-signalled request in an ET frame. It then reads waiting bytes
 * into the EtFraming buffer, which reports when a frame is complete or bad. Complete frames are
 * decoded, logged and acted on. A host status sets the device address that later decodes look up
 * in the configuration, and a baud rate reply fills the shared rate set. A pass waits on the line
 * only when the line is silent and nothing was sent, and a request wakes that wait.
 */
#include "ETerminal/SerialDriver.h"

#include <algorithm>
#include <string>

#include "ETerminal/CurrentHostStatus.h"
#include "Logger/Logger.h"
#include "Platform/Assert.h"
#include "Platform/SerialLine.h"
#include "Platform/UiEventQueue.h"
#include "Platform/WindowMessages.h"
#include "Protocol/EngineersTerminal/HostStatus.h"
#include "Protocol/EngineersTerminal/LoggingControl.h"
#include "Protocol/EngineersTerminal/StationStatusRequest.h"
#include "Protocol/EngineersTerminal/StlBaudRateReply.h"
#include "Protocol/EngineersTerminal/StlBaudRateRequest.h"
#include "Protocol/EngineersTerminal/StlBaudRatesSet.h"
#include "Protocol/EngineersTerminal/StlFaultReportRequest.h"
#include "Protocol/EngineersTerminal/StlLoopStatusRequest.h"
#include "Protocol/MessageDecoder.h"
#include "Protocol/Outstation/DeviceModificationRequest.h"
#include "Protocol/Outstation/ExtendedStatusRequest.h"
#include "Protocol/StationModelLookup.h"
#include "Utility/Signaller.h"

// The port is set up for 9600 baud, 8 data bits, no parity and one stop bit. It uses read total
// time-out constant 1, write total time-out constant 330 and read interval 1. DTR is enabled and
// RTS runs by handshake, with CTS output flow on and DSR sensitivity and DSR flow off.
SerialDriver::SerialDriver(const LccLookup* configuration, std::int32_t comPort,
                           CurrentHostStatus& hostStatus, StlBaudRatesSet& baudRates,
                           Services& services, std::unique_ptr<platform::SerialLine> line)
    : m_hostStatus(hostStatus),
      m_baudRates(baudRates),
      m_services(services),
      m_port(std::move(line), comPort, 9600, 8, NOPARITY, ONESTOPBIT, 1, 330, 1, DTR_CONTROL_ENABLE,
             RTS_CONTROL_HANDSHAKE, false, true, false),
      m_comPort(comPort),
      m_configuration(configuration)
{
}

SerialDriver::~SerialDriver()
{
    // Stops the thread, waiting up to kStopMs for run to return.
    stop(kStopMs);
}

void SerialDriver::signalRequest(std::size_t index)
{
    m_requestEvents.signal(index);
    // The wake cuts short a waitForLine in progress, so the request goes out at once rather than
    // after up to kIdleWaitMs.
    m_port.wake();
}

void SerialDriver::requestLoggingControl(std::uint8_t selector, bool alerts, bool vehicleData)
{
    // Stored before the signal so the driver thread reads these values when it takes the request.
    m_loggingSelector = selector;
    m_loggingAlerts = alerts;
    m_loggingVehicleData = vehicleData;
    signalRequest(RequestLoggingControl);
}

void SerialDriver::requestBaudRateSet(const StlBaudRatesSet& rates)
{
    // Assigning the shared set to itself is skipped when the caller passes that very set.
    if (&rates != &m_baudRates) {
        m_baudRates = rates;
    }
    signalRequest(RequestSetBaudRates);
}

std::int32_t SerialDriver::run(bool)
{
    // On failure begin has already logged and sent the closed message, so run just returns.
    if (!begin()) {
        return 0;
    }
    // A do-while, so at least one pass runs even when a stop was asked before the thread got here.
    do {
        pass();
    } while (!stopRequested(0));
    end();
    return 0;
}

bool SerialDriver::begin()
{
    const std::int32_t port = m_comPort;
    // The stored rate goes in before open: on a closed port setBaudRate only records it, and open
    // configures the line with it.
    m_port.setBaudRate(static_cast<std::uint32_t>(m_baudRate.load()));
    if (!m_port.open(port)) {
        m_services.eventLog.logSystem("Failed to open serial port",
                                      "VESK could not open serial port COM" + std::to_string(port));
        send(WM_VESK_ET_SERIAL_CLOSED, 0);
        return false;
    }
    // Each start begins with no device and an empty frame, so a DSR already high is reported by
    // the first pass.
    m_devicePresent = false;
    m_receiveBuffer.clear();
    m_endOfFrame.stop();
    return true;
}

void SerialDriver::pass()
{
    checkPresence();
    const bool requestSent = serviceRequests();
    // Another request may be waiting, or bytes still be coming: the next pass goes at once.
    if (receive() && !requestSent) {
        waitForLine();
    }
}

void SerialDriver::end()
{
    if (m_devicePresent) {
        m_services.eventLog.logSystem("Engineers Terminal Device Disconnected",
                                      "The VESK has disconnected the Engineers Terminal");
    }
    m_devicePresent = false;
    m_port.close();
    send(WM_VESK_ET_SERIAL_CLOSED, 0);
}

void SerialDriver::checkPresence()
{
    bool cts = false;
    bool dsr = false;
    bool ring = false;
    bool rlsd = false;
    // A failed status read counts as DSR low, so a closed or failing port shows as no device.
    if (!m_port.getModemStatus(cts, dsr, ring, rlsd)) {
        dsr = false;
    }
    if (dsr == m_devicePresent) {
        return;
    }
    m_devicePresent = dsr;
    if (dsr) {
        send(WM_VESK_ET_LINK_STATE, 1);
        m_services.eventLog.logSystem(
            "Engineers Terminal Device Detected",
            "The VESK has detected the presence of a device on the Engineers Terminal");
    } else {
        send(WM_VESK_ET_LINK_STATE, 0);
        m_services.eventLog.logSystem(
            "Engineers Terminal Device Disconnected",
            "The VESK has detected the disconnection of a device from the Engineers Terminal");
    }
    // Bytes collected before a presence change are discarded, so a new device starts with an empty
    // frame.
    m_receiveBuffer.clear();
}

bool SerialDriver::serviceRequests()
{
    std::size_t index = 0;
    if (!takeRequest(m_requestEvents, m_services.eventLog, *this, index))
        return false;
    switch (index) {
    case RequestLoggingControl:
        transmit(LoggingControl(m_loggingSelector, m_loggingAlerts, m_loggingVehicleData));
        break;
    case RequestDeviceModification:
        transmit(DeviceModificationRequest());
        break;
    case RequestExtendedStatus:
        transmit(ExtendedStatusRequest());
        break;
    case RequestStationStatus:
        transmit(StationStatusRequest());
        break;
    case RequestBaudRates:
        // The flag is passed as wParam when a baud rate reply arrives: 1 after a read request, 0
        // after a set.
        m_baudRatesRequested = true;
        transmit(StlBaudRateRequest());
        break;
    case RequestSetBaudRates: {
        // The main window may store new rates meanwhile: send a copy taken under the set's lock.
        const StlBaudRatesSet rates(m_baudRates);
        m_baudRatesRequested = false;
        transmit(rates);
        break;
    }
    case RequestFaultReport:
        transmit(StlFaultReportRequest());
        break;
    case RequestLoopStatus:
        transmit(StlLoopStatusRequest());
        break;
    default:
        VESK_ASSERT(index < kRequestEvents);
        return false;
    }
    return true;
}

bool SerialDriver::receive()
{
    Signaller& signaller = m_services.signaller;
    // With nothing there, a read would only sit out its time-out: one more wake-up per idle pass.
    bool silent = !m_port.waitForInput(0);
    // Reading stops when no byte comes within the read time-out or after kMaxBytesPerPass bytes;
    // in the second case silent stays false, so pass skips its wait.
    for (std::size_t taken = 0; !silent && taken < kMaxBytesPerPass; ++taken) {
        std::uint8_t byte = 0;
        if (!m_port.readByte(byte)) {
            silent = true;
            break;
        }
        // With no device present, bytes are read and thrown away, still counting toward the
        // per-pass limit.
        if (!m_devicePresent) {
            continue;
        }
        // The end-of-frame timer is started at each byte kept, so it measures the gap since the
        // latest one.
        m_endOfFrame.start();
        decodeReceived(m_receiveBuffer.take(byte));
        // The receive signal is given 0 whenever the collected frame's length is a multiple of
        // ten.
        if (m_receiveBuffer.frame().length() % 10 == 0) {
            signaller.signalReceive(0);
        }
    }
    // A part frame whose bytes stopped for kEndOfFrameMs (330 ms) is given up: the receive signal
    // gets 1, and the bytes are logged as garbage and cleared.
    if (!m_receiveBuffer.isEmpty() && m_endOfFrame.hasExpired()) {
        signaller.signalReceive(1);
        m_endOfFrame.stop();
        const Bytestring& partial = m_receiveBuffer.frame();
        m_services.eventLog.logGarbage(partial.data(),
                                       static_cast<std::uint32_t>(partial.length()));
        m_receiveBuffer.clear();
    }
    return silent;
}

void SerialDriver::waitForLine()
{
    // Waiting on the port rather than sleeping between reads: the thread wakes for the first byte
    // and for a request, and otherwise only often enough to look at DSR and the stop. A part frame
    // is given up on time.
    std::uint32_t waitMs = kIdleWaitMs;
    if (!m_receiveBuffer.isEmpty() && m_endOfFrame.isRunning()) {
        // For example, a part frame with 40 ms left makes the wait 40 ms rather than 100, so its
        // expiry is handled on time.
        waitMs = std::min(waitMs, m_endOfFrame.remainingMs());
    }
    // A limit already reached means no wait; the next pass's receive handles the expiry at once.
    if (waitMs > 0) {
        m_port.waitForInput(waitMs);
    }
}

void SerialDriver::decodeReceived(EtFraming::Outcome outcome)
{
    // More means the frame is not finished yet; the buffer is kept for the next byte.
    if (outcome == EtFraming::Outcome::More) {
        return;
    }
    Logger& log = m_services.eventLog;
    const Bytestring& frame = m_receiveBuffer.frame();
    if (outcome == EtFraming::Outcome::Complete) {
        // Only the message part of the frame is decoded. The host's transponder is passed along
        // when the configuration has one for m_hostDeviceAddress, otherwise null.
        const ByteSequence bytes(m_receiveBuffer.message(), m_receiveBuffer.messageLength());
        const TransponderLookup* host =
            m_configuration ? m_configuration->findTransponder(m_hostDeviceAddress) : nullptr;
        // Null for a code the link does not carry as well as for a message that fails its
        // check: both are logged as garbage, never dropped unseen.
        std::unique_ptr<DraskMessage> message =
            MessageDecoder::decodeEngineersTerminalMessage(bytes, host);
        if (message) {
            log.logEtMessage(*message, false);
            actOn(*message);
        } else {
            log.logGarbage(frame.data(), static_cast<std::uint32_t>(frame.length()));
        }
    } else {
        // Any other outcome is a bad frame, and its raw bytes are logged as garbage.
        log.logGarbage(frame.data(), static_cast<std::uint32_t>(frame.length()));
    }
    // Every finished outcome clears the buffer so the next byte starts a new frame.
    m_receiveBuffer.clear();
}

void SerialDriver::actOn(DraskMessage& message)
{
    if (const auto* status = dynamic_cast<const HostStatus*>(&message)) {
        // The address returned by the status update is kept for finding the host transponder in
        // later decodes.
        m_hostDeviceAddress = m_hostStatus.update(*status);
        send(WM_VESK_ET_HOST_STATUS, 0);
    } else if (const auto* reply = dynamic_cast<const StlBaudRateReply*>(&message)) {
        std::uint16_t etr = 0;
        std::uint16_t upstream = 0;
        std::uint16_t link1 = 0;
        std::uint16_t link2 = 0;
        std::uint16_t oal = 0;
        reply->getRates(etr, upstream, link1, link2, oal);
        m_baudRates.setRates(etr, upstream, link1, link2, oal);
        // The rates are stored in the shared set before the window is told, so the window reads
        // the new values.
        send(WM_VESK_ET_BAUD_RATES, m_baudRatesRequested ? 1 : 0);
    }
}

void SerialDriver::transmit(const DraskMessage& message)
{
    Logger& log = m_services.eventLog;
    const ByteSequence bytes = message.getBytes();
    // Framing is written into m_sendBuffer, which is reused across sends; a message too long for a
    // frame is never written to the port.
    if (!EtFraming::frame(bytes.data(), bytes.size(), m_sendBuffer)) {
        // Never sent cut short under a count that does not match what follows.
        log.logSystem("Serial port transmission failure!",
                      "Message of " + std::to_string(bytes.size()) +
                          " bytes is too long for an Engineer's Terminal frame");
        m_services.signaller.signalTransmit(1);
        return;
    }
    // Logged only once framed, just before the write.
    log.logEtMessage(message, false);
    const bool written = m_port.write(m_sendBuffer.data(), m_sendBuffer.length());
    // The signaller gets 0 when the whole frame was written and 1 otherwise.
    m_services.signaller.signalTransmit(written ? 0 : 1);
    if (!written) {
        log.logSystem("Serial port transmission failure!", "");
    }
}

void SerialDriver::send(std::uint32_t message, std::uintptr_t wParam)
{
    m_services.uiQueue.send(message, wParam, 0);
}
