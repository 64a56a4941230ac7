#pragma once

// The three hardware kinds on one virtual line in instant delivery: a Microgate port (the master,
// on the fixture's own services), an SL3612 card (the station) and an HD717 card (the monitor),
// each of the other two with services of its own.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Comms/AdapterFixture.h"
#include "Comms/Adapters/HD717SccDevice.h"
#include "Comms/Adapters/MicroGateSccDevice.h"
#include "Comms/Adapters/SL3612SccDevice.h"
#include "Platform/HD717Lib.h"
#include "Platform/ModuleLoader.h"
#include "Platform/SeaMacDriver.h"
#include "Utility/VendorPorts/VirtualLineVendorPort.h"
#include "Utility/VirtualLine/LinesFile.h"

namespace adaptertest {

// Services of one more program instance on the line.
struct Instance {
    // The options are built by a lambda inside the member initializer, so the event log is named
    // from the instance: "station" gives "station.log".
    explicit Instance(const std::string& name)
        : holder([&] {
              OwnedServices::Options options;
              options.eventLogName = name + ".log";
              return options;
          }())
    {
        holder.eventLog().setFileLoggingSuspended(true);
        holder.alerts().enable();
        holder.alerts().showAll();
    }
    // Collects the summary texts of the cached entries of one type, in cache order. The result is
    // empty when no entry matches.
    std::vector<std::string> summaries(LogType type)
    {
        std::vector<std::string> found;
        for (const auto& entry : holder.eventLog().cachedEntries()) {
            if (entry->getType() == type) {
                found.push_back(entry->getSummaryText());
            }
        }
        return found;
    }
    OwnedServices holder;
};

class ThreeKindsLineFixture : public AdapterFixture {
protected:
    ThreeKindsLineFixture()
    {
        // Clearing the sources and detaching first keeps cards and devices left by an earlier test
        // out of this line.
        platform::hd717::setCardSource(nullptr);
        platform::win32::setDeviceSource(nullptr);
        platform::hd717::detachCards();
        platform::win32::detachDevices();
        lines.setLinesRoot(folder.path() / "lines");
        // All three rows name line "A". The Microgate row has index 1, the same port number the
        // master is built with below.
        lines.add({vline::VendorKind::Microgate, 1, "", "A"});
        lines.add({vline::VendorKind::Seamac, 0, "SeaMAC0", "A"});
        lines.add({vline::VendorKind::Hd717, 0, "", "A"});
        // The SEAMAC row's folder is the line folder. Attaching both vendor ports there puts the
        // station and the monitor on the master's line.
        const std::filesystem::path line = lines.folderOf(*lines.findSeamac("SeaMAC0"));
        seamacPort =
            VirtualLineVendorPort::attach(line, "SEAMAC-SeaMAC0", vline::Delivery::Instant);
        hd717Port = VirtualLineVendorPort::attach(line, "HD717-0", vline::Delivery::Instant);
        EXPECT_TRUE(seamacPort && hd717Port);
        platform::win32::attachDevice("SeaMAC0", seamacPort);
        platform::hd717::attachCard(0, hd717Port);
        // With the entry points in the loader, the HD717 device binds its library in-process
        // instead of from a file.
        loader.add(platform::hd717::kLibraryFileName, platform::hd717::entryPoints());
        api = std::make_shared<mgsl::SerialApi>(lines, nullptr, vline::Delivery::Instant);

        // The master uses the fixture's own services, a rate of 4800 and Microgate port 1, which
        // matches the row added above.
        master = std::make_unique<MicroGateSccDevice>(services, api, 4800, 1);
        master->setWaits(60, 165);
        master->setLinkMode(12);
        master->reopen(12);
        // The station is opened on the SeaMAC0 device attached above, and its events go to the
        // station instance's services.
        secondary = std::make_unique<SL3612SccDevice>(station.holder.services(), 4800, "SeaMAC0");
        secondary->setLinkMode(13);
        secondary->reopen(13);
        monitor =
            std::make_unique<HD717SccDevice>(watcher.holder.services(), 4800, 16000000, loader);
        monitor->setMonitorSelector(1);
        SDLCFrame frame;
        monitor->snoop(frame, false);  // applies the rate change of construction
    }
    // The devices are reset explicitly because the destructor body runs before the members are
    // destroyed. Without this, the detach calls would run while the devices still hold their
    // ports.
    ~ThreeKindsLineFixture() override
    {
        monitor.reset();
        secondary.reset();
        master.reset();
        platform::hd717::detachCards();
        platform::win32::detachDevices();
    }

    vline::LinesFile lines;
    std::shared_ptr<VirtualLineVendorPort> seamacPort;
    std::shared_ptr<VirtualLineVendorPort> hd717Port;
    platform::FakeModuleLoader loader;
    std::shared_ptr<mgsl::SerialApi> api;
    // Declared before the devices, so the station and watcher are destroyed after the adapters
    // that use their services.
    Instance station{"station"};
    Instance watcher{"watcher"};
    std::unique_ptr<MicroGateSccDevice> master;
    std::unique_ptr<SL3612SccDevice> secondary;
    std::unique_ptr<HD717SccDevice> monitor;
};

}  // namespace adaptertest
