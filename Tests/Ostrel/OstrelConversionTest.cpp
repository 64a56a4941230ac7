/*
 * Tests the two exported C functions that wrap a message into a frame and unwrap it again: a
 * 4-byte length field, two identifier bytes, the message, a 16-byte field of zeros or the
 * message's MD5, and a 4-byte delimiter, n + 26 bytes in all. Output buffers start filled with
 * 0xEE so that any byte written, or left unwritten, shows up. Result codes, reported lengths,
 * overflow of n + 26, null arguments and round trips are checked, and the built shared library
 * must export only these two symbols and behave like the linked functions.
 */
#include "Ostrel.h"

#include "Platform/ExecutablePath.h"
#include "Platform/SharedLibrary.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes zeros(std::size_t n)
{
    return Bytes(n, 0);
}

Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// For the one-byte message the frame is 27 bytes: length field 23, identifier 0x80 0x01, the byte
// 0x11, the 16-byte field and the delimiter; the digest variant's field equals what computeMd5
// gives for 0x11.
const Bytes Delimiter{0x9B, 0x40, 0x64, 0x4F};
// The one-byte message 0x11 framed with identifier 0x8001, without and with the digest.
const Bytes PlainFrame = concat({{0x00, 0x00, 0x00, 0x17, 0x80, 0x01, 0x11}, zeros(16), Delimiter});
const Bytes DigestFrame =
    concat({{0x00, 0x00, 0x00, 0x17, 0x80, 0x01, 0x11, 0x47, 0xED, 0x73, 0x3B, 0x8D,
             0x10, 0xBE, 0x22, 0x5E, 0xCE, 0xBA, 0x34, 0x4D, 0x53, 0x35, 0x86},
            Delimiter});

struct WrapResult {
    std::int32_t result;
    std::uint32_t length;
    Bytes frame;
};

// The identifier is split into its high and low bytes; length goes in as the capacity and comes
// back as whatever the function stores, over a frame of capacity bytes of 0xEE.
WrapResult wrap(const Bytes& message, std::uint32_t capacity, std::uint8_t digest,
                std::uint16_t pid = 0x8001)
{
    WrapResult r;
    r.frame.assign(capacity, 0xEE);
    r.length = capacity;
    r.result = _convertToIpMsg(pid >> 8, pid & 0xFF, message.data(),
                               static_cast<std::uint32_t>(message.size()), r.frame.data(),
                               &r.length, digest);
    return r;
}

struct UnwrapResult {
    std::int32_t result;
    std::uint32_t length;
    std::uint8_t pidHigh = 0xEE;
    std::uint8_t pidLow = 0xEE;
    Bytes message;
};

// capacity sets both the size of the 0xEE-filled message buffer and the length passed in; the
// identifier bytes also start as 0xEE so an unwritten one shows.
UnwrapResult unwrap(const Bytes& frame, std::uint32_t capacity, std::uint8_t digest)
{
    UnwrapResult r;
    r.message.assign(capacity, 0xEE);
    r.length = capacity;
    r.result = _convertToPlainMsg(frame.data(), static_cast<std::uint32_t>(frame.size()),
                                  &r.pidHigh, &r.pidLow, r.message.data(), &r.length, digest);
    return r;
}

}  // namespace

TEST(OstrelConversion, WrapsTheOneByteExample)
{
    const WrapResult plain = wrap({0x11}, 1024, 0);
    EXPECT_EQ(plain.result, ostrel::Ok);
    ASSERT_EQ(plain.length, 27u);
    EXPECT_EQ(Bytes(plain.frame.begin(), plain.frame.begin() + 27), PlainFrame);
    EXPECT_EQ(plain.frame[27], 0xEE) << "nothing written past the frame";

    // A capacity of exactly 1 + 26 = 27 is enough for the digest variant too, which fills the same
    // field with the MD5 instead of zeros.
    const WrapResult digest = wrap({0x11}, 27, 1);
    EXPECT_EQ(digest.result, ostrel::Ok);
    EXPECT_EQ(digest.frame, DigestFrame);
}

