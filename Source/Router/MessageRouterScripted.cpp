/*
 * Handles requests that arrive at a simulated outstation (serial or IP) or a simulated transponder
 * while a script drives it, and decides what answer goes back. Each receive handler decodes the
 * bytes and reports undecodable ones as bad messages. It then logs and tracks the request, passes
 * its bytes to the script hooks, and asks the configured station model for an answer.
 * sendScriptedAnswer looks up the request's code in kReplyKindRows to choose an auto-reply flag
 * and an override slot: the flag decides whether anything is sent, and non-empty override bytes
 * replace the model's answer. Scripts fill both tables through setSimAutoReply and
 * storeScriptedReply, and resetScriptedReplies restores the defaults under the lock that override
 * readers also take.
 */
#include <memory>

#include "Comms/IpSimSecondaryStation.h"
#include "Comms/IpSimSlaveLookup.h"
#include "Configuration/DynamicOutstation.h"
#include "Configuration/LCC.h"
#include "Configuration/StaticOutstation.h"
#include "Configuration/Transponder.h"
#include "Logger/AlertLogger.h"
#include "Logger/Logger.h"
#include "Protocol/AlertCategory.h"
#include "Protocol/GenericMessages.h"
#include "Protocol/MessageDecoder.h"
#include "Protocol/Simulation/SimTransponderUpdateTime.h"
#include "Router/MessageRouter.h"
#include "Router/ReplyKinds.h"
#include "Router/ScriptHooks.h"
#include "Utility/TextHelpers.h"

// Scripted and automatic replies: while a script runs a simulated device, the station model
// still acts on every request and builds its answer, but the script's REPLY flags decide whether
// an answer goes out at all and its OVERRIDE bytes replace the model's answer.

namespace {

// One row per request: its code on each link and the two table columns that request consults.
struct ReplyKindRow {
    std::uint8_t outstationCode;   // 0: none on the outstation link
    std::uint8_t transponderCode;  // what the real LCC sends the simulated transponder
    // automatic indexes the auto-reply flags and scripted indexes the override table; both are
    // converted with toInt before indexing.
    ReplyKinds kinds;
};

// Which request consults which kind. The outstation link has the first four only.
constexpr ReplyKindRow kReplyKindRows[] = {
    {0x12, 0xB4, {AutoReplyKind::OsControl, ScriptedReplyKind::OsControl}},
    {0x13, 0x4A, {AutoReplyKind::DevData, ScriptedReplyKind::DevData}},
    {0x10, 0x23, {AutoReplyKind::DevMod, ScriptedReplyKind::DevMod}},
    {0x11, 0xB0, {AutoReplyKind::ExtStatus, ScriptedReplyKind::ExtStatus}},
    {0x00, 0x1B, {AutoReplyKind::FaultReport, ScriptedReplyKind::FaultReport}},
    {0x00, 0x36, {AutoReplyKind::Reset, ScriptedReplyKind::Reset}},
    {0x00, 0x39, {AutoReplyKind::SiteData, ScriptedReplyKind::SiteData}},
    {0x00, 0x20, {AutoReplyKind::StationStatus, ScriptedReplyKind::StationStatus}},
    {0x00, 0x10, {AutoReplyKind::Time, ScriptedReplyKind::Time}},
};

// Bounds the second index of m_scriptedReplies. storeScriptedReply and takeScriptedReply refuse
// anything outside it.
bool isScriptedKind(std::int32_t kind)
{
    return kind >= 0 && kind < MessageRouter::kScriptedReplyKinds;
}

// Bounds the first index of the flag and override tables, shared by the setter and the override
// store.
bool isAddressRow(std::int32_t address)
{
    return address >= 0 && address < MessageRouter::kAddressRows;
}

}  // namespace

// Linear search, first match wins. Rows whose outstation code is 0 are skipped, so a request code
// of 0 never matches. Codes with no row give nullopt, and the caller then sends no answer at all.
std::optional<ReplyKinds> outstationReplyKinds(std::uint8_t code)
{
    for (const ReplyKindRow& row : kReplyKindRows)
        if (row.outstationCode != 0 && row.outstationCode == code)
            return row.kinds;
    return std::nullopt;
}

// Unlike the outstation search, no code is skipped here, so every row is a candidate. A code with
// no row gives nullopt and no answer.
std::optional<ReplyKinds> transponderReplyKinds(std::uint8_t code)
{
    for (const ReplyKindRow& row : kReplyKindRows)
        if (row.transponderCode == code)
            return row.kinds;
    return std::nullopt;
}

