#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Comms/IpReceivedPacketSink.h"
#include "MultiThread/CriticalSection.h"
#include "MultiThread/ThreadSafeQueue.h"
#include "Router/ScriptHooks.h"
#include "Script/CheckSequence.h"
#include "Script/DeviceIpTable.h"
#include "Script/EngineersTerminalInterface.h"
#include "Script/GlobalParaSetting.h"
#include "Script/ProcessorInterface.h"
#include "Script/ProgramStatistics.h"
#include "Script/Program.h"
#include "Script/ScriptCommsDriver.h"
#include "Script/ScriptTables.h"
#include "Script/Variable.h"
#include "Utility/ByteSequence.h"
#include "Utility/Timeout.h"
#include "Utility/Timer.h"

class CommsStatistics;
class DraskAlert;
class EtScriptDriver;
class FileTokenizer;
class IpStationsPort;
class LccLookup;
class Logger;
class PollingStationsPort;
class SDLCFrame;
class SccDevice;
class CommsStatistics;
class ScriptCommsDriver;
class ScriptPainter;
class ScriptRouterPort;
class SimulatedStationsPort;
class SlaveDriver;
class VehicleData;

namespace platform {
class SerialLine;
class UiEventQueue;
}

// The script runtime: holds the compiled test script, runs it one statement per pass on the
// thread of the script comms driver of its MODE, keeps what the statements read and write, and
// stands between the script, the router, the stations and the main window.
//
// Threads: the GUI thread builds and destroys it, loads, clears, starts and halts, reads the
// getters and answers the prompts; the driver thread runs step and everything a statement calls;
// link and station threads call the router hooks and hand packets in. Lock order: the processor's
// lock, then a receive queue's own lock; the packet buffers have their own leaf lock. No lock is
// held while sending to the GUI thread or stopping a thread.
//
// The operations are grouped by the part of the runtime they belong to; each group's bodies live
// in their own source file (named in the group's heading).
class Processor : public ProcessorInterface,
                  public ScriptHooks,
                  public IpReceivedPacketSink,
                  public ScriptDriverHost {
public:
    // Run-time constants.
    static constexpr std::int32_t kDefaultReceiveTimeoutSeconds = 180;
    static constexpr std::uint32_t kHaltTimeoutMs = 10000;
    static constexpr std::size_t kAddresses = 256;
    // Messages a receive queue keeps; beyond it the oldest goes.
    static constexpr std::uint32_t kReceiveQueueLimit = 1000;

    // Which receive wait is armed.
    enum WaitKind : std::int32_t {
        kWaitNone = 0,
        kWaitMessageCheck = 1,
        kWaitReceive = 2,
        kWaitPacketCheck = 3,
        kWaitConnect = 4,
        kWaitDisconnect = 5,
    };
    enum ConnectWaitScope : std::int32_t {
        kScopeNone = 0,
        kScopeOne = 1,
        kScopeEvery = 2,
        kScopeAny = 3,
    };
    enum CheckResult : std::int32_t {
        kCheckNone = 0,
        kCheckPassed = 1,
        kCheckFailed = 2,
        kCheckTimedOut = 3,
    };
    // The counters of the check statistics.
    enum CheckCounter : std::int32_t {
        kMessagePasses = 0,
        kMessageFailures = 1,
        kMessageTimeouts = 2,
        kFramePasses = 3,
        kFrameFailures = 4,
        kFrameTimeouts = 5,
    };
    // The six script comms drivers, by the MODEs that select them.
    enum class DriverKind : std::int32_t {
        Master = 0,        // MODE 1, 2
        Slave = 1,         // MODE 3, 4
        Null = 2,          // any other MODE
        IpInstation = 3,   // MODE 6, 8
        IpOutstation = 4,  // MODE 9
        EngineersTerminal = 5,  // MODE 12
    };
    static constexpr std::size_t kDriverKinds = 6;

    // ---- Script processor: construction, loading, the run, stepping, router hooks
    // (Processor.cpp) ----

    // None is owned. The drivers are built here (buildDrivers); no thread starts.
    Processor(ScriptRouterPort& router, PollingStationsPort& pollingStations,
              SimulatedStationsPort& simulatedStations, IpStationsPort& ipStations,
              const LccLookup& configuration, Logger& logger, ScriptPainter& painter,
              platform::UiEventQueue& uiQueue);
    // Stops every driver's thread before anything else goes.
    ~Processor() override;
    Processor(const Processor&) = delete;
    Processor& operator=(const Processor&) = delete;

    // The CHECKRECV counters of the runs, and the terminal's COM port and speed the window's
    // menus choose for ENGTERM.
    ProgramStatistics& checkStatistics() { return m_checkStatistics; }
    GlobalParaSetting& terminalSetting() { return m_terminalSetting; }

    // The number of syntax errors, 0 when the script loaded.
    std::int32_t loadScript(FileTokenizer& tokenizer);
    void clearScript();
    bool isScriptLoaded() const { return m_loaded.load(); }
    // False, and nothing changes, without a loaded script or while a run is going on.
    bool start();
    // The user's halt (GUI thread): the driver's thread ends first, then the MODE's clean-up.
    void halt();
    // The run ends from within (driver thread): end of program, runtime error, a device not
    // responding.
    void stop();
    // The run state back to its start values.
    void reset() override;
    void setRunning(bool running);
    void selectDriver();
    bool isRunning() const;
    // Asks the driver to end its loop and tells the main window the run ended; returns 1.
    std::int32_t stopDriver();
    // At most one statement, or a look at the wait the script is in.
    void step() override;
    bool isWaiting();
    void executeNext();
    // The main window closed the prompt window.
    void clearWaitingForUser();

    // Router hooks (ScriptHooks), from any thread.
    void noteTransmittedMessage(std::uint8_t address, MessageTag tag,
                                const ByteSequence& message) override;
    void noteLinkActivity(std::uint8_t address, MessageTag tag, bool delivered) override;
    void receiveMessage(std::uint8_t address, const ByteSequence& message) override;
    // Logs "SCRIPT TERMINATED" and only asks for the end: the driver's thread ends the run.
    void deviceNotResponding(std::uint8_t address) override;
    bool usesConfiguration() const override;
    std::uint8_t getTransponderAddress() const override;

    // A received application message for the receive queues and the waits (any thread).
    void queueReceived(std::uint8_t address, const ByteSequence& bytes);
    // Raw bytes from a simulated IP outstation for the packet check (its station's thread).
    void queueReceivedPacket(std::uint8_t address, const ByteSequence& bytes) override;
    std::int32_t getMode() override;

    // The driver of a kind (null when none is built); the driver of the present or last run.
    ScriptCommsDriver* getDriver(DriverKind kind) const;
    ScriptCommsDriver* getCurrentDriver() const { return m_currentDriver.load(); }
    // Replaces the driver of a kind (only while no run goes on); buildDrivers and tests use it.
    void setDriver(DriverKind kind, std::unique_ptr<ScriptCommsDriver> driver);
    static DriverKind driverKindForMode(std::int32_t mode);
    // The link counters every driver zeroes at the start of its run and LOGSTATS COMMSTATS
    // writes (ProcessorDrivers.cpp).
    void setLinkStatistics(CommsStatistics* statistics);
    // Whether the end of the run was asked for from another thread and not yet carried out.
    bool isEndRequested() const { return m_endRequested.load(); }

    // What the run's parts use of the program (ports and services).
    ScriptRouterPort& getRouter() { return m_router; }
    PollingStationsPort& getPollingStations() { return m_pollingStations; }
    SimulatedStationsPort& getSimulatedStations() { return m_simulatedStations; }
    IpStationsPort& getIpStations() { return m_ipStations; }
    const LccLookup& getConfiguration() const { return m_configuration; }
    Logger& getLogger() { return m_logger; }
    platform::UiEventQueue& getUiQueue() { return m_uiQueue; }
    Program& getProgram() { return m_program; }

    // ---- Receive checking and wait time-outs (ProcessorReceive.cpp) ----

    void armReceive(std::uint8_t address, std::uint8_t code);
    void armMessageCheck(std::uint8_t address, const CheckSequence& sequence);
    void armPacketCheck(std::uint8_t address, const CheckSequence& sequence);
    void checkReceived();
    void checkConnectionWait(bool wantConnected);
    void checkTimeouts();
    // A frame from the armed address on a serial link (serial driver's thread).
    void checkReceivedFrame(const SDLCFrame& frame, const CheckSequence& sequence) override;
    // The reply to a frame the master driver sent for the script timed out.
    void checkFrameTimeout() override;
    // Test and display access to the wait state.
    WaitKind getWaitKind() const { return static_cast<WaitKind>(m_waitKind.load()); }
    CheckResult getCheckResult() const { return static_cast<CheckResult>(m_checkResult.load()); }
    bool isReceiveWaiting() const { return m_receiveWaiting.load(); }
    bool isWaitingForUser() const { return m_waitingForUser.load(); }
    bool isWaitRunning() const { return m_waiting.load(); }
    std::uint32_t getQueuedCount(std::uint8_t address);
    std::size_t getPacketBufferSize(std::uint8_t address);

    // ---- Script text formatting, INPUT completion and device IP table (ProcessorText.cpp) ----

    std::string formatText(const std::string& text) override;
    std::string getInputEditText() const;
    std::string getInputDefault() const;
    // The text the user gave (or the edit box's own text after Cancel): the number, or the
    // default when it is none or out of range; the user wait ends.
    void completeInput(const std::string& text);
    void setDeviceIpAddresses(const std::vector<std::uint8_t>& addresses,
                              const std::vector<std::string>& endpoints);
    bool findDeviceIpAddress(std::uint8_t address, std::string& endpoint);
    void setDeviceIpAddress(std::uint8_t address, const std::string& endpoint);
    void removeDeviceIpAddress(std::uint8_t address, const std::string& endpoint);
    void clearDeviceIpAddresses();
    static bool splitEndpoint(const std::string& text, std::int32_t& first, std::int32_t& second,
                              std::int32_t& third, std::int32_t& fourth, std::int32_t& port);

    // ---- Script requests to devices (ProcessorRequests.cpp) ----

    void sendDeviceData(std::uint8_t address) override;
    void sendReset(std::uint8_t address) override;
    void sendDeviceModificationRequest(std::uint8_t address) override;
    void sendExtendedStatusRequest(std::uint8_t address) override;
    void sendFrame(std::int32_t address, const ByteSequence& bytes) override;
    void sendMessage(std::uint8_t address, const ByteSequence& bytes) override;
    void sendReplyMessage(std::int32_t address, const ByteSequence& bytes) override;
    void sendInfo(std::int32_t address, const ByteSequence& bytes) override;
    void sendOutstationControl(std::uint8_t address) override;
    void sendFaultReportRequest(std::uint8_t address) override;
    void sendSiteData(std::uint8_t address) override;
    void sendStationStatusRequest(std::uint8_t address) override;
    void sendLccPoll(std::int32_t address) override;
    void sendDevicePoll(std::int32_t address) override;
    void sendLoggingControl() override;
    void broadcastFrame(const ByteSequence& bytes) override;
    void broadcastMessage(const ByteSequence& bytes) override;
    void broadcastTime() override;

    // ---- Script poll control and simulated-reply control (ProcessorPoll.cpp) ----

    void pollAction(std::int32_t actionCode, std::int32_t value, const std::string& ipAddress,
                    const std::string& subnetMask, const std::string& gateway,
                    const std::string& instationAddress, std::int32_t secondValue) override;
    void setPolling(std::uint8_t flag) override;
    void setIgnore(std::int32_t address, std::int32_t count, std::uint8_t noCount) override;
    void setIgnoreRr(std::int32_t address, std::uint8_t flag) override;
    void setIgnorePattern(std::int32_t address, std::int32_t acceptCount,
                          std::int32_t ignoreCount) override;
    void setIgnoreRatio(std::int32_t address, std::int32_t ratio) override;
    void setRetry(std::int32_t address, std::int32_t count) override;
    void setInfoResponse(std::int32_t address, const ByteSequence& bytes,
                         std::int32_t responseKind) override;
    void reply(std::int32_t address, std::int32_t replyKind, std::uint8_t flag) override;
    void replyAlert(std::int32_t address, std::int32_t alertKind, std::uint8_t flag) override;
    void setReplyDelay(std::int32_t address, std::int32_t delay) override;
    void overrideReply(std::int32_t address, std::int32_t replyKind,
                       const ByteSequence& bytes) override;

    // ---- Script logging and statistics texts (ProcessorText.cpp) ----

    void logLegacyString(const std::string& text) override;
    void logString(const std::string& text) override;
    void logCheckStatistics() override;
    void logCommsStatistics(std::int32_t address) override;
    void openLogFile(const std::string& fileName) override;

    // ---- Script devices, addresses and connections (ProcessorDevices.cpp) ----

    std::int32_t deviceExists(std::int32_t address) override;
    std::int32_t transponderExists(std::int32_t address) override;
    std::int32_t outstationExists(std::int32_t address) override;
    void setTransponderAddress(std::int32_t address) override;
    void setOutstationAddress(std::int32_t address) override;
    std::uint8_t getTransponderAddress() override;
    std::uint8_t getOutstationAddress() const;
    std::int32_t getIpAddressPart(std::int32_t address, std::int32_t part) override;
    std::int32_t getPort(std::int32_t address) override;
    std::int32_t isConnected(std::int32_t address) override;
    void connect(std::int32_t address) override;
    void disconnect(std::int32_t address) override;
    void waitOnConnect(std::int32_t address, std::uint8_t all) override;
    void waitOnDisconnect(std::int32_t address, std::uint8_t all) override;

    // ---- Script user interaction, waits, chaining and run queries (ProcessorUser.cpp) ----

    void display(const std::string& text, const std::string& caption, std::uint8_t show) override;
    void displayCheckStatistics() override;
    void displayCommsStatistics(std::int32_t address) override;
    void prompt(const std::string& text, const std::string& caption,
                std::int32_t timeout) override;
    void requestInput(std::int32_t variableIndex, const std::string& text,
                      const std::string& caption, std::int32_t minimum, std::int32_t maximum,
                      std::int32_t defaultValue, std::int32_t timeout) override;
    void runScript(const std::string& fileName) override;
    void setBaudRate(std::int32_t rate) override;
    void setHdlcLogging(std::uint8_t flag) override;
    void wait(std::int32_t milliseconds) override;
    void setTimeout(std::int32_t seconds) override;
    void receive(std::uint8_t address, std::uint8_t code) override;
    void checkReceive(std::int32_t checkKind, std::int32_t address,
                      const CheckSequence& expected) override;
    void clearBuffer(std::int32_t address) override;
    std::int32_t checkPassed() override;
    std::int32_t checkFailed() override;
    std::int32_t checkTimedOut() override;
    std::int32_t receivedByteAt(std::int32_t position) override;
    std::int32_t transmittedByteAt(std::int32_t position) override;
    void setVariable(std::int32_t index, std::int32_t value) override;
    std::int32_t getVariable(std::int32_t index) override;
    void jumpToLabel(const std::string& label) override;
    bool labelExists(const std::string& label) override;
    std::int32_t elapsedTime() override;
    void noOperation() override;

    // Queries of the main window and the router.
    std::string getScriptFileName() const;
    std::string getScriptConfigurationFile() const;
    std::uint8_t getScriptModeAddress() const;
    std::string getDisplayText() const;
    std::string getDisplayCaption() const;
    std::string getPromptText() const;
    std::string getPromptCaption() const;
    std::int32_t getPromptTimeout() const;
    std::string getRunScriptFileName() const;
    std::int32_t getReceiveTimeout() const { return m_receiveTimeout.load(); }

    // ---- Script vehicle and alert tables (ProcessorTables.cpp) ----

    void addVehicleData(const VehicleData& vehicle) override;
    void addAlert(const DraskAlert& alert) override;
    std::int32_t vehicleField(std::int32_t index, const std::string& fieldName) override;
    std::int32_t alertField(std::int32_t index, const std::string& fieldName) override;
    std::int32_t vehicleExists(std::int32_t index) override;
    std::int32_t alertExists(std::int32_t index) override;
    std::int32_t circuitValue(std::int32_t circuit) override;
    void setRts(std::int32_t mode) override;
    // Only stored: the serial drivers take the adapter through the link layer.
    void setSccDevice(SccDevice* adapter);
    SccDevice* getSccDevice() const { return m_adapter.load(); }
    // The driver of MODE ENGTERM, null when none of that type is built.
    EtScriptDriver* getEtScriptDriver() const;
    // Queues the terminal's four standard requests on that driver.
    EngineersTerminalInterface& getEngineersTerminal();
    // Builds the ENGTERM driver on a COM port line (the program's termios line).
    void buildEngineersTerminalDriver(std::unique_ptr<platform::SerialLine> line);

private:
    // First of the members, so the last to go: the drivers' threads read them until they stop.
    ProgramStatistics m_checkStatistics;
    GlobalParaSetting m_terminalSetting;

    // Builds the drivers of every kind through setDriver (ProcessorDrivers.cpp).
    void buildDrivers();
    // The check statistics (ProcessorDrivers.cpp).
    void countCheck(CheckCounter counter);
    // A CHECKRECV's outcome: counted, logged with detail (and on failure what differed) and kept
    // for CHECKPASSED/CHECKFAILED (ProcessorReceive.cpp).
    void recordCheck(bool frame, const CheckSequence& sequence, const ByteSequence& received,
                     const std::string& detail);
    void resetCheckCounters();
    // The clean-up of the run's MODE: stations, device IP table, the Engineer's Terminal port.
    // halted: the user halted (MODE IPINSTLCC then keeps its stations).
    void cleanUpMode(bool halted);
    // Receive-queue helpers; the caller holds the lock.
    void pushReceived(std::uint8_t address, const ByteSequence& bytes);
    bool takeQueued(std::uint8_t address, ByteSequence& bytes);
    // Arming's first step: the oldest queued message of the address, by MODE.
    void takeFirstQueued(std::uint8_t address);
    // A message a receive wait may accept, kept as the one its check compares.
    void noteCandidate(std::int32_t mode, std::uint8_t address, std::uint8_t code,
                       const ByteSequence& bytes);
    bool acceptsMessage(std::int32_t mode, std::uint8_t address, std::uint8_t code) const;
    // The end of an ENGTERM run: the driver's port closes, the tables empty (ProcessorTables.cpp).
    void closeEngineersTerminal();
    // BAUD in MODE ENGTERM: the driver takes the rate as pending (ProcessorTables.cpp).
    void requestEngineersTerminalBaudRate(std::int32_t rate);
    // CONNECT and DISCONNECT in MODE ENGTERM: the Engineer's Terminal port's DTR line
    // (ProcessorTables.cpp).
    void setEngineersTerminalDtr(bool on);
    // One device's block of the link statistics text (ProcessorText.cpp).
    std::string commsStatisticsBlock(std::uint8_t address);
    // GETIP and GETPORT: false without an IP text; raises for a missing device or a text that
    // is no endpoint (ProcessorDevices.cpp).
    bool deviceEndpoint(std::int32_t address, std::string& endpoint, std::int32_t (&parts)[5]);
    void changeConnection(std::int32_t address, bool up);
    void armConnectionWait(std::int32_t address, bool all, bool wantConnected);
    // The checks of the requests (ProcessorRequests.cpp): SETOS's outstation on the transponder,
    // SETTPR's transponder on the LCC; each raises its text.
    void checkOutstationOnTransponder(std::int32_t transponder);
    void checkTransponderOnLcc(std::int32_t lcc);
    // MODE IPINSTLCC: whether a request goes to the LCC itself or to the SETTPR transponder.
    void lccOrTransponder(std::uint8_t lcc, bool forReset, std::uint8_t& address, bool& toLcc);
    // MODE INSTATION sends nothing to a device without an IP entry.
    bool lacksIpEntry(std::uint8_t address);
    // MODE IPINSTLCC, only for a device with an IP entry: send(transponder, outstation, endpoint)
    // after the SETTPR and SETOS checks, or send(target, toLcc, endpoint) to the LCC or its
    // transponder (ProcessorRequests.cpp).
    template <class Send>
    void sendToLccOutstation(std::uint8_t address, Send send);
    template <class Send>
    void sendToLccOrTransponder(std::uint8_t address, bool forReset, Send send);
    // What SEND hands to the Engineer's Terminal driver: a standard request by number, the bytes
    // as a whole frame, or as a message (ProcessorRequests.cpp).
    void engineersTerminalRequest(std::int32_t request);
    void engineersTerminalFrame(const ByteSequence& bytes);
    void engineersTerminalMessage(const ByteSequence& bytes);
    // POLL ADD and POLL REMOVE by MODE (ProcessorPoll.cpp).
    void pollAdd(ScriptCommsDriver& driver, std::int32_t mode, std::int32_t address,
                 const std::string& endpoint, const std::string& subnetMask,
                 const std::string& instationAddress, std::int32_t interfaceNumber);
    void pollRemove(ScriptCommsDriver& driver, std::int32_t mode, std::int32_t address);
    // The packet bytes of an address (leaf lock).
    ByteSequence copyPacketBuffer(std::uint8_t address);
    void trimPacketBuffer(std::uint8_t address, std::size_t count);
    void clearPacketBuffers();
    void endWait();
    void startWaitTimer(std::uint32_t milliseconds);
    void postUi(std::uint32_t message, std::uintptr_t wParam);
    std::intptr_t sendUi(std::uint32_t message, std::uintptr_t wParam);
    void logSystem(const std::string& summary, const std::string& detail);

    mutable CriticalSection m_lock;
    std::atomic<std::uint8_t> m_expectedAddress{0};
    std::atomic<std::uint8_t> m_expectedCode{0};
    std::string m_scriptFileName;
    std::atomic<bool> m_loaded{false};
    std::atomic<bool> m_running{false};
    std::atomic<std::uint8_t> m_lastReceivedCode{0};
    std::atomic<std::uint8_t> m_lastReceivedAddress{0};
    ScriptRouterPort& m_router;
    PollingStationsPort& m_pollingStations;
    SimulatedStationsPort& m_simulatedStations;
    IpStationsPort& m_ipStations;
    const LccLookup& m_configuration;
    Logger& m_logger;
    platform::UiEventQueue& m_uiQueue;
    std::atomic<std::int32_t> m_receiveTimeout{kDefaultReceiveTimeoutSeconds};
    std::array<ThreadSafeQueue<ByteSequence>, kAddresses> m_receiveQueues;
    // Set while a queue drops its oldest messages; cleared when it has room again.
    std::array<bool, kAddresses> m_queueDropping{};
    ByteSequence m_lastReceivedMessage;
    ByteSequence m_lastTransmittedMessage;
    Timeout m_waitTimer;
    Variable m_variables{26};
    std::atomic<SccDevice*> m_adapter{nullptr};
    std::atomic<bool> m_goOff{false};
    std::atomic<std::int32_t> m_outstationAddress{0};
    std::atomic<bool> m_outstationAddressSet{false};
    std::atomic<std::int32_t> m_transponderAddress{0};
    std::atomic<bool> m_transponderAddressSet{false};
    std::string m_promptText;
    std::string m_promptCaption;
    std::atomic<std::int32_t> m_promptTimeout{0};
    std::string m_displayText;
    std::string m_displayCaption;
    Timer m_runTimer;
    std::array<std::unique_ptr<ScriptCommsDriver>, kDriverKinds> m_drivers;
    std::atomic<ScriptCommsDriver*> m_currentDriver{nullptr};
    // The drivers the runtime also addresses by their own type (null until built).
    SlaveDriver* m_slaveDriver = nullptr;
    EtScriptDriver* m_etDriver = nullptr;
    std::atomic<bool> m_waiting{false};
    std::atomic<bool> m_receiveWaiting{false};
    std::atomic<bool> m_waitingForUser{false};
    // The end of the run asked for from a thread that may not end it itself.
    std::atomic<bool> m_endRequested{false};
    ByteSequence m_lastCheckedMessage;
    // The message a message check compares: the one whose code and address the wait accepted.
    ByteSequence m_candidateMessage;
    bool m_candidateReady = false;
    CheckSequence m_expectedSequence;
    Program m_program;
    // The loaded script's MODE, readable from any thread.
    std::atomic<std::int32_t> m_mode{0};
    std::string m_runScriptFileName;
    std::string m_inputEditText;
    std::atomic<std::int32_t> m_inputVariable{0};
    std::int32_t m_inputMinimum = 0;
    std::int32_t m_inputMaximum = 0;
    std::int32_t m_inputDefault = 0;
    std::string m_inputDefaultText;
    std::atomic<std::int32_t> m_checkResult{kCheckNone};
    // Its own leaf lock: the GUI thread fills it while the driver thread reads it.
    DeviceIpTable m_deviceIpTable;
    // The link counters of LOGSTATS COMMSTATS; without them a device reads as not available.
    std::atomic<const CommsStatistics*> m_commsStatistics{nullptr};
    std::atomic<std::int32_t> m_connectWaitScope{kScopeNone};
    std::atomic<std::int32_t> m_waitKind{kWaitNone};
    // Leaf lock of the packet buffers: stations hand packets in holding their own lock.
    mutable std::mutex m_packetMutex;
    std::array<ByteSequence, kAddresses> m_packetBuffers;
    // ---- Vehicle and alert tables, the Engineer's Terminal (ProcessorTables.cpp) ----
    ScriptTables m_tables;
    EngineersTerminalInterface m_engineersTerminal;
};
