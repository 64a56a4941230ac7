/*
 * Builds the VESK Configuration dialog. Five message-log tabs each hold a check list bound to a
 * static FilterItem table, and a Simulation tab holds four bounded up-downs bound to the
 * IntervalRow table. Each table entry pairs a caption with a pointer to an IniParser member, so
 * loadControls and storeControls copy between the widgets and m_settings by walking m_pages and
 * intervalRows() with the same indices. Every showing reloads the controls and disables Apply. OK
 * stores and ends with kResultOk, Apply stores and stays open, and Cancel always ends with
 * kResultOk. Escape and the close button end with kResultOk only if Apply ran during this showing.
 */
#include "Gui/TOptionsForm.h"

#include <algorithm>

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include "Gui/CheckList.h"
#include "Gui/IntegerOutput.h"
#include "Logger/IniParser.h"

namespace {

// Keeps only the captions, in table order, so list row i corresponds to table entry i.
std::vector<std::string> textsOf(const std::vector<TOptionsForm::FilterItem>& items)
{
    std::vector<std::string> texts;
    for (const auto& item : items)
        texts.emplace_back(item.text);
    return texts;
}

}  // namespace

// The entry order here sets both the list order and which setting each row loads and stores, so
// reordering entries moves ticks between settings consistently. The key strings are not read
// anywhere in this file.
const std::vector<TOptionsForm::FilterItem>& TOptionsForm::lccTprItems()
{
    static const std::vector<FilterItem> items = {
        {"Display ALERT ACKNOWLEDGE logs", "filterTprAlertAcknowledge",
         &IniParser::filterTprAlertAcknowledge},
        {"Display CONTROL OUTSTATIONS logs", "filterTprControlOutstations",
         &IniParser::filterTprControlOutstations},
        {"Display DEVICE SOFTWARE REQUEST logs", "filterTprDevSoftwareRequest",
         &IniParser::filterTprDevSoftwareRequest},
        {"Display DEVICE DATA logs", "filterTprDeviceData", &IniParser::filterTprDeviceData},
        {"Display MESSAGE ACKNOWLEDGE logs", "filterTprMessageAcknowledge",
         &IniParser::filterTprMessageAcknowledge},
        {"Display REQUEST EXT STATUS DATA logs", "filterTprRequestExtStatusData",
         &IniParser::filterTprRequestExtStatusData},
        {"Display REQUEST FAULT REPORT logs", "filterTprRequestFaultReport",
         &IniParser::filterTprRequestFaultReport},
        {"Display RESET logs", "filterTprReset", &IniParser::filterTprReset},
        {"Display SITE DATA logs", "filterTprSiteData", &IniParser::filterTprSiteData},
        {"Display STATION STATUS REQUEST logs", "filterTprStationStatusRequest",
         &IniParser::filterTprStationStatusRequest},
        {"Display UPDATE TIME logs", "filterTprUpdateTime", &IniParser::filterTprUpdateTime},
        {"Display DEVICE SOFTWARE REPLY logs", "filterTprDevSoftwareReply",
         &IniParser::filterTprDevSoftwareReply},
        {"Display EXTENDED STATUS DATA logs", "filterTprExtStatusData",
         &IniParser::filterTprExtStatusData},
        {"Display MESSAGE REJECT logs", "filterTprMessageReject",
         &IniParser::filterTprMessageReject},
        {"Display DRASK ALERT logs", "filterTprDraskAlert", &IniParser::filterTprDraskAlert},
        {"Display FAULT REPORT REPLY logs", "filterTprFaultReportReply",
         &IniParser::filterTprFaultReportReply},
        {"Display STATION STATUS DATA logs", "filterTprStationStatusData",
         &IniParser::filterTprStationStatusData},
        {"Display TRAFFIC DATA logs", "filerTprTrafficData", &IniParser::filterTprTrafficData},
    };
    return items;
}

