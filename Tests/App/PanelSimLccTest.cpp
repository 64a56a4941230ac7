/*
 * Tests the LCC simulation panel by calling its click handlers directly on the core's PanelSimLcc.
 * Each test first enters LCC Simulation mode and then sets dialog answers on the fixture's
 * PanelDialogs. Results are read from the message boxes, the dialog call log, the configuration's
 * simulated transponders, faults and station status, and the event log. Simulated transponder 6
 * and its outstations are added by hand, as site data would add them. Log checks use a newEntries
 * that drops the LAPB link's discard records, which the link thread may write at any time.
 */
#include "App/PanelSimLcc.h"

#include <algorithm>
#include <gtest/gtest.h>

#include "App/PanelSimSupport.h"
#include "PanelSimFixture.h"
#include "Protocol/Transponder/FaultReport.h"

namespace {

using Entries = std::vector<std::string>;

class PanelSimLccTest : public panelsim_test::PanelSimFixture {
protected:
    // The panel's own records. No peer answers the LCC's link, whose thread may reset it at any
    // time and record what it discarded: that record is the link's, not the panel's.
    Entries newEntries(MainWindowCore& core)
    {
        Entries entries = PanelSimFixture::newEntries(core);
        // rfind with start position 0 matches only at the front, so this is a prefix test on the
        // entry text.
        std::erase_if(entries, [](const std::string& entry) {
            return entry.rfind("LAPB MESSAGES DISCARDED@", 0) == 0;
        });
        return entries;
    }

    // The LCC item must come first in the combo and be selected after the mode switch. The log is
    // then cleared so the tests count only their own records.
    std::unique_ptr<MainWindowCore> enter()
    {
        auto core = start();
        core->actionModeLccSim();
        EXPECT_EQ(core->getMode(), OperatingMode::LccSimulation);
        EXPECT_EQ(core->windowState().get(kCombo).selectedIndex, 0);
        forgetLog(*core);
        return core;
    }
    // A simulated transponder 6 as site data from the instation would make it.
    static std::shared_ptr<Transponder> addSimTransponder(MainWindowCore& core)
    {
        // The transponder belongs to the loaded configuration, at address 6, with the name string
        // as given.
        auto simulated =
            std::make_shared<Transponder>(&core.configuration(), nullptr, 6, "[UNDEFINED]");
        core.configuration().addSimTransponder(simulated);
        return simulated;
    }

