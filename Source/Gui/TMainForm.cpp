/*
 * Builds and runs the program's main Qt window on top of the MainWindowCore logic, which holds the
 * modes, the links and the window state. The nested Ports class answers the core's dialog, splash,
 * desktop and network-tool ports, and LogWindowsPort answers its log-window port; wherever a test
 * hands in its own Dialogs, the dialog calls go there instead of the screen. The window state is a
 * table of named control states: applyWindowState() copies an entry into the action or registered
 * control of that name with its signals blocked, and watchUserChanges() writes the user's edits
 * back with ChangeOrigin::User, so the two never echo each other. The constructor must run in
 * order: the information window and the core first, then GuiDialogs, then the menus, tabs and
 * bindings (later steps look up actions and menus made by earlier ones), and only then the control
 * mirroring, the timers and the UI event queue. The destructor unhooks every callback before it
 * deletes the parts that those callbacks reach.
 */
#include "Gui/TMainForm.h"

#include <algorithm>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QActionGroup>
#include <QCloseEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMetaObject>
#include <QProcess>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QPainter>
#include <QPrinter>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QToolButton>
#include <QVBoxLayout>

#include "App/ModeRecords.h"
#include "App/PanelSet.h"
#include "Gui/TabRequestPages.h"
#include "Comms/CommsStatistics.h"
#include "Configuration/LCC.h"
#include "Configuration/Transponder.h"
#include "Gui/GuiDialogs.h"
#include "Gui/LogView.h"
// GuiDialogs hands out its forms by reference, so their classes must be complete here.
#include "Gui/TAboutForm.h"
#include "Gui/TAlertForm.h"
#include "Gui/TFormDisplay.h"
#include "Gui/TFormInput.h"
#include "Gui/TFormPrompt.h"
#include "Gui/TFormInterfaceSelection.h"
#include "Gui/TFormScanner.h"
#include "Gui/TFormScript.h"
#include "Gui/TFormLccMode.h"
#include "Gui/TabSimIpOutstation.h"
#include "Gui/TabSimLcc.h"
#include "Gui/TabSimOutstation.h"
#include "Gui/TabSimTransponder.h"
#include "Gui/TFormMsgDlg.h"
#include "Gui/TFormSelectManufacture.h"
#include "Gui/TFormStatistics.h"
#include "Gui/TFormStlBaudRateSet.h"
#include "Gui/TFormTestStats.h"
#include "Gui/TImportForm.h"
#include "Gui/TInfoForm.h"
#include "Gui/TOptionsForm.h"
#include "Gui/TPortSelectionForm.h"
#include "Gui/TProtocolOptionForm.h"
#include "Gui/TSplashDialog.h"
#include "Logger/LogDisplayer.h"
#include "Platform/Assert.h"
#include "Platform/Clock.h"

namespace {

// Short helper used everywhere a std::string goes into Qt; Qt's fromStdString reads the bytes as
// UTF-8.
QString q(const std::string& text)
{
    return QString::fromStdString(text);
}

// The system's texts break lines with "\r\n" or "\r"; Qt wants "\n".
QString boxText(const std::string& text)
{
    // Used for the texts of message boxes and questions, so that a message built with Windows line
    // ends shows one line break per break and not a blank line.
    QString result = q(text);
    // The pair has to go first: for "a\r\nb" this step gives "a\nb", while replacing the lone '\r'
    // first would give "a\n\nb", an empty line between the two.
    result.replace("\r\n", "\n");
    result.replace('\r', '\n');
    return result;
}

// Style sheets for the two 12 by 12 activity labels made in buildStatusBar(); a border radius of
// half the size makes each label a round lamp. flashLeds() and mirrorState() choose among black
// (off), dark green (armed but idle), bright green (lit) and red.
constexpr const char* kLedOff = "background-color: black; border-radius: 6px;";
constexpr const char* kLedArmed = "background-color: #004000; border-radius: 6px;";
constexpr const char* kLedLit = "background-color: #00ff00; border-radius: 6px;";
constexpr const char* kLedRed = "background-color: #ff0000; border-radius: 6px;";

}  // namespace

