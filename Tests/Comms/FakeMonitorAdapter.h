#pragma once

#include <atomic>
#include <cstddef>
#include <deque>
#include <mutex>
#include <vector>

#include "Comms/Adapters/SccDevice.h"
#include "Protocol/Frames/SDLCFrame.h"

// An adapter that hands the monitor a scripted line: each snoop takes the next entry, a frame or
// an empty read. In replay mode the replay is finished once the script is used up. Every snoop's
// no-delay flag is recorded. The monitor thread and the test share it.
class FakeMonitorAdapter : public SccDevice {
public:
    explicit FakeMonitorAdapter(Services& services) : SccDevice(services) {}

    // A frame seen on the line.
    void push(const SDLCFrame& frame)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Assigned, not copied: a copied frame takes the time of copying.
        m_script.emplace_back();
        m_script.back().frame = frame;
    }
    // A read that finds nothing.
    void pushSilence(int count = 1)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (int i = 0; i < count; ++i)
            m_script.emplace_back().silent = true;
    }
    // A frame the adapter hands over filled in but refuses (a replayed failure).
    void pushRefused(const SDLCFrame& frame)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_script.emplace_back();
        m_script.back().frame = frame;
        m_script.back().refused = true;
    }
    std::size_t remaining() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_script.size();
    }
    std::vector<bool> noDelayFlags() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_noDelayFlags;
    }
    std::size_t snoopCount() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_noDelayFlags.size();
    }
    void setFill(std::int32_t percent) { setBufferFill(percent); }
    void setOverrun(bool overrun) { setBufferOverrun(overrun); }

    bool snoop(SDLCFrame& frame, bool noDelay) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_noDelayFlags.push_back(noDelay);
        if (m_script.empty())
            return false;
        const Entry& next = m_script.front();
        const bool taken = !next.silent && !next.refused;
        if (!next.silent)
            frame = next.frame;
        m_script.pop_front();
        return taken;
    }
    bool isReplayFinished() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_replayMode && m_script.empty();
    }
    void setReplayMode(bool on) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_replayMode = on;
    }
    bool isReplayMode() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_replayMode;
    }

    bool receive(SDLCFrame&) override { return false; }
    bool setBaudRate(std::int32_t) override { return true; }
    bool transmit(const SDLCFrame&) override { return false; }
    void reopen(LinkProfile) override {}
    void initialise() override {}
    void close() override {}
    void setStatisticsPaused(bool) override {}
    void setReplayDelay(std::int32_t) override {}
    void setReplayPaced(bool) override {}
    bool supportsLinkModes() override { return false; }
    void setRts(bool) override {}
    void setDtr(bool) override {}

private:
    struct Entry {
        bool silent = false;
        bool refused = false;
        SDLCFrame frame;
    };

    mutable std::mutex m_mutex;
    std::deque<Entry> m_script;
    std::vector<bool> m_noDelayFlags;
    bool m_replayMode = false;
};
