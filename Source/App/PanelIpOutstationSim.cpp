/*
 * Drives the IP outstation simulation tab and the core's entry into that mode. On entry the core
 * fills two parallel lists, addresses and endpoints, from the chosen transponder's static
 * outstations, and the tab's combo shows the endpoints. Each handler turns the combo index into
 * address, endpoint and dynamic outstation through selected(). The handler then either works on
 * the TCP server station the core's lookup holds for that endpoint, or has the router send a
 * simulated reply to it. The mode entry also sizes the message timeout by outstation count and
 * sets each distinct station listening while serving UI events.
 */
#include "App/PanelIpOutstationSim.h"

#include <algorithm>

#include "App/MainWindowCore.h"
#include "App/ModeRecords.h"
#include "App/PanelSimSupport.h"
#include "Configuration/DynamicOutstation.h"
#include "Configuration/StaticOutstation.h"
#include "Configuration/Transponder.h"
#include "Platform/Clock.h"
#include "Platform/UiEventQueue.h"

namespace {

constexpr const char* kCombo = "m_pComboBoxIPOsSimAddress";
constexpr const char* kUpDown = "m_pUpDownIpOSSimMessageTimeout";
// The timeout grows with the transponder's size: 4 outstations give 12000 ms, which is shown as 12
// seconds.
constexpr std::int32_t kTimeoutPerOutstationMs = 3000;
// Index of the command page shown while this mode is active.
constexpr int kPageIpOutstationSimulation = 6;
constexpr const char* kConnectionClick = " ButtonIPOsSimConnection Click ";

}  // namespace

PanelIpOutstationSim::PanelIpOutstationSim(MainWindowCore& core) : m_core(core)
{
    // Sets up the shared simulation controls with the IP set of continuous-alert controls.
    app::initialiseSimPanel(core.windowState(), "m_pEditIPOsSimTimeout", kUpDown,
                            "m_pCheckBoxEnableIpOsSimTimeout", "m_pButtonIPOsSimConnection",
                            "Outstation", &app::kIpAlertControls);
}

bool PanelIpOutstationSim::selected(Selected& entry) const
{
    const int index = m_core.windowState().get(kCombo).selectedIndex;
    const auto& addresses = m_core.comboAddresses();
    const auto& endpoints = m_core.comboEndpoints();
    if (index < 0 || static_cast<std::size_t>(index) >= addresses.size() ||
        static_cast<std::size_t>(index) >= endpoints.size())
        return false;
    entry.address = addresses[static_cast<std::size_t>(index)];
    entry.endpoint = endpoints[static_cast<std::size_t>(index)];
    // The outstation is looked up through the core's selected transponder, not through the combo.
    // It is null when the transponder or the address is unknown, yet the method still returns
    // true, so callers test it separately.
    const Transponder* transponder =
        m_core.configuration().getTransponder(m_core.getSelectedTransponder());
    entry.outstation = transponder == nullptr ? nullptr : transponder->getOutstation(entry.address);
    return true;
}

void PanelIpOutstationSim::m_pComboBoxIPOsSimAddressChange()
{
    // The address filter is applied first, even when the selection turns out to be invalid.
    m_core.applyAddressFilterOfPanels();
    Selected entry;
    if (!selected(entry) || entry.outstation == nullptr)
        return;
    m_core.showContinuousAlerts(*entry.outstation, m_core.isSimOverIp());
    // The connection state is shown only when a station exists for this endpoint.
    if (const auto station = m_core.ipSimSlaveLookup().find(entry.endpoint))
        m_core.showIpSimConnectionStateOfPanel(true, !station->isConnected());
}

void PanelIpOutstationSim::m_pEditIPOsSimTimeoutChange()
{
    // The up-down holds seconds and the router takes milliseconds, so a value of 12 becomes 12000.
    m_core.router().setMessageTimeout(m_core.windowState().get(kUpDown).value * 1000);
}

void PanelIpOutstationSim::m_pButtonIPOsSimConnectionClick()
{
    Selected entry;
    if (!selected(entry))
        return;
    if (entry.outstation == nullptr) {
        m_core.eventLog().logSystem("inValid pDynamic", kConnectionClick);
        return;
    }
    const auto station = m_core.ipSimSlaveLookup().find(entry.endpoint);
    if (!station) {
        m_core.eventLog().logSystem("inValid pIpSimSecondaryStation", kConnectionClick);
        return;
    }
    // The caption follows the station's notifications, not the click.
    if (station->isConnected())
        station->disconnect();
    else
        station->restartListening();
}

