/*
 * Holds the router's core: the request tables, the operating mode and its addresses, timeout
 * settings, per-address flags and delays, the cyclic process step, and the tag and message-number
 * counters. Mode setters only store atomics. setMessageTimeout and resetTimeouts read the mode,
 * then act under m_tableLock on m_osRequests for outstation-family modes or on the first eight
 * rows of m_tprRequests for transponder-family modes. Simulation modes reach the simulated
 * outstations through the LCC model instead. Tags and message numbers advance through
 * compare-and-swap loops, so any thread may call them.
 */
#include "Router/MessageRouter.h"

#include "Comms/Services.h"
#include "Configuration/DynamicOutstation.h"
#include "Configuration/LCC.h"
#include "Configuration/Transponder.h"
#include "Router/ScriptHooks.h"

namespace {

constexpr std::int32_t kInitialMessageTimeout = 5000;
// Covers rows 0-7 of m_tprRequests, which are kinds 1-8. The timeout and reset loops stop at this
// count, so rows 8 and 9 keep whatever duration and state they already had.
constexpr int kTrackedTprKinds = 8;  // the two polls (kinds 9, 10) are never timed

// The modes whose requests are timed in m_osRequests; setMessageTimeout and resetTimeouts test
// this family first.
bool isOutstationFamily(OperatingMode mode)
{
    switch (mode) {
    case OperatingMode::TransponderOutstation:
    case OperatingMode::InstationOutstation:
    case OperatingMode::OutstationSimulationIp:
    case OperatingMode::Oal:
    case OperatingMode::IpOal:
        return true;
    default:
        return false;
    }
}

// The modes whose requests are timed in m_tprRequests. For a mode in neither family, such as Off
// or a simulation mode, setMessageTimeout returns without storing anything.
bool isTransponderFamily(OperatingMode mode)
{
    return mode == OperatingMode::LccTransponder || mode == OperatingMode::InstationLcc ||
           mode == OperatingMode::InstationLccIp;
}

}  // namespace

MessageRouter::MessageRouter(Services& services, LCC* lcc, SlaveLookup* slaveLookup,
                             SimSlaveLookup* simSlaveLookup, IpSlaveLookup* ipSlaveLookup,
                             IpSimSlaveLookup* ipSimSlaveLookup, LapbMessageQueue* lapbDriver,
                             EtIpSink* ipEtDriver)
    : m_logger(services.eventLog),
      m_alertLogger(services.alerts),
      m_statistics(services.statistics),
      m_lcc(lcc),
      m_lapbDriver(lapbDriver),
      m_slaveLookup(slaveLookup),
      m_simSlaveLookup(simSlaveLookup),
      m_ipSlaveLookup(ipSlaveLookup),
      m_ipSimSlaveLookup(ipSimSlaveLookup),
      m_ipEtDriver(ipEtDriver)
{
    // Every automatic-reply and automatic-acknowledge flag starts at 1 in all 256 address rows.
    // Each kind is therefore answered, and each alert type acknowledged, automatically until a
    // setter clears its flag.
    for (auto& row : m_autoReply)
        for (auto& flag : row)
            flag.store(1);
    for (auto& row : m_autoAcknowledge)
        for (auto& flag : row)
            flag.store(1);
    // Mode is Off here, so this leaves the timeout at 0 until a mode takes one.
    setMessageTimeout(kInitialMessageTimeout);
}

MessageRouter::~MessageRouter() = default;

void MessageRouter::setProcessor(ScriptHooks* processor)
{
    m_processor.store(processor);
}

// ---- Mode setters: each writes its fields and nothing else ----

void MessageRouter::setTransponderOutstationMode(std::uint8_t transponderAddress)
{
    // Mode setters leave timers, retries, the message number and m_messageTimeout untouched.
    // Because setMessageTimeout has no effect until a timed mode is set, call it after the setter.
    m_transponderAddress.store(transponderAddress);
    m_mode.store(OperatingMode::TransponderOutstation);
}

void MessageRouter::setLccTransponderMode()
{
    m_mode.store(OperatingMode::LccTransponder);
}

void MessageRouter::setOutstationSimulationMode(std::uint8_t transponderAddress, bool scripted)
{
    m_transponderAddress.store(transponderAddress);
    m_scripted.store(scripted);
    m_mode.store(OperatingMode::OutstationSimulation);
}

void MessageRouter::setTransponderSimulationMode(bool scripted)
{
    m_scripted.store(scripted);
    m_mode.store(OperatingMode::TransponderSimulation);
}

