/*
 * Handles the LCC simulation tab: each button edits the simulated LCC model held by the window
 * core and, where the edit is a reply, has the router send it. The outstation buttons share
 * chooseTarget, which walks from the LCC to one of its simulated transponders and then to a usable
 * simulated outstation, stopping quietly on a cancel and with a warning where a device is missing.
 * Faults are created or cleared through dialogs, and the model's 64-bit fault identifier is split
 * into two 32-bit words for the router. Resetting the LCC itself tears down and restarts the LAPB
 * link, polling the link state while pumping UI events.
 */
#include "App/PanelSimLcc.h"

#include "App/MainWindowCore.h"
#include "App/PanelRequestSupport.h"
#include "App/PanelSimSupport.h"
#include "Configuration/DynamicOutstation.h"
#include "Configuration/Transponder.h"
#include "Platform/Clock.h"
#include "Platform/UiEventQueue.h"

namespace {

constexpr const char* kCombo = "m_pComboBoxLccSimAddress";
constexpr const char* kConnection = "m_pButtonLccSimConnection";
constexpr const char* kUpDown = "m_pUpDownLccTimeout";
constexpr const char* kDevice = "LCC";
constexpr std::uint8_t kFaultRemains = 255;
constexpr std::uint8_t kFaultUnobtainable = 1;
constexpr std::uint8_t kFaultNotResponding = 15;
constexpr std::uint8_t kDeviceLcc = 8;

// The fault identifier travels as two words: 0x0000000500000007 gives low 7 and high 5.
std::uint32_t lowWord(std::uint64_t id)
{
    return static_cast<std::uint32_t>(id & 0xFFFFFFFFu);
}

std::uint32_t highWord(std::uint64_t id)
{
    return static_cast<std::uint32_t>(id >> 32);
}

// Steps 1 to 4 of an outstation button: the LCC has simulated transponders, the device dialog
// with the LCC choice taken away gives one, and it has simulated outstations; then the
// outstation checks.
struct Target {
    LCC::TransponderPointer transponder;
    std::shared_ptr<DynamicOutstation> outstation;
};

std::optional<Target> chooseTarget(MainWindowCore& core, app::OutstationReply reply)
{
    LCC& lcc = core.configuration();
    Dialogs& dialogs = core.dialogs();
    if (lcc.getNumberOfSimTransponders() == 0) {
        app::warn(dialogs, app::transponderUndefinedWarning(reply));
        return std::nullopt;
    }
    DeviceSetup setup = DeviceSetup::forMode(static_cast<std::int32_t>(OperatingMode::LccSimulation));
    setup.secondChoiceOnly = true;
    const std::optional<DeviceSelection> chosen = dialogs.selectDevice(lcc, setup);
    // A cancel ends the chain, and a first choice, should the dialog still return one, is treated
    // like a cancel.
    if (!chosen || chosen->firstChoice)
        return std::nullopt;
    Target target;
    // listAddress names the transponder chosen in the dialog's list; a null pointer means the
    // model no longer has it.
    target.transponder = lcc.getSimTransponder(chosen->listAddress);
    if (!target.transponder) {
        // Extended Status Data warns as its sister buttons do.
        app::warn(dialogs, "Transponder not valid.");
        return std::nullopt;
    }
    // chooseUsableOutstation runs the outstation checks and its dialog; a null result ends the
    // chain with no further warning here.
    target.outstation = app::chooseUsableOutstation(dialogs, *target.transponder, reply);
    if (!target.outstation)
        return std::nullopt;
    return target;
}

}  // namespace

PanelSimLcc::PanelSimLcc(MainWindowCore& core) : m_core(core)
{
    app::initialiseSimPanel(core.windowState(), "m_pEditLccTimeout", kUpDown,
                            "m_pCheckBoxEnableLccSimTimeout", kConnection, kDevice, nullptr);
    // The form's own hint until the first click names the device.
    core.windowState().setHint(kConnection, "&Disconnect");
    core.windowState().setEnabled("m_pButtonLccSimMessageReject", false);
}

