/*
 * Moves messages out of the simulated devices' models and onto the links. Each simulation step
 * asks the model for new messages and queues them in the outstation, transponder or LCC, first
 * discarding any queued message with the same tag. A poll then takes one queued message and hands
 * it to send. The sendFrom methods place bytes in the serial station, the LAPB driver or the IP
 * station, and return a fresh tag, or 0 when there is nowhere to queue. Link-up and restart events
 * dispatch by operating mode to the model, whose status reply is sent unless a script takes that
 * role.
 */
#include <memory>
#include <mutex>
#include <string>

#include "Comms/CommsStatistics.h"
#include "Comms/IpSimSecondaryStation.h"
#include "Comms/IpSimSlaveLookup.h"
#include "Comms/Polled/SimSecondaryStation.h"
#include "Comms/Polled/SimSlaveLookup.h"
#include "Configuration/DynamicOutstation.h"
#include "Configuration/LCC.h"
#include "Configuration/Transponder.h"
#include "Logger/Logger.h"
#include "Protocol/GenericMessages.h"
#include "Protocol/LccToInst.h"
#include "Protocol/Simulation/SimDeviceModificationReply.h"
#include "Protocol/Simulation/SimDraskAlert.h"
#include "Protocol/Simulation/SimExtendedStatusReply.h"
#include "Protocol/Simulation/SimTrafficData.h"
#include "Router/MessageRouter.h"
#include "Router/ScriptHooks.h"

// The messages a simulated device sends unasked, and the station operations through which every
// message of a simulated device leaves: servicing on poll, the simulators' steps, the status sent
// when the master sets the link up, and the logging of replies a simulated IP outstation held back.

namespace {

template <typename Message>
std::unique_ptr<DraskMessage> rebuildIfValid(const ByteSequence& bytes)
{
    // Builds the message from the raw bytes and keeps it only if describe() succeeds. A frame that
    // does not read back as Message gives null, and the caller falls back.
    auto message = std::make_unique<Message>(bytes);
    if (!message->describe())
        return nullptr;
    return message;
}

}  // namespace

// ---- Station operations of the simulation modes ----

MessageTag MessageRouter::sendFromSimOutstation(std::uint8_t address, const DraskMessage& message)
{
    // A return of 0 means nothing was queued: the address is not a device address, there is no
    // station lookup, or there is no station at the address.
    if (!isDeviceAddress(address) || m_simSlaveLookup == nullptr)
        return 0;
    SimSecondaryStation* station = m_simSlaveLookup->getStation(address);
    if (station == nullptr)
        return 0;
    const MessageTag tag = nextTag();
    // The script sees the bytes and tag before the station queues them.
    if (ScriptHooks* processor = getProcessor())
        processor->noteTransmittedMessage(address, tag, message.getBytes());
    station->queueMessage(tag, message.getBytes());
    // Tracked with the same tag, so a sent alert starts its acknowledgement timer against this
    // tag.
    trackSentMessage(address, message, tag);
    return tag;
}

MessageTag MessageRouter::sendFromSimTransponder(std::uint8_t address, const DraskMessage& message,
                                                 bool reply)
{
    if (!isDeviceAddress(address) || m_simSlaveLookup == nullptr)
        return 0;
    SimSecondaryStation* station = m_simSlaveLookup->getStation(address);
    if (station == nullptr)
        return 0;
    const MessageTag tag = nextTag();
    if (ScriptHooks* processor = getProcessor())
        processor->noteTransmittedMessage(address, tag, message.getBytes());
    // An answer echoes the number of the request it answers; what the device sends unasked
    // carries 0. The stored number is only read here.
    const std::uint8_t number = reply ? 0 : getMessageNumber();
    // Queued behind a header made of 1, the address and the chosen number, whereas the serial
    // outstation path queues the bytes bare.
    station->queueMessageWithHeader(tag, 1, address, number, message.getBytes());
    trackSentMessage(address, message, tag);
    return tag;
}

