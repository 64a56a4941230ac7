// The event-log view of the main window: one table of filter actions drives every filter
// handler, Show All and Hide All, and the settings' type filters; the view options, the tool
// windows, the log file name and the HDLC message queue commands; and applySettings.
#include <algorithm>
#include <filesystem>

#include "App/MainWindowCore.h"
#include "Logger/LogDisplayer.h"

namespace {

using Row = MainWindowCore::FilterRow;
using Frames = MainWindowCore::FrameSwitch;

// Menu object names that group the rows of the filter table. filterMenus pairs each of these names
// except kMenuType with a caption. The script trace row carries an empty menu.
constexpr std::string_view kMenuType = "m_pMenuFilterType";
constexpr std::string_view kMenuHdlc = "m_pMenuFilterHdlcFrames";
constexpr std::string_view kMenuIpMonitor = "m_pMenuFilterIpMonitorFrames";
constexpr std::string_view kMenuTprLink = "m_pMenuFilterTprLink";
constexpr std::string_view kMenuLccLink = "m_pMenuFilterLccLink";
constexpr std::string_view kMenuInsLink = "m_pMenuFilterInsLink";
constexpr std::string_view kMenuOal = "m_pMenuFilterOalLink";
constexpr std::string_view kMenuEt = "m_pMenuFilterEt";
constexpr std::string_view kMenuAlerts = "m_pMenuFilterAlerts";

// Settings-file section names. A kept row stores one of these with its key, and applySettings
// walks them in the order set in its kSections array.
constexpr std::string_view kTprOs = "TprOsFiltering";
constexpr std::string_view kLccTpr = "LccTprFiltering";
constexpr std::string_view kInsLcc = "InsLccFiltering";
constexpr std::string_view kSnoop = "SnoopFiltering";
constexpr std::string_view kEt = "ETFiltering";

// Names of actions outside the filter table. initialiseLogFilters gives them their starting
// checks. kActionFramesAtDevice also decides, in setMonitorSwitch and actionFilterHideAll, whether
// the monitor itself stops frames or only the list hides them.
constexpr std::string_view kActionViewDescription = "m_pActionViewDescription";
constexpr std::string_view kActionViewHexadecimal = "m_pActionViewHexadecimal";
constexpr std::string_view kActionAutoScroll = "m_pActionAutoScroll";
constexpr std::string_view kActionFilterOnAddress = "m_pViewFilterOnAddress";
constexpr std::string_view kActionFramesAtDevice = "m_pActionFilterFramesAtDevice";
constexpr std::string_view kToolButtonViewScript = "m_pToolButtonViewScript";

// Kept in the settings file.
Row kept(std::string_view action, std::string_view handler, std::string_view menu,
         std::string_view text, LogType type, std::string_view section, std::string_view key,
         bool IniParser::*setting, bool initiallyChecked = true, bool hidden = false,
         Frames frames = Frames::None)
{
    // Both helpers fill Row positionally in the same order: action, handler, menu, text, type,
    // section, key, setting pointer, initial check, hidden flag, frame switch. Swapping two
    // string_view arguments would compile silently.
    return Row{action, handler, menu, text, type, section, key, setting, initiallyChecked,
               hidden, frames};
}

// Not kept: the action starts checked.
Row plain(std::string_view action, std::string_view handler, std::string_view menu,
          std::string_view text, LogType type)
{
    // A null setting pointer and empty section mark the row as not kept. applySettings skips such
    // rows, so their check and type filter stay as initialiseLogFilters or the user last left
    // them.
    return Row{action, handler, menu, text, type, {}, {}, nullptr, true, false, Frames::None};
}

// Rows are pushed in menu order. executeFilterAction takes the first row whose action or handler
// matches, so a repeated action name would make every later row with it unreachable.
std::vector<Row> makeFilterTable()
{
    using P = IniParser;
    std::vector<Row> t;
    t.push_back(plain("m_pActionFilterSystem", "ActionFilterSystemExecute", kMenuType, "&System",
                      LogType::System));
    // Has no menu and no text, and its handler is given here rather than derived.
    t.push_back(plain("m_pActionFilterTraceScript", "m_pActionFilterTraceScriptExecute", {}, {},
                      LogType::ScriptTrace));
    // HDLC frames: the five kinds switch the monitor's own switches too.
    t.push_back(Row{"m_pActionFilterFrames", "m_pActionFilterFramesExecute", kMenuHdlc,
                    "HDLC &Frames", LogType::HdlcFrame, {}, {}, nullptr, false, true,
                    Frames::AllFrames});
    // The master HDLC Frames row above starts unchecked and hidden and carries AllFrames, which
    // runFilterRow hands to setFrameFilters. Each frame kind below starts unchecked but visible
    // and is also stored in the Snoop section.
    t.push_back(kept("m_pActionFilterInformationFrames", "m_pActionFilterInformationFramesExecute",
                     kMenuHdlc, "HDLC &Information Frames", LogType::HdlcInformationFrame, kSnoop,
                     "filterInformationLogs", &P::filterInformationLogs, false, false,
                     Frames::Information));
    t.push_back(kept("m_pActionFilterSupervisoryFrames", "m_pActionFilterSupervisoryFramesExecute",
                     kMenuHdlc, "HDLC &Supervisory Frames", LogType::HdlcSupervisoryFrame, kSnoop,
                     "filterSupervisoryLogs", &P::filterSupervisoryLogs, false, false,
                     Frames::Supervisory));
    t.push_back(kept("m_pActionFilterUnnumberedFrames", "m_pActionFilterUnnumberedFramesExecute",
                     kMenuHdlc, "HDLC &Unnumbered Frames", LogType::HdlcUnnumberedFrame, kSnoop,
                     "filterUnnumberedLogs", &P::filterUnnumberedLogs, false, false,
                     Frames::Unnumbered));
    t.push_back(kept("m_pActionFilterUnnumberedInformationFrames",
                     "m_pActionFilterUnnumberedInformationFramesExecute", kMenuHdlc,
                     "HDLC Un&numbered Information Frames",
                     LogType::HdlcUnnumberedInformationFrame, kSnoop,
                     "filterUnnumberedInformationLogs", &P::filterUnnumberedInformationLogs,
                     false, false, Frames::UnnumberedInformation));
    // Frame description is the one hidden kind. It is left out of setFrameFilters' lists, so the
    // master HDLC Frames toggle never changes its check, type filter or monitor switch.
    t.push_back(kept("m_pActionFilterFrameDescription", "m_pActionFilterFrameDescriptionExecute",
                     kMenuHdlc, "HDLC Frame &Description", LogType::HdlcFrameDescription, kSnoop,
                     "filterFrameDescriptionLogs", &P::filterFrameDescriptionLogs, false, true,
                     Frames::Description));
    t.push_back(plain("m_pActionFilterTCPIPFrame", "m_pActionFilterTCPIPFrameExecute",
                      kMenuIpMonitor, "&TCP/IP Frame", LogType::IpMonitorFrame));

    // The outstation link.
    auto os = [&t](std::string_view action, std::string_view handler, std::string_view text,
                   LogType type, std::string_view key, bool P::*setting) {
        // Every outstation row shares the TPR-link menu and the TprOs section and uses kept's
        // defaults. It starts checked and visible with no frame switch.
        t.push_back(kept(action, handler, kMenuTprLink, text, type, kTprOs, key, setting));
    };
    // Outstation rows pass their handler names explicitly, so withHandlerNames leaves them as
    // written.
    os("m_pActionFilterAlertAcknowledge", "ActionFitlerAlertAcknowledgeExecute",
       "&Alert Acknowledge", LogType::AlertAcknowledge, "alertAcknowledgeFilter",
       &P::alertAcknowledgeFilter);
    os("m_pActionFilterDeviceData", "m_pActionFilterDeviceDataExecute", "&Device Data",
       LogType::DeviceData, "deviceDataFilter", &P::deviceDataFilter);
    os("m_pActionFilterDeviceModificationRequest",
       "m_pActionFilterDeviceModificationRequestExecute", "De&vice Modification Request",
       LogType::DeviceModificationRequest, "deviceModRequestFilter", &P::deviceModRequestFilter);
    os("m_pActionFilterExtendedStatusRequest", "m_pActionFilterExtendedStatusRequestExecute",
       "&Extended Status Request", LogType::ExtendedStatusRequest, "extStatusRequestFilter",
       &P::extStatusRequestFilter);
    os("m_pActionFilterOutstationControl", "m_pActionFilterOutstationControlExecute",
       "&Outstation Control", LogType::OutstationControl, "outstationControlFilter",
       &P::outstationControlFilter);
    os("m_pActionFilterOutstationUpdateTime", "m_pActionFilterOutstationUpdateTimeExecute",
       "Outstation Update &Time", LogType::OutstationUpdateTime, "updateTimeMessageFilter",
       &P::updateTimeMessageFilter);
    // Not kept in the settings, and its menu text is the action name itself.
    t.push_back(plain("ActionFilterGenericOutstation", "ActionFilterGenericOutstationExecute",
                      kMenuTprLink, "ActionFilterGenericOutstation", LogType::GenericOutstation));
    os("m_pActionFilterDeviceModifcationReply", "ActionFitlerDeviceModificationReplyExecute",
       "Device &Modification Reply", LogType::DeviceModificationReply, "deviceModReplyFilter",
       &P::deviceModReplyFilter);
    os("m_pActionFilterExtendedStatusReply", "m_pActionFilterExtendedStatusReplyExecute",
       "E&xtended Status Reply", LogType::ExtendedStatusReply, "extStatusReplyFilter",
       &P::extStatusReplyFilter);
    os("m_pActionFilterDraskAlert", "m_pActionFilterDraskAlertExecute", "DRASK A&lert",
       LogType::DraskAlert, "draskAlertFilter", &P::draskAlertFilter);
    os("m_pActionFilterTrafficData", "m_pActionFilterTrafficDataExecute", "T&raffic Data",
       LogType::TrafficData, "trafficDataFilter", &P::trafficDataFilter);

    // The transponder link.
    auto tpr = [&t](std::string_view action, std::string_view text, LogType type,
                    std::string_view key, bool P::*setting) {
        // Transponder rows pass an empty handler. withHandlerNames derives it, e.g.
        // m_pActionFilterTransponderReset gets m_pActionFilterTransponderResetExecute.
        t.push_back(kept(action, {}, kMenuLccLink, text, type, kLccTpr, key, setting));
    };
    tpr("m_pActionFilterTransponderAlertAcknowledge", "Alert Acknowledge",
        LogType::TprAlertAcknowledge, "filterTprAlertAcknowledge", &P::filterTprAlertAcknowledge);
    tpr("m_pActionFilterTransponderControlOutstations", "Control Outstations",
        LogType::TprControlOutstations, "filterTprControlOutstations",
        &P::filterTprControlOutstations);
    tpr("m_pActionFilterTransponderDeviceSoftwareRequest", "Device Software Request",
        LogType::TprDeviceSoftwareRequest, "filterTprDevSoftwareRequest",
        &P::filterTprDevSoftwareRequest);
    tpr("m_pActionFilterTransponderDeviceData", "Device Data", LogType::TprDeviceData,
        "filterTprDeviceData", &P::filterTprDeviceData);
    tpr("m_pActionFilterTransponderRequestExtendedStatus", "Request Extended Status Data",
        LogType::TprRequestExtendedStatusData, "filterTprRequestExtStatusData",
        &P::filterTprRequestExtStatusData);
    tpr("m_pActionFilterTransponderRequestFaultReport", "Request Fault Report",
        LogType::TprRequestFaultReport, "filterTprRequestFaultReport",
        &P::filterTprRequestFaultReport);
    tpr("m_pActionFilterTransponderReset", "Reset", LogType::TprReset, "filterTprReset",
        &P::filterTprReset);
    tpr("m_pActionFilterTransponderSiteData", "Site Data", LogType::TprSiteData,
        "filterTprSiteData", &P::filterTprSiteData);
    tpr("m_pActionFilterTransponderStationStatusRequest", "Station Status Request",
        LogType::TprStationStatusRequest, "filterTprStationStatusRequest",
        &P::filterTprStationStatusRequest);
    tpr("m_pActionFilterTransponderUpdateTime", "Update Time", LogType::TprUpdateTime,
        "filterTprUpdateTime", &P::filterTprUpdateTime);
    // The user-defined transponder row sits in the same menu but is not kept, and it names its own
    // handler.
    t.push_back(plain("ActionFilterGenericTransponder", "ActionFilterGenericTransponderExecute",
                      kMenuLccLink, "&User Defined Transponder", LogType::TprUserDefined));
    tpr("m_pActionFilterTransponderDeviceSoftwareReply", "Device Software Reply",
        LogType::TprDeviceSoftwareReply, "filterTprDevSoftwareReply",
        &P::filterTprDevSoftwareReply);
    tpr("m_pActionFilterTransponderExtStatus", "Extended Status Data",
        LogType::TprExtendedStatusData, "filterTprExtStatusData", &P::filterTprExtStatusData);
    tpr("m_pActionFilterTranspoderAcknowledge", "Message Acknowledge",
        LogType::TprMessageAcknowledge, "filterTprMessageAcknowledge",
        &P::filterTprMessageAcknowledge);
    tpr("m_pActionFilterTransponderMessageReject", "Message Reject", LogType::TprMessageReject,
        "filterTprMessageReject", &P::filterTprMessageReject);
    tpr("m_pActionFilterTransponderDraskAlert", "DRASK Alert", LogType::TprDraskAlert,
        "filterTprDraskAlert", &P::filterTprDraskAlert);
    tpr("m_pActionFilterTransponderFaultReportReply", "Fault Report Reply",
        LogType::TprFaultReportReply, "filterTprFaultReportReply", &P::filterTprFaultReportReply);
    tpr("m_pActionFilterTransponderStationStatusData", "Station Status Data",
        LogType::TprStationStatusData, "filterTprStationStatusData",
        &P::filterTprStationStatusData);
    tpr("m_pActionFilterTransponderTrafficData", "Traffic Data", LogType::TprTrafficData,
        "filerTprTrafficData", &P::filterTprTrafficData);

    // The LCC link, in menu order.
    auto lcc = [&t](std::string_view action, std::string_view text, LogType type,
                    std::string_view key, bool P::*setting) {
        // LCC rows go to the INS-link menu and the InsLcc section, each with a derived handler
        // name.
        t.push_back(kept(action, {}, kMenuInsLink, text, type, kInsLcc, key, setting));
    };
    lcc("m_pActionFilterLccAlertAcknowledge", "Alert Acknowledge", LogType::LccAlertAcknowledge,
        "filterLccAlertAcknowledge", &P::filterLccAlertAcknowledge);
    lcc("m_pActionFilterLccControlOutstations", "Control Outstations",
        LogType::LccControlOutstations, "filterLccControlOutstations",
        &P::filterLccControlOutstations);
    lcc("m_pActionFilterLccDeviceSoftwareRequest", "Device Software Request",
        LogType::LccDeviceSoftwareRequest, "filterLccDevSoftwareRequest",
        &P::filterLccDevSoftwareRequest);
    lcc("m_pActionFilterLccDeviceData", "Device Data", LogType::LccDeviceData,
        "filterLccDeviceData", &P::filterLccDeviceData);
    lcc("m_pActionFilterLccRequestExtendedStatus", "Request Extended Status Data",
        LogType::LccRequestExtendedStatusData, "filterLccRequestExtStatusData",
        &P::filterLccRequestExtStatusData);
    lcc("m_pActionFilterLccRequestFaultReport", "Request Fault Report",
        LogType::LccRequestFaultReport, "filterLccRequestFaultReport",
        &P::filterLccRequestFaultReport);
    lcc("m_pActionFilterLccReset", "Reset", LogType::LccReset, "filterLccReset",
        &P::filterLccReset);
    lcc("m_pActionFilterLccSiteData", "Site Data", LogType::LccSiteData, "filterLccSiteData",
        &P::filterLccSiteData);
    lcc("m_pActionFilterLccStationStatusRequest", "Station Status Request",
        LogType::LccStationStatusRequest, "filterLccStationStatusRequest",
        &P::filterLccStationStatusRequest);
    lcc("m_pActionFilterLccUpdateTime", "Update Time", LogType::LccUpdateTime,
        "filterLccUpdateTime", &P::filterLccUpdateTime);
    lcc("m_pActionFilterLccPoll", "LCC Poll", LogType::LccPoll, "filterLccPoll",
        &P::filterLccPoll);
    lcc("m_pActionFilterLccDevicePoll", "Device Poll", LogType::LccDevicePoll,
        "filterLccDevicePoll", &P::filterLccDevicePoll);
    lcc("m_pActionFilterLccDeviceSoftwareReply", "Device Software Reply",
        LogType::LccDeviceSoftwareReply, "filterLccDevSoftwareReply",
        &P::filterLccDevSoftwareReply);
    lcc("m_pActionFilterLccExtStatus", "Extended Status Data", LogType::LccExtendedStatusData,
        "filterLccExtStatusData", &P::filterLccExtStatusData);
    lcc("m_pActionFilterLccAcknowledge", "Message Acknowledge", LogType::LccMessageAcknowledge,
        "filterLccMessageAcknowledge", &P::filterLccMessageAcknowledge);
    lcc("m_pActionFilterLccMessageReject", "Message Reject", LogType::LccMessageReject,
        "filterLccMessageReject", &P::filterLccMessageReject);
    lcc("m_pActionFilterLccDraskAlert", "DRASK Alert", LogType::LccDraskAlert,
        "filterLccDraskAlert", &P::filterLccDraskAlert);
    lcc("m_pActionFilterLccFaultReportReply", "Fault Report Reply",
        LogType::LccFaultReportReply, "filterLccFaultReportReply", &P::filterLccFaultReportReply);
    lcc("m_pActionFilterLccStationStatusData", "Station Status Data",
        LogType::LccStationStatusData, "filterLccStationStatusData",
        &P::filterLccStationStatusData);
    lcc("m_pActionFilterLccTrafficData", "Traffic Data", LogType::LccTrafficData,
        "filterLccTrafficData", &P::filterLccTrafficData);
    lcc("m_pActionFilterLccMode", "LCC Mode", LogType::LccMode, "filterLccMode",
        &P::filterLccMode);

    // The OAL link shares its traffic data and alert types with the outstation link.
    t.push_back(plain("m_pActionFilterVehicleData", {}, kMenuOal, "&Vehicle Data",
                      LogType::VehicleData));
    // Shares LogType::TrafficData with the outstation Traffic Data row. Toggling either sets the
    // same event-log type filter while each keeps its own check mark. For example, hiding OAL
    // traffic data also hides outstation traffic entries but leaves the outstation check on.
    t.push_back(plain("m_pActionFilterTrafficDataOAL", {}, kMenuOal, "&Traffic Data",
                      LogType::TrafficData));
    // Shares LogType::DraskAlert with the outstation DRASK Alert row in the same way. This one is
    // not kept, so applySettings sets that type from draskAlertFilter without touching this check.
    t.push_back(plain("m_pActionFilterDraskAlertsOAL", {}, kMenuOal, "&DRASK Alerts",
                      LogType::DraskAlert));

    // The Engineer's Terminal.
    auto et = [&t](std::string_view action, std::string_view text, LogType type,
                   std::string_view key, bool P::*setting) {
        // Engineer's Terminal rows are kept in the ET section and get derived handler names.
        t.push_back(kept(action, {}, kMenuEt, text, type, kEt, key, setting));
    };
    et("m_pActionEtDeviceModificationReply", "ET Device Modification Reply",
       LogType::EtDeviceModificationReply, "filterETDeviceModReplyLogs",
       &P::filterETDeviceModReplyLogs);
    et("m_pActionEtDeviceModificationRequest", "ET Device Modification Request",
       LogType::EtDeviceModificationRequest, "filterETDeviceModRequestLogs",
       &P::filterETDeviceModRequestLogs);
    et("m_pActionEtExtendedStatusReply", "ET Extended Status Reply",
       LogType::EtExtendedStatusReply, "filterETExtStatusReplyLogs",
       &P::filterETExtStatusReplyLogs);
    et("m_pActionEtExtendedStatusRequest", "ET Extended Status Request",
       LogType::EtExtendedStatusRequest, "filterETExtStatusRequestLogs",
       &P::filterETExtStatusRequestLogs);
    et("m_pActionEtHostStatus", "ET Host Status", LogType::EtHostStatus, "filterETHostStatusLogs",
       &P::filterETHostStatusLogs);
    et("m_pActionEtLinkMessageReport", "ET Link Message Report", LogType::EtLinkMessageReport,
       "filterETLnkMsgReportLogs", &P::filterETLnkMsgReportLogs);
    et("m_pActionEtLoggingControl", "ET Logging Control", LogType::EtLoggingControl,
       "filterETLoggingControlLogs", &P::filterETLoggingControlLogs);
    et("m_pActionEtDraskAlert", "ET DRASK Alert", LogType::EtDraskAlert, "filterETDraskAlertLogs",
       &P::filterETDraskAlertLogs);
    et("m_pActionEtStationStatusData", "ET Station Status Data", LogType::EtStationStatusData,
       "filterETStationStatusDataLogs", &P::filterETStationStatusDataLogs);
    et("m_pActionEtStationStatusRequest", "ET Station Status Request",
       LogType::EtStationStatusRequest, "filterETStationStatusRequestLogs",
       &P::filterETStationStatusRequestLogs);
    et("m_pActionEtVehicleData", "ET Vehicle Data", LogType::EtVehicleData,
       "filterETVehicleDataLogs", &P::filterETVehicleDataLogs);
    // The ET frame message and STL rows below are not kept. They start checked and take handler
    // names derived from their actions.
    t.push_back(plain("m_pActionEtFrameMessage", {}, kMenuEt, "ET Frame Message",
                      LogType::EtFrameMessage));
    t.push_back(plain("ActionFilterEtBaudRateRequest", {}, kMenuEt, "ET STL Baud Rate Request",
                      LogType::EtStlBaudRateRequest));
    t.push_back(plain("ActionFilterEtBaudRateReply", {}, kMenuEt, "ET STL Baud Rate Reply",
                      LogType::EtStlBaudRateReply));
    t.push_back(plain("ActionFilterEtSetBaudRate", {}, kMenuEt, "ET STL Set Baud Rate",
                      LogType::EtStlBaudRatesSet));
    t.push_back(plain("ActionEtFilterFaultRequest", {}, kMenuEt, "ET STL Fault Request",
                      LogType::EtStlFaultReportRequest));
    t.push_back(plain("ActionEtFilterFaultReply", {}, kMenuEt, "ET STL Fault Reply",
                      LogType::StlFaultReportReply));
    t.push_back(plain("ActionFilterEtLoopStatusRequest", {}, kMenuEt, "ET STL Loop Status Request",
                      LogType::EtStlLoopStatusRequest));
    t.push_back(plain("ActionFilterEtLoopStatusReply", {}, kMenuEt, "ET STL Loop Status Reply",
                      LogType::StlLoopStatusReply));
    // The vector is returned by value and only ever built once, inside filterTable.
    return t;
}

// Each row with an empty handler gets "<action>Execute" stored in names, and its handler view
// points into that string. The reserve matters: at most one name is pushed per row, so names never
// reallocates. Without it, moving short strings during a reallocation would leave earlier views
// dangling.
std::vector<Row> withHandlerNames(std::vector<Row> rows, std::vector<std::string>& names)
{
    // Handlers are named after their action with "Execute" appended where no other name is
    // given; the texts live as long as the table.
    names.reserve(rows.size());
    for (Row& row : rows) {
        // Rows that already name a handler keep it, and no string is stored for them.
        if (row.handler.empty()) {
            names.push_back(std::string(row.action) + "Execute");
            row.handler = names.back();
        }
    }
    // Moving the vector of rows leaves each view pointing at the same strings in names.
    return rows;
}

}  // namespace

