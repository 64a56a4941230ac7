/*
 * Keeps six atomic counters of check outcomes in two groups of three: message checks at 0 to 2 and
 * frame checks at 3 to 5. increment and getCounter ignore any index outside 0 to 5. getPercentage
 * turns one counter into its share of its group, and getName and getDisplayIndex map indices to
 * labels and display slots.
 */
#include "Script/ProgramStatistics.h"

namespace {

// True for 0 to kCounters - 1 only; every indexed access below goes through it, so a bad index
// never reaches the array.
bool isCounter(std::int32_t index)
{
    return index >= 0 && index < ProgramStatistics::kCounters;
}

}  // namespace

void ProgramStatistics::reset()
{
    for (auto& counter : m_counters)
        counter.store(0);
}

void ProgramStatistics::increment(std::int32_t index)
{
    if (isCounter(index))
        m_counters[static_cast<std::size_t>(index)].fetch_add(1);
}

std::uint64_t ProgramStatistics::getCounter(std::int32_t index) const
{
    return isCounter(index) ? m_counters[static_cast<std::size_t>(index)].load() : 0;
}

double ProgramStatistics::getPercentage(std::int32_t index) const
{
    if (!isCounter(index))
        return 0.0;
    // Each counter of the group is read once, so the share stays within 0 to 100 while the
    // driver thread goes on counting.
    const std::int32_t first = index < FramePasses ? MessagePasses : FramePasses;
    // The group starts at 0 for indices 0 to 2 and at 3 for 3 to 5, so index 4 reads counters 3, 4
    // and 5 into group[0..2].
    std::uint64_t group[3];
    for (std::int32_t i = 0; i < 3; ++i)
        group[i] = getCounter(first + i);
    const std::uint64_t total = group[0] + group[1] + group[2];
    // An empty group reports its passes counter at 100 and the other two at 0.
    if (total == 0)
        return index == first ? 100.0 : 0.0;
    // E.g. frame counts of 6 passes, 3 failures and 1 timeout give index 4 a share of 3 * 100 / 10
    // = 30.0.
    return static_cast<double>(group[index - first]) * 100.0 / static_cast<double>(total);
}

std::string ProgramStatistics::getName(std::int32_t index)
{
    static const char* const kNames[] = {
        "Application Message Passes",
        "Application Message Failures",
        "Application Message Timeouts",
        "Frame Passes",
        "Frame Failures",
        "Frame Timeouts",
    };
    // kNames follows the Index order; NoCounter and any other index give an empty string.
    return isCounter(index) ? kNames[index] : "";
}

std::int32_t ProgramStatistics::getDisplayIndex(std::int32_t position)
{
    // Positions map straight to indices, 0 to 6 inclusive, so NoCounter itself is a valid
    // position; -1 or 7 becomes 6.
    return position >= 0 && position <= NoCounter ? position : NoCounter;
}
