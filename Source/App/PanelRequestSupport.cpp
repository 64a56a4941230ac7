/*
 * Helpers shared by the command panels, all working on control names in the window state. A
 * panel's target is read by mapping a combo's selected index onto the window's address list, and
 * the 28-item outstation-control list is built and read back as site control data. Other helpers
 * keep the message-timeout edit, up-down and enable box consistent with each other and with the
 * router, and point the event log's device filter at the address list of the mode in force.
 * fillIpOutstationAddresses rebuilds the IP address lists from a transponder's configuration and
 * then reapplies that filter, and the connection-button helpers keep the connected state in
 * caption, hint and tag.
 */
#include "App/PanelRequestSupport.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "App/MainWindowCore.h"
#include "Configuration/DynamicOutstation.h"
#include "Configuration/StaticOutstation.h"
#include "Configuration/Transponder.h"

namespace panels {

const std::array<std::string, kControlItems>& outstationControlItems()
{
    // Built once, on the first call, by the lambda; a static local is initialised only once even
    // under concurrent calls, and the returned reference stays valid for the rest of the program.
    static const std::array<std::string, kControlItems> items = [] {
        static const char* const flags[SiteControlData::kFlagsPerSite] = {
            "Incident (HIOCC1) Algorithm", "Flow Threshold Algorithm", "Traffic Data Generation",
            "Speed Threshold Algorithm",   "Vehicle Presence",         "Reset Faulty Detectors",
            "Incident (HIOCC2) Algorithm"};
        std::array<std::string, kControlItems> texts;
        // Site-major order, so the index is site*7 + flag: site index 1 with flag 3 gives item 10,
        // "Site 2 Speed Threshold Algorithm".
        for (int site = 0; site < SiteControlData::kNumberOfSites; ++site)
            for (int flag = 0; flag < SiteControlData::kFlagsPerSite; ++flag)
                texts[static_cast<std::size_t>(site * SiteControlData::kFlagsPerSite + flag)] =
                    "Site " + std::to_string(site + 1) + " " + flags[flag];
        return texts;
    }();
    return items;
}

SiteControlData siteControlFromList(const app::WindowState& state, std::string_view list)
{
    const std::vector<bool>& ticks = state.get(list).itemChecks;
    std::array<bool, kControlItems> flags{};
    // A list with fewer than 28 items leaves the remaining flags false, and ticks past item 28 are
    // ignored.
    for (std::size_t i = 0; i < kControlItems && i < ticks.size(); ++i)
        flags[i] = ticks[i];
    return SiteControlData(flags);
}

std::optional<std::size_t> selectedEntry(const MainWindowCore& core, std::string_view combo)
{
    const int index = core.windowState().get(combo).selectedIndex;
    // The index is checked against the window's address list, not against the combo's own items,
    // because the address is read from that list; -1 (no selection) or an index past its end gives
    // nothing.
    if (index < 0 || static_cast<std::size_t>(index) >= core.comboAddresses().size())
        return std::nullopt;
    return static_cast<std::size_t>(index);
}

std::optional<std::uint8_t> selectedAddress(const MainWindowCore& core, std::string_view combo)
{
    const std::optional<std::size_t> entry = selectedEntry(core, combo);
    if (!entry)
        return std::nullopt;
    return core.comboAddresses()[*entry];
}

void followDefaultControl(app::WindowState& state, std::string_view checkBox,
                          std::string_view list, std::string_view label)
{
    // A checked Default box means the list is not the user's own, so the list and its label are
    // disabled; unchecking enables both.
    const bool own = !state.isChecked(checkBox);
    state.setEnabled(list, own);
    state.setEnabled(label, own);
}

void initialiseControlTab(app::WindowState& state, std::string_view checkBox,
                          std::string_view list, std::string_view label,
                          const TimeoutControls& timeout)
{
    const auto& items = outstationControlItems();
    state.setItems(list, std::vector<std::string>(items.begin(), items.end()));
    state.setAllItemsChecked(list, items.size(), false);
    state.setChecked(checkBox, true);
    followDefaultControl(state, checkBox, list, label);
    state.setChecked(timeout.enable, true);
    // Only the display is set here: showTimeoutSeconds writes the up-down and the edit and does
    // not call the router.
    showTimeoutSeconds(state, timeout, kTimeoutMinSeconds);
}

void clearControlList(app::WindowState& state, std::string_view list, std::string_view label)
{
    state.setAllItemsChecked(list, kControlItems, false);
    state.setEnabled(list, false);
    state.setEnabled(label, false);
}

void timeoutEditChange(MainWindowCore& core, const TimeoutControls& controls)
{
    // The up-down's value is clamped to 1..200 before use, so 0 shows and sends 1 s and 500 gives
    // 200 s; the router is given milliseconds, so 200 s becomes 200000.
    const std::int32_t seconds =
        std::clamp(core.windowState().get(controls.upDown).value, kTimeoutMinSeconds,
                   kTimeoutMaxSeconds);
    core.windowState().setText(controls.edit, std::to_string(seconds));
    core.router().setMessageTimeout(seconds * 1000);
}

void timeoutEnableClick(MainWindowCore& core, const TimeoutControls& controls)
{
    app::WindowState& state = core.windowState();
    const bool on = state.isChecked(controls.enable);
    state.setEnabled(controls.edit, on);
    state.setEnabled(controls.upDown, on);
    // The router's timeout switch follows the box itself, not just the enabled state of the edit
    // and up-down.
    core.router().setTimeoutsEnabled(on);
}

void enableTimeoutControls(app::WindowState& state, const TimeoutControls& controls,
                           bool enabled)
{
    state.setEnabled(controls.enable, enabled);
    // The edit and up-down are usable only when the panel is enabled and the box is ticked; an
    // enabled panel with the box off leaves them disabled and keeps the box's own setting.
    const bool edits = enabled && state.isChecked(controls.enable);
    state.setEnabled(controls.edit, edits);
    state.setEnabled(controls.upDown, edits);
}

void showTimeoutSeconds(app::WindowState& state, const TimeoutControls& controls,
                        std::int32_t seconds)
{
    seconds = std::clamp(seconds, kTimeoutMinSeconds, kTimeoutMaxSeconds);
    state.setValue(controls.upDown, seconds);
    state.setText(controls.edit, std::to_string(seconds));
}

void followModeTimeout(MainWindowCore& core, const TimeoutControls& controls, bool enabled,
                       std::int32_t& shown)
{
    // Trace with shown at 0: a mode entry setting 30 s shows 30 and stores it; if the user then
    // changes the up-down, later calls that still read 30 leave it alone; a reading of 0 resets
    // shown, so the next 30 is shown again.
    const std::int32_t seconds = core.getMessageTimeoutSeconds();
    if (seconds <= 0)
        shown = 0;  // no mode timeout in force: the next entry's is shown again
    // A disabled tab changes neither the display nor shown, so a new setting seen while it is
    // disabled is still shown once the tab is enabled.
    if (!enabled || seconds <= 0 || seconds == shown)
        return;
    shown = seconds;
    showTimeoutSeconds(core.windowState(), controls, seconds);
}

std::string_view addressComboOf(OperatingMode mode, std::uint8_t selectedTransponder)
{
    switch (mode) {
    case OperatingMode::TransponderOutstation:
    case OperatingMode::Oal:
        return "m_pComboBoxOSAddress";
    case OperatingMode::LccTransponder:
        return "m_pComboBoxTprAddress";
    case OperatingMode::OutstationSimulation:
        return "m_pComboBoxOsSimAddress";
    case OperatingMode::TransponderSimulation:
        return "m_pComboBoxTprSimAddress";
    case OperatingMode::LccSimulation:
        return "m_pComboBoxLccSimAddress";
    case OperatingMode::InstationOutstation:
    case OperatingMode::IpOal:
    case OperatingMode::IpMonitor:
        return "m_pComboBoxOSAddress_Ip";
    case OperatingMode::InstationLcc:
    case OperatingMode::InstationLccIp:
        return "m_pComboBoxLccAddress";
    case OperatingMode::OutstationSimulationIp:
        return "m_pComboBoxIPOsSimAddress";
    case OperatingMode::HdlcMonitor:
        // HDLC monitoring follows the outstation list when a transponder is selected and the
        // transponder list when the selection is 0.
        return selectedTransponder != 0 ? "m_pComboBoxOSAddress" : "m_pComboBoxTprAddress";
    default:
        // Modes without an address list give an empty view, which applyAddressFilter treats as
        // naming no device.
        return {};
    }
}

void applyAddressFilter(MainWindowCore& core)
{
    app::WindowState& state = core.windowState();
    if (state.isChecked(kFilterOnAddress)) {
        const std::string_view combo =
            addressComboOf(core.effectiveMode(), core.getSelectedTransponder());
        if (!combo.empty()) {
            const std::optional<std::uint8_t> address = selectedAddress(core, combo);
            // Address 0 counts as no device, like an empty combo name or no selection; in each of
            // these cases control falls through to clearing the filter and unticking the menu
            // item.
            if (address && *address != 0) {
                core.eventLog().setDeviceFilter(*address);
                return;
            }
        }
    }
    core.eventLog().clearDeviceFilter();
    state.setChecked(kFilterOnAddress, false);
}

void fillIpOutstationAddresses(MainWindowCore& core, const Transponder& transponder)
{
    const bool oal = core.getMode() == OperatingMode::IpOal;
    std::vector<std::string> names;
    std::vector<std::uint8_t> addresses;
    std::vector<std::string> endpoints;
    // Only addresses 1 to 254 are scanned, so 0 and 255 never appear; unconfigured addresses are
    // skipped, and the three vectors stay index-aligned for each address kept.
    for (int a = 1; a <= 254; ++a) {
        const auto address = static_cast<std::uint8_t>(a);
        const StaticOutstation* outstation = transponder.getStaticOutstation(address);
        if (outstation == nullptr)
            continue;
        names.push_back(outstation->getName());
        addresses.push_back(address);
        // IpOal lists each outstation's OAL address and every other mode its IP address.
        endpoints.push_back(oal ? outstation->getOalAddress() : outstation->getIpAddress());
    }
    core.panelScriptRuntime().setDeviceIpAddresses(addresses, endpoints);
    app::WindowState& state = core.windowState();
    // The first entry is selected, or -1 when the transponder has no configured outstation.
    const int selected = names.empty() ? -1 : 0;
    state.setItems("m_pComboBoxOSAddress_Ip", std::move(names));
    state.setItems("m_pComboBoxIpAddress", endpoints);
    // The window's address lists are replaced before the selections are set, so the bounds check
    // in selectedEntry runs against the new list when the filter is reapplied.
    core.setAddressLists(std::move(addresses), std::move(endpoints));
    state.setSelectedIndex("m_pComboBoxOSAddress_Ip", selected);
    state.setSelectedIndex("m_pComboBoxIpAddress", selected);
    applyAddressFilter(core);
}

void showConnectionButton(app::WindowState& state, std::string_view button, bool connected,
                          std::string_view device)
{
    state.setCaption(button, connected ? "&Disconnect" : "&Connect");
    state.setHint(button, std::string(connected ? "Disconnect " : "Connect ") + std::string(device));
    // The tag is what the click handlers read back to choose between connecting and disconnecting:
    // 0 means the next click connects.
    state.setTag(button, connected ? 1 : 0);
}

void showIpSimConnectionState(app::WindowState& state, bool enabled, bool disconnected)
{
    constexpr std::string_view button = "m_pButtonIPOsSimConnection";
    state.setEnabled(button, enabled);
    // disconnected is inverted into the connected flag the button helper takes.
    showConnectionButton(state, button, !disconnected, "Outstation");
}

void showOutstationConnection(app::WindowState& state, const DynamicOutstation& outstation)
{
    bool connected = false;
    bool responding = false;
    // Only connected is used; responding is read and then ignored.
    outstation.getConnectionState(connected, responding);
    showConnectionButton(state, "m_pButtonOsConnection", connected, "Outstation");
}

void showTransponderConnection(app::WindowState& state, const Transponder& transponder)
{
    bool connected = false;
    bool responding = false;
    transponder.getConnectionState(connected, responding);
    showConnectionButton(state, "m_pButtonTprConnection", connected, "Transponder");
}

}  // namespace panels
