/*
 * Runs the main window's logic without a screen: start-up and shut-down, the operating modes, the
 * serial link and its drivers, and loading configuration files. The constructor wires every
 * driver, lookup and router to the one shared serial adapter and the owned services, and the
 * destructor takes them apart again. Each mode entry calls checkAdapter, then (on full entry)
 * clears alerts and poll lists, points the router at the mode, names new log and trace files and
 * starts a driver. leaveMode undoes this, and changeLinkRate relies on its partial form and
 * resumeMode to keep a mode across a rate change.
 */
#include "App/MainWindowCore.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "App/FileAccess.h"
#include "App/Hd717ServiceEntries.h"
#include "App/ModeRecords.h"
#include "Configuration/StaticOutstation.h"
#include "Configuration/Transponder.h"
#include "Platform/Clock.h"
#include "Platform/UiEventQueue.h"
#include "Platform/WindowMessages.h"
#include "Utility/DateTimeStamp.h"
#include "Utility/FileTokenizer.h"
#include "Utility/VersionInfo.h"

namespace {

// Shown beside the product version on the splash screen and written into the start-up record.
constexpr const char* kIssueText = "3713";
// Scaled by the outstation count in the transponder and OAL entries: 3 outstations give 15000 ms,
// shown as 15 s.
constexpr std::int32_t kOutstationTimeoutMs = 5000;  // per outstation of the transponder
constexpr std::int32_t kTransponderTimeoutMs = 5000;  // per transponder of the LCC
constexpr std::int32_t kClosedConfigurationTimeoutMs = 5000;
constexpr std::int32_t kProfileTransponderOutstation = 12;
constexpr std::int32_t kProfileLcc = 10;
constexpr std::int32_t kProfileOal = 14;
constexpr std::int32_t kProfileIdle = 10;
constexpr std::int32_t kHd717DeviceType = 2;

// Builds the options of the owned services. The event log reports only when a UI queue exists, and
// its file is named only when a program folder is given, as "<folder>/vesk.log".
OwnedServices::Options servicesOptions(const MainWindowCore::Options& options)
{
    OwnedServices::Options result;
    result.logDisplayer = options.logDisplayer;
    result.uiQueue = options.uiQueue;
    result.reportsToEventLog = options.uiQueue != nullptr;
    const std::filesystem::path folder = options.programFolder;
    if (!folder.empty())
        result.eventLogName = (folder / "vesk.log").string();
    return result;
}

// Converts byte by byte through unsigned char, so bytes above 127 do not reach tolower as negative
// values.
std::string lowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Only the last extension counts, upper-cased with its dot: "a.b.mot" gives ".MOT", and a name
// without an extension gives "".
std::string upperExtension(const std::string& fileName)
{
    std::string extension = std::filesystem::path(fileName).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return extension;
}

// Waits on the GUI thread while serving what the workers send it.
void pauseServingUi(int ms)
{
    // The tick counts are unsigned, so the subtraction stays correct when the counter wraps
    // between the two reads. A zero or negative ms skips the loop, but the pending events are
    // still served once after it.
    const std::uint32_t start = platform::tickCount();
    while (static_cast<std::int64_t>(platform::tickCount() - start) < ms) {
        platform::processPendingUiEvents();
        platform::sleepMs(1);
    }
    platform::processPendingUiEvents();
}

// The records show the time to the second ("hh:mm:ss").
std::string secondsOf(const DateTimeStamp& stamp)
{
    // substr returns the whole text when it is shorter than eight characters, so a short time is
    // not cut.
    return stamp.getTime().substr(0, 8);
}

}  // namespace

// createSerialDevice also records whether a reply script failed to load; startUp reports that
// failure only later, once the window stands.
MainWindowCore::MainWindowCore(const Options& options, Dialogs& dialogs, InfoView& info,
                               Splash& splash)
    : m_options(options),
      m_dialogs(dialogs),
      m_info(info),
      m_splash(splash),
      m_services(servicesOptions(options)),
      m_lcc(options.uiQueue),
      m_serialDevice(createSerialDevice()),
      m_slaveLookup(m_services.statistics()),
      m_simSlaveLookup(m_services.statistics()),
      m_ipSlaveLookup(m_services.services()),
      m_ipSimSlaveLookup(m_services.services()),
      m_etLink(m_services.services(), &m_lcc, options.comPortDevices),
      m_router(m_services.services(), &m_lcc, &m_slaveLookup, &m_simSlaveLookup, &m_ipSlaveLookup,
               &m_ipSimSlaveLookup, &m_lapbRelay, m_etLink.ipSink()),
      m_commsDriver(m_slaveLookup, m_router, m_services.uiQueue()),
      m_simCommsDriver(m_serialDevice.get(), m_simSlaveLookup, m_router),
      m_simPollDriver(m_router),
      m_snoopDriver(m_serialDevice.get(), &m_lcc, m_services.services()),
      m_lapbDriver(m_serialDevice.get(), 1, m_services.services(), &m_router)
{
    // The relay forwards to the LAPB driver; the destructor clears this link again after the
    // driver has stopped.
    m_lapbRelay.driver = &m_lapbDriver;
    // Command panels: the rules switch the tabs through them.
    m_interfacePanels = &m_panelRelay;
    // The stations share the adapter; the drivers above were given it.
    m_slaveLookup.setSccDevice(m_serialDevice.get());
    m_simSlaveLookup.setSccDevice(m_serialDevice.get());

    // The script runtime: the router reports every message to it, its drivers zero the link
    // counters at each run, and the window loads, clears and halts scripts through it.
    m_processor.setSccDevice(m_serialDevice.get());
    // The processor zeroes these shared link counters at each run, so it is given the services'
    // counters and not a copy of its own.
    m_processor.setLinkStatistics(&m_services.services().statistics);
    // ENGTERM scripts open the Engineer's Terminal's COM ports where the window's driver does.
    if (m_options.comPortDevices)
        m_processor.buildEngineersTerminalDriver(
            std::make_unique<platform::TermiosSerialLine>(m_options.comPortDevices));
    m_router.setProcessor(&m_processor);
    m_scriptRuntime = &m_processorRuntime;

    // A trace file that cannot be written is said in the event log, not only on standard error.
    m_services.trace().setFailureReporter([this](const std::string& summary,
                                                 const std::string& detail) {
        // The reporter captures this, so the destructor clears it first, before any member it
        // reaches goes away.
        m_services.eventLog().logSystem(summary, detail);
    });

    // Only the capture backend, service control and NTP port are set here; the service poll period
    // keeps its default from InternetTools::Options.
    InternetTools::Options tools;
    if (m_options.captureBackend)
        tools.capture = m_options.captureBackend();
    tools.serviceControl = m_options.serviceControl;
    tools.ntpPort = m_options.ntpPort;
    m_internetTools = std::make_unique<InternetTools>(
        m_router, m_services.services(), &m_services.uiQueue(),
        [this]() -> platform::RegistryStore& { return registryStore(); }, std::move(tools));

    // With switch "S" the transponder simulation's tree advances the loading gauge. The switch
    // holds for the whole run, so the tree learns it once, before any file is loaded.
    m_info.setReportImportProgress(isInfoTreeOff());
}

