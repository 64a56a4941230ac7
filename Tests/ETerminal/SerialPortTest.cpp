/*
 * Checks SerialPort over two kinds of line. One is a TermiosSerialLine opened on the slave of a
 * pseudo-terminal, where the test plays the device on the master; the other is a scripted
 * FakeSerialLine that records settings and calls. Each port is built by etPort() with the
 * terminal's settings and opened with open(). It is then used through write, readByte, purge, the
 * modem queries and the RTS and DTR calls. The pty tests cover byte flow both ways, exclusive
 * opening, rate changes and a line without modem status. The fake tests cover the settings sent,
 * modem inputs, short writes and control lines, and the last test catches each out-of-range
 * constructor setting through an assertion hook.
 */
#include "ETerminal/SerialPort.h"
#include "Platform/Assert.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The Engineer's Terminal settings on a line.
std::unique_ptr<SerialPort> etPort(std::unique_ptr<platform::SerialLine> line, int port = 1)
{
    // 9600 baud, 8 data bits, no parity, one stop bit, DTR enabled and RTS handshake; the other
    // arguments are passed as they stand.
    return std::make_unique<SerialPort>(std::move(line), port, 9600, 8, NOPARITY, ONESTOPBIT, 1,
                                        330, 1, DTR_CONTROL_ENABLE, RTS_CONTROL_HANDSHAKE, false,
                                        true, false);
}

// A pseudo-terminal pair: the port opens the slave as its COM 1, the test plays the device on the
// master.
class SerialPortOnPty : public ::testing::Test {
protected:
    void SetUp() override
    {
        char name[256] = {};
        // openpty writes the slave's path into name, and the port will open that path.
        ASSERT_EQ(::openpty(&m_master, &m_slave, name, nullptr, nullptr), 0);
        m_path = name;
        // The port opens its own descriptor; keeping ours would hold the slave open for ever.
        ::close(m_slave);
        m_slave = -1;
        ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    }
    void TearDown() override
    {
        if (m_master >= 0) {
            ::close(m_master);
        }
    }

    std::unique_ptr<platform::SerialLine> line()
    {
        const std::string path = m_path;
        // Only port 1 maps to the pty; any other port gets a path that cannot be opened.
        return std::make_unique<platform::TermiosSerialLine>(
            [path](std::uint32_t port) { return port == 1 ? path : std::string("/nonexistent"); });
    }

    std::vector<std::uint8_t> readMaster(std::size_t count)
    {
        std::vector<std::uint8_t> bytes;
        // At most 2000 polls of 5 ms, about ten seconds; returns what arrived, which may be fewer
        // than count bytes.
        for (int tries = 0; tries < 2000 && bytes.size() < count; ++tries) {
            pollfd p{m_master, POLLIN, 0};
            if (::poll(&p, 1, 5) > 0) {
                std::uint8_t buffer[256];
                const ssize_t n = ::read(m_master, buffer, sizeof buffer);
                if (n > 0) {
                    bytes.insert(bytes.end(), buffer, buffer + n);
                }
            }
        }
        return bytes;
    }

    // The master reads the slave's settings.
    speed_t slaveSpeed()
    {
        termios t{};
        ::tcgetattr(m_master, &t);
        return ::cfgetospeed(&t);
    }

    int m_master = -1;
    int m_slave = -1;
    std::string m_path;
};

TEST_F(SerialPortOnPty, CarriesBytesBothWaysAndTimesOutWhenIdle)
{
    auto port = etPort(line());
    ASSERT_TRUE(port->open(1));
    EXPECT_TRUE(port->isOpen());

    const std::uint8_t frame[] = {0x00, 0x01, 0x10};
    EXPECT_TRUE(port->write(frame, sizeof frame));
    EXPECT_FALSE(port->getErrorFlag());
    EXPECT_EQ(readMaster(3), (std::vector<std::uint8_t>{0x00, 0x01, 0x10}));

    std::uint8_t byte = 0;
    // Nothing has been sent yet, so the read times out, and that is not an error.
    EXPECT_FALSE(port->readByte(byte));
    EXPECT_FALSE(port->getErrorFlag());

    const std::uint8_t reply[] = {0x00, 0x04, 0x24, 0x01, 0x05, 0x03};
    ASSERT_EQ(::write(m_master, reply, sizeof reply), 6);
    std::vector<std::uint8_t> received;
    // The bytes may come one read at a time, so the loop reads until all six are in.
    for (int tries = 0; tries < 2000 && received.size() < 6; ++tries) {
        if (port->readByte(byte)) {
            received.push_back(byte);
        }
    }
    EXPECT_EQ(received, std::vector<std::uint8_t>(reply, reply + 6));
    EXPECT_EQ(port->close(), 0);
    EXPECT_FALSE(port->isOpen());
    // Closing a port that is already closed returns -1.
    EXPECT_EQ(port->close(), -1);
}

