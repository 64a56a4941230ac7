/*
 * Maps a message's dynamic class to an event-log type through two lookup tables, both keyed by
 * std::type_index and built once on first use. The first covers messages logged by the router, the
 * monitor and the simulations; the second covers the Engineer's Terminal link. A row applies only
 * when the message's own getFamily() agrees with the row's family. With no such row, each family
 * falls back to its own default type. For the InstToLcc and LccToInst families, the message's
 * LCC-link flag shifts the row's type by kLccLinkTypeOffset unless the row is marked as the same
 * on both links. Rows added at run time through addLogClassification take a unique lock on the
 * guard that every lookup holds shared.
 */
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
#include "Protocol/Lcc/LccAcknowledge.h"
#include "Protocol/Lcc/LccAlertAcknowledge.h"
#include "Protocol/Lcc/LccControlOutstations.h"
#include "Protocol/Lcc/LccDeviceData.h"
#include "Protocol/Lcc/LccDevicePoll.h"
#include "Protocol/Lcc/LccDeviceSoftwareReply.h"
#include "Protocol/Lcc/LccDeviceSoftwareRequest.h"
#include "Protocol/Lcc/LccDraskAlert.h"
#include "Protocol/Lcc/LccExtendedStatusData.h"
#include "Protocol/Lcc/LccExtendedStatusDataRequest.h"
#include "Protocol/Lcc/LccFaultReportReply.h"
#include "Protocol/Lcc/LccMessageReject.h"
#include "Protocol/Lcc/LccMode.h"
#include "Protocol/Lcc/LccPoll.h"
#include "Protocol/Lcc/LccRequestFaultReport.h"
#include "Protocol/Lcc/LccReset.h"
#include "Protocol/Lcc/LccSiteData.h"
#include "Protocol/Lcc/LccStationStatusData.h"
#include "Protocol/Lcc/LccStationStatusRequest.h"
#include "Protocol/Lcc/LccTrafficData.h"
#include "Protocol/Lcc/LccUpdateTime.h"
#include "Protocol/Lcc/SimLccAcknowledge.h"
#include "Protocol/Lcc/SimLccAlertAcknowledge.h"
#include "Protocol/Lcc/SimLccControlOutstations.h"
#include "Protocol/Lcc/SimLccDevSoftwareReply.h"
#include "Protocol/Lcc/SimLccDevSoftwareRequest.h"
#include "Protocol/Lcc/SimLccDeviceData.h"
#include "Protocol/Lcc/SimLccDevicePoll.h"
#include "Protocol/Lcc/SimLccDraskAlert.h"
#include "Protocol/Lcc/SimLccExtStatusData.h"
#include "Protocol/Lcc/SimLccExtStatusRequest.h"
#include "Protocol/Lcc/SimLccFaultReport.h"
#include "Protocol/Lcc/SimLccMessageReject.h"
#include "Protocol/Lcc/SimLccMode.h"
#include "Protocol/Lcc/SimLccPoll.h"
#include "Protocol/Lcc/SimLccRequestFaultReport.h"
#include "Protocol/Lcc/SimLccReset.h"
#include "Protocol/Lcc/SimLccSiteData.h"
#include "Protocol/Lcc/SimLccStationStatusData.h"
#include "Protocol/Lcc/SimLccStationStatusRequest.h"
#include "Protocol/Lcc/SimLccTrafficData.h"
#include "Protocol/Lcc/SimLccUpdateTime.h"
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
#include "Protocol/Transponder/LinkMessageKinds.h"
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

