#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "FakeScriptRouterPort.h"
#include "Script/ScriptCommsDriver.h"
#include "Script/ScriptPorts.h"
#include "Utility/TextHelpers.h"

// One ordered record of what a driver asked of its processor and its router, shared by both
// fakes so a test sees the order across them. Safe to append from the driver's thread while the
// test thread reads a copy.
class DriverCallLog {
public:
    void add(const std::string& call)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.push_back(call);
    }
    std::vector<std::string> calls() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_calls;
    }
    std::size_t count(const std::string& call) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::size_t n = 0;
        for (const auto& each : m_calls)
            n += each == call ? 1 : 0;
        return n;
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.clear();
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_calls;
};

// The processor's side of a driver: counts steps and records frame checks; onStep runs inside
// step, as a statement would.
class FakeDriverHost : public ScriptDriverHost {
public:
    explicit FakeDriverHost(DriverCallLog& log) : m_log(log) {}

    void step() override
    {
        steps.fetch_add(1);
        m_log.add("step");
        if (onStep)
            onStep();
    }
    void reset() override { m_log.add("processor.reset"); }
    void checkReceivedFrame(const SDLCFrame& frame, const CheckSequence& sequence) override
    {
        m_log.add("checkReceivedFrame(" + bytesToHex(frame.getBytes(false)) + "," +
                  std::to_string(sequence.size()) + ")");
    }
    void checkFrameTimeout() override { m_log.add("checkFrameTimeout"); }

    std::atomic<int> steps{0};
    std::function<void()> onStep;

private:
    DriverCallLog& m_log;
};

// The senders come from the recording router port; the cyclic work and the resets go to the log.
class FakeDriverRouter : public FakeScriptRouterPort {
public:
    explicit FakeDriverRouter(DriverCallLog& log) : m_log(log) {}
    void process() override { m_log.add("process"); }
    void resetTimeouts() override { m_log.add("resetTimeouts"); }
    void resetScriptedReplies() override { m_log.add("resetScriptedReplies"); }
    void resetBroadcastLogged() override { m_log.add("resetBroadcastLogged"); }

private:
    DriverCallLog& m_log;
};
