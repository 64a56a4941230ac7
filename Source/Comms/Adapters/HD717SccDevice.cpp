/*
 * Drives the HD717 card through entry points bound by name from its library. openCard loads the
 * library once, finds the card, puts it into a known state and writes the controller set-up;
 * closeCard undoes this and releases the library. transmit sends a frame, reads back what the card
 * heard while sending, and matches it against its own frame plus the FCS computed here; the bytes
 * after that match stay in m_rxBytes as the start of the reply, which receive completes at end of
 * frame. In live monitoring, liveSnoop reads the card at each end of frame, and extractFrame cuts
 * the bytes into frames by their FCS residue, queuing the extra frames in m_frameQueue for later
 * calls. A rate change only records a new time constant; transmit and liveSnoop apply it by
 * closing and reopening the card before they use it.
 */
#include "Comms/Adapters/HD717SccDevice.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <type_traits>

#include "Comms/CommsStatistics.h"
#include "Comms/Trace/SDLCLogger.h"
#include "Comms/Trace/SDLCParser.h"
#include "MultiThread/Lock.h"
#include "Platform/Assert.h"
#include "Platform/Clock.h"
#include "Utility/Checksums.h"
#include "Utility/TextHelpers.h"
#include "Utility/Timer.h"

namespace {

// Size passed to both txBuffInit and rxBuffInit each time the card is opened.
constexpr std::uint32_t kFifoBufferSize = 65536;
// Written to register 0 on initialise, before each transmission, after each receive or monitor
// FIFO read, and after a transmit that leaves no reply bytes.
constexpr std::uint8_t kErrorReset = 0x30;

// The controller set-up, in the order it is written; the first three follow a 10 ms pause.
struct RegisterWrite {
    std::uint8_t reg;
    std::uint8_t value;
};

// Least frame length on the outstation link (monitor selector 1), looked up by the code in the
// frame's third byte with its top bit cleared. For example, code 0x21 gives 15. Any code not
// listed gives 4, the same minimum that expectedFrameLength uses elsewhere.
std::uint8_t lengthOnOutstationLink(std::uint8_t code)
{
    switch (code) {
    case 0x10:
    case 0x11:
    case 0x13:
    case 0x31:
        return 5;
    case 0x12:
        return 9;
    case 0x20:
        return 7;
    case 0x21:
        return 15;
    case 0x30:
        return 12;
    case 0x33:
        return 8;
    case 0x34:
        return 6;
    default:
        return 4;
    }
}

// Least frame length on the transponder link (monitor selector 2), looked up by the byte at offset
// 6. For code 0x38 the third byte decides: 1 gives 9 and any other value gives 68. Codes not
// listed give 9, the length that expectedFrameLength waits for before it calls this.
std::uint8_t lengthOnTransponderLink(std::uint8_t code, std::uint8_t firstHeaderByte)
{
    switch (code) {
    case 0x1C:
    case 0x22:
    case 0x24:
    case 0x49:
    case 0xB3:
    case 0xB5:
    case 0xB7:
        return 68;
    case 0x21:
        return 37;
    case 0x38:
        return firstHeaderByte == 1 ? 9 : 68;
    case 0x3F:
        return 15;
    case 0xB0:
        return 10;
    case 0xB8:
        return 17;
    case 0xBA:
        return 11;
    default:
        return 9;
    }
}

}  // namespace

// With the default 16 MHz clock, m_rateBase is 16000000 / 64 = 250000, which setBaudRate divides
// by the line rate.
HD717SccDevice::HD717SccDevice(Services& services, std::int32_t lineRate,
                               std::int32_t clockFrequency, platform::ModuleLoader& loader)
    : SccDevice(services),
      m_loader(loader),
      m_rateBase(clockFrequency / 64),
      m_lineRate(lineRate)
{
    m_deviceType = SccDeviceHD717;
    CommsStatistics& stats = statistics();
    stats.setRxCount(0);
    stats.setTxCount(0);
    // Error counts are zeroed for addresses 0 to 254.
    for (int address = 0; address <= 254; ++address) {
        stats.setArrayCount(CommsStatistics::Errors, address, 0);
    }
    m_replayTracker.reset();
    VESK_ASSERT(clockFrequency > 0L);
    // Run before openCard, so the time-constant bytes are set when the set-up sequence writes
    // registers 12 and 13. It also marks a rate change as pending, so the first transmit or live
    // snoop reopens the card once more.
    setBaudRate(lineRate);
    m_rxBytes.reserve(79);
    stats.setPaused(false);
    flush();
    // The result is not checked; isOpen reports it through m_cardFound.
    openCard();
}

