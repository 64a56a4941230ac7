/*
 * Makes each form once and parents every form but the splash to the main window. Each call is a
 * blocking step: it prepares the form from the arguments, runs exec, and reads the values back
 * only when the result is kResultOk, else returns nothing. A handler given to a modal form for one
 * call is cleared once exec returns, so it cannot run during a later use of the form. The QPointer
 * members become null when a form is freed elsewhere, and the destructor relies on that.
 */
#include "Gui/GuiDialogs.h"

#include "Gui/TAboutForm.h"
#include "Gui/TAlertForm.h"
#include "Gui/TFormInput.h"
#include "Gui/TFormLccMode.h"
#include "Gui/TFormMsgDlg.h"
#include "Gui/TFormSelectManufacture.h"
#include "Gui/TFormStatistics.h"
#include "Gui/TFormStlBaudRateSet.h"
#include "Gui/TFormTestStats.h"
#include "Gui/TOptionsForm.h"
#include "Gui/TProtocolOptionForm.h"
#include "Gui/TSplashDialog.h"
// The reply editors and fault dialogs.
#include "Gui/TFormAutoAlert.h"
#include "Gui/TFormClearFault.h"
#include "Gui/TFormDevMod.h"
#include "Gui/TFormDraskAlert.h"
#include "Gui/TFormExtStatus.h"
#include "Gui/TFormFaultOptions.h"
#include "Gui/TFormNewFault.h"
#include "Gui/TFormStationStatus.h"
#include "Gui/TFormTrafficData.h"
#include "Gui/TOSControlSelectForm.h"
#include "Gui/TOSSelectForm.h"
#include "Gui/TSiteDataSelectForm.h"
#include "Gui/TTransponderForm.h"

// The splash has no parent, so it is a top-level window of its own, apart from the main window.
GuiDialogs::GuiDialogs(QWidget* mainWindow, IniParser& settings, AlertLogger& alertLogger,
                       const CommsStatistics& statistics, std::string executablePath)
    : m_options(new TOptionsForm(mainWindow, settings)),
      m_alert(new TAlertForm(mainWindow, alertLogger)),
      m_about(new TAboutForm(mainWindow, std::move(executablePath))),
      m_statistics(new TFormStatistics(mainWindow, statistics)),
      m_testStats(new TFormTestStats(mainWindow)),
      m_splash(new TSplashDialog(nullptr)),
      m_message(new TFormMsgDlg(mainWindow)),
      m_input(new TFormInput(mainWindow)),
      m_protocol(new TProtocolOptionForm(mainWindow)),
      m_baudRates(new TFormStlBaudRateSet(mainWindow)),
      m_manufacturer(new TFormSelectManufacture(mainWindow)),
      m_lccMode(new TFormLccMode(mainWindow)),
      m_transponder(new TTransponderForm(mainWindow)),
      m_outstation(new TOSSelectForm(mainWindow)),
      m_outstationControl(new TOSControlSelectForm(mainWindow)),
      m_siteData(new TSiteDataSelectForm(mainWindow))
{
    // The reply editors and fault dialogs.
    m_devMod = new TFormDevMod(mainWindow);
    m_extStatus = new TFormExtStatus(mainWindow);
    m_draskAlert = new TFormDraskAlert(mainWindow);
    m_trafficData = new TFormTrafficData(mainWindow);
    m_autoAlert = new TFormAutoAlert(mainWindow);
    m_stationStatus = new TFormStationStatus(mainWindow);
    m_newFault = new TFormNewFault(mainWindow);
    m_faultOptions = new TFormFaultOptions(mainWindow);
    m_clearFault = new TFormClearFault(mainWindow);
}

