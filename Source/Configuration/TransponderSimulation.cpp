// The simulated transponder's answers to a real LCC, and the same transponder behind the
// simulated LCC.

#include <map>

#include "Configuration/DynamicOutstation.h"
#include "Configuration/LCC.h"
#include "Configuration/ModelNotifications.h"
#include "Configuration/Transponder.h"
#include "MultiThread/Lock.h"
#include "Platform/UiEventQueue.h"
#include "Protocol/DraskMessage.h"
#include "Protocol/Lcc/SimLccAcknowledge.h"
#include "Protocol/Lcc/SimLccAlertAcknowledge.h"
#include "Protocol/Lcc/SimLccControlOutstations.h"
#include "Protocol/Lcc/SimLccDevSoftwareReply.h"
#include "Protocol/Lcc/SimLccDevSoftwareRequest.h"
#include "Protocol/Lcc/SimLccDeviceData.h"
#include "Protocol/Lcc/SimLccExtStatusData.h"
#include "Protocol/Lcc/SimLccExtStatusRequest.h"
#include "Protocol/Lcc/SimLccFaultReport.h"
#include "Protocol/Lcc/SimLccMessageReject.h"
#include "Protocol/Lcc/SimLccRequestFaultReport.h"
#include "Protocol/Lcc/SimLccReset.h"
#include "Protocol/Lcc/SimLccSiteData.h"
#include "Protocol/Lcc/SimLccStationStatusData.h"
#include "Protocol/Lcc/SimLccStationStatusRequest.h"
#include "Protocol/Lcc/SimLccUpdateTime.h"
#include "Protocol/Simulation/SimAcknowledge.h"
#include "Protocol/Simulation/SimRequestFaultReport.h"
#include "Protocol/Simulation/SimReset.h"
#include "Protocol/Simulation/SimSiteData.h"
#include "Protocol/Simulation/SimStationStatusData.h"
#include "Protocol/Simulation/SimStationStatusRequest.h"
#include "Protocol/Simulation/SimTprAlertAcknowledge.h"
#include "Protocol/Simulation/SimTprControlOutstations.h"
#include "Protocol/Simulation/SimTprDevSoftwareReply.h"
#include "Protocol/Simulation/SimTprDevSoftwareRequest.h"
#include "Protocol/Simulation/SimTprExtStatusData.h"
#include "Protocol/Simulation/SimTprExtStatusRequest.h"
#include "Protocol/Simulation/SimTprFaultReport.h"
#include "Protocol/Simulation/SimTprMessageReject.h"
#include "Protocol/Simulation/SimTransponderDeviceData.h"
#include "Protocol/Simulation/SimTransponderUpdateTime.h"
#include "Protocol/Transponder/FaultReport.h"

