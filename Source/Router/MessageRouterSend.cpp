/*
 * Builds and sends the router's outgoing requests on the outstation link (serial or IP), the
 * transponder link and the LCC link. Each public send method fills a route and calls one shared
 * builder per request kind. The builder makes the message from the configuration, from caller data
 * or, on a resend, from data kept in the router's tables, resets the retry record on a fresh send,
 * and hands the message to a deliver step that sends and logs it. Delivery goes through send and
 * dispatch, which choose a station operation by operating mode; these operations take a new tag,
 * most tell the script hooks, then queue the bytes and record the request for tracking. Shared
 * tables are touched under m_tableLock, and the numbered links take the message number, queue and
 * track in one locked step.
 */
#include "Router/MessageRouter.h"

#include <memory>

#include "Comms/CommsStatistics.h"
#include "Comms/IpSlaveLookup.h"
#include "Comms/Polled/SecondaryStation.h"
#include "Comms/Polled/SlaveLookup.h"
#include "Configuration/LCC.h"
#include "Configuration/StaticOutstation.h"
#include "Configuration/Transponder.h"
#include "Logger/Logger.h"
#include "Protocol/Lcc/LccControlOutstations.h"
#include "Protocol/Lcc/LccDeviceData.h"
#include "Protocol/Lcc/LccDevicePoll.h"
#include "Protocol/Lcc/LccDeviceSoftwareRequest.h"
#include "Protocol/Lcc/LccExtendedStatusDataRequest.h"
#include "Protocol/Lcc/LccPoll.h"
#include "Protocol/Lcc/LccRequestFaultReport.h"
#include "Protocol/Lcc/LccReset.h"
#include "Protocol/Lcc/LccSiteData.h"
#include "Protocol/Lcc/LccStationStatusRequest.h"
#include "Protocol/Lcc/LccUpdateTime.h"
#include "Protocol/Outstation/DeviceData.h"
#include "Protocol/Outstation/DeviceModificationRequest.h"
#include "Protocol/Outstation/ExtendedStatusRequest.h"
#include "Protocol/Outstation/OutstationControl.h"
#include "Protocol/Outstation/OutstationUpdateTime.h"
#include "Protocol/Records/LoopConfiguration.h"
#include "Protocol/Transponder/TransponderControlOutstations.h"
#include "Protocol/Transponder/TransponderDeviceData.h"
#include "Protocol/Transponder/TransponderDeviceSoftwareRequest.h"
#include "Protocol/Transponder/TransponderExtendedStatusDataRequest.h"
#include "Protocol/Transponder/TransponderRequestFaultReport.h"
#include "Protocol/Transponder/TransponderReset.h"
#include "Protocol/Transponder/TransponderSiteData.h"
#include "Protocol/Transponder/TransponderStationStatusRequest.h"
#include "Protocol/Transponder/TransponderUpdateTime.h"
#include "Router/ScriptHooks.h"

// The transponder link and the LCC link carry the same requests with twin message classes; a
// route says which link, and on the LCC link which endpoint ("0.0.0.0" for LAPB).
struct MessageRouter::LinkRoute {
    bool lcc = false;
    // Only read when lcc is true. Transponder-link requests always go through kSerialEndpoint.
    std::string endpoint;
};

// The outstation link, serial (no endpoint) or over IP. IP requests are logged before they are
// sent; a plain log leaves the endpoint out of the entry.
struct MessageRouter::OutstationRoute {
    // Points at the caller's string and is read only during the call; null selects the serial
    // path.
    const std::string* endpoint = nullptr;
    bool plainLog = false;
    // Set only by sendIpOutstationControlWith. It keeps the sent control data for a resend even
    // when isIpLink is false.
    bool keepWithoutIpLink = false;
};

namespace {

// Outstation request kinds: 0 device modification, 1 extended status, 2 device data, 3 control.
constexpr int kOsControl = 3;

// Transponder/LCC request kinds (1 to 10, stored from 0).
constexpr int kRequestFaultReport = 0;
// These indices select the row of m_tprRequests, and resetLinkRequest clears that row on a fresh
// send.
constexpr int kStationStatusRequest = 1;
constexpr int kDeviceSoftwareRequest = 2;
constexpr int kSiteData = 3;
constexpr int kDeviceData = 4;
constexpr int kExtendedStatusDataRequest = 5;
constexpr int kControlOutstations = 6;
constexpr int kReset = 7;
constexpr int kLccPoll = 8;
// Device poll is the last kind; polls carry no flag and no kept data.
constexpr int kDevicePoll = 9;

// Request parameters: the outstation each request carried.
constexpr int kParameterDeviceSoftware = 0;
constexpr int kParameterExtendedStatus = 1;
constexpr int kParameterDeviceData = 2;
constexpr int kParameterControl = 3;

// Which LCC-link flag a flag-carrying request keeps for its resend.
int lccFlagIndex(int kind)
{
    switch (kind) {
    case kSiteData:
        return 0;
    case kStationStatusRequest:
        return 1;
    case kReset:
        return 2;
    case kRequestFaultReport:
        return 3;
    default:
        return -1;
    }
}

int parameterKindOf(int kind)
{
    // Every kind other than device software maps to the extended-status row. Only those two kinds
    // are passed in.
    return kind == kDeviceSoftwareRequest ? kParameterDeviceSoftware : kParameterExtendedStatus;
}

// The message of one link: the LCC classes take the LCC-link flag as their last argument.
template <class TprMessage, class LccMessage, class... Fields>
std::unique_ptr<DraskMessage> makeLinkMessage(bool lcc, std::uint8_t lccLink,
                                              const Fields&... fields)
{
    // Example: with lcc true, makeLinkMessage<TransponderDeviceData, LccDeviceData>(true, 1,
    // target, ...) builds LccDeviceData(target, ..., 1). With lcc false the flag is dropped and
    // TransponderDeviceData(target, ...) is built.
    if (lcc)
        return std::make_unique<LccMessage>(fields..., lccLink);
    return std::make_unique<TprMessage>(fields...);
}

}  // namespace

