/*
 * Checks the MD5 engine against known digests, including inputs around the 64-byte block and
 * padding boundaries, and that how the input is split across feed calls never changes the result.
 * Also checks that digest leaves the engine fresh, that reset discards fed data and that the
 * one-shot computeMd5 agrees. Digests are compared as lowercase hex built by hex.
 */
#include "MD5Engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Two lowercase hex digits per byte; pair holds them plus the terminating null snprintf writes.
std::string hex(const std::vector<std::uint8_t>& bytes)
{
    std::string text;
    char pair[3];
    for (std::uint8_t b : bytes) {
        std::snprintf(pair, sizeof pair, "%02x", b);
        text += pair;
    }
    return text;
}

const std::uint8_t* bytesOf(const std::string& text)
{
    return reinterpret_cast<const std::uint8_t*>(text.data());
}

// Feeds the whole string in a single call and returns its digest as hex.
std::string md5Of(const std::string& text)
{
    ostrel::MD5Engine engine;
    engine.feed(bytesOf(text), static_cast<std::uint32_t>(text.size()));
    return hex(engine.digest());
}

struct DigestCase {
    std::string input;
    const char* digest;
};

// The RFC 1321 suite, then inputs around the padding boundaries (55, 56, 63, 64, 65 bytes).
const DigestCase Cases[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
     "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
    {std::string(55, 'a'), "ef1772b6dff9a122358552954ad0df65"},
    {std::string(56, 'a'), "3b0c8ac703f828b04c6c197006d17218"},
    {std::string(63, 'a'), "b06521f39153d618550606be297466d5"},
    {std::string(64, 'a'), "014842d480b571495a4a0363793f7367"},
    {std::string(65, 'a'), "c743a45e0d2e6a95cb859adae0248435"},
    {std::string(119, 'a'), "8a7bd0732ed6a28ce75f6dabc90e1613"},
    {std::string(120, 'a'), "5f61c0ccad4cac44c75ff505e1f1e537"},
    {std::string(128, 'a'), "e510683b3f5ffe4093d021808bc6ff70"},
};

}  // namespace

TEST(MD5Engine, KnownDigests)
{
    for (const DigestCase& c : Cases)
        EXPECT_EQ(md5Of(c.input), c.digest) << "input of " << c.input.size() << " bytes";
}

TEST(MD5Engine, AnySplitOfTheInputGivesTheSameDigest)
{
    for (const DigestCase& c : Cases) {
        const std::uint32_t size = static_cast<std::uint32_t>(c.input.size());
        for (std::uint32_t first = 0; first <= size; ++first) {
            for (std::uint32_t second : {0u, 1u, 7u, 64u}) {
                ostrel::MD5Engine engine;
                // Three feeds cover the whole input: first bytes, then up to second bytes clamped
                // to what is left, then the rest. For 65 bytes split at 60 with second 64, middle
                // is min(64, 5) = 5 and the last feed is empty.
                const std::uint32_t middle = std::min(second, size - first);
                engine.feed(bytesOf(c.input), first);
                engine.feed(bytesOf(c.input) + first, middle);
                engine.feed(bytesOf(c.input) + first + middle, size - first - middle);
                ASSERT_EQ(hex(engine.digest()), c.digest)
                    << size << " bytes split at " << first << "+" << middle;
            }
        }
    }
}

TEST(MD5Engine, ByteAtATimeOverManyBlocks)
{
    std::vector<std::uint8_t> input;
    // Four rounds of bytes 0 to 255 make 1024 bytes, sixteen 64-byte blocks, fed one byte per
    // call.
    for (int r = 0; r < 4; ++r)
        for (int b = 0; b < 256; ++b)
            input.push_back(static_cast<std::uint8_t>(b));
    ostrel::MD5Engine engine;
    for (std::uint8_t b : input)
        engine.feed(&b, 1);
    EXPECT_EQ(hex(engine.digest()), "b2ea9f7fcea831a4a63b213f41a8855b");
}

TEST(MD5Engine, DigestResetsTheEngine)
{
    ostrel::MD5Engine engine;
    EXPECT_EQ(engine.digestLength(), 16u);
    engine.feed(bytesOf("abc"), 3);
    EXPECT_EQ(hex(engine.digest()), "900150983cd24fb0d6963f7d28e17f72");
    // After a digest the engine starts afresh, so digesting again with no new input gives the
    // empty-string digest, each time.
    EXPECT_EQ(hex(engine.digest()), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(hex(engine.digest()), "d41d8cd98f00b204e9800998ecf8427e");

    engine.feed(bytesOf("junk"), 4);
    // reset drops the four bytes fed before it, so the digest covers only "a".
    engine.reset();
    engine.feed(bytesOf("a"), 1);
    EXPECT_EQ(hex(engine.digest()), "0cc175b9c0f1b6a831c399e269772661");
}

TEST(MD5Engine, OneShotFunctionMatchesTheEngine)
{
    std::uint8_t out[16];
    const std::uint8_t message[] = {0x11};
    // computeMd5 writes the 16 digest bytes of the one-byte message into out.
    ostrel::computeMd5(message, 1, out);
    EXPECT_EQ(hex(std::vector<std::uint8_t>(out, out + 16)), "47ed733b8d10be225eceba344d533586");
}
