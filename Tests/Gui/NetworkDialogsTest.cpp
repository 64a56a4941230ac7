#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include "Gui/DialogTestHelpers.h"
#include "Gui/IntegerOutput.h"
#include "Gui/TFormScanner.h"
#include "Gui/TPortSelectionForm.h"
#include "Gui/TestApplication.h"

using dialogtest::answerModal;
using dialogtest::named;

class NetworkDialogsTest : public ::testing::Test {
protected:
    void SetUp() override { testApplication(); }
};

TEST_F(NetworkDialogsTest, ScannerStartsOnHdlcWithTheAddressOptionsDisabled)
{
    TFormScanner form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Configure Scan"));
    EXPECT_TRUE(named<QRadioButton>(form, "radioHDLC")->isChecked());
    EXPECT_FALSE(named<QRadioButton>(form, "radioTCPIP")->isChecked());
    EXPECT_EQ(named<QGroupBox>(form, "ScanModeBox")->title(), QStringLiteral("Scan Mode"));
    const char* options[] = {"OptionIPBox", "IPRangeStart", "IPRangeEnd", "PortRangeStart",
                             "PortRangeEnd", "RangeAddressStart", "RangeAddressEnd",
                             "RangePortStart", "RangePortEnd"};
    for (const char* name : options)
        EXPECT_FALSE(named<QWidget>(form, name)->isEnabled()) << name;
    // Qt reports the masks without their blank when it is the default space.
    EXPECT_EQ(named<QLineEdit>(form, "RangeAddressStart")->inputMask(),
              QStringLiteral("000.000.000.000"));
    EXPECT_EQ(named<QLineEdit>(form, "RangePortEnd")->inputMask(), QStringLiteral("00000"));
    EXPECT_EQ(named<QLineEdit>(form, "RangeAddressStart")->maxLength(), 15);
    EXPECT_EQ(named<QLabel>(form, "IPRangeStart")->text(), QStringLiteral("IP Range Start"));
    EXPECT_EQ(named<QPushButton>(form, "ButtonScan")->text(), QStringLiteral("Scan"));

    form.show();
    QTest::mouseClick(named<QRadioButton>(form, "radioTCPIP"), Qt::LeftButton);
    EXPECT_TRUE(form.isTcpIpChosen());
    for (const char* name : options)
        EXPECT_TRUE(named<QWidget>(form, name)->isEnabled()) << name;
    QTest::mouseClick(named<QRadioButton>(form, "radioHDLC"), Qt::LeftButton);
    EXPECT_FALSE(form.isTcpIpChosen());
    for (const char* name : options)
        EXPECT_FALSE(named<QWidget>(form, name)->isEnabled()) << name;
}

TEST_F(NetworkDialogsTest, ScannerInitialRangeChecksAndCloses)
{
    TFormScanner form;
    std::vector<std::string> errors;
    form.setErrorBox([&](const std::string& text) { errors.push_back(text); });
    QTest::mouseClick(named<QRadioButton>(form, "radioTCPIP"), Qt::LeftButton);
    // The initial texts, blanks and all, make a valid range.
    EXPECT_EQ(form.rangePortStart(), "10001");
    EXPECT_EQ(form.rangeAddressEnd(), "192.168.0.255");
    answerModal([&] { named<QPushButton>(form, "ButtonScan")->click(); });
    EXPECT_EQ(form.exec(), VeskDialog::kResultOk);
    EXPECT_TRUE(errors.empty());

    named<QLineEdit>(form, "RangePortStart")->setText("10002");
    answerModal([&] {
        named<QPushButton>(form, "ButtonScan")->click();
        EXPECT_TRUE(form.isVisible()) << "a refused field leaves the dialog open";
        named<QPushButton>(form, "ButtonCancel")->click();
    });
    EXPECT_EQ(form.exec(), VeskDialog::kResultCancel);
    EXPECT_EQ(errors, std::vector<std::string>{"Port Range Start is larger than Port Range End. "});

    errors.clear();
    named<QLineEdit>(form, "RangeAddressStart")->setText("192.168.1.0");
    answerModal([&] {
        named<QPushButton>(form, "ButtonScan")->click();
        named<QPushButton>(form, "ButtonCancel")->click();
    });
    form.exec();
    EXPECT_EQ(errors, std::vector<std::string>{"IP Range Start is larger than IP Range End. "});
}

TEST_F(NetworkDialogsTest, ScannerClosesAtOnceForHdlc)
{
    TFormScanner form;
    std::vector<std::string> errors;
    form.setErrorBox([&](const std::string& text) { errors.push_back(text); });
    named<QLineEdit>(form, "RangePortStart")->setText("99999");
    answerModal([&] { named<QPushButton>(form, "ButtonScan")->click(); });
    EXPECT_EQ(form.exec(), VeskDialog::kResultOk);
    EXPECT_TRUE(errors.empty());
}

TEST_F(NetworkDialogsTest, PortStepsByTheArrowsWithinItsBounds)
{
    TPortSelectionForm form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Port Selection"));
    EXPECT_EQ(named<QGroupBox>(form, "GroupBox1")->title(),
              QStringLiteral("Outstation Auxiliary Link Port"));
    EXPECT_EQ(named<QLabel>(form, "m_pLabelSoftwareMod")->text(), QStringLiteral("Port Number:"));
    auto* display = named<IntegerOutput>(form, "m_pIIntegerOutputPortNum");
    auto* up = named<QToolButton>(form, "m_pUpDownPortSelectUp");
    auto* down = named<QToolButton>(form, "m_pUpDownPortSelectDown");
    named<QWidget>(form, "m_pUpDownPortSelect");
    EXPECT_EQ(form.getPortText(), "10011");

    up->click();
    up->click();
    EXPECT_EQ(form.getPortText(), "10013");
    answerModal([&] { named<QPushButton>(form, "m_pButtonOK")->click(); });
    EXPECT_EQ(form.exec(), VeskDialog::kResultOk);
    EXPECT_EQ(form.getPortText(), "10013");

    display->setValue(65535);
    up->click();
    EXPECT_EQ(form.getPortText(), "65535");
    display->setValue(1024);
    down->click();
    EXPECT_EQ(form.getPortText(), "01024");
    form.resetPort();
    EXPECT_EQ(form.getPortText(), "10011");

    answerModal([&] {
        EXPECT_TRUE(named<QPushButton>(form, "m_pButtonOK")->hasFocus());
        named<QPushButton>(form, "m_pButtonCancel")->click();
    });
    EXPECT_EQ(form.exec(), VeskDialog::kResultCancel);
}
