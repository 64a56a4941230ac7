/*
 * Implements the two ends of a loopback pair. transmit turns a frame into line bytes, possibly
 * damaged or lost, and hands a frame decoded from those bytes to the peer's deliver. deliver
 * queues it under the peer's m_mutex and wakes a waiting takeInput, which receive and snoop use to
 * read frames. Fault counts are atomics that transmit decrements one at a time with
 * compare-exchange, so each injected fault is used by one transmission even when several threads
 * transmit. The constructor joins the two ends as each other's peer.
 */
#include "Comms/Adapters/LoopbackSccDevicePair.h"

#include <chrono>

#include "Comms/CommsStatistics.h"
#include "Comms/Trace/SDLCLogger.h"
#include "Comms/Trace/SDLCParser.h"
#include "Logger/AlertLogger.h"

LoopbackSccDevicePair::End::End(Services& services) : SccDevice(services) {}

LoopbackSccDevicePair::End::~End() = default;

// The code is stored before the count, so a transmitter that sees the new count also reads the
// matching code.
void LoopbackSccDevicePair::End::failNextTransmits(int count, std::uint32_t errorCode)
{
    m_failCode.store(errorCode);
    m_failCount.store(count);
}

void LoopbackSccDevicePair::End::deliver(const SDLCFrame& frame)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_input.push_back(frame);
    }
    // Notifying after the lock is released lets the woken takeInput take the mutex at once.
    m_arrived.notify_all();
}

void LoopbackSccDevicePair::End::inject(const SDLCFrame& frame)
{
    deliver(frame);
}

std::vector<SDLCFrame> LoopbackSccDevicePair::End::transmittedFrames() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<SDLCFrame> frames;
    frames.reserve(m_sent.size());
    for (const SDLCFrame& frame : m_sent) {
        frames.push_back(frame);
        frames.back() = frame;  // keeps the time stamp of the frame as sent
    }
    return frames;
}

void LoopbackSccDevicePair::End::clearTransmittedFrames()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sent.clear();
}

std::size_t LoopbackSccDevicePair::End::pendingFrames() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_input.size();
}

// Waits only when the queue is empty and the wait is nonzero. The predicate form copes with
// spurious wakeups, and the second emptiness check turns a timeout with nothing queued into false.
bool LoopbackSccDevicePair::End::takeInput(SDLCFrame& frame)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    const auto wait = std::chrono::milliseconds(m_receiveWaitMs.load());
    if (m_input.empty() && wait.count() > 0) {
        m_arrived.wait_for(lock, wait, [this] { return !m_input.empty(); });
    }
    if (m_input.empty()) {
        return false;
    }
    frame = m_input.front();
    m_input.pop_front();
    return true;
}

bool LoopbackSccDevicePair::End::transmit(const SDLCFrame& frame)
{
    std::uint8_t address = 0;
    frame.getAddress(address);
    // An injected failure is taken only if the count still holds the value just read. If the
    // compare-exchange loses to another thread, this transmission goes ahead normally even though
    // failures may remain.
    int failures = m_failCount.load();
    const bool injectedFailure =
        failures > 0 && m_failCount.compare_exchange_strong(failures, failures - 1);
    // A closed end also fails, but it records its own error code in place of the injected one.
    if (!m_open.load() || injectedFailure) {
        m_lastError.store(injectedFailure ? m_failCode.load() : 6u);
        Failure failure;
        failure.traceText = "TX; FAILURE; FRAME=";
        failure.traceBytes = frame.getBytes(false);
        failure.logType = 85;
        failure.summary = "TX FAILURE";
        failure.detail = frame.describe(true);
        failure.alertCategory = 4;
        failure.counts = CountTxFailure;
        failure.address = address;
        reportFailure(failure);
        return false;
    }

    // The peer gets the line bytes decoded again rather than the frame object. Corruption inverts
    // every bit of the last byte (0x7E becomes 0x81), so the decoded frame fails its checks.
    ByteSequence line = frame.getBytes(true);
    int corrupt = m_corruptCount.load();
    if (corrupt > 0 && m_corruptCount.compare_exchange_strong(corrupt, corrupt - 1) &&
        !line.empty()) {
        line[line.size() - 1] = static_cast<std::uint8_t>(line[line.size() - 1] ^ 0xFF);
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The frame is recorded before the drop decision, so lost and damaged frames appear in
        // transmittedFrames too.
        m_sent.push_back(frame);
        m_sent.back() = frame;
    }
    int drops = m_dropCount.load();
    const bool lost = drops > 0 && m_dropCount.compare_exchange_strong(drops, drops - 1);
    // A dropped frame still returns true and is traced and counted below, just like one that
    // arrived.
    if (!lost && m_peer != nullptr) {
        m_peer->deliver(SDLCFrame(line, true));
    }
    trace().logTransmitted(frame);
    // Addresses 0 and 255 are counted as transmitted but do not signal transmit activity.
    if (address != 0 && address != 255) {
        statistics().signalTransmit();
    }
    statistics().countTransmitted(address);
    return true;
}

