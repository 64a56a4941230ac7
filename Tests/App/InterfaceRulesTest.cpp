/*
 * Checks app::computeInterface, which turns an InterfaceInputs snapshot (mode, loaded files,
 * script and replay state, switches) into InterfaceOutputs. The outputs hold enabled and checked
 * rules in general and mode groups, optional command-panel states, image indexes and status-bar
 * texts. Table-driven tests walk every operating mode and each general rule, reading results
 * through helpers that gather enabled or checked names from fixed control lists. The last tests
 * drive app::updateInterface and applyInterface against a WindowState. A panels subclass records
 * the order of panel calls, showing that values read back from the state feed the rules and that
 * the script's rules run after the panels.
 */
#include "App/InterfaceRules.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using app::CommandPanel;
using app::InterfaceInputs;
using app::InterfaceOutputs;
using M = OperatingMode;
namespace n = app::names;

// Every control the general rules govern.
const std::vector<std::string_view> kGeneral = {
    n::kMenuFileReopen,
    n::kActionNewConfiguration,
    n::kActionOpenConfiguration,
    n::kActionOpenScript,
    n::kActionOpenSimFile,
    n::kActionCloseConfiguration,
    n::kActionCloseScript,
    n::kActionCloseSimFile,
    n::kActionViewScript,
    n::kActionViewData,
    n::kActionZeroStats,
    n::kActionResetDynamicData,
    n::kActionModeOff,
    n::kActionModeLcc,
    n::kActionModeOal,
    n::kActionModeTpr,
    n::kActionModeOutstation,
    n::kActionModeTprSim,
    n::kActionModeIns,
    n::kActionModeLccSim,
    n::kActionSlaveAutoScan,
    n::kActionModeMonitor,
    n::kActionRunScript,
    n::kActionHaltScript,
    n::kActionViewConfiguration,
    n::kActionClearMsgQueue,
    n::kActionViewMsgQueue,
    n::kActionImportHDLC,
    n::kActionPlay,
    n::kActionStep,
    n::kActionStop,
    n::kActionCloseHDLC,
    n::kButtonConnect,
    n::kSelectSccDevice,
};

// The nine mode actions. Each mode row expects exactly its own action among them to be checked, or
// none for replay.
const std::vector<std::string_view> kModeActions = {
    n::kActionModeOff,        n::kActionModeTpr,    n::kActionModeLcc,
    n::kActionModeOutstation, n::kActionModeTprSim, n::kActionModeMonitor,
    n::kActionModeIns,        n::kActionModeLccSim, n::kActionModeOal,
};

// The general-rule controls enabled by these outputs.
std::set<std::string_view> enabledGeneral(const InterfaceOutputs& out)
{
    // A name missing from the general group fails the test but is then skipped. A rule whose
    // enabled value is unset counts as off, so the result holds only the names positively enabled.
    std::set<std::string_view> on;
    for (std::string_view name : kGeneral) {
        const auto enabled = out.general.find(name);
        EXPECT_TRUE(enabled.has_value()) << name;
        if (enabled && enabled->enabled.value_or(false))
            on.insert(name);
    }
    return on;
}

// Every mode action must get an explicit checked value, false included, or the expectation fails.
// Only the names checked true are returned.
std::set<std::string_view> checkedModeActions(const InterfaceOutputs& out)
{
    std::set<std::string_view> on;
    for (std::string_view name : kModeActions) {
        const auto checked = out.checked(name);
        EXPECT_TRUE(checked.has_value()) << name;
        if (checked.value_or(false))
            on.insert(name);
    }
    return on;
}

// Starting point for most rows: the given mode with a configuration loaded and every other input
// at its default.
InterfaceInputs loaded(M mode)
{
    InterfaceInputs in;
    in.mode = mode;
    in.configurationLoaded = true;
    return in;
}

