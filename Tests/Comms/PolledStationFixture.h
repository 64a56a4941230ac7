#pragma once

// A scripted fake adapter for the polled serial stations, and the fixture that runs one station
// frame by frame on it, on the fake tick source: the test queues the frames the line brings
// (replies, or frames to snoop), then reads back every frame the station put on the line as hex
// without the FCS ("05 93" for SNRM with P to address 5).

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "Comms/Adapters/SccDevice.h"
#include "Comms/CommsStatistics.h"
#include "Comms/OwnedServices.h"
#include "Logger/Logger.h"
#include "Platform/Clock.h"
#include "Protocol/Frames/SDLCFrame.h"
#include "Support/FakeSerialRouter.h"
#include "Utility/ByteSequence.h"
#include "Utility/TextHelpers.h"

namespace polledtest {

// Bytes from hex pairs with or without blanks between ("05 73").
inline ByteSequence bytesOf(std::string text)
{
    std::erase(text, ' ');
    return hexToBytes(text);
}

// A frame as it comes off the line, from its bytes without FCS ("05 73").
inline SDLCFrame frameOf(const std::string& text)
{
    return SDLCFrame(bytesOf(text), false);
}

// The same frame with a damaged FCS: it arrives as INVALID.
inline SDLCFrame damagedFrameOf(const std::string& text)
{
    ByteSequence bytes = SDLCFrame(bytesOf(text), false).getBytes(true);
    bytes[bytes.size() - 1] = static_cast<std::uint8_t>(bytes[bytes.size() - 1] ^ 0x5A);
    return SDLCFrame(bytes, true);
}

class ScriptedAdapter : public SccDevice {
public:
    explicit ScriptedAdapter(Services& services) : SccDevice(services) {}

    // The next receive hands out this frame.
    void reply(const SDLCFrame& frame)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_replies.push_back(frame);
    }
    void reply(const std::string& text) { reply(frameOf(text)); }
    // The next snoop hands out this frame.
    void onLine(const SDLCFrame& frame)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_line.push_back(frame);
    }
    void onLine(const std::string& text) { onLine(frameOf(text)); }
    std::size_t pendingReplies() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_replies.size();
    }
    std::size_t pendingLine() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_line.size();
    }
    // What was transmitted since the last call.
    std::vector<std::string> sent()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<std::string> frames;
        frames.swap(m_sent);
        return frames;
    }
    int initialiseCount() const { return m_initialised; }
    std::int32_t baud() const { return m_baud; }

    bool receive(SDLCFrame& frame) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_replies.empty())
            return false;
        frame = m_replies.front();
        m_replies.pop_front();
        return true;
    }
    bool transmit(const SDLCFrame& frame) override
    {
        SDLCFrame answer;
        const bool answered = responder && responder(frame, answer);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_sent.push_back(bytesToHex(frame.getBytes(false)));
        if (answered)
            m_replies.push_back(answer);
        return true;
    }

    // When set (before any thread uses the adapter), answers each transmitted frame: a true
    // result queues the reply for the next receive.
    std::function<bool(const SDLCFrame& sent, SDLCFrame& reply)> responder;
    bool snoop(SDLCFrame& frame, bool) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_line.empty())
            return false;
        frame = m_line.front();
        m_line.pop_front();
        return true;
    }
    bool setBaudRate(std::int32_t baud) override
    {
        m_baud = baud;
        return true;
    }
    void reopen(LinkProfile) override {}
    void initialise() override { ++m_initialised; }
    void close() override {}
    void setStatisticsPaused(bool) override {}
    void setReplayMode(bool) override {}
    bool isReplayMode() override { return false; }
    bool isReplayFinished() override { return false; }
    void setReplayDelay(std::int32_t) override {}
    void setReplayPaced(bool) override {}
    bool supportsLinkModes() override { return false; }
    void setRts(bool) override {}
    void setDtr(bool) override {}
    bool isEchoPending() override { return echoPending.load(); }

    // What isEchoPending tells: a line whose echo of the last frame sent is still to come.
    std::atomic<bool> echoPending{false};

private:
    mutable std::mutex m_mutex;
    std::deque<SDLCFrame> m_replies;
    std::deque<SDLCFrame> m_line;
    std::vector<std::string> m_sent;
    std::atomic<int> m_initialised{0};
    std::atomic<std::int32_t> m_baud{0};
};

inline OwnedServices::Options servicesOptions(const char* name)
{
    OwnedServices::Options options;
    options.traceFileName =
        (std::filesystem::temp_directory_path() / (std::string(name) + ".mtr")).string();
    options.eventLogName = std::string(name) + ".log";
    return options;
}

// Services, a scripted adapter and a fake router on fake ticks.
class PolledFixture : public ::testing::Test {
protected:
    PolledFixture() : services(servicesOptions("vesk-polled-test")), adapter(services)
    {
        services.eventLog().setFileLoggingSuspended(true);
        services.statistics().setPaused(false);
    }

    void advance(std::uint32_t ms) { ticks.fake.advance(ms); }
    std::uint32_t count(CommsStatistics::Array array, std::uint8_t address)
    {
        return services.statistics().getArrayCount(array, address);
    }

    platform::ScopedFakeTicks ticks{50000u};
    OwnedServices services;
    ScriptedAdapter adapter;
    testsupport::FakeSerialRouter router;
};

}  // namespace polledtest
