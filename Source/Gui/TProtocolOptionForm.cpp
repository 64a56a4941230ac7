/*
 * Builds the "Select Protocol" dialog: five radio buttons for the serial link, with RS485 checked
 * at start, and an OK/Cancel row that closes the dialog with the VeskDialog result codes. After it
 * closes, the caller reads getProtocol, which turns the checked button into a numeric link-mode
 * code. There are two sets of codes: one for the LCC-Transponder purpose and one for every other
 * purpose.
 */
#include "Gui/TProtocolOptionForm.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "Gui/ButtonRow.h"

namespace {

// These values index m_buttons, so they must follow the order of the choices array below, where
// button i is built from choices[i].
enum Choice {
    Pcm = 0,
    MiuPcm = 1,
    MiuLcc = 2,
    Rs485 = 3,
    V26 = 4
};

}  // namespace

TProtocolOptionForm::TProtocolOptionForm(QWidget* owner) : VeskDialog(owner)
{
    setObjectName("TProtocolOptionForm");
    setWindowTitle(QStringLiteral("VESK - Select Protocol"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);

    auto* group = new QGroupBox(QStringLiteral("Protocol Options"), this);
    group->setObjectName("GroupBoxProtocol");
    const std::array<std::pair<const char*, const char*>, 5> choices = {{
        {"RadioButtonPcm", "PCM Link (RS232)"},
        {"RadioButtonMiuPcm", "MIU Link (RS232, PCM Mode)"},
        {"RadioButtonMiuLcc", "MIU Link (RS232, LCC Mode)"},
        {"RadioButtonRs485", "MIU Link (RS485)"},
        {"RadioButtonV26", "V.26 Link (RS232)"},
    }};
    auto* groupLayout = new QVBoxLayout(group);
    for (std::size_t i = 0; i < choices.size(); ++i) {
        m_buttons[i] = new QRadioButton(QString::fromLatin1(choices[i].second), group);
        m_buttons[i]->setObjectName(choices[i].first);
        groupLayout->addWidget(m_buttons[i]);
    }
    // RS485 starts checked, which matches getProtocol's final return.
    m_buttons[Rs485]->setChecked(true);

    const OkCancelRow buttons =
        okCancelRow(this, {"m_pOKButton", "OK", [this] { m_pOKButtonClick(); }},
                    {"m_pCancelButton", "Cancel", [this] { m_pCancelButtonClick(); }});
    m_pOKButton = buttons.ok;
    m_pCancelButton = buttons.cancel;
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons.row);
}

TProtocolOptionForm::~TProtocolOptionForm() = default;

int TProtocolOptionForm::getProtocol(int purpose) const
{
    // Only purpose 2 selects the LCC set of codes; any other value, including 0 or a negative one,
    // gets the other set. For example, PCM checked gives 2 with purpose 2 and 6 with purpose 1.
    const bool lcc = purpose == kPurposeLccTransponder;
    if (m_buttons[Pcm]->isChecked())
        return lcc ? 2 : 6;
    if (m_buttons[MiuPcm]->isChecked())
        return lcc ? 3 : 7;
    if (m_buttons[MiuLcc]->isChecked())
        return lcc ? 4 : 8;
    if (m_buttons[V26]->isChecked())
        return lcc ? 5 : 9;
    // RS485 is never tested. This return is reached whenever none of the other four buttons is
    // checked, including when no button is checked. RS485 with purpose 2 gives 11.
    return lcc ? 11 : 10;
}

void TProtocolOptionForm::m_pOKButtonClick()
{
    done(kResultOk);
}

void TProtocolOptionForm::m_pCancelButtonClick()
{
    done(kResultCancel);
}
