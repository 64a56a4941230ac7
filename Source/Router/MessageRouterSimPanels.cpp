/*
 * Builds and sends simulated reply messages (extended status, alerts, traffic data, station status
 * and fault reports) for the simulation panels at three levels: outstation, transponder and LCC.
 * Each public panel sender forwards to a level-generic sender, which finds the simulated device
 * through findSimOutstation or the LCC, fills a message with builderFor's level builder or a fixed
 * message class, and passes it to sendSimPanelMessage. That shared path chooses reply and logging
 * behaviour by level. Every sender returns 0 when the LCC, device, alert or fault cannot be found,
 * or when the send itself yields tag 0.
 */
#include <memory>
#include <string>
#include <vector>

#include "Configuration/DynamicOutstation.h"
#include "Configuration/LCC.h"
#include "Configuration/LccLevelMessageBuilder.h"
#include "Configuration/OutstationLevelMessageBuilder.h"
#include "Configuration/Transponder.h"
#include "Configuration/TransponderLevelMessageBuilder.h"
#include "Logger/Logger.h"
#include "Protocol/Lcc/SimLccFaultReport.h"
#include "Protocol/Lcc/SimLccStationStatusData.h"
#include "Protocol/Simulation/SimStationStatusData.h"
#include "Protocol/Simulation/SimTprFaultReport.h"
#include "Protocol/Transponder/FaultReport.h"
#include "Protocol/Transponder/StationStatus.h"
#include "Router/MessageRouter.h"

// The senders of the simulated-reply panels. The three levels build the same messages with their
// own classes (the model's level builders), so each sender is written once for all levels.

namespace {

// Fault type codes compared with getFaultType in sendSimLevelFaultReport; a fault of either type
// is redirected to its transponder's address.
constexpr std::uint8_t kFaultUnobtainable = 1;
constexpr std::uint8_t kFaultNotResponding = 15;
// Sites are numbered 1 to kSites; sendSimLevelTrafficData sends traffic records whose site falls
// outside that range in no message.
constexpr int kSites = 4;

}  // namespace

// Returns a null pointer when there is no LCC, the owner is missing, or the level is not one of
// the three handled below. The transponder and outstation arguments are used only where the level
// needs them, and the transponder is ignored at outstation level.
std::shared_ptr<DynamicOutstation> MessageRouter::findSimOutstation(SimLevel level,
                                                                    std::uint8_t transponder,
                                                                    std::uint8_t outstation) const
{
    if (m_lcc == nullptr)
        return nullptr;
    switch (level) {
    // The aliasing constructor with an empty owner gives a non-owning pointer, so no reference
    // count is shared and nothing is deleted through it. If findConfiguredOutstation returns null,
    // the result compares false, as the callers expect.
    case SimLevel::Outstation:
        // A configured outstation lives as long as the configuration: nothing to share.
        return std::shared_ptr<DynamicOutstation>(std::shared_ptr<DynamicOutstation>(),
                                                  findConfiguredOutstation(outstation));
    case SimLevel::Transponder: {
        // Transponder level looks the transponder up among the LCC's transponders with
        // getTransponder, while LCC level below uses getSimTransponder.
        Transponder* owner = m_lcc->getTransponder(transponder);
        return owner == nullptr ? nullptr : owner->getSimOutstation(outstation);
    }
    case SimLevel::Lcc: {
        const LCC::TransponderPointer owner = m_lcc->getSimTransponder(transponder);
        return owner ? owner->getSimOutstation(outstation) : nullptr;
    }
    }
    // Reached only for a SimLevel value that matches none of the cases above.
    return nullptr;
}

namespace {

// Outstation level takes precedence over the LCC flag, and the transponder builder is the fallback
// when neither flag is set.
const SimulatedMessageBuilder& builderFor(bool outstationLevel, bool lccLevel)
{
    if (outstationLevel)
        return OutstationLevelMessageBuilder::get();
    if (lccLevel)
        return LccLevelMessageBuilder::get();
    return TransponderLevelMessageBuilder::get();
}

}  // namespace

