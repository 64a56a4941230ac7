#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Configuration/FaultFlags.h"
#include "Configuration/InfoLineState.h"
#include "Configuration/IpDeviceSource.h"
#include "Configuration/SimulatedClock.h"
#include "Configuration/SimulatedMessageQueues.h"
#include "MultiThread/CriticalSection.h"
#include "Protocol/Frames/PrecisionTimestamp.h"
#include "Protocol/Lcc/LccAlertAcknowledge.h"
#include "Protocol/OperatingMode.h"
#include "Protocol/Records/ElectronicAddress.h"
#include "Protocol/Records/ExtendedStatus.h"
#include "Protocol/StationModelLookup.h"
#include "Protocol/Transponder/StationStatus.h"
#include "Protocol/Transponder/TransponderAlertAcknowledge.h"
#include "Utility/Timestamp.h"

namespace platform {
class UiEventQueue;
}

class DraskMessage;
class DynamicOutstation;
class FaultReport;
class FileTokenizer;
class LCC;
class SimulatedMessageBuilder;
class StaticOutstation;

// One transponder of the site: configured (read from the configuration file) or simulated (made
// by the simulated LCC from received site data). It owns its configured outstations in both forms
// (StaticOutstation and their DynamicOutstation run-time state) and the DynamicOutstation objects
// that answer as simulated outstations.
//
// The configured maps change only while a configuration is loaded or cleared (no link driver
// runs then) and are looked up without a lock. The maps of simulated, prepared and copied
// outstations change while links run: they are changed and looked up under the transponder's
// lock and share ownership with what a look-up returned, so an outstation in use on one thread
// survives its removal on another.
class Transponder : public TransponderLookup, public ConfiguredOutstations {
public:
    using OutstationPointer = std::shared_ptr<DynamicOutstation>;

    // A configured transponder; its addresses come from read().
    Transponder(LCC* lcc, platform::UiEventQueue* window);
    // A simulated transponder of the simulated LCC: (the LCC's control office, the LCC byte,
    // address, 0).
    Transponder(LCC* lcc, platform::UiEventQueue* window, std::uint8_t address,
                const std::string& geographicAddress);
    ~Transponder() override;
    Transponder(const Transponder&) = delete;
    Transponder& operator=(const Transponder&) = delete;

    // Empties the transponder's configuration and outstations; connection flags, station status
    // and fault flags stay.
    void clear();
    // Used by the simulated LCC when the transponder behind it must start again.
    void clearToInitialState();

    // Reads one transponder of the configuration file: electronic address, geographic address,
    // number of outstations and the outstations. Empties the error text first; on failure writes
    // one message and returns false.
    bool read(FileTokenizer& tokenizer, std::string& errorText, bool ipFlag, bool lccIpFlag);

    // Reads this transponder's entry of a simulation file: its outstations' traffic values and
    // alerts, handed to the configured outstations. Empties the error text first; on failure
    // writes one message and returns false. The result is kept as the simulation-loaded flag.
    bool readSimulation(FileTokenizer& tokenizer, std::string& errorText);

    // Enters a configured outstation and its run-time state under its outstation byte.
    void addOutstation(std::unique_ptr<StaticOutstation> outstation);
    // Enters the outstation's IP address text (IP configurations); an existing entry of the same
    // text takes the new address. Null does nothing.
    void addIpAddress(const StaticOutstation* outstation);

    std::uint8_t getAddress() const { return m_electronicAddress.getTransponder(); }
    ElectronicAddress getElectronicAddress() const { return m_electronicAddress; }
    std::string getGeographicAddress() const { return m_geographicAddress; }
    std::string getConfigurationFileName() const { return m_configurationFileName; }
    std::int32_t getNumberOfOutstations() const;
    std::int32_t getNumberOfSimOutstations() const;
    std::int32_t getNumberOfPreparedOutstations() const;
    // The owner's loaded flag.
    bool isLoaded() const;
    LCC* getLcc() const { return m_lcc; }
    platform::UiEventQueue* getWindow() const { return m_window; }
    void setAutoSimulateOutstations(bool on) { m_autoSimulateOutstations = on; }
    bool isAutoSimulateOutstations() const { return m_autoSimulateOutstations; }
    bool isSimulationLoaded() const { return m_simulationLoaded; }
    void setSimulationLoaded(bool loaded) { m_simulationLoaded = loaded; }
    bool isSiteDataReceived() const;
    void setSiteDataReceived(bool received);
    std::uint8_t getSoftwareModification() const { return m_softwareModification; }
    std::uint8_t getStoresTypeNumber() const { return m_storesTypeNumber; }
    PrecisionTimestamp getLastReceived() const;
    // The addresses of the configured outstations, ascending.
    std::vector<std::uint8_t> getOutstationAddresses() const;
    std::vector<std::uint8_t> getSimOutstationAddresses() const;

