// What a running script sends to its devices: requests, pass-through frames and messages, and
// broadcasts, each routed by the script's MODE.

#include <memory>

#include "Script/EtScriptDriver.h"
#include "Script/FrameMessage.h"
#include "Script/Processor.h"
#include "Script/ScriptCommsDriver.h"
#include "Script/ScriptException.h"
#include "Script/ScriptPorts.h"
#include "Utility/TextHelpers.h"

namespace {

// Mode numbers as getMode returns them. Modes not named here reach the default branches, which for
// most requests send nothing.
constexpr std::int32_t kModeTpros = 1;
constexpr std::int32_t kModeLccTpr = 2;
constexpr std::int32_t kModeTprLcc = 4;
constexpr std::int32_t kModeInstation = 6;
constexpr std::int32_t kModeIpInstationLcc = 8;
constexpr std::int32_t kModeOutstation = 9;
constexpr std::int32_t kModeEngineersTerminal = 12;

// The Engineer's Terminal requests by number.
constexpr std::int32_t kEtDeviceModification = 0;
// Request numbers handed to the Engineer's Terminal's request call.
constexpr std::int32_t kEtExtendedStatus = 1;
constexpr std::int32_t kEtLoggingControl = 2;
constexpr std::int32_t kEtStationStatus = 3;

// Octal text of the low byte, used only in error messages, e.g. 264 is shown as 8 in octal.
std::string octal(std::int32_t address)
{
    return byteToOctal(static_cast<std::uint8_t>(address & 0xFF));
}

std::uint8_t low(std::int32_t value)
{
    return static_cast<std::uint8_t>(value & 0xFF);
}

}  // namespace

// ---- Checks ----

void Processor::checkOutstationOnTransponder(std::int32_t transponder)
{
    // Throws with the stored outstation address and the given transponder, so the caller sends
    // nothing after a failed check.
    if (!outstationExists(transponder))
        throw RuntimeException("Outstation " + octal(m_outstationAddress.load()) +
                               " does not exist on Transponder " + octal(transponder));
}

void Processor::checkTransponderOnLcc(std::int32_t lcc)
{
    // The transponder checked is always the stored one; lcc only appears in the error text.
    const std::int32_t transponder = m_transponderAddress.load();
    if (!transponderExists(transponder))
        throw RuntimeException("Transponder " + octal(transponder) + " does not exist on LCC " +
                               octal(lcc));
}

// LCC-or-transponder rule of MODE IPINSTLCC: (address, toLcc) of the request.
void Processor::lccOrTransponder(std::uint8_t lcc, bool forReset, std::uint8_t& address,
                                 bool& toLcc)
{
    // A nonzero stored transponder chooses the transponder, checked against the LCC first;
    // otherwise the request goes to the LCC itself. E.g. transponder 0 with lcc 12 gives (12,
    // true), and transponder 0x105 gives (5, false).
    const std::int32_t transponder = m_transponderAddress.load();
    bool chooseTransponder = transponder != 0;
    bool check = true;
    // For resets without a configuration the SETTPR flag decides instead, so once set even
    // transponder 0 is chosen, and no existence check is made.
    if (forReset && !usesConfiguration()) {
        // Without a configuration any SETTPR chooses a transponder, unchecked.
        chooseTransponder = m_transponderAddressSet.load();
        check = false;
    }
    if (chooseTransponder) {
        if (check)
            checkTransponderOnLcc(lcc);
        address = low(transponder);
        toLcc = false;
    } else {
        address = lcc;
        toLcc = true;
    }
}

// ---- Requests ----

template <class Send>
void Processor::sendToLccOutstation(std::uint8_t address, Send send)
{
    // Nothing is sent if the LCC has no device IP entry. Either check can throw, which also stops
    // the send.
    std::string ip;
    if (!findDeviceIpAddress(address, ip))
        return;
    checkTransponderOnLcc(address);
    checkOutstationOnTransponder(m_transponderAddress.load());
    send(getTransponderAddress(), getOutstationAddress(), ip);
}

template <class Send>
void Processor::sendToLccOrTransponder(std::uint8_t address, bool forReset, Send send)
{
    std::string ip;
    if (!findDeviceIpAddress(address, ip))
        return;
    // Defaults only; lccOrTransponder always overwrites both.
    std::uint8_t target = address;
    bool toLcc = true;
    lccOrTransponder(address, forReset, target, toLcc);
    send(target, toLcc, ip);
}

