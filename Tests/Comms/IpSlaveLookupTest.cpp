/*
 * Tests how IpSlaveLookup and IpSimSlaveLookup build one station per configured outstation or per
 * LCC, keyed by endpoint text, and how they add gateway addresses through a fake IP helper.
 * FakeOutstations supplies real StaticOutstation objects and FakeLcc supplies fixed LCC settings.
 * The fixture gives the helper three fake adapters and renders each add call as text for
 * comparison. Failures come back as problem strings instead of stopping the build, a duplicate
 * endpoint keeps the first station, and finds must keep working from another thread while the
 * lookup is rebuilt.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Comms/IpSimSlaveLookup.h"
#include "Comms/IpSlaveLookup.h"
#include "Comms/OwnedServices.h"
#include "Configuration/IpDeviceSource.h"
#include "Configuration/StaticOutstation.h"
#include "IpStationTestSupport.h"
#include "Protocol/Records/ElectronicAddress.h"

namespace {

// A transponder's configured outstations as the builders read them: real StaticOutstation
// objects in a map.
class FakeOutstations : public ConfiguredOutstations {
public:
    // Each outstation gets electronic address 1.2.3.address and OAL address
    // 127.0.1.<address>:20000. A second add with the same address replaces the map entry and frees
    // the earlier object, so a reference returned before then no longer refers to a live object.
    StaticOutstation& add(std::uint8_t address, const std::string& ip,
                          const std::string& gateway = "0.0.0.0",
                          const std::string& mask = "255.255.255.0")
    {
        auto outstation = std::make_unique<StaticOutstation>(nullptr);
        outstation->setElectronicAddress(ElectronicAddress(1, 2, 3, address));
        outstation->setIpAddress(ip);
        outstation->setGateway(gateway);
        outstation->setSubnetMask(mask);
        outstation->setOalAddress("127.0.1." + std::to_string(address) + ":20000");
        // The reference is taken before the move, which empties the unique_ptr; the object itself
        // stays where it is, now owned by the map.
        StaticOutstation& ref = *outstation;
        m_outstations[address] = std::move(outstation);
        return ref;
    }
    StaticOutstation* getStaticOutstation(std::uint8_t address) const override
    {
        const auto found = m_outstations.find(address);
        return found == m_outstations.end() ? nullptr : found->second.get();
    }
    // Scans in ascending address order and returns the first match, so when two outstations share
    // IP text the lower address is found.
    StaticOutstation* getStaticOutstationByIpAddress(const std::string& ip) const override
    {
        for (const auto& entry : m_outstations)
            if (entry.second->getIpAddress() == ip)
                return entry.second.get();
        return nullptr;
    }

private:
    std::map<std::uint8_t, std::unique_ptr<StaticOutstation>> m_outstations;
};

// Fixed LCC settings with address 0x0A; only gateway can change, so a test can set it to 0.0.0.0.
class FakeLcc : public LccIpSettings {
public:
    std::uint8_t getAddress() const override { return 0x0A; }
    std::string getLccEndpointText() const override { return "127.0.0.20:10011"; }
    std::string getLccGateway() const override { return gateway; }
    std::string getLccSubnetMask() const override { return "255.255.0.0"; }
    std::string gateway = "127.0.0.21";
};

class IpSlaveLookupTest : public ::testing::Test {
protected:
    OwnedServices services;
    iptest::FakeIpRouter router;
    IpSlaveLookupTest() { helper.fake.setAdapters(iptest::fakeAdapters(3)); }

    std::vector<std::string> added() const
    {
        std::vector<std::string> calls;
        for (const auto& call : helper.fake.addCalls())
            calls.push_back(formatIpAddress(call.address) + "/" + formatIpAddress(call.mask) + "@" +
                            std::to_string(call.interfaceIndex));
        return calls;
    }

    platform::ScopedFakeIpHelper helper;
    FakeOutstations outstations;
};

TEST_F(IpSlaveLookupTest, OneStationPerConfiguredOutstationKeyedByItsIpAddress)
{
    outstations.add(3, "127.0.0.3:10001");
    outstations.add(200, "127.0.0.200:10001");
    IpSlaveLookup lookup(services);
    EXPECT_TRUE(lookup.createFromOutstations(outstations, &router, false, "0.0.0.0", 0).empty());
    EXPECT_EQ(lookup.endpoints(),
              (std::vector<std::string>{"127.0.0.200:10001", "127.0.0.3:10001"}));
    const auto station = lookup.find("127.0.0.3:10001");
    ASSERT_TRUE(station);
    EXPECT_EQ(station->getAddress(), 3);
    EXPECT_EQ(station->getFrameKind(), 0);
    EXPECT_EQ(lookup.find("127.0.0.200:10001")->getAddress(), 200);
    EXPECT_TRUE(added().empty());
}

TEST_F(IpSlaveLookupTest, GatewaysAreAddedUnlessNoneAndFailuresComeBackAsProblems)
{
    outstations.add(3, "127.0.0.3:10001", "0.0.0.0");
    outstations.add(4, "127.0.0.4:10001", "10.0.0.4");
    outstations.add(5, "127.0.0.5:10001", "10.0.0.500");  // no address: refused
    IpSlaveLookup lookup(services);
    const auto problems = lookup.createFromOutstations(outstations, &router, true, "127.0.0.9", 2);
    EXPECT_EQ(added(), std::vector<std::string>{"10.0.0.4/255.255.255.0@3"});
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0],
              "ERROR --- Unable to add ip address to adaptor, One or more of the parameters is "
              "invalid");
    EXPECT_EQ(lookup.size(), 3u);
    EXPECT_EQ(lookup.find("127.0.0.3:10001")->getLocalAddress(), "0.0.0.0");
    EXPECT_EQ(lookup.find("127.0.0.4:10001")->getLocalAddress(), "127.0.0.9");
    EXPECT_EQ(lookup.find("127.0.0.5:10001")->getLocalAddress(), "0.0.0.0");

    const std::uint32_t context = lookup.find("127.0.0.4:10001")->getAdapterContext();
    lookup.removeAllLocalAddresses();
    EXPECT_EQ(helper.fake.deleteCalls(), std::vector<std::uint32_t>{context});
    EXPECT_EQ(helper.fake.heldCount(), 0u);
}

// The second outstation shares the endpoint, so it is reported and skipped and the first one,
// address 3, is kept. IpSimSlaveLookup reports the same problem text and returns 1, its number of
// stations built.
TEST_F(IpSlaveLookupTest, DuplicateEndpointKeepsTheFirstStation)
{
    outstations.add(3, "127.0.0.3:10001");
    outstations.add(200, "127.0.0.3:10001");
    IpSlaveLookup lookup(services);
    const auto problems = lookup.createFromOutstations(outstations, &router, false, "0.0.0.0", 0);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0], "Duplicate IP address 127.0.0.3:10001: outstation 310 not added");
    ASSERT_EQ(lookup.size(), 1u);
    EXPECT_EQ(lookup.find("127.0.0.3:10001")->getAddress(), 3);

    IpSimSlaveLookup sims(services);
    std::vector<std::string> simProblems;
    EXPECT_EQ(sims.createFromOutstations(outstations, &router, simProblems), 1);
    EXPECT_EQ(simProblems, problems);
    EXPECT_EQ(sims.find("127.0.0.3:10001")->getAddress(), 3);
}

// createFromConfiguration keys the station by the OAL address instead of the IP text. It adds no
// local address even though the outstation has a gateway.
TEST_F(IpSlaveLookupTest, OalModeKeysByOalAddressWithoutLocalAddresses)
{
    outstations.add(7, "127.0.0.7:10001", "10.0.0.7");
    IpSlaveLookup lookup(services);
    EXPECT_TRUE(lookup.createFromConfiguration(outstations, &router).empty());
    EXPECT_EQ(lookup.endpoints(), std::vector<std::string>{"127.0.1.7:20000"});
    EXPECT_TRUE(added().empty());
}

TEST_F(IpSlaveLookupTest, LccLookupHoldsOneStationFramingWith8000)
{
    FakeLcc lcc;
    IpSlaveLookup lookup(services);
    outstations.add(3, "127.0.0.3:10001");
    lookup.createFromOutstations(outstations, &router, false, "0.0.0.0", 0);
    EXPECT_TRUE(lookup.createFromLcc(lcc, &router, true, "127.0.0.21", 1).empty());
    ASSERT_EQ(lookup.size(), 1u);
    const auto station = lookup.find("127.0.0.20:10011");
    ASSERT_TRUE(station);
    EXPECT_EQ(station->getFrameKind(), 1);
    EXPECT_EQ(station->getAddress(), 0x0A);
    EXPECT_EQ(added(), std::vector<std::string>{"127.0.0.21/255.255.0.0@2"});

    lcc.gateway = "0.0.0.0";
    lookup.createFromLcc(lcc, &router, true, "127.0.0.21", 1);
    EXPECT_EQ(added().size(), 1u);
}

// add and insert both refuse an endpoint already present and leave the existing station in place.
// remove returns the removed pointer, or a null one for an unknown endpoint, and that pointer
// keeps the station alive after the lookup drops it. The sim lookup follows the same add rule, and
// remove empties it.
TEST_F(IpSlaveLookupTest, AddInsertRemoveFind)
{
    IpSlaveLookup lookup(services);
    EXPECT_TRUE(lookup.add(5, "127.0.0.5:1", &router, 0));
    const auto first = lookup.find("127.0.0.5:1");
    EXPECT_FALSE(lookup.add(6, "127.0.0.5:1", &router, 1));
    EXPECT_EQ(lookup.find("127.0.0.5:1"), first);
    EXPECT_EQ(first->getAddress(), 5);

    auto other = std::make_shared<IpSecondaryStation>("127.0.0.6:1", 6, &router, services, 0);
    EXPECT_TRUE(lookup.insert("127.0.0.6:1", other));
    EXPECT_FALSE(lookup.insert("127.0.0.6:1", other));
    EXPECT_FALSE(lookup.remove("127.0.0.7:1"));
    const auto taken = lookup.remove("127.0.0.6:1");
    EXPECT_EQ(taken, other);
    EXPECT_FALSE(lookup.find("127.0.0.6:1"));
    EXPECT_EQ(taken->getAddress(), 6);  // alive with its new owner

    IpSimSlaveLookup sims(services);
    EXPECT_TRUE(sims.add(5, "127.0.0.5:1", &router));
    EXPECT_FALSE(sims.add(6, "127.0.0.5:1", &router));
    EXPECT_EQ(sims.find("127.0.0.5:1")->getAddress(), 5);
    EXPECT_TRUE(sims.remove("127.0.0.5:1"));
    EXPECT_EQ(sims.size(), 0u);
}

// A finder thread keeps looking up all 16 endpoints and sending through what it finds, while the
// main thread rebuilds, starts and connects the lookup five times. Each station is used only
// through the pointer find returned. At least one matching find must succeed, and the last build
// holds 16 stations.
TEST_F(IpSlaveLookupTest, FindsRunSafelyDuringRebuilds)
{
    for (int address = 1; address <= 16; ++address)
        outstations.add(static_cast<std::uint8_t>(address),
                        "127.0.0." + std::to_string(address) + ":10001");
    IpSlaveLookup::Timings timings;
    timings.station.cycleSleepMs = 1;
    IpSlaveLookup lookup(services, timings);
    std::atomic<bool> done{false};
    std::atomic<int> found{0};
    std::thread finder([&] {
        while (!done.load()) {
            for (int address = 1; address <= 16; ++address) {
                if (auto station = lookup.find("127.0.0." + std::to_string(address) + ":10001")) {
                    station->send(ByteSequence{0x11});
                    found += station->getAddress() == address ? 1 : 0;
                }
            }
        }
    });
    for (int round = 0; round < 5; ++round) {
        lookup.createFromOutstations(outstations, &router, false, "0.0.0.0", 0);
        lookup.startAll();
        lookup.connectAll();
    }
    done = true;
    finder.join();
    EXPECT_GT(found.load(), 0);
    EXPECT_EQ(lookup.size(), 16u);
    lookup.closeAll();
    lookup.stopAll();
}

// pauseMs 0 and listenRetryMs 1 keep the waits short. restartAll must bring every station to
// Accept, and disconnectAll must bring each back to Idle, checked endpoint by endpoint.
TEST_F(IpSlaveLookupTest, SimulatedStationsListenAndDisconnectTogether)
{
    outstations.add(3, iptest::freeEndpoint(3));
    outstations.add(4, iptest::freeEndpoint(4));
    IpSimSlaveLookup::Timings timings;
    timings.pauseMs = 0;
    timings.station.listenRetryMs = 1;
    IpSimSlaveLookup sims(services, timings);
    std::vector<std::string> problems;
    ASSERT_EQ(sims.createFromOutstations(outstations, &router, problems), 2);
    sims.startAll();
    sims.restartAll();
    for (const auto& endpoint : sims.endpoints()) {
        const auto station = sims.find(endpoint);
        ASSERT_TRUE(testsupport::waitFor(
            [&] { return station->getState() == IpSimSecondaryStation::Accept; }));
    }
    sims.disconnectAll();
    for (const auto& endpoint : sims.endpoints()) {
        const auto station = sims.find(endpoint);
        ASSERT_TRUE(testsupport::waitFor(
            [&] { return station->getState() == IpSimSecondaryStation::Idle; }));
    }
    sims.stopAll();
}

}  // namespace
