#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Configuration/InfoLineState.h"
#include "Configuration/SimulatedClock.h"
#include "Configuration/SimulatedMessageBuilder.h"
#include "Configuration/SimulatedMessageQueues.h"
#include "MultiThread/CriticalSection.h"
#include "Protocol/Frames/PrecisionTimestamp.h"
#include "Protocol/OperatingMode.h"
#include "Protocol/Outstation/AlertAcknowledge.h"
#include "Protocol/Records/AlgorithmParameters.h"
#include "Protocol/Records/CommonConfiguration.h"
#include "Protocol/Records/ExtendedStatus.h"
#include "Protocol/Records/LoopConfiguration.h"
#include "Protocol/Records/SiteControlData.h"
#include "Protocol/Records/SiteParameters.h"
#include "Protocol/StationModelLookup.h"
#include "Utility/Timeout.h"
#include "Utility/Timestamp.h"

namespace platform {
class UiEventQueue;
}

class DeviceModification;
class DraskMessage;
class FaultReport;
class LCC;
class LccDraskAlert;
class LccTrafficData;
class Transponder;
class TransponderDraskAlert;
class TransponderTrafficData;

// The run-time state of one outstation as the program knows it, and the engine of a simulated
// outstation. On the master side it records what the real outstation reports; in the simulation
// modes it answers as the outstation. Every change is posted to the main window with wParam the
// outstation address and lParam its transponder's address.
//
// Every operation that reads or writes members holds the object's lock for its whole length,
// except the identity, connection-flag, notification, lane-count and settings operations, which
// touch single fields. The lock is the innermost of the model: LCC, transponder, outstation.
class DynamicOutstation : public OutstationLookup {
public:
    static constexpr int kNumberOfSites = 4;
    static constexpr int kTrafficGroups = 16;
    static constexpr int kVehicleRecords = 127;
    static constexpr int kContinuousAlerts = 20;
    // Lane entries a traffic group may have: DEVICE DATA gives them in one byte.
    static constexpr int kMaximumEntriesPerGroup = 255;
    // The index of the traffic-data algorithm among the eight ("Algorithm 3" in texts).
    static constexpr int kTrafficAlgorithm = 2;

    // Alert types of all three links.
    static constexpr int kAlertReserved = 0;
    static constexpr int kAlertHiocc1 = 1;
    static constexpr int kAlertFlowThreshold = 2;
    static constexpr int kAlertSpeedThreshold = 3;
    static constexpr int kAlertHiocc2 = 4;
    static constexpr int kAlertVehiclePresence = 5;

    // HIOCC1 and HIOCC2: the alert state of one site, or one alert entry of the simulation file
    // (the last five fields belong to the entries only).
    struct Alerts {
        std::array<std::uint8_t, 8> flags{};  // byte i = bit i of the lane ALERT/CLEAR byte
        Timestamp time{0, 0, 0};
        std::int32_t sequenceNumber = 0;
        bool active = false;
        std::int32_t site = 0;
        std::int32_t delay = 0;
        std::int32_t repeat = 0;
        bool unconditional = false;
        std::unique_ptr<Timeout> timer;
    };
    // Flow threshold.
    struct FlowBand {
        std::int32_t band = 0;
        Timestamp time{0, 0, 0};
        std::int32_t sequenceNumber = 0;
        bool active = false;
        std::int32_t site = 0;
        std::int32_t delay = 0;
        std::int32_t repeat = 0;
        bool unconditional = false;
        std::unique_ptr<Timeout> timer;
    };
    // Speed threshold and vehicle presence.
    struct SpeedBand {
        Timestamp time{0, 0, 0};
        std::int32_t sequenceNumber = 0;
        std::int32_t band = 0;
        bool active = false;
        std::int32_t site = 0;
        std::int32_t delay = 0;
        std::int32_t repeat = 0;
        bool unconditional = false;
        std::unique_ptr<Timeout> timer;
    };
    // One lane entry of a traffic group; 255 means no data.
    struct LaneStatistics {
        std::int32_t speed = 0;
        std::int32_t flow1 = 0;
        std::int32_t flow2 = 0;
        std::int32_t flow3 = 0;
        std::int32_t flow4 = 0;
        std::int32_t headway = 0;
        std::int32_t occupancy = 0;
    };
    // One traffic group: a site and a lane (15 = all lanes) with its lane entries.
    struct TrafficStats {
        std::int32_t site = 0;
        std::int32_t lane = 0;
        std::vector<LaneStatistics> lanes;  // laneCount entries
        std::int32_t laneCount() const { return static_cast<std::int32_t>(lanes.size()); }
    };
    struct Vehicle_Data {
        std::int32_t site = 0;
        std::int32_t lane = 0;
        std::int32_t speed = 0;
        std::int32_t length = 0;
        std::int32_t headway = 0;
    };
    struct ContinuousAlert {
        std::int32_t site = 0;
        std::int32_t type = 0;
        std::int32_t value = 0;
        bool used = false;
    };
    // Where the fields of a TRAFFIC DATA sit on each link.
    enum class TrafficLayout {
        Outstation,
        Transponder,
        Lcc
    };