// Teardown runs in dependency order. Callbacks into the window are cut first, then the tools stop
// their monitor and scanner threads, then each driver stops, and the IP lookups stop their
// stations before deleting them.
MainWindowCore::~MainWindowCore()
{
    // Nothing may still call into the window's objects while they go.
    m_services.trace().setFailureReporter({});
    // The router stops telling the script runtime first; the processor's drivers end with it.
    m_router.setProcessor(nullptr);
    m_internetTools.reset();
    m_etLink.stop();
    m_commsDriver.stop();
    m_simCommsDriver.stop();
    m_simPollDriver.stop();
    m_snoopDriver.stop();
    m_lapbDriver.stop();
    m_ipSlaveLookup.stopAll();
    m_ipSlaveLookup.deleteAll();
    m_ipSimSlaveLookup.stopAll();
    m_ipSimSlaveLookup.deleteAll();
    m_lapbRelay.driver = nullptr;
}

// The factory picks the start-up adapter from the test-mode flag and the simulation script. A
// script that does not load leaves its error in m_scriptError for startUp to show.
std::unique_ptr<SccDevice> MainWindowCore::createSerialDevice()
{
    SccDeviceFactory factory(m_services.services());
    factory.setHardwareKinds(m_options.hardwareKinds);
    SccDeviceFactory::Choice choice =
        factory.createAtStartUp(m_options.testMode, m_options.simulationScript);
    m_scriptFailed = choice.scriptFailed;
    m_scriptError = choice.scriptError;
    return std::move(choice.device);
}

// ---- Start-up and shut-down ----

bool MainWindowCore::startUp()
{
    // The version is read from the executable's own resources, so a missing or unreadable file
    // gives whatever VersionInfo returns for it.
    const VersionInfo version(m_options.executablePath.string());
    m_splash.setVersionText("Version " + version.getProductVersion() + "  (Issue: " +
                            kIssueText + ")");
    m_splash.advance("Initialising Communications Driver...", 10, 6);
    m_splash.advance("Setting System Log...", 25, 12);

    std::filesystem::path logs = m_options.programFolder / "Logs";
    std::error_code ignored;
    // Errors are ignored: an existing folder is fine, and a folder that cannot be made shows up
    // later when the log is written.
    std::filesystem::create_directories(logs, ignored);
    // The trailing slash lets makeLogFileNameText and makeTraceFileNameText append file names
    // directly.
    m_logFolder = logs.string() + "/";
    // The SYSTEM log name is kept so that leaveMode can switch the event log back to it after each
    // mode.
    m_offModeLogFileName = makeLogFileName("SYSTEM", "");
    writeStartupRecord();
    updateInterface();

    m_splash.advance("Creating Dynamic Forms...", 30, 10);
    m_splash.advance("Importing Configuration Parameters...", 40, 6);
    // Log filters are set up before the settings are read, so applySettings can override them.
    initialiseLogFilters();
    m_settings.open(settingsFileName());
    m_settings.readAll();
    applySettings();

    m_slaveLookup.createStations(m_router);
    m_simSlaveLookup.createStations(m_router);

    bool ok = true;
    // Without injected platform info the built-in m_linuxPlatform answers the version and rights
    // checks.
    const platform::PlatformInfo& platformInfo =
        m_options.platformInfo != nullptr ? *m_options.platformInfo : m_linuxPlatform;
    m_splash.advance("Checking MS Windows Version...", 60, 10);
    // A failed check does not stop start-up: it clears ok and the remaining checks still run, so
    // every problem is shown before false is returned.
    if (!platformInfo.isSupported()) {
        m_dialogs.warningDialog("Incorrect Operating System",
                                "VESK could not start as the current operating system is not "
                                "supported.\r\n\r\nVESK requires MS Windows 2000, XP, Vista or 7.");
        ok = false;
    }
    // The administrator check runs only when the adapter opened at start-up is of type
    // kHd717DeviceType.
    if (m_serialDevice && m_serialDevice->getDeviceType() == kHd717DeviceType) {
        m_splash.advance("Checking for Administrative Rights...", 70, 30);
        if (!platformInfo.isAdministrator()) {
            m_dialogs.warningDialog("Insufficient Privileges",
                                    "VESK could not start as the current user does not have "
                                    "administrative rights.\nAdministrative rights is required "
                                    "when using VESK with HD717 card.");
            ok = false;
        }
    }
    if (m_options.probeFramingLibrary && !m_framingLibrary.loadBesideExecutable(
                                              m_options.framingLibraryName)) {
        // This splash step appears only when the library fails to load, just ahead of the warning.
        m_splash.advance("Checking for " + m_options.framingLibraryName + "...", 80, 30);
        m_dialogs.warningDialog("File not found", "VESK could not start as the file " +
                                                      m_options.framingLibraryName +
                                                      " could not be found.");
        ok = false;
    }
    m_splash.advance("Ready", 100, 1);
    // Holds the Ready splash for readyPauseMs while still serving UI events posted by the worker
    // threads.
    pauseServingUi(m_options.readyPauseMs);
    m_splash.close();

    // HDLC recording starts on, into a new dated trace.
    actionRecord();
    // The interface is refreshed after recording starts, so the record action's new state is
    // shown.
    updateInterface();
    // A reply script that did not load is said once the window stands, settings applied and
    // splash gone, rather than over a window still being built (and not at all when the program
    // cannot start).
    if (ok && m_scriptFailed) {
        // The reopen menu is rebuilt before the message box appears.
        rebuildReopenMenu();
        m_dialogs.messageBox(m_scriptError, SccDeviceFactory::kScriptFailedCaption,
                             MessageIcon::None);
    }
    return ok;
}

