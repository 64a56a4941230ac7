/*
 * Tests SimReplyScript, which reads a simulator reply script into reply codes and data messages
 * kept per station address. Each test writes its script text to a temporary VESK.SIM through the
 * fixture's load helper, and any failure message lands in error. The tests check the
 * keyword-to-code table, the messages that data keywords store, how DEVICE lines pick the station,
 * the exact error texts and that a failed load leaves every station empty. They also check that
 * nothing after END_SCRIPT is read and that takeReply and takeData only move forward.
 */
#include "Comms/Adapters/SimReplyScript.h"

#include <gtest/gtest.h>

#include "Support/TemporaryFolder.h"

namespace {

class SimReplyScriptTest : public ::testing::Test {
protected:
    // Clears error first so a message left by an earlier load cannot satisfy a later expectation;
    // returns load's result unchanged.
    bool load(const std::string& text)
    {
        error.clear();
        return script.load(folder.write("VESK.SIM", text), error);
    }

    testsupport::TemporaryFolder folder{"vesk-adapter"};
    SimReplyScript script;
    std::string error;
};

TEST_F(SimReplyScriptTest, EveryReplyKeywordHasItsCode)
{
    // Expected codes run 1 to 26 in table order; NO_REPLY is stored as a reply code like the
    // others.
    const struct {
        const char* keyword;
        int code;
    } keywords[] = {
        {"INFO", 1},         {"INFO_MORE", 2},    {"FRM", 3},       {"ESR", 4},
        {"DMR", 5},          {"ALERT", 6},        {"TRAFFIC", 7},   {"RR", 8},
        {"RNR", 9},          {"SREJ", 10},        {"REJ", 11},      {"UI", 12},
        {"RIM", 13},         {"DM", 14},          {"RD", 15},       {"UA", 16},
        {"SNRM", 17},        {"SNRME", 18},       {"DISC", 19},     {"FRMR", 20},
        {"XID", 21},         {"TEST", 22},        {"NO_REPLY", 23}, {"BAD_RR", 24},
        {"BAD_NS_INFO", 25}, {"BAD_NR_INFO", 26},
    };
    // All keywords go under one DEVICE 9 section, so the stored list must keep the table's order.
    std::string text = "DEVICE 9\n";
    for (const auto& k : keywords) {
        text += std::string(k.keyword) + "\n";
    }
    text += "END_SCRIPT\n";
    ASSERT_TRUE(load(text)) << error;
    // An ASSERT rather than an EXPECT, so the loop below never indexes past a short list.
    ASSERT_EQ(script.replies(9).size(), std::size(keywords));
    for (std::size_t i = 0; i < std::size(keywords); ++i) {
        EXPECT_EQ(script.replies(9)[i], keywords[i].code) << keywords[i].keyword;
    }
}

TEST_F(SimReplyScriptTest, DataKeywordsStoreTheirMessages)
{
    ASSERT_TRUE(load("DEVICE 3\n"
                     "NEW_FRM, 03, 11H, END\n"
                     "NEW_DMR, 02, CEH, END\n"
                     "NEW_ESR, 1, END\n"
                     "NEW_ALERT, END\n"
                     "NEW_TRAFFIC, 255, 0FFH, END\n"
                     "END_SCRIPT\n"))
        << error;
    // Each data keyword is also a reply code (27 to 31). NEW_FRM stores its bytes as written,
    // while the other four store a fixed code byte in front. A value ending in H is hex, otherwise
    // decimal: "CEH" gives 0xCE, "255" and "0FFH" both give 0xFF, "1" gives 0x01.
    const std::vector<int> codes{27, 28, 29, 30, 31};
    EXPECT_EQ(script.replies(3), codes);
    const std::vector<ByteSequence> data{
        ByteSequence{0x03, 0x11},       ByteSequence{0x20, 0x02, 0xCE},
        ByteSequence{0x21, 0x01},       ByteSequence{0x30},  // only the code byte
        ByteSequence{0x31, 0xFF, 0xFF},
    };
    EXPECT_EQ(script.data(3), data);
}

TEST_F(SimReplyScriptTest, DeviceLinesChooseTheStation)
{
    // Covers a keyword after a comma on the DEVICE line, no space before the number, a tab, a
    // repeated DEVICE 12 that appends to its list, and '!' comments after a token.
    ASSERT_TRUE(load("! replies before the first device line belong to station 1\n"
                     "RR\n"
                     "DEVICE 12, INFO\n"
                     "DEVICE7\n"
                     "UA\n"
                     "DEVICE\t3\n"
                     "DM\n"
                     "DEVICE 12\n"
                     "REJ ! a second section appends\n"
                     "END_SCRIPT\n"))
        << error;
    EXPECT_EQ(script.replies(1), std::vector<int>{SimReplyScript::Rr});
    EXPECT_EQ(script.replies(12), (std::vector<int>{SimReplyScript::Info, SimReplyScript::Rej}));
    EXPECT_EQ(script.replies(7), std::vector<int>{SimReplyScript::Ua});
    EXPECT_EQ(script.replies(3), std::vector<int>{SimReplyScript::Dm});
}

// Valid addresses lie in 1..254; 0, 255, 300 and an overflowing number all give the address error.
// Keywords are case sensitive, a missing END_SCRIPT (even in empty text) gives "No END Flag", and
// a data list may continue on the next line, with the error naming the line of the bad byte.
TEST_F(SimReplyScriptTest, ErrorTexts)
{
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"DEVICE 0\nEND_SCRIPT\n", "Bad DEVICE Address at line 1"},
        {"DEVICE 255\nEND_SCRIPT\n", "Bad DEVICE Address at line 1"},
        {"DEVICE 300\nEND_SCRIPT\n", "Bad DEVICE Address at line 1"},
        {"DEVICE 99999999999999999999\nEND_SCRIPT\n", "Bad DEVICE Address at line 1"},
        {"DEVICE 1 2\nEND_SCRIPT\n", "Unrecognised Token: [DEVICE 1 2] at line 1"},
        {"DEVICE\nEND_SCRIPT\n", "Unrecognised Token: [DEVICE] at line 1"},
        {"! replies\n\nRR, RR\nrr\nEND_SCRIPT\n", "Unrecognised Token: [rr] at line 4"},
        {"info\n", "Unrecognised Token: [info] at line 1"},
        {"RR\nINFO\n", "No END Flag"},
        {"", "No END Flag"},
        {"NEW_ALERT, 300, END\nEND_SCRIPT\n", "Bad Data Byte: [300] at line 1"},
        {"DEVICE 2\nNEW_DMR, 01,\n 1G, END\nEND_SCRIPT\n", "Bad Data Byte: [1G] at line 3"},
        {"NEW_DMR, 01, 02\n", "No END Flag"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(load(c.text)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        // A failure discards what was parsed before it; in the "rr" case, station 1 had already
        // gained two RR replies.
        for (int station = 0; station < 256; ++station) {
            ASSERT_TRUE(script.replies(static_cast<std::uint8_t>(station)).empty()) << c.text;
        }
    }
    error.clear();
    // A file that does not exist gives its own message rather than a parse error.
    EXPECT_FALSE(script.load(folder.file("missing.sim"), error));
    EXPECT_EQ(error, "Script Not Found.");
}

TEST_F(SimReplyScriptTest, NothingAfterEndScriptIsRead)
{
    // Text after END_SCRIPT, even an unknown token and a DEVICE 0, is never parsed.
    ASSERT_TRUE(load("END_SCRIPT\nrubbish, DEVICE 0\n")) << error;
    for (int station = 0; station < 256; ++station) {
        EXPECT_TRUE(script.replies(static_cast<std::uint8_t>(station)).empty());
    }
}

TEST_F(SimReplyScriptTest, CursorsMoveForwardOnly)
{
    ASSERT_TRUE(load("DEVICE 4\nNEW_DMR, 1, END\nRR\nEND_SCRIPT")) << error;
    int code = 0;
    ByteSequence message;
    // Stations 0 and 255 have no list. On station 4 the NEW_DMR code comes first and its message
    // is then taken with takeData; once each list is used up, both calls return false.
    EXPECT_FALSE(script.takeReply(0, code));
    EXPECT_FALSE(script.takeReply(255, code));
    ASSERT_TRUE(script.takeReply(4, code));
    EXPECT_EQ(code, SimReplyScript::NewDmr);
    ASSERT_TRUE(script.takeData(4, message));
    EXPECT_EQ(message, (ByteSequence{0x20, 0x01}));
    ASSERT_TRUE(script.takeReply(4, code));
    EXPECT_EQ(code, SimReplyScript::Rr);
    EXPECT_FALSE(script.takeReply(4, code));
    EXPECT_FALSE(script.takeData(4, message));
}

}  // namespace
