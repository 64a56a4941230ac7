#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "Logger/LogEntry.h"

// What the event pane shows of the display model; the Qt view implements it. Every call comes on
// the GUI thread, after the model has changed.
class LogDisplayerListener {
public:
    virtual ~LogDisplayerListener() = default;
    virtual void lineAdded(const std::shared_ptr<const LogEntry>& entry) = 0;
    virtual void lineRemoved(std::int32_t index) = 0;
    virtual void linesCleared() = 0;
    // -1 for no selection.
    virtual void selectionChanged(std::int32_t index) = 0;
    virtual void detailChanged(const std::string& text) = 0;
};

// The model of the event pane: the list of shown entries (one summary line each), the selected
// line and the detail text of the selection, rendered by the view switches. The logger decides
// what is shown and hands it over on the GUI thread; the model shares ownership of the entries it
// shows, so an entry the logger has dropped stays valid while it is on the list.
// GUI thread only.
class LogDisplayer {
public:
    LogDisplayer();
    virtual ~LogDisplayer();
    LogDisplayer(const LogDisplayer&) = delete;
    LogDisplayer& operator=(const LogDisplayer&) = delete;

    // Not owned; null for none. The listener is brought up to date at once.
    void setListener(LogDisplayerListener* listener);

    // Appends the entry's line; with auto scroll on, selects it and shows its detail.
    void add(std::shared_ptr<const LogEntry> entry);
    // Drops the first line. The entry is given so that a list out of step with the logger's
    // cache removes the right one; null removes the first line whatever it is.
    void removeFirst(const LogEntry* expected = nullptr);
    void clear();
    // What the calls above would do one after another (clear when asked, removeFirst for each of
    // `removed`, add for each of `added`), with the selection and the detail view brought up to
    // date once at the end instead of after each line.
    void update(bool clearFirst, const std::deque<std::shared_ptr<const LogEntry>>& removed,
                const std::deque<std::shared_ptr<const LogEntry>>& added);

    // Each returns the previous value.
    bool setAutoScroll(bool on);
    bool setShowDescription(bool on);
    bool setShowHex(bool on);
    bool getAutoScroll() const { return m_autoScroll; }
    bool getShowDescription() const { return m_showDescription; }
    bool getShowHex() const { return m_showHex; }

    // The user picked a line (-1 for none); the detail follows with showSelected(false).
    void select(std::int32_t index);
    // Updates the detail view for the selected line; unless forced, only when the selection moved.
    void showSelected(bool force);
    // The detail view text of the line; empty outside the list.
    std::string getDetailText(std::int32_t index) const;
    // Selects the line of the entry with the number and shows it; false when none is shown.
    bool selectBySequenceNumber(std::uint64_t sequenceNumber);

    std::int32_t getCount() const { return static_cast<std::int32_t>(m_shown.size()); }
    std::int32_t getSelectedIndex() const { return m_selectedIndex; }
    const std::string& getDetailView() const { return m_detailView; }
    // Null outside the list.
    std::shared_ptr<const LogEntry> entryAt(std::int32_t index) const;
    std::string lineAt(std::int32_t index) const;

private:
    // Drops the line of the entry (the first line for null) and moves the selection with the
    // lines below it, without telling the listener of the selection; false when not shown.
    bool dropLine(const LogEntry* expected);
    void setSelection(std::int32_t index);
    void selectLast();

    bool m_showDescription = true;
    bool m_showHex = true;
    std::int32_t m_lastSelection = 0;
    std::deque<std::shared_ptr<const LogEntry>> m_shown;
    bool m_autoScroll = true;
    std::int32_t m_selectedIndex = -1;
    std::string m_detailView;
    LogDisplayerListener* m_listener = nullptr;
};
