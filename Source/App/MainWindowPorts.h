#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "App/ReplyEditorResults.h"
#include "App/SelectionResults.h"
#include "Protocol/OperatingMode.h"
#include "Protocol/Records/ExtendedStatus.h"
#include "Protocol/Transponder/StationStatus.h"

class AlgorithmParameters;
class LCC;
class LoopConfiguration;
class SiteControlData;
class SiteParameters;
class Timestamp;
class LoadingProgress;
class Transponder;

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
};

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