TEST(InterfaceRulesTest, OffWithNothingLoadedLeavesOnlyTheStartingPoints)
{
    InterfaceInputs in;
    // Two recent files are enough to qualify Reopen; the second half sets the count to 0 to show
    // Reopen going off.
    in.reopenItemCount = 2;
    const InterfaceOutputs out = app::computeInterface(in);
    const std::set<std::string_view> expected = {
        n::kMenuFileReopen,      n::kActionNewConfiguration,  n::kActionOpenConfiguration,
        n::kActionOpenScript,    n::kActionOpenSimFile,       n::kActionModeMonitor,
        n::kActionSlaveAutoScan, n::kActionViewConfiguration, n::kActionClearMsgQueue,
        n::kActionViewMsgQueue,  n::kActionImportHDLC,        n::kSelectSccDevice,
        n::kButtonConnect,
    };
    EXPECT_EQ(enabledGeneral(out), expected);
    ASSERT_TRUE(out.panels);
    // With no mode running, no command panel is enabled.
    for (std::size_t i = 0; i < app::kCommandPanelCount; ++i)
        EXPECT_FALSE((*out.panels)[i].enabled) << i;
    EXPECT_EQ(checkedModeActions(out), std::set<std::string_view>({n::kActionModeOff}));
    // In Off the tool buttons get an explicit false, raised, rather than being left unset.
    EXPECT_EQ(out.checked(n::kToolButtonModeLcc), false);
    EXPECT_EQ(out.checked(n::kToolButtonModeOal), false);
    EXPECT_EQ(out.enabled(n::kButtonIPOsSimConnection), false);
    // The IP simulation panel's flag is true in every mode but its own, so it is set here in Off
    // too.
    EXPECT_TRUE(out.panel(CommandPanel::IpOutstationSim).flag);

    // No recent files: no Reopen; test mode: no Auto Scan.
    in.reopenItemCount = 0;
    // Test mode is what takes Auto Scan away; every other input stays as it was.
    in.testMode = true;
    const InterfaceOutputs bare = app::computeInterface(in);
    EXPECT_EQ(bare.enabled(n::kMenuFileReopen), false);
    EXPECT_EQ(bare.enabled(n::kActionSlaveAutoScan), false);
}

// One row per window mode: the live panel (with its form flag), the checked mode action and
// what else the mode sets.
struct ModeRow {
    M mode;
    // nullopt for the monitors, which light no panel at all.
    std::optional<CommandPanel> panel;
    // panelEnabled and panelFlag apply only to the live panel. Every other panel is expected
    // disabled with its flag false, apart from the IP simulation panel's flag.
    bool panelEnabled;
    bool panelFlag;
    std::string_view checkedAction;  // empty: none
    // Each pair must match out.checked exactly. false means an explicit false, not an unset value.
    std::vector<std::pair<std::string_view, bool>> alsoChecked;
    std::vector<std::pair<std::string_view, bool>> alsoEnabled;
};

