// Running a test script from the main window: the window stays in Off while the script runs on
// its own driver thread, and prepares around it what the script's declared mode needs (its
// configuration, the router, the lookups, the information view, the logs and the statistics).
#include <algorithm>

#include "App/FileAccess.h"
#include "App/MainWindowCore.h"
#include "Configuration/Transponder.h"
#include "Utility/FileTokenizer.h"
#include "Utility/TextHelpers.h"

namespace {

// This link profile is set and reopened on the serial adapter before a serial script mode runs.
constexpr std::int32_t kScriptProfile = 10;
// The timeouts are per device; perDevice multiplies them by the number of stations served.
constexpr std::int32_t kSerialTimeoutMs = 5000;
constexpr std::int32_t kIpTimeoutMs = 3000;
// This prefix is passed to makeLogFileName for the log files of script runs.
constexpr const char* kScriptLogPrefix = "SCR";
constexpr std::string_view kPageControl = "m_pPageControl";
// This is the index of the Engineer's Terminal tab in the page control.
constexpr int kEngineersTerminalPage = 8;

// Modes without a text here return nullptr, and startScriptRecord then writes no SCRIPT MODE
// record.
const char* scriptModeDetail(OperatingMode mode)
{
    switch (mode) {
    case OperatingMode::Off:
        return "Script Running in OFF Mode";
    case OperatingMode::TransponderOutstation:
        return "Script Running in Transponder-Outstation Mode";
    case OperatingMode::LccTransponder:
        return "Script Running in LCC-Outstation Mode";
    case OperatingMode::OutstationSimulation:
        return "Script Running in Outstation-Transponder Mode";
    case OperatingMode::TransponderSimulation:
        return "Script Running in Transponder-LCC Mode";
    case OperatingMode::InstationOutstation:
        return "Script Running in IP-Instation Mode";
    case OperatingMode::InstationLccIp:
        return "Script Running in Instation-LCC IP Mode";
    case OperatingMode::OutstationSimulationIp:
        return "Script Running in IP-Outstation Simulation Mode";
    case OperatingMode::EngineersTerminal:
        return "Script Running in Engineer's Terminal Mode";
    default:
        return nullptr;
    }
}

// For example, 5000 ms and 3 outstations give 15000 ms. A count of zero or less still gives one
// device's time, 5000 ms.
std::int32_t perDevice(std::int32_t msEach, std::int32_t count)
{
    return count > 0 ? msEach * count : msEach;
}

// Only the last extension is compared, ignoring case: "a.ip" and "b.cfg.IP" match, but "a.ip.txt"
// does not.
bool isIpFileName(const std::string& fileName)
{
    std::string extension = std::filesystem::path(fileName).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return extension == ".IP";
}

// A relative name that the working folder does not hold is looked up from the script's own
// folder, so a script finds the configuration it names beside itself however the program was
// started. Otherwise the name stays as it is.
std::string configurationBesideScript(const std::string& fileName, const std::string& scriptFile)
{
    const std::filesystem::path name(fileName);
    std::error_code ignored;
    // Absolute names, names the working folder holds, and calls without a script file keep the
    // name unchanged.
    if (name.is_absolute() || scriptFile.empty() || std::filesystem::exists(name, ignored))
        return fileName;
    const std::filesystem::path beside = std::filesystem::path(scriptFile).parent_path() / name;
    // lexically_normal folds "." and ".." parts out of the joined path.
    return std::filesystem::exists(beside, ignored) ? beside.lexically_normal().string()
                                                    : fileName;
}

}  // namespace

// ---- Run Script ----

