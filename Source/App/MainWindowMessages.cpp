// The window-message map: what the main window does with each report of the workers, the station
// model and other programs, and the timers on the same reporting path. GUI thread only.

#include <algorithm>
#include <cstdio>
#include <limits>

#include "App/MainWindowCore.h"
#include "Configuration/DynamicOutstation.h"
#include "Configuration/Transponder.h"
#include "Platform/Clock.h"
#include "Platform/WindowMessages.h"

namespace {

// Dispatches window messages posted by workers, the station model and other programs, and polls
// the indicator and statistics timers, all on the GUI thread. Station model changes pass a gate:
// messages other than vehicle data are dropped while the Info Tree is off, and the rest run under
// m_uiLock. The effective mode (the script's mode while a script runs) decides whether each
// handler reads configured or shared simulated devices. In most handlers the low byte of lParam
// names a transponder and the low byte of wParam names an outstation. m_comboAddresses and
// m_comboEndpoints are read by the same index. serviceTimers ends the activity LED flashes 25 ms
// after they start.
constexpr std::uint32_t kLedFlashMs = 25;
// Statistics are written once per this period. serviceTimers measures it against the tick count.
constexpr std::uint32_t kStatTimerMs = 3000;
// The buffer fill text is refreshed once per this period.
constexpr std::uint32_t kBufferTimerMs = 500;

// A device found for one handler: the configured ones are held by the model, the simulated ones
// are shared so that they outlive a removal on another thread while the handler runs.
struct TransponderRef {
    std::shared_ptr<Transponder> shared;
    // Handlers read device. It points into shared when shared is set, otherwise at the model's
    // configured object, and it is null when nothing was found.
    Transponder* device = nullptr;
    // Lets a lookup be tested in an if-initializer. It is true only when a device was found.
    explicit operator bool() const { return device != nullptr; }
};

// Same pattern for outstations. shared is filled only for simulated outstations.
struct OutstationRef {
    std::shared_ptr<DynamicOutstation> shared;
    DynamicOutstation* device = nullptr;
    explicit operator bool() const { return device != nullptr; }
};

// shared stays empty here, so the pointer is only as valid as the model's own object.
TransponderRef configuredTransponder(const LCC& lcc, std::uint8_t address)
{
    TransponderRef ref;
    ref.device = lcc.getTransponder(address);
    return ref;
}

// Keeping the shared owner keeps the simulated transponder alive while ref lives. device is null
// when getSimTransponder returns an empty pointer.
TransponderRef simulatedTransponder(const LCC& lcc, std::uint8_t address)
{
    TransponderRef ref;
    ref.shared = lcc.getSimTransponder(address);
    ref.device = ref.shared.get();
    return ref;
}

// The transponder by the effective mode: the simulated one in LCC Simulation.
TransponderRef transponderFor(const LCC& lcc, std::uint8_t address, OperatingMode effective)
{
    return effective == OperatingMode::LccSimulation ? simulatedTransponder(lcc, address)
                                                     : configuredTransponder(lcc, address);
}

// simulated picks the shared getSimOutstation over getOutstation on the given transponder.
OutstationRef outstationOf(const Transponder& transponder, std::uint8_t address, bool simulated)
{
    OutstationRef ref;
    if (simulated) {
        ref.shared = transponder.getSimOutstation(address);
        ref.device = ref.shared.get();
    } else {
        ref.device = transponder.getOutstation(address);
    }
    return ref;
}

// True only for TransponderSimulation and LccSimulation, the modes whose outstations come from
// getSimOutstation.
bool simulatedOutstations(OperatingMode mode)
{
    return mode == OperatingMode::TransponderSimulation || mode == OperatingMode::LccSimulation;
}

// A fold expression that is true when mode equals any listed mode, and false for an empty list.
template <typename... Modes>
bool isOneOf(OperatingMode mode, Modes... modes)
{
    return ((mode == modes) || ...);
}

// Keeps the low byte used as a device address. For example, 0x1234 gives 0x34.
std::uint8_t low(std::uintptr_t value)
{
    return static_cast<std::uint8_t>(value & 0xFF);
}

// Signed overload. The cast to unsigned keeps the bit pattern, so -1 gives 0xFF.
std::uint8_t low(std::intptr_t value)
{
    return static_cast<std::uint8_t>(static_cast<std::uintptr_t>(value) & 0xFF);
}

}  // namespace

