#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "Script/ScriptPorts.h"

// A recording message router for the script runtime's tests: every call is kept as one text
// ("resetTimeouts()"), the cyclic work only counted (it runs once per pass of a driver loop).
class FakeScriptRouterPort : public ScriptRouterPort {
public:
    void process() override { ++processCount; }
    void resetTimeouts() override { record("resetTimeouts()"); }
    void resetScriptedReplies() override { record("resetScriptedReplies()"); }
    void resetBroadcastLogged() override { record("resetBroadcastLogged()"); }

    std::vector<std::string> getCalls() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_calls;
    }
    void clearCalls()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.clear();
    }

    std::atomic<std::uint64_t> processCount{0};

protected:
    void record(const std::string& call)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.push_back(call);
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_calls;
};
