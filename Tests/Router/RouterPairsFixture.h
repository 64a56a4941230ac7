#pragma once

// Two routers in one process on the sample site: a master and a simulated-device router, each
// with its own services, station model, stations and drivers, joined by a real link. The test
// thread is both programs' GUI thread: it drains their window queues while it waits.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Comms/IpSimSlaveLookup.h"
#include "Comms/IpSlaveLookup.h"
#include "Comms/OwnedServices.h"
#include "Comms/Polled/SimSlaveLookup.h"
#include "Comms/Polled/SlaveLookup.h"
#include "Configuration/DynamicOutstation.h"
#include "Configuration/LCC.h"
#include "Configuration/Transponder.h"
#include "Logger/AlertLogger.h"
#include "Logger/LogEntry.h"
#include "Logger/Logger.h"
#include "Router/RouterTestSupport.h"
#include "Support/RecordingQueue.h"
#include "Support/WaitFor.h"
#include "Utility/FileTokenizer.h"
#include "Utility/Timestamp.h"

namespace pairstest {

// Transponder 005 of the sample site holds outstations 001 and 002; the LCC's own address is 2.
constexpr std::uint8_t kTransponder = 5;
constexpr std::uint8_t kOutstation = 1;

// One program: services, station model and router, with the station lookups every mode uses.
class Program {
public:
    explicit Program(const char* name)
        : services(options(name)),
          lcc(&window.queue),
          slaves(services.statistics()),
          simSlaves(services.statistics()),
          ipSlaves(services),
          ipSimSlaves(services, fastSimTimings()),
          router(services, &lcc, &slaves, &simSlaves, &ipSlaves, &ipSimSlaves, nullptr, nullptr)
    {
        services.eventLog().setFileLoggingSuspended(true);
        services.statistics().setPaused(false);
        services.alerts().enable();
        services.alerts().showAll();
        slaves.createStations(router);
        simSlaves.createStations(router);
    }
    ~Program()
    {
        // The IP stations report to the router: they go first.
        ipSlaves.closeAll();
        ipSlaves.stopAll();
        ipSimSlaves.disconnectAll();
        ipSimSlaves.stopAll();
        ipSlaves.deleteAll();
        ipSimSlaves.deleteAll();
    }

    void load(const std::string& path, bool ip)
    {
        FileTokenizer tokenizer(path, ',', '!');
        std::string error;
        ASSERT_TRUE(lcc.readConfiguration(tokenizer, error, ip)) << error;
    }

    // How many event-log entries carry this summary.
    std::size_t logged(const std::string& summary)
    {
        const auto entries = services.eventLog().cachedEntries();
        return static_cast<std::size_t>(
            std::count_if(entries.begin(), entries.end(),
                          [&](const auto& entry) { return entry->getSummaryText() == summary; }));
    }
    std::vector<std::string> summaries()
    {
        std::vector<std::string> texts;
        for (const auto& entry : services.eventLog().cachedEntries())
            texts.push_back(entry->getSummaryText());
        return texts;
    }

    Transponder& transponder(std::uint8_t address = kTransponder)
    {
        return *lcc.getTransponder(address);
    }
    DynamicOutstation& outstation(std::uint8_t address = kOutstation)
    {
        return *transponder().getOutstation(address);
    }

    // Whether the outstation's model holds the HIOCC1 alert of site 1 with that number.
    bool holdsAlert(std::int32_t sequenceNumber, std::uint8_t address = kOutstation)
    {
        std::array<std::uint8_t, 8> flags{};
        Timestamp time;
        std::int32_t held = -1;
        bool active = false;
        return outstation(address).getHiocc1Alert(1, flags, time, held, active) &&
               held == sequenceNumber;
    }

    // The request timer of an outstation-link row, or of a transponder/LCC kind, under the
    // router's own lock (its threads change them).
    bool osTimerRunning(int row, std::uint8_t address)
    {
        std::lock_guard lock(router.tableLock());
        return router.os(row, address).timer.isRunning();
    }
    bool tprTimerRunning(int kind, std::uint8_t address)
    {
        std::lock_guard lock(router.tableLock());
        return router.tpr(kind, address).timer.isRunning();
    }