HD717SccDevice::~HD717SccDevice()
{
    // flush runs after closeCard because closeCard flushes only when the library is held.
    closeCard();
    flush();
}

// Uses &= rather than &&, so every name is looked up even after one fails; missing ones are left
// null. Returns false if any entry point except getCardInformation is missing.
bool HD717SccDevice::resolveEntryPoints()
{
    const platform::LoadedModule& lib = *m_library;
    auto bind = [&lib](auto& pointer, const char* name) {
        // The cast target is the pointer's own type, deduced from the reference, so each field
        // gets its declared function type.
        pointer = reinterpret_cast<std::remove_reference_t<decltype(pointer)>>(lib.symbol(name));
        return pointer != nullptr;
    };
    bool all = true;
    all &= bind(m_dll.readSccReg, "DLL_ReadSCCReg");
    all &= bind(m_dll.rxDataFromFifo, "DLL_HDRxDataFromFIFO");
    all &= bind(m_dll.enableRxDma, "DLL_EnableRXDMA");
    all &= bind(m_dll.disableRxDma, "DLL_DisableRXDMA");
    all &= bind(m_dll.writeSccReg, "DLL_WriteSCCReg");
    all &= bind(m_dll.disableSccPClk, "DLL_DisableSCCPClk");
    all &= bind(m_dll.disableInterrupts, "DLL_DisableHD717Interrupts");
    all &= bind(m_dll.disableTxDma, "DLL_DisableTXDMA");
    all &= bind(m_dll.disableLrdTx, "DLL_DisableLRDTX");
    all &= bind(m_dll.disable422TxDriver, "DLL_Disable422TXDriver");
    all &= bind(m_dll.disableSccTRxCPinDriver, "DLL_DisableSCCTRxCPinDriver");
    all &= bind(m_dll.disableLrdBaud, "DLL_DisableLRDBaud");
    all &= bind(m_dll.txBuffRelease, "DLL_HDTXBuffRelease");
    all &= bind(m_dll.rxBuffRelease, "DLL_HDRXBuffRelease");
    all &= bind(m_dll.setOperatingMode, "DLL_SetOperatingMode");
    all &= bind(m_dll.putCardIntoKnownState, "DLL_PutCardIntoKnownState");
    all &= bind(m_dll.maskSccInterrupt, "DLL_MaskSCCInterrupt");
    all &= bind(m_dll.maskLrdTxInterrupt, "DLL_MaskLRDTXInterrupt");
    all &= bind(m_dll.maskLrdRxInterrupt, "DLL_MaskLRDRXInterrupt");
    all &= bind(m_dll.maskTx4kFifoHInterrupt, "DLL_MaskTX4KFIFOHInterrupt");
    all &= bind(m_dll.maskRx4kFifoInterrupt, "DLL_MaskRX4KFIFOInterrupt");
    all &= bind(m_dll.maskTx4kFifoEInterrupt, "DLL_MaskTX4KFIFOEInterrupt");
    all &= bind(m_dll.makeTxClkInternal, "DLL_MakeTXClkInternal");
    all &= bind(m_dll.makeRxClkInternal, "DLL_MakeRXClkInternal");
    all &= bind(m_dll.disableSccTRClk, "DLL_DisableSCCTRClk");
    all &= bind(m_dll.enableSccPClk, "DLL_EnableSCCPClk");
    all &= bind(m_dll.txBuffInit, "DLL_HDTXBuffInit");
    all &= bind(m_dll.rxBuffInit, "DLL_HDRXBuffInit");
    all &= bind(m_dll.txSetAutoStart, "DLL_HDTXSetAutoStart");
    all &= bind(m_dll.enable422TxDriver, "DLL_Enable422TXDriver");
    all &= bind(m_dll.txData2Fifo, "DLL_HDTxData2FIFO");
    all &= bind(m_dll.findCard, "DLL_FindHD717Card");
    all &= bind(m_dll.getType, "DLL_GetHD717Type");
    // Asked only why a card's line cannot be used, so a library without it is still usable.
    bind(m_dll.getCardInformation, "DLL_HDGetCardInformation");
    return all;
}

