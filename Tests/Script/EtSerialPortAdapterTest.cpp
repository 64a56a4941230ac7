// The script driver's port over the Engineer's Terminal serial port, on a scripted line.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Platform/SerialLine.h"
#include "Script/EtSerialPortAdapter.h"

namespace {

// The raw pointer to the FakeSerialLine is kept after the adapter takes ownership, so tests can
// script the line and inspect what the adapter did to it.
class EtSerialPortAdapterTest : public ::testing::Test {
protected:
    EtSerialPortAdapterTest()
    {
        auto line = std::make_unique<platform::FakeSerialLine>();
        m_line = line.get();
        m_port = std::make_unique<EtSerialPortAdapter>(std::move(line));
    }

    platform::FakeSerialLine* m_line;
    std::unique_ptr<EtSerialPortAdapter> m_port;
};

TEST_F(EtSerialPortAdapterTest, OpensTheComPortWithTheTerminalsLineSettings)
{
    // A speed set before open() is the one the port is opened at.
    m_port->setBaudRate(4800);
    ASSERT_TRUE(m_port->open(3));
    EXPECT_TRUE(m_port->isOpen());
    EXPECT_EQ(m_line->openedPort(), 3u);
    const platform::SerialSettings settings = m_line->lastSettings();
    EXPECT_EQ(settings.baudRate, 4800u);
    EXPECT_EQ(settings.byteSize, 8);
    EXPECT_EQ(settings.parity, NOPARITY);
    EXPECT_EQ(settings.stopBits, ONESTOPBIT);
    EXPECT_EQ(settings.dtrControl, DTR_CONTROL_ENABLE);
    EXPECT_EQ(settings.rtsControl, RTS_CONTROL_HANDSHAKE);
    EXPECT_TRUE(settings.outxCtsFlow);
    EXPECT_FALSE(settings.outxDsrFlow);

    // Changing the speed while open applies the new settings to the line at once.
    m_port->setBaudRate(2400);
    EXPECT_EQ(m_line->lastSettings().baudRate, 2400u);
    EXPECT_EQ(m_port->getBaudRate(), 2400);
    m_port->close();
    EXPECT_FALSE(m_port->isOpen());
}

TEST_F(EtSerialPortAdapterTest, ANumberNoComPortHasIsRefused)
{
    // Numbers the adapter refuses never open the port. A line that fails to open makes open()
    // return false too.
    for (const std::int32_t port : {0, -1, 256}) {
        EXPECT_FALSE(m_port->open(port)) << port;
        EXPECT_FALSE(m_port->isOpen());
    }
    m_line->setOpenResult(false);
    EXPECT_FALSE(m_port->open(1));
}

TEST_F(EtSerialPortAdapterTest, CarriesBytesAndModemLines)
{
    ASSERT_TRUE(m_port->open(1));
    const std::uint8_t frame[] = {0x00, 0x02, 0x14, 0x03};
    EXPECT_TRUE(m_port->write(frame, sizeof frame));
    ASSERT_EQ(m_line->writes().size(), 1u);
    EXPECT_EQ(m_line->writes()[0], std::vector<std::uint8_t>(frame, frame + 4));
    // The line reports only 2 of the 4 bytes written, which write() treats as failure.
    m_line->queueWriteResult({true, 2});
    EXPECT_FALSE(m_port->write(frame, sizeof frame));

    std::uint8_t byte = 0;
    // Reading with nothing received gives false.
    EXPECT_FALSE(m_port->readByte(byte));
    m_line->receive({0x42});
    ASSERT_TRUE(m_port->readByte(byte));
    EXPECT_EQ(byte, 0x42);

    // Signal 0 follows the first modem status flag. Number 5 matches no signal and reads false.
    m_line->setModemStatus({true, false, false, false});
    EXPECT_TRUE(m_port->getModemSignal(0));
    EXPECT_FALSE(m_port->getModemSignal(1));
    EXPECT_FALSE(m_port->getModemSignal(5));

    // DTR is enabled (not handshake), so the script drives it; RTS mode 0 leaves handshake.
    m_port->setDtr(true);
    EXPECT_TRUE(m_line->dtr());
    m_port->setDtr(false);
    EXPECT_FALSE(m_line->dtr());
    // Mode 0 switches RTS from handshake to enabled and raises it, mode 1 lowers it, and mode 2
    // returns it to handshake control.
    m_port->setRtsMode(0);
    EXPECT_EQ(m_line->lastSettings().rtsControl, RTS_CONTROL_ENABLE);
    EXPECT_TRUE(m_line->rts());
    m_port->setRtsMode(1);
    EXPECT_FALSE(m_line->rts());
    m_port->setRtsMode(2);
    EXPECT_EQ(m_line->lastSettings().rtsControl, RTS_CONTROL_HANDSHAKE);
}

}  // namespace
