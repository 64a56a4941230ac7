// The alert options of the main window: one table of alert actions, each showing or hiding one
// alert category in the alert list and its log type in the event list together; View Alerts,
// Clear System Alerts and the jump from an alert to its event-log entry.
#include "App/MainWindowCore.h"
#include "Logger/LogDisplayer.h"

namespace {

constexpr std::string_view kActionViewAlertDialog = "m_pActionViewAlertDialog";
constexpr std::string_view kActionBadMessages = "m_pActionBadMessages";

// The mode actions a Bad Message toggle leaves disabled until the rules next run.
constexpr std::string_view kModeActionsOffAfterBadMessage[] = {
    app::names::kActionModeMonitor,    app::names::kActionModeLcc,
    app::names::kActionModeTpr,        app::names::kActionModeOutstation,
    app::names::kActionModeTprSim,     app::names::kActionModeLccSim,
};

}  // namespace

const std::vector<MainWindowCore::AlertRow>& MainWindowCore::alertTable()
{
    using P = IniParser;
    using C = AlertCategory;
    static const std::vector<AlertRow> table = {
        {"m_pActionDeviceFailure", "m_pActionDeviceFailureExecute", "Device Failures",
         std::nullopt, std::nullopt, "alertOnDeviceFailure", &P::alertOnDeviceFailure, true},
        {"m_pActionInvalidFrames", "m_pActionInvalidFramesExecute", "Invalid Frame",
         C::InvalidFrame, LogType::InvalidFrame, "alertOnInvalidFrames",
         &P::alertOnInvalidFrames, false},
        {"m_pActionFrameRejects", "m_pActionFrameRejectsExecute", "Frame Reject", C::FrameReject,
         LogType::FrameReject, "alertOnRejectedFrames", &P::alertOnRejectedFrames, false},
        {"m_pActionRXFailures", "m_pActionRXFailuresExecute", "Rx Failure", C::ReceiveFailure,
         LogType::RxFailure, "alertOnRXFailures", &P::alertOnRXFailures, false},
        {"m_pActionTXFailures", "m_pActionTXFailuresExecute", "Tx Failure", C::TransmitFailure,
         LogType::TxFailure, "alertOnTXFailures", &P::alertOnTXFailures, false},
        {"m_pActionTXErrors", "m_pActionTXErrorsExecute", "Tx Error", C::TransmitError,
         LogType::TxError, "alertOnTXErrors", &P::alertOnTXErrors, false},
        {"m_pActionBadMessages", "m_pActionBadMessagesExecute", "Bad Message", C::BadMessage,
         LogType::BadMessage, "alertOnBadMessages", &P::alertOnBadMessages, false},
        {"m_pActionUnverifiedMessages", "m_pActionUnverifiedMessagesExecute",
         "Inconsistent Messege", C::InconsistentMessage, std::nullopt, {}, nullptr, true},
        {"m_pActionRXTimeouts", "m_pActionRXTimeoutsExecute", "Rx Timeout", C::ReceiveTimeout,
         LogType::RxTimeout, "alertOnRXTimeouts", &P::alertOnRXTimeouts, false},
    };
    return table;
}

void MainWindowCore::runAlertRow(const AlertRow& row)
{
    const bool shown = !m_windowState.isChecked(row.action);
    m_windowState.setChecked(row.action, shown);
    if (!row.category)
        return;  // Device Failures: its check mark only
    m_services.alerts().setCategoryFilter(*row.category, shown);
    if (row.type)
        eventLog().setTypeFilter(*row.type, shown);
    m_dialogs.showNewestAlert();
    updateInterface();
    if (row.action == kActionBadMessages) {
        // Kept as the window always did: these stay disabled until the rules run again.
        for (std::string_view action : kModeActionsOffAfterBadMessage)
            m_windowState.setEnabled(action, false);
    }
}

void MainWindowCore::actionViewAlerts()
{
    if (m_logWindows->isAlertWindowShown()) {
        m_logWindows->showAlertWindow(false);
        m_windowState.setChecked(kActionViewAlertDialog, false);
        updateInterface();
        return;
    }
    preventWindowClutter();
    m_logWindows->showAlertWindow(true);
    m_windowState.setChecked(kActionViewAlertDialog, true);
    updateInterface();
}

void MainWindowCore::actionClearAlerts()
{
    if (!m_dialogs.confirm("Are you sure you want to clear all alerts?"))
        return;
    m_services.alerts().clear();
    m_dialogs.showNewestAlert();
    updateInterface();
}

void MainWindowCore::synchroniseAlertLogs(std::uint32_t low, std::uint32_t high)
{
    const std::uint64_t sequence = (static_cast<std::uint64_t>(high) << 32) | low;
    m_logWindows->focusEventList();
    const bool found = m_options.logDisplayer != nullptr &&
                       m_options.logDisplayer->selectBySequenceNumber(sequence);
    if (!found)
        m_dialogs.messageBox("Unable to synchronise alert logs!\r\rLog may have been deleted or "
                             "is currently filtered.",
                             "Synchronisation Error", MessageIcon::Warning);
}
