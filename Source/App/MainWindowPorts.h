#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "App/ReplyEditorResults.h"
#include "App/SelectionResults.h"
#include "App/InfoTreeStore.h"
#include "Protocol/OperatingMode.h"
#include "Protocol/Records/ExtendedStatus.h"
#include "Protocol/Transponder/StationStatus.h"

class AlgorithmParameters;
class IpRouterLink;
class DynamicOutstation;
class LCC;
class LoopConfiguration;
class SiteControlData;
class SiteParameters;
class Timestamp;
class LoadingProgress;
class Transponder;

// ---- IP instation modes, IP OAL, IP Monitor and the window-message map ----
// How the device-selection dialog (TTransponderForm) is set up: for a mode, or for the Instation
// choice (variants 0-2); with firstLinkOff the first link is disabled and the second checked.
struct DeviceDialogRequest {
    bool instation = false;
    int setup = 0;  // the dialog mode, or the instation variant
    bool listEnabled = true;
    bool firstLinkOff = false;
};
// What the device-selection dialog gave on OK: which of its two links, and the transponder.
struct DeviceChoice {
    bool firstLink = true;
    std::uint8_t transponder = 0;
};
// Where the progress dialog (TImportForm) reports.
enum class ProgressKind { ImportingTrace, AutoScan };
// ---- HDLC recording and replay, scans, adapter selection, information tree file ----
// What the scanner dialog (TFormScanner) gives on OK: the serial scan, or the TCP/IP scan of the
// four range texts exactly as they stand.
struct ScanRequest {
    bool hdlc = true;
    std::string ipStart;
    std::string ipEnd;
    std::string portStart;
    std::string portEnd;
};

// What the main window's logic asks of the screen. The Qt window implements these; headless tests
// give scripted answers. Every call is made on the GUI thread, and every modal dialog is one call
// that returns its result, or nothing on Cancel.

enum class MessageIcon { None, Information, Warning, Exclamation, Error, Question };

enum class FileDialogKind { Configuration, Simulation, Script };

class Dialogs {
public:
    virtual ~Dialogs() = default;

    // The device-selection dialog (TTransponderForm) set up for a mode: the transponder chosen,
    // or nothing on Cancel.
    virtual std::optional<std::uint8_t> selectTransponder(const LCC& configuration,
                                                          OperatingMode mode) = 0;
    // The protocol dialog (TProtocolOptionForm): the link profile code for the mode.
    virtual std::optional<std::int32_t> selectProtocol(OperatingMode mode) = 0;
    // A plain message box with an OK button.
    virtual void messageBox(const std::string& text, const std::string& title,
                            MessageIcon icon) = 0;
    // The program's own message box with its warning image (TFormMsgDlg).
    virtual void warningDialog(const std::string& title, const std::string& text) = 0;
    // Yes/No box titled "Confirm", No the default; true for Yes.
    virtual bool confirm(const std::string& text) = 0;
    // An open-file dialog of the kind, starting in the folder: the full name chosen.
    virtual std::optional<std::string> openFile(FileDialogKind kind,
                                                const std::string& initialFolder) = 0;