// ---- The two tables ----

void MessageRouter::setSimAutoReply(std::int32_t address, std::int32_t kind, std::uint8_t flag)
{
    // Out-of-range addresses or kinds are dropped without notice, leaving the table as it was.
    if (!isAddressRow(address) || kind < 0 || kind >= kAutoReplyKinds)
        return;
    // The atomic store lets receive threads read the flag without the override lock. Any nonzero
    // flag counts as on, because getSimAutoReply only tests for nonzero.
    m_autoReply[static_cast<std::size_t>(address)][static_cast<std::size_t>(kind)].store(flag);
}

// Unlike the setter, address is used as the row index with no range test.
bool MessageRouter::getSimAutoReply(std::uint8_t address, std::int32_t kind) const
{
    // Kinds outside the table (the two polls) are never switched off.
    return kind < 0 || kind >= kAutoReplyKinds ||
           m_autoReply[address][static_cast<std::size_t>(kind)].load() != 0;
}

// After this every auto-reply and auto-acknowledge flag is 1, every override is empty (so the
// model's answer is used), and every reply delay is 0.
void MessageRouter::resetScriptedReplies()
{
    // A script driver ending on its thread can meet an IP station's thread reading the
    // overrides, so the reset takes the same lock as they do.
    std::lock_guard lock(m_scriptedReplyLock);
    for (auto& row : m_autoReply)
        for (auto& flag : row)
            flag.store(1);
    for (auto& row : m_autoAcknowledge)
        for (auto& flag : row)
            flag.store(1);
    for (auto& row : m_scriptedReplies)
        for (auto& bytes : row)
            bytes.clear();
    for (auto& delay : m_replyDelays)
        delay.store(0);
}

// Refused address or kind leaves any earlier override in place.
void MessageRouter::storeScriptedReply(std::int32_t address, std::int32_t kind,
                                       const ByteSequence& bytes)
{
    // The copy is made before the lock is taken, so the lock is held only for the move.
    if (!isAddressRow(address) || !isScriptedKind(kind))
        return;
    // A buffer of our own: the script may go on changing its bytes.
    ByteSequence copy(bytes.data(), bytes.size());
    std::lock_guard lock(m_scriptedReplyLock);
    m_scriptedReplies[static_cast<std::size_t>(address)][static_cast<std::size_t>(kind)] =
        std::move(copy);
}

// Returns a copy and leaves the stored bytes in place, so every later request of that kind gets
// the same override until it is replaced or reset. Out-of-range input gives empty bytes, which
// means use the model answer.
ByteSequence MessageRouter::takeScriptedReply(std::int32_t address, std::int32_t kind) const
{
    if (!isAddressRow(address) || !isScriptedKind(kind))
        return {};
    std::lock_guard lock(m_scriptedReplyLock);
    const ByteSequence& stored =
        m_scriptedReplies[static_cast<std::size_t>(address)][static_cast<std::size_t>(kind)];
    // The copy is made while the lock is held, so a concurrent store cannot change the bytes
    // mid-copy.
    return ByteSequence(stored.data(), stored.size());
}

// Looks the request up by its outstation-link code. It fills bytes with the override (possibly
// empty) and returns 1 only when the auto-reply flag for that kind is on. With no matching row,
// bytes is left untouched and 0 is returned.
std::uint8_t MessageRouter::scriptedTransponderReply(std::uint8_t address,
                                                     const DraskMessage& received,
                                                     ByteSequence& bytes) const
{
    const std::optional<ReplyKinds> kinds = outstationReplyKinds(received.getCode());
    if (!kinds)
        return 0;
    bytes = takeScriptedReply(address, toInt(kinds->scripted));
    return getSimAutoReply(address, toInt(kinds->automatic)) ? 1 : 0;
}

// Same as scriptedTransponderReply, but the lookup uses the row's transponder-link code.
std::uint8_t MessageRouter::scriptedLccReply(std::uint8_t address, const DraskMessage& received,
                                             ByteSequence& bytes) const
{
    const std::optional<ReplyKinds> kinds = transponderReplyKinds(received.getCode());
    if (!kinds)
        return 0;
    bytes = takeScriptedReply(address, toInt(kinds->scripted));
    return getSimAutoReply(address, toInt(kinds->automatic)) ? 1 : 0;
}

// ---- Scripted receive handlers ----

