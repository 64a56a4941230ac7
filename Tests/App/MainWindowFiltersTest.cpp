/*
 * Checks the main window core's log filters, mostly by walking its filter and alert tables instead
 * of naming each action. Each test starts a core with default settings, or restarts it with INI
 * text. It then runs actions by action or handler name and reads back two things: the window
 * state's check marks and the event log's type filters. Snoop-driver frame flags, log file names,
 * view toggles, tool windows and the address filter are checked through the fixture's fakes.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "MainWindowLogFixture.h"

namespace {

using mainwindow_test::LogWindowFixture;
using Row = MainWindowCore::FilterRow;

// Starts a core with default settings before each test; a test that needs settings calls start
// again with INI text.
class MainWindowFiltersTest : public LogWindowFixture {
protected:
    void SetUp() override { start(); }

    // checked reads an action's check mark from the window state; shown reads the event log's
    // filter for a type, true meaning entries of that type are displayed.
    bool checked(std::string_view action) const { return core->windowState().isChecked(action); }
    bool shown(LogType type) const { return core->eventLog().getTypeFilter(type); }
};

TEST_F(MainWindowFiltersTest, TheTableNamesEveryActionAndHandlerOnce)
{
    std::set<std::string_view> actions;
    std::set<std::string_view> handlers;
    for (const Row& row : MainWindowCore::filterTable()) {
        // insert(...).second is false when the name is already in the set, so a repeated action or
        // handler fails with that name in the message.
        EXPECT_TRUE(actions.insert(row.action).second) << row.action;
        EXPECT_TRUE(handlers.insert(row.handler).second) << row.handler;
    }
    // These handler names must each appear exactly once, spelled exactly as written here.
    for (std::string_view handler :
         {"ActionFilterSystemExecute", "ActionFitlerAlertAcknowledgeExecute",
          "ActionFitlerDeviceModificationReplyExecute", "m_pActionFilterFramesExecute",
          "m_pActionFilterLccModeExecute", "ActionFilterGenericOutstationExecute",
          "ActionFilterGenericTransponderExecute", "ActionEtFilterFaultReplyExecute"})
        EXPECT_EQ(handlers.count(handler), 1u) << handler;
    // Every log type but 19, 21 and 81 has a filter.
    std::set<LogType> types;
    // Types come from both tables; an alert row's type is optional and skipped when empty.
    for (const Row& row : MainWindowCore::filterTable())
        types.insert(row.type);
    for (const MainWindowCore::AlertRow& row : MainWindowCore::alertTable())
        if (row.type)
            types.insert(*row.type);
    // A std::set holds each type at most once, so this proves every type but the three listed is
    // present; it does not prove the two tables never share a type.
    for (int t = 0; t < kLogTypeCount; ++t) {
        const bool unfiltered = t == 19 || t == 21 || t == 81;
        EXPECT_EQ(types.count(static_cast<LogType>(t)), unfiltered ? 0u : 1u) << t;
    }
}

// Every handler inverts its check mark and the display of its type, and back again.
TEST_F(MainWindowFiltersTest, EveryFilterHandlerTogglesItsTypeAndCheckMark)
{
    // Each row is toggled twice, first by handler name, then by action name, so
    // executeFilterAction must accept either; the second toggle restores the state, so later rows
    // start from the window's defaults.
    for (const Row& row : MainWindowCore::filterTable()) {
        SCOPED_TRACE(row.action);
        const bool before = checked(row.action);
        // ASSERT stops the test here, because the checks below mean nothing if the name was not
        // recognised.
        ASSERT_TRUE(core->executeFilterAction(row.handler));
        EXPECT_EQ(checked(row.action), !before);
        // The type's display follows the mark: a checked filter shows its type.
        EXPECT_EQ(shown(row.type), !before);
        ASSERT_TRUE(core->executeFilterAction(row.action));
        EXPECT_EQ(checked(row.action), before);
        EXPECT_EQ(shown(row.type), before);
    }
    // An unknown name is rejected with false.
    EXPECT_FALSE(core->executeFilterAction("m_pActionNoSuchFilter"));
}

// The OAL traffic action hides TrafficData and clears its own mark, while the outstation-link
// traffic action keeps its mark: both share the type, so the log filter follows the last action
// while each mark stays separate.
TEST_F(MainWindowFiltersTest, TheOalFiltersShareTheirTypesWithTheOutstationLink)
{
    core->executeFilterAction("m_pActionFilterTrafficDataOAL");
    EXPECT_FALSE(shown(LogType::TrafficData));
    EXPECT_FALSE(checked("m_pActionFilterTrafficDataOAL"));
    EXPECT_TRUE(checked("m_pActionFilterTrafficData"));
}

// The settings as the program starts with them; a key left out keeps its default.
TEST_F(MainWindowFiltersTest, SettingsSetEveryKeptFilterAndAlert)
{
    // Builds INI text with CRLF line ends, one section per name, listing each filter row of that
    // section.
    std::string text;
    for (std::string_view section :
         {"TprOsFiltering", "LccTprFiltering", "InsLccFiltering", "SnoopFiltering", "ETFiltering"}) {
        text += "[" + std::string(section) + "]\r\n";
        for (const Row& row : MainWindowCore::filterTable())
            if (row.section == section)
                text += std::string(row.key) + "=" + (IniParser().*row.setting ? "0" : "1") +
                        "\r\n";
    }
    // Every alert row that has a setting is written as 1.
    text += "[AlertOptions]\r\n";
    for (const MainWindowCore::AlertRow& row : MainWindowCore::alertTable())
        if (row.setting != nullptr)
            text += std::string(row.key) + "=1\r\n";
    // Restarts the core so the text above is read as its settings.
    start(text);
    for (const Row& row : MainWindowCore::filterTable()) {
        if (row.setting == nullptr)
            continue;
        SCOPED_TRACE(row.key);
        const bool expected = !(IniParser().*row.setting);
        EXPECT_EQ(checked(row.action), expected);
        EXPECT_EQ(shown(row.type), expected);
    }
    for (const MainWindowCore::AlertRow& row : MainWindowCore::alertTable()) {
        if (row.setting == nullptr)
            continue;
        SCOPED_TRACE(row.key);
        // Device Failures is read but not applied.
        EXPECT_EQ(checked(row.action), row.category.has_value());
        if (row.category) {
            EXPECT_TRUE(core->services().alerts.getCategoryFilter(*row.category));
        }
        // A row that carries a type also shows that type.
        if (row.type) {
            EXPECT_TRUE(shown(*row.type));
        }
    }
}

TEST_F(MainWindowFiltersTest, MissingSectionsAndBadNumbersReadAsDefaults)
{
    // "abc" is not a number, so maxFileSize keeps its default of 5; logHDLCFrames=1 turns on frame
    // logging, and maxCacheSize reaches the serial device.
    start("[LoggingOptions]\r\nmaxFileSize=abc\r\n[SnoopFiltering]\r\nlogHDLCFrames=1\r\n"
          "[GeneralOptions]\r\nmaxCacheSize=900\r\n");
    EXPECT_EQ(core->settings().maxFileSize, 5);
    EXPECT_TRUE(core->snoopDriver().getLogFrames());
    // The serial device may be null, and the ASSERT keeps the next line from dereferencing it.
    ASSERT_NE(core->serialDevice(), nullptr);
    EXPECT_EQ(core->serialDevice()->getMaxCacheSize(), 900);
    // The defaults: outstation-link filters on, frame kinds off, their description on.
    EXPECT_TRUE(checked("m_pActionFilterDeviceData"));
    EXPECT_FALSE(checked("m_pActionFilterInformationFrames"));
    // An unchecked frame kind hides its type, so mark and type filter agree.
    EXPECT_FALSE(shown(LogType::HdlcInformationFrame));
    EXPECT_TRUE(checked("m_pActionFilterFrameDescription"));
    EXPECT_FALSE(checked("m_pActionRXTimeouts"));
    EXPECT_FALSE(shown(LogType::RxTimeout));
    // Not in the settings: as the window starts them.
    EXPECT_TRUE(checked("m_pActionFilterSystem"));
    EXPECT_FALSE(checked("m_pActionFilterFrames"));
}

TEST_F(MainWindowFiltersTest, HideAllKeepsTheMonitorPassingUnlessFilteringAtSource)
{
    // Hide all clears every type, every table row's mark and the bad-message alert category. The
    // monitor's frame flags stay on because frames are not filtered at the device.
    core->actionFilterHideAll();
    for (int t = 0; t < kLogTypeCount; ++t)
        EXPECT_FALSE(shown(static_cast<LogType>(t))) << t;
    for (const Row& row : MainWindowCore::filterTable())
        EXPECT_FALSE(checked(row.action)) << row.action;
    EXPECT_FALSE(checked("m_pActionBadMessages"));
    EXPECT_FALSE(core->services().alerts.getCategoryFilter(AlertCategory::BadMessage));
    SnoopDriver& monitor = core->snoopDriver();
    EXPECT_TRUE(monitor.getShowInformationFrames());
    EXPECT_TRUE(monitor.getShowSupervisoryFrames());
    EXPECT_TRUE(monitor.getShowUnnumberedFrames());
    EXPECT_TRUE(monitor.getShowUnnumberedInformationFrames());
    EXPECT_TRUE(monitor.getShowFrameDescription());

    // Sets the mark directly in the window state, without running an action.
    core->windowState().setChecked("m_pActionFilterFramesAtDevice", true);
    // With filtering at the device on, hide all also turns the monitor's frame kinds and
    // description off.
    core->actionFilterHideAll();
    EXPECT_FALSE(monitor.getShowInformationFrames());
    EXPECT_FALSE(monitor.getShowFrameDescription());

    // Show all displays every type, checks these actions and restores the monitor flags;
    // m_pActionDeviceFailure stays unchecked.
    core->actionFilterShowAll();
    for (int t = 0; t < kLogTypeCount; ++t)
        EXPECT_TRUE(shown(static_cast<LogType>(t))) << t;
    EXPECT_TRUE(checked("m_pActionFilterTraceScript"));
    EXPECT_TRUE(checked("m_pActionUnverifiedMessages"));
    EXPECT_FALSE(checked("m_pActionDeviceFailure"));
    EXPECT_TRUE(monitor.getShowInformationFrames());
    EXPECT_TRUE(monitor.getShowFrameDescription());
}

TEST_F(MainWindowFiltersTest, FrameFiltersSetTheMonitorOnlyWhenFilteringAtSource)
{
    core->executeFilterAction("m_pActionFilterInformationFrames");  // on
    core->executeFilterAction("m_pActionFilterInformationFrames");  // off again
    // Without filtering at the device, toggling the frame filter leaves the monitor showing
    // information frames.
    EXPECT_TRUE(core->snoopDriver().getShowInformationFrames());
    core->windowState().setChecked("m_pActionFilterFramesAtDevice", true);
    core->executeFilterAction("m_pActionFilterInformationFrames");
    // After 167 the filter was off, so this toggle turns it on and the monitor keeps showing; the
    // next toggle turns it off and the monitor stops.
    EXPECT_TRUE(core->snoopDriver().getShowInformationFrames());
    core->executeFilterAction("m_pActionFilterInformationFrames");
    EXPECT_FALSE(core->snoopDriver().getShowInformationFrames());

    // HDLC Frames switches the four kinds and type 14 together, not the description.
    core->executeFilterAction("m_pActionFilterFramesExecute");
    // The handler checks the group action and all four frame kinds.
    for (std::string_view action :
         {"m_pActionFilterFrames", "m_pActionFilterInformationFrames",
          "m_pActionFilterSupervisoryFrames", "m_pActionFilterUnnumberedFrames",
          "m_pActionFilterUnnumberedInformationFrames"})
        EXPECT_TRUE(checked(action)) << action;
    EXPECT_TRUE(shown(LogType::HdlcFrame));
    EXPECT_TRUE(shown(LogType::HdlcUnnumberedInformationFrame));
    EXPECT_TRUE(checked("m_pActionFilterFrameDescription"));
    // The action name toggles the group back off. This hides the supervisory type and, with
    // filtering at the device still checked, turns off the monitor's supervisory flag; the
    // description type stays shown.
    core->executeFilterAction("m_pActionFilterFrames");
    EXPECT_FALSE(shown(LogType::HdlcSupervisoryFrame));
    EXPECT_FALSE(core->snoopDriver().getShowSupervisoryFrames());
    EXPECT_TRUE(shown(LogType::HdlcFrameDescription));
}

TEST_F(MainWindowFiltersTest, ChangeLogFilenameInOffSetsTheOffModeName)
{
    // In off mode the dialog opens in the Logs folder. The chosen file's folder becomes the log
    // folder, and the file becomes both the off-mode name and the event log's file.
    const std::string chosen = folder.file("chosen/run.log");
    windows.logName = chosen;
    core->actionLogFilename();
    EXPECT_EQ(windows.askedFolder, folder.file("Logs/"));
    EXPECT_EQ(core->getLogFolder(), folder.file("chosen/"));
    EXPECT_EQ(core->getOffModeLogFileName(), chosen);
    EXPECT_EQ(core->eventLog().getFileName(), chosen);

    windows.logName.reset();  // Cancel changes nothing
    // logName is empty, so the fake dialog returns no file.
    core->actionLogFilename();
    EXPECT_EQ(core->getOffModeLogFileName(), chosen);
}

TEST_F(MainWindowFiltersTest, ChangeLogFilenameInTransponderOutstationServesTheModeOnly)
{
    // The transponder mode needs a loaded site; 5 is queued as the dialog's transponder answer.
    ASSERT_TRUE(core->loadConfiguration(site()));
    dialogs.transponders.push_back(5);
    core->actionModeTpr();
    ASSERT_EQ(core->getMode(), OperatingMode::TransponderOutstation);
    const std::string offName = core->getOffModeLogFileName();
    const std::string chosen = folder.file("run.log");
    windows.logName = chosen;
    core->actionLogFilename();
    EXPECT_EQ(core->eventLog().getFileName(), chosen);
    // In this mode the chosen name goes to the event log only; the off-mode name is kept and comes
    // back on returning to off mode.
    EXPECT_EQ(core->getOffModeLogFileName(), offName);
    core->actionModeOff();
    EXPECT_EQ(core->eventLog().getFileName(), offName);
}

TEST_F(MainWindowFiltersTest, ViewOptionsAndClearLogScreen)
{
    core->actionViewDescription();
    core->actionViewHexadecimal();
    core->actionAutoScroll();
    // One call each turns description, hex and auto scroll off; the auto scroll mark follows, and
    // a second call turns scrolling back on.
    EXPECT_FALSE(displayer.getShowDescription());
    EXPECT_FALSE(displayer.getShowHex());
    EXPECT_FALSE(displayer.getAutoScroll());
    EXPECT_FALSE(checked("m_pActionAutoScroll"));
    core->actionAutoScroll();
    EXPECT_TRUE(displayer.getAutoScroll());

    core->eventLog().logSystem("A", "B");
    dialogs.confirmAnswer = false;
    // A refused confirmation keeps the records; an accepted one clears them.
    core->actionDeleteLogs();
    EXPECT_FALSE(records().empty());
    dialogs.confirmAnswer = true;
    core->actionDeleteLogs();
    EXPECT_EQ(dialogs.confirmed.back(), "Are you sure you want to clear all logs?");
    EXPECT_TRUE(records().empty());
}

TEST_F(MainWindowFiltersTest, ToolWindowsHideTheOthersOnlyWhenClutterIsPrevented)
{
    windows.alerts = true;
    windows.script = true;
    // With clutter prevention on at start, showing the data view hides the alert and script
    // windows and checks its tool button; a second call hides it.
    core->actionViewData();
    EXPECT_TRUE(info.shown);
    EXPECT_FALSE(windows.alerts);
    EXPECT_FALSE(windows.script);
    EXPECT_TRUE(core->windowState().isChecked(app::names::kToolButtonViewData));
    core->actionViewData();
    EXPECT_FALSE(info.shown);

    // With clutter prevention off, opening the script window leaves the alert window open.
    core->settings().preventWindowClutter = false;
    windows.alerts = true;
    core->actionViewScript();
    EXPECT_TRUE(windows.script);
    EXPECT_TRUE(windows.alerts);
}

TEST_F(MainWindowFiltersTest, FilterOnAddressIsRemovedAtOnceWithoutAnAddressRule)
{
    core->eventLog().setDeviceFilter(9);
    // With no address rule set, the action leaves the mark unchecked and turns off the device
    // filter set above.
    core->actionFilterOnAddress();
    EXPECT_FALSE(checked("m_pViewFilterOnAddress"));
    EXPECT_FALSE(core->eventLog().isDeviceFilterOn());

    int applied = 0;
    core->setAddressFilterRule([&applied] { ++applied; });
    // With a rule set, the action runs it once and checks the mark.
    core->actionFilterOnAddress();
    EXPECT_EQ(applied, 1);
    EXPECT_TRUE(checked("m_pViewFilterOnAddress"));
}

}  // namespace