const std::vector<TOptionsForm::FilterItem>& TOptionsForm::tprOsItems()
{
    static const std::vector<FilterItem> items = {
        {"Display ALERT ACKNOWLEDGE logs", "alertAcknowledgeFilter",
         &IniParser::alertAcknowledgeFilter},
        {"Display DEVICE MODIFICATION REQUEST logs", "deviceModRequestFilter",
         &IniParser::deviceModRequestFilter},
        {"Display EXTENDED STATUS REQUEST logs", "extStatusRequestFilter",
         &IniParser::extStatusRequestFilter},
        {"Display DEVICE DATA logs", "deviceDataFilter", &IniParser::deviceDataFilter},
        {"Display OUTSTATION CONTROL logs", "outstationControlFilter",
         &IniParser::outstationControlFilter},
        {"Display UPDATE TIME logs", "updateTimeMessageFilter",
         &IniParser::updateTimeMessageFilter},
        {"Display DEVICE MODIFICATION REPLY logs", "deviceModReplyFilter",
         &IniParser::deviceModReplyFilter},
        {"Display EXTENDED STATUS REPLY logs", "extStatusReplyFilter",
         &IniParser::extStatusReplyFilter},
        {"Display DRASK ALERT logs", "draskAlertFilter", &IniParser::draskAlertFilter},
        {"Display TRAFFIC DATA logs", "trafficDataFilter", &IniParser::trafficDataFilter},
    };
    return items;
}

const std::vector<TOptionsForm::FilterItem>& TOptionsForm::monitorItems()
{
    static const std::vector<FilterItem> items = {
        {"Display INFORMATION FRAME logs", "filterInformationLogs",
         &IniParser::filterInformationLogs},
        {"Display SUPERVISORY FRAME logs", "filterSupervisoryLogs",
         &IniParser::filterSupervisoryLogs},
        {"Display UNNUMBERED FRAME logs", "filterUnnumberedLogs", &IniParser::filterUnnumberedLogs},
        {"Display UNNUMBERED INFORMATION FRAME logs", "filterUnnumberedInformationLogs",
         &IniParser::filterUnnumberedInformationLogs},
    };
    return items;
}

const std::vector<TOptionsForm::FilterItem>& TOptionsForm::etItems()
{
    static const std::vector<FilterItem> items = {
        {"Display DEVICE MODIFICATION REPLY logs", "filterETDeviceModReplyLogs",
         &IniParser::filterETDeviceModReplyLogs},
        {"Display DEVICE MODIFICATION REQUEST logs", "filterETDeviceModRequestLogs",
         &IniParser::filterETDeviceModRequestLogs},
        {"Display EXTENDED STATUS REPLY logs", "filterETExtStatusReplyLogs",
         &IniParser::filterETExtStatusReplyLogs},
        {"Display EXTENDED STATUS REQUEST logs", "filterETExtStatusRequestLogs",
         &IniParser::filterETExtStatusRequestLogs},
        {"Display HOST STATUS logs", "filterETHostStatusLogs", &IniParser::filterETHostStatusLogs},
        {"Display LINK MESSAGE logs", "filterETLnkMsgReportLogs",
         &IniParser::filterETLnkMsgReportLogs},
        {"Display LOGGING CONTROL logs", "filterETLoggingControlLogs",
         &IniParser::filterETLoggingControlLogs},
        {"Display DRASK ALERT logs", "filterETDraskAlertLogs", &IniParser::filterETDraskAlertLogs},
        {"Display STATION STATUS DATA logs", "filterETStationStatusDataLogs",
         &IniParser::filterETStationStatusDataLogs},
        {"Display STATION STATUS REQUEST logs", "filterETStationStatusRequestLogs",
         &IniParser::filterETStationStatusRequestLogs},
        {"Display VEHICLE DATA logs", "filterETVehicleDataLogs",
         &IniParser::filterETVehicleDataLogs},
    };
    return items;
}

const std::vector<TOptionsForm::FilterItem>& TOptionsForm::alertItems()
{
    static const std::vector<FilterItem> items = {
        {"Display INVALID FRAME logs", "alertOnInvalidFrames", &IniParser::alertOnInvalidFrames},
        {"Display FRAME REJECT logs", "alertOnRejectedFrames", &IniParser::alertOnRejectedFrames},
        {"Display TX FAILURE logs", "alertOnTXFailures", &IniParser::alertOnTXFailures},
        {"Display RX FAILURE", "alertOnRXFailures", &IniParser::alertOnRXFailures},
        {"Display TX ERROR logs", "alertOnTXErrors", &IniParser::alertOnTXErrors},
        {"Display RX TIMEOUT logs", "alertOnRXTimeouts", &IniParser::alertOnRXTimeouts},
        {"Display BAD MESSAGE logs", "alertOnBadMessages", &IniParser::alertOnBadMessages},
    };
    return items;
}

