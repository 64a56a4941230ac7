/*
 * Runs the timer only while it is enabled with a positive interval; both setters store their value
 * and then decide again through apply.
 */
#include "Gui/VeskTimer.h"

VeskTimer::VeskTimer(QObject* parent) : QTimer(parent) {}

VeskTimer::~VeskTimer() = default;

void VeskTimer::setEnabled(bool on)
{
    m_enabled = on;
    apply();
}

void VeskTimer::setIntervalMs(int ms)
{
    setInterval(ms < 0 ? 0 : ms);
    apply();
}

void VeskTimer::apply()
{
    if (m_enabled && interval() > 0)
        start();
    else
        stop();
}
