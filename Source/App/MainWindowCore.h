#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "App/Desktop.h"
#include "App/EngineersTerminalDrivers.h"
#include "App/InterfaceRules.h"
#include "App/InternetTools.h"
#include "App/MainWindowPorts.h"
#include "App/ProcessorScriptRuntime.h"
#include "App/PanelIpOutstationSim.h"
#include "App/PanelSimLcc.h"
#include "App/PanelSimOutstation.h"
#include "App/PanelSimTransponder.h"
#include "App/ScriptRuntime.h"
#include "App/WindowState.h"
#include "Comms/Adapters/HardwareAdapterKinds.h"
#include "Comms/Adapters/SccDeviceFactory.h"
#include "Comms/IpSimSlaveLookup.h"
#include "Comms/IpSlaveLookup.h"
#include "Comms/LAPB/CommsDriverLAPB.h"
#include "Comms/Monitor/SnoopDriver.h"
#include "Comms/OwnedServices.h"
#include "Comms/Polled/CommsDriver.h"
#include "Comms/Polled/SimCommsDriver.h"
#include "Comms/Polled/SimPollDriver.h"
#include "Comms/Polled/SimSlaveLookup.h"
#include "Comms/Polled/SlaveLookup.h"
#include "Configuration/LCC.h"
#include "Logger/IniParser.h"
#include "Protocol/AlertCategory.h"
#include "Protocol/LogType.h"
#include "Platform/AtomTable.h"
#include "Platform/PlatformInfo.h"
#include "Platform/ProcessPriority.h"
#include "Platform/RegistryStore.h"
#include "Platform/SerialLine.h"
#include "Platform/SharedLibrary.h"
#include "Platform/UiEventQueue.h"
#include "Protocol/OperatingMode.h"
#include "Router/MessageRouter.h"
#include "Script/Processor.h"
#include "Script/ScriptPainter.h"
#include "Script/ScriptPortAdapters.h"

class LogDisplayer;

// The logic of the main window: it owns every long-lived object of the program, starts and shuts
// the program down, loads the configuration and is the only place where the operating mode
// changes. No widget here: the screen is reached through the ports, and the Qt window calls the
// action handlers. GUI thread only.
class MainWindowCore {
public:
    struct Options {
        bool testMode = false;            // switch "T": the simulated adapter
        bool extendedInstation = false;   // switch "E"
        bool infoTreeOff = false;         // switch "S"
        // The program's folder: settings, Logs/ and Data/ live beside the program.
        std::filesystem::path programFolder;
        std::filesystem::path executablePath;
        // The simulated adapter's reply script (test mode), relative to the working folder.
        std::string simulationScript = SccDeviceFactory::kScriptFileName;
        // Hardware kinds tried outside test mode, in order.
        std::vector<SccDeviceFactory::Maker> hardwareKinds;
        LogDisplayer* logDisplayer = nullptr;       // not owned; null without a window
        platform::UiEventQueue* uiQueue = nullptr;  // not owned; null without a window
        // The framing library is probed at start; tests may turn the probe off.
        bool probeFramingLibrary = true;
        std::string framingLibraryName = "libOstrel.so";
        // 1500 ms after "Ready" in the real program; 0 in tests.
        int readyPauseMs = 1500;
        // The pause after the adapter and IP stations closed on leaving a mode.
        int leavePauseMs = 500;
        // Where the paths of LOAD requests from other programs wait for their message (not
        // owned; null: such requests are ignored).
        platform::AtomTable* atoms = nullptr;
        // The platform's answers; null for the real ones.
        const platform::PlatformInfo* platformInfo = nullptr;
        platform::ProcessPriority* priority = nullptr;
        platform::RegistryStore* registry = nullptr;
        // ---- IP instation modes, IP OAL, IP Monitor and the window-message map ----
        // Not owned; null for the stand-ins (network dialogs answer Cancel, no terminal link).
        NetworkTools* networkTools = nullptr;
        // The network tools' own pieces: the capture library (null: libpcap), the services the
        // time service is found among (null: the program's own, answering on ntpPort).
        std::function<std::unique_ptr<CaptureBackend>()> captureBackend;
        platform::ServiceControl* serviceControl = nullptr;
        std::uint16_t ntpPort = 123;
        EngineersTerminalLink* terminal = nullptr;
        CommandPanels* panels = nullptr;
        // The device of each COM port of the Engineer's Terminal and the ENGTERM scripts (the
        // lines file's COM rows); null: /dev/ttyS<n-1>.
        platform::SerialDeviceNamer comPortDevices;
    };

    MainWindowCore(const Options& options, Dialogs& dialogs, InfoView& info, Splash& splash);
    ~MainWindowCore();
    MainWindowCore(const MainWindowCore&) = delete;
    MainWindowCore& operator=(const MainWindowCore&) = delete;

    // Start-up (construction steps, then the create event). False when a start-up check failed:
    // its box was shown and the program must end once started (nothing is saved then).
    bool startUp();
    // The close query: the answer of "Are you sure you want to exit?".
    bool formCloseQuery();
    // The close sequence after the user confirmed.
    void formClose();

    // Switches.
    bool isTestMode() const { return m_options.testMode; }
    bool isExtendedInstation() const { return m_options.extendedInstation; }
    bool isInfoTreeOff() const { return m_options.infoTreeOff; }

