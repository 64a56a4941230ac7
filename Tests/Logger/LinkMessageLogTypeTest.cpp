/*
 * Checks classifyMessage, which maps a message object to a log type number by its class and, for
 * LCC-link classes, by a link flag. Each case stores a factory so a fresh message is built for
 * every check. A TransponderCase expects one type, while an LccCase builds its message twice, once
 * with flag 1 and once with flag 0. Transponder classes map to 41 through 58, flagged LCC classes
 * to those numbers plus 19, and the poll, device poll and mode classes to 78, 79 or 80 whichever
 * flag they carry.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "Logger/LogClassification.h"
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

// A one-byte payload for constructors that need one; the expected types do not depend on its
// content.
const ByteSequence kAny{0x00};

// A transponder-link class and its one type.
struct TransponderCase {
    // Builds a new message on each call, so no two checks share an object.
    std::function<std::unique_ptr<DraskMessage>()> make;
    int type;
};

// An LCC-link class, made with a flag, and its types with flag 1 and flag 0.
struct LccCase {
    std::function<std::unique_ptr<DraskMessage>(std::uint8_t)> make;
    // The expected type when built with flag 1; withoutFlag is the type for flag 0.
    int withFlag;
    int withoutFlag;
};

// Captures the constructor arguments by value in the lambda, so the factory stays usable after the
// case list's temporaries are gone and can be called repeatedly.
template <class Message, class... Arguments>
std::function<std::unique_ptr<DraskMessage>()> maker(Arguments... arguments)
{
    return [=] { return std::make_unique<Message>(arguments...); };
}

// The flag as the last constructor argument, or set afterwards for classes without one.
template <class Message, class... Arguments>
std::function<std::unique_ptr<DraskMessage>(std::uint8_t)> flagged(Arguments... arguments)
{
    // The choice is made at compile time. If Message has a constructor taking the given arguments
    // followed by a uint8_t, the flag goes there; otherwise the message is built without it and
    // setLccLink applies it.
    return [=](std::uint8_t flag) {
        std::unique_ptr<Message> message;
        if constexpr (std::is_constructible_v<Message, Arguments..., std::uint8_t>) {
            message = std::make_unique<Message>(arguments..., flag);
        } else {
            message = std::make_unique<Message>(arguments...);
            message->setLccLink(flag);
        }
        // Converts to the base-class pointer that the LccCase factory returns.
        return std::unique_ptr<DraskMessage>(std::move(message));
    };
}

}  // namespace

TEST(LinkMessageLogType, TransponderLinkClasses)
{
    // Each transponder class, built with placeholder arguments, paired with the one log type it
    // must classify as.
    const std::vector<TransponderCase> cases = {
        {maker<TransponderReset>(), 41},
        {maker<TransponderAcknowledge>(kAny), 42},
        {maker<TransponderUpdateTime>(kAny), 43},
        {maker<TransponderRequestFaultReport>(), 44},
        {maker<TransponderFaultReportReply>(kAny), 45},
        {maker<TransponderStationStatusRequest>(), 46},
        {maker<TransponderStationStatusData>(kAny), 47},
        {maker<TransponderDeviceSoftwareRequest>(std::uint8_t{5}), 48},
        {maker<TransponderDeviceModificationReply>(kAny), 49},
        {maker<TransponderSiteData>(0, ByteSequence()), 50},
        {maker<TransponderMessageReject>(kAny), 51},
        {maker<TransponderDeviceData>(kAny), 52},
        {maker<TransponderExtendedStatusDataRequest>(std::uint8_t{5}), 53},
        {maker<TransponderExtendedStatusData>(kAny), 54},
        {maker<TransponderControlOutstations>(kAny), 55},
        {maker<TransponderTrafficData>(kAny, 1), 56},
        {maker<TransponderDraskAlert>(kAny), 57},
        {maker<TransponderAlertAcknowledge>(1, 2), 58},
    };
    for (const TransponderCase& c : cases) {
        const std::unique_ptr<DraskMessage> message = c.make();
        // getName labels the failing case in the test output.
        EXPECT_EQ(toInt(classifyMessage(*message)), c.type) << message->getName();
    }
}

TEST(LinkMessageLogType, LccLinkClassesAddNineteenWithTheirFlag)
{
    // Listed in pairs of an Lcc and a SimLcc class that share both expected types. For example,
    // LccReset with flag 1 must give 60, which is 41 plus 19, and with flag 0 it gives 41, the
    // same as TransponderReset.
    const std::vector<LccCase> cases = {
        {flagged<LccReset>(), 60, 41},
        {flagged<SimLccReset>(kAny), 60, 41},
        {flagged<LccAcknowledge>(kAny), 61, 42},
        {flagged<SimLccAcknowledge>(std::uint8_t{0x36}), 61, 42},
        {flagged<LccUpdateTime>(), 62, 43},
        {flagged<SimLccUpdateTime>(kAny), 62, 43},
        {flagged<LccRequestFaultReport>(), 63, 44},
        {flagged<SimLccRequestFaultReport>(kAny), 63, 44},
        {flagged<LccFaultReportReply>(kAny), 64, 45},
        {flagged<SimLccFaultReport>(), 64, 45},
        {flagged<LccStationStatusRequest>(), 65, 46},
        {flagged<SimLccStationStatusRequest>(kAny), 65, 46},
        {flagged<LccStationStatusData>(kAny), 66, 47},
        {[](std::uint8_t flag) {
             // Built by hand rather than through flagged, so the flag is applied with setLccLink
             // after construction.
             auto message = std::make_unique<SimLccStationStatusData>(StationStatus(), 1);
             message->setLccLink(flag);
             return std::unique_ptr<DraskMessage>(std::move(message));
         },
         66, 47},
        {flagged<LccDeviceSoftwareRequest>(std::uint8_t{5}), 67, 48},
        {flagged<SimLccDevSoftwareRequest>(kAny), 67, 48},
        {flagged<LccDeviceSoftwareReply>(kAny), 68, 49},
        {flagged<SimLccDevSoftwareReply>(), 68, 49},
        {flagged<LccSiteData>(0, ByteSequence()), 69, 50},
        {flagged<SimLccSiteData>(kAny), 69, 50},
        {flagged<LccMessageReject>(kAny), 70, 51},
        {flagged<SimLccMessageReject>(1, 2, 3, 4, 5, 6, ByteSequence()), 70, 51},
        {flagged<LccDeviceData>(kAny), 71, 52},
        {flagged<SimLccDeviceData>(kAny), 71, 52},
        {flagged<LccExtendedStatusDataRequest>(std::uint8_t{5}), 72, 53},
        {flagged<SimLccExtStatusRequest>(kAny), 72, 53},
        {flagged<LccExtendedStatusData>(kAny), 73, 54},
        {flagged<SimLccExtStatusData>(), 73, 54},
        {flagged<LccControlOutstations>(kAny), 74, 55},
        {flagged<SimLccControlOutstations>(kAny), 74, 55},
        {flagged<LccTrafficData>(kAny, 1), 75, 56},
        {flagged<SimLccTrafficData>(kAny, 1), 75, 56},
        {flagged<LccDraskAlert>(kAny), 76, 57},
        {flagged<SimLccDraskAlert>(std::uint8_t{1}, Timestamp(1, 2, 3), 1, 2, 3, 4), 76, 57},
        {flagged<LccAlertAcknowledge>(1, 2), 77, 58},
        {flagged<SimLccAlertAcknowledge>(kAny), 77, 58},
        // One type whatever the flag.
        {flagged<LccDevicePoll>(), 78, 78},
        {flagged<SimLccDevicePoll>(kAny), 78, 78},
        {flagged<LccPoll>(), 79, 79},
        {flagged<SimLccPoll>(kAny), 79, 79},
        {flagged<LccMode>(kAny), 80, 80},
        {flagged<SimLccMode>(std::uint8_t{1}), 80, 80},
    };
    // Fixes the list at 36 paired cases plus the six flag-independent ones, so a removed case
    // fails here.
    EXPECT_EQ(cases.size(), 42u);
    for (const LccCase& c : cases) {
        // Two separate objects are built, so setting one flag cannot affect the other check.
        const std::unique_ptr<DraskMessage> withFlag = c.make(1);
        const std::unique_ptr<DraskMessage> withoutFlag = c.make(0);
        EXPECT_EQ(toInt(classifyMessage(*withFlag)), c.withFlag) << withFlag->getName();
        EXPECT_EQ(toInt(classifyMessage(*withoutFlag)), c.withoutFlag) << withoutFlag->getName();
    }
}
