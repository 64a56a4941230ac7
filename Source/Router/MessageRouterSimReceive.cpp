/*
 * Decodes each frame a real master sends to a simulated outstation, IP outstation, transponder or
 * LCC, and reports any frame that fails to decode or is in the wrong message family. Each accepted
 * frame is logged, tracked and passed to the script hook before the model builds the answer. The
 * track methods pair alerts with their acknowledgements: an alert the simulated device sends
 * starts an acknowledgement timer on the outstation, keyed by the alert's sequence byte. The
 * matching acknowledgement from the master stops that timer. Every track method, and the IP
 * receive path, holds m_tableLock while it looks up the model.
 */
#include <atomic>
#include <memory>
#include <mutex>

#include "Configuration/DynamicOutstation.h"
#include "Configuration/LCC.h"
#include "Configuration/StaticOutstation.h"
#include "Configuration/Transponder.h"
#include "Logger/AlertLogger.h"
#include "Logger/Logger.h"
#include "Protocol/DraskMessage.h"
#include "Protocol/Frames/PrecisionTimestamp.h"
#include "Protocol/LccToInst.h"
#include "Protocol/MessageDecoder.h"
#include "Router/MessageRouter.h"
#include "Router/ScriptHooks.h"
#include "Utility/TextHelpers.h"

// Simulated-device receive handlers: the program answers a real master as simulated outstations
// (serial and IP), a simulated transponder or the simulated LCC. The model builds every answer;
// here it is decoded, logged, tracked, shown to the script and sent back.

namespace {

constexpr std::uint8_t kBroadcastAddress = 255;

// Serial-form alert: exactly kDraskAlertLength bytes that start with kDraskAlert. Its sequence
// byte is the value the acknowledgement carries in byte 1 of a kAlertAcknowledgeLength frame.
constexpr std::uint8_t kDraskAlert = 0x30;
constexpr std::size_t kDraskAlertLength = 8;
constexpr std::size_t kDraskAlertSequenceByte = 5;
constexpr std::uint8_t kAlertAcknowledge = 0x34;
constexpr std::size_t kAlertAcknowledgeLength = 2;

// Link-form alert used at the transponder and LCC levels. Byte 1 picks the outstation through
// getSimOutstation and byte 6 is the sequence. Its acknowledgement carries the same outstation
// byte at 1 and the sequence at 2.
constexpr std::uint8_t kLinkDraskAlert = 0xB8;
constexpr std::size_t kLinkDraskAlertLength = 9;
constexpr std::size_t kLinkDraskAlertSequenceByte = 6;
constexpr std::uint8_t kLinkAlertAcknowledge = 0xBA;
constexpr std::size_t kLinkAlertAcknowledgeLength = 3;

// The length is checked first, so an empty or short frame never reaches the bytes[0] read. A frame
// with the right code but one byte too many does not match.
bool hasForm(const ByteSequence& bytes, std::uint8_t code, std::size_t length)
{
    return bytes.size() == length && bytes[0] == code;
}

// Text for the invalid-message log entry and alert: the device address through byteToOctal, then
// the raw frame through bytesToHex on a new line.
std::string deviceInvalidText(std::uint8_t address, const ByteSequence& bytes)
{
    return "Invalid message received from device " + byteToOctal(address) + ":\r\n" +
           bytesToHex(bytes);
}

// Both lookups give null rather than failing when the LCC or transponder is missing, so callers
// need only one null check on the result.
Transponder* transponderAt(const LCC* lcc, std::uint8_t address)
{
    return lcc != nullptr ? lcc->getTransponder(address) : nullptr;
}

DynamicOutstation* outstationAt(const LCC* lcc, std::uint8_t transponderAddress,
                                std::uint8_t address)
{
    Transponder* transponder = transponderAt(lcc, transponderAddress);
    return transponder != nullptr ? transponder->getOutstation(address) : nullptr;
}

// A broadcast frame reaches every simulated station, and so this handler once per station: only
// the first call logs it (under the broadcast address). Anything else is logged and ends that.
void logReceived(Logger& logger, std::atomic<std::uint8_t>& broadcastLogged, std::uint8_t address,
                 const DraskMessage& message, bool broadcast)
{
    // Worked case: a broadcast to three stations makes three calls. The first swaps the flag from
    // 0 to 1 and logs; the other two find 1 and skip. Any non-broadcast message clears the flag,
    // so the next broadcast is logged again.
    if (!broadcast) {
        logger.logMessage(address, message, false, false, false);
        broadcastLogged.store(0);
        return;
    }
    // compare_exchange_strong makes the test and the set one atomic step, so concurrent calls for
    // the same broadcast cannot both log it.
    std::uint8_t expected = 0;
    if (broadcastLogged.compare_exchange_strong(expected, 1))
        logger.logMessage(kBroadcastAddress, message, false, false, false);
}

void reportInvalidMessage(Logger& logger, AlertLogger& alerts, const std::string& text)
{
    // The log entry and the alert share one timestamp. The alert keeps the log's sequence number
    // so the two can be matched.
    const PrecisionTimestamp now;
    const std::uint64_t sequence =
        logger.log(LogType::BadMessage, "BAD MESSAGE RECEIVED", text, now);
    alerts.addAlert(now, "BAD MESSAGE", text, AlertCategory::BadMessage, sequence);
}

}  // namespace

