#pragma once

#include <cstdint>
#include <random>

#include "Comms/Adapters/LoopbackSccDevicePair.h"
#include "Comms/Adapters/SccDevice.h"

namespace testsupport {

// An adapter between a driver and its end of the loopback line that loses or damages the frames
// the driver transmits, at random: one draw per frame, lost below the first probability, damaged
// below the sum of both.
class LossyAdapter : public SccDevice {
public:
    LossyAdapter(LoopbackSccDevicePair::End& end, std::uint32_t seed, Services& services)
        : SccDevice(services),
          m_end(end),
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
    bool receive(SDLCFrame& frame) override { return m_end.receive(frame); }
    bool setBaudRate(std::int32_t baud) override { return m_end.setBaudRate(baud); }
    bool snoop(SDLCFrame& frame, bool noDelay) override { return m_end.snoop(frame, noDelay); }
    void reopen(LinkProfile profile) override { m_end.reopen(profile); }
    void initialise() override { m_end.initialise(); }
    void close() override { m_end.close(); }
    void setStatisticsPaused(bool paused) override { m_end.setStatisticsPaused(paused); }
    void setReplayMode(bool on) override { m_end.setReplayMode(on); }
    bool isReplayMode() override { return m_end.isReplayMode(); }
    bool isReplayFinished() override { return m_end.isReplayFinished(); }
    void setReplayDelay(std::int32_t ms) override { m_end.setReplayDelay(ms); }
    void setReplayPaced(bool paced) override { m_end.setReplayPaced(paced); }
    std::uint32_t takeLastError() override { return m_end.takeLastError(); }
    bool supportsLinkModes() override { return true; }
    void setRts(bool on) override { m_end.setRts(on); }
    void setDtr(bool on) override { m_end.setDtr(on); }

private:
    LoopbackSccDevicePair::End& m_end;
    std::mt19937 m_random;
    std::uniform_real_distribution<double> m_uniform{0.0, 1.0};
    double m_lost = 0.0;
    double m_damaged = 0.0;
};

}  // namespace testsupport
