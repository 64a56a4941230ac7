/*
 * Takes raw traffic from every link and sends each message down the path that the current
 * operating mode calls for. receive, receiveIp and receiveLapb switch on getMode and hand the
 * bytes to a master-side handler, a simulation handler or the engineers' terminal queue; unknown
 * modes drop the data. The master-side handlers follow one order: decode against the
 * configuration, and report a failed or wrong-family message as bad. They then record it, mark the
 * sender as responding, log it, tell the script, and send back any acknowledgement the model
 * produces. When no model exists, the per-address, per-alert-type table written by
 * setAutoAcknowledge decides whether an alert gets a generated acknowledgement instead.
 */
#include "Router/MessageRouter.h"

#include <memory>
#include <mutex>

#include "Comms/IpSimSlaveLookup.h"
#include "Comms/IpSlaveLookup.h"
#include "Configuration/DynamicOutstation.h"
#include "Configuration/LCC.h"
#include "Configuration/StaticOutstation.h"
#include "Configuration/Transponder.h"
#include "Logger/AlertLogger.h"
#include "Logger/Logger.h"
#include "Protocol/Frames/PrecisionTimestamp.h"
#include "Protocol/Lcc/LccAlertAcknowledge.h"
#include "Protocol/MessageDecoder.h"
#include "Protocol/Outstation/AlertAcknowledge.h"
#include "Protocol/Outstation/DraskAlert.h"
#include "Protocol/Transponder/TransponderAlertAcknowledge.h"
#include "Protocol/Transponder/TransponderDraskAlert.h"
#include "Router/EtIpSink.h"
#include "Router/ScriptHooks.h"
#include "Utility/TextHelpers.h"

namespace {

// The serial links' texts: the device by its octal address, then the bytes.
std::string serialInvalidText(std::uint8_t address, const ByteSequence& bytes)
{
    return "Invalid message received from device " + byteToOctal(address) + ":\r\n" +
           bytesToHex(bytes);
}

// The IP outstation links' text: the device by its endpoint while the IP link is on.
std::string ipOutstationInvalidText(const std::string& deviceText, const ByteSequence& bytes)
{
    return "Invalid message received from device;\r\nOS: " + deviceText +
           "\r\nPACKET = " + bytesToHex(bytes);
}

bool isOfFamily(const std::unique_ptr<DraskMessage>& message, MessageFamily family)
{
    return message != nullptr && message->getFamily() == family;
}

}  // namespace

// ---- Entries ----

void MessageRouter::receive(std::uint8_t address, const ByteSequence& message,
                            const PacketHeader& header, bool broadcast)
{
    // The message number is the fourth header byte. The last packet number is narrowed to a byte
    // for the transponder simulation handlers.
    const std::uint8_t messageNumber = header.headerByte3;
    const auto packetNumber = static_cast<std::uint8_t>(header.lastPacketNumber);
    switch (getMode()) {
    case OperatingMode::TransponderOutstation:
    case OperatingMode::Oal:
        receiveFromOutstation(address, message);
        break;
    case OperatingMode::LccTransponder:
        receiveFromTransponder(address, message, messageNumber);
        break;
    case OperatingMode::OutstationSimulation:
        // Scripted and unscripted simulation use separate handlers that take the same arguments.
        if (isScripted())
            receiveAtScriptedSimOutstation(address, message, broadcast);
        else
            receiveAtSimOutstation(address, message, broadcast);
        break;
    case OperatingMode::TransponderSimulation:
        if (isScripted())
            receiveAtScriptedSimTransponder(address, message, messageNumber, packetNumber,
                                            header.sequenceError, broadcast);
        else
            receiveAtSimTransponder(address, message, messageNumber, packetNumber,
                                    header.sequenceError, broadcast);
        break;
    default:
        break;
    }
}

