#pragma once

// A soak of two LAPB drivers facing each other over the loopback pair, on the fake tick source,
// the way the program runs them: each driver's cycle (the router's cyclic work, then one service
// step) comes on its own clock, at 1 to 20 ms from the last, drawn at random for each driver; a
// frame reaches the other end at the time it was sent, or after its time on a line of a given
// rate; each direction loses and damages frames of its own. Both sides keep up to a given number
// of messages of 1 to 6 packets queued. Each end may write its own frame trace.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "CommsDriverLAPBTestFixture.h"
#include "Support/LoopbackEndAdapter.h"

namespace lapbsoak {

using lapbtest::FakeLapbRouter;
using lapbtest::kLcc;

struct Faults {
    double lost = 0.0;
    double damaged = 0.0;
};

enum class Timing {
    Independent,  // each driver on its own clock, cycles of 1-20 ms drawn independently
    Lockstep,     // one step of 1-20 ms, then a cycle of each driver
    Threads,      // the drivers' own threads; the clock moves 1-20 ms once both have cycled
    // The drivers' own threads, each moving the one clock on by its own cycles. A thread the
    // system holds back then sees the other's time pass: its peer's T1 runs out however clean
    // the line. It shows what a driver does after such a stall, not what loss does.
    FreeThreads,
};

enum class Refill {
    WhenDrained,  // a side's queue is filled up to the depth when it runs empty
    KeepFull,     // topped up to the depth before every cycle
};

struct Settings {
    std::uint32_t seed = 1;
    // Cycles of each driver; with the drivers' threads, steps of the clock.
    std::uint32_t cycles = 100000;
    Faults toLcc;
    Faults toInstation;
    Timing timing = Timing::Independent;
    std::uint32_t minCycleMs = 1;
    std::uint32_t maxCycleMs = 20;
    // The LCC's cycles, when they differ from the instation's (0: the same).
    std::uint32_t lccMinCycleMs = 0;
    std::uint32_t lccMaxCycleMs = 0;
    Refill refill = Refill::WhenDrained;
    std::uint32_t depth = 40;  // messages
    std::uint32_t maxPackets = 6;
    // Bit/s of the line in each direction; 0: a frame arrives as it is sent.
    std::uint32_t lineRate = 0;
    // Per-end traces ("<base>-dte.mtr", "<base>-dce.mtr") when not empty.
    std::string traceBase;
    // Independent timing: now and then a driver's next cycle is held back (a thread the system
    // does not run for a while): one in stallOneIn cycles, by stallMinMs to stallMaxMs.
    std::uint32_t stallOneIn = 0;
    std::uint32_t stallMinMs = 0;
    std::uint32_t stallMaxMs = 0;
    // Stop at the first link-down report of either side (for looking at one in a trace).
    bool stopAtFirstReset = false;
};

struct Figures {
    bool upAtStart = false;  // the link came up before the faults began
    int instDown = 0;  // link-down reports of the instation
    int lccDown = 0;
    int instUp = 0;  // link-up reports after the first
    int lccUp = 0;
    std::uint32_t queuedToLcc = 0;  // messages
    std::uint32_t queuedToInstation = 0;
    std::uint32_t deliveredAtLcc = 0;
    std::uint32_t deliveredAtInstation = 0;
    std::uint32_t discardedByInstation = 0;  // messages, by the drivers' own count
    std::uint32_t discardedByLcc = 0;
    std::uint32_t frameRejects = 0;
    std::uint32_t faultsInDelivery = 0;  // out of order, twice or corrupted, unflagged
    std::uint32_t flaggedInDelivery = 0;  // handed on with the sequence-error flag
    std::uint64_t elapsedMs = 0;
    std::uint32_t instCycles = 0;
    std::uint32_t lccCycles = 0;
    // Most frames waiting at an end to be received.
    std::size_t instBacklog = 0;
    std::size_t lccBacklog = 0;
    // Cycles of either driver that came T1 or more after its last (the other's T1 ran out).
    std::uint32_t stalls = 0;
    std::uint32_t stallsInjected = 0;
    std::uint32_t polls = 0;  // RR commands with P=1, both sides
    std::uint32_t longestStallMs = 0;
    std::string firstFault;

