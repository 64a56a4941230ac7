/*
 * Tests DynamicOutstation's simulation logic directly, without a link. It covers alert sequence
 * numbers and lookup, acknowledgement timers, continuous-alert slots, DEVICE DATA and OUTSTATION
 * CONTROL, scheduled traffic and alerts, link state, copying simulation data, and the message
 * queues. RecordingBuilder stands in for a level's message builder: it records every request and
 * returns a stub whose code identifies the kind. The fixture moves fake ticks and microseconds
 * together with advance, and runPass calls runSimulation until it reports the pass done. configure
 * sets the clock before DEVICE DATA because DEVICE DATA sent earlier is ignored.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Configuration/DynamicOutstation.h"
#include "Configuration/SimulatedMessageBuilder.h"
#include "Platform/Clock.h"
#include "Protocol/OutstationToVesk.h"
#include "Protocol/Transponder/FaultReport.h"
#include "Support/StubMessage.h"

namespace {

using AlertMessage = testsupport::StubMessage<OutstationToVesk, "ALERT", 0x30>;
using TrafficMessage = testsupport::StubMessage<OutstationToVesk, "TRAFFIC", 0x31>;
using StatusMessage = testsupport::StubMessage<OutstationToVesk, "STATUS", 0x21>;
using OtherMessage = testsupport::StubMessage<OutstationToVesk, "OTHER", 0x20>;

// What a level's builder was asked to make, in order; each call gives a stub of the kind's code.
class RecordingBuilder : public SimulatedMessageBuilder {
public:
    struct Alert {
        int address, type, sequenceNumber, site, value;
        Timestamp time;
    };
    struct Traffic {
        int address, entriesPerGroup;
        Timestamp time;
        int crc, selection;
        std::vector<SimulatedLaneEntry> entries;
    };

    // needsConnection reports whether the builder belongs to a link level; with true the
    // outstation sends nothing while it is silent, as a test below checks.
    explicit RecordingBuilder(bool needsConnection = false) : m_needsConnection(needsConnection) {}

    std::unique_ptr<DraskMessage> makeAlert(std::uint8_t address, const Timestamp& time,
                                            std::int32_t type, std::int32_t sequenceNumber,
                                            std::int32_t site, std::int32_t value) const override
    {
        alerts.push_back({address, type, sequenceNumber, site, value, time});
        return std::make_unique<AlertMessage>();
    }
    std::unique_ptr<DraskMessage>
    makeTrafficData(std::uint8_t address, std::int32_t entriesPerGroup, const Timestamp& time,
                    std::uint16_t crc, std::uint8_t selection,
                    const std::vector<SimulatedLaneEntry>& entries) const override
    {
        traffic.push_back({address, entriesPerGroup, time, crc, selection, entries});
        return std::make_unique<TrafficMessage>();
    }
    std::unique_ptr<DraskMessage> makeExtendedStatus(std::uint8_t,
                                                     const ExtendedStatus& status) const override
    {
        statuses.push_back(status);
        return std::make_unique<StatusMessage>();
    }
    bool needsConnection() const override { return m_needsConnection; }

    // The vectors are mutable because the builder overrides are const but must still record each
    // call.
    mutable std::vector<Alert> alerts;
    mutable std::vector<Traffic> traffic;
    mutable std::vector<ExtendedStatus> statuses;

private:
    bool m_needsConnection;
};

// statusFlags and statusMode split an extended status into its two bytes.
std::uint8_t statusFlags(const ExtendedStatus& status)
{
    std::uint8_t flags = 0;
    std::uint8_t mode = 0;
    status.getStatusBytes(flags, mode);
    return flags;
}

std::uint8_t statusMode(const ExtendedStatus& status)
{
    std::uint8_t flags = 0;
    std::uint8_t mode = 0;
    status.getStatusBytes(flags, mode);
    return mode;
}

// Site control bits.
constexpr std::uint8_t kHiocc1 = 0x01;
constexpr std::uint8_t kFlow = 0x02;
constexpr std::uint8_t kTraffic = 0x04;
// SiteControlData holds one such byte per site, first site first; a site reports traffic only with
// kTraffic set.
constexpr std::uint8_t kSpeed = 0x08;

// A simulated outstation on fake time (the tick source of the timeouts and the counter of the
// simulated clock move together).
class SimulatedOutstationTest : public ::testing::Test {
protected:
    // Outstation address 3.
    SimulatedOutstationTest() : outstation(nullptr, 3, nullptr, 60, 10, 30, 30, nullptr) {}

    void advance(std::uint32_t ms)
    {
        ticks.fake.advance(ms);
        microseconds.fake.advance(std::uint64_t{ms} * 1000u);
    }

    // DEVICE DATA of sites with the given lanes; algorithm 3 (the traffic-data one) with the
    // selection, one lane entry, the offset second and per-lane groups.
    DynamicOutstation::DeviceDataValues deviceData(std::vector<std::uint8_t> lanes,
                                                   std::uint8_t offset = 0, bool perLane = false,
                                                   std::uint8_t selection = 0x0F)
    {
        // Each site is three bytes: 50, 100, then its lane count. The 45 in the common
        // configuration appears below as an alert repeat of 45000 ms, and the CRC 0x1234 as the
        // configuration check and the traffic CRC.
        DynamicOutstation::DeviceDataValues values;
        values.numberOfSites = static_cast<std::int32_t>(lanes.size());
        ByteSequence triples;
        for (std::uint8_t count : lanes) {
            triples.push_back(50);
            triples.push_back(100);
            triples.push_back(count);
        }
        values.siteParameters = SiteParameters(triples, values.numberOfSites);
        values.commonConfiguration = CommonConfiguration(12, 20, 7, 60, 45, 0, 0);
        values.algorithmParameters = AlgorithmParameters(
            ByteSequence{0, 0, 0, 0, 0, 7},
            ByteSequence{selection, 1, offset, 0, 0, 0, static_cast<std::uint8_t>(perLane)});
        values.crc = 0x1234;
        return values;
    }

    // Clock set, DEVICE DATA and OUTSTATION CONTROL with the site bytes.
    void configure(std::vector<std::uint8_t> lanes, ByteSequence siteBytes, std::uint8_t offset = 0,
                   bool perLane = false)
    {
        // The clock comes first, since DEVICE DATA before a clock gets no answer. ASSERT_NE in
        // this void helper ends only the helper, not the calling test.
        outstation.setClock(Timestamp(10, 20, 0));
        ASSERT_NE(outstation.acceptDeviceData(deviceData(lanes, offset, perLane), builder),
                  nullptr);
        const SiteControlData control(siteBytes);
        outstation.acceptOutstationControl(&control, builder);
    }

    std::unique_ptr<DraskMessage> run(bool& done)
    {
        // The tag starts at -1, so a test can see whether a run wrote one.
        std::int32_t tag = -1;
        return outstation.runSimulation(builder, tag, done);
    }

    // Calls until the pass is done; the messages it gave.
    std::vector<std::unique_ptr<DraskMessage>> runPass()
    {
        std::vector<std::unique_ptr<DraskMessage>> messages;
        bool done = false;
        // The cap of 100 calls keeps a pass that never reports done from looping for ever;
        // EXPECT_TRUE(done) then fails instead.
        for (int call = 0; call < 100 && !done; ++call) {
            if (auto message = run(done)) {
                messages.push_back(std::move(message));
            }
        }
        EXPECT_TRUE(done);
        return messages;
    }

    platform::ScopedFakeTicks ticks{1000u};
    platform::ScopedFakeMicroseconds microseconds;
    RecordingBuilder builder;
    DynamicOutstation outstation;
};

// ---- Alerts and acknowledgement timers.

TEST_F(SimulatedOutstationTest, SequenceNumbersRunFromZeroAndWrapAfter255)
{
    Timestamp time(0, 0, 0);
    std::int32_t number = -1;
    std::vector<std::int32_t> numbers;
    // 257 alerts: numbers 0 to 255, then the 257th wraps back to 0.
    for (int alert = 0; alert < 257; ++alert) {
        ASSERT_TRUE(
            outstation.raiseAlert(DynamicOutstation::kAlertFlowThreshold, 0, 1, time, number));
        numbers.push_back(number);
    }
    EXPECT_EQ(numbers.front(), 0);
    EXPECT_EQ(numbers[255], 255);
    EXPECT_EQ(numbers.back(), 0);
}

TEST_F(SimulatedOutstationTest, ReservedTypesUseANumberAndASiteOutsideTheRecordsUsesNone)
{
    Timestamp time(0, 0, 0);
    std::int32_t number = -1;
    // Types 0 and 6 still use up the numbers 0 and 1, but findAlert finds neither, so no record is
    // kept for them.
    EXPECT_TRUE(outstation.raiseAlert(0, 0, 1, time, number));
    EXPECT_EQ(number, 0);
    EXPECT_TRUE(outstation.raiseAlert(6, 0, 1, time, number));
    EXPECT_EQ(number, 1);
    std::int32_t type = 0;
    std::int32_t site = 0;
    std::int32_t value = 0;
    EXPECT_FALSE(outstation.findAlert(0, time, type, site, value));
    EXPECT_FALSE(outstation.findAlert(1, time, type, site, value));

    number = 77;
    // Site indices 4 and -1 are refused. number is left at 77, and the next sequence number is
    // still 2.
    EXPECT_FALSE(outstation.raiseAlert(DynamicOutstation::kAlertHiocc1, 4, 1, time, number));
    EXPECT_FALSE(outstation.raiseAlert(DynamicOutstation::kAlertHiocc1, -1, 1, time, number));
    EXPECT_EQ(number, 77);
    EXPECT_EQ(outstation.nextAlertSequenceNumber(), 2);
}

TEST_F(SimulatedOutstationTest, FindAlertTakesTheFirstOfTheSearchOrderAndRebuildsTheLaneByte)
{
    Timestamp time(0, 0, 0);
    std::int32_t number = 0;
    // HIOCC2 at site 2 gets 0; 255 more numbers, then presence at site 4 gets 0 again.
    outstation.raiseAlert(DynamicOutstation::kAlertHiocc2, 1, 0xA5, time, number);
    for (int skip = 0; skip < 255; ++skip) {
        outstation.nextAlertSequenceNumber();
    }
    outstation.raiseAlert(DynamicOutstation::kAlertVehiclePresence, 3, 9, time, number);
    ASSERT_EQ(number, 0);
    std::int32_t type = 0;
    std::int32_t site = 0;
    std::int32_t value = 0;
    // Two alerts now carry number 0, and the lookup is expected to give the presence alert at site
    // 4, not the HIOCC2 one.
    ASSERT_TRUE(outstation.findAlert(0, time, type, site, value));
    EXPECT_EQ(type, DynamicOutstation::kAlertVehiclePresence);
    EXPECT_EQ(site, 4);
    EXPECT_EQ(value, 9);

    // The value byte 0x81 is given back unchanged by findAlert.
    outstation.raiseAlert(DynamicOutstation::kAlertHiocc1, 2, 0x81, time, number);
    ASSERT_TRUE(outstation.findAlert(number, time, type, site, value));
    EXPECT_EQ(type, DynamicOutstation::kAlertHiocc1);
    EXPECT_EQ(site, 3);
    EXPECT_EQ(value, 0x81);
}

TEST_F(SimulatedOutstationTest, AckTimersRestartWithTheNewTagAndStopOnlyWhatIsThere)
{
    // One timer per sequence number: starting 5 again replaces the tag 100 with 200. Stopping 6,
    // which has no timer, changes nothing.
    outstation.startAckTimer(5, 100);
    outstation.startAckTimer(5, 200);
    EXPECT_EQ(outstation.getAckTimerCount(), 1);
    std::int32_t tag = 0;
    ASSERT_TRUE(outstation.getAckTag(5, tag));
    EXPECT_EQ(tag, 200);
    outstation.stopAckTimer(6);
    EXPECT_EQ(outstation.getAckTimerCount(), 1);
    outstation.stopAckTimer(5);
    EXPECT_EQ(outstation.getAckTimerCount(), 0);
    EXPECT_FALSE(outstation.getAckTag(5, tag));
}

TEST_F(SimulatedOutstationTest, ContinuousAlertSlotsIgnoreIndicesOutsideTheTwenty)
{
    // Slots 0–19 exist. Index 20 is ignored, so its outputs are left untouched; clearing a slot
    // zeroes its site.
    outstation.setRepeatAlert(19, 2, 3, 4);
    outstation.setRepeatAlert(20, 1, 1, 1);
    std::int32_t site = -1, type = -1, value = -1;
    bool used = false;
    outstation.getRepeatAlert(19, site, type, value, used);
    EXPECT_TRUE(used);
    EXPECT_EQ(site, 2);
    site = -1;
    outstation.getRepeatAlert(20, site, type, value, used);
    EXPECT_EQ(site, -1);
    outstation.clearRepeatAlert(19);
    outstation.getRepeatAlert(19, site, type, value, used);
    EXPECT_FALSE(used);
    EXPECT_EQ(site, 0);
}

TEST_F(SimulatedOutstationTest, EnablingContinuousAlertsTwiceDoesNotRestartTheirTimeout)
{
    // The second enabling at 6 s keeps the first start, so the slot is due at 6 + 4 = 10 s. After
    // disabling, nothing fires even 20 s later.
    outstation.setRepeatAlert(0, 1, DynamicOutstation::kAlertFlowThreshold, 3);
    outstation.setAlertRepeatEnabled(true);
    advance(6000);
    outstation.setAlertRepeatEnabled(true);
    advance(4000);
    // 10 s after the first enabling: the slot is due.
    EXPECT_EQ(runPass().size(), 1u);
    outstation.setAlertRepeatEnabled(false);
    advance(20000);
    EXPECT_TRUE(runPass().empty());
    EXPECT_FALSE(outstation.isAlertRepeatEnabled());
}

// ---- DEVICE DATA and OUTSTATION CONTROL.

TEST_F(SimulatedOutstationTest, DeviceDataBeforeTheClockIsIgnoredThenAccepted)
{
    // Before a clock, DEVICE DATA is not answered and not stored.
    EXPECT_EQ(outstation.acceptDeviceData(deviceData({2}), builder), nullptr);
    EXPECT_FALSE(outstation.isDeviceDataReceived());
    outstation.setClock(Timestamp(1, 2, 3));
    // Once accepted, the reply is the builder's status stub (code 0x21). The alert repeat of 45000
    // ms and one entry per group come from the values, the mode becomes 2, and the CRC is kept as
    // the configuration check.
    auto reply = outstation.acceptDeviceData(deviceData({2}), builder);
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(reply->getBytes()[0], 0x21);
    EXPECT_TRUE(outstation.isDeviceDataReceived());
    EXPECT_EQ(outstation.getAlertRepeatMs(), 45000u);
    EXPECT_EQ(outstation.getEntriesPerGroup(), 1);
    EXPECT_EQ(statusMode(builder.statuses.back()), 2);
    EXPECT_EQ(outstation.getConfigurationCheck(), 0x1234);
}

TEST_F(SimulatedOutstationTest, StatusFlagsFollowDeviceDataAndOutstationControl)
{
    ExtendedStatus status;
    // Flags 0x7F become 0x79 after DEVICE DATA and 0x59 after control, and the mode 0x81 becomes
    // 2.
    status.setStatusBytes(0x7F, 0x81);
    outstation.setExtendedStatus(status);
    outstation.setClock(Timestamp(1, 2, 3));
    outstation.acceptDeviceData(deviceData({1}), builder);
    EXPECT_EQ(statusFlags(builder.statuses.back()), 0x79);
    const SiteControlData control(ByteSequence{kTraffic, 0, 0, 0});
    outstation.acceptOutstationControl(&control, builder);
    EXPECT_EQ(statusFlags(builder.statuses.back()), 0x59);
    EXPECT_EQ(statusMode(builder.statuses.back()), 2);
    EXPECT_TRUE(outstation.isFullyConfigured());
}

TEST_F(SimulatedOutstationTest, OutstationControlBeforeDeviceDataStoresNothingButAnswers)
{
    const SiteControlData control(ByteSequence{kTraffic, 0, 0, 0});
    // Control before DEVICE DATA is still answered, but nothing is stored: site 1's byte stays 0.
    EXPECT_NE(outstation.acceptOutstationControl(&control, builder), nullptr);
    EXPECT_FALSE(outstation.isOutstationControlReceived());
    EXPECT_EQ(outstation.getSiteControlData().getSiteByte(1), 0);
}

TEST_F(SimulatedOutstationTest, ControlWithoutAnEntryForTheOutstationKeepsItsSiteControlData)
{
    configure({1}, ByteSequence{kTraffic | kFlow, 0, 0, 0});
    // A null control, meaning no entry for this outstation, keeps the site bytes already stored
    // and the received flag.
    outstation.acceptOutstationControl(nullptr, builder);
    EXPECT_EQ(outstation.getSiteControlData().getSiteByte(1), kTraffic | kFlow);
    EXPECT_TRUE(outstation.isOutstationControlReceived());
}

TEST_F(SimulatedOutstationTest, Hiocc2AlertsSurviveDeviceDataTheOtherKindsDoNot)
{
    Timestamp time(0, 0, 0);
    std::int32_t hiocc2 = 0;
    std::int32_t flow = 0;
    outstation.raiseAlert(DynamicOutstation::kAlertHiocc2, 0, 1, time, hiocc2);
    outstation.raiseAlert(DynamicOutstation::kAlertFlowThreshold, 0, 1, time, flow);
    outstation.setClock(Timestamp(1, 2, 3));
    // DEVICE DATA drops the flow alert, keeps the HIOCC2 one, and restarts numbering at 0.
    outstation.acceptDeviceData(deviceData({1}), builder);
    std::int32_t type = 0, site = 0, value = 0;
    EXPECT_TRUE(outstation.findAlert(hiocc2, time, type, site, value));
    EXPECT_FALSE(outstation.findAlert(flow, time, type, site, value));
    // The numbers start again.
    EXPECT_EQ(outstation.nextAlertSequenceNumber(), 0);
}

// secondNow is the clock's second at configuration; dueAfterMs is how long until the first traffic
// report.
struct FirstTrafficCase {
    std::uint8_t secondNow;
    std::uint32_t dueAfterMs;
};

class FirstTrafficTest : public SimulatedOutstationTest,
                         public ::testing::WithParamInterface<FirstTrafficCase> {};

TEST_P(FirstTrafficTest, FirstTrafficFallsOnTheOffsetSecondOneToTwoMinutesAhead)
{
    outstation.setClock(Timestamp(std::uint8_t{10}, std::uint8_t{20}, GetParam().secondNow));
    outstation.acceptDeviceData(deviceData({1}, 10), builder);
    const SiteControlData control(ByteSequence{kTraffic, 0, 0, 0});
    outstation.acceptOutstationControl(&control, builder);
    // With offset 10: at 10:20:05 the report is due at 10:21:10, 65 s ahead. At 10:20:30, 10:21:10
    // would be only 40 s away, so it is due at 10:22:10, 100 s ahead. At 10:20:10 it is due at
    // 10:21:10, exactly 60 s. One ms early nothing comes; at the due time one report does.
    advance(GetParam().dueAfterMs - 1);
    EXPECT_TRUE(runPass().empty());
    advance(1);
    EXPECT_EQ(runPass().size(), 1u);
    ASSERT_EQ(builder.traffic.size(), 1u);
    // The reported time has seconds 0.
    EXPECT_EQ(builder.traffic[0].time.getSeconds(), 0);
}

INSTANTIATE_TEST_SUITE_P(Offsets, FirstTrafficTest,
                         ::testing::Values(FirstTrafficCase{5, 65000}, FirstTrafficCase{30, 100000},
                                           FirstTrafficCase{10, 60000}));

TEST_F(SimulatedOutstationTest, NoTrafficWhenNoSiteEnablesItButAlertsAreStillArmed)
{
    // The arguments after the type are: entry index, unconditional, delay and repeat in seconds,
    // site, value.
    outstation.allocateSimulationAlerts(DynamicOutstation::kAlertFlowThreshold, 1);
    outstation.setSimulationAlert(DynamicOutstation::kAlertFlowThreshold, 0, true, 1, 0, 1, 2);
    // All site bytes are 0, so no traffic is scheduled. The flow alert, with a delay of 1 s and no
    // repeat, still fires once and never again.
    configure({2}, ByteSequence{0, 0, 0, 0});
    advance(1000);
    auto messages = runPass();
    EXPECT_EQ(messages.size(), 1u);
    advance(200000);
    EXPECT_TRUE(runPass().empty());
    EXPECT_TRUE(builder.traffic.empty());
}

TEST_F(SimulatedOutstationTest, PerLaneGroupsCountEveryLaneOfTheEnabledSites)
{
    // With per-lane groups, site 1's 2 lanes and site 2's 3 lanes give one group per lane, 2 + 3 =
    // 5 in the header count.
    configure({2, 3}, ByteSequence{kTraffic, kTraffic, 0, 0}, 0, true);
    advance(120000);
    runPass();
    ASSERT_EQ(builder.traffic.size(), 2u);
    EXPECT_EQ(builder.traffic[0].entries.size(), 2u);
    EXPECT_EQ(builder.traffic[1].entries.size(), 3u);
    std::int32_t count = 0;
    Timestamp time(0, 0, 0);
    std::uint8_t selection = 0;
    std::uint16_t crc = 0;
    outstation.getTrafficDataHeader(time, selection, crc, count);
    EXPECT_EQ(count, 5);
}

TEST_F(SimulatedOutstationTest, GroupsStopAtTheSixteenTheArraysHold)
{
    // Three sites of 7 lanes would need 21 groups. Only 16 fit, so the sites give 7, 7 and the
    // remaining 2.
    configure({7, 7, 7}, ByteSequence{kTraffic, kTraffic, kTraffic, 0}, 0, true);
    advance(120000);
    runPass();
    ASSERT_EQ(builder.traffic.size(), 3u);
    EXPECT_EQ(builder.traffic[0].entries.size(), 7u);
    EXPECT_EQ(builder.traffic[1].entries.size(), 7u);
    EXPECT_EQ(builder.traffic[2].entries.size(), 2u);
}

// ---- The simulators.

TEST_F(SimulatedOutstationTest, EntriesDueTogetherComeInListOrderOnePerCall)
{
    outstation.allocateSimulationAlerts(DynamicOutstation::kAlertSpeedThreshold, 1);
    // Both entries are due at 2 s. The flow alert comes first although it was allocated second,
    // and each call gives one alert with consecutive sequence numbers; the third call gives
    // nothing and ends the pass.
    outstation.setSimulationAlert(DynamicOutstation::kAlertSpeedThreshold, 0, true, 2, 0, 1, 4);
    outstation.allocateSimulationAlerts(DynamicOutstation::kAlertFlowThreshold, 1);
    outstation.setSimulationAlert(DynamicOutstation::kAlertFlowThreshold, 0, true, 2, 0, 1, 3);
    configure({1}, ByteSequence{0, 0, 0, 0});
    advance(2000);
    bool done = true;
    EXPECT_NE(run(done), nullptr);
    EXPECT_FALSE(done);
    EXPECT_NE(run(done), nullptr);
    ASSERT_EQ(builder.alerts.size(), 2u);
    EXPECT_EQ(builder.alerts[0].type, DynamicOutstation::kAlertFlowThreshold);
    EXPECT_EQ(builder.alerts[0].value, 3);
    EXPECT_EQ(builder.alerts[1].type, DynamicOutstation::kAlertSpeedThreshold);
    EXPECT_EQ(builder.alerts[1].sequenceNumber, builder.alerts[0].sequenceNumber + 1);
    EXPECT_EQ(run(done), nullptr);
    EXPECT_TRUE(done);
}

TEST_F(SimulatedOutstationTest, RepeatingEntriesFireAtOnceThenEveryRepeatAndOnceOnlyEntriesOnce)
{
    outstation.allocateSimulationAlerts(DynamicOutstation::kAlertHiocc1, 2);
    // Entry 0 has no delay and repeats every 5 s, and entry 1 fires once at 3 s. The alerts come
    // at 0 s (entry 0), 3 s (entry 1), 5 s and 10 s (entry 0).
    outstation.setSimulationAlert(DynamicOutstation::kAlertHiocc1, 0, true, 0, 5, 1, 0x05);
    outstation.setSimulationAlert(DynamicOutstation::kAlertHiocc1, 1, true, 3, 0, 1, 0x02);
    configure({1}, ByteSequence{0, 0, 0, 0});
    EXPECT_EQ(runPass().size(), 1u);
    advance(3000);
    EXPECT_EQ(runPass().size(), 1u);
    advance(2000);
    EXPECT_EQ(runPass().size(), 1u);
    advance(5000);
    EXPECT_EQ(runPass().size(), 1u);
    ASSERT_EQ(builder.alerts.size(), 4u);
    EXPECT_EQ(builder.alerts[0].value, 0x05);
    EXPECT_EQ(builder.alerts[1].value, 0x02);
    EXPECT_EQ(builder.alerts[2].value, 0x05);
    EXPECT_EQ(builder.alerts[3].value, 0x05);
}

TEST_F(SimulatedOutstationTest, ConditionalEntriesNeedTheirFunctionAtTheirSite)
{
    outstation.allocateSimulationAlerts(DynamicOutstation::kAlertSpeedThreshold, 2);
    // The unconditional flag is false for both speed entries, so each fires only where its site
    // has kSpeed set: site 2, not site 1, which has kHiocc1. The HIOCC1 entry has neither delay
    // nor repeat and never fires.
    outstation.setSimulationAlert(DynamicOutstation::kAlertSpeedThreshold, 0, false, 1, 0, 1, 1);
    outstation.setSimulationAlert(DynamicOutstation::kAlertSpeedThreshold, 1, false, 1, 0, 2, 2);
    // Neither delay nor repeat: never armed.
    outstation.allocateSimulationAlerts(DynamicOutstation::kAlertHiocc1, 1);
    outstation.setSimulationAlert(DynamicOutstation::kAlertHiocc1, 0, true, 0, 0, 1, 1);
    configure({1, 1}, ByteSequence{kHiocc1, kSpeed, 0, 0});
    advance(1000);
    runPass();
    ASSERT_EQ(builder.alerts.size(), 1u);
    EXPECT_EQ(builder.alerts[0].site, 2);
}

TEST_F(SimulatedOutstationTest, TrafficPassGivesOneCallPerSiteAndRestartsTheMinute)
{
    outstation.addSimulationTrafficData(0, 0x0F, 0, 1, 1, 100, 1, 2, 3, 4, 50, 7);
    configure({1, 1, 1}, ByteSequence{kTraffic, 0, kTraffic, 0});
    advance(60000);
    bool done = true;
    std::vector<bool> gave;
    // Each of the first four calls handles one site: sites 1 and 3 report, while site 2 (traffic
    // off) and site 4 give null. The fifth call ends the pass.
    for (int call = 0; call < 4; ++call) {
        gave.push_back(run(done) != nullptr);
        EXPECT_FALSE(done);
    }
    EXPECT_EQ(gave, (std::vector<bool>{true, false, true, false}));
    EXPECT_EQ(run(done), nullptr);
    EXPECT_TRUE(done);
    ASSERT_EQ(builder.traffic.size(), 2u);
    ASSERT_EQ(builder.traffic[0].entries.size(), 1u);
    EXPECT_EQ(builder.traffic[0].entries[0].site, 1);
    EXPECT_EQ(builder.traffic[0].entries[0].lane, 15);
    EXPECT_EQ(builder.traffic[0].entries[0].speed, 100);
    EXPECT_EQ(builder.traffic[0].entries[0].occupancy, 7);
    EXPECT_EQ(builder.traffic[0].crc, 0x1234);
    EXPECT_EQ(builder.traffic[0].selection, 0x0F);
    // Site 3 has no simulation values: 255 for all seven.
    EXPECT_EQ(builder.traffic[1].entries[0].speed, 255);
    EXPECT_EQ(builder.traffic[1].entries[0].flow4, 255);
    // A pass restarts the minute, so the next reports come exactly 60 s after the previous ones.
    advance(59999);
    EXPECT_TRUE(runPass().empty());
    advance(1);
    EXPECT_EQ(runPass().size(), 2u);
}

TEST_F(SimulatedOutstationTest, UnacknowledgedAlertsGoAgainWithTheOldTag)
{
    // The acknowledgement timeout is 45 s, from the same 45 in the configuration as the alert
    // repeat: nothing at 44999 ms, a resend at 45000 ms.
    configure({1}, ByteSequence{0, 0, 0, 0});
    Timestamp time(0, 0, 0);
    std::int32_t number = 0;
    outstation.raiseAlert(DynamicOutstation::kAlertFlowThreshold, 0, 6, time, number);
    outstation.startAckTimer(static_cast<std::uint8_t>(number), 41);
    advance(44999);
    EXPECT_TRUE(runPass().empty());
    advance(1);
    std::int32_t tag = 0;
    bool done = true;
    // The resend keeps the alert's sequence number, value and the timer's tag 41.
    auto again = outstation.runSimulation(builder, tag, done);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(tag, 41);
    ASSERT_EQ(builder.alerts.size(), 1u);
    EXPECT_EQ(builder.alerts[0].sequenceNumber, number);
    EXPECT_EQ(builder.alerts[0].value, 6);
    // Stopped until the router tracks the new copy.
    advance(100000);
    EXPECT_TRUE(runPass().empty());
    EXPECT_EQ(outstation.getAckTimerCount(), 1);
}

TEST_F(SimulatedOutstationTest, TimerOfAClearedAlertIsDroppedWithoutAMessage)
{
    outstation.setClock(Timestamp(1, 2, 3));
    Timestamp time(0, 0, 0);
    std::int32_t number = 0;
    outstation.raiseAlert(DynamicOutstation::kAlertFlowThreshold, 0, 6, time, number);
    outstation.startAckTimer(static_cast<std::uint8_t>(number), 1);
    // DEVICE DATA clears the alert; a timer started afterwards finds nothing.
    outstation.acceptDeviceData(deviceData({1}), builder);
    outstation.startAckTimer(static_cast<std::uint8_t>(number), 2);
    advance(45000);
    EXPECT_TRUE(runPass().empty());
    EXPECT_EQ(outstation.getAckTimerCount(), 0);
}

TEST_F(SimulatedOutstationTest, ContinuousSlotsGiveOneAlertPerCallThenTheTimeoutRestarts)
{
    // Slots 0 and 7 fire in slot order, one alert per call, once the 10 s timeout passes. The
    // timeout then restarts, so the next pair needs another 10 s.
    outstation.setRepeatAlert(0, 1, DynamicOutstation::kAlertHiocc1, 3);
    outstation.setRepeatAlert(7, 2, DynamicOutstation::kAlertVehiclePresence, 1);
    outstation.setAlertRepeatEnabled(true);
    advance(10000);
    EXPECT_EQ(runPass().size(), 2u);
    ASSERT_EQ(builder.alerts.size(), 2u);
    EXPECT_EQ(builder.alerts[0].type, DynamicOutstation::kAlertHiocc1);
    EXPECT_EQ(builder.alerts[1].site, 2);
    EXPECT_TRUE(runPass().empty());
    advance(10000);
    EXPECT_EQ(runPass().size(), 2u);
}

TEST_F(SimulatedOutstationTest, LinkLevelsReportNothingWhileTheOutstationIsSilent)
{
    RecordingBuilder linkBuilder(true);
    outstation.setRepeatAlert(0, 1, DynamicOutstation::kAlertHiocc1, 3);
    outstation.setAlertRepeatEnabled(true);
    // connectSimulated uses the plain builder, while runSimulation uses linkBuilder. Because
    // linkBuilder needs a connection, a silent outstation ends the pass with nothing, and once it
    // responds the due slot is sent.
    outstation.connectSimulated(true, builder);
    outstation.setResponding(false);
    advance(10000);
    std::int32_t tag = 0;
    bool done = false;
    EXPECT_EQ(outstation.runSimulation(linkBuilder, tag, done), nullptr);
    EXPECT_TRUE(done);
    outstation.setResponding(true);
    EXPECT_NE(outstation.runSimulation(linkBuilder, tag, done), nullptr);
}

TEST_F(SimulatedOutstationTest, StopAllTimersSilencesEverything)
{
    outstation.allocateSimulationAlerts(DynamicOutstation::kAlertFlowThreshold, 1);
    outstation.setSimulationAlert(DynamicOutstation::kAlertFlowThreshold, 0, true, 1, 1, 1, 2);
    configure({1}, ByteSequence{kTraffic, 0, 0, 0});
    outstation.startAckTimer(0, 1);
    // stopAllTimers cancels the scheduled alert, the traffic report and the acknowledgement timer
    // alike, so nothing comes even 300 s later.
    outstation.stopAllTimers();
    advance(300000);
    EXPECT_TRUE(runPass().empty());
    EXPECT_EQ(outstation.getAckTimerCount(), 0);
}

// ---- Link state.

TEST_F(SimulatedOutstationTest, SimulatedFaultReportsTheStatusOnlyWhenTheLinkIsWhole)
{
    // Fault 15 with remains 1 leaves the outstation connected but not responding and returns
    // nothing. With remains 0 a status comes back, with bit 0x80 of its mode byte set.
    outstation.connectSimulated(true, builder);
    FaultReport notResponding(0, 0);
    notResponding.setDeviceType(FaultReport::kOutstation);
    notResponding.setFaultType(15);
    notResponding.setRemains(1);
    EXPECT_EQ(outstation.applySimulatedFault(notResponding, builder), nullptr);
    bool connected = false, responding = true;
    outstation.getConnectionState(connected, responding);
    EXPECT_TRUE(connected);
    EXPECT_FALSE(responding);
    notResponding.setRemains(0);
    ASSERT_NE(outstation.applySimulatedFault(notResponding, builder), nullptr);
    EXPECT_EQ(statusMode(builder.statuses.back()) & 0x80, 0x80);
}

TEST_F(SimulatedOutstationTest, LinkReestablishedIsReportedInTheModeByte)
{
    // Making the reply also marks the outstation connected and responding.
    auto reply = outstation.makeLinkReestablished(builder);
    ASSERT_NE(reply, nullptr);
    EXPECT_TRUE(builder.statuses.back().isTransponderLinkReestablished());
    bool connected = false, responding = false;
    outstation.getConnectionState(connected, responding);
    EXPECT_TRUE(connected && responding);
}

// ---- Simulation data.

TEST_F(SimulatedOutstationTest, CopiedSimulationDataMatchesTheOriginal)
{
    DynamicOutstation original(nullptr, 4, nullptr, 60, 10, 30, 30, nullptr);
    original.addSimulationTrafficData(0, 0x0F, 0, 1, 1, 90, 1, 2, 3, 4, 5, 6);
    original.addSimulationTrafficData(0, 0x0F, 1, 1, 2, 80, 1, 2, 3, 4, 5, 6);
    original.allocateSimulationAlerts(DynamicOutstation::kAlertHiocc2, 2);
    // Entry 0 is allocated but never set, so getting it fails. The delay of 70000 and repeat of
    // 65536 survive the copy unchanged.
    original.setSimulationAlert(DynamicOutstation::kAlertHiocc2, 1, true, 70000, 65536, 2, 0x06);
    outstation.copySimulationData(original);
    EXPECT_TRUE(outstation.hasSimulationData());
    EXPECT_EQ(outstation.getSimulationTrafficGroupCount(), 2);
    std::int32_t site = 0, lane = 0;
    DynamicOutstation::LaneStatistics values;
    ASSERT_TRUE(outstation.getSimulationTrafficData(1, 0, site, lane, values));
    EXPECT_EQ(lane, 2);
    EXPECT_EQ(values.speed, 80);
    EXPECT_EQ(outstation.getSimulationAlertCount(DynamicOutstation::kAlertHiocc2), 2);
    bool unconditional = false;
    std::int32_t delay = 0, repeat = 0, value = 0;
    EXPECT_FALSE(outstation.getSimulationAlert(DynamicOutstation::kAlertHiocc2, 0, unconditional,
                                               delay, repeat, site, value));
    ASSERT_TRUE(outstation.getSimulationAlert(DynamicOutstation::kAlertHiocc2, 1, unconditional,
                                              delay, repeat, site, value));
    // Kept whole beyond 16 bits.
    EXPECT_EQ(delay, 70000);
    EXPECT_EQ(repeat, 65536);
    EXPECT_EQ(value, 0x06);
    EXPECT_TRUE(unconditional);
    // Clearing removes the allocated entries too, not only their values.
    outstation.clearSimulationAlerts();
    EXPECT_EQ(outstation.getSimulationAlertCount(DynamicOutstation::kAlertHiocc2), 0);
}

TEST_F(SimulatedOutstationTest, SimulationGroupsBeyondTheSixteenAreNotStored)
{
    // Groups 16 and 17 are not stored, so the count stops at 16.
    for (int group = 0; group < 18; ++group) {
        outstation.addSimulationTrafficData(0, 0x01, group, 1, 1, 1, 0, 0, 0, 0, 0, 0);
    }
    EXPECT_EQ(outstation.getSimulationTrafficGroupCount(), 16);
    // A negative first argument is still accepted, and group 0 entry 0 now holds speed 9.
    outstation.addSimulationTrafficData(-3, 0x01, 0, 1, 1, 9, 0, 0, 0, 0, 0, 0);
    std::int32_t site = 0, lane = 0;
    DynamicOutstation::LaneStatistics values;
    ASSERT_TRUE(outstation.getSimulationTrafficData(0, 0, site, lane, values));
    EXPECT_EQ(values.speed, 9);
}

// ---- Queues.

TEST_F(SimulatedOutstationTest, FullQueueKeepsTheNewestWhileTheOutstationIsSilent)
{
    // The queue holds at most 30, so the 31st message pushes out an older one. Taking gives
    // nothing while the outstation is not connected.
    for (int message = 1; message <= 31; ++message) {
        outstation.queueMessage(std::make_unique<OtherMessage>());
    }
    EXPECT_EQ(outstation.takeNextMessage(), nullptr);
    EXPECT_EQ(outstation.getQueuedMessageCount(), 30);
}

TEST_F(SimulatedOutstationTest, QueueDropsItsOldestAndAlertsGoFirst)
{
    // With a normal bound of 3, the fourth message drops normal[0]. The alert takes priority over
    // normal messages, and the queued null adds nothing.
    outstation.setNormalMessageQueueSize(3);
    std::vector<const DraskMessage*> normal;
    for (int message = 0; message < 4; ++message) {
        auto queued = std::make_unique<OtherMessage>();
        normal.push_back(queued.get());
        outstation.queueMessage(std::move(queued));
    }
    auto alert = std::make_unique<AlertMessage>();
    const DraskMessage* alertAddress = alert.get();
    outstation.queueMessage(std::move(alert));
    outstation.queueMessage(nullptr);
    outstation.connectSimulated(true, builder);
    outstation.setResponding(false);
    EXPECT_EQ(outstation.takeNextMessage(), nullptr);
    outstation.setResponding(true);
    EXPECT_EQ(outstation.takeNextMessage().get(), alertAddress);
    EXPECT_EQ(outstation.takeNextMessage().get(), normal[1]);
    EXPECT_EQ(outstation.takeNextMessage().get(), normal[2]);
    EXPECT_EQ(outstation.takeNextMessage().get(), normal[3]);
    EXPECT_EQ(outstation.takeNextMessage(), nullptr);
}

TEST_F(SimulatedOutstationTest, BoundBelowOneCountsAsOne)
{
    // A bound of 0 acts as 1, so the second alert replaces the first.
    outstation.setPriorityMessageQueueSize(0);
    outstation.queueMessage(std::make_unique<AlertMessage>());
    auto last = std::make_unique<AlertMessage>();
    const DraskMessage* lastAddress = last.get();
    outstation.queueMessage(std::move(last));
    outstation.connectSimulated(true, builder);
    EXPECT_EQ(outstation.takeNextMessage().get(), lastAddress);
    EXPECT_EQ(outstation.takeNextMessage(), nullptr);
}

}  // namespace