    // ---- Look-ups; null when absent.
    // The run-time state of a configured outstation (under the lock).
    DynamicOutstation* getOutstation(std::uint8_t address) const;
    // A simulated outstation (under the lock; the caller shares ownership).
    OutstationPointer getSimOutstation(std::uint8_t address) const;
    OutstationPointer getPreparedOutstation(std::uint8_t address) const;
    OutstationPointer getCopiedOutstation(std::uint8_t address) const;
    StaticOutstation* getStaticOutstation(std::uint8_t address) const override;
    // Exact, case-sensitive match of the whole text.
    StaticOutstation* getStaticOutstationByIpAddress(const std::string& ipAddress) const override;
    DynamicOutstation* getOutstationByIpAddress(const std::string& ipAddress) const;
    // The IP OAL mode: the old text no longer resolves, the outstation's OAL address does.
    void replaceIpAddress(const StaticOutstation* outstation, const std::string& oldIpAddress);

    // Simulated outstations made from received site data, and their removal.
    void addSimOutstation(const OutstationPointer& outstation);
    void removeSimOutstation(std::uint8_t address);
    void addCopiedOutstation(const OutstationPointer& outstation);

    // ---- Cycles: each outstation in address order, then one null, then from the first again.
    DynamicOutstation* getNextOutstation();
    // Only while site data was received; otherwise null and the position stays.
    OutstationPointer getNextSimOutstation();

    // ---- Connection state.
    void setConnected(bool connected);
    void setResponding(bool responding);
    void getConnectionState(bool& connected, bool& responding) const;
    void postCommsStatus() const;
    // The HDLC monitor saw a frame of the transponder.
    void noteFrameReceived(const DraskMessage* message, const PrecisionTimestamp& time);

    // ---- Resets.
    void resetDynamicData();
    // Sends its notification and waits for it: the caller holds no lock.
    void resetConnectionState();
    void resetOutstations();
    void refresh();

    // ---- Simulation.
    // With the switch "S": a simulated outstation for every configured one, reset, prepared.
    void createOutstationsFromConfiguration();
    void setTrafficDataInterval(std::int32_t seconds);
    void setContinuousAlertInterval(std::int32_t seconds);
    void setNormalMessageQueueSize(std::int32_t size);
    void setPriorityMessageQueueSize(std::int32_t size);

    // ---- The simulated transponder.
    // Back to the start of a simulation: INITIALISATION, no simulated outstations, faults
    // cleared and applied, queues empty, clock stopped.
    void resetSimulation();
    // The same after a RESET of the master: the transponder faults and the configuration CRC
    // stay.
    void restartSimulation();
    // Every simulated outstation goes; the cycle starts again from the first.
    void clearSimOutstations();
    // Made by the simulated LCC: it answers at LCC level and queues in the LCC's queues.
    bool isLccLevel() const { return m_lccLevel; }
    // The outgoing queues: DRASK ALERT first, each bounded by the LCC's settings at every
    // insertion. At LCC level the message goes to the LCC's queues under this address.
    void queueMessage(std::unique_ptr<DraskMessage> message);
    // Null unless connected and responding.
    std::unique_ptr<DraskMessage> takeNextMessage();
    std::int32_t getQueuedMessageCount() const;

    // ---- The simulated transponder's answers (TransponderSimulation.cpp). A returned reply is
    // the caller's to send; null for none.
    // A message of the real LCC, with the packet header's sequence numbers and the assembler's
    // packet-sequence error flag.
    std::unique_ptr<DraskMessage> processSimMessage(const DraskMessage& message, std::int32_t msn,
                                                    std::int32_t psn, bool sequenceError);
    // The simulated link went up or down: both flags take the value; the station status when
    // connecting.
    std::unique_ptr<DraskMessage> setSimConnected(bool connected);
    // The simulated device restarted: connected and responding, station status byte 2 keeps its
    // low five bits.
    std::unique_ptr<DraskMessage> makeStationStatusReply();
    // The window's reset of one simulated outstation at this transponder's or the LCC's level.
    void resetSimOutstation(std::uint8_t address, bool lccLevel);
    // With the switch "S": the prepared outstations that site data names.
    bool isSiteDataMismatch() const;

