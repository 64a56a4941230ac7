/*
 * Drives MainWindowCore into and out of its serial simulation, LAPB, monitor and replay modes,
 * using fake dialogs, a fake info view, a fake splash and a recording serial adapter. For each
 * mode it checks where the core ends up, which router and driver run, which log file opens and the
 * exact order of adapter and screen calls. Every fake appends a text step to one shared Steps
 * list. A test therefore calls steps.take() before an action to drop earlier calls, and again
 * after it to compare the sequence that action produced. Answers to dialogs are queued in the
 * fakes before each action, and the action consumes them as it asks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "App/MainWindowCore.h"
#include "Comms/Trace/SDLCLogger.h"
#include "Logger/LogEntry.h"
#include "Logger/Logger.h"
#include "Platform/Clock.h"
#include "Platform/ProcessPriority.h"
#include "Platform/WindowMessages.h"
#include "Support/LateFake.h"
#include "Support/TemporaryFolder.h"
#include "Support/WaitFor.h"
#include "Utility/FileTokenizer.h"
#include "MainWindowFakeDialogs.h"

namespace {

using mainwindow_test::dataFolder;
// Every call the entries make of the screen and the adapter, in the order made.
struct Steps {
    // Serialises add and take, so the list stays whole when a call arrives on a thread other than
    // the test's.
    std::mutex mutex;
    std::vector<std::string> list;
    void add(const std::string& step)
    {
        std::lock_guard lock(mutex);
        list.push_back(step);
    }
    std::vector<std::string> take()
    {
        std::lock_guard lock(mutex);
        // Hands back everything recorded and leaves the list empty, so each take sees only the
        // calls made since the previous take.
        return std::exchange(list, {});
    }
};

// Renders a mode as its enum's integer, the form that appears in step texts such as "select 3" or
// "info 0".
std::string modeNumber(OperatingMode mode)
{
    return std::to_string(static_cast<int>(mode));
}

// An adapter that is open or not, with link profiles or without, and records its set-up calls
// (GUI thread); the drivers' reads find nothing.
class RecordingAdapter : public SccDevice {
public:
    // open is what isOpen reports. linkModes is both what supportsLinkModes reports and what
    // setLinkMode returns, so false makes every profile change fail after it has been recorded.
    RecordingAdapter(Services& services, Steps& steps, bool open, bool linkModes)
        : SccDevice(services), m_steps(steps), m_open(open), m_linkModes(linkModes)
    {
    }

    // Every read sleeps a millisecond and reports no frame, so a driver loop polling this adapter
    // finds nothing and does not spin.
    bool receive(SDLCFrame&) override { return idle(); }
    bool snoop(SDLCFrame&, bool) override { return idle(); }
    // Accepts every frame and records none; only set-up calls become steps.
    bool transmit(const SDLCFrame&) override { return true; }
    // Recorded as "baud N" and always reported as successful, so a rate change never fails at the
    // adapter.
    bool setBaudRate(std::int32_t baud) override
    {
        m_steps.add("baud " + std::to_string(baud));
        return true;
    }
    void reopen(LinkProfile profile) override { m_steps.add("reopen " + std::to_string(profile)); }
    // The request is recorded before the result is known, so a failing profile change still shows
    // up as a step.
    bool setLinkMode(LinkProfile profile) override
    {
        m_steps.add("profile " + std::to_string(profile));
        return m_linkModes;
    }
    void initialise() override {}
    void close() override { m_steps.add("close"); }
    bool isOpen() override { return m_open; }
    void setStatisticsPaused(bool paused) override
    {
        m_steps.add(paused ? "statistics paused" : "statistics on");
    }
    void setReplayMode(bool on) override { m_replay = on; }
    bool isReplayMode() override { return m_replay; }
    // The adapter never reports the replay as finished; the replay test watches the replay
    // source's atEnd instead.
    bool isReplayFinished() override { return false; }
    void setReplayDelay(std::int32_t) override {}
    void setReplayPaced(bool) override {}
    bool supportsLinkModes() override { return m_linkModes; }
    void setRts(bool) override {}
    void setDtr(bool) override {}

private:
    static bool idle()
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return false;
    }

    Steps& m_steps;
    bool m_open;
    bool m_linkModes;
    // Atomic, so the replay flag can be read on one thread while another sets it.
    std::atomic<bool> m_replay{false};
};

// Records selection and protocol questions as steps and answers them from queued values. The
// single-transponder question is recorded here and then answered by the base RecordingDialogs.
struct FakeDialogs : mainwindow_test::RecordingDialogs {
    explicit FakeDialogs(Steps& s) : steps(s) {}
    Steps& steps;
    // Answers for selectTransponderAndLink, one popped per call. An empty queue answers as Cancel,
    // so an unexpected extra question leaves the mode un-entered.
    std::deque<std::optional<DeviceAndLink>> links;
    // The answer to every protocol question until a test changes it; nullopt stands for Cancel.
    std::optional<std::int32_t> protocol = 10;
    // True between showLoadingProgress and hideLoadingProgress, so a test can see that the
    // progress was hidden again after an entry.
    bool progressShown = false;

    std::optional<std::uint8_t> selectTransponder(const LCC& configuration,
                                                  OperatingMode mode) override
    {
        steps.add("select " + modeNumber(mode));
        return RecordingDialogs::selectTransponder(configuration, mode);
    }
    std::optional<DeviceAndLink> selectTransponderAndLink(const LCC&, OperatingMode mode,
                                                          bool addressList) override
    {
        // " no list" is appended when the caller offers no address list, which is what the monitor
        // test sees with no configuration loaded.
        steps.add("select link " + modeNumber(mode) + (addressList ? "" : " no list"));
        if (links.empty())
            return std::nullopt;
        auto answer = links.front();
        links.pop_front();
        return answer;
    }
    std::optional<std::int32_t> selectProtocol(OperatingMode mode) override
    {
        steps.add("protocol " + modeNumber(mode));
        return protocol;
    }
    std::optional<std::string> openFile(FileDialogKind, const std::string&) override
    {
        return std::nullopt;
    }
    // Returns no progress object; only whether progress is showing is tracked.
    LoadingProgress* showLoadingProgress() override
    {
        progressShown = true;
        return nullptr;
    }
    void hideLoadingProgress() override { progressShown = false; }
};

// Records each mode change and each tree the view is asked to show as steps. hideWindow only sets
// a flag, which the switch-S test reads.
struct FakeInfo : InfoView {
    explicit FakeInfo(Steps& s) : steps(s) {}
    Steps& steps;
    bool hidden = false;
    void setOperatingMode(OperatingMode mode) override { steps.add("info " + modeNumber(mode)); }
    void showTransponderTree(const Transponder*, bool) override { steps.add("transponder tree"); }
    void showLccTree(const LCC&, bool, bool) override { steps.add("lcc tree"); }
    void updateLinkStatistics() override {}
    void showIpOutstationTree(const Transponder*, bool, const std::string&) override
    {
        steps.add("outstation tree");
    }
    void showLccStatusTree(const LCC&) override { steps.add("lcc status tree"); }
    void showInstationLccTree(const LCC&) override { steps.add("instation lcc tree"); }
    void showIpInstationLccTree(const LCC&, bool) override { steps.add("ip instation lcc tree"); }
    void hideWindow() override { hidden = true; }
};

// A splash that ignores every call, so start-up runs without a screen.
struct FakeSplash : Splash {
    void setVersionText(const std::string&) override {}
    void advance(const std::string&, int, int) override {}
    void close() override {}
};

// Reports -5 as the lowest allowed nice and records every nice that is set. The tests can then see
// the priority raised for a mode and restored to 0 on Off.
struct FakePriority : platform::PrioritySystem {
    std::optional<int> lowestAllowedNice() override { return -5; }
    bool setNice(int nice) override
    {
        nices.push_back(nice);
        return true;
    }
    std::vector<int> nices;
};

// The expected start of the no-adapter box for modes that any listed adapter kind can run; the
// test appends the mode's name.
const std::string kAdapterText =
    "    Unable to detect HD717, SL3612 or MicroGate serial adaptor!\r\rPlease ensure that the PC "
    "Card is inserted or USB device is connected, and select it in View -> Select Serial Device "
    "before reselecting ";
// The same box for the modes that need link profiles. Its text names fewer adapter kinds.
const std::string kLapbAdapterText =
    "    Unable to detect SL3612 or MicroGate serial adaptor!\r\rPlease ensure that the PC Card "
    "is inserted or USB device is connected, and select it in View -> Select Serial Device "
    "before reselecting ";

// Owns the fakes, a temporary folder for logs, a priority wrapper over the fake priority system
// and a fixed clock. These are shared by every core a test starts. The cores are locals in each
// test, so they are destroyed before these members.
class MainWindowModesSerialTest : public ::testing::Test {
protected:
    // Test mode (the simulated adapter) when no adapter kind is given.
    std::unique_ptr<MainWindowCore> start(std::optional<std::pair<bool, bool>> adapter,
                                          bool infoTreeOff = false)
    {
        // testOptions points the core at the temporary folder; the fields set below choose the
        // hardware and the switches under test.
        MainWindowCore::Options o = mainwindow_test::testOptions(folder);
        // With no adapter pair the core runs in test mode. With a pair, one hardware kind is
        // registered whose adapter is (open, linkModes).
        o.testMode = !adapter.has_value();
        o.infoTreeOff = infoTreeOff;
        o.priority = &priority;
        if (adapter) {
            // Named copies: a lambda cannot capture a structured binding with every compiler.
            const auto open = adapter->first;
            const auto linkModes = adapter->second;
            // The factory builds a RecordingAdapter on the fixture's steps whenever the core asks
            // for this hardware kind. Capturing this ties the factory to the fixture's lifetime.
            o.hardwareKinds.push_back([this, open, linkModes](Services& services) {
                return std::make_unique<RecordingAdapter>(services, steps, open, linkModes);
            });
        }
        auto core = std::make_unique<MainWindowCore>(o, dialogs, info, splash);
        // EXPECT rather than ASSERT, because gtest's ASSERT cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(core->startUp());
        // Clears boxes raised during start-up, so a test counts only the boxes its own action
        // produced.
        dialogs.boxes.clear();
        return core;
    }

    static void load(MainWindowCore& core, const std::string& file = "site.mot")
    {
        // A failed ASSERT here ends only this helper; the calling test goes on afterwards.
        ASSERT_TRUE(core.loadConfiguration((dataFolder() / file).string()));
    }

    std::string logName(const std::string& tail) const
    {
        // The expected full path of a log under the folder's Logs directory, joined with '/'.
        return (folder.path() / "Logs").string() + "/" + tail;
    }

    static std::vector<std::string> summaries(MainWindowCore& core)
    {
        std::vector<std::string> result;
        // Summary texts of the event log's cached entries, in order, used to count mode records
        // such as "IDLE" or "REPLAY".
        for (const auto& entry : core.eventLog().cachedEntries())
            result.push_back(entry->getSummaryText());
        return result;
    }

    static int count(const std::vector<std::string>& list, const std::string& item)
    {
        // The number of occurrences, as an int so it compares directly with literal counts.
        return static_cast<int>(std::count(list.begin(), list.end(), item));
    }

    // The steps from the first one equal to `from`, for the calls the test looks at.
    static std::vector<std::string> from(const std::vector<std::string>& list,
                                         const std::string& first)
    {
        // If first is absent, find returns end and the result is empty. A missing step therefore
        // fails the comparison instead of crashing.
        auto it = std::find(list.begin(), list.end(), first);
        return std::vector<std::string>(it, list.end());
    }

    // First, so that a fake installed part-way through outlives every thread the test starts.
    testsupport::LateFake<platform::ScopedFakeTicks> fakeTicks;
    testsupport::TemporaryFolder folder;
    Steps steps;
    FakeDialogs dialogs{steps};
    FakeInfo info{steps};
    FakeSplash splash;
    FakePriority prioritySystem;
    // Handed to the core through Options::priority, so all nice changes reach prioritySystem.
    platform::ProcessPriority priority{&prioritySystem};
    // A fixed local time, which appears at the end of every log file name the tests expect.
    platform::ScopedFakeClock clock{platform::makeLocalTime(2009, 3, 3, 14, 5, 9)};

};

// On an open adapter with link profiles, the transponder is chosen first, then the adapter is set
// up, then the view is updated, in exactly that order.
TEST_F(MainWindowModesSerialTest, OutstationSimulationAsksThenChecksThenRunsTheStations)
{
    // The pair is (open, linkModes).
    auto core = start(std::make_pair(true, true));
    load(*core);
    // Drops the steps recorded by loading, so the comparison below sees only the mode entry.
    steps.take();
    // The queued answer to the transponder question: address 5.
    dialogs.transponders.push_back(5);
    core->actionModeOutstation();

    ASSERT_EQ(core->getMode(), OperatingMode::OutstationSimulation);
    // The dialog comes before any adapter call, and statistics start before the info view changes.
    EXPECT_EQ(steps.take(), (std::vector<std::string>{"select 3", "profile 13", "reopen 13",
                                                      "statistics on", "info 3",
                                                      "outstation tree"}));
    EXPECT_EQ(core->router().getMode(), OperatingMode::OutstationSimulation);
    EXPECT_EQ(core->router().getTransponderAddress(), 5);
    EXPECT_EQ(core->getSelectedTransponder(), 5);
    EXPECT_EQ(core->comboAddresses(), (std::vector<std::uint8_t>{1, 2}));
    EXPECT_EQ(core->simCommsDriver().getPollTimeout(), 2000u);  // two outstations
    // The driver's 2000 ms shown in whole seconds.
    EXPECT_EQ(core->getSimPollTimeoutSeconds(), 2);
    EXPECT_EQ(core->getCommandPage(), 2);
    const auto button = core->connectionButton("m_pButtonOsConnection");
    EXPECT_EQ(button.caption, "&Disconnect");
    EXPECT_EQ(button.hint, "Disconnect Outstation");
    EXPECT_EQ(button.tag, 1);
    EXPECT_TRUE(core->simCommsDriver().isActive());
    EXPECT_TRUE(core->areActivityLedsArmed());
    EXPECT_TRUE(core->isStatTimerOn());
    // The log name is a mode prefix, names from the loaded site and the fake clock's time.
    EXPECT_EQ(core->eventLog().getFileName(),
              logName("OS_SIM_M25_1240B_2009_03_03_14_05_09.LOG"));
    // Exactly one mode record for this entry.
    EXPECT_EQ(count(summaries(*core), "OS-SIMULATION"), 1);

    core->actionModeOutstation();  // the same action leaves the mode
    EXPECT_EQ(core->getMode(), OperatingMode::Off);
    EXPECT_EQ(core->router().getMode(), OperatingMode::Off);
    EXPECT_FALSE(core->simCommsDriver().isActive());
    // Leaving resets the shown poll timeout to 0 and writes IDLE as the last record.
    EXPECT_EQ(core->getSimPollTimeoutSeconds(), 0);
    EXPECT_EQ(summaries(*core).back(), "IDLE");
}

TEST_F(MainWindowModesSerialTest, TransponderSimulationAsksTheProtocolAndWritesItsRecords)
{
    auto core = start(std::make_pair(true, true));
    load(*core);
    steps.take();
    dialogs.protocol = 9;  // V.26 asks for 2400 baud first
    core->actionModeTprSim();

    ASSERT_EQ(core->getMode(), OperatingMode::TransponderSimulation);
    const auto taken = steps.take();
    // Only the first five calls are compared; calls after the profile change are not fixed by this
    // test.
    EXPECT_EQ(std::vector<std::string>(taken.begin(), taken.begin() + 5),
              (std::vector<std::string>{"reopen 10", "protocol 4", "baud 2400", "profile 9",
                                        "reopen 9"}));
    // The rate change is put to the user through the confirm dialog, and the confirmed rate is
    // what getLinkRate then reports.
    EXPECT_EQ(dialogs.confirmed, (std::vector<std::string>{
                                     "Are you sure you want to change the baud rate to 2400?"}));
    EXPECT_EQ(core->getLinkRate(), 2400);
    EXPECT_EQ(core->router().getMode(), OperatingMode::TransponderSimulation);
    // This mode chooses no single transponder, so the selection stays 0 while the combo lists both
    // transponders.
    EXPECT_EQ(core->getSelectedTransponder(), 0);
    EXPECT_EQ(core->comboAddresses(), (std::vector<std::uint8_t>{5, 6}));
    EXPECT_EQ(core->simCommsDriver().getPollTimeout(), 2000u);  // two transponders
    EXPECT_EQ(core->connectionButton("m_pButtonTprConnection").hint, "Disconnect Transponder");
    EXPECT_EQ(core->eventLog().getFileName(),
              logName("TPR_SIM_M25_1234A_2009_03_03_14_05_09.LOG"));

    core->actionModeTprSim();
    EXPECT_EQ(core->getMode(), OperatingMode::Off);
    // Leaving the simulation puts the adapter back on its resting profile.
    EXPECT_EQ(from(steps.take(), "close"),
              (std::vector<std::string>{"close", "profile 10", "reopen 10", "close",
                                        "statistics paused", "info 0"}));

    // Both mode records went to the Off-mode log, before and after the mode's own log.
    const auto& entries = core->eventLog().cachedEntries();
    // Collects only the two mode records, with their details, in log order.
    std::vector<std::pair<std::string, std::string>> records;
    for (const auto& entry : entries)
        if (entry->getSummaryText() == "TRANSPONDER-LCC" || entry->getSummaryText() == "IDLE")
            records.emplace_back(entry->getSummaryText(), entry->detail());
    EXPECT_EQ(records, (std::vector<std::pair<std::string, std::string>>{
                           {"TRANSPONDER-LCC", "VESK in Transponder Simulation Mode"},
                           {"IDLE", "VESK in Off Mode"}}));
    // Reads the first numbered file of the Off-mode log to show that both records reached the disk
    // and not only the cache.
    const std::string offLog =
        testsupport::readFile(Logger::numberedFileName(core->getOffModeLogFileName(), 1));
    EXPECT_NE(offLog.find("TRANSPONDER-LCC"), std::string::npos);
    EXPECT_NE(offLog.find("IDLE"), std::string::npos);
}

TEST_F(MainWindowModesSerialTest, SwitchSRunsTheTransponderSimulationWithoutTreeLogOrTrace)
{
    // Test mode with the info tree switched off.
    auto core = start(std::nullopt, true);
    load(*core);
    // The trace is on before the entry, so switching it off is observable.
    ASSERT_TRUE(core->services().trace.isEnabled());
    core->actionModeTprSim();
    ASSERT_EQ(core->getMode(), OperatingMode::TransponderSimulation);
    EXPECT_FALSE(core->services().trace.isEnabled());
    // System entries are filtered out of the event log while this mode runs.
    EXPECT_FALSE(core->eventLog().getTypeFilter(LogType::System));
    EXPECT_FALSE(core->isViewInformationEnabled());
    EXPECT_TRUE(info.hidden);
    EXPECT_FALSE(dialogs.progressShown);  // shown for the entry, then gone
    ASSERT_FALSE(prioritySystem.nices.empty());
    EXPECT_EQ(prioritySystem.nices.back(), -5);  // as high as the user may
    core->actionModeOff();
    // Off puts the nice back to 0.
    EXPECT_EQ(prioritySystem.nices.back(), 0);
}

TEST_F(MainWindowModesSerialTest, LapbModesSetTheirRateProfileAndTimeout)
{
    auto core = start(std::make_pair(true, true));
    load(*core);
    steps.take();
    core->enterInstationLccMode(true);
    ASSERT_EQ(core->getMode(), OperatingMode::InstationLcc);
    const auto taken = steps.take();
    // The adapter is first reopened on profile 10 and the LAPB set-up comes last, so only these
    // two ends are compared.
    EXPECT_EQ(taken.front(), "reopen 10");
    EXPECT_EQ(std::vector<std::string>(taken.end() - 3, taken.end()),
              (std::vector<std::string>{"baud 9600", "profile 0", "reopen 0"}));
    EXPECT_EQ(core->serialDevice()->getMonitorSelector(), 7);
    EXPECT_EQ(core->router().getMode(), OperatingMode::InstationLcc);
    // The router addresses the loaded configuration's own LCC address, which is also the only
    // combo entry.
    EXPECT_EQ(core->router().getLccAddress(), core->configuration().getAddress());
    EXPECT_EQ(core->lapbDriver().getOperatingMode(), OperatingMode::InstationLcc);
    EXPECT_TRUE(core->lapbDriver().isActive());
    EXPECT_EQ(core->router().getMessageTimeout(), 30000);
    // The router's 30000 ms message timeout, shown as 30 s.
    EXPECT_EQ(core->getMessageTimeoutSeconds(), 30);
    EXPECT_EQ(core->getLinkRate(), 9600);
    EXPECT_FALSE(core->areActivityLedsArmed());  // not on this link
    EXPECT_EQ(core->comboAddresses(),
              (std::vector<std::uint8_t>{core->configuration().getAddress()}));
    EXPECT_EQ(core->eventLog().getFileName(),
              logName("INST__M25_1234A_2009_03_03_14_05_09.LOG"));
    EXPECT_EQ(count(summaries(*core), "INSTATION-LCC"), 1);
    core->actionModeOff();
    EXPECT_FALSE(core->lapbDriver().isActive());
    // Leaving runs the same close-and-restore sequence as leaving transponder simulation.
    EXPECT_EQ(from(steps.take(), "close"),
              (std::vector<std::string>{"close", "profile 10", "reopen 10", "close",
                                        "statistics paused", "info 0"}));

    // The same core now enters LCC simulation from Off.
    core->actionModeLccSim();
    ASSERT_EQ(core->getMode(), OperatingMode::LccSimulation);
    const auto lcc = steps.take();
    EXPECT_EQ(std::vector<std::string>(lcc.end() - 3, lcc.end()),
              (std::vector<std::string>{"baud 9600", "profile 1", "reopen 1"}));
    EXPECT_EQ(core->router().getMode(), OperatingMode::LccSimulation);
    EXPECT_EQ(core->lapbDriver().getOperatingMode(), OperatingMode::LccSimulation);
    EXPECT_TRUE(core->areActivityLedsArmed());
    // The LCC timeout edits are disabled while LCC simulation runs and enabled again once it is
    // left.
    EXPECT_FALSE(core->areLccTimeoutEditsEnabled());
    EXPECT_EQ(core->connectionButton("m_pButtonLccSimConnection").hint, "Disconnect LCC");
    EXPECT_EQ(core->eventLog().getFileName(),
              logName("LCC_SIM_M25_1234A_2009_03_03_14_05_09.LOG"));
    EXPECT_EQ(count(summaries(*core), "LCC-INSTATION"), 1);
    core->actionModeLccSim();
    EXPECT_EQ(core->getMode(), OperatingMode::Off);
    EXPECT_TRUE(core->areLccTimeoutEditsEnabled());
}

// A missing adapter, or for the LAPB modes one without link profiles: the box, no mode.
TEST_F(MainWindowModesSerialTest, MissingAdapterShowsTheModesWordsAndEntersNothing)
{
    // One row per failing entry: the adapter's state, the action as a member pointer, and the
    // whole expected box text.
    struct Case {
        bool open;
        bool linkModes;
        void (MainWindowCore::*action)();
        std::string expected;
    };
    // Rows three and four show that LCC simulation fails both on a closed adapter and on an open
    // one without link profiles.
    const Case cases[] = {
        {false, true, &MainWindowCore::actionModeOutstation,
         kAdapterText + "Outstation Simulation mode."},
        {false, true, &MainWindowCore::actionModeTprSim,
         kAdapterText + "Transponder Simulation mode."},
        {false, true, &MainWindowCore::actionModeLccSim, kLapbAdapterText + "LCC simulation mode."},
        {true, false, &MainWindowCore::actionModeLccSim, kLapbAdapterText + "LCC simulation mode."},
        {false, true, &MainWindowCore::actionModeMonitor, kAdapterText + "HDLC monitor mode."},
    };
    // Each row gets a fresh core, but the fixture's dialogs and steps carry over, so the answers
    // are queued again for every row.
    for (const Case& c : cases) {
        auto core = start(std::make_pair(c.open, c.linkModes));
        load(*core);
        // Answers are queued so that a missing dialog answer cannot be the reason the entry stops.
        dialogs.transponders = {5};
        dialogs.links = {Dialogs::DeviceAndLink{5, false}};
        ((*core).*c.action)();
        // The streamed message names the row when the check fails.
        EXPECT_EQ(core->getMode(), OperatingMode::Off) << c.expected;
        EXPECT_EQ(core->router().getMode(), OperatingMode::Off);
        ASSERT_EQ(dialogs.boxes.size(), 1u) << c.expected;
        // The recorded box joins a caption and the message with '|'.
        EXPECT_EQ(dialogs.boxes[0], "VESK|" + c.expected);
        // No IDLE record is written, because no mode was entered and so none was left.
        EXPECT_EQ(count(summaries(*core), "IDLE"), 0);
        // The failed entry ends by closing the adapter.
        EXPECT_EQ(steps.take().back(), "close");
    }

    // Instation-LCC on an adapter without link profiles (the HD717).
    auto core = start(std::make_pair(true, false));
    load(*core);
    core->enterInstationLccMode(true);
    EXPECT_EQ(core->getMode(), OperatingMode::Off);
    // start cleared the boxes, so only this entry's box is counted.
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0], "VESK|" + kLapbAdapterText + "Instation-LCC mode.");
}

TEST_F(MainWindowModesSerialTest, CancelOrAnUnknownTransponderLeavesTheProgramInOff)
{
    auto core = start(std::nullopt);
    load(*core);
    // A running mode is left first; the cancelled entry then leaves the program in Off.
    dialogs.transponders = {5};
    // Enters transponder outstation so that the next action begins from a running mode.
    core->actionModeTpr();
    ASSERT_EQ(core->getMode(), OperatingMode::TransponderOutstation);

    // nullopt answers the transponder question as Cancel.
    dialogs.transponders = {std::nullopt};
    core->actionModeOutstation();
    EXPECT_EQ(core->getMode(), OperatingMode::Off);
    // An address the test expects the loaded configuration not to hold.
    dialogs.transponders = {77};
    core->actionModeOutstation();
    EXPECT_EQ(core->getMode(), OperatingMode::Off);
    // The link question cancelled, then answered with the same unknown address.
    dialogs.links = {std::nullopt};
    core->actionModeMonitor();
    EXPECT_EQ(core->getMode(), OperatingMode::Off);
    dialogs.links = {Dialogs::DeviceAndLink{77, false}};
    core->actionModeMonitor();
    EXPECT_EQ(core->getMode(), OperatingMode::Off);

    // The protocol dialog shows only on an adapter with link profiles.
    auto withProfiles = start(std::make_pair(true, true));
    load(*withProfiles);
    // Cancelling the protocol question enters nothing and writes no mode record.
    dialogs.protocol = std::nullopt;
    withProfiles->actionModeTprSim();
    EXPECT_EQ(withProfiles->getMode(), OperatingMode::Off);
    EXPECT_EQ(count(summaries(*withProfiles), "TRANSPONDER-LCC"), 0);
    EXPECT_EQ(withProfiles->router().getMode(), OperatingMode::Off);

    // No configuration: the simulation actions enter nothing.
    auto empty = start(std::nullopt);
    // Drops the start-up steps, so the check below sees only what the three actions did.
    steps.take();
    empty->actionModeOutstation();
    empty->actionModeTprSim();
    empty->actionModeLccSim();
    EXPECT_EQ(empty->getMode(), OperatingMode::Off);
    // None of the actions asked a dialog or called the adapter.
    EXPECT_TRUE(steps.take().empty());
}

TEST_F(MainWindowModesSerialTest, OutstationSimulationOverTcpIpAsksTheLinkFirst)
{
    auto core = start(std::nullopt);
    load(*core, "site.ip");
    ASSERT_TRUE(core->isIpConfiguration());
    steps.take();
    dialogs.links = {Dialogs::DeviceAndLink{5, false}};  // TCP/IP: the IP simulation
    // The stations' start-up pauses pass on fake time; the fake outlives the stations' threads.
    fakeTicks.install().setAdvanceOnSleep(true);
    core->actionModeOutstation();
    EXPECT_EQ(core->getMode(), OperatingMode::OutstationSimulationIp);
    // The router's link selection is 1 for the IP simulation and returns to 0 when the mode is
    // left.
    EXPECT_EQ(core->router().getSimLinkSelection(), 1);
    // The IP path makes no adapter set-up calls: only the link question and the view updates.
    EXPECT_EQ(steps.take(),
              (std::vector<std::string>{"select link 9", "info 9", "outstation tree"}));
    core->actionModeOutstation();
    EXPECT_EQ(core->getMode(), OperatingMode::Off);
    EXPECT_EQ(core->router().getSimLinkSelection(), 0);
    steps.take();

    dialogs.links = {Dialogs::DeviceAndLink{5, true}};  // HDLC
    core->actionModeOutstation();
    // On the same IP configuration, a true second member gives the serial outstation simulation
    // with transponder 5 selected.
    EXPECT_EQ(core->getMode(), OperatingMode::OutstationSimulation);
    EXPECT_EQ(core->getSelectedTransponder(), 5);
}

TEST_F(MainWindowModesSerialTest, MonitorChoosesItsLinkAndSelector)
{
    // Nothing is loaded, so the monitor runs without a configuration.
    auto core = start(std::make_pair(true, true));

    // No configuration: the link choice without an address list; HDLC asks nothing more.
    steps.take();
    dialogs.links = {Dialogs::DeviceAndLink{0, false}};
    core->actionModeMonitor();
    ASSERT_EQ(core->getMode(), OperatingMode::HdlcMonitor);
    // Statistics start before the link question here, the reverse of the simulation entries.
    EXPECT_EQ(steps.take(), (std::vector<std::string>{"statistics on", "select link 15 no list",
                                                      "reopen 10"}));
    EXPECT_EQ(core->serialDevice()->getMonitorSelector(), 0);
    EXPECT_TRUE(core->snoopDriver().isActive());
    // The buffer timer runs only while monitoring.
    EXPECT_TRUE(core->isBufferTimerOn());
    EXPECT_EQ(core->eventLog().getFileName(), logName("MON_2009_03_03_14_05_09.LOG"));
    EXPECT_EQ(count(summaries(*core), "HDLC MONITOR"), 1);
    core->actionModeMonitor();
    EXPECT_EQ(core->getMode(), OperatingMode::Off);
    EXPECT_FALSE(core->snoopDriver().isActive());
    EXPECT_FALSE(core->isBufferTimerOn());

    // TCP/IP waits for the network tools: nothing is entered.
    dialogs.links = {Dialogs::DeviceAndLink{0, true}};
    // With no configuration, a true second member is the TCP/IP choice; the mode stays Off.
    core->actionModeMonitor();
    EXPECT_EQ(core->getMode(), OperatingMode::Off);

    // A serial configuration: only the HDLC Monitor's own dialog.
    load(*core);
    steps.take();
    dialogs.links = {Dialogs::DeviceAndLink{5, true}};  // the LCC-Transponder link
    core->actionModeMonitor();
    ASSERT_EQ(core->getMode(), OperatingMode::HdlcMonitor);
    // With a configuration loaded, the link question comes after the reopen and carries the
    // address list.
    EXPECT_EQ(steps.take(), (std::vector<std::string>{"statistics on", "reopen 10",
                                                      "select link 14", "info 14", "lcc tree"}));
    EXPECT_EQ(core->getSelectedTransponder(), 0);
    // Selector 2 for the LCC-Transponder link, against 1 for an outstation link below.
    EXPECT_EQ(core->serialDevice()->getMonitorSelector(), 2);
    EXPECT_EQ(core->snoopDriver().getLinkKind(), SnoopDriver::LinkTransponder);
    EXPECT_EQ(core->comboAddresses(), (std::vector<std::uint8_t>{5, 6}));

    // Leaves the monitor before choosing another link.
    core->actionModeMonitor();
    dialogs.links = {Dialogs::DeviceAndLink{6, false}};  // transponder 6's outstation link
    core->actionModeMonitor();
    ASSERT_EQ(core->getMode(), OperatingMode::HdlcMonitor);
    EXPECT_EQ(core->getSelectedTransponder(), 6);
    EXPECT_EQ(core->serialDevice()->getMonitorSelector(), 1);
    EXPECT_EQ(core->snoopDriver().getTransponderAddress(), 6);
    // An outstation link lists that outstation's address only.
    EXPECT_EQ(core->comboAddresses(), (std::vector<std::uint8_t>{1}));
}

// Time-outs set at entry (simulated stations' no-poll time-outs in modes 3 and 4).
TEST_F(MainWindowModesSerialTest, NoPollTimeoutsFollowTheConfiguredDevices)
{
    // Two small configurations written to the temporary folder; the test expects 5 s and 1 s
    // no-poll timeouts from them.
    const std::string none = folder.write(
        "none.mot", "Issue 3\n001/2/000/000, M25/1234A\n1\n001/2/007/000, M25/1260A, 0\n");
    const std::string empty =
        folder.write("empty.mot", "Issue 3\n001/2/000/000, M25/1234A\n0\n");
    auto core = start(std::nullopt);

    ASSERT_TRUE(core->loadConfiguration(none));
    dialogs.transponders = {7};
    core->actionModeOutstation();
    ASSERT_EQ(core->getMode(), OperatingMode::OutstationSimulation);
    EXPECT_EQ(core->simCommsDriver().getPollTimeout(), 5000u);
    EXPECT_EQ(core->getSimPollTimeoutSeconds(), 5);
    // The mode is left before the next configuration is loaded.
    core->actionModeOff();

    ASSERT_TRUE(core->loadConfiguration(empty));
    core->actionModeTprSim();
    ASSERT_EQ(core->getMode(), OperatingMode::TransponderSimulation);
    // The configuration without devices gives 1000 ms, shown as 1 s.
    EXPECT_EQ(core->simCommsDriver().getPollTimeout(), 1000u);
    EXPECT_EQ(core->getSimPollTimeoutSeconds(), 1);
}

// A rate change suspends the mode and resumes it through its own entry: only the check, the
// profile and the start run again.
TEST_F(MainWindowModesSerialTest, RateChangeResumesEachModeWithoutItsDialogs)
{
    struct Case {
        OperatingMode mode;
        int rate;
        std::vector<std::string> resumeSteps;  // the adapter's calls after the pause
    };
    // The LAPB rows reopen on profile 10 before setting their own profile. The outstation row sets
    // only its own profile.
    const Case cases[] = {
        {OperatingMode::OutstationSimulation, 2400, {"baud 2400", "profile 13", "reopen 13"}},
        {OperatingMode::TransponderSimulation, 2400, {"baud 2400", "reopen 10"}},
        {OperatingMode::LccSimulation, 4800, {"baud 4800", "reopen 10", "profile 1", "reopen 1"}},
        {OperatingMode::InstationLcc, 4800, {"baud 4800", "reopen 10", "profile 0", "reopen 0"}},
        {OperatingMode::HdlcMonitor, 2400, {"baud 2400", "reopen 10"}},
    };
    for (const Case& c : cases) {
        // A fresh core and fresh queued answers for each row, as in the missing-adapter test.
        auto core = start(std::make_pair(true, true));
        load(*core);
        dialogs.transponders = {5};
        dialogs.links = {Dialogs::DeviceAndLink{5, false}};
        // The default branch covers HdlcMonitor, the only row not named above.
        switch (c.mode) {
        case OperatingMode::OutstationSimulation:
            core->actionModeOutstation();
            break;
        case OperatingMode::TransponderSimulation:
            core->actionModeTprSim();
            break;
        case OperatingMode::LccSimulation:
            core->actionModeLccSim();
            break;
        case OperatingMode::InstationLcc:
            core->enterInstationLccMode(true);
            break;
        default:
            core->actionModeMonitor();
            break;
        }
        ASSERT_EQ(core->getMode(), c.mode) << modeNumber(c.mode);
        // State saved before the rate change, to show afterwards that the same log, router mode
        // and record count were kept.
        const std::string logFile = core->eventLog().getFileName();
        const OperatingMode routerMode = core->router().getMode();
        const auto records = summaries(*core).size();
        steps.take();

        core->changeLinkRate(c.rate);
        EXPECT_EQ(core->getMode(), c.mode);
        EXPECT_EQ(core->router().getMode(), routerMode);
        EXPECT_EQ(core->getLinkRate(), c.rate);
        EXPECT_EQ(core->eventLog().getFileName(), logFile);
        EXPECT_EQ(summaries(*core).size(), records);  // no new mode record
        EXPECT_TRUE(core->isStatTimerOn());
        auto taken = steps.take();
        // The suspension closes the adapter; what follows is the resumption.
        const auto lastClose = std::find(taken.rbegin(), taken.rend(), "close").base();
        EXPECT_EQ(std::vector<std::string>(lastClose, taken.end()), c.resumeSteps)
            << modeNumber(c.mode);
        // Picks the driver each mode runs: the snoop driver for the monitor, the LAPB driver for
        // the two LCC modes, and the simulation driver otherwise.
        const bool running = c.mode == OperatingMode::HdlcMonitor ? core->snoopDriver().isActive()
                             : c.mode == OperatingMode::LccSimulation ||
                                     c.mode == OperatingMode::InstationLcc
                                 ? core->lapbDriver().isActive()
                                 : core->simCommsDriver().isActive();
        EXPECT_TRUE(running) << modeNumber(c.mode);
    }
}

// A configuration load asked for by another program suspends these modes and resumes them.
TEST_F(MainWindowModesSerialTest, ConfigurationLoadResumesTheSimulationAndMonitorModes)
{
    const std::string site = (dataFolder() / "site.mot").string();
    auto core = start(std::nullopt);
    load(*core);

    dialogs.transponders = {5};
    core->actionModeOutstation();
    ASSERT_EQ(core->getMode(), OperatingMode::OutstationSimulation);
    // Loading the same site while the mode runs leaves it running afterwards.
    core->onLoadConfiguration(site);
    EXPECT_EQ(core->getMode(), OperatingMode::OutstationSimulation);
    EXPECT_TRUE(core->simCommsDriver().isActive());

    // Called straight from outstation simulation; the test expects LCC simulation afterwards.
    core->actionModeLccSim();
    ASSERT_EQ(core->getMode(), OperatingMode::LccSimulation);
    core->onLoadConfiguration(site);
    EXPECT_EQ(core->getMode(), OperatingMode::LccSimulation);
    EXPECT_TRUE(core->lapbDriver().isActive());

    // Leaves LCC simulation before entering the monitor.
    core->actionModeLccSim();
    dialogs.links = {Dialogs::DeviceAndLink{5, false}};
    core->actionModeMonitor();
    ASSERT_EQ(core->getMode(), OperatingMode::HdlcMonitor);
    // A file the core fails to load.
    const std::string bad = folder.write("bad.mot", "Issue 3\nxyz\n");
    core->onLoadConfiguration(bad);  // a failed load leaves the mode fully
    EXPECT_EQ(core->getMode(), OperatingMode::Off);
    EXPECT_FALSE(core->snoopDriver().isActive());
    EXPECT_EQ(summaries(*core).back(), "IDLE");
}

TEST_F(MainWindowModesSerialTest, ReplayStepsPlaysPausesAndStops)
{
    auto core = start(std::nullopt);
    load(*core);

    // A short trace of transponder 5's outstation link.
    SDLCLogger& trace = core->services().trace;
    clock.fake.set(platform::makeLocalTime(2009, 3, 3, 14, 6, 0));  // a trace of its own
    // The trace file name is taken while the clock shows the new time, so the replay log name
    // below carries that time too.
    const std::string traceName = core->makeTraceFileName();
    // The size limit is turned off before the three frames are logged.
    trace.setSizeLimit(false);
    trace.enable();
    trace.logTransmitted(SDLCFrame(1, true, FrameType::SNRM, 0, 0));
    trace.logReceived(SDLCFrame(1, true, FrameType::UA, 0, 0));
    trace.logTransmitted(SDLCFrame(2, true, FrameType::SNRM, 0, 0));
    trace.disable();
    // Parses the first numbered trace file back into the replay source that HDLC replay plays
    // from.
    FileTokenizer tokenizer(SDLCLogger::numberedFileName(traceName, 1), ';', '!');
    std::string error;
    ASSERT_TRUE(core->services().replaySource.parseFile(tokenizer, error)) << error;
    ASSERT_EQ(core->services().replaySource.frameCount(), 3u);

    core->actionStep();  // no trace loaded yet: nothing
    EXPECT_EQ(core->getMode(), OperatingMode::Off);
    // Marks a trace as loaded; the calls below go on to ask for a link.
    core->setTraceLoaded(true);

    dialogs.links = {std::nullopt};
    core->actionStep();  // Cancel
    EXPECT_EQ(core->getMode(), OperatingMode::Off);

    steps.take();
    dialogs.links = {Dialogs::DeviceAndLink{5, false}};
    core->actionStep();
    ASSERT_EQ(core->getMode(), OperatingMode::HdlcReplay);
    // Replay asks for the link and updates the view, with no adapter set-up calls.
    EXPECT_EQ(steps.take(),
              (std::vector<std::string>{"select link 14", "info 14", "transponder tree"}));
    EXPECT_EQ(core->getSelectedTransponder(), 5);
    EXPECT_EQ(core->snoopDriver().getTransponderAddress(), 5);
    EXPECT_EQ(core->comboAddresses(), (std::vector<std::uint8_t>{1, 2}));
    EXPECT_TRUE(core->serialDevice()->isReplayMode());
    EXPECT_FALSE(core->services().replaySource.atEnd());
    // Replay is entered paused, with frames still to come.
    EXPECT_FALSE(core->isReplayPlaying());
    EXPECT_EQ(core->eventLog().getFileName(), logName("REP_2009_03_03_14_06_00.LOG"));
    EXPECT_EQ(count(summaries(*core), "REPLAY"), 1);

    core->actionStep();  // paused: the next frame, no dialog and no new record
    core->actionStep();
    // With three frames, the entry plus two steps leave the source at its end.
    EXPECT_TRUE(core->services().replaySource.atEnd());
    EXPECT_EQ(count(summaries(*core), "REPLAY"), 1);
    // Stepping asked no dialog and made no adapter or view call.
    EXPECT_TRUE(steps.take().empty());

    // Rewinds so that play has frames to deliver.
    core->services().replaySource.rewind();
    core->actionPlay();  // resumes on the monitor thread
    EXPECT_TRUE(core->isReplayPlaying());
    EXPECT_TRUE(core->isStatTimerOn());
    // Polls until the monitor thread has played the source to its end.
    EXPECT_TRUE(testsupport::waitFor([&] { return core->services().replaySource.atEnd(); }));
    core->actionStop();  // pauses
    EXPECT_FALSE(core->isReplayPlaying());
    EXPECT_FALSE(core->snoopDriver().isActive());
    EXPECT_EQ(core->getMode(), OperatingMode::HdlcReplay);
    core->actionStop();  // leaves the mode
    EXPECT_EQ(core->getMode(), OperatingMode::Off);
    EXPECT_FALSE(core->serialDevice()->isReplayMode());
    // Leaving replay keeps the trace marked as loaded, and IDLE is the last record.
    EXPECT_TRUE(core->isTraceLoaded());
    EXPECT_EQ(summaries(*core).back(), "IDLE");
}

}  // namespace