// ---- Dispatch and station operations ----

MessageTag MessageRouter::send(std::uint8_t address, const DraskMessage& message,
                               const std::string& endpoint, bool reply)
{
    // The queued result is discarded here; deliverOutstationRequest calls dispatch directly when
    // it needs to know whether the bytes left.
    bool queued = false;
    return dispatch(getMode(), address, message, endpoint, reply, queued);
}

MessageTag MessageRouter::dispatch(OperatingMode mode, std::uint8_t address,
                                   const DraskMessage& message, const std::string& endpoint,
                                   bool reply, bool& queued)
{
    // Stays 0 for modes that send nothing, so callers treat 0 as not sent.
    MessageTag tag = 0;
    switch (mode) {
    case OperatingMode::TransponderOutstation:
        tag = sendToOutstation(address, message);
        break;
    case OperatingMode::LccTransponder:
        tag = sendToTransponder(address, message, reply);
        break;
    case OperatingMode::OutstationSimulation:
        tag = sendFromSimOutstation(address, message);
        break;
    case OperatingMode::TransponderSimulation:
        tag = sendFromSimTransponder(address, message, reply);
        break;
    case OperatingMode::LccSimulation:
        tag = sendFromSimLcc(address, message, reply);
        break;
    case OperatingMode::InstationOutstation:
        // Returns at once so that queued keeps the value the IP operation set. That operation can
        // return a tag with queued false when the station stayed unconnected.
        return queueOnIpOutstation(address, message, endpoint, queued);
    case OperatingMode::InstationLcc:
        tag = sendToLcc(address, message, reply);
        break;
    case OperatingMode::InstationLccIp:
        tag = sendToIpLcc(address, message, endpoint, reply);
        break;
    case OperatingMode::OutstationSimulationIp:
        tag = sendFromIpSimOutstation(address, message, endpoint);
        break;
    default:
        // The OAL modes only listen: no request, reply or acknowledgement ever leaves.
        break;
    }
    // For every other mode, queued simply mirrors a nonzero tag.
    queued = tag != 0;
    return tag;
}

void MessageRouter::noteTransmitted(std::uint8_t address, MessageTag tag,
                                    const DraskMessage& message)
{
    // Without a script processor this does nothing. Broadcasts are reported with tag 0.
    if (ScriptHooks* processor = getProcessor())
        processor->noteTransmittedMessage(address, tag, message.bytes());
}

MessageTag MessageRouter::sendToOutstation(std::uint8_t address, const DraskMessage& message)
{
    // 0 means not sent: the address is not a device address, there is no polled lookup, or no
    // station answers to the address.
    if (!isDeviceAddress(address) || m_slaveLookup == nullptr)
        return 0;
    SecondaryStation* station = m_slaveLookup->getStation(address);
    if (station == nullptr)
        return 0;
    // The script is told of the tag before the bytes are queued, so it already knows the tag by
    // the time any reply can come back.
    const MessageTag tag = nextTag();
    noteTransmitted(address, tag, message);
    station->queueMessage(tag, message.getBytes());
    trackSentMessage(address, message, 0);
    return tag;
}

MessageTag MessageRouter::sendToTransponder(std::uint8_t address, const DraskMessage& message,
                                            bool reply)
{
    // Same refusals as sendToOutstation, then the bytes are queued behind a header carrying
    // address, 1 and the message number.
    if (!isDeviceAddress(address) || m_slaveLookup == nullptr)
        return 0;
    SecondaryStation* station = m_slaveLookup->getStation(address);
    if (station == nullptr)
        return 0;
    // Tag and script notice come before the lock, so only the numbered steps are serialised.
    const MessageTag tag = nextTag();
    noteTransmitted(address, tag, message);
    // The number is given out, queued and recorded in one step, so that a reply cannot be
    // matched against the number of a request another thread sends meanwhile.
    std::lock_guard lock(m_tableLock);
    const std::uint8_t number = nextMessageNumber(reply);
    station->queueMessageWithHeader(tag, address, 1, number, message.getBytes());
    trackSentMessage(address, message, 0, number);
    return tag;
}

MessageTag MessageRouter::sendToLcc(std::uint8_t address, const DraskMessage& message, bool reply)
{
    // Needs the LAPB driver instead of a polled lookup.
    if (!isDeviceAddress(address) || m_lapbDriver == nullptr)
        return 0;
    // The LAPB link tells the script nothing of what it queues.
    const MessageTag tag = nextTag();
    std::lock_guard lock(m_tableLock);  // number, queue and record in one step
    const std::uint8_t number = nextMessageNumber(reply);
    m_lapbDriver->queueMessage(tag, address, 1, number, message.getBytes());
    trackSentMessage(address, message, 0, number);
    return tag;
}

MessageTag MessageRouter::sendToIpOutstation(std::uint8_t address, const DraskMessage& message,
                                             const std::string& endpoint)
{
    bool queued = false;
    return queueOnIpOutstation(address, message, endpoint, queued);
}

