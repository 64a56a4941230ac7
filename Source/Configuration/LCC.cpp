/*
 * Models one LCC of the station. readConfiguration parses the head of an MCF, M2T or other file
 * through the state machine in readHead, then builds the announced number of configured
 * transponders; readSimulation hands each listed transponder its simulation data. Received
 * messages for the LCC's own address update its station status, connection state and fault flags,
 * and those for other addresses go to the configured transponder. The simulated side keeps
 * simulated transponders, three fault lists and priority and normal message queues. m_lock guards
 * the simulated transponders, faults and status, m_queueLock guards the queues, and changes are
 * posted to the window with the LCC's address.
 */
#include "Configuration/LCC.h"

#include <algorithm>

#include "Configuration/FaultLists.h"
#include "Configuration/LoadingProgress.h"
#include "Configuration/ModelNotifications.h"
#include "Configuration/Transponder.h"
#include "MultiThread/Lock.h"
#include "Platform/Assert.h"
#include "Platform/UiEventQueue.h"
#include "Protocol/DraskMessage.h"
#include "Protocol/Lcc/LccAcknowledge.h"
#include "Protocol/Lcc/LccAlertAcknowledge.h"
#include "Protocol/Lcc/LccFaultReportReply.h"
#include "Protocol/Lcc/LccMode.h"
#include "Protocol/Lcc/LccStationStatusData.h"
#include "Protocol/Records/RecordItemReader.h"
#include "Protocol/Transponder/FaultReport.h"
#include "Utility/FileTokenizer.h"
#include "Utility/NetAdapterInfo.h"
#include "Utility/Socket.h"
#include "Utility/TextHelpers.h"

namespace {

// These are the versions parseVersionNumber accepts as the first item of an MCF file. "1.1" is the
// one getMcfVersion reports as 1, and readHead treats it as carrying the instation items and the
// LCC port.
const char* const kMcfVersions[] = {"1.0", "1.1"};
// applyResetAcknowledge compares this against the first byte of an LCC acknowledge, and a match
// marks every transponder disconnected.
constexpr std::uint8_t kResetCode = 0x36;

using faultlists::faultId;

// Unobtainable and not-responding records concern the link to a device. countOwnFaults counts them
// among the LCC's faults and countTransponderFaults leaves them out.
bool isLinkFault(const FaultReport& record)
{
    return record.isUnobtainable() || record.isNotResponding();
}

// Adds an address for one of the LCC's contexts; an address the context still holds goes first,
// since nothing else would remove it from the host.
bool addHeldIpAddress(std::atomic<std::uint32_t>& held, std::int32_t adapterIndex,
                      const std::string& ipAddress, const std::string& subnetMask,
                      std::string& errorText)
{
    if (const std::uint32_t previous = held.exchange(0)) {
        deleteIpAddress(previous);
    }
    std::uint32_t context = 0;
    const bool added =
        addIpAddressToAdapter(adapterIndex, ipAddress, subnetMask, context, errorText);
    // context starts at zero, so zero is stored unless addIpAddressToAdapter wrote one; a later
    // remove then has nothing to delete.
    held.store(context);
    return added;
}

// Forgets the context before removing, so that two callers never remove one address twice.
bool removeHeldIpAddress(std::atomic<std::uint32_t>& held)
{
    const std::uint32_t context = held.exchange(0);
    // Zero marks no held address, so removing twice, or before any add, returns false without
    // calling deleteIpAddress.
    if (context == 0) {
        return false;
    }
    return deleteIpAddress(context);
}

bool isIpAddress(const std::string& text)
{
    // Only whether the text parses matters here; the parsed value is dropped.
    std::uint32_t address = 0;
    return parseIpAddress(text, address);
}

}  // namespace

// window may be null; post then does nothing, and resetConnectionState skips its send.
LCC::LCC(platform::UiEventQueue* window) : m_window(window) {}

LCC::~LCC()
{
    // clear runs in the body, so the configured and simulated transponders are released while the
    // LCC's other members still exist.
    clear();
}

void LCC::post(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) const
{
    if (m_window) {
        m_window->post(message, wParam, lParam);
    }
}

// Resets what the configuration file supplied. The IP settings are cleared by readConfiguration,
// and fault lists, status and queues by resetSimulationState.
void LCC::clear()
{
    m_mcfVersion.clear();
    m_controlOfficeAddress = ElectronicAddress();
    m_electronicAddress = ElectronicAddress();
    m_geographicAddress.clear();
    m_dataIssue.clear();
    m_description.clear();
    m_configurationFileName.clear();
    m_simulationFileName.clear();
    m_simulationLoaded = false;
    m_transponders.clear();
    {
        // Only the simulated transponders and the clock and site flags change under m_lock; the
        // configured transponder map is cleared without it.
        Lock lock(m_lock);
        m_simTransponders.clear();
        m_clockSet = false;
        m_siteDataReceived = false;
    }
    m_loaded = false;
    m_ipConfiguration = false;
}

// Forgets received fault flags and station status for the LCC, then has every configured and
// simulated transponder do the same.
void LCC::resetDynamicData()
{
    {
        Lock lock(m_lock);
        m_faultDataReceived = false;
        m_faultFlags.clear();
        m_stationStatusReceived = false;
    }
    for (const auto& entry : m_transponders) {
        entry.second->resetDynamicData();
    }
    // The snapshot is taken under m_lock, so each transponder's own reset runs without the LCC's
    // lock held.
    for (const TransponderPointer& transponder : simTranspondersSnapshot()) {
        transponder->resetDynamicData();
    }
}

