/*
 * Tests the engineers-terminal STL messages: the one-byte requests, the baud-rate set message
 * built from five 16-bit rates, and the baud-rate, loop-status and fault-report replies read from
 * raw bytes. Each reply test builds bytes, constructs the message and calls describe(), whose
 * result says whether the bytes were accepted, then checks the text or the decoded fields. The
 * helpers make a 23-byte fault record, a zero-filled fault report of any length and the expected
 * loop-status text. The last test passes the same kinds of bytes through MessageDecoder and checks
 * which reply type it builds and which inputs it refuses.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeindex>

#include "Protocol/EngineersTerminal/StlBaudRateReply.h"
#include "Protocol/EngineersTerminal/StlBaudRateRequest.h"
#include "Protocol/EngineersTerminal/StlBaudRatesSet.h"
#include "Protocol/EngineersTerminal/StlFaultReportReply.h"
#include "Protocol/EngineersTerminal/StlFaultReportRequest.h"
#include "Protocol/EngineersTerminal/StlLoopStatusReply.h"
#include "Protocol/EngineersTerminal/StlLoopStatusRequest.h"
#include "Protocol/MessageDecoder.h"

namespace {

// Expected description for rates 9600, 9600, 4800, 4800 and 2400: five CRLF-separated lines, with
// no CRLF after the last.
const char* const kRates9600 = "ETR: 9600\r\nUpstream: 9600\r\nDownstream Link 1: "
                               "4800\r\nDownstream Link 2: 4800\r\nOAL: 2400";

// One 23-byte fault record.
ByteSequence faultRecord(std::uint8_t faultType, std::uint8_t clearOrFault, std::uint8_t category,
                         std::uint8_t hours = 0, std::uint8_t minutes = 0, std::uint8_t seconds = 0)
{
    // The first nine bytes are device type 6, address 0x0A, fault type, fault data 0x21,
    // clear-or-fault, category, then the time as hours, minutes and seconds. The fourteen appended
    // bytes make 23 in all: big-endian 32-bit diagnostics FF FF FF FF = 4294967295, then 1 and 2,
    // then single bytes 3 and 4 as diagnostics 4 and 5.
    ByteSequence record(
        {6, 0x0A, faultType, 0x21, clearOrFault, category, hours, minutes, seconds});
    record.append(ByteSequence({0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 1, 0, 0, 0, 2, 3, 4}));
    return record;
}

// Code 0xC4 followed by zeros. A length of 1 + 23n holds n records; for example, 47 = 1 + 2×23
// gives two.
ByteSequence faultReport(std::size_t length)
{
    ByteSequence bytes(length, 0);
    bytes[0] = 0xC4;
    return bytes;
}

// Builds the expected loop-status text: 32 activation counters, with loop 1's given in decimal and
// the rest 0, then 32 fault counters of 0, each line ending in CRLF and a space.
std::string loopStatusText(std::uint32_t activationCounter1)
{
    std::string text = "Activation: 0\rFaults: 0Loop Activation Counters:\r\n ";
    for (int k = 1; k <= 32; ++k)
        text += std::to_string(k) + ": " +
                (k == 1 ? std::to_string(activationCounter1) : std::string("0")) + "\r\n ";
    text += "\r\nLoop Fault Counters:\r\n ";
    for (int k = 1; k <= 32; ++k)
        text += std::to_string(k) + ": 0\r\n ";
    return text;
}

}  // namespace

// Every request is its one code byte, describes with empty text and is sent towards the
// outstation.
TEST(StlMessages, RequestsAreTheirCodeAlone)
{
    const struct {
        std::unique_ptr<DraskMessage> message;
        std::uint8_t code;
        const char* name;
    } cases[] = {
        {std::make_unique<StlBaudRateRequest>(), 0xC7, "STL BAUD RATE REQUEST"},
        {std::make_unique<StlLoopStatusRequest>(), 0xD5, "STL LOOP STATUS REQUEST"},
        {std::make_unique<StlFaultReportRequest>(), 0xC1, "STL FAULT REPORT REQUEST"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.message->getBytes(), ByteSequence{c.code});
        EXPECT_TRUE(c.message->describe());
        EXPECT_TRUE(c.message->getDescription().empty());
        EXPECT_EQ(c.message->getName(), c.name);
        EXPECT_EQ(c.message->getFamily(), MessageFamily::VeskToOutstation);
    }
}

TEST(StlMessages, BaudRatesSetBuildsBytesAndDescription)
{
    StlBaudRatesSet set;
    // Before setRates there are no bytes, describe fails and rates() equals a default StlRates.
    EXPECT_TRUE(set.getBytes().empty());
    EXPECT_FALSE(set.describe());
    EXPECT_EQ(set.rates(), StlRates{});

    set.setRates(9600, 9600, 4800, 4800, 2400);
    // Code 0xC8, then each rate as a big-endian 16-bit word: 9600 = 0x2580, 4800 = 0x12C0, 2400 =
    // 0x0960.
    EXPECT_EQ(set.getBytes(),
              ByteSequence({0xC8, 0x25, 0x80, 0x25, 0x80, 0x12, 0xC0, 0x12, 0xC0, 0x09, 0x60}));
    EXPECT_EQ(set.getDescription(), kRates9600);
    std::uint16_t etr, up, d1, d2, oal;
    set.getRates(etr, up, d1, d2, oal);
    EXPECT_EQ((StlRates{etr, up, d1, d2, oal}), (StlRates{9600, 9600, 4800, 4800, 2400}));
    EXPECT_EQ(set.getName(), "STL SET BAUD RATE");

    // A copy carries bytes, rates and description; the copy is independent.
    StlBaudRatesSet copy;
    copy = set;
    // Changing the source after assignment must leave the copy's rates and text alone; 65535 is
    // the largest rate a 16-bit word holds.
    set.setRates(1, 2, 3, 4, 65535);
    EXPECT_EQ(copy.getDescription(), kRates9600);
    EXPECT_EQ(copy.rates(), (StlRates{9600, 9600, 4800, 4800, 2400}));
    EXPECT_EQ(
        set.getDescription(),
        "ETR: 1\r\nUpstream: 2\r\nDownstream Link 1: 3\r\nDownstream Link 2: 4\r\nOAL: 65535");
    copy = copy;
    EXPECT_EQ(copy.getBytes().size(), 11u);
}

TEST(StlMessages, BaudRateReply)
{
    // A reply differs from the set message only in its code, 0xC9; the last word, 0x04B0, reads as
    // 1200.
    const ByteSequence valid({0xC9, 0x25, 0x80, 0x25, 0x80, 0x12, 0xC0, 0x12, 0xC0, 0x04, 0xB0});
    StlBaudRateReply reply(valid);
    ASSERT_TRUE(reply.describe());
    EXPECT_EQ(reply.rates(), (StlRates{9600, 9600, 4800, 4800, 1200}));
    EXPECT_EQ(reply.getName(), "STL BAUD RATE REPLY");
    EXPECT_EQ(reply.getFamily(), MessageFamily::OutstationToVesk);

    ByteSequence twelve = valid;
    twelve.append(0);
    ByteSequence setCode = valid;
    setCode[0] = 0xC8;
    // Only exactly eleven bytes with code 0xC9 are accepted, so twelve bytes, the set code and ten
    // bytes are all refused.
    for (const ByteSequence& bytes : {twelve, setCode, valid.mid(0, 10)})
        EXPECT_FALSE(StlBaudRateReply(bytes).describe()) << bytes.size();
}

TEST(StlMessages, LoopStatusReply)
{
    // 265 bytes: the code 0xDA, eight header bytes, then 32 activation counters and 32 fault
    // counters of four bytes each (1 + 8 + 128 + 128).
    ByteSequence bytes(265, 0);
    bytes[0] = 0xDA;
    StlLoopStatusReply zero(bytes);
    ASSERT_TRUE(zero.describe());
    EXPECT_EQ(zero.getDescription(), loopStatusText(0));
    EXPECT_EQ(zero.getName(), "STL LOOP STATUS REPLY");

    // Loop 1's activation counter with all bits set; loop 32's fault counter is the last word.
    for (std::size_t i = 9; i < 13; ++i)
        bytes[i] = 0xFF;
    // Low byte of the big-endian word at 261 to 264, which is loop 32's fault counter.
    bytes[264] = 7;
    StlLoopStatusReply full(bytes);
    ASSERT_TRUE(full.describe());
    EXPECT_EQ(full.activationCounter(0), 4294967295u);
    EXPECT_EQ(full.faultCounter(31), 7u);
    EXPECT_NE(full.getDescription().find(" 1: 4294967295\r\n"), std::string::npos);
    EXPECT_NE(full.getDescription().find(" 32: 7\r\n \0"), std::string::npos);

    ByteSequence longer = bytes;
    longer.append(0x55);
    // Extra trailing bytes are tolerated, while one byte short is refused, and so is the request
    // code 0xD5.
    EXPECT_TRUE(StlLoopStatusReply(longer).describe());
    EXPECT_FALSE(StlLoopStatusReply(bytes.mid(0, 264)).describe());
    bytes[0] = 0xD5;
    EXPECT_FALSE(StlLoopStatusReply(bytes).describe());
}

TEST(StlMessages, FaultReportLengths)
{
    // 5866 = 1 + 255×23 holds the most records. Leftover bytes that fall short of another record
    // add none, so 46 still holds one record and 5888 holds 255. 5889 would hold 256 and is
    // refused, as is an empty message.
    const struct {
        std::size_t length;
        bool valid;
        std::size_t records;
    } cases[] = {
        {0, false, 0}, {1, true, 0},      {24, true, 1},     {46, true, 1},
        {47, true, 2}, {5866, true, 255}, {5888, true, 255}, {5889, false, 0},
    };
    for (const auto& c : cases) {
        // Length 0 is passed as an empty sequence because faultReport writes to byte 0.
        StlFaultReportReply reply(c.length == 0 ? ByteSequence() : faultReport(c.length));
        EXPECT_EQ(reply.describe(), c.valid) << c.length;
        if (c.valid) {
            EXPECT_EQ(reply.records().size(), c.records) << c.length;
        }
    }
    StlFaultReportReply codeOnly(faultReport(1));
    ASSERT_TRUE(codeOnly.describe());
    EXPECT_TRUE(codeOnly.getDescription().empty());
    ByteSequence wrongCode = faultReport(24);
    // Any code other than 0xC4 is refused.
    wrongCode[0] = 0xC5;
    EXPECT_FALSE(StlFaultReportReply(wrongCode).describe());
}

TEST(StlMessages, FaultReportRecordText)
{
    ByteSequence bytes({0xC4});
    bytes.append(faultRecord(0x02, 0xFF, 1, 9, 5, 7));
    StlFaultReportReply reply(bytes);
    ASSERT_TRUE(reply.describe());
    // Device No is the record's 1-based position. The time is zero-padded, the diagnostics are in
    // decimal, and the record ends with an extra CRLF and space.
    EXPECT_EQ(reply.getDescription(), "Device No: 1\r\n "
                                      "Time: 09:05:07\r\n "
                                      "Fault Type: 2 (02H) Instation Fault - Mains Fail\r\n "
                                      "Clear or Fault: (FFH) FAULT\r\n "
                                      "Device Type: 6 - Outstation\r\n "
                                      "Device Address: 10 (0AH)\r\n "
                                      "Fault Data: 33 (21H)\r\n "
                                      "Fault Category: 1 (01H) - Fatal\r\n "
                                      "Diagnostic 1: 4294967295 (Status)\r\n "
                                      "Diagnostic 2: 1 (Task Number)\r\n "
                                      "Diagnostic 3: 2 (Function Number)\r\n "
                                      "Diagnostic 4: 3 (Op System Command)\r\n "
                                      "Diagnostic 5: 4\r\n "
                                      "\r\n ");
    EXPECT_EQ(reply.getName(), "STL FAULT REPORT");

    // One-record messages, each checking a single line: clear-or-fault 0xFF reads FAULT, 0x00
    // reads CLEAR and 0x01 reads UNDEFINED; category 7 has no name.
    const struct {
        ByteSequence record;
        const char* line;
    } lines[] = {
        {faultRecord(0x83, 0, 0), "Fault Type: 131 (83H) Undefined Fault code\r\n "},
        {faultRecord(0x86, 0, 0), "Fault Type: 134 (86H) Internal Fault - Nomal Queue Full Fault"},
        {faultRecord(0x91, 0, 0), "Fault Type: 145 (91H) Internal Fault - File Read Error"},
        {faultRecord(0x02, 0x00, 0), "Clear or Fault: (00H) CLEAR\r\n "},
        {faultRecord(0x02, 0x01, 0), "Clear or Fault: (01H) UNDEFINED\r\n "},
        {faultRecord(0x02, 0, 0), "Fault Category: 0 (00H) - No Fault\r\n "},
        {faultRecord(0x02, 0, 3), "Fault Category: 3 (03H) - Warning\r\n "},
        {faultRecord(0x02, 0, 7), "Fault Category: :  Undefined\r\n "},
    };
    for (const auto& c : lines) {
        ByteSequence message({0xC4});
        message.append(c.record);
        StlFaultReportReply one(message);
        ASSERT_TRUE(one.describe());
        EXPECT_NE(one.getDescription().find(c.line), std::string::npos) << c.line;
    }

    // Device types other than 6 and 7, and the second record's number.
    ByteSequence two({0xC4});
    two.append(faultRecord(0x02, 0, 0));
    ByteSequence second = faultRecord(0x02, 0, 0);
    second[0] = 9;
    two.append(second);
    StlFaultReportReply both(two);
    ASSERT_TRUE(both.describe());
    // Records are separated by a blank line, and the second record is numbered 2.
    EXPECT_NE(both.getDescription().find("\r\n \r\n Device No: 2\r\n "), std::string::npos);
    EXPECT_NE(both.getDescription().find("Device Type: 9 - Undefined\r\n "), std::string::npos);
}

TEST(StlMessages, DecoderBuildsTheReplies)
{
    ByteSequence loop(265, 0);
    loop[0] = 0xDA;
    const struct {
        ByteSequence bytes;
        std::type_index type;
    } replies[] = {
        {ByteSequence({0xC9, 0x25, 0x80, 0x25, 0x80, 0x12, 0xC0, 0x12, 0xC0, 0x09, 0x60}),
         typeid(StlBaudRateReply)},
        {faultReport(24), typeid(StlFaultReportReply)},
        {ByteSequence({0xC4}), typeid(StlFaultReportReply)},
        {loop, typeid(StlLoopStatusReply)},
    };
    for (const auto& c : replies) {
        // The second argument is nullptr; these replies decode without it.
        const std::unique_ptr<DraskMessage> message =
            MessageDecoder::decodeEngineersTerminalMessage(c.bytes, nullptr);
        ASSERT_NE(message, nullptr) << int(c.bytes[0]);
        EXPECT_EQ(std::type_index(typeid(*message)), c.type);
        // Any reply longer than its code byte comes back already described, with text.
        EXPECT_FALSE(message->getDescription().empty() && c.bytes.size() > 1);
    }
    // Refused: one byte short of a loop-status reply, a fault report of 256 records, a cut-off
    // baud-rate reply, and the set-baud-rate and baud-rate-request codes, which this decoder does
    // not build.
    const ByteSequence refused[] = {
        loop.mid(0, 264),
        faultReport(5889),
        ByteSequence({0xC9, 0x25}),
        ByteSequence({0xC8, 0x25, 0x80, 0x25, 0x80, 0x12, 0xC0, 0x12, 0xC0, 0x09, 0x60}),
        ByteSequence({0xC7}),
    };
    for (const ByteSequence& bytes : refused)
        EXPECT_EQ(MessageDecoder::decodeEngineersTerminalMessage(bytes, nullptr), nullptr)
            << int(bytes[0]) << " " << bytes.size();
}
