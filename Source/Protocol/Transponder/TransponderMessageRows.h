/*
 * Lists, as one constant table, each transponder-link message class with its name, its code, the
 * factory that builds it from received bytes in the transponder-link decode table, and its
 * event-log type. Each row is built by chaining messageRow, then decodedIn or acknowledgementIn,
 * then logsAs. The array is constexpr, so every call in a row must be usable in constant
 * initialisation. TRAFFIC DATA is the one row built through trafficData instead of fromBytes,
 * since its class's constructor also takes a lanes-per-site count besides the bytes. The
 * ACKNOWLEDGE row is registered through acknowledgementIn rather than decodedIn.
 */
#pragma once

#include "Protocol/MessageTable.h"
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

// The transponder-link messages (VeskToTransponder, TransponderToVesk), decoded in mode 2. The
// codes and log types come from the kind traits. See MessageTable.h for what a row says.

// The transponder-link event-log type of a kind.
template <class Kind>
constexpr LogType logTypeOf()
{
    // Reads the kind's static logType member through toLogType. Because it is constexpr it can run
    // inside the table's constant initialisation below, and a kind without a logType member fails
    // to compile at the row that names it.
    return toLogType(Kind::logType);
}

// Each row takes both its code and its log type from the same kind, so the two cannot drift apart
// within a row. Every row names the single table DecodeTable::TransponderLink. Adding a message
// means including its header above and adding a row here with its kind's code and log type. The
// device modification reply row takes both values from DeviceSoftwareReplyKind, not from a kind of
// its own name.
inline constexpr MessageRow kTransponderMessageRows[] = {
    messageRow<TransponderUpdateTime>("TransponderUpdateTime", UpdateTimeKind::code)
        .decodedIn({DecodeTable::TransponderLink}, fromBytes<TransponderUpdateTime>)
        .logsAs(logTypeOf<UpdateTimeKind>()),
    messageRow<TransponderRequestFaultReport>("TransponderRequestFaultReport",
                                              RequestFaultReportKind::code)
        .decodedIn({DecodeTable::TransponderLink}, fromBytes<TransponderRequestFaultReport>)
        .logsAs(logTypeOf<RequestFaultReportKind>()),
    messageRow<TransponderStationStatusRequest>("TransponderStationStatusRequest",
                                                StationStatusRequestKind::code)
        .decodedIn({DecodeTable::TransponderLink}, fromBytes<TransponderStationStatusRequest>)
        .logsAs(logTypeOf<StationStatusRequestKind>()),
    messageRow<TransponderDeviceSoftwareRequest>("TransponderDeviceSoftwareRequest",
                                                 DeviceSoftwareRequestKind::code)
        .decodedIn({DecodeTable::TransponderLink}, fromBytes<TransponderDeviceSoftwareRequest>)
        .logsAs(logTypeOf<DeviceSoftwareRequestKind>()),
    messageRow<TransponderReset>("TransponderReset", ResetKind::code)
        .decodedIn({DecodeTable::TransponderLink}, fromBytes<TransponderReset>)
        .logsAs(logTypeOf<ResetKind>()),
    messageRow<TransponderSiteData>("TransponderSiteData", SiteDataKind::code)
        .decodedIn({DecodeTable::TransponderLink}, fromBytes<TransponderSiteData>)
        .logsAs(logTypeOf<SiteDataKind>()),
    messageRow<TransponderDeviceData>("TransponderDeviceData", DeviceDataKind::code)
        .decodedIn({DecodeTable::TransponderLink}, fromBytes<TransponderDeviceData>)
        .logsAs(logTypeOf<DeviceDataKind>()),
    messageRow<TransponderExtendedStatusDataRequest>("TransponderExtendedStatusDataRequest",
                                                     ExtendedStatusRequestKind::code)
        .decodedIn({DecodeTable::TransponderLink}, fromBytes<TransponderExtendedStatusDataRequest>)
        .logsAs(logTypeOf<ExtendedStatusRequestKind>()),
    messageRow<TransponderControlOutstations>("TransponderControlOutstations",
                                              ControlOutstationsKind::code)
        .decodedIn({DecodeTable::TransponderLink}, fromBytes<TransponderControlOutstations>)
        .logsAs(logTypeOf<ControlOutstationsKind>()),
    messageRow<TransponderAlertAcknowledge>("TransponderAlertAcknowledge",
                                            AlertAcknowledgeKind::code)
        .decodedIn({DecodeTable::TransponderLink}, fromBytes<TransponderAlertAcknowledge>)
        .logsAs(logTypeOf<AlertAcknowledgeKind>()),
    messageRow<TransponderFaultReportReply>("TransponderFaultReportReply", FaultReportKind::code)
        .decodedIn({DecodeTable::TransponderLink}, fromBytes<TransponderFaultReportReply>)
        .logsAs(logTypeOf<FaultReportKind>()),
    messageRow<TransponderStationStatusData>("TransponderStationStatusData",
                                             StationStatusDataKind::code)
        .decodedIn({DecodeTable::TransponderLink}, fromBytes<TransponderStationStatusData>)
        .logsAs(logTypeOf<StationStatusDataKind>()),
    messageRow<TransponderDeviceModificationReply>("TransponderDeviceModificationReply",
                                                   DeviceSoftwareReplyKind::code)
        .decodedIn({DecodeTable::TransponderLink}, fromBytes<TransponderDeviceModificationReply>)
        .logsAs(logTypeOf<DeviceSoftwareReplyKind>()),
    messageRow<TransponderMessageReject>("TransponderMessageReject", MessageRejectKind::code)
        .decodedIn({DecodeTable::TransponderLink}, fromBytes<TransponderMessageReject>)
        .logsAs(logTypeOf<MessageRejectKind>()),
    messageRow<TransponderExtendedStatusData>("TransponderExtendedStatusData",
                                              ExtendedStatusDataKind::code)
        .decodedIn({DecodeTable::TransponderLink}, fromBytes<TransponderExtendedStatusData>)
        .logsAs(logTypeOf<ExtendedStatusDataKind>()),
    messageRow<TransponderTrafficData>("TransponderTrafficData", TrafficDataKind::code)
        .decodedIn({DecodeTable::TransponderLink}, trafficData<TransponderTrafficData>)
        .logsAs(logTypeOf<TrafficDataKind>()),
    messageRow<TransponderDraskAlert>("TransponderDraskAlert", DraskAlertKind::code)
        .decodedIn({DecodeTable::TransponderLink}, fromBytes<TransponderDraskAlert>)
        .logsAs(logTypeOf<DraskAlertKind>()),
    messageRow<TransponderAcknowledge>("TransponderAcknowledge", AcknowledgeKind::code)
        .acknowledgementIn({DecodeTable::TransponderLink}, fromBytes<TransponderAcknowledge>)
        .logsAs(logTypeOf<AcknowledgeKind>()),
};