bool MainWindowCore::formCloseQuery()
{
    return m_dialogs.confirm("Are you sure you want to exit?");
}

void MainWindowCore::formClose()
{
    // Set before anything else, so the code that follows can tell a shutdown from an ordinary mode
    // change.
    m_closing = true;
    // Dropping a queued load here keeps it from running after the window has begun to close.
    m_pendingLoad.reset();
    // A running script is halted and waited for before anything else, so nothing of it reaches
    // the log after the shut-down record.
    if (isScriptActive())
        actionHaltScript();
    if (m_mode != OperatingMode::Off)
        leaveMode(true);
    // IP outstations are closed before their threads stop and before they are deleted, the same
    // order the destructor follows.
    m_ipSlaveLookup.closeAll();
    m_ipSlaveLookup.stopAll();
    m_ipSlaveLookup.deleteAll();
    m_ipSimSlaveLookup.stopAll();
    m_ipSimSlaveLookup.deleteAll();
    m_etLink.stop();
    try {
        // A failed settings write is logged and shutdown goes on, so the shutdown record is still
        // written.
        m_settings.writeAll();
    } catch (const SettingsWriteException& error) {
        m_services.eventLog().logSystem("SETTINGS NOT SAVED", error.what());
    }
    if (m_serialDevice && m_serialDevice->getDeviceType() == kHd717DeviceType) {
        // An injected registry takes priority; otherwise an INI-backed store is created on first
        // use and kept in m_ownRegistry.
        if (m_options.registry != nullptr) {
            app::rewriteHd717ServiceEntries(*m_options.registry);
        } else {
            if (!m_ownRegistry)
                m_ownRegistry = std::make_unique<platform::IniRegistryStore>(
                    platform::IniRegistryStore::defaultFile());
            app::rewriteHd717ServiceEntries(*m_ownRegistry);
        }
    }
    // Written last, so it ends the log after everything else shutdown produces.
    writeShutdownRecord();
}

void MainWindowCore::writeStartupRecord()
{
    const VersionInfo version(m_options.executablePath.string());
    const DateTimeStamp now;
    std::string detail = version.getProductName() + " - " + version.getFileDescription();
    if (isTestMode())
        detail += " (TEST MODE)";
    detail += "\r\n\r\nStartup Date: " + now.getDate() + " " + secondsOf(now);
    // The image path is lower-cased in the record.
    detail += "\r\nImage: " + lowerCase(m_options.executablePath.string());
    detail += "\r\nProduct Version: " + version.getProductVersion();
    detail += std::string("\r\nIssue: ") + kIssueText;
    m_services.eventLog().logSystem("STARTUP", detail);
    // Status panel 5 shows "Test" in test mode and a zero buffer level otherwise.
    m_statusPanel5 = isTestMode() ? "Test" : "Buffer: 0%";
    m_windowState.setItem(app::names::kStatusBar, 5, m_statusPanel5);
}

void MainWindowCore::writeShutdownRecord()
{
    const DateTimeStamp now;
    m_services.eventLog().logSystem("SHUTDOWN",
                                    "Shutdown Date: " + now.getDate() + " " + secondsOf(now));
}

std::string MainWindowCore::settingsFileName() const
{
    // For an executable "bin/vesk.exe" this gives "vesk.INI" in the program folder. An empty path
    // falls back to "vesk", which also gets ".INI".
    std::filesystem::path name = m_options.executablePath.filename();
    if (name.empty())
        name = "vesk";
    name.replace_extension(".INI");
    return (m_options.programFolder / name).string();
}

