// The simulated LCC's answers to a real instation and the simulated transponders it makes.

#include "Configuration/LCC.h"
#include "Configuration/ModelNotifications.h"
#include "Configuration/Transponder.h"
#include "MultiThread/Lock.h"
#include "Platform/UiEventQueue.h"
#include "Protocol/DraskMessage.h"
#include "Protocol/Lcc/SimLccAcknowledge.h"
#include "Protocol/Lcc/SimLccAlertAcknowledge.h"
#include "Protocol/Lcc/SimLccDevicePoll.h"
#include "Protocol/Lcc/SimLccExtStatusData.h"
#include "Protocol/Lcc/SimLccExtStatusRequest.h"
#include "Protocol/Lcc/SimLccFaultReport.h"
#include "Protocol/Lcc/SimLccMessageReject.h"
#include "Protocol/Lcc/SimLccMode.h"
#include "Protocol/Lcc/SimLccPoll.h"
#include "Protocol/Lcc/SimLccRequestFaultReport.h"
#include "Protocol/Lcc/SimLccReset.h"
#include "Protocol/Lcc/SimLccSiteData.h"
#include "Protocol/Lcc/SimLccStationStatusData.h"
#include "Protocol/Lcc/SimLccStationStatusRequest.h"
#include "Protocol/Lcc/SimLccUpdateTime.h"
#include "Protocol/Transponder/FaultReport.h"

namespace {

// The codes the acknowledgements below carry back, one for each message the LCC acknowledges.
constexpr std::uint8_t kUpdateTimeCode = 0x10;
constexpr std::uint8_t kResetCode = 0x36;
constexpr std::uint8_t kSiteDataCode = 0x39;
constexpr std::uint8_t kDevicePollCode = 0xBC;

// Source, reasons and details written into the MESSAGE REJECTs that makeReject builds; a detail
// travels as a one-byte sequence.
constexpr std::int32_t kRejectSource = 1;
constexpr std::uint8_t kReasonDestination = 1;
constexpr std::uint8_t kReasonSequence = 4;
constexpr std::uint8_t kReasonControl = 16;
constexpr std::uint8_t kDetailInitialisation = 2;
constexpr std::uint8_t kDetailNormal = 4;

// kAllAddresses in an extended status request stands for every simulated transponder; the two
// modes are what a SimLccMode answer carries for bit 0 of status byte 2.
constexpr std::uint8_t kAllAddresses = 0xFF;
constexpr std::uint8_t kLccLink = 1;
constexpr std::uint8_t kModeInitialisation = 0;
constexpr std::uint8_t kModeNormal = 1;

constexpr const char* kUndefinedGeographicAddress = "[UNDEFINED]";

// The codes the LCC refuses, for itself and its transponders alike, until it is in NORMAL mode.
bool isInitialisationOnlyRefused(std::uint8_t code)
{
    // Only these codes are refused; any other code passes this check in either mode.
    switch (code) {
    case 0x10:
    case 0x1B:
    case 0x23:
    case 0x4A:
    case 0xB0:
    case 0xB4:
    case 0xBA:
    case 0xBF:
        return true;
    default:
        return false;
    }
}

}  // namespace

// ---- Helpers.

std::unique_ptr<DraskMessage> LCC::makeReject(std::uint8_t code, std::int32_t msn, std::int32_t psn,
                                              std::uint8_t reason, const ByteSequence& detail) const
{
    // Every reject comes from this LCC's address and is marked for the LCC link; the caller picks
    // reason and detail.
    return std::make_unique<SimLccMessageReject>(getAddress(), kRejectSource, psn, msn, code,
                                                 reason, detail, kLccLink);
}

std::unique_ptr<DraskMessage> LCC::makeStationStatusMessage() const
{
    return std::make_unique<SimLccStationStatusData>(m_stationStatus, kLccLink);
}

void LCC::addToStatusByte2(std::uint8_t bits)
{
    // ORs the bits in, so bits already set stay set: 0x10 with bits 0x2F gives 0x3F.
    std::uint8_t statusByte2 = 0;
    m_stationStatus.getStatusByte2(statusByte2);
    m_stationStatus.setStatusByte2(static_cast<std::uint8_t>(statusByte2 | bits));
}

