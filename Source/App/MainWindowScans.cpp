// Auto Scan of the main window's logic: the serial scan of every outstation address on the
// window's thread, and the TCP/IP scan on the scanner's thread.

#include <cstdio>

#include "App/MainWindowCore.h"
#include "Platform/Clock.h"

namespace {

constexpr std::int32_t kProfileIdle = 10;

std::string octal(int address)
{
    char text[8];
    std::snprintf(text, sizeof text, "%03o", address & 0xFF);
    return text;
}

}  // namespace

void MainWindowCore::actionSlaveAutoScan()
{
    const std::optional<ScanRequest> request = m_dialogs.selectScan();
    if (!request)
        return;
    // The scan-abort handler tells the two scans apart by the dialog's choice.
    m_windowState.setChecked("radioHDLC", request->hdlc);
    m_windowState.setChecked("radioTCPIP", !request->hdlc);
    if (request->hdlc)
        runDeviceAutoScan();
    else
        runAddressScan(*request);
}

std::optional<bool> MainWindowCore::prepareDeviceAutoScan()
{
    SccDevice* adapter = m_serialDevice.get();
    if (!isTestMode()) {
        if (adapter != nullptr) {
            // The scan polls as the serial master modes do: the profile is chosen before the
            // port is reopened, since the reopen applies the profile last chosen (on a two-wire
            // line that includes the filter of the adapter's own echo).
            adapter->setLinkMode(kProfileIdle);
            adapter->reopen(kProfileIdle);
            adapter->setStatisticsPaused(false);
        }
        if (adapter == nullptr || !adapter->isOpen()) {
            if (adapter != nullptr)
                adapter->close();
            m_dialogs.messageBox(
                adapterNotOpenText("    Unable to detect HD717, SL3612 or MicroGate serial "
                                   "adaptor!\r\rPlease ensure that the PC Card is inserted or "
                                   "USB device is connected, and select it in View -> Select "
                                   "Serial Device before reselecting Transponder mode.",
                                   "reselecting Transponder mode."),
                "VESK", MessageIcon::Exclamation);
            return std::nullopt;
        }
    }
    m_commsDriver.stop();
    m_snoopDriver.stop();
    m_router.clearMode();
    m_slaveLookup.pollAllAddresses();
    if (adapter != nullptr)
        adapter->setStatisticsPaused(true);
    const bool completed = m_commsDriver.autoScan();
    if (adapter != nullptr)
        adapter->close();
    return completed;
}

void MainWindowCore::runDeviceAutoScan()
{
    WorkScope work(m_workDepth);
    FlagScope scanning(m_scanRunning);
    m_desktop->enableWindow(false);
    // Without an adapter nothing was scanned, so nothing is reported as found.
    if (const std::optional<bool> completed = prepareDeviceAutoScan()) {
        if (*completed) {
            std::string list;
            int count = 0;
            for (int address = 1; address <= 254; ++address) {
                if (!m_slaveLookup.isLinkUp(static_cast<std::uint8_t>(address)))
                    continue;
                list += "Device Address: " + octal(address) + "\r\n";
                ++count;
            }
            m_services.eventLog().logSystem("DEVICE AUTO SCAN COMPLETE",
                                            "The VESK detected " + std::to_string(count) +
                                                " connected device(s):\r\n\r\n" + list);
        } else {
            m_services.eventLog().logSystem(
                "DEVICE AUTO SCAN ABORTED",
                "The VESK did not complete the auto scan due to an abort ");
        }
    }
    m_dialogs.hideProgress();
    if (!m_closing)  // a window closing is not brought back
        m_desktop->raiseWindow();
    m_desktop->enableWindow(true);
}

void MainWindowCore::runAddressScan(const ScanRequest& request)
{
    WorkScope work(m_workDepth);
    FlagScope scanning(m_addressScanRunning);
    m_desktop->enableWindow(false);
    NetworkTools& tools = networkTools();
    tools.startAddressScan(request);
    while (tools.isAddressScanActive()) {
        pumpWindowEvents();
        platform::sleepMs(1);
    }
    // The scanner's last progress, or its abort, may still wait in the queue.
    pumpWindowEvents();
    std::string results = tools.addressScanResults();
    if (results.empty())
        results = "No connections for specified range.";
    if (m_tcpScanAborted)
        m_tcpScanAborted = false;  // the abort handler wrote its own record
    else
        m_services.eventLog().logSystem("TCP/IP ADDRESS RESULTS", results);
    m_dialogs.hideProgress();
    if (!m_closing)  // a window closing is not brought back
        m_desktop->raiseWindow();
    m_desktop->enableWindow(true);
}

void MainWindowCore::refreshStatistics()
{
    statTimerTimer();
}
