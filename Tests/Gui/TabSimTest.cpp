/*
 * Checks the simulation tabs of the main window: their buttons, captions and hints, the starting
 * state of their timeout and alert controls, and how each tab follows its mode. A scripted Dialogs
 * answers every prompt at once. It records warnings and the alert types that are asked about, so
 * the tests can check what the handlers requested. The fixture turns on the extended instation
 * option and looks controls up only within the command tabs. The mode tests go through the actions
 * the user would trigger: opening the configuration, entering a mode and leaving it. They then
 * read the results back from both the widgets and the window state.
 */
#include "Gui/TabSimOutstation.h"

#include <gtest/gtest.h>

#include <string_view>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

#include "App/PanelSimSupport.h"
#include "Gui/TMainForm.h"
#include "MainFormFixture.h"

namespace {

using mainform_test::dataFolder;

// Scripted dialogs: every selection gets a fixed answer. Warnings are kept as "title|text", and
// each alert type asked about is recorded while the choice is cancelled.
struct TabDialogs : Dialogs {
    std::optional<std::uint8_t> selectTransponder(const LCC&, OperatingMode) override
    {
        return 5;
    }
    std::optional<std::int32_t> selectProtocol(OperatingMode) override { return 10; }
    void messageBox(const std::string&, const std::string&, MessageIcon) override {}
    void warningDialog(const std::string& title, const std::string& text) override
    {
        warnings.push_back(title + "|" + text);
    }
    bool confirm(const std::string&) override { return true; }
    std::optional<std::string> openFile(FileDialogKind, const std::string&) override
    {
        // Any file dialog yields the sample site file from the test data folder.
        return (dataFolder() / "site.mot").string();
    }
    std::optional<std::uint8_t> chooseAutoAlert(std::int32_t type) override
    {
        alertTypes.push_back(type);
        // Declining the choice lets a test see the handler undo the tick that asked for it.
        return std::nullopt;
    }
    std::vector<std::string> warnings;
    std::vector<std::int32_t> alertTypes;
};

class TabSimTest : public mainform_test::MainFormFixture<TabDialogs> {
protected:
    MainWindowCore::Options options()
    {
        MainWindowCore::Options o = MainFormFixture::options();
        // Only with this option does the outstation-instation simulation page take part in these
        // tests.
        o.extendedInstation = true;
        return o;
    }
    // The control on the command tabs, as the user sees it there.
    template <typename Widget>
    static Widget* find(TMainForm& form, const char* name)
    {
        auto* tabs = form.findChild<QTabWidget*>("m_pPageControl");
        // findChild searches only descendants, so the tab widget itself has to be returned
        // directly.
        if (std::string_view(name) == "m_pPageControl")
            return qobject_cast<Widget*>(tabs);
        return tabs->findChild<Widget*>(QString::fromLatin1(name));
    }
};

// Every button of the four tabs by its object name, with its caption and hint.
TEST_F(TabSimTest, EveryButtonHasItsNameCaptionAndHint)
{
    struct Case {
        const char* page;
        const char* name;
        const char* caption;
        const char* hint;  // null: none
    };
    // A null hint means the tooltip is not checked for that button; "&&" is the expected tooltip
    // text as it stands.
    const Case cases[] = {
        {"m_pTabSheetOsSim", "m_pButtonDevModReply", "Device &Modification Reply",
         "Configure Device Modification Reply"},
        {"m_pTabSheetOsSim", "m_pButtonExtStatusReply", "&Extended Status Reply",
         "Configure and Send Extended Status Reply"},
        {"m_pTabSheetOsSim", "m_pButtonDraskAlert", "D&RASK Alert",
         "Configure && Send DRASK Alert"},
        {"m_pTabSheetOsSim", "m_pButtonTrafficData", "&Traffic Data",
         "Configure && Send Traffic Data "},
        {"m_pTabSheetOsSim", "m_pButtonOsSimReset", "&Reset Outstation",
         "Reset Simulated Outstation"},
        {"m_pTabSheetOsSim", "m_pButtonOsConnection", "&Disconnect", "Disconnect Outstation"},
        {"m_pTabSheetIPOsSim", "m_pButtonIPOsSimConnection", "&Disconnect",
         "Disconnect Outstation"},
        {"m_pTabSheetIPOsSim", "m_pButtonIPSimOsReset", "&Reset Outstation", nullptr},
        {"m_pTabSheetIPOsSim", "m_pButtonIPSimDevModReply", "Device &Modification Reply", nullptr},
        {"m_pTabSheetIPOsSim", "m_pButtonIPSimExtStatusReply", "&Extended Status Reply", nullptr},
        {"m_pTabSheetIPOsSim", "m_pButtonIPSimDraskAlert", "D&RASK Alert",
         "Configure && Send DRASK Alert"},
        {"m_pTabSheetIPOsSim", "m_pButtonIPSimTrafficData", "&Traffic Data", nullptr},
        {"m_pTabSheetTprSim", "m_pButtonTprConnection", "&Disconnect", "&Disconnect"},
        {"m_pTabSheetTprSim", "m_pButtonTprDevModReply", "Device &Software Reply",
         "Configure Outstation Device Modification Reply"},
        {"m_pTabSheetTprSim", "m_pButtonTprExtStatusReply", "E&xtended Status Data",
         "Configure && Send Outstation Extended Status Reply"},
        {"m_pTabSheetTprSim", "m_pButtonTprDraskAlert", "&DRASK Alert",
         "Configure && Send Outstation DRASK Alert"},
        {"m_pTabSheetTprSim", "m_pButtonTprTrafficData", "&Traffic Data",
         "Configure && Send Outstation Traffic Data"},
        {"m_pTabSheetTprSim", "m_pButtonTprReset", "&Reset Transponder", nullptr},
        {"m_pTabSheetTprSim", "m_pButtonTprFaultReport", "&Fault Report",
         "Create/Clear Transponder Fault Report"},
        {"m_pTabSheetTprSim", "m_pButtonTprStationStatus", "Station Stat&us Data",
         "Configure Transponder Station Status Data"},
        {"m_pTabSheetTprSim", "m_pButtonResetOutstation", "Reset Outstation",
         "Reset Simulated Outstation"},
        {"m_pTabSheetTprSim", "m_pButtonMessageReject", "Message Reject",
         "Configure Transponder Message Reject"},
        {"m_pTabSheetLccSim", "m_pButtonLccSimDevModReply", "Device Software Repl&y",
         "Configure Outstation Device Modification Reply"},
        {"m_pTabSheetLccSim", "m_pButtonLccSimExtStatusReply", "E&xtended Status Data",
         "Configure and Send Outstation Extended Status Reply"},
        {"m_pTabSheetLccSim", "m_pButtonLccSimDraskAlert", "D&RASK Alert",
         "Configure and Send Outstation DRASK Alert"},
        {"m_pTabSheetLccSim", "m_pButtonLccSimTrafficData", "&Traffic Data",
         "Configure and Send Outstation Traffic Data"},
        {"m_pTabSheetLccSim", "m_pButtonLccSimResetTpr", "&Reset LCC/Transponder",
         "Reset LCC or Transponder"},
        {"m_pTabSheetLccSim", "m_pButtonLccSimFaultReport", "&Fault Re&port",
         "Create/Clear Transponder Fault Report"},
        {"m_pTabSheetLccSim", "m_pButtonLccSimStationStatus", "&Station Status Data",
         "Configure Transponder Station Status Data"},
        {"m_pTabSheetLccSim", "m_pButtonLccSimResetOs", "Reset &Outstation",
         "Reset Simulated Outstation"},
        {"m_pTabSheetLccSim", "m_pButtonLccSimMessageReject", "Message Re&ject",
         "Configure Transponder Message Reject"},
        {"m_pTabSheetLccSim", "m_pButtonLccMode", "LCC Mod&e", "Send LCC Mode"},
        {"m_pTabSheetLccSim", "m_pButtonLccSimConnection", "&Disconnect", "&Disconnect"},
    };
    TMainForm form(options(), queue, &dialogs);
    ASSERT_TRUE(form.startUp());
    for (const Case& c : cases) {
        auto* page = find<QWidget>(form, c.page);
        ASSERT_NE(page, nullptr) << c.page;
        auto* button = page->findChild<QPushButton*>(QString::fromLatin1(c.name));
        ASSERT_NE(button, nullptr) << c.name;
        EXPECT_EQ(button->text().toStdString(), c.caption) << c.name;
        if (c.hint != nullptr) {
            EXPECT_EQ(button->toolTip().toStdString(), c.hint) << c.name;
        }
        // Off: every tab is switched off.
        EXPECT_FALSE(button->isEnabled()) << c.name;
    }
    auto* tabs = find<QTabWidget>(form, "m_pPageControl");
    // The page's caption is read through its index in the tab widget.
    EXPECT_EQ(tabs->tabText(tabs->indexOf(find<QWidget>(form, "m_pTabSheetIPOsSim"))).toStdString(),
              "Outstation-Instation");
    form.close();
}

// At start-up each timeout box is ticked but disabled, each spin box has the range 1 to 200 with
// its read-only edit showing 1, and both alert lists hold 20 disabled rows.
TEST_F(TabSimTest, TimeoutAndAlertControlsStartAsTheFormHasThem)
{
    TMainForm form(options(), queue, &dialogs);
    ASSERT_TRUE(form.startUp());
    for (const char* box : {"m_pCheckBoxEnableOsSimTimeout", "m_pCheckBoxEnableIpOsSimTimeout",
                            "m_pCheckBoxEnableTprSimTimeout", "m_pCheckBoxEnableLccSimTimeout"}) {
        auto* control = find<QCheckBox>(form, box);
        ASSERT_NE(control, nullptr) << box;
        EXPECT_TRUE(control->isChecked()) << box;
        EXPECT_FALSE(control->isEnabled()) << box;
        EXPECT_EQ(control->text().toStdString(), "Ena&ble Message Timeout");
    }
    for (const char* upDown : {"m_pUpDownOsTimeout", "m_pUpDownIpOSSimMessageTimeout",
                               "m_pUpDownTprTimeout", "m_pUpDownLccTimeout"}) {
        auto* control = find<QSpinBox>(form, upDown);
        ASSERT_NE(control, nullptr) << upDown;
        EXPECT_EQ(control->minimum(), 1);
        EXPECT_EQ(control->maximum(), 200);
    }
    for (const char* edit :
         {"m_pEditOsTimeout", "m_pEditIPOsSimTimeout", "m_pEditTprTimeout", "m_pEditLccTimeout"}) {
        auto* control = find<QLineEdit>(form, edit);
        ASSERT_NE(control, nullptr) << edit;
        EXPECT_TRUE(control->isReadOnly());
        EXPECT_EQ(control->text().toStdString(), "1");
    }
    for (const char* list : {"m_pCheckListBoxDraskAlerts", "m_pCheckListBoxIPDraskAlerts"}) {
        auto* control = find<QListWidget>(form, list);
        ASSERT_NE(control, nullptr) << list;
        ASSERT_EQ(control->count(), 20);
        EXPECT_EQ(control->item(0)->text().toStdString(), "Site 1 Incident (HIOCC1) Alarm");
        EXPECT_EQ(control->item(3)->text().toStdString(), "Site 1 Vehicle Presence Alarm");
        EXPECT_EQ(control->item(19)->text().toStdString(), "Site 4 Incident (HIOCC2) Alarm");
        EXPECT_FALSE(control->isEnabled());
    }
    EXPECT_EQ(find<QLabel>(form, "m_pLabelIPDraskAlerts")->text().toStdString(),
              "Continuous DRASK Alerts");
    EXPECT_EQ(find<QCheckBox>(form, "m_pCheckBoxIPDraskAlerts")->text().toStdString(),
              "E&nable Continuous DRASK Alerts");
    for (const char* combo : {"m_pComboBoxOsSimAddress", "m_pComboBoxIPOsSimAddress",
                              "m_pComboBoxTprSimAddress", "m_pComboBoxLccSimAddress"})
        EXPECT_NE(find<QComboBox>(form, combo), nullptr) << combo;
    form.close();
}

// The tab follows the mode's switch, a click runs its handler and the window state shows on the
// widgets; a user's tick reaches the state and the handler, which takes it back on Cancel.
TEST_F(TabSimTest, OutstationSimulationTabWorksThroughTheWindowState)
{
    // Opening the configuration first gives the address combo its two entries before the
    // outstation mode is entered.
    TMainForm form(options(), queue, &dialogs);
    ASSERT_TRUE(form.startUp());
    form.action("m_pActionOpenConfiguration")->trigger();
    form.action("m_pActionModeOutstation")->trigger();
    ASSERT_EQ(form.core().getMode(), OperatingMode::OutstationSimulation);

    auto* combo = find<QComboBox>(form, "m_pComboBoxOsSimAddress");
    EXPECT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->currentIndex(), 0);
    auto* connection = find<QPushButton>(form, "m_pButtonOsConnection");
    EXPECT_TRUE(connection->isEnabled());
    // Disconnecting turns the button into Connect and sets its window-state tag to 0. Resetting
    // the simulated outstation brings back Disconnect.
    connection->click();
    EXPECT_EQ(connection->text().toStdString(), "&Connect");
    EXPECT_EQ(connection->toolTip().toStdString(), "Connect Outstation");
    EXPECT_EQ(form.core().windowState().get("m_pButtonOsConnection").tag, 0);
    find<QPushButton>(form, "m_pButtonOsSimReset")->click();
    EXPECT_EQ(connection->text().toStdString(), "&Disconnect");

