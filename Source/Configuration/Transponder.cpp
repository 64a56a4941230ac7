/*
 * Models one transponder. It holds the addresses read from the configuration file, the configured
 * outstations (each with a run-time counterpart), the simulated and prepared outstations shared
 * with the simulation, the station status, the fault flags, the simulated fault lists and two
 * bounded send queues. Received frames enter through receiveMessage or handleLccMessage, which
 * mark the transponder connected and hand each message type to an apply helper. Each helper
 * updates the transponder's own state or forwards the data to the outstation the message names,
 * then posts a notice to the window queue. m_lock guards most run-time fields, while several
 * methods read the configured maps m_staticOutstations and m_outstations without it. The
 * simulation side builds outstations from the configuration, loads a simulation file into them,
 * and queues the messages they produce by priority until the link is connected and responding.
 */
#include "Configuration/Transponder.h"

#include <algorithm>
#include <array>
#include <type_traits>

#include "Configuration/DynamicOutstation.h"
#include "Configuration/FaultLists.h"
#include "Configuration/LCC.h"
#include "Configuration/LccLevelMessageBuilder.h"
#include "Configuration/ModelNotifications.h"
#include "Configuration/StaticOutstation.h"
#include "Configuration/TransponderLevelMessageBuilder.h"
#include "MultiThread/Lock.h"
#include "Platform/Assert.h"
#include "Platform/UiEventQueue.h"
#include "Protocol/DraskMessage.h"
#include "Protocol/Lcc/LccAcknowledge.h"
#include "Protocol/Lcc/LccAlertAcknowledge.h"
#include "Protocol/Lcc/LccDeviceSoftwareReply.h"
#include "Protocol/Lcc/LccDraskAlert.h"
#include "Protocol/Lcc/LccExtendedStatusData.h"
#include "Protocol/Lcc/LccFaultReportReply.h"
#include "Protocol/Lcc/LccMessageReject.h"
#include "Protocol/Lcc/LccStationStatusData.h"
#include "Protocol/Lcc/LccTrafficData.h"
#include "Protocol/Records/RecordItemReader.h"
#include "Protocol/Transponder/DeviceModification.h"
#include "Protocol/Transponder/FaultReport.h"
#include "Protocol/Transponder/TransponderAcknowledge.h"
#include "Protocol/Transponder/TransponderAlertAcknowledge.h"
#include "Protocol/Transponder/TransponderDeviceModificationReply.h"
#include "Protocol/Transponder/TransponderDraskAlert.h"
#include "Protocol/Transponder/TransponderExtendedStatusData.h"
#include "Protocol/Transponder/TransponderFaultReportReply.h"
#include "Protocol/Transponder/TransponderStationStatusData.h"
#include "Protocol/Transponder/TransponderTrafficData.h"
#include "Utility/FileTokenizer.h"
#include "Utility/TextHelpers.h"

namespace {

// One past the highest one-byte address 255. A cursor left on this value marks the end of a cycle,
// so it is never cast back to a byte, which would wrap to 0.
constexpr std::int32_t kPastLastAddress = 256;
constexpr std::uint8_t kResetCode = 0x36;
// Code, outstation, hours, minutes, seconds, type, sequence number, site, lanes or band.
constexpr std::size_t kLinkDraskAlertLength = 9;

using faultlists::faultId;

// Returns a copy of the mapped value, or a default-constructed one (an empty pointer for these
// maps) when the address is absent, so a miss never inserts.
template <typename Map>
typename Map::mapped_type findIn(const Map& map, std::uint8_t address)
{
    const auto found = map.find(address);
    return found == map.end() ? typename Map::mapped_type() : found->second;
}

}  // namespace

Transponder::Transponder(LCC* lcc, platform::UiEventQueue* window) : m_lcc(lcc), m_window(window) {}

// Builds an LCC-level transponder, whose simulated messages go to the LCC's queue rather than to
// its own queues.
Transponder::Transponder(LCC* lcc, platform::UiEventQueue* window, std::uint8_t address,
                         const std::string& geographicAddress)
    : m_lcc(lcc),
      m_lccLevel(true),
      m_geographicAddress(geographicAddress),
      m_window(window)
{
    // Without an LCC, the control office and LCC parts come from a default address; the outstation
    // part is always 0.
    const ElectronicAddress lccAddress = lcc ? lcc->getElectronicAddress() : ElectronicAddress();
    m_electronicAddress =
        ElectronicAddress(lccAddress.getControlOffice(), lccAddress.getLcc(), address, 0);
}

Transponder::~Transponder()
{
    clear();
}

// A transponder without a window queue drops its notices silently.
void Transponder::post(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) const
{
    if (m_window) {
        m_window->post(message, wParam, lParam);
    }
}

void Transponder::clear()
{
    m_electronicAddress = ElectronicAddress();
    m_geographicAddress.clear();
    m_configurationFileName.clear();
    // The outstations go before their configuration: a run-time state reads it when it starts.
    m_outstations.clear();
    m_staticOutstations.clear();
    Lock lock(m_lock);
    m_clockSet = false;
    m_extendedStatus.reset();
    // With the switch "S" the simulated outstations are the prepared ones: both maps go.
    m_simOutstations.clear();
    m_preparedOutstations.clear();
    m_transponderFaults.clear();
    m_outstationFaults.clear();
    m_priorityQueue.clear();
    m_normalQueue.clear();
    m_copiedOutstations.clear();
    m_ipMap.clear();
    m_outstationCursor = 0;
    m_simOutstationCursor = 0;
}

// Brings the transponder back to its just-started state. With the switch "S" the configured and
// simulated outstations are kept, and only the run-time ones go.
void Transponder::clearToInitialState()
{
    Lock lock(m_lock);
    m_stationStatusReceived = true;
    m_clockSet = false;
    m_extendedStatus.reset();
    m_outstations.clear();
    if (!m_autoSimulateOutstations) {
        m_staticOutstations.clear();
        m_simOutstations.clear();
    }
    m_transponderFaults.clear();
    m_outstationFaults.clear();
    m_priorityQueue.clear();
    m_normalQueue.clear();
    m_outstationCursor = 0;
    m_simOutstationCursor = 0;
    // The station status of a transponder that has just started.
    StationStatus status;
    status.setConfigurationCrc(0, 0);
    status.setStatusByte1(7);
    status.setStatusByte2(0x2C);
    for (std::int32_t link = 0; link < StationStatus::kLinks; ++link) {
        status.setLinkCounters(link, 0, 0);
    }
    status.setSoftwareModification(m_softwareModification);
    status.setStoresTypeNumber(m_storesTypeNumber);
    storeStationStatus(status);
}