// Builds the table once on first call; function-local statics are initialised once even with
// concurrent callers. names is constructed before table, so it is destroyed after it and the
// derived handler views stay valid for the table's whole life.
const std::vector<MainWindowCore::FilterRow>& MainWindowCore::filterTable()
{
    static std::vector<std::string> names;
    // withHandlerNames fills names as a side effect, so both statics must stay together here.
    static const std::vector<FilterRow> table = withHandlerNames(makeFilterTable(), names);
    return table;
}

// Menu object names paired with their captions in the order listed. The ampersand marks the menu's
// access key, as in the row texts.
const std::vector<std::pair<std::string_view, std::string_view>>& MainWindowCore::filterMenus()
{
    static const std::vector<std::pair<std::string_view, std::string_view>> menus = {
        {kMenuHdlc, "HDLC Frame Logs"},
        {kMenuIpMonitor, "IP Monitor Frame Logs"},
        {kMenuTprLink, "&TPR-Link Message Logs"},
        {kMenuLccLink, "LCC-Link Message Logs"},
        {kMenuInsLink, "INS-Link Message Logs"},
        {kMenuOal, "OAL-Link Message Logs"},
        {kMenuEt, "E&T Message Logs"},
        {kMenuAlerts, "System &Alerts"},
    };
    return menus;
}

