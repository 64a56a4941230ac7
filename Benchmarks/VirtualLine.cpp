// The virtual line between two ports: frames per second with instant delivery (the regression
// guard: well above the 17 full frames a second of a 9600 bit/s line), and the line rate held by
// timed delivery at 9600 bit/s.

#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>

#include "Support/TemporaryFolder.h"
#include "Utility/VirtualLine/VirtualLinePort.h"

namespace {

vline::PortOptions options(vline::Delivery delivery)
{
    vline::PortOptions o;
    o.delivery = delivery;
    o.rate = 9600;
    return o;
}

void BM_VirtualLineInstant(benchmark::State& state)
{
    testsupport::TemporaryFolder line{"vesk-bench-line"};
    vline::VirtualLinePort a, b;
    if (a.attach(line.path(), "a", options(vline::Delivery::Instant)) !=
            vline::AttachResult::Attached ||
        b.attach(line.path(), "b", options(vline::Delivery::Instant)) !=
            vline::AttachResult::Attached) {
        state.SkipWithError("cannot attach");
        return;
    }
    const std::vector<std::uint8_t> frame(static_cast<std::size_t>(state.range(0)), 0x55);
    vline::LineFrame received;
    for (auto _ : state) {
        a.transmit(frame);
        if (!b.receive(received, 1000)) {
            state.SkipWithError("frame lost");
            return;
        }
        benchmark::DoNotOptimize(received.bytes.data());
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_VirtualLineInstant)->Arg(2)->Arg(68);

// Back-to-back frames at 9600 bit/s; "line_bps" is the rate the line achieved, counting every bit
// a frame takes (flags and check sequence included), and should stay within 10 % of 9600.
void BM_VirtualLineTimed9600(benchmark::State& state)
{
    testsupport::TemporaryFolder line{"vesk-bench-line"};
    vline::VirtualLinePort a, b;
    if (a.attach(line.path(), "a", options(vline::Delivery::Timed)) !=
            vline::AttachResult::Attached ||
        b.attach(line.path(), "b", options(vline::Delivery::Instant)) !=
            vline::AttachResult::Attached) {
        state.SkipWithError("cannot attach");
        return;
    }
    std::atomic<bool> stop{false};
    std::atomic<std::int64_t> got{0};
    std::thread receiver([&] {
        vline::LineFrame frame;
        while (!stop.load()) {
            if (b.receive(frame, 20)) {
                got.fetch_add(1);
            }
        }
    });
    const std::vector<std::uint8_t> frame(static_cast<std::size_t>(state.range(0)), 0x55);
    for (auto _ : state) {
        a.transmit(frame);
    }
    stop.store(true);
    receiver.join();
    const double bitsPerFrame = (static_cast<double>(state.range(0)) + 4) * 8;
    state.counters["line_bps"] = benchmark::Counter(
        bitsPerFrame * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["received"] = static_cast<double>(got.load());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_VirtualLineTimed9600)->Arg(32)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
