#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <type_traits>
#include <typeinfo>

#include "Protocol/DraskMessage.h"
#include "Protocol/InstToLcc.h"
#include "Protocol/LccToInst.h"
#include "Protocol/LccToVesk.h"
#include "Protocol/LogType.h"
#include "Protocol/MessageDecoder.h"
#include "Protocol/OperatingMode.h"
#include "Protocol/OutstationToVesk.h"
#include "Protocol/TransponderToVesk.h"
#include "Protocol/VeskToLcc.h"
#include "Protocol/VeskToOutstation.h"
#include "Protocol/VeskToTransponder.h"

// The message table: one constant row per message class, saying which family it belongs to, its
// code, in which of the decoder's tables it is built and how, and which event-log types it gets.
// The decoder's per-mode tables (MessageDecoder) and the event log's classification
// (Logger/LogClassification) are both derived from these rows; nothing else lists the classes.
//
// Adding a message is one class and one row. Each family keeps its rows in one constant array in
// a header of its folder (Outstation/OutstationMessageRows.h, ...); MessageTable.cpp joins the
// arrays, so a new family adds its header there once. A row reads (family and code come from
// the class; a class without a `code` constant passes it as a second argument):
//
//     messageRow<TransponderUpdateTime>("TransponderUpdateTime")
//         .decodedIn({DecodeTable::TransponderLink}, fromBytes<TransponderUpdateTime>)
//         .logsAs(LogType::TprUpdateTime),
//
// The build checks the joined table: no two rows claim one code (or the acknowledgement) in one
// decoder table, and every decoded class belongs to one of its table's two direction bases.
// MessageTableTest checks the rest (one row per class, factories build their row's class, log
// types fit the family). The rules the later tables follow:
// - TransponderLink, LccLink: the acknowledgement comes first. Its row uses acknowledgementIn():
//   any message of exactly one byte other than 0x1D is built by it when argument 1 is 1.
// - 0xB6 on TransponderLink, SimTransponder, SimLcc, LccLink: trafficData<M> or
//   trafficDataWithLinkFlag<M> (null at 2 bytes or fewer, or when the LCC link finds no lane
//   count); the lane count is chosen by mode (MessageDecoder::trafficDataLaneCount).
// - LccLink, SimLcc: the classes take the LCC-link flag, withLinkFlag<M> (chosen by mode,
//   MessageDecoder::linkFlagFor), except the few built from the bytes alone (LccMode, the polls).
// - InstToLcc, LccToInst: logsAs() gives the transponder-link type (41 to 58); the LCC link adds
//   19 unless the row uses sameOnBothLinksAs() (the polls and the mode, 78 to 80).

// The decoder's tables, one per link. A mode uses at most one (decodeTableFor); the Engineer's
// Terminal replies are decoded by MessageDecoder::decodeEngineersTerminalMessage alone.
enum class DecodeTable : std::uint8_t {
    OutstationLink,     // modes 1, 6, 10, 11, 15
    TransponderLink,    // mode 2
    SimOutstations,     // modes 3, 9
    SimTransponder,     // mode 4
    SimLcc,             // mode 5
    LccLink,            // modes 7, 8
    EngineersTerminal,  // the Engineer's Terminal replies
};
constexpr int kDecodeTableCount = 7;

constexpr int toInt(DecodeTable table)
{
    return static_cast<int>(table);
}

// The table of a mode; none for Off, the Engineer's Terminal modes, HDLC Monitor and Replay (the
// monitor builds its decoders with a link's mode) and any other value.
std::optional<DecodeTable> decodeTableFor(OperatingMode mode);
// "OutstationLink", ...
const char* decodeTableName(DecodeTable table);

// Every class of a table derives from one of its two direction bases.
struct DecodeTableBases {
    MessageFamily first;
    MessageFamily second;
};
constexpr DecodeTableBases decodeTableBases(DecodeTable table)
{
    using F = MessageFamily;
    switch (table) {
    case DecodeTable::OutstationLink:
        return {F::OutstationToVesk, F::VeskToOutstation};
    case DecodeTable::TransponderLink:
    case DecodeTable::SimOutstations:
        return {F::TransponderToVesk, F::VeskToTransponder};
    case DecodeTable::SimTransponder:
        return {F::LccToVesk, F::VeskToLcc};
    case DecodeTable::SimLcc:
    case DecodeTable::LccLink:
        return {F::LccToInst, F::InstToLcc};
    case DecodeTable::EngineersTerminal:
        return {F::OutstationToVesk, F::TransponderToVesk};
    }
    return {F::OutstationToVesk, F::OutstationToVesk};
}
constexpr bool belongsTo(MessageFamily family, DecodeTable table)
{
    const DecodeTableBases bases = decodeTableBases(table);
    return family == bases.first || family == bases.second;
}

// A set of decoder tables.
class DecodeTables {
public:
    constexpr DecodeTables() = default;
    constexpr DecodeTables(std::initializer_list<DecodeTable> tables)
    {
        for (DecodeTable table : tables)
            m_bits = static_cast<std::uint8_t>(m_bits | (1u << toInt(table)));
    }
    constexpr bool has(DecodeTable table) const { return (m_bits & (1u << toInt(table))) != 0; }
    constexpr bool empty() const { return m_bits == 0; }

private:
    std::uint8_t m_bits = 0;
};

// How a row is found in its tables.
enum class DecodeRule : std::uint8_t {
    // By byte 0 of the message.
    ByCode,
    // Before any code: a message of exactly one byte other than 0x1D when argument 1 of decode()
    // is 1 (MessageDecoder::isAcknowledgement), whatever its code.
    Acknowledgement,
};

