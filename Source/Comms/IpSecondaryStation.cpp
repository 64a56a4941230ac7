/*
 * Runs one TCP client connection to a device endpoint on its own thread. Other threads post
 * requests (connect, close, force close), queue messages and wake the thread, and the thread
 * applies them at the top of each cycle while holding m_lock. Each cycle first runs the router's
 * service and the three timers, then acts on the state: Connecting checks on the non-blocking
 * connect, Connected writes from the transmit job and reads what the socket holds, and Closing
 * closes. Incoming bytes go through m_intake one frame step at a time: whole messages go to the
 * router and bad bytes are reported. After the cycle, pause chooses between going again at once,
 * the cycle sleep, and a poll on the wake event and socket bounded by the nearest timer.
 */
#include "Comms/IpSecondaryStation.h"

#include <algorithm>
#include <utility>

#include <poll.h>

#include "Comms/CommsStatistics.h"
#include "Comms/Ip/IpMessagePacketizer.h"
#include "MultiThread/Lock.h"
#include "Platform/Assert.h"
#include "Platform/Clock.h"
#include "Platform/DebugTrace.h"
#include "Utility/NetAdapterInfo.h"
#include "Utility/Signaller.h"

IpSecondaryStation::IpSecondaryStation(std::string endpoint, std::uint8_t address,
                                       IpRouterLink* router, Services& services,
                                       std::uint8_t frameKind)
    : IpSecondaryStation(std::move(endpoint), address, router, services, frameKind, Timings())
{
}

IpSecondaryStation::IpSecondaryStation(std::string endpoint, std::uint8_t address,
                                       IpRouterLink* router, Services& services,
                                       std::uint8_t frameKind, const Timings& timings)
    : m_intake(frameKind != 0),
      m_endpoint(std::move(endpoint)),
      m_router(router),
      m_services(services),
      m_timings(timings),
      m_reconnectTimer(timings.reconnectMs),
      m_linkTimer(timings.linkMs),
      m_partialTimer(timings.partialMs),
      m_address(address),
      m_frameKind(frameKind)
{
}

IpSecondaryStation::~IpSecondaryStation()
{
    // Setting the flag and waking come before the stop, so a thread in a long poll returns at once
    // and its next pause takes the plain sleep. The queue is emptied only after the thread has
    // been stopped.
    m_stopping.store(true);
    m_wake.wake();
    Active::stop(m_timings.stopMs);
    m_transmitQueue.clear();
}

// ---- Calls from any thread ------------------------------------------------------------------

bool IpSecondaryStation::connect()
{
    // Merges into the pending request atomically. With a close pending, connect is added, and
    // applyRequest then runs the close and the connect in the same cycle. With nothing pending,
    // the call is refused unless the state is Idle or Closing. With only a connect pending,
    // neither branch applies: next equals request, the exchange just confirms it, and true is
    // returned.
    std::int32_t request = m_request.load();
    for (;;) {
        std::int32_t next = request;
        if ((request & (RequestClose | RequestForceClose)) != 0) {
            next = request | RequestConnect;  // connects once the pending drop is done
        } else if (request == RequestNone) {
            const std::int32_t state = m_state.load();
            if (state != Idle && state != Closing)
                return false;
            next = RequestConnect;
        }
        // On failure the weak exchange reloads request with the current value, so the loop decides
        // again on what is now pending.
        if (m_request.compare_exchange_weak(request, next))
            break;
    }
    m_wake.wake();
    return true;
}

bool IpSecondaryStation::send(const ByteSequence& message)
{
    if (!m_connected.load())
        return false;
    m_transmitQueue.push(message);
    m_wake.wake();
    return true;
}

void IpSecondaryStation::closeConnection()
{
    // A plain store replaces any pending request: connect followed by closeConnection before the
    // next cycle runs only the close.
    m_request.store(RequestClose);
    m_wake.wake();
}

void IpSecondaryStation::forceClose()
{
    m_request.store(RequestForceClose);
    m_wake.wake();
}

bool IpSecondaryStation::stopThread()
{
    m_stopping.store(true);
    m_wake.wake();
    const bool stopped = Active::stop(m_timings.stopMs);
    // The flag covers only the stop itself; it is cleared once stop returns, whether or not the
    // thread ended.
    m_stopping.store(false);
    return stopped;
}

bool IpSecondaryStation::addLocalAddress(std::int32_t adapterPosition, const std::string& ipAddress,
                                         const std::string& subnetMask,
                                         const std::string& localAddress, std::string& message)
{
    return m_localAddressHeld.add(adapterPosition, ipAddress, subnetMask, localAddress, message);
}

bool IpSecondaryStation::removeLocalAddress()
{
    return m_localAddressHeld.remove();
}

