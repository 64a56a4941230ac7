// The serial simulation modes (Outstation, Transponder and LCC Simulation), the HDLC Monitor,
// HDLC Replay and Instation-LCC entries of the main window's logic, with their action handlers
// and the resumption of a suspended mode.

#include "App/MainWindowCore.h"

#include "App/ModeRecords.h"
#include "App/PanelSimSupport.h"
#include "Configuration/Transponder.h"

namespace {

// Passed to checkAdapter as both of its profile arguments when Outstation Simulation is entered or
// resumed.
constexpr std::int32_t kProfileOutstationSimulation = 13;
// The profile the adapter is reopened in before its link modes are tested, and the one
// checkAdapter gets for the monitor and Transponder Simulation.
constexpr std::int32_t kProfileResting = 10;
constexpr std::int32_t kProfileLccSimulation = 1;
constexpr std::int32_t kProfileInstationLcc = 0;
// When the protocol dialog returns this code the link rate becomes 2400 before the adapter takes
// the profile.
constexpr std::int32_t kProtocolV26TransponderSimulation = 9;  // needs 2400 baud
constexpr std::int32_t kInstationLccTimeoutMs = 30000;
// Three simulated outstations give 3000 ms, shown as 3 seconds by setSimPollTimeout.
constexpr std::int32_t kOutstationPollTimeoutMs = 1000;    // per simulated outstation
constexpr std::int32_t kNoOutstationPollTimeoutMs = 5000;  // a transponder without outstations
// Seven transponders give 7000 ms; an LCC without transponders still gets 1000 ms.
constexpr std::int32_t kTransponderPollTimeoutMs = 1000;   // per simulated transponder, and none
// Both LAPB modes store this in m_linkRate and set it as the adapter's baud rate on full entry.
constexpr int kLapbLinkRate = 9600;
// Handed to the adapter's monitor selector on a full Instation-LCC entry.
constexpr std::int32_t kInstationLccMonitorSelector = 7;

// Command-area pages.
constexpr int kPageTransponderOutstation = 0;
constexpr int kPageLccTransponder = 1;
constexpr int kPageOutstationSimulation = 2;
constexpr int kPageTransponderSimulation = 3;
constexpr int kPageInstationLcc = 7;
constexpr int kPageLccSimulation = 8;

// Monitor selectors handed to the adapter.
constexpr std::int32_t kSelectorNoConfiguration = 0;
// enterHdlcMonitorMode picks one of these by the chosen link, or the no-configuration value when
// nothing is loaded, and sends it to the adapter.
constexpr std::int32_t kSelectorTransponderLink = 1;
constexpr std::int32_t kSelectorLccLink = 2;

}  // namespace

// ---- Actions ----

void MainWindowCore::actionModeOutstation()
{
    // Both the serial and the IP road of Outstation Simulation count as on, so one press switches
    // either off.
    const bool modeOn = m_mode == OperatingMode::OutstationSimulation ||
                        m_mode == OperatingMode::OutstationSimulationIp;
    // When switching off, the IP and OAL flags of core and router are cleared before toggleMode
    // runs.
    if (modeOn) {
        m_ipLink = false;
        m_router.setIpLink(false);
        m_oalActive = false;
    }
    toggleMode(modeOn, &MainWindowCore::enterOutstationSimulationMode);
}

void MainWindowCore::actionModeTprSim()
{
    const bool modeOn = m_mode == OperatingMode::TransponderSimulation;
    if (modeOn) {
        m_ipLink = false;
        m_router.setIpLink(false);
        m_oalActive = false;
    }
    toggleMode(modeOn, &MainWindowCore::enterTransponderSimulationMode);
}

void MainWindowCore::actionModeLccSim()
{
    // LCC Simulation never sets the IP link, so no flags are cleared here.
    toggleMode(m_mode == OperatingMode::LccSimulation, &MainWindowCore::enterLccSimulationMode);
}

