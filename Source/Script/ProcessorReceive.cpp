// Receive waits and checks: RECEIVE, CHECKRECV MESSAGE, FRAME and the packet check, the
// connection waits, and their time-outs.

#include <algorithm>

#include "Logger/Logger.h"
#include "MultiThread/Lock.h"
#include "Protocol/Frames/SDLCFrame.h"
#include "Script/Processor.h"
#include "Script/ScriptPorts.h"
#include "Utility/TextHelpers.h"

namespace {

// Mode numbers as getMode returns them. hasReceiveQueues treats four of them as having per-address
// receive queues.
constexpr std::int32_t kModeInstation = 6;
constexpr std::int32_t kModeIpInstationLcc = 8;
constexpr std::int32_t kModeOutstation = 9;
constexpr std::int32_t kModeEngineersTerminal = 12;
// Wildcard code and address. acceptsMessage honours it only in modes without receive queues.
constexpr std::uint8_t kAny = 0xFF;
// Placeholder endpoint used when an address has no device IP entry.
const char* const kNoEndpoint = "0.0.0.0";

bool hasReceiveQueues(std::int32_t mode)
{
    return mode == kModeInstation || mode == kModeIpInstationLcc || mode == kModeOutstation ||
           mode == kModeEngineersTerminal;
}

}  // namespace

// ---- Arming ----

void Processor::takeFirstQueued(std::uint8_t address)
{
    // Seeds the candidate from the front of the address's receive queue, so a message that arrived
    // before the statement can satisfy it. Each call consumes at most one queued message.
    const std::int32_t mode = getMode();
    ByteSequence message;
    bool taken = false;
    switch (mode) {
    case kModeInstation:
    case kModeEngineersTerminal:
        taken = takeQueued(address, message);
        break;
    case kModeIpInstationLcc:
        // The || short-circuits, so the transponder's queue is tried only when the device's own
        // queue yields nothing.
        taken = takeQueued(address, message) ||
                takeQueued(static_cast<const Processor&>(*this).getTransponderAddress(), message);
        break;
    default:
        // Only a message received from now on can end the wait.
        m_lastReceivedCode.store(0);
        m_lastReceivedAddress.store(0);
        m_candidateMessage.clear();
        return;
    }
    // A message taken but empty counts as nothing received, and the candidate is cleared.
    if (taken && !message.empty()) {
        m_lastReceivedCode.store(message[0]);
        m_lastReceivedAddress.store(address);
        m_candidateMessage = message;
    } else {
        m_lastReceivedCode.store(0);
        // Only the LCC mode keeps the requested address when nothing was taken; the other modes
        // reset it to 0.
        m_lastReceivedAddress.store(mode == kModeIpInstationLcc ? address : 0);
        m_candidateMessage.clear();
    }
}

// Runs under m_lock, which checkReceived and checkTimeouts also take, so they see the expected
// address, code and wait kind set together.
void Processor::armReceive(std::uint8_t address, std::uint8_t code)
{
    Lock lock(m_lock);
    const std::int32_t mode = getMode();
    // The Engineer's Terminal always waits on address 1, whatever address the statement gave.
    if (mode == kModeEngineersTerminal)
        address = 1;
    // Cleared before seeding, so a candidate left from an earlier wait cannot end this one.
    m_candidateReady = false;
    takeFirstQueued(address);
    m_expectedAddress.store(address);
    m_expectedCode.store(code);
    m_expectedSequence.clear();
    m_waitKind.store(kWaitReceive);
    // A message taken off the queue counts as arrived now.
    if (mode != kModeOutstation && !m_candidateMessage.empty() &&
        m_lastReceivedCode.load() == code && m_lastReceivedAddress.load() == address)
        m_candidateReady = true;
    // The timeout is in seconds and the timer in milliseconds, e.g. 5 gives 5000. A value of 0 or
    // below arms no timer, so the wait lasts until a match arrives.
    if (m_receiveTimeout.load() > 0)
        startWaitTimer(static_cast<std::uint32_t>(m_receiveTimeout.load()) * 1000U);
    // Set last, so the wait opens only after every expected value is in place.
    m_receiveWaiting.store(true);
}