// Asks for card 0 and then card 1; a nonzero answer from the library's findCard means that card
// cannot be used. If both fail, m_cardNumber is left at 1.
bool HD717SccDevice::findCard()
{
    m_cardFound.store(false);
    m_cardNumber = 0;
    // The first card that is there but cannot be had: another program holds it, or its line
    // cannot be used (the card's information says why).
    PortRefusal refusal;
    auto isHd717 = [this, &refusal](std::uint16_t number) {
        const std::uint16_t answer = m_dll.findCard(number);
        if (answer != 0) {
            // An "in use" answer records only the device type name. It is kept only if no earlier
            // refusal was recorded, so the first refusal found wins.
            if (refusal.port.empty() && answer == platform::hd717::kFindCardInUse) {
                refusal.port = sccDeviceTypeName(SccDeviceHD717);
            }
            if (refusal.port.empty() && answer == platform::hd717::kFindLineUnusable &&
                m_dll.getCardInformation) {
                // The buffer starts zeroed and its last byte is forced to NUL, so the text stays
                // terminated even if the library fills the whole buffer.
                char information[512] = {};
                if (m_dll.getCardInformation(number, information, sizeof(information)) ==
                        platform::hd717::kStatusOk &&
                    information[0] != '\0') {
                    information[sizeof(information) - 1] = '\0';
                    refusal = {sccDeviceTypeName(SccDeviceHD717), information};
                }
            }
            return false;
        }
        // Up to 20 characters of type name. The name is upper-cased before comparing, so a library
        // answer of "hd717" also matches.
        char type[21] = {};
        m_dll.getType(number, type, sizeof(type));
        type[sizeof(type) - 1] = '\0';
        std::string name(type);
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        return name == "HD717";
    };
    // Success on card 0 clears any refusal left from an earlier search.
    if (isHd717(0)) {
        m_cardFound.store(true);
        setPortRefusal({});
        return true;
    }
    m_cardNumber = 1;
    m_cardFound.store(isHd717(1));
    // No card of ours, but one that cannot be had: said as such when a mode starts.
    setPortRefusal(m_cardFound.load() ? PortRefusal{} : std::move(refusal));
    return m_cardFound.load();
}

// The library is loaded only when none is held; later calls just search for the card and reprogram
// it. The card is put into a known state, its interrupts and drivers are disabled or masked, and
// its clocks are set internal before any controller register is written.
bool HD717SccDevice::openCard()
{
    if (!m_library) {
        m_library = m_loader.load(platform::hd717::kLibraryFileName);
        if (!m_library) {
            return false;
        }
        // A library without an entry point we call is not used at all.
        if (!resolveEntryPoints()) {
            // Clearing the entry points keeps none pointing into a library that is about to be
            // unloaded.
            m_dll = EntryPoints();
            m_library.reset();
            m_cardFound.store(false);
            return false;
        }
    }
    if (!findCard()) {
        return false;
    }
    const std::uint16_t card = m_cardNumber;
    m_dll.putCardIntoKnownState(card);
    m_dll.disableInterrupts(card);
    m_dll.disableTxDma(card);
    setRxDma(false);
    m_dll.disableLrdTx(card);
    m_dll.disable422TxDriver(card);
    m_dll.disableSccTRxCPinDriver(card);
    m_dll.disableLrdBaud(card);
    m_dll.maskSccInterrupt(card);
    m_dll.maskLrdTxInterrupt(card);
    m_dll.maskLrdRxInterrupt(card);
    m_dll.maskTx4kFifoHInterrupt(card);
    m_dll.maskRx4kFifoInterrupt(card);
    m_dll.maskTx4kFifoEInterrupt(card);
    m_dll.makeTxClkInternal(card);
    m_dll.makeRxClkInternal(card);
    m_dll.disableSccTRClk(card);
    m_dll.enableSccPClk(card);

    // Registers 12 and 13 take the time constant that setBaudRate computed.
    const RegisterWrite sequence[] = {
        {9, 0xC0},
        {9, 0x00},
        {0x87, 0x43},
        {15, 0x04},
        {0, 0x00},
        {4, 0xA0},
        {1, 0x60},
        {2, 0x00},
        {3, 0xC8},
        {5, 0x61},
        {6, 0x00},
        {7, 0x7E},
        {9, 0x00},
        {10, 0xA8},
        {11, 0x7E},
        {12, m_timeConstantLow},
        {13, m_timeConstantHigh},
        {14, 0x63},
        {14, 0x83},
        {14, 0xE3},
        {14, 0x27},
        {3, 0xC9},
        {5, 0x69},
        {0, 0x80},
        {0, 0x30},
        {1, 0x00},
        {15, 0x04},
        {0, 0x10},
        {0, 0x10},
        {1, 0xE0},
        {9, 0x20},
    };
    int step = 0;
    for (const RegisterWrite& write : sequence) {
        // Only the first three writes are preceded by the 10 ms pause; step counts the writes
        // already made.
        if (step++ < 3) {
            platform::sleepMs(10);
        }
        writeRegister(write.reg, write.value);
    }

    m_dll.disable422TxDriver(card);
    m_dll.disableTxDma(card);
    setRxDma(false);
    // Pause, then both FIFO buffers are initialised while receive DMA is off; DMA is turned back
    // on only afterwards.
    preciseDelay(200);
    m_dll.txBuffInit(card, kFifoBufferSize);
    m_dll.rxBuffInit(card, kFifoBufferSize);
    setRxDma(true);
    // Tells liveSnoop to drop the first invalid frame, which can be the tail of a frame caught
    // mid-way.
    m_justOpened = true;
    setBufferOverrun(false);
    return true;
}

