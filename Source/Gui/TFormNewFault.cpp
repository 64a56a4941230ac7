/*
 * Builds the Create New Fault dialog and turns the user's choices into FaultReport codes. First,
 * setupTransponder or setupLcc records the LCC and a transponder address and fills the device-type
 * list. It then calls fillDeviceLists, which rebuilds the address and fault lists for the current
 * type and resets the fault data through updateFaultData. When the user picks another device type
 * or fault type, the same steps run again. Each address-list entry has a matching slot in two
 * parallel vectors, which getValues indexes by the current position while mapping the shown texts
 * back to codes through the tables.
 */
#include "Gui/TFormNewFault.h"

#include <array>
#include <cstring>
#include <string>

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QShowEvent>

#include "Configuration/DynamicOutstation.h"
#include "Configuration/LCC.h"
#include "Configuration/Transponder.h"
#include "Gui/ButtonRow.h"
#include "Gui/IntegerOutput.h"
#include "Gui/ReplyEditorControls.h"
#include "Protocol/Transponder/FaultReport.h"

namespace {

// Pairs a display text with the code written for it, so that codeOf can map a list text back to
// its code.
struct Code {
    const char* text;
    std::uint8_t code;
};

constexpr std::array<Code, 3> kDeviceTypes = {{
    {"LCC", FaultReport::kLcc},
    {"TRANSPONDER", FaultReport::kTransponder},
    {"OUTSTATION", FaultReport::kOutstation},
}};
// These are offered only when OUTSTATION is chosen, and their codes equal those of the last two
// station entries.
constexpr std::array<Code, 2> kOutstationFaults = {{{"UNOBTAINABLE", 1}, {"NO RESPONSE", 15}}};
// Order matters: entries 0 to 4 are offered for an LCC and any transponder, while entries 5 and 6
// are offered only for transponders listed under an LCC.
constexpr std::array<Code, 7> kStationFaults = {{
    {"MAINS FAILED", 2},
    {"CHARGER FAULT", 8},
    {"LINE HOGGING", 12},
    {"BATTERY LOW", 14},
    {"SOFTWARE EXCEPTION", 16},
    {"UNOBTAINABLE", 1},
    {"NO RESPONSE", 15},
}};
// The faults of the device itself: the first five of the station table.
constexpr std::size_t kOwnFaults = 5;

// These two fault texts are the only ones whose fault data can be edited.
const char* const kLineHogging = "LINE HOGGING";
const char* const kSoftwareException = "SOFTWARE EXCEPTION";
// This is the highest fault data allowed for LINE HOGGING: updateFaultData limits the range to 0-3
// for that fault.
constexpr int kLastLink = 3;

// Searches the table for an exact text match. Any text not in the table gives 0, including the
// empty text of a list with no current entry.
template <std::size_t N>
std::uint8_t codeOf(const std::array<Code, N>& table, const QString& text)
{
    for (const Code& entry : table) {
        if (text == QLatin1String(entry.text))
            return entry.code;
    }
    return 0;
}

QString latin(const std::string& text)
{
    return QString::fromLatin1(text);
}

// Device addresses run 1-254 for transponders and 0-254 for outstations.
bool isTransponderAddress(std::uint8_t address)
{
    return address >= 1 && address <= 254;
}

bool isOutstationAddress(std::uint8_t address)
{
    // The address is 8-bit, so only 255 is rejected here.
    return address <= 254;
}

}  // namespace

