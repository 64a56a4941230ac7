#pragma once

// The fixture the main window suites share: a window started in test mode in a temporary program
// folder, with no pauses, answering its dialogs through the suite's own fake.

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <QCoreApplication>

#include "App/MainWindowCore.h"
#include "Gui/TestApplication.h"
#include "Platform/UiEventQueue.h"
#include "Support/TemporaryFolder.h"
#include "Support/SourceTree.h"
#include "Support/WaitFor.h"

namespace mainform_test {

// The sample site beside the sources. The source path is relative to the build folder, so a
// suite run from elsewhere (ctest runs it beside the program) looks up from where it runs.
inline std::filesystem::path dataFolder()
{
    const std::filesystem::path sources =
        testsupport::sourceRoot() / "Data";
    std::error_code ignored;
    if (std::filesystem::is_directory(sources, ignored))
        return sources;
    for (std::filesystem::path folder = std::filesystem::current_path(ignored); !folder.empty();
         folder = folder.parent_path()) {
        if (std::filesystem::is_regular_file(folder / "Data" / "site.mot", ignored))
            return folder / "Data";
        if (folder == folder.parent_path())
            break;
    }
    return sources;
}

// Waits for the outcome while the window's events are served.
template <typename Outcome>
bool waitFor(Outcome outcome)
{
    return testsupport::waitFor(outcome, testsupport::kDefaultDeadline,
                                [] { QCoreApplication::processEvents(QEventLoop::AllEvents, 10); });
}

// Answers the transponder selections with the test's list in turn (none once it is empty), the
// protocol with 11, a confirmation as the test says, a file choice with the sample site's file of
// that name; records each box as "title|text".
struct AnsweringDialogs : Dialogs {
    std::deque<std::uint8_t> transponders;
    std::vector<std::string> boxes;
    bool confirmAnswer = true;
    std::string configuration = "site.mot";

    std::optional<std::uint8_t> selectTransponder(const LCC&, OperatingMode) override
    {
        if (transponders.empty())
            return std::nullopt;
        const std::uint8_t answer = transponders.front();
        transponders.pop_front();
        return answer;
    }
    std::optional<std::int32_t> selectProtocol(OperatingMode) override { return 11; }
    void messageBox(const std::string& text, const std::string& title, MessageIcon) override
    {
        boxes.push_back(title + "|" + text);
    }
    void warningDialog(const std::string& title, const std::string& text) override
    {
        boxes.push_back(title + "|" + text);
    }
    bool confirm(const std::string&) override { return confirmAnswer; }
    std::optional<std::string> openFile(FileDialogKind, const std::string&) override
    {
        return (dataFolder() / configuration).string();
    }
};

template <typename FakeDialogs>
class MainFormFixture : public ::testing::Test {
protected:
    void SetUp() override { testApplication(); }
    void TearDown() override
    {
        queue.close();
        QCoreApplication::processEvents();
    }

    MainWindowCore::Options options()
    {
        MainWindowCore::Options o;
        o.testMode = true;
        o.programFolder = folder.path();
        o.executablePath = folder.path() / "Vesk";
        o.simulationScript = (dataFolder() / "VESK.SIM").string();
        o.probeFramingLibrary = false;
        o.readyPauseMs = 0;
        o.leavePauseMs = 0;
        return o;
    }

    testsupport::TemporaryFolder folder;
    platform::UiEventQueue queue;
    FakeDialogs dialogs;
};

}  // namespace mainform_test
