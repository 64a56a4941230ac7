// IP stations under load: N stations of one kind on 127.0.0.x against one single-threaded peer
// (one epoll set over all its connections) playing the other end: the master of simulated
// stations, the device of client stations. Each round sends one framed 0x11 request per station
// and waits for every 11-byte reply. Rounds here follow each other at once, a harder load than
// the one request per station per second of a live link. Figures: round trip (median and 99th
// percentile, ms), rounds per second, and CPU seconds per second of the whole process while
// every station idles, connected with nothing to send (the peer included, which waits in epoll).
//
// Idle cost runs at N = 1, 16, 64 and 254 (one transponder's whole address range), one short
// measure each. The rounds at N = 64 and 254 take a while, so they run only when
// VESK_BENCH_ALL_STATIONS is set; CI runs them at N = 1 and 16.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <sys/epoll.h>
#include <sys/resource.h>
#include <unistd.h>

#include "Comms/Ip/IpFrameIntake.h"
#include "Comms/Ip/IpMessagePacketizer.h"
#include "Comms/IpRouterLink.h"
#include "Comms/IpSimSlaveLookup.h"
#include "Comms/IpSlaveLookup.h"
#include "Comms/OwnedServices.h"
#include "Support/WaitFor.h"
#include "Utility/Socket.h"

namespace {

using Clock = std::chrono::steady_clock;

ByteSequence request(std::size_t index)
{
    return ByteSequence{0x11, static_cast<std::uint8_t>(index)};
}

ByteSequence reply(std::uint8_t index)
{
    ByteSequence bytes{0x21, index};
    bytes.resize(11, 0x5A);
    return bytes;
}

std::string endpointFor(std::size_t index)
{
    const std::string address = "127.0.0." + std::to_string(index + 1);
    std::uint32_t host = 0;
    parseIpAddress(address, host);
    Socket probe;
    probe.createBound(host, 0, Socket::Stream);
    return address + ":" + std::to_string(probe.getLocalPort());
}

// A router that only answers (simulated side) or notes replies (client side).
class BenchRouter : public IpRouterLink {
public:
    IpSimSlaveLookup* sims = nullptr;
    std::atomic<std::size_t> replies{0};
    std::mutex mutex;
    std::vector<Clock::time_point> arrived;  // by station index

    void process() override {}
    void resetTimeouts() override {}
    void receiveIp(const std::string& endpoint, const ByteSequence& bytes, std::uint8_t) override
    {
        if (sims) {
            if (auto station = sims->find(endpoint))
                station->send(reply(bytes.at(1)), 1, 0);
            return;
        }
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (bytes.at(1) < arrived.size())
                arrived[bytes.at(1)] = Clock::now();
        }
        ++replies;
    }
    void setIpConnected(const std::string&, bool) override {}
    void simLinkChanged(std::uint8_t, bool, const std::string&) override {}
    void serviceIpEndpoint(std::uint8_t, const std::string&) override {}
    void reportBadIpPacket(const std::string&, const ByteSequence&, std::int32_t, bool) override {}
    void logReleasedReply(std::uint8_t, const std::string&, const ByteSequence&, bool) override {}
};

// One end of each link, all served by one epoll set, so that the peer's own cost per wait does
// not grow with the number of links and the figures stay the stations'.
struct PeerLinks {
    PeerLinks() : epoll(::epoll_create1(EPOLL_CLOEXEC)) {}
    ~PeerLinks()
    {
        if (epoll != -1)
            ::close(epoll);
    }
    PeerLinks(const PeerLinks&) = delete;
    PeerLinks& operator=(const PeerLinks&) = delete;

    int epoll;
    std::vector<std::unique_ptr<Socket>> sockets;
    std::vector<std::unique_ptr<IpFrameIntake>> intakes;