// Every branch returns 0. Most messages use wParam only as a zero/non-zero flag.
std::intptr_t MainWindowCore::handleWindowMessage(const platform::UiMessage& message)
{
    const std::uintptr_t w = message.wParam;
    switch (message.id) {
    case WM_VESK_LOG_DISPLAY:
        m_services.eventLog().applyDisplayUpdates();
        return 0;

    // All station model changes go to one handler, which applies the Info Tree gate and the
    // per-mode device rules.
    case WM_VESK_ALERT_DATA_CHANGED:
    case WM_VESK_TRAFFIC_DATA_CHANGED:
    case WM_VESK_EXTENDED_STATUS_CHANGED:
    case WM_VESK_DEVICE_MODIFICATION_CHANGED:
    case WM_VESK_COMMS_STATUS_CHANGED:
    case WM_VESK_FAULT_REPORT_CHANGED:
    case WM_VESK_STATION_STATUS_CHANGED:
    case WM_VESK_DEVICE_DATA_CHANGED:
    case WM_VESK_OUTSTATION_CONTROL_CHANGED:
    case WM_VESK_OUTSTATION_TIME_CHANGED:
    case WM_VESK_DEVICE_TREE_RESET:
    case WM_VESK_DEVICE_TIME_CHANGED:
    case WM_VESK_VEHICLE_DATA_CHANGED:
    case WM_VESK_LCC_MODE_CHANGED:
        onModelNotification(message);
        return 0;

    case WM_VESK_ET_HOST_STATUS:
        onEtHostStatus();
        return 0;
    // A non-zero wParam arms the activity LEDs and enables log control. Zero passes false to
    // armActivityLeds and disables the button.
    case WM_VESK_ET_LINK_STATE:
        armActivityLeds(w != 0);
        m_windowState.setEnabled("m_pButtonEtLogControl", w != 0);
        return 0;
    // After a serial close, the Connect button and the baud and COM choices become usable again,
    // so a new connection can be set up.
    case WM_VESK_ET_SERIAL_CLOSED:
        m_windowState.setCaption("m_pButtonConnect", "Co&nnect");
        m_windowState.setEnabled("m_pButtonConnect", true);
        for (const char* item : {"m_pET2400Baud", "m_pET4800Baud", "m_pET9600Baud", "m_pCOM1",
                                 "m_pCOM2", "m_pCOM3", "m_pCOM4"})
            m_windowState.setEnabled(item, true);
        m_windowState.setEnabled("m_pButtonEtLogControl", false);
        m_etConnected = false;
        updateInterface();
        return 0;
    // An IP close also clears the router mode and disables the request and log buttons, but leaves
    // the baud and port items alone.
    case WM_VESK_ET_IP_CLOSED:
        m_router.clearMode();
        m_etConnected = false;
        m_windowState.setCaption("m_pButtonConnect", "Co&nnect");
        m_windowState.setEnabled("m_pButtonConnect", true);
        for (const char* button :
             {"m_pButtonTolvarCostainDevModRequest", "m_pButtonTolvarCostainExtendedStatusRequest",
              "m_pButtonEtLogControl"})
            m_windowState.setEnabled(button, false);
        updateInterface();
        return 0;
    case WM_VESK_ET_BAUD_RATES:
        onEtBaudRates(w);
        return 0;

    case WM_VESK_SCRIPT_ENDED:
        onScriptEnded(w);
        return 0;
    // Here wParam carries the rate itself, not a flag.
    case WM_VESK_SCRIPT_SET_LINK_RATE:
        onScriptSetLinkRate(static_cast<int>(w));
        return 0;
    case WM_VESK_SCRIPT_HDLC_RECORD:
        onScriptHdlcRecord(w != 0);
        return 0;
    case WM_VESK_SCRIPT_DISPLAY:
        onScriptDisplay(w != 0);
        return 0;
    case WM_VESK_SCRIPT_SHOW_STATISTICS:
        m_dialogs.showScriptStatistics();
        return 0;
    case WM_VESK_SCRIPT_PROMPT:
        onScriptPrompt();
        return 0;
    case WM_VESK_SCRIPT_SHOW_TEST_STATISTICS:
        m_dialogs.showScriptTestStatistics();
        return 0;
    case WM_VESK_SCRIPT_INPUT:
        onScriptInput();
        return 0;

    case WM_VESK_SCRIPT_CHAIN:
        onScriptChain();
        return 0;

    // The progress value comes in lParam, not wParam.
    case WM_VESK_IMPORT_PROGRESS:
        m_dialogs.showProgress(ProgressKind::ImportingTrace, static_cast<int>(message.lParam));
        return 0;
    case WM_VESK_SCAN_PROGRESS:
        m_dialogs.showProgress(ProgressKind::AutoScan, static_cast<int>(message.lParam));
        return 0;
    case WM_VESK_SCAN_ABORT:
        onScanAbort();
        return 0;
    case WM_VESK_IMPORT_ABORT:
        m_services.replaySource().abort();
        return 0;
    case WM_VESK_SNOOP_STOPPED:
        onSnoopStopped();
        return 0;
    case WM_VESK_ALERTS_CHANGED:
        m_dialogs.showNewestAlert();
        updateInterface();
        return 0;

    // The low byte of wParam is the outstation address that connected.
    case WM_VESK_IP_SIM_CONNECTED:
        onIpSimConnected(low(w));
        return 0;
    // The button stays enabled only while a mode is active, and it is shown as disconnected.
    case WM_VESK_IP_SIM_DISCONNECTED: {
        std::lock_guard lock(m_uiLock);
        showIpSimConnectionState(m_mode != OperatingMode::Off, true);
        return 0;
    }
    case WM_VESK_IP_SIM_CONNECTING: {
        std::lock_guard lock(m_uiLock);
        showIpSimConnectionState(true, false);
        return 0;
    }

    // The counters tally every flash request. flash starts its timer only when none is running, so
    // a burst gives one lit period.
    case WM_VESK_RX_FLASH:
        ++m_rxFlashes;
        flash(m_rxLed, w != 0);
        return 0;
    case WM_VESK_TX_FLASH:
        ++m_txFlashes;
        flash(m_txLed, w != 0);
        return 0;

    // Nothing happens when no restore handler is set.
    case WM_VESK_RESTORE:
        if (m_restoreHandler)
            m_restoreHandler();
        return 0;
    case WM_VESK_LOAD_CONFIGURATION:
        // Without an atom table the message is ignored. lParam carries the 16-bit atom, and
        // onLoadRequest runs only when take yields a name.
        if (m_options.atoms != nullptr) {
            // The atom goes in every case.
            if (std::optional<std::string> name =
                    m_options.atoms->take(static_cast<std::uint16_t>(message.lParam)))
                onLoadRequest(std::move(*name));
        }
        return 0;

    case WM_VESK_IP_IDLE_CLOSED:  // no effect
    default:
        return 0;
    }
}