TEST(OstrelConversion, WrapResultCodes)
{
    struct Case {
        const char* what;
        std::uint32_t n;
        std::uint32_t capacity;
        std::int32_t result;
        std::uint32_t lengthOut;
    };
    // A short buffer reports the needed size n + 26, e.g. 5 + 26 = 31; with n = 0, capacity 25
    // gives BufferTooSmall but 26 gives BadLength. When n + 26 passes 0xFFFFFFFF it wraps,
    // 0xFFFFFFEB + 26 giving 5, and the call returns BadLength with the wrapped sum; 0xFFFFFFE5 +
    // 26 is exactly 0xFFFFFFFF and fails only for size.
    const Case cases[] = {
        {"capacity exactly n + 26", 5, 31, ostrel::Ok, 31},
        {"one byte short", 5, 30, ostrel::BufferTooSmall, 31},
        {"no room at all", 1, 0, ostrel::BufferTooSmall, 27},
        {"empty message, room enough", 0, 26, ostrel::BadLength, 26},
        {"empty message, capacity below 26", 0, 25, ostrel::BufferTooSmall, 26},
        {"n + 26 wraps to 0", 0xFFFFFFE6u, 64, ostrel::BadLength, 0},
        {"n + 26 wraps to 5", 0xFFFFFFEBu, 64, ostrel::BadLength, 5},
        {"largest n that does not wrap", 0xFFFFFFE5u, 64, ostrel::BufferTooSmall, 0xFFFFFFFFu},
    };
    std::array<std::uint8_t, 64> message{};
    for (const Case& c : cases) {
        Bytes frame(64, 0xEE);
        std::uint32_t length = c.capacity;
        // Huge n is never read: every such case fails before the message is touched.
        const std::int32_t result =
            _convertToIpMsg(0x80, 0x01, message.data(), c.n, frame.data(), &length, 0);
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_EQ(length, c.lengthOut) << c.what;
        if (result != ostrel::Ok) {
            EXPECT_EQ(frame, Bytes(64, 0xEE)) << c.what << ": nothing may be written";
        }
    }
}

TEST(OstrelConversion, WrapReportsALengthArgumentOverwrittenByTheFrame)
{
    alignas(8) std::uint8_t buffer[64];
    const std::uint8_t message[] = {0x11};

    // Inside the digest field of the frame: the frame's zeros overwrite the stored length.
    std::memset(buffer, 0, sizeof buffer);
    // For a one-byte message the digest field spans offsets 7 to 22, so a length stored at offset
    // 8 is zeroed while the frame is written, and the call must return LengthMismatch.
    std::uint32_t capacity = 56;
    std::memcpy(buffer + 8, &capacity, 4);
    EXPECT_EQ(_convertToIpMsg(0x80, 0x01, message, 1, buffer,
                              reinterpret_cast<std::uint32_t*>(buffer + 8), 0),
              ostrel::LengthMismatch);

    // Behind the frame: untouched, so the call succeeds.
    capacity = 32;
    // Offset 32 lies past the 27 bytes written, so the stored capacity survives and receives the
    // frame length 27.
    std::memcpy(buffer + 32, &capacity, 4);
    EXPECT_EQ(_convertToIpMsg(0x80, 0x01, message, 1, buffer,
                              reinterpret_cast<std::uint32_t*>(buffer + 32), 0),
              ostrel::Ok);
    std::memcpy(&capacity, buffer + 32, 4);
    EXPECT_EQ(capacity, 27u);
}

TEST(OstrelConversion, UnwrapsTheExample)
{
    const UnwrapResult r = unwrap(PlainFrame, 1024, 0);
    EXPECT_EQ(r.result, ostrel::Ok);
    EXPECT_EQ(r.length, 1u);
    EXPECT_EQ(r.message[0], 0x11);
    EXPECT_EQ(r.message[1], 0xEE);
    EXPECT_EQ(r.pidHigh, 0x80);
    EXPECT_EQ(r.pidLow, 0x01);

    const UnwrapResult d = unwrap(DigestFrame, 1, 1);
    EXPECT_EQ(d.result, ostrel::Ok);
    EXPECT_EQ(d.message, Bytes{0x11});
}

