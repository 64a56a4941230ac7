#pragma once

#include <cstdint>

#include "Comms/Adapters/LoopbackSccDevicePair.h"
#include "Comms/Adapters/SccDevice.h"

namespace testsupport {

// An adapter that hands everything to its end of the loopback line: the base of test adapters that
// change what one or two calls do (lose frames, trace them, pace them) and pass the rest on.
class LoopbackEndAdapter : public SccDevice {
public:
    LoopbackEndAdapter(LoopbackSccDevicePair::End& end, Services& services)
        : SccDevice(services),
          m_end(end)
    {
    }

    bool transmit(const SDLCFrame& frame) override { return m_end.transmit(frame); }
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

protected:
    LoopbackSccDevicePair::End& m_end;
};

}  // namespace testsupport
