#pragma once

// The fixture the main window suites share: a window started in test mode in a temporary program
// folder, with no pauses, answering its dialogs through the suite's own fake.

#include <gtest/gtest.h>

#include <filesystem>

#include <QCoreApplication>

#include "App/MainWindowCore.h"
#include "Gui/TestApplication.h"
#include "Platform/UiEventQueue.h"
#include "Support/TemporaryFolder.h"

namespace mainform_test {

inline std::filesystem::path dataFolder()
{
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "Data";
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
