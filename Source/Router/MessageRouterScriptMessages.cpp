/*
 * Sends messages whose bytes a test script built, choosing the pass-through message class and the
 * destination by operating mode. Serial entries go to queueGenericMessage for polled master
 * stations or to queueSimGenericMessage for simulated ones. IP entries go to one raw sender per
 * mode, which finds the station by endpoint and writes to it directly. Each queuing or raw sending
 * method takes a new tag and tells the script processor of the bytes before anything else. Only
 * then does it act on the mode, and a send that fails adds a system log entry.
 */
#include "Comms/CommsStatistics.h"
#include "Comms/IpSecondaryStation.h"
#include "Comms/IpSimSecondaryStation.h"
#include "Comms/IpSimSlaveLookup.h"
#include "Comms/IpSlaveLookup.h"
#include "Comms/Polled/SecondaryStation.h"
#include "Comms/Polled/SimSecondaryStation.h"
#include "Comms/Polled/SimSlaveLookup.h"
#include "Comms/Polled/SlaveLookup.h"
#include "Logger/Logger.h"
#include "Protocol/GenericMessages.h"
#include "Router/MessageRouter.h"
#include "Router/ScriptHooks.h"

// Script-defined messages: bytes a test script made itself, wrapped in the pass-through class of
// the current link and direction, queued on the right station and logged like any other message.
// They start no request timer, are never resent and are not checked against the configuration.

namespace {

// The header values a script gives in front of its message on the transponder link.
constexpr std::size_t kScriptHeaderBytes = 4;

}  // namespace

// ---- Entries ----

void MessageRouter::sendGenericMessage(std::uint8_t address, const ByteSequence& bytes,
                                       bool numberFlag)
{
    // Transponder simulation is the only mode here where numberFlag has any effect.
    switch (getMode()) {
    case OperatingMode::TransponderOutstation:
        queueGenericMessage(address, GenericMessageTPROS(bytes), false, 0, 0, 0);
        break;
    case OperatingMode::LccTransponder:
        queueGenericMessage(address, GenericMessageLCCTPR(bytes), false, 0, 0, 0);
        break;
    case OperatingMode::OutstationSimulation:
        queueSimGenericMessage(address, GenericMessageOSTPR(bytes), false, false, 0, 0, 0);
        break;
    case OperatingMode::TransponderSimulation:
        queueSimGenericMessage(address, GenericMessageTPRLCC(bytes), numberFlag, false, 0, 0, 0);
        break;
    default:
        break;
    }
}

void MessageRouter::sendGenericBytes(std::uint8_t address, const ByteSequence& bytes,
                                     bool numberFlag)
{
    // Input shorter than the four header values is dropped. Example: bytes {7, 9, 2, 5, 170, 187}
    // give header value 7, first packet number 2 and message number 5. The 7 becomes header byte 1
    // in LCC-transponder mode and header byte 0 in transponder simulation.
    if (bytes.size() < kScriptHeaderBytes)
        return;
    // Byte 1 of the script's header is not used.
    const ByteSequence message = bytes.tail(kScriptHeaderBytes);
    switch (getMode()) {
    case OperatingMode::LccTransponder:
        queueGenericMessage(address, GenericMessageLCCTPR(message), true, bytes[0], bytes[2],
                            bytes[3]);
        break;
    case OperatingMode::TransponderSimulation:
        queueSimGenericMessage(address, GenericMessageTPRLCC(message), numberFlag, true, bytes[0],
                               bytes[2], bytes[3]);
        break;
    default:
        break;
    }
}

void MessageRouter::sendGenericIpMessage(std::uint8_t address, const std::string& endpoint,
                                         const ByteSequence& bytes, bool reply)
{
    // The reply flag is used only for the LCC over IP, where it goes on to nextMessageNumber.
    switch (getMode()) {
    case OperatingMode::InstationOutstation:
        sendToIpOutstationRaw(address, endpoint, GenericMessageTPROS(bytes));
        break;
    case OperatingMode::InstationLccIp:
        sendToIpLccRaw(address, endpoint, GenericMessageINSTLCC(bytes), reply);
        break;
    case OperatingMode::OutstationSimulationIp:
        // A simulated outstation sends a script's own message with option 1, and a reply with
        // option 0 in sendGenericIpReply.
        sendFromIpSimOutstationRaw(address, endpoint, GenericMessageTPROS(bytes), 1);
        break;
    default:
        break;
    }
}