// Does nothing without a library. If the card is no longer found, the library stays loaded and
// only the buffers and replay tracker are reset; otherwise the next openCard reloads the library.
void HD717SccDevice::closeCard()
{
    if (!m_library) {
        return;
    }
    if (findCard()) {
        const std::uint16_t card = m_cardNumber;
        m_dll.disableSccPClk(card);
        m_dll.disableInterrupts(card);
        m_dll.disableTxDma(card);
        setRxDma(false);
        m_dll.disableLrdTx(card);
        m_dll.disable422TxDriver(card);
        m_dll.disableSccTRxCPinDriver(card);
        m_dll.disableLrdBaud(card);
        m_dll.txBuffRelease(card);
        m_dll.rxBuffRelease(card);
        m_dll.setOperatingMode(card, 0);
        preciseDelay(55);
        m_dll = EntryPoints();
        m_library.reset();
    }
    flush();
    m_replayTracker.reset();
}

// m_rxDmaEnabled records the last request, so transmit and liveSnoop can tell whether the reopen
// in applyRateChange turned DMA back on.
void HD717SccDevice::setRxDma(bool on)
{
    m_rxDmaEnabled = on;
    if (on) {
        m_dll.enableRxDma(m_cardNumber);
    } else {
        m_dll.disableRxDma(m_cardNumber);
    }
}

// The flag is read and written only under m_lock.
void HD717SccDevice::setRateChangePending(bool on)
{
    Lock lock(m_lock);
    m_rateChangePending = on;
}

bool HD717SccDevice::isRateChangePending()
{
    Lock lock(m_lock);
    return m_rateChangePending;
}

void HD717SccDevice::writeRegister(std::uint8_t reg, std::uint8_t value)
{
    m_dll.writeSccReg(m_cardNumber, reg, value);
}

// count goes in as the buffer's capacity and comes back as the number of bytes delivered. It is
// clamped so callers never read past m_ioBuffer. Callers treat a nonzero status as failure.
std::uint16_t HD717SccDevice::readFifo(std::uint32_t& count)
{
    count = static_cast<std::uint32_t>(m_ioBuffer.size());
    const std::uint16_t status = m_dll.rxDataFromFifo(m_ioBuffer.data(), &count);
    count = std::min<std::uint32_t>(count, static_cast<std::uint32_t>(m_ioBuffer.size()));
    return status;
}

ByteSequence HD717SccDevice::ioBytes(std::uint32_t count) const
{
    return ByteSequence(m_ioBuffer.data(), count);
}

// Accepts only 2400, 4800 and 9600 bit/s. It only records the new time constant; applyRateChange
// programs it into the card later.
bool HD717SccDevice::setBaudRate(std::int32_t rate)
{
    if (rate != 2400 && rate != 4800 && rate != 9600) {
        VESK_ASSERT(false);
        return false;
    }
    // With m_rateBase 250000: 9600 gives 26 - 2 = 24, 4800 gives 52 - 2 = 50, and 2400 gives 104 -
    // 2 = 102; the high byte is 0 in all three cases.
    const std::int32_t timeConstant = m_rateBase / rate - 2;
    m_timeConstantLow = static_cast<std::uint8_t>(timeConstant & 0xFF);
    m_timeConstantHigh = static_cast<std::uint8_t>((timeConstant >> 8) & 0xFF);
    setRateChangePending(true);
    m_lineRate = rate;
    return true;
}