std::string IpSecondaryStation::getLocalAddress() const
{
    return m_localAddressHeld.localAddress();
}

std::uint32_t IpSecondaryStation::getAdapterContext() const
{
    return m_localAddressHeld.context();
}

// ---- The station's thread -------------------------------------------------------------------

std::int32_t IpSecondaryStation::run(bool /*flag*/)
{
    while (noStopRequested(0)) {
        cycle();
        pause();
    }
    // Teardown after the loop runs under the lock: the connected state is reset only if it was
    // set, and the socket is closed in every case.
    Lock lock(m_lock);
    if (m_connected.load()) {
        setState(Idle);
        if (m_router)
            m_router->resetTimeouts();
        m_connected.store(false);
    }
    m_socket.close();
    return 0;
}

void IpSecondaryStation::cycle()
{
    Lock lock(m_lock);
    // Cleared each cycle; transmit sets it when it takes a message, and pause reads it.
    m_sentInCycle = false;
    applyRequest();
    // The state is read again after service, because service can drop the link or move it between
    // Idle and Connecting.
    switch (m_state.load()) {
    case Idle:
        service();
        break;
    case Connecting:
        service();
        if (m_state.load() == Connecting)
            attemptConnect();
        break;
    case Closing:
        close();
        break;
    case Connected:
        service();
        if (m_state.load() == Connected)
            transmit();
        if (m_state.load() == Connected)
            receive();
        break;
    default:
        VESK_ASSERT(false);
        break;
    }
}

void IpSecondaryStation::applyRequest()
{
    // The exchange takes and clears the request in one step, so each request is applied once.
    // Close wins over force close when both are set. Both leave the state Idle, so a connect
    // merged with them passes connectNow's Idle check.
    const std::int32_t request = m_request.exchange(RequestNone);
    if ((request & RequestClose) != 0)
        close();
    else if ((request & RequestForceClose) != 0)
        dropConnection(true);
    if ((request & RequestConnect) != 0)
        connectNow();
}

void IpSecondaryStation::pause()
{
    m_wake.pauseAfterCycle(
        m_timings.cycleSleepMs, m_stopping.load(), m_sentInCycle,
        [this] { return hasMessageToSend(); }, [this] { return hasOtherWorkNow(); },
        [this] { waitForWork(); });
}

bool IpSecondaryStation::hasMessageToSend()
{
    // A message counts only when no frame is half written; a busy job carries on in the next
    // transmit anyway, and waitForWork polls for POLLOUT for it.
    return m_state.load() == Connected && !m_transmit.busy() && m_transmitQueue.hasItems();
}

bool IpSecondaryStation::hasOtherWorkNow()
{
    if (m_request.load() != RequestNone)
        return true;
    switch (m_state.load()) {
    case Closing:
        return true;
    case Connected:
        // m_more means the last step left further frames in the intake.
        return m_more && !m_intake.empty();  // frames read and not yet handed on
    default:
        return false;
    }
}

void IpSecondaryStation::waitForWork()
{
    // The service runs in every state, so no wait is longer than the service time.
    std::uint32_t limit = m_timings.serviceMs;
    // The nearest timer bounds the poll: with serviceMs 500 and the partial timer 120 ms from
    // expiry, the wait lasts at most 120 ms.
    for (const Timeout* timer : {&m_linkTimer, &m_partialTimer})
        limit = std::min(limit, timer->remainingMs());
    // The reconnect timer is included only when Idle, the only state in which service acts on it.
    if (m_state.load() == Idle)
        limit = std::min(limit, m_reconnectTimer.remainingMs());

    int socket = -1;
    short events = 0;
    if (m_state.load() == Connecting) {
        socket = m_socket.handle();
        events = POLLOUT;  // the attempt has ended, one way or the other
    } else if (m_state.load() == Connected) {
        socket = m_socket.handle();
        // POLLOUT is asked for only while a frame is part-written; otherwise a writable socket
        // would end every wait at once.
        events = static_cast<short>(POLLIN | (m_transmit.busy() ? POLLOUT : 0));
    }
    m_wake.wait(socket, events, limit);
}

bool IpSecondaryStation::connectNow()
{
    if (m_state.load() != Idle)
        return false;
    if (createSocket()) {
        setState(Connecting);
        return true;
    }
    if (getLocalAddress() != "0.0.0.0")
        m_reconnectTimer.start();  // a bound socket may work later; an unbound one never will
    return false;
}

bool IpSecondaryStation::createSocket()
{
    const std::string local = getLocalAddress();
    if (local == "0.0.0.0")
        return m_socket.create(Socket::Stream) == 0;
    std::uint32_t address = 0;
    if (!parseIpAddress(local, address)) {
        m_socket.close();
        return false;
    }
    return m_socket.createBound(address, 0, Socket::Stream) == 0;
}