bool LoopbackSccDevicePair::End::receive(SDLCFrame& frame)
{
    // A closed end neither waits nor drains its queue. deliver does not check m_open, so frames
    // sent to a closed end stay queued until it is read again.
    if (!m_open.load() || !takeInput(frame)) {
        return false;
    }
    trace().logReceived(frame);
    std::uint8_t address = 0;
    frame.getAddress(address);
    // Unlike snoop, receive counts the frame against its own address.
    statistics().signalReceive();
    statistics().countReceived(address);
    return true;
}

bool LoopbackSccDevicePair::End::snoop(SDLCFrame& frame, bool noDelay)
{
    // In replay mode a ready replay frame is used first; when none is ready, snoop falls back to
    // the live input queue.
    if (m_replayMode.load() &&
        takeReplayFrame(frame, noDelay, m_replayPaced.load(), m_replayDelay.load())) {
        return reportReplayedFrame(frame, true);
    }
    if (!m_open.load() || !takeInput(frame)) {
        return false;
    }
    trace().logReceived(frame);
    statistics().signalReceive();
    return true;
}

bool LoopbackSccDevicePair::End::setBaudRate(std::int32_t baud)
{
    // Any other rate is refused, and the stored rate is kept.
    if (baud != 2400 && baud != 4800 && baud != 9600) {
        return false;
    }
    m_baud.store(baud);
    return true;
}

// The profile is ignored. reopen only marks the end open and leaves any queued frames in place.
void LoopbackSccDevicePair::End::reopen(LinkProfile)
{
    m_open.store(true);
}

void LoopbackSccDevicePair::End::initialise()
{
    m_initialised.fetch_add(1);
}

void LoopbackSccDevicePair::End::close()
{
    m_open.store(false);
}

void LoopbackSccDevicePair::End::setStatisticsPaused(bool paused)
{
    statistics().setPaused(paused);
}

bool LoopbackSccDevicePair::End::isReplayFinished()
{
    return m_replayMode.load() && replaySource().atEnd();
}

std::uint32_t LoopbackSccDevicePair::End::takeLastError()
{
    // Exchanging with 0 means each error is returned only once.
    return m_lastError.exchange(0);
}

bool LoopbackSccDevicePair::End::setLinkMode(LinkProfile profile)
{
    m_linkMode.store(profile);
    return true;
}

LoopbackSccDevicePair::LoopbackSccDevicePair(Services& services)
    : m_first(std::make_unique<End>(services)),
      m_second(std::make_unique<End>(services))
{
    // The peers are raw pointers into the pair's own unique_ptrs, so an End must not be used after
    // its pair is destroyed.
    m_first->m_peer = m_second.get();
    m_second->m_peer = m_first.get();
}

LoopbackSccDevicePair::~LoopbackSccDevicePair() = default;
