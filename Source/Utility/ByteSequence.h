#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

// A counted string of unsigned 8-bit values with value semantics. Copies share their storage
// until one of them is written, so frames and messages can be passed between threads cheaply.
// Reads below the length never fail; reads at or beyond it are the caller's error (assert-checked
// by at()). Sub-ranges are clipped to the bytes there are, never read past the end.
class ByteSequence {
public:
    using value_type = std::uint8_t;
    using const_iterator = std::vector<std::uint8_t>::const_iterator;

    ByteSequence();
    ByteSequence(const std::uint8_t* bytes, std::size_t count);
    ByteSequence(std::size_t count, std::uint8_t fill);
    ByteSequence(std::initializer_list<std::uint8_t> bytes);
    explicit ByteSequence(std::vector<std::uint8_t> bytes);
    // The characters of a text, one byte each (Latin-1).
    static ByteSequence fromString(const std::string& text);

    std::size_t size() const { return m_data ? m_data->size() : 0; }
    std::size_t length() const { return size(); }
    bool empty() const { return size() == 0; }

    std::uint8_t operator[](std::size_t index) const { return (*m_data)[index]; }
    // Write access: makes the storage this sequence's own first.
    std::uint8_t& operator[](std::size_t index);
    // Read with a bounds check: 0 for an index at or beyond the length.
    std::uint8_t at(std::size_t index) const;

    const std::uint8_t* data() const;
    std::uint8_t* mutableData();
    const_iterator begin() const;
    const_iterator end() const;

    void clear();
    void reserve(std::size_t capacity);
    void resize(std::size_t count, std::uint8_t fill = 0);
    // Replaces the whole content by one byte (a message code).
    void assign(std::uint8_t byte);
    void assign(const std::uint8_t* bytes, std::size_t count);

    void append(std::uint8_t byte);
    void push_back(std::uint8_t byte) { append(byte); }
    void append(const ByteSequence& other);
    void append(const std::uint8_t* bytes, std::size_t count);
    // The 16-bit value high byte first.
    void appendWordBigEndian(std::uint16_t value);

    // The bytes from offset for count (clipped to what there is) as a new sequence.
    ByteSequence mid(std::size_t offset, std::size_t count) const;
    // The bytes from offset to the end (empty when offset is at or past the end).
    ByteSequence tail(std::size_t offset) const;
    // Removes the first count bytes (all of them when count exceeds the length).
    void eraseFront(std::size_t count);

    std::vector<std::uint8_t> toVector() const;
    std::string toString() const;

    bool operator==(const ByteSequence& other) const;
    bool operator!=(const ByteSequence& other) const { return !(*this == other); }

private:
    void detach();

    std::shared_ptr<std::vector<std::uint8_t>> m_data;
};
