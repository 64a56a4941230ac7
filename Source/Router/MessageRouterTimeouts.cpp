/*
 * Times the application-level requests the router sends to devices, one timer per request kind and
 * device slot. A send starts a timer in a table row chosen by the request code. A reply or MESSAGE
 * REJECT quoting that request stops it. Periodic check calls find expired timers and resend the
 * request until the retry count reaches kRetryLimit, then mark the device not responding.
 * m_osRequests (outstation rows 0-3) and m_tprRequests (transponder/LCC kinds 1-10) are shared and
 * guarded by m_tableLock. The checks collect give-ups under the lock and tell the script only
 * after releasing it.
 */
#include "Router/MessageRouter.h"

#include "Comms/CommsStatistics.h"
#include "Comms/IpSlaveLookup.h"
#include "Comms/Polled/SimSlaveLookup.h"
#include "Comms/Polled/SlaveLookup.h"
#include "Logger/Logger.h"
#include "Protocol/DraskMessage.h"
#include "Router/ScriptHooks.h"
#include "Utility/TextHelpers.h"

namespace {

// Passed as the endpoint by the serial-link checks, which are not driven by an IP station; it
// reaches the resend calls and the log texts.
constexpr const char* kLapbEndpointText = "0.0.0.0";
// startedTprKind still times kinds 9 and 10 on the LCC link, but checkTprAddress only scans kinds
// 1 to this value, so an expired poll timer is never handled.
constexpr int kCheckedTprKinds = 8;  // the two polls are never checked

// The request code of each outstation row, in row order.
constexpr std::array<std::uint8_t, 4> kOsRequestCodes{0x10, 0x11, 0x13, 0x12};
// The order in which an outstation's rows are checked: DEVICE DATA first.
constexpr std::array<int, 4> kOsCheckOrder{2, 0, 1, 3};
// The request code of each transponder/LCC kind 1-10.
constexpr std::array<std::uint8_t, 10> kTprRequestCodes{0x1B, 0x20, 0x23, 0x39, 0x4A,
                                                        0xB0, 0xB4, 0x36, 0xBE, 0xBC};

// Inverse of kOsRequestCodes: for example 0x13 gives row 2, and kOsRequestCodes[2] is 0x13. Any
// other code gives -1, so the caller times nothing.
int outstationRow(std::uint8_t code)
{
    switch (code) {
    case 0x10:
        return 0;
    case 0x11:
        return 1;
    case 0x13:
        return 2;
    case 0x12:
        return 3;
    default:
        return -1;
    }
}

// The kind whose request the code starts on the transponder (polls only on the LCC link).
int startedTprKind(std::uint8_t code, bool lccLink)
{
    // Kind is the table index plus one. For example 0xB0 sits at index 5, giving kind 6; 0xBE
    // (kind 9) gives 0 unless lccLink is set.
    for (int kind = 1; kind <= 10; ++kind)
        if (kTprRequestCodes[static_cast<std::size_t>(kind - 1)] == code)
            return kind <= kCheckedTprKinds || lccLink ? kind : 0;
    // A code missing from kTprRequestCodes starts no timer.
    return 0;
}

// The kind a reply code answers; 0xB2/0xB3 are handled by the caller.
int answeredTprKind(std::uint8_t code, bool lccLink)
{
    // Several reply codes answer one kind. For example 0x1C and 0x1D both stop the kind-1 (0x1B)
    // timer. The poll replies count only on the LCC link.
    switch (code) {
    case 0x1B:
    case 0x1C:
    case 0x1D:
        return 1;
    case 0x20:
    case 0x21:
        return 2;
    case 0x22:
    case 0x23:
    case 0x24:
    case 0x25:
        return 3;
    case 0x38:
    case 0x39:
        return 4;
    case 0x49:
    case 0x4A:
        return 5;
    case 0xB0:
        return 6;
    case 0xB4:
    case 0xB5:
        return 7;
    case 0x36:
        return 8;
    case 0xBE:
        return lccLink ? 9 : 0;
    case 0xBC:
        return lccLink ? 10 : 0;
    default:
        return 0;
    }
}

// These modes time requests in m_osRequests by outstation code; requestName uses the same test to
// pick its naming.
bool isOutstationTimerMode(OperatingMode mode)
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

}  // namespace