    // Mode actions (each a toggle) and the engine.
    void actionModeOff();
    void actionModeTpr();
    void actionModeLcc();
    void actionModeOal();
    void enterTransponderOutstationMode(bool fullEntry);
    void enterLccTransponderMode(bool fullEntry);
    void enterOalMode(bool fullEntry);
    void leaveMode(bool fullLeave);
    void changeLinkRate(int rate);
    void actionZeroStats();

    // Files.
    void actionOpenConfiguration();
    void actionCloseConfiguration();
    bool loadConfiguration(const std::string& fileName);
    void reportConfigurationLoaded(bool ipFlag);
    static bool isConfigurationFile(const std::string& fileName);
    std::vector<std::string> recentFiles() const;
    void reopen(const std::string& fileName);

    // Records and names.
    void writeModeRecord();
    void writeStartupRecord();
    void writeShutdownRecord();
    std::string makeLogFileName(const std::string& prefix, const std::string& part);
    void setLogFileName(const std::string& name);
    std::string makeTraceFileName();

    // State read by the window.
    OperatingMode getMode() const { return m_mode; }
    bool isConfigurationLoaded() const { return m_configurationLoaded; }
    bool isIpConfiguration() const { return m_ipConfiguration; }
    std::uint8_t getSelectedTransponder() const { return m_selectedTransponder; }
    const std::vector<std::uint8_t>& comboAddresses() const { return m_comboAddresses; }
    int getLinkRate() const { return m_linkRate; }
    std::int32_t getMessageTimeoutSeconds() const { return m_messageTimeoutShown; }
    bool areActivityLedsArmed() const { return m_ledsArmed; }
    bool isStatTimerOn() const { return m_statTimerOn; }
    const std::string& getLogFolder() const { return m_logFolder; }
    const std::string& getOffModeLogFileName() const { return m_offModeLogFileName; }
    std::string getStatusPanel5() const { return m_statusPanel5; }

    Services& services() { return m_services.services(); }
    Logger& eventLog() { return m_services.eventLog(); }
    LCC& configuration() { return m_lcc; }
    MessageRouter& router() { return m_router; }
    // The real network tools; the window's port reaches them (tests bind their own port).
    InternetTools& internetTools() { return *m_internetTools; }
    SccDevice* serialDevice() { return m_serialDevice.get(); }
    SlaveLookup& slaveLookup() { return m_slaveLookup; }
    EngineersTerminalDrivers& engineersTerminal() { return m_etLink; }
    IniParser& settings() { return m_settings; }

    // The handler of the window messages the workers and the model post (GUI thread).
    std::intptr_t handleWindowMessage(const platform::UiMessage& message);
    // What the window does when another program asks it to come back from minimised.
    void setRestoreHandler(std::function<void()> handler) { m_restoreHandler = std::move(handler); }
    // A configuration load asked for by another program (the builder tool): confirmed first;
    // refused while a script runs. A running mode is left for the load and entered again on the
    // new configuration with the choices made at its entry, or stays left with a box saying why.
    void onLoadConfiguration(const std::string& fileName);

    // Flash counts of the activity indicators since the window last looked.
    int takeRxFlashes() { return std::exchange(m_rxFlashes, 0); }
    int takeTxFlashes() { return std::exchange(m_txFlashes, 0); }

    // Called after every change the window shows (mode, flags, lists).
    void setInterfaceObserver(std::function<void()> observer) { m_interfaceObserver = std::move(observer); }
    void updateInterface();

    // ---- Files, the Reopen menu, the builder tool and the interface rules (MainWindowFiles.cpp)
    // The script runtime and the desktop the window works with (not owned); until they are set
    // the stand-ins answer: no script compiles, nothing opens or starts.
    void setScriptRuntime(ScriptRuntime& runtime) { m_scriptRuntime = &runtime; }
    void setDesktop(Desktop& desktop) { m_desktop = &desktop; }
    // The command panels' switches (not owned); by default only the LCC Simulation tab's, on
    // the window state.
    void setInterfacePanels(app::InterfacePanels& panels) { m_interfacePanels = &panels; }
    // What the window shows of its controls, kept by object name; the screen mirrors it.
    app::WindowState& windowState() { return m_windowState; }
    const app::WindowState& windowState() const { return m_windowState; }
    // The rules' inputs as the window stands now.
    app::InterfaceInputs interfaceInputs() const;

