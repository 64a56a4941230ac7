#pragma once

#include <array>
#include <cstdint>

#include "Protocol/OutstationToVesk.h"

// STL LOOP STATUS REPLY (0xDA): the activation and fault words and, for each of 32 loops, an
// activation counter and a fault counter.
class StlLoopStatusReply : public OutstationToVesk {
public:
    static constexpr std::uint8_t code = 0xDA;
    static constexpr std::size_t kLoops = 32;
    static constexpr std::size_t messageLength = 1 + 4 + 4 + kLoops * 8;

    explicit StlLoopStatusReply(const ByteSequence& bytes);

    std::string getName() const override;
    // Valid with the code and at least the 265 bytes of the layout; later bytes are ignored.
    bool describe() override;

    // Valid after describe() returned true.
    std::uint32_t activation() const { return m_activation; }
    std::uint32_t faults() const { return m_faults; }
    std::uint32_t activationCounter(std::size_t loop) const
    {
        return m_activationCounters.at(loop);
    }
    std::uint32_t faultCounter(std::size_t loop) const { return m_faultCounters.at(loop); }

private:
    std::uint32_t m_activation = 0;
    std::uint32_t m_faults = 0;
    std::array<std::uint32_t, kLoops> m_activationCounters{};
    std::array<std::uint32_t, kLoops> m_faultCounters{};
};