// ---- Tracking ----

void MessageRouter::trackSentMessage(std::uint8_t address, const DraskMessage& message,
                                     MessageTag tag)
{
    // Falls back to the current value of m_messageNumber as the number a reply must later quote.
    trackSentMessage(address, message, tag, m_messageNumber.load());
}

void MessageRouter::trackSentMessage(std::uint8_t address, const DraskMessage& message,
                                     MessageTag tag, std::uint8_t messageNumber)
{
    // With timeouts disabled no timer starts. Replies are still tracked, but they only stop
    // timers.
    if (!m_timeoutsEnabled.load())
        return;
    const OperatingMode mode = getMode();
    if (isOutstationTimerMode(mode)) {
        trackOutstationRequest(address, message);
        return;
    }
    // The bool passed on is lccLink. It decides whether the poll kinds 9 and 10 and their reply
    // codes 0xBE/0xBC are timed.
    switch (mode) {
    case OperatingMode::LccTransponder:
        trackTprRequest(address, message, false, messageNumber);
        break;
    case OperatingMode::InstationLcc:
    case OperatingMode::InstationLccIp:
        trackTprRequest(address, message, true, messageNumber);
        break;
    // The simulation modes track by the send tag rather than by a request table.
    case OperatingMode::OutstationSimulation:
        trackSimOutstationSent(address, message, tag);
        break;
    case OperatingMode::TransponderSimulation:
        trackSimTransponderSent(address, message, tag);
        break;
    case OperatingMode::LccSimulation:
        trackSimLccSent(address, message, tag);
        break;
    default:
        break;
    }
}

// Unlike the send path there is no enabled check here; stopping an idle timer changes nothing it
// reads.
void MessageRouter::trackReceivedMessage(std::uint8_t address, std::uint8_t messageNumber,
                                         const DraskMessage& message)
{
    const OperatingMode mode = getMode();
    if (isOutstationTimerMode(mode)) {
        trackOutstationReply(address, message);
        return;
    }
    switch (mode) {
    case OperatingMode::LccTransponder:
        trackTprReply(address, messageNumber, message, false);
        break;
    case OperatingMode::InstationLcc:
    case OperatingMode::InstationLccIp:
        trackTprReply(address, messageNumber, message, true);
        break;
    case OperatingMode::OutstationSimulation:
        trackSimOutstationReceived(address, message);
        break;
    case OperatingMode::TransponderSimulation:
        trackSimTransponderReceived(address, messageNumber, message);
        break;
    case OperatingMode::LccSimulation:
        trackSimLccReceived(address, messageNumber, message);
        break;
    default:
        break;
    }
}

void MessageRouter::trackOutstationRequest(std::uint8_t address, const DraskMessage& message)
{
    // An empty message has no code byte to read, so it is ignored along with non-device addresses.
    if (!isDeviceAddress(address) || message.getLength() == 0)
        return;
    const int row = outstationRow(message.bytes()[0]);
    if (row < 0)
        return;
    std::lock_guard lock(m_tableLock);
    // Only the timer is started; the row's retries is left untouched here and is cleared by a
    // reply or by a give-up.
    m_osRequests[static_cast<std::size_t>(row)][static_cast<std::size_t>(slot(address))]
        .timer.start();
}

void MessageRouter::trackTprRequest(std::uint8_t address, const DraskMessage& message, bool lccLink,
                                    std::uint8_t messageNumber)
{
    if (!isDeviceAddress(address) || message.getLength() == 0)
        return;
    const int kind = startedTprKind(message.bytes()[0], lccLink);
    if (kind == 0)
        return;
    std::lock_guard lock(m_tableLock);
    TprRequestRecord& record =
        m_tprRequests[static_cast<std::size_t>(kind - 1)][static_cast<std::size_t>(slot(address))];
    record.timer.start();
    // Kept so that only a reply or reject quoting this number stops the timer.
    record.messageNumber = messageNumber;
}