// A QPointer reads null once its form is gone, and deleting null does nothing, so forms already
// freed with the main window are skipped.
GuiDialogs::~GuiDialogs()
{
    // Whatever the main window has not already freed.
    delete m_options.data();
    delete m_alert.data();
    delete m_about.data();
    delete m_statistics.data();
    delete m_testStats.data();
    delete m_splash.data();
    delete m_message.data();
    delete m_input.data();
    delete m_protocol.data();
    delete m_baudRates.data();
    delete m_manufacturer.data();
    delete m_lccMode.data();
    // The reply editors and fault dialogs.
    delete m_devMod.data();
    delete m_extStatus.data();
    delete m_draskAlert.data();
    delete m_trafficData.data();
    delete m_autoAlert.data();
    delete m_stationStatus.data();
    delete m_newFault.data();
    delete m_faultOptions.data();
    delete m_clearFault.data();
    delete m_transponder.data();
    delete m_outstation.data();
    delete m_outstationControl.data();
    delete m_siteData.data();
}

int GuiDialogs::editOptions()
{
    // The form's modal result is returned as it stands.
    return m_options->exec();
}

void GuiDialogs::enableIntervalEdits(bool on)
{
    m_options->enableIntervalEdits(on);
}

void GuiDialogs::showAbout()
{
    m_about->exec();
}

void GuiDialogs::showLinkStatistics()
{
    // Modeless: show returns at once, and raise brings a window that is already open to the front.
    m_statistics->show();
    m_statistics->raise();
}

void GuiDialogs::showTestStatistics()
{
    m_testStats->show();
    m_testStats->raise();
}

int GuiDialogs::showMessage(bool warning, const std::string& caption, const std::string& text)
{
    // The single message form is refilled before each exec, so no text carries over from an
    // earlier message.
    m_message->setMessage(warning, caption, text);
    return m_message->exec();
}

std::optional<std::string> GuiDialogs::askInput(const std::string& caption,
                                                const std::string& prompt,
                                                const std::string& defaultText, int timeoutMs,
                                                std::function<void()> onStop)
{
    // Every setting is rewritten before exec, because the one form is reused and would otherwise
    // keep the caption, text, time-out and handler of the previous call.
    m_input->setCaption(caption);
    m_input->setPrompt(prompt);
    m_input->setInputText(defaultText);
    m_input->setTimeoutMs(timeoutMs);
    m_input->setOnStopScript(std::move(onStop));
    const int result = m_input->exec();
    // Cleared after exec, so this call's stop handler cannot run once the call is over.
    m_input->setOnStopScript(nullptr);
    if (result != TFormInput::kResultOk)
        return std::nullopt;
    // Only kResultOk gives the text that is in the form when it closes.
    return m_input->inputText();
}

std::optional<int> GuiDialogs::chooseProtocol(int purpose)
{
    if (m_protocol->exec() != TProtocolOptionForm::kResultOk)
        return std::nullopt;
    // purpose reaches the form only after OK, when the answer is read.
    return m_protocol->getProtocol(purpose);
}

std::optional<GuiDialogs::BaudRates> GuiDialogs::chooseStlBaudRates(const BaudRates& reported)
{
    // The reported rates go to the form before exec; the chosen rates are read only after OK.
    m_baudRates->selectReportedRates(reported);
    if (m_baudRates->exec() != TFormStlBaudRateSet::kResultOk)
        return std::nullopt;
    BaudRates rates{};
    // rates[0] to rates[4] follow the order of BaudRates: ETR, upstream, downstream 1, downstream
    // 2, OAL.
    m_baudRates->getRates(rates[0], rates[1], rates[2], rates[3], rates[4]);
    return rates;
}

std::optional<bool> GuiDialogs::chooseMessageSet(std::function<void(int)> onChoice)
{
    // The choice handler is set only while exec runs, and it is cleared whatever the result.
    m_manufacturer->setOnChoice(std::move(onChoice));
    const int result = m_manufacturer->exec();
    m_manufacturer->setOnChoice(nullptr);
    if (result != TFormSelectManufacture::kResultOk)
        return std::nullopt;
    return m_manufacturer->getSelection();
}

std::optional<std::uint8_t> GuiDialogs::chooseLccMode(const LCC& lcc)
{
    m_lccMode->setup(lcc);
    if (m_lccMode->exec() != TFormLccMode::kResultOk)
        return std::nullopt;
    // mode starts at 0, so 0 is returned if getMode leaves it unchanged.
    std::uint8_t mode = 0;
    m_lccMode->getMode(mode);
    return mode;
}