// Like armReceive, but the expected code is the first unit of the check sequence and a match is
// later compared against the whole sequence.
void Processor::armMessageCheck(std::uint8_t address, const CheckSequence& sequence)
{
    Lock lock(m_lock);
    const std::int32_t mode = getMode();
    m_candidateReady = false;
    takeFirstQueued(address);
    // An empty sequence returns unarmed. By then takeFirstQueued has already moved any queued
    // message off its queue.
    if (sequence.size() == 0)
        return;
    // Once a transponder address is set, its low byte is expected instead of the given address,
    // e.g. transponder 0x123 with address 5 expects 0x23.
    const std::uint8_t expectedAddress =
        m_transponderAddressSet.load()
            ? static_cast<std::uint8_t>(m_transponderAddress.load() & 0xFF)
            : address;
    const auto expectedCode = static_cast<std::uint8_t>(sequence.getUnit(0)->value & 0xFF);
    m_expectedAddress.store(expectedAddress);
    m_expectedCode.store(expectedCode);
    m_expectedSequence = sequence;
    m_waitKind.store(kWaitMessageCheck);
    if (mode != kModeOutstation && !m_candidateMessage.empty() &&
        m_lastReceivedCode.load() == expectedCode &&
        m_lastReceivedAddress.load() == expectedAddress)
        m_candidateReady = true;
    if (m_receiveTimeout.load() > 0)
        startWaitTimer(static_cast<std::uint32_t>(m_receiveTimeout.load()) * 1000U);
    m_receiveWaiting.store(true);
}

// Arms only in the outstation mode and only when the address's endpoint has an outstation station.
// Otherwise it returns without waiting or recording a result.
void Processor::armPacketCheck(std::uint8_t address, const CheckSequence& sequence)
{
    if (getMode() != kModeOutstation)
        return;
    Lock lock(m_lock);
    std::string endpoint;
    if (!findDeviceIpAddress(address, endpoint))
        endpoint = kNoEndpoint;
    if (!m_ipStations.hasOutstationStation(endpoint))
        return;
    m_expectedAddress.store(address);
    m_expectedSequence = sequence;
    m_waitKind.store(kWaitPacketCheck);
    // Makes this processor the station's packet sink; checkReceived and checkTimeouts clear the
    // sink when the wait ends.
    m_ipStations.setPacketSink(endpoint, this);
    if (m_receiveTimeout.load() > 0)
        startWaitTimer(static_cast<std::uint32_t>(m_receiveTimeout.load()) * 1000U);
    m_receiveWaiting.store(true);
}

// m_waiting tracks the timer, m_receiveWaiting the armed wait; endWait clears both.
void Processor::startWaitTimer(std::uint32_t milliseconds)
{
    m_waitTimer.setDuration(milliseconds);
    m_waitTimer.start();
    m_waiting.store(true);
}

void Processor::endWait()
{
    m_waiting.store(false);
    m_receiveWaiting.store(false);
    // Stopping the timer keeps checkTimeouts from reporting a time-out for a wait that already
    // ended.
    m_waitTimer.stop();
}

// ---- Messages arriving while a wait is armed ----

bool Processor::acceptsMessage(std::int32_t mode, std::uint8_t address, std::uint8_t code) const
{
    const std::uint8_t expectedCode = m_expectedCode.load();
    const std::uint8_t expectedAddress = m_expectedAddress.load();
    // With receive queues the match is exact on both code and address, so 255 matches only itself.
    if (hasReceiveQueues(mode))
        return code == expectedCode && address == expectedAddress;
    // Without receive queues 255 stands for any code and any device.
    return (expectedCode == kAny || code == expectedCode) &&
           (expectedAddress == kAny || address == expectedAddress);
}

// Called for arriving messages. Only RECEIVE and MESSAGE waits take a candidate, and only while a
// wait is armed.
void Processor::noteCandidate(std::int32_t mode, std::uint8_t address, std::uint8_t code,
                              const ByteSequence& bytes)
{
    // The first accepted message stays the one compared, whatever arrives after it.
    if (!m_receiveWaiting.load() || m_candidateReady)
        return;
    const std::int32_t kind = m_waitKind.load();
    if (kind != kWaitMessageCheck && kind != kWaitReceive)
        return;
    if (!acceptsMessage(mode, address, code))
        return;
    m_candidateMessage = bytes;
    m_candidateReady = true;
}