    int resets() const { return instDown + lccDown; }
    std::uint32_t discarded() const { return discardedByInstation + discardedByLcc; }
    std::uint32_t queued() const { return queuedToLcc + queuedToInstation; }
};

constexpr std::size_t kDataPerPacket = 59;

// Message number seq of a direction: code 0x23, the number in four bytes, then a pattern that
// follows from the number; packets long.
inline ByteSequence soakMessage(std::uint32_t seq, std::size_t packets, std::uint8_t direction)
{
    const std::size_t data = (packets - 1) * kDataPerPacket + 4 + (seq * 13) % 50;
    ByteSequence message;
    message.append(static_cast<std::uint8_t>(0x23));
    for (int shift = 24; shift >= 0; shift -= 8)
        message.append(static_cast<std::uint8_t>(seq >> shift));
    for (std::size_t i = 4; i < data; ++i)
        message.append(static_cast<std::uint8_t>(seq * 31 + i * 7 + direction));
    return message;
}

inline std::uint32_t seqOf(const ByteSequence& message)
{
    if (message.size() < 5)
        return 0xFFFFFFFF;
    return (std::uint32_t{message[1]} << 24) | (std::uint32_t{message[2]} << 16) |
           (std::uint32_t{message[3]} << 8) | message[4];
}

// The time of day for trace lines, read from the fake tick source: a trace shows the run's own
// time (from midnight), so gaps and timer periods can be read off it.
class TickTimeOfDay : public platform::LocalClock {
public:
    platform::LocalTime now() override
    {
        const std::uint32_t ms = platform::tickCount() - m_start;
        return platform::makeLocalTime(2024, 1, 1, static_cast<int>(ms / 3600000 % 24),
                                       static_cast<int>(ms / 60000 % 60),
                                       static_cast<int>(ms / 1000 % 60), static_cast<int>(ms % 1000));
    }
    std::uint32_t m_start = platform::tickCount();
};

// One end of the line as a driver sees it: its own faults on what it sends, its own trace, and
// (with a line rate) its frames held until their time on the line has passed.
class SoakEnd : public testsupport::LoopbackEndAdapter {
public:
    SoakEnd(LoopbackSccDevicePair::End& end, std::uint32_t seed, Services& services,
            const std::string& traceName)
        : LoopbackEndAdapter(end, services),
          m_random(seed)
    {
        if (!traceName.empty()) {
            m_trace = std::make_unique<SDLCLogger>(traceName, true);
            m_trace->setSizeLimit(false);
        }
    }

    void setFaults(Faults faults) { m_faults = faults; }
    // The address of this end's commands, to count its polls.
    void setCommandAddress(std::uint8_t address) { m_commandAddress = address; }
    std::uint32_t polls() const { return m_polls.load(); }
    void setLineRate(std::uint32_t rate) { m_rate = rate; }
    void setClock(const std::uint64_t* now) { m_now = now; }
    // Each receive moves the fake clock on by 0 to extraMs - 1 ms first (the cycle's own time).
    void setCycleTime(std::uint32_t extraMs) { m_cycleExtraMs = extraMs; }

    bool transmit(const SDLCFrame& frame) override
    {
        if (m_trace)
            m_trace->logTransmitted(frame);
        if (frame.getType() == FrameType::FRMR)
            ++m_frameRejects;
        std::uint8_t address = 0;
        bool poll = false;
        if (frame.getType() == FrameType::RR && frame.getAddress(address) &&
            frame.getPollFinal(poll) && poll && address == m_commandAddress)
            ++m_polls;
        const double draw = m_uniform(m_random);
        Held held{frame, draw < m_faults.lost, draw >= m_faults.lost &&
                                                    draw < m_faults.lost + m_faults.damaged,
                  0};
        if (m_rate == 0 || !m_now) {
            put(held);
            return true;
        }
        // Flags, address to FCS, bit stuffing ignored.
        const std::uint64_t bits = (frame.getBytes(true).size() + 2) * 8;
        const std::uint64_t onLine = (bits * 1000 + m_rate - 1) / m_rate;
        m_lineFreeAt = std::max(m_lineFreeAt, *m_now) + onLine;
        held.arrivesAt = m_lineFreeAt;
        m_held.push_back(held);
        return true;
    }

    // Frames whose time on the line has passed go to the other end.
    void release(std::uint64_t now)
    {
        while (!m_held.empty() && m_held.front().arrivesAt <= now) {
            put(m_held.front());
            m_held.pop_front();
        }
    }
    std::uint64_t lineFreeAt() const { return m_lineFreeAt; }
    std::uint32_t frameRejects() const { return m_frameRejects.load(); }
    // Cycles that came T1 or more after the one before.
    std::uint32_t gapsOverT1() const { return m_gapsOverT1; }
    std::uint32_t longestGapMs() const { return m_longestGapMs; }