void MessageRouter::reportScriptedInvalidMessage(const std::string& text)
{
    // One timestamp is shared by the log entry and the alert, and the log's sequence number ties
    // the alert to that entry.
    const PrecisionTimestamp now;
    const std::uint64_t sequence =
        m_logger.log(LogType::BadMessage, "BAD MESSAGE RECEIVED", text, now);
    m_alertLogger.addAlert(now, "BAD MESSAGE", text, AlertCategory::BadMessage, sequence);
}

// The flag decides whether anything is sent. Non-empty override bytes are wrapped in the generic
// message class of the link, and otherwise the model answer goes out. With neither, nothing is
// sent.
void MessageRouter::sendScriptedAnswer(std::uint8_t address, const DraskMessage& request,
                                       const DraskMessage* modelAnswer, bool transponderSide,
                                       const std::string& endpoint, bool ipSide)
{
    ByteSequence overrideBytes;
    // The transponder side consults the transponder-code lookup and the outstation side the
    // outstation-code lookup.
    const std::uint8_t flag = transponderSide
                                  ? scriptedLccReply(address, request, overrideBytes)
                                  : scriptedTransponderReply(address, request, overrideBytes);
    if (flag == 0)
        return;

    std::unique_ptr<DraskMessage> scripted;
    if (!overrideBytes.empty()) {
        if (transponderSide)
            scripted = std::make_unique<GenericMessageTPRLCC>(overrideBytes);
        else
            scripted = std::make_unique<GenericMessageOSTPR>(overrideBytes);
    }
    // scripted must outlive answer, which is why the unique_ptr is kept in this scope until the
    // send is done.
    const DraskMessage* answer = scripted ? scripted.get() : modelAnswer;
    if (answer == nullptr)
        return;

    // A zero tag means the send was refused, so nothing is logged for it.
    if (send(address, *answer, endpoint, false) == 0)
        return;
    // Serial answers are always logged after a successful send; IP answers only when the station
    // logs at queue time.
    if (!ipSide)
        m_logger.logMessage(address, *answer, false, false, false);
    else if (logsWhenQueued(address))
        // A delayed answer is logged when the station releases it; a delay of 0 or less sends
        // at once.
        m_logger.logMessageAt(address, endpoint, *answer, isIpLink(), false, false);
}

void MessageRouter::receiveAtScriptedSimOutstation(std::uint8_t address, const ByteSequence& bytes,
                                                   bool broadcast)
{
    // With no LCC or no transponder configured, configured stays null and the decoder gets no
    // configuration; the model step is then skipped too.
    Transponder* transponder = m_lcc ? m_lcc->getTransponder(getTransponderAddress()) : nullptr;
    StaticOutstation* configured =
        transponder ? transponder->getStaticOutstation(address) : nullptr;

    // The decoder is built in TransponderOutstation mode and then switched to OutstationSimulation
    // before decoding.
    MessageDecoder decoder(bytes, configured, OperatingMode::TransponderOutstation);
    decoder.setMode(OperatingMode::OutstationSimulation);
    std::unique_ptr<DraskMessage> message = decoder.decode();
    // A message of any other family is treated like undecodable bytes, so only
    // transponder-to-outstation requests get past this point.
    if (!message || message->getFamily() != MessageFamily::TransponderToVesk) {
        reportScriptedInvalidMessage("Invalid message received from Transponder:\r\n" +
                                     bytesToHex(bytes));
        return;
    }

    if (broadcast) {
        // Every simulated station sees the broadcast; the log shows it once.
        if (m_broadcastLogged.exchange(1) == 0)
            m_logger.logMessage(255, *message, false, false, false);
    } else {
        m_logger.logMessage(address, *message, false, false, false);
        m_broadcastLogged.store(0);
    }
    // The outstation link has no message numbers, hence 0.
    trackReceivedMessage(address, 0, *message);

    // The script sees the request before the model builds its answer; broadcasts reach it under
    // 255.
    if (ScriptHooks* processor = getProcessor())
        processor->receiveMessage(broadcast ? 255 : address, message->getBytes());

    // The model processes the request whether or not an answer will be sent, so its state follows
    // every request.
    std::unique_ptr<DraskMessage> modelAnswer;
    if (transponder != nullptr)
        if (DynamicOutstation* outstation = transponder->getOutstation(address))
            modelAnswer = outstation->processSimRequest(*message);

    sendScriptedAnswer(address, *message, modelAnswer.get(), false, kSerialEndpoint, false);
}