// Serial modes send straight to the router. The LCC-transponder mode checks the outstation first.
// IP modes need a device IP entry and send nothing without one. Unlisted modes send nothing.
void Processor::sendDeviceData(std::uint8_t address)
{
    std::string ip;
    switch (getMode()) {
    case kModeTpros:
        m_router.sendDeviceData(address, false);
        break;
    case kModeLccTpr:
        checkOutstationOnTransponder(address);
        m_router.sendTprDeviceData(address, getOutstationAddress());
        break;
    case kModeInstation:
        if (findDeviceIpAddress(address, ip))
            m_router.sendIpDeviceData(address, ip, false);
        break;
    case kModeIpInstationLcc:
        sendToLccOutstation(address, [this](std::uint8_t transponder, std::uint8_t outstation,
                                            const std::string& endpoint) {
            m_router.sendLccDeviceData(transponder, outstation, endpoint);
        });
        break;
    default:
        break;
    }
}

void Processor::sendOutstationControl(std::uint8_t address)
{
    std::string ip;
    switch (getMode()) {
    case kModeTpros:
        m_router.sendOutstationControl(address, false);
        break;
    case kModeLccTpr:
        // The outstation check throws before any control is sent.
        checkOutstationOnTransponder(address);
        m_router.sendTprControlOutstations(address, getOutstationAddress());
        break;
    case kModeInstation:
        if (findDeviceIpAddress(address, ip))
            m_router.sendIpOutstationControl(address, ip, false);
        break;
    case kModeIpInstationLcc:
        sendToLccOutstation(address, [this](std::uint8_t transponder, std::uint8_t outstation,
                                            const std::string& endpoint) {
            m_router.sendLccControlOutstations(transponder, outstation, endpoint);
        });
        break;
    default:
        break;
    }
}

void Processor::sendDeviceModificationRequest(std::uint8_t address)
{
    std::string ip;
    switch (getMode()) {
    case kModeTpros:
        m_router.sendDeviceModificationRequest(address, false);
        break;
    case kModeLccTpr:
        // Unlike device data and control, no outstation check is made before this transponder
        // request.
        m_router.sendTprDeviceSoftwareRequest(address, getOutstationAddress());
        break;
    case kModeInstation:
        if (findDeviceIpAddress(address, ip))
            m_router.sendIpDeviceModificationRequest(address, ip, false);
        break;
    case kModeIpInstationLcc:
        sendToLccOutstation(address, [this](std::uint8_t transponder, std::uint8_t outstation,
                                            const std::string& endpoint) {
            m_router.sendLccDeviceSoftwareRequest(transponder, outstation, endpoint);
        });
        break;
    case kModeEngineersTerminal:
        // The Engineer's Terminal ignores the address and queues the request by number.
        engineersTerminalRequest(kEtDeviceModification);
        break;
    default:
        break;
    }
}

void Processor::sendExtendedStatusRequest(std::uint8_t address)
{
    std::string ip;
    switch (getMode()) {
    case kModeTpros:
        m_router.sendExtendedStatusRequest(address, false);
        break;
    case kModeLccTpr:
        m_router.sendTprExtendedStatusDataRequest(address, getOutstationAddress());
        break;
    case kModeInstation:
        if (findDeviceIpAddress(address, ip))
            m_router.sendIpExtendedStatusRequest(address, ip, false);
        break;
    case kModeIpInstationLcc:
        sendToLccOutstation(address, [this](std::uint8_t transponder, std::uint8_t outstation,
                                            const std::string& endpoint) {
            m_router.sendLccExtendedStatusDataRequest(transponder, outstation, endpoint);
        });
        break;
    case kModeEngineersTerminal:
        engineersTerminalRequest(kEtExtendedStatus);
        break;
    default:
        break;
    }
}

void Processor::sendReset(std::uint8_t address)
{
    std::string ip;
    switch (getMode()) {
    case kModeTpros:
        m_router.sendResetDeviceData(address, false);
        break;
    case kModeLccTpr:
        m_router.sendTprReset(address, false);
        break;
    case kModeInstation:
        if (findDeviceIpAddress(address, ip))
            m_router.sendIpResetDeviceData(address, ip, false);
        break;
    case kModeIpInstationLcc:
        // Resets use the forReset rule of lccOrTransponder, so without a configuration the SETTPR
        // flag decides the target.
        sendToLccOrTransponder(address, true,
                               [this](std::uint8_t target, bool toLcc, const std::string& endpoint) {
                                   m_router.sendLccReset(target, false, toLcc, endpoint);
                               });
        break;
    default:
        break;
    }
}

