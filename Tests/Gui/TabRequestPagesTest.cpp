/*
 * Drives the main window's request tabs and the window's own bars and menus through a live
 * MainWindowCore with answering dialogs. The first test checks every request control by object
 * name: its page, caption, check state, range, read-only state and visibility when the form starts
 * up, plus the exclusive rate and port actions. The second test opens the configuration and enters
 * the Transponder-Outstation mode. It then follows a Device Data request into the event log and
 * waits for the simulated answer. Finally it checks that changes made on the widgets reach the
 * window state and router, that changes made in the window state reach the widgets, and that
 * leaving the mode disables and clears the tab again.
 */
#include "Gui/TMainForm.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>

#include "App/PanelSet.h"
#include "Logger/LogEntry.h"
#include "MainFormFixture.h"
#include "Support/WaitFor.h"

namespace {

using mainform_test::waitFor;

class TabRequestPagesTest : public mainform_test::MainFormFixture<mainform_test::AnsweringDialogs> {
protected:
    // The control the user sees: on the command tabs, or the window's own (bars and menus);
    // never the dialog's control of the same name.
    template <typename T = QWidget>
    T* control(TMainForm& form, const char* name)
    {
        // findChild searches all descendants, so any control on any command tab is found here
        // before the form-wide lookup.
        auto* tabs = form.findChild<QTabWidget*>("m_pPageControl");
        if (T* onTabs = tabs->findChild<T*>(name))
            return onTabs;
        // Falls back to the window's own controls; the cast gives null when the control found is
        // not of type T, which the callers' null checks then report.
        return qobject_cast<T*>(form.control(name));
    }
    std::string text(QAbstractButton* b) { return b->text().toStdString(); }
};

// Every control of the request tabs and the terminal tab is there under its name, with its
// caption and the state the form gives it.
TEST_F(TabRequestPagesTest, ControlsCarryTheirNamesCaptionsAndInitialStates)
{
    // Every test builds its own window on the fixture's options, queue and dialogs, and needs
    // startUp to succeed before any control exists.
    TMainForm form(options(), queue, &dialogs);
    ASSERT_TRUE(form.startUp());
    struct Button {
        const char* name;
        const char* caption;
        const char* page;
    };
    // Name, caption and tab page of each button. The same caption may appear on several pages, so
    // each button is searched for only within its own page.
    const Button buttons[] = {
        {"m_pButtonTprDeviceData", "&Device Data", "m_pTabSheetTpr"},
        {"m_pButtonTprDeviceMod", "D&evice Modification Request", "m_pTabSheetTpr"},
        {"m_pButtonTprStatusRequest", "Extended &Status Request", "m_pTabSheetTpr"},
        {"m_pButtonTprOutstationControl", "&Outstation Control", "m_pTabSheetTpr"},
        {"m_pButtonDeviceDataReset", "Blank Device Data (&Reset)", "m_pTabSheetTpr"},
        {"m_pButtonTprUpdateTime", "Update &Time", "m_pTabSheetTpr"},
        {"m_pButtonLccRequestExtendedStatusData", "Request Extended &Status Data", "m_pTabSheetLcc"},
        {"m_pButtonLccStationStatusRequest", "Station Stat&us Request", "m_pTabSheetLcc"},
        {"m_pButtonLccSiteData", "S&ite Data", "m_pTabSheetLcc"},
        {"m_pButtonLccDeviceSoftwareRequest", "D&evice Software Request", "m_pTabSheetLcc"},
        {"m_pButtonLccDeviceData", "&Device Data", "m_pTabSheetLcc"},
        {"m_pButtonLccReset", "&Reset", "m_pTabSheetLcc"},
        {"m_pButtonLccControlOutstations", "&Control Outstations", "m_pTabSheetLcc"},
        {"m_pButtonLccRequestFaultReport", "Request Fault Re&port", "m_pTabSheetLcc"},
        {"m_pButtonLccUpdateTime", "Update &Time", "m_pTabSheetLcc"},
        {"m_pButtonInsRequestExtendedStatusData", "Request E&xtended Status Data", "m_pTabSheetIns"},
        {"m_pButtonInsStationStatusRequest", "&Station Status Request", "m_pTabSheetIns"},
        {"m_pButtonInsSiteData", "S&ite Data", "m_pTabSheetIns"},
        {"m_pButtonInsDeviceSoftwareRequest", "D&evice Software Request", "m_pTabSheetIns"},
        {"m_pButtonInsDeviceData", "&Device Data", "m_pTabSheetIns"},
        {"m_pButtonInsReset", "&Reset", "m_pTabSheetIns"},
        {"m_pButtonInsControlOutstations", "&Control Outstations", "m_pTabSheetIns"},
        {"m_pButtonInsRequestFaultReport", "Re&quest Fault Report", "m_pTabSheetIns"},
        {"m_pButtonInsDevicePoll", "Device P&oll", "m_pTabSheetIns"},
        {"m_pButtonInsLCCPoll", "LCC &Poll", "m_pTabSheetIns"},
        {"m_pButtonInsUpdateTime", "Update &Time", "m_pTabSheetIns"},
        {"m_pButtonIpDeviceData", "&Device Data", "m_pTabSheetInstOs"},
        {"m_pButtonIpDevModReq", "D&evice Modification Request", "m_pTabSheetInstOs"},
        {"m_pButtonIpExtStatReq", "Extended &Status Request", "m_pTabSheetInstOs"},
        {"m_pButtonIpOutstationControl", "&Outstation Control", "m_pTabSheetInstOs"},
        {"m_pButtonIpDeviceDataReset", "Blank Device Data (&Reset)", "m_pTabSheetInstOs"},
        {"m_pButtonIpUpdateTime", "Update &Time", "m_pTabSheetInstOs"},
        {"m_pButtonConnect", "Co&nnect", "m_pTabSheetEt"},
        {"m_pButtonEtLogControl", "Logging &Control", "m_pTabSheetEt"},
        {"m_pButtonEtDeviceModification", "&Device Modification Request", "m_pTabSheetEt"},
        {"m_pButtonEtExtendedStatus", "Extended &Status Request", "m_pTabSheetEt"},
        {"m_pButtonEtStationStatus", "Station &Status Request", "m_pTabSheetEt"},
        {"ButtonSiemensDMR", "&Device Modification Request", "m_pTabSheetEt"},
        {"ButtonSiemensESR", "&Extended Status Request", "m_pTabSheetEt"},
        {"ButtonSiemensSSR", "&Station Status Request", "m_pTabSheetEt"},
        {"ButtonSiemensFRR", "&Fault Report Request", "m_pTabSheetEt"},
        {"ButtonSiemensSBR", "Set &Baud Rate", "m_pTabSheetEt"},
        {"ButtonSiemensLSR", "&Loop Status Request", "m_pTabSheetEt"},
        {"m_pButtonTolvarCostainDevModRequest", "Device Modification Request", "m_pTabSheetEt"},
        {"m_pButtonTolvarCostainExtendedStatusRequest", "Extended Status Request", "m_pTabSheetEt"},
    };
    for (const Button& b : buttons) {
        // The page itself is found through control, so it must be on the command tabs or the
        // window.
        QWidget* page = control(form, b.page);
        ASSERT_NE(page, nullptr) << b.page;
        auto* button = page->findChild<QAbstractButton*>(b.name);
        ASSERT_NE(button, nullptr) << b.name;
        EXPECT_EQ(text(button), b.caption) << b.name;
        // In Off with a fresh window every request is disabled; only Connect is usable.
        EXPECT_EQ(button->isEnabled(), std::string(b.name) == "m_pButtonConnect") << b.name;
    }
    EXPECT_EQ(control<QPushButton>(form, "m_pButtonTprDeviceData")->toolTip().toStdString(),
              "Send Device Data");

    // Every default-control and timeout-enable box starts ticked.
    for (const char* name : {"m_pCheckBoxDefault", "m_pCheckBoxIpDefault",
                             "m_pCheckBoxEnableTprOSTimeout", "m_pCheckBoxEnableLccTprTimeout",
                             "m_pCheckBoxEnableInstOsTimeout", "m_pCheckBoxEnableInstLccTimeout"}) {
        auto* box = control<QCheckBox>(form, name);
        ASSERT_NE(box, nullptr) << name;
        EXPECT_TRUE(box->isChecked()) << name;
    }
    EXPECT_EQ(text(control<QCheckBox>(form, "m_pCheckBoxDefault")), "Default O&utstation Control");
    EXPECT_EQ(text(control<QCheckBox>(form, "m_pCheckBoxEnableTprOSTimeout")),
              "Ena&ble Message Timeout");
    // Both outstation-control lists hold the same rows and start disabled, because the default
    // boxes above are ticked.
    for (const char* name : {"m_pCheckListBoxTprOSCtrl", "m_pCheckListBoxIpOSCtrl"}) {
        auto* list = control<QListWidget>(form, name);
        ASSERT_NE(list, nullptr) << name;
        ASSERT_EQ(list->count(), 28) << name;
        EXPECT_EQ(list->item(27)->text().toStdString(), "Site 4 Incident (HIOCC2) Algorithm");
        EXPECT_FALSE(list->isEnabled()) << name;
    }
    for (const char* name : {"m_pComboBoxOSAddress", "m_pComboBoxTprAddress",
                             "m_pComboBoxLccAddress", "m_pComboBoxIpAddress",
                             "m_pComboBoxOSAddress_Ip"})
        EXPECT_NE(control<QComboBox>(form, name), nullptr) << name;
    // The second address combo of that page exists but is hidden.
    EXPECT_TRUE(control<QComboBox>(form, "m_pComboBoxOSAddress_Ip")->isHidden());
    for (const char* name : {"m_pUpDownOSMessageTimeout", "m_pUpDownTprMessageTimeout",
                             "m_pUpDownLccMessageTimeout", "m_pUpDownIpOSMessageTimeout"}) {
        auto* spin = control<QSpinBox>(form, name);
        ASSERT_NE(spin, nullptr) << name;
        EXPECT_EQ(spin->minimum(), 1);
        EXPECT_EQ(spin->maximum(), 200);
    }
    for (const char* name : {"m_pEditMessageTimeout", "m_pEditTprMessageTimeout",
                             "m_pEditLccMessageTimeout", "m_pEditIpMessageTimeout",
                             "m_pEditHostType", "m_pEditHostAddress", "m_pEditHostLoggingControl"}) {
        auto* edit = control<QLineEdit>(form, name);
        ASSERT_NE(edit, nullptr) << name;
        EXPECT_TRUE(edit->isReadOnly()) << name;
    }
    // The Tolvar/Costain set is the one shown until a manufacturer is chosen.
    EXPECT_FALSE(control<QGroupBox>(form, "m_pGroupBoxTolvarCostain")->isHidden());
    EXPECT_TRUE(control<QGroupBox>(form, "m_pGroupBoxSiemens")->isHidden());

    // "En&g T" drops down the rates and ports, 9600 and COM 1 checked.
    auto* menu = control<QMenu>(form, "m_pPopupMenuEngTerm");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(control<QToolButton>(form, "m_pToolButtonEngT")->text().toStdString(), "En&g T");
    EXPECT_TRUE(form.action("m_pET9600Baud")->isChecked());
    EXPECT_FALSE(form.action("m_pET2400Baud")->isChecked());
    EXPECT_TRUE(form.action("m_pCOM1")->isChecked());
    // The port actions are exclusive: triggering COM 3 unticks COM 1 and sets the terminal's port
    // to 3.
    form.action("m_pCOM3")->trigger();
    EXPECT_TRUE(form.action("m_pCOM3")->isChecked());
    EXPECT_FALSE(form.action("m_pCOM1")->isChecked());
    EXPECT_EQ(form.commandPanels().engineersTerminal().comPort(), 3);
}

// In test mode with the sample site the Transponder-Outstation tab comes alive with the mode;
// Device Data goes to the selected outstation and the simulated outstation answers.
TEST_F(TabRequestPagesTest, TransponderOutstationTabSendsAndMirrorsBothWays)
{
    // Opens the configuration, then queues the transponder the dialog will return, before the mode
    // switch asks for one.
    TMainForm form(options(), queue, &dialogs);
    ASSERT_TRUE(form.startUp());
    form.action("m_pActionOpenConfiguration")->trigger();
    dialogs.transponders.push_back(5);
    form.action("m_pActionModeTpr")->trigger();
    ASSERT_EQ(form.core().getMode(), OperatingMode::TransponderOutstation);
    app::WindowState& state = form.core().windowState();

    auto* deviceData = control<QPushButton>(form, "m_pButtonTprDeviceData");
    EXPECT_TRUE(deviceData->isEnabled());
    auto* combo = control<QComboBox>(form, "m_pComboBoxOSAddress");
    // Two address entries after the configuration is opened; the timeout pair starts at 10.
    ASSERT_EQ(combo->count(), 2);
    EXPECT_TRUE(combo->isEnabled());
    EXPECT_EQ(control<QSpinBox>(form, "m_pUpDownOSMessageTimeout")->value(), 10);
    EXPECT_EQ(control<QLineEdit>(form, "m_pEditMessageTimeout")->text().toStdString(), "10");
    EXPECT_EQ(form.findChild<QTabWidget*>("m_pPageControl")->tabText(0).toStdString(),
              "Transponder-Outstation");

    // The request is sent only once the simulated link to address 1 is up.
    ASSERT_TRUE(waitFor([&] { return form.core().slaveLookup().isLinkUp(1); }));
    // Log entries at or after this sequence number come from the click, so older entries cannot
    // satisfy the checks.
    const std::uint64_t before = form.core().eventLog().getSequenceNumber();
    deviceData->click();
    // A sent request is an entry for address 1 whose hex text starts with "13 "; rfind at position
    // 0 is a prefix test.
    const auto sentDeviceData = [&] {
        for (const auto& entry : form.core().eventLog().cachedEntries())
            if (entry->getSequenceNumber() >= before && entry->getAddress() == 1 &&
                entry->getHex().rfind("13 ", 0) == 0)
                return true;
        return false;
    };
    EXPECT_TRUE(sentDeviceData());
    // The simulated outstation's answer follows in the log.
    EXPECT_TRUE(waitFor([&] {
        for (const auto& entry : form.core().eventLog().cachedEntries())
            if (entry->getSequenceNumber() > before && entry->getAddress() == 1 &&
                entry->getType() != LogType::System && entry->getHex().rfind("13 ", 0) != 0)
                return true;
        return false;
    }));

    // The user's changes reach the window state and the router.
    auto* defaultBox = control<QCheckBox>(form, "m_pCheckBoxDefault");
    auto* list = control<QListWidget>(form, "m_pCheckListBoxTprOSCtrl");
    // Unticking the default box is recorded in the window state and enables the control list.
    defaultBox->click();
    EXPECT_FALSE(state.isChecked("m_pCheckBoxDefault"));
    EXPECT_TRUE(list->isEnabled());
    list->item(4)->setCheckState(Qt::Checked);
    ASSERT_GE(state.get("m_pCheckListBoxTprOSCtrl").itemChecks.size(), 5u);
    EXPECT_TRUE(state.get("m_pCheckListBoxTprOSCtrl").itemChecks[4]);
    // The spin box is in seconds and the router holds milliseconds: 25 becomes 25000, and the
    // read-only edit shows 25.
    control<QSpinBox>(form, "m_pUpDownOSMessageTimeout")->setValue(25);
    EXPECT_EQ(form.core().router().getMessageTimeout(), 25000);
    EXPECT_EQ(control<QLineEdit>(form, "m_pEditMessageTimeout")->text().toStdString(), "25");
    // Turning timeouts off reaches the router and disables the timeout spin box.
    control<QCheckBox>(form, "m_pCheckBoxEnableTprOSTimeout")->click();
    EXPECT_FALSE(form.core().router().areTimeoutsEnabled());
    EXPECT_FALSE(control<QSpinBox>(form, "m_pUpDownOSMessageTimeout")->isEnabled());

    // The program's changes reach the controls: the OAL form's caption, a program tick.
    state.setCaption(PanelOutstationRequests::kPage, "OAL");
    EXPECT_EQ(form.findChild<QTabWidget*>("m_pPageControl")->tabText(0).toStdString(), "OAL");
    state.setItemChecked("m_pCheckListBoxTprOSCtrl", 6, true);
    EXPECT_EQ(list->item(6)->checkState(), Qt::Checked);

    // Triggering the mode action again leaves the mode: the request button and the list are
    // disabled, and the user's tick on row 4 is cleared.
    form.action("m_pActionModeTpr")->trigger();
    EXPECT_FALSE(deviceData->isEnabled());
    EXPECT_FALSE(list->isEnabled());
    EXPECT_EQ(list->item(4)->checkState(), Qt::Unchecked);
    form.close();
}

}  // namespace