void MainWindowCore::actionModeMonitor()
{
    // Either monitor road is switched off by this action, with no new mode entered.
    if (m_mode == OperatingMode::HdlcMonitor || m_mode == OperatingMode::IpMonitor) {
        leaveMode(true);
        return;
    }
    if (m_mode != OperatingMode::Off)
        leaveMode(true);
    // The monitor needs no configuration.
    enterMonitorMode(true);
    updateInterface();
}

void MainWindowCore::actionPlay()
{
    const bool replaying = m_mode == OperatingMode::HdlcReplay;
    // Play is only possible from Off or a paused replay, with a trace loaded and nothing already
    // playing.
    if ((m_mode != OperatingMode::Off && !replaying) || !m_traceLoaded || m_replayPlaying)
        return;
    // A replay already active is not entered again; startReplay only restarts its driver.
    startReplay(true, replaying);
}

void MainWindowCore::actionStep()
{
    const bool replaying = m_mode == OperatingMode::HdlcReplay;
    if ((m_mode != OperatingMode::Off && !replaying) || !m_traceLoaded || m_replayPlaying)
        return;
    stepReplay(true, replaying);
}

void MainWindowCore::actionStop()
{
    // Stop while playing only pauses, keeping the replay mode; a second Stop, or Stop in any other
    // mode, leaves it.
    if (m_mode == OperatingMode::HdlcReplay && m_replayPlaying)
        pauseReplay();
    else if (m_mode != OperatingMode::Off)
        leaveMode(true);
}

// ---- Shared pieces ----

bool MainWindowCore::checkLinkProfileAdapter(const char* words)
{
    // Test mode skips the adapter checks entirely.
    if (isTestMode())
        return true;
    SccDevice* adapter = m_serialDevice.get();
    if (adapter != nullptr) {
        // The adapter is reopened in the resting profile first, since its open state and link
        // modes are checked only after that.
        adapter->reopen(kProfileResting);
        // LAPB needs the link profiles, which the HD717 lacks.
        if (adapter->isOpen() && adapter->supportsLinkModes())
            return true;
        // An unusable adapter is closed before the message, so it is not left open in the resting
        // profile.
        adapter->close();
    }
    // "LCC simulation" gives "reselecting LCC simulation mode.", used both inside the message and
    // as its separate ending.
    const std::string ending = std::string("reselecting ") + words + " mode.";
    m_dialogs.messageBox(adapterNotOpenText("    Unable to detect SL3612 or MicroGate serial "
                                            "adaptor!\r\rPlease ensure that the PC Card is "
                                            "inserted or USB device is connected, and select it "
                                            "in View -> Select Serial Device before " + ending,
                                            ending),
                         "VESK", MessageIcon::Exclamation);
    // Callers return on false without entering their mode.
    return false;
}

void MainWindowCore::setSimPollTimeout(std::int32_t ms)
{
    m_simCommsDriver.setPollTimeout(static_cast<std::uint32_t>(ms));
    // The shown value is read back from the driver: setting 3000 ms shows 3 seconds of whatever
    // the driver actually kept.
    m_simPollTimeoutShown = static_cast<std::int32_t>(m_simCommsDriver.getPollTimeout() / 1000);
}

void MainWindowCore::setConnected(ButtonState& button, const char* hint)
{
    button.caption = "&Disconnect";
    button.hint = hint;
    // Tag 1 marks the button as connected; the caption and hint go with it.
    button.tag = 1;
    // The tabs' buttons show it through the window state, where their handlers keep it.
    const char* name = &button == &m_osConnection    ? "m_pButtonOsConnection"
                       : &button == &m_tprConnection ? "m_pButtonTprConnection"
                                                     : "m_pButtonLccSimConnection";
    m_windowState.setCaption(name, button.caption);
    m_windowState.setHint(name, button.hint);
    m_windowState.setTag(name, button.tag);
}

MainWindowCore::ButtonState MainWindowCore::connectionButton(const std::string& objectName) const
{
    // Unknown names give a default ButtonState rather than a lookup in the window state.
    if (objectName != "m_pButtonOsConnection" && objectName != "m_pButtonTprConnection" &&
        objectName != "m_pButtonLccSimConnection")
        return {};
    const app::ControlState& state = m_windowState.get(objectName);
    return ButtonState{state.caption, state.hint, state.tag};
}

