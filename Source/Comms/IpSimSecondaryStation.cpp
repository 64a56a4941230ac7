/*
 * The simulated outstation's thread, cycle by cycle. Each cycle first takes the pending request
 * from restartListening or disconnect and then acts on the state. Listen opens a bound,
 * non-blocking listening socket and moves to Accept, and Accept takes one client and moves to
 * Connected. Connected turns the router, checks the idle and partial timers, releases the front
 * delayed message when due, writes at most one queued message and reads what arrived; Close shuts
 * both sockets and goes Idle. A failed write or read, a closed client or a frame left unfinished
 * past the partial time all send the station back to Listen, which drops the client. Other threads
 * only queue messages, store requests and wake the thread.
 */
#include "Comms/IpSimSecondaryStation.h"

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

IpSimSecondaryStation::IpSimSecondaryStation(std::string endpoint, std::uint8_t address,
                                             IpRouterLink* router, Services& services)
    : IpSimSecondaryStation(std::move(endpoint), address, router, services, Timings())
{
}

IpSimSecondaryStation::IpSimSecondaryStation(std::string endpoint, std::uint8_t address,
                                             IpRouterLink* router, Services& services,
                                             const Timings& timings)
    : m_endpoint(std::move(endpoint)),
      m_router(router),
      m_services(services),
      m_timings(timings),
      m_idleTimer(timings.idleMs),
      m_partialTimer(timings.partialMs),
      m_address(address)
{
    // A station made on its own gets a pacer of its own, so turnRouter can always dereference
    // routerPace; stations made by the lookup share one.
    if (!m_timings.routerPace)
        m_timings.routerPace = std::make_shared<IpRouterPacer>();
}

IpSimSecondaryStation::~IpSimSecondaryStation()
{
    // Stopping is set and the wait woken before the stop, since the stop event alone cannot end
    // the thread's wait; the queues are emptied only after the thread has had its stop time.
    m_stopping.store(true);
    m_wake.wake();
    Active::stop(m_timings.stopMs);
    m_immediate.clear();
    m_delayed.clear();
    m_localAddressHeld.release();
}

// ---- Calls from any thread ------------------------------------------------------------------

void IpSimSecondaryStation::restartListening()
{
    // Only the latest request is kept: a disconnect stored before the next cycle is replaced by
    // this, and the reverse.
    m_request.store(RequestListen);
    m_wake.wake();
}

void IpSimSecondaryStation::disconnect()
{
    m_request.store(RequestClose);
    m_wake.wake();
}

bool IpSimSecondaryStation::send(const ByteSequence& bytes, std::uint8_t framed,
                                 std::uint32_t delayMs)
{
    // A message sent while no client is connected is dropped, not kept for the next client.
    if (!m_connected.load())
        return false;
    IPMessage message;
    message.bytes = bytes;
    message.framed = framed;
    if (delayMs == 0) {
        m_immediate.push(std::move(message));
    } else {
        // The delay counts from this call, but only the front delayed message is checked each
        // cycle, so a short delay queued behind a longer one is released only after it.
        message.timer = std::make_shared<Timeout>(delayMs);
        message.timer->start();
        m_delayed.push(std::move(message));
    }
    m_wake.wake();
    return true;
}

bool IpSimSecondaryStation::stopThread()
{
    m_stopping.store(true);
    m_wake.wake();
    const bool stopped = Active::stop(m_timings.stopMs);
    // Cleared after the stop so that a thread started again later waits between cycles as usual.
    m_stopping.store(false);
    if (!stopped) {
        platform::debugTrace("Stop Thread return false. may be the thread not runing.");
        return false;
    }
    return true;
}

std::string IpSimSecondaryStation::getPeerAddress() const
{
    // Written by the thread in accept and read from any thread; it reads "Unknown" until a client
    // with a peer address longer than six characters has connected.
    std::lock_guard<std::mutex> lock(m_peerMutex);
    return m_peerAddress;
}

bool IpSimSecondaryStation::addLocalAddress(std::int32_t adapterPosition,
                                            const std::string& ipAddress,
                                            const std::string& subnetMask, std::string& message)
{
    return m_localAddressHeld.add(adapterPosition, ipAddress, subnetMask, "0.0.0.0", message);
}

bool IpSimSecondaryStation::removeLocalAddress()
{
    return m_localAddressHeld.remove();
}