// Each row gives a range, a value shown until the first load, and the int32 setting the up-down is
// bound to. For example, traffic data runs from 10 to 10000 seconds and starts at 60.
const std::array<TOptionsForm::IntervalRow, 4>& TOptionsForm::intervalRows()
{
    static const std::array<IntervalRow, 4> rows = {{
        {"Traffic Data Interval (secs):", "m_pEditTrafficDataInt", "m_pUpDownTrafficDataInt", 10,
         10000, 60, "trafficDataInterval", &IniParser::trafficDataInterval},
        {"Continuous DRASK Alert Interval (secs):", "m_pEditContAlertInt", "m_pUpDownContAlertInt",
         10, 10000, 30, "contAlertInterval", &IniParser::contAlertInterval},
        {"Device 'Normal' Message Queue Size:", "m_pEditNormalMsgSize", "m_pUpDownNormalMsgSize", 5,
         50, 30, "normalMsgQueueSize", &IniParser::normalMsgQueueSize},
        {"Device 'Priority' Message Queue Size:", "m_pEditPriorityMsgSize",
         "m_pUpDownPriorityMsgSize", 5, 50, 30, "priorityMsgQueueSize",
         &IniParser::priorityMsgQueueSize},
    }};
    return rows;
}

TOptionsForm::TOptionsForm(QWidget* owner, IniParser& settings)
    : VeskDialog(owner),
      m_settings(settings)
{
    setObjectName("TOptionsForm");
    setWindowTitle(QStringLiteral("VESK Configuration"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setKeyPreview(true);

    // Must exist before the addMessagePage calls, which add their tabs to it.
    m_pPageControlOptions = new QTabWidget(this);
    m_pPageControlOptions->setObjectName("m_pPageControlOptions");

    addMessagePage("LCC-Link Logs", "Message Logs", "m_pCheckListBoxLccTprMsg",
                   "m_pButtonSelectAllLccTpr", "&Select All", "m_pButtonClearAllLccTpr",
                   lccTprItems());
    addMessagePage("TPR-Link Logs", "Message Logs", "m_pCheckListBoxTprOsMsg",
                   "m_pButtonSelectAllTprFilters", "&Select All", "m_pButtonClearTprFilters",
                   tprOsItems());
    // Created without a parent; addMessagePage adds it to the HDLC page's layout, which reparents
    // it to that page.
    m_pCheckBoxLogHDLC = new QCheckBox(QStringLiteral("Log &HDLC frame exchanges"));
    m_pCheckBoxLogHDLC->setObjectName("m_pCheckBoxLogHDLC");
    addMessagePage("HDLC Frame Logs", "Message Logs", "m_pCheckListBoxMonitorMsg",
                   "m_pButtonSelectAllSnoopFilters", "&Select All", "m_pButtonClearAllSnoopFilters",
                   monitorItems(), m_pCheckBoxLogHDLC);
    // This page's Clear button takes the object name "Button2".
    addMessagePage("ET Link Logs", "Message Logs", "m_pCheckListBoxETMsg", "m_pButtonSelectAllET",
                   "&Select All", "Button2", etItems());
    addMessagePage("Alert Logs", "Alert Logs", "m_pCheckListBoxAlertMsg",
                   "m_pButtonSelectAllAlerts", "Select All", "m_pButtonClearAllAlerts",
                   alertItems());

    auto* simulation = new QWidget;
    auto* simLayout = new QGridLayout(simulation);
    auto* heading = new QLabel(QStringLiteral("Options"));
    simLayout->addWidget(heading, 0, 0, 1, 3);
    // Up-down i is stored in m_upDowns[i], so later loops pair it with intervalRows()[i].
    for (std::size_t i = 0; i < intervalRows().size(); ++i) {
        const IntervalRow& row = intervalRows()[i];
        auto* label = new QLabel(QString::fromLatin1(row.label));
        auto* edit = new QLineEdit;
        edit->setObjectName(row.edit);
        edit->setReadOnly(true);
        auto* upDown = new IntegerOutput;
        upDown->setObjectName(row.upDown);
        upDown->setRange(row.minimum, row.maximum);
        // The edit and up-down both start at the design value; loadControls overwrites them with
        // the settings on each showing.
        upDown->setValue(row.designValue);
        edit->setText(QString::number(row.designValue));
        label->setBuddy(upDown);
        // The read-only edit mirrors the up-down's value on every change, including changes made
        // by loadControls.
        connect(upDown, &QSpinBox::valueChanged, edit,
                [edit](int value) { edit->setText(QString::number(value)); });
        // Only user clicks enable Apply; values set by loadControls go through the value signal
        // above but not through this callback.
        upDown->setOnClick([this] { enableApply(); });
        m_upDowns[i] = upDown;
        const int line = static_cast<int>(i) + 1;
        simLayout->addWidget(label, line, 0);
        simLayout->addWidget(edit, line, 1);
        simLayout->addWidget(upDown, line, 2);
    }
    // Row 0 holds the heading and rows 1 to 4 hold the intervals, so row 5 takes all spare height
    // and keeps the rows packed at the top.
    simLayout->setRowStretch(5, 1);
    m_pPageControlOptions->addTab(simulation, QStringLiteral("Simulation"));

    m_pButtonOK = new QPushButton(QStringLiteral("OK"));
    m_pButtonOK->setObjectName("m_pButtonOK");
    // As the default button, OK also responds to Enter.
    m_pButtonOK->setDefault(true);
    m_pButtonCancel = new QPushButton(QStringLiteral("Cancel"));
    m_pButtonCancel->setObjectName("m_pButtonCancel");
    m_pButtonApply = new QPushButton(QStringLiteral("Apply"));
    m_pButtonApply->setObjectName("m_pButtonApply");
    // Apply stays disabled until a check, Select All, Clear or up-down click enables it.
    m_pButtonApply->setEnabled(false);
    connect(m_pButtonOK, &QPushButton::clicked, this, [this] { m_pButtonOKClick(); });
    connect(m_pButtonCancel, &QPushButton::clicked, this, [this] { m_pButtonCancelClick(); });
    connect(m_pButtonApply, &QPushButton::clicked, this, [this] { m_pButtonApplyClick(); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_pButtonOK);
    buttons->addWidget(m_pButtonCancel);
    buttons->addWidget(m_pButtonApply);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pPageControlOptions);
    layout->addLayout(buttons);
}

TOptionsForm::~TOptionsForm() = default;

void TOptionsForm::addMessagePage(const char* tab, const char* heading, const char* list,
                                  const char* selectAll, const char* selectAllText,
                                  const char* clear, const std::vector<FilterItem>& items,
                                  QCheckBox* extra)
{
    // The widgets start without a parent; the page layout and addTab reparent them under the tab
    // widget, which lets findChild in enableIntervalEdits reach them.
    auto* page = new QWidget;
    auto* title = new QLabel(QString::fromLatin1(heading));
    auto* bevel = new QFrame;
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    auto* checkList = new CheckList;
    checkList->setObjectName(list);
    checkList->setItems(textsOf(items));
    // Any tick change enables Apply; the row index passed in is not needed.
    checkList->setOnClickCheck([this](int) { enableApply(); });
    auto* all = new QPushButton(QString::fromLatin1(selectAllText));
    all->setObjectName(selectAll);
    auto* none = new QPushButton(QStringLiteral("&Clear"));
    none->setObjectName(clear);
    // Select All and Clear change every row, then enable Apply, the same as a single click would.
    connect(all, &QPushButton::clicked, this, [this, checkList] {
        checkList->setAllChecked(true);
        enableApply();
    });
    connect(none, &QPushButton::clicked, this, [this, checkList] {
        checkList->setAllChecked(false);
        enableApply();
    });

    auto* side = new QVBoxLayout;
    side->addWidget(all);
    side->addWidget(none);
    side->addStretch();
    auto* body = new QHBoxLayout;
    body->addWidget(checkList, 1);
    body->addLayout(side);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(title);
    layout->addWidget(bevel);
    layout->addLayout(body);
    // Only the HDLC page passes an extra widget, placed under the list.
    if (extra)
        layout->addWidget(extra);
    m_pPageControlOptions->addTab(page, QString::fromLatin1(tab));
    // Stores a pointer to the items table; every table is a function-local static, so the pointer
    // stays valid for the program's lifetime.
    m_pages.push_back(Page{checkList, &items});
}

// Ticks each list row from the setting its table entry points to, in the row order given by
// setItems.
void TOptionsForm::loadControls()
{
    for (const Page& page : m_pages)
        for (std::size_t i = 0; i < page.items->size(); ++i)
            page.list->setChecked(static_cast<int>(i), m_settings.*((*page.items)[i].setting));
    m_pCheckBoxLogHDLC->setChecked(m_settings.logHDLCFrames);
    for (std::size_t i = 0; i < intervalRows().size(); ++i) {
        const IntervalRow& row = intervalRows()[i];
        // A value from the file outside the arrows' range is shown at the nearer end.
        m_upDowns[i]->setValue(
            std::clamp<std::int32_t>(m_settings.*row.setting, row.minimum, row.maximum));
    }
}

// Reverses loadControls: writes every tick, the HDLC box and the four up-down values back into
// m_settings.
void TOptionsForm::storeControls()
{
    for (const Page& page : m_pages)
        for (std::size_t i = 0; i < page.items->size(); ++i)
            m_settings.*((*page.items)[i].setting) = page.list->isChecked(static_cast<int>(i));
    m_settings.logHDLCFrames = m_pCheckBoxLogHDLC->isChecked();
    // Forced true on every store; no control in this dialog shows it.
    m_settings.filterFrameDescriptionLogs = true;
    // The up-down ranges top out at 10000, which fits in 16 bits, so the narrowing cast returns
    // the value unchanged, e.g. 10000 stays 10000.
    for (std::size_t i = 0; i < intervalRows().size(); ++i)
        m_settings.*(intervalRows()[i].setting) =
            static_cast<std::int32_t>(static_cast<std::int16_t>(m_upDowns[i]->value()));
}

void TOptionsForm::enableIntervalEdits(bool on)
{
    // Covers only the first two rows (the traffic data and DRASK alert intervals); the two queue
    // sizes stay as they are.
    for (int i = 0; i < 2; ++i) {
        m_upDowns[i]->setEnabled(on);
        // Finds the edit by the object name set in the constructor; findChild searches the whole
        // widget tree below the dialog.
        findChild<QLineEdit*>(intervalRows()[i].edit)->setEnabled(on);
    }
}

// Changes left unstored when the dialog closed are discarded here, because the controls are
// reloaded from m_settings. The dialog then opens on the first tab with Apply disabled and the
// applied flag cleared.
void TOptionsForm::FormShow()
{
    loadControls();
    m_pPageControlOptions->setCurrentIndex(0);
    m_pButtonApply->setEnabled(false);
    m_appliedThisShowing = false;
}

void TOptionsForm::m_pButtonOKClick()
{
    storeControls();
    done(kResultOk);
}

// Apply disables itself first, so it re-enables only after a later change.
void TOptionsForm::m_pButtonApplyClick()
{
    m_pButtonApply->setEnabled(false);
    storeControls();
    m_appliedThisShowing = true;
}

void TOptionsForm::m_pButtonCancelClick()
{
    // Cancel ends with OK: the main window applies what an earlier Apply stored.
    done(kResultOk);
}

void TOptionsForm::enableApply()
{
    m_pButtonApply->setEnabled(true);
}

// Routes the close button through the same result rule as Escape.
void TOptionsForm::reject()
{
    escapePressed();
}

void TOptionsForm::escapePressed()
{
    // Example: Apply, then Escape, yields kResultOk, and the main window uses what Apply stored;
    // Escape without Apply yields kResultCancel.
    done(m_appliedThisShowing ? kResultOk : kResultCancel);
}

void TOptionsForm::showEvent(QShowEvent* event)
{
    // Runs before the base class shows the dialog, so the controls already hold the current
    // settings when it appears.
    FormShow();
    VeskDialog::showEvent(event);
}
