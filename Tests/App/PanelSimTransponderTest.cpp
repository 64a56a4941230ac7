/*
 * Tests the transponder simulation panel through MainWindowCore. Each test enters transponder
 * simulation mode with the first address entry selected, calls a panel button handler, and then
 * checks four things: what the scripted dialogs recorded, which warning boxes were shown, what
 * transponder 5's model stored, and how many new log entries appeared. The fixture's dialogs
 * object does two jobs. It supplies the answers the handlers read, such as a status, an outstation
 * number or a fault choice, where an empty optional acts as a cancel. It also records the dialog
 * calls and message boxes. newEntries is checked after each step and is expected to list only what
 * that step added.
 */
#include "App/PanelSimTransponder.h"

#include <gtest/gtest.h>

#include "App/PanelSimSupport.h"
#include "PanelSimFixture.h"
#include "Protocol/Transponder/FaultReport.h"

namespace {

using Entries = std::vector<std::string>;

// Fixture that enters transponder simulation mode and gives tests direct access to transponder 5
// in the configuration.
class PanelSimTransponderTest : public panelsim_test::PanelSimFixture {
protected:
    // Transponder Simulation with transponder 5 selected.
    std::unique_ptr<MainWindowCore> enter()
    {
        auto core = start();
        core->actionModeTprSim();
        EXPECT_EQ(core->getMode(), OperatingMode::TransponderSimulation);
        // Two address entries are expected to be offered in the combo before the first one is
        // picked.
        EXPECT_EQ(core->windowState().get(kCombo).items.size(), 2u);
        // The pick is made with User origin, as a real choice in the combo would be. forgetLog
        // then drops what entering the mode logged, so later newEntries checks start clean.
        core->windowState().setSelectedIndex(kCombo, 0, app::ChangeOrigin::User);
        forgetLog(*core);
        return core;
    }
    static Transponder& transponder(MainWindowCore& core)
    {
        // Dereferenced without a check, so every test depends on transponder 5 existing in the
        // configuration that start() builds.
        return *core.configuration().getTransponder(5);
    }