TFormNewFault::TFormNewFault(QWidget* owner) : VeskDialog(owner)
{
    using namespace editorcontrols;
    setObjectName("TFormNewFault");
    setWindowTitle(QStringLiteral("Create New Fault"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);

    auto* group = new QGroupBox(QStringLiteral(" New Fault "), this);
    group->setObjectName("GroupBoxNewFault");
    m_pComboBoxDeviceType = dropDown("m_pComboBoxDeviceType", {});
    m_pComboBoxDeviceAddress = dropDown("m_pComboBoxDeviceAddress", {});
    m_pComboBoxFaultType = dropDown("m_pComboBoxFaultType", {});
    m_pIIntegerOutputFaultData = display("m_pIIntegerOutputFaultData", 0, 255, 16, 2);
    auto* grid = new QGridLayout(group);
    addRow(grid, 0, "Device Type:", m_pComboBoxDeviceType);
    addRow(grid, 1, "Device Address:", m_pComboBoxDeviceAddress);
    addRow(grid, 2, "Fault Type:", m_pComboBoxFaultType);
    addRow(grid, 3, "Fault Data:", m_pIIntegerOutputFaultData);
    // activated fires only when the user picks an entry, not on the setCurrentIndex calls made
    // while refilling, so refilling never triggers itself.
    connect(m_pComboBoxDeviceType, &QComboBox::activated, this,
            [this] { m_pComboBoxDeviceTypeChange(); });
    connect(m_pComboBoxFaultType, &QComboBox::activated, this,
            [this] { m_pComboBoxFaultTypeChange(); });

    const OkCancelRow buttons = okCancelBelow(this, group);
    m_pButtonOK = buttons.ok;
    m_pButtonCancel = buttons.cancel;
    // With the lists still empty, this leaves the field at 0, disabled and grey, with range 0-255.
    updateFaultData();
}

TFormNewFault::~TFormNewFault() = default;

void TFormNewFault::setupTransponder(const Transponder& transponder)
{
    m_lcc = transponder.getLcc();
    m_preparedForLcc = false;
    m_hasTransponder = true;
    m_transponderAddress = transponder.getAddress();
    // The simulated LCC's transponders are looked up apart from the configured ones.
    m_transponderSimulated =
        m_lcc != nullptr && m_lcc->getTransponder(m_transponderAddress) != &transponder;
    m_pComboBoxDeviceType->clear();
    m_pComboBoxDeviceType->addItem(QStringLiteral("TRANSPONDER"));
    // OUTSTATION is offered only when this transponder simulates at least one outstation.
    if (transponder.getNumberOfSimOutstations() != 0)
        m_pComboBoxDeviceType->addItem(QStringLiteral("OUTSTATION"));
    m_pComboBoxDeviceType->setCurrentIndex(0);
    fillDeviceLists();
}

void TFormNewFault::setupLcc(const LCC& lcc)
{
    m_lcc = &lcc;
    m_preparedForLcc = true;
    m_hasTransponder = false;
    m_transponderSimulated = true;
    bool outstations = false;
    // Address 255 and transponders no longer present are skipped. The first valid transponder
    // becomes the remembered address, and any transponder with outstations makes OUTSTATION
    // available.
    for (std::uint8_t address : lcc.getSimTransponderAddresses()) {
        if (!isTransponderAddress(address))
            continue;
        const auto transponder = lcc.getSimTransponder(address);
        if (!transponder)
            continue;
        if (!m_hasTransponder) {
            m_hasTransponder = true;
            m_transponderAddress = address;
        }
        if (transponder->getNumberOfSimOutstations() != 0)
            outstations = true;
    }
    m_pComboBoxDeviceType->clear();
    m_pComboBoxDeviceType->addItem(QStringLiteral("LCC"));
    if (m_hasTransponder)
        m_pComboBoxDeviceType->addItem(QStringLiteral("TRANSPONDER"));
    if (outstations)
        m_pComboBoxDeviceType->addItem(QStringLiteral("OUTSTATION"));
    m_pComboBoxDeviceType->setCurrentIndex(0);
    fillDeviceLists();
}

std::shared_ptr<const Transponder> TFormNewFault::rememberedTransponder() const
{
    // Returns null when no transponder was set up. A simulated transponder comes back as a shared
    // pointer, so it stays alive while the lists are built even if it is removed meanwhile.
    if (!m_hasTransponder || m_lcc == nullptr)
        return nullptr;
    if (m_transponderSimulated)
        return m_lcc->getSimTransponder(m_transponderAddress);
    // A configured transponder lives as long as the configuration: shared without an owner.
    return std::shared_ptr<const Transponder>(std::shared_ptr<const Transponder>(),
                                              m_lcc->getTransponder(m_transponderAddress));
}

void TFormNewFault::fillDeviceLists()
{
    // All four are cleared together so that the address list rows and both vectors keep the same
    // length and the same positions.
    m_pComboBoxDeviceAddress->clear();
    m_pComboBoxFaultType->clear();
    m_deviceAddresses.clear();
    m_transponderAddresses.clear();
    const auto addDevice = [this](const std::string& text, std::uint8_t address,
                                  std::uint8_t transponderAddress) {
        m_pComboBoxDeviceAddress->addItem(latin(text));
        m_deviceAddresses.push_back(address);
        m_transponderAddresses.push_back(transponderAddress);
    };
    // Adds kStationFaults entries from first up to, but not including, end.
    const auto addFaults = [this](std::size_t first, std::size_t end) {
        for (std::size_t i = first; i < end; ++i)
            m_pComboBoxFaultType->addItem(QString::fromLatin1(kStationFaults[i].text));
    };

    const QString deviceType = m_pComboBoxDeviceType->currentText();
    // The LCC appears as a single entry with transponder address 0, together with its own five
    // faults.
    if (deviceType == QLatin1String("LCC")) {
        if (m_lcc != nullptr)
            addDevice(m_lcc->getName(), m_lcc->getAddress(), 0);
        addFaults(0, kOwnFaults);
    } else if (deviceType == QLatin1String("TRANSPONDER") && m_hasTransponder) {
        addFaults(0, kOwnFaults);
        // Under an LCC, every simulated transponder is listed and the last two station faults are
        // added. For a single transponder, only that one is listed, with its own five faults.
        if (m_preparedForLcc) {
            for (std::uint8_t address : m_lcc->getSimTransponderAddresses()) {
                const auto transponder =
                    isTransponderAddress(address) ? m_lcc->getSimTransponder(address) : nullptr;
                if (transponder)
                    addDevice(transponder->getName(), transponder->getAddress(), 0);
            }
            addFaults(kOwnFaults, kStationFaults.size());
        } else if (const auto transponder = rememberedTransponder()) {
            addDevice(transponder->getName(), transponder->getAddress(), 0);
        }
    } else if (deviceType == QLatin1String("OUTSTATION") && m_hasTransponder) {
        // Under an LCC, the outstations of every transponder are listed by their info text; for a
        // single transponder, they are listed by name. Each entry records the address of its
        // transponder.
        const auto addOutstations = [&](const Transponder& transponder, bool infoText) {
            for (std::uint8_t address : transponder.getSimOutstationAddresses()) {
                const auto outstation =
                    isOutstationAddress(address) ? transponder.getSimOutstation(address) : nullptr;
                if (outstation)
                    addDevice(infoText ? outstation->getInfoText() : outstation->getName(), address,
                              transponder.getAddress());
            }
        };
        if (m_preparedForLcc) {
            for (std::uint8_t address : m_lcc->getSimTransponderAddresses()) {
                const auto transponder =
                    isTransponderAddress(address) ? m_lcc->getSimTransponder(address) : nullptr;
                if (transponder)
                    addOutstations(*transponder, true);
            }
        } else if (const auto transponder = rememberedTransponder()) {
            addOutstations(*transponder, false);
        }
        for (const Code& fault : kOutstationFaults)
            m_pComboBoxFaultType->addItem(QString::fromLatin1(fault.text));
    }
    // An empty list gets index -1, so getValues reads address 0 and codeOf receives an empty text,
    // which gives code 0.
    m_pComboBoxDeviceAddress->setCurrentIndex(m_pComboBoxDeviceAddress->count() > 0 ? 0 : -1);
    m_pComboBoxFaultType->setCurrentIndex(m_pComboBoxFaultType->count() > 0 ? 0 : -1);
    // The fault list has just been rebuilt, so the data field must be reset to suit the new first
    // fault.
    updateFaultData();
}

bool TFormNewFault::outstationChosen() const
{
    return m_pComboBoxDeviceType->currentText() == QLatin1String("OUTSTATION");
}

void TFormNewFault::updateFaultData()
{
    // Every call starts the data at 0 again, even when the same fault stays chosen.
    m_pIIntegerOutputFaultData->setValue(0);
    const QString fault = m_pComboBoxFaultType->currentText();
    // Only the LCC and transponder faults LINE HOGGING and SOFTWARE EXCEPTION carry data.
    // Outstation faults leave the field disabled at 0.
    const bool lineHogging = !outstationChosen() && fault == QLatin1String(kLineHogging);
    const bool exception = !outstationChosen() && fault == QLatin1String(kSoftwareException);
    const bool enabled = lineHogging || exception;
    // LINE HOGGING allows 0-3, and every other fault allows 0-255.
    m_pIIntegerOutputFaultData->setRange(0, lineHogging ? kLastLink : 255);
    m_pIIntegerOutputFaultData->setEnabled(enabled);
    QPalette palette = m_pIIntegerOutputFaultData->palette();
    const QColor colour = enabled ? QColor(Qt::black) : QColor(128, 128, 128);
    // The text colour is set for all three palette groups, so the field is black when enabled and
    // grey when disabled, whatever the window's state.
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Text, colour);
    m_pIIntegerOutputFaultData->setPalette(palette);
}

