/*
 * Wraps a platform SerialLine with line settings fixed at construction. open configures the line
 * from those settings. The baud rate and RTS mode can be changed later: on an open line the change
 * takes effect at once, otherwise at the next open. Reads and writes pass their stored time-out
 * constants with each call. A failing line call copies the line's communication errors into
 * m_commErrors and sets m_errorFlag, which getCommErrors reports until a later read, read time-out
 * or write goes through.
 */
#include "ETerminal/SerialPort.h"

#include "Platform/Assert.h"

#include <utility>

SerialPort::SerialPort(std::unique_ptr<platform::SerialLine> line, std::int32_t port,
                       std::uint32_t baudRate, std::uint8_t byteSize, std::uint8_t parity,
                       std::uint8_t stopBits, std::uint32_t readTotalTimeoutConstant,
                       std::uint32_t writeTotalTimeoutConstant, std::uint32_t readIntervalTimeout,
                       std::uint32_t dtrControl, std::uint32_t rtsControl, bool dsrSensitivity,
                       bool outxCtsFlow, bool outxDsrFlow)
    : m_line(std::move(line)),
      m_baudRate(baudRate),
      m_byteSize(byteSize),
      m_outxCtsFlow(outxCtsFlow),
      m_outxDsrFlow(outxDsrFlow),
      m_dsrSensitivity(dsrSensitivity),
      m_dtrControl(dtrControl),
      m_parity(parity),
      m_portNumber(port),
      m_readIntervalTimeout(readIntervalTimeout),
      m_readTotalTimeoutConstant(readTotalTimeoutConstant),
      m_rtsControl(rtsControl),
      m_stopBits(stopBits),
      m_writeTotalTimeoutConstant(writeTotalTimeoutConstant)
{
    // Out-of-range settings trip the asserts; the values are stored as given, and the line stays
    // closed until open.
    VESK_ASSERT((port >= 1) && (port <= 255));
    VESK_ASSERT((byteSize >= 5) && (byteSize <= 8));
    VESK_ASSERT((m_dtrControl == DTR_CONTROL_DISABLE) || (m_dtrControl == DTR_CONTROL_ENABLE) ||
                (m_dtrControl == DTR_CONTROL_HANDSHAKE));
    VESK_ASSERT((m_parity == EVENPARITY) || (m_parity == MARKPARITY) || (m_parity == NOPARITY) ||
                (m_parity == ODDPARITY) || (m_parity == SPACEPARITY));
    VESK_ASSERT((m_rtsControl == RTS_CONTROL_DISABLE) || (m_rtsControl == RTS_CONTROL_ENABLE) ||
                (m_rtsControl == RTS_CONTROL_HANDSHAKE) || (m_rtsControl == RTS_CONTROL_TOGGLE));
    VESK_ASSERT((m_stopBits == ONESTOPBIT) || (m_stopBits == ONE5STOPBITS) ||
                (m_stopBits == TWOSTOPBITS));
}

SerialPort::~SerialPort()
{
    close();
}

bool SerialPort::open(std::int32_t port)
{
    VESK_ASSERT((port >= 1) && (port <= 255));
    // Port numbers outside 1 to 255, or no line at all, fail the open without touching the stored
    // port number.
    if (port < 1 || port > 255 || !m_line) {
        return false;
    }
    m_portNumber = port;
    // An already open line is purged and closed first, so open also serves to reopen on another
    // port.
    if (m_line->isOpen()) {
        m_line->purge();
        m_line->close();
    }
    if (!m_line->open(static_cast<std::uint32_t>(port))) {
        return false;
    }
    // The read waits are the line's own (readByte's time-out); a rate the line cannot take fails
    // the open rather than running at a rate nobody chose.
    if (!m_line->configure(lineSettings())) {
        m_line->close();
        return false;
    }
    return true;
}

int SerialPort::close()
{
    if (!isOpen()) {
        // Returns -1 when there was nothing to close; otherwise pending data is purged and the
        // line's own close result is returned.
        return -1;
    }
    m_line->purge();
    return m_line->close();
}

bool SerialPort::isOpen() const
{
    return m_line && m_line->isOpen();
}

void SerialPort::purge()
{
    if (isOpen()) {
        m_line->purge();
    }
}

void SerialPort::fetchCommErrors()
{
    // Called only after isOpen has held, so m_line is set here.
    m_commErrors = m_line->takeCommErrors();
    m_errorFlag = true;
}

bool SerialPort::write(const std::uint8_t* bytes, std::size_t count)
{
    if (!isOpen()) {
        return false;
    }
    const platform::WriteResult result = m_line->write(bytes, count, m_writeTotalTimeoutConstant);
    if (!result.callSucceeded) {
        fetchCommErrors();
        return false;
    }
    m_errorFlag = false;
    // The error flag clears on any call that went through, but a short write still returns false:
    // 10 of 12 bytes written is a failure.
    return result.written == count;
}