    auto* box = find<QCheckBox>(form, "m_pCheckBoxDraskAlerts");
    auto* list = find<QListWidget>(form, "m_pCheckListBoxDraskAlerts");
    // The box starts disabled and click does nothing on a disabled button, so it is enabled
    // through the window state first.
    form.core().windowState().setEnabled("m_pCheckBoxDraskAlerts", true);
    box->click();
    EXPECT_TRUE(form.core().windowState().isChecked("m_pCheckBoxDraskAlerts"));
    EXPECT_TRUE(list->isEnabled());
    // The tick asks for an auto-alert of type 5. The scripted answer declines, so the handler
    // unticks the row both on the widget and in the window state.
    list->item(3)->setCheckState(Qt::Checked);
    EXPECT_EQ(dialogs.alertTypes, (std::vector<std::int32_t>{5}));
    EXPECT_EQ(list->item(3)->checkState(), Qt::Unchecked);
    EXPECT_FALSE(form.core().windowState().get("m_pCheckListBoxDraskAlerts").itemChecks.at(3));

    auto* upDown = find<QSpinBox>(form, "m_pUpDownOsTimeout");
    // A new timeout reaches both the read-only edit and the core's poll timeout in seconds.
    upDown->setValue(4);
    EXPECT_EQ(find<QLineEdit>(form, "m_pEditOsTimeout")->text().toStdString(), "4");
    EXPECT_EQ(form.core().getSimPollTimeoutSeconds(), 4);

