/*
 * Checks how SDLCParser imports a trace file read through a FileTokenizer, with ';' as field
 * separator and '!' as comment start. An import stores one frame per readable line and records
 * each unreadable line with its line number and error. It fails only when no frame line can be
 * read. Each parse runs on a fixture whose parser posts progress to a UiEventQueue and calls an
 * event pump that may abort the import. After an import, the stored frames can be walked with a
 * replay cursor. One test writes every line form through SDLCLogger and checks that the parser
 * reads each back as the frame that was recorded.
 */
#include "Comms/Trace/SDLCParser.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <utility>
#include <vector>

#include "Comms/Trace/SDLCLogger.h"
#include "Platform/Clock.h"
#include "Platform/UiEventQueue.h"
#include "Support/TemporaryFolder.h"
#include "Utility/Checksums.h"
#include "Utility/FileTokenizer.h"

namespace {

// Two valid frame lines placed around the lines under test, so that a bad line sits between frames
// that must survive it.
const char* const kSnrmLine =
    "13:45:10.25; TX; Address=001; P/F=1; Type=SNRM; Frame=01 93 8D B0; FCS=8DB0;";
const char* const kUaLine =
    "13:45:10.27; RX; Address=001; P/F=1; Type=UA; Frame=01 73 83 57; FCS=8357;";

class SDLCParserTest : public ::testing::Test {
protected:
    // The parser is given the address of the fixture's queue, which is why window is declared
    // before parser.
    SDLCParserTest() : parser(&window) { window.setGuiThread(); }

    bool parse(const std::string& text)
    {
        const std::string name = folder.write("trace.mtr", text);
        FileTokenizer tokenizer(name, ';', '!');
        // Preset so that a test can tell the parser really cleared the error to "" on success, or
        // on a file holding no frame.
        error = "unset";
        const bool ok = parser.parseFile(tokenizer, error);
        // Kept only for failure messages, to show where the tokenizer stopped.
        lineNumber = tokenizer.getLineNumber();
        return ok;
    }

    bool parseFile(const std::string& name)
    {
        FileTokenizer tokenizer(name, ';', '!');
        error = "unset";
        const bool ok = parser.parseFile(tokenizer, error);
        lineNumber = tokenizer.getLineNumber();
        return ok;
    }