void MessageRouter::receiveAtScriptedIpSimOutstation(const std::string& endpoint,
                                                     const ByteSequence& bytes, bool broadcast)
{
    // One thread per simulated IP station: the whole handling runs under the table lock.
    std::lock_guard lock(m_tableLock);

    // The endpoint decides the address: with no lookup or no station found, address stays 0.
    const IpSimSlaveLookup::StationPointer station =
        m_ipSimSlaveLookup ? m_ipSimSlaveLookup->find(endpoint) : nullptr;
    const std::uint8_t address = station ? station->getAddress() : 0;
    Transponder* transponder = m_lcc ? m_lcc->getTransponder(getTransponderAddress()) : nullptr;
    StaticOutstation* configured =
        transponder ? transponder->getStaticOutstationByIpAddress(endpoint) : nullptr;

    std::unique_ptr<DraskMessage> message;
    if (station) {
        MessageDecoder decoder(bytes, configured, OperatingMode::TransponderOutstation);
        decoder.setMode(OperatingMode::OutstationSimulationIp);
        message = decoder.decode();
    }
    // Bytes from an endpoint without a simulated station have no device to answer as: they are
    // reported like undecodable bytes rather than handled for address 0.
    if (!message || message->getFamily() != MessageFamily::TransponderToVesk) {
        reportScriptedInvalidMessage("Invalid message received from device;\r\nOS: " +
                                     (isIpLink() ? endpoint : byteToOctal(address)) +
                                     "\r\nPACKET = " + bytesToHex(bytes));
        return;
    }

    (void)broadcast;  // simulated IP stations never pass one on
    // Every IP request is logged against its endpoint, and a logged plain message resets the
    // broadcast flag, as on the serial link.
    m_logger.logMessageAt(address, endpoint, *message, isIpLink(), false, false);
    m_broadcastLogged.store(0);
    trackReceivedMessage(address, 0, *message);

    if (ScriptHooks* processor = getProcessor())
        processor->receiveMessage(address, message->getBytes());

    std::unique_ptr<DraskMessage> modelAnswer;
    if (transponder != nullptr)
        if (DynamicOutstation* outstation = transponder->getOutstation(address))
            modelAnswer = outstation->processSimRequest(*message);

    sendScriptedAnswer(address, *message, modelAnswer.get(), false, endpoint, true);
}

void MessageRouter::receiveAtScriptedSimTransponder(std::uint8_t address, const ByteSequence& bytes,
                                                    std::uint8_t messageNumber,
                                                    std::uint8_t packetNumber, bool sequenceError,
                                                    bool broadcast)
{
    // The address passed in names the simulated transponder itself and is used to pick its
    // configuration.
    Transponder* transponder = m_lcc ? m_lcc->getTransponder(address) : nullptr;

    MessageDecoder decoder(bytes, transponder);
    decoder.setMode(OperatingMode::TransponderSimulation);
    // Decoded against the transponder configuration in TransponderSimulation mode; anything other
    // than an LCC-family message is rejected below.
    std::unique_ptr<DraskMessage> message = decoder.decode(1);
    if (!message || message->getFamily() != MessageFamily::LccToVesk) {
        reportScriptedInvalidMessage("Invalid message received from LCC:\r\n" + bytesToHex(bytes));
        return;
    }

    if (broadcast) {
        if (m_broadcastLogged.exchange(1) == 0)
            m_logger.logMessage(255, *message, false, false, false);
    } else {
        m_logger.logMessage(address, *message, false, false, false);
        m_broadcastLogged.store(0);
    }
    // The link's message number is tracked with the request, unlike on the outstation link.
    trackReceivedMessage(address, messageNumber, *message);

    // A scripted answer, the override bytes included, echoes the request's number.
    if (!broadcast)
        setMessageNumber(messageNumber);

    if (ScriptHooks* processor = getProcessor())
        processor->receiveMessage(broadcast ? 255 : address, message->getBytes());

    // The model takes the number, packet number and sequence-error state so it can judge repeats
    // and gaps itself.
    std::unique_ptr<DraskMessage> modelAnswer;
    if (transponder != nullptr)
        modelAnswer =
            transponder->processSimMessage(*message, messageNumber, packetNumber, sequenceError);
    // UPDATE TIME is answered only by the script's TIME override, never by the model.
    if (dynamic_cast<const SimTransponderUpdateTime*>(message.get()) != nullptr)
        modelAnswer.reset();

    // Sent as the transponder side, so the request is looked up by its transponder-link code.
    sendScriptedAnswer(address, *message, modelAnswer.get(), true, kSerialEndpoint, false);
}
