#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "Utility/ByteSequence.h"

// The family of a message: the direction base it derives from. The decoder and the event log
// ask a message for it instead of probing every base in turn; within a family they tell the
// classes apart with dynamic_cast.
enum class MessageFamily {
    VeskToOutstation,
    OutstationToVesk,
    VeskToTransponder,
    TransponderToVesk,
    LccToVesk,
    VeskToLcc,
    LccToInst,
    InstToLcc,
};

// The text of a family, the name of its base class ("VeskToOutstation", ...).
const char* messageFamilyName(MessageFamily family);

// The base of every application message on every link: the bytes exactly as they travel
// (byte 0 is the message code) and a readable description of the fields.
//
// Two kinds of constructor in every message class: from field values (for sending), which write
// the bytes and the description at once and never fail; and from received bytes, which only keep
// the bytes until describe() checks them. describe() never throws and never reads past the end of
// the bytes: a wrong length, code or field range gives false and the caller discards the object.
// Messages are values: a copy shares the bytes and copies the description and decoded fields.
class DraskMessage {
public:
    virtual ~DraskMessage();

    // The fixed upper-case name of the message class, e.g. "ALERT ACKNOWLEDGE".
    virtual std::string getName() const = 0;
    // Checks the bytes, takes their fields, writes the description; false for bytes that do not
    // form a valid message of the class. Declared here so a caller holding any message can ask.
    virtual bool describe() = 0;
    // The direction base the class derives from.
    virtual MessageFamily getFamily() const = 0;

    // A copy of the message bytes (sharing the same buffer).
    ByteSequence getBytes() const { return m_bytes; }
    // The bytes without a copy, for callers that only read them.
    const ByteSequence& bytes() const { return m_bytes; }
    std::size_t getLength() const { return m_bytes.size(); }
    // Byte 0, or 0 for an empty message.
    std::uint8_t getCode() const { return m_bytes.at(0); }
    const std::string& getDescription() const { return m_description; }

protected:
    DraskMessage();
    explicit DraskMessage(const ByteSequence& bytes);
    DraskMessage(const DraskMessage&) = default;
    DraskMessage& operator=(const DraskMessage&) = default;
    DraskMessage(DraskMessage&&) = default;
    DraskMessage& operator=(DraskMessage&&) = default;

    ByteSequence m_bytes;
    std::string m_description;
};
