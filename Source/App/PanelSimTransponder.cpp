/*
 * Handles the Transponder Simulation tab, whose combo picks a configured transponder by address.
 * Station status, fault, reset and connection act on that transponder, the fault buttons passing
 * 64-bit fault identifiers to the router as two 32-bit words. The outstation buttons first run
 * chooseUsableOutstation, then the shared editors, and send the reply with both the transponder's
 * and the outstation's addresses.
 */
#include "App/PanelSimTransponder.h"

#include "App/MainWindowCore.h"
#include "App/PanelRequestSupport.h"
#include "App/PanelSimSupport.h"
#include "Configuration/DynamicOutstation.h"
#include "Configuration/Transponder.h"

namespace {

constexpr const char* kCombo = "m_pComboBoxTprSimAddress";
constexpr const char* kConnection = "m_pButtonTprConnection";
constexpr const char* kUpDown = "m_pUpDownTprTimeout";
constexpr const char* kDevice = "Transponder";
constexpr std::uint8_t kFaultRemains = 255;

// Splits a fault identifier: 0x0000000500000003 gives a low word of 3 and a high word of 5; the
// same split serves sending, clearing and removing.
std::uint32_t lowWord(std::uint64_t id)
{
    return static_cast<std::uint32_t>(id & 0xFFFFFFFFu);
}

std::uint32_t highWord(std::uint64_t id)
{
    return static_cast<std::uint32_t>(id >> 32);
}

}  // namespace

PanelSimTransponder::PanelSimTransponder(MainWindowCore& core) : m_core(core)
{
    // No alert controls are passed, so this tab gets no continuous-alert list.
    app::initialiseSimPanel(core.windowState(), "m_pEditTprTimeout", kUpDown,
                            "m_pCheckBoxEnableTprSimTimeout", kConnection, kDevice, nullptr);
    // The form's own hint until the first click names the device.
    core.windowState().setHint(kConnection, "&Disconnect");
    // The simulated transponder rejects nothing on request.
    core.windowState().setEnabled("m_pButtonMessageReject", false);
}

// The combo's address is the transponder's own and is looked up directly; nullptr when none is
// chosen or none is configured there.
Transponder* PanelSimTransponder::selectedTransponder() const
{
    const std::optional<std::uint8_t> address = panels::selectedAddress(m_core, kCombo);
    return address ? m_core.configuration().getTransponder(*address) : nullptr;
}

void PanelSimTransponder::m_pComboBoxTprSimAddressChange(bool userChange)
{
    // The filter is reapplied on every change; only a user's choice redraws the caption.
    m_core.applyAddressFilterOfPanels();
    if (!userChange)
        return;
    if (const Transponder* transponder = selectedTransponder())
        showTransponderConnection(*transponder);
}

void PanelSimTransponder::showTransponderConnection(const Transponder& transponder)
{
    bool connected = false;
    bool responding = false;
    transponder.getConnectionState(connected, responding);
    panels::showConnectionButton(m_core.windowState(), kConnection, connected, kDevice);
}

// A tag of 0 makes this click a connect, any other tag a disconnect.
void PanelSimTransponder::m_pButtonTprConnectionClick()
{
    // The caption follows the click even when nothing is selected.
    const bool connect = m_core.windowState().get(kConnection).tag == 0;
    panels::showConnectionButton(m_core.windowState(), kConnection, connect, kDevice);
    const Transponder* transponder = selectedTransponder();
    if (transponder == nullptr)
        return;
    if (connect)
        m_core.simCommsDriver().startStation(transponder->getAddress());
    else
        m_core.simCommsDriver().stopStation(transponder->getAddress());
}

void PanelSimTransponder::m_pButtonTprStationStatusClick()
{
    Transponder* transponder = selectedTransponder();
    if (transponder == nullptr)
        return;
    // The transponder's current status prefills the dialog; after OK it is stored before the
    // status message is sent, and Cancel leaves both untouched.
    StationStatus status;
    transponder->getStationStatus(status);
    const std::optional<StationStatus> edited = m_core.dialogs().editStationStatus(status);
    if (!edited)
        return;
    transponder->setStationStatus(*edited);
    m_core.router().sendSimTprStationStatus(transponder->getAddress());
}

void PanelSimTransponder::m_pButtonTprResetClick()
{
    Transponder* transponder = selectedTransponder();
    if (transponder == nullptr)
        return;
    // The station is stopped, the transponder refreshed, then the station started again; the
    // caption then shows connected whatever it showed before.
    const std::uint8_t address = transponder->getAddress();
    m_core.simCommsDriver().stopStation(address);
    transponder->refresh();
    m_core.simCommsDriver().startStation(address);
    panels::showConnectionButton(m_core.windowState(), kConnection, true, kDevice);
}

void PanelSimTransponder::m_pButtonTprFaultReportClick()
{
    Transponder* transponder = selectedTransponder();
    if (transponder == nullptr)
        return;
    // The dialog is given the current number of faults; any option other than Create means clear.
    const std::optional<FaultOption> option =
        m_core.dialogs().chooseFaultOption(transponder->getNumberOfFaults());
    if (!option)
        return;
    if (*option == FaultOption::Create)
        createTransponderFault(*transponder);
    else
        clearTransponderFault(*transponder);
}