// Sets only window state — checks and visibility — and touches neither the event-log type filters
// nor the monitor. Those follow from applySettings or later toggles. Every alert action starts
// unchecked whatever its row says.
void MainWindowCore::initialiseLogFilters()
{
    for (const FilterRow& row : filterTable()) {
        m_windowState.setChecked(row.action, row.initiallyChecked);
        if (row.hidden)
            m_windowState.setVisible(row.action, false);
    }
    for (const AlertRow& row : alertTable()) {
        m_windowState.setChecked(row.action, false);
        if (row.hidden)
            m_windowState.setVisible(row.action, false);
    }
    // Frames-at-device starts unchecked and hidden. Until it is checked, setMonitorSwitch keeps
    // every monitor switch passing frames.
    m_windowState.setChecked(kActionFramesAtDevice, false);
    m_windowState.setVisible(kActionFramesAtDevice, false);
    // The three view options start checked; their toggles invert this state, so it must match what
    // the displayer starts with.
    m_windowState.setChecked(kActionViewDescription, true);
    m_windowState.setChecked(kActionViewHexadecimal, true);
    m_windowState.setChecked(kActionAutoScroll, true);
}

// Looks a name up by either the action name or its handler name, the filter table first and then
// the alert table. The first match runs. It returns false when neither table knows the name,
// leaving nothing changed.
bool MainWindowCore::executeFilterAction(std::string_view name)
{
    for (const FilterRow& row : filterTable()) {
        if (row.action == name || row.handler == name) {
            runFilterRow(row);
            return true;
        }
    }
    for (const AlertRow& row : alertTable()) {
        if (row.action == name || row.handler == name) {
            runAlertRow(row);
            return true;
        }
    }
    return false;
}

