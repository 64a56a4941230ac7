#pragma once

#include <cstddef>
#include <cstdint>

// The fixed-capacity byte buffer of the Engineer's Terminal drivers: received frames are collected
// and frames to send are built in it without allocating. The content is always followed by a zero
// byte, so it holds at most kCapacity - 1 bytes; what does not fit is dropped.
class Bytestring {
public:
    static constexpr std::size_t kCapacity = 8200;
    static constexpr std::size_t kMaxLength = kCapacity - 1;

    Bytestring() = default;
    virtual ~Bytestring() = default;

    // The buffer holds exactly that byte.
    void assign(std::uint8_t byte);
    // Ignored when the buffer is full.
    void append(std::uint8_t byte);
    // Appends as many of the bytes as fit.
    void appendBytes(const std::uint8_t* bytes, std::size_t count);

    // Pointer to the byte at index; an index past the content is asserted (callers stay below
    // length, the terminating zero at length is still readable).
    std::uint8_t* at(std::size_t index);
    const std::uint8_t* at(std::size_t index) const;
    std::uint8_t* data() { return m_data; }
    const std::uint8_t* data() const { return m_data; }

    std::size_t length() const { return m_length; }
    bool isEmpty() const { return m_length == 0; }
    void clear();

private:
    std::size_t m_length = 0;
    std::uint8_t m_data[kCapacity] = {};
};
