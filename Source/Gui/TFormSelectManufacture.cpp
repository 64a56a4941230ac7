/*
 * Builds the manufacturer dialog from three radio buttons in a group, with Tolvar/Costain checked
 * at start, and an OK/Cancel row. Each radio click passes its Manufacturer value to the choice
 * handler at once, so a choice takes effect before OK. OK and Cancel only end the dialog with
 * their result codes. getSelection reports only whether Tolvar/Costain is checked.
 */
#include "Gui/TFormSelectManufacture.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "Gui/ButtonRow.h"

TFormSelectManufacture::TFormSelectManufacture(QWidget* owner) : VeskDialog(owner)
{
    setObjectName("TFormSelectManufacture");
    setWindowTitle(QStringLiteral("VESK - Manufacturer Selection"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                   Qt::WindowStaysOnTopHint);

    auto* group = new QGroupBox(QStringLiteral("Device Manufacturer"), this);
    group->setObjectName("GroupBoxManufacturer");
    simens = new QRadioButton(QStringLiteral("Siemens"), group);
    simens->setObjectName("simens");
    GrPeekRr = new QRadioButton(QStringLiteral("Golden River / Peek / Rolls Royce"), group);
    GrPeekRr->setObjectName("GrPeekRr");
    m_pTolvarCostainRadioButton = new QRadioButton(QStringLiteral("Tolvar/Costain"), group);
    m_pTolvarCostainRadioButton->setObjectName("m_pTolvarCostainRadioButton");
    m_pTolvarCostainRadioButton->setChecked(true);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(simens);
    groupLayout->addWidget(GrPeekRr);
    groupLayout->addWidget(m_pTolvarCostainRadioButton);
    // The buttons are connected on clicked rather than toggled, so the initial setChecked above
    // does not reach the handler.
    connect(simens, &QRadioButton::clicked, this, [this] { simensClick(); });
    connect(GrPeekRr, &QRadioButton::clicked, this, [this] { GrPeekRrClick(); });
    connect(m_pTolvarCostainRadioButton, &QRadioButton::clicked, this,
            [this] { m_pTolvarCostainRadioButtonClick(); });

    // Each entry gives an object name, a caption and a click handler; the returned row carries
    // both buttons and their layout.
    const OkCancelRow buttons =
        okCancelRow(this, {"okButton", "OK", [this] { okButtonClick(); }},
                    {"cancelButton", "Cancel", [this] { cancelButtonClick(); }});
    okButton = buttons.ok;
    cancelButton = buttons.cancel;
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons.row);
}

TFormSelectManufacture::~TFormSelectManufacture() = default;

bool TFormSelectManufacture::getSelection() const
{
    // Returns true only for Tolvar/Costain; Siemens and Golden River give the same false.
    return m_pTolvarCostainRadioButton->isChecked();
}

void TFormSelectManufacture::simensClick()
{
    choose(Siemens);
}

void TFormSelectManufacture::GrPeekRrClick()
{
    choose(GoldenRiverPeekRollsRoyce);
}

void TFormSelectManufacture::m_pTolvarCostainRadioButtonClick()
{
    choose(TolvarCostain);
}

void TFormSelectManufacture::okButtonClick()
{
    done(kResultOk);
}

void TFormSelectManufacture::cancelButtonClick()
{
    // Choices already passed to the handler stay in effect.
    done(kResultCancel);
}

void TFormSelectManufacture::choose(int manufacturer)
{
    // Without a handler, clicks change only the radio buttons.
    if (m_onChoice)
        m_onChoice(manufacturer);
}
