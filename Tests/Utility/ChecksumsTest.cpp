/*
 * Checks the two checksums against standard values and against each other. The link FCS comes back
 * with its two bytes swapped, so sending bits 8-15 first puts it on the line in order. The 16-bit
 * CRC equals CRC-16/GENIBUS from two bytes on but has its own results for shorter inputs. The
 * table, sliced and bitwise forms are compared on random data over many lengths and offsets, and
 * the FCS register is shown to carry over from one piece of a frame to the next.
 */
#include "Utility/Checksums.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

const std::string kCheckInput = "123456789";

ByteSequence bytesOf(const std::string& text)
{
    return ByteSequence::fromString(text);
}

std::uint32_t fcsOf(const ByteSequence& bytes)
{
    return calculateFcs(bytes.data(), bytes.data() + bytes.size());
}

std::uint32_t crcOf(const ByteSequence& bytes)
{
    return calculateCrc16(bytes.data(), bytes.data() + bytes.size());
}

// The frame with its FCS appended as it goes on the line: bits 8-15 first, then bits 0-7.
ByteSequence withFcs(ByteSequence frame)
{
    // For "123456789" this is 0x6E90, so 0x6E goes first and 0x90 after it.
    const std::uint32_t fcs = calculateFcsOfBytes(frame);
    frame.append(static_cast<std::uint8_t>(fcs >> 8));
    frame.append(static_cast<std::uint8_t>(fcs & 0xFF));
    return frame;
}

}  // namespace

TEST(Checksums, FcsOfTheStandardCheckInputIsSwapped0x906E)
{
    const ByteSequence input = bytesOf(kCheckInput);
    // The standard check value 0x906E with its two bytes swapped.
    EXPECT_EQ(fcsOf(input), 0x6E90u);
    EXPECT_EQ(calculateFcsOfBytes(input), 0x6E90u);
    EXPECT_EQ(checksums_detail::calculateFcsBitwise(input.data(), input.data() + input.size()),
              0x6E90u);
}

TEST(Checksums, FcsOfNothingIsZero)
{
    const std::uint8_t byte = 0x55;
    // An empty range (first equals last) never reads the byte, and the FCS of nothing is 0.
    EXPECT_EQ(calculateFcs(&byte, &byte), 0u);
    EXPECT_EQ(calculateFcsOfBytes(ByteSequence{}), 0u);
    EXPECT_EQ(checksums_detail::calculateFcsBitwise(&byte, &byte), 0u);
}

TEST(Checksums, FrameWithItsFcsLeavesTheStandardResidue)
{
    const ByteSequence sent = withFcs(bytesOf(kCheckInput));
    // tail(9) drops the nine input bytes and leaves the two FCS bytes.
    EXPECT_EQ(sent.tail(9), (ByteSequence{0x6E, 0x90}));
    // Running the register over the frame and its FCS together ends on the fixed residue of an
    // intact frame.
    EXPECT_EQ(advanceFcsRegister(kFcsInitialRegister, sent.data(), sent.data() + sent.size()),
              0xF0B8);
    EXPECT_TRUE(hasGoodFcs(sent));

    ByteSequence corrupted = sent;
    // Flips one bit in the fifth byte, which the FCS must catch.
    corrupted[4] ^= 0x10;
    EXPECT_FALSE(hasGoodFcs(corrupted));
    // One byte or none cannot hold an FCS, so neither counts as good.
    EXPECT_FALSE(hasGoodFcs(ByteSequence{0x6E}));
    EXPECT_FALSE(hasGoodFcs(ByteSequence{}));
}