// The screen side of the logic's ports, or the test's dialogs where a test gives them.
class TMainForm::Ports final : public Dialogs,
                               public Splash,
                               public Desktop,
                               public NetworkTools {
public:
    // Keeps only a reference to the window, so it must not outlive it. When testDialogs is
    // non-null, each dialog method hands its call on and shows nothing; the network tools, the
    // desktop calls, raiseWindow() and enableWindow() work on the real window either way, and the
    // splash calls then do nothing.
    Ports(TMainForm& form, Dialogs* testDialogs) : m_form(form), m_testDialogs(testDialogs) {}

    // ---- The network tools: the two dialogs here, the rest the window's own tools.
    std::optional<std::int32_t> selectInterface(const std::string& groupCaption, bool listAdapters,
                                                bool showNetworkSettings) override
    {
        // Made on first use as a child of the window, so Qt deletes it with the window and the
        // QPointer reads null afterwards; selectEtNetwork() shares the same form, and initialise()
        // fills it again on every call.
        if (!m_interfaceForm)
            m_interfaceForm = new TFormInterfaceSelection(&m_form);
        TFormInterfaceSelection& form = *m_interfaceForm;
        IpMonitorDriver& monitor = m_form.m_core->internetTools().monitor();
        form.setGroupCaption(groupCaption);
        form.initialise(&monitor, listAdapters, showNetworkSettings);
        // Cancelling the dialog, or closing it by its frame, gives no choice at all.
        if (form.exec() != VeskDialog::kResultOk)
            return std::nullopt;
        // When the adapters are listed the caller wants the index of the chosen one; otherwise
        // only an open capture counts and the index is not read.
        if (listAdapters)
            return form.getSelectedIndex();
        // Without an open capture the monitor could read nothing: the reason is shown and the
        // mode is not entered.
        if (form.getCaptureStatus() != IpMonitorDriver::CaptureOk) {
            messageBox(form.getCaptureStatusText(), "Error", MessageIcon::Error);
            return std::nullopt;
        }
        // Zero here only marks success; the caller reaches the chosen adapter through the monitor
        // that initialise() was given.
        return 0;
    }
    std::optional<std::string> selectOalPort() override
    {
        if (!m_portForm)
            m_portForm = new TPortSelectionForm(&m_form);
        // The port choice is reset before every showing, so each call starts from the same state
        // of the form.
        m_portForm->resetPort();
        if (m_portForm->exec() != VeskDialog::kResultOk)
            return std::nullopt;
        return m_portForm->getPortText();
    }
    // The NTP calls go straight to the core's internet tools; the millisecond value is handed on
    // unchanged and the result is theirs.
    bool configureNtpServer(int ms) override
    {
        return m_form.m_core->internetTools().configureNtpServer(ms);
    }
    bool restoreNtpSettings(int ms) override
    {
        return m_form.m_core->internetTools().restoreNtpSettings(ms);
    }
    void setMonitorFilter(const Transponder* transponder, bool fromConfiguration) override
    {
        m_form.m_core->internetTools().setMonitorFilter(transponder, fromConfiguration);
    }
    void startMonitor() override { m_form.m_core->internetTools().startMonitor(); }
    void stopMonitor() override { m_form.m_core->internetTools().stopMonitor(); }
    void stopAddressScan() override { m_form.m_core->internetTools().stopAddressScan(); }
    // The range has to be set before start() and beginScan(), so that the scan begins with the
    // request's first address and port and not with a previous request's.
    void startAddressScan(const ScanRequest& request) override
    {
        TCPAddressScanner& scanner = m_form.m_core->internetTools().scanner();
        scanner.setRange(request.ipStart, request.ipEnd, request.portStart, request.portEnd);
        scanner.start(0);
        scanner.beginScan();
    }
    bool isAddressScanActive() override
    {
        return m_form.m_core->internetTools().scanner().isActive();
    }
    std::string addressScanResults() override
    {
        return m_form.m_core->internetTools().scanner().getResults();
    }

    std::optional<std::uint8_t> selectTransponder(const LCC& configuration,
                                                  OperatingMode mode) override
    {
        // A test's Dialogs takes the whole choice, including the mode rules below.
        if (m_testDialogs != nullptr)
            return m_testDialogs->selectTransponder(configuration, mode);
        // The list serves IP Monitor only with a configuration behind it.
        const bool listEnabled = mode != OperatingMode::IpMonitor || configuration.isLoaded();
        // Worked case: in IP Monitor with no configuration loaded, listEnabled is false and the
        // form opens with its transponder list disabled; in every other mode the list is offered.
        const std::optional<DeviceSelection> chosen = m_form.m_guiDialogs->selectDevice(
            configuration, DeviceSetup::forMode(static_cast<std::int32_t>(mode), listEnabled));
        if (!chosen)
            return std::nullopt;
        // Outstation Simulation and IP Monitor take the listed transponder whichever link.
        const bool evenForFirstChoice = mode == OperatingMode::OutstationSimulation ||
                                        mode == OperatingMode::IpMonitor;
        return chosen->address(evenForFirstChoice);
    }

    // ---- Device, outstation, control and site-data selection.
    std::optional<DeviceSelection> selectDevice(const LCC& configuration,
                                                const DeviceSetup& setup) override
    {
        // The selection dialogs from here on follow one pattern: the test's Dialogs when given,
        // otherwise the GuiDialogs form of the same name, whose result passes back unchanged.
        if (m_testDialogs != nullptr)
            return m_testDialogs->selectDevice(configuration, setup);
        return m_form.m_guiDialogs->selectDevice(configuration, setup);
    }
    std::optional<std::uint8_t> selectOutstation(const OutstationFill& fill) override
    {
        if (m_testDialogs != nullptr)
            return m_testDialogs->selectOutstation(fill);
        return m_form.m_guiDialogs->selectOutstation(fill);
    }
    std::optional<OutstationControlSelection> selectOutstationControl() override
    {
        if (m_testDialogs != nullptr)
            return m_testDialogs->selectOutstationControl();
        return m_form.m_guiDialogs->selectOutstationControl();
    }
    std::optional<SiteDataSelection> selectSiteData(const SiteDataFill& fill) override
    {
        if (m_testDialogs != nullptr)
            return m_testDialogs->selectSiteData(fill);
        return m_form.m_guiDialogs->selectSiteData(fill);
    }

    std::optional<std::int32_t> selectProtocol(OperatingMode mode) override
    {
        if (m_testDialogs != nullptr)
            return m_testDialogs->selectProtocol(mode);
        // GuiDialogs takes the mode as a plain int, so the enum is cast; the chosen protocol, or
        // nothing on cancel, comes back as given.
        return m_form.m_guiDialogs->chooseProtocol(static_cast<int>(mode));
    }

    void messageBox(const std::string& text, const std::string& title,
                    MessageIcon icon) override
    {
        if (m_testDialogs != nullptr)
            return m_testDialogs->messageBox(text, title, icon);
        // A modal box owned by the window; exec() returns only when the user closes it.
        QMessageBox box(&m_form);
        box.setWindowTitle(q(title));
        box.setText(boxText(text));
        // Warning and Exclamation both map to Qt's warning icon; None leaves the box with no icon.
        switch (icon) {
        case MessageIcon::Information:
            box.setIcon(QMessageBox::Information);
            break;
        case MessageIcon::Warning:
        case MessageIcon::Exclamation:
            box.setIcon(QMessageBox::Warning);
            break;
        case MessageIcon::Error:
            box.setIcon(QMessageBox::Critical);
            break;
        case MessageIcon::Question:
            box.setIcon(QMessageBox::Question);
            break;
        case MessageIcon::None:
            break;
        }
        box.exec();
    }

    void warningDialog(const std::string& title, const std::string& text) override
    {
        if (m_testDialogs != nullptr)
            return m_testDialogs->warningDialog(title, text);
        // The title and text go to GuiDialogs' own message form and not to a QMessageBox.
        m_form.m_guiDialogs->showMessage(true, title, text);
    }

    bool confirm(const std::string& text) override
    {
        if (m_testDialogs != nullptr)
            return m_testDialogs->confirm(text);
        // No is the default button, so pressing Enter without choosing declines; only an explicit
        // Yes returns true.
        return QMessageBox::question(&m_form, "Confirm", boxText(text),
                                     QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::No) == QMessageBox::Yes;
    }

    std::optional<std::string> openFile(FileDialogKind kind,
                                        const std::string& initialFolder) override
    {
        if (m_testDialogs != nullptr)
            return m_testDialogs->openFile(kind, initialFolder);
        // Each kind picks the dialog's title and its filter list; every filter ends with an
        // all-files entry, so any file can still be opened.
        QString title;
        QString filter;
        switch (kind) {
        case FileDialogKind::Configuration:
            title = "Open VESK Configuration File";
            filter = "VESK configuration files (*.mot *.ip *.mcf *.m1t *.m2t);;All files (*)";
            break;
        case FileDialogKind::Simulation:
            title = "Open VESK Simulation File";
            filter = "VESK Simulation files (*.msf);;All files (*)";
            break;
        case FileDialogKind::Script:
            title = "Open VESK Script File";
            filter = "VESK script files (*.scr);;All files (*)";
            break;
        }
        // Qt returns an empty string when the dialog is cancelled, which becomes no file here.
        const QString name = QFileDialog::getOpenFileName(&m_form, title, q(initialFolder), filter);
        if (name.isEmpty())
            return std::nullopt;
        return name.toStdString();
    }

    // ---- Reply editors and fault dialogs of the simulated devices.
    std::optional<DeviceModificationValues> editDeviceModification(
        std::uint8_t softwareModification, std::uint8_t storesTypeNumber) override
    {
        // The reply editors below pass their current values in and return the edited ones, or
        // nothing when the form is cancelled; the test's Dialogs, when given, takes the same
        // arguments.
        if (m_testDialogs != nullptr)
            return m_testDialogs->editDeviceModification(softwareModification, storesTypeNumber);
        return m_form.m_guiDialogs->editDeviceModification(softwareModification,
                                                           storesTypeNumber);
    }
    std::optional<ExtendedStatus> editExtendedStatus(const ExtendedStatus& status,
                                                     const LoopConfiguration& loops) override
    {
        if (m_testDialogs != nullptr)
            return m_testDialogs->editExtendedStatus(status, loops);
        return m_form.m_guiDialogs->editExtendedStatus(status, loops);
    }
    std::optional<DraskAlertChoice> chooseDraskAlert(const SiteParameters& sites,
                                                     const SiteControlData& control,
                                                     bool showContinuous) override
    {
        if (m_testDialogs != nullptr)
            return m_testDialogs->chooseDraskAlert(sites, control, showContinuous);
        return m_form.m_guiDialogs->chooseDraskAlert(sites, control, showContinuous);
    }
    std::optional<std::uint8_t> chooseAutoAlert(std::int32_t alertType) override
    {
        if (m_testDialogs != nullptr)
            return m_testDialogs->chooseAutoAlert(alertType);
        return m_form.m_guiDialogs->chooseAutoAlert(alertType);
    }
    std::optional<TrafficDataValues> editTrafficData(const Timestamp& time,
                                                     std::uint16_t configurationCrc,
                                                     const SiteParameters& sites,
                                                     const SiteControlData& control,
                                                     const AlgorithmParameters& algorithms) override
    {
        if (m_testDialogs != nullptr)
            return m_testDialogs->editTrafficData(time, configurationCrc, sites, control,
                                                  algorithms);
        return m_form.m_guiDialogs->editTrafficData(time, configurationCrc, sites, control,
                                                    algorithms);
    }
    std::optional<StationStatus> editStationStatus(const StationStatus& status) override
    {
        if (m_testDialogs != nullptr)
            return m_testDialogs->editStationStatus(status);
        return m_form.m_guiDialogs->editStationStatus(status);
    }
    std::optional<FaultOption> chooseFaultOption(std::int32_t numberOfFaults) override
    {
        if (m_testDialogs != nullptr)
            return m_testDialogs->chooseFaultOption(numberOfFaults);
        return m_form.m_guiDialogs->chooseFaultOption(numberOfFaults);
    }
    std::optional<NewFault> createFault(const Transponder* transponder, const LCC* lcc) override
    {
        if (m_testDialogs != nullptr)
            return m_testDialogs->createFault(transponder, lcc);
        return m_form.m_guiDialogs->createFault(transponder, lcc);
    }
    std::optional<FaultToClear> chooseFaultToClear(const Transponder* transponder,
                                                   const LCC* lcc) override
    {
        if (m_testDialogs != nullptr)
            return m_testDialogs->chooseFaultToClear(transponder, lcc);
        return m_form.m_guiDialogs->chooseFaultToClear(transponder, lcc);
    }
    // ---- End of the reply editors.
    // ---- Serial simulation and monitor modes ----
    std::optional<DeviceAndLink> selectTransponderAndLink(const LCC& configuration,
                                                          OperatingMode mode,
                                                          bool addressList) override
    {
        // Serves the serial simulation and monitor modes; a test's Dialogs answers with its own
        // link and transponder.
        if (m_testDialogs != nullptr)
            return m_testDialogs->selectTransponderAndLink(configuration, mode, addressList);
        // The device-selection form offers the mode's two links and the transponder list.
        const std::optional<DeviceSelection> chosen = m_form.m_guiDialogs->selectDevice(
            configuration, DeviceSetup::forMode(static_cast<std::int32_t>(mode), addressList));
        // Cancelling the form gives no device and no link.
        if (!chosen)
            return std::nullopt;
        // Only the monitor's LCC-Transponder link needs no transponder.
        const bool evenForFirstChoice = mode != OperatingMode::HdlcMonitor;
        // Without the address list only the link is reported and the transponder is 0. Worked
        // case: in HDLC Monitor with the list shown, evenForFirstChoice is false, so the list's
        // address is asked for only as the form's address() rules allow when the first link is
        // chosen.
        return DeviceAndLink{addressList ? chosen->address(evenForFirstChoice) : std::uint8_t{0},
                             chosen->firstChoice};
    }

    LoadingProgress* showLoadingProgress() override
    {
        // A test's Dialogs supplies its own progress object, which the caller uses in the same
        // way.
        if (m_testDialogs != nullptr)
            return m_testDialogs->showLoadingProgress();
        // A fresh form on each call: assigning the unique_ptr deletes any previous form, so the
        // pointer returned stays valid only until the next call or hideLoadingProgress().
        m_progress = std::make_unique<TImportForm>(&m_form, &m_form.m_queue);
        m_progress->show();
        // The form opens at 0 and the caller moves it on from there.
        m_progress->showLoadingConfiguration(0);
        return m_progress.get();
    }

    void hideLoadingProgress() override
    {
        if (m_testDialogs != nullptr)
            return m_testDialogs->hideLoadingProgress();
        // Deleting the form also takes it off the screen; a later load makes a new one.
        m_progress.reset();
    }

    // ---- IP instation modes, IP OAL, IP Monitor and the window-message map ----
    // The device-selection form with the request's two links.
    std::optional<DeviceChoice> selectDeviceLink(const LCC& configuration,
                                                 const DeviceDialogRequest& request) override
    {
        if (m_testDialogs != nullptr)
            return m_testDialogs->selectDeviceLink(configuration, request);
        // An instation request builds the form's setup from its instation number, any other from
        // the mode number and whether the list is on; with the first link off the form offers only
        // the second choice.
        DeviceSetup setup = request.instation
                                ? DeviceSetup::forInstation(request.setup)
                                : DeviceSetup::forMode(request.setup, request.listEnabled);
        setup.secondChoiceOnly = request.firstLinkOff;
        const std::optional<DeviceSelection> chosen =
            m_form.m_guiDialogs->selectDevice(configuration, setup);
        if (!chosen)
            return std::nullopt;
        DeviceChoice choice;
        // The first link counts only when the request allows it and the user chose it, so a form
        // that still reports the first choice cannot override firstLinkOff.
        choice.firstLink = !request.firstLinkOff && chosen->firstChoice;
        // The listed address is used only for the second link, with the list on and a non-zero
        // address; every other case falls back to the configuration's first transponder.
        if (request.listEnabled && !choice.firstLink && chosen->listAddress != 0) {
            choice.transponder = chosen->listAddress;
        } else {
            const std::vector<std::uint8_t> addresses = configuration.getTransponderAddresses();
            // Worked case: a configuration with transponders {5, 9} and the first link chosen
            // gives transponder 5; a configuration with none gives 0.
            choice.transponder = addresses.empty() ? 0 : addresses.front();
        }
        return choice;
    }

    bool askYesNo(const std::string& text, const std::string& caption) override
    {
        if (m_testDialogs != nullptr)
            return m_testDialogs->askYesNo(text, caption);
        // Shown with the warning icon and Yes as the default button, so Enter answers yes.
        return QMessageBox::warning(&m_form, q(caption), boxText(text),
                                    QMessageBox::Yes | QMessageBox::No,
                                    QMessageBox::Yes) == QMessageBox::Yes;
    }

    std::optional<std::array<int, 5>> editStlBaudRates(const std::array<int, 5>& rates) override
    {
        if (m_testDialogs != nullptr)
            return m_testDialogs->editStlBaudRates(rates);
        // The form works on 16-bit rates: each int is cast down, keeping its low 16 bits, so 9600
        // passes unchanged, and the chosen values are widened back into ints for the caller.
        GuiDialogs::BaudRates reported{};
        for (std::size_t i = 0; i < rates.size(); ++i)
            reported[i] = static_cast<std::uint16_t>(rates[i]);
        const std::optional<GuiDialogs::BaudRates> chosen =
            m_form.m_guiDialogs->chooseStlBaudRates(reported);
        if (!chosen)
            return std::nullopt;
        std::array<int, 5> result{};
        for (std::size_t i = 0; i < result.size(); ++i)
            result[i] = (*chosen)[i];
        return result;
    }

    // The progress dialog of a trace import or an auto scan, made on first use.
    void showProgress(ProgressKind kind, int position) override
    {
        // With a test's Dialogs the position is reported there and no window is made.
        if (m_testDialogs != nullptr)
            return m_testDialogs->showProgress(kind, position);
        // Made once and kept: hideProgress() only hides it, so the next import or scan shows the
        // same dialog again.
        if (!m_import)
            m_import = new TImportForm(&m_form, &m_form.m_queue);
        // The window is disabled while the import or scan runs, and with it every window it owns:
        // the dialog is enabled again on its own, so that Abort works on every use.
        if (!m_import->isEnabled())
            m_import->setEnabled(true);
        if (!m_import->isVisible())
            m_import->show();
        // The first argument of both calls is 0; only the position changes from call to call.
        if (kind == ProgressKind::AutoScan)
            m_import->showAutoScan(0, position);
        else
            m_import->showImportingTrace(0, position);
        // The serial scan serves only the window's queue between its polls: the dialog's own
        // events (its Abort button) run here.
        QCoreApplication::processEvents();
    }

    // ---- HDLC recording and replay, scans, adapter selection, information tree file ----
    std::optional<std::string> openTraceFile(const std::string& initialFolder) override
    {
        if (m_testDialogs != nullptr)
            return m_testDialogs->openTraceFile(initialFolder);
        // A modal dialog owned by the window; the caller's folder is where it opens.
        QFileDialog dialog(&m_form, "Open VESK Trace File", q(initialFolder),
                           "VESK trace files (*.mtr);;All files (*.*)");
        // Only a file that already exists can be accepted.
        dialog.setFileMode(QFileDialog::ExistingFile);
        // The name field starts with the trace pattern, so the list opens filtered to trace files.
        dialog.selectFile("*.mtr");
        // A cancelled dialog, or an accepted one with no file selected, gives nothing.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        return dialog.selectedFiles().first().toStdString();
    }
    std::optional<ScanRequest> selectScan() override
    {
        if (m_testDialogs != nullptr)
            return m_testDialogs->selectScan();
        // Made on first use as a child of the window and reused, so the ranges typed last time are
        // still there the next time.
        if (!m_scannerForm)
            m_scannerForm = new TFormScanner(&m_form);
        if (m_scannerForm->exec() != VeskDialog::kResultOk)
            return std::nullopt;
        ScanRequest request;
        // Any choice other than TCP/IP means an HDLC scan; the address and port ranges are copied
        // whichever is chosen.
        request.hdlc = !m_scannerForm->isTcpIpChosen();
        request.ipStart = m_scannerForm->rangeAddressStart();
        request.ipEnd = m_scannerForm->rangeAddressEnd();
        request.portStart = m_scannerForm->rangePortStart();
        request.portEnd = m_scannerForm->rangePortEnd();
        return request;
    }
    bool askQuestion(const std::string& text, const std::string& caption) override
    {
        if (m_testDialogs != nullptr)
            return m_testDialogs->askQuestion(text, caption);
        // A plain question with no icon; Yes is the default, so Enter answers yes.
        QMessageBox box(QMessageBox::NoIcon, q(caption), boxText(text),
                        QMessageBox::Yes | QMessageBox::No, &m_form);
        box.setDefaultButton(QMessageBox::Yes);
        return box.exec() == QMessageBox::Yes;
    }
    std::optional<std::string> saveInfoTreeFile(const std::string& defaultName) override
    {
        if (m_testDialogs != nullptr)
            return m_testDialogs->saveInfoTreeFile(defaultName);
        // Opens at the default name the caller gives; the dialog only picks the name and writes
        // nothing.
        QFileDialog dialog(&m_form, "Save VESK Information Tree", q(defaultName),
                           "VESK info files (*.MIF);;All Files (*.*)");
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix("log");
        // An existing file is accepted without a question, so the save that follows writes over
        // it.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        return dialog.selectedFiles().first().toStdString();
    }
    void hideProgress() override
    {
        if (m_testDialogs != nullptr)
            return m_testDialogs->hideProgress();
        // Only hidden and not deleted: the QPointer keeps the same dialog for the next
        // showProgress().
        if (m_import)
            m_import->hide();
    }
    void pumpEvents() override
    {
        if (m_testDialogs != nullptr)
            return m_testDialogs->pumpEvents();
        // Runs the events already waiting in this thread and returns; it is not a nested loop.
        QCoreApplication::processEvents();
    }

    // ---- Simulated reply panels
    std::optional<bool> chooseLccMode(const LCC& lcc) override
    {
        if (m_testDialogs != nullptr)
            return m_testDialogs->chooseLccMode(lcc);
        // GuiDialogs reports the mode as a number, and any non-zero value becomes true: 0 gives
        // false, 1 or 2 give true, and a cancelled form gives nothing.
        const std::optional<std::uint8_t> mode = m_form.m_guiDialogs->chooseLccMode(lcc);
        if (!mode)
            return std::nullopt;
        return *mode != 0;
    }

    void showNewestAlert() override
    {
        if (m_testDialogs != nullptr)
            return m_testDialogs->showNewestAlert();
        // GuiDialogs is reset early in the window's destructor, so the call is skipped once it has
        // gone.
        if (m_form.m_guiDialogs)
            m_form.m_guiDialogs->showNewest();
    }

    // The splash calls, setVersionText(), advance() and close(), do nothing at all when a test's
    // Dialogs is given, so tests run with no splash screen.
    void setVersionText(const std::string& text) override
    {
        if (m_testDialogs == nullptr)
            m_form.m_guiDialogs->setVersionText(text);
    }
    void advance(const std::string& text, int targetPercent, int msPerStep) override
    {
        if (m_testDialogs == nullptr)
            m_form.m_guiDialogs->advance(text, targetPercent,
                                         static_cast<std::uint32_t>(msPerStep));
    }
    void close() override
    {
        if (m_testDialogs == nullptr)
            m_form.m_guiDialogs->closeSplash();
    }

    // Documents and folders go to the desktop's viewers; programs start directly, no shell.
    bool open(const std::string& document, const std::string&) override
    {
        // The path becomes a file URL and the desktop's default handler opens it; the second
        // parameter is not used. openUrl reports false when no handler could take it.
        return QDesktopServices::openUrl(QUrl::fromLocalFile(q(document)));
    }
    bool explore(const std::string& folder) override
    {
        // A folder opens in the desktop's file manager by the same route as a document.
        return QDesktopServices::openUrl(QUrl::fromLocalFile(q(folder)));
    }
    bool startProgram(const std::string& program,
                      const std::vector<std::string>& arguments) override
    {
        // Each argument is passed to the program as it stands; no shell splits or quotes them.
        QStringList list;
        for (const std::string& argument : arguments)
            list << q(argument);
        // The program runs detached and keeps running after this one ends; false means it could
        // not be started.
        return QProcess::startDetached(q(program), list);
    }
    void raiseWindow() override
    {
        // Only the minimised flag is cleared, so a maximised window comes back maximised; it is
        // then shown, brought to the front and given the focus, the same steps as the core's
        // restore handler.
        m_form.setWindowState(m_form.windowState() & ~Qt::WindowMinimized);
        m_form.show();
        m_form.raise();
        m_form.activateWindow();
    }
    // Disabling the main window disables every window it owns too, which is why showProgress()
    // enables its dialog again on its own.
    void enableWindow(bool enabled) override { m_form.setEnabled(enabled); }

    // ---- The running script's windows
    void showScriptDisplay(bool show, const std::string& text,
                           const std::string& caption) override
    {
        if (m_testDialogs != nullptr)
            return m_testDialogs->showScriptDisplay(show, text, caption);
        // Hiding never makes the window; a hide before the first show does nothing.
        if (!show) {
            if (m_display)
                m_display->hide();
            return;
        }
        if (!m_display)
            m_display = new TFormDisplay(&m_form);
        // The text and caption are set before the show, so the window never appears with a
        // previous script's text.
        m_display->setDisplay(text, caption);
        m_display->show();
        m_display->raise();
    }
    void showScriptStatistics() override
    {
        if (m_testDialogs != nullptr)
            return m_testDialogs->showScriptStatistics();
        // Both statistics calls open GuiDialogs' windows; the script's own counters are read
        // through the reader given to GuiDialogs in the constructor.
        m_form.m_guiDialogs->showLinkStatistics();
    }
    void showScriptTestStatistics() override
    {
        if (m_testDialogs != nullptr)
            return m_testDialogs->showScriptTestStatistics();
        m_form.m_guiDialogs->showTestStatistics();
    }
    void scriptPrompt(const std::string& text, const std::string& caption, int timeoutSeconds,
                      const std::function<void()>& onHalt) override
    {
        if (m_testDialogs != nullptr)
            return m_testDialogs->scriptPrompt(text, caption, timeoutSeconds, onHalt);
        // The prompt is made once and reused; exec() blocks in a nested loop until it closes, by
        // the user or by its timeout.
        if (!m_prompt)
            m_prompt = new TFormPrompt(&m_form);
        m_prompt->setPrompt(text, caption);
        m_prompt->setPromptTimeout(timeoutSeconds);
        // The halt callback is live only while the prompt is open; clearing it afterwards keeps a
        // later prompt from calling a finished script's callback.
        m_prompt->setOnHaltScript(onHalt);
        m_prompt->exec();
        // Checked again because the window, and with it the prompt, can be deleted while the
        // nested loop runs; the QPointer then reads null.
        if (m_prompt)
            m_prompt->setOnHaltScript(nullptr);
    }
    std::optional<std::string> scriptInput(const std::string& text, const std::string& caption,
                                           const std::string& defaultText, int timeoutMs,
                                           const std::function<void()>& onHalt) override
    {
        if (m_testDialogs != nullptr)
            return m_testDialogs->scriptInput(text, caption, defaultText, timeoutMs, onHalt);
        // askInput takes the caption before the text, the reverse of this port's order; the
        // timeout is in milliseconds here, while scriptPrompt() takes seconds.
        return m_form.m_guiDialogs->askInput(caption, text, defaultText, timeoutMs, onHalt);
    }

private:
    // The test's Dialogs is not owned; when null, every dialog call goes to the window's own
    // forms.
    TMainForm& m_form;
    Dialogs* m_testDialogs;
    // The script display and prompt are made on first use and owned by the window, so these
    // pointers only watch them.
    QPointer<TFormDisplay> m_display;  // children of the window
    QPointer<TFormPrompt> m_prompt;
    // Owned here and deleted by hideLoadingProgress() or by the next showLoadingProgress(), unlike
    // the import dialog below, which is kept and reused.
    std::unique_ptr<TImportForm> m_progress;  // while a simulation's outstations are made
    QPointer<TImportForm> m_import;  // a child of the window

    // ---- Command panels: the Engineer's Terminal's dialogs
public:
    std::optional<bool> selectManufacturer(const std::function<void(int)>& onChoice) override
    {
        if (m_testDialogs != nullptr)
            return m_testDialogs->selectManufacturer(onChoice);
        // The terminal's message-set form gets the callback, which it may call with the chosen
        // set; the optional result is the form's own.
        return m_form.m_guiDialogs->chooseMessageSet(onChoice);
    }
    std::optional<EtNetworkSettings> selectEtNetwork() override
    {
        if (m_testDialogs != nullptr)
            return m_testDialogs->selectEtNetwork();
        // The same interface form as selectInterface(), shown with adapters listed and the network
        // settings shown.
        if (!m_interfaceForm)
            m_interfaceForm = new TFormInterfaceSelection(&m_form);
        TFormInterfaceSelection& form = *m_interfaceForm;
        form.setGroupCaption("Engineer's Terminal Mode");
        form.initialise(&m_form.m_core->internetTools().monitor(), true, true);
        if (form.exec() != VeskDialog::kResultOk)
            return std::nullopt;
        // All four values are read from the form after it was accepted; the index is the chosen
        // adapter's.
        return EtNetworkSettings{form.getSelectedIndex(), form.getServerAddress(),
                                 form.getIpAddress(), form.getSubnetMask()};
    }

private:
    // ---- end of the command panels block

    // The network dialogs, children of the window made when first shown.
    QPointer<TFormInterfaceSelection> m_interfaceForm;
    // The port and scanner forms are watched as well, so a form already deleted by the window
    // reads as null and is made again.
    QPointer<TPortSelectionForm> m_portForm;
    QPointer<TFormScanner> m_scannerForm;
};