    void actionOpenSimulation();
    void actionCloseSimulation();
    bool loadSimulation(const std::string& fileName);
    void reportSimulationLoaded();
    void actionOpenScript();
    void actionCloseScript();
    void actionHaltScript();
    void loadScript(const std::string& fileName);
    // The Reopen sub-menu: its items (a "-" item is a separator) and the file behind each.
    void rebuildReopenMenu();
    const std::vector<std::string>& reopenMenuFiles() const { return m_reopenFiles; }
    void reopenMenuItemClick(std::size_t item);
    void actionNewConfiguration();
    void actionResetDynamicData();
    void actionUserManual();
    void actionQuickStart();
    void actionReadme();
    void actionExploreLogFolder();
    // After the options dialog closed with OK: the event-log filters and alert options of the
    // settings are applied (they come with the event-log view).
    void applySettings();
    static bool isIpConfigurationFile(const std::string& fileName);
    static bool isSimulationFile(const std::string& fileName);
    static bool isMcfFile(const std::string& fileName);
    // Address lists of the panels (the list behind the items grows in step).
    void fillSimOutstationCombo(const Transponder& transponder);
    void fillSimTransponderCombo();
    void fillLccCombo();
    void fillSimLccCombo();
    void fillLccIpCombo();
    const std::vector<std::string>& comboEndpoints() const { return m_comboEndpoints; }
    bool isSimulationLoaded() const { return m_simulationLoaded; }
    bool isScriptLoaded() const { return m_scriptLoaded; }
    bool isScriptViewable() const { return m_scriptViewable; }
    bool isScriptRunning() const { return m_scriptRunning; }
    bool isGatewayEmulation() const { return m_gatewayEmulation; }
    // The configuration named by a simulation file: the name as written ("\" read as "/"), or
    // the same name beside the simulation file when only that one exists.
    static std::string simulationConfigurationName(const std::string& simulationFile,
                                                   const std::string& named);
    // Registry key of the configuration builder tool, its program and its argument.
    static constexpr const char* kBuilderKey = "\\SOFTWARE\\Brevand Ltd\\Talven Builder\\";
    static constexpr const char* kBuilderProgram = "TalvenB.exe";
    static constexpr const char* kBuilderArgument = "/VESK";
    // ---- end of the files block
    // ---- IP instation modes, IP OAL, IP Monitor and the window-message map ----
    // The Instation action: leaves the mode, then offers the instation links as the switch "E"
    // and the configuration allow.
    void actionModeIns();
    // Mode 6 for the chosen transponder, mode 8 for the LCC (the gateway step first).
    void enterInstationOutstationMode(std::uint8_t transponder);
    void enterInstationLccIpMode();
    // The OAL action with an IP configuration (the flag has no effect: never resumed).
    void enterIpOalMode(bool fullEntry);
    // The TCP/IP road of the Monitor action, with the transponder chosen in its dialog; false when
    // the interface dialog was not closed with OK.
    bool enterIpMonitorMode(std::uint8_t chosenTransponder);
    // The MCF version index: non-zero turns the gateway emulation on.
    std::int32_t isGatewayConfiguration() const;

    bool isIpLink() const { return m_ipLink; }
    bool isOalActive() const { return m_oalActive; }
    bool isNtpStarted() const { return m_ntpStarted; }

    // A script run as the window sees it: its mode is the effective mode of the handlers.
    void setScriptRun(bool running, OperatingMode scriptMode);
    OperatingMode effectiveMode() const;
    void internalOffMode();

    // The timers of the reporting path, on the injectable tick source: the window calls
    // serviceTimers often (a few ms); it runs each timer event that is due.
    void serviceTimers();
    void statTimerTimer();
    void bufferTimerTimer();
    struct Led {
        bool on = false;
        bool red = false;  // the lit colour: red after a failure, else green
        bool timerRunning = false;
        std::uint32_t startedMs = 0;
    };
    const Led& rxLed() const { return m_rxLed; }
    const Led& txLed() const { return m_txLed; }
    // The script's link-rate request: the rate change without the question.
    void onScriptSetLinkRate(int rate);

private:
    // After an unload: the script window's name panel cleared and the window repainted.
    void scriptWindowEmptied();
    // A script that did not load, unreadable or with syntax errors: none counts as loaded, the
    // window names none, and the failure is recorded.
    void scriptLoadFailed(const std::string& detail);
    // Mode 6 or 8: the gateway step; false when the entry must end (the mode left where needed).
    bool gatewayEmulationStep(bool lccLink);
    void enterSerialInstationLcc();
    void releaseGatewayEmulation();
    void enterIpInstationCommon(OperatingMode mode);
    // An IP mode's fresh start: alerts cleared and shown again, no polled, simulated or IP
    // stations, empty address lists.
    void clearForIpMode();
    void startIpStations(std::int32_t timeoutMs, std::string_view timeoutControl,
                         std::string_view enableControl);
    void logIpStationProblems(const std::vector<std::string>& problems);
    void fillIpOutstationAddresses(const Transponder& transponder);
    void showIpSimConnectionState(bool enabled, bool disconnected);
    NetworkTools& networkTools();
    EngineersTerminalLink& terminal();
    void flash(Led& led, bool bad);
    void writeStatistics(bool withIpMonitor);
    std::optional<std::uint8_t> selectedSimAddress(OperatingMode effective);
    void onModelNotification(const platform::UiMessage& message);
    void onEtHostStatus();
    void onEtBaudRates(std::uintptr_t wParam);
    void onScriptEnded(std::uintptr_t wParam);
    void onScriptHdlcRecord(bool on);
    void onScriptDisplay(bool show);
    // PROMPT and INPUT: modal on the GUI thread; the script waits until they close.
    void onScriptPrompt();
    void onScriptInput();
    void onScanAbort();
    void onSnoopStopped();
    void onIpSimConnected(std::uint8_t address);

    bool m_ntpStarted = false;
    std::int32_t m_adapterIndex = 0;
    OperatingMode m_scriptMode = OperatingMode::Off;
    bool m_tcpScanAborted = false;
    bool m_ipSimTreeShown = false;
    bool m_skipRateQuestion = false;
    bool m_statTimerTracked = false;
    std::uint32_t m_statTimerStartedMs = 0;
    std::uint32_t m_bufferTimerStartedMs = 0;
    Led m_rxLed;
    Led m_txLed;
    StandInNetworkTools m_standInNetworkTools;
    CommandPanels m_noPanels;

private:
    std::unique_ptr<SccDevice> createSerialDevice();
    bool checkAdapter(std::int32_t linkMode, std::int32_t reopenProfile, const char* words);
    void armActivityLeds(bool armed);
    void fillOutstationCombo(const Transponder& transponder);
    // Fills an outstation combo box with the transponder's outstations, noting their addresses.
    void fillStaticOutstationCombo(const Transponder& transponder, std::string_view combo);
    void fillTransponderCombo();
    void restartDriverOf(OperatingMode mode);
    std::string settingsFileName() const;

