/*
 * Tests SDLCFrame from three directions: building a frame from fields, parsing received bytes, and
 * rendering the result as detail, trace and status text. A frame is an address byte, a control
 * byte, an optional information field and a big-endian FCS. The anonymous helpers build line
 * images. withFcs appends the checksum the way the parser reads it, filled pads a header with
 * counting bytes, and at gives the fake clock a fixed date. Built frames are parsed back and
 * compared field by field, so a change to the bit layout on either side shows up as a mismatch.
 */
#include "Protocol/Frames/SDLCFrame.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "Platform/Assert.h"
#include "Platform/Clock.h"
#include "Utility/Checksums.h"
#include "Utility/TextHelpers.h"

namespace {

// Appends the FCS of every byte before it as a big-endian word, high byte first. A frame whose FCS
// is 0x9174 therefore ends in 91 74, which is also how getBytes(true) lays it out. The cast keeps
// only the low 16 bits of the checksum result.
ByteSequence withFcs(ByteSequence bytes)
{
    bytes.appendWordBigEndian(static_cast<std::uint16_t>(calculateFcsOfBytes(bytes)));
    return bytes;
}

// The padding counts up from zero and wraps at 256 through the cast. filled({0x01, 0x10}, 64) is a
// 66-byte body, and withFcs turns it into 68 bytes, the longest frame the parser accepts.
ByteSequence filled(std::initializer_list<std::uint8_t> head, std::size_t extra)
{
    ByteSequence bytes(head);
    for (std::size_t i = 0; i < extra; ++i)
        bytes.append(static_cast<std::uint8_t>(i));
    return bytes;
}

platform::LocalTime at(int hour, int minute, int second, int millisecond)
{
    // The date is fixed, so tests set and compare only the time of day, which is all that
    // getTimestamp().toString() prints.
    return platform::makeLocalTime(2010, 5, 14, hour, minute, second, millisecond);
}

}  // namespace

// ---- Building from fields

struct BuildCase {
    FrameType type;
    bool pollFinal;
    std::uint32_t nr;
    std::uint32_t ns;
    // Numbered kinds pack N(R) into bits 7-5, P/F into bit 4 and N(S) into bits 3-1. INFO with
    // N(R)=5, N(S)=3 and P/F clear gives 0xA0 | 0x06 = 0xA6. RR with N(R)=5 and P/F set gives 0xA0
    // | 0x10 | 0x01 = 0xB1.
    std::uint8_t control;
    const char* summary;
};

TEST(SDLCFrameBuild, ControlByteAndSummaryOfEveryKind)
{
    // Supervisory kinds keep only N(R), so RNR built with ns 4 still gives 0x45. Unnumbered kinds
    // ignore both numbers and add 0x10 for P/F: DM goes from 0x0F to 0x1F. The out-of-range kind
    // 19 still builds, with control 0x13 and the summary UNKNOWN.
    const BuildCase cases[] = {
        {FrameType::INVALID, true, 1, 1, 0x00, "INVALID"},
        {FrameType::INFO, false, 5, 3, 0xA6, "INFO; N(S)=3; N(R)=5"},
        {FrameType::INFO, true, 7, 7, 0xFE, "INFO; N(S)=7; N(R)=7"},
        {FrameType::RR, true, 5, 0, 0xB1, "RR; N(R)=5"},
        {FrameType::RNR, false, 2, 4, 0x45, "RNR; N(R)=2"},
        {FrameType::REJ, true, 7, 0, 0xF9, "REJ; N(R)=7"},
        {FrameType::UI, true, 3, 3, 0x13, "UI"},
        {FrameType::RIM, false, 0, 0, 0x07, "RIM"},
        {FrameType::SIM, true, 0, 0, 0x17, "SIM"},
        {FrameType::DM, true, 0, 0, 0x1F, "DM"},
        {FrameType::SABM, true, 0, 0, 0x3F, "SABM"},
        {FrameType::RD, false, 0, 0, 0x43, "RD"},
        {FrameType::DISC, true, 0, 0, 0x53, "DISC"},
        {FrameType::UA, false, 0, 0, 0x63, "UA"},
        {FrameType::SNRM, true, 0, 0, 0x93, "SNRM"},
        {FrameType::SNRME, false, 0, 0, 0xCF, "SNRME"},
        {FrameType::FRMR, false, 0, 0, 0x87, "FRMR"},
        {FrameType::XID, true, 0, 0, 0xBF, "XID"},
        {FrameType::TEST, false, 0, 0, 0xE3, "TEST"},
        {static_cast<FrameType>(19), true, 0, 0, 0x13, "UNKNOWN"},
    };
    for (const BuildCase& c : cases) {
        SCOPED_TRACE(c.summary);
        // A built frame holds only address and control, so its length is 2 and includesFcs() is
        // false. getFcs still reports the checksum of those two bytes.
        const SDLCFrame frame(0x21, c.pollFinal, c.type, c.nr, c.ns);
        std::uint8_t control = 0;
        ASSERT_TRUE(frame.getControl(control));
        EXPECT_EQ(control, c.control);
        EXPECT_EQ(frame.summary(), c.summary);
        EXPECT_EQ(frame.getType(), c.type);
        EXPECT_EQ(frame.getLength(), 2);
        EXPECT_EQ(frame.status(), FrameStatus::Ok);
        EXPECT_EQ(frame.getDirection(), FrameDirection::None);
        EXPECT_FALSE(frame.includesFcs());
        std::uint16_t fcs = 0;
        ASSERT_TRUE(frame.getFcs(fcs));
        EXPECT_EQ(fcs, calculateFcsOfBytes(ByteSequence{0x21, c.control}));
    }
}