void MainWindowCore::actionRunScript()
{
    // The order matters here. The last run's thread is waited for, the configuration is closed or
    // loaded, the mode is prepared, and only then is the run flagged and started. While a script
    // is active, this returns at once.
    ScriptRuntime& script = scriptRuntime();
    if (isScriptActive())
        return;
    // The last run's thread may still be on its way out while its configuration is replaced.
    script.waitForEnd();
    // A script that does not use a configuration runs with the configuration closed.
    if (!script.usesConfiguration())
        actionCloseConfiguration();
    const std::int32_t declared = script.getMode();
    // The declared number is cast without a range check. A value outside the cases below reaches
    // the default branch.
    const auto mode = static_cast<OperatingMode>(declared);
    // A script does not run without the configuration it names.
    if (!loadScriptConfiguration())
        return;
    // Each start operation returns nothing. One that stops early after logging or showing its
    // reason does not keep the run below from starting.
    switch (mode) {
    case OperatingMode::TransponderOutstation:
        startScriptTransponderOutstation();
        break;
    case OperatingMode::LccTransponder:
        startScriptLccTransponder();
        break;
    case OperatingMode::OutstationSimulation:
        startScriptOutstationSimulation();
        break;
    case OperatingMode::TransponderSimulation:
        startScriptTransponderSimulation();
        break;
    case OperatingMode::InstationOutstation:
        startScriptInstationOutstation();
        break;
    case OperatingMode::InstationLccIp:
        startScriptInstationLccIp();
        break;
    case OperatingMode::OutstationSimulationIp:
        startScriptOutstationSimulationIp();
        break;
    case OperatingMode::EngineersTerminal:
        startScriptEngineersTerminal();
        break;
    case OperatingMode::Off:
        startScriptRecord(OperatingMode::Off);
        makeLogFileName(kScriptLogPrefix, "");
        break;
    default:
        break;  // a mode without a preparation: the run starts with the window unchanged
    }
    {
        // Both fields are set under m_uiLock before updateInterface. From here on, isScriptActive
        // reports the run, and refuseWhileScriptRuns turns down configuration loads.
        std::lock_guard lock(m_uiLock);
        m_scriptRunning = true;
        m_scriptMode = mode;
    }
    updateInterface();
    // If the runtime refuses to start, the window goes back to no script and Off.
    if (!script.start()) {
        {
            std::lock_guard lock(m_uiLock);
            m_scriptRunning = false;
            m_scriptMode = OperatingMode::Off;
        }
        updateInterface();
    }
}

void MainWindowCore::onScriptChain()
{
    // A RUNSCRIPT of a run that is being halted, or that is over, starts nothing.
    if (m_halting || !isScriptActive())
        return;
    // The next script's name is taken before the halt. After the halt, that script runs only if
    // loadScript set m_scriptLoaded. actionRunScript then waits for the halted thread to end.
    const std::string next = scriptRuntime().getRunScriptFileName();
    actionHaltScript();
    loadScript(next);
    if (m_scriptLoaded)
        actionRunScript();
}

bool MainWindowCore::loadScriptConfiguration()
{
    ScriptRuntime& script = scriptRuntime();
    std::string fileName = script.getScriptConfigurationFile();
    // A script naming no configuration keeps the current one and its address lists untouched.
    if (fileName.empty())
        return true;
    // These address lists are cleared for any named configuration, even when the script then turns
    // out not to use one.
    m_comboAddresses.clear();
    m_slaveLookup.clearPollList();
    m_simSlaveLookup.clear();
    m_comboEndpoints.clear();
    if (!script.usesConfiguration())
        return true;
    // Scripts written on Windows name their configuration with "\".
    std::replace(fileName.begin(), fileName.end(), '\\', '/');
    fileName = configurationBesideScript(fileName, script.getScriptFileName());
    FileTokenizer tokenizer(fileName, ',', '!');
    // The IP flag comes first from the ".IP" extension. A gateway configuration raises it
    // afterwards.
    m_ipConfiguration = isIpFileName(fileName);
    std::string errorText;
    const std::optional<std::error_code> unreadable = whyUnreadable(fileName);
    // The configuration is parsed only when the file is readable. Each failure falls through to
    // the error path below.
    if (!unreadable && m_lcc.readConfiguration(tokenizer, errorText, m_ipConfiguration)) {
        if (isGatewayConfiguration() != 0)
            m_ipConfiguration = true;
        m_info.showLccTree(m_lcc, m_ipLink, false);
        m_configurationLoaded = true;
        updateInterface();
        reportConfigurationLoaded(m_ipConfiguration);
        m_settings.addRecentFile(fileName);
        rebuildReopenMenu();
        return true;
    }
    // An unreadable file clears the model and reports why it could not be opened. A parse error
    // keeps the model and is reported with the tokenizer's current line.
    if (unreadable) {
        m_lcc.clear();
        errorText = cannotBeOpenedText("Configuration file", fileName, *unreadable);
    } else {
        errorText += " at line " + std::to_string(tokenizer.getLineNumber());
    }
    m_services.eventLog().logSystem("CONFIGURATION FILE LOAD FAILED", errorText);
    m_dialogs.messageBox(errorText, "Error in Configuration File", MessageIcon::None);
    m_configurationLoaded = false;
    m_ipConfiguration = false;
    // After a failed load the window is in Off, with no configuration and no IP flag. The false
    // result keeps actionRunScript from starting the run.
    m_mode = OperatingMode::Off;
    updateInterface();
    return false;
}