    // ---- Behind the simulated LCC (TransponderSimulation.cpp).
    // A message of the instation for this transponder; the LCC has checked the packet sequence.
    std::unique_ptr<DraskMessage> answerLccSimMessage(const DraskMessage& message, std::int32_t msn,
                                                      std::int32_t psn);
    // Back to its start state as a transponder just made by the simulated LCC.
    void prepareForSimulatedLcc();
    // The simulated LCC's time reaches the transponder, as an UPDATE TIME would.
    void startAtLcc(const Timestamp& time);
    // Link flags and station status flag take the value; the station status when connecting.
    std::unique_ptr<DraskMessage> setLccSimConnected(bool connected);
    // The transponder's own extended status that the simulated LCC reports.
    ExtendedStatus getExtendedStatus() const;
    // The window restarts the simulated transponder: reset, then its station status queued.
    void sendLccStationStatus();
    // Copies of the configured transponder's outstations with their simulation data, for the
    // addresses not yet copied.
    void copyOutstations(const Transponder& configured);

    // The simulated transponder's clock: the time last set plus the whole seconds since.
    Timestamp getCurrentTime() const;
    void setClock(const Timestamp& time);
    bool isClockSet() const;

    // ---- Received messages (the master side). The message stays the caller's; a returned
    // acknowledgement is the caller's to send.
    // A message of this transponder on the transponder link.
    std::unique_ptr<TransponderAlertAcknowledge> processMessage(const DraskMessage& message);
    // The HDLC monitor saw the transponder send the message.
    std::unique_ptr<TransponderAlertAcknowledge> receiveMessage(const DraskMessage& message,
                                                                const PrecisionTimestamp& time);
    // A message about this transponder on the LCC link.
    std::unique_ptr<LccAlertAcknowledge> handleLccMessage(const DraskMessage& message);
    // A fault of the transponder's link, on every configured and then every simulated outstation.
    void applyFaultToOutstations(const FaultReport& record);

    // ---- Station status.
    void getStationStatus(StationStatus& status) const;
    // Posts the station status notification; the received flag stays.
    void setStationStatus(const StationStatus& status);
    // Bit 0 of status byte 2; takes no lock, so an outstation's handler may ask.
    bool isNormalMode() const { return (m_statusByte2 & 0x01) != 0; }

    // ---- Faults.
    using FaultPointer = std::shared_ptr<FaultReport>;
    const FaultFlags& getFaultFlags() const { return m_faultFlags; }
    bool isFaultDataReceived() const;
    bool isStationStatusReceived() const;
    // Applies a record made from the values and keeps it; false (nothing kept, the identifier not
    // used) when it cannot be applied. remains: not 0 while the fault remains.
    bool addFault(std::uint64_t& id, std::uint8_t deviceType, std::uint8_t deviceAddress,
                  std::uint8_t faultType, std::uint8_t faultData, std::uint8_t remains);
    FaultPointer findFault(std::uint32_t idLow, std::uint32_t idHigh) const;
    std::int32_t getNumberOfFaults() const;
    // Counting through the transponder faults, then the outstation faults.
    FaultPointer getFault(std::int32_t index) const;
    // The record no longer remains and is applied again; it stays in its list.
    bool clearFault(std::uint32_t idLow, std::uint32_t idHigh);
    void removeFault(std::uint32_t idLow, std::uint32_t idHigh);
    // One record applied to the devices: an outstation fault to the simulated outstation, a
    // transponder fault to the transponder's flags. Null or any other device type: false.
    bool applyFault(const FaultReport* record);