    // ---- Reply editors and fault dialogs of the simulated devices. Each gives its values after
    // OK and nothing after Cancel; a port that has no such dialog answers Cancel.
    virtual std::optional<DeviceModificationValues> editDeviceModification(
        std::uint8_t softwareModification, std::uint8_t storesTypeNumber)
    {
        return std::nullopt;
    }
    virtual std::optional<ExtendedStatus> editExtendedStatus(const ExtendedStatus& status,
                                                             const LoopConfiguration& loops)
    {
        return std::nullopt;
    }
    virtual std::optional<DraskAlertChoice> chooseDraskAlert(const SiteParameters& sites,
                                                             const SiteControlData& control,
                                                             bool showContinuous)
    {
        return std::nullopt;
    }
    // The alert data byte of a continuous alert of the type (1-5).
    virtual std::optional<std::uint8_t> chooseAutoAlert(std::int32_t alertType)
    {
        return std::nullopt;
    }
    virtual std::optional<TrafficDataValues> editTrafficData(
        const Timestamp& time, std::uint16_t configurationCrc, const SiteParameters& sites,
        const SiteControlData& control, const AlgorithmParameters& algorithms)
    {
        return std::nullopt;
    }
    virtual std::optional<StationStatus> editStationStatus(const StationStatus& status)
    {
        return std::nullopt;
    }
    // Clear is offered only when the device holds faults.
    virtual std::optional<FaultOption> chooseFaultOption(std::int32_t numberOfFaults)
    {
        return std::nullopt;
    }
    // For the simulated transponder when one is given, else for the LCC. The dialog keeps
    // addresses only and finds the devices again through the LCC.
    virtual std::optional<NewFault> createFault(const Transponder* transponder, const LCC* lcc)
    {
        return std::nullopt;
    }
    // The faults of the simulated transponder when one is given, else of the LCC.
    virtual std::optional<FaultToClear> chooseFaultToClear(const Transponder* transponder,
                                                           const LCC* lcc)
    {
        return std::nullopt;
    }
    // ---- Serial simulation and monitor modes ----
    // What the device-selection dialog gives where its mode offers two links: the transponder
    // chosen (0 when the list was disabled or the LCC link needs none) and whether the first
    // link was chosen. Mode 9: "Outstation-Transponder Link (HDLC)" or "Outstation-Instation
    // Link (TCP/IP)"; 14: "LCC-Transponder Link" or "Transponder-Outstation Link"; 15: "TCP/IP"
    // or "HDLC".
    struct DeviceAndLink {
        std::uint8_t address = 0;
        bool firstLink = true;
    };
    // The device-selection dialog set up for the mode with its link choice; addressList false
    // disables the address list. Nothing on Cancel.
    virtual std::optional<DeviceAndLink> selectTransponderAndLink(const LCC& configuration,
                                                                  OperatingMode mode,
                                                                  bool addressList)
    {
        std::optional<std::uint8_t> address = std::uint8_t{0};
        if (addressList)
            address = selectTransponder(configuration, mode);
        if (!address)
            return std::nullopt;
        return DeviceAndLink{*address, true};
    }
    // The progress form shown while the simulated outstations are made (switch "S"); null when
    // the screen shows none.
    virtual LoadingProgress* showLoadingProgress() { return nullptr; }
    virtual void hideLoadingProgress() {}
    // ---- Device, outstation, control and site-data selection. Each answers after OK and gives
    // nothing after Cancel; where the screen does not offer them the answer is Cancel.
    virtual std::optional<DeviceSelection> selectDevice(const LCC&, const DeviceSetup&)
    {
        return std::nullopt;
    }
    // The chosen outstation's address (255 for all of them).
    virtual std::optional<std::uint8_t> selectOutstation(const OutstationFill&)
    {
        return std::nullopt;
    }
    virtual std::optional<OutstationControlSelection> selectOutstationControl()
    {
        return std::nullopt;
    }
    virtual std::optional<SiteDataSelection> selectSiteData(const SiteDataFill&)
    {
        return std::nullopt;
    }
    // ---- IP instation modes, IP OAL, IP Monitor and the window-message map ----
    // The device-selection dialog with its two links: the choice, or nothing on Cancel.
    virtual std::optional<DeviceChoice> selectDeviceLink(const LCC&, const DeviceDialogRequest&)
    {
        return std::nullopt;
    }
    // A Yes/No box with its own caption and the exclamation icon, Yes the default.
    virtual bool askYesNo(const std::string&, const std::string&) { return false; }
    // The Engineers Terminal's baud-rate dialog preset with the five rates: the rates on OK.
    virtual std::optional<std::array<int, 5>> editStlBaudRates(const std::array<int, 5>&)
    {
        return std::nullopt;
    }
    // The progress dialog, shown when hidden, at a gauge position.
    virtual void showProgress(ProgressKind, int) {}
    // The alert window, when it exists, shows the newest alert.
    virtual void showNewestAlert() {}
    // ---- HDLC recording and replay, scans, adapter selection, information tree file ----
    // "Open VESK Trace File", starting in the folder: the chosen name.
    virtual std::optional<std::string> openTraceFile(const std::string&) { return std::nullopt; }
    // The scanner dialog: the scan chosen on OK.
    virtual std::optional<ScanRequest> selectScan() { return std::nullopt; }
    // A Yes/No box with its own caption and no icon, Yes the default; true for Yes.
    virtual bool askQuestion(const std::string&, const std::string&) { return false; }
    // "Save VESK Information Tree" preset with the default name: the chosen name.
    virtual std::optional<std::string> saveInfoTreeFile(const std::string&)
    {
        return std::nullopt;
    }
    virtual void hideProgress() {}
    // Runs the screen's own pending events, so that a progress dialog's Abort works in a wait.
    virtual void pumpEvents() {}
    // ---- Simulated reply panels ----
    // The LCC mode dialog (TFormLccMode) preset from the LCC: true for NORMAL, false for
    // INITIALISATION; nothing on Cancel.
    virtual std::optional<bool> chooseLccMode(const LCC&) { return std::nullopt; }

