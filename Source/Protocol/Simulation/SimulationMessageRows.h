#pragma once

#include "Protocol/GenericMessages.h"
#include "Protocol/MessageTable.h"
#include "Protocol/Simulation/SimAcknowledge.h"
#include "Protocol/Simulation/SimAlertAcknowledge.h"
#include "Protocol/Simulation/SimDeviceData.h"
#include "Protocol/Simulation/SimDeviceModificationReply.h"
#include "Protocol/Simulation/SimDeviceModificationRequest.h"
#include "Protocol/Simulation/SimDraskAlert.h"
#include "Protocol/Simulation/SimExtendedStatusReply.h"
#include "Protocol/Simulation/SimExtendedStatusRequest.h"
#include "Protocol/Simulation/SimOutstationControl.h"
#include "Protocol/Simulation/SimOutstationUpdateTime.h"
#include "Protocol/Simulation/SimRequestFaultReport.h"
#include "Protocol/Simulation/SimReset.h"
#include "Protocol/Simulation/SimSiteData.h"
#include "Protocol/Simulation/SimStationStatusData.h"
#include "Protocol/Simulation/SimStationStatusRequest.h"
#include "Protocol/Simulation/SimTprAlertAcknowledge.h"
#include "Protocol/Simulation/SimTprControlOutstations.h"
#include "Protocol/Simulation/SimTprDevSoftwareReply.h"
#include "Protocol/Simulation/SimTprDevSoftwareRequest.h"
#include "Protocol/Simulation/SimTprDraskAlert.h"
#include "Protocol/Simulation/SimTprExtStatusData.h"
#include "Protocol/Simulation/SimTprExtStatusRequest.h"
#include "Protocol/Simulation/SimTprFaultReport.h"
#include "Protocol/Simulation/SimTprMessageReject.h"
#include "Protocol/Simulation/SimTprTrafficData.h"
#include "Protocol/Simulation/SimTrafficData.h"
#include "Protocol/Simulation/SimTransponderDeviceData.h"
#include "Protocol/Simulation/SimTransponderUpdateTime.h"
#include "Protocol/Simulation/SimulationMessageKinds.h"
#include "Protocol/Transponder/TransponderMessageRows.h"

// The simulation messages: what the simulated outstations of modes 3 and 9 receive from and send
// to a real transponder (TransponderToVesk, VeskToTransponder), decoded in the SimOutstations
// table, and what the simulated transponder of mode 4 receives from and sends to a real LCC
// (LccToVesk, VeskToLcc), decoded in the SimTransponder table. The classes only built for sending
// have no table. See MessageTable.h for what a row says.

