// A script opened and run from the window's own menu, to its end, with the script's windows
// answered as the user would.

#include "Gui/TMainForm.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <QAction>
#include <QCoreApplication>
#include <QListView>

#include "App/ProcessorScriptRuntime.h"
#include "Logger/LogDisplayer.h"
#include "Logger/LogEntry.h"
#include "Logger/Logger.h"
#include "MainFormFixture.h"
#include "Platform/Clock.h"
#include "Script/ScriptCommsDriver.h"
#include "Support/SteppedTicks.h"
#include "Support/WaitFor.h"

namespace {

using mainform_test::dataFolder;

struct ScriptDialogs : Dialogs {
    std::vector<std::string> calls;
    std::string script = (dataFolder() / "Scripts" / "off.scr").string();

    std::optional<std::uint8_t> selectTransponder(const LCC&, OperatingMode) override
    {
        return std::nullopt;
    }
    std::optional<std::int32_t> selectProtocol(OperatingMode) override { return 11; }
    void messageBox(const std::string& text, const std::string& title, MessageIcon) override
    {
        calls.push_back("box " + title + "|" + text);
    }
    void warningDialog(const std::string& title, const std::string& text) override
    {
        calls.push_back("box " + title + "|" + text);
    }
    bool confirm(const std::string&) override { return true; }
    std::optional<std::string> openFile(FileDialogKind kind, const std::string&) override
    {
        if (kind != FileDialogKind::Script)
            return std::nullopt;
        return script;
    }
    void showScriptDisplay(bool show, const std::string& text, const std::string&) override
    {
        calls.push_back(show ? "display " + text : "hide display");
    }
    void scriptPrompt(const std::string& text, const std::string&, int,
                      const std::function<void()>&) override
    {
        calls.push_back("prompt " + text);
    }
    std::optional<std::string> scriptInput(const std::string& text, const std::string&,
                                           const std::string&, int,
                                           const std::function<void()>&) override
    {
        calls.push_back("input " + text);
        return std::string("0");
    }
};

class TMainFormScriptTest : public mainform_test::MainFormFixture<ScriptDialogs> {
protected:
    // The thread of the running script's driver; 0 when none runs.
    static std::uint32_t scriptThread(TMainForm& form)
    {
        auto* runtime = dynamic_cast<ProcessorScriptRuntime*>(&form.core().panelScriptRuntime());
        ScriptCommsDriver* driver = runtime ? runtime->processor().getCurrentDriver() : nullptr;
        return driver && driver->isActive() ? driver->getThreadId() : 0;
    }
    // Runs the window's event loop until the outcome holds, a turn at a time; every turn must
    // come back, whatever is being logged meanwhile.
    template <typename Outcome>
    bool turnUntil(Outcome outcome)
    {
        return testsupport::waitFor(outcome, testsupport::kDefaultDeadline,
                                    [] { QCoreApplication::processEvents(QEventLoop::AllEvents); });
    }
    // The event pane has taken in everything logged so far: its last line is the last record,
    // on the list as in the model behind it.
    bool paneShowsTheLastRecord(TMainForm& form)
    {
        const LogDisplayer& pane = form.eventPane();
        const auto last = pane.entryAt(pane.getCount() - 1);
        if (queue.pending() != 0 || !last ||
            last->getSequenceNumber() != form.core().eventLog().getSequenceNumber())
            return false;
        const auto* list = form.findChild<QListView*>("m_pEventListBox");
        const int rows = list->model()->rowCount();
        return rows == pane.getCount() &&
               list->model()->index(rows - 1, 0).data().toString().toStdString() ==
                   last->getSummary() &&
               list->currentIndex().row() == rows - 1;
    }
};

TEST_F(TMainFormScriptTest, OpenScriptThenRunScriptRunsTheDryRunToItsEnd)
{
    // The script's waits pass as the test moves time, in step with the script's thread.
    platform::ScopedSource<testsupport::SteppedTicks, platform::setTickSource> ticks;
    TMainForm form(options(), queue, &dialogs);
    ASSERT_TRUE(form.startUp());
    dialogs.calls.clear();

    form.action("m_pActionOpenScript")->trigger();
    ASSERT_TRUE(form.core().isScriptLoaded());
    QAction* run = form.action("m_pActionRunScript");
    ASSERT_NE(run, nullptr);
    ASSERT_TRUE(run->isEnabled());
    run->trigger();
    EXPECT_TRUE(form.action("m_pActionHaltScript")->isEnabled());

    ASSERT_TRUE(testsupport::waitFor([&] { return !form.core().isScriptRunning(); },
                                     testsupport::kDefaultDeadline,
                                     [&] {
                                         QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
                                         ticks.fake.stepAfterLook(10, scriptThread(form));
                                     }));
    EXPECT_EQ(dialogs.calls, (std::vector<std::string>{"display Step 1 of 3", "display Step 2 of 3",
                                                       "display Step 3 of 3",
                                                       "input Run it once more (1 yes, 0 no)?",
                                                       "prompt Dry run finished", "hide display"}));
    bool finished = false;
    for (const auto& entry : form.core().eventLog().cachedEntries())
        finished = finished || entry->detail() == "Dry run finished after 3 steps";
    EXPECT_TRUE(finished);
    EXPECT_TRUE(run->isEnabled());
    EXPECT_FALSE(form.action("m_pActionHaltScript")->isEnabled());
    form.close();
}

// A script that logs in a loop without a pause writes faster than the event pane can show
// lines one by one; the window goes on answering meanwhile, Halt Script ends the script, and the
// pane catches up with the last record.
TEST_F(TMainFormScriptTest, AScriptThatLogsWithoutAPauseCanBeHalted)
{
    dialogs.script = folder.write("flood.scr", "MODE OFF\nLABEL again\n@A := @A + 1\n"
                                               "LOGSTRING \"tick @A\"\nJUMP again\n");
    TMainForm form(options(), queue, &dialogs);
    ASSERT_TRUE(form.startUp());
    form.show();
    form.action("m_pActionOpenScript")->trigger();
    ASSERT_TRUE(form.core().isScriptLoaded());
    form.action("m_pActionRunScript")->trigger();
    ASSERT_TRUE(form.core().isScriptRunning());

    // The pane fills and then keeps turning over while the window's events are served: the
    // user's Halt Script arrives through the event loop like any other event.
    const std::uint64_t started = form.core().eventLog().getSequenceNumber();
    ASSERT_TRUE(
        turnUntil([&] { return form.core().eventLog().getSequenceNumber() > started + 20000; }));
    bool halted = false;
    QMetaObject::invokeMethod(
        &form,
        [&] {
            form.action("m_pActionHaltScript")->trigger();
            halted = true;
        },
        Qt::QueuedConnection);
    ASSERT_TRUE(turnUntil([&] { return halted; }));
    EXPECT_FALSE(form.core().isScriptRunning());

    ASSERT_TRUE(turnUntil([&] { return paneShowsTheLastRecord(form); }));
    form.close();
}

// The same for a link's thread that logs as fast as it can until the window tells it to stop.
TEST_F(TMainFormScriptTest, AThreadThatLogsAsFastAsItCanLeavesTheWindowAnswering)
{
    TMainForm form(options(), queue, &dialogs);
    ASSERT_TRUE(form.startUp());
    form.show();
    Logger& log = form.core().eventLog();
    std::atomic<bool> stop{false};
    std::atomic<std::uint64_t> logged{0};
    std::thread flood([&] {
        while (!stop.load()) {
            log.logSystem("FLOOD", "record");
            logged.fetch_add(1);
        }
    });
    // Several turns of the event loop while the flood goes on, each one seeing new records.
    for (int turn = 0; turn < 5; ++turn) {
        const std::uint64_t before = logged.load();
        bool served = false;
        QMetaObject::invokeMethod(
            &form, [&] { served = true; }, Qt::QueuedConnection);
        ASSERT_TRUE(turnUntil([&] { return served && logged.load() > before + 5000; }));
    }
    stop.store(true);
    flood.join();
    ASSERT_TRUE(turnUntil([&] { return paneShowsTheLastRecord(form); }));
    form.close();
}

}  // namespace
