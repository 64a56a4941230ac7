/*
 * Adds and strips the 4-byte message header of the LCC IP link, whose third byte is always 0.
 */
#include "Protocol/Frames/MessageHeader.h"

namespace {
constexpr std::size_t kHeaderSize = 4;
}

ByteSequence packMessageHeader(std::uint8_t headerByte0, std::uint8_t headerByte1,
                               std::uint8_t headerByte3, const ByteSequence& message)
{
    ByteSequence bytes;
    bytes.reserve(kHeaderSize + message.size());
    bytes.append(headerByte0);
    bytes.append(headerByte1);
    // Byte 2 is written as 0, which unpackMessageHeader requires.
    bytes.append(std::uint8_t{0});
    bytes.append(headerByte3);
    bytes.append(message);
    return bytes;
}

bool unpackMessageHeader(const ByteSequence& bytes, std::uint8_t& headerByte0,
                         std::uint8_t& headerByte1, std::uint8_t& headerByte3,
                         ByteSequence& message)
{
    // A header with no message after it is rejected: exactly 4 bytes fails.
    if (bytes.size() <= kHeaderSize || bytes[2] != 0)
        return false;
    headerByte0 = bytes[0];
    headerByte1 = bytes[1];
    headerByte3 = bytes[3];
    // The message is every byte after byte 3.
    message = bytes.tail(kHeaderSize);
    return true;
}