// ---- Model notifications ----

OperatingMode MainWindowCore::effectiveMode() const
{
    // While a script runs, its mode overrides the window's, so handlers resolve devices the way
    // the script set them up.
    return m_scriptRunning ? m_scriptMode : m_mode;
}

// With running false, effectiveMode ignores scriptMode and falls back to m_mode.
void MainWindowCore::setScriptRun(bool running, OperatingMode scriptMode)
{
    m_scriptRunning = running;
    m_scriptMode = scriptMode;
}

// Only drops the script flag, under the UI lock. m_mode is untouched, so effectiveMode returns to
// the window's mode.
void MainWindowCore::internalOffMode()
{
    std::lock_guard lock(m_uiLock);
    m_scriptRunning = false;
}

// The address of the entry selected in a simulated-device list, none when nothing valid is.
std::optional<std::uint8_t> MainWindowCore::selectedSimAddress(OperatingMode effective)
{
    // Transponder simulation and IP outstation simulation each have their own list. Every other
    // mode reads the serial outstation list.
    const char* list =
        effective == OperatingMode::TransponderSimulation    ? "m_pComboBoxTprSimAddress"
        : effective == OperatingMode::OutstationSimulationIp ? "m_pComboBoxIPOsSimAddress"
                                                             : "m_pComboBoxOsSimAddress";
    const int index = m_windowState.get(list).selectedIndex;
    // A negative index (no selection) or one past the end of m_comboAddresses gives none. The list
    // items and m_comboAddresses are read by the same index.
    if (index < 0 || static_cast<std::size_t>(index) >= m_comboAddresses.size())
        return std::nullopt;
    return m_comboAddresses[static_cast<std::size_t>(index)];
}