void LCC::resetConnectionState()
{
    m_responding = false;
    m_connected = false;
    for (const auto& entry : m_transponders) {
        entry.second->resetConnectionState();
    }
    for (const TransponderPointer& transponder : simTranspondersSnapshot()) {
        transponder->resetConnectionState();
    }
    if (m_window) {
        m_window->send(WM_VESK_COMMS_STATUS_CHANGED, getAddress(), 0);
    }
}

// ---- Configuration file.

bool LCC::readConfiguration(FileTokenizer& tokenizer, std::string& errorText, bool ipFlag)
{
    const std::string& fileName = tokenizer.getFileName();
    // The last four characters, uppercased, pick where the head starts. For example "site.mcf"
    // gives ".MCF" and starts at the version (state 0), while ".M2T" starts at the control office
    // (state 1). Any other name starts at the data issue (state 3) as a non-site file. A name
    // shorter than four characters is compared whole.
    std::string extension = fileName.size() >= 4 ? fileName.substr(fileName.size() - 4) : fileName;
    toUpperCase(extension);
    bool siteFile = true;
    int startState = 3;
    if (extension == ".M2T") {
        startState = 1;
    } else if (extension == ".MCF") {
        startState = 0;
    } else {
        siteFile = false;
    }

    // Clearing before parsing means a failed read leaves only what was read so far of this file,
    // never transponders of the previous one.
    clear();
    errorText.clear();
    // The IP settings of the previous file must not make a non-IP file look like an IP LCC.
    m_instationIpAddress.clear();
    m_instationSubnetMask.clear();
    m_lccIpAddress.clear();
    m_lccSubnetMask.clear();
    m_lccGateway.clear();
    m_lccPort = 0;
    m_ntpIpAddress.clear();
    m_ntpSubnetMask.clear();

    // The transponder count from the head's last item, 0 to 254. A transponder whose address is
    // already held is not added, so the loop keeps reading until that many distinct addresses are
    // held.
    std::int32_t announced = 0;
    bool result = readHead(tokenizer, errorText, siteFile, startState, ipFlag, announced);
    while (result && getNumberOfTransponders() < announced) {
        // Running out of tokens before the announced count is reported as an unexpected end.
        if (!tokenizer.hasMoreTokens()) {
            errorText = kUnexpectedEndText;
            result = false;
            break;
        }
        auto transponder = std::make_unique<Transponder>(this, m_window);
        // The auto-simulate option is set before read, while the intervals and queue sizes are set
        // after it.
        transponder->setAutoSimulateOutstations(m_autoSimulateOutstations);
        // For an MCF file, readHead set ipFlag from the version; for other files it is still the
        // caller's value.
        if (!transponder->read(tokenizer, errorText, ipFlag, m_ipConfiguration)) {
            result = false;
            break;
        }
        transponder->setTrafficDataInterval(m_trafficDataInterval);
        transponder->setContinuousAlertInterval(m_contAlertInterval);
        transponder->setNormalMessageQueueSize(m_normalMsgQueueSize);
        transponder->setPriorityMessageQueueSize(m_priorityMsgQueueSize);
        addTransponder(std::move(transponder));
    }
    if (result) {
        // The file name is kept only on success, while m_loaded mirrors the result either way.
        m_configurationFileName = fileName;
    }
    m_loaded = result;
    return result;
}