void MessageRouter::receiveIp(const std::string& endpoint, const ByteSequence& bytes, std::uint8_t)
{
    switch (getMode()) {
    case OperatingMode::InstationOutstation:
    case OperatingMode::IpOal:
        receiveFromIpOutstation(endpoint, bytes);
        break;
    case OperatingMode::InstationLccIp:
        if (isScripted())
            receiveFromScriptedIpLcc(endpoint, bytes);
        else
            receiveFromIpLcc(endpoint, bytes);
        break;
    case OperatingMode::OutstationSimulationIp: {
        const bool scripted = isScripted();
        // The sender must be a configured outstation, and under a script also a known simulated
        // station, before its message is handled. Otherwise checkIpSimOutstation has already
        // reported it as bad.
        if (!checkIpSimOutstation(endpoint, bytes, scripted))
            break;
        if (scripted)
            receiveAtScriptedIpSimOutstation(endpoint, bytes, false);
        else
            receiveAtIpSimOutstation(endpoint, bytes, false);
        break;
    }
    case OperatingMode::EngineersTerminalIp:
        // The engineers' terminal gets the raw bytes queued with no decoding; without a driver
        // they are dropped.
        if (m_ipEtDriver != nullptr)
            m_ipEtDriver->queueReceived(bytes);
        break;
    default:
        break;
    }
}

void MessageRouter::receiveLapb(const PacketHeader& header, const ByteSequence& message)
{
    switch (getMode()) {
    case OperatingMode::LccSimulation:
        // The LCC simulation is given header bytes 0, 1 and 3. The instation side below uses byte
        // 1 as the sender address and byte 3 as the message number.
        receiveAtSimLcc(header.headerByte0, header.headerByte1, message, header.headerByte3,
                        static_cast<std::uint8_t>(header.lastPacketNumber), header.sequenceError,
                        false);
        break;
    case OperatingMode::InstationLcc:
        receiveFromLcc(header.headerByte1, message, header.headerByte3);
        break;
    default:
        break;
    }
}

// ---- Automatic acknowledgement table ----

void MessageRouter::setAutoAcknowledge(std::int32_t address, std::int32_t alertType,
                                       std::uint8_t flag)
{
    // Negative or too-large indices are ignored rather than written outside the table. Entries are
    // atomics, set with store and read with load.
    if (address < 0 || address >= kAddressRows || alertType < 0 || alertType >= kAlertTypes)
        return;
    m_autoAcknowledge[static_cast<std::size_t>(address)][static_cast<std::size_t>(alertType)].store(
        flag);
}

bool MessageRouter::getAutoAcknowledge(std::uint8_t address, std::uint8_t alertType) const
{
    // Only the alert type is checked here; the address byte indexes the rows directly, so the
    // table needs a row for every byte value. A zero flag means off and any other value means on.
    return alertType < kAlertTypes && m_autoAcknowledge[address][alertType].load() != 0;
}

// ---- Master-side handlers ----

void MessageRouter::receiveFromOutstation(std::uint8_t address, const ByteSequence& bytes)
{
    // OAL decodes in its own mode, sets its log flag and sends no replies.
    const bool oal = getMode() == OperatingMode::Oal;
    Transponder* transponder =
        m_lcc != nullptr ? m_lcc->getTransponder(getTransponderAddress()) : nullptr;
    // This is null when there is no LCC, transponder or configured outstation, and it is still
    // handed to the decoder.
    const StaticOutstation* configured =
        transponder != nullptr ? transponder->getStaticOutstation(address) : nullptr;

    MessageDecoder decoder(bytes, configured,
                           oal ? OperatingMode::Oal : OperatingMode::TransponderOutstation);
    const std::unique_ptr<DraskMessage> message = decoder.decode();
    if (!isOfFamily(message, MessageFamily::OutstationToVesk)) {
        reportReceivedBadMessage(serialInvalidText(address, bytes));
        return;
    }

    // The outstation link supplies no message number, so 0 is recorded.
    trackReceivedMessage(address, 0, *message);
    setResponding(address, true);
    m_logger.logMessage(address, *message, false, false, oal);
    tellScript(address, *message);

    DynamicOutstation* outstation =
        transponder != nullptr ? transponder->getOutstation(address) : nullptr;
    // Without a dynamic model, an alert can still be answered through the auto-acknowledge table.
    if (outstation == nullptr) {
        autoAcknowledge(address, *message, kSerialEndpoint, false);
        return;
    }
    // A reply is logged only when sendAnswer returns a non-zero tag; zero counts as not sent.
    const std::unique_ptr<AlertAcknowledge> reply = outstation->processMessage(*message);
    // OAL listens only: the model's acknowledgement is dropped unsent.
    if (reply != nullptr && !oal && sendAnswer(address, *reply, kSerialEndpoint, false) != 0)
        m_logger.logMessage(address, *reply, false, false, false);
}