void MainWindowCore::resetSerialModeControls()
{
    // Both the serial and the IP continuous alerts are cleared, whichever mode was running.
    app::clearContinuousAlerts(m_windowState, app::kSerialAlertControls);
    app::clearContinuousAlerts(m_windowState, app::kIpAlertControls);
    m_simPollTimeoutShown = 0;
    m_lccTimeoutEditsEnabled = true;
    m_replayPlaying = false;
}

bool MainWindowCore::resumeMode(OperatingMode mode)
{
    // Resumption passes false, which skips the dialogs and full setup and only restarts the link;
    // modes not listed, such as the IP ones and replay, return false.
    switch (mode) {
    case OperatingMode::TransponderOutstation:
        enterTransponderOutstationMode(false);
        return true;
    case OperatingMode::LccTransponder:
        enterLccTransponderMode(false);
        return true;
    case OperatingMode::OutstationSimulation:
        enterOutstationSimulationMode(false);
        return true;
    case OperatingMode::TransponderSimulation:
        enterTransponderSimulationMode(false);
        return true;
    case OperatingMode::LccSimulation:
        enterLccSimulationMode(false);
        return true;
    case OperatingMode::InstationLcc:
        enterInstationLccMode(false);
        return true;
    case OperatingMode::Oal:
        enterOalMode(false);
        return true;
    case OperatingMode::HdlcMonitor:
        enterMonitorMode(false);
        return true;
    default:
        return false;
    }
}

// ---- Instation-LCC ----

void MainWindowCore::enterInstationLccMode(bool fullEntry)
{
    // The adapter check comes first, so an unusable adapter leaves everything as it was, even on
    // resumption.
    if (!checkLinkProfileAdapter("Instation-LCC"))
        return;
    SccDevice* adapter = m_serialDevice.get();
    // On resumption only the adapter profile, the LAPB connect and the start below are redone.
    if (fullEntry) {
        m_mode = OperatingMode::InstationLcc;
        if (adapter != nullptr) {
            adapter->setStatisticsPaused(false);
            adapter->setMonitorSelector(kInstationLccMonitorSelector);
        }
        m_services.alerts().clear();
        m_slaveLookup.clearPollList();
        m_comboAddresses.clear();
        m_services.alerts().enable();
        m_commsDriver.stop();
        m_lapbDriver.stop();
        m_snoopDriver.stop();
        updateInterface();
        m_selectedTransponder = 0;
        m_lcc.resetDynamicData();
        actionZeroStats();
        m_info.setOperatingMode(m_mode);
        m_info.showIpInstationLccTree(m_lcc, false);
        m_commandPage = kPageInstationLcc;
        const std::uint8_t lcc = m_lcc.getAddress();
        // The router and the LAPB driver get the same LCC address.
        m_router.setInstationLccMode(lcc);
        m_lapbDriver.setInstationLccMode(lcc);
        writeModeRecord();
        // Command panels: the Instation-LCC tab's list shows the LCC, selected.
        fillLccCombo();
        makeLogFileName(modeRecord(m_mode).logPrefix, m_lcc.getGeographicAddress());
        makeTraceFileName();
        m_router.setMessageTimeout(kInstationLccTimeoutMs);
        m_messageTimeoutShown = kInstationLccTimeoutMs / 1000;
        m_router.setTimeoutsEnabled(true);
        m_linkRate = kLapbLinkRate;
        if (adapter != nullptr)
            adapter->setBaudRate(kLapbLinkRate);
    }
    if (adapter != nullptr) {
        // The profile is set and the adapter reopened in it on both full entry and resumption.
        adapter->setLinkMode(kProfileInstationLcc);
        adapter->reopen(kProfileInstationLcc);
    }
    // The link is connected before the driver starts.
    m_lapbDriver.connect();
    m_statTimerOn = true;
    // The activity indicators are not armed on this link.
    m_lapbDriver.start();
    updateInterface();
}

// ---- Outstation Simulation ----