TEST_F(SerialPortOnPty, TheOpenPortIsExclusive)
{
    auto first = etPort(line());
    auto second = etPort(line());
    ASSERT_TRUE(first->open(1));
    // The second open fails while the first holds the line, and succeeds once it is closed.
    EXPECT_FALSE(second->open(1));
    EXPECT_FALSE(second->isOpen());
    first->close();
    EXPECT_TRUE(second->open(1));
}

TEST_F(SerialPortOnPty, TheRateIsAppliedOpenAndStoredClosed)
{
    auto port = etPort(line());
    // setBaudRate returns the previous rate; before open, the new rate is only stored.
    EXPECT_EQ(port->setBaudRate(2400), 9600u);
    ASSERT_TRUE(port->open(1));
    EXPECT_EQ(slaveSpeed(), static_cast<speed_t>(B2400));
    EXPECT_EQ(port->setBaudRate(4800), 2400u);
    EXPECT_EQ(slaveSpeed(), static_cast<speed_t>(B4800));
    port->close();
    // While closed, the new rate leaves the slave at 4800 until the next open.
    port->setBaudRate(9600);
    EXPECT_EQ(slaveSpeed(), static_cast<speed_t>(B4800));
    ASSERT_TRUE(port->open(1));
    EXPECT_EQ(slaveSpeed(), static_cast<speed_t>(B9600));

    // A rate the line cannot take fails the open.
    port->close();
    // 12345 is not a standard rate.
    port->setBaudRate(12345);
    EXPECT_FALSE(port->open(1));
    EXPECT_FALSE(port->isOpen());
}

TEST_F(SerialPortOnPty, PurgeDiscardsWhatWasReceived)
{
    auto port = etPort(line());
    ASSERT_TRUE(port->open(1));
    const std::uint8_t bytes[] = {1, 2, 3};
    ASSERT_EQ(::write(m_master, bytes, 3), 3);
    // The first byte read shows the block has arrived; the purge discards the rest.
    std::uint8_t byte = 0;
    bool first = false;
    for (int tries = 0; tries < 2000 && !first; ++tries) {
        first = port->readByte(byte);
    }
    ASSERT_TRUE(first);
    EXPECT_EQ(byte, 1);
    port->purge();
    EXPECT_FALSE(port->readByte(byte));
}

TEST_F(SerialPortOnPty, APseudoTerminalHasNoModemStatus)
{
    auto port = etPort(line());
    ASSERT_TRUE(port->open(1));
    bool cts = true, dsr = true, ring = true, rlsd = true;
    // The pty has no modem status, so the query returns false and sets the error flag.
    EXPECT_FALSE(port->getModemStatus(cts, dsr, ring, rlsd));
    EXPECT_TRUE(cts && dsr && ring && rlsd);  // untouched
    EXPECT_TRUE(port->getErrorFlag());
    EXPECT_FALSE(port->getModemSignal(1));
}

TEST_F(SerialPortOnPty, AReadAfterTheDeviceWentAwayFailsWithAnIoError)
{
    auto port = etPort(line());
    ASSERT_TRUE(port->open(1));
    ::close(m_master);
    m_master = -1;
    std::uint8_t byte = 0;
    EXPECT_FALSE(port->readByte(byte));
    EXPECT_TRUE(port->getErrorFlag());
    bool brk, frame, io, overrun, rxOver, parity, txFull;
    EXPECT_TRUE(port->getCommErrors(brk, frame, io, overrun, rxOver, parity, txFull));
    // Only the I/O error bit is set.
    EXPECT_TRUE(io);
    EXPECT_FALSE(brk || frame || overrun || rxOver || parity || txFull);
}

TEST(SerialPort, AnAbsentDeviceDoesNotOpen)
{
    // Opening a path that does not exist fails, and every later call on the unopened port returns
    // false or -1.
    auto port = etPort(std::make_unique<platform::TermiosSerialLine>(
        [](std::uint32_t) { return std::string("/dev/vesk-no-such-serial-port"); }));
    EXPECT_FALSE(port->open(1));
    EXPECT_FALSE(port->isOpen());
    EXPECT_EQ(port->close(), -1);
    std::uint8_t byte = 0;
    EXPECT_FALSE(port->readByte(byte));
    EXPECT_FALSE(port->write(&byte, 1));
    EXPECT_FALSE(port->getModemSignal(0));
}