MessageTag MessageRouter::sendFromSimLcc(std::uint8_t address, const DraskMessage& message,
                                         bool reply)
{
    // The LCC level queues through the LAPB driver rather than a station lookup, and it does not
    // notify the script.
    if (!isDeviceAddress(address) || m_lapbDriver == nullptr)
        return 0;
    const MessageTag tag = nextTag();
    const std::uint8_t number = reply ? 0 : getMessageNumber();
    m_lapbDriver->queueMessage(tag, 1, address, number, message.getBytes());
    trackSentMessage(address, message, tag);
    return tag;
}

MessageTag MessageRouter::sendFromIpSimOutstation(std::uint8_t address, const DraskMessage& message,
                                                  const std::string& endpoint)
{
    if (!isDeviceAddress(address))
        return 0;
    // Stations are found by endpoint text. A missing lookup and an unknown endpoint both log a
    // system line and return 0.
    const IpSimSlaveLookup::StationPointer station =
        m_ipSimSlaveLookup == nullptr ? nullptr : m_ipSimSlaveLookup->find(endpoint);
    if (!station) {
        m_logger.logSystem("pIpSimSecondaryStation", "=Null");
        return 0;
    }
    const MessageTag tag = nextTag();
    if (ScriptHooks* processor = getProcessor())
        processor->noteTransmittedMessage(address, tag, message.getBytes());
    // A positive reply delay is passed to the station as its hold time; zero or a negative delay
    // becomes 0.
    const std::int32_t delay = getReplyDelay(address);
    const bool queued =
        station->send(message.getBytes(), 1, delay > 0 ? static_cast<std::uint32_t>(delay) : 0U);
    // Tracked even when dropped, so that an alert the master never got is repeated.
    trackSentMessage(address, message, 0);
    // Counted whether or not the station took it, as on every IP link; a refused one is also
    // said in the log.
    m_statistics.countTransmitted(address);
    m_statistics.signalTransmit();
    if (!queued)
        logMessageNotSent(message, "OS " + endpoint);
    // Unlike the other sendFrom methods, the tag is returned even when the station refused the
    // message.
    return tag;
}

void MessageRouter::logReleasedReply(std::uint8_t address, const std::string& endpoint,
                                     const ByteSequence& bytes, bool ipFlag)
{
    std::lock_guard lock(m_tableLock);
    std::unique_ptr<DraskMessage> message;
    // The leading byte selects which simulated message type to rebuild. An empty frame selects 0,
    // which falls to default.
    switch (bytes.empty() ? 0 : bytes[0]) {
    case 0x20:
        message = rebuildIfValid<SimDeviceModificationReply>(bytes);
        break;
    case 0x21:
        message = rebuildIfValid<SimExtendedStatusReply>(bytes);
        break;
    case 0x30:
        message = rebuildIfValid<SimDraskAlert>(bytes);
        break;
    case 0x31: {
        // The simulator builds traffic data with the outstation's statistics sets per location,
        // the reply panel with one.
        const DynamicOutstation* outstation = findConfiguredOutstation(address);
        const std::int32_t simulated = outstation ? outstation->getEntriesPerGroup() : 1;
        // Worked case: an outstation with 4 entries per group tries 4 sets and then 1; with no
        // configured outstation, both tries use 1. The first one that describes itself is kept.
        for (const std::int32_t sets : {simulated, 1}) {
            auto trafficData = std::make_unique<SimTrafficData>(bytes, sets);
            if (trafficData->describe()) {
                message = std::move(trafficData);
                break;
            }
        }
        break;
    }
    default:
        break;
    }
    // Anything else, or a message that does not read back, is logged as the bytes it is.
    if (!message)
        message = std::make_unique<GenericMessageOSTPR>(bytes);
    m_logger.logMessageAt(address, endpoint, *message, ipFlag, false, false);
}

// ---- Servicing ----

void MessageRouter::serviceSimulatedDevice(std::uint8_t address)
{
    // Only the three polled modes are serviced here. In OutstationSimulationIp, or any other mode,
    // a poll does nothing.
    switch (getMode()) {
    case OperatingMode::OutstationSimulation:
        serviceSimulatedOutstation(address, kSerialEndpoint);
        break;
    case OperatingMode::TransponderSimulation:
        serviceSimulatedTransponder(address);
        break;
    case OperatingMode::LccSimulation:
        serviceSimulatedLcc(address);
        break;
    default:
        break;
    }
}

