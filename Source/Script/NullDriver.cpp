/*
 * Stops the driver with kStopTimeoutMs when a NullDriver is destroyed.
 */
#include "Script/NullDriver.h"

NullDriver::~NullDriver()
{
    stop(kStopTimeoutMs);
}