TEST(SDLCFrameBuild, FramesAsOnTheLine)
{
    struct LineCase {
        SDLCFrame frame;
        ByteSequence line;
    };
    // Each image is address, control, any information byte, then the FCS high byte first. UA with
    // P/F is 0x63 | 0x10 = 0x73, and RR with N(R)=1 and P/F is 0x20 | 0x10 | 0x01 = 0x31.
    const LineCase cases[] = {
        {SDLCFrame(1, true, FrameType::SNRM, 0, 0), {0x01, 0x93, 0x8D, 0xB0}},
        {SDLCFrame(1, true, FrameType::UA, 0, 0), {0x01, 0x73, 0x83, 0x57}},
        {SDLCFrame(1, true, FrameType::INFO, 0, 0, ByteSequence{0x11}),
         {0x01, 0x10, 0x11, 0x89, 0x08}},
        {SDLCFrame(1, true, FrameType::RR, 1, 0), {0x01, 0x31, 0x95, 0x36}},
        {SDLCFrame(1, true, FrameType::DISC, 0, 0), {0x01, 0x53, 0x81, 0x76}},
        {SDLCFrame(1, true, FrameType::RR, 3, 0), {0x01, 0x71, 0x91, 0x74}},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.frame.summary());
        EXPECT_EQ(c.frame.getBytes(true), c.line);
        // getBytes(false) drops exactly the two trailing FCS bytes.
        EXPECT_EQ(c.frame.getBytes(false), c.line.mid(0, c.line.size() - 2));
    }
}

TEST(SDLCFrameBuild, WhatIsBuiltParsesBackToTheSameFields)
{
    // 64 information bytes plus address, control and two FCS bytes make 68, so the round trip also
    // covers the longest accepted frame.
    const ByteSequence info = filled({}, 64);
    const FrameType kinds[] = {FrameType::INFO, FrameType::RR,    FrameType::RNR,  FrameType::REJ,
                               FrameType::UI,   FrameType::RIM,   FrameType::SIM,  FrameType::DM,
                               FrameType::SABM, FrameType::RD,    FrameType::DISC, FrameType::UA,
                               FrameType::SNRM, FrameType::SNRME, FrameType::FRMR, FrameType::XID,
                               FrameType::TEST};
    for (FrameType kind : kinds) {
        for (int pf = 0; pf < 2; ++pf) {
            // N(R) runs 0..7 while N(S) runs 7..0, so both fields take every modulo-8 value for
            // each kind and P/F setting.
            for (std::uint32_t n = 0; n < 8; ++n) {
                const bool carriesInfo = kind == FrameType::INFO || kind == FrameType::UI;
                const SDLCFrame sent = carriesInfo ? SDLCFrame(0xFF, pf == 1, kind, n, 7 - n, info)
                                                   : SDLCFrame(0xFF, pf == 1, kind, n, 7 - n);
                // The parse starts from the FCS-bearing bytes, so the checksum check is part of
                // every round trip.
                const SDLCFrame received(sent.getBytes(true), true);
                SCOPED_TRACE(sent.summary());
                // RIM/SIM and RD/DISC share their control bytes; parsing names them RIM and DISC.
                const FrameType expected = kind == FrameType::SIM  ? FrameType::RIM
                                           : kind == FrameType::RD ? FrameType::DISC
                                                                   : kind;
                EXPECT_EQ(received.getType(), expected);
                EXPECT_EQ(received.status(), FrameStatus::Ok);
                std::uint8_t address = 0;
                EXPECT_TRUE(received.getAddress(address));
                EXPECT_EQ(address, 0xFF);
                // Starts opposite to the expected value, so a getter that returned true without
                // writing would fail.
                bool receivedPf = !pf;
                EXPECT_TRUE(received.getPollFinal(receivedPf));
                EXPECT_EQ(receivedPf, pf == 1);
                // Kinds without sequence numbers already report zero when built, so equality here
                // also checks that the parser leaves them at zero.
                EXPECT_EQ(received.getNr(), sent.getNr());
                EXPECT_EQ(received.getNs(), sent.getNs());
                EXPECT_EQ(received.getBytes(false), sent.getBytes(false));
            }
        }
    }
}

TEST(SDLCFrameBuild, SrejIsAnInternalError)
{
    int reports = 0;
    // setAssertionHook returns the hook it replaces. It is put back right after the constructor,
    // so only the SREJ build is counted and the previous hook is in place again for everything
    // that follows.
    auto previous = platform::setAssertionHook([&](const std::string&) { ++reports; });
    const SDLCFrame frame(1, false, FrameType::SREJ, 2, 0);
    platform::setAssertionHook(previous);
    EXPECT_EQ(reports, 1);
    // The frame keeps the SREJ kind it was asked for, yet its summary calls it INVALID and still
    // shows N(R).
    EXPECT_EQ(frame.getType(), FrameType::SREJ);
    EXPECT_EQ(frame.summary(), "INVALID; N(R)=2");
}

