#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Comms/Adapters/SccDeviceFactory.h"
#include "Utility/Microgate/MicrogateSerialApi.h"

// The hardware adapter kinds of the program, in the order the start-up choice tries them: HD717
// (4800 Bd, 16000000 Hz), SL3612 ("SeaMAC0"), Microgate (port 1). The HD717 and SL3612 makers
// come from VendorAdapterMakers.h.

// The Microgate adapter on a port, 4800 Bd, sharing the one serial API of the program.
SccDeviceFactory::Maker microGateAdapterMaker(std::shared_ptr<mgsl::SerialApi> api,
                                              std::uint32_t port = 1);

// The kinds, with the Microgate ports behind the serial API given (the adapter-selection menu
// lists that API's ports with MicroGateSccDevice::enumeratePorts). The HD717 and SL3612
// stand-ins list their cards from the lines file beside the executable.
std::vector<SccDeviceFactory::Maker> hardwareAdapterKinds(std::shared_ptr<mgsl::SerialApi> api);

// The kinds as the program starts them: the vendor ports come from the lines file beside the
// executable (its bad lines go to standard error and stay in the file's errors).
std::vector<SccDeviceFactory::Maker> hardwareAdapterKinds();

// What the adapter-selection menu builds: the Microgate ports known now, and each kind's adapter
// (the Microgate one on a port). An empty member offers nothing of its kind.
struct AdapterSelectionKinds {
    std::function<std::vector<std::uint32_t>()> microGatePorts;
    std::function<std::unique_ptr<SccDevice>(Services& services, std::uint32_t port)> microGate;
    SccDeviceFactory::Maker sl3612;
    SccDeviceFactory::Maker hd717;
};

// The kinds over one serial API (whose ports are listed afresh each time).
AdapterSelectionKinds adapterSelectionKinds(std::shared_ptr<mgsl::SerialApi> api);
// The kinds as the program offers them: the vendor ports come from the lines file beside the
// executable.
AdapterSelectionKinds adapterSelectionKinds();
