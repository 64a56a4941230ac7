#pragma once

// A router with real serial stations (primary and simulated) on one scripted adapter, real IP
// station lookups whose stations are never connected, the sample site and a recording script
// hook: what a script-driven router needs to show the exact bytes it queues and logs.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Comms/IpSimSlaveLookup.h"
#include "Comms/IpSlaveLookup.h"
#include "Comms/OwnedServices.h"
#include "Comms/Polled/SecondaryStation.h"
#include "Comms/Polled/SimSecondaryStation.h"
#include "Comms/Polled/SimSlaveLookup.h"
#include "Comms/Polled/SlaveLookup.h"
#include "Comms/PolledStationFixture.h"
#include "Configuration/LCC.h"
#include "Logger/LogEntry.h"
#include "Logger/Logger.h"
#include "Platform/Clock.h"
#include "Router/MessageRouter.h"
#include "Router/ScriptHooks.h"
#include "Utility/FileTokenizer.h"
#include "Utility/TextHelpers.h"
#include "Support/SourceTree.h"

namespace scriptedtest {

using polledtest::bytesOf;

// What the router told the script.
class RecordingHooks : public ScriptHooks {
public:
    struct Transmitted {
        std::uint8_t address;
        MessageTag tag;
        std::string hex;
    };
    struct Received {
        std::uint8_t address;
        std::string hex;
    };

    void noteTransmittedMessage(std::uint8_t address, MessageTag tag,
                                const ByteSequence& message) override
    {
        transmitted.push_back({address, tag, bytesToHex(message)});
    }
    void noteLinkActivity(std::uint8_t, MessageTag, bool) override {}
    void receiveMessage(std::uint8_t address, const ByteSequence& message) override
    {
        received.push_back({address, bytesToHex(message)});
    }
    void deviceNotResponding(std::uint8_t address) override { notResponding.push_back(address); }
    bool usesConfiguration() const override { return true; }
    std::uint8_t getTransponderAddress() const override { return 0; }

    std::vector<Transmitted> transmitted;
    std::vector<Received> received;
    std::vector<std::uint8_t> notResponding;
};

inline std::filesystem::path dataFolder()
{
    return testsupport::sourceRoot() / "Data";
}

// The sample site's transponder 5 has outstations 1 and 2 (outstation 2 reports two sites).
constexpr std::uint8_t kTransponder = 5;

class ScriptedRouterFixture : public ::testing::Test {
protected:
    ScriptedRouterFixture()
        : services(polledtest::servicesOptions("vesk-router-scripted")),
          adapter(services),
          slaves(services.statistics()),
          simSlaves(services.statistics()),
          ipSlaves(services),
          ipSimSlaves(services),
          router(services, &lcc, &slaves, &simSlaves, &ipSlaves, &ipSimSlaves, nullptr, nullptr)
    {
        services.eventLog().setFileLoggingSuspended(true);
        services.statistics().setPaused(false);
        slaves.createStations(router);
        slaves.setSccDevice(&adapter);
        simSlaves.createStations(router);
        simSlaves.setSccDevice(&adapter);
        router.setProcessor(&hooks);
    }

    void loadSite()
    {
        FileTokenizer tokenizer((dataFolder() / "site.mot").string(), ',', '!');
        std::string error;
        ASSERT_TRUE(lcc.readConfiguration(tokenizer, error, false)) << error;
    }

    // A primary-side station in the poll list with its link up.
    SecondaryStation* connectedPrimary(std::uint8_t address, bool outstation)
    {
        slaves.addToPollList(address, outstation);
        SecondaryStation* station = slaves.getStation(address);
        adapter.reply(hex(address) + " 73");
        while (!station->pollOnce(nullptr)) {
        }
        adapter.sent();
        return station;
    }
    // The frame the primary sends next, its I-frame acknowledged by an RR.
    std::vector<std::string> primaryTurn(SecondaryStation* station)
    {
        adapter.reply(hex(station->getAddress()) + " 31");
        for (int step = 0; step < 50 && !station->pollOnce(nullptr); ++step) {
        }
        return adapter.sent();
    }

    // A simulated station of the kind, active with its link up.
    SimSecondaryStation* connectedSim(std::uint8_t address, std::int32_t kind)
    {
        simSlaves.activate(address, kind);
        SimSecondaryStation* station = simSlaves.getStation(address);
        station->activate();
        station->handleFrame(polledtest::frameOf(hex(address) + " 93"));
        adapter.sent();
        return station;
    }
    // What the simulated station answers the next poll, which acknowledges all it sent so far.
    std::vector<std::string> simPoll(SimSecondaryStation* station)
    {
        const SDLCFrame poll(station->getAddress(), true, FrameType::RR, station->getVs(), 0);
        station->handleFrame(poll);
        return adapter.sent();
    }

    std::vector<std::shared_ptr<const LogEntry>> records()
    {
        return services.eventLog().cachedEntries();
    }
    // Summary texts of the SYSTEM records, with their detail.
    std::vector<std::string> systemRecords()
    {
        std::vector<std::string> texts;
        for (const auto& entry : records())
            if (entry->getType() == LogType::System)
                texts.push_back(entry->getSummaryText() + " | " + entry->getDetail());
        return texts;
    }

    static std::string hex(std::uint8_t byte) { return bytesToHex(ByteSequence{byte}); }

    platform::ScopedFakeTicks ticks{70000u};
    OwnedServices services;
    polledtest::ScriptedAdapter adapter;
    LCC lcc{nullptr};
    SlaveLookup slaves;
    SimSlaveLookup simSlaves;
    IpSlaveLookup ipSlaves;
    IpSimSlaveLookup ipSimSlaves;
    RecordingHooks hooks;
    MessageRouter router;
};

}  // namespace scriptedtest