// Reads the electronic address, the geographic address, the number of outstations and then that
// many outstation records. Any failure leaves errorText set and returns false on a transponder
// that clear has already emptied.
bool Transponder::read(FileTokenizer& tokenizer, std::string& errorText, bool ipFlag,
                       bool lccIpFlag)
{
    clear();
    errorText.clear();

    std::string token;
    RecordItemReader items(tokenizer, errorText);
    auto take = [&]() { return items.take(token, LCC::kUnexpectedEndText); };

    // Electronic address: a re-definition is told whatever the address's own check says.
    if (!take()) {
        return false;
    }
    std::uint8_t controlOffice = 0;
    std::uint8_t lccByte = 0;
    std::uint8_t transponder = 0;
    std::uint8_t outstation = 0;
    const bool valid =
        isValidElectronicAddress(token, controlOffice, lccByte, transponder, outstation) &&
        outstation == 0;
    const ElectronicAddress address(controlOffice, lccByte, transponder, outstation);
    // The duplicate check comes first, so a second definition of an address is reported as a
    // re-definition even when the token is also invalid.
    if (m_lcc && m_lcc->getTransponder(transponder)) {
        return items.fail("Re-definition of transponder " + address.toString());
    }
    // The address is valid only with outstation byte 0 and the same control office and LCC as the
    // owning LCC; a transponder without an LCC is always rejected.
    if (!valid || !m_lcc || !address.isSameLcc(m_lcc->getElectronicAddress())) {
        return items.fail("Invalid transponder electronic address");
    }
    m_electronicAddress = address;

    if (!take()) {
        return false;
    }
    if (!isValidGeographicAddress(token)) {
        return items.fail("Invalid transponder geographic address");
    }
    m_geographicAddress = token;

    if (!take()) {
        return false;
    }
    std::int32_t announced = 0;
    // At most 254 outstations; 0 gives a transponder with none, and the loop below is then
    // skipped.
    if (!parseNumber(token, announced, 0, 254)) {
        return items.fail("Number of outstations out-of-range");
    }

    // The loop counts the outstations actually stored. In IP mode each one is also entered in the
    // IP map under its IP address.
    while (getNumberOfOutstations() < announced) {
        // A file that ends before every announced outstation was read is not a configuration.
        if (!tokenizer.hasMoreTokens()) {
            return items.fail(LCC::kUnexpectedEndText);
        }
        auto outstation = std::make_unique<StaticOutstation>(this);
        if (!outstation->read(tokenizer, errorText, ipFlag, lccIpFlag)) {
            return false;
        }
        const StaticOutstation* added = outstation.get();
        addOutstation(std::move(outstation));
        if (ipFlag) {
            addIpAddress(added);
        }
    }
    // The file name is kept only after a complete, successful read.
    m_configurationFileName = tokenizer.getFileName();
    return true;
}

// Stores the configured outstation and creates its run-time counterpart under the same address, so
// the two maps always hold the same keys.
void Transponder::addOutstation(std::unique_ptr<StaticOutstation> outstation)
{
    if (!outstation) {
        return;
    }
    const std::uint8_t address = outstation->getAddress();
    // A repeated address trips the assertion in checked builds; otherwise the new outstation is
    // dropped and the first one stays.
    const bool present = m_staticOutstations.count(address) != 0 || m_outstations.count(address);
    VESK_ASSERT(!present);
    if (present) {
        return;
    }
    m_staticOutstations[address] = std::move(outstation);
    m_outstations[address] = std::make_unique<DynamicOutstation>(this, address, m_window, m_lcc);
}

void Transponder::addIpAddress(const StaticOutstation* outstation)
{
    if (outstation) {
        m_ipMap[outstation->getIpAddress()] = outstation->getAddress();
    }
}

// Counts the configured outstations without the lock, as read does while it is filling the map.
std::int32_t Transponder::getNumberOfOutstations() const
{
    return static_cast<std::int32_t>(m_staticOutstations.size());
}

std::int32_t Transponder::getNumberOfSimOutstations() const
{
    Lock lock(m_lock);
    return static_cast<std::int32_t>(m_simOutstations.size());
}

std::int32_t Transponder::getNumberOfPreparedOutstations() const
{
    Lock lock(m_lock);
    return static_cast<std::int32_t>(m_preparedOutstations.size());
}

bool Transponder::isLoaded() const
{
    return m_lcc && m_lcc->isLoaded();
}

bool Transponder::isSiteDataReceived() const
{
    Lock lock(m_lock);
    return m_siteDataReceived;
}

void Transponder::setSiteDataReceived(bool received)
{
    Lock lock(m_lock);
    m_siteDataReceived = received;
}

PrecisionTimestamp Transponder::getLastReceived() const
{
    Lock lock(m_lock);
    return m_lastReceived;
}

std::vector<std::uint8_t> Transponder::getOutstationAddresses() const
{
    std::vector<std::uint8_t> addresses;
    for (const auto& entry : m_staticOutstations) {
        addresses.push_back(entry.first);
    }
    return addresses;
}

std::vector<std::uint8_t> Transponder::getSimOutstationAddresses() const
{
    Lock lock(m_lock);
    std::vector<std::uint8_t> addresses;
    for (const auto& entry : m_simOutstations) {
        addresses.push_back(entry.first);
    }
    return addresses;
}

// ---- Look-ups.

DynamicOutstation* Transponder::getOutstation(std::uint8_t address) const
{
    // Returns a raw pointer owned by m_outstations; it stays valid only until clear or
    // clearToInitialState empties the map.
    Lock lock(m_lock);
    const auto found = m_outstations.find(address);
    return found == m_outstations.end() ? nullptr : found->second.get();
}

Transponder::OutstationPointer Transponder::getSimOutstation(std::uint8_t address) const
{
    Lock lock(m_lock);
    return findIn(m_simOutstations, address);
}

Transponder::OutstationPointer Transponder::getPreparedOutstation(std::uint8_t address) const
{
    Lock lock(m_lock);
    return findIn(m_preparedOutstations, address);
}