// The tool windows and the event list as the logic's event-log handlers reach them.
class TMainForm::LogWindowsPort final : public MainWindowCore::LogWindows {
public:
    // Every call goes through the window, so the port must not outlive the window or the script
    // window and GuiDialogs it uses.
    explicit LogWindowsPort(TMainForm& form) : m_form(form) {}
    bool isAlertWindowShown() const override { return m_form.m_guiDialogs->alertsVisible(); }
    void showAlertWindow(bool shown) override
    {
        if (shown)
            m_form.m_guiDialogs->showAlerts();
        else
            m_form.m_guiDialogs->hideAlerts();
    }
    // The script window is a tool window of its own; shown means visible on screen.
    bool isScriptWindowShown() const override { return m_form.m_scriptForm->isVisible(); }
    void showScriptWindow(bool shown) override
    {
        // Raised after showing, so that a window already open behind another comes to the front.
        if (shown) {
            m_form.m_scriptForm->show();
            m_form.m_scriptForm->raise();
        } else {
            m_form.m_scriptForm->hide();
        }
    }
    // The script window reads the newly loaded script from the core's script painter.
    void refreshScriptWindow() override { m_form.m_scriptForm->scriptLoaded(); }
    void focusEventList() override
    {
        // m_logView is nulled in the window's destructor, so a late call finds no list and does
        // nothing.
        if (m_form.m_logView != nullptr)
            m_form.m_logView->listBox()->setFocus();
    }
    std::optional<std::string> chooseLogFileName(const std::string& folder) override
    {
        // Unlike the info tree's save dialog, this one keeps Qt's overwrite question, so an
        // existing log file is chosen only after the user confirms.
        QFileDialog dialog(&m_form, "Change VESK Log Filename", q(folder),
                           "VESK log files (*.log);;All Files (*.*)");
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix("log");
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        return dialog.selectedFiles().first().toStdString();
    }

private:
    TMainForm& m_form;
};

