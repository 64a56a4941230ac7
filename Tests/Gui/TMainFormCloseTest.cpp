// Closing the window while work runs: a script is halted before the close sequence, an import is
// stopped and the window closes after it, never to be shown again.

#include "Gui/TMainForm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QAction>
#include <QCoreApplication>

#include "Logger/LogEntry.h"
#include "MainFormFixture.h"
#include "Support/WaitFor.h"

namespace {

using mainform_test::dataFolder;

// Dialog answers for the close tests. Script opens return the test's script path and other file
// opens nothing, trace opens return the sample trace, and confirmations say yes. The first
// pumpEvents call runs onPump.
struct CloseDialogs : Dialogs {
    std::string script;
    std::function<void()> onPump;

    std::optional<std::uint8_t> selectTransponder(const LCC&, OperatingMode) override
    {
        return std::nullopt;
    }
    std::optional<std::int32_t> selectProtocol(OperatingMode) override { return 10; }
    void messageBox(const std::string&, const std::string&, MessageIcon) override {}
    void warningDialog(const std::string&, const std::string&) override {}
    bool confirm(const std::string&) override { return true; }
    std::optional<std::string> openFile(FileDialogKind kind, const std::string&) override
    {
        if (kind != FileDialogKind::Script)
            return std::nullopt;
        return script;
    }
    std::optional<std::string> openTraceFile(const std::string&) override
    {
        return (dataFolder() / "site.mtr").string();
    }
    void pumpEvents() override
    {
        // std::exchange clears onPump before calling it, so a close that pumps events again from
        // inside the callback does not run it a second time.
        if (onPump)
            std::exchange(onPump, nullptr)();
    }
};

class TMainFormCloseTest : public mainform_test::MainFormFixture<CloseDialogs> {
protected:
    // Returns the summary texts of the event log's cached entries, in log order; the tests rely on
    // the last one being the newest.
    static std::vector<std::string> summaries(TMainForm& form)
    {
        std::vector<std::string> result;
        for (const auto& entry : form.core().eventLog().cachedEntries())
            result.push_back(entry->getSummaryText());
        return result;
    }
    static int count(TMainForm& form, const std::string& summary)
    {
        const std::vector<std::string> all = summaries(form);
        return static_cast<int>(std::count(all.begin(), all.end(), summary));
    }
    // Polls `outcome` until the default deadline, serving Qt events for up to 1 ms between polls
    // so the window's queued work can run.
    static bool serveUntil(const std::function<bool()>& outcome)
    {
        return testsupport::waitFor(outcome, testsupport::kDefaultDeadline, [] {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        });
    }
};

TEST_F(TMainFormCloseTest, TheCloseHaltsARunningScriptBeforeItsSequence)
{
    // The script enters a mode with the sample site and then logs "pass" every 5 ms in an endless
    // loop, so only the close can end it.
    dialogs.script = folder.write(
        "loop.scr", "MODE TPRLCC \"" + (dataFolder() / "site.mot").string() +
                        "\"\nPOLL ADD 5\nLABEL again\nLOGSTRING \"pass\"\nWAITMILLI 5\n"
                        "JUMP again\n");
    TMainForm form(options(), queue, &dialogs);
    ASSERT_TRUE(form.startUp());
    form.action("m_pActionOpenScript")->trigger();
    ASSERT_TRUE(form.core().isScriptLoaded());
    form.action("m_pActionRunScript")->trigger();
    ASSERT_TRUE(form.core().isScriptRunning());
    // Three LOG entries show that the loop is running before the close.
    ASSERT_TRUE(serveUntil([&] { return count(form, "LOG") >= 3; }));

    // The close must stop the script before it returns; the checks that follow run with no further
    // event processing.
    form.close();
    EXPECT_FALSE(form.core().isScriptRunning());
    EXPECT_FALSE(form.core().panelScriptRuntime().isRunning());
    QCoreApplication::processEvents();
    const std::vector<std::string> all = summaries(form);
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.back(), "SHUTDOWN");
    // The run ended (its mode record) before the close went on.
    const auto idle = std::find(all.rbegin(), all.rend(), "IDLE");
    const auto lastPass = std::find(all.rbegin(), all.rend(), "LOG");
    // Both distances are counted from the newest entry. IDLE must be newer than the last LOG, so
    // nothing logged after the run ended.
    EXPECT_LT(idle - all.rbegin(), lastPass - all.rbegin());
}

TEST_F(TMainFormCloseTest, ACloseDuringAnImportStopsItAndTheWindowStaysClosed)
{
    TMainForm form(options(), queue, &dialogs);
    ASSERT_TRUE(form.startUp());
    form.show();
    // The user closes the window while the import serves the window's events.
    dialogs.onPump = [&form] { form.close(); };
    // The import calls pumpEvents, which closes the window. The import then logs that it was
    // aborted and loads no trace, while the shutdown waits.
    form.action("m_pActionImportHDLC")->trigger();
    EXPECT_FALSE(form.core().isTraceLoaded());
    EXPECT_EQ(count(form, "HDLC FILE IMPORT ABORTED"), 1);
    EXPECT_EQ(count(form, "SHUTDOWN"), 0);  // the close waits for the import's end

    ASSERT_TRUE(serveUntil([&] { return count(form, "SHUTDOWN") == 1; }));
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(summaries(form).back(), "SHUTDOWN");
    // Further event rounds must neither show the window again nor finish the import.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(count(form, "HDLC FILE LOADED OK"), 0);
}

}  // namespace
