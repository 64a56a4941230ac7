// HDLC recording, trace import and replay of the main window's logic in test mode, on the sample
// site's bundled trace.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "App/InterfaceRules.h"
#include "App/MainWindowCore.h"
#include "Comms/Trace/SDLCLogger.h"
#include "Comms/Trace/SDLCParser.h"
#include "MainWindowToolsFixture.h"
#include "Platform/Clock.h"
#include "Platform/WindowMessages.h"
#include "Support/WaitFor.h"

namespace {

using tools_test::dataFolder;

constexpr std::size_t kBundledFrames = 50;

class MainWindowReplayTest : public tools_test::MainWindowToolsFixture {
protected:
    SDLCParser& parser() { return core->services().replaySource; }

    void importBundledTrace()
    {
        dialogs.traceFile = (dataFolder() / "site.mtr").string();
        core->actionImportHdlc();
        ASSERT_TRUE(core->isTraceLoaded());
    }

    // Steps that many times from where the replay stands.
    void step(std::size_t times)
    {
        for (std::size_t i = 0; i < times; ++i)
            core->actionStep();
    }

    // Serves the window until the replay has come back to Off.
    bool waitForEndOfReplay()
    {
        return testsupport::waitFor([&] {
            platform::processPendingUiEvents();
            return core->getMode() == OperatingMode::Off;
        });
    }

