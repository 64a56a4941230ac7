/*
 * Tests how the script processor finds, queries, connects and waits on devices, with the MODE line
 * deciding which station list it consults. Each test fills the fixture's fake station sets and
 * device endpoints, then loads or starts a mode and calls the processor directly. The station sets
 * are polled serial stations, active simulated stations, and IP instations and outstations with
 * their connected flags. Errors are read as text through errorOf, and describe flattens queued
 * driver actions to text for comparison.
 */
#include <gtest/gtest.h>

#include <functional>

#include "ProcessorPortsFixture.h"
#include "Script/ScriptException.h"

namespace {

using ProcessorDevices = ProcessorPortsFixture;

// The text of a runtime error the call raises, or "" when it raises none.
std::string errorOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const RuntimeException& error) {
        return error.getMessage();
    }
    return "";
}

std::string describe(const ScheduledAction& action)
{
    return std::to_string(action.getCode()) + "(" + std::to_string(action.getArgument(0)) + "," +
           action.getText() + ")";
}

TEST_F(ProcessorDevices, ADeviceExistsAsTheModeFindsItsStation)
{
    // Each device belongs to one set, so the found set names its source. Device 5 is only polled,
    // 6 only simulated, 7 only an instation, 8 only an outstation, and 9 is both an instation and
    // an outstation.
    polling.polled = {5};
    simulated.active = {6};
    // The endpoints are set once and outlast every load below, since the IP modes still find them.
    processor->setDeviceIpAddresses({7, 8, 9}, {"10.0.0.7:80", "10.0.0.8:80", "10.0.0.9:80"});
    ipStations.instations = {{"10.0.0.7:80", false}, {"10.0.0.9:80", false}};
    ipStations.outstations = {{"10.0.0.8:80", false}, {"10.0.0.9:80", false}};
    struct Case {
        const char* mode;
        std::set<std::int32_t> existing;
    };
    const Case cases[] = {
        {"MODE TPROS 5", {5}},
        {"MODE LCCTPR \"site.mot\"", {5}},
        {"MODE OSTPR 3", {6}},
        {"MODE TPRLCC \"site.mot\"", {6}},
        {"MODE INSTATION 1, \"site.ip\"", {7, 9}},
        {"MODE IPINSTLCC NOCONFIG", {7, 9}},
        {"MODE OUTSTATION NOCONFIG", {8, 9}},
        {"MODE ENGTERM", {}},
        {"MODE OFF", {}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(load({c.mode}));
        std::set<std::int32_t> existing;
        // The scan runs from -1 to 256, one past each end of 0 to 255, so an out-of-range address
        // that was accepted would show up.
        for (std::int32_t address = -1; address <= 256; ++address) {
            if (processor->deviceExists(address))
                existing.insert(address);
        }
        EXPECT_EQ(existing, c.existing) << c.mode;
    }
}

TEST_F(ProcessorDevices, TranspondersAndOutstationsOfTheConfiguration)
{
    testsupport::FakeOutstation outstation{ByteSequence()};
    testsupport::FakeTransponder transponder;
    // Transponder 9 of the configuration holds outstations 0 and 5.
    transponder.configured[0] = &outstation;
    transponder.configured[5] = &outstation;
    lcc.configured[9] = &transponder;

    // Without a configuration file only SETTPR counts.
    startInMode("MODE IPINSTLCC NOCONFIG");
    EXPECT_FALSE(processor->transponderExists(9));
    // With no configuration, setting any transponder address makes transponder 9 count as present,
    // even though 3 was set.
    processor->setTransponderAddress(3);
    EXPECT_TRUE(processor->transponderExists(9));
    EXPECT_EQ(processor->getTransponderAddress(), 3);
    processor->halt();

    // SETTPR and SETOS are forgotten with the run; the configuration decides.
    startInMode("MODE IPINSTLCC \"site.mcf\"");
    // The restart set the address back to 0. Existence now follows the configured transponders, so
    // 9 is found and 3 is not.
    EXPECT_EQ(processor->getTransponderAddress(), 0);
    EXPECT_TRUE(processor->transponderExists(9));
    EXPECT_FALSE(processor->transponderExists(3));
    // Without SETOS the outstation asked for is 0.
    EXPECT_TRUE(processor->outstationExists(9));
    // outstationExists looks for the set outstation address among the named transponder's
    // configured outstations. Transponder 9 lacks 6 but holds 5, and transponder 3 holds none.
    processor->setOutstationAddress(6);
    EXPECT_FALSE(processor->outstationExists(9));
    processor->setOutstationAddress(5);
    EXPECT_TRUE(processor->outstationExists(9));
    EXPECT_FALSE(processor->outstationExists(3));
    EXPECT_EQ(processor->getOutstationAddress(), 5);
}

TEST_F(ProcessorDevices, GetIpAndGetPortReadTheDevicesEndpoint)
{
    startInMode("MODE INSTATION 1, \"site.ip\"");
    // Device 6's endpoint has no port, so both its IP parts and its port raise an error, while
    // device 5 parses normally.
    processor->setDeviceIpAddresses({5, 6}, {"192.168.0.2:30000", "192.168.0.2"});
    ipStations.instations = {{"192.168.0.2:30000", false}, {"192.168.0.2", false}};
    EXPECT_EQ(processor->getIpAddressPart(5, 1), 192);
    EXPECT_EQ(processor->getIpAddressPart(5, 2), 168);
    EXPECT_EQ(processor->getIpAddressPart(5, 3), 0);
    EXPECT_EQ(processor->getIpAddressPart(5, 4), 2);
    EXPECT_EQ(processor->getPort(5), 30000);
    // Parts are numbered 1 to 4 from the left; both 0 and 5 are rejected.
    EXPECT_EQ(errorOf([&] { processor->getIpAddressPart(5, 5); }),
              "A valid IP address only has four different parts");
    EXPECT_EQ(errorOf([&] { processor->getIpAddressPart(5, 0); }),
              "A valid IP address only has four different parts");
    EXPECT_EQ(errorOf([&] { processor->getIpAddressPart(6, 1); }),
              "Device 006 has an invalid IP address");
    EXPECT_EQ(errorOf([&] { processor->getPort(6); }), "Device 006 has an invalid IP address");
    // Device numbers in messages are written as three octal digits, so 6 prints as 006, 8 as 010
    // and 9 as 011.
    EXPECT_EQ(errorOf([&] { processor->getPort(8); }), "Device 010 does not exist");
}

TEST_F(ProcessorDevices, GetIpOfASerialDeviceWithoutEndpointIsMinusOne)
{
    startInMode("MODE TPROS 5");
    polling.polled = {5};
    // A polled serial device exists but has no endpoint, so both queries return -1 rather than
    // raising, while an unpolled address still raises.
    EXPECT_EQ(processor->getIpAddressPart(5, 1), -1);
    EXPECT_EQ(processor->getPort(5), -1);
    EXPECT_EQ(errorOf([&] { processor->getIpAddressPart(9, 1); }), "Device 011 does not exist");
}

TEST_F(ProcessorDevices, IsConnectedAsksTheStationOfTheMode)
{
    // Device 5 is connected only as an instation and 6 only as an outstation, so the mode's
    // station kind decides which one reports 1. A serial mode reports neither, and unknown device
    // 7 gives 0 without an error.
    processor->setDeviceIpAddresses({5, 6}, {"10.0.0.5:80", "10.0.0.6:80"});
    ipStations.instations = {{"10.0.0.5:80", true}, {"10.0.0.6:80", false}};
    ipStations.outstations = {{"10.0.0.5:80", false}, {"10.0.0.6:80", true}};
    const struct {
        const char* mode;
        std::int32_t five;
        std::int32_t six;
    } cases[] = {
        {"MODE INSTATION 1, \"site.ip\"", 1, 0},
        {"MODE IPINSTLCC NOCONFIG", 1, 0},
        {"MODE OUTSTATION NOCONFIG", 0, 1},
        {"MODE TPROS 5", 0, 0},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(load({c.mode}));
        EXPECT_EQ(processor->isConnected(5), c.five) << c.mode;
        EXPECT_EQ(processor->isConnected(6), c.six) << c.mode;
        EXPECT_EQ(processor->isConnected(7), 0) << c.mode;
    }
}

TEST_F(ProcessorDevices, ConnectAndDisconnectQueueTheirActionsWithTheEndpoint)
{
    startInMode("MODE INSTATION 1, \"site.ip\"");
    processor->setDeviceIpAddresses({5}, {"10.0.0.5:80"});
    ipStations.instations = {{"10.0.0.5:80", false}};
    // Connect and disconnect each queue one action on the current driver, with codes 6 and 7,
    // carrying the device and its endpoint. The failed connect of unknown device 6 adds nothing.
    processor->connect(5);
    processor->disconnect(5);
    EXPECT_EQ(errorOf([&] { processor->connect(6); }), "Device 006 does not exist");
    std::vector<std::string> queued;
    for (const ScheduledAction& action : currentDriver().getActionQueue())
        queued.push_back(describe(action));
    EXPECT_EQ(queued, (std::vector<std::string>{"6(5,10.0.0.5:80)", "7(5,10.0.0.5:80)"}));
    processor->halt();

    // A serial device has no endpoint: nothing is queued.
    startInMode("MODE TPROS 5");
    polling.polled = {5};
    processor->connect(5);
    EXPECT_TRUE(currentDriver().getActionQueue().empty());
}

class ConnectionWaits : public ProcessorDevices {
protected:
    void SetUp() override
    {
        // Outstation mode with device 1 connected and devices 2 and 3 not, so waits on any device
        // and waits on all devices give different answers.
        startInMode("MODE OUTSTATION NOCONFIG");
        processor->setDeviceIpAddresses({1, 2, 3}, {"10.0.0.1:80", "10.0.0.2:80", "10.0.0.3:80"});
        ipStations.outstations = {
            {"10.0.0.1:80", true}, {"10.0.0.2:80", false}, {"10.0.0.3:80", false}};
    }
    bool waiting() const
    {
        // A connection wait counts as armed only when the receive-wait flag is set and the wait
        // kind is not kWaitNone.
        return processor->isReceiveWaiting() && processor->getWaitKind() != Processor::kWaitNone;
    }
};

TEST_F(ConnectionWaits, AnyDoesNotWaitWhenOneIsConnectedButAllDoes)
{
    // Device 0 addresses every device. A second argument of 0 needs just one of them connected,
    // which device 1 already is. A second argument of 1 needs all of them, and 2 and 3 are not
    // connected.
    processor->waitOnConnect(0, 0);
    EXPECT_FALSE(waiting());
    processor->waitOnConnect(0, 1);
    EXPECT_TRUE(waiting());
    EXPECT_EQ(processor->getWaitKind(), Processor::kWaitConnect);
}

TEST_F(ConnectionWaits, OneDeviceWaitsOnlyOutsideTheWantedStateAndWithATimeout)
{
    // A single-device wait returns at once when its device is already in the wanted state: 1 is
    // connected and 2 is disconnected.
    processor->waitOnConnect(1, 0);
    EXPECT_FALSE(waiting());
    processor->waitOnDisconnect(2, 0);
    EXPECT_FALSE(waiting());
    // With a zero timeout, a single-device wait on device 2 does not arm even though 2 is not yet
    // connected.
    processor->setTimeout(0);
    processor->waitOnConnect(2, 0);
    EXPECT_FALSE(waiting());
    // ALL with TIMEOUT 0 still arms, for 0 ms.
    processor->waitOnConnect(0, 1);
    EXPECT_TRUE(waiting());
}

TEST_F(ConnectionWaits, OneDeviceArmsItsOwnWait)
{
    // Device 1 is connected, so waiting for it to disconnect arms with the disconnect kind.
    processor->waitOnDisconnect(1, 0);
    EXPECT_TRUE(waiting());
    EXPECT_EQ(processor->getWaitKind(), Processor::kWaitDisconnect);
}

TEST_F(ProcessorDevices, ConnectionWaitsLookOnlyAtSimulatedOutstations)
{
    startInMode("MODE INSTATION 1, \"site.ip\"");
    processor->setDeviceIpAddresses({1}, {"10.0.0.1:80"});
    ipStations.instations = {{"10.0.0.1:80", false}};
    // In instation mode device 1 is an instation, not a simulated outstation, so neither the
    // single-device nor the all-device wait arms.
    processor->waitOnConnect(1, 0);
    processor->waitOnConnect(0, 1);
    EXPECT_FALSE(processor->isReceiveWaiting());
}

}  // namespace
