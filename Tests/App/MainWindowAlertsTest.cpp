/*
 * Tests the alert side of the main window's logic: the alert filter actions, the Device Failures
 * mark, jumping from an alert to its event log entry, and viewing and clearing alerts. Each test
 * starts a core in SetUp and then works only through its action methods. It checks three things
 * the core keeps apart: the check and enable marks in windowState, the AlertLogger's category
 * filters, and the event log's type filters. The fixture's fake dialogs, windows and displayer
 * record the boxes, focus and selection that result.
 */
#include <gtest/gtest.h>

#include <string>

#include "MainWindowLogFixture.h"
#include "Platform/UiEventQueue.h"

namespace {

using namespace app::names;
using mainwindow_test::LogWindowFixture;
using AlertRow = MainWindowCore::AlertRow;

// SetUp starts the core before every test, so each test can use core directly; checked reads the
// check mark that windowState holds for an action name.
class MainWindowAlertsTest : public LogWindowFixture {
protected:
    void SetUp() override { start(); }
    bool checked(std::string_view action) const { return core->windowState().isChecked(action); }
};

// One row of the table below: the action's name, the alert category it switches, and the log type
// index it also switches, or -1 when it has no log type.
struct AlertCase {
    const char* action;
    AlertCategory category;
    int type;  // -1: none
};

// Each category action switches its category and its log type together.
TEST_F(MainWindowAlertsTest, EachCategoryActionSwitchesItsCategoryAndType)
{
    const AlertCase cases[] = {
        {"m_pActionInvalidFrames", AlertCategory::InvalidFrame, 83},
        {"m_pActionFrameRejects", AlertCategory::FrameReject, 84},
        {"m_pActionRXFailures", AlertCategory::ReceiveFailure, 86},
        {"m_pActionTXFailures", AlertCategory::TransmitFailure, 85},
        {"m_pActionTXErrors", AlertCategory::TransmitError, 87},
        {"m_pActionBadMessages", AlertCategory::BadMessage, 89},
        {"m_pActionUnverifiedMessages", AlertCategory::InconsistentMessage, -1},
        {"m_pActionRXTimeouts", AlertCategory::ReceiveTimeout, 88},
    };
    AlertLogger& alerts = core->services().alerts;
    for (const AlertCase& c : cases) {
        SCOPED_TRACE(c.action);
        ASSERT_FALSE(checked(c.action));
        // All log types and all categories are switched back on at each pass, so every case starts
        // from the same state whatever the previous case turned off.
        core->eventLog().setAllTypeFilters(true);
        alerts.showAll();
        // The bare action name only sets the mark, and the category stays shown; the same name
        // with "Execute" appended clears the mark and hides both the category and its log type.
        ASSERT_TRUE(core->executeFilterAction(c.action));  // off at start: now on
        EXPECT_TRUE(checked(c.action));
        EXPECT_TRUE(alerts.getCategoryFilter(c.category));
        ASSERT_TRUE(core->executeFilterAction(std::string(c.action) + "Execute"));
        EXPECT_FALSE(checked(c.action));
        EXPECT_FALSE(alerts.getCategoryFilter(c.category));
        if (c.type >= 0) {
            EXPECT_FALSE(core->eventLog().getTypeFilter(static_cast<LogType>(c.type)));
        } else {
            // Inconsistent Messege has no log type: the event list is left alone.
            for (int t = 83; t <= 89; ++t)
                EXPECT_TRUE(core->eventLog().getTypeFilter(static_cast<LogType>(t)));
        }
    }
}

// Device Failures has no row in the table because executing it changes nothing but its own mark:
// every one of kAlertCategoryCount categories and kLogTypeCount types stays on.
TEST_F(MainWindowAlertsTest, DeviceFailuresChangesOnlyItsCheckMark)
{
    core->eventLog().setAllTypeFilters(true);
    core->services().alerts.showAll();
    core->executeFilterAction("m_pActionDeviceFailureExecute");
    EXPECT_TRUE(checked("m_pActionDeviceFailure"));
    for (int c = 0; c < kAlertCategoryCount; ++c)
        EXPECT_TRUE(core->services().alerts.getCategoryFilter(toAlertCategory(c)));
    for (int t = 0; t < kLogTypeCount; ++t)
        EXPECT_TRUE(core->eventLog().getTypeFilter(static_cast<LogType>(t)));
}

TEST_F(MainWindowAlertsTest, BadMessageLeavesTheModeActionsDisabledUntilTheRulesRun)
{
    // A site is loaded first so that the Transponder mode action starts out enabled; otherwise its
    // disabling would prove nothing.
    ASSERT_TRUE(core->loadConfiguration(site()));
    ASSERT_TRUE(core->windowState().isEnabled(kActionModeTpr));
    core->executeFilterAction("m_pActionBadMessages");
    for (std::string_view action : {kActionModeMonitor, kActionModeLcc, kActionModeTpr,
                                    kActionModeOutstation, kActionModeTprSim, kActionModeLccSim})
        EXPECT_FALSE(core->windowState().isEnabled(action)) << action;
    // Only this call makes the mode actions enabled again; the filter action does not.
    core->updateInterface();
    EXPECT_TRUE(core->windowState().isEnabled(kActionModeTpr));
}

TEST_F(MainWindowAlertsTest, SynchroniseSelectsTheEntryOrSaysItIsGone)
{
    core->eventLog().logSystem("FIRST", "");
    // logSystem returns a 64-bit sequence number, which synchroniseAlertLogs takes as its low and
    // high 32-bit halves; for example 0x100000002 is passed as 2 and 1.
    const std::uint64_t sequence = core->eventLog().logSystem("SECOND", "");
    core->eventLog().logSystem("THIRD", "");
    // The display updates are applied first so that the displayer holds the three entries before
    // it is asked to select one.
    core->eventLog().applyDisplayUpdates();
    core->synchroniseAlertLogs(static_cast<std::uint32_t>(sequence),
                               static_cast<std::uint32_t>(sequence >> 32));
    EXPECT_EQ(windows.focused, 1);
    EXPECT_TRUE(dialogs.boxes.empty());
    ASSERT_GE(displayer.getSelectedIndex(), 0);
    EXPECT_EQ(displayer.entryAt(displayer.getSelectedIndex())->getSummaryText(), "SECOND");

    // Once the logs are deleted, the same sequence no longer matches any entry, so the core shows
    // a box instead of selecting.
    core->actionDeleteLogs();
    core->eventLog().applyDisplayUpdates();
    core->synchroniseAlertLogs(static_cast<std::uint32_t>(sequence),
                               static_cast<std::uint32_t>(sequence >> 32));
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0], "Synchronisation Error|Unable to synchronise alert logs!\r\rLog "
                                "may have been deleted or is currently filtered.");
}

TEST_F(MainWindowAlertsTest, ViewAlertsAndClearSystemAlerts)
{
    core->actionViewAlerts();
    EXPECT_TRUE(windows.alerts);
    EXPECT_TRUE(checked("m_pActionViewAlertDialog"));
    core->actionViewAlerts();
    EXPECT_FALSE(windows.alerts);
    EXPECT_FALSE(checked("m_pActionViewAlertDialog"));

    AlertLogger& alerts = core->services().alerts;
    alerts.enable();
    alerts.addAlert(PrecisionTimestamp(), "BAD MESSAGE", "", AlertCategory::BadMessage, 1);
    ASSERT_EQ(alerts.getTotalCount(), 1);
    // Answered No, the clear is refused and the one alert stays; answered Yes, the confirm text is
    // recorded and the count goes to zero.
    dialogs.confirmAnswer = false;
    core->actionClearAlerts();
    EXPECT_EQ(alerts.getTotalCount(), 1);
    dialogs.confirmAnswer = true;
    core->actionClearAlerts();
    EXPECT_EQ(dialogs.confirmed.back(), "Are you sure you want to clear all alerts?");
    EXPECT_EQ(alerts.getTotalCount(), 0);
}

}  // namespace
