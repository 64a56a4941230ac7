/*
 * Runs the Engineers Terminal tab. It keeps the chosen baud rate, COM port and transport, and it
 * enables, disables and fills the tab's controls by widget name through the core's window state.
 * Each request button is forwarded to the terminal link as a numbered driver event. Connecting
 * first asks the dialogs for a manufacturer; a true answer connects over IP and a false one over
 * serial. Rate and port choices are pushed at once into both the terminal settings and the link.
 * Disconnecting stops the drivers and clears the host fields, but it leaves the connected flag and
 * the caption to the driver's closure message.
 */
#include "App/PanelEngineersTerminal.h"

#include "App/MainWindowCore.h"
#include "App/PanelRequestSupport.h"
#include "Script/GlobalParaSetting.h"

namespace {

// The serial driver's request events.
enum SerialEvent : std::size_t {
    // signalSerialRequest sends these numbers as they stand, so they must match the serial
    // driver's numbering.
    DeviceModificationRequest = 1,
    ExtendedStatusRequest = 2,
    StationStatusRequest = 3,
    StlBaudRateRequest = 4,
    StlFaultReportRequest = 6,
    StlLoopStatusRequest = 7,
};
// The IP driver's.
enum IpEvent : std::size_t { IpDeviceModificationRequest = 1, IpExtendedStatusRequest = 2 };

// Indexed by chooseRate's item 0 to 2, in the same order as kRateItems, so item 2 gives 9600.
constexpr std::int32_t kRates[] = {2400, 4800, 9600};

}  // namespace

PanelEngineersTerminal::PanelEngineersTerminal(MainWindowCore& core) : m_core(core) {}

// Every request button and the log control start disabled and are enabled only by a successful
// connect.
void PanelEngineersTerminal::initialise()
{
    app::WindowState& state = m_core.windowState();
    state.setCaption(kConnect, "Co&nnect");
    state.setEnabled(kLogControl, false);
    for (std::string_view button : kSerialButtons)
        state.setEnabled(button, false);
    for (std::string_view button : kSiemensButtons)
        state.setEnabled(button, false);
    for (std::string_view button : kTolvarCostainButtons)
        state.setEnabled(button, false);
    // Tolvar/Costain is the dialog's preselected choice.
    showManufacturer(EtTolvarCostain);
    // Selects 9600 baud on COM1 as a click would. The matching menu items are checked, and the
    // values are pushed to the settings and the link.
    chooseRate(2);
    choosePort(1);
}

void PanelEngineersTerminal::showManufacturer(int manufacturer)
{
    app::WindowState& state = m_core.windowState();
    state.setVisible(kSiemensGroup, manufacturer == EtSiemens);
    state.setVisible(kOutstationGroup, manufacturer == EtGoldenRiverPeekRollsRoyce);
    state.setVisible(kTransponderGroup, manufacturer == EtGoldenRiverPeekRollsRoyce);
    state.setVisible(kTolvarCostainGroup, manufacturer == EtTolvarCostain);
}

// One button both connects and disconnects, and the core's ET-connected flag decides which.
void PanelEngineersTerminal::ButtonConnectClick()
{
    if (m_core.isEtConnected()) {
        disconnect();
        return;
    }
    // While the dialog is open, each manufacturer clicked is passed to showManufacturer. An empty
    // result means no choice was made; true connects over IP and false over serial.
    const std::optional<bool> tolvarCostain =
        m_core.dialogs().selectManufacturer([this](int choice) { showManufacturer(choice); });
    if (!tolvarCostain) {
        // After a cancel the transport flag stays false, so log control uses the serial request.
        m_etOverIp = false;
        return;
    }
    m_etOverIp = *tolvarCostain;
    if (m_etOverIp)
        connectEtOverIp();
    else
        connectEtSerial();
}

void PanelEngineersTerminal::connectEtSerial()
{
    EngineersTerminalLink& link = m_core.terminalLink();
    // The line is set again just before starting, so the link opens the rate and port last chosen.
    link.setSerialLine(m_baudRate, m_comPort);
    if (!link.startSerial()) {
        // On failure the core's current flag is passed back unchanged, and the tab keeps its
        // disconnected look.
        m_core.setEtConnected(m_core.isEtConnected());
        return;
    }
    app::WindowState& state = m_core.windowState();
    state.setCaption(kConnect, "Disco&nnect");
    // Once the line is open, no other rate or port can be picked from the menu.
    for (std::string_view item : kRateItems)
        state.setEnabled(item, false);
    for (std::string_view item : kPortItems)
        state.setEnabled(item, false);
    state.setEnabled(kLogControl, true);
    for (std::string_view button : kSerialButtons)
        state.setEnabled(button, true);
    for (std::string_view button : kSiemensButtons)
        state.setEnabled(button, true);
    m_core.setEtConnected(true);
    panels::applyAddressFilter(m_core);
}