// ---- Steps shared by the start operations ----

bool MainWindowCore::checkScriptAddress(const Transponder*& transponder)
{
    // The address always comes from the script. transponder is null when the configuration has no
    // such device. That is an error only for a script that uses a configuration; otherwise callers
    // take their address-0 branch.
    m_selectedTransponder = scriptRuntime().getScriptModeAddress();
    transponder = m_lcc.getTransponder(m_selectedTransponder);
    if (scriptRuntime().usesConfiguration() && transponder == nullptr) {
        m_services.eventLog().logSystem(
            "RUNTIME ERROR", "INVALID TRANSPONDER ADDRESS " + byteToOctal(m_selectedTransponder));
        return false;
    }
    return true;
}

void MainWindowCore::prepareScriptAdapter()
{
    // The profile is chosen before the reopen, as the auto scan does, since the reopen applies the
    // profile last chosen. Without an adapter, nothing is done.
    if (SccDevice* adapter = m_serialDevice.get()) {
        adapter->setLinkMode(kScriptProfile);
        adapter->reopen(kScriptProfile);
        adapter->setStatisticsPaused(false);
    }
}

bool MainWindowCore::checkScriptAdapter()
{
    // Test mode always passes. An adapter that exists but did not open is closed before the
    // warning.
    if (isTestMode())
        return true;
    SccDevice* adapter = m_serialDevice.get();
    if (adapter != nullptr && adapter->isOpen())
        return true;
    if (adapter != nullptr)
        adapter->close();
    m_dialogs.messageBox(adapterNotOpenText("    Unable to detect HD717, SL3612 or MicroGate "
                                            "serial adaptor!\r\rPlease ensure that the PC Card "
                                            "is inserted or USB device is connected, and select "
                                            "it in View -> Select Serial Device before "
                                            "restarting the script.",
                                            "restarting the script."),
                         "VESK", MessageIcon::Warning);
    return false;
}

void MainWindowCore::startScriptRecord(OperatingMode mode)
{
    if (const char* detail = scriptModeDetail(mode))
        m_services.eventLog().logSystem("SCRIPT MODE", detail);
}

void MainWindowCore::resetForScript()
{
    // Alerts are cleared and the newest one shown before alerts are enabled again for the run.
    m_lcc.resetDynamicData();
    actionZeroStats();
    m_services.alerts().clear();
    m_dialogs.showNewestAlert();
    m_services.alerts().enable();
}

void MainWindowCore::stopWindowDrivers()
{
    m_commsDriver.stop();
    m_snoopDriver.stop();
    m_simPollDriver.stop();
    m_simCommsDriver.stop();
}

void MainWindowCore::showScriptTimeout(std::int32_t timeoutMs, std::string_view upDown,
                                       std::string_view enable)
{
    m_router.setMessageTimeout(timeoutMs);
    // The value shown is the router's own timeout, in whole seconds by integer division: 15000 ms
    // shows 15, 2500 ms shows 2.
    const std::int32_t seconds = m_router.getMessageTimeout() / 1000;
    m_messageTimeoutShown = seconds;
    m_windowState.setValue(upDown, seconds);
    m_windowState.setChecked(enable, true);
    m_router.setTimeoutsEnabled(true);
}