// These accessors hand out the forms themselves, for callers that need more than the select calls
// offer.
TTransponderForm& GuiDialogs::transponderForm()
{
    return *m_transponder;
}

TOSSelectForm& GuiDialogs::outstationForm()
{
    return *m_outstation;
}

TOSControlSelectForm& GuiDialogs::outstationControlForm()
{
    return *m_outstationControl;
}

TSiteDataSelectForm& GuiDialogs::siteDataForm()
{
    return *m_siteData;
}

std::optional<DeviceSelection> GuiDialogs::selectDevice(const LCC& lcc, const DeviceSetup& setup)
{
    // An Instation setup passes only setup.value; any other kind also passes listEnabled.
    if (setup.kind == DeviceSetup::Kind::Instation)
        m_transponder->setupForInstation(lcc, setup.value);
    else
        m_transponder->setupForMode(lcc, setup.value, setup.listEnabled);
    // With secondChoiceOnly, the LCC-TPR link choice is cleared before the form is shown.
    if (setup.secondChoiceOnly)
        m_transponder->selectLccTprLink(false);
    if (m_transponder->exec() != TTransponderForm::kResultOk)
        return std::nullopt;
    DeviceSelection selection;
    // The three answers are read after OK, in this order.
    selection.firstChoice = m_transponder->isLccTprLinkSelected();
    selection.secondChoice = m_transponder->isTprOsLinkSelected();
    selection.listAddress = m_transponder->getSelectedAddress(true);
    return selection;
}

std::optional<std::uint8_t> GuiDialogs::selectOutstation(const OutstationFill& fill)
{
    // Each kind needs its own model pointer; when that pointer is null, the call returns nothing
    // without showing the form.
    switch (fill.kind) {
    case OutstationFill::Kind::Configured:
        if (fill.transponder == nullptr)
            return std::nullopt;
        m_outstation->fillStaticOutstations(*fill.transponder, fill.allowAll);
        break;
    case OutstationFill::Kind::Simulated:
        if (fill.transponder == nullptr)
            return std::nullopt;
        m_outstation->fillDynamicOutstations(*fill.transponder, fill.allowAll);
        break;
    case OutstationFill::Kind::OfLccTransponder:
        if (fill.lcc == nullptr)
            return std::nullopt;
        m_outstation->fillLccOutstations(*fill.lcc, fill.transponderAddress, fill.allowAll);
        break;
    }
    if (m_outstation->exec() != TOSSelectForm::kResultOk)
        return std::nullopt;
    // The address is read only after OK.
    return m_outstation->getSelectedAddress();
}

std::optional<OutstationControlSelection> GuiDialogs::selectOutstationControl()
{
    if (m_outstationControl->exec() != TOSControlSelectForm::kResultOk)
        return std::nullopt;
    OutstationControlSelection selection;
    // No input is given; the form keeps whatever state earlier uses left in it.
    selection.useDefault = m_outstationControl->isDefaultChecked();
    selection.ticks = m_outstationControl->ticks();
    return selection;
}

std::optional<SiteDataSelection> GuiDialogs::selectSiteData(const SiteDataFill& fill)
{
    // The transponder wins when both are given; with neither, the form is not shown.
    if (fill.transponder != nullptr)
        m_siteData->fillSites(*fill.transponder);
    else if (fill.lcc != nullptr)
        m_siteData->fillControlSites(*fill.lcc);
    else
        return std::nullopt;
    if (m_siteData->exec() != TSiteDataSelectForm::kResultOk)
        return std::nullopt;
    SiteDataSelection selection;
    selection.useDefault = m_siteData->isDefaultChecked();
    // getSelection fills addresses and returns a count, which is kept in count.
    selection.count = m_siteData->getSelection(selection.addresses);
    return selection;
}

void GuiDialogs::showNewest()
{
    // The alert calls forward to the single alert form, which stays modeless.
    m_alert->showNewest();
}

void GuiDialogs::showAlerts()
{
    m_alert->show();
}

