// The main window's documents: simulation and script files, the Reopen menu, the configuration
// builder tool, the help documents and the address lists of the panels; and the interface rules
// evaluated over the window state after every change.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>
#include <system_error>

#include "App/FileAccess.h"
#include "App/MainWindowCore.h"
#include "Configuration/DynamicOutstation.h"
#include "Configuration/StaticOutstation.h"
#include "Configuration/Transponder.h"
#include "Utility/FileTokenizer.h"

namespace {

// Returns the extension with its dot, in upper case, so "run.msf" and "RUN.Msf" both give ".MSF"
// and a name without an extension gives an empty string; the unsigned char cast keeps std::toupper
// defined for bytes above 127.
std::string upperExtensionOf(const std::string& fileName)
{
    std::string extension = std::filesystem::path(fileName).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return extension;
}

bool fileExists(const std::filesystem::path& name)
{
    // The error_code overload reports a failed check as false instead of throwing, and a directory
    // of that name counts as not existing.
    std::error_code ignored;
    return std::filesystem::is_regular_file(name, ignored);
}

// Simulation files written on Windows name their configuration with "\".
std::string withForwardSlashes(std::string name)
{
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}

// The nine address lists of the panels.
constexpr std::string_view kAddressCombos[] = {
    app::names::kComboBoxOSAddress,    "m_pComboBoxTprAddress",   "m_pComboBoxLccAddress",
    "m_pComboBoxOsSimAddress",         "m_pComboBoxTprSimAddress", "m_pComboBoxLccSimAddress",
    "m_pComboBoxIPOsSimAddress",       "m_pComboBoxOSAddress_Ip", "m_pComboBoxIpAddress",
};

// These repeat three entries of kAddressCombos, so emptyAddressCombos clears the same lists that
// the fill methods below fill.
constexpr std::string_view kComboBoxLccAddress = "m_pComboBoxLccAddress";
constexpr std::string_view kComboBoxOsSimAddress = "m_pComboBoxOsSimAddress";
constexpr std::string_view kComboBoxTprSimAddress = "m_pComboBoxTprSimAddress";

}  // namespace

// ---- The interface rules ----

app::InterfaceInputs MainWindowCore::interfaceInputs() const
{
    // Gathers the window's flags, the model's load state and the script runtime's state into one
    // snapshot; readControlInputs then adds what the controls of m_windowState hold.
    app::InterfaceInputs in;
    in.mode = m_mode;
    in.scriptRunning = m_scriptRunning;
    in.etConnected = m_etConnected;
    in.configurationLoaded = m_configurationLoaded;
    in.simulationLoaded = m_simulationLoaded;
    in.scriptLoaded = m_scriptLoaded;
    in.scriptViewable = m_scriptViewable;
    in.traceLoaded = m_traceLoaded;
    in.replayPlaying = m_replayPlaying;
    in.ipConfiguration = m_ipConfiguration;
    in.selectedTransponder = m_selectedTransponder;
    in.testMode = isTestMode();
    in.extendedInstation = isExtendedInstation();
    in.infoTreeOff = isInfoTreeOff();
    in.modelLoaded = m_lcc.isLoaded();
    in.dataIssue = m_lcc.getDataIssue();
    in.configurationFileName = m_lcc.getConfigurationFileName();
    in.modelSimulationLoaded = m_lcc.isSimulationLoaded();
    in.simulationFileName = m_lcc.getSimulationFileName();
    in.processorScriptLoaded = m_scriptRuntime->isScriptLoaded();
    in.scriptFileName = m_scriptRuntime->getScriptFileName();
    app::readControlInputs(m_windowState, in);
    return in;
}

void MainWindowCore::applyInterfaceRules()
{
    // The interface is worked out afresh from the current snapshot on each call and written to the
    // window state and panels, so nothing from an earlier call carries over.
    app::applyInterface(m_windowState, app::computeInterface(interfaceInputs()),
                        *m_interfacePanels);
}

// ---- Shared steps of the loads ----

void MainWindowCore::prepareLoad()
{
    // Nothing may be started while the file is read.
    m_rememberedMode = m_mode;
    // The mode is switched off before the interface is updated, so no start control is offered
    // during the read; only a successful loadSimulation puts m_rememberedMode back.
    m_mode = OperatingMode::Off;
    updateInterface();
    // Both drivers stop and the address and poll lists are dropped, so nothing keeps running
    // against, or pointing into, the configuration being replaced.
    m_commsDriver.stop();
    m_snoopDriver.stop();
    m_comboAddresses.clear();
    m_comboEndpoints.clear();
    m_slaveLookup.clearPollList();
    m_ipSlaveLookup.deleteAll();
}

