/*
 * Checks a StaticOutstation made with no owner: the identity and empty settings it starts with, a
 * name made of the geographic then the electronic address, and algorithm parameters that read the
 * same directly and through OutstationLookup.
 */
#include <gtest/gtest.h>

#include "Configuration/StaticOutstation.h"

TEST(StaticOutstationTest, StartsEmptyWithFixedIdentity)
{
    const StaticOutstation outstation(nullptr);
    EXPECT_EQ(outstation.getElectronicAddress().toString(), "000/0/000/000");
    EXPECT_EQ(outstation.getAddress(), 0);
    EXPECT_EQ(outstation.getGeographicAddress(), "");
    EXPECT_EQ(outstation.getIpAddress(), "");
    EXPECT_EQ(outstation.getOalAddress(), "");
    EXPECT_EQ(outstation.getSubnetMask(), "");
    EXPECT_EQ(outstation.getGateway(), "");
    EXPECT_EQ(outstation.getNumberOfSites(), 0);
    EXPECT_EQ(outstation.getSoftwareModification(), 1);
    EXPECT_EQ(outstation.getStoresTypeNumber(), 206);
    // The loop configuration starts as 32 zero bytes.
    EXPECT_EQ(outstation.getLoopConfiguration().getBytes(), ByteSequence(32, 0));
    EXPECT_EQ(outstation.getOwner(), nullptr);
}

TEST(StaticOutstationTest, NameIsGeographicThenElectronicAddress)
{
    StaticOutstation outstation(nullptr);
    outstation.setGeographicAddress("M25/1234A");
    outstation.setElectronicAddress(ElectronicAddress(1, 2, 5, 9));
    // The fourth address byte, 9, appears as 011 in the name, while getAddress returns 9.
    EXPECT_EQ(outstation.getName(), "M25/1234A 001/2/005/011");
    EXPECT_EQ(outstation.getAddress(), 9);
}

TEST(StaticOutstationTest, RecordsAreTheOwnedObjects)
{
    StaticOutstation outstation(nullptr);
    ByteSequence lengths(16, 0);
    lengths[5] = 2;
    outstation.getAlgorithmParameters() = AlgorithmParameters(lengths, ByteSequence({5, 2}));
    EXPECT_EQ(outstation.getAlgorithmParameters().getParameters(2), ByteSequence({5, 2}));

    // As the codec sees it through its look-up interface.
    const OutstationLookup& lookup = outstation;
    EXPECT_EQ(lookup.getAlgorithmParameterBytes(2), ByteSequence({5, 2}));
    // An algorithm with no stored parameters gives an empty sequence.
    EXPECT_TRUE(lookup.getAlgorithmParameterBytes(8).empty());

    // The OAL address is kept as the text it was given, port included.
    outstation.setOalAddress("10.0.0.9:4000");
    EXPECT_EQ(outstation.getOalAddress(), "10.0.0.9:4000");
}
