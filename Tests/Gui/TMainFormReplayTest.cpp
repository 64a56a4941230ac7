/*
 * Drives the main window through the recording switches, an import of the bundled trace, a single
 * replay step, Stop, and the adapter menu that is filled on demand. A second test prints the
 * information window to a PDF file and checks what was written. TraceDialogs answers every dialog,
 * so no modal window waits for a user. With no configuration loaded, the replay asks for no
 * device.
 */
#include "Gui/TMainForm.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPrinter>
#include <QToolButton>

#include "Gui/TInfoForm.h"
#include "Gui/TestApplication.h"
#include "MainFormFixture.h"
#include "Platform/UiEventQueue.h"
#include "Support/TemporaryFolder.h"

namespace {

using mainform_test::dataFolder;

// Answers the trace dialog with the bundled trace; no configuration is loaded, so the replay
// asks for no device.
struct TraceDialogs : Dialogs {
    std::optional<std::uint8_t> selectTransponder(const LCC&, OperatingMode) override
    {
        return std::nullopt;
    }
    std::optional<std::int32_t> selectProtocol(OperatingMode) override { return 10; }
    void messageBox(const std::string&, const std::string&, MessageIcon) override {}
    void warningDialog(const std::string&, const std::string&) override {}
    bool confirm(const std::string&) override { return true; }
    std::optional<std::string> openFile(FileDialogKind, const std::string&) override
    {
        return std::nullopt;
    }
    // This is the only answer that leads anywhere. Import HDLC opens the bundled site.mtr from the
    // data folder through this dialog.
    std::optional<std::string> openTraceFile(const std::string&) override
    {
        return (dataFolder() / "site.mtr").string();
    }
};

class TMainFormReplayTest : public mainform_test::MainFormFixture<TraceDialogs> {};

TEST_F(TMainFormReplayTest, RecordImportStepAndTheAdapterMenuCarryTheirNames)
{
    TMainForm form(options(), queue, &dialogs);
    ASSERT_TRUE(form.startUp());
    for (const char* name : {"m_pActionRecord", "m_pLinkWriteLog", "m_pActionImportHDLC",
                             "m_pActionCloseHDLC", "m_pActionSlaveAutoScan"})
        ASSERT_NE(form.action(name), nullptr) << name;
    // Recording is on from the start, and a click turns it off.
    EXPECT_TRUE(form.action("m_pActionRecord")->isChecked());
    // Record and the write-log link share one trace switch. Turning Record off also unchecks the
    // link, and triggering the link turns tracing back on and checks Record again.
    form.action("m_pActionRecord")->trigger();
    EXPECT_FALSE(form.core().services().trace.isEnabled());
    EXPECT_FALSE(form.action("m_pActionRecord")->isChecked());
    EXPECT_FALSE(form.action("m_pLinkWriteLog")->isChecked());
    form.action("m_pLinkWriteLog")->trigger();
    EXPECT_TRUE(form.core().services().trace.isEnabled());
    EXPECT_TRUE(form.action("m_pActionRecord")->isChecked());
    EXPECT_FALSE(form.action("m_pActionSlaveAutoScan")->isEnabled());  // never in test mode

    EXPECT_FALSE(form.action("m_pActionCloseHDLC")->isEnabled());
    form.action("m_pActionImportHDLC")->trigger();
    ASSERT_TRUE(form.core().isTraceLoaded());
    EXPECT_TRUE(form.action("m_pActionCloseHDLC")->isEnabled());
    EXPECT_TRUE(form.isEnabled());

    auto* step = qobject_cast<QToolButton*>(form.control("m_pToolButtonStep"));
    ASSERT_NE(step, nullptr);
    ASSERT_TRUE(step->isEnabled());
    step->click();  // pressed, released, then one step
    // After one step the window is still in HdlcReplay with the step timer off. A single click
    // does not start a continuous replay, and Stop is what returns the mode to Off.
    EXPECT_EQ(form.core().getMode(), OperatingMode::HdlcReplay);
    EXPECT_FALSE(form.core().isStepTimerOn());
    form.action("m_pActionStop")->trigger();
    EXPECT_EQ(form.core().getMode(), OperatingMode::Off);

    auto* menu = qobject_cast<QMenu*>(form.control("m_pSelectSccDevice"));
    ASSERT_NE(menu, nullptr);
    // The menu's entries are built only when it is about to show, so emitting the signal by hand
    // fills it without opening it. With no configuration loaded, its first entry is a disabled
    // "Current Device: None".
    emit menu->aboutToShow();
    ASSERT_FALSE(menu->actions().isEmpty());
    QAction* current = menu->actions().front();
    EXPECT_EQ(current->objectName(), "CurrentDevice");
    EXPECT_EQ(current->text(), "Current Device: None");
    EXPECT_FALSE(current->isEnabled());
    form.close();
}

TEST(TInfoFormPrintTest, TheWindowPrintsToAPdfFile)
{
    testApplication();
    testsupport::TemporaryFolder folder;
    TInfoForm form;
    form.showWindow();
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    const std::string file = folder.file("info.pdf");
    printer.setOutputFileName(QString::fromStdString(file));
    ASSERT_TRUE(form.printTo(printer));
    std::ifstream in(file, std::ios::binary);
    // Every PDF file starts with "%PDF". The size floor of 100 bytes shows that more than a bare
    // header was written.
    std::string head(4, '\0');
    in.read(head.data(), 4);
    EXPECT_EQ(head, "%PDF");
    EXPECT_GT(std::filesystem::file_size(file), 100u);
    form.hideWindow();
}

}  // namespace