void MessageRouter::sendGenericIpReply(std::uint8_t address, const std::string& endpoint,
                                       const ByteSequence& bytes)
{
    switch (getMode()) {
    case OperatingMode::InstationLccIp:
        // For the LCC over IP this matches sendGenericIpMessage called with reply false.
        sendToIpLccRaw(address, endpoint, GenericMessageINSTLCC(bytes), false);
        break;
    case OperatingMode::OutstationSimulationIp:
        sendFromIpSimOutstationRaw(address, endpoint, GenericMessageTPROS(bytes), 0);
        break;
    default:
        break;
    }
}

void MessageRouter::sendGenericBroadcast(const ByteSequence& bytes)
{
    const OperatingMode mode = getMode();
    // A broadcast needs the polled master lookup and one of the two serial master modes.
    if (m_slaveLookup == nullptr ||
        (mode != OperatingMode::TransponderOutstation && mode != OperatingMode::LccTransponder))
        return;
    // Queued as given: on the transponder link the script writes the packet header itself.
    const bool queued = m_slaveLookup->queueBroadcast(bytes);
    // No tag is taken and the script is not told. The message is logged at address 255 in the
    // class of the mode whether or not the queue took it, and a refusal adds a not-sent entry.
    if (mode == OperatingMode::TransponderOutstation) {
        const GenericMessageTPROS message(bytes);
        m_logger.logMessage(255, message, false, false, false);
        if (!queued)
            logMessageNotSent(message, "the broadcast address");
    } else {
        const GenericMessageLCCTPR message(bytes);
        m_logger.logMessage(255, message, false, false, false);
        if (!queued)
            logMessageNotSent(message, "the broadcast address");
    }
}

// ---- Queuing operations ----

void MessageRouter::queueGenericMessage(std::uint8_t address, const DraskMessage& message,
                                        bool withHeader, std::uint8_t headerByte1,
                                        std::uint8_t firstPacketNumber, std::uint8_t messageNumber)
{
    // An address with no station is dropped before a tag is taken, so the script hears nothing of
    // it.
    SecondaryStation* station = m_slaveLookup ? m_slaveLookup->getStation(address) : nullptr;
    if (station == nullptr)
        return;
    const MessageTag tag = nextTag();
    if (ScriptHooks* processor = getProcessor())
        processor->noteTransmittedMessage(address, tag, message.getBytes());

    // In any other mode the tag is still taken and the message still logged, but nothing is
    // queued.
    switch (getMode()) {
    case OperatingMode::TransponderOutstation:
        station->queueMessage(tag, message.getBytes());
        break;
    case OperatingMode::LccTransponder:
        // With a script header, the station gets the script's header byte, packet number and
        // message number as given. Otherwise it gets a fixed 1 and a freshly advanced message
        // number.
        if (withHeader)
            station->queueMessageWithSequence(tag, address, headerByte1, firstPacketNumber,
                                              messageNumber, message.getBytes());
        else
            station->queueMessageWithHeader(tag, address, 1, advanceMessageNumber(),
                                            message.getBytes());
        break;
    default:
        break;
    }
    m_logger.logMessage(address, message, false, false, false);
}

void MessageRouter::queueSimGenericMessage(std::uint8_t address, const DraskMessage& message,
                                           bool numberFlag, bool withHeader,
                                           std::uint8_t headerByte0, std::uint8_t firstPacketNumber,
                                           std::uint8_t messageNumber)
{
    SimSecondaryStation* station =
        m_simSlaveLookup ? m_simSlaveLookup->getStation(address) : nullptr;
    if (station == nullptr)
        return;
    const MessageTag tag = nextTag();
    if (ScriptHooks* processor = getProcessor())
        processor->noteTransmittedMessage(address, tag, message.getBytes());

    switch (getMode()) {
    case OperatingMode::OutstationSimulation:
        station->queueMessage(tag, message.getBytes());
        break;
    case OperatingMode::TransponderSimulation:
        // The simulated side passes the header byte first and its own address second, the reverse
        // of the master's argument order.
        if (withHeader)
            station->queueMessageWithSequence(tag, headerByte0, address, firstPacketNumber,
                                              messageNumber, message.getBytes());
        else
            // A reply echoes the number of the request last received; it is read, not advanced.
            station->queueMessageWithHeader(tag, 1, address, numberFlag ? getMessageNumber() : 0,
                                            message.getBytes());
        break;
    default:
        break;
    }
    m_logger.logMessage(address, message, false, false, false);
}

