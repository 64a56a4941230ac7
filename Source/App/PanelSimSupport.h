#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "App/WindowState.h"

class Dialogs;
class DynamicOutstation;
class MainWindowCore;
class Transponder;
class LCC;

// What the simulated reply panels (Outstation, IP Outstation, Transponder and LCC Simulation)
// share: the 20-row continuous-alert list, the reply editors applied to a simulated outstation,
// the outstation checks and warnings of the transponder and LCC panels, and fault create/clear.
namespace app {

// The 20 continuous alerts: for sites 1 to 4 in turn the types 1 (HIOCC1), 2 (flow), 3 (speed),
// 5 (vehicle presence), 4 (HIOCC2), in the order of the list's items.
class ContinuousAlertList {
public:
    static constexpr std::size_t kCount = 20;

    ContinuousAlertList();
    std::int32_t site(std::size_t item) const { return m_alertSites.at(item); }
    std::int32_t type(std::size_t item) const { return m_alertTypes.at(item); }
    const std::array<std::string, kCount>& items() const { return m_items; }

    static const ContinuousAlertList& get();

private:
    std::array<std::int32_t, kCount> m_alertSites{};
    std::array<std::int32_t, kCount> m_alertTypes{};
    std::array<std::string, kCount> m_items;
};

// The continuous-alert controls of one panel.
struct ContinuousAlertControls {
    std::string_view enableBox;
    std::string_view list;
    std::string_view label;
};
inline constexpr ContinuousAlertControls kSerialAlertControls{
    "m_pCheckBoxDraskAlerts", "m_pCheckListBoxDraskAlerts", "m_pLabelDraskAlerts"};
inline constexpr ContinuousAlertControls kIpAlertControls{
    "m_pCheckBoxIPDraskAlerts", "m_pCheckListBoxIPDraskAlerts", "m_pLabelIPDraskAlerts"};

// The list's ticks from the outstation's repeat slots; the enable box usable once the outstation
// has both its device data and its control, checked while its repeats run; the list with it.
void showContinuousAlerts(WindowState& state, const DynamicOutstation& outstation,
                          const ContinuousAlertControls& controls);
// What leaving a mode puts back: no ticks, the list, its label and the box disabled.
void clearContinuousAlerts(WindowState& state, const ContinuousAlertControls& controls);

// "E&nable Continuous DRASK Alerts" clicked: the list and label follow the box; with an
// outstation, its repeats start or stop.
void continuousAlertsBoxClicked(WindowState& state, const ContinuousAlertControls& controls,
                                DynamicOutstation* outstation);
// Item of the list ticked or unticked by the user (the state already holds the new tick). A tick
// asks for the alert data; any close but OK takes the tick away again.
void continuousAlertItemClicked(WindowState& state, Dialogs& dialogs,
                                const ContinuousAlertControls& controls, std::size_t item,
                                DynamicOutstation* outstation);

// An outstation address as the warnings show it: "012 (0AH)".
std::string warningAddress(std::uint8_t address);
// The program's message dialog with its warning image.
void warn(Dialogs& dialogs, const std::string& text);

// The reply editors on a simulated outstation; each false after Cancel (nothing changed).
bool editDeviceModification(Dialogs& dialogs, DynamicOutstation& outstation);
bool editExtendedStatus(Dialogs& dialogs, DynamicOutstation& outstation);
bool editTrafficData(Dialogs& dialogs, DynamicOutstation& outstation);
// The alert dialog, the alert recorded on the outstation's simulated clock; its sequence number,
// nothing after Cancel. With showContinuous, an alert marked continuous also turns the
// outstation's repeats on and fills the dialog's repeat slot.
std::optional<std::int32_t> raiseDraskAlert(Dialogs& dialogs, DynamicOutstation& outstation,
                                            bool showContinuous);

// The outstation buttons of the Transponder and LCC Simulation tabs and their warnings.
enum class OutstationReply {
    DeviceModification,
    ExtendedStatus,
    DraskAlert,
    TrafficData,
    Reset,
};
std::string transponderUndefinedWarning(OutstationReply reply);
std::string siteDataWarning(OutstationReply reply);
std::string unresponsiveWarning(OutstationReply reply, std::uint8_t address);
// The checks of an outstation button once the simulated transponder is known: it has simulated
// outstations (else the site-data warning), the outstation dialog (Cancel ends), the outstation
// exists (else silently nothing), and it is connected and responding (else the unresponsive
// warning). The outstation when every check passed.
std::shared_ptr<DynamicOutstation> chooseUsableOutstation(Dialogs& dialogs,
                                                          const Transponder& transponder,
                                                          OutstationReply reply);

// Fault warnings: a refused new fault by device type (6 outstation, 7 transponder, 8 LCC) and
// the refused clear of the transponder or the LCC.
std::string faultNotAvailableWarning(std::uint8_t deviceType, std::uint8_t address);
std::string faultUnresponsiveWarning(std::uint8_t deviceType, std::uint8_t address);
inline constexpr const char* kTransponderClearRefused =
    "Unable to clear fault. Ensure that the Transponder has not received a Reset command.";
inline constexpr const char* kLccClearRefused =
    "Unable to clear fault. Ensure that the LCC has not received a Reset command.";

// The switches of the simulation tabs, on the window state.
void enableOutstationSimPanel(WindowState& state, bool enabled);
void enableIpOutstationSimPanel(WindowState& state, bool enabled, bool disableConnection);
void enableTransponderSimPanel(WindowState& state, bool enabled);

// The first state of a tab's controls: the timeout edit "1" with its up-down, the "Ena&ble
// Message Timeout" box checked and disabled, the connection button connected; with alert
// controls, the 20 unticked items, the list and label disabled.
void initialiseSimPanel(WindowState& state, std::string_view edit, std::string_view upDown,
                        std::string_view timeoutBox, std::string_view connection,
                        std::string_view device, const ContinuousAlertControls* alerts);

}  // namespace app