void MessageRouter::setLccSimulationMode(std::uint8_t lccAddress)
{
    m_lccAddress.store(lccAddress);
    m_mode.store(OperatingMode::LccSimulation);
}

void MessageRouter::setInstationOutstationIpMode(std::uint8_t transponderAddress)
{
    m_transponderAddress.store(transponderAddress);
    m_mode.store(OperatingMode::InstationOutstation);
}

void MessageRouter::setInstationLccMode(std::uint8_t lccAddress)
{
    m_lccAddress.store(lccAddress);
    m_mode.store(OperatingMode::InstationLcc);
}

void MessageRouter::setInstationLccIpMode(std::uint8_t lccAddress, bool scripted)
{
    m_lccAddress.store(lccAddress);
    m_scripted.store(scripted);
    m_mode.store(OperatingMode::InstationLccIp);
}

void MessageRouter::setIpOutstationSimulationMode(std::uint8_t transponderAddress, bool scripted)
{
    m_transponderAddress.store(transponderAddress);
    m_scripted.store(scripted);
    m_mode.store(OperatingMode::OutstationSimulationIp);
}

void MessageRouter::setOalMode(std::uint8_t transponderAddress)
{
    m_transponderAddress.store(transponderAddress);
    m_mode.store(OperatingMode::Oal);
}

void MessageRouter::setIpOalMode(std::uint8_t transponderAddress)
{
    m_transponderAddress.store(transponderAddress);
    m_mode.store(OperatingMode::IpOal);
}

void MessageRouter::setEngineersTerminalIpMode()
{
    m_mode.store(OperatingMode::EngineersTerminalIp);
}

void MessageRouter::clearMode()
{
    m_mode.store(OperatingMode::Off);
    // Restarting at 0 makes the next request number 1; see nextMessageNumber.
    m_messageNumber.store(0);
}

// ---- Timeouts and flags ----

void MessageRouter::setMessageTimeout(std::int32_t ms)
{
    const OperatingMode mode = getMode();
    const bool outstations = isOutstationFamily(mode);
    // Outside both timed families nothing is stored, so getMessageTimeout keeps returning the
    // previous value.
    if (!outstations && !isTransponderFamily(mode))
        return;
    // Negative input clamps only the timers. For example, ms = -5 gives every timer a duration of
    // 0, while m_messageTimeout still records -5.
    const auto duration = static_cast<std::uint32_t>(ms < 0 ? 0 : ms);
    std::lock_guard lock(m_tableLock);
    m_messageTimeout = ms;
    if (outstations) {
        for (auto& kind : m_osRequests)
            for (auto& record : kind)
                record.timer.setDuration(duration);
    } else {
        for (int kind = 0; kind < kTrackedTprKinds; ++kind)
            for (auto& record : m_tprRequests[kind])
                record.timer.setDuration(duration);
    }
}

std::int32_t MessageRouter::getMessageTimeout() const
{
    std::lock_guard lock(m_tableLock);
    return m_messageTimeout;
}

void MessageRouter::resetTimeouts()
{
    const OperatingMode mode = getMode();
    std::lock_guard lock(m_tableLock);
    if (isOutstationFamily(mode)) {
        for (auto& kind : m_osRequests)
            for (auto& record : kind) {
                record.timer.stop();
                record.retries = 0;
            }
        return;
    }
    if (isTransponderFamily(mode)) {
        for (int kind = 0; kind < kTrackedTprKinds; ++kind)
            for (auto& record : m_tprRequests[kind]) {
                record.timer.stop();
                record.retries = 0;
                // Transponder records also forget the message number they were waiting on, and the
                // stored request parameters are zeroed below; outstation records hold neither.
                record.messageNumber = 0;
            }
        for (auto& kind : m_requestParameters)
            kind.fill(0);
        return;
    }
    // The remaining modes keep their timers in the simulated outstations of the LCC model, not in
    // the router's tables. Without a model there is nothing to stop.
    if (m_lcc == nullptr)
        return;
    if (mode == OperatingMode::OutstationSimulation) {
        Transponder* transponder = m_lcc->getTransponder(getTransponderAddress());
        if (transponder == nullptr)
            return;
        // Outstation simulation covers addresses 1-254 of the router's own transponder.
        // Transponder simulation below covers transponders 0-254 and outstations 0-254; 255 is
        // skipped in both cases.
        for (int address = 1; address <= 254; ++address)
            if (DynamicOutstation* outstation =
                    transponder->getOutstation(static_cast<std::uint8_t>(address)))
                outstation->stopAllTimers();
    } else if (mode == OperatingMode::TransponderSimulation) {
        for (int t = 0; t <= 254; ++t) {
            Transponder* transponder = m_lcc->getTransponder(static_cast<std::uint8_t>(t));
            if (transponder == nullptr)
                continue;
            for (int address = 0; address <= 254; ++address)
                if (DynamicOutstation* outstation =
                        transponder->getOutstation(static_cast<std::uint8_t>(address)))
                    outstation->stopAllTimers();
        }
    } else if (mode == OperatingMode::LccSimulation) {
        resetSimLccOutstations();
    }
}