// Computes pass = shown OR NOT frames-at-device. Shown gives true. Hidden with frames-at-device
// unchecked still gives true, so only the list hides. Hidden with it checked gives false, so the
// monitor drops that kind. AllFrames and None reach no switch; the master row goes through
// setFrameFilters instead.
void MainWindowCore::setMonitorSwitch(FrameSwitch which, bool shown)
{
    // With "Filter frames at source" clear the monitor keeps passing every frame; only the list
    // hides them.
    const bool pass = shown || !m_windowState.isChecked(kActionFramesAtDevice);
    switch (which) {
    case FrameSwitch::Information:
        m_snoopDriver.setShowInformationFrames(pass);
        break;
    case FrameSwitch::Supervisory:
        m_snoopDriver.setShowSupervisoryFrames(pass);
        break;
    case FrameSwitch::Unnumbered:
        m_snoopDriver.setShowUnnumberedFrames(pass);
        break;
    case FrameSwitch::UnnumberedInformation:
        m_snoopDriver.setShowUnnumberedInformationFrames(pass);
        break;
    case FrameSwitch::Description:
        m_snoopDriver.setShowFrameDescription(pass);
        break;
    case FrameSwitch::AllFrames:
    case FrameSwitch::None:
        break;
    }
}

void MainWindowCore::runFilterRow(const FilterRow& row)
{
    // The master row hands the inverted check to setFrameFilters, which sets this row's check
    // along with the four kinds.
    if (row.frames == FrameSwitch::AllFrames) {
        setFrameFilters(!m_windowState.isChecked(row.action));
        return;
    }
    // A toggle driven by the current check. For example, an unchecked Information Frames row
    // becomes checked, shows HdlcInformationFrame entries in the log and lets the monitor pass
    // information frames.
    const bool shown = !m_windowState.isChecked(row.action);
    m_windowState.setChecked(row.action, shown);
    eventLog().setTypeFilter(row.type, shown);
    // For rows with FrameSwitch::None this call does nothing, so ordinary message rows only change
    // their check and type filter.
    setMonitorSwitch(row.frames, shown);
}

