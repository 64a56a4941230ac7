/*
 * Carries the dialog base's behaviour: every cancel path ends with result 2, Escape acts only
 * under key preview, and an owned dialog moves to its owner's centre just before it shows.
 */
#include "Gui/VeskDialog.h"

#include <QKeyEvent>
#include <QShowEvent>

VeskDialog::VeskDialog(QWidget* owner) : QDialog(owner) {}

VeskDialog::~VeskDialog() = default;

QPoint VeskDialog::centredPosition(const QRect& frame, const QSize& own)
{
    // Example: frame left 100 and width 801, dialog 300 wide: 100 + 501 / 2 = 100 + 250 = 350.
    return QPoint(frame.left() + (frame.width() - own.width()) / 2,
                  frame.top() + (frame.height() - own.height()) / 2);
}

void VeskDialog::reject()
{
    done(kResultCancel);
}

void VeskDialog::escapePressed()
{
    done(kResultCancel);
}

void VeskDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (m_keyPreview)
            escapePressed();
        // Without key preview the form never sees Escape, so it stays open.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void VeskDialog::showEvent(QShowEvent* event)
{
    if (m_centreOnOwner && parentWidget())
        move(centredPosition(parentWidget()->frameGeometry(), frameGeometry().size()));
    QDialog::showEvent(event);
}