std::uint32_t IpSimSecondaryStation::getAdapterContext() const
{
    return m_localAddressHeld.context();
}

// ---- The station's thread -------------------------------------------------------------------

std::int32_t IpSimSecondaryStation::run(bool /*flag*/)
{
    while (noStopRequested(0)) {
        cycle();
        pause();
    }
    // The lock keeps this cleanup from overlapping a cycle driven directly through cycle(); both
    // sockets are closed here too, for a station stopped while listening or accepting.
    Lock lock(m_lock);
    if (m_connected.load())
        close();
    m_listening.close();
    m_client.close();
    return 0;
}

void IpSimSecondaryStation::cycle()
{
    Lock lock(m_lock);
    m_sentInCycle = false;
    // Exchange takes and clears the request in one step, so a request stored during this cycle is
    // kept for the next; the new state is acted on below in the same cycle.
    switch (m_request.exchange(RequestNone)) {
    case RequestListen:
        setState(Listen);
        break;
    case RequestClose:
        setState(Close);
        break;
    default:
        break;
    }
    switch (m_state.load()) {
    case Listen:
        listen();
        break;
    case Accept:
        accept();
        break;
    case Close:
        close();
        break;
    case Connected:
        serviceConnected();
        // serviceConnected may already have moved to Listen, and then nothing is written to or
        // read from the client about to be dropped.
        if (m_state.load() == Connected)
            sendAndReceive();
        break;
    case Idle:
        break;
    default:
        VESK_ASSERT(false);
        break;
    }
}

void IpSimSecondaryStation::pause()
{
    m_wake.pauseAfterCycle(
        m_timings.cycleSleepMs, m_stopping.load(), m_sentInCycle,
        [this] { return hasMessageToSend(); }, [this] { return hasOtherWorkNow(); },
        [this] { waitForWork(); });
}

bool IpSimSecondaryStation::hasMessageToSend()
{
    // Counted only while no earlier message is still being written, as sendAndReceive takes one;
    // delayed messages count only once serviceConnected has moved them to m_immediate.
    return m_state.load() == Connected && !m_transmit.busy() && m_immediate.hasItems();
}

bool IpSimSecondaryStation::hasOtherWorkNow()
{
    if (m_request.load() != RequestNone)
        return true;
    const std::int32_t state = m_state.load();
    // Listen and Close are acted on without any socket event, so the thread must not wait in them;
    // listen paces itself with its retry sleep.
    return state == Listen || state == Close;
}

void IpSimSecondaryStation::waitForWork()
{
    // The service time bounds the wait in every state; while connected the idle and partial timers
    // and the front delayed message bound it too, so their expiry is handled in time.
    std::uint32_t limit = m_timings.serviceMs;
    int socket = -1;
    short events = 0;
    if (m_state.load() == Accept) {
        socket = m_listening.handle();
        events = POLLIN;
    } else if (m_state.load() == Connected) {
        socket = m_client.handle();
        // POLLOUT is asked for only while a write is unfinished; a socket that can take bytes
        // would otherwise end every wait at once.
        events = static_cast<short>(POLLIN | (m_transmit.busy() ? POLLOUT : 0));
        limit = std::min({limit, m_idleTimer.remainingMs(), m_partialTimer.remainingMs()});
        // Only the front delayed message is looked at, one per cycle, as the cycle does.
        IPMessage due;
        if (m_delayed.front(due) && due.timer)
            limit = std::min(limit, due.timer->remainingMs());
    }
    m_wake.wait(socket, events, limit);
}

void IpSimSecondaryStation::turnRouter()
{
    // The pacer, which may be shared by every station of one lookup, gives the number of turns;
    // each is one process call, and both callers check m_router first because it is dereferenced
    // here.
    for (std::uint32_t turns = m_timings.routerPace->takeTurns(); turns > 0; --turns)
        m_router->process();
}

