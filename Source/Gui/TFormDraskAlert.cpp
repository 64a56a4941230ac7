/*
 * Builds a one-tab dialog for choosing a reporting site, an alert type and its data, then turns
 * the choice into a continuous-alert slot number and a data byte. setValues fills the site list
 * and copies the site control data. Every site or type change refills the data list and checks,
 * through the copied control flags, whether that site has the type enabled; when it does not, OK
 * and Cancel give way to a lone Close. OK stores the chosen values in members that getValues hands
 * back.
 */
#include "Gui/TFormDraskAlert.h"

#include <string>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include "Gui/ButtonRow.h"
#include "Gui/CheckList.h"
#include "Gui/ReplyEditorControls.h"
#include "Protocol/Records/SiteParameters.h"
#include "Utility/TextHelpers.h"

namespace {

// Returns an upper-cased copy; the argument is taken by value, so the caller's string is left
// unchanged.
std::string upper(std::string text)
{
    toUpperCase(text);
    return text;
}

}  // namespace

int TFormDraskAlert::slotPosition(int alertType)
{
    // Types 4 (HIOCC2) and 5 (presence) swap places, so the slot order is HIOCC1, flow, speed,
    // presence, HIOCC2; any other value falls back to position 0.
    switch (alertType) {
    case 1:
        return 0;
    case 2:
        return 1;
    case 3:
        return 2;
    case 5:
        return 3;
    case 4:
        return 4;
    default:
        return 0;
    }
}