// ---- Names and records ----

std::string MainWindowCore::makeLogFileName(const std::string& prefix, const std::string& part)
{
    // Naming a log file also makes it the event log's current file, as a side effect.
    const std::string name =
        makeLogFileNameText(m_logFolder, prefix, part, platform::localTime(), true);
    setLogFileName(name);
    return name;
}

void MainWindowCore::setLogFileName(const std::string& name)
{
    m_services.eventLog().setFileName(name);
}

std::string MainWindowCore::makeTraceFileName()
{
    const std::string name = makeTraceFileNameText(m_logFolder, platform::localTime());
    m_services.trace().setFileName(name);
    return name;
}

void MainWindowCore::writeModeRecord()
{
    // The record is written to whatever file the event log has at the moment. The mode entries
    // call this before they switch to the mode's own log, and leaveMode calls it after switching
    // back to the SYSTEM log.
    const ModeRecord& record = modeRecord(m_mode);
    m_services.eventLog().logSystem(record.summary, record.detail);
}

// ---- Mode actions and the engine ----

void MainWindowCore::updateInterface()
{
    // The rules are applied and the observer is called while the lock is held, so the observer
    // runs inside the locked section.
    std::lock_guard lock(m_uiLock);
    applyInterfaceRules();
    if (m_interfaceObserver)
        m_interfaceObserver();
}

void MainWindowCore::armActivityLeds(bool armed)
{
    m_ledsArmed = armed;
}

void MainWindowCore::actionModeOff()
{
    if (m_mode != OperatingMode::Off)
        leaveMode(true);
}

void MainWindowCore::actionModeTpr()
{
    // Transponder mode always runs over the serial link, so the IP link flag is cleared in both
    // the window and the router before the toggle.
    m_ipLink = false;
    m_router.setIpLink(false);
    m_oalActive = false;
    toggleMode(m_mode == OperatingMode::TransponderOutstation,
               &MainWindowCore::enterTransponderOutstationMode);
}

void MainWindowCore::actionModeLcc()
{
    toggleMode(m_mode == OperatingMode::LccTransponder, &MainWindowCore::enterLccTransponderMode);
}

// Picking the active mode again turns it off. Picking another mode first leaves the current one;
// the new mode is entered only when a configuration is loaded, otherwise the window ends in Off.
void MainWindowCore::toggleMode(bool modeOn, void (MainWindowCore::*enter)(bool fullEntry))
{
    if (modeOn) {
        leaveMode(true);
        return;
    }
    if (m_mode != OperatingMode::Off)
        leaveMode(true);
    if (m_lcc.isLoaded())
        (this->*enter)(true);
    updateInterface();
}

void MainWindowCore::actionModeOal()
{
    m_ipLink = false;
    m_router.setIpLink(false);
    if (m_mode == OperatingMode::Oal || m_mode == OperatingMode::IpOal) {
        leaveMode(true);
        return;
    }
    if (m_mode != OperatingMode::Off)
        leaveMode(true);
    if (m_lcc.isLoaded()) {
        // An IP configuration selects the IP variant of OAL; both variants count as "on" for the
        // toggle.
        if (m_ipConfiguration)
            enterIpOalMode(true);
        else
            enterOalMode(true);
    }
    updateInterface();
}

bool MainWindowCore::checkAdapter(std::int32_t linkMode, std::int32_t reopenProfile,
                                  const char* words)
{
    // In test mode there is no adapter to check, so every mode may be entered.
    if (isTestMode())
        return true;
    SccDevice* adapter = m_serialDevice.get();
    if (adapter != nullptr) {
        // A negative linkMode, such as the -1 from the LCC entry, keeps the adapter's current link
        // mode and only reopens it with the given profile.
        if (linkMode >= 0)
            adapter->setLinkMode(linkMode);
        adapter->reopen(reopenProfile);
        if (adapter->isOpen())
            return true;
        // An adapter that did not open is closed again, so it holds nothing while the message is
        // shown.
        adapter->close();
    }
    const std::string ending = std::string("reselecting ") + words + " mode.";
    // When another program holds the adapter's port, adapterNotOpenText replaces this text with a
    // port-in-use message that uses the same ending.
    m_dialogs.messageBox(adapterNotOpenText("    Unable to detect HD717, SL3612 or MicroGate serial "
                                            "adaptor!\r\rPlease ensure that the PC Card is "
                                            "inserted or USB device is connected, and select it "
                                            "in View -> Select Serial Device before " + ending,
                                            ending),
                         "VESK", MessageIcon::Exclamation);
    return false;
}

void MainWindowCore::actionZeroStats()
{
    m_services.statistics().reset();
    // The statistics timer is stopped and started again: its period starts anew.
    m_statTimerOn = false;
    if (m_info.isWindowShown())
        m_info.updateLinkStatistics(0, 0, 0);
    m_statTimerOn = true;
    m_statTimerTracked = false;
}

void MainWindowCore::fillOutstationCombo(const Transponder& transponder)
{
    fillStaticOutstationCombo(transponder, app::names::kComboBoxOSAddress);
}

