/*
 * Exercises the options dialog against a live IniParser, whose settings are read by loadControls
 * and written by storeControls. The kPages table drives the five filter-list pages, each pairing a
 * check list and its select/clear buttons with the item table that maps every row to an IniParser
 * flag. The tests cover the defaults shown, the mapping of each row to its own key in both
 * directions, the rules for enabling Apply, the result codes returned by exec for Apply, Cancel
 * and Escape, and the clamping of out-of-range values into each up-down's range. Each test gets a
 * fresh form built on its own settings object.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "Gui/CheckList.h"
#include "Gui/DialogTestHelpers.h"
#include "Gui/IntegerOutput.h"
#include "Gui/TOptionsForm.h"
#include "Gui/TestApplication.h"
#include "Logger/IniParser.h"

using dialogtest::answerModal;
using dialogtest::named;

namespace {

// One filter-list page of the dialog, found by object names: the check list, its select-all and
// clear buttons, the table of items behind it, the expected row count, and the check state every
// row starts with.
struct ListPage {
    const char* list;
    const char* selectAll;
    const char* clear;
    // Returns the page's item table; each entry gives the row text, its key name, and a pointer to
    // the IniParser bool member that the row reads and writes.
    const std::vector<TOptionsForm::FilterItem>& (*items)();
    std::size_t count;
    bool ticked;
};

// The clear button of the ET page is looked up as "Button2", unlike the other pages, so the name
// must match the form exactly.
const ListPage kPages[] = {
    {"m_pCheckListBoxLccTprMsg", "m_pButtonSelectAllLccTpr", "m_pButtonClearAllLccTpr",
     &TOptionsForm::lccTprItems, 18, true},
    {"m_pCheckListBoxTprOsMsg", "m_pButtonSelectAllTprFilters", "m_pButtonClearTprFilters",
     &TOptionsForm::tprOsItems, 10, true},
    {"m_pCheckListBoxMonitorMsg", "m_pButtonSelectAllSnoopFilters", "m_pButtonClearAllSnoopFilters",
     &TOptionsForm::monitorItems, 4, false},
    {"m_pCheckListBoxETMsg", "m_pButtonSelectAllET", "Button2", &TOptionsForm::etItems, 11, true},
    {"m_pCheckListBoxAlertMsg", "m_pButtonSelectAllAlerts", "m_pButtonClearAllAlerts",
     &TOptionsForm::alertItems, 7, false},
};

}  // namespace

// Fixture: a form built on a default IniParser, so every test starts from the default settings.
class TOptionsFormTest : public ::testing::Test {
protected:
    // Before any widget member.
    QApplication& m_app = testApplication();
    // Calling it again keeps the shared application in place for each test, on top of the member
    // initialiser above.
    void SetUp() override { testApplication(); }

    // Shows the dialog modally, lets the check run inside, and gives the result.
    int runModal(const std::function<void()>& inside)
    {
        // Set up before exec, because exec blocks in its own event loop until the dialog closes;
        // the callback has to close it or the test hangs.
        answerModal(inside);
        return form.exec();
    }

    // Declared before form on purpose: members are built in declaration order, and the form is
    // handed a reference to this object.
    IniParser settings;
    TOptionsForm form{nullptr, settings};
};

// With default settings: filter rows ticked or unticked as kPages says, HDLC logging off,
// intervals at their defaults, Apply disabled, the first tab current, and the six tab captions.
TEST_F(TOptionsFormTest, DefaultsOnEveryPage)
{
    EXPECT_EQ(form.windowTitle(), QStringLiteral("VESK Configuration"));
    form.show();
    for (const ListPage& page : kPages) {
        auto* list = named<CheckList>(form, page.list);
        ASSERT_EQ(list->count(), static_cast<int>(page.count)) << page.list;
        for (int i = 0; i < list->count(); ++i)
            EXPECT_EQ(list->isChecked(i), page.ticked) << page.list << " " << i;
    }
    EXPECT_FALSE(named<QCheckBox>(form, "m_pCheckBoxLogHDLC")->isChecked());
    // Expected values in the order of intervalRows(); each is checked in both the up-down and its
    // paired line edit.
    const int values[] = {60, 30, 30, 30};
    for (std::size_t i = 0; i < 4; ++i) {
        const auto& row = TOptionsForm::intervalRows()[i];
        EXPECT_EQ(named<IntegerOutput>(form, row.upDown)->value(), values[i]);
        EXPECT_EQ(named<QLineEdit>(form, row.edit)->text(), QString::number(values[i]));
    }
    EXPECT_FALSE(named<QPushButton>(form, "m_pButtonApply")->isEnabled());
    auto* tabs = named<QTabWidget>(form, "m_pPageControlOptions");
    EXPECT_EQ(tabs->currentIndex(), 0);
    const char* tabTexts[] = {"LCC-Link Logs", "TPR-Link Logs", "HDLC Frame Logs",
                              "ET Link Logs",  "Alert Logs",    "Simulation"};
    ASSERT_EQ(tabs->count(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(tabs->tabText(i), QString::fromLatin1(tabTexts[i]));
    form.hide();
}

// For each row: flipping only that row and storing changes only its own key, and flipping only its
// key and loading ticks that row. The checks on the other keys work only if every key still holds
// the page default.
TEST_F(TOptionsFormTest, EveryItemGoesToItsKeyAndBack)
{
    for (const ListPage& page : kPages) {
        const auto& items = page.items();
        for (std::size_t i = 0; i < items.size(); ++i) {
            auto* list = named<CheckList>(form, page.list);
            EXPECT_EQ(list->item(static_cast<int>(i))->text(), QString::fromLatin1(items[i].text));
            // Store: the item alone flipped reaches its own key only.
            settings.*(items[i].setting) = page.ticked;
            form.loadControls();
            list->setChecked(static_cast<int>(i), !page.ticked);
            form.storeControls();
            EXPECT_EQ(settings.*(items[i].setting), !page.ticked) << items[i].key;
            for (std::size_t j = 0; j < items.size(); ++j) {
                if (j != i) {
                    EXPECT_EQ(settings.*(items[j].setting), page.ticked)
                        << items[i].key << " touched " << items[j].key;
                }
            }
            // Load: the key alone flipped ticks its own item only.
            settings.*(items[i].setting) = page.ticked;
            form.storeControls();
            settings.*(items[i].setting) = !page.ticked;
            form.loadControls();
            EXPECT_EQ(list->isChecked(static_cast<int>(i)), !page.ticked) << items[i].key;
            // Put both the key and the row back to the page default, so the next row's check of
            // "untouched" keys holds.
            settings.*(items[i].setting) = page.ticked;
            form.loadControls();
        }
    }
    // The HDLC check box is outside the lists and has its own round trip through logHDLCFrames.
    settings.logHDLCFrames = true;
    form.loadControls();
    EXPECT_TRUE(named<QCheckBox>(form, "m_pCheckBoxLogHDLC")->isChecked());
    named<QCheckBox>(form, "m_pCheckBoxLogHDLC")->setChecked(false);
    form.storeControls();
    EXPECT_FALSE(settings.logHDLCFrames);
    // The misspelt traffic-data key of the LCC page.
    EXPECT_STREQ(TOptionsForm::lccTprItems()[17].key, "filerTprTrafficData");
}

// OK stores the controls and ends the dialog with result 1. filterFrameDescriptionLogs is written
// true even though it started false, while alertOnDeviceFailure keeps the true it was given.
TEST_F(TOptionsFormTest, StoreForcesFrameDescriptionsAndLeavesDeviceFailureAlone)
{
    settings.filterFrameDescriptionLogs = false;
    settings.alertOnDeviceFailure = true;
    form.show();
    // A real click on the select-all button ticks every alert row and enables Apply, so OK has a
    // change to store.
    QTest::mouseClick(named<QPushButton>(form, "m_pButtonSelectAllAlerts"), Qt::LeftButton);
    EXPECT_TRUE(named<QPushButton>(form, "m_pButtonApply")->isEnabled());
    form.m_pButtonOKClick();
    EXPECT_EQ(form.result(), 1);
    EXPECT_TRUE(settings.filterFrameDescriptionLogs);
    EXPECT_TRUE(settings.alertOnDeviceFailure);
    for (const auto& item : TOptionsForm::alertItems())
        EXPECT_TRUE(settings.*(item.setting)) << item.key;
}

// Each select-all and clear button, a row unticked and ticked again, and a step of each interval
// up-down enables Apply. Clicking the HDLC box does not.
TEST_F(TOptionsFormTest, WhatEnablesApply)
{
    for (const ListPage& page : kPages) {
        for (const char* button : {page.selectAll, page.clear}) {
            form.show();
            // Showing the form again starts with Apply disabled, so each button is checked on its
            // own.
            ASSERT_FALSE(named<QPushButton>(form, "m_pButtonApply")->isEnabled());
            QTest::mouseClick(named<QPushButton>(form, button), Qt::LeftButton);
            EXPECT_TRUE(named<QPushButton>(form, "m_pButtonApply")->isEnabled()) << button;
            form.hide();
        }
        form.show();
        // The row ends as it began, yet Apply is still enabled: any change of check state counts,
        // not the net result.
        named<CheckList>(form, page.list)->item(0)->setCheckState(Qt::Unchecked);
        named<CheckList>(form, page.list)->item(0)->setCheckState(Qt::Checked);
        EXPECT_TRUE(named<QPushButton>(form, "m_pButtonApply")->isEnabled()) << page.list;
        form.hide();
    }
    for (const auto& row : TOptionsForm::intervalRows()) {
        form.show();
        named<IntegerOutput>(form, row.upDown)->stepBy(1);
        EXPECT_TRUE(named<QPushButton>(form, "m_pButtonApply")->isEnabled()) << row.upDown;
        form.hide();
    }
    form.show();
    named<QCheckBox>(form, "m_pCheckBoxLogHDLC")->click();
    EXPECT_FALSE(named<QPushButton>(form, "m_pButtonApply")->isEnabled());
    form.hide();
}

// runModal returns exec's result: 1 when the Apply or Cancel paths end the dialog, 2 when Escape
// closes it with nothing applied.
TEST_F(TOptionsFormTest, ApplyThenCancelThenEscape)
{
    // "Display RESET logs" is item 7 of the LCC page.
    auto untickReset = [this] {
        named<CheckList>(form, "m_pCheckListBoxLccTprMsg")->item(7)->setCheckState(Qt::Unchecked);
    };
    // Apply, then Cancel: ends with 1, the setting stored.
    EXPECT_EQ(runModal([&] {
                  untickReset();
                  form.m_pButtonApplyClick();
                  // After Apply stores the change, the button is disabled again until the next
                  // edit.
                  EXPECT_FALSE(named<QPushButton>(form, "m_pButtonApply")->isEnabled());
                  QTest::mouseClick(named<QPushButton>(form, "m_pButtonCancel"), Qt::LeftButton);
              }),
              1);
    EXPECT_FALSE(settings.filterTprReset);

    // The change left with Escape: ends with 2, nothing stored.
    settings.filterTprReset = true;
    EXPECT_EQ(runModal([&] {
                  untickReset();
                  QTest::keyClick(&form, Qt::Key_Escape);
              }),
              2);
    EXPECT_TRUE(settings.filterTprReset);

    // Apply then Escape: ends with 1 so the main window runs what was stored.
    EXPECT_EQ(runModal([&] {
                  untickReset();
                  form.m_pButtonApplyClick();
                  QTest::keyClick(&form, Qt::Key_Escape);
              }),
              1);
    EXPECT_FALSE(settings.filterTprReset);

    // The next showing starts afresh: Escape alone is Cancel again.
    EXPECT_EQ(runModal([&] { QTest::keyClick(&form, Qt::Key_Escape); }), 2);
    // Cancel without Apply still ends with 1, storing nothing.
    settings.filterTprReset = true;
    EXPECT_EQ(runModal([&] {
                  untickReset();
                  form.m_pButtonCancelClick();
              }),
              1);
    EXPECT_TRUE(settings.filterTprReset);
}

// Each interval or queue-size up-down keeps its range. Stepping past either end stores the end
// value, and settings outside the range are clamped when loaded.
TEST_F(TOptionsFormTest, RangesAndOutOfRangeSettingsClamped)
{
    struct Case {
        const char* upDown;
        std::int32_t IniParser::*setting;
        int minimum;
        int maximum;
    };
    const Case cases[] = {
        {"m_pUpDownTrafficDataInt", &IniParser::trafficDataInterval, 10, 10000},
        {"m_pUpDownContAlertInt", &IniParser::contAlertInterval, 10, 10000},
        {"m_pUpDownNormalMsgSize", &IniParser::normalMsgQueueSize, 5, 50},
        {"m_pUpDownPriorityMsgSize", &IniParser::priorityMsgQueueSize, 5, 50},
    };
    for (const Case& c : cases) {
        auto* upDown = named<IntegerOutput>(form, c.upDown);
        EXPECT_EQ(upDown->minimum(), c.minimum);
        EXPECT_EQ(upDown->maximum(), c.maximum);
        settings.*c.setting = c.minimum;
        form.loadControls();
        // Already at the minimum, so the step down leaves the value unchanged and store writes the
        // minimum back.
        upDown->stepBy(-1);
        form.storeControls();
        EXPECT_EQ(settings.*c.setting, c.minimum) << c.upDown;
        settings.*c.setting = c.maximum;
        form.loadControls();
        upDown->stepBy(1);
        form.storeControls();
        EXPECT_EQ(settings.*c.setting, c.maximum) << c.upDown;
        // For example, a queue size of 70050 loads as 50 and an interval of 80000 loads as 10000.
        settings.*c.setting = c.maximum + 70000;
        form.loadControls();
        EXPECT_EQ(upDown->value(), c.maximum) << c.upDown;
        settings.*c.setting = -3;
        form.loadControls();
        EXPECT_EQ(upDown->value(), c.minimum) << c.upDown;
    }
}

// enableIntervalEdits switches the traffic-data and continuous-alert pairs together and leaves the
// queue-size pairs enabled. Disabled controls still load and store their values.
TEST_F(TOptionsFormTest, IntervalEditsDisabledTogetherButStillStored)
{
    form.enableIntervalEdits(false);
    for (const char* name : {"m_pEditTrafficDataInt", "m_pUpDownTrafficDataInt",
                             "m_pEditContAlertInt", "m_pUpDownContAlertInt"})
        EXPECT_FALSE(named<QWidget>(form, name)->isEnabled()) << name;
    for (const char* name : {"m_pEditNormalMsgSize", "m_pUpDownNormalMsgSize"})
        EXPECT_TRUE(named<QWidget>(form, name)->isEnabled()) << name;
    settings.trafficDataInterval = 120;
    form.loadControls();
    EXPECT_EQ(named<IntegerOutput>(form, "m_pUpDownTrafficDataInt")->value(), 120);
    // storeControls overwrites this 1 with the 120 held by the disabled up-down.
    settings.trafficDataInterval = 1;
    form.storeControls();
    EXPECT_EQ(settings.trafficDataInterval, 120);
    form.enableIntervalEdits(true);
    EXPECT_TRUE(named<QWidget>(form, "m_pUpDownContAlertInt")->isEnabled());
}
