#include "Comms/Adapters/VendorAdapterMakers.h"

#include <mutex>

#include "Comms/Adapters/HD717SccDevice.h"
#include "Comms/Adapters/SL3612SccDevice.h"
#include "Utility/VendorPorts/VirtualLineVendorPort.h"

namespace {

void useLinesFileOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { vendorports::useLinesFileForStandIns(); });
}

}  // namespace

SccDeviceFactory::Maker hd717AdapterMaker()
{
    return [](Services& services) -> std::unique_ptr<SccDevice> {
        useLinesFileOnce();
        return std::make_unique<HD717SccDevice>(services, SccDeviceFactory::kStartBaud,
                                                HD717SccDevice::kDefaultClockHz);
    };
}

SccDeviceFactory::Maker sl3612AdapterMaker()
{
    return [](Services& services) -> std::unique_ptr<SccDevice> {
        useLinesFileOnce();
        return std::make_unique<SL3612SccDevice>(services, SccDeviceFactory::kStartBaud, "SeaMAC0");
    };
}
