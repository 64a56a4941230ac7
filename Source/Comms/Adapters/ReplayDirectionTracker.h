#pragma once

#include <array>
#include <cstdint>

#include "Protocol/Frames/SDLCFrame.h"

class CommsStatistics;

// The statistics of a replayed monitor trace, as the HD717 and SL3612 adapters keep them: the
// first frame with a direction tells which way commands travel, and a second non-UI command to
// one station with no frame the other way between counts as a missed reply.
class ReplayDirectionTracker {
public:
    // What the caller does with the polled address after a frame.
    enum class PolledAddress {
        Keep,
        Set,    // to the frame's address
        Clear,  // to 0
    };

    // Counts the frame (counted: its status is OK and it is no broadcast).
    PolledAddress account(const SDLCFrame& frame, bool counted, CommsStatistics& statistics);
    void reset();

    // The frame's first byte, also for a frame that did not parse (0 when it has no bytes).
    static std::uint8_t addressByte(const SDLCFrame& frame);

private:
    bool m_awaitingFirstFrame = true;
    bool m_firstFrameReceived = false;
    std::array<FrameDirection, 256> m_directionOf = filled();

    static std::array<FrameDirection, 256> filled();
};