inline constexpr MessageRow kSimulationMessageRows[] = {
    // ---- Simulated outstations: received
    messageRow<SimOutstationUpdateTime>("SimOutstationUpdateTime",
                                        SimOutstationUpdateTimeKind::code)
        .decodedIn({DecodeTable::SimOutstations}, fromBytes<SimOutstationUpdateTime>)
        .logsAs(logTypeOf<SimOutstationUpdateTimeKind>()),
    messageRow<SimDeviceModificationRequest>("SimDeviceModificationRequest",
                                             SimDeviceModificationRequestKind::code)
        .decodedIn({DecodeTable::SimOutstations}, fromBytes<SimDeviceModificationRequest>)
        .logsAs(logTypeOf<SimDeviceModificationRequestKind>()),
    messageRow<SimExtendedStatusRequest>("SimExtendedStatusRequest",
                                         SimExtendedStatusRequestKind::code)
        .decodedIn({DecodeTable::SimOutstations}, fromBytes<SimExtendedStatusRequest>)
        .logsAs(logTypeOf<SimExtendedStatusRequestKind>()),
    messageRow<SimOutstationControl>("SimOutstationControl", SimOutstationControlKind::code)
        .decodedIn({DecodeTable::SimOutstations}, fromBytes<SimOutstationControl>)
        .logsAs(logTypeOf<SimOutstationControlKind>()),
    messageRow<SimDeviceData>("SimDeviceData", SimDeviceDataKind::code)
        .decodedIn({DecodeTable::SimOutstations}, fromBytes<SimDeviceData>)
        .logsAs(logTypeOf<SimDeviceDataKind>()),
    messageRow<SimAlertAcknowledge>("SimAlertAcknowledge", SimAlertAcknowledgeKind::code)
        .decodedIn({DecodeTable::SimOutstations}, fromBytes<SimAlertAcknowledge>)
        .logsAs(logTypeOf<SimAlertAcknowledgeKind>()),

    // ---- Simulated outstations: sent (the first three also decoded, to log relayed replies)
    messageRow<SimDeviceModificationReply>("SimDeviceModificationReply",
                                           SimDeviceModificationReplyKind::code)
        .decodedIn({DecodeTable::SimOutstations}, fromBytes<SimDeviceModificationReply>)
        .logsAs(logTypeOf<SimDeviceModificationReplyKind>()),
    messageRow<SimExtendedStatusReply>("SimExtendedStatusReply", SimExtendedStatusReplyKind::code)
        .decodedIn({DecodeTable::SimOutstations}, fromBytes<SimExtendedStatusReply>)
        .logsAs(logTypeOf<SimExtendedStatusReplyKind>()),
    messageRow<SimDraskAlert>("SimDraskAlert", SimDraskAlertKind::code)
        .decodedIn({DecodeTable::SimOutstations}, fromBytes<SimDraskAlert>)
        .logsAs(logTypeOf<SimDraskAlertKind>()),
    messageRow<SimTrafficData>("SimTrafficData", SimTrafficDataKind::code)
        .logsAs(logTypeOf<SimTrafficDataKind>()),
    // A script's own reply of a simulated outstation: the outstation's generic type, not the
    // transponder link's user-defined one. Never decoded, so no code of its own.
    messageRow<GenericMessageOSTPR>("GenericMessageOSTPR", 0).logsAs(LogType::GenericOutstation),

    // ---- Simulated transponder: received
    messageRow<SimTransponderUpdateTime>("SimTransponderUpdateTime", UpdateTimeKind::code)
        .decodedIn({DecodeTable::SimTransponder}, fromBytes<SimTransponderUpdateTime>)
        .logsAs(logTypeOf<UpdateTimeKind>()),
    messageRow<SimRequestFaultReport>("SimRequestFaultReport", RequestFaultReportKind::code)
        .decodedIn({DecodeTable::SimTransponder}, fromBytes<SimRequestFaultReport>)
        .logsAs(logTypeOf<RequestFaultReportKind>()),
    messageRow<SimStationStatusRequest>("SimStationStatusRequest", StationStatusRequestKind::code)
        .decodedIn({DecodeTable::SimTransponder}, fromBytes<SimStationStatusRequest>)
        .logsAs(logTypeOf<StationStatusRequestKind>()),
    messageRow<SimTprDevSoftwareRequest>("SimTprDevSoftwareRequest",
                                         DeviceSoftwareRequestKind::code)
        .decodedIn({DecodeTable::SimTransponder}, fromBytes<SimTprDevSoftwareRequest>)
        .logsAs(logTypeOf<DeviceSoftwareRequestKind>()),
    messageRow<SimReset>("SimReset", ResetKind::code)
        .decodedIn({DecodeTable::SimTransponder}, fromBytes<SimReset>)
        .logsAs(logTypeOf<ResetKind>()),
    messageRow<SimSiteData>("SimSiteData", SiteDataKind::code)
        .decodedIn({DecodeTable::SimTransponder}, fromBytes<SimSiteData>)
        .logsAs(logTypeOf<SiteDataKind>()),
    messageRow<SimTransponderDeviceData>("SimTransponderDeviceData", DeviceDataKind::code)
        .decodedIn({DecodeTable::SimTransponder}, fromBytes<SimTransponderDeviceData>)
        .logsAs(logTypeOf<DeviceDataKind>()),
    messageRow<SimTprExtStatusRequest>("SimTprExtStatusRequest", ExtendedStatusRequestKind::code)
        .decodedIn({DecodeTable::SimTransponder}, fromBytes<SimTprExtStatusRequest>)
        .logsAs(logTypeOf<ExtendedStatusRequestKind>()),
    messageRow<SimTprControlOutstations>("SimTprControlOutstations", ControlOutstationsKind::code)
        .decodedIn({DecodeTable::SimTransponder}, fromBytes<SimTprControlOutstations>)
        .logsAs(logTypeOf<ControlOutstationsKind>()),
    messageRow<SimTprAlertAcknowledge>("SimTprAlertAcknowledge", AlertAcknowledgeKind::code)
        .decodedIn({DecodeTable::SimTransponder}, fromBytes<SimTprAlertAcknowledge>)
        .logsAs(logTypeOf<AlertAcknowledgeKind>()),
    // Received too; the statistics sets per location are those of the simulated outstation.
    messageRow<SimTprTrafficData>("SimTprTrafficData", TrafficDataKind::code)
        .decodedIn({DecodeTable::SimTransponder}, trafficData<SimTprTrafficData>)
        .logsAs(logTypeOf<TrafficDataKind>()),

    // ---- Simulated transponder: sent
    messageRow<SimAcknowledge>("SimAcknowledge", AcknowledgeKind::code)
        .logsAs(logTypeOf<AcknowledgeKind>()),
    messageRow<SimTprFaultReport>("SimTprFaultReport", FaultReportKind::code)
        .logsAs(logTypeOf<FaultReportKind>()),
    messageRow<SimStationStatusData>("SimStationStatusData", StationStatusDataKind::code)
        .logsAs(logTypeOf<StationStatusDataKind>()),
    messageRow<SimTprDevSoftwareReply>("SimTprDevSoftwareReply", DeviceSoftwareReplyKind::code)
        .logsAs(logTypeOf<DeviceSoftwareReplyKind>()),
    messageRow<SimTprMessageReject>("SimTprMessageReject", MessageRejectKind::code)
        .logsAs(logTypeOf<MessageRejectKind>()),
    messageRow<SimTprExtStatusData>("SimTprExtStatusData", ExtendedStatusDataKind::code)
        .logsAs(logTypeOf<ExtendedStatusDataKind>()),
    messageRow<SimTprDraskAlert>("SimTprDraskAlert", DraskAlertKind::code)
        .logsAs(logTypeOf<DraskAlertKind>()),
};
