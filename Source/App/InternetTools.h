#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "Internet/CaptureBackend.h"
#include "Internet/IpMonitorDriver.h"
#include "Internet/TCPAddressScanner.h"

class IpMonitorRouterLink;
class NTPServiceManager;
class Transponder;
struct Services;

namespace platform {
class RegistryStore;
class ServiceControl;
class UiEventQueue;
}  // namespace platform

// The network tools behind the window's mode entries: the IP monitor and its capture, the
// address scanner's thread, and the time service made an NTP server for the gateway modes. The
// dialogs that choose an interface or a port are the screen's; everything here runs headless.
// GUI thread only, apart from the threads the monitor and the scanner run themselves.
class InternetTools {
public:
    struct Options {
        // The capture library; null for libpcap.
        std::unique_ptr<CaptureBackend> capture;
        // The services the time service is found among (not owned); null for the program's own,
        // with the time service answering on ntpPort.
        platform::ServiceControl* serviceControl = nullptr;
        std::uint16_t ntpPort = 123;
        std::uint32_t servicePollMs = 10;
    };
    using RegistryAccess = std::function<platform::RegistryStore&()>;

    // The router, the services, the queue and the registry outlive the tools. The registry is
    // asked for only when the time service is first configured.
    InternetTools(IpMonitorRouterLink& router, Services& services, platform::UiEventQueue* window,
                  RegistryAccess registry, Options options);
    ~InternetTools();
    InternetTools(const InternetTools&) = delete;
    InternetTools& operator=(const InternetTools&) = delete;

    // False when the service could not be stopped, set up or started within ms per change.
    bool configureNtpServer(int ms);
    // False when the service could not be stopped to put its settings back.
    bool restoreNtpSettings(int ms);

    // The filter from the transponder's configured outstations, or for the outstation port.
    void setMonitorFilter(const Transponder* transponder, bool fromConfiguration);
    // False without an open capture (the dialog's OK opens it) or when it runs already.
    bool startMonitor();
    void stopMonitor();
    void stopAddressScan();

    IpMonitorDriver& monitor() { return m_monitor; }
    TCPAddressScanner& scanner() { return m_scanner; }

private:
    NTPServiceManager& ntp();

    IpMonitorDriver m_monitor;
    TCPAddressScanner m_scanner;
    RegistryAccess m_registry;
    Options m_options;
    std::unique_ptr<platform::ServiceControl> m_ownServiceControl;
    std::unique_ptr<NTPServiceManager> m_ntp;
};