MessageTag MessageRouter::queueOnIpOutstation(std::uint8_t address, const DraskMessage& message,
                                              const std::string& endpoint, bool& queued)
{
    // Cleared first so that every early return reports not queued.
    queued = false;
    if (!isDeviceAddress(address) || m_ipSlaveLookup == nullptr)
        return 0;
    // The endpoint, not the address, selects the IP station; the address only goes to tracking and
    // statistics.
    const IpSlaveLookup::StationPointer station = m_ipSlaveLookup->find(endpoint);
    if (!station)
        return 0;
    // From here on a tag is always returned, even if both send attempts fail; the caller learns
    // the failure only through queued.
    const MessageTag tag = nextTag();
    noteTransmitted(address, tag, message);
    const ByteSequence bytes = message.getBytes();
    queued = station->send(bytes);
    if (!queued) {
        // Not connected: ask for the connection and try once more. The request is timed either
        // way, so a device that stays away is reported by its timeouts.
        station->connect();
        queued = station->send(bytes);
    }
    trackSentMessage(address, message, 0);
    // Transmit statistics are counted whether or not the bytes were queued.
    m_statistics.countTransmitted(address);
    m_statistics.signalTransmit();
    return tag;
}

MessageTag MessageRouter::sendToIpLcc(std::uint8_t address, const DraskMessage& message,
                                      const std::string& endpoint, bool reply)
{
    // 255 is accepted: the LCC's UPDATE TIME goes this way.
    if (address == 0 || m_ipSlaveLookup == nullptr)
        return 0;
    // The endpoint picks the station; a missing one returns 0 before any tag is taken.
    const IpSlaveLookup::StationPointer station = m_ipSlaveLookup->find(endpoint);
    if (!station)
        return 0;
    const MessageTag tag = nextTag();
    noteTransmitted(address, tag, message);
    std::lock_guard lock(m_tableLock);  // number, queue and record in one step
    const std::uint8_t number = nextMessageNumber(reply);
    // The header is packed here, unlike the serial links where the station or driver adds it.
    station->send(packMessageHeader(address, 1, number, message.getBytes()));
    trackSentMessage(address, message, 0, number);
    return tag;
}

MessageTag MessageRouter::sendToLccEndpoint(std::uint8_t address, const std::string& endpoint,
                                            const DraskMessage& message)
{
    // The LAPB endpoint name becomes kSerialEndpoint so that dispatch routes by mode; any other
    // endpoint goes on unchanged. These requests are always sent with reply false.
    if (endpoint == kLapbEndpoint)
        return send(address, message, kSerialEndpoint, false);
    return send(address, message, endpoint, false);
}

void MessageRouter::logLccRequest(std::uint8_t address, const std::string& endpoint,
                                  const DraskMessage& message)
{
    // LAPB requests are logged without an endpoint.
    if (endpoint == kLapbEndpoint) {
        m_logger.logMessage(address, message, false, false, false);
        return;
    }
    // The IP-link flag of the log entry is raised only for requests to the configured LCC's own
    // address.
    const bool ownAddress = m_lcc != nullptr && address == m_lcc->getAddress();
    m_logger.logMessageAt(address, endpoint, message, ownAddress && isIpLink(), false, false);
}

// ---- Look-ups, and the resets of a fresh send ----

StaticOutstation* MessageRouter::findRouterOutstation(std::uint8_t address) const
{
    // Looks under the router's own transponder, which is how outstation-link requests find their
    // configuration.
    return findOutstationOf(getTransponderAddress(), address);
}

StaticOutstation* MessageRouter::findOutstationOf(std::uint8_t transponderAddress,
                                                  std::uint8_t outstation) const
{
    // Null when there is no LCC, no transponder at that address, or no outstation under it.
    if (m_lcc == nullptr)
        return nullptr;
    Transponder* transponder = m_lcc->getTransponder(transponderAddress);
    return transponder != nullptr ? transponder->getStaticOutstation(outstation) : nullptr;
}

std::uint8_t MessageRouter::lccOwnAddress() const
{
    // Falls back to getLccAddress when no LCC configuration is loaded.
    return m_lcc != nullptr ? m_lcc->getAddress() : getLccAddress();
}

std::uint8_t MessageRouter::lccLinkFlagFor(std::uint8_t address) const
{
    // Example: with a configured LCC at address 5, address 5 gives 1 and address 7 gives 0.
    // Without a configuration every address gives 0.
    return m_lcc != nullptr && address == m_lcc->getAddress() ? 1 : 0;
}

int MessageRouter::linkSlot(const LinkRoute& route, std::uint8_t address) const
{
    // On the LCC link every request is kept under the LCC, whichever device it is for.
    const std::uint8_t owner = route.lcc ? getLccAddress() : address;
    // -1 marks no slot, and every table helper below does nothing for it.
    return isDeviceAddress(owner) ? slot(owner) : -1;
}

// Only the retry count is cleared; kind is the row of m_osRequests.
void MessageRouter::resetOutstationRequest(std::uint8_t address, int kind)
{
    // A non-device address has no slot, so nothing is reset.
    if (!isDeviceAddress(address))
        return;
    std::lock_guard lock(m_tableLock);
    m_osRequests[kind][slot(address)].retries = 0;
}

void MessageRouter::resetLinkRequest(int slotIndex, int kind)
{
    if (slotIndex < 0)
        return;
    std::lock_guard lock(m_tableLock);
    // Clears both the retry count and the stored message number of this kind and slot.
    TprRequestRecord& record = m_tprRequests[kind][slotIndex];
    record.retries = 0;
    record.messageNumber = 0;
}

void MessageRouter::storeLinkParameter(int slotIndex, int parameterKind, std::uint8_t outstation)
{
    if (slotIndex < 0)
        return;
    std::lock_guard lock(m_tableLock);
    // Records which outstation the request named so that a later resend can name it again.
    m_requestParameters[parameterKind][slotIndex] = outstation;
}