// ---- Received messages.

std::unique_ptr<DraskMessage> LCC::processSimMessage(std::uint8_t address,
                                                     const DraskMessage& message, std::int32_t msn,
                                                     std::int32_t psn, bool sequenceError)
{
    // An empty message has no code to answer or reject, so it gets no reply and the lock is never
    // taken.
    const ByteSequence& bytes = message.getBytes();
    if (bytes.empty()) {
        return nullptr;
    }
    const std::uint8_t code = bytes[0];
    Lock lock(m_lock);
    // A sequence error is checked first, so even a message for a transponder, or one refused in
    // INITIALISATION, gets the sequence reason.
    if (sequenceError) {
        return makeReject(code, msn, psn, kReasonSequence, ByteSequence());
    }
    std::uint8_t statusByte2 = 0;
    m_stationStatus.getStatusByte2(statusByte2);
    // Bit 0 of status byte 2 marks NORMAL mode; applySiteData sets it and makeStationStatusReply's
    // mask keeps it.
    const bool normal = (statusByte2 & 0x01) != 0;
    if (!normal && isInitialisationOnlyRefused(code)) {
        return makeReject(code, msn, psn, kReasonControl, ByteSequence{kDetailInitialisation});
    }
    const bool own = address == getAddress();
    // The first SITE DATA sets bit 0 (through 0x2F), so a second SITE DATA to the LCC's own
    // address is rejected with the NORMAL detail.
    if (normal && own && code == kSiteDataCode) {
        return makeReject(code, msn, psn, kReasonControl, ByteSequence{kDetailNormal});
    }
    // Any other address goes to that simulated transponder and its answer is returned; an address
    // with no simulated transponder gets no reply.
    if (!own) {
        const TransponderPointer transponder = getSimTransponder(address);
        return transponder ? transponder->answerLccSimMessage(message, msn, psn) : nullptr;
    }
    return dispatchSimMessage(message, msn, psn);
}

std::unique_ptr<DraskMessage> LCC::dispatchSimMessage(const DraskMessage& message, std::int32_t msn,
                                                      std::int32_t psn)
{
    // The casts are tried in order and the first match answers; a message of none of these types
    // gets no reply.
    if (dynamic_cast<const SimLccReset*>(&message)) {
        restartSimulation();
        m_connected = true;
        m_responding = true;
        // The station status goes out as a separate queued message, while the acknowledgement is
        // the direct answer.
        queueMessage(makeStationStatusMessage(), getAddress());
        post(WM_VESK_STATION_STATUS_CHANGED, 0, getAddress());
        post(WM_VESK_DEVICE_TREE_RESET, 0, getAddress());
        return std::make_unique<SimLccAcknowledge>(kResetCode);
    }
    if (dynamic_cast<const SimLccRequestFaultReport*>(&message)) {
        return answerFaultReport();
    }
    if (dynamic_cast<const SimLccStationStatusRequest*>(&message)) {
        m_responding = true;
        // The bit is added before the reply is built, so this reply already carries it;
        // makeStationStatusReply clears it again.
        addToStatusByte2(0x20);
        return makeStationStatusMessage();
    }
    if (const auto* updateTime = dynamic_cast<const SimLccUpdateTime*>(&message)) {
        // The clock starts from midnight unless getTime fills the time in; m_clockSet lets
        // applySiteData later start transponders at this clock.
        Timestamp time(0, 0, 0);
        updateTime->getTime(time);
        m_clockSet = true;
        m_clock.set(time);
        // Each transponder's own answer (a reject while it is not in NORMAL mode) is not sent.
        for (const TransponderPointer& transponder : simTranspondersSnapshot()) {
            transponder->answerLccSimMessage(message, 0, 0);
        }
        post(WM_VESK_DEVICE_TIME_CHANGED, 0, getAddress());
        post(WM_VESK_STATION_STATUS_CHANGED, 0, getAddress());
        return std::make_unique<SimLccAcknowledge>(kUpdateTimeCode);
    }
    if (const auto* acknowledge = dynamic_cast<const SimLccAlertAcknowledge*>(&message)) {
        std::uint8_t transponderAddress = 0;
        std::int32_t sequenceNumber = 0;
        acknowledge->getAcknowledgement(transponderAddress, sequenceNumber);
        // Only the transponder named in the acknowledgement sees it; an unknown address is
        // dropped, and the LCC itself never answers.
        if (const TransponderPointer transponder = getSimTransponder(transponderAddress)) {
            transponder->answerLccSimMessage(message, 0, 0);
        }
        return nullptr;
    }
    // The mode comes from the same bit 0 that processSimMessage checks, so the answer matches what
    // the refusals see.
    if (dynamic_cast<const SimLccPoll*>(&message)) {
        std::uint8_t statusByte2 = 0;
        m_stationStatus.getStatusByte2(statusByte2);
        return std::make_unique<SimLccMode>((statusByte2 & 0x01) != 0 ? kModeNormal
                                                                      : kModeInitialisation);
    }
    if (const auto* siteData = dynamic_cast<const SimLccSiteData*>(&message)) {
        return applySiteData(*siteData);
    }
    if (dynamic_cast<const SimLccExtStatusRequest*>(&message)) {
        return answerExtendedStatus(message, msn, psn);
    }
    if (dynamic_cast<const SimLccDevicePoll*>(&message)) {
        // Marks the link up like a reset does, but queues no station status and restarts nothing.
        m_connected = true;
        m_responding = true;
        return std::make_unique<SimLccAcknowledge>(kDevicePollCode);
    }
    return nullptr;
}

