#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <utility>

#include "Configuration/InfoLineState.h"
#include "Protocol/Frames/PrecisionTimestamp.h"
#include "Protocol/OperatingMode.h"
#include "Utility/Timestamp.h"

class FaultFlags;
class StationStatus;

// The text building shared by the LCC, the transponders and the outstations of the information
// view. Plain functions of values: the devices read their state under their own lock and hand
// it over, so every text comes from one consistent state.
namespace stationtexts {

// ---- The status lines of an LCC or a transponder. Both carry the same family of lines; the
// transponder alone flags a failed configuration check in NORMAL mode.
struct StationState {
    bool faultDataReceived = false;
    const FaultFlags* faults = nullptr;
    bool stationStatusReceived = false;
    const StationStatus* status = nullptr;
    bool clockSet = false;
    Timestamp clockBase{0, 0, 0};
    bool isTransponder = false;
};

InfoLineState mainsText(const StationState& state, std::string& text);
InfoLineState batteryChargerText(const StationState& state, std::string& text);
InfoLineState lineHoggingText(const StationState& state, std::string& text);
InfoLineState batteryText(const StationState& state, std::string& text);
InfoLineState exceptionText(const StationState& state, std::string& text);
InfoLineState modeText(const StationState& state, std::string& text);
InfoLineState configurationCheckText(const StationState& state, std::string& text);
InfoLineState masterLinkText(const StationState& state, std::string& text);
InfoLineState slaveCommsStatusText(const StationState& state, std::string& text);
InfoLineState faultsText(const StationState& state, std::string& text);
InfoLineState linkRetriesThresholdText(const StationState& state, std::int32_t link,
                                       std::string& text);
InfoLineState pollTxCounterText(const StationState& state, std::int32_t link, std::string& text);
InfoLineState retriesCounterText(const StationState& state, std::int32_t link, std::string& text);
InfoLineState softwareModificationText(const StationState& state, std::string& text);
InfoLineState storesTypeNumberText(const StationState& state, std::string& text);
// Shared with the outstations: the time last set, not the running clock.
InfoLineState timestampText(bool clockSet, const Timestamp& clockBase, std::string& text);

// ---- Value forms of the traffic and vehicle texts; each ends in one space.
// "100 kph = 62.2 mph ", or "Unknown " for 255.
void appendSpeed(std::string& text, std::int32_t speed);
// "12.3 " for 123, or "Unknown " for 255.
void appendTenths(std::string& text, std::int32_t value);
// "12 ", or "Unknown " for 255.
void appendCount(std::string& text, std::int32_t value);
// "Lanes: 0 3 " for lane bits 0 and 3, "(None)" for none.
std::string laneListText(const std::array<std::uint8_t, 8>& flags);

// "Site 2", "Site 4 [Not Defined]" past the sites a received configuration defines.
InfoLineState siteTitle(bool received, std::int32_t numberOfSites, std::int32_t site,
                        std::string& text);

// ---- Connection lines: device part "; " geographic part, version part "; " state part.
struct ConnectionState {
    bool versionKnown = false;
    std::uint8_t softwareModification = 0;
    bool connected = false;
    bool responding = false;
    PrecisionTimestamp lastReceived{0, 0, 0, 0};
};
std::string connectionLine(const std::string& devicePart, const std::string& geographicPart,
                           const ConnectionState& state, OperatingMode mode);
// The transponder is addressed by the local host in the modes where outstations are IP peers.
bool addressesTransponderByHost(OperatingMode mode);

// The local host's address for the transponder lines. A host-name look-up can stall, so the
// first answer is kept; a failed look-up gives "localhost" and the next call tries again.
class LocalHostAddress {
public:
    using Lookup = std::function<bool(std::string&)>;
    explicit LocalHostAddress(Lookup lookup) : m_lookup(std::move(lookup)) {}
    std::string get();
    // Another look-up, and the kept address forgotten (tests).
    void setLookup(Lookup lookup);
    // The one the model's transponders use, over the system's look-up.
    static LocalHostAddress& process();

private:
    Lookup m_lookup;
    std::mutex m_mutex;
    bool m_known = false;
    std::string m_address;
};

}  // namespace stationtexts