// One reply may stop several rows: 0x20 answers DEVICE MODIFICATION, 0x21 the other three rows;
// any other code stops nothing.
void MessageRouter::trackOutstationReply(std::uint8_t address, const DraskMessage& message)
{
    if (!isDeviceAddress(address) || message.getLength() == 0)
        return;
    const auto at = static_cast<std::size_t>(slot(address));
    const std::uint8_t code = message.bytes()[0];
    std::lock_guard lock(m_tableLock);
    if (code == 0x20) {
        m_osRequests[kOsDeviceModification][at].timer.stop();
        m_osRequests[kOsDeviceModification][at].retries = 0;
    } else if (code == 0x21) {
        for (int row : {kOsDeviceData, kOsExtendedStatus, kOsOutstationControl}) {
            m_osRequests[static_cast<std::size_t>(row)][at].timer.stop();
            m_osRequests[static_cast<std::size_t>(row)][at].retries = 0;
        }
    }
}

void MessageRouter::trackTprReply(std::uint8_t address, std::uint8_t messageNumber,
                                  const DraskMessage& message, bool lccLink)
{
    // No address check here; stopTprTimer performs it after the reject is unpacked.
    const ByteSequence& bytes = message.bytes();
    if (bytes.empty())
        return;
    std::uint8_t code = bytes[0];
    if (code == 0x3F) {
        // A MESSAGE REJECT answers the request it quotes; one too short to quote any answers
        // nothing.
        if (bytes.size() < 6)
            return;
        // Bytes 4 and 5 of the reject are the quoted message number and code. For example a reject
        // carrying 7 and 0x39 stops kind 4 only if that kind was sent with number 7.
        messageNumber = bytes[4];
        code = bytes[5];
    }
    stopTprTimer(address, messageNumber, code, lccLink);
}

void MessageRouter::stopTprTimer(std::uint8_t address, std::uint8_t messageNumber,
                                 std::uint8_t code, bool lccLink)
{
    if (!isDeviceAddress(address))
        return;
    const auto at = static_cast<std::size_t>(slot(address));
    std::lock_guard lock(m_tableLock);
    // Compares the number stored at the send with the one the reply quotes, both as bytes.
    const auto matches = [&](int kind) {
        return static_cast<std::uint8_t>(
                   m_tprRequests[static_cast<std::size_t>(kind - 1)][at].messageNumber) ==
               messageNumber;
    };
    int kind = 0;
    // 0xB2/0xB3 may answer kind 6, 5 or 7. The first, in that order, whose stored number matches
    // is stopped. For example, if kinds 5 and 6 both hold number 3, kind 6 is chosen.
    if (code == 0xB2 || code == 0xB3) {
        for (int candidate : {6, 5, 7})
            if (matches(candidate)) {
                kind = candidate;
                break;
            }
    } else {
        kind = answeredTprKind(code, lccLink);
        // A reply quoting a different number than the last send of that kind leaves the timer
        // running.
        if (kind != 0 && !matches(kind))
            kind = 0;
    }
    if (kind == 0)
        return;
    TprRequestRecord& record = m_tprRequests[static_cast<std::size_t>(kind - 1)][at];
    record.timer.stop();
    record.retries = 0;
    // The stored number and the kind's request-parameter entry are cleared along with the timer,
    // as on a give-up.
    record.messageNumber = 0;
    if (const int row = requestParameterRow(kind); row >= 0)
        m_requestParameters[static_cast<std::size_t>(row)][at] = 0;
}

// ---- Dropping queued copies ----

