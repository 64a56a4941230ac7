#pragma once

class SDLCFrame;

// Sees every response frame a polled station takes during a turn (after the station has acted
// on it), on the polling thread. The script master driver implements it to check the frames of
// its armed address.
class FrameObserver {
public:
    virtual ~FrameObserver() = default;
    virtual void handleFrame(const SDLCFrame& frame) = 0;
};