// Sets the master row, the four frame kinds, their five log types and their four monitor switches
// to one value. Frame description is in neither list and keeps its own state.
void MainWindowCore::setFrameFilters(bool show)
{
    static constexpr FrameSwitch kKinds[] = {FrameSwitch::Information, FrameSwitch::Supervisory,
                                             FrameSwitch::Unnumbered,
                                             FrameSwitch::UnnumberedInformation};
    static constexpr LogType kTypes[] = {
        LogType::HdlcFrame, LogType::HdlcInformationFrame, LogType::HdlcSupervisoryFrame,
        LogType::HdlcUnnumberedFrame, LogType::HdlcUnnumberedInformationFrame};
    for (const FilterRow& row : filterTable()) {
        // A row counts when its frame switch is one of the four kinds; rows with None or
        // Description fall through.
        const bool kind = std::find(std::begin(kKinds), std::end(kKinds), row.frames) !=
                          std::end(kKinds);
        if (kind || row.frames == FrameSwitch::AllFrames)
            m_windowState.setChecked(row.action, show);
    }
    for (LogType type : kTypes)
        eventLog().setTypeFilter(type, show);
    for (FrameSwitch kind : kKinds)
        setMonitorSwitch(kind, show);
}

void MainWindowCore::actionFilterOnAddress()
{
    // The check is flipped first so the rule callback, if set, sees the new state.
    m_windowState.setChecked(kActionFilterOnAddress, !m_windowState.isChecked(kActionFilterOnAddress));
    // With a rule set, the callback decides what the log filters and the check stays as toggled.
    if (m_addressFilterRule) {
        m_addressFilterRule();
        return;
    }
    // Without a rule, the device filter is cleared and the check forced off. Whatever the toggle
    // did, the action ends unchecked.
    eventLog().clearDeviceFilter();
    m_windowState.setChecked(kActionFilterOnAddress, false);
}