void MessageRouter::discardQueuedRequests(std::uint8_t address, std::uint8_t messageCode)
{
    // Both lookups may be set; each drops the queued copies with this code from its station at the
    // address, if it has one.
    if (!isDeviceAddress(address))
        return;
    if (m_slaveLookup != nullptr)
        if (SecondaryStation* station = m_slaveLookup->getStation(address))
            station->dropQueuedMessagesWithCode(messageCode);
    if (m_simSlaveLookup != nullptr)
        if (SimSecondaryStation* station = m_simSlaveLookup->getStation(address))
            station->dropQueuedMessagesWithCode(messageCode);
}

void MessageRouter::discardQueuedMessage(std::uint8_t address, MessageTag tag)
{
    // Same as discardQueuedRequests, but by the tag of one send rather than by message code.
    if (!isDeviceAddress(address))
        return;
    if (m_slaveLookup != nullptr)
        if (SecondaryStation* station = m_slaveLookup->getStation(address))
            station->dropQueuedMessagesWithTag(tag);
    if (m_simSlaveLookup != nullptr)
        if (SimSecondaryStation* station = m_simSlaveLookup->getStation(address))
            station->dropQueuedMessagesWithTag(tag);
}

// ---- The checks ----

void MessageRouter::checkOutstationTimeouts()
{
    // Collects the addresses given up on, so the script can be told after the lock is released.
    NotRespondingList notResponding;
    {
        std::lock_guard lock(m_tableLock);
        for (int address = 1; address <= kDeviceSlots; ++address)
            checkOutstationAddress(static_cast<std::uint8_t>(address), kLapbEndpointText, false,
                                   notResponding);
    }
    // Called outside the lock because a script hook may call back into the router.
    notifyNotResponding(notResponding);
}

void MessageRouter::checkTransponderTimeouts()
{
    NotRespondingList notResponding;
    {
        std::lock_guard lock(m_tableLock);
        for (int address = 1; address <= kDeviceSlots; ++address)
            checkTprAddress(static_cast<std::uint8_t>(address), kLapbEndpointText, false,
                            notResponding);
    }
    notifyNotResponding(notResponding);
}

void MessageRouter::checkLccTimeouts()
{
    NotRespondingList notResponding;
    {
        std::lock_guard lock(m_tableLock);
        for (int address = 1; address <= kDeviceSlots; ++address)
            checkTprAddress(static_cast<std::uint8_t>(address), kLapbEndpointText, true,
                            notResponding);
    }
    notifyNotResponding(notResponding);
}

// Checks one address on one LCC endpoint, unlike checkIpLccTimeouts, which scans every slot for
// the endpoint.
void MessageRouter::checkLccTimeoutsAt(std::uint8_t address, const std::string& endpoint)
{
    if (!isDeviceAddress(address))
        return;
    NotRespondingList notResponding;
    {
        std::lock_guard lock(m_tableLock);
        checkTprAddress(address, endpoint, true, notResponding);
    }
    notifyNotResponding(notResponding);
}

void MessageRouter::checkIpLccTimeouts(const std::string& endpoint)
{
    NotRespondingList notResponding;
    {
        std::lock_guard lock(m_tableLock);
        for (int address = 1; address <= kDeviceSlots; ++address)
            checkTprAddress(static_cast<std::uint8_t>(address), endpoint, true, notResponding);
    }
    notifyNotResponding(notResponding);
}

void MessageRouter::checkIpOutstationTimeouts(std::uint8_t address, const std::string& endpoint)
{
    if (!isDeviceAddress(address))
        return;
    NotRespondingList notResponding;
    {
        std::lock_guard lock(m_tableLock);
        checkOutstationAddress(address, endpoint, true, notResponding);
    }
    notifyNotResponding(notResponding);
}