TEST(Checksums, FcsOfLinkFramesAsTheyGoOnTheLine)
{
    struct Case {
        ByteSequence frame;
        ByteSequence fcs;
    };
    const Case cases[] = {
        {{0x01, 0x93}, {0x8D, 0xB0}},        // SNRM P to 001
        {{0x01, 0x73}, {0x83, 0x57}},        // UA F
        {{0x01, 0x10, 0x11}, {0x89, 0x08}},  // INFO N(S)0 N(R)0 P with one byte
        {{0x01, 0x31}, {0x95, 0x36}},        // RR N(R)1 F
        {{0x01, 0x53}, {0x81, 0x76}},        // DISC P
        {{0x01, 0x71}, {0x91, 0x74}},        // RR N(R)3 F
        {{0x01, 0x3F}, {0xEB, 0xDF}},        // SABM P
    };
    for (const Case& c : cases) {
        // The expected line bytes are the frame followed by its FCS in sending order.
        ByteSequence expected = c.frame;
        expected.append(c.fcs);
        EXPECT_EQ(withFcs(c.frame), expected) << "frame control " << int(c.frame[1]);
        EXPECT_TRUE(hasGoodFcs(expected));
    }
}

// The configuration bytes of a one-site device data download (after its code byte).
static ByteSequence oneSiteConfiguration()
{
    // 66 bytes in all: 16 zero bytes, six set bytes, then 44 zero bytes.
    ByteSequence bytes(16, 0x00);
    bytes.append(ByteSequence{0x01, 0x01, 0x05, 0x00, 0x01, 0x01});
    bytes.append(ByteSequence(44, 0x00));
    return bytes;
}

TEST(Checksums, Crc16StandardValuesAndShortInputs)
{
    struct Case {
        ByteSequence input;
        std::uint32_t crc;
    };
    // An empty input gives 0xFFFF, where GENIBUS would give its complement 0x0000. Single bytes
    // have their own values too, so these short cases are pinned here. Two zero bytes give the
    // complement of the register 0x1D0F, that is 0xE2F0.
    const Case cases[] = {
        {bytesOf(kCheckInput), 0xD64E},   {{}, 0xFFFF}, {{0x00}, 0xE10F}, {{0xFF}, 0xFFFF},
        {{0x00, 0x00}, 0x1D0F ^ 0xFFFF},  // GENIBUS of two zero bytes
        {oneSiteConfiguration(), 0x8887},
    };
    for (const Case& c : cases) {
        const std::uint8_t* first = c.input.data();
        const std::uint8_t* last = first + c.input.size();
        EXPECT_EQ(crcOf(c.input), c.crc) << "length " << c.input.size();
        EXPECT_EQ(calculateCrc16OfBytes(c.input), c.crc);
        EXPECT_EQ(checksums_detail::calculateCrc16Bitwise(first, last), c.crc);
    }
}

TEST(Checksums, Crc16IsGenibusFromTwoBytesOn)
{
    // CRC-16/GENIBUS written out plainly: initial 0xFFFF, MSB first, complemented.
    auto genibus = [](const ByteSequence& bytes) {
        // Each byte enters the top of the register and is shifted out MSB first through the
        // polynomial 0x1021. The register is complemented at the end.
        std::uint16_t crc = 0xFFFF;
        for (std::uint8_t byte : bytes) {
            crc ^= static_cast<std::uint16_t>(byte << 8);
            for (int bit = 0; bit < 8; ++bit) {
                crc = (crc & 0x8000) ? static_cast<std::uint16_t>((crc << 1) ^ 0x1021)
                                     : static_cast<std::uint16_t>(crc << 1);
            }
        }
        return static_cast<std::uint32_t>(static_cast<std::uint16_t>(~crc));
    };
    // A fixed seed makes the random inputs the same on every run.
    std::mt19937 random(7);
    // Starts at two bytes, the shortest length at which the two must agree.
    for (std::size_t length = 2; length < 80; ++length) {
        ByteSequence bytes;
        for (std::size_t i = 0; i < length; ++i) {
            bytes.append(static_cast<std::uint8_t>(random()));
        }
        EXPECT_EQ(calculateCrc16OfBytes(bytes), genibus(bytes)) << "length " << length;
    }
}