void MainWindowCore::enterOutstationSimulationMode(bool fullEntry)
{
    Transponder* transponder = nullptr;
    if (fullEntry) {
        std::optional<std::uint8_t> chosen;
        // With an IP configuration one dialog picks both the transponder and the link; the second
        // link hands over to the IP road of the simulation.
        if (m_ipConfiguration) {
            const std::optional<Dialogs::DeviceAndLink> choice =
                askTransponderAndLink(OperatingMode::OutstationSimulationIp, true);
            if (!choice)
                return;
            m_simOverIp = !choice->firstLink;
            // The router's link selection is 1 over IP and 0 over serial.
            m_router.setSimLinkSelection(m_simOverIp ? 1 : 0);
            if (m_simOverIp) {
                enterOutstationSimulationIpMode(choice->address);
                return;
            }
            chosen = choice->address;
        } else {
            chosen = askTransponder(OperatingMode::OutstationSimulation);
            if (!chosen)
                return;
        }
        // A transponder the configuration does not hold cannot be simulated: stay in Off.
        transponder = m_lcc.getTransponder(*chosen);
        if (transponder == nullptr)
            return;
    }
    // The adapter is checked after the dialog; on resumption the transponder stays null and every
    // block using it is skipped.
    if (!checkAdapter(kProfileOutstationSimulation, kProfileOutstationSimulation,
                      "Outstation Simulation"))
        return;
    if (fullEntry) {
        if (m_serialDevice)
            m_serialDevice->setStatisticsPaused(false);
        m_services.alerts().clear();
        m_slaveLookup.clearPollList();
        m_simSlaveLookup.clear();
        m_comboAddresses.clear();
        m_services.alerts().enable();
        m_commsDriver.stop();
        m_snoopDriver.stop();
        m_simPollDriver.stop();
        m_simCommsDriver.stop();
        m_mode = OperatingMode::OutstationSimulation;
        updateInterface();
        m_selectedTransponder = transponder->getAddress();
        transponder->resetOutstations();
        actionZeroStats();
        m_info.setOperatingMode(m_mode);
        m_info.showIpOutstationTree(transponder, false, "");
        m_commandPage = kPageOutstationSimulation;
        // Replies come from the station model, not from a script.
        m_router.setOutstationSimulationMode(m_selectedTransponder, false);
        writeModeRecord();
        fillSimOutstationCombo(*transponder);
        makeLogFileName(modeRecord(m_mode).logPrefix, transponder->getGeographicAddress());
        makeTraceFileName();
        // The lookup is loaded from the transponder before the poll timeout is set from its
        // outstation count.
        m_simSlaveLookup.loadFromTransponder(*transponder);
        const std::int32_t outstations = transponder->getNumberOfOutstations();
        // Three outstations give 3000 ms; none gives 5000 ms.
        setSimPollTimeout(outstations > 0 ? kOutstationPollTimeoutMs * outstations
                                          : kNoOutstationPollTimeoutMs);
        setConnected(m_osConnection, "Disconnect Outstation");
    }
    m_statTimerOn = true;
    // Stations start before the comms driver here; Transponder Simulation starts the driver first
    // and the stations after it.
    m_simCommsDriver.startAllStations();
    armActivityLeds(true);
    m_simCommsDriver.start();
    m_simPollDriver.start();
    updateInterface();
}

// Transponder and LCC simulation both play the whole site: each starts from a clear alert list
// and clear lookups, with the other modes' drivers stopped.
void MainWindowCore::clearForSiteSimulation(SccDevice* adapter)
{
    if (adapter != nullptr)
        adapter->setStatisticsPaused(false);
    m_services.alerts().clear();
    m_slaveLookup.clearPollList();
    m_simSlaveLookup.clear();
    m_comboAddresses.clear();
    m_services.alerts().enable();
    m_commsDriver.stop();
    m_snoopDriver.stop();
    m_simCommsDriver.stop();
    m_simPollDriver.stop();
}

// ---- Transponder Simulation ----