void IpSecondaryStation::service()
{
    if (m_router)
        m_router->serviceIpEndpoint(m_address, m_endpoint);

    // On every expiry the timer is restarted and the idle close is signalled, connected or not.
    // Only when not connected does the state go to Idle and a new attempt start.
    if (m_linkTimer.hasExpired()) {
        m_linkTimer.stop();
        if (!m_connected.load()) {
            platform::debugTrace("TCP: connection closed by server (idle timeout)");
            setState(Idle);
            connectNow();
            platform::sleepMs(m_timings.idleCloseSleepMs);
        }
        m_linkTimer.start();
        m_services.signaller.signalIdleClosed();
    }

    if (m_reconnectTimer.hasExpired() && m_state.load() == Idle) {
        m_reconnectTimer.stop();
        // A socket that cannot be made restarts the timer, so creation is tried again after each
        // reconnect period.
        if (createSocket())
            setState(Connecting);
        else
            m_reconnectTimer.start();
    }

    if (m_partialTimer.hasExpired()) {
        m_partialTimer.stop();
        // The timer is also started when more whole frames were waiting; it drops the link only
        // when a frame is still partial at expiry, and otherwise just stops.
        if (m_partial) {
            handOverLeftovers();
            dropConnection(true);
            platform::debugTrace(" insufficient Byte Received ");
        }
    }
}

void IpSecondaryStation::attemptConnect()
{
    std::uint32_t address = 0;
    std::uint16_t port = 0;
    // An endpoint that cannot be parsed stops both timers and leaves the station Idle with no
    // reconnect, until another connect request arrives.
    if (!parseAddressAndPort(m_endpoint, address, port)) {
        setState(Idle);
        m_reconnectTimer.stop();
        m_linkTimer.stop();
        m_connected.store(false);
        m_socket.close();
        return;
    }
    m_socket.setNonBlocking(true);
    m_socket.setKeepAlive(true);
    // connect is called again every cycle while Connecting, and the last error tells the outcome:
    // already connected means the earlier attempt has completed.
    m_socket.connect(address, port);
    switch (Socket::getLastError()) {
    case Socket::ErrorAlreadyConnected:
        setState(Connected);
        m_reconnectTimer.stop();
        m_linkTimer.start();
        m_socket.setNonBlocking(true);
        m_intake.clear();
        m_partial = false;
        m_more = false;
        m_connected.store(true);
        m_services.statistics.countTransmitted(m_address);
        m_services.statistics.signalTransmit();
        if (m_router)
            m_router->setIpConnected(m_endpoint, true);
        break;
    case Socket::ErrorConnectionRefused:
    case Socket::ErrorNetworkUnreachable:
    case Socket::ErrorHostUnreachable:
    case Socket::ErrorTimedOut:
        // Failures are counted across cycles. Only every kFailedAttemptsReported-th failure moves
        // to Idle, starts the reconnect timer and reports the link down; the others stay
        // Connecting and try again next cycle.
        if (++m_retryCount >= kFailedAttemptsReported) {
            m_retryCount = 0;
            setState(Idle);
            m_reconnectTimer.start();
            m_connected.store(false);
            if (m_router)
                m_router->setIpConnected(m_endpoint, false);
        }
        break;
    default:
        break;  // still in progress: the next cycle asks again
    }
}

void IpSecondaryStation::transmit()
{
    // A new message is taken only when no frame is half written, so at most one message starts per
    // cycle and its bytes go before any other's.
    if (!m_transmit.busy()) {
        ByteSequence message;
        if (!m_transmitQueue.pop(message))
            return;
        m_sentInCycle = true;
        IpMessagePacketizer packetizer(message, m_frameKind != 0
                                                    ? IpMessagePacketizer::ProtocolLcc
                                                    : IpMessagePacketizer::ProtocolOutstation);
        if (packetizer.size() == 0) {
            // Empty, or longer than a frame can carry: it cannot go, and is counted as such.
            m_services.statistics.countTxFailure(m_address);
            m_services.signaller.signalTransmit(1);
            platform::debugTrace("TCP: message of " + std::to_string(message.size()) +
                                 " bytes cannot be framed for " + m_endpoint);
            return;
        }
        // A piece size of 0 makes the whole frame one piece, so signalTransmit(0) runs once per
        // frame.
        m_transmit.set(packetizer.getFrame(), 0);
    }
    const auto outcome =
        m_transmit.writeTo(m_socket, [this] { m_services.signaller.signalTransmit(0); });
    // The unsent count is published to other threads after each write attempt.
    m_unsent.store(m_transmit.remaining());
    if (outcome == IpTransmitJob::Failed) {
        m_services.statistics.countTxFailure(m_address);
        m_services.signaller.signalTransmit(1);
        platform::debugTrace("TCP: write to " + m_endpoint + " failed (error " +
                             std::to_string(Socket::getLastError()) + ")");
        dropConnection(true);
    }
}

