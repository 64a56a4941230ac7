/*
 * Checks the ExtendedStatus record, which keeps a flags byte, a mode byte, four loop status bytes,
 * a two-byte exception code and a two-byte configuration check value, and turns each into a line
 * of text. Each test sets fields through the setters and compares the getters and text methods
 * with fixed strings. The exception and configuration check texts depend on both their own value
 * and bits of the flags byte, so several tests set the two in different orders to show they are
 * stored apart.
 */
#include <gtest/gtest.h>

#include <string>

#include "Protocol/Records/ExtendedStatus.h"

// A record with no setter called reads as mode 0, named RESERVED, with no exception, no faulty
// loop or pair, no no-data mark, and a configuration check of Failed or not performed with value
// 0000H.
TEST(ExtendedStatus, NewRecordKnowsNothing)
{
    ExtendedStatus status;
    EXPECT_EQ(status.configurationCheckText(),
              "Configuration integrity check: Failed or not performed (0000H)");
    EXPECT_EQ(status.modeText(), "Mode: RESERVED");
    EXPECT_EQ(status.exceptionText(), "Exception reported: No");
    EXPECT_EQ(status.getMode(), 0);
    EXPECT_EQ(status.getModeName(), "RESERVED");
    EXPECT_FALSE(status.isNoDataAvailable());
    // value starts at 1, so the next check only passes if getConfigurationCheck wrote the stored 0
    // into it.
    std::uint16_t value = 1;
    // On a new record getConfigurationCheck returns true even though the text says failed, while
    // getException returns false with the exception flag clear.
    EXPECT_TRUE(status.getConfigurationCheck(value));
    EXPECT_EQ(value, 0);
    EXPECT_FALSE(status.getException(value));
    EXPECT_EQ(status.okLoopsText(),
              "OK: 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20");
    EXPECT_EQ(status.faultyLoopPairsText(), "FAULTY: None");
}

TEST(ExtendedStatus, LoopStatusBits)
{
    // One row per bit pattern: faultyLoop and faultyPair name the one loop (1-20) and the one pair
    // (1-10) expected to be faulty, and every other number must read OK.
    struct Case {
        std::uint8_t bytes[4];
        int faultyLoop;  // 0: none
        int faultyPair;  // 0: none
    };
    // Traced from these rows: bit 0 of the fourth byte is loop 1, bit 0 of the third byte is loop
    // 9, and bit 3 of the second byte is loop 20. Bits 6 and 7 of the second byte are pairs 1 and
    // 2, and the first byte holds pairs 3 to 10 from bit 0 up, so 80H there is pair 10.
    const Case cases[] = {
        {{0x00, 0x00, 0x00, 0x01}, 1, 0},
        {{0x00, 0x00, 0x01, 0x00}, 9, 0},
        {{0x00, 0x08, 0x00, 0x00}, 20, 0},
        {{0x00, 0x40, 0x00, 0x00}, 0, 1},
        {{0x00, 0x80, 0x00, 0x00}, 0, 2},
        {{0x01, 0x00, 0x00, 0x00}, 0, 3},
        {{0x80, 0x00, 0x00, 0x00}, 0, 10},
        {{0x00, 0x30, 0x00, 0x00}, 0, 0},  // bits 20 and 21 carry nothing
    };
    for (const Case& c : cases) {
        ExtendedStatus status;
        status.setLoopStatus(c.bytes[0], c.bytes[1], c.bytes[2], c.bytes[3]);
        for (int loop = 1; loop <= 20; ++loop)
            EXPECT_EQ(status.isLoopFaulty(loop), loop == c.faultyLoop) << "loop " << loop;
        for (int pair = 1; pair <= 10; ++pair)
            EXPECT_EQ(status.isLoopPairFaulty(pair), pair == c.faultyPair) << "pair " << pair;
        // b is cleared first, so getLoopStatus must return the bytes exactly as set. This includes
        // the last row, whose two bits decode to no loop or pair.
        std::uint8_t b[4] = {};
        status.getLoopStatus(b[0], b[1], b[2], b[3]);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(b[i], c.bytes[i]);
    }
}

