// The Select Serial Device menu of the main window's logic: which adapters open now, and the
// change of the one adapter every link object works through.

#include "App/MainWindowCore.h"

namespace {

constexpr std::int32_t kHd717 = 2;
constexpr std::int32_t kSl3612 = 3;
constexpr std::int32_t kMicroGate = 4;

std::string deviceText(std::int32_t type)
{
    switch (type) {
    case kHd717:
        return "Elan HD717 PCMCIA";
    case kSl3612:
        return "Sealevel SL3612 PCMCIA";
    case kMicroGate:
        return "MicroGate SyncLink USB";
    default:
        return "None";
    }
}

}  // namespace

void MainWindowCore::rebuildSelectSccDeviceMenu()
{
    std::string current = "None";
    if (m_serialDevice && m_serialDevice->isOpen())
        current = deviceText(m_serialDevice->getDeviceType());
    m_currentDeviceText = "Current Device: " + current;
    m_adapterMenuItems.clear();

    Services& services = m_services.services();
    if (m_adapterKinds.microGatePorts && m_adapterKinds.microGate) {
        for (std::uint32_t port : m_adapterKinds.microGatePorts()) {
            const std::unique_ptr<SccDevice> probe = m_adapterKinds.microGate(services, port);
            if (probe && probe->isOpen())
                m_adapterMenuItems.push_back(
                    {deviceText(kMicroGate) + " (" + std::to_string(port) + ")", kMicroGate,
                     static_cast<std::int32_t>(port)});
        }
    }
    std::unique_ptr<SccDevice> sl3612;
    std::unique_ptr<SccDevice> hd717;
    if (m_adapterKinds.sl3612)
        sl3612 = m_adapterKinds.sl3612(services);
    if (sl3612 && sl3612->isOpen())
        m_adapterMenuItems.push_back({deviceText(kSl3612), kSl3612, 0});
    // The HD717 in use is offered as it stands: a second adapter on the card would set it up
    // again and shut it down when it went, under the feet of the one in use.
    const bool hd717InUse = m_serialDevice && m_serialDevice->getDeviceType() == kHd717 &&
                            m_serialDevice->isOpen();
    if (m_adapterKinds.hd717 && !hd717InUse)
        hd717 = m_adapterKinds.hd717(services);
    if (m_adapterKinds.hd717 && (hd717InUse || (hd717 && hd717->isOpen())))
        m_adapterMenuItems.push_back({deviceText(kHd717), kHd717, 0});
    hd717.reset();
    sl3612.reset();

    std::vector<std::string> items{m_currentDeviceText};
    for (const AdapterMenuItem& item : m_adapterMenuItems)
        items.push_back(item.text);
    m_windowState.setItems(app::names::kSelectSccDevice, std::move(items));
}

std::string MainWindowCore::adapterNotOpenText(const std::string& missing,
                                              const std::string& ending) const
{
    const std::string port = m_serialDevice ? m_serialDevice->portInUse() : std::string();
    if (port.empty())
        return missing;
    return "    " + port + " is in use by another program!\r\rPlease close the program that uses "
           "it, or select another adaptor in View -> Select Serial Device before " + ending;
}

void MainWindowCore::changeSerialDevice(
    const std::function<std::unique_ptr<SccDevice>(Services&)>& make)
{
    if (!make || !m_dialogs.askQuestion("Are you sure you want to change the device?",
                                        "Changing the serial device"))
        return;
    // No user may keep the old adapter while it goes, and a port it held is free for the new one.
    SccDevice* const old = m_serialDevice.get();
    m_serialDevice.reset();
    if (old != nullptr)
        rebindSerialDevice();
    m_serialDevice = make(m_services.services());
    rebindSerialDevice();
    updateInterface();
}

void MainWindowCore::selectMicroGateClick(std::int32_t port)
{
    if (!m_adapterKinds.microGate || port < 0)
        return;
    const AdapterSelectionKinds& kinds = m_adapterKinds;
    changeSerialDevice([&kinds, port](Services& services) {
        return kinds.microGate(services, static_cast<std::uint32_t>(port));
    });
}

void MainWindowCore::selectSl3612Click()
{
    changeSerialDevice(m_adapterKinds.sl3612);
}

void MainWindowCore::selectHd717Click()
{
    changeSerialDevice(m_adapterKinds.hd717);
}

void MainWindowCore::rebindSerialDevice()
{
    SccDevice* adapter = m_serialDevice.get();
    m_slaveLookup.setSccDevice(adapter);
    m_simSlaveLookup.setSccDevice(adapter);
    scriptRuntime().setSccDevice(adapter);
    m_lapbDriver.setSccDevice(adapter);
    m_simCommsDriver.setSccDevice(adapter);
    m_snoopDriver.setDevice(adapter);
}
