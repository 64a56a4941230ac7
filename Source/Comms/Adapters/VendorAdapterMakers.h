#pragma once

#include "Comms/Adapters/SccDeviceFactory.h"
#include "Platform/ModuleLoader.h"

// The makers of the HD717 and SL3612 adapters as the program starts them: 4800 bit/s, the HD717
// card with its 16 MHz clock (its library taken through the loader), the SL3612 card as
// "SeaMAC0". Their stand-ins list their cards from the lines file beside the program (the HD717
// library by itself, the SL3612 driver once vendorports::useLinesFileForStandIns has run).
SccDeviceFactory::Maker
hd717AdapterMaker(platform::ModuleLoader& loader = platform::besideExecutableModuleLoader());
SccDeviceFactory::Maker sl3612AdapterMaker();
