#include "Gui/SelectionDialog.h"

#include <utility>

#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

SelectionDialog::SelectionDialog(QWidget* owner) : VeskDialog(owner) {}

SelectionDialog::~SelectionDialog() = default;

void SelectionDialog::FormClose()
{
    // The next showing starts on OK, whichever control had the focus.
    m_okButton->setFocus();
    m_startOnOk = true;
}

void SelectionDialog::done(int result)
{
    // Before the form hides, as a closing form does.
    FormClose();
    VeskDialog::done(result);
}

void SelectionDialog::showEvent(QShowEvent* event)
{
    VeskDialog::showEvent(event);
    // Hiding a window may pass its focus on; the focus FormClose gave is restored here.
    if (m_startOnOk)
        m_okButton->setFocus();
}

OkCancelRow SelectionDialog::addOkCancelRow(std::initializer_list<QWidget*> bodies,
                                            std::function<void()> onOk,
                                            std::function<void()> onCancel, QWidget* leading)
{
    const OkCancelRow buttons =
        okCancelRow(this, {"m_pOKButton", "OK", std::move(onOk)},
                    {"m_pCancelButton", "Cancel", std::move(onCancel)}, leading);
    setOkButton(buttons.ok);
    auto* layout = new QVBoxLayout(this);
    for (QWidget* body : bodies)
        layout->addWidget(body);
    layout->addLayout(buttons.row);
    return buttons;
}
