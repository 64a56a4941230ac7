#pragma once

#include "Platform/SerialLine.h"

#include <cstddef>
#include <cstdint>
#include <memory>

// One COM port of the Engineer's Terminal: the line settings chosen at construction, opened by
// number, single-byte reads, whole-block writes within a time limit, DTR and RTS, the modem inputs
// and the line errors of the last failure. Belongs to one driver thread, which others may only
// wake; nothing here locks.
class SerialPort {
public:
    SerialPort(std::unique_ptr<platform::SerialLine> line, std::int32_t port,
               std::uint32_t baudRate, std::uint8_t byteSize, std::uint8_t parity,
               std::uint8_t stopBits, std::uint32_t readTotalTimeoutConstant,
               std::uint32_t writeTotalTimeoutConstant, std::uint32_t readIntervalTimeout,
               std::uint32_t dtrControl, std::uint32_t rtsControl, bool dsrSensitivity,
               bool outxCtsFlow, bool outxDsrFlow);
    virtual ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // Opens COM port with the stored settings; an open port is closed first. False when the port
    // cannot be opened or takes none of the settings (then it stays closed).
    bool open(std::int32_t port);
    // -1 when closed; otherwise purges, closes and gives the close result.
    int close();
    bool isOpen() const;
    void purge();
    // True only when every byte went out within the write limit.
    bool write(const std::uint8_t* bytes, std::size_t count);
    // True with the byte when one arrived within the read time-out.
    bool readByte(std::uint8_t& byte);
    // Waits up to timeoutMs until a byte can be read (readByte takes it); false when closed, when
    // none came or when woken. For a driver with nothing else to do, instead of polling the port.
    bool waitForInput(std::uint32_t timeoutMs);
    // Ends the port's wait early (or the next one, when none is under way). The one call that
    // another thread may make.
    void wake();
    bool getModemStatus(bool& cts, bool& dsr, bool& ring, bool& rlsd);
    // 0 CTS, 1 DSR; anything else false.
    bool getModemSignal(std::int32_t which);
    void setDtr(bool on);
    void setRts(bool on);
    // 2 RTS handshake, anything else RTS enabled; then 0 raises RTS and 1 lowers it.
    void setRtsMode(std::int32_t mode);
    // The previous rate; applied at once when open, else at the next open.
    std::uint32_t setBaudRate(std::uint32_t baud);
    std::uint32_t getBaudRate() const { return m_baudRate; }
    // Splits the errors of the last failure; gives errorFlag.
    bool getCommErrors(bool& breakError, bool& framing, bool& ioError, bool& overrun,
                       bool& receiveOverflow, bool& parity, bool& transmitFull) const;
    bool getErrorFlag() const { return m_errorFlag; }
    std::uint32_t getRtsControl() const { return m_rtsControl; }

private:
    platform::SerialSettings lineSettings() const;
    void applyLineSettings();
    void fetchCommErrors();

    std::unique_ptr<platform::SerialLine> m_line;
    std::uint32_t m_baudRate;
    std::uint8_t m_byteSize;
    bool m_errorFlag = false;
    bool m_outxCtsFlow;
    bool m_outxDsrFlow;
    bool m_dsrSensitivity;
    std::uint32_t m_dtrControl;
    std::uint32_t m_commErrors = 0;
    std::uint8_t m_parity;
    std::int32_t m_portNumber;
    [[maybe_unused]] std::uint32_t m_readIntervalTimeout;
    std::uint32_t m_readTotalTimeoutConstant;
    std::uint32_t m_rtsControl;
    std::uint8_t m_stopBits;
    std::uint8_t m_readByteBuffer = 0;
    std::uint32_t m_writeTotalTimeoutConstant;
};