bool PanelSimLcc::lccSelected() const
{
    return panels::selectedAddress(m_core, kCombo).has_value();
}

void PanelSimLcc::m_pButtonLccSimDevModReplyClick()
{
    if (auto target = chooseTarget(m_core, app::OutstationReply::DeviceModification))
        app::editDeviceModification(m_core.dialogs(), *target->outstation);
}

void PanelSimLcc::m_pButtonLccSimExtStatusReplyClick()
{
    auto target = chooseTarget(m_core, app::OutstationReply::ExtendedStatus);
    // Only a confirmed edit is sent, addressed by the transponder and outstation addresses.
    if (!target || !app::editExtendedStatus(m_core.dialogs(), *target->outstation))
        return;
    m_core.router().sendSimLccExtStatusData(target->transponder->getAddress(),
                                            target->outstation->getAddress());
}

void PanelSimLcc::m_pButtonLccSimDraskAlertClick()
{
    auto target = chooseTarget(m_core, app::OutstationReply::DraskAlert);
    if (!target)
        return;
    const std::optional<std::int32_t> sequence =
        app::raiseDraskAlert(m_core.dialogs(), *target->outstation, true);
    if (sequence)
        m_core.router().sendSimLccDraskAlert(target->transponder->getAddress(),
                                             target->outstation->getAddress(), *sequence);
}

void PanelSimLcc::m_pButtonLccSimTrafficDataClick()
{
    auto target = chooseTarget(m_core, app::OutstationReply::TrafficData);
    if (!target || !app::editTrafficData(m_core.dialogs(), *target->outstation))
        return;
    m_core.router().sendSimLccTrafficData(target->transponder->getAddress(),
                                          target->outstation->getAddress());
}

void PanelSimLcc::m_pButtonLccSimResetOsClick()
{
    auto target = chooseTarget(m_core, app::OutstationReply::Reset);
    if (!target)
        return;
    // The outstation's own state is reset first, and then its transponder resets its simulated
    // outstation of that address.
    target->outstation->reset();
    target->transponder->resetSimOutstation(target->outstation->getAddress(), true);
}

void PanelSimLcc::m_pButtonLccSimResetTprClick()
{
    // Like the station status button, this does nothing until the LCC address list has a valid
    // selection.
    if (!lccSelected())
        return;
    LCC& lcc = m_core.configuration();
    const std::optional<DeviceSelection> chosen = m_core.dialogs().selectDevice(
        lcc, DeviceSetup::forMode(static_cast<std::int32_t>(OperatingMode::LccSimulation)));
    if (!chosen)
        return;
    // A transponder choice sends that transponder's station status and removes it from the model;
    // only the LCC choice restarts the link.
    if (!chosen->firstChoice) {
        const LCC::TransponderPointer transponder = lcc.getSimTransponder(chosen->listAddress);
        if (!transponder)
            return;
        transponder->sendLccStationStatus();
        // The model shares its simulated transponders: one the link thread is servicing stays
        // alive until it lets go.
        lcc.removeSimTransponder(chosen->listAddress);
        return;
    }
    CommsDriverLAPB& lapb = m_core.lapbDriver();
    lapb.disconnect();
    // The link thread reports the link down; an LCC that never does is waited for 2 s at most.
    const std::uint32_t start = platform::tickCount();
    for (;;) {
        bool connected = false;
        bool responding = false;
        lcc.getConnectionState(connected, responding);
        // The loop ends on the first reading of not connected or when the wait runs out; pumping
        // UI events between polls keeps the window responsive while it waits.
        if (!connected || platform::tickCount() - start >= kLinkDownWaitMs)
            break;
        platform::processPendingUiEvents();
        platform::sleepMs(kLinkDownPollMs);
    }
    // Order: stop the driver, refresh the model, then connect and start again.
    lapb.stop();
    lcc.refresh();
    lapb.connect();
    lapb.start();
}

