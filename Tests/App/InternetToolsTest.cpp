/*
 * Tests the window core's internet tools through a fixture that wires MainWindowCore to a fake
 * capture backend, an INI-file registry, a fake time service and fake ticks. The port forwards the
 * window's NetworkTools calls to the core's own tools, and plays the interface dialog by listing,
 * selecting and opening a capture device. The tests cover IP monitor filters built from a loaded
 * configuration, capture starting and stopping with the mode, and refusal when the capture cannot
 * open. They also cover rewriting the time-service registry to act as a server and restoring it,
 * including a service whose stop hangs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "App/MainWindowIpFakes.h"
#include "Internet/FakeCaptureBackend.h"
#include "Platform/Clock.h"
#include "Platform/LocalTimeService.h"
#include "Platform/RegistryStore.h"
#include "Platform/ServiceControl.h"
#include "Support/WaitFor.h"

namespace {

using iptest::site;
using platform::RegistryRoot;

// Every registry seed and read in these tests uses the local-machine root.
constexpr RegistryRoot kMachine = RegistryRoot::LocalMachine;

// The window's port bound to the core's real tools, as the screen binds it; the interface
// dialog's OK is played by hand: it selects the first capture device and opens it.
struct RealToolsPort : NetworkTools {
    // Set by start right after the core is built and before startUp, so calls made during start-up
    // already reach the core.
    MainWindowCore* core = nullptr;
    // When set, the dialog answers nullopt, as if dismissed.
    bool cancel = false;

    std::optional<std::int32_t> selectInterface(const std::string&, bool listAdapters,
                                                bool) override
    {
        if (cancel)
            return std::nullopt;
        // The adapter-listing request answers 0 at once, without touching the capture driver.
        if (listAdapters)
            return 0;
        IpMonitorDriver& monitor = core->internetTools().monitor();
        // The first step that does not return CaptureOk aborts with nullopt. With openFails set,
        // openCapture fails, so entering IP monitor mode is refused.
        if (monitor.listDevices() != IpMonitorDriver::CaptureOk ||
            monitor.selectDevice(monitor.findDevice(1)) != IpMonitorDriver::CaptureOk ||
            monitor.openCapture() != IpMonitorDriver::CaptureOk)
            return std::nullopt;
        return 0;
    }
    // No OAL port is ever chosen.
    std::optional<std::string> selectOalPort() override { return std::nullopt; }
    // The time-service calls are forwarded unchanged, so each test observes the core's real
    // registry and service handling.
    bool configureNtpServer(int ms) override
    {
        return core->internetTools().configureNtpServer(ms);
    }
    bool restoreNtpSettings(int ms) override
    {
        return core->internetTools().restoreNtpSettings(ms);
    }
    void setMonitorFilter(const Transponder* transponder, bool fromConfiguration) override
    {
        core->internetTools().setMonitorFilter(transponder, fromConfiguration);
    }
    void startMonitor() override { core->internetTools().startMonitor(); }
    void stopMonitor() override { core->internetTools().stopMonitor(); }
    void stopAddressScan() override { core->internetTools().stopAddressScan(); }
};

// One TCP segment over IPv4 over Ethernet, ACK set, with the payload given.
std::vector<std::uint8_t> tcpSegment(std::uint32_t source, std::uint16_t sourcePort,
                                     std::uint32_t destination, std::uint16_t destinationPort,
                                     const std::vector<std::uint8_t>& payload)
{
    // The 14-byte Ethernet header is all zero apart from the type byte.
    std::vector<std::uint8_t> packet(14, 0);
    packet[12] = 0x08;  // IPv4
    // Counts the two fixed 20-byte headers built below plus the payload; an empty payload gives
    // 40.
    const std::size_t total = 40 + payload.size();
    const std::uint8_t ip[20] = {0x45,
                                 0,
                                 static_cast<std::uint8_t>(total >> 8),
                                 static_cast<std::uint8_t>(total),
                                 0,
                                 0,
                                 0,
                                 0,
                                 64,
                                 6,
                                 0,
                                 0,
                                 static_cast<std::uint8_t>(source >> 24),
                                 static_cast<std::uint8_t>(source >> 16),
                                 static_cast<std::uint8_t>(source >> 8),
                                 static_cast<std::uint8_t>(source),
                                 static_cast<std::uint8_t>(destination >> 24),
                                 static_cast<std::uint8_t>(destination >> 16),
                                 static_cast<std::uint8_t>(destination >> 8),
                                 static_cast<std::uint8_t>(destination)};
    packet.insert(packet.end(), ip, ip + 20);
    std::uint8_t tcp[20] = {};
    tcp[0] = static_cast<std::uint8_t>(sourcePort >> 8);
    tcp[1] = static_cast<std::uint8_t>(sourcePort);
    tcp[2] = static_cast<std::uint8_t>(destinationPort >> 8);
    tcp[3] = static_cast<std::uint8_t>(destinationPort);
    tcp[12] = 0x50;
    tcp[13] = 0x10;  // ACK
    packet.insert(packet.end(), tcp, tcp + 20);
    // The payload follows the TCP header directly, since the header carries no options.
    packet.insert(packet.end(), payload.begin(), payload.end());
    return packet;
}

class InternetToolsTest : public ::testing::Test, public iptest::WindowFixture {
protected:
    InternetToolsTest()
    {
        // Seeds the time settings that restoreNtpSettings must bring back, and installs the fake
        // service under the time service's name.
        registry.createKey(kMachine, platform::kTimeParametersKey);
        registry.createKey(kMachine, platform::kTimeConfigKey);
        registry.writeString(kMachine, platform::kTimeParametersKey, "NtpServer",
                             "time.example.org,0x9");
        registry.writeString(kMachine, platform::kTimeParametersKey, "Type", "NT5DS");
        registry.writeDword(kMachine, platform::kTimeConfigKey, "AnnounceFlags", 10);
        control.install(platform::kTimeServiceName, service);
        // Sleeps advance the fake clock, so waits on the time service finish without real delay.
        ticks.fake.setAdvanceOnSleep(true);
    }

    std::unique_ptr<MainWindowCore> start(const std::string& configuration,
                                          bool ownServiceControl = false)
    {
        MainWindowCore::Options o = options();
        o.networkTools = &port;
        o.registry = &registry;
        // With ownServiceControl, null is passed and the core falls back to its own service
        // control, which the last test relies on.
        o.serviceControl = ownServiceControl ? nullptr : &control;
        o.ntpPort = 0;  // the system's choice: a test may not bind 123
        // The factory runs when the core asks for a backend. It reads openFails at that moment, so
        // that flag must be set before start, and it keeps a raw pointer to the backend in
        // capture.
        o.captureBackend = [this] {
            auto backend = std::make_unique<FakeCaptureBackend>();
            backend->devices = {{"lo", "", std::nullopt}};
            backend->openFails = openFails;
            capture = backend.get();
            return backend;
        };
        auto core = std::make_unique<MainWindowCore>(o, dialogs, info, splash);
        port.core = core.get();
        EXPECT_TRUE(core->startUp());
        // An empty name starts the core with no configuration loaded. On a load failure the last
        // dialog box text is printed.
        if (!configuration.empty()) {
            EXPECT_TRUE(core->loadConfiguration(configuration))
                << (dialogs.boxes.empty() ? "" : dialogs.boxes.back());
        }
        return core;
    }

    std::string parameter(const char* name)
    {
        // Gives "-" when the value is missing, so a deleted value is told apart from an empty one.
        return registry.readString(kMachine, platform::kTimeParametersKey, name).value_or("-");
    }

    // First, so that it outlives the time service's thread.
    platform::ScopedFakeTicks ticks{1000};
    RealToolsPort port;
    bool openFails = false;
    FakeCaptureBackend* capture = nullptr;
    // The registry file lives in the fixture's folder.
    platform::IniRegistryStore registry{folder.path() / "registry.ini"};
    std::shared_ptr<platform::FakeService> service = std::make_shared<platform::FakeService>();
    platform::LocalServiceControl control;
};

TEST_F(InternetToolsTest, IpMonitorCapturesTheChosenTransponderAndStopsOnLeaving)
{
    auto core = start(site("site.ip"));
    // Transponder 5 of the IP site; its outstations determine the capture filter.
    ASSERT_TRUE(core->enterIpMonitorMode(5));
    EXPECT_EQ(core->getMode(), OperatingMode::IpMonitor);
    IpMonitorDriver& monitor = core->internetTools().monitor();
    // One host-and-port clause per outstation, joined by || and ending with a space.
    const std::string filter = "(host 127.0.0.11 && port 4001) || (host 127.0.0.12 && port 4002) ";
    EXPECT_EQ(monitor.getFilterText(), filter);
    EXPECT_EQ(capture->filters().back(), filter);
    // Entering the mode opens the capture exactly once, on the only fake device.
    ASSERT_EQ(capture->opens().size(), 1u);
    EXPECT_EQ(capture->opens()[0].device, "lo");
    EXPECT_TRUE(monitor.isActive());

    // A packet from the first outstation is read by the capture thread and logged.
    capture->push(tcpSegment(0x7F00000B, 4001, 0x7F000001, 50000, {}));
    // Waits until the capture thread has consumed the pushed packet.
    EXPECT_TRUE(testsupport::waitFor([&] { return capture->readCount() == 1; }));

    core->actionModeOff();
    EXPECT_EQ(core->getMode(), OperatingMode::Off);
    // Leaving the mode both stops the monitor and closes the capture.
    EXPECT_FALSE(monitor.isActive());
    EXPECT_FALSE(capture->isOpen());
    const auto summaries = this->summaries(*core);
    // The logged summary names the segment's flag.
    EXPECT_NE(std::find(summaries.begin(), summaries.end(), "[ACK]"), summaries.end());
}

TEST_F(InternetToolsTest, IpMonitorWithoutConfigurationWatchesTheOutstationPort)
{
    auto core = start("");
    ASSERT_TRUE(core->enterIpMonitorMode(0));
    // With no configuration there are no outstations to list, so the filter falls back to a single
    // port.
    EXPECT_EQ(core->internetTools().monitor().getFilterText(), "port 10001");
    EXPECT_TRUE(core->internetTools().monitor().isActive());
    core->actionModeOff();
    EXPECT_FALSE(core->internetTools().monitor().isActive());
}

TEST_F(InternetToolsTest, MonitorWithoutAnOpenCaptureDoesNotStart)
{
    openFails = true;
    auto core = start("");
    // The failed open keeps the mode at Off, and a later startMonitor is refused too.
    EXPECT_FALSE(core->enterIpMonitorMode(0));
    EXPECT_EQ(core->getMode(), OperatingMode::Off);
    IpMonitorDriver& monitor = core->internetTools().monitor();
    EXPECT_EQ(monitor.getLastStatus(), IpMonitorDriver::OpenFailed);
    EXPECT_NE(monitor.getStatusText().find("fake failure"), std::string::npos);
    EXPECT_FALSE(core->internetTools().startMonitor());
    EXPECT_FALSE(monitor.isActive());
}

TEST_F(InternetToolsTest, TimeServiceIsMadeAServerAndGivenItsSettingsBack)
{
    auto core = start("");
    InternetTools& tools = core->internetTools();
    // Becoming a server points the time service at the local host, switches its type and changes
    // AnnounceFlags from the seeded 10 to 5, with the service left running.
    EXPECT_TRUE(tools.configureNtpServer(5000));
    EXPECT_EQ(parameter("NtpServer"), "127.0.0.1");
    EXPECT_EQ(parameter("Type"), "NTP");
    EXPECT_EQ(registry.readDword(kMachine, platform::kTimeConfigKey, "AnnounceFlags"), 5u);
    EXPECT_EQ(service->state(), platform::ServiceRunning);

    EXPECT_TRUE(tools.restoreNtpSettings(5000));
    EXPECT_EQ(parameter("NtpServer"), "time.example.org,0x9");
    EXPECT_EQ(parameter("Type"), "NT5DS");
    EXPECT_EQ(registry.readDword(kMachine, platform::kTimeConfigKey, "AnnounceFlags"), 10u);
    EXPECT_EQ(service->state(), platform::ServiceRunning);
    // Nothing configured: nothing to put back, and no failure.
    EXPECT_TRUE(tools.restoreNtpSettings(5000));
}

TEST_F(InternetToolsTest, TimeServiceThatWillNotStopIsAFailureAndTheRegistryStays)
{
    auto core = start("");
    // The service is stopped before the registry is written, so a hanging stop fails the call and
    // leaves the original server value.
    service->setStopHangs(true);
    EXPECT_FALSE(core->internetTools().configureNtpServer(5000));
    EXPECT_EQ(parameter("NtpServer"), "time.example.org,0x9");

    service->setStopHangs(false);
    // Resets the fake to a running, stoppable service before configuring again.
    service->setState(platform::ServiceRunning);
    ASSERT_TRUE(core->internetTools().configureNtpServer(5000));
    service->setStopHangs(true);
    // A hanging stop on restore also fails, and the server settings stay in the registry.
    EXPECT_FALSE(core->internetTools().restoreNtpSettings(5000));
    EXPECT_EQ(parameter("NtpServer"), "127.0.0.1");
}

// The program's own time service, installed on the port setting, runs while configured.
TEST_F(InternetToolsTest, ProgramsOwnTimeServiceRunsWhileConfigured)
{
    // Without the injected control the program's own service handling does the configure and
    // restore, with the same registry results.
    auto core = start("", true);
    ASSERT_TRUE(core->internetTools().configureNtpServer(5000));
    EXPECT_EQ(parameter("NtpServer"), "127.0.0.1");
    EXPECT_TRUE(core->internetTools().restoreNtpSettings(5000));
    EXPECT_EQ(parameter("NtpServer"), "time.example.org,0x9");
}

}  // namespace
