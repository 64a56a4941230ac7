/*
 * Formats the missing-device error text and throws it when the runtime reports no device at an
 * address.
 */
#include "Script/DeviceCheck.h"

#include <cstdio>

#include "Script/ProcessorInterface.h"
#include "Script/ScriptException.h"

std::string deviceMessage(std::int32_t address)
{
    char digits[8];
    // Example: 10 gives "012" and 264 gives "010"; three digits plus the terminator fit the
    // buffer.
    std::snprintf(digits, sizeof(digits), "%03o", static_cast<unsigned>(address) & 0xFFu);
    return std::string("Device ") + digits + " does not exist";
}

void requireDevice(ProcessorInterface& processor, std::int32_t address)
{
    if (processor.deviceExists(address) == 0)
        throw RuntimeException(deviceMessage(address));
}
