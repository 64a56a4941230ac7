#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <QPointer>

#include "App/ReplyEditorResults.h"
#include "Protocol/Records/ExtendedStatus.h"
#include "Protocol/Transponder/StationStatus.h"
#include "App/SelectionResults.h"

class AlertLogger;
class CommsStatistics;
class IniParser;
class LCC;
class QWidget;
class TAboutForm;
class TAlertForm;
class TFormInput;
class TFormLccMode;
class TFormMsgDlg;
class TFormSelectManufacture;
class TFormStatistics;
class TFormStlBaudRateSet;
class TFormTestStats;
class TOSControlSelectForm;
class TOSSelectForm;
class TOptionsForm;
class TProtocolOptionForm;
class TSiteDataSelectForm;
class TSplashDialog;
// The reply editors and fault dialogs.
class AlgorithmParameters;
class LoopConfiguration;
class SiteControlData;
class SiteParameters;
class TFormAutoAlert;
class TFormClearFault;
class TFormDevMod;
class TFormDraskAlert;
class TFormExtStatus;
class TFormFaultOptions;
class TFormNewFault;
class TFormStationStatus;
class TFormTrafficData;
class Timestamp;
class Transponder;
class TTransponderForm;

// The program's dialogs, alert window and splash, each made once and reused, answered by the real
// forms. The main window's logic asks for them through these calls; its tests answer with fakes.
class GuiDialogs {
public:
    using BaudRates = std::array<std::uint16_t, 5>;

    // The forms are owned by the main window (when given) and by this object; destroy this before
    // the main window.
    GuiDialogs(QWidget* mainWindow, IniParser& settings, AlertLogger& alertLogger,
               const CommsStatistics& statistics, std::string executablePath);
    ~GuiDialogs();
    GuiDialogs(const GuiDialogs&) = delete;
    GuiDialogs& operator=(const GuiDialogs&) = delete;

    // Dialogs. Modal results: 1 OK, 2 Cancel.
    int editOptions();
    void enableIntervalEdits(bool on);
    void showAbout();
    void showLinkStatistics();
    void showTestStatistics();
    int showMessage(bool warning, const std::string& caption, const std::string& text);
    // The answer after OK; nothing after Cancel, the stop button or the time-out. onStop halts the
    // script before the prompt ends.
    std::optional<std::string> askInput(const std::string& caption, const std::string& prompt,
                                        const std::string& defaultText, int timeoutMs,
                                        std::function<void()> onStop);
    std::optional<int> chooseProtocol(int purpose);
    // ETR, upstream, downstream 1, downstream 2, OAL as reported and as chosen.
    std::optional<BaudRates> chooseStlBaudRates(const BaudRates& reported);
    // True for Tolvar/Costain. onChoice runs at each click, with the manufacturer clicked.
    std::optional<bool> chooseMessageSet(std::function<void(int)> onChoice);
    std::optional<std::uint8_t> chooseLccMode(const LCC& lcc);

    // ---- Device, outstation, control and site-data selection: the answer after OK, nothing
    // after Cancel. The model is read while the call prepares the form, never kept.
    std::optional<DeviceSelection> selectDevice(const LCC& lcc, const DeviceSetup& setup);
    std::optional<std::uint8_t> selectOutstation(const OutstationFill& fill);
    std::optional<OutstationControlSelection> selectOutstationControl();
    std::optional<SiteDataSelection> selectSiteData(const SiteDataFill& fill);
    // Out of line, so that users of this header need not see the forms.
    TTransponderForm& transponderForm();
    TOSSelectForm& outstationForm();
    TOSControlSelectForm& outstationControlForm();
    TSiteDataSelectForm& siteDataForm();

    // The alert window.
    void showNewest();
    void showAlerts();
    void hideAlerts();
    bool alertsVisible() const;
    void setOnSynchronise(std::function<void(std::uint64_t)> handler);
    void setOnCleared(std::function<void()> handler);
    void setOnShown(std::function<void(bool)> handler);

    // The splash window.
    void setVersionText(const std::string& text);
    void advance(const std::string& text, int percent, std::uint32_t millisecondsPerStep);
    void showSplash();
    void closeSplash();