void MainWindowCore::onModelNotification(const platform::UiMessage& message)
{
    const std::uint32_t id = message.id;
    // Vehicle data and LCC mode messages pass even with the Info Tree off. All other messages are
    // dropped before the lock is taken.
    const bool gated = id != WM_VESK_VEHICLE_DATA_CHANGED && id != WM_VESK_LCC_MODE_CHANGED;
    if (gated && isInfoTreeOff())
        return;
    std::lock_guard lock(m_uiLock);
    // LCC mode changes stop here after taking the lock, with no tree update.
    if (id == WM_VESK_LCC_MODE_CHANGED)
        return;
    const OperatingMode effective = effectiveMode();
    // Nothing is updated while the effective mode is Off.
    if (effective == OperatingMode::Off)
        return;
    // For example, lParam 0x0203 and wParam 0x0105 give l = 3 and w = 5, so in most cases
    // transponder 3, outstation 5.
    const std::uint8_t w = low(message.wParam);
    const std::uint8_t l = low(message.lParam);
    // ipFlag is the IP link alone. outstationLinkFlag is also set in the instation-outstation and
    // IP outstation simulation window modes.
    const bool ipFlag = m_ipLink;
    const bool outstationLinkFlag = m_ipLink || m_mode == OperatingMode::InstationOutstation ||
                                    m_mode == OperatingMode::OutstationSimulationIp;
    // simulated follows the effective mode, so a running script decides which outstation objects
    // are read.
    const bool simulated = simulatedOutstations(effective);

    switch (id) {
    case WM_VESK_ALERT_DATA_CHANGED:
    // Alert and traffic data need both a transponder and an outstation. If either is missing, the
    // handler ends without an update.
    case WM_VESK_TRAFFIC_DATA_CHANGED: {
        const TransponderRef transponder = transponderFor(m_lcc, l, effective);
        if (!transponder)
            return;
        const OutstationRef outstation = outstationOf(*transponder.device, w, simulated);
        if (!outstation)
            return;
        // Incident data also receives m_oalActive.
        if (id == WM_VESK_ALERT_DATA_CHANGED)
            m_info.updateIncidentData(*outstation.device, outstationLinkFlag, m_oalActive);
        else
            m_info.updateTrafficData(*outstation.device, outstationLinkFlag);
        return;
    }
    case WM_VESK_EXTENDED_STATUS_CHANGED:
    case WM_VESK_DEVICE_MODIFICATION_CHANGED: {
        const TransponderRef transponder = transponderFor(m_lcc, l, effective);
        if (!transponder)
            return;
        // The window's own mode (not the script's) chooses the outstation.
        const bool windowSimulates = simulatedOutstations(m_mode);
        const OutstationRef outstation = outstationOf(*transponder.device, w, windowSimulates);
        if (!outstation)
            return;
        // When the window simulates outstations, the flag passed is false.
        const bool flag = windowSimulates ? false : outstationLinkFlag;
        if (id == WM_VESK_EXTENDED_STATUS_CHANGED)
            m_info.updateExtendedStatus(*outstation.device, flag);
        else
            m_info.updateDeviceModification(*outstation.device, flag);
        return;
    }
    // In the two instation LCC modes, l = 0 means w names a transponder and the LCC title also
    // refreshes. Non-zero l and w name an outstation. Non-zero l with w = 0 refreshes only the LCC
    // title. No IP flag is passed on this path.
    case WM_VESK_COMMS_STATUS_CHANGED:
        if (isOneOf(effective, OperatingMode::InstationLcc, OperatingMode::InstationLccIp)) {
            if (l == 0) {
                m_info.updateLccTitle(m_lcc);
                if (const TransponderRef transponder = transponderFor(m_lcc, w, effective))
                    m_info.updateTransponderTitle(*transponder.device, false);
            } else if (w != 0) {
                const TransponderRef transponder = transponderFor(m_lcc, l, effective);
                if (!transponder)
                    return;
                if (const OutstationRef outstation =
                        outstationOf(*transponder.device, w, simulated))
                    m_info.updateOutstationTitle(*outstation.device, false);
            } else {
                m_info.updateLccTitle(m_lcc);
            }
            return;
        }
        // In other modes, a non-zero l names the transponder and w the outstation under it.
        if (l != 0) {
            const TransponderRef transponder = transponderFor(m_lcc, l, effective);
            if (!transponder)
                return;
            if (const OutstationRef outstation = outstationOf(*transponder.device, w, simulated))
                m_info.updateOutstationTitle(*outstation.device, ipFlag);
            return;
        }
        // With l = 0, w names the transponder. The LCC title is refreshed as well, but only when
        // the window's own mode, not the script's, is LCC simulation.
        if (m_mode == OperatingMode::LccSimulation)
            m_info.updateLccTitle(m_lcc);
        if (const TransponderRef transponder = transponderFor(m_lcc, w, effective))
            m_info.updateTransponderTitle(*transponder.device, ipFlag);
        return;
    case WM_VESK_FAULT_REPORT_CHANGED: {
        // Looked up before the branch because a missing transponder means different things. With w
        // set, the handler ends. With w = 0, the LCC fault report is updated instead.
        const TransponderRef transponder = transponderFor(m_lcc, l, effective);
        if (w != 0) {
            if (!transponder)
                return;
            if (const OutstationRef outstation = outstationOf(*transponder.device, w, simulated))
                m_info.updateOutstationTitleIfAny(*outstation.device, ipFlag);
        } else if (transponder) {
            m_info.updateTransponderFaultReport(*transponder.device, ipFlag);
        } else {
            m_info.updateLccFaultReport(m_lcc);
        }
        return;
    }
    case WM_VESK_STATION_STATUS_CHANGED:
        // In these modes the configured transponder is read and ipFlag is passed.
        if (isOneOf(effective, OperatingMode::LccTransponder, OperatingMode::TransponderSimulation,
                    OperatingMode::HdlcMonitor, OperatingMode::IpMonitor)) {
            if (const TransponderRef transponder = configuredTransponder(m_lcc, l))
                m_info.updateTransponderStationStatus(*transponder.device, ipFlag);
        } else if (isOneOf(effective, OperatingMode::LccSimulation, OperatingMode::InstationLcc,
                           OperatingMode::InstationLccIp) &&
                   l != 0) {
            // In the LCC-side modes with non-zero l, a missing transponder at l falls back to the
            // LCC's own station status. l = 0 updates nothing.
            if (const TransponderRef transponder = transponderFor(m_lcc, l, effective))
                m_info.updateTransponderStationStatus(*transponder.device, false);
            else
                m_info.updateLccStationStatus(m_lcc);
        }
        return;
    case WM_VESK_DEVICE_DATA_CHANGED:
    case WM_VESK_OUTSTATION_CONTROL_CHANGED: {
        // Only simulation modes get device data and outstation control. The serial, transponder
        // and IP simulations read configured transponders, while LCC simulation reads the
        // simulated one.
        const bool serialOrIpSim =
            isOneOf(effective, OperatingMode::OutstationSimulation,
                    OperatingMode::TransponderSimulation, OperatingMode::OutstationSimulationIp);
        if (!serialOrIpSim && effective != OperatingMode::LccSimulation)
            return;
        const std::optional<std::uint8_t> selected = selectedSimAddress(effective);
        const TransponderRef transponder =
            serialOrIpSim ? configuredTransponder(m_lcc, l) : simulatedTransponder(m_lcc, l);
        if (!transponder)
            return;
        const OutstationRef outstation = outstationOf(*transponder.device, w, simulated);
        if (!outstation)
            return;
        if (id == WM_VESK_DEVICE_DATA_CHANGED)
            m_info.updateDeviceData(*outstation.device, ipFlag);
        else
            m_info.updateOutstationControl(*outstation.device, ipFlag);
        // Alert panels refresh only when the changed outstation is the one selected in the
        // simulation list. For example, selection at address 5 and w = 5.
        if (selected && *selected == w) {
            // LCC simulation never uses the IP panel.
            const bool ipPanel = serialOrIpSim ? m_simOverIp : false;
            showContinuousAlerts(*outstation.device, ipPanel);
            // Falls back to m_noPanels when the options hold no panels, so the call needs no null
            // check.
            CommandPanels& panels = m_options.panels != nullptr ? *m_options.panels : m_noPanels;
            panels.showContinuousAlerts(*outstation.device, ipPanel);
        }
        return;
    }
    case WM_VESK_OUTSTATION_TIME_CHANGED: {
        // Outstation time is shown only in the four simulation modes.
        if (!isOneOf(effective, OperatingMode::OutstationSimulation,
                     OperatingMode::TransponderSimulation, OperatingMode::LccSimulation,
                     OperatingMode::OutstationSimulationIp))
            return;
        const TransponderRef transponder = transponderFor(m_lcc, l, effective);
        if (!transponder)
            return;
        if (const OutstationRef outstation = outstationOf(*transponder.device, w, simulated))
            m_info.updateOutstationTime(*outstation.device, ipFlag);
        return;
    }
    case WM_VESK_DEVICE_TREE_RESET:
    case WM_VESK_DEVICE_TIME_CHANGED: {
        // A reset rebuilds the node, while a time change only refreshes its time. Both share the
        // same per-mode lookup.
        const bool reset = id == WM_VESK_DEVICE_TREE_RESET;
        if (isOneOf(effective, OperatingMode::OutstationSimulation,
                    OperatingMode::TransponderSimulation, OperatingMode::OutstationSimulationIp)) {
            if (const TransponderRef transponder = configuredTransponder(m_lcc, l)) {
                if (reset)
                    m_info.rebuildTransponder(*transponder.device, false);
                else
                    m_info.updateTransponderTime(*transponder.device);
            }
        } else if (effective == OperatingMode::LccSimulation) {
            if (const TransponderRef transponder = simulatedTransponder(m_lcc, l)) {
                if (reset)
                    m_info.rebuildTransponder(*transponder.device, false);
                else
                    m_info.updateTransponderTime(*transponder.device);
            } else if (l == m_lcc.getAddress()) {
                if (reset)
                    m_info.rebuildLcc(m_lcc);
                else
                    m_info.updateLccTime(m_lcc);
            }
        }
        return;
    }
    case WM_VESK_VEHICLE_DATA_CHANGED: {
        // Ignored unless m_oalActive. This message skips the Info Tree gate but still stops when
        // the effective mode is Off.
        if (!m_oalActive)
            return;
        const TransponderRef transponder = configuredTransponder(m_lcc, l);
        if (!transponder)
            return;
        // Always reads the configured transponder. Only effective TransponderSimulation switches
        // to simulated outstations.
        const OutstationRef outstation =
            outstationOf(*transponder.device, w, effective == OperatingMode::TransponderSimulation);
        if (outstation)
            m_info.updateVehicleData(*outstation.device, false);
        return;
    }
    default:
        return;
    }
}