// One class of one family and its type. For the instation-LCC families (InstToLcc, LccToInst) the
// type is the transponder-link type; on the LCC link it becomes type + 19, unless the row is
// marked as the same on both links (the polls and the mode).
struct Row {
    // The family the message must report for the row to apply; the same class seen with another
    // family is treated as having no row and takes that family's default.
    MessageFamily family;
    // Duplicates the map key; makeTable and addLogClassification both key the map by this value.
    std::type_index messageClass;
    // For InstToLcc and LccToInst rows, this is the type before any LCC-link offset is added.
    LogType type;
    // When true, classifyMessage returns type unchanged on both links instead of adding
    // kLccLinkTypeOffset on the LCC link.
    bool sameOnBothLinks = false;
};

// Uses typeid of the template type, so the row matches only messages whose dynamic class is
// exactly Message; a subclass has a type_index of its own and does not inherit its base's row.
template <typename Message>
Row row(MessageFamily family, LogType type, bool sameOnBothLinks = false)
{
    return Row{family, std::type_index(typeid(Message)), type, sameOnBothLinks};
}

// A class of the transponder or LCC link: its type and whether the LCC link adds 19 come from
// the message kind's traits.
template <typename Message, typename Kind>
Row kindRow(MessageFamily family)
{
    // Every class given the same Kind gets the same base type and the same sameOnBothLinks flag.
    // For example, TransponderUpdateTime, LccUpdateTime and SimLccUpdateTime all use
    // UpdateTimeKind.
    return row<Message>(family, toLogType(Kind::logType), Kind::sameOnBothLinks);
}

using Table = std::unordered_map<std::type_index, Row>;

// emplace keeps the first row for a class, so a class listed twice in one list keeps its earlier
// row; addLogClassification uses insert_or_assign instead, so its rows replace.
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
    // A function-local static is constructed on the first call, and C++ makes that construction
    // thread-safe, so every lookup and addition shares this one mutex.
    static std::shared_mutex guard;
    return guard;
}