// Reopens the card with the new time constant and clears the pending flag. The read-back wait
// becomes 330 at 2400 bit/s and 165 otherwise, and a pause follows before the card is used.
void HD717SccDevice::applyRateChange()
{
    if (!isRateChangePending()) {
        return;
    }
    closeCard();
    openCard();
    setRateChangePending(false);
    m_txWait.setDuration(m_lineRate == 2400 ? 330 : 165);
    preciseDelay(165);
}

// The profile is ignored; the card is reopened at the current rate.
void HD717SccDevice::reopen(LinkProfile)
{
    closeCard();
    openCard();
}

// Discards whatever one FIFO read returns, then resets the error state. Does nothing without a
// library.
void HD717SccDevice::initialise()
{
    if (!m_library) {
        return;
    }
    std::array<std::uint8_t, kIoBufferSize> scratch;
    std::uint32_t count = static_cast<std::uint32_t>(scratch.size());
    m_dll.rxDataFromFifo(scratch.data(), &count);
    writeRegister(0, kErrorReset);
}

void HD717SccDevice::close()
{
    closeCard();
}

void HD717SccDevice::setStatisticsPaused(bool paused)
{
    statistics().setPaused(paused);
}

// True only in replay mode once the replay source is at its end.
bool HD717SccDevice::isReplayFinished()
{
    return m_replayMode.load() && replaySource().atEnd();
}

// Empties the frame queue, sets the reported fill to 0 and drops the bytes not yet cut into
// frames.
void HD717SccDevice::flush()
{
    SDLCFrame dropped;
    while (m_frameQueue.pop(dropped)) {
    }
    setBufferFill(0);
    m_rxBytes.clear();
}

// Register 10 is written with 0xA0 for the preamble, and transmission is started and the driver
// enabled. After a wait of 8, 4 or 2 at 2400, 4800 or 9600 bit/s, register 10 is restored to 0xA8,
// the value the set-up sequence leaves in it.
void HD717SccDevice::startTransmitter()
{
    std::uint32_t preambleMs = 0;
    switch (m_lineRate) {
    case 2400:
        preambleMs = 8;
        break;
    case 4800:
        preambleMs = 4;
        break;
    case 9600:
        preambleMs = 2;
        break;
    default:
        VESK_ASSERT(false);
        break;
    }
    writeRegister(10, 0xA0);
    m_dll.txSetAutoStart(m_cardNumber);
    m_dll.enable422TxDriver(m_cardNumber);
    preciseDelay(preambleMs);
    writeRegister(10, 0xA8);
}

