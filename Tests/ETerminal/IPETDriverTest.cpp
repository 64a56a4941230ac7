#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "../Comms/IpStationTestSupport.h"
#include "Comms/OwnedServices.h"
#include "ETerminal/CurrentHostStatus.h"
#include "ETerminal/IPETDriver.h"
#include "Platform/Clock.h"
#include "Platform/IpHelper.h"
#include "Platform/UiEventQueue.h"
#include "Platform/WindowMessages.h"
#include "Support/WaitFor.h"

using iptest::FakeIpRouter;
using iptest::TestPeer;
using testsupport::waitFor;

namespace {

ByteSequence vehicleData(std::size_t length)
{
    ByteSequence bytes(length, 0);
    bytes[0] = 0x33;
    bytes[1] = 0x0A;
    bytes[2] = 0x1E;
    bytes[3] = 0x2D;
    return bytes;
}

OwnedServices::Options withQueue(platform::UiEventQueue& queue)
{
    OwnedServices::Options options;
    options.uiQueue = &queue;
    return options;
}

// The driver on its own thread with the real station, against a device played by the test on
// loopback. The router is a fake that hands every received message on to the driver, as the
// router does in the Engineer's Terminal IP mode. The test thread is the GUI thread: it drains
// the window messages the driver sends and records the terminal's.
class IPETDriverTest : public ::testing::Test {
protected:
    IPETDriverTest()
    {
        queue.setGuiThread();
        // Active::stop serves this queue while it waits, as the program's does.
        previousQueue = platform::setApplicationQueue(&queue);
        queue.setHandler([this](const platform::UiMessage& message) -> std::intptr_t {
            if (message.id == WM_VESK_ET_HOST_STATUS || message.id == WM_VESK_ET_LINK_STATE ||
                message.id == WM_VESK_ET_IP_CLOSED)
                windowMessages.push_back(message);
            if (message.id == WM_VESK_LOG_DISPLAY)
                services.eventLog().applyDisplayUpdates();
            return 0;
        });
        router.onReceive = [this](const std::string&, const ByteSequence& bytes) {
            driver.queueReceived(bytes);
        };
    }
    void SetUp() override
    {
    }
    ~IPETDriverTest() override
    {
        driver.stop(IPETDriver::kStopMs);
        platform::setApplicationQueue(previousQueue);
    }