// The core takes its ports by reference, so the Ports object and the information window are made
// before it, and GuiDialogs after it, since it needs the core's settings, alerts and statistics.
TMainForm::TMainForm(MainWindowCore::Options options, platform::UiEventQueue& queue,
                     Dialogs* dialogs, QWidget* parent)
    : QMainWindow(parent),
      m_queue(queue),
      m_ports(std::make_unique<Ports>(*this, dialogs)),
      m_displayer(std::make_unique<LogDisplayer>())
{
    setObjectName("MainForm");
    setWindowTitle("VESK");
    // The log displayer and the UI queue are always the window's own, whatever the caller put in
    // the options.
    options.logDisplayer = m_displayer.get();
    options.uiQueue = &queue;
    // A caller's network tools take precedence; otherwise Ports serves them with the window's
    // internet tools.
    if (options.networkTools == nullptr)
        options.networkTools = m_ports.get();
    // Made as a child of the window before the core, because the core keeps a reference to it as
    // its information view.
    m_infoForm = new TInfoForm(this);
    m_core = std::make_unique<MainWindowCore>(options, *m_ports, *m_infoForm, *m_ports);
    m_core->setDesktop(*m_ports);
    m_guiDialogs = std::make_unique<GuiDialogs>(this, m_core->settings(),
                                                m_core->services().alerts,
                                                m_core->services().statistics,
                                                options.executablePath.string());
    // The Test Results window counts the running script's checks, or the last script's.
    ProgramStatistics& checks = m_core->checkStatistics();
    // Both readers keep a reference to the core's statistics, which holds because GuiDialogs is
    // reset before the core in the destructor.
    m_guiDialogs->setTestStatisticsReader(
        [&checks](int index) { return checks.getCounter(index); },
        [&checks](int index) { return checks.getPercentage(index); });

    // Order matters: bindInfoForm() inserts before the Exit action that buildMenus() made,
    // bindReplayAndScans() inserts before the Save Info action made by bindInfoForm(), and
    // bindLogMenus() needs the Halt Script, Exit and View menu entries; buildCommandTabs() fills
    // the pages that buildTabs() made.
    buildMenus();
    buildTabs();
    buildCommandTabs();  // command panels
    buildStatusBar();
    bindInfoForm();
    bindReplayAndScans();
    bindLogMenus();

    // The window state is mirrored to the controls of the same name; the user's changes go back.
    m_stateObserver = m_core->windowState().addObserver(
        [this](const std::string& name, app::PropertySet, app::ChangeOrigin origin) {
            // Only changes made by the program are copied into the controls; a user's change is
            // already on screen, and copying it back would only repeat it.
            if (origin == app::ChangeOrigin::Program)
                applyWindowState(name);
        });
    // Registers each named control that exists now: names starting with "m_p" match, as does any
    // name in the Engineer's Terminal's listed buttons. Worked case: "m_pStatusPanel1" is
    // mirrored, "CurrentDevice" is not. Anything made after this loop is not registered here.
    for (QObject* control : ownControls()) {
        const std::string name = control->objectName().toStdString();
        const auto& siemens = PanelEngineersTerminal::kSiemensButtons;
        if (name.rfind("m_p", 0) == 0 ||
            std::find(siemens.begin(), siemens.end(), name) != siemens.end())
            mirrorControl(control);
    }
    // These two names are applied by hand once, because applyWindowState() treats them specially,
    // as the status panels and the Reopen menu, and no control registered above carries them.
    applyWindowState(std::string(app::names::kStatusBar));
    applyWindowState(std::string(app::names::kMenuFileReopen));

    // The statistics timer is started and stopped by mirrorState() as the core asks; while it
    // runs, flashLeds() is also called every 100 ms besides the service tick.
    m_statTimer = new QTimer(this);
    m_statTimer->setObjectName("StatTimer");
    m_statTimer->setInterval(100);
    connect(m_statTimer, &QTimer::timeout, this, [this] { flashLeds(); });

    // The current thread is set as the GUI thread before the handler is installed; each message is
    // handed to the core, whose answer is the handler's return value.
    m_queue.setGuiThread();
    m_queue.setHandler([this](const platform::UiMessage& message) {
        return m_core->handleWindowMessage(message);
    });
    // The weak pointer lets the wake-up, called from wherever the queue is fed, find out whether
    // the window still exists.
    QPointer<TMainForm> self(this);
    // Queued on the window itself: a wake-up that arrives after the window has gone is dropped.
    m_queue.setWakeUp([self] {
        if (TMainForm* form = self)
            QMetaObject::invokeMethod(form, [form] { form->m_queue.drain(); }, Qt::QueuedConnection);
    });
    // The indicators' and the statistics timer's events run on the window's tick.
    auto* serviceTimer = new QTimer(this);
    serviceTimer->setObjectName("m_pTimerService");
    serviceTimer->setInterval(10);
    connect(serviceTimer, &QTimer::timeout, this, [this] { flashLeds(); });
    serviceTimer->start();
    // The core asks for the controls to be refreshed, with mirrorState(), whenever its interface
    // rules have changed them.
    m_core->setInterfaceObserver([this] { mirrorState(); });
    // The same steps as Ports::raiseWindow(): the minimised flag is cleared, then the window is
    // shown, raised and activated.
    m_core->setRestoreHandler([this] {
        setWindowState(windowState() & ~Qt::WindowMinimized);
        show();
        raise();
        activateWindow();
    });
    // A load asked for by another program waits while a dialog or another nested event loop is
    // open: the work around it may hold devices of the station model.
    m_core->setModalProbe([] {
        return QApplication::activeModalWidget() != nullptr ||
               QThread::currentThread()->loopLevel() > 1;
    });
    // A first size only; a window state restored later can change it.
    resize(1000, 720);
}

// Each callback into the window is cleared first, so that nothing reaches a half-destroyed window
// while the parts below go.
TMainForm::~TMainForm()
{
    // With no wake-up and no handler, a message queued from now on is never drained into the core.
    m_queue.setWakeUp({});
    m_queue.setHandler({});
    m_core->setInterfaceObserver({});
    m_core->windowState().removeObserver(m_stateObserver);
    m_core->setRestoreHandler({});
    m_core->setModalProbe({});
    // The event pane watches the display model, which goes with the members below.
    delete takeCentralWidget();
    m_logView = nullptr;
    // GuiDialogs goes before the core because its statistics readers and settings refer into the
    // core.
    m_guiDialogs.reset();
    // The tab captions' observers are removed before the panels and the core they watch.
    for (std::size_t observer : m_stateObservers)  // command panels
        m_core->windowState().removeObserver(observer);
    m_commandPanels.reset();  // command panels: before the logic they work on
    // The script window unhooks itself from the painter, which goes with the logic.
    delete m_scriptForm;
    m_scriptForm = nullptr;
    // The core goes last of the explicit steps, after every part that held a reference into it.
    m_core.reset();
}

bool TMainForm::startUp()
{
    // The splash is up before the core starts, so the core's start-up can move and close it
    // through the splash port.
    m_guiDialogs->showSplash();
    // The menus and controls are refreshed whether or not start-up succeeded; the result is only
    // reported to the caller.
    const bool ok = m_core->startUp();
    m_core->rebuildReopenMenu();
    m_core->updateInterface();
    mirrorState();
    return ok;
}

// Every action made here is also found by name through action(), so applyWindowState() can reach
// it; a second action with the same name replaces the first in the lookup.
QAction* TMainForm::makeAction(const char* objectName, const QString& caption, QMenu* menu,
                               bool userChecks)
{
    auto* action = new QAction(caption, this);
    action->setObjectName(objectName);
    if (menu != nullptr)
        menu->addAction(action);
    // Keyed by the object name, which is also the name of its entry in the window state.
    m_actions[objectName] = action;
    // Connected first, so the state holds the user's check before the action's handler runs.
    const std::string name = objectName;
    // isCheckable() is read at click time, so an action made checkable after this returns still
    // writes its check; a non-checkable action writes nothing.
    if (userChecks)
        connect(action, &QAction::triggered, this, [this, name, action](bool checked) {
            if (action->isCheckable())
                m_core->windowState().setChecked(name, checked, app::ChangeOrigin::User);
        });
    return action;
}

// Returns null for a name never made; the callers that dereference the result rely on each name
// having been made earlier.
QAction* TMainForm::action(const std::string& objectName) const
{
    const auto found = m_actions.find(objectName);
    return found == m_actions.end() ? nullptr : found->second;
}

// Only the six labels made in buildStatusBar() exist: index 6 or -1 gives null.
QLabel* TMainForm::statusPanel(int index) const
{
    // The bound 6 matches the number of labels made in buildStatusBar().
    return index >= 0 && index < 6 ? m_panels[index] : nullptr;
}

