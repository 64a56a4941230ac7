/*
 * Handles the transponder-link tab's requests for the transponder selected in the address combo,
 * or for an outstation behind it. Outstation requests go through chooseOutstation, which needs a
 * configured transponder before it shows the outstation dialog. Router calls here carry addresses
 * only, with no endpoint text. initialise starts with the combo and the timeout edit controls
 * disabled; enableTransponderLinkPanel later switches the combo together with the buttons.
 */
#include "App/PanelLccTprRequests.h"

#include <array>

#include "App/MainWindowCore.h"
#include "Configuration/Transponder.h"

namespace {

// The buttons enableTransponderLinkPanel switches together; the combo and the timeout controls are
// handled separately.
constexpr std::array<std::string_view, 9> kButtons = {
    "m_pButtonLccRequestExtendedStatusData", "m_pButtonLccStationStatusRequest",
    "m_pButtonLccSiteData",                  "m_pButtonLccDeviceSoftwareRequest",
    "m_pButtonLccDeviceData",                "m_pButtonLccReset",
    "m_pButtonLccControlOutstations",        "m_pButtonLccRequestFaultReport",
    "m_pButtonLccUpdateTime"};

}  // namespace

PanelLccTprRequests::PanelLccTprRequests(MainWindowCore& core) : m_core(core) {}

void PanelLccTprRequests::initialise()
{
    app::WindowState& state = m_core.windowState();
    state.setEnabled(kAddress, false);
    state.setChecked(kTimeout.enable, true);
    panels::showTimeoutSeconds(state, kTimeout, panels::kTimeoutMinSeconds);
    // The timeout starts enabled, but its edit and up-down can't be used until the panel is
    // enabled.
    state.setEnabled(kTimeout.edit, false);
    state.setEnabled(kTimeout.upDown, false);
}

std::optional<PanelLccTprRequests::Choice> PanelLccTprRequests::chooseOutstation(bool allowAll)
{
    const auto transponderAddress = panels::selectedAddress(m_core, kAddress);
    if (!transponderAddress)
        return std::nullopt;
    // The transponder must be in the configuration before the dialog opens, because the dialog is
    // filled from its configured outstations.
    const Transponder* transponder = m_core.configuration().getTransponder(*transponderAddress);
    if (transponder == nullptr)
        return std::nullopt;
    const std::optional<std::uint8_t> outstation =
        m_core.dialogs().selectOutstation(OutstationFill::configured(*transponder, allowAll));
    if (!outstation)
        return std::nullopt;
    return Choice{*transponderAddress, *outstation};
}

void PanelLccTprRequests::m_pButtonLccDeviceSoftwareRequestClick()
{
    if (const auto choice = chooseOutstation(true))
        m_core.router().sendTprDeviceSoftwareRequest(choice->transponder, choice->outstation);
}

void PanelLccTprRequests::m_pButtonLccRequestExtendedStatusDataClick()
{
    if (const auto choice = chooseOutstation(true))
        m_core.router().sendTprExtendedStatusDataRequest(choice->transponder, choice->outstation);
}

void PanelLccTprRequests::m_pButtonLccDeviceDataClick()
{
    // allowAll is false for device data and control, and true for the software and extended status
    // requests.
    if (const auto choice = chooseOutstation(false))
        m_core.router().sendTprDeviceData(choice->transponder, choice->outstation);
}

void PanelLccTprRequests::m_pButtonLccControlOutstationsClick()
{
    const auto choice = chooseOutstation(false);
    if (!choice)
        return;
    const std::optional<OutstationControlSelection> control =
        m_core.dialogs().selectOutstationControl();
    // A cancelled control dialog drops the outstation already chosen.
    if (!control)
        return;
    if (control->useDefault)
        m_core.router().sendTprControlOutstations(choice->transponder, choice->outstation);
    else
        m_core.router().sendTprControlOutstationsWith(choice->transponder, choice->outstation,
                                                      control->siteControl());
}

void PanelLccTprRequests::m_pButtonLccSiteDataClick()
{
    const auto address = panels::selectedAddress(m_core, kAddress);
    if (!address)
        return;
    const Transponder* transponder = m_core.configuration().getTransponder(*address);
    if (transponder == nullptr)
        return;
    // The dialog is filled from this transponder's configuration.
    const std::optional<SiteDataSelection> selection =
        m_core.dialogs().selectSiteData(SiteDataFill::ofTransponder(*transponder));
    if (!selection)
        return;
    // The default form sends no address list, and an explicit but empty list sends nothing.
    if (selection->useDefault)
        m_core.router().sendTprSiteData(*address, false);
    else if (!selection->addresses.empty())
        m_core.router().sendTprSiteDataBytes(*address, selection->addresses, false);
}

void PanelLccTprRequests::m_pButtonLccResetClick()
{
    // Reset, fault report and station status need no dialog and go to the selected transponder.
    if (const auto address = panels::selectedAddress(m_core, kAddress))
        m_core.router().sendTprReset(*address, false);
}

void PanelLccTprRequests::m_pButtonLccRequestFaultReportClick()
{
    if (const auto address = panels::selectedAddress(m_core, kAddress))
        m_core.router().sendTprRequestFaultReport(*address, false);
}

void PanelLccTprRequests::m_pButtonLccStationStatusRequestClick()
{
    if (const auto address = panels::selectedAddress(m_core, kAddress))
        m_core.router().sendTprStationStatusRequest(*address, false);
}

void PanelLccTprRequests::m_pButtonLccUpdateTimeClick()
{
    // The time update needs no selection and carries no address.
    m_core.router().sendTprUpdateTime();
}

void PanelLccTprRequests::m_pComboBoxTprAddressChange()
{
    // Changing the address only reapplies the address filter; no request is sent.
    panels::applyAddressFilter(m_core);
}

void PanelLccTprRequests::m_pEditTprMessageTimeoutChange()
{
    panels::timeoutEditChange(m_core, kTimeout);
}

void PanelLccTprRequests::m_pCheckBoxEnableLccTprTimeoutClick()
{
    panels::timeoutEnableClick(m_core, kTimeout);
}

void PanelLccTprRequests::enableTransponderLinkPanel(bool enabled)
{
    app::WindowState& state = m_core.windowState();
    for (std::string_view button : kButtons)
        state.setEnabled(button, enabled);
    // Unlike the LCC tab, the address combo here follows the enable flag.
    state.setEnabled(kAddress, enabled);
    panels::enableTimeoutControls(state, kTimeout, enabled);
    // The panel's m_shownTimeout is passed to the shared timeout helper together with the flag.
    panels::followModeTimeout(m_core, kTimeout, enabled, m_shownTimeout);
}
