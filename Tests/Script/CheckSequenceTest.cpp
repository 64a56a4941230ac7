/*
 * Tests CheckSequence, which holds a list of (value, mask, text) units and compares them with
 * received bytes. compare returns the pass result and overwrites a report string; matches returns
 * the same result without one. A copy keeps its own units.
 */
#include <gtest/gtest.h>

#include <string>

#include "Script/CheckSequence.h"

namespace {

// A byte passes when its masked bits equal the value: 0x2F & 0xF0 is 0x20, which passes "2Xh",
// while 0x31 gives 0x30 and fails. A length mismatch fails with an empty difference listing.
TEST(CheckSequenceTest, ReportsAsTheRuntimeRecordsThem)
{
    const struct {
        std::vector<CheckUnit> units;
        ByteSequence received;
        bool passed;
        const char* report;
    } rows[] = {
        {{}, ByteSequence{}, true, "Received 0 octet(s); Expected 0 octet(s)\r\n"},
        // One octet longer: the heading with an empty listing.
        {{{0x21, 255, "21h"}},
         ByteSequence{0x21, 0x00},
         false,
         "Received 2 octet(s); Expected 1 octet(s)\r\n21h\r\n\r\nDifference Listing:"},
        {{{0x21, 255, "21h"}, {0x00, 255, "00h"}},
         ByteSequence{0x21},
         false,
         "Received 1 octet(s); Expected 2 octet(s)\r\n21h 00h\r\n\r\nDifference Listing:"},
        {{{0x20, 0xF0, "2Xh"}},
         ByteSequence{0x31},
         false,
         "Received 1 octet(s); Expected 1 octet(s)\r\n2Xh\r\n\r\nDifference Listing:\r\n"
         "Position: 1 Received: 31h Expected: 2Xh"},
        {{{0x20, 0xF0, "2Xh"}},
         ByteSequence{0x2F},
         true,
         "Received 1 octet(s); Expected 1 octet(s)\r\n2Xh"},
        // Every difference, by ascending position, counted from 1; the byte shown whole.
        {{{1, 255, "00000001b"}, {2, 255, "02h"}, {0x10, 0xF0, "377o"}, {11, 0xFFFFFFFF, "11"}},
         ByteSequence{0x05, 0x02, 0xFF, 0x0A},
         false,
         "Received 4 octet(s); Expected 4 octet(s)\r\n00000001b 02h 377o 11\r\n\r\n"
         "Difference Listing:\r\nPosition: 1 Received: 00000101b Expected: 00000001b\r\n"
         "Position: 3 Received: 377o Expected: 377o\r\nPosition: 4 Received: 0Ah Expected: 11"},
        // An empty text counts as hexadecimal.
        {{{1, 255, ""}},
         ByteSequence{0x02},
         false,
         "Received 1 octet(s); Expected 1 octet(s)\r\n\r\n\r\nDifference Listing:\r\n"
         "Position: 1 Received: 02h Expected: "},
    };
    // A received byte is written in the radix the unit's text ends with (b, o or h), and in hex
    // otherwise; position 2 matches and is left out of the listing.
    for (const auto& row : rows) {
        CheckSequence sequence;
        for (const CheckUnit& unit : row.units)
            sequence.addUnit(unit.value, unit.mask, unit.text);
        // Starts non-empty to show that compare replaces the report rather than appending to it.
        std::string report = "old";
        EXPECT_EQ(sequence.compare(row.received, report), row.passed) << row.report;
        EXPECT_EQ(report, row.report);
        EXPECT_EQ(sequence.matches(row.received), row.passed) << row.report;
    }
}

TEST(CheckSequenceTest, UnitsAreCopiedAndGetUnitStopsAtTheEnd)
{
    CheckSequence sequence;
    sequence.addUnit(0x21, 255, "21h");
    sequence.addUnit(0x30, 0xF0, "3?h");
    // The copy must keep its two units after the original is cleared.
    CheckSequence copy = sequence;
    sequence.clear();
    EXPECT_EQ(sequence.getUnitCount(), 0u);
    EXPECT_EQ(sequence.getUnit(0), nullptr);
    ASSERT_EQ(copy.getUnitCount(), 2u);
    ASSERT_NE(copy.getUnit(1), nullptr);
    EXPECT_EQ(copy.getUnit(1)->getValue(), 0x30);
    EXPECT_EQ(copy.getUnit(1)->getMask(), 0xF0u);
    EXPECT_EQ(copy.getUnit(1)->getText(), "3?h");
    EXPECT_EQ(copy.getUnit(2), nullptr);
    // getUnit returns null at the count and past it, including the largest index.
    EXPECT_EQ(copy.getUnit(static_cast<std::size_t>(-1)), nullptr);
}

}  // namespace