    // A simulated outstation; the four settings come from the LCC's simulation options.
    DynamicOutstation(Transponder* transponder, std::uint8_t address,
                      platform::UiEventQueue* window, std::int32_t trafficDataInterval,
                      std::int32_t contAlertInterval, std::int32_t normalMsgQueueSize,
                      std::int32_t priorityMsgQueueSize, LCC* lcc);
    // A configured outstation (also the copies the simulated LCC makes).
    DynamicOutstation(Transponder* transponder, std::uint8_t address,
                      platform::UiEventQueue* window, LCC* lcc);
    ~DynamicOutstation() override;
    DynamicOutstation(const DynamicOutstation&) = delete;
    DynamicOutstation& operator=(const DynamicOutstation&) = delete;

    // ---- Identity and connection.
    std::uint8_t getAddress() const { return m_address; }
    // The owner's address: the lParam of every notification.
    std::uint8_t getTransponderAddress() const;
    Transponder* getTransponder() const { return m_transponder; }
    LCC* getLcc() const { return m_lcc; }
    void setConnected(bool connected);
    void setResponding(bool responding);
    void getConnectionState(bool& connected, bool& responding) const;
    // Both flags false; the notification is sent and waited for, so no lock may be held.
    void disconnect();

    // ---- Accessors of the panels, the router and the information view.
    void setDeviceModification(std::uint8_t softwareModification, std::uint8_t storesTypeNumber);
    void getDeviceModification(std::uint8_t& softwareModification,
                               std::uint8_t& storesTypeNumber) const;
    bool isDeviceModificationKnown() const;
    bool isExtendedStatusKnown() const;
    ExtendedStatus& getExtendedStatus() { return m_extendedStatus; }
    void copyExtendedStatus(ExtendedStatus& status) const;
    void setExtendedStatus(const ExtendedStatus& status);
    std::uint16_t getConfigurationCheck() const;
    AlgorithmParameters& getAlgorithmParameters() { return m_algorithmParameters; }
    LoopConfiguration& getLoopConfiguration() { return m_loopConfiguration; }
    SiteParameters& getSiteParameters() { return m_siteParameters; }
    SiteControlData& getSiteControlData() { return m_siteControlData; }
    CommonConfiguration& getCommonConfiguration() { return m_commonConfiguration; }
    std::int32_t getNumberOfSites() const;
    std::uint16_t getConfigurationCrc() const;
    bool isDeviceDataReceived() const;
    bool isOutstationControlReceived() const;
    bool isTimeReceived() const;
    std::uint32_t getAlertRepeatMs() const;
    PrecisionTimestamp getLastReceived() const;

    // The simulated clock: the time last set plus the whole seconds since, wrapped at 24 hours;
    // 00:00:00 before any time was set.
    Timestamp getCurrentTime() const;
    // Sets the simulated clock (an UPDATE TIME of the master).
    void setClock(const Timestamp& time);

    // ---- Settings (single fields, no lock).
    void setTrafficDataInterval(std::int32_t seconds);
    void setContinuousAlertInterval(std::int32_t seconds);
    void setNormalMessageQueueSize(std::int32_t size);
    void setPriorityMessageQueueSize(std::int32_t size);
    std::int32_t getTrafficDataInterval() const { return m_trafficDataInterval; }
    std::int32_t getContinuousAlertInterval() const { return m_contAlertInterval; }
    std::int32_t getNormalMessageQueueSize() const { return m_normalMsgQueueSize; }
    std::int32_t getPriorityMessageQueueSize() const { return m_priorityMsgQueueSize; }

