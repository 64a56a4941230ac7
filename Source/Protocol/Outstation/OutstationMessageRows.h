/*
 * Lists one row per outstation-link message, each naming the class, the decode tables it is looked
 * up in together with the factory that builds it, and its log types. Most rows build straight from
 * the bytes. TRAFFIC DATA needs the outstation's lane count and VEHICLE DATA depends on the
 * operating mode, so those two go through the factories below. The six VeskToOutstation messages
 * are decoded in the outstation-link table only; of the five OutstationToVesk messages, all but
 * TRAFFIC DATA are decoded in the Engineer's Terminal table too.
 */
#pragma once

#include "Protocol/MessageTable.h"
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

// The outstation-link messages (VeskToOutstation, OutstationToVesk), some of which the
// Engineer's Terminal link carries too. See MessageTable.h for what a row says.

namespace outstationRows {

// TRAFFIC DATA (0x31) with the lanes per site of the decoder's outstation.
inline std::unique_ptr<DraskMessage> trafficData(const MessageDecoder& decoder,
                                                 const MessageDecoder::Arguments&)
{
    // The lane count comes from the decoder rather than the message, so the message is built with
    // the lane count of the decoder's outstation.
    return std::make_unique<TrafficData>(decoder.bytes(), decoder.outstationLaneCount());
}

// VEHICLE DATA (0x33): the instation-outstation link carries none.
inline std::unique_ptr<DraskMessage> vehicleData(const MessageDecoder& decoder,
                                                 const MessageDecoder::Arguments&)
{
    // In the instation-outstation mode no VehicleData is built and the factory returns null; in
    // any other mode the message is built from the bytes.
    if (decoder.getMode() == OperatingMode::InstationOutstation)
        return nullptr;
    return std::make_unique<VehicleData>(decoder.bytes());
}

}  // namespace outstationRows

// Six rows add an Engineer's Terminal log type with onEngineersTerminalAs, and the two requests
// among them are still decoded only in the outstation-link table.
inline constexpr MessageRow kOutstationMessageRows[] = {
    // ---- VeskToOutstation
    messageRow<OutstationUpdateTime>("OutstationUpdateTime")
        .decodedIn({DecodeTable::OutstationLink}, fromBytes<OutstationUpdateTime>)
        .logsAs(LogType::OutstationUpdateTime),
    messageRow<DeviceModificationRequest>("DeviceModificationRequest")
        .decodedIn({DecodeTable::OutstationLink}, fromBytes<DeviceModificationRequest>)
        .logsAs(LogType::DeviceModificationRequest)
        .onEngineersTerminalAs(LogType::EtDeviceModificationRequest),
    messageRow<ExtendedStatusRequest>("ExtendedStatusRequest")
        .decodedIn({DecodeTable::OutstationLink}, fromBytes<ExtendedStatusRequest>)
        .logsAs(LogType::ExtendedStatusRequest)
        .onEngineersTerminalAs(LogType::EtExtendedStatusRequest),
    messageRow<OutstationControl>("OutstationControl")
        .decodedIn({DecodeTable::OutstationLink}, fromBytes<OutstationControl>)
        .logsAs(LogType::OutstationControl),
    messageRow<DeviceData>("DeviceData")
        .decodedIn({DecodeTable::OutstationLink}, fromBytes<DeviceData>)
        .logsAs(LogType::DeviceData),
    messageRow<AlertAcknowledge>("AlertAcknowledge")
        .decodedIn({DecodeTable::OutstationLink}, fromBytes<AlertAcknowledge>)
        .logsAs(LogType::AlertAcknowledge),

    // ---- OutstationToVesk
    messageRow<DeviceModificationReply>("DeviceModificationReply")
        .decodedIn({DecodeTable::OutstationLink, DecodeTable::EngineersTerminal},
                   fromBytes<DeviceModificationReply>)
        .logsAs(LogType::DeviceModificationReply)
        .onEngineersTerminalAs(LogType::EtDeviceModificationReply),
    messageRow<ExtendedStatusReply>("ExtendedStatusReply")
        .decodedIn({DecodeTable::OutstationLink, DecodeTable::EngineersTerminal},
                   fromBytes<ExtendedStatusReply>)
        .logsAs(LogType::ExtendedStatusReply)
        .onEngineersTerminalAs(LogType::EtExtendedStatusReply),
    messageRow<DraskAlert>("DraskAlert")
        .decodedIn({DecodeTable::OutstationLink, DecodeTable::EngineersTerminal},
                   fromBytes<DraskAlert>)
        .logsAs(LogType::DraskAlert)
        .onEngineersTerminalAs(LogType::EtDraskAlert),
    messageRow<TrafficData>("TrafficData")
        .decodedIn({DecodeTable::OutstationLink}, outstationRows::trafficData)
        .logsAs(LogType::TrafficData),
    messageRow<VehicleData>("VehicleData")
        .decodedIn({DecodeTable::OutstationLink, DecodeTable::EngineersTerminal},
                   outstationRows::vehicleData)
        .logsAs(LogType::VehicleData)
        .onEngineersTerminalAs(LogType::EtVehicleData),
};