TEST(InterfaceRulesTest, EachModeLightsItsPanelAndChecksItsAction)
{
    // The OAL rows keep their panel disabled but set its flag. InstationLcc and InstationLccIp
    // share one panel. HdlcReplay checks no mode action and has Play unchecked.
    const ModeRow rows[] = {
        {M::TransponderOutstation,
         CommandPanel::OutstationLink,
         true,
         false,
         n::kActionModeTpr,
         {{n::kCheckBoxDefault, true}},
         {}},
        {M::LccTransponder,
         CommandPanel::TransponderLink,
         true,
         false,
         n::kActionModeLcc,
         {{n::kToolButtonModeLcc, true}},
         {}},
        {M::OutstationSimulation,
         CommandPanel::OutstationSim,
         true,
         false,
         n::kActionModeOutstation,
         {},
         {}},
        {M::TransponderSimulation,
         CommandPanel::TransponderSim,
         true,
         false,
         n::kActionModeTprSim,
         {},
         {}},
        {M::LccSimulation, CommandPanel::LccSim, true, false, n::kActionModeLccSim, {}, {}},
        {M::InstationOutstation,
         CommandPanel::InstationOutstation,
         true,
         false,
         n::kActionModeIns,
         {{n::kActionRecord, false}, {n::kCheckBoxIpDefault, true}},
         {{n::kActionRecord, false}}},
        {M::InstationLcc, CommandPanel::InstationLcc, true, false, n::kActionModeIns, {}, {}},
        {M::InstationLccIp, CommandPanel::InstationLcc, true, false, n::kActionModeIns, {}, {}},
        {M::OutstationSimulationIp,
         CommandPanel::IpOutstationSim,
         true,
         false,
         n::kActionModeOutstation,
         {{n::kActionRecord, false}},
         {{n::kActionRecord, false}}},
        {M::Oal,
         CommandPanel::OutstationLink,
         false,
         true,
         n::kActionModeOal,
         {{n::kToolButtonModeOal, true}, {n::kCheckBoxDefault, true}},
         {}},
        {M::IpOal,
         CommandPanel::InstationOutstation,
         false,
         true,
         n::kActionModeOal,
         {{n::kActionRecord, false}, {n::kCheckBoxIpDefault, true}},
         {{n::kActionRecord, false}}},
        {M::HdlcMonitor,
         std::nullopt,
         false,
         false,
         n::kActionModeMonitor,
         {},
         {{n::kComboBoxTprAddress, true}}},
        {M::IpMonitor,
         std::nullopt,
         false,
         false,
         n::kActionModeMonitor,
         {},
         {{n::kComboBoxIpAddress, true}, {n::kComboBoxOSAddressIp, false}}},
        {M::HdlcReplay,
         CommandPanel::InstationOutstation,
         true,
         false,
         {},
         {{n::kActionPlay, false}},
         {{n::kComboBoxTprAddress, true}}},
    };
    for (const ModeRow& row : rows) {
        // Tags every failure in this iteration with the mode's numeric value.
        SCOPED_TRACE(static_cast<int>(row.mode));
        const InterfaceOutputs out = app::computeInterface(loaded(row.mode));
        ASSERT_TRUE(out.panels);
        for (std::size_t i = 0; i < app::kCommandPanelCount; ++i) {
            const auto which = static_cast<CommandPanel>(i);
            const bool isLive = row.panel && *row.panel == which;
            // Example: for Oal, OutstationLink is live but panelEnabled is false, so it is
            // expected disabled. Its flag is expected true because panelFlag is set.
            EXPECT_EQ(out.panel(which).enabled, isLive && row.panelEnabled) << i;
            // The IP simulation panel takes its button along except in its own mode.
            const bool flag = which == CommandPanel::IpOutstationSim
                                  ? row.mode != M::OutstationSimulationIp
                                  : isLive && row.panelFlag;
            // Example: in OutstationSimulationIp its own panel is enabled with flag false. In
            // every other mode that panel's flag is true, whether it is live or not.
            EXPECT_EQ(out.panel(which).flag, flag) << i;
        }
        std::set<std::string_view> checked;
        // An empty checkedAction, as in HdlcReplay, expects no mode action checked.
        if (!row.checkedAction.empty())
            checked.insert(row.checkedAction);
        EXPECT_EQ(checkedModeActions(out), checked);
        for (const auto& [name, on] : row.alsoChecked)
            EXPECT_EQ(out.checked(name), on) << name;
        for (const auto& [name, on] : row.alsoEnabled)
            EXPECT_EQ(out.enabled(name), on) << name;
        // The tool buttons are only pressed by their own modes, and raised only in Off.
        if (row.mode != M::LccTransponder) {
            // EXPECT_NE with true lets the check be either false or unset.
            EXPECT_NE(out.checked(n::kToolButtonModeLcc), true);
        }
        if (row.mode != M::Oal) {
            EXPECT_NE(out.checked(n::kToolButtonModeOal), true);
        }
        // Recording is left alone outside the IP modes that cannot record.
        const bool ipMode = row.mode == M::InstationOutstation || row.mode == M::IpOal ||
                            row.mode == M::OutstationSimulationIp;
        // The Record rule appears in the mode group for exactly these three IP modes and is absent
        // everywhere else.
        EXPECT_EQ(out.mode.find(n::kActionRecord).has_value(), ipMode);
        // While a mode runs every mode action stays usable as its toggle, but the file
        // actions, Run Script and the adapter choice do not.
        if (row.mode != M::HdlcReplay) {
            for (std::string_view action :
                 {n::kActionModeTpr, n::kActionModeLcc, n::kActionModeOutstation,
                  n::kActionModeTprSim, n::kActionModeOal, n::kActionModeMonitor,
                  n::kActionModeOff})
                EXPECT_EQ(out.enabled(action), true) << action;
        }
        // Whatever the mode, the configuration file actions, Run Script, the adapter choice and
        // Connect are all off.
        for (std::string_view action :
             {n::kActionOpenConfiguration, n::kActionCloseConfiguration, n::kActionRunScript,
              n::kSelectSccDevice, n::kButtonConnect})
            EXPECT_EQ(out.enabled(action), false) << action;
    }
}

