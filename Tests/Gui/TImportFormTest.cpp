/*
 * Checks the import progress form offscreen: its designed texts and geometry, the caption and
 * status text each use puts up, the message its abort button posts, and the loading-configuration
 * use that hides that button. The fixture builds the form on a recording event queue, so a message
 * posted by a click is only seen after the queue is drained. A helper finds child widgets by
 * object name and reports any missing one by name. The last test drives the form through its
 * LoadingProgress base, the only way the station model reaches it.
 */
#include "Gui/TImportForm.h"

#include <gtest/gtest.h>

#include <vector>

#include <QApplication>

#include "Gui/TestApplication.h"
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "Platform/UiEventQueue.h"
#include "Support/RecordingQueue.h"

namespace {

class ImportFormTest : public ::testing::Test {
protected:
    // The form has no parent and posts to the recording queue as its window. This works because
    // `window` is declared, and so initialised, before `form`.
    ImportFormTest() : form(nullptr, &window) {}

    template <typename Widget>
    Widget* child(const char* name)
    {
        // findChild searches all descendants by object name. A null result is reported with the
        // name, and the null pointer is still returned to the caller.
        Widget* widget = form.findChild<Widget*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    QApplication& application = testApplication();  // before any widget
    testsupport::RecordingQueue recording;
    // These alias the recording helper: `window` is the queue the form posts to, and `seen`
    // collects each message once the queue runs it.
    platform::UiEventQueue& window = recording.queue;
    std::vector<platform::UiMessage>& seen = recording.seen;
    TImportForm form;
};

TEST_F(ImportFormTest, DesignTexts)
{
    EXPECT_EQ(form.windowTitle(), "Importing HDLC Log File");
    EXPECT_EQ(child<QLabel>("m_pLabelImport")->text(),
              "Please wait while the VESK imports the HDLC log file for replay, this may take a "
              "few minutes");
    EXPECT_TRUE(child<QLabel>("m_pLabelImport")->wordWrap());
    EXPECT_EQ(child<QPushButton>("m_pButtonAbort")->text(), "Abort");
    EXPECT_EQ(child<QProgressBar>("m_pGauge")->minimum(), 0);
    EXPECT_EQ(child<QProgressBar>("m_pGauge")->maximum(), 100);
    EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(form.size(), QSize(337, 175));
}

TEST_F(ImportFormTest, EachUseShowsItsTextsAndAbortsItsOperation)
{
    // Each row names a use, the texts it must put up and the message id its abort must post. The
    // import row repeats after the scan, so switching back must restore the import texts.
    const struct {
        int use;  // 0 import, 1 auto scan
        const char* caption;
        const char* text;
        const char* status;
        std::uint32_t abortMessage;
    } cases[] = {
        {0, "Importing HDLC Log File",
         "Please wait while the VESK imports the HDLC log file for replay, this may take a few "
         "minutes",
         "Importing HDLC file...", 0x800F},
        {1, "Auto Scan In Progress",
         "Please wait while the VESK scans for any attached devices, this may take a few minutes",
         "Auto scanning...", 0x800E},
        {0, "Importing HDLC Log File",
         "Please wait while the VESK imports the HDLC log file for replay, this may take a few "
         "minutes",
         "Importing HDLC file...", 0x800F},
    };
    form.show();
    for (const auto& c : cases) {
        if (c.use == 0) {
            // The first arguments differ between the uses (1234 and 0) and are not checked; only
            // the 40 must reach the gauge.
            form.showImportingTrace(1234, 40);
        } else {
            form.showAutoScan(0, 40);
        }
        EXPECT_EQ(form.windowTitle(), c.caption);
        EXPECT_EQ(child<QLabel>("m_pLabelImport")->text(), c.text);
        EXPECT_EQ(child<QLabel>("m_pLabelStatus")->text(), c.status);
        EXPECT_EQ(child<QProgressBar>("m_pGauge")->value(), 40);
        // Cleared so that only this round's abort is counted.
        seen.clear();
        QTest::mouseClick(child<QPushButton>("m_pButtonAbort"), Qt::LeftButton);
        // The click must only post. Nothing reaches `seen` until the drain below, after which
        // exactly one message with zero wParam and lParam is expected.
        EXPECT_TRUE(seen.empty()) << "posted, not run in the click";
        window.drain();
        ASSERT_EQ(seen.size(), 1u) << c.caption;
        EXPECT_EQ(seen[0].id, c.abortMessage);
        EXPECT_EQ(seen[0].wParam, 0u);
        EXPECT_EQ(seen[0].lParam, 0);
    }
    form.hide();
}

TEST_F(ImportFormTest, LoadingConfigurationHidesAbortForGood)
{
    form.show();
    // Once this use has hidden the abort button, a later import use must leave it hidden, as the
    // second check shows.
    form.showLoadingConfiguration(75);
    EXPECT_EQ(form.windowTitle(), "Loading VESK transponder configuration");
    EXPECT_EQ(child<QLabel>("m_pLabelImport")->text(),
              "Please wait while the VESK loads the transponder configuration, this may take a few "
              "minutes");
    EXPECT_EQ(child<QLabel>("m_pLabelStatus")->text(), "Loading VESK transponder configuration...");
    EXPECT_EQ(child<QProgressBar>("m_pGauge")->value(), 75);
    EXPECT_FALSE(form.isScanUse());
    EXPECT_TRUE(child<QPushButton>("m_pButtonAbort")->isHidden());
    form.showImportingTrace(1, 10);
    EXPECT_TRUE(child<QPushButton>("m_pButtonAbort")->isHidden());
    form.hide();
}

// The station model reaches the form only through its progress interface.
TEST_F(ImportFormTest, TheStationModelsProgressShowsOnTheGauge)
{
    // Binding a base reference makes the call go through the LoadingProgress interface rather than
    // through the form's own class.
    LoadingProgress& progress = form;
    form.show();
    progress.showLoadingConfiguration(20);
    EXPECT_EQ(child<QProgressBar>("m_pGauge")->value(), 20);
    EXPECT_EQ(form.windowTitle(), "Loading VESK transponder configuration");
    form.hide();
}

}  // namespace
