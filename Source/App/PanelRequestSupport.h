#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "App/WindowState.h"
#include "Protocol/OperatingMode.h"
#include "Protocol/Records/SiteControlData.h"

class DynamicOutstation;
class MainWindowCore;
class Transponder;

// What every command panel shares: the target read from the current mode's address list, the
// 28-item outstation-control list, the message-timeout controls, the event log's address filter
// and the connection buttons of the simulated devices. GUI thread only.
namespace panels {

inline constexpr std::size_t kControlItems =
    SiteControlData::kNumberOfSites * SiteControlData::kFlagsPerSite;

// The outstation-control list's items: seven per site, in the order of SiteControlData's flags.
const std::array<std::string, kControlItems>& outstationControlItems();

// The ticks of a 28-item control list as site control data (item 7*(site-1)+k is flag k).
SiteControlData siteControlFromList(const app::WindowState& state, std::string_view list);

// The selected index of the list when it lies within the window's address list, else nothing.
std::optional<std::size_t> selectedEntry(const MainWindowCore& core, std::string_view combo);
// The address at the list's selected index.
std::optional<std::uint8_t> selectedAddress(const MainWindowCore& core, std::string_view combo);

// "Default O&utstation Control": the control list and its label are usable only without it.
void followDefaultControl(app::WindowState& state, std::string_view checkBox,
                          std::string_view list, std::string_view label);

// Leaving a mode: every item unchecked, the list and its label disabled.
void clearControlList(app::WindowState& state, std::string_view list, std::string_view label);

// A message-timeout edit with its up-down (seconds, 1 to 200) and its "Ena&ble Message
// Timeout" box.
struct TimeoutControls {
    std::string_view edit;
    std::string_view upDown;
    std::string_view enable;
};
inline constexpr int kTimeoutMinSeconds = 1;
inline constexpr int kTimeoutMaxSeconds = 200;

// The edit changed: the router's application timeout becomes the up-down's seconds.
void timeoutEditChange(MainWindowCore& core, const TimeoutControls& controls);
// The box clicked: the edit and up-down follow it, and so do the router's timeouts.
void timeoutEnableClick(MainWindowCore& core, const TimeoutControls& controls);
// The panel switch's part: the box follows enabled, the edit and up-down need the box too.
void enableTimeoutControls(app::WindowState& state, const TimeoutControls& controls,
                           bool enabled);
// The up-down and its edit show the seconds given, within their range.
void showTimeoutSeconds(app::WindowState& state, const TimeoutControls& controls,
                        std::int32_t seconds);

// A request tab's first state: the 28 items unticked, "Default O&utstation Control" checked, the
// message timeout enabled at its least.
void initialiseControlTab(app::WindowState& state, std::string_view checkBox,
                          std::string_view list, std::string_view label,
                          const TimeoutControls& timeout);

// A live tab's up-down shows the timeout a mode entry set, once for each new setting (the user's
// own choice stays until the next entry sets another); shown keeps the last one shown.
void followModeTimeout(MainWindowCore& core, const TimeoutControls& controls, bool enabled,
                       std::int32_t& shown);

// The event log's device filter follows the address list of the mode in force; when it cannot
// name a device the filter is cleared and "&Filter on Address" unchecked.
inline constexpr std::string_view kFilterOnAddress = "m_pViewFilterOnAddress";
void applyAddressFilter(MainWindowCore& core);
// The address list the filter follows in the mode (empty for the modes without one).
std::string_view addressComboOf(OperatingMode mode, std::uint8_t selectedTransponder);

// The IP request tab's lists and the window's parallel lists from the transponder's configured
// outstations (IP OAL: their OAL addresses); the script runtime is given the table and the
// filter follows the first entry.
void fillIpOutstationAddresses(MainWindowCore& core, const Transponder& transponder);

// Connection buttons: caption, hint and tag (1 connected).
void showConnectionButton(app::WindowState& state, std::string_view button, bool connected,
                          std::string_view device);
void showIpSimConnectionState(app::WindowState& state, bool enabled, bool disconnected);
void showOutstationConnection(app::WindowState& state, const DynamicOutstation& outstation);
void showTransponderConnection(app::WindowState& state, const Transponder& transponder);

}  // namespace panels