// ---- Over the scripted line.

class SerialPortOnFake : public ::testing::Test {
protected:
    SerialPortOnFake()
    {
        auto owned = std::make_unique<platform::FakeSerialLine>();
        fake = owned.get();
        port = etPort(std::move(owned));
    }
    platform::FakeSerialLine* fake = nullptr;
    std::unique_ptr<SerialPort> port;
};

TEST_F(SerialPortOnFake, OpensWithTheTerminalSettingsAndRaisesDtr)
{
    // The fake records the port number and the settings the open sends.
    ASSERT_TRUE(port->open(3));
    EXPECT_EQ(fake->openedPort(), 3u);
    const platform::SerialSettings s = fake->lastSettings();
    EXPECT_EQ(s.baudRate, 9600u);
    EXPECT_EQ(s.byteSize, 8);
    EXPECT_EQ(s.parity, NOPARITY);
    EXPECT_EQ(s.rtsControl, RTS_CONTROL_HANDSHAKE);
    EXPECT_TRUE(s.outxCtsFlow);
    EXPECT_TRUE(fake->dtr());
}

TEST_F(SerialPortOnFake, ModemInputsAndSignals)
{
    ASSERT_TRUE(port->open(1));
    // Read back below in the order CTS, DSR, RING, RLSD.
    fake->setModemStatus({true, false, true, false});
    bool cts = false, dsr = true, ring = false, rlsd = true;
    ASSERT_TRUE(port->getModemStatus(cts, dsr, ring, rlsd));
    EXPECT_TRUE(cts);
    EXPECT_FALSE(dsr);
    EXPECT_TRUE(ring);
    EXPECT_FALSE(rlsd);
    // Signal 0 follows CTS and 1 follows DSR; 2 reads false here although RING is set.
    EXPECT_TRUE(port->getModemSignal(0));
    EXPECT_FALSE(port->getModemSignal(1));
    EXPECT_FALSE(port->getModemSignal(2));
    fake->setDsr(true);
    EXPECT_TRUE(port->getModemSignal(1));
    EXPECT_FALSE(port->getModemSignal(2));
}

TEST_F(SerialPortOnFake, AWriteCutShortIsFalseWithTheErrorFlagClear)
{
    ASSERT_TRUE(port->open(1));
    const std::uint8_t frame[] = {0x00, 0x01, 0x15};
    // Only 1 of 3 bytes is taken, so write returns false without setting the error flag.
    fake->queueWriteResult({true, 1});
    EXPECT_FALSE(port->write(frame, 3));
    EXPECT_FALSE(port->getErrorFlag());

    // A failed write sets the error flag, and getCommErrors reports the queued CE bits.
    fake->queueWriteResult({false, 0}, CE_FRAME | CE_TXFULL);
    EXPECT_FALSE(port->write(frame, 3));
    bool brk, framing, io, overrun, rxOver, parity, txFull;
    EXPECT_TRUE(port->getCommErrors(brk, framing, io, overrun, rxOver, parity, txFull));
    EXPECT_TRUE(framing && txFull);
    EXPECT_FALSE(brk || io || overrun || rxOver || parity);

    EXPECT_TRUE(port->write(frame, 3));
    EXPECT_FALSE(port->getErrorFlag());
    // The errors of the last failure stay readable.
    EXPECT_FALSE(port->getCommErrors(brk, framing, io, overrun, rxOver, parity, txFull));
    EXPECT_TRUE(framing);
}

TEST_F(SerialPortOnFake, RtsModesAndDtr)
{
    ASSERT_TRUE(port->open(1));
    fake->clearCalls();
    port->setRts(false);  // handshake: not touched
    // Mode 0 is RTS_CONTROL_ENABLE and raises RTS; mode 1 lowers it.
    port->setRtsMode(0);
    EXPECT_EQ(port->getRtsControl(), RTS_CONTROL_ENABLE);
    EXPECT_TRUE(fake->rts());
    port->setRtsMode(1);
    EXPECT_FALSE(fake->rts());
    fake->clearCalls();
    // Mode 2 returns to handshake with a single reconfigure at the stored rate and no direct RTS
    // call.
    port->setRtsMode(2);
    EXPECT_EQ(port->getRtsControl(), RTS_CONTROL_HANDSHAKE);
    EXPECT_EQ(fake->calls(), (std::vector<std::string>{"configure 9600"}));
    // Outside DTR handshake, setDtr drives the line.
    port->setDtr(false);
    EXPECT_FALSE(fake->dtr());
}