    Options m_options;
    Dialogs& m_dialogs;
    InfoView& m_info;
    Splash& m_splash;

    // Built in this order: the services (alert list, trace writer, event log, trace reader), the
    // station model, the adapter, the station lookups, the router, then the drivers that are
    // handed them by reference.
    OwnedServices m_services;
    LCC m_lcc;
    bool m_scriptFailed = false;  // written while the adapter is made
    std::string m_scriptError;
    std::unique_ptr<SccDevice> m_serialDevice;
    SlaveLookup m_slaveLookup;
    SimSlaveLookup m_simSlaveLookup;
    IpSlaveLookup m_ipSlaveLookup;
    IpSimSlaveLookup m_ipSimSlaveLookup;
    // ---- Engineer's Terminal: built before the router, which is handed its IP driver.
    EngineersTerminalDrivers m_etLink;
    // The router and the LAPB driver each need the other at construction; the router is given
    // this relay, which reaches the driver once both exist.
    class LapbRelay final : public LapbMessageQueue {
    public:
        CommsDriverLAPB* driver = nullptr;
        void queueMessage(MessageTag tag, std::uint8_t headerByte0, std::uint8_t headerByte1,
                          std::uint8_t headerByte3, const ByteSequence& message) override
        {
            if (driver != nullptr)
                driver->queueMessage(tag, headerByte0, headerByte1, headerByte3, message);
        }
        void queueRawMessage(const ByteSequence& message, std::uint8_t headerByte0,
                             std::uint8_t headerByte1, std::uint8_t headerByte3) override
        {
            if (driver != nullptr)
                driver->queueRawMessage(message, headerByte0, headerByte1, headerByte3);
        }
    };
    LapbRelay m_lapbRelay;
    MessageRouter m_router;
    CommsDriver m_commsDriver;
    SimCommsDriver m_simCommsDriver;
    SimPollDriver m_simPollDriver;
    SnoopDriver m_snoopDriver;
    IniParser m_settings;
    CommsDriverLAPB m_lapbDriver;
    // ---- The script runtime: its ports over the router and the stations, the processor (the
    // router tells it of every message from the start) and the window's view of it.
    ScriptPainter m_scriptPainter;
    ScriptRouterAdapter m_scriptRouterPort{m_router};
    PollingStationsAdapter m_scriptPollingPort{m_slaveLookup};
    SimulatedStationsAdapter m_scriptSimulatedPort{m_simSlaveLookup};
    IpStationsAdapter m_scriptIpPort{&m_ipSlaveLookup, &m_ipSimSlaveLookup, &m_router, &m_lcc};
    Processor m_processor{m_scriptRouterPort,        m_scriptPollingPort,
                          m_scriptSimulatedPort,     m_scriptIpPort,
                          m_lcc,                     m_services.eventLog(),
                          m_scriptPainter,           m_services.uiQueue()};
    ProcessorScriptRuntime m_processorRuntime{m_processor};
    // ---- The network tools: the IP monitor (given the router), the scanner, the time service
    std::unique_ptr<InternetTools> m_internetTools;
    platform::SharedLibrary m_framingLibrary;  // kept loaded for the life of the program

    OperatingMode m_mode = OperatingMode::Off;
    std::uint8_t m_selectedTransponder = 0;
    bool m_configurationLoaded = false;
    bool m_ipConfiguration = false;
    bool m_ipLink = false;
    bool m_oalActive = false;
    bool m_simOverIp = false;
    bool m_ledsArmed = false;
    bool m_statTimerOn = false;
    int m_linkRate = 4800;
    int m_rxFlashes = 0;
    int m_txFlashes = 0;
    std::int32_t m_messageTimeoutShown = 0;
    std::vector<std::uint8_t> m_comboAddresses;
    std::vector<std::string> m_comboEndpoints;
    std::string m_logFolder;
    std::string m_offModeLogFileName;
    std::string m_statusPanel5;
    std::recursive_mutex m_uiLock;
    std::function<void()> m_interfaceObserver;
    std::function<void()> m_restoreHandler;
    platform::LinuxPlatformInfo m_linuxPlatform;
    platform::ProcessPriority m_ownPriority;
    std::unique_ptr<platform::IniRegistryStore> m_ownRegistry;

    // ---- Files, the Reopen menu and the interface rules (MainWindowFiles.cpp)
    void applyInterfaceRules();
    void prepareLoad();
    void failLoad();
    void emptyAddressCombos();
    void closeInformationWindow();
    void openHelpDocument(const std::filesystem::path& relative, const std::string& missingText,
                          const std::string& missingTitle, const std::string& failedText,
                          const std::string& failedTitle);
    std::string dialogFolder(const std::string& fallback) const;
    platform::RegistryStore& registryStore();
    ScriptRuntime& scriptRuntime() { return *m_scriptRuntime; }
    app::WindowState m_windowState;
    app::WindowStatePanels m_ownPanels{m_windowState};
    app::InterfacePanels* m_interfacePanels = &m_ownPanels;
    ScriptRuntimeStandIn m_scriptStandIn;
    ScriptRuntime* m_scriptRuntime = &m_scriptStandIn;
    NoDesktop m_noDesktop;
    Desktop* m_desktop = &m_noDesktop;
    std::vector<std::string> m_reopenFiles;
    OperatingMode m_rememberedMode = OperatingMode::Off;
    bool m_simulationLoaded = false;
    bool m_scriptLoaded = false;
    bool m_scriptViewable = false;
    bool m_scriptRunning = false;
    bool m_gatewayEmulation = false;
    // Set by the Engineers Terminal when it lands.
    bool m_etConnected = false;
    // ---- end of the files block
    // ---- Serial simulation, monitor, replay and Instation-LCC modes (MainWindowModesSerial.cpp) ----
public:
    struct ButtonState {
        std::string caption;
        std::string hint;
        std::int32_t tag = 0;  // 1: connected
    };