// Messages logged by the router, the monitor and the simulations. Families still to come add
// their rows here: the simulated outstations (their Sim classes take the outstation types 2 to
// 12), the simulated transponder (VeskToLcc, LccToVesk), and the STL replies of the Engineer's
// Terminal on the outstation link (38, 40).
Table& messageTable()
{
    using F = MessageFamily;
    // Built once on the first call. The real and Sim LCC classes are listed in pairs with the same
    // Kind and family, so a simulated message classifies exactly like its real counterpart.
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

        kindRow<TransponderUpdateTime, UpdateTimeKind>(F::VeskToTransponder),
        kindRow<TransponderRequestFaultReport, RequestFaultReportKind>(F::VeskToTransponder),
        kindRow<TransponderStationStatusRequest, StationStatusRequestKind>(F::VeskToTransponder),
        kindRow<TransponderDeviceSoftwareRequest, DeviceSoftwareRequestKind>(F::VeskToTransponder),
        kindRow<TransponderReset, ResetKind>(F::VeskToTransponder),
        kindRow<TransponderSiteData, SiteDataKind>(F::VeskToTransponder),
        kindRow<TransponderDeviceData, DeviceDataKind>(F::VeskToTransponder),
        kindRow<TransponderExtendedStatusDataRequest, ExtendedStatusRequestKind>(
            F::VeskToTransponder),
        kindRow<TransponderControlOutstations, ControlOutstationsKind>(F::VeskToTransponder),
        kindRow<TransponderAlertAcknowledge, AlertAcknowledgeKind>(F::VeskToTransponder),
        kindRow<TransponderFaultReportReply, FaultReportKind>(F::TransponderToVesk),
        kindRow<TransponderStationStatusData, StationStatusDataKind>(F::TransponderToVesk),
        kindRow<TransponderDeviceModificationReply, DeviceSoftwareReplyKind>(F::TransponderToVesk),
        kindRow<TransponderMessageReject, MessageRejectKind>(F::TransponderToVesk),
        kindRow<TransponderExtendedStatusData, ExtendedStatusDataKind>(F::TransponderToVesk),
        kindRow<TransponderTrafficData, TrafficDataKind>(F::TransponderToVesk),
        kindRow<TransponderDraskAlert, DraskAlertKind>(F::TransponderToVesk),
        kindRow<TransponderAcknowledge, AcknowledgeKind>(F::TransponderToVesk),

        kindRow<LccUpdateTime, UpdateTimeKind>(F::InstToLcc),
        kindRow<SimLccUpdateTime, UpdateTimeKind>(F::InstToLcc),
        kindRow<LccRequestFaultReport, RequestFaultReportKind>(F::InstToLcc),
        kindRow<SimLccRequestFaultReport, RequestFaultReportKind>(F::InstToLcc),
        kindRow<LccFaultReportReply, FaultReportKind>(F::LccToInst),
        kindRow<SimLccFaultReport, FaultReportKind>(F::LccToInst),
        kindRow<LccStationStatusRequest, StationStatusRequestKind>(F::InstToLcc),
        kindRow<SimLccStationStatusRequest, StationStatusRequestKind>(F::InstToLcc),
        kindRow<LccStationStatusData, StationStatusDataKind>(F::LccToInst),
        kindRow<SimLccStationStatusData, StationStatusDataKind>(F::LccToInst),
        kindRow<LccDeviceSoftwareRequest, DeviceSoftwareRequestKind>(F::InstToLcc),
        kindRow<SimLccDevSoftwareRequest, DeviceSoftwareRequestKind>(F::InstToLcc),
        kindRow<LccDeviceSoftwareReply, DeviceSoftwareReplyKind>(F::LccToInst),
        kindRow<SimLccDevSoftwareReply, DeviceSoftwareReplyKind>(F::LccToInst),
        kindRow<LccReset, ResetKind>(F::InstToLcc),
        kindRow<SimLccReset, ResetKind>(F::InstToLcc),
        kindRow<LccSiteData, SiteDataKind>(F::InstToLcc),
        kindRow<SimLccSiteData, SiteDataKind>(F::InstToLcc),
        kindRow<LccMessageReject, MessageRejectKind>(F::LccToInst),
        kindRow<SimLccMessageReject, MessageRejectKind>(F::LccToInst),
        kindRow<LccDeviceData, DeviceDataKind>(F::InstToLcc),
        kindRow<SimLccDeviceData, DeviceDataKind>(F::InstToLcc),
        kindRow<LccExtendedStatusDataRequest, ExtendedStatusRequestKind>(F::InstToLcc),
        kindRow<SimLccExtStatusRequest, ExtendedStatusRequestKind>(F::InstToLcc),
        kindRow<LccExtendedStatusData, ExtendedStatusDataKind>(F::LccToInst),
        kindRow<SimLccExtStatusData, ExtendedStatusDataKind>(F::LccToInst),
        kindRow<LccControlOutstations, ControlOutstationsKind>(F::InstToLcc),
        kindRow<SimLccControlOutstations, ControlOutstationsKind>(F::InstToLcc),
        kindRow<LccTrafficData, TrafficDataKind>(F::LccToInst),
        kindRow<SimLccTrafficData, TrafficDataKind>(F::LccToInst),
        kindRow<LccDraskAlert, DraskAlertKind>(F::LccToInst),
        kindRow<SimLccDraskAlert, DraskAlertKind>(F::LccToInst),
        kindRow<LccAlertAcknowledge, AlertAcknowledgeKind>(F::InstToLcc),
        kindRow<SimLccAlertAcknowledge, AlertAcknowledgeKind>(F::InstToLcc),
        kindRow<LccDevicePoll, DevicePollKind>(F::InstToLcc),
        kindRow<SimLccDevicePoll, DevicePollKind>(F::InstToLcc),
        kindRow<LccPoll, LccPollKind>(F::InstToLcc),
        kindRow<SimLccPoll, LccPollKind>(F::InstToLcc),
        kindRow<LccMode, LccModeKind>(F::LccToInst),
        kindRow<SimLccMode, LccModeKind>(F::LccToInst),
        kindRow<LccAcknowledge, AcknowledgeKind>(F::LccToInst),
        kindRow<SimLccAcknowledge, AcknowledgeKind>(F::LccToInst),
    });
    return table;
}

