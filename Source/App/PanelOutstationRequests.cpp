/*
 * Drives the Transponder-Outstation tab (captioned OAL in OAL mode) by turning button clicks into
 * router requests. Each targeted request reads the outstation's address through
 * panels::selectedAddress and does nothing when the address list has no valid selection; only the
 * update-time broadcast needs none. The control request sends either the default control or the
 * site control built from the 28-item tick list, and the Default box decides which.
 * enableOutstationLinkPanel is the mode switch's hook: it enables the controls, relabels the tab,
 * refreshes the shown timeout and, through m_live, clears the control list only when a live tab is
 * switched off.
 */
#include "App/PanelOutstationRequests.h"

#include <array>

#include "App/MainWindowCore.h"

namespace {

// The request buttons that enableOutstationLinkPanel switches as a group; the address list, the
// Default box and the timeout controls get their own rules there.
constexpr std::array<std::string_view, 6> kButtons = {
    "m_pButtonTprDeviceData",        "m_pButtonTprDeviceMod",   "m_pButtonTprOutstationControl",
    "m_pButtonTprStatusRequest",     "m_pButtonTprUpdateTime",  "m_pButtonDeviceDataReset"};

}  // namespace

PanelOutstationRequests::PanelOutstationRequests(MainWindowCore& core) : m_core(core) {}

void PanelOutstationRequests::initialise()
{
    app::WindowState& state = m_core.windowState();
    // Fills the list with the 28 items unticked, checks Default, which disables the list and its
    // label, and shows the timeout at its 1 s minimum.
    panels::initialiseControlTab(state, kDefault, kControlList, kControlLabel, kTimeout);
    // At start every item is ticked (the default control in full); leaving a mode clears them.
    state.setAllItemsChecked(kControlList, panels::kControlItems, true);
    state.setCaption(kPage, "Transponder-Outstation");
}

void PanelOutstationRequests::ButtonTprDeviceDataClick()
{
    if (const auto address = panels::selectedAddress(m_core, kAddress))
        m_core.router().sendDeviceData(*address, false);
}

void PanelOutstationRequests::ButtonTprDeviceModClick()
{
    if (const auto address = panels::selectedAddress(m_core, kAddress))
        m_core.router().sendDeviceModificationRequest(*address, false);
}

void PanelOutstationRequests::ButtonTprStatusRequestClick()
{
    if (const auto address = panels::selectedAddress(m_core, kAddress))
        m_core.router().sendExtendedStatusRequest(*address, false);
}

void PanelOutstationRequests::ButtonTprOutstationControlClick()
{
    const auto address = panels::selectedAddress(m_core, kAddress);
    if (!address)
        return;
    // With Default checked the router builds the control itself; otherwise the list's ticks are
    // passed as site control data, flag k of site s coming from item 7*(s-1)+k.
    if (m_core.windowState().isChecked(kDefault))
        m_core.router().sendOutstationControl(*address, false);
    else
        m_core.router().sendOutstationControlWith(
            *address, panels::siteControlFromList(m_core.windowState(), kControlList), false);
}

void PanelOutstationRequests::ButtonDeviceDataResetClick()
{
    if (const auto address = panels::selectedAddress(m_core, kAddress))
        m_core.router().sendResetDeviceData(*address, false);
}

void PanelOutstationRequests::ButtonTprUpdateTimeClick()
{
    // A broadcast: no selection needed.
    m_core.router().sendOutstationUpdateTime();
}

void PanelOutstationRequests::comboBoxOSAddressChange()
{
    panels::applyAddressFilter(m_core);
}

void PanelOutstationRequests::CheckBoxDefaultClick()
{
    panels::followDefaultControl(m_core.windowState(), kDefault, kControlList, kControlLabel);
}

void PanelOutstationRequests::m_pEditMessageTimeoutChange()
{
    panels::timeoutEditChange(m_core, kTimeout);
}

void PanelOutstationRequests::m_pCheckBoxEnableTprOSTimeoutClick()
{
    panels::timeoutEnableClick(m_core, kTimeout);
}

void PanelOutstationRequests::enableOutstationLinkPanel(bool enabled, bool oal)
{
    app::WindowState& state = m_core.windowState();
    for (std::string_view button : kButtons)
        state.setEnabled(button, enabled);
    state.setEnabled(kDefault, enabled);
    panels::enableTimeoutControls(state, kTimeout, enabled);
    // In OAL mode the address list stays usable even when enabled is false.
    state.setEnabled(kAddress, oal || enabled);
    state.setCaption(kPage, oal ? "OAL" : "Transponder-Outstation");
    // When the tab goes, the control list is cleared.
    panels::followModeTimeout(m_core, kTimeout, enabled, m_shownTimeout);
    // m_live holds the previous enabled value, so only the change from enabled to disabled clears
    // the list; a repeated disable leaves the ticks as they are.
    if (!enabled && m_live)
        panels::clearControlList(state, kControlList, kControlLabel);
    m_live = enabled;
}