void MainWindowCore::fillStaticOutstationCombo(const Transponder& transponder,
                                               std::string_view combo)
{
    // The combo box is filled afresh; the list behind it only grows (the entries empty it).
    std::vector<std::string> items;
    // Only addresses 1 to 254 are listed. Each name added to the combo appends its address to
    // m_comboAddresses at the same position, so combo index i matches entry i only when the list
    // was cleared first.
    for (int address = 1; address <= 254; ++address) {
        const StaticOutstation* outstation =
            transponder.getStaticOutstation(static_cast<std::uint8_t>(address));
        if (outstation == nullptr)
            continue;
        items.push_back(outstation->getName());
        m_comboAddresses.push_back(static_cast<std::uint8_t>(address));
    }
    m_windowState.setItems(combo, std::move(items));
    // The first entry is selected even when the list is empty.
    m_windowState.setSelectedIndex(combo, 0);
}

void MainWindowCore::fillTransponderCombo()
{
    std::vector<std::string> items;
    for (int address = 1; address <= 254; ++address) {
        const Transponder* transponder = m_lcc.getTransponder(static_cast<std::uint8_t>(address));
        if (transponder == nullptr)
            continue;
        items.push_back(transponder->getName());
        m_comboAddresses.push_back(static_cast<std::uint8_t>(address));
    }
    m_windowState.setItems(app::names::kComboBoxTprAddress, std::move(items));
    m_windowState.setSelectedIndex(app::names::kComboBoxTprAddress, 0);
}

// With fullEntry false only the statistics timer, the LEDs and the comms driver restart, and the
// rest of the mode's state is left as it was. With true the user picks a transponder, and
// cancelling or picking one the configuration lacks leaves the mode unchanged.
void MainWindowCore::enterTransponderOutstationMode(bool fullEntry)
{
    if (!checkAdapter(kProfileTransponderOutstation, kProfileTransponderOutstation,
                      "Transponder"))
        return;
    if (fullEntry) {
        if (m_serialDevice)
            m_serialDevice->setStatisticsPaused(false);
        const std::optional<std::uint8_t> chosen =
            askTransponder(OperatingMode::TransponderOutstation);
        if (!chosen)
            return;
        const Transponder* transponder = m_lcc.getTransponder(*chosen);
        // A transponder the configuration does not hold cannot be worked: stay in Off.
        if (transponder == nullptr)
            return;
        m_services.alerts().clear();
        m_slaveLookup.clearPollList();
        m_comboAddresses.clear();
        m_services.alerts().enable();
        m_commsDriver.stop();
        m_snoopDriver.stop();
        // The mode is set and shown before the router and the log files change, so the interface
        // rules already see the new mode.
        m_mode = OperatingMode::TransponderOutstation;
        updateInterface();
        m_selectedTransponder = *chosen;
        m_lcc.resetDynamicData();
        actionZeroStats();
        m_info.setOperatingMode(m_mode);
        m_info.showTransponderTree(transponder, false);
        m_router.setTransponderOutstationMode(transponder->getAddress());
        writeModeRecord();
        makeTraceFileName();
        fillOutstationCombo(*transponder);
        // The transponder's geographic address becomes part of the mode's log file name.
        makeLogFileName(modeRecord(m_mode).logPrefix, transponder->getGeographicAddress());
        m_slaveLookup.loadFromTransponder(*transponder);
        const std::int32_t outstations = transponder->getNumberOfOutstations();
        // Zero outstations still get one 5000 ms timeout rather than none.
        const std::int32_t timeout =
            outstations > 0 ? kOutstationTimeoutMs * outstations : kOutstationTimeoutMs;
        m_router.setMessageTimeout(timeout);
        // Whole seconds for display: a timeout of 15000 ms shows as 15.
        m_messageTimeoutShown = timeout / 1000;
        m_router.setTimeoutsEnabled(true);
    }
    m_statTimerOn = true;
    armActivityLeds(true);
    m_commsDriver.start();
    updateInterface();
}

void MainWindowCore::enterOalMode(bool fullEntry)
{
    // Outside test mode the adapter opens with the OAL link mode and the LCC reopen profile.
    if (!isTestMode()) {
        if (!checkAdapter(kProfileOal, kProfileLcc, "OAL"))
            return;
    }
    if (fullEntry) {
        if (m_serialDevice)
            m_serialDevice->setStatisticsPaused(false);
        const std::optional<std::uint8_t> chosen =
            askTransponder(OperatingMode::Oal);
        if (!chosen)
            return;
        const Transponder* transponder = m_lcc.getTransponder(*chosen);
        if (transponder == nullptr)
            return;
        m_services.alerts().clear();
        m_slaveLookup.clearPollList();
        m_comboAddresses.clear();
        m_services.alerts().enable();
        m_commsDriver.stop();
        m_snoopDriver.stop();
        m_mode = OperatingMode::Oal;
        // Marks OAL as active for the interface; leaveMode and actionModeTpr clear it.
        m_oalActive = true;
        updateInterface();
        m_selectedTransponder = *chosen;
        m_lcc.resetDynamicData();
        actionZeroStats();
        m_info.setOperatingMode(m_mode);
        m_info.showTransponderTree(transponder, false);
        m_router.setOalMode(transponder->getAddress());
        writeModeRecord();
        makeTraceFileName();
        fillOutstationCombo(*transponder);
        makeLogFileName(modeRecord(m_mode).logPrefix, transponder->getGeographicAddress());
        m_slaveLookup.loadFromTransponder(*transponder);
        const std::int32_t outstations = transponder->getNumberOfOutstations();
        const std::int32_t timeout =
            outstations > 0 ? kOutstationTimeoutMs * outstations : kOutstationTimeoutMs;
        m_router.setMessageTimeout(timeout);
        m_messageTimeoutShown = timeout / 1000;
        m_router.setTimeoutsEnabled(true);
    }
    m_statTimerOn = true;
    armActivityLeds(true);
    m_commsDriver.start();
    updateInterface();
}

