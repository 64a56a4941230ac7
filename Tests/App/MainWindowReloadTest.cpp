// Loads, reloads, halts and the close while work runs, on the window's own script processor,
// drivers and station model in test mode, with the window's queue drained on the test's thread.

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "App/MainWindowCore.h"
#include "Configuration/DynamicOutstation.h"
#include "Configuration/Transponder.h"
#include "Logger/LogEntry.h"
#include "Protocol/Transponder/StationStatus.h"
#include "Platform/AtomTable.h"
#include "Platform/UiEventQueue.h"
#include "Platform/WindowMessages.h"
#include "Support/TemporaryFolder.h"
#include "Support/WaitFor.h"
#include "MainWindowFakeDialogs.h"

namespace {

using mainwindow_test::dataFolder;

struct ReloadDialogs : mainwindow_test::RecordingDialogs {
    std::deque<DeviceAndLink> links;
    int questions = 0;  // device and link choices asked

    std::optional<std::uint8_t> selectTransponder(const LCC& lcc, OperatingMode mode) override
    {
        ++questions;
        return RecordingDialogs::selectTransponder(lcc, mode);
    }
    std::optional<std::string> openFile(FileDialogKind, const std::string&) override
    {
        return std::nullopt;
    }
    std::optional<DeviceAndLink> selectTransponderAndLink(const LCC&, OperatingMode,
                                                          bool) override
    {
        ++questions;
        if (links.empty())
            return std::nullopt;
        const DeviceAndLink answer = links.front();
        links.pop_front();
        return answer;
    }
};

// The tree the window shows last, by kind and device.
struct TreeInfo : InfoView {
    std::string tree;
    void setOperatingMode(OperatingMode) override {}
    void showTransponderTree(const Transponder* transponder, bool) override
    {
        tree = "transponder " + std::to_string(transponder ? transponder->getAddress() : 0);
    }
    void showLccTree(const LCC&, bool, bool) override { tree = "lcc"; }
    void updateLinkStatistics() override {}
    void showIpOutstationTree(const Transponder* transponder, bool, const std::string&) override
    {
        tree = "outstations " + std::to_string(transponder ? transponder->getAddress() : 0);
    }
    void showLccStatusTree(const LCC&) override { tree = "lcc status"; }
    void showInstationLccTree(const LCC&) override { tree = "instation lcc"; }
    void showIpInstationLccTree(const LCC&, bool) override { tree = "ip instation lcc"; }
};

struct QuietSplash : Splash {
    void setVersionText(const std::string&) override {}
    void advance(const std::string&, int, int) override {}
    void close() override {}
};

class MainWindowReloadTest : public ::testing::Test {
protected:
    MainWindowReloadTest()
    {
        queue.setGuiThread();
        queue.setHandler([this](const platform::UiMessage& message) -> std::intptr_t {
            // A held chain message goes back into the queue, behind what is there.
            if (holdChain && message.id == WM_VESK_SCRIPT_CHAIN) {
                chainHeld = true;
                queue.post(message.id, message.wParam, message.lParam);
                return 0;
            }
            return core ? core->handleWindowMessage(message) : 0;
        });
        // The window's waits serve this queue, as the program's do.
        previousQueue = platform::setApplicationQueue(&queue);
    }
    ~MainWindowReloadTest() override
    {
        if (core)
            core->actionHaltScript();
        queue.drain();
        core.reset();
        queue.setHandler({});
        platform::setApplicationQueue(previousQueue);
    }

    void start()
    {
        MainWindowCore::Options o = mainwindow_test::testOptions(folder);
        o.simulationScript = (dataFolder() / "VESK.SIM").string();
        o.uiQueue = &queue;
        o.atoms = &atoms;
        core = std::make_unique<MainWindowCore>(o, dialogs, info, splash);
        ASSERT_TRUE(core->startUp());
        queue.drain();
        dialogs.boxes.clear();
    }