// ---- Alert bookkeeping ----

void MessageRouter::trackSimOutstationSent(std::uint8_t address, const DraskMessage& message,
                                           MessageTag tag)
{
    // Only a serial-form alert starts a timer. Every other message a simulated outstation sends
    // returns here without touching the model.
    std::lock_guard lock(m_tableLock);
    const ByteSequence bytes = message.getBytes();
    if (!hasForm(bytes, kDraskAlert, kDraskAlertLength))
        return;
    // The outstation is found by the passed address under the transponder at
    // getTransponderAddress(). If either one is missing, the alert is not timed.
    if (DynamicOutstation* outstation = outstationAt(m_lcc, getTransponderAddress(), address))
        outstation->startAckTimer(bytes[kDraskAlertSequenceByte], tag);
}

void MessageRouter::trackSimTransponderSent(std::uint8_t address, const DraskMessage& message,
                                            MessageTag tag)
{
    std::lock_guard lock(m_tableLock);
    const ByteSequence bytes = message.getBytes();
    // Here address names the transponder, found through getTransponder; the outstation comes from
    // byte 1 of the alert.
    if (!hasForm(bytes, kLinkDraskAlert, kLinkDraskAlertLength) || m_lcc == nullptr)
        return;
    Transponder* transponder = m_lcc->getTransponder(address);
    if (transponder == nullptr)
        return;
    if (const auto outstation = transponder->getSimOutstation(bytes[1]))
        outstation->startAckTimer(bytes[kLinkDraskAlertSequenceByte], tag);
}

void MessageRouter::trackSimLccSent(std::uint8_t address, const DraskMessage& message,
                                    MessageTag tag)
{
    std::lock_guard lock(m_tableLock);
    const ByteSequence bytes = message.getBytes();
    if (!hasForm(bytes, kLinkDraskAlert, kLinkDraskAlertLength) || m_lcc == nullptr)
        return;
    // Differs from the transponder level only in taking the transponder from getSimTransponder.
    // Its LCC::TransponderPointer result is held in this local for the rest of the call.
    const auto transponder = m_lcc->getSimTransponder(address);
    if (transponder == nullptr)
        return;
    if (const auto outstation = transponder->getSimOutstation(bytes[1]))
        outstation->startAckTimer(bytes[kLinkDraskAlertSequenceByte], tag);
}

void MessageRouter::trackSimOutstationReceived(std::uint8_t address, const DraskMessage& message)
{
    std::lock_guard lock(m_tableLock);
    const ByteSequence bytes = message.getBytes();
    // bytes[1] is passed as the sequence to stop: the value that startAckTimer got from the
    // alert's sequence byte.
    if (!hasForm(bytes, kAlertAcknowledge, kAlertAcknowledgeLength))
        return;
    if (DynamicOutstation* outstation = outstationAt(m_lcc, getTransponderAddress(), address))
        outstation->stopAckTimer(bytes[1]);
}

void MessageRouter::trackSimTransponderReceived(std::uint8_t address, std::uint8_t,
                                                const DraskMessage& message)
{
    std::lock_guard lock(m_tableLock);
    const ByteSequence bytes = message.getBytes();
    // Same lookup as trackSimTransponderSent, but with the acknowledgement's byte 2 as the
    // sequence.
    if (!hasForm(bytes, kLinkAlertAcknowledge, kLinkAlertAcknowledgeLength) || m_lcc == nullptr)
        return;
    Transponder* transponder = m_lcc->getTransponder(address);
    if (transponder == nullptr)
        return;
    if (const auto outstation = transponder->getSimOutstation(bytes[1]))
        outstation->stopAckTimer(bytes[2]);
}

