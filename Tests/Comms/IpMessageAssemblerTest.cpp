/*
 * Pins down how IpMessageAssembler cuts a byte stream into frames, which IpMessagePacketizer
 * builds: a four-byte big-endian length, a two-byte protocol identifier, the message, a
 * sixteen-byte digest field and a four-byte delimiter. Each assemble call reports one status, the
 * output bytes, the delimiter position and, where unwrapping ran, its result. The caller then
 * drops a count from the front of its pending bytes that depends on the status, and both consumed
 * and consumedBy compute that count. The stream tests feed bytes read by read and check that good
 * frames survive noise, bad frames and splits, and that IpReceiveBuffer gives the same results as
 * a plain byte string.
 */
#include "Comms/Ip/IpMessageAssembler.h"
#include "Comms/Ip/IpMessagePacketizer.h"
#include "Comms/Ip/IpReceiveBuffer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The four bytes that close a frame; the position the assembler reports points at their first
// byte.
const ByteSequence Delimiter{0x9B, 0x40, 0x64, 0x4F};

// The default identifier 0x8001 is the outstation one, and 0x8000 marks LCC frames. A one-byte
// message gives a 27-byte frame: 4 length, 2 identifier, 1 message, 16 digest and 4 delimiter
// bytes.
ByteSequence frame(const ByteSequence& message, std::uint16_t pid = 0x8001)
{
    return IpMessagePacketizer(message, pid).getFrame();
}

ByteSequence join(std::initializer_list<ByteSequence> parts)
{
    ByteSequence all;
    for (const ByteSequence& p : parts)
        all.append(p);
    return all;
}

// Writes a raw 32-bit length field, high word first, so tests can announce lengths that do not fit
// the bytes that follow.
ByteSequence lengthField(std::uint32_t value)
{
    ByteSequence bytes;
    bytes.appendWordBigEndian(static_cast<std::uint16_t>(value >> 16));
    bytes.appendWordBigEndian(static_cast<std::uint16_t>(value));
    return bytes;
}

struct Outcome {
    int status;
    ByteSequence output;
    std::int32_t position;
    std::int32_t libraryResult;
};

// Starts position at -99 and libraryResult at -2, so a field the assembler leaves unwritten shows
// up against the expected table.
Outcome assemble(IpMessageAssembler& assembler, const ByteSequence& bytes, bool expectLcc = false)
{
    Outcome o{-99, {}, -99, -2};
    o.status = assembler.assemble(bytes, o.output, o.position, o.libraryResult, expectLcc);
    return o;
}

// What the stations drop from their pending bytes for each status.
std::size_t consumed(const Outcome& o, std::size_t pending)
{
    // Complete and Bad take everything pending. CompleteWithMore takes one whole frame, its
    // message plus 26 framing bytes (1 + 26 = 27). The statuses that found a delimiter take
    // through it, position + 4. NoDelimiter drops a fixed 1024 bytes, and Incomplete drops nothing
    // so the next read can finish the frame.
    switch (o.status) {
    case IpMessageAssembler::Complete:
    case IpMessageAssembler::Bad:
        return pending;
    case IpMessageAssembler::CompleteWithMore:
        return o.output.size() + 26;
    case IpMessageAssembler::BadWithMore:
    case IpMessageAssembler::DelimiterTooEarly:
    case IpMessageAssembler::TooLong:
        return static_cast<std::size_t>(o.position) + 4;
    case IpMessageAssembler::NoDelimiter:
        return 1024;
    default:
        return 0;
    }
}

}  // namespace

