// Two LAPB drivers over a line that loses and damages frames at random in both directions, with
// messages queued both ways, then a stretch without faults: every message arrives once, intact
// and in order, or is counted in a discard record; nothing draws a frame reject; the queues
// drain. Where the line is no worse than a few per cent, the link is reset no more often than
// N2 allows: only when polls go unanswered N2 - 1 times in a row.
//
// The first cases cycle both drivers together; the line soak runs each on its own clock (and
// in its own thread), with faults of each direction's own.

#include "CommsDriverLAPBTestFixture.h"

#include <random>

#include "LapbLineSoak.h"
#include "Support/LossyAdapter.h"

using namespace lapbtest;
using testsupport::LossyAdapter;

namespace {

using lapbsoak::seqOf;
using lapbsoak::soakMessage;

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
                         ::testing::Values(SoakCase{1, 0.01, 0.005, 0, 8, 1},
                                           SoakCase{2, 0.02, 0.01, 0, 8, 1},
                                           SoakCase{3, 0.03, 0.01, 0, 8, 1},
                                           SoakCase{4, 0.001, 0.001, 0, 8, 1},
                                           SoakCase{5, 0.04, 0.02, 0, 8, 1},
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

// ---- Each driver on its own clock --------------------------------------------------------------

namespace {

struct LineCase {
    const char* name;
    lapbsoak::Settings settings;
    // Link-down reports of both sides allowed under faults.
    int maxLinkResets;
};

lapbsoak::Settings lineSettings(std::uint32_t seed, std::uint32_t cycles, lapbsoak::Faults toLcc,
                                lapbsoak::Faults toInstation)
{
    lapbsoak::Settings settings;
    settings.seed = seed;
    settings.cycles = cycles;
    settings.toLcc = toLcc;
    settings.toInstation = toInstation;
    return settings;
}

LineCase independentClocks()
{
    return {"IndependentClocks", lineSettings(21, 25000, {0.02, 0.01}, {0.02, 0.01}), 2};
}

// The instation cycles every 1-5 ms, the LCC every 1-20 ms; both queues are kept 40 deep.
LineCase fastInstationSlowLcc()
{
    lapbsoak::Settings settings = lineSettings(22, 12000, {0.02, 0.01}, {0.01, 0.005});
    settings.maxCycleMs = 5;
    settings.lccMinCycleMs = 1;
    settings.lccMaxCycleMs = 20;
    settings.refill = lapbsoak::Refill::KeepFull;
    return {"FastInstationSlowLcc", settings, 2};
}

// Frames take their time on a 9600 bit/s line, one after the other in each direction.
LineCase lineAt9600()
{
    lapbsoak::Settings settings = lineSettings(23, 15000, {0.02, 0.01}, {0.02, 0.01});
    settings.lineRate = 9600;
    return {"LineAt9600", settings, 1};
}

// The drivers' own threads as the program runs them, messages queued from another thread.
LineCase driverThreads()
{
    lapbsoak::Settings settings = lineSettings(24, 800, {0.02, 0.01}, {0.02, 0.01});
    settings.timing = lapbsoak::Timing::Threads;
    return {"DriverThreads", settings, 1};
}

class CommsDriverLAPBLineSoakTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(CommsDriverLAPBLineSoakTest, ResetsStayWithinN2AndEveryMessageArrivesOnceOrIsReported)
{
    const LineCase& soakCase = GetParam();
    const bool threads = soakCase.settings.timing == lapbsoak::Timing::Threads;
    lapbsoak::LineSoak soak(soakCase.settings);
    const lapbsoak::Figures underFaults = soak.run();
    RecordProperty("link_resets", underFaults.resets());
    RecordProperty("discarded_messages", static_cast<int>(underFaults.discarded()));
    ASSERT_TRUE(underFaults.upAtStart);

    EXPECT_TRUE(soak.drain()) << "the queues did not drain, or the link is down, after the faults";
    const lapbsoak::Figures& figures = soak.figures();
    EXPECT_LE(underFaults.resets(), soakCase.maxLinkResets) << "link resets under faults";
    EXPECT_EQ(figures.frameRejects, 0u);
    EXPECT_EQ(figures.faultsInDelivery, 0u) << figures.firstFault;
    // A message is cut only where a reset empties the queue while another thread is still
    // queueing its packets; the receiver then flags it.
    if (threads) {
        EXPECT_LE(figures.flaggedInDelivery,
                  static_cast<std::uint32_t>(figures.instUp + figures.lccUp));
    } else {
        EXPECT_EQ(figures.flaggedInDelivery, 0u);
    }
    const std::uint32_t delivered = figures.deliveredAtLcc + figures.deliveredAtInstation;
    EXPECT_LE(figures.queued() - delivered, figures.discarded()) << "messages lost unreported";
    EXPECT_GT(figures.deliveredAtLcc, figures.queuedToLcc / 2);
    EXPECT_GT(figures.deliveredAtInstation, figures.queuedToInstation / 2);
}

INSTANTIATE_TEST_SUITE_P(Lines, CommsDriverLAPBLineSoakTest,
                         ::testing::Values(independentClocks(), fastInstationSlowLcc(),
                                           lineAt9600(), driverThreads()),
                         [](const ::testing::TestParamInfo<LineCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
