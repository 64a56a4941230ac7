#pragma once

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
#include "Protocol/MessageTable.h"
#include "Protocol/Transponder/TransponderMessageRows.h"

// The LCC-link messages (InstToLcc, LccToInst): the instation side's classes, decoded in modes 7
// and 8, and the simulated LCC's, decoded in mode 5; the classes only built for sending have no
// table. The LCC link adds 19 to the transponder-link type with the flag set, except for the
// polls and the mode. See MessageTable.h for what a row says.

inline constexpr MessageRow kLccMessageRows[] = {
    // ---- Instation side
    messageRow<LccUpdateTime>("LccUpdateTime", UpdateTimeKind::code)
        .decodedIn({DecodeTable::LccLink}, withLinkFlag<LccUpdateTime>)
        .logsAs(logTypeOf<UpdateTimeKind>()),
    messageRow<LccRequestFaultReport>("LccRequestFaultReport", RequestFaultReportKind::code)
        .decodedIn({DecodeTable::LccLink}, withLinkFlag<LccRequestFaultReport>)
        .logsAs(logTypeOf<RequestFaultReportKind>()),
    messageRow<LccFaultReportReply>("LccFaultReportReply", FaultReportKind::code)
        .decodedIn({DecodeTable::LccLink}, withLinkFlag<LccFaultReportReply>)
        .logsAs(logTypeOf<FaultReportKind>()),
    messageRow<LccStationStatusRequest>("LccStationStatusRequest", StationStatusRequestKind::code)
        .logsAs(logTypeOf<StationStatusRequestKind>()),
    messageRow<LccStationStatusData>("LccStationStatusData", StationStatusDataKind::code)
        .decodedIn({DecodeTable::LccLink}, withLinkFlag<LccStationStatusData>)
        .logsAs(logTypeOf<StationStatusDataKind>()),
    messageRow<LccDeviceSoftwareRequest>("LccDeviceSoftwareRequest",
                                         DeviceSoftwareRequestKind::code)
        .decodedIn({DecodeTable::LccLink}, withLinkFlag<LccDeviceSoftwareRequest>)
        .logsAs(logTypeOf<DeviceSoftwareRequestKind>()),
    messageRow<LccDeviceSoftwareReply>("LccDeviceSoftwareReply", DeviceSoftwareReplyKind::code)
        .decodedIn({DecodeTable::LccLink}, withLinkFlag<LccDeviceSoftwareReply>)
        .logsAs(logTypeOf<DeviceSoftwareReplyKind>()),
    messageRow<LccReset>("LccReset", ResetKind::code)
        .decodedIn({DecodeTable::LccLink}, withLinkFlag<LccReset>)
        .logsAs(logTypeOf<ResetKind>()),
    messageRow<LccSiteData>("LccSiteData", SiteDataKind::code)
        .decodedIn({DecodeTable::LccLink}, withLinkFlag<LccSiteData>)
        .logsAs(logTypeOf<SiteDataKind>()),
    messageRow<LccMessageReject>("LccMessageReject", MessageRejectKind::code)
        .decodedIn({DecodeTable::LccLink}, withLinkFlag<LccMessageReject>)
        .logsAs(logTypeOf<MessageRejectKind>()),
    messageRow<LccDeviceData>("LccDeviceData", DeviceDataKind::code)
        .decodedIn({DecodeTable::LccLink}, withLinkFlag<LccDeviceData>)
        .logsAs(logTypeOf<DeviceDataKind>()),
    messageRow<LccExtendedStatusDataRequest>("LccExtendedStatusDataRequest",
                                             ExtendedStatusRequestKind::code)
        .logsAs(logTypeOf<ExtendedStatusRequestKind>()),
    messageRow<LccExtendedStatusData>("LccExtendedStatusData", ExtendedStatusDataKind::code)
        .decodedIn({DecodeTable::LccLink}, withLinkFlag<LccExtendedStatusData>)
        .logsAs(logTypeOf<ExtendedStatusDataKind>()),
    messageRow<LccControlOutstations>("LccControlOutstations", ControlOutstationsKind::code)
        .decodedIn({DecodeTable::LccLink}, withLinkFlag<LccControlOutstations>)
        .logsAs(logTypeOf<ControlOutstationsKind>()),
    messageRow<LccTrafficData>("LccTrafficData", TrafficDataKind::code)
        .decodedIn({DecodeTable::LccLink}, trafficDataWithLinkFlag<LccTrafficData>)
        .logsAs(logTypeOf<TrafficDataKind>()),
    messageRow<LccDraskAlert>("LccDraskAlert", DraskAlertKind::code)
        .decodedIn({DecodeTable::LccLink}, withLinkFlag<LccDraskAlert>)
        .logsAs(logTypeOf<DraskAlertKind>()),
    messageRow<LccAlertAcknowledge>("LccAlertAcknowledge", AlertAcknowledgeKind::code)
        .decodedIn({DecodeTable::LccLink}, withLinkFlag<LccAlertAcknowledge>)
        .logsAs(logTypeOf<AlertAcknowledgeKind>()),
    messageRow<LccDevicePoll>("LccDevicePoll", DevicePollKind::code)
        .sameOnBothLinksAs(logTypeOf<DevicePollKind>()),
    messageRow<LccPoll>("LccPoll", LccPollKind::code).sameOnBothLinksAs(logTypeOf<LccPollKind>()),
    messageRow<LccMode>("LccMode", LccModeKind::code)
        .decodedIn({DecodeTable::LccLink}, fromBytes<LccMode>)
        .sameOnBothLinksAs(logTypeOf<LccModeKind>()),
    messageRow<LccAcknowledge>("LccAcknowledge", AcknowledgeKind::code)
        .acknowledgementIn({DecodeTable::LccLink}, withLinkFlag<LccAcknowledge>)
        .logsAs(logTypeOf<AcknowledgeKind>()),

    // ---- Simulated LCC
    messageRow<SimLccUpdateTime>("SimLccUpdateTime", UpdateTimeKind::code)
        .decodedIn({DecodeTable::SimLcc}, withLinkFlag<SimLccUpdateTime>)
        .logsAs(logTypeOf<UpdateTimeKind>()),
    messageRow<SimLccRequestFaultReport>("SimLccRequestFaultReport", RequestFaultReportKind::code)
        .decodedIn({DecodeTable::SimLcc}, withLinkFlag<SimLccRequestFaultReport>)
        .logsAs(logTypeOf<RequestFaultReportKind>()),
    messageRow<SimLccFaultReport>("SimLccFaultReport", FaultReportKind::code)
        .logsAs(logTypeOf<FaultReportKind>()),
    messageRow<SimLccStationStatusRequest>("SimLccStationStatusRequest",
                                           StationStatusRequestKind::code)
        .decodedIn({DecodeTable::SimLcc}, withLinkFlag<SimLccStationStatusRequest>)
        .logsAs(logTypeOf<StationStatusRequestKind>()),
    messageRow<SimLccStationStatusData>("SimLccStationStatusData", StationStatusDataKind::code)
        .logsAs(logTypeOf<StationStatusDataKind>()),
    messageRow<SimLccDevSoftwareRequest>("SimLccDevSoftwareRequest",
                                         DeviceSoftwareRequestKind::code)
        .decodedIn({DecodeTable::SimLcc}, withLinkFlag<SimLccDevSoftwareRequest>)
        .logsAs(logTypeOf<DeviceSoftwareRequestKind>()),
    messageRow<SimLccDevSoftwareReply>("SimLccDevSoftwareReply", DeviceSoftwareReplyKind::code)
        .logsAs(logTypeOf<DeviceSoftwareReplyKind>()),
    messageRow<SimLccReset>("SimLccReset", ResetKind::code)
        .decodedIn({DecodeTable::SimLcc}, withLinkFlag<SimLccReset>)
        .logsAs(logTypeOf<ResetKind>()),
    messageRow<SimLccSiteData>("SimLccSiteData", SiteDataKind::code)
        .decodedIn({DecodeTable::SimLcc}, withLinkFlag<SimLccSiteData>)
        .logsAs(logTypeOf<SiteDataKind>()),
    messageRow<SimLccMessageReject>("SimLccMessageReject", MessageRejectKind::code)
        .logsAs(logTypeOf<MessageRejectKind>()),
    messageRow<SimLccDeviceData>("SimLccDeviceData", DeviceDataKind::code)
        .decodedIn({DecodeTable::SimLcc}, withLinkFlag<SimLccDeviceData>)
        .logsAs(logTypeOf<DeviceDataKind>()),
    messageRow<SimLccExtStatusRequest>("SimLccExtStatusRequest", ExtendedStatusRequestKind::code)
        .decodedIn({DecodeTable::SimLcc}, withLinkFlag<SimLccExtStatusRequest>)
        .logsAs(logTypeOf<ExtendedStatusRequestKind>()),
    messageRow<SimLccExtStatusData>("SimLccExtStatusData", ExtendedStatusDataKind::code)
        .logsAs(logTypeOf<ExtendedStatusDataKind>()),
    messageRow<SimLccControlOutstations>("SimLccControlOutstations", ControlOutstationsKind::code)
        .decodedIn({DecodeTable::SimLcc}, withLinkFlag<SimLccControlOutstations>)
        .logsAs(logTypeOf<ControlOutstationsKind>()),
    messageRow<SimLccTrafficData>("SimLccTrafficData", TrafficDataKind::code)
        .decodedIn({DecodeTable::SimLcc}, trafficDataWithLinkFlag<SimLccTrafficData>)
        .logsAs(logTypeOf<TrafficDataKind>()),
    messageRow<SimLccDraskAlert>("SimLccDraskAlert", DraskAlertKind::code)
        .logsAs(logTypeOf<DraskAlertKind>()),
    messageRow<SimLccAlertAcknowledge>("SimLccAlertAcknowledge", AlertAcknowledgeKind::code)
        .decodedIn({DecodeTable::SimLcc}, withLinkFlag<SimLccAlertAcknowledge>)
        .logsAs(logTypeOf<AlertAcknowledgeKind>()),
    messageRow<SimLccDevicePoll>("SimLccDevicePoll", DevicePollKind::code)
        .decodedIn({DecodeTable::SimLcc}, fromBytes<SimLccDevicePoll>)
        .sameOnBothLinksAs(logTypeOf<DevicePollKind>()),
    messageRow<SimLccPoll>("SimLccPoll", LccPollKind::code)
        .decodedIn({DecodeTable::SimLcc}, fromBytes<SimLccPoll>)
        .sameOnBothLinksAs(logTypeOf<LccPollKind>()),
    messageRow<SimLccMode>("SimLccMode", LccModeKind::code)
        .sameOnBothLinksAs(logTypeOf<LccModeKind>()),
    messageRow<SimLccAcknowledge>("SimLccAcknowledge", AcknowledgeKind::code)
        .logsAs(logTypeOf<AcknowledgeKind>()),
};