TEST(OstrelConversion, UnwrapResultCodes)
{
    // Variants of the plain frame: one byte appended while the length field still says 23, the
    // last delimiter byte changed, and the last byte of the digest field, at 6 + 1 + 15 = 22, set
    // to 1.
    Bytes lengthTooShort = PlainFrame;
    lengthTooShort.push_back(0x00);  // 28 bytes, length field still 23
    Bytes badDelimiter = PlainFrame;
    badDelimiter.back() = 0x4E;
    Bytes badDigest = PlainFrame;
    badDigest[6 + 1 + 15] = 0x01;

    struct Case {
        const char* what;
        Bytes frame;
        std::uint32_t capacity;
        std::uint8_t digest;
        std::int32_t result;
        std::uint32_t lengthOut;
        bool pidWritten;
        bool messageWritten;
    };
    // In lengthOut, 64 means the capacity came back as passed, 1 is the message size of a 27-byte
    // frame and 2 follows from 28 - 26. Digest and delimiter failures come after the identifier
    // and message have been copied out; size and length failures write neither.
    const Case cases[] = {
        {"26-byte frame", Bytes(PlainFrame.begin(), PlainFrame.begin() + 26), 64, 0,
         ostrel::BadLength, 64, false, false},
        {"empty frame", Bytes{}, 64, 0, ostrel::BadLength, 64, false, false},
        {"capacity 0", PlainFrame, 0, 0, ostrel::BufferTooSmall, 1, false, false},
        {"length field 23 in 28 bytes", lengthTooShort, 64, 0, ostrel::LengthMismatch, 2, false,
         false},
        {"digest field not zero", badDigest, 64, 0, ostrel::DigestMismatch, 1, true, true},
        {"real digest read without the option", DigestFrame, 64, 0, ostrel::DigestMismatch, 1, true,
         true},
        {"zeros read with the digest option", PlainFrame, 64, 1, ostrel::DigestMismatch, 1, true,
         true},
        {"last byte 4E", badDelimiter, 64, 0, ostrel::DelimiterMissing, 1, true, true},
    };
    for (const Case& c : cases) {
        const UnwrapResult r = unwrap(c.frame, c.capacity, c.digest);
        EXPECT_EQ(r.result, c.result) << c.what;
        EXPECT_EQ(r.length, c.lengthOut) << c.what;
        EXPECT_EQ(r.pidHigh, c.pidWritten ? 0x80 : 0xEE) << c.what;
        EXPECT_EQ(r.pidLow, c.pidWritten ? 0x01 : 0xEE) << c.what;
        // With capacity 0 the message vector is empty, so its first byte cannot be read.
        if (c.capacity > 0) {
            EXPECT_EQ(r.message[0], c.messageWritten ? 0x11 : 0xEE) << c.what;
        }
    }
}

TEST(OstrelConversion, WhatIsWrittenReadsBackForAnyIdentifierAndSize)
{
    for (std::uint16_t pid : {0x0000, 0x8000, 0x8001, 0xFFFF}) {
        // Each message is wrapped into exactly size + 26 bytes and unwrapped into exactly size
        // bytes, so neither direction gets slack; its bytes i * 7 + pid, truncated to 8 bits, vary
        // with both position and identifier.
        for (std::size_t size : {1u, 55u, 64u, 998u, 2000u}) {
            Bytes message(size);
            for (std::size_t i = 0; i < size; ++i)
                message[i] = static_cast<std::uint8_t>(i * 7 + pid);
            for (std::uint8_t digest : {0, 1}) {
                const WrapResult w =
                    wrap(message, static_cast<std::uint32_t>(size + 26), digest, pid);
                ASSERT_EQ(w.result, ostrel::Ok);
                const UnwrapResult r = unwrap(w.frame, static_cast<std::uint32_t>(size), digest);
                EXPECT_EQ(r.result, ostrel::Ok)
                    << size << " bytes, pid " << pid << ", digest " << int(digest);
                EXPECT_EQ(r.message, message);
                EXPECT_EQ((r.pidHigh << 8) | r.pidLow, pid);
            }
        }
    }
}