std::uint8_t MessageRouter::storedLinkParameter(int slotIndex, int parameterKind) const
{
    // No slot gives outstation 0, which then becomes the target of a resend.
    if (slotIndex < 0)
        return 0;
    std::lock_guard lock(m_tableLock);
    return m_requestParameters[parameterKind][slotIndex];
}

// ---- Step 4: send, log, and say whether kept data follows ----

MessageTag MessageRouter::deliverOutstationRequest(const OutstationRoute& route,
                                                   std::uint8_t address,
                                                   const DraskMessage& message)
{
    // On the serial path the request is logged only after it has actually been sent, so a refused
    // request leaves no log entry.
    if (route.endpoint == nullptr) {
        const MessageTag tag = send(address, message, kSerialEndpoint, false);
        if (tag != 0)
            m_logger.logMessage(address, message, false, false, false);
        return tag;
    }
    // Over IP the attempt is logged first and stays in the log; what did not leave is said.
    const std::string& endpoint = *route.endpoint;
    // A plain log omits the endpoint from the entry.
    if (route.plainLog)
        m_logger.logMessage(address, message, false, false, false);
    else
        m_logger.logMessageAt(address, endpoint, message, isIpLink(), false, false);
    bool queued = false;
    // dispatch is called directly, rather than send, because only it reports whether the bytes
    // were queued.
    const MessageTag tag = dispatch(getMode(), address, message, endpoint, false, queued);
    // The log entry written above stays; this adds a note that the request did not leave.
    if (!queued)
        logMessageNotSent(message, "OS " + endpoint);
    return tag;
}

bool MessageRouter::keepsOutstationData(const OutstationRoute& route, MessageTag tag) const
{
    // Nothing is kept when the send was refused.
    if (tag == 0)
        return false;
    // Serial sends always keep data; IP sends keep it only on an IP link or when the route asks
    // for it.
    return route.endpoint == nullptr || route.keepWithoutIpLink || isIpLink();
}

// logAddress may differ from address; device polls are logged under the LCC's own address.
MessageTag MessageRouter::deliverLinkRequest(const LinkRoute& route, std::uint8_t address,
                                             const DraskMessage& message, std::uint8_t logAddress)
{
    if (!route.lcc) {
        // The transponder link logs only after a nonzero tag, like the serial outstation path.
        const MessageTag tag = send(address, message, kSerialEndpoint, false);
        if (tag != 0)
            m_logger.logMessage(logAddress, message, false, false, false);
        return tag;
    }
    // On the LCC link the route's endpoint decides between LAPB and IP.
    const MessageTag tag = sendToLccEndpoint(address, route.endpoint, message);
    if (tag != 0)
        logLccRequest(logAddress, route.endpoint, message);
    return tag;
}

// ---- Outstation link ----

MessageTag MessageRouter::outstationSimpleRequest(const OutstationRoute& route,
                                                  std::uint8_t address, int kind, bool resend)
{
    // Any kind other than device modification builds an ExtendedStatusRequest.
    std::unique_ptr<DraskMessage> message;
    if (kind == kOsDeviceModification)
        message = std::make_unique<DeviceModificationRequest>();
    else
        message = std::make_unique<ExtendedStatusRequest>();
    // A fresh send starts the retry count at 0, while a resend keeps counting.
    if (!resend)
        resetOutstationRequest(address, kind);
    return deliverOutstationRequest(route, address, *message);
}

MessageTag MessageRouter::outstationDeviceData(const OutstationRoute& route, std::uint8_t address,
                                               bool blankLoops, bool resend)
{
    // Device data is always rebuilt from the current configuration, on a resend as well; with no
    // configured outstation nothing is sent.
    const StaticOutstation* outstation = findRouterOutstation(address);
    if (outstation == nullptr)
        return 0;
    // With blankLoops a default LoopConfiguration replaces the configured loops, and the remaining
    // fields come from the configuration.
    const DeviceData message(outstation->getNumberOfSites(), outstation->getCommonConfiguration(),
                             blankLoops ? LoopConfiguration() : outstation->getLoopConfiguration(),
                             outstation->getSiteParameters(), outstation->getAlgorithmParameters());
    if (!resend)
        resetOutstationRequest(address, kOsDeviceData);
    const MessageTag tag = deliverOutstationRequest(route, address, message);
    if (keepsOutstationData(route, tag))
        m_resetDeviceData.store(blankLoops ? 1 : 0);
    return tag;
}

MessageTag MessageRouter::outstationControl(const OutstationRoute& route, std::uint8_t address,
                                            const SiteControlData* control, bool resend)
{
    SiteControlData data;
    // The data comes from one of three sources in order: the table on a resend, the caller's data,
    // or the configuration.
    if (resend) {
        // A resend repeats what was sent, whatever the configuration says now.
        if (!isDeviceAddress(address))
            return 0;
        // m_outstationControlData is shared with other threads, so it is read under the table
        // lock.
        std::lock_guard lock(m_tableLock);
        data = m_outstationControlData[slot(address)];
    } else if (control != nullptr) {
        data = *control;
    } else {
        const StaticOutstation* outstation = findRouterOutstation(address);
        // With no configured outstation nothing is sent.
        if (outstation == nullptr)
            return 0;
        data = outstation->getSiteControlData();
    }
    const OutstationControl message(data);
    if (!resend)
        resetOutstationRequest(address, kOsControl);
    const MessageTag tag = deliverOutstationRequest(route, address, message);
    // The slot is only valid for device addresses, so a fresh send to any other address goes out
    // but is not kept.
    if (keepsOutstationData(route, tag) && isDeviceAddress(address)) {
        std::lock_guard lock(m_tableLock);
        m_outstationControlData[slot(address)] = data;
    }
    return tag;
}