void TMainForm::buildMenus()
{
    QMenu* file = menuBar()->addMenu("&File");
    file->setObjectName("m_pMenuFile");
    struct FileAction {
        const char* name;
        const char* caption;
        const char* shortcut;
        void (MainWindowCore::*handler)();
    };
    // Each row names the action, its caption, an optional shortcut and the core's handler; a null
    // shortcut leaves the action without one.
    const FileAction fileActions[] = {
        {"m_pActionOpenConfiguration", "&Open Configuration...", "Ctrl+O",
         &MainWindowCore::actionOpenConfiguration},
        {"m_pActionCloseConfiguration", "&Close Configuration", nullptr,
         &MainWindowCore::actionCloseConfiguration},
        {"m_pActionOpenSimFile", "Open &VESK Sim File", "Ctrl+U",
         &MainWindowCore::actionOpenSimulation},
        {"m_pActionCloseSimFile", "Cl&ose VESK Sim File", nullptr,
         &MainWindowCore::actionCloseSimulation},
        {"m_pActionOpenScript", "Open &Script...", "Ctrl+S", &MainWindowCore::actionOpenScript},
        {"m_pActionCloseScript", "C&lose Script", nullptr, &MainWindowCore::actionCloseScript},
        {"m_pActionHaltScript", "&Halt Script", "Ctrl+H", &MainWindowCore::actionHaltScript},
        {"m_pActionNewConfiguration", "Generate Configuration...", "Ctrl+G",
         &MainWindowCore::actionNewConfiguration},
    };
    for (const FileAction& f : fileActions) {
        QAction* fileAction = makeAction(f.name, f.caption, file);
        if (f.shortcut != nullptr)
            fileAction->setShortcut(QKeySequence(f.shortcut));
        const auto handler = f.handler;
        // The handler is a member-function pointer called on the core; mirrorState() runs after
        // it, so the tab, panels and timers follow the new state at once.
        connect(fileAction, &QAction::triggered, this, [this, handler] {
            (m_core.get()->*handler)();
            mirrorState();
        });
    }
    // Left empty here; rebuildReopenMenu() fills it from the window state.
    m_reopenMenu = file->addMenu("&Reopen");
    m_reopenMenu->setObjectName("m_pMenuFileReopen");
    file->addSeparator();
    QAction* exit = makeAction("m_pActionExit", "E&xit", file);
    exit->setShortcut(QKeySequence("Ctrl+X"));
    // Exit goes through the normal close, so closeEvent()'s confirmation and shut-down steps apply
    // to it.
    connect(exit, &QAction::triggered, this, [this] { QMainWindow::close(); });

    QMenu* mode = menuBar()->addMenu("&Mode");
    mode->setObjectName("m_pMenuMode");
    QToolBar* modeBar = addToolBar("Mode");
    modeBar->setObjectName("m_pToolBarMode");
    // A QActionGroup would normally uncheck the other actions on each click; the group is kept
    // only to gather the mode actions.
    m_modeGroup = new QActionGroup(this);
    // The interface rules check the mode actions; a mode action works as a toggle.
    m_modeGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
    struct ModeAction {
        const char* name;
        const char* caption;
        void (MainWindowCore::*handler)();
    };
    const ModeAction modes[] = {
        {"m_pActionModeOff", "&None", &MainWindowCore::actionModeOff},
        {"m_pActionModeTpr", "&Transponder-Outstation", &MainWindowCore::actionModeTpr},
        {"m_pActionModeLcc", "&LCC-Transponder", &MainWindowCore::actionModeLcc},
        {"m_pActionModeOutstation", "&Outstation-Transponder",
         &MainWindowCore::actionModeOutstation},
        {"m_pActionModeTprSim", "T&ransponder-LCC", &MainWindowCore::actionModeTprSim},
        {"m_pActionModeLccSim", "L&cc-Instation", &MainWindowCore::actionModeLccSim},
        {"m_pActionModeMonitor", "&Monitor Mode", &MainWindowCore::actionModeMonitor},
        {"m_pActionModeOal", "O&AL", &MainWindowCore::actionModeOal},
        {"m_pActionModeIns", "&Instation-Outstation", &MainWindowCore::actionModeIns},
    };
    for (const ModeAction& m : modes) {
        // The check marks are the rules' alone: a click asks for a mode, and the action then
        // shows the mode entered, also when the entry failed or was cancelled.
        QAction* action = makeAction(m.name, m.caption, mode, false);
        action->setCheckable(true);
        modeBar->addAction(action);
        m_modeGroup->addAction(action);
        const auto handler = m.handler;
        connect(action, &QAction::triggered, this, [this, handler] {
            (m_core.get()->*handler)();
            showModeChecks();
            mirrorState();
        });
    }
    // The tool buttons the rules press for the LCC-Transponder and OAL modes.
    modeBar->widgetForAction(action("m_pActionModeLcc"))->setObjectName("m_pToolButtonModeLcc");
    modeBar->widgetForAction(action("m_pActionModeOal"))->setObjectName("m_pToolButtonModeOal");
    // The action keeps its object name; only its caption changes from "&None" to "&OFF".
    action("m_pActionModeOff")->setText("&OFF");
    action("m_pActionModeMonitor")->setShortcut(QKeySequence("Ctrl+M"));
    // HDLC Replay of a loaded trace.
    mode->addSeparator();
    const ModeAction replay[] = {
        {"m_pActionPlay", "HDLC Play/Resume", &MainWindowCore::actionPlay},
        {"m_pActionStep", "HDLC Step", &MainWindowCore::actionStep},
        {"m_pActionStop", "HDLC Pause/Stop", &MainWindowCore::actionStop},
    };
    for (const ModeAction& m : replay) {
        // The replay actions are on both the Mode menu and its toolbar; the Step entry on the
        // toolbar is later replaced by a button in bindReplayAndScans().
        QAction* action = makeAction(m.name, m.caption, mode);
        modeBar->addAction(action);
        const auto handler = m.handler;
        connect(action, &QAction::triggered, this, [this, handler] {
            (m_core.get()->*handler)();
            mirrorState();
        });
    }
    action("m_pActionPlay")->setCheckable(true);
    action("m_pActionPlay")->setShortcut(QKeySequence("Ctrl+Alt+P"));
    action("m_pActionStep")->setShortcut(QKeySequence("Ctrl+Alt+N"));
    action("m_pActionStop")->setShortcut(QKeySequence("Ctrl+Alt+S"));

    QMenu* link = menuBar()->addMenu("&Link");
    link->setObjectName("m_pMenuLink");
    // An exclusive group by Qt's default, so at most one rate shows checked.
    auto* rates = new QActionGroup(this);
    const std::pair<const char*, int> linkRates[] = {
        {"m_pActionLink2400Baud", 2400}, {"m_pActionLink4800Baud", 4800},
        {"m_pActionLink9600Baud", 9600}};
    for (const auto& [name, rate] : linkRates) {
        QAction* action = makeAction(name, QString("&%1 Baud").arg(rate), link);
        action->setCheckable(true);
        rates->addAction(action);
        // The shortcut digit is the rate in thousands, with integer division: 2400 gives Ctrl+2,
        // 4800 gives Ctrl+4 and 9600 gives Ctrl+9.
        action->setShortcut(QKeySequence(QString("Ctrl+%1").arg(rate / 1000)));
        // The rate is copied into a plain variable for the lambda's capture.
        const int chosen = rate;
        connect(action, &QAction::triggered, this, [this, chosen] {
            m_core->changeLinkRate(chosen);
            mirrorState();
        });
    }

    QMenu* view = menuBar()->addMenu("&View");
    view->setObjectName("m_pMenuView");
    QAction* zero = makeAction("m_pActionZeroStats", "&Zero Frame Counters", view);
    connect(zero, &QAction::triggered, this, [this] { m_core->actionZeroStats(); });
    QAction* viewConfiguration =
        makeAction("m_pActionViewConfiguration", "View Configuration", view);
    viewConfiguration->setShortcut(QKeySequence("Ctrl+Alt+C"));
    connect(viewConfiguration, &QAction::triggered, this, [this] {
        // Other tool windows are dealt with before the options form opens.
        m_core->preventWindowClutter();
        // The settings are applied only when editOptions() returns 1; any other result leaves them
        // unchanged.
        if (m_guiDialogs->editOptions() == 1)
            m_core->applySettings();
    });
    QAction* resetDynamic = makeAction("m_pActionResetDynamicData", "Reset Dynami&c Devices", view);
    connect(resetDynamic, &QAction::triggered, this, [this] { m_core->actionResetDynamicData(); });
    QAction* explore = makeAction("m_pActionExploreLogFolder", "&Explore Log Folder", view);
    explore->setShortcut(QKeySequence("Ctrl+E"));
    connect(explore, &QAction::triggered, this, [this] { m_core->actionExploreLogFolder(); });

    QMenu* help = menuBar()->addMenu("&Help");
    help->setObjectName("m_pMenuHelp");
    QAction* manual = makeAction("m_pActionUserManual", "&Reference Manual...", help);
    connect(manual, &QAction::triggered, this, [this] { m_core->actionUserManual(); });
    QAction* quickStart = makeAction("m_pActionQuickStart", "Quick &Start Guide...", help);
    quickStart->setShortcut(QKeySequence("F1"));
    connect(quickStart, &QAction::triggered, this, [this] { m_core->actionQuickStart(); });
    QAction* readme = makeAction("m_pActionReadme", "Read&me", help);
    connect(readme, &QAction::triggered, this, [this] { m_core->actionReadme(); });
    QAction* about = makeAction("m_pActionHelpAbout", "&About", help);
    about->setShortcut(QKeySequence("Ctrl+F1"));
    connect(about, &QAction::triggered, this, [this] { m_guiDialogs->showAbout(); });
}

void TMainForm::buildTabs()
{
    // The splitter holds the tabs on top and the event list below, and becomes the central widget,
    // which the destructor deletes first.
    auto* splitter = new QSplitter(Qt::Vertical, this);
    m_tabs = new QTabWidget(splitter);
    m_tabs->setObjectName("m_pPageControl");
    // The pages' order fixes their indexes, which mirrorState() uses directly: 0 to 8 from the
    // Transponder-Outstation page to the Engineers Terminal; moving a row here changes which page
    // a mode shows.
    const std::pair<const char*, const char*> pages[] = {
        {"m_pTabSheetTpr", "Transponder-Outstation"},
        {"m_pTabSheetLcc", "LCC-Transponder"},
        {"m_pTabSheetIns", "Instation-LCC"},
        {"m_pTabSheetInstOs", "Instation-Outstation"},
        {"m_pTabSheetOsSim", "Outstation Simulation"},
        {"m_pTabSheetIPOsSim", "Outstation-Instation"},
        {"m_pTabSheetTprSim", "Transponder Simulation"},
        {"m_pTabSheetLccSim", "LCC Simulation"},
        {"m_pTabSheetEt", "Engineers Terminal"},
    };
    for (const auto& [name, caption] : pages) {
        auto* page = new QWidget(m_tabs);
        page->setObjectName(name);
        m_tabs->addTab(page, caption);
    }
    // ---- The simulated reply tabs: their controls, bound to their handlers.
    const auto shown = [this] { mirrorState(); };
    buildTabSimOutstation(m_tabs->findChild<QWidget*>("m_pTabSheetOsSim"), *m_core, shown);
    buildTabSimIpOutstation(m_tabs->findChild<QWidget*>("m_pTabSheetIPOsSim"), *m_core, shown);
    buildTabSimTransponder(m_tabs->findChild<QWidget*>("m_pTabSheetTprSim"), *m_core, shown);
    buildTabSimLcc(m_tabs->findChild<QWidget*>("m_pTabSheetLccSim"), *m_core, shown);
    // ---- end of the simulated reply tabs
    m_logView = new LogView(*m_displayer, splitter);
    // Extra height is shared 1 to 3: of 400 spare pixels, about 100 go to the tabs and 300 to the
    // event list.
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 3);
    setCentralWidget(splitter);
}

void TMainForm::buildStatusBar()
{
    statusBar()->setObjectName("m_pStatusBar");
    // Panel 0 stretches twice as much as the others, since it shows the mode's detail text.
    for (int i = 0; i < 6; ++i) {
        m_panels[i] = new QLabel(this);
        m_panels[i]->setObjectName(QString("m_pStatusPanel%1").arg(i));
        statusBar()->addWidget(m_panels[i], i == 0 ? 2 : 1);
    }
    m_rxLed = new QLabel(this);
    m_rxLed->setObjectName("m_piLedRoundRx");
    m_txLed = new QLabel(this);
    m_txLed->setObjectName("m_piLedRoundTx");
    // The two lamps are permanent widgets, so they stay at the right end of the bar even when a
    // status message is shown.
    for (QLabel* led : {m_rxLed, m_txLed}) {
        led->setFixedSize(12, 12);
        led->setStyleSheet(kLedOff);
        statusBar()->addPermanentWidget(led);
    }
}

void TMainForm::rebuildReopenMenu()
{
    // Clearing the menu deletes its old items, which is why each item's click is queued below.
    m_reopenMenu->clear();
    const app::ControlState& state = m_core->windowState().get(app::names::kMenuFileReopen);
    const std::vector<std::string>& files = m_core->reopenMenuFiles();
    // The index counts separators too, so item names and file lookups stay lined up with the
    // state's list. Worked case: items {"a", "-", "b"} give m_pMenuReopenSub0, a separator, then
    // m_pMenuReopenSub2, and clicking "b" calls reopenMenuItemClick(2) with the file at index 2.
    for (std::size_t i = 0; i < state.items.size(); ++i) {
        if (state.items[i] == "-") {
            m_reopenMenu->addSeparator();
            continue;
        }
        QAction* item = m_reopenMenu->addAction(q(state.items[i]));
        item->setObjectName(QString("m_pMenuReopenSub%1").arg(i));
        // An item beyond the file list simply has no status tip.
        if (i < files.size())
            item->setStatusTip(q(files[i]));
        connect(item, &QAction::triggered, this, [this, i] {
            // The menu is rebuilt from inside the click; the item goes once it returns.
            QMetaObject::invokeMethod(
                this,
                [this, i] {
                    m_core->reopenMenuItemClick(i);
                    mirrorState();
                },
                Qt::QueuedConnection);
        });
    }
    // The whole submenu is enabled or disabled through its menu action, as the state says.
    m_reopenMenu->menuAction()->setEnabled(state.enabled);
}