// Returns true only when the frame read back, without its FCS, equals the frame's bytes.
bool HD717SccDevice::transmit(const SDLCFrame& frame)
{
    const PrecisionTimestamp now;
    std::uint8_t address = 0;
    frame.getAddress(address);
    if (!m_library) {
        // No library bound: nothing can be sent (the card was never found).
        return false;
    }
    // Receive DMA is switched off before a possible reopen. The reopen can fail and release the
    // library, which the second check catches.
    setRxDma(false);
    applyRateChange();
    if (!m_library) {
        return false;
    }
    if (m_rxDmaEnabled) {
        // Reopened for a new rate, the card takes in again. Off until the FIFO has been emptied
        // of what came before: the frame's own echo may already be in by then (the library may
        // return from the write only once the frame has gone), and would go with it.
        setRxDma(false);
    }
    m_rxBytes.clear();
    ByteSequence readBack;
    setLastPolledAddress(0);

    const ByteSequence bytes = frame.getBytes(false);
    const std::size_t size = std::min(bytes.size(), m_ioBuffer.size());
    std::copy_n(bytes.data(), size, m_ioBuffer.begin());
    std::uint32_t count = static_cast<std::uint32_t>(size);

    writeRegister(0, kErrorReset);
    startTransmitter();
    std::uint32_t ignored = 0;
    const std::uint16_t status = m_dll.txData2Fifo(m_ioBuffer.data(), &count, &ignored);
    if (status != 0) {
        Failure failure;
        failure.setKind(FailureKind::TxFailure, CountTxFailure);
        failure.traceBytes = ioBytes(static_cast<std::uint32_t>(size));
        failure.detail = frame.describe(true);
        failure.timestamp = now;
        failure.address = address;
        reportFailure(failure);
        return false;
    }
    // The frame on the line is two bytes longer than size because of the FCS; this length is used
    // when the own frame is not found.
    const std::size_t expected = size + 2;
    // The frame as the line carries it: the controller appends the FCS.
    ByteSequence own(m_ioBuffer.data(), size);
    own.appendWordBigEndian(static_cast<std::uint16_t>(calculateFcsOfBytes(own)));

    // Whatever the FIFO held from before the frame goes.
    std::uint32_t n = 0;
    // A read that fills the whole buffer may leave more data behind, so reading continues until a
    // read comes back short.
    do {
        readFifo(n);
    } while (n == m_ioBuffer.size());

    preciseDelay(1);
    setRxDma(true);
    preciseDelay(1);

    // What comes in now was heard while sending. The frame itself is the read-back, taken out of
    // the stream so that it never reaches receive or the monitor as a frame from the line; a
    // frame of another station that ended while it went out is no reply to it and goes too.
    // ownAt is where the frame begins in what was heard, the length of it while not heard yet.
    ByteSequence heard;
    // std::search returns heard.end() when there is no match, so ownAt equals heard.size() until
    // the frame is heard. The loop stops when the frame is found or when m_txWait expires.
    std::size_t ownAt = 0;
    m_txWait.start();
    do {
        readFifo(n);
        heard.append(m_ioBuffer.data(), n);
        ownAt = static_cast<std::size_t>(
            std::search(heard.begin(), heard.end(), own.begin(), own.end()) - heard.begin());
    } while (ownAt == heard.size() && !m_txWait.hasExpired());
    // If found, the bytes before the frame (another station's frame) are dropped and the bytes
    // after it are kept. If not found, the first expected bytes count as the read-back: with size
    // 5 and 10 bytes heard, 7 become the read-back and 3 are kept.
    if (ownAt < heard.size()) {
        readBack = own;
        m_rxBytes = heard.tail(ownAt + own.size());
    } else {
        readBack = heard.mid(0, expected);
        m_rxBytes = heard.tail(expected);
    }

    m_dll.disableTxDma(m_cardNumber);
    m_dll.disable422TxDriver(m_cardNumber);
    if (m_rxBytes.empty()) {
        writeRegister(0, kErrorReset);
    }
    // Strips the two FCS bytes, because bytes comes from getBytes(false) and has none to compare
    // against.
    if (readBack.size() > 2) {
        readBack.resize(readBack.size() - 2);
    }
    // After address 255 a pause and one more FIFO read discard what followed. Since no polled
    // address is set, receive then reports no failure.
    if (address == 255) {
        preciseDelay(40);
        readFifo(n);
    }
    if (readBack != bytes) {
        reportTxError(frame, readBack, address, now);
        return false;
    }
    statistics().countTransmitted(address);
    if (address != 255) {
        statistics().signalTransmit();
        setLastPolledAddress(address);
    }
    trace().logTransmitted(frame);
    return true;
}

// Polls RR1 every 1 ms until bit 0x80 marks end of frame or m_rxWait expires; bit 0x40 at that
// point marks a CRC error. One FIFO read is appended to the bytes transmit left behind. Failures
// are reported only when an address was polled.
bool HD717SccDevice::receive(SDLCFrame& frame)
{
    const PrecisionTimestamp now;
    if (!m_library) {
        return false;
    }
    m_rxWait.start();
    bool endOfFrame = false;
    bool crcError = false;
    do {
        const std::uint8_t rr1 = m_dll.readSccReg(m_cardNumber, 1);
        endOfFrame = (rr1 & 0x80) != 0;
        crcError = endOfFrame && (rr1 & 0x40) != 0;
        platform::sleepMs(1);
    } while (!endOfFrame && !m_rxWait.hasExpired());

    std::uint32_t n = 0;
    const std::uint16_t status = readFifo(n);
    // Receive DMA stays off after this read; transmit or liveSnoop turns it back on.
    setRxDma(false);
    writeRegister(0, kErrorReset);
    m_rxBytes.append(m_ioBuffer.data(), n);
    // The frame is built before the checks so that each failure can carry its description.
    frame = SDLCFrame(m_rxBytes, true);

    const std::uint8_t polled = getLastPolledAddress();
    Failure failure;
    failure.detail = frame.describe(true);
    failure.timestamp = now;
    failure.address = polled;
    if (status != 0) {
        if (polled != 0) {
            failure.setKind(FailureKind::RxFailure, CountRxFailure);
            failure.traceBytes = ioBytes(n);
            // A FIFO failure keeps the polled address. A timeout or invalid frame clears it, so
            // repeats of those are not reported again.
            m_rxBytes.clear();
            reportFailure(failure);
        }
        return false;
    }
    if (!endOfFrame) {
        if (polled != 0) {
            failure.setKind(FailureKind::RxTimeout, CountLinkError | CountRxTimeout);
            failure.traceBytes = m_rxBytes;
            m_rxBytes.clear();
            reportFailure(failure);
            setLastPolledAddress(0);
        }
        return false;
    }
    std::uint8_t address = 0;
    frame.getAddress(address);
    if (crcError || frame.isInvalid()) {
        if (polled != 0) {
            failure.setKind(FailureKind::InvalidFrame, CountLinkError | CountFramingError);
            failure.traceBytes = m_rxBytes;
            m_rxBytes.clear();
            reportFailure(failure);
            setLastPolledAddress(0);
        }
        return false;
    }
    if (frame.getType() == FrameType::FRMR) {
        reportFrameReject(frame, now);
    }
    // A good frame from another station than the one polled is a link error of the polled one.
    if (polled != 0 && address != polled) {
        statistics().countError(polled);
    }
    trace().logReceived(frame);
    statistics().signalReceive();
    statistics().countReceived(address);
    m_rxBytes.clear();
    return true;
}

