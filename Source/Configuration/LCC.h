#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Configuration/FaultFlags.h"
#include "Configuration/InfoLineState.h"
#include "Configuration/IpDeviceSource.h"
#include "Configuration/SimulatedClock.h"
#include "MultiThread/CriticalSection.h"
#include "Protocol/Frames/PrecisionTimestamp.h"
#include "Protocol/Lcc/LccAlertAcknowledge.h"
#include "Protocol/OperatingMode.h"
#include "Protocol/Records/ElectronicAddress.h"
#include "Protocol/StationModelLookup.h"
#include "Protocol/Transponder/StationStatus.h"
#include "Utility/Timestamp.h"

namespace platform {
class UiEventQueue;
}

class DraskMessage;
class FaultReport;
class FileTokenizer;
class LoadingProgress;
class SimLccSiteData;
class Transponder;

// The root of the station model and of the site's configuration: what the configuration file
// says above the transponders, the configured transponders, the LCC's own state on the
// Instation-LCC link, the transponders the simulated LCC makes, and the simulation options every
// simulated outstation gets. Every object below it posts its notifications to the same window.
//
// Locks are taken in the order LCC, transponder, outstation. Configured transponders change only
// while a configuration is loaded or cleared and are looked up without a lock; the simulated
// transponders change while links run and are changed and looked up under the LCC's lock, the
// caller sharing ownership of what it found.
class LCC : public LccLookup, public LccIpSettings {
public:
    using TransponderPointer = std::shared_ptr<Transponder>;

    // The text of a configuration file that ends before everything it announces was read.
    static constexpr const char* kUnexpectedEndText = "Unexpected end of configuration file";

    explicit LCC(platform::UiEventQueue* window);
    ~LCC() override;
    LCC(const LCC&) = delete;
    LCC& operator=(const LCC&) = delete;

    // Empties the configuration and both transponder maps; IP settings, options, connection
    // flags, station status and fault data stay.
    void clear();
    void resetDynamicData();
    // Sends its notification and waits for it: the caller holds no lock.
    void resetConnectionState();

    // Reads a configuration file (the layout by its extension: ".MCF", ".M2T" or any other).
    // Empties the model first; on failure writes one message and returns false, keeping the head
    // items and the transponders read before the failure.
    bool readConfiguration(FileTokenizer& tokenizer, std::string& errorText, bool ipFlag);

    // Reads a simulation file after its first token (the configuration file, already loaded):
    // the transponders' entries. Empties the error text first; on failure writes one message and
    // returns false. The result is kept as the loaded and simulation-loaded flags; on success the
    // file name becomes the simulation file name.
    bool readSimulation(FileTokenizer& tokenizer, std::string& errorText);
    // The texts of the simulation file's items.
    static constexpr const char* kNumberOfTranspondersText = "Number of transponders out-of-range";
    static constexpr const char* kInvalidTransponderText = "Invalid transponder electronic address";
    static constexpr const char* kTransponderMismatchText =
        "Transponder electronic address does not match with configuration file";

    // Enters a configured transponder under its transponder byte.
    void addTransponder(std::unique_ptr<Transponder> transponder);
    void setAutoSimulateOutstations(bool on) { m_autoSimulateOutstations = on; }
    bool isAutoSimulateOutstations() const { return m_autoSimulateOutstations; }

    std::string getConfigurationFileName() const { return m_configurationFileName; }
    std::string getSimulationFileName() const { return m_simulationFileName; }
    std::string getDataIssue() const { return m_dataIssue; }
    std::string getDescription() const { return m_description; }
    std::string getGeographicAddress() const { return m_geographicAddress; }
    ElectronicAddress getElectronicAddress() const { return m_electronicAddress; }
    ElectronicAddress getControlOfficeElectronicAddress() const { return m_controlOfficeAddress; }
    std::string getInstationIpAddress() const { return m_instationIpAddress; }
    std::string getInstationSubnetMask() const { return m_instationSubnetMask; }
    std::string getLccIpAddress() const { return m_lccIpAddress; }
    std::string getLccSubnetMask() const override { return m_lccSubnetMask; }
    std::string getLccGateway() const override { return m_lccGateway; }
    std::string getNtpIpAddress() const { return m_ntpIpAddress; }
    std::string getNtpSubnetMask() const { return m_ntpSubnetMask; }
    std::int32_t getLccPort() const { return m_lccPort; }
    // "address:port".
    std::string getLccEndpointText() const override;
    bool isIpConfiguration() const { return m_ipConfiguration; }
    bool isLoaded() const { return m_loaded; }
    bool isSimulationLoaded() const { return m_simulationLoaded; }
    std::string getMcfVersionText() const { return m_mcfVersion; }
    // 1 for an MCF file of version "1.1"; 0 for "1.0" and any other file.
    std::int32_t getMcfVersion() const;
    // The LCC byte of the electronic address.
    std::uint8_t getAddress() const override { return m_electronicAddress.getLcc(); }
    std::uint8_t getControlOfficeAddress() const { return m_electronicAddress.getControlOffice(); }
    std::uint8_t getSoftwareModification() const { return m_softwareModification; }
    std::uint8_t getStoresTypeNumber() const { return m_storesTypeNumber; }
    PrecisionTimestamp getLastReceived() const { return m_lastReceived; }
    platform::UiEventQueue* getWindow() const { return m_window; }

