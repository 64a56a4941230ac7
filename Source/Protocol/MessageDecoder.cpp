/*
 * Turns received DRASK bytes into message objects. Each operating mode maps to a Table holding a
 * member-function builder and the two message families that builder may produce. decode picks the
 * table and calls the builder, which switches on the first byte (after an acknowledgement test on
 * the transponder and LCC links). decode then checks the family and runs describe, returning null
 * on any failure. The lookup given at construction supplies lanes per site for TRAFFIC DATA and
 * the LCC address for the LCC-link flag. Engineer's Terminal replies take a separate switch with
 * no table.
 */
#include "Protocol/MessageDecoder.h"

#include "Platform/Assert.h"
#include "Protocol/EngineersTerminal/HostStatus.h"
#include "Protocol/EngineersTerminal/LinkMessageReport.h"
#include "Protocol/EngineersTerminal/StationStatusData.h"
#include "Protocol/Lcc/LccAcknowledge.h"
#include "Protocol/Lcc/LccAlertAcknowledge.h"
#include "Protocol/Lcc/LccControlOutstations.h"
#include "Protocol/Lcc/LccDeviceData.h"
#include "Protocol/Lcc/LccDeviceSoftwareReply.h"
#include "Protocol/Lcc/LccDeviceSoftwareRequest.h"
#include "Protocol/Lcc/LccDraskAlert.h"
#include "Protocol/Lcc/LccExtendedStatusData.h"
#include "Protocol/Lcc/LccFaultReportReply.h"
#include "Protocol/Lcc/LccMessageReject.h"
#include "Protocol/Lcc/LccMode.h"
#include "Protocol/Lcc/LccRequestFaultReport.h"
#include "Protocol/Lcc/LccReset.h"
#include "Protocol/Lcc/LccSiteData.h"
#include "Protocol/Lcc/LccStationStatusData.h"
#include "Protocol/Lcc/LccTrafficData.h"
#include "Protocol/Lcc/LccUpdateTime.h"
#include "Protocol/Lcc/SimLccAlertAcknowledge.h"
#include "Protocol/Lcc/SimLccControlOutstations.h"
#include "Protocol/Lcc/SimLccDevSoftwareRequest.h"
#include "Protocol/Lcc/SimLccDeviceData.h"
#include "Protocol/Lcc/SimLccDevicePoll.h"
#include "Protocol/Lcc/SimLccExtStatusRequest.h"
#include "Protocol/Lcc/SimLccPoll.h"
#include "Protocol/Lcc/SimLccRequestFaultReport.h"
#include "Protocol/Lcc/SimLccReset.h"
#include "Protocol/Lcc/SimLccSiteData.h"
#include "Protocol/Lcc/SimLccStationStatusRequest.h"
#include "Protocol/Lcc/SimLccTrafficData.h"
#include "Protocol/Lcc/SimLccUpdateTime.h"
#include "Protocol/Outstation/AlertAcknowledge.h"
#include "Protocol/Outstation/DeviceData.h"
#include "Protocol/Outstation/DeviceModificationReply.h"
#include "Protocol/Outstation/DeviceModificationRequest.h"
#include "Protocol/Outstation/DraskAlert.h"
#include "Protocol/Outstation/ExtendedStatusReply.h"
#include "Protocol/Outstation/ExtendedStatusRequest.h"
#include "Protocol/Outstation/OutstationControl.h"
#include "Protocol/Outstation/OutstationUpdateTime.h"
#include "Protocol/Outstation/TrafficData.h"
#include "Protocol/Outstation/VehicleData.h"
#include "Protocol/StationModelLookup.h"
#include "Protocol/Transponder/TransponderAcknowledge.h"
#include "Protocol/Transponder/TransponderAlertAcknowledge.h"
#include "Protocol/Transponder/TransponderControlOutstations.h"
#include "Protocol/Transponder/TransponderDeviceData.h"
#include "Protocol/Transponder/TransponderDeviceModificationReply.h"
#include "Protocol/Transponder/TransponderDeviceSoftwareRequest.h"
#include "Protocol/Transponder/TransponderDraskAlert.h"
#include "Protocol/Transponder/TransponderExtendedStatusData.h"
#include "Protocol/Transponder/TransponderExtendedStatusDataRequest.h"
#include "Protocol/Transponder/TransponderFaultReportReply.h"
#include "Protocol/Transponder/TransponderMessageReject.h"
#include "Protocol/Transponder/TransponderRequestFaultReport.h"
#include "Protocol/Transponder/TransponderReset.h"
#include "Protocol/Transponder/TransponderSiteData.h"
#include "Protocol/Transponder/TransponderStationStatusData.h"
#include "Protocol/Transponder/TransponderStationStatusRequest.h"
#include "Protocol/Transponder/TransponderTrafficData.h"
#include "Protocol/Transponder/TransponderUpdateTime.h"