    testsupport::RecordingQueue window;
    OwnedServices services;
    LCC lcc;
    SlaveLookup slaves;
    SimSlaveLookup simSlaves;
    IpSlaveLookup ipSlaves;
    IpSimSlaveLookup ipSimSlaves;
    routertest::TestRouter router;

private:
    static OwnedServices::Options options(const char* name)
    {
        OwnedServices::Options options;
        options.traceFileName =
            (std::filesystem::temp_directory_path() / (std::string(name) + ".mtr")).string();
        options.eventLogName = std::string(name) + ".log";
        return options;
    }
    static IpSimSlaveLookup::Timings fastSimTimings()
    {
        IpSimSlaveLookup::Timings timings;
        timings.pauseMs = 0;
        timings.station.listenRetryMs = 1;
        return timings;
    }
};

class RouterPairsFixture : public ::testing::Test {
protected:
    ~RouterPairsFixture() override { closeWindows(); }

    // Before the drivers stop: nothing may wait on a GUI thread that no longer looks.
    void closeWindows()
    {
        master.window.queue.close();
        sim.window.queue.close();
    }

    // Waits for the outcome while serving both programs' window queues.
    template <typename Outcome>
    bool waitUntil(Outcome outcome)
    {
        return testsupport::waitFor(outcome, testsupport::kDefaultDeadline, [this] {
            master.window.queue.drain();
            sim.window.queue.drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
    }

    // Each side logs what it sends once it has queued it, and may do so after the other side
    // has already answered: log counts are awaited too.
    bool logsExactly(Program& program, const std::string& summary, std::size_t count)
    {
        return waitUntil([&] { return program.logged(summary) == count; });
    }
    bool logsSome(Program& program, const std::string& summary)
    {
        return waitUntil([&] { return program.logged(summary) >= 1; });
    }

    // The sample site on both sides, neither simulating anything yet.
    void loadSampleSite()
    {
        const std::string site = (routertest::dataFolder() / "site.mot").string();
        master.load(site, false);
        sim.load(site, false);
    }

    void expectNoBadMessages()
    {
        EXPECT_EQ(master.logged("BAD MESSAGE RECEIVED"), 0u);
        EXPECT_EQ(sim.logged("BAD MESSAGE RECEIVED"), 0u);
    }

    // A request and its answer, each logged by both sides.
    void expectExchangeLogged(const std::string& request, const std::string& answer)
    {
        EXPECT_TRUE(logsSome(master, request));
        EXPECT_TRUE(logsSome(master, answer));
        EXPECT_TRUE(logsSome(sim, request));
        EXPECT_TRUE(logsSome(sim, answer));
    }

    // After the master's device modification request to the outstation: the model's answer
    // stored, the request timer stopped, both messages logged on both sides.
    void expectDeviceModificationAnswered(std::uint8_t modification, std::uint8_t storesType)
    {
        ASSERT_TRUE(waitUntil([&] { return master.outstation().isDeviceModificationKnown(); }));
        std::uint8_t storedModification = 0;
        std::uint8_t storedStoresType = 0;
        master.outstation().getDeviceModification(storedModification, storedStoresType);
        EXPECT_EQ(storedModification, modification);
        EXPECT_EQ(storedStoresType, storesType);
        EXPECT_TRUE(waitUntil([&] {
            return !master.osTimerRunning(routertest::TestRouter::kDeviceModificationRow,
                                          kOutstation);
        }));
        expectExchangeLogged("DEVICE MODIFICATION REQUEST", "DEVICE MODIFICATION REPLY");
    }

    // After the simulated device sent its alert: the master logged, stored and acknowledged it
    // once, and the device's acknowledgement timer stopped.
    void expectAlertAcknowledged(const DynamicOutstation& device, std::int32_t sequenceNumber)
    {
        // The handler logs the acknowledgement before it stops the timer.
        ASSERT_TRUE(waitUntil([&] {
            return sim.logged("ALERT ACKNOWLEDGE") == 1 && device.getAckTimerCount() == 0;
        }));
        EXPECT_TRUE(logsExactly(master, "DRASK ALERT", 1));
        EXPECT_TRUE(master.holdsAlert(sequenceNumber));
        EXPECT_TRUE(logsExactly(master, "ALERT ACKNOWLEDGE", 1));
        EXPECT_TRUE(logsExactly(sim, "ALERT ACKNOWLEDGE", 1));
    }

    Program master{"vesk-pairs-master"};
    Program sim{"vesk-pairs-sim"};
};

}  // namespace pairstest