void MessageRouter::trackSimLccReceived(std::uint8_t address, std::uint8_t,
                                        const DraskMessage& message)
{
    std::lock_guard lock(m_tableLock);
    const ByteSequence bytes = message.getBytes();
    // As trackSimTransponderReceived, but through the simulated LCC's held transponder.
    if (!hasForm(bytes, kLinkAlertAcknowledge, kLinkAlertAcknowledgeLength) || m_lcc == nullptr)
        return;
    const auto transponder = m_lcc->getSimTransponder(address);
    if (transponder == nullptr)
        return;
    if (const auto outstation = transponder->getSimOutstation(bytes[1]))
        outstation->stopAckTimer(bytes[2]);
}

// ---- Receive handlers ----

void MessageRouter::receiveAtSimOutstation(std::uint8_t address, const ByteSequence& bytes,
                                           bool broadcast)
{
    // Looked up before decoding because the configured outstation, which may be null, is handed to
    // the decoder.
    Transponder* transponder = transponderAt(m_lcc, getTransponderAddress());
    const StaticOutstation* configured =
        transponder != nullptr ? transponder->getStaticOutstation(address) : nullptr;

    // The decoder is built in TransponderOutstation mode and switched to OutstationSimulation
    // before decoding. Only a TransponderToVesk message passes below; anything else is reported
    // and never reaches the log, tracking or script.
    MessageDecoder decoder(bytes, configured, OperatingMode::TransponderOutstation);
    decoder.setMode(OperatingMode::OutstationSimulation);
    const std::unique_ptr<DraskMessage> message = decoder.decode();
    if (message == nullptr || message->getFamily() != MessageFamily::TransponderToVesk) {
        reportInvalidMessage(m_logger, m_alertLogger, deviceInvalidText(address, bytes));
        return;
    }

    // The request is logged, tracked and shown to the script before the model answers, so its log
    // entry comes ahead of the answer's.
    logReceived(m_logger, m_broadcastLogged, address, *message, broadcast);
    trackReceivedMessage(address, 0, *message);
    if (ScriptHooks* processor = getProcessor())
        processor->receiveMessage(address, message->getBytes());

    // With no transponder or no dynamic outstation at the address, the request is still logged,
    // tracked and scripted, but it gets no answer.
    DynamicOutstation* outstation =
        transponder != nullptr ? transponder->getOutstation(address) : nullptr;
    if (outstation == nullptr)
        return;
    const std::unique_ptr<DraskMessage> answer = outstation->processSimRequest(*message);
    if (answer == nullptr)
        return;
    // The answer is logged here only when send returns non-zero.
    if (send(address, *answer, kSerialEndpoint, false) != 0)
        m_logger.logMessage(address, *answer, false, false, false);
}

void MessageRouter::receiveAtIpSimOutstation(const std::string& endpoint, const ByteSequence& bytes,
                                             bool)
{
    // One thread per simulated IP station: the whole handling is one step under the table lock.
    // The IP stations never deliver broadcasts, so the flag is not consulted.
    std::lock_guard lock(m_tableLock);
    // For an unknown endpoint, configured stays null, address is 0 and nothing is decoded. The
    // report then shows address 0, or the endpoint text on an IP link.
    const bool ipLink = isIpLink();
    Transponder* transponder = transponderAt(m_lcc, getTransponderAddress());
    const StaticOutstation* configured =
        transponder != nullptr ? transponder->getStaticOutstationByIpAddress(endpoint) : nullptr;
    // A text that names no configured outstation is refused before anything touches the model.
    const std::uint8_t address = configured != nullptr ? configured->getAddress() : 0;

    MessageDecoder decoder(bytes, configured, OperatingMode::TransponderOutstation);
    decoder.setMode(OperatingMode::OutstationSimulationIp);
    const std::unique_ptr<DraskMessage> message =
        configured != nullptr ? decoder.decode() : nullptr;
    // Passing this check means configured, and therefore transponder, is non-null; the
    // getOutstation call below relies on that.
    if (message == nullptr || message->getFamily() != MessageFamily::TransponderToVesk) {
        reportInvalidMessage(m_logger, m_alertLogger,
                             "Invalid message received from device;\r\nOS: " +
                                 (ipLink ? endpoint : byteToOctal(address)) +
                                 "\r\nPACKET = " + bytesToHex(bytes));
        return;
    }

    // IP frames are logged against their endpoint and always clear the broadcast flag, as a
    // non-broadcast frame does in logReceived.
    m_logger.logMessageAt(address, endpoint, *message, ipLink, false, false);
    m_broadcastLogged.store(0);
    trackReceivedMessage(address, 0, *message);
    if (ScriptHooks* processor = getProcessor())
        processor->receiveMessage(address, message->getBytes());

    DynamicOutstation* outstation = transponder->getOutstation(address);
    if (outstation == nullptr)
        return;
    const std::unique_ptr<DraskMessage> answer = outstation->processSimRequest(*message);
    if (answer == nullptr)
        return;
    // A delayed answer is logged by the station when its delay has run out, not here as well.
    if (send(address, *answer, endpoint, false) != 0 && getReplyDelay(address) <= 0)
        m_logger.logMessageAt(address, endpoint, *answer, ipLink, false, false);
}