namespace {

// A single byte equal to this is a FAULT REPORT with no entries (sent as [1D]), so
// isAcknowledgement must not read it as an acknowledgement.
constexpr std::uint8_t kFaultReportReplyCode = 0x1D;
// TRAFFIC DATA of the transponder and LCC links is decoded from three bytes on (the lane count
// look-up reads byte 1).
constexpr std::size_t kTrafficDataShortest = 3;

// Byte 1 of an outstation's algorithm-2 parameters, the lanes per site of its traffic data.
std::optional<std::int32_t> algorithm2LaneByte(const OutstationLookup* outstation)
{
    // No outstation, and parameters shorter than two bytes, both give no value. A present lane
    // byte of 0 is returned as 0, and each caller chooses its own default.
    if (outstation == nullptr) {
        return std::nullopt;
    }
    const ByteSequence parameters = outstation->getAlgorithmParameterBytes(2);
    if (parameters.size() < 2) {
        return std::nullopt;
    }
    return parameters[1];
}

bool belongsTo(MessageFamily family, MessageFamily first, MessageFamily second)
{
    return family == first || family == second;
}

}  // namespace

// Only this constructor takes the mode from the caller; the other two fix it.
MessageDecoder::MessageDecoder(const ByteSequence& bytes, const OutstationLookup* outstation,
                               OperatingMode mode)
    : m_bytes(bytes),
      m_outstation(outstation),
      m_mode(mode)
{
}

// Fixes the mode at LccTransponder, so decode goes to decodeTransponderMessage and TRAFFIC DATA
// lane counts come from this transponder's static outstations.
MessageDecoder::MessageDecoder(const ByteSequence& bytes, const TransponderLookup* transponder)
    : m_bytes(bytes),
      m_transponder(transponder),
      m_mode(OperatingMode::LccTransponder)
{
}

// Fixes the mode at InstationLcc, the non-IP LCC link, whose flag arguments decode clears. The LCC
// lookup gives the LCC address and the transponders for lane counts.
MessageDecoder::MessageDecoder(const ByteSequence& bytes, const LccLookup* lcc)
    : m_bytes(bytes),
      m_lcc(lcc),
      m_mode(OperatingMode::InstationLcc)
{
}

// The tables are function-local statics, built once on first use and shared by every decoder.
// simulatedLcc and lccLink accept the same two families but build different classes, as do
// transponderLink and simulatedOutstations.
const MessageDecoder::Table* MessageDecoder::tableFor(OperatingMode mode)
{
    static const Table outstationLink{&MessageDecoder::decodeOutstationMessage,
                                      MessageFamily::OutstationToVesk,
                                      MessageFamily::VeskToOutstation};
    static const Table transponderLink{&MessageDecoder::decodeTransponderMessage,
                                       MessageFamily::TransponderToVesk,
                                       MessageFamily::VeskToTransponder};
    static const Table simulatedOutstations{&MessageDecoder::decodeSimOutstationMessage,
                                            MessageFamily::TransponderToVesk,
                                            MessageFamily::VeskToTransponder};
    static const Table simulatedTransponder{&MessageDecoder::decodeSimTransponderMessage,
                                            MessageFamily::LccToVesk, MessageFamily::VeskToLcc};
    static const Table simulatedLcc{&MessageDecoder::decodeSimLccMessage, MessageFamily::LccToInst,
                                    MessageFamily::InstToLcc};
    static const Table lccLink{&MessageDecoder::decodeLccMessage, MessageFamily::LccToInst,
                               MessageFamily::InstToLcc};

    // IpOal and IpMonitor decode as the outstation link, and InstationLccIp as the LCC link,
    // sharing the tables of their non-IP modes.
    switch (mode) {
    case OperatingMode::TransponderOutstation:
    case OperatingMode::InstationOutstation:
    case OperatingMode::Oal:
    case OperatingMode::IpOal:
    case OperatingMode::IpMonitor:
        return &outstationLink;
    case OperatingMode::LccTransponder:
        return &transponderLink;
    case OperatingMode::OutstationSimulation:
    case OperatingMode::OutstationSimulationIp:
        return &simulatedOutstations;
    case OperatingMode::TransponderSimulation:
        return &simulatedTransponder;
    case OperatingMode::LccSimulation:
        return &simulatedLcc;
    case OperatingMode::InstationLcc:
    case OperatingMode::InstationLccIp:
        return &lccLink;
    default:
        // Off, the Engineer's Terminal modes, HDLC Monitor and Replay (the monitor builds its
        // decoders with a link's mode) and any other value.
        return nullptr;
    }
}

