/*
 * Checks the configuration records decoded from outstation bytes: ElectronicAddress,
 * CommonConfiguration, LoopConfiguration, SiteParameters, SiteControlData and AlgorithmParameters.
 * Each test builds a record from values or raw bytes and compares getBytes() and the text getters.
 * The tests cover short input, out-of-range indexes, copying and clear(). Loops, loop pairs,
 * algorithms and the SiteControlData text getters count from zero, while SiteParameters and
 * getSiteFlags count sites from one.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "Protocol/Records/AlgorithmParameters.h"
#include "Protocol/Records/CommonConfiguration.h"
#include "Protocol/Records/ElectronicAddress.h"
#include "Protocol/Records/LoopConfiguration.h"
#include "Protocol/Records/SiteControlData.h"
#include "Protocol/Records/SiteParameters.h"

namespace {

// Starts from thirty-two zero loop bytes and overwrites the listed indexes; each index must lie in
// 0 to 31, as nothing checks it.
ByteSequence loopBytesWith(std::vector<std::pair<int, std::uint8_t>> loops)
{
    ByteSequence bytes(32, 0);
    for (const auto& [index, value] : loops) {
        bytes[index] = value;
    }
    return bytes;
}

}  // namespace

// ---- Electronic address

TEST(ElectronicAddressTest, TextFormIsThirteenOctalCharacters)
{
    struct Case {
        ElectronicAddress address;
        const char* text;
    };
    // The four levels print as three octal digits, one, three and three, separated by slashes: 99
    // is 143, 62 is 076 and 255 is 377.
    const Case cases[] = {
        {ElectronicAddress(), "000/0/000/000"},
        {ElectronicAddress(1, 2, 3, 4), "001/2/003/004"},
        {ElectronicAddress(99, 7, 62, 62), "143/7/076/076"},
        {ElectronicAddress(1, 9, 5, 11), "001/1/005/013"},  // only the LCC's low three bits count
        {ElectronicAddress(255, 2, 255, 255), "377/2/377/377"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.address.toString(), c.text);
        EXPECT_EQ(c.address.toString().size(), 13u);
    }
}

TEST(ElectronicAddressTest, ComparesLevelByLevel)
{
    // Each other address differs from a in one level only. isSameLcc ignores the transponder,
    // isSameTransponder ignores the outstation, and isSameLcc fails when the LCC or office
    // differs.
    const ElectronicAddress a(1, 2, 5, 1);
    const ElectronicAddress otherTransponder(1, 2, 6, 1);
    const ElectronicAddress sameTransponder(1, 2, 5, 9);
    const ElectronicAddress otherLcc(1, 3, 5, 1);
    const ElectronicAddress otherOffice(2, 2, 5, 1);

    EXPECT_TRUE(a.isSameLcc(otherTransponder));
    EXPECT_FALSE(a.isSameTransponder(otherTransponder));
    EXPECT_TRUE(a.isSameTransponder(sameTransponder));
    EXPECT_FALSE(a.isSameLcc(otherLcc));
    EXPECT_FALSE(a.isSameLcc(otherOffice));
}

TEST(ElectronicAddressTest, CopiesAndSelfAssignmentKeepTheBytes)
{
    ElectronicAddress a(1, 2, 3, 4);
    ElectronicAddress& alias = a;
    // Assigning an object to itself through a reference must leave its four values unchanged.
    a = alias;
    EXPECT_EQ(a.toString(), "001/2/003/004");
    ElectronicAddress b;
    b = a;
    EXPECT_EQ(b.getControlOffice(), 1);
    EXPECT_EQ(b.getLcc(), 2);
    EXPECT_EQ(b.getTransponder(), 3);
    EXPECT_EQ(b.getOutstation(), 4);
}

// ---- Common configuration

TEST(CommonConfigurationTest, ThresholdsBelongToTheDeviceDataOnlyWhenBothAreSet)
{
    // The texts show the argument order: presence time, absence time, OAL logging control, vehicle
    // data reporting time, alert repeat time, then the two loop pair thresholds. With detection
    // threshold 0, the device data flag is clear, getBytes stops after five bytes and both
    // threshold texts say [Not used]. With 3 and 5, the flag is set and seven bytes are produced.
    const CommonConfiguration without(24, 250, 7, 240, 240, 0, 5);
    EXPECT_FALSE(without.getDeviceDataFlag());
    EXPECT_EQ(without.getBytes(), ByteSequence({0x18, 0xFA, 0x07, 0xF0, 0xF0}));
    EXPECT_EQ(without.getDeviceDataBytes(), without.getBytes());
    EXPECT_EQ(without.getLoopPairFaultDetectionThresholdText(),
              "Loop pair fault detection threshold: 0 [Not used]");
    EXPECT_EQ(without.getLoopPairFaultClearanceThresholdText(),
              "Loop pair fault clearance threshold: 5 [Not used]");

    const CommonConfiguration with(24, 250, 7, 240, 240, 3, 5);
    EXPECT_TRUE(with.getDeviceDataFlag());
    EXPECT_EQ(with.getBytes(), ByteSequence({0x18, 0xFA, 0x07, 0xF0, 0xF0, 0x03, 0x05}));
    EXPECT_EQ(with.getLoopPairFaultDetectionThresholdText(),
              "Loop pair fault detection threshold: 3");
    EXPECT_EQ(with.getLoopPairFaultClearanceThresholdText(),
              "Loop pair fault clearance threshold: 5");
}

TEST(CommonConfigurationTest, Texts)
{
    const CommonConfiguration config(24, 5, 5, 240, 30, 0, 0);
    EXPECT_EQ(config.getMaximumPresenceTimeText(), "Maximum presence time: 24 hour(s)");
    // The absence time counts units of two hours.
    EXPECT_EQ(config.getMaximumAbsenceTimeText(), "Maximum absence time: 10 hour(s)");
    EXPECT_EQ(config.getVehicleDataReportingTimeText(),
              "Vehicle data reporting time: 240 second(s)");
    EXPECT_EQ(config.getAlertRepeatTimeText(), "Alert repeat time: 30 second(s)");
    EXPECT_EQ(config.getAlertRepeatTime(), 30);

    // Doubling never overflows, whatever is stored.
    EXPECT_EQ(CommonConfiguration(1, 2147483647, 0, 1, 1, 0, 0).getMaximumAbsenceTimeText(),
              "Maximum absence time: 4294967294 hour(s)");
    // Negative values are doubled too, with no clamping.
    EXPECT_EQ(CommonConfiguration(1, -5, 0, 1, 1, 0, 0).getMaximumAbsenceTimeText(),
              "Maximum absence time: -10 hour(s)");
}

TEST(CommonConfigurationTest, OalLoggingControlNamesTheSetBits)
{
    // Bit 0 names Traffic Data, bit 1 Drask Alert and bit 2 Vehicle Data; with none of them set
    // the text says Disabled. The value itself is printed as two hex digits and H, so 0xFA shows
    // FAH but names only bit 1.
    const std::pair<int, const char*> cases[] = {
        {0, "OAL logging control: 00H (Disabled)"},
        {1, "OAL logging control: 01H (Traffic Data)"},
        {2, "OAL logging control: 02H (Drask Alert)"},
        {5, "OAL logging control: 05H (Traffic Data, Vehicle Data)"},
        {7, "OAL logging control: 07H (Traffic Data, Drask Alert, Vehicle Data)"},
        {0x18, "OAL logging control: 18H (Disabled)"},  // higher bits show in the digits only
        {0xFA, "OAL logging control: FAH (Drask Alert)"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(CommonConfiguration(1, 5, value, 1, 1, 0, 0).getOalLoggingControlText(), text);
    }
}

TEST(CommonConfigurationTest, ValuesGoOnTheWireAsTheirLowByte)
{
    // 0x118 sends 0x18, -1 and 0x1FF send 0xFF, and 0x101 and 0x102 send 01 and 02. The last two
    // are present because both thresholds are non-zero.
    const CommonConfiguration config(0x118, -1, 0, 0, 0x1FF, 0x101, 0x102);
    EXPECT_EQ(config.getBytes(), ByteSequence({0x18, 0xFF, 0x00, 0x00, 0xFF, 0x01, 0x02}));
}

TEST(CommonConfigurationTest, ClearAndCopy)
{
    CommonConfiguration config(24, 250, 7, 240, 240, 3, 5);
    CommonConfiguration copy;
    copy = config;
    EXPECT_EQ(copy.getBytes(), config.getBytes());
    // clear() zeroes every value, so the flag drops and five zero bytes remain; the earlier copy
    // is unaffected.
    config.clear();
    EXPECT_FALSE(config.getDeviceDataFlag());
    EXPECT_EQ(config.getBytes(), ByteSequence(5, 0));
    EXPECT_TRUE(copy.getDeviceDataFlag());
}

// ---- Loop configuration

TEST(LoopConfigurationTest, LoopTexts)
{
    // In these expected texts, bit 0 is present, bits 1 to 3 are the site, bits 4 to 6 the lane
    // and bit 7 upstream. 0x0B gives site 5, lane 0, downstream, present, and 0x12 gives site 1,
    // lane 1 without the present bit. A zero byte is Not Defined.
    const LoopConfiguration loops(loopBytesWith({{0, 0x0B}, {1, 0x93}, {2, 0x12}, {31, 0xFF}}));
    EXPECT_EQ(loops.getLoopText(0), "Loop 1: Site 5, lane 0 downstream loop (present)");
    EXPECT_EQ(loops.getLoopText(1), "Loop 2: Site 1, lane 1 upstream loop (present)");
    EXPECT_EQ(loops.getLoopText(2), "Loop 3: Site 1, lane 1 downstream loop (not present)");
    EXPECT_EQ(loops.getLoopText(3), "Loop 4: Not Defined");
    EXPECT_EQ(loops.getLoopText(31), "Loop 32: Site 7, lane 7 upstream loop (present)");
    // Indexes outside 0 to 31 give empty text rather than Not Defined.
    EXPECT_EQ(loops.getLoopText(32), "");
    EXPECT_EQ(loops.getLoopText(-1), "");
    EXPECT_TRUE(loops.isLoopDefined(0));
    EXPECT_FALSE(loops.isLoopDefined(3));
    EXPECT_FALSE(loops.isLoopDefined(32));
    // A record made from bytes describes itself with this fixed text; default and cleared records
    // give an empty description.
    EXPECT_EQ(loops.getDescription(), "Loop Configuration Description");
}

TEST(LoopConfigurationTest, DecodeLoop)
{
    const LoopConfiguration loops(loopBytesWith({{4, 0xB5}}));
    bool present = false;
    bool upstream = false;
    std::int32_t site = -1;
    std::int32_t lane = -1;
    // 0xB5 decodes as present, site 2, lane 3, upstream.
    EXPECT_TRUE(loops.decodeLoop(4, present, site, lane, upstream));
    EXPECT_TRUE(present);
    EXPECT_EQ(site, 2);
    EXPECT_EQ(lane, 3);
    EXPECT_TRUE(upstream);

    // Out of range, decodeLoop returns false and resets every output to false or zero.
    EXPECT_FALSE(loops.decodeLoop(32, present, site, lane, upstream));
    EXPECT_FALSE(present);
    EXPECT_EQ(site, 0);
    EXPECT_EQ(lane, 0);
    EXPECT_FALSE(upstream);
}

TEST(LoopConfigurationTest, LoopPairsComeFromLoopsOneToTwenty)
{
    const LoopConfiguration paired(loopBytesWith({{0, 0x93}, {1, 0x13}}));
    EXPECT_EQ(paired.getLoopPairText(0), "Loop Pair 1: Site 1, lane 1");
    EXPECT_EQ(paired.getLoopPairText(1), "Loop Pair 2: Not Defined");

    // Loops 21 and 22 lie outside the first twenty, so the same two bytes form no pair there.
    const LoopConfiguration beyond(loopBytesWith({{20, 0x93}, {21, 0x13}}));
    EXPECT_EQ(beyond.getLoopPairText(0), "Loop Pair 1: Not Defined");

    // One upstream loop with two matching downstream loops makes two pairs; a pair at site 0,
    // lane 0 or with a missing present bit makes none.
    const LoopConfiguration several(loopBytesWith({{0, 0xA5},         // up, site 2, lane 2
                                                   {5, 0x25},         // down, site 2, lane 2
                                                   {6, 0x25},         // down, site 2, lane 2
                                                   {7, 0x81 | 0x10},  // up, site 0, lane 1
                                                   {8, 0x11},         // down, site 0, lane 1
                                                   {9, 0xB6},   // up, site 3, lane 3, not present
                                                   {10, 0x37},  // down, site 3, lane 3
                                                   {19, 0xC9},  // up, site 4, lane 4
                                                   {12, 0x49}}));  // down, site 4, lane 4
    // Upstream loop 1 pairs with downstream loops 6 and 7, then upstream loop 20 pairs with loop
    // 13, giving three pairs.
    EXPECT_EQ(several.getLoopPairText(0), "Loop Pair 1: Site 2, lane 2");
    EXPECT_EQ(several.getLoopPairText(1), "Loop Pair 2: Site 2, lane 2");
    EXPECT_EQ(several.getLoopPairText(2), "Loop Pair 3: Site 4, lane 4");
    EXPECT_EQ(several.getLoopPairText(3), "Loop Pair 4: Not Defined");
}

TEST(LoopConfigurationTest, DefaultShortAndClear)
{
    LoopConfiguration loops;
    EXPECT_EQ(loops.getBytes(), ByteSequence(32, 0));
    EXPECT_EQ(loops.getDescription(), "");

    // A short sequence is kept as it is and never read past its end.
    const LoopConfiguration shortLoops(ByteSequence({0x93}));
    EXPECT_EQ(shortLoops.getLoopByte(0), 0x93);
    EXPECT_EQ(shortLoops.getLoopByte(5), 0);
    EXPECT_EQ(shortLoops.getLoopText(5), "Loop 6: Not Defined");
    EXPECT_EQ(shortLoops.getLoopPairText(0), "Loop Pair 1: Not Defined");

    loops = LoopConfiguration(loopBytesWith({{0, 0x93}}));
    loops.clear();
    EXPECT_EQ(loops.getBytes(), ByteSequence(32, 0));
    EXPECT_EQ(loops.getDescription(), "");
}

// ---- Site parameters

TEST(SiteParametersTest, KeepsOnlyTheSitesInUse)
{
    // Each site has three bytes, read as loop spacing, loop length and number of lanes. Bytes of
    // sites past the count, here sites 3 and 4, are zeroed, and sites are numbered from 1.
    const SiteParameters sites(ByteSequence({0, 0, 2, 255, 255, 3, 9, 9, 9, 9, 9, 9}), 2);
    EXPECT_EQ(sites.getNumberOfSites(), 2);
    EXPECT_EQ(sites.getBytes(), ByteSequence({0, 0, 2, 255, 255, 3, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(sites.getNumberOfLanes(1), 2);
    EXPECT_EQ(sites.getNumberOfLanes(2), 3);
    EXPECT_EQ(sites.getNumberOfLanes(3), 0);
    EXPECT_EQ(sites.getNumberOfLanes(0), 0);

    // Spacing is 3.50 m plus the byte in centimetres, and length is 1.00 m plus the byte: 0 gives
    // 3.50 and 1.00, and 255 gives 6.05 and 3.55.
    EXPECT_EQ(sites.getLoopSpacingText(1), "Loop spacing: 3.50m");
    EXPECT_EQ(sites.getLoopLengthText(1), "Loop length: 1.00m");
    EXPECT_EQ(sites.getNumberOfLanesText(1), "Number of lanes: 2");
    EXPECT_EQ(sites.getLoopSpacingText(2), "Loop spacing: 6.05m");
    EXPECT_EQ(sites.getLoopLengthText(2), "Loop length: 3.55m");
    // Site 0, sites 3 and 4 past the count, and site 5 past four all read Not Defined.
    for (int site : {0, 3, 4, 5}) {
        EXPECT_EQ(sites.getLoopSpacingText(site), "Loop spacing: Not Defined");
        EXPECT_EQ(sites.getLoopLengthText(site), "Loop length: Not Defined");
        EXPECT_EQ(sites.getNumberOfLanesText(site), "Number of lanes: Not Defined");
    }
}

TEST(SiteParametersTest, LengthTextPadsTheCentimetres)
{
    // A length byte of 5 adds five centimetres, printed with its leading zero as 1.05.
    const SiteParameters sites(ByteSequence({0, 5, 1}), 1);
    EXPECT_EQ(sites.getLoopLengthText(1), "Loop length: 1.05m");
}

TEST(SiteParametersTest, ShortBytesAndOddCountsStayInside)
{
    // The count is capped at four sites and the bytes are padded with zeros to twelve; a negative
    // count gives no sites.
    const SiteParameters sites(ByteSequence({10, 20}), 9);
    EXPECT_EQ(sites.getNumberOfSites(), 4);
    EXPECT_EQ(sites.getBytes(), ByteSequence({10, 20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(SiteParameters(ByteSequence(12, 1), -3).getNumberOfSites(), 0);
}

TEST(SiteParametersTest, ClearKeepsTheNumberOfSites)
{
    SiteParameters sites(ByteSequence(12, 1), 3);
    sites.clear();
    // clear() zeroes the twelve bytes but keeps the site count; a default record has no sites.
    EXPECT_EQ(sites.getNumberOfSites(), 3);
    EXPECT_EQ(sites.getBytes(), ByteSequence(12, 0));
    EXPECT_EQ(SiteParameters().getNumberOfSites(), 0);
}

// ---- Site control data

TEST(SiteControlDataTest, FlagsMapToBitsInTheirOwnOrder)
{
    // Per site: HIOCC1, flow, traffic, speed, vehicle presence, reset, HIOCC2.
    std::array<bool, 28> flags{};
    flags[4] = true;       // site 1 vehicle presence -> bit 6
    flags[5] = true;       // site 1 reset faulty detectors -> bit 4
    flags[7 + 6] = true;   // site 2 HIOCC2 -> bit 5
    flags[14 + 0] = true;  // site 3 HIOCC1 -> bit 0
    flags[14 + 2] = true;  // site 3 traffic data -> bit 2
    for (int i = 21; i < 28; ++i) {
        flags[i] = true;  // site 4 everything
    }
    const SiteControlData data(flags);
    // Site 1's presence and reset bits make 0x50, site 2's HIOCC2 makes 0x20, site 3's bits 0 and
    // 2 make 0x05, and site 4's seven bits make 0x7F.
    EXPECT_EQ(data.getBytes(), ByteSequence({0x50, 0x20, 0x05, 0x7F}));

    bool f[7];
    for (int site = 1; site <= 4; ++site) {
        // getSiteFlags takes a site from 1 to 4 and returns the flags in the array's order, not in
        // bit order.
        ASSERT_TRUE(data.getSiteFlags(site, f[0], f[1], f[2], f[3], f[4], f[5], f[6]));
        for (int i = 0; i < 7; ++i) {
            EXPECT_EQ(f[i], flags[(site - 1) * 7 + i]) << "site " << site << " flag " << i;
        }
    }
    for (int site : {0, 5}) {
        for (bool& flag : f) {
            flag = true;
        }
        // Sites 0 and 5 fail and every output is cleared, which the preset true values show.
        EXPECT_FALSE(data.getSiteFlags(site, f[0], f[1], f[2], f[3], f[4], f[5], f[6]));
        for (bool flag : f) {
            EXPECT_FALSE(flag);
        }
    }
}

TEST(SiteControlDataTest, TextsCountSitesFromZero)
{
    // The text getters take a zero-based site index; only the first byte, 0x7F, enables
    // everything.
    const SiteControlData data(ByteSequence({0x7F, 0x00, 0x00, 0x00}));
    EXPECT_EQ(data.getHiocc1Text(0), "Incident Detection (HIOCC1): Enabled");
    EXPECT_EQ(data.getFlowThresholdText(0), "Flow threshold: Enabled");
    EXPECT_EQ(data.getTrafficDataText(0), "Traffic data: Enabled");
    EXPECT_EQ(data.getSpeedThresholdText(0), "Speed threshold: Enabled");
    EXPECT_EQ(data.getResetFaultyDetectorsText(0), "Reset faulty detectors: Enabled");
    EXPECT_EQ(data.getHiocc2Text(0), "Incident Detection (HIOCC2): Enabled");
    EXPECT_EQ(data.getVehiclePresenceText(0), "Vehicle presence: Enabled");

    EXPECT_EQ(data.getHiocc1Text(3), "Incident Detection (HIOCC1): Disabled");
    EXPECT_EQ(data.getFlowThresholdText(1), "Flow threshold: Disabled");
    EXPECT_EQ(data.getTrafficDataText(2), "Traffic data: Disabled");
    EXPECT_EQ(data.getSpeedThresholdText(3), "Speed threshold: Disabled");
    EXPECT_EQ(data.getResetFaultyDetectorsText(1), "Reset faulty detectors: Disabled");
    EXPECT_EQ(data.getHiocc2Text(2), "Incident Detection (HIOCC2): Disabled");
    EXPECT_EQ(data.getVehiclePresenceText(3), "Vehicle presence: Disabled");

    // Outside 0 to 3 the texts read Not Defined, and the vehicle presence text then capitalises
    // Presence, unlike its Enabled and Disabled forms.
    for (int index : {-1, 4}) {
        EXPECT_EQ(data.getHiocc1Text(index), "Incident Detection (HIOCC1): Not Defined");
        EXPECT_EQ(data.getFlowThresholdText(index), "Flow threshold: Not Defined");
        EXPECT_EQ(data.getTrafficDataText(index), "Traffic data: Not Defined");
        EXPECT_EQ(data.getSpeedThresholdText(index), "Speed threshold: Not Defined");
        EXPECT_EQ(data.getResetFaultyDetectorsText(index), "Reset faulty detectors: Not Defined");
        EXPECT_EQ(data.getHiocc2Text(index), "Incident Detection (HIOCC2): Not Defined");
        EXPECT_EQ(data.getVehiclePresenceText(index), "Vehicle Presence: Not Defined");
    }
}

TEST(SiteControlDataTest, BitsEachSelectTheirText)
{
    const struct {
        std::uint8_t bit;
        // This is a pointer to a const text getter, so each bit can be checked against all seven
        // texts.
        std::string (SiteControlData::*text)(int) const;
    } cases[] = {
        {0x01, &SiteControlData::getHiocc1Text},
        {0x02, &SiteControlData::getFlowThresholdText},
        {0x04, &SiteControlData::getTrafficDataText},
        {0x08, &SiteControlData::getSpeedThresholdText},
        {0x10, &SiteControlData::getResetFaultyDetectorsText},
        {0x20, &SiteControlData::getHiocc2Text},
        {0x40, &SiteControlData::getVehiclePresenceText},
    };
    for (const auto& c : cases) {
        // The bit sits in the second site byte and index 1 reads it, so exactly one text ends with
        // Enabled.
        const SiteControlData data(ByteSequence({0, c.bit, 0, 0}));
        for (const auto& other : cases) {
            const std::string text = (data.*other.text)(1);
            const bool enabled = text.ends_with("Enabled");
            EXPECT_EQ(enabled, other.bit == c.bit) << text;
        }
    }
}

TEST(SiteControlDataTest, DefaultClearAndShortBytes)
{
    SiteControlData data(ByteSequence({1, 2, 3, 4}));
    data.clear();
    EXPECT_EQ(data.getBytes(), ByteSequence(4, 0));
    // With only one byte, site index 3 has no byte and reads Disabled rather than Not Defined.
    const SiteControlData shortData(ByteSequence({0x01}));
    EXPECT_EQ(shortData.getHiocc1Text(0), "Incident Detection (HIOCC1): Enabled");
    EXPECT_EQ(shortData.getHiocc1Text(3), "Incident Detection (HIOCC1): Disabled");
}

// ---- Algorithm parameters

TEST(AlgorithmParametersTest, CutsParameterBytesByTheLengths)
{
    // There are sixteen length bytes, two per algorithm. Algorithm 1 has length 2 and takes 0A 0B,
    // algorithm 2 has 0 and is Not Defined, and algorithm 3 has 1 and takes the next byte, 0C.
    ByteSequence lengths({0x00, 0x02, 0x00, 0x00, 0x00, 0x01});
    lengths.resize(16, 0);
    const AlgorithmParameters parameters(lengths, ByteSequence({0x0A, 0x0B, 0x0C}));
    EXPECT_EQ(parameters.getText(0), "Algorithm 1: 0A 0B");
    EXPECT_EQ(parameters.getText(1), "Algorithm 2: Not Defined");
    EXPECT_EQ(parameters.getText(2), "Algorithm 3: 0C");
    EXPECT_EQ(parameters.getText(7), "Algorithm 8: Not Defined");
    // Index 8 is past the eight algorithms, giving empty text, zero length and no bytes.
    EXPECT_EQ(parameters.getText(8), "");
    EXPECT_EQ(parameters.getDataLength(0), 2);
    EXPECT_EQ(parameters.getDataLength(2), 1);
    EXPECT_EQ(parameters.getDataLength(8), 0);
    EXPECT_EQ(parameters.getParameters(2), ByteSequence({0x0C}));
    EXPECT_TRUE(parameters.getParameters(8).empty());
    EXPECT_TRUE(parameters.getParameters(-1).empty());
}

TEST(AlgorithmParametersTest, LengthsAreSixteenBitsHighByteFirst)
{
    ByteSequence lengths(16, 0);
    // High byte first, 0x01 0x00 is 256, so algorithm 8 takes all 256 parameter bytes.
    lengths[14] = 0x01;  // algorithm 8: 256 bytes
    lengths[15] = 0x00;
    ByteSequence bytes;
    for (int i = 0; i < 256; ++i) {
        bytes.append(static_cast<std::uint8_t>(i));
    }
    const AlgorithmParameters parameters(lengths, bytes);
    EXPECT_EQ(parameters.getDataLength(7), 256);
    EXPECT_EQ(parameters.getParameters(7), bytes);
}

TEST(AlgorithmParametersTest, MissingBytesCountAsNone)
{
    ByteSequence lengths({0x00, 0x03, 0x00, 0x02});
    const AlgorithmParameters parameters(lengths, ByteSequence({1, 2, 3, 4}));
    // Algorithm 2 asks for two bytes, but only one is left and it gets that one. With only four
    // length bytes, algorithm 3 has length 0.
    EXPECT_EQ(parameters.getParameters(0), ByteSequence({1, 2, 3}));
    EXPECT_EQ(parameters.getParameters(1), ByteSequence({4}));
    EXPECT_EQ(parameters.getDataLength(2), 0);

    AlgorithmParameters copy;
    copy = parameters;
    // The copy is independent: clearing it leaves the original's lengths.
    copy.clear();
    EXPECT_EQ(copy.getDataLength(0), 0);
    EXPECT_EQ(parameters.getDataLength(0), 3);
}