// Capacity is the maximum cache size divided by 8, at least 1. With a cache of 800 and 150 frames
// queued, fill is 150 percent and an overrun is set. The double is clamped before it is converted
// to int.
void HD717SccDevice::publishFill()
{
    const std::int32_t capacity = std::max<std::int32_t>(1, getMaxCacheSize() / 8);
    const double fill = static_cast<double>(m_frameQueue.size()) * 100.0 / capacity;
    const auto percent = static_cast<std::int32_t>(std::min(fill, 2147483647.0));
    setBufferFill(percent);
    setBufferOverrun(percent >= 100);
}

// In replay mode it falls back to live reading whenever takeReplayFrame yields no frame.
bool HD717SccDevice::snoop(SDLCFrame& frame, bool noDelay)
{
    if (m_replayMode.load() &&
        takeReplayFrame(frame, noDelay, m_replayPaced.load(), m_replayDelay.load())) {
        return reportTrackedReplayFrame(frame, m_replayTracker);
    }
    return liveSnoop(frame);
}

// Frames queued by an earlier cut are handed out before the card is read again. Receive DMA is
// re-enabled if transmit or receive left it off.
bool HD717SccDevice::liveSnoop(SDLCFrame& frame)
{
    const PrecisionTimestamp now;
    if (!m_library) {
        return false;
    }
    applyRateChange();
    if (!m_library) {
        return false;
    }
    publishFill();
    SDLCFrame queued;
    if (m_frameQueue.pop(queued)) {
        frame = SDLCFrame(queued);
        return deliverMonitored(frame, now);
    }
    if (!m_rxDmaEnabled) {
        setRxDma(true);
    }
    // The wait is kept short so that a monitor call with nothing on the line returns soon.
    Timeout wait(10);
    wait.start();
    bool endOfFrame = false;
    do {
        endOfFrame = (m_dll.readSccReg(m_cardNumber, 1) & 0x80) != 0;
        platform::sleepMs(1);
    } while (!endOfFrame && !wait.hasExpired());
    if (!endOfFrame) {
        return false;
    }
    std::uint32_t n = 0;
    const std::uint16_t status = readFifo(n);
    writeRegister(0, kErrorReset);
    m_rxBytes.append(m_ioBuffer.data(), n);
    // A FIFO failure discards all uncut bytes and is reported with address 0, since in monitoring
    // no station is polled.
    if (status != 0) {
        Failure failure;
        failure.setKind(FailureKind::RxFailure, CountRxFailure);
        failure.traceBytes = m_rxBytes;
        failure.detail = SDLCFrame(m_rxBytes, true).describe(true);
        failure.timestamp = now;
        failure.address = 0;
        m_rxBytes.clear();
        reportFailure(failure);
        return false;
    }
    // extractFrame may queue further frames, which later calls take before reading the card.
    const bool found = extractFrame(frame);
    if (m_justOpened && frame.isInvalid()) {
        // The first bytes after opening are usually the tail of a frame already under way.
        m_justOpened = false;
        m_rxBytes.clear();
        return false;
    }
    if (!found) {
        return false;
    }
    return deliverMonitored(frame, now);
}

