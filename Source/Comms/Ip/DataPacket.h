#pragma once

#include "Utility/ByteSequence.h"

#include <cstdint>

// A fixed buffer of at most 1024 bytes in which plain messages and IP frames cross into the
// framing library.
class DataPacket {
public:
    static constexpr std::uint32_t Capacity = 1024;

    DataPacket() = default;
    // Copies at most Capacity bytes: a longer string is cut, and framing it then fails, since
    // no frame or message of that size is accepted.
    explicit DataPacket(const ByteSequence& bytes);
    virtual ~DataPacket() = default;

    // Copies behind the current bytes; whatever would pass Capacity is dropped.
    void append(const std::uint8_t* bytes, std::uint32_t count);
    void clear() { m_length = 0; }

    const std::uint8_t* getData() const { return m_data; }
    std::uint8_t* getData() { return m_data; }
    std::uint32_t getLength() const { return m_length; }
    ByteSequence toByteSequence() const { return ByteSequence(m_data, m_length); }

private:
    std::uint32_t m_length = 0;
    std::uint8_t m_data[Capacity] = {};
};