    // TransponderLookup.
    const OutstationLookup* findStaticOutstation(std::uint8_t address) const override;
    const OutstationLookup* findSimOutstation(std::uint8_t address) const override;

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
    // "<geographic address> <electronic address>".
    std::string getName() const;
    // The title line of the transponder in the information view for the mode.
    std::string getConnectionText(OperatingMode mode) const;

private:
    void post(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) const;
    std::vector<OutstationPointer> simOutstationsSnapshot() const;
    void storeStationStatus(const StationStatus& status);
    void noteConnected();
    // The received handlers; both links share the record loops, each record taken by index
    // through getRecord(index, record), which is false for a record it cannot deliver.
    template <typename GetRecord>
    void applyFaultRecords(std::int32_t count, GetRecord getRecord);
    void applyOwnFault(const FaultReport& record);
    template <typename GetRecord>
    void applyDeviceSoftwareRecords(std::int32_t count, GetRecord getRecord);
    template <typename Record, typename GetRecord>
    void applyExtendedStatusRecords(std::int32_t count, GetRecord getRecord);
    void applyStationStatus(const StationStatus& status, bool alsoConnection);
    void applyResetAcknowledge(const ByteSequence& bytes);
    // The configured outstation's part of an alert or traffic data; the acknowledgement's two
    // bytes when the alert has all its bytes.
    template <typename Message>
    bool applyAlertMessage(const Message& message, std::uint8_t& address,
                           std::uint8_t& sequenceNumber);
    template <typename Message>
    void applyTrafficMessage(const Message& message);
    void updateFaultsFlag();
    void resetSimulationState(bool restart);
    // The messages the simulated outstations send at this transponder's level.
    const SimulatedMessageBuilder& outstationBuilder() const;
    // ---- Helpers of the simulated transponder's answers; the lock is held.
    std::unique_ptr<DraskMessage> makeReject(std::uint8_t code, std::int32_t msn, std::int32_t psn,
                                             std::uint8_t reason, const ByteSequence& detail) const;
    std::unique_ptr<DraskMessage> checkMode(std::uint8_t code, std::int32_t msn,
                                            std::int32_t psn) const;
    std::unique_ptr<DraskMessage> makeStationStatusMessage() const;
    void addToStatusByte2(std::uint8_t bits);
    void setSiteDataStatus(std::uint16_t crc);
    // A new simulated outstation at its start state; false (nothing made) for an address that
    // the site data repeats.
    bool makeSimOutstation(std::uint8_t address);
    std::unique_ptr<DraskMessage> applySiteData(const DraskMessage& message);
    std::unique_ptr<DraskMessage> applyPreparedSiteData(const DraskMessage& message,
                                                        std::int32_t msn, std::int32_t psn);
    std::unique_ptr<DraskMessage> applyLccSiteData(const DraskMessage& message);
    void applyUpdateTime(const Timestamp& time, const DraskMessage& message);
    void applyLccUpdateTime(const Timestamp& time, std::uintptr_t timeWParam,
                            std::intptr_t timeLParam);
    std::unique_ptr<DraskMessage> answerDeviceData(std::uint8_t address,
                                                   const DraskMessage& message, std::int32_t msn,
                                                   std::int32_t psn);
    std::unique_ptr<DraskMessage> answerFaultReport();
    std::unique_ptr<DraskMessage> answerList(const DraskMessage& message, std::int32_t msn,
                                             std::int32_t psn);
    // RESET at either level: the simulation starts again and reports the station status.
    void restartOnReset();
    std::unique_ptr<DraskMessage> dispatchSimMessage(const DraskMessage& message, std::int32_t msn,
                                                     std::int32_t psn);
    std::unique_ptr<DraskMessage> dispatchLccSimMessage(const DraskMessage& message,
                                                        std::int32_t msn, std::int32_t psn);

    LCC* m_lcc;
    bool m_lccLevel = false;
    std::uint8_t m_softwareModification = 1;
    std::uint8_t m_storesTypeNumber = 206;
    ElectronicAddress m_electronicAddress;
    std::string m_geographicAddress;
    std::string m_configurationFileName;
    std::map<std::uint8_t, std::unique_ptr<StaticOutstation>> m_staticOutstations;
    std::map<std::uint8_t, std::unique_ptr<DynamicOutstation>> m_outstations;
    std::map<std::uint8_t, OutstationPointer> m_simOutstations;
    std::map<std::uint8_t, OutstationPointer> m_preparedOutstations;
    std::map<std::uint8_t, OutstationPointer> m_copiedOutstations;
    std::map<std::string, std::uint8_t> m_ipMap;
    FaultFlags m_faultFlags{FaultFlags::Form::Transponder};
    platform::UiEventQueue* m_window;
    std::atomic<bool> m_connected{false};
    std::atomic<bool> m_responding{false};
    PrecisionTimestamp m_lastReceived{0, 0, 0, 0};
    mutable CriticalSection m_lock;
    bool m_faultDataReceived = false;
    bool m_stationStatusReceived = false;
    bool m_clockSet = false;
    bool m_siteDataReceived = false;
    SimulatedClock m_clock;
    // The simulated transponder's faults by device type 7 and 6 in the order of addition. The
    // lists own the records; a record found stays valid for its finder after a removal.
    std::vector<FaultPointer> m_transponderFaults;
    std::vector<FaultPointer> m_outstationFaults;
    // The next address the cycles look from (256: past the last).
    std::int32_t m_outstationCursor = 0;
    std::int32_t m_simOutstationCursor = 0;
    SimulatedMessageQueues<std::unique_ptr<DraskMessage>> m_queues;
    std::uint64_t m_faultIdCounter = 0;
    StationStatus m_stationStatus;
    // Status byte 2 of m_stationStatus, readable without the lock.
    std::atomic<std::uint8_t> m_statusByte2{0};
    ExtendedStatus m_extendedStatus;
    bool m_autoSimulateOutstations = false;
    bool m_siteDataMismatch = false;
    bool m_simulationLoaded = false;
};