    // ---- Traffic data.
    void getTrafficDataHeader(Timestamp& time, std::uint8_t& selection, std::uint16_t& crc,
                              std::int32_t& groupCount) const;
    void setTrafficDataHeader(std::uint8_t selection, std::uint16_t crc, std::int32_t groupCount,
                              bool alsoPending);
    void setPendingTrafficDataHeader(std::uint8_t selection, std::uint16_t crc,
                                     std::int32_t groupCount);
    // Outputs untouched for a group outside 0..group count - 1 or a lane entry the group lacks.
    void getTrafficData(std::int32_t group, std::int32_t laneEntry, std::int32_t& site,
                        std::int32_t& lane, std::uint8_t& speed, std::uint8_t& flow1,
                        std::uint8_t& flow2, std::uint8_t& flow3, std::uint8_t& flow4,
                        std::uint8_t& headway, std::uint8_t& occupancy) const;
    // Only for a lane entry below the entries per group of the received algorithm parameters
    // and a group 0..15; the values the selection does not name stay. No notification.
    void setTrafficData(std::int32_t laneEntry, std::uint8_t selection, std::int32_t group,
                        std::int32_t site, std::int32_t lane, std::uint8_t speed,
                        std::uint8_t flow1, std::uint8_t flow2, std::uint8_t flow3,
                        std::uint8_t flow4, std::uint8_t headway, std::uint8_t occupancy,
                        bool alsoPending);
    void setPendingTrafficData(std::int32_t laneEntry, std::uint8_t selection, std::int32_t group,
                               std::int32_t site, std::int32_t lane, std::uint8_t speed,
                               std::uint8_t flow1, std::uint8_t flow2, std::uint8_t flow3,
                               std::uint8_t flow4, std::uint8_t headway, std::uint8_t occupancy);
    std::int32_t getEntriesPerGroup() const { return m_entriesPerGroup; }
    // Lane entries per group: every group of the three sets is re-sized to it (0..255).
    void setEntriesPerGroup(std::int32_t entries);
    void clearLaneCount();
    // The entries per group the received algorithm parameters give: byte 1 of the traffic-data
    // algorithm (index 2, "Algorithm 3" in texts), 1 when that byte is 0 or missing, 0 when the
    // algorithm has no parameters.
    std::int32_t getReceivedEntriesPerGroup() const;
    std::int32_t getVehicleRecordCount() const;
    // A copy of a vehicle record; false for an index outside the stored records.
    bool getVehicleRecord(std::int32_t index, Vehicle_Data& record) const;
    Timestamp getVehicleTime() const;

    // Copies of the per-site alert records (site 1..4); false for another site.
    bool getHiocc1Alert(std::int32_t site, std::array<std::uint8_t, 8>& flags, Timestamp& time,
                        std::int32_t& sequenceNumber, bool& active) const;
    bool getHiocc2Alert(std::int32_t site, std::array<std::uint8_t, 8>& flags, Timestamp& time,
                        std::int32_t& sequenceNumber, bool& active) const;
    bool getBandAlert(std::int32_t type, std::int32_t site, std::int32_t& band, Timestamp& time,
                      std::int32_t& sequenceNumber, bool& active) const;

    // ---- Resets.
    // Back to the just-constructed dynamic state; simulation-file data, settings and lane
    // counts stay.
    void clearDynamicState();
    // clearDynamicState, then postRefresh.
    void resetDynamicData();
    // clearDynamicState, then the state of an outstation that has just started up.
    void reset();
    // Every notification of the object, in the information view's order.
    void postRefresh();

    // ---- Received outstation data (the master side).
    // Outstation link: notes the time and the link, then processMessage.
    std::unique_ptr<AlertAcknowledge> receiveMessage(const DraskMessage& message,
                                                     const PrecisionTimestamp& time);
    // By class: a DEVICE MODIFICATION REPLY or EXTENDED STATUS REPLY is stored; a DRASK ALERT,
    // TRAFFIC DATA or VEHICLE DATA is applied. Returns the acknowledgement of an alert.
    std::unique_ptr<AlertAcknowledge> processMessage(const DraskMessage& message);
    // The HDLC monitor saw the master send this outstation a message.
    void noteFrameReceived(const DraskMessage& message, const PrecisionTimestamp& time);

