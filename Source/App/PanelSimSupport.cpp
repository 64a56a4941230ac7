/*
 * Holds the helpers the simulated reply tabs share. ContinuousAlertList builds its 20 site and
 * alert-type rows once, and the show, clear and click functions keep a panel's check list, its
 * enable box and an outstation's repeat slots in step, item i of the list being slot i of the
 * outstation. The reply editors copy an outstation's current values into a dialog and write them
 * back only on OK, leaving any sending to the caller. The warning builders and
 * chooseUsableOutstation serve the Transponder and LCC tabs, and the enable and initialise
 * functions set the tabs' controls by name on the window state.
 */
#include "App/PanelSimSupport.h"

#include "App/MainWindowCore.h"
#include "App/PanelRequestSupport.h"
#include "Configuration/DynamicOutstation.h"
#include "Configuration/Transponder.h"
#include "Utility/TextHelpers.h"

namespace app {

namespace {

// Parallel tables: entry t of the types goes with entry t of the texts, so both must keep five
// entries in the same order.
constexpr std::int32_t kTypesInItemOrder[] = {
    DynamicOutstation::kAlertHiocc1, DynamicOutstation::kAlertFlowThreshold,
    DynamicOutstation::kAlertSpeedThreshold, DynamicOutstation::kAlertVehiclePresence,
    DynamicOutstation::kAlertHiocc2};
constexpr const char* kTypeTexts[] = {"Incident (HIOCC1) Alarm", "Flow Threshold Alarm",
                                      "Speed Threshold Alarm", "Vehicle Presence Alarm",
                                      "Incident (HIOCC2) Alarm"};

}  // namespace

// The item index is (site - 1) * 5 + t: site 3 with t = 1 is item 11, holding site 3, the
// flow-threshold type and the text "Site 3 Flow Threshold Alarm".
ContinuousAlertList::ContinuousAlertList()
{
    std::size_t item = 0;
    for (std::int32_t site = 1; site <= 4; ++site) {
        for (std::size_t t = 0; t < 5; ++t, ++item) {
            m_alertSites[item] = site;
            m_alertTypes[item] = kTypesInItemOrder[t];
            m_items[item] = "Site " + std::to_string(site) + " " + kTypeTexts[t];
        }
    }
}

// A function-local static, built on the first call and shared by every panel after that.
const ContinuousAlertList& ContinuousAlertList::get()
{
    static const ContinuousAlertList list;
    return list;
}

void showContinuousAlerts(WindowState& state, const DynamicOutstation& outstation,
                          const ContinuousAlertControls& controls)
{
    // Only the used flag of each slot matters here; site, type and value are read and dropped,
    // since the item index already fixes site and type.
    for (std::size_t i = 0; i < ContinuousAlertList::kCount; ++i) {
        std::int32_t site = 0;
        std::int32_t type = 0;
        std::int32_t value = 0;
        bool used = false;
        outstation.getRepeatAlert(static_cast<std::int32_t>(i), site, type, value, used);
        state.setItemChecked(controls.list, i, used);
    }
    // The box needs a fully configured outstation; the list and its label need that and repeats
    // running, so a configured outstation with repeats off shows an enabled, unchecked box and a
    // greyed list.
    const bool configured = outstation.isFullyConfigured();
    const bool repeating = outstation.isAlertRepeatEnabled();
    state.setEnabled(controls.enableBox, configured);
    state.setChecked(controls.enableBox, repeating);
    state.setEnabled(controls.list, configured && repeating);
    state.setEnabled(controls.label, configured && repeating);
}

void clearContinuousAlerts(WindowState& state, const ContinuousAlertControls& controls)
{
    state.setAllItemsChecked(controls.list, ContinuousAlertList::kCount, false);
    state.setEnabled(controls.list, false);
    state.setEnabled(controls.label, false);
    state.setEnabled(controls.enableBox, false);
}

// The state already holds the click, so checked is the new value; the list follows it even with no
// outstation, which then keeps no record of the change.
void continuousAlertsBoxClicked(WindowState& state, const ContinuousAlertControls& controls,
                                DynamicOutstation* outstation)
{
    const bool checked = state.isChecked(controls.enableBox);
    state.setEnabled(controls.list, checked);
    state.setEnabled(controls.label, checked);
    if (outstation != nullptr)
        outstation->setAlertRepeatEnabled(checked);
}

void continuousAlertItemClicked(WindowState& state, Dialogs& dialogs,
                                const ContinuousAlertControls& controls, std::size_t item,
                                DynamicOutstation* outstation)
{
    // An index past the 20 items is ignored, and a tick missing from the state's vector counts as
    // unticked.
    if (item >= ContinuousAlertList::kCount)
        return;
    const ContinuousAlertList& list = ContinuousAlertList::get();
    const std::vector<bool>& ticks = state.get(controls.list).itemChecks;
    const bool checked = item < ticks.size() && ticks[item];
    const auto slot = static_cast<std::int32_t>(item);
    // Unticking clears the outstation's slot straight away, without a dialog.
    if (!checked) {
        if (outstation != nullptr)
            outstation->clearRepeatAlert(slot);
        return;
    }
    // The dialog asks for data of the item's type: for item 6 that is the flow-threshold type, and
    // OK stores site 2, that type and the chosen byte in slot 6. Cancel takes the tick back out of
    // the state so list and slot stay matched.
    const std::optional<std::uint8_t> data = dialogs.chooseAutoAlert(list.type(item));
    if (!data) {
        state.setItemChecked(controls.list, item, false);
        return;
    }
    // Without an outstation the tick stays but nothing is stored.
    if (outstation != nullptr)
        outstation->setRepeatAlert(slot, list.site(item), list.type(item), *data);
}

std::string warningAddress(std::uint8_t address)
{
    return byteToOctal(address) + " (" + byteToHex(address) + "H)";
}

void warn(Dialogs& dialogs, const std::string& text)
{
    dialogs.warningDialog("Warning", text);
}

bool editDeviceModification(Dialogs& dialogs, DynamicOutstation& outstation)
{
    std::uint8_t software = 0;
    std::uint8_t stores = 0;
    // The current values prefill the dialog; the outstation is written only after OK.
    outstation.getDeviceModification(software, stores);
    const std::optional<DeviceModificationValues> values =
        dialogs.editDeviceModification(software, stores);
    if (!values)
        return false;
    outstation.setDeviceModification(values->softwareModification, values->storesTypeNumber);
    return true;
}

bool editExtendedStatus(Dialogs& dialogs, DynamicOutstation& outstation)
{
    ExtendedStatus status;
    outstation.copyExtendedStatus(status);
    // The loop configuration goes to the dialog alongside the status; the edited status then
    // replaces the outstation's whole status in one call.
    const LoopConfiguration loops = outstation.getLoopConfiguration();
    const std::optional<ExtendedStatus> edited = dialogs.editExtendedStatus(status, loops);
    if (!edited)
        return false;
    outstation.setExtendedStatus(*edited);
    return true;
}

bool editTrafficData(Dialogs& dialogs, DynamicOutstation& outstation)
{
    const SiteParameters sites = outstation.getSiteParameters();
    const SiteControlData control = outstation.getSiteControlData();
    const AlgorithmParameters algorithms = outstation.getAlgorithmParameters();
    const std::optional<TrafficDataValues> values =
        dialogs.editTrafficData(outstation.getCurrentTime(), outstation.getConfigurationCheck(),
                                sites, control, algorithms);
    if (!values)
        return false;
    // The dialog's index is 1-based; the model counts lane entries from 0.
    const std::int32_t entry = static_cast<std::int32_t>(values->groupByte) - 1;
    // Every location row goes to the same entry with its own index i from 0, so a groupByte of 3
    // with three locations writes entry 2, rows 0, 1 and 2. The header, with CRC and location
    // count, is written after the rows.
    for (std::size_t i = 0; i < values->locations.size(); ++i) {
        const TrafficLocationValues& l = values->locations[i];
        outstation.setTrafficData(entry, values->selection, static_cast<std::int32_t>(i), l.site,
                                  l.lane, l.speed, l.flow1, l.flow2, l.flow3, l.flow4, l.headway,
                                  l.occupancy, values->isDefault);
    }
    outstation.setTrafficDataHeader(values->selection, values->configurationCrc,
                                    values->locationCount, values->isDefault);
    return true;
}

std::optional<std::int32_t> raiseDraskAlert(Dialogs& dialogs, DynamicOutstation& outstation,
                                            bool showContinuous)
{
    const SiteParameters sites = outstation.getSiteParameters();
    const SiteControlData control = outstation.getSiteControlData();
    const std::optional<DraskAlertChoice> choice =
        dialogs.chooseDraskAlert(sites, control, showContinuous);
    if (!choice)
        return std::nullopt;
    Timestamp time;
    std::int32_t sequenceNumber = 0;
    // A site the outstation cannot have raises nothing: nothing is sent either.
    if (!outstation.raiseAlert(choice->alertType, choice->siteIndex, choice->alertData, time,
                               sequenceNumber))
        return std::nullopt;
    // The repeat slot counts sites from 1 while the dialog's siteIndex counts from 0, hence the +
    // 1: siteIndex 0 stores site 1, matching the list's Site 1 rows. Repeats are turned on only
    // after raiseAlert succeeded.
    if (showContinuous && choice->continuous) {
        outstation.setAlertRepeatEnabled(true);
        outstation.setRepeatAlert(choice->slot, choice->siteIndex + 1, choice->alertType,
                                  choice->alertData);
    }
    return sequenceNumber;
}

namespace {

// Reset has no words of its own; every caller builds a separate Reset sentence before reaching
// here.
const char* replyWords(OutstationReply reply)
{
    switch (reply) {
    case OutstationReply::DeviceModification:
        return "Device Modification Reply";
    case OutstationReply::ExtendedStatus:
        return "Extended Status Data";
    case OutstationReply::DraskAlert:
        return "DRASK Alert";
    case OutstationReply::TrafficData:
        return "Traffic Data";
    case OutstationReply::Reset:
        break;
    }
    return "";
}

// Types 7 and 8 are named and everything else reads as an outstation; the trailing space separates
// the word from the address.
const char* deviceWords(std::uint8_t deviceType)
{
    switch (deviceType) {
    case 7:
        return "Transponder ";
    case 8:
        return "LCC ";
    default:
        return "Outstation ";
    }
}

}  // namespace

std::string transponderUndefinedWarning(OutstationReply reply)
{
    if (reply == OutstationReply::Reset)
        return "Unable to Reset Outstation as Transponder is undefined.";
    return std::string("Unable to configure ") + replyWords(reply) +
           " as Transponder is undefined.";
}

std::string siteDataWarning(OutstationReply reply)
{
    if (reply == OutstationReply::Reset)
        return "Unable to reset an Outstation as Site Data is undefined.";
    return std::string("Unable to configure ") + replyWords(reply) + " as Site Data is undefined.";
}

// For address 10 the reply form reads "... for Outstation 012 (0AH) as it is unresponsive or
// unobtainable."
std::string unresponsiveWarning(OutstationReply reply, std::uint8_t address)
{
    if (reply == OutstationReply::Reset)
        return "Outstation " + warningAddress(address) +
               " could not be reset as it is unresponsive or unobtainable.";
    return std::string("Unable to configure ") + replyWords(reply) + " for Outstation " +
           warningAddress(address) + " as it is unresponsive or unobtainable.";
}

std::shared_ptr<DynamicOutstation> chooseUsableOutstation(Dialogs& dialogs,
                                                          const Transponder& transponder,
                                                          OutstationReply reply)
{
    // Checked before any dialog opens, so a transponder without simulated outstations only warns.
    if (transponder.getNumberOfSimOutstations() == 0) {
        warn(dialogs, siteDataWarning(reply));
        return nullptr;
    }
    const std::optional<std::uint8_t> address =
        dialogs.selectOutstation(OutstationFill::simulated(transponder, false));
    if (!address)
        return nullptr;
    // The shared pointer gives the caller its own share of the outstation while it edits it.
    std::shared_ptr<DynamicOutstation> outstation = transponder.getSimOutstation(*address);
    if (!outstation)
        return nullptr;
    bool connected = false;
    bool responding = false;
    outstation->getConnectionState(connected, responding);
    // Both flags are required: a connected but silent outstation gets the same warning as a
    // disconnected one.
    if (!connected || !responding) {
        warn(dialogs, unresponsiveWarning(reply, *address));
        return nullptr;
    }
    return outstation;
}

std::string faultNotAvailableWarning(std::uint8_t deviceType, std::uint8_t address)
{
    return std::string("Unable to configure Fault for ") + deviceWords(deviceType) +
           warningAddress(address) + " as it is no longer available";
}

std::string faultUnresponsiveWarning(std::uint8_t deviceType, std::uint8_t address)
{
    return std::string("Unable to configure Fault for ") + deviceWords(deviceType) +
           warningAddress(address) + " as it is unresponsive or unobtainable.";
}

namespace {

// Sets the same enabled state on each named control in turn.
void enableAll(WindowState& state, std::initializer_list<std::string_view> names, bool enabled)
{
    for (std::string_view name : names)
        state.setEnabled(name, enabled);
}

}  // namespace

// The timeout box ends disabled whatever enabled says.
void enableOutstationSimPanel(WindowState& state, bool enabled)
{
    enableAll(state,
              {"m_pButtonOsSimReset", "m_pButtonDevModReply", "m_pButtonExtStatusReply",
               "m_pButtonDraskAlert", "m_pButtonTrafficData", "m_pButtonOsConnection",
               "m_pComboBoxOsSimAddress", "m_pEditOsTimeout", "m_pUpDownOsTimeout"},
              enabled);
    state.setEnabled("m_pCheckBoxEnableOsSimTimeout", false);
}

void enableIpOutstationSimPanel(WindowState& state, bool enabled, bool disableConnection)
{
    enableAll(state,
              {"m_pButtonIPSimOsReset", "m_pButtonIPSimDevModReply", "m_pButtonIPSimExtStatusReply",
               "m_pButtonIPSimDraskAlert", "m_pButtonIPSimTrafficData", "m_pCheckBoxIPDraskAlerts",
               "m_pComboBoxIPOsSimAddress", "m_pEditIPOsSimTimeout",
               "m_pUpDownIpOSSimMessageTimeout"},
              enabled);
    // The connection button is only ever disabled here, never enabled; with disableConnection
    // false it keeps its state.
    if (disableConnection)
        state.setEnabled("m_pButtonIPOsSimConnection", false);
    state.setEnabled("m_pCheckBoxEnableIpOsSimTimeout", false);
}

void enableTransponderSimPanel(WindowState& state, bool enabled)
{
    enableAll(state,
              {"m_pButtonResetOutstation", "m_pButtonTprDevModReply", "m_pButtonTprExtStatusReply",
               "m_pButtonTprDraskAlert", "m_pButtonTprTrafficData", "m_pButtonTprReset",
               "m_pButtonTprFaultReport", "m_pButtonTprStationStatus", "m_pButtonTprConnection",
               "m_pComboBoxTprSimAddress", "m_pEditTprTimeout", "m_pUpDownTprTimeout"},
              enabled);
    state.setEnabled("m_pCheckBoxEnableTprSimTimeout", false);
}

void initialiseSimPanel(WindowState& state, std::string_view edit, std::string_view upDown,
                        std::string_view timeoutBox, std::string_view connection,
                        std::string_view device, const ContinuousAlertControls* alerts)
{
    state.setText(edit, "1");
    state.setValue(upDown, 1);
    state.setChecked(timeoutBox, true);
    state.setEnabled(timeoutBox, false);
    panels::showConnectionButton(state, connection, true, device);
    // Tabs without a continuous-alert list pass nullptr and stop here.
    if (alerts == nullptr)
        return;
    const auto& items = ContinuousAlertList::get().items();
    state.setItems(alerts->list, std::vector<std::string>(items.begin(), items.end()));
    clearContinuousAlerts(state, *alerts);
    // clearContinuousAlerts disables the box with the rest, so it is enabled again here, leaving a
    // fresh tab with a usable box and a greyed list.
    state.setEnabled(alerts->enableBox, true);
}

}  // namespace app

void MainWindowCore::showContinuousAlerts(const DynamicOutstation& outstation, bool ipPanel)
{
    // Chooses the IP tab's controls or the serial tab's by ipPanel.
    app::showContinuousAlerts(m_windowState, outstation,
                              ipPanel ? app::kIpAlertControls : app::kSerialAlertControls);
}