TEST(InterfaceRulesTest, LivePanelsFollowTheScriptAndEngineersTerminalModesChangeNothing)
{
    // The modes whose live panel is tied to the script state; a running script must turn each of
    // them off.
    for (M mode : {M::TransponderOutstation, M::LccTransponder, M::OutstationSimulation,
                   M::TransponderSimulation, M::LccSimulation, M::InstationOutstation,
                   M::InstationLcc, M::InstationLccIp, M::OutstationSimulationIp}) {
        InterfaceInputs in = loaded(mode);
        in.scriptRunning = true;
        const InterfaceOutputs out = app::computeInterface(in);
        for (std::size_t i = 0; i < app::kCommandPanelCount; ++i)
            EXPECT_FALSE((*out.panels)[i].enabled) << static_cast<int>(mode) << " " << i;
    }
    // Replay's panel is not tied to the script state.
    InterfaceInputs replay = loaded(M::HdlcReplay);
    replay.scriptRunning = true;
    // HdlcReplay keeps its panel enabled even while a script runs.
    EXPECT_TRUE(app::computeInterface(replay).panel(CommandPanel::InstationOutstation).enabled);

    for (M mode : {M::EngineersTerminal, M::EngineersTerminalIp}) {
        const InterfaceOutputs out = app::computeInterface(loaded(mode));
        // Engineers terminal modes produce no panel states and an empty mode group.
        EXPECT_FALSE(out.panels);
        EXPECT_TRUE(out.mode.all().empty());
        EXPECT_EQ(out.general.all().size(), kGeneral.size());  // the general rules still run
    }
}

TEST(InterfaceRulesTest, RunningScriptLocksEverythingButItsOwnLink)
{
    // Off with a running script, a selected transponder and the OS timeout box checked.
    InterfaceInputs in = loaded(M::Off);
    in.scriptLoaded = true;
    in.scriptRunning = true;
    // A non-zero transponder selects the Outstation link's controls. The Transponder list is then
    // left unset (EXPECT_FALSE on an optional passes only when it is empty), not set to false.
    in.selectedTransponder = 3;
    // The checked timeout box is what enables the edit and up-down that follow it.
    in.tprOsTimeoutChecked = true;
    InterfaceOutputs out = app::computeInterface(in);
    for (std::string_view action : kModeActions)
        EXPECT_EQ(out.enabled(action), false) << action;
    EXPECT_EQ(out.enabled(n::kActionRunScript), false);
    EXPECT_EQ(out.enabled(n::kActionHaltScript), true);
    EXPECT_EQ(out.enabled(n::kButtonConnect), false);
    for (std::size_t i = 0; i < app::kCommandPanelCount; ++i)
        EXPECT_FALSE((*out.panels)[i].enabled);
    EXPECT_EQ(out.enabled(n::kComboBoxOSAddress), true);
    EXPECT_EQ(out.enabled(n::kCheckBoxEnableTprOSTimeout), true);
    EXPECT_EQ(out.enabled(n::kEditMessageTimeout), true);
    EXPECT_EQ(out.enabled(n::kUpDownOSMessageTimeout), true);
    EXPECT_FALSE(out.enabled(n::kComboBoxTprAddress));

    // No transponder: the LCC-Transponder link's controls, the edit following its check box.
    in.selectedTransponder = 0;
    // With the LCC-Transponder box unchecked, its edit and up-down are explicitly false while the
    // box itself stays enabled.
    in.lccTprTimeoutChecked = false;
    out = app::computeInterface(in);
    EXPECT_EQ(out.enabled(n::kComboBoxTprAddress), true);
    EXPECT_EQ(out.enabled(n::kCheckBoxEnableLccTprTimeout), true);
    EXPECT_EQ(out.enabled(n::kEditTprMessageTimeout), false);
    EXPECT_EQ(out.enabled(n::kUpDownTprMessageTimeout), false);
    EXPECT_FALSE(out.enabled(n::kComboBoxOSAddress));

    // An IP configuration does not reopen Instation-Outstation to a running script.
    in.ipConfiguration = true;
    // Contrast the general table's row where an IP configuration enables Instation: there no
    // script is running.
    EXPECT_EQ(app::computeInterface(in).enabled(n::kActionModeIns), false);
}