    static constexpr const char* kCombo = "m_pComboBoxTprSimAddress";
};

TEST_F(PanelSimTransponderTest, StationStatusIsStoredAndSentAndCancelSendsNothing)
{
    auto core = enter();
    PanelSimTransponder& panel = core->panelSimTransponder();
    // No station status is queued in dialogs yet, so the dialog reads as cancelled and nothing is
    // stored or sent.
    panel.m_pButtonTprStationStatusClick();
    EXPECT_EQ(newEntries(*core), Entries{});

    StationStatus status;
    transponder(*core).getStationStatus(status);
    status.setStatusByte2(0x01);
    // The dialog's answer is an edited copy of the current status. The click must both store it on
    // transponder 5 and send exactly one message.
    dialogs.stationStatus = status;
    panel.m_pButtonTprStationStatusClick();
    StationStatus stored;
    transponder(*core).getStationStatus(stored);
    std::uint8_t byte2 = 0;
    stored.getStatusByte2(byte2);
    EXPECT_EQ(byte2, 0x01);
    EXPECT_EQ(newEntries(*core).size(), 1u);

    // Nothing selected: no dialog.
    dialogs.calls.clear();
    core->windowState().setSelectedIndex(kCombo, -1, app::ChangeOrigin::User);
    panel.m_pButtonTprStationStatusClick();
    EXPECT_TRUE(dialogs.calls.empty());
}

// The outstation buttons: the site-data warning without simulated outstations, silence for a
// missing one, the unresponsive warning for one not both connected and responding.
TEST_F(PanelSimTransponderTest, OutstationButtonsCheckAndWarnInOrder)
{
    using Handler = void (PanelSimTransponder::*)();
    // Each case holds a pointer to a handler member, called through .* so that one loop covers all
    // five buttons, together with the two warnings that handler must give.
    struct Case {
        Handler handler;
        std::string siteData;
        std::string unresponsive;
    };
    const Case cases[] = {
        {&PanelSimTransponder::m_pButtonTprDevModReplyClick,
         "Unable to configure Device Modification Reply as Site Data is undefined.",
         "Unable to configure Device Modification Reply for Outstation 012 (0AH) as it is "
         "unresponsive or unobtainable."},
        {&PanelSimTransponder::m_pButtonTprExtStatusReplyClick,
         "Unable to configure Extended Status Data as Site Data is undefined.",
         "Unable to configure Extended Status Data for Outstation 012 (0AH) as it is "
         "unresponsive or unobtainable."},
        {&PanelSimTransponder::m_pButtonTprDraskAlertClick,
         "Unable to configure DRASK Alert as Site Data is undefined.",
         "Unable to configure DRASK Alert for Outstation 012 (0AH) as it is unresponsive or "
         "unobtainable."},
        {&PanelSimTransponder::m_pButtonTprTrafficDataClick,
         "Unable to configure Traffic Data as Site Data is undefined.",
         "Unable to configure Traffic Data for Outstation 012 (0AH) as it is unresponsive or "
         "unobtainable."},
        {&PanelSimTransponder::m_pButtonResetOutstationClick,
         "Unable to reset an Outstation as Site Data is undefined.",
         "Outstation 012 (0AH) could not be reset as it is unresponsive or unobtainable."},
    };
    auto core = enter();
    PanelSimTransponder& panel = core->panelSimTransponder();
    for (const Case& c : cases) {
        dialogs.boxes.clear();
        (panel.*c.handler)();
        EXPECT_EQ(dialogs.boxes, Entries{"Warning|" + c.siteData});
    }
    // Outstation 10 is created with false and is not connected, so every handler now passes the
    // site-data check and stops at the unresponsive warning.
    auto device = addSimOutstation(core->configuration(), transponder(*core), 10, false);
    // The number the outstation-choosing dialog returns to the handlers.
    dialogs.outstation = 10;
    for (const Case& c : cases) {
        dialogs.boxes.clear();
        (panel.*c.handler)();
        EXPECT_EQ(dialogs.boxes, Entries{"Warning|" + c.unresponsive});
    }
    // Connected but not responding is no better; a missing outstation ends silently.
    device->setConnected(true);
    dialogs.boxes.clear();
    panel.m_pButtonTprDevModReplyClick();
    EXPECT_EQ(dialogs.boxes.size(), 1u);
    // Outstation 11 was never added: the handler asks for the outstation once, then stops with no
    // warning and no message.
    dialogs.outstation = 11;
    dialogs.boxes.clear();
    dialogs.calls.clear();
    panel.m_pButtonTprDevModReplyClick();
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_EQ(dialogs.calls, Entries{"outstation"});
    EXPECT_EQ(newEntries(*core), Entries{});
}

TEST_F(PanelSimTransponderTest, ContinuousDraskAlertIsSentOnceAndRepeats)
{
    auto core = enter();
    auto device = addSimOutstation(core->configuration(), transponder(*core), 3);
    dialogs.outstation = 3;
    DraskAlertChoice alert;
    alert.slot = 7;
    alert.siteIndex = 1;
    alert.alertType = DynamicOutstation::kAlertSpeedThreshold;
    alert.alertData = 2;
    // continuous asks for the alert to be kept for repetition as well as sent once.
    alert.continuous = true;
    dialogs.draskAlert = alert;
    core->panelSimTransponder().m_pButtonTprDraskAlertClick();
    // One entry means the alert dialog was shown once, with true passed for the continuous option.
    EXPECT_EQ(dialogs.showContinuous, (std::vector<bool>{true}));
    EXPECT_EQ(newEntries(*core).size(), 1u);
    EXPECT_TRUE(device->isAlertRepeatEnabled());
    std::int32_t site = 0;
    std::int32_t type = 0;
    std::int32_t value = 0;
    bool used = false;
    // The repeat is stored in slot 7. siteIndex 1 from the dialog comes back as site 2, one
    // higher, while type and value are kept as given.
    device->getRepeatAlert(7, site, type, value, used);
    EXPECT_TRUE(used);
    EXPECT_EQ(site, 2);
    EXPECT_EQ(type, DynamicOutstation::kAlertSpeedThreshold);
    EXPECT_EQ(value, 2);
}

TEST_F(PanelSimTransponderTest, FaultIsReportedOnCreateAndReportedBeforeItGoesOnClear)
{
    auto core = enter();
    PanelSimTransponder& panel = core->panelSimTransponder();
    addSimOutstation(core->configuration(), transponder(*core), 3);

    dialogs.faultOption = FaultOption::Create;
    // Fields are given in order: kind kOutstation, outstation 3 (the one just added), then 5, 0
    // and 2.
    dialogs.newFault = NewFault{FaultReport::kOutstation, 3, 5, 0, 2};
    panel.m_pButtonTprFaultReportClick();
    // faultCounts records how many faults existed when the option dialog opened: 0 before this
    // create, and 1 at the clear below.
    EXPECT_EQ(dialogs.faultCounts, (std::vector<std::int32_t>{0}));
    ASSERT_EQ(transponder(*core).getNumberOfFaults(), 1);
    EXPECT_EQ(newEntries(*core).size(), 1u);
    const auto fault = transponder(*core).getFault(0);
    ASSERT_TRUE(fault);
    const std::uint64_t id = fault->getId();

    // The report is queued while the cleared fault is still listed.
    dialogs.faultOption = FaultOption::Clear;
    // The fault to clear is chosen by the id read back from the stored fault, not by its position.
    dialogs.faultToClear = FaultToClear{id};
    panel.m_pButtonTprFaultReportClick();
    EXPECT_EQ(dialogs.faultCounts.back(), 1);
    EXPECT_EQ(newEntries(*core).size(), 1u);
    EXPECT_EQ(transponder(*core).getNumberOfFaults(), 0);

    // A clear the model refuses warns; an outstation it does not have cannot take a fault.
    dialogs.boxes.clear();
    // faultToClear still holds the id just cleared, which the model no longer has, so the same
    // clear is refused.
    panel.m_pButtonTprFaultReportClick();
    EXPECT_EQ(dialogs.boxes, Entries{std::string("Warning|") + app::kTransponderClearRefused});
    dialogs.faultOption = FaultOption::Create;
    // Outstation 10 is not in this test's configuration, so the create is turned down with a
    // warning and nothing is logged.
    dialogs.newFault = NewFault{FaultReport::kOutstation, 10, 5, 0, 2};
    dialogs.boxes.clear();
    panel.m_pButtonTprFaultReportClick();
    EXPECT_EQ(dialogs.boxes, Entries{"Warning|Unable to configure Fault for Outstation 012 (0AH) "
                                     "as it is no longer available"});
    EXPECT_EQ(newEntries(*core), Entries{});

    // Cancel at either dialog sends nothing.
    dialogs.newFault.reset();
    panel.m_pButtonTprFaultReportClick();
    dialogs.faultOption.reset();
    panel.m_pButtonTprFaultReportClick();
    EXPECT_EQ(newEntries(*core), Entries{});
}

TEST_F(PanelSimTransponderTest, ConnectionAndResetDriveTheCaption)
{
    auto core = enter();
    PanelSimTransponder& panel = core->panelSimTransponder();
    const auto button = [&] { return core->connectionButton("m_pButtonTprConnection"); };
    // Right after entering the mode the transponder is connected, so the button offers to
    // disconnect.
    EXPECT_EQ(button().caption, "&Disconnect");
    EXPECT_EQ(button().hint, "Disconnect Transponder");
    panel.m_pButtonTprConnectionClick();
    EXPECT_EQ(button().caption, "&Connect");
    EXPECT_EQ(button().hint, "Connect Transponder");
    // Reset brings the caption back to Disconnect with tag 1, and leaves the message-reject button
    // disabled.
    panel.m_pButtonTprResetClick();
    EXPECT_EQ(button().caption, "&Disconnect");
    EXPECT_EQ(button().tag, 1);
    EXPECT_FALSE(core->windowState().isEnabled("m_pButtonMessageReject"));
}

}  // namespace