    void add(std::unique_ptr<Socket> socket)
    {
        socket->setNonBlocking(true);
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.u64 = sockets.size();
        ::epoll_ctl(epoll, EPOLL_CTL_ADD, socket->handle(), &event);
        sockets.push_back(std::move(socket));
        intakes.push_back(std::make_unique<IpFrameIntake>(false));
    }
    // Waits once (up to waitMs) and hands every whole message to onMessage(index, message).
    template <typename OnMessage>
    void pollOnce(int waitMs, OnMessage onMessage)
    {
        epoll_event events[64];
        const int ready = ::epoll_wait(epoll, events, 64, waitMs);
        std::uint8_t buffer[4096];
        for (int e = 0; e < ready; ++e) {
            const auto i = static_cast<std::size_t>(events[e].data.u64);
            const int count = sockets[i]->read(buffer, sizeof buffer);
            if (count <= 0)
                continue;
            intakes[i]->append(buffer, static_cast<std::size_t>(count));
            for (;;) {
                const auto step = intakes[i]->step();
                if (step.status == IpMessageAssembler::Incomplete)
                    break;
                if (step.delivered)
                    onMessage(i, step.message);
            }
        }
    }
    void write(std::size_t index, const ByteSequence& message)
    {
        const ByteSequence frame =
            IpMessagePacketizer(message, IpMessagePacketizer::ProtocolOutstation).getFrame();
        std::size_t offset = 0;
        while (offset < frame.size()) {
            const int sent = sockets[index]->write(frame.data() + offset,
                                                   static_cast<int>(frame.size() - offset));
            if (sent > 0)
                offset += static_cast<std::size_t>(sent);
        }
    }
};

// 254 stations with their peers hold about four descriptors each: more than a default soft limit.
void raiseDescriptorLimit()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

void reportRoundTrips(benchmark::State& state, std::vector<double>& roundTrips)
{
    if (roundTrips.empty())
        return;
    std::sort(roundTrips.begin(), roundTrips.end());
    state.counters["rtt_median_ms"] = roundTrips[roundTrips.size() / 2];
    state.counters["rtt_p99_ms"] = roundTrips[(roundTrips.size() * 99) / 100];
    state.counters["rounds_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// Simulated stations under a master that connects to each.
struct SimulatedSide {
    explicit SimulatedSide(std::size_t n)
    {
        raiseDescriptorLimit();
        IpSimSlaveLookup::Timings timings;
        timings.pauseMs = 0;
        timings.station.listenRetryMs = 1;
        sims = std::make_unique<IpSimSlaveLookup>(services, timings);
        router.sims = sims.get();
        for (std::size_t i = 0; i < n; ++i) {
            endpoints.push_back(endpointFor(i));
            sims->add(static_cast<std::uint8_t>(i + 1), endpoints.back(), &router);
        }
        sims->startAll();
        sims->restartAll();
        for (const auto& endpoint : endpoints) {
            auto station = sims->find(endpoint);
            testsupport::waitFor(
                [&] { return station->getState() == IpSimSecondaryStation::Accept; });
            std::uint32_t address = 0;
            std::uint16_t port = 0;
            parseAddressAndPort(endpoint, address, port);
            auto socket = std::make_unique<Socket>();
            socket->create(Socket::Stream);
            socket->connect(address, port);
            master.add(std::move(socket));
        }
        for (const auto& endpoint : endpoints) {
            auto station = sims->find(endpoint);
            ok = testsupport::waitFor([&] { return station->isConnected(); }) && ok;
        }
    }
    ~SimulatedSide() { sims->stopAll(); }

    OwnedServices services;
    BenchRouter router;
    std::unique_ptr<IpSimSlaveLookup> sims;
    std::vector<std::string> endpoints;
    PeerLinks master;
    bool ok = true;
};

// Client stations, each connected to its own listening socket of one device.
struct ClientSide {
    explicit ClientSide(std::size_t n)
    {
        raiseDescriptorLimit();
        clients = std::make_unique<IpSlaveLookup>(services);
        router.arrived.resize(n);
        std::vector<std::unique_ptr<Socket>> listening;
        for (std::size_t i = 0; i < n; ++i) {
            endpoints.push_back(endpointFor(i));
            std::uint32_t address = 0;
            std::uint16_t port = 0;
            parseAddressAndPort(endpoints.back(), address, port);
            auto socket = std::make_unique<Socket>();
            socket->createBound(address, port, Socket::Stream);
            socket->listen(5);
            listening.push_back(std::move(socket));
            clients->add(static_cast<std::uint8_t>(i + 1), endpoints.back(), &router, 0);
        }
        clients->startAll();
        clients->connectAll();
        for (std::size_t i = 0; i < n; ++i) {
            auto accepted = std::make_unique<Socket>();
            listening[i]->accept(*accepted);
            device.add(std::move(accepted));
        }
        for (const auto& endpoint : endpoints) {
            auto station = clients->find(endpoint);
            ok = testsupport::waitFor([&] { return station->isConnected(); }) && ok;
        }
        running = true;
        deviceThread = std::thread([this] {
            // Data ends a wait at once; the time limit only bounds how late the end is seen.
            while (running.load())
                device.pollOnce(100, [this](std::size_t index, const ByteSequence& message) {
                    device.write(index, reply(message.at(1)));
                });
        });
    }
    ~ClientSide()
    {
        running = false;
        deviceThread.join();
        clients->closeAll();
        clients->stopAll();
    }

    OwnedServices services;
    BenchRouter router;
    std::unique_ptr<IpSlaveLookup> clients;
    std::vector<std::string> endpoints;
    PeerLinks device;
    std::atomic<bool> running{false};
    std::thread deviceThread;
    bool ok = true;
};

void BM_SimulatedStationsRound(benchmark::State& state)
{
    const auto n = static_cast<std::size_t>(state.range(0));
    SimulatedSide side(n);
    if (!side.ok) {
        state.SkipWithError("not every station connected");
        return;
    }
    std::vector<double> roundTrips;
    std::vector<Clock::time_point> sent(n);
    for (auto _ : state) {
        for (std::size_t i = 0; i < n; ++i) {
            sent[i] = Clock::now();
            side.master.write(i, request(i));
        }
        std::size_t answered = 0;
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        while (answered < n && Clock::now() < deadline) {
            side.master.pollOnce(5, [&](std::size_t index, const ByteSequence&) {
                roundTrips.push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - sent[index]).count());
                ++answered;
            });
        }
        if (answered < n)
            state.SkipWithError("a request was lost");
    }
    reportRoundTrips(state, roundTrips);
}

