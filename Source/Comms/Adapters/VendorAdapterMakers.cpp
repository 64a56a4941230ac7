/*
 * Builds factory makers that each create a fresh HD717 or SL3612 adapter at the factory's start
 * baud rate. The HD717 maker holds loader by reference, so the loader must outlive the maker.
 */
#include "Comms/Adapters/VendorAdapterMakers.h"

#include "Comms/Adapters/HD717SccDevice.h"
#include "Comms/Adapters/SL3612SccDevice.h"

SccDeviceFactory::Maker hd717AdapterMaker(platform::ModuleLoader& loader)
{
    return [&loader](Services& services) -> std::unique_ptr<SccDevice> {
        return std::make_unique<HD717SccDevice>(services, SccDeviceFactory::kStartBaud,
                                                HD717SccDevice::kDefaultClockHz, loader);
    };
}

SccDeviceFactory::Maker sl3612AdapterMaker()
{
    return [](Services& services) -> std::unique_ptr<SccDevice> {
        return std::make_unique<SL3612SccDevice>(services, SccDeviceFactory::kStartBaud, "SeaMAC0");
    };
}
