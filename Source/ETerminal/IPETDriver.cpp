/*
 * Drives the IP link to an Engineer's Terminal device. connect makes a station for the address and
 * starts the station's thread. run, on the driver's own thread, asks that station to connect and
 * then loops until a stop request or a lost link. Each loop turn logs link changes, sends at most
 * one signalled request and drains the queue that queueReceived fills from the router's thread
 * under m_queueLock. Received bytes are accepted only by code byte and exact length, then logged;
 * a host status also updates the shared record and is announced to the main window. However run
 * ends, it closes the station, removes the local address and sends the closed message.
 */
#include "ETerminal/IPETDriver.h"

#include <exception>

#include "Comms/IpRouterLink.h"
#include "ETerminal/CurrentHostStatus.h"
#include "Logger/Logger.h"
#include "MultiThread/Lock.h"
#include "Platform/Assert.h"
#include "Platform/Clock.h"
#include "Platform/UiEventQueue.h"
#include "Platform/WindowMessages.h"
#include "Protocol/EngineersTerminal/HostStatus.h"
#include "Protocol/EngineersTerminal/LoggingControl.h"
#include "Protocol/Outstation/DeviceModificationReply.h"
#include "Protocol/Outstation/DeviceModificationRequest.h"
#include "Protocol/Outstation/DraskAlert.h"
#include "Protocol/Outstation/ExtendedStatusReply.h"
#include "Protocol/Outstation/ExtendedStatusRequest.h"
#include "Protocol/Outstation/VehicleData.h"
#include "Utility/Signaller.h"
#include "Utility/Timeout.h"

namespace {

// The replies accepted over IP: exact code and whole length, else garbage.
std::unique_ptr<DraskMessage> acceptedReply(const ByteSequence& bytes)
{
    // An empty sequence has no code byte to switch on, so it is rejected before bytes[0] is read.
    if (bytes.empty())
        return nullptr;
    const std::size_t length = bytes.size();
    // A known code with any other length, and any unknown code, yields null, which processOne logs
    // as garbage.
    switch (bytes[0]) {
    case 0x20:
        return length == 3 ? std::make_unique<DeviceModificationReply>(bytes) : nullptr;
    case 0x21:
        return length == 11 ? std::make_unique<ExtendedStatusReply>(bytes) : nullptr;
    case 0x24:
        return length == 4 ? std::make_unique<HostStatus>(bytes) : nullptr;
    case 0x30:
        return length == 8 ? std::make_unique<DraskAlert>(bytes) : nullptr;
    case 0x33:
        // Variable-length reply of 8 to 1024 bytes in steps of four, so 12 bytes are accepted
        // while 10 or 1028 are not.
        return length >= 8 && length <= 1024 && length % 4 == 0
                   ? std::make_unique<VehicleData>(bytes)
                   : nullptr;
    default:
        return nullptr;
    }
}

}  // namespace

IPETDriver::IPETDriver(CurrentHostStatus& hostStatus, Services& services,
                       const IpSecondaryStation::Timings& stationTimings)
    : m_hostStatus(hostStatus),
      m_services(services),
      m_stationTimings(stationTimings)
{
}

// The thread is stopped first, waiting up to kStopMs, so run no longer uses the station while it
// is closed and destroyed.
IPETDriver::~IPETDriver()
{
    stop(kStopMs);
    closeStation();
    m_station.reset();
}

void IPETDriver::connect(const std::string& addressText, IpRouterLink& router)
{
    m_addressText = addressText;
    // A second connect closes the old station and stops its thread before the unique_ptr destroys
    // it.
    if (m_station) {
        closeStation();
        m_station.reset();
    }
    // Frame-kind flag clear: frames of kind 0x8001 both ways. The station connects only when run
    // asks, so that a local address added in between is the one its socket binds.
    m_station = std::make_unique<IpSecondaryStation>(addressText, 0, &router, m_services, 0,
                                                     m_stationTimings);
    // Only the station's thread starts here; the connection attempt itself is made by
    // waitForConnection on the driver's thread.
    m_station->startThread();
}

bool IPETDriver::addLocalAddress(std::int32_t adapterIndex, const std::string& localAddress,
                                 const std::string& subnetMask, std::string& error)
{
    // Without a prior connect there is no station to bind, so the call fails without touching
    // error.
    if (!m_station)
        return false;
    return m_station->addLocalAddress(adapterIndex, localAddress, subnetMask, localAddress, error);
}

