/*
 * Drives the main window's mode actions for IP configurations and its queue-driven indicators.
 * LinkDialogs answers protocol selection with 11 and file opening with the sample site.ip. It
 * answers device-link selection from a queue the test fills beforehand. Window messages are posted
 * to the UiEventQueue and drained, so their handlers run before the checks without an event loop.
 * For the network modes the capture backend is swapped for a fake. The real modal dialogs are
 * answered through answerModal, which must be armed before the action that opens the dialog.
 */
#include "Gui/TMainForm.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include "Gui/TFormInterfaceSelection.h"
#include "Gui/TImportForm.h"
#include "Gui/TPortSelectionForm.h"
#include "Internet/FakeCaptureBackend.h"

#include "Gui/DialogTestHelpers.h"
#include "Gui/TestApplication.h"
#include "Platform/UiEventQueue.h"
#include "Platform/WindowMessages.h"
#include "MainFormFixture.h"
#include "Support/TemporaryFolder.h"

namespace {

using mainform_test::dataFolder;

struct LinkDialogs : Dialogs {
    std::deque<DeviceChoice> links;
    std::optional<std::uint8_t> selectTransponder(const LCC&, OperatingMode) override
    {
        return std::nullopt;
    }
    std::optional<std::int32_t> selectProtocol(OperatingMode) override { return 11; }
    std::vector<std::string> boxes;  // "title|text"
    void messageBox(const std::string& text, const std::string& title, MessageIcon) override
    {
        boxes.push_back(title + "|" + text);
    }
    void warningDialog(const std::string&, const std::string&) override {}
    bool confirm(const std::string&) override { return true; }
    std::optional<std::string> openFile(FileDialogKind, const std::string&) override
    {
        return (dataFolder() / "site.ip").string();
    }
    // Each call consumes one queued DeviceChoice in order and returns nothing once the queue is
    // empty, so a test pushes exactly the answers for the selections it expects.
    std::optional<DeviceChoice> selectDeviceLink(const LCC&, const DeviceDialogRequest&) override
    {
        if (links.empty())
            return std::nullopt;
        DeviceChoice answer = links.front();
        links.pop_front();
        return answer;
    }
};

class TMainFormModesIpTest : public mainform_test::MainFormFixture<LinkDialogs> {};

TEST_F(TMainFormModesIpTest, InstationActionEntersAndLeavesInstationOutstation)
{
    TMainForm form(options(), queue, &dialogs);
    ASSERT_TRUE(form.startUp());
    form.action("m_pActionOpenConfiguration")->trigger();
    ASSERT_TRUE(form.core().isIpConfiguration());

    // The queued choice answers the device-link dialog raised by entering Instation mode. A second
    // trigger of the same action leaves the mode and checks Off.
    dialogs.links.push_back(DeviceChoice{false, 5});
    form.action("m_pActionModeIns")->trigger();
    EXPECT_EQ(form.core().getMode(), OperatingMode::InstationOutstation);
    EXPECT_TRUE(form.action("m_pActionModeIns")->isChecked());
    EXPECT_EQ(form.statusPanel(0)->text(), "VESK in Instation-Outstation Mode");
    auto* tabs = form.findChild<QTabWidget*>("m_pPageControl");
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->currentWidget()->objectName(), "m_pTabSheetInstOs");

    form.action("m_pActionModeIns")->trigger();
    EXPECT_EQ(form.core().getMode(), OperatingMode::Off);
    EXPECT_TRUE(form.action("m_pActionModeOff")->isChecked());
}

TEST_F(TMainFormModesIpTest, FlashLightsTheIndicatorThroughTheQueue)
{
    TMainForm form(options(), queue, &dialogs);
    ASSERT_TRUE(form.startUp());
    // Draining runs the flash handler synchronously, so the receive indicator's state can be read
    // right after.
    queue.post(WM_VESK_RX_FLASH, 1, 0);
    queue.drain();
    EXPECT_TRUE(form.core().rxLed().on);
    EXPECT_TRUE(form.core().rxLed().red);
}

TEST_F(TMainFormModesIpTest, ScanProgressShowsTheProgressDialog)
{
    // Without a dialogs argument the form uses its real dialogs. The scan progress message must
    // therefore create and show a scan-use TImportForm whose bar takes the lParam value, 40 here.
    TMainForm form(options(), queue);  // the real dialogs
    ASSERT_TRUE(form.startUp());
    queue.post(WM_VESK_SCAN_PROGRESS, 0, 40);
    queue.drain();
    auto* progress = form.findChild<TImportForm*>();
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(progress->isVisible());
    EXPECT_TRUE(progress->isScanUse());
    auto* gauge = progress->findChild<QProgressBar*>();
    ASSERT_NE(gauge, nullptr);
    EXPECT_EQ(gauge->value(), 40);
    // Hidden here so the progress dialog does not stay visible after the test.
    progress->hide();
}