// The general rules over the states that matter to them.
struct GeneralRow {
    // Printed with each failure to name the row.
    const char* what;
    InterfaceInputs in;
    // Each listed control's general enabled value must equal the bool, and an unset value counts
    // as a mismatch. Controls not listed are not checked.
    std::vector<std::pair<std::string_view, bool>> expected;
};

// Takes the inputs by value so the shared base, such as off, is never changed. The captureless
// lambdas in the table convert to this function pointer.
InterfaceInputs with(InterfaceInputs in, void (*change)(InterfaceInputs&))
{
    change(in);
    return in;
}

TEST(InterfaceRulesTest, GeneralRulesTable)
{
    // The configuration-loaded Off state that most rows vary.
    const InterfaceInputs off = loaded(M::Off);
    const GeneralRow rows[] = {
        {"configuration with simulation cannot be closed",
         with(off, [](InterfaceInputs& i) { i.simulationLoaded = true; }),
         {{n::kActionCloseConfiguration, false}, {n::kActionCloseSimFile, true}}},
        {"configuration alone can be closed",
         off,
         {{n::kActionCloseConfiguration, true},
          {n::kActionCloseSimFile, false},
          {n::kActionZeroStats, true},
          {n::kActionResetDynamicData, true},
          {n::kActionViewData, true},
          {n::kActionModeOff, false}}},
        {"engineers terminal: only Instation with an IP configuration",
         with(off,
              [](InterfaceInputs& i) {
                  // The next row sets only etConnected and expects Instation off, so
                  // ipConfiguration is needed here as well.
                  i.etConnected = true;
                  i.ipConfiguration = true;
                  i.extendedInstation = true;
              }),
         {{n::kActionModeIns, true},
          {n::kActionModeTpr, false},
          {n::kActionModeLcc, false},
          {n::kActionModeOutstation, false},
          {n::kActionModeTprSim, false},
          {n::kActionModeOal, false},
          {n::kActionModeLccSim, false},
          {n::kActionModeMonitor, false},
          {n::kActionModeOff, false},
          {n::kActionOpenConfiguration, false},
          {n::kButtonConnect, true}}},
        {"engineers terminal, serial configuration",
         with(off, [](InterfaceInputs& i) { i.etConnected = true; }),
         {{n::kActionModeIns, false}}},
        {"switch E opens LCC Simulation and Instation",
         with(off, [](InterfaceInputs& i) { i.extendedInstation = true; }),
         {{n::kActionModeLccSim, true}, {n::kActionModeIns, true}}},
        {"without switch E neither, on a serial configuration",
         off,
         {{n::kActionModeLccSim, false}, {n::kActionModeIns, false}}},
        {"IP configuration opens Instation without a configuration loaded",
         with(InterfaceInputs{}, [](InterfaceInputs& i) { i.ipConfiguration = true; }),
         {{n::kActionModeIns, true}, {n::kActionModeTpr, false}}},
        {"Transponder Simulation with switch S hides View Information",
         with(loaded(M::TransponderSimulation), [](InterfaceInputs& i) { i.infoTreeOff = true; }),
         {{n::kActionViewData, false}}},
        {"switch S elsewhere keeps it",
         with(loaded(M::TransponderOutstation), [](InterfaceInputs& i) { i.infoTreeOff = true; }),
         {{n::kActionViewData, true}}},
        {"script loaded, idle",
         with(off,
              [](InterfaceInputs& i) {
                  // scriptLoaded is what makes Run Script and Close Script usable. The following
                  // row sets only scriptViewable and gets View without Run.
                  i.scriptLoaded = true;
                  i.scriptViewable = true;
              }),
         {{n::kActionRunScript, true},
          {n::kActionCloseScript, true},
          {n::kActionViewScript, true},
          {n::kActionHaltScript, false}}},
        {"script with syntax errors can be viewed, not run",
         with(off, [](InterfaceInputs& i) { i.scriptViewable = true; }),
         {{n::kActionRunScript, false}, {n::kActionViewScript, true}}},
        {"trace loaded in Off",
         with(off, [](InterfaceInputs& i) { i.traceLoaded = true; }),
         {{n::kActionPlay, true},
          {n::kActionStep, true},
          {n::kActionStop, false},
          {n::kActionCloseHDLC, true}}},
        {"trace loaded in a mode",
         with(loaded(M::TransponderOutstation), [](InterfaceInputs& i) { i.traceLoaded = true; }),
         {{n::kActionPlay, false}, {n::kActionStep, false}, {n::kActionCloseHDLC, false}}},
        {"replay playing",
         with(loaded(M::HdlcReplay),
              [](InterfaceInputs& i) {
                  // Playing gives Stop but not Play, Step or Close. Paused, in the next row, gives
                  // all three transport actions. Off stays usable in both so replay can be left.
                  i.traceLoaded = true;
                  i.replayPlaying = true;
              }),
         {{n::kActionPlay, false},
          {n::kActionStep, false},
          {n::kActionStop, true},
          {n::kActionCloseHDLC, false},
          {n::kActionModeMonitor, false},
          {n::kActionModeTpr, false},
          {n::kActionModeOff, true}}},
        {"replay paused",
         with(loaded(M::HdlcReplay), [](InterfaceInputs& i) { i.traceLoaded = true; }),
         {{n::kActionPlay, true}, {n::kActionStep, true}, {n::kActionStop, true}}},
        {"trace with engineers terminal",
         with(off,
              [](InterfaceInputs& i) {
                  i.traceLoaded = true;
                  i.etConnected = true;
              }),
         {{n::kActionPlay, false}, {n::kActionCloseHDLC, true}}},
    };
    for (const GeneralRow& row : rows) {
        // Each row is computed on its own; no state passes between rows.
        const InterfaceOutputs out = app::computeInterface(row.in);
        for (const auto& [name, on] : row.expected)
            EXPECT_EQ(out.general.find(name)->enabled, on) << row.what << ": " << name;
    }
}