// Returns null when the mode has no table, the bytes are empty, the builder knows no class for the
// code, the message's family is not one of the table's two, or describe fails. Any non-null result
// has passed describe.
std::unique_ptr<DraskMessage> MessageDecoder::decode(std::uint8_t acknowledgementAllowed,
                                                     std::uint8_t deviceAddress,
                                                     std::uint8_t lccLinkFlagGiven,
                                                     std::uint8_t compareAnyway,
                                                     std::uint8_t lccLinkFlag)
{
    const Table* table = tableFor(m_mode);
    // Returning here on empty bytes lets every builder read m_bytes[0] without its own size test.
    if (table == nullptr || m_bytes.empty()) {
        return nullptr;
    }
    Arguments arguments{acknowledgementAllowed, deviceAddress, lccLinkFlagGiven, compareAnyway,
                        lccLinkFlag};
    // On InstationLcc the flag is therefore always found by comparing the device address with the
    // LCC address; InstationLccIp keeps what the caller passed.
    if (m_mode == OperatingMode::InstationLcc) {
        // Only the IP link may impose the flag.
        arguments.lccLinkFlagGiven = 0;
        arguments.compareAnyway = 0;
        arguments.lccLinkFlag = 0;
    }
    // Calls the table's builder on this decoder through its member-function pointer.
    std::unique_ptr<DraskMessage> message = (this->*table->build)(arguments);
    if (!message) {
        return nullptr;
    }
    // The family test is repeated in the condition below, so a message of another family is
    // dropped whatever VESK_ASSERT does.
    const bool inTable = belongsTo(message->getFamily(), table->firstFamily, table->secondFamily);
    VESK_ASSERT(inTable);
    // A false describe drops the message, so a caller never receives one that failed it.
    if (!inTable || !message->describe()) {
        return nullptr;
    }
    return message;
}

// ---- Outstation link (TransponderOutstation, InstationOutstation, Oal, IpOal, IpMonitor).

std::unique_ptr<DraskMessage> MessageDecoder::decodeOutstationMessage(const Arguments&) const
{
    // The outstation link has no acknowledgement rule, and its builder reads no Arguments.
    switch (m_bytes[0]) {
    case OutstationUpdateTime::code:
        return std::make_unique<OutstationUpdateTime>(m_bytes);
    case 0x10:
        return std::make_unique<DeviceModificationRequest>(m_bytes);
    case 0x11:
        return std::make_unique<ExtendedStatusRequest>(m_bytes);
    case OutstationControl::code:
        return std::make_unique<OutstationControl>(m_bytes);
    case DeviceData::code:
        return std::make_unique<DeviceData>(m_bytes);
    case 0x20:
        return std::make_unique<DeviceModificationReply>(m_bytes);
    case 0x21:
        return std::make_unique<ExtendedStatusReply>(m_bytes);
    case 0x30:
        return std::make_unique<DraskAlert>(m_bytes);
    case TrafficData::code:
        // Lanes per site come from the configured outstation's algorithm-2 parameters, or 1 when
        // there are none.
        return std::make_unique<TrafficData>(m_bytes, outstationLaneCount());
    case VehicleData::code:
        // The instation-outstation link carries no vehicle data.
        if (m_mode == OperatingMode::InstationOutstation) {
            return nullptr;
        }
        return std::make_unique<VehicleData>(m_bytes);
    case AlertAcknowledge::code:
        return std::make_unique<AlertAcknowledge>(m_bytes);
    default:
        return nullptr;
    }
}

// ---- Transponder link (LccTransponder): the acknowledgement whatever the code, then the codes.

