/*
 * Handles the Outstation Simulation tab on the serial link. Every handler first resolves the
 * outstation from the address chosen in the combo and the transponder the core has selected, and
 * does nothing when that fails. The reply buttons run the shared editors of app and then ask the
 * router to send the matching simulated reply on the serial endpoint. The connection and reset
 * buttons start and stop the station on the simulation comms driver and keep the button caption in
 * step.
 */
#include "App/PanelSimOutstation.h"

#include "App/MainWindowCore.h"
#include "App/PanelRequestSupport.h"
#include "App/PanelSimSupport.h"
#include "Configuration/DynamicOutstation.h"
#include "Configuration/Transponder.h"

namespace {

constexpr const char* kCombo = "m_pComboBoxOsSimAddress";
constexpr const char* kConnection = "m_pButtonOsConnection";
constexpr const char* kUpDown = "m_pUpDownOsTimeout";
constexpr const char* kDevice = "Outstation";

}  // namespace

PanelSimOutstation::PanelSimOutstation(MainWindowCore& core) : m_core(core)
{
    app::initialiseSimPanel(core.windowState(), "m_pEditOsTimeout", kUpDown,
                            "m_pCheckBoxEnableOsSimTimeout", kConnection, kDevice,
                            &app::kSerialAlertControls);
    // Unlike the IP tab's, the box starts disabled: an outstation's data enables it.
    core.windowState().setEnabled(app::kSerialAlertControls.enableBox, false);
}

// Three lookups in turn: no address in the combo, no configured transponder for the core's
// selection, or no outstation at that address on it each give nullptr, which every handler treats
// as do nothing.
DynamicOutstation* PanelSimOutstation::selectedOutstation() const
{
    const std::optional<std::uint8_t> address = panels::selectedAddress(m_core, kCombo);
    if (!address)
        return nullptr;
    const Transponder* transponder =
        m_core.configuration().getTransponder(m_core.getSelectedTransponder());
    return transponder == nullptr ? nullptr : transponder->getOutstation(*address);
}

// The address filter is reapplied on every change, programmatic ones included; only a user's
// choice of an existing outstation redraws its alert ticks and connection caption.
void PanelSimOutstation::m_pComboBoxOsSimAddressChange(bool userChange)
{
    m_core.applyAddressFilterOfPanels();
    if (!userChange)
        return;
    if (DynamicOutstation* outstation = selectedOutstation()) {
        app::showContinuousAlerts(m_core.windowState(), *outstation, app::kSerialAlertControls);
        showOutstationConnection(*outstation);
    }
}

// Only the connected flag drives the caption; the responding flag is read and dropped.
void PanelSimOutstation::showOutstationConnection(const DynamicOutstation& outstation)
{
    bool connected = false;
    bool responding = false;
    outstation.getConnectionState(connected, responding);
    panels::showConnectionButton(m_core.windowState(), kConnection, connected, kDevice);
}

// Only the outstation's stored values change; unlike the other reply buttons, nothing is sent
// through the router.
void PanelSimOutstation::m_pButtonDevModReplyClick()
{
    if (DynamicOutstation* outstation = selectedOutstation())
        app::editDeviceModification(m_core.dialogs(), *outstation);
}

void PanelSimOutstation::m_pButtonExtStatusReplyClick()
{
    DynamicOutstation* outstation = selectedOutstation();
    // The short-circuit keeps the dialog closed without an outstation; Cancel returns false and
    // nothing is sent.
    if (outstation == nullptr || !app::editExtendedStatus(m_core.dialogs(), *outstation))
        return;
    m_core.router().sendSimExtendedStatusReply(outstation->getAddress(), MessageRouter::kSerialEndpoint);
}

void PanelSimOutstation::m_pButtonDraskAlertClick()
{
    DynamicOutstation* outstation = selectedOutstation();
    if (outstation == nullptr)
        return;
    // False keeps any continuous choice in the dialog out of the outstation's repeats; a sequence
    // comes back only when the alert was raised, and only then is it sent.
    const std::optional<std::int32_t> sequence =
        app::raiseDraskAlert(m_core.dialogs(), *outstation, false);
    if (sequence)
        m_core.router().sendSimDraskAlert(outstation->getAddress(), *sequence, 0, MessageRouter::kSerialEndpoint);
}

void PanelSimOutstation::m_pButtonTrafficDataClick()
{
    DynamicOutstation* outstation = selectedOutstation();
    if (outstation == nullptr || !app::editTrafficData(m_core.dialogs(), *outstation))
        return;
    m_core.router().sendSimTrafficData(outstation->getAddress(), MessageRouter::kSerialEndpoint);
}

void PanelSimOutstation::m_pCheckBoxDraskAlertsClick()
{
    app::continuousAlertsBoxClicked(m_core.windowState(), app::kSerialAlertControls,
                                    selectedOutstation());
}

void PanelSimOutstation::m_pCheckListBoxDraskAlertsClickCheck(std::size_t item)
{
    app::continuousAlertItemClicked(m_core.windowState(), m_core.dialogs(),
                                    app::kSerialAlertControls, item, selectedOutstation());
}

// A tag of 0 makes this click a connect, any other tag a disconnect.
void PanelSimOutstation::m_pButtonOsConnectionClick()
{
    // The caption follows the click even when nothing is selected.
    const bool connect = m_core.windowState().get(kConnection).tag == 0;
    panels::showConnectionButton(m_core.windowState(), kConnection, connect, kDevice);
    const DynamicOutstation* outstation = selectedOutstation();
    if (outstation == nullptr)
        return;
    if (connect)
        m_core.simCommsDriver().startStation(outstation->getAddress());
    else
        m_core.simCommsDriver().stopStation(outstation->getAddress());
}

void PanelSimOutstation::m_pButtonOsSimResetClick()
{
    DynamicOutstation* outstation = selectedOutstation();
    if (outstation == nullptr)
        return;
    // The station is stopped before outstation->reset() and started only after it; then the alert
    // ticks are redrawn from the reset outstation and the caption shows connected whatever it
    // showed before.
    const std::uint8_t address = outstation->getAddress();
    m_core.simCommsDriver().stopStation(address);
    outstation->reset();
    m_core.simCommsDriver().startStation(address);
    app::showContinuousAlerts(m_core.windowState(), *outstation, app::kSerialAlertControls);
    panels::showConnectionButton(m_core.windowState(), kConnection, true, kDevice);
}

void PanelSimOutstation::m_pEditOsTimeoutChange()
{
    // Ignored when there is no serial device. The up-down holds seconds and the core takes
    // milliseconds: 5 becomes 5000.
    if (m_core.serialDevice() == nullptr)
        return;
    const std::int32_t seconds = m_core.windowState().get(kUpDown).value;
    m_core.setSimPollTimeoutFromPanel(seconds * 1000);
}