void PanelSimLcc::m_pButtonLccModeClick()
{
    LCC& lcc = m_core.configuration();
    const std::optional<bool> normal = m_core.dialogs().chooseLccMode(lcc);
    // No value is a cancel; otherwise the chosen bool is passed on to setNormalMode.
    if (normal)
        lcc.setNormalMode(*normal);
}

void PanelSimLcc::m_pButtonLccSimFaultReportClick()
{
    LCC& lcc = m_core.configuration();
    const std::optional<FaultOption> option =
        m_core.dialogs().chooseFaultOption(lcc.getNumberOfFaults());
    if (!option)
        return;
    if (*option == FaultOption::Create)
        createLccFault();
    else
        clearLccFault();
}

void PanelSimLcc::createLccFault()
{
    LCC& lcc = m_core.configuration();
    const std::optional<NewFault> fault = m_core.dialogs().createFault(nullptr, &lcc);
    if (!fault)
        return;
    std::uint64_t id = 0;
    // On success addFault fills id, and the report carries it split into its two words.
    if (lcc.addFault(id, fault->deviceType, fault->deviceAddress, fault->faultType,
                     fault->faultData, kFaultRemains, fault->transponderAddress)) {
        m_core.router().sendSimLccFaultReport(fault->deviceAddress, lowWord(id), highWord(id));
        return;
    }
    // When the model refuses the fault, types kFaultUnobtainable and kFaultNotResponding count as
    // link faults; other types get the not-available warning, link faults warn only when the
    // device type is kDeviceLcc, and link faults of other devices get no warning.
    const bool linkFault =
        fault->faultType == kFaultUnobtainable || fault->faultType == kFaultNotResponding;
    if (!linkFault)
        app::warn(m_core.dialogs(),
                  app::faultNotAvailableWarning(fault->deviceType, fault->deviceAddress));
    else if (fault->deviceType == kDeviceLcc)
        app::warn(m_core.dialogs(),
                  app::faultUnresponsiveWarning(fault->deviceType, fault->deviceAddress));
}

void PanelSimLcc::clearLccFault()
{
    LCC& lcc = m_core.configuration();
    const std::optional<FaultToClear> chosen = m_core.dialogs().chooseFaultToClear(nullptr, &lcc);
    // A cancel, or a choice without an identifier, does nothing.
    if (!chosen || !chosen->identifier)
        return;
    const std::uint64_t id = *chosen->identifier;
    std::uint8_t device = 0;
    // On success clearFault reports the fault's device through device, which becomes the report's
    // address.
    if (!lcc.clearFault(lowWord(id), highWord(id), device)) {
        app::warn(m_core.dialogs(), app::kLccClearRefused);
        return;
    }
    // The report goes out while the cleared fault is still listed.
    m_core.router().sendSimLccFaultReport(device, lowWord(id), highWord(id));
    lcc.removeFault(lowWord(id), highWord(id));
}

void PanelSimLcc::m_pButtonLccSimStationStatusClick()
{
    if (!lccSelected())
        return;
    LCC& lcc = m_core.configuration();
    StationStatus status;
    lcc.getStationStatus(status);
    const std::optional<StationStatus> edited = m_core.dialogs().editStationStatus(status);
    if (!edited)
        return;
    lcc.setStationStatus(*edited);
    m_core.router().sendSimLccStationStatus(lcc.getAddress());
}

void PanelSimLcc::m_pButtonLccSimConnectionClick()
{
    // The tag is the one showConnectionButton last set: 0 means disconnected, so this click
    // connects; the button is redrawn before the driver is called.
    const bool connect = m_core.windowState().get(kConnection).tag == 0;
    panels::showConnectionButton(m_core.windowState(), kConnection, connect, kDevice);
    if (connect)
        m_core.lapbDriver().connect();
    else
        m_core.lapbDriver().disconnect();
}

void PanelSimLcc::m_pEditMessageTimeoutChange()
{
    // The up-down's seconds go to the router in milliseconds: 30 becomes 30000.
    m_core.router().setMessageTimeout(m_core.windowState().get(kUpDown).value * 1000);
}