bool MessageRouter::logsWhenQueued(std::uint8_t address) const
{
    // A simulated IP outstation holding a reply back logs it when it releases it.
    return getMode() != OperatingMode::OutstationSimulationIp || getReplyDelay(address) <= 0;
}

DynamicOutstation* MessageRouter::findConfiguredOutstation(std::uint8_t address) const
{
    // Null when the LCC, the transponder at getTransponderAddress() or the outstation is missing.
    if (m_lcc == nullptr)
        return nullptr;
    Transponder* transponder = m_lcc->getTransponder(getTransponderAddress());
    return transponder == nullptr ? nullptr : transponder->getOutstation(address);
}

void MessageRouter::serviceSimulatedOutstation(std::uint8_t address, const std::string& endpoint)
{
    // One queued message per poll. takeNextMessage removes it, and this call does not put it back.
    std::lock_guard lock(m_tableLock);
    DynamicOutstation* outstation = findConfiguredOutstation(address);
    if (outstation == nullptr)
        return;
    const std::unique_ptr<DraskMessage> message = outstation->takeNextMessage();
    if (!message)
        return;
    // Only scripted IP mode diverts SimTrafficData. Other messages, and traffic data when
    // unscripted, go through send.
    if (getMode() == OperatingMode::OutstationSimulationIp && isScripted() &&
        dynamic_cast<const SimTrafficData*>(message.get()) != nullptr) {
        // A script drives the traffic data as its own message.
        sendGenericIpMessage(address, endpoint, message->getBytes(), false);
        return;
    }
    if (send(address, *message, endpoint, false) != 0 && logsWhenQueued(address))
        m_logger.logMessageAt(address, endpoint, *message, isIpLink(), getSimLinkSelection() != 0,
                              false);
}

void MessageRouter::serviceSimulatedTransponder(std::uint8_t address)
{
    serviceSimulatedLevel(SimLevel::Transponder, address);
}

void MessageRouter::serviceSimulatedLcc(std::uint8_t address)
{
    serviceSimulatedLevel(SimLevel::Lcc, address);
}

void MessageRouter::markLccLink(DraskMessage& message, std::uint8_t address) const
{
    // Messages other than LccToInst are left as they are. With no LCC the mark is 0.
    if (auto* lccMessage = dynamic_cast<LccToInst*>(&message))
        lccMessage->setLccLink(m_lcc != nullptr && address == m_lcc->getAddress() ? 1 : 0);
}

void MessageRouter::serviceSimulatedLevel(SimLevel level, std::uint8_t address)
{
    std::lock_guard lock(m_tableLock);
    if (m_lcc == nullptr)
        return;
    // At the transponder level destination stays the polled address. At the LCC level
    // takeNextMessage overwrites it with the message's recipient, which send and the log then use.
    std::uint8_t destination = address;
    std::unique_ptr<DraskMessage> message;
    if (level == SimLevel::Transponder) {
        Transponder* transponder = m_lcc->getTransponder(address);
        if (transponder == nullptr)
            return;
        message = transponder->takeNextMessage();
    } else {
        // The LCC's queue says whom each message is for: the LCC itself or a transponder.
        message = m_lcc->takeNextMessage(destination);
        if (message)
            markLccLink(*message, destination);
    }
    if (!message)
        return;
    // Both levels send with an empty endpoint and the final flag true, unlike the outstation path.
    if (send(destination, *message, std::string(), true) != 0)
        m_logger.logMessage(destination, *message, false, false, false);
}

// ---- Simulation steps ----

