/*
 * Tests the scanner, port selection and interface selection dialogs by finding child widgets by
 * object name, checking their initial state, and running exec with button clicks queued through
 * answerModal. The scanner's radio buttons switch a fixed set of address and port fields, and its
 * Scan button either closes the dialog or reports a range error through an injected error box. The
 * port form steps a five-digit number within fixed bounds. The interface form fills one combo box
 * from one of two sources. Given no monitor, it reads adapters from a scoped fake IP helper. Given
 * a monitor driver, it reads devices from a fake capture backend, and OK opens the chosen device
 * there.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include "Comms/IpMonitorRouterLink.h"
#include "Comms/OwnedServices.h"
#include "Internet/FakeCaptureBackend.h"
#include "Internet/IpMonitorDriver.h"
#include "Platform/IpHelper.h"

#include "Gui/DialogTestHelpers.h"
#include "Gui/IntegerOutput.h"
#include "Gui/TFormInterfaceSelection.h"
#include "Gui/TFormScanner.h"
#include "Gui/TPortSelectionForm.h"
#include "Gui/TestApplication.h"

using dialogtest::answerModal;
using dialogtest::named;

class NetworkDialogsTest : public ::testing::Test {
protected:
    // Made before the fixtures' widgets, which need it when a test runs alone.
    QApplication& m_app = testApplication();
};

// On a new form HDLC is chosen and every address and port option is disabled. Each radio button
// switches all nine options together, as the two loops after the clicks check.
TEST_F(NetworkDialogsTest, ScannerStartsOnHdlcWithTheAddressOptionsDisabled)
{
    TFormScanner form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Configure Scan"));
    EXPECT_TRUE(named<QRadioButton>(form, "radioHDLC")->isChecked());
    EXPECT_FALSE(named<QRadioButton>(form, "radioTCPIP")->isChecked());
    EXPECT_EQ(named<QGroupBox>(form, "ScanModeBox")->title(), QStringLiteral("Scan Mode"));
    const char* options[] = {"OptionIPBox",     "IPRangeStart",   "IPRangeEnd",
                             "PortRangeStart",  "PortRangeEnd",   "RangeAddressStart",
                             "RangeAddressEnd", "RangePortStart", "RangePortEnd"};
    for (const char* name : options)
        EXPECT_FALSE(named<QWidget>(form, name)->isEnabled()) << name;
    // Qt reports the masks without their blank when it is the default space.
    EXPECT_EQ(named<QLineEdit>(form, "RangeAddressStart")->inputMask(),
              QStringLiteral("000.000.000.000"));
    // A five-digit port mask, so port 1024 is shown as "01024" in the port test below.
    EXPECT_EQ(named<QLineEdit>(form, "RangePortEnd")->inputMask(), QStringLiteral("00000"));
    // Matches the fifteen characters of the address mask, dots included.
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

// The error box is injected so refusals are recorded instead of opening a message box. Choosing
// TCP/IP turns on the range checks that Scan runs.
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

    // Start 10002 is now above the range end, so Scan reports the port error and leaves the dialog
    // open. Only Cancel then ends exec. The message keeps its trailing space.
    named<QLineEdit>(form, "RangePortStart")->setText("10002");
    answerModal([&] {
        named<QPushButton>(form, "ButtonScan")->click();
        EXPECT_TRUE(form.isVisible()) << "a refused field leaves the dialog open";
        named<QPushButton>(form, "ButtonCancel")->click();
    });
    EXPECT_EQ(form.exec(), VeskDialog::kResultCancel);
    EXPECT_EQ(errors, std::vector<std::string>{"Port Range Start is larger than Port Range End. "});

    errors.clear();
    // The port start is still 10002, yet only the address error is recorded. Each Scan click
    // reports one error, and the address check wins when both fail. Here the third octet is 1
    // against the end's 0.
    named<QLineEdit>(form, "RangeAddressStart")->setText("192.168.1.0");
    answerModal([&] {
        named<QPushButton>(form, "ButtonScan")->click();
        named<QPushButton>(form, "ButtonCancel")->click();
    });
    form.exec();
    EXPECT_EQ(errors, std::vector<std::string>{"IP Range Start is larger than IP Range End. "});
}

// While HDLC is chosen the range fields are not checked, so even port 99999 closes the dialog with
// OK and no error.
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
    // The port starts at 10011, and each up click adds one: two clicks give 10013, which OK keeps.
    EXPECT_EQ(form.getPortText(), "10011");

    up->click();
    up->click();
    EXPECT_EQ(form.getPortText(), "10013");
    answerModal([&] { named<QPushButton>(form, "m_pButtonOK")->click(); });
    EXPECT_EQ(form.exec(), VeskDialog::kResultOk);
    EXPECT_EQ(form.getPortText(), "10013");

    // The port is clamped at both ends: up at 65535 stays at 65535, and down at 1024 stays at
    // 1024, shown zero-padded as "01024".
    display->setValue(65535);
    up->click();
    EXPECT_EQ(form.getPortText(), "65535");
    display->setValue(1024);
    down->click();
    EXPECT_EQ(form.getPortText(), "01024");
    // resetPort goes back to the starting 10011, not to the last value OK accepted.
    form.resetPort();
    EXPECT_EQ(form.getPortText(), "10011");

    answerModal([&] {
        // While the dialog runs, OK holds the focus.
        EXPECT_TRUE(named<QPushButton>(form, "m_pButtonOK")->hasFocus());
        named<QPushButton>(form, "m_pButtonCancel")->click();
    });
    EXPECT_EQ(form.exec(), VeskDialog::kResultCancel);
}

namespace {

// The monitor driver needs a router to report to; this one ignores every message, bad packet and
// connection change.
class NullMonitorRouter : public IpMonitorRouterLink {
public:
    void receiveIpMonitorMessage(std::uint8_t, const std::string&, const ByteSequence&) override {}
    void receiveIpMonitorOutstationMessage(std::uint8_t, const std::string&,
                                           const ByteSequence&) override
    {
    }
    void reportBadIpPacket(const std::string&, const ByteSequence&, std::int32_t, bool) override {}
    void setIpConnected(const std::string&, bool) override {}
};

// Collects the combo's item texts in display order so a whole list can be compared at once.
QStringList itemsOf(QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

// Builds an adapter with only name and description set; the adapter test gives both the same text.
platform::AdapterRecord adapter(const char* name, const char* description)
{
    platform::AdapterRecord record;
    record.name = name;
    record.description = description;
    return record;
}

}  // namespace

class InterfaceSelectionTest : public NetworkDialogsTest {
protected:
    // The raw pointer is taken before ownership moves into the driver, so tests can still change
    // devices and failure flags afterwards. The first device has a description; the second has an
    // empty one.
    InterfaceSelectionTest()
    {
        auto backend = std::make_unique<FakeCaptureBackend>();
        capture = backend.get();
        capture->devices = {{"eth0", "First card", 0xFFFF0000u}, {"lo", "", std::nullopt}};
        monitor =
            std::make_unique<IpMonitorDriver>(router, services.services(), std::move(backend));
    }

    // The services and router are declared before the monitor that is built from them.
    OwnedServices services;
    NullMonitorRouter router;
    FakeCaptureBackend* capture = nullptr;
    std::unique_ptr<IpMonitorDriver> monitor;
    TFormInterfaceSelection form;
};

// Before initialise the combo holds two fixed entries and the network settings group is hidden.
// Clearing the mask field gives back an empty mask.
TEST_F(InterfaceSelectionTest, StartsWithTheFormsControls)
{
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Interface Selection"));
    EXPECT_EQ(named<QGroupBox>(form, "m_pGroupBoxLccMode")->title(),
              QStringLiteral("Network Interfaces"));
    EXPECT_EQ(named<QLabel>(form, "m_LabelMode")->text(), QStringLiteral("Interface:"));
    EXPECT_EQ(itemsOf(named<QComboBox>(form, "m_pComboBoxDeviceList")),
              (QStringList{"TRANSPONDER", "OUTSTATION"}));
    EXPECT_TRUE(named<QGroupBox>(form, "m_pGroupNetworkSettings")->isHidden());
    EXPECT_EQ(named<QLabel>(form, "LabelServerIpAddressAndPort")->text(),
              QStringLiteral("Server IP Address And Port:"));
    EXPECT_EQ(form.getIpAddress(), "192.168.0.1");
    EXPECT_EQ(form.getServerAddress(), "192.168.0.2:30000");
    EXPECT_EQ(form.getSubnetMask(), "255.255.255.0");
    EXPECT_TRUE(named<QPushButton>(form, "m_pButtonOK")->isDefault());
    named<QLineEdit>(form, "m_pTextBoxSubnetMask")->clear();
    EXPECT_EQ(form.getSubnetMask(), "");
}

TEST_F(InterfaceSelectionTest, AdaptersAreListedInTheirOrderAndTheChosenPositionIsKept)
{
    platform::ScopedFakeIpHelper helper;
    helper.fake.setAdapters(
        {adapter("eth0", "eth0"), adapter("wlan0", "wlan0"), adapter("lo", "lo")});
    // Without a monitor the combo lists the helper's adapters in the helper's order and starts on
    // the first. In this call the settings group is shown.
    form.initialise(nullptr, true, true);
    auto* list = named<QComboBox>(form, "m_pComboBoxDeviceList");
    EXPECT_EQ(itemsOf(list), (QStringList{"eth0", "wlan0", "lo"}));
    EXPECT_EQ(list->currentIndex(), 0);
    EXPECT_FALSE(named<QGroupBox>(form, "m_pGroupNetworkSettings")->isHidden());

    list->setCurrentIndex(1);
    answerModal([&] { named<QPushButton>(form, "m_pButtonOK")->click(); });
    EXPECT_EQ(form.exec(), VeskDialog::kResultOk);
    EXPECT_EQ(form.getSelectedIndex(), 1);

    // Cancel keeps the last OK's choice; an unreadable list leaves the box empty.
    helper.fake.setListResult(platform::AdapterListResult::Failed);
    // A failed adapter listing empties the combo. Cancel then keeps index 1 from the earlier OK
    // instead of the empty list's position.
    form.initialise(nullptr, true, false);
    EXPECT_EQ(list->count(), 0);
    EXPECT_TRUE(named<QGroupBox>(form, "m_pGroupNetworkSettings")->isHidden());
    answerModal([&] { named<QPushButton>(form, "m_pButtonCancel")->click(); });
    EXPECT_EQ(form.exec(), VeskDialog::kResultCancel);
    EXPECT_EQ(form.getSelectedIndex(), 1);
}

TEST_F(InterfaceSelectionTest, CaptureDeviceChosenIsSelectedAndOpened)
{
    form.setGroupCaption("IP Snoop");
    // With a monitor, each device is shown by its description, or by its name when the description
    // is empty, so "lo" appears as itself. The given caption replaces the group title.
    form.initialise(monitor.get(), false, false);
    auto* list = named<QComboBox>(form, "m_pComboBoxDeviceList");
    EXPECT_EQ(named<QGroupBox>(form, "m_pGroupBoxLccMode")->title(), QStringLiteral("IP Snoop"));
    EXPECT_EQ(itemsOf(list), (QStringList{"First card", "lo"}));
    list->setCurrentIndex(1);
    answerModal([&] { named<QPushButton>(form, "m_pButtonOK")->click(); });
    EXPECT_EQ(form.exec(), VeskDialog::kResultOk);
    ASSERT_EQ(capture->opens().size(), 1u);
    // OK opens exactly one capture, on the name of the chosen device rather than its shown text.
    EXPECT_EQ(capture->opens()[0].device, "lo");
    EXPECT_EQ(form.getCaptureStatus(), IpMonitorDriver::CaptureOk);
    EXPECT_TRUE(monitor->isCaptureOpen());
    // Closes the capture so it stays open only for this test.
    monitor->closeCapture();
}

TEST_F(InterfaceSelectionTest, NoCaptureDeviceEmptiesTheListAndOpensNothing)
{
    form.initialise(monitor.get(), false, false);
    auto* list = named<QComboBox>(form, "m_pComboBoxDeviceList");
    // A list that cannot be read keeps the items there are.
    capture->listFails = true;
    form.initialise(monitor.get(), false, false);
    EXPECT_EQ(list->count(), 2);

    capture->listFails = false;
    capture->devices.clear();
    // A readable but empty device list clears the combo and leaves no current item (index -1). OK
    // then opens nothing, and the status is NoDeviceGiven with a message set.
    form.initialise(monitor.get(), false, false);
    EXPECT_EQ(list->count(), 0);
    EXPECT_EQ(list->currentIndex(), -1);
    answerModal([&] { named<QPushButton>(form, "m_pButtonOK")->click(); });
    EXPECT_EQ(form.exec(), VeskDialog::kResultOk);
    EXPECT_TRUE(capture->opens().empty());
    EXPECT_FALSE(monitor->isCaptureOpen());
    EXPECT_EQ(form.getCaptureStatus(), IpMonitorDriver::NoDeviceGiven);
    EXPECT_FALSE(form.getCaptureStatusText().empty());
}

TEST_F(InterfaceSelectionTest, ACaptureThatCannotOpenKeepsItsStatusAndText)
{
    // A failed open is reported as OpenFailed, and the status text contains the backend's error
    // text.
    capture->openFails = true;
    capture->errorText = "socket: Operation not permitted";
    form.initialise(monitor.get(), false, false);
    answerModal([&] { named<QPushButton>(form, "m_pButtonOK")->click(); });
    EXPECT_EQ(form.exec(), VeskDialog::kResultOk);
    EXPECT_EQ(form.getCaptureStatus(), IpMonitorDriver::OpenFailed);
    EXPECT_NE(form.getCaptureStatusText().find("Operation not permitted"), std::string::npos)
        << form.getCaptureStatusText();
}