bool SerialPort::readByte(std::uint8_t& byte)
{
    if (!isOpen()) {
        return false;
    }
    std::uint8_t received = 0;
    switch (m_line->readByte(m_readTotalTimeoutConstant, received)) {
    case platform::ReadResult::Byte:
        // The last byte read is also kept in m_readByteBuffer.
        m_readByteBuffer = received;
        byte = received;
        m_errorFlag = false;
        return true;
    case platform::ReadResult::TimedOut:
        // A time-out is not an error; it only means no byte came within the read time-out.
        m_errorFlag = false;
        return false;
    case platform::ReadResult::Failed:
        break;
    }
    fetchCommErrors();
    return false;
}

bool SerialPort::waitForInput(std::uint32_t timeoutMs)
{
    return isOpen() && m_line->waitForInput(timeoutMs);
}

void SerialPort::wake()
{
    // Needs only the line, not an open port, so a request can wake the driver's wait.
    if (m_line) {
        m_line->wake();
    }
}

bool SerialPort::getModemStatus(bool& cts, bool& dsr, bool& ring, bool& rlsd)
{
    if (!isOpen()) {
        return false;
    }
    platform::ModemStatus status;
    if (!m_line->getModemStatus(status)) {
        fetchCommErrors();
        return false;
    }
    cts = status.cts;
    dsr = status.dsr;
    ring = status.ring;
    rlsd = status.rlsd;
    return true;
}

bool SerialPort::getModemSignal(std::int32_t which)
{
    bool cts = false;
    bool dsr = false;
    bool ring = false;
    bool rlsd = false;
    if (!getModemStatus(cts, dsr, ring, rlsd)) {
        return false;
    }
    // 0 selects CTS and 1 selects DSR; any other value, like a failed status read, gives false.
    if (which == 0) {
        return cts;
    }
    if (which == 1) {
        return dsr;
    }
    return false;
}

void SerialPort::setDtr(bool on)
{
    // In handshake mode DTR is left to the line, so a manual setting is ignored.
    if (isOpen() && m_dtrControl != DTR_CONTROL_HANDSHAKE) {
        m_line->setDtr(on);
    }
}

void SerialPort::setRts(bool on)
{
    if (isOpen() && m_rtsControl != RTS_CONTROL_HANDSHAKE) {
        m_line->setRts(on);
    }
}

void SerialPort::setRtsMode(std::int32_t mode)
{
    // Mode 2 hands RTS to handshake. Modes 0 and 1 enable RTS and then raise or lower it. Any
    // other mode leaves RTS enabled without setting a level.
    m_rtsControl = mode == 2 ? RTS_CONTROL_HANDSHAKE : RTS_CONTROL_ENABLE;
    applyLineSettings();
    if (mode == 0) {
        setRts(true);
    } else if (mode == 1) {
        setRts(false);
    }
}

std::uint32_t SerialPort::setBaudRate(std::uint32_t baud)
{
    // Returns the rate set before; on a closed port the new one is only recorded for the next
    // open.
    const std::uint32_t previous = m_baudRate;
    m_baudRate = baud;
    applyLineSettings();
    return previous;
}

void SerialPort::applyLineSettings()
{
    // Nothing is applied to a closed line; open applies lineSettings when it opens it.
    if (!isOpen()) {
        return;
    }
    m_line->configure(lineSettings());
}

platform::SerialSettings SerialPort::lineSettings() const
{
    // The time-outs are not part of these settings; they go with each read and write call instead.
    platform::SerialSettings settings;
    settings.baudRate = m_baudRate;
    settings.byteSize = m_byteSize;
    settings.parity = m_parity;
    settings.stopBits = m_stopBits;
    settings.dtrControl = m_dtrControl;
    settings.rtsControl = m_rtsControl;
    settings.dsrSensitivity = m_dsrSensitivity;
    settings.outxCtsFlow = m_outxCtsFlow;
    settings.outxDsrFlow = m_outxDsrFlow;
    return settings;
}

bool SerialPort::getCommErrors(bool& breakError, bool& framing, bool& ioError, bool& overrun,
                               bool& receiveOverflow, bool& parity, bool& transmitFull) const
{
    // Each flag decodes one bit of the errors last taken from the line; the return value says
    // whether that failure is still the latest outcome.
    breakError = (m_commErrors & CE_BREAK) != 0;
    framing = (m_commErrors & CE_FRAME) != 0;
    ioError = (m_commErrors & CE_IOE) != 0;
    overrun = (m_commErrors & CE_OVERRUN) != 0;
    receiveOverflow = (m_commErrors & CE_RXOVER) != 0;
    parity = (m_commErrors & CE_RXPARITY) != 0;
    transmitFull = (m_commErrors & CE_TXFULL) != 0;
    return m_errorFlag;
}