TEST(InterfaceRulesTest, ReplayShowsPlayStateAndMonitorsListTheChosenLink)
{
    InterfaceInputs in = loaded(M::HdlcReplay);
    // Playing replay with a transponder selected: Play is checked and Stop shows its playing
    // image.
    in.replayPlaying = true;
    in.selectedTransponder = 5;
    InterfaceOutputs out = app::computeInterface(in);
    EXPECT_EQ(out.checked(n::kActionPlay), true);
    EXPECT_EQ(out.imageIndex(n::kActionStop), app::kStopImagePlaying);
    // As in the script case, a selected transponder enables the OS list and leaves the Transponder
    // list unset.
    EXPECT_EQ(out.enabled(n::kComboBoxOSAddress), true);
    EXPECT_FALSE(out.enabled(n::kComboBoxTprAddress));
    in.replayPlaying = false;
    out = app::computeInterface(in);
    EXPECT_EQ(out.checked(n::kActionPlay), false);
    EXPECT_EQ(out.imageIndex(n::kActionStop), app::kStopImageIdle);
    // Outside replay the Play check and the Stop image are left alone.
    EXPECT_FALSE(app::computeInterface(loaded(M::Off)).imageIndex(n::kActionStop));
    EXPECT_FALSE(app::computeInterface(loaded(M::Off)).checked(n::kActionPlay));

    InterfaceInputs ipMonitor = loaded(M::IpMonitor);
    ipMonitor.selectedTransponder = 5;
    // In IpMonitor the selected transponder turns on the IP OS-address list.
    EXPECT_EQ(app::computeInterface(ipMonitor).enabled(n::kComboBoxOSAddressIp), true);
    // Without a configuration the monitors touch no list.
    for (M mode : {M::HdlcMonitor, M::IpMonitor, M::HdlcReplay}) {
        // Default inputs have no configuration loaded, so each monitor leaves all four lists
        // unset.
        InterfaceInputs bare;
        bare.mode = mode;
        const InterfaceOutputs none = app::computeInterface(bare);
        for (std::string_view list : {n::kComboBoxOSAddress, n::kComboBoxTprAddress,
                                      n::kComboBoxIpAddress, n::kComboBoxOSAddressIp})
            EXPECT_FALSE(none.enabled(list)) << static_cast<int>(mode) << " " << list;
    }
}