namespace {

// Message codes, compared with the first byte of a message's bytes; the same byte is echoed in
// rejects and acknowledgements.
constexpr std::uint8_t kFaultReportRequestCode = 0x1B;
constexpr std::uint8_t kDeviceSoftwareRequestCode = 0x23;
constexpr std::uint8_t kResetCode = 0x36;
constexpr std::uint8_t kSiteDataCode = 0x39;
constexpr std::uint8_t kDeviceDataCode = 0x4A;
constexpr std::uint8_t kExtendedStatusRequestCode = 0xB0;
constexpr std::uint8_t kControlOutstationsCode = 0xB4;
constexpr std::uint8_t kAlertAcknowledgeCode = 0xBA;

// The rejected message's source in every reject the simulated devices build.
constexpr std::int32_t kRejectSource = 1;
// Reason and detail values for makeReject. The reason goes in as it stands; a detail is the first
// byte of the detail bytes, and kDetailSiteData is followed by the refused outstation address.
constexpr std::uint8_t kReasonDestination = 1;
constexpr std::uint8_t kReasonSequence = 4;
constexpr std::uint8_t kReasonControl = 16;
constexpr std::uint8_t kReasonData = 32;
constexpr std::uint8_t kDetailInitialisation = 2;
constexpr std::uint8_t kDetailNormal = 4;
constexpr std::uint8_t kDetailSiteData = 8;

// In a request's address list this stands for every simulated outstation; forEachListed also skips
// any outstation entered under this address when it expands it.
constexpr std::uint8_t kAllAddresses = 0xFF;
// The link number passed to every LCC-level message built here.
constexpr std::uint8_t kLccLink = 1;

using OutstationMap = std::map<std::uint8_t, Transponder::OutstationPointer>;

// Returns a shared copy of the pointer, so the outstation stays alive for the caller even if its
// map entry is erased afterwards; null when the address has no entry.
Transponder::OutstationPointer findIn(const OutstationMap& map, std::uint8_t address)
{
    const auto found = map.find(address);
    return found == map.end() ? nullptr : found->second;
}

// The codes that checkMode refuses while status byte 2 bit 0 is clear, i.e. in INITIALISATION
// mode.
bool isInitialisationOnlyRefused(std::uint8_t code)
{
    switch (code) {
    case kFaultReportRequestCode:
    case kDeviceSoftwareRequestCode:
    case kDeviceDataCode:
    case kExtendedStatusRequestCode:
    case kControlOutstationsCode:
    case kAlertAcknowledgeCode:
        return true;
    default:
        return false;
    }
}

// An outstation counts as up only when both its connected and responding flags are set.
bool isUp(const DynamicOutstation& outstation)
{
    bool connected = false;
    bool responding = false;
    outstation.getConnectionState(connected, responding);
    return connected && responding;
}

// The status reported for an outstation that is not up: a default extended status with only the
// no-data flag set.
ExtendedStatus noDataStatus()
{
    ExtendedStatus status;
    status.setNoDataAvailable(true);
    return status;
}

ExtendedStatus statusOf(const DynamicOutstation& outstation)
{
    if (!isUp(outstation)) {
        return noDataStatus();
    }
    ExtendedStatus status;
    outstation.copyExtendedStatus(status);
    return status;
}

// Calls add(address, outstation) for each address of a request, read by index until the getter
// has no more; kAllAddresses stands for every simulated outstation from allFrom on (none when
// allFrom is negative). False at the first address without a simulated outstation.
template <typename Request, typename Add>
bool forEachListed(const Request& request, const OutstationMap& outstations, std::int32_t allFrom,
                   Add add)
{
    std::uint8_t address = 0;
    for (std::int32_t index = 0; request.getOutstationAddress(index, address); ++index) {
        // A negative allFrom turns the expansion off: the all-addresses byte then falls through to
        // the ordinary look-up and fails unless an outstation is entered under it. Example:
        // allFrom 1 over simulated outstations {0, 3, 7} adds 3 and 7.
        if (address == kAllAddresses && allFrom >= 0) {
            for (const auto& entry : outstations) {
                if (entry.first >= allFrom && entry.first != kAllAddresses) {
                    add(entry.first, *entry.second);
                }
            }
            // Later addresses of the request are still read, so an address listed again after the
            // all-addresses byte is added a second time.
            continue;
        }
        const auto found = outstations.find(address);
        if (found == outstations.end()) {
            // Adds already made stay in the caller's builder; answerList then rejects instead of
            // sending it.
            return false;
        }
        add(address, *found->second);
    }
    return true;
}

}  // namespace

// ---- Helpers.

std::unique_ptr<DraskMessage> Transponder::makeReject(std::uint8_t code, std::int32_t msn,
                                                      std::int32_t psn, std::uint8_t reason,
                                                      const ByteSequence& detail) const
{
    // Both forms take the sequence numbers as psn, then msn, in that order; only the LCC-level
    // form adds the link number.
    if (m_lccLevel) {
        return std::make_unique<SimLccMessageReject>(getAddress(), kRejectSource, psn, msn, code,
                                                     reason, detail, kLccLink);
    }
    return std::make_unique<SimTprMessageReject>(getAddress(), kRejectSource, psn, msn, code,
                                                 reason, detail);
}

std::unique_ptr<DraskMessage> Transponder::checkMode(std::uint8_t code, std::int32_t msn,
                                                     std::int32_t psn) const
{
    // Reads the mode from the atomic copy of status byte 2. Example: a DEVICE DATA code in
    // INITIALISATION is rejected with kReasonControl and kDetailInitialisation, SITE DATA in
    // NORMAL with kDetailNormal, and anything else returns null so dispatch goes on.
    const bool normal = isNormalMode();
    if (!normal && isInitialisationOnlyRefused(code)) {
        return makeReject(code, msn, psn, kReasonControl, ByteSequence{kDetailInitialisation});
    }
    if (normal && code == kSiteDataCode) {
        return makeReject(code, msn, psn, kReasonControl, ByteSequence{kDetailNormal});
    }
    return nullptr;
}

std::unique_ptr<DraskMessage> Transponder::makeStationStatusMessage() const
{
    // Built from the station status as it is at the call, so callers change status byte 2 first
    // when the reply must carry the change.
    if (m_lccLevel) {
        return std::make_unique<SimLccStationStatusData>(m_stationStatus, kLccLink);
    }
    return std::make_unique<SimStationStatusData>(m_stationStatus);
}

void Transponder::addToStatusByte2(std::uint8_t bits)
{
    // Only ORs the given bits into status byte 2 and leaves every other field. Example: byte 2 of
    // 0x01 with 0x20 becomes 0x21; 0x00 with 0x2F becomes 0x2F, whose bit 0 makes isNormalMode
    // true, so SITE DATA is refused from then on.
    StationStatus status = m_stationStatus;
    std::uint8_t statusByte2 = 0;
    status.getStatusByte2(statusByte2);
    status.setStatusByte2(static_cast<std::uint8_t>(statusByte2 | bits));
    // Stored through storeStationStatus, as every station status change in this file is, rather
    // than by assigning m_stationStatus.
    storeStationStatus(status);
}

