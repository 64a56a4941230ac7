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

namespace mainform_test {

// The sample site beside the sources, or the copy the build puts beside the program when the
// suite runs from there (the source path is relative to the build folder).
inline std::filesystem::path dataFolder()
{
    const std::filesystem::path sources =
        std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "Data";
    std::error_code ignored;
    if (!std::filesystem::is_directory(sources, ignored) &&
        std::filesystem::is_directory("Data", ignored))
        return std::filesystem::absolute("Data", ignored);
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