TEST(SDLCFrameBuild, FrameRejectCarriesTheModulo8InformationField)
{
    // The arguments are address, P/F, rejected control byte, N(R), C/R (true means response),
    // N(S), then the reason flags W, X, Y and Z. The information field is the rejected control
    // 0x29, then N(R)<<5 | C/R<<4 | N(S)<<1 = 0xA0 | 0x10 | 0x04 = 0xB4, then the reason byte with
    // W in bit 0.
    const SDLCFrame frmr(0x03, false, 0x29, 5, true, 2, true, false, false, false);
    EXPECT_EQ(frmr.getType(), FrameType::FRMR);
    EXPECT_EQ(frmr.getBytes(true), (ByteSequence{0x03, 0x87, 0x29, 0xB4, 0x01, 0x56, 0x7B}));
    EXPECT_EQ(frmr.getNr(), 5u);
    EXPECT_EQ(frmr.getNs(), 2u);
    EXPECT_TRUE(frmr.getW());
    EXPECT_FALSE(frmr.getZ());
    ByteSequence info;
    ASSERT_TRUE(frmr.getInfoField(info));
    EXPECT_EQ(info, (ByteSequence{0x29, 0xB4, 0x01}));
    // The address prints as three octal digits, so 3 shows as 003; the rejected byte 0x29 is named
    // by its supervisory type, Reject.
    EXPECT_EQ(
        frmr.describe(false),
        "Address=003; Type=Frame Reject; P/F=0; Rejected Type=Reject; C/R=1(R); N(S)=2; N(R)=5; "
        "Control field invalid/not implemented; FCS=567B;");

    // Here W and X are clear and Y and Z are set, so the reason byte 0x0C places Y in bit 2 and Z
    // in bit 3. P/F raises the FRMR control from 0x87 to 0x97, and N(R)=1 with N(S)=6 gives 0x20 |
    // 0x0C = 0x2C.
    const SDLCFrame withPf(0x03, true, 0x10, 1, false, 6, false, false, true, true);
    EXPECT_EQ(withPf.getBytes(false), (ByteSequence{0x03, 0x97, 0x10, 0x2C, 0x0C}));
    EXPECT_TRUE(withPf.getY());
    EXPECT_TRUE(withPf.getZ());
}

TEST(SDLCFrameBuild, FrameRejectReasonTexts)
{
    struct ReasonCase {
        bool w, x, y, z;
        const char* text;
    };
    // Reasons are joined by a comma and a space in W, X, Y, Z order; the case with no flag set has
    // a text of its own.
    const ReasonCase cases[] = {
        {true, true, false, false, "Control field invalid/not implemented, I-field not permitted"},
        {false, true, false, false, "I-field not permitted"},
        {false, true, true, false, "I-field not permitted, I-field too long"},
        {false, false, false, true, "N(R) invalid"},
        {true, true, true, true,
         "Control field invalid/not implemented, I-field not permitted, I-field too long, N(R) "
         "invalid"},
        {false, false, false, false, "Unspecified rejection condition"},
    };
    for (const ReasonCase& c : cases) {
        const SDLCFrame frmr(1, true, 0x13, 0, false, 0, c.w, c.x, c.y, c.z);
        const std::string text = frmr.describe(false);
        // The rejected control 0x13 is named Unnumbered Information, and C/R false prints as 0(C).
        // find is used because the address, P/F and FCS parts are not under test here.
        const std::string expected =
            std::string("; Rejected Type=Unnumbered Information; C/R=0(C); N(S)=0; N(R)=0; ") +
            c.text + "; FCS=";
        EXPECT_NE(text.find(expected), std::string::npos) << text;
    }
    // Reason bits above bit 3 only: reachable from received bytes.
    const SDLCFrame received(withFcs({0x01, 0x87, 0x01, 0x00, 0x10}), true);
    EXPECT_NE(
        received.describe(false).find("; Rejected Type=Receive Ready; C/R=0(C); N(S)=0; N(R)=0; "
                                      "Invalid rejection condition specified; FCS="),
        std::string::npos);
}

// ---- Parsing received bytes

struct ReceiveCase {
    const char* name;
    ByteSequence bytes;
    bool includesFcs;
    FrameType type;
    std::uint8_t address;
    bool pollFinal;
    std::uint32_t ns;
    std::uint32_t nr;
    // These are the reason flags the parser sets on a refused frame. W is set for address 0 or an
    // unusable control byte, X for an information field on a kind that allows none, and Y for a
    // frame longer than 68 bytes.
    bool w, x, y;
    // When empty, the describe text is not checked for that case.
    std::string detail;
};

