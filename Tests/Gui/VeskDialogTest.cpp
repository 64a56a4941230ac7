/*
 * Drives the dialog toolkit widgets without a user. Each test builds a widget on the shared
 * application, then either sets it from code or imitates a key or a click, and checks the result,
 * the state and how often the handlers ran. The dialog tests register an answer with answerModal
 * before calling exec, so the answer acts while exec's modal loop waits. IntegerOutput and
 * CheckList keep changes from code silent, while RadioPair runs its handler whenever code checks a
 * button.
 */
#include <gtest/gtest.h>

#include <QListWidget>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include "Gui/CheckList.h"
#include "Gui/DialogTestHelpers.h"
#include "Gui/IntegerOutput.h"
#include "Gui/RadioPair.h"
#include "Gui/TestApplication.h"
#include "Gui/VeskDialog.h"
#include "Gui/VeskTimer.h"

using dialogtest::answerModal;

class DialogToolkitTest : public ::testing::Test {
protected:
    // Widgets need an application object before they are made; testApplication creates one once
    // for the whole program.
    void SetUp() override { testApplication(); }
};

TEST_F(DialogToolkitTest, ResultsAreOneAndTwoAndRejectGivesTwo)
{
    VeskDialog dialog;
    answerModal([&] { dialog.done(VeskDialog::kResultOk); });
    // done with kResultOk makes exec give 1, and reject makes it give 2.
    EXPECT_EQ(dialog.exec(), 1);
    answerModal([&] { dialog.reject(); });
    EXPECT_EQ(dialog.exec(), 2);
}

TEST_F(DialogToolkitTest, EscapeEndsWithCancelOnlyWithKeyPreview)
{
    VeskDialog dialog;
    // With key preview on, Escape closes the dialog as a cancel, so exec gives 2.
    dialog.setKeyPreview(true);
    answerModal([&] { QTest::keyClick(&dialog, Qt::Key_Escape); });
    EXPECT_EQ(dialog.exec(), 2);

    VeskDialog deaf;
    deaf.setKeyPreview(false);
    answerModal([&] {
        QTest::keyClick(&deaf, Qt::Key_Escape);
        // This check runs while exec is still waiting, so a visible dialog shows the Escape was
        // ignored; done then ends the loop with 1.
        EXPECT_TRUE(deaf.isVisible());
        deaf.done(VeskDialog::kResultOk);
    });
    EXPECT_EQ(deaf.exec(), 1);
}