MessageTag MessageRouter::sendDeviceModificationRequest(std::uint8_t address, bool resend)
{
    // An empty route selects the serial outstation path.
    return outstationSimpleRequest(OutstationRoute{}, address, kOsDeviceModification, resend);
}

MessageTag MessageRouter::sendExtendedStatusRequest(std::uint8_t address, bool resend)
{
    return outstationSimpleRequest(OutstationRoute{}, address, kOsExtendedStatus, resend);
}

MessageTag MessageRouter::sendDeviceData(std::uint8_t address, bool resend)
{
    return outstationDeviceData(OutstationRoute{}, address, false, resend);
}

MessageTag MessageRouter::sendResetDeviceData(std::uint8_t address, bool resend)
{
    return outstationDeviceData(OutstationRoute{}, address, true, resend);
}

MessageTag MessageRouter::sendOutstationControl(std::uint8_t address, bool resend)
{
    return outstationControl(OutstationRoute{}, address, nullptr, resend);
}

MessageTag MessageRouter::sendOutstationControlWith(std::uint8_t address,
                                                    const SiteControlData& control, bool resend)
{
    return outstationControl(OutstationRoute{}, address, &control, resend);
}

MessageTag MessageRouter::sendIpDeviceModificationRequest(std::uint8_t address,
                                                          const std::string& endpoint, bool resend)
{
    // The route points at endpoint for the length of this call only.
    return outstationSimpleRequest(OutstationRoute{&endpoint}, address, kOsDeviceModification,
                                   resend);
}

MessageTag MessageRouter::sendIpExtendedStatusRequest(std::uint8_t address,
                                                      const std::string& endpoint, bool resend)
{
    return outstationSimpleRequest(OutstationRoute{&endpoint}, address, kOsExtendedStatus, resend);
}

MessageTag MessageRouter::sendIpDeviceData(std::uint8_t address, const std::string& endpoint,
                                           bool resend)
{
    return outstationDeviceData(OutstationRoute{&endpoint}, address, false, resend);
}

MessageTag MessageRouter::sendIpResetDeviceData(std::uint8_t address, const std::string& endpoint,
                                                bool resend)
{
    return outstationDeviceData(OutstationRoute{&endpoint}, address, true, resend);
}

MessageTag MessageRouter::sendIpOutstationControl(std::uint8_t address, const std::string& endpoint,
                                                  bool resend)
{
    return outstationControl(OutstationRoute{&endpoint}, address, nullptr, resend);
}

MessageTag MessageRouter::sendIpOutstationControlWith(std::uint8_t address,
                                                      const SiteControlData& control,
                                                      const std::string& endpoint, bool resend)
{
    // Unlike the other IP sends, this one logs without an endpoint and keeps the control data even
    // without an IP link.
    return outstationControl(OutstationRoute{&endpoint, true, true}, address, &control, resend);
}

void MessageRouter::sendOutstationUpdateTime()
{
    // Without a polled lookup the broadcast is dropped silently.
    if (m_slaveLookup == nullptr)
        return;
    const OutstationUpdateTime message;
    // Queued as one broadcast through the lookup, then logged and reported to the script under 255
    // with tag 0.
    m_slaveLookup->queueBroadcast(message.getBytes());
    m_logger.logMessage(255, message, false, false, false);
    noteTransmitted(255, 0, message);
}

void MessageRouter::sendIpOutstationUpdateTime(std::uint8_t address, const std::string& endpoint)
{
    // UPDATE TIME is no tracked request: no retry count to reset, and send starts no timer.
    const OutstationUpdateTime message;
    // The returned tag is dropped, and the script is told with tag 0.
    deliverOutstationRequest(OutstationRoute{&endpoint}, address, message);
    noteTransmitted(address, 0, message);
}

// ---- Transponder link and LCC link ----

MessageTag MessageRouter::linkFlagRequest(const LinkRoute& route, std::uint8_t address, int kind,
                                          bool resend, std::uint8_t lccLink)
{
    // Kinds other than fault report and station status build a Reset, so the caller must pass one
    // of the three flag kinds.
    std::unique_ptr<DraskMessage> message;
    switch (kind) {
    case kRequestFaultReport:
        message = makeLinkMessage<TransponderRequestFaultReport, LccRequestFaultReport>(route.lcc,
                                                                                        lccLink);
        break;
    case kStationStatusRequest:
        message = makeLinkMessage<TransponderStationStatusRequest, LccStationStatusRequest>(
            route.lcc, lccLink);
        break;
    default:
        message = makeLinkMessage<TransponderReset, LccReset>(route.lcc, lccLink);
        break;
    }
    if (!resend)
        resetLinkRequest(linkSlot(route, address), kind);
    // The flag is stored before the send and whether or not the send succeeds. Transponder-link
    // requests leave the stored flags alone.
    if (route.lcc)
        m_lccLinkFlags[lccFlagIndex(kind)].store(lccLink);
    return deliverLinkRequest(route, address, *message, address);
}