void MessageRouter::sendSimOutstationTrafficData()
{
    std::lock_guard lock(m_tableLock);
    if (m_lcc == nullptr)
        return;
    Transponder* transponder = m_lcc->getTransponder(getTransponderAddress());
    if (transponder == nullptr)
        return;
    // One outstation per call; the null at the end of a cycle steps none.
    DynamicOutstation* outstation = transponder->getNextOutstation();
    if (outstation == nullptr)
        return;
    MessageTag tag = 0;
    bool done = false;
    // The model signals through done when the step is finished. A null message still loops, so the
    // loop ends only when the model sets done.
    while (!done) {
        std::unique_ptr<DraskMessage> message = outstation->runOutstationSimulation(tag, done);
        if (!message)
            continue;
        // A repeated alert replaces its earlier copy if that is still queued.
        discardQueuedMessage(outstation->getAddress(), tag);
        outstation->queueMessage(std::move(message));
    }
}

void MessageRouter::sendSimTransponderTrafficData()
{
    stepSimulatedLevel(SimLevel::Transponder);
}

void MessageRouter::sendSimLccQueuedTrafficData()
{
    stepSimulatedLevel(SimLevel::Lcc);
}

void MessageRouter::stepSimulatedLevel(SimLevel level)
{
    std::lock_guard lock(m_tableLock);
    if (m_lcc == nullptr)
        return;
    // tag is declared once per sweep, so each transponder's run starts from the value the previous
    // run left.
    MessageTag tag = 0;
    // Addresses 1 to 254 are swept; 0 and 255 are never stepped.
    for (int address = 1; address <= 254; ++address) {
        const auto transponderAddress = static_cast<std::uint8_t>(address);
        // The simulated LCC's transponders are shared: hold this one while it is stepped.
        LCC::TransponderPointer held;
        Transponder* transponder = nullptr;
        if (level == SimLevel::Transponder) {
            transponder = m_lcc->getTransponder(transponderAddress);
            // At the transponder level only transponders in normal mode are stepped. The LCC level
            // steps every simulated transponder that is present.
            if (transponder == nullptr || !transponder->isNormalMode())
                continue;
        } else {
            held = m_lcc->getSimTransponder(transponderAddress);
            transponder = held.get();
            if (transponder == nullptr)
                continue;
        }
        // Each sweep steps one outstation per transponder: the next in that transponder's own
        // order.
        const Transponder::OutstationPointer outstation = transponder->getNextSimOutstation();
        if (!outstation)
            continue;
        bool done = false;
        while (!done) {
            std::unique_ptr<DraskMessage> message =
                level == SimLevel::Transponder ? outstation->runTransponderSimulation(tag, done)
                                               : outstation->runLccSimulation(tag, done);
            if (!message)
                continue;
            discardQueuedMessage(transponderAddress, tag);
            // Transponder-level messages queue in the transponder. LCC-level messages queue in the
            // LCC together with the transponder address.
            if (level == SimLevel::Transponder)
                transponder->queueMessage(std::move(message));
            else
                m_lcc->queueMessage(std::move(message), transponderAddress);
        }
    }
}

void MessageRouter::resetSimLccOutstations()
{
    std::lock_guard lock(m_tableLock);
    if (m_lcc == nullptr)
        return;
    // Unlike the step, this sweep includes address 0 for both transponders and outstations. Every
    // outstation found under every simulated transponder has all its timers stopped.
    for (int address = 0; address <= 254; ++address) {
        const LCC::TransponderPointer transponder =
            m_lcc->getSimTransponder(static_cast<std::uint8_t>(address));
        if (!transponder)
            continue;
        for (int outstationAddress = 0; outstationAddress <= 254; ++outstationAddress)
            if (DynamicOutstation* outstation =
                    transponder->getOutstation(static_cast<std::uint8_t>(outstationAddress)))
                outstation->stopAllTimers();
    }
}

// ---- Link changes ----

void MessageRouter::simLinkChanged(std::uint8_t address, bool up, const std::string& peer)
{
    // Unlike simDeviceRestarted, this dispatch also covers OutstationSimulationIp and passes the
    // peer on as the endpoint.
    switch (getMode()) {
    case OperatingMode::OutstationSimulation:
        simOutstationLinkChanged(address, up);
        break;
    case OperatingMode::TransponderSimulation:
        simTransponderLinkChanged(address, up);
        break;
    case OperatingMode::LccSimulation:
        simLccLinkChanged(address, up);
        break;
    case OperatingMode::OutstationSimulationIp:
        simIpOutstationLinkChanged(address, up, peer);
        break;
    default:
        break;
    }
}

