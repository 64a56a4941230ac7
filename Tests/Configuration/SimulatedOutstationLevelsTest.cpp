/*
 * Runs one DynamicOutstation through configuration and a first traffic report at each of three
 * link levels: outstation, transponder and LCC. Each Level bundles the level's ways to send DEVICE
 * DATA and OUTSTATION CONTROL, the level's simulation run, and checks that a reply is that level's
 * status or traffic class. A single parameterised test body therefore covers all three. A separate
 * test checks that an extended status request clears the link-reestablished flag.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "Configuration/DynamicOutstation.h"
#include "Platform/Clock.h"
#include "Protocol/Lcc/SimLccControlOutstations.h"
#include "Protocol/Lcc/SimLccDeviceData.h"
#include "Protocol/Lcc/SimLccExtStatusData.h"
#include "Protocol/Lcc/SimLccTrafficData.h"
#include "Protocol/Outstation/DeviceData.h"
#include "Protocol/Simulation/SimDeviceData.h"
#include "Protocol/Simulation/SimExtendedStatusReply.h"
#include "Protocol/Simulation/SimExtendedStatusRequest.h"
#include "Protocol/Simulation/SimOutstationControl.h"
#include "Protocol/Simulation/SimOutstationUpdateTime.h"
#include "Protocol/Simulation/SimTprControlOutstations.h"
#include "Protocol/Simulation/SimTprExtStatusData.h"
#include "Protocol/Simulation/SimTprTrafficData.h"
#include "Protocol/Simulation/SimTrafficData.h"
#include "Protocol/Simulation/SimTransponderDeviceData.h"
#include "Utility/TextHelpers.h"

namespace {

// "4A 0A 00" -> bytes.
ByteSequence hexBytes(std::string text)
{
    // Spaces are removed first, so the hex text can be written in byte pairs.
    removeSpaces(text);
    return hexToBytes(text);
}

// DEVICE DATA of one site of two lanes with the traffic-data algorithm (selection 0x0F, one lane
// entry, offset 0), as the outstation link carries it.
ByteSequence outstationDeviceData()
{
    const ByteSequence lengths = hexBytes("00 00 00 00 00 07 00 00 00 00 00 00 00 00 00 00");
    const AlgorithmParameters parameters(lengths, hexBytes("0F 01 00 00 00 00 00"));
    const CommonConfiguration common(4, 12, 5, 60, 30, 0, 0);
    const LoopConfiguration loops(hexBytes(
        "13 93 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
        "00 00 00"));
    const SiteParameters sites(hexBytes("64 64 02 00 00 00 00 00 00 00 00 00"), 1);
    // The same values give the byte form on the outstation link, whose first byte is the message
    // code.
    return DeviceData(1, common, loops, sites, parameters).getBytes();
}

// The same at transponder and LCC level: code 0x4A and the outstation address.
ByteSequence linkDeviceData(std::uint8_t address)
{
    // The outstation form's first byte is dropped and code 0x4A plus the address are put in its
    // place, so the link form is one byte longer: for n outstation bytes the link form has n + 1.
    const ByteSequence bytes = outstationDeviceData();
    ByteSequence link{0x4A, address};
    link.append(bytes.mid(1, bytes.size() - 1));
    return link;
}

// Builds a message from bytes plus any extra constructor arguments; the LCC level passes link 1.
// It expects describe() to succeed and prints the bytes as hex if it does not. The message is
// returned either way.
template <typename Message, typename... Args>
std::unique_ptr<Message> decoded(const ByteSequence& bytes, Args... args)
{
    auto message = std::make_unique<Message>(bytes, args...);
    EXPECT_TRUE(message->describe()) << bytesToHex(bytes);
    return message;
}

// Only the flags byte of a copy of the extended status is returned; the mode byte is dropped.
std::uint8_t flagsOf(const DynamicOutstation& outstation)
{
    ExtendedStatus status;
    outstation.copyExtendedStatus(status);
    std::uint8_t flags = 0;
    std::uint8_t mode = 0;
    status.getStatusBytes(flags, mode);
    return flags;
}

// name becomes the suffix of the test name. The four functions send DEVICE DATA, send control, run
// the simulation with its tag and done outputs, and test a reply's class.
struct Level {
    const char* name;
    std::function<std::unique_ptr<DraskMessage>(DynamicOutstation&)> deviceData;
    std::function<std::unique_ptr<DraskMessage>(DynamicOutstation&)> control;
    std::function<std::unique_ptr<DraskMessage>(DynamicOutstation&, std::int32_t&, bool&)> run;
    std::function<bool(const DraskMessage*)> isStatus;
    std::function<bool(const DraskMessage*)> isTraffic;
};

// 10 is 0x0A, the address byte in the transponder and LCC control messages below and the address
// that linkDeviceData puts in.
constexpr std::uint8_t kAddress = 10;

class SimulatedOutstationLevelsTest : public ::testing::TestWithParam<Level> {
protected:
    // Ticks and microseconds move together, so the timeouts and the simulated clock agree. The
    // product is taken in 64 bits, so large ms values do not overflow.
    void advance(std::uint32_t ms)
    {
        ticks.fake.advance(ms);
        microseconds.fake.advance(std::uint64_t{ms} * 1000u);
    }

    platform::ScopedFakeTicks ticks{5000u};
    platform::ScopedFakeMicroseconds microseconds;
    DynamicOutstation outstation{nullptr, kAddress, nullptr, 60, 10, 30, 30, nullptr};
};

// With flags 0x7F: DEVICE DATA clears 0x06, giving 0x79, and control then clears 0x20, giving
// 0x59. Without a clock, DEVICE DATA is not answered at all.
TEST_P(SimulatedOutstationLevelsTest, ConfiguredByItsMasterItReportsTrafficInItsLevelsClasses)
{
    const Level& level = GetParam();
    ExtendedStatus status;
    status.setStatusBytes(0x7F, 0x01);
    outstation.setExtendedStatus(status);
    // No clock yet: DEVICE DATA gets no answer.
    EXPECT_EQ(level.deviceData(outstation), nullptr);
    outstation.setClock(Timestamp(8, 0, 0));
    auto reply = level.deviceData(outstation);
    EXPECT_TRUE(level.isStatus(reply.get()));
    EXPECT_EQ(flagsOf(outstation), 0x79);
    reply = level.control(outstation);
    EXPECT_TRUE(level.isStatus(reply.get()));
    EXPECT_EQ(flagsOf(outstation), 0x59);
    EXPECT_TRUE(outstation.isFullyConfigured());

    // Once connected and a minute has passed, the level's run gives traffic of that level's class
    // and reports that the pass is not yet done.
    outstation.setSimLccConnected(true);
    advance(60000);
    std::int32_t tag = 0;
    bool done = false;
    auto traffic = level.run(outstation, tag, done);
    ASSERT_TRUE(level.isTraffic(traffic.get()));
    EXPECT_FALSE(done);
}

INSTANTIATE_TEST_SUITE_P(
    ThreeLevels, SimulatedOutstationLevelsTest,
    ::testing::Values(Level{"Outstation",
                            [](DynamicOutstation& o) {
                                return o.processSimRequest(
                                    *decoded<SimDeviceData>(outstationDeviceData()));
                            },
                            [](DynamicOutstation& o) {
                                return o.processSimRequest(
                                    *decoded<SimOutstationControl>(hexBytes("12 04 00 00 00")));
                            },
                            [](DynamicOutstation& o, std::int32_t& tag, bool& done) {
                                return o.runOutstationSimulation(tag, done);
                            },
                            [](const DraskMessage* m) {
                                return dynamic_cast<const SimExtendedStatusReply*>(m) != nullptr;
                            },
                            [](const DraskMessage* m) {
                                return dynamic_cast<const SimTrafficData*>(m) != nullptr;
                            }},
                      Level{"Transponder",
                            [](DynamicOutstation& o) {
                                return o.processSimTransponderRequest(
                                    *decoded<SimTransponderDeviceData>(linkDeviceData(kAddress)));
                            },
                            [](DynamicOutstation& o) {
                                return o.processSimTransponderRequest(
                                    *decoded<SimTprControlOutstations>(
                                        hexBytes("B4 0A 04 00 00 00 0B 7F 7F 7F 7F")));
                            },
                            [](DynamicOutstation& o, std::int32_t& tag, bool& done) {
                                return o.runTransponderSimulation(tag, done);
                            },
                            [](const DraskMessage* m) {
                                return dynamic_cast<const SimTprExtStatusData*>(m) != nullptr;
                            },
                            [](const DraskMessage* m) {
                                return dynamic_cast<const SimTprTrafficData*>(m) != nullptr;
                            }},
                      Level{"Lcc",
                            [](DynamicOutstation& o) {
                                return o.processSimLccRequest(*decoded<SimLccDeviceData>(
                                    linkDeviceData(kAddress), std::uint8_t{1}));
                            },
                            [](DynamicOutstation& o) {
                                return o.processSimLccRequest(*decoded<SimLccControlOutstations>(
                                    hexBytes("B4 0A 04 00 00 00"), std::uint8_t{1}));
                            },
                            [](DynamicOutstation& o, std::int32_t& tag, bool& done) {
                                return o.runLccSimulation(tag, done);
                            },
                            [](const DraskMessage* m) {
                                return dynamic_cast<const SimLccExtStatusData*>(m) != nullptr;
                            },
                            [](const DraskMessage* m) {
                                return dynamic_cast<const SimLccTrafficData*>(m) != nullptr;
                            }}),
    [](const ::testing::TestParamInfo<Level>& info) { return std::string(info.param.name); });

TEST(SimulatedOutstationAnswers, ExtendedStatusRequestRightAfterARestartShowsTheLinkOk)
{
    DynamicOutstation outstation(nullptr, 3, nullptr, 60, 10, 30, 30, nullptr);
    // Making the link-reestablished reply sets the flag in the extended status. The first extended
    // status request is answered and then clears it.
    outstation.makeLinkReestablishedReply();
    ExtendedStatus status;
    outstation.copyExtendedStatus(status);
    EXPECT_TRUE(status.isTransponderLinkReestablished());
    auto reply =
        outstation.processSimRequest(*decoded<SimExtendedStatusRequest>(ByteSequence{0x11}));
    ASSERT_NE(dynamic_cast<SimExtendedStatusReply*>(reply.get()), nullptr);
    outstation.copyExtendedStatus(status);
    EXPECT_FALSE(status.isTransponderLinkReestablished());
}

}  // namespace