    // The test statistics counters (bound to the script's check statistics by the program).
    void setTestStatisticsReader(std::function<std::uint64_t(int)> counter,
                                 std::function<double(int)> percentage);

    // ---- Reply editors and fault dialogs of the simulated devices: values after OK, nothing
    // after Cancel.
    std::optional<DeviceModificationValues> editDeviceModification(
        std::uint8_t softwareModification, std::uint8_t storesTypeNumber);
    std::optional<ExtendedStatus> editExtendedStatus(const ExtendedStatus& status,
                                                     const LoopConfiguration& loops);
    std::optional<DraskAlertChoice> chooseDraskAlert(const SiteParameters& sites,
                                                     const SiteControlData& control,
                                                     bool showContinuous);
    std::optional<std::uint8_t> chooseAutoAlert(std::int32_t alertType);
    std::optional<TrafficDataValues> editTrafficData(const Timestamp& time,
                                                     std::uint16_t configurationCrc,
                                                     const SiteParameters& sites,
                                                     const SiteControlData& control,
                                                     const AlgorithmParameters& algorithms);
    std::optional<StationStatus> editStationStatus(const StationStatus& status);
    std::optional<FaultOption> chooseFaultOption(std::int32_t numberOfFaults);
    // For the transponder when one is given, else for the LCC.
    std::optional<NewFault> createFault(const Transponder* transponder, const LCC* lcc);
    std::optional<FaultToClear> chooseFaultToClear(const Transponder* transponder,
                                                   const LCC* lcc);
    TFormDevMod& devModForm();
    TFormExtStatus& extStatusForm();
    TFormDraskAlert& draskAlertForm();
    TFormAutoAlert& autoAlertForm();
    TFormTrafficData& trafficDataForm();
    TFormStationStatus& stationStatusForm();
    TFormFaultOptions& faultOptionsForm();
    TFormNewFault& newFaultForm();
    TFormClearFault& clearFaultForm();
    // ---- End of the reply editors.

    TOptionsForm& optionsForm() { return *m_options; }
    TAlertForm& alertForm() { return *m_alert; }
    TAboutForm& aboutForm() { return *m_about; }
    TFormStatistics& statisticsForm() { return *m_statistics; }
    TFormTestStats& testStatsForm() { return *m_testStats; }
    TSplashDialog& splash() { return *m_splash; }
    TFormMsgDlg& messageForm() { return *m_message; }
    TFormInput& inputForm() { return *m_input; }
    TProtocolOptionForm& protocolForm() { return *m_protocol; }
    TFormStlBaudRateSet& baudRateForm() { return *m_baudRates; }
    TFormSelectManufacture& manufacturerForm() { return *m_manufacturer; }
    TFormLccMode& lccModeForm() { return *m_lccMode; }

private:
    QPointer<TOptionsForm> m_options;
    QPointer<TAlertForm> m_alert;
    QPointer<TAboutForm> m_about;
    QPointer<TFormStatistics> m_statistics;
    QPointer<TFormTestStats> m_testStats;
    QPointer<TSplashDialog> m_splash;
    QPointer<TFormMsgDlg> m_message;
    QPointer<TFormInput> m_input;
    QPointer<TProtocolOptionForm> m_protocol;
    QPointer<TFormStlBaudRateSet> m_baudRates;
    QPointer<TFormSelectManufacture> m_manufacturer;
    QPointer<TFormLccMode> m_lccMode;
    // The reply editors and fault dialogs.
    QPointer<TFormDevMod> m_devMod;
    QPointer<TFormExtStatus> m_extStatus;
    QPointer<TFormDraskAlert> m_draskAlert;
    QPointer<TFormAutoAlert> m_autoAlert;
    QPointer<TFormTrafficData> m_trafficData;
    QPointer<TFormStationStatus> m_stationStatus;
    QPointer<TFormFaultOptions> m_faultOptions;
    QPointer<TFormNewFault> m_newFault;
    QPointer<TFormClearFault> m_clearFault;
    QPointer<TTransponderForm> m_transponder;
    QPointer<TOSSelectForm> m_outstation;
    QPointer<TOSControlSelectForm> m_outstationControl;
    QPointer<TSiteDataSelectForm> m_siteData;
};
