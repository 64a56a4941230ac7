#include "Comms/Adapters/VendorAdapterMakers.h"

#include <gtest/gtest.h>

#include "Comms/Adapters/HD717SccDevice.h"
#include "Comms/Adapters/SL3612SccDevice.h"
#include "Comms/VendorAdapterFixture.h"

namespace {

using adaptertest::VendorAdapterFixture;

class VendorAdapterMakersTest : public VendorAdapterFixture {};

TEST_F(VendorAdapterMakersTest, TheLibraryBesideTheProgramBindsAndFindsNoCardWithoutALinesFile)
{
    // The real libHD717Lib.so of the build: every entry point is there; no lines file, no card.
    HD717SccDevice device(services, 4800, HD717SccDevice::kDefaultClockHz);
    EXPECT_TRUE(device.holdsLibrary());
    EXPECT_FALSE(device.isOpen());
}

TEST_F(VendorAdapterMakersTest, TheFactoryTakesTheFirstKindThatOpens)
{
    SccDeviceFactory factory(services);
    factory.setHardwareKinds({hd717AdapterMaker(), sl3612AdapterMaker()});

    // No card at all: the last kind is used all the same.
    SccDeviceFactory::Choice none = factory.createAtStartUp(false);
    ASSERT_TRUE(none.device);
    EXPECT_EQ(none.device->getDeviceType(), SccDeviceSL3612);
    EXPECT_FALSE(none.device->isOpen());
    none.device.reset();

    platform::win32::attachDevice("SeaMAC0", linePort("seamac"));
    SccDeviceFactory::Choice choice = factory.createAtStartUp(false);
    ASSERT_TRUE(choice.device);
    EXPECT_EQ(choice.device->getDeviceType(), SccDeviceSL3612);
    EXPECT_TRUE(choice.device->isOpen());
    EXPECT_EQ(static_cast<SL3612SccDevice&>(*choice.device).transmitWaitMs(), 165u);
}

}  // namespace