void MainWindowCore::startScriptStatistics(int page)
{
    m_statTimerOn = true;
    m_statTimerTracked = false;
    // A page of -1 turns on the statistics timer but leaves the selected page as it is.
    if (page >= 0) {
        m_commandPage = page;
        m_windowState.setSelectedIndex(kPageControl, page);
    }
}

// ---- The start operations ----

void MainWindowCore::startScriptTransponderOutstation()
{
    const Transponder* transponder = nullptr;
    // The address check comes before the adapter. The adapter is reopened before
    // checkScriptAdapter tests whether it is open.
    if (!checkScriptAddress(transponder))
        return;
    prepareScriptAdapter();
    if (!checkScriptAdapter())
        return;
    startScriptRecord(OperatingMode::TransponderOutstation);
    resetForScript();
    m_info.setOperatingMode(OperatingMode::TransponderOutstation);
    std::int32_t timeout = kSerialTimeoutMs;
    if (transponder != nullptr) {
        m_info.showTransponderTree(transponder, false);
        m_router.setTransponderOutstationMode(transponder->getAddress());
        fillOutstationCombo(*transponder);
        timeout = perDevice(kSerialTimeoutMs, transponder->getNumberOfOutstations());
    } else {
        m_router.setTransponderOutstationMode(0);
    }
    showScriptTimeout(timeout, app::names::kUpDownOSMessageTimeout,
                      app::names::kCheckBoxEnableTprOSTimeout);
    makeLogFileName(kScriptLogPrefix, "");
    // The poll list is filled only from a configured transponder; otherwise it is emptied.
    if (scriptRuntime().usesConfiguration() && transponder != nullptr)
        m_slaveLookup.loadFromTransponder(*transponder);
    else
        m_slaveLookup.clearPollList();
    startScriptStatistics(0);
}

void MainWindowCore::startScriptLccTransponder()
{
    prepareScriptAdapter();
    if (!checkScriptAdapter())
        return;
    startScriptRecord(OperatingMode::LccTransponder);
    resetForScript();
    m_info.setOperatingMode(OperatingMode::LccTransponder);
    m_info.showLccTree(m_lcc, false, false);
    m_router.setLccTransponderMode();
    fillTransponderCombo();
    // The timeout is scaled by the number of transponders in the configuration.
    showScriptTimeout(perDevice(kSerialTimeoutMs, m_lcc.getNumberOfTransponders()),
                      app::names::kUpDownTprMessageTimeout,
                      app::names::kCheckBoxEnableLccTprTimeout);
    makeLogFileName(kScriptLogPrefix, "");
    if (scriptRuntime().usesConfiguration())
        m_slaveLookup.loadFromLcc(m_lcc);
    else
        m_slaveLookup.clearPollList();
    startScriptStatistics(1);
}

void MainWindowCore::startScriptOutstationSimulation()
{
    // Here the adapter is prepared before the address check. A failed check therefore leaves it
    // reopened.
    if (m_serialDevice)
        prepareScriptAdapter();
    const Transponder* transponder = nullptr;
    if (!checkScriptAddress(transponder))
        return;
    if (!checkScriptAdapter())
        return;
    startScriptRecord(OperatingMode::OutstationSimulation);
    resetForScript();
    m_simSlaveLookup.clear();
    m_comboAddresses.clear();
    stopWindowDrivers();
    m_router.setOutstationSimulationMode(m_selectedTransponder, true);
    if (transponder != nullptr) {
        // The same address is looked up again for a modifiable transponder, since the one from
        // checkScriptAddress is const.
        m_lcc.getTransponder(transponder->getAddress())->resetOutstations();
        // The information view's mode and tree, and the simulated lookup, are set only when the
        // configuration has the transponder.
        m_info.setOperatingMode(OperatingMode::OutstationSimulation);
        m_info.showIpOutstationTree(transponder, false, "");
        m_simSlaveLookup.loadFromTransponder(*transponder);
        fillSimOutstationCombo(*transponder);
    }
    makeLogFileName(kScriptLogPrefix, "");
    makeTraceFileName();
    startScriptStatistics(-1);
    armActivityLeds(true);
}