void MainWindowCore::failLoad()
{
    // The mode stays Off as prepareLoad left it, so a failed load never restarts a driver.
    m_configurationLoaded = false;
    m_simulationLoaded = false;
    m_ipConfiguration = false;
    updateInterface();
}

void MainWindowCore::emptyAddressCombos()
{
    // Each of the panels' address lists is set to an empty item list, and the parallel address and
    // endpoint vectors are cleared with them.
    for (std::string_view name : kAddressCombos)
        m_windowState.setItems(name, std::vector<std::string>());
    m_comboAddresses.clear();
    m_comboEndpoints.clear();
}

void MainWindowCore::closeInformationWindow()
{
    // The tool button up is the information window hidden.
    m_windowState.setChecked(app::names::kToolButtonViewData, false);
}

std::string MainWindowCore::dialogFolder(const std::string& fallback) const
{
    // Uses the Data folder under the program folder when it is a directory; otherwise, including
    // when the check itself fails, uses the fallback.
    const std::filesystem::path data = m_options.programFolder / "Data";
    std::error_code ignored;
    return std::filesystem::is_directory(data, ignored) ? data.string() : fallback;
}

bool MainWindowCore::isIpConfigurationFile(const std::string& fileName)
{
    // The comparison goes through upperExtensionOf, so the check ignores case: "site.ip" and
    // "SITE.IP" both match.
    return upperExtensionOf(fileName) == ".IP";
}

bool MainWindowCore::isSimulationFile(const std::string& fileName)
{
    return upperExtensionOf(fileName) == ".MSF";
}

bool MainWindowCore::isMcfFile(const std::string& fileName)
{
    return upperExtensionOf(fileName) == ".MCF";
}

// ---- Simulation files ----

void MainWindowCore::actionOpenSimulation()
{
    // openFile gives no value when the dialog is cancelled, and then nothing is loaded.
    if (const std::optional<std::string> name = m_dialogs.openFile(
            FileDialogKind::Simulation, dialogFolder(m_options.programFolder.string())))
        loadSimulation(*name);
}

bool MainWindowCore::loadSimulation(const std::string& fileName)
{
    if (refuseWhileScriptRuns("load the simulation file " + fileName))
        return false;
    WorkScope work(m_workDepth);
    prepareLoad();
    // Only simulation files are read; anything else is passed over without a word and leaves
    // the loaded configuration as it was.
    if (!isSimulationFile(fileName))
        return false;
    // The simulation file is read as tokens separated by commas.
    FileTokenizer simulation(fileName, ',', '!');
    m_ipConfiguration = false;  // a simulation file is never an IP configuration itself
    // With the information tree off, outstations are simulated automatically.
    m_lcc.setAutoSimulateOutstations(isInfoTreeOff());

    std::string errorText;
    bool simulationRead = false;
    std::string first;
    // whyUnreadable gives an error code only when the file cannot be read, and the first token,
    // which names the configuration, is taken only from a readable file.
    const std::optional<std::error_code> unreadable = whyUnreadable(fileName);
    if (!unreadable)
        simulation.nextToken(first);
    if (unreadable) {
        errorText = cannotBeOpenedText("Simulation file", fileName, *unreadable);
    } else if (first.empty()) {
        errorText = "Blank vesk simulation file";
    } else {
        // The configuration is named relative to the working folder; files moved together with
        // their configuration are also found beside the simulation file.
        const std::string configurationName = simulationConfigurationName(fileName, first);
        // The configuration tokenizer is built before its file is checked; an unreadable
        // configuration is reported through errorText and the common failure path below.
        auto configuration = std::make_unique<FileTokenizer>(configurationName, ',', '!');
        if (const std::optional<std::error_code> missing = whyUnreadable(configurationName)) {
            errorText = cannotBeOpenedText("Configuration file", configurationName, *missing);
        } else {
            // A configuration is treated as IP when its extension is .IP, and further below also
            // whenever the configuration read reports a nonzero MCF version.
            m_ipConfiguration = isIpConfigurationFile(configurationName);
            // A configuration error is reported on its own, with the configuration's line number
            // and its own title, and returns before any simulation is read.
            if (!m_lcc.readConfiguration(*configuration, errorText, m_ipConfiguration)) {
                errorText += " at line " + std::to_string(configuration->getLineNumber());
                m_dialogs.messageBox(errorText, "Error in Configuration File", MessageIcon::None);
                failLoad();
                return false;
            }
            if (m_lcc.getMcfVersion() != 0)
                m_ipConfiguration = true;
            // The simulation is read with the same tokenizer, continuing after the first token
            // that named the configuration.
            simulationRead = m_lcc.readSimulation(simulation, errorText);
        }
    }
    // This covers four cases: an unreadable simulation file, a blank one, an unreadable
    // configuration and a failed simulation read.
    if (!simulationRead) {
        // A configuration read before the simulation failed is not kept half-loaded.
        if (m_lcc.isLoaded())
            m_lcc.clear();
        // The line number is added only when the simulation file could be opened; a blank file,
        // for example, reports "Blank vesk simulation file at line" followed by the tokenizer's
        // line after the first read.
        if (!unreadable)
            errorText += " at line " + std::to_string(simulation.getLineNumber());
        m_dialogs.messageBox(errorText, "Error in Simulation File", MessageIcon::None);
        failLoad();
        return false;
    }

    m_info.showLccTree(m_lcc, false, false);
    m_configurationLoaded = true;
    // The mode from before the load comes back before the reports and before restartDriverOf,
    // which restarts the driver that prepareLoad stopped.
    m_mode = m_rememberedMode;
    reportSimulationLoaded();
    m_simulationLoaded = true;
    reportConfigurationLoaded(m_ipConfiguration);
    updateInterface();
    restartDriverOf(m_mode);
    // The file goes into the recent list before the Reopen menu is rebuilt, so the menu shows it;
    // the second interface update follows that rebuild.
    m_settings.addRecentFile(fileName);
    rebuildReopenMenu();
    updateInterface();
    return true;
}