TEST(SDLCFrameReceive, TableOfFrames)
{
    // A refused frame reports INVALID but may still expose what was read before parsing stopped.
    // With a bad FCS the address, P/F and N(R) remain; under four bytes nothing does. Address 0 in
    // a 69-byte frame reports only W, so the address is judged before the length. "RR without FCS"
    // passes only 01 71 and still describes FCS=9174.
    const ReceiveCase cases[] = {
        {"RR response",
         {0x01, 0x71, 0x91, 0x74},
         true,
         FrameType::RR,
         1,
         true,
         0,
         3,
         false,
         false,
         false,
         "Address=001; Type=Receive Ready; P/F=1; N(R)=3; FCS=9174;"},
        {"RR without FCS",
         {0x01, 0x71},
         false,
         FrameType::RR,
         1,
         true,
         0,
         3,
         false,
         false,
         false,
         "Address=001; Type=Receive Ready; P/F=1; N(R)=3; FCS=9174;"},
        {"INFO", withFcs({0x0A, 0x10, 0x11}), true, FrameType::INFO, 10, true, 0, 0, false, false,
         false, "Address=012; Type=Information; P/F=1; N(S)=0; N(R)=0; FCS=2F21;"},
        {"INFO N(S)3 N(R)5", withFcs({0x07, 0xA6, 1, 2}), true, FrameType::INFO, 7, false, 3, 5,
         false, false, false, ""},
        {"68-byte INFO", withFcs(filled({0x02, 0x10}, 64)), true, FrameType::INFO, 2, true, 0, 0,
         false, false, false, ""},
        {"RNR", withFcs({0x05, 0x45}), true, FrameType::RNR, 5, false, 0, 2, false, false, false,
         ""},
        {"REJ", withFcs({0x05, 0xF9}), true, FrameType::REJ, 5, true, 0, 7, false, false, false,
         ""},
        {"foreign broadcast UI", withFcs(filled({0xFF, 0x03}, 10)), true, FrameType::UI, 255, false,
         0, 0, false, false, false, ""},
        {"UI of 4 bytes", withFcs({0x01, 0x13}), true, FrameType::UI, 1, true, 0, 0, false, false,
         false, "Address=001; Type=Unnumbered Information; P/F=1; FCS=8534;"},
        {"UI of 68 bytes", withFcs(filled({0x01, 0x03}, 64)), true, FrameType::UI, 1, false, 0, 0,
         false, false, false, ""},
        {"FRMR of 4 bytes", withFcs({0x01, 0x97}), true, FrameType::FRMR, 1, true, 0, 0, false,
         false, false, ""},
        {"FRMR of 6 bytes", withFcs({0x01, 0x87, 0x29, 0xB4}), true, FrameType::FRMR, 1, false, 0,
         0, false, false, false, ""},
        {"RIM with P/F", withFcs({0x01, 0x17}), true, FrameType::RIM, 1, true, 0, 0, false, false,
         false, "Address=001; Type=Request/Set Initialization Mode; P/F=1; FCS=A172;"},
        {"DISC with P/F", withFcs({0x01, 0x53}), true, FrameType::DISC, 1, true, 0, 0, false, false,
         false, "Address=001; Type=Disconnect; P/F=1; FCS=8176;"},
        {"SNRM",
         {0x01, 0x93, 0x8D, 0xB0},
         true,
         FrameType::SNRM,
         1,
         true,
         0,
         0,
         false,
         false,
         false,
         ""},
        {"UA",
         {0x01, 0x73, 0x83, 0x57},
         true,
         FrameType::UA,
         1,
         true,
         0,
         0,
         false,
         false,
         false,
         ""},
        {"DM", withFcs({0x01, 0x1F}), true, FrameType::DM, 1, true, 0, 0, false, false, false, ""},
        {"SABM", withFcs({0x01, 0x2F}), true, FrameType::SABM, 1, false, 0, 0, false, false, false,
         ""},
        {"SNRME", withFcs({0x01, 0xDF}), true, FrameType::SNRME, 1, true, 0, 0, false, false, false,
         ""},
        {"XID", withFcs({0x01, 0xAF}), true, FrameType::XID, 1, false, 0, 0, false, false, false,
         ""},
        {"TEST", withFcs({0x01, 0xF3}), true, FrameType::TEST, 1, true, 0, 0, false, false, false,
         ""},
        // Refused frames
        {"3 bytes",
         {0x01, 0x71, 0x91},
         true,
         FrameType::INVALID,
         0,
         false,
         0,
         0,
         false,
         false,
         false,
         "Type=Invalid"},
        {"1 byte without FCS",
         {0x01},
         false,
         FrameType::INVALID,
         0,
         false,
         0,
         0,
         false,
         false,
         false,
         "Type=Invalid"},
        {"no bytes",
         {},
         true,
         FrameType::INVALID,
         0,
         false,
         0,
         0,
         false,
         false,
         false,
         "Type=Invalid"},
        {"address 0", withFcs({0x00, 0x31}), true, FrameType::INVALID, 0, false, 0, 0, true, false,
         false, "Type=Invalid"},
        {"address 0, 69 bytes", withFcs(filled({0x00, 0x10}, 65)), true, FrameType::INVALID, 0,
         false, 0, 0, true, false, false, "Type=Invalid"},
        {"69 bytes", withFcs(filled({0x01, 0x10}, 65)), true, FrameType::INVALID, 1, true, 0, 0,
         false, false, true, "Type=Invalid"},
        {"RR of 5 bytes", withFcs({0x01, 0x31, 0x00}), true, FrameType::INVALID, 1, true, 0, 1,
         false, true, false, "Type=Invalid"},
        {"UA with an I-field", withFcs({0x01, 0x73, 0x00}), true, FrameType::INVALID, 1, true, 0, 0,
         false, true, false, "Type=Invalid"},
        {"SREJ", withFcs({0x01, 0x0D}), true, FrameType::INVALID, 1, false, 0, 0, true, false,
         false, "Type=Invalid"},
        {"unknown unnumbered", withFcs({0x01, 0x27}), true, FrameType::INVALID, 1, false, 0, 0,
         true, false, false, "Type=Invalid"},
        {"bad FCS",
         {0x01, 0x71, 0x91, 0x75},
         true,
         FrameType::INVALID,
         1,
         true,
         0,
         3,
         false,
         false,
         false,
         "Type=Invalid"},
        {"bad FCS on INFO",
         {0x01, 0xBA, 0x55, 0x00, 0x00},
         true,
         FrameType::INVALID,
         1,
         true,
         5,
         5,
         false,
         false,
         false,
         "Type=Invalid"},
    };
    for (const ReceiveCase& c : cases) {
        SCOPED_TRACE(c.name);
        // With includesFcs false the frame computes the FCS itself and appends it. That is why
        // includesFcs() is true for every case.
        const SDLCFrame frame(c.bytes, c.includesFcs);
        EXPECT_EQ(frame.getType(), c.type);
        const bool valid = c.type != FrameType::INVALID;
        FrameStatus status = FrameStatus::Ok;
        // getStatus returns true only when the status is not Ok; every refusal in this table
        // writes InvalidFrame.
        EXPECT_EQ(frame.getStatus(status), !valid);
        EXPECT_EQ(status, valid ? FrameStatus::Ok : FrameStatus::InvalidFrame);
        EXPECT_EQ(frame.getDirection(), FrameDirection::None);
        EXPECT_TRUE(frame.includesFcs());
        // Refused frames may have no address, so it is compared only when the getter succeeds. The
        // 0xEE start would expose a getter that succeeded without writing.
        std::uint8_t address = 0xEE;
        if (frame.getAddress(address)) {
            EXPECT_EQ(address, c.address);
        }
        bool pollFinal = false;
        // The result is ignored: where there is nothing to read, pollFinal stays false, which is
        // what the table expects for those cases.
        frame.getPollFinal(pollFinal);
        EXPECT_EQ(pollFinal, c.pollFinal);
        EXPECT_EQ(frame.getNs(), c.ns);
        EXPECT_EQ(frame.getNr(), c.nr);
        EXPECT_EQ(frame.getW(), c.w);
        EXPECT_EQ(frame.getX(), c.x);
        EXPECT_EQ(frame.getY(), c.y);
        // No case here sets Z, the N(R) reason.
        EXPECT_FALSE(frame.getZ());
        if (!c.detail.empty()) {
            EXPECT_EQ(frame.describe(false), c.detail);
        }
        // Whatever was refused, the bytes are kept as they came (with the FCS).
        const ByteSequence line = c.includesFcs ? c.bytes : withFcs(c.bytes);
        EXPECT_EQ(frame.getBytes(true), line);
    }
}

