/*
 * Edits the traffic data message of a simulated outstation. setValues resets the dialog, reads the
 * traffic data algorithm's parameters into the statistic checks, group byte and per-lane flag,
 * then lists up to 16 locations from the sites whose control byte enables traffic data. Index i of
 * the location combo, of m_locations and of m_records all refer to the same location. The seven
 * displays show the chosen location's record, Apply and OK copy them back, and getValues and
 * getSiteValues hand the results to the caller. With no algorithm parameters or no locations, only
 * Close is offered.
 */
#include "Gui/TFormTrafficData.h"

#include <string>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "Gui/ButtonRow.h"
#include "Gui/CheckList.h"
#include "Gui/IntegerOutput.h"
#include "Gui/ReplyEditorControls.h"
#include "Protocol/Records/AlgorithmParameters.h"
#include "Protocol/Records/SiteControlData.h"
#include "Protocol/Records/SiteParameters.h"
#include "Utility/TextHelpers.h"
#include "Utility/Timestamp.h"

namespace {

// Index of the second tab added in the constructor; it is hidden while nothing can be edited.
constexpr int kLocationTab = 1;
// The traffic data algorithm is the second of an outstation's eight.
constexpr int kTrafficDataAlgorithm = 1;
// Bit 2 of a site's control byte marks the site for listing: a byte of 0x04 or 0x05 lists it,
// while 0x03 does not.
constexpr int kTrafficDataBit = 2;

std::string upper(std::string text)
{
    toUpperCase(text);
    return text;
}

struct ValueRow {
    const char* display;
    const char* label;
};

// Row i describes record value i, so the order must stay speed, flows 1-4, headway, occupancy,
// which is how getSiteValues reads the record.
constexpr std::array<ValueRow, TFormTrafficData::kValuesPerLocation> kValueRows = {{
    {"m_piIntegerOutputAverageSpeed", "Average Speed (kph):"},
    {"m_piIntegerOutputFlow1", "Flow Category 1 (vpm):"},
    {"m_piIntegerOutputFlow2", "Flow Category 2 (vpm):"},
    {"m_piIntegerOutputFlow3", "Flow Category 3 (vpm):"},
    {"m_piIntegerOutputFlow4", "Flow Category 4 (vpm):"},
    {"m_piIntegerOutputHeadway", "Average Headway (0.1s):"},
    {"m_piIntegerOutputOccupancy", "Occupancy (%):"},
}};

}  // namespace

TFormTrafficData::TFormTrafficData(QWidget* owner) : VeskDialog(owner)
{
    using namespace editorcontrols;
    setObjectName("TFormTrafficData");
    setWindowTitle(QStringLiteral("Configure Traffic Data Message"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);

    m_pPageControlTrafficData = new QTabWidget(this);
    m_pPageControlTrafficData->setObjectName("m_pPageControlTrafficData");

    auto* header = new QWidget;
    auto* headerGrid = new QGridLayout(header);
    m_piIntegerOutputConfCRC = display("m_piIntegerOutputConfCRC", 0, 65535, 16, 4);
    addRow(headerGrid, 0, "Configuration Data CRC:", m_piIntegerOutputConfCRC);
    auto* timeRow = new QWidget;
    m_pMaskEditTime = new QLineEdit(timeRow);
    m_pMaskEditTime->setObjectName("m_pMaskEditTime");
    // Display only: setValues fills the time, and the spin box beside it is disabled.
    m_pMaskEditTime->setInputMask(QStringLiteral("99:99:99"));
    m_pMaskEditTime->setReadOnly(true);
    auto* timeUpDown = new QSpinBox(timeRow);
    timeUpDown->setObjectName("UpDownTime");
    timeUpDown->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    timeUpDown->setEnabled(false);
    auto* timeLayout = new QHBoxLayout(timeRow);
    timeLayout->setContentsMargins(0, 0, 0, 0);
    timeLayout->addWidget(m_pMaskEditTime, 1);
    timeLayout->addWidget(timeUpDown);
    addRow(headerGrid, 1, "Traffic Data Timestamp:", timeRow);
    m_pCheckListBoxStatistics = new CheckList;
    m_pCheckListBoxStatistics->setObjectName("m_pCheckListBoxStatistics");
    // Item i is checked from bit i of the selection byte in readAlgorithmParameters.
    m_pCheckListBoxStatistics->setItems({"Average Speed", "Flow", "Average Headway", "Occupancy"});
    addRow(headerGrid, 2, "Statistic Selection:", m_pCheckListBoxStatistics);
    m_pCheckBoxDefault = new QCheckBox(QStringLiteral("&DEFAULT"));
    m_pCheckBoxDefault->setObjectName("m_pCheckBoxDefault");
    headerGrid->addWidget(m_pCheckBoxDefault, 3, 0, 1, 2);
    m_pLabelWarning = new QLabel;
    m_pLabelWarning->setObjectName("m_pLabelWarning");
    m_pLabelWarning->setWordWrap(true);
    m_pLabelWarning->setStyleSheet(QStringLiteral("color: red;"));
    headerGrid->addWidget(m_pLabelWarning, 4, 0, 1, 2);
    m_pPageControlTrafficData->addTab(header, QStringLiteral("Traffic Data Header"));

    auto* locationPage = new QWidget;
    auto* locationGrid = new QGridLayout(locationPage);
    m_pComboBoxLocation = dropDown("m_pComboBoxLocation", {});
    addRow(locationGrid, 0, "Location:", m_pComboBoxLocation);
    for (std::size_t i = 0; i < kValueRows.size(); ++i) {
        m_displays[i] = display(kValueRows[i].display, 0, kMaxLocationValue, 10, 3);
        addRow(locationGrid, static_cast<int>(i) + 1, kValueRows[i].label, m_displays[i]);
    }
    locationGrid->setRowStretch(static_cast<int>(kValueRows.size()) + 1, 1);
    m_pPageControlTrafficData->addTab(locationPage, QStringLiteral("Location Traffic Data"));
    // activated fires only on a user choice, so setCurrentIndex in setValues does not trigger it;
    // setValues calls showLocation itself.
    connect(m_pComboBoxLocation, &QComboBox::activated, this,
            [this] { m_pComboBoxLocationChange(); });

    const OkCancelRow buttons =
        okCancelRow(this, {"m_pButtonOK", "&OK", [this] { m_pButtonOKClick(); }},
                    {"m_pButtonCancel", "&Cancel", [this] { done(kResultCancel); }});
    m_pButtonOK = buttons.ok;
    m_pButtonCancel = buttons.cancel;
    m_pButtonApply = button("m_pButtonApply", "Apply", this);
    m_pButtonClose = button("m_pButtonClose", "&Close", this);
    // Close stays hidden until setValues finds nothing to edit.
    m_pButtonClose->hide();
    connect(m_pButtonApply, &QPushButton::clicked, this, [this] { m_pButtonApplyClick(); });
    connect(m_pButtonClose, &QPushButton::clicked, this, [this] { done(kResultCancel); });
    buttons.row->addWidget(m_pButtonClose);
    buttons.row->addWidget(m_pButtonApply);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pPageControlTrafficData);
    layout->addLayout(buttons.row);
}

