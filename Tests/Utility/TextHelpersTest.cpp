/*
 * Checks the text helpers through tables of cases: number formatting in any base with zero
 * padding, octal and hex reading, range-checked number parsing with an optional trailing H for
 * hex, in-place string edits, token extraction, and the validators for geographic addresses,
 * electronic addresses and version numbers. Each table row pairs an input with the expected text,
 * flag or stored value. The loop reports the row index or the input text on failure, so a broken
 * row can be found. The round-trip test ties the formatting and reading sides together over all
 * 256 byte values.
 */
#include "Utility/TextHelpers.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <iterator>
#include <string>

// Each row holds text that is already formatted, so the formatting runs while the array is built
// and the loop only compares. The third argument is a minimum width filled with leading zeros; a
// zero or negative width adds none. formatSigned puts the minus sign before the padding, so -5 at
// width 3 gives -005. INT32_MIN, whose magnitude has no int32 form, must still print in full.
TEST(TextHelpersFormat, NumbersInAnyBase)
{
    struct Case {
        std::string text;
        std::string expected;
    };
    // bytesToHex separates bytes with one space and adds none after the last byte, so three bytes
    // give eight characters and an empty sequence gives an empty string.
    const Case cases[] = {
        {formatUnsigned(255, 16, 4), "00FF"},
        {formatUnsigned(5, 1, 0), "5"},     // base below 2 counts as 10
        {formatUnsigned(35, 37, 0), "35"},  // base above 36 likewise
        {formatUnsigned(35, 36, 0), "Z"},
        {formatUnsigned(0, 10, 0), "0"},
        {formatUnsigned(0, 2, 3), "000"},
        {formatUnsigned(123456, 10, 2), "123456"},  // never cut
        {formatUnsigned(UINT32_MAX, 16, 0), "FFFFFFFF"},
        {formatUnsigned(UINT32_MAX, 2, 0), std::string(32, '1')},
        {formatUnsigned(7, 10, -3), "7"},
        {formatSigned(-5, 10, 3), "-005"},
        {formatSigned(INT32_MIN, 16, 0), "-80000000"},
        {formatSigned(INT32_MIN, 10, 0), "-2147483648"},
        {formatSigned(INT32_MAX, 10, 0), "2147483647"},
        {formatSigned(0, 10, 0), "0"},
        {formatSigned(42, 16, 4), "002A"},
        {intToString(-10, 16, 0), "-A"},
        {unsignedToString(4000000000u, 10, 0), "4000000000"},
        {byteToString(9, 10, 2), "09"},
        {byteToString(255, 16, 2), "FF"},
        {shortToString(0xFFFF, 10, 0), "65535"},
        {shortToString(0x1F, 16, 4), "001F"},
        {byteToHex(10), "0A"},
        {byteToHex(0), "00"},
        {byteToHexDigits(0xAB), "AB"},
        {wordToHex(0x00A0), "00A0"},
        {wordToHex(0xFFFF), "FFFF"},
        {byteToOctal(255), "377"},
        {byteToOctal(10), "012"},
        {byteToOctal(0), "000"},
        {bytesToHex(ByteSequence{0x01, 0xA2, 0xFF}), "01 A2 FF"},
        {bytesToHex(ByteSequence{0x0C}), "0C"},
        {bytesToHex(ByteSequence{}), ""},
    };
    // The streamed index names the failing row, counted from zero in table order.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(cases[i].text, cases[i].expected) << "case " << i;
    }
}