std::unique_ptr<DraskMessage> LCC::answerFaultReport()
{
    m_responding = true;
    auto report = std::make_unique<SimLccFaultReport>(kLccLink);
    // Faults are read by index from 0 until getFault returns null, so the first gap ends the
    // report.
    for (std::int32_t index = 0;; ++index) {
        const FaultPointer record = getFault(index);
        if (!record) {
            break;
        }
        // Faults of the LCC device type go in whatever their state.
        const bool lccFault = record->getDeviceType() == FaultReport::kLcc;
        // A transponder the LCC cannot reach is among the LCC's own faults.
        const bool linkFault =
            record->isTransponderFault() && (record->isUnobtainable() || record->isNotResponding());
        if (lccFault || linkFault) {
            report->addFaults(*record);
        }
    }
    // Set even when no fault qualified and the report is empty.
    m_faultDataReceived = true;
    post(WM_VESK_FAULT_REPORT_CHANGED, 0, getAddress());
    return report;
}

std::unique_ptr<DraskMessage> LCC::answerExtendedStatus(const DraskMessage& message,
                                                        std::int32_t msn, std::int32_t psn)
{
    const auto& request = dynamic_cast<const SimLccExtStatusRequest&>(message);
    auto reply = std::make_unique<SimLccExtStatusData>(kLccLink);
    // A transponder contributes its own extended status only while both connected and responding;
    // otherwise its entry says no data available, so each requested address still gets an entry.
    auto add = [&reply](std::uint8_t address, const Transponder& transponder) {
        bool connected = false;
        bool responding = false;
        transponder.getConnectionState(connected, responding);
        if (connected && responding) {
            reply->addOutstation(address, transponder.getExtendedStatus());
            return;
        }
        ExtendedStatus status;
        status.setNoDataAvailable(true);
        reply->addOutstation(address, status);
    };
    std::uint8_t address = 0;
    // Addresses are read until getOutstationAddress returns false; a request of kAllAddresses then
    // 7 lists every transponder and then 7 a second time.
    for (std::int32_t index = 0; request.getOutstationAddress(index, address); ++index) {
        // The wildcard expansion skips a transponder kept under kAllAddresses itself.
        if (address == kAllAddresses) {
            for (const auto& entry : m_simTransponders) {
                if (entry.first != kAllAddresses) {
                    add(entry.first, *entry.second);
                }
            }
            continue;
        }
        // An address with no simulated transponder, such as 9 when only 3 is simulated, ends the
        // loop.
        const auto found = m_simTransponders.find(address);
        if (found == m_simTransponders.end()) {
            // Nothing of a partly built reply goes out.
            return makeReject(message.getBytes()[0], msn, psn, kReasonDestination, ByteSequence());
        }
        add(address, *found->second);
    }
    return reply;
}