// With all 32 bits set, loop numbers outside 1-20 and pair numbers outside 1-10, negative ones
// included, still read as not faulty.
TEST(ExtendedStatus, LoopNumbersOutsideTheRangeAreNeverFaulty)
{
    ExtendedStatus status;
    status.setLoopStatus(0xFF, 0xFF, 0xFF, 0xFF);
    for (int n : {-1, 0, 21, 1000})
        EXPECT_FALSE(status.isLoopFaulty(n)) << n;
    for (int n : {-1, 0, 11, 1000})
        EXPECT_FALSE(status.isLoopPairFaulty(n)) << n;
}

TEST(ExtendedStatus, LoopListTexts)
{
    ExtendedStatus status;
    status.setLoopStatus(0xFF, 0xFF, 0xFF, 0xFF);
    EXPECT_EQ(status.okLoopsText(), "OK: None");
    EXPECT_EQ(status.faultyLoopsText(),
              "FAULTY: 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20");
    EXPECT_EQ(status.okLoopPairsText(), "OK: None");
    EXPECT_EQ(status.faultyLoopPairsText(), "FAULTY: 1, 2, 3, 4, 5, 6, 7, 8, 9, 10");

    // 05H in the fourth byte sets bits 0 and 2, which are loops 1 and 3. 40H in the second byte is
    // pair 1, and 02H in the first byte is pair 4, because that byte starts at pair 3.
    status.setLoopStatus(0x02, 0x40, 0x00, 0x05);
    EXPECT_EQ(status.faultyLoopsText(), "FAULTY: 1, 3");
    EXPECT_EQ(status.faultyLoopPairsText(), "FAULTY: 1, 4");
    EXPECT_EQ(status.okLoopPairsText(), "OK: 2, 3, 5, 6, 7, 8, 9, 10");
}

TEST(ExtendedStatus, StatusFlagsAndTheirTexts)
{
    struct Case {
        std::uint8_t flags;
        std::uint8_t mode;
        const char* modeText;
        bool linkReestablished;
    };
    // In these rows the mode name follows the low two bits of the mode byte: 1, 2, 3 and 0 give
    // INITIALISATION, NORMAL, UNDEFINED and RESERVED. 81H adds the watchdog note, and flags 04H
    // report a re-established link only in the row with mode 81H.
    const Case cases[] = {
        {0x04, 0x81, "Mode: INITIALISATION (due to watchdog reset)", true},
        {0x04, 0x02, "Mode: NORMAL", false},
        {0x00, 0x01, "Mode: INITIALISATION", false},
        {0x04, 0x03, "Mode: UNDEFINED", false},
        {0x04, 0x7C, "Mode: RESERVED", false},  // bits 2-6 are not decoded
    };
    for (const Case& c : cases) {
        ExtendedStatus status;
        status.setStatusBytes(c.flags, c.mode);
        EXPECT_EQ(status.modeText(), c.modeText);
        EXPECT_EQ(status.isTransponderLinkReestablished(), c.linkReestablished);
        EXPECT_EQ(status.transponderLinkText(), c.linkReestablished
                                                    ? "Transponder link: Re-established"
                                                    : "Transponder link: OK");
    }

    ExtendedStatus status;
    // Flags 7FH set the seven low bits, which makes every flag getter true and switches the four
    // text methods to their fault wording.
    status.setStatusBytes(0x7F, 0x02);
    EXPECT_TRUE(status.isExceptionReported());
    EXPECT_TRUE(status.isConfigurationCheckFailed());
    EXPECT_TRUE(status.isWatchdogReset());
    EXPECT_TRUE(status.isMainsFailed());
    EXPECT_TRUE(status.isBatteryLow());
    EXPECT_TRUE(status.areAlgorithmsDisabled());
    EXPECT_TRUE(status.isBatteryChargerFaulty());
    EXPECT_EQ(status.mainsText(), "Mains: Failed");
    EXPECT_EQ(status.batteryText(), "Battery: Low");
    EXPECT_EQ(status.algorithmsText(), "Algorithms: Disabled by outstation");
    EXPECT_EQ(status.batteryChargerText(), "Battery Charger: Fault");

    // Every flag is overwritten by the next status bytes.
    status.setStatusBytes(0x80, 0x02);
    // 80H sets only the top bit, which none of these getters reads, yet getStatusBytes still
    // returns it unchanged.
    EXPECT_FALSE(status.isExceptionReported());
    EXPECT_FALSE(status.isConfigurationCheckFailed());
    EXPECT_FALSE(status.isWatchdogReset());
    EXPECT_FALSE(status.isMainsFailed());
    EXPECT_FALSE(status.isBatteryLow());
    EXPECT_FALSE(status.areAlgorithmsDisabled());
    EXPECT_FALSE(status.isBatteryChargerFaulty());
    EXPECT_EQ(status.mainsText(), "Mains: OK");
    EXPECT_EQ(status.batteryText(), "Battery: OK");
    EXPECT_EQ(status.algorithmsText(), "Algorithms: Under instation control");
    EXPECT_EQ(status.batteryChargerText(), "Battery Charger: OK");
    std::uint8_t flags = 0;
    std::uint8_t mode = 0;
    status.getStatusBytes(flags, mode);
    EXPECT_EQ(flags, 0x80);
    EXPECT_EQ(mode, 0x02);
}

