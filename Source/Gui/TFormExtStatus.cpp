/*
 * Edits a copy of an ExtendedStatus on four tabs: status flags as two-choice drop-downs, faulty
 * loops and loop pairs as check lists named from the loop configuration, and the exception number
 * and configuration CRC as 16-bit values. setValues spreads the copy over the controls. OK packs
 * the controls back into the copy as a mode byte, a flags byte, a 32-bit loop-status word in four
 * bytes and two byte pairs, and getValues returns it. Cancel leaves the copy as setValues loaded
 * it.
 */
#include "Gui/TFormExtStatus.h"

#include <cstdint>
#include <string>
#include <vector>

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include "Gui/ButtonRow.h"
#include "Gui/CheckList.h"
#include "Gui/IntegerOutput.h"
#include "Gui/ReplyEditorControls.h"
#include "Protocol/Records/LoopConfiguration.h"

namespace {

// The loop-status word: loops 1-20 in bits 0-19, loop pairs 1-10 in bits 22-31.
constexpr int kFirstLoopPairBit = 22;

// Builds one tab holding an explanatory note above the list; the list gets stretch 1, so it takes
// the spare height.
QWidget* checkListPage(const char* note, CheckList* list)
{
    auto* page = new QWidget;
    auto* label = new QLabel(QString::fromLatin1(note), page);
    label->setWordWrap(true);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(label);
    layout->addWidget(list, 1);
    return page;
}

}  // namespace

