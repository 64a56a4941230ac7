#include "Protocol/MessageDecoder.h"

#include "Platform/Assert.h"
#include "Protocol/EngineersTerminal/HostStatus.h"
#include "Protocol/EngineersTerminal/LinkMessageReport.h"
#include "Protocol/EngineersTerminal/StationStatusData.h"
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

namespace {

constexpr std::uint8_t kFaultReportReplyCode = 0x1D;

// Byte 1 of an outstation's algorithm-2 parameters, the lanes per site of its traffic data.
std::optional<std::int32_t> algorithm2LaneByte(const OutstationLookup* outstation)
{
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

MessageDecoder::MessageDecoder(const ByteSequence& bytes, const OutstationLookup* outstation,
                               OperatingMode mode)
    : m_bytes(bytes),
      m_outstation(outstation),
      m_mode(mode)
{
}

MessageDecoder::MessageDecoder(const ByteSequence& bytes, const TransponderLookup* transponder)
    : m_bytes(bytes),
      m_transponder(transponder),
      m_mode(OperatingMode::LccTransponder)
{
}

MessageDecoder::MessageDecoder(const ByteSequence& bytes, const LccLookup* lcc)
    : m_bytes(bytes),
      m_lcc(lcc),
      m_mode(OperatingMode::InstationLcc)
{
}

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

std::unique_ptr<DraskMessage> MessageDecoder::decode(std::uint8_t acknowledgementAllowed,
                                                     std::uint8_t deviceAddress,
                                                     std::uint8_t lccLinkFlagGiven,
                                                     std::uint8_t compareAnyway,
                                                     std::uint8_t lccLinkFlag)
{
    const Table* table = tableFor(m_mode);
    if (table == nullptr || m_bytes.empty()) {
        return nullptr;
    }
    Arguments arguments{acknowledgementAllowed, deviceAddress, lccLinkFlagGiven, compareAnyway,
                        lccLinkFlag};
    if (m_mode == OperatingMode::InstationLcc) {
        // Only the IP link may impose the flag.
        arguments.lccLinkFlagGiven = 0;
        arguments.compareAnyway = 0;
        arguments.lccLinkFlag = 0;
    }
    std::unique_ptr<DraskMessage> message = (this->*table->build)(arguments);
    if (!message) {
        return nullptr;
    }
    const bool inTable = belongsTo(message->getFamily(), table->firstFamily, table->secondFamily);
    VESK_ASSERT(inTable);
    if (!inTable || !message->describe()) {
        return nullptr;
    }
    return message;
}

// ---- Outstation link (TransponderOutstation, InstationOutstation, Oal, IpOal, IpMonitor).

std::unique_ptr<DraskMessage> MessageDecoder::decodeOutstationMessage(const Arguments&) const
{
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

// ---- Transponder link (LccTransponder). Filled with the transponder-link classes: first
// isAcknowledgement(arguments.acknowledgementAllowed) gives the acknowledgement whatever the
// code, then the codes; 0xB6 (null at 2 bytes or fewer) takes transponderLaneCount().

std::unique_ptr<DraskMessage> MessageDecoder::decodeTransponderMessage(const Arguments&) const
{
    return nullptr;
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

// ---- Simulated LCC (LccSimulation). Filled with the simulated-LCC classes, built with
// simLccLinkFlagFor(arguments.acknowledgementAllowed) (the device address in this mode);
// 0xB6 (null at 2 bytes or fewer) takes simLccLaneCount(arguments.acknowledgementAllowed).

std::unique_ptr<DraskMessage> MessageDecoder::decodeSimLccMessage(const Arguments&) const
{
    return nullptr;
}

// ---- Instation-LCC link (InstationLcc, InstationLccIp). Filled with the LCC-link classes,
// built with lccLinkFlagFor(arguments); isAcknowledgement comes first; 0xB6 (null at 2 bytes or
// fewer) takes lccLaneCount(arguments.deviceAddress) and is null when that has no value.

std::unique_ptr<DraskMessage> MessageDecoder::decodeLccMessage(const Arguments&) const
{
    return nullptr;
}

// ---- Engineer's Terminal replies.

std::unique_ptr<DraskMessage>
MessageDecoder::decodeEngineersTerminalMessage(const ByteSequence& bytes,
                                               const TransponderLookup* hostTransponder)
{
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
    if (!message->describe()) {
        return nullptr;
    }
    return message;
}

// ---- Shared rules.

bool MessageDecoder::isAcknowledgement(std::uint8_t acknowledgementAllowed) const
{
    return acknowledgementAllowed == 1 && m_bytes.size() == 1 &&
           m_bytes[0] != kFaultReportReplyCode;
}

std::uint8_t MessageDecoder::lccLinkFlagFor(const Arguments& arguments) const
{
    if (arguments.lccLinkFlagGiven == 0 || arguments.compareAnyway != 0) {
        return m_lcc != nullptr && arguments.deviceAddress == m_lcc->getLccAddress() ? 1 : 0;
    }
    return arguments.lccLinkFlag;
}

std::uint8_t MessageDecoder::simLccLinkFlagFor(std::uint8_t deviceAddress) const
{
    return m_lcc != nullptr && deviceAddress == m_lcc->getLccAddress() ? 1 : 0;
}

std::int32_t MessageDecoder::outstationLaneCount() const
{
    const std::optional<std::int32_t> lanes = algorithm2LaneByte(m_outstation);
    return lanes.has_value() && *lanes != 0 ? *lanes : 1;
}

std::int32_t MessageDecoder::transponderLaneCount() const
{
    const OutstationLookup* outstation =
        m_transponder != nullptr ? m_transponder->findStaticOutstation(m_bytes.at(1)) : nullptr;
    return algorithm2LaneByte(outstation).value_or(1);
}

std::int32_t MessageDecoder::simTransponderLaneCount() const
{
    const OutstationLookup* outstation =
        m_transponder != nullptr ? m_transponder->findSimOutstation(m_bytes.at(1)) : nullptr;
    return algorithm2LaneByte(outstation).value_or(1);
}

std::int32_t MessageDecoder::simLccLaneCount(std::uint8_t deviceAddress) const
{
    const TransponderLookup* transponder =
        m_lcc != nullptr ? m_lcc->findSimTransponder(deviceAddress) : nullptr;
    const OutstationLookup* outstation =
        transponder != nullptr ? transponder->findSimOutstation(m_bytes.at(1)) : nullptr;
    return algorithm2LaneByte(outstation).value_or(1);
}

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