// ---- Checking ----

void Processor::checkReceived()
{
    // Polled to end an armed wait. Connection waits go to checkConnectionWait. In the outstation
    // mode messages are pulled from the queue here; in the other modes the candidate set by arming
    // or by noteCandidate ends the wait.
    Lock lock(m_lock);
    if (!m_receiveWaiting.load())
        return;
    const std::int32_t kind = m_waitKind.load();
    if (kind == kWaitConnect || kind == kWaitDisconnect) {
        checkConnectionWait(kind == kWaitConnect);
        return;
    }
    const std::uint8_t expectedAddress = m_expectedAddress.load();
    const std::uint8_t expectedCode = m_expectedCode.load();
    if (getMode() == kModeOutstation) {
        if (kind == kWaitMessageCheck) {
            ByteSequence message;
            // One message per call. A queued message with another code is consumed and lost, and
            // the next call takes the next message.
            if (!takeQueued(expectedAddress, message))
                return;
            if (message.empty() || message[0] != expectedCode)
                return;  // another code: dropped, the wait goes on
            endWait();
            recordCheck(false, m_expectedSequence, message, "Hex: " + bytesToHex(message));
            m_waitKind.store(kWaitNone);
        } else if (kind == kWaitReceive) {
            // Bounded by the queue size at entry, so messages queued meanwhile wait for the next
            // call. Every non-matching message taken is discarded, and a RECEIVE match records no
            // check result.
            const std::uint32_t queued = m_receiveQueues[expectedAddress].size();
            for (std::uint32_t i = 0; i < queued; ++i) {
                ByteSequence message;
                if (!takeQueued(expectedAddress, message))
                    break;
                if (!message.empty() && message[0] == expectedCode) {
                    endWait();
                    m_waitKind.store(kWaitNone);
                    break;
                }
            }
        } else if (kind == kWaitPacketCheck) {
            // Waits until at least as many bytes as the sequence has units are buffered, e.g. a
            // 6-unit sequence with 4 bytes returns and retries on the next call.
            const std::size_t expected = m_expectedSequence.size();
            const ByteSequence buffer = copyPacketBuffer(expectedAddress);
            if (buffer.size() < expected)
                return;
            endWait();
            std::string endpoint;
            if (!findDeviceIpAddress(expectedAddress, endpoint))
                endpoint = kNoEndpoint;
            // The result is recorded only if the sink could be cleared, but the wait ends either
            // way. Only the compared bytes are trimmed, so any extra bytes remain for a later
            // check.
            if (m_ipStations.setPacketSink(endpoint, nullptr)) {
                const ByteSequence compared = buffer.mid(0, expected);
                recordCheck(true, m_expectedSequence, compared, "Hex: " + bytesToHex(compared));
                trimPacketBuffer(expectedAddress, expected);
            }
            m_waitKind.store(kWaitNone);
        }
        return;
    }
    // The candidate flag is cleared before ending, so the same message cannot end the next wait.
    if (!m_candidateReady)
        return;
    m_candidateReady = false;
    endWait();
    // A RECEIVE match only ends the wait; only a MESSAGE check compares and records.
    if (kind == kWaitMessageCheck)
        recordCheck(false, m_expectedSequence, m_candidateMessage,
                    "Hex: " + bytesToHex(m_candidateMessage));
}