// A tag of 0 means the send failed, and nothing is logged then. Outstation level always sends with
// reply false, whatever the caller passes, and logs with the endpoint only when logsWhenQueued
// allows it for that address. Other levels pass reply through and log every message that was sent.
MessageTag MessageRouter::sendSimPanelMessage(SimLevel level, std::uint8_t address,
                                              const std::string& endpoint,
                                              const DraskMessage& message, bool reply)
{
    if (level == SimLevel::Outstation) {
        const MessageTag tag = send(address, message, endpoint, false);
        if (tag != 0 && logsWhenQueued(address))
            m_logger.logMessageAt(address, endpoint, message, isIpLink(), false, false);
        return tag;
    }
    const MessageTag tag = send(address, message, endpoint, reply);
    if (tag != 0)
        m_logger.logMessage(address, message, false, false, false);
    return tag;
}

MessageTag MessageRouter::sendSimLevelExtendedStatus(SimLevel level, std::uint8_t transponder,
                                                     std::uint8_t outstation,
                                                     const std::string& endpoint)
{
    const std::shared_ptr<DynamicOutstation> device =
        findSimOutstation(level, transponder, outstation);
    if (!device)
        return 0;
    // The status is copied out of the device first, so the builder works on a snapshot rather than
    // the live device.
    ExtendedStatus status;
    device->copyExtendedStatus(status);
    const bool outstationLevel = level == SimLevel::Outstation;
    const std::unique_ptr<DraskMessage> message =
        builderFor(outstationLevel, level == SimLevel::Lcc).makeExtendedStatus(outstation, status);
    // At outstation level the message goes straight to the outstation on the caller's endpoint.
    // Otherwise it is marked for the LCC link and sent to the transponder on the serial endpoint,
    // so the endpoint argument goes unused there.
    if (outstationLevel)
        return sendSimPanelMessage(level, outstation, endpoint, *message, false);
    markLccLink(*message, transponder);
    return sendSimPanelMessage(level, transponder, kSerialEndpoint, *message, false);
}

MessageTag MessageRouter::sendSimLevelAlert(SimLevel level, std::uint8_t transponder,
                                            std::uint8_t outstation, std::int32_t sequenceNumber,
                                            const std::string& endpoint)
{
    const std::shared_ptr<DynamicOutstation> device =
        findSimOutstation(level, transponder, outstation);
    if (!device)
        return 0;
    Timestamp time;
    std::int32_t type = 0;
    std::int32_t site = 0;
    std::int32_t value = 0;
    // Only an alert the outstation still holds active can be sent again.
    if (!device->findAlert(sequenceNumber, time, type, site, value))
        return 0;
    const bool outstationLevel = level == SimLevel::Outstation;
    const std::unique_ptr<DraskMessage> message =
        builderFor(outstationLevel, level == SimLevel::Lcc)
            .makeAlert(outstation, time, type, sequenceNumber, site, value);
    if (outstationLevel)
        return sendSimPanelMessage(level, outstation, endpoint, *message, false);
    markLccLink(*message, transponder);
    // Above outstation level the alert goes to the transponder with an empty endpoint and asks for
    // a reply, unlike extended status, which uses the serial endpoint with no reply.
    return sendSimPanelMessage(level, transponder, std::string(), *message, true);
}