    // ---- Look-ups; null when absent.
    Transponder* getTransponder(std::uint8_t address) const;
    TransponderPointer getSimTransponder(std::uint8_t address) const;
    std::int32_t getNumberOfTransponders() const;
    std::int32_t getNumberOfSimTransponders() const;
    std::vector<std::uint8_t> getTransponderAddresses() const;
    std::vector<std::uint8_t> getSimTransponderAddresses() const;
    // The simulated LCC's transponders made from received site data, and their removal.
    void addSimTransponder(const TransponderPointer& transponder);
    void removeSimTransponder(std::uint8_t address);

    // ---- Connection state.
    void setConnected(bool connected);
    void setResponding(bool responding);
    void getConnectionState(bool& connected, bool& responding) const;

    // ---- Simulation options, handed to every configured transponder.
    void setTrafficDataInterval(std::int32_t seconds);
    void setContinuousAlertInterval(std::int32_t seconds);
    void setNormalMessageQueueSize(std::int32_t size);
    void setPriorityMessageQueueSize(std::int32_t size);
    std::int32_t getTrafficDataInterval() const { return m_trafficDataInterval; }
    std::int32_t getContinuousAlertInterval() const { return m_contAlertInterval; }
    std::int32_t getNormalMessageQueueSize() const { return m_normalMsgQueueSize; }
    std::int32_t getPriorityMessageQueueSize() const { return m_priorityMsgQueueSize; }

    // ---- The LCC and NTP server addresses of the IP gateway modes, added to the network adapter
    // at that list position while the mode runs. An add gives the result and error text of the
    // adapter's add; one still held from an earlier add is removed first, so none is left behind.
    // A removal is false when nothing is held, and forgets what it removed: a second one removes
    // nothing.
    bool addLccIpAddress(std::int32_t adapterIndex, const std::string& ipAddress,
                         const std::string& subnetMask, std::string& errorText);
    bool addNtpIpAddress(std::int32_t adapterIndex, const std::string& ipAddress,
                         const std::string& subnetMask, std::string& errorText);
    bool removeLccIpAddress();
    bool removeNtpIpAddress();

    // Not owned; only the Transponder Simulation mode entry sets it.
    void setImportForm(LoadingProgress* progress) { m_progressDisplay = progress; }
    // At the start of a simulation mode: every transponder back to its start state, with the
    // switch "S" their simulated outstations prepared from the configuration.
    void prepareSimulation();
    void refresh();

    // ---- The simulated LCC.
    // Back to the start of a simulation: INITIALISATION, no simulated transponders, faults
    // cleared and applied, queues empty, clock stopped.
    void resetSimulation();
    // The same after a RESET of the instation: the LCC's own faults and the counter stay.
    void restartSimulation();
    void clearSimTransponders();
    // The outgoing queues, each entry with the address it goes to: DRASK ALERT first, each
    // bounded by the settings at every insertion. They have a lock of their own, taken last, so
    // a simulated transponder may queue while it holds its own lock.
    void queueMessage(std::unique_ptr<DraskMessage> message, std::uint8_t address);
    // Null unless connected and responding.
    std::unique_ptr<DraskMessage> takeNextMessage(std::uint8_t& address);
    std::int32_t getQueuedMessageCount() const;

