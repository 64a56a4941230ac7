#include "Protocol/MessageDecoder.h"

#include "Platform/Assert.h"
#include "Protocol/MessageTable.h"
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

std::unique_ptr<DraskMessage> MessageDecoder::decode(std::uint8_t acknowledgementAllowed,
                                                     std::uint8_t deviceAddress,
                                                     std::uint8_t lccLinkFlagGiven,
                                                     std::uint8_t compareAnyway,
                                                     std::uint8_t lccLinkFlag)
{
    const std::optional<DecodeTable> table = decodeTableFor(m_mode);
    if (!table.has_value() || m_bytes.empty()) {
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
    return build(*table, arguments);
}

std::unique_ptr<DraskMessage> MessageDecoder::build(DecodeTable table,
                                                    const Arguments& arguments) const
{
    // The acknowledgement goes before any code, on the tables that have one.
    const MessageRow* row = findAcknowledgementRow(table);
    if (row == nullptr || !isAcknowledgement(arguments.acknowledgementAllowed)) {
        row = findDecodeRow(table, m_bytes[0]);
    }
    if (row == nullptr) {
        return nullptr;
    }
    std::unique_ptr<DraskMessage> message = row->factory(*this, arguments);
    if (!message) {
        return nullptr;
    }
    const bool inTable = belongsTo(message->getFamily(), table);
    VESK_ASSERT(inTable);
    if (!inTable || !message->describe()) {
        return nullptr;
    }
    return message;
}

// ---- Engineer's Terminal replies.

std::unique_ptr<DraskMessage>
MessageDecoder::decodeEngineersTerminalMessage(const ByteSequence& bytes,
                                               const TransponderLookup* hostTransponder)
{
    if (bytes.empty()) {
        return nullptr;
    }
    MessageDecoder decoder(bytes, hostTransponder);
    decoder.setMode(OperatingMode::EngineersTerminal);
    return decoder.build(DecodeTable::EngineersTerminal, Arguments{});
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

std::uint8_t MessageDecoder::linkFlagFor(const Arguments& arguments) const
{
    if (m_mode == OperatingMode::LccSimulation) {
        return simLccLinkFlagFor(arguments.acknowledgementAllowed);
    }
    return lccLinkFlagFor(arguments);
}

std::optional<std::int32_t> MessageDecoder::trafficDataLaneCount(const Arguments& arguments) const
{
    if (m_bytes.size() <= 2) {
        return std::nullopt;
    }
    switch (m_mode) {
    case OperatingMode::LccTransponder:
        return transponderLaneCount();
    case OperatingMode::TransponderSimulation:
        return simTransponderLaneCount();
    case OperatingMode::LccSimulation:
        return simLccLaneCount(arguments.acknowledgementAllowed);
    case OperatingMode::InstationLcc:
    case OperatingMode::InstationLccIp:
        return lccLaneCount(arguments.deviceAddress);
    default:
        return std::nullopt;
    }
}
