// The script runtime's hot paths: statements per second, stepped directly and on a driver
// thread with its 10 ms / 1 ms yield (the yield should cost about a tenth); received messages
// queued from four link threads while the driver checks them (the router's alert rate is
// 13,000 messages a second); the text formatting of DISPLAY, LOG and the like; and the
// Engineer's Terminal driver's receive path on a scripted port (at least 100 times a 9600-baud
// line, 96,000 bytes a second).
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Logger/Logger.h"
#include "Platform/Clock.h"
#include "Platform/ExecutablePath.h"
#include "Platform/UiEventQueue.h"
#include "Script/EtScriptDriver.h"
#include "Script/FakeEtSerialPort.h"
#include "Script/FakeScriptRouterPort.h"
#include "Script/GlobalParaSetting.h"
#include "Script/Processor.h"
#include "Script/SilentStationPorts.h"
#include "Script/ScriptPainter.h"
#include "Support/StationModelFakes.h"
#include "Support/TemporaryFolder.h"
#include "Utility/FileTokenizer.h"

namespace {

// A processor on quiet ports, the script already loaded: with its own drivers, or with a test
// driver for every kind whose thread ends at once (the benchmark then steps it itself).
class Runtime {
public:
    Runtime(const std::vector<std::string>& lines, bool ownDrivers)
    {
        platform::overrideExecutableFolder(m_folder.path());
        m_queue.setGuiThread();
        m_logger = std::make_unique<Logger>("bench.LOG", nullptr);
        m_logger->setFileLoggingSuspended(true);
        processor = std::make_unique<Processor>(m_router, m_polling, m_simulated, m_ip, m_lcc,
                                                *m_logger, m_painter, m_queue);
        for (std::size_t kind = 0; kind < Processor::kDriverKinds && !ownDrivers; ++kind) {
            auto driver = std::make_unique<TestScriptDriver>(*processor, m_router);
            drivers.push_back(driver.get());
            processor->setDriver(static_cast<Processor::DriverKind>(kind), std::move(driver));
        }
        std::string content;
        for (const std::string& line : lines)
            content += line + "\n";
        const auto path = m_folder.write("bench.scr", content);
        FileTokenizer tokenizer(path, '\n', '\0');
        processor->loadScript(tokenizer);
    }
    ~Runtime()
    {
        processor.reset();
        m_logger.reset();
        platform::overrideExecutableFolder({});
    }
    void drain() { m_queue.drain(); }
    FakeScriptRouterPort& router() { return m_router; }
    Logger& logger() { return *m_logger; }
    platform::UiEventQueue& queue() { return m_queue; }
    const LccLookup& configuration() const { return m_lcc; }

