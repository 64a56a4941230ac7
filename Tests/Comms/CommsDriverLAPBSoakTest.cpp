// Two LAPB drivers over a line that loses and damages frames at random in both directions, with
// messages queued both ways, then a stretch without faults: every message arrives once, intact
// and in order, or is counted in a discard record; nothing draws a frame reject; the queues
// drain. Where the line is no worse than a few per cent, the link is reset no more often than
// N2 allows: only when polls go unanswered N2 - 1 times in a row.

#include "CommsDriverLAPBTestFixture.h"

#include <random>

#include "Support/LossyAdapter.h"

using namespace lapbtest;
using testsupport::LossyAdapter;

namespace {

constexpr std::size_t kDataPerPacket = 59;

// Message number seq of a direction: code 0x23, the number in four bytes, then a pattern that
// follows from the number, 1 to 5 packets long in all.
ByteSequence soakMessage(std::uint32_t seq, std::size_t packets, std::uint8_t direction)
{
    const std::size_t data = (packets - 1) * kDataPerPacket + 4 + (seq * 13) % 50;
    ByteSequence message;
    message.append(static_cast<std::uint8_t>(0x23));
    for (int shift = 24; shift >= 0; shift -= 8)
        message.append(static_cast<std::uint8_t>(seq >> shift));
    for (std::size_t i = 4; i < data; ++i)
        message.append(static_cast<std::uint8_t>(seq * 31 + i * 7 + direction));
    return message;
}

std::uint32_t seqOf(const ByteSequence& message)
{
    if (message.size() < 5)
        return 0xFFFFFFFF;
    return (std::uint32_t{message[1]} << 24) | (std::uint32_t{message[2]} << 16) |
           (std::uint32_t{message[3]} << 8) | message[4];
}

struct SoakCase {
    std::uint32_t seed;
    double lost;
    double damaged;
    // Cycles under faults; 0: until 120 messages are queued each way.
    std::uint32_t faultyCycles;
    // Packets each side keeps waiting to be sent.
    std::uint32_t queueDepth;
    // Link-down reports of both sides allowed under faults; -1: not judged.
    int maxLinkResets;
};

class CommsDriverLAPBSoakTest : public LapbFixture, public ::testing::WithParamInterface<SoakCase> {
protected:
    // One side's traffic: what it queued, in order.
    struct Sender {
        CommsDriverLAPB& driver;
        std::uint8_t headerByte0;
        std::uint8_t headerByte1;
        std::uint8_t direction;
        std::vector<ByteSequence> queued;
    };

    void topUp(Sender& sender, std::mt19937& random, std::uint32_t total, std::uint32_t depth)
    {
        while (sender.queued.size() < total && sender.driver.getSendQueueSize() < depth) {
            const std::uint32_t seq = static_cast<std::uint32_t>(sender.queued.size());
            const std::size_t packets = 1 + random() % 5;
            sender.queued.push_back(soakMessage(seq, packets, sender.direction));
            sender.driver.queueMessage(seq, sender.headerByte0, sender.headerByte1,
                                       static_cast<std::uint8_t>(seq), sender.queued.back());
        }
    }

    // Messages counted in the discard records of the event log.
    std::uint32_t discardedOnRecord() const
    {
        std::uint32_t count = 0;
        for (const auto& entry : entriesOfType(LogType::System)) {
            if (entry->getSummaryText() == "LAPB MESSAGES DISCARDED")
                count += static_cast<std::uint32_t>(std::stoul(entry->getDetail()));
        }
        return count;
    }

    static std::uint32_t frameRejectsSent(LoopbackSccDevicePair::End& end)
    {
        std::uint32_t count = 0;
        for (const SDLCFrame& frame : end.transmittedFrames()) {
            if (frame.getType() == FrameType::FRMR)
                ++count;
        }
        return count;
    }

    void checkDelivery(const Sender& sender, const FakeLapbRouter& receiver, const char* name)
    {
        SCOPED_TRACE(name);
        const auto delivered = receiver.messages();
        std::uint32_t next = 0;
        for (const auto& message : delivered) {
            const std::uint32_t seq = seqOf(message.bytes);
            ASSERT_LT(seq, sender.queued.size()) << "not a message that was sent";
            ASSERT_GE(seq, next) << "message " << seq << " out of order or twice";
            EXPECT_EQ(message.bytes, sender.queued[seq]) << "message " << seq << " corrupted";
            EXPECT_FALSE(message.sequenceError) << "message " << seq;
            EXPECT_EQ(message.headerByte3, seq & 0xFF);
            next = seq + 1;
        }
        missing += static_cast<std::uint32_t>(sender.queued.size() - delivered.size());
    }

    static int linkDownReports(const FakeLapbRouter& router)
    {
        int count = 0;
        for (const std::string& event : router.events())
            count += event.find(" down") != std::string::npos;
        return count;
    }