// True only in the instation mode without a table entry; every other mode returns false, so
// callers go on.
bool Processor::lacksIpEntry(std::uint8_t address)
{
    std::string ip;
    return getMode() == kModeInstation && !findDeviceIpAddress(address, ip);
}

void Processor::sendFaultReportRequest(std::uint8_t address)
{
    if (lacksIpEntry(address))
        return;
    // Every mode except the LCC one, including serial and unlisted modes, sends the transponder
    // form of the request.
    if (getMode() != kModeIpInstationLcc) {
        m_router.sendTprRequestFaultReport(address, false);
        return;
    }
    sendToLccOrTransponder(address, false,
                           [this](std::uint8_t target, bool toLcc, const std::string& endpoint) {
                               m_router.sendLccRequestFaultReport(target, false, toLcc, endpoint);
                           });
}

void Processor::sendSiteData(std::uint8_t address)
{
    if (lacksIpEntry(address))
        return;
    if (getMode() != kModeIpInstationLcc) {
        m_router.sendTprSiteData(address, false);
        return;
    }
    sendToLccOrTransponder(address, false,
                           [this](std::uint8_t target, bool toLcc, const std::string& endpoint) {
                               m_router.sendLccSiteData(target, false, toLcc, endpoint);
                           });
}

void Processor::sendStationStatusRequest(std::uint8_t address)
{
    const std::int32_t mode = getMode();
    // The terminal is handled before the IP-entry check, and the address is ignored.
    if (mode == kModeEngineersTerminal) {
        engineersTerminalRequest(kEtStationStatus);
        return;
    }
    if (lacksIpEntry(address))
        return;
    if (mode != kModeIpInstationLcc) {
        m_router.sendTprStationStatusRequest(address, false);
        return;
    }
    sendToLccOrTransponder(address, false,
                           [this](std::uint8_t target, bool toLcc, const std::string& endpoint) {
                               m_router.sendLccStationStatusRequest(target, false, toLcc, endpoint);
                           });
}

void Processor::sendLccPoll(std::int32_t address)
{
    std::string ip;
    // Sent only in the LCC mode with a table entry for the low byte; otherwise the call does
    // nothing.
    if (getMode() == kModeIpInstationLcc && findDeviceIpAddress(low(address), ip))
        m_router.sendLccPoll(low(address), false, ip);
}

void Processor::sendDevicePoll(std::int32_t address)
{
    std::string ip;
    if (getMode() == kModeIpInstationLcc && findDeviceIpAddress(low(address), ip))
        m_router.sendLccDevicePoll(low(address), false, ip);
}

void Processor::sendLoggingControl()
{
    // Queued whatever the MODE; only a running Engineer's Terminal driver sends it.
    engineersTerminalRequest(kEtLoggingControl);
}

// ---- Pass-through sends ----

void Processor::sendFrame(std::int32_t address, const ByteSequence& bytes)
{
    // Terminal frames go to its driver, and IP modes send a generic reply to the entry's endpoint.
    // Every other mode queues the raw bytes on the current driver, and nothing is sent when there
    // is none.
    std::string ip;
    switch (getMode()) {
    case kModeEngineersTerminal:
        engineersTerminalFrame(bytes);
        break;
    case kModeOutstation:
        if (findDeviceIpAddress(low(address), ip))
            m_router.sendGenericIpReply(low(address), ip, bytes);
        break;
    case kModeIpInstationLcc:
        if (findDeviceIpAddress(low(address), ip)) {
            std::uint8_t target = low(address);
            // A nonzero transponder redirects the frame to it after the check, which may throw.
            // The endpoint stays the one found for the LCC address.
            if (m_transponderAddress.load() != 0) {
                checkTransponderOnLcc(address);
                target = getTransponderAddress();
            }
            m_router.sendGenericIpReply(target, ip, bytes);
        }
        break;
    default:
        if (ScriptCommsDriver* driver = m_currentDriver.load())
            driver->queueOutgoingFrame(low(address), bytes);
        break;
    }
}

