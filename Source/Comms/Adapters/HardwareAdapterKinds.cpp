/*
 * Builds the adapter makers the program chooses from: a start-up list in a fixed order (HD717,
 * SL3612, then Microgate on port 1) and the set the adapter-selection menu uses. Each comes in two
 * forms: one over a caller's Microgate serial API, and one that reads the lines file beside the
 * executable and builds that API from it. Both forms call vendorports::useLinesFileForStandIns
 * before building.
 */
#include "Comms/Adapters/HardwareAdapterKinds.h"

#include "Comms/Adapters/MicroGateSccDevice.h"
#include "Comms/Adapters/VendorAdapterMakers.h"
#include "Utility/VendorPorts/VirtualLineVendorPort.h"
#include "Utility/VirtualLine/LinesFile.h"

SccDeviceFactory::Maker microGateAdapterMaker(std::shared_ptr<mgsl::SerialApi> api,
                                              std::uint32_t port)
{
    // The lambda holds a shared reference to the API, so every device it makes uses the same
    // serial API. Each call builds a new device opened at kStartBaud.
    return [api = std::move(api), port](Services& services) -> std::unique_ptr<SccDevice> {
        return std::make_unique<MicroGateSccDevice>(services, api, SccDeviceFactory::kStartBaud,
                                                    port);
    };
}

std::vector<SccDeviceFactory::Maker> hardwareAdapterKinds(std::shared_ptr<mgsl::SerialApi> api)
{
    vendorports::useLinesFileForStandIns();
    std::vector<SccDeviceFactory::Maker> kinds;
    kinds.push_back(hd717AdapterMaker());
    kinds.push_back(sl3612AdapterMaker());
    kinds.push_back(microGateAdapterMaker(std::move(api), 1));
    return kinds;
}

std::vector<SccDeviceFactory::Maker> hardwareAdapterKinds()
{
    vline::LinesFile lines;
    lines.readBesideExecutable();
    return hardwareAdapterKinds(std::make_shared<mgsl::SerialApi>(lines));
}

AdapterSelectionKinds adapterSelectionKinds(std::shared_ptr<mgsl::SerialApi> api)
{
    vendorports::useLinesFileForStandIns();
    AdapterSelectionKinds kinds;
    // Ports are enumerated each time this function is called, not once when the kinds are built.
    kinds.microGatePorts = [api] { return MicroGateSccDevice::enumeratePorts(*api); };
    kinds.microGate = [api](Services& services, std::uint32_t port) {
        return microGateAdapterMaker(api, port)(services);
    };
    kinds.sl3612 = sl3612AdapterMaker();
    kinds.hd717 = hd717AdapterMaker();
    return kinds;
}

AdapterSelectionKinds adapterSelectionKinds()
{
    vline::LinesFile lines;
    lines.readBesideExecutable();
    return adapterSelectionKinds(std::make_shared<mgsl::SerialApi>(lines));
}
