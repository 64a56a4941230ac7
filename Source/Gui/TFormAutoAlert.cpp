/*
 * Lets the user choose the alert data for one automatic alert type and returns it as a byte.
 * setAlertType fills the check list and the title and resets the result. Each tick goes through
 * the click handler, which unticks the other items for single-choice types. OK packs the ticks
 * with alertDataByte and closes with kResultOk; Cancel leaves the byte at 0.
 */
#include "Gui/TFormAutoAlert.h"

#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "Gui/ButtonRow.h"
#include "Gui/CheckList.h"
#include "Gui/ReplyEditorControls.h"

TFormAutoAlert::TFormAutoAlert(QWidget* owner) : VeskDialog(owner)
{
    setObjectName("TFormAutoAlert");
    setWindowTitle(QStringLiteral("Configure Automatic Alert"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);

    m_pGroupBoxAlert = new QGroupBox(this);
    m_pGroupBoxAlert->setObjectName("m_pGroupBoxAlert");
    m_pCheckListBoxAlertData = new CheckList(m_pGroupBoxAlert);
    m_pCheckListBoxAlertData->setObjectName("m_pCheckListBoxAlertData");
    m_pCheckListBoxAlertData->setOnClickCheck(
        [this](int row) { m_pCheckListBoxAlertDataClickCheck(row); });
    auto* groupLayout = new QVBoxLayout(m_pGroupBoxAlert);
    groupLayout->addWidget(m_pCheckListBoxAlertData);

    const OkCancelRow buttons =
        okCancelRow(this, {"m_pOKButton", "OK", [this] { m_pOKButtonClick(); }},
                    {"m_pCancelButton", "Cancel", [this] { done(kResultCancel); }});
    m_pOKButton = buttons.ok;
    m_pCancelButton = buttons.cancel;
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pGroupBoxAlert);
    layout->addLayout(buttons.row);
}

TFormAutoAlert::~TFormAutoAlert() = default;

void TFormAutoAlert::setAlertType(int type)
{
    // Indexed by type - 1, in the order of the alert type numbers.
    static const char* const captions[] = {
        " Incident Detection (HIOCC1)", " Flow Threshold ",   " Speed Threshold ",
        " Incident Detection (HIOCC2)", " Vehicle Presence ",
    };
    m_pCheckListBoxAlertData->setItems(editorcontrols::alertDataItems(type));
    // For a type outside 1-5 the list is left empty, while the title and m_severalItems keep their
    // previous values.
    if (type >= 1 && type <= 5) {
        m_pGroupBoxAlert->setTitle(QString::fromLatin1(captions[type - 1]));
        m_severalItems = editorcontrols::allowsSeveralItems(type);
    }
    m_alertType = type;
    // Reset, so a cancelled dialog reports 0.
    m_alertData = 0;
}

void TFormAutoAlert::m_pCheckListBoxAlertDataClickCheck(int row)
{
    // The clicked row becomes current before the others are unticked.
    m_pCheckListBoxAlertData->setCurrentRow(row);
    if (!m_severalItems)
        editorcontrols::keepOnlyItem(*m_pCheckListBoxAlertData, row);
}

void TFormAutoAlert::m_pOKButtonClick()
{
    m_alertData = editorcontrols::alertDataByte(m_alertType, *m_pCheckListBoxAlertData);
    done(kResultOk);
}