    // A copy of a sample file in the test's folder (a simulation finds its configuration
    // beside it), or of its text changed by the test.
    std::string copy(const std::string& name,
                     const std::function<void(std::string&)>& change = {})
    {
        std::ifstream in(dataFolder() / name, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (change)
            change(text);
        return folder.write(name, text);
    }

    // The sample site without transponder 006.
    std::string siteWithoutTransponder6()
    {
        std::ifstream in(dataFolder() / "site.mot", std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        text.erase(text.find("! Transponder 006"));
        const std::size_t count = text.find('\n', text.find("! Number of transponders")) + 1;
        text[count] = '1';
        return folder.write("five.mot", text);
    }

    // A request from another program, as the request socket delivers it.
    void requestLoad(const std::string& file)
    {
        core->handleWindowMessage({WM_VESK_LOAD_CONFIGURATION, 0, atoms.add(file)});
    }

    bool waitServing(const std::function<bool()>& outcome)
    {
        return testsupport::waitFor(outcome, testsupport::kDefaultDeadline, [this] {
            queue.drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
    }

    int count(const std::string& summary, const std::string& detailPart = {}) const
    {
        int n = 0;
        for (const auto& entry : core->eventLog().cachedEntries())
            if (entry->getSummaryText() == summary &&
                entry->detail().find(detailPart) != std::string::npos)
                ++n;
        return n;
    }

    // Loads and runs a script of the given lines; the site is the copy in the test's folder.
    void runScript(const std::string& lines)
    {
        const std::string name = folder.write("run.scr", lines);
        core->loadScript(name);
        ASSERT_TRUE(core->isScriptLoaded()) << lines;
        core->actionRunScript();
        ASSERT_TRUE(core->isScriptRunning());
    }

    bool holdChain = false;
    bool chainHeld = false;
    testsupport::TemporaryFolder folder;
    platform::AtomTable atoms;
    platform::UiEventQueue queue;
    platform::UiEventQueue* previousQueue = nullptr;
    ReloadDialogs dialogs;
    TreeInfo info;
    QuietSplash splash;
    std::unique_ptr<MainWindowCore> core;
};

// A simulated transponder under the LCC, passing on and on: its driver works the station model on
// every pass.
std::string loopingScript(const std::string& site)
{
    return "MODE TPRLCC \"" + site +
           "\"\n"
           "POLL ADD 5\n"
           "LABEL again\n"
           "LOGSTRING \"pass\"\n"
           "WAITMILLI 5\n"
           "JUMP again\n";
}

// While a script runs, every road to a new or a closed station model is refused with a box; the
// script goes on working the model it has.
TEST_F(MainWindowReloadTest, EveryLoadWaitsForTheRunningScript)
{
    start();
    const std::string site = copy("site.mot");
    const std::string simulation = copy("site.msf");
    const std::string other = folder.write("other.scr", "MODE OFF\n");
    runScript(loopingScript(site));
    const Transponder* transponder = core->configuration().getTransponder(5);
    ASSERT_NE(transponder, nullptr);

    struct Road {
        const char* name;
        std::function<void()> take;
        const char* action;
    };
    const Road roads[] = {
        {"another program's request", [&] { requestLoad(site); }, "load the configuration"},
        {"Open Configuration and Reopen", [&] { core->loadConfiguration(site); },
         "load the configuration"},
        {"a simulation file", [&] { core->loadSimulation(simulation); },
         "load the simulation file"},
        {"a script", [&] { core->loadScript(other); }, "load the script"},
        {"Close Configuration", [&] { core->actionCloseConfiguration(); },
         "close the configuration"},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        dialogs.boxes.clear();
        dialogs.confirmed.clear();
        const int passes = count("LOG", "pass");
        road.take();
        // The script's thread goes on over the model it has.
        EXPECT_TRUE(waitServing([&] { return count("LOG", "pass") >= passes + 5; }));
        ASSERT_EQ(dialogs.boxes.size(), 1u);
        EXPECT_EQ(dialogs.boxes[0].rfind(std::string("VESK|Unable to ") + road.action, 0), 0u)
            << dialogs.boxes[0];
        EXPECT_NE(dialogs.boxes[0].find(" while a script is running!\r\rPlease halt the script "
                                        "first."),
                  std::string::npos);
        EXPECT_TRUE(dialogs.confirmed.empty());
        EXPECT_TRUE(core->isScriptRunning());
        EXPECT_EQ(core->configuration().getTransponder(5), transponder);
        EXPECT_EQ(core->configuration().getConfigurationFileName(), site);
    }

    core->actionHaltScript();
    EXPECT_FALSE(core->isScriptRunning());
    dialogs.boxes.clear();
    requestLoad(site);
    EXPECT_EQ(dialogs.confirmed.back(), "Load New Configuration Data?");
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_TRUE(core->isConfigurationLoaded());
}

// A request that arrives while other work waits on the window's thread (a thread being stopped,
// a dialog) is taken up once that work is over.
TEST_F(MainWindowReloadTest, ALoadRequestDuringOtherWorkWaitsForItsEnd)
{
    start();
    const std::string site = copy("site.mot");
    bool dialogOpen = false;
    core->setModalProbe([&] { return dialogOpen; });

    struct Case {
        const char* name;
        std::function<void()> arrive;
    };
    const Case cases[] = {
        {"a dialog is open",
         [&] {
             dialogOpen = true;
             requestLoad(site);
             dialogOpen = false;
         }},
        {"a wait serves the queue",
         [&] {
             queue.post(WM_VESK_LOAD_CONFIGURATION, 0, atoms.add(site));
             platform::processPendingUiEvents();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core->actionCloseConfiguration();
        dialogs.confirmed.clear();
        c.arrive();
        EXPECT_TRUE(dialogs.confirmed.empty());
        EXPECT_FALSE(core->isConfigurationLoaded());
        ASSERT_TRUE(core->pendingLoadRequest().has_value());

        core->serviceTimers();
        EXPECT_EQ(dialogs.confirmed, std::vector<std::string>{"Load New Configuration Data?"});
        EXPECT_TRUE(core->isConfigurationLoaded());
        EXPECT_FALSE(core->pendingLoadRequest().has_value());
    }
}

// A reload while a mode runs: the mode is entered again on the new model, without its questions,
// and works as a fresh entry would.
TEST_F(MainWindowReloadTest, AReloadEntersTheRunningModeAgainOnTheNewModel)
{
    struct Case {
        const char* name;
        OperatingMode mode;
        bool simulation;  // the site loaded through its simulation file
        std::function<void()> enter;
        std::string tree;
        std::function<void()> check;
    };
    auto polls = [this](std::uint32_t stations) {
        EXPECT_EQ(core->slaveLookup().getPollCount(), stations);
        // A poll goes out on the new poll list.
        EXPECT_TRUE(waitServing([this] { return core->services().statistics.getTxCount() > 0; }));
    };
    const Case cases[] = {
        {"Transponder-Outstation", OperatingMode::TransponderOutstation, false,
         [this] {
             dialogs.transponders = {5};
             core->actionModeTpr();
         },
         "transponder 5",
         [&] {
             polls(2);
             EXPECT_TRUE(core->slaveLookup().isInPollList(1));
             EXPECT_TRUE(core->slaveLookup().isInPollList(2));
             EXPECT_EQ(core->getSelectedTransponder(), 5);
         }},
        {"OAL", OperatingMode::Oal, false,
         [this] {
             dialogs.transponders = {5};
             core->actionModeOal();
         },
         "transponder 5",
         [&] {
             polls(2);
             EXPECT_TRUE(core->isOalActive());
         }},
        {"LCC-Transponder", OperatingMode::LccTransponder, false, [this] { core->actionModeLcc(); },
         "lcc", [&] { polls(2); }},
        {"Outstation Simulation", OperatingMode::OutstationSimulation, true,
         [this] {
             dialogs.transponders = {5};
             core->actionModeOutstation();
         },
         "outstations 5",
         [this] {
             EXPECT_TRUE(core->simCommsDriver().isActive());
             EXPECT_TRUE(core->isSimulationLoaded());
             DynamicOutstation* outstation =
                 core->configuration().getTransponder(5)->getOutstation(1);
             ASSERT_NE(outstation, nullptr);
             EXPECT_TRUE(outstation->hasSimulationData());
             EXPECT_EQ(outstation->getSimulationTrafficGroupCount(), 2);
             // A master's request is answered by the model, freshly started.
             core->router().receiveAtSimOutstation(1, ByteSequence{0x11}, false);
             const auto entries = core->eventLog().cachedEntries();
             const ByteSequence& reply = entries.back()->getBytes();
             ASSERT_GE(reply.size(), 3u);
             EXPECT_EQ(reply[0], 0x21);
             EXPECT_EQ(reply[1], 0x22);
             EXPECT_EQ(reply[2], 0x01);
         }},
        {"Transponder Simulation", OperatingMode::TransponderSimulation, true,
         [this] { core->actionModeTprSim(); }, "lcc status",
         [this] {
             EXPECT_TRUE(core->simCommsDriver().isActive());
             StationStatus status;
             core->configuration().getTransponder(5)->getStationStatus(status);
             std::uint8_t first = 0;
             std::uint8_t second = 0;
             status.getStatusByte1(first);
             status.getStatusByte2(second);
             EXPECT_EQ(first, 0x07);
             EXPECT_EQ(second, 0x2C);
         }},
        {"LCC Simulation", OperatingMode::LccSimulation, false, [this] { core->actionModeLccSim(); },
         "instation lcc",
         [this] {
             EXPECT_TRUE(core->lapbDriver().isActive());
             bool normal = true;
             core->configuration().isNormalMode(normal);
             EXPECT_FALSE(normal);
             EXPECT_EQ(core->configuration().getNumberOfSimTransponders(), 0);
         }},
        {"Instation-LCC", OperatingMode::InstationLcc, false,
         [this] { core->enterInstationLccMode(true); }, "ip instation lcc",
         [this] { EXPECT_TRUE(core->lapbDriver().isActive()); }},
        {"HDLC Monitor", OperatingMode::HdlcMonitor, false,
         [this] {
             dialogs.links = {Dialogs::DeviceAndLink{5, false}};
             core->actionModeMonitor();
         },
         "transponder 5",
         [this] {
             EXPECT_TRUE(core->snoopDriver().isActive());
             EXPECT_EQ(core->getSelectedTransponder(), 5);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        const std::string site = copy("site.mot");
        if (c.simulation)
            ASSERT_TRUE(core->loadSimulation(copy("site.msf")));
        else
            ASSERT_TRUE(core->loadConfiguration(site));
        c.enter();
        ASSERT_EQ(core->getMode(), c.mode);
        const int questions = dialogs.questions;
        const int loads = count("CONFIGURATION FILE LOADED OK");
        const OperatingMode routerMode = core->router().getMode();
        info.tree.clear();
        queue.drain();

        requestLoad(site);
        EXPECT_TRUE(dialogs.boxes.empty()) << dialogs.boxes.front();
        EXPECT_EQ(core->getMode(), c.mode);
        EXPECT_EQ(core->router().getMode(), routerMode);
        EXPECT_EQ(count("CONFIGURATION FILE LOADED OK"), loads + 1);
        EXPECT_EQ(dialogs.questions, questions);
        EXPECT_EQ(info.tree, c.tree);
        EXPECT_TRUE(core->isStatTimerOn());
        c.check();

        core->actionModeOff();
        queue.drain();
        core.reset();
    }
}

// Where the mode cannot go on with the new configuration, it stays left and a box says why.
TEST_F(MainWindowReloadTest, AModeThatCannotGoOnIsLeftWithItsReason)
{
    start();
    const std::string site = copy("site.mot");
    ASSERT_TRUE(core->loadConfiguration(site));
    const std::string five = siteWithoutTransponder6();

    dialogs.transponders = {6};
    core->actionModeTpr();
    ASSERT_EQ(core->getMode(), OperatingMode::TransponderOutstation);
    requestLoad(five);
    EXPECT_EQ(core->getMode(), OperatingMode::Off);
    EXPECT_TRUE(core->isConfigurationLoaded());
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0],
              "VESK|Transponder 006 is not in the configuration loaded!\r\rVESK has left "
              "Transponder-Outstation Mode and is in OFF Mode.");

    // A replay plays its trace over the model it was entered with.
    dialogs.boxes.clear();
    core->loadTrace((dataFolder() / "site.mtr").string());
    dialogs.links = {Dialogs::DeviceAndLink{5, false}};
    core->actionStep();
    ASSERT_EQ(core->getMode(), OperatingMode::HdlcReplay);
    requestLoad(site);
    EXPECT_EQ(core->getMode(), OperatingMode::Off);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0], "VESK|HDLC Replay Mode cannot go on with a new configuration!\r\r"
                                "VESK has left it and is in OFF Mode.");
}

// The close halts a running script and waits for it before anything else: nothing of the run
// follows the shut-down record.
TEST_F(MainWindowReloadTest, TheCloseHaltsARunningScriptFirst)
{
    start();
    runScript(loopingScript(copy("site.mot")));
    ASSERT_TRUE(waitServing([this] { return count("LOG", "pass") >= 2; }));

    core->formClose();
    EXPECT_FALSE(core->isScriptRunning());
    EXPECT_FALSE(core->panelScriptRuntime().isRunning());
    queue.drain();
    const auto entries = core->eventLog().cachedEntries();
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.back()->getSummaryText(), "SHUTDOWN");
    bool idleBeforeShutdown = false;
    for (const auto& entry : entries)
        idleBeforeShutdown = idleBeforeShutdown || entry->getSummaryText() == "IDLE";
    EXPECT_TRUE(idleBeforeShutdown);  // the end of the run came first
}

// A RUNSCRIPT that waits in the queue when the user halts starts nothing: neither inside the
// halt, which serves the queue while the script's thread ends, nor after it.
TEST_F(MainWindowReloadTest, AHaltWithARunScriptPendingStartsNothing)
{
    start();
    const std::string next = folder.write("next.scr", "MODE OFF\nLOGSTRING \"next ran\"\n");
    holdChain = true;
    runScript("MODE OFF\nRUNSCRIPT \"" + next + "\"\n");
    // The chain message waits in the queue; the halt serves it while the script's thread ends.
    ASSERT_TRUE(waitServing([this] { return chainHeld; }));
    holdChain = false;

    core->actionHaltScript();
    queue.drain();
    EXPECT_FALSE(core->isScriptRunning());
    EXPECT_FALSE(core->panelScriptRuntime().isRunning());
    EXPECT_EQ(count("SCRIPT FILE LOADED OK", "next.scr"), 0);
    EXPECT_EQ(count("LOG", "next ran"), 0);

    // A chain message of a run that is over is dropped as well.
    core->handleWindowMessage({WM_VESK_SCRIPT_CHAIN, 0, 0});
    EXPECT_FALSE(core->isScriptRunning());
    EXPECT_EQ(count("SCRIPT FILE LOADED OK", "next.scr"), 0);

    // Unhalted, the chain runs the next script.
    dialogs.boxes.clear();
    runScript("MODE OFF\nRUNSCRIPT \"" + next + "\"\n");
    EXPECT_TRUE(waitServing([this] { return count("LOG", "next ran") == 1; }));
}

// A file that cannot be opened says so, with the system's reason; a script whose configuration
// did not load does not run.
TEST_F(MainWindowReloadTest, FilesThatCannotBeOpenedSaySo)
{
    start();
    const std::string missing = folder.file("missing.mot");
    const std::string aFolder = folder.path().string();
    const std::string missingSimulation = folder.file("missing.msf");
    const std::string orphan = folder.write("orphan.msf", "! site\r\nnowhere.mot\r\n2\r\n");

    struct Case {
        const char* name;
        std::function<void()> load;
        std::string box;  // empty: none
        std::string record;  // the detail of the failure record, empty: none
    };
    const Case cases[] = {
        {"a missing configuration", [&] { core->loadConfiguration(missing); },
         "Error in Configuration File|Configuration file cannot be opened: " + missing +
             " (No such file or directory)",
         ""},
        {"a folder as configuration", [&] { core->loadConfiguration(aFolder); },
         "Error in Configuration File|Configuration file cannot be opened: " + aFolder +
             " (Is a directory)",
         ""},
        {"a missing simulation file", [&] { core->loadSimulation(missingSimulation); },
         "Error in Simulation File|Simulation file cannot be opened: " + missingSimulation +
             " (No such file or directory)",
         ""},
        {"a simulation naming a missing configuration", [&] { core->loadSimulation(orphan); },
         "Error in Simulation File|Configuration file cannot be opened: nowhere.mot (No such "
         "file or directory) at line 2",
         ""},
        {"a folder as script", [&] { core->loadScript(aFolder); }, "",
         "Script file cannot be opened: " + aFolder + " (Is a directory)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(core->loadConfiguration(copy("site.mot")));
        dialogs.boxes.clear();
        c.load();
        if (c.box.empty()) {
            EXPECT_TRUE(dialogs.boxes.empty());
        } else {
            ASSERT_EQ(dialogs.boxes.size(), 1u);
            EXPECT_EQ(dialogs.boxes[0], c.box);
            EXPECT_FALSE(core->isConfigurationLoaded());
            EXPECT_FALSE(core->configuration().isLoaded());
        }
        if (!c.record.empty()) {
            EXPECT_EQ(count("SCRIPT FILE LOAD FAILED", c.record), 1);
        }
    }

    // A script whose configuration cannot be opened shows the box and does not run.
    dialogs.boxes.clear();
    core->loadScript(folder.write("lost.scr", "MODE TPROS 5, \"" + missing + "\"\nPOLL ADD 1\n"));
    ASSERT_TRUE(core->isScriptLoaded());
    core->actionRunScript();
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0], "Error in Configuration File|Configuration file cannot be "
                                "opened: " + missing + " (No such file or directory)");
    EXPECT_EQ(count("CONFIGURATION FILE LOAD FAILED", "Configuration file cannot be opened"), 1);
    EXPECT_FALSE(core->isScriptRunning());
    EXPECT_FALSE(core->panelScriptRuntime().isRunning());
    EXPECT_EQ(count("SCRIPT MODE"), 0);
    EXPECT_EQ(count("RUNTIME ERROR"), 0);
}

}  // namespace