// Sets every filter row, hidden ones included. Alert rows are set only when they have a category,
// so rows without one keep their check.
void MainWindowCore::setAllLogFilterChecks(bool on)
{
    for (const FilterRow& row : filterTable())
        m_windowState.setChecked(row.action, on);
    for (const AlertRow& row : alertTable())
        if (row.category)
            m_windowState.setChecked(row.action, on);
}

void MainWindowCore::actionFilterShowAll()
{
    setAllLogFilterChecks(true);
    // Show All opens every monitor switch unconditionally, whatever frames-at-device says, then
    // every log type and every alert. It then shows the newest alert and refreshes the interface.
    m_snoopDriver.setShowFrameDescription(true);
    m_snoopDriver.setShowInformationFrames(true);
    m_snoopDriver.setShowSupervisoryFrames(true);
    m_snoopDriver.setShowUnnumberedFrames(true);
    m_snoopDriver.setShowUnnumberedInformationFrames(true);
    eventLog().setAllTypeFilters(true);
    m_services.alerts().showAll();
    m_dialogs.showNewestAlert();
    updateInterface();
}

void MainWindowCore::actionFilterHideAll()
{
    setAllLogFilterChecks(false);
    // Hide All closes the monitor only when frames-at-device is checked. With it unchecked, pass
    // is true and the monitor keeps every frame while the list hides them.
    const bool pass = !m_windowState.isChecked(kActionFramesAtDevice);
    m_snoopDriver.setShowFrameDescription(pass);
    m_snoopDriver.setShowInformationFrames(pass);
    m_snoopDriver.setShowSupervisoryFrames(pass);
    m_snoopDriver.setShowUnnumberedFrames(pass);
    m_snoopDriver.setShowUnnumberedInformationFrames(pass);
    eventLog().setAllTypeFilters(false);
    m_services.alerts().hideAll();
    m_dialogs.showNewestAlert();
    updateInterface();
}