    // Mode actions (each a toggle).
    void actionModeOutstation();
    void actionModeTprSim();
    void actionModeLccSim();
    void actionModeMonitor();
    // HDLC Replay: Play/Resume, Step, Pause/Stop.
    void actionPlay();
    void actionStep();
    void actionStop();

    void enterInstationLccMode(bool fullEntry);
    void enterOutstationSimulationMode(bool fullEntry);
    void enterTransponderSimulationMode(bool fullEntry);
    void enterLccSimulationMode(bool fullEntry);
    void enterMonitorMode(bool fullEntry);
    bool enterHdlcMonitorMode();
    void startReplay(bool writeRecord, bool alreadyReplaying);
    void stepReplay(bool writeRecord, bool alreadyReplaying);
    void pauseReplay();
    // Runs the entry of a suspended mode again with fullEntry false; false for the modes that
    // cannot be resumed (nothing is done for them).
    bool resumeMode(OperatingMode mode);

    // Whether the replay source holds a trace (set by the trace import).
    void setTraceLoaded(bool loaded) { m_traceLoaded = loaded; }
    bool isTraceLoaded() const { return m_traceLoaded; }
    bool isReplayPlaying() const { return m_replayPlaying; }
    bool isBufferTimerOn() const { return m_bufferTimerOn; }
    // The no-poll timeout of the simulated stations in whole seconds, as its up-down shows it.
    std::int32_t getSimPollTimeoutSeconds() const { return m_simPollTimeoutShown; }
    // The connection buttons of the simulation tabs, by object name.
    ButtonState connectionButton(const std::string& objectName) const;
    bool areLccTimeoutEditsEnabled() const { return m_lccTimeoutEditsEnabled; }
    bool isViewInformationEnabled() const { return m_viewInformationEnabled; }
    // The command area's page index set by the last entry (-1: none yet).
    int getCommandPage() const { return m_commandPage; }
    SimCommsDriver& simCommsDriver() { return m_simCommsDriver; }
    CommsDriverLAPB& lapbDriver() { return m_lapbDriver; }
    SnoopDriver& snoopDriver() { return m_snoopDriver; }

private:
    bool checkLinkProfileAdapter(const char* words);
    // A mode action's toggle: leaves the mode when it is on, otherwise leaves any other mode and
    // enters it when a configuration is loaded.
    void toggleMode(bool modeOn, void (MainWindowCore::*enter)(bool fullEntry));
    void setSimPollTimeout(std::int32_t ms);
    void startSimulationThreads(bool stationsFirst);
    void clearForSiteSimulation(SccDevice* adapter);
    bool enterReplayMode(bool writeRecord);
    void enterOutstationSimulationIpMode(std::uint8_t transponder);
    void setConnected(ButtonState& button, const char* hint);
    // What a full leave puts back of these modes' controls.
    void resetSerialModeControls();

    bool m_traceLoaded = false;
    bool m_replayPlaying = false;
    bool m_bufferTimerOn = false;
    bool m_lccTimeoutEditsEnabled = true;
    bool m_viewInformationEnabled = true;
    int m_commandPage = -1;
    std::int32_t m_simPollTimeoutShown = 0;
    ButtonState m_osConnection;
    ButtonState m_tprConnection;
    ButtonState m_lccSimConnection;
    // ---- HDLC recording and replay, scans, adapter selection, information tree file ----
public:
    // HDLC Record: recording on into a new dated trace, or off; refused while the IP link is set.
    void actionRecord();
    // The hidden Log HDLC item: recording on or off into the same trace file.
    void actionLogHdlc();
    // Import: the trace dialog, then loadTrace with the chosen file.
    void actionImportHdlc();
    void actionCloseHdlc();
    // Reads the trace whole with the window disabled; the progress dialog's Abort stays live.
    void loadTrace(const std::string& fileName);
    // The step tool button held down: a first step after 200 ms, then one a millisecond.
    void stepButtonDown();
    void stepButtonUp();
    // The window calls this often (a few ms); it runs the step timer when it is due.
    void serviceStepTimer();
    bool isStepTimerOn() const { return m_stepTimerOn; }
    std::uint32_t getStepTimerIntervalMs() const { return m_stepTimerIntervalMs; }

    // Auto Scan: the scanner dialog, then the serial or the TCP/IP scan.
    void actionSlaveAutoScan();
    void runDeviceAutoScan();
    void runAddressScan(const ScanRequest& request);
    // The refresh of the statistics a replay step makes: one run of the statistics timer.
    void refreshStatistics();