    // ---- The simulated LCC's answers (LCCSimulation.cpp). A returned reply is the caller's to
    // send to the address (an LCC-link message when the address is the LCC's own); null for none.
    // A message of the instation for the address, with the packet header's sequence numbers and
    // the assembler's packet-sequence error flag: the LCC's own, or a simulated transponder's.
    std::unique_ptr<DraskMessage> processSimMessage(std::uint8_t address,
                                                    const DraskMessage& message, std::int32_t msn,
                                                    std::int32_t psn, bool sequenceError);
    // The LAPB link went up or down: both flags take the value; the station status when
    // connecting.
    std::unique_ptr<DraskMessage> setSimConnected(bool connected);
    // The simulated device restarted: connected and responding, station status byte 2 keeps its
    // low five bits.
    std::unique_ptr<DraskMessage> makeStationStatusReply();
    // SITE DATA for the LCC: its simulated transponders made afresh, reported and started.
    std::unique_ptr<DraskMessage> applySiteData(const SimLccSiteData& message);
    // A simulated transponder of that address, with the configured one's geographic address and,
    // when a simulation is loaded, copies of its outstations. False (nothing made) when the
    // address is already simulated.
    bool addSimTransponder(std::uint8_t address);
    // The simulated transponder of that address back to its start state, if there is one.
    void prepareSimTransponder(std::uint8_t address);

    // The simulated LCC's clock.
    Timestamp getCurrentTime() const;
    void setClock(const Timestamp& time);

    // ---- Received messages (the master side of the LCC link). The address is the one the link
    // gave: the LCC's own, or a transponder's. The message stays the caller's; a returned
    // acknowledgement is the caller's to send.
    std::unique_ptr<LccAlertAcknowledge> processMessage(std::uint8_t address,
                                                        const DraskMessage& message);

    // ---- Station status.
    void getStationStatus(StationStatus& status) const;
    // Posts the station status notification; the received flag stays.
    void setStationStatus(const StationStatus& status);
    // Bit 0 of status byte 2.
    void isNormalMode(bool& normal) const;
    // Sets or clears bit 0 of status byte 2; posts the mode, then the station status.
    void setNormalMode(bool normal);

    // ---- Faults.
    using FaultPointer = std::shared_ptr<FaultReport>;
    const FaultFlags& getFaultFlags() const { return m_faultFlags; }
    bool isFaultDataReceived() const;
    bool isStationStatusReceived() const;
    // Applies a record made from the values and keeps it; false (nothing kept, the identifier not
    // used) when it cannot be applied. remains: not 0 while the fault remains.
    bool addFault(std::uint64_t& id, std::uint8_t deviceType, std::uint8_t deviceAddress,
                  std::uint8_t faultType, std::uint8_t faultData, std::uint8_t remains,
                  std::uint8_t transponderAddress);
    FaultPointer findFault(std::uint32_t idLow, std::uint32_t idHigh) const;
    std::int32_t getNumberOfFaults() const;
    // Counting through the LCC faults, the transponder faults, then the outstation faults.
    FaultPointer getFault(std::int32_t index) const;
    // The same without the LCC faults.
    FaultPointer getTransponderLevelFault(std::int32_t index) const;
    // The record no longer remains and is applied again; it stays in its list.
    bool clearFault(std::uint32_t idLow, std::uint32_t idHigh, std::uint8_t& deviceAddress);
    void removeFault(std::uint32_t idLow, std::uint32_t idHigh);
    // Drops the records of a simulated transponder and of its outstations; nothing is posted.
    void forgetTransponderFaults(std::uint8_t address);
    // One record applied to the simulated devices or the LCC's own flags.
    bool applyFault(const FaultReport* record, std::uint8_t transponderAddress);

    // LccLookup.
    std::uint8_t getLccAddress() const override { return getAddress(); }
    const TransponderLookup* findTransponder(std::uint8_t address) const override;
    const TransponderLookup* findSimTransponder(std::uint8_t address) const override;

    CriticalSection& getLock() const { return m_lock; }

