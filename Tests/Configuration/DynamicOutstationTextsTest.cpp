/*
 * Checks the text and state that a DynamicOutstation gives for each line of its information view,
 * before and after it receives data. The fixture reads site.mot from the Data folder into an LCC
 * that posts to a RecordingQueue, then takes outstation 1 of transponder 5. Each test feeds that
 * outstation one kind of input and reads the resulting texts back: extended status, device
 * modification values, a clock, alerts, traffic bytes or vehicle bytes. extendedStatusLines and
 * trafficOf gather several getters' outputs, so one comparison checks a whole branch and failures
 * print every line.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Configuration/DynamicOutstation.h"
#include "Configuration/LCC.h"
#include "Configuration/Transponder.h"
#include "ConfigurationTestSupport.h"
#include "Platform/Clock.h"
#include "Utility/FileTokenizer.h"

using configuration_test::dataFolder;
using configuration_test::RecordingQueue;

namespace {

// Pairs a line's text with the state its getter returned, so a mismatch in either shows up in the
// same vector comparison.
struct Line {
    std::string text;
    InfoLineState state;
    bool operator==(const Line& other) const { return text == other.text && state == other.state; }
};

// The state is printed as its integer value, so a failing comparison reports which state came
// back.
std::ostream& operator<<(std::ostream& out, const Line& line)
{
    return out << "{\"" << line.text << "\", " << static_cast<int>(line.state) << "}";
}

// Short aliases keep the expected-line tables aligned in columns.
constexpr InfoLineState kUnknown = InfoLineState::Unknown;
constexpr InfoLineState kNormal = InfoLineState::Normal;
constexpr InfoLineState kAttention = InfoLineState::Attention;

class DynamicOutstationTextsTest : public ::testing::Test {
protected:
    // A fatal ASSERT here stops gtest from running the test body, so no test reaches m_outstation
    // while it is unset or null.
    void SetUp() override
    {
        // The path is built from the repository's Data folder, so the result does not depend on
        // the working directory the tests run in.
        FileTokenizer tokenizer((dataFolder() / "site.mot").string(), ',', '!');
        std::string error;
        ASSERT_TRUE(m_lcc.readConfiguration(tokenizer, error, false)) << error;
        m_outstation = m_lcc.getTransponder(5)->getOutstation(1);
        ASSERT_NE(m_outstation, nullptr);
    }

    // The Extended Status branch in the view's order.
    std::vector<Line> extendedStatusLines() const
    {
        using Get = InfoLineState (DynamicOutstation::*)(std::string&) const;
        // The order of this array is the order of the returned lines, and the tests index into it
        // by position: entry 9 is the faulty loops and entries 10 and 11 are the loop pair lines.
        // Reordering it breaks those tests.
        const Get operations[] = {
            &DynamicOutstation::getModeText,        &DynamicOutstation::getTransponderLinkText,
            &DynamicOutstation::getExceptionText,   &DynamicOutstation::getConfigurationCheckText,
            &DynamicOutstation::getMainsText,       &DynamicOutstation::getBatteryText,
            &DynamicOutstation::getAlgorithmsText,  &DynamicOutstation::getBatteryChargerText,
            &DynamicOutstation::getOkLoopsText,     &DynamicOutstation::getFaultyLoopsText,
            &DynamicOutstation::getOkLoopPairsText, &DynamicOutstation::getFaultyLoopPairsText};
        std::vector<Line> lines;
        for (Get operation : operations) {
            Line line;
            // Each getter fills the text through its out-parameter and returns the state; the
            // member-pointer call lets one loop cover all twelve.
            line.state = (m_outstation->*operation)(line.text);
            lines.push_back(line);
        }
        return lines;
    }

    // Only the flags, the mode and loop bytes 0 and 3 vary between tests. The exception code
    // 0x01,0x2C and the check value 0xAB,0xCD are fixed, which is why every expected text shows
    // "300 / 012CH" (0x012C is 300) and "ABCDH".
    void applyStatus(std::uint8_t flags, std::uint8_t mode, std::uint8_t loopByte3 = 0,
                     std::uint8_t loopByte0 = 0)
    {
        ExtendedStatus status;
        status.setStatusBytes(flags, mode);
        status.setLoopStatus(loopByte0, 0, 0, loopByte3);
        status.setExceptionCode(0x01, 0x2C);
        status.setConfigurationCheck(0xAB, 0xCD);
        // A new status is applied over the previous one, so a test can call this several times and
        // check each result in turn.
        m_outstation->applyExtendedStatus(status, PrecisionTimestamp(1, 2, 3, 0));
    }

    // Declared before m_lcc because members are initialised in declaration order; the LCC is
    // constructed with a pointer to this queue, so the queue must already exist.
    RecordingQueue m_window;
    LCC m_lcc{m_window.queue()};
    DynamicOutstation* m_outstation = nullptr;
};

// found stays false unless getTrafficDataText reports a group for the site.
struct Traffic {
    std::string time, crc, speed, flow1, flow2, flow3, flow4, headway, occupancy;
    bool found = false;
};

// Collects the nine out-parameters of getTrafficDataText and its result in one value, so the tests
// can compare fields by name.
Traffic trafficOf(const DynamicOutstation& outstation, int site)
{
    Traffic t;
    t.found = outstation.getTrafficDataText(site, t.time, t.crc, t.speed, t.flow1, t.flow2, t.flow3,
                                            t.flow4, t.headway, t.occupancy);
    return t;
}

}  // namespace

// ---- Fallbacks before anything is known.

TEST_F(DynamicOutstationTextsTest, EveryLineIsItsFallbackBeforeAnythingIsReceived)
{
    // With nothing received, every line reads "Unknown" and is in the Unknown state.
    const std::vector<Line> expected = {
        {"Mode: Unknown", kUnknown},
        {"Transponder link: Unknown", kUnknown},
        {"Exception reported: Unknown", kUnknown},
        {"Configuration integrity check: Unknown", kUnknown},
        {"Mains: Unknown", kUnknown},
        {"Battery: Unknown", kUnknown},
        {"Algorithms: Unknown", kUnknown},
        {"Battery Charger: Unknown", kUnknown},
        {"Loops OK: Unknown", kUnknown},
        {"Loops FAULTY: Unknown", kUnknown},
        {"Loop pairs OK: Unknown", kUnknown},
        {"Loop pairs FAULTY: Unknown", kUnknown},
    };
    EXPECT_EQ(extendedStatusLines(), expected);

    std::string software, stores;
    // This getter reports through its return value, not a state: false means nothing is known yet,
    // but both texts are still filled.
    EXPECT_FALSE(m_outstation->getDeviceModificationText(software, stores));
    EXPECT_EQ(software, "Software modification: Unknown");
    EXPECT_EQ(stores, "Stores type number: Unknown");

    using Get = InfoLineState (DynamicOutstation::*)(std::string&) const;
    // Titles also return the Unknown state, although their text carries no "Unknown".
    const std::vector<std::pair<Get, std::string>> deviceData = {
        {&DynamicOutstation::getAlgorithmParametersTitle, "Algorithm Parameters"},
        {&DynamicOutstation::getCommonConfigurationTitle, "Common Configuration"},
        {&DynamicOutstation::getLoopConfigurationTitle, "Loop Configuration"},
        {&DynamicOutstation::getMaximumPresenceTimeText, "Maximum presence time: Unknown"},
        {&DynamicOutstation::getMaximumAbsenceTimeText, "Maximum absence time: Unknown"},
        {&DynamicOutstation::getOalLoggingControlText, "OAL logging control: Unknown"},
        {&DynamicOutstation::getVehicleReportingTimeText, "Vehicle reporting time: Unknown"},
        {&DynamicOutstation::getAlertRepeatTimeText, "Alert repeat time: Unknown"},
        {&DynamicOutstation::getLoopPairFaultDetectionThresholdText,
         "Loop pair fault detection threshold: Unknown"},
        {&DynamicOutstation::getLoopPairFaultClearanceThresholdText,
         "Loop pair fault clearance threshold: Unknown"},
        {&DynamicOutstation::getTimestampText, "Timestamp: Unknown"},
    };
    for (const auto& [operation, text] : deviceData) {
        std::string line;
        EXPECT_EQ((m_outstation->*operation)(line), kUnknown) << text;
        EXPECT_EQ(line, text);
    }

    using GetAt = InfoLineState (DynamicOutstation::*)(std::int32_t, std::string&) const;
    // Algorithm and loop getters take zero-based indexes and print one-based numbers (7 gives
    // "Algorithm 8", 19 gives "Loop 20"). The site titles print their argument unchanged (3 gives
    // "Site 3").
    const std::vector<std::tuple<GetAt, int, std::string>> indexed = {
        {&DynamicOutstation::getAlgorithmText, 0, "Algorithm 1: Unknown"},
        {&DynamicOutstation::getAlgorithmText, 7, "Algorithm 8: Unknown"},
        {&DynamicOutstation::getLoopText, 19, "Loop 20: Unknown"},
        {&DynamicOutstation::getSiteTitle, 3, "Site 3"},
        {&DynamicOutstation::getLoopSpacingText, 2, "Loop spacing: Unknown"},
        {&DynamicOutstation::getLoopLengthText, 2, "Loop length: Unknown"},
        {&DynamicOutstation::getNumberOfLanesText, 2, "Number of lanes: Unknown"},
        {&DynamicOutstation::getSiteControlTitle, 4, "Site 4"},
        {&DynamicOutstation::getHiocc1Text, 0, "Incident Detection (HIOCC1): Unknown"},
        {&DynamicOutstation::getFlowThresholdText, 1, "Flow threshold: Unknown"},
        {&DynamicOutstation::getTrafficDataControlText, 2, "Traffic data: Unknown"},
        {&DynamicOutstation::getSpeedThresholdText, 3, "Speed threshold: Unknown"},
        {&DynamicOutstation::getVehiclePresenceText, 0, "Vehicle presence: Unknown"},
        {&DynamicOutstation::getResetFaultyDetectorsText, 0, "Reset faulty detectors: Unknown"},
        {&DynamicOutstation::getHiocc2Text, 0, "Incident Detection (HIOCC2): Unknown"},
    };
    for (const auto& [operation, argument, text] : indexed) {
        std::string line;
        EXPECT_EQ((m_outstation->*operation)(argument, line), kUnknown) << text;
        EXPECT_EQ(line, text);
    }
}

// ---- Extended status.

TEST_F(DynamicOutstationTextsTest, ExtendedStatusLinesAndTheirStates)
{
    // Exception, check failed, mains failed, battery low, algorithms disabled, charger fault;
    // NORMAL with the link re-established; loop 5 and loop pair 1 faulty.
    applyStatus(0x7B, 0x82, 0x10, 0x00);
    // A single faulty loop puts both loop lines into Attention, including the OK list.
    // "Algorithms: Disabled by outstation" stays Normal.
    const std::vector<Line> expected = {
        {"Mode: NORMAL", kNormal},
        {"Transponder link: Re-established", kNormal},
        {"Exception reported: Yes (300 / 012CH)", kAttention},
        {"Configuration integrity check: Failed or not performed (ABCDH)", kAttention},
        {"Mains: Failed", kAttention},
        {"Battery: Low", kAttention},
        {"Algorithms: Disabled by outstation", kNormal},
        {"Battery Charger: Fault", kAttention},
        {"Loops OK: 1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20",
         kAttention},
        {"Loops FAULTY: 5", kAttention},
        {"Loop pairs OK: 1, 2, 3, 4, 5, 6, 7, 8, 9, 10", kNormal},
        {"Loop pairs FAULTY: None", kNormal},
    };
    EXPECT_EQ(extendedStatusLines(), expected);

    // All flags clear with mode 0x02 gives the healthy set. The check value still shows as "Passed
    // (ABCDH)".
    applyStatus(0x00, 0x02, 0x00, 0x00);
    const std::vector<Line> healthy = {
        {"Mode: NORMAL", kNormal},
        {"Transponder link: OK", kNormal},
        {"Exception reported: No", kNormal},
        {"Configuration integrity check: Passed (ABCDH)", kNormal},
        {"Mains: OK", kNormal},
        {"Battery: OK", kNormal},
        {"Algorithms: Under instation control", kNormal},
        {"Battery Charger: OK", kNormal},
        {"Loops OK: 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20",
         kNormal},
        {"Loops FAULTY: None", kNormal},
        {"Loop pairs OK: 1, 2, 3, 4, 5, 6, 7, 8, 9, 10", kNormal},
        {"Loop pairs FAULTY: None", kNormal},
    };
    EXPECT_EQ(extendedStatusLines(), healthy);
}

// Flag 0x02 marks the check as failed. Mode 0x01 is the only mode tried where that failure stays
// Normal; the text is the same in every mode.
TEST_F(DynamicOutstationTextsTest, FailedConfigurationCheckNeedsAttentionOnlyOutsideInitialisation)
{
    struct Case {
        std::uint8_t mode;
        InfoLineState state;
    };
    // Modes 0x00, 0x02 and 0x03 all give Attention, so only 0x01 is the exception.
    for (const Case& c : {Case{0x01, kNormal}, Case{0x02, kAttention}, Case{0x00, kAttention},
                          Case{0x03, kAttention}}) {
        applyStatus(0x02, c.mode);
        std::string text;
        EXPECT_EQ(m_outstation->getConfigurationCheckText(text), c.state) << int(c.mode);
        EXPECT_EQ(text, "Configuration integrity check: Failed or not performed (ABCDH)");
    }
}

TEST_F(DynamicOutstationTextsTest, LoopPairFaultFlagsBothLoopPairLines)
{
    // Loop byte 0 is the fourth argument; byte 3 stays 0, so no single loop is faulty.
    applyStatus(0x00, 0x02, 0x00, 0x40);  // bit 30: loop pair 9
    const std::vector<Line> lines = extendedStatusLines();
    // The faulty pair is removed from the OK list, and both pair lines turn to Attention.
    EXPECT_EQ(lines[10], (Line{"Loop pairs OK: 1, 2, 3, 4, 5, 6, 7, 8, 10", kAttention}));
    EXPECT_EQ(lines[11], (Line{"Loop pairs FAULTY: 9", kAttention}));
    // A pair fault leaves the single-loop lines untouched.
    EXPECT_EQ(lines[9], (Line{"Loops FAULTY: None", kNormal}));
}

// ---- Device modification and timestamp.

TEST_F(DynamicOutstationTextsTest, DeviceModificationOnceKnown)
{
    // Values are printed in decimal and as two hex digits with an H suffix: 10 gives 0AH and 206
    // gives CEH.
    m_outstation->applyDeviceModificationValues(10, 206);
    std::string software, stores;
    EXPECT_TRUE(m_outstation->getDeviceModificationText(software, stores));
    EXPECT_EQ(software, "Software modification: 10 (0AH)");
    EXPECT_EQ(stores, "Stores type number: 206 (CEH)");
}

TEST_F(DynamicOutstationTextsTest, TimestampShowsTheTimeSetNotTheRunningClock)
{
    // The scoped fake replaces the microsecond counter for this test only, so advancing it moves
    // the outstation's clock without real waiting.
    platform::ScopedFakeMicroseconds counter;
    m_outstation->setClock(Timestamp(23, 59, 58));
    // Five seconds on from 23:59:58 wraps past midnight to 00:00:03. The timestamp line keeps the
    // value that was set.
    counter.fake.advance(5 * platform::kMicrosecondFrequency);
    EXPECT_EQ(m_outstation->getCurrentTime().toString(), "00:00:03");
    std::string text;
    EXPECT_EQ(m_outstation->getTimestampText(text), kNormal);
    EXPECT_EQ(text, "Timestamp: 23:59:58");
}

// ---- Alerts.

TEST_F(DynamicOutstationTextsTest, AlertTextsOfEachKind)
{
    using GetAlert =
        bool (DynamicOutstation::*)(std::int32_t, std::string&, std::string&, std::string&) const;
    struct Case {
        int type;
        std::uint8_t laneByte;
        GetAlert operation;
        std::string detail;
    };
    // The HIOCC1 lane byte is listed as bit numbers: 0x09 has bits 0 and 3 set, giving "Lanes: 0 3
    // " with a trailing space. An empty HIOCC2 byte gives "(None)". The other alert kinds print
    // the byte as a plain number.
    const Case cases[] = {
        {DynamicOutstation::kAlertHiocc1, 0x09, &DynamicOutstation::getHiocc1AlertText,
         "Lanes: 0 3 "},
        {DynamicOutstation::kAlertHiocc2, 0x00, &DynamicOutstation::getHiocc2AlertText, "(None)"},
        {DynamicOutstation::kAlertFlowThreshold, 3, &DynamicOutstation::getFlowAlertText, "3"},
        {DynamicOutstation::kAlertSpeedThreshold, 2, &DynamicOutstation::getSpeedAlertText, "2"},
        {DynamicOutstation::kAlertVehiclePresence, 1,
         &DynamicOutstation::getVehiclePresenceAlertText, "1"},
    };
    for (const Case& c : cases) {
        // Seeded with "x" to show that a getter with no record clears all three outputs rather
        // than leaving them as they were.
        std::string time = "x", sequence = "x", detail = "x";
        EXPECT_FALSE((m_outstation->*c.operation)(2, time, sequence, detail)) << c.type;
        EXPECT_EQ(time + sequence + detail, "");

        // Arguments, as the checks below read them: time, alert kind, sequence number 42, site 2,
        // lane byte.
        ASSERT_TRUE(m_outstation->applyAlert(Timestamp(8, 5, 9), c.type, 42, 2, c.laneByte));
        EXPECT_TRUE((m_outstation->*c.operation)(2, time, sequence, detail)) << c.type;
        EXPECT_EQ(time, "08:05:09");
        EXPECT_EQ(sequence, "42");
        EXPECT_EQ(detail, c.detail);
        // The other sites keep nothing; sites outside 1-4 have no record.
        EXPECT_FALSE((m_outstation->*c.operation)(1, time, sequence, detail));
        EXPECT_FALSE((m_outstation->*c.operation)(0, time, sequence, detail));
        EXPECT_FALSE((m_outstation->*c.operation)(5, time, sequence, detail));
    }
}

// ---- Traffic data.

TEST_F(DynamicOutstationTextsTest, TrafficGroupWithLaneLabelAndUnits)
{
    // Each site-lane group here carries one entry per enabled statistic.
    m_outstation->setEntriesPerGroup(1);
    // 10:20:30, CRC ABCDH, all four statistics; site 1 lane 2.
    m_outstation->applyTrafficBytes(
        ByteSequence({0x31, 10, 20, 30, 0xAB, 0xCD, 0x0F, 0x12, 100, 12, 0, 3, 255, 45, 7}),
        DynamicOutstation::TrafficLayout::Outstation);
    // The 0x12 byte selects site 1 lane 2. It is followed by speed 100, flows 12, 0, 3 and 255,
    // headway 45 and occupancy 7. Flow 255 prints as "Unknown", headway 45 is in tenths and shows
    // as 4.5 s, and 100 kph converts to 62.2 mph.
    const Traffic t = trafficOf(*m_outstation, 1);
    EXPECT_TRUE(t.found);
    EXPECT_EQ(t.time, "10:20:30");
    EXPECT_EQ(t.crc, "ABCDH");
    EXPECT_EQ(t.speed, "100 kph = 62.2 mph (Lane 2) ");
    EXPECT_EQ(t.flow1, "12 (Lane 2) vehicles per minute");
    EXPECT_EQ(t.flow2, "0 (Lane 2) vehicles per minute");
    EXPECT_EQ(t.flow3, "3 (Lane 2) vehicles per minute");
    EXPECT_EQ(t.flow4, "Unknown (Lane 2) vehicles per minute");
    EXPECT_EQ(t.headway, "4.5 (Lane 2) seconds");
    EXPECT_EQ(t.occupancy, "7 (Lane 2) %");

    // A site with no group: false, but the units stand.
    const Traffic none = trafficOf(*m_outstation, 3);
    // When the site has no group, the time from the message is still filled and each statistic
    // keeps its unit. Speed is left empty because its unit appears inside each value.
    EXPECT_FALSE(none.found);
    EXPECT_EQ(none.time, "10:20:30");
    EXPECT_EQ(none.speed, "");
    EXPECT_EQ(none.flow1, "vehicles per minute");
    EXPECT_EQ(none.flow4, "vehicles per minute");
    EXPECT_EQ(none.headway, "seconds");
    EXPECT_EQ(none.occupancy, "%");
}

TEST_F(DynamicOutstationTextsTest, TwoGroupsOfOneSiteInStoredOrderAndAllLanes)
{
    // With two entries per group, the entries are interleaved, one speed then one headway per
    // entry. Group 0x21 (site 2 lane 1) reads 80/9 then 1/0. Group 0x1F (site 1) reads 255/255
    // then 0/0. Group 0x22 (site 2 lane 2) reads 50/10 then 60/123.
    m_outstation->setEntriesPerGroup(2);
    // Speed and headway only; site 2 lane 1, site 1 all lanes, site 2 lane 2.
    m_outstation->applyTrafficBytes(
        ByteSequence({0x31, 1,    2,   3,   0x00, 0x0F, 0x05, 0x21, 80, 9,  1,
                      0,    0x1F, 255, 255, 0,    0,    0x22, 50,   10, 60, 123}),
        DynamicOutstation::TrafficLayout::Outstation);
    const Traffic site2 = trafficOf(*m_outstation, 2);
    EXPECT_TRUE(site2.found);
    EXPECT_EQ(site2.crc, "000FH");
    // Groups of the same site are joined in the order they were stored, each closed by its lane
    // label.
    EXPECT_EQ(site2.speed, "80 kph = 49.7 mph 1 kph = 0.6 mph (Lane 1) 50 kph = 31.1 mph "
                           "60 kph = 37.3 mph (Lane 2) ");
    EXPECT_EQ(site2.headway, "0.9 0.0 (Lane 1) 1.0 12.3 (Lane 2) seconds");
    const Traffic site1 = trafficOf(*m_outstation, 1);
    // Lane nibble F gives "(all lanes)", and 255 gives "Unknown" for both speed and headway.
    EXPECT_EQ(site1.speed, "Unknown 0 kph = 0.0 mph (all lanes) ");
    EXPECT_EQ(site1.headway, "Unknown 0.0 (all lanes) seconds");
}

TEST_F(DynamicOutstationTextsTest, TrafficWithoutEntriesPerGroupIsNineUnknowns)
{
    m_outstation->setEntriesPerGroup(1);
    m_outstation->applyTrafficBytes(ByteSequence({0x31, 10, 20, 30, 0xAB, 0xCD, 0x01, 0x12, 100}),
                                    DynamicOutstation::TrafficLayout::Outstation);
    // Clearing the lane count after the data is applied leaves the group in place, so the getter
    // still returns true but cannot format it and gives nine "Unknown" texts.
    m_outstation->clearLaneCount();
    const Traffic t = trafficOf(*m_outstation, 4);
    EXPECT_TRUE(t.found);
    for (const std::string& text :
         {t.time, t.crc, t.speed, t.flow1, t.flow2, t.flow3, t.flow4, t.headway, t.occupancy}) {
        EXPECT_EQ(text, "Unknown");
    }
}

TEST_F(DynamicOutstationTextsTest, NoTrafficDataGivesNineEmptyTexts)
{
    // With no traffic message ever applied, the getter returns false and, unlike a missing site in
    // a received message, leaves every text empty, units included.
    const Traffic t = trafficOf(*m_outstation, 1);
    EXPECT_FALSE(t.found);
    for (const std::string& text :
         {t.time, t.crc, t.speed, t.flow1, t.flow2, t.flow3, t.flow4, t.headway, t.occupancy}) {
        EXPECT_EQ(text, "");
    }
}

// ---- Vehicle data.

TEST_F(DynamicOutstationTextsTest, VehicleRecordsOfASiteAndLane)
{
    std::string time, speed, length, headway;
    // Before any vehicle message the getter returns false and all four texts are empty.
    EXPECT_FALSE(m_outstation->getVehicleDataText(1, 0, time, speed, length, headway));
    EXPECT_EQ(time + speed + length + headway, "");

    // 11:12:13; site 1 lane 3 twice, site 1 lane 4 once between them.
    m_outstation->applyVehicleBytes(
        ByteSequence({0x33, 11, 12, 13, 0x13, 80, 45, 23, 0x14, 70, 30, 40, 0x13, 96, 120, 255}));
    // Each record is four bytes: site and lane, speed in kph, length in tenths of a metre, headway
    // in tenths of a second. Only the two 0x13 records match site 1 lane 3; the 0x14 record
    // between them belongs to lane 4 and is skipped. Length 120 gives 12.0 and headway 255 gives
    // "Unknown".
    EXPECT_TRUE(m_outstation->getVehicleDataText(1, 3, time, speed, length, headway));
    EXPECT_EQ(time, "11:12:13");
    EXPECT_EQ(speed, "80 kph = 49.7 mph 96 kph = 59.7 mph ");
    EXPECT_EQ(length, "4.5 12.0 M");
    EXPECT_EQ(headway, "2.3 Unknown seconds");

    // A site with no matching record returns false but keeps the message time and the bare units,
    // as traffic data does.
    EXPECT_FALSE(m_outstation->getVehicleDataText(2, 3, time, speed, length, headway));
    EXPECT_EQ(time, "11:12:13");
    EXPECT_EQ(speed, "");
    EXPECT_EQ(length, "M");
    EXPECT_EQ(headway, "seconds");
}
