/*
 * Declares the Engineers Terminal panel. It holds a reference to the main window core and the
 * three values it chooses: transport, baud rate and COM port. The widget names are public
 * constants, so the panel addresses each control in the core's window state by name. Each click
 * handler matches one widget, and the rate and port handlers pass fixed values to the private
 * choosers.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// A forward declaration is enough here, because the panel holds only a reference to the core.
class MainWindowCore;

// The Engineers Terminal tab and its menu: connects to one outstation or transponder as an
// Engineer's Terminal, over a COM port or, for the Tolvar/Costain message set, over IP, and
// hands each request to the driver as an event. The drivers report back through the window's
// messages. GUI thread only.
class PanelEngineersTerminal {
public:
    // These names are the keys that app::WindowState uses to find each control.
    static constexpr std::string_view kConnect = "m_pButtonConnect";
    static constexpr std::string_view kLogControl = "m_pButtonEtLogControl";
    static constexpr std::string_view kAlerts = "m_pCheckBoxEtDraskAlerts";
    static constexpr std::string_view kVehicleData = "m_pCheckBoxEtVehicleData";
    static constexpr std::string_view kOutstationGroup = "m_pGroupBoxEtOutstation";
    static constexpr std::string_view kTransponderGroup = "m_pGroupBoxEtTransponder";
    static constexpr std::string_view kSiemensGroup = "m_pGroupBoxSiemens";
    static constexpr std::string_view kTolvarCostainGroup = "m_pGroupBoxTolvarCostain";
    // A serial connect enables both the serial and the Siemens buttons, and an IP connect enables
    // only the Tolvar/Costain ones. initialise and disconnect disable all three groups.
    static constexpr std::array<std::string_view, 3> kSerialButtons = {
        "m_pButtonEtDeviceModification", "m_pButtonEtExtendedStatus", "m_pButtonEtStationStatus"};
    static constexpr std::array<std::string_view, 6> kSiemensButtons = {
        "ButtonSiemensDMR", "ButtonSiemensESR", "ButtonSiemensSSR",
        "ButtonSiemensFRR", "ButtonSiemensSBR", "ButtonSiemensLSR"};
    static constexpr std::array<std::string_view, 2> kTolvarCostainButtons = {
        "m_pButtonTolvarCostainDevModRequest", "m_pButtonTolvarCostainExtendedStatusRequest"};
    // The order must match kRates in the source file, because one index selects both the menu item
    // and the rate.
    static constexpr std::array<std::string_view, 3> kRateItems = {"m_pET2400Baud", "m_pET4800Baud",
                                                                   "m_pET9600Baud"};
    // Item i stands for COM port i + 1.
    static constexpr std::array<std::string_view, 4> kPortItems = {"m_pCOM1", "m_pCOM2", "m_pCOM3",
                                                                   "m_pCOM4"};
    // These fields are cleared to empty text on disconnect.
    static constexpr std::array<std::string_view, 3> kHostEdits = {
        "m_pEditHostType", "m_pEditHostAddress", "m_pEditHostLoggingControl"};

    explicit PanelEngineersTerminal(MainWindowCore& core);

    void initialise();

    void ButtonConnectClick();
    void ButtonEtLogControlClick();
    void m_pButtonEtDeviceModificationClick();
    void m_pButtonEtExtendedStatusClick();
    void ButtonEtStationStatusClick();
    void ButtonSiemensDMRClick();
    void ButtonSiemensESRClick();
    void ButtonSiemensSSRClick();
    void ButtonSiemensFRRClick();
    void ButtonSiemensSBRClick();
    void ButtonSiemensLSRClick();
    void m_pButtonTolvarCostainDevModRequestClick();
    void m_pButtonTolvarCostainExtendedStatusRequestClick();
    // Each argument is an index into kRates: 0 is 2400, 1 is 4800 and 2 is 9600.
    void ET2400BaudClick() { chooseRate(0); }
    void ET4800BaudClick() { chooseRate(1); }
    void ET9600BaudClick() { chooseRate(2); }
    // Ports are passed as 1-based numbers, not as indices.
    void COM1Click() { choosePort(1); }
    void COM2Click() { choosePort(2); }
    void COM3Click() { choosePort(3); }
    void COM4Click() { choosePort(4); }

    // This is true only after a connect that chose IP; a cancel or a disconnect sets it back to
    // false.
    bool isOverIp() const { return m_etOverIp; }
    std::int32_t baudRate() const { return m_baudRate; }
    std::int32_t comPort() const { return m_comPort; }

private:
    // Shows the message set of the manufacturer clicked in the manufacturer dialog.
    void showManufacturer(int manufacturer);
    void connectEtSerial();
    void connectEtOverIp();
    void disconnect();
    void chooseRate(std::size_t item);
    void choosePort(std::int32_t port);

    // The core must outlive the panel, because every method reaches the window state, dialogs and
    // link through it.
    MainWindowCore& m_core;
    bool m_etOverIp = false;
    // These defaults match the 9600 baud and COM1 that initialise selects.
    std::int32_t m_baudRate = 9600;
    std::int32_t m_comPort = 1;
};