void PanelIpOutstationSim::m_pButtonIPSimOsResetClick()
{
    Selected entry;
    if (!selected(entry) || entry.outstation == nullptr)
        return;
    const auto station = m_core.ipSimSlaveLookup().find(entry.endpoint);
    // A missing station is logged, but the displays below are still refreshed.
    if (!station) {
        m_core.eventLog().logSystem("pIpSimSecondaryStation", "=Null");
    } else if (station->isConnected()) {
        // A connected station is disconnected before the reset, so no live connection sees the
        // outstation mid-reset, and then it is set listening again.
        station->disconnect();
        entry.outstation->reset();
        station->restartListening();
    } else {
        entry.outstation->reset();
    }
    // The alerts and time displays are refreshed in every branch, so they show the reset state.
    m_core.showContinuousAlerts(*entry.outstation, m_core.isSimOverIp());
    m_core.infoView().updateOutstationTime(*entry.outstation, m_core.isIpLink());
}

void PanelIpOutstationSim::m_pButtonIPSimDevModReplyClick()
{
    Selected entry;
    if (selected(entry) && entry.outstation != nullptr)
        app::editDeviceModification(m_core.dialogs(), *entry.outstation);
}

void PanelIpOutstationSim::m_pButtonIPSimExtStatusReplyClick()
{
    Selected entry;
    // The reply is sent only when the edit dialog reports true.
    if (!selected(entry) || entry.outstation == nullptr ||
        !app::editExtendedStatus(m_core.dialogs(), *entry.outstation))
        return;
    m_core.router().sendSimExtendedStatusReply(entry.address, entry.endpoint);
}

void PanelIpOutstationSim::m_pButtonIPSimDraskAlertClick()
{
    Selected entry;
    if (!selected(entry) || entry.outstation == nullptr)
        return;
    // The alert is sent only when the dialog returns a sequence number, which goes into the
    // message.
    const std::optional<std::int32_t> sequence =
        app::raiseDraskAlert(m_core.dialogs(), *entry.outstation, false);
    if (sequence)
        m_core.router().sendSimDraskAlert(entry.address, *sequence, 0, entry.endpoint);
}

void PanelIpOutstationSim::m_pButtonIPSimTrafficDataClick()
{
    Selected entry;
    if (!selected(entry) || entry.outstation == nullptr ||
        !app::editTrafficData(m_core.dialogs(), *entry.outstation))
        return;
    m_core.router().sendSimTrafficData(entry.address, entry.endpoint);
}

void PanelIpOutstationSim::m_pCheckBoxIPDraskAlertsClick()
{
    Selected entry;
    // The result is ignored: with no valid selection entry.outstation stays null, and the helper
    // receives that null.
    selected(entry);
    app::continuousAlertsBoxClicked(m_core.windowState(), app::kIpAlertControls,
                                    entry.outstation);
}

void PanelIpOutstationSim::m_pCheckListBoxIPDraskAlertsClickCheck(std::size_t item)
{
    Selected entry;
    selected(entry);
    app::continuousAlertItemClicked(m_core.windowState(), m_core.dialogs(), app::kIpAlertControls,
                                    item, entry.outstation);
}

// ---- The entry of the IP outstation simulation (the window's logic) ----

namespace {

// Waits on the GUI thread while serving what the stations send it.
void pauseServingUi(std::uint32_t ms)
{
    // Unsigned subtraction keeps the elapsed time right even if the 32-bit tick count wraps during
    // the wait.
    const std::uint32_t start = platform::tickCount();
    while (platform::tickCount() - start < ms) {
        platform::processPendingUiEvents();
        platform::sleepMs(1);
    }
    // One last pass handles events that arrived during the final sleep.
    platform::processPendingUiEvents();
}

}  // namespace