void Transponder::setSiteDataStatus(std::uint16_t crc)
{
    StationStatus status = m_stationStatus;
    // The CRC splits into its high and low bytes, e.g. 0x1234 gives 0x12 and 0x34.
    status.setConfigurationCrc(static_cast<std::uint8_t>(crc >> 8),
                               static_cast<std::uint8_t>(crc & 0xFF));
    status.setStatusByte1(15);
    storeStationStatus(status);
}

bool Transponder::makeSimOutstation(std::uint8_t address)
{
    // A real LCC may name an outstation twice; the repeat is ignored rather than trusted.
    if (m_simOutstations.count(address) != 0) {
        return false;
    }
    // Without an LCC the new outstation gets a traffic data interval of 60 and zero for the alert
    // interval and both queue sizes.
    const std::int32_t trafficDataInterval = m_lcc ? m_lcc->getTrafficDataInterval() : 60;
    const std::int32_t contAlertInterval = m_lcc ? m_lcc->getContinuousAlertInterval() : 0;
    const std::int32_t normalSize = m_lcc ? m_lcc->getNormalMessageQueueSize() : 0;
    const std::int32_t prioritySize = m_lcc ? m_lcc->getPriorityMessageQueueSize() : 0;
    auto outstation =
        std::make_shared<DynamicOutstation>(this, address, m_window, trafficDataInterval,
                                            contAlertInterval, normalSize, prioritySize, m_lcc);
    // Reset before it enters the map, so it is at its start state by the time any look-up can
    // return it.
    outstation->reset();
    m_simOutstations[address] = std::move(outstation);
    return true;
}

bool Transponder::isSiteDataMismatch() const
{
    // The flag is written by applyPreparedSiteData under the same lock.
    Lock lock(m_lock);
    return m_siteDataMismatch;
}

// ---- The transponder level.

std::unique_ptr<DraskMessage> Transponder::processSimMessage(const DraskMessage& message,
                                                             std::int32_t msn, std::int32_t psn,
                                                             bool sequenceError)
{
    const ByteSequence& bytes = message.getBytes();
    // An empty message gets no reply and no state change; the lock is not even taken.
    if (bytes.empty()) {
        return nullptr;
    }
    const std::uint8_t code = bytes[0];
    Lock lock(m_lock);
    // A packet-sequence error is rejected before the mode check, so such a message changes no
    // state.
    if (sequenceError) {
        return makeReject(code, msn, psn, kReasonSequence, ByteSequence());
    }
    if (auto reject = checkMode(code, msn, psn)) {
        return reject;
    }
    return dispatchSimMessage(message, msn, psn);
}

void Transponder::restartOnReset()
{
    // The simulation restarts before the flags are set and the station status is queued, so the
    // queued status reflects the restarted state. It is queued rather than returned because the
    // caller's reply is the acknowledgement.
    restartSimulation();
    m_connected = true;
    m_responding = true;
    queueMessage(makeStationStatusMessage());
    post(WM_VESK_STATION_STATUS_CHANGED, 0, getAddress());
    post(WM_VESK_DEVICE_TREE_RESET, 0, getAddress());
}

std::unique_ptr<DraskMessage> Transponder::dispatchSimMessage(const DraskMessage& message,
                                                              std::int32_t msn, std::int32_t psn)
{
    // The message's type decides the handler; the first matching type wins, and a type not listed
    // here gets no reply.
    if (dynamic_cast<const SimReset*>(&message)) {
        restartOnReset();
        return std::make_unique<SimAcknowledge>(kResetCode);
    }
    if (dynamic_cast<const SimRequestFaultReport*>(&message)) {
        return answerFaultReport();
    }
    if (dynamic_cast<const SimStationStatusRequest*>(&message)) {
        // Bit 0x20 goes into status byte 2 before the reply is built, so the reply carries it.
        m_responding = true;
        addToStatusByte2(0x20);
        return makeStationStatusMessage();
    }
    if (dynamic_cast<const SimSiteData*>(&message)) {
        // With outstation auto-simulation on, site data may only name outstations already
        // prepared; otherwise new simulated outstations are made from the list.
        return m_autoSimulateOutstations ? applyPreparedSiteData(message, msn, psn)
                                         : applySiteData(message);
    }
    if (const auto* deviceData = dynamic_cast<const SimTransponderDeviceData*>(&message)) {
        return answerDeviceData(deviceData->getOutstationAddress(), message, msn, psn);
    }
    if (dynamic_cast<const SimTprControlOutstations*>(&message) ||
        dynamic_cast<const SimTprDevSoftwareRequest*>(&message) ||
        dynamic_cast<const SimTprExtStatusRequest*>(&message)) {
        return answerList(message, msn, psn);
    }
    if (const auto* updateTime = dynamic_cast<const SimTransponderUpdateTime*>(&message)) {
        Timestamp time(0, 0, 0);
        updateTime->getTime(time);
        applyUpdateTime(time, message);
        // UPDATE TIME gets no direct reply; any station status it causes is queued by
        // applyUpdateTime.
        return nullptr;
    }
    if (const auto* acknowledge = dynamic_cast<const SimTprAlertAcknowledge*>(&message)) {
        std::uint8_t address = 0;
        std::int32_t sequenceNumber = 0;
        acknowledge->getAcknowledgement(address, sequenceNumber);
        // An acknowledgement for an outstation it does not simulate is ignored.
        if (const OutstationPointer outstation = findIn(m_simOutstations, address)) {
            outstation->processSimTransponderRequest(message);
        }
        return nullptr;
    }
    return nullptr;
}