// ---- Engineers Terminal ----

void MainWindowCore::onEtHostStatus()
{
    // All three fields come from one snapshot, and each shows Unknown until its part has been
    // received.
    const HostStatusSnapshot status = terminal().hostStatus();
    // A non-zero deviceType is shown as an outstation, zero as a transponder.
    const bool outstation = status.deviceType != 0;
    m_windowState.setText("m_pEditHostType", !status.typeReceived ? "Unknown"
                                             : outstation         ? "Outstation"
                                                                  : "Transponder");
    char octal[8];
    // Three-digit octal with leading zeros. For example, address 10 shows 012.
    std::snprintf(octal, sizeof octal, "%03o", static_cast<unsigned>(status.address));
    m_windowState.setText("m_pEditHostAddress", status.addressReceived ? octal : "Unknown");
    static const char* const outstationTexts[] = {"Disabled", "DRASK Alerts", "Vehicle Data",
                                                  "DRASK Alerts & Vehicle Data"};
    static const char* const transponderTexts[] = {"Disabled", "Link 0", "Link 1",
                                                   "Link 0 & Link 1"};
    // Masking to the low two bits keeps the index within the four texts. For example, value 7
    // gives 3, which shows both items.
    const unsigned bits = status.loggingBits & 3u;
    m_windowState.setText("m_pEditHostLoggingControl", !status.loggingReceived ? "Unknown"
                                                       : outstation ? outstationTexts[bits]
                                                                    : transponderTexts[bits]);
}