// Reads the head items in the order of a state number: version (0), control office address (1),
// description (2), data issue (3), instation IP and mask (4, 5) and LCC count (6). Then come the
// LCC address (7), geographic address (8), LCC IP, mask and gateway (9 to 11), port (14) and NTP
// IP (12). The transponder count (15) ends the head.
bool LCC::readHead(FileTokenizer& tokenizer, std::string& errorText, bool siteFile, int startState,
                   bool& ipFlag, std::int32_t& announced)
{
    std::string token;
    std::uint8_t controlOffice = 0;
    std::uint8_t lcc = 0;
    std::uint8_t transponder = 0;
    std::uint8_t outstation = 0;
    RecordItemReader items(tokenizer, errorText);

    int state = startState;
    for (;;) {
        // Version 1.1 files carry the instation items and the LCC port; others have no token there.
        const bool version11 = m_mcfVersion == "1.1";
        // States 4, 5 and 14 take a token only for version 1.1, and state 13 never takes one. For
        // example, a 1.0 IP file goes 11, 14, 12, 13, 15 and takes tokens only at 11, 12 and 15.
        const bool takesToken =
            !((state == 4 || state == 5 || state == 14) && !version11) && state != 13;
        if (takesToken) {
            if (!items.take(token, kUnexpectedEndText)) {
                return false;
            }
        }
        switch (state) {
        case 0: {
            bool ipVersion = false;
            std::string version;
            if (!parseVersionNumber(token, kMcfVersions, 2, version, ipVersion)) {
                return items.fail("Invalid MCF version number");
            }
            m_mcfVersion = version;
            m_ipConfiguration = ipVersion;
            ipFlag = ipVersion;
            state = 1;
            break;
        }
        case 1:
            // The control office address must have its LCC, transponder and outstation parts all
            // zero.
            if (!isValidElectronicAddress(token, controlOffice, lcc, transponder, outstation) ||
                lcc != 0 || transponder != 0 || outstation != 0) {
                return items.fail("Invalid control office electronic address");
            }
            m_controlOfficeAddress = ElectronicAddress(controlOffice, 0, 0, 0);
            state = 2;
            break;
        case 2:
            m_description = token;
            state = 3;
            break;
        case 3:
            m_dataIssue = token;
            // Site files go on to the instation items. Other files skip to the LCC address, which
            // then also supplies the control office address.
            state = siteFile ? 4 : 7;
            break;
        case 4:
            if (version11) {
                if (!isIpAddress(token)) {
                    return items.fail("Invalid instation IP address");
                }
                m_instationIpAddress = token;
            }
            state = 5;
            break;
        case 5:
            if (version11) {
                if (!isIpAddress(token) || token == "0.0.0.0") {
                    return items.fail("Invalid instation subnet mask");
                }
                m_instationSubnetMask = token;
            }
            state = 6;
            break;
        case 6: {
            std::int32_t count = 0;
            // The LCC count must be exactly 1; it is checked and then dropped.
            if (!parseNumber(token, count, 1, 1)) {
                return items.fail("Number of LCC out-of-range");
            }
            state = 7;
            break;
        }
        case 7:
            if (!isValidElectronicAddress(token, controlOffice, lcc, transponder, outstation) ||
                transponder != 0 || outstation != 0) {
                return items.fail("Invalid LCC electronic address");
            }
            m_electronicAddress = ElectronicAddress(controlOffice, lcc, 0, 0);
            if (!siteFile) {
                m_controlOfficeAddress = ElectronicAddress(controlOffice, 0, 0, 0);
            }
            state = 8;
            break;
        case 8:
            if (!isValidGeographicAddress(token)) {
                return items.fail("Invalid LCC geographic address");
            }
            m_geographicAddress = token;
            // Only an MCF file's version can set m_ipConfiguration. For other files clear left it
            // false, so their head has no LCC IP items.
            state = m_ipConfiguration ? 9 : 15;
            break;
        case 9:
            if (!isIpAddress(token)) {
                return items.fail("Invalid LCC IP address");
            }
            m_lccIpAddress = token;
            state = 10;
            break;
        case 10:
            if (!isIpAddress(token) || token == "0.0.0.0") {
                return items.fail("Invalid LCC subnet mask");
            }
            m_lccSubnetMask = token;
            state = 11;
            break;
        case 11:
            if (!isIpAddress(token)) {
                return items.fail("Invalid LCC gateway");
            }
            m_lccGateway = token;
            state = 14;
            break;
        case 14:
            if (version11) {
                std::int32_t port = 0;
                // A port outside 0 to 65535 fails the read, with m_lccPort left at 0.
                if (!parseNumber(token, port, 0, 65535)) {
                    m_lccPort = 0;
                    return items.fail("Invalid LCC port number");
                }
                m_lccPort = port;
            }
            state = 12;
            break;
        case 12:
            if (!isIpAddress(token)) {
                return items.fail("Invalid NTP IP address");
            }
            m_ntpIpAddress = token;
            state = 13;
            break;
        case 13:
            // The file holds no NTP subnet mask, so the LCC's own mask is used.
            m_ntpSubnetMask = m_lccSubnetMask;
            state = 15;
            break;
        case 15:
            // A transponder count from 0 to 254 ends the head with success, and the caller then
            // reads that many transponders.
            if (!parseNumber(token, announced, 0, 254)) {
                return items.fail("Number of transponders out-of-range");
            }
            return true;
        default:
            // Any state number not handled above fails the read.
            VESK_ASSERT(!"configuration reader state");
            return false;
        }
    }
}

std::int32_t LCC::getMcfVersion() const
{
    // Returns 1 for version 1.1 and 0 otherwise, including when the file was not an MCF.
    return m_mcfVersion == "1.1" ? 1 : 0;
}

std::string LCC::getLccEndpointText() const
{
    return m_lccIpAddress + ":" + intToString(m_lccPort);
}

bool LCC::addLccIpAddress(std::int32_t adapterIndex, const std::string& ipAddress,
                          const std::string& subnetMask, std::string& errorText)
{
    // The LCC and NTP addresses each hold their own context, so adding one replaces only the
    // earlier address of the same kind.
    return addHeldIpAddress(m_lccIpContext, adapterIndex, ipAddress, subnetMask, errorText);
}

bool LCC::addNtpIpAddress(std::int32_t adapterIndex, const std::string& ipAddress,
                          const std::string& subnetMask, std::string& errorText)
{
    return addHeldIpAddress(m_ntpIpContext, adapterIndex, ipAddress, subnetMask, errorText);
}

bool LCC::removeLccIpAddress()
{
    return removeHeldIpAddress(m_lccIpContext);
}

bool LCC::removeNtpIpAddress()
{
    return removeHeldIpAddress(m_ntpIpContext);
}

// Transponders are keyed by device address. A second transponder with a held address trips the
// assertion and is dropped, and the first one stays.
void LCC::addTransponder(std::unique_ptr<Transponder> transponder)
{
    if (!transponder) {
        return;
    }
    const std::uint8_t address = transponder->getAddress();
    const bool present = m_transponders.count(address) != 0;
    VESK_ASSERT(!present);
    if (!present) {
        m_transponders[address] = std::move(transponder);
    }
}

