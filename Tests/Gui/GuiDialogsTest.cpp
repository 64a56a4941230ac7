/*
 * Tests the GuiDialogs facade by driving its modal dialogs. Each test queues one or more button
 * clicks with clickLater before the call that opens a modal dialog, then checks what the call
 * returned and what it stored. The queued clicks run once the dialog's own event loop starts. The
 * fixture builds the settings, alert logger, signaller and statistics that the dialogs object is
 * given. Tests of modeless windows and of the splash check visibility, or the elapsed time on a
 * faked clock.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "Comms/CommsStatistics.h"
#include "Configuration/LCC.h"
#include "Gui/DialogTestHelpers.h"
#include "Gui/GuiDialogs.h"
#include "Gui/TAboutForm.h"
#include "Gui/TAlertForm.h"
#include "Gui/TFormInput.h"
#include "Gui/TFormLccMode.h"
#include "Gui/TFormMsgDlg.h"
#include "Gui/TFormSelectManufacture.h"
#include "Gui/TFormStatistics.h"
#include "Gui/TFormStlBaudRateSet.h"
#include "Gui/TFormTestStats.h"
#include "Gui/TOptionsForm.h"
#include "Gui/TProtocolOptionForm.h"
#include "Gui/TSplashDialog.h"
#include "Gui/TestApplication.h"
#include "Logger/AlertLogger.h"
#include "Logger/IniParser.h"
#include "Platform/Clock.h"
#include "Platform/ExecutablePath.h"
#include "Protocol/Frames/PrecisionTimestamp.h"
#include "Protocol/Transponder/StationStatus.h"
#include "Utility/Signaller.h"

using dialogtest::answerModal;
using dialogtest::named;

class GuiDialogsTest : public ::testing::Test {
protected:
    // Before any widget member.
    QApplication& m_app = testApplication();
    // Repeats the call already made by m_app's initialiser; the application has to exist before
    // any widget member is built.
    void SetUp() override { testApplication(); }

    // Clicks the named button of whichever dialog is modal when the loop runs.
    static void clickLater(const char* button)
    {
        answerModal([button] {
            QWidget* modal = QApplication::activeModalWidget();
            // An ASSERT inside the lambda only leaves the lambda, so a missing modal records a
            // failure and skips the click instead of dereferencing null.
            ASSERT_NE(modal, nullptr);
            named<QAbstractButton>(*modal, button)->click();
        });
    }

    // Declaration order is construction order: statistics needs signaller, and dialogs needs all
    // of these plus mainWindow as its parent, so dialogs must stay last.
    IniParser settings;
    AlertLogger alerts{nullptr};
    Signaller signaller{nullptr};
    CommsStatistics statistics{signaller};
    QWidget mainWindow;
    GuiDialogs dialogs{&mainWindow, settings, alerts, statistics,
                       platform::executablePath().string()};
};

// editOptions returns 1 whether OK or Cancel ends it. Only OK writes the ticked alerts back to
// settings, so the cleared boxes from the second run leave alertOnBadMessages true.
TEST_F(GuiDialogsTest, OptionsOkStoresAndCancelEndsWithOne)
{
    clickLater("m_pButtonSelectAllAlerts");
    clickLater("m_pButtonOK");
    EXPECT_EQ(dialogs.editOptions(), 1);
    EXPECT_TRUE(settings.alertOnBadMessages);
    clickLater("m_pButtonClearAllAlerts");
    clickLater("m_pButtonCancel");
    EXPECT_EQ(dialogs.editOptions(), 1);
    EXPECT_TRUE(settings.alertOnBadMessages) << "Cancel stores nothing";
    // Acts on the form without opening it, so no click is queued.
    dialogs.enableIntervalEdits(false);
    EXPECT_FALSE(named<QWidget>(dialogs.optionsForm(), "m_pUpDownTrafficDataInt")->isEnabled());
}

TEST_F(GuiDialogsTest, AboutAndStatisticsWindows)
{
    // showAbout blocks until the about form closes, so the close is queued first.
    answerModal([this] { dialogs.aboutForm().close(); });
    dialogs.showAbout();
    dialogs.showLinkStatistics();
    EXPECT_TRUE(dialogs.statisticsForm().isVisible());
    EXPECT_FALSE(dialogs.statisticsForm().isModal());
    // The readers are looked up by index; only index 0 gives a nonzero value (1 and 100.0).
    dialogs.setTestStatisticsReader([](int i) -> std::uint64_t { return i == 0 ? 1u : 0u; },
                                    [](int i) { return i == 0 ? 100.0 : 0.0; });
    dialogs.showTestStatistics();
    EXPECT_TRUE(dialogs.testStatsForm().isVisible());
    dialogs.statisticsForm().hide();
    dialogs.testStatsForm().hide();
}

TEST_F(GuiDialogsTest, MessageOkAndCancel)
{
    clickLater("m_pButtonOK");
    // The first argument differs between the two calls, but the result depends on the button: OK
    // gives 1 and Cancel gives 2.
    EXPECT_EQ(dialogs.showMessage(true, "Warning", "Text"), 1);
    clickLater("m_pButtonCancel");
    EXPECT_EQ(dialogs.showMessage(false, "Note", "Text"), 2);
}

TEST_F(GuiDialogsTest, InputAnswerOrNothing)
{
    clickLater("ButtonOK");
    // OK returns the preset text unchanged when nothing is typed.
    EXPECT_EQ(dialogs.askInput("INPUT", "Value?", "17", 0, nullptr),
              std::optional<std::string>("17"));
    clickLater("ButtonCancel");
    EXPECT_EQ(dialogs.askInput("INPUT", "Value?", "17", 0, nullptr), std::nullopt);
    int stopped = 0;
    clickLater("SpdBtnStopScript");
    // The stop button ends the dialog with no answer and runs the callback exactly once.
    EXPECT_EQ(dialogs.askInput("INPUT", "Value?", "17", 5000, [&] { ++stopped; }), std::nullopt);
    EXPECT_EQ(stopped, 1);
}

TEST_F(GuiDialogsTest, ProtocolBaudRatesMessageSetAndLccMode)
{
    clickLater("m_pOKButton");
    // The result is not the argument passed in: with 2 given, OK returns 11.
    EXPECT_EQ(dialogs.chooseProtocol(2), std::optional<int>(11));
    clickLater("m_pCancelButton");
    EXPECT_EQ(dialogs.chooseProtocol(4), std::nullopt);

    clickLater("ButtonOK");
    // The five rates, duplicates included, come back in the same order when OK is pressed without
    // edits.
    const auto rates = dialogs.chooseStlBaudRates({9600, 2400, 4800, 4800, 2400});
    ASSERT_TRUE(rates.has_value());
    EXPECT_EQ(*rates, (GuiDialogs::BaudRates{9600, 2400, 4800, 4800, 2400}));
    clickLater("ButtonCancel");
    EXPECT_EQ(dialogs.chooseStlBaudRates({9600, 2400, 4800, 4800, 2400}), std::nullopt);

    std::vector<int> panels;
    // Choosing this radio button and then OK returns false and reports panel 0 to the callback.
    // Cancel returns nothing, so a null callback is accepted there.
    clickLater("simens");
    clickLater("okButton");
    EXPECT_EQ(dialogs.chooseMessageSet([&](int choice) { panels.push_back(choice); }),
              std::optional<bool>(false));
    EXPECT_EQ(panels, std::vector<int>{0});
    clickLater("cancelButton");
    EXPECT_EQ(dialogs.chooseMessageSet(nullptr), std::nullopt);

    LCC lcc(nullptr);
    StationStatus status;
    // With status byte 2 set to 0x01, OK returns mode 1.
    status.setStatusByte2(0x01);
    lcc.setStationStatus(status);
    clickLater("m_pButtonOK");
    EXPECT_EQ(dialogs.chooseLccMode(lcc), std::optional<std::uint8_t>(1));
    clickLater("m_pButtonCancel");
    EXPECT_EQ(dialogs.chooseLccMode(lcc), std::nullopt);
}

TEST_F(GuiDialogsTest, AlertViewAndSplash)
{
    std::vector<bool> shown;
    // The callback records true when the alert view is shown and false when it is hidden, giving
    // the two entries checked below.
    dialogs.setOnShown([&](bool on) { shown.push_back(on); });
    alerts.enable();
    alerts.showAll();
    alerts.addAlert(PrecisionTimestamp{}, "RX TIMEOUT", "", AlertCategory::ReceiveTimeout, 5);
    // With one alert logged, moving to the newest alert makes its position 1.
    dialogs.showNewest();
    EXPECT_EQ(dialogs.alertForm().current(), 1);
    dialogs.showAlerts();
    EXPECT_TRUE(dialogs.alertsVisible());
    dialogs.hideAlerts();
    EXPECT_FALSE(dialogs.alertsVisible());
    EXPECT_EQ(shown, (std::vector<bool>{true, false}));

    platform::ScopedFakeTicks ticks;
    // The fake clock moves forward when code sleeps, so advance's delay of 10 leaves it at 10 ms
    // without real waiting.
    ticks.fake.setAdvanceOnSleep(true);
    dialogs.showSplash();
    dialogs.setVersionText("Version");
    dialogs.advance("Starting", 10, 1);
    EXPECT_EQ(ticks.fake.nowMs(), 10u);
    dialogs.closeSplash();
}
