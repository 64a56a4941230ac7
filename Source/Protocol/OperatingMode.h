#pragma once

#include <cstdint>

// The program-wide mode. The numbers are fixed: the router, the decoder, the assembler, the
// windows and the script MODE statement all use them, and scripts name modes by number.
enum class OperatingMode : std::int32_t {
    Off = 0,
    TransponderOutstation = 1,
    LccTransponder = 2,
    OutstationSimulation = 3,
    TransponderSimulation = 4,
    LccSimulation = 5,
    InstationOutstation = 6,
    InstationLcc = 7,
    InstationLccIp = 8,
    OutstationSimulationIp = 9,
    Oal = 10,
    IpOal = 11,
    EngineersTerminal = 12,    // only the mode a script declares
    EngineersTerminalIp = 13,  // only the router's mode for the Engineer's Terminal over IP
    HdlcMonitor = 14,
    IpMonitor = 15,
    HdlcReplay = 16,
};
