#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

// Line-setting values as the COM port's control block numbers them.
inline constexpr std::uint8_t NOPARITY = 0;
inline constexpr std::uint8_t ODDPARITY = 1;
inline constexpr std::uint8_t EVENPARITY = 2;
inline constexpr std::uint8_t MARKPARITY = 3;
inline constexpr std::uint8_t SPACEPARITY = 4;
inline constexpr std::uint8_t ONESTOPBIT = 0;
inline constexpr std::uint8_t ONE5STOPBITS = 1;
inline constexpr std::uint8_t TWOSTOPBITS = 2;
inline constexpr std::uint32_t DTR_CONTROL_DISABLE = 0;
inline constexpr std::uint32_t DTR_CONTROL_ENABLE = 1;
inline constexpr std::uint32_t DTR_CONTROL_HANDSHAKE = 2;
inline constexpr std::uint32_t RTS_CONTROL_DISABLE = 0;
inline constexpr std::uint32_t RTS_CONTROL_ENABLE = 1;
inline constexpr std::uint32_t RTS_CONTROL_HANDSHAKE = 2;
inline constexpr std::uint32_t RTS_CONTROL_TOGGLE = 3;

// Line errors of the last failure, one bit each.
inline constexpr std::uint32_t CE_RXOVER = 0x0001;
inline constexpr std::uint32_t CE_OVERRUN = 0x0002;
inline constexpr std::uint32_t CE_RXPARITY = 0x0004;
inline constexpr std::uint32_t CE_FRAME = 0x0008;
inline constexpr std::uint32_t CE_BREAK = 0x0010;
inline constexpr std::uint32_t CE_TXFULL = 0x0100;
inline constexpr std::uint32_t CE_IOE = 0x0400;

// The COM port seam: one asynchronous serial port, opened by its COM number. The real line is a
// termios device; tests script a fake.
namespace platform {

struct SerialSettings {
    std::uint32_t baudRate = 9600;
    std::uint8_t byteSize = 8;
    std::uint8_t parity = NOPARITY;
    std::uint8_t stopBits = ONESTOPBIT;
    std::uint32_t dtrControl = DTR_CONTROL_ENABLE;
    std::uint32_t rtsControl = RTS_CONTROL_HANDSHAKE;
    bool dsrSensitivity = false;
    bool outxCtsFlow = true;
    bool outxDsrFlow = false;
};

struct ModemStatus {
    bool cts = false;
    bool dsr = false;
    bool ring = false;
    bool rlsd = false;
};

enum class ReadResult {
    Byte,
    TimedOut,
    Failed,
};

struct WriteResult {
    bool callSucceeded = false;  // false: the line failed (see takeCommErrors)
    std::size_t written = 0;     // bytes that left within the limit
};

class SerialLine {
public:
    virtual ~SerialLine() = default;

    // Opens COM port: read-write, exclusive. False when it cannot be opened.
    virtual bool open(std::uint32_t port) = 0;
    virtual bool isOpen() const = 0;
    // The close result (0); -1 when not open.
    virtual int close() = 0;
    // Applies the line settings, then discards both queues. False when they cannot be applied.
    virtual bool configure(const SerialSettings& settings) = 0;
    // Waits up to timeoutMs for one byte.
    virtual ReadResult readByte(std::uint32_t timeoutMs, std::uint8_t& byte) = 0;
    // Waits up to timeoutMs until a byte can be read, without reading it: true when one can. A
    // line that can deliver nothing more (hung up) takes the whole time rather than returning at
    // once, so a caller that waits in a loop never spins on it. A wake ends the wait early (false);
    // a wake while nobody waits ends the next wait at once. A look (0 ms) leaves a wake pending.
    virtual bool waitForInput(std::uint32_t timeoutMs) = 0;
    // The one call another thread may make while the line is in use.
    virtual void wake() = 0;
    // Sends the block; what has not left within limitMs is discarded.
    virtual WriteResult write(const std::uint8_t* bytes, std::size_t count,
                              std::uint32_t limitMs) = 0;
    virtual bool getModemStatus(ModemStatus& status) = 0;
    virtual bool setDtr(bool on) = 0;
    virtual bool setRts(bool on) = 0;
    // Discards the transmit and the receive queue.
    virtual bool purge() = 0;
    // The CE_* bits of the errors since the last call, and clears them.
    virtual std::uint32_t takeCommErrors() = 0;
};

// COM n to a device path: n's entry, else the kernel's serial device /dev/ttyS<n-1>.
using SerialDeviceNamer = std::function<std::string(std::uint32_t port)>;
std::string defaultSerialDevice(std::uint32_t port);

class TermiosSerialLine : public SerialLine {
public:
    explicit TermiosSerialLine(SerialDeviceNamer namer = defaultSerialDevice);
    ~TermiosSerialLine() override;
    TermiosSerialLine(const TermiosSerialLine&) = delete;
    TermiosSerialLine& operator=(const TermiosSerialLine&) = delete;

