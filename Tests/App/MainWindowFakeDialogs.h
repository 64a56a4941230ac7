#pragma once

// What the main window suites share: the dialog fake, which keeps the boxes and confirmations the
// window showed, in order, and answers transponder choices from a queue; and the options of a
// window started in a temporary program folder with no pauses.

#include <cstdint>
#include <deque>
#include <filesystem>
#include <system_error>
#include <optional>
#include <string>
#include <vector>

#include "App/MainWindowCore.h"
#include "Support/TemporaryFolder.h"
#include "Support/SourceTree.h"

namespace mainwindow_test {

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

// Test mode (the simulated adapter); no reply script unless the test writes one.
inline MainWindowCore::Options testOptions(const testsupport::TemporaryFolder& folder)
{
    MainWindowCore::Options o;
    o.testMode = true;
    o.programFolder = folder.path();
    o.executablePath = folder.path() / "Vesk";
    o.simulationScript = folder.file("VESK.SIM");
    o.probeFramingLibrary = false;
    o.readyPauseMs = 0;
    o.leavePauseMs = 0;
    return o;
}

struct RecordingDialogs : Dialogs {
    std::deque<std::optional<std::uint8_t>> transponders;
    std::vector<std::string> boxes;  // "title|text"
    bool confirmAnswer = true;
    std::vector<std::string> confirmed;

    std::optional<std::uint8_t> selectTransponder(const LCC&, OperatingMode) override
    {
        if (transponders.empty())
            return std::nullopt;
        auto answer = transponders.front();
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
    bool confirm(const std::string& text) override
    {
        confirmed.push_back(text);
        return confirmAnswer;
    }
};

}  // namespace mainwindow_test
