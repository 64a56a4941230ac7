/*
 * Tests the script text helpers with tables of inputs and expected outputs, printing the input on
 * any failure. formatScriptText and expandLegacyLogText expand @ variable references and # hex
 * bytes, each with its own rules for width, base and escapes. splitEndpoint parses four octets and
 * a port, and parseInputNumber reads decimal or $/0x hexadecimal into 32 bits. datedLogFileName
 * and checkStatisticsText build dated log paths and the check statistics report.
 */
#include "Script/ScriptTexts.h"

#include <gtest/gtest.h>

#include "Script/Variable.h"

namespace {

struct TextCase {
    const char* input;
    const char* expected;
};

Variable variablesOf(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d)
{
    // The table holds 26 variables with A to D set; the rest keep whatever value Variable gives
    // them.
    Variable variables(26);
    variables.set(0, a);
    variables.set(1, b);
    variables.set(2, c);
    variables.set(3, d);
    return variables;
}

TEST(ScriptTextsTest, FormatTextExpandsVariablesInEveryBaseAndBytes)
{
    const Variable variables = variablesOf(5, -1, 65, 255);
    // Hex shows the 32-bit pattern, so B = -1 prints FFFFFFFF, while decimal keeps the sign. A
    // width pads with zeros, so 255 at width 4 is 00FF. An unknown letter, a width on a character,
    // a lone trailing @ and an incomplete or invalid # escape are dropped or ignored as shown.
    const TextCase cases[] = {
        {"@A", "5"},
        {"@3A", "005"},
        {"@bA", "101"},
        {"@8bA", "00000101"},
        {"@hD", "FF"},
        {"@xD", "FF"},
        {"@4hD", "00FF"},
        {"@hB", "FFFFFFFF"},
        {"@dB", "-1"},
        {"@B", "-1"},
        {"@cC", "A"},
        {"#41#42", "AB"},
        {"x#4", "x"},
        {"#4g", ""},
        {"@@", "@"},
        {"@zA", "5"},
        {"@3cA", "A"},
        {"@3dB", "-001"},
        {"#0D", "\r"},
        {"@oD", "377"},
        {"@3@A", "A"},
        {"a@", "a"},
        {"#a1", "1"},
        {"@2cA", "A"},
        {"value=@A;", "value=5;"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(formatScriptText(c.input, variables), c.expected) << c.input;
}

TEST(ScriptTextsTest, FormatTextMatchesTheLanguageExamples)
{
    const Variable variables = variablesOf(5, 255, 65, -1);
    // The same formats with B = 255 and D = -1; "@@A" prints "@A" because @@ stands for a literal
    // @.
    const TextCase cases[] = {
        {"@A", "5"},    {"@4xB", "00FF"},    {"@xB", "FF"}, {"@4B", "0255"}, {"@3dA", "005"},
        {"@bA", "101"}, {"@xD", "FFFFFFFF"}, {"@cC", "A"},  {"#0D", "\r"},   {"@@A", "@A"},
        {"x@", "x"},    {"x@12", "x"},       {"#4G", ""},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(formatScriptText(c.input, variables), c.expected) << c.input;
}

TEST(ScriptTextsTest, FormatTextKeepsEveryByteAndBoundsTheWidth)
{
    Variable variables(26);
    variables.set(0, 7);
    // A zero byte stays in the result, so the expected string is built with an explicit length of
    // 2.
    EXPECT_EQ(formatScriptText("#00#FF", variables), std::string("\0\xFF", 2));
    // A width of many digits neither overflows nor pads without bound.
    const std::string padded = formatScriptText("@99999999999999999999A", variables);
    // The only check is that a huge width is capped somewhere at or below 4096 characters and
    // still ends with the value.
    EXPECT_LE(padded.size(), 4096u);
    EXPECT_EQ(padded.back(), '7');
}

TEST(ScriptTextsTest, LegacyLogTextKeepsItsOwnEscapes)
{
    Variable variables(26);
    const struct {
        std::int32_t a;
        const char* input;
        const char* expected;
    } cases[] = {
        {12, "A=@A", "A=12"},   {7, "@3A", "007"},   {255, "@xA", "FF"},    {8, "@oA", "10"},
        {5, "50@%", "50"},      {5, "@bA", "A"},     {-1, "v=@xA", "v=-1"}, {5, "@@", "@"},
        {255, "@5xA", "000FF"}, {-7, "@3A", "-007"}, {5, "@3%A", "A"},      {5, "end@", "end"},
        {5, "end@3o", "end"},
    };
    for (const auto& c : cases) {
        variables.set(0, c.a);
        EXPECT_EQ(expandLegacyLogText(c.input, variables), c.expected) << c.input;
    }
}

TEST(ScriptTextsTest, SplitEndpointReadsFourOctetsAndAPort)
{
    // Every output starts at -1 so the checks show that each one was written.
    std::int32_t a = -1, b = -1, c = -1, d = -1, port = -1;
    ASSERT_TRUE(splitEndpoint("192.168.0.2:30000", a, b, c, d, port));
    EXPECT_EQ(a, 192);
    EXPECT_EQ(b, 168);
    EXPECT_EQ(c, 0);
    EXPECT_EQ(d, 2);
    EXPECT_EQ(port, 30000);
    // Leading zeros are accepted in both octets and port, and 08080 is read as decimal 8080.
    ASSERT_TRUE(splitEndpoint("01.002.3.4:08080", a, b, c, d, port));
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(c, 3);
    EXPECT_EQ(d, 4);
    EXPECT_EQ(port, 8080);
    ASSERT_TRUE(splitEndpoint("255.255.255.255:65535", a, b, c, d, port));
}

TEST(ScriptTextsTest, SplitEndpointRefusesMalformedTexts)
{
    // Each text is refused: a missing or empty port, an octet over 255, a port over 65535, the
    // wrong octet count, an empty octet, spaces, trailing characters, or too many digits.
    const char* bad[] = {
        "192.168.0.2",   "1.2.3.4:123456",
        "256.1.1.1:80",  "1.2.3.4:65536",
        "1.2.3:4",       "1.2.3.4:",
        ":80",           "1..3.4:80",
        "1.2.3.4.5:80",  "1234.1.1.1:80",
        "1.2.3.4:80:81", "1.2.3.4:8a",
        " 1.2.3.4:80",   "",
        "1.2.3.4:80.",   "99999999999999999999.1.1.1:1",
    };
    for (const char* text : bad) {
        std::int32_t a, b, c, d, port;
        EXPECT_FALSE(splitEndpoint(text, a, b, c, d, port)) << text;
    }
}

TEST(ScriptTextsTest, InputNumbersAcceptDecimalAndHexadecimal)
{
    const struct {
        const char* text;
        bool ok;
        std::int32_t value;
    } cases[] = {
        {"7", true, 7},
        {"  -12", true, -12},
        {"+3", true, 3},
        {"$1F", true, 31},
        {"0x10", true, 16},
        {"0XfF", true, 255},
        {"$FFFFFFFF", true, -1},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1},
        {"7 ", true, 7},
        {"2147483648", false, 0},
        {"$100000000", false, 0},
        {"abc", false, 0},
        {"", false, 0},
        {"-", false, 0},
        {"$", false, 0},
        {"1 2", false, 0},
        {"12a", false, 0},
        {"99999999999999999999", false, 0},
    };
    for (const auto& c : cases) {
        // The seed of 42 shows that a failed parse leaves the value untouched.
        std::int32_t value = 42;
        EXPECT_EQ(parseInputNumber(c.text, value), c.ok) << c.text;
        EXPECT_EQ(value, c.ok ? c.value : 42) << c.text;
    }
}

TEST(ScriptTextsTest, LogFileNamesCarryTheDateAndTime)
{
    const std::filesystem::path folder = "/opt/vesk";
    const auto december = platform::makeLocalTime(2026, 12, 11, 16, 5, 9);
    // A bare name goes to ../Logs beside the folder, while a name with a directory keeps it, with
    // backslashes turned into slashes. The zero-padded _YYYY_MM_DD__HH_MM_SS stamp goes before the
    // extension.
    EXPECT_EQ(datedLogFileName("run.txt", december, folder),
              "/opt/vesk/../Logs/run_2026_12_11__16_05_09.txt");
    EXPECT_EQ(datedLogFileName("C:\\t\\run", december, folder), "C:/t/run_2026_12_11__16_05_09");
    const auto march = platform::makeLocalTime(2024, 3, 2, 9, 5, 3);
    EXPECT_EQ(datedLogFileName("run.txt", march, folder),
              "/opt/vesk/../Logs/run_2024_03_02__09_05_03.txt");
    EXPECT_EQ(datedLogFileName("run", march, folder), "/opt/vesk/../Logs/run_2024_03_02__09_05_03");
    // The extension is taken from the file name part only.
    EXPECT_EQ(datedLogFileName("/tmp/a.b/run", march, folder), "/tmp/a.b/run_2024_03_02__09_05_03");
    // Only the last dot of the file name splits off the extension, so x.y.log becomes x.y plus
    // .log.
    EXPECT_EQ(datedLogFileName("logs\\x.y.log", march, folder),
              "logs/x.y_2024_03_02__09_05_03.log");
}

TEST(ScriptTextsTest, CheckStatisticsTextListsTotalsAndShares)
{
    CheckCounts counts;
    counts.names = {"Application Message Passes",
                    "Application Message Failures",
                    "Application Message Timeouts",
                    "Frame Passes",
                    "Frame Failures",
                    "Frame Timeouts"};
    // The counts are left at their defaults, which print as 0 here, while the given percentages
    // print with two decimals.
    counts.percentages = {100.0, 0.0, 0.0, 100.0, 0.0, 0.0};
    // Passing true adds the frames total and the frame block; false gives only the application
    // lines. Lines end in CRLF, with a blank line between blocks and none at the end.
    EXPECT_EQ(checkStatisticsText(counts, true),
              "Total Number of Tests: 0\r\nTotal Number of Application Messages Checked: 0\r\n"
              "Total Number of Frames Checked: 0\r\n\r\nApplication Message Passes: 0 (100.00%)\r\n"
              "Application Message Failures: 0 (0.00%)\r\nApplication Message Timeouts: 0 "
              "(0.00%)\r\n\r\nFrame Passes: 0 (100.00%)\r\nFrame Failures: 0 (0.00%)\r\nFrame "
              "Timeouts: 0 (0.00%)");
    EXPECT_EQ(checkStatisticsText(counts, false),
              "Total Number of Tests: 0\r\nTotal Number of Application Messages Checked: 0\r\n"
              "\r\nApplication Message Passes: 0 (100.00%)\r\n"
              "Application Message Failures: 0 (0.00%)\r\nApplication Message Timeouts: 0 "
              "(0.00%)");
    // Totals beyond 32 bits print whole.
    counts.counts = {3000000000ull, 3000000000ull, 0, 1, 0, 0};
    counts.percentages = {50.0, 50.0, 0.0, 100.0, 0.0, 0.0};
    const std::string text = checkStatisticsText(counts, true);
    // The tests total is the sum of all six counts: 3000000000 + 3000000000 + 1 = 6000000001.
    // rfind from position 0 checks that the text starts with this line.
    EXPECT_EQ(text.rfind("Total Number of Tests: 6000000001\r\n", 0), 0u) << text;
    EXPECT_NE(text.find("Application Message Passes: 3000000000 (50.00%)"), std::string::npos);
    // Percentages are rounded to two decimals, so 66.666666 gives 66.67.
    EXPECT_EQ(formatPercentage(33.333333), "33.33");
    EXPECT_EQ(formatPercentage(66.666666), "66.67");
}

}  // namespace