    testsupport::TemporaryFolder folder{"vesk-adapter"};
    platform::UiEventQueue window;
    SDLCParser parser;
    std::string error;
    std::int32_t lineNumber = 0;
};

// Times on a fixed day at 09:30, so that only seconds and milliseconds vary between lines.
platform::LocalTime at(int second, int millisecond)
{
    return platform::makeLocalTime(2010, 5, 14, 9, 30, second, millisecond);
}

// Timestamps are compared as strings because the trace keeps only hundredths of a second. A frame
// read back cannot hold more than that.
void expectSameFrame(const SDLCFrame& actual, const SDLCFrame& expected, const std::string& what)
{
    EXPECT_EQ(actual.getType(), expected.getType()) << what;
    EXPECT_EQ(actual.status(), expected.status()) << what;
    EXPECT_EQ(actual.getDirection(), expected.getDirection()) << what;
    EXPECT_EQ(actual.getBytes(true), expected.getBytes(true)) << what;
    EXPECT_EQ(actual.getTimestamp().toString(), expected.getTimestamp().toString()) << what;
    EXPECT_EQ(actual.getNr(), expected.getNr()) << what;
    EXPECT_EQ(actual.getNs(), expected.getNs()) << what;
}

// Every line the trace writer writes reads back as the frame it recorded.
TEST_F(SDLCParserTest, EveryWrittenLineReadsBackAsItsFrame)
{
    platform::ScopedFakeClock clock(at(0, 0));
    SDLCLogger logger(folder.file("round.mtr"), true);
    logger.setSizeLimit(false);

    // A deque: frames copied into a growing vector would take the time of copying.
    std::deque<std::pair<std::string, SDLCFrame>> expected;
    int line = 0;
    auto stamp = [&]() {
        ++line;
        clock.fake.set(at(line % 60, (line * 130) % 1000));
        return PrecisionTimestamp(9, 30, line % 60, ((line * 130) % 1000) / 10 * 10);
    };
    // The expected frame is rebuilt from the logged frame's bytes with status Ok. The parser is
    // checked against what the bytes decode to, not against the constructor arguments.
    auto frameLine = [&](const std::string& what, const SDLCFrame& frame, bool transmitted) {
        const PrecisionTimestamp ts = stamp();
        if (transmitted) {
            logger.logTransmitted(frame);
        } else {
            logger.logReceived(frame);
        }
        expected.emplace_back(
            what, SDLCFrame(frame.getBytes(true), ts, FrameStatus::Ok,
                            transmitted ? FrameDirection::Transmitted : FrameDirection::Received));
    };
    // Event lines carry a status and direction taken from their prefix text, e.g. "TX; TIMEOUT"
    // becomes ReceiveTimeout on a transmitted frame.
    auto eventLine = [&](const std::string& text, const ByteSequence& bytes, FrameStatus status,
                         FrameDirection direction) {
        const PrecisionTimestamp ts = stamp();
        logger.logBytes(text, bytes);
        expected.emplace_back(text, SDLCFrame(bytes, ts, status, direction));
    };

    const ByteSequence data{0x10, 0x11, 0x12};
    frameLine("INFO", SDLCFrame(5, false, FrameType::INFO, 3, 6, data), true);
    frameLine("RR", SDLCFrame(5, true, FrameType::RR, 7, 0), false);
    frameLine("RNR", SDLCFrame(5, true, FrameType::RNR, 1, 0), false);
    frameLine("REJ", SDLCFrame(5, true, FrameType::REJ, 2, 0), false);
    frameLine("UI", SDLCFrame(255, false, FrameType::UI, 0, 0, data), true);
    // These 11 types become frames 5 to 15, so SABM is index 8 and SNRME index 13.
    for (FrameType type : {FrameType::RIM, FrameType::SIM, FrameType::DM, FrameType::SABM,
                           FrameType::RD, FrameType::DISC, FrameType::UA, FrameType::SNRM,
                           FrameType::SNRME, FrameType::XID, FrameType::TEST}) {
        frameLine(frameTypeShortName(type), SDLCFrame(0x22, true, type, 0, 0), true);
    }
    // Indices 16 to 18 are the three FRMR forms, checked below to keep type FRMR.
    frameLine("FRMR with detail", SDLCFrame(5, true, 0x07, 3, false, 2, true, true, false, false),
              false);
    frameLine("FRMR reason 0", SDLCFrame(5, true, 0x11, 3, true, 2, false, false, false, false),
              false);
    frameLine("FRMR without detail", SDLCFrame(5, true, FrameType::FRMR, 0, 0), false);
    frameLine("INVALID (SREJ control)", SDLCFrame(ByteSequence{0x05, 0x3D}, false), false);
    frameLine("INVALID (bad FCS)", SDLCFrame(ByteSequence{0x05, 0x71, 0x00, 0x00}, true), false);
    frameLine("INVALID (too short)", SDLCFrame(ByteSequence{0x05}, true), false);
    // 25 names no listed type; such a frame must still round-trip.
    frameLine("UNKNOWN", SDLCFrame(5, true, static_cast<FrameType>(25), 0, 0), true);

    eventLine("TX; FAILED; FRAME=", ByteSequence{0x05, 0x93}, FrameStatus::HardwareFailure,
              FrameDirection::Transmitted);
    eventLine("TX; FAILURE; FRAME=", ByteSequence{0x05, 0x93, 0x01, 0x02},
              FrameStatus::HardwareFailure, FrameDirection::Transmitted);
    eventLine("TX; TIMEOUT; FRAME=", ByteSequence{0x05, 0x11}, FrameStatus::ReceiveTimeout,
              FrameDirection::Transmitted);
    eventLine("RX; FAILED; FRAME=", ByteSequence{}, FrameStatus::HardwareFailure,
              FrameDirection::Received);
    eventLine("RX; TIMEOUT; FRAME=", ByteSequence{0x05}, FrameStatus::ReceiveTimeout,
              FrameDirection::Received);
    eventLine("RX; INVALID; FRAME=", ByteSequence{0x01, 0x71, 0x0A}, FrameStatus::InvalidFrame,
              FrameDirection::Received);
    {
        const PrecisionTimestamp ts = stamp();
        // For an error line, the parser's frame holds the bytes after the first FRAME= with status
        // TransmitError. The CHECK FRAME bytes are not part of the expected frame.
        logger.logText("TX; ERROR; FRAME=05 93 8D B0; CHECK FRAME=05 83 8D B0;");
        expected.emplace_back("TX ERROR",
                              SDLCFrame(ByteSequence{0x05, 0x93, 0x8D, 0xB0}, ts,
                                        FrameStatus::TransmitError, FrameDirection::Transmitted));
    }

    // The logger wrote to numbered file 1, not to the base name.
    ASSERT_TRUE(parseFile(SDLCLogger::numberedFileName(folder.file("round.mtr"), 1)))
        << error << " at line " << lineNumber;
    EXPECT_EQ(error, "");
    ASSERT_EQ(parser.frameCount(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        expectSameFrame(parser.frameAt(i), expected[i].second, expected[i].first);
    }
    // The kinds survive the round trip (the frame layer decodes SIM as RIM and RD as DISC).
    EXPECT_EQ(parser.frameAt(0).getType(), FrameType::INFO);
    EXPECT_EQ(parser.frameAt(8).getType(), FrameType::SABM);
    EXPECT_EQ(parser.frameAt(13).getType(), FrameType::SNRME);
    EXPECT_EQ(parser.frameAt(16).getType(), FrameType::FRMR);
    EXPECT_EQ(parser.frameAt(18).getType(), FrameType::FRMR);
    EXPECT_TRUE(parser.isFinished());
}

TEST_F(SDLCParserTest, ALineThatCannotBeReadIsSkippedWithItsErrorAndLine)
{
    const struct {
        const char* line;
        const char* error;
    } cases[] = {
        {"25:45:10.27; RX; Address=001; P/F=1; Type=UA; Frame=01 73 83 57; FCS=8357;",
         "Invalid timestamp"},
        {"13:45:10.2x; RX; Address=001; P/F=1; Type=UA; Frame=01 73 83 57; FCS=8357;",
         "Invalid timestamp"},
        {"13:45:10; RX; Address=001; P/F=1; Type=UA; Frame=01 73 83 57; FCS=8357;",
         "Invalid timestamp"},
        {"13:45:10.27; XX; Address=001; P/F=1; Type=UA; Frame=01 73 83 57; FCS=8357;",
         "Invalid frame direction"},
        {"13:45:10.27; rx; Address=001; P/F=1; Type=UA; Frame=01 73 83 57; FCS=8357;",
         "Invalid frame direction"},
        {"13:45:10.27; RX; VALIDX; FRAME=01 71 0A;", "Invalid frame address"},
        {"13:45:10.27; RX; Address=; P/F=1; Type=UA; Frame=01 73 83 57; FCS=8357;",
         "Invalid frame address"},
        {"13:45:10.27; RX; Address=001; P/F=2; Type=UA; Frame=01 73 83 57; FCS=8357;",
         "Invalid poll/final field"},
        {"13:45:10.27; RX; Address=001; PF1; Type=UA; Frame=01 73 83 57; FCS=8357;",
         "Invalid poll/final field"},
        {"13:45:10.27; RX; Type=RR; N(R)=3; Frame=01 71 91 74; FCS=9174;",
         "Invalid poll/final field"},
        {"13:45:10.27; RX; Address=001; P/F=1; Type=SARM; Frame=01 73 83 57; FCS=8357;",
         "Invalid frame type"},
        {"13:45:10.27; RX; Address=001; P/F=1; Type=ua; Frame=01 73 83 57; FCS=8357;",
         "Invalid frame type"},
        {"13:45:10.27; RX; Address=001; P/F=1; Type=FRMR; Rejected Type=BOGUS; C/R=0(C); N(S)=0; "
         "N(R)=0; "
         "Unspecified rejection condition; Frame=01 97 07 00 00; FCS=0000;",
         "Invalid rejected type"},
        {"13:45:10.27; RX; Address=001; P/F=1; Type=FRMR; Rejected Type=SIM; C/R=2; N(S)=0; "
         "N(R)=0; "
         "Unspecified rejection condition; Frame=01 97 07 00 00; FCS=0000;",
         "Invalid command/response field"},
        {"13:45:10.27; RX; Address=001; P/F=1; Type=FRMR; Rejected Type=SIM; C/R=0(C); N(S)=0; "
         "N(R)=0; ; "
         "Frame=01 97 07 00 00; FCS=0000;",
         "Invalid rejection description"},
        {"13:45:10.27; TX; Address=001; P/F=1; Type=INFO; N(S)=8; N(R)=0; Frame=01 10 11 89 08; "
         "FCS=8908;",
         "Invalid transmission counters"},
        {"13:45:10.27; TX; Address=001; P/F=1; Type=INFO; N(S)=10; N(R)=0; Frame=01 10 11 89 08; "
         "FCS=8908;",
         "Invalid transmission counters"},
        {"13:45:10.27; RX; Address=001; P/F=1; Type=RR; N(R)=8; Frame=01 71 91 74; FCS=9174;",
         "Invalid transmission counter"},
        {"13:45:10.27; RX; Type=INVALID; N(R)=x; Frame=01 0D 00 00; FCS=0000;",
         "Invalid transmission counter"},
        {"13:45:10.27; RX; Address=001; P/F=1; Type=UA; Frame=01 73 83 5G; FCS=8357;",
         "Invalid frame bytes"},
        {"13:45:10.27; RX; Address=001; P/F=1; Type=UA; Frame=01 73 83 573; FCS=8357;",
         "Invalid frame bytes"},
        {"13:45:10.27; RX; TIMEOUT; FRAME=0;", "Invalid frame bytes"},
    };
    for (const auto& c : cases) {
        const std::string text =
            std::string("! trace\r\n") + kSnrmLine + "\r\n" + c.line + "\r\n" + kUaLine + "\r\n";
        EXPECT_TRUE(parse(text)) << c.line;
        EXPECT_EQ(error, "") << c.line;
        EXPECT_TRUE(parser.isFinished());
        // The frames on both sides stay; the line is reported.
        ASSERT_EQ(parser.frameCount(), 2u) << c.line;
        EXPECT_EQ(parser.frameAt(1).getType(), FrameType::UA) << c.line;
        ASSERT_EQ(parser.skippedLines().size(), 1u) << c.line;
        EXPECT_EQ(parser.skippedLineCount(), 1u);
        EXPECT_EQ(parser.skippedLines()[0].line, 3) << c.line;
        EXPECT_EQ(parser.skippedLines()[0].error, c.error) << c.line;

        // With no frame line to read, the import fails with the first line's error.
        EXPECT_FALSE(parse(std::string("! trace\r\n") + c.line + "\r\n" + c.line + "\r\n"));
        EXPECT_EQ(error, c.error) << c.line;
        EXPECT_FALSE(parser.isFinished());
        EXPECT_EQ(parser.frameCount(), 0u) << c.line;
        ASSERT_EQ(parser.skippedLines().size(), 2u) << c.line;
        EXPECT_EQ(parser.skippedLines()[0].line, 2) << c.line;
    }
}

// What a full disk left of a trace before its writer cut torn lines off again: a line cut short
// with the next line written onto its end, a line cut short at its end, and a last line cut
// short. Every whole line is read, each torn one reported.
TEST_F(SDLCParserTest, ATraceWithTornLinesStillReplays)
{
    const std::string text = std::string(kSnrmLine) + "\n" +
                             "13:45:10.28; RX; Address=001; P/F=1; Type=RR; N(R)=3; Fra" +
                             kUaLine + "\n" +
                             kSnrmLine + "\n" +
                             "13:45:10.29; RX; Address=001; P/F=1; Typ\n" +
                             kUaLine + "\n" +
                             "13:45:10.30; TX; Address=001; P/F=1; Type=SNRM; Frame=01 93 8D";
    ASSERT_TRUE(parse(text)) << error;
    ASSERT_EQ(parser.frameCount(), 4u);
    EXPECT_EQ(parser.frameAt(0).getType(), FrameType::SNRM);
    EXPECT_EQ(parser.frameAt(1).getType(), FrameType::SNRM);
    EXPECT_EQ(parser.frameAt(2).getType(), FrameType::UA);
    EXPECT_EQ(parser.frameAt(2).getTimestamp().toString(), "13:45:10.27");
    // The last line's bytes are cut short too: it stays, as a frame that fails its check.
    EXPECT_EQ(parser.frameAt(3).status(), FrameStatus::InvalidFrame);
    const std::vector<std::pair<std::int32_t, std::string>> expected = {
        {2, "Invalid frame bytes"}, {4, "Invalid frame type"}};
    std::vector<std::pair<std::int32_t, std::string>> skipped;
    for (const SDLCParser::SkippedLine& s : parser.skippedLines())
        skipped.emplace_back(s.line, s.error);
    EXPECT_EQ(skipped, expected);

    // Cut before any bytes, at the end of a line or of the file.
    ASSERT_TRUE(parse(std::string(kSnrmLine) + "\n13:45:10.28; RX\n" + kUaLine +
                      "\n13:45:10.30; TX; Address=001"));
    EXPECT_EQ(parser.frameCount(), 2u);
    skipped.clear();
    for (const SDLCParser::SkippedLine& s : parser.skippedLines())
        skipped.emplace_back(s.line, s.error);
    EXPECT_EQ(skipped, (std::vector<std::pair<std::int32_t, std::string>>{
                           {2, "Incomplete frame line"}, {4, "Incomplete frame line"}}));
}

TEST_F(SDLCParserTest, OnlyTheFirstSkippedLinesAreKeptButAllAreCounted)
{
    std::string text = std::string(kSnrmLine) + "\n";
    for (int i = 0; i < 30; ++i)
        text += "13:45:10.27; XX;\n";
    ASSERT_TRUE(parse(text + kUaLine + "\n"));
    EXPECT_EQ(parser.frameCount(), 2u);
    EXPECT_EQ(parser.skippedLines().size(), SDLCParser::kSkippedLinesKept);
    EXPECT_EQ(parser.skippedLineCount(), 30u);
    EXPECT_EQ(parser.skippedLines().back().line, 21);
    // A new import starts the list again.
    ASSERT_TRUE(parse(std::string(kSnrmLine) + "\n"));
    EXPECT_TRUE(parser.skippedLines().empty());
    EXPECT_EQ(parser.skippedLineCount(), 0u);
}

TEST_F(SDLCParserTest, EmptyOrCommentOnlyFileHoldsNoFrame)
{
    for (const char* text : {"", "! only a comment\n\n   \n! and another\n", "\n"}) {
        // Such a file fails the import but leaves the error empty: no frame is not reported as a
        // line error.
        EXPECT_FALSE(parse(text)) << text;
        EXPECT_EQ(error, "") << text;
        EXPECT_EQ(parser.frameCount(), 0u);
    }
}

TEST_F(SDLCParserTest, LastLineWithoutLineBreakKeepsItsFrame)
{
    const struct {
        const char* lastLine;
        FrameStatus status;
    } cases[] = {
        {"13:45:10.27; RX; Address=001; P/F=1; Type=UA; Frame=01 73 83 57; FCS=8357;",
         FrameStatus::Ok},
        {"13:45:10.27; RX; Address=001; P/F=1; Type=UA; Frame=01 73 83 57; FCS=8357",
         FrameStatus::Ok},
        {"13:45:10.27; RX; Address=001; P/F=1; Type=UA; Frame=01 73 83 57", FrameStatus::Ok},
        {"13:45:11.02; RX; INVALID; FRAME=01 71 0A;", FrameStatus::InvalidFrame},
        {"13:45:11.02; RX; INVALID; FRAME=01 71 0A", FrameStatus::InvalidFrame},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(parse(std::string(kSnrmLine) + "\n" + c.lastLine)) << error;
        ASSERT_EQ(parser.frameCount(), 2u) << c.lastLine;
        EXPECT_EQ(parser.frameAt(1).status(), c.status) << c.lastLine;
        EXPECT_EQ(parser.frameAt(1).getDirection(), FrameDirection::Received);
    }
}

TEST_F(SDLCParserTest, FieldForms)
{
    // A leading empty field and extra fields after FCS are ignored. "10.2" reads as 200 ms, one
    // digit being tenths. "13-45-10x27" still reads as 270 ms, and "0173 8357" as bytes given in
    // groups of pairs.
    ASSERT_TRUE(
        parse(std::string("; ") + kSnrmLine +
              " trailing; fields; are ignored\n"
              "13:45:10.2; RX; Address=001; P/F=1; Type=UA; Frame=01 73 83 57; FCS=8357;\n"
              "13-45-10x27; RX; Address=001; P/F=1; Type=UA; Frame=0173 8357; FCS=8357;\n"
              "13:45:10.27; RX; Address=001; P/F=1; Type=UA; Frame=01 73 83 58; FCS=8358;\n"))
        << error << " at line " << lineNumber;
    ASSERT_EQ(parser.frameCount(), 4u);
    EXPECT_EQ(parser.frameAt(0).getType(), FrameType::SNRM);
    EXPECT_EQ(parser.frameAt(1).getTimestamp().getMillisecond(), 200);
    EXPECT_EQ(parser.frameAt(2).getTimestamp().getMillisecond(), 270);
    EXPECT_EQ(parser.frameAt(2).getType(), FrameType::UA) << "bytes may come in groups of pairs";
    // A damaged FCS is no error: the frame is kept as an invalid frame.
    EXPECT_EQ(parser.frameAt(3).getType(), FrameType::INVALID);
    EXPECT_EQ(parser.frameAt(3).status(), FrameStatus::InvalidFrame);
}

TEST_F(SDLCParserTest, FrameLineWithoutFcsFieldLeavesTheNextLineWhole)
{
    // The next line may also start with an empty field.
    for (const char* lead : {"", "; "}) {
        // The first frame line ends without an FCS field. Reading must stop at its line break and
        // not take the next line's fields as that line's FCS.
        ASSERT_TRUE(parse("13:45:10.25; TX; Address=001; P/F=1; Type=SNRM; Frame=01 93 8D B0\n"
                          "! a comment between\n" +
                          std::string(lead) + kUaLine + "\n" + kSnrmLine + "\n"))
            << error << " at line " << lineNumber;
        ASSERT_EQ(parser.frameCount(), 3u) << lead;
        EXPECT_EQ(parser.frameAt(0).getType(), FrameType::SNRM);
        EXPECT_EQ(parser.frameAt(1).getType(), FrameType::UA);
        EXPECT_EQ(parser.frameAt(1).getTimestamp().toString(), "13:45:10.27");
        EXPECT_EQ(parser.frameAt(2).getType(), FrameType::SNRM);
    }
}

TEST_F(SDLCParserTest, TimestampAndBytesReaders)
{
    PrecisionTimestamp ts(0, 0, 0, 0);
    // 23:59:59.99 is the largest time accepted. An hour of 24, a minute or second of 60, or three
    // fraction digits is rejected.
    EXPECT_TRUE(SDLCParser::parseTraceTimestamp("23:59:59.99", ts));
    EXPECT_EQ(ts.toString(), "23:59:59.99");
    EXPECT_FALSE(SDLCParser::parseTraceTimestamp("24:00:00.00", ts));
    EXPECT_FALSE(SDLCParser::parseTraceTimestamp("12:60:00.00", ts));
    EXPECT_FALSE(SDLCParser::parseTraceTimestamp("12:00:60.00", ts));
    EXPECT_FALSE(SDLCParser::parseTraceTimestamp("12:00:00.000", ts));
    ByteSequence bytes;
    // Blanks and tabs around and between pairs are allowed, and digits of either case are read.
    EXPECT_TRUE(SDLCParser::parseHexBytes(" 01\tab FF ", bytes));
    EXPECT_EQ(bytes, (ByteSequence{0x01, 0xAB, 0xFF}));
    // Empty text succeeds and leaves no bytes behind.
    EXPECT_TRUE(SDLCParser::parseHexBytes("", bytes));
    EXPECT_TRUE(bytes.empty());
    // An odd digit count or a "0x" prefix fails the whole read.
    EXPECT_FALSE(SDLCParser::parseHexBytes("01 2", bytes));
    EXPECT_FALSE(SDLCParser::parseHexBytes("0x01", bytes));
}

TEST_F(SDLCParserTest, HexBytesInEveryGrouping)
{
    struct Case {
        const char* text;
        bool ok;
        ByteSequence bytes;
    };
    const Case cases[] = {
        {"01 02 03 04", true, {1, 2, 3, 4}},
        {"01 02 03 04 ", true, {1, 2, 3, 4}},
        {"01 02 03 04 05 06 07 08 09", true, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"0a 0B c0 D0 e1 F2 77 88", true, {0x0A, 0x0B, 0xC0, 0xD0, 0xE1, 0xF2, 0x77, 0x88}},
        {"0102 03 04 05 06", true, {1, 2, 3, 4, 5, 6}},
        {"01 02\t03 04 05 06", true, {1, 2, 3, 4, 5, 6}},
        {"01  02 03 04 05 06", true, {1, 2, 3, 4, 5, 6}},
        {"01 02 03 0G 05 06", false, {}},
        {"01 02 03 04 5", false, {}},
        {"01 02 03 045 06 07", false, {}},
        {"01 02 03 04;05", false, {}},
    };
    for (const Case& c : cases) {
        ByteSequence bytes;
        EXPECT_EQ(SDLCParser::parseHexBytes(c.text, bytes), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(bytes, c.bytes) << c.text;
        }
    }
}

// The writer's usual line and the forms it may take when edited by hand read alike; broken fields
// get the error of their field.
TEST_F(SDLCParserTest, WrittenLineAndItsHandEditedFormsReadAlike)
{
    const std::string canonical =
        "13:45:10.25; RX; Address=005; P/F=1; Type=INFO; N(S)=2; N(R)=3; Frame=05 74 61 62 63 "
        "64 5E 84; FCS=5E84;";
    // The expected frame is whatever the parser reads from the canonical line. Each hand-edited
    // form below must then give exactly that frame.
    ASSERT_TRUE(parse(canonical + "\r\n")) << error;
    ASSERT_EQ(parser.frameCount(), 1u);
    const SDLCFrame expected = parser.frameAt(0);
    ASSERT_EQ(expected.getType(), FrameType::INFO);
    ASSERT_EQ(expected.status(), FrameStatus::Ok);

    const char* const alike[] = {
        "13:45:10.25; RX; Address=5; P/F=1; Type=INFO; N(S)=2; N(R)=3; Frame=05 74 61 62 63 64 "
        "5E 84; FCS=5E84;",
        "13:45:10.25 ;RX; Address=005;P/F=1; Type=INFO; N(S)=2; N(R)=3; Frame=05 74 61 62 63 64 "
        "5E 84 ; FCS=5E84;",
        "13:45:10.25; RX; Address=005; P/F=1; Type=INFO; N(S)=2; N(R)=3; Frame=0574 6162 6364 "
        "5e84; FCS=5E84",
        "13:45:10.25; RX; Address=005; P/F=1; Type=INFO; N(S)=2; N(R)=3; Frame=05\t74 61 62 63 "
        "64 5E 84; FCS=; more; fields",
        "13:45:10.25; RX; Address=005; P/F=1; Type=INFO; N(S)=2; N(R)=3; Frame=05 74 61 62 63 "
        "64 5E 84; FCS=5E84; ! a comment",
    };
    for (const char* line : alike) {
        ASSERT_TRUE(parse(std::string(line) + "\n")) << error << ": " << line;
        ASSERT_EQ(parser.frameCount(), 1u) << line;
        expectSameFrame(parser.frameAt(0), expected, line);
    }

    struct Broken {
        const char* line;
        const char* error;
    };
    const Broken broken[] = {
        {"24:45:10.25; RX; Address=005; P/F=1; Type=INFO; N(S)=2; N(R)=3; Frame=05 74; FCS=0;",
         "Invalid timestamp"},
        {"13:45:10.25; RX; Address=005; P/F=2; Type=INFO; N(S)=2; N(R)=3; Frame=05 74; FCS=0;",
         "Invalid poll/final field"},
        {"13:45:10.25; RX; Address=005; P/F=1; Type=INFO; N(S)=8; N(R)=3; Frame=05 74; FCS=0;",
         "Invalid transmission counters"},
        {"13:45:10.25; RX; Address=005; P/F=1; Type=INFO; N(S)=2; N(R)=9; Frame=05 74; FCS=0;",
         "Invalid transmission counter"},
        {"13:45:10.25; RX; Address=005; P/F=1; Type=INFA; N(S)=2; N(R)=3; Frame=05 74; FCS=0;",
         "Invalid frame type"},
        {"13:45:10.25; RX; Address=005; P/F=1; Type=INFO; N(S)=2; N(R)=3; Frame=05 7G; FCS=0;",
         "Invalid frame bytes"},
        {"13:45:10.25; XX; Address=005; P/F=1; Type=INFO; N(S)=2; N(R)=3; Frame=05 74; FCS=0;",
         "Invalid frame direction"},
    };
    for (const Broken& b : broken) {
        EXPECT_TRUE(parse(std::string(kSnrmLine) + "\n" + b.line + "\n")) << b.line;
        EXPECT_EQ(parser.frameCount(), 1u) << b.line;
        ASSERT_EQ(parser.skippedLines().size(), 1u) << b.line;
        EXPECT_EQ(parser.skippedLines()[0].error, b.error) << b.line;
    }
}

TEST_F(SDLCParserTest, ProgressIsPostedAfterEveryFrame)
{
    std::vector<platform::UiMessage> seen;
    window.setHandler([&seen](const platform::UiMessage& message) {
        seen.push_back(message);
        return 0;
    });
    // Three frames give three progress messages. wParam is the 1-based count of frames read so far
    // and lParam a percentage between 0 and 100.
    ASSERT_TRUE(parse(std::string(kSnrmLine) + "\n" + kUaLine + "\n" + kUaLine + "\n"));
    // The default pump drains the application queue only; this queue is drained here.
    window.drain();
    ASSERT_EQ(seen.size(), 3u);
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].id, WM_VESK_IMPORT_PROGRESS);
        EXPECT_EQ(seen[i].wParam, i + 1);
        EXPECT_GE(seen[i].lParam, 0);
        EXPECT_LE(seen[i].lParam, 100);
    }
}