void MainWindowCore::enterLccTransponderMode(bool fullEntry)
{
    // -1 keeps the adapter's link mode; the protocol asked for below then sets it and reopens the
    // adapter.
    if (!checkAdapter(-1, kProfileLcc, "LCC"))
        return;
    if (fullEntry) {
        // The protocol is asked for only with a real adapter that supports link modes. Cancelling
        // returns before anything about the mode has changed.
        if (!isTestMode() && m_serialDevice && m_serialDevice->supportsLinkModes()) {
            const std::optional<std::int32_t> code =
                askProtocol(OperatingMode::LccTransponder);
            if (!code)
                return;
            // Protocol code 5 first changes the link rate to 2400. That change may ask for
            // confirmation and leaves the current mode unless m_skipRateQuestion is set.
            if (*code == 5)
                changeLinkRate(2400);
            m_serialDevice->setLinkMode(*code);
            m_serialDevice->reopen(*code);
        }
        if (m_serialDevice)
            m_serialDevice->setStatisticsPaused(false);
        m_services.alerts().clear();
        m_slaveLookup.clearPollList();
        m_comboAddresses.clear();
        m_services.alerts().enable();
        m_commsDriver.stop();
        m_snoopDriver.stop();
        m_mode = OperatingMode::LccTransponder;
        updateInterface();
        // LCC mode works every transponder, so no single transponder is selected.
        m_selectedTransponder = 0;
        m_lcc.resetDynamicData();
        actionZeroStats();
        m_info.setOperatingMode(m_mode);
        m_info.showLccTree(m_lcc, false, false);
        m_router.setLccTransponderMode();
        writeModeRecord();
        fillTransponderCombo();
        makeLogFileName(modeRecord(m_mode).logPrefix, m_lcc.getGeographicAddress());
        makeTraceFileName();
        m_slaveLookup.loadFromLcc(m_lcc);
        const std::int32_t transponders = m_lcc.getNumberOfTransponders();
        // Scaled per transponder: 4 transponders give 20000 ms, and 0 gives 5000 ms.
        const std::int32_t timeout =
            transponders > 0 ? kTransponderTimeoutMs * transponders : kTransponderTimeoutMs;
        m_router.setMessageTimeout(timeout);
        m_messageTimeoutShown = timeout / 1000;
        m_router.setTimeoutsEnabled(true);
    }
    m_statTimerOn = true;
    armActivityLeds(true);
    m_commsDriver.start();
    updateInterface();
}

// With fullLeave false every driver, station and timer stops but m_mode, the router mode and the
// lookups stay, so changeLinkRate can resume the same mode. With true everything is cleared and
// the window returns to Off.
void MainWindowCore::leaveMode(bool fullLeave)
{
    SccDevice* adapter = m_serialDevice.get();
    // The LAPB modes first disconnect their link, then leave the adapter reopened with the idle
    // profile.
    if (m_mode == OperatingMode::LccSimulation || m_mode == OperatingMode::InstationLcc) {
        m_lapbDriver.disconnect();
        m_lapbDriver.stop();
        if (adapter != nullptr) {
            adapter->close();
            adapter->setLinkMode(kProfileIdle);
            adapter->reopen(kProfileIdle);
        }
    }
    if (m_mode == OperatingMode::TransponderSimulation) {
        m_simCommsDriver.stop();
        if (adapter != nullptr) {
            adapter->close();
            adapter->setLinkMode(kProfileIdle);
            adapter->reopen(kProfileIdle);
        }
    }
    (m_options.priority != nullptr ? *m_options.priority : m_ownPriority).setNormal();
    m_ipSimSlaveLookup.stopAll();
    m_ipSimSlaveLookup.disconnectAll();
    m_commsDriver.stop();
    m_snoopDriver.stop();
    m_simPollDriver.stop();
    networkTools().stopMonitor();
    armActivityLeds(false);
    m_simCommsDriver.stopAllStations();
    m_simCommsDriver.stop();
    m_statTimerOn = false;
    m_bufferTimerOn = false;
    // In test mode the adapter stays open.
    if (!isTestMode() && adapter != nullptr)
        adapter->close();
    m_ipSlaveLookup.closeAll();
    m_ipSlaveLookup.stopAll();
    // Lets the stopping worker threads deliver their last UI events before the link state is
    // reset.
    pauseServingUi(m_options.leavePauseMs);
    m_ipLink = false;
    m_router.setIpLink(false);
    m_simOverIp = false;
    m_router.setSimLinkSelection(0);
    m_oalActive = false;
    releaseGatewayEmulation();
    if (!fullLeave)
        return;

    // Everything from here runs only on a full leave.
    m_router.clearMode();
    m_services.replaySource().rewind();
    m_slaveLookup.clearPollList();
    m_simSlaveLookup.clear();
    m_comboAddresses.clear();
    m_comboEndpoints.clear();
    m_ipSlaveLookup.deleteAll();
    m_ipSimSlaveLookup.deleteAll();
    if (adapter != nullptr) {
        adapter->setStatisticsPaused(true);
        adapter->setReplayMode(false);
    }
    m_info.updateLinkStatistics();
    m_lcc.resetConnectionState();
    m_info.setOperatingMode(OperatingMode::Off);
    m_selectedTransponder = 0;
    m_services.alerts().disable();
    m_messageTimeoutShown = 0;
    resetSerialModeControls();
    m_mode = OperatingMode::Off;
    // The SYSTEM log is restored before the Off mode record is written, so the record goes into
    // it.
    setLogFileName(m_offModeLogFileName);
    writeModeRecord();
    updateInterface();
}