    std::uint32_t missing = 0;
};

TEST_P(CommsDriverLAPBSoakTest, EveryMessageArrivesOnceIntactAndInOrderAndTheQueuesDrain)
{
    const SoakCase soak = GetParam();
    LossyAdapter instLine(instEnd(), soak.seed, services);
    LossyAdapter lccLine(lccEnd(), soak.seed * 7 + 1, services);
    inst.setSccDevice(&instLine);
    lcc.setSccDevice(&lccLine);
    bringUpBoth();

    std::mt19937 random(soak.seed);
    Sender toLcc{inst, kLcc, 0x00, 1, {}};
    Sender toInstation{lcc, 0x00, kLcc, 2, {}};
    const std::uint32_t messages = soak.faultyCycles == 0 ? 120 : 0xFFFFFFFF;
    instLine.setFaults(soak.lost, soak.damaged);
    lccLine.setFaults(soak.lost, soak.damaged);

    // Faulty stretch: until every message is queued, or for the cycles given.
    std::uint32_t frameRejects = 0;
    const auto forgetFrames = [&] {
        frameRejects += frameRejectsSent(instEnd()) + frameRejectsSent(lccEnd());
        instEnd().clearTransmittedFrames();
        lccEnd().clearTransmittedFrames();
    };
    const auto underFaults = [&](std::uint32_t cycle) {
        if (soak.faultyCycles != 0)
            return cycle < soak.faultyCycles;
        return toLcc.queued.size() < messages || toInstation.queued.size() < messages;
    };
    std::uint64_t elapsedMs = 0;
    for (std::uint32_t cycle = 0; underFaults(cycle); ++cycle) {
        topUp(toLcc, random, messages, soak.queueDepth);
        topUp(toInstation, random, messages, soak.queueDepth);
        const std::uint32_t step = 1 + random() % 20;
        advance(step);
        elapsedMs += step;
        cycleBoth(1);
        if (cycle % 1024 == 1023)
            forgetFrames();
        ASSERT_LT(elapsedMs, 3600u * 1000u) << "the queues stopped moving under faults";
    }
    const int linkResets = linkDownReports(instRouter) + linkDownReports(lccRouter);
    RecordProperty("link_resets", linkResets);

    // Clean stretch: a few T1 periods per frame still to go suffice.
    instLine.setFaults(0, 0);
    lccLine.setFaults(0, 0);
    const std::uint64_t cleanFrom = elapsedMs;
    auto drained = [&] {
        return inst.getSendQueueSize() + inst.getAcknowledgementQueueSize() +
                   lcc.getSendQueueSize() + lcc.getAcknowledgementQueueSize() ==
               0;
    };
    while (!drained() && elapsedMs - cleanFrom < 10u * 1000u) {
        const std::uint32_t step = 1 + random() % 20;
        advance(step);
        elapsedMs += step;
        cycleBoth(1);
    }
    cycleBoth(10);
    forgetFrames();

    EXPECT_TRUE(drained()) << "queues did not drain " << elapsedMs - cleanFrom
                           << " ms after the faults stopped";
    EXPECT_EQ(inst.getLinkState(), CommsDriverLAPB::LinkInformationTransfer);
    EXPECT_EQ(lcc.getLinkState(), CommsDriverLAPB::LinkInformationTransfer);
    EXPECT_EQ(frameRejects, 0u);
    if (soak.maxLinkResets >= 0) {
        EXPECT_LE(linkResets, soak.maxLinkResets) << "link resets under faults";
    }

    checkDelivery(toLcc, lccRouter, "instation to LCC");
    checkDelivery(toInstation, instRouter, "LCC to instation");
    EXPECT_LE(missing, discardedOnRecord()) << "messages lost without a record";
    if (soak.lost >= 0.1) {
        EXPECT_GT(discardedOnRecord(), 0u) << "meant to reach the link reset";
    }
    EXPECT_LE(missing, inst.getDiscardedMessages() + lcc.getDiscardedMessages());
}

INSTANTIATE_TEST_SUITE_P(Seeds, CommsDriverLAPBSoakTest,
                         ::testing::Values(SoakCase{1, 0.01, 0.005, 0, 8, -1},
                                           SoakCase{2, 0.02, 0.01, 0, 8, -1},
                                           SoakCase{3, 0.03, 0.01, 0, 8, -1},
                                           SoakCase{4, 0.001, 0.001, 0, 8, -1},
                                           SoakCase{5, 0.04, 0.02, 0, 8, -1},
                                           // Harsh enough for polls to go unanswered: the link is
                                           // reset and what it drops is on record.
                                           SoakCase{7, 0.10, 0.04, 0, 8, -1},
                                           // Long runs with deep queues: a reset only where a
                                           // whole poll sequence goes unanswered (a handful per
                                           // 100,000 cycles at 2 %).
                                           SoakCase{11, 0.005, 0.0025, 10000, 40, 0},
                                           SoakCase{12, 0.02, 0.01, 20000, 40, 2}),
                         [](const ::testing::TestParamInfo<SoakCase>& info) {
                             return "Seed" + std::to_string(info.param.seed);
                         });

}  // namespace
