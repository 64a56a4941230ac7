/*
 * Tests OwnedServices, which owns one of each service object and hands them out through a single
 * Services bundle. The bundle must point at the holder's own objects, each in its starting state.
 * Window reports go only to a queue passed in the options. Two holders keep separate counters,
 * event logs and poll rounds. A thread-exception report reaches a holder's event log only while
 * that holder lives and asks for reports; after that, the earlier assertion hook receives them
 * again.
 */
#include "Comms/OwnedServices.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Comms/Adapters/LoopbackSccDevicePair.h"
#include "Comms/Adapters/SimSccDevice.h"
#include "Platform/Assert.h"
#include "Platform/WindowMessages.h"
#include "Protocol/Frames/SDLCFrame.h"
#include "Support/RecordingQueue.h"

namespace {

// Short names for the two flash messages counted in the window's queue.
constexpr std::uint32_t kRxFlash = WM_VESK_RX_FLASH;
constexpr std::uint32_t kTxFlash = WM_VESK_TX_FLASH;

TEST(OwnedServices, ServicesReferToTheHoldersOwnObjects)
{
    OwnedServices holder;
    Services& services = holder.services();
    EXPECT_EQ(&services.trace, &holder.trace());
    EXPECT_EQ(&services.replaySource, &holder.replaySource());
    EXPECT_EQ(&services.alerts, &holder.alerts());
    EXPECT_EQ(&services.eventLog, &holder.eventLog());
    EXPECT_EQ(&services.statistics, &holder.statistics());
    EXPECT_EQ(&services.signaller, &holder.signaller());
    EXPECT_EQ(&services.uiQueue, &holder.uiQueue());
    EXPECT_EQ(&services.simPolls, &holder.simPolls());

    // Each starts as its class does.
    EXPECT_TRUE(holder.statistics().isPaused());
    EXPECT_FALSE(holder.trace().isEnabled());
    EXPECT_EQ(holder.trace().getFileName(), "hdlc.mtr");
    EXPECT_FALSE(holder.alerts().isEnabled());
    EXPECT_EQ(holder.eventLog().getSequenceNumber(), 0u);
}

TEST(OwnedServices, WithoutAWindowNothingIsPosted)
{
    OwnedServices holder;
    EXPECT_TRUE(holder.uiQueue().isClosed());
    // Statistics start paused, as the first test shows, so they are resumed before anything is
    // counted.
    holder.statistics().setPaused(false);
    holder.statistics().countTxFailure(3);
    EXPECT_EQ(holder.statistics().getArrayCount(CommsStatistics::TxFailures, 3), 1u);
    // With the queue closed, the signal is not posted and reports false, so nothing is pending.
    EXPECT_FALSE(holder.signaller().signalReceive(0));
    EXPECT_EQ(holder.uiQueue().pending(), 0u);
}

TEST(OwnedServices, EveryReportGoesToTheWindowGiven)
{
    testsupport::RecordingQueue window{testsupport::RecordingQueue::Application};
    OwnedServices::Options options;
    options.uiQueue = &window.queue;
    OwnedServices holder(options);
    EXPECT_EQ(&holder.uiQueue(), &window.queue);

    holder.statistics().setPaused(false);
    holder.statistics().signalReceive();
    holder.statistics().countTxError(4);
    holder.alerts().enable();
    holder.alerts().showAll();
    holder.alerts().addAlert(PrecisionTimestamp(), "TX ERROR", "", AlertCategory::TransmitError, 0);
    // Each report posts once. The receive flash comes with 0 and the transmit flash with 1 from
    // the TX error count. The added alert brings one alerts-changed message.
    EXPECT_EQ(window.count(kRxFlash, 0), 1u);
    EXPECT_EQ(window.count(kTxFlash, 1), 1u);
    EXPECT_EQ(window.count(WM_VESK_ALERTS_CHANGED, 0), 1u);
}

TEST(OwnedServices, TwoHoldersShareNothing)
{
    // Each fixture gets fresh counters, a fresh event log and its own round of generated polls.
    OwnedServices first;
    OwnedServices second;
    first.statistics().setPaused(false);
    second.statistics().setPaused(false);

    // The loopback pair is built on the first holder only, so its transmission is counted only
    // there.
    LoopbackSccDevicePair line(first);
    EXPECT_TRUE(line.first().transmit(SDLCFrame(7, true, FrameType::RR, 0, 0)));
    EXPECT_EQ(first.statistics().getArrayCount(CommsStatistics::Transmitted, 7), 1u);
    EXPECT_EQ(second.statistics().getArrayCount(CommsStatistics::Transmitted, 7), 0u);

    first.eventLog().setFileLoggingSuspended(true);
    first.eventLog().logSystem("ONLY IN THE FIRST", "");
    EXPECT_EQ(first.eventLog().getSequenceNumber(), 1u);
    EXPECT_EQ(second.eventLog().getSequenceNumber(), 0u);

    SimSccDevice a(first, 4800, nullptr, 0);
    SimSccDevice b(first, 4800, nullptr, 0);
    SimSccDevice c(second, 4800, nullptr, 0);
    SDLCFrame poll;
    std::uint8_t address = 0;
    // Simulated adapters take polls from a round kept in their services. Two adapters on the first
    // holder get addresses 1 then 2, while the one on the second starts again at 1.
    ASSERT_TRUE(a.snoop(poll, false));
    ASSERT_TRUE(poll.getAddress(address));
    EXPECT_EQ(address, 1);
    ASSERT_TRUE(b.snoop(poll, false));
    ASSERT_TRUE(poll.getAddress(address));
    EXPECT_EQ(address, 2) << "adapters on the same services share the round";
    ASSERT_TRUE(c.snoop(poll, false));
    ASSERT_TRUE(poll.getAddress(address));
    EXPECT_EQ(address, 1) << "other services have a round of their own";
}

TEST(OwnedServices, ReportsReachTheEventLogOnlyWhenAsked)
{
    std::vector<std::string> outer;
    // The outer hook records every report that gets past a holder; stderr is captured around the
    // reports and thrown away.
    const platform::AssertionHook previous =
        platform::setAssertionHook([&outer](const std::string& text) { outer.push_back(text); });
    ::testing::internal::CaptureStderr();
    {
        OwnedServices quiet;
        platform::reportThreadException(12, "not logged");
        EXPECT_EQ(quiet.eventLog().getSequenceNumber(), 0u);
    }
    EXPECT_EQ(outer.size(), 1u) << "a holder without the option leaves the receiver alone";
    {
        OwnedServices::Options options;
        options.reportsToEventLog = true;
        OwnedServices program(options);
        program.eventLog().setFileLoggingSuspended(true);
        // With reportsToEventLog set, the living holder takes the report as a system record and
        // the outer hook is not called, so its count stays at 1.
        platform::reportThreadException(12, "link adapter gone");
        const auto entries = program.eventLog().cachedEntries();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(static_cast<int>(entries[0]->getType()), 0) << "a system record";
        EXPECT_EQ(entries[0]->getSummaryText(), "Exception in worker thread 12: link adapter gone");
        EXPECT_EQ(outer.size(), 1u);
    }
    platform::reportThreadException(12, "after");
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(outer.size(), 2u) << "the previous receiver is back";
    // The hook is process-wide, so the one from before the test is put back.
    platform::setAssertionHook(previous);
}

// Two windows' services whose lives overlap, ending in the order they began: the reports go to
// the newest living one, then back to the receiver from before, never to one that has gone.
TEST(OwnedServices, ReportsFollowTheNewestLivingHolderWhateverOrderTheyEnd)
{
    std::vector<std::string> outer;
    const platform::AssertionHook previous =
        platform::setAssertionHook([&outer](const std::string& text) { outer.push_back(text); });
    ::testing::internal::CaptureStderr();
    OwnedServices::Options options;
    options.reportsToEventLog = true;
    auto first = std::make_unique<OwnedServices>(options);
    auto second = std::make_unique<OwnedServices>(options);
    first->eventLog().setFileLoggingSuspended(true);
    second->eventLog().setFileLoggingSuspended(true);
    // Only the newest holder takes a report: the second logs it and the first stays at 0.
    platform::reportThreadException(1, "both");
    EXPECT_EQ(first->eventLog().getSequenceNumber(), 0u);
    EXPECT_EQ(second->eventLog().getSequenceNumber(), 1u);
    // Ending the older holder first leaves the second as receiver, and its log reaches 2.
    first.reset();
    platform::reportThreadException(2, "second only");
    EXPECT_EQ(second->eventLog().getSequenceNumber(), 2u);
    second.reset();
    // With both holders gone, the report goes to the outer hook, which therefore holds only this
    // one text.
    platform::reportThreadException(3, "none left");
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(outer, std::vector<std::string>{"Exception in worker thread 3: none left"});
    platform::setAssertionHook(previous);
}

}  // namespace