MessageTag MessageRouter::linkOutstationRequest(const LinkRoute& route, std::uint8_t address,
                                                int kind, const std::uint8_t* outstation)
{
    // A null outstation means resend: the target is the one stored with the last fresh send, or 0
    // with no slot.
    const int slotIndex = linkSlot(route, address);
    const int parameterKind = parameterKindOf(kind);
    const std::uint8_t target =
        outstation != nullptr ? *outstation : storedLinkParameter(slotIndex, parameterKind);
    // Computed from the address even on the transponder link, where makeLinkMessage drops it.
    const std::uint8_t lccLink = lccLinkFlagFor(address);
    std::unique_ptr<DraskMessage> message;
    if (kind == kDeviceSoftwareRequest)
        message = makeLinkMessage<TransponderDeviceSoftwareRequest, LccDeviceSoftwareRequest>(
            route.lcc, lccLink, target);
    else
        message =
            makeLinkMessage<TransponderExtendedStatusDataRequest, LccExtendedStatusDataRequest>(
                route.lcc, lccLink, target);
    // Only a fresh send resets the record and stores its target. This happens before delivery, so
    // a refused send still replaces the stored target.
    if (outstation != nullptr) {
        resetLinkRequest(slotIndex, kind);
        storeLinkParameter(slotIndex, parameterKind, target);
    }
    return deliverLinkRequest(route, address, *message, address);
}

MessageTag MessageRouter::linkSiteData(const LinkRoute& route, std::uint8_t address,
                                       const ByteSequence* list, bool resend, std::uint8_t lccLink)
{
    // The address list has four sources: the caller's list, the list kept from the last send on a
    // resend, the script's own transponder, or a scan of the configuration.
    const int slotIndex = linkSlot(route, address);
    ByteSequence addresses;
    // A given list still resets the record on a fresh send; the script-named list below does not.
    bool resetsKind = !resend;
    if (list != nullptr) {
        addresses = *list;
    } else if (resend) {
        // With no slot a resend sends an empty list, with count 0.
        if (slotIndex >= 0) {
            std::lock_guard lock(m_tableLock);
            addresses = m_siteData[slotIndex];
        }
    } else {
        ScriptHooks* processor = getProcessor();
        const bool fromScript =
            route.lcc && isScripted() && processor != nullptr && !processor->usesConfiguration();
        if (fromScript) {
            // A script without a configuration names its one transponder itself.
            addresses.append(processor->getTransponderAddress());
            resetsKind = false;
        } else if (route.lcc && lccLink != 0) {
            // Addresses 1 to 254 are scanned, so 0 and 255 never appear. Example: transponders
            // configured at 3 and 7 give the list 3, 7 and a count of 2.
            for (int device = 1; device <= 254; ++device)
                if (m_lcc != nullptr &&
                    m_lcc->getTransponder(static_cast<std::uint8_t>(device)) != nullptr)
                    addresses.append(static_cast<std::uint8_t>(device));
        } else {
            // Here the scan lists the outstations configured under the transponder at address.
            for (int device = 1; device <= 254; ++device)
                if (findOutstationOf(address, static_cast<std::uint8_t>(device)) != nullptr)
                    addresses.append(static_cast<std::uint8_t>(device));
        }
    }
    // The count sent is always the size of the list sent.
    const std::int32_t count = static_cast<std::int32_t>(addresses.size());
    const std::unique_ptr<DraskMessage> message =
        makeLinkMessage<TransponderSiteData, LccSiteData>(route.lcc, lccLink, count, addresses);
    if (resetsKind)
        resetLinkRequest(slotIndex, kSiteData);
    if (route.lcc)
        m_lccLinkFlags[lccFlagIndex(kSiteData)].store(lccLink);
    const MessageTag tag = deliverLinkRequest(route, address, *message, address);
    // The list is kept only after a successful send, so the next resend repeats exactly what went
    // out.
    if (tag != 0 && slotIndex >= 0) {
        std::lock_guard lock(m_tableLock);
        m_siteData[slotIndex] = addresses;
    }
    return tag;
}

MessageTag MessageRouter::linkDeviceData(const LinkRoute& route, std::uint8_t address,
                                         const std::uint8_t* outstation)
{
    const int slotIndex = linkSlot(route, address);
    // A null outstation means resend with the stored target. The message is still rebuilt from the
    // current configuration.
    const std::uint8_t target =
        outstation != nullptr ? *outstation : storedLinkParameter(slotIndex, kParameterDeviceData);
    const StaticOutstation* configured = findOutstationOf(address, target);
    // If the target has no configuration, resend included, nothing is sent and the record is
    // untouched.
    if (configured == nullptr)
        return 0;
    const std::unique_ptr<DraskMessage> message =
        makeLinkMessage<TransponderDeviceData, LccDeviceData>(
            route.lcc, lccLinkFlagFor(address), target, configured->getNumberOfSites(),
            configured->getCommonConfiguration(), configured->getLoopConfiguration(),
            configured->getSiteParameters(), configured->getAlgorithmParameters());
    // Reset and store happen before delivery, as in linkOutstationRequest.
    if (outstation != nullptr) {
        resetLinkRequest(slotIndex, kDeviceData);
        storeLinkParameter(slotIndex, kParameterDeviceData, target);
    }
    return deliverLinkRequest(route, address, *message, address);
}