void MainWindowCore::reportSimulationLoaded()
{
    std::string detail =
        "Simulation File \"" + m_lcc.getSimulationFileName() + "\" Loaded OK\r\n";
    // Every transponder address from 0 to 255, and every outstation address within each, is tried;
    // empty addresses and entries without simulation data are skipped, and each listed name goes
    // on its own "\r\n" line.
    for (int t = 0; t <= 255; ++t) {
        const Transponder* transponder = m_lcc.getTransponder(static_cast<std::uint8_t>(t));
        if (transponder == nullptr || !transponder->isSimulationLoaded())
            continue;
        detail += "\r\nTransponder: " + transponder->getName();
        for (int o = 0; o <= 255; ++o) {
            const DynamicOutstation* outstation =
                transponder->getOutstation(static_cast<std::uint8_t>(o));
            if (outstation != nullptr && outstation->hasSimulationData())
                detail += "\r\n-- Outstation: " + outstation->getName();
        }
    }
    m_services.eventLog().logSystem("VESK SIMULATION FILE LOADED OK", detail);
}

void MainWindowCore::actionCloseSimulation()
{
    if (refuseWhileScriptRuns("close the simulation file"))
        return;
    // Only modes other than Off and HDLC monitoring count as running, and only then is the user
    // asked to confirm.
    const bool running = m_mode != OperatingMode::Off && m_mode != OperatingMode::HdlcMonitor;
    if (running && !m_dialogs.confirm("Closing the simulation file will force the VESK into "
                                      "\"OFF\" mode.\r\n\r\nAre you sure you want to continue?"))
        return;
    // The flags are cleared before leaveMode, so the interface it may update already shows nothing
    // loaded.
    m_simulationLoaded = false;
    m_configurationLoaded = false;
    m_ipConfiguration = false;
    if (running)
        leaveMode(true);
    m_lcc.clear();
    closeInformationWindow();
    m_info.showLccTree(m_lcc, m_ipLink, false);
    m_router.setMessageTimeout(5000);
    updateInterface();
    rebuildReopenMenu();
}

// ---- Scripts ----

void MainWindowCore::actionOpenScript()
{
    if (const std::optional<std::string> name =
            m_dialogs.openFile(FileDialogKind::Script, dialogFolder(".")))
        loadScript(*name);
}

