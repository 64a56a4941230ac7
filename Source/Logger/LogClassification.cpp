#include "Logger/LogClassification.h"

#include <mutex>
#include <optional>
#include <shared_mutex>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

#include "Protocol/DraskMessage.h"
#include "Protocol/InstToLcc.h"
#include "Protocol/LccToInst.h"
#include "Protocol/MessageTable.h"

namespace {

// What a class's row says about one of the two classifications.
struct Found {
    LogType type;
    bool sameOnBothLinks;
};

// A row added at run time for a class of a later folder.
struct AddedRow {
    MessageFamily family;
    LogType type;
    bool sameOnBothLinks;
};
using AddedRows = std::unordered_map<std::type_index, AddedRow>;

// Guards the rows added at run time; lookups share it.
std::shared_mutex& addedGuard()
{
    static std::shared_mutex guard;
    return guard;
}

AddedRows& addedRows(LogClassificationTable table)
{
    static AddedRows message;
    static AddedRows engineersTerminal;
    return table == LogClassificationTable::Message ? message : engineersTerminal;
}

// The class's type in one classification: a row added at run time replaces the message table's
// row. Nothing for a class without a type there, or under another family than its own.
std::optional<Found> find(LogClassificationTable table, const DraskMessage& message)
{
    {
        std::shared_lock<std::shared_mutex> lock(addedGuard());
        const AddedRows& added = addedRows(table);
        const auto it = added.find(std::type_index(typeid(message)));
        if (it != added.end()) {
            if (it->second.family != message.getFamily())
                return std::nullopt;
            return Found{it->second.type, it->second.sameOnBothLinks};
        }
    }
    const MessageRow* row = findMessageRow(typeid(message));
    if (row == nullptr || row->family != message.getFamily())
        return std::nullopt;
    const std::optional<LogType>& type =
        table == LogClassificationTable::Message ? row->logType : row->engineersTerminalType;
    if (!type.has_value())
        return std::nullopt;
    return Found{*type, row->sameOnBothLinks};
}

std::uint8_t lccLinkFlag(const DraskMessage& message)
{
    if (message.getFamily() == MessageFamily::InstToLcc)
        return static_cast<const InstToLcc&>(message).isLccLink();
    return static_cast<const LccToInst&>(message).isLccLink();
}

}  // namespace

LogType classifyMessage(const DraskMessage& message)
{
    const std::optional<Found> r = find(LogClassificationTable::Message, message);
    switch (message.getFamily()) {
    case MessageFamily::VeskToOutstation:
        return r ? r->type : LogType::GenericOutstation;
    case MessageFamily::VeskToTransponder:
    case MessageFamily::VeskToLcc:
        return r ? r->type : LogType::TprUserDefined;
    case MessageFamily::OutstationToVesk:
    case MessageFamily::TransponderToVesk:
    case MessageFamily::LccToVesk:
        return r ? r->type : LogType::System;
    case MessageFamily::InstToLcc:
    case MessageFamily::LccToInst: {
        const bool lccLink = lccLinkFlag(message) != 0;
        if (!r) {
            if (message.getFamily() == MessageFamily::InstToLcc)
                return lccLink ? LogType::LccUserDefined : LogType::TprUserDefined;
            return LogType::System;
        }
        if (r->sameOnBothLinks || !lccLink)
            return r->type;
        return toLogType(toInt(r->type) + kLccLinkTypeOffset);
    }
    }
    return LogType::System;
}

LogType classifyEtMessage(const DraskMessage& message)
{
    switch (message.getFamily()) {
    case MessageFamily::InstToLcc:
    case MessageFamily::LccToInst:
        return classifyMessage(message);
    case MessageFamily::VeskToOutstation:
    case MessageFamily::OutstationToVesk:
    case MessageFamily::VeskToTransponder:
    case MessageFamily::TransponderToVesk: {
        const std::optional<Found> r = find(LogClassificationTable::EngineersTerminal, message);
        return r ? r->type : LogType::System;
    }
    default:
        return LogType::System;
    }
}

LogType classifyFrame(FrameType type)
{
    switch (type) {
    case FrameType::INFO:
        return LogType::HdlcInformationFrame;
    case FrameType::RR:
    case FrameType::RNR:
    case FrameType::SREJ:
    case FrameType::REJ:
        return LogType::HdlcSupervisoryFrame;
    case FrameType::UI:
        return LogType::HdlcUnnumberedInformationFrame;
    default:
        return LogType::HdlcUnnumberedFrame;
    }
}

void addLogClassification(LogClassificationTable table, MessageFamily family,
                          const std::type_info& messageClass, LogType type, bool sameOnBothLinks)
{
    std::unique_lock<std::shared_mutex> lock(addedGuard());
    addedRows(table).insert_or_assign(std::type_index(messageClass),
                                      AddedRow{family, type, sameOnBothLinks});
}
