/*
 * Checks how LCC and Transponder queue outgoing messages: the bounds of the normal and priority
 * queues, the order in which takeNextMessage hands messages out, and how refresh empties the
 * queues. A simulated transponder added to an LCC queues into the LCC's queues under its own
 * address. A transponder not added to the LCC reads its queue bounds from the LCC it was given.
 * Messages are handed out only once the device is both connected and responding. The last test
 * runs two threads that take the LCC's and the transponder's locks in opposite orders, to show
 * that queuing cannot deadlock.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "Configuration/LCC.h"
#include "Configuration/Transponder.h"
#include "MultiThread/Lock.h"
#include "Protocol/LccToInst.h"
#include "Protocol/VeskToLcc.h"
#include "Support/StubMessage.h"
#include "Support/WaitFor.h"

namespace {

using LccAlert = testsupport::StubMessage<LccToInst, "ALERT", 0xB8>;
using LccStatus = testsupport::StubMessage<LccToInst, "STATUS", 0x1C>;
using TprAlert = testsupport::StubMessage<VeskToLcc, "ALERT", 0xB8>;
using TprStatus = testsupport::StubMessage<VeskToLcc, "STATUS", 0x1C>;

TEST(SimulatedDeviceQueues, LccReturnsEachMessageWithItsAddressAlertsFirst)
{
    LCC lcc(nullptr);
    lcc.setNormalMessageQueueSize(2);
    lcc.setPriorityMessageQueueSize(2);
    auto transponder = std::make_shared<Transponder>(&lcc, nullptr, 7, "[UNDEFINED]");
    lcc.addSimTransponder(transponder);
    lcc.queueMessage(std::make_unique<LccStatus>(std::uint8_t{1}), 0);
    // The simulated transponder's messages go to the LCC's queues under its address.
    transponder->queueMessage(std::make_unique<LccStatus>(std::uint8_t{1}));
    transponder->queueMessage(std::make_unique<LccAlert>(std::uint8_t{1}));
    EXPECT_EQ(transponder->getQueuedMessageCount(), 0);
    EXPECT_EQ(lcc.getQueuedMessageCount(), 3);

    // 99 is a sentinel value. The first call returns nothing because the LCC is not yet connected
    // or responding.
    std::uint8_t address = 99;
    EXPECT_EQ(lcc.takeNextMessage(address), nullptr);
    lcc.setConnected(true);
    lcc.setResponding(true);
    // The alert (0xB8) comes first though it was queued last. The two statuses then follow in
    // queue order: address 0, then 7.
    auto first = lcc.takeNextMessage(address);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getBytes()[0], 0xB8);
    EXPECT_EQ(address, 7);
    ASSERT_NE(lcc.takeNextMessage(address), nullptr);
    EXPECT_EQ(address, 0);
    ASSERT_NE(lcc.takeNextMessage(address), nullptr);
    EXPECT_EQ(address, 7);
    EXPECT_EQ(lcc.takeNextMessage(address), nullptr);
}

TEST(SimulatedDeviceQueues, TransponderBoundsAreReadAtEveryInsertion)
{
    LCC lcc(nullptr);
    Transponder transponder(&lcc, nullptr);
    // Five alerts fit the priority bound of 5. After the bound drops to 2, the sixth insertion
    // leaves 2 queued.
    lcc.setPriorityMessageQueueSize(5);
    for (int message = 0; message < 5; ++message) {
        transponder.queueMessage(std::make_unique<TprAlert>());
    }
    lcc.setPriorityMessageQueueSize(2);
    transponder.queueMessage(std::make_unique<TprAlert>());
    EXPECT_EQ(transponder.getQueuedMessageCount(), 2);
    // A bound below 1 counts as 1.
    lcc.setNormalMessageQueueSize(0);
    transponder.queueMessage(std::make_unique<TprStatus>());
    transponder.queueMessage(std::make_unique<TprStatus>());
    // Two alerts plus the one status kept under the bound of 1.
    EXPECT_EQ(transponder.getQueuedMessageCount(), 3);
    transponder.setConnected(true);
    // Being connected alone is not enough; responding is needed as well.
    EXPECT_EQ(transponder.takeNextMessage(), nullptr);
    transponder.setResponding(true);
    for (int taken = 0; taken < 3; ++taken) {
        EXPECT_NE(transponder.takeNextMessage(), nullptr);
    }
    EXPECT_EQ(transponder.takeNextMessage(), nullptr);
}

TEST(SimulatedDeviceQueues, ResetsEmptyTheQueuesAndRestoreTheStartState)
{
    LCC lcc(nullptr);
    lcc.setNormalMessageQueueSize(30);
    Transponder transponder(&lcc, nullptr);
    transponder.queueMessage(std::make_unique<TprStatus>());
    transponder.setSiteDataReceived(true);
    transponder.setClock(Timestamp(1, 2, 3));
    // refresh drops the queued status, clears the site-data and clock flags and turns normal mode
    // off; status byte 2 reads 0x2C.
    transponder.refresh();
    EXPECT_EQ(transponder.getQueuedMessageCount(), 0);
    EXPECT_FALSE(transponder.isSiteDataReceived());
    EXPECT_FALSE(transponder.isClockSet());
    EXPECT_FALSE(transponder.isNormalMode());
    StationStatus status;
    transponder.getStationStatus(status);
    std::uint8_t byte2 = 0;
    status.getStatusByte2(byte2);
    EXPECT_EQ(byte2, 0x2C);

    lcc.addSimTransponder(std::make_shared<Transponder>(&lcc, nullptr, 7, "[UNDEFINED]"));
    lcc.queueMessage(std::make_unique<LccStatus>(std::uint8_t{1}), 0);
    // LCC refresh also removes every simulated transponder and leaves normal mode off.
    lcc.refresh();
    EXPECT_EQ(lcc.getQueuedMessageCount(), 0);
    EXPECT_EQ(lcc.getNumberOfSimTransponders(), 0);
    bool normal = true;
    lcc.isNormalMode(normal);
    EXPECT_FALSE(normal);

    lcc.addSimTransponder(std::make_shared<Transponder>(&lcc, nullptr, 9, "[UNDEFINED]"));
    lcc.removeSimTransponder(9);
    // The second removal finds no transponder 9, and the lookup still returns null.
    lcc.removeSimTransponder(9);
    EXPECT_EQ(lcc.getSimTransponder(9), nullptr);
}

// The LCC takes a transponder's lock inside its own, while a simulated transponder queues at the
// LCC inside its own lock: the queues' lock is the innermost, so neither waits for the other.
TEST(SimulatedDeviceQueues, TransponderQueuingUnderItsLockNeverWaitsForTheLcc)
{
    LCC lcc(nullptr);
    lcc.setNormalMessageQueueSize(50);
    auto transponder = std::make_shared<Transponder>(&lcc, nullptr, 7, "[UNDEFINED]");
    lcc.addSimTransponder(transponder);
    std::atomic<int> finished{0};
    // Holds the transponder's lock while queuing, which reaches into the LCC's queues.
    std::thread queuing([&] {
        for (int round = 0; round < 2000; ++round) {
            Lock lock(transponder->getLock());
            transponder->queueMessage(std::make_unique<LccStatus>(std::uint8_t{1}));
        }
        ++finished;
    });
    // Takes the LCC's lock and then the transponder's, the opposite order to the queuing thread.
    std::thread handling([&] {
        for (int round = 0; round < 2000; ++round) {
            Lock outer(lcc.getLock());
            Lock inner(transponder->getLock());
            lcc.getQueuedMessageCount();
        }
        ++finished;
    });
    // waitFor's result tells whether both threads finished. On a deadlock the threads are
    // detached, because join would block the test forever.
    const bool joined = testsupport::waitFor([&] { return finished == 2; });
    EXPECT_TRUE(joined) << "the two threads deadlocked";
    if (joined) {
        queuing.join();
        handling.join();
    } else {
        queuing.detach();
        handling.detach();
    }
    // The normal bound of 50 caps the 2000 queued statuses at 50.
    EXPECT_EQ(lcc.getQueuedMessageCount(), 50);
}

}  // namespace