void MessageRouter::receiveFromIpOutstation(const std::string& endpoint, const ByteSequence& bytes)
{
    // Unknown endpoints are dropped without a bad-message report. The address comes from the
    // station that the endpoint maps to, not from the packet.
    const IpSlaveLookup::StationPointer station =
        m_ipSlaveLookup != nullptr ? m_ipSlaveLookup->find(endpoint) : nullptr;
    if (station == nullptr)
        return;
    const std::uint8_t address = station->getAddress();
    const bool ipOal = getMode() == OperatingMode::IpOal;
    const bool ipLink = isIpLink();
    Transponder* transponder =
        m_lcc != nullptr ? m_lcc->getTransponder(getTransponderAddress()) : nullptr;
    const StaticOutstation* configured =
        transponder != nullptr ? transponder->getStaticOutstation(address) : nullptr;

    MessageDecoder decoder(bytes, configured,
                           ipOal ? OperatingMode::IpOal : OperatingMode::InstationOutstation);
    const std::unique_ptr<DraskMessage> message = decoder.decode();
    if (!isOfFamily(message, MessageFamily::OutstationToVesk)) {
        reportReceivedBadMessage(
            ipOutstationInvalidText(ipLink ? endpoint : byteToOctal(address), bytes));
        return;
    }

    trackReceivedMessage(address, 0, *message);
    setResponding(address, true);
    // With the IP link off, the received message is not logged here.
    if (ipLink)
        m_logger.logMessageAt(address, endpoint, *message, true, false, ipOal);
    tellScript(address, *message);

    DynamicOutstation* outstation =
        transponder != nullptr ? transponder->getOutstation(address) : nullptr;
    if (outstation == nullptr) {
        // ipLink becomes the log flag of any generated acknowledgement.
        autoAcknowledge(address, *message, endpoint, ipLink);
        return;
    }
    const std::unique_ptr<AlertAcknowledge> reply = outstation->processMessage(*message);
    if (reply != nullptr && !ipOal && sendAnswer(address, *reply, endpoint, false) != 0)
        m_logger.logMessageAt(address, endpoint, *reply, ipLink, false, false);
}

void MessageRouter::receiveFromTransponder(std::uint8_t address, const ByteSequence& bytes,
                                           std::uint8_t messageNumber)
{
    Transponder* transponder = m_lcc != nullptr ? m_lcc->getTransponder(address) : nullptr;

    // The transponder, possibly null, is the configuration that the decoder checks against.
    MessageDecoder decoder(bytes, transponder);
    const std::unique_ptr<DraskMessage> message = decoder.decode(1);
    if (!isOfFamily(message, MessageFamily::TransponderToVesk)) {
        reportReceivedBadMessage(serialInvalidText(address, bytes));
        return;
    }

    trackReceivedMessage(address, messageNumber, *message);
    setResponding(address, true);
    m_logger.logMessage(address, *message, false, false, false);
    tellScript(address, *message);

    if (transponder == nullptr) {
        autoAcknowledge(address, *message, kSerialEndpoint, false);
        return;
    }
    const std::unique_ptr<TransponderAlertAcknowledge> reply =
        transponder->processMessage(*message);
    // Answers to a transponder go with the reply flag set and an empty endpoint.
    if (reply != nullptr && sendAnswer(address, *reply, "", true) != 0)
        m_logger.logMessage(address, *reply, false, false, false);
}

