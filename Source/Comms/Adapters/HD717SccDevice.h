#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

#include "Comms/Adapters/ReplayDirectionTracker.h"
#include "Comms/Adapters/SccDevice.h"
#include "MultiThread/CriticalSection.h"
#include "MultiThread/ThreadSafeQueue.h"
#include "Platform/HD717Lib.h"
#include "Platform/ModuleLoader.h"
#include "Utility/ByteSequence.h"
#include "Utility/Timeout.h"

// The adapter of the HD717 PCMCIA card, driven through the card's library (loaded beside the
// program and bound by name). The card hears its own transmission: a transmitted frame is checked
// against what comes back, and the bytes after it are the start of the reply. The frame itself
// never comes in as a frame from the line, also when another station's frame came in ahead of
// it. As a monitor it cuts the card's byte stream into frames by their FCS.
class HD717SccDevice : public SccDevice {
public:
    static constexpr std::int32_t kDefaultClockHz = 16000000;
    static constexpr std::size_t kIoBufferSize = 5000;

    // Binds the library through loader (the one beside the program unless a test gives its
    // own), finds the card and opens it; isOpen tells whether the card was found.
    HD717SccDevice(Services& services, std::int32_t lineRate, std::int32_t clockFrequency,
                   platform::ModuleLoader& loader = platform::besideExecutableModuleLoader());
    ~HD717SccDevice() override;

    bool receive(SDLCFrame& frame) override;
    bool setBaudRate(std::int32_t rate) override;
    bool transmit(const SDLCFrame& frame) override;
    bool snoop(SDLCFrame& frame, bool noDelay) override;
    void reopen(LinkProfile profile) override;
    void initialise() override;
    void close() override;
    bool isOpen() override { return m_cardFound.load(); }
    void setStatisticsPaused(bool paused) override;
    void setReplayMode(bool on) override { m_replayMode.store(on); }
    bool isReplayMode() override { return m_replayMode.load(); }
    bool isReplayFinished() override;
    void setReplayDelay(std::int32_t ms) override { m_replayDelay.store(ms); }
    void setReplayPaced(bool paced) override { m_replayPaced.store(paced); }
    bool supportsLinkModes() override { return false; }
    void setRts(bool) override {}
    void setDtr(bool) override {}

    // The card number the last search settled on (0 or 1), and whether the library is held.
    std::uint16_t cardNumber() const { return m_cardNumber; }
    bool holdsLibrary() const { return m_library != nullptr; }
    bool isRateChangePending();
    // The wait for a transmitted frame's read-back (165 ms, 330 ms at 2400 bit/s).
    std::uint32_t transmitWaitMs() const { return m_txWait.getDuration(); }
    std::uint8_t timeConstantLow() const { return m_timeConstantLow; }
    std::uint8_t timeConstantHigh() const { return m_timeConstantHigh; }

    // Monitor delimiting, open to tests and the benchmark: the bytes read and not yet cut.
    void appendReceivedBytes(const std::uint8_t* bytes, std::size_t count);
    const ByteSequence& receivedBytes() const { return m_rxBytes; }
    std::uint32_t queuedFrames() { return m_frameQueue.size(); }
    // Takes the first queued frame, as the next monitor read would.
    bool takeQueuedFrame(SDLCFrame& frame) { return m_frameQueue.pop(frame); }
    // Cuts the received bytes into frames; the first one goes to frame. Called only when no
    // frame is queued.
    bool extractFrame(SDLCFrame& frame);
    // The least length of the frame starting at that position of the received bytes.
    std::int32_t expectedFrameLength(std::size_t start) const;
    // Drops the queued frames and the received bytes.
    void flush();

private:
    struct EntryPoints {
        HD717ReadSCCRegFn readSccReg = nullptr;
        HD717RxDataFromFIFOFn rxDataFromFifo = nullptr;
        HD717CardFn enableRxDma = nullptr;
        HD717CardFn disableRxDma = nullptr;
        HD717WriteSCCRegFn writeSccReg = nullptr;
        HD717CardFn disableSccPClk = nullptr;
        HD717CardFn disableInterrupts = nullptr;
        HD717CardFn disableTxDma = nullptr;
        HD717CardFn disableLrdTx = nullptr;
        HD717CardFn disable422TxDriver = nullptr;
        HD717CardFn disableSccTRxCPinDriver = nullptr;
        HD717CardFn disableLrdBaud = nullptr;
        HD717CardFn txBuffRelease = nullptr;
        HD717CardFn rxBuffRelease = nullptr;
        HD717SetOperatingModeFn setOperatingMode = nullptr;
        HD717CardFn putCardIntoKnownState = nullptr;
        HD717CardFn maskSccInterrupt = nullptr;
        HD717CardFn maskLrdTxInterrupt = nullptr;
        HD717CardFn maskLrdRxInterrupt = nullptr;
        HD717CardFn maskTx4kFifoHInterrupt = nullptr;
        HD717CardFn maskRx4kFifoInterrupt = nullptr;
        HD717CardFn maskTx4kFifoEInterrupt = nullptr;
        HD717CardFn makeTxClkInternal = nullptr;
        HD717CardFn makeRxClkInternal = nullptr;
        HD717CardFn disableSccTRClk = nullptr;
        HD717CardFn enableSccPClk = nullptr;
        HD717BuffInitFn txBuffInit = nullptr;
        HD717BuffInitFn rxBuffInit = nullptr;
        HD717CardFn txSetAutoStart = nullptr;
        HD717CardFn enable422TxDriver = nullptr;
        HD717TxData2FIFOFn txData2Fifo = nullptr;
        HD717FindCardFn findCard = nullptr;
        HD717GetTypeFn getType = nullptr;
        HD717GetCardInformationFn getCardInformation = nullptr;
    };

    bool openCard();
    void closeCard();
    bool resolveEntryPoints();
    bool findCard();
    void setRxDma(bool on);
    void setRateChangePending(bool on);
    void applyRateChange();
    void startTransmitter();
    void writeRegister(std::uint8_t reg, std::uint8_t value);
    // One FIFO read into the transfer buffer; count holds the bytes delivered.
    std::uint16_t readFifo(std::uint32_t& count);
    ByteSequence ioBytes(std::uint32_t count) const;
    void publishFill();
    bool liveSnoop(SDLCFrame& frame);
    bool deliverMonitored(SDLCFrame& frame, const PrecisionTimestamp& now);

    platform::ModuleLoader& m_loader;
    CriticalSection m_lock;
    bool m_rateChangePending = false;
    std::int32_t m_rateBase;
    ByteSequence m_rxBytes;
    std::uint8_t m_timeConstantHigh = 0;
    std::uint8_t m_timeConstantLow = 0;
    std::array<std::uint8_t, kIoBufferSize> m_ioBuffer{};
    Timeout m_rxWait{385};
    Timeout m_txWait{165};
    bool m_rxDmaEnabled = false;
    std::int32_t m_lineRate;
    std::uint16_t m_cardNumber = 0;
    std::atomic<bool> m_cardFound{false};
    std::unique_ptr<platform::LoadedModule> m_library;
    EntryPoints m_dll;
    std::atomic<bool> m_replayMode{false};
    std::atomic<bool> m_replayPaced{false};
    std::atomic<std::int32_t> m_replayDelay{0};
    ThreadSafeQueue<SDLCFrame> m_frameQueue;
    bool m_justOpened = false;
    ReplayDirectionTracker m_replayTracker;
};
