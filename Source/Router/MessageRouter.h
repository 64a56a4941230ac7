#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "Comms/IpMonitorRouterLink.h"
#include "Comms/IpRouterLink.h"
#include "Comms/LAPB/LapbRouterLink.h"
#include "Comms/SerialRouterLink.h"
#include "Protocol/Frames/MessageHeader.h"
#include "Protocol/OperatingMode.h"
#include "Protocol/Records/SiteControlData.h"
#include "Utility/ByteSequence.h"
#include "Utility/Timeout.h"

class AlertLogger;
class CommsStatistics;
class DraskMessage;
class DynamicOutstation;
class EtIpSink;
class IpSimSlaveLookup;
class IpSlaveLookup;
class LCC;
class Logger;
class ScriptHooks;
class SimSlaveLookup;
class SlaveLookup;
class StaticOutstation;
struct Services;

// The application layer of every link: one send operation per message and mode, tags, rolling
// message numbers, request timers with resends, and the receive handlers that decode, log, hand
// to the script, apply to the station model and answer. It owns no thread: the GUI, the link
// drivers, the IP stations and the script drivers call it on their own threads. Nothing it is
// given is owned; the program's main window outlives the router's use of all of it.
//
// The class is written in several files, one per area (see the section comments); each area's
// members are declared in its own section below.
class MessageRouter : public SerialRouterLink,
                      public LapbRouterLink,
                      public IpRouterLink,
                      public IpMonitorRouterLink {
public:
    // Collaborators in the order the program builds them; any may be null in a test that does
    // not use that link. The event log, alert list and statistics come from the services.
    MessageRouter(Services& services, LCC* lcc, SlaveLookup* slaveLookup,
                  SimSlaveLookup* simSlaveLookup, IpSlaveLookup* ipSlaveLookup,
                  IpSimSlaveLookup* ipSimSlaveLookup, LapbMessageQueue* lapbDriver,
                  EtIpSink* ipEtDriver);
    ~MessageRouter() override;
    MessageRouter(const MessageRouter&) = delete;
    MessageRouter& operator=(const MessageRouter&) = delete;

    static constexpr int kDeviceSlots = 254;        // addresses 1-254, slot address-1
    static constexpr int kAddressRows = 256;        // addresses 0-255 by themselves
    static constexpr int kTprRequestKinds = 10;     // transponder/LCC request kinds 1-10
    static constexpr int kOsRequestKinds = 4;       // outstation request kinds
    static constexpr int kRequestParameterKinds = 4;
    static constexpr int kAutoReplyKinds = 10;
    static constexpr int kAlertTypes = 8;
    static constexpr int kScriptedReplyKinds = 11;
    static constexpr const char* kSerialEndpoint = "327.0.0.1:10001";
    static constexpr const char* kLapbEndpoint = "0.0.0.0";

    // ---- Core: tables, modes, flags, cyclic processing (MessageRouter.cpp) ----
    void setProcessor(ScriptHooks* processor);
    ScriptHooks* getProcessor() const { return m_processor.load(); }

    void setTransponderOutstationMode(std::uint8_t transponderAddress);
    void setLccTransponderMode();
    void setOutstationSimulationMode(std::uint8_t transponderAddress, bool scripted);
    void setTransponderSimulationMode(bool scripted);
    void setLccSimulationMode(std::uint8_t lccAddress);
    void setInstationOutstationIpMode(std::uint8_t transponderAddress);
    void setInstationLccMode(std::uint8_t lccAddress);
    void setInstationLccIpMode(std::uint8_t lccAddress, bool scripted);
    void setIpOutstationSimulationMode(std::uint8_t transponderAddress, bool scripted);
    void setOalMode(std::uint8_t transponderAddress);
    void setIpOalMode(std::uint8_t transponderAddress);
    void setEngineersTerminalIpMode();
    void clearMode();

    OperatingMode getMode() const { return m_mode.load(std::memory_order_relaxed); }
    std::uint8_t getTransponderAddress() const { return m_transponderAddress.load(); }
    std::uint8_t getLccAddress() const { return m_lccAddress.load(); }
    bool isScripted() const { return m_scripted.load(); }

    void setMessageTimeout(std::int32_t ms);
    std::int32_t getMessageTimeout() const;
    void resetTimeouts() override;
    void setTimeoutsEnabled(bool enabled);
    bool areTimeoutsEnabled() const { return m_timeoutsEnabled.load(); }
    void setIpLink(bool ipLink);
    bool isIpLink() const { return m_ipLink.load(); }
    void setSimLinkSelection(std::uint8_t value);
    std::uint8_t getSimLinkSelection() const { return m_simLinkSelection.load(); }
    void setReplyDelay(std::int32_t address, std::int32_t ms);
    std::int32_t getReplyDelay(std::uint8_t address) const;
    void resetBroadcastLogged() override;

    void messageDelivered(std::uint8_t address, MessageTag tag) override;
    void messageDiscarded(std::uint8_t address, MessageTag tag) override;

    void process() override;

    // The tag rule: one atomic step, 2147483647 is followed by 1.
    MessageTag nextTag();
    MessageTag getLastTag() const { return m_lastTag.load(); }
    // The message-number rule of the transponder and LCC links; returns the number to use.
    std::uint8_t nextMessageNumber(bool reply);
    // Advances the number as the broadcasts do (255 becomes 1, otherwise plus 1).
    std::uint8_t advanceMessageNumber();
    std::uint8_t getMessageNumber() const { return m_messageNumber.load(); }
    void setMessageNumber(std::uint8_t number) { m_messageNumber.store(number); }

    // ---- Send path and per-message senders (MessageRouterSend.cpp) ----
    MessageTag send(std::uint8_t address, const DraskMessage& message,
                    const std::string& endpoint, bool reply);
    MessageTag sendToOutstation(std::uint8_t address, const DraskMessage& message);
    MessageTag sendToTransponder(std::uint8_t address, const DraskMessage& message, bool reply);
    MessageTag sendToLcc(std::uint8_t address, const DraskMessage& message, bool reply);
    MessageTag sendToIpOutstation(std::uint8_t address, const DraskMessage& message,
                                  const std::string& endpoint);
    MessageTag sendToIpLcc(std::uint8_t address, const DraskMessage& message,
                           const std::string& endpoint, bool reply);
    MessageTag sendToLccEndpoint(std::uint8_t address, const std::string& endpoint,
                                 const DraskMessage& message);
    void logLccRequest(std::uint8_t address, const std::string& endpoint,
                       const DraskMessage& message);

    // Outstation link, serial (mode 1). Each returns the tag, or 0 when nothing was queued.
    MessageTag sendDeviceModificationRequest(std::uint8_t address, bool resend);
    MessageTag sendExtendedStatusRequest(std::uint8_t address, bool resend);
    MessageTag sendDeviceData(std::uint8_t address, bool resend);
    MessageTag sendResetDeviceData(std::uint8_t address, bool resend);
    MessageTag sendOutstationControl(std::uint8_t address, bool resend);
    MessageTag sendOutstationControlWith(std::uint8_t address, const SiteControlData& control,
                                         bool resend);
    // UPDATE TIME to every outstation on the broadcast queue; no tag, no timer.
    void sendOutstationUpdateTime();

    // Outstation link over IP (mode 6), to the station registered under the endpoint text.
    MessageTag sendIpDeviceModificationRequest(std::uint8_t address, const std::string& endpoint,
                                               bool resend);
    MessageTag sendIpExtendedStatusRequest(std::uint8_t address, const std::string& endpoint,
                                           bool resend);
    MessageTag sendIpDeviceData(std::uint8_t address, const std::string& endpoint, bool resend);
    MessageTag sendIpResetDeviceData(std::uint8_t address, const std::string& endpoint,
                                     bool resend);
    MessageTag sendIpOutstationControl(std::uint8_t address, const std::string& endpoint,
                                       bool resend);
    MessageTag sendIpOutstationControlWith(std::uint8_t address, const SiteControlData& control,
                                           const std::string& endpoint, bool resend);
    void sendIpOutstationUpdateTime(std::uint8_t address, const std::string& endpoint);

    // Transponder link (mode 2).
    MessageTag sendTprRequestFaultReport(std::uint8_t address, bool resend);
    MessageTag sendTprStationStatusRequest(std::uint8_t address, bool resend);
    MessageTag sendTprDeviceSoftwareRequest(std::uint8_t address, std::uint8_t outstation);
    MessageTag resendTprDeviceSoftwareRequest(std::uint8_t address);
    MessageTag sendTprSiteData(std::uint8_t address, bool resend);
    MessageTag sendTprSiteDataBytes(std::uint8_t address, const ByteSequence& list, bool resend);
    MessageTag sendTprDeviceData(std::uint8_t address, std::uint8_t outstation);
    MessageTag resendTprDeviceData(std::uint8_t address);
    MessageTag sendTprExtendedStatusDataRequest(std::uint8_t address, std::uint8_t outstation);
    MessageTag resendTprExtendedStatusDataRequest(std::uint8_t address);
    MessageTag sendTprControlOutstations(std::uint8_t address, std::uint8_t outstation);
    MessageTag sendTprControlOutstationsWith(std::uint8_t address, std::uint8_t outstation,
                                             const SiteControlData& control);
    MessageTag resendTprControlOutstations(std::uint8_t address);
    MessageTag sendTprReset(std::uint8_t address, bool resend);
    // UPDATE TIME to every transponder on the broadcast queue; no tag, no timer.
    void sendTprUpdateTime();

    // LCC link (modes 7 and 8): endpoint "0.0.0.0" for the LAPB link, else the IP LCC's.
    MessageTag sendLccRequestFaultReport(std::uint8_t address, bool resend, std::uint8_t lccLink,
                                         const std::string& endpoint);
    MessageTag sendLccStationStatusRequest(std::uint8_t address, bool resend, std::uint8_t lccLink,
                                           const std::string& endpoint);
    MessageTag sendLccDeviceSoftwareRequest(std::uint8_t address, std::uint8_t outstation,
                                            const std::string& endpoint);
    MessageTag resendLccDeviceSoftwareRequest(std::uint8_t address, const std::string& endpoint);
    MessageTag sendLccSiteData(std::uint8_t address, bool resend, std::uint8_t lccLink,
                               const std::string& endpoint);
    MessageTag sendLccSiteDataBytes(std::uint8_t address, const ByteSequence& list, bool resend,
                                    std::uint8_t lccLink, const std::string& endpoint);
    MessageTag sendLccDeviceData(std::uint8_t address, std::uint8_t outstation,
                                 const std::string& endpoint);
    MessageTag resendLccDeviceData(std::uint8_t address, const std::string& endpoint);
    MessageTag sendLccExtendedStatusDataRequest(std::uint8_t address, std::uint8_t outstation,
                                                const std::string& endpoint);
    MessageTag resendLccExtendedStatusDataRequest(std::uint8_t address,
                                                  const std::string& endpoint);
    MessageTag sendLccControlOutstations(std::uint8_t address, std::uint8_t outstation,
                                         const std::string& endpoint);
    MessageTag sendLccControlOutstationsWith(std::uint8_t address, std::uint8_t outstation,
                                             const SiteControlData& control,
                                             const std::string& endpoint);
    MessageTag resendLccControlOutstations(std::uint8_t address, const std::string& endpoint);
    MessageTag sendLccReset(std::uint8_t address, bool resend, std::uint8_t lccLink,
                            const std::string& endpoint);
    MessageTag sendLccPoll(std::uint8_t address, bool resend, const std::string& endpoint);
    MessageTag sendLccDevicePoll(std::uint8_t address, bool resend, const std::string& endpoint);
    // UPDATE TIME to the LCC (LCC-link flag set); no timer.
    void sendLccUpdateTime(const std::string& endpoint);

    // ---- Application timeouts and resends (MessageRouterTimeouts.cpp) ----
    void trackSentMessage(std::uint8_t address, const DraskMessage& message, MessageTag tag);
    // The same for a transponder-link or LCC-link request queued with that message number; the
    // caller holds the table lock from taking the number until here.
    void trackSentMessage(std::uint8_t address, const DraskMessage& message, MessageTag tag,
                          std::uint8_t messageNumber);
    void trackReceivedMessage(std::uint8_t address, std::uint8_t messageNumber,
                              const DraskMessage& message);
    void discardQueuedRequests(std::uint8_t address, std::uint8_t messageCode);
    void discardQueuedMessage(std::uint8_t address, MessageTag tag);
    void checkOutstationTimeouts();
    void checkTransponderTimeouts();
    void checkLccTimeouts();
    void serviceIpEndpoint(std::uint8_t address, const std::string& endpoint) override;
    void checkIpOutstationTimeouts(std::uint8_t address, const std::string& endpoint);
    void checkLccTimeoutsAt(std::uint8_t address, const std::string& endpoint);
    // Mode 8: every address reached through the IP LCC's endpoint, the LCC's own and those of
    // the transponders behind it (requests are timed under their destination address).
    void checkIpLccTimeouts(const std::string& endpoint);
    // The SYSTEM record of one timeout (count 1 to 3) of the request with that code.
    void reportTimeout(std::uint8_t address, std::uint8_t requestCode, std::int32_t retryCount,
                       const std::string& endpoint);

    // A request is sent at most this often: the first send and two resends.
    static constexpr std::int32_t kRetryLimit = 3;

    // ---- Receive dispatch and master-side handlers (MessageRouterReceive.cpp) ----
    void receive(std::uint8_t address, const ByteSequence& message, const PacketHeader& header,
                 bool broadcast) override;
    void receiveIp(const std::string& endpoint, const ByteSequence& bytes,
                   std::uint8_t flag) override;
    void receiveLapb(const PacketHeader& header, const ByteSequence& message) override;
    void setAutoAcknowledge(std::int32_t address, std::int32_t alertType, std::uint8_t flag);
    bool getAutoAcknowledge(std::uint8_t address, std::uint8_t alertType) const;
    // The master-side handlers the entries hand a message to by mode.
    void receiveFromOutstation(std::uint8_t address, const ByteSequence& bytes);
    void receiveFromIpOutstation(const std::string& endpoint, const ByteSequence& bytes);
    void receiveFromTransponder(std::uint8_t address, const ByteSequence& bytes,
                                std::uint8_t messageNumber);
    void receiveFromLcc(std::uint8_t address, const ByteSequence& bytes,
                        std::uint8_t messageNumber);
    void receiveFromIpLcc(const std::string& endpoint, const ByteSequence& bytes);
    void receiveFromScriptedIpLcc(const std::string& endpoint, const ByteSequence& bytes);

    // ---- Link state and responding devices (MessageRouterLinkState.cpp) ----
    void setConnected(std::uint8_t address, bool up) override;
    void setIpConnected(const std::string& endpoint, bool connected) override;
    void setResponding(std::uint8_t address, bool responding);
    void reportUnsolicitedFrame(const ByteSequence& frameBytes) override;

    // ---- Simulated devices: receive handlers and servicing (MessageRouterSimulated*.cpp) ----
    MessageTag sendFromSimOutstation(std::uint8_t address, const DraskMessage& message);
    MessageTag sendFromSimTransponder(std::uint8_t address, const DraskMessage& message,
                                      bool reply);
    MessageTag sendFromSimLcc(std::uint8_t address, const DraskMessage& message, bool reply);
    MessageTag sendFromIpSimOutstation(std::uint8_t address, const DraskMessage& message,
                                       const std::string& endpoint);
    void trackSimOutstationSent(std::uint8_t address, const DraskMessage& message,
                                MessageTag tag);
    void trackSimTransponderSent(std::uint8_t address, const DraskMessage& message,
                                 MessageTag tag);
    void trackSimLccSent(std::uint8_t address, const DraskMessage& message, MessageTag tag);
    void trackSimOutstationReceived(std::uint8_t address, const DraskMessage& message);
    void trackSimTransponderReceived(std::uint8_t address, std::uint8_t messageNumber,
                                     const DraskMessage& message);
    void trackSimLccReceived(std::uint8_t address, std::uint8_t messageNumber,
                             const DraskMessage& message);
    void serviceSimulatedDevice(std::uint8_t address) override;
    void sendSimOutstationTrafficData();
    void sendSimTransponderTrafficData();
    void sendSimLccQueuedTrafficData();
    void serviceSimulatedLcc(std::uint8_t address);
    void resetSimLccOutstations();
    void simLinkChanged(std::uint8_t address, bool up, const std::string& peer) override;
    void simDeviceRestarted(std::uint8_t address) override;
    void logReleasedReply(std::uint8_t address, const std::string& endpoint,
                          const ByteSequence& bytes, bool ipFlag) override;
    // Servicing: the next queued message of one simulated device, at most one per call.
    void serviceSimulatedOutstation(std::uint8_t address, const std::string& endpoint);
    void serviceSimulatedTransponder(std::uint8_t address);
    // Link changes of one mode each; simLinkChanged and simDeviceRestarted pick them by mode.
    void simOutstationLinkChanged(std::uint8_t address, bool connected);
    void simOutstationRestarted(std::uint8_t address);
    void simTransponderLinkChanged(std::uint8_t address, bool connected);
    void simTransponderRestarted(std::uint8_t address);
    void simLccLinkChanged(std::uint8_t address, bool connected);
    void simLccRestarted(std::uint8_t address);
    void simIpOutstationLinkChanged(std::uint8_t address, bool connected,
                                    const std::string& endpoint);
    // Senders of the simulated-reply panels (MessageRouterSimPanels.cpp); each returns the tag of
    // its (last) send, 0 when nothing was sent. Outstation level (modes 3 and 9):
    MessageTag sendSimExtendedStatusReply(std::uint8_t address, const std::string& endpoint);
    MessageTag sendSimDraskAlert(std::uint8_t address, std::int32_t sequenceNumber,
                                 std::int32_t ignored, const std::string& endpoint);
    MessageTag sendSimTrafficData(std::uint8_t address, const std::string& endpoint);
    // Transponder level (mode 4):
    MessageTag sendSimTprStationStatus(std::uint8_t transponder);
    MessageTag sendSimTprFaultReport(std::uint8_t transponder, std::uint32_t idLow,
                                     std::uint32_t idHigh);
    MessageTag sendSimTprExtStatusData(std::uint8_t transponder, std::uint8_t outstation);
    MessageTag sendSimTprDraskAlert(std::uint8_t transponder, std::uint8_t outstation,
                                    std::int32_t sequenceNumber);
    MessageTag sendSimTprTrafficData(std::uint8_t transponder, std::uint8_t outstation);
    // LCC level (mode 5):
    MessageTag sendSimLccStationStatus(std::uint8_t address);
    MessageTag sendSimLccExtStatusData(std::uint8_t transponder, std::uint8_t outstation);
    MessageTag sendSimLccDraskAlert(std::uint8_t transponder, std::uint8_t outstation,
                                    std::int32_t sequenceNumber);
    MessageTag sendSimLccTrafficData(std::uint8_t transponder, std::uint8_t outstation);
    MessageTag sendSimLccFaultReport(std::uint8_t address, std::uint32_t idLow,
                                     std::uint32_t idHigh);
    void receiveAtSimOutstation(std::uint8_t address, const ByteSequence& bytes, bool broadcast);
    void receiveAtIpSimOutstation(const std::string& endpoint, const ByteSequence& bytes,
                                  bool broadcast);
    void receiveAtSimTransponder(std::uint8_t address, const ByteSequence& bytes,
                                 std::uint8_t messageNumber, std::uint8_t packetNumber,
                                 bool sequenceError, bool broadcast);
    void receiveAtSimLcc(std::uint8_t destination, std::uint8_t source,
                         const ByteSequence& bytes, std::uint8_t messageNumber,
                         std::uint8_t packetNumber, bool sequenceError, bool broadcast);

    // ---- Scripted and automatic replies (MessageRouterScripted.cpp) ----
    void setSimAutoReply(std::int32_t address, std::int32_t kind, std::uint8_t flag);
    bool getSimAutoReply(std::uint8_t address, std::int32_t kind) const;
    void resetScriptedReplies() override;
    void storeScriptedReply(std::int32_t address, std::int32_t kind, const ByteSequence& bytes);
    ByteSequence takeScriptedReply(std::int32_t address, std::int32_t kind) const;
    // The automatic reply flag of the request's kind for the address, and through bytes the
    // script's override of it; 0 and bytes untouched for a request without a kind. The first for
    // simulated outstations, the second for the simulated transponder.
    std::uint8_t scriptedTransponderReply(std::uint8_t address, const DraskMessage& received,
                                          ByteSequence& bytes) const;
    std::uint8_t scriptedLccReply(std::uint8_t address, const DraskMessage& received,
                                  ByteSequence& bytes) const;
    void receiveAtScriptedSimOutstation(std::uint8_t address, const ByteSequence& bytes,
                                        bool broadcast);
    void receiveAtScriptedIpSimOutstation(const std::string& endpoint, const ByteSequence& bytes,
                                          bool broadcast);
    void receiveAtScriptedSimTransponder(std::uint8_t address, const ByteSequence& bytes,
                                         std::uint8_t messageNumber, std::uint8_t packetNumber,
                                         bool sequenceError, bool broadcast);

    // ---- Script-defined messages (MessageRouterScriptMessages.cpp) ----
    void sendGenericMessage(std::uint8_t address, const ByteSequence& bytes, bool numberFlag);
    void sendGenericBytes(std::uint8_t address, const ByteSequence& bytes, bool numberFlag);
    void sendGenericIpMessage(std::uint8_t address, const std::string& endpoint,
                              const ByteSequence& bytes, bool reply);
    void sendGenericIpReply(std::uint8_t address, const std::string& endpoint,
                            const ByteSequence& bytes);
    void sendGenericBroadcast(const ByteSequence& bytes);
    // The queuing operations behind them. None reports a result, none starts a request timer.
    void queueGenericMessage(std::uint8_t address, const DraskMessage& message, bool withHeader,
                             std::uint8_t headerByte1, std::uint8_t firstPacketNumber,
                             std::uint8_t messageNumber);
    void queueSimGenericMessage(std::uint8_t address, const DraskMessage& message,
                                bool numberFlag, bool withHeader, std::uint8_t headerByte0,
                                std::uint8_t firstPacketNumber, std::uint8_t messageNumber);
    void sendToIpOutstationRaw(std::uint8_t address, const std::string& endpoint,
                               const DraskMessage& message);
    void sendFromIpSimOutstationRaw(std::uint8_t address, const std::string& endpoint,
                                    const DraskMessage& message, std::uint8_t sendOption);
    void sendToIpLccRaw(std::uint8_t address, const std::string& endpoint,
                        const DraskMessage& message, bool reply);

    // ---- IP monitor decoding (MessageRouterIpMonitor.cpp) ----
    void receiveIpMonitorMessage(std::uint8_t address, const std::string& endpoint,
                                 const ByteSequence& bytes) override;
    void receiveIpMonitorOutstationMessage(std::uint8_t address, const std::string& endpoint,
                                           const ByteSequence& bytes) override;
    void reportBadIpPacket(const std::string& endpoint, const ByteSequence& bytes,
                           std::int32_t reason, bool truncated) override;

protected:
    // ---- Core state (every area reads it) ----
    struct TprRequestRecord {
        Timeout timer;
        std::int32_t retries = 0;
        std::uint32_t messageNumber = 0;  // compared as a byte
    };
    struct OsRequestRecord {
        Timeout timer;
        std::int32_t retries = 0;
    };

    static bool isDeviceAddress(std::uint8_t address) { return address != 0 && address != 255; }
    static int slot(std::uint8_t address) { return static_cast<int>(address) - 1; }

    // Rows of m_osRequests, by request.
    static constexpr int kOsDeviceModification = 0;  // DEVICE MODIFICATION REQUEST 0x10
    static constexpr int kOsExtendedStatus = 1;      // EXTENDED STATUS REQUEST 0x11
    static constexpr int kOsDeviceData = 2;          // DEVICE DATA 0x13
    static constexpr int kOsOutstationControl = 3;   // OUTSTATION CONTROL 0x12
    // Rows of m_tprRequests are request kind - 1 (kinds 1-10). The rows of m_requestParameters
    // belong to kinds 3, 6, 5, 7 in that order; -1 for a kind that keeps no parameter.
    static constexpr int requestParameterRow(int kind)
    {
        switch (kind) {
        case 3:
            return 0;
        case 6:
            return 1;
        case 5:
            return 2;
        case 7:
            return 3;
        default:
            return -1;
        }
    }

    // The event log, the alert list and the link counters.
    Logger& m_logger;
    AlertLogger& m_alertLogger;
    CommsStatistics& m_statistics;

    std::atomic<OperatingMode> m_mode{OperatingMode::Off};
    std::atomic<std::uint8_t> m_transponderAddress{0};
    LCC* m_lcc;
    LapbMessageQueue* m_lapbDriver;
    SlaveLookup* m_slaveLookup;
    SimSlaveLookup* m_simSlaveLookup;
    IpSlaveLookup* m_ipSlaveLookup;
    IpSimSlaveLookup* m_ipSimSlaveLookup;
    EtIpSink* m_ipEtDriver;
    std::atomic<MessageTag> m_lastTag{0};
    std::atomic<ScriptHooks*> m_processor{nullptr};

    // Guarded by m_tableLock.
    std::array<std::array<TprRequestRecord, kDeviceSlots>, kTprRequestKinds> m_tprRequests;
    std::array<std::array<std::uint8_t, kDeviceSlots>, kRequestParameterKinds>
        m_requestParameters{};
    std::array<std::array<OsRequestRecord, kDeviceSlots>, kOsRequestKinds> m_osRequests;
    std::array<SiteControlData, kDeviceSlots> m_outstationControlData;
    std::array<SiteControlData, kDeviceSlots> m_transponderControlData;
    std::array<ByteSequence, kDeviceSlots> m_siteData;
    std::atomic<std::uint8_t> m_resetDeviceData{0};
    std::int32_t m_messageTimeout = 0;
    mutable std::recursive_mutex m_tableLock;

    std::atomic<std::uint8_t> m_messageNumber{0};
    std::atomic<std::uint8_t> m_broadcastLogged{0};
    std::array<std::array<std::atomic<std::uint8_t>, kAutoReplyKinds>, kAddressRows> m_autoReply;
    std::array<std::array<std::atomic<std::uint8_t>, kAlertTypes>, kAddressRows> m_autoAcknowledge;
    std::array<std::array<ByteSequence, kScriptedReplyKinds>, kAddressRows> m_scriptedReplies;
    mutable std::mutex m_scriptedReplyLock;
    std::atomic<bool> m_scripted{false};
    std::atomic<bool> m_ipLink{false};
    std::atomic<std::uint8_t> m_simLinkSelection{0};
    std::atomic<std::uint8_t> m_lccAddress{0};
    // LCC-link flags of the last SITE DATA, STATION STATUS REQUEST, RESET, REQUEST FAULT REPORT.
    std::array<std::atomic<std::uint8_t>, 4> m_lccLinkFlags{};
    std::atomic<bool> m_timeoutsEnabled{true};
    std::array<std::atomic<std::int32_t>, kAddressRows> m_replyDelays{};

    // ---- send path: private ----
private:
    struct LinkRoute;        // transponder link or LCC link, and the LCC endpoint
    struct OutstationRoute;  // serial or IP outstation link, and how the request is logged

    MessageTag dispatch(OperatingMode mode, std::uint8_t address, const DraskMessage& message,
                        const std::string& endpoint, bool reply, bool& queued);
    MessageTag queueOnIpOutstation(std::uint8_t address, const DraskMessage& message,
                                   const std::string& endpoint, bool& queued);
    void noteTransmitted(std::uint8_t address, MessageTag tag, const DraskMessage& message);

    StaticOutstation* findRouterOutstation(std::uint8_t address) const;
    StaticOutstation* findOutstationOf(std::uint8_t transponderAddress,
                                       std::uint8_t outstation) const;
    std::uint8_t lccLinkFlagFor(std::uint8_t address) const;
    std::uint8_t lccOwnAddress() const;
    int linkSlot(const LinkRoute& route, std::uint8_t address) const;

    void resetOutstationRequest(std::uint8_t address, int kind);
    void resetLinkRequest(int slot, int kind);
    void storeLinkParameter(int slot, int parameterKind, std::uint8_t outstation);
    std::uint8_t storedLinkParameter(int slot, int parameterKind) const;

    MessageTag deliverOutstationRequest(const OutstationRoute& route, std::uint8_t address,
                                        const DraskMessage& message);
    bool keepsOutstationData(const OutstationRoute& route, MessageTag tag) const;
    MessageTag deliverLinkRequest(const LinkRoute& route, std::uint8_t address,
                                  const DraskMessage& message, std::uint8_t logAddress);

    // One body per request; the serial and IP outstation senders, and the transponder-link and
    // LCC-link senders, are routes through the same body.
    MessageTag outstationSimpleRequest(const OutstationRoute& route, std::uint8_t address, int kind,
                                       bool resend);
    MessageTag outstationDeviceData(const OutstationRoute& route, std::uint8_t address,
                                    bool blankLoops, bool resend);
    MessageTag outstationControl(const OutstationRoute& route, std::uint8_t address,
                                 const SiteControlData* control, bool resend);

    MessageTag linkFlagRequest(const LinkRoute& route, std::uint8_t address, int kind, bool resend,
                               std::uint8_t lccLink);
    MessageTag linkOutstationRequest(const LinkRoute& route, std::uint8_t address, int kind,
                                     const std::uint8_t* outstation);
    MessageTag linkSiteData(const LinkRoute& route, std::uint8_t address, const ByteSequence* list,
                            bool resend, std::uint8_t lccLink);
    MessageTag linkDeviceData(const LinkRoute& route, std::uint8_t address,
                              const std::uint8_t* outstation);
    MessageTag linkControlOutstations(const LinkRoute& route, std::uint8_t address,
                                      const std::uint8_t* outstation,
                                      const SiteControlData* control);
    MessageTag linkPoll(const LinkRoute& route, std::uint8_t address, int kind, bool resend);

private:
    // ---- application timeouts and resends: private ----
    // Addresses whose script notification waits until the table lock is released.
    struct NotRespondingList {
        std::array<std::uint8_t, kDeviceSlots> addresses{};
        int count = 0;
        void add(std::uint8_t address)
        {
            if (count < kDeviceSlots)
                addresses[static_cast<std::size_t>(count++)] = address;
        }
    };
    enum class TimerLink {
        Outstation,
        IpOutstation,
        Transponder,
        Lcc
    };

    void trackOutstationRequest(std::uint8_t address, const DraskMessage& message);
    void trackTprRequest(std::uint8_t address, const DraskMessage& message, bool lccLink,
                         std::uint8_t messageNumber);
    void trackOutstationReply(std::uint8_t address, const DraskMessage& message);
    void trackTprReply(std::uint8_t address, std::uint8_t messageNumber,
                       const DraskMessage& message, bool lccLink);
    void stopTprTimer(std::uint8_t address, std::uint8_t messageNumber, std::uint8_t code,
                      bool lccLink);
    // Both under the table lock, for one address; devices given up are added to the list.
    void checkOutstationAddress(std::uint8_t address, const std::string& endpoint, bool ip,
                                NotRespondingList& notResponding);
    void checkTprAddress(std::uint8_t address, const std::string& endpoint, bool lccLink,
                         NotRespondingList& notResponding);
    void handleTimeout(TimerLink link, int kind, std::uint8_t address, const std::string& endpoint,
                       NotRespondingList& notResponding);
    // Sends the request again as its resend; the tag, or 0 when nothing was queued.
    MessageTag resendRequest(TimerLink link, int kind, std::uint8_t address,
                             const std::string& endpoint);
    void notifyNotResponding(const NotRespondingList& notResponding);
    std::string requestName(std::uint8_t requestCode) const;
    std::string resendTail(std::uint8_t address, const std::string& endpoint) const;

    // ---- link state and responding devices: private ----
    void setOutstationConnected(std::uint8_t address, bool connected);
    void setTransponderConnected(std::uint8_t address, bool connected);
    void setIpOutstationConnected(const std::string& ipAddress, bool connected);
    void setLccConnected(std::uint8_t address, bool connected);
    // The responding forms: each returns the address whose script notification is due (only on
    // false), or -1; setResponding makes it, or the caller does once it holds no lock.
    int setOutstationResponding(std::uint8_t address, bool responding);
    int setIpOutstationResponding(std::uint8_t address, bool responding);
    int setTransponderResponding(std::uint8_t address, bool responding);
    int setLccResponding(std::uint8_t address, bool responding);
    int setRespondingInModel(std::uint8_t address, bool responding);

    // ---- simulated-device servicing: private ----
    // The link a simulated device answers on: the outstation link itself (modes 3 and 9), behind
    // the simulated transponder (mode 4) or behind the simulated LCC (mode 5).
    enum class SimLevel : std::uint8_t {
        Outstation,
        Transponder,
        Lcc
    };
    // The simulated outstation a panel names at a level; at outstation level the transponder is
    // the router's own and the argument is not used. Null when any part is missing.
    std::shared_ptr<DynamicOutstation> findSimOutstation(SimLevel level, std::uint8_t transponder,
                                                         std::uint8_t outstation) const;
    // Sends a panel's message and logs it when it was queued: outstation level to the
    // outstation at the endpoint, the other levels to the address.
    MessageTag sendSimPanelMessage(SimLevel level, std::uint8_t address,
                                   const std::string& endpoint, const DraskMessage& message,
                                   bool reply);
    MessageTag sendSimLevelExtendedStatus(SimLevel level, std::uint8_t transponder,
                                          std::uint8_t outstation, const std::string& endpoint);
    MessageTag sendSimLevelAlert(SimLevel level, std::uint8_t transponder, std::uint8_t outstation,
                                 std::int32_t sequenceNumber, const std::string& endpoint);
    MessageTag sendSimLevelTrafficData(SimLevel level, std::uint8_t transponder,
                                       std::uint8_t outstation, const std::string& endpoint);
    MessageTag sendSimLevelStationStatus(SimLevel level, std::uint8_t address);
    MessageTag sendSimLevelFaultReport(SimLevel level, std::uint8_t address, std::uint32_t idLow,
                                       std::uint32_t idHigh);
    // The LCC-link flag of a message of the simulated LCC: set when it is about the LCC itself.
    void markLccLink(DraskMessage& message, std::uint8_t address) const;
    // Servicing and simulation step of the simulated transponder (mode 4) and LCC (mode 5).
    void serviceSimulatedLevel(SimLevel level, std::uint8_t address);
    void stepSimulatedLevel(SimLevel level);
    // Status of a simulated transponder or LCC whose link changed: sent as a reply and logged;
    // a scripted transponder sends none.
    void sendSimLevelStatus(SimLevel level, std::uint8_t address,
                            std::unique_ptr<DraskMessage> message);
    // Status of a simulated outstation whose link changed (mode 3).
    void sendSimOutstationStatus(std::uint8_t address, std::unique_ptr<DraskMessage> message);
    DynamicOutstation* findConfiguredOutstation(std::uint8_t address) const;
    // False while a simulated IP outstation holds the address's messages back: logReleasedReply
    // logs them when they go.
    bool logsWhenQueued(std::uint8_t address) const;

    // ---- Scripted and automatic replies: private ----
private:
    // The scripted handlers' steps from the model's answer (null for none) on: pick the answer
    // the script's tables allow, send and log it. The caller still owns the model's answer.
    void sendScriptedAnswer(std::uint8_t address, const DraskMessage& request,
                            const DraskMessage* modelAnswer, bool transponderSide,
                            const std::string& endpoint, bool ipSide);
    void reportScriptedInvalidMessage(const std::string& text);

    // ---- Script-defined messages: private ----
private:
    // The SYSTEM record of a send that left nothing on the station; target names the device.
    // Every sender that writes "MESSAGE NOT SENT" uses it, so the texts stay one.
    void logMessageNotSent(const DraskMessage& message, const std::string& target);
    // ---- Receive dispatch and master-side handlers: private ----
private:
    // Event-log entry and alert of a message that did not decode for its link.
    void reportReceivedBadMessage(const std::string& text);
    // Hands a decoded message to a running script.
    void tellScript(std::uint8_t address, const DraskMessage& message);
    // Where the handlers' replies and acknowledgements leave by.
    MessageTag sendAnswer(std::uint8_t address, const DraskMessage& message,
                          const std::string& endpoint, bool reply);
    // Acknowledges an alert of a device the model does not know, as the table allows; true when
    // an acknowledgement was queued.
    bool autoAcknowledge(std::uint8_t address, const DraskMessage& message,
                         const std::string& endpoint, bool ipFlag);
    void receiveFromLccOverIp(const std::string& endpoint, const ByteSequence& bytes,
                              bool scripted);
    // Mode 9: whether the endpoint names a configured outstation of the worked transponder (and,
    // scripted, a simulated station); reports the message as invalid when it does not.
    bool checkIpSimOutstation(const std::string& endpoint, const ByteSequence& bytes,
                              bool scripted);

    // ---- IP monitor decoding: private ----
    void receiveMonitored(std::uint8_t address, const std::string& endpoint,
                          const ByteSequence& bytes, bool toOutstation);
};
