/*
 * Works out from an InterfaceInputs snapshot which main-window controls are enabled, checked or
 * given an image, which command panels are live and what the status bar shows, and then writes all
 * of it to the WindowState. computeInterface runs the general rules, mode rules, script rules and
 * status bar into separate groups, and each group keeps its settings in the order they were made.
 * applyInterface replays the groups in a fixed order, so a later setting of a control overrides an
 * earlier one. updateInterface runs the whole sequence under the recursive UI lock: copy the
 * inputs, read back the window's own controls, compute, then apply. The InterfaceOutputs queries
 * resolve the same precedence without touching a window.
 */
#include "App/InterfaceRules.h"

#include "App/PanelSimSupport.h"

namespace app {
namespace {

using namespace names;

// The mode actions, each of which the mode rules check or uncheck.
constexpr std::string_view kModeActions[] = {
    kActionModeOff,     kActionModeTpr, kActionModeLcc,    kActionModeOutstation, kActionModeTprSim,
    kActionModeMonitor, kActionModeIns, kActionModeLccSim, kActionModeOal,
};

// Checks checkedAction and unchecks every other entry of kModeActions; a name not in the list
// leaves all nine unchecked.
void checkOnly(ControlOutputs& out, std::string_view checkedAction)
{
    for (std::string_view action : kModeActions)
        out.check(action, action == checkedAction);
}

// With a configuration loaded, the monitored link's address list.
void monitorAddressList(const InterfaceInputs& in, ControlOutputs& out)
{
    // Without a configuration nothing is enabled here, and this function never disables either
    // list.
    if (!in.configurationLoaded)
        return;
    // A non-zero selected transponder picks the outstation address list; zero picks the
    // transponder list.
    if (in.selectedTransponder != 0)
        out.enable(kComboBoxOSAddress, true);
    else
        out.enable(kComboBoxTprAddress, true);
}

// All settings go into the general group, which applyInterface writes first, so the mode, script
// and info groups can override any of them.
void generalRules(const InterfaceInputs& in, ControlOutputs& out)
{
    const bool offMode = in.mode == OperatingMode::Off;
    const bool replay = in.mode == OperatingMode::HdlcReplay;
    // Idle means no script is running, the mode is Off and no ET is connected; most file and
    // maintenance actions require it.
    const bool idle = !in.scriptRunning && offMode && !in.etConnected;
    // Choosable is the precondition for picking a link or simulation mode: a configuration is
    // loaded and no script, replay or ET connection is active.
    const bool choosable =
        in.configurationLoaded && !in.scriptRunning && !replay && !in.etConnected;

    // Reopen also needs at least one recent item, so with mode Off, no script and a count of 0 it
    // stays disabled while New and Open are enabled.
    out.enable(kMenuFileReopen, idle && in.reopenItemCount > 0);
    for (std::string_view name :
         {kActionNewConfiguration, kActionOpenConfiguration, kActionOpenScript, kActionOpenSimFile})
        out.enable(name, idle);
    // A configuration cannot be closed while a simulation file is still loaded.
    out.enable(kActionCloseConfiguration, idle && in.configurationLoaded && !in.simulationLoaded);
    out.enable(kActionCloseScript, idle && in.scriptLoaded);
    out.enable(kActionCloseSimFile, idle && in.simulationLoaded);
    out.enable(kActionViewScript, in.scriptViewable);
    // View Data is disabled only when transponder simulation and the info-tree switch coincide.
    out.enable(kActionViewData,
               in.configurationLoaded &&
                   !(in.mode == OperatingMode::TransponderSimulation && in.infoTreeOff));
    out.enable(kActionZeroStats, in.configurationLoaded && idle);
    out.enable(kActionResetDynamicData, in.configurationLoaded && idle);
    // Off can be chosen from any other mode while no script runs.
    out.enable(kActionModeOff, !in.scriptRunning && !offMode);
    for (std::string_view name :
         {kActionModeLcc, kActionModeOal, kActionModeTpr, kActionModeOutstation, kActionModeTprSim})
        out.enable(name, choosable);
    // With an IP configuration, Ins stays enabled even during replay or an ET connection;
    // otherwise it needs choosable plus the extended-instation switch.
    out.enable(kActionModeIns,
               (in.ipConfiguration && !in.scriptRunning) || (choosable && in.extendedInstation));
    out.enable(kActionModeLccSim, choosable && in.extendedInstation);
    out.enable(kActionSlaveAutoScan, idle && !in.testMode);
    // Monitor does not require a loaded configuration.
    out.enable(kActionModeMonitor, !in.scriptRunning && !replay && !in.etConnected);
    out.enable(kActionRunScript, in.scriptLoaded && idle);
    out.enable(kActionHaltScript, in.scriptRunning);
    for (std::string_view name :
         {kActionViewConfiguration, kActionClearMsgQueue, kActionViewMsgQueue, kActionImportHDLC})
        out.enable(name, idle);
    // Play and Step need a loaded trace that is not already playing, in Off or replay mode, with
    // no ET connection.
    const bool playable =
        in.traceLoaded && !in.replayPlaying && (offMode || replay) && !in.etConnected;
    out.enable(kActionPlay, playable);
    out.enable(kActionStep, playable);
    // Stop stays enabled throughout replay mode, even when nothing is playing.
    out.enable(kActionStop, in.replayPlaying || replay);
    out.enable(kActionCloseHDLC, in.traceLoaded && offMode);
    out.enable(kButtonConnect, offMode && !in.scriptRunning);
    out.enable(kSelectSccDevice, idle);
}

// Both ET modes and unknown modes return before setting anything, so result.panels stays empty and
// applyInterface leaves every panel as it was.
void modeRules(const InterfaceInputs& in, InterfaceOutputs& result)
{
    if (in.mode == OperatingMode::EngineersTerminal ||
        in.mode == OperatingMode::EngineersTerminalIp)
        return;

    // Every panel starts disabled, and each case switches at most one on; Off and the monitor
    // modes leave all of them off.
    std::array<PanelSwitch, kCommandPanelCount> panels{};
    // The IP simulation panel always takes its connection button with it, except in its own mode.
    panels[static_cast<std::size_t>(CommandPanel::IpOutstationSim)].flag = true;
    // A mode's own panel is enabled only while no script is running.
    const bool live = !in.scriptRunning;
    // set replaces the whole switch, flag included, so IP outstation simulation mode clears the
    // preset flag on its panel.
    auto set = [&](CommandPanel which, bool enabled, bool flag) {
        panels[static_cast<std::size_t>(which)] = {enabled, flag};
    };
    ControlOutputs& out = result.mode;

    switch (in.mode) {
    case OperatingMode::Off:
        checkOnly(out, kActionModeOff);
        out.check(kToolButtonModeLcc, false);
        out.check(kToolButtonModeOal, false);
        // Off disables the IP simulation connection button directly; this group is applied after
        // the panel switches, so that setting stands.
        out.enable(kButtonIPOsSimConnection, false);
        break;
    case OperatingMode::TransponderOutstation:
        set(CommandPanel::OutstationLink, live, false);
        checkOnly(out, kActionModeTpr);
        out.check(kCheckBoxDefault, true);
        break;
    case OperatingMode::LccTransponder:
        set(CommandPanel::TransponderLink, live, false);
        checkOnly(out, kActionModeLcc);
        out.check(kToolButtonModeLcc, true);
        break;
    case OperatingMode::OutstationSimulation:
        set(CommandPanel::OutstationSim, live, false);
        checkOnly(out, kActionModeOutstation);
        break;
    case OperatingMode::TransponderSimulation:
        set(CommandPanel::TransponderSim, live, false);
        checkOnly(out, kActionModeTprSim);
        break;
    case OperatingMode::LccSimulation:
        set(CommandPanel::LccSim, live, false);
        checkOnly(out, kActionModeLccSim);
        break;
    case OperatingMode::InstationOutstation:
        set(CommandPanel::InstationOutstation, live, false);
        checkOnly(out, kActionModeIns);
        // The record action is both unchecked and disabled in this mode, IP outstation simulation
        // and IP OAL.
        out.check(kActionRecord, false);
        out.enable(kActionRecord, false);
        out.check(kCheckBoxIpDefault, true);
        break;
    case OperatingMode::InstationLcc:
    case OperatingMode::InstationLccIp:
        set(CommandPanel::InstationLcc, live, false);
        checkOnly(out, kActionModeIns);
        break;
    case OperatingMode::OutstationSimulationIp:
        set(CommandPanel::IpOutstationSim, live, false);
        checkOnly(out, kActionModeOutstation);
        out.check(kActionRecord, false);
        out.enable(kActionRecord, false);
        break;
    case OperatingMode::Oal:
        set(CommandPanel::OutstationLink, false, true);
        checkOnly(out, kActionModeOal);
        out.check(kToolButtonModeOal, true);
        out.check(kCheckBoxDefault, true);
        break;
    case OperatingMode::IpOal:
        set(CommandPanel::InstationOutstation, false, true);
        checkOnly(out, kActionModeOal);
        out.check(kActionRecord, false);
        out.enable(kActionRecord, false);
        out.check(kCheckBoxIpDefault, true);
        break;
    case OperatingMode::HdlcMonitor:
        checkOnly(out, kActionModeMonitor);
        monitorAddressList(in, out);
        break;
    case OperatingMode::IpMonitor:
        checkOnly(out, kActionModeMonitor);
        if (in.configurationLoaded) {
            out.enable(kComboBoxIpAddress, true);
            out.enable(kComboBoxOSAddressIp, in.selectedTransponder != 0);
        }
        break;
    case OperatingMode::HdlcReplay:
        set(CommandPanel::InstationOutstation, true, false);
        checkOnly(out, std::string_view());
        out.check(kActionPlay, in.replayPlaying);
        // Gives Stop the playing image while a replay plays and the idle image otherwise.
        out.image(kActionStop, in.replayPlaying ? kStopImagePlaying : kStopImageIdle);
        monitorAddressList(in, out);
        break;
    default:
        // A value outside the table: nothing is known of its panels.
        return;
    }
    // Reached only by cases that end in break, so a known mode always writes all eight switches.
    result.panels = panels;
}

void scriptRules(const InterfaceInputs& in, ControlOutputs& out)
{
    // Script controls are touched only while a script runs; otherwise the script group stays
    // empty.
    if (!in.scriptRunning)
        return;
    // The same transponder choice as monitorAddressList; each timeout field follows its checkbox
    // as read back by readControlInputs.
    if (in.selectedTransponder != 0) {
        out.enable(kComboBoxOSAddress, true);
        out.enable(kCheckBoxEnableTprOSTimeout, true);
        out.enable(kEditMessageTimeout, in.tprOsTimeoutChecked);
        out.enable(kUpDownOSMessageTimeout, in.tprOsTimeoutChecked);
    } else {
        out.enable(kComboBoxTprAddress, true);
        out.enable(kCheckBoxEnableLccTprTimeout, true);
        out.enable(kEditTprMessageTimeout, in.lccTprTimeoutChecked);
        out.enable(kUpDownTprMessageTimeout, in.lccTprTimeoutChecked);
    }
}

// Index 0, the hint panel, is never written here.
void statusBar(const InterfaceInputs& in, std::array<std::optional<std::string>, 6>& panels)
{
    // Without a model, panel 1 is set to an empty string so an earlier issue text is cleared.
    panels[1] = in.modelLoaded ? in.dataIssue : std::string();
    panels[2] = in.modelLoaded ? fileNameOnly(in.configurationFileName)
                               : std::string("No configuration loaded");
    panels[3] = in.processorScriptLoaded ? fileNameOnly(in.scriptFileName)
                                         : std::string("No script loaded");
    panels[4] = in.modelSimulationLoaded ? fileNameOnly(in.simulationFileName)
                                         : std::string("No sim file loaded");
    // In test mode panel 5 stays empty and applyInterface leaves its text alone.
    if (!in.testMode)
        panels[5] = "Buffer: 0%";
}

// Applies entries in insertion order, and each entry writes only the fields it carries, so a
// control named twice ends with the later value.
void apply(WindowState& state, const ControlOutputs& outputs)
{
    for (const ControlOutput& output : outputs.all()) {
        const ControlId id = state.id(output.name);
        if (output.enabled)
            state.setEnabled(id, *output.enabled);
        if (output.checked)
            state.setChecked(id, *output.checked);
        if (output.imageIndex)
            state.setImageIndex(id, *output.imageIndex);
    }
}

// Searches the groups in reverse of applyInterface's order and returns the first value found,
// which is the value the window ends up with; the panels and status bar are not consulted.
template <typename Field>
auto lastSet(const InterfaceOutputs& outputs, std::string_view name, Field field)
    -> std::remove_reference_t<decltype(ControlOutput{}.*field)>
{
    for (const ControlOutputs* group :
         {&outputs.info, &outputs.script, &outputs.mode, &outputs.general}) {
        const std::optional<ControlOutput> output = group->find(name);
        if (output && ((*output).*field).has_value())
            return (*output).*field;
    }
    return std::nullopt;
}

}  // namespace

// Merges every entry with this name field by field, a later set value replacing an earlier one.
// For example, enable true, check false, then enable false yields enabled false, checked false and
// no image.
std::optional<ControlOutput> ControlOutputs::find(std::string_view name) const
{
    std::optional<ControlOutput> merged;
    for (const ControlOutput& output : m_entries) {
        if (output.name != name)
            continue;
        if (!merged)
            merged = ControlOutput{name, {}, {}, {}};
        if (output.enabled)
            merged->enabled = output.enabled;
        if (output.checked)
            merged->checked = output.checked;
        if (output.imageIndex)
            merged->imageIndex = output.imageIndex;
    }
    return merged;
}

std::optional<bool> InterfaceOutputs::enabled(std::string_view name) const
{
    return lastSet(*this, name, &ControlOutput::enabled);
}

std::optional<bool> InterfaceOutputs::checked(std::string_view name) const
{
    return lastSet(*this, name, &ControlOutput::checked);
}

std::optional<int> InterfaceOutputs::imageIndex(std::string_view name) const
{
    return lastSet(*this, name, &ControlOutput::imageIndex);
}

// Either separator counts; "C:\cfg\site.cfg" gives "site.cfg", a path without a separator is
// returned whole, and a trailing separator gives an empty name.
std::string fileNameOnly(const std::string& path)
{
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Overwrites the four window-read fields, so values the caller placed there are discarded.
void readControlInputs(const WindowState& state, InterfaceInputs& inputs)
{
    inputs.reopenItemCount = static_cast<int>(state.get(kMenuFileReopen).items.size());
    inputs.viewDataDown = state.isChecked(kToolButtonViewData);
    inputs.tprOsTimeoutChecked = state.isChecked(kCheckBoxEnableTprOSTimeout);
    inputs.lccTprTimeoutChecked = state.isChecked(kCheckBoxEnableLccTprTimeout);
}

// The reserve calls only preallocate. Every rule writes its own group, so the order in which the
// rules run does not change the result.
InterfaceOutputs computeInterface(const InterfaceInputs& inputs)
{
    InterfaceOutputs result;
    result.general.reserve(40);
    result.mode.reserve(16);
    generalRules(inputs, result.general);
    modeRules(inputs, result);
    scriptRules(inputs, result.script);
    statusBar(inputs, result.statusPanels);
    // Print and Save follow the View Data tool button as read back from the window.
    result.info.enable(kActionPrintInfo, inputs.viewDataDown);
    result.info.enable(kActionSaveInfo, inputs.viewDataDown);
    return result;
}

// The order is fixed: general rules, panel switches, mode, script, status bar, info. Reordering
// would change which setting wins when two groups name the same control.
void applyInterface(WindowState& state, const InterfaceOutputs& outputs, InterfacePanels& panels)
{
    apply(state, outputs.general);
    if (outputs.panels) {
        const auto& p = *outputs.panels;
        auto at = [&](CommandPanel which) { return p[static_cast<std::size_t>(which)]; };
        panels.enableOutstationLinkPanel(at(CommandPanel::OutstationLink).enabled,
                                         at(CommandPanel::OutstationLink).flag);
        panels.enableTransponderLinkPanel(at(CommandPanel::TransponderLink).enabled);
        panels.enableOutstationSimPanel(at(CommandPanel::OutstationSim).enabled);
        panels.enableIpOutstationSimPanel(at(CommandPanel::IpOutstationSim).enabled,
                                          at(CommandPanel::IpOutstationSim).flag);
        panels.enableTransponderSimPanel(at(CommandPanel::TransponderSim).enabled);
        panels.enableLccSimPanel(at(CommandPanel::LccSim).enabled);
        panels.enableInstationOutstationPanel(at(CommandPanel::InstationOutstation).enabled,
                                              at(CommandPanel::InstationOutstation).flag);
        panels.enableInstationLccPanel(at(CommandPanel::InstationLcc).enabled);
    }
    apply(state, outputs.mode);
    apply(state, outputs.script);
    const ControlId statusBarId = state.id(kStatusBar);
    // Starts at 1 so the hint panel is never overwritten, and it skips empty entries.
    for (std::size_t i = 1; i < outputs.statusPanels.size(); ++i) {
        if (outputs.statusPanels[i])
            state.setItem(statusBarId, i, *outputs.statusPanels[i]);
    }
    apply(state, outputs.info);
}

// Uses WindowStatePanels, where the link and instation panel switches do nothing.
void applyInterface(WindowState& state, const InterfaceOutputs& outputs)
{
    WindowStatePanels panels(state);
    applyInterface(state, outputs, panels);
}

// Holds the lock across reading, computing and applying, and works on a copy so the caller's
// inputs are left unchanged.
void updateInterface(std::recursive_mutex& uiLock, WindowState& state,
                     const InterfaceInputs& inputs, InterfacePanels& panels)
{
    std::lock_guard<std::recursive_mutex> lock(uiLock);
    InterfaceInputs complete = inputs;
    readControlInputs(state, complete);
    applyInterface(state, computeInterface(complete), panels);
}

void enableLccSimPanel(WindowState& state, bool enabled)
{
    // These buttons follow enabled, while the address list and timeout controls below are always
    // disabled.
    for (std::string_view name :
         {kButtonLccSimResetOs, kButtonLccSimDevModReply, kButtonLccSimExtStatusReply,
          kButtonLccSimDraskAlert, kButtonLccSimTrafficData, kButtonLccSimResetTpr,
          kButtonLccSimFaultReport, kButtonLccSimStationStatus, kButtonLccSimConnection,
          kButtonLccMode})
        state.setEnabled(name, enabled);
    // The address list and the timeout controls stay off whatever the mode; Message Reject is
    // left as it was made (disabled).
    for (std::string_view name :
         {kComboBoxLccSimAddress, kEditLccTimeout, kUpDownLccTimeout, kCheckBoxEnableLccSimTimeout})
        state.setEnabled(name, false);
}

// ---- The simulation tabs' switches (PanelSimSupport.cpp) ----
void WindowStatePanels::enableOutstationSimPanel(bool enabled)
{
    // The app:: qualification is required because the unqualified name would find this member and
    // recurse; the same applies to the two forwards below.
    app::enableOutstationSimPanel(m_state, enabled);
}

void WindowStatePanels::enableIpOutstationSimPanel(bool enabled, bool disableConnection)
{
    app::enableIpOutstationSimPanel(m_state, enabled, disableConnection);
}

void WindowStatePanels::enableTransponderSimPanel(bool enabled)
{
    app::enableTransponderSimPanel(m_state, enabled);
}

}  // namespace app