TEST(InterfaceRulesTest, StatusBarNamesTheLoadedFiles)
{
    InterfaceInputs in;
    InterfaceOutputs out = app::computeInterface(in);
    // Panel 0 is never written, so whatever hint text it holds survives.
    EXPECT_FALSE(out.statusPanels[0]);
    // With no model loaded the issue panel is cleared to an empty string.
    EXPECT_EQ(out.statusPanels[1], "");
    EXPECT_EQ(out.statusPanels[2], "No configuration loaded");
    EXPECT_EQ(out.statusPanels[3], "No script loaded");
    EXPECT_EQ(out.statusPanels[4], "No sim file loaded");
    EXPECT_EQ(out.statusPanels[5], "Buffer: 0%");

    // Both model flags are set, so issue and file names show. Each path is cut to its last
    // component, whether it uses '/' or '\\'; a bare name passes through unchanged.
    in.modelLoaded = true;
    in.dataIssue = "Issue 3";
    in.configurationFileName = "/data/sites/site.mot";
    in.processorScriptLoaded = true;
    in.scriptFileName = "C:\\tests\\t1.scr";
    in.modelSimulationLoaded = true;
    in.simulationFileName = "plain.msf";
    in.testMode = true;
    out = app::computeInterface(in);
    EXPECT_EQ(out.statusPanels[1], "Issue 3");
    EXPECT_EQ(out.statusPanels[2], "site.mot");
    EXPECT_EQ(out.statusPanels[3], "t1.scr");
    EXPECT_EQ(out.statusPanels[4], "plain.msf");
    // In test mode the buffer panel is left unset rather than showing a percentage.
    EXPECT_FALSE(out.statusPanels[5]);  // "Test" stays
}

TEST(InterfaceRulesTest, InformationActionsFollowTheViewButton)
{
    InterfaceInputs in;
    // With the view button up, Print Information is explicitly false.
    EXPECT_EQ(app::computeInterface(in).enabled(n::kActionPrintInfo), false);
    // Pressing the view button enables both Save and Print Information.
    in.viewDataDown = true;
    EXPECT_EQ(app::computeInterface(in).enabled(n::kActionSaveInfo), true);
    EXPECT_EQ(app::computeInterface(in).enabled(n::kActionPrintInfo), true);
}

// Records the panel calls in order and, like the real panels, turns its lists off.
class RecordingPanels : public app::WindowStatePanels {
public:
    using WindowStatePanels::WindowStatePanels;
    // Records enabled then oal as the digits std::to_string gives for bools, e.g. "OutstationLink
    // 00" for both false. Unlike the other overrides it enables the OS list when either flag is
    // set.
    void enableOutstationLinkPanel(bool enabled, bool oal) override
    {
        calls.push_back("OutstationLink " + std::to_string(enabled) + std::to_string(oal));
        m_state.setEnabled(n::kComboBoxOSAddress, enabled || oal);
    }
    void enableTransponderLinkPanel(bool enabled) override
    {
        calls.push_back("TransponderLink " + std::to_string(enabled));
        // The Transponder list simply follows enabled, so a false call leaves it off for the rules
        // to turn back on or leave alone.
        m_state.setEnabled(n::kComboBoxTprAddress, enabled);
    }
    void enableIpOutstationSimPanel(bool enabled, bool disableConnection) override
    {
        // Records only; this panel's controls are not touched in the state.
        calls.push_back("IpOutstationSim " + std::to_string(enabled) +
                        std::to_string(disableConnection));
    }
    void enableLccSimPanel(bool enabled) override
    {
        calls.push_back("LccSim " + std::to_string(enabled));
        // Forwards to the real behaviour so the LCC simulation buttons still change in the state.
        WindowStatePanels::enableLccSimPanel(enabled);
    }
    std::vector<std::string> calls;
};