    std::string writeFile(const std::string& name, const std::string& text)
    {
        const std::string path = folder.file(name);
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
};

TEST_F(MainWindowReplayTest, TheBundledTraceImportsStepsAndPlaysToItsEnd)
{
    start();
    importBundledTrace();
    EXPECT_EQ(parser().frameCount(), kBundledFrames);
    EXPECT_EQ(dialogs.traceFolder, core->getLogFolder());
    EXPECT_EQ(detailOf("HDLC FILE LOADED OK"), "HDLC log file loaded OK");
    EXPECT_EQ(desktop.calls, (std::vector<std::string>{"disable", "raise", "enable"}));
    EXPECT_EQ(dialogs.progressHidden, 1);
    EXPECT_FALSE(dialogs.progress.empty());  // the parser's progress reached the dialog
    EXPECT_TRUE(dialogs.boxes.empty());

    // Step from Off: mode 16 with exactly one frame, paused (no configuration: no dialog).
    core->actionStep();
    ASSERT_EQ(core->getMode(), OperatingMode::HdlcReplay);
    EXPECT_FALSE(core->isReplayPlaying());
    EXPECT_EQ(count("REPLAY"), 1);
    step(kBundledFrames - 2);
    EXPECT_FALSE(parser().atEnd());
    step(1);
    EXPECT_TRUE(parser().atEnd());

    // The step of the last frame ends the replay: Off, the trace loaded and rewound.
    ASSERT_TRUE(waitForEndOfReplay());
    EXPECT_FALSE(parser().atEnd());
    EXPECT_TRUE(core->isTraceLoaded());
    EXPECT_FALSE(core->isReplayPlaying());
    EXPECT_FALSE(core->serialDevice()->isReplayMode());
    EXPECT_EQ(detailOf("END OF REPLAY"), "End of HDLC log reached.");
    EXPECT_EQ(summaries().back(), "IDLE");
    EXPECT_EQ(core->eventLog().getFileName(), core->getOffModeLogFileName());

    // Play starts again from the first frame and runs to the end on the monitor thread.
    core->actionPlay();
    EXPECT_EQ(core->getMode(), OperatingMode::HdlcReplay);
    EXPECT_TRUE(core->isReplayPlaying());
    ASSERT_TRUE(waitForEndOfReplay());
    EXPECT_FALSE(core->isReplayPlaying());
    EXPECT_EQ(count("END OF REPLAY"), 2);
    EXPECT_TRUE(core->isTraceLoaded());

    core->actionCloseHdlc();
    EXPECT_FALSE(core->isTraceLoaded());
    EXPECT_EQ(parser().frameCount(), 0u);
}

TEST_F(MainWindowReplayTest, PauseResumeAndStopWithTheSiteLoaded)
{
    start();
    loadSite();
    importBundledTrace();

    dialogs.links = {std::nullopt};
    core->actionPlay();  // Cancel in the device-selection dialog: nothing changes
    EXPECT_EQ(core->getMode(), OperatingMode::Off);
    EXPECT_FALSE(core->isReplayPlaying());

    dialogs.links = {Dialogs::DeviceAndLink{5, false}};
    core->actionStep();
    ASSERT_EQ(core->getMode(), OperatingMode::HdlcReplay);
    EXPECT_EQ(core->snoopDriver().getTransponderAddress(), 5);
    EXPECT_EQ(core->comboAddresses(), (std::vector<std::uint8_t>{1, 2}));

    core->actionPlay();  // resumes: no dialog, no second mode record
    EXPECT_TRUE(core->isReplayPlaying());
    core->actionStop();  // pauses
    EXPECT_FALSE(core->isReplayPlaying());
    EXPECT_FALSE(core->snoopDriver().isActive());
    EXPECT_EQ(core->getMode(), OperatingMode::HdlcReplay);
    if (!parser().atEnd()) {
        core->actionPlay();
        EXPECT_TRUE(core->isReplayPlaying());
        ASSERT_TRUE(waitForEndOfReplay());
    } else {
        core->actionStop();  // paused at the end: Stop leaves the mode
    }
    EXPECT_EQ(core->getMode(), OperatingMode::Off);
    EXPECT_EQ(count("REPLAY"), 1);
    EXPECT_TRUE(dialogs.links.empty());
    EXPECT_EQ(core->getSelectedTransponder(), 0);

    // Stop while paused leaves the mode altogether.
    dialogs.links = {Dialogs::DeviceAndLink{5, false}};
    core->actionStep();
    ASSERT_EQ(core->getMode(), OperatingMode::HdlcReplay);
    core->actionStop();
    EXPECT_EQ(core->getMode(), OperatingMode::Off);
}

TEST_F(MainWindowReplayTest, AbortEndsTheImportWithARecordAndNoBox)
{
    start();
    importBundledTrace();
    dialogs.onPump = [this] { core->handleWindowMessage({WM_VESK_IMPORT_ABORT, 0, 0}); };
    core->actionImportHdlc();
    EXPECT_FALSE(core->isTraceLoaded());
    EXPECT_EQ(detailOf("HDLC FILE IMPORT ABORTED"),
              "The VESK did not complete importing HDLC file due to an abort ");
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_EQ(desktop.calls.back(), "enable");
    EXPECT_FALSE(core->windowState().isEnabled(app::names::kActionPlay));

    // The next import is not aborted by the earlier request.
    dialogs.onPump = nullptr;
    core->actionImportHdlc();
    EXPECT_TRUE(core->isTraceLoaded());
}

TEST_F(MainWindowReplayTest, BadTracesShowTheirErrorAndUnmarkTheTrace)
{
    start();
    const std::string good =
        "08:51:07.86; TX; Address=002; P/F=1; Type=SNRM; Frame=02 93 E5 9A; FCS=E59A;\r\n";
    struct Case {
        const char* name;
        std::string text;
        std::string box;  // "title|text"; a parser text is matched by its line only
    };
    const Case cases[] = {
        {"empty.mtr", "", "Error in HDLC File|HDLC source contained no valid HDLC frames"},
        {"comments.mtr", "! nothing but a comment\r\n",
         "Error in HDLC File|HDLC source contained no valid HDLC frames"},
        {"bad.mtr", "! no line can be read\r\n08:51:07.99; XX; Address=001; Frame=01 93;\r\n" +
                        good.substr(0, 30) + "\r\n",
         "Error in HDLC File|Invalid frame direction at line 2"},
    };
    for (const Case& c : cases) {
        importBundledTrace();
        dialogs.boxes.clear();
        dialogs.traceFile = writeFile(c.name, c.text);
        core->actionImportHdlc();
        EXPECT_FALSE(core->isTraceLoaded()) << c.name;
        ASSERT_EQ(dialogs.boxes.size(), 1u) << c.name;
        const std::string& box = dialogs.boxes.front();
        if (c.box.front() == ' ') {
            EXPECT_EQ(box.rfind("Error in HDLC File|", 0), 0u) << box;
            EXPECT_GT(box.size(), c.box.size() + 19) << box;
            EXPECT_EQ(box.substr(box.size() - c.box.size()), c.box) << box;
        } else {
            EXPECT_EQ(box, c.box) << c.name;
        }
        EXPECT_FALSE(core->windowState().isEnabled(app::names::kActionPlay)) << c.name;
        EXPECT_EQ(desktop.calls.back(), "enable") << c.name;
    }
}

TEST_F(MainWindowReplayTest, ATraceWithATornLineImportsAndNamesTheLine)
{
    start();
    const std::string good =
        "08:51:07.86; TX; Address=002; P/F=1; Type=SNRM; Frame=02 93 E5 9A; FCS=E59A;\r\n";
    dialogs.traceFile = writeFile(
        "torn.mtr", good + "08:51:07.90; RX; Address=002; P/F=1; Type=UA; Fra" + good + good);
    core->actionImportHdlc();
    EXPECT_TRUE(core->isTraceLoaded());
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_EQ(parser().frameCount(), 2u);
    EXPECT_EQ(detailOf("HDLC FILE LOADED OK"), "HDLC log file loaded OK");
    EXPECT_EQ(detailOf("HDLC FILE LINES SKIPPED"),
              "1 line of the file could not be read and is left out of the replay:\r\n"
              "Invalid frame bytes at line 2");
    EXPECT_TRUE(core->windowState().isEnabled(app::names::kActionPlay));
}

TEST_F(MainWindowReplayTest, RecordStartsOnAndIsRefusedWhileTheIpLinkIsSet)
{
    start();
    SDLCLogger& trace = core->services().trace;
    // The start-up ran the handler once: recording is on, both marks checked.
    EXPECT_TRUE(trace.isEnabled());
    EXPECT_TRUE(core->windowState().isChecked(app::names::kActionRecord));
    EXPECT_TRUE(core->windowState().isChecked("m_pLinkWriteLog"));

    core->actionRecord();
    EXPECT_FALSE(trace.isEnabled());
    EXPECT_FALSE(core->windowState().isChecked("m_pLinkWriteLog"));
    clock.fake.set(platform::makeLocalTime(2009, 3, 7, 15, 0, 0));
    core->actionRecord();  // a new dated trace
    EXPECT_TRUE(trace.isEnabled());
    EXPECT_EQ(trace.getFileName(), core->getLogFolder() + "HDLC_2009_03_07__15_00_00.mtr");

    clock.fake.set(platform::makeLocalTime(2009, 3, 7, 16, 0, 0));
    core->actionLogHdlc();  // off and on again into the same file
    EXPECT_FALSE(trace.isEnabled());
    EXPECT_FALSE(core->windowState().isChecked(app::names::kActionRecord));
    core->actionLogHdlc();
    EXPECT_TRUE(trace.isEnabled());
    EXPECT_TRUE(core->windowState().isChecked(app::names::kActionRecord));
    EXPECT_EQ(trace.getFileName(), core->getLogFolder() + "HDLC_2009_03_07__15_00_00.mtr");

    ASSERT_TRUE(core->enterIpMonitorMode(0));
    ASSERT_TRUE(core->isIpLink());
    const bool before = core->windowState().isChecked(app::names::kActionRecord);
    core->actionRecord();
    EXPECT_EQ(core->windowState().isChecked(app::names::kActionRecord), before);
    core->actionModeOff();
}

TEST_F(MainWindowReplayTest, HoldingTheStepButtonStepsOnTheTickSource)
{
    platform::ScopedFakeTicks ticks;
    start();
    importBundledTrace();

    core->stepButtonDown();
    EXPECT_TRUE(core->windowState().isEnabled("m_pTimerStep"));
    ticks.fake.advance(199);
    core->serviceStepTimer();
    EXPECT_EQ(core->getMode(), OperatingMode::Off);  // not yet
    ticks.fake.advance(1);
    core->serviceStepTimer();  // the first step after 200 ms
    ASSERT_EQ(core->getMode(), OperatingMode::HdlcReplay);
    EXPECT_EQ(core->getStepTimerIntervalMs(), 1u);
    // Then one a millisecond: the rest of the trace, less one frame, in 48 ms.
    for (std::size_t i = 0; i < kBundledFrames - 2; ++i) {
        core->serviceStepTimer();  // no time has passed: no step
        ticks.fake.advance(1);
        core->serviceStepTimer();
    }
    EXPECT_FALSE(parser().atEnd());
    core->stepButtonUp();
    EXPECT_FALSE(core->isStepTimerOn());
    EXPECT_EQ(core->getStepTimerIntervalMs(), 200u);
    ticks.fake.advance(1000);
    core->serviceStepTimer();
    EXPECT_FALSE(parser().atEnd());

    // Held to the end: the end of the trace stops the timer.
    core->stepButtonDown();
    for (int i = 0; i < 3 && core->getMode() == OperatingMode::HdlcReplay; ++i) {
        ticks.fake.advance(200);
        core->serviceStepTimer();
        platform::processPendingUiEvents();
    }
    EXPECT_EQ(core->getMode(), OperatingMode::Off);
    EXPECT_FALSE(core->isStepTimerOn());
    EXPECT_FALSE(core->windowState().isEnabled("m_pTimerStep"));
    core->stepButtonUp();
}

}  // namespace