    // The shared cores, from plain values (all three links).
    void applyDeviceModificationValues(std::uint8_t softwareModification,
                                       std::uint8_t storesTypeNumber);
    // One outstation's entry of an EXTENDED STATUS DATA, or a reply's status.
    void applyExtendedStatus(const ExtendedStatus& status, const PrecisionTimestamp& time);
    // One alert into the record of its site; false (nothing changed or posted) for a site
    // outside 1..4. A type above 5 changes no record.
    bool applyAlert(const Timestamp& time, std::int32_t type, std::int32_t sequenceNumber,
                    std::int32_t site, std::uint8_t laneByte);
    // A whole TRAFFIC DATA of the given layout. A message shorter than the layout's minimum
    // changes nothing.
    void applyTrafficBytes(const ByteSequence& bytes, TrafficLayout layout);
    // A whole VEHICLE DATA.
    void applyVehicleBytes(const ByteSequence& bytes);
    // A fault report about the outstation (alsoResponding false) or about its transponder's link
    // (alsoResponding true).
    void applyFaultValues(std::uint8_t faultType, bool remains, bool alsoResponding);
    // Transponder and LCC links: an alert of this outstation, with the frame's time.
    void applyLinkAlert(const Timestamp& alertTime, std::int32_t type, std::int32_t sequenceNumber,
                        std::int32_t site, std::uint8_t laneByte, const PrecisionTimestamp& time);
    // Transponder and LCC links: a complete TRAFFIC DATA of this outstation.
    void applyLinkTrafficData(const ByteSequence& bytes, TrafficLayout layout,
                              const PrecisionTimestamp& time);

    // Transponder and LCC links: this outstation's part of a received message, with the time of
    // the frame that completed it.
    void applyDeviceModification(const DeviceModification& entry, const PrecisionTimestamp& time);
    void applyDraskAlert(const TransponderDraskAlert& message, const PrecisionTimestamp& time);
    void applyLccDraskAlert(const LccDraskAlert& message, const PrecisionTimestamp& time);
    void applyTrafficData(const TransponderTrafficData& message, const PrecisionTimestamp& time);
    void applyLccTrafficData(const LccTrafficData& message, const PrecisionTimestamp& time);
    // A fault report about the outstation (alsoResponding false) or about its transponder's link
    // (alsoResponding true), by the record's unobtainable and not-responding flags.
    void applyFault(const FaultReport& record, bool alsoResponding);

    // ---- Alerts of a simulated outstation and their acknowledgement timers.
    // 0, 1, ..., 255, 0, ... from construction or a reset.
    std::int32_t nextAlertSequenceNumber();
    // Records a new alert of type 1-5 at the site index 0-3 and gives its time (the simulated
    // clock) and sequence number. Another type still uses a number; a site index outside 0-3
    // changes nothing, uses no number and gives false.
    bool raiseAlert(std::int32_t type, std::int32_t siteIndex, std::int32_t value, Timestamp& time,
                    std::int32_t& sequenceNumber);
    // The active alert of that number, first in the order HIOCC1, flow, speed, presence,
    // HIOCC2, sites 1-4 each; site 1-4. False (outputs untouched) when none.
    bool findAlert(std::int32_t sequenceNumber, Timestamp& time, std::int32_t& type,
                   std::int32_t& site, std::int32_t& value) const;
    // The router sent the alert of that number as the queued message of that tag.
    void startAckTimer(std::uint8_t sequenceNumber, std::int32_t tag);
    // The master acknowledged the alert: its timer goes.
    void stopAckTimer(std::uint8_t sequenceNumber);
    std::int32_t getAckTimerCount() const;
    // The tag of the timer of that number; false when it has none.
    bool getAckTag(std::uint8_t sequenceNumber, std::int32_t& tag) const;
    // The 20 continuous-alert slots; an index outside 0-19 does nothing.
    void setRepeatAlert(std::int32_t index, std::int32_t site, std::int32_t type,
                        std::int32_t value);
    void getRepeatAlert(std::int32_t index, std::int32_t& site, std::int32_t& type,
                        std::int32_t& value, bool& used) const;
    void clearRepeatAlert(std::int32_t index);
    void setAlertRepeatEnabled(bool enabled);
    bool isAlertRepeatEnabled() const;

