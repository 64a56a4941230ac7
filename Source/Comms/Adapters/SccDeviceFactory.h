#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Comms/Adapters/SccDevice.h"

// Chooses the one adapter of the main window at start-up: the simulated adapter in test mode,
// otherwise the first hardware kind that opens, in the order given (HD717, SL3612, Microgate);
// the last kind is used whether or not it opened. Each hardware kind is handed in by the code
// that owns it, so this folder needs no knowledge of the vendor layers.
class SccDeviceFactory {
public:
    static constexpr const char* kScriptFileName = "VESK.SIM";
    static constexpr const char* kScriptFailedCaption = "VESK - VESK.SIM load failed";
    static constexpr std::int32_t kStartBaud = 4800;
    static constexpr std::int32_t kReplyDelayMs = 110;

    using Maker = std::function<std::unique_ptr<SccDevice>(Services& services)>;

    // The services are handed to every adapter made and must outlive it.
    explicit SccDeviceFactory(Services& services);

    // The hardware kinds in the order they are tried.
    void setHardwareKinds(std::vector<Maker> kinds) { m_hardwareKinds = std::move(kinds); }

    struct Choice {
        std::unique_ptr<SccDevice> device;  // null only when no kind is known outside test mode
        // Test mode: the reply script did not load. The adapter answers automatically all the
        // same; the main window shows the error text with kScriptFailedCaption.
        bool scriptFailed = false;
        std::string scriptError;
    };

    // scriptFileName: the reply script of test mode (opened relative to the working folder).
    Choice createAtStartUp(bool testMode, const std::string& scriptFileName = kScriptFileName);

private:
    Services& m_services;
    std::vector<Maker> m_hardwareKinds;
};
