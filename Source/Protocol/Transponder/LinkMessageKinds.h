#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// The message kinds of the transponder and LCC links, one traits struct each: the code, the
// display name, the transponder-link event-log type (the LCC link adds 19 with its flag set,
// except where sameOnBothLinks) and the code of the non-final packets of a long message. The
// classes of both links, the decoder tables and the log classification all read them from here.
template <std::uint8_t Code, int LogType, std::uint8_t Continuation = Code,
          bool SameOnBothLinks = false>
struct LinkKindTraits {
    static constexpr std::uint8_t code = Code;
    static constexpr int logType = LogType;
    static constexpr std::uint8_t continuation = Continuation;
    static constexpr bool sameOnBothLinks = SameOnBothLinks;
};

struct UpdateTimeKind : LinkKindTraits<0x10, 43> {
    static constexpr std::string_view name = "UPDATE TIME";
};
struct RequestFaultReportKind : LinkKindTraits<0x1B, 44> {
    static constexpr std::string_view name = "REQUEST FAULT REPORT";
};
struct FaultReportKind : LinkKindTraits<0x1D, 45, 0x1C> {
    static constexpr std::string_view name = "FAULT REPORT";
    static constexpr std::size_t minimumLength = 1;
};
struct StationStatusRequestKind : LinkKindTraits<0x20, 46> {
    static constexpr std::string_view name = "STATION STATUS REQUEST";
};
struct StationStatusDataKind : LinkKindTraits<0x21, 47> {
    static constexpr std::string_view name = "STATION STATUS DATA";
};
struct DeviceSoftwareRequestKind : LinkKindTraits<0x23, 48, 0x22> {
    static constexpr std::string_view name = "DEVICE SOFTWARE REQUEST";
};
struct DeviceSoftwareReplyKind : LinkKindTraits<0x25, 49, 0x24> {
    static constexpr std::string_view name = "DEVICE SOFTWARE REPLY";
    static constexpr std::size_t minimumLength = 4;
};
struct ResetKind : LinkKindTraits<0x36, 41> {
    static constexpr std::string_view name = "RESET";
};
struct SiteDataKind : LinkKindTraits<0x39, 50, 0x38> {
    static constexpr std::string_view name = "SITE DATA";
};
struct MessageRejectKind : LinkKindTraits<0x3F, 51> {
    static constexpr std::string_view name = "MESSAGE REJECT";
};
struct DeviceDataKind : LinkKindTraits<0x4A, 52, 0x49> {
    static constexpr std::string_view name = "DEVICE DATA";
};
struct ExtendedStatusRequestKind : LinkKindTraits<0xB0, 53> {
    static constexpr std::string_view name = "REQUEST EXTENDED STATUS DATA";
};
struct ExtendedStatusDataKind : LinkKindTraits<0xB2, 54, 0xB3> {
    static constexpr std::string_view name = "EXTENDED STATUS DATA";
    static constexpr std::size_t minimumLength = 12;
};
struct ControlOutstationsKind : LinkKindTraits<0xB4, 55, 0xB5> {
    static constexpr std::string_view name = "CONTROL OUTSTATIONS";
};
struct TrafficDataKind : LinkKindTraits<0xB6, 56, 0xB7> {
    static constexpr std::string_view name = "TRAFFIC DATA";
};
struct DraskAlertKind : LinkKindTraits<0xB8, 57> {
    static constexpr std::string_view name = "DRASK ALERT";
};
struct AlertAcknowledgeKind : LinkKindTraits<0xBA, 58> {
    static constexpr std::string_view name = "ALERT ACKNOWLEDGE";
};
// LCC link only; one log type whatever the flag.
struct DevicePollKind : LinkKindTraits<0xBC, 78, 0xBC, true> {
    static constexpr std::string_view name = "DEVICE POLL";
};
struct LccPollKind : LinkKindTraits<0xBE, 79, 0xBE, true> {
    static constexpr std::string_view name = "LCC POLL";
};
struct LccModeKind : LinkKindTraits<0xBF, 80, 0xBF, true> {
    static constexpr std::string_view name = "LCC MODE";
};
// Any one byte other than 0x1D where the decoder allows acknowledgements; it has no code of its
// own (the byte is the acknowledged message's code).
struct AcknowledgeKind : LinkKindTraits<0x00, 42> {
    static constexpr std::string_view name = "MESSAGE ACKNOWLEDGE";
};

constexpr std::uint8_t TRANSPONDER_TRAFFIC_DATA_COMPLETE = TrafficDataKind::code;
constexpr std::uint8_t LCC_TRAFFIC_DATA_COMPLETE = TrafficDataKind::code;

// Every kind with a code, as one row each, for checks over the whole table.
struct LinkKindRow {
    std::uint8_t code;
    std::string_view name;
    int logType;
    std::uint8_t continuation;
    bool sameOnBothLinks;
};

template <class Kind>
constexpr LinkKindRow linkKindRow()
{
    return LinkKindRow{Kind::code, Kind::name, Kind::logType, Kind::continuation,
                       Kind::sameOnBothLinks};
}

inline constexpr std::array<LinkKindRow, 20> kLinkKindRows = {
    linkKindRow<UpdateTimeKind>(),
    linkKindRow<RequestFaultReportKind>(),
    linkKindRow<FaultReportKind>(),
    linkKindRow<StationStatusRequestKind>(),
    linkKindRow<StationStatusDataKind>(),
    linkKindRow<DeviceSoftwareRequestKind>(),
    linkKindRow<DeviceSoftwareReplyKind>(),
    linkKindRow<ResetKind>(),
    linkKindRow<SiteDataKind>(),
    linkKindRow<MessageRejectKind>(),
    linkKindRow<DeviceDataKind>(),
    linkKindRow<ExtendedStatusRequestKind>(),
    linkKindRow<ExtendedStatusDataKind>(),
    linkKindRow<ControlOutstationsKind>(),
    linkKindRow<TrafficDataKind>(),
    linkKindRow<DraskAlertKind>(),
    linkKindRow<AlertAcknowledgeKind>(),
    linkKindRow<DevicePollKind>(),
    linkKindRow<LccPollKind>(),
    linkKindRow<LccModeKind>(),
};