void MainWindowCore::enterTransponderSimulationMode(bool fullEntry)
{
    // The adapter is checked before any dialog, on both full entry and resumption.
    if (!checkAdapter(-1, kProfileResting, "Transponder Simulation"))
        return;
    SccDevice* adapter = m_serialDevice.get();
    LoadingProgress* progress = nullptr;
    if (fullEntry) {
        // Only an adapter with link modes asks for a protocol; a cancel returns before anything is
        // cleared.
        if (adapter != nullptr && adapter->supportsLinkModes()) {
            const std::optional<std::int32_t> code =
                askProtocol(OperatingMode::TransponderSimulation);
            if (!code)
                return;
            if (*code == kProtocolV26TransponderSimulation)
                changeLinkRate(2400);
            adapter->setLinkMode(*code);
            adapter->reopen(*code);
        }
        // With the information tree off, a large site is loaded behind a progress form, with file
        // logging, tracing and display filters off and the realtime priority set.
        if (isInfoTreeOff()) {
            // A large site runs without the tree, the log file, the trace or the display
            // filters, at the highest priority the user may have.
            progress = m_dialogs.showLoadingProgress();
            m_lcc.setImportForm(progress);
            m_info.setImportForm(progress);
            m_services.eventLog().setFileLoggingSuspended(true);
            m_services.trace().disable();  // HDLC Record off
            m_services.eventLog().setAllTypeFilters(false);  // Hide All
            (m_options.priority != nullptr ? *m_options.priority : m_ownPriority).setRealtime();
        }
        clearForSiteSimulation(adapter);
        m_mode = OperatingMode::TransponderSimulation;
        updateInterface();
        m_selectedTransponder = 0;
        m_lcc.prepareSimulation();
        actionZeroStats();
        m_info.setOperatingMode(m_mode);
        m_info.showLccStatusTree(m_lcc);
        m_commandPage = kPageTransponderSimulation;
        m_router.setTransponderSimulationMode(false);
        writeModeRecord();
        fillSimTransponderCombo();
        makeLogFileName(modeRecord(m_mode).logPrefix, m_lcc.getGeographicAddress());
        makeTraceFileName();
        m_simSlaveLookup.loadFromLcc(m_lcc);
        const std::int32_t transponders = m_lcc.getNumberOfTransponders();
        // Seven transponders give 7000 ms; none gives 1000 ms.
        setSimPollTimeout(transponders > 0 ? kTransponderPollTimeoutMs * transponders
                                           : kTransponderPollTimeoutMs);
        setConnected(m_tprConnection, "Disconnect Transponder");
    }
    m_statTimerOn = true;
    armActivityLeds(true);
    m_simCommsDriver.start();
    m_simCommsDriver.startAllStations();
    m_simPollDriver.start();
    // Tested again after the drivers start, so on resumption the information window is hidden too.
    if (isInfoTreeOff()) {
        m_viewInformationEnabled = false;
        m_info.hideWindow();
    }
    // The progress form exists only on a full entry with the tree off; the import forms are
    // cleared so they no longer point at it.
    if (progress != nullptr) {
        m_lcc.setImportForm(nullptr);
        m_info.setImportForm(nullptr);
    }
    if (fullEntry && isInfoTreeOff())
        m_dialogs.hideLoadingProgress();
    updateInterface();
}

// ---- LCC Simulation ----

