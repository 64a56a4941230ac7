#pragma once

#include <cstdint>
#include <random>

#include "Support/LoopbackEndAdapter.h"

namespace testsupport {

// An adapter between a driver and its end of the loopback line that loses or damages the frames
// the driver transmits, at random: one draw per frame, lost below the first probability, damaged
// below the sum of both.
class LossyAdapter : public LoopbackEndAdapter {
public:
    LossyAdapter(LoopbackSccDevicePair::End& end, std::uint32_t seed, Services& services)
        : LoopbackEndAdapter(end, services),
          m_random(seed)
    {
    }

    void setFaults(double lost, double damaged)
    {
        m_lost = lost;
        m_damaged = damaged;
    }

    bool transmit(const SDLCFrame& frame) override
    {
        const double draw = m_uniform(m_random);
        if (draw < m_lost)
            m_end.dropNextFrames(1);
        else if (draw < m_lost + m_damaged)
            m_end.corruptNextFrames(1);
        return m_end.transmit(frame);
    }

private:
    std::mt19937 m_random;
    std::uniform_real_distribution<double> m_uniform{0.0, 1.0};
    double m_lost = 0.0;
    double m_damaged = 0.0;
};

}  // namespace testsupport
