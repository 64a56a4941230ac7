/*
 * Checks that classifyMessage puts each simulated message class under its expected log type
 * number. Each case builds a fresh message through a stored factory and compares toInt of the
 * classification, naming the message on failure. A stub message on VeskToLcc stands for a class
 * that has no type of its own.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "Logger/LogClassification.h"
#include "Protocol/Simulation/SimulationMessageRows.h"
#include "Protocol/VeskToLcc.h"
#include "Support/StubMessage.h"

namespace {

struct Case {
    std::function<std::unique_ptr<DraskMessage>()> make;
    int type;
};

// Captures the constructor arguments by value, so each call of the returned function makes a new
// Message and returns it as a DraskMessage.
template <class Message, class... Arguments>
std::function<std::unique_ptr<DraskMessage>()> maker(Arguments... arguments)
{
    return [=] { return std::unique_ptr<DraskMessage>(std::make_unique<Message>(arguments...)); };
}

const ByteSequence kAny{0x00};
// One timestamp shared by the message classes whose constructors need one.
const Timestamp kTime(std::int32_t{1}, 2, 3);

}  // namespace

// The simulated outstations' classes take the outstation types, the simulated transponder's the
// transponder link's; any other class the simulated transponder sends falls to 59.
TEST(SimulationMessageLogType, EveryClassUnderItsType)
{
    const std::vector<Case> cases = {
        {maker<SimDeviceData>(kAny), 2},
        {maker<SimDeviceModificationRequest>(kAny), 3},
        {maker<SimDeviceModificationReply>(1, 2), 4},
        {maker<SimExtendedStatusRequest>(kAny), 5},
        {maker<SimExtendedStatusReply>(ExtendedStatus()), 6},
        {maker<SimOutstationControl>(kAny), 7},
        {maker<SimOutstationUpdateTime>(kAny), 8},
        {maker<SimTrafficData>(1, kTime, std::uint16_t{0}, std::uint8_t{0x0F}), 9},
        {maker<SimDraskAlert>(kTime, 1, 2, 3, 4), 11},
        {maker<SimAlertAcknowledge>(kAny), 12},
        {maker<SimReset>(kAny), 41},
        {maker<SimAcknowledge>(0x39), 42},
        {maker<SimTransponderUpdateTime>(kAny), 43},
        {maker<SimRequestFaultReport>(kAny), 44},
        {maker<SimTprFaultReport>(), 45},
        {maker<SimStationStatusRequest>(kAny), 46},
        {maker<SimStationStatusData>(StationStatus()), 47},
        {maker<SimTprDevSoftwareRequest>(kAny), 48},
        {maker<SimTprDevSoftwareReply>(), 49},
        {maker<SimSiteData>(kAny), 50},
        {maker<SimTprMessageReject>(1, 2, 3, 4, 5, 4, ByteSequence()), 51},
        {maker<SimTransponderDeviceData>(kAny), 52},
        {maker<SimTprExtStatusRequest>(kAny), 53},
        {maker<SimTprExtStatusData>(), 54},
        {maker<SimTprControlOutstations>(kAny), 55},
        {maker<SimTprTrafficData>(std::uint8_t{5}, 1, kTime, std::uint16_t{0}, std::uint8_t{1}),
         56},
        {maker<SimTprDraskAlert>(std::uint8_t{5}, kTime, 1, 2, 3, 4), 57},
        {maker<SimTprAlertAcknowledge>(kAny), 58},
        {maker<testsupport::StubMessage<VeskToLcc, "SCRIPTED">>(), 59},
    };
    for (const Case& c : cases) {
        const std::unique_ptr<DraskMessage> message = c.make();
        // Converts the classification to int so it compares with the plain numbers in the table.
        EXPECT_EQ(toInt(classifyMessage(*message)), c.type) << message->getName();
    }
}