void MainWindowCore::onEtBaudRates(std::uintptr_t wParam)
{
    // A zero wParam does nothing.
    if (wParam == 0)
        return;
    // A cancelled dialog leaves the rates unchanged and sends no request. Otherwise the new rates
    // are stored before the set request is sent.
    if (const std::optional<std::array<int, 5>> rates =
            m_dialogs.editStlBaudRates(terminal().baudRates())) {
        terminal().setBaudRates(*rates);
        terminal().requestBaudRateSet();
    }
}

// ---- Script ----

void MainWindowCore::onScriptEnded(std::uintptr_t wParam)
{
    m_lcc.resetConnectionState();
    // Only wParam 1 also clears the script flag under the lock.
    if (wParam == 1)
        internalOffMode();
    if (m_serialDevice)
        m_serialDevice->setStatisticsPaused(true);
    m_router.clearMode();
    m_slaveLookup.clearPollList();
    m_comboAddresses.clear();
    m_comboEndpoints.clear();
    m_services.alerts().disable();
    // Tracking is reset as well, so a later start of the statistics timer measures its first
    // period from the next service pass.
    m_statTimerOn = false;
    m_statTimerTracked = false;
    // One last statistics pass without the IP monitor branch.
    writeStatistics(false);
    m_info.setOperatingMode(OperatingMode::Off);
    m_selectedTransponder = 0;
    m_windowState.setItems("m_pComboBoxOSAddress", std::vector<std::string>{});
    m_windowState.setValue("m_pUpDownOSMessageTimeout", 0);
    setLogFileName(m_offModeLogFileName);
    writeModeRecord();
    updateInterface();
}

void MainWindowCore::onScriptSetLinkRate(int rate)
{
    // The flag is set only for the duration of changeLinkRate, so a rate change from a script
    // skips the rate question; it is cleared right after.
    m_skipRateQuestion = true;
    changeLinkRate(rate);
    m_skipRateQuestion = false;
}

void MainWindowCore::onScriptDisplay(bool show)
{
    if (!show) {
        // Hiding passes empty text and caption.
        m_dialogs.showScriptDisplay(false, {}, {});
        return;
    }
    ScriptRuntime& script = scriptRuntime();
    m_dialogs.showScriptDisplay(true, script.getDisplayText(), script.getDisplayCaption());
}

void MainWindowCore::onScriptPrompt()
{
    ScriptRuntime& script = scriptRuntime();
    // A negative script timeout is clamped to 0. The callback lets the user halt the script from
    // the prompt.
    m_dialogs.scriptPrompt(script.getPromptText(), script.getPromptCaption(),
                           std::max(0, script.getPromptTimeout()), [this] { actionHaltScript(); });
    // Also after a halt from the prompt, so that no wait for the user is left behind.
    script.clearWaitingForUser();
}