TEST(InterfaceRulesTest, ApplyRunsTheStepsInOrderOnTheWindowState)
{
    // The state is pre-filled with values that updateInterface reads back into the rules: one
    // recent file, a checked OS timeout box, a pressed view button and a status hint.
    app::WindowState state;
    std::recursive_mutex uiLock;
    RecordingPanels panels(state);
    state.setItems(n::kMenuFileReopen, std::vector<std::string>{"&0 /data/site.mot"});
    state.setChecked(n::kCheckBoxEnableTprOSTimeout, true);
    state.setChecked(n::kToolButtonViewData, true);
    state.setItem(n::kStatusBar, 0, "hint");

    InterfaceInputs in;
    in.configurationLoaded = true;
    in.scriptRunning = true;
    in.scriptLoaded = true;
    // No mode is set, so computeInterface gets the default mode; the transponder choice routes the
    // script rules to the Outstation link.
    in.selectedTransponder = 2;
    {
        // The lock is re-entrant: a handler holding it may update.
        std::lock_guard<std::recursive_mutex> held(uiLock);
        // The lock is already held on this thread. With a recursive_mutex the nested lock inside
        // updateInterface succeeds; a plain mutex would deadlock here.
        app::updateInterface(uiLock, state, in, panels);
    }

    // All four panels are called in this fixed order. The IP simulation panel gets disabled with
    // its connection flag set, because the mode is not its own.
    EXPECT_EQ(panels.calls, std::vector<std::string>({"OutstationLink 00", "TransponderLink 0",
                                                      "IpOutstationSim 01", "LccSim 0"}));
    // The panels turned the list off; the script's rules, applied after, turned it on again.
    EXPECT_TRUE(state.isEnabled(n::kComboBoxOSAddress));
    // TransponderLink 0 turned this list off and the rules left it unset, so it stays off.
    EXPECT_FALSE(state.isEnabled(n::kComboBoxTprAddress));
    // in.tprOsTimeoutChecked was never set; the up-down is enabled because the check box state was
    // read from the WindowState.
    EXPECT_TRUE(state.isEnabled(n::kUpDownOSMessageTimeout));  // read back: box checked
    // One recent file is in the list, yet a running script still forces Reopen off.
    EXPECT_FALSE(state.isEnabled(n::kMenuFileReopen));         // a script runs
    EXPECT_TRUE(state.isEnabled(n::kActionHaltScript));
    EXPECT_TRUE(state.isChecked(n::kActionModeOff));
    EXPECT_TRUE(state.isEnabled(n::kActionPrintInfo));  // read back: view shown
    // Slot 0 keeps "hint" because the rules leave that panel unset; the other five are written.
    EXPECT_EQ(state.get(n::kStatusBar).items,
              std::vector<std::string>({"hint", "", "No configuration loaded", "No script loaded",
                                        "No sim file loaded", "Buffer: 0%"}));

    // After the script, the same state with the recent list read back: Reopen is usable.
    in.scriptRunning = false;
    // No reopen count is set in the inputs; the one-item list already in the state is what makes
    // Reopen usable.
    app::updateInterface(uiLock, state, in, panels);
    EXPECT_TRUE(state.isEnabled(n::kMenuFileReopen));
    EXPECT_TRUE(state.isEnabled(n::kActionRunScript));
}

TEST(InterfaceRulesTest, LccSimulationPanelSwitchesItsButtonsButNeverItsListOrTimeout)
{
    app::WindowState state;
    // Pre-disabled so the later checks show the panel never turns Message Reject on.
    state.setEnabled(n::kButtonLccSimMessageReject, false);
    InterfaceInputs in = loaded(M::LccSimulation);
    // applyInterface writes the computed outputs straight into the state, without the lock or a
    // panels object.
    app::applyInterface(state, app::computeInterface(in));
    for (std::string_view button :
         {n::kButtonLccSimResetOs, n::kButtonLccSimDevModReply, n::kButtonLccSimExtStatusReply,
          n::kButtonLccSimDraskAlert, n::kButtonLccSimTrafficData, n::kButtonLccSimResetTpr,
          n::kButtonLccSimFaultReport, n::kButtonLccSimStationStatus, n::kButtonLccSimConnection,
          n::kButtonLccMode})
        EXPECT_TRUE(state.isEnabled(button)) << button;
    // The address list, the timeout controls and Message Reject all stay disabled while the panel
    // is live.
    for (std::string_view control :
         {n::kComboBoxLccSimAddress, n::kEditLccTimeout, n::kUpDownLccTimeout,
          n::kCheckBoxEnableLccSimTimeout, n::kButtonLccSimMessageReject})
        EXPECT_FALSE(state.isEnabled(control)) << control;

    in.mode = M::Off;
    // Switching to Off turns the connection and mode buttons back off.
    app::applyInterface(state, app::computeInterface(in));
    EXPECT_FALSE(state.isEnabled(n::kButtonLccSimConnection));
    EXPECT_FALSE(state.isEnabled(n::kButtonLccMode));

    // Message Reject keeps whatever it had.
    state.setEnabled(n::kButtonLccSimMessageReject, true);
    // Called directly with false, the panel still does not write Message Reject, so its true value
    // survives.
    app::enableLccSimPanel(state, false);
    EXPECT_TRUE(state.isEnabled(n::kButtonLccSimMessageReject));
}

}  // namespace