MessageTag MessageRouter::linkControlOutstations(const LinkRoute& route, std::uint8_t address,
                                                 const std::uint8_t* outstation,
                                                 const SiteControlData* control)
{
    const int slotIndex = linkSlot(route, address);
    // Resend is derived from the missing outstation; the control argument is only read on a fresh
    // send.
    const bool resend = outstation == nullptr;
    const std::uint8_t target =
        resend ? storedLinkParameter(slotIndex, kParameterControl) : *outstation;
    // Even a resend needs the target to still be configured, although its data then comes from the
    // table.
    const StaticOutstation* configured = findOutstationOf(address, target);
    if (configured == nullptr)
        return 0;
    SiteControlData data;
    // With no slot a resend sends a default-constructed SiteControlData.
    if (resend) {
        if (slotIndex >= 0) {
            std::lock_guard lock(m_tableLock);
            data = m_transponderControlData[slotIndex];
        }
    } else {
        // Caller data takes precedence; otherwise the target's configured control data is sent.
        data = control != nullptr ? *control : configured->getSiteControlData();
    }
    const std::unique_ptr<DraskMessage> message =
        makeLinkMessage<TransponderControlOutstations, LccControlOutstations>(
            route.lcc, lccLinkFlagFor(address), target, data);
    if (!resend) {
        resetLinkRequest(slotIndex, kControlOutstations);
        storeLinkParameter(slotIndex, kParameterControl, target);
    }
    const MessageTag tag = deliverLinkRequest(route, address, *message, address);
    // Kept only after a successful send, under the same slot the resend reads.
    if (tag != 0 && slotIndex >= 0) {
        std::lock_guard lock(m_tableLock);
        m_transponderControlData[slotIndex] = data;
    }
    return tag;
}

MessageTag MessageRouter::linkPoll(const LinkRoute& route, std::uint8_t address, int kind,
                                   bool resend)
{
    // Polls exist only as LCC messages and have no transponder twin.
    std::unique_ptr<DraskMessage> message;
    std::uint8_t logAddress = address;
    if (kind == kLccPoll) {
        message = std::make_unique<LccPoll>();
    } else {
        message = std::make_unique<LccDevicePoll>();
        // Any kind other than kLccPoll builds a device poll, which is logged under the LCC's own
        // address instead of the target's.
        logAddress = lccOwnAddress();
    }
    if (!resend)
        resetLinkRequest(linkSlot(route, address), kind);
    return deliverLinkRequest(route, address, *message, logAddress);
}

MessageTag MessageRouter::sendTprRequestFaultReport(std::uint8_t address, bool resend)
{
    // Transponder-link requests always carry flag 0, which makeLinkMessage drops anyway.
    return linkFlagRequest(LinkRoute{}, address, kRequestFaultReport, resend, 0);
}

MessageTag MessageRouter::sendTprStationStatusRequest(std::uint8_t address, bool resend)
{
    return linkFlagRequest(LinkRoute{}, address, kStationStatusRequest, resend, 0);
}

MessageTag MessageRouter::sendTprDeviceSoftwareRequest(std::uint8_t address,
                                                       std::uint8_t outstation)
{
    return linkOutstationRequest(LinkRoute{}, address, kDeviceSoftwareRequest, &outstation);
}

MessageTag MessageRouter::resendTprDeviceSoftwareRequest(std::uint8_t address)
{
    // Repeats the outstation stored by the last fresh sendTprDeviceSoftwareRequest to this
    // transponder.
    return linkOutstationRequest(LinkRoute{}, address, kDeviceSoftwareRequest, nullptr);
}

MessageTag MessageRouter::sendTprSiteData(std::uint8_t address, bool resend)
{
    return linkSiteData(LinkRoute{}, address, nullptr, resend, 0);
}

MessageTag MessageRouter::sendTprSiteDataBytes(std::uint8_t address, const ByteSequence& list,
                                               bool resend)
{
    // The caller's list is sent as given, and kept after a successful send.
    return linkSiteData(LinkRoute{}, address, &list, resend, 0);
}

MessageTag MessageRouter::sendTprDeviceData(std::uint8_t address, std::uint8_t outstation)
{
    return linkDeviceData(LinkRoute{}, address, &outstation);
}

MessageTag MessageRouter::resendTprDeviceData(std::uint8_t address)
{
    // Resends to the stored outstation with data rebuilt from the current configuration.
    return linkDeviceData(LinkRoute{}, address, nullptr);
}

MessageTag MessageRouter::sendTprExtendedStatusDataRequest(std::uint8_t address,
                                                           std::uint8_t outstation)
{
    return linkOutstationRequest(LinkRoute{}, address, kExtendedStatusDataRequest, &outstation);
}

MessageTag MessageRouter::resendTprExtendedStatusDataRequest(std::uint8_t address)
{
    return linkOutstationRequest(LinkRoute{}, address, kExtendedStatusDataRequest, nullptr);
}

MessageTag MessageRouter::sendTprControlOutstations(std::uint8_t address, std::uint8_t outstation)
{
    return linkControlOutstations(LinkRoute{}, address, &outstation, nullptr);
}

MessageTag MessageRouter::sendTprControlOutstationsWith(std::uint8_t address,
                                                        std::uint8_t outstation,
                                                        const SiteControlData& control)
{
    return linkControlOutstations(LinkRoute{}, address, &outstation, &control);
}

MessageTag MessageRouter::resendTprControlOutstations(std::uint8_t address)
{
    // Resends the stored outstation and the control data kept from the last successful send.
    return linkControlOutstations(LinkRoute{}, address, nullptr, nullptr);
}

MessageTag MessageRouter::sendTprReset(std::uint8_t address, bool resend)
{
    return linkFlagRequest(LinkRoute{}, address, kReset, resend, 0);
}

void MessageRouter::sendTprUpdateTime()
{
    // Needs both the polled lookup and the LCC, whose electronic LCC address goes into the
    // broadcast header.
    if (m_slaveLookup == nullptr || m_lcc == nullptr)
        return;
    const TransponderUpdateTime message;
    m_slaveLookup->queueBroadcastWithHeader(m_lcc->getElectronicAddress().getLcc(),
                                            message.getBytes());
    m_logger.logMessage(255, message, false, false, false);
    // Broadcasts are tracked by no request record; the script hears of them with tag 0.
    noteTransmitted(255, 0, message);
}