void MainWindowCore::onScriptInput()
{
    ScriptRuntime& script = scriptRuntime();
    const std::string editText = script.getInputEditText();
    // Seconds become milliseconds in 64 bits and are then capped at the int maximum. For example,
    // 5 gives 5000.
    const std::int64_t timeoutMs = std::int64_t{std::max(0, script.getPromptTimeout())} * 1000;
    const std::optional<std::string> answer = m_dialogs.scriptInput(
        script.getPromptText(), script.getPromptCaption(), script.getInputDefault(),
        static_cast<int>(std::min<std::int64_t>(timeoutMs, std::numeric_limits<int>::max())),
        [this] { actionHaltScript(); });
    // With no answer from the dialog, the edit text read before it opened is passed back, so
    // completeInput is called on every path.
    script.completeInput(answer ? *answer : editText);
}

void MainWindowCore::onScriptHdlcRecord(bool on)
{
    // Only a change of state is applied, and both record check items follow it.
    if (on == m_services.trace().isEnabled())
        return;
    m_windowState.setChecked("m_pActionRecord", on);
    m_windowState.setChecked("m_pLinkWriteLog", on);
    if (on) {
        // The trace file name is made before tracing is enabled.
        makeTraceFileName();
        m_services.trace().enable();
    } else {
        m_services.trace().disable();
    }
}

// ---- Scans and the monitor ----

void MainWindowCore::onScanAbort()
{
    // HDLC scans are aborted in the comms driver with the TCP abort flag cleared. Otherwise the
    // TCP/IP address scan is stopped and logged.
    if (m_windowState.isChecked("radioHDLC")) {
        m_tcpScanAborted = false;
        m_commsDriver.abortScan();
        return;
    }
    m_tcpScanAborted = true;
    networkTools().stopAddressScan();
    eventLog().logSystem("TCP/IP ADDRESS SCAN ABORTED",
                         "The VESK did not complete the scan due to an abort. ");
}

void MainWindowCore::onSnoopStopped()
{
    // The serial device stays open in test mode.
    if (!isTestMode() && m_serialDevice)
        m_serialDevice->close();
    m_windowState.setEnabled("m_pTimerStep", false);
    m_stepTimerOn = false;
    if (m_serialDevice)
        m_serialDevice->setReplayMode(false);
    // Rewinding the replay source means the next play starts from the beginning.
    m_services.replaySource().rewind();
    m_slaveLookup.clearPollList();
    m_comboAddresses.clear();
    m_selectedTransponder = 0;
    m_windowState.setItems("m_pComboBoxOSAddress", std::vector<std::string>{});
    m_windowState.setValue("m_pUpDownOSMessageTimeout", 0);
    m_windowState.setItems("m_pComboBoxTprAddress", std::vector<std::string>{});
    m_windowState.setValue("m_pUpDownTprMessageTimeout", 0);
    m_lcc.resetConnectionState();
    m_windowState.setChecked("m_pActionModeMonitor", false);
    m_windowState.setChecked("m_pActionModeOff", true);
    m_windowState.setChecked("m_pActionPlay", false);
    m_windowState.setChecked("m_pActionStep", false);
    // The mode is set to Off directly. The interface refreshes before the off-mode log file name
    // and the mode record are written.
    m_mode = OperatingMode::Off;
    m_replayPlaying = false;
    updateInterface();
    setLogFileName(m_offModeLogFileName);
    writeModeRecord();
}

// ---- IP outstation simulation ----

void MainWindowCore::showIpSimConnectionState(bool enabled, bool disconnected)
{
    std::lock_guard lock(m_uiLock);
    // Command panels: the IP simulation tab owns its button.
    if (commandPanels().showIpSimConnectionState(enabled, disconnected))
        return;
    // With no command panel taking it, the main window's own button shows the state.
    const char* button = "m_pButtonIPOsSimConnection";
    m_windowState.setEnabled(button, enabled);
    m_windowState.setCaption(button, disconnected ? "&Connect" : "&Disconnect");
    m_windowState.setHint(button, disconnected ? "Connect Outstation" : "Disconnect Outstation");
    // Tag 1 marks the connected state and 0 the disconnected one.
    m_windowState.setTag(button, disconnected ? 0 : 1);
}