void MainWindowCore::enterLccSimulationMode(bool fullEntry)
{
    if (!checkLinkProfileAdapter("LCC simulation"))
        return;
    SccDevice* adapter = m_serialDevice.get();
    if (fullEntry) {
        clearForSiteSimulation(adapter);
        // LCC Simulation also stops the LAPB driver before taking the link.
        m_lapbDriver.stop();
        m_mode = OperatingMode::LccSimulation;
        updateInterface();
        m_selectedTransponder = 0;
        m_lcc.prepareSimulation();
        actionZeroStats();
        m_info.setOperatingMode(m_mode);
        m_info.showInstationLccTree(m_lcc);
        m_commandPage = kPageLccSimulation;
        const std::uint8_t lcc = m_lcc.getAddress();
        m_router.setLccSimulationMode(lcc);
        writeModeRecord();
        fillSimLccCombo();
        makeLogFileName(modeRecord(m_mode).logPrefix, m_lcc.getGeographicAddress());
        makeTraceFileName();
        m_lapbDriver.setLccSimulationMode(lcc);
        // The LCC timeout edits stay disabled in this mode; resetSerialModeControls turns them
        // back on.
        m_lccTimeoutEditsEnabled = false;
        setConnected(m_lccSimConnection, "Disconnect LCC");
        m_linkRate = kLapbLinkRate;
        if (adapter != nullptr)
            adapter->setBaudRate(kLapbLinkRate);
    }
    if (adapter != nullptr) {
        adapter->setLinkMode(kProfileLccSimulation);
        adapter->reopen(kProfileLccSimulation);
    }
    m_lapbDriver.connect();
    // Unlike Instation-LCC, this LAPB mode arms the activity indicators.
    armActivityLeds(true);
    m_statTimerOn = true;
    m_lapbDriver.start();
    updateInterface();
}

// ---- Monitor ----

void MainWindowCore::enterMonitorMode(bool fullEntry)
{
    // On resumption only the timers, indicators and snoop driver below are restarted.
    if (fullEntry) {
        if (m_serialDevice)
            m_serialDevice->setStatisticsPaused(false);
        // With an IP configuration or no configuration loaded, the first link chosen is the IP
        // snoop and the other the HDLC monitor.
        if (m_ipConfiguration || !m_lcc.isLoaded()) {
            const std::optional<Dialogs::DeviceAndLink> choice =
                askTransponderAndLink(OperatingMode::IpMonitor, m_lcc.isLoaded());
            if (!choice)
                return;
            if (choice->firstLink) {
                // A failed entry on either road returns before the timers and the snoop driver are
                // started.
                if (!enterIpMonitorMode(choice->address))
                    return;
            } else {
                if (!checkAdapter(-1, kProfileResting, "HDLC monitor"))
                    return;
                if (!enterHdlcMonitorMode())
                    return;
            }
        } else {
            if (!checkAdapter(-1, kProfileResting, "HDLC monitor"))
                return;
            if (!enterHdlcMonitorMode())
                return;
        }
    }
    // Both roads and resumption end here, turning on the statistics and buffer timers and starting
    // the snoop driver.
    m_statTimerOn = true;
    m_bufferTimerOn = true;
    armActivityLeds(true);
    m_snoopDriver.start();
    updateInterface();
}

bool MainWindowCore::enterHdlcMonitorMode()
{
    // Without a configuration the adapter gets the no-configuration selector and no link is set on
    // the snoop driver.
    std::int32_t selector = kSelectorNoConfiguration;
    if (m_lcc.isLoaded()) {
        const std::optional<Dialogs::DeviceAndLink> choice =
            askTransponderAndLink(OperatingMode::HdlcMonitor, true);
        if (!choice)
            return false;
        const Transponder* transponder = nullptr;
        // Only the transponder link needs a transponder; the LCC link does not.
        if (!choice->firstLink) {
            // A transponder the configuration does not hold cannot be monitored: stay in Off.
            transponder = m_lcc.getTransponder(choice->address);
            if (transponder == nullptr)
                return false;
        }
        m_lcc.resetDynamicData();
        // The LCC link keeps transponder 0 selected.
        m_selectedTransponder = choice->firstLink ? 0 : choice->address;
        m_lcc.resetDynamicData();
        if (choice->firstLink) {
            m_snoopDriver.setLccLink();
            m_info.setOperatingMode(OperatingMode::HdlcMonitor);
            m_info.showLccTree(m_lcc, false, false);
            fillTransponderCombo();
            m_commandPage = kPageLccTransponder;
            selector = kSelectorLccLink;
        } else {
            m_info.setOperatingMode(OperatingMode::HdlcMonitor);
            m_info.showTransponderTree(transponder, false);
            m_snoopDriver.setTransponderLink(m_selectedTransponder);
            fillOutstationCombo(*transponder);
            m_commandPage = kPageTransponderOutstation;
            selector = kSelectorTransponderLink;
        }
    }
    // The selector is sent after the dialog, once the link is known.
    if (m_serialDevice)
        m_serialDevice->setMonitorSelector(selector);
    actionZeroStats();
    m_services.alerts().clear();
    m_services.alerts().enable();
    m_commsDriver.stop();
    m_mode = OperatingMode::HdlcMonitor;
    updateInterface();
    writeModeRecord();
    makeLogFileName(modeRecord(m_mode).logPrefix, "");
    makeTraceFileName();
    // Partly assembled messages of an earlier run mean nothing now.
    m_snoopDriver.clearQueue(false);
    return true;
}