void BM_ClientStationsRound(benchmark::State& state)
{
    const auto n = static_cast<std::size_t>(state.range(0));
    ClientSide side(n);
    if (!side.ok) {
        state.SkipWithError("not every station connected");
        return;
    }
    std::vector<double> roundTrips;
    std::vector<Clock::time_point> sent(n);
    for (auto _ : state) {
        side.router.replies = 0;
        for (std::size_t i = 0; i < n; ++i) {
            sent[i] = Clock::now();
            side.clients->find(side.endpoints[i])->send(request(i));
        }
        if (!testsupport::waitFor([&] { return side.router.replies.load() == n; })) {
            state.SkipWithError("a request was lost");
            break;
        }
        std::lock_guard<std::mutex> lock(side.router.mutex);
        for (std::size_t i = 0; i < n; ++i)
            roundTrips.push_back(
                std::chrono::duration<double, std::milli>(side.router.arrived[i] - sent[i])
                    .count());
    }
    reportRoundTrips(state, roundTrips);
}

// CPU seconds per second of the whole process while every station idles, connected.
template <typename Side>
void idleCpu(benchmark::State& state)
{
    Side side(static_cast<std::size_t>(state.range(0)));
    if (!side.ok) {
        state.SkipWithError("not every station connected");
        return;
    }
    // Past the connections' first exchanges.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    double cpu = 0;
    double wall = 0;
    for (auto _ : state) {
        const double cpuStart = cpuSeconds();
        const auto wallStart = Clock::now();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        cpu += cpuSeconds() - cpuStart;
        wall += std::chrono::duration<double>(Clock::now() - wallStart).count();
    }
    state.counters["cpu_s_per_s"] = wall > 0 ? cpu / wall : 0;
}

void BM_SimulatedStationsIdle(benchmark::State& state)
{
    idleCpu<SimulatedSide>(state);
}

void BM_ClientStationsIdle(benchmark::State& state)
{
    idleCpu<ClientSide>(state);
}

void roundStationCounts(benchmark::internal::Benchmark* bench)
{
    bench->Arg(1)->Arg(16);
    const char* all = std::getenv("VESK_BENCH_ALL_STATIONS");
    if (all && *all && std::string(all) != "0")
        bench->Arg(64)->Arg(254);
    bench->Unit(benchmark::kMillisecond)->UseRealTime();
}

void idleStationCounts(benchmark::internal::Benchmark* bench)
{
    bench->Arg(1)->Arg(16)->Arg(64)->Arg(254);
    bench->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
}

}  // namespace

BENCHMARK(BM_SimulatedStationsRound)->Apply(roundStationCounts);
BENCHMARK(BM_ClientStationsRound)->Apply(roundStationCounts);
BENCHMARK(BM_SimulatedStationsIdle)->Apply(idleStationCounts);
BENCHMARK(BM_ClientStationsIdle)->Apply(idleStationCounts);

BENCHMARK_MAIN();