// ---- Look-ups.

Transponder* LCC::getTransponder(std::uint8_t address) const
{
    const auto found = m_transponders.find(address);
    return found == m_transponders.end() ? nullptr : found->second.get();
}

// Returns a shared pointer, so the transponder outlives a removal from the map while the caller
// still uses it.
LCC::TransponderPointer LCC::getSimTransponder(std::uint8_t address) const
{
    Lock lock(m_lock);
    const auto found = m_simTransponders.find(address);
    return found == m_simTransponders.end() ? nullptr : found->second;
}

std::int32_t LCC::getNumberOfTransponders() const
{
    return static_cast<std::int32_t>(m_transponders.size());
}

std::int32_t LCC::getNumberOfSimTransponders() const
{
    Lock lock(m_lock);
    return static_cast<std::int32_t>(m_simTransponders.size());
}

std::vector<std::uint8_t> LCC::getTransponderAddresses() const
{
    std::vector<std::uint8_t> addresses;
    for (const auto& entry : m_transponders) {
        addresses.push_back(entry.first);
    }
    return addresses;
}

std::vector<std::uint8_t> LCC::getSimTransponderAddresses() const
{
    Lock lock(m_lock);
    std::vector<std::uint8_t> addresses;
    for (const auto& entry : m_simTransponders) {
        addresses.push_back(entry.first);
    }
    return addresses;
}

// A transponder whose address is already present replaces the earlier one.
void LCC::addSimTransponder(const TransponderPointer& transponder)
{
    if (!transponder) {
        return;
    }
    Lock lock(m_lock);
    m_simTransponders[transponder->getAddress()] = transponder;
}

void LCC::removeSimTransponder(std::uint8_t address)
{
    TransponderPointer removed;
    {
        Lock lock(m_lock);
        const auto found = m_simTransponders.find(address);
        if (found == m_simTransponders.end()) {
            return;
        }
        removed = std::move(found->second);
        m_simTransponders.erase(found);
    }
    // The last owner, if it is this call, clears the transponder outside the LCC's lock.
}

// The pointers are copied under the lock, so callers can call into each transponder without m_lock
// and a concurrent removal does not destroy one in use.
std::vector<LCC::TransponderPointer> LCC::simTranspondersSnapshot() const
{
    Lock lock(m_lock);
    std::vector<TransponderPointer> transponders;
    transponders.reserve(m_simTransponders.size());
    for (const auto& entry : m_simTransponders) {
        transponders.push_back(entry.second);
    }
    return transponders;
}

// ---- Connection state.

void LCC::setConnected(bool connected)
{
    // Disconnecting also drops responding and disconnects every transponder, while connecting
    // changes only the LCC's own flag.
    m_connected = connected;
    if (!connected) {
        m_responding = false;
        for (const auto& entry : m_transponders) {
            entry.second->setConnected(false);
        }
        for (const TransponderPointer& transponder : simTranspondersSnapshot()) {
            transponder->setConnected(false);
        }
    }
    // Posted in both cases, with the LCC's address in lParam.
    post(WM_VESK_COMMS_STATUS_CHANGED, 0, getAddress());
}

void LCC::setResponding(bool responding)
{
    // exchange returns the previous value, so a message is posted only when responding actually
    // changes.
    if (m_responding.exchange(responding) != responding) {
        post(WM_VESK_COMMS_STATUS_CHANGED, 0, getAddress());
    }
}

void LCC::getConnectionState(bool& connected, bool& responding) const
{
    Lock lock(m_lock);
    connected = m_connected;
    responding = m_responding;
}

// ---- Simulation options.

void LCC::setTrafficDataInterval(std::int32_t seconds)
{
    // The value is kept for transponders read later and passed to the configured ones now;
    // simulated transponders are not updated here.
    m_trafficDataInterval = seconds;
    for (const auto& entry : m_transponders) {
        entry.second->setTrafficDataInterval(seconds);
    }
}

void LCC::setContinuousAlertInterval(std::int32_t seconds)
{
    m_contAlertInterval = seconds;
    for (const auto& entry : m_transponders) {
        entry.second->setContinuousAlertInterval(seconds);
    }
}

void LCC::setNormalMessageQueueSize(std::int32_t size)
{
    m_normalMsgQueueSize = size;
    for (const auto& entry : m_transponders) {
        entry.second->setNormalMessageQueueSize(size);
    }
}

void LCC::setPriorityMessageQueueSize(std::int32_t size)
{
    m_priorityMsgQueueSize = size;
    for (const auto& entry : m_transponders) {
        entry.second->setPriorityMessageQueueSize(size);
    }
}

void LCC::prepareSimulation()
{
    const std::int32_t count = getNumberOfTransponders();
    std::int32_t index = 0;
    for (const auto& entry : m_transponders) {
        entry.second->refresh();
        if (m_autoSimulateOutstations) {
            entry.second->createOutstationsFromConfiguration();
            if (m_progressDisplay) {
                // Progress runs from 0 toward 30 across the configured transponders; with 3 it
                // shows 0, 10 and 20. The loop runs only when count is at least 1.
                m_progressDisplay->showLoadingConfiguration(index * 30 / count);
            }
        }
        ++index;
    }
    for (const TransponderPointer& transponder : simTranspondersSnapshot()) {
        transponder->refresh();
    }
    refresh();
}

