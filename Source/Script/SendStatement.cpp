/*
 * Runs SEND of a prepared request. It evaluates the optional address, keeps its low byte and
 * checks that device exists, then calls the processor method the request kind picks.
 */
#include "Script/SendStatement.h"

#include "Script/DeviceCheck.h"
#include "Script/ProcessorInterface.h"
#include "Script/ScriptException.h"

SendStatement::~SendStatement() = default;

std::int32_t SendStatement::execute(ProcessorInterface& processor)
{
    // Stays 0 when no address expression was given, and then no device check is made.
    std::uint8_t address = 0;
    if (m_address) {
        // Only the low byte is kept, so 257 addresses device 1, and the device check runs on that
        // byte.
        address =
            static_cast<std::uint8_t>(static_cast<std::uint32_t>(m_address->evaluate(processor)));
        requireDevice(processor, address);
    }
    switch (m_requestKind) {
    case 0:
        processor.sendDeviceData(address);
        break;
    case 1:
        processor.sendDeviceModificationRequest(address);
        break;
    case 2:
        processor.sendExtendedStatusRequest(address);
        break;
    case 3:
        processor.sendFaultReportRequest(address);
        break;
    case 4:
        processor.sendOutstationControl(address);
        break;
    case 5:
        processor.sendReset(address);
        break;
    case 6:
        // Logging control takes no address, though an address given with it is still evaluated and
        // checked.
        processor.sendLoggingControl();
        break;
    case 7:
        processor.sendSiteData(address);
        break;
    case 8:
        processor.sendStationStatusRequest(address);
        break;
    case 9:
        processor.sendLccPoll(address);
        break;
    case 10:
        processor.sendDevicePoll(address);
        break;
    default:
        // Kinds above 10 fail only after the address has been evaluated and checked.
        throw RuntimeException("Bad Send Message Type");
    }
    return 0;
}
