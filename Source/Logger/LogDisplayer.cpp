/*
 * Keeps the event pane's list of shown entries, the selected index and the detail text, and
 * reports each change to an optional listener. Lines change through add, removeFirst, clear or the
 * batched update. Each of these moves m_selectedIndex and then calls showSelected, which rebuilds
 * the detail text only when the selection differs from the one last rendered or when the caller
 * forces it. dropLine shifts the selection silently, so its callers tell the listener once.
 */
#include "Logger/LogDisplayer.h"

#include <utility>

LogDisplayer::LogDisplayer()
{
    // Forced while nothing is selected, so the detail starts as "(none)" and m_lastSelection
    // starts as -1.
    showSelected(true);
}

LogDisplayer::~LogDisplayer() = default;

void LogDisplayer::setListener(LogDisplayerListener* listener)
{
    m_listener = listener;
    if (!m_listener)
        return;
    // Replays the whole state, so a listener attached late shows the same lines, selection and
    // detail as one attached from the start.
    m_listener->linesCleared();
    for (const auto& entry : m_shown)
        m_listener->lineAdded(entry);
    m_listener->selectionChanged(m_selectedIndex);
    m_listener->detailChanged(m_detailView);
}

void LogDisplayer::add(std::shared_ptr<const LogEntry> entry)
{
    if (!entry)
        return;
    m_shown.push_back(std::move(entry));
    if (m_listener)
        m_listener->lineAdded(m_shown.back());
    if (m_autoScroll) {
        selectLast();
        showSelected(true);
    }
}

void LogDisplayer::removeFirst(const LogEntry* expected)
{
    // Saved because dropLine moves m_selectedIndex without notifying anyone; the listener hears of
    // the selection only when it actually moved.
    const std::int32_t selected = m_selectedIndex;
    if (!dropLine(expected))
        return;
    if (m_selectedIndex != selected)
        setSelection(m_selectedIndex);
    showSelected(false);
}

bool LogDisplayer::dropLine(const LogEntry* expected)
{
    if (m_shown.empty())
        return false;
    std::size_t index = 0;
    // A null entry, or one matching the front line, takes index 0 without a search. Otherwise the
    // first line holding the entry is searched for, and an entry not on the list changes nothing.
    if (expected && m_shown.front().get() != expected) {
        while (index < m_shown.size() && m_shown[index].get() != expected)
            ++index;
        if (index == m_shown.size())
            return false;
    }
    m_shown.erase(m_shown.begin() + static_cast<std::ptrdiff_t>(index));
    if (m_listener)
        m_listener->lineRemoved(static_cast<std::int32_t>(index));
    // As a list box does: the selected line gone means no selection; lines below move up.
    const auto removed = static_cast<std::int32_t>(index);
    if (m_selectedIndex == removed)
        m_selectedIndex = -1;
    else if (m_selectedIndex > removed)
        --m_selectedIndex;
    return true;
}

void LogDisplayer::update(bool clearFirst,
                          const std::deque<std::shared_ptr<const LogEntry>>& removed,
                          const std::deque<std::shared_ptr<const LogEntry>>& added)
{
    // The detail refresh is forced after a clear, since the same index may now name a different
    // entry, and after auto-scrolled additions.
    bool force = false;
    if (clearFirst) {
        m_shown.clear();
        if (m_listener)
            m_listener->linesCleared();
        m_selectedIndex = -1;
        force = true;
    }
    // dropLine skips entries that are not on the list.
    for (const auto& entry : removed)
        dropLine(entry.get());
    for (const auto& entry : added) {
        if (!entry)
            continue;
        m_shown.push_back(entry);
        if (m_listener)
            m_listener->lineAdded(entry);
        if (m_autoScroll) {
            // Only the index moves here; the listener gets a single selectionChanged after the
            // loop.
            m_selectedIndex = getCount() - 1;
            force = true;
        }
    }
    // Called even when the index did not change, so the listener always hears the final selection
    // exactly once.
    setSelection(m_selectedIndex);
    showSelected(force);
}

void LogDisplayer::clear()
{
    m_shown.clear();
    if (m_listener)
        m_listener->linesCleared();
    setSelection(-1);
    showSelected(true);
}

bool LogDisplayer::setAutoScroll(bool on)
{
    const bool previous = m_autoScroll;
    m_autoScroll = on;
    // Only switching auto scroll on jumps to the last line; switching it off leaves the selection
    // where it is.
    if (on && !previous) {
        selectLast();
        showSelected(true);
    }
    return previous;
}

bool LogDisplayer::setShowDescription(bool on)
{
    const bool previous = m_showDescription;
    m_showDescription = on;
    // The refresh is forced only when the switch changed. With an unchanged value, the detail
    // still refreshes if the selection has moved since it was last rendered.
    showSelected(previous != on);
    return previous;
}

bool LogDisplayer::setShowHex(bool on)
{
    const bool previous = m_showHex;
    m_showHex = on;
    showSelected(previous != on);
    return previous;
}

void LogDisplayer::select(std::int32_t index)
{
    // Makes no listener call and no detail update, because the view made the selection; the caller
    // follows with showSelected(false).
    if (index < 0 || index >= getCount())
        index = -1;
    m_selectedIndex = index;
}

void LogDisplayer::showSelected(bool force)
{
    const std::int32_t index = m_selectedIndex;
    if (index == m_lastSelection && !force)
        return;
    // Records which index the detail text belongs to, for the unforced comparison above.
    m_lastSelection = index;
    m_detailView = index < 0 ? std::string("(none)") : getDetailText(index);
    if (m_listener)
        m_listener->detailChanged(m_detailView);
}

std::string LogDisplayer::getDetailText(std::int32_t index) const
{
    if (index < 0 || index >= getCount())
        return std::string();
    const LogEntry& entry = *m_shown[static_cast<std::size_t>(index)];
    std::string text = entry.getSummary();
    const int type = toInt(entry.getType());
    // Types 0, 1 and 82 to 89 never show hex, even with the hex switch on. getSourceLabel labels
    // these SYSTEM, TRACE SCRIPT: and IP MONITOR FRAME:.
    const bool noHex = type == 0 || type == 1 || (type >= 82 && type <= 89);
    if (m_showHex && !noHex)
        text += "\r\n\r\nHex: " + entry.getHex();
    // Sections are separated by a blank line; with both switches on, the order is summary, hex,
    // description.
    if (m_showDescription)
        text += "\r\n\r\n" + entry.detail();
    return text;
}

bool LogDisplayer::selectBySequenceNumber(std::uint64_t sequenceNumber)
{
    for (std::size_t i = 0; i < m_shown.size(); ++i) {
        // Takes the first match only; the line is selected and its detail is forced even when auto
        // scroll is on.
        if (m_shown[i]->getSequenceNumber() == sequenceNumber) {
            setSelection(static_cast<std::int32_t>(i));
            showSelected(true);
            return true;
        }
    }
    return false;
}

std::shared_ptr<const LogEntry> LogDisplayer::entryAt(std::int32_t index) const
{
    if (index < 0 || index >= getCount())
        return nullptr;
    // Returns a shared copy, so the entry stays valid for the caller after a later removal from
    // the list.
    return m_shown[static_cast<std::size_t>(index)];
}

std::string LogDisplayer::lineAt(std::int32_t index) const
{
    auto entry = entryAt(index);
    return entry ? entry->getSummary() : std::string();
}

void LogDisplayer::setSelection(std::int32_t index)
{
    m_selectedIndex = index;
    if (m_listener)
        m_listener->selectionChanged(index);
}

void LogDisplayer::selectLast()
{
    setSelection(getCount() - 1);
}