TEST(Checksums, TablesAgreeWithTheBitwiseRulesOnRandomData)
{
    std::mt19937 random(12345);
    std::vector<std::uint8_t> data(4096);
    for (auto& byte : data) {
        byte = static_cast<std::uint8_t>(random());
    }
    // Every length up to 300 from several offsets, then a few long runs.
    for (std::size_t offset : {0u, 1u, 7u, 1000u}) {
        // Offsets 1 and 7 start off any word boundary. 1000 + 300 stays inside the 4096 bytes.
        for (std::size_t length = 0; length <= 300; ++length) {
            const std::uint8_t* first = data.data() + offset;
            const std::uint8_t* last = first + length;
            // ASSERT stops at the first mismatch, so one bad table does not flood the output with
            // the same failure.
            ASSERT_EQ(calculateFcs(first, last), checksums_detail::calculateFcsBitwise(first, last))
                << "offset " << offset << " length " << length;
            ASSERT_EQ(calculateCrc16(first, last),
                      checksums_detail::calculateCrc16Bitwise(first, last))
                << "offset " << offset << " length " << length;
        }
    }
    const std::uint8_t* first = data.data();
    const std::uint8_t* last = first + data.size();
    EXPECT_EQ(calculateFcs(first, last), checksums_detail::calculateFcsBitwise(first, last));
    EXPECT_EQ(calculateCrc16(first, last), checksums_detail::calculateCrc16Bitwise(first, last));
    // Every single byte value, where the CRC's special case lives.
    for (unsigned value = 0; value < 256; ++value) {
        const auto byte = static_cast<std::uint8_t>(value);
        ASSERT_EQ(calculateCrc16(&byte, &byte + 1),
                  checksums_detail::calculateCrc16Bitwise(&byte, &byte + 1))
            << value;
        ASSERT_EQ(calculateFcs(&byte, &byte + 1),
                  checksums_detail::calculateFcsBitwise(&byte, &byte + 1))
            << value;
    }
}

TEST(Checksums, ResultsKeepTheUpperHalfZero)
{
    std::mt19937 random(99);
    for (int round = 0; round < 200; ++round) {
        ByteSequence bytes;
        const std::size_t length = random() % 70;
        for (std::size_t i = 0; i < length; ++i) {
            bytes.append(static_cast<std::uint8_t>(random()));
        }
        // Both return 32-bit values, but only the low 16 bits may ever be set.
        EXPECT_EQ(calculateFcsOfBytes(bytes) >> 16, 0u);
        EXPECT_EQ(calculateCrc16OfBytes(bytes) >> 16, 0u);
    }
}

// The sliced forms against one lookup per byte: random data, random lengths and misaligned
// starts, and the register carried across pieces as a receiver checks a frame in parts.
TEST(Checksums, SlicedTablesAgreeWithTheByteTables)
{
    std::mt19937 random(777);
    std::vector<std::uint8_t> data(70000);
    for (auto& byte : data) {
        byte = static_cast<std::uint8_t>(random());
    }
    for (int round = 0; round < 2000; ++round) {
        // An offset under 64 plus a length under 65536 stays inside the 70000 bytes.
        const std::size_t offset = random() % 64;
        // The first 100 rounds take each length from 0 to 99 in turn. After that, every tenth
        // round may run to 65535 bytes and the others to 2047.
        const std::size_t length = round < 100 ? static_cast<std::size_t>(round)
                                               : random() % (round % 10 == 0 ? 65536 : 2048);
        const std::uint8_t* first = data.data() + offset;
        const std::uint8_t* last = first + length;
        ASSERT_EQ(calculateFcs(first, last), checksums_detail::calculateFcsBytewise(first, last))
            << "offset " << offset << " length " << length;
        ASSERT_EQ(calculateCrc16(first, last),
                  checksums_detail::calculateCrc16Bytewise(first, last))
            << "offset " << offset << " length " << length;
        // Splits at a random point, or at the start when the range is empty. The first part's
        // register fed into the second part must equal the whole range's register.
        const std::uint8_t* middle = first + (length == 0 ? 0 : random() % length);
        const std::uint16_t whole = advanceFcsRegister(kFcsInitialRegister, first, last);
        ASSERT_EQ(advanceFcsRegister(advanceFcsRegister(kFcsInitialRegister, first, middle), middle,
                                     last),
                  whole);
    }
}