TEST(ExtendedStatus, ExceptionTexts)
{
    ExtendedStatus status;
    // The code is kept while the exception flag is clear, so the text says No until flags 01H are
    // set in the next step.
    status.setExceptionCode(0x10, 0x00);
    EXPECT_EQ(status.exceptionText(), "Exception reported: No");  // the flag is clear
    status.setStatusBytes(0x01, 0x02);
    // The Yes line prints the code built from the two bytes high first, so 10H 00H gives 4096
    // decimal and 1000H. After it comes one indented line per maker from the meaning table, each
    // preceded by CR LF.
    EXPECT_EQ(status.exceptionText(),
              "Exception reported: Yes (4096 / 1000H)\r\n    Golden River Traffic: Undefined\r\n"
              "    Peek Traffic: Undefined\r\n    S.T.C.L.: Undefined\r\n"
              "    Costain: NTP Server not Synchronised");
    EXPECT_EQ(status.exceptionCodeText(), "Exception reported: Yes (4096 / 1000H)");
    std::uint16_t code = 0;
    EXPECT_TRUE(status.getException(code));
    EXPECT_EQ(code, 4096);
    std::uint8_t high = 0;
    std::uint8_t low = 0;
    status.getExceptionCodeBytes(high, low);
    EXPECT_EQ(high, 0x10);
    EXPECT_EQ(low, 0x00);

    // A new code replaces the old one. exceptionMeaningText gives only the meaning lines for code
    // 1, with the same leading line break they have in the full text.
    status.setExceptionCode(0x00, 0x01);
    EXPECT_EQ(status.exceptionMeaningText(),
              "\r\n    Golden River Traffic: Divide Error\r\n    Peek Traffic: Power Down\r\n"
              "    S.T.C.L.: Unexpected Interrupt\r\n    Costain: Undefined");
}