void MainWindowCore::loadScript(const std::string& fileName)
{
    if (refuseWhileScriptRuns("load the script " + fileName))
        return;
    // The script is read line by line, one token per line.
    FileTokenizer tokenizer(fileName, '\n', '\0');
    if (const std::optional<std::error_code> unreadable = whyUnreadable(fileName)) {
        scriptRuntime().clearScript();
        scriptWindowEmptied();
        m_scriptViewable = false;
        // A missing file gets the shorter "Not Found" text; any other open failure gets the full
        // cannot-be-opened text.
        const bool missing = *unreadable == std::errc::no_such_file_or_directory;
        scriptLoadFailed(missing ? "Script File \"" + fileName + "\" Not Found"
                                 : cannotBeOpenedText("Script file", fileName, *unreadable));
    } else {
        // loadScript returns the number of syntax errors; the script stays viewable even when
        // there are errors, so the window can show them.
        const std::int32_t errors = scriptRuntime().loadScript(tokenizer);
        m_scriptViewable = true;
        if (errors == 0) {
            m_scriptLoaded = true;
            m_services.eventLog().logSystem("SCRIPT FILE LOADED OK",
                                            "Script File \"" + fileName + "\" Loaded OK");
            m_windowState.setItem("m_pStatusBarScript", 0, fileName);
        } else {
            m_logWindows->showScriptWindow(false);
            m_windowState.setChecked("m_pToolButtonViewScript", false);
            scriptLoadFailed("Script File \"" + fileName + "\" Load Failed");
            // The count decides the plural: 1 gives "1 syntax error", 3 gives "3 syntax errors".
            m_dialogs.messageBox("Script contains " + std::to_string(errors) + " syntax error" +
                                     (errors == 1 ? "" : "s"),
                                 "Load Failed", MessageIcon::None);
        }
    }
    updateInterface();
    // The name goes into the recent list even when the load failed or the file was missing.
    m_settings.addRecentFile(fileName);
    rebuildReopenMenu();
    updateInterface();
}

void MainWindowCore::actionCloseScript()
{
    // The loaded and viewable flags drop first; a running script is halted before its window is
    // closed and the script is cleared.
    m_scriptLoaded = false;
    m_scriptViewable = false;
    if (m_scriptRunning)
        actionHaltScript();
    m_logWindows->showScriptWindow(false);
    m_windowState.setChecked("m_pToolButtonViewScript", false);
    scriptRuntime().clearScript();
    scriptWindowEmptied();
    updateInterface();
}

void MainWindowCore::scriptWindowEmptied()
{
    // The name of a script that is gone would otherwise stay under an empty window.
    m_windowState.setItem("m_pStatusBarScript", 0, "");
    m_logWindows->refreshScriptWindow();
}

void MainWindowCore::scriptLoadFailed(const std::string& detail)
{
    // A failed compile repaints the script window itself (with its errors); the name of the
    // script from before must go all the same.
    m_scriptLoaded = false;
    m_windowState.setItem("m_pStatusBarScript", 0, "");
    m_services.eventLog().logSystem("SCRIPT FILE LOAD FAILED", detail);
}

void MainWindowCore::actionHaltScript()
{
    // The halt waits for the script's thread and serves the window's messages meanwhile; a
    // second halt from one of them has nothing to add.
    if (m_halting)
        return;
    {
        // The braces end the flag's scope as soon as halt() returns, before the mode check and the
        // interface update.
        FlagScope halting(m_halting);
        scriptRuntime().halt();
    }
    // The running flag is cleared here, under m_uiLock, only in Off mode; in any other mode it is
    // left as it is.
    if (m_mode == OperatingMode::Off) {
        std::lock_guard lock(m_uiLock);
        m_scriptRunning = false;
    }
    updateInterface();
}

// ---- The Reopen menu ----

