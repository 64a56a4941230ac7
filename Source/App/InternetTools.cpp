#include "App/InternetTools.h"

#include "Configuration/Transponder.h"
#include "Internet/NTPServiceManager.h"
#include "Platform/LocalTimeService.h"
#include "Platform/RegistryStore.h"
#include "Platform/ServiceControl.h"

namespace {

// A probe waits at most a second; the scanner looks at its stop event well within that.
constexpr std::uint32_t kScanStopMs = 10000;

}  // namespace

InternetTools::InternetTools(IpMonitorRouterLink& router, Services& services,
                             platform::UiEventQueue* window, RegistryAccess registry,
                             Options options)
    : m_monitor(router, services, std::move(options.capture)),
      m_scanner(window),
      m_registry(std::move(registry)),
      m_options(std::move(options))
{
}

InternetTools::~InternetTools()
{
    m_monitor.stop();
    m_scanner.stop(kScanStopMs);
}

NTPServiceManager& InternetTools::ntp()
{
    if (!m_ntp) {
        platform::ServiceControl* control = m_options.serviceControl;
        if (control == nullptr) {
            // Made on first use: installing the time service writes its registry keys.
            m_ownServiceControl =
                platform::makeLocalServiceControl(m_registry(), m_options.ntpPort);
            control = m_ownServiceControl.get();
        }
        m_ntp =
            std::make_unique<NTPServiceManager>(*control, m_registry(), m_options.servicePollMs);
    }
    return *m_ntp;
}

bool InternetTools::configureNtpServer(int ms)
{
    try {
        return ntp().configureServer(static_cast<std::uint32_t>(ms));
    } catch (const ServiceException&) {
        return false;
    } catch (const RegistryException&) {
        return false;
    }
}

bool InternetTools::restoreNtpSettings(int ms)
{
    // The restore reports whether the service runs again, which it need not: it ran or not
    // before the mode. Only a service that would not stop is a failure here.
    try {
        ntp().restoreSettings(static_cast<std::uint32_t>(ms));
        return true;
    } catch (const ServiceException&) {
        return false;
    } catch (const RegistryException&) {
        return false;
    }
}

void InternetTools::setMonitorFilter(const Transponder* transponder, bool fromConfiguration)
{
    m_monitor.setFilter(transponder, fromConfiguration);
}

bool InternetTools::startMonitor()
{
    return m_monitor.start();
}

void InternetTools::stopMonitor()
{
    m_monitor.stop();
    // The thread closes the capture when it ends; one that never started keeps it open else.
    m_monitor.closeCapture();
}

void InternetTools::stopAddressScan()
{
    m_scanner.stop(kScanStopMs);
}