// Called after nearly every action; it shows the page for the current mode, the link rate checks,
// the mode detail, the lamps and the statistics timer.
void TMainForm::mirrorState()
{
    // The interface rules set the actions' enabling and checks through the window state.
    const OperatingMode mode = m_core->getMode();
    // Modes matched by neither this block nor the one below leave the current page as it is, so
    // the user's own choice of page stays.
    if (mode == OperatingMode::InstationOutstation || mode == OperatingMode::IpOal ||
        mode == OperatingMode::IpMonitor)
        m_tabs->setCurrentIndex(3);  // m_pTabSheetInstOs
    else if (mode == OperatingMode::InstationLccIp)
        m_tabs->setCurrentIndex(2);  // m_pTabSheetIns
    // A rate other than the three listed leaves none of the rate actions checked by these calls.
    const int rate = m_core->getLinkRate();
    action("m_pActionLink2400Baud")->setChecked(rate == 2400);
    action("m_pActionLink4800Baud")->setChecked(rate == 4800);
    action("m_pActionLink9600Baud")->setChecked(rate == 9600);

    // Panel 0 always shows the current mode's detail text; applyWindowState() leaves it alone.
    m_panels[0]->setText(q(modeRecord(mode).detail));
    if (mode == OperatingMode::TransponderOutstation || mode == OperatingMode::Oal)
        m_tabs->setCurrentIndex(0);
    else if (mode == OperatingMode::LccTransponder)
        m_tabs->setCurrentIndex(1);
    else if (mode == OperatingMode::InstationLcc)
        m_tabs->setCurrentIndex(2);
    else if (mode == OperatingMode::OutstationSimulation)
        m_tabs->setCurrentIndex(4);
    else if (mode == OperatingMode::TransponderSimulation)
        m_tabs->setCurrentIndex(6);
    else if (mode == OperatingMode::LccSimulation)
        m_tabs->setCurrentIndex(7);
    else if (mode == OperatingMode::OutstationSimulationIp)
        m_tabs->setCurrentIndex(5);  // m_pTabSheetIPOsSim

    // Here the lamps are set only to their idle look; flashLeds() lights them afterwards.
    const bool armed = m_core->areActivityLedsArmed();
    m_rxLed->setStyleSheet(armed ? kLedArmed : kLedOff);
    m_txLed->setStyleSheet(armed ? kLedArmed : kLedOff);
    // start() on a running QTimer restarts its interval, so it is called only when the timer is
    // stopped, which keeps the 100 ms beat steady across frequent calls.
    if (m_core->isStatTimerOn() && !m_statTimer->isActive())
        m_statTimer->start();
    else if (!m_core->isStatTimerOn())
        m_statTimer->stop();
}

// The name picks the target: the status bar, the Reopen menu and the script status line are
// special cases, then an action of that name, then a registered control.
void TMainForm::applyWindowState(const std::string& name)
{
    const app::ControlState& state = m_core->windowState().get(name);
    if (name == app::names::kStatusBar) {
        // Panel 0 is the hint panel.
        for (std::size_t i = 1; i < state.items.size() && i < 6; ++i)
            m_panels[i]->setText(q(state.items[i]));
        return;
    }
    if (name == app::names::kMenuFileReopen) {
        rebuildReopenMenu();
        return;
    }
    if (name == "m_pStatusBarScript") {
        const std::vector<std::string>& items = m_core->windowState().get(name).items;
        // The first item is the script window's status line; an empty list clears it.
        m_scriptForm->setStatusText(items.empty() ? QString() : q(items[0]));
        return;
    }
    // The View Script button is also enabled here, and the code then goes on to the action of the
    // same name below.
    if (name == "m_pActionViewScript") {
        // The tool button is usable when its action is.
        if (auto* button = qobject_cast<QToolButton*>(control("m_pToolButtonViewScript")))
            button->setEnabled(state.enabled);
    }
    if (QAction* a = action(name)) {
        // Blocked so that the triggered and toggled handlers do not take the program's change as a
        // click.
        const QSignalBlocker blocker(a);
        a->setEnabled(state.enabled);
        if (a->isCheckable())
            a->setChecked(state.checked);
        a->setVisible(state.visible);
        // An empty caption or hint keeps the text the action was built with.
        if (!state.caption.empty())
            a->setText(q(state.caption));
        if (!state.hint.empty())
            a->setStatusTip(q(state.hint));
        return;
    }
    QObject* found = control(name);
    if (found == nullptr)
        return;
    // For a button showing an action only the press is copied; enabling, caption and hint follow
    // the action's own entry.
    if (auto* tool = qobject_cast<QToolButton*>(found); tool && tool->defaultAction()) {
        // The button shows its action: the state's press is the action's check, the rest is
        // the action's own.
        if (tool->defaultAction()->isCheckable())
            tool->defaultAction()->setChecked(state.checked);
        return;
    }
    // Blocking the control's signals keeps the edits below from reaching watchUserChanges() as if
    // the user had made them.
    const QSignalBlocker blocker(found);
    if (auto* menu = qobject_cast<QMenu*>(found)) {
        menu->menuAction()->setEnabled(state.enabled);
        return;
    }
    auto* widget = qobject_cast<QWidget*>(found);
    if (widget == nullptr)
        return;
    widget->setEnabled(state.enabled);
    // The visibility is changed only when the two disagree: a hidden control with visible true is
    // shown, and one already shown is left alone.
    if (widget->isHidden() == state.visible)
        widget->setHidden(!state.visible);
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        if (button->isCheckable())
            button->setChecked(state.checked);
        if (!state.caption.empty())
            button->setText(q(state.caption));
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        // The list is filled again on every call; an index of -1 leaves the combo with no
        // selection.
        combo->clear();
        for (const std::string& item : state.items)
            combo->addItem(q(item));
        combo->setCurrentIndex(state.selectedIndex);
    } else if (auto* list = qobject_cast<QListWidget*>(widget)) {
        // The list is rebuilt only when its length changed; texts and checks are set on every
        // call, and items past the end of itemChecks keep their check.
        if (list->count() != static_cast<int>(state.items.size())) {
            list->clear();
            for (const std::string& item : state.items)
                list->addItem(q(item));
        }
        for (int i = 0; i < list->count(); ++i) {
            QListWidgetItem* item = list->item(i);
            item->setText(q(state.items[static_cast<std::size_t>(i)]));
            const auto at = static_cast<std::size_t>(i);
            if (at < state.itemChecks.size())
                item->setCheckState(state.itemChecks[at] ? Qt::Checked : Qt::Unchecked);
        }
        list->setCurrentRow(state.selectedIndex);
    } else if (auto* spin = qobject_cast<QSpinBox*>(widget)) {
        spin->setValue(state.value);
    } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        edit->setText(q(state.text));
    } else if (auto* tabs = qobject_cast<QTabWidget*>(widget)) {
        // A negative index leaves the current page; the mode pages are chosen by mirrorState().
        if (state.selectedIndex >= 0)
            tabs->setCurrentIndex(state.selectedIndex);
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        // As with actions, an empty caption keeps the label's own text.
        if (!state.caption.empty())
            label->setText(q(state.caption));
    }
    if (!state.hint.empty())
        widget->setToolTip(q(state.hint));
}

// Copies each mode action's check from the window state, with its signals blocked so the copy runs
// no mode handler; the rules alone decide which mode shows checked.
void TMainForm::showModeChecks()
{
    for (const char* name :
         {"m_pActionModeOff", "m_pActionModeTpr", "m_pActionModeLcc", "m_pActionModeOutstation",
          "m_pActionModeTprSim", "m_pActionModeLccSim", "m_pActionModeMonitor", "m_pActionModeOal",
          "m_pActionModeIns"}) {
        QAction* mode = action(name);
        const QSignalBlocker blocker(mode);
        mode->setChecked(m_core->windowState().isChecked(name));
    }
}

namespace {

// Dialogs and tool windows are children of the main window too, some with controls named like
// the command tabs' own: their subtrees are theirs. Menus are windows that belong to the window.
bool isWindowOfItsOwn(const QObject* object)
{
    const auto* widget = qobject_cast<const QWidget*>(object);
    // A menu is also a window in Qt, but counts as part of the main window so that its items are
    // searched too.
    return widget != nullptr && widget->isWindow() && qobject_cast<const QMenu*>(widget) == nullptr;
}

}  // namespace

// A depth-first walk with an explicit stack; a child that is a window of its own is skipped
// together with its whole subtree.
std::vector<QObject*> TMainForm::ownControls() const
{
    std::vector<QObject*> found;
    std::vector<const QObject*> pending{this};
    while (!pending.empty()) {
        const QObject* parent = pending.back();
        pending.pop_back();
        for (QObject* child : parent->children()) {
            if (isWindowOfItsOwn(child))
                continue;
            found.push_back(child);
            pending.push_back(child);
        }
    }
    return found;
}

QObject* TMainForm::control(std::string_view objectName) const
{
    // QPointer's data() is null once the control has been deleted, so a deleted control reads as
    // missing.
    const auto found = m_controls.find(objectName);
    return found == m_controls.end() ? nullptr : found->second.data();
}

void TMainForm::mirrorControl(QObject* control)
{
    const std::string name = control->objectName().toStdString();
    if (name.empty())
        return;
    // The walk must reach the window itself; reaching null, or passing through a dialog or tool
    // window, means the control is not one of the window's own.
    for (const QObject* up = control; up != this; up = up->parent()) {
        // Not under the window, or in a dialog of its own.
        if (up == nullptr || isWindowOfItsOwn(up))
            return;
    }
    // operator[] adds an empty entry for a new name, which the checks below then fill.
    QPointer<QObject>& entry = m_controls[name];
    // Registering the same control twice changes nothing, so it is not connected a second time.
    if (entry == control)
        return;
    // One name, one control: a second would never show the state.
    VESK_ASSERT(entry.isNull());
    if (!entry.isNull())
        return;
    entry = control;
    // The stored state is applied before the signals are connected, so the first fill never counts
    // as a user's change.
    if (m_core->windowState().contains(name))
        applyWindowState(name);
    watchUserChanges(control);
}

void TMainForm::watchUserChanges(QObject* control)
{
    // Changes from code are made with the control's signals blocked, so these see only the
    // user's.
    const std::string name = control->objectName().toStdString();
    // The lambdas keep a reference to the core's window state, which lives as long as the core.
    app::WindowState& state = m_core->windowState();
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        connect(button, &QAbstractButton::toggled, this,
                [&state, name](bool on) { state.setChecked(name, on, app::ChangeOrigin::User); });
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        connect(combo, &QComboBox::currentIndexChanged, this,
                [&state, name](int index) { state.setSelectedIndex(name, index, app::ChangeOrigin::User); });
    } else if (auto* list = qobject_cast<QListWidget*>(control)) {
        // itemChanged fires for any change of an item, its text too, and reports the item's
        // current check at its row.
        connect(list, &QListWidget::itemChanged, this, [&state, name, list](QListWidgetItem* item) {
            state.setItemChecked(name, static_cast<std::size_t>(list->row(item)),
                                 item->checkState() == Qt::Checked, app::ChangeOrigin::User);
        });
        // The selected row goes to the same property a combo's index uses.
        connect(list, &QListWidget::currentRowChanged, this,
                [&state, name](int row) { state.setSelectedIndex(name, row, app::ChangeOrigin::User); });
    } else if (auto* spin = qobject_cast<QSpinBox*>(control)) {
        connect(spin, &QSpinBox::valueChanged, this,
                [&state, name](int value) { state.setValue(name, value, app::ChangeOrigin::User); });
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        // textChanged fires for each edit, so the state follows the text keystroke by keystroke.
        connect(edit, &QLineEdit::textChanged, this, [&state, name](const QString& text) {
            state.setText(name, text.toStdString(), app::ChangeOrigin::User);
        });
    } else if (auto* tabs = qobject_cast<QTabWidget*>(control)) {
        connect(tabs, &QTabWidget::currentChanged, this,
                [&state, name](int index) { state.setSelectedIndex(name, index, app::ChangeOrigin::User); });
    }
}

// Runs every 10 ms and also from the statistics timer: it drives the core's timers, takes the
// flashes counted since the last call, then repaints the lamps.
void TMainForm::flashLeds()
{
    m_core->serviceTimers();
    m_core->takeRxFlashes();
    m_core->takeTxFlashes();
    const bool armed = m_core->areActivityLedsArmed();
    const char* idle = armed ? kLedArmed : kLedOff;
    // A lamp that is off shows the idle look, dark green when armed and black otherwise; a lamp
    // that is on is red when the core marks it red, else bright green.
    const auto paint = [idle](QLabel* led, const MainWindowCore::Led& state) {
        const char* style = !state.on ? idle : state.red ? kLedRed : kLedLit;
        // The style sheet is set only when it changes, so that the labels are not restyled at
        // every tick.
        if (led->styleSheet() != style)
            led->setStyleSheet(style);
    };
    paint(m_rxLed, m_core->rxLed());
    paint(m_txLed, m_core->txLed());
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    // The question is asked once: after a yes, the retry below re-enters here without asking
    // again.
    if (!m_closeConfirmed && !m_core->formCloseQuery()) {
        event->ignore();
        return;
    }
    m_closeConfirmed = true;
    // An import or a scan serves the window's events while it runs: it is stopped, and the close
    // goes on once it has ended, so that nothing of it follows the close sequence.
    if (m_core->isImportOrScanRunning()) {
        m_core->stopImportOrScanForClose();
        // The retry timer is made once; every 20 ms it checks whether the import or scan has
        // ended, then calls close() again, which comes back into this method.
        if (m_closeRetry == nullptr) {
            m_closeRetry = new QTimer(this);
            m_closeRetry->setObjectName("m_pTimerCloseRetry");
            m_closeRetry->setInterval(20);
            connect(m_closeRetry, &QTimer::timeout, this, [this] {
                if (m_core->isImportOrScanRunning())
                    return;
                m_closeRetry->stop();
                close();
            });
        }
        m_closeRetry->start();
        event->ignore();
        return;
    }
    // The core's close sequence runs only once, even if the close event arrives again.
    if (!m_closing) {
        m_closing = true;
        m_statTimer->stop();
        m_core->formClose();
    }
    event->accept();
}

