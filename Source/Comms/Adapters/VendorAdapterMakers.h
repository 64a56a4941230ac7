#pragma once

#include "Comms/Adapters/SccDeviceFactory.h"

// The makers of the HD717 and SL3612 adapters as the program starts them: 4800 bit/s, the HD717
// card with its 16 MHz clock, the SL3612 card as "SeaMAC0". Their stand-ins find their cards
// through the lines file beside the program.
SccDeviceFactory::Maker hd717AdapterMaker();
SccDeviceFactory::Maker sl3612AdapterMaker();