void MainWindowCore::changeLinkRate(int rate)
{
    // Only 2400, 4800 and 9600 are taken; any other rate and the current rate return without
    // asking.
    if (rate != 2400 && rate != 4800 && rate != 9600)
        return;
    if (rate == m_linkRate)
        return;
    if (!m_skipRateQuestion &&
        !m_dialogs.confirm("Are you sure you want to change the baud rate to " +
                           std::to_string(rate) + "?"))
        return;
    const OperatingMode mode = m_mode;
    m_linkRate = rate;
    // The IP modes cannot be resumed: suspending one would leave it dead, so only the rate is set.
    const bool ipMode = mode == OperatingMode::InstationOutstation ||
                        mode == OperatingMode::InstationLccIp ||
                        mode == OperatingMode::OutstationSimulationIp ||
                        mode == OperatingMode::IpOal || mode == OperatingMode::IpMonitor;
    // Off and replay have nothing to suspend, and the IP modes keep running, so only the remaining
    // modes are partly left.
    if (mode != OperatingMode::Off && mode != OperatingMode::HdlcReplay && !ipMode)
        leaveMode(false);
    // The LAPB modes set the rate on the adapter itself; every other mode sets it through the
    // station lookup.
    if (mode == OperatingMode::LccSimulation || mode == OperatingMode::InstationLcc) {
        if (m_serialDevice)
            m_serialDevice->setBaudRate(rate);
    } else {
        m_slaveLookup.setBaudRate(rate);
    }
    // The monitor listens on the resting profile at the new rate.
    if (mode == OperatingMode::HdlcMonitor && m_serialDevice)
        m_serialDevice->reopen(kProfileIdle);
    // resumeMode is given the mode recorded before the partial leave.
    resumeMode(mode);
    updateInterface();
}

// ---- Files ----

bool MainWindowCore::isConfigurationFile(const std::string& fileName)
{
    const std::string extension = upperExtension(fileName);
    return extension == ".MOT" || extension == ".M1T" || extension == ".M2T";
}

void MainWindowCore::actionOpenConfiguration()
{
    const std::filesystem::path data = m_options.programFolder / "Data";
    std::error_code ignored;
    // Offers the "Data" subfolder when it exists, and the program folder otherwise.
    const std::string folder = std::filesystem::is_directory(data, ignored)
                                   ? data.string()
                                   : m_options.programFolder.string();
    if (const std::optional<std::string> name =
            m_dialogs.openFile(FileDialogKind::Configuration, folder))
        loadConfiguration(*name);
}

bool MainWindowCore::loadConfiguration(const std::string& fileName)
{
    // Returns false without changing anything while a script runs.
    if (refuseWhileScriptRuns("load the configuration " + fileName))
        return false;
    WorkScope work(m_workDepth);
    // A simulation loaded with the configuration before is read again when it names this one.
    const std::string simulationFile =
        m_simulationLoaded ? m_lcc.getSimulationFileName() : std::string();
    const OperatingMode remembered = m_mode;
    // The mode is forced to Off while the configuration is read; on failure it stays Off, and on
    // success the remembered mode is restored.
    m_mode = OperatingMode::Off;
    updateInterface();
    m_commsDriver.stop();
    m_snoopDriver.stop();
    m_comboAddresses.clear();
    m_comboEndpoints.clear();
    m_slaveLookup.clearPollList();
    m_ipSlaveLookup.deleteAll();

    FileTokenizer tokenizer(fileName, ',', '!');
    // The ".IP" extension marks an IP configuration. Any MCF version other than 0 also sets the
    // flag once the file has been read.
    m_ipConfiguration = upperExtension(fileName) == ".IP";
    m_lcc.setAutoSimulateOutstations(isInfoTreeOff());
    std::string errorText;
    bool read = false;
    // A file that cannot be opened empties the LCC and reports why, without reading it.
    if (const std::optional<std::error_code> unreadable = whyUnreadable(fileName)) {
        m_lcc.clear();
        errorText = cannotBeOpenedText("Configuration file", fileName, *unreadable);
    } else {
        read = m_lcc.readConfiguration(tokenizer, errorText, m_ipConfiguration);
        if (!read)
            errorText += " at line " + std::to_string(tokenizer.getLineNumber());
    }
    if (!read) {
        m_dialogs.messageBox(errorText, "Error in Configuration File", MessageIcon::None);
        failLoad();
        return false;
    }
    if (m_lcc.getMcfVersion() != 0)
        m_ipConfiguration = true;
    const bool simulationRead =
        !simulationFile.empty() && readSimulationAgain(simulationFile, fileName);
    m_simulationLoaded = simulationRead;
    m_info.showLccTree(m_lcc, m_ipConfiguration, false);
    m_configurationLoaded = true;
    m_mode = remembered;
    if (simulationRead)
        reportSimulationLoaded();
    reportConfigurationLoaded(m_ipConfiguration);
    updateInterface();
    // Only the drivers of the serial modes restart after a load; the others stay stopped until
    // their mode is entered again.
    restartDriverOf(m_mode);
    m_settings.addRecentFile(fileName);
    rebuildReopenMenu();
    updateInterface();
    return true;
}

