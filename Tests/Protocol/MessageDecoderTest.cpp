/*
 * Checks MessageDecoder: which class each code gives in each operating mode, that every failure
 * returns null, and how the mode is chosen or replaced. It also covers how TRAFFIC DATA lane
 * counts come from outstation, transponder or LCC lookups, the acknowledgement and LCC-link-flag
 * rules, and the engineer's terminal decoding. Fake station-model objects from StationModelFakes
 * supply the lookups. outstationLinkMessages gives one valid message per outstation-link code with
 * the type it must decode to. The last test feeds every code, several lengths and fills in every
 * mode so the sanitiser build can catch any read past the end.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>

#include "Protocol/EngineersTerminal/HostStatus.h"
#include "Protocol/EngineersTerminal/LinkMessageReport.h"
#include "Protocol/EngineersTerminal/StationStatusData.h"
#include "Protocol/MessageDecoder.h"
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
#include "Protocol/Records/AlgorithmParameters.h"
#include "Protocol/Records/CommonConfiguration.h"
#include "Protocol/Records/LoopConfiguration.h"
#include "Protocol/Records/SiteParameters.h"
#include "Protocol/StationModelLookup.h"
#include "StationModelFakes.h"

namespace {

// Builds the DEVICE DATA bytes through the class's own constructor and getBytes(), so the test
// holds no hand-written copy of that layout.
ByteSequence validDeviceData()
{
    return DeviceData(1, CommonConfiguration(1, 5, 0, 1, 1, 0, 0),
                      LoopConfiguration(ByteSequence(32, 0)),
                      SiteParameters(ByteSequence(12, 0), 1), AlgorithmParameters())
        .getBytes();
}

// One valid message of every outstation-link code, with the class it must give.
struct Valid {
    ByteSequence bytes;
    // type_index makes the typeid results storable and comparable with the decoded message's
    // dynamic type.
    std::type_index type;
};

std::vector<Valid> outstationLinkMessages()
{
    return {
        {ByteSequence({0x01, 0x17, 0x3B, 0x3B}), typeid(OutstationUpdateTime)},
        {ByteSequence({0x10}), typeid(DeviceModificationRequest)},
        {ByteSequence({0x11}), typeid(ExtendedStatusRequest)},
        {ByteSequence({0x12, 0x05, 0x00, 0x7F, 0x40}), typeid(OutstationControl)},
        {validDeviceData(), typeid(DeviceData)},
        {ByteSequence({0x20, 0x0A, 0xFF}), typeid(DeviceModificationReply)},
        {ByteSequence({0x21, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x12, 0x34}),
         typeid(ExtendedStatusReply)},
        {ByteSequence({0x30, 0x0C, 0x00, 0x00, 0x01, 0x07, 0x02, 0x05}), typeid(DraskAlert)},
        {ByteSequence({0x31, 0x08, 0x1E, 0x00, 0xAB, 0xCD, 0x01, 0x1F, 0x64}), typeid(TrafficData)},
        {ByteSequence({0x33, 0x0A, 0x1E, 0x2D, 0x1F, 0x50, 0x2D, 0x0C}), typeid(VehicleData)},
        {ByteSequence({0x34, 0x00}), typeid(AlertAcknowledge)},
    };
}

// The TRAFFIC DATA message from the table plus one more byte: it decodes when the outstation
// reports two lanes and is refused when the count falls back to one.
const ByteSequence kTrafficTwoLanes({0x31, 0x08, 0x1E, 0x00, 0xAB, 0xCD, 0x01, 0x1F, 0x64, 0x65});

}  // namespace

TEST(MessageDecoderTest, OutstationLinkTableInEveryOutstationLinkMode)
{
    const OperatingMode modes[] = {OperatingMode::TransponderOutstation,
                                   OperatingMode::InstationOutstation, OperatingMode::Oal,
                                   OperatingMode::IpOal, OperatingMode::IpMonitor};
    // Each mode is run against the whole table, so every code is checked in all five
    // outstation-link modes.
    for (OperatingMode mode : modes) {
        for (const Valid& valid : outstationLinkMessages()) {
            MessageDecoder decoder(valid.bytes, nullptr, mode);
            const std::unique_ptr<DraskMessage> message = decoder.decode();
            // VehicleData on the instation-outstation link is the one combination that must give
            // null.
            const bool vehicleDataOnInstationLink =
                mode == OperatingMode::InstationOutstation && valid.type == typeid(VehicleData);
            if (vehicleDataOnInstationLink) {
                EXPECT_EQ(message, nullptr);
                continue;
            }
            ASSERT_NE(message, nullptr) << "mode " << int(mode) << " code " << int(valid.bytes[0]);
            // typeid on the dereferenced pointer yields the dynamic type, so the exact class is
            // checked, not just the base.
            EXPECT_EQ(std::type_index(typeid(*message)), valid.type);
            EXPECT_EQ(message->getBytes(), valid.bytes);
            // Checked: described (the two requests of one byte have no text).
            if (valid.bytes.size() > 1) {
                EXPECT_FALSE(message->getDescription().empty()) << int(valid.bytes[0]);
            }
        }
    }
}

// The cases cover empty input, invalid content, an unknown code, a code from another link and
// modes with no table. They also include the values 17 and -1, which are cast into OperatingMode,
// and TRAFFIC DATA in outstation simulation.
TEST(MessageDecoderTest, NullOnEveryFailure)
{
    const struct {
        OperatingMode mode;
        ByteSequence bytes;
    } cases[] = {
        {OperatingMode::TransponderOutstation, ByteSequence()},
        {OperatingMode::TransponderOutstation,
         ByteSequence({0x01, 0x18, 0x00, 0x00})},  // invalid time
        {OperatingMode::TransponderOutstation, ByteSequence({0x12, 0x80, 0x00, 0x00, 0x00})},
        {OperatingMode::TransponderOutstation, ByteSequence({0x13, 0x00})},
        {OperatingMode::TransponderOutstation, ByteSequence({0x99})},        // unknown
        {OperatingMode::TransponderOutstation, ByteSequence({0x14, 0x01})},  // ET only
        {OperatingMode::TransponderOutstation,
         ByteSequence({0x32, 0x0A, 0x1E, 0x05, 0x01, 0x03, 0x07})},
        {OperatingMode::Oal, kTrafficTwoLanes},  // one lane without an outstation
        {OperatingMode::Off, ByteSequence({0x10})},
        {OperatingMode::EngineersTerminal, ByteSequence({0x20, 0x0A, 0xFF})},
        {OperatingMode::EngineersTerminalIp, ByteSequence({0x20, 0x0A, 0xFF})},
        {OperatingMode::HdlcMonitor, ByteSequence({0x10})},
        {OperatingMode::HdlcReplay, ByteSequence({0x10})},
        {static_cast<OperatingMode>(17), ByteSequence({0x10})},
        {static_cast<OperatingMode>(-1), ByteSequence({0x10})},
        // The simulated outstations have no TRAFFIC DATA.
        {OperatingMode::OutstationSimulation,
         ByteSequence({0x31, 0x08, 0x1E, 0x00, 0xAB, 0xCD, 0x01, 0x1F, 0x64})},
    };
    for (const auto& c : cases) {
        MessageDecoder decoder(c.bytes, nullptr, c.mode);
        // decode() is given explicit arguments here, while other tests call it with none.
        EXPECT_EQ(decoder.decode(1, 0, 0, 0, 0), nullptr)
            << "mode " << int(c.mode) << " code " << int(c.bytes.at(0));
    }
}

TEST(MessageDecoderTest, SetModeChoosesTheTable)
{
    const ByteSequence vehicleData({0x33, 0x0A, 0x1E, 0x2D, 0x1F, 0x50, 0x2D, 0x0C});
    MessageDecoder decoder(vehicleData, nullptr, OperatingMode::TransponderOutstation);
    // setMode() replaces the table: the VehicleData the transponder-outstation table accepts is
    // refused after switching to the instation-outstation mode.
    decoder.setMode(OperatingMode::InstationOutstation);
    EXPECT_EQ(decoder.getMode(), OperatingMode::InstationOutstation);
    EXPECT_EQ(decoder.decode(), nullptr);

    MessageDecoder again(vehicleData, nullptr, OperatingMode::InstationOutstation);
    // Going the other way, a decoder built in the refusing mode accepts the same bytes after
    // switching to IpOal.
    again.setMode(OperatingMode::IpOal);
    EXPECT_NE(again.decode(), nullptr);

    const FakeTransponder transponder;
    // Without a mode argument, the mode follows the kind of lookup passed: a transponder gives
    // LccTransponder and an LCC gives InstationLcc.
    EXPECT_EQ(MessageDecoder(vehicleData, &transponder).getMode(), OperatingMode::LccTransponder);
    const FakeLcc lcc;
    EXPECT_EQ(MessageDecoder(vehicleData, &lcc).getMode(), OperatingMode::InstationLcc);
}

// The count comes from the outstation's second parameter byte. For example, {0x05, 0x02} gives 2,
// while a 0 byte, a missing byte, no parameters or no outstation all give 1.
TEST(MessageDecoderTest, TrafficDataLaneCountFromTheOutstation)
{
    const struct {
        ByteSequence algorithm2;
        bool configured;
        std::int32_t lanes;
    } cases[] = {
        {ByteSequence({0x05, 0x02}), true, 2},
        {ByteSequence({0x00, 0x00}), true, 1},  // a byte of 0 counts as one lane here
        {ByteSequence({0x05}), true, 1},
        {ByteSequence(), true, 1},
        {ByteSequence({0x05, 0x03}), false, 1},
    };
    for (const auto& c : cases) {
        const FakeOutstation outstation(c.algorithm2);
        MessageDecoder decoder(ByteSequence({0x31}), c.configured ? &outstation : nullptr,
                               OperatingMode::TransponderOutstation);
        EXPECT_EQ(decoder.outstationLaneCount(), c.lanes);
    }

    const FakeOutstation twoLanes(ByteSequence({0x05, 0x02}));
    // With the two-lane outstation, the eleven-byte message decodes in IpMonitor, and the decoded
    // object reports two lanes.
    MessageDecoder decoder(kTrafficTwoLanes, &twoLanes, OperatingMode::IpMonitor);
    const std::unique_ptr<DraskMessage> message = decoder.decode();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(dynamic_cast<const TrafficData&>(*message).getLaneCount(), 2);
}

// Only a one-byte message of 0x10 or 0xB6, with allowed equal to 1, counts as an acknowledgement.
// Another code, allowed 0 or 2, a second byte or an empty message each give false.
TEST(MessageDecoderTest, AcknowledgementRule)
{
    const struct {
        ByteSequence bytes;
        std::uint8_t allowed;
        bool acknowledgement;
    } cases[] = {
        {ByteSequence({0x10}), 1, true},  {ByteSequence({0xB6}), 1, true},
        {ByteSequence({0x1D}), 1, false}, {ByteSequence({0x10}), 0, false},
        {ByteSequence({0x10}), 2, false}, {ByteSequence({0x10, 0x00}), 1, false},
        {ByteSequence(), 1, false},
    };
    for (const auto& c : cases) {
        const FakeTransponder transponder;
        const MessageDecoder decoder(c.bytes, &transponder);
        EXPECT_EQ(decoder.isAcknowledgement(c.allowed), c.acknowledgement)
            << int(c.bytes.at(0)) << " allowed " << int(c.allowed);
    }
}

TEST(MessageDecoderTest, LccLinkFlagRule)
{
    FakeLcc lcc;
    lcc.address = 0x0A;
    // The LCC's address 0x0A is what the compared cases test against.
    const MessageDecoder decoder(ByteSequence({0x10}), &lcc);
    const struct {
        // As the cases show, when the first or the fourth argument is 1, the flag is 1 exactly
        // when the second argument equals the LCC's address. Otherwise the fifth argument is
        // returned as given.
        MessageDecoder::Arguments arguments;
        std::uint8_t flag;
    } cases[] = {
        {{1, 0x0A, 0, 0, 0}, 1},  // compared: the LCC's own address
        {{1, 0x05, 0, 0, 1}, 0},  // compared: another address; the given flag is not used
        {{0, 0x05, 1, 0, 1}, 1},  // given
        {{0, 0x0A, 1, 0, 0}, 0},  // given
        {{0, 0x05, 1, 1, 1}, 0},  // compare anyway
        {{0, 0x0A, 1, 1, 0}, 1},  // compare anyway
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decoder.lccLinkFlagFor(c.arguments), c.flag);
    }
    // The simulation variant compares a single address with the LCC's own: 0x0A gives 1 and 0x0B
    // gives 0.
    EXPECT_EQ(decoder.simLccLinkFlagFor(0x0A), 1);
    EXPECT_EQ(decoder.simLccLinkFlagFor(0x0B), 0);

    // The cast picks the constructor that takes an LCC lookup, since a bare nullptr would match
    // more than one pointer overload; without an LCC both rules give 0.
    const MessageDecoder withoutLcc(ByteSequence({0x10}), static_cast<const LccLookup*>(nullptr));
    EXPECT_EQ(withoutLcc.lccLinkFlagFor({0, 0, 0, 0, 0}), 0);
    EXPECT_EQ(withoutLcc.simLccLinkFlagFor(0), 0);
}

TEST(MessageDecoderTest, LaneCountsOfTheTransponderAndLccLinks)
{
    const FakeOutstation zeros(ByteSequence({0x00, 0x00}));
    const FakeOutstation threeLanes(ByteSequence({0x07, 0x03}));
    const FakeOutstation shortParameters(ByteSequence({0x07}));
    FakeTransponder transponder;
    // Outstation numbers map to fakes separately for configured and simulated outstations, so the
    // same number can give different lane counts in each.
    transponder.configured = {{1, &zeros}, {2, &threeLanes}, {3, &shortParameters}};
    transponder.simulated = {{1, &threeLanes}, {2, &zeros}};
    FakeLcc lcc;
    // The LCC knows the same transponder as configured under 5 and as simulated under 6.
    lcc.configured = {{5, &transponder}};
    lcc.simulated = {{6, &transponder}};

    // Message byte 1 names the outstation.
    auto trafficFrom = [](std::uint8_t outstation) {
        return ByteSequence({0xB6, outstation, 0x00});
    };

    const struct {
        std::uint8_t outstation;
        std::int32_t configured;  // LccTransponder
        std::int32_t simulated;   // TransponderSimulation and LccSimulation
        // The LCC-link count is optional because a missing outstation or transponder gives nullopt
        // there, while the other counts fall back to 1.
        std::optional<std::int32_t> lccLink;
    } cases[] = {
        {1, 0, 3, 0},  // parameter byte 0 taken as it is
        {2, 3, 0, 3},
        {3, 1, 1, 0},             // parameters too short
        {4, 1, 1, std::nullopt},  // no such outstation
    };
    for (const auto& c : cases) {
        const MessageDecoder onTransponder(trafficFrom(c.outstation), &transponder);
        EXPECT_EQ(onTransponder.transponderLaneCount(), c.configured) << int(c.outstation);
        EXPECT_EQ(onTransponder.simTransponderLaneCount(), c.simulated) << int(c.outstation);

        const MessageDecoder onLcc(trafficFrom(c.outstation), &lcc);
        EXPECT_EQ(onLcc.lccLaneCount(5), c.lccLink) << int(c.outstation);
        // simLccLaneCount(6) reaches the transponder the LCC simulates, and then that
        // transponder's simulated outstations, so it matches the simulated column.
        EXPECT_EQ(onLcc.simLccLaneCount(6), c.simulated) << int(c.outstation);
    }

    // Missing transponders.
    const MessageDecoder onLcc(trafficFrom(2), &lcc);
    // Transponder 6 is only simulated, so the configured LCC lookup finds nothing and gives
    // nullopt.
    EXPECT_EQ(onLcc.lccLaneCount(6), std::nullopt);
    // Transponder 5 is only configured, so the simulated lookup falls back to one lane.
    EXPECT_EQ(onLcc.simLccLaneCount(5), 1);
    const MessageDecoder noTransponder(trafficFrom(2),
                                       static_cast<const TransponderLookup*>(nullptr));
    EXPECT_EQ(noTransponder.transponderLaneCount(), 1);
    EXPECT_EQ(noTransponder.simTransponderLaneCount(), 1);
    const MessageDecoder noLcc(trafficFrom(2), static_cast<const LccLookup*>(nullptr));
    EXPECT_EQ(noLcc.lccLaneCount(5), std::nullopt);
    // A message of one byte names no outstation: byte 1 reads as 0.
    const MessageDecoder oneByte(ByteSequence({0xB6}), &transponder);
    EXPECT_EQ(oneByte.transponderLaneCount(), 1);
}

TEST(MessageDecoderTest, EngineersTerminalReplies)
{
    // Each reply must decode to exactly this class through the static engineer's terminal entry
    // point, without a decoder object.
    const std::vector<Valid> replies = {
        {ByteSequence({0x20, 0x0A, 0xFF}), typeid(DeviceModificationReply)},
        {ByteSequence({0x21, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x12, 0x34}),
         typeid(ExtendedStatusReply)},
        {ByteSequence({0x24, 0x01, 0x0A, 0x02}), typeid(HostStatus)},
        {ByteSequence({0x25, 0x12, 0x34, 0x08, 0x00, 0x3B, 0x00, 0x01, 0x00, 0x02, 0x00, 0x03,
                       0x00, 0x04, 0x00, 0x05, 0x00, 0x06, 0x00, 0x07, 0x00, 0x08, 0x0A, 0x05}),
         typeid(StationStatusData)},
        {ByteSequence({0x30, 0x0C, 0x00, 0x00, 0x01, 0x07, 0x02, 0x05}), typeid(DraskAlert)},
        {ByteSequence({0x32, 0x0A, 0x1E, 0x05, 0x01, 0x03, 0x07, 0x01, 0x0B, 0x0C, 0x0D}),
         typeid(LinkMessageReport)},
        {ByteSequence({0x33, 0x0A, 0x1E, 0x2D, 0x1F, 0x50, 0x2D, 0x0C}), typeid(VehicleData)},
    };
    for (const Valid& reply : replies) {
        const std::unique_ptr<DraskMessage> message =
            MessageDecoder::decodeEngineersTerminalMessage(reply.bytes, nullptr);
        ASSERT_NE(message, nullptr) << int(reply.bytes[0]);
        EXPECT_EQ(std::type_index(typeid(*message)), reply.type);
    }

    // Refused: empty input, a HOST STATUS one byte too long, bare TRAFFIC DATA, code 0x14, a
    // two-byte 0x32 report and an unknown code.
    const ByteSequence refused[] = {
        ByteSequence(),
        ByteSequence({0x24, 0x01, 0x0A, 0x02, 0x00}),  // HOST STATUS of 5 bytes
        ByteSequence({0x31, 0x08, 0x1E, 0x00, 0xAB, 0xCD, 0x01, 0x1F, 0x64}),
        ByteSequence({0x14, 0x01}),
        ByteSequence({0x32, 0x0A}),
        ByteSequence({0x99}),
    };
    for (const ByteSequence& bytes : refused) {
        EXPECT_EQ(MessageDecoder::decodeEngineersTerminalMessage(bytes, nullptr), nullptr)
            << int(bytes.at(0));
    }
}

TEST(MessageDecoderTest, LinkMessageReportGetsTheHostTransponderOutstation)
{
    const FakeOutstation twoLanes(ByteSequence({0x05, 0x02}));
    FakeTransponder host;
    host.configured = {{3, &twoLanes}};

    // A seven-byte report header followed by the embedded two-lane TRAFFIC DATA; byte 5 holds 3,
    // which the host transponder maps to the two-lane outstation.
    ByteSequence report({0x32, 0x0A, 0x1E, 0x05, 0x01, 0x03, 0x07});
    report.append(kTrafficTwoLanes);
    EXPECT_NE(MessageDecoder::decodeEngineersTerminalMessage(report, &host), nullptr);
    // Without the host transponder, or for another slave address, one lane: refused.
    EXPECT_EQ(MessageDecoder::decodeEngineersTerminalMessage(report, nullptr), nullptr);
    // Outstation 4 has no entry in the host, so the count falls back to one and the report is
    // refused again.
    report[5] = 4;
    EXPECT_EQ(MessageDecoder::decodeEngineersTerminalMessage(report, &host), nullptr);
}

TEST(MessageDecoderTest, AnyBytesInAnyModeAreSafe)
{
    // Every code with short and long bodies of a few fill patterns: whatever comes back, nothing
    // is read past the end (the sanitiser build checks).
    const FakeOutstation outstation(ByteSequence({0x05, 0x07}));
    FakeTransponder host;
    // Outstations at 0x00 and 0xFF mean that a fill of 0x00 or 0xFF names a configured outstation
    // wherever the body is read for one.
    host.configured = {{0x00, &outstation}, {0xFF, &outstation}};
    // 17 modes × 256 codes × 8 lengths × 3 fills give 104,448 decodes, whose results are
    // deliberately ignored.
    for (int mode = 0; mode <= 16; ++mode) {
        for (int code = 0; code < 256; ++code) {
            for (std::size_t length : {1u, 2u, 5u, 9u, 24u, 69u, 71u, 90u}) {
                for (std::uint8_t fill :
                     {std::uint8_t{0x00}, std::uint8_t{0x01}, std::uint8_t{0xFF}}) {
                    ByteSequence bytes(length, fill);
                    // Only byte 0 is set to the code; the rest of the body is the fill pattern.
                    bytes[0] = static_cast<std::uint8_t>(code);
                    MessageDecoder decoder(bytes, &outstation, static_cast<OperatingMode>(mode));
                    decoder.decode(1, fill, 0, 0, 0);
                    if (mode == 0) {
                        // The engineer's terminal decoding does not take a mode, so it runs once
                        // per input, in the mode-0 pass.
                        MessageDecoder::decodeEngineersTerminalMessage(bytes, &host);
                    }
                }
            }
        }
    }
}