std::unique_ptr<DraskMessage> LCC::applySiteData(const SimLccSiteData& message)
{
    Lock lock(m_lock);
    m_responding = true;
    m_siteDataReceived = true;
    // The old transponders go first, so each SITE DATA builds the set from its own list alone.
    clearSimTransponders();
    std::uint8_t address = 0;
    for (std::int32_t index = 0; message.getAddress(index, address); ++index) {
        // A real instation may name a transponder twice; the repeat is ignored.
        if (addSimTransponder(address)) {
            prepareSimTransponder(address);
        }
    }
    // The CRC is split high byte first: 0x1234 becomes 0x12 and 0x34.
    std::uint16_t crc = 0;
    message.getCrc(crc);
    m_stationStatus.setConfigurationCrc(static_cast<std::uint8_t>(crc >> 8),
                                        static_cast<std::uint8_t>(crc & 0xFF));
    // Byte 1 is set outright while 0x2F is ORed into byte 2; 0x2F holds bit 0, so the LCC is
    // NORMAL from here on.
    m_stationStatus.setStatusByte1(15);
    addToStatusByte2(0x2F);
    // The LCC's own status is queued before any transponder's connection message.
    queueMessage(makeStationStatusMessage(), getAddress());
    post(WM_VESK_DEVICE_TREE_RESET, 0, getAddress());
    post(WM_VESK_STATION_STATUS_CHANGED, 0, getAddress());
    // One time is taken for all transponders so they start together, and they start only once an
    // UPDATE TIME has set the clock; before that they are connected but not started.
    const Timestamp now = m_clock.now();
    for (const TransponderPointer& transponder : simTranspondersSnapshot()) {
        queueMessage(transponder->setLccSimConnected(true), transponder->getAddress());
        if (m_clockSet) {
            transponder->startAtLcc(now);
        }
    }
    return std::make_unique<SimLccAcknowledge>(kSiteDataCode);
}

bool LCC::addSimTransponder(std::uint8_t address)
{
    Lock lock(m_lock);
    // Returning false for an address already simulated is how applySiteData skips repeats without
    // preparing them twice.
    if (m_simTransponders.count(address) != 0) {
        return false;
    }
    const Transponder* configured = getTransponder(address);
    // The geographic address is the configured transponder's, or kUndefinedGeographicAddress when
    // the configuration has none at that address.
    auto transponder = std::make_shared<Transponder>(this, m_window, address,
                                                     configured ? configured->getGeographicAddress()
                                                                : kUndefinedGeographicAddress);
    // A transponder the configuration lacks has no outstations to copy: it starts without.
    if (m_simulationLoaded && configured) {
        transponder->copyOutstations(*configured);
    }
    m_simTransponders[address] = std::move(transponder);
    return true;
}

void LCC::prepareSimTransponder(std::uint8_t address)
{
    Lock lock(m_lock);
    if (const TransponderPointer transponder = getSimTransponder(address)) {
        transponder->prepareForSimulatedLcc();
    }
}

// ---- Link state.

std::unique_ptr<DraskMessage> LCC::setSimConnected(bool connected)
{
    Lock lock(m_lock);
    // Responding follows connected both ways here.
    m_connected = connected;
    m_responding = connected;
    // A disconnect answers nothing but still posts the status change.
    auto reply = connected ? makeStationStatusMessage() : nullptr;
    post(WM_VESK_STATION_STATUS_CHANGED, 0, getAddress());
    return reply;
}

std::unique_ptr<DraskMessage> LCC::makeStationStatusReply()
{
    Lock lock(m_lock);
    m_connected = true;
    m_responding = true;
    std::uint8_t statusByte2 = 0;
    m_stationStatus.getStatusByte2(statusByte2);
    // The 0x1F mask keeps bits 0 to 4 and clears the top three: 0x3F becomes 0x1F, so NORMAL stays
    // and the 0x20 bit of a status request goes.
    m_stationStatus.setStatusByte2(static_cast<std::uint8_t>(statusByte2 & 0x1F));
    auto reply = makeStationStatusMessage();
    post(WM_VESK_STATION_STATUS_CHANGED, 0, getAddress());
    return reply;
}
