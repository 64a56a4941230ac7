// Long line soaks on request, for figures rather than verdicts: run with
// --gtest_also_run_disabled_tests --gtest_filter='CommsDriverLAPBSoakFigures.*' and set
//   SOAK_LOSS (0.02), SOAK_DAMAGE (half the loss), SOAK_ONEWAY=1 (faults towards the LCC only),
//   SOAK_SEED (1), SOAK_SEEDS (1), SOAK_CYCLES (100000),
//   SOAK_TIMING independent | lockstep | threads | free, SOAK_REFILL drained | full,
//   SOAK_DEPTH (40), SOAK_MAXCYCLE (20), SOAK_LCCMAXCYCLE (0: as the instation's),
//   SOAK_RATE (0: no line time), SOAK_STALL (one in N cycles held back; 0: none),
//   SOAK_STALLMIN, SOAK_STALLMAX (500, 3000 ms), SOAK_TRACE (trace base name),
//   SOAK_STOP=1 (stop at the first link reset).
// Prints one line of figures per seed.

#include <cstdio>
#include <cstdlib>

#include "LapbLineSoak.h"

using namespace lapbsoak;

namespace {

std::string env(const char* name, const char* fallback)
{
    const char* value = std::getenv(name);
    return value ? value : fallback;
}

std::uint32_t envNumber(const char* name, const char* fallback)
{
    return static_cast<std::uint32_t>(std::stoul(env(name, fallback)));
}

Timing timingOf(const std::string& name)
{
    if (name == "lockstep")
        return Timing::Lockstep;
    if (name == "threads")
        return Timing::Threads;
    if (name == "free")
        return Timing::FreeThreads;
    return Timing::Independent;
}

TEST(CommsDriverLAPBSoakFigures, DISABLED_LineSoak)
{
    const double loss = std::stod(env("SOAK_LOSS", "0.02"));
    const double damage = std::stod(env("SOAK_DAMAGE", "-1"));
    const std::string timing = env("SOAK_TIMING", "independent");
    const std::string refill = env("SOAK_REFILL", "drained");
    const std::uint32_t first = envNumber("SOAK_SEED", "1");
    for (std::uint32_t seed = first; seed < first + envNumber("SOAK_SEEDS", "1"); ++seed) {
        Settings settings;
        settings.seed = seed;
        settings.cycles = envNumber("SOAK_CYCLES", "100000");
        settings.toLcc = {loss, damage < 0 ? loss / 2 : damage};
        settings.toInstation = env("SOAK_ONEWAY", "") == "1" ? Faults{} : settings.toLcc;
        settings.timing = timingOf(timing);
        settings.refill = refill == "full" ? Refill::KeepFull : Refill::WhenDrained;
        settings.depth = envNumber("SOAK_DEPTH", "40");
        settings.maxCycleMs = envNumber("SOAK_MAXCYCLE", "20");
        settings.lccMaxCycleMs = envNumber("SOAK_LCCMAXCYCLE", "0");
        settings.lccMinCycleMs = 1;
        settings.lineRate = envNumber("SOAK_RATE", "0");
        settings.stallOneIn = envNumber("SOAK_STALL", "0");
        settings.stallMinMs = envNumber("SOAK_STALLMIN", "500");
        settings.stallMaxMs = envNumber("SOAK_STALLMAX", "3000");
        settings.traceBase = env("SOAK_TRACE", "");
        settings.stopAtFirstReset = env("SOAK_STOP", "") == "1";

        LineSoak soak(settings);
        const Figures f = soak.run();
        const bool drained = soak.drain();
        const Figures& g = soak.figures();
        const std::uint32_t missing = g.queued() - g.deliveredAtLcc - g.deliveredAtInstation;
        std::printf("seed %u loss %.3f damage %.3f %s %s rate %u: link down dte %d dce %d, "
                    "link up dte %d dce %d, messages queued %u, delivered %u+%u, discarded %u+%u "
                    "(%.1f %%), polls %u, FRMR %u, unflagged faults %u%s, flagged %u, missing "
                    "%u of %u reported, %.0f s, cycles %u/%u, backlog %zu/%zu, stalls %u of %u "
                    "(longest %u ms), drained %d\n",
                    seed, loss, settings.toLcc.damaged, timing.c_str(), refill.c_str(),
                    settings.lineRate, f.instDown, f.lccDown, f.instUp, f.lccUp, f.queued(),
                    f.deliveredAtLcc, f.deliveredAtInstation, f.discardedByInstation,
                    f.discardedByLcc, f.queued() ? 100.0 * f.discarded() / f.queued() : 0.0,
                    f.polls, f.frameRejects, g.faultsInDelivery,
                    g.firstFault.empty() ? "" : (" " + g.firstFault).c_str(), g.flaggedInDelivery,
                    missing, g.discarded(), f.elapsedMs / 1000.0, f.instCycles, f.lccCycles,
                    f.instBacklog, f.lccBacklog, f.stalls, f.stallsInjected, f.longestStallMs,
                    drained);
        std::fflush(stdout);
    }
}

}  // namespace