void MainWindowCore::startScriptTransponderSimulation()
{
    if (m_serialDevice)
        prepareScriptAdapter();
    if (!checkScriptAdapter())
        return;
    startScriptRecord(OperatingMode::TransponderSimulation);
    resetForScript();
    m_slaveLookup.clearPollList();
    m_simSlaveLookup.clear();
    m_comboAddresses.clear();
    stopWindowDrivers();
    m_router.setTransponderSimulationMode(true);
    // No single transponder is selected: the simulation covers every transponder of the
    // configuration.
    m_selectedTransponder = 0;
    m_lcc.prepareSimulation();
    m_info.setOperatingMode(OperatingMode::TransponderSimulation);
    m_info.showLccStatusTree(m_lcc);
    m_simSlaveLookup.loadFromLcc(m_lcc);
    fillSimTransponderCombo();
    makeLogFileName("TPR_SIM", m_lcc.getGeographicAddress());
    makeTraceFileName();
    startScriptStatistics(-1);
    armActivityLeds(true);
}

void MainWindowCore::startScriptInstationOutstation()
{
    // The IP link is set before the address check, so it stays set if the check returns early.
    m_ipLink = true;
    m_router.setIpLink(true);
    if (m_serialDevice)
        m_serialDevice->setStatisticsPaused(false);
    const Transponder* transponder = nullptr;
    if (!checkScriptAddress(transponder))
        return;
    startScriptRecord(OperatingMode::InstationOutstation);
    resetForScript();
    m_info.setOperatingMode(OperatingMode::InstationOutstation);
    std::int32_t timeout = kIpTimeoutMs;
    if (transponder != nullptr) {
        m_info.showIpInstationTree(transponder, m_ipLink);
        m_router.setInstationOutstationIpMode(transponder->getAddress());
        fillIpOutstationAddresses(*transponder);
        timeout = perDevice(kIpTimeoutMs, transponder->getNumberOfOutstations());
    } else {
        m_router.setInstationOutstationIpMode(0);
        // Without a transponder, the script is handed the window's address and endpoint lists. A
        // named configuration file cleared these lists in loadScriptConfiguration.
        scriptRuntime().setDeviceIpAddresses(m_comboAddresses, m_comboEndpoints);
    }
    showScriptTimeout(timeout, app::names::kUpDownOSMessageTimeout,
                      app::names::kCheckBoxEnableTprOSTimeout);
    makeLogFileName(kScriptLogPrefix, "");
    // IP stations are created only for a script that uses an IP configuration with its transponder
    // present. Otherwise any existing stations are closed, stopped and deleted.
    if (scriptRuntime().usesConfiguration() && m_ipConfiguration && transponder != nullptr) {
        logIpStationProblems(
            m_ipSlaveLookup.createFromOutstations(*transponder, &m_router, false, "0.0.0.0", 0));
        m_ipSlaveLookup.startAll();
        m_ipSlaveLookup.connectAll();
    } else {
        m_ipSlaveLookup.closeAll();
        m_ipSlaveLookup.stopAll();
        m_ipSlaveLookup.deleteAll();
    }
    startScriptStatistics(5);
}