    // ---- Command panels: the Engineer's Terminal tab ----
    // The manufacturer dialog (TFormSelectManufacture): true for the Tolvar/Costain message set,
    // nothing on Cancel. onChoice runs at each click with the manufacturer clicked
    // (EtManufacturer).
    virtual std::optional<bool> selectManufacturer(const std::function<void(int)>& /*onChoice*/)
    {
        return std::nullopt;
    }
    // The interface dialog with the network settings, for the terminal over IP.
    struct EtNetworkSettings {
        std::int32_t adapterIndex = 0;
        std::string serverAddress;  // "a.b.c.d:port"
        std::string ipAddress;
        std::string subnetMask;
    };
    virtual std::optional<EtNetworkSettings> selectEtNetwork() { return std::nullopt; }

    // ---- The running script's windows
    // DISPLAY: the text shown without blocking; show false hides it.
    virtual void showScriptDisplay(bool /*show*/, const std::string& /*text*/,
                                   const std::string& /*caption*/)
    {
    }
    virtual void showScriptStatistics() {}
    virtual void showScriptTestStatistics() {}
    // PROMPT and WAITUSER: modal until Continue, the time-out (seconds; 0 none) or the stop
    // button, which calls onHalt first.
    virtual void scriptPrompt(const std::string& /*text*/, const std::string& /*caption*/,
                              int /*timeoutSeconds*/, const std::function<void()>& /*onHalt*/)
    {
    }
    // INPUT: the edit box's text after OK; nothing after Cancel, the time-out or the stop button.
    virtual std::optional<std::string> scriptInput(const std::string& /*text*/,
                                                   const std::string& /*caption*/,
                                                   const std::string& /*defaultText*/,
                                                   int /*timeoutMs*/,
                                                   const std::function<void()>& /*onHalt*/)
    {
        return std::nullopt;
    }
};

// The manufacturers of the Engineer's Terminal's manufacturer dialog.
enum EtManufacturer : int { EtSiemens = 0, EtGoldenRiverPeekRollsRoyce = 1, EtTolvarCostain = 2 };

// The information window (TInfoForm).
class InfoView {
public:
    virtual ~InfoView() = default;
    virtual void setOperatingMode(OperatingMode mode) = 0;
    virtual void showTransponderTree(const Transponder* transponder, bool ipFlag) = 0;
    virtual void showLccTree(const LCC& configuration, bool ipFlag, bool simulation) = 0;
    virtual void updateLinkStatistics() = 0;

    // ---- Serial simulation and monitor modes ----
    // The simulated outstations of a transponder (peer: the client's endpoint, empty on HDLC).
    virtual void showIpOutstationTree(const Transponder* /*transponder*/, bool /*ipFlag*/,
                                      const std::string& /*peer*/) {}
    // The simulated transponders of the LCC with their station status.
    virtual void showLccStatusTree(const LCC& /*configuration*/) {}
    // The simulated LCC under a real instation.
    virtual void showInstationLccTree(const LCC& /*configuration*/) {}
    // The real LCC worked by the instation.
    virtual void showIpInstationLccTree(const LCC& /*configuration*/, bool /*ipFlag*/) {}
    // Progress of the simulated outstations being made (switch "S"); null: none.
    virtual void setImportForm(LoadingProgress* /*progress*/) {}
    // The window is hidden while a large simulation runs without the tree.
    virtual void hideWindow() {}
    // ---- IP instation modes, IP OAL, IP Monitor and the window-message map ----
    // Each refreshes one part of the tree and does nothing when its node or device is missing.
    virtual void showIpInstationTree(const Transponder*, bool) {}
    virtual void updateIncidentData(const DynamicOutstation&, bool, bool) {}
    virtual void updateTrafficData(const DynamicOutstation&, bool) {}
    virtual void updateExtendedStatus(const DynamicOutstation&, bool) {}
    virtual void updateDeviceModification(const DynamicOutstation&, bool) {}
    virtual void updateDeviceData(const DynamicOutstation&, bool) {}
    virtual void updateOutstationControl(const DynamicOutstation&, bool) {}
    virtual void updateOutstationTime(const DynamicOutstation&, bool) {}
    virtual void updateVehicleData(const DynamicOutstation&, bool) {}
    virtual void updateOutstationTitle(const DynamicOutstation&, bool) {}
    virtual void updateOutstationTitleIfAny(const DynamicOutstation&, bool) {}
    virtual void updateTransponderTitle(const Transponder&, bool) {}
    virtual void updateTransponderFaultReport(const Transponder&, bool) {}
    virtual void updateTransponderStationStatus(const Transponder&, bool) {}
    virtual void updateTransponderTime(const Transponder&) {}
    virtual void rebuildTransponder(const Transponder&, bool) {}
    virtual void updateLccTitle(const LCC&) {}
    virtual void updateLccFaultReport(const LCC&) {}
    virtual void updateLccStationStatus(const LCC&) {}
    virtual void updateLccTime(const LCC&) {}
    virtual void rebuildLcc(const LCC&) {}
    virtual void updateLinkStatistics(std::uint32_t, std::uint32_t, std::uint64_t) {}
    virtual void updateDeviceStatistics(std::uint8_t, std::uint64_t, std::uint64_t, std::uint64_t,
                                        bool)
    {
    }
    // Switch "S": the transponder simulation tree advances the loading gauge of the form given
    // (null: none) and leaves outstation nodes alone on resets.
    virtual void setReportImportProgress(bool) {}
    // The window itself; fakes that do not show one keep these defaults.
    virtual void showWindow() {}
    virtual bool isWindowShown() const { return false; }
    // Every line of the tree in display order (depth, text, image).
    virtual void walk(const InfoTreeVisitor&) const {}
    // The window as shown on screen, on the printer; false when nothing was printed.
    virtual bool printWindow() { return false; }
};

