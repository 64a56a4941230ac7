#pragma once

#include "Utility/ByteSequence.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The bytes a station has received and not yet consumed. Consuming only moves a read offset; the
// unread bytes move to the front when the consumed part outgrows them, so each byte is moved at
// most about once however many frames or how much noise arrives in one read.
class IpReceiveBuffer {
public:
    void append(const std::uint8_t* bytes, std::size_t count);
    void append(const ByteSequence& bytes) { append(bytes.data(), bytes.size()); }
    // Drops count bytes from the front (all of them when count exceeds the size).
    void consume(std::size_t count);
    void clear();

    const std::uint8_t* data() const { return m_bytes.data() + m_offset; }
    std::size_t size() const { return m_bytes.size() - m_offset; }
    bool empty() const { return size() == 0; }
    ByteSequence toByteSequence() const { return ByteSequence(data(), size()); }

    // How many bytes from the front are known to start no frame delimiter (kept by the assembler,
    // so that bytes already searched are not searched again).
    std::size_t delimiterFreeLength() const { return m_delimiterFree; }
    void setDelimiterFreeLength(std::size_t length) { m_delimiterFree = length; }

private:
    std::vector<std::uint8_t> m_bytes;
    std::size_t m_offset = 0;
    std::size_t m_delimiterFree = 0;
};
