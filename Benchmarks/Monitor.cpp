// The HDLC monitor: frames per second through the reassembly list and through a whole monitor
// pass, with 1000 stale partial messages (first packets whose rest was lost) in the list. The
// stale messages sit on other stations, or on the monitored stations themselves, where every
// frame has to be compared with each of them.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Comms/FakeMonitorAdapter.h"
#include "Comms/Monitor/SDLCDecoder.h"
#include "Comms/Monitor/SnoopDriver.h"
#include "Comms/OwnedServices.h"
#include "Configuration/LCC.h"
#include "Protocol/Frames/MessagePacketizer.h"
#include "Protocol/Frames/SDLCFrame.h"
#include "Utility/FileTokenizer.h"
#include "Support/SourceTree.h"

namespace {

constexpr int kStalePartials = 1000;

ByteSequence firstPacketOf(std::uint8_t code)
{
    ByteSequence message{code};
    for (int i = 0; i < 100; ++i)
        message.append(static_cast<std::uint8_t>(i));
    MessagePacketizer packetizer(message);
    ByteSequence packet;
    packetizer.nextPacket(packet);
    return packet;
}

// Stale partials: on the traffic's own stations 1 and 2 (sameStations) or on 10 to 209, with
// codes the traffic does not use. Every comparison raises a partial's expected number, so the
// numbers of the partials of one station and code are spread so that none continues another.
std::vector<SDLCFrame> staleFrames(bool sameStations)
{
    std::vector<SDLCFrame> frames;
    for (int i = 0; i < kStalePartials; ++i) {
        std::uint8_t address = 0;
        int code = 0;
        std::uint32_t number = 0;
        if (sameStations) {
            address = static_cast<std::uint8_t>(1 + i % 2);
            const int k = i / 2;
            code = 0x02 + k % 100;
            if (code >= 0x20)
                ++code;
            number = static_cast<std::uint32_t>(2 * (k / 100)) % 8;
        } else {
            address = static_cast<std::uint8_t>(10 + i % 200);
            code = 0x40 + i / 200;
        }
        frames.emplace_back(address, true, FrameType::INFO, number, number,
                            firstPacketOf(static_cast<std::uint8_t>(code)));
    }
    return frames;
}

// The live traffic: a poll, an UPDATE TIME and a DEVICE MODIFICATION REPLY per station.
std::vector<SDLCFrame> liveFrames()
{
    std::vector<SDLCFrame> frames;
    for (std::uint8_t address : {1, 2}) {
        frames.emplace_back(address, true, FrameType::RR, 0, 0);
        frames.emplace_back(address, true, FrameType::INFO, 0, 0,
                            ByteSequence({0x01, 0x17, 0x3B, 0x3B}));
        frames.emplace_back(address, true, FrameType::INFO, 1, 1, ByteSequence({0x20, 0x0A, 0xFF}));
    }
    return frames;
}

void BM_ReassemblyWithStalePartials(benchmark::State& state)
{
    SDLCDecoder decoder;
    bool complete = false;
    ByteSequence bytes;
    for (const SDLCFrame& frame : staleFrames(state.range(0) != 0))
        decoder.decodeOutstationFrame(frame, complete, bytes, nullptr);
    if (decoder.getNumberOfAssemblers() != kStalePartials)
        state.SkipWithError("the stale partial messages did not all stay");
    const std::vector<SDLCFrame> live = liveFrames();
    for (auto _ : state) {
        for (const SDLCFrame& frame : live) {
            if (frame.isInfo())
                benchmark::DoNotOptimize(
                    decoder.decodeOutstationFrame(frame, complete, bytes, nullptr));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(live.size()));
}
BENCHMARK(BM_ReassemblyWithStalePartials)->Arg(0)->Arg(1)->ArgName("sameStations");

// Whole monitor passes on the test's thread: link tracking, classification, frame and message
// records in the event log (file writing off), reassembly, decoding and the sample site's model.
void BM_MonitorPassWithStalePartials(benchmark::State& state)
{
    OwnedServices holder;
    holder.eventLog().setFileLoggingSuspended(true);
    holder.eventLog().setCacheLimit(3000);
    FakeMonitorAdapter adapter(holder.services());
    adapter.setFill(50);  // data waiting: no pause between reads
    LCC lcc(nullptr);
    const auto site = testsupport::sourceRoot() / "Data";
    FileTokenizer tokenizer((site / "site.mot").string(), ',', '!');
    std::string error;
    if (!lcc.readConfiguration(tokenizer, error, false)) {
        state.SkipWithError(error.c_str());
        return;
    }
    SnoopDriver driver(&adapter, &lcc, holder.services());
    driver.setTransponderLink(5);
    driver.setLogFrames(state.range(1) != 0);
    for (const SDLCFrame& frame : staleFrames(state.range(0) != 0))
        adapter.push(frame);
    while (adapter.remaining() > 0)
        driver.step();
    if (driver.getIncompleteMessageCount() != kStalePartials)
        state.SkipWithError("the stale partial messages did not all stay");
    const std::vector<SDLCFrame> live = liveFrames();
    for (auto _ : state) {
        for (const SDLCFrame& frame : live) {
            adapter.push(frame);
            driver.step();
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(live.size()));
}
BENCHMARK(BM_MonitorPassWithStalePartials)
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({1, 0})
    ->ArgNames({"sameStations", "logFrames"});

}  // namespace

BENCHMARK_MAIN();