void MessageRouter::setTimeoutsEnabled(bool enabled)
{
    // The flag is stored before resetTimeouts runs, so every pending timer is stopped and its
    // retries cleared whichever way the flag changes.
    m_timeoutsEnabled.store(enabled);
    resetTimeouts();
}

void MessageRouter::setIpLink(bool ipLink)
{
    m_ipLink.store(ipLink);
}

void MessageRouter::setSimLinkSelection(std::uint8_t value)
{
    m_simLinkSelection.store(value);
}

void MessageRouter::setReplyDelay(std::int32_t address, std::int32_t ms)
{
    // Rows run from 0 to 255, and an out-of-range address is ignored. getReplyDelay needs no check
    // because a uint8_t index cannot exceed 255.
    if (address < 0 || address >= kAddressRows)
        return;
    m_replyDelays[static_cast<std::size_t>(address)].store(ms);
}

std::int32_t MessageRouter::getReplyDelay(std::uint8_t address) const
{
    return m_replyDelays[address].load();
}

void MessageRouter::resetBroadcastLogged()
{
    m_broadcastLogged.store(0);
}

// ---- Station callbacks ----

void MessageRouter::messageDelivered(std::uint8_t address, MessageTag tag)
{
    // With no script attached, the notification is dropped.
    if (ScriptHooks* processor = getProcessor())
        processor->noteLinkActivity(address, tag, true);
}

void MessageRouter::messageDiscarded(std::uint8_t address, MessageTag tag)
{
    if (ScriptHooks* processor = getProcessor())
        processor->noteLinkActivity(address, tag, false);
}

// ---- Cyclic processing ----

void MessageRouter::process()
{
    // The mode is read once per call, so a mode change takes effect on the next cycle.
    switch (getMode()) {
    case OperatingMode::TransponderOutstation:
    case OperatingMode::Oal:
        checkOutstationTimeouts();
        break;
    case OperatingMode::LccTransponder:
        checkTransponderTimeouts();
        break;
    case OperatingMode::OutstationSimulation:
    case OperatingMode::OutstationSimulationIp:
        sendSimOutstationTrafficData();
        break;
    case OperatingMode::TransponderSimulation:
        sendSimTransponderTrafficData();
        break;
    case OperatingMode::LccSimulation:
        sendSimLccQueuedTrafficData();
        serviceSimulatedLcc(255);
        break;
    case OperatingMode::InstationLcc:
        checkLccTimeouts();
        break;
    // InstationLccIp: the LCC's IP station checks its timers with its own endpoint; a check here
    // with the serial text would count resends that cannot go anywhere.
    default:
        break;
    }
}

// ---- Tags and message numbers ----

MessageTag MessageRouter::nextTag()
{
    // If another thread wins the race, compare_exchange_weak reloads current and next is
    // recomputed, so concurrent callers never share a tag. Tags start at 1 and never return to 0,
    // the value senders use for nothing queued.
    MessageTag current = m_lastTag.load();
    MessageTag next = 0;
    do {
        next = current == 2147483647 ? 1 : current + 1;
    } while (!m_lastTag.compare_exchange_weak(current, next));
    return next;
}

std::uint8_t MessageRouter::nextMessageNumber(bool reply)
{
    // For example, at 7 a request gets 8, while a reply gets 0 and stores 0, so the following
    // request gets 1. At 255, either kind gets 1.
    std::uint8_t current = m_messageNumber.load();
    std::uint8_t next = 0;
    do {
        if (current == 255)
            next = 1;
        else if (reply)
            next = 0;
        else
            next = static_cast<std::uint8_t>(current + 1);
    } while (!m_messageNumber.compare_exchange_weak(current, next));
    return next;
}

std::uint8_t MessageRouter::advanceMessageNumber()
{
    // Ignores the reply case: 0 gives 1, 254 gives 255 and 255 wraps to 1, so the result is never
    // 0.
    std::uint8_t current = m_messageNumber.load();
    std::uint8_t next = 0;
    do {
        next = current == 255 ? 1 : static_cast<std::uint8_t>(current + 1);
    } while (!m_messageNumber.compare_exchange_weak(current, next));
    return next;
}
