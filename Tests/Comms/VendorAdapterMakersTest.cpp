#include "Comms/Adapters/VendorAdapterMakers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "Comms/Adapters/HD717SccDevice.h"
#include "Comms/Adapters/HardwareAdapterKinds.h"
#include "Comms/Adapters/MicroGateSccDevice.h"
#include "Comms/Adapters/SL3612SccDevice.h"
#include "Comms/VendorAdapterFixture.h"
#include "Support/RunWithin.h"
#include "Utility/VendorPorts/VirtualLineVendorPort.h"
#include "Utility/VirtualLine/LinesFile.h"

namespace {

using adaptertest::VendorAdapterFixture;
namespace hd717 = platform::hd717;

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

// The program's start-up over a lines file with HD717, SEAMAC and MGSL rows: the stand-ins list
// their cards from the file on first use (the HD717 library in-process here, bound through a
// loader of the test's), and ports other programs hold are passed over.
class StartUpOverALinesFile : public VendorAdapterFixture {
protected:
    StartUpOverALinesFile()
    {
        lines.setLinesRoot(folder.path() / "lines");
        EXPECT_TRUE(lines.read(folder.write("VESK.LINES", "HD717, 0, bench\n"
                                                          "SEAMAC, SeaMAC0, bench\n"
                                                          "MGSL, 1, bench\n")));
        loader.add(hd717::kLibraryFileName, hd717::entryPoints());
        platform::win32::setDeviceSource(
            [this] { return vendorports::seamacDevicesOf(lines, vline::Delivery::Instant); });
        hd717::setCardSource(
            [this] { return vendorports::hd717CardsOf(lines, vline::Delivery::Instant); });
        api = std::make_shared<mgsl::SerialApi>(lines, nullptr, vline::Delivery::Instant);
        factory.setHardwareKinds(
            {hd717AdapterMaker(loader), sl3612AdapterMaker(), microGateAdapterMaker(api, 1)});
    }
    ~StartUpOverALinesFile() override
    {
        platform::win32::setDeviceSource(nullptr);
        hd717::setCardSource(nullptr);
    }

    // Another program holding a port of the line.
    void holdElsewhere(const std::string& port)
    {
        vline::PortOptions options;
        options.delivery = vline::Delivery::Instant;
        auto& held = others.emplace_back(std::make_unique<vline::VirtualLinePort>());
        ASSERT_EQ(held->attach(bench(), port, options), vline::AttachResult::Attached);
    }
    std::filesystem::path bench() const { return folder.path() / "lines" / "bench"; }
    bool bound(const std::string& port) const
    {
        return std::filesystem::exists(bench() / (port + ".sock"));
    }

    SccDeviceFactory::Choice startUp()
    {
        SccDeviceFactory::Choice choice;
        testsupport::runWithin("the start-up choice of the adapter",
                               [&] { choice = factory.createAtStartUp(false); });
        return choice;
    }

    vline::LinesFile lines;
    platform::FakeModuleLoader loader;
    std::shared_ptr<mgsl::SerialApi> api;
    SccDeviceFactory factory{services};
    std::vector<std::unique_ptr<vline::VirtualLinePort>> others;
};

TEST_F(StartUpOverALinesFile, EndsWithTheFirstKindWhoseCardIsFreeAndLeavesTheOthersFree)
{
    struct Case {
        std::vector<std::string> heldElsewhere;
        std::int32_t chosen;
        bool open;
        std::string inUse;  // what the adapter chosen says another program holds
    };
    const Case cases[] = {
        {{}, SccDeviceHD717, true, ""},
        {{"HD717-0"}, SccDeviceSL3612, true, ""},
        {{"HD717-0", "SEAMAC-SeaMAC0"}, SccDeviceMicroGate, true, ""},
        {{"HD717-0", "SEAMAC-SeaMAC0", "mgsl-1"}, SccDeviceMicroGate, false,
         "MicroGate SyncLink USB port 1"},
    };
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.heldElsewhere.size()) + " held elsewhere";
        others.clear();
        hd717::detachCards();
        platform::win32::detachDevices();
        for (const std::string& port : c.heldElsewhere)
            holdElsewhere(port);

        SccDeviceFactory::Choice choice = startUp();
        ASSERT_TRUE(choice.device) << what;
        EXPECT_EQ(choice.device->getDeviceType(), c.chosen) << what;
        EXPECT_EQ(choice.device->isOpen(), c.open) << what;
        EXPECT_EQ(choice.device->portInUse(), c.inUse) << what;
        // Only the adapter chosen holds its card; the kinds tried before let theirs go.
        const std::string chosenPort = c.chosen == SccDeviceHD717    ? "HD717-0"
                                       : c.chosen == SccDeviceSL3612 ? "SEAMAC-SeaMAC0"
                                                                     : "mgsl-1";
        for (const std::string port : {"HD717-0", "SEAMAC-SeaMAC0", "mgsl-1"}) {
            const bool elsewhere = std::find(c.heldElsewhere.begin(), c.heldElsewhere.end(),
                                             port) != c.heldElsewhere.end();
            if (!elsewhere)
                EXPECT_EQ(bound(port), port == chosenPort) << what << " " << port;
        }
        choice.device.reset();
        // Gone, the adapter lets its card go too.
        others.clear();
        EXPECT_FALSE(bound("HD717-0") || bound("SEAMAC-SeaMAC0") || bound("mgsl-1")) << what;
    }
}

// Each kind says when its card did not open because another program holds it.
TEST_F(StartUpOverALinesFile, AnAdapterWhoseCardAnotherProgramHoldsSaysSo)
{
    holdElsewhere("HD717-0");
    holdElsewhere("SEAMAC-SeaMAC0");
    holdElsewhere("mgsl-1");
    HD717SccDevice hd717Card(services, 4800, HD717SccDevice::kDefaultClockHz, loader);
    EXPECT_FALSE(hd717Card.isOpen());
    EXPECT_EQ(hd717Card.portInUse(), "Elan HD717 PCMCIA");
    SL3612SccDevice seamac(services, 4800, "SeaMAC0");
    EXPECT_FALSE(seamac.isOpen());
    EXPECT_EQ(seamac.portInUse(), "Sealevel SL3612 PCMCIA SeaMAC0");
    MicroGateSccDevice microgate(services, api, 4800, 1);
    EXPECT_FALSE(microgate.isOpen());
    EXPECT_EQ(microgate.portInUse(), "MicroGate SyncLink USB port 1");

    // Let go, the cards open at the next try and nothing is said any more.
    others.clear();
    hd717Card.reopen(10);
    EXPECT_TRUE(hd717Card.isOpen());
    EXPECT_EQ(hd717Card.portInUse(), "");
    seamac.reopen(10);
    EXPECT_TRUE(seamac.isOpen());
    EXPECT_EQ(seamac.portInUse(), "");
    microgate.reopen(10);
    EXPECT_TRUE(microgate.isOpen());
    EXPECT_EQ(microgate.portInUse(), "");

    // A card absent altogether is no card in use.
    MicroGateSccDevice absent(services, api, 4800, 7);
    EXPECT_FALSE(absent.isOpen());
    EXPECT_EQ(absent.portInUse(), "");
}

}  // namespace
