#include "Gui/LogView.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <QApplication>

#include "Gui/TestApplication.h"
#include <QItemSelectionModel>
#include <QListView>
#include <QPlainTextEdit>

#include "Logger/LogDisplayer.h"
#include "Logger/Logger.h"
#include "Platform/UiEventQueue.h"
#include "Support/WaitFor.h"

namespace {

// The worker's posts arrive through the event loop, which runs while the test waits.
template <typename Outcome>
bool waitFor(Outcome outcome)
{
    return testsupport::waitFor(outcome, testsupport::kDefaultDeadline,
                                [] { QCoreApplication::processEvents(QEventLoop::AllEvents, 10); });
}

QString rowText(QListView* list, int row)
{
    return list->model()->data(list->model()->index(row, 0)).toString();
}

class LogViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testApplication();
        m_queue.setGuiThread();
        m_queue.setHandler([this](const platform::UiMessage& m) -> std::intptr_t {
            if (m.id == WM_VESK_LOG_DISPLAY)
                m_logger.applyDisplayUpdates();
            return 0;
        });
        // A worker's post wakes the GUI thread, which drains the queue in its event loop.
        m_queue.setWakeUp([this] {
            QMetaObject::invokeMethod(
                qApp, [this] { m_queue.drain(); }, Qt::QueuedConnection);
        });
        m_logger.setFileLoggingSuspended(true);
    }
    void TearDown() override
    {
        m_queue.close();
        QCoreApplication::processEvents();
    }

    LogDisplayer m_displayer;
    platform::UiEventQueue m_queue;
    Logger m_logger{"vesk.log", &m_displayer, &m_queue};
};

TEST_F(LogViewTest, ShowsEntriesLoggedOnAWorkerThread)
{
    LogView view(m_displayer);
    view.resize(600, 400);
    view.show();
    auto* list = view.findChild<QListView*>("m_pEventListBox");
    auto* memo = view.findChild<QPlainTextEdit*>("m_pEventDetailMemo");
    ASSERT_NE(list, nullptr);
    ASSERT_NE(memo, nullptr);
    EXPECT_TRUE(memo->isReadOnly());
    EXPECT_EQ(memo->toPlainText(), "(none)");

    std::thread worker([this] {
        for (int i = 0; i < 50; ++i)
            m_logger.logSystem("ENTRY " + std::to_string(i),
                               "detail " + std::to_string(i) + "\r\nsecond line");
    });
    worker.join();
    ASSERT_TRUE(waitFor([&] { return list->model()->rowCount() == 50; }));
    EXPECT_TRUE(rowText(list, 0).endsWith("SYSTEM ENTRY 0"));
    EXPECT_TRUE(rowText(list, 49).endsWith("SYSTEM ENTRY 49"));
    // Auto scroll: the last line is selected and its detail shown.
    EXPECT_EQ(list->currentIndex().row(), 49);
    EXPECT_TRUE(memo->toPlainText().endsWith("SYSTEM ENTRY 49\n\ndetail 49\nsecond line"));

    // A click on a line shows its detail.
    list->selectionModel()->setCurrentIndex(list->model()->index(3, 0),
                                            QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(m_displayer.getSelectedIndex(), 3);
    EXPECT_TRUE(memo->toPlainText().endsWith("SYSTEM ENTRY 3\n\ndetail 3\nsecond line"));

    // Finding an entry by number moves the list.
    ASSERT_TRUE(m_displayer.selectBySequenceNumber(11));
    EXPECT_EQ(list->currentIndex().row(), 10);

    // The cache limit drops lines from the top, also in the view.
    m_logger.setCacheLimit(20);
    std::thread([this] { m_logger.logSystem("LAST", ""); }).join();
    ASSERT_TRUE(waitFor([&] { return list->model()->rowCount() == 20; }));
    EXPECT_TRUE(rowText(list, 19).endsWith("SYSTEM LAST"));
    EXPECT_EQ(list->model()->rowCount(), m_displayer.getCount());

    // Filters and clear act at once on the GUI thread.
    m_logger.setTypeFilter(LogType::System, false);
    EXPECT_EQ(list->model()->rowCount(), 0);
    EXPECT_EQ(memo->toPlainText(), "(none)");
    m_logger.setTypeFilter(LogType::System, true);
    EXPECT_EQ(list->model()->rowCount(), 20);
    m_logger.clear();
    EXPECT_EQ(list->model()->rowCount(), 0);
}

TEST_F(LogViewTest, ViewAttachedLaterShowsWhatIsThere)
{
    m_logger.logSystem("EARLY", "");
    m_queue.drain();
    LogView view(m_displayer);
    auto* list = view.findChild<QListView*>("m_pEventListBox");
    ASSERT_EQ(list->model()->rowCount(), 1);
    EXPECT_EQ(list->currentIndex().row(), 0);
    EXPECT_TRUE(view.findChild<QPlainTextEdit*>("m_pEventDetailMemo")
                    ->toPlainText()
                    .endsWith("SYSTEM EARLY\n\n"));
}

}  // namespace