Transponder::OutstationPointer Transponder::getCopiedOutstation(std::uint8_t address) const
{
    Lock lock(m_lock);
    return findIn(m_copiedOutstations, address);
}

StaticOutstation* Transponder::getStaticOutstation(std::uint8_t address) const
{
    const auto found = m_staticOutstations.find(address);
    return found == m_staticOutstations.end() ? nullptr : found->second.get();
}

// Goes through m_ipMap to the outstation address and then to the configured map; an unknown IP
// gives null.
StaticOutstation* Transponder::getStaticOutstationByIpAddress(const std::string& ipAddress) const
{
    const auto found = m_ipMap.find(ipAddress);
    return found == m_ipMap.end() ? nullptr : getStaticOutstation(found->second);
}

DynamicOutstation* Transponder::getOutstationByIpAddress(const std::string& ipAddress) const
{
    const auto found = m_ipMap.find(ipAddress);
    return found == m_ipMap.end() ? nullptr : getOutstation(found->second);
}

void Transponder::replaceIpAddress(const StaticOutstation* outstation,
                                   const std::string& oldIpAddress)
{
    if (!outstation) {
        return;
    }
    m_ipMap.erase(oldIpAddress);
    m_ipMap[outstation->getOalAddress()] = outstation->getAddress();
}

// Adding an outstation at an address that is already present replaces the earlier one.
void Transponder::addSimOutstation(const OutstationPointer& outstation)
{
    if (!outstation) {
        return;
    }
    Lock lock(m_lock);
    m_simOutstations[outstation->getAddress()] = outstation;
}

void Transponder::removeSimOutstation(std::uint8_t address)
{
    Lock lock(m_lock);
    m_simOutstations.erase(address);
}

void Transponder::addCopiedOutstation(const OutstationPointer& outstation)
{
    if (!outstation) {
        return;
    }
    Lock lock(m_lock);
    m_copiedOutstations[outstation->getAddress()] = outstation;
}

// Copies the shared pointers under the lock, so callers can work on each outstation without
// holding m_lock.
std::vector<Transponder::OutstationPointer> Transponder::simOutstationsSnapshot() const
{
    Lock lock(m_lock);
    std::vector<OutstationPointer> outstations;
    outstations.reserve(m_simOutstations.size());
    for (const auto& entry : m_simOutstations) {
        outstations.push_back(entry.second);
    }
    return outstations;
}

// ---- Cycles.

DynamicOutstation* Transponder::getNextOutstation()
{
    // Walks the outstations in address order, one per call, and returns null once at the end of
    // each cycle. Example with addresses 3 and 7: the cursor goes 0 to 4 and returns 3, then 4 to
    // 8 and returns 7, then finds no key at or above 8, returns null and resets to 0.
    Lock lock(m_lock);
    const auto next = m_outstations.lower_bound(
        static_cast<std::uint8_t>(m_outstationCursor >= kPastLastAddress ? 0 : m_outstationCursor));
    if (m_outstationCursor >= kPastLastAddress || next == m_outstations.end()) {
        m_outstationCursor = 0;
        return nullptr;
    }
    // For address 255 the cursor becomes 256, so the next call ends the cycle instead of wrapping
    // to address 0.
    m_outstationCursor = next->first + 1;
    return next->second.get();
}

Transponder::OutstationPointer Transponder::getNextSimOutstation()
{
    Lock lock(m_lock);
    // The simulated outstations are not cycled until site data has been received.
    if (!m_siteDataReceived) {
        return nullptr;
    }
    const auto next = m_simOutstations.lower_bound(static_cast<std::uint8_t>(
        m_simOutstationCursor >= kPastLastAddress ? 0 : m_simOutstationCursor));
    if (m_simOutstationCursor >= kPastLastAddress || next == m_simOutstations.end()) {
        m_simOutstationCursor = 0;
        return nullptr;
    }
    m_simOutstationCursor = next->first + 1;
    return next->second;
}

// ---- Connection state.

void Transponder::setConnected(bool connected)
{
    // Losing the connection also clears responding and marks every run-time and simulated
    // outstation disconnected. The window is told even when the state has not changed.
    m_connected = connected;
    if (!connected) {
        m_responding = false;
        for (const auto& entry : m_outstations) {
            entry.second->setConnected(false);
        }
        for (const OutstationPointer& outstation : simOutstationsSnapshot()) {
            outstation->setConnected(false);
        }
    }
    post(WM_VESK_COMMS_STATUS_CHANGED, getAddress(), 0);
}

void Transponder::setResponding(bool responding)
{
    // exchange returns the old value, so the window is told only when responding actually changes.
    if (m_responding.exchange(responding) != responding) {
        post(WM_VESK_COMMS_STATUS_CHANGED, getAddress(), 0);
    }
}

void Transponder::getConnectionState(bool& connected, bool& responding) const
{
    Lock lock(m_lock);
    connected = m_connected;
    responding = m_responding;
}

void Transponder::postCommsStatus() const
{
    post(WM_VESK_COMMS_STATUS_CHANGED, getAddress(), 0);
}

// The message is not used; only the time of arrival is recorded.
void Transponder::noteFrameReceived(const DraskMessage* /*message*/, const PrecisionTimestamp& time)
{
    {
        Lock lock(m_lock);
        m_lastReceived = time;
    }
    postCommsStatus();
}

// ---- Resets.

void Transponder::resetDynamicData()
{
    {
        Lock lock(m_lock);
        m_faultFlags.clear();
        m_faultDataReceived = false;
        m_stationStatusReceived = false;
        m_clockSet = false;
        m_siteDataReceived = false;
        m_faultIdCounter = 0;
        m_clock.stop();
        m_lastReceived.set(0, 0, 0, 0);
    }
    for (const auto& entry : m_outstations) {
        entry.second->resetDynamicData();
    }
    for (const OutstationPointer& outstation : simOutstationsSnapshot()) {
        outstation->resetDynamicData();
    }
}

void Transponder::resetConnectionState()
{
    m_connected = false;
    m_responding = false;
    // With the switch "S" the prepared and simulated outstations are simply dropped; otherwise
    // each outstation is disconnected in turn.
    if (m_autoSimulateOutstations) {
        Lock lock(m_lock);
        m_preparedOutstations.clear();
        m_simOutstations.clear();
    } else {
        // Each disconnect waits for the window: no lock is held meanwhile.
        for (const auto& entry : m_outstations) {
            entry.second->disconnect();
        }
        for (const OutstationPointer& outstation : simOutstationsSnapshot()) {
            outstation->disconnect();
        }
    }
    // send is used here rather than post, so the window handles the change before this call
    // returns.
    if (m_window) {
        m_window->send(WM_VESK_COMMS_STATUS_CHANGED, getAddress(), 0);
    }
}