std::unique_ptr<DraskMessage> Transponder::answerFaultReport()
{
    // At LCC level the LCC's fault lists are read, which is why answerLccSimMessage holds the
    // LCC's lock before this transponder's.
    m_responding = true;
    std::unique_ptr<DraskMessage> reply;
    if (m_lccLevel) {
        auto report = std::make_unique<SimLccFaultReport>(kLccLink);
        const std::uint8_t own = getAddress();
        // The LCC keeps the faults of its transponders; each record is this transponder's when
        // the LCC would apply it here.
        for (std::int32_t index = 0; m_lcc; ++index) {
            // Records are taken by index until the LCC returns null; without an LCC the loop does
            // not run and the report goes out empty.
            const FaultPointer record = m_lcc->getTransponderLevelFault(index);
            if (!record) {
                break;
            }
            // An outstation fault with a non-zero transponder address belongs to that transponder;
            // any other record belongs to its device address. Example: an outstation fault with
            // transponder address 0 and device address 5 counts as transponder 5's.
            const bool outstationBehind =
                record->isOutstationFault() && record->getTransponderAddress() != 0;
            const std::uint8_t owner =
                outstationBehind ? record->getTransponderAddress() : record->getDeviceAddress();
            if (owner == own) {
                report->addFaults(*record);
            }
        }
        reply = std::move(report);
    } else {
        auto report = std::make_unique<SimTprFaultReport>();
        // Transponder faults come first, then outstation faults, each list in its order of
        // addition.
        for (const auto* list : {&m_transponderFaults, &m_outstationFaults}) {
            for (const FaultPointer& record : *list) {
                report->addFaults(*record);
            }
        }
        reply = std::move(report);
    }
    // The fault data counts as received and the window is told even when the report is empty.
    m_faultDataReceived = true;
    post(WM_VESK_FAULT_REPORT_CHANGED, 0, getAddress());
    return reply;
}

std::unique_ptr<DraskMessage> Transponder::answerDeviceData(std::uint8_t address,
                                                            const DraskMessage& message,
                                                            std::int32_t msn, std::int32_t psn)
{
    // An address with no simulated outstation is rejected with kReasonDestination and no detail.
    const OutstationPointer outstation = findIn(m_simOutstations, address);
    if (!outstation) {
        return makeReject(message.getBytes()[0], msn, psn, kReasonDestination, ByteSequence());
    }
    // An up outstation answers through the request handler of this transponder's level; one that
    // is not up gets a no-data extended status under its address.
    if (isUp(*outstation)) {
        return m_lccLevel ? outstation->processSimLccRequest(message)
                          : outstation->processSimTransponderRequest(message);
    }
    if (m_lccLevel) {
        return std::make_unique<SimLccExtStatusData>(address, noDataStatus(), kLccLink);
    }
    return std::make_unique<SimTprExtStatusData>(address, noDataStatus());
}

