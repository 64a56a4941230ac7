/*
 * Checks AlertLogger, which stores alerts only while enabled. It counts every stored alert in
 * getTotalCount but only those whose category filter is on in getCount, and posts one UI message
 * to its queue for each alert that is shown when added. The fixture routes that queue through a
 * RecordingQueue so drain() can count the posts. The tests cover filters that hide alerts without
 * discarding them, clearing, out-of-range categories, and concurrent adds from worker threads
 * while the GUI thread reads.
 */
#include "Logger/AlertLogger.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "Platform/UiEventQueue.h"
#include "Support/RecordingQueue.h"

namespace {

class AlertLoggerTest : public ::testing::Test {
protected:
    // Counts only the messages posted since the previous drain, because m_seen is emptied before
    // the queue is drained into it.
    std::size_t drain()
    {
        m_seen.clear();
        m_queue.drain();
        return m_seen.size();
    }

    // Declared before the two references and m_alerts because members are initialised in
    // declaration order, and m_alerts needs m_queue bound to a live queue.
    testsupport::RecordingQueue m_window;
    platform::UiEventQueue& m_queue = m_window.queue;
    std::vector<platform::UiMessage>& m_seen = m_window.seen;
    AlertLogger m_alerts{&m_queue};
    const PrecisionTimestamp m_time{10, 0, 1, 250};
};

TEST_F(AlertLoggerTest, DisabledRecordsNothing)
{
    m_alerts.showAll();
    m_alerts.addAlert(m_time, "RX TIMEOUT", "B", AlertCategory::ReceiveTimeout, 1);
    EXPECT_EQ(m_alerts.getCount(), 0);
    EXPECT_EQ(m_alerts.getTotalCount(), 0);
    // Nothing is posted either, even though every category is shown.
    EXPECT_EQ(drain(), 0u);
}

TEST_F(AlertLoggerTest, ShownAlertPostsAndReads)
{
    m_alerts.enable();
    m_alerts.setCategoryFilter(AlertCategory::ReceiveTimeout, true);
    m_alerts.addAlert(m_time, "RX TIMEOUT", "B", AlertCategory::ReceiveTimeout, 42);
    ASSERT_EQ(drain(), 1u);
    // Each post carries this id with both parameters zero; the alert itself is fetched by index
    // afterwards.
    EXPECT_EQ(m_seen[0].id, 0x800Cu);
    EXPECT_EQ(m_seen[0].wParam, 0u);
    EXPECT_EQ(m_seen[0].lParam, 0);
    std::string text;
    ASSERT_TRUE(m_alerts.getAlertText(0, text));
    // The text is the timestamp, a space and the title, then a blank CRLF line and the body.
    EXPECT_EQ(text, "10:00:01.25 RX TIMEOUT\r\n\r\nB");
    EXPECT_EQ(m_alerts.getSequenceNumber(0), 42u);
    // Index 1 is one past the single visible alert, and a negative index is also refused; a
    // refused sequence lookup gives 0.
    EXPECT_FALSE(m_alerts.getAlertText(1, text));
    EXPECT_FALSE(m_alerts.getAlertText(-1, text));
    EXPECT_EQ(m_alerts.getSequenceNumber(1), 0u);
}

TEST_F(AlertLoggerTest, HiddenCategoryIsKeptInItsPlace)
{
    m_alerts.enable();
    m_alerts.setCategoryFilter(AlertCategory::InvalidFrame, true);
    m_alerts.addAlert(m_time, "INVALID FRAME", "", AlertCategory::InvalidFrame, 1);
    m_alerts.addAlert(m_time, "RX FAILURE", "", AlertCategory::ReceiveFailure, 2);
    m_alerts.addAlert(m_time, "INVALID FRAME", "", AlertCategory::InvalidFrame, 3);
    EXPECT_EQ(drain(), 2u);  // only the shown ones notify
    EXPECT_EQ(m_alerts.getCount(), 2);
    // Turning a category on reveals its stored alerts without posting anything.
    m_alerts.setCategoryFilter(AlertCategory::ReceiveFailure, true);
    EXPECT_EQ(drain(), 0u);
    ASSERT_EQ(m_alerts.getCount(), 3);
    // The revealed alert keeps its arrival position, so visible index 1 is sequence 2, between the
    // two invalid frames.
    EXPECT_EQ(m_alerts.getSequenceNumber(1), 2u);
    // hideAll and showAll change visibility only: the three stored alerts survive, and showAll
    // leaves every in-range filter on.
    m_alerts.hideAll();
    EXPECT_EQ(m_alerts.getCount(), 0);
    m_alerts.showAll();
    EXPECT_EQ(m_alerts.getCount(), 3);
    for (std::int32_t c = 0; c < kAlertCategoryCount; ++c)
        EXPECT_TRUE(m_alerts.getCategoryFilter(toAlertCategory(c)));
}

TEST_F(AlertLoggerTest, ClearAndDisable)
{
    m_alerts.enable();
    m_alerts.showAll();
    m_alerts.addAlert(m_time, "BAD MESSAGE", "", AlertCategory::BadMessage, 5);
    m_alerts.clear();
    EXPECT_EQ(m_alerts.getCount(), 0);
    EXPECT_EQ(m_alerts.getTotalCount(), 0);
    m_alerts.disable();
    m_alerts.addAlert(m_time, "BAD MESSAGE", "", AlertCategory::BadMessage, 6);
    EXPECT_EQ(m_alerts.getTotalCount(), 0);
}

TEST_F(AlertLoggerTest, CategoriesOutsideTheRangeAreIgnored)
{
    m_alerts.enable();
    m_alerts.showAll();
    // Out-of-range filters are not changed, and they read as off.
    m_alerts.setCategoryFilter(toAlertCategory(9), false);
    m_alerts.setCategoryFilter(toAlertCategory(-1), false);
    EXPECT_FALSE(m_alerts.getCategoryFilter(toAlertCategory(9)));
    m_alerts.addAlert(m_time, "X", "", toAlertCategory(9), 1);
    m_alerts.addAlert(m_time, "X", "", toAlertCategory(-1), 2);
    m_alerts.addAlert(m_time, "X", "", AlertCategory::None, 3);
    // Of the three adds with category 9, -1 or None, exactly one is stored, and it is visible.
    EXPECT_EQ(m_alerts.getTotalCount(), 1);
    EXPECT_EQ(m_alerts.getCount(), 1);
}

TEST_F(AlertLoggerTest, AlertsFromWorkerThreadsWhileTheGuiReads)
{
    m_alerts.enable();
    m_alerts.setCategoryFilter(AlertCategory::TransmitFailure, true);
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t) {
        // Four workers add 250 alerts each, alternating TransmitError and TransmitFailure, so 1000
        // in total with 500 of each.
        workers.emplace_back([this, t] {
            for (int i = 0; i < 250; ++i)
                m_alerts.addAlert(m_time, "TX FAILURE", "",
                                  (i % 2) ? AlertCategory::TransmitFailure
                                          : AlertCategory::TransmitError,
                                  static_cast<std::uint64_t>(t * 1000 + i));
        });
    }
    std::string text;
    for (int i = 0; i < 200; ++i) {
        // The GUI thread flips TransmitError visibility and reads the newest visible alert while
        // the workers run. getAlertText's result is not checked because the count may change
        // between the two calls.
        m_alerts.setCategoryFilter(AlertCategory::TransmitError, i % 2 == 0);
        const std::int32_t count = m_alerts.getCount();
        if (count > 0)
            m_alerts.getAlertText(count - 1, text);
    }
    for (auto& w : workers)
        w.join();
    EXPECT_EQ(m_alerts.getTotalCount(), 1000);
    m_alerts.setCategoryFilter(AlertCategory::TransmitError, false);
    // With TransmitError hidden, only the 500 TransmitFailure alerts remain visible.
    EXPECT_EQ(m_alerts.getCount(), 500);
}

}  // namespace