    // ---- Answers of a simulated outstation, the same at the three levels.
    struct DeviceDataValues {
        std::int32_t numberOfSites = 0;
        CommonConfiguration commonConfiguration;
        LoopConfiguration loopConfiguration;
        SiteParameters siteParameters;
        AlgorithmParameters algorithmParameters;
        std::uint16_t crc = 0;
    };
    // DEVICE DATA: ignored (null) until the clock was set; otherwise the outstation is configured
    // afresh and reports its extended status.
    std::unique_ptr<DraskMessage> acceptDeviceData(const DeviceDataValues& values,
                                                   const SimulatedMessageBuilder& builder);
    // OUTSTATION CONTROL with this outstation's site control data, or null when the message has
    // none for it (the stored data stay). Always reports the extended status.
    std::unique_ptr<DraskMessage> acceptOutstationControl(const SiteControlData* control,
                                                          const SimulatedMessageBuilder& builder);
    // Outstation level: a request of the real transponder, noting its time and the link.
    std::unique_ptr<DraskMessage> receiveSimRequest(const DraskMessage& request,
                                                    const PrecisionTimestamp& time);
    // Outstation level, by the request's class; the reply or null.
    std::unique_ptr<DraskMessage> processSimRequest(const DraskMessage& request);
    // Transponder level: this outstation's part of a request of the real LCC.
    std::unique_ptr<DraskMessage> processSimTransponderRequest(const DraskMessage& request);
    // LCC level: DEVICE DATA and CONTROL OUTSTATIONS of the instation; anything else, null.
    std::unique_ptr<DraskMessage> processSimLccRequest(const DraskMessage& request);
    bool isFullyConfigured() const;

    // Link state of a simulated outstation: both flags take the value; connecting reports the
    // extended status.
    std::unique_ptr<DraskMessage> connectSimulated(bool connected,
                                                   const SimulatedMessageBuilder& builder);
    std::unique_ptr<DraskMessage> setSimConnected(bool connected);
    std::unique_ptr<DraskMessage> setSimTransponderConnected(bool connected);
    std::unique_ptr<DraskMessage> setSimLccConnected(bool connected);
    // Outstation level: the restarted outstation's EXTENDED STATUS REPLY.
    std::unique_ptr<DraskMessage> makeLinkReestablishedReply();
    // Transponder level: the reset by the transponder, or its site data.
    std::unique_ptr<DraskMessage> setTimeAndReportStatus(const Timestamp& time);
    // A restarted outstation: link re-established in its mode byte.
    std::unique_ptr<DraskMessage> makeLinkReestablished(const SimulatedMessageBuilder& builder);
    // A fault the simulated transponder changed; reports the status when both flags end up set.
    std::unique_ptr<DraskMessage> applySimulatedFault(const FaultReport& record,
                                                      const SimulatedMessageBuilder& builder);
    // Time, connection and status at once (reset by the transponder, site data).
    std::unique_ptr<DraskMessage> setTimeAndReportStatus(const Timestamp& time,
                                                         const SimulatedMessageBuilder& builder);
    void acceptLccUpdateTime(const Timestamp& time);

    // ---- Simulation data of the simulation file.
    void addSimulationTrafficData(std::int32_t laneEntry, std::uint8_t selection,
                                  std::int32_t group, std::int32_t site, std::int32_t lane,
                                  std::uint8_t speed, std::uint8_t flow1, std::uint8_t flow2,
                                  std::uint8_t flow3, std::uint8_t flow4, std::uint8_t headway,
                                  std::uint8_t occupancy);
    void allocateSimulationAlerts(std::int32_t type, std::int32_t count);
    void setSimulationAlert(std::int32_t type, std::int32_t index, bool unconditional,
                            std::int32_t delay, std::int32_t repeat, std::int32_t site,
                            std::int32_t value);
    void clearSimulationAlerts();
    void copySimulationData(const DynamicOutstation& other);
    bool hasSimulationData() const;
    std::int32_t getSimulationTrafficGroupCount() const;
    std::int32_t getSimulationAlertCount(std::int32_t type) const;
    // A copy of one simulation alert entry's values; false for an empty place or none.
    bool getSimulationAlert(std::int32_t type, std::int32_t index, bool& unconditional,
                            std::int32_t& delay, std::int32_t& repeat, std::int32_t& site,
                            std::int32_t& value) const;
    // One simulation group's site, lane and lane entry; false outside the groups.
    bool getSimulationTrafficData(std::int32_t group, std::int32_t laneEntry, std::int32_t& site,
                                  std::int32_t& lane, LaneStatistics& values) const;

