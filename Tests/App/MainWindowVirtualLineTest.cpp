// Two instances of the program on one virtual line, as the README sets them up: each from a
// folder of its own with its own Microgate port on the line "bench". This process is the
// Transponder-Outstation master on port 1; a second process (this suite again, running only the
// disabled instance test below) simulates the outstations of transponder 5 on port 2. The master
// asks outstation 1 for its extended status and the reply comes back across the line.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "App/MainWindowCore.h"
#include "Comms/Adapters/HardwareAdapterKinds.h"
#include "MainWindowToolsFixture.h"
#include "Support/WaitFor.h"
#include "Utility/Microgate/MicrogateSerialApi.h"
#include "Utility/VirtualLine/LinesFile.h"

extern char** environ;

namespace {

using std::chrono::seconds;

constexpr const char* kInstanceVariable = "VESK_TEST_SECOND_INSTANCE";
constexpr std::uint8_t kTransponder = 5;

class MainWindowVirtualLineTest : public tools_test::MainWindowToolsFixture {
protected:
    // A window's logic started from its own folder with the Microgate port of its lines file.
    void startInstance(const std::filesystem::path& linesRoot, std::uint32_t port)
    {
        vline::LinesFile lines;
        lines.setLinesRoot(linesRoot);
        ASSERT_TRUE(lines.read(folder.write("VESK.LINES", "MGSL, " + std::to_string(port) +
                                                              ", bench\n")));
        api = std::make_shared<mgsl::SerialApi>(lines);
        MainWindowCore::Options o = options();
        o.testMode = false;
        o.hardwareKinds = {microGateAdapterMaker(api, port)};
        start(o);
        ASSERT_TRUE(core->serialDevice() && core->serialDevice()->isOpen());
        loadSite();
    }
    bool logHas(const std::string& summary, std::uint8_t address)
    {
        for (const auto& entry : core->eventLog().cachedEntries())
            if (entry->getSummaryText() == summary && entry->getAddress() == address)
                return true;
        return false;
    }
    // Waits for the outcome, serving the window meanwhile.
    template <typename Outcome>
    bool servedUntil(Outcome outcome, seconds deadline)
    {
        return testsupport::waitFor(outcome, deadline, [this] {
            window.drain();
            ::usleep(1000);
        });
    }

    std::shared_ptr<mgsl::SerialApi> api;
};

TEST_F(MainWindowVirtualLineTest, AMasterAndASimulatedOutstationInTwoProgramsExchangeARequest)
{
    testsupport::TemporaryFolder shared{"vesk-two-instances"};
    const std::filesystem::path linesRoot = shared.path() / "lines";
    const std::filesystem::path second = shared.path() / "simulator";
    std::filesystem::create_directories(second);

    // The simulator, from its own folder.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::vector<std::string> arguments = {
        self, "--gtest_filter=MainWindowVirtualLineTest.DISABLED_SimulatedOutstationInstance",
        "--gtest_also_run_disabled_tests"};
    // This program's own share of a sharded run is not the simulator's: it runs its one test.
    std::vector<std::string> environment;
    for (char** e = environ; *e != nullptr; ++e) {
        if (std::string_view(*e).rfind("GTEST_", 0) != 0)
            environment.emplace_back(*e);
    }
    environment.push_back(std::string(kInstanceVariable) + "=" + shared.path().string());
    std::vector<char*> argv;
    for (std::string& a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    // Its report goes to a file of its own, shown when something went wrong.
    const std::filesystem::path report = second / "report.txt";
    posix_spawn_file_actions_t files;
    ::posix_spawn_file_actions_init(&files);
    ::posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, report.c_str(),
                                       O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
    pid_t simulator = -1;
    const int spawned =
        ::posix_spawn(&simulator, self.c_str(), &files, nullptr, argv.data(), envp.data());
    ::posix_spawn_file_actions_destroy(&files);
    ASSERT_EQ(spawned, 0);
    int status = 0;
    bool reaped = false;
    const auto simulatorEnded = [&] {
        reaped = reaped || ::waitpid(simulator, &status, WNOHANG) == simulator;
        return reaped;
    };
    testsupport::waitFor(
        [&] { return std::filesystem::exists(second / "ready") || simulatorEnded(); },
        seconds(60));

    if (!reaped && std::filesystem::exists(second / "ready")) {
        startInstance(linesRoot, 1);
        dialogs.transponders.push_back(kTransponder);
        core->actionModeTpr();
        ASSERT_EQ(core->getMode(), OperatingMode::TransponderOutstation);
        EXPECT_NE(core->router().sendExtendedStatusRequest(1, false), 0);
        EXPECT_TRUE(servedUntil([&] { return logHas("EXTENDED STATUS REPLY", 1); }, seconds(60)))
            << "no reply from the simulated outstation in the other program";
        core->actionModeTpr();
        EXPECT_EQ(core->getMode(), OperatingMode::Off);
    } else {
        ADD_FAILURE() << "the simulator did not get ready";
    }

    std::ofstream(second / "stop") << "stop\n";
    if (!testsupport::waitFor(simulatorEnded, seconds(60))) {
        ::kill(simulator, SIGKILL);
        ::waitpid(simulator, &status, 0);
        ADD_FAILURE() << "the simulator did not end";
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the simulator failed";
    if (HasFailure()) {
        std::ifstream text(report);
        std::cerr << "The simulator's report:\n" << text.rdbuf() << '\n';
    }
}

// The second program of the test above: the Outstation Simulation of transponder 5 on port 2,
// from its own folder, until the master's test says stop. Run only by that test.
TEST_F(MainWindowVirtualLineTest, DISABLED_SimulatedOutstationInstance)
{
    const char* sharedFolder = std::getenv(kInstanceVariable);
    if (sharedFolder == nullptr)
        GTEST_SKIP() << "the second program of a two-instance test";
    const std::filesystem::path shared = sharedFolder;
    startInstance(shared / "lines", 2);
    dialogs.transponders.push_back(kTransponder);
    core->actionModeOutstation();
    ASSERT_EQ(core->getMode(), OperatingMode::OutstationSimulation);
    std::ofstream(shared / "simulator" / "ready") << "ready\n";
    EXPECT_TRUE(servedUntil([&] { return std::filesystem::exists(shared / "simulator" / "stop"); },
                            seconds(120)));
    core->actionModeOutstation();
    EXPECT_EQ(core->getMode(), OperatingMode::Off);
}

}  // namespace
