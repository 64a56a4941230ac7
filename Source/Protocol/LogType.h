/*
 * Numbers every kind of event-log record and converts between those numbers and ints.
 * Transponder-link and LCC-link message types sit in matching runs a fixed offset apart.
 */
#pragma once

#include <cstdint>

// The kinds of event-log record. The numbers are stored in filters, settings keys and menus, so
// they never change.
enum class LogType : std::int32_t {
    System = 0,
    ScriptTrace = 1,
    DeviceData = 2,
    DeviceModificationRequest = 3,
    DeviceModificationReply = 4,
    ExtendedStatusRequest = 5,
    ExtendedStatusReply = 6,
    OutstationControl = 7,
    OutstationUpdateTime = 8,
    TrafficData = 9,
    VehicleData = 10,
    DraskAlert = 11,
    AlertAcknowledge = 12,
    GenericOutstation = 13,
    HdlcFrame = 14,
    HdlcFrameDescription = 15,
    HdlcInformationFrame = 16,
    HdlcSupervisoryFrame = 17,
    HdlcUnnumberedFrame = 18,
    // Slot 19 keeps its name and number so that the values after it do not shift.
    Unused19 = 19,
    HdlcUnnumberedInformationFrame = 20,
    EtGarbage = 21,
    EtDeviceModificationRequest = 22,
    EtExtendedStatusRequest = 23,
    EtLoggingControl = 24,
    EtDeviceModificationReply = 25,
    EtExtendedStatusReply = 26,
    EtHostStatus = 27,
    EtDraskAlert = 28,
    EtVehicleData = 29,
    EtStationStatusRequest = 30,
    EtStationStatusData = 31,
    EtLinkMessageReport = 32,
    EtFrameMessage = 33,
    EtStlBaudRatesSet = 34,
    EtStlBaudRateRequest = 35,
    EtStlBaudRateReply = 36,
    EtStlFaultReportRequest = 37,
    StlFaultReportReply = 38,
    EtStlLoopStatusRequest = 39,
    StlLoopStatusReply = 40,
    // Transponder link (41 to 59); the LCC link repeats 41 to 58 as 60 to 77.
    TprReset = 41,
    TprMessageAcknowledge = 42,
    TprUpdateTime = 43,
    TprRequestFaultReport = 44,
    TprFaultReportReply = 45,
    TprStationStatusRequest = 46,
    TprStationStatusData = 47,
    TprDeviceSoftwareRequest = 48,
    TprDeviceSoftwareReply = 49,
    TprSiteData = 50,
    TprMessageReject = 51,
    TprDeviceData = 52,
    TprRequestExtendedStatusData = 53,
    TprExtendedStatusData = 54,
    TprControlOutstations = 55,
    TprTrafficData = 56,
    TprDraskAlert = 57,
    TprAlertAcknowledge = 58,
    // TprUserDefined (59) has no partner at 59 + 19 = 78, which is LccDevicePoll. LCC-link types
    // from 78 on have no transponder-link pair.
    TprUserDefined = 59,
    // LccReset (60) is TprReset (41) plus kLccLinkTypeOffset; likewise 58 + 19 = 77 gives
    // LccAlertAcknowledge.
    LccReset = 60,
    LccMessageAcknowledge = 61,
    LccUpdateTime = 62,
    LccRequestFaultReport = 63,
    LccFaultReportReply = 64,
    LccStationStatusRequest = 65,
    LccStationStatusData = 66,
    LccDeviceSoftwareRequest = 67,
    LccDeviceSoftwareReply = 68,
    LccSiteData = 69,
    LccMessageReject = 70,
    LccDeviceData = 71,
    LccRequestExtendedStatusData = 72,
    LccExtendedStatusData = 73,
    LccControlOutstations = 74,
    LccTrafficData = 75,
    LccDraskAlert = 76,
    LccAlertAcknowledge = 77,
    LccDevicePoll = 78,
    LccPoll = 79,
    LccMode = 80,
    LccUserDefined = 81,
    IpMonitorFrame = 82,
    InvalidFrame = 83,
    FrameReject = 84,
    TxFailure = 85,
    RxFailure = 86,
    TxError = 87,
    RxTimeout = 88,
    BadMessage = 89,
};

// One past the highest value, BadMessage (89). It must rise when a value is appended, or
// isValidLogType rejects the new type.
constexpr int kLogTypeCount = 90;
// A transponder-link type plus this is the same message on the LCC link.
constexpr int kLccLinkTypeOffset = 19;

constexpr int toInt(LogType type)
{
    return static_cast<int>(type);
}
// Accepts 0 to kLogTypeCount - 1: -1 and 90 give false, 0 and 89 give true.
constexpr bool isValidLogType(int value)
{
    return value >= 0 && value < kLogTypeCount;
}
constexpr bool isValidLogType(LogType type)
{
    return isValidLogType(toInt(type));
}
// Casts without a range check, so an int outside 0 to 89 yields a LogType that names no
// enumerator; isValidLogType tells the two apart.
constexpr LogType toLogType(int value)
{
    return static_cast<LogType>(value);
}
