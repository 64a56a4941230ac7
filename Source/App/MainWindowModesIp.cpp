// The modes that run over TCP/IP with Vesk as the master: Instation-Outstation (6), Instation-LCC
// over IP (8), IP OAL (11), and the TCP/IP road of the Monitor action (IP Monitor, 15).

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "App/MainWindowCore.h"
#include "App/ModeRecords.h"
#include "Configuration/StaticOutstation.h"
#include "Configuration/Transponder.h"

namespace {

// Multiplied by the number of outstations in ipOutstationTimeout: a transponder with 4 outstations
// gets 12000 ms, which startIpStations shows as 12 seconds.
constexpr std::int32_t kIpOutstationTimeoutMs = 3000;  // per configured outstation
// Instation-LCC over IP uses this fixed value whatever the number of transponders, shown as 30
// seconds.
constexpr std::int32_t kIpLccTimeoutMs = 30000;
// The same wait is given to starting the time service in gatewayEmulationStep and to restoring its
// settings in releaseGatewayEmulation.
constexpr int kNtpServiceWaitMs = 5000;
// An NTP or local address equal to this text counts as absent: the NTP question is not asked and
// no local address is added.
constexpr const char* kNotConfigured = "0.0.0.0";

bool isInstationMode(OperatingMode mode)
{
    // The serial InstationLcc is in the set too, so a second press of the Instation action
    // switches off the serial mode as well as the two IP ones.
    return mode == OperatingMode::InstationOutstation || mode == OperatingMode::InstationLcc ||
           mode == OperatingMode::InstationLccIp;
}

// "10.1.2.3:10001" with port "10011" gives "10.1.2.3:10011": at most five characters after the
// first ":" are the port. An address without a port gets the OAL port.
std::string oalAddressOf(const std::string& ipAddress, const std::string& port)
{
    const std::size_t colon = ipAddress.find(':');
    if (colon == std::string::npos)
        return ipAddress + ":" + port;
    const std::size_t rest = std::min<std::size_t>(5, ipAddress.size() - colon - 1);
    return ipAddress.substr(0, colon + 1) + port + ipAddress.substr(colon + 1 + rest);
}

std::int32_t ipOutstationTimeout(const Transponder& transponder)
{
    const std::int32_t outstations = transponder.getNumberOfOutstations();
    // A count of zero or below still gets one outstation's timeout, so the router is never armed
    // with 0 ms.
    return outstations > 0 ? kIpOutstationTimeoutMs * outstations : kIpOutstationTimeoutMs;
}

}  // namespace

std::int32_t MainWindowCore::isGatewayConfiguration() const
{
    // The MCF version stands as the answer; gatewayEmulationStep treats any nonzero value as a
    // gateway configuration.
    return m_lcc.getMcfVersion();
}

NetworkTools& MainWindowCore::networkTools()
{
    return m_options.networkTools != nullptr ? *m_options.networkTools : m_standInNetworkTools;
}

EngineersTerminalLink& MainWindowCore::terminal()
{
    return m_options.terminal != nullptr ? *m_options.terminal : m_etLink;
}

// ---- The Instation action ----