void MainWindowCore::fillIpSimOutstationAddresses(const Transponder& transponder)
{
    // The two lists are rebuilt together under the UI lock, so their indices stay paired.
    std::lock_guard lock(m_uiLock);
    m_comboAddresses.clear();
    m_comboEndpoints.clear();
    // Only addresses 1 to 254 are scanned, in rising order; 0 and 255 are never listed.
    for (int a = 1; a <= 254; ++a) {
        const auto address = static_cast<std::uint8_t>(a);
        const StaticOutstation* outstation = transponder.getStaticOutstation(address);
        if (outstation == nullptr)
            continue;
        m_comboAddresses.push_back(address);
        m_comboEndpoints.push_back(outstation->getIpAddress());
    }
    // The list shows the endpoints; selecting the first runs no handler.
    m_windowState.setItems(kCombo, m_comboEndpoints);
    // An empty list gets index -1, so selected() rejects it.
    m_windowState.setSelectedIndex(kCombo, m_comboEndpoints.empty() ? -1 : 0);
}

void MainWindowCore::enterOutstationSimulationIpMode(std::uint8_t chosen)
{
    // The link is switched to IP and the display cleared before the mode and its record change.
    m_ipLink = true;
    m_router.setIpLink(true);
    clearForIpMode();
    m_ipSimTreeShown = false;

    m_mode = OperatingMode::OutstationSimulationIp;
    writeModeRecord();
    m_selectedTransponder = chosen;
    // The outstations are reset before the router is told the mode, so the simulation starts from
    // a clean state.
    Transponder* transponder = m_lcc.getTransponder(chosen);
    if (transponder != nullptr)
        transponder->resetOutstations();
    m_commandPage = kPageIpOutstationSimulation;
    m_router.setIpOutstationSimulationMode(chosen, false);
    // The router has already been switched by this point; leaveMode(true) undoes the entry.
    if (transponder == nullptr) {
        // Nothing can be simulated without the transponder: the entry ends and the program
        // goes back to Off.
        eventLog().logSystem(" setCombox IPOs SimAddress ", " = Failed. ");
        leaveMode(true);
        return;
    }
    fillIpSimOutstationAddresses(*transponder);
    makeLogFileName(modeRecord(m_mode).logPrefix, transponder->getGeographicAddress());

    std::vector<std::string> problems;
    // Problems reported while creating stations are logged. Zero stations is also logged, but the
    // entry goes on anyway.
    const std::int32_t created =
        m_ipSimSlaveLookup.createFromOutstations(*transponder, &m_router, problems);
    logIpStationProblems(problems);
    if (created <= 0)
        eventLog().logSystem("-== load IP Outstation Simulation Mode ==-", "= Failed. ");

    m_info.setOperatingMode(m_mode);
    m_info.showIpOutstationTree(transponder, m_simOverIp, "");

    const std::int32_t outstations = transponder->getNumberOfOutstations();
    // A transponder with no outstations still gets 3000 ms, shown as 3 seconds.
    const std::int32_t timeout = outstations > 0 ? kTimeoutPerOutstationMs * outstations
                                                 : kTimeoutPerOutstationMs;
    m_router.setMessageTimeout(timeout);
    // The same seconds value is written to the stored field, the up-down and the edit, so all
    // three agree.
    m_messageTimeoutShown = timeout / 1000;
    m_windowState.setValue(kUpDown, timeout / 1000);
    m_windowState.setText("m_pEditIPOsSimTimeout", std::to_string(timeout / 1000));
    m_router.setTimeoutsEnabled(true);

    m_statTimerOn = true;
    armActivityLeds(true);

    // Timeouts are reset after the stations start, so none of them counts the time spent starting
    // up.
    m_ipSimSlaveLookup.startAll();
    m_router.resetTimeouts();
    // Each station is set listening in turn, the window served while it gets going.
    for (auto it = m_comboEndpoints.begin(); it != m_comboEndpoints.end(); ++it) {
        // A repeated endpoint is one station.
        if (std::find(m_comboEndpoints.begin(), it, *it) != it)
            continue;
        if (const auto station = m_ipSimSlaveLookup.find(*it)) {
            station->restartListening();
            // Each restart is followed by a pause that keeps the window serving events from the
            // station.
            pauseServingUi(kIpSimRestartPauseMs);
        }
    }
    m_windowState.setChecked("m_pActionModeOutstation", true);
    // The menu mark is set before updateInterface refreshes the window.
    updateInterface();
}