void MainWindowCore::rebuildReopenMenu()
{
    // The recent files are listed in five groups, in this order: configurations, IP
    // configurations, simulations, MCF files and everything else, each keeping its order from
    // recentFiles().
    const std::vector<std::string> files = recentFiles();
    // The unary plus below turns these captureless lambdas into plain function pointers, the type
    // that Group::belongs takes.
    auto isConfiguration = [](const std::string& name) { return isConfigurationFile(name); };
    auto isOther = [](const std::string& name) {
        return !isConfigurationFile(name) && !isIpConfigurationFile(name) &&
               !isSimulationFile(name) && !isMcfFile(name);
    };
    struct Group {
        bool (*belongs)(const std::string&);
        bool separated;
    };
    const Group groups[] = {
        {+isConfiguration, false},
        {&MainWindowCore::isIpConfigurationFile, false},
        {&MainWindowCore::isSimulationFile, true},
        {&MainWindowCore::isMcfFile, true},
        {+isOther, true},
    };
    std::vector<std::string> items;
    m_reopenFiles.clear();
    int number = 0;
    for (const Group& group : groups) {
        bool first = true;
        for (const std::string& name : files) {
            if (!group.belongs(name))
                continue;
            // A separated group starts with a "-" item, matched by an empty name in m_reopenFiles
            // so that menu indices and file indices stay aligned.
            if (first && group.separated) {
                items.emplace_back("-");
                m_reopenFiles.emplace_back();
            }
            first = false;
            // Only files are numbered: one configuration and one simulation give "&0 a.cfg", "-",
            // "&1 b.msf", and m_reopenFiles becomes {"a.cfg", "", "b.msf"}.
            items.push_back("&" + std::to_string(number++) + " " + name);
            m_reopenFiles.push_back(name);
        }
    }
    // An empty list also disables the Reopen menu.
    const bool any = !items.empty();
    m_windowState.setItems(app::names::kMenuFileReopen, std::move(items));
    m_windowState.setEnabled(app::names::kMenuFileReopen, any);
}

void MainWindowCore::reopenMenuItemClick(std::size_t item)
{
    // Indices past the end, and separators, whose entries are empty, are ignored.
    if (item >= m_reopenFiles.size() || m_reopenFiles[item].empty())
        return;
    // The name is copied because rebuildReopenMenu, which the loads in this file call, clears
    // m_reopenFiles.
    const std::string fileName = m_reopenFiles[item];
    reopen(fileName);
}

// ---- The configuration builder tool ----

platform::RegistryStore& MainWindowCore::registryStore()
{
    // A registry passed in the options is preferred; otherwise an INI-backed store is created on
    // first use and kept in m_ownRegistry for later calls.
    if (m_options.registry != nullptr)
        return *m_options.registry;
    if (!m_ownRegistry)
        m_ownRegistry =
            std::make_unique<platform::IniRegistryStore>(platform::IniRegistryStore::defaultFile());
    return *m_ownRegistry;
}

void MainWindowCore::actionNewConfiguration()
{
    platform::RegistryStore& registry = registryStore();
    std::optional<std::string> folder;
    // The builder's folder is the default value of kBuilderKey under LocalMachine; a missing key
    // or an empty value leads to the warning.
    if (registry.keyExists(platform::RegistryRoot::LocalMachine, kBuilderKey))
        folder = registry.readDefaultValue(platform::RegistryRoot::LocalMachine, kBuilderKey);
    if (folder && !folder->empty()) {
        const std::filesystem::path program =
            std::filesystem::path(withForwardSlashes(*folder)) / kBuilderProgram;
        // The program must exist as a regular file and its start must succeed; either failure
        // falls through to the warning.
        if (fileExists(program) && m_desktop->startProgram(program.string(), {kBuilderArgument}))
            return;
    }
    m_dialogs.warningDialog("Warning",
                            "Talven Builder could not be found or is not installed, please "
                            "install the applicaion from the latest VESK release CD.");
}

// ---- Dynamic data, help and the log folder ----

void MainWindowCore::actionResetDynamicData()
{
    // Nothing is reset unless the user confirms.
    if (!m_dialogs.confirm("All dynamic data received from slave devices will be cleared!\r\r"
                           "Do you wish to continue?"))
        return;
    m_lcc.resetDynamicData();
    m_info.setOperatingMode(OperatingMode::Off);
    m_info.showLccTree(m_lcc, m_ipLink, false);
}

void MainWindowCore::openHelpDocument(const std::filesystem::path& relative,
                                      const std::string& missingText,
                                      const std::string& missingTitle,
                                      const std::string& failedText,
                                      const std::string& failedTitle)
{
    // The relative path is joined to the program folder and normalised, so with a program folder
    // of "/opt/vesk/bin", "../Data/1574.pdf" becomes "/opt/vesk/Data/1574.pdf".
    const std::filesystem::path document = (m_options.programFolder / relative).lexically_normal();
    if (!fileExists(document)) {
        m_dialogs.messageBox(missingText, missingTitle, MessageIcon::Warning);
        return;
    }
    // A failed open is reported only when failure text is given, and the readme passes none.
    const bool opened = m_desktop->open(document.string(), m_options.programFolder.string());
    if (!opened && !failedText.empty())
        m_dialogs.messageBox(failedText, failedTitle, MessageIcon::Warning);
}