    void pump()
    {
        queue.drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    bool until(const std::function<bool()>& outcome)
    {
        return waitFor(outcome, testsupport::kDefaultDeadline, [this] { pump(); });
    }
    bool sent(std::uint32_t id, std::uintptr_t wParam = 0) const
    {
        return std::any_of(windowMessages.begin(), windowMessages.end(),
                           [&](const auto& m) { return m.id == id && m.wParam == wParam; });
    }
    std::vector<std::shared_ptr<const LogEntry>> entriesOf(LogType type)
    {
        std::vector<std::shared_ptr<const LogEntry>> found;
        for (const auto& entry : services.eventLog().cachedEntries()) {
            if (entry->getType() == type)
                found.push_back(entry);
        }
        return found;
    }
    std::vector<std::string> systemRecords()
    {
        std::vector<std::string> texts;
        for (const auto& entry : entriesOf(LogType::System))
            texts.push_back(entry->getSummaryText() + " / " + entry->getDetail());
        return texts;
    }
    bool recorded(const std::string& text)
    {
        const auto texts = systemRecords();
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
    void startLinked()
    {
        ASSERT_TRUE(peer.listenOn(endpoint));
        driver.connect(endpoint, router);
        ASSERT_TRUE(driver.start());
        ASSERT_TRUE(peer.acceptOne([this] { pump(); }));
        ASSERT_TRUE(until([this] { return sent(WM_VESK_ET_LINK_STATE, 1); }));
    }

    std::vector<platform::UiMessage> windowMessages;
    platform::UiEventQueue* previousQueue = nullptr;
    platform::ScopedFakeTicks ticks;
    platform::UiEventQueue queue;
    OwnedServices services{withQueue(queue)};
    CurrentHostStatus hostStatus;
    FakeIpRouter router;
    std::string endpoint = iptest::freeEndpoint(1);
    TestPeer peer;
    IPETDriver driver{hostStatus, services.services()};
};

TEST_F(IPETDriverTest, LinkUpThenRequestsArriveFramed)
{
    startLinked();
    EXPECT_TRUE(recorded("IP Engineers Terminal Device Detected / The VESK has detected the "
                         "presence of a device on the IP Engineers Terminal"));

    driver.requestLoggingControl(1, true, false);
    driver.signalRequest(IPETDriver::RequestDeviceModification);
    driver.signalRequest(IPETDriver::RequestExtendedStatus);
    ByteSequence expected = iptest::frameOf(ByteSequence({0x14, 0x01}));
    expected.append(iptest::frameOf(ByteSequence({0x10})));
    expected.append(iptest::frameOf(ByteSequence({0x11})));
    EXPECT_EQ(peer.readExactly(expected.size(), [this] { pump(); }), expected);

    ASSERT_TRUE(until([this] { return entriesOf(LogType::EtExtendedStatusRequest).size() == 1; }));
    EXPECT_EQ(entriesOf(LogType::EtLoggingControl).size(), 1u);
    EXPECT_EQ(entriesOf(LogType::EtDeviceModificationRequest).size(), 1u);
}

// Only the accepted codes with their exact lengths are decoded; everything else, STL replies
// and STATION STATUS DATA included, is garbage. An IP frame holds at most 998 message bytes, so
// the longest VEHICLE DATA is handed over as the router does, without the wire.
TEST_F(IPETDriverTest, RepliesAreDecodedOrLoggedAsGarbage)
{
    startLinked();
    ByteSequence stationStatus(24, 0);
    stationStatus[0] = 0x25;
    const ByteSequence garbage[] = {
        vehicleData(10),
        ByteSequence({0x24, 0x01, 0x05, 0x03, 0x00}),
        stationStatus,
        ByteSequence({0xC9, 0x25, 0x80, 0x25, 0x80, 0x12, 0xC0, 0x12, 0xC0, 0x09, 0x60}),
        ByteSequence({0x99}),
        vehicleData(1028),
    };
    for (std::size_t length : {8, 12})
        ASSERT_TRUE(peer.write(iptest::frameOf(vehicleData(length))));
    for (std::size_t i = 0; i + 1 < std::size(garbage); ++i)
        ASSERT_TRUE(peer.write(iptest::frameOf(garbage[i])));
    ASSERT_TRUE(until([this] { return entriesOf(LogType::EtGarbage).size() == 5; }));
    driver.queueReceived(vehicleData(1024));
    driver.queueReceived(garbage[5]);

    // The two queued messages are taken on the driver's thread: wait for both records.
    ASSERT_TRUE(until([this] {
        return entriesOf(LogType::EtGarbage).size() == 6 &&
               entriesOf(LogType::EtVehicleData).size() == 3;
    }));
    const auto decoded = entriesOf(LogType::EtVehicleData);
    ASSERT_EQ(decoded.size(), 3u);
    EXPECT_EQ(decoded[2]->getBytes().size(), 1024u);
    const auto logged = entriesOf(LogType::EtGarbage);
    for (std::size_t i = 0; i < logged.size(); ++i)
        EXPECT_EQ(logged[i]->getBytes(), garbage[i]) << i;
    // The bad HOST STATUS changed nothing.
    EXPECT_EQ(hostStatus.hostTypeText(), "Unknown");
    EXPECT_FALSE(sent(WM_VESK_ET_HOST_STATUS));
}

// The device may speak before the driver's thread sees the station connected: what it said is
// kept for the new link, not emptied as stale.
TEST_F(IPETDriverTest, AMessageQueuedAsTheLinkComesUpIsKept)
{
    ASSERT_TRUE(peer.listenOn(endpoint));
    driver.connect(endpoint, router);
    driver.queueReceived(vehicleData(8));
    ASSERT_TRUE(driver.start());
    ASSERT_TRUE(peer.acceptOne([this] { pump(); }));
    ASSERT_TRUE(until([this] { return entriesOf(LogType::EtVehicleData).size() == 1; }));
}

TEST_F(IPETDriverTest, HostStatusFillsTheHostFields)
{
    startLinked();
    ASSERT_TRUE(peer.write(iptest::frameOf(ByteSequence({0x24, 0x01, 0x05, 0x03}))));
    ASSERT_TRUE(until([this] { return sent(WM_VESK_ET_HOST_STATUS); }));
    EXPECT_EQ(hostStatus.hostTypeText(), "Outstation");
    EXPECT_EQ(hostStatus.hostAddressText(), "005");
    EXPECT_EQ(hostStatus.loggingControlText(), "DRASK Alerts & Vehicle Data");
    EXPECT_EQ(entriesOf(LogType::EtHostStatus).size(), 1u);

    // Any device type but 1 is a transponder; the bits then name its links.
    ASSERT_TRUE(peer.write(iptest::frameOf(ByteSequence({0x24, 0x02, 0x07, 0x03}))));
    // The window message comes after the three setters.
    ASSERT_TRUE(until([this] {
        return std::count_if(windowMessages.begin(), windowMessages.end(),
                             [](const auto& m) { return m.id == WM_VESK_ET_HOST_STATUS; }) == 2;
    }));
    EXPECT_EQ(hostStatus.hostAddressText(), "007");
    EXPECT_EQ(hostStatus.hostTypeText(), "Transponder");
    EXPECT_EQ(hostStatus.loggingControlText(), "Link 0 & Link 1");
}

TEST_F(IPETDriverTest, DeviceCloseReportsTheLinkDownAndEndsTheThread)
{
    startLinked();
    peer.closeConnection();
    ASSERT_TRUE(until([this] { return sent(WM_VESK_ET_IP_CLOSED); }));
    EXPECT_TRUE(sent(WM_VESK_ET_LINK_STATE, 0));
    const auto texts = systemRecords();
    const std::vector<std::string> tail(texts.end() - 2, texts.end());
    EXPECT_EQ(tail, (std::vector<std::string>{
                        "IP Engineers Terminal Device Disconnected / The VESK has detected the "
                        "disconnection of a device from the IP Engineers Terminal",
                        "IP Engineers Terminal Device Disconnected / The VESK has disconnected "
                        "the IP Engineers Terminal"}));
    EXPECT_TRUE(until([this] { return !driver.isActive(); }));
    // Nothing reconnects: the station's thread has ended with the driver's.
    EXPECT_FALSE(driver.station()->isActive());
}

TEST_F(IPETDriverTest, NothingListeningFailsAfterTheReconnectInterval)
{
    driver.connect(endpoint, router);
    ASSERT_TRUE(driver.start());
    // The driver starts its wait before it asks the station to connect.
    ASSERT_TRUE(until([this] { return driver.station()->getState() != IpSecondaryStation::Idle; }));
    ticks.fake.advance(IPETDriver::kConnectWaitMs - 1);
    for (int i = 0; i < 20; ++i)
        pump();
    EXPECT_FALSE(sent(WM_VESK_ET_IP_CLOSED));

    ticks.fake.advance(1);
    ASSERT_TRUE(until([this] { return sent(WM_VESK_ET_IP_CLOSED); }));
    EXPECT_TRUE(recorded("Failed to connect on IP address and port / VESK could not connect to "
                         "IP address and port " +
                         endpoint));
    EXPECT_FALSE(sent(WM_VESK_ET_LINK_STATE, 1));
}

TEST_F(IPETDriverTest, StartWithoutConnectIsReportedAndEnds)
{
    ASSERT_TRUE(driver.start());
    ASSERT_TRUE(until([this] { return sent(WM_VESK_ET_IP_CLOSED); }));
    EXPECT_TRUE(recorded("Unable to execute / m_pIPSecondaryStation == 0"));
    std::string error;
    EXPECT_FALSE(driver.addLocalAddress(0, "127.0.0.5", "255.0.0.0", error));
}

TEST_F(IPETDriverTest, StopEndsARunningLinkWithoutALinkDownReport)
{
    startLinked();
    EXPECT_TRUE(driver.stop(IPETDriver::kStopMs));
    EXPECT_TRUE(sent(WM_VESK_ET_IP_CLOSED));
    EXPECT_FALSE(sent(WM_VESK_ET_LINK_STATE, 0));
    EXPECT_TRUE(recorded("IP Engineers Terminal Device Disconnected / The VESK has disconnected "
                         "the IP Engineers Terminal"));
    EXPECT_TRUE(waitFor([this] { return peer.closedByPeer(); }));
}

TEST_F(IPETDriverTest, AddedLocalAddressIsWhereTheDeviceSeesTheLinkFrom)
{
    platform::ScopedFakeIpHelper helper;
    helper.fake.setAdapters(iptest::fakeAdapters(1));
    ASSERT_TRUE(peer.listenOn(endpoint));
    driver.connect(endpoint, router);
    std::string error;
    ASSERT_TRUE(driver.addLocalAddress(0, "127.0.0.5", "255.0.0.0", error)) << error;
    ASSERT_TRUE(driver.start());
    ASSERT_TRUE(peer.acceptOne([this] { pump(); }));
    std::uint32_t address = 0;
    std::uint16_t port = 0;
    EXPECT_EQ(peer.connection().getPeerAddress(address, port), "127.0.0.5");

    ASSERT_TRUE(driver.stop(IPETDriver::kStopMs));
    EXPECT_EQ(helper.fake.deleteCalls().size(), 1u);
}

// Without its thread the driver only queues: the oldest beyond the bound goes to the log.
TEST(IPETDriverQueueTest, HoldsAtMost1001Messages)
{
    OwnedServices services;
    CurrentHostStatus hostStatus;
    IPETDriver driver(hostStatus, services.services());
    for (int i = 0; i < 1001; ++i)
        driver.queueReceived(ByteSequence({0x20, std::uint8_t(i), std::uint8_t(i >> 8)}));
    EXPECT_EQ(driver.queuedMessages(), 1001u);
    EXPECT_EQ(services.eventLog().cachedEntries().size(), 0u);

    driver.queueReceived(ByteSequence({0x21}));
    EXPECT_EQ(driver.queuedMessages(), 1001u);
    const auto entries = services.eventLog().cachedEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]->getType(), LogType::EtGarbage);
    EXPECT_EQ(entries[0]->getBytes(), ByteSequence({0x20, 0x00, 0x00}));
}

}  // namespace