TEST_F(SDLCParserTest, AbortFromThePumpEndsTheImport)
{
    int pumped = 0;
    // The pump is called during the import. Aborting on its second call stops the import with two
    // frames stored.
    parser.setEventPump([&] {
        // The Abort button's message arrives while the import processes messages.
        if (++pumped == 2) {
            parser.abort();
        }
    });
    // An aborted import returns false but sets no error, and the import does not count as
    // finished.
    EXPECT_FALSE(
        parse(std::string(kSnrmLine) + "\n" + kUaLine + "\n" + kUaLine + "\n" + kUaLine + "\n"));
    EXPECT_EQ(error, "");
    EXPECT_TRUE(parser.isAborted());
    EXPECT_EQ(parser.frameCount(), 2u);
    EXPECT_FALSE(parser.isFinished());
    // The next import starts with the flag clear.
    parser.setEventPump([] {});
    // A new parse clears the abort flag before reading.
    EXPECT_TRUE(parse(std::string(kSnrmLine) + "\n"));
    EXPECT_FALSE(parser.isAborted());
}

TEST_F(SDLCParserTest, ReplayCursor)
{
    ASSERT_TRUE(parse(std::string(kSnrmLine) + "\n" + kUaLine + "\n"));
    SDLCFrame frame;
    // nextFrame copies the frame at the cursor and advances it. Once at the end it returns false
    // and leaves the argument unchanged.
    ASSERT_TRUE(parser.nextFrame(frame));
    EXPECT_EQ(frame.getType(), FrameType::SNRM);
    EXPECT_EQ(frame.getTimestamp().toString(), "13:45:10.25");
    ASSERT_TRUE(parser.nextFrame(frame));
    EXPECT_EQ(frame.getType(), FrameType::UA);
    EXPECT_TRUE(parser.atEnd());
    EXPECT_FALSE(parser.nextFrame(frame));
    EXPECT_EQ(frame.getType(), FrameType::UA) << "untouched at the end";
    // rewind puts the cursor back at the first frame and also clears the finished state.
    parser.rewind();
    EXPECT_FALSE(parser.isFinished());
    EXPECT_FALSE(parser.atEnd());
    ASSERT_TRUE(parser.nextFrame(frame));
    EXPECT_EQ(frame.getType(), FrameType::SNRM);
    // clear drops every frame, so the cursor is at the end at once.
    parser.clear();
    EXPECT_EQ(parser.frameCount(), 0u);
    EXPECT_TRUE(parser.atEnd());
    EXPECT_FALSE(parser.nextFrame(frame));
}

