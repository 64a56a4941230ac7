/*
 * Builds the text and severity of each information-view line from plain values handed in by the
 * devices. Every status function writes its text into the out-parameter and returns Unknown,
 * Normal or Attention; when its data has not arrived it goes through unknown() with a "...:
 * Unknown" text. flagLine covers the lines drawn from fault flags, which need faultDataReceived,
 * and statusLine covers those described by StationStatus, which need stationStatusReceived. The
 * append helpers build space-ended value columns, connectionLine joins the parts of a connection
 * line, and LocalHostAddress caches the local host look-up behind its own mutex.
 */
#include "Configuration/StationTexts.h"

#include "Configuration/FaultFlags.h"
#include "Protocol/Transponder/StationStatus.h"
#include "Utility/Socket.h"
#include "Utility/TextHelpers.h"

namespace stationtexts {

namespace {

// A value of 255 in a speed, tenths or count field is shown as "Unknown " rather than as a number.
constexpr std::int32_t kUnknownValue = 255;

// Sets the fallback text and always reports Unknown, so callers can return its result directly.
InfoLineState unknown(std::string& text, std::string fallback)
{
    text = std::move(fallback);
    return InfoLineState::Unknown;
}

// Builds "label" plus the fault word or the OK word; a set flag gives Attention. Example: mains
// failed gives "Mains: Failed" with Attention.
InfoLineState flagLine(const StationState& state, const char* label, bool fault,
                       const char* faultWord, const char* okWord, std::string& text)
{
    if (!state.faultDataReceived) {
        return unknown(text, std::string(label) + "Unknown");
    }
    text = std::string(label) + (fault ? faultWord : okWord);
    return fault ? InfoLineState::Attention : InfoLineState::Normal;
}

// Uses a pointer to a StationStatus member function, so each line picks its describer while
// sharing the received check; these lines are always Normal once the status has arrived.
InfoLineState statusLine(const StationState& state, const char* fallback, std::string& text,
                         std::string (StationStatus::*describe)() const)
{
    if (!state.stationStatusReceived) {
        return unknown(text, fallback);
    }
    text = (state.status->*describe)();
    return InfoLineState::Normal;
}

}  // namespace

InfoLineState mainsText(const StationState& state, std::string& text)
{
    return flagLine(state, "Mains: ", state.faults->mainsFailed, "Failed", "OK", text);
}

InfoLineState batteryChargerText(const StationState& state, std::string& text)
{
    return flagLine(state, "Battery Charger: ", state.faults->batteryChargerFault, "Fault", "OK",
                    text);
}

InfoLineState lineHoggingText(const StationState& state, std::string& text)
{
    if (!state.faultDataReceived) {
        return unknown(text, "Line hogging: Unknown");
    }
    std::string links;
    // Collects the numbers of the hogged links separated by commas. Example: links 0 and 2 give
    // "Line Hogging: 0, 2" with Attention, and no link gives "None" with Normal.
    for (int link = 0; link < FaultFlags::kLineHoggingLinks; ++link) {
        if (state.faults->lineHogging[link]) {
            appendWithSeparator(links, intToString(link), ", ");
        }
    }
    text = "Line Hogging: " + (links.empty() ? std::string("None") : links);
    return links.empty() ? InfoLineState::Normal : InfoLineState::Attention;
}

InfoLineState batteryText(const StationState& state, std::string& text)
{
    return flagLine(state, "Battery: ", state.faults->batteryLow, "Low", "OK", text);
}

InfoLineState exceptionText(const StationState& state, std::string& text)
{
    if (!state.faultDataReceived) {
        return unknown(text, "Exception reported: Unknown");
    }
    std::string codes;
    for (int code = 0; code < FaultFlags::kExceptionCodes; ++code) {
        if (state.faults->softwareException[code]) {
            // Each set exception code is shown in hex with an "H" suffix. Example: codes 1 and 16
            // give "Exception reported: Yes (01H, 10H)", assuming byteToHex pads to two digits.
            appendWithSeparator(codes, byteToHex(static_cast<std::uint8_t>(code)) + "H", ", ");
        }
    }
    if (codes.empty()) {
        text = "Exception reported: No";
        return InfoLineState::Normal;
    }
    text = "Exception reported: Yes (" + codes + ")";
    return InfoLineState::Attention;
}

InfoLineState modeText(const StationState& state, std::string& text)
{
    return statusLine(state, "Mode: Unknown", text, &StationStatus::describeMode);
}

InfoLineState configurationCheckText(const StationState& state, std::string& text)
{
    if (!state.stationStatusReceived) {
        return unknown(text, "Configuration integrity check: Unknown");
    }
    text = state.status->describeConfigurationIntegrity();
    std::uint16_t crc = 0;
    const bool failed = state.status->getConfigurationCrc(crc);
    // The text is always the integrity description, but Attention needs all three conditions: a
    // transponder, a true result from getConfigurationCrc and normal mode; the LCC's line is
    // always Normal.
    return state.isTransponder && failed && state.status->isNormalMode() ? InfoLineState::Attention
                                                                         : InfoLineState::Normal;
}

InfoLineState masterLinkText(const StationState& state, std::string& text)
{
    return statusLine(state, "Master link: Unknown", text, &StationStatus::describeMasterLink);
}

InfoLineState slaveCommsStatusText(const StationState& state, std::string& text)
{
    return statusLine(state, "Slave communication status: Unknown", text,
                      &StationStatus::describeSlaveCommsStatus);
}

InfoLineState faultsText(const StationState& state, std::string& text)
{
    if (!state.stationStatusReceived) {
        return unknown(text, "Faults: Unknown");
    }
    text = state.status->describeFaults();
    // The severity comes from hasFaults, not from the text.
    return state.status->hasFaults() ? InfoLineState::Attention : InfoLineState::Normal;
}

InfoLineState linkRetriesThresholdText(const StationState& state, std::int32_t link,
                                       std::string& text)
{
    if (!state.stationStatusReceived) {
        return unknown(text, "Link " + intToString(link) + " transmission retries: Unknown");
    }
    text = state.status->describeRetriesThreshold(link);
    // Attention only when the status reports that this link's retries threshold is exceeded.
    return state.status->isRetriesThresholdExceeded(link) ? InfoLineState::Attention
                                                          : InfoLineState::Normal;
}

InfoLineState pollTxCounterText(const StationState& state, std::int32_t link, std::string& text)
{
    if (!state.stationStatusReceived) {
        return unknown(text, "Poll TX link " + intToString(link) + ": Unknown");
    }
    text = state.status->describePollTxCounter(link);
    return InfoLineState::Normal;
}

InfoLineState retriesCounterText(const StationState& state, std::int32_t link, std::string& text)
{
    if (!state.stationStatusReceived) {
        return unknown(text, "Retries link " + intToString(link) + ": Unknown");
    }
    text = state.status->describeRetriesCounter(link);
    return InfoLineState::Normal;
}

InfoLineState softwareModificationText(const StationState& state, std::string& text)
{
    return statusLine(state, "Software modification: Unknown", text,
                      &StationStatus::describeSoftwareModification);
}

InfoLineState storesTypeNumberText(const StationState& state, std::string& text)
{
    return statusLine(state, "Stores type number: Unknown", text,
                      &StationStatus::describeStoresTypeNumber);
}

InfoLineState timestampText(bool clockSet, const Timestamp& clockBase, std::string& text)
{
    // The base passed in is the time last set, so the line does not move between updates.
    if (!clockSet) {
        return unknown(text, "Timestamp: Unknown");
    }
    text = "Timestamp: " + clockBase.toString();
    return InfoLineState::Normal;
}

void appendSpeed(std::string& text, std::int32_t speed)
{
    if (speed == kUnknownValue) {
        text += "Unknown ";
        return;
    }
    // Uses whole-number arithmetic with 622 thousandths of a mile per km and truncates to one
    // decimal. Example: 100 gives 62200, so "62" plus "." plus 200 / 100 = 2 makes "100 kph = 62.2
    // mph ".
    const std::int32_t tenthsOfMiles = speed * 622;
    text += intToString(speed) + " kph = " + intToString(tenthsOfMiles / 1000) + "." +
            intToString((tenthsOfMiles % 1000) / 100) + " mph ";
}

void appendTenths(std::string& text, std::int32_t value)
{
    if (value == kUnknownValue) {
        text += "Unknown ";
        return;
    }
    // Splits the value into whole and tenth digits. Example: 123 gives "12.3 ", and 5 gives "0.5
    // ".
    text += intToString(value / 10) + "." + intToString(value % 10) + " ";
}

void appendCount(std::string& text, std::int32_t value)
{
    text += value == kUnknownValue ? std::string("Unknown ") : intToString(value) + " ";
}

std::string laneListText(const std::array<std::uint8_t, 8>& flags)
{
    std::string lanes;
    // Any non-zero byte counts as a set lane; the lanes are listed in ascending order, each
    // followed by a space.
    for (int bit = 0; bit < 8; ++bit) {
        if (flags[bit] != 0) {
            lanes += intToString(bit) + " ";
        }
    }
    return lanes.empty() ? std::string("(None)") : "Lanes: " + lanes;
}

InfoLineState siteTitle(bool received, std::int32_t numberOfSites, std::int32_t site,
                        std::string& text)
{
    // The site number is written even when the configuration has not arrived; in that case the
    // state is Unknown and no range check is made.
    text = "Site " + intToString(site);
    if (!received) {
        return InfoLineState::Unknown;
    }
    // Sites are numbered from 1. Example: with 3 sites, site 4 and site 0 both get " [Not
    // Defined]" while staying Normal.
    if (site < 1 || site > numberOfSites) {
        text += " [Not Defined]";
    }
    return InfoLineState::Normal;
}

std::string connectionLine(const std::string& devicePart, const std::string& geographicPart,
                           const ConnectionState& state, OperatingMode mode)
{
    std::string line = devicePart + "; " + geographicPart;
    if (state.versionKnown) {
        // The version part appears only when known, e.g. "OS 12; A1; (V3); Not Connected".
        line += "; (V" + byteToString(state.softwareModification) + ")";
    }
    line += "; ";
    // The monitor modes show when data last arrived instead of the connected and responding flags,
    // since a monitor has no link of its own to report.
    if (mode == OperatingMode::HdlcMonitor || mode == OperatingMode::IpMonitor) {
        line += state.lastReceived.isNull()
                    ? std::string("No Data Received")
                    : "Data Received " + state.lastReceived.toSecondsString();
    } else if (!state.connected) {
        line += "Not Connected";
    } else {
        line += state.responding ? "Connected; Responding" : "Connected; Not Responding";
    }
    return line;
}

bool addressesTransponderByHost(OperatingMode mode)
{
    // IpOal is included here although its outstations are addressed by OAL rather than IP.
    return mode == OperatingMode::InstationOutstation ||
           mode == OperatingMode::OutstationSimulationIp || mode == OperatingMode::IpOal ||
           mode == OperatingMode::IpMonitor;
}

std::string LocalHostAddress::get()
{
    // The mutex serialises look-ups, so two threads asking at once never both run the first
    // look-up.
    std::lock_guard<std::mutex> guard(m_mutex);
    if (!m_known) {
        std::string address;
        // Only a successful look-up is kept. A missing look-up or a failure returns "localhost"
        // this time and tries again on the next call.
        if (m_lookup && m_lookup(address)) {
            m_address = address;
            m_known = true;
        }
    }
    return m_known ? m_address : std::string("localhost");
}

void LocalHostAddress::setLookup(Lookup lookup)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    // Replacing the look-up forgets any kept address, so the next get uses the new one.
    m_lookup = std::move(lookup);
    m_known = false;
    m_address.clear();
}

LocalHostAddress& LocalHostAddress::process()
{
    // The static local is built on first use, and its construction is thread-safe under C++11
    // rules; all callers share this one cache.
    static LocalHostAddress address([](std::string& text) { return getLocalHostAddress(text); });
    return address;
}

}  // namespace stationtexts
