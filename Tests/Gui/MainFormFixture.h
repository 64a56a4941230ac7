#pragma once

// The fixture the main window suites share: a window started in test mode in a temporary program
// folder, with no pauses, answering its dialogs through the suite's own fake.

#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>

#include <QCoreApplication>

#include "App/MainWindowCore.h"
#include "Gui/TestApplication.h"
#include "Platform/UiEventQueue.h"
#include "Support/TemporaryFolder.h"
#include "Support/SourceTree.h"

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