void Transponder::resetOutstations()
{
    // Resets every run-time and simulated outstation and restarts both cycles at address 0.
    Lock lock(m_lock);
    for (const auto& entry : m_outstations) {
        entry.second->reset();
    }
    for (const auto& entry : m_simOutstations) {
        entry.second->reset();
    }
    m_outstationCursor = 0;
    m_simOutstationCursor = 0;
}

void Transponder::refresh()
{
    Lock lock(m_lock);
    // Resets the simulation and then asks the window to redraw the station status and rebuild the
    // device tree for this transponder.
    resetSimulation();
    post(WM_VESK_STATION_STATUS_CHANGED, 0, getAddress());
    post(WM_VESK_DEVICE_TREE_RESET, 0, getAddress());
}

// ---- Simulation.

void Transponder::createOutstationsFromConfiguration()
{
    // Without an LCC the outstations get a 60-second traffic interval, no continuous alert
    // interval and queue sizes of 0.
    const std::int32_t trafficDataInterval = m_lcc ? m_lcc->getTrafficDataInterval() : 60;
    const std::int32_t contAlertInterval = m_lcc ? m_lcc->getContinuousAlertInterval() : 0;
    const std::int32_t normalSize = m_lcc ? m_lcc->getNormalMessageQueueSize() : 0;
    const std::int32_t prioritySize = m_lcc ? m_lcc->getPriorityMessageQueueSize() : 0;
    for (const auto& entry : m_staticOutstations) {
        auto outstation =
            std::make_shared<DynamicOutstation>(this, entry.first, m_window, trafficDataInterval,
                                                contAlertInterval, normalSize, prioritySize, m_lcc);
        // Each prepared outstation is reset before it is stored under the lock, so it is never
        // visible half-built.
        outstation->reset();
        Lock lock(m_lock);
        m_preparedOutstations[entry.first] = std::move(outstation);
    }
}

// The run-time outstations are updated without the lock; only the cycle cursor, restarted here, is
// changed under it. The three setters below follow the same pattern.
void Transponder::setTrafficDataInterval(std::int32_t seconds)
{
    for (const auto& entry : m_outstations) {
        entry.second->setTrafficDataInterval(seconds);
    }
    Lock lock(m_lock);
    m_outstationCursor = 0;
}

void Transponder::setContinuousAlertInterval(std::int32_t seconds)
{
    for (const auto& entry : m_outstations) {
        entry.second->setContinuousAlertInterval(seconds);
    }
    Lock lock(m_lock);
    m_outstationCursor = 0;
}

void Transponder::setNormalMessageQueueSize(std::int32_t size)
{
    for (const auto& entry : m_outstations) {
        entry.second->setNormalMessageQueueSize(size);
    }
    Lock lock(m_lock);
    m_outstationCursor = 0;
}

void Transponder::setPriorityMessageQueueSize(std::int32_t size)
{
    for (const auto& entry : m_outstations) {
        entry.second->setPriorityMessageQueueSize(size);
    }
    Lock lock(m_lock);
    m_outstationCursor = 0;
}

Timestamp Transponder::getCurrentTime() const
{
    Lock lock(m_lock);
    return m_clock.now();
}

// Setting the clock also marks it set, which is what the timestamp line checks.
void Transponder::setClock(const Timestamp& time)
{
    Lock lock(m_lock);
    m_clockSet = true;
    m_clock.set(time);
}

bool Transponder::isClockSet() const
{
    Lock lock(m_lock);
    return m_clockSet;
}

bool Transponder::isFaultDataReceived() const
{
    Lock lock(m_lock);
    return m_faultDataReceived;
}

bool Transponder::isStationStatusReceived() const
{
    Lock lock(m_lock);
    return m_stationStatusReceived;
}

const OutstationLookup* Transponder::findStaticOutstation(std::uint8_t address) const
{
    return getStaticOutstation(address);
}

// The shared pointer is released here, so the raw pointer returned stays valid only while the
// simulated map still holds the outstation.
const OutstationLookup* Transponder::findSimOutstation(std::uint8_t address) const
{
    // The decoder uses the answer at once on the thread that may remove it.
    return getSimOutstation(address).get();
}

// ---- Received messages.

std::unique_ptr<TransponderAlertAcknowledge>
Transponder::receiveMessage(const DraskMessage& message, const PrecisionTimestamp& time)
{
    {
        // The arrival time is stored first because the apply helpers pass m_lastReceived on to the
        // outstations.
        Lock lock(m_lock);
        m_lastReceived = time;
    }
    return processMessage(message);
}

std::unique_ptr<TransponderAlertAcknowledge>
Transponder::processMessage(const DraskMessage& message)
{
    // Any message, a MESSAGE REJECT too, shows the transponder is there.
    noteConnected();
    // Only an alert from the transponder level yields an acknowledgement; every other message
    // returns null.
    std::unique_ptr<TransponderAlertAcknowledge> acknowledgement;
    if (const auto* reply = dynamic_cast<const TransponderFaultReportReply*>(&message)) {
        applyFaultRecords(reply->getCount(), [reply](std::int32_t index, FaultReport& record) {
            return reply->getFault(index, record);
        });
    } else if (const auto* data = dynamic_cast<const TransponderStationStatusData*>(&message)) {
        StationStatus status;
        data->getStationStatus(status);
        applyStationStatus(status, false);
    } else if (const auto* software =
                   dynamic_cast<const TransponderDeviceModificationReply*>(&message)) {
        applyDeviceSoftwareRecords(software->getCount(),
                                   [software](std::int32_t index, DeviceModification& entry) {
                                       return software->getModification(index, entry);
                                   });
    } else if (const auto* extended =
                   dynamic_cast<const TransponderExtendedStatusData*>(&message)) {
        applyExtendedStatusRecords<TransponderExtendedStatus>(
            extended->getCount(),
            [extended](std::int32_t index, TransponderExtendedStatus& record) {
                return extended->getStatus(index, record);
            });
    } else if (const auto* alert = dynamic_cast<const TransponderDraskAlert*>(&message)) {
        std::uint8_t address = 0;
        std::uint8_t sequenceNumber = 0;
        // An acknowledgement is made only when the alert has its full length, so the address and
        // sequence number can be copied from it.
        if (applyAlertMessage(*alert, address, sequenceNumber)) {
            acknowledgement =
                std::make_unique<TransponderAlertAcknowledge>(address, sequenceNumber);
        }
    } else if (const auto* traffic = dynamic_cast<const TransponderTrafficData*>(&message)) {
        applyTrafficMessage(*traffic);
    } else if (dynamic_cast<const TransponderAcknowledge*>(&message)) {
        // Only an acknowledgement whose first byte is the reset code has any effect.
        applyResetAcknowledge(message.getBytes());
    }
    postCommsStatus();
    return acknowledgement;
}