    bool receive(SDLCFrame& frame) override
    {
        const std::uint32_t now = platform::tickCount();
        if (m_lastCycleAt != 0 && now - m_lastCycleAt > m_longestGapMs)
            m_longestGapMs = now - m_lastCycleAt;
        if (m_lastCycleAt != 0 && now - m_lastCycleAt >= CommsDriverLAPB::kT1Ms)
            ++m_gapsOverT1;
        m_lastCycleAt = now;
        if (m_cycleExtraMs > 1) {
            const std::uint32_t ms = m_cycleRandom() % m_cycleExtraMs;
            if (ms > 0)
                platform::sleepMs(ms);
        }
        if (!m_end.receive(frame))
            return false;
        if (m_trace)
            m_trace->logReceived(frame);
        return true;
    }

    void trace(const std::string& text)
    {
        if (m_trace)
            m_trace->logText(text);
    }

private:
    struct Held {
        SDLCFrame frame;
        bool lost;
        bool damaged;
        std::uint64_t arrivesAt;
    };

    void put(const Held& held)
    {
        if (held.lost)
            m_end.dropNextFrames(1);
        else if (held.damaged)
            m_end.corruptNextFrames(1);
        m_end.transmit(held.frame);
        // The pair keeps every frame sent; a long run must not.
        m_end.clearTransmittedFrames();
    }

    std::mt19937 m_random;
    std::uniform_real_distribution<double> m_uniform{0.0, 1.0};
    Faults m_faults;
    std::uint32_t m_rate = 0;
    std::uint32_t m_cycleExtraMs = 0;
    std::uint32_t m_lastCycleAt = 0;
    std::uint32_t m_gapsOverT1 = 0;
    std::uint32_t m_longestGapMs = 0;
    std::mt19937 m_cycleRandom{7};
    const std::uint64_t* m_now = nullptr;
    std::uint64_t m_lineFreeAt = 0;
    std::deque<Held> m_held;
    std::unique_ptr<SDLCLogger> m_trace;
    std::atomic<std::uint32_t> m_frameRejects{0};
    std::atomic<std::uint32_t> m_polls{0};
    std::uint8_t m_commandAddress = 0;
};

class LineSoak {
public:
    explicit LineSoak(const Settings& settings)
        : m_settings(settings),
          m_services(options()),
          m_line(m_services),
          m_instEnd(m_line.first(), settings.seed * 2 + 1, m_services,
                    settings.traceBase.empty() ? "" : settings.traceBase + "-dte.mtr"),
          m_lccEnd(m_line.second(), settings.seed * 2 + 2, m_services,
                   settings.traceBase.empty() ? "" : settings.traceBase + "-dce.mtr"),
          m_inst(&m_instEnd, 1, m_services, &m_instRouter),
          m_lcc(&m_lccEnd, 0, m_services, &m_lccRouter),
          m_random(settings.seed)
    {
        m_services.eventLog().setFileLoggingSuspended(true);
        m_line.first().setReceiveWaitMs(0);
        m_line.second().setReceiveWaitMs(0);
        m_inst.setInstationLccMode(kLcc);
        m_lcc.setLccSimulationMode(kLcc);
        m_instEnd.setLineRate(settings.lineRate);
        m_lccEnd.setLineRate(settings.lineRate);
        m_instEnd.setClock(&m_now);
        m_instEnd.setCommandAddress(m_inst.getTransmitCommandAddress());
        m_lccEnd.setCommandAddress(m_lcc.getTransmitCommandAddress());
        m_lccEnd.setClock(&m_now);
    }

    ~LineSoak()
    {
        m_inst.stop();
        m_lcc.stop();
    }

    CommsDriverLAPB& instation() { return m_inst; }
    CommsDriverLAPB& lcc() { return m_lcc; }
    const Figures& figures() const { return m_figures; }

    Figures run()
    {
        bringUp();
        m_instEnd.setFaults(m_settings.toLcc);
        m_lccEnd.setFaults(m_settings.toInstation);
        if (m_settings.timing == Timing::Threads)
            runThreads();
        else if (m_settings.timing == Timing::FreeThreads)
            runFreeThreads();
        else
            runCycles();
        m_figures.elapsedMs = m_now;
        collect();
        return m_figures;
    }