// Resets the simulated state under m_lock, then tells the window that status, mode and device tree
// changed.
void LCC::refresh()
{
    Lock lock(m_lock);
    // resetSimulationState takes m_lock again on this thread, as applyFault and clearFault do
    // through their calls, so the code relies on the lock allowing this.
    resetSimulation();
    post(WM_VESK_STATION_STATUS_CHANGED, 0, getAddress());
    post(WM_VESK_LCC_MODE_CHANGED, 0, getAddress());
    post(WM_VESK_DEVICE_TREE_RESET, 0, getAddress());
}

Timestamp LCC::getCurrentTime() const
{
    Lock lock(m_lock);
    return m_clock.now();
}

// Marks the clock as set; clear and resetSimulationState clear the mark again.
void LCC::setClock(const Timestamp& time)
{
    Lock lock(m_lock);
    m_clockSet = true;
    m_clock.set(time);
}

bool LCC::isFaultDataReceived() const
{
    Lock lock(m_lock);
    return m_faultDataReceived;
}

bool LCC::isStationStatusReceived() const
{
    Lock lock(m_lock);
    return m_stationStatusReceived;
}

const TransponderLookup* LCC::findTransponder(std::uint8_t address) const
{
    return getTransponder(address);
}

const TransponderLookup* LCC::findSimTransponder(std::uint8_t address) const
{
    // The decoder uses the answer at once on the thread that may remove it.
    return getSimTransponder(address).get();
}

// ---- Received messages.

std::unique_ptr<LccAlertAcknowledge> LCC::processMessage(std::uint8_t address,
                                                         const DraskMessage& message)
{
    // Messages for any other address go to the configured transponder at that address, whose
    // handler may return an alert acknowledge. An unknown address gives null.
    if (address != getAddress()) {
        Transponder* transponder = getTransponder(address);
        return transponder ? transponder->handleLccMessage(message) : nullptr;
    }
    // The message's dynamic type picks the handling and unlisted types are ignored. The LCC's own
    // messages never return an acknowledge.
    if (const auto* data = dynamic_cast<const LccStationStatusData*>(&message)) {
        StationStatus status;
        data->getStationStatus(status);
        applyLccStationStatus(status);
    } else if (dynamic_cast<const LccMode*>(&message)) {
        // The mode is not kept: the LCC's NORMAL flag is the one of its station status.
        Lock lock(m_lock);
        // Unlike setResponding, this branch posts no comms status message; only the mode change is
        // posted.
        m_connected = true;
        m_responding = true;
        post(WM_VESK_LCC_MODE_CHANGED, 0, getAddress());
    } else if (dynamic_cast<const LccFaultReportReply*>(&message)) {
        applyLccFaultRecords(message);
    } else if (dynamic_cast<const LccAcknowledge*>(&message)) {
        applyResetAcknowledge(message.getBytes());
    }
    return nullptr;
}

void LCC::applyLccStationStatus(const StationStatus& status)
{
    Lock lock(m_lock);
    m_connected = true;
    m_responding = true;
    m_stationStatus = status;
    m_stationStatusReceived = true;
    post(WM_VESK_STATION_STATUS_CHANGED, 0, getAddress());
}

void LCC::applyLccFaultRecords(const DraskMessage& message)
{
    // processMessage calls this only for an LccFaultReportReply, so the reference cast matches
    // there.
    const auto& reply = dynamic_cast<const LccFaultReportReply&>(message);
    Lock lock(m_lock);
    m_connected = true;
    m_responding = true;
    for (std::int32_t index = 0; index < reply.getCount(); ++index) {
        FaultReport record;
        // A record the reply cannot supply is skipped, and the remaining records are still
        // applied.
        if (!reply.getRecord(static_cast<std::uint32_t>(index), record)) {
            continue;
        }
        if (record.isTransponderFault()) {
            // A transponder that is not configured: the record is dropped.
            if (Transponder* transponder = getTransponder(record.getDeviceAddress())) {
                transponder->applyFault(&record);
            }
            continue;
        }
        // Each LCC record updates the flags and posts its own fault change message.
        m_faultFlags.apply(record);
        m_faultDataReceived = true;
        post(WM_VESK_FAULT_REPORT_CHANGED, 0, getAddress());
    }
}

void LCC::applyResetAcknowledge(const ByteSequence& bytes)
{
    // Only an acknowledge whose first byte is the reset code matters; an empty one is ignored.
    if (bytes.empty() || bytes[0] != kResetCode) {
        return;
    }
    // Every configured and simulated transponder is marked disconnected, while the LCC's own
    // connection flags stay as they were.
    for (const auto& entry : m_transponders) {
        entry.second->setConnected(false);
    }
    for (const TransponderPointer& transponder : simTranspondersSnapshot()) {
        transponder->setConnected(false);
    }
}

// ---- Station status.

void LCC::getStationStatus(StationStatus& status) const
{
    Lock lock(m_lock);
    status = m_stationStatus;
}

void LCC::setStationStatus(const StationStatus& status)
{
    Lock lock(m_lock);
    m_stationStatus = status;
    post(WM_VESK_STATION_STATUS_CHANGED, 0, getAddress());
}