TFormTrafficData::~TFormTrafficData() = default;

void TFormTrafficData::setValues(const Timestamp& time, std::uint16_t configurationCrc,
                                 const SiteParameters& sites, const SiteControlData& control,
                                 const AlgorithmParameters& algorithms)
{
    m_pMaskEditTime->setText(QString::fromLatin1(time.toString()));
    m_piIntegerOutputConfCRC->setValue(configurationCrc);

    // Everything from the previous outstation is cleared before rebuilding, because buildLocations
    // appends to both the combo and m_locations.
    m_pCheckListBoxStatistics->setAllChecked(false);
    m_pCheckBoxDefault->setChecked(false);
    m_pComboBoxLocation->clear();
    clearLocations();

    // Must run before buildLocations, because the per-lane flag it sets decides whether sites are
    // listed per lane or as all lanes.
    const bool defined = readAlgorithmParameters(algorithms);
    const int count = buildLocations(sites, control);

    // Only one warning shows: the first condition that holds, in this order.
    if (!defined)
        m_pLabelWarning->setText(
            QString::fromLatin1(upper("Traffic Data algorithm is undefined.")));
    else if (count == 0)
        m_pLabelWarning->setText(QString::fromLatin1(upper("No Traffic counting sites defined.")));
    else if (m_locationsLeftOut)
        m_pLabelWarning->setText(QString::fromLatin1(
            upper("Only the first 16 locations are offered; further locations are not listed.")));
    else
        m_pLabelWarning->clear();

    // OK, Cancel and Apply appear only when there is something to edit; otherwise Close appears
    // alone as the default button.
    const bool editable = defined && count > 0;
    m_pButtonOK->setVisible(editable);
    m_pButtonCancel->setVisible(editable);
    m_pButtonApply->setVisible(editable);
    m_pButtonClose->setVisible(!editable);
    (editable ? m_pButtonOK : m_pButtonClose)->setDefault(true);
    m_pPageControlTrafficData->setTabVisible(kLocationTab, editable);
    m_pCheckBoxDefault->setEnabled(editable);

    // The records were just zeroed, so the first location, or none, shows all zeros.
    m_pComboBoxLocation->setCurrentIndex(count > 0 ? 0 : -1);
    showLocation(0);
}

void TFormTrafficData::clearLocations()
{
    for (auto& record : m_records)
        record.fill(0);
    m_locations.clear();
    m_locationsLeftOut = false;
}

bool TFormTrafficData::readAlgorithmParameters(const AlgorithmParameters& algorithms)
{
    const ByteSequence parameters = algorithms.getParameters(kTrafficDataAlgorithm);
    // Only an 8-byte block is read: byte 0 is the statistic selection, byte 1 the group byte and
    // byte 6 the per-lane flag. Any other non-empty size still counts as defined, but with
    // everything zero.
    if (parameters.size() == 8) {
        m_selection = parameters[0];
        // A zero group byte is taken as 1.
        m_groupByte = parameters[1] == 0 ? 1 : parameters[1];
        m_perLane = parameters[6] != 0;
    } else {
        m_selection = 0;
        m_groupByte = 0;
        m_perLane = false;
    }
    for (int i = 0; i < 4; ++i)
        m_pCheckListBoxStatistics->setChecked(i, (m_selection >> i) & 1);
    return !parameters.empty();
}