// The splash dialog shown while the program starts.
class Splash {
public:
    virtual ~Splash() = default;
    virtual void setVersionText(const std::string& text) = 0;
    // Shows the text, then raises the meter one percent a step up to the target.
    virtual void advance(const std::string& text, int targetPercent, int msPerStep) = 0;
    virtual void close() = 0;
};

// ---- IP instation modes, IP OAL, IP Monitor and the window-message map ----
// The network tools: the interface and port dialogs, the time service as NTP server and the IP
// monitor. Until they are built the stand-in below answers Cancel.
class NetworkTools {
public:
    virtual ~NetworkTools() = default;
    // The interface-selection dialog (TFormInterfaceSelection) with its group caption, listing the
    // local network adapters or the capture interfaces: the index chosen on OK.
    virtual std::optional<std::int32_t> selectInterface(const std::string& groupCaption,
                                                        bool listAdapters,
                                                        bool showNetworkSettings) = 0;
    // The port dialog of IP OAL (TPortSelectionForm), reset to 10011: the port text on OK.
    virtual std::optional<std::string> selectOalPort() = 0;
    // The time service as NTP server, waiting at most ms for each state change; false when the
    // service could not be stopped or started.
    virtual bool configureNtpServer(int ms) = 0;
    virtual bool restoreNtpSettings(int ms) = 0;
    // The IP monitor's capture filter (from the transponder's outstations, or without them), its
    // thread.
    virtual void setMonitorFilter(const Transponder* transponder, bool fromConfiguration) = 0;
    virtual void startMonitor() = 0;
    virtual void stopMonitor() = 0;
    // The TCP/IP address scanner's thread.
    virtual void stopAddressScan() = 0;
    // The range texts to the scanner and its thread started; whether the thread still runs; the
    // result text of the last scan. The stand-in never scans.
    virtual void startAddressScan(const ScanRequest&) {}
    virtual bool isAddressScanActive() { return false; }
    virtual std::string addressScanResults() { return {}; }
};

class StandInNetworkTools final : public NetworkTools {
public:
    std::optional<std::int32_t> selectInterface(const std::string&, bool, bool) override
    {
        return std::nullopt;
    }
    std::optional<std::string> selectOalPort() override { return std::nullopt; }
    bool configureNtpServer(int) override { return false; }
    bool restoreNtpSettings(int) override { return true; }
    void setMonitorFilter(const Transponder*, bool) override {}
    void startMonitor() override {}
    void stopMonitor() override {}
    void stopAddressScan() override {}
};

// The Engineers Terminal link as the window reads it: the last host status and the link rates of
// the baud-rate set message. The stand-in has received nothing.
struct HostStatusSnapshot {
    bool typeReceived = false;
    int deviceType = 0;  // non-zero: outstation
    bool addressReceived = false;
    std::uint8_t address = 0;
    bool loggingReceived = false;
    std::uint8_t loggingBits = 0;  // 1 the first bit, 2 the second
};

