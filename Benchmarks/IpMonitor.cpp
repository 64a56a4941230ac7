// The IP monitor's capture thread under load: packets per second through decodePacket, with a
// record per packet written to a log file, for 60-byte ACKs and for 1514-byte segments whose
// payload is whole frames of a configured outstation's stream; and extractFrames over bursts of
// back-to-back frames already in a stream. One monitor thread must keep up with 10 000 packets a
// second, log records included.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "Comms/OwnedServices.h"
#include "Internet/FakeCaptureBackend.h"
#include "Internet/IpMonitorDriver.h"
#include "Internet/IpMonitorTestSupport.h"

using namespace monitortest;

namespace {

class NullRouter : public IpMonitorRouterLink {
public:
    void receiveIpMonitorMessage(std::uint8_t, const std::string&, const ByteSequence&) override
    {
        ++delivered;
    }
    void receiveIpMonitorOutstationMessage(std::uint8_t, const std::string&,
                                           const ByteSequence&) override
    {
        ++delivered;
    }
    void reportBadIpPacket(const std::string&, const ByteSequence&, std::int32_t, bool) override
    {
        ++bad;
    }
    void setIpConnected(const std::string&, bool) override {}
    std::size_t delivered = 0;
    std::size_t bad = 0;
};

const std::uint32_t Outstation = ip(10, 0, 0, 7);
const std::uint32_t Instation = ip(10, 0, 0, 1);

struct Fixture {
    Fixture()
        : folder(std::filesystem::temp_directory_path() /
                 ("BenchIpMonitor_" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(folder);
        services.eventLog().setFileName((folder / "monitor.LOG").string());
        services.eventLog().setMaxFileSizeMb(5);
        outstations.add(7, "10.0.0.7:10001");
        monitor = std::make_unique<IpMonitorDriver>(router, services.services(),
                                                    std::make_unique<FakeCaptureBackend>());
        monitor->setFilter(&outstations, true);
    }
    ~Fixture()
    {
        monitor.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    std::filesystem::path folder;
    OwnedServices services;
    NullRouter router;
    FakeOutstations outstations;
    std::unique_ptr<IpMonitorDriver> monitor;
};

void decode(benchmark::State& state, const Bytes& packet)
{
    Fixture fixture;
    CaptureHeader header;
    header.seconds = 1700000000;
    header.capturedLength = static_cast<std::uint32_t>(packet.size());
    header.wireLength = header.capturedLength;
    for (auto _ : state)
        fixture.monitor->decodePacket(packet.data(), header);
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(packet.size()));
    state.counters["frames"] = static_cast<double>(fixture.router.delivered);
}

void BM_DecodeAck(benchmark::State& state)
{
    // 54 bytes of headers padded to Ethernet's minimum of 60.
    Bytes ack = tcp(Instation, 40000, Outstation, 10001, ACK);
    ack.resize(60, 0);
    decode(state, ack);
}
BENCHMARK(BM_DecodeAck);

void BM_DecodeFullSegmentOfFrames(benchmark::State& state)
{
    // 1460 bytes of payload: frames of 120-byte messages (146 bytes each), ten to a segment.
    ByteSequence message(120, 0x5A);
    message[0] = 0x21;
    Bytes payload;
    for (int i = 0; i < 10; ++i)
        payload = concat(payload, frameOf(message));
    decode(state, tcp(Outstation, 10001, Instation, 40000, PSH | ACK, payload));
}
BENCHMARK(BM_DecodeFullSegmentOfFrames);

void BM_ExtractFramesFromABurst(benchmark::State& state)
{
    const auto frames = static_cast<std::size_t>(state.range(0));
    ByteSequence message(20, 0x11);
    Bytes burst;
    for (std::size_t i = 0; i < frames; ++i)
        burst = concat(burst, frameOf(message));
    Fixture fixture;
    for (auto _ : state) {
        fixture.monitor->appendToStream(IpMonitorDriver::ToOutstation, 7, burst.data(),
                                        burst.size());
        fixture.monitor->extractFrames(IpMonitorDriver::ToOutstation, 7, "10.0.0.7:10001");
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(frames));
    if (fixture.router.bad != 0)
        state.SkipWithError("a frame of the burst was rejected");
}
BENCHMARK(BM_ExtractFramesFromABurst)->Arg(10)->Arg(100)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