void MainWindowCore::actionModeIns()
{
    // The mode is read before leaveMode runs, so the toggle test below sees the mode that was
    // active when the action fired.
    const OperatingMode left = m_mode;
    if (m_mode != OperatingMode::Off)
        leaveMode(true);
    // A second use switches an instation mode off.
    if (isInstationMode(left)) {
        updateInterface();
        return;
    }
    // An LCC port above zero means the LCC link can also run over IP, which decides the dialog
    // setup and whether a second dialog is needed.
    const bool ipLcc = m_lcc.getLccPort() > 0;
    if (isExtendedInstation()) {
        // With neither an IP LCC link nor an IP configuration there is nothing to choose, so
        // serial Instation-LCC is entered with no dialog.
        if (!ipLcc && !m_ipConfiguration) {
            enterSerialInstationLcc();
            updateInterface();
            return;
        }
        DeviceDialogRequest first;
        first.instation = true;
        first.setup = ipLcc ? 0 : 1;
        first.listEnabled = false;
        const std::optional<DeviceChoice> link = m_dialogs.selectDeviceLink(m_lcc, first);
        if (!link)
            return;
        // The second link is the outstation road with the chosen transponder; the first is the LCC
        // link, serial unless the LCC can be reached over IP.
        if (!link->firstLink) {
            enterInstationOutstationMode(link->transponder);
        } else if (!ipLcc) {
            enterSerialInstationLcc();
        } else {
            // Setup 2 asks only how to reach the LCC: its first link is the serial road, the other
            // the IP one.
            DeviceDialogRequest second;
            second.instation = true;
            second.setup = 2;
            second.listEnabled = false;
            const std::optional<DeviceChoice> lccLink = m_dialogs.selectDeviceLink(m_lcc, second);
            if (!lccLink)
                return;
            if (lccLink->firstLink)
                enterSerialInstationLcc();
            else
                enterInstationLccIpMode();
        }
        updateInterface();
        return;
    }
    // A non-extended instation without an IP configuration enters no mode; any mode left above
    // stays off.
    if (!m_ipConfiguration) {
        updateInterface();
        return;
    }
    DeviceDialogRequest request;
    request.setup = static_cast<int>(OperatingMode::InstationOutstation);
    request.firstLinkOff = true;
    const std::optional<DeviceChoice> choice = m_dialogs.selectDeviceLink(m_lcc, request);
    // A cancelled dialog returns without updateInterface, even when a mode was left above.
    if (!choice)
        return;
    enterInstationOutstationMode(choice->transponder);
    updateInterface();
}

// The serial Instation-LCC entry belongs to the serial modes; until it is bound here the choice
// enters nothing.
void MainWindowCore::enterSerialInstationLcc()
{
    // True asks for a full entry; resumeMode passes false to redo only the link setup.
    enterInstationLccMode(true);
}

// ---- Gateway emulation ----

bool MainWindowCore::gatewayEmulationStep(bool lccLink)
{
    // A nonzero MCF version turns on gateway emulation; without it the step succeeds at once and
    // no adapter or address is touched.
    m_gatewayEmulation = isGatewayConfiguration() != 0;
    if (!m_gatewayEmulation)
        return true;
    const std::optional<std::int32_t> adapter =
        networkTools().selectInterface("IP Gateway Emulation Mode", true, false);
    // Cancelling the adapter choice clears the flag and fails the entry without leaveMode, because
    // nothing has been added yet.
    if (!adapter) {
        m_gatewayEmulation = false;
        return false;
    }
    m_adapterIndex = *adapter;
    const std::string lccAddress = m_lcc.getLccIpAddress();
    const std::string lccMask = m_lcc.getLccSubnetMask();
    const std::string ntpAddress = m_lcc.getNtpIpAddress();
    std::string errorText;

    // Only a configured NTP address with the user's consent starts the time service; answering no
    // goes on without it.
    if (ntpAddress != kNotConfigured &&
        m_dialogs.askYesNo("Start NTP Server?\n\nPlease ensure that the firewall is disabled "
                           "before clicking \"Yes\".\n",
                           "NTP Server")) {
        // The NTP address takes the LCC subnet mask in both roads; a failure is shown and the mode
        // left before the entry fails.
        if (!m_lcc.addNtpIpAddress(m_adapterIndex, ntpAddress, lccMask, errorText)) {
            m_dialogs.messageBox(errorText, "Initialisation Failed", MessageIcon::None);
            leaveMode(true);
            return false;
        }
        eventLog().logSystem("Starting NTP Service...", "Starting NTP Service, Please wait...");
        // Set before the start is tried, so releaseGatewayEmulation also stops the service and
        // removes the NTP address after a failed start.
        m_ntpStarted = true;
        if (!networkTools().configureNtpServer(kNtpServiceWaitMs)) {
            m_dialogs.messageBox("NTP Service is Failed to Start.", "Error", MessageIcon::None);
            leaveMode(true);
            return false;
        }
        eventLog().logSystem("NTP Service is Started", "NTP Service is Started");
    }

    // Instation-LCC over IP (lccLink true) puts the instation address and mask on the adapter;
    // Instation-Outstation puts the LCC's own.
    const std::string localAddress = lccLink ? m_lcc.getInstationIpAddress() : lccAddress;
    const std::string localMask = lccLink ? m_lcc.getInstationSubnetMask() : lccMask;
    if (localAddress != kNotConfigured &&
        !m_lcc.addLccIpAddress(m_adapterIndex, localAddress, localMask, errorText)) {
        m_dialogs.messageBox(errorText, "Initialisation Failed", MessageIcon::None);
        leaveMode(true);
        return false;
    }
    return true;
}