class EngineersTerminalLink {
public:
    virtual ~EngineersTerminalLink() = default;
    virtual HostStatusSnapshot hostStatus() const = 0;
    // ETR, upstream, downstream 1, downstream 2, OAL.
    virtual std::array<int, 5> baudRates() const = 0;
    virtual void setBaudRates(const std::array<int, 5>& rates) = 0;
    virtual void requestBaudRateSet() = 0;

    // ---- Command panels: the Engineer's Terminal tab. The defaults start nothing.
    // The serial line the serial driver opens when it next starts.
    virtual void setSerialLine(std::int32_t /*baud*/, std::int32_t /*comPort*/) {}
    // Starts the serial driver's thread; false when it does not start (it already runs).
    virtual bool startSerial() { return false; }
    // Request events of the serial driver (0-7) and of the IP driver (0-2).
    virtual void signalSerialRequest(std::size_t /*event*/) {}
    virtual void signalIpRequest(std::size_t /*event*/) {}
    virtual void requestSerialLoggingControl(bool /*alerts*/, bool /*vehicleData*/) {}
    virtual void requestIpLoggingControl(bool /*alerts*/, bool /*vehicleData*/) {}
    // The IP driver's station for the server endpoint ("a.b.c.d:port"), talking through the
    // router.
    virtual void connectIp(const std::string& /*server*/, IpRouterLink& /*router*/) {}
    // The local address for the station on the adapter at that list position; false with the
    // reason when it could not be added.
    virtual bool addLocalAddress(std::int32_t /*adapterIndex*/, const std::string& /*address*/,
                                 const std::string& /*subnetMask*/, std::string& error)
    {
        error = "No Engineer's Terminal link";
        return false;
    }
    // Closes the station of a connect that could not be set up.
    virtual void closeIp() {}
    // Starts the IP driver's thread; false when it does not start.
    virtual bool startIp() { return false; }
    // Stops both drivers, each waiting up to 10 s while the window's messages are served.
    virtual void stopDrivers() {}
};

class StandInEngineersTerminalLink final : public EngineersTerminalLink {
public:
    HostStatusSnapshot hostStatus() const override { return {}; }
    std::array<int, 5> baudRates() const override { return m_rates; }
    void setBaudRates(const std::array<int, 5>& rates) override { m_rates = rates; }
    void requestBaudRateSet() override {}

private:
    std::array<int, 5> m_rates{};
};

// What the command panels show for the window-message map.
class CommandPanels {
public:
    virtual ~CommandPanels() = default;
    // The continuous-alert controls from the outstation (the IP panel's or the serial one's).
    virtual void showContinuousAlerts(const DynamicOutstation&, bool) {}

    // ---- Command panels: requests, simulated replies, IP outstation simulation, terminal ----
    // Every call is made on the GUI thread. The defaults do nothing: a window without command
    // tabs (tests of the window's logic) keeps its own address lists and connection button.

    // The panel switches of the interface rules (the LCC Simulation tab's is the window's own).
    // oal: the tab's OAL form; disableConnection: the IP simulation's connection button too (it
    // is never enabled here).
    virtual void enableOutstationLinkPanel(bool /*enabled*/, bool /*oal*/) {}
    virtual void enableTransponderLinkPanel(bool /*enabled*/) {}
    virtual void enableOutstationSimPanel(bool /*enabled*/) {}
    virtual void enableIpOutstationSimPanel(bool /*enabled*/, bool /*disableConnection*/) {}
    virtual void enableTransponderSimPanel(bool /*enabled*/) {}
    virtual void enableInstationOutstationPanel(bool /*enabled*/, bool /*ipOal*/) {}
    virtual void enableInstationLccPanel(bool /*enabled*/) {}
    // The IP request tab's two lists (names, endpoints) and the window's parallel address and
    // endpoint lists from the transponder's configured outstations; the script runtime gets the
    // table and the address filter follows the first entry. False: not handled here, the window
    // fills its lists itself.
    virtual bool fillIpOutstationAddresses(const Transponder& /*transponder*/) { return false; }
    // The event log's device filter follows the address list of the mode in force.
    virtual void applyAddressFilter() {}
    // The IP simulation's connection button: enabled, and "&Connect" when disconnected, else
    // "&Disconnect"; false: not handled here.
    virtual bool showIpSimConnectionState(bool /*enabled*/, bool /*disconnected*/) { return false; }
};
