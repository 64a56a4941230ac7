#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "Comms/Adapters/SccDevice.h"
#include "Protocol/Frames/SDLCFrame.h"

// Two adapters joined by a line, for tests of the link drivers: what one end transmits the other
// receives or monitors, as the bytes on the line decoded again (so the frame has a fresh time
// stamp and fails its checks when its FCS was damaged). Each end may run on its own thread.
// Faults can be injected: lost frames, damaged FCS, failed transmissions.
class LoopbackSccDevicePair {
public:
    class End : public SccDevice {
    public:
        explicit End(Services& services);
        ~End() override;

        // Waits up to the receive wait for the next frame from the other end. A frame that fails
        // its checks arrives with type INVALID.
        bool receive(SDLCFrame& frame) override;
        bool setBaudRate(std::int32_t baud) override;
        // Puts the frame on the line; false (and reported as "TX FAILURE") while closed or while
        // a failure is injected.
        bool transmit(const SDLCFrame& frame) override;
        // The next frame from the other end (or of the replay source in replay mode).
        bool snoop(SDLCFrame& frame, bool noDelay) override;
        void reopen(LinkProfile profile) override;
        void initialise() override;
        void close() override;
        bool isOpen() override { return m_open.load(); }
        void setStatisticsPaused(bool paused) override;
        void setReplayMode(bool on) override { m_replayMode.store(on); }
        bool isReplayMode() override { return m_replayMode.load(); }
        bool isReplayFinished() override;
        void setReplayDelay(std::int32_t ms) override { m_replayDelay.store(ms); }
        void setReplayPaced(bool paced) override { m_replayPaced.store(paced); }
        std::uint32_t takeLastError() override;
        bool setLinkMode(LinkProfile profile) override;
        bool supportsLinkModes() override { return true; }
        void setRts(bool on) override { m_rts.store(on); }
        void setDtr(bool on) override { m_dtr.store(on); }

        // How long receive and snoop wait for a frame (real time); 0 polls.
        void setReceiveWaitMs(std::uint32_t ms) { m_receiveWaitMs.store(ms); }
        // The next count frames this end transmits are lost on the line.
        void dropNextFrames(int count) { m_dropCount.store(count); }
        // The next count frames this end transmits arrive with a damaged FCS.
        void corruptNextFrames(int count) { m_corruptCount.store(count); }
        // The next count transmissions fail with the given system error code.
        void failNextTransmits(int count, std::uint32_t errorCode);
        // Places a frame in this end's input as if the other end had sent it.
        void inject(const SDLCFrame& frame);
        // Every frame this end put on the line, in order (lost and damaged ones included).
        std::vector<SDLCFrame> transmittedFrames() const;
        // Forgets that record (long runs would otherwise grow it without end).
        void clearTransmittedFrames();
        std::size_t pendingFrames() const;
        std::int32_t getBaudRate() const { return m_baud.load(); }
        LinkProfile getLinkMode() const { return m_linkMode.load(); }
        int initialiseCount() const { return m_initialised.load(); }

    private:
        friend class LoopbackSccDevicePair;
        void deliver(const SDLCFrame& frame);
        bool takeInput(SDLCFrame& frame);

        End* m_peer = nullptr;
        mutable std::mutex m_mutex;
        std::condition_variable m_arrived;
        std::deque<SDLCFrame> m_input;
        std::deque<SDLCFrame> m_sent;
        std::atomic<bool> m_open{true};
        std::atomic<bool> m_replayMode{false};
        std::atomic<bool> m_replayPaced{false};
        std::atomic<std::int32_t> m_replayDelay{0};
        std::atomic<std::uint32_t> m_receiveWaitMs{5};
        std::atomic<int> m_dropCount{0};
        std::atomic<int> m_corruptCount{0};
        std::atomic<int> m_failCount{0};
        std::atomic<std::uint32_t> m_failCode{0};
        std::atomic<std::uint32_t> m_lastError{0};
        std::atomic<std::int32_t> m_baud{4800};
        std::atomic<LinkProfile> m_linkMode{kRestingLinkProfile};
        std::atomic<bool> m_rts{false};
        std::atomic<bool> m_dtr{false};
        std::atomic<int> m_initialised{0};
    };

    // Both ends share the services (which outlive the pair).
    explicit LoopbackSccDevicePair(Services& services);
    ~LoopbackSccDevicePair();
    LoopbackSccDevicePair(const LoopbackSccDevicePair&) = delete;
    LoopbackSccDevicePair& operator=(const LoopbackSccDevicePair&) = delete;

    End& first() { return *m_first; }
    End& second() { return *m_second; }

private:
    std::unique_ptr<End> m_first;
    std::unique_ptr<End> m_second;
};