std::unique_ptr<DraskMessage> Transponder::answerList(const DraskMessage& message, std::int32_t msn,
                                                      std::int32_t psn)
{
    // Device software: every outstation but 0; extended status: every one; control: no form
    // for every outstation.
    constexpr std::int32_t kSoftwareFrom = 1;
    constexpr std::int32_t kStatusFrom = 0;
    constexpr std::int32_t kNoAllForm = -1;
    std::unique_ptr<DraskMessage> reply;
    bool complete = false;
    // Each factory binds an adder to one builder by reference; the generic parameter lets the same
    // adder fill both the transponder-level and the LCC-level builder.
    auto software = [](auto& builder) {
        return [&builder](std::uint8_t address, DynamicOutstation& outstation) {
            std::uint8_t modification = 0;
            std::uint8_t storesType = 0;
            // An outstation that is not up is still listed, with modification and stores type 0.
            if (isUp(outstation)) {
                outstation.getDeviceModification(modification, storesType);
            }
            builder.addDevice(address, modification, storesType);
        };
    };
    auto status = [](auto& builder) {
        return [&builder](std::uint8_t address, DynamicOutstation& outstation) {
            builder.addOutstation(address, statusOf(outstation));
        };
    };
    // Control: the simulation data come with the outstation's own configuration (configured or
    // copied), then a connected outstation takes the control and reports its status.
    auto control = [this, &message](auto& builder) {
        return [this, &message, &builder](std::uint8_t address, DynamicOutstation& outstation) {
            if (m_lccLevel) {
                if (const OutstationPointer copied = findIn(m_copiedOutstations, address)) {
                    outstation.copySimulationData(*copied);
                }
            } else if (const auto configured = m_outstations.find(address);
                       configured != m_outstations.end()) {
                outstation.copySimulationData(*configured->second);
            }
            if (!isUp(outstation)) {
                builder.addOutstation(address, noDataStatus());
                return;
            }
            if (m_lccLevel) {
                outstation.processSimLccRequest(message);
            } else {
                outstation.processSimTransponderRequest(message);
            }
            builder.addOutstation(address, statusOf(outstation));
        };
    };
    // Each request type is matched to its reply builder and its all-addresses rule. Example: with
    // simulated outstations {0, 2}, an extended status request listing the all-addresses byte
    // covers 0 and 2, a device software request only 2.
    if (const auto* request = dynamic_cast<const SimTprDevSoftwareRequest*>(&message)) {
        auto builder = std::make_unique<SimTprDevSoftwareReply>();
        complete = forEachListed(*request, m_simOutstations, kSoftwareFrom, software(*builder));
        reply = std::move(builder);
    } else if (const auto* request = dynamic_cast<const SimTprExtStatusRequest*>(&message)) {
        auto builder = std::make_unique<SimTprExtStatusData>();
        complete = forEachListed(*request, m_simOutstations, kStatusFrom, status(*builder));
        reply = std::move(builder);
    } else if (const auto* request = dynamic_cast<const SimTprControlOutstations*>(&message)) {
        auto builder = std::make_unique<SimTprExtStatusData>();
        complete = forEachListed(*request, m_simOutstations, kNoAllForm, control(*builder));
        reply = std::move(builder);
    } else if (const auto* request = dynamic_cast<const SimLccDevSoftwareRequest*>(&message)) {
        auto builder = std::make_unique<SimLccDevSoftwareReply>(kLccLink);
        complete = forEachListed(*request, m_simOutstations, kSoftwareFrom, software(*builder));
        reply = std::move(builder);
    } else if (const auto* request = dynamic_cast<const SimLccExtStatusRequest*>(&message)) {
        auto builder = std::make_unique<SimLccExtStatusData>(kLccLink);
        complete = forEachListed(*request, m_simOutstations, kStatusFrom, status(*builder));
        reply = std::move(builder);
    } else if (const auto* request = dynamic_cast<const SimLccControlOutstations*>(&message)) {
        auto builder = std::make_unique<SimLccExtStatusData>(kLccLink);
        complete = forEachListed(*request, m_simOutstations, kNoAllForm, control(*builder));
        reply = std::move(builder);
    } else {
        // Not a list request: no reply.
        return nullptr;
    }
    if (!complete) {
        // Nothing of a partly built reply goes out.
        return makeReject(message.getBytes()[0], msn, psn, kReasonDestination, ByteSequence());
    }
    return reply;
}

std::unique_ptr<DraskMessage> Transponder::applySiteData(const DraskMessage& message)
{
    // dispatchSimMessage calls this only for a SimSiteData message, so the reference cast holds.
    const auto& siteData = dynamic_cast<const SimSiteData&>(message);
    m_responding = true;
    m_siteDataReceived = true;
    // The previous simulated outstations go before the new list is built; an address the list
    // repeats is skipped by makeSimOutstation.
    clearSimOutstations();
    std::uint8_t address = 0;
    for (std::int32_t index = 0; siteData.getOutstationAddress(index, address); ++index) {
        makeSimOutstation(address);
    }
    std::uint16_t crc = 0;
    siteData.getCrc(crc);
    setSiteDataStatus(crc);
    // With the clock already set, the transponder goes straight to NORMAL (byte 2 takes 0x2F),
    // queues its station status, then each outstation's time and status. Without a clock it waits
    // in INITIALISATION for the first UPDATE TIME, which does the same in applyUpdateTime.
    if (m_clockSet) {
        addToStatusByte2(0x2F);
        queueMessage(makeStationStatusMessage());
        const Timestamp now = m_clock.now();
        for (const OutstationPointer& outstation : simOutstationsSnapshot()) {
            queueMessage(outstation->setTimeAndReportStatus(now));
        }
    }
    post(WM_VESK_DEVICE_TREE_RESET, 0, getAddress());
    post(WM_VESK_STATION_STATUS_CHANGED, 0, getAddress());
    // The acknowledgement is the direct reply; the status messages above wait in the queues.
    return std::make_unique<SimAcknowledge>(kSiteDataCode);
}