TEST(SDLCFrameReceive, AnyBytesAreParsedWithinTheirEnd)
{
    // Every control byte at every interesting length; the sanitizers watch the reads.
    for (std::size_t length = 0; length <= 72; ++length) {
        for (int control = 0; control < 256; ++control) {
            ByteSequence bytes;
            if (length > 0)
                bytes.append(0x01);
            if (length > 1)
                bytes.append(static_cast<std::uint8_t>(control));
            while (bytes.size() < length)
                bytes.append(0x5A);
            for (bool includesFcs : {true, false}) {
                const SDLCFrame frame(bytes, includesFcs);
                // Counts the two FCS bytes the frame adds when they are missing, so 2 bytes
                // without FCS make a total of 4. Only totals outside 4..68 must be refused; inside
                // that range the control byte decides.
                const std::size_t total = bytes.size() + (includesFcs ? 0 : 2);
                if (total < 4 || total > 68) {
                    EXPECT_TRUE(frame.isInvalid());
                }
                (void)frame.describe(true);
                (void)frame.traceText(" RX; ");
                (void)frame.summary();
                ByteSequence info;
                (void)frame.getInfoField(info);
            }
        }
    }
    // The fixed seed makes the 2000 random frames the same on every run. Lengths 0..79 reach past
    // the 68-byte limit.
    std::mt19937 random(7);
    for (int i = 0; i < 2000; ++i) {
        ByteSequence bytes;
        const std::size_t length = random() % 80;
        for (std::size_t j = 0; j < length; ++j)
            bytes.append(static_cast<std::uint8_t>(random()));
        const SDLCFrame frame(bytes, true);
        (void)frame.describe(true);
        (void)frame.traceText(" RX; ");
    }
}

TEST(SDLCFrameReceive, TraceRecordKeepsItsStatusWhenRefused)
{
    // The fields are hour, minute, second and millisecond. toString shows hundredths, so 270 ms
    // prints as .27.
    const PrecisionTimestamp recorded(13, 45, 10, 270);
    // A non-Ok status passed to this recording constructor is kept, even though these bytes also
    // fail the FCS check.
    const SDLCFrame timedOut(ByteSequence{0x01, 0x71, 0x91, 0x75}, recorded,
                             FrameStatus::ReceiveTimeout, FrameDirection::Received);
    EXPECT_TRUE(timedOut.isInvalid());
    EXPECT_EQ(timedOut.status(), FrameStatus::ReceiveTimeout);
    EXPECT_EQ(timedOut.getDirection(), FrameDirection::Received);
    EXPECT_EQ(timedOut.getTimestamp().toString(), "13:45:10.27");

    const SDLCFrame good(ByteSequence{0x01, 0x71, 0x91, 0x74}, recorded, FrameStatus::Ok,
                         FrameDirection::Transmitted);
    EXPECT_EQ(good.getType(), FrameType::RR);
    EXPECT_EQ(good.status(), FrameStatus::Ok);

    // An Ok status passed in is replaced by InvalidFrame when the FCS does not match.
    const SDLCFrame bad(ByteSequence{0x01, 0x71, 0x91, 0x75}, recorded, FrameStatus::Ok,
                        FrameDirection::Received);
    EXPECT_EQ(bad.status(), FrameStatus::InvalidFrame);
}

