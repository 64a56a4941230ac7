#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

#include "Comms/Adapters/ReplayDirectionTracker.h"
#include "Comms/Adapters/SccDevice.h"
#include "MultiThread/CriticalSection.h"
#include "Platform/SeaMacDriver.h"
#include "Utility/ByteSequence.h"
#include "Utility/Timeout.h"

// The driver's configuration record: read whole, changed in the fields the line needs, written
// back whole.
struct SL3612ConfigBlock {
    std::array<std::uint8_t, platform::win32::kConfigBlockSize> bytes{};

    std::uint32_t u32(std::size_t offset) const;
    void setU32(std::size_t offset, std::uint32_t value);
    void setU8(std::size_t offset, std::uint8_t value) { bytes[offset] = value; }
};

// The adapter of the SL3612 PC Card, driven through its driver as a serial device ("SeaMAC0"):
// one frame per write and per read, line settings by DCB and configuration block, and link
// profiles for the modes that need other line settings. On the RS-485 line (kind 2) the card
// hears its own frame, which is read back and compared; what waited at the port before the
// transmission is dropped first, and the frame itself never comes in as a frame from the line.
class SL3612SccDevice : public SccDevice {
public:
    static constexpr std::size_t kIoBufferSize = 5000;

    SL3612SccDevice(Services& services, std::int32_t lineRate, const std::string& deviceName);
    ~SL3612SccDevice() override;

    bool receive(SDLCFrame& frame) override;
    bool setBaudRate(std::int32_t rate) override;
    bool transmit(const SDLCFrame& frame) override;
    bool snoop(SDLCFrame& frame, bool noDelay) override;
    void reopen(LinkProfile profile) override;
    void initialise() override;
    void close() override { closeHandle(); }
    bool isOpen() override { return m_openFlag.load(); }
    void setStatisticsPaused(bool paused) override;
    void setReplayMode(bool on) override { m_replayMode.store(on); }
    bool isReplayMode() override { return m_replayMode.load(); }
    bool isReplayFinished() override;
    void setReplayDelay(std::int32_t ms) override { m_replayDelay.store(ms); }
    void setReplayPaced(bool paced) override { m_replayPaced.store(paced); }
    std::uint32_t takeLastError() override;
    bool setLinkMode(LinkProfile profile) override;
    bool supportsLinkModes() override { return true; }
    void setRts(bool on) override;
    void setDtr(bool on) override;

    bool open();
    void closeHandle();
    bool isHandleValid() const;
    bool getRts();
    bool getDtr();
    bool setIdleSyncMode(bool sync);
    bool isRateChangePending();

    // The recorded profile, for tests and displays.
    std::int32_t lineKind() const { return m_lineKind; }
    std::uint32_t profileCode() const { return m_profileCode; }
    bool markIdle() const { return m_markIdle != 0; }
    std::int32_t rtsMode() const { return m_rtsMode; }
    bool profileFlag() const { return m_profileFlag != 0; }
    std::uint32_t transmitWaitMs() const { return m_txWait.getDuration(); }
    // The last Win32 code recorded, without clearing it.
    std::uint32_t peekLastError() const { return m_lastError; }

protected:
    // Told of every failed driver call with the operation's text and its code; does nothing.
    virtual void reportError(const std::string& text, std::uint32_t code);

private:
    bool getConfig(SL3612ConfigBlock& block);
    bool setConfig(const SL3612ConfigBlock& block);
    bool getCommState(platform::win32::DCB& dcb);
    bool setCommState(const platform::win32::DCB& dcb);
    void fillConfig(SL3612ConfigBlock& block) const;
    void setRateChangePending(bool on);
    void applyRateChange();
    void sendFlagPreamble();
    void flush();
    bool setReadAtOnce(const platform::win32::COMMTIMEOUTS& base);
    // Before a transmission on the two-wire line: what is waiting at the port goes.
    void dropWaitingFrames();
    static constexpr int kMaxWaitingFrames = 256;
    bool liveSnoop(SDLCFrame& frame);

    CriticalSection m_lock;
    bool m_rateChangePending = false;
    ByteSequence m_rxBytes;
    std::array<std::uint8_t, kIoBufferSize> m_ioBuffer{};
    Timeout m_rxWait{385};
    Timeout m_txWait{165};
    std::int32_t m_lineRate;
    std::atomic<bool> m_openFlag{false};
    std::atomic<bool> m_replayMode{false};
    std::atomic<bool> m_replayPaced{false};
    std::atomic<std::int32_t> m_replayDelay{0};
    platform::win32::HANDLE m_handle = nullptr;
    std::string m_deviceName;
    bool m_rtsState = false;
    bool m_dtrState = false;
    std::uint32_t m_lastError = 0;
    std::int32_t m_lineKind = 2;
    std::uint32_t m_profileCode = 10;
    std::int32_t m_markIdle = 1;
    std::int32_t m_profileFlag = 0;
    std::int32_t m_rtsMode = 2;
    ReplayDirectionTracker m_replayTracker;
};