void Processor::sendMessage(std::uint8_t address, const ByteSequence& bytes)
{
    std::string ip;
    switch (getMode()) {
    case kModeInstation:
    case kModeOutstation:
        if (findDeviceIpAddress(address, ip))
            m_router.sendGenericIpMessage(address, ip, bytes);
        break;
    case kModeIpInstationLcc:
        // Unlike sendFrame, the SETTPR flag decides here, so transponder 0 is used once it has
        // been set.
        if (findDeviceIpAddress(address, ip))
            m_router.sendGenericIpMessage(
                m_transponderAddressSet.load() ? getTransponderAddress() : address, ip, bytes);
        break;
    case kModeEngineersTerminal:
        engineersTerminalMessage(bytes);
        break;
    default:
        // Serial and unlisted modes send a generic message without the reply flag.
        m_router.sendGenericMessage(address, bytes, false);
        break;
    }
}

void Processor::sendReplyMessage(std::int32_t address, const ByteSequence& bytes)
{
    // Always takes the reply path, in any MODE, using only the low byte of the address.
    m_router.sendGenericMessage(low(address), bytes, true);
}

void Processor::sendInfo(std::int32_t address, const ByteSequence& bytes)
{
    const std::int32_t mode = getMode();
    // Only the two LCC-transponder modes send info bytes; the other modes ignore the statement.
    if (mode == kModeLccTpr || mode == kModeTprLcc)
        m_router.sendGenericBytes(low(address), bytes);
}

// ---- Broadcasts ----

void Processor::broadcastTime()
{
    switch (getMode()) {
    case kModeTpros:
        m_router.sendOutstationUpdateTime();
        break;
    case kModeLccTpr:
        m_router.sendTprUpdateTime();
        break;
    case kModeInstation:
        // Only entries with an instation station get the time; entries without one are skipped.
        for (const auto& [address, ip] : m_deviceIpTable.entries()) {
            if (m_ipStations.hasInstationStation(ip))
                m_router.sendIpOutstationUpdateTime(address, ip);
        }
        break;
    case kModeIpInstationLcc:
        // Every table entry gets the update, with or without a station; only the endpoint is
        // passed.
        for (const auto& entry : m_deviceIpTable.entries())
            m_router.sendLccUpdateTime(entry.second);
        break;
    default:
        break;
    }
}

void Processor::broadcastMessage(const ByteSequence& bytes)
{
    const std::int32_t mode = getMode();
    // Non-IP modes use one router broadcast. IP modes send one message per table entry that has an
    // instation station.
    if (mode != kModeInstation && mode != kModeIpInstationLcc) {
        m_router.sendGenericBroadcast(bytes);
        return;
    }
    for (const auto& [address, ip] : m_deviceIpTable.entries()) {
        if (m_ipStations.hasInstationStation(ip))
            m_router.sendGenericIpMessage(address, ip, bytes);
    }
}

void Processor::broadcastFrame(const ByteSequence& bytes)
{
    // Always the master driver's queue: a UI frame to every station.
    ScriptCommsDriver* master = getDriver(DriverKind::Master);
    // Nothing is sent without a master driver, whatever the MODE.
    if (master == nullptr)
        return;
    // E.g. bytes 01 02 are queued as FF 03 01 02 under address 255.
    ByteSequence frame;
    frame.append(static_cast<std::uint8_t>(0xFF));
    frame.append(static_cast<std::uint8_t>(0x03));
    frame.append(bytes);
    master->queueOutgoingFrame(255, frame);
}

// ---- The Engineer's Terminal ----

void Processor::engineersTerminalRequest(std::int32_t request)
{
    // Queued on the terminal's driver whatever the MODE; only its run sends them.
    getEngineersTerminal().request(request);
}

void Processor::engineersTerminalFrame(const ByteSequence& bytes)
{
    // Nothing is queued without an ET script driver. Each frame is wrapped in a new FrameMessage
    // whose ownership passes to the driver.
    if (EtScriptDriver* driver = getEtScriptDriver())
        driver->queueFrame(std::make_unique<FrameMessage>(bytes));
}

void Processor::engineersTerminalMessage(const ByteSequence& bytes)
{
    // As for frames, but on the driver's message queue.
    if (EtScriptDriver* driver = getEtScriptDriver())
        driver->queueMessage(std::make_unique<FrameMessage>(bytes));
}