TFormExtStatus::TFormExtStatus(QWidget* owner) : VeskDialog(owner)
{
    using namespace editorcontrols;
    setObjectName("TFormExtStatus");
    setWindowTitle(QStringLiteral("Configure Extended Status Reply Message"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);

    m_pPageControlExtStatus = new QTabWidget(this);
    m_pPageControlExtStatus->setObjectName("m_pPageControlExtStatus");

    auto* statusPage = new QWidget;
    auto* statusGrid = new QGridLayout(statusPage);
    m_pComboBoxOsStatus = dropDown("m_pComboBoxOsStatus", {"INITIALISATION", "NORMAL"});
    m_pComboBoxTprLink = dropDown("m_pComboBoxTprLink", {"OK", "RE-ESTABLISHED"});
    m_pComboBoxException = dropDown("m_pComboBoxException", {"NO", "YES"});
    m_pComboBoxConfigCRC = dropDown("m_pComboBoxConfigCRC", {"PASSED", "FAILED/UNAVAILABLE"});
    m_pComboBoxReinitialisation =
        dropDown("m_pComboBoxReinitialisation", {"NORMAL MODE", "WATCHDOG RESET"});
    m_pComboBoxMains = dropDown("m_pComboBoxMains", {"OK", "FAILED"});
    m_pComboBoxBattery = dropDown("m_pComboBoxBattery", {"OK", "LOW"});
    m_pComboBoxAlgorithms = dropDown("m_pComboBoxAlgorithms", {"INSTATION CONTROL", "DISABLED "});
    m_pComboBoxBatteryCharger = dropDown("m_pComboBoxBatteryCharger", {"OK", "FAULT"});
    addRow(statusGrid, 0, "Outstation Mode:", m_pComboBoxOsStatus);
    addRow(statusGrid, 1, "Transponer Link:", m_pComboBoxTprLink);
    addRow(statusGrid, 2, "Exception Reported:", m_pComboBoxException);
    addRow(statusGrid, 3, "Configuration Data CRC:", m_pComboBoxConfigCRC);
    addRow(statusGrid, 4, "Re-Initialisation:", m_pComboBoxReinitialisation);
    addRow(statusGrid, 5, "Mains Status:", m_pComboBoxMains);
    addRow(statusGrid, 6, "Battery Status:", m_pComboBoxBattery);
    addRow(statusGrid, 7, "Algorithms:", m_pComboBoxAlgorithms);
    addRow(statusGrid, 8, "Battery Charger Status:", m_pComboBoxBatteryCharger);
    statusGrid->setRowStretch(9, 1);
    m_pPageControlExtStatus->addTab(statusPage, QStringLiteral("Outstation Status"));

    m_pCheckListBoxLoopStatus = new CheckList;
    m_pCheckListBoxLoopStatus->setObjectName("m_pCheckListBoxLoopStatus");
    m_pPageControlExtStatus->addTab(
        checkListPage("Please check the box next to the loop which you want to be reported as "
                      "faulty.",
                      m_pCheckListBoxLoopStatus),
        QStringLiteral("Loop Status"));
    m_pCheckListBoxLoopPairStatus = new CheckList;
    m_pCheckListBoxLoopPairStatus->setObjectName("m_pCheckListBoxLoopPairStatus");
    m_pPageControlExtStatus->addTab(
        checkListPage("Please check the box next to the loop pair which you want to be reported "
                      "as faulty.",
                      m_pCheckListBoxLoopPairStatus),
        QStringLiteral("Loop Pair Status"));

    auto* numbersPage = new QWidget;
    auto* numbersGrid = new QGridLayout(numbersPage);
    // The 0 to 65535 range matches the two bytes each value is split into on OK.
    m_pIIntegerOutputException = display("m_pIIntegerOutputException", 0, 65535, 16, 4);
    m_piIntegerOutputCRC = display("m_piIntegerOutputCRC", 0, 65535, 16, 4);
    addRow(numbersGrid, 0, "Exception Number:", m_pIIntegerOutputException);
    addRow(numbersGrid, 1, "Configuration Data CRC:", m_piIntegerOutputCRC);
    numbersGrid->setRowStretch(2, 1);
    m_pPageControlExtStatus->addTab(numbersPage, QStringLiteral("Exception && CRC"));

    const OkCancelRow buttons =
        okCancelBelow(this, m_pPageControlExtStatus, [this] { m_pButtonOKClick(); });
    m_pButtonOK = buttons.ok;
    m_pButtonCancel = buttons.cancel;
}

TFormExtStatus::~TFormExtStatus() = default;

void TFormExtStatus::setValues(const ExtendedStatus& status, const LoopConfiguration& loops)
{
    m_status = status;
    // RESERVED (0) and UNDEFINED (3) have no item: nothing is chosen.
    const std::int32_t mode = m_status.getMode();
    // Mode 1 selects INITIALISATION and mode 2 selects NORMAL; index -1 leaves the drop-down
    // empty.
    m_pComboBoxOsStatus->setCurrentIndex(mode == 1 || mode == 2 ? mode - 1 : -1);
    m_pComboBoxTprLink->setCurrentIndex(m_status.isTransponderLinkReestablished() ? 1 : 0);
    m_pComboBoxException->setCurrentIndex(m_status.isExceptionReported() ? 1 : 0);
    m_pComboBoxConfigCRC->setCurrentIndex(m_status.isConfigurationCheckFailed() ? 1 : 0);
    m_pComboBoxReinitialisation->setCurrentIndex(m_status.isWatchdogReset() ? 1 : 0);
    m_pComboBoxMains->setCurrentIndex(m_status.isMainsFailed() ? 1 : 0);
    m_pComboBoxBattery->setCurrentIndex(m_status.isBatteryLow() ? 1 : 0);
    m_pComboBoxAlgorithms->setCurrentIndex(m_status.areAlgorithmsDisabled() ? 1 : 0);
    m_pComboBoxBatteryCharger->setCurrentIndex(m_status.isBatteryChargerFaulty() ? 1 : 0);

    std::vector<std::string> loopTexts;
    for (int i = 0; i < ExtendedStatus::loopCount; ++i)
        loopTexts.push_back(loops.getLoopText(i));
    m_pCheckListBoxLoopStatus->setItems(loopTexts);
    // Rows are 0-based while isLoopFaulty and isLoopPairFaulty take 1-based numbers, so row i
    // shows loop i + 1.
    for (int i = 0; i < ExtendedStatus::loopCount; ++i)
        m_pCheckListBoxLoopStatus->setChecked(i, m_status.isLoopFaulty(i + 1));

    std::vector<std::string> pairTexts;
    for (int i = 0; i < ExtendedStatus::loopPairCount; ++i)
        pairTexts.push_back(loops.getLoopPairText(i));
    m_pCheckListBoxLoopPairStatus->setItems(pairTexts);
    for (int i = 0; i < ExtendedStatus::loopPairCount; ++i)
        m_pCheckListBoxLoopPairStatus->setChecked(i, m_status.isLoopPairFaulty(i + 1));

    // Both getters fill an out parameter, and the 16-bit values go straight into the displays.
    std::uint16_t exception = 0;
    m_status.getException(exception);
    m_pIIntegerOutputException->setValue(exception);
    std::uint16_t check = 0;
    m_status.getConfigurationCheck(check);
    m_piIntegerOutputCRC->setValue(check);
}

void TFormExtStatus::getValues(ExtendedStatus& status) const
{
    // Returns the copy, which only OK changes; after Cancel it is what setValues loaded.
    status = m_status;
}

void TFormExtStatus::m_pButtonOKClick()
{
    // An empty mode drop-down (index -1) writes mode 0; for example, NORMAL with the link
    // RE-ESTABLISHED gives 2 | 0x80 = 0x82.
    std::uint8_t mode = 0;
    if (m_pComboBoxOsStatus->currentIndex() == 0)
        mode = 1;
    else if (m_pComboBoxOsStatus->currentIndex() == 1)
        mode = 2;
    if (m_pComboBoxTprLink->currentIndex() == 1)
        mode |= 0x80;

    // Each drop-down is paired with its own bit from 0x01 to 0x40; for example, mains and battery
    // on their second items contribute 0x08 and 0x10, giving 0x18.
    const std::uint8_t flags = editorcontrols::secondItemBits({
        {m_pComboBoxException, 0x01},
        {m_pComboBoxConfigCRC, 0x02},
        {m_pComboBoxReinitialisation, 0x04},
        {m_pComboBoxMains, 0x08},
        {m_pComboBoxBattery, 0x10},
        {m_pComboBoxAlgorithms, 0x20},
        {m_pComboBoxBatteryCharger, 0x40},
    });
    // The flags byte is passed before the mode byte.
    m_status.setStatusBytes(flags, mode);

    // Using 1u keeps the shifts unsigned up to bit 31, the last loop pair's bit.
    std::uint32_t loopStatus = 0;
    for (int i = 0; i < ExtendedStatus::loopCount; ++i) {
        if (m_pCheckListBoxLoopStatus->isChecked(i))
            loopStatus |= 1u << i;
    }
    for (int j = 0; j < ExtendedStatus::loopPairCount; ++j) {
        if (m_pCheckListBoxLoopPairStatus->isChecked(j))
            loopStatus |= 1u << (kFirstLoopPairBit + j);
    }
    // Passed most significant byte first; for example, loop 3 (bit 2) and loop pair 1 (bit 22)
    // give 0x00400004, passed as 0x00, 0x40, 0x00, 0x04.
    m_status.setLoopStatus(
        static_cast<std::uint8_t>(loopStatus >> 24), static_cast<std::uint8_t>(loopStatus >> 16),
        static_cast<std::uint8_t>(loopStatus >> 8), static_cast<std::uint8_t>(loopStatus));

    const int exception = m_pIIntegerOutputException->value();
    // High byte first: 0x1234 is passed as 0x12, then 0x34.
    m_status.setExceptionCode(static_cast<std::uint8_t>(exception >> 8),
                              static_cast<std::uint8_t>(exception));
    const int check = m_piIntegerOutputCRC->value();
    m_status.setConfigurationCheck(static_cast<std::uint8_t>(check >> 8),
                                   static_cast<std::uint8_t>(check));
    done(kResultOk);
}

void TFormExtStatus::FormShow()
{
    // Every showing starts on the status tab with OK focused, whatever tab was open last time.
    m_pPageControlExtStatus->setCurrentIndex(0);
    m_pButtonOK->setFocus();
}

void TFormExtStatus::showEvent(QShowEvent* event)
{
    VeskDialog::showEvent(event);
    FormShow();
}