std::unique_ptr<DraskMessage>
MessageDecoder::decodeTransponderMessage(const Arguments& arguments) const
{
    const ByteSequence& b = m_bytes;
    // When acknowledgementAllowed is 1, a lone byte other than the empty fault report becomes
    // TransponderAcknowledge before the switch sees its code.
    if (isAcknowledgement(arguments.acknowledgementAllowed)) {
        return std::make_unique<TransponderAcknowledge>(b);
    }
    switch (b[0]) {
    case UpdateTimeKind::code:
        return std::make_unique<TransponderUpdateTime>(b);
    case RequestFaultReportKind::code:
        return std::make_unique<TransponderRequestFaultReport>(b);
    case FaultReportKind::code:
        return std::make_unique<TransponderFaultReportReply>(b);
    case StationStatusRequestKind::code:
        return std::make_unique<TransponderStationStatusRequest>(b);
    case StationStatusDataKind::code:
        return std::make_unique<TransponderStationStatusData>(b);
    case DeviceSoftwareRequestKind::code:
        return std::make_unique<TransponderDeviceSoftwareRequest>(b);
    case DeviceSoftwareReplyKind::code:
        return std::make_unique<TransponderDeviceModificationReply>(b);
    case ResetKind::code:
        return std::make_unique<TransponderReset>(b);
    case SiteDataKind::code:
        return std::make_unique<TransponderSiteData>(b);
    case MessageRejectKind::code:
        return std::make_unique<TransponderMessageReject>(b);
    case DeviceDataKind::code:
        return std::make_unique<TransponderDeviceData>(b);
    case ExtendedStatusRequestKind::code:
        return std::make_unique<TransponderExtendedStatusDataRequest>(b);
    case ExtendedStatusDataKind::code:
        return std::make_unique<TransponderExtendedStatusData>(b);
    case ControlOutstationsKind::code:
        return std::make_unique<TransponderControlOutstations>(b);
    case TrafficDataKind::code:
        // Three bytes at least keep the lane look-up's m_bytes.at(1) in range; a two-byte message
        // returns null instead.
        if (b.size() < kTrafficDataShortest) {
            return nullptr;
        }
        // An outstation unknown to the transponder, or one without two parameter bytes, counts as
        // one lane. A lane byte of 0 stays 0 here, unlike on the outstation link.
        return std::make_unique<TransponderTrafficData>(b, transponderLaneCount());
    case DraskAlertKind::code:
        return std::make_unique<TransponderDraskAlert>(b);
    case AlertAcknowledgeKind::code:
        return std::make_unique<TransponderAlertAcknowledge>(b);
    default:
        return nullptr;
    }
}

// ---- Simulated outstations (OutstationSimulation, OutstationSimulationIp). Filled with the
// simulated-outstation classes.

std::unique_ptr<DraskMessage> MessageDecoder::decodeSimOutstationMessage(const Arguments&) const
{
    return nullptr;
}

// ---- Simulated transponder (TransponderSimulation). Filled with the simulated-transponder
// classes; 0xB6 (null at 2 bytes or fewer) takes simTransponderLaneCount().

std::unique_ptr<DraskMessage> MessageDecoder::decodeSimTransponderMessage(const Arguments&) const
{
    return nullptr;
}

// ---- Simulated LCC (LccSimulation): the device address comes as the first argument; no
// acknowledgement rule; DEVICE POLL and LCC POLL are always the LCC link's own.

std::unique_ptr<DraskMessage> MessageDecoder::decodeSimLccMessage(const Arguments& arguments) const
{
    const ByteSequence& b = m_bytes;
    const std::uint8_t address = arguments.acknowledgementAllowed;
    // The flag is 1 only when that address equals the LCC's own address, and 0 without an LCC
    // lookup. lccLinkFlagGiven, compareAnyway and lccLinkFlag are never read on this link.
    const std::uint8_t flag = simLccLinkFlagFor(address);
    switch (b[0]) {
    case UpdateTimeKind::code:
        return std::make_unique<SimLccUpdateTime>(b, flag);
    case RequestFaultReportKind::code:
        return std::make_unique<SimLccRequestFaultReport>(b, flag);
    case StationStatusRequestKind::code:
        return std::make_unique<SimLccStationStatusRequest>(b, flag);
    case DeviceSoftwareRequestKind::code:
        return std::make_unique<SimLccDevSoftwareRequest>(b, flag);
    case ResetKind::code:
        return std::make_unique<SimLccReset>(b, flag);
    case SiteDataKind::code:
        return std::make_unique<SimLccSiteData>(b, flag);
    case DeviceDataKind::code:
        return std::make_unique<SimLccDeviceData>(b, flag);
    case ExtendedStatusRequestKind::code:
        return std::make_unique<SimLccExtStatusRequest>(b, flag);
    case ControlOutstationsKind::code:
        return std::make_unique<SimLccControlOutstations>(b, flag);
    case TrafficDataKind::code:
        if (b.size() < kTrafficDataShortest) {
            return nullptr;
        }
        // Lanes come from the simulated outstation at byte 1 under the simulated transponder at
        // the device address. The count defaults to 1 when either is missing.
        return std::make_unique<SimLccTrafficData>(b, simLccLaneCount(address), flag);
    case AlertAcknowledgeKind::code:
        return std::make_unique<SimLccAlertAcknowledge>(b, flag);
    case DevicePollKind::code:
        return std::make_unique<SimLccDevicePoll>(b);
    case LccPollKind::code:
        return std::make_unique<SimLccPoll>(b);
    default:
        return nullptr;
    }
}

