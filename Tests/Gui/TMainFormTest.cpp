/*
 * Exercises the main window, with the fixture's AnsweringDialogs answering every dialog. The tests
 * check that actions and tab pages exist under their names, and that loading the sample site and
 * entering transponder-outstation mode makes the polls reach the simulated outstations. They check
 * that interface rules enable and check actions through the window state, that controls added
 * later mirror that state in both directions, and that reopen items load or drop their files.
 * Replies and menu rebuilds can land after the triggering call returns, so those checks wait with
 * waitFor.
 */
#include "Gui/TInfoForm.h"
#include "Gui/TMainForm.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QLabel>
#include <QListView>
#include <QTabWidget>

#include "App/InterfaceRules.h"
#include "Gui/LogView.h"
#include "Gui/TestApplication.h"
#include "Logger/LogEntry.h"
#include "Platform/UiEventQueue.h"
#include "MainFormFixture.h"
#include "Support/TemporaryFolder.h"
#include "Support/WaitFor.h"

namespace {

using mainform_test::AnsweringDialogs;
using mainform_test::dataFolder;
using mainform_test::waitFor;

class TMainFormTest : public mainform_test::MainFormFixture<AnsweringDialogs> {
protected:
    // Matches each cached entry's summary text exactly. An empty log gives false.
    bool logHas(TMainForm& form, const std::string& summary)
    {
        for (const auto& entry : form.core().eventLog().cachedEntries())
            if (entry->getSummaryText() == summary)
                return true;
        return false;
    }