// Bit 0 of status byte 2 is the NORMAL flag. setNormalMode changes only that bit, so 0x2C becomes
// 0x2D.
void LCC::isNormalMode(bool& normal) const
{
    Lock lock(m_lock);
    std::uint8_t statusByte2 = 0;
    m_stationStatus.getStatusByte2(statusByte2);
    normal = (statusByte2 & 0x01) != 0;
}

void LCC::setNormalMode(bool normal)
{
    Lock lock(m_lock);
    std::uint8_t statusByte2 = 0;
    m_stationStatus.getStatusByte2(statusByte2);
    statusByte2 = normal ? static_cast<std::uint8_t>(statusByte2 | 0x01)
                         : static_cast<std::uint8_t>(statusByte2 & ~0x01);
    m_stationStatus.setStatusByte2(statusByte2);
    post(WM_VESK_LCC_MODE_CHANGED, 0, getAddress());
    post(WM_VESK_STATION_STATUS_CHANGED, 0, getAddress());
}

// ---- Fault lists.

bool LCC::applyFault(const FaultReport* record, std::uint8_t transponderAddress)
{
    if (!record) {
        return false;
    }
    // Routes the record by device type. An outstation fault with a transponder address goes to
    // that simulated transponder. Transponder faults, and outstation faults without one, go to the
    // simulated transponder numbered by the device address. LCC faults set the LCC's flags. False
    // when no simulated transponder accepts the record or the type is unknown.
    Lock lock(m_lock);
    const std::uint8_t deviceType = record->getDeviceType();
    if (deviceType == FaultReport::kOutstation && transponderAddress != 0) {
        const TransponderPointer transponder = getSimTransponder(transponderAddress);
        if (!transponder || !transponder->applyFault(record)) {
            return false;
        }
        // This message carries the outstation's device address in lParam, while the others carry
        // the LCC's.
        post(WM_VESK_FAULT_REPORT_CHANGED, 0, record->getDeviceAddress());
        return true;
    }
    if (deviceType == FaultReport::kTransponder || deviceType == FaultReport::kOutstation) {
        const TransponderPointer transponder = getSimTransponder(record->getDeviceAddress());
        if (!transponder || !transponder->applyFault(record)) {
            return false;
        }
        post(WM_VESK_FAULT_REPORT_CHANGED, 0, getAddress());
        return true;
    }
    if (deviceType == FaultReport::kLcc) {
        const std::uint8_t faultType = record->getFaultType();
        // Link faults of the LCC itself are refused, so addFault keeps no record for them.
        if (faultType == FaultFlags::kUnobtainable || faultType == FaultFlags::kNotResponding) {
            return false;
        }
        m_faultFlags.apply(*record);
        m_faultDataReceived = true;
        post(WM_VESK_FAULT_REPORT_CHANGED, 0, getAddress());
        return true;
    }
    return false;
}

bool LCC::addFault(std::uint64_t& id, std::uint8_t deviceType, std::uint8_t deviceAddress,
                   std::uint8_t faultType, std::uint8_t faultData, std::uint8_t remains,
                   std::uint8_t transponderAddress)
{
    Lock lock(m_lock);
    // The counter advances only once the record is accepted. With the counter at 5, a refused
    // fault leaves it at 5 and the next accepted fault gets 5.
    const std::uint64_t next = m_faultIdCounter;
    auto record =
        faultlists::makeFault(next, deviceType, deviceAddress, faultType, faultData, remains);
    record->setTransponderAddress(transponderAddress);
    if (!applyFault(record.get(), transponderAddress)) {
        return false;
    }
    ++m_faultIdCounter;
    // Outstation faults count toward the transponder they came through and transponder faults
    // toward the one they name; LCC faults change only the LCC's own flag.
    if (deviceType == FaultReport::kOutstation) {
        m_outstationFaults.push_back(std::move(record));
        updateTransponderFaultsFlag(transponderAddress);
    } else if (deviceType == FaultReport::kTransponder) {
        m_transponderFaults.push_back(std::move(record));
        updateTransponderFaultsFlag(deviceAddress);
    } else {
        m_lccFaults.push_back(std::move(record));
    }
    // Refreshed for every kind of fault, since a transponder's link faults count among the LCC's
    // own.
    updateFaultsFlag();
    id = next;
    return true;
}

LCC::FaultPointer LCC::findFault(std::uint32_t idLow, std::uint32_t idHigh) const
{
    Lock lock(m_lock);
    // Null when no kept record has the id; the three lists are searched in this order.
    return faultlists::find({&m_lccFaults, &m_transponderFaults, &m_outstationFaults},
                            faultId(idLow, idHigh));
}

std::int32_t LCC::getNumberOfFaults() const
{
    Lock lock(m_lock);
    return static_cast<std::int32_t>(m_lccFaults.size() + m_transponderFaults.size() +
                                     m_outstationFaults.size());
}

LCC::FaultPointer LCC::getFault(std::int32_t index) const
{
    Lock lock(m_lock);
    // Indices count through the LCC, transponder and outstation lists in turn. With 2, 3 and 1
    // records, index 2 is the first transponder fault and index 5 the outstation fault.
    return faultlists::at({&m_lccFaults, &m_transponderFaults, &m_outstationFaults}, index);
}