std::unique_ptr<DraskMessage> Transponder::applyPreparedSiteData(const DraskMessage& message,
                                                                 std::int32_t msn, std::int32_t psn)
{
    const auto& siteData = dynamic_cast<const SimSiteData&>(message);
    m_responding = true;
    // Only the addresses this message newly entered, so a refusal takes back exactly these, and
    // only these get their status queued.
    std::vector<std::uint8_t> listed;
    std::uint8_t address = 0;
    for (std::int32_t index = 0; siteData.getOutstationAddress(index, address); ++index) {
        const OutstationPointer prepared = findIn(m_preparedOutstations, address);
        if (!prepared) {
            // Refused site data changes nothing: a later UPDATE TIME must not bring the
            // transponder to NORMAL mode with part of the outstations it was refused for.
            for (const std::uint8_t entry : listed) {
                m_simOutstations.erase(entry);
            }
            m_siteDataMismatch = true;
            return makeReject(kSiteDataCode, msn, psn, kReasonData,
                              ByteSequence{kDetailSiteData, address});
        }
        // Borrowed: the prepared map keeps owning it. A repeated address changes nothing.
        if (m_simOutstations.emplace(address, prepared).second) {
            listed.push_back(address);
        }
    }
    // The received flag and the new CRC are set only after every listed address was found among
    // the prepared outstations.
    m_siteDataReceived = true;
    std::uint16_t crc = 0;
    siteData.getCrc(crc);
    setSiteDataStatus(crc);
    if (m_clockSet) {
        addToStatusByte2(0x2F);
        queueMessage(makeStationStatusMessage());
        const Timestamp now = m_clock.now();
        for (const std::uint8_t entry : listed) {
            if (const OutstationPointer outstation = findIn(m_simOutstations, entry)) {
                queueMessage(outstation->setTimeAndReportStatus(now));
            }
        }
    }
    // A successful site data clears the mismatch that an earlier refusal set.
    m_siteDataMismatch = false;
    return std::make_unique<SimAcknowledge>(kSiteDataCode);
}

void Transponder::applyUpdateTime(const Timestamp& time, const DraskMessage& message)
{
    // first is true only for the first UPDATE TIME since the clock was last unset. Example: UPDATE
    // TIME before site data sets the clock but does nothing else, and the later site data then
    // takes the clock-set branch; a second UPDATE TIME after site data only passes the time on to
    // the outstations.
    const bool first = !m_clockSet;
    m_clockSet = true;
    m_clock.set(time);
    if (m_siteDataReceived) {
        if (first) {
            addToStatusByte2(0x2F);
            queueMessage(makeStationStatusMessage());
        }
        for (const OutstationPointer& outstation : simOutstationsSnapshot()) {
            outstation->processSimTransponderRequest(message);
            if (first) {
                // Each outstation's connection is reported once, on the first UPDATE TIME after
                // site data.
                queueMessage(outstation->setSimTransponderConnected(true));
            }
        }
    }
    // The window is told of the time and the station status even when no site data has been
    // received.
    post(WM_VESK_DEVICE_TIME_CHANGED, 0, getAddress());
    post(WM_VESK_STATION_STATUS_CHANGED, 0, getAddress());
}

std::unique_ptr<DraskMessage> Transponder::setSimConnected(bool connected)
{
    Lock lock(m_lock);
    // Both flags follow the link; a disconnect gives no reply.
    m_connected = connected;
    m_responding = connected;
    auto reply = connected ? makeStationStatusMessage() : nullptr;
    post(WM_VESK_STATION_STATUS_CHANGED, 0, getAddress());
    return reply;
}

std::unique_ptr<DraskMessage> Transponder::makeStationStatusReply()
{
    Lock lock(m_lock);
    m_connected = true;
    m_responding = true;
    std::uint8_t statusByte2 = 0;
    m_stationStatus.getStatusByte2(statusByte2);
    StationStatus status = m_stationStatus;
    // Bit 0 (the mode) and the other low bits stay; the upper three go. Example: 0x2F becomes
    // 0x0F, 0x21 becomes 0x01.
    status.setStatusByte2(static_cast<std::uint8_t>(statusByte2 & 0x1F));
    storeStationStatus(status);
    auto reply = makeStationStatusMessage();
    post(WM_VESK_STATION_STATUS_CHANGED, 0, getAddress());
    return reply;
}

