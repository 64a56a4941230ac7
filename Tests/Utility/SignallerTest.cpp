/*
 * Checks that a Signaller turns each signal call into one message posted to the UiEventQueue it
 * was built with, carrying the call's argument in wParam and 0 in lParam. Posting neither waits
 * for delivery nor succeeds without an open queue. The fixture marks the test thread as the GUI
 * thread and records every delivered message.
 */
#include "Utility/Signaller.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "Platform/UiEventQueue.h"

namespace {

class SignallerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_queue.setGuiThread();
        m_queue.setHandler([this](const platform::UiMessage& m) {
            m_seen.push_back(m);
            return 0;
        });
    }

    platform::UiEventQueue m_queue;
    std::vector<platform::UiMessage> m_seen;
    // Declared after m_queue, so the queue exists when the signaller is built and outlives it.
    Signaller m_signaller{&m_queue};
};

TEST_F(SignallerTest, EachSignalPostsOneMessage)
{
    Signaller* s = &m_signaller;
    EXPECT_TRUE(s->signalReceive(1));
    EXPECT_TRUE(s->signalTransmit(0));
    EXPECT_TRUE(s->signalConnected(200));
    EXPECT_TRUE(s->signalDisconnected(7));
    EXPECT_TRUE(s->signalIdleClosed());
    EXPECT_TRUE(s->signalListening(255));
    // Messages stay queued until drain, which delivers all six in the order posted.
    ASSERT_EQ(m_queue.drain(), 6u);
    struct Expected {
        std::uint32_t id;
        std::uintptr_t w;
    };
    const Expected expected[] = {{0x8017, 1}, {0x8018, 0}, {0x8023, 200},
                                 {0x8024, 7}, {0x8025, 0}, {0x8027, 255}};
    ASSERT_EQ(m_seen.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(m_seen[i].id, expected[i].id) << i;
        EXPECT_EQ(m_seen[i].wParam, expected[i].w) << i;
        EXPECT_EQ(m_seen[i].lParam, 0) << i;
    }
}

TEST_F(SignallerTest, PostsFromWorkerWithoutWaiting)
{
    Signaller* s = &m_signaller;
    // The post returns without the queue being drained; the message stays pending.
    std::thread worker([s] { s->signalReceive(0); });
    worker.join();  // returns although nobody drained
    EXPECT_EQ(m_queue.pending(), 1u);
}

TEST_F(SignallerTest, EachSignallerPostsToItsOwnQueue)
{
    platform::UiEventQueue other;
    Signaller second(&other);
    EXPECT_TRUE(second.signalConnected(3));
    EXPECT_EQ(other.pending(), 1u);
    EXPECT_EQ(m_queue.pending(), 0u);
}

TEST_F(SignallerTest, ClosedOrMissingQueueReportsFailure)
{
    m_queue.close();
    EXPECT_FALSE(m_signaller.signalIdleClosed());
    Signaller withoutQueue(nullptr);
    EXPECT_FALSE(withoutQueue.signalReceive(0));
}

}  // namespace