// ---- The view options ----

namespace {

// Toggles the option's check mark and hands the new value to the display.
void toggleViewOption(app::WindowState& state, std::string_view action, LogDisplayer* displayer,
                      bool (LogDisplayer::*set)(bool))
{
    // The check mark flips even with no displayer, and the setter's bool result is ignored. Check
    // and display can differ if the displayer is attached later.
    const bool on = !state.isChecked(action);
    state.setChecked(action, on);
    if (displayer != nullptr)
        (displayer->*set)(on);
}

}  // namespace

// Shows or hides the description column via the shared toggle.
void MainWindowCore::actionViewDescription()
{
    toggleViewOption(m_windowState, kActionViewDescription, m_options.logDisplayer,
                     &LogDisplayer::setShowDescription);
}

void MainWindowCore::actionViewHexadecimal()
{
    toggleViewOption(m_windowState, kActionViewHexadecimal, m_options.logDisplayer,
                     &LogDisplayer::setShowHex);
}

void MainWindowCore::actionAutoScroll()
{
    toggleViewOption(m_windowState, kActionAutoScroll, m_options.logDisplayer,
                     &LogDisplayer::setAutoScroll);
}

void MainWindowCore::actionDeleteLogs()
{
    // Clears the log only after the user confirms; a refusal leaves everything as it was.
    if (m_dialogs.confirm("Are you sure you want to clear all logs?"))
        eventLog().clear();
}

void MainWindowCore::actionRefresh()
{
    // Redraws the display from the log as it stands; filters and entries are unchanged.
    eventLog().refreshDisplay();
}

// ---- The tool windows ----

void MainWindowCore::actionViewData()
{
    // A toggle driven by the window's own shown state rather than the check mark. Before showing,
    // other tool windows may be closed, and link statistics are refreshed once the window is up.
    // The interface is updated in both branches.
    if (m_info.isWindowShown()) {
        m_info.hideWindow();
        m_windowState.setChecked(app::names::kToolButtonViewData, false);
    } else {
        preventWindowClutter();
        m_info.showWindow();
        m_info.updateLinkStatistics();
        m_windowState.setChecked(app::names::kToolButtonViewData, true);
    }
    updateInterface();
}

void MainWindowCore::actionViewScript()
{
    // The same toggle for the script window. Unlike actionViewData, neither branch calls
    // updateInterface.
    if (m_logWindows->isScriptWindowShown()) {
        m_logWindows->showScriptWindow(false);
        m_windowState.setChecked(kToolButtonViewScript, false);
        return;
    }
    preventWindowClutter();
    m_logWindows->showScriptWindow(true);
    m_windowState.setChecked(kToolButtonViewScript, true);
}