void MessageRouter::receiveAtSimTransponder(std::uint8_t address, const ByteSequence& bytes,
                                            std::uint8_t messageNumber, std::uint8_t packetNumber,
                                            bool sequenceError, bool broadcast)
{
    // A missing transponder does not stop decoding. The decoder gets a null lookup, and the
    // message is still logged, tracked and scripted before the return below.
    Transponder* transponder = m_lcc != nullptr ? m_lcc->getTransponder(address) : nullptr;

    MessageDecoder decoder(bytes, static_cast<const TransponderLookup*>(transponder));
    decoder.setMode(OperatingMode::TransponderSimulation);
    const std::unique_ptr<DraskMessage> message = decoder.decode(1);
    if (message == nullptr || message->getFamily() != MessageFamily::LccToVesk) {
        reportInvalidMessage(m_logger, m_alertLogger, deviceInvalidText(address, bytes));
        return;
    }

    logReceived(m_logger, m_broadcastLogged, address, *message, broadcast);
    trackReceivedMessage(address, messageNumber, *message);
    if (ScriptHooks* processor = getProcessor())
        processor->receiveMessage(address, message->getBytes());

    if (transponder == nullptr)
        return;
    // The model gets the link's message number, packet number and sequence-error flag. When its
    // answer is null nothing is sent, but the site-data check below still runs.
    std::unique_ptr<DraskMessage> answer =
        transponder->processSimMessage(*message, messageNumber, packetNumber, sequenceError);
    // The model keeps the mismatch until a matching SITE DATA: every message until then says so.
    if (transponder->isSiteDataMismatch())
        m_logger.log(LogType::System, "UNEXPECTED SITE DATA",
                     "ERROR: SITE DATA does not match configuration file", PrecisionTimestamp());
    if (answer == nullptr)
        return;
    // The answer echoes the request's number (the simulated senders copy it into the header).
    setMessageNumber(messageNumber);
    if (send(address, *answer, kSerialEndpoint, false) != 0)
        m_logger.logMessage(address, *answer, false, false, false);
}

void MessageRouter::receiveAtSimLcc(std::uint8_t destination, std::uint8_t,
                                    const ByteSequence& bytes, std::uint8_t messageNumber,
                                    std::uint8_t packetNumber, bool sequenceError, bool)
{
    // The LAPB driver never delivers broadcasts, so the flag is not consulted; nor does this
    // link have a script hook.
    MessageDecoder decoder(bytes, static_cast<const LccLookup*>(m_lcc));
    decoder.setMode(OperatingMode::LccSimulation);
    // Unlike the transponder path, the decoder here receives the destination address, and only
    // InstToLcc messages are accepted.
    const std::unique_ptr<DraskMessage> message = decoder.decode(destination, 1);
    if (message == nullptr || message->getFamily() != MessageFamily::InstToLcc) {
        reportInvalidMessage(m_logger, m_alertLogger, deviceInvalidText(destination, bytes));
        return;
    }

    m_logger.logMessage(destination, *message, false, false, false);
    m_broadcastLogged.store(0);
    trackReceivedMessage(destination, messageNumber, *message);

    // Without an LCC model the request is still logged and tracked, but it is never answered.
    if (m_lcc == nullptr)
        return;
    std::unique_ptr<DraskMessage> answer =
        m_lcc->processSimMessage(destination, *message, messageNumber, packetNumber, sequenceError);
    if (answer == nullptr)
        return;
    // Only an LccToInst answer carries the link mark: 1 when the request went to the LCC itself, 0
    // when it went to one of its transponders. With an LCC at address 5, destination 5 gives 1 and
    // destination 12 gives 0.
    if (auto* lccMessage = dynamic_cast<LccToInst*>(answer.get()))
        lccMessage->setLccLink(destination == m_lcc->getAddress() ? 1 : 0);
    // Stores the request's number before send, as receiveAtSimTransponder does.
    setMessageNumber(messageNumber);
    if (send(destination, *answer, kSerialEndpoint, false) != 0)
        m_logger.logMessage(destination, *answer, false, false, false);
}