    // ---- The simulators: each call gives at most one message; done when nothing more is due.
    // tag is written only for a repeated alert: the tag of the copy it replaces.
    std::unique_ptr<DraskMessage> runSimulation(const SimulatedMessageBuilder& builder,
                                                std::int32_t& tag, bool& done);
    std::unique_ptr<DraskMessage> runOutstationSimulation(std::int32_t& tag, bool& done);
    std::unique_ptr<DraskMessage> runTransponderSimulation(std::int32_t& tag, bool& done);
    std::unique_ptr<DraskMessage> runLccSimulation(std::int32_t& tag, bool& done);
    void stopAllTimers();
    void armSimulationAlerts();
    void stopSimulationAlerts();

    // ---- Outgoing queues of a simulated outstation: alerts first, each bounded.
    void queueMessage(std::unique_ptr<DraskMessage> message);
    // Null unless connected and responding.
    std::unique_ptr<DraskMessage> takeNextMessage();
    std::int32_t getQueuedMessageCount() const;

    // OutstationLookup: the algorithm parameters received in DEVICE DATA.
    ByteSequence getAlgorithmParameterBytes(int index) const override;

    // ---- Information texts (bodies in DynamicOutstationTexts.cpp and StationNames.cpp). Each
    // reads the outstation under its lock and changes nothing; a line is its fallback with state
    // Unknown until its data has been received. Sites are 1-4 unless named an index (0-3).
    // Extended status.
    InfoLineState getModeText(std::string& text) const;
    InfoLineState getTransponderLinkText(std::string& text) const;
    InfoLineState getExceptionText(std::string& text) const;
    InfoLineState getConfigurationCheckText(std::string& text) const;
    InfoLineState getMainsText(std::string& text) const;
    InfoLineState getBatteryText(std::string& text) const;
    InfoLineState getAlgorithmsText(std::string& text) const;
    InfoLineState getBatteryChargerText(std::string& text) const;
    InfoLineState getOkLoopsText(std::string& text) const;
    InfoLineState getFaultyLoopsText(std::string& text) const;
    InfoLineState getOkLoopPairsText(std::string& text) const;
    InfoLineState getFaultyLoopPairsText(std::string& text) const;
    // Device modification: true once known.
    bool getDeviceModificationText(std::string& softwareModificationText,
                                   std::string& storesTypeNumberText) const;
    // Device data and its headings.
    InfoLineState getAlgorithmParametersTitle(std::string& text) const;
    InfoLineState getCommonConfigurationTitle(std::string& text) const;
    InfoLineState getLoopConfigurationTitle(std::string& text) const;
    InfoLineState getAlgorithmText(std::int32_t index, std::string& text) const;
    InfoLineState getMaximumPresenceTimeText(std::string& text) const;
    InfoLineState getMaximumAbsenceTimeText(std::string& text) const;
    InfoLineState getOalLoggingControlText(std::string& text) const;
    InfoLineState getVehicleReportingTimeText(std::string& text) const;
    InfoLineState getAlertRepeatTimeText(std::string& text) const;
    InfoLineState getLoopPairFaultDetectionThresholdText(std::string& text) const;
    InfoLineState getLoopPairFaultClearanceThresholdText(std::string& text) const;
    InfoLineState getLoopText(std::int32_t index, std::string& text) const;
    InfoLineState getSiteTitle(std::int32_t site, std::string& text) const;
    InfoLineState getLoopSpacingText(std::int32_t site, std::string& text) const;
    InfoLineState getLoopLengthText(std::int32_t site, std::string& text) const;
    InfoLineState getNumberOfLanesText(std::int32_t site, std::string& text) const;
    // Outstation control: the title by site 1-4, the lines by site index 0-3, shown once device
    // data has arrived as well.
    InfoLineState getSiteControlTitle(std::int32_t site, std::string& text) const;
    InfoLineState getHiocc1Text(std::int32_t siteIndex, std::string& text) const;
    InfoLineState getFlowThresholdText(std::int32_t siteIndex, std::string& text) const;
    InfoLineState getTrafficDataControlText(std::int32_t siteIndex, std::string& text) const;
    InfoLineState getSpeedThresholdText(std::int32_t siteIndex, std::string& text) const;
    InfoLineState getVehiclePresenceText(std::int32_t siteIndex, std::string& text) const;
    InfoLineState getResetFaultyDetectorsText(std::int32_t siteIndex, std::string& text) const;
    InfoLineState getHiocc2Text(std::int32_t siteIndex, std::string& text) const;
    // The simulated clock as last set.
    InfoLineState getTimestampText(std::string& text) const;
    // The latest alert of a site: false (texts empty) while none is active.
    bool getHiocc1AlertText(std::int32_t site, std::string& time, std::string& sequenceNumber,
                            std::string& detail) const;
    bool getFlowAlertText(std::int32_t site, std::string& time, std::string& sequenceNumber,
                          std::string& detail) const;
    bool getSpeedAlertText(std::int32_t site, std::string& time, std::string& sequenceNumber,
                           std::string& detail) const;
    bool getVehiclePresenceAlertText(std::int32_t site, std::string& time,
                                     std::string& sequenceNumber, std::string& detail) const;
    bool getHiocc2AlertText(std::int32_t site, std::string& time, std::string& sequenceNumber,
                            std::string& detail) const;
    // The latest traffic data of a site: false when no group of the site is held.
    bool getTrafficDataText(std::int32_t site, std::string& time, std::string& crc,
                            std::string& speed, std::string& flow1, std::string& flow2,
                            std::string& flow3, std::string& flow4, std::string& headway,
                            std::string& occupancy) const;
    // The latest vehicle data of a site and lane (0-7): false when no record of it is held.
    bool getVehicleDataText(std::int32_t site, std::int32_t lane, std::string& time,
                            std::string& speed, std::string& length, std::string& headway) const;
    // Names and title line: "<geographic address> <electronic address>", or "017 [UNDEFINED]"
    // for an outstation missing from the configuration; "TPR 001 / OS 012".
    std::string getName() const;
    std::string getInfoText() const;
    std::string getConnectionText(OperatingMode mode) const;

private:
    void initialise();
    void clearForDeviceData();
    void clearForOutstationControl();
    std::int32_t countTrafficGroups() const;
    void buildPendingTrafficData();
    void loadPendingTrafficData();
    void startFirstTraffic();
    void clearAckTimers();
    std::unique_ptr<DraskMessage> serveSimulationAlert(const SimulatedMessageBuilder& builder);
    std::unique_ptr<DraskMessage> buildTrafficMessage(const SimulatedMessageBuilder& builder,
                                                      std::int32_t site);
    std::unique_ptr<DraskMessage> makeStatusReply(const SimulatedMessageBuilder& builder) const;
    std::int32_t entriesPerGroupFromConfiguration() const;
    void post(std::uint32_t message) const;
    void resizeGroups(std::array<TrafficStats, kTrafficGroups>& groups) const;
    static void clearGroups(std::array<TrafficStats, kTrafficGroups>& groups);
    static void storeLaneValues(LaneStatistics& entry, std::uint8_t selection, std::uint8_t speed,
                                std::uint8_t flow1, std::uint8_t flow2, std::uint8_t flow3,
                                std::uint8_t flow4, std::uint8_t headway, std::uint8_t occupancy);
    void applyOutstationDraskAlert(const ByteSequence& bytes,
                                   std::unique_ptr<AlertAcknowledge>& acknowledgement);
    bool getFlagAlert(const std::array<Alerts, kNumberOfSites>& records, std::int32_t site,
                      std::array<std::uint8_t, 8>& flags, Timestamp& time,
                      std::int32_t& sequenceNumber, bool& active) const;
    // An alert value: lane bits for the HIOCC records, the band for the others.
    static void setAlertValue(Alerts& record, std::int32_t value);
    template <typename Band>
    static void setAlertValue(Band& record, std::int32_t value)
    {
        record.band = value;
    }
    // Calls apply with the record an alert type keeps for a site index.
    template <typename Apply>
    void withAlertRecord(std::int32_t type, std::size_t index, Apply&& apply)
    {
        switch (type) {
        case kAlertHiocc1:
            apply(m_hiocc1Alerts[index]);
            break;
        case kAlertFlowThreshold:
            apply(m_flowAlerts[index]);
            break;
        case kAlertSpeedThreshold:
            apply(m_speedAlerts[index]);
            break;
        case kAlertHiocc2:
            apply(m_hiocc2Alerts[index]);
            break;
        case kAlertVehiclePresence:
            apply(m_presenceAlerts[index]);
            break;
        default:
            // Reserved and unknown types have no record.
            break;
        }
    }