    // The adapters the Select Serial Device menu may offer (none until set).
    void setSerialAdapterKinds(AdapterSelectionKinds kinds) { m_adapterKinds = std::move(kinds); }
    // The menu's open event: item 0 and the adapters that open now.
    void rebuildSelectSccDeviceMenu();
    struct AdapterMenuItem {
        std::string text;
        std::int32_t kind = 0;  // the adapter's device type: 2 HD717, 3 SL3612, 4 Microgate
        std::int32_t tag = 0;   // the Microgate port
    };
    const std::string& currentDeviceText() const { return m_currentDeviceText; }
    const std::vector<AdapterMenuItem>& adapterMenuItems() const { return m_adapterMenuItems; }
    void selectMicroGateClick(std::int32_t port);
    void selectSl3612Click();
    void selectHd717Click();
    // Hands the adapter to every object that transmits, receives or monitors through it.
    void rebindSerialDevice();

    // Save Info Tree: the dated default name, the save dialog, then the ".MIF" file.
    void actionSaveInfoTree();
    std::string makeInfoTreeFileName() const;
    // Print Info window: after the confirmation, the information window on the printer.
    void actionPrintInfo();

private:
    // The scan's result, false when aborted; nothing when there was no adapter to scan with.
    std::optional<bool> prepareDeviceAutoScan();
    // The box text when the adapter did not open for a mode, a script or a scan: `missing` (the
    // text that no adapter was detected), unless another program holds the adapter's port or its
    // line cannot be used; the text then says so (with the cause) and ends with `ending`, as
    // `missing` does ("reselecting ... mode.").
    std::string adapterNotOpenText(const std::string& missing, const std::string& ending) const;
    void changeSerialDevice(const std::function<std::unique_ptr<SccDevice>(Services&)>& make);
    // Waits on the GUI thread serve the window's queue and the screen's own events.
    void pumpWindowEvents();
    // One event-log record naming the lines a trace import could not read and left out.
    void reportSkippedTraceLines();

    bool m_stepTimerOn = false;
    std::uint32_t m_stepTimerIntervalMs = 200;
    std::uint32_t m_stepTimerStartedMs = 0;
    AdapterSelectionKinds m_adapterKinds;
    std::string m_currentDeviceText = "Current Device: None";
    std::vector<AdapterMenuItem> m_adapterMenuItems;
    // ---- end of HDLC recording and replay, scans, adapter selection, information tree file

    // ---- Command panels: requests, simulated replies, IP outstation simulation, terminal ----
public:
    // The tab controllers (not owned); set once, after the window's logic is made. Until then
    // the stand-in does nothing and the window keeps its own address lists.
    void setCommandPanels(CommandPanels& panels);
    // Back to the stand-in (the tab controllers are going).
    void clearCommandPanels() { m_options.panels = nullptr; }
    CommandPanels& commandPanels()
    {
        return m_options.panels != nullptr ? *m_options.panels : m_noPanels;
    }
    // What the tab controllers reach of the window.
    Dialogs& dialogs() { return m_dialogs; }
    InfoView& infoView() { return m_info; }
    std::recursive_mutex& uiLock() { return m_uiLock; }
    IpSlaveLookup& ipSlaveLookup() { return m_ipSlaveLookup; }
    IpSimSlaveLookup& ipSimSlaveLookup() { return m_ipSimSlaveLookup; }
    SimSlaveLookup& simSlaveLookup() { return m_simSlaveLookup; }
    ScriptRuntime& panelScriptRuntime() { return *m_scriptRuntime; }
    bool isSimOverIp() const { return m_simOverIp; }
    // Replaces the addresses and endpoint texts behind the items of the current mode's address
    // list (the two stay of equal length: a missing endpoint reads as empty).
    void setAddressLists(std::vector<std::uint8_t> addresses, std::vector<std::string> endpoints);
    // The Engineer's Terminal tab: its link, and the window's connected flag, which the
    // interface rules and the activity indicators follow.
    EngineersTerminalLink& terminalLink() { return terminal(); }
    // The COM port and speed an ENGTERM script opens.
    GlobalParaSetting& terminalSetting() { return m_processor.terminalSetting(); }
    bool isEtConnected() const { return m_etConnected; }
    void setEtConnected(bool connected);

private:
    // The interface rules' panel switches: the LCC Simulation tab on the window state, the
    // others through the command panels.
    class PanelSwitchRelay final : public app::WindowStatePanels {
    public:
        PanelSwitchRelay(app::WindowState& state, MainWindowCore& core)
            : WindowStatePanels(state), m_core(core)
        {
        }
        void enableOutstationLinkPanel(bool enabled, bool oal) override
        {
            m_core.commandPanels().enableOutstationLinkPanel(enabled, oal);
        }
        void enableTransponderLinkPanel(bool enabled) override
        {
            m_core.commandPanels().enableTransponderLinkPanel(enabled);
        }
        // The simulation tabs are switched on the window state, like the LCC Simulation tab.
        void enableOutstationSimPanel(bool enabled) override
        {
            WindowStatePanels::enableOutstationSimPanel(enabled);
            m_core.commandPanels().enableOutstationSimPanel(enabled);
        }
        void enableIpOutstationSimPanel(bool enabled, bool disableConnection) override
        {
            WindowStatePanels::enableIpOutstationSimPanel(enabled, disableConnection);
            m_core.commandPanels().enableIpOutstationSimPanel(enabled, disableConnection);
        }
        void enableTransponderSimPanel(bool enabled) override
        {
            WindowStatePanels::enableTransponderSimPanel(enabled);
            m_core.commandPanels().enableTransponderSimPanel(enabled);
        }
        void enableInstationOutstationPanel(bool enabled, bool oal) override
        {
            m_core.commandPanels().enableInstationOutstationPanel(enabled, oal);
        }
        void enableInstationLccPanel(bool enabled) override
        {
            m_core.commandPanels().enableInstationLccPanel(enabled);
        }