void TFormNewFault::m_pComboBoxDeviceTypeChange()
{
    fillDeviceLists();
}

void TFormNewFault::m_pComboBoxFaultTypeChange()
{
    updateFaultData();
}

void TFormNewFault::getValues(std::uint8_t& deviceType, std::uint8_t& deviceAddress,
                              std::uint8_t& transponderAddress, std::uint8_t& faultData,
                              std::uint8_t& faultType) const
{
    const QString type = m_pComboBoxDeviceType->currentText();
    deviceType = codeOf(kDeviceTypes, type);
    const int entry = m_pComboBoxDeviceAddress->currentIndex();
    // This guards against index -1 and against vectors shorter than the list. For example, index 2
    // with three entries reads m_deviceAddresses[2].
    const bool listed = entry >= 0 && entry < static_cast<int>(m_deviceAddresses.size());
    deviceAddress = listed ? m_deviceAddresses[entry] : 0;
    // An outstation reports the transponder stored with its entry, and a transponder listed under
    // an LCC reports the LCC's address. Every other case reports 0.
    if (deviceType == FaultReport::kOutstation)
        transponderAddress = listed ? m_transponderAddresses[entry] : 0;
    else if (deviceType == FaultReport::kTransponder && m_preparedForLcc && m_lcc != nullptr)
        transponderAddress = m_lcc->getAddress();
    else
        transponderAddress = 0;
    const QString fault = m_pComboBoxFaultType->currentText();
    // A fault in both tables has the same code in each (UNOBTAINABLE is 1 in both), so the choice
    // of table only limits which names are accepted.
    faultType = deviceType == FaultReport::kOutstation ? codeOf(kOutstationFaults, fault)
                                                       : codeOf(kStationFaults, fault);
    // The mask keeps the low 8 bits. Since the range never exceeds 0-255, a value inside the range
    // is unchanged.
    faultData = static_cast<std::uint8_t>(m_pIIntegerOutputFaultData->value() & 0xFF);
}

void TFormNewFault::FormShow()
{
    m_pButtonOK->setFocus();
}

void TFormNewFault::showEvent(QShowEvent* event)
{
    VeskDialog::showEvent(event);
    FormShow();
}
