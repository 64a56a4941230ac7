/*
 * Handles the Instation-LCC tab's buttons by building a destination for each click and passing one
 * request to the core's router. Each handler reads the LCC address from the address combo and the
 * text destination from endpoint(). In IP mode that text is the endpoint list entry at the combo's
 * selection; in any other mode it is the fixed serial link text. Requests that may go to the LCC
 * or to a transponder behind it use chooseTarget and sendToTarget, and outstation requests use
 * chooseOutstation. A cancelled dialog or a missing selection ends the click and nothing is sent.
 */
#include "App/PanelInstLccRequests.h"

#include <array>

#include "App/MainWindowCore.h"

namespace {

// Window-state keys that enableInstationLccPanel switches together; a button left out of this list
// keeps whatever enabled state it had.
constexpr std::array<std::string_view, 11> kButtons = {
    "m_pButtonInsRequestExtendedStatusData", "m_pButtonInsStationStatusRequest",
    "m_pButtonInsSiteData",                  "m_pButtonInsDeviceSoftwareRequest",
    "m_pButtonInsDeviceData",                "m_pButtonInsReset",
    "m_pButtonInsControlOutstations",        "m_pButtonInsRequestFaultReport",
    "m_pButtonInsDevicePoll",                "m_pButtonInsLCCPoll",
    "m_pButtonInsUpdateTime"};

}  // namespace

PanelInstLccRequests::PanelInstLccRequests(MainWindowCore& core) : m_core(core) {}

void PanelInstLccRequests::initialise()
{
    app::WindowState& state = m_core.windowState();
    // The address combo is display-only on this tab: it is disabled here and disabled again in
    // enableInstationLccPanel, whatever the enable flag.
    state.setEnabled(kAddress, false);
    state.setChecked(kTimeout.enable, true);
    panels::showTimeoutSeconds(state, kTimeout, panels::kTimeoutMinSeconds);
}

OperatingMode PanelInstLccRequests::dialogMode() const
{
    // Every mode other than the IP one falls back to the serial InstationLcc dialog setup,
    // including modes that have nothing to do with the LCC.
    return m_core.getMode() == OperatingMode::InstationLccIp ? OperatingMode::InstationLccIp
                                                              : OperatingMode::InstationLcc;
}

std::optional<std::uint8_t> PanelInstLccRequests::selectedLcc() const
{
    return panels::selectedAddress(m_core, kAddress);
}

std::optional<std::string> PanelInstLccRequests::endpoint() const
{
    // Outside IP mode each request goes to the serial link, and the combo selection does not
    // matter here.
    if (m_core.getMode() != OperatingMode::InstationLccIp)
        return std::string(kLapbEndpoint);
    const auto entry = panels::selectedEntry(m_core, kAddress);
    // The entry is checked against the endpoint list's size, so an index of 3 with only 3
    // endpoints gives nothing instead of reading past the list.
    if (!entry || *entry >= m_core.comboEndpoints().size())
        return std::nullopt;
    return m_core.comboEndpoints()[*entry];
}

std::optional<PanelInstLccRequests::Target> PanelInstLccRequests::chooseTarget(std::uint8_t lcc)
{
    // The lcc argument is used only when the dialog's first choice is picked; the other choice
    // returns the dialog's list address at level 0.
    const std::optional<DeviceSelection> choice = m_core.dialogs().selectDevice(
        m_core.configuration(), DeviceSetup::forMode(static_cast<std::int32_t>(dialogMode())));
    if (!choice)
        return std::nullopt;
    // The first choice is the LCC itself.
    if (choice->firstChoice)
        return Target{lcc, 1};
    return Target{choice->listAddress, 0};
}

std::optional<PanelInstLccRequests::OutstationChoice> PanelInstLccRequests::chooseOutstation(
    bool allowAll)
{
    DeviceSetup setup = DeviceSetup::forMode(static_cast<std::int32_t>(dialogMode()));
    setup.secondChoiceOnly = true;
    const std::optional<DeviceSelection> device =
        m_core.dialogs().selectDevice(m_core.configuration(), setup);
    if (!device || device->firstChoice)
        return std::nullopt;
    const std::optional<std::uint8_t> outstation = m_core.dialogs().selectOutstation(
        OutstationFill::ofLccTransponder(m_core.configuration(), device->listAddress, allowAll));
    if (!outstation)
        return std::nullopt;
    return OutstationChoice{device->listAddress, *outstation, {}};
}

template <typename Send>
void PanelInstLccRequests::sendToTarget(bool dialogFirst, Send send)
{
    // dialogFirst decides whether the selection is checked before or after the device dialog. When
    // it is false and no LCC is selected, no dialog appears at all.
    std::optional<std::uint8_t> lcc;
    if (!dialogFirst) {
        lcc = selectedLcc();
        if (!lcc)
            return;
    }
    const std::optional<Target> target = chooseTarget(lcc.value_or(0));
    if (!target)
        return;
    if (dialogFirst) {
        // The selection is checked only after the dialog was shown.
        lcc = selectedLcc();
        if (!lcc)
            return;
    }
    // An LCC-level target always takes the current selection. For example, chooseTarget(0) returns
    // {0,1}, and with LCC 5 selected it becomes {5,1}. A transponder target keeps the dialog's
    // address at level 0.
    const Target resolved = target->lccLevel != 0 ? Target{*lcc, 1} : *target;
    // The endpoint is read last, so in IP mode without a valid entry the dialog's choice is
    // dropped silently.
    if (const std::optional<std::string> where = endpoint())
        send(resolved, *where);
}