void IpSecondaryStation::receive()
{
    // A frame left over from the last step is handled before reading more, because processReceived
    // takes only one step per call.
    if (!m_intake.empty() && m_more) {
        processReceived();
        m_services.signaller.signalReceive(0);
    }
    const int count = m_socket.read(m_receiveBuffer, kReadSize);
    if (count < 0) {
        const int error = Socket::getLastError();
        // These errors mean there is nothing to read now; the connection stays up.
        if (error == Socket::ErrorWouldBlock || error == Socket::ErrorNotSocket ||
            error == Socket::ErrorNotConnected)
            return;
        dropConnection(true);
        return;
    }
    // A read of 0 bytes is the server closing the connection in order.
    if (count == 0) {
        platform::debugTrace("TCP: TCP connection closed by server");
        dropConnection(true);
        return;
    }
    m_intake.append(m_receiveBuffer, static_cast<std::size_t>(count));
    if (!m_intake.empty())
        processReceived();
    m_services.signaller.signalReceive(0);
}

void IpSecondaryStation::processReceived()
{
    m_services.signaller.signalReceive(0);
    // One step per call; frames still waiting are marked by m_more, which hasOtherWorkNow reports
    // so that pause does not wait on them.
    IpFrameIntake::Step step = m_intake.step();
    if (step.delivered) {
        if (m_router)
            m_router->receiveIp(m_endpoint, step.message, 0);
        m_services.statistics.countReceived(m_address);
        m_services.statistics.signalReceive();
    } else if (step.bad && m_router) {
        m_router->reportBadIpPacket(m_endpoint, step.badBytes, step.reason, false);
    }
    // Complete or Bad leaves nothing pending. Incomplete marks a partial frame and starts its
    // timer. Any other status means more frames are buffered and restarts the same timer.
    switch (step.status) {
    case IpMessageAssembler::Complete:
    case IpMessageAssembler::Bad:
        m_partial = false;
        m_more = false;
        break;
    case IpMessageAssembler::Incomplete:
        m_partial = true;
        m_more = false;
        m_partialTimer.start();
        break;
    default:
        m_partial = false;
        m_more = true;
        m_partialTimer.start();
        break;
    }
}

// An orderly close starts no reconnect timer, and a half-written frame is dropped without being
// counted as a failure.
void IpSecondaryStation::close()
{
    if (m_router)
        m_router->resetTimeouts();
    m_socket.close();
    m_reconnectTimer.stop();
    m_linkTimer.stop();
    m_partialTimer.stop();
    handOverLeftovers();
    m_transmit.clear();
    m_unsent.store(0);
    setState(Idle);
    m_connected.store(false);
    if (m_router)
        m_router->setIpConnected(m_endpoint, false);
}

void IpSecondaryStation::dropConnection(bool reconnect)
{
    if (m_router)
        m_router->resetTimeouts();
    m_socket.close();
    m_linkTimer.stop();
    m_partialTimer.stop();
    handOverLeftovers();
    // The failure is counted only when the job still had bytes left.
    if (m_transmit.busy()) {
        // Half a frame went to a connection that is gone; the rest means nothing to the next.
        m_services.statistics.countTxFailure(m_address);
        m_transmit.clear();
    }
    m_unsent.store(0);
    if (reconnect)
        m_reconnectTimer.start();
    // Last, so that whoever sees the link down sees the reconnect already timed.
    setState(Idle);
    m_connected.store(false);
    if (m_router)
        m_router->setIpConnected(m_endpoint, false);
}

void IpSecondaryStation::handOverLeftovers()
{
    // Whole frames still pending are delivered; the bytes of a frame that will never be completed
    // go to the router unframed (it reports them as an invalid message), so that the next
    // connection starts on a frame boundary.
    while (!m_intake.empty()) {
        IpFrameIntake::Step step = m_intake.step();
        // Stops at the first partial frame; its bytes are what pendingBytes returns below.
        if (step.status == IpMessageAssembler::Incomplete)
            break;
        if (step.delivered && m_router)
            m_router->receiveIp(m_endpoint, step.message, 0);
        else if (step.bad && m_router)
            m_router->reportBadIpPacket(m_endpoint, step.badBytes, step.reason, false);
    }
    // For example, one whole frame followed by 6 bytes of the next: the frame is delivered, and
    // the 6 bytes go to receiveIp on their own.
    if (!m_intake.empty() && m_router)
        m_router->receiveIp(m_endpoint, m_intake.pendingBytes(), 0);
    m_intake.clear();
    m_partial = false;
    m_more = false;
}
