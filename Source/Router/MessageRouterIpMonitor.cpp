/*
 * Handles frames seen by the IP monitor in both directions, and bad IP packets that the receiver
 * reports. Both monitor entries lead into receiveMonitored. It finds the configured outstation
 * under the LCC's current transponder and decodes the bytes against it, in the mode that matches
 * the direction. It then logs the message and feeds it to the dynamic outstation model, so the
 * model's state follows the observed traffic. A frame that cannot be tied to a configured
 * outstation, or that decodes to the wrong family, goes to reportReceivedBadMessage, which logs it
 * and also raises an alert.
 */
#include "Router/MessageRouter.h"

#include <memory>
#include <mutex>

#include "Configuration/DynamicOutstation.h"
#include "Configuration/LCC.h"
#include "Configuration/StaticOutstation.h"
#include "Configuration/Transponder.h"
#include "Logger/Logger.h"
#include "Protocol/Frames/PrecisionTimestamp.h"
#include "Protocol/MessageDecoder.h"
#include "Utility/TextHelpers.h"

namespace {

// Turns the receiver's numeric rejection reason into the text that opens the log entry. Codes 2,
// 4, 5, 6 and 7 have their own texts; every other value, including 0, 1 and 3, gets the catch-all.
// Each text ends in a semicolon because the caller appends the line break directly after it.
const char* badIpPacketReason(std::int32_t reason)
{
    switch (reason) {
    case 2:
        return "Invalid application message;";
    case 4:
        return "Invalid MD5;";
    case 5:
        return "Invalid message delimiter;";
    case 6:
        return "Wrong length;";
    case 7:
        return "Invalid protocol identifier;";
    default:
        return "Unknown error;";
    }
}

}  // namespace

// Handles traffic from an outstation. It is decoded in IpMonitor mode and must belong to the
// OutstationToVesk family.
void MessageRouter::receiveIpMonitorMessage(std::uint8_t address, const std::string& endpoint,
                                            const ByteSequence& bytes)
{
    receiveMonitored(address, endpoint, bytes, false);
}

// Handles traffic toward an outstation, decoded as the IP outstation simulation would see it. The
// table lock is held across the whole decode, log and model update.
void MessageRouter::receiveIpMonitorOutstationMessage(std::uint8_t address,
                                                      const std::string& endpoint,
                                                      const ByteSequence& bytes)
{
    std::lock_guard<std::recursive_mutex> lock(m_tableLock);
    receiveMonitored(address, endpoint, bytes, true);
}

void MessageRouter::receiveMonitored(std::uint8_t address, const std::string& endpoint,
                                     const ByteSequence& bytes, bool toOutstation)
{
    // Read once, so that both report texts and the log call agree on whether the device is shown
    // by its endpoint.
    const bool ipLink = isIpLink();
    Transponder* transponder =
        m_lcc != nullptr ? m_lcc->getTransponder(getTransponderAddress()) : nullptr;
    const StaticOutstation* configured = nullptr;
    // With an endpoint, the outstation is found by IP address and the address argument plays no
    // part. Without one, the numeric address selects it.
    if (transponder != nullptr)
        configured = endpoint.empty() ? transponder->getStaticOutstation(address)
                                      : transponder->getStaticOutstationByIpAddress(endpoint);
    if (configured == nullptr) {
        // Nothing in the configuration to decode it against: reported, never guessed at. The
        // given address stands only when no endpoint named the outstation.
        const std::uint8_t named = endpoint.empty() ? address : 0;
        reportReceivedBadMessage("Invalid message received from device;\r\nOS: " +
                                 (ipLink ? endpoint : byteToOctal(named)) +
                                 "\r\nPACKET = " + bytesToHex(bytes));
        return;
    }
    // From here on the configured address is used, not the argument, because an endpoint lookup
    // may have matched an outstation whose address differs from it.
    const std::uint8_t outstationAddress = configured->getAddress();

    MessageDecoder decoder(bytes, configured,
                           toOutstation ? OperatingMode::OutstationSimulationIp
                                        : OperatingMode::IpMonitor);
    const std::unique_ptr<DraskMessage> message = decoder.decode();
    const MessageFamily family =
        toOutstation ? MessageFamily::TransponderToVesk : MessageFamily::OutstationToVesk;
    // A failed decode and a message of the other direction's family are reported alike, so each
    // direction passes only its own family to the model.
    if (message == nullptr || message->getFamily() != family) {
        reportReceivedBadMessage("Invalid message received from device;\r\nOS: " +
                                 (ipLink ? endpoint : byteToOctal(outstationAddress)) +
                                 "\r\nPACKET = " + bytesToHex(bytes));
        return;
    }

    m_logger.logMessageAt(outstationAddress, endpoint, *message, ipLink, false, false);

    // A configured outstation that has no dynamic model is only logged.
    DynamicOutstation* outstation = transponder->getOutstation(outstationAddress);
    if (outstation == nullptr)
        return;
    // One timestamp is taken after logging and given to the model as the time of receipt.
    const PrecisionTimestamp now;
    // The monitor only watches: whatever the model would answer is dropped unsent.
    if (toOutstation)
        outstation->receiveSimRequest(*message, now);
    else
        outstation->receiveMessage(*message, now);
}

void MessageRouter::reportBadIpPacket(const std::string& endpoint, const ByteSequence& bytes,
                                      std::int32_t reason, bool truncated)
{
    std::lock_guard<std::recursive_mutex> lock(m_tableLock);
    // An empty packet is written as "(Empty)" so the PACKET line is never left blank.
    std::string text = std::string(badIpPacketReason(reason)) + "\r\nOS: " + endpoint + "\r\n" +
                       "PACKET = " + (bytes.empty() ? std::string("(Empty)") : bytesToHex(bytes));
    // The receiver kept only the head of an oversized frame.
    if (truncated)
        text += " ...";
    // Unlike reportReceivedBadMessage, this writes only the log entry and raises no alert.
    m_logger.log(LogType::BadMessage, "BAD MESSAGE RECEIVED", text, PrecisionTimestamp());
}