LCC::FaultPointer LCC::getTransponderLevelFault(std::int32_t index) const
{
    Lock lock(m_lock);
    // Counts over transponder and outstation faults only, so index 0 is the first transponder
    // fault.
    return faultlists::at({&m_transponderFaults, &m_outstationFaults}, index);
}

bool LCC::clearFault(std::uint32_t idLow, std::uint32_t idHigh, std::uint8_t& deviceAddress)
{
    Lock lock(m_lock);
    const FaultPointer record = findFault(idLow, idHigh);
    if (!record) {
        return false;
    }
    // The record is marked as no longer remaining and applied again so the flags follow. It stays
    // in its list until removeFault, and deviceAddress is set even if applying fails.
    record->setRemains(0);
    deviceAddress = record->getDeviceAddress();
    return applyFault(record.get(), record->getTransponderAddress());
}

void LCC::removeFault(std::uint32_t idLow, std::uint32_t idHigh)
{
    Lock lock(m_lock);
    const std::uint64_t id = faultId(idLow, idHigh);
    const auto take = [id](std::vector<FaultPointer>& list) -> FaultPointer {
        const auto found = std::find_if(list.begin(), list.end(),
                                        [id](const FaultPointer& r) { return r->getId() == id; });
        if (found == list.end()) {
            return nullptr;
        }
        FaultPointer record = *found;
        list.erase(found);
        return record;
    };
    // The lists are tried in turn and the search stops at the first that held the id. Only
    // transponder-level removals refresh a transponder's bit, and the LCC's bit is refreshed even
    // when nothing matched.
    if (!take(m_lccFaults)) {
        if (const FaultPointer record = take(m_transponderFaults)) {
            updateTransponderFaultsFlag(record->getDeviceAddress());
        } else if (const FaultPointer outstationRecord = take(m_outstationFaults)) {
            updateTransponderFaultsFlag(outstationRecord->getTransponderAddress());
        }
    }
    updateFaultsFlag();
}

void LCC::forgetTransponderFaults(std::uint8_t address)
{
    const TransponderPointer transponder = getSimTransponder(address);
    // Only a simulated transponder with a non-zero address has faults forgotten.
    if (!transponder || transponder->getAddress() == 0) {
        return;
    }
    // Under the lock as well: the link threads read the lists while the window forgets.
    Lock lock(m_lock);
    const std::uint8_t transponderAddress = transponder->getAddress();
    // Outstation faults match on the transponder they came through and transponder faults on their
    // device address; the faults-present bits are not recomputed here.
    std::erase_if(m_outstationFaults, [transponderAddress](const FaultPointer& record) {
        return record->getTransponderAddress() == transponderAddress;
    });
    std::erase_if(m_transponderFaults, [address](const FaultPointer& record) {
        return record->getDeviceAddress() == address;
    });
}

// Callers hold m_lock. The result decides the LCC's faults-present bit.
std::int32_t LCC::countOwnFaults() const
{
    std::int32_t count = static_cast<std::int32_t>(m_lccFaults.size());
    for (const FaultPointer& record : m_transponderFaults) {
        // An LCC that cannot reach a transponder reports it among its own faults.
        if (isLinkFault(*record)) {
            ++count;
        }
    }
    return count;
}

// Counts what sets a transponder's faults-present bit: its own non-link faults plus every
// outstation fault that came through it.
std::int32_t LCC::countTransponderFaults(std::uint8_t address) const
{
    std::int32_t count = 0;
    for (const FaultPointer& record : m_transponderFaults) {
        if (record->getDeviceAddress() == address && !isLinkFault(*record)) {
            ++count;
        }
    }
    for (const FaultPointer& record : m_outstationFaults) {
        if (record->getTransponderAddress() == address) {
            ++count;
        }
    }
    return count;
}

void LCC::updateFaultsFlag()
{
    std::uint8_t statusByte2 = 0;
    // For example, status byte 2 of 0x2C with one kept record becomes 0x3C. With none, 0x3C
    // becomes 0x2C, because bits 4, 6 and 7 are cleared.
    m_stationStatus.getStatusByte2(statusByte2);
    m_stationStatus.setStatusByte2(
        FaultFlags::withFaultsPresent(statusByte2, static_cast<std::size_t>(countOwnFaults())));
    post(WM_VESK_STATION_STATUS_CHANGED, 0, getAddress());
}

void LCC::updateTransponderFaultsFlag(std::uint8_t address)
{
    // A transponder that is not simulated has no status to update.
    const TransponderPointer transponder = getSimTransponder(address);
    if (!transponder) {
        return;
    }
    StationStatus status;
    transponder->getStationStatus(status);
    std::uint8_t statusByte2 = 0;
    status.getStatusByte2(statusByte2);
    status.setStatusByte2(FaultFlags::withFaultsPresent(
        statusByte2, static_cast<std::size_t>(countTransponderFaults(address))));
    // The transponder's status is read, changed in bit 4 only, and written back whole.
    transponder->setStationStatus(status);
}

// ---- Simulation file.