void PanelInstLccRequests::m_pButtonInsLCCPollClick()
{
    // Polls need no dialog and go straight to the selected LCC.
    const auto lcc = selectedLcc();
    const auto where = endpoint();
    if (lcc && where)
        m_core.router().sendLccPoll(*lcc, false, *where);
}

void PanelInstLccRequests::m_pButtonInsDevicePollClick()
{
    const auto lcc = selectedLcc();
    const auto where = endpoint();
    if (lcc && where)
        m_core.router().sendLccDevicePoll(*lcc, false, *where);
}

void PanelInstLccRequests::m_pButtonInsRequestFaultReportClick()
{
    // dialogFirst is true, so the device dialog opens even when no LCC is selected; reset and
    // station status check the selection first.
    sendToTarget(true, [this](const Target& target, const std::string& where) {
        m_core.router().sendLccRequestFaultReport(target.address, false, target.lccLevel, where);
    });
}

void PanelInstLccRequests::m_pButtonInsResetClick()
{
    sendToTarget(false, [this](const Target& target, const std::string& where) {
        m_core.router().sendLccReset(target.address, false, target.lccLevel, where);
    });
}

void PanelInstLccRequests::m_pButtonInsStationStatusRequestClick()
{
    sendToTarget(false, [this](const Target& target, const std::string& where) {
        m_core.router().sendLccStationStatusRequest(target.address, false, target.lccLevel, where);
    });
}

void PanelInstLccRequests::m_pButtonInsSiteDataClick()
{
    // The 0 passed here is never sent: an LCC-level target is resolved to the selected LCC further
    // down.
    const std::optional<Target> target = chooseTarget(0);
    if (!target)
        return;
    const LCC& configuration = m_core.configuration();
    SiteDataFill fill = SiteDataFill::ofLcc(configuration);
    // For a transponder the site-data dialog is filled from that transponder's configuration. An
    // address the configuration does not know ends the click before the dialog opens.
    if (target->lccLevel == 0) {
        const Transponder* transponder = configuration.getTransponder(target->address);
        if (transponder == nullptr)
            return;
        fill = SiteDataFill::ofTransponder(*transponder);
    }
    const std::optional<SiteDataSelection> selection = m_core.dialogs().selectSiteData(fill);
    // The selection is read after the dialog closes, so a cancel and a missing LCC both end the
    // click in the same way.
    const auto lcc = selectedLcc();
    if (!selection || !lcc)
        return;
    const std::optional<std::string> where = endpoint();
    if (!where)
        return;
    const std::uint8_t address = target->lccLevel != 0 ? *lcc : target->address;
    // The default form carries no address list. An explicit but empty list sends nothing at all.
    if (selection->useDefault)
        m_core.router().sendLccSiteData(address, false, target->lccLevel, *where);
    else if (!selection->addresses.empty())
        m_core.router().sendLccSiteDataBytes(address, selection->addresses, false,
                                             target->lccLevel, *where);
}

void PanelInstLccRequests::m_pButtonInsRequestExtendedStatusDataClick()
{
    // The extended status and software requests pass allowAll as true to the outstation fill;
    // device data and control pass false.
    const auto choice = chooseOutstation(true);
    // The endpoint is evaluated after both dialogs, so in IP mode without a valid entry the
    // choices made in them are discarded.
    const auto where = endpoint();
    if (choice && where)
        m_core.router().sendLccExtendedStatusDataRequest(choice->transponder, choice->outstation,
                                                         *where);
}

void PanelInstLccRequests::m_pButtonInsDeviceSoftwareRequestClick()
{
    const auto choice = chooseOutstation(true);
    const auto where = endpoint();
    if (choice && where)
        m_core.router().sendLccDeviceSoftwareRequest(choice->transponder, choice->outstation,
                                                     *where);
}

void PanelInstLccRequests::m_pButtonInsDeviceDataClick()
{
    const auto choice = chooseOutstation(false);
    const auto where = endpoint();
    if (choice && where)
        m_core.router().sendLccDeviceData(choice->transponder, choice->outstation, *where);
}

void PanelInstLccRequests::m_pButtonInsControlOutstationsClick()
{
    const auto choice = chooseOutstation(false);
    if (!choice)
        return;
    // The control dialog only opens once an outstation has been chosen; cancelling it sends
    // nothing.
    const std::optional<OutstationControlSelection> control =
        m_core.dialogs().selectOutstationControl();
    const auto where = endpoint();
    if (!control || !where)
        return;
    if (control->useDefault)
        m_core.router().sendLccControlOutstations(choice->transponder, choice->outstation, *where);
    else
        m_core.router().sendLccControlOutstationsWith(choice->transponder, choice->outstation,
                                                      control->siteControl(), *where);
}

void PanelInstLccRequests::m_pButtonInsUpdateTimeClick()
{
    // The time update carries no device address, only the endpoint.
    if (const auto where = endpoint())
        m_core.router().sendLccUpdateTime(*where);
}

void PanelInstLccRequests::m_pEditLccMessageTimeoutChange()
{
    panels::timeoutEditChange(m_core, kTimeout);
}

void PanelInstLccRequests::m_pCheckBoxEnableInstLccTimeoutClick()
{
    panels::timeoutEnableClick(m_core, kTimeout);
}

void PanelInstLccRequests::enableInstationLccPanel(bool enabled)
{
    app::WindowState& state = m_core.windowState();
    for (std::string_view button : kButtons)
        state.setEnabled(button, enabled);
    panels::enableTimeoutControls(state, kTimeout, enabled);
    state.setEnabled(kAddress, false);
    // The panel's m_shownTimeout is passed in here, the only use of that member in this file.
    panels::followModeTimeout(m_core, kTimeout, enabled, m_shownTimeout);
}