TEST_F(DialogToolkitTest, CentresByIntegerHalving)
{
    struct Case {
        QRect frame;
        QSize own;
        QPoint expected;
    };
    // Each expected point is the frame's corner plus half the leftover space, rounded down. For
    // the second case that is 10 + (801 - 200) / 2 = 310 and 20 + (601 - 100) / 2 = 270; for the
    // last it is 5 + (101 - 50) / 2 = 30 and 5 + (51 - 25) / 2 = 18.
    const Case cases[] = {
        {QRect(0, 0, 800, 600), QSize(200, 100), QPoint(300, 250)},
        {QRect(10, 20, 801, 601), QSize(200, 100), QPoint(310, 270)},
        {QRect(0, 0, 800, 600), QSize(201, 101), QPoint(299, 249)},
        {QRect(5, 5, 101, 51), QSize(50, 25), QPoint(30, 18)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VeskDialog::centredPosition(c.frame, c.own), c.expected)
            << c.frame.width() << "x" << c.frame.height();
}

TEST_F(DialogToolkitTest, IntegerOutputClampsAndPadsInBothBases)
{
    struct Case {
        int base;
        int digits;
        int minimum;
        int maximum;
        int set;
        const char* text;
        int afterUp;
        int afterDown;
    };
    // setValue clamps into the range, and text pads to the digit count in the base: 0x1FF becomes
    // 0xFF, shown as FF, and 2 becomes the minimum 5, shown as 005. Steps clamp too and never
    // wrap, so a step up from 0xFF stays at 0xFF.
    const Case cases[] = {
        {16, 4, 0, 0xFFFF, 0x2A, "002A", 0x2B, 0x29},
        {16, 2, 0, 0xFF, 0x1FF, "FF", 0xFF, 0xFE},
        {10, 3, 5, 50, 2, "005", 6, 5},
        {10, 5, 10, 10000, 10000, "10000", 10000, 9999},
    };
    for (const Case& c : cases) {
        IntegerOutput output;
        int clicks = 0;
        output.setOnClick([&] { ++clicks; });
        output.setBase(c.base);
        output.setDigits(c.digits);
        output.setRange(c.minimum, c.maximum);
        output.setValue(c.set);
        EXPECT_EQ(output.text(), QString::fromLatin1(c.text)) << c.text;
        EXPECT_EQ(clicks, 0) << "a value from code is no click";
        // Kept so that the down step starts from the same value as the up step.
        const int start = output.value();
        output.stepBy(1);
        EXPECT_EQ(output.value(), c.afterUp) << c.text;
        output.setValue(start);
        output.stepBy(-1);
        EXPECT_EQ(output.value(), c.afterDown) << c.text;
        // Each stepBy counts as a click even when clamping leaves the value unchanged, while both
        // setValue calls add none.
        EXPECT_EQ(clicks, 2) << c.text;
        EXPECT_FALSE(output.wrapping());
    }
}

TEST_F(DialogToolkitTest, RadioPairMayHaveNoneCheckedAndRunsHandlersOnlyWhenChecking)
{
    QWidget parent;
    auto* first = new QRadioButton(&parent);
    auto* second = new QRadioButton(&parent);
    RadioPair pair(first, second);
    int firstClicks = 0;
    int secondClicks = 0;
    pair.setOnClick(0, [&] { ++firstClicks; });
    pair.setOnClick(1, [&] { ++secondClicks; });

    EXPECT_FALSE(pair.isChecked(0));
    EXPECT_FALSE(pair.isChecked(1));
    // Checking a button from code runs its handler, and checking one that is already checked does
    // not.
    pair.setChecked(0, true);
    EXPECT_EQ(firstClicks, 1);
    pair.setChecked(0, true);
    EXPECT_EQ(firstClicks, 1) << "already checked runs nothing";
    pair.setChecked(1, true);
    EXPECT_TRUE(pair.isChecked(1));
    EXPECT_FALSE(pair.isChecked(0));
    EXPECT_EQ(secondClicks, 1);
    // Unchecking the checked button leaves the pair with neither button checked.
    pair.setChecked(1, false);
    EXPECT_FALSE(pair.isChecked(0));
    EXPECT_FALSE(pair.isChecked(1));
    EXPECT_EQ(secondClicks, 1) << "unchecking runs nothing";

    // A disabled button can still be checked from code, and its handler still runs.
    first->setEnabled(false);
    pair.setChecked(0, true);
    EXPECT_TRUE(pair.isChecked(0));
    EXPECT_EQ(firstClicks, 2);

    // A real click checks the second button, unchecks the first and runs the second button's
    // handler.
    second->click();
    EXPECT_TRUE(pair.isChecked(1));
    EXPECT_FALSE(pair.isChecked(0));
    EXPECT_EQ(secondClicks, 2);
}

TEST_F(DialogToolkitTest, CheckListTicksFromCodeAreSilentAndUserTicksRunTheHandler)
{
    CheckList list;
    std::vector<int> clicked;
    list.setOnClickCheck([&](int index) { clicked.push_back(index); });
    // None of these ticks from code reaches the handler.
    list.setItems({"one", "two", "three"});
    list.setChecked(1, true);
    list.setAllChecked(true);
    list.setAllChecked(false);
    EXPECT_TRUE(clicked.empty());

    // What the user's click does to the item.
    list.item(2)->setCheckState(Qt::Checked);
    ASSERT_EQ(clicked.size(), 1u);
    EXPECT_EQ(clicked[0], 2);
    EXPECT_TRUE(list.isChecked(2));
    EXPECT_FALSE(list.isChecked(0));
    // An index past the three items reads as unchecked.
    EXPECT_FALSE(list.isChecked(7));
}

TEST_F(DialogToolkitTest, TimerWithIntervalZeroNeverRuns)
{
    VeskTimer timer;
    timer.setIntervalMs(0);
    // While the interval is zero the timer counts as enabled but not active. A nonzero interval
    // starts it and zero stops it again, and disabling stops it whatever the interval.
    timer.setEnabled(true);
    EXPECT_TRUE(timer.isEnabled());
    EXPECT_FALSE(timer.isActive());
    timer.setIntervalMs(200);
    EXPECT_TRUE(timer.isActive());
    timer.setIntervalMs(0);
    EXPECT_FALSE(timer.isActive());
    timer.setIntervalMs(100);
    timer.setEnabled(false);
    EXPECT_FALSE(timer.isActive());
}