TEST(IpMessageAssembler, StatusTable)
{
    const ByteSequence valid = frame(ByteSequence{0x11});
    const ByteSequence lcc = frame(ByteSequence{0x11}, 0x8000);
    ByteSequence badDigest = valid;
    // Byte 10 lies inside the digest field, which starts after 4 length, 2 identifier and 1
    // message bytes and must be zero.
    badDigest[10] = 0x01;
    // Announces 30 bytes, which puts the delimiter at 30, but it comes at 10.
    ByteSequence tooEarly = join({lengthField(30), ByteSequence(6, 0x00), Delimiter});
    // A length of 3 puts the frame's end at byte 7, yet the delimiter sits at 10, with one byte
    // after it.
    ByteSequence afterEnd =
        join({lengthField(3), ByteSequence(6, 0x00), Delimiter, ByteSequence{1}});
    // 1100 bytes with no delimiter at all, more than the 1024-byte frame limit.
    ByteSequence noDelimiterLong = join({lengthField(0x10), ByteSequence(1096, 0x00)});
    // A 998-byte message is the largest: 998 + 26 = 1024, the frame limit.
    ByteSequence bigFrame = frame(ByteSequence(998, 0x33));
    // 1021 announced plus the 4 length bytes gives 1025, one over the limit, although a delimiter
    // follows soon.
    ByteSequence overLengthWithDelimiter = join({lengthField(1021), ByteSequence(4, 1), Delimiter});
    // The delimiter only comes after 4 + 1100 bytes, at 1104, past the 1024 limit; five bytes
    // trail it.
    ByteSequence lateDelimiter =
        join({lengthField(16), ByteSequence(1100, 0), Delimiter, ByteSequence(5, 1)});

    struct Case {
        const char* what;
        ByteSequence bytes;
        bool expectLcc;
        int status;
        ByteSequence output;
        std::int32_t position;
        std::int32_t libraryResult;  // -2: not written
    };
    // Status numbers as the table uses them: 0 Complete, 1 Incomplete, 2 Bad, 3 CompleteWithMore,
    // 4 BadWithMore, 5 DelimiterTooEarly, 6 TooLong, 7 NoDelimiter. Position -1 means no delimiter
    // was reported. A library result of -1 means a wrong identifier, 4 a non-zero digest, and 2 a
    // frame too short to unwrap.
    const Case cases[] = {
        {"three bytes", ByteSequence{0, 0, 0}, false, 1, ByteSequence{0, 0, 0}, -1, -2},
        {"nothing", ByteSequence{}, false, 1, ByteSequence{}, -1, -2},
        {"first ten bytes of a frame", valid.mid(0, 10), false, 1, valid.mid(0, 10), -1, -2},
        {"one frame", valid, false, 0, ByteSequence{0x11}, 23, -2},
        {"two frames", join({valid, valid}), false, 3, ByteSequence{0x11}, 23, -2},
        {"LCC frame where 0x8001 is expected", lcc, false, 2, lcc, 23, -1},
        {"LCC frame and more", join({lcc, valid}), false, 4, lcc, 23, -1},
        {"LCC frame on the LCC link", lcc, true, 0, ByteSequence{0x11}, 23, -2},
        {"outstation frame on the LCC link", valid, true, 2, valid, 23, -1},
        {"digest field not zero", badDigest, false, 2, badDigest, 23, 4},
        {"digest field not zero, more follows", join({badDigest, ByteSequence{0}}), false, 4,
         badDigest, 23, 4},
        {"length 2000 and no delimiter", join({lengthField(2000), ByteSequence(8, 0)}), false, 2,
         join({lengthField(2000), ByteSequence(8, 0)}), -1, -2},
        {"no delimiter in 1100 bytes", noDelimiterLong, false, 7, noDelimiterLong.mid(0, 1024), -1,
         -2},
        {"delimiter before the announced end", tooEarly, false, 5, tooEarly, 10, -2},
        {"delimiter after the announced end", afterEnd, false, 4, afterEnd, 10, -2},
        {"largest frame", bigFrame, false, 0, ByteSequence(998, 0x33), 1020, -2},
        {"announced length over the limit", overLengthWithDelimiter, false, 6,
         overLengthWithDelimiter, 8, -2},
        {"delimiter beyond 1024 bytes", lateDelimiter, false, 6, lateDelimiter.mid(0, 1108), 1104,
         -2},
        {"announced length above 2^31", join({lengthField(0x80000000u), ByteSequence(4, 0)}), false,
         2, join({lengthField(0x80000000u), ByteSequence(4, 0)}), -1, -2},
        {"announced length -1 with a delimiter", join({lengthField(0xFFFFFFFFu), Delimiter}), false,
         6, join({lengthField(0xFFFFFFFFu), Delimiter}), 4, -2},
        {"frame too short to unwrap", join({lengthField(4), Delimiter}), false, 2,
         join({lengthField(4), Delimiter}), 4, 2},
    };
    // One assembler runs every case in turn, so each result must hold whatever the earlier calls
    // left behind.
    IpMessageAssembler assembler;
    for (const Case& c : cases) {
        const Outcome o = assemble(assembler, c.bytes, c.expectLcc);
        EXPECT_EQ(o.status, c.status) << c.what;
        EXPECT_EQ(o.output, c.output) << c.what;
        EXPECT_EQ(o.position, c.position) << c.what;
        EXPECT_EQ(o.libraryResult, c.libraryResult) << c.what;
    }
}