// An invalid frame is reported as a framing error with address 0 and is not logged. Frames from
// address 255 are logged but not counted.
bool HD717SccDevice::deliverMonitored(SDLCFrame& frame, const PrecisionTimestamp& now)
{
    if (frame.isInvalid()) {
        Failure failure;
        failure.setKind(FailureKind::InvalidFrame, CountFramingError);
        failure.traceBytes = frame.getBytes(true);
        failure.detail = frame.describe(true);
        failure.timestamp = now;
        failure.address = 0;
        reportFailure(failure);
        return false;
    }
    std::uint8_t address = 0;
    frame.getAddress(address);
    if (frame.getType() == FrameType::FRMR) {
        reportFrameReject(frame, now);
    }
    trace().logReceived(frame);
    if (address != 255) {
        statistics().signalReceive();
        statistics().countReceived(address);
    }
    return true;
}

void HD717SccDevice::appendReceivedBytes(const std::uint8_t* bytes, std::size_t count)
{
    m_rxBytes.append(bytes, count);
}

// Returns 4 when enhanced decoding is off, when fewer than 4 bytes are available, or when the
// control byte has its low bit set. Selector 2 returns 9 until 9 bytes are there to read offset 6:
// with byte 6 = 0x21 the result is 37.
std::int32_t HD717SccDevice::expectedFrameLength(std::size_t start) const
{
    if (!getEnhanceBufferDecoding()) {
        return 4;
    }
    const std::size_t available = m_rxBytes.size() > start ? m_rxBytes.size() - start : 0;
    if (available < 4) {
        return 4;
    }
    const std::uint8_t control = m_rxBytes[start + 1];
    switch (getMonitorSelector()) {
    case 1: {
        if (control & 0x01) {
            return 4;
        }
        const std::uint8_t first = m_rxBytes[start + 2];
        if (first & 0x80) {
            return 68;
        }
        return lengthOnOutstationLink(first & 0x7F);
    }
    case 2:
        if (control & 0x01) {
            return 4;
        }
        if (available < 9) {
            return 9;
        }
        return lengthOnTransponderLink(m_rxBytes[start + 6], m_rxBytes[start + 2]);
    default:
        return 4;
    }
}

// Runs the FCS register over the bytes once. When the run since begin is at least minimum bytes
// long and the register shows the good residue, the run is queued as a frame and both the start
// and the register restart. For example, with 10 bytes whose first 6 close a frame, one frame is
// queued, the remaining 4 stay in m_rxBytes, and the queued frame is returned.
bool HD717SccDevice::extractFrame(SDLCFrame& frame)
{
    const std::size_t n = m_rxBytes.size();
    if (n < 4) {
        return false;
    }
    std::size_t minimum = static_cast<std::size_t>(expectedFrameLength(0));
    if (n < minimum) {
        return false;
    }
    // The candidate is the run [begin, i]; its FCS register runs along with it, so that a frame
    // ending at i (its last two bytes the FCS of the rest) shows as the good residue: one pass
    // over the bytes instead of one FCS per position.
    const std::uint8_t* bytes = m_rxBytes.data();
    std::size_t begin = 0;
    std::uint16_t fcsRegister = kFcsInitialRegister;
    bool queuedAny = false;
    for (std::size_t i = 0; i < n; ++i) {
        fcsRegister = advanceFcsRegister(fcsRegister, bytes + i, bytes + i + 1);
        const std::size_t length = i + 1 - begin;
        if (length >= minimum && length >= 3 && fcsRegister == kFcsGoodResidue) {
            m_frameQueue.push(SDLCFrame(m_rxBytes.mid(begin, length), true));
            queuedAny = true;
            begin = i + 1;
            fcsRegister = kFcsInitialRegister;
            // The minimum is recomputed at the new start, because each frame's least length
            // depends on its own bytes.
            minimum = static_cast<std::size_t>(expectedFrameLength(i + 1));
        }
    }
    ByteSequence candidate = m_rxBytes.tail(begin);
    m_rxBytes.clear();
    // If no frame was cut, all the bytes go out as one frame and nothing is kept for the next
    // read.
    if (!candidate.empty() && !queuedAny) {
        // The bytes closed no frame at all: they go as one (normally invalid) frame.
        frame = SDLCFrame(candidate, true);
        return true;
    }
    // Once a frame has been cut, the leftover bytes wait for the next read to extend them into a
    // frame.
    m_rxBytes = candidate;
    SDLCFrame first;
    if (m_frameQueue.pop(first)) {
        frame = SDLCFrame(first);
        return true;
    }
    return false;
}