TEST(SerialPortHandshake, DtrIsNotDrivenInHandshakeMode)
{
    auto owned = std::make_unique<platform::FakeSerialLine>();
    platform::FakeSerialLine* fake = owned.get();
    SerialPort port(std::move(owned), 1, 9600, 8, NOPARITY, ONESTOPBIT, 1, 330, 1,
                    DTR_CONTROL_HANDSHAKE, RTS_CONTROL_HANDSHAKE, false, true, false);
    ASSERT_TRUE(port.open(1));
    fake->clearCalls();
    // With DTR in handshake mode, setDtr makes no call on the line.
    port.setDtr(false);
    EXPECT_TRUE(fake->calls().empty());
}

TEST(SerialPortInvariants, EachSettingOutsideItsValuesIsAssertedWithItsText)
{
    struct Case {
        int port;
        std::uint8_t byteSize;
        std::uint8_t parity;
        std::uint8_t stopBits;
        std::uint32_t dtr;
        std::uint32_t rts;
        const char* text;
    };
    // Each case puts one setting out of range and gives the assertion text it must raise.
    const Case cases[] = {
        {0, 8, NOPARITY, ONESTOPBIT, 1, 2, "(port >= 1) && (port <= 255)"},
        {256, 8, NOPARITY, ONESTOPBIT, 1, 2, "(port >= 1) && (port <= 255)"},
        {1, 4, NOPARITY, ONESTOPBIT, 1, 2, "(byteSize >= 5) && (byteSize <= 8)"},
        {1, 9, NOPARITY, ONESTOPBIT, 1, 2, "(byteSize >= 5) && (byteSize <= 8)"},
        {1, 8, NOPARITY, ONESTOPBIT, 3, 2,
         "(m_dtrControl == DTR_CONTROL_DISABLE) || (m_dtrControl == DTR_CONTROL_ENABLE) || "
         "(m_dtrControl == DTR_CONTROL_HANDSHAKE)"},
        {1, 8, 5, ONESTOPBIT, 1, 2,
         "(m_parity == EVENPARITY) || (m_parity == MARKPARITY) || (m_parity == NOPARITY) || "
         "(m_parity == ODDPARITY) || (m_parity == SPACEPARITY)"},
        {1, 8, NOPARITY, ONESTOPBIT, 1, 4,
         "(m_rtsControl == RTS_CONTROL_DISABLE) || (m_rtsControl == RTS_CONTROL_ENABLE) || "
         "(m_rtsControl == RTS_CONTROL_HANDSHAKE) || (m_rtsControl == RTS_CONTROL_TOGGLE)"},
        {1, 8, NOPARITY, 3, 1, 2,
         "(m_stopBits == ONESTOPBIT) || (m_stopBits == ONE5STOPBITS) || "
         "(m_stopBits == TWOSTOPBITS)"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> seen;
        // The hook replaces the default reaction and returns the previous hook, which is restored
        // before the checks.
        auto previous =
            platform::setAssertionHook([&](const std::string& text) { seen.push_back(text); });
        SerialPort port(std::make_unique<platform::FakeSerialLine>(), c.port, 9600, c.byteSize,
                        c.parity, c.stopBits, 1, 330, 1, c.dtr, c.rts, false, true, false);
        platform::setAssertionHook(previous);
        // Exactly one assertion for each bad setting, naming its condition and the source file.
        ASSERT_EQ(seen.size(), 1u) << c.text;
        EXPECT_NE(seen[0].find(std::string("Assertion failed: ") + c.text + ", file "),
                  std::string::npos)
            << seen[0];
        EXPECT_NE(seen[0].find("SerialPort.cpp"), std::string::npos);
    }

    std::vector<std::string> seen;
    auto previous =
        platform::setAssertionHook([&](const std::string& text) { seen.push_back(text); });
    // With all settings valid, construction asserts nothing, but open(0) asserts once and fails.
    SerialPort port(std::make_unique<platform::FakeSerialLine>(), 1, 9600, 8, NOPARITY, ONESTOPBIT,
                    1, 330, 1, 1, 2, false, true, false);
    EXPECT_TRUE(seen.empty());
    EXPECT_FALSE(port.open(0));
    platform::setAssertionHook(previous);
    EXPECT_EQ(seen.size(), 1u);
}

}  // namespace
