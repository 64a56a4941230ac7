/*
 * Offers a choice between creating and clearing a fault; OK and Cancel only close the dialog, and
 * the caller reads isCreateSelected afterwards.
 */
#include "Gui/TFormFaultOptions.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "Gui/ButtonRow.h"
#include "Gui/ReplyEditorControls.h"

TFormFaultOptions::TFormFaultOptions(QWidget* owner) : VeskDialog(owner)
{
    setObjectName("TFormFaultOptions");
    setWindowTitle(QStringLiteral("Fault Report Options"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);

    auto* group = new QGroupBox(QStringLiteral(" Fault Report Options "), this);
    group->setObjectName("GroupBoxFaultReportOptions");
    // Both radio buttons share the group box as parent, so Qt makes them mutually exclusive.
    m_pCreateFaultRadioButton = new QRadioButton(QStringLiteral("Create New Fault"), group);
    m_pCreateFaultRadioButton->setObjectName("m_pCreateFaultRadioButton");
    m_pClearFaultRadioButton = new QRadioButton(QStringLiteral("Clear Existing Fault"), group);
    m_pClearFaultRadioButton->setObjectName("m_pClearFaultRadioButton");
    m_pCreateFaultRadioButton->setChecked(true);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(m_pCreateFaultRadioButton);
    groupLayout->addWidget(m_pClearFaultRadioButton);

    const OkCancelRow buttons =
        okCancelRow(this, {"m_pOKButton", "OK", [this] { done(kResultOk); }},
                    {"m_pCancelButton", "Cancel", [this] { done(kResultCancel); }});
    m_pOKButton = buttons.ok;
    m_pCancelButton = buttons.cancel;
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons.row);
}

TFormFaultOptions::~TFormFaultOptions() = default;

void TFormFaultOptions::enableClear(std::int32_t count)
{
    // Only a count of zero disables clearing; any other value, negative included, enables it.
    m_pClearFaultRadioButton->setEnabled(count != 0);
}

bool TFormFaultOptions::isCreateSelected() const
{
    return m_pCreateFaultRadioButton->isChecked();
}

void TFormFaultOptions::FormShow()
{
    // Create is never disabled, so resetting to it on each show keeps a disabled Clear from
    // staying selected.
    m_pCreateFaultRadioButton->setChecked(true);
}

void TFormFaultOptions::showEvent(QShowEvent* event)
{
    // Runs after the base handler, so the reset happens on every showing, not only the first.
    VeskDialog::showEvent(event);
    FormShow();
}