void MainWindowCore::actionUserManual()
{
    openHelpDocument(std::filesystem::path("..") / "Data" / "1574.pdf",
                     "Unable to find the VESK Reference Manual!\r\rPlease ensure that this file "
                     "is installed\r   in the VESK application directory.",
                     "Missing Reference Manual",
                     "Unable to load the VESK Reference Manual!\r\rPlease ensure that Adobe "
                     "Acrobat Reader is installed",
                     "Adobe Acrobat Reader not Installed");
}

void MainWindowCore::actionQuickStart()
{
    openHelpDocument(std::filesystem::path("..") / "Data" / "1744.pdf",
                     "Unable to find the VESK Quick Start Guide!\r\rPlease ensure that this file "
                     "is installed\r   in the VESK application directory.",
                     "Missing Quick Start Guide",
                     "Unable to load the VESK Quick Start Guide!\r\rPlease ensure that Adobe "
                     "Acrobat Reader is installed",
                     "Adobe Acrobat Reader not Installed");
}

void MainWindowCore::actionReadme()
{
    // The readme's viewer is not checked.
    openHelpDocument("release.txt",
                     "Unable to find the VESK Readme file.\r\rPlease ensure that this file is "
                     "installed\r   in the VESK application directory.",
                     "Missing VESK Readme", "", "");
}

void MainWindowCore::actionExploreLogFolder()
{
    m_desktop->explore(m_logFolder);
}

// ---- Address lists ----

void MainWindowCore::fillSimOutstationCombo(const Transponder& transponder)
{
    // The simulation outstation list is filled like the static one, under the simulation list's
    // name.
    fillStaticOutstationCombo(transponder, kComboBoxOsSimAddress);
}

void MainWindowCore::fillSimTransponderCombo()
{
    std::vector<std::string> items;
    // Only addresses 1 to 254 are tried; each transponder found adds its name to the list and its
    // address to m_comboAddresses, in the same order.
    for (int address = 1; address <= 254; ++address) {
        const Transponder* transponder = m_lcc.getTransponder(static_cast<std::uint8_t>(address));
        if (transponder == nullptr)
            continue;
        items.push_back(transponder->getName());
        m_comboAddresses.push_back(static_cast<std::uint8_t>(address));
    }
    m_windowState.setItems(kComboBoxTprSimAddress, std::move(items));
    m_windowState.setSelectedIndex(kComboBoxTprSimAddress, 0);
}

void MainWindowCore::fillLccCombo()
{
    // The list holds the one LCC name and is disabled, as there is nothing to choose.
    m_windowState.setItems(kComboBoxLccAddress, std::vector<std::string>{m_lcc.getName()});
    m_comboAddresses.push_back(m_lcc.getAddress());
    m_windowState.setSelectedIndex(kComboBoxLccAddress, 0);
    m_windowState.setEnabled(kComboBoxLccAddress, false);
}

void MainWindowCore::fillSimLccCombo()
{
    m_windowState.setItems(app::names::kComboBoxLccSimAddress, std::vector<std::string>{m_lcc.getName()});
    m_comboAddresses.push_back(m_lcc.getAddress());
    m_windowState.setSelectedIndex(app::names::kComboBoxLccSimAddress, 0);
    m_windowState.setEnabled(app::names::kComboBoxLccSimAddress, false);
}

void MainWindowCore::fillLccIpCombo()
{
    // In the IP form the list shows the LCC's endpoint text instead of its name, and the address
    // and endpoint vectors are both passed on to the script runtime.
    const std::string endpoint = m_lcc.getLccEndpointText();
    m_windowState.setItems(kComboBoxLccAddress, std::vector<std::string>{endpoint});
    m_comboAddresses.push_back(m_lcc.getAddress());
    m_comboEndpoints.push_back(endpoint);
    scriptRuntime().setDeviceIpAddresses(m_comboAddresses, m_comboEndpoints);
    m_windowState.setSelectedIndex(kComboBoxLccAddress, 0);
    m_windowState.setEnabled(kComboBoxLccAddress, false);
}
