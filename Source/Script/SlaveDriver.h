#pragma once

#include <atomic>
#include <cstdint>

#include "Script/ScriptCommsDriver.h"
#include "Utility/Timer.h"

class SccDevice;
class SimulatedStationsPort;

// The script driver of the secondary side of the serial link (OSTPR, TPRLCC): reads every frame
// the adapter sees, offers it to an armed frame check and lets the simulated station of its
// address answer. POLL statements switch answering on and off, count or pause it; IGNORE and
// RETRY make a station drop chosen frames; SEND FRAME and INFORESPONSE give it prepared answers.
class SlaveDriver : public ScriptCommsDriver {
public:
    enum PollState : std::int32_t {
        Off = 0,
        Answering = 1,
        CountedAnswering = 2,
        Paused = 3,
    };
    // The resting line settings, chosen again at the start of every run.
    static constexpr std::int32_t kRunLinkProfile = 10;

    SlaveDriver(ScriptDriverHost& processor, ScriptRouterPort& router,
                SimulatedStationsPort& stations, CommsStatistics* linkStatistics = nullptr);
    ~SlaveDriver() override;

    bool isBusy() override;
    void reset() override;
    // SEND FRAME: the whole frame becomes the next response of the active station.
    void queueOutgoingFrame(std::uint8_t address, const ByteSequence& frame) override;
    void handleFrame(const SDLCFrame& frame) override;
    void closeAllStations() override {}
    void poll() override;

    // Fault injection, queued for the next action boundary (while this driver runs).
    void queueIgnoreSnrm(std::int32_t address, std::int32_t count, bool all);
    void queueIgnoreRr(std::int32_t address, std::int32_t value);
    void queueIgnoreInfo(std::int32_t address, std::int32_t acceptCount, std::int32_t ignoreCount);
    void queueIgnoreRatio(std::int32_t address, std::int32_t ratio);
    void queueRetry(std::int32_t address, std::int32_t count);
    // Prepared answers to I-frames, given at once to the active station.
    void setInfoResponse(std::int32_t address, const ByteSequence& infoField);
    void setFrameResponse(std::int32_t address, const ByteSequence& frameBytes);

    // The adapter whose line the driver reads, set by the GUI thread whenever the user picks
    // another one. While none is set the driver reads the line its simulated stations answer
    // on, through their port.
    void setSccDevice(SccDevice* adapter) { m_adapter.store(adapter); }
    SccDevice* getSccDevice() const { return m_adapter.load(); }

    std::int32_t getPollState() const { return m_pollState; }
    std::int32_t getPollsRemaining() const { return m_pollsRemaining; }
    std::int32_t getPauseDuration() const { return m_pauseDuration; }
    std::int32_t getOffStep() const { return m_offStep; }
    std::int32_t getLastFrameAddress() const { return m_lastFrameAddress; }

private:
    void perform(const ScheduledAction& action) override;
    bool readFrame(SDLCFrame& frame);
    void offStep();
    void answeringStep();
    void pausedStep();
    void answer(std::uint8_t address, const SDLCFrame& frame, bool addressed);

    SimulatedStationsPort& m_stations;
    std::int32_t m_lastFrameAddress = 0;
    std::int32_t m_offStep = 1;
    SDLCFrame m_lastFrame;
    Timer m_pauseTimer;
    std::int32_t m_pollsRemaining = 0;
    std::int32_t m_pollState = Answering;
    std::int32_t m_pauseDuration = 0;
    std::atomic<SccDevice*> m_adapter{nullptr};
};
