/*
 * Keeps every recorded alert in an owning list, plus a second list of pointers to those that pass
 * the category filter, so the GUI can index shown alerts directly. Link threads call addAlert
 * while the GUI thread filters and reads. Each public method takes m_guard, and the private
 * helpers rebuildShown and shownAt assume the caller already holds it. A filter change rebuilds
 * the shown list from all alerts, so hidden alerts reappear when their category is shown again.
 */
#include "Logger/AlertLogger.h"

#include "MultiThread/Lock.h"
#include "Platform/UiEventQueue.h"

AlertLogger::AlertLogger(platform::UiEventQueue* window) : m_window(window) {}

AlertLogger::~AlertLogger() = default;

void AlertLogger::addAlert(const PrecisionTimestamp& timestamp, const std::string& title,
                           const std::string& body, AlertCategory category,
                           std::uint64_t sequenceNumber)
{
    if (!isValidAlertCategory(category))
        return;
    bool notify = false;
    {
        Lock lock(m_guard);
        // A disabled logger drops the alert entirely; it is not kept for a later enable.
        if (!m_enabled)
            return;
        auto alert = std::make_unique<Alert>();
        alert->timestamp = timestamp;
        alert->title = title;
        alert->body = body;
        alert->category = category;
        alert->sequenceNumber = sequenceNumber;
        if (m_categoryFilter[toInt(category)]) {
            // The raw pointer stays valid after later push_backs, because the vector moves the
            // unique_ptr and not the Alert it owns.
            m_shownAlerts.push_back(alert.get());
            m_shownCount = static_cast<std::int32_t>(m_shownAlerts.size());
            notify = true;
        }
        // Kept even when filtered out, so rebuildShown can show it if its category is turned on
        // later.
        m_alerts.push_back(std::move(alert));
    }
    // Posted after the lock is released: the GUI thread may read the list at once.
    if (notify && m_window)
        m_window->post(WM_VESK_ALERTS_CHANGED, 0, 0);
}

void AlertLogger::clear()
{
    Lock lock(m_guard);
    // The shown list points into m_alerts, so both are emptied together under the lock.
    m_shownAlerts.clear();
    m_alerts.clear();
    m_shownCount = 0;
}

void AlertLogger::enable()
{
    Lock lock(m_guard);
    m_enabled = true;
}

void AlertLogger::disable()
{
    Lock lock(m_guard);
    m_enabled = false;
}

bool AlertLogger::isEnabled() const
{
    Lock lock(m_guard);
    return m_enabled;
}

void AlertLogger::setCategoryFilter(AlertCategory category, bool shown)
{
    if (!isValidAlertCategory(category))
        return;
    Lock lock(m_guard);
    m_categoryFilter[toInt(category)] = shown;
    rebuildShown();
}

bool AlertLogger::getCategoryFilter(AlertCategory category) const
{
    if (!isValidAlertCategory(category))
        return false;
    Lock lock(m_guard);
    return m_categoryFilter[toInt(category)];
}

void AlertLogger::showAll()
{
    Lock lock(m_guard);
    for (bool& flag : m_categoryFilter)
        flag = true;
    rebuildShown();
}

void AlertLogger::hideAll()
{
    Lock lock(m_guard);
    for (bool& flag : m_categoryFilter)
        flag = false;
    rebuildShown();
}

// Caller must hold m_guard. Walks all alerts in arrival order, so the shown list keeps that order;
// alerts of categories 1, 2, 1 with only 1 shown give two entries.
void AlertLogger::rebuildShown()
{
    m_shownAlerts.clear();
    for (const auto& alert : m_alerts) {
        if (m_categoryFilter[toInt(alert->category)])
            m_shownAlerts.push_back(alert.get());
    }
    m_shownCount = static_cast<std::int32_t>(m_shownAlerts.size());
}

std::int32_t AlertLogger::getCount() const
{
    Lock lock(m_guard);
    return m_shownCount;
}

std::int32_t AlertLogger::getTotalCount() const
{
    Lock lock(m_guard);
    return static_cast<std::int32_t>(m_alerts.size());
}

// Caller must hold m_guard. The bound comes from m_shownCount, which every writer sets to the
// shown list's size.
const AlertLogger::Alert* AlertLogger::shownAt(std::int32_t index) const
{
    if (index < 0 || index >= m_shownCount)
        return nullptr;
    return m_shownAlerts[static_cast<std::size_t>(index)];
}

bool AlertLogger::getAlertText(std::int32_t index, std::string& text) const
{
    Lock lock(m_guard);
    const Alert* alert = shownAt(index);
    if (!alert)
        return false;
    text = alert->timestamp.toString() + " " + alert->title + "\r\n\r\n" + alert->body;
    return true;
}

std::uint64_t AlertLogger::getSequenceNumber(std::int32_t index) const
{
    Lock lock(m_guard);
    const Alert* alert = shownAt(index);
    return alert ? alert->sequenceNumber : 0;
}