    std::uint8_t m_softwareModification = 1;
    std::uint8_t m_storesTypeNumber = 206;
    std::uint8_t m_address;
    bool m_deviceModificationKnown = false;
    bool m_extendedStatusKnown = false;
    ExtendedStatus m_extendedStatus;
    bool m_deviceDataReceived = false;
    bool m_outstationControlReceived = false;
    bool m_timeReceived = false;
    std::int32_t m_numberOfSites = 0;
    CommonConfiguration m_commonConfiguration;
    LoopConfiguration m_loopConfiguration;
    SiteParameters m_siteParameters;
    AlgorithmParameters m_algorithmParameters;
    std::uint16_t m_configurationCrc = 0;
    SimulatedClock m_clock;
    SiteControlData m_siteControlData;
    std::uint32_t m_alertRepeatMs = 30000;
    std::map<std::uint8_t, std::unique_ptr<Timeout>> m_ackTimers;
    std::map<std::uint8_t, std::int32_t> m_ackTags;
    std::int32_t m_alertSequenceNumber = -1;
    std::array<Alerts, kNumberOfSites> m_hiocc1Alerts;
    std::array<Alerts, kNumberOfSites> m_hiocc2Alerts;
    std::array<FlowBand, kNumberOfSites> m_flowAlerts;
    std::array<SpeedBand, kNumberOfSites> m_speedAlerts;
    std::array<SpeedBand, kNumberOfSites> m_presenceAlerts;
    mutable CriticalSection m_lock;
    Transponder* m_transponder;
    LCC* m_lcc;
    std::atomic<bool> m_connected{false};
    std::atomic<bool> m_responding{false};
    Timestamp m_trafficTime{0, 0, 0};
    Timestamp m_vehicleTime;
    std::uint16_t m_trafficCrc = 0;
    std::uint16_t m_pendingTrafficCrc = 0;
    std::uint8_t m_trafficSelection = 0;
    std::uint8_t m_simulationSelection = 0;
    std::uint8_t m_pendingTrafficSelection = 0;
    std::array<TrafficStats, kTrafficGroups> m_trafficGroups;
    std::array<Vehicle_Data, kVehicleRecords> m_vehicleRecords{};
    std::array<TrafficStats, kTrafficGroups> m_pendingTrafficGroups;
    std::array<TrafficStats, kTrafficGroups> m_simulationTrafficGroups;
    std::int32_t m_trafficGroupCount = 0;
    std::int32_t m_pendingTrafficGroupCount = 0;
    std::int32_t m_simulationTrafficGroupCount = 0;
    bool m_groupPerLane = false;
    std::atomic<std::int32_t> m_entriesPerGroup{1};
    std::int32_t m_vehicleRecordCount = 0;
    PrecisionTimestamp m_lastReceived{0, 0, 0, 0};
    platform::UiEventQueue* m_window;
    // The sequence number from which the simulators' pass over the acknowledgement timers goes
    // on (a key, so that removals cannot invalidate it).
    std::int32_t m_ackScanPosition = 0;
    std::int32_t m_continuousAlertIndex = 0;
    Timeout m_trafficTimeout;
    Timeout m_continuousAlertTimeout;
    bool m_continuousAlertsEnabled = false;
    std::array<ContinuousAlert, kContinuousAlerts> m_continuousAlerts{};
    SimulatedMessageQueues<std::unique_ptr<DraskMessage>> m_queues;
    std::atomic<std::int32_t> m_trafficDataInterval{60};
    std::atomic<std::int32_t> m_contAlertInterval{30};
    std::atomic<std::int32_t> m_normalMsgQueueSize{30};
    std::atomic<std::int32_t> m_priorityMsgQueueSize{30};
    std::int32_t m_trafficSite = 1;
    std::vector<Alerts> m_simulatedHiocc1Alerts;
    std::vector<FlowBand> m_simulatedFlowAlerts;
    std::vector<SpeedBand> m_simulatedSpeedAlerts;
    std::vector<Alerts> m_simulatedHiocc2Alerts;
    std::vector<SpeedBand> m_simulatedPresenceAlerts;
    bool m_simulationDataLoaded = false;
    std::int32_t m_trafficOffsetSeconds = 0;
};
