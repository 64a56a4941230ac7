#include "Gui/SelectionDialog.h"

#include <QPushButton>
#include <QShowEvent>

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