bool LCC::readSimulation(FileTokenizer& tokenizer, std::string& errorText)
{
    errorText.clear();
    RecordItemReader items(tokenizer, errorText);
    // Reads a transponder count from 0 to 254, then for each entry an electronic address whose
    // outstation part is zero. The rest of the entry goes to the configured transponder with that
    // transponder byte; the control office and LCC bytes are not compared.
    auto read = [&]() {
        std::string token;
        if (!items.take(token, kNumberOfTranspondersText)) {
            return false;
        }
        std::int32_t transponders = 0;
        if (!parseNumber(token, transponders, 0, 254)) {
            return items.fail(kNumberOfTranspondersText);
        }
        for (std::int32_t entry = 0; entry < transponders; ++entry) {
            if (!items.take(token, kInvalidTransponderText)) {
                return false;
            }
            std::uint8_t controlOffice = 0;
            std::uint8_t lccByte = 0;
            std::uint8_t address = 0;
            std::uint8_t outstation = 0;
            if (!isValidElectronicAddress(token, controlOffice, lccByte, address, outstation) ||
                outstation != 0) {
                return items.fail(kInvalidTransponderText);
            }
            Transponder* transponder = getTransponder(address);
            // A transponder not in the configuration fails the whole read.
            if (!transponder) {
                return items.fail(kTransponderMismatchText);
            }
            if (!transponder->readSimulation(tokenizer, errorText)) {
                return false;
            }
        }
        // Tokens after the last declared entry are not read.
        return true;
    };
    const bool loaded = read();
    // m_loaded follows this read as well, so a failed simulation file marks the whole LCC
    // unloaded.
    m_loaded = loaded;
    m_simulationLoaded = loaded;
    if (loaded) {
        m_simulationFileName = tokenizer.getFileName();
    }
    return loaded;
}

// ---- The simulated LCC's resets and queues.

namespace {

// Passed to isPriority to decide which queued messages go to the priority queue.
constexpr std::uint8_t kLccDraskAlertCode = 0xB8;

}  // namespace

void LCC::clearSimTransponders()
{
    // removed is declared before the lock, so it is destroyed after the lock is released, and the
    // transponders are cleared outside m_lock.
    std::map<std::uint8_t, TransponderPointer> removed;
    Lock lock(m_lock);
    removed.swap(m_simTransponders);
}

void LCC::resetSimulation()
{
    resetSimulationState(false);
}

void LCC::restartSimulation()
{
    resetSimulationState(true);
}

void LCC::resetSimulationState(bool restart)
{
    Lock lock(m_lock);
    m_clock.stop();
    // Each list is emptied first, then every taken record is applied with remains 0 so the flags
    // and simulated transponders see its fault end.
    auto clearAll = [this](std::vector<FaultPointer>& list) {
        const std::vector<FaultPointer> records = std::move(list);
        list.clear();
        for (const FaultPointer& record : records) {
            record->setRemains(0);
            applyFault(record.get(), record->getTransponderAddress());
        }
    };
    // A restart keeps the LCC's own faults and the id counter, while a reset clears them and
    // numbers faults from 0 again.
    if (!restart) {
        clearAll(m_lccFaults);
        m_faultIdCounter = 0;
    }
    clearAll(m_transponderFaults);
    clearAll(m_outstationFaults);
    {
        std::lock_guard<std::mutex> queues(m_queueLock);
        m_queues.clear();
    }
    // Simulated transponders are dropped only after their faults have been cleared through them.
    clearSimTransponders();
    m_stationStatus.setConfigurationCrc(0, 0);
    m_stationStatus.setStatusByte1(7);
    // Status byte 2 starts at 0x2C, or 0x3C with the faults-present bit when a restart kept LCC
    // faults.
    m_stationStatus.setStatusByte2(restart && !m_lccFaults.empty() ? 0x3C : 0x2C);
    for (std::int32_t link = 0; link < StationStatus::kLinks; ++link) {
        m_stationStatus.setLinkCounters(link, 0, 0);
    }
    m_stationStatus.setSoftwareModification(m_softwareModification);
    m_stationStatus.setStoresTypeNumber(m_storesTypeNumber);
    // The status now holds set values and counts as received, while site data, fault data and the
    // clock are awaited again.
    m_stationStatusReceived = true;
    m_siteDataReceived = false;
    m_faultDataReceived = false;
    m_clockSet = false;
}

void LCC::queueMessage(std::unique_ptr<DraskMessage> message, std::uint8_t address)
{
    if (!message) {
        return;
    }
    // Priority and its bound are chosen before m_queueLock is taken; the bound is that queue's
    // size option, read atomically.
    const bool priority = m_queues.isPriority(*message, kLccDraskAlertCode);
    const std::int32_t bound =
        priority ? m_priorityMsgQueueSize.load() : m_normalMsgQueueSize.load();
    std::lock_guard<std::mutex> lock(m_queueLock);
    m_queues.push({address, std::move(message)}, priority, bound);
}

std::unique_ptr<DraskMessage> LCC::takeNextMessage(std::uint8_t& address)
{
    // Nothing leaves the queues unless the LCC is both connected and responding; until then
    // messages stay queued.
    if (!(m_connected && m_responding)) {
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(m_queueLock);
    std::pair<std::uint8_t, std::unique_ptr<DraskMessage>> entry;
    if (!m_queues.pop(entry)) {
        return nullptr;
    }
    address = entry.first;
    return std::move(entry.second);
}

std::int32_t LCC::getQueuedMessageCount() const
{
    std::lock_guard<std::mutex> lock(m_queueLock);
    return m_queues.size();
}