// Runs only when the preventWindowClutter setting is on. Each test calls the toggle only for a
// window that is shown, so the toggle takes its hide branch. Hide branches never call back here,
// so there is no recursion. When actionViewData calls this before showing, its own window is still
// hidden and the last test is false.
void MainWindowCore::preventWindowClutter()
{
    if (!m_settings.preventWindowClutter)
        return;
    // Each of these hides its window when it is shown.
    if (m_logWindows->isAlertWindowShown())
        actionViewAlerts();
    if (m_logWindows->isScriptWindowShown())
        actionViewScript();
    if (m_info.isWindowShown())
        actionViewData();
}

// ---- The log file name ----

void MainWindowCore::actionLogFilename()
{
    // The dialog opens at the last folder used; a cancelled dialog returns nothing and leaves
    // folder and name unchanged.
    const std::optional<std::string> chosen = m_logWindows->chooseLogFileName(m_logFolder);
    if (!chosen)
        return;
    // Keeps the chosen folder with a trailing slash. For example, "/data/logs/run.log" gives
    // "/data/logs/". A bare "run.log" has an empty parent, so no slash is added and m_logFolder
    // becomes empty.
    std::string folder = std::filesystem::path(*chosen).parent_path().string();
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    m_logFolder = folder;
    // In Transponder-Outstation the name serves the running mode only; elsewhere it is also
    // the name the log returns to in Off.
    if (m_mode != OperatingMode::TransponderOutstation)
        m_offModeLogFileName = *chosen;
    // The full chosen path, not just the folder, becomes the current log file name in every mode.
    setLogFileName(*chosen);
}

// ---- The HDLC monitor's message queue ----

void MainWindowCore::actionClearMsgQueue()
{
    m_snoopDriver.clearQueue(true);
}

void MainWindowCore::actionViewMsgQueue()
{
    m_snoopDriver.listIncompleteMessages();
}

// ---- Settings ----

void MainWindowCore::applySettings()
{
    // Bound by reference, so the settings are read in place rather than copied.
    const IniParser& settings = m_settings;
    // The filters kept in the settings, section by section in the order they are applied.
    static constexpr std::string_view kSections[] = {kTprOs, kLccTpr, kInsLcc, kSnoop, kEt};
    // Each pass scans the whole table and keeps only rows of the current section that have a
    // setting pointer. Checks and type filters are therefore applied section by section in
    // kSections order. A type shared by rows of two sections ends with the later section's value.
    for (std::string_view section : kSections) {
        for (const FilterRow& row : filterTable()) {
            if (row.section != section || row.setting == nullptr)
                continue;
            // Reads the row's flag through its member pointer, e.g. &IniParser::filterTprReset
            // gives settings.filterTprReset.
            const bool shown = settings.*row.setting;
            m_windowState.setChecked(row.action, shown);
            eventLog().setTypeFilter(row.type, shown);
        }
        // Whether the monitor logs HDLC frames at all is set right after the Snoop-section rows.
        if (section == kSnoop)
            m_snoopDriver.setLogFrames(settings.logHDLCFrames);
    }
    // Alert rows apply only with both a setting and a category. The category filter is always set;
    // the log type filter is set only when the row also has a type.
    for (const AlertRow& row : alertTable()) {
        // Device Failures is read with the settings but applied to nothing.
        if (row.setting == nullptr || !row.category)
            continue;
        const bool shown = settings.*row.setting;
        m_windowState.setChecked(row.action, shown);
        m_services.alerts().setCategoryFilter(*row.category, shown);
        if (row.type)
            eventLog().setTypeFilter(*row.type, shown);
    }

    Logger& log = eventLog();
    // File-size limits: the same maximum in megabytes goes to both the event log and the trace
    // service.
    log.setLimitFileSize(settings.limitLogFileSize);
    log.setMaxFileSizeMb(settings.maxFileSize);
    m_services.trace().setMaxFileSizeMb(settings.maxFileSize);
    log.setFileFollowsFilters(settings.logToFilter);
    // maxLogs is scaled by 1000, so a setting of 5 gives a cache limit of 5000 entries.
    log.setCacheLimit(settings.maxLogs * 1000);

    // Adapter settings apply only while a serial device exists. With none, they are skipped and
    // are applied by the next call made after a device exists.
    if (SccDevice* adapter = m_serialDevice.get()) {
        adapter->setReplayPaced(settings.limitReplaySpeed);
        adapter->setReplayDelay(settings.replayInterval);
        adapter->setMaxCacheSize(settings.maxCacheSize);
        adapter->setEnhanceBufferDecoding(settings.enhanceBufferDecoding);
    }

    // LCC intervals and queue sizes are passed on as read, with no range check here.
    m_lcc.setTrafficDataInterval(settings.trafficDataInterval);
    m_lcc.setContinuousAlertInterval(settings.contAlertInterval);
    m_lcc.setNormalMessageQueueSize(settings.normalMsgQueueSize);
    m_lcc.setPriorityMessageQueueSize(settings.priorityMsgQueueSize);
    // Runs last so the interface reflects every check and filter set above.
    updateInterface();
}