void IPETDriver::disconnect()
{
    // The same close-then-drop as at the end of run, for use while the driver thread is not
    // running.
    closeStation();
    m_station.reset();
}

void IPETDriver::signalRequest(std::size_t index)
{
    m_requestEvents.signal(index);
}

void IPETDriver::requestLoggingControl(std::uint8_t selector, bool alerts, bool vehicleData)
{
    // The arguments are stored before the signal so the driver thread reads these values once it
    // takes the request in serviceRequests.
    m_loggingSelector.store(selector);
    m_loggingAlerts.store(alerts);
    m_loggingVehicleData.store(vehicleData);
    signalRequest(RequestLoggingControl);
}

void IPETDriver::queueReceived(const ByteSequence& bytes)
{
    ByteSequence dropped;
    bool overflow = false;
    {
        Lock lock(m_queueLock);
        // With more than kQueueBound entries the oldest is dropped before the new one is appended;
        // at 1001 waiting, one goes and one comes, so the size stays 1001.
        if (m_receivedQueue.size() > kQueueBound) {
            dropped = std::move(m_receivedQueue.front());
            m_receivedQueue.pop_front();
            overflow = true;
        }
        m_receivedQueue.push_back(bytes);
    }
    // Logged outside the lock: the driver thread is never held up by the log.
    if (overflow)
        m_services.eventLog.logGarbage(dropped);
}

std::size_t IPETDriver::queuedMessages() const
{
    Lock lock(m_queueLock);
    return m_receivedQueue.size();
}

std::int32_t IPETDriver::run(bool /*flag*/)
{
    Logger& log = m_services.eventLog;
    try {
        // Without a station nothing runs, but the clean-up below still sends the closed message.
        if (!m_station) {
            log.logSystem("Unable to execute", "m_pIPSecondaryStation == 0");
        } else if (waitForConnection()) {
            // Cleared so the first checkLinkState sees the connected station as a change, logging
            // detection and telling the window the link is up.
            m_linkUp = false;
            for (;;) {
                checkLinkState();
                // The loop ends on a stop request or once checkLinkState has seen the station
                // drop; either way the disconnection record below is written.
                if (stopRequested(0) || !m_linkUp)
                    break;
                serviceRequests();
                serviceReceived();
            }
            log.logSystem("IP Engineers Terminal Device Disconnected",
                          "The VESK has disconnected the IP Engineers Terminal");
        }
    } catch (const std::exception& e) {
        // An exception ends the loop too; it is reported with this thread's id and then the same
        // clean-up runs.
        platform::reportThreadException(getThreadId(), e.what());
    } catch (...) {
        platform::reportThreadException(getThreadId(), nullptr);
    }
    // Clean-up runs on every way out of run: close the station, drop the local address, then tell
    // the main window the IP link is closed.
    closeStation();
    removeLocalAddress();
    send(WM_VESK_ET_IP_CLOSED, 0);
    return 0;
}

// The station connects on its own thread: give it one reconnect interval, and let a stop end the
// wait at once. A stop during the wait is no failure of the link.
bool IPETDriver::waitForConnection()
{
    Timeout limit(kConnectWaitMs);
    limit.start();
    // connect starts the attempt; the loop then polls isConnected until it succeeds, a stop
    // arrives or kConnectWaitMs (3000 ms) pass.
    m_station->connect();
    while (!m_station->isConnected()) {
        if (stopRequested(1))
            return false;
        if (limit.hasExpired()) {
            // One last look after the time-out, so a connection made just as the limit expired
            // still counts.
            if (m_station->isConnected())
                break;
            m_services.eventLog.logSystem("Failed to connect on IP address and port",
                                          "VESK could not connect to IP address and port " +
                                              m_addressText);
            return false;
        }
    }
    return true;
}

