/*
 * Tests for two statistics windows. TFormStatistics reads per-address counters from a
 * CommsStatistics linked to a Signaller, picks the address with a combo box, and writes thirteen
 * named lines to a memo. A status-bar click switches its one-second refresh timer on and off.
 * TFormTestStats formats check results from a Reader of two callbacks, one giving counts and one
 * giving percentage shares, each taken by index.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

#include "Comms/CommsStatistics.h"
#include "Gui/DialogTestHelpers.h"
#include "Gui/TFormStatistics.h"
#include "Gui/TFormTestStats.h"
#include "Gui/TestApplication.h"
#include "Gui/VeskTimer.h"
#include "Utility/Signaller.h"

using dialogtest::named;

namespace {

// The thirteen statistic names, in the order the memo lists them.
const char* const kNames[] = {
    "Broadcasts",      "Packets TX OK",   "Packets RX OK", "Replies OK", "Reply Failures",
    "Invalid Address", "Invalid Control", "Invalid Data",  "Bad CRC",    "Framing Errors",
    "H/W TX Failures", "H/W TX Errors",   "H/W RX Failure"};

}  // namespace

class TFormStatisticsTest : public ::testing::Test {
protected:
    // Before any widget member.
    QApplication& m_app = testApplication();
    void SetUp() override { testApplication(); }

    QStringList lines()
    {
        return named<QPlainTextEdit>(form, "MemoCommsStats")->toPlainText().split('\n');
    }
    // The index is set directly and the change handler is then called, so the memo is rebuilt for
    // the new address before lines() reads it.
    void choose(int index)
    {
        named<QComboBox>(form, "ComboBoxAddress")->setCurrentIndex(index);
        form.ComboBoxAddressChange();
    }

    // The signaller comes first, then the statistics built on it, then the form that reads those
    // statistics.
    Signaller signaller{nullptr};
    CommsStatistics statistics{signaller};
    TFormStatistics form{nullptr, statistics};
};

TEST_F(TFormStatisticsTest, AddressListOf255AddressesAndAll)
{
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Communication Statistics"));
    auto* combo = named<QComboBox>(form, "ComboBoxAddress");
    ASSERT_EQ(combo->count(), 256);
    EXPECT_EQ(combo->currentIndex(), 0);
    struct Case {
        int index;
        const char* text;
    };
    // Combo index i stands for address i + 1, shown in octal, then decimal and hex. Index 9 is
    // address 10, shown as 012, 10 and 0Ah. Index 255 is ALL.
    const Case cases[] = {{0, "001 (1 / 01h)"},
                          {9, "012 (10 / 0Ah)"},
                          {253, "376 (254 / FEh)"},
                          {254, "377 (255 / FFh)"},
                          {255, "ALL"}};
    for (const Case& c : cases)
        EXPECT_EQ(combo->itemText(c.index), QString::fromLatin1(c.text));
}

TEST_F(TFormStatisticsTest, ThirteenLinesForAnAddressAndForAll)
{
    // Address 10 sits at combo index 9. The Received count stored under 0 is what ALL shows, and
    // the Transmitted count under 255 feeds the Broadcasts line for every choice.
    statistics.setArrayCount(CommsStatistics::Received, 10, 7);
    statistics.setArrayCount(CommsStatistics::Received, 0, 19);
    statistics.setArrayCount(CommsStatistics::Transmitted, 255, 4);
    statistics.setArrayCount(CommsStatistics::Transmitted, 10, 3);
    form.show();
    ASSERT_EQ(lines().size(), 13);
    for (int i = 0; i < 13; ++i)
        EXPECT_TRUE(lines()[i].startsWith(QString::fromLatin1(kNames[i]) + ": ")) << i;

    choose(9);
    EXPECT_EQ(lines()[0], QStringLiteral("Broadcasts: 4"));
    EXPECT_EQ(lines()[1], QStringLiteral("Packets TX OK: 3"));
    EXPECT_EQ(lines()[2], QStringLiteral("Packets RX OK: 7"));
    choose(255);
    EXPECT_EQ(lines()[0], QStringLiteral("Broadcasts: 4"));
    EXPECT_EQ(lines()[2], QStringLiteral("Packets RX OK: 19"));
    choose(254);
    EXPECT_EQ(lines()[0], QStringLiteral("Broadcasts: 4"));
    // For address 255, Packets TX OK reads the same Transmitted slot as Broadcasts, so it also
    // shows 4.
    EXPECT_EQ(lines()[1], QStringLiteral("Packets TX OK: 4"));
    form.hide();
}

TEST_F(TFormStatisticsTest, StatusBarTogglesAutoUpdate)
{
    auto* bar = named<QLabel>(form, "StatusBar");
    auto* tick = named<VeskTimer>(form, "Tick");
    // Auto update starts on, with the tick timer running at 1000 ms.
    EXPECT_EQ(bar->text(), QStringLiteral("Auto Update: ON"));
    EXPECT_TRUE(tick->isActive());
    EXPECT_EQ(tick->interval(), 1000);
    QTest::mouseClick(bar, Qt::LeftButton);
    EXPECT_EQ(bar->text(), QStringLiteral("Auto Update: OFF"));
    EXPECT_FALSE(tick->isActive());
    form.StatusBarClick();
    EXPECT_EQ(bar->text(), QStringLiteral("Auto Update: ON"));
    EXPECT_TRUE(tick->isActive());
}

class TFormTestStatsTest : public ::testing::Test {
protected:
    void SetUp() override { testApplication(); }
};

TEST_F(TFormTestStatsTest, ZeroChecksShowHundredAndZeroPerCent)
{
    // The shares of an empty group, as the check statistics give them.
    TFormTestStats::Reader reader{[](int) -> std::uint64_t { return 0; },
                                  [](int i) { return i == 0 || i == 3 ? 100.0 : 0.0; }};
    // resultsText only formats what the reader gives: 100.00% comes from the shares callback, not
    // from dividing zero counts. Lines end in \r\n, with none after the last line.
    EXPECT_EQ(TFormTestStats::resultsText(reader), "Total Number of Tests: 0\r\n"
                                                   "\r\nResults for CHECKRECV MESSAGE ...\r\n\r\n"
                                                   "Number of Messages Checked: 0\r\n"
                                                   "Messages Passed: 0 ( 100.00% )\r\n"
                                                   "Messages Failed: 0 ( 0.00% )\r\n"
                                                   "Message Timeouts: 0 ( 0.00% )\r\n"
                                                   "\r\nResults for CHECKRECV FRAME ...\r\n\r\n"
                                                   "Number of Frames Checked: 0\r\n"
                                                   "Frames Passed: 0 ( 100.00% )\r\n"
                                                   "Frames Failed: 0 ( 0.00% )\r\n"
                                                   "Frame Timeouts: 0 ( 0.00% )");
}

TEST_F(TFormTestStatsTest, SixtyFourBitCountsAndTwoDecimalsInTheCLocale)
{
    // Counts are read by index: 0 to 2 are message passed, failed and timeouts, and 3 to 5 the
    // same for frames.
    const std::uint64_t counts[] = {5000000000ULL, 1, 2, 3, 0, 1};
    const double shares[] = {99.99999994, 0.0000000199, 0.00000004, 75.0, 0.0, 25.0};
    TFormTestStats::Reader reader{[&](int i) { return counts[i]; },
                                  [&](int i) { return shares[i]; }};
    TFormTestStats form(nullptr, reader);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Test Results"));
    form.show();
    const QStringList lines =
        named<QPlainTextEdit>(form, "MemoTestStats")->toPlainText().split('\n');
    // The total adds all six counts, 5000000000 + 1 + 2 + 3 + 0 + 1, and needs more than 32 bits
    // to hold.
    EXPECT_EQ(lines[0], QStringLiteral("Total Number of Tests: 5000000007"));
    EXPECT_EQ(lines[4], QStringLiteral("Number of Messages Checked: 5000000003"));
    // A share of 99.99999994 rounds to two decimals as 100.00, written with a dot.
    EXPECT_EQ(lines[5], QStringLiteral("Messages Passed: 5000000000 ( 100.00% )"));
    EXPECT_EQ(lines[12], QStringLiteral("Frames Passed: 3 ( 75.00% )"));
    EXPECT_EQ(lines[14], QStringLiteral("Frame Timeouts: 1 ( 25.00% )"));
    auto* bar = named<QLabel>(form, "StatusBar");
    form.StatusBarClick();
    EXPECT_EQ(bar->text(), QStringLiteral("Auto Update: OFF"));
    form.StatusBarClick();
    EXPECT_EQ(bar->text(), QStringLiteral("Auto Update: ON"));
    form.hide();
}