MessageTag MessageRouter::sendSimLevelTrafficData(SimLevel level, std::uint8_t transponder,
                                                  std::uint8_t outstation,
                                                  const std::string& endpoint)
{
    const std::shared_ptr<DynamicOutstation> device =
        findSimOutstation(level, transponder, outstation);
    if (!device)
        return 0;
    Timestamp time;
    std::uint8_t selection = 0;
    std::uint16_t crc = 0;
    std::int32_t records = 0;
    // The header gives the record count that the loop below reads. A negative count reserves
    // nothing and runs no iteration.
    device->getTrafficDataHeader(time, selection, crc, records);
    // Each record read with lane entry 0: one location of one statistics set.
    std::vector<SimulatedLaneEntry> entries;
    entries.reserve(static_cast<std::size_t>(records > 0 ? records : 0));
    for (std::int32_t record = 0; record < records; ++record) {
        std::int32_t site = 0;
        std::int32_t lane = 0;
        SimulatedLaneEntry entry;
        // The device fills the measurement fields of the entry directly, while site and lane come
        // back as int32 and are narrowed to uint8 next.
        device->getTrafficData(record, 0, site, lane, entry.speed, entry.flow1, entry.flow2,
                               entry.flow3, entry.flow4, entry.headway, entry.occupancy);
        entry.site = static_cast<std::uint8_t>(site);
        entry.lane = static_cast<std::uint8_t>(lane);
        entries.push_back(entry);
    }
    const bool outstationLevel = level == SimLevel::Outstation;
    const SimulatedMessageBuilder& builder = builderFor(outstationLevel, level == SimLevel::Lcc);
    MessageTag tag = 0;
    // One message per site that has records, sites in ascending order.
    for (int site = 1; site <= kSites; ++site) {
        std::vector<SimulatedLaneEntry> ofSite;
        for (const SimulatedLaneEntry& entry : entries)
            if (entry.site == site)
                ofSite.push_back(entry);
        if (ofSite.empty())
            continue;
        const std::unique_ptr<DraskMessage> message =
            builder.makeTrafficData(outstation, 1, time, crc, selection, ofSite);
        if (outstationLevel) {
            tag = sendSimPanelMessage(level, outstation, endpoint, *message, false);
        } else {
            markLccLink(*message, transponder);
            tag = sendSimPanelMessage(level, transponder, std::string(), *message, true);
        }
    }
    // Only the tag of the last message sent is returned, so a failed earlier site is not reported.
    // The result is 0 when no record has a site from 1 to kSites.
    return tag;
}

MessageTag MessageRouter::sendSimLevelStationStatus(SimLevel level, std::uint8_t address)
{
    if (m_lcc == nullptr)
        return 0;
    StationStatus status;
    std::unique_ptr<DraskMessage> message;
    // At LCC level the status comes from the LCC itself and the address is only the destination.
    // Any other level reads the status of the transponder at that address.
    if (level == SimLevel::Lcc) {
        m_lcc->getStationStatus(status);
        message = std::make_unique<SimLccStationStatusData>(status, 1);
    } else {
        Transponder* transponder = m_lcc->getTransponder(address);
        if (transponder == nullptr)
            return 0;
        transponder->getStationStatus(status);
        message = std::make_unique<SimStationStatusData>(status);
    }
    // Station status is always sent on the serial endpoint without asking for a reply.
    return sendSimPanelMessage(level, address, kSerialEndpoint, *message, false);
}

MessageTag MessageRouter::sendSimLevelFaultReport(SimLevel level, std::uint8_t address,
                                                  std::uint32_t idLow, std::uint32_t idHigh)
{
    if (m_lcc == nullptr)
        return 0;
    std::unique_ptr<DraskMessage> message;
    // The destination defaults to the caller's address and changes only for an LCC fault of one of
    // the two redirected types.
    std::uint8_t destination = address;
    if (level == SimLevel::Lcc) {
        const LCC::FaultPointer fault = m_lcc->findFault(idLow, idHigh);
        if (!fault)
            return 0;
        // A transponder that cannot be reached is reported under its own address.
        const std::uint8_t type = fault->getFaultType();
        if (type == kFaultUnobtainable || type == kFaultNotResponding)
            destination = fault->getTransponderAddress();
        message = std::make_unique<SimLccFaultReport>(
            *fault, static_cast<std::uint8_t>(destination == m_lcc->getAddress() ? 1 : 0));
    } else {
        Transponder* transponder = m_lcc->getTransponder(address);
        if (transponder == nullptr)
            return 0;
        // The fault is looked up on the transponder named by address, so an unknown transponder
        // and an unknown fault both give 0.
        const Transponder::FaultPointer fault = transponder->findFault(idLow, idHigh);
        if (!fault)
            return 0;
        message = std::make_unique<SimTprFaultReport>(*fault);
    }
    // Both levels send the report with an empty endpoint and ask for a reply.
    return sendSimPanelMessage(level, destination, std::string(), *message, true);
}