TFormDraskAlert::TFormDraskAlert(QWidget* owner) : VeskDialog(owner)
{
    using namespace editorcontrols;
    setObjectName("TFormDraskAlert");
    setWindowTitle(QStringLiteral("Configure Drask Alert Message"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);

    m_pPageControlTrafficData = new QTabWidget(this);
    m_pPageControlTrafficData->setObjectName("m_pPageControlTrafficData");
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    m_pComboBoxSite = dropDown("m_pComboBoxSite", {});
    m_pComboBoxAlertType = dropDown(
        "m_pComboBoxAlertType", {"INCIDENT DETECTION (HIOCC1)", "FLOW THRESHOLD", "SPEED THRESHOLD",
                                 "INCIDENT DETECTION (HIOCC2)", "VEHICLE PRESENCE"});
    m_pCheckListBoxAlertData = new CheckList;
    m_pCheckListBoxAlertData->setObjectName("m_pCheckListBoxAlertData");
    m_pLabelWarning = new QLabel;
    m_pLabelWarning->setObjectName("m_pLabelWarning");
    m_pLabelWarning->setWordWrap(true);
    m_pLabelWarning->setStyleSheet(QStringLiteral("color: red;"));
    m_pCheckBoxDefault = new QCheckBox(QStringLiteral("&USE AS CONTINUOUS ALERT"));
    m_pCheckBoxDefault->setObjectName("m_pCheckBoxDefault");
    addRow(grid, 0, "Alert Reporting Site:", m_pComboBoxSite);
    addRow(grid, 1, "Alert Type:", m_pComboBoxAlertType);
    addRow(grid, 2, "Alert Data:", m_pCheckListBoxAlertData);
    grid->addWidget(m_pLabelWarning, 3, 0, 1, 2);
    grid->addWidget(m_pCheckBoxDefault, 4, 0, 1, 2);
    m_pPageControlTrafficData->addTab(page, QStringLiteral("Drask Alert"));

    // activated fires only on a user's choice, not on the setCurrentIndex calls in setValues,
    // which is why setValues calls the type handler itself.
    connect(m_pComboBoxSite, &QComboBox::activated, this, [this] { m_pComboBoxSiteChange(); });
    connect(m_pComboBoxAlertType, &QComboBox::activated, this,
            [this] { m_pComboBoxAlertTypeChange(); });
    m_pCheckListBoxAlertData->setOnClickCheck(
        [this](int row) { m_pCheckListBoxAlertDataClickCheck(row); });

    const OkCancelRow buttons =
        okCancelRow(this, {"m_pButtonOK", "&OK", [this] { m_pButtonOKClick(); }},
                    {"m_pButtonCancel", "&Cancel", [this] { done(kResultCancel); }});
    m_pButtonOK = buttons.ok;
    m_pButtonCancel = buttons.cancel;
    // Close starts hidden; showSiteAlertState decides whether OK and Cancel or Close is visible.
    m_pButtonClose = button("m_pButtonClose", "&Close", this);
    m_pButtonClose->hide();
    connect(m_pButtonClose, &QPushButton::clicked, this, [this] { done(kResultCancel); });
    // Close stands where Cancel stands; only one of them is shown.
    buttons.row->addWidget(m_pButtonClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pPageControlTrafficData);
    layout->addLayout(buttons.row);
}

TFormDraskAlert::~TFormDraskAlert() = default;

void TFormDraskAlert::setValues(const SiteParameters& sites, const SiteControlData& control,
                                bool showContinuous)
{
    // The data byte is cleared, so a dialog closed without OK reports no alert data; the control
    // data is copied so that later flag lookups use this snapshot.
    m_alertData = 0;
    m_control = control;
    m_pCheckBoxDefault->setChecked(false);
    m_pCheckBoxDefault->setVisible(showContinuous);

    m_pComboBoxSite->clear();
    // Every site up to kNumberOfSites is listed, so item index equals site index; with 3 sites
    // defined, for example, items from site 4 on read "SITE 4 [NOT DEFINED]" and so on.
    for (int site = 1; site <= SiteParameters::kNumberOfSites; ++site) {
        std::string text = "Site " + std::to_string(site);
        if (site > sites.getNumberOfSites())
            text += " [NOT DEFINED]";
        m_pComboBoxSite->addItem(QString::fromLatin1(upper(text)));
    }
    m_pPageControlTrafficData->setCurrentIndex(0);
    m_pComboBoxSite->setCurrentIndex(0);
    m_pComboBoxAlertType->setCurrentIndex(0);
    // Fills the data list and applies the site/type check for site 1 and type 1, since the index
    // changes above do not trigger the handlers.
    m_pComboBoxAlertTypeChange();
}

void TFormDraskAlert::getValues(std::int32_t& slot, std::int32_t& siteIndex,
                                std::int32_t& alertType, std::uint8_t& alertData,
                                bool& continuous) const
{
    slot = m_slot;
    siteIndex = m_siteIndex;
    alertType = m_alertType;
    alertData = m_alertData;
    continuous = m_pCheckBoxDefault->isChecked();
}

int TFormDraskAlert::chosenType() const
{
    // Combo items are in type order, so item 0 is type 1 (HIOCC1) and item 4 is type 5 (vehicle
    // presence).
    return m_pComboBoxAlertType->currentIndex() + 1;
}

void TFormDraskAlert::m_pComboBoxSiteChange()
{
    // A new site keeps the type but may differ in which alerts are enabled, so the same refresh
    // runs.
    m_pComboBoxAlertTypeChange();
}

void TFormDraskAlert::m_pComboBoxAlertTypeChange()
{
    const int type = chosenType();
    fillAlertData(type);
    // The combo index is 0-based, while getSiteFlags takes the 1-based site number.
    showSiteAlertState(m_pComboBoxSite->currentIndex() + 1, type);
}

void TFormDraskAlert::fillAlertData(int type)
{
    m_pCheckListBoxAlertData->setItems(editorcontrols::alertDataItems(type));
}

void TFormDraskAlert::showSiteAlertState(int site, int type)
{
    bool hiocc1 = false;
    bool flow = false;
    bool trafficData = false;
    bool speed = false;
    bool presence = false;
    bool resetDetectors = false;
    bool hiocc2 = false;
    m_control.getSiteFlags(site, hiocc1, flow, trafficData, speed, presence, resetDetectors,
                           hiocc2);
    bool enabled = false;
    switch (type) {
    case 1:
        enabled = hiocc1;
        break;
    case 2:
        enabled = flow;
        break;
    case 3:
        enabled = speed;
        break;
    case 4:
        enabled = hiocc2;
        break;
    case 5:
        enabled = presence;
        break;
    default:
        break;
    }
    // A disabled combination cannot be confirmed: only Close, which cancels, is shown and becomes
    // the default, and the continuous box is greyed.
    if (enabled) {
        m_pLabelWarning->clear();
        m_pButtonClose->hide();
        m_pButtonOK->show();
        m_pButtonCancel->show();
        m_pButtonOK->setDefault(true);
    } else {
        m_pLabelWarning->setText(
            QString::fromLatin1(upper("Selected site/alert combination is disabled.")));
        m_pButtonOK->hide();
        m_pButtonCancel->hide();
        m_pButtonClose->show();
        m_pButtonClose->setDefault(true);
    }
    m_pCheckBoxDefault->setEnabled(enabled);
}

void TFormDraskAlert::m_pCheckListBoxAlertDataClickCheck(int row)
{
    m_pCheckListBoxAlertData->setCurrentRow(row);
    // For types where allowsSeveralItems is false, keepOnlyItem is applied with the clicked row
    // after that row becomes current.
    if (!editorcontrols::allowsSeveralItems(chosenType()))
        editorcontrols::keepOnlyItem(*m_pCheckListBoxAlertData, row);
}

void TFormDraskAlert::m_pButtonOKClick()
{
    m_siteIndex = m_pComboBoxSite->currentIndex();
    m_alertType = chosenType();
    // Each site owns five consecutive slots; for example, site 3 (index 2) with HIOCC2 (type 4)
    // gives 2 * 5 + 4 = 14, and with vehicle presence (type 5) gives 2 * 5 + 3 = 13.
    m_slot = m_siteIndex * 5 + slotPosition(m_alertType);
    m_alertData = editorcontrols::alertDataByte(m_alertType, *m_pCheckListBoxAlertData);
    done(kResultOk);
}

void TFormDraskAlert::FormShow()
{
    // Focus goes to whichever confirming button the site/type check left visible.
    if (!m_pButtonOK->isHidden())
        m_pButtonOK->setFocus();
    else if (!m_pButtonClose->isHidden())
        m_pButtonClose->setFocus();
}

void TFormDraskAlert::showEvent(QShowEvent* event)
{
    VeskDialog::showEvent(event);
    FormShow();
}