TEST(OstrelConversion, NullArgumentsAreRefusedWithoutAnyWrite)
{
    std::uint8_t buffer[64];
    // A null length or frame pointer gives BufferTooSmall and a null message BadLength; length is
    // set back to 64 before later calls.
    std::uint32_t length = 64;
    const std::uint8_t message[] = {0x11};
    EXPECT_EQ(_convertToIpMsg(0x80, 0x01, message, 1, buffer, nullptr, 0), ostrel::BufferTooSmall);
    EXPECT_EQ(_convertToIpMsg(0x80, 0x01, message, 1, nullptr, &length, 0), ostrel::BufferTooSmall);
    length = 64;
    EXPECT_EQ(_convertToIpMsg(0x80, 0x01, nullptr, 1, buffer, &length, 0), ostrel::BadLength);
    length = 64;
    // Only a null length pointer or null frame is refused; the last call succeeds with both
    // identifier pointers null.
    EXPECT_EQ(_convertToPlainMsg(PlainFrame.data(), 27, nullptr, nullptr, buffer, nullptr, 0),
              ostrel::BufferTooSmall);
    EXPECT_EQ(_convertToPlainMsg(nullptr, 27, nullptr, nullptr, buffer, &length, 0),
              ostrel::BadLength);
    EXPECT_EQ(_convertToPlainMsg(PlainFrame.data(), 27, nullptr, nullptr, buffer, &length, 0),
              ostrel::Ok);
}

namespace {
const std::filesystem::path libraryPath()
{
    // The shared library is looked for next to the test executable.
    return platform::executableFolder() / "libOstrel.so";
}
}  // namespace

TEST(OstrelLibrary, ExportsExactlyTheTwoFunctions)
{
    // Skips when nm is not on the path, since the exported names are read from its output.
    if (std::system("command -v nm > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "nm is not installed";
    ASSERT_TRUE(std::filesystem::exists(libraryPath()));
    const std::string command = "nm -D --defined-only '" + libraryPath().string() + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::set<std::string> names;
    char line[512];
    // Each output line is read as address, type and name; lines that don't yield all three are
    // ignored.
    while (std::fgets(line, sizeof line, pipe)) {
        std::istringstream fields(line);
        std::string address, type, name;
        if (fields >> address >> type >> name)
            names.insert(name);
    }
    // pclose returns the exit status of nm, which must be 0.
    EXPECT_EQ(::pclose(pipe), 0);
    EXPECT_EQ(names, (std::set<std::string>{"_convertToIpMsg", "_convertToPlainMsg"}));
}

TEST(OstrelLibrary, LoadedFunctionsFrameLikeTheLinkedOnes)
{
    platform::SharedLibrary library;
    ASSERT_TRUE(library.load(libraryPath())) << library.lastError();
    auto toIp = reinterpret_cast<OstrelConvertToIpMsg>(library.symbol("_convertToIpMsg"));
    auto toPlain = reinterpret_cast<OstrelConvertToPlainMsg>(library.symbol("_convertToPlainMsg"));
    ASSERT_NE(toIp, nullptr);
    ASSERT_NE(toPlain, nullptr);
    // The mangled name is the ostrel::MD5Engine constructor, which must not be found among the
    // library's symbols.
    EXPECT_EQ(library.symbol("_ZN6ostrel9MD5EngineC1Ev"), nullptr) << "the engine stays inside";

    const std::uint8_t message[] = {0x11};
    Bytes frame(27);
    std::uint32_t length = 27;
    // The same one-byte example with the digest option, through the looked-up pointers; the frame
    // must equal DigestFrame and unwrap back to 0x11 with length 1.
    ASSERT_EQ(toIp(0x80, 0x01, message, 1, frame.data(), &length, 1), 0);
    EXPECT_EQ(frame, DigestFrame);
    std::uint8_t out[4] = {};
    std::uint8_t high = 0, low = 0;
    length = sizeof out;
    EXPECT_EQ(toPlain(frame.data(), 27, &high, &low, out, &length, 1), 0);
    EXPECT_EQ(length, 1u);
    EXPECT_EQ(out[0], 0x11);
}