std::unique_ptr<LccAlertAcknowledge> Transponder::handleLccMessage(const DraskMessage& message)
{
    // The LCC's refusal says nothing of the transponder.
    if (!dynamic_cast<const LccMessageReject*>(&message)) {
        noteConnected();
    }
    std::unique_ptr<LccAlertAcknowledge> acknowledgement;
    // A fault report reply from the LCC is handled under the lock, unlike the other LCC messages,
    // which take the lock inside their helpers.
    if (const auto* reply = dynamic_cast<const LccFaultReportReply*>(&message)) {
        Lock lock(m_lock);
        noteConnected();
        applyFaultRecords(reply->getCount(), [reply](std::int32_t index, FaultReport& record) {
            return reply->getRecord(static_cast<std::uint32_t>(index), record);
        });
    } else if (const auto* data = dynamic_cast<const LccStationStatusData*>(&message)) {
        StationStatus status;
        data->getStationStatus(status);
        // true also marks the connection, so an LCC station status counts as a sign of life even
        // on this path.
        applyStationStatus(status, true);
    } else if (const auto* extended = dynamic_cast<const LccExtendedStatusData*>(&message)) {
        applyExtendedStatusRecords<LccExtendedStatus>(
            extended->getCount(), [extended](std::int32_t index, LccExtendedStatus& record) {
                return extended->getRecord(static_cast<std::uint32_t>(index), record);
            });
    } else if (const auto* software = dynamic_cast<const LccDeviceSoftwareReply*>(&message)) {
        applyDeviceSoftwareRecords(
            software->getCount(), [software](std::int32_t index, DeviceModification& entry) {
                return software->getRecord(static_cast<std::uint32_t>(index), entry);
            });
    } else if (const auto* alert = dynamic_cast<const LccDraskAlert*>(&message)) {
        std::uint8_t address = 0;
        std::uint8_t sequenceNumber = 0;
        if (applyAlertMessage(*alert, address, sequenceNumber)) {
            // The LCC acknowledgement carries a third byte, fixed at 1 here.
            acknowledgement =
                std::make_unique<LccAlertAcknowledge>(address, sequenceNumber, std::uint8_t{1});
        }
    } else if (const auto* traffic = dynamic_cast<const LccTrafficData*>(&message)) {
        applyTrafficMessage(*traffic);
    } else if (dynamic_cast<const LccAcknowledge*>(&message)) {
        applyResetAcknowledge(message.getBytes());
    }
    postCommsStatus();
    return acknowledgement;
}

// Sets both flags without the lock and posts nothing; the callers post afterwards.
void Transponder::noteConnected()
{
    m_connected = true;
    m_responding = true;
}

template <typename GetRecord>
void Transponder::applyFaultRecords(std::int32_t count, GetRecord getRecord)
{
    Lock lock(m_lock);
    for (std::int32_t index = 0; index < count; ++index) {
        FaultReport record;
        if (!getRecord(index, record)) {
            continue;
        }
        // A record for an outstation goes to that run-time outstation, or is ignored if there is
        // none; any other record is the transponder's own.
        if (record.isOutstationFault()) {
            if (DynamicOutstation* outstation = getOutstation(record.getDeviceAddress())) {
                outstation->applyFault(record, false);
            }
            continue;
        }
        applyOwnFault(record);
    }
}

void Transponder::applyOwnFault(const FaultReport& record)
{
    Lock lock(m_lock);
    // Every record updates the fault flags. Only the unobtainable and not-responding types also
    // change the connection state and are passed to all outstations.
    const std::uint8_t faultType = record.getFaultType();
    m_faultFlags.apply(record);
    if (faultType == FaultFlags::kUnobtainable || faultType == FaultFlags::kNotResponding) {
        setConnected(!m_faultFlags.unobtainable);
        // Responding follows the not-responding flag only while connected. When unobtainable,
        // setConnected(false) has already cleared responding.
        if (m_connected) {
            setResponding(!m_faultFlags.notResponding);
        }
        applyFaultToOutstations(record);
    }
    // Marking fault data received turns the mains, charger, battery, hogging and exception lines
    // from Unknown into real values.
    m_faultDataReceived = true;
    post(WM_VESK_FAULT_REPORT_CHANGED, 0, getAddress());
}

void Transponder::applyFaultToOutstations(const FaultReport& record)
{
    Lock lock(m_lock);
    for (const auto& entry : m_outstations) {
        // The true argument marks the record as coming from the transponder rather than aimed at
        // that outstation.
        entry.second->applyFault(record, true);
    }
    for (const OutstationPointer& outstation : simOutstationsSnapshot()) {
        outstation->applyFault(record, true);
    }
    postCommsStatus();
}

template <typename GetRecord>
void Transponder::applyDeviceSoftwareRecords(std::int32_t count, GetRecord getRecord)
{
    Lock lock(m_lock);
    for (std::int32_t index = 0; index < count; ++index) {
        DeviceModification entry;
        // Records that fail to decode or carry no data are skipped, as are those naming an unknown
        // outstation.
        if (!getRecord(index, entry) || entry.hasNoData()) {
            continue;
        }
        if (DynamicOutstation* outstation = getOutstation(entry.getOutstationAddress())) {
            outstation->applyDeviceModification(entry, m_lastReceived);
        }
    }
    postCommsStatus();
}