void Transponder::resetSimOutstation(std::uint8_t address, bool lccLevel)
{
    Lock lock(m_lock);
    const OutstationPointer outstation = findIn(m_simOutstations, address);
    // An address with no simulated outstation is ignored.
    if (!outstation) {
        return;
    }
    if (!lccLevel) {
        // At transponder level the outstation's time and status go into this transponder's queues,
        // with the clock's current time.
        queueMessage(outstation->setTimeAndReportStatus(m_clock.now()));
        return;
    }
    // At LCC level the outstation is disconnected and connected again; the status from the
    // reconnection goes into the LCC's queues under this transponder's address, and without an LCC
    // or a status nothing is queued.
    outstation->setSimLccConnected(false);
    auto status = outstation->setSimLccConnected(true);
    if (m_lcc && status) {
        m_lcc->queueMessage(std::move(status), getAddress());
    }
    // The clock's time is given only once an UPDATE TIME has set it.
    if (m_clockSet) {
        outstation->acceptLccUpdateTime(m_clock.now());
    }
}

// ---- Behind the simulated LCC.

std::unique_ptr<DraskMessage> Transponder::answerLccSimMessage(const DraskMessage& message,
                                                               std::int32_t msn, std::int32_t psn)
{
    const ByteSequence& bytes = message.getBytes();
    if (bytes.empty()) {
        return nullptr;
    }
    // The fault report reads the LCC's lists: the LCC's lock comes first, as everywhere.
    if (m_lcc) {
        // The LCC's lock is taken before this transponder's so every thread takes the two in the
        // same order.
        Lock lccLock(m_lcc->getLock());
        Lock lock(m_lock);
        if (auto reject = checkMode(bytes[0], msn, psn)) {
            return reject;
        }
        return dispatchLccSimMessage(message, msn, psn);
    }
    // Without an LCC only this transponder's lock is needed; a fault report then comes out empty.
    Lock lock(m_lock);
    if (auto reject = checkMode(bytes[0], msn, psn)) {
        return reject;
    }
    return dispatchLccSimMessage(message, msn, psn);
}

std::unique_ptr<DraskMessage> Transponder::dispatchLccSimMessage(const DraskMessage& message,
                                                                 std::int32_t msn, std::int32_t psn)
{
    // No sequence-error check at this level: the simulated LCC has checked the packet sequence
    // before calling.
    if (dynamic_cast<const SimLccReset*>(&message)) {
        restartOnReset();
        return std::make_unique<SimLccAcknowledge>(kResetCode);
    }
    if (const auto* deviceData = dynamic_cast<const SimLccDeviceData*>(&message)) {
        return answerDeviceData(deviceData->getOutstationAddress(), message, msn, psn);
    }
    if (dynamic_cast<const SimLccRequestFaultReport*>(&message)) {
        return answerFaultReport();
    }
    if (dynamic_cast<const SimLccControlOutstations*>(&message) ||
        dynamic_cast<const SimLccDevSoftwareRequest*>(&message) ||
        dynamic_cast<const SimLccExtStatusRequest*>(&message)) {
        return answerList(message, msn, psn);
    }
    if (dynamic_cast<const SimLccAlertAcknowledge*>(&message)) {
        // An alert acknowledgement only marks the transponder as responding; no outstation is
        // told.
        m_responding = true;
        return nullptr;
    }
    if (dynamic_cast<const SimLccSiteData*>(&message)) {
        return applyLccSiteData(message);
    }
    if (const auto* updateTime = dynamic_cast<const SimLccUpdateTime*>(&message)) {
        Timestamp time(0, 0, 0);
        updateTime->getTime(time);
        // The time notification carries 0 and this transponder's address; startAtLcc passes its
        // own pair instead.
        applyLccUpdateTime(time, 0, getAddress());
        return nullptr;
    }
    if (dynamic_cast<const SimLccStationStatusRequest*>(&message)) {
        m_responding = true;
        addToStatusByte2(0x20);
        return makeStationStatusMessage();
    }
    return nullptr;
}

std::unique_ptr<DraskMessage> Transponder::applyLccSiteData(const DraskMessage& message)
{
    // dispatchLccSimMessage calls this only for a SimLccSiteData message, so the reference cast
    // holds.
    const auto& siteData = dynamic_cast<const SimLccSiteData&>(message);
    // Unlike site data at transponder level, this also marks the link connected and, further on,
    // the station status as received.
    m_connected = true;
    m_responding = true;
    m_siteDataReceived = true;
    clearSimOutstations();
    std::uint8_t address = 0;
    for (std::int32_t index = 0; siteData.getAddress(index, address); ++index) {
        makeSimOutstation(address);
    }
    std::uint16_t crc = 0;
    siteData.getCrc(crc);
    setSiteDataStatus(crc);
    // With the clock set, byte 2 takes 0x2F and each outstation is connected at LCC level, its
    // status queued, then given the clock's time. Without a clock only the station status is
    // queued, with byte 2 unchanged.
    if (m_clockSet) {
        addToStatusByte2(0x2F);
        queueMessage(makeStationStatusMessage());
        const Timestamp now = m_clock.now();
        for (const OutstationPointer& outstation : simOutstationsSnapshot()) {
            queueMessage(outstation->setSimLccConnected(true));
            outstation->acceptLccUpdateTime(now);
        }
    } else {
        queueMessage(makeStationStatusMessage());
    }
    m_stationStatusReceived = true;
    post(WM_VESK_DEVICE_TREE_RESET, 0, getAddress());
    post(WM_VESK_STATION_STATUS_CHANGED, 0, getAddress());
    return std::make_unique<SimLccAcknowledge>(kSiteDataCode);
}