void TMainForm::bindInfoForm()
{
    // Needs the File menu and the Exit action from buildMenus().
    QMenu* file = findChild<QMenu*>("m_pMenuFile");
    QAction* exit = action("m_pActionExit");
    QAction* save = makeAction("m_pActionSaveInfo", "Save Info Tree...", nullptr);
    QAction* print = makeAction("m_pActionPrintInfo", "&Print Info window", nullptr);
    print->setShortcut(QKeySequence("Ctrl+P"));
    // Save and Print go just above Exit, with a separator between them and Exit.
    file->insertAction(exit, save);
    file->insertAction(exit, print);
    file->insertSeparator(exit);
    connect(save, &QAction::triggered, this, [this] { actionSaveInfoTree(); });
    connect(print, &QAction::triggered, this, [this] { actionPrintInfo(); });

    QMenu* view = findChild<QMenu*>("m_pMenuView");
    QAction* viewData = makeAction("m_pActionViewData", "View &Information", view);
    viewData->setShortcut(QKeySequence("Ctrl+I"));
    viewData->setCheckable(true);
    connect(viewData, &QAction::triggered, this, [this] { actionViewData(); });
    QToolBar* bar = addToolBar("View");
    bar->setObjectName("m_pToolBarView");
    m_pToolButtonViewData = new QToolButton(bar);
    m_pToolButtonViewData->setObjectName("m_pToolButtonViewData");
    // The button is the action's: it stays down while the window is shown.
    m_pToolButtonViewData->setDefaultAction(viewData);
    bar->addWidget(m_pToolButtonViewData);

    // Print and Save are usable only while View Information is checked, that is while the window
    // is shown.
    auto followButton = [this] {
        const bool down = action("m_pActionViewData")->isChecked();
        action("m_pActionPrintInfo")->setEnabled(down);
        action("m_pActionSaveInfo")->setEnabled(down);
    };
    // Run once now, so both actions start disabled while the window is not yet shown.
    followButton();
    // Closing the window by its frame or by Escape releases the button.
    m_infoForm->setCloseHandler([this, followButton] {
        action("m_pActionViewData")->setChecked(false);
        followButton();
    });
    // Connected to toggled, which fires on every change of the check, including the visibility
    // handler's, so Print and Save always follow the button.
    connect(viewData, &QAction::toggled, this, followButton);
    // The program hides the window too (a configuration closed): the button goes up with it.
    m_infoForm->setVisibilityHandler(
        [this](bool shown) { action("m_pActionViewData")->setChecked(shown); });
    m_infoForm->setLinkCounters([this] {
        const CommsStatistics& statistics = m_core->services().statistics;
        TInfoForm::LinkCounters counters;
        // Both counts come from the core's link statistics; the no-reply count is entry 0 of the
        // Errors array.
        counters.received = statistics.getRxCount();
        counters.transmitted = statistics.getTxCount();
        counters.noReplies = statistics.getArrayCount(CommsStatistics::Errors, 0);
        return counters;
    });
}

void TMainForm::actionViewData()
{
    // The logic hides the other tool windows first where the settings ask for it.
    m_core->actionViewData();
    // The check follows whether the window is really shown, so a refused or cancelled show leaves
    // the button up.
    action("m_pActionViewData")->setChecked(m_infoForm->isWindowShown());
}

void TMainForm::actionSaveInfoTree()
{
    m_core->actionSaveInfoTree();
}

void TMainForm::actionPrintInfo()
{
    m_core->actionPrintInfo();
}

void TMainForm::bindReplayAndScans()
{
    // HDLC recording: both handlers invert the check mark themselves.
    QMenu* mode = findChild<QMenu*>("m_pMenuMode");
    QToolBar* modeBar = findChild<QToolBar*>("m_pToolBarMode");
    // The core's handlers flip the check themselves, so the state first gets the value from before
    // the click. Worked case: a click on an unchecked action gives checked true, the state is set
    // to false, and the handler turns it true.
    const auto toggle = [this](const char* name, void (MainWindowCore::*handler)()) {
        QAction* a = action(name);
        const std::string stateName = name;
        connect(a, &QAction::triggered, this, [this, stateName, handler](bool checked) {
            m_core->windowState().setChecked(stateName, !checked, app::ChangeOrigin::User);
            (m_core.get()->*handler)();
            mirrorState();
        });
    };
    // HDLC Record is on the Mode menu and on its toolbar.
    QAction* record = makeAction("m_pActionRecord", "HDLC Record", mode);
    record->setCheckable(true);
    record->setShortcut(QKeySequence("Ctrl+Alt+R"));
    modeBar->addAction(record);
    toggle("m_pActionRecord", &MainWindowCore::actionRecord);
    // Log HDLC has no visible menu item: its short-cut works on the window.
    QAction* logHdlc = makeAction("m_pLinkWriteLog", "Log &HDLC", nullptr);
    logHdlc->setCheckable(true);
    logHdlc->setShortcut(QKeySequence("Ctrl+L"));
    addAction(logHdlc);
    toggle("m_pLinkWriteLog", &MainWindowCore::actionLogHdlc);
    // The initial check comes from the stored state, not from the action's default.
    record->setChecked(m_core->windowState().isChecked("m_pActionRecord"));

    // The step button steps on its click and repeats while it is held down.
    m_pToolButtonStep = new QToolButton(modeBar);
    m_pToolButtonStep->setObjectName("m_pToolButtonStep");
    m_pToolButtonStep->setDefaultAction(action("m_pActionStep"));
    modeBar->insertWidget(action("m_pActionStop"), m_pToolButtonStep);
    modeBar->removeAction(action("m_pActionStep"));
    m_pTimerStep = new QTimer(this);
    m_pTimerStep->setObjectName("m_pTimerStep");
    // The timer fires as often as the event loop allows; each tick serves the core's step timer
    // and stops once the core reports it off.
    m_pTimerStep->setInterval(1);
    connect(m_pTimerStep, &QTimer::timeout, this, [this] {
        m_core->serviceStepTimer();
        if (!m_core->isStepTimerOn())
            m_pTimerStep->stop();
        mirrorState();
    });
    // Pressing steps through the core and starts the repeat; releasing stops both.
    connect(m_pToolButtonStep, &QToolButton::pressed, this, [this] {
        m_core->stepButtonDown();
        m_pTimerStep->start();
    });
    connect(m_pToolButtonStep, &QToolButton::released, this, [this] {
        m_core->stepButtonUp();
        m_pTimerStep->stop();
    });

    QMenu* file = findChild<QMenu*>("m_pMenuFile");
    // Needs bindInfoForm() to have run: the import and close entries go just above Save Info Tree,
    // with a separator below them.
    QAction* before = action("m_pActionSaveInfo");
    QAction* import = makeAction("m_pActionImportHDLC", "Import HDLC Trace File", nullptr);
    QAction* close = makeAction("m_pActionCloseHDLC", "Close HDLC Trace File", nullptr);
    file->insertAction(before, import);
    file->insertAction(before, close);
    file->insertSeparator(before);
    connect(import, &QAction::triggered, this, [this] {
        m_core->actionImportHdlc();
        mirrorState();
    });
    connect(close, &QAction::triggered, this, [this] {
        m_core->actionCloseHdlc();
        mirrorState();
    });

    QMenu* link = findChild<QMenu*>("m_pMenuLink");
    link->addSeparator();
    QAction* scan = makeAction("m_pActionSlaveAutoScan", "Auto Scan", link);
    scan->setShortcut(QKeySequence("Ctrl+N"));
    modeBar->addAction(scan);
    connect(scan, &QAction::triggered, this, [this] {
        m_core->actionSlaveAutoScan();
        mirrorState();
    });

    QMenu* view = findChild<QMenu*>("m_pMenuView");
    m_pSelectSccDevice = view->addMenu("Select Serial Device");
    m_pSelectSccDevice->setObjectName("m_pSelectSccDevice");
    // The menu is rebuilt each time it opens, and once now so that it has items from the start.
    connect(m_pSelectSccDevice, &QMenu::aboutToShow, this, [this] { rebuildSelectSccDevice(); });
    rebuildSelectSccDevice();
}

void TMainForm::rebuildSelectSccDevice()
{
    // The core refreshes its list of adapters before the menu is built from it.
    m_core->rebuildSelectSccDeviceMenu();
    m_pSelectSccDevice->clear();
    // The first entry only shows the current device and cannot be clicked.
    QAction* current = m_pSelectSccDevice->addAction(q(m_core->currentDeviceText()));
    current->setObjectName("CurrentDevice");
    current->setEnabled(false);
    for (const MainWindowCore::AdapterMenuItem& item : m_core->adapterMenuItems()) {
        QAction* choice = m_pSelectSccDevice->addAction(q(item.text));
        choice->setData(item.tag);
        const std::int32_t kind = item.kind;
        const std::int32_t tag = item.tag;
        // The adapter is replaced after the menu has closed.
        connect(choice, &QAction::triggered, this, [this, kind, tag] {
            QMetaObject::invokeMethod(
                this,
                [this, kind, tag] {
                    // Kind 4 passes the item's tag to its handler, kind 3 calls its own handler,
                    // and any other kind calls the remaining one.
                    if (kind == 4)
                        m_core->selectMicroGateClick(tag);
                    else if (kind == 3)
                        m_core->selectSl3612Click();
                    else
                        m_core->selectHd717Click();
                    mirrorState();
                },
                Qt::QueuedConnection);
        });
    }
}

// ---- Command panels: the request tabs, the Engineers Terminal tab and its menu

