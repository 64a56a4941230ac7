#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "Protocol/DraskMessage.h"
#include "Protocol/OperatingMode.h"
#include "Utility/ByteSequence.h"

class LccLookup;
class OutstationLookup;
class TransponderLookup;
enum class DecodeTable : std::uint8_t;

// Turns one received or monitored application message into an object of the class its code
// names on the link of the operating mode, checks it with describe() and hands it to the caller.
// A decoder lives for one message: construct, optionally setMode, decode once.
//
// The tables are the rows of the message table (MessageTable.h): a message family that is built
// later adds its rows there and nothing here. The rows' factories build their classes from what
// the decoder offers below: the bytes, the mode, the look-ups and the shared rules.
class MessageDecoder {
public:
    // The five arguments of decode().
    struct Arguments {
        // 1: a message of exactly one byte other than 0x1D is the link's acknowledgement
        // (transponder and LCC links). In LCC Simulation: the device address of the message.
        std::uint8_t acknowledgementAllowed = 0;
        // The device address of the message (transponder address on the LCC link).
        std::uint8_t deviceAddress = 0;
        // Non-zero: the LCC-link flag is given (lccLinkFlag) instead of the address comparison...
        std::uint8_t lccLinkFlagGiven = 0;
        // ...unless this is non-zero too, when the comparison is made anyway.
        std::uint8_t compareAnyway = 0;
        std::uint8_t lccLinkFlag = 0;
    };

    // Outstation link and simulated outstations; the outstation may be null.
    MessageDecoder(const ByteSequence& bytes, const OutstationLookup* outstation,
                   OperatingMode mode);
    // Transponder link: mode LccTransponder.
    MessageDecoder(const ByteSequence& bytes, const TransponderLookup* transponder);
    // LCC links: mode InstationLcc.
    MessageDecoder(const ByteSequence& bytes, const LccLookup* lcc);
    virtual ~MessageDecoder() = default;

    MessageDecoder(const MessageDecoder&) = delete;
    MessageDecoder& operator=(const MessageDecoder&) = delete;

    void setMode(OperatingMode mode) { m_mode = mode; }
    OperatingMode getMode() const { return m_mode; }

    const ByteSequence& bytes() const { return m_bytes; }
    // The look-ups the constructor was given (the host transponder for the Engineer's Terminal).
    const OutstationLookup* outstation() const { return m_outstation; }
    const TransponderLookup* transponder() const { return m_transponder; }
    const LccLookup* lcc() const { return m_lcc; }

    // A new, described message owned by the caller; null for a mode without a table, an empty
    // message, a code the table does not hold, a message the table refuses, or bytes whose
    // describe() fails.
    std::unique_ptr<DraskMessage> decode(std::uint8_t acknowledgementAllowed = 0,
                                         std::uint8_t deviceAddress = 0,
                                         std::uint8_t lccLinkFlagGiven = 0,
                                         std::uint8_t compareAnyway = 0,
                                         std::uint8_t lccLinkFlag = 0);

    // The replies of the Engineer's Terminal link, by code, described; null otherwise. The host
    // transponder (or null) gives a LINK MESSAGE REPORT the configured outstation of its slave
    // address.
    static std::unique_ptr<DraskMessage>
    decodeEngineersTerminalMessage(const ByteSequence& bytes,
                                   const TransponderLookup* hostTransponder);

    // ---- The rules the tables share.
    // Exactly one byte, not 0x1D, and acknowledgements allowed.
    bool isAcknowledgement(std::uint8_t acknowledgementAllowed) const;
    // Instation-LCC link: 1 when the device address is the LCC's own, or the given flag.
    std::uint8_t lccLinkFlagFor(const Arguments& arguments) const;
    // LCC Simulation: 1 when the device address is the LCC's own.
    std::uint8_t simLccLinkFlagFor(std::uint8_t deviceAddress) const;
    // Lanes per site of TRAFFIC DATA (0x31) on the outstation link: byte 1 of the outstation's
    // algorithm-2 parameters; 1 without an outstation, with fewer bytes, or for a byte of 0.
    std::int32_t outstationLaneCount() const;
    // Code 0xB6, mode LccTransponder: the configured outstation of message byte 1 under the
    // decoder's transponder; byte 1 of its parameters (0 included), else 1.
    std::int32_t transponderLaneCount() const;
    // Code 0xB6, mode TransponderSimulation: the same through the simulated outstation.
    std::int32_t simTransponderLaneCount() const;
    // Code 0xB6, mode LccSimulation: the simulated outstation of message byte 1 under the
    // simulated transponder of the device address.
    std::int32_t simLccLaneCount(std::uint8_t deviceAddress) const;
    // Code 0xB6, Instation-LCC link: the configured outstation of message byte 1 under the
    // configured transponder of the device address; none when either is missing (no message is
    // made), 0 when its parameters are too short.
    std::optional<std::int32_t> lccLaneCount(std::uint8_t deviceAddress) const;

    // ---- The rules chosen by mode, for the rows' factories.
    // The LCC-link flag: simLccLinkFlagFor(argument 1) in LccSimulation, else lccLinkFlagFor.
    std::uint8_t linkFlagFor(const Arguments& arguments) const;
    // The lane count of a 0xB6 TRAFFIC DATA: none at 2 bytes or fewer, else transponderLaneCount
    // (LccTransponder), simTransponderLaneCount (TransponderSimulation), simLccLaneCount(argument
    // 1) (LccSimulation), lccLaneCount(argument 2) (InstationLcc, InstationLccIp); none in any
    // other mode.
    std::optional<std::int32_t> trafficDataLaneCount(const Arguments& arguments) const;

private:
    // The row of the table for the bytes, built and described; null otherwise.
    std::unique_ptr<DraskMessage> build(DecodeTable table, const Arguments& arguments) const;

    ByteSequence m_bytes;
    const OutstationLookup* m_outstation = nullptr;
    const TransponderLookup* m_transponder = nullptr;
    const LccLookup* m_lcc = nullptr;
    OperatingMode m_mode;
};