    bool open(std::uint32_t port) override;
    bool isOpen() const override { return m_fd >= 0; }
    int close() override;
    bool configure(const SerialSettings& settings) override;
    ReadResult readByte(std::uint32_t timeoutMs, std::uint8_t& byte) override;
    bool waitForInput(std::uint32_t timeoutMs) override;
    void wake() override;
    WriteResult write(const std::uint8_t* bytes, std::size_t count, std::uint32_t limitMs) override;
    bool getModemStatus(ModemStatus& status) override;
    bool setDtr(bool on) override;
    bool setRts(bool on) override;
    bool purge() override;
    std::uint32_t takeCommErrors() override;

    const std::string& devicePath() const { return m_path; }
    // True once the open device has refused the modem status as a request it does not know (a
    // pseudo-terminal has no modem lines); it is not asked again until the next open.
    bool hasNoModemLines() const { return m_noModemLines; }

private:
    bool setModemLine(int bit, bool on);
    // Waits for a wake alone, up to timeoutMs; takes it.
    void waitForWake(int timeoutMs);
    void takeWake();
    // Adds the line errors counted by the driver since the last look.
    void collectLineErrors();

    SerialDeviceNamer m_namer;
    std::string m_path;
    int m_fd = -1;
    // Lives as long as the object, so that a wake never races a close.
    int m_wakeFd = -1;
    std::uint32_t m_errors = 0;
    bool m_noModemLines = false;
    bool m_noLineCounts = false;
    bool m_haveCounts = false;
    struct Counts {
        int frame = 0;
        int overrun = 0;
        int parity = 0;
        int brk = 0;
        int bufferOverrun = 0;
    } m_counts;
};

// A scripted line for tests: bytes to receive, modem inputs, open and write results; records every
// call and every byte written. Safe to script from one thread while a driver uses it on another.
// A wait for input blocks for real only while the ticks are real (a driver on its own thread),
// and ends as soon as bytes are scripted or the line is woken; under a test's tick source it
// returns at once.
class FakeSerialLine : public SerialLine {
public:
    bool open(std::uint32_t port) override;
    bool isOpen() const override;
    int close() override;
    bool configure(const SerialSettings& settings) override;
    ReadResult readByte(std::uint32_t timeoutMs, std::uint8_t& byte) override;
    bool waitForInput(std::uint32_t timeoutMs) override;
    void wake() override;
    WriteResult write(const std::uint8_t* bytes, std::size_t count, std::uint32_t limitMs) override;
    bool getModemStatus(ModemStatus& status) override;
    bool setDtr(bool on) override;
    bool setRts(bool on) override;
    bool purge() override;
    std::uint32_t takeCommErrors() override;

    // ---- Script.
    void setOpenResult(bool opens);
    void receive(const std::vector<std::uint8_t>& bytes);
    // A failed read next, with these errors.
    void failNextRead(std::uint32_t commErrors);
    void setModemStatus(const ModemStatus& status);
    void setDsr(bool on);
    void setModemReadFails(bool fails, std::uint32_t commErrors = CE_IOE);
    // The result of the next writes, in order; after them every write sends everything.
    void queueWriteResult(const WriteResult& result, std::uint32_t commErrors = 0);

    // ---- Record.
    std::vector<std::string> calls() const;
    // Also forgets the waits and wakes.
    void clearCalls();
    // The time-out of every wait for input, in order (a look with no time-out is no wait).
    std::vector<std::uint32_t> waits() const;
    std::size_t wakes() const;
    // The blocks written, as they were given (also those cut short).
    std::vector<std::vector<std::uint8_t>> writes() const;
    SerialSettings lastSettings() const;
    std::uint32_t openedPort() const;
    bool dtr() const;
    bool rts() const;
    std::size_t pendingReceive() const;

private:
    void record(std::string call);
    bool inputReady() const;

    mutable std::mutex m_mutex;
    std::condition_variable m_inputChanged;
    bool m_opens = true;
    bool m_open = false;
    std::uint32_t m_port = 0;
    std::deque<std::uint8_t> m_receive;
    std::deque<std::uint32_t> m_readFailures;
    ModemStatus m_modem;
    bool m_modemFails = false;
    std::uint32_t m_modemErrors = 0;
    std::deque<std::pair<WriteResult, std::uint32_t>> m_writeResults;
    std::uint32_t m_errors = 0;
    std::vector<std::string> m_calls;
    std::vector<std::uint32_t> m_waits;
    std::size_t m_wakes = 0;
    bool m_woken = false;
    std::vector<std::vector<std::uint8_t>> m_writes;
    SerialSettings m_settings;
    bool m_dtr = false;
    bool m_rts = false;
};

}  // namespace platform