    private:
        MainWindowCore& m_core;
    };
    PanelSwitchRelay m_panelRelay{m_windowState, *this};
    // ---- end of the command panels block
    // ---- Simulated reply panels and the IP outstation simulation (PanelSim*.cpp,
    // PanelIpOutstationSim.cpp) ----
public:
    PanelSimOutstation& panelSimOutstation() { return m_panelSimOutstation; }
    PanelSimTransponder& panelSimTransponder() { return m_panelSimTransponder; }
    PanelSimLcc& panelSimLcc() { return m_panelSimLcc; }
    PanelIpOutstationSim& panelIpOutstationSim() { return m_panelIpOutstationSim; }
    // The continuous-alert controls of the IP panel or the serial one from the outstation.
    void showContinuousAlerts(const DynamicOutstation& outstation, bool ipPanel);
    // The IP panel's connection button (the stations' notifications set it too).
    void showIpSimConnectionStateOfPanel(bool enabled, bool disconnected)
    {
        showIpSimConnectionState(enabled, disconnected);
    }
    // The event-log address filter after a panel's address list changed.
    void applyAddressFilterOfPanels() { commandPanels().applyAddressFilter(); }
    // The simulated stations' no-poll timeout from the Outstation Simulation tab.
    void setSimPollTimeoutFromPanel(std::int32_t ms) { setSimPollTimeout(ms); }
    // The IP simulation tab's list of endpoint texts and the parallel lists; first entry
    // selected.
    void fillIpSimOutstationAddresses(const Transponder& transponder);
    // Each simulated IP station is given this long to start listening on entry.
    static constexpr std::uint32_t kIpSimRestartPauseMs = 300;

private:
    PanelSimOutstation m_panelSimOutstation{*this};
    PanelSimTransponder m_panelSimTransponder{*this};
    PanelSimLcc m_panelSimLcc{*this};
    PanelIpOutstationSim m_panelIpOutstationSim{*this};
    // ---- end of the simulated reply panels
    // ---- Script runs, event-log view and filters, alert options (MainWindowScript.cpp,
    // MainWindowFilters.cpp, MainWindowAlerts.cpp) ----
public:
    // The tool windows and the event list as these handlers reach them; the Qt window binds
    // its own, and without one the stand-in shows nothing.
    class LogWindows {
    public:
        virtual ~LogWindows() = default;
        virtual bool isScriptWindowShown() const { return false; }
        virtual void showScriptWindow(bool /*shown*/) {}
        // The script was unloaded: the script window repaints what is left (nothing).
        virtual void refreshScriptWindow() {}
        virtual bool isAlertWindowShown() const { return false; }
        virtual void showAlertWindow(bool /*shown*/) {}
        // Gives the event list the input focus.
        virtual void focusEventList() {}
        // The save dialog of Change Log Filename, starting in the folder: the name on OK.
        virtual std::optional<std::string> chooseLogFileName(const std::string& /*folder*/)
        {
            return std::nullopt;
        }
    };
    void setLogWindows(LogWindows& windows) { m_logWindows = &windows; }
    // What the script window paints; the processor fills it at every load.
    ScriptPainter& scriptPainter() { return m_scriptPainter; }
    // The receive checks of the running script, or of the last one until the next starts.
    ProgramStatistics& checkStatistics() { return m_processor.checkStatistics(); }

    // Run Script and the preparation of each declared mode.
    void actionRunScript();
    // False when the script names a configuration that did not load: the script is not run.
    bool loadScriptConfiguration();
    void startScriptTransponderOutstation();
    void startScriptLccTransponder();
    void startScriptOutstationSimulation();
    void startScriptTransponderSimulation();
    void startScriptInstationOutstation();
    void startScriptInstationLccIp();
    void startScriptOutstationSimulationIp();
    void startScriptEngineersTerminal();
    // RUNSCRIPT: halts the run, loads the named script and runs it when it loaded.
    void onScriptChain();
    OperatingMode getScriptMode() const { return m_scriptMode; }

    // The filter actions of the View menu, one row each: the action, its handler, the sub-menu
    // it sits in and its text there, the log type it switches, where the settings keep it.
    enum class FrameSwitch { None, Information, Supervisory, Unnumbered, UnnumberedInformation,
                             Description, AllFrames };
    struct FilterRow {
        std::string_view action;
        std::string_view handler;
        std::string_view menu;  // the sub-menu's object name; empty: no menu item
        std::string_view text;
        LogType type;
        std::string_view section;  // empty: not kept in the settings
        std::string_view key;
        bool IniParser::*setting;  // null: not kept in the settings
        bool initiallyChecked;
        bool hidden;  // the action is hidden
        FrameSwitch frames;
    };
    static const std::vector<FilterRow>& filterTable();
    // The sub-menus of "Filter on &Type" in order: object name and caption.
    static const std::vector<std::pair<std::string_view, std::string_view>>& filterMenus();
    // Runs the handler of a filter or alert action, by the action's or the handler's name; false
    // when none has the name.
    bool executeFilterAction(std::string_view name);
    void setFrameFilters(bool show);
    // "&Filter on Address": flips its check mark, then the address filter is applied or removed
    // by the command panels' rule where one is bound; without one it is removed.
    void actionFilterOnAddress();
    void setAddressFilterRule(std::function<void()> rule) { m_addressFilterRule = std::move(rule); }
    void actionFilterShowAll();
    void actionFilterHideAll();
    void actionViewDescription();
    void actionViewHexadecimal();
    void actionAutoScroll();
    void actionDeleteLogs();
    void actionRefresh();
    void actionViewData();
    void actionViewScript();
    void preventWindowClutter();
    void actionLogFilename();
    void actionClearMsgQueue();
    void actionViewMsgQueue();
    // Each filter action's and the view options' first state (before the settings apply).
    void initialiseLogFilters();

