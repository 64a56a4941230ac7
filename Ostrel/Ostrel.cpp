/*
 * Implements the two C entry points: one wraps a message into a length-prefixed frame, the other
 * unwraps a frame, checking its length field, its digest field and the trailing delimiter. Both
 * store the size they need through the in/out length argument before the capacity test. A caller
 * whose buffer is too small therefore gets BufferTooSmall together with the size to retry with.
 * Length arguments are read and written only through memcpy, and message bytes move through
 * memmove, so the caller's buffers may overlap.
 */
#include "Ostrel.h"

#include "MD5Engine.h"

#include <cstring>

namespace {

// The length arguments may be unaligned or lie inside the caller's buffers: always go through memcpy.
std::uint32_t loadLength(const std::uint32_t* where)
{
    std::uint32_t value;
    std::memcpy(&value, where, sizeof value);
    return value;
}

void storeLength(std::uint32_t* where, std::uint32_t value)
{
    std::memcpy(where, &value, sizeof value);
}

// Writes the most significant byte first: 0x00000020 becomes 00 00 00 20. getBigEndian below reads
// the same order back.
void putBigEndian(std::uint8_t* out, std::uint32_t value)
{
    out[0] = static_cast<std::uint8_t>(value >> 24);
    out[1] = static_cast<std::uint8_t>(value >> 16);
    out[2] = static_cast<std::uint8_t>(value >> 8);
    out[3] = static_cast<std::uint8_t>(value);
}

std::uint32_t getBigEndian(const std::uint8_t* in)
{
    return (std::uint32_t(in[0]) << 24) | (std::uint32_t(in[1]) << 16) |
           (std::uint32_t(in[2]) << 8) | std::uint32_t(in[3]);
}

}  // namespace

extern "C" {

std::int32_t _convertToIpMsg(std::uint8_t pidHigh, std::uint8_t pidLow, const std::uint8_t* message,
                             std::uint32_t n, std::uint8_t* frame, std::uint32_t* frameLength,
                             std::uint8_t digest)
{
    using namespace ostrel;
    if (!frameLength)
        return BufferTooSmall;
    const std::uint32_t capacity = loadLength(frameLength);
    const std::uint32_t needed =
        n + FrameOverhead;  // wraps for huge n, which the length test refuses
    // Stored before the capacity test so a BufferTooSmall caller learns the size to allocate; for
    // n = 10 this is 36.
    storeLength(frameLength, needed);
    if (capacity < needed || !frame)
        return BufferTooSmall;
    // An empty message still has its size stored, and it can fail on capacity before it reaches
    // BadLength. The upper bound refuses every n for which n + 26 would wrap past 2^32.
    if (n == 0 || n >= 0xFFFFFFFFu - FrameOverhead + 1 || !message)
        return BadLength;

    // The digest is taken before anything is written, in case the caller's buffers overlap.
    std::uint8_t digestField[DigestFieldSize] = {};
    if (digest)
        computeMd5(message, n, digestField);

    std::uint8_t* out = frame;
    // The length field counts everything after itself, which is n + 22: a 10-byte message gives a
    // 36-byte frame whose field holds 32.
    putBigEndian(out, n + FrameOverhead - 4);
    out += 4;
    *out++ = pidHigh;
    *out++ = pidLow;
    // memmove, because the message may lie inside the frame buffer.
    std::memmove(out, message, n);
    out += n;
    std::memcpy(out, digestField, DigestFieldSize);
    out += DigestFieldSize;
    std::memcpy(out, MessageDelimiter, sizeof MessageDelimiter);
    out += sizeof MessageDelimiter;

    const std::uint32_t written = static_cast<std::uint32_t>(out - frame);
    // frameLength is read again rather than compared with needed. If it lies inside the frame, the
    // copies above may have overwritten it, and the result is then LengthMismatch.
    return written == loadLength(frameLength) ? Ok : LengthMismatch;
}

std::int32_t _convertToPlainMsg(const std::uint8_t* frame, std::uint32_t length,
                                std::uint8_t* pidHigh, std::uint8_t* pidLow, std::uint8_t* message,
                                std::uint32_t* messageLength, std::uint8_t digest)
{
    using namespace ostrel;
    if (!messageLength)
        return BufferTooSmall;
    const std::uint32_t capacity = loadLength(messageLength);
    // Tested before the message length is stored, so a frame of 26 bytes or fewer leaves
    // *messageLength untouched.
    if (length <= FrameOverhead || !frame)
        return BadLength;
    const std::uint32_t n = length - FrameOverhead;
    storeLength(messageLength, n);
    if (capacity < n || !message)
        return BufferTooSmall;
    // For example, a 36-byte frame must carry 32 in its length field.
    if (getBigEndian(frame) != length - 4)
        return LengthMismatch;

    if (pidHigh)
        *pidHigh = frame[4];
    if (pidLow)
        *pidLow = frame[5];
    // The message is copied out before the digest and delimiter are checked, so it has already
    // been written when either of those checks fails.
    std::memmove(message, frame + 6, n);

    const std::uint8_t* digestField = frame + 6 + n;
    std::uint8_t expected[DigestFieldSize] = {};
    // Without digest, expected stays all zeros, so the frame's digest field must then be 16 zero
    // bytes.
    if (digest)
        computeMd5(message, n, expected);
    if (std::memcmp(digestField, expected, DigestFieldSize) != 0)
        return DigestMismatch;

    if (std::memcmp(digestField + DigestFieldSize, MessageDelimiter, sizeof MessageDelimiter) != 0)
        return DelimiterMissing;
    return Ok;
}

}  // extern "C"
