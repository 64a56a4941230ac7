/*
 * Tests how SDLCDecoder and MessageAssemblerSDLC rebuild messages that span several SDLC frames on
 * the outstation link and the transponder link. Each test builds frames with the monitorframes
 * helpers, offers them one at a time, and checks three things: the complete flag, the joined bytes
 * and the decoded message. The decoder keeps a list of assemblers, one per message still under
 * way, with the newest at index 0. A message that completes, or that fits in one frame, leaves
 * nothing in that list. A frame that does not continue a waiting message starts a new assembler
 * and leaves the old one in the list.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Comms/Monitor/MessageAssemblerSDLC.h"
#include "Comms/Monitor/SDLCDecoder.h"
#include "Comms/MonitorFrames.h"
#include "Protocol/DraskMessage.h"
#include "Protocol/Transponder/TransponderAcknowledge.h"
#include "Support/StationModelFakes.h"
#include "Utility/TextHelpers.h"

using namespace monitorframes;

namespace {

// Offers the frames one by one on the outstation link; the result of the last.
struct Outcome {
    // Starts false, so a frame that completes nothing reads as incomplete unless the decoder sets
    // the flag.
    bool complete = false;
    ByteSequence bytes;
    std::unique_ptr<DraskMessage> message;
};

// Passes null as the decoder's last argument, which leaves the outstation decoding with no station
// object.
Outcome offerOutstation(SDLCDecoder& decoder, const SDLCFrame& frame)
{
    Outcome outcome;
    outcome.message =
        decoder.decodeOutstationFrame(frame, outcome.complete, outcome.bytes, nullptr);
    return outcome;
}

// The transponder-link counterpart of offerOutstation, also passing null for the last argument.
Outcome offerTransponder(SDLCDecoder& decoder, const SDLCFrame& frame)
{
    Outcome outcome;
    outcome.message =
        decoder.decodeTransponderFrame(frame, outcome.complete, outcome.bytes, nullptr);
    return outcome;
}

}  // namespace

// The groups are looked up per link. 0x20, for example, is in group 1 on the outstation link and
// in group 0 on the transponder link. A code in neither table gives -1.
TEST(MessageAssemblerSDLCTest, CodeGroupsFollowTheTable)
{
    for (std::uint8_t code : {0x01, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15})
        EXPECT_EQ(MessageAssemblerSDLC::outstationCodeGroup(code), 0) << int(code);
    for (std::uint8_t code : {0x20, 0x21, 0x24, 0x25, 0x30, 0x31, 0x32, 0x33, 0x34})
        EXPECT_EQ(MessageAssemblerSDLC::outstationCodeGroup(code), 1) << int(code);
    for (std::uint8_t code : {0x10, 0x1B, 0x20, 0x23, 0x36, 0x39, 0x4A, 0xB0, 0xB4, 0xBA})
        EXPECT_EQ(MessageAssemblerSDLC::transponderCodeGroup(code), 0) << int(code);
    for (std::uint8_t code : {0x1D, 0x21, 0x25, 0x3F, 0xB2, 0xB6, 0xB8})
        EXPECT_EQ(MessageAssemblerSDLC::transponderCodeGroup(code), 1) << int(code);
    EXPECT_EQ(MessageAssemblerSDLC::outstationCodeGroup(0x99), -1);
    EXPECT_EQ(MessageAssemblerSDLC::transponderCodeGroup(0x01), -1);
}

// The assembler starts with no link mode set. In that state it refuses every frame and matches
// none until a mode such as setTransponderOutstationMode is chosen.
TEST(MessageAssemblerSDLCTest, TakesNothingOutsideTheTwoLinkModes)
{
    MessageAssemblerSDLC assembler;
    ByteSequence message;
    EXPECT_FALSE(assembler.addFrame(info(1, 0, 0, {0x01, 0x17, 0x3B, 0x3B}), message));
    EXPECT_FALSE(assembler.matches(info(1, 1, 0, {0x01, 0x17, 0x3B, 0x3B})));
    EXPECT_EQ(assembler.getFrameCount(), 0);
}

TEST(MessageAssemblerSDLCTest, FirstFrameSetsTheMessageAndEveryFrameTheNumbers)
{
    MessageAssemblerSDLC assembler;
    assembler.setTransponderOutstationMode();
    ByteSequence message;
    const auto packets = outstationPackets(deviceData());
    ASSERT_EQ(packets.size(), 2u);
    // 012 is octal, so the address is 10. The assembler records N(S) 3 and N(R) 6 exactly as the
    // frame carries them, and takes the code, frame type and timestamp from this first packet.
    EXPECT_FALSE(assembler.addFrame(info(012, 3, 6, packets[0]), message));
    EXPECT_EQ(assembler.getAddress(), 012);
    EXPECT_EQ(assembler.getMessageCode(), 0x13);
    EXPECT_EQ(assembler.getFrameType(), FrameType::INFO);
    EXPECT_EQ(assembler.getFrameCount(), 1);
    EXPECT_EQ(assembler.getExpectedNs(), 3);
    EXPECT_EQ(assembler.getExpectedNr(), 6);
    EXPECT_EQ(assembler.getTimestampText(), "09:05:07.04");
    EXPECT_EQ(assembler.getBytes().size(), 64u);
}

// ---- Reassembly edge cases.

TEST(SDLCDecoderTest, DeviceDataInTwoFramesCompletesOnTheSecondAndLeavesTheListEmpty)
{
    SDLCDecoder decoder;
    const auto packets = outstationPackets(deviceData());
    ASSERT_EQ(packets.size(), 2u);
    // Requires the first packet's top bit to be set before offering it.
    ASSERT_NE(packets[0][0] & 0x80, 0);

    Outcome first = offerOutstation(decoder, info(1, 3, 0, packets[0]));
    EXPECT_FALSE(first.complete);
    EXPECT_EQ(first.message, nullptr);
    EXPECT_EQ(decoder.getNumberOfAssemblers(), 1u);

    Outcome second = offerOutstation(decoder, info(1, 4, 0, packets[1]));
    EXPECT_TRUE(second.complete);
    EXPECT_EQ(second.bytes, deviceData());
    ASSERT_NE(second.message, nullptr);
    EXPECT_EQ(second.message->getName(), "DEVICE DATA");
    EXPECT_EQ(decoder.getNumberOfAssemblers(), 0u);
}

// In every case shown, a packet joins the waiting message only when its N(S) is one past the
// previous N(S), modulo 8. N(R) plays no part, for requests, replies and codes of no group alike.
// For example, N(S) 7 followed by 0 joins, while 3 followed by 3 does not.
TEST(SDLCDecoderTest, ContinuationFollowsTheSendersNs)
{
    struct Case {
        const char* name;
        std::uint8_t code;
        std::uint32_t ns1, nr1, ns2, nr2;
        bool joined;
    };
    const Case cases[] = {
        {"request by N(S)", 0x13, 3, 0, 4, 0, true},
        {"request N(R) ignored", 0x13, 3, 5, 4, 1, true},
        {"request N(S) repeated", 0x13, 3, 0, 3, 1, false},
        {"request after N(S) 7", 0x13, 7, 0, 0, 0, true},
        // Fetched with RR polls: the secondary's N(R) stays where it was.
        {"reply under RR polls", 0x31, 0, 2, 1, 2, true},
        {"reply after I-frames from the primary", 0x31, 0, 2, 1, 3, true},
        {"reply N(S) repeated", 0x31, 4, 2, 4, 3, false},
        {"reply after N(S) 7", 0x31, 7, 5, 0, 5, true},
        {"code of no group by N(S)", 0x77, 0, 4, 1, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SDLCDecoder decoder;
        const auto packets = outstationPackets(messageOf(c.code, 80));
        ASSERT_EQ(packets.size(), 2u);
        offerOutstation(decoder, info(1, c.ns1, c.nr1, packets[0]));
        Outcome second = offerOutstation(decoder, info(1, c.ns2, c.nr2, packets[1]));
        // Not joined, the last packet is a message of its own and the first stays behind.
        EXPECT_EQ(second.bytes == messageOf(c.code, 80), c.joined);
        EXPECT_EQ(decoder.getNumberOfAssemblers(), c.joined ? 0u : 1u);
    }
}

TEST(SDLCDecoderTest, ThreePacketRepliesFetchedWithRrPollsAreJoinedOnBothLinks)
{
    // The secondary's N(R) stays 0 throughout: the primary sends no I-frame while it polls.
    const ByteSequence traffic = messageOf(0x31, 150);
    const auto outstation = outstationPackets(traffic);
    ASSERT_EQ(outstation.size(), 3u);
    SDLCDecoder decoder;
    Outcome last;
    for (std::uint32_t i = 0; i < 3; ++i) {
        // N(S) runs 6, 7, 0, so joining must carry across the wrap from 7 to 0.
        last = offerOutstation(decoder, info(1, (6 + i) % 8, 0, outstation[i]));
        EXPECT_EQ(last.complete, i == 2);
    }
    EXPECT_EQ(last.bytes, traffic);
    EXPECT_EQ(decoder.getNumberOfAssemblers(), 0u);

    const ByteSequence status = messageOf(0xB2, 130);
    const auto transponder = transponderPackets(status, 5, 9);
    ASSERT_EQ(transponder.size(), 3u);
    for (std::uint32_t i = 0; i < 3; ++i) {
        // The transponder packets use N(S) 7, 0, 1 with a fixed N(R) of 3, crossing the same wrap.
        last = offerTransponder(decoder, info(5, (7 + i) % 8, 3, transponder[i]));
        EXPECT_EQ(last.complete, i == 2);
    }
    EXPECT_EQ(last.bytes, status);
    EXPECT_EQ(decoder.getNumberOfAssemblers(), 0u);
}

TEST(SDLCDecoderTest, BrokenRequestSequenceStartsAnotherMessageAndRaisesTheOldExpectedNs)
{
    SDLCDecoder decoder;
    const auto packets = outstationPackets(messageOf(0x13, 200));
    ASSERT_GE(packets.size(), 3u);
    // This first packet leaves one assembler waiting for N(S) 4.
    offerOutstation(decoder, info(1, 3, 0, packets[0]));
    // N(S) 4 was lost.
    offerOutstation(decoder, info(1, 5, 0, packets[1]));
    ASSERT_EQ(decoder.getNumberOfAssemblers(), 2u);
    EXPECT_EQ(decoder.assemblerAt(0)->getExpectedNs(), 5);  // the new one, newest first
    EXPECT_EQ(decoder.assemblerAt(1)->getExpectedNs(), 4);  // raised by the failed comparison
    EXPECT_EQ(decoder.assemblerAt(1)->getFrameCount(), 1);
}

// Assemblers are matched by address. Message 1's second packet therefore finds its own first
// packet even though address 2's first packet arrived in between.
TEST(SDLCDecoderTest, InterleavedMessagesOfTwoAddressesAreBothJoined)
{
    SDLCDecoder decoder;
    const ByteSequence toOne = messageOf(0x13, 100);
    const ByteSequence fromTwo = messageOf(0x31, 100);
    const auto a = outstationPackets(toOne);
    const auto b = outstationPackets(fromTwo);
    ASSERT_EQ(a.size(), 2u);
    ASSERT_EQ(b.size(), 2u);
    EXPECT_FALSE(offerOutstation(decoder, info(1, 0, 0, a[0])).complete);
    EXPECT_FALSE(offerOutstation(decoder, info(2, 0, 0, b[0])).complete);
    EXPECT_EQ(decoder.getNumberOfAssemblers(), 2u);
    Outcome one = offerOutstation(decoder, info(1, 1, 0, a[1]));
    Outcome two = offerOutstation(decoder, info(2, 1, 0, b[1]));
    EXPECT_TRUE(one.complete);
    EXPECT_EQ(one.bytes, toOne);
    EXPECT_TRUE(two.complete);
    EXPECT_EQ(two.bytes, fromTwo);
    EXPECT_EQ(decoder.getNumberOfAssemblers(), 0u);
}

// The frame kind is part of the match, so the UI packet does not join the INFO message even though
// the address and code are the same.
TEST(SDLCDecoderTest, InfoAndUiFramesNeverShareAMessage)
{
    SDLCDecoder decoder;
    const auto packets = outstationPackets(messageOf(0x13, 80));
    offerOutstation(decoder, info(1, 0, 0, packets[0]));
    Outcome other = offerOutstation(decoder, ui(1, packets[1]));
    // The UI frame's packet is a whole message of its own; the INFO message waits on.
    EXPECT_TRUE(other.complete);
    EXPECT_EQ(other.bytes.size(), packets[1].size());
    EXPECT_EQ(decoder.getNumberOfAssemblers(), 1u);
    EXPECT_EQ(decoder.assemblerAt(0)->getFrameType(), FrameType::INFO);
}

TEST(SDLCDecoderTest, MessageInSeveralUiFramesIsJoined)
{
    // UI frames carry no sequence numbers, so only address, kind and code join them.
    SDLCDecoder decoder;
    const ByteSequence message = messageOf(0x01, 100);
    const auto packets = outstationPackets(message);
    ASSERT_EQ(packets.size(), 2u);
    // Address 255, the same address that 0377 gives in the describe test.
    EXPECT_FALSE(offerOutstation(decoder, ui(255, packets[0])).complete);
    Outcome last = offerOutstation(decoder, ui(255, packets[1]));
    EXPECT_TRUE(last.complete);
    EXPECT_EQ(last.bytes, message);
    EXPECT_EQ(decoder.getNumberOfAssemblers(), 0u);
}

// These four bytes complete in a single frame, so the decoder never creates an assembler and
// decodes the message straight away.
TEST(SDLCDecoderTest, SingleFrameMessagesNeverEnterTheList)
{
    SDLCDecoder decoder;
    Outcome outcome = offerOutstation(decoder, info(1, 0, 0, {0x01, 0x17, 0x3B, 0x3B}));
    EXPECT_TRUE(outcome.complete);
    ASSERT_NE(outcome.message, nullptr);
    EXPECT_EQ(outcome.message->getName(), "UPDATE TIME");
    EXPECT_EQ(decoder.getNumberOfAssemblers(), 0u);
}

TEST(SDLCDecoderTest, CompleteBytesThatDoNotDecodeGiveNoMessage)
{
    SDLCDecoder decoder;
    bool complete = false;
    ByteSequence bytes;
    // UPDATE TIME with hour 24.
    auto message = decoder.decodeOutstationFrame(info(1, 0, 0, {0x01, 0x18, 0x00, 0x00}), complete,
                                                 bytes, nullptr);
    EXPECT_TRUE(complete);
    EXPECT_EQ(message, nullptr);
    EXPECT_EQ(bytes, ByteSequence({0x01, 0x18, 0x00, 0x00}));
}

// While the message is still incomplete, the decoder writes neither output, so the caller's true
// flag and its byte 0xAA survive unchanged.
TEST(SDLCDecoderTest, IncompleteMessageLeavesTheCompleteFlagAsTheCallerSetIt)
{
    SDLCDecoder decoder;
    bool complete = true;
    ByteSequence bytes{0xAA};
    const auto packets = outstationPackets(messageOf(0x13, 80));
    EXPECT_EQ(decoder.decodeOutstationFrame(info(1, 0, 0, packets[0]), complete, bytes, nullptr),
              nullptr);
    EXPECT_TRUE(complete);
    EXPECT_EQ(bytes, ByteSequence({0xAA}));
}

// Both an INFO frame with an empty I-field and an RR control frame are refused without creating an
// assembler.
TEST(SDLCDecoderTest, FramesWithoutAnIFieldStartNothing)
{
    SDLCDecoder decoder;
    ByteSequence bytes;
    EXPECT_FALSE(decoder.startOutstationMessage(info(1, 0, 0, ByteSequence()), bytes));
    EXPECT_FALSE(decoder.startOutstationMessage(control(1, FrameType::RR, 2), bytes));
    EXPECT_EQ(decoder.getNumberOfAssemblers(), 0u);
}

TEST(SDLCDecoderTest, TransponderLinkContinuationWrapsThePacketNumber)
{
    SDLCDecoder decoder;
    const ByteSequence message = messageOf(0x1D, 100);
    // The last argument makes the first packet number 255, which sits in I-field byte 2. The next
    // packet must therefore carry 0.
    const auto packets = transponderPackets(message, 5, 9, 255);
    ASSERT_EQ(packets.size(), 2u);
    ASSERT_EQ(packets[0][2], 255);
    ASSERT_EQ(packets[1][2], 0);
    EXPECT_FALSE(offerTransponder(decoder, info(5, 0, 3, packets[0])).complete);
    Outcome last = offerTransponder(decoder, info(5, 1, 3, packets[1]));
    EXPECT_TRUE(last.complete);
    EXPECT_EQ(last.bytes, message);
    EXPECT_EQ(decoder.getNumberOfAssemblers(), 0u);
}

TEST(SDLCDecoderTest, TransponderLinkContinuationNeedsPacketAndMessageNumbers)
{
    const ByteSequence message = messageOf(0x1D, 100);
    struct Case {
        const char* name;
        int byteIndex;
        std::uint8_t value;
    };
    // Byte 2 holds the packet number, so setting it to 2 skips from 0. Byte 3 is overwritten with
    // 8 to give another message number. Either change stops the second packet from joining.
    const Case cases[] = {{"packet number skipped", 2, 2}, {"other message number", 3, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SDLCDecoder decoder;
        auto packets = transponderPackets(message, 5, 9);
        offerTransponder(decoder, info(5, 0, 3, packets[0]));
        packets[1][c.byteIndex] = c.value;
        offerTransponder(decoder, info(5, 1, 3, packets[1]));
        // The first message still waits for its last packet.
        ASSERT_EQ(decoder.getNumberOfAssemblers(), 1u);
        EXPECT_EQ(decoder.assemblerAt(0)->getFrameCount(), 1);
    }
}

TEST(SDLCDecoderTest, TransponderLinkIFieldShorterThanTheHeaderStartsNothing)
{
    SDLCDecoder decoder;
    // I-fields of 1, 4 and 0 bytes are tried. In the next test the 5-byte field yields one message
    // byte, so the header is 4 bytes long and a 4-byte field carries no message.
    for (const ByteSequence& field :
         {ByteSequence{0x05}, ByteSequence{0x05, 0x00, 0x00, 0x09}, ByteSequence{}}) {
        Outcome outcome = offerTransponder(decoder, info(5, 0, 0, field));
        EXPECT_FALSE(outcome.complete);
        EXPECT_EQ(outcome.message, nullptr);
    }
    EXPECT_EQ(decoder.getNumberOfAssemblers(), 0u);
}

TEST(SDLCDecoderTest, TransponderLinkTakesTheReplyFlagFromTheCompletingFrame)
{
    // A one-byte message is an acknowledgement only when the first I-field byte allows it.
    testsupport::FakeTransponder transponder;
    // A FakeTransponder is passed in place of null. The field's last four bytes are identical in
    // both runs, so only the first byte decides whether an acknowledgement is built.
    for (std::uint8_t firstByte : {0x01, 0x05}) {
        SCOPED_TRACE(int(firstByte));
        SDLCDecoder decoder;
        bool complete = false;
        ByteSequence bytes;
        auto message = decoder.decodeTransponderFrame(
            info(5, 0, 0, {firstByte, 0x01, 0x00, 0x09, 0x3C}), complete, bytes, &transponder);
        EXPECT_TRUE(complete);
        EXPECT_EQ(bytes, ByteSequence({0x3C}));
        EXPECT_EQ(dynamic_cast<const TransponderAcknowledge*>(message.get()) != nullptr,
                  firstByte == 0x01);
    }
}

TEST(SDLCDecoderTest, OversizedMessageIsDroppedWhole)
{
    SDLCDecoder decoder;
    // At 1100 bytes, the assembler is discarded before the last packet arrives. The final frame is
    // therefore not complete and the list ends up empty.
    const auto packets = outstationPackets(messageOf(0x13, 1100));
    std::uint32_t ns = 0;
    Outcome last;
    for (const ByteSequence& packet : packets)
        last = offerOutstation(decoder, info(1, ns++ % 8, 0, packet));
    EXPECT_FALSE(last.complete);
    EXPECT_EQ(decoder.getNumberOfAssemblers(), 0u);
}

TEST(SDLCDecoderTest, DescribeAssemblerGivesTheMessageUnderWayNewestFirst)
{
    SDLCDecoder decoder;
    std::string text;
    EXPECT_FALSE(decoder.describeAssembler(0, text));

    const auto first = outstationPackets(messageOf(0x13, 70));
    const auto second = outstationPackets(messageOf(0x31, 70));
    // 012 octal is address 10. The timestamp's 250 milliseconds show as .25 in the text.
    offerOutstation(decoder, info(012, 0, 0, first[0], PrecisionTimestamp(13, 45, 10, 250)));
    offerOutstation(decoder, ui(0377, second[0]));

    // Index 1 is the older INFO message. The address is printed as three octal digits, so 012
    // appears as "012" and 0377 as "377".
    ASSERT_TRUE(decoder.describeAssembler(1, text));
    EXPECT_EQ(text, "Message address: 012\r\nTimestamp: 13:45:10.25\r\nFrame type: INFO\r\n"
                    "Frame Count: 1\r\n\r\nHex: " +
                        bytesToHex(messageOf(0x13, 63)));
    ASSERT_TRUE(decoder.describeAssembler(0, text));
    EXPECT_EQ(text, "Message address: 377\r\nTimestamp: 09:05:07.04\r\nFrame type: UI\r\n"
                    "Frame Count: 1\r\n\r\nHex: " +
                        bytesToHex(messageOf(0x31, 63)));
    // An index one past the two assemblers returns false, just as index 0 does on an empty list.
    EXPECT_FALSE(decoder.describeAssembler(2, text));

    decoder.clear();
    EXPECT_EQ(decoder.getNumberOfAssemblers(), 0u);
    EXPECT_FALSE(decoder.describeAssembler(0, text));
}