// ---- Texts

TEST(SDLCFrameText, DetailTextWithHexDump)
{
    const SDLCFrame built(1, true, FrameType::RR, 3, 0);
    // describe(true) puts "Hex: " and the bytes including the FCS first, then a blank CRLF line,
    // then the describe(false) text.
    EXPECT_EQ(built.describe(true),
              "Hex: 01 71 91 74\r\n\r\nAddress=001; Type=Receive Ready; P/F=1; N(R)=3; FCS=9174;");
    const SDLCFrame received(ByteSequence{0x01, 0x71, 0x91, 0x74}, true);
    EXPECT_EQ(received.describe(true), built.describe(true));
    // The default frame has no bytes, so the dump reads Empty Frame and the detail is only
    // Type=Invalid.
    EXPECT_EQ(SDLCFrame().describe(true), "Hex: Empty Frame\r\n\r\nType=Invalid");
    // A refused three-byte frame is still dumped in full.
    EXPECT_EQ(SDLCFrame(ByteSequence{0x01, 0x71, 0x0A}, true).describe(true),
              "Hex: 01 71 0A\r\n\r\nType=Invalid");
    EXPECT_EQ(SDLCFrame(1, true, FrameType::INFO, 0, 0, ByteSequence{0x11}).describe(true),
              "Hex: 01 10 11 89 08\r\n\r\nAddress=001; Type=Information; P/F=1; N(S)=0; N(R)=0; "
              "FCS=8908;");
    // Kind 25 has no name, and address 0x40 prints in octal as 100.
    EXPECT_EQ(
        SDLCFrame(0x40, false, static_cast<FrameType>(25), 0, 0).describe(false).substr(0, 28),
        "Address=100; Type=UNKNOWN; P");
}

TEST(SDLCFrameText, TraceText)
{
    // Trace fields run Address, P/F, Type, N(S), N(R), then the whole line and the FCS. P/F comes
    // before Type here, while describe puts Type first.
    const std::string rr = " RX; Address=001; P/F=1; Type=RR; N(R)=3; Frame=01 71 91 74; FCS=9174;";
    EXPECT_EQ(SDLCFrame(1, true, FrameType::RR, 3, 0).traceText(" RX; "), rr);
    EXPECT_EQ(SDLCFrame(ByteSequence{0x01, 0x71, 0x91, 0x74}, true).traceText(" RX; "), rr);
    // INFO with N(R)=5, N(S)=3 and P/F clear has control 0xA6; N(S) is listed before N(R).
    EXPECT_EQ(
        SDLCFrame(2, false, FrameType::INFO, 5, 3, ByteSequence{0xAB}).traceText(" TX; "),
        " TX; Address=002; P/F=0; Type=INFO; N(S)=3; N(R)=5; Frame=02 A6 AB 82 93; FCS=8293;");
    // A refused frame shows only its type and raw bytes, and the FCS field repeats the received
    // 9175 as it came.
    EXPECT_EQ(SDLCFrame(ByteSequence{0x01, 0x71, 0x91, 0x75}, true).traceText(" RX; "),
              " RX; Type=INVALID; Frame=01 71 91 75; FCS=9175;");
    EXPECT_EQ(SDLCFrame(1, true, FrameType::SNRME, 0, 0).traceText(" TX; "),
              " TX; Address=001; P/F=1; Type=SNRME; Frame=01 DF E5 38; FCS=E538;");
    // Kind 19 is built with control 0x13, the same byte as UI with P/F, but the trace names it
    // UNKNOWN.
    EXPECT_EQ(SDLCFrame(1, true, static_cast<FrameType>(19), 0, 0).traceText(" TX; "),
              " TX; Address=001; P/F=1; Type=UNKNOWN; Frame=01 13 85 34; FCS=8534;");
}

TEST(SDLCFrameText, FrameRejectNamesTheRejectedCommand)
{
    // 0x07 is SIM when the rejected frame was a command, RIM when it was a response.
    const SDLCFrame ofCommand(1, false, 0x17, 0, false, 0, true, false, false, false);
    const SDLCFrame ofResponse(1, false, 0x07, 0, true, 0, true, false, false, false);
    // Trace text uses short names. The information bytes 17 00 01 hold the rejected control, a
    // zero numbers byte (N(R)=0, C/R=0, N(S)=0) and W in bit 0.
    EXPECT_NE(ofCommand.traceText(" RX; ").find(
                  "; Rejected Type=SIM; C/R=0(C); N(S)=0; N(R)=0; "
                  "Control field invalid/not implemented; Frame=01 87 17 00 01 "),
              std::string::npos);
    EXPECT_NE(ofResponse.traceText(" RX; ").find("; Rejected Type=RIM; C/R=1(R);"),
              std::string::npos);
    // describe uses the long name, which SIM and RIM share.
    EXPECT_NE(ofCommand.describe(false).find(
                  "; Rejected Type=Request/Set Initialization Mode; C/R=0(C);"),
              std::string::npos);
    // The N(S) and N(R) in the text come from the constructor arguments 4 and 3, not from the
    // rejected byte 0x46.
    const SDLCFrame ofInfo(1, false, 0x46, 3, false, 4, false, false, false, true);
    EXPECT_NE(ofInfo.traceText(" RX; ").find(
                  "; Rejected Type=INFO; C/R=0(C); N(S)=4; N(R)=3; N(R) invalid;"),
              std::string::npos);
    // 0x0D is an SREJ control, which has no name here, so trace and describe both report it as
    // invalid.
    const SDLCFrame ofSrej(1, false, 0x0D, 0, true, 0, true, false, false, false);
    EXPECT_NE(ofSrej.traceText(" RX; ").find("; Rejected Type=INVALID;"), std::string::npos);
    EXPECT_NE(ofSrej.describe(false).find("; Rejected Type=Invalid;"), std::string::npos);
    // An FRMR without its three information bytes has no detail.
    EXPECT_EQ(SDLCFrame(ByteSequence{0x01, 0x87, 0x28, 0xE6}, true).describe(false),
              "Address=001; Type=Frame Reject; P/F=0; FCS=28E6;");
}