// A trace far larger than one read of the file and one block of stored bytes: every frame keeps
// its bytes and time, and the memory held is the bytes plus a small record per frame.
TEST_F(SDLCParserTest, LongTracesKeepEveryFrameInLittleMoreThanItsBytes)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    std::vector<ByteSequence> expected;
    std::size_t byteCount = 0;
    for (int n = 0; n < 3000; ++n) {
        // Address 5 with an information control byte: 0x10 is the poll/final bit and n mod 8 in
        // the top three bits is N(R), matching the "N(R)=" field written below.
        ByteSequence bytes{0x05, static_cast<std::uint8_t>(0x10 | ((n % 8) << 5))};
        // One frame in three carries 1000 information bytes, and the others carry 0 to 60. That
        // adds up to about a megabyte in total, far more than the 256 KiB block of slack allowed
        // below.
        const std::size_t info = n % 3 == 0 ? 1000 : static_cast<std::size_t>(n % 61);
        for (std::size_t i = 0; i < info; ++i)
            bytes.append(static_cast<std::uint8_t>(n + i * 7));
        // The real FCS is appended to the bytes. The FCS field is written as 0000 because the
        // stored frame is taken from the bytes, not from that field.
        const std::uint32_t fcs = calculateFcsOfBytes(bytes);
        bytes.appendWordBigEndian(static_cast<std::uint16_t>(fcs));
        char time[16];
        // For n below 3000 the minutes stay 00. Seconds and hundredths come from n, e.g. n = 1234
        // gives "10:00:12.34".
        std::snprintf(time, sizeof time, "10:%02d:%02d.%02d", n / 6000 % 60, n / 100 % 60, n % 100);
        std::string line = std::string(time) + "; RX; Address=005; P/F=1; Type=INFO; N(S)=0; " +
                           "N(R)=" + std::to_string(n % 8) + "; Frame=";
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            line += kDigits[bytes[i] >> 4];
            line += kDigits[bytes[i] & 15];
            line += i + 1 < bytes.size() ? " " : "";
        }
        text += line + "; FCS=0000;\r\n";
        expected.push_back(bytes);
        byteCount += bytes.size();
    }
    ASSERT_TRUE(parse(text)) << error;
    ASSERT_EQ(parser.frameCount(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const SDLCFrame frame = parser.frameAt(i);
        ASSERT_EQ(frame.getBytes(true), expected[i]) << i;
        char time[16];
        std::snprintf(time, sizeof time, "10:%02d:%02d.%02d", int(i / 6000 % 60), int(i / 100 % 60),
                      int(i % 100));
        ASSERT_EQ(frame.getTimestamp().toString(), time) << i;
        ASSERT_EQ(frame.getDirection(), FrameDirection::Received) << i;
    }
    // One block of slack, and a record of at most 32 bytes a frame.
    EXPECT_LE(parser.heldMemory(), byteCount + 32 * expected.size() + 256 * 1024 + 1024);
}

}  // namespace
