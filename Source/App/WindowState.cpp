/*
 * Keeps each named control's state in a vector indexed by ControlId, with a name-to-id map beside
 * it; ids are handed out in order of first use and never removed. Each setter changes one control
 * and calls notify only when a stored value actually changes, passing the changed bits and origin
 * to each observer.
 */
#include "App/WindowState.h"

#include <algorithm>

namespace app {
namespace {
// What get returns for unknown names, so reading one adds no control and the returned reference
// stays valid.
const ControlState kDefaultState{};
}  // namespace

// The transparent hash lets the lookup take the view without building a string. A new name gets
// the current entry count, e.g. the fourth name gets 3, so each id equals its vector position. The
// push_back may reallocate, invalidating references earlier returned by get.
ControlId WindowState::id(std::string_view name)
{
    const auto found = m_index.find(name);
    if (found != m_index.end())
        return found->second;
    const auto id = static_cast<ControlId>(m_entries.size());
    m_entries.push_back({std::string(name), ControlState{}});
    m_index.emplace(std::string(name), id);
    return id;
}

std::optional<ControlId> WindowState::find(std::string_view name) const
{
    const auto found = m_index.find(name);
    if (found == m_index.end())
        return std::nullopt;
    return found->second;
}

const ControlState& WindowState::get(std::string_view name) const
{
    const auto found = find(name);
    return found ? m_entries[*found].state : kDefaultState;
}

void WindowState::notify(ControlId id, PropertySet changed, ChangeOrigin origin)
{
    if (m_observers.empty())
        return;
    // A copy of the name: an observer may add controls, which moves the entries.
    const std::string name = m_entries[id].name;
    // By index and through shared pointers, so observers added or removed meanwhile are safe.
    for (std::size_t i = 0; i < m_observers.size(); ++i) {
        // The size is read again on each pass, so an observer added during the loop is called in
        // this same round.
        const std::shared_ptr<Observer> observer = m_observers[i].second;
        (*observer)(name, changed, origin);
    }
}

WindowState::ObserverId WindowState::addObserver(Observer observer)
{
    // Ids start at 1 and only grow, so a removed observer's id is never given out again.
    const ObserverId id = m_nextObserver++;
    m_observers.emplace_back(id, std::make_shared<Observer>(std::move(observer)));
    return id;
}

void WindowState::removeObserver(ObserverId observer)
{
    m_observers.erase(std::remove_if(m_observers.begin(), m_observers.end(),
                                     [&](const auto& entry) { return entry.first == observer; }),
                      m_observers.end());
}

// Each generated setter indexes m_entries without a range check, so id must come from id().
// Setters taking string_view compare the value with the stored std::string and copy it in.
#define VESK_WINDOW_STATE_SETTER(Name, Type, Field, Bit)                                           \
    void WindowState::Name(ControlId id, Type value, ChangeOrigin origin)                          \
    {                                                                                              \
        ControlState& state = m_entries[id].state;                                                 \
        if (state.Field == value)                                                                  \
            return;                                                                                \
        state.Field = value;                                                                       \
        notify(id, Bit, origin);                                                                   \
    }

VESK_WINDOW_STATE_SETTER(setEnabled, bool, enabled, kEnabled)
VESK_WINDOW_STATE_SETTER(setChecked, bool, checked, kChecked)
VESK_WINDOW_STATE_SETTER(setVisible, bool, visible, kVisible)
VESK_WINDOW_STATE_SETTER(setCaption, std::string_view, caption, kCaption)
VESK_WINDOW_STATE_SETTER(setText, std::string_view, text, kText)
VESK_WINDOW_STATE_SETTER(setHint, std::string_view, hint, kHint)
VESK_WINDOW_STATE_SETTER(setTag, std::int32_t, tag, kTag)
VESK_WINDOW_STATE_SETTER(setValue, std::int32_t, value, kValue)
VESK_WINDOW_STATE_SETTER(setImageIndex, int, imageIndex, kImage)
VESK_WINDOW_STATE_SETTER(setColour, std::uint32_t, colour, kColour)

#undef VESK_WINDOW_STATE_SETTER

void WindowState::setItems(ControlId id, std::vector<std::string> items, ChangeOrigin origin)
{
    ControlState& state = m_entries[id].state;
    // The adjustments gather into one bit set so observers get a single call. E.g. 5 items with
    // selection 4 cut to 3 items reports kItems and kSelection, plus kItemChecks when more than 3
    // ticks were stored.
    PropertySet changed = 0;
    if (state.items != items) {
        state.items = std::move(items);
        changed |= kItems;
    }
    if (state.itemChecks.size() > state.items.size()) {
        state.itemChecks.resize(state.items.size());
        changed |= kItemChecks;
    }
    if (state.selectedIndex >= static_cast<int>(state.items.size())) {
        state.selectedIndex = -1;
        changed |= kSelection;
    }
    if (changed != 0)
        notify(id, changed, origin);
}

void WindowState::setItem(ControlId id, std::size_t index, std::string_view text,
                          ChangeOrigin origin)
{
    ControlState& state = m_entries[id].state;
    if (index < state.items.size() && state.items[index] == text)
        return;
    // Growing fills the gap with empty items, e.g. index 3 on a one-item list gives four items.
    if (index >= state.items.size())
        state.items.resize(index + 1);
    state.items[index] = text;
    notify(id, kItems, origin);
}

void WindowState::setItemChecked(ControlId id, std::size_t index, bool on, ChangeOrigin origin)
{
    ControlState& state = m_entries[id].state;
    if (index < state.itemChecks.size() && state.itemChecks[index] == on)
        return;
    if (index >= state.itemChecks.size()) {
        if (!on) {
            // Unticked is what a missing tick reads as; only the length grows.
            state.itemChecks.resize(index + 1, false);
            return;
        }
        state.itemChecks.resize(index + 1, false);
    }
    state.itemChecks[index] = on;
    notify(id, kItemChecks, origin);
}

void WindowState::setAllItemsChecked(ControlId id, std::size_t count, bool on, ChangeOrigin origin)
{
    ControlState& state = m_entries[id].state;
    // The whole vector is compared, so a different tick count counts as a change even when every
    // stored tick already equals on.
    std::vector<bool> ticks(count, on);
    if (state.itemChecks == ticks)
        return;
    state.itemChecks = std::move(ticks);
    notify(id, kItemChecks, origin);
}

void WindowState::setSelectedIndex(ControlId id, int index, ChangeOrigin origin)
{
    ControlState& state = m_entries[id].state;
    // With no items, any index from -1 up is kept, so a selection may be set before its items
    // arrive. E.g. 2 stays 2 on an empty list but becomes -1 on a two-item list.
    if (index < -1 || (!state.items.empty() && index >= static_cast<int>(state.items.size())))
        index = -1;
    if (state.selectedIndex == index)
        return;
    state.selectedIndex = index;
    notify(id, kSelection, origin);
}

}  // namespace app