MessageTag MessageRouter::sendLccRequestFaultReport(std::uint8_t address, bool resend,
                                                    std::uint8_t lccLink,
                                                    const std::string& endpoint)
{
    // On the LCC link the request is kept under the LCC's slot, whichever device address is
    // passed.
    return linkFlagRequest(LinkRoute{true, endpoint}, address, kRequestFaultReport, resend,
                           lccLink);
}

MessageTag MessageRouter::sendLccStationStatusRequest(std::uint8_t address, bool resend,
                                                      std::uint8_t lccLink,
                                                      const std::string& endpoint)
{
    return linkFlagRequest(LinkRoute{true, endpoint}, address, kStationStatusRequest, resend,
                           lccLink);
}

MessageTag MessageRouter::sendLccDeviceSoftwareRequest(std::uint8_t address,
                                                       std::uint8_t outstation,
                                                       const std::string& endpoint)
{
    return linkOutstationRequest(LinkRoute{true, endpoint}, address, kDeviceSoftwareRequest,
                                 &outstation);
}

MessageTag MessageRouter::resendLccDeviceSoftwareRequest(std::uint8_t address,
                                                         const std::string& endpoint)
{
    return linkOutstationRequest(LinkRoute{true, endpoint}, address, kDeviceSoftwareRequest,
                                 nullptr);
}

MessageTag MessageRouter::sendLccSiteData(std::uint8_t address, bool resend, std::uint8_t lccLink,
                                          const std::string& endpoint)
{
    // With a nonzero lccLink and no list, the fresh list holds every configured transponder.
    return linkSiteData(LinkRoute{true, endpoint}, address, nullptr, resend, lccLink);
}

MessageTag MessageRouter::sendLccSiteDataBytes(std::uint8_t address, const ByteSequence& list,
                                               bool resend, std::uint8_t lccLink,
                                               const std::string& endpoint)
{
    return linkSiteData(LinkRoute{true, endpoint}, address, &list, resend, lccLink);
}

MessageTag MessageRouter::sendLccDeviceData(std::uint8_t address, std::uint8_t outstation,
                                            const std::string& endpoint)
{
    return linkDeviceData(LinkRoute{true, endpoint}, address, &outstation);
}

MessageTag MessageRouter::resendLccDeviceData(std::uint8_t address, const std::string& endpoint)
{
    return linkDeviceData(LinkRoute{true, endpoint}, address, nullptr);
}

MessageTag MessageRouter::sendLccExtendedStatusDataRequest(std::uint8_t address,
                                                           std::uint8_t outstation,
                                                           const std::string& endpoint)
{
    return linkOutstationRequest(LinkRoute{true, endpoint}, address, kExtendedStatusDataRequest,
                                 &outstation);
}

MessageTag MessageRouter::resendLccExtendedStatusDataRequest(std::uint8_t address,
                                                             const std::string& endpoint)
{
    return linkOutstationRequest(LinkRoute{true, endpoint}, address, kExtendedStatusDataRequest,
                                 nullptr);
}

MessageTag MessageRouter::sendLccControlOutstations(std::uint8_t address, std::uint8_t outstation,
                                                    const std::string& endpoint)
{
    return linkControlOutstations(LinkRoute{true, endpoint}, address, &outstation, nullptr);
}

MessageTag MessageRouter::sendLccControlOutstationsWith(std::uint8_t address,
                                                        std::uint8_t outstation,
                                                        const SiteControlData& control,
                                                        const std::string& endpoint)
{
    return linkControlOutstations(LinkRoute{true, endpoint}, address, &outstation, &control);
}

MessageTag MessageRouter::resendLccControlOutstations(std::uint8_t address,
                                                      const std::string& endpoint)
{
    // Both the target and the control data come from the LCC's slot.
    return linkControlOutstations(LinkRoute{true, endpoint}, address, nullptr, nullptr);
}

MessageTag MessageRouter::sendLccReset(std::uint8_t address, bool resend, std::uint8_t lccLink,
                                       const std::string& endpoint)
{
    return linkFlagRequest(LinkRoute{true, endpoint}, address, kReset, resend, lccLink);
}

MessageTag MessageRouter::sendLccPoll(std::uint8_t address, bool resend,
                                      const std::string& endpoint)
{
    // Device polls go the same way but are logged under the LCC's own address.
    return linkPoll(LinkRoute{true, endpoint}, address, kLccPoll, resend);
}

MessageTag MessageRouter::sendLccDevicePoll(std::uint8_t address, bool resend,
                                            const std::string& endpoint)
{
    return linkPoll(LinkRoute{true, endpoint}, address, kDevicePoll, resend);
}

void MessageRouter::sendLccUpdateTime(const std::string& endpoint)
{
    // Built with argument 1, and sent with no tracking, retry reset or tag.
    const LccUpdateTime message(1);
    // The number is taken before the endpoint is checked, so it advances even when the LAPB driver
    // is missing.
    const std::uint8_t number = advanceMessageNumber();
    if (endpoint == kLapbEndpoint) {
        if (m_lapbDriver == nullptr)
            return;
        // Queued raw, with the LCC's own address, 1 and the number passed to the driver
        // separately.
        m_lapbDriver->queueRawMessage(message.getBytes(), lccOwnAddress(), 1, number);
        m_logger.logMessage(255, message, false, false, false);
        return;
    }
    // Over IP the number goes up once more in the station operation.
    sendToLccEndpoint(255, endpoint, message);
    // Logged under 255 whatever tag the send returned.
    logLccRequest(255, endpoint, message);
}