void MessageRouter::receiveFromLcc(std::uint8_t address, const ByteSequence& bytes,
                                   std::uint8_t messageNumber)
{
    // The LCC is passed through its lookup interface and may be null. The decoder is also given
    // the sender address.
    MessageDecoder decoder(bytes, static_cast<const LccLookup*>(m_lcc));
    const std::unique_ptr<DraskMessage> message = decoder.decode(1, address);
    if (!isOfFamily(message, MessageFamily::LccToInst)) {
        reportReceivedBadMessage(serialInvalidText(address, bytes));
        return;
    }

    trackReceivedMessage(address, messageNumber, *message);
    setResponding(address, true);
    m_logger.logMessage(address, *message, false, false, false);

    // Without an LCC the message has still been decoded, tracked and logged, but there is no model
    // to answer it.
    if (m_lcc == nullptr)
        return;
    const std::unique_ptr<LccAlertAcknowledge> reply = m_lcc->processMessage(address, *message);
    if (reply == nullptr)
        return;
    // The acknowledgement carries link 1 when the sender is the LCC's own address and 0 for any
    // other address.
    reply->setLccLink(address == m_lcc->getAddress() ? 1 : 0);
    if (sendAnswer(address, *reply, "", true) != 0)
        m_logger.logMessage(address, *reply, false, false, false);
}

void MessageRouter::receiveFromIpLcc(const std::string& endpoint, const ByteSequence& bytes)
{
    receiveFromLccOverIp(endpoint, bytes, false);
}

void MessageRouter::receiveFromScriptedIpLcc(const std::string& endpoint, const ByteSequence& bytes)
{
    receiveFromLccOverIp(endpoint, bytes, true);
}

void MessageRouter::receiveFromLccOverIp(const std::string& endpoint, const ByteSequence& bytes,
                                         bool scripted)
{
    // The table lock covers the whole handler: station lookup, decode, model update and send.
    std::lock_guard<std::recursive_mutex> lock(m_tableLock);
    const IpSlaveLookup::StationPointer station =
        m_ipSlaveLookup != nullptr ? m_ipSlaveLookup->find(endpoint) : nullptr;
    if (station == nullptr)
        return;

    std::uint8_t destination = 0;
    std::uint8_t address = 0;
    std::uint8_t messageNumber = 0;
    ByteSequence payload;
    // The header gives the destination, the source address and the message number; only the
    // remaining payload is decoded.
    if (!unpackMessageHeader(bytes, destination, address, messageNumber, payload)) {
        // A header too short to split still names its source when byte 1 is there.
        const std::uint8_t named = bytes.size() >= 2 ? bytes[1] : 0;
        reportReceivedBadMessage(serialInvalidText(named, bytes));
        return;
    }

    ScriptHooks* processor = scripted ? getProcessor() : nullptr;
    // A script without a configuration says by its transponder address whether it talks to the
    // LCC itself; with one, the packet address is compared with the LCC's as usual.
    const bool withoutConfiguration = processor != nullptr && !processor->usesConfiguration();
    MessageDecoder decoder(payload, static_cast<const LccLookup*>(m_lcc));
    std::unique_ptr<DraskMessage> message;
    if (scripted) {
        decoder.setMode(OperatingMode::InstationLccIp);
        // Example: a script running without a configuration and with transponder address 0 decodes
        // with 0 as the fourth argument and lccLink 1. With no script at all, lccLink is 0.
        const std::uint8_t lccLink =
            processor != nullptr && processor->getTransponderAddress() == 0 ? 1 : 0;
        message = decoder.decode(destination, address, 1, withoutConfiguration ? 0 : 1, lccLink);
    } else {
        // Unscripted decoding keeps the decoder's default mode and passes only the two header
        // addresses.
        message = decoder.decode(destination, address);
    }
    if (!isOfFamily(message, MessageFamily::LccToInst)) {
        // A decode failure names the source address from the header, which by now was split
        // successfully.
        reportReceivedBadMessage(serialInvalidText(address, bytes));
        return;
    }

    trackReceivedMessage(address, messageNumber, *message);
    setResponding(address, true);
    const bool lccItself = m_lcc != nullptr && address == m_lcc->getAddress();
    // The log's IP flag is set only for traffic from the LCC's own address on an IP link, and
    // never for a script running without a configuration.
    const bool ipFlag = lccItself && isIpLink() && !(scripted && withoutConfiguration);
    m_logger.logMessageAt(address, endpoint, *message, ipFlag, false, false);
    // Only the scripted path forwards the message to the script here.
    if (scripted)
        tellScript(address, *message);

    if (m_lcc == nullptr)
        return;
    const std::unique_ptr<LccAlertAcknowledge> reply = m_lcc->processMessage(address, *message);
    if (reply == nullptr)
        return;
    reply->setLccLink(lccItself ? 1 : 0);
    if (sendAnswer(address, *reply, endpoint, true) != 0)
        m_logger.logMessageAt(address, endpoint, *reply, false, false, false);
}

