// A script opened and run from the window's own menu, to its end, with the script's windows
// answered as the user would.

#include "Gui/TMainForm.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QAction>
#include <QCoreApplication>

#include "App/ProcessorScriptRuntime.h"
#include "Logger/LogEntry.h"
#include "MainFormFixture.h"
#include "Platform/Clock.h"
#include "Script/ScriptCommsDriver.h"
#include "Support/SteppedTicks.h"
#include "Support/WaitFor.h"

namespace {

using mainform_test::dataFolder;

struct ScriptDialogs : Dialogs {
    std::vector<std::string> calls;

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
        return (dataFolder() / "Scripts" / "off.scr").string();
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

}  // namespace