    // Triggering the mode action again leaves the mode and disables the tab's controls.
    form.action("m_pActionModeOutstation")->trigger();
    EXPECT_FALSE(connection->isEnabled());
    EXPECT_FALSE(box->isEnabled());
    EXPECT_FALSE(list->isEnabled());
    form.close();
}

TEST_F(TabSimTest, TransponderAndLccTabsFollowTheirModes)
{
    TMainForm form(options(), queue, &dialogs);
    ASSERT_TRUE(form.startUp());
    form.action("m_pActionOpenConfiguration")->trigger();

    // In transponder simulation, Station Status is enabled and Message Reject is not. The
    // configuration gives the address combo two entries.
    form.action("m_pActionModeTprSim")->trigger();
    ASSERT_EQ(form.core().getMode(), OperatingMode::TransponderSimulation);
    EXPECT_TRUE(find<QPushButton>(form, "m_pButtonTprStationStatus")->isEnabled());
    EXPECT_FALSE(find<QPushButton>(form, "m_pButtonMessageReject")->isEnabled());
    EXPECT_EQ(find<QComboBox>(form, "m_pComboBoxTprSimAddress")->count(), 2);
    // Device Modification Reply needs site data; without it the handler only warns, and the
    // warning is recorded once.
    find<QPushButton>(form, "m_pButtonTprDevModReply")->click();
    EXPECT_EQ(dialogs.warnings,
              (std::vector<std::string>{
                  "Warning|Unable to configure Device Modification Reply as Site Data is undefined."}));
    form.action("m_pActionModeTprSim")->trigger();
    EXPECT_FALSE(find<QPushButton>(form, "m_pButtonTprStationStatus")->isEnabled());

    form.action("m_pActionModeLccSim")->trigger();
    ASSERT_EQ(form.core().getMode(), OperatingMode::LccSimulation);
    EXPECT_TRUE(find<QPushButton>(form, "m_pButtonLccSimResetTpr")->isEnabled());
    // The LCC simulation combo holds one address and stays disabled.
    EXPECT_EQ(find<QComboBox>(form, "m_pComboBoxLccSimAddress")->count(), 1);
    EXPECT_FALSE(find<QComboBox>(form, "m_pComboBoxLccSimAddress")->isEnabled());
    auto* connection = find<QPushButton>(form, "m_pButtonLccSimConnection");
    // Disconnecting changes the caption and hint to their LCC Connect forms; the last trigger
    // leaves the mode before the window closes.
    connection->click();
    EXPECT_EQ(connection->text().toStdString(), "&Connect");
    EXPECT_EQ(connection->toolTip().toStdString(), "Connect LCC");
    form.action("m_pActionModeLccSim")->trigger();
    form.close();
}

}  // namespace
