/*
 * Picks the start-up adapter. In test mode it builds the simulated adapter and notes whether its
 * reply script loaded. Otherwise it calls the registered makers in order and keeps the first
 * device that is open, or the last maker's device whether or not it opened.
 */
#include "Comms/Adapters/SccDeviceFactory.h"

#include "Comms/Adapters/SimSccDevice.h"

SccDeviceFactory::SccDeviceFactory(Services& services) : m_services(services) {}

SccDeviceFactory::Choice SccDeviceFactory::createAtStartUp(bool testMode,
                                                           const std::string& scriptFileName)
{
    Choice choice;
    if (testMode) {
        auto simulated = std::make_unique<SimSccDevice>(m_services, kStartBaud,
                                                        scriptFileName.c_str(), kReplyDelayMs);
        // getScriptError returns false when the script failed; the simulated adapter is still
        // returned.
        choice.scriptFailed = !simulated->getScriptError(choice.scriptError);
        choice.device = std::move(simulated);
        return choice;
    }
    // Empty makers are skipped. When the last maker is empty or returns null, no device is kept
    // and Choice.device stays null.
    for (std::size_t i = 0; i < m_hardwareKinds.size(); ++i) {
        if (!m_hardwareKinds[i]) {
            continue;
        }
        std::unique_ptr<SccDevice> device = m_hardwareKinds[i](m_services);
        const bool last = i + 1 == m_hardwareKinds.size();
        if (device && (device->isOpen() || last)) {
            choice.device = std::move(device);
            return choice;
        }
        // Not open: deleted here, before the next kind is tried.
    }
    return choice;
}
