// Work that holds the station model, and what may not happen under it: a configuration asked
// for by another program is loaded only when no other work of the window is under way and no
// script runs; a running mode is left for the load and entered again on the new configuration
// with the answers given at its entry; a close stops a running import or scan first.

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "App/MainWindowCore.h"
#include "App/ModeRecords.h"
#include "Configuration/Transponder.h"
#include "Platform/UiEventQueue.h"
#include "Utility/FileTokenizer.h"
#include "Utility/TextHelpers.h"

namespace {

// "Transponder-Outstation Mode" from "VESK in Transponder-Outstation Mode".
std::string modeWords(OperatingMode mode)
{
    std::string words = modeRecord(mode).detail;
    const std::string lead = "VESK in ";
    if (words.rfind(lead, 0) == 0)
        words.erase(0, lead.size());
    return words;
}

}  // namespace

// ---- Scripts and loads ----

bool MainWindowCore::isScriptActive() const
{
    return m_scriptRunning || m_scriptRuntime->isRunning();
}

bool MainWindowCore::refuseWhileScriptRuns(const std::string& action)
{
    if (!isScriptActive()) {
        // The thread of a run that has just ended may still be on its last pass.
        m_scriptRuntime->waitForEnd();
        return false;
    }
    m_dialogs.messageBox("Unable to " + action + " while a script is running!\r\r"
                         "Please halt the script first.",
                         "VESK", MessageIcon::Exclamation);
    return true;
}

// ---- Load requests from other programs ----

bool MainWindowCore::canServeLoadRequest() const
{
    // Work that waits (stopping a thread, an import, a scan) serves the window's messages; so
    // does a modal dialog, often opened by work that holds devices of the model.
    if (m_workDepth > 0 || platform::isServingWait())
        return false;
    return !(m_modalProbe && m_modalProbe());
}

void MainWindowCore::onLoadRequest(std::string fileName)
{
    if (m_closing)
        return;
    if (!canServeLoadRequest()) {
        m_pendingLoad = std::move(fileName);  // a later request replaces an earlier one
        return;
    }
    onLoadConfiguration(fileName);
}

void MainWindowCore::servicePendingLoad()
{
    if (!m_pendingLoad || !canServeLoadRequest())
        return;
    const std::string fileName = std::move(*m_pendingLoad);
    m_pendingLoad.reset();
    onLoadConfiguration(fileName);
}

void MainWindowCore::onLoadConfiguration(const std::string& fileName)
{
    WorkScope work(m_workDepth);
    if (refuseWhileScriptRuns("load the configuration " + fileName))
        return;
    if (!m_dialogs.confirm("Load New Configuration Data?"))
        return;
    const OperatingMode mode = m_mode;
    if (mode == OperatingMode::Off) {
        loadConfiguration(fileName);
        return;
    }
    // Nothing may run on the model while it is replaced: the mode is left, and entered again on
    // the new configuration as its entry would, with the answers given then.
    const std::optional<EntryAnswers> answers = entryAnswersOf(mode);
    leaveMode(true);
    if (!loadConfiguration(fileName))
        return;  // the load said why; the program is in Off
    if (!answers) {
        tellModeLeftForLoad(mode, std::nullopt);
        return;
    }
    if (answers->transponder != 0 && m_lcc.getTransponder(answers->transponder) == nullptr) {
        tellModeLeftForLoad(mode, answers->transponder);
        return;
    }
    m_reentry = answers;
    enterModeAgain(mode);
    m_reentry.reset();
    updateInterface();
}

std::optional<MainWindowCore::EntryAnswers> MainWindowCore::entryAnswersOf(OperatingMode mode) const
{
    EntryAnswers answers;
    switch (mode) {
    case OperatingMode::TransponderOutstation:
    case OperatingMode::Oal:
    case OperatingMode::OutstationSimulation:
        answers.transponder = m_selectedTransponder;
        return answers;
    case OperatingMode::LccTransponder:
    case OperatingMode::TransponderSimulation:
        answers.protocol = m_entryProtocol;
        return answers;
    case OperatingMode::LccSimulation:
    case OperatingMode::InstationLcc:
        return answers;
    case OperatingMode::HdlcMonitor:
        answers.transponder = m_selectedTransponder;
        answers.monitorWithConfiguration = m_lcc.isLoaded();
        return answers;
    default:
        // The IP modes take their network set-up from their dialogs, and a replay its trace:
        // they are not entered again behind the user's back.
        return std::nullopt;
    }
}