// Leaving (or suspending) a mode gives back what the gateway step took. A time service that will
// not stop is reported, and the leave goes on: the mode must not stay half left.
void MainWindowCore::releaseGatewayEmulation()
{
    // Only gateway emulation added addresses, so only then are they removed; the flags below are
    // cleared on every call.
    if (m_gatewayEmulation) {
        if (m_ntpStarted) {
            eventLog().logSystem("Stopping NTP Service...", "Stopping NTP Service, Please wait...");
            if (!networkTools().restoreNtpSettings(kNtpServiceWaitMs))
                m_dialogs.messageBox("NTP Service is Failed to Stop.", "Error", MessageIcon::None);
            m_lcc.removeNtpIpAddress();
            eventLog().logSystem("NTP Service is Stopped", "NTP Service is Stopped");
        }
        m_ntpStarted = false;
        m_lcc.removeLccIpAddress();
        m_ipSlaveLookup.removeAllLocalAddresses();
    }
    m_gatewayEmulation = false;
    m_ipSimTreeShown = false;
}

void MainWindowCore::logIpStationProblems(const std::vector<std::string>& problems)
{
    // One system entry per station that could not be made; an empty list logs nothing.
    for (const std::string& problem : problems)
        eventLog().logSystem("IP STATION NOT CREATED", problem);
}

// ---- The shared steps of the IP master modes ----

void MainWindowCore::clearForIpMode()
{
    // Stations and lists of any earlier IP mode are deleted before the new mode creates its own;
    // alerts are enabled only after everything is empty.
    m_services.alerts().clear();
    m_dialogs.showNewestAlert();
    m_slaveLookup.clearPollList();
    m_comboAddresses.clear();
    m_comboEndpoints.clear();
    m_ipSimSlaveLookup.deleteAll();
    m_ipSlaveLookup.deleteAll();
    m_services.alerts().enable();
}

void MainWindowCore::enterIpInstationCommon(OperatingMode mode)
{
    if (m_serialDevice)
        m_serialDevice->setStatisticsPaused(false);
    clearForIpMode();
    // Both serial drivers are stopped before the mode changes, so only the IP stations carry
    // traffic afterwards.
    m_commsDriver.stop();
    m_snoopDriver.stop();
    m_mode = mode;
    updateInterface();
}

// The last steps of the IP master modes: the page shows the message timeout armed, and every
// station starts and connects.
void MainWindowCore::startIpStations(std::int32_t timeoutMs, std::string_view timeoutControl,
                                     std::string_view enableControl)
{
    m_router.setMessageTimeout(timeoutMs);
    // Integer division gives whole seconds: 12000 ms shows 12, and a timeout under 1000 ms would
    // show 0.
    m_messageTimeoutShown = timeoutMs / 1000;
    m_windowState.setValue(timeoutControl, timeoutMs / 1000);
    m_windowState.setChecked(enableControl, true);
    m_router.setTimeoutsEnabled(true);
    m_statTimerOn = true;
    armActivityLeds(true);
    // Stations start, router timeouts are reset, and only then do the stations connect.
    m_ipSlaveLookup.startAll();
    m_router.resetTimeouts();
    m_ipSlaveLookup.connectAll();
    updateInterface();
}

