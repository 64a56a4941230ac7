/*
 * Checks CommsStatistics against a recording queue that stands for the window. Each count method
 * adds to a per-address array whose element 0 is the total, and some of them also post an
 * indicator flash through the Signaller. Counting is off until setPaused(false), though
 * countReplyOk still counts while paused. The tests cover kind-indexed reads and names, reset,
 * counting from several threads, and two instances that share nothing.
 */
#include "Comms/CommsStatistics.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "Comms/AdapterTestSupport.h"
#include "Platform/UiEventQueue.h"
#include "Utility/Signaller.h"

namespace {

// Message ids the receive and transmit indicator flashes arrive under on the window's queue.
constexpr std::uint32_t kRxFlash = 0x8017;
constexpr std::uint32_t kTxFlash = 0x8018;

class CommsStatisticsTest : public ::testing::Test {
protected:
    adaptertest::RecordingQueue window;
    // The members depend on each other in declaration order: stats posts through signaller, and
    // signaller posts to window's queue.
    Signaller signaller{&window.queue};
    CommsStatistics stats{signaller};
};

TEST_F(CommsStatisticsTest, StartsPausedAndCountsNothingWhilePaused)
{
    EXPECT_TRUE(stats.isPaused());
    stats.signalReceive();
    stats.signalTransmit();
    stats.countReceived(5);
    stats.countTransmitted(5);
    stats.countError(5);
    stats.countTxFailure(5);
    stats.countTxError(5);
    stats.countReplyFailure(5);
    stats.countRxFailure(5);
    stats.countRxTimeout(5);
    stats.countFramingError(5);
    stats.countReplyOk(5);
    EXPECT_EQ(stats.getRxCount(), 0u);
    EXPECT_EQ(stats.getTxCount(), 0u);
    for (int array = 0; array < CommsStatistics::ArrayCount; ++array) {
        // RepliesOk is the one array that counts while paused; it has no total, so element 5 holds
        // the single count.
        const std::uint32_t expected = array == CommsStatistics::RepliesOk ? 1u : 0u;
        EXPECT_EQ(stats.getArrayCount(array, 5), expected) << array;
    }
    EXPECT_TRUE(window.drain().empty()) << "no indicator flashes while paused";
}

TEST_F(CommsStatisticsTest, EachOperationCountsItsArrayWithTotalAndFlashes)
{
    stats.setPaused(false);
    struct Case {
        void (CommsStatistics::*count)(std::uint8_t);
        int array;
        std::uint32_t flashId;  // 0: no flash
    };
    const Case cases[] = {
        {&CommsStatistics::countReceived, CommsStatistics::Received, 0},
        {&CommsStatistics::countTransmitted, CommsStatistics::Transmitted, 0},
        {&CommsStatistics::countError, CommsStatistics::Errors, 0},
        {&CommsStatistics::countTxFailure, CommsStatistics::TxFailures, kTxFlash},
        {&CommsStatistics::countTxError, CommsStatistics::TxErrors, kTxFlash},
        {&CommsStatistics::countReplyFailure, CommsStatistics::ReplyFailures, 0},
        {&CommsStatistics::countRxFailure, CommsStatistics::RxFailures, 0},
        {&CommsStatistics::countRxTimeout, CommsStatistics::RxTimeouts, 0},
        {&CommsStatistics::countFramingError, CommsStatistics::FramingErrors, kRxFlash},
    };
    for (const Case& c : cases) {
        window.seen.clear();
        (stats.*c.count)(7);
        (stats.*c.count)(9);
        EXPECT_EQ(stats.getArrayCount(c.array, 0), 2u) << c.array;
        EXPECT_EQ(stats.getArrayCount(c.array, 7), 1u) << c.array;
        EXPECT_EQ(stats.getArrayCount(c.array, 9), 1u) << c.array;
        const auto& seen = window.drain();
        // Only the TX failure and error counts and the framing error count flash. Their first post
        // has wParam 1, the value these tests treat as a bad flash.
        if (c.flashId != 0) {
            ASSERT_EQ(seen.size(), 2u) << c.array;
            EXPECT_EQ(seen[0].id, c.flashId);
            EXPECT_EQ(seen[0].wParam, 1u) << "failure flashes are bad";
        } else {
            EXPECT_TRUE(seen.empty()) << c.array;
        }
    }
}

TEST_F(CommsStatisticsTest, AddressZeroCountsOnlyTheTotalsThatAllowIt)
{
    stats.setPaused(false);
    stats.countReceived(0);
    stats.countTransmitted(0);
    stats.countError(0);
    stats.countTxFailure(0);
    stats.countTxError(0);
    stats.countReplyFailure(0);
    stats.countRxTimeout(0);
    // A count for address 0 leaves element 0 untouched in these arrays, so it neither
    // double-counts nor adds to the total.
    for (int array : {0, 1, 2, 3, 4, 5, 7}) {
        EXPECT_EQ(stats.getArrayCount(array, 0), 0u) << array;
    }
    // For RxFailures and FramingErrors, a count for address 0 does reach element 0.
    stats.countRxFailure(0);
    stats.countFramingError(0);
    EXPECT_EQ(stats.getArrayCount(CommsStatistics::RxFailures, 0), 1u);
    EXPECT_EQ(stats.getArrayCount(CommsStatistics::FramingErrors, 0), 1u);
    // Replies OK has no total: element 0 is the address 0.
    stats.countReplyOk(0);
    stats.countReplyOk(3);
    EXPECT_EQ(stats.getArrayCount(CommsStatistics::RepliesOk, 0), 1u);
    EXPECT_EQ(stats.getArrayCount(CommsStatistics::RepliesOk, 3), 1u);
}

TEST_F(CommsStatisticsTest, SignalsFlashGoodAndCountTotals)
{
    stats.setPaused(false);
    stats.signalReceive();
    stats.signalTransmit();
    stats.signalTransmit();
    EXPECT_EQ(stats.getRxCount(), 1u);
    EXPECT_EQ(stats.getTxCount(), 2u);
    // Signals count in the Rx and Tx totals and flash with wParam 0, which these tests treat as
    // good.
    EXPECT_EQ(window.count(kRxFlash, 0), 1u);
    EXPECT_EQ(window.count(kTxFlash, 0), 2u);
}

TEST_F(CommsStatisticsTest, KindsReadTheirCountersAndNames)
{
    stats.setPaused(false);
    // Transmissions to 255 show up as Broadcasts; here 2 are counted, and the same value is read
    // for every address.
    stats.countTransmitted(255);
    stats.countTransmitted(255);
    stats.countTransmitted(4);
    stats.countReceived(4);
    stats.countReplyOk(4);
    stats.countReplyFailure(4);
    stats.countFramingError(4);
    stats.countTxFailure(4);
    stats.countTxError(4);
    stats.countRxFailure(4);
    const struct {
        int kind;
        const char* name;
        std::uint64_t at4;
    } kinds[] = {
        {0, "Broadcasts", 2},       {1, "Packets TX OK", 1},
        {2, "Packets RX OK", 1},    {3, "Replies OK", 1},
        {4, "Reply Failures", 1},   {5, "Invalid Address", 0},
        {6, "Invalid Control", 0},  {7, "Invalid Data", 0},
        {8, "Bad CRC", 0},          {9, "Framing Errors", 1},
        {10, "H/W TX Failures", 1}, {11, "H/W TX Errors", 1},
        {12, "H/W RX Failure", 1},  {13, "", 0},
    };
    for (const auto& k : kinds) {
        EXPECT_EQ(CommsStatistics::kindName(k.kind), k.name);
        EXPECT_EQ(stats.getCount(4, k.kind), k.at4) << k.kind;
        // The address is taken modulo 256.
        EXPECT_EQ(stats.getCount(4 + 256, k.kind), k.at4) << k.kind;
    }
    EXPECT_EQ(stats.getCount(9, StatBroadcasts), 2u) << "the same for every address";
    for (int i = 0; i <= 13; ++i) {
        EXPECT_EQ(CommsStatistics::kindFromIndex(i), i);
    }
    // kindFromIndex passes 0 to 13 through unchanged and maps anything outside that range to 13,
    // which has an empty name.
    EXPECT_EQ(CommsStatistics::kindFromIndex(-1), 13);
    EXPECT_EQ(CommsStatistics::kindFromIndex(14), 13);
}

TEST_F(CommsStatisticsTest, ResetClearsEverythingButThePausedFlag)
{
    stats.setPaused(false);
    stats.signalReceive();
    stats.signalTransmit();
    stats.countTransmitted(255);
    stats.countError(200);
    // reset zeroes the totals, the broadcast count and the per-address arrays but leaves paused as
    // it was, so counting goes on.
    stats.reset();
    EXPECT_EQ(stats.getRxCount(), 0u);
    EXPECT_EQ(stats.getTxCount(), 0u);
    EXPECT_EQ(stats.getCount(1, StatBroadcasts), 0u);
    EXPECT_EQ(stats.getArrayCount(CommsStatistics::Errors, 200), 0u);
    EXPECT_FALSE(stats.isPaused());
}

TEST_F(CommsStatisticsTest, CountsFromSeveralThreadsAreNotLost)
{
    stats.setPaused(false);
    constexpr int kThreads = 4;
    constexpr int kPerThread = 20000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([this, t] {
            for (int i = 0; i < kPerThread; ++i) {
                // Addresses alternate between 1 and 2, so the Errors total is 80000 and address 1
                // gets 40000. Each thread also counts RepliesOk for its own address, which must
                // come to 20000.
                stats.countError(static_cast<std::uint8_t>(1 + (i % 2)));
                stats.countReplyOk(static_cast<std::uint8_t>(t + 1));
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(stats.getArrayCount(CommsStatistics::Errors, 0),
              static_cast<std::uint32_t>(kThreads * kPerThread));
    EXPECT_EQ(stats.getArrayCount(CommsStatistics::Errors, 1),
              static_cast<std::uint32_t>(kThreads * kPerThread / 2));
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(stats.getCount(t + 1, StatRepliesOk), static_cast<std::uint64_t>(kPerThread));
    }
}

TEST_F(CommsStatisticsTest, EachObjectCountsAndFlashesOnItsOwn)
{
    // Two sets of services in one process (two test fixtures, say) share nothing.
    platform::UiEventQueue otherWindow;
    Signaller otherSignaller(&otherWindow);
    CommsStatistics other(otherSignaller);
    stats.setPaused(false);
    other.setPaused(false);
    stats.countTxFailure(9);
    other.countReceived(9);
    EXPECT_EQ(stats.getArrayCount(CommsStatistics::TxFailures, 9), 1u);
    EXPECT_EQ(stats.getArrayCount(CommsStatistics::Received, 9), 0u);
    EXPECT_EQ(other.getArrayCount(CommsStatistics::TxFailures, 9), 0u);
    EXPECT_EQ(other.getArrayCount(CommsStatistics::Received, 9), 1u);
    other.reset();
    // Resetting the other object leaves this one's count. Only this window got the one TX flash
    // with wParam 1. The other's received count posts no flash, so its queue stays empty.
    EXPECT_EQ(stats.getArrayCount(CommsStatistics::TxFailures, 9), 1u);
    EXPECT_EQ(window.count(kTxFlash, 1), 1u);
    EXPECT_EQ(otherWindow.pending(), 0u);
}

}  // namespace