// Services one IP station: outstation modes check that station's address, the LCC IP mode checks
// every slot on its endpoint, and simulated outstation mode serves it.
void MessageRouter::serviceIpEndpoint(std::uint8_t address, const std::string& endpoint)
{
    switch (getMode()) {
    case OperatingMode::InstationOutstation:
    case OperatingMode::IpOal:
        checkIpOutstationTimeouts(address, endpoint);
        break;
    case OperatingMode::InstationLccIp:
        // The station is the LCC's; what it carries is timed under every destination behind it.
        checkIpLccTimeouts(endpoint);
        break;
    case OperatingMode::OutstationSimulationIp:
        serviceSimulatedOutstation(address, endpoint);
        break;
    default:
        break;
    }
}

void MessageRouter::checkOutstationAddress(std::uint8_t address, const std::string& endpoint,
                                           bool ip, NotRespondingList& notResponding)
{
    const auto at = static_cast<std::size_t>(slot(address));
    // Rows are visited 2, 0, 1, 3, so a DEVICE DATA expiry is handled and resent before the others
    // in the same pass.
    for (int row : kOsCheckOrder) {
        // A stopped timer costs one flag test.
        if (m_osRequests[static_cast<std::size_t>(row)][at].timer.hasExpired())
            handleTimeout(ip ? TimerLink::IpOutstation : TimerLink::Outstation, row, address,
                          endpoint, notResponding);
    }
}

void MessageRouter::checkTprAddress(std::uint8_t address, const std::string& endpoint, bool lccLink,
                                    NotRespondingList& notResponding)
{
    const auto at = static_cast<std::size_t>(slot(address));
    // Kinds 9 and 10 are not scanned, so they never expire here.
    for (int kind = 1; kind <= kCheckedTprKinds; ++kind) {
        if (m_tprRequests[static_cast<std::size_t>(kind - 1)][at].timer.hasExpired())
            handleTimeout(lccLink ? TimerLink::Lcc : TimerLink::Transponder, kind, address,
                          endpoint, notResponding);
    }
}

// One expired timer: report, drop the queued copy, resend or give the device up. For the
// outstation links kind is the row of m_osRequests, else the request kind 1-8.
void MessageRouter::handleTimeout(TimerLink link, int kind, std::uint8_t address,
                                  const std::string& endpoint, NotRespondingList& notResponding)
{
    // Outstation rows are indexed by kind directly (0-3); transponder kinds 1-8 are indexed by
    // kind - 1.
    const auto at = static_cast<std::size_t>(slot(address));
    const bool outstation = link == TimerLink::Outstation || link == TimerLink::IpOutstation;
    Timeout& timer = outstation ? m_osRequests[static_cast<std::size_t>(kind)][at].timer
                                : m_tprRequests[static_cast<std::size_t>(kind - 1)][at].timer;
    std::int32_t& retries = outstation
                                ? m_osRequests[static_cast<std::size_t>(kind)][at].retries
                                : m_tprRequests[static_cast<std::size_t>(kind - 1)][at].retries;
    const std::uint8_t code = outstation ? kOsRequestCodes[static_cast<std::size_t>(kind)]
                                         : kTprRequestCodes[static_cast<std::size_t>(kind - 1)];

    // Stopped first so the next check does not handle the same expiry again; a resend may start it
    // afresh.
    timer.stop();
    // A count raised elsewhere past the limit still ends in one give-up.
    retries = retries < kRetryLimit ? retries + 1 : kRetryLimit;
    reportTimeout(address, code, retries, endpoint);
    if (link == TimerLink::IpOutstation) {
        m_statistics.countReplyFailure(address);
        m_statistics.countError(address);
    }
    // Queued copies of the request are dropped before the resend, so the link carries only the new
    // one.
    discardQueuedRequests(address, code);

    if (retries < kRetryLimit) {
        // A returned tag of 0 means nothing was queued, which is logged.
        if (resendRequest(link, kind, address, endpoint) == 0)
            m_logger.logSystem("RESEND FAILED", "Unable to resend " + requestName(code) +
                                                    resendTail(address, endpoint));
        return;
    }

    // Reset so that the next request to this device starts counting from zero.
    retries = 0;
    if (!outstation) {
        m_tprRequests[static_cast<std::size_t>(kind - 1)][at].messageNumber = 0;
        if (const int row = requestParameterRow(kind); row >= 0)
            m_requestParameters[static_cast<std::size_t>(row)][at] = 0;
    }
    // The model's flag changes now; the script hears of it once the table lock is released.
    const int notify = setRespondingInModel(address, false);
    if (notify >= 0)
        notResponding.add(static_cast<std::uint8_t>(notify));
    // On an IP outstation the station's connection is force-closed after the give-up.
    if (link == TimerLink::IpOutstation && m_ipSlaveLookup != nullptr)
        if (const auto station = m_ipSlaveLookup->find(endpoint))
            station->forceClose();
}