TEST(SDLCFrameText, StatusTexts)
{
    struct StatusCase {
        FrameStatus status;
        FrameDirection direction;
        const char* text;
        AlertCategory category;
        LogType eventType;
    };
    using A = AlertCategory;
    using L = LogType;
    // HardwareFailure with direction None reads as a transmit failure. Ok gives empty text, leaves
    // the category untouched and maps to the System event type.
    const StatusCase cases[] = {
        {FrameStatus::InvalidFrame, FrameDirection::Received, "INVALID FRAME", A::InvalidFrame,
         L::InvalidFrame},
        {FrameStatus::TransmitError, FrameDirection::Transmitted, "TX ERROR", A::TransmitError,
         L::TxError},
        {FrameStatus::HardwareFailure, FrameDirection::Received, "RX FAILURE", A::ReceiveFailure,
         L::RxFailure},
        {FrameStatus::HardwareFailure, FrameDirection::Transmitted, "TX FAILURE",
         A::TransmitFailure, L::TxFailure},
        {FrameStatus::HardwareFailure, FrameDirection::None, "TX FAILURE", A::TransmitFailure,
         L::TxFailure},
        {FrameStatus::ReceiveTimeout, FrameDirection::Received, "RX TIMEOUT", A::ReceiveTimeout,
         L::RxTimeout},
        {FrameStatus::Ok, FrameDirection::Received, "", toAlertCategory(42), L::System},
    };
    for (const StatusCase& c : cases) {
        SCOPED_TRACE(c.text);
        const SDLCFrame frame(ByteSequence{0x01, 0x71, 0x91, 0x74}, PrecisionTimestamp(1, 2, 3, 4),
                              c.status, c.direction);
        // Seeded with 42, so in the Ok case a statusText that wrote no category is shown by the
        // value staying 42.
        AlertCategory category = toAlertCategory(42);
        EXPECT_EQ(frame.statusText(category), c.text);
        EXPECT_EQ(category, c.category);
        EXPECT_EQ(frame.statusEventType(), c.eventType);
    }
}

// ---- Queries

TEST(SDLCFrameQuery, EmptyFrame)
{
    const SDLCFrame frame;
    EXPECT_TRUE(frame.isEmpty());
    EXPECT_TRUE(frame.isInvalid());
    EXPECT_EQ(frame.status(), FrameStatus::InvalidFrame);
    // The starting values show that failed getters leave their outputs untouched.
    std::uint8_t byte = 7;
    EXPECT_FALSE(frame.getAddress(byte));
    EXPECT_FALSE(frame.getControl(byte));
    EXPECT_EQ(byte, 7);
    bool pf = true;
    EXPECT_FALSE(frame.getPollFinal(pf));
    std::uint16_t fcs = 0;
    EXPECT_FALSE(frame.getFcs(fcs));
    EXPECT_TRUE(frame.getBytes(false).empty());
    EXPECT_EQ(frame.summary(), "INVALID");
}

TEST(SDLCFrameQuery, InformationField)
{
    // info starts non-empty, so a successful call must replace its content, not append to it.
    ByteSequence info{9};
    EXPECT_TRUE(
        SDLCFrame(1, false, FrameType::INFO, 0, 0, ByteSequence{1, 2, 3}).getInfoField(info));
    EXPECT_EQ(info, (ByteSequence{1, 2, 3}));
    // For parsed INFO (control 0x10) and UI (0x03) the field is everything between the control
    // byte and the FCS.
    EXPECT_TRUE(SDLCFrame(withFcs({1, 0x10, 4, 5}), true).getInfoField(info));
    EXPECT_EQ(info, (ByteSequence{4, 5}));
    EXPECT_TRUE(SDLCFrame(withFcs({1, 0x03, 6}), true).getInfoField(info));
    EXPECT_EQ(info, (ByteSequence{6}));

    info = ByteSequence{9};
    // Only INFO and UI frames that actually carry bytes succeed; a TEST built with bytes and a
    // refused RR do not, and info keeps its old content.
    EXPECT_FALSE(SDLCFrame(1, false, FrameType::INFO, 0, 0).getInfoField(info));
    EXPECT_FALSE(SDLCFrame(withFcs({1, 0x03}), true).getInfoField(info));
    EXPECT_FALSE(SDLCFrame(1, false, FrameType::TEST, 0, 0, ByteSequence{1, 2}).getInfoField(info));
    EXPECT_FALSE(SDLCFrame(withFcs({1, 0x31, 7}), true).getInfoField(info));  // refused RR
    EXPECT_EQ(info, ByteSequence{9});
}