void MainWindowCore::enterModeAgain(OperatingMode mode)
{
    switch (mode) {
    case OperatingMode::TransponderOutstation:
        enterTransponderOutstationMode(true);
        break;
    case OperatingMode::LccTransponder:
        enterLccTransponderMode(true);
        break;
    case OperatingMode::OutstationSimulation:
        enterOutstationSimulationMode(true);
        break;
    case OperatingMode::TransponderSimulation:
        enterTransponderSimulationMode(true);
        break;
    case OperatingMode::LccSimulation:
        enterLccSimulationMode(true);
        break;
    case OperatingMode::InstationLcc:
        enterInstationLccMode(true);
        break;
    case OperatingMode::Oal:
        enterOalMode(true);
        break;
    case OperatingMode::HdlcMonitor:
        enterMonitorMode(true);
        break;
    default:
        break;
    }
}

std::optional<std::uint8_t> MainWindowCore::askTransponder(OperatingMode mode)
{
    if (m_reentry)
        return m_reentry->transponder;
    return m_dialogs.selectTransponder(m_lcc, mode);
}

std::optional<std::int32_t> MainWindowCore::askProtocol(OperatingMode mode)
{
    if (m_reentry && m_reentry->protocol)
        return m_reentry->protocol;
    m_entryProtocol = m_dialogs.selectProtocol(mode);
    return m_entryProtocol;
}

std::optional<Dialogs::DeviceAndLink> MainWindowCore::askTransponderAndLink(OperatingMode mode,
                                                                           bool addressList)
{
    if (m_reentry) {
        const std::uint8_t transponder = m_reentry->transponder;
        switch (mode) {
        case OperatingMode::OutstationSimulationIp:  // the serial link was chosen
            return Dialogs::DeviceAndLink{transponder, true};
        case OperatingMode::IpMonitor:  // the HDLC monitor was chosen
            return Dialogs::DeviceAndLink{transponder, false};
        case OperatingMode::HdlcMonitor:
            // A monitor that ran without a configuration has no link to keep: the user says.
            if (m_reentry->monitorWithConfiguration)
                return Dialogs::DeviceAndLink{transponder, transponder == 0};
            break;
        default:
            break;
        }
    }
    return m_dialogs.selectTransponderAndLink(m_lcc, mode, addressList);
}

void MainWindowCore::tellModeLeftForLoad(OperatingMode mode,
                                         std::optional<std::uint8_t> missingTransponder)
{
    const std::string words = modeWords(mode);
    const std::string text =
        missingTransponder
            ? "Transponder " + byteToOctal(*missingTransponder) +
                  " is not in the configuration loaded!\r\rVESK has left " + words +
                  " and is in OFF Mode."
            : words + " cannot go on with a new configuration!\r\rVESK has left it and is in "
                      "OFF Mode.";
    m_dialogs.messageBox(text, "VESK", MessageIcon::Exclamation);
}

// ---- The simulation file after a configuration load ----

std::string MainWindowCore::simulationConfigurationName(const std::string& simulationFile,
                                                        const std::string& named)
{
    std::string name = named;
    std::replace(name.begin(), name.end(), '\\', '/');
    const std::filesystem::path path(name);
    std::error_code ignored;
    if (!std::filesystem::exists(path, ignored) && path.is_relative()) {
        const std::filesystem::path beside = std::filesystem::path(simulationFile).parent_path() / path;
        if (std::filesystem::is_regular_file(beside, ignored))
            return beside.string();
    }
    return name;
}

bool MainWindowCore::readSimulationAgain(const std::string& simulationFile,
                                         const std::string& configurationFile)
{
    FileTokenizer simulation(simulationFile, ',', '!');
    std::string named;
    if (simulation.isOpen())
        simulation.nextToken(named);
    std::error_code different;
    // A simulation belongs to the configuration it names; another configuration ends it.
    if (named.empty() ||
        !std::filesystem::equivalent(simulationConfigurationName(simulationFile, named),
                                     configurationFile, different))
        return false;
    std::string errorText;
    if (m_lcc.readSimulation(simulation, errorText))
        return true;
    errorText += " at line " + std::to_string(simulation.getLineNumber());
    m_dialogs.messageBox(errorText, "Error in Simulation File", MessageIcon::None);
    // What the simulation left in the model goes: the configuration is read again without it.
    FileTokenizer configuration(configurationFile, ',', '!');
    std::string ignored;
    bool ipFlag = m_ipConfiguration;
    m_lcc.readConfiguration(configuration, ignored, ipFlag);
    return false;
}

// ---- The close ----

void MainWindowCore::stopImportOrScanForClose()
{
    m_closing = true;
    m_pendingLoad.reset();
    if (m_importRunning)
        m_services.replaySource().abort();
    if (m_scanRunning)
        m_commsDriver.abortScan();
    if (m_addressScanRunning) {
        m_tcpScanAborted = true;  // nothing of it is reported
        networkTools().stopAddressScan();
    }
}