// Returns the tag of the queued resend, or 0 for a kind with no resend on that link.
MessageTag MessageRouter::resendRequest(TimerLink link, int kind, std::uint8_t address,
                                        const std::string& endpoint)
{
    switch (link) {
    case TimerLink::Outstation:
        switch (kind) {
        case kOsDeviceModification:
            return sendDeviceModificationRequest(address, true);
        case kOsExtendedStatus:
            return sendExtendedStatusRequest(address, true);
        case kOsDeviceData:
            // The DEVICE DATA row resends the reset variant while m_resetDeviceData is set,
            // matching the name requestName logs.
            return m_resetDeviceData.load() != 0 ? sendResetDeviceData(address, true)
                                                 : sendDeviceData(address, true);
        case kOsOutstationControl:
            return sendOutstationControl(address, true);
        default:
            return 0;
        }
    case TimerLink::IpOutstation:
        switch (kind) {
        case kOsDeviceModification:
            return sendIpDeviceModificationRequest(address, endpoint, true);
        case kOsExtendedStatus:
            return sendIpExtendedStatusRequest(address, endpoint, true);
        case kOsDeviceData:
            return m_resetDeviceData.load() != 0 ? sendIpResetDeviceData(address, endpoint, true)
                                                 : sendIpDeviceData(address, endpoint, true);
        case kOsOutstationControl:
            return sendIpOutstationControl(address, endpoint, true);
        default:
            return 0;
        }
    case TimerLink::Transponder:
        switch (kind) {
        case 1:
            return sendTprRequestFaultReport(address, true);
        case 2:
            return sendTprStationStatusRequest(address, true);
        case 3:
            // These kinds go through resend helpers rather than a send call with the resend flag.
            return resendTprDeviceSoftwareRequest(address);
        case 4:
            return sendTprSiteData(address, true);
        case 5:
            return resendTprDeviceData(address);
        case 6:
            return resendTprExtendedStatusDataRequest(address);
        case 7:
            return resendTprControlOutstations(address);
        case 8:
            return sendTprReset(address, true);
        default:
            return 0;
        }
    case TimerLink::Lcc:
        // The kept LCC-link flags: SITE DATA, STATION STATUS REQUEST, RESET, REQUEST FAULT REPORT.
        switch (kind) {
        case 1:
            // Each LCC send takes the kept flag for its request, read at resend time.
            return sendLccRequestFaultReport(address, true, m_lccLinkFlags[3].load(), endpoint);
        case 2:
            return sendLccStationStatusRequest(address, true, m_lccLinkFlags[1].load(), endpoint);
        case 3:
            return resendLccDeviceSoftwareRequest(address, endpoint);
        case 4:
            return sendLccSiteData(address, true, m_lccLinkFlags[0].load(), endpoint);
        case 5:
            return resendLccDeviceData(address, endpoint);
        case 6:
            return resendLccExtendedStatusDataRequest(address, endpoint);
        case 7:
            return resendLccControlOutstations(address, endpoint);
        case 8:
            return sendLccReset(address, true, m_lccLinkFlags[2].load(), endpoint);
        default:
            return 0;
        }
    }
    return 0;
}