    // Searches each entry's getSummary() for a substring rather than matching getSummaryText()
    // exactly. This is how words such as ALERT or TRAFFIC are found inside decoded summaries.
    bool logHasText(TMainForm& form, const std::string& text)
    {
        for (const auto& entry : form.core().eventLog().cachedEntries())
            if (entry->getSummary().find(text) != std::string::npos)
                return true;
        return false;
    }
};

TEST_F(TMainFormTest, ActionsAndPanelsCarryTheirNames)
{
    TMainForm form(options(), queue, &dialogs);
    ASSERT_TRUE(form.startUp());
    // Google Test evaluates the streamed message only when the expectation fails, so front() is
    // reached only when boxes is not empty.
    EXPECT_TRUE(dialogs.boxes.empty()) << dialogs.boxes.front();  // the reply script loaded

    for (const char* name :
         {"m_pActionOpenConfiguration", "m_pActionCloseConfiguration", "m_pActionExit",
          "m_pActionModeOff", "m_pActionModeTpr", "m_pActionModeLcc", "m_pActionModeOutstation",
          "m_pActionModeTprSim", "m_pActionModeLccSim", "m_pActionModeMonitor",
          "m_pActionModeOal", "m_pActionModeIns", "m_pActionLink2400Baud",
          "m_pActionLink4800Baud", "m_pActionLink9600Baud", "m_pActionZeroStats"})
        EXPECT_NE(form.action(name), nullptr) << name;
    for (const char* page : {"m_pTabSheetTpr", "m_pTabSheetLcc", "m_pTabSheetOsSim",
                             "m_pTabSheetTprSim", "m_pTabSheetLccSim"})
        EXPECT_NE(form.control(page), nullptr) << page;
    // At start-up, status panel 5 reads "Test" and 4800 baud is the checked link speed.
    EXPECT_EQ(form.statusPanel(5)->text(), "Test");
    EXPECT_TRUE(form.action("m_pActionLink4800Baud")->isChecked());
    EXPECT_FALSE(form.action("m_pActionModeTpr")->isEnabled());  // nothing loaded yet
}

TEST_F(TMainFormTest, SampleSiteEntersTransponderOutstationAndPolls)
{
    TMainForm form(options(), queue, &dialogs);
    ASSERT_TRUE(form.startUp());
    // The answering dialogs give Open Configuration the sample site. The mode actions become
    // enabled only after it has loaded.
    form.action("m_pActionOpenConfiguration")->trigger();
    ASSERT_TRUE(form.core().isConfigurationLoaded());
    ASSERT_TRUE(form.action("m_pActionModeTpr")->isEnabled());

    // Queues transponder 5 as the answer to the transponder selection that entering the mode asks
    // for. Without it, the entry is cancelled, as the rules test shows.
    dialogs.transponders.push_back(5);
    form.action("m_pActionModeTpr")->trigger();
    EXPECT_EQ(form.core().getMode(), OperatingMode::TransponderOutstation);
    EXPECT_TRUE(form.action("m_pActionModeTpr")->isChecked());
    EXPECT_EQ(form.statusPanel(0)->text(), "VESK in Transponder-Outstation Mode");

    // The polls reach the simulated outstations; the alert and traffic data of their replies
    // are decoded into the event pane.
    ASSERT_TRUE(waitFor([&] { return form.core().slaveLookup().isLinkUp(1); }));
    // Polling runs away from the test thread, so the decoded records are awaited rather than read
    // at once.
    EXPECT_TRUE(waitFor([&] { return logHasText(form, "ALERT"); }));
    EXPECT_TRUE(waitFor([&] { return logHasText(form, "TRAFFIC"); }));
    EXPECT_TRUE(waitFor([&] {
        return form.findChild<LogView*>()->listBox()->model()->rowCount() >= 5;
    }));
    // The information window follows the model: the answering outstation's title says so.
    EXPECT_TRUE(waitFor([&] {
        // The outstation's title in the information window changes as the model sees replies, so
        // the text is polled until it says the outstation is responding.
        return form.infoForm().treeText().find("Connected; Responding") != std::string::npos;
    }));

    // Triggering the checked mode action again leaves the mode. The mode goes to Off, Off becomes
    // checked, and IDLE is logged.
    form.action("m_pActionModeTpr")->trigger();
    EXPECT_EQ(form.core().getMode(), OperatingMode::Off);
    EXPECT_TRUE(form.action("m_pActionModeOff")->isChecked());
    EXPECT_TRUE(logHas(form, "IDLE"));

    form.close();
    // Closing the window logs SHUTDOWN. The log stays readable through form afterwards.
    EXPECT_TRUE(logHas(form, "SHUTDOWN"));
}

TEST_F(TMainFormTest, RulesReachTheActionsThroughTheWindowState)
{
    TMainForm form(options(), queue, &dialogs);
    ASSERT_TRUE(form.startUp());
    // Off with nothing loaded: only the starting points are usable.
    for (const char* name : {"m_pActionOpenConfiguration", "m_pActionOpenSimFile",
                             "m_pActionOpenScript", "m_pActionNewConfiguration"})
        EXPECT_TRUE(form.action(name)->isEnabled()) << name;
    for (const char* name : {"m_pActionCloseConfiguration", "m_pActionCloseSimFile",
                             "m_pActionCloseScript", "m_pActionHaltScript", "m_pActionModeOff",
                             "m_pActionResetDynamicData"})
        EXPECT_FALSE(form.action(name)->isEnabled()) << name;
    auto* reopen = qobject_cast<QMenu*>(form.control("m_pMenuFileReopen"));
    ASSERT_NE(reopen, nullptr);
    EXPECT_FALSE(reopen->menuAction()->isEnabled());
    // Panel 2 names the loaded configuration file, or says there is none.
    EXPECT_EQ(form.statusPanel(2)->text(), "No configuration loaded");

    form.action("m_pActionOpenConfiguration")->trigger();
    ASSERT_TRUE(form.core().isConfigurationLoaded());
    EXPECT_TRUE(form.action("m_pActionCloseConfiguration")->isEnabled());
    EXPECT_TRUE(form.action("m_pActionModeLcc")->isEnabled());
    EXPECT_EQ(form.statusPanel(2)->text(), "site.mot");
    EXPECT_EQ(form.statusPanel(1)->text(), "Issue 3");
    ASSERT_TRUE(reopen->menuAction()->isEnabled());
    // The reopen menu holds one item, the file just opened, shown as "&0 " followed by its full
    // path.
    ASSERT_EQ(reopen->actions().size(), 1);
    EXPECT_EQ(reopen->actions()[0]->text().toStdString(),
              "&0 " + (dataFolder() / "site.mot").string());

    // Unchecking the checked mode action leaves the mode; its check follows the rules.
    dialogs.transponders.push_back(5);
    form.action("m_pActionModeTpr")->trigger();
    ASSERT_EQ(form.core().getMode(), OperatingMode::TransponderOutstation);
    // While a mode is active, Open Configuration and the reopen menu are disabled.
    EXPECT_FALSE(form.action("m_pActionOpenConfiguration")->isEnabled());
    EXPECT_FALSE(reopen->menuAction()->isEnabled());
    EXPECT_TRUE(form.action("m_pActionModeTpr")->isChecked());
    EXPECT_FALSE(form.action("m_pActionModeOff")->isChecked());
    form.action("m_pActionModeTpr")->trigger();
    EXPECT_EQ(form.core().getMode(), OperatingMode::Off);
    EXPECT_FALSE(form.action("m_pActionModeTpr")->isChecked());
    EXPECT_TRUE(form.action("m_pActionModeOff")->isChecked());

    // A cancelled entry leaves the action unchecked, though the click checked it.
    form.action("m_pActionModeTpr")->trigger();
    // No transponder is queued this time, so the selection is cancelled and the mode stays Off.
    EXPECT_EQ(form.core().getMode(), OperatingMode::Off);
    EXPECT_FALSE(form.action("m_pActionModeTpr")->isChecked());
}

TEST_F(TMainFormTest, ControlsMirrorTheWindowStateBothWays)
{
    TMainForm form(options(), queue, &dialogs);
    ASSERT_TRUE(form.startUp());
    app::WindowState& state = form.core().windowState();

    // Controls made after the window, under names of their own.
    auto* box = new QCheckBox("Default", &form);
    box->setObjectName("m_pCheckBoxMirrored");
    auto* combo = new QComboBox(&form);
    combo->setObjectName("m_pComboBoxMirrored");
    // The state takes a name before any control carries it. mirrorControl applies the stored
    // disabled flag when the box is attached.
    state.setEnabled("m_pCheckBoxMirrored", false);  // set before the control exists
    form.mirrorControl(box);
    form.mirrorControl(combo);
    EXPECT_FALSE(box->isEnabled());

    // From the program to the control, without the user's handlers seeing it.
    int userChanges = 0;
    // Counts only changes whose origin is User. The program-made changes below arrive with another
    // origin, so the count stays 0.
    state.addObserver([&](const std::string&, app::PropertySet, app::ChangeOrigin origin) {
        userChanges += origin == app::ChangeOrigin::User;
    });
    state.setEnabled("m_pCheckBoxMirrored", true);
    state.setChecked("m_pCheckBoxMirrored", true);
    state.setItems("m_pComboBoxMirrored", std::vector<std::string>{"A", "B"});
    state.setSelectedIndex("m_pComboBoxMirrored", 1);
    EXPECT_TRUE(box->isEnabled());
    EXPECT_TRUE(box->isChecked());
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_EQ(userChanges, 0);

    // From the user to the state.
    box->click();
    EXPECT_FALSE(state.isChecked("m_pCheckBoxMirrored"));
    combo->setCurrentIndex(0);
    EXPECT_EQ(state.get("m_pComboBoxMirrored").selectedIndex, 0);
    auto* tabs = qobject_cast<QTabWidget*>(form.control("m_pPageControl"));
    ASSERT_NE(tabs, nullptr);
    tabs->setCurrentIndex(2);
    EXPECT_EQ(state.get("m_pPageControl").selectedIndex, 2);
    EXPECT_EQ(userChanges, 3);

    // The name stays with its control: the state reaches it through the window, not a search.
    EXPECT_EQ(form.control("m_pCheckBoxMirrored"), box);
    EXPECT_EQ(form.control("m_pComboBoxMirrored"), combo);

    // The status-bar panels are mirrored as the items of the status bar.
    state.setItem(app::names::kStatusBar, 4, "elsewhere.msf");
    // Item 4 of the status bar's state is shown on panel 4.
    EXPECT_EQ(form.statusPanel(4)->text(), "elsewhere.msf");
}

TEST_F(TMainFormTest, ReopenMenuItemsLoadTheirFiles)
{
    TMainForm form(options(), queue, &dialogs);
    ASSERT_TRUE(form.startUp());
    // Two recent files of different kinds are added. The .mot path points into the temporary
    // folder and the test never writes that file.
    form.core().settings().addRecentFile((dataFolder() / "site.msf").string());
    form.core().settings().addRecentFile(folder.file("gone.mot"));
    form.core().rebuildReopenMenu();
    form.core().updateInterface();
    auto* reopen = qobject_cast<QMenu*>(form.control("m_pMenuFileReopen"));
    ASSERT_NE(reopen, nullptr);
    ASSERT_EQ(reopen->actions().size(), 3);  // the .mot, a separator, the .msf
    EXPECT_TRUE(reopen->actions()[1]->isSeparator());
    EXPECT_EQ(reopen->actions()[2]->statusTip().toStdString(),
              (dataFolder() / "site.msf").string());

    // The rebuilt menu lists the .mot first. Triggering it reports the missing file and removes
    // the item, and both happen after the call returns, hence the waits.
    reopen->actions()[0]->trigger();
    ASSERT_TRUE(waitFor([&] { return !dialogs.boxes.empty(); }));
    EXPECT_EQ(dialogs.boxes.back(), "Load Failed|File no longer exists and will be removed");
    // The group's separator stays ahead of the simulation file.
    ASSERT_TRUE(waitFor([&] { return reopen->actions().size() == 2; }));
    // After the removal the separator is item 0, so item 1 is the .msf.
    reopen->actions()[1]->trigger();
    ASSERT_TRUE(waitFor([&] { return form.core().isSimulationLoaded(); }));
    EXPECT_TRUE(form.action("m_pActionCloseSimFile")->isEnabled());
    // A loaded simulation file enables Close Sim File. Close Configuration stays disabled because
    // no configuration was loaded.
    EXPECT_FALSE(form.action("m_pActionCloseConfiguration")->isEnabled());
}

}  // namespace
