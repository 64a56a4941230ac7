/*
 * Edits the two bytes of a device modification reply: the software modification and the stores
 * type number. Each is shown as two hex digits in the range 0-255. setValues loads the displays
 * and getValues reads them back, masked to a byte. Every showing puts the focus on OK.
 */
#include "Gui/TFormDevMod.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QShowEvent>

#include "Gui/ButtonRow.h"
#include "Gui/IntegerOutput.h"
#include "Gui/ReplyEditorControls.h"

TFormDevMod::TFormDevMod(QWidget* owner) : VeskDialog(owner)
{
    setObjectName("TFormDevMod");
    setWindowTitle(QStringLiteral("Configure Device Modification Reply"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);

    auto* group = new QGroupBox(QStringLiteral(" Device Modification "), this);
    group->setObjectName("GroupBoxDeviceModification");
    // Range 0-255, base 16, two digits, so 10 shows as 0A.
    m_pIIntegerOutputSoftwareMod =
        editorcontrols::display("m_pIIntegerOutputSoftwareMod", 0, 255, 16, 2, group);
    m_pIIntegerOutputStoresTypeNum =
        editorcontrols::display("m_pIIntegerOutputStoresTypeNum", 0, 255, 16, 2, group);
    auto* grid = new QGridLayout(group);
    editorcontrols::addRow(grid, 0, "Software Modification:", m_pIIntegerOutputSoftwareMod);
    editorcontrols::addRow(grid, 1, "Stores Type Number:", m_pIIntegerOutputStoresTypeNum);

    const OkCancelRow buttons = okCancelBelow(this, group);
    m_pButtonOK = buttons.ok;
    m_pButtonCancel = buttons.cancel;
}

TFormDevMod::~TFormDevMod() = default;

void TFormDevMod::setValues(std::uint8_t softwareModification, std::uint8_t storesTypeNumber)
{
    m_pIIntegerOutputSoftwareMod->setValue(softwareModification);
    m_pIIntegerOutputStoresTypeNum->setValue(storesTypeNumber);
}

void TFormDevMod::getValues(std::uint8_t& softwareModification,
                            std::uint8_t& storesTypeNumber) const
{
    // Keeps the low 8 bits. Example: 0x1A3 would give 0xA3; inside the display's range the mask
    // changes nothing.
    softwareModification = static_cast<std::uint8_t>(m_pIIntegerOutputSoftwareMod->value() & 0xFF);
    storesTypeNumber = static_cast<std::uint8_t>(m_pIIntegerOutputStoresTypeNum->value() & 0xFF);
}

void TFormDevMod::FormShow()
{
    m_pButtonOK->setFocus();
}

void TFormDevMod::showEvent(QShowEvent* event)
{
    VeskDialog::showEvent(event);
    // Runs on every show, spontaneous ones included, after the base handler.
    FormShow();
}
