/*
 * Keeps two radio buttons mutually exclusive by hand, so the pair can also have neither checked. A
 * per-button handler runs when a button is checked from code or clicked.
 */
#include "Gui/RadioPair.h"

#include <QRadioButton>
#include <QSignalBlocker>

RadioPair::RadioPair(QRadioButton* first, QRadioButton* second) : m_buttons{first, second}
{
    for (int i = 0; i < 2; ++i) {
        // Qt's own exclusivity cannot reach "none checked"; the pair keeps it instead.
        m_buttons[i]->setAutoExclusive(false);
        QObject::connect(m_buttons[i], &QRadioButton::clicked, m_buttons[i],
                         [this, i](bool) { userClicked(i); });
    }
}

void RadioPair::setOnClick(int index, std::function<void()> handler)
{
    // Only the index's low bit is used, so 3 selects the second button.
    m_handlers[index & 1] = std::move(handler);
}

void RadioPair::setChecked(int index, bool on)
{
    QRadioButton* button = m_buttons[index & 1];
    // Unchecking is silent: no handler runs and the other button is left as it is.
    if (!on) {
        const QSignalBlocker blocker(button);
        button->setChecked(false);
        return;
    }
    if (button->isChecked())
        return;
    {
        // Signals are blocked while both states change, so no toggled slot sees the pair half
        // updated; the handler runs afterwards.
        const QSignalBlocker blockThis(button);
        const QSignalBlocker blockOther(m_buttons[(index & 1) ^ 1]);
        button->setChecked(true);
        m_buttons[(index & 1) ^ 1]->setChecked(false);
    }
    if (m_handlers[index & 1])
        m_handlers[index & 1]();
}

bool RadioPair::isChecked(int index) const
{
    return m_buttons[index & 1]->isChecked();
}

void RadioPair::userClicked(int index)
{
    {
        // A click on the checked button leaves it checked, as a radio button does.
        const QSignalBlocker blockThis(m_buttons[index]);
        const QSignalBlocker blockOther(m_buttons[index ^ 1]);
        m_buttons[index]->setChecked(true);
        m_buttons[index ^ 1]->setChecked(false);
    }
    // The handler runs even when the clicked button was already checked.
    if (m_handlers[index])
        m_handlers[index]();
}