template <typename Record, typename GetRecord>
void Transponder::applyExtendedStatusRecords(std::int32_t count, GetRecord getRecord)
{
    Lock lock(m_lock);
    for (std::int32_t index = 0; index < count; ++index) {
        Record record;
        if (!getRecord(index, record) || record.isNoDataAvailable()) {
            continue;
        }
        if (DynamicOutstation* outstation = getOutstation(record.getOutstationAddress())) {
            outstation->applyExtendedStatus(record, m_lastReceived);
        }
    }
    postCommsStatus();
}

void Transponder::applyStationStatus(const StationStatus& status, bool alsoConnection)
{
    Lock lock(m_lock);
    if (alsoConnection) {
        noteConnected();
    }
    // The status is stored and marked received before the window is told, so a redraw reads the
    // new lines.
    storeStationStatus(status);
    m_stationStatusReceived = true;
    post(WM_VESK_STATION_STATUS_CHANGED, 0, getAddress());
}

template <typename Message>
bool Transponder::applyAlertMessage(const Message& message, std::uint8_t& address,
                                    std::uint8_t& sequenceNumber)
{
    Lock lock(m_lock);
    if (DynamicOutstation* outstation = getOutstation(message.getOutstationAddress())) {
        // The LCC and transponder alert types go to different outstation methods; the choice is
        // made at compile time from the message type.
        if constexpr (std::is_same_v<Message, LccDraskAlert>) {
            outstation->applyLccDraskAlert(message, m_lastReceived);
        } else {
            outstation->applyDraskAlert(message, m_lastReceived);
        }
    }
    postCommsStatus();
    // The acknowledgement repeats bytes 1 and 6: only an alert of all its bytes has them.
    const ByteSequence bytes = message.getBytes();
    // Example: a 9-byte alert whose byte 1 is 0x0C and byte 6 is 0x05 gives address 12 and
    // sequence number 5, while an 8-byte alert yields no acknowledgement.
    if (bytes.size() != kLinkDraskAlertLength) {
        return false;
    }
    address = bytes[1];
    sequenceNumber = bytes[6];
    return true;
}

template <typename Message>
void Transponder::applyTrafficMessage(const Message& message)
{
    Lock lock(m_lock);
    if (DynamicOutstation* outstation = getOutstation(message.getOutstationAddress())) {
        if constexpr (std::is_same_v<Message, LccTrafficData>) {
            outstation->applyLccTrafficData(message, m_lastReceived);
        } else {
            outstation->applyTrafficData(message, m_lastReceived);
        }
    }
    postCommsStatus();
}

// A reset acknowledgement leaves the transponder's own flags alone and marks only its outstations
// disconnected.
void Transponder::applyResetAcknowledge(const ByteSequence& bytes)
{
    if (bytes.empty() || bytes[0] != kResetCode) {
        return;
    }
    for (const auto& entry : m_outstations) {
        entry.second->setConnected(false);
    }
    for (const OutstationPointer& outstation : simOutstationsSnapshot()) {
        outstation->setConnected(false);
    }
}

// ---- Station status.

void Transponder::storeStationStatus(const StationStatus& status)
{
    // Callers hold m_lock. Status byte 2 is cached beside the full status on every store.
    m_stationStatus = status;
    std::uint8_t statusByte2 = 0;
    status.getStatusByte2(statusByte2);
    m_statusByte2 = statusByte2;
}

void Transponder::getStationStatus(StationStatus& status) const
{
    Lock lock(m_lock);
    status = m_stationStatus;
}

// Replaces the station status directly without marking it received.
void Transponder::setStationStatus(const StationStatus& status)
{
    Lock lock(m_lock);
    storeStationStatus(status);
    post(WM_VESK_STATION_STATUS_CHANGED, 0, getAddress());
}

// ---- Fault lists.

bool Transponder::applyFault(const FaultReport* record)
{
    if (!record) {
        return false;
    }
    Lock lock(m_lock);
    // An outstation fault reaches only a simulated outstation and produces a message for the
    // queue, while a transponder fault changes the transponder's own flags; other device types are
    // refused.
    switch (record->getDeviceType()) {
    case FaultReport::kOutstation: {
        const OutstationPointer outstation = getSimOutstation(record->getDeviceAddress());
        if (!outstation) {
            return false;
        }
        queueMessage(outstation->applySimulatedFault(*record, outstationBuilder()));
        return true;
    }
    case FaultReport::kTransponder:
        applyOwnFault(*record);
        return true;
    default:
        return false;
    }
}

bool Transponder::addFault(std::uint64_t& id, std::uint8_t deviceType, std::uint8_t deviceAddress,
                           std::uint8_t faultType, std::uint8_t faultData, std::uint8_t remains)
{
    Lock lock(m_lock);
    // The id is taken before the fault is applied, but the counter moves only on success, so a
    // refused fault uses up no id. Example: with the counter at 4 and no such simulated
    // outstation, false is returned and the next fault still gets 4.
    const std::uint64_t next = m_faultIdCounter;
    auto record =
        faultlists::makeFault(next, deviceType, deviceAddress, faultType, faultData, remains);
    if (!applyFault(record.get())) {
        return false;
    }
    ++m_faultIdCounter;
    if (deviceType == FaultReport::kOutstation) {
        // Outstation and transponder faults are kept in separate lists; lookups and indexes cover
        // transponder faults first.
        m_outstationFaults.push_back(std::move(record));
    } else {
        m_transponderFaults.push_back(std::move(record));
    }
    // The faults flag in the station status is recomputed after every addition and removal.
    updateFaultsFlag();
    id = next;
    return true;
}

Transponder::FaultPointer Transponder::findFault(std::uint32_t idLow, std::uint32_t idHigh) const
{
    Lock lock(m_lock);
    return faultlists::find({&m_transponderFaults, &m_outstationFaults}, faultId(idLow, idHigh));
}

std::int32_t Transponder::getNumberOfFaults() const
{
    Lock lock(m_lock);
    return static_cast<std::int32_t>(m_transponderFaults.size() + m_outstationFaults.size());
}

Transponder::FaultPointer Transponder::getFault(std::int32_t index) const
{
    Lock lock(m_lock);
    return faultlists::at({&m_transponderFaults, &m_outstationFaults}, index);
}

bool Transponder::clearFault(std::uint32_t idLow, std::uint32_t idHigh)
{
    Lock lock(m_lock);
    const FaultPointer record = findFault(idLow, idHigh);
    if (!record) {
        return false;
    }
    // Clearing sets the remains to 0 and applies the record again; the record stays in its list
    // until removeFault.
    record->setRemains(0);
    return applyFault(record.get());
}