void GuiDialogs::hideAlerts()
{
    // close hides the alert window; the form object stays in use for later calls.
    m_alert->close();
}

bool GuiDialogs::alertsVisible() const
{
    return m_alert->isVisible();
}

// Unlike the handlers given to modal calls, these stay on the alert form until they are replaced.
void GuiDialogs::setOnSynchronise(std::function<void(std::uint64_t)> handler)
{
    m_alert->setOnSynchronise(std::move(handler));
}

void GuiDialogs::setOnCleared(std::function<void()> handler)
{
    m_alert->setOnCleared(std::move(handler));
}

void GuiDialogs::setOnShown(std::function<void(bool)> handler)
{
    m_alert->setOnShown(std::move(handler));
}

void GuiDialogs::setVersionText(const std::string& text)
{
    m_splash->setVersionText(text);
}

// Splash progress is passed straight to the splash window.
void GuiDialogs::advance(const std::string& text, int percent, std::uint32_t millisecondsPerStep)
{
    m_splash->advance(text, percent, millisecondsPerStep);
}

void GuiDialogs::showSplash()
{
    // The splash has no parent, so showing it does not depend on the main window being visible.
    m_splash->show();
}

void GuiDialogs::closeSplash()
{
    m_splash->close();
}

void GuiDialogs::setTestStatisticsReader(std::function<std::uint64_t(int)> counter,
                                         std::function<double(int)> percentage)
{
    // Both readers are combined into one Reader and kept by the form for its later updates.
    m_testStats->setReader(TFormTestStats::Reader{std::move(counter), std::move(percentage)});
}

// ---- Reply editors and fault dialogs of the simulated devices.

TFormDevMod& GuiDialogs::devModForm()
{
    return *m_devMod;
}

TFormExtStatus& GuiDialogs::extStatusForm()
{
    return *m_extStatus;
}

TFormDraskAlert& GuiDialogs::draskAlertForm()
{
    return *m_draskAlert;
}

TFormAutoAlert& GuiDialogs::autoAlertForm()
{
    return *m_autoAlert;
}

TFormTrafficData& GuiDialogs::trafficDataForm()
{
    return *m_trafficData;
}

TFormStationStatus& GuiDialogs::stationStatusForm()
{
    return *m_stationStatus;
}

TFormFaultOptions& GuiDialogs::faultOptionsForm()
{
    return *m_faultOptions;
}

TFormNewFault& GuiDialogs::newFaultForm()
{
    return *m_newFault;
}

TFormClearFault& GuiDialogs::clearFaultForm()
{
    return *m_clearFault;
}

std::optional<DeviceModificationValues> GuiDialogs::editDeviceModification(
    std::uint8_t softwareModification, std::uint8_t storesTypeNumber)
{
    // The current values are loaded into the form, so Cancel leaves the caller's values untouched.
    m_devMod->setValues(softwareModification, storesTypeNumber);
    if (m_devMod->exec() != TFormDevMod::kResultOk)
        return std::nullopt;
    DeviceModificationValues values;
    // Both values are read back into a fresh result only after OK.
    m_devMod->getValues(values.softwareModification, values.storesTypeNumber);
    return values;
}

std::optional<ExtendedStatus> GuiDialogs::editExtendedStatus(const ExtendedStatus& status,
                                                             const LoopConfiguration& loops)
{
    m_extStatus->setValues(status, loops);
    if (m_extStatus->exec() != TFormExtStatus::kResultOk)
        return std::nullopt;
    // A default-constructed ExtendedStatus is filled by getValues and is kept apart from the
    // status passed in.
    ExtendedStatus edited;
    m_extStatus->getValues(edited);
    return edited;
}

std::optional<DraskAlertChoice> GuiDialogs::chooseDraskAlert(const SiteParameters& sites,
                                                             const SiteControlData& control,
                                                             bool showContinuous)
{
    m_draskAlert->setValues(sites, control, showContinuous);
    if (m_draskAlert->exec() != TFormDraskAlert::kResultOk)
        return std::nullopt;
    DraskAlertChoice choice;
    // All five parts of the choice are read in a single call after OK.
    m_draskAlert->getValues(choice.slot, choice.siteIndex, choice.alertType, choice.alertData,
                            choice.continuous);
    return choice;
}