void IpSimSecondaryStation::listen()
{
    if (m_router) {
        turnRouter();
        m_router->serviceIpEndpoint(m_address, m_endpoint);
    }
    // Listening again drops a connected client first, with its disconnected signal, so
    // restartListening while connected starts afresh.
    if (m_connected.load()) {
        dropClient();
        m_services.signaller.signalDisconnected(m_address);
    }
    std::uint32_t address = 0;
    std::uint16_t port = 0;
    // Only when parsing, binding, the non-blocking mode and listen all succeed does the state move
    // to Accept; otherwise the socket is closed and the state stays Listen for another try next
    // cycle.
    if (parseAddressAndPort(m_endpoint, address, port) &&
        m_listening.createBound(address, port, Socket::Stream) == 0 &&
        m_listening.setNonBlocking(true) && m_listening.listen(kBacklog) == 0) {
        setState(Accept);
        m_services.signaller.signalListening(m_address);
    } else {
        m_listening.close();
    }
    if (m_router)
        m_router->setIpConnected(m_endpoint, m_connected.load());
    // This sleep, taken under the lock, paces the retries, because hasOtherWorkNow lets Listen go
    // on without a wait.
    platform::sleepMs(m_timings.listenRetryMs);
}

void IpSimSecondaryStation::accept()
{
    // With no client pending the state stays Accept, and the wait then watches the listening
    // socket for POLLIN.
    if (!m_listening.accept(m_client))
        return;
    m_client.setNonBlocking(true);
    const std::string peer = m_client.getPeerAddress();
    if (peer.size() > 6) {
        std::lock_guard<std::mutex> lock(m_peerMutex);
        m_peerAddress = peer;
    }
    // A new client starts with an empty intake and no partial frame; the idle timer is started
    // only here, so it measures time since the connection, not since the last byte.
    m_intake.clear();
    m_partial = false;
    m_partialTimer.stop();
    m_connected.store(true);
    setState(Connected);
    m_idleTimer.start();
    m_services.signaller.signalConnected(m_address);
    if (m_router)
        m_router->simLinkChanged(m_address, true, m_endpoint);
    // The connection itself is counted as a received message in the statistics.
    m_services.statistics.countReceived(m_address);
    m_services.statistics.signalReceive();
    if (m_router)
        m_router->setIpConnected(m_endpoint, true);
}

void IpSimSecondaryStation::serviceConnected()
{
    if (m_router) {
        turnRouter();
        m_router->serviceIpEndpoint(m_address, m_endpoint);
    }

    // The timer is stopped and not started again, so this fires at most once per connection.
    if (m_idleTimer.hasExpired()) {
        m_idleTimer.stop();
        if (m_router)
            m_router->setIpConnected(m_endpoint, m_connected.load());
        m_services.signaller.signalIdleClosed();
        if (!m_connected.load()) {
            platform::debugTrace("TCP: connection closed by server (idle timeout). reconnection. ");
            setState(Listen);
            return;
        }
    }

    if (m_partialTimer.hasExpired()) {
        m_partialTimer.stop();
        // An unfinished frame past the partial time goes to the router unframed, and the station
        // listens again, which drops the client.
        if (m_partial) {
            if (!m_intake.empty() && m_router)
                m_router->receiveIp(m_endpoint, m_intake.pendingBytes(), 0);
            m_intake.clear();
            m_partial = false;
            setState(Listen);
            platform::debugTrace(" reconnect for insufficient Byte Rxd ");
            return;
        }
    }

    IPMessage due;
    // At most one delayed message moves per cycle, to the back of m_immediate, so it follows
    // messages already queued for immediate sending.
    if (m_delayed.front(due) && due.timer && due.timer->hasExpired()) {
        m_delayed.popFront();
        due.timer.reset();
        m_immediate.push(due);
        if (m_router)
            m_router->logReleasedReply(m_address, m_endpoint, due.bytes, true);
    }
}

void IpSimSecondaryStation::sendAndReceive()
{
    // A new message is taken only once the previous one is fully written, so a long write spreads
    // over several cycles.
    if (!m_transmit.busy()) {
        IPMessage message;
        if (m_immediate.pop(message)) {
            m_sentInCycle = true;
            if (message.framed != 0) {
                IpMessagePacketizer packetizer(message.bytes,
                                               IpMessagePacketizer::ProtocolOutstation);
                // A message that cannot be framed counts as a transmit failure and is dropped, but
                // the connection is kept.
                if (packetizer.size() == 0) {
                    m_services.statistics.countTxFailure(m_address);
                    m_services.signaller.signalTransmit(1);
                    platform::debugTrace("TCP: message of " + std::to_string(message.bytes.size()) +
                                         " bytes cannot be framed for " + m_endpoint);
                } else {
                    m_transmit.set(packetizer.getFrame(), 0);
                }
            } else {
                m_transmit.set(message.bytes, kRawPieceSize);
            }
        }
    }
    if (m_transmit.busy()) {
        const auto outcome =
            m_transmit.writeTo(m_client, [this] { m_services.signaller.signalTransmit(0); });
        // Any outcome other than Failed leaves an unfinished job busy for later cycles; a failure
        // drops the client through Listen and skips the read.
        if (outcome == IpTransmitJob::Failed) {
            m_services.statistics.countTxFailure(m_address);
            m_services.signaller.signalTransmit(1);
            platform::debugTrace("TCP: write to the client of " + m_endpoint + " failed (error " +
                                 std::to_string(Socket::getLastError()) + ")");
            setState(Listen);
            return;
        }
    }
    receive();
}