    std::unique_ptr<Processor> processor;
    std::vector<TestScriptDriver*> drivers;

private:
    testsupport::TemporaryFolder m_folder{"BenchScriptRuntime"};
    platform::UiEventQueue m_queue;
    FakeScriptRouterPort m_router;
    QuietPollingStations m_polling;
    QuietSimulatedStations m_simulated;
    SimulatedOutstationStations m_ip;
    testsupport::FakeLcc m_lcc;
    ScriptPainter m_painter;
    std::unique_ptr<Logger> m_logger;
};

const std::vector<std::string> kLoop = {"MODE OFF", "LABEL L", "@A := @A + 1", "JUMP L"};

// Statements through step alone: the processor's own cost per statement.
void BM_StatementsStepped(benchmark::State& state)
{
    Runtime runtime(kLoop, false);
    runtime.processor->start();
    for (auto _ : state)
        runtime.processor->step();
    state.SetItemsProcessed(state.iterations());
    runtime.processor->halt();
    runtime.drain();
}
BENCHMARK(BM_StatementsStepped);

// Statements on the null driver's thread: the loop with its router tick and its yield.
void BM_StatementsOnTheDriverThread(benchmark::State& state)
{
    Runtime runtime(kLoop, true);
    std::int64_t statements = 0;
    for (auto _ : state) {
        runtime.processor->start();
        // A look every millisecond, so that the driver has the processor's lock to itself.
        while (runtime.processor->getVariable(0) < 20000)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // The variable counts every second statement of the loop.
        statements += 2 * static_cast<std::int64_t>(runtime.processor->getVariable(0));
        runtime.processor->halt();
        runtime.drain();
    }
    state.SetItemsProcessed(statements);
}
BENCHMARK(BM_StatementsOnTheDriverThread)->Unit(benchmark::kMillisecond)->UseRealTime();

// Four link threads queue messages while the driver thread takes them with RECEIVE.
void BM_QueueReceivedWhileChecking(benchmark::State& state)
{
    constexpr int kThreads = 4;
    constexpr int kMessages = 900;
    Runtime runtime({"MODE OUTSTATION NOCONFIG", "LABEL L", "WAITMILLI 1", "JUMP L"}, false);
    runtime.processor->start();
    for (auto _ : state) {
        std::vector<std::thread> links;
        for (int t = 0; t < kThreads; ++t) {
            links.emplace_back([&, t] {
                const auto address = static_cast<std::uint8_t>(t + 1);
                for (int i = 0; i < kMessages; ++i)
                    runtime.processor->receiveMessage(address, ByteSequence{0x21, 0x00});
            });
        }
        int taken = 0;
        while (taken < kThreads * kMessages) {
            for (std::uint8_t address = 1; address <= kThreads; ++address) {
                runtime.processor->receive(address, 0x21);
                runtime.processor->step();
                if (!runtime.processor->isReceiveWaiting())
                    ++taken;
            }
        }
        for (auto& link : links)
            link.join();
    }
    state.SetItemsProcessed(state.iterations() * kThreads * kMessages);
    runtime.processor->halt();
    runtime.drain();
}
BENCHMARK(BM_QueueReceivedWhileChecking)->Unit(benchmark::kMillisecond)->UseRealTime();

// The escapes of a script text: variables in several bases and literal bytes.
void BM_FormatText(benchmark::State& state)
{
    Runtime runtime(kLoop, false);
    runtime.processor->setVariable(0, 1234);
    runtime.processor->setVariable(1, -1);
    const std::string text = "Count @A (@6hA, @bB) at #41#42 @@ done #0D";
    for (auto _ : state)
        benchmark::DoNotOptimize(runtime.processor->formatText(text));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormatText);

// Received ET frames through the driver's pass on a scripted port: framing, decoding, the log and
// the script's receive queue. Argument: the frame's length (the count included); each iteration
// takes 8192 bytes of such frames, as one pass does at most. The code is one the driver does not
// decode, so every frame is also logged as garbage: the dearest path.
void BM_EtReceivePath(benchmark::State& state)
{
    const auto frameLength = static_cast<std::size_t>(state.range(0));
    const std::size_t messageLength = frameLength - 2;
    platform::ScopedFakeTicks ticks;
    ticks.fake.setAdvanceOnSleep(true);
    Runtime runtime({"MODE ENGTERM"}, false);
    GlobalParaSetting settings;
    auto owned = std::make_unique<FakeEtSerialPort>();
    FakeEtSerialPort* port = owned.get();
    auto driver = std::make_unique<EtScriptDriver>(
        *runtime.processor, runtime.router(), runtime.logger(), runtime.queue(),
        runtime.configuration(), settings, std::move(owned));
    EtScriptDriver* et = driver.get();
    runtime.processor->setDriver(Processor::DriverKind::EngineersTerminal, std::move(driver));
    et->reset();

    std::vector<std::uint8_t> bytes;
    while (bytes.size() + frameLength <= EtScriptDriver::kMaxBytesPerPass) {
        bytes.push_back(static_cast<std::uint8_t>(messageLength >> 8));
        bytes.push_back(static_cast<std::uint8_t>(messageLength & 0xFF));
        bytes.push_back(0x99);
        bytes.insert(bytes.end(), messageLength - 1, 0x5A);
    }
    for (auto _ : state) {
        port->receive(bytes);
        et->poll();
        runtime.drain();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
    et->closePort();
}
BENCHMARK(BM_EtReceivePath)->Arg(8192)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