void TMainForm::buildCommandTabs()
{
    // The panels work on the core, so they are reset before the core in the destructor.
    m_commandPanels = std::make_unique<PanelSet>(*m_core);
    PanelSet& panels = *m_commandPanels;
    app::WindowState& state = m_core->windowState();
    // Finds a page made by buildTabs() by its object name; a missing page gives null.
    const auto page = [this](const char* name) { return m_tabs->findChild<QWidget*>(name); };
    tabs::buildOutstationRequestsTab(page("m_pTabSheetTpr"), panels, state);
    tabs::buildLccTprRequestsTab(page("m_pTabSheetLcc"), panels, state);
    tabs::buildInstLccRequestsTab(page("m_pTabSheetIns"), panels, state);
    tabs::buildIpRequestsTab(page("m_pTabSheetInstOs"), panels, state);
    tabs::buildEngineersTerminalTab(page("m_pTabSheetEt"), panels, state);

    // The tab captions follow the OAL forms.
    for (const std::string_view caption : {PanelOutstationRequests::kPage, PanelIpRequests::kPage}) {
        const std::string key(caption);
        // The page's name is the part of the state key before its first dot, so a key "X.Y" names
        // page "X"; a key with no dot uses the whole key.
        const QString pageName = QString::fromStdString(key.substr(0, key.find('.')));
        const auto show = [this, key, pageName, &state] {
            if (QWidget* w = m_tabs->findChild<QWidget*>(pageName))
                m_tabs->setTabText(m_tabs->indexOf(w), QString::fromStdString(state.get(key).caption));
        };
        // Shown once now, then again whenever the state reports a caption change for this key.
        show();
        // The observer ids are kept so that the destructor can remove them before the core goes.
        m_stateObservers.push_back(state.addObserver(
            [key, show](const std::string& changed, app::PropertySet what, app::ChangeOrigin) {
                // Any other property of the same key, or a caption of another key, is ignored.
                if (changed == key && (what & app::kCaption) != 0)
                    show();
            }));
    }

    // "En&g T" drops down the terminal's line: rate and COM port, each a radio group.
    PanelEngineersTerminal& terminal = panels.engineersTerminal();
    // The items are in no QActionGroup, so which rate and which port show checked comes only from
    // the window state.
    auto* menu = new QMenu(this);
    menu->setObjectName("m_pPopupMenuEngTerm");
    struct Item {
        const char* name;
        const char* caption;
        void (PanelEngineersTerminal::*handler)();
    };
    const Item rates[] = {{"m_pET2400Baud", "&2400 Baud", &PanelEngineersTerminal::ET2400BaudClick},
                          {"m_pET4800Baud", "&4800 Baud", &PanelEngineersTerminal::ET4800BaudClick},
                          {"m_pET9600Baud", "&9600 Baud", &PanelEngineersTerminal::ET9600BaudClick}};
    const Item ports[] = {{"m_pCOM1", "Com &1", &PanelEngineersTerminal::COM1Click},
                          {"m_pCOM2", "Com &2", &PanelEngineersTerminal::COM2Click},
                          {"m_pCOM3", "Com &3", &PanelEngineersTerminal::COM3Click},
                          {"m_pCOM4", "Com &4", &PanelEngineersTerminal::COM4Click}};
    // One generic lambda serves both arrays, whatever their length.
    const auto addItems = [&](const auto& items) {
        for (const Item& item : items) {
            QAction* a = makeAction(item.name, item.caption, menu);
            a->setCheckable(true);
            const auto handler = item.handler;
            connect(a, &QAction::triggered, this, [&terminal, handler] { (terminal.*handler)(); });
            // Each item's stored check is applied as soon as the action exists.
            applyWindowState(item.name);
        }
    };
    addItems(rates);
    menu->addSeparator();
    addItems(ports);
    auto* engT = new QToolButton(this);
    engT->setObjectName("m_pToolButtonEngT");
    engT->setText("En&g T");
    engT->setToolTip("Engineers Terminal Menu");
    engT->setMenu(menu);
    engT->setPopupMode(QToolButton::InstantPopup);
    // The button joins the mode toolbar only when the toolbar is found.
    if (auto* bar = findChild<QToolBar*>("m_pToolBarMode"))
        bar->addWidget(engT);
}
// ---- end of the command panels block
// ---- Script runs, the event-log view and filters, the alert options ----

QAction* TMainForm::makeLogAction(std::string_view objectName, const QString& caption,
                                  QMenu* menu, bool checkable, std::function<void()> handler)
{
    auto* created = new QAction(caption, this);
    created->setObjectName(q(std::string(objectName)));
    created->setCheckable(checkable);
    if (menu != nullptr)
        menu->addAction(created);
    // Registered like makeAction()'s actions, so applyWindowState() and action() find it by name.
    m_actions[std::string(objectName)] = created;
    // The window state keeps the mark until the logic inverts it; the mirror then shows it.
    connect(created, &QAction::triggered, this, [this, handler = std::move(handler)] {
        handler();
        mirrorState();
    });
    return created;
}

void TMainForm::bindLogMenus()
{
    // The script window draws through the core's script painter and is deleted before the core in
    // the destructor.
    m_scriptForm = new TFormScript(m_core->scriptPainter(), this);
    m_logWindows = std::make_unique<LogWindowsPort>(*this);
    // The port is owned by the window and handed to the core by reference.
    m_core->setLogWindows(*m_logWindows);
    // The lambdas below keep this reference to the core, which is the last part the destructor
    // deletes.
    MainWindowCore& core = *m_core;
    // Closing the script window by its frame or by Escape releases its button.
    m_scriptForm->setOnClose(
        [&core] { core.windowState().setChecked("m_pToolButtonViewScript", false); });

    // Run Script beside Halt Script.
    QMenu* file = findChild<QMenu*>("m_pMenuFile");
    QAction* run = makeLogAction("m_pActionRunScript", "&Run Script", nullptr, false,
                                 [&core] { core.actionRunScript(); });
    // Run Script goes just above Halt Script, and the log file name just above Exit.
    file->insertAction(action("m_pActionHaltScript"), run);
    QAction* logName = makeLogAction("m_pActionLogFilename", "C&hange Log Filename...", nullptr,
                                     false, [&core] { core.actionLogFilename(); });
    file->insertAction(action("m_pActionExit"), logName);

    // The View menu's event-log part goes before what the menu already holds.
    QMenu* view = findChild<QMenu*>("m_pMenuView");
    // An empty View menu has no first action, and insertActions() then adds the log part at the
    // end.
    QAction* first = view->actions().isEmpty() ? nullptr : view->actions().first();
    // The actions are gathered in this unshown menu, then moved in front of the View menu's own.
    auto* top = new QMenu(this);  // built apart, then moved in front
    makeLogAction("m_pActionViewDescription", "View &Description", top, true,
                  [&core] { core.actionViewDescription(); });
    makeLogAction("m_pActionViewHexadecimal", "View &Hexadecimal", top, true,
                  [&core] { core.actionViewHexadecimal(); });
    makeLogAction("m_pViewFilterOnAddress", "&Filter on Address", top, true,
                  [&core] { core.actionFilterOnAddress(); })
        ->setShortcut(QKeySequence("Ctrl+F"));
    QMenu* type = top->addMenu("Filter on &Type");
    type->setObjectName("m_pMenuFilterType");
    makeLogAction("m_pActionFilterShowAll", "Sho&w All", type, false,
                  [&core] { core.actionFilterShowAll(); });
    makeLogAction("m_pActionFilterHideAll", "&Hide All", type, false,
                  [&core] { core.actionFilterHideAll(); });
    type->addSeparator();
    // Maps each filter menu name to its submenu, with the Type menu itself under its own name.
    std::map<std::string_view, QMenu*> menus;
    menus["m_pMenuFilterType"] = type;
    QAction* systemSeparator = nullptr;
    for (const auto& [name, caption] : MainWindowCore::filterMenus()) {
        if (name == "m_pMenuFilterAlerts")
            type->addSeparator();
        QMenu* sub = type->addMenu(q(std::string(caption)));
        sub->setObjectName(q(std::string(name)));
        menus[name] = sub;
        // The separator goes before the first submenu only, so the Type menu's own filter rows can
        // be put above the submenus.
        if (systemSeparator == nullptr)
            systemSeparator = type->insertSeparator(sub->menuAction());
    }
    for (const MainWindowCore::FilterRow& row : MainWindowCore::filterTable()) {
        // operator[] gives null for a name not in the map, and a row with no menu gets no menu
        // entry at all.
        QMenu* menu = row.menu.empty() ? nullptr : menus[row.menu];
        const std::string name(row.action);
        QAction* filter = makeLogAction(row.action, q(std::string(row.text)), nullptr, true,
                                        [&core, name] { core.executeFilterAction(name); });
        // Filters of the Type menu itself go above that first separator; those of a submenu are
        // appended to it.
        if (menu == type)
            type->insertAction(systemSeparator, filter);
        else if (menu != nullptr)
            menu->addAction(filter);
    }
    // The alert actions, in their menu's order; the alert window's filter menu shares them.
    QMenu* alerts = menus["m_pMenuFilterAlerts"];
    // The alert actions are made first without a menu, then placed in the order below.
    for (const MainWindowCore::AlertRow& row : MainWindowCore::alertTable()) {
        const std::string name(row.action);
        makeLogAction(row.action, q(std::string(row.caption)), nullptr, true,
                      [&core, name] { core.executeFilterAction(name); });
    }
    // The null entries mark separators in the Alerts menu and in the list given to the alert
    // window, so both show the same groups.
    const char* alertOrder[] = {"m_pActionFrameRejects", "m_pActionInvalidFrames", nullptr,
                                "m_pActionTXFailures",   "m_pActionRXFailures",
                                "m_pActionTXErrors",     "m_pActionRXTimeouts",   nullptr,
                                "m_pActionBadMessages",  "m_pActionUnverifiedMessages"};
    QList<QAction*> alertActions;
    for (const char* name : alertOrder) {
        if (name == nullptr) {
            alerts->addSeparator();
            alertActions.push_back(nullptr);
        } else {
            alerts->addAction(action(name));
            alertActions.push_back(action(name));
        }
    }
    alerts->addSeparator();
    makeLogAction("m_pActionClearAlerts", "Clear System Alerts", alerts, false,
                  [&core] { core.actionClearAlerts(); });
    // No menu item: the check mark decides how the frame filters treat the monitor.
    QAction* atSource = makeAction("m_pActionFilterFramesAtDevice", "Filter frames at source",
                                   nullptr);
    // Never shown; the action exists only to hold its check in the window state.
    atSource->setCheckable(true);
    atSource->setVisible(false);

    top->addSeparator();
    makeLogAction("m_pActionAutoScroll", "&Auto Scroll", top, true,
                  [&core] { core.actionAutoScroll(); })
        ->setShortcut(QKeySequence("Ctrl+A"));
    makeLogAction("m_pActionRefresh", "Refresh", top, false, [&core] { core.actionRefresh(); })
        ->setShortcut(QKeySequence("Ctrl+T"));
    makeLogAction("m_pActionDeleteLogs", "Cl&ear Log Screen", top, false,
                  [&core] { core.actionDeleteLogs(); })
        ->setShortcut(QKeySequence("Ctrl+D"));
    top->addSeparator();
    // The View Information action from bindInfoForm() is moved here next to View Script.
    top->addAction(action("m_pActionViewData"));
    QAction* viewScript = makeLogAction("m_pActionViewScript", "View &Script", top, false,
                                        [&core] { core.actionViewScript(); });
    viewScript->setShortcut(QKeySequence("Ctrl+V"));
    // The button stays down while the window is shown; the logic sets it, a click runs the action.
    auto* scriptButton = new QToolButton(this);
    scriptButton->setObjectName("m_pToolButtonViewScript");
    scriptButton->setText("View &Script");
    scriptButton->setCheckable(true);
    // A click triggers the action; the button's pressed state is set by the window state, since
    // its name is mirrored and its enabling follows the action's.
    connect(scriptButton, &QToolButton::clicked, viewScript, &QAction::trigger);
    if (auto* bar = findChild<QToolBar*>("m_pToolBarView"))
        bar->addWidget(scriptButton);
    makeLogAction("m_pActionViewAlertDialog", "View Alerts", top, true,
                  [&core] { core.actionViewAlerts(); });
    top->addSeparator();
    makeLogAction("m_pActionViewMsgQueue", "View HDLC Message Queue", top, false,
                  [&core] { core.actionViewMsgQueue(); });
    makeLogAction("m_pActionClearMsgQueue", "Reset HDLC Message Queue", top, false,
                  [&core] { core.actionClearMsgQueue(); });
    top->addSeparator();
    // The gathered actions are moved in front of what the View menu held before.
    view->insertActions(first, top->actions());

    // The alert window: its filter menu, its Synchronise button and its own closing.
    m_guiDialogs->alertForm().setFilterActions(alertActions);
    // The 64-bit sequence is split into its low and high 32 bits: 5 times 2 to the 32nd plus 2
    // gives 2 and 5.
    m_guiDialogs->setOnSynchronise([&core](std::uint64_t sequence) {
        core.synchroniseAlertLogs(static_cast<std::uint32_t>(sequence),
                                  static_cast<std::uint32_t>(sequence >> 32));
    });
    // Clearing the alerts makes the core refresh every control's state.
    m_guiDialogs->setOnCleared([&core] { core.updateInterface(); });
    // Showing or hiding the alert window sets the check of its View menu action.
    m_guiDialogs->setOnShown([&core](bool shown) {
        core.windowState().setChecked("m_pActionViewAlertDialog", shown);
    });

    // The event list's context menu is the View menu.
    QListView* list = m_logView->listBox();
    // A right click on the event list pops up the View menu at the clicked point, mapped from the
    // list's viewport to screen coordinates.
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list, &QWidget::customContextMenuRequested, this,
            [view, list](const QPoint& at) { view->popup(list->viewport()->mapToGlobal(at)); });
}
