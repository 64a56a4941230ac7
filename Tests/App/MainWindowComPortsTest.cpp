// The Engineer's Terminal's COM ports as the window's logic opens them: the device a COM row of
// the lines file names, for the terminal's serial link and for the ENGTERM scripts alike. A
// pseudo-terminal stands for a USB serial adapter; the test plays the device on its master side.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "App/MainWindowCore.h"
#include "App/ProcessorScriptRuntime.h"
#include "MainWindowToolsFixture.h"
#include "Protocol/Outstation/ExtendedStatusRequest.h"
#include "Script/EtScriptDriver.h"
#include "Support/WaitFor.h"
#include "Utility/VirtualLine/LinesFile.h"

namespace {

class MainWindowComPortsTest : public tools_test::MainWindowToolsFixture {
protected:
    void SetUp() override
    {
        char name[256] = {};
        int slave = -1;
        ASSERT_EQ(::openpty(&m_master, &slave, name, nullptr, nullptr), 0);
        // The port opens its own descriptor; keeping ours would hold the slave open for ever.
        ::close(slave);
        ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
        m_device = name;
        // COM 1 is the pseudo-terminal.
        ASSERT_TRUE(m_lines.read(folder.write("VESK.LINES", "COM, 1, " + m_device + "\n")));
    }
    void TearDown() override
    {
        core.reset();
        if (m_master >= 0)
            ::close(m_master);
    }

    void startWithComRows()
    {
        MainWindowCore::Options o = options();
        const vline::LinesFile lines = m_lines;
        o.comPortDevices = [lines](std::uint32_t port) { return lines.comPortDevice(port); };
        start(o);
    }

    // What the device received, once `count` bytes have come (or the deadline has passed).
    std::vector<std::uint8_t> deviceReceived(std::size_t count)
    {
        std::vector<std::uint8_t> bytes;
        testsupport::waitFor([&] {
            pollfd p{m_master, POLLIN, 0};
            if (::poll(&p, 1, 5) > 0) {
                std::uint8_t buffer[256];
                const ssize_t n = ::read(m_master, buffer, sizeof buffer);
                if (n > 0)
                    bytes.insert(bytes.end(), buffer, buffer + n);
            }
            window.drain();
            return bytes.size() >= count;
        });
        return bytes;
    }

    int m_master = -1;
    std::string m_device;
    vline::LinesFile m_lines;
};

TEST_F(MainWindowComPortsTest, TheTerminalsSerialLinkOpensTheDeviceOfTheComRow)
{
    startWithComRows();
    EngineersTerminalDrivers& terminal = core->engineersTerminal();
    terminal.setSerialLine(9600, 1);
    ASSERT_TRUE(terminal.startSerial());
    terminal.signalSerialRequest(2);  // Extended Status Request
    // The length field, then the request's code.
    EXPECT_EQ(deviceReceived(3), (std::vector<std::uint8_t>{0x00, 0x01, 0x11}));
    terminal.stop();
    EXPECT_EQ(detailOf("Failed to open serial port"), "");
}

TEST_F(MainWindowComPortsTest, EngtermScriptsOpenTheDeviceOfTheComRow)
{
    startWithComRows();
    auto* runtime = dynamic_cast<ProcessorScriptRuntime*>(&core->panelScriptRuntime());
    ASSERT_NE(runtime, nullptr);
    EtScriptDriver* driver = runtime->processor().getEtScriptDriver();
    ASSERT_NE(driver, nullptr);
    core->terminalSetting().setComPort(1);
    driver->reset();
    ASSERT_TRUE(driver->isPortOpen());
    driver->queueMessage(std::make_unique<ExtendedStatusRequest>());
    driver->poll();
    EXPECT_EQ(deviceReceived(3), (std::vector<std::uint8_t>{0x00, 0x01, 0x11}));
    driver->closePort();
}

}  // namespace
