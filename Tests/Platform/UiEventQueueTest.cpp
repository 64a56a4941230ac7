/*
 * Tests a queue that hands messages from any thread to one GUI thread. post only enqueues; drain
 * runs the queued messages through the handler on the calling thread, in order, and returns how
 * many it ran; send either runs the handler inline, when the caller is the thread registered by
 * setGuiThread, or blocks its caller until a drain answers it. The handler, the wake-up callback,
 * the GUI thread and the closed flag are state the queue shares across threads. The tests also
 * cover close, destruction and handler exceptions, each of which releases blocked senders with 0,
 * and the module-level functions that reach a queue only after setApplicationQueue.
 */
#include "Platform/UiEventQueue.h"

#include <atomic>
#include <future>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

using platform::UiEventQueue;
using platform::UiMessage;

namespace {

// A worker thread's send, with a way to know it is queued.
std::future<std::intptr_t> sendFromWorker(UiEventQueue& queue, std::uint32_t id,
                                          std::uintptr_t w = 0, std::intptr_t l = 0)
{
    // std::launch::async puts the send on a new thread, so it is never the GUI thread and takes
    // the blocking path. The returned future's destructor waits for send to return, so every test
    // drains, closes or destroys the queue before dropping it. The lambda holds the queue by
    // reference.
    return std::async(std::launch::async, [&queue, id, w, l] { return queue.send(id, w, l); });
}

// Spins until the worker's message is really queued. Without this, a drain could run before the
// send arrives and handle nothing.
void waitUntilPending(UiEventQueue& queue, std::size_t count)
{
    while (queue.pending() < count)
        std::this_thread::yield();
}

}  // namespace

TEST(UiEventQueue, PostedMessagesRunInOrderWhenDrained)
{
    UiEventQueue queue;
    std::vector<UiMessage> seen;
    queue.setHandler([&](const UiMessage& m) {
        seen.push_back(m);
        return std::intptr_t{0};
    });
    EXPECT_TRUE(queue.post(0x8017, 1, 0));
    EXPECT_TRUE(queue.post(0x8025));
    // The largest wParam and a negative lParam must come back unchanged.
    EXPECT_TRUE(queue.post(0x800A, ~std::uintptr_t{0}, -5));
    EXPECT_TRUE(seen.empty());  // post never runs the handler itself
    EXPECT_EQ(queue.pending(), 3u);

    EXPECT_EQ(queue.drain(), 3u);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].id, 0x8017u);
    EXPECT_EQ(seen[0].wParam, 1u);
    EXPECT_EQ(seen[1].id, 0x8025u);
    EXPECT_EQ(seen[1].wParam, 0u);
    EXPECT_EQ(seen[2].wParam, ~std::uintptr_t{0});
    EXPECT_EQ(seen[2].lParam, -5);
    // The first drain emptied the queue, so a second one finds nothing.
    EXPECT_EQ(queue.drain(), 0u);
}

TEST(UiEventQueue, MessagesPostedByAHandlerWaitForTheNextDrain)
{
    UiEventQueue queue;
    int runs = 0;
    queue.setHandler([&](const UiMessage& m) {
        ++runs;
        // If drain took messages posted while it runs, this re-post would keep it busy for ever.
        // The checks below expect one run and the re-post still pending.
        queue.post(m.id);  // re-posts itself for ever
        return std::intptr_t{0};
    });
    queue.post(0x8001);
    EXPECT_EQ(queue.drain(), 1u);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(queue.pending(), 1u);
}

TEST(UiEventQueue, SendOnTheGuiThreadRunsInline)
{
    UiEventQueue queue;
    queue.setGuiThread();
    EXPECT_TRUE(queue.isGuiThread());
    queue.setHandler([](const UiMessage& m) { return static_cast<std::intptr_t>(m.wParam * 2); });
    // No message is queued; the handler's answer, 21 * 2 = 42, comes straight back.
    EXPECT_EQ(queue.send(0x8010, 21), 42);
    EXPECT_EQ(queue.pending(), 0u);
}