std::optional<std::uint8_t> GuiDialogs::chooseAutoAlert(std::int32_t alertType)
{
    m_autoAlert->setAlertType(alertType);
    if (m_autoAlert->exec() != TFormAutoAlert::kResultOk)
        return std::nullopt;
    // The selection is narrowed to a byte, so only the low 8 bits are kept; e.g. 300 gives 44.
    return static_cast<std::uint8_t>(m_autoAlert->getSelection());
}

std::optional<TrafficDataValues> GuiDialogs::editTrafficData(
    const Timestamp& time, std::uint16_t configurationCrc, const SiteParameters& sites,
    const SiteControlData& control, const AlgorithmParameters& algorithms)
{
    m_trafficData->setValues(time, configurationCrc, sites, control, algorithms);
    if (m_trafficData->exec() != TFormTrafficData::kResultOk)
        return std::nullopt;
    TrafficDataValues values;
    // getValues also gives locationCount, which bounds the loop below.
    m_trafficData->getValues(values.groupByte, values.selection, values.configurationCrc,
                             values.locationCount, values.isDefault);
    // Only locations for which getSiteValues returns true are kept; e.g. a count of 3 with
    // location 1 failing gives two entries, for locations 0 and 2.
    for (int location = 0; location < values.locationCount; ++location) {
        TrafficLocationValues entry;
        if (m_trafficData->getSiteValues(location, entry.site, entry.lane, entry.speed,
                                         entry.flow1, entry.flow2, entry.flow3, entry.flow4,
                                         entry.headway, entry.occupancy))
            values.locations.push_back(entry);
    }
    return values;
}

std::optional<StationStatus> GuiDialogs::editStationStatus(const StationStatus& status)
{
    m_stationStatus->setValues(status);
    if (m_stationStatus->exec() != TFormStationStatus::kResultOk)
        return std::nullopt;
    StationStatus edited;
    m_stationStatus->getValues(edited);
    return edited;
}

std::optional<FaultOption> GuiDialogs::chooseFaultOption(std::int32_t numberOfFaults)
{
    // The number of faults goes to the form before exec.
    m_faultOptions->enableClear(numberOfFaults);
    if (m_faultOptions->exec() != TFormFaultOptions::kResultOk)
        return std::nullopt;
    // Any OK without Create selected counts as Clear.
    return m_faultOptions->isCreateSelected() ? FaultOption::Create : FaultOption::Clear;
}

std::optional<NewFault> GuiDialogs::createFault(const Transponder* transponder, const LCC* lcc)
{
    // The transponder wins when both are given; with neither, no form is shown.
    if (transponder != nullptr)
        m_newFault->setupTransponder(*transponder);
    else if (lcc != nullptr)
        m_newFault->setupLcc(*lcc);
    else
        return std::nullopt;
    if (m_newFault->exec() != TFormNewFault::kResultOk)
        return std::nullopt;
    NewFault fault;
    m_newFault->getValues(fault.deviceType, fault.deviceAddress, fault.transponderAddress,
                          fault.faultData, fault.faultType);
    return fault;
}

std::optional<FaultToClear> GuiDialogs::chooseFaultToClear(const Transponder* transponder,
                                                           const LCC* lcc)
{
    // Without a transponder, the LCC list is filled with lcc as given, even when it is null; the
    // form is shown in both cases.
    if (transponder != nullptr)
        m_clearFault->fillTransponderFaults(transponder);
    else
        m_clearFault->fillLccFaults(lcc);
    if (m_clearFault->exec() != TFormClearFault::kResultOk)
        return std::nullopt;
    FaultToClear answer;
    std::uint64_t identifier = 0;
    // answer.identifier is set only when getSelectedFault reports a selection; otherwise OK
    // returns the answer as default-constructed.
    if (m_clearFault->getSelectedFault(identifier))
        answer.identifier = identifier;
    return answer;
}