// ---- Instation-LCC link (InstationLcc, InstationLccIp): the acknowledgement whatever the code,
// then the codes; TRAFFIC DATA only for a configured transponder and outstation.

std::unique_ptr<DraskMessage> MessageDecoder::decodeLccMessage(const Arguments& arguments) const
{
    const ByteSequence& b = m_bytes;
    // Found before the acknowledgement test so that LccAcknowledge carries the flag too.
    const std::uint8_t flag = lccLinkFlagFor(arguments);
    if (isAcknowledgement(arguments.acknowledgementAllowed)) {
        return std::make_unique<LccAcknowledge>(b, flag);
    }
    switch (b[0]) {
    case UpdateTimeKind::code:
        return std::make_unique<LccUpdateTime>(b, flag);
    case RequestFaultReportKind::code:
        return std::make_unique<LccRequestFaultReport>(b, flag);
    case FaultReportKind::code:
        return std::make_unique<LccFaultReportReply>(b, flag);
    case StationStatusDataKind::code:
        return std::make_unique<LccStationStatusData>(b, flag);
    case DeviceSoftwareRequestKind::code:
        return std::make_unique<LccDeviceSoftwareRequest>(b, flag);
    case DeviceSoftwareReplyKind::code:
        return std::make_unique<LccDeviceSoftwareReply>(b, flag);
    case ResetKind::code:
        return std::make_unique<LccReset>(b, flag);
    case SiteDataKind::code:
        return std::make_unique<LccSiteData>(b, flag);
    case MessageRejectKind::code:
        return std::make_unique<LccMessageReject>(b, flag);
    case DeviceDataKind::code:
        return std::make_unique<LccDeviceData>(b, flag);
    case ExtendedStatusDataKind::code:
        return std::make_unique<LccExtendedStatusData>(b, flag);
    case ControlOutstationsKind::code:
        return std::make_unique<LccControlOutstations>(b, flag);
    case TrafficDataKind::code: {
        if (b.size() < kTrafficDataShortest) {
            return nullptr;
        }
        // Unlike the other links, a missing transponder at the device address, or a missing
        // outstation at byte 1, gives no message at all. A configured outstation with short
        // parameters gives 0 lanes.
        const std::optional<std::int32_t> lanes = lccLaneCount(arguments.deviceAddress);
        if (!lanes) {
            return nullptr;
        }
        return std::make_unique<LccTrafficData>(b, *lanes, flag);
    }
    case DraskAlertKind::code:
        return std::make_unique<LccDraskAlert>(b, flag);
    case AlertAcknowledgeKind::code:
        return std::make_unique<LccAlertAcknowledge>(b, flag);
    case LccModeKind::code:
        return std::make_unique<LccMode>(b);
    default:
        return nullptr;
    }
}

// ---- Engineer's Terminal replies.

std::unique_ptr<DraskMessage>
MessageDecoder::decodeEngineersTerminalMessage(const ByteSequence& bytes,
                                               const TransponderLookup* hostTransponder)
{
    // Works on the bytes passed in rather than a decoder's m_bytes, with no table or family check.
    // Empty bytes return null before bytes[0] is read.
    if (bytes.empty()) {
        return nullptr;
    }
    std::unique_ptr<DraskMessage> message;
    switch (bytes[0]) {
    case 0x20:
        message = std::make_unique<DeviceModificationReply>(bytes);
        break;
    case 0x21:
        message = std::make_unique<ExtendedStatusReply>(bytes);
        break;
    case 0x24:
        message = std::make_unique<HostStatus>(bytes);
        break;
    case 0x25:
        message = std::make_unique<StationStatusData>(bytes);
        break;
    case 0x30:
        message = std::make_unique<DraskAlert>(bytes);
        break;
    case LinkMessageReport::code: {
        // The report is about the host transponder's configured outstation at its slave address.
        const OutstationLookup* outstation = nullptr;
        // The size test keeps bytes[5] in range. A report of five bytes or fewer, or one with no
        // host transponder, is built with a null outstation.
        if (hostTransponder != nullptr && bytes.size() > 5) {
            outstation = hostTransponder->findStaticOutstation(bytes[5]);
        }
        message = std::make_unique<LinkMessageReport>(bytes, outstation);
        break;
    }
    case VehicleData::code:
        message = std::make_unique<VehicleData>(bytes);
        break;
    default:
        return nullptr;
    }
    // Every case that reaches here has assigned message, so it is non-null; a failed describe
    // still returns null.
    if (!message->describe()) {
        return nullptr;
    }
    return message;
}