    // After run: no faults, a few seconds of cycles; true when both queues drained and the link
    // is up on both sides.
    bool drain()
    {
        m_instEnd.setFaults({});
        m_lccEnd.setFaults({});
        m_refillOn = false;
        m_settings.stopAtFirstReset = false;
        const std::uint64_t until = m_now + 20000;
        while (m_now < until && !drained())
            cycleOnce();
        for (int i = 0; i < 40; ++i)
            cycleOnce();
        collect();
        return drained() && m_inst.getLinkState() == CommsDriverLAPB::LinkInformationTransfer &&
               m_lcc.getLinkState() == CommsDriverLAPB::LinkInformationTransfer;
    }

private:
    struct Side {
        CommsDriverLAPB& driver;
        std::uint8_t headerByte0;
        std::uint8_t headerByte1;
        std::uint8_t direction;
        std::vector<ByteSequence> queued;
        std::vector<std::uint32_t> packets;
    };

    static OwnedServices::Options options()
    {
        OwnedServices::Options options;
        options.traceFileName =
            (std::filesystem::temp_directory_path() / "vesk-lapb-soak.mtr").string();
        options.eventLogName = "vesk-lapb-soak.log";
        return options;
    }

    void advanceTo(std::uint64_t at)
    {
        if (at > m_now) {
            m_ticks.fake.advance(static_cast<std::uint32_t>(at - m_now));
            m_now = at;
        }
    }

    void bringUp()
    {
        m_inst.connect();
        m_lcc.connect();
        // The first SABM goes out a link timer after connect; a few cycles more set the link up.
        for (int i = 0; i < 400 && !(isUp(m_inst) && isUp(m_lcc)); ++i) {
            advanceTo(m_now + 10);
            release();
            m_inst.service();
            m_lcc.service();
        }
        m_figures.upAtStart = isUp(m_inst) && isUp(m_lcc);
        m_instUpAtStart = upReports(m_instRouter);
        m_lccUpAtStart = upReports(m_lccRouter);
        m_instNext = m_now + draw();
        m_lccNext = m_now + draw(true);
    }

    static bool isUp(const CommsDriverLAPB& driver)
    {
        return driver.getLinkState() == CommsDriverLAPB::LinkInformationTransfer;
    }

    std::uint32_t draw(bool lcc = false)
    {
        if (m_settings.stallOneIn != 0 && m_random() % m_settings.stallOneIn == 0) {
            ++m_figures.stallsInjected;
            return m_settings.stallMinMs +
                   static_cast<std::uint32_t>(
                       m_random() % (m_settings.stallMaxMs - m_settings.stallMinMs + 1));
        }
        std::uint32_t low = m_settings.minCycleMs;
        std::uint32_t high = m_settings.maxCycleMs;
        if (lcc && m_settings.lccMaxCycleMs != 0) {
            low = m_settings.lccMinCycleMs;
            high = m_settings.lccMaxCycleMs;
        }
        return low + static_cast<std::uint32_t>(m_random() % (high - low + 1));
    }

    void release()
    {
        m_instEnd.release(m_now);
        m_lccEnd.release(m_now);
    }

    // One cycle of one driver as its thread runs it: the router's cyclic work, then service.
    void cycle(CommsDriverLAPB& driver, FakeLapbRouter& router)
    {
        if (&driver == &m_inst)
            m_figures.instBacklog = std::max(m_figures.instBacklog, m_line.first().pendingFrames());
        else
            m_figures.lccBacklog = std::max(m_figures.lccBacklog, m_line.second().pendingFrames());
        router.process();
        driver.service();
    }

    void cycleOnce()
    {
        if (m_refillOn) {
            refill(m_toLcc);
            refill(m_toInstation);
        }
        if (m_settings.timing == Timing::Lockstep) {
            advanceTo(m_now + draw());
            release();
            cycle(m_inst, m_instRouter);
            release();
            cycle(m_lcc, m_lccRouter);
            ++m_figures.instCycles;
            ++m_figures.lccCycles;
            return;
        }
        // Whichever driver is due first runs; a tie goes either way.
        bool instFirst = m_instNext < m_lccNext || (m_instNext == m_lccNext && (m_random() & 1));
        if (instFirst) {
            advanceTo(m_instNext);
            release();
            cycle(m_inst, m_instRouter);
            m_instNext = m_now + draw();
            ++m_figures.instCycles;
        } else {
            advanceTo(m_lccNext);
            release();
            cycle(m_lcc, m_lccRouter);
            m_lccNext = m_now + draw(true);
            ++m_figures.lccCycles;
        }
    }