void IPETDriver::checkLinkState()
{
    if (!m_station)
        return;
    const bool connected = m_station->isConnected();
    // Only changes are acted on, so each transition gives exactly one log record and one window
    // message.
    if (connected == m_linkUp)
        return;
    m_linkUp = connected;
    // The record first: whoever sees the window message finds it in the log.
    if (connected) {
        m_services.eventLog.logSystem(
            "IP Engineers Terminal Device Detected",
            "The VESK has detected the presence of a device on the IP Engineers Terminal");
    } else {
        m_services.eventLog.logSystem(
            "IP Engineers Terminal Device Disconnected",
            "The VESK has detected the disconnection of a device from the IP Engineers Terminal");
        // Only a lost link makes the queue stale: on a new link it already holds the device's
        // first messages, which arrive before this thread sees the station connected.
        emptyQueue();
    }
    send(WM_VESK_ET_LINK_STATE, connected ? 1 : 0);
}

void IPETDriver::serviceRequests()
{
    std::size_t index = 0;
    // At most one request is taken per loop turn; with none pending the turn goes straight on to
    // the received queue.
    if (!takeRequest(m_requestEvents, m_services.eventLog, *this, index))
        return;
    switch (index) {
    case RequestLoggingControl:
        transmit(LoggingControl(m_loggingSelector.load(), m_loggingAlerts.load(),
                                m_loggingVehicleData.load()));
        break;
    case RequestDeviceModification:
        transmit(DeviceModificationRequest());
        break;
    case RequestExtendedStatus:
        transmit(ExtendedStatusRequest());
        break;
    default:
        VESK_ASSERT(index < kRequestEvents);
        break;
    }
}

void IPETDriver::serviceReceived()
{
    bool empty = false;
    {
        Lock lock(m_queueLock);
        empty = m_receivedQueue.empty();
    }
    // The queue is only peeked under the lock; processing takes the lock per message, so messages
    // arriving meanwhile are handled in the same drain.
    if (empty) {
        m_services.signaller.signalReceive(1);
    } else {
        processReceived();
        m_services.signaller.signalReceive(0);
    }
    // The 1 ms sleep keeps the loop from spinning flat out while it polls link state, requests and
    // the queue.
    platform::sleepMs(1);
}

void IPETDriver::processReceived()
{
    for (;;) {
        ByteSequence bytes;
        {
            Lock lock(m_queueLock);
            if (m_receivedQueue.empty())
                return;
            // One message is moved out under the lock and decoded after the lock is released, so
            // queueReceived on the router's thread waits only for the pop, not for decoding and
            // logging.
            bytes = std::move(m_receivedQueue.front());
            m_receivedQueue.pop_front();
        }
        processOne(bytes);
    }
}

void IPETDriver::processOne(const ByteSequence& bytes)
{
    Logger& log = m_services.eventLog;
    const std::unique_ptr<DraskMessage> message = acceptedReply(bytes);
    // Bytes rejected by code or length, or whose message refuses describe, are logged raw as
    // garbage.
    if (!message || !message->describe()) {
        log.logGarbage(bytes);
        return;
    }
    log.logEtMessage(*message, false);
    // Only a host status has an effect beyond the log: it updates the shared status and the main
    // window is sent WM_VESK_ET_HOST_STATUS.
    if (const auto* status = dynamic_cast<const HostStatus*>(message.get())) {
        m_hostStatus.update(*status);
        send(WM_VESK_ET_HOST_STATUS, 0);
    }
}

void IPETDriver::transmit(const DraskMessage& message)
{
    const ByteSequence bytes = message.getBytes();
    // The message is logged before the send, so a failed send shows the message followed by the
    // failure record.
    m_services.eventLog.logEtMessage(message, false);
    // With no station the send counts as refused; the signaller gets 0 when accepted and 1 when
    // refused.
    const bool accepted = m_station && m_station->send(bytes);
    m_services.signaller.signalTransmit(accepted ? 0 : 1);
    if (!accepted)
        m_services.eventLog.logSystem("TCP/IP transmission failure!", "");
}

void IPETDriver::closeStation()
{
    if (!m_station)
        return;
    // The connection is closed before the station's thread is stopped.
    m_station->closeConnection();
    m_station->stopThread();
}

void IPETDriver::removeLocalAddress()
{
    if (m_station)
        m_station->removeLocalAddress();
}

void IPETDriver::emptyQueue()
{
    Lock lock(m_queueLock);
    m_receivedQueue.clear();
}

void IPETDriver::send(std::uint32_t message, std::uintptr_t wParam)
{
    // Passes the window message with the given wParam and an lParam of 0 to the UI queue.
    m_services.uiQueue.send(message, wParam, 0);
}