// ---- HDLC Replay ----

bool MainWindowCore::enterReplayMode(bool writeRecord)
{
    // The dialog is asked for in monitor mode, and the trees and pages are set as the HDLC Monitor
    // would set them.
    if (m_lcc.isLoaded()) {
        const std::optional<Dialogs::DeviceAndLink> choice =
            m_dialogs.selectTransponderAndLink(m_lcc, OperatingMode::HdlcMonitor, true);
        if (!choice)
            return false;
        const Transponder* transponder = nullptr;
        if (!choice->firstLink) {
            transponder = m_lcc.getTransponder(choice->address);
            if (transponder == nullptr)
                return false;
        }
        m_lcc.resetDynamicData();
        m_selectedTransponder = choice->firstLink ? 0 : choice->address;
        actionZeroStats();
        m_info.setOperatingMode(OperatingMode::HdlcMonitor);
        if (choice->firstLink) {
            m_snoopDriver.setLccLink();
            m_info.showLccTree(m_lcc, false, false);
            fillTransponderCombo();
            m_commandPage = kPageLccTransponder;
        } else {
            m_snoopDriver.setTransponderLink(m_selectedTransponder);
            m_info.showTransponderTree(transponder, false);
            fillOutstationCombo(*transponder);
            m_commandPage = kPageTransponderOutstation;
        }
    }
    m_services.alerts().clear();
    m_services.alerts().enable();
    m_commsDriver.stop();
    m_mode = OperatingMode::HdlcReplay;
    // Only a true writeRecord stores the mode record; actionPlay and actionStep pass true.
    if (writeRecord)
        writeModeRecord();
    makeLogFileName(modeRecord(m_mode).logPrefix, "");
    // Without a configuration the monitor knows no station: the frames go by undecoded, and
    // the user is told why the log stays empty.
    if (!m_lcc.isLoaded())
        m_services.eventLog().logSystem("NO CONFIGURATION LOADED",
                                        "HDLC frames are not decoded without a configuration");
    if (m_serialDevice) {
        // The device is put into replay mode and its statistics unpaused before the queue is
        // cleared.
        m_serialDevice->setReplayMode(true);
        m_serialDevice->setStatisticsPaused(false);
    }
    m_snoopDriver.clearQueue(false);
    return true;
}

void MainWindowCore::startReplay(bool writeRecord, bool alreadyReplaying)
{
    // An active replay is not entered again; a failed entry returns with nothing started.
    if (!alreadyReplaying && !enterReplayMode(writeRecord))
        return;
    m_statTimerOn = true;
    // Playing blocks further Play and Step until pauseReplay clears it.
    m_replayPlaying = true;
    updateInterface();
    m_snoopDriver.start();
}

void MainWindowCore::stepReplay(bool writeRecord, bool alreadyReplaying)
{
    if (!alreadyReplaying && !enterReplayMode(writeRecord))
        return;
    updateInterface();
    // One pass of the monitor on this thread; the thread is not running while a step is possible.
    m_snoopDriver.step();
    // The statistics are refreshed by hand, because a step does not switch on the statistics
    // timer.
    refreshStatistics();
}

void MainWindowCore::pauseReplay()
{
    // The replay mode stays; only the driver stops, so Play or Step can go on from here.
    m_snoopDriver.stop();
    m_replayPlaying = false;
    updateInterface();
}