    // The alert actions, one row each.
    struct AlertRow {
        std::string_view action;
        std::string_view handler;
        std::string_view caption;
        std::optional<AlertCategory> category;  // none: Device Failures, its check mark only
        std::optional<LogType> type;
        std::string_view key;  // section "AlertOptions"; empty: not kept
        bool IniParser::*setting;
        bool hidden;
    };
    static const std::vector<AlertRow>& alertTable();
    void actionViewAlerts();
    void actionClearAlerts();
    // The alert window's Synchronise Alert: the alert's log sequence number in two halves.
    void synchroniseAlertLogs(std::uint32_t low, std::uint32_t high);

private:
    void startScriptRecord(OperatingMode mode);
    void resetForScript();
    void stopWindowDrivers();
    void prepareScriptAdapter();
    bool checkScriptAdapter();
    // The declared transponder (null when the configuration lacks it); false when the start
    // must stop there.
    bool checkScriptAddress(const Transponder*& transponder);
    void showScriptTimeout(std::int32_t timeoutMs, std::string_view upDown,
                           std::string_view enable);
    void startScriptStatistics(int page);
    void runFilterRow(const FilterRow& row);
    void runAlertRow(const AlertRow& row);
    void setMonitorSwitch(FrameSwitch which, bool shown);
    void setAllLogFilterChecks(bool on);
    class NoLogWindows final : public LogWindows {};
    NoLogWindows m_noLogWindows;
    std::function<void()> m_addressFilterRule;
    LogWindows* m_logWindows = &m_noLogWindows;
    // ---- end of the script, filter and alert block

    // ---- Work that holds the station model: load requests while work runs, the reload of a
    // running mode, halts and the close (MainWindowReload.cpp) ----
public:
    // Whether the screen is inside a modal dialog or another nested event loop; a load asked for
    // by another program waits until it is not (the work around the dialog holds the model).
    void setModalProbe(std::function<bool()> probe) { m_modalProbe = std::move(probe); }
    // A load request from another program that waits for the window to be free of other work.
    const std::optional<std::string>& pendingLoadRequest() const { return m_pendingLoad; }
    // A trace import or a scan is running (each serves the screen's events while it runs).
    bool isImportOrScanRunning() const
    {
        return m_importRunning || m_scanRunning || m_addressScanRunning;
    }
    // The window is to close: a running import or scan is stopped, and the window is not raised
    // again when it ends.
    void stopImportOrScanForClose();

private:
    // A script run, as the window or the processor sees it.
    bool isScriptActive() const;
    // Shows why the action (it replaces or frees the station model) is refused and returns true
    // while a script runs; otherwise waits for the thread of a run that has just ended.
    bool refuseWhileScriptRuns(const std::string& action);
    // A load request arrived from another program: served now, or kept until the window is free.
    void onLoadRequest(std::string fileName);
    bool canServeLoadRequest() const;
    void servicePendingLoad();
    // What a mode's entry asked the user, kept so that the mode can be entered again on a new
    // configuration without asking; none for the modes that cannot be entered again.
    struct EntryAnswers {
        std::uint8_t transponder = 0;
        std::optional<std::int32_t> protocol;
        bool monitorWithConfiguration = false;
    };
    std::optional<EntryAnswers> entryAnswersOf(OperatingMode mode) const;
    void enterModeAgain(OperatingMode mode);
    // The entries' questions, answered from the kept answers while a mode is entered again.
    std::optional<std::uint8_t> askTransponder(OperatingMode mode);
    std::optional<std::int32_t> askProtocol(OperatingMode mode);
    std::optional<Dialogs::DeviceAndLink> askTransponderAndLink(OperatingMode mode,
                                                                bool addressList);
    void tellModeLeftForLoad(OperatingMode mode, std::optional<std::uint8_t> missingTransponder);
    // After a configuration load: the simulation file loaded before is read again onto the new
    // configuration when it names that configuration; false when the simulation is gone.
    bool readSimulationAgain(const std::string& simulationFile,
                             const std::string& configurationFile);
    // Work that serves the screen's events while it runs; a load request waits for its end.
    class WorkScope {
    public:
        explicit WorkScope(int& depth) : m_depth(depth) { ++m_depth; }
        ~WorkScope() { --m_depth; }
        WorkScope(const WorkScope&) = delete;
        WorkScope& operator=(const WorkScope&) = delete;

    private:
        int& m_depth;
    };
    // Sets a flag for the life of a scope.
    class FlagScope {
    public:
        explicit FlagScope(bool& flag) : m_flag(flag) { m_flag = true; }
        ~FlagScope() { m_flag = false; }
        FlagScope(const FlagScope&) = delete;
        FlagScope& operator=(const FlagScope&) = delete;

    private:
        bool& m_flag;
    };

    std::function<bool()> m_modalProbe;
    std::optional<std::string> m_pendingLoad;
    std::optional<EntryAnswers> m_reentry;
    std::optional<std::int32_t> m_entryProtocol;
    int m_workDepth = 0;
    bool m_halting = false;
    bool m_importRunning = false;
    bool m_scanRunning = false;
    bool m_addressScanRunning = false;
    bool m_closing = false;
    // ---- end of the work block
};