void Transponder::removeFault(std::uint32_t idLow, std::uint32_t idHigh)
{
    Lock lock(m_lock);
    const std::uint64_t id = faultId(idLow, idHigh);
    // Erases from both lists, since the id alone does not say which list holds the fault; an
    // unknown id erases nothing but still refreshes the flag.
    const auto hasId = [id](const FaultPointer& record) { return record->getId() == id; };
    std::erase_if(m_transponderFaults, hasId);
    std::erase_if(m_outstationFaults, hasId);
    updateFaultsFlag();
}

void Transponder::updateFaultsFlag()
{
    std::uint8_t statusByte2 = 0;
    // The current byte 2 is passed with the combined fault count, so withFaultsPresent decides the
    // flag from both lists together.
    m_stationStatus.getStatusByte2(statusByte2);
    StationStatus status = m_stationStatus;
    status.setStatusByte2(FaultFlags::withFaultsPresent(
        statusByte2, m_transponderFaults.size() + m_outstationFaults.size()));
    storeStationStatus(status);
    post(WM_VESK_STATION_STATUS_CHANGED, 0, getAddress());
}

// ---- Simulation file.

namespace {

constexpr const char* kNumberOfOutstationsText = "Number of outstations out-of-range";
constexpr const char* kInvalidOutstationText = "Invalid outstation electronic address";
constexpr const char* kOutstationMismatchText =
    "Outstation electronic address does not match with configuration file";
constexpr const char* kNumberOfLanesText = "Number of lanes out-of-range";
constexpr const char* kMoreLanesText =
    "Number of lanes in simulation file are more than that in configuration file";
constexpr const char* kTrafficValueText = "Traffic data parameter out-of-range";
constexpr const char* kNumberOfAlertsText = "Number of alerts out-of-range";
constexpr const char* kAlertFlagText = "Drask Alert Flag out-of-range";
constexpr const char* kAlertValueText = "Drask alert data parameter out-of-range";

}  // namespace

// Each outstation entry gives its electronic address, then for every site a lane count followed by
// seven values per lane, then for each alert kind a count, a YES/NO flag and four values per
// alert.
bool Transponder::readSimulation(FileTokenizer& tokenizer, std::string& errorText)
{
    errorText.clear();
    RecordItemReader items(tokenizer, errorText);
    // Every item is a number but the addresses and the alert flag; a file that ends early fails
    // with the text of the item it lacks.
    auto number = [&](std::int32_t& value, std::int32_t minimum, std::int32_t maximum,
                      const char* text) {
        std::string token;
        if (!items.take(token, text)) {
            return false;
        }
        // A number out of range fails with the given item's text, the same text a missing token
        // gives.
        return parseNumber(token, value, minimum, maximum) || items.fail(text);
    };
    auto read = [&]() {
        std::int32_t outstations = 0;
        if (!number(outstations, 0, 254, kNumberOfOutstationsText)) {
            return false;
        }
        for (std::int32_t entry = 0; entry < outstations; ++entry) {
            std::string token;
            if (!items.take(token, kInvalidOutstationText)) {
                return false;
            }
            std::uint8_t controlOffice = 0;
            std::uint8_t lccByte = 0;
            std::uint8_t transponderByte = 0;
            std::uint8_t key = 0;
            if (!isValidElectronicAddress(token, controlOffice, lccByte, transponderByte, key)) {
                return items.fail(kInvalidOutstationText);
            }
            const StaticOutstation* configured = getStaticOutstation(key);
            DynamicOutstation* outstation = getOutstation(key);
            // The outstation byte of the address is the key, and both the configured and the
            // run-time outstation must exist.
            if (!configured || !outstation) {
                return items.fail(kOutstationMismatchText);
            }
            // A traffic algorithm without its bytes gives selection 0 and entry 0.
            const ByteSequence traffic = configured->getAlgorithmParameters().getParameters(
                DynamicOutstation::kTrafficAlgorithm);
            const std::uint8_t selection = traffic.empty() ? 0 : traffic[0];
            // The entry is the second algorithm byte minus 1, never below 0. Example: bytes 2 and
            // 3 give selection 2 and entry 2; bytes 2 and 0 give entry 0.
            const std::int32_t entryIndex =
                traffic.size() > 1 ? std::max<std::int32_t>(traffic[1] - 1, 0) : 0;
            const std::int32_t sites = configured->getNumberOfSites();
            std::int32_t group = 0;
            // Every site up to kNumberOfSites is read, even past the configured ones; there
            // configuredLanes is 0, so only a lane count of 0 passes.
            for (std::int32_t site = 1; site <= DynamicOutstation::kNumberOfSites; ++site) {
                std::int32_t lanes = 0;
                if (!number(lanes, 0, 7, kNumberOfLanesText)) {
                    return false;
                }
                const std::int32_t configuredLanes =
                    site <= sites ? configured->getSiteParameters().getNumberOfLanes(site) : 0;
                if (lanes > configuredLanes) {
                    return items.fail(kMoreLanesText);
                }
                // The outstation holds 16 traffic groups.
                if (group + lanes > DynamicOutstation::kTrafficGroups) {
                    return items.fail(kNumberOfLanesText);
                }
                // Each lane takes the next traffic group, in site order and then lane order.
                for (std::int32_t lane = 1; lane <= lanes; ++lane) {
                    std::array<std::int32_t, 7> values{};
                    for (std::int32_t& value : values) {
                        if (!number(value, 0, 255, kTrafficValueText)) {
                            return false;
                        }
                    }
                    outstation->addSimulationTrafficData(
                        entryIndex, selection, group, site, lane,
                        static_cast<std::uint8_t>(values[0]), static_cast<std::uint8_t>(values[1]),
                        static_cast<std::uint8_t>(values[2]), static_cast<std::uint8_t>(values[3]),
                        static_cast<std::uint8_t>(values[4]), static_cast<std::uint8_t>(values[5]),
                        static_cast<std::uint8_t>(values[6]));
                    ++group;
                }
            }
            for (std::int32_t kind = DynamicOutstation::kAlertHiocc1;
                 kind <= DynamicOutstation::kAlertVehiclePresence; ++kind) {
                std::int32_t alerts = 0;
                if (!number(alerts, 0, 255, kNumberOfAlertsText)) {
                    return false;
                }
                if (!items.take(token, kAlertFlagText)) {
                    return false;
                }
                toUpperCase(token);
                // The flag is compared after upper-casing, so "yes" and "Yes" are accepted too.
                if (token != "YES" && token != "NO") {
                    return items.fail(kAlertFlagText);
                }
                const bool unconditional = token == "YES";
                // Room for the whole count is allocated before any alert is read; a bad alert
                // value clears the outstation's simulation alerts before failing.
                outstation->allocateSimulationAlerts(kind, alerts);
                for (std::int32_t index = 0; index < alerts; ++index) {
                    std::int32_t delay = 0;
                    std::int32_t repeat = 0;
                    std::int32_t site = 0;
                    std::int32_t flags = 0;
                    // The site must lie between 1 and the number of configured sites.
                    if (!number(delay, 0, 65536, kAlertValueText) ||
                        !number(repeat, 0, 65536, kAlertValueText) ||
                        !number(site, 1, sites, kAlertValueText) ||
                        !number(flags, 0, 7, kAlertValueText)) {
                        outstation->clearSimulationAlerts();
                        return false;
                    }
                    outstation->setSimulationAlert(kind, index, unconditional, delay, repeat, site,
                                                   flags);
                }
            }
        }
        return true;
    };
    const bool loaded = read();
    // The loaded flag always follows the outcome of the last read, so a failed file marks the
    // simulation not loaded.
    m_simulationLoaded = loaded;
    return loaded;
}

