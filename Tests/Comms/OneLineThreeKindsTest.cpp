// The three hardware kinds on one virtual line: a Microgate port polls as master, an SL3612 card
// answers as the simulated station and an HD717 card monitors, each with services of its own.
#include <gtest/gtest.h>

#include "Comms/AdapterFixture.h"
#include "Comms/Adapters/HD717SccDevice.h"
#include "Comms/Adapters/MicroGateSccDevice.h"
#include "Comms/Adapters/SL3612SccDevice.h"
#include "Platform/HD717Lib.h"
#include "Platform/ModuleLoader.h"
#include "Platform/SeaMacDriver.h"
#include "Utility/VendorPorts/VirtualLineVendorPort.h"
#include "Utility/VirtualLine/LinesFile.h"

namespace {

using adaptertest::AdapterFixture;

// Services of one more program instance on the line.
struct Instance {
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

class OneLineThreeKindsTest : public AdapterFixture {
protected:
    OneLineThreeKindsTest()
    {
        platform::hd717::setCardSource(nullptr);
        platform::win32::setDeviceSource(nullptr);
        platform::hd717::detachCards();
        platform::win32::detachDevices();
        lines.setLinesRoot(folder.path() / "lines");
        lines.add({vline::VendorKind::Microgate, 1, "", "A"});
        lines.add({vline::VendorKind::Seamac, 0, "SeaMAC0", "A"});
        lines.add({vline::VendorKind::Hd717, 0, "", "A"});
        const std::filesystem::path line = lines.folderOf(*lines.findSeamac("SeaMAC0"));
        seamacPort =
            VirtualLineVendorPort::attach(line, "SEAMAC-SeaMAC0", vline::Delivery::Instant);
        hd717Port = VirtualLineVendorPort::attach(line, "HD717-0", vline::Delivery::Instant);
        EXPECT_TRUE(seamacPort && hd717Port);
        platform::win32::attachDevice("SeaMAC0", seamacPort);
        platform::hd717::attachCard(0, hd717Port);
        loader.add(platform::hd717::kLibraryFileName, platform::hd717::entryPoints());
        api = std::make_shared<mgsl::SerialApi>(lines, nullptr, vline::Delivery::Instant);

        master = std::make_unique<MicroGateSccDevice>(services, api, 4800, 1);
        master->setWaits(60, 165);
        master->setLinkMode(12);
        master->reopen(12);
        secondary = std::make_unique<SL3612SccDevice>(station.holder.services(), 4800, "SeaMAC0");
        secondary->setLinkMode(13);
        secondary->reopen(13);
        monitor =
            std::make_unique<HD717SccDevice>(watcher.holder.services(), 4800, 16000000, loader);
        monitor->setMonitorSelector(1);
        SDLCFrame frame;
        monitor->snoop(frame, false);  // applies the rate change of construction
    }
    ~OneLineThreeKindsTest() override
    {
        monitor.reset();
        secondary.reset();
        master.reset();
        platform::hd717::detachCards();
        platform::win32::detachDevices();
    }

    // The station answers the next command it hears with the reply; false when none came.
    bool stationAnswers(const SDLCFrame& reply)
    {
        SDLCFrame command;
        for (int i = 0; i < 5; ++i) {
            if (secondary->snoop(command, false)) {
                return secondary->transmit(reply);
            }
        }
        return false;
    }
    bool masterReceives(SDLCFrame& frame)
    {
        for (int i = 0; i < 10; ++i) {
            if (master->receive(frame)) {
                return true;
            }
        }
        return false;
    }
    // Every good frame the monitor sees now, by type.
    std::vector<FrameType> monitored()
    {
        std::vector<FrameType> types;
        SDLCFrame frame;
        for (int i = 0; i < 6; ++i) {
            if (monitor->snoop(frame, false)) {
                types.push_back(frame.getType());
            }
        }
        return types;
    }

    vline::LinesFile lines;
    std::shared_ptr<VirtualLineVendorPort> seamacPort;
    std::shared_ptr<VirtualLineVendorPort> hd717Port;
    platform::FakeModuleLoader loader;
    std::shared_ptr<mgsl::SerialApi> api;
    Instance station{"station"};
    Instance watcher{"watcher"};
    std::unique_ptr<MicroGateSccDevice> master;
    std::unique_ptr<SL3612SccDevice> secondary;
    std::unique_ptr<HD717SccDevice> monitor;
};

TEST_F(OneLineThreeKindsTest, PollsAreAnsweredAndMonitoredAndFaultsReported)
{
    ASSERT_TRUE(master->isOpen());
    ASSERT_TRUE(secondary->isOpen());
    ASSERT_TRUE(monitor->isOpen());

    // A poll and its answer, seen by all three.
    ASSERT_TRUE(master->transmit(SDLCFrame(5, true, FrameType::SNRM, 0, 0)));
    ASSERT_TRUE(stationAnswers(SDLCFrame(5, true, FrameType::UA, 0, 0)));
    SDLCFrame reply;
    ASSERT_TRUE(masterReceives(reply));
    EXPECT_EQ(reply.getType(), FrameType::UA);
    EXPECT_EQ(monitored(), (std::vector<FrameType>{FrameType::SNRM, FrameType::UA}));
    EXPECT_TRUE(records().empty());
    EXPECT_EQ(stats().getArrayCount(CommsStatistics::Received, 5), 1u);
    EXPECT_EQ(watcher.holder.statistics().getArrayCount(CommsStatistics::Received, 5), 2u);

    // The poll is lost on its way to the station: the master times out.
    seamacPort->line().dropNext(1);
    ASSERT_TRUE(master->transmit(SDLCFrame(5, true, FrameType::RR, 0, 0)));
    EXPECT_FALSE(stationAnswers(SDLCFrame(5, true, FrameType::RR, 0, 0)));
    EXPECT_FALSE(masterReceives(reply));
    EXPECT_EQ(stats().getArrayCount(CommsStatistics::RxTimeouts, 5), 1u);
    monitored();

    // The answer arrives damaged at the master.
    api->linePort(1)->damageNext(1);
    ASSERT_TRUE(master->transmit(SDLCFrame(5, true, FrameType::RR, 0, 0)));
    ASSERT_TRUE(stationAnswers(SDLCFrame(5, true, FrameType::RR, 0, 0)));
    EXPECT_FALSE(masterReceives(reply));
    EXPECT_GE(alerts.getTotalCount(), 2);
    monitored();

    // The station changes its rate: it hears the master's next poll with a bad FCS.
    secondary->setBaudRate(9600);
    SDLCFrame command;
    secondary->snoop(command, false);  // the change is applied on the next transfer
    ASSERT_TRUE(master->transmit(SDLCFrame(5, true, FrameType::RR, 0, 0)));
    EXPECT_FALSE(stationAnswers(SDLCFrame(5, true, FrameType::RR, 0, 0)));
    EXPECT_EQ(station.summaries(LogType::InvalidFrame), std::vector<std::string>{"INVALID FRAME"});
    EXPECT_EQ(station.holder.statistics().getArrayCount(CommsStatistics::FramingErrors, 0), 1u);
    EXPECT_FALSE(masterReceives(reply));
    EXPECT_EQ(stats().getArrayCount(CommsStatistics::RxTimeouts, 5), 2u);
}

}  // namespace
