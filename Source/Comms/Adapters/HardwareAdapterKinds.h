#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Comms/Adapters/SccDeviceFactory.h"
#include "Utility/Microgate/MicrogateSerialApi.h"

// The hardware adapter kinds of the program, in the order the start-up choice tries them: HD717
// (4800 Bd, 16000000 Hz), SL3612 ("SeaMAC0"), Microgate (port 1). The HD717 and SL3612 makers
// come from VendorAdapterMakers.h; until they are joined here only the Microgate kind is listed.

// The Microgate adapter on a port, 4800 Bd, sharing the one serial API of the program.
SccDeviceFactory::Maker microGateAdapterMaker(std::shared_ptr<mgsl::SerialApi> api,
                                              std::uint32_t port = 1);

// The kinds, with the Microgate ports behind the serial API given (the adapter-selection menu
// lists that API's ports with MicroGateSccDevice::enumeratePorts).
std::vector<SccDeviceFactory::Maker> hardwareAdapterKinds(std::shared_ptr<mgsl::SerialApi> api);

// The kinds as the program starts them: the vendor ports come from the lines file beside the
// executable (its bad lines go to standard error and stay in the file's errors).
std::vector<SccDeviceFactory::Maker> hardwareAdapterKinds();