TEST(ExtendedStatus, ExceptionMeaningTable)
{
    // Each code is looked up in the static table with maker index 0 to 3. Codes with no entry,
    // such as 0, 5 and 65535, give Undefined in every column.
    struct Case {
        std::uint16_t code;
        const char* meanings[4];
    };
    const Case cases[] = {
        {0, {"Undefined", "Undefined", "Undefined", "Undefined"}},
        {5, {"Undefined", "Undefined", "Undefined", "Undefined"}},
        {9, {"Bus Error", "Undefined", "Watchdog Configs", "Undefined"}},
        {16, {"Undefined Interrupt", "Watchdog Trn RX", "PROM CRC Fail", "Undefined"}},
        {20, {"Undefined", "Failed to allocated QBUFF", "Undefined", "Undefined"}},
        {21,
         {"Assumed Clearance of HIOCC", "Assumed Clearance of HIOCC", "Assumed Clearance of HIOCC",
          "Assumed Clearance of HIOCC"}},
        {48, {"Undefined", "Undefined", "Reset Message Received from subsystem", "Undefined"}},
        {52, {"Undefined", "Stats discarded", "Undefined", "Undefined"}},
        {64, {"Undefined", "Undefined", "Unknown Restart", "Undefined"}},
        {65535, {"Undefined", "Undefined", "Undefined", "Undefined"}},
    };
    for (const Case& c : cases) {
        for (int maker = 0; maker < 4; ++maker)
            EXPECT_STREQ(ExtendedStatus::exceptionMeaning(c.code, maker), c.meanings[maker])
                << c.code << " maker " << maker;
    }
}

TEST(ExtendedStatus, CodeAndCheckDoNotTouchTheirFlags)
{
    ExtendedStatus status;
    status.setStatusBytes(0x00, 0x02);
    status.setConfigurationCheck(0x12, 0x34);
    status.setExceptionCode(0x00, 0x03);
    // The value prints in hex as stored, so 12H 34H shows as 1234H. Flags 00H make the check
    // Passed and leave the exception line at No, although code 03H is stored.
    EXPECT_EQ(status.configurationCheckText(), "Configuration integrity check: Passed (1234H)");
    EXPECT_EQ(status.exceptionText(), "Exception reported: No");
    // Changing only the flags to 03H turns the check to Failed while keeping 1234H, and
    // getConfigurationCheck still returns true with that value.
    status.setStatusBytes(0x03, 0x02);
    EXPECT_EQ(status.configurationCheckText(),
              "Configuration integrity check: Failed or not performed (1234H)");
    std::uint16_t value = 0;
    EXPECT_TRUE(status.getConfigurationCheck(value));
    EXPECT_EQ(value, 0x1234);
    std::uint8_t high = 0;
    std::uint8_t low = 0;
    status.getConfigurationCheckBytes(high, low);
    EXPECT_EQ(high, 0x12);
    EXPECT_EQ(low, 0x34);
}

TEST(ExtendedStatus, AssignmentCopiesEverythingAndResetForgets)
{
    ExtendedStatus status;
    // Flags 05H with mode 81H give a re-established link, as in the flag table, and the loop bytes
    // mark pair 10 and loop 1. The copy must show all of these.
    status.setStatusBytes(0x05, 0x81);
    status.setLoopStatus(0x80, 0x00, 0x00, 0x01);
    status.setExceptionCode(0x00, 0x15);
    status.setConfigurationCheck(0xAB, 0xCD);
    status.setNoDataAvailable(true);

    ExtendedStatus copy;
    copy = status;
    EXPECT_EQ(copy.modeText(), status.modeText());
    EXPECT_EQ(copy.exceptionText(), status.exceptionText());
    EXPECT_EQ(copy.configurationCheckText(), status.configurationCheckText());
    EXPECT_EQ(copy.faultyLoopsText(), "FAULTY: 1");
    EXPECT_EQ(copy.faultyLoopPairsText(), "FAULTY: 10");
    EXPECT_TRUE(copy.isNoDataAvailable());
    EXPECT_TRUE(copy.isTransponderLinkReestablished());

    // reset() returns the record to the state of a new one: both status bytes read back as 0 and
    // the no-data mark is cleared.
    copy.reset();
    EXPECT_EQ(copy.modeText(), "Mode: RESERVED");
    EXPECT_EQ(copy.configurationCheckText(),
              "Configuration integrity check: Failed or not performed (0000H)");
    EXPECT_EQ(copy.faultyLoopsText(), "FAULTY: None");
    EXPECT_FALSE(copy.isNoDataAvailable());
    std::uint8_t flags = 1;
    std::uint8_t mode = 1;
    copy.getStatusBytes(flags, mode);
    EXPECT_EQ(flags, 0);
    EXPECT_EQ(mode, 0);
}