    bool resetSeen()
    {
        return downReports(m_instRouter) + downReports(m_lccRouter) > 0;
    }

    void runCycles()
    {
        while (m_figures.instCycles < m_settings.cycles || m_figures.lccCycles < m_settings.cycles) {
            cycleOnce();
            if (m_settings.stopAtFirstReset && resetSeen())
                break;
        }
    }

    // The drivers' own threads, each sleeping 1 ms between cycles as the program's do. The clock
    // moves on by 1 to 20 ms once both have run a cycle since it last moved, so neither can fall
    // behind the other by more than a step however the threads are scheduled.
    void runThreads()
    {
        int instSeen = m_instRouter.processCount();
        int lccSeen = m_lccRouter.processCount();
        m_inst.start();
        m_lcc.start();
        // A driver's thread empties its queues as it starts: nothing is queued before both
        // have cycled once.
        while (m_instRouter.processCount() == instSeen || m_lccRouter.processCount() == lccSeen)
            std::this_thread::yield();
        instSeen = m_instRouter.processCount();
        lccSeen = m_lccRouter.processCount();
        std::uint32_t steps = 0;
        while (steps < m_settings.cycles) {
            refill(m_toLcc);
            refill(m_toInstation);
            if (m_settings.stopAtFirstReset && resetSeen())
                break;
            const int instNow = m_instRouter.processCount();
            const int lccNow = m_lccRouter.processCount();
            if (instNow == instSeen || lccNow == lccSeen) {
                std::this_thread::yield();
                continue;
            }
            instSeen = instNow;
            lccSeen = lccNow;
            advanceTo(m_now + draw());
            ++steps;
        }
        m_inst.stop();
        m_lcc.stop();
        m_figures.instCycles = static_cast<std::uint32_t>(m_instRouter.processCount());
        m_figures.lccCycles = static_cast<std::uint32_t>(m_lccRouter.processCount());
        m_instNext = m_now + draw();
        m_lccNext = m_now + draw(true);
    }

    // The drivers' threads on a clock that each one's sleeps move on: a thread the system holds
    // back sees the other's time pass.
    void runFreeThreads()
    {
        const std::uint32_t before = m_ticks.fake.nowMs();
        m_instEnd.setCycleTime(m_settings.maxCycleMs);
        m_lccEnd.setCycleTime(m_settings.maxCycleMs);
        m_ticks.fake.setAdvanceOnSleep(true);
        const int instFrom = m_instRouter.processCount();
        const int lccFrom = m_lccRouter.processCount();
        m_inst.start();
        m_lcc.start();
        while (m_instRouter.processCount() == instFrom || m_lccRouter.processCount() == lccFrom)
            std::this_thread::yield();
        const auto done = [&] {
            return m_instRouter.processCount() - instFrom >= static_cast<int>(m_settings.cycles) &&
                   m_lccRouter.processCount() - lccFrom >= static_cast<int>(m_settings.cycles);
        };
        while (!done()) {
            refill(m_toLcc);
            refill(m_toInstation);
            if (m_settings.stopAtFirstReset && resetSeen())
                break;
            std::this_thread::yield();
        }
        m_inst.stop();
        m_lcc.stop();
        m_ticks.fake.setAdvanceOnSleep(false);
        m_instEnd.setCycleTime(0);
        m_lccEnd.setCycleTime(0);
        m_figures.instCycles = static_cast<std::uint32_t>(m_instRouter.processCount() - instFrom);
        m_figures.lccCycles = static_cast<std::uint32_t>(m_lccRouter.processCount() - lccFrom);
        m_now += m_ticks.fake.nowMs() - before;
        m_instNext = m_now + draw();
        m_lccNext = m_now + draw(true);
    }

    // Messages still waiting to go out at the side: the packets waiting, taken from the back.
    std::uint32_t waitingMessages(Side& side)
    {
        std::uint32_t packets = side.driver.getSendQueueSize();
        std::uint32_t messages = 0;
        for (std::size_t i = side.packets.size(); i > 0 && packets > 0; --i) {
            ++messages;
            packets -= std::min(packets, side.packets[i - 1]);
        }
        return messages;
    }