void PanelEngineersTerminal::connectEtOverIp()
{
    // A cancelled network dialog skips straight to the final flag call.
    const std::optional<Dialogs::EtNetworkSettings> settings = m_core.dialogs().selectEtNetwork();
    if (settings) {
        EngineersTerminalLink& link = m_core.terminalLink();
        // connectIp runs before addLocalAddress. If the address cannot be added, the error text
        // filled in by addLocalAddress is shown and the IP connection is closed again.
        link.connectIp(settings->serverAddress, m_core.router());
        std::string error;
        if (!link.addLocalAddress(settings->adapterIndex, settings->ipAddress,
                                  settings->subnetMask, error)) {
            m_core.dialogs().messageBox(error, "Initialisation Failed", MessageIcon::None);
            // The station made for the connection goes with it; a mode is left only when one
            // runs, so Off writes no second IDLE record.
            link.closeIp();
            if (m_core.getMode() != OperatingMode::Off)
                m_core.leaveMode(true);
        } else if (link.startIp()) {
            m_core.router().setEngineersTerminalIpMode();
            m_core.windowState().setCaption(kConnect, "Disco&nnect");
            for (std::string_view button : kTolvarCostainButtons)
                m_core.windowState().setEnabled(button, true);
            m_core.setEtConnected(true);
            return;
        }
    }
    // Reached on a cancel, an address failure or a start failure; the connected flag keeps its
    // existing value.
    m_core.setEtConnected(m_core.isEtConnected());
}

void PanelEngineersTerminal::disconnect()
{
    app::WindowState& state = m_core.windowState();
    // The transport flag resets at once, but the connected flag is left for the driver's closure
    // message to change.
    m_etOverIp = false;
    // Connect is disabled here, so a second click cannot reach ButtonConnectClick while the
    // drivers stop.
    state.setEnabled(kConnect, false);
    m_core.terminalLink().stopDrivers();
    for (std::string_view edit : kHostEdits)
        state.setText(edit, "");
    state.setEnabled(kLogControl, false);
    for (std::string_view button : kSerialButtons)
        state.setEnabled(button, false);
    for (std::string_view button : kSiemensButtons)
        state.setEnabled(button, false);
    for (std::string_view button : kTolvarCostainButtons)
        state.setEnabled(button, false);
    // The button reads "Disco&nnect" until the driver's closure message restores it.
}

void PanelEngineersTerminal::ButtonEtLogControlClick()
{
    // Both checkboxes are read at click time and sent over whichever transport the last connect
    // chose.
    const app::WindowState& state = m_core.windowState();
    const bool alerts = state.isChecked(kAlerts);
    const bool vehicleData = state.isChecked(kVehicleData);
    if (m_etOverIp)
        m_core.terminalLink().requestIpLoggingControl(alerts, vehicleData);
    else
        m_core.terminalLink().requestSerialLoggingControl(alerts, vehicleData);
}

void PanelEngineersTerminal::m_pButtonEtDeviceModificationClick()
{
    m_core.terminalLink().signalSerialRequest(DeviceModificationRequest);
}

void PanelEngineersTerminal::m_pButtonEtExtendedStatusClick()
{
    m_core.terminalLink().signalSerialRequest(ExtendedStatusRequest);
}

void PanelEngineersTerminal::ButtonEtStationStatusClick()
{
    m_core.terminalLink().signalSerialRequest(StationStatusRequest);
}

// The Siemens DMR, ESR and SSR buttons send the same event numbers, 1 to 3, as the standard serial
// buttons.
void PanelEngineersTerminal::ButtonSiemensDMRClick()
{
    m_core.terminalLink().signalSerialRequest(DeviceModificationRequest);
}

void PanelEngineersTerminal::ButtonSiemensESRClick()
{
    m_core.terminalLink().signalSerialRequest(ExtendedStatusRequest);
}

void PanelEngineersTerminal::ButtonSiemensSSRClick()
{
    m_core.terminalLink().signalSerialRequest(StationStatusRequest);
}

void PanelEngineersTerminal::ButtonSiemensFRRClick()
{
    m_core.terminalLink().signalSerialRequest(StlFaultReportRequest);
}

void PanelEngineersTerminal::ButtonSiemensSBRClick()
{
    // Asks the host for its rates; its reply opens the rate dialog.
    m_core.terminalLink().signalSerialRequest(StlBaudRateRequest);
}

void PanelEngineersTerminal::ButtonSiemensLSRClick()
{
    m_core.terminalLink().signalSerialRequest(StlLoopStatusRequest);
}

void PanelEngineersTerminal::m_pButtonTolvarCostainDevModRequestClick()
{
    // The IP driver's events have their own numbering, starting again at 1.
    m_core.terminalLink().signalIpRequest(IpDeviceModificationRequest);
}

void PanelEngineersTerminal::m_pButtonTolvarCostainExtendedStatusRequestClick()
{
    m_core.terminalLink().signalIpRequest(IpExtendedStatusRequest);
}

void PanelEngineersTerminal::chooseRate(std::size_t item)
{
    app::WindowState& state = m_core.windowState();
    // Exactly one rate item ends up checked. item must be 0 to 2, because kRates has three
    // entries.
    for (std::size_t i = 0; i < kRateItems.size(); ++i)
        state.setChecked(kRateItems[i], i == item);
    m_baudRate = kRates[item];
    // An ENGTERM script opens the line the user chose here.
    m_core.terminalSetting().setBaudRate(m_baudRate);
    // The link also gets the new rate at once, whether or not a line is open.
    m_core.terminalLink().setSerialLine(m_baudRate, m_comPort);
}

void PanelEngineersTerminal::choosePort(std::int32_t port)
{
    app::WindowState& state = m_core.windowState();
    for (std::size_t i = 0; i < kPortItems.size(); ++i)
        state.setChecked(kPortItems[i], static_cast<std::int32_t>(i) + 1 == port);
    m_comPort = port;
    m_core.terminalSetting().setComPort(m_comPort);
    m_core.terminalLink().setSerialLine(m_baudRate, m_comPort);
}