void MessageRouter::simDeviceRestarted(std::uint8_t address)
{
    switch (getMode()) {
    case OperatingMode::OutstationSimulation:
        simOutstationRestarted(address);
        break;
    case OperatingMode::TransponderSimulation:
        simTransponderRestarted(address);
        break;
    case OperatingMode::LccSimulation:
        simLccRestarted(address);
        break;
    default:
        break;
    }
}

void MessageRouter::sendSimOutstationStatus(std::uint8_t address,
                                            std::unique_ptr<DraskMessage> message)
{
    // A script decides itself what a simulated outstation says when its link comes up.
    if (!message || isScripted())
        return;
    if (send(address, *message, kSerialEndpoint, false) != 0)
        m_logger.logMessage(address, *message, false, false, false);
}

void MessageRouter::simOutstationLinkChanged(std::uint8_t address, bool connected)
{
    // setSimConnected updates the model and returns the status to send, or null.
    if (DynamicOutstation* outstation = findConfiguredOutstation(address))
        sendSimOutstationStatus(address, outstation->setSimConnected(connected));
}

void MessageRouter::simOutstationRestarted(std::uint8_t address)
{
    // A restart sends the model's link-reestablished reply, subject to the same script check.
    if (DynamicOutstation* outstation = findConfiguredOutstation(address))
        sendSimOutstationStatus(address, outstation->makeLinkReestablishedReply());
}

void MessageRouter::sendSimLevelStatus(SimLevel level, std::uint8_t address,
                                       std::unique_ptr<DraskMessage> message)
{
    // The model has set the connection flags whatever becomes of the message.
    if (!message || (level == SimLevel::Transponder && isScripted()))
        return;
    // A script suppresses only the transponder-level status; the LCC level sends its status even
    // when scripted.
    if (send(address, *message, std::string(), true) != 0)
        m_logger.logMessage(address, *message, false, false, false);
}

void MessageRouter::simTransponderLinkChanged(std::uint8_t address, bool connected)
{
    if (m_lcc == nullptr)
        return;
    if (Transponder* transponder = m_lcc->getTransponder(address))
        sendSimLevelStatus(SimLevel::Transponder, address, transponder->setSimConnected(connected));
}

void MessageRouter::simTransponderRestarted(std::uint8_t address)
{
    if (m_lcc == nullptr)
        return;
    if (Transponder* transponder = m_lcc->getTransponder(address))
        sendSimLevelStatus(SimLevel::Transponder, address, transponder->makeStationStatusReply());
}

void MessageRouter::simLccLinkChanged(std::uint8_t address, bool connected)
{
    if (m_lcc != nullptr)
        sendSimLevelStatus(SimLevel::Lcc, address, m_lcc->setSimConnected(connected));
}

void MessageRouter::simLccRestarted(std::uint8_t address)
{
    if (m_lcc != nullptr)
        sendSimLevelStatus(SimLevel::Lcc, address, m_lcc->makeStationStatusReply());
}

void MessageRouter::simIpOutstationLinkChanged(std::uint8_t address, bool connected,
                                               const std::string& endpoint)
{
    // Unlike the serial outstation handlers, this one holds m_tableLock across the lookup, the
    // model change and the send.
    std::lock_guard lock(m_tableLock);
    DynamicOutstation* outstation = findConfiguredOutstation(address);
    if (outstation == nullptr)
        return;
    // Sent also when scripted: the master expects the status when it connects.
    const std::unique_ptr<DraskMessage> message = outstation->setSimConnected(connected);
    if (!message)
        return;
    // Logged here only if send returns non-zero and no reply delay holds the message back; a held
    // reply is logged when it is released.
    if (send(address, *message, endpoint, false) != 0 && logsWhenQueued(address))
        m_logger.logMessageAt(address, endpoint, *message, isIpLink(), false, false);
}
