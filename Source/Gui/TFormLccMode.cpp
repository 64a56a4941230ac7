/*
 * Shows a dialog for choosing INITIALISATION or NORMAL for an LCC. The caller calls setup to fill
 * the list and preselect the LCC's current mode from bit 0 of its station status byte 2, then
 * shows the dialog and reads the choice back as 0 or 1 through getMode. Each time the dialog is
 * shown, focus moves to OK.
 */
#include "Gui/TFormLccMode.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

#include "Configuration/LCC.h"
#include "Gui/ButtonRow.h"
#include "Protocol/Transponder/StationStatus.h"

TFormLccMode::TFormLccMode(QWidget* owner) : VeskDialog(owner)
{
    setObjectName("TFormLccMode");
    setWindowTitle(QStringLiteral("Lcc Mode"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);

    auto* group = new QGroupBox(QStringLiteral("LCC Mode "), this);
    group->setObjectName("GroupBoxLccMode");
    auto* label = new QLabel(QStringLiteral("Mode:"), group);
    m_pComboBoxModeType = new QComboBox(group);
    m_pComboBoxModeType->setObjectName("m_pComboBoxModeType");
    label->setBuddy(m_pComboBoxModeType);
    auto* groupLayout = new QHBoxLayout(group);
    groupLayout->addWidget(label);
    groupLayout->addWidget(m_pComboBoxModeType, 1);

    const OkCancelRow buttons = okCancelBelow(this, group);
    m_pButtonOK = buttons.ok;
    m_pButtonCancel = buttons.cancel;
}

TFormLccMode::~TFormLccMode() = default;

void TFormLccMode::setup(const LCC& lcc)
{
    m_pComboBoxModeType->clear();
    m_pComboBoxModeType->addItem(QStringLiteral("INITIALISATION"));
    m_pComboBoxModeType->addItem(QStringLiteral("NORMAL"));
    StationStatus status;
    lcc.getStationStatus(status);
    std::uint8_t byte2 = 0;
    status.getStatusByte2(byte2);
    // Bit 0 picks entry 1 (NORMAL), so this relies on the two items being added in this order. For
    // example, byte2 0x05 gives index 1 and 0x04 gives index 0.
    m_pComboBoxModeType->setCurrentIndex((byte2 & 0x01) ? 1 : 0);
}

void TFormLccMode::getMode(std::uint8_t& mode) const
{
    // Any index other than 1 reads as 0 (INITIALISATION), including -1 for an empty list.
    mode = m_pComboBoxModeType->currentIndex() == 1 ? 1 : 0;
}

void TFormLccMode::FormShow()
{
    m_pButtonOK->setFocus();
}

void TFormLccMode::showEvent(QShowEvent* event)
{
    VeskDialog::showEvent(event);
    FormShow();
}