// ---- The simulated transponder's resets and queues.

namespace {

constexpr std::uint8_t kLinkDraskAlertCode = 0xB8;

}  // namespace

const SimulatedMessageBuilder& Transponder::outstationBuilder() const
{
    // An LCC-level transponder builds its outstations' messages in the LCC form, and any other
    // transponder in the transponder form.
    if (m_lccLevel) {
        return LccLevelMessageBuilder::get();
    }
    return TransponderLevelMessageBuilder::get();
}

void Transponder::clearSimOutstations()
{
    Lock lock(m_lock);
    m_simOutstations.clear();
    m_simOutstationCursor = 0;
}

void Transponder::resetSimulation()
{
    resetSimulationState(false);
}

void Transponder::restartSimulation()
{
    resetSimulationState(true);
}

// A reset (restart false) clears the transponder faults, the fault id counter and the
// configuration check value; a restart keeps all three and clears only the outstation faults.
void Transponder::resetSimulationState(bool restart)
{
    Lock lock(m_lock);
    m_clock.stop();
    // Each fault is cleared where it applies before it goes; a reply it makes goes with the
    // queues below.
    auto clearAll = [this](std::vector<FaultPointer>& list) {
        // The list is moved out and then cleared, because a moved-from vector is only valid, not
        // necessarily empty. The records live on in the local copy while each is cleared where it
        // applies.
        const std::vector<FaultPointer> records = std::move(list);
        list.clear();
        for (const FaultPointer& record : records) {
            record->setRemains(0);
            applyFault(record.get());
        }
    };
    if (!restart) {
        clearAll(m_transponderFaults);
    }
    clearAll(m_outstationFaults);
    if (!restart) {
        m_faultIdCounter = 0;
    }
    m_priorityQueue.clear();
    m_normalQueue.clear();
    clearSimOutstations();
    // With the switch "S" the simulated outstations were borrowed from the prepared ones, which
    // stay: they start again as freshly made ones would, for the next site data to borrow.
    if (m_autoSimulateOutstations) {
        for (const auto& entry : m_preparedOutstations) {
            entry.second->setConnected(false);
            entry.second->reset();
        }
    }
    StationStatus status = m_stationStatus;
    if (!restart) {
        status.setConfigurationCrc(0, 0);
    }
    status.setStatusByte1(7);
    // The value written depends on whether a restart keeps transponder faults.
    status.setStatusByte2(restart && !m_transponderFaults.empty() ? 0x3C : 0x2C);
    for (std::int32_t link = 0; link < StationStatus::kLinks; ++link) {
        status.setLinkCounters(link, 0, 0);
    }
    status.setSoftwareModification(m_softwareModification);
    status.setStoresTypeNumber(m_storesTypeNumber);
    storeStationStatus(status);
    // Station status counts as received, while site data, fault data and the clock must arrive or
    // be set again.
    m_stationStatusReceived = true;
    m_siteDataReceived = false;
    m_faultDataReceived = false;
    m_clockSet = false;
}

void Transponder::queueMessage(std::unique_ptr<DraskMessage> message)
{
    if (!message) {
        return;
    }
    // At LCC level the message goes to the LCC's queue tagged with this transponder's address, and
    // the local queues stay empty.
    if (m_lccLevel && m_lcc) {
        m_lcc->queueMessage(std::move(message), getAddress());
        return;
    }
    const ByteSequence bytes = message->getBytes();
    // A message whose first byte is the link alert code goes to the priority queue, and everything
    // else to the normal queue.
    const bool priority = !bytes.empty() && bytes[0] == kLinkDraskAlertCode;
    const std::int32_t size = m_lcc ? (priority ? m_lcc->getPriorityMessageQueueSize()
                                                : m_lcc->getNormalMessageQueueSize())
                                    : 1;
    // A bound below 1 counts as 1.
    const std::size_t bound = static_cast<std::size_t>(std::max<std::int32_t>(size, 1));
    Lock lock(m_lock);
    auto& queue = priority ? m_priorityQueue : m_normalQueue;
    // A full queue drops its oldest messages. Example: with a bound of 3 and three queued, the
    // first is popped before the new one is appended.
    while (queue.size() >= bound) {
        queue.pop_front();
    }
    queue.push_back(std::move(message));
}

std::unique_ptr<DraskMessage> Transponder::takeNextMessage()
{
    Lock lock(m_lock);
    // Nothing is handed out until the link is both connected and responding; the messages wait in
    // their queues.
    if (!(m_connected && m_responding)) {
        return nullptr;
    }
    // The priority queue is always emptied before any normal message goes.
    for (auto* queue : {&m_priorityQueue, &m_normalQueue}) {
        if (!queue->empty()) {
            auto message = std::move(queue->front());
            queue->pop_front();
            return message;
        }
    }
    return nullptr;
}

std::int32_t Transponder::getQueuedMessageCount() const
{
    Lock lock(m_lock);
    return static_cast<std::int32_t>(m_priorityQueue.size() + m_normalQueue.size());
}
