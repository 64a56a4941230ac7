#include "Logger/LogClassification.h"

#include <mutex>
#include <shared_mutex>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

#include "Protocol/DraskMessage.h"
#include "Protocol/EngineersTerminal/HostStatus.h"
#include "Protocol/EngineersTerminal/LinkMessageReport.h"
#include "Protocol/EngineersTerminal/LoggingControl.h"
#include "Protocol/EngineersTerminal/StationStatusData.h"
#include "Protocol/EngineersTerminal/StationStatusRequest.h"
#include "Protocol/InstToLcc.h"
#include "Protocol/LccToInst.h"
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

namespace {

// One class of one family and its type. For the instation-LCC families (InstToLcc, LccToInst) the
// type is the transponder-link type; on the LCC link it becomes type + 19, unless the row is
// marked as the same on both links (the polls and the mode).
struct Row {
    MessageFamily family;
    std::type_index messageClass;
    LogType type;
    bool sameOnBothLinks = false;
};

template <typename Message>
Row row(MessageFamily family, LogType type, bool sameOnBothLinks = false)
{
    return Row{family, std::type_index(typeid(Message)), type, sameOnBothLinks};
}

using Table = std::unordered_map<std::type_index, Row>;

Table makeTable(std::initializer_list<Row> rows)
{
    Table table;
    for (const Row& r : rows)
        table.emplace(r.messageClass, r);
    return table;
}

// Guards the rows added at run time; lookups share it.
std::shared_mutex& tableGuard()
{
    static std::shared_mutex guard;
    return guard;
}

// Messages logged by the router, the monitor and the simulations. Families still to come add
// their rows here: the transponder link (41 to 58 for the VeskToTransponder requests and the
// TransponderToVesk replies), the simulated outstations (their Sim classes take the outstation
// types 2 to 12), the LCC links (InstToLcc, LccToInst, VeskToLcc, LccToVesk), and the STL replies
// of the Engineer's Terminal on the outstation link (38, 40).
Table& messageTable()
{
    using F = MessageFamily;
    static Table table = makeTable({
        row<DeviceData>(F::VeskToOutstation, LogType::DeviceData),
        row<DeviceModificationRequest>(F::VeskToOutstation, LogType::DeviceModificationRequest),
        row<ExtendedStatusRequest>(F::VeskToOutstation, LogType::ExtendedStatusRequest),
        row<OutstationControl>(F::VeskToOutstation, LogType::OutstationControl),
        row<OutstationUpdateTime>(F::VeskToOutstation, LogType::OutstationUpdateTime),
        row<AlertAcknowledge>(F::VeskToOutstation, LogType::AlertAcknowledge),

        row<DeviceModificationReply>(F::OutstationToVesk, LogType::DeviceModificationReply),
        row<ExtendedStatusReply>(F::OutstationToVesk, LogType::ExtendedStatusReply),
        row<TrafficData>(F::OutstationToVesk, LogType::TrafficData),
        row<VehicleData>(F::OutstationToVesk, LogType::VehicleData),
        row<DraskAlert>(F::OutstationToVesk, LogType::DraskAlert),
    });
    return table;
}

// Messages of the Engineer's Terminal link. Still to come: the script's FrameMessage (33) and the
// STL requests and replies (34 to 40).
Table& etTable()
{
    using F = MessageFamily;
    static Table table = makeTable({
        row<DeviceModificationRequest>(F::VeskToOutstation, LogType::EtDeviceModificationRequest),
        row<ExtendedStatusRequest>(F::VeskToOutstation, LogType::EtExtendedStatusRequest),
        row<LoggingControl>(F::VeskToOutstation, LogType::EtLoggingControl),

        row<DeviceModificationReply>(F::OutstationToVesk, LogType::EtDeviceModificationReply),
        row<ExtendedStatusReply>(F::OutstationToVesk, LogType::EtExtendedStatusReply),
        row<HostStatus>(F::OutstationToVesk, LogType::EtHostStatus),
        row<DraskAlert>(F::OutstationToVesk, LogType::EtDraskAlert),
        row<VehicleData>(F::OutstationToVesk, LogType::EtVehicleData),

        row<StationStatusRequest>(F::VeskToTransponder, LogType::EtStationStatusRequest),

        row<StationStatusData>(F::TransponderToVesk, LogType::EtStationStatusData),
        row<LinkMessageReport>(F::TransponderToVesk, LogType::EtLinkMessageReport),
    });
    return table;
}

// A copy, so that no reference into the table outlives the shared lock.
bool find(const Table& table, const DraskMessage& message, Row& found)
{
    std::shared_lock<std::shared_mutex> lock(tableGuard());
    auto it = table.find(std::type_index(typeid(message)));
    if (it == table.end() || it->second.family != message.getFamily())
        return false;
    found = it->second;
    return true;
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
    Row found{MessageFamily::VeskToOutstation, std::type_index(typeid(void)), LogType::System};
    const Row* r = find(messageTable(), message, found) ? &found : nullptr;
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
        Row found{MessageFamily::VeskToOutstation, std::type_index(typeid(void)), LogType::System};
        return find(etTable(), message, found) ? found.type : LogType::System;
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
    Table& target = table == LogClassificationTable::Message ? messageTable() : etTable();
    std::unique_lock<std::shared_mutex> lock(tableGuard());
    target.insert_or_assign(std::type_index(messageClass),
                            Row{family, std::type_index(messageClass), type, sameOnBothLinks});
}