void MessageRouter::notifyNotResponding(const NotRespondingList& notResponding)
{
    // Nothing is done when no device was given up or no script processor is bound.
    if (notResponding.count == 0)
        return;
    ScriptHooks* processor = getProcessor();
    if (processor == nullptr)
        return;
    for (int i = 0; i < notResponding.count; ++i)
        processor->deviceNotResponding(notResponding.addresses[static_cast<std::size_t>(i)]);
}

// ---- Timeout texts ----

std::string MessageRouter::requestName(std::uint8_t requestCode) const
{
    // Outstation modes name codes 0x10-0x13; every other mode uses the transponder names. Unknown
    // codes give an empty string.
    if (isOutstationTimerMode(getMode())) {
        switch (requestCode) {
        case 0x10:
            return "DEVICE MODIFICATION REQUEST";
        case 0x11:
            return "EXTENDED STATUS REQUEST";
        case 0x12:
            return "OUTSTATION CONTROL";
        case 0x13:
            // Follows the same flag resendRequest reads, so the log names what is actually resent.
            return m_resetDeviceData.load() != 0 ? "DEVICE DATA (RESET)" : "DEVICE DATA";
        default:
            return {};
        }
    }
    switch (requestCode) {
    case 0x1B:
        return "REQUEST FAULT REPORT";
    case 0x20:
        return "STATION STATUS REQUEST";
    case 0x23:
        return "DEVICE SOFTWARE REQUEST";
    case 0x36:
        return "RESET";
    case 0x39:
        return "SITE DATA";
    case 0x4A:
        return "DEVICE DATA";
    case 0xB0:
        return "REQUEST EXTENDED STATUS DATA";
    case 0xB4:
        return "CONTROL OUTSTATIONS";
    default:
        return {};
    }
}

std::string MessageRouter::resendTail(std::uint8_t address, const std::string& endpoint) const
{
    // The IP modes name the station by endpoint; the others give the device address in octal.
    switch (getMode()) {
    case OperatingMode::InstationOutstation:
    case OperatingMode::IpOal:
        return " to OS " + endpoint;
    case OperatingMode::InstationLccIp:
        return " to device " + endpoint;
    default:
        return " to device " + byteToOctal(address);
    }
}

void MessageRouter::reportTimeout(std::uint8_t address, std::uint8_t requestCode,
                                  std::int32_t retryCount, const std::string& endpoint)
{
    std::string devicePhrase;
    std::string notRespondingSummary;
    // Modes not listed here, including every simulation mode, log no timeout at all.
    switch (getMode()) {
    case OperatingMode::TransponderOutstation:
    case OperatingMode::LccTransponder:
    case OperatingMode::InstationLcc:
    case OperatingMode::Oal:
        devicePhrase = "Device " + byteToOctal(address);
        notRespondingSummary = "DEVICE " + byteToOctal(address) + " NOT RESPONDING";
        break;
    case OperatingMode::InstationOutstation:
    case OperatingMode::IpOal:
        devicePhrase = " OS: " + endpoint;
        notRespondingSummary = "TIMEOUT, OS " + endpoint + " NOT RESPONDING";
        break;
    case OperatingMode::InstationLccIp:
        devicePhrase = "Device " + endpoint;
        notRespondingSummary = "DEVICE " + endpoint + " NOT RESPONDING";
        break;
    default:
        return;
    }
    // For example, a retryCount of 1 gives the heading "Application-level timeout (1/" followed by
    // kRetryLimit.
    const std::string head = "Application-level timeout (" + std::to_string(retryCount) + "/" +
                             std::to_string(kRetryLimit) + ")\r\n\r\n";
    // Below the limit the log says the request is resent; at the limit the not-responding summary
    // becomes the log title.
    if (retryCount < kRetryLimit)
        m_logger.logSystem("TIMEOUT", head + "Resending " + requestName(requestCode) +
                                          resendTail(address, endpoint));
    else
        m_logger.logSystem(notRespondingSummary, head + devicePhrase + " is not responding to " +
                                                     requestName(requestCode));
}