// Builds the row's class from the decoder's bytes, mode, look-ups and the decode() arguments;
// null when the table refuses the message (the decoder then gives null too). The result is not
// yet described.
using MessageFactory = std::unique_ptr<DraskMessage> (*)(
    const MessageDecoder& decoder, const MessageDecoder::Arguments& arguments);

// The family of a class: the direction base it derives from.
template <class Message>
constexpr MessageFamily familyOf()
{
    using F = MessageFamily;
    if constexpr (std::is_base_of_v<VeskToOutstation, Message>)
        return F::VeskToOutstation;
    else if constexpr (std::is_base_of_v<OutstationToVesk, Message>)
        return F::OutstationToVesk;
    else if constexpr (std::is_base_of_v<VeskToTransponder, Message>)
        return F::VeskToTransponder;
    else if constexpr (std::is_base_of_v<TransponderToVesk, Message>)
        return F::TransponderToVesk;
    else if constexpr (std::is_base_of_v<LccToVesk, Message>)
        return F::LccToVesk;
    else if constexpr (std::is_base_of_v<VeskToLcc, Message>)
        return F::VeskToLcc;
    else if constexpr (std::is_base_of_v<LccToInst, Message>)
        return F::LccToInst;
    else {
        static_assert(std::is_base_of_v<InstToLcc, Message>, "a message derives from a family");
        return F::InstToLcc;
    }
}

// One message class.
struct MessageRow {
    // The class name, for reports and tests.
    const char* name = "";
    const std::type_info* messageClass = nullptr;
    MessageFamily family = MessageFamily::VeskToOutstation;
    std::uint8_t code = 0;
    // Where the decoder builds it, and how; no tables for a message the program only sends.
    DecodeTables tables;
    DecodeRule rule = DecodeRule::ByCode;
    MessageFactory factory = nullptr;
    // The event-log type; none: the family's default.
    std::optional<LogType> logType;
    // For InstToLcc and LccToInst: the type is the same on the LCC link (no + 19).
    bool sameOnBothLinks = false;
    // The type on the Engineer's Terminal link; none: System.
    std::optional<LogType> engineersTerminalType;

    constexpr MessageRow decodedIn(DecodeTables in, MessageFactory build) const
    {
        MessageRow row = *this;
        row.tables = in;
        row.rule = DecodeRule::ByCode;
        row.factory = build;
        return row;
    }
    constexpr MessageRow acknowledgementIn(DecodeTables in, MessageFactory build) const
    {
        MessageRow row = decodedIn(in, build);
        row.rule = DecodeRule::Acknowledgement;
        return row;
    }
    constexpr MessageRow logsAs(LogType type) const
    {
        MessageRow row = *this;
        row.logType = type;
        return row;
    }
    constexpr MessageRow sameOnBothLinksAs(LogType type) const
    {
        MessageRow row = logsAs(type);
        row.sameOnBothLinks = true;
        return row;
    }
    constexpr MessageRow onEngineersTerminalAs(LogType type) const
    {
        MessageRow row = *this;
        row.engineersTerminalType = type;
        return row;
    }
};

template <class Message>
constexpr MessageRow messageRow(const char* name, std::uint8_t code)
{
    MessageRow row;
    row.name = name;
    row.messageClass = &typeid(Message);
    row.family = familyOf<Message>();
    row.code = code;
    return row;
}
// For classes that name their code (Message::code).
template <class Message>
constexpr MessageRow messageRow(const char* name)
{
    return messageRow<Message>(name, Message::code);
}

// ---- Factories for the usual constructors.

// Message(bytes).
template <class Message>
std::unique_ptr<DraskMessage> fromBytes(const MessageDecoder& decoder,
                                        const MessageDecoder::Arguments&)
{
    return std::make_unique<Message>(decoder.bytes());
}

// Message(bytes, LCC-link flag of the mode).
template <class Message>
std::unique_ptr<DraskMessage> withLinkFlag(const MessageDecoder& decoder,
                                           const MessageDecoder::Arguments& arguments)
{
    return std::make_unique<Message>(decoder.bytes(), decoder.linkFlagFor(arguments));
}

// Message(bytes, lane count of the mode) for 0xB6; null when the mode gives no lane count.
template <class Message>
std::unique_ptr<DraskMessage> trafficData(const MessageDecoder& decoder,
                                          const MessageDecoder::Arguments& arguments)
{
    const std::optional<std::int32_t> lanes = decoder.trafficDataLaneCount(arguments);
    if (!lanes.has_value())
        return nullptr;
    return std::make_unique<Message>(decoder.bytes(), *lanes);
}

// Message(bytes, lane count, LCC-link flag) for 0xB6 on the LCC links.
template <class Message>
std::unique_ptr<DraskMessage> trafficDataWithLinkFlag(const MessageDecoder& decoder,
                                                      const MessageDecoder::Arguments& arguments)
{
    const std::optional<std::int32_t> lanes = decoder.trafficDataLaneCount(arguments);
    if (!lanes.has_value())
        return nullptr;
    return std::make_unique<Message>(decoder.bytes(), *lanes, decoder.linkFlagFor(arguments));
}

// ---- The joined table.

// Every row, families in a fixed order.
std::span<const MessageRow> messageRows();
// The row of a class; null for a class without one (the script's classes).
const MessageRow* findMessageRow(const std::type_info& messageClass);
// The row a table builds for a code (ByCode rows only); null when the table has none.
const MessageRow* findDecodeRow(DecodeTable table, std::uint8_t code);
// The table's acknowledgement row; null when it has none.
const MessageRow* findAcknowledgementRow(DecodeTable table);