// ---- Shared rules.

bool MessageDecoder::isAcknowledgement(std::uint8_t acknowledgementAllowed) const
{
    // With acknowledgementAllowed 1, a single byte such as [20] is an acknowledgement, while [1D]
    // and any two-byte message are not. With 0 or 2, nothing is.
    return acknowledgementAllowed == 1 && m_bytes.size() == 1 &&
           m_bytes[0] != kFaultReportReplyCode;
}

std::uint8_t MessageDecoder::lccLinkFlagFor(const Arguments& arguments) const
{
    // A given flag wins unless compareAnyway is set; otherwise, as when none is given, the flag is
    // 1 only for the LCC's own address. Example: flag given 1 with compareAnyway 0 returns 1 even
    // for a transponder's address.
    if (arguments.lccLinkFlagGiven == 0 || arguments.compareAnyway != 0) {
        return m_lcc != nullptr && arguments.deviceAddress == m_lcc->getLccAddress() ? 1 : 0;
    }
    return arguments.lccLinkFlag;
}

// The same comparison, with no caller-supplied flag; with no LCC lookup every address gives 0.
std::uint8_t MessageDecoder::simLccLinkFlagFor(std::uint8_t deviceAddress) const
{
    return m_lcc != nullptr && deviceAddress == m_lcc->getLccAddress() ? 1 : 0;
}

std::int32_t MessageDecoder::outstationLaneCount() const
{
    // A missing lane byte and a lane byte of 0 both give 1, so outstation-link TRAFFIC DATA always
    // has at least one lane.
    const std::optional<std::int32_t> lanes = algorithm2LaneByte(m_outstation);
    return lanes.has_value() && *lanes != 0 ? *lanes : 1;
}

// m_bytes.at(1) is the outstation address. decodeTransponderMessage checks for three bytes first,
// and at would throw on a shorter sequence.
std::int32_t MessageDecoder::transponderLaneCount() const
{
    const OutstationLookup* outstation =
        m_transponder != nullptr ? m_transponder->findStaticOutstation(m_bytes.at(1)) : nullptr;
    return algorithm2LaneByte(outstation).value_or(1);
}

// Same as transponderLaneCount, but it searches the transponder's simulated outstations.
std::int32_t MessageDecoder::simTransponderLaneCount() const
{
    const OutstationLookup* outstation =
        m_transponder != nullptr ? m_transponder->findSimOutstation(m_bytes.at(1)) : nullptr;
    return algorithm2LaneByte(outstation).value_or(1);
}

// Two look-ups, either of which may fail, each failure ending in the default of 1.
std::int32_t MessageDecoder::simLccLaneCount(std::uint8_t deviceAddress) const
{
    const TransponderLookup* transponder =
        m_lcc != nullptr ? m_lcc->findSimTransponder(deviceAddress) : nullptr;
    const OutstationLookup* outstation =
        transponder != nullptr ? transponder->findSimOutstation(m_bytes.at(1)) : nullptr;
    return algorithm2LaneByte(outstation).value_or(1);
}

// Gives no value only when the transponder or the outstation is missing. A found outstation with
// fewer than two parameter bytes yields 0, which decodeLccMessage passes on as the lane count.
std::optional<std::int32_t> MessageDecoder::lccLaneCount(std::uint8_t deviceAddress) const
{
    const TransponderLookup* transponder =
        m_lcc != nullptr ? m_lcc->findTransponder(deviceAddress) : nullptr;
    const OutstationLookup* outstation =
        transponder != nullptr ? transponder->findStaticOutstation(m_bytes.at(1)) : nullptr;
    if (outstation == nullptr) {
        return std::nullopt;
    }
    return algorithm2LaneByte(outstation).value_or(0);
}