TEST(TextHelpersFormat, EveryByteRoundTripsThroughOctalAndHex)
{
    // Every byte is formatted both ways and read back. number starts at 999, so a reader that
    // returned true without storing would fail the value check.
    ByteSequence all;
    for (unsigned value = 0; value < 256; ++value) {
        const auto byte = static_cast<std::uint8_t>(value);
        all.append(byte);
        std::uint32_t number = 999;
        ASSERT_TRUE(octalToNumber(byteToOctal(byte), number));
        EXPECT_EQ(number, value);
        // The one-argument octalToNumber returns the value as an int; the failure rows in the next
        // test expect it to give -1.
        EXPECT_EQ(octalToNumber(byteToOctal(byte)), static_cast<int>(value));
        EXPECT_EQ(byteToHex(byte), byteToHexDigits(byte));
    }
    std::string hex = bytesToHex(all);
    // 256 groups of two digits plus 255 single spaces make 767 characters.
    EXPECT_EQ(hex.size(), 256u * 3 - 1);
    // hexToBytes refuses spaces, as the next tests show, so they are stripped before the string is
    // read back.
    removeSpaces(hex);
    EXPECT_EQ(hexToBytes(hex), all);
}

TEST(TextHelpersRead, OctalNeedsThreeOctalDigits)
{
    struct Case {
        std::string text;
        bool ok;
        std::uint32_t value;
    };
    // Reading takes the first three characters as octal digits and ignores what follows, so "0123"
    // gives 10; "777" gives 511, more than a byte. Fewer than three characters, or any non-octal
    // character among them, fails.
    const Case cases[] = {
        {"377", true, 255}, {"777", true, 511}, {"012", true, 10}, {"0123", true, 10},
        {"", false, 0},     {"1", false, 0},    {"12", false, 0},  {"128", false, 0},
        {"1 2", false, 0},  {"A01", false, 0},  {"-01", false, 0},
    };
    for (const Case& c : cases) {
        // value starts at 77 and every failing row expects 0, so a failed read must clear the
        // output rather than leave it.
        std::uint32_t value = 77;
        EXPECT_EQ(octalToNumber(c.text, value), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(value, c.value) << '"' << c.text << '"';
        EXPECT_EQ(octalToNumber(c.text), c.ok ? static_cast<int>(c.value) : -1);
    }
}

TEST(TextHelpersRead, HexBytesRefuseOddAndNonHexGroups)
{
    struct Case {
        std::string text;
        bool ok;
        ByteSequence bytes;
    };
    // Two hex digits make one byte, in either case, and the empty string is a valid empty
    // sequence. An odd digit count, a space or any non-hex character fails, including a 0x prefix.
    const Case cases[] = {
        {"01A2FF", true, {0x01, 0xA2, 0xFF}},
        {"", true, {}},
        {"7e", true, {0x7E}},
        {"0", false, {}},
        {"01A", false, {}},
        {"0G", false, {}},
        {"01 A2", false, {}},
        {"::", false, {}},
        {"0x", false, {}},
    };
    for (const Case& c : cases) {
        // The output starts holding one byte, so the rows check that success replaces it and that
        // failure leaves it empty, not partly filled.
        ByteSequence bytes{0x99};
        EXPECT_EQ(hexToBytes(c.text, bytes), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(bytes, c.bytes) << '"' << c.text << '"';
        // The one-argument form returns the bytes, and by the same rows it returns an empty
        // sequence on failure.
        EXPECT_EQ(hexToBytes(c.text), c.bytes) << '"' << c.text << '"';
    }
}

TEST(TextHelpersRead, ParseNumber)
{
    struct Case {
        std::string text;
        std::uint32_t minimum;
        std::uint32_t maximum;
        bool result;
        std::uint32_t value;
    };
    // A trailing H in either case marks hex, so "1AH" is 26 while "1A" fails. Spaces and tabs
    // around the number are allowed, but inner blanks, signs and decimal points are not. A number
    // that parses but lies outside minimum..maximum is still stored, with false returned. Text
    // that does not parse, or that overflows 32 bits, leaves 0. 4294967295 is the last decimal
    // value that fits and FFFFFFFFH the last hex one.
    const Case cases[] = {
        {" 12 ", 0, 20, true, 12},
        {"\t12\t", 0, 20, true, 12},
        {"1AH", 0, 100, true, 26},
        {"1A", 0, 100, false, 0},
        {"12", 0, 10, false, 12},  // out of range: stored, reported false
        {"12", 13, 20, false, 12},
        {"ffh", 0, 255, true, 255},
        {"4294967296", 0, UINT32_MAX, false, 0},
        {"4294967295", 0, UINT32_MAX, true, UINT32_MAX},
        {"FFFFFFFFH", 0, UINT32_MAX, true, UINT32_MAX},
        {"100000000H", 0, UINT32_MAX, false, 0},
        {"007", 0, 10, true, 7},
        {"0FFH", 0, 255, true, 255},
        {"0", 0, 0, true, 0},
        {"", 0, 10, false, 0},
        {"   ", 0, 10, false, 0},
        {"H", 0, 10, false, 0},
        {"1H2", 0, 100, false, 0},
        {"-1", 0, 10, false, 0},
        {"+1", 0, 10, false, 0},
        {"1 2", 0, 100, false, 0},
        {"12G", 0, 100, false, 0},
        {"1.5", 0, 100, false, 0},
    };
    for (const Case& c : cases) {
        // 1234 is a marker: every row expects either the parsed value or 0, so a case that skipped
        // writing would show up.
        std::uint32_t value = 1234;
        EXPECT_EQ(parseNumber(c.text, value, c.minimum, c.maximum), c.result)
            << '"' << c.text << '"';
        EXPECT_EQ(value, c.value) << '"' << c.text << '"';
    }
}

TEST(TextHelpersRead, ParseNumberSignedRange)
{
    struct Case {
        std::string text;
        std::int32_t minimum;
        std::int32_t maximum;
        bool result;
        std::int32_t value;
    };
    // The signed overload stores the 32-bit pattern, so FFFFFFFFH is stored as -1 and 2147483648
    // as INT32_MIN. Both still fail, even though -1 lies inside -5..5. Passing the range check
    // therefore needs the parsed number itself to be at most INT32_MAX, not merely its int32 form
    // to be in range.
    const Case cases[] = {
        {"12", 0, 20, true, 12},
        {"12", -5, 10, false, 12},
        {"7FFFFFFFH", 0, INT32_MAX, true, INT32_MAX},
        // Beyond the signed range: never taken as a negative number inside the range.
        {"FFFFFFFFH", -5, 5, false, -1},
        {"2147483648", INT32_MIN, INT32_MAX, false, INT32_MIN},
        {"1A", 0, 100, false, 0},
    };
    for (const Case& c : cases) {
        std::int32_t value = 1234;
        EXPECT_EQ(parseNumber(c.text, value, c.minimum, c.maximum), c.result)
            << '"' << c.text << '"';
        EXPECT_EQ(value, c.value) << '"' << c.text << '"';
    }
}

TEST(TextHelpersEdit, TrimCaseAndSpaces)
{
    struct Case {
        void (*edit)(std::string&);
        std::string input;
        std::string expected;
    };
    // Each row names the edit to run, so one loop covers all five functions. Trimming removes only
    // spaces and tabs, so a carriage return survives. toUpperCase changes only a to z and leaves a
    // byte above 127 alone. removeSpaces drops spaces but keeps tabs.
    const Case cases[] = {
        {trim, " \t a b \t ", "a b"},
        {trim, " \t \t", ""},
        {trim, "", ""},
        {trimLeft, " \ta b ", "a b "},
        {trimRight, " a b\t ", " a b"},
        {trimRight, "\r ", "\r"},  // only tabs and spaces
        {toUpperCase, "abz AZ 09 {}\xE9", "ABZ AZ 09 {}\xE9"},
        {removeSpaces, " a b\tc ", "ab\tc"},
    };
    for (const Case& c : cases) {
        std::string text = c.input;
        c.edit(text);
        EXPECT_EQ(text, c.expected) << '"' << c.input << '"';
    }
}

TEST(TextHelpersEdit, AppendWithSeparatorBuildsLists)
{
    std::string list;
    // The separator goes only between items, so the first append into an empty list adds none. The
    // third call shows that the function also returns the grown list.
    appendWithSeparator(list, "3", ", ");
    EXPECT_EQ(list, "3");
    appendWithSeparator(list, "7", ", ");
    EXPECT_EQ(appendWithSeparator(list, "12", ", "), "3, 7, 12");
    EXPECT_EQ(list, "3, 7, 12");
}

TEST(TextHelpersEdit, ExtractTokenSplitsWords)
{
    // extractToken skips leading delimiters, returns the run up to the next delimiter, and leaves
    // that delimiter and the rest in the text. Once nothing is left it returns an empty token and
    // the text stays empty.
    const std::string blanks = "\t ";
    std::string text = "  ab cd";
    EXPECT_EQ(extractToken(text, blanks), "ab");
    EXPECT_EQ(text, " cd");
    EXPECT_EQ(extractToken(text, blanks), "cd");
    EXPECT_EQ(text, "");
    EXPECT_EQ(extractToken(text, blanks), "");
    EXPECT_EQ(text, "");

    // The delimiters are only tab and space, so the semicolons stay inside the tokens, and the
    // trailing space leaves a final empty token.
    text = "13:45:10.27;\tRX;  Address=001; ";
    EXPECT_EQ(extractToken(text, blanks), "13:45:10.27;");
    EXPECT_EQ(extractToken(text, blanks), "RX;");
    EXPECT_EQ(extractToken(text, blanks), "Address=001;");
    EXPECT_EQ(extractToken(text, blanks), "");

    text = "a,b";
    // The delimiter set can be any string of characters, here a single comma.
    EXPECT_EQ(extractToken(text, ","), "a");
    EXPECT_EQ(text, ",b");  // the delimiter stays
}

TEST(TextHelpersValidate, GeographicAddress)
{
    struct Case {
        std::string text;
        bool valid;
    };
    // Each invalid row differs from a valid one in one place: a lowercase letter, a third or fifth
    // digit after the slash, a dash for the slash, a letter not in the allowed set, a missing
    // closing letter, or a trailing digit that is refused or doubled. The padded B1234 row shows
    // that surrounding spaces are accepted.
    const Case cases[] = {
        {"M25/4512A", true},     {"A1M/0123J", true},
        {"M6/1234B7", true},     {" B1234/0000M1 ", true},
        {"A123M/9999L", true},   {"M1/0000K", true},
        {"M25/451A", false},     {"M25/4512C", false},
        {"M25/4512A8", false},   {"M12345/1234A", false},
        {"A1234M/1234A", false}, {"m25/4512A", false},
        {"M25/4512a", false},    {"C25/4512A", false},
        {"M/12345A", false},     {"MM/1234A", false},
        {"M25/4512A70", false},  {"M25/4512A0", false},
        {"M25/45123A", false},   {"M25-4512A", false},
        {"M25/4512", false},     {"", false},
        {"M2M5/1234A", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isValidGeographicAddress(c.text), c.valid) << '"' << c.text << '"';
    }
}

TEST(TextHelpersValidate, ElectronicAddress)
{
    struct Case {
        std::string text;
        bool valid;
        std::uint8_t office, lcc, transponder, outstation;
    };
    // The groups are read as octal: 143 gives 99, 076 gives 62, and 105 gives 69. The last two
    // groups are range-checked only on their low six bits. 69 has low bits 5 and passes, 077 is 63
    // and fails, and 100 is 64, whose low bits are 0 although the value is not 0, and is refused.
    // A padded address fails here, unlike the geographic one.
    const Case cases[] = {
        {"001/2/005/001", true, 1, 2, 5, 1},
        {"001/0/000/000", true, 1, 0, 0, 0},
        {"143/7/076/076", true, 99, 7, 62, 62},
        {" 001/2/003/004 ", false, 0, 0, 0, 0},  // transponder 3: low bits below 5
        {"001/2/105/101", true, 1, 2, 69, 65},   // only the low six bits are range-checked
        {"001/2/005/000", true, 1, 2, 5, 0},
        {"001/2/000/000", true, 1, 2, 0, 0},
        {"000/2/005/001", false, 0, 0, 0, 0},
        {"001/1/005/001", false, 0, 0, 0, 0},
        {"144/2/005/001", false, 0, 0, 0, 0},  // control office 100
        {"001/0/005/001", false, 0, 0, 0, 0},
        {"001/2/000/001", false, 0, 0, 0, 0},
        {"001/2/077/001", false, 0, 0, 0, 0},  // low bits 63
        {"001/2/005/077", false, 0, 0, 0, 0},
        {"001/2/005/100", false, 0, 0, 0, 0},  // low bits 0 but not 0
        {"401/2/005/001", false, 0, 0, 0, 0},
        {"001/8/005/001", false, 0, 0, 0, 0},
        {"001/2/008/001", false, 0, 0, 0, 0},
        {"001-2-005-001", false, 0, 0, 0, 0},
        {"001/2/005/01", false, 0, 0, 0, 0},
        {"", false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // The fields start at 9 and every failing row expects all four to be 0, so a rejected
        // address must clear them. They are filled in the order the groups appear in the text.
        std::uint8_t fields[4] = {9, 9, 9, 9};
        EXPECT_EQ(isValidElectronicAddress(c.text, fields[0], fields[1], fields[2], fields[3]),
                  c.valid)
            << '"' << c.text << '"';
        EXPECT_EQ(fields[0], c.office) << c.text;
        EXPECT_EQ(fields[1], c.lcc) << c.text;
        EXPECT_EQ(fields[2], c.transponder) << c.text;
        EXPECT_EQ(fields[3], c.outstation) << c.text;
    }
}

TEST(TextHelpersValidate, VersionNumber)
{
    // The text must start with one of the accepted prefixes, compared as an exact string, followed
    // by a dot and a single final digit. In these rows 1 and 2 are accepted as that digit, 2 sets
    // the flag, 1 clears it, and 3 is refused.
    const char* const accepted[] = {"1.0", "1.1", "2."};
    struct Case {
        std::string text;
        bool valid;
        std::string version;
        bool flag;
    };
    const Case cases[] = {
        {"1.0.1", true, "1.0", false}, {"1.1.2", true, "1.1", true},
        {"2..1", true, "2.", false},  // the minor part may be empty
        {"1.2.1", false, "", false},   {"1.0.3", false, "", false},
        {"1.0.12", false, "", false},  {"1.0.", false, "", false},
        {"1.0", false, "", false},     {"1", false, "", false},
        {".0.1", false, "", false},    {"1.0.1.1", false, "", false},
        {"1a.0.1", false, "", false},  {"1.0a.1", false, "", false},
        {"01.0.1", false, "", false},  // compared exactly
        {" 1.0.1", false, "", false},  {"", false, "", false},
    };
    for (const Case& c : cases) {
        // version and flag start at values different from the expected ones, so on success both
        // must be written and on failure neither may be touched.
        std::string version = "unchanged";
        bool flag = !c.flag;
        EXPECT_EQ(parseVersionNumber(c.text, accepted, std::size(accepted), version, flag), c.valid)
            << '"' << c.text << '"';
        if (c.valid) {
            EXPECT_EQ(version, c.version);
            EXPECT_EQ(flag, c.flag);
        } else {
            EXPECT_EQ(version, "unchanged");  // nothing written on failure
            EXPECT_EQ(flag, !c.flag);
        }
    }
    std::string version;
    bool flag = false;
    // The count limits which accepted entries are tried. Zero accepts nothing, and two leaves out
    // "2.", so a row that passed above now fails.
    EXPECT_FALSE(parseVersionNumber("1.0.1", accepted, 0, version, flag));
    EXPECT_TRUE(parseVersionNumber("1.1.1", accepted, 2, version, flag));
    EXPECT_FALSE(parseVersionNumber("2..1", accepted, 2, version, flag));  // beyond the count
}