void MainWindowCore::onIpSimConnected(std::uint8_t address)
{
    std::lock_guard lock(m_uiLock);
    // Finds the first list entry with this address. The endpoint at the same index names the IP
    // simulation station.
    for (std::size_t i = 0; i < m_comboAddresses.size(); ++i) {
        if (m_comboAddresses[i] != address)
            continue;
        if (i < m_comboEndpoints.size()) {
            const auto station = m_ipSimSlaveLookup.find(m_comboEndpoints[i]);
            const std::string peer = station ? station->getPeerAddress() : std::string();
            // The IP outstation tree is shown once, and only when the peer address text is longer
            // than six characters.
            if (peer.size() > 6 && !m_ipSimTreeShown) {
                m_info.showIpOutstationTree(m_lcc.getTransponder(m_selectedTransponder),
                                            m_simOverIp, peer);
                m_ipSimTreeShown = true;
            }
        }
        break;
    }
    // The button is shown as connected even when no entry matched.
    showIpSimConnectionState(true, false);
}

// ---- Indicators and timers ----

void MainWindowCore::flash(Led& led, bool bad)
{
    led.red = bad;
    led.on = true;
    // A flash while the indicator is lit restarts nothing: the running timer ends it.
    if (!led.timerRunning) {
        led.timerRunning = true;
        led.startedMs = platform::tickCount();
    }
}

// Called repeatedly. Timers compare unsigned tick differences, which stay correct when the tick
// count wraps.
void MainWindowCore::serviceTimers()
{
    // Any pending load is serviced before the timers.
    servicePendingLoad();
    const std::uint32_t now = platform::tickCount();
    for (Led* led : {&m_rxLed, &m_txLed}) {
        if (led->timerRunning && now - led->startedMs >= kLedFlashMs) {
            led->on = false;
            led->timerRunning = false;
        }
    }
    // The first pass after the statistics timer is turned on only records the start, so the first
    // write comes a full period later. Turning it off drops the tracking.
    if (!m_statTimerOn) {
        m_statTimerTracked = false;
    } else if (!m_statTimerTracked) {
        m_statTimerTracked = true;
        m_statTimerStartedMs = now;
    } else if (now - m_statTimerStartedMs >= kStatTimerMs) {
        m_statTimerStartedMs = now;
        statTimerTimer();
    }
    // Fires once 500 ms have passed since the last start and restarts the period from now.
    if (m_bufferTimerOn && now - m_bufferTimerStartedMs >= kBufferTimerMs) {
        m_bufferTimerStartedMs = now;
        bufferTimerTimer();
    }
}

void MainWindowCore::statTimerTimer()
{
    writeStatistics(true);
}

void MainWindowCore::bufferTimerTimer()
{
    // Nothing is shown in test mode or without a serial device.
    if (isTestMode() || !m_serialDevice)
        return;
    // For example, a fill of 42 shows "Buffer: 42%".
    m_statusPanel5 = "Buffer: " + std::to_string(m_serialDevice->getBufferFill()) + "%";
    updateInterface();
}

void MainWindowCore::writeStatistics(bool withIpMonitor)
{
    const CommsStatistics& statistics = m_services.statistics();
    // Link totals reach the tree only while its window is shown.
    if (m_info.isWindowShown())
        m_info.updateLinkStatistics(statistics.getRxCount(), statistics.getTxCount(),
                                    statistics.getArrayCount(2, 0));
    // Per-device calls pass arrays 2, 1 and 0 in that order as their three counts.
    const auto count = [&](int array, int address) -> std::uint64_t {
        return statistics.getArrayCount(array, address);
    };
    // The IP monitor covers every address from 1 to 254 with all three arrays, and only when
    // called from the timer.
    if (withIpMonitor && m_mode == OperatingMode::IpMonitor) {
        for (int a = 1; a <= 254; ++a)
            m_info.updateDeviceStatistics(static_cast<std::uint8_t>(a), count(2, a), count(1, a),
                                          count(0, a), true);
        return;
    }
    // Without an IP link, only array 2 is shown for each address and the other two counts are
    // zero.
    if (!m_ipLink) {
        for (int a = 1; a <= 254; ++a)
            m_info.updateDeviceStatistics(static_cast<std::uint8_t>(a), count(2, a), 0, 0, false);
        return;
    }
    // On an IP link, only stations behind the list's endpoints are shown, and endpoints with no
    // station are skipped. Over IP simulation the simulated lookup is used and showAll is false.
    for (const std::string& endpoint : m_comboEndpoints) {
        std::uint8_t address = 0;
        bool showAll = true;
        if (m_simOverIp) {
            const auto station = m_ipSimSlaveLookup.find(endpoint);
            if (!station)
                continue;
            address = station->getAddress();
            showAll = false;
        } else {
            const auto station = m_ipSlaveLookup.find(endpoint);
            if (!station)
                continue;
            address = station->getAddress();
        }
        m_info.updateDeviceStatistics(address, count(2, address), count(1, address),
                                      count(0, address), showAll);
    }
}