    void refill(Side& side)
    {
        const std::uint32_t waiting = m_settings.refill == Refill::WhenDrained
                                          ? (side.driver.getSendQueueSize() == 0 ? 0 : 0xFFFF)
                                          : waitingMessages(side);
        for (std::uint32_t n = waiting; n < m_settings.depth; ++n) {
            const std::uint32_t seq = static_cast<std::uint32_t>(side.queued.size());
            const std::uint32_t packets = 1 + m_random() % m_settings.maxPackets;
            side.queued.push_back(soakMessage(seq, packets, side.direction));
            side.packets.push_back(packets);
            side.driver.queueMessage(seq, side.headerByte0, side.headerByte1,
                                     static_cast<std::uint8_t>(seq), side.queued.back());
        }
    }

    static int downReports(const FakeLapbRouter& router)
    {
        int count = 0;
        for (const std::string& event : router.events())
            count += event.find(" down") != std::string::npos;
        return count;
    }
    static int upReports(const FakeLapbRouter& router)
    {
        int count = 0;
        for (const std::string& event : router.events())
            count += event.find(" up") != std::string::npos;
        return count;
    }

    std::uint32_t checkDelivery(const Side& side, const FakeLapbRouter& receiver)
    {
        const auto delivered = receiver.messages();
        std::uint32_t next = 0;
        for (const auto& message : delivered) {
            const std::uint32_t seq = seqOf(message.bytes);
            if (message.sequenceError) {
                // Joined from packets that did not follow each other, and said so.
                ++m_figures.flaggedInDelivery;
                continue;
            }
            std::string fault;
            if (seq >= side.queued.size())
                fault = "a message never sent";
            else if (seq < next)
                fault = "message " + std::to_string(seq) + " out of order or twice";
            else if (message.bytes != side.queued[seq])
                fault = "message " + std::to_string(seq) + " corrupted";
            if (!fault.empty()) {
                ++m_figures.faultsInDelivery;
                if (m_figures.firstFault.empty())
                    m_figures.firstFault = fault;
                continue;
            }
            next = seq + 1;
        }
        return static_cast<std::uint32_t>(delivered.size());
    }

    void collect()
    {
        m_figures.instDown = downReports(m_instRouter);
        m_figures.lccDown = downReports(m_lccRouter);
        m_figures.instUp = upReports(m_instRouter) - m_instUpAtStart;
        m_figures.lccUp = upReports(m_lccRouter) - m_lccUpAtStart;
        m_figures.queuedToLcc = static_cast<std::uint32_t>(m_toLcc.queued.size());
        m_figures.queuedToInstation = static_cast<std::uint32_t>(m_toInstation.queued.size());
        m_figures.faultsInDelivery = 0;
        m_figures.flaggedInDelivery = 0;
        m_figures.firstFault.clear();
        m_figures.deliveredAtLcc = checkDelivery(m_toLcc, m_lccRouter);
        m_figures.deliveredAtInstation = checkDelivery(m_toInstation, m_instRouter);
        m_figures.discardedByInstation = m_inst.getDiscardedMessages();
        m_figures.discardedByLcc = m_lcc.getDiscardedMessages();
        m_figures.frameRejects = m_instEnd.frameRejects() + m_lccEnd.frameRejects();
        m_figures.polls = m_instEnd.polls() + m_lccEnd.polls();
        m_figures.stalls = m_instEnd.gapsOverT1() + m_lccEnd.gapsOverT1();
        m_figures.longestStallMs = std::max(m_instEnd.longestGapMs(), m_lccEnd.longestGapMs());
    }

    bool drained()
    {
        return m_inst.getSendQueueSize() + m_inst.getAcknowledgementQueueSize() +
                   m_lcc.getSendQueueSize() + m_lcc.getAcknowledgementQueueSize() ==
               0;
    }

    Settings m_settings;
    platform::ScopedFakeTicks m_ticks{100000u};
    platform::ScopedSource<TickTimeOfDay, platform::setLocalClock> m_timeOfDay;
    std::uint64_t m_now = 0;
    OwnedServices m_services;
    LoopbackSccDevicePair m_line;
    SoakEnd m_instEnd;
    SoakEnd m_lccEnd;
    FakeLapbRouter m_instRouter;
    FakeLapbRouter m_lccRouter;
    CommsDriverLAPB m_inst;
    CommsDriverLAPB m_lcc;
    std::mt19937 m_random;
    Side m_toLcc{m_inst, kLcc, 0x00, 1, {}, {}};
    Side m_toInstation{m_lcc, 0x00, kLcc, 2, {}, {}};
    std::uint64_t m_instNext = 0;
    std::uint64_t m_lccNext = 0;
    int m_instUpAtStart = 0;
    int m_lccUpAtStart = 0;
    bool m_refillOn = true;
    Figures m_figures;
};

}  // namespace lapbsoak