// The window's network port shows the real dialogs: the interface selection opens the capture
// for IP Monitor, the port dialog gives IP OAL its port.
TEST_F(TMainFormModesIpTest, NetworkDialogsOfTheWindowOpenTheCaptureAndGiveTheOalPort)
{
    using dialogtest::answerModal;
    using dialogtest::named;
    FakeCaptureBackend* capture = nullptr;
    bool openFails = true;
    MainWindowCore::Options o = options();
    // The factory keeps a raw pointer in capture while the form owns the returned backend. The
    // test can then flip openFails and inspect opens and filters later. capture stays null until
    // the factory runs, which the first monitor trigger must cause before capture is used.
    o.captureBackend = [&] {
        auto backend = std::make_unique<FakeCaptureBackend>();
        backend->devices = {{"lo", "Loopback", std::nullopt}};
        backend->openFails = openFails;
        capture = backend.get();
        return backend;
    };
    TMainForm form(o, queue, &dialogs);
    ASSERT_TRUE(form.startUp());
    QAction* monitorAction = form.action("m_pActionModeMonitor");

    // Arms a handler for the next modal interface dialog. It checks that the fake's single device
    // is listed by its description "Loopback" and presses the named button.
    auto answerInterface = [&](const char* button) {
        answerModal([&form, button] {
            auto* dialog = form.findChild<TFormInterfaceSelection*>("TFormInterfaceSelection");
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(named<QComboBox>(*dialog, "m_pComboBoxDeviceList")->currentText(),
                      "Loopback");
            named<QPushButton>(*dialog, button)->click();
        });
    };

    // A capture that cannot open: its reason is shown and the mode is not entered.
    answerInterface("m_pButtonOK");
    // The fake's open failure must surface as exactly one message box holding its reason, with the
    // mode left at Off.
    monitorAction->trigger();
    EXPECT_EQ(form.core().getMode(), OperatingMode::Off);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_NE(dialogs.boxes[0].find("fake failure"), std::string::npos);

    capture->openFails = false;
    // Cancel declines the dialog, so the mode stays Off even though the capture would now open.
    answerInterface("m_pButtonCancel");
    monitorAction->trigger();
    EXPECT_EQ(form.core().getMode(), OperatingMode::Off);

    answerInterface("m_pButtonOK");
    monitorAction->trigger();
    EXPECT_EQ(form.core().getMode(), OperatingMode::IpMonitor);
    EXPECT_TRUE(monitorAction->isChecked());
    EXPECT_TRUE(form.core().internetTools().monitor().isActive());
    // The capture is opened by the device name "lo", not its description, and is given a port
    // filter.
    EXPECT_EQ(capture->opens().back().device, "lo");
    EXPECT_EQ(capture->filters().back(), "port 10001");

    // Leaving to Off must stop the monitor and close the fake capture as well.
    form.action("m_pActionModeOff")->trigger();
    EXPECT_EQ(form.core().getMode(), OperatingMode::Off);
    EXPECT_FALSE(form.core().internetTools().monitor().isActive());
    EXPECT_FALSE(capture->isOpen());

    // IP OAL: the port dialog, stepped up once, gives the outstations their OAL port.
    form.action("m_pActionOpenConfiguration")->trigger();
    ASSERT_TRUE(form.core().isIpConfiguration());
    dialogs.links.push_back(DeviceChoice{false, 5});
    answerModal([&form] {
        auto* dialog = form.findChild<TPortSelectionForm*>("TPortSelectionForm");
        ASSERT_NE(dialog, nullptr);
        named<QToolButton>(*dialog, "m_pUpDownPortSelectUp")->click();
        named<QPushButton>(*dialog, "m_pButtonOK")->click();
    });
    form.action("m_pActionModeOal")->trigger();
    EXPECT_EQ(form.core().getMode(), OperatingMode::IpOal);
    ASSERT_FALSE(form.core().comboEndpoints().empty());
    EXPECT_EQ(form.core().comboEndpoints()[0], "127.0.0.11:10012");
    form.action("m_pActionModeOff")->trigger();
    EXPECT_EQ(form.core().getMode(), OperatingMode::Off);
}

}  // namespace