void Transponder::applyLccUpdateTime(const Timestamp& time, std::uintptr_t timeWParam,
                                     std::intptr_t timeLParam)
{
    // The same first-time rule as applyUpdateTime, with the outstations handled at LCC level and
    // the notification's parameters chosen by the caller.
    const bool first = !m_clockSet;
    m_clockSet = true;
    m_clock.set(time);
    if (m_siteDataReceived) {
        if (first) {
            addToStatusByte2(0x2F);
            queueMessage(makeStationStatusMessage());
        }
        for (const OutstationPointer& outstation : simOutstationsSnapshot()) {
            outstation->acceptLccUpdateTime(time);
            if (first) {
                queueMessage(outstation->setSimLccConnected(true));
            }
        }
    }
    post(WM_VESK_DEVICE_TIME_CHANGED, timeWParam, timeLParam);
    post(WM_VESK_STATION_STATUS_CHANGED, 0, getAddress());
}

void Transponder::startAtLcc(const Timestamp& time)
{
    Lock lock(m_lock);
    // The notification carries this transponder's address and the LCC's address, 0 without an LCC.
    applyLccUpdateTime(time, getAddress(), m_lcc ? m_lcc->getAddress() : 0);
}

std::unique_ptr<DraskMessage> Transponder::setLccSimConnected(bool connected)
{
    Lock lock(m_lock);
    // The station status counts as received exactly while the simulated link is connected.
    m_stationStatusReceived = connected;
    m_connected = connected;
    m_responding = connected;
    auto reply = connected ? makeStationStatusMessage() : nullptr;
    post(WM_VESK_STATION_STATUS_CHANGED, 0, getAddress());
    return reply;
}

void Transponder::prepareForSimulatedLcc()
{
    // The transponder is cleared before this function takes the lock; the extended status,
    // software modification and stores type are then set to the start values of a transponder made
    // by the simulated LCC.
    clearToInitialState();
    Lock lock(m_lock);
    m_extendedStatus.setStatusBytes(0x22, 1);
    m_extendedStatus.setLoopStatus(0, 0, 0, 0);
    m_extendedStatus.setExceptionCode(0, 0);
    m_extendedStatus.setConfigurationCheck(0, 0);
    m_softwareModification = 255;
    m_storesTypeNumber = 255;
    postCommsStatus();
}

ExtendedStatus Transponder::getExtendedStatus() const
{
    Lock lock(m_lock);
    // Returned as a copy taken under the lock.
    return m_extendedStatus;
}

void Transponder::sendLccStationStatus()
{
    Lock lock(m_lock);
    // The reset comes before the station status is built, so the queued status is that of the
    // reset state; queued messages can only be taken once both flags are set just below.
    resetSimulation();
    queueMessage(makeStationStatusMessage());
    m_connected = true;
    m_responding = true;
    post(WM_VESK_STATION_STATUS_CHANGED, 0, getAddress());
    post(WM_VESK_DEVICE_TREE_RESET, 0, getAddress());
}

void Transponder::copyOutstations(const Transponder& configured)
{
    // Copying from itself would find its own copies already made, so it returns at once.
    if (&configured == this) {
        return;
    }
    // The configured transponder's outstations change only while a configuration loads; its
    // addresses are read first so that no two transponders' locks are held together.
    const std::vector<std::uint8_t> addresses = configured.getOutstationAddresses();
    for (const std::uint8_t address : addresses) {
        const DynamicOutstation* source = configured.getOutstation(address);
        // An address whose configured outstation has gone, or that already has a copy, is skipped,
        // so a repeated call only adds the addresses still missing.
        if (!source || getCopiedOutstation(address)) {
            continue;
        }
        // The copy belongs to this transponder and only its simulation data come from the
        // configured outstation; addCopiedOutstation enters it under the lock.
        auto copy = std::make_shared<DynamicOutstation>(this, address, m_window, m_lcc);
        copy->copySimulationData(*source);
        addCopiedOutstation(copy);
    }
}
