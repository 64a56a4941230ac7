#pragma once

#include <string_view>

#include "Protocol/Transponder/LinkCodecs.h"
#include "Protocol/Transponder/LinkMessageKinds.h"

// The outstation-link message kinds the simulated outstations receive or send, as traits in the
// form of the link kinds (code, name, event-log type), and the layouts that tell each from its
// transponder-link twin.

struct SimOutstationUpdateTimeKind : LinkKindTraits<0x01, 8> {
    static constexpr std::string_view name = "UPDATE TIME";
};
struct SimDeviceModificationRequestKind : LinkKindTraits<0x10, 3> {
    static constexpr std::string_view name = "DEVICE MODIFICATION REQUEST";
};
struct SimExtendedStatusRequestKind : LinkKindTraits<0x11, 5> {
    static constexpr std::string_view name = "EXTENDED STATUS REQUEST";
};
struct SimOutstationControlKind : LinkKindTraits<0x12, 7> {
    static constexpr std::string_view name = "OUTSTATION CONTROL";
};
struct SimDeviceDataKind : LinkKindTraits<0x13, 2> {
    static constexpr std::string_view name = "DEVICE DATA";
};
struct SimDeviceModificationReplyKind : LinkKindTraits<0x20, 4> {
    static constexpr std::string_view name = "DEVICE MODIFICATION REPLY";
};
struct SimExtendedStatusReplyKind : LinkKindTraits<0x21, 6> {
    static constexpr std::string_view name = "EXTENDED STATUS REPLY";
};
struct SimDraskAlertKind : LinkKindTraits<0x30, 11> {
    static constexpr std::string_view name = "DRASK ALERT";
};
struct SimTrafficDataKind : LinkKindTraits<0x31, 9> {
    static constexpr std::string_view name = "TRAFFIC DATA";
};
struct SimAlertAcknowledgeKind : LinkKindTraits<0x34, 12> {
    static constexpr std::string_view name = "ALERT ACKNOWLEDGE";
};

// A kind's layout: the outstation link carries no address after the code.
template <class Kind, bool Addressed>
inline constexpr linkcodec::TwinLayout kTwinLayout{Kind::code, Addressed};