// ---- The panel senders ----

MessageTag MessageRouter::sendSimExtendedStatusReply(std::uint8_t address,
                                                     const std::string& endpoint)
{
    // The transponder argument 0 is ignored, because findSimOutstation does not read it at
    // outstation level.
    return sendSimLevelExtendedStatus(SimLevel::Outstation, 0, address, endpoint);
}

MessageTag MessageRouter::sendSimDraskAlert(std::uint8_t address, std::int32_t sequenceNumber,
                                            std::int32_t /*ignored*/, const std::string& endpoint)
{
    // The third parameter is ignored, and the alert is found by sequence number alone.
    return sendSimLevelAlert(SimLevel::Outstation, 0, address, sequenceNumber, endpoint);
}

MessageTag MessageRouter::sendSimTrafficData(std::uint8_t address, const std::string& endpoint)
{
    return sendSimLevelTrafficData(SimLevel::Outstation, 0, address, endpoint);
}

MessageTag MessageRouter::sendSimTprStationStatus(std::uint8_t transponder)
{
    // Transponder station status goes to the transponder's own address.
    return sendSimLevelStationStatus(SimLevel::Transponder, transponder);
}

MessageTag MessageRouter::sendSimTprFaultReport(std::uint8_t transponder, std::uint32_t idLow,
                                                std::uint32_t idHigh)
{
    return sendSimLevelFaultReport(SimLevel::Transponder, transponder, idLow, idHigh);
}

MessageTag MessageRouter::sendSimTprExtStatusData(std::uint8_t transponder, std::uint8_t outstation)
{
    // The empty endpoint is ignored, since above outstation level the extended status is sent on
    // the serial endpoint.
    return sendSimLevelExtendedStatus(SimLevel::Transponder, transponder, outstation,
                                      std::string());
}

MessageTag MessageRouter::sendSimTprDraskAlert(std::uint8_t transponder, std::uint8_t outstation,
                                               std::int32_t sequenceNumber)
{
    // The empty endpoint matches what sendSimLevelAlert sends with above outstation level, so no
    // caller endpoint is needed.
    return sendSimLevelAlert(SimLevel::Transponder, transponder, outstation, sequenceNumber,
                             std::string());
}

MessageTag MessageRouter::sendSimTprTrafficData(std::uint8_t transponder, std::uint8_t outstation)
{
    // One message is sent per site with records, and the tag of the last one is returned.
    return sendSimLevelTrafficData(SimLevel::Transponder, transponder, outstation, std::string());
}

MessageTag MessageRouter::sendSimLccStationStatus(std::uint8_t address)
{
    // The address is only the destination, because the status itself is read from the LCC.
    return sendSimLevelStationStatus(SimLevel::Lcc, address);
}

MessageTag MessageRouter::sendSimLccExtStatusData(std::uint8_t transponder, std::uint8_t outstation)
{
    return sendSimLevelExtendedStatus(SimLevel::Lcc, transponder, outstation, std::string());
}

MessageTag MessageRouter::sendSimLccDraskAlert(std::uint8_t transponder, std::uint8_t outstation,
                                               std::int32_t sequenceNumber)
{
    // The outstation is found through the LCC's simulated transponder rather than through a
    // configured one.
    return sendSimLevelAlert(SimLevel::Lcc, transponder, outstation, sequenceNumber, std::string());
}

MessageTag MessageRouter::sendSimLccTrafficData(std::uint8_t transponder, std::uint8_t outstation)
{
    return sendSimLevelTrafficData(SimLevel::Lcc, transponder, outstation, std::string());
}

MessageTag MessageRouter::sendSimLccFaultReport(std::uint8_t address, std::uint32_t idLow,
                                                std::uint32_t idHigh)
{
    // The fault may be redirected to its transponder's address depending on its type.
    return sendSimLevelFaultReport(SimLevel::Lcc, address, idLow, idHigh);
}