void MainWindowCore::restartDriverOf(OperatingMode mode)
{
    // Transponder and OAL use the comms driver, outstation simulation the simulation driver and
    // the HDLC monitor the snoop driver; other modes restart nothing.
    switch (mode) {
    case OperatingMode::TransponderOutstation:
    case OperatingMode::Oal:
        m_commsDriver.start();
        break;
    case OperatingMode::OutstationSimulation:
        m_simCommsDriver.start();
        break;
    case OperatingMode::HdlcMonitor:
        m_snoopDriver.start();
        break;
    default:
        break;
    }
}

void MainWindowCore::reportConfigurationLoaded(bool ipFlag)
{
    std::string detail = "Configuration File \"" + m_lcc.getConfigurationFileName() +
                         "\" Loaded OK\r\nLcc: " + m_lcc.getName();
    // IP endpoints appear in the record only for IP configurations.
    if (ipFlag)
        detail += " IP Address: " + m_lcc.getLccEndpointText();
    const std::int32_t transponders = m_lcc.getNumberOfTransponders();
    detail += "\r\nData Issue: " + m_lcc.getDataIssue() + "\r\n\r\n" +
              std::to_string(transponders) + " Transponders(s)";
    if (transponders > 0) {
        detail += ":";
        for (std::uint8_t t : m_lcc.getTransponderAddresses()) {
            const Transponder* transponder = m_lcc.getTransponder(t);
            if (transponder == nullptr)
                continue;
            detail += "\r\nTransponder: " + transponder->getName();
            // Checks every address from 0 to 255, unlike the combos, which fill from 1 to 254.
            for (int address = 0; address <= 255; ++address) {
                const StaticOutstation* outstation =
                    transponder->getStaticOutstation(static_cast<std::uint8_t>(address));
                if (outstation == nullptr)
                    continue;
                detail += "\r\n-- Outstation: " + outstation->getName();
                if (ipFlag)
                    detail += " IP Address: " + outstation->getIpAddress();
            }
        }
    }
    m_services.eventLog().logSystem("CONFIGURATION FILE LOADED OK", detail);
}

void MainWindowCore::actionCloseConfiguration()
{
    if (refuseWhileScriptRuns("close the configuration"))
        return;
    // HDLC monitoring does not depend on the configuration, so it continues without a question;
    // every other mode asks for confirmation and is then left.
    const bool running = m_mode != OperatingMode::Off && m_mode != OperatingMode::HdlcMonitor;
    if (running && !m_dialogs.confirm("Closing the configuration file will force the VESK into "
                                      "\"OFF\" mode.\r\n\r\nAre you sure you want to continue?"))
        return;
    emptyAddressCombos();
    m_configurationLoaded = false;
    m_ipConfiguration = false;
    m_gatewayEmulation = false;
    if (running)
        leaveMode(true);
    m_lcc.clear();
    closeInformationWindow();
    // The tree is redrawn from the now-empty LCC.
    m_info.showLccTree(m_lcc, m_ipLink, false);
    // After closing, the router uses a fixed 5000 ms timeout, since there are no transponders left
    // to scale it.
    m_router.setMessageTimeout(kClosedConfigurationTimeoutMs);
    updateInterface();
    rebuildReopenMenu();
}

std::vector<std::string> MainWindowCore::recentFiles() const
{
    std::vector<std::string> files;
    // At most the configured maximum is listed; indices without a stored name are skipped.
    const std::int32_t shown = std::min(m_settings.getRecentFileCount(),
                                        m_settings.getMaxRecentFiles());
    for (std::int32_t i = 0; i < shown; ++i)
        if (std::optional<std::string> name = m_settings.getRecentFile(i))
            files.push_back(*name);
    return files;
}

void MainWindowCore::reopen(const std::string& fileName)
{
    std::error_code ignored;
    // A vanished file is removed from the recent list and the menu before the message is shown.
    if (!std::filesystem::exists(fileName, ignored)) {
        m_settings.removeRecentFile(fileName);
        rebuildReopenMenu();
        updateInterface();
        m_dialogs.messageBox("File no longer exists and will be removed", "Load Failed",
                             MessageIcon::None);
        return;
    }
    // Configuration types are tried first, then simulations; any other file is loaded as a script.
    if (isConfigurationFile(fileName) || isIpConfigurationFile(fileName) || isMcfFile(fileName))
        loadConfiguration(fileName);
    else if (isSimulationFile(fileName))
        loadSimulation(fileName);
    else
        loadScript(fileName);
}

// ---- Command panels: requests, simulated replies, IP outstation simulation, terminal ----

void MainWindowCore::setCommandPanels(CommandPanels& panels)
{
    m_options.panels = &panels;
    // Panel calls go through the relay, which forwards them to the panels given here.
    m_interfacePanels = &m_panelRelay;
}

void MainWindowCore::setAddressLists(std::vector<std::uint8_t> addresses,
                                     std::vector<std::string> endpoints)
{
    // Endpoints are matched to addresses by index: 3 addresses and 1 endpoint leave two empty
    // endpoints, and extra endpoints are dropped.
    endpoints.resize(addresses.size());
    m_comboAddresses = std::move(addresses);
    m_comboEndpoints = std::move(endpoints);
}

void MainWindowCore::setEtConnected(bool connected)
{
    m_etConnected = connected;
    updateInterface();
    // The activity LEDs follow the terminal connection.
    armActivityLeds(connected);
}
// ---- end of the command panels block