int TFormTrafficData::buildLocations(const SiteParameters& sites, const SiteControlData& control)
{
    const auto add = [this](int site, int lane, const std::string& text) {
        // Past 16 locations only the flag is set, so the combo and m_locations never grow beyond
        // the 16 records.
        if (static_cast<int>(m_locations.size()) >= kMaxLocations) {
            m_locationsLeftOut = true;
            return;
        }
        m_locations.push_back({static_cast<std::uint8_t>(site), static_cast<std::uint8_t>(lane)});
        m_pComboBoxLocation->addItem(QString::fromLatin1(text));
    };
    // Sites are numbered from 1. With per-lane values, a site with 3 lanes gives three locations
    // (lanes 1 to 3); otherwise it gives one location with lane kAllLanes.
    for (int site = 1; site <= sites.getNumberOfSites(); ++site) {
        if (((control.getSiteByte(site) >> kTrafficDataBit) & 1) == 0)
            continue;
        if (m_perLane) {
            for (int lane = 1; lane <= sites.getNumberOfLanes(site); ++lane)
                add(site, lane, "Site " + std::to_string(site) + ", Lane " + std::to_string(lane));
        } else {
            add(site, kAllLanes, upper("Site " + std::to_string(site) + ", All Lanes"));
        }
    }
    return static_cast<int>(m_locations.size());
}

void TFormTrafficData::showLocation(int location)
{
    // A -1 from an empty combo, or any index past the list, shows zeros instead of reading a
    // record.
    const bool listed = location >= 0 && location < static_cast<int>(m_locations.size());
    for (int i = 0; i < kValuesPerLocation; ++i) {
        m_displays[i]->setValue(listed ? static_cast<int>(m_records[location][i]) : 0);
    }
}

void TFormTrafficData::storeLocation(int location)
{
    // Unlisted indices, such as -1 when there are no locations, store nothing.
    if (location < 0 || location >= static_cast<int>(m_locations.size()))
        return;
    for (int i = 0; i < kValuesPerLocation; ++i)
        m_records[location][i] = static_cast<std::uint32_t>(m_displays[i]->value());
}

void TFormTrafficData::getValues(std::uint8_t& groupByte, std::uint8_t& selection,
                                 std::uint16_t& configurationCrc, std::int32_t& locationCount,
                                 bool& isDefault) const
{
    groupByte = m_groupByte;
    selection = m_selection;
    // The CRC is read back from its display, which setValues filled.
    configurationCrc = static_cast<std::uint16_t>(m_piIntegerOutputConfCRC->value());
    locationCount = static_cast<std::int32_t>(m_locations.size());
    isDefault = m_pCheckBoxDefault->isChecked();
}

bool TFormTrafficData::getSiteValues(int location, std::int32_t& site, std::int32_t& lane,
                                     std::uint8_t& speed, std::uint8_t& flow1, std::uint8_t& flow2,
                                     std::uint8_t& flow3, std::uint8_t& flow4,
                                     std::uint8_t& headway, std::uint8_t& occupancy) const
{
    if (location < 0 || location >= static_cast<int>(m_locations.size()))
        return false;
    site = m_locations[location].site;
    lane = m_locations[location].lane;
    const auto& record = m_records[location];
    // Keeps the low byte, so 300 becomes 44; the displays stop at 255, so stored values normally
    // pass through unchanged.
    const auto low = [](std::uint32_t value) { return static_cast<std::uint8_t>(value & 0xFF); };
    speed = low(record[0]);
    flow1 = low(record[1]);
    flow2 = low(record[2]);
    flow3 = low(record[3]);
    flow4 = low(record[4]);
    headway = low(record[5]);
    occupancy = low(record[6]);
    return true;
}

void TFormTrafficData::m_pComboBoxLocationChange()
{
    showLocation(m_pComboBoxLocation->currentIndex());
}

void TFormTrafficData::m_pButtonApplyClick()
{
    storeLocation(m_pComboBoxLocation->currentIndex());
}

void TFormTrafficData::m_pButtonOKClick()
{
    storeLocation(m_pComboBoxLocation->currentIndex());
    done(kResultOk);
}

void TFormTrafficData::FormShow()
{
    // Each showing starts on the header tab.
    m_pPageControlTrafficData->setCurrentIndex(0);
    // Focus goes to whichever of OK and Close setValues left shown.
    if (!m_pButtonOK->isHidden())
        m_pButtonOK->setFocus();
    else if (!m_pButtonClose->isHidden())
        m_pButtonClose->setFocus();
}

void TFormTrafficData::showEvent(QShowEvent* event)
{
    VeskDialog::showEvent(event);
    FormShow();
}