// Messages of the Engineer's Terminal link. Still to come: the script's FrameMessage (33) and the
// STL requests and replies (34 to 40).
Table& etTable()
{
    using F = MessageFamily;
    // A separate map from messageTable, so a class such as DeviceModificationRequest or
    // VehicleData can have a row in each table with a different type.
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
    // The lock is held until the row has been copied into found, so an insert_or_assign from
    // addLogClassification cannot rehash the map while the iterator is in use.
    std::shared_lock<std::shared_mutex> lock(tableGuard());
    // typeid on a reference to the polymorphic DraskMessage yields the dynamic class, so the
    // lookup is by the most-derived type and not by DraskMessage.
    auto it = table.find(std::type_index(typeid(message)));
    // A row registered under a different family counts as no row; the caller then falls back to
    // the message's family default.
    if (it == table.end() || it->second.family != message.getFamily())
        return false;
    found = it->second;
    return true;
}

// Callers reach this only for the InstToLcc and LccToInst families; the family alone decides which
// class the message is cast to before its link flag is read.
std::uint8_t lccLinkFlag(const DraskMessage& message)
{
    if (message.getFamily() == MessageFamily::InstToLcc)
        return static_cast<const InstToLcc&>(message).isLccLink();
    return static_cast<const LccToInst&>(message).isLccLink();
}

}  // namespace

// Looks the class up once, then lets the message's family choose both the default for a missing
// row and whether the LCC-link offset applies.
LogType classifyMessage(const DraskMessage& message)
{
    // std::type_index has no default constructor, so found starts as a placeholder row built on
    // typeid(void); it is read only after find has overwritten it.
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
        // Read before the row check, because even an InstToLcc message with no row picks its
        // default by link.
        const bool lccLink = lccLinkFlag(message) != 0;
        // Without a row, InstToLcc messages split by link into LccUserDefined and TprUserDefined,
        // while LccToInst messages always log as System.
        if (!r) {
            if (message.getFamily() == MessageFamily::InstToLcc)
                return lccLink ? LogType::LccUserDefined : LogType::TprUserDefined;
            return LogType::System;
        }
        // Example: a row typed T with sameOnBothLinks false yields T on the transponder link and T
        // + kLccLinkTypeOffset on the LCC link. A row with sameOnBothLinks true yields T on either
        // link.
        if (r->sameOnBothLinks || !lccLink)
            return r->type;
        // The arithmetic is done on int because LogType is an enum; toLogType converts the sum
        // back.
        return toLogType(toInt(r->type) + kLccLinkTypeOffset);
    }
    }
    // Reached only for a family that the switch above does not list.
    return LogType::System;
}

// Only the outstation and transponder families use the Engineer's Terminal table. InstToLcc and
// LccToInst are classified exactly as classifyMessage does, and every other family logs as System.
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
        // Unlike classifyMessage, a missing or mismatched row here always gives System, with no
        // per-family default.
        return find(etTable(), message, found) ? found.type : LogType::System;
    }
    default:
        return LogType::System;
    }
}

// Any frame type other than INFO, the four supervisory kinds and UI falls to the default,
// HdlcUnnumberedFrame.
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
    // The table is chosen before locking; a first call may build the static table, and that
    // initialization is already guarded by the language.
    Table& target = table == LogClassificationTable::Message ? messageTable() : etTable();
    std::unique_lock<std::shared_mutex> lock(tableGuard());
    // insert_or_assign replaces either a row from the built-in lists or one added earlier, so the
    // last call for a class wins. The key and the row's messageClass are the same type_index.
    target.insert_or_assign(std::type_index(messageClass),
                            Row{family, std::type_index(messageClass), type, sameOnBothLinks});
}
