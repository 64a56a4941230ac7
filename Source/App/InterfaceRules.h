#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "App/WindowState.h"
#include "Protocol/OperatingMode.h"

// Which of the main window's actions, buttons, lists and status-bar panels are usable, which
// mode action is checked and which command panel is live, worked out afresh from the window's
// state after every change: a pure function of that state, applied to the window state in one go.
namespace app {

// The object names of the controls the rules govern.
namespace names {
inline constexpr std::string_view kMenuFileReopen = "m_pMenuFileReopen";
inline constexpr std::string_view kActionNewConfiguration = "m_pActionNewConfiguration";
inline constexpr std::string_view kActionOpenConfiguration = "m_pActionOpenConfiguration";
inline constexpr std::string_view kActionOpenScript = "m_pActionOpenScript";
inline constexpr std::string_view kActionOpenSimFile = "m_pActionOpenSimFile";
inline constexpr std::string_view kActionCloseConfiguration = "m_pActionCloseConfiguration";
inline constexpr std::string_view kActionCloseScript = "m_pActionCloseScript";
inline constexpr std::string_view kActionCloseSimFile = "m_pActionCloseSimFile";
inline constexpr std::string_view kActionViewScript = "m_pActionViewScript";
inline constexpr std::string_view kActionViewData = "m_pActionViewData";
inline constexpr std::string_view kActionZeroStats = "m_pActionZeroStats";
inline constexpr std::string_view kActionResetDynamicData = "m_pActionResetDynamicData";
inline constexpr std::string_view kActionModeOff = "m_pActionModeOff";
inline constexpr std::string_view kActionModeTpr = "m_pActionModeTpr";
inline constexpr std::string_view kActionModeLcc = "m_pActionModeLcc";
inline constexpr std::string_view kActionModeOutstation = "m_pActionModeOutstation";
inline constexpr std::string_view kActionModeTprSim = "m_pActionModeTprSim";
inline constexpr std::string_view kActionModeLccSim = "m_pActionModeLccSim";
inline constexpr std::string_view kActionModeMonitor = "m_pActionModeMonitor";
inline constexpr std::string_view kActionModeOal = "m_pActionModeOal";
inline constexpr std::string_view kActionModeIns = "m_pActionModeIns";
inline constexpr std::string_view kActionSlaveAutoScan = "m_pActionSlaveAutoScan";
inline constexpr std::string_view kActionRunScript = "m_pActionRunScript";
inline constexpr std::string_view kActionHaltScript = "m_pActionHaltScript";
inline constexpr std::string_view kActionViewConfiguration = "m_pActionViewConfiguration";
inline constexpr std::string_view kActionClearMsgQueue = "m_pActionClearMsgQueue";
inline constexpr std::string_view kActionViewMsgQueue = "m_pActionViewMsgQueue";
inline constexpr std::string_view kActionImportHDLC = "m_pActionImportHDLC";
inline constexpr std::string_view kActionPlay = "m_pActionPlay";
inline constexpr std::string_view kActionStep = "m_pActionStep";
inline constexpr std::string_view kActionStop = "m_pActionStop";
inline constexpr std::string_view kActionCloseHDLC = "m_pActionCloseHDLC";
inline constexpr std::string_view kActionRecord = "m_pActionRecord";
inline constexpr std::string_view kActionPrintInfo = "m_pActionPrintInfo";
inline constexpr std::string_view kActionSaveInfo = "m_pActionSaveInfo";
inline constexpr std::string_view kButtonConnect = "m_pButtonConnect";
inline constexpr std::string_view kSelectSccDevice = "m_pSelectSccDevice";
inline constexpr std::string_view kToolButtonModeLcc = "m_pToolButtonModeLcc";
inline constexpr std::string_view kToolButtonModeOal = "m_pToolButtonModeOal";
inline constexpr std::string_view kToolButtonViewData = "m_pToolButtonViewData";
inline constexpr std::string_view kButtonIPOsSimConnection = "m_pButtonIPOsSimConnection";
inline constexpr std::string_view kCheckBoxDefault = "m_pCheckBoxDefault";
inline constexpr std::string_view kCheckBoxIpDefault = "m_pCheckBoxIpDefault";
inline constexpr std::string_view kComboBoxOSAddress = "m_pComboBoxOSAddress";
inline constexpr std::string_view kComboBoxTprAddress = "m_pComboBoxTprAddress";
inline constexpr std::string_view kComboBoxIpAddress = "m_pComboBoxIpAddress";
inline constexpr std::string_view kComboBoxOSAddressIp = "m_pComboBoxOSAddress_Ip";
inline constexpr std::string_view kCheckBoxEnableTprOSTimeout = "m_pCheckBoxEnableTprOSTimeout";
inline constexpr std::string_view kEditMessageTimeout = "m_pEditMessageTimeout";
inline constexpr std::string_view kUpDownOSMessageTimeout = "m_pUpDownOSMessageTimeout";
inline constexpr std::string_view kCheckBoxEnableLccTprTimeout = "m_pCheckBoxEnableLccTprTimeout";
inline constexpr std::string_view kEditTprMessageTimeout = "m_pEditTprMessageTimeout";
inline constexpr std::string_view kUpDownTprMessageTimeout = "m_pUpDownTprMessageTimeout";
inline constexpr std::string_view kStatusBar = "m_pStatusBar";
// The LCC Simulation tab.
inline constexpr std::string_view kButtonLccSimResetOs = "m_pButtonLccSimResetOs";
inline constexpr std::string_view kButtonLccSimDevModReply = "m_pButtonLccSimDevModReply";
inline constexpr std::string_view kButtonLccSimExtStatusReply = "m_pButtonLccSimExtStatusReply";
inline constexpr std::string_view kButtonLccSimDraskAlert = "m_pButtonLccSimDraskAlert";
inline constexpr std::string_view kButtonLccSimTrafficData = "m_pButtonLccSimTrafficData";
inline constexpr std::string_view kButtonLccSimResetTpr = "m_pButtonLccSimResetTpr";
inline constexpr std::string_view kButtonLccSimFaultReport = "m_pButtonLccSimFaultReport";
inline constexpr std::string_view kButtonLccSimStationStatus = "m_pButtonLccSimStationStatus";
inline constexpr std::string_view kButtonLccSimConnection = "m_pButtonLccSimConnection";
inline constexpr std::string_view kButtonLccMode = "m_pButtonLccMode";
inline constexpr std::string_view kButtonLccSimMessageReject = "m_pButtonLccSimMessageReject";
inline constexpr std::string_view kComboBoxLccSimAddress = "m_pComboBoxLccSimAddress";
inline constexpr std::string_view kEditLccTimeout = "m_pEditLccTimeout";
inline constexpr std::string_view kUpDownLccTimeout = "m_pUpDownLccTimeout";
inline constexpr std::string_view kCheckBoxEnableLccSimTimeout = "m_pCheckBoxEnableLccSimTimeout";
}  // namespace names

// Image indices of the Stop action: shown while a replay plays, and otherwise.
inline constexpr int kStopImagePlaying = 31;
inline constexpr int kStopImageIdle = 27;

// Everything the rules read.
struct InterfaceInputs {
    OperatingMode mode = OperatingMode::Off;
    bool scriptRunning = false;
    bool etConnected = false;
    bool configurationLoaded = false;
    bool simulationLoaded = false;
    bool scriptLoaded = false;
    bool scriptViewable = false;
    bool traceLoaded = false;
    bool replayPlaying = false;
    bool ipConfiguration = false;
    std::uint8_t selectedTransponder = 0;
    bool testMode = false;           // switch "T"
    bool extendedInstation = false;  // switch "E"
    bool infoTreeOff = false;        // switch "S"