// kScopeOne looks at one station. Every and any scan device addresses 0 through 254 that have both
// a table entry and an outstation station, and skip all others.
void Processor::checkConnectionWait(bool wantConnected)
{
    Lock lock(m_lock);
    const auto inWantedState = [&](const std::string& endpoint) {
        return m_ipStations.isOutstationConnected(endpoint) == wantConnected;
    };
    bool ended = false;
    const std::int32_t scope = m_connectWaitScope.load();
    if (scope == kScopeOne) {
        std::string endpoint;
        if (!findDeviceIpAddress(m_expectedAddress.load(), endpoint))
            endpoint = kNoEndpoint;
        ended = m_ipStations.hasOutstationStation(endpoint) && inWantedState(endpoint);
    } else if (scope == kScopeEvery || scope == kScopeAny) {
        std::size_t found = 0;
        std::size_t wanted = 0;
        for (std::uint32_t address = 0; address < 255; ++address) {
            std::string endpoint;
            if (!findDeviceIpAddress(static_cast<std::uint8_t>(address), endpoint))
                continue;
            if (!m_ipStations.hasOutstationStation(endpoint))
                continue;
            ++found;
            if (inWantedState(endpoint))
                ++wanted;
        }
        // Every needs all found stations in the wanted state, so with none found 0 == 0 and the
        // wait ends at once. Any needs at least one.
        ended = scope == kScopeEvery ? wanted == found : wanted > 0;
    }
    if (ended) {
        endWait();
        m_waitKind.store(kWaitNone);
    }
}

// Acts only once a running timer has expired. MESSAGE and packet checks count, log and store a
// timed-out result; RECEIVE and connection waits only log. m_waitKind is not reset here.
void Processor::checkTimeouts()
{
    Lock lock(m_lock);
    if (!m_waitTimer.isRunning() || !m_waitTimer.hasExpired())
        return;
    m_waiting.store(false);
    if (m_receiveWaiting.load()) {
        switch (m_waitKind.load()) {
        case kWaitMessageCheck:
            countCheck(kMessageTimeouts);
            logSystem("CHECKRECV MESSAGE TIMEOUT", "Timeout");
            m_checkResult.store(kCheckTimedOut);
            break;
        case kWaitReceive:
            logSystem("RECEIVE TIMEOUT", "Timeout");
            break;
        case kWaitPacketCheck: {
            countCheck(kFrameTimeouts);
            logSystem("CHECKRECV FRAME TIMEOUT", "Timeout");
            std::string endpoint;
            if (!findDeviceIpAddress(m_expectedAddress.load(), endpoint))
                endpoint = kNoEndpoint;
            // Detaches the packet sink so that late packets no longer reach this processor.
            m_ipStations.setPacketSink(endpoint, nullptr);
            m_checkResult.store(kCheckTimedOut);
            break;
        }
        case kWaitConnect:
            logSystem("WAITONCONNECT TIMEOUT", "Timeout");
            break;
        case kWaitDisconnect:
            logSystem("WAITONDISCONNECT TIMEOUT", "Timeout");
            break;
        default:
            break;
        }
        m_receiveWaiting.store(false);
        m_candidateReady = false;
        m_lastReceivedMessage.clear();
    }
    m_waitTimer.stop();
}

// ---- Frames on the serial links ----

void Processor::checkReceivedFrame(const SDLCFrame& frame, const CheckSequence& sequence)
{
    // Compares the frame's bytes from getBytes(false). The detail gives the log the frame's
    // summary and full description.
    recordCheck(true, sequence, frame.getBytes(false),
                "Frame Type: " + frame.summary() + "\r\n\r\n" + frame.describe(true));
}

// frame chooses between the frame and message counters and log titles. A failure appends the
// comparison report to the detail, and the stored result is what the script reads next.
void Processor::recordCheck(bool frame, const CheckSequence& sequence,
                            const ByteSequence& received, const std::string& detail)
{
    std::string report;
    if (sequence.compare(received, report)) {
        countCheck(frame ? kFramePasses : kMessagePasses);
        logSystem(frame ? "CHECKRECV FRAME - PASSED" : "CHECKRECV MESSAGE - PASSED", detail);
        m_checkResult.store(kCheckPassed);
    } else {
        countCheck(frame ? kFrameFailures : kMessageFailures);
        logSystem(frame ? "CHECKRECV FRAME - FAILED" : "CHECKRECV MESSAGE - FAILED",
                  detail + "\r\n\r\n" + report);
        m_checkResult.store(kCheckFailed);
    }
}

void Processor::checkFrameTimeout()
{
    // Counted and stored just like a packet-check time-out from checkTimeouts.
    countCheck(kFrameTimeouts);
    logSystem("CHECKRECV FRAME TIMEOUT", "Timeout");
    m_checkResult.store(kCheckTimedOut);
}
