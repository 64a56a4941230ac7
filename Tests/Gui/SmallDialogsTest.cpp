/*
 * Tests for the program's small dialogs. Each test builds one dialog on the shared test
 * application, finds its child widgets by object name through named<>, and checks texts, states
 * and return codes. For modal dialogs, answerModal is called before exec(), and its callback
 * checks and drives the dialog while it is open. The splash test runs on a fake clock, so the time
 * spent sleeping can be counted exactly instead of waited out.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include "Configuration/LCC.h"
#include "Gui/DialogTestHelpers.h"
#include "Gui/TAboutForm.h"
#include "Gui/TFormInput.h"
#include "Gui/TFormLccMode.h"
#include "Gui/TFormMsgDlg.h"
#include "Gui/TFormSelectManufacture.h"
#include "Gui/TFormStlBaudRateSet.h"
#include "Gui/TProtocolOptionForm.h"
#include "Gui/TSplashDialog.h"
#include "Gui/TestApplication.h"
#include "Gui/VeskTimer.h"
#include "Platform/Clock.h"
#include "Platform/ExecutablePath.h"
#include "Protocol/Transponder/StationStatus.h"

using dialogtest::answerModal;
using dialogtest::named;

class SmallDialogsTest : public ::testing::Test {
protected:
    // Every widget below needs the QApplication, so it is made sure of before each test body
    // builds one.
    void SetUp() override { testApplication(); }
};

TEST_F(SmallDialogsTest, SplashClimbsOneStepAtATimeAndNeverDown)
{
    // The fake clock starts at 1000 ms, and advance-on-sleep moves it by every sleep the splash
    // asks for. Elapsed time is then exact and costs no real waiting.
    platform::ScopedFakeTicks ticks(1000);
    ticks.fake.setAdvanceOnSleep(true);
    TSplashDialog splash;
    auto* meter = named<QProgressBar>(splash, "OvcMeterPercent");
    EXPECT_FALSE(meter->isTextVisible());
    EXPECT_EQ(meter->palette().color(QPalette::Highlight), QColor(0, 0, 160));
    splash.show();
    splash.setVersionText("Version 1.0");
    EXPECT_EQ(named<QLabel>(splash, "VersionLabel")->text(), QStringLiteral("Version 1.0"));
    splash.advance("Loading settings", 30, 0);
    EXPECT_EQ(splash.percent(), 30);
    const std::uint32_t before = ticks.fake.nowMs();
    splash.advance("Checking for libOstrel.so", 40, 6);
    EXPECT_EQ(splash.percent(), 40);
    // Climbing from 30 to 40 percent takes 10 single-percent steps with a 6 ms pause after each,
    // so the clock moves 10 × 6 = 60 ms.
    EXPECT_EQ(ticks.fake.nowMs() - before, 60u) << "10 steps of 6 ms";
    EXPECT_EQ(named<QLabel>(splash, "LabelStatus")->text(),
              QStringLiteral("Checking for libOstrel.so"));
    // A target below the current percent leaves the meter at 40 and sleeps nothing, but the status
    // text still changes.
    splash.advance("Back", 20, 6);
    EXPECT_EQ(splash.percent(), 40);
    EXPECT_EQ(ticks.fake.nowMs() - before, 60u);
    EXPECT_EQ(named<QLabel>(splash, "LabelStatus")->text(), QStringLiteral("Back"));
    // Setting the version text again starts the meter over from zero.
    splash.setVersionText("Again");
    EXPECT_EQ(splash.percent(), 0);
    splash.close();
}

TEST_F(SmallDialogsTest, MessageBoxShowsOnePicture)
{
    TFormMsgDlg dialog;
    // One dialog is reused for both cases, so the second pass also proves that setMessage hides
    // the picture the first pass showed.
    for (bool warning : {true, false}) {
        dialog.setMessage(warning, "Caption", "Some text");
        dialog.show();
        EXPECT_EQ(named<QLabel>(dialog, "m_pImageWarning")->isVisible(), warning);
        EXPECT_EQ(named<QLabel>(dialog, "m_pImageInfo")->isVisible(), !warning);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Caption"));
        EXPECT_EQ(named<QLabel>(dialog, "m_pLabelMsg")->text(), QStringLiteral("Some text"));
        dialog.hide();
    }
}

TEST_F(SmallDialogsTest, InputWithDefaultTextTimerAndStop)
{
    TFormInput input;
    EXPECT_EQ(input.windowTitle(), QStringLiteral("INPUT"));
    auto* tick = named<VeskTimer>(input, "Tick");
    // The tick timer stays disabled until a time-out is given.
    EXPECT_FALSE(tick->isEnabled());

    input.setInputText("42");
    input.setTimeoutMs(5000);
    // The callback sees the timer already running at 5000 ms with the default text selected. It
    // then fires TickTimer by hand instead of waiting five seconds.
    answerModal([&] {
        EXPECT_TRUE(tick->isActive());
        EXPECT_EQ(tick->interval(), 5000);
        EXPECT_EQ(named<QLineEdit>(input, "EditInput")->selectedText(), QStringLiteral("42"));
        input.TickTimer();
    });
    // A time-out ends the prompt with 2, the same code that Stop and Escape give below, and the
    // timer is stopped once exec returns.
    EXPECT_EQ(input.exec(), 2);
    EXPECT_FALSE(tick->isActive());

    int halted = 0;
    input.setOnStopScript([&] { ++halted; });
    // The stop button runs the stop callback exactly once and closes the prompt with 2.
    answerModal([&] { named<QToolButton>(input, "SpdBtnStopScript")->click(); });
    EXPECT_EQ(input.exec(), 2);
    EXPECT_EQ(halted, 1);

    // No time-out: the timer stays off and the prompt waits.
    input.setTimeoutMs(0);
    answerModal([&] {
        EXPECT_FALSE(tick->isActive());
        named<QLineEdit>(input, "EditInput")->setText(QStringLiteral("yes"));
        QTest::mouseClick(named<QPushButton>(input, "ButtonOK"), Qt::LeftButton);
    });
    // OK returns 1, and inputText then gives the edited text rather than the earlier default.
    EXPECT_EQ(input.exec(), 1);
    EXPECT_EQ(input.inputText(), "yes");
    answerModal([&] { QTest::keyClick(&input, Qt::Key_Escape); });
    EXPECT_EQ(input.exec(), 2);
}

// getProtocol gives a different code for each radio button, depending on whether it is passed 2 or
// 4.
TEST_F(SmallDialogsTest, ProtocolCodesForEveryChoice)
{
    TProtocolOptionForm form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("VESK - Select Protocol"));
    // RS485 is preselected, so codes come back before any button is clicked: 11 for 2 and 10 for
    // 4.
    EXPECT_TRUE(named<QRadioButton>(form, "RadioButtonRs485")->isChecked());
    EXPECT_EQ(form.getProtocol(2), 11);
    EXPECT_EQ(form.getProtocol(4), 10);
    struct Case {
        const char* button;
        const char* text;
        int forLcc;
        int otherwise;
    };
    // Each row holds the button name, its caption, the code for argument 2 and the code for
    // argument 4.
    const Case cases[] = {
        {"RadioButtonPcm", "PCM Link (RS232)", 2, 6},
        {"RadioButtonMiuPcm", "MIU Link (RS232, PCM Mode)", 3, 7},
        {"RadioButtonMiuLcc", "MIU Link (RS232, LCC Mode)", 4, 8},
        {"RadioButtonV26", "V.26 Link (RS232)", 5, 9},
        {"RadioButtonRs485", "MIU Link (RS485)", 11, 10},
    };
    for (const Case& c : cases) {
        auto* radio = named<QRadioButton>(form, c.button);
        EXPECT_EQ(radio->text(), QString::fromLatin1(c.text));
        radio->setChecked(true);
        EXPECT_EQ(form.getProtocol(2), c.forLcc) << c.text;
        EXPECT_EQ(form.getProtocol(4), c.otherwise) << c.text;
    }
}

TEST_F(SmallDialogsTest, BaudRatesPreselectedAndUnchosenGroupsKeepTheReportedRate)
{
    TFormStlBaudRateSet form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("STL Baud Rate Selection"));
    // Before any rates are reported, only Downstream1 has a choice, its item 2; every other link
    // answers -1.
    for (int link = 0; link < 5; ++link)
        EXPECT_EQ(form.chosenItem(link), link == TFormStlBaudRateSet::Downstream1 ? 2 : -1);

    // Rates are given in link order: Etr, Upstream, Downstream1, Downstream2, Oal. 2400 picks item
    // 0, 4800 item 1 and 9600 item 2. The 1200 sent for Downstream1 picks nothing, so its
    // preselected item 2 stays. Oal stays unchosen at -1.
    form.selectReportedRates({2400, 4800, 1200, 9600, 1200});
    EXPECT_EQ(form.chosenItem(TFormStlBaudRateSet::Etr), 0);
    EXPECT_EQ(form.chosenItem(TFormStlBaudRateSet::Upstream), 1);
    EXPECT_EQ(form.chosenItem(TFormStlBaudRateSet::Downstream1), 2) << "1200 leaves the group";
    EXPECT_EQ(form.chosenItem(TFormStlBaudRateSet::Downstream2), 2);
    EXPECT_EQ(form.chosenItem(TFormStlBaudRateSet::Oal), -1);

    std::uint16_t etr = 0, up = 0, down1 = 0, down2 = 0, oal = 0;
    // Downstream1's item 2 gives 9600 and not the reported 1200. The return value here equals the
    // Oal rate (1200); it becomes 4800 once RadioGroupOal1 is clicked.
    EXPECT_EQ(form.getRates(etr, up, down1, down2, oal), 1200);
    EXPECT_EQ(etr, 2400);
    EXPECT_EQ(up, 4800);
    EXPECT_EQ(down1, 9600);
    EXPECT_EQ(down2, 9600);
    EXPECT_EQ(oal, 1200) << "no choice leaves that link as the host reported it";

    named<QRadioButton>(form, "RadioGroupOal1")->click();
    EXPECT_EQ(form.getRates(etr, up, down1, down2, oal), 4800);
}

// Each radio click reports its choice through the callback at once, while the dialog is still
// open. Cancel later returns 2 and clears getSelection, but does not take back the choices already
// reported.
TEST_F(SmallDialogsTest, MessageSetClicksShowPanelsAtOnceAndCancelUndoesNothing)
{
    TFormSelectManufacture form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("VESK - Manufacturer Selection"));
    // The selection reads true before the dialog has ever been run.
    EXPECT_TRUE(form.getSelection());
    std::vector<int> choices;
    form.setOnChoice([&](int choice) { choices.push_back(choice); });
    answerModal([&] {
        named<QRadioButton>(form, "GrPeekRr")->click();
        named<QRadioButton>(form, "simens")->click();
        QTest::mouseClick(named<QPushButton>(form, "cancelButton"), Qt::LeftButton);
    });
    EXPECT_EQ(form.exec(), 2);
    EXPECT_EQ(choices, (std::vector<int>{TFormSelectManufacture::GoldenRiverPeekRollsRoyce,
                                         TFormSelectManufacture::Siemens}));
    EXPECT_FALSE(form.getSelection());
    answerModal([&] {
        named<QRadioButton>(form, "m_pTolvarCostainRadioButton")->click();
        form.okButtonClick();
    });
    EXPECT_EQ(form.exec(), 1);
    EXPECT_TRUE(form.getSelection());
    EXPECT_EQ(choices.back(), TFormSelectManufacture::TolvarCostain);
}

TEST_F(SmallDialogsTest, LccModeFromTheNormalBit)
{
    TFormLccMode form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Lcc Mode"));
    LCC lcc(nullptr);
    struct Case {
        std::uint8_t byte2;
        int item;
    };
    // Only bit 0 of status byte 2 decides the item. 0xFE has every other bit set and still gives
    // 0, while 0x81 gives 1.
    for (const Case c : {Case{0x00, 0}, Case{0x01, 1}, Case{0xFE, 0}, Case{0x81, 1}}) {
        StationStatus status;
        status.setStatusByte2(c.byte2);
        lcc.setStationStatus(status);
        form.setup(lcc);
        auto* combo = named<QComboBox>(form, "m_pComboBoxModeType");
        ASSERT_EQ(combo->count(), 2);
        EXPECT_EQ(combo->itemText(0), QStringLiteral("INITIALISATION"));
        EXPECT_EQ(combo->itemText(1), QStringLiteral("NORMAL"));
        EXPECT_EQ(combo->currentIndex(), c.item) << int(c.byte2);
        // The mode starts at 9, which is neither item, so the check proves that getMode wrote it.
        std::uint8_t mode = 9;
        form.getMode(mode);
        EXPECT_EQ(mode, c.item);
    }
}

TEST_F(SmallDialogsTest, AboutShowsTheProgramsVersionAndIssue)
{
    // The running test executable is passed as the file whose version texts are shown.
    TAboutForm own(nullptr, platform::executablePath().string());
    own.show();
    EXPECT_EQ(named<QLabel>(own, "OvcLabel2")->text(), QStringLiteral("VESK"));
    EXPECT_EQ(named<QLabel>(own, "Label1")->text(), QStringLiteral("Version:"));
    EXPECT_EQ(named<QLabel>(own, "Label2")->text(), QStringLiteral("Issue:"));
    // The issue label is fixed at 3713 whichever file is read, as the second form confirms.
    EXPECT_EQ(named<QLabel>(own, "LabelBuild")->text(), QStringLiteral("3713"));
    EXPECT_FALSE(named<QLabel>(own, "LabelVersion")->text().isEmpty());
    // A real version was read, so the design-time placeholder "(version)" must be gone.
    EXPECT_NE(named<QLabel>(own, "LabelVersion")->text(), QStringLiteral("(version)"));
    EXPECT_EQ(own.windowTitle(), named<QLabel>(own, "LabelDescription")->text());
    own.hide();

    // Another file carries no version texts, but the issue still shows.
    TAboutForm other(nullptr, "/no/such/file");
    other.show();
    EXPECT_EQ(named<QLabel>(other, "LabelBuild")->text(), QStringLiteral("3713"));
    EXPECT_EQ(named<QLabel>(other, "LabelVersion")->text(), QStringLiteral("Unknown"));
    other.hide();
}