void PanelSimTransponder::createTransponderFault(Transponder& transponder)
{
    const std::optional<NewFault> fault = m_core.dialogs().createFault(&transponder, nullptr);
    if (!fault)
        return;
    // addFault fills id; the report goes out only after a successful add, carrying the id split
    // into two words.
    std::uint64_t id = 0;
    if (!transponder.addFault(id, fault->deviceType, fault->deviceAddress, fault->faultType,
                              fault->faultData, kFaultRemains)) {
        // Whatever the device, the refusal names an outstation.
        app::warn(m_core.dialogs(), app::faultNotAvailableWarning(6, fault->deviceAddress));
        return;
    }
    m_core.router().sendSimTprFaultReport(transponder.getAddress(), lowWord(id), highWord(id));
}

void PanelSimTransponder::clearTransponderFault(Transponder& transponder)
{
    const std::optional<FaultToClear> chosen =
        m_core.dialogs().chooseFaultToClear(&transponder, nullptr);
    // Cancel, or a choice without an identifier, does nothing.
    if (!chosen || !chosen->identifier)
        return;
    const std::uint64_t id = *chosen->identifier;
    // A refused clear warns and sends nothing; the fault stays listed.
    if (!transponder.clearFault(lowWord(id), highWord(id))) {
        app::warn(m_core.dialogs(), app::kTransponderClearRefused);
        return;
    }
    // The report goes out while the cleared fault is still listed.
    m_core.router().sendSimTprFaultReport(transponder.getAddress(), lowWord(id), highWord(id));
    transponder.removeFault(lowWord(id), highWord(id));
}

void PanelSimTransponder::m_pButtonTprDevModReplyClick()
{
    const Transponder* transponder = selectedTransponder();
    if (transponder == nullptr)
        return;
    // Only the outstation's values change; no reply is sent from this button.
    if (auto outstation = app::chooseUsableOutstation(m_core.dialogs(), *transponder,
                                                      app::OutstationReply::DeviceModification))
        app::editDeviceModification(m_core.dialogs(), *outstation);
}

void PanelSimTransponder::m_pButtonTprExtStatusReplyClick()
{
    const Transponder* transponder = selectedTransponder();
    if (transponder == nullptr)
        return;
    auto outstation = app::chooseUsableOutstation(m_core.dialogs(), *transponder,
                                                  app::OutstationReply::ExtendedStatus);
    if (!outstation || !app::editExtendedStatus(m_core.dialogs(), *outstation))
        return;
    // Sent with the transponder's address and the outstation's, only after the edit was accepted.
    m_core.router().sendSimTprExtStatusData(transponder->getAddress(), outstation->getAddress());
}

void PanelSimTransponder::m_pButtonTprDraskAlertClick()
{
    const Transponder* transponder = selectedTransponder();
    if (transponder == nullptr)
        return;
    auto outstation = app::chooseUsableOutstation(m_core.dialogs(), *transponder,
                                                  app::OutstationReply::DraskAlert);
    if (!outstation)
        return;
    // True lets a continuous alert also turn on the outstation's repeats; the alert is sent only
    // when a sequence number came back.
    const std::optional<std::int32_t> sequence =
        app::raiseDraskAlert(m_core.dialogs(), *outstation, true);
    if (sequence)
        m_core.router().sendSimTprDraskAlert(transponder->getAddress(), outstation->getAddress(),
                                             *sequence);
}

void PanelSimTransponder::m_pButtonTprTrafficDataClick()
{
    const Transponder* transponder = selectedTransponder();
    if (transponder == nullptr)
        return;
    auto outstation = app::chooseUsableOutstation(m_core.dialogs(), *transponder,
                                                  app::OutstationReply::TrafficData);
    // Cancel in the editor sends nothing.
    if (!outstation || !app::editTrafficData(m_core.dialogs(), *outstation))
        return;
    m_core.router().sendSimTprTrafficData(transponder->getAddress(), outstation->getAddress());
}

void PanelSimTransponder::m_pButtonResetOutstationClick()
{
    Transponder* transponder = selectedTransponder();
    if (transponder == nullptr)
        return;
    auto outstation = app::chooseUsableOutstation(m_core.dialogs(), *transponder,
                                                  app::OutstationReply::Reset);
    if (!outstation)
        return;
    // The lane count is cleared, then the outstation reset, then the transponder's own record of
    // it reset; no message is sent from here.
    outstation->clearLaneCount();
    outstation->reset();
    transponder->resetSimOutstation(outstation->getAddress(), false);
}

void PanelSimTransponder::m_pEditMessageTimeoutChange()
{
    // No serial-device check here, unlike the outstation tab: seconds from the up-down go to the
    // router in milliseconds, 3 becoming 3000.
    m_core.router().setMessageTimeout(m_core.windowState().get(kUpDown).value * 1000);
}
