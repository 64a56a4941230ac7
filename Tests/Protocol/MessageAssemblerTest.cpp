/*
 * Tests MessageAssembler, which joins link packets into whole messages. Every packet goes through
 * add, which picks addLccPacket or addPacket by the assembler's mode. add also snapshots the
 * header fields and the acceptance flag into a Result. Packets come from the packettest helpers
 * and MessagePacketizer. One assembler is fed a sequence of calls, because it keeps a partial
 * message in its buffer between calls. The tests cover round trips in each mode, refusal in other
 * modes, packet-numbering rules, and recovery from lost, repeated, reordered, short and oversized
 * packets.
 */
#include "Protocol/Frames/MessageAssembler.h"
#include "Protocol/Frames/MessagePacketizer.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "Protocol/PacketHelpers.h"

using namespace packettest;

namespace {

// What one call of the assembler handed out.
struct Result {
    // True only on the call that finishes a message; message is filled only then.
    bool complete = false;
    ByteSequence message;
    bool accepted = false;
    std::uint32_t headerByte3 = 0;
    std::int32_t lastPacketNumber = 0;
    bool sequenceError = false;
    std::uint8_t headerByte0 = 0;
    std::uint8_t headerByte1 = 0;
};

Result add(MessageAssembler& assembler, const ByteSequence& packet)
{
    Result r;
    // A fresh header on each call, so no field from an earlier call can leak into this Result.
    PacketHeader header;
    // Each entry point refuses the other's modes (see WrongModeWritesNothing), so the wrapper must
    // pick by mode.
    if (MessageAssembler::isLccLink(assembler.getMode()))
        r.complete = assembler.addLccPacket(packet, r.message, header);
    else
        r.complete = assembler.addPacket(packet, r.message, header);
    // Read right after the add, so it reports this packet's verdict.
    r.accepted = assembler.wasAccepted();
    r.headerByte3 = header.headerByte3;
    r.lastPacketNumber = header.lastPacketNumber;
    r.sequenceError = header.sequenceError;
    r.headerByte0 = header.headerByte0;
    r.headerByte1 = header.headerByte1;
    return r;
}

// Every completed message, in order.
std::vector<Result> feed(MessageAssembler& assembler, const std::vector<ByteSequence>& packets)
{
    std::vector<Result> done;
    for (const ByteSequence& packet : packets) {
        Result r = add(assembler, packet);
        // Unfinished and refused calls are dropped, so tests count messages with done.size().
        if (r.complete)
            done.push_back(r);
    }
    return done;
}

MessageAssembler assemblerIn(std::int32_t mode)
{
    MessageAssembler assembler;
    // Modes are given as plain integers and cast, so tests can loop over numbers, including ones
    // the assembler refuses.
    assembler.setMode(static_cast<OperatingMode>(mode));
    return assembler;
}

std::vector<ByteSequence> concat(std::vector<ByteSequence> a, const std::vector<ByteSequence>& b)
{
    // a is a copy, so the caller's vector is left as it was.
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

// ---- Round trips

TEST(Assembler, RoundTripInEveryMode)
{
    struct ModeCase {
        std::int32_t mode;
        // true for modes whose packets carry the routing header (built by headerPackets), false
        // for modes built by outstationPackets.
        bool header;
    };
    const ModeCase modes[] = {{1, false}, {3, false}, {10, false}, {2, true},
                              {4, true},  {5, true},  {7, true}};
    for (const ModeCase& m : modes) {
        MessageAssembler assembler = assemblerIn(m.mode);
        for (std::size_t length : kLengths) {
            SCOPED_TRACE(testing::Message() << "mode " << m.mode << ", length " << length);
            const ByteSequence bytes = message(m.header ? 0xB6 : 0x31, length);
            const auto packets = m.header ? headerPackets(bytes) : outstationPackets(bytes);
            std::vector<Result> results;
            for (std::size_t i = 0; i < packets.size(); ++i) {
                Result r = add(assembler, packets[i]);
                EXPECT_TRUE(r.accepted);
                // A message must stay open until its last packet and complete on exactly that
                // call.
                EXPECT_EQ(r.complete, i + 1 == packets.size());
                if (r.complete)
                    results.push_back(r);
            }
            ASSERT_EQ(results.size(), 1u);
            EXPECT_EQ(results[0].message, bytes);
            EXPECT_FALSE(results[0].sequenceError);
            // Completing a message leaves nothing behind for the next one.
            EXPECT_TRUE(assembler.getBuffer().empty());
            if (m.header) {
                // headerPackets sets header byte 3 to 0x2A and numbers packets from 0, so the last
                // number is the packet count minus one.
                EXPECT_EQ(results[0].headerByte3, 0x2Au);
                EXPECT_EQ(results[0].lastPacketNumber,
                          static_cast<std::int32_t>(packets.size() - 1));
            } else {
                EXPECT_EQ(results[0].headerByte3, 0u);
                EXPECT_EQ(results[0].lastPacketNumber, 0);
            }
            // Only modes 5 and 7 are checked for the routing bytes 0x0C 0x01 in the returned
            // header.
            if (m.mode == 5 || m.mode == 7) {
                EXPECT_EQ(results[0].headerByte0, 0x0C);
                EXPECT_EQ(results[0].headerByte1, 0x01);
            }
        }
    }
}

TEST(Assembler, WrongModeWritesNothing)
{
    for (std::int32_t mode : {0, 6, 8, 9, 11}) {
        MessageAssembler assembler = assemblerIn(mode);
        ByteSequence message;
        PacketHeader header;
        // The preset 99 shows that a refused call leaves the header untouched.
        header.headerByte3 = 99;
        EXPECT_FALSE(assembler.addPacket(ByteSequence{0x31}, message, header));
        EXPECT_FALSE(assembler.addLccPacket(ByteSequence{1, 1, 0, 1, 0x21}, message, header));
        EXPECT_EQ(header.headerByte3, 99u);
        EXPECT_TRUE(message.empty());
    }
    // The LCC entry point serves the LCC link only, and the other entry point not the LCC link.
    MessageAssembler transponder = assemblerIn(2);
    ByteSequence message;
    PacketHeader header;
    EXPECT_FALSE(transponder.addLccPacket(ByteSequence{1, 1, 0, 1, 0x21}, message, header));
    MessageAssembler lcc = assemblerIn(7);
    EXPECT_FALSE(lcc.addPacket(ByteSequence{1, 1, 0, 1, 0x21}, message, header));

    MessageAssembler fresh;
    // A default-constructed assembler is Off.
    EXPECT_EQ(fresh.getMode(), OperatingMode::Off);
    fresh.setLccTransponderMode();
    EXPECT_EQ(fresh.getMode(), OperatingMode::LccTransponder);
    fresh.setInstationLccMode();
    EXPECT_EQ(fresh.getMode(), OperatingMode::InstationLcc);
}

// ---- Sequence numbers of the header form

TEST(Assembler, SequenceErrorRules)
{
    auto packet = [](std::uint8_t number, std::uint8_t code) {
        // Layout: two routing bytes, packet number, header byte 3, code, one data byte. The joined
        // message keeps the code once plus one data byte per packet, hence 1 + count.
        return ByteSequence{0x0C, 0x01, number, 0x2A, code, 0x55};
    };
    struct SequenceCase {
        const char* name;
        std::vector<std::uint8_t> numbers;
        bool transponderError;
        bool lccError;
    };
    // Numbering must start at 0 and rise by one. Only the LCC modes let a later packet numbered 0
    // pass unflagged, as in "0, 1, 0" and "0, 0". "254, 255, 0" is flagged in both because it does
    // not start at 0.
    const SequenceCase cases[] = {
        {"0, 1, 2", {0, 1, 2}, false, false},
        {"0, 2", {0, 2}, true, true},
        {"0, 1, 0", {0, 1, 0}, true, false},
        {"0, 0", {0, 0}, true, false},
        {"7, 8", {7, 8}, true, true},
        {"1 alone", {1}, true, true},
        {"254, 255, 0", {254, 255, 0}, true, true},
        {"0, 1, 1 (repeated)", {0, 1, 1}, true, true},
        {"1, 0 (out of order)", {1, 0}, true, true},
    };
    for (const SequenceCase& c : cases) {
        for (std::int32_t mode : {2, 4, 5, 7}) {
            SCOPED_TRACE(testing::Message() << c.name << ", mode " << mode);
            // Modes 5 and 7 are taken as the LCC ones.
            const bool lcc = mode >= 5;
            std::vector<ByteSequence> packets;
            for (std::size_t i = 0; i < c.numbers.size(); ++i)
                packets.push_back(packet(c.numbers[i], i + 1 == c.numbers.size() ? 0xB6 : 0xB7));
            MessageAssembler assembler = assemblerIn(mode);
            const std::vector<Result> done = feed(assembler, packets);
            ASSERT_EQ(done.size(), 1u);
            EXPECT_EQ(done[0].sequenceError, lcc ? c.lccError : c.transponderError);
            // The reported number is the final packet's number, even when the sequence is flagged.
            EXPECT_EQ(done[0].lastPacketNumber, c.numbers.back());
            EXPECT_EQ(done[0].message.size(), 1 + c.numbers.size());
        }
    }
}

TEST(Assembler, ContinuedNumberingFromSevenIsASequenceError)
{
    const ByteSequence bytes = message(0x1D, 101);
    for (std::int32_t mode : {2, 7}) {
        MessageAssembler assembler = assemblerIn(mode);
        // The bytes arrive whole despite the flag: the flag marks the numbering, not the data.
        // Here two packets numbered 7 and 8.
        const std::vector<Result> done = feed(assembler, headerPackets(bytes, 7, true));
        ASSERT_EQ(done.size(), 1u);
        EXPECT_EQ(done[0].message, bytes);
        EXPECT_TRUE(done[0].sequenceError);
        EXPECT_EQ(done[0].lastPacketNumber, 8);
    }
}

// ---- Lost, repeated and out-of-order packets

TEST(Assembler, LostLastPacketDoesNotLoseTheNextMessage)
{
    const ByteSequence first = message(0x31, 200);
    const ByteSequence second = message(0x30, 8);
    const ByteSequence third = message(0x31, 100);

    // Outstation form: the last packet of the first message is lost.
    {
        // Dropping the final packet leaves the first message open. The second message's other code
        // replaces it, and the third, with the first's code, comes through intact.
        auto lost = outstationPackets(first);
        lost.pop_back();
        MessageAssembler assembler = assemblerIn(1);
        const auto done = feed(
            assembler, concat(concat(lost, outstationPackets(second)), outstationPackets(third)));
        ASSERT_EQ(done.size(), 2u);
        EXPECT_EQ(done[0].message, second);
        EXPECT_TRUE(done[0].accepted);
        EXPECT_EQ(done[1].message, third);
    }
    // Header form, both header assemblers.
    for (std::int32_t mode : {2, 5}) {
        // b's first packet, with another code, replaces the partial a and starts cleanly at 0, so
        // no sequence error is raised.
        const ByteSequence a = message(0xB6, 300);
        const ByteSequence b = message(0x1D, 70);
        auto lost = headerPackets(a);
        lost.pop_back();
        MessageAssembler assembler = assemblerIn(mode);
        const auto done = feed(assembler, concat(lost, headerPackets(b)));
        ASSERT_EQ(done.size(), 1u);
        EXPECT_EQ(done[0].message, b);
        EXPECT_FALSE(done[0].sequenceError);
    }
}

TEST(Assembler, APacketOfAnotherCodeReplacesThePartialMessage)
{
    // Outstation form: the partial message is dropped and the packet begins the next one.
    {
        MessageAssembler assembler = assemblerIn(3);
        const Result partial = add(assembler, ByteSequence{0xB1, 1, 2});
        EXPECT_TRUE(partial.accepted);
        EXPECT_FALSE(partial.complete);
        // A single-packet message of another code completes on its own and discards the open 0xB1
        // message.
        const Result single = add(assembler, ByteSequence{0x30, 7});
        EXPECT_TRUE(single.accepted);
        ASSERT_TRUE(single.complete);
        EXPECT_EQ(single.message, (ByteSequence{0x30, 7}));

        add(assembler, ByteSequence{0xB1, 1});
        const Result begun = add(assembler, ByteSequence{0xB3, 2});
        EXPECT_TRUE(begun.accepted);
        EXPECT_FALSE(begun.complete);
        // The buffer holds 0x33 for the packet sent as 0xB3, so the stored code drops bit 7. The
        // final 0x33 packet then appends only its data.
        EXPECT_EQ(assembler.getBuffer(), (ByteSequence{0x33, 2}));
        const Result joined = add(assembler, ByteSequence{0x33, 3});
        ASSERT_TRUE(joined.complete);
        EXPECT_EQ(joined.message, (ByteSequence{0x33, 2, 3}));
    }
    // Header form: routing bytes, message number and numbering come from the new first packet.
    for (std::int32_t mode : {2, 4, 5, 7}) {
        SCOPED_TRACE(mode);
        MessageAssembler assembler = assemblerIn(mode);
        add(assembler, ByteSequence{0x0C, 0x01, 0x00, 0x11, 0xB7, 1});
        add(assembler, ByteSequence{0x0C, 0x01, 0x01, 0x11, 0xB7, 2});
        const Result begun = add(assembler, ByteSequence{0x0D, 0x02, 0x00, 0x12, 0x1C, 3});
        EXPECT_TRUE(begun.accepted);
        EXPECT_FALSE(begun.complete);
        const Result joined = add(assembler, ByteSequence{0x0D, 0x02, 0x01, 0x12, 0x1D, 4});
        EXPECT_TRUE(joined.accepted);
        ASSERT_TRUE(joined.complete);
        EXPECT_EQ(joined.message, (ByteSequence{0x1D, 3, 4}));
        EXPECT_EQ(joined.headerByte3, 0x12u);
        // Numbering restarts with the new first packet: 0 then 1, with no flag. Header byte 3 also
        // comes from the new message.
        EXPECT_EQ(joined.lastPacketNumber, 1);
        EXPECT_FALSE(joined.sequenceError);
        if (mode >= 5) {
            EXPECT_EQ(joined.headerByte0, 0x0D);
            EXPECT_EQ(joined.headerByte1, 0x02);
        }
    }
}

// Two messages of one code numbered alike: the third packet of the second joined to the first two
// of the first would pass the numbering check; its other message number gives it away.
TEST(Assembler, APacketOfAnotherMessageIsFlaggedInTheHeaderForm)
{
    for (std::int32_t mode : {2, 7}) {
        SCOPED_TRACE(mode);
        MessageAssembler assembler = assemblerIn(mode);
        const ByteSequence bytes = message(0x23, 140);
        // The two packetizers differ only in the byte that comes back as header byte 3 (0x2A
        // versus 0x2B), so swapping packet 2 keeps the numbering intact.
        MessagePacketizer first(bytes, 0x0C, 0x01, 0x2A, 0, false);
        MessagePacketizer second(bytes, 0x0C, 0x01, 0x2B, 0, false);
        std::vector<ByteSequence> packets = packetsOf(first);
        const std::vector<ByteSequence> other = packetsOf(second);
        ASSERT_EQ(packets.size(), 3u);
        packets[2] = other[2];
        const std::vector<Result> done = feed(assembler, packets);
        ASSERT_EQ(done.size(), 1u);
        EXPECT_TRUE(done[0].sequenceError);
        // The second message, fed whole afterwards, completes unflagged, so the flag does not
        // carry over.
        EXPECT_EQ(feed(assembler, packetsOf(second))[0].sequenceError, false);
    }
}

TEST(Assembler, LostFirstPacketIsFlaggedInTheHeaderForm)
{
    const ByteSequence bytes = message(0xB6, 200);
    auto packets = headerPackets(bytes);
    packets.erase(packets.begin());
    MessageAssembler assembler = assemblerIn(2);
    const auto done = feed(assembler, packets);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_TRUE(done[0].sequenceError);
    // Each packet carries the code plus up to 59 more bytes (60 in the first, as
    // CodesWithoutContinuation shows). Losing the first packet loses 59 data bytes, while the
    // second packet's code fills the code's place.
    EXPECT_EQ(done[0].message.size(), bytes.size() - 59);
}

TEST(Assembler, RepeatedAndReorderedPacketsInTheHeaderForm)
{
    const ByteSequence bytes = message(0xB6, 200);
    const auto packets = headerPackets(bytes);
    ASSERT_EQ(packets.size(), 4u);
    {
        MessageAssembler assembler = assemblerIn(4);
        const auto done =
            feed(assembler, {packets[0], packets[1], packets[1], packets[2], packets[3]});
        ASSERT_EQ(done.size(), 1u);
        EXPECT_TRUE(done[0].sequenceError);
        // The repeated packet's 59 data bytes are joined a second time.
        EXPECT_EQ(done[0].message.size(), bytes.size() + 59);
    }
    {
        MessageAssembler assembler = assemblerIn(4);
        const auto done = feed(assembler, {packets[0], packets[2], packets[1], packets[3]});
        ASSERT_EQ(done.size(), 1u);
        EXPECT_TRUE(done[0].sequenceError);
        // Reordered data is joined in arrival order, so the bytes differ even though the length
        // matches.
        EXPECT_NE(done[0].message, bytes);
    }
    // A packet repeated after the message completed begins nothing that lasts: it is a final
    // packet and comes out as a message of its own, flagged.
    {
        MessageAssembler assembler = assemblerIn(2);
        const auto done =
            feed(assembler, {packets[0], packets[1], packets[2], packets[3], packets[3]});
        ASSERT_EQ(done.size(), 2u);
        EXPECT_EQ(done[0].message, bytes);
        // The repeated final packet is numbered 3, not 0, and so is flagged.
        EXPECT_TRUE(done[1].sequenceError);
    }
}

TEST(Assembler, CodesWithoutContinuationCompleteWithEveryPacket)
{
    const ByteSequence bytes = message(0x21, 100);  // no continuation code
    MessageAssembler assembler = assemblerIn(2);
    const auto done = feed(assembler, headerPackets(bytes));
    ASSERT_EQ(done.size(), 2u);
    // A code without continuation ends the message at its first packet, 60 bytes.
    EXPECT_EQ(done[0].message, bytes.mid(0, 60));
    EXPECT_FALSE(done[0].sequenceError);
    EXPECT_TRUE(done[1].sequenceError);  // its first packet is numbered 1
}

TEST(Assembler, ShortPacketsClearTheAssembler)
{
    const auto packets = headerPackets(message(0xB6, 200));
    for (std::int32_t mode : {2, 7}) {
        MessageAssembler assembler = assemblerIn(mode);
        add(assembler, packets[0]);
        EXPECT_FALSE(assembler.getBuffer().empty());
        // Four bytes are below the header-form minimum of five, so the packet is refused and the
        // partial message is cleared.
        const Result r = add(assembler, ByteSequence{0x0C, 0x01, 0x01, 0x2A});
        EXPECT_FALSE(r.accepted);
        EXPECT_FALSE(r.complete);
        EXPECT_TRUE(assembler.getBuffer().empty());
        // A 5-byte packet (no data) is taken.
        const Result five = add(assembler, ByteSequence{0x0C, 0x01, 0x00, 0x2A, 0x21});
        EXPECT_TRUE(five.accepted);
        EXPECT_TRUE(five.complete);
        EXPECT_EQ(five.message, ByteSequence{0x21});
    }
    MessageAssembler outstation = assemblerIn(1);
    add(outstation, outstationPackets(message(0x31, 100))[0]);
    // An empty packet is refused and clears the buffer; a one-byte packet afterwards is a whole
    // message by itself.
    const Result r = add(outstation, ByteSequence{});
    EXPECT_FALSE(r.accepted);
    EXPECT_TRUE(outstation.getBuffer().empty());
    EXPECT_EQ(add(outstation, ByteSequence{0x01}).message, ByteSequence{0x01});
}

TEST(Assembler, MessagesOverTheLimitAreDroppedWhole)
{
    // Outstation form: 1024 bytes pass; 1025 are dropped, and none of the rest of the oversized
    // message comes out as a message of its own.
    for (std::size_t extra : {1u, 64u, 200u}) {
        SCOPED_TRACE(extra);
        const ByteSequence limit = message(0x31, 1024);
        const ByteSequence over = message(0x31, 1024 + extra);
        const ByteSequence next = message(0x33, 10);
        MessageAssembler assembler = assemblerIn(3);
        const auto done =
            feed(assembler, concat(concat(outstationPackets(over), outstationPackets(limit)),
                                   outstationPackets(next)));
        ASSERT_EQ(done.size(), 2u);
        EXPECT_EQ(done[0].message, limit);
        EXPECT_EQ(done[1].message, next);
    }
    // Header form alike.
    for (std::int32_t mode : {2, 5}) {
        const ByteSequence over = message(0xB2, 1300);
        const ByteSequence limit = message(0xB2, 1024);
        MessageAssembler assembler = assemblerIn(mode);
        std::vector<Result> all;
        for (const ByteSequence& packet : headerPackets(over)) {
            const Result r = add(assembler, packet);
            EXPECT_FALSE(r.complete);
            all.push_back(r);
        }
        // The final packet of the oversized header-form message is refused rather than completing.
        EXPECT_FALSE(all.back().accepted);
        const auto done = feed(assembler, headerPackets(limit));
        ASSERT_EQ(done.size(), 1u);
        EXPECT_EQ(done[0].message, limit);
    }
    // An oversized message whose last packet is lost: the next message of another code still comes.
    {
        // The oversized message never ends, yet the next message with another code still starts
        // afresh.
        auto packets = outstationPackets(message(0x31, 1300));
        packets.pop_back();
        MessageAssembler assembler = assemblerIn(1);
        const auto done = feed(assembler, concat(packets, outstationPackets(message(0x30, 8))));
        ASSERT_EQ(done.size(), 1u);
        EXPECT_EQ(done[0].message, message(0x30, 8));
    }
}

TEST(Assembler, AnyPacketsAreReadWithinTheirEnd)
{
    // Random packets of every short length in every mode; the sanitizers watch the reads.
    std::mt19937 random(11);
    for (std::int32_t mode : {1, 2, 3, 4, 5, 7, 10}) {
        MessageAssembler assembler = assemblerIn(mode);
        for (int i = 0; i < 3000; ++i) {
            ByteSequence packet;
            const std::size_t length = random() % 70;
            for (std::size_t j = 0; j < length; ++j)
                packet.append(static_cast<std::uint8_t>(j == 4 && random() % 2 ? 0xB7 : random()));
            const Result r = add(assembler, packet);
            // After every call, refused or not, the buffer stays within kMaxMessageSize.
            EXPECT_LE(assembler.getBuffer().size(), MessageAssembler::kMaxMessageSize);
            if (r.complete) {
                EXPECT_TRUE(r.accepted);
                EXPECT_LE(r.message.size(), MessageAssembler::kMaxMessageSize);
            }
        }
    }
}

TEST(Assembler, ClearDropsThePartialMessage)
{
    const auto packets = outstationPackets(message(0x31, 100));
    MessageAssembler assembler = assemblerIn(1);
    add(assembler, packets[0]);
    // clear discards the first packet, so the same message fed again comes out exact, with no
    // leftover bytes in front.
    assembler.clear();
    const auto done = feed(assembler, outstationPackets(message(0x31, 100)));
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].message, message(0x31, 100));
}