void IpSimSecondaryStation::receive()
{
    // At most kReadSize (512) bytes are read per cycle; bytes still waiting end the next wait at
    // once through POLLIN.
    const int count = m_client.read(m_receiveBuffer, kReadSize);
    if (count < 0 && Socket::getLastError() == Socket::ErrorWouldBlock)
        return;
    // A zero count is the client closing; a negative one other than would-block is a socket
    // failure.
    if (count <= 0) {
        // The client closed, or the socket failed: listen again, which drops it.
        setState(Listen);
        return;
    }
    m_intake.append(m_receiveBuffer, static_cast<std::size_t>(count));
    // The processor, set from any thread, gets a copy of the bytes as read, before any framing.
    if (IpReceivedPacketSink* processor = m_processor.load())
        processor->queueReceivedPacket(
            m_address, ByteSequence(m_receiveBuffer, static_cast<std::size_t>(count)));
    processReceived();
    m_services.signaller.signalReceive(0);
}

void IpSimSecondaryStation::processReceived()
{
    m_services.signaller.signalReceive(0);
    // Cleared on each pass and set again only if the intake is left holding part of a frame.
    m_partial = false;
    for (;;) {
        IpFrameIntake::Step step = m_intake.step();
        // Steps repeat until the intake reports Complete or Incomplete, so one read can deliver
        // several messages and report several bad packets.
        if (step.delivered) {
            if (m_router)
                m_router->receiveIp(m_endpoint, step.message, 0);
            m_services.statistics.countReceived(m_address);
            m_services.statistics.signalReceive();
        } else if (step.bad && m_router) {
            m_router->reportBadIpPacket(m_endpoint, step.badBytes, step.reason, false);
        }
        if (step.status == IpMessageAssembler::Complete)
            return;
        if (step.status == IpMessageAssembler::Incomplete) {
            // Waiting for the rest of a frame only when some of it is here.
            if (!m_intake.empty()) {
                m_partial = true;
                m_partialTimer.start();
            }
            return;
        }
    }
}

void IpSimSecondaryStation::close()
{
    // Unlike dropClient, held bytes are discarded rather than handed to the router, and the state
    // becomes Idle until the next restartListening.
    if (m_router)
        m_router->resetTimeouts();
    m_listening.close();
    m_client.close();
    m_idleTimer.stop();
    m_partialTimer.stop();
    m_intake.clear();
    m_partial = false;
    m_transmit.clear();
    setState(Idle);
    m_connected.store(false);
    m_services.signaller.signalDisconnected(m_address);
    if (m_router) {
        m_router->simLinkChanged(m_address, false, m_endpoint);
        m_router->setIpConnected(m_endpoint, false);
    }
}

void IpSimSecondaryStation::dropClient()
{
    // Cleared first so that send refuses new messages at once; queued immediate and delayed
    // messages are kept and go to the next client.
    m_connected.store(false);
    if (m_router)
        m_router->resetTimeouts();
    m_client.close();
    m_idleTimer.stop();
    m_partialTimer.stop();
    // The start of a frame the client will never finish goes to the router unframed, as when
    // the partial timer runs out.
    if (!m_intake.empty() && m_router)
        m_router->receiveIp(m_endpoint, m_intake.pendingBytes(), 0);
    m_intake.clear();
    m_partial = false;
    // A message cut off in the middle of its write counts as a transmit failure.
    if (m_transmit.busy()) {
        m_services.statistics.countTxFailure(m_address);
        m_transmit.clear();
    }
}