    static constexpr const char* kCombo = "m_pComboBoxLccSimAddress";
};

TEST_F(PanelSimLccTest, OutstationButtonsCheckTheTransponderThenTheOutstation)
{
    using Handler = void (PanelSimLcc::*)();
    struct Case {
        Handler handler;
        std::string undefined;
    };
    // Each handler is paired with the warning it raises when the LCC simulates no transponder.
    const Case cases[] = {
        {&PanelSimLcc::m_pButtonLccSimDevModReplyClick,
         "Unable to configure Device Modification Reply as Transponder is undefined."},
        {&PanelSimLcc::m_pButtonLccSimExtStatusReplyClick,
         "Unable to configure Extended Status Data as Transponder is undefined."},
        {&PanelSimLcc::m_pButtonLccSimDraskAlertClick,
         "Unable to configure DRASK Alert as Transponder is undefined."},
        {&PanelSimLcc::m_pButtonLccSimTrafficDataClick,
         "Unable to configure Traffic Data as Transponder is undefined."},
        {&PanelSimLcc::m_pButtonLccSimResetOsClick,
         "Unable to Reset Outstation as Transponder is undefined."},
    };
    auto core = enter();
    PanelSimLcc& panel = core->panelSimLcc();
    for (const Case& c : cases) {
        dialogs.boxes.clear();
        (panel.*c.handler)();
        EXPECT_EQ(dialogs.boxes, Entries{"Warning|" + c.undefined});
    }

    auto simulated = addSimTransponder(*core);
    // Cancel, or the LCC choice, ends quietly; the dialog offers the transponders only.
    for (const Case& c : cases) {
        dialogs.boxes.clear();
        // The first call is cancelled; the second picks the LCC item (firstChoice). Neither may
        // raise a box.
        dialogs.device.reset();
        (panel.*c.handler)();
        DeviceSelection lcc;
        lcc.firstChoice = true;
        dialogs.device = lcc;
        (panel.*c.handler)();
        EXPECT_TRUE(dialogs.boxes.empty());
    }
    // The setup of the last device dialog offers only the transponder choice and carries the LCC
    // Simulation mode value.
    EXPECT_TRUE(dialogs.deviceSetups.back().secondChoiceOnly);
    EXPECT_EQ(dialogs.deviceSetups.back().value,
              static_cast<std::int32_t>(OperatingMode::LccSimulation));

    // A transponder the LCC does not simulate: every button, Extended Status Data too.
    dialogs.device = transponderChoice(9);
    for (const Case& c : cases) {
        dialogs.boxes.clear();
        (panel.*c.handler)();
        EXPECT_EQ(dialogs.boxes, Entries{"Warning|Transponder not valid."});
    }

    // Transponder 6 exists but has no outstations yet, so the reset cannot pick one.
    dialogs.device = transponderChoice(6);
    dialogs.boxes.clear();
    panel.m_pButtonLccSimResetOsClick();
    EXPECT_EQ(dialogs.boxes,
              Entries{"Warning|Unable to reset an Outstation as Site Data is undefined."});
    // Outstation 10 is added unconnected and unresponsive. In the messages it reads "012 (0AH)",
    // the same value in octal and in hex.
    addSimOutstation(core->configuration(), *simulated, 10, false);
    dialogs.outstation = 10;
    dialogs.boxes.clear();
    panel.m_pButtonLccSimDevModReplyClick();
    EXPECT_EQ(dialogs.boxes, Entries{"Warning|Unable to configure Device Modification Reply for "
                                     "Outstation 012 (0AH) as it is unresponsive or "
                                     "unobtainable."});
    dialogs.boxes.clear();
    panel.m_pButtonLccSimResetOsClick();
    EXPECT_EQ(dialogs.boxes, Entries{"Warning|Outstation 012 (0AH) could not be reset as it is "
                                     "unresponsive or unobtainable."});
    // None of the refused attempts may write to the log.
    EXPECT_EQ(newEntries(*core), Entries{});
}

TEST_F(PanelSimLccTest, ExtendedStatusOfAUsableOutstationIsStoredAndSent)
{
    auto core = enter();
    auto simulated = addSimTransponder(*core);
    auto device = addSimOutstation(core->configuration(), *simulated, 3);
    dialogs.device = transponderChoice(6);
    dialogs.outstation = 3;
    ExtendedStatus status;
    // The dialog hands back the outstation's own status, so the reply carries values the model
    // already holds.
    device->copyExtendedStatus(status);
    dialogs.extendedStatus = status;
    core->panelSimLcc().m_pButtonLccSimExtStatusReplyClick();
    EXPECT_EQ(dialogs.calls, (Entries{"device", "outstation", "extended status"}));
    // The link's own thread may log beside it: count the reply's records only.
    const auto entries = newEntries(*core);
    // The reply is logged against the transponder's address 6, not against outstation 3.
    EXPECT_EQ(std::count(entries.begin(), entries.end(), "EXTENDED STATUS DATA@6"), 1)
        << entries.size();
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(PanelSimLccTest, ResetOfATransponderQueuesItsStatusThenRemovesIt)
{
    auto core = enter();
    addSimTransponder(*core);
    dialogs.device = transponderChoice(6);
    // The queue count is taken before the reset so the test can prove the reset queued the
    // transponder's status.
    const std::int32_t queuedBefore = core->configuration().getQueuedMessageCount();
    core->panelSimLcc().m_pButtonLccSimResetTprClick();
    EXPECT_FALSE(core->configuration().getSimTransponder(6));
    // Unlike the outstation buttons, the reset dialog offers both the LCC and the transponders.
    EXPECT_EQ(dialogs.deviceSetups.back().secondChoiceOnly, false);
    EXPECT_GT(core->configuration().getQueuedMessageCount(), queuedBefore);

    dialogs.boxes.clear();
    // With transponder 6 removed, the outstation buttons fall back to the undefined warning.
    core->panelSimLcc().m_pButtonLccSimDraskAlertClick();
    EXPECT_EQ(dialogs.boxes,
              Entries{"Warning|Unable to configure DRASK Alert as Transponder is undefined."});
}

// An LCC that never reports its link down holds the window for the 2 s wait only.
TEST_F(PanelSimLccTest, ResetOfTheLccReturnsAfterTwoSecondsOfFakeTime)
{
    // Fake ticks start at 1000, and the elapsed time is measured on them rather than on the wall
    // clock.
    platform::ScopedFakeTicks ticks(1000u);
    // No link thread runs to report anything: the LCC stays connected throughout.
    auto core = start();
    // The combo is filled and item 0 selected directly, without a mode switch, so no link thread
    // runs.
    core->fillSimLccCombo();
    core->windowState().setSelectedIndex(kCombo, 0, app::ChangeOrigin::User);
    core->configuration().setConnected(true);
    DeviceSelection lcc;
    lcc.firstChoice = true;
    dialogs.device = lcc;
    // The window's waits move time; the link thread started at the end of the reset does not,
    // however long the test's thread is held back before it reads the time.
    ticks.fake.setAdvanceOnSleepOfThisThreadOnly();
    const std::uint32_t before = platform::tickCount();
    core->panelSimLcc().m_pButtonLccSimResetTprClick();
    const std::uint32_t waited = platform::tickCount() - before;
    ticks.fake.setAdvanceOnSleep(false);
    // Only the window's own sleeps advance the ticks, so the gap must be at least the link-down
    // wait and less than one further second.
    EXPECT_GE(waited, PanelSimLcc::kLinkDownWaitMs);
    EXPECT_LT(waited, PanelSimLcc::kLinkDownWaitMs + 1000);
    // The link is set up and started again.
    EXPECT_TRUE(core->lapbDriver().isActive());
    // The link restarted by the reset is stopped so it does not outlive the test.
    core->lapbDriver().stop();

    // Without the LCC item nothing is asked.
    dialogs.calls.clear();
    // With no selection (-1), both handlers return before any dialog is shown.
    core->windowState().setSelectedIndex(kCombo, -1, app::ChangeOrigin::User);
    core->panelSimLcc().m_pButtonLccSimResetTprClick();
    core->panelSimLcc().m_pButtonLccSimStationStatusClick();
    EXPECT_TRUE(dialogs.calls.empty());
}

TEST_F(PanelSimLccTest, LccFaultsWarnByDeviceTypeAndClearAfterTheReport)
{
    auto core = enter();
    PanelSimLcc& panel = core->panelSimLcc();
    auto simulated = addSimTransponder(*core);
    addSimOutstation(core->configuration(), *simulated, 3);

    // Refused for a transponder the LCC does not simulate.
    dialogs.faultOption = FaultOption::Create;
    // The fault names transponder 3, which the LCC does not simulate, so it is refused with a
    // warning.
    dialogs.newFault = NewFault{FaultReport::kTransponder, 3, 3, 0, 2};
    panel.m_pButtonLccSimFaultReportClick();
    EXPECT_EQ(dialogs.boxes, Entries{"Warning|Unable to configure Fault for Transponder 003 (03H) "
                                     "as it is no longer available"});
    // A link fault (type 1 or 15) on an outstation the model refuses shows nothing.
    dialogs.boxes.clear();
    // Outstation 10 does not exist and the fault is of type 1, so the refusal is silent.
    dialogs.newFault = NewFault{FaultReport::kOutstation, 10, 6, 0, 1};
    panel.m_pButtonLccSimFaultReportClick();
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_EQ(newEntries(*core), Entries{});

    // Outstation 3 exists, so exactly one fault is stored and one record logged.
    dialogs.newFault = NewFault{FaultReport::kOutstation, 3, 6, 0, 2};
    panel.m_pButtonLccSimFaultReportClick();
    ASSERT_EQ(core->configuration().getNumberOfFaults(), 1);
    EXPECT_EQ(newEntries(*core).size(), 1u);
    // The stored fault's id is what the clear dialog answers with.
    const std::uint64_t id = core->configuration().getFault(0)->getId();

    dialogs.faultOption = FaultOption::Clear;
    dialogs.faultToClear = FaultToClear{id};
    panel.m_pButtonLccSimFaultReportClick();
    // The option dialog is told how many faults exist, here 1.
    EXPECT_EQ(dialogs.faultCounts.back(), 1);
    EXPECT_EQ(newEntries(*core).size(), 1u);
    EXPECT_EQ(core->configuration().getNumberOfFaults(), 0);
    dialogs.boxes.clear();
    // With no faults left, a further clear is refused with the text from app::kLccClearRefused.
    panel.m_pButtonLccSimFaultReportClick();
    EXPECT_EQ(dialogs.boxes, Entries{std::string("Warning|") + app::kLccClearRefused});
}

TEST_F(PanelSimLccTest, StationStatusModeAndConnectionWork)
{
    auto core = enter();
    PanelSimLcc& panel = core->panelSimLcc();
    StationStatus status;
    core->configuration().getStationStatus(status);
    dialogs.stationStatus = status;
    panel.m_pButtonLccSimStationStatusClick();
    EXPECT_EQ(newEntries(*core).size(), 1u);

    dialogs.lccMode = true;
    // LCC mode true must set bit 0 of status byte 2 and log nothing.
    panel.m_pButtonLccModeClick();
    StationStatus after;
    core->configuration().getStationStatus(after);
    std::uint8_t byte2 = 0;
    after.getStatusByte2(byte2);
    EXPECT_EQ(byte2 & 0x01, 0x01);
    EXPECT_EQ(newEntries(*core), Entries{});

    // The button starts at Disconnect; each click swaps caption and hint between the two states.
    const auto button = [&] { return core->connectionButton("m_pButtonLccSimConnection"); };
    EXPECT_EQ(button().caption, "&Disconnect");
    panel.m_pButtonLccSimConnectionClick();
    EXPECT_EQ(button().caption, "&Connect");
    EXPECT_EQ(button().hint, "Connect LCC");
    panel.m_pButtonLccSimConnectionClick();
    EXPECT_EQ(button().hint, "Disconnect LCC");
    // Message Reject stays disabled through the connection changes.
    EXPECT_FALSE(core->windowState().isEnabled("m_pButtonLccSimMessageReject"));
}

}  // namespace