void MainWindowCore::startScriptInstationLccIp()
{
    // The adapter index and the instation address are taken before the mode is set up, and are
    // used when the stations are created.
    m_gatewayEmulation = isGatewayConfiguration() != 0;
    const std::int32_t adapterIndex = m_adapterIndex;
    const std::string instationAddress = m_lcc.getInstationIpAddress();
    m_ipLink = true;
    m_router.setIpLink(true);
    if (m_serialDevice)
        m_serialDevice->setStatisticsPaused(false);
    const bool withConfiguration = scriptRuntime().usesConfiguration();
    if (withConfiguration) {
        // A configuration whose LCC address is 0 stops the preparation after a runtime error
        // record.
        if (m_lcc.getAddress() == 0) {
            m_services.eventLog().logSystem("RUNTIME ERROR",
                                            "INVALID LCC ADDRESS " + byteToOctal(m_lcc.getAddress()));
            return;
        }
        if (m_lcc.getNumberOfTransponders() > 0) {
            // The loop counts down and stops at the first transponder found, so the highest
            // address is chosen. With transponders 3 and 17, 17 is selected and the timeout is
            // scaled by its outstations. An int counter lets the loop end after 0.
            for (int address = 255; address >= 0; --address) {
                const Transponder* transponder =
                    m_lcc.getTransponder(static_cast<std::uint8_t>(address));
                if (transponder == nullptr)
                    continue;
                m_selectedTransponder = static_cast<std::uint8_t>(address);
                m_router.setMessageTimeout(
                    perDevice(kIpTimeoutMs, transponder->getNumberOfOutstations()));
                break;
            }
        }
    }
    startScriptRecord(OperatingMode::InstationLccIp);
    m_lcc.resetDynamicData();
    actionZeroStats();
    clearForIpMode();
    m_info.setOperatingMode(OperatingMode::InstationLccIp);
    if (withConfiguration) {
        m_info.showIpInstationLccTree(m_lcc, m_ipLink);
        m_router.setInstationLccIpMode(m_lcc.getAddress(), true);
        fillLccIpCombo();
    } else {
        m_router.setInstationLccIpMode(0, true);
    }
    // This shows whatever timeout the router holds. Without a configuration or transponders, that
    // is the value left from before.
    showScriptTimeout(m_router.getMessageTimeout(), "m_pUpDownLccMessageTimeout",
                      "m_pCheckBoxEnableInstLccTimeout");
    makeLogFileName(kScriptLogPrefix, "");
    if (withConfiguration) {
        logIpStationProblems(m_ipSlaveLookup.createFromLcc(m_lcc, &m_router, m_gatewayEmulation,
                                                           instationAddress, adapterIndex));
        m_ipSlaveLookup.startAll();
        m_ipSlaveLookup.connectAll();
    } else {
        m_ipSlaveLookup.closeAll();
        m_ipSlaveLookup.stopAll();
        m_ipSlaveLookup.deleteAll();
    }
    startScriptStatistics(7);
}

void MainWindowCore::startScriptOutstationSimulationIp()
{
    m_ipLink = true;
    m_router.setIpLink(true);
    if (m_serialDevice)
        m_serialDevice->setStatisticsPaused(false);
    const Transponder* transponder = nullptr;
    if (!checkScriptAddress(transponder))
        return;
    startScriptRecord(OperatingMode::OutstationSimulationIp);
    // No dynamic-data reset and no zeroed counters here.
    clearForIpMode();
    // Simulated stations left from an earlier run are stopped and disconnected before new ones are
    // made.
    m_ipSimSlaveLookup.stopAll();
    m_ipSimSlaveLookup.disconnectAll();
    m_info.setOperatingMode(OperatingMode::OutstationSimulationIp);
    if (transponder != nullptr) {
        m_lcc.getTransponder(transponder->getAddress())->resetOutstations();
        m_info.showIpOutstationTree(transponder, true, "");
        m_router.setIpOutstationSimulationMode(transponder->getAddress(), true);
        std::vector<std::string> problems;
        m_ipSimSlaveLookup.createFromOutstations(*transponder, &m_router, problems);
        logIpStationProblems(problems);
        fillIpOutstationAddresses(*transponder);
    } else {
        m_router.setIpOutstationSimulationMode(0, true);
        scriptRuntime().setDeviceIpAddresses(m_comboAddresses, m_comboEndpoints);
    }
    // The script's driver serves the simulated stations: they are made here, not started.
    makeLogFileName(kScriptLogPrefix, "");
    startScriptStatistics(-1);
}

void MainWindowCore::startScriptEngineersTerminal()
{
    // The page is selected directly rather than through startScriptStatistics, so the statistics
    // timer is left as it was.
    m_commandPage = kEngineersTerminalPage;
    m_windowState.setSelectedIndex(kPageControl, kEngineersTerminalPage);
    startScriptRecord(OperatingMode::EngineersTerminal);
    resetForScript();
    stopWindowDrivers();
}
