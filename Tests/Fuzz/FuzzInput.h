#pragma once

// What the fuzz targets share. Not a target itself: the build takes Tests/Fuzz/*.cpp only.

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "Support/TemporaryFolder.h"
#include "Utility/ByteSequence.h"

namespace fuzz {

inline ByteSequence bytesOf(const std::uint8_t* data, std::size_t size)
{
    return size == 0 ? ByteSequence() : ByteSequence(data, size);
}

// The input read front to back: single bytes that steer the target, and pieces (a length byte,
// then up to that many bytes) that the target feeds to a parser one after the other.
class InputReader {
public:
    InputReader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    bool atEnd() const { return m_position >= m_size; }
    std::uint8_t byte() { return atEnd() ? 0 : m_data[m_position++]; }
    // A piece of at most maxLength bytes (the length byte is taken modulo maxLength + 1).
    ByteSequence piece(std::size_t maxLength)
    {
        std::size_t length = byte() % (maxLength + 1);
        if (length > m_size - m_position)
            length = m_size - m_position;
        const ByteSequence bytes = bytesOf(m_data + m_position, length);
        m_position += length;
        return bytes;
    }
    // Everything not read yet.
    ByteSequence rest()
    {
        const ByteSequence bytes = bytesOf(m_data + m_position, m_size - m_position);
        m_position = m_size;
        return bytes;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_position = 0;
};

// For readers that take a file name: the input written to a file of the process's own folder,
// which is removed when the program ends.
inline std::string inputFile(const std::uint8_t* data, std::size_t size, const std::string& name)
{
    static const testsupport::TemporaryFolder folder("vesk-fuzz");
    const std::string file = folder.file(name);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return file;
}

}  // namespace fuzz