TEST(SDLCFrameQuery, KindsAndSequenceNumbers)
{
    // Every kind is given 5 and 3; only the kinds that carry sequence numbers keep them.
    const SDLCFrame info(1, false, FrameType::INFO, 5, 3);
    const SDLCFrame rr(1, false, FrameType::RR, 5, 3);
    const SDLCFrame ui(1, false, FrameType::UI, 5, 3);
    const SDLCFrame ua(1, false, FrameType::UA, 5, 3);

    EXPECT_TRUE(info.isInfo());
    EXPECT_TRUE(rr.isSupervisory());
    // isUnnumbered excludes UI, yet counts the out-of-range kind 30.
    EXPECT_FALSE(ui.isUnnumbered());
    EXPECT_TRUE(ua.isUnnumbered());
    EXPECT_FALSE(info.isUnnumbered());
    EXPECT_TRUE(SDLCFrame(1, false, static_cast<FrameType>(30), 0, 0).isUnnumbered());

    // The arguments are N(S) then N(R). INFO must match both, RR only N(R), and UA neither.
    // hasExpectedNs accepts any value for RR.
    EXPECT_TRUE(info.hasExpectedSequence(3, 5));
    EXPECT_FALSE(info.hasExpectedSequence(3, 4));
    EXPECT_FALSE(info.hasExpectedSequence(2, 5));
    EXPECT_TRUE(rr.hasExpectedSequence(0, 5));
    EXPECT_FALSE(rr.hasExpectedSequence(0, 4));
    EXPECT_TRUE(ua.hasExpectedSequence(1, 1));
    EXPECT_TRUE(info.hasExpectedNs(3));
    EXPECT_FALSE(info.hasExpectedNs(4));
    EXPECT_TRUE(rr.hasExpectedNs(4));

    // Kinds without sequence numbers keep none.
    EXPECT_EQ(rr.getNs(), 0u);
    EXPECT_EQ(ua.getNr(), 0u);
}

TEST(SDLCFrameQuery, CheckLength)
{
    const SDLCFrame frame(withFcs({1, 0x10, 1, 2}), true);  // 6 bytes
    // Both bounds are inclusive: 6 lies within 6..6, a minimum of 7 is too short, and a maximum of
    // 5 is too long. The empty frame's length 0 is below 1.
    EXPECT_EQ(frame.checkLength(4, 68), SDLCFrame::LengthWithin);
    EXPECT_EQ(frame.checkLength(6, 6), SDLCFrame::LengthWithin);
    EXPECT_EQ(frame.checkLength(7, 68), SDLCFrame::LengthTooShort);
    EXPECT_EQ(frame.checkLength(4, 5), SDLCFrame::LengthTooLong);
    EXPECT_EQ(SDLCFrame().checkLength(1, 68), SDLCFrame::LengthTooShort);
    // The numbers stay those of the old integer result.
    EXPECT_EQ(static_cast<int>(SDLCFrame::LengthTooLong), 2);
}

// ---- Time stamps and copies

TEST(SDLCFrameTime, CopyTakesANewTimeAndAssignmentKeepsTheOld)
{
    // 45 ms prints as .04: the hundredths are cut off, not rounded.
    platform::ScopedFakeClock clock(at(9, 5, 7, 45));
    SDLCFrame original(1, true, FrameType::RR, 3, 0);
    EXPECT_EQ(original.getTimestamp().toString(), "09:05:07.04");

    clock.fake.set(at(10, 0, 0, 500));
    // The copy constructor stamps the clock's current time, 10:00:00.50, instead of taking the
    // original's.
    const SDLCFrame copy(original);
    EXPECT_EQ(copy.getTimestamp().toString(), "10:00:00.50");
    EXPECT_EQ(copy.getBytes(true), original.getBytes(true));
    EXPECT_EQ(copy.summary(), original.summary());

    SDLCFrame assigned;
    // Assignment carries the source's timestamp over.
    assigned = original;
    EXPECT_EQ(assigned.getTimestamp().toString(), "09:05:07.04");
    EXPECT_EQ(assigned.describe(true), original.describe(true));

    // clearFields empties the bytes and marks the frame invalid but keeps the timestamp.
    original.clearFields();
    EXPECT_TRUE(original.isEmpty());
    EXPECT_TRUE(original.isInvalid());
    EXPECT_EQ(original.status(), FrameStatus::InvalidFrame);
    std::uint16_t fcs = 0;
    EXPECT_FALSE(original.getFcs(fcs));
    EXPECT_EQ(original.getTimestamp().toString(), "09:05:07.04");
    // The assigned frame does not share anything with the cleared one.
    EXPECT_EQ(assigned.getBytes(false), (ByteSequence{0x01, 0x71}));
}

TEST(SDLCFrameTime, TypeNames)
{
    // SREJ has no name of its own. RD keeps a long name although parsing reports that control as
    // DISC, and 19 and -1 lie outside the named kinds.
    EXPECT_STREQ(frameTypeShortName(FrameType::SREJ), "INVALID");
    EXPECT_STREQ(frameTypeLongName(FrameType::SREJ), "Invalid");
    EXPECT_STREQ(frameTypeLongName(FrameType::RD), "(Request) Disconnect");
    EXPECT_STREQ(frameTypeShortName(static_cast<FrameType>(19)), "UNKNOWN");
    EXPECT_STREQ(frameTypeLongName(static_cast<FrameType>(-1)), "UNKNOWN");
}
