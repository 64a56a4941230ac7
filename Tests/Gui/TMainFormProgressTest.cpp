// The main window's progress dialog on every use: the window is disabled while a scan or an
// import runs, and the dialog it owns must still take the Abort click, the second time as the
// first.

#include "Gui/TMainForm.h"

#include <gtest/gtest.h>

#include <string>

#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "Gui/DialogTestHelpers.h"
#include "Gui/TImportForm.h"
#include "MainFormFixture.h"
#include "Platform/Clock.h"
#include "Platform/UiEventQueue.h"

namespace {

using mainform_test::dataFolder;

struct NoDialogs {};

// The window's queue is the application's, as the program's entry makes it: the scan and the
// import serve it between their steps.
class TMainFormProgressTest : public mainform_test::MainFormFixture<NoDialogs> {
protected:
    void SetUp() override
    {
        MainFormFixture::SetUp();
        previousQueue = platform::setApplicationQueue(&queue);
    }
    void TearDown() override
    {
        platform::setApplicationQueue(previousQueue);
        MainFormFixture::TearDown();
    }

    int count(TMainForm& form, const std::string& summary)
    {
        int found = 0;
        for (const auto& entry : form.core().eventLog().cachedEntries())
            found += entry->getSummaryText() == summary ? 1 : 0;
        return found;
    }

    platform::UiEventQueue* previousQueue = nullptr;
};

TEST_F(TMainFormProgressTest, AbortInTheDialogEndsEveryScanAndEveryImport)
{
    platform::ScopedFakeTicks ticks;
    ticks.fake.setAdvanceOnSleep(true);  // a scan that is not aborted runs to its end at once
    TMainForm form(options(), queue);    // the real dialogs
    ASSERT_TRUE(form.startUp());

    // Clicks Abort once as soon as the dialog shows; a disabled button takes no click.
    bool clicked = false;
    int enabledWhenShown = 0;
    QTimer clicker;
    clicker.setInterval(0);
    QObject::connect(&clicker, &QTimer::timeout, [&] {
        auto* dialog = form.findChild<TImportForm*>();
        if (clicked || dialog == nullptr || !dialog->isVisible())
            return;
        clicked = true;
        auto* abort = dialog->findChild<QPushButton*>("m_pButtonAbort");
        ASSERT_NE(abort, nullptr);
        enabledWhenShown += abort->isEnabled() ? 1 : 0;
        QTest::mouseClick(abort, Qt::LeftButton);
    });
    clicker.start();

    const std::string trace = (dataFolder() / "site.mtr").string();
    for (int use = 1; use <= 2; ++use) {
        SCOPED_TRACE(use);
        clicked = false;
        dialogtest::clickLater("ButtonScan");  // the scanner dialog, "HDLC" as it starts
        form.core().actionSlaveAutoScan();
        EXPECT_TRUE(clicked);
        EXPECT_EQ(count(form, "DEVICE AUTO SCAN ABORTED"), use);
        clicked = false;
        form.core().loadTrace(trace);
        EXPECT_TRUE(clicked);
        EXPECT_EQ(count(form, "HDLC FILE IMPORT ABORTED"), use);
        EXPECT_TRUE(form.isEnabled());
        EXPECT_FALSE(form.findChild<TImportForm*>()->isVisible());
    }
    EXPECT_EQ(enabledWhenShown, 4);
    EXPECT_EQ(count(form, "DEVICE AUTO SCAN COMPLETE"), 0);
    EXPECT_EQ(count(form, "HDLC FILE LOADED OK"), 0);
    EXPECT_FALSE(form.core().isTraceLoaded());
    clicker.stop();
}

}  // namespace
