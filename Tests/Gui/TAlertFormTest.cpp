/*
 * Tests for the alert notification window, run against a real AlertLogger that the fixture enables
 * with every category shown. Alerts are added to the logger, but the form only takes a fresh
 * snapshot of them when showNewest runs, which also moves it to the newest alert. Previous and
 * Next step through that snapshot, and holding either one repeats through a step timer. Callbacks
 * report synchronising, clearing and showing or hiding to the rest of the program.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

#include "Gui/DialogTestHelpers.h"
#include "Gui/TAlertForm.h"
#include "Gui/TestApplication.h"
#include "Gui/VeskTimer.h"
#include "Logger/AlertLogger.h"
#include "Protocol/Frames/PrecisionTimestamp.h"

using dialogtest::named;

class TAlertFormTest : public ::testing::Test {
protected:
    // Before any widget member.
    QApplication& m_app = testApplication();
    void SetUp() override
    {
        testApplication();
        alerts.enable();
        alerts.showAll();
    }

    void add(const std::string& title, AlertCategory category, std::uint64_t sequence)
    {
        // Every alert gets the same timestamp and body; only the title, category and sequence
        // change between calls.
        alerts.addAlert(PrecisionTimestamp{10, 0, 1, 250}, title, "body", category, sequence);
    }

    QString total() { return named<QLabel>(form, "m_pStatusBarPanel0")->text(); }
    QString current() { return named<QLabel>(form, "m_pStatusBarPanel1")->text(); }
    QString memo() { return named<QPlainTextEdit>(form, "m_pAlertDescription")->toPlainText(); }
    QToolButton* button(const char* name) { return named<QToolButton>(form, name); }
    VeskTimer* stepTimer() { return named<VeskTimer>(form, "m_pTimerStep"); }

    // The logger is declared before the form because the form is built on a reference to it.
    AlertLogger alerts{nullptr};
    TAlertForm form{nullptr, alerts};
};

TEST_F(TAlertFormTest, DesignTextsUntilTheFirstRefreshThenEmptyCounts)
{
    EXPECT_EQ(form.windowTitle(), QStringLiteral("VESK Alert Notification"));
    EXPECT_EQ(total(), QStringLiteral("Total notifications: 0"));
    EXPECT_EQ(current(), QStringLiteral("Currently displayed: 0"));
    // The design texts stay until the first showNewest. That call changes the second label to
    // "Current notification" even when the logger is empty.
    form.showNewest();
    EXPECT_EQ(total(), QStringLiteral("Total notifications: 0"));
    EXPECT_EQ(current(), QStringLiteral("Current notification: 0"));
    EXPECT_FALSE(button("m_pToolButtonPrevious")->isEnabled());
    EXPECT_FALSE(button("m_pToolButtonNext")->isEnabled());
    EXPECT_FALSE(button("m_pSyncToolButton")->isEnabled());
    EXPECT_TRUE(memo().isEmpty());
    EXPECT_EQ(button("m_pToolButtonPrevious")->toolTip(), QStringLiteral("Show Previous Alert"));
    EXPECT_EQ(button("m_pToolButtonClear")->text(), QStringLiteral("Clear Alerts"));
}

TEST_F(TAlertFormTest, ThreeAlertsAndTwoPrevious)
{
    add("RX TIMEOUT", AlertCategory::ReceiveTimeout, 11);
    add("INVALID FRAME", AlertCategory::InvalidFrame, 12);
    add("BAD MESSAGE", AlertCategory::BadMessage, 13);
    form.showNewest();
    EXPECT_EQ(total(), QStringLiteral("Total notifications: 3"));
    EXPECT_EQ(current(), QStringLiteral("Current notification: 3"));
    EXPECT_TRUE(memo().contains(QStringLiteral("BAD MESSAGE")));
    EXPECT_TRUE(button("m_pToolButtonPrevious")->isEnabled());
    EXPECT_FALSE(button("m_pToolButtonNext")->isEnabled());
    // Two steps back from alert 3 reach alert 1, which disables Previous. A third step leaves the
    // form on alert 1.
    form.m_pToolButtonPreviousClick();
    form.m_pToolButtonPreviousClick();
    EXPECT_EQ(current(), QStringLiteral("Current notification: 1"));
    EXPECT_TRUE(memo().contains(QStringLiteral("RX TIMEOUT")));
    EXPECT_FALSE(button("m_pToolButtonPrevious")->isEnabled());
    EXPECT_TRUE(button("m_pToolButtonNext")->isEnabled());
    form.m_pToolButtonPreviousClick();
    EXPECT_EQ(form.current(), 1);
}

TEST_F(TAlertFormTest, NewAlertJumpsToTheNewest)
{
    for (int i = 0; i < 5; ++i)
        add("RX TIMEOUT", AlertCategory::ReceiveTimeout, 20 + i);
    form.showNewest();
    for (int i = 0; i < 4; ++i)
        form.m_pToolButtonPreviousClick();
    EXPECT_EQ(form.current(), 1);
    add("TX FAILURE", AlertCategory::TransmitFailure, 30);
    // The sixth alert is not counted until showNewest takes a new snapshot, which also jumps to
    // it.
    EXPECT_EQ(form.total(), 5) << "a snapshot until the next showNewest";
    form.showNewest();
    EXPECT_EQ(total(), QStringLiteral("Total notifications: 6"));
    EXPECT_EQ(current(), QStringLiteral("Current notification: 6"));
}

TEST_F(TAlertFormTest, SynchroniseAndClearThroughTheCallbacks)
{
    std::vector<std::uint64_t> synchronised;
    int cleared = 0;
    form.setOnSynchronise([&](std::uint64_t sequence) { synchronised.push_back(sequence); });
    form.setOnCleared([&] { ++cleared; });
    add("A", AlertCategory::ReceiveTimeout, 101);
    // The sequence is wider than 32 bits, so the first callback value proves it is passed through
    // whole.
    add("B", AlertCategory::ReceiveTimeout, 0x1'0000'0002ULL);
    form.showNewest();
    // Sync sends the sequence of the alert on show: first the newest one (B), then A after one
    // step back.
    QTest::mouseClick(button("m_pSyncToolButton"), Qt::LeftButton);
    form.m_pToolButtonPreviousClick();
    form.m_pSyncToolButtonClick();
    ASSERT_EQ(synchronised.size(), 2u);
    EXPECT_EQ(synchronised[0], 0x1'0000'0002ULL);
    EXPECT_EQ(synchronised[1], 101u);

    // Clear empties the logger itself, fires the cleared callback once and refreshes the form to
    // zero.
    QTest::mouseClick(button("m_pToolButtonClear"), Qt::LeftButton);
    EXPECT_EQ(cleared, 1);
    EXPECT_EQ(alerts.getTotalCount(), 0);
    EXPECT_EQ(total(), QStringLiteral("Total notifications: 0"));
    EXPECT_EQ(current(), QStringLiteral("Current notification: 0"));
    EXPECT_TRUE(memo().isEmpty());
}

TEST_F(TAlertFormTest, AutoRepeatStepsWhileHeldAndRestoresTheFirstInterval)
{
    for (int i = 0; i < 5; ++i)
        add("RX TIMEOUT", AlertCategory::ReceiveTimeout, 40 + i);
    form.showNewest();
    EXPECT_FALSE(button("m_pToolButtonPrevious")->autoRepeat());
    EXPECT_FALSE(stepTimer()->isEnabled());
    EXPECT_EQ(stepTimer()->interval(), 200);

    QToolButton* previous = button("m_pToolButtonPrevious");
    previous->setDown(true);
    // The step timer starts at 200 ms and is off. Pressing Previous starts it, and the first tick
    // steps back one alert (5 to 4) and shortens the interval to 100 ms.
    form.m_pToolButtonPreviousMouseDown();
    EXPECT_TRUE(stepTimer()->isActive());
    form.m_pTimerStepTimer();
    EXPECT_EQ(form.current(), 4);
    EXPECT_EQ(stepTimer()->interval(), 100);
    // Only three more steps are possible, so five ticks end on alert 1 with no step below it.
    for (int i = 0; i < 5; ++i)
        form.m_pTimerStepTimer();
    EXPECT_EQ(form.current(), 1);
    previous->setDown(false);
    // Releasing the button stops the timer and puts back the 200 ms first interval.
    form.m_pToolButtonPreviousMouseUp();
    EXPECT_FALSE(stepTimer()->isActive());
    EXPECT_EQ(stepTimer()->interval(), 200);

    // Holding Next on the newest steps nothing but keeps refreshing.
    form.showNewest();
    QToolButton* next = button("m_pToolButtonNext");
    // Next is disabled on the newest alert, so it is enabled by hand to act out holding it down.
    next->setEnabled(true);
    next->setDown(true);
    form.m_pToolButtonNextMouseDown();
    form.m_pTimerStepTimer();
    form.m_pTimerStepTimer();
    // The ticks cannot step past alert 5, but the interval still drops to 100 ms.
    EXPECT_EQ(form.current(), 5);
    EXPECT_EQ(stepTimer()->interval(), 100);
    next->setDown(false);
    form.m_pToolButtonNextMouseUp();
    EXPECT_EQ(stepTimer()->interval(), 200);
}

TEST_F(TAlertFormTest, FilteringACategoryOutRecounts)
{
    QAction invalidFrames(QStringLiteral("Invalid Frames"));
    QAction badMessages(QStringLiteral("Bad Messages"));
    invalidFrames.setCheckable(true);
    invalidFrames.setChecked(true);
    // Toggling the action turns the filter for invalid frames on or off in the logger, then
    // refreshes the form.
    QObject::connect(&invalidFrames, &QAction::toggled, [&](bool on) {
        alerts.setCategoryFilter(AlertCategory::InvalidFrame, on);
        form.showNewest();
    });
    // Each action is placed in the filter menu in order, and the nullptr entry becomes a
    // separator.
    form.setFilterActions({&invalidFrames, nullptr, &badMessages});
    auto* menu = named<QMenu>(form, "m_pPopupMenuFilter");
    ASSERT_EQ(menu->actions().size(), 3);
    EXPECT_EQ(menu->actions()[0], &invalidFrames);
    EXPECT_TRUE(menu->actions()[1]->isSeparator());

    add("INVALID FRAME", AlertCategory::InvalidFrame, 1);
    add("RX TIMEOUT", AlertCategory::ReceiveTimeout, 2);
    add("INVALID FRAME", AlertCategory::InvalidFrame, 3);
    form.showNewest();
    EXPECT_EQ(form.total(), 3);
    // Triggering the checked action unchecks it, which filters out both invalid-frame alerts and
    // leaves the RX TIMEOUT alert as the only one.
    menu->actions()[0]->trigger();
    EXPECT_EQ(total(), QStringLiteral("Total notifications: 1"));
    EXPECT_EQ(current(), QStringLiteral("Current notification: 1"));
    EXPECT_TRUE(memo().contains(QStringLiteral("RX TIMEOUT")));
}

TEST_F(TAlertFormTest, ShowingAndClosingTellTheProgram)
{
    std::vector<bool> shown;
    form.setOnShown([&](bool on) { shown.push_back(on); });
    add("A", AlertCategory::ReceiveTimeout, 1);
    // Showing the form reports true and moves to the newest alert.
    form.show();
    EXPECT_EQ(form.current(), 1);
    // Escape and the Exit button both hide the form, and each reports false.
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    form.show();
    form.m_pToolButtonExitClick();
    EXPECT_EQ(shown, (std::vector<bool>{true, false, true, false}));
}