// ---- Helpers ----

void MessageRouter::reportReceivedBadMessage(const std::string& text)
{
    // The log entry and the alert share one timestamp, and the log's sequence number ties the
    // alert to its entry.
    const PrecisionTimestamp now;
    const std::uint64_t sequenceNumber =
        m_logger.log(LogType::BadMessage, "BAD MESSAGE RECEIVED", text, now);
    m_alertLogger.addAlert(now, "BAD MESSAGE", text, AlertCategory::BadMessage, sequenceNumber);
}

void MessageRouter::tellScript(std::uint8_t address, const DraskMessage& message)
{
    if (ScriptHooks* processor = getProcessor())
        processor->receiveMessage(address, message.getBytes());
}

MessageTag MessageRouter::sendAnswer(std::uint8_t address, const DraskMessage& message,
                                     const std::string& endpoint, bool reply)
{
    return send(address, message, endpoint, reply);
}

bool MessageRouter::autoAcknowledge(std::uint8_t address, const DraskMessage& message,
                                    const std::string& endpoint, bool ipFlag)
{
    Timestamp time;
    std::int32_t alertType = 0;
    std::int32_t sequenceNumber = 0;
    std::int32_t site = 0;
    std::int32_t lanesOrBand = 0;
    std::unique_ptr<DraskMessage> acknowledgement;
    // Only outstation and transponder alerts can be answered; any other message returns false.
    // Example: a DraskAlert of type 3 from address 2 is answered only if entry [2][3] is non-zero,
    // and the answer is an AlertAcknowledge that carries the alert's sequence number.
    if (const auto* alert = dynamic_cast<const DraskAlert*>(&message)) {
        alert->getAlert(time, alertType, sequenceNumber, site, lanesOrBand);
        if (!getAutoAcknowledge(address, static_cast<std::uint8_t>(alertType)))
            return false;
        acknowledgement = std::make_unique<AlertAcknowledge>(sequenceNumber);
    } else if (const auto* tprAlert = dynamic_cast<const TransponderDraskAlert*>(&message)) {
        tprAlert->getAlert(time, alertType, sequenceNumber, site, lanesOrBand);
        if (!getAutoAcknowledge(address, static_cast<std::uint8_t>(alertType)))
            return false;
        // The transponder form also carries the outstation address read from the alert.
        acknowledgement = std::make_unique<TransponderAlertAcknowledge>(
            tprAlert->getOutstationAddress(), sequenceNumber);
    } else {
        return false;
    }
    // Sent with the reply flag false. A zero tag returns false, and nothing is logged.
    if (sendAnswer(address, *acknowledgement, endpoint, false) == 0)
        return false;
    m_logger.logMessage(address, *acknowledgement, ipFlag, false, false);
    return true;
}

bool MessageRouter::checkIpSimOutstation(const std::string& endpoint, const ByteSequence& bytes,
                                         bool scripted)
{
    const Transponder* transponder =
        m_lcc != nullptr ? m_lcc->getTransponder(getTransponderAddress()) : nullptr;
    // An endpoint is known when the current transponder configures an outstation at that IP
    // address. Under a script, a simulated station for the endpoint must also exist.
    bool known =
        transponder != nullptr && transponder->getStaticOutstationByIpAddress(endpoint) != nullptr;
    if (known && scripted)
        known = m_ipSimSlaveLookup != nullptr && m_ipSimSlaveLookup->find(endpoint) != nullptr;
    if (!known)
        reportReceivedBadMessage(
            ipOutstationInvalidText(isIpLink() ? endpoint : byteToOctal(0), bytes));
    return known;
}
