/*
 * Adapts the script driver's port interface onto the terminal's SerialPort by forwarding each
 * call, converting the line speed between the interface's signed and the port's unsigned 32-bit
 * values. Only open adds a rule of its own: it refuses a COM number outside 1 to 255 before the
 * port sees it.
 */
#include "Script/EtSerialPortAdapter.h"

#include "Platform/SerialLine.h"

namespace {

constexpr std::int32_t kFirstPort = 1;
constexpr std::int32_t kLastPort = 255;

}  // namespace

// The port is built on COM 1 until open names another; the other arguments are the line settings
// the class comment lists.
EtSerialPortAdapter::EtSerialPortAdapter(std::unique_ptr<platform::SerialLine> line)
    : m_port(std::move(line), kFirstPort, 9600, 8, NOPARITY, ONESTOPBIT, 1, 330, 1,
             DTR_CONTROL_ENABLE, RTS_CONTROL_HANDSHAKE, false, true, false)
{
}

EtSerialPortAdapter::~EtSerialPortAdapter() = default;

bool EtSerialPortAdapter::open(std::int32_t comPort)
{
    // A number no COM port has cannot be opened; the port asserts on it, so refuse it here.
    if (comPort < kFirstPort || comPort > kLastPort) {
        // Closing here keeps the interface's rule that a failed open leaves the port closed, even
        // when it was open before the call.
        m_port.close();
        return false;
    }
    return m_port.open(comPort);
}

void EtSerialPortAdapter::close()
{
    m_port.close();
}

bool EtSerialPortAdapter::isOpen() const
{
    return m_port.isOpen();
}

void EtSerialPortAdapter::setBaudRate(std::int32_t baud)
{
    m_port.setBaudRate(static_cast<std::uint32_t>(baud));
}

std::int32_t EtSerialPortAdapter::getBaudRate() const
{
    return static_cast<std::int32_t>(m_port.getBaudRate());
}

bool EtSerialPortAdapter::write(const std::uint8_t* bytes, std::size_t count)
{
    return m_port.write(bytes, count);
}

bool EtSerialPortAdapter::readByte(std::uint8_t& byte)
{
    return m_port.readByte(byte);
}

void EtSerialPortAdapter::setDtr(bool on)
{
    m_port.setDtr(on);
}

void EtSerialPortAdapter::setRtsMode(std::int32_t mode)
{
    m_port.setRtsMode(mode);
}

bool EtSerialPortAdapter::getModemSignal(std::int32_t which)
{
    return m_port.getModemSignal(which);
}
