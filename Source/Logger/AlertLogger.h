#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "MultiThread/CriticalSection.h"
#include "Platform/WindowMessages.h"
#include "Protocol/AlertCategory.h"
#include "Protocol/Frames/PrecisionTimestamp.h"

namespace platform {
class UiEventQueue;
}

// The alerts of the current operating mode (link and message failures), each linked to its
// event-log entry by sequence number. A nine-way category filter decides which are shown; adding
// a shown alert posts WM_VESK_ALERTS_CHANGED to the GUI thread. Alerts arrive from link threads
// while the GUI thread reads and filters, so every operation holds the object's lock.
class AlertLogger {
public:
    struct Alert {
        PrecisionTimestamp timestamp;
        std::string title;
        std::string body;
        AlertCategory category = AlertCategory::None;
        std::uint64_t sequenceNumber = 0;
    };

    // The queue receives the notification; null posts nothing.
    explicit AlertLogger(platform::UiEventQueue* window);
    virtual ~AlertLogger();
    AlertLogger(const AlertLogger&) = delete;
    AlertLogger& operator=(const AlertLogger&) = delete;

    // Recorded only while enabled; a category outside 0 to 8 is ignored.
    void addAlert(const PrecisionTimestamp& timestamp, const std::string& title,
                  const std::string& body, AlertCategory category, std::uint64_t sequenceNumber);
    void clear();
    void enable();
    void disable();
    bool isEnabled() const;

    // A category outside 0 to 8 is ignored.
    void setCategoryFilter(AlertCategory category, bool shown);
    bool getCategoryFilter(AlertCategory category) const;
    void showAll();
    void hideAll();

    // Shown alerts only.
    std::int32_t getCount() const;
    // "hh:mm:ss.cc TITLE\r\n\r\nbody"; false for an index outside the shown list.
    bool getAlertText(std::int32_t index, std::string& text) const;
    // 0 for an index outside the shown list.
    std::uint64_t getSequenceNumber(std::int32_t index) const;
    // Every alert recorded since the last clear, shown or not.
    std::int32_t getTotalCount() const;

private:
    void rebuildShown();
    const Alert* shownAt(std::int32_t index) const;

    mutable CriticalSection m_guard;
    std::vector<std::unique_ptr<Alert>> m_alerts;
    std::vector<const Alert*> m_shownAlerts;
    platform::UiEventQueue* m_window;
    bool m_categoryFilter[kAlertCategoryCount] = {};
    std::int32_t m_shownCount = 0;
    bool m_enabled = false;
};