    // ---- Information texts (bodies in StationStatusTexts.cpp and StationNames.cpp). Each reads
    // the device under its lock and changes nothing; a line is its fallback with state Unknown
    // until its data has been received.
    InfoLineState getMainsText(std::string& text) const;
    InfoLineState getBatteryChargerText(std::string& text) const;
    InfoLineState getLineHoggingText(std::string& text) const;
    InfoLineState getBatteryText(std::string& text) const;
    InfoLineState getExceptionText(std::string& text) const;
    InfoLineState getModeText(std::string& text) const;
    InfoLineState getConfigurationCheckText(std::string& text) const;
    InfoLineState getMasterLinkText(std::string& text) const;
    InfoLineState getSlaveCommsStatusText(std::string& text) const;
    InfoLineState getFaultsText(std::string& text) const;
    InfoLineState getLinkRetriesThresholdText(std::int32_t link, std::string& text) const;
    InfoLineState getPollTxCounterText(std::int32_t link, std::string& text) const;
    InfoLineState getRetriesCounterText(std::int32_t link, std::string& text) const;
    InfoLineState getSoftwareModificationText(std::string& text) const;
    InfoLineState getStoresTypeNumberText(std::string& text) const;
    InfoLineState getTimestampText(std::string& text) const;
    // "<electronic address> <geographic address>".
    std::string getName() const;
    std::string getControlOfficeName() const;
    // The title line of the LCC in the information view for the mode.
    std::string getConnectionText(OperatingMode mode) const;

private:
    void post(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) const;
    std::vector<TransponderPointer> simTranspondersSnapshot() const;
    void applyLccStationStatus(const StationStatus& status);
    void applyLccFaultRecords(const DraskMessage& message);
    void applyResetAcknowledge(const ByteSequence& bytes);
    std::int32_t countOwnFaults() const;
    std::int32_t countTransponderFaults(std::uint8_t address) const;
    void updateFaultsFlag();
    void resetSimulationState(bool restart);
    void updateTransponderFaultsFlag(std::uint8_t address);
    // ---- Helpers of the simulated LCC's answers; the lock is held.
    std::unique_ptr<DraskMessage> makeReject(std::uint8_t code, std::int32_t msn, std::int32_t psn,
                                             std::uint8_t reason, const ByteSequence& detail) const;
    std::unique_ptr<DraskMessage> makeStationStatusMessage() const;
    void addToStatusByte2(std::uint8_t bits);
    std::unique_ptr<DraskMessage> dispatchSimMessage(const DraskMessage& message, std::int32_t msn,
                                                     std::int32_t psn);
    std::unique_ptr<DraskMessage> answerFaultReport();
    std::unique_ptr<DraskMessage> answerExtendedStatus(const DraskMessage& message,
                                                       std::int32_t msn, std::int32_t psn);
    bool readHead(FileTokenizer& tokenizer, std::string& errorText, bool siteFile, int startState,
                  bool& ipFlag, std::int32_t& announced);

    std::string m_configurationFileName;
    std::string m_simulationFileName;
    bool m_loaded = false;
    std::string m_mcfVersion;
    ElectronicAddress m_controlOfficeAddress;
    std::string m_description;
    std::string m_dataIssue;
    std::string m_instationIpAddress;
    std::string m_instationSubnetMask;
    ElectronicAddress m_electronicAddress;
    std::string m_geographicAddress;
    std::string m_lccIpAddress;
    std::string m_lccSubnetMask;
    std::string m_lccGateway;
    std::int32_t m_lccPort = 0;
    std::string m_ntpIpAddress;
    std::string m_ntpSubnetMask;
    std::map<std::uint8_t, std::unique_ptr<Transponder>> m_transponders;
    std::map<std::uint8_t, TransponderPointer> m_simTransponders;
    platform::UiEventQueue* m_window;
    std::atomic<std::int32_t> m_trafficDataInterval{60};
    std::atomic<std::int32_t> m_contAlertInterval{0};
    std::atomic<std::int32_t> m_normalMsgQueueSize{0};
    std::atomic<std::int32_t> m_priorityMsgQueueSize{0};
    std::atomic<bool> m_responding{false};
    std::atomic<bool> m_connected{false};
    FaultFlags m_faultFlags{FaultFlags::Form::Lcc};
    bool m_faultDataReceived = false;
    bool m_stationStatusReceived = false;
    StationStatus m_stationStatus;
    mutable CriticalSection m_lock;
    PrecisionTimestamp m_lastReceived{0, 0, 0, 0};
    // The simulated LCC's faults by device type 8, 7 and 6 in the order of addition. The lists
    // own the records; a record found stays valid for its finder after a removal.
    std::vector<FaultPointer> m_lccFaults;
    std::vector<FaultPointer> m_transponderFaults;
    std::vector<FaultPointer> m_outstationFaults;
    std::uint64_t m_faultIdCounter = 0;
    SimulatedClock m_clock;
    // The simulated LCC's outgoing queues, each entry with the address it goes to, and their
    // lock (the innermost of the model).
    mutable std::mutex m_queueLock;
    std::deque<std::pair<std::uint8_t, std::unique_ptr<DraskMessage>>> m_priorityQueue;
    std::deque<std::pair<std::uint8_t, std::unique_ptr<DraskMessage>>> m_normalQueue;
    std::uint8_t m_softwareModification = 1;
    std::uint8_t m_storesTypeNumber = 206;
    bool m_clockSet = false;
    bool m_siteDataReceived = false;
    bool m_autoSimulateOutstations = false;
    LoadingProgress* m_progressDisplay = nullptr;
    bool m_simulationLoaded = false;
    // The GUI thread adds and removes; a script thread may remove the LCC address as well.
    std::atomic<std::uint32_t> m_lccIpContext{0};
    std::atomic<std::uint32_t> m_ntpIpContext{0};
    bool m_ipConfiguration = false;
};