    // Read back from the window (readControlInputs fills them).
    int reopenItemCount = 0;
    bool viewDataDown = false;
    bool tprOsTimeoutChecked = false;
    bool lccTprTimeoutChecked = false;

    // File state of the station model and the script runtime, for the status bar.
    bool modelLoaded = false;
    std::string dataIssue;
    std::string configurationFileName;
    bool modelSimulationLoaded = false;
    std::string simulationFileName;
    bool processorScriptLoaded = false;
    std::string scriptFileName;
};

// Fills the inputs that are the window's own control state.
void readControlInputs(const WindowState& state, InterfaceInputs& inputs);

// What one rule sets on one control; what it leaves alone stays empty.
struct ControlOutput {
    std::string_view name;
    std::optional<bool> enabled;
    std::optional<bool> checked;
    std::optional<int> imageIndex;
};

// One group of settings, applied in the order they were made; a later setting of a control
// wins over an earlier one.
class ControlOutputs {
public:
    void enable(std::string_view name, bool on) { m_entries.push_back({name, on, {}, {}}); }
    void check(std::string_view name, bool on) { m_entries.push_back({name, {}, on, {}}); }
    void image(std::string_view name, int index) { m_entries.push_back({name, {}, {}, index}); }

    // The control's settings in this group merged (nothing when the group does not name it).
    std::optional<ControlOutput> find(std::string_view name) const;
    const std::vector<ControlOutput>& all() const { return m_entries; }
    void reserve(std::size_t count) { m_entries.reserve(count); }

private:
    std::vector<ControlOutput> m_entries;
};

// The command panels, each switched as a whole by its own operation.
enum class CommandPanel {
    OutstationLink,       // Transponder-Outstation / OAL; flag: the OAL form
    TransponderLink,      // LCC-Transponder
    OutstationSim,        // Outstation Simulation
    IpOutstationSim,      // Outstation-Instation; flag: also disable the connection button
    TransponderSim,       // Transponder Simulation
    LccSim,               // LCC Simulation
    InstationOutstation,  // Instation-Outstation / IP OAL; flag: the IP OAL form
    InstationLcc,         // Instation-LCC
};
inline constexpr std::size_t kCommandPanelCount = 8;

struct PanelSwitch {
    bool enabled = false;
    bool flag = false;
};

// The operations that switch the panels; the window implements them.
class InterfacePanels {
public:
    virtual ~InterfacePanels() = default;
    virtual void enableOutstationLinkPanel(bool enabled, bool oal) = 0;
    virtual void enableTransponderLinkPanel(bool enabled) = 0;
    virtual void enableOutstationSimPanel(bool enabled) = 0;
    virtual void enableIpOutstationSimPanel(bool enabled, bool disableConnection) = 0;
    virtual void enableTransponderSimPanel(bool enabled) = 0;
    virtual void enableLccSimPanel(bool enabled) = 0;
    virtual void enableInstationOutstationPanel(bool enabled, bool oal) = 0;
    virtual void enableInstationLccPanel(bool enabled) = 0;
};

// The LCC Simulation tab's switch, on the window state.
void enableLccSimPanel(WindowState& state, bool enabled);

// Panels on the window state: the LCC Simulation tab here; the other tabs' switches do nothing
// until their tabs override them.
class WindowStatePanels : public InterfacePanels {
public:
    explicit WindowStatePanels(WindowState& state) : m_state(state) {}
    void enableOutstationLinkPanel(bool, bool) override {}
    void enableTransponderLinkPanel(bool) override {}
    void enableOutstationSimPanel(bool enabled) override;
    void enableIpOutstationSimPanel(bool enabled, bool disableConnection) override;
    void enableTransponderSimPanel(bool enabled) override;
    void enableLccSimPanel(bool enabled) override { app::enableLccSimPanel(m_state, enabled); }
    void enableInstationOutstationPanel(bool, bool) override {}
    void enableInstationLccPanel(bool) override {}

protected:
    WindowState& m_state;
};

struct InterfaceOutputs {
    ControlOutputs general;  // enabled states of the actions and buttons
    // The panel switches, in panel order; empty for the modes that leave panels alone.
    std::optional<std::array<PanelSwitch, kCommandPanelCount>> panels;
    ControlOutputs mode;    // the checked mode action and the mode's other settings
    ControlOutputs script;  // the running script's address list and timeout controls
    // Status-bar panels 1 to 5 (index 0, the hint panel, is never set); empty: left alone.
    std::array<std::optional<std::string>, 6> statusPanels;
    ControlOutputs info;  // print and save of the information view

    const PanelSwitch& panel(CommandPanel which) const
    {
        return (*panels)[static_cast<std::size_t>(which)];
    }
    // The control as it ends up after every group (nothing when no rule names it).
    std::optional<bool> enabled(std::string_view name) const;
    std::optional<bool> checked(std::string_view name) const;
    std::optional<int> imageIndex(std::string_view name) const;
};

InterfaceOutputs computeInterface(const InterfaceInputs& inputs);

// Applies the outputs in the rules' order: the general rules, the panel switches, the mode's
// settings, the script's controls, the status bar, the information actions.
void applyInterface(WindowState& state, const InterfaceOutputs& outputs, InterfacePanels& panels);
void applyInterface(WindowState& state, const InterfaceOutputs& outputs);

// The whole update under the window's UI lock (the lock is re-entrant, so a handler that holds
// it may call this).
void updateInterface(std::recursive_mutex& uiLock, WindowState& state,
                     const InterfaceInputs& inputs, InterfacePanels& panels);

// A file name without its folder ("/" or "\" separated).
std::string fileNameOnly(const std::string& path);

}  // namespace app