TEST(IpMessageAssembler, AFrameSplitOverReadsIsWaitedFor)
{
    const ByteSequence message{0x21, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    const ByteSequence whole = frame(message);
    // Every cut point from 1 to 36 of the 37-byte frame (11 + 26) must wait, echo the partial
    // bytes, and complete once the rest is appended.
    for (std::size_t cut = 1; cut < whole.size(); ++cut) {
        IpMessageAssembler assembler;
        ByteSequence pending = whole.mid(0, cut);
        Outcome o = assemble(assembler, pending);
        ASSERT_EQ(o.status, IpMessageAssembler::Incomplete) << "cut at " << cut;
        EXPECT_EQ(o.output, pending);
        pending.append(whole.tail(cut));
        o = assemble(assembler, pending);
        EXPECT_EQ(o.status, IpMessageAssembler::Complete) << "cut at " << cut;
        EXPECT_EQ(o.output, message);
    }
}

TEST(IpMessageAssembler, AStreamOfFramesAndGarbageIsCutAsTheStationsConsumeIt)
{
    // Several frames per read, bad frames between them, a frame split over reads.
    const ByteSequence a = frame(ByteSequence{0x31, 0xAA});
    // A 600-byte message gives a 626-byte frame, so with 512-byte reads each copy of it spans a
    // read boundary.
    const ByteSequence b = frame(ByteSequence(600, 0x42));
    const ByteSequence wrongPid = frame(ByteSequence{0x55}, 0x8000);
    // Ten bytes that announce 30 and carry the delimiter at 6; this gives DelimiterTooEarly and is
    // dropped through the delimiter.
    const ByteSequence junk = join({lengthField(30), ByteSequence{1, 2}, Delimiter});
    const ByteSequence stream = join({a, a, wrongPid, b, junk, a, b});
    // A frame followed by more bytes gives 3, the wrong identifier gives 4 and the junk gives 5.
    // Only the last frame, with nothing after it, gives 0.
    const std::vector<int> expectedStatuses = {3, 3, 4, 3, 5, 3, 0};

    IpMessageAssembler assembler;
    ByteSequence pending;
    std::vector<int> statuses;
    std::vector<ByteSequence> messages;
    for (std::size_t offset = 0; offset < stream.size(); offset += 512) {
        pending.append(stream.mid(offset, 512));
        for (;;) {
            const Outcome o = assemble(assembler, pending);
            if (o.status == IpMessageAssembler::Incomplete)
                break;
            statuses.push_back(o.status);
            if (o.status == IpMessageAssembler::Complete ||
                o.status == IpMessageAssembler::CompleteWithMore)
                messages.push_back(o.output);
            // Drops what a station would drop; Incomplete has already left the loop, so this count
            // is never 0 here.
            pending.eraseFront(consumed(o, pending.size()));
            if (pending.empty())
                break;
        }
    }
    EXPECT_TRUE(pending.empty());
    EXPECT_EQ(statuses, expectedStatuses);
    const std::vector<ByteSequence> expectedMessages = {
        ByteSequence{0x31, 0xAA}, ByteSequence{0x31, 0xAA}, ByteSequence(600, 0x42),
        ByteSequence{0x31, 0xAA}, ByteSequence(600, 0x42)};
    EXPECT_EQ(messages, expectedMessages);
}

TEST(IpMessageAssembler, ValidFramesBehindMoreThan1024PendingBytesAreKept)
{
    // A station that falls behind may hold more than 1024 bytes of good frames.
    const ByteSequence small = frame(ByteSequence{0x11});
    ByteSequence pending;
    // Grows in 27-byte frames until it passes 1100 bytes (41 frames, 1107 bytes), well over the
    // 1024-byte NoDelimiter cut.
    while (pending.size() <= 1100)
        pending.append(small);
    IpMessageAssembler assembler;
    const Outcome o = assemble(assembler, pending);
    EXPECT_EQ(o.status, IpMessageAssembler::CompleteWithMore);
    EXPECT_EQ(o.output, ByteSequence{0x11});
}

TEST(IpMessageAssembler, AMessageHoldingTheDelimiterBytesIsStillAFrame)
{
    const ByteSequence message = join({ByteSequence{0x21}, Delimiter, ByteSequence{0x01}});
    IpMessageAssembler assembler;
    const Outcome o = assemble(assembler, frame(message));
    EXPECT_EQ(o.status, IpMessageAssembler::Complete);
    EXPECT_EQ(o.output, message);
    // 28 is 4 length + 2 identifier + 6 message + 16 digest bytes. The delimiter copy inside the
    // message, at offset 7, is not taken as the end.
    EXPECT_EQ(o.position, 6 + 6 + 16);
}

TEST(IpMessageAssembler, UnwrapChecksTheProtocolIdentifier)
{
    IpMessageAssembler assembler;
    ByteSequence output;
    // unwrap returns 0 and the message for an outstation frame. For an unknown identifier it
    // returns -1 and copies the whole frame to output on either kind of link. A frame cut to 20
    // bytes gives 2.
    EXPECT_EQ(assembler.unwrap(frame(ByteSequence{0x11}), output, false), 0);
    EXPECT_EQ(output, ByteSequence{0x11});
    const ByteSequence odd = frame(ByteSequence{0x11}, 0x9001);
    EXPECT_EQ(assembler.unwrap(odd, output, false), -1);
    EXPECT_EQ(output, odd);
    EXPECT_EQ(assembler.unwrap(odd, output, true), -1);
    const ByteSequence truncated = frame(ByteSequence{0x11}).mid(0, 20);
    EXPECT_EQ(assembler.unwrap(truncated, output, false), 2);
    EXPECT_EQ(output, truncated);
}

TEST(IpMessageAssembler, ConsumedByFollowsTheStatusTable)
{
    struct Case {
        int status;
        std::int32_t position;
        std::size_t total;
        std::size_t consumed;
    };
    // For example, CompleteWithMore at delimiter 23 drops 23 + 4 = 27 of 54, and TooLong at 1104
    // drops 1108. The total only counts for the statuses that drop everything.
    const Case cases[] = {
        {IpMessageAssembler::Complete, 23, 27, 27},
        {IpMessageAssembler::Incomplete, -1, 900, 0},
        {IpMessageAssembler::Bad, -1, 12, 12},
        {IpMessageAssembler::CompleteWithMore, 23, 54, 27},
        {IpMessageAssembler::BadWithMore, 10, 20, 14},
        {IpMessageAssembler::DelimiterTooEarly, 10, 14, 14},
        {IpMessageAssembler::TooLong, 1104, 1113, 1108},
        {IpMessageAssembler::NoDelimiter, -1, 5000, 1024},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IpMessageAssembler::consumedBy(c.status, c.position, c.total), c.consumed)
            << "status " << c.status;
}

// A station's receive buffer, consumed from its front, gives what the pending byte string gives,
// read by read and call by call, over frames, bad frames, short and long noise and a far
// delimiter.
TEST(IpMessageAssembler, TheReceiveBufferGivesTheSameAsThePendingBytes)
{
    const ByteSequence a = frame(ByteSequence{0x31, 0xAA});
    const ByteSequence b = frame(ByteSequence(998, 0x42));
    const ByteSequence wrongPid = frame(ByteSequence{0x55}, 0x8000);
    const ByteSequence junk = join({lengthField(30), ByteSequence{1, 2}, Delimiter});
    const ByteSequence noise = join({lengthField(16), ByteSequence(3000, 0x07)});
    const ByteSequence farDelimiter = join({lengthField(16), ByteSequence(2100, 0x01), Delimiter});
    const ByteSequence stream =
        join({a, b, noise, a, wrongPid, farDelimiter, b, junk, a, ByteSequence(700, 0x09), a,
              ByteSequence(2048, 0x05), a, b, b});

    IpMessageAssembler byBytes;
    IpMessageAssembler byBuffer;
    ByteSequence pending;
    IpReceiveBuffer buffer;
    std::size_t calls = 0;
    // Read sizes cycle through these seven, so frames, the 3000-byte noise and the 2100-byte gap
    // before the far delimiter are split at many points. The read size and the step both use i
    // before it is incremented.
    const std::size_t pieces[] = {1, 5, 700, 1500, 4000, 33, 2};
    for (std::size_t offset = 0, i = 0; offset < stream.size(); offset += pieces[i++ % 7]) {
        const ByteSequence read = stream.mid(offset, pieces[i % 7]);
        pending.append(read);
        buffer.append(read);
        while (!pending.empty()) {
            const Outcome expected = assemble(byBytes, pending);
            Outcome actual{-99, {}, -99, -2};
            actual.status = byBuffer.assemble(buffer, actual.output, actual.position,
                                              actual.libraryResult, false);
            ++calls;
            ASSERT_EQ(actual.status, expected.status) << "call " << calls;
            ASSERT_EQ(actual.output, expected.output) << "call " << calls;
            ASSERT_EQ(actual.position, expected.position) << "call " << calls;
            ASSERT_EQ(actual.libraryResult, expected.libraryResult) << "call " << calls;
            // consumedBy works from status, position and buffer size alone, and must agree with
            // the drop rule in consumed.
            const std::size_t dropped =
                IpMessageAssembler::consumedBy(actual.status, actual.position, buffer.size());
            ASSERT_EQ(dropped, consumed(expected, pending.size())) << "call " << calls;
            // Zero only comes from Incomplete: wait for the next read.
            if (dropped == 0)
                break;
            pending.eraseFront(dropped);
            buffer.consume(dropped);
        }
        // After each read's calls, the buffer must hold exactly the bytes still pending.
        ASSERT_EQ(buffer.toByteSequence(), pending);
    }
    // Makes sure the loop really exercised the assembler many times.
    EXPECT_GT(calls, 20u);
}

TEST(IpMessageAssembler, NoiseArrivingAloneGoesIn1024BytePiecesAndTheNextFrameIsKept)
{
    // 5120 bytes: a length field of 16, then 0x07 filler with no delimiter anywhere.
    ByteSequence noise = join({lengthField(16), ByteSequence(5 * 1024 - 4, 0x07)});
    IpMessageAssembler assembler;
    IpReceiveBuffer pending;
    pending.append(noise);
    ByteSequence output;
    std::int32_t position = 0;
    std::int32_t result = -2;
    std::vector<int> statuses;
    while (!pending.empty()) {
        statuses.push_back(assembler.assemble(pending, output, position, result, false));
        // Each NoDelimiter call drops 1024 bytes. The final Bad drops all that is left and empties
        // the buffer.
        pending.consume(IpMessageAssembler::consumedBy(statuses.back(), position, pending.size()));
    }
    // The last 1024 bytes are not more than the limit; their length field (0x07070707) is.
    const std::vector<int> expected = {7, 7, 7, 7, 2};
    EXPECT_EQ(statuses, expected);
    // A frame after the noise still parses, so nothing left over from the noise holds the
    // assembler back.
    pending.append(frame(ByteSequence{0x61, 0x62}));
    EXPECT_EQ(assembler.assemble(pending, output, position, result, false),
              IpMessageAssembler::Complete);
    EXPECT_EQ(output, (ByteSequence{0x61, 0x62}));
}
