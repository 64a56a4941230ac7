#pragma once

// The two entry points of libOstrel.so, bound by name at run time. Every number of the frame is
// big-endian: [length N+22: 4][protocol identifier: 2][message: N][MD5 or 16 zeros][9B 40 64 4F].

#include <cstdint>

#if defined(OSTREL_BUILDING)
#define OSTREL_EXPORT __attribute__((visibility("default")))
#else
#define OSTREL_EXPORT
#endif

namespace ostrel {

constexpr std::uint32_t FrameOverhead = 26;
constexpr std::uint32_t DigestFieldSize = 16;
constexpr std::uint8_t MessageDelimiter[4] = {0x9B, 0x40, 0x64, 0x4F};

enum Result : std::int32_t {
    Ok = 0,
    BufferTooSmall = 1,  // capacity below the length now stored in the length argument
    BadLength = 2,       // message empty or too long; frame of 26 bytes or less
    LengthMismatch = 3,  // wrap: the length argument was overwritten; unwrap: length field wrong
    DigestMismatch = 4,
    DelimiterMissing = 5,
};

}  // namespace ostrel

extern "C" {

// Frames message[0..n) into frame. *frameLength: in, the capacity of frame; out, n + 26 (stored
// whatever the result). digest non-zero puts the MD5 of the message in the digest field.
OSTREL_EXPORT std::int32_t _convertToIpMsg(std::uint8_t pidHigh, std::uint8_t pidLow,
                                           const std::uint8_t* message, std::uint32_t n,
                                           std::uint8_t* frame, std::uint32_t* frameLength,
                                           std::uint8_t digest);

// Checks frame[0..length) and copies its message out. *messageLength: in, the capacity of message;
// out, length - 26 (untouched when the frame is too short).
OSTREL_EXPORT std::int32_t _convertToPlainMsg(const std::uint8_t* frame, std::uint32_t length,
                                              std::uint8_t* pidHigh, std::uint8_t* pidLow,
                                              std::uint8_t* message, std::uint32_t* messageLength,
                                              std::uint8_t digest);

}  // extern "C"

using OstrelConvertToIpMsg = std::int32_t (*)(std::uint8_t, std::uint8_t, const std::uint8_t*,
                                              std::uint32_t, std::uint8_t*, std::uint32_t*,
                                              std::uint8_t);
using OstrelConvertToPlainMsg = std::int32_t (*)(const std::uint8_t*, std::uint32_t, std::uint8_t*,
                                                 std::uint8_t*, std::uint8_t*, std::uint32_t*,
                                                 std::uint8_t);
