/*
 * Turns a request type into a new request message and queues it on the driver, whose next poll
 * sends it.
 */
#include "Script/EngineersTerminalInterface.h"

#include <memory>

#include "Protocol/EngineersTerminal/LoggingControl.h"
#include "Protocol/EngineersTerminal/StationStatusRequest.h"
#include "Protocol/Outstation/DeviceModificationRequest.h"
#include "Protocol/Outstation/ExtendedStatusRequest.h"
#include "Script/EtScriptDriver.h"

void EngineersTerminalInterface::request(std::int32_t type)
{
    // With no driver set, every request is dropped silently.
    if (m_driver == nullptr)
        return;
    switch (type) {
    case kDeviceModification:
        m_driver->queueMessage(std::make_unique<DeviceModificationRequest>());
        break;
    case kExtendedStatus:
        m_driver->queueMessage(std::make_unique<ExtendedStatusRequest>());
        break;
    case kLoggingControl:
        m_driver->queueMessage(std::make_unique<LoggingControl>(0, true, true));
        break;
    case kStationStatus:
        m_driver->queueMessage(std::make_unique<StationStatusRequest>());
        break;
    // Unknown types are ignored rather than reported.
    default:
        break;
    }
}