void MainWindowCore::fillIpOutstationAddresses(const Transponder& transponder)
{
    // Command panels: the IP request tab fills its lists and tells the script runtime.
    if (commandPanels().fillIpOutstationAddresses(transponder))
        return;
    m_comboAddresses.clear();
    m_comboEndpoints.clear();
    std::vector<std::string> names;
    // Addresses 1 to 254 are scanned; gaps are skipped, so a combo index is not an address and
    // m_comboAddresses holds the mapping.
    for (int a = 1; a <= 254; ++a) {
        const auto address = static_cast<std::uint8_t>(a);
        const StaticOutstation* outstation = transponder.getStaticOutstation(address);
        if (outstation == nullptr)
            continue;
        names.push_back(outstation->getName());
        m_comboAddresses.push_back(address);
        // IP OAL shows the OAL address that enterIpOalMode wrote; the other modes show the
        // configured IP address.
        m_comboEndpoints.push_back(m_mode == OperatingMode::IpOal ? outstation->getOalAddress()
                                                                  : outstation->getIpAddress());
    }
    // An empty list selects index -1 in both combos, so no stale row stays selected.
    const int selected = names.empty() ? -1 : 0;
    m_windowState.setItems("m_pComboBoxOSAddress_Ip", names);
    m_windowState.setItems("m_pComboBoxIpAddress", m_comboEndpoints);
    m_windowState.setSelectedIndex("m_pComboBoxOSAddress_Ip", selected);
    m_windowState.setSelectedIndex("m_pComboBoxIpAddress", selected);
}

// ---- Instation-Outstation (6) ----

void MainWindowCore::enterInstationOutstationMode(std::uint8_t chosen)
{
    // Only a transponder of the configuration can be worked: anything else stays in Off.
    const Transponder* transponder = m_lcc.getTransponder(chosen);
    if (transponder == nullptr)
        return;
    // A failed gateway step returns with the mode unchanged; the checks above ran first, so an
    // unknown transponder never touches the adapter.
    if (!gatewayEmulationStep(false))
        return;
    m_ipLink = true;
    m_router.setIpLink(true);
    enterIpInstationCommon(OperatingMode::InstationOutstation);
    m_selectedTransponder = chosen;
    m_lcc.resetDynamicData();
    actionZeroStats();
    m_info.setOperatingMode(m_mode);
    m_info.showIpInstationTree(transponder, m_ipLink);
    m_router.setInstationOutstationIpMode(transponder->getAddress());
    writeModeRecord();
    fillIpOutstationAddresses(*transponder);
    makeLogFileName(modeRecord(m_mode).logPrefix, transponder->getGeographicAddress());
    // Stations get the gateway flag, the LCC address and the adapter chosen in
    // gatewayEmulationStep; each that cannot be created is logged, not fatal.
    logIpStationProblems(m_ipSlaveLookup.createFromOutstations(
        *transponder, &m_router, m_gatewayEmulation, m_lcc.getLccIpAddress(), m_adapterIndex));
    startIpStations(ipOutstationTimeout(*transponder), "m_pUpDownIpOSMessageTimeout",
                    "m_pCheckBoxEnableInstOsTimeout");
}

// ---- Instation-LCC over IP (8) ----

void MainWindowCore::enterInstationLccIpMode()
{
    if (!gatewayEmulationStep(true))
        return;
    m_ipLink = true;
    m_router.setIpLink(true);
    m_mode = OperatingMode::InstationLccIp;  // first of the common steps
    enterIpInstationCommon(OperatingMode::InstationLccIp);
    m_selectedTransponder = 0;
    m_lcc.resetDynamicData();
    actionZeroStats();
    m_info.setOperatingMode(m_mode);
    m_info.showIpInstationLccTree(m_lcc, m_ipLink);
    m_router.setInstationLccIpMode(m_lcc.getAddress(), false);
    writeModeRecord();
    fillLccIpCombo();
    makeLogFileName(modeRecord(m_mode).logPrefix, m_lcc.getGeographicAddress());
    // The instation address here matches the one gatewayEmulationStep(true) added to the adapter.
    logIpStationProblems(m_ipSlaveLookup.createFromLcc(
        m_lcc, &m_router, m_gatewayEmulation, m_lcc.getInstationIpAddress(), m_adapterIndex));
    startIpStations(kIpLccTimeoutMs, "m_pUpDownLccMessageTimeout",
                    "m_pCheckBoxEnableInstLccTimeout");
}

// ---- IP OAL (11) ----

