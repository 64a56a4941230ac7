// The simulated transponder's step as the simulation poll driver runs it every 60 ms: a walk over
// the 254 transponder addresses that steps one simulated outstation of each transponder in NORMAL
// mode. Time stands still, so nothing falls due and only the walk and the steps are measured.
//
// transponderStep/N: the sample site's two transponders with N simulated outstations each; the
// cost per call should not grow with N. lccStep/N: the same behind the simulated LCC, with N
// simulated transponders of one outstation each.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "Comms/OwnedServices.h"
#include "Configuration/DynamicOutstation.h"
#include "Configuration/LCC.h"
#include "Configuration/Transponder.h"
#include "Platform/Clock.h"
#include "Protocol/Transponder/StationStatus.h"
#include "Router/MessageRouter.h"
#include "Utility/FileTokenizer.h"
#include "Support/SourceTree.h"

namespace {

OwnedServices::Options servicesOptions()
{
    OwnedServices::Options options;
    options.traceFileName =
        (std::filesystem::temp_directory_path() / "vesk-sim-service-bench.mtr").string();
    options.eventLogName = "vesk-sim-service-bench.log";
    return options;
}

std::string sampleSite()
{
    return (testsupport::sourceRoot() / "Data" / "site.mot")
        .string();
}

struct Site {
    Site()
    {
        services.eventLog().setFileLoggingSuspended(true);
        FileTokenizer tokenizer(sampleSite(), ',', '!');
        std::string error;
        lcc.readConfiguration(tokenizer, error, false);
    }
    void addOutstations(Transponder& transponder, int count)
    {
        for (int address = 1; address <= count; ++address) {
            auto device = std::make_shared<DynamicOutstation>(
                &transponder, static_cast<std::uint8_t>(address), nullptr, 60, 30, 30, 30, &lcc);
            transponder.addSimOutstation(device);
        }
        transponder.setSiteDataReceived(true);
    }

    platform::ScopedFakeTicks ticks{100000u};
    OwnedServices services{servicesOptions()};
    LCC lcc{nullptr};
    MessageRouter router{services, &lcc, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
};

void transponderStep(benchmark::State& state)
{
    Site site;
    for (std::uint8_t address : site.lcc.getTransponderAddresses()) {
        Transponder& transponder = *site.lcc.getTransponder(address);
        site.addOutstations(transponder, static_cast<int>(state.range(0)));
        StationStatus status;
        transponder.getStationStatus(status);
        status.setStatusByte2(0x01);
        transponder.setStationStatus(status);
    }
    site.router.setTransponderSimulationMode(false);
    for (auto _ : state)
        site.router.sendSimTransponderTrafficData();
}
BENCHMARK(transponderStep)->Arg(1)->Arg(16)->Arg(128);

void lccStep(benchmark::State& state)
{
    Site site;
    for (int address = 1; address <= state.range(0); ++address) {
        auto transponder = std::make_shared<Transponder>(
            &site.lcc, nullptr, static_cast<std::uint8_t>(address), "[UNDEFINED]");
        site.lcc.addSimTransponder(transponder);
        site.addOutstations(*transponder, 1);
    }
    site.router.setLccSimulationMode(site.lcc.getAddress());
    for (auto _ : state)
        site.router.sendSimLccQueuedTrafficData();
}
BENCHMARK(lccStep)->Arg(1)->Arg(64)->Arg(254);

}  // namespace

BENCHMARK_MAIN();
