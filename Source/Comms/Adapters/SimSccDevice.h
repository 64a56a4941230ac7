#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <string>

#include "Comms/Adapters/SccDevice.h"
#include "Comms/Adapters/SimPollCursor.h"
#include "Comms/Adapters/SimReplyScript.h"
#include "Protocol/Frames/SDLCFrame.h"
#include "Utility/ByteSequence.h"
#include "Utility/Timeout.h"

// The adapter of test mode: every command the program's master side transmits is answered, after
// the reply delay, by a simulated secondary station of that address, following the reply script
// and otherwise with the automatic normal-response-mode answer. As a monitor source it produces
// RR polls to addresses 1 to 254 in turn; it replays traces like the hardware adapters. No line,
// no lock: one driver thread uses it at a time.
class SimSccDevice : public SccDevice {
public:
    // Kinds of stored message a station answers with (the script can replace each).
    enum MessageKind : int {
        RawFrame = 0,
        DeviceModificationReply = 1,
        ExtendedStatusReply = 2,
        AlertMessage = 3,
        TrafficDataMessage = 4,
        MessageKindCount = 5,
    };

    // scriptFileName may be null (no script). replyDelayMs must not be negative.
    SimSccDevice(Services& services, std::int32_t baud, const char* scriptFileName,
                 std::int32_t replyDelayMs);
    ~SimSccDevice() override;

    // True when the script loaded; otherwise false and the error text.
    bool getScriptError(std::string& errorText) const;
    // Reads a reply script; on failure no scripted reply is left.
    bool loadScript(const std::string& fileName, std::string& errorText);
    void clearScript();

    bool receive(SDLCFrame& frame) override;
    bool setBaudRate(std::int32_t baud) override;
    bool transmit(const SDLCFrame& frame) override;
    bool snoop(SDLCFrame& frame, bool noDelay) override;
    void reopen(LinkProfile) override {}
    void initialise() override {}
    void close() override {}
    void setStatisticsPaused(bool paused) override;
    void setReplayMode(bool on) override;
    bool isReplayMode() override { return m_replayMode.load(); }
    bool isReplayFinished() override;
    void setReplayDelay(std::int32_t ms) override { m_replayDelay.store(ms); }
    void setReplayPaced(bool paced) override { m_replayPaced.store(paced); }
    bool supportsLinkModes() override { return false; }
    void setRts(bool) override {}
    void setDtr(bool) override {}

    // Station state, for the information of tests and displays.
    std::uint8_t getVs(std::uint8_t address) const { return m_vs[address]; }
    std::uint8_t getVr(std::uint8_t address) const { return m_vr[address]; }
    // The station's current message of a kind (the default when the script stored none).
    ByteSequence stationMessage(std::uint8_t address, MessageKind kind) const;
    // The address the next generated poll goes to (shared by every adapter on the same services).
    std::uint8_t nextPollAddress() const;

private:
    SDLCFrame automaticReply(std::uint8_t address, const SDLCFrame& command);
    // True when the script gave a reply (which then replaces the pending one).
    bool scriptedReply(std::uint8_t address, SDLCFrame& reply);
    SDLCFrame buildReply(std::uint8_t address, int code) const;
    SDLCFrame infoReply(std::uint8_t address, std::uint8_t ns, std::uint8_t nr,
                        const ByteSequence& data) const;
    void accountReplayedFrame(const SDLCFrame& frame, bool good);
    void resetReplayTracking();

    bool m_scriptLoaded = false;
    std::string m_scriptError;
    std::array<std::uint8_t, 256> m_vs{};
    std::array<std::uint8_t, 256> m_vr{};
    SimPollCursor& m_polls;
    SimReplyScript m_script;
    std::array<std::map<std::uint8_t, ByteSequence>, MessageKindCount> m_stored;
    std::array<ByteSequence, MessageKindCount> m_defaults;
    Timeout m_replyDelay;
    SDLCFrame m_pendingReply;
    std::atomic<bool> m_replayMode{false};
    std::atomic<bool> m_replayPaced{false};
    std::atomic<std::int32_t> m_replayDelay{0};
    // Replay accounting of missed replies: the first frame with a direction tells which way
    // commands travel; a second command to a station without a reply between is an error.
    bool m_awaitingFirstFrame = true;
    bool m_exchangesStartReceived = false;
    std::array<FrameDirection, 256> m_lastDirection{};
};