void MainWindowCore::enterIpOalMode(bool)
{
    // The flag is ignored: IP OAL always asks for its link and port.
    DeviceDialogRequest request;
    request.setup = static_cast<int>(OperatingMode::IpOal);
    const std::optional<DeviceChoice> choice = m_dialogs.selectDeviceLink(m_lcc, request);
    if (!choice)
        return;
    if (choice->firstLink) {  // "OAL Link (HDLC)"
        enterOalMode(true);
        return;
    }
    // The port and the transponder are checked before any state changes, so a cancel or unknown
    // transponder leaves the current mode as it was.
    const std::optional<std::string> port = networkTools().selectOalPort();
    if (!port)
        return;
    Transponder* transponder = m_lcc.getTransponder(choice->transponder);
    if (transponder == nullptr)
        return;
    m_ipLink = true;
    m_router.setIpLink(true);
    enterIpInstationCommon(OperatingMode::IpOal);
    m_selectedTransponder = choice->transponder;
    m_lcc.resetDynamicData();
    // Each outstation's OAL address is rebuilt from its IP address and the chosen port;
    // replaceIpAddress gets the OAL address from any earlier entry.
    for (int a = 1; a <= 254; ++a) {
        StaticOutstation* outstation =
            transponder->getStaticOutstation(static_cast<std::uint8_t>(a));
        if (outstation == nullptr)
            continue;
        // The outstation stays known under its configured address too; only an OAL address of
        // an earlier entry is replaced.
        const std::string previous = outstation->getOalAddress();
        outstation->setOalAddress(oalAddressOf(outstation->getIpAddress(), *port));
        transponder->replaceIpAddress(outstation, previous);
    }
    actionZeroStats();
    m_info.setOperatingMode(m_mode);
    m_info.showIpInstationTree(transponder, m_ipLink);
    m_router.setIpOalMode(transponder->getAddress());
    m_oalActive = true;
    writeModeRecord();
    fillIpOutstationAddresses(*transponder);
    makeLogFileName(modeRecord(m_mode).logPrefix, transponder->getGeographicAddress());
    // IP OAL has no gateway step, so stations are built from the configuration alone.
    logIpStationProblems(m_ipSlaveLookup.createFromConfiguration(*transponder, &m_router));
    startIpStations(ipOutstationTimeout(*transponder), "m_pUpDownIpOSMessageTimeout",
                    "m_pCheckBoxEnableInstOsTimeout");
}

// ---- IP Monitor (15) ----

bool MainWindowCore::enterIpMonitorMode(std::uint8_t chosenTransponder)
{
    // A cancelled interface choice fails with nothing changed; enterMonitorMode then returns
    // before starting the snoop driver.
    if (!networkTools().selectInterface("IP Snoop", false, false))
        return false;
    m_ipLink = true;
    const bool loaded = m_lcc.isLoaded();
    // The transponder is null when no configuration is loaded or the chosen one is unknown; the
    // tree and the monitor filter still get it.
    const Transponder* transponder = loaded ? m_lcc.getTransponder(chosenTransponder) : nullptr;
    if (loaded) {
        m_router.setIpLink(true);
        m_lcc.resetDynamicData();
        m_selectedTransponder = chosenTransponder;
        m_info.setOperatingMode(OperatingMode::IpMonitor);
        m_info.showIpInstationTree(transponder, m_ipLink);
        m_router.setInstationOutstationIpMode(chosenTransponder);
        if (transponder != nullptr)
            fillIpOutstationAddresses(*transponder);
    }
    // Unlike the other IP modes this road does not delete the IP lookups; it only clears alerts
    // and stops the serial drivers.
    actionZeroStats();
    m_services.alerts().clear();
    m_dialogs.showNewestAlert();
    m_services.alerts().enable();
    m_commsDriver.stop();
    m_snoopDriver.stop();
    m_mode = OperatingMode::IpMonitor;
    updateInterface();
    writeModeRecord();
    // No geographic address is given, since the monitor may run without a configuration.
    makeLogFileName(modeRecord(m_mode).logPrefix, "");
    networkTools().setMonitorFilter(transponder, loaded);
    networkTools().startMonitor();
    // Returning true lets enterMonitorMode start the timers, the indicators and the snoop driver.
    return true;
}
