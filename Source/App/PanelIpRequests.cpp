/*
 * Handles the IP Instation-Outstation tab, or IP OAL tab. It has a hidden name combo and a visible
 * endpoint combo, and the two are kept at the same index. Each request button turns the endpoint
 * selection into an address and endpoint through selectedTarget and sends one router request.
 * Outstation control sends either the default form or a site control built from the check list.
 * The time update goes to every listed outstation.
 */
#include "App/PanelIpRequests.h"

#include <array>

#include "App/MainWindowCore.h"

namespace {

// The buttons that enableInstationOutstationPanel switches together with the enable flag.
constexpr std::array<std::string_view, 6> kButtons = {
    "m_pButtonIpDeviceData",       "m_pButtonIpDevModReq",        "m_pButtonIpExtStatReq",
    "m_pButtonIpOutstationControl", "m_pButtonIpDeviceDataReset", "m_pButtonIpUpdateTime"};

}  // namespace

PanelIpRequests::PanelIpRequests(MainWindowCore& core) : m_core(core) {}

void PanelIpRequests::initialise()
{
    app::WindowState& state = m_core.windowState();
    // Sets the default check box, control list, label and timeout controls to their first state.
    panels::initialiseControlTab(state, kDefault, kControlList, kControlLabel, kTimeout);
    // The name list is never shown: it follows the endpoint list for the address filter.
    state.setVisible(kNames, false);
    state.setCaption(kPage, "Instation-Outstation");
}

std::optional<PanelIpRequests::Target> PanelIpRequests::selectedTarget()
{
    app::WindowState& state = m_core.windowState();
    const int index = state.get(kEndpoints).selectedIndex;
    const auto& endpoints = m_core.comboEndpoints();
    const auto& addresses = m_core.comboAddresses();
    // Only the endpoint list bounds the index. The address is filled only when the address list
    // also reaches that index; otherwise the default 0 is sent.
    if (index < 0 || static_cast<std::size_t>(index) >= endpoints.size())
        return std::nullopt;
    const auto at = static_cast<std::size_t>(index);
    Target target;
    target.endpoint = endpoints[at];
    if (at < addresses.size()) {
        target.address = addresses[at];
        // Side effect: the hidden name combo is moved to the same index, even for a read-only
        // query.
        state.setSelectedIndex(kNames, index);
    }
    return target;
}

void PanelIpRequests::m_pButtonIpDeviceDataClick()
{
    if (const auto target = selectedTarget())
        m_core.router().sendIpDeviceData(target->address, target->endpoint, false);
}

void PanelIpRequests::m_pButtonIpDevModReqClick()
{
    if (const auto target = selectedTarget())
        m_core.router().sendIpDeviceModificationRequest(target->address, target->endpoint, false);
}

void PanelIpRequests::m_pButtonIpExtStatusReqClick()
{
    if (const auto target = selectedTarget())
        m_core.router().sendIpExtendedStatusRequest(target->address, target->endpoint, false);
}

void PanelIpRequests::m_pButtonIpOutstationControlClick()
{
    const auto target = selectedTarget();
    if (!target)
        return;
    // When the default check box is set, the check list is ignored.
    if (m_core.windowState().isChecked(kDefault))
        m_core.router().sendIpOutstationControl(target->address, target->endpoint, false);
    else
        m_core.router().sendIpOutstationControlWith(
            target->address, panels::siteControlFromList(m_core.windowState(), kControlList),
            target->endpoint, false);
}

void PanelIpRequests::m_pButtonIpDeviceDataResetClick()
{
    if (const auto target = selectedTarget())
        m_core.router().sendIpResetDeviceData(target->address, target->endpoint, false);
}

void PanelIpRequests::m_pButtonIpUpdateTimeClick()
{
    // No broadcast over IP: every listed outstation gets its own, whatever is selected.
    const auto addresses = m_core.comboAddresses();
    const auto endpoints = m_core.comboEndpoints();
    for (std::size_t i = 0; i < endpoints.size() && i < addresses.size(); ++i)
        m_core.router().sendIpOutstationUpdateTime(addresses[i], endpoints[i]);
}

void PanelIpRequests::m_pCheckBoxIpDefaultClick()
{
    panels::followDefaultControl(m_core.windowState(), kDefault, kControlList, kControlLabel);
}

void PanelIpRequests::m_pComboBoxOSAddress_IpChange()
{
    app::WindowState& state = m_core.windowState();
    // Each combo mirrors its index into the other before the address filter runs, keeping the pair
    // in step.
    state.setSelectedIndex(kEndpoints, state.get(kNames).selectedIndex);
    panels::applyAddressFilter(m_core);
}

void PanelIpRequests::m_pComboBoxIpAddressChange()
{
    app::WindowState& state = m_core.windowState();
    state.setSelectedIndex(kNames, state.get(kEndpoints).selectedIndex);
    panels::applyAddressFilter(m_core);
}

void PanelIpRequests::m_pEditIpMessageTimeoutChange()
{
    panels::timeoutEditChange(m_core, kTimeout);
}

void PanelIpRequests::m_pCheckBoxEnableInstOsTimeoutClick()
{
    panels::timeoutEnableClick(m_core, kTimeout);
}

void PanelIpRequests::enableInstationOutstationPanel(bool enabled, bool ipOal)
{
    app::WindowState& state = m_core.windowState();
    for (std::string_view button : kButtons)
        state.setEnabled(button, enabled);
    state.setEnabled(kDefault, enabled);
    panels::enableTimeoutControls(state, kTimeout, enabled);
    // In IP OAL mode both combos stay enabled even while the request buttons are disabled.
    state.setEnabled(kNames, ipOal || enabled);
    state.setEnabled(kEndpoints, ipOal || enabled);
    state.setCaption(kPage, ipOal ? "IP OAL" : "Instation-Outstation");
    // m_live holds the last flag, so the control list is cleared only when the panel goes from
    // enabled to disabled.
    if (!enabled && m_live)
        panels::clearControlList(state, kControlList, kControlLabel);
    m_live = enabled;
}
