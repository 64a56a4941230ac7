/*
 * Tests the IP helper layer. A scoped fake replaces the process-wide helper that ipHelper()
 * returns and restores it on scope exit. Dotted IPv4 text converts both ways under strict parsing,
 * the route table parser picks default gateways, and the fake and Linux helpers report add and
 * delete outcomes. The fake records every call so tests can count them.
 */
#include "Platform/IpHelper.h"

#include <gtest/gtest.h>

#include <sstream>

TEST(IpHelper, InstalledFakeReplacesTheRealHelperUntilItGoes)
{
    platform::IpHelper* real = &platform::ipHelper();
    {
        platform::ScopedFakeIpHelper fake;
        EXPECT_EQ(&platform::ipHelper(), &fake.fake);
    }
    EXPECT_EQ(&platform::ipHelper(), real);
}

TEST(IpHelper, DottedTextsAreStrictFourPartDecimal)
{
    std::uint32_t address = 0;
    ASSERT_TRUE(platform::parseIpv4("192.168.0.5", address));
    // The first dotted part becomes the high byte: 192 is C0, and 5 is the low byte.
    EXPECT_EQ(address, 0xC0A80005u);
    EXPECT_EQ(platform::ipv4Text(address), "192.168.0.5");
    EXPECT_EQ(platform::ipv4Text(0), "0.0.0.0");
    EXPECT_EQ(platform::ipv4Text(0xFFFFFFFFu), "255.255.255.255");
    for (const char* bad : {"", "1.2.3", "1.2.3.4.5", "256.1.1.1", "1.2.3.4 ", "1..2.3", "a.b.c.d",
                            "1.2.3.0004", "-1.2.3.4"}) {
        // Setting 7 before each bad text shows that a failed parse leaves the output untouched.
        address = 7;
        EXPECT_FALSE(platform::parseIpv4(bad, address)) << bad;
        EXPECT_EQ(address, 7u) << bad;
    }
}

TEST(IpHelper, RouteTableGivesEachInterfaceItsFirstDefaultGateway)
{
    std::istringstream table(
        "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n"
        "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n"
        "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n"
        "eth0\t00000000\t020200C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n"
        "eth1\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n"
        "short line\n");
    // Only eth0's first default route counts: its gateway 010200C0, read as a little-endian word,
    // gives 192.0.2.1. The later route via 020200C0 with metric 100 is skipped, eth1, whose row
    // has a zero gateway, gets no entry, and the header and short line are ignored.
    const auto gateways = platform::defaultGatewaysFromRouteTable(table);
    ASSERT_EQ(gateways.size(), 1u);
    EXPECT_EQ(gateways.at("eth0"), "192.0.2.1");
}

TEST(IpHelper, FakeAddsListsAndDeletesOnItsAdapters)
{
    platform::FakeIpHelper fake;
    platform::AdapterRecord lan;
    lan.name = "eth0";
    lan.interfaceIndex = 2;
    fake.setAdapters({lan});

    std::uint32_t context = 0;
    EXPECT_EQ(fake.addAddress(2, 0x0A000001u, 0xFFFFFF00u, context),
              platform::AddAddressResult::Added);
    // A nonzero context identifies the added address for deleteAddress.
    EXPECT_NE(context, 0u);
    std::uint32_t again = 0;
    EXPECT_EQ(fake.addAddress(2, 0x0A000001u, 0xFFFFFF00u, again),
              platform::AddAddressResult::AlreadyExists);
    EXPECT_EQ(fake.addAddress(9, 0x0A000002u, 0xFFFFFF00u, again),
              platform::AddAddressResult::NoDevice);
    ASSERT_EQ(fake.adapters()[0].addresses.size(), 1u);
    EXPECT_EQ(fake.adapters()[0].addresses[0].address, "10.0.0.1");
    EXPECT_EQ(fake.adapters()[0].addresses[0].mask, "255.255.255.0");

    EXPECT_TRUE(fake.deleteAddress(context));
    EXPECT_FALSE(fake.deleteAddress(context));
    EXPECT_TRUE(fake.adapters()[0].addresses.empty());
    EXPECT_EQ(fake.heldCount(), 0u);
    // Failed calls are recorded as well: three adds and two deletes.
    EXPECT_EQ(fake.addCalls().size(), 3u);
    EXPECT_EQ(fake.deleteCalls().size(), 2u);
}

TEST(IpHelper, LinuxHelperRemovesOnlyWhatItAdded)
{
    platform::LinuxIpHelper helper;
    EXPECT_FALSE(helper.deleteAddress(0));
    EXPECT_FALSE(helper.deleteAddress(12345));
    // Neither an unknown interface nor a broken mask reaches the kernel.
    std::uint32_t context = 0;
    // Index 0 names no interface and the mask FFFF00FF has a gap in its ones; in both cases
    // context stays 0.
    EXPECT_EQ(helper.addAddress(0, 0x0A000001u, 0xFFFFFF00u, context),
              platform::AddAddressResult::NoDevice);
    EXPECT_EQ(helper.addAddress(1, 0x0A000001u, 0xFFFF00FFu, context),
              platform::AddAddressResult::InvalidParameter);
    EXPECT_EQ(context, 0u);
}