void MessageRouter::sendToIpOutstationRaw(std::uint8_t address, const std::string& endpoint,
                                          const DraskMessage& message)
{
    const IpSlaveLookup::StationPointer station =
        m_ipSlaveLookup ? m_ipSlaveLookup->find(endpoint) : nullptr;
    if (!station)
        return;
    const MessageTag tag = nextTag();
    if (ScriptHooks* processor = getProcessor())
        processor->noteTransmittedMessage(address, tag, message.getBytes());
    // The script is noted before the mode check; outside InstationOutstation nothing further
    // happens.
    if (getMode() != OperatingMode::InstationOutstation)
        return;

    bool sent = station->send(message.getBytes());
    if (!sent) {
        // Not connected: ask for the connection and offer the message once more.
        station->connect();
        sent = station->send(message.getBytes());
    }
    // Statistics and the log count the message whether or not it went out; only the not-sent entry
    // tells the two cases apart.
    m_statistics.countTransmitted(address);
    m_statistics.signalTransmit();
    m_logger.logMessageAt(address, endpoint, message, isIpLink(), false, false);
    if (!sent)
        logMessageNotSent(message, endpoint);
}

void MessageRouter::sendFromIpSimOutstationRaw(std::uint8_t address, const std::string& endpoint,
                                               const DraskMessage& message, std::uint8_t sendOption)
{
    const IpSimSlaveLookup::StationPointer station =
        m_ipSimSlaveLookup ? m_ipSimSlaveLookup->find(endpoint) : nullptr;
    if (!station)
        return;
    const MessageTag tag = nextTag();
    if (ScriptHooks* processor = getProcessor())
        processor->noteTransmittedMessage(address, tag, message.getBytes());
    if (getMode() != OperatingMode::OutstationSimulationIp)
        return;

    // Unlike the instation path, there is no reconnect and no second attempt.
    const bool sent = station->send(message.getBytes(), sendOption, 0);
    m_statistics.countTransmitted(address);
    m_statistics.signalTransmit();
    m_logger.logMessageAt(address, endpoint, message, isIpLink(), false, false);
    if (!sent)
        logMessageNotSent(message, endpoint);
}

void MessageRouter::sendToIpLccRaw(std::uint8_t address, const std::string& endpoint,
                                   const DraskMessage& message, bool reply)
{
    const IpSlaveLookup::StationPointer station =
        m_ipSlaveLookup ? m_ipSlaveLookup->find(endpoint) : nullptr;
    if (!station)
        return;
    const MessageTag tag = nextTag();
    if (ScriptHooks* processor = getProcessor())
        processor->noteTransmittedMessage(address, tag, message.getBytes());
    if (getMode() != OperatingMode::InstationLccIp)
        return;

    // The number chosen from the reply flag is packed with the address and a fixed 1 into the
    // header placed in front of the bytes.
    const std::uint8_t number = nextMessageNumber(reply);
    const bool sent = station->send(packMessageHeader(address, 1, number, message.getBytes()));
    m_statistics.countTransmitted(address);
    m_statistics.signalTransmit();
    m_logger.logMessageAt(address, endpoint, message, isIpLink(), false, false);
    if (!sent)
        logMessageNotSent(message, endpoint);
}

void MessageRouter::logMessageNotSent(const DraskMessage& message, const std::string& endpoint)
{
    // The endpoint text is the IP endpoint for IP sends, or the broadcast phrase for serial
    // broadcasts.
    m_logger.logSystem("MESSAGE NOT SENT",
                       "Unable to send " + message.getName() + " to " + endpoint);
}