TEST(UiEventQueue, SendFromAWorkerWaitsForTheGuiThread)
{
    UiEventQueue queue;
    queue.setGuiThread();
    std::atomic<int> handled{0};
    queue.setHandler([&](const UiMessage& m) {
        ++handled;
        return m.lParam + 1;
    });
    auto result = sendFromWorker(queue, 0x8011, 0, 99);
    waitUntilPending(queue, 1);
    // A zero timeout only polls. It proves the sender is still blocked before any drain has run.
    EXPECT_EQ(result.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
    EXPECT_EQ(handled.load(), 0);
    EXPECT_EQ(queue.drain(), 1u);
    // The worker's send returns the handler's lParam + 1, here 99 + 1 = 100, once the drain has
    // answered it.
    EXPECT_EQ(result.get(), 100);
    EXPECT_EQ(handled.load(), 1);
}

TEST(UiEventQueue, WakeUpIsCalledForEveryQueuedMessage)
{
    UiEventQueue queue;
    std::atomic<int> wakes{0};
    // One post plus one send from a worker makes two queued messages, so two wake-ups are
    // expected.
    queue.setWakeUp([&] { ++wakes; });
    queue.post(0x8001);
    auto sent = sendFromWorker(queue, 0x8002);
    waitUntilPending(queue, 2);
    // The worker's wake-up may come after its message is already counted as pending, so the test
    // waits for the count as well.
    while (wakes.load() < 2)
        std::this_thread::yield();
    EXPECT_EQ(wakes.load(), 2);
    queue.drain();
    EXPECT_EQ(sent.get(), 0);  // no handler: 0
}

TEST(UiEventQueue, CloseReleasesBlockedSendersAndRefusesLaterMessages)
{
    UiEventQueue queue;
    int runs = 0;
    queue.setHandler([&](const UiMessage&) {
        ++runs;
        return std::intptr_t{5};
    });
    queue.post(0x8001);
    auto sent = sendFromWorker(queue, 0x8002);
    waitUntilPending(queue, 2);
    queue.close();
    EXPECT_TRUE(queue.isClosed());
    // The handler would answer 5; getting 0 shows the blocked send was released by close without
    // running.
    EXPECT_EQ(sent.get(), 0);
    EXPECT_FALSE(queue.post(0x8003));
    // The test thread is not yet the GUI thread here, yet the send returns 0 at once instead of
    // blocking.
    EXPECT_EQ(queue.send(0x8004), 0);
    queue.setGuiThread();
    EXPECT_EQ(queue.send(0x8004), 0);  // inline send refused too
    // The message posted before the close is still there to be drained.
    EXPECT_EQ(queue.drain(), 1u);
    // drain ran 1 message, so the send released by close is no longer queued.
    EXPECT_EQ(runs, 1);
}

TEST(UiEventQueue, DestroyingTheQueueReleasesBlockedSenders)
{
    // Repeated with several senders: the last one out must not touch the freed queue.
    for (int round = 0; round < 50; ++round) {
        auto queue = std::make_unique<UiEventQueue>();
        std::vector<std::future<std::intptr_t>> sent;
        for (std::uint32_t i = 0; i < 3; ++i)
            sent.push_back(sendFromWorker(*queue, 0x8002 + i));
        waitUntilPending(*queue, sent.size());
        // The queue is destroyed while all three sends block; each must then return 0.
        queue.reset();
        for (auto& s : sent)
            EXPECT_EQ(s.get(), 0);
    }
}

TEST(UiEventQueue, AHandlerThatThrowsStillReleasesItsSender)
{
    UiEventQueue queue;
    queue.setHandler(
        [](const UiMessage&) -> std::intptr_t { throw std::runtime_error("handler"); });
    auto sent = sendFromWorker(queue, 0x8002);
    waitUntilPending(queue, 1);
    // drain lets the handler's exception out, yet the sender still gets 0 rather than staying
    // blocked.
    EXPECT_THROW(queue.drain(), std::runtime_error);
    EXPECT_EQ(sent.get(), 0);
}

TEST(UiEventQueue, ProcessPendingDrainsTheApplicationQueueOnlyOnItsGuiThread)
{
    // No application queue is set at first, so posting fails and sending gives 0.
    EXPECT_EQ(platform::applicationQueue(), nullptr);
    EXPECT_FALSE(platform::postUiMessage(0x8017, 1, 0));  // no queue: fails
    EXPECT_EQ(platform::sendUiMessage(0x8017), 0);
    platform::processPendingUiEvents();  // and this is a no-op

    UiEventQueue queue;
    int runs = 0;
    queue.setHandler([&](const UiMessage&) {
        ++runs;
        return std::intptr_t{0};
    });
    // setApplicationQueue returns the queue it replaces, here none.
    EXPECT_EQ(platform::setApplicationQueue(&queue), nullptr);
    EXPECT_TRUE(platform::postUiMessage(0x8017, 1, 0));

    platform::processPendingUiEvents();  // no GUI thread registered yet
    EXPECT_EQ(runs, 0);
    // Neither a thread before any registration nor, after setGuiThread, another thread may drain
    // the application queue.
    std::thread other([] { platform::processPendingUiEvents(); });
    other.join();
    queue.setGuiThread();
    std::thread notGui([] { platform::processPendingUiEvents(); });
    notGui.join();
    EXPECT_EQ(runs, 0);

    platform::processPendingUiEvents();
    EXPECT_EQ(runs, 1);
    // Clears the global again so later tests start without a queue; the returned pointer proves it
    // was this one.
    EXPECT_EQ(platform::setApplicationQueue(nullptr), &queue);
}

TEST(UiEventQueue, AHandlerMayWaitWhileDrainingAgain)
{
    // A handler that itself waits on the GUI thread (stopping a thread) serves later sends.
    UiEventQueue queue;
    queue.setGuiThread();
    std::future<std::intptr_t> inner;
    // The handler for 0x8001 starts a worker send of 0x8002 and drains nested until the worker has
    // its answer, 2. The outer drain still counts only its own message.
    queue.setHandler([&](const UiMessage& m) -> std::intptr_t {
        if (m.id == 0x8001) {
            inner = sendFromWorker(queue, 0x8002);
            while (inner.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
                queue.drain();
            return 1;
        }
        return 2;
    });
    queue.post(0x8001);
    EXPECT_EQ(queue.drain(), 1u);
    EXPECT_EQ(inner.get(), 2);
}
