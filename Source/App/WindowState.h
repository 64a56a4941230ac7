#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// What the program sets on the main window's controls and reads back from them, keyed by the
// control's object name: the Qt view mirrors it through the observer and writes the user's edits
// back, so the window's logic runs and is tested without widgets. GUI thread only.
namespace app {

// Which parts of a control changed (a bit set).
enum Property : std::uint32_t {
    kEnabled = 1u << 0,
    kChecked = 1u << 1,  // check mark, tool button down, LED lit, timer running is kEnabled
    kVisible = 1u << 2,
    kCaption = 1u << 3,
    kText = 1u << 4,
    kHint = 1u << 5,
    kTag = 1u << 6,
    kItems = 1u << 7,       // list and combo items, status-bar panel texts, sub-menu items
    kItemChecks = 1u << 8,  // check-list ticks
    kSelection = 1u << 9,   // selected item, current tab page
    kValue = 1u << 10,      // spin value, timer interval, LED lit colour
    kImage = 1u << 11,      // image index
    kColour = 1u << 12,     // LED idle colour
};
using PropertySet = std::uint32_t;

// Who made a change: the program (the view shows it) or the user (the view already shows it).
enum class ChangeOrigin {
    Program,
    User,
};

struct ControlState {
    bool enabled = true;
    bool checked = false;
    bool visible = true;
    std::string caption;
    std::string text;
    std::string hint;
    std::int32_t tag = 0;
    std::vector<std::string> items;
    std::vector<bool> itemChecks;
    int selectedIndex = -1;
    std::int32_t value = 0;
    int imageIndex = -1;
    std::uint32_t colour = 0;  // RGB
};

using ControlId = std::uint32_t;

class WindowState {
public:
    using Observer =
        std::function<void(const std::string& name, PropertySet changed, ChangeOrigin origin)>;
    using ObserverId = std::size_t;

    WindowState() = default;
    WindowState(const WindowState&) = delete;
    WindowState& operator=(const WindowState&) = delete;

    // The control's number, made on first use; numbers stay valid for the object's life and
    // spare the name lookup on hot paths.
    ControlId id(std::string_view name);
    std::optional<ControlId> find(std::string_view name) const;
    bool contains(std::string_view name) const { return find(name).has_value(); }
    const std::string& name(ControlId id) const { return m_entries[id].name; }
    std::size_t size() const { return m_entries.size(); }

    // A control never set reads as the defaults (enabled, visible, unchecked, empty).
    const ControlState& get(std::string_view name) const;
    const ControlState& get(ControlId id) const { return m_entries[id].state; }

    bool isEnabled(std::string_view name) const { return get(name).enabled; }
    bool isChecked(std::string_view name) const { return get(name).checked; }
    bool isVisible(std::string_view name) const { return get(name).visible; }

    // Setters notify the observers only when something changed.
    void setEnabled(ControlId id, bool on, ChangeOrigin origin = ChangeOrigin::Program);
    void setChecked(ControlId id, bool on, ChangeOrigin origin = ChangeOrigin::Program);
    void setVisible(ControlId id, bool on, ChangeOrigin origin = ChangeOrigin::Program);
    void setCaption(ControlId id, std::string_view text,
                    ChangeOrigin origin = ChangeOrigin::Program);
    void setText(ControlId id, std::string_view text, ChangeOrigin origin = ChangeOrigin::Program);
    void setHint(ControlId id, std::string_view text, ChangeOrigin origin = ChangeOrigin::Program);
    void setTag(ControlId id, std::int32_t tag, ChangeOrigin origin = ChangeOrigin::Program);
    // Replaces the items; ticks and selection beyond the new count are dropped.
    void setItems(ControlId id, std::vector<std::string> items,
                  ChangeOrigin origin = ChangeOrigin::Program);
    // One item (a status-bar panel), the list grown with empty items to reach it.
    void setItem(ControlId id, std::size_t index, std::string_view text,
                 ChangeOrigin origin = ChangeOrigin::Program);
    // One tick, the tick list grown to reach it.
    void setItemChecked(ControlId id, std::size_t index, bool on,
                        ChangeOrigin origin = ChangeOrigin::Program);
    void setAllItemsChecked(ControlId id, std::size_t count, bool on,
                            ChangeOrigin origin = ChangeOrigin::Program);
    // -1 for none; anything outside the items counts as none for lists with items.
    void setSelectedIndex(ControlId id, int index, ChangeOrigin origin = ChangeOrigin::Program);
    void setValue(ControlId id, std::int32_t value, ChangeOrigin origin = ChangeOrigin::Program);
    void setImageIndex(ControlId id, int index, ChangeOrigin origin = ChangeOrigin::Program);
    void setColour(ControlId id, std::uint32_t rgb, ChangeOrigin origin = ChangeOrigin::Program);

    // The same by name.
    template <typename... Args>
    void setEnabled(std::string_view name, Args&&... args)
    {
        setEnabled(id(name), std::forward<Args>(args)...);
    }
    template <typename... Args>
    void setChecked(std::string_view name, Args&&... args)
    {
        setChecked(id(name), std::forward<Args>(args)...);
    }
    template <typename... Args>
    void setVisible(std::string_view name, Args&&... args)
    {
        setVisible(id(name), std::forward<Args>(args)...);
    }
    template <typename... Args>
    void setCaption(std::string_view name, Args&&... args)
    {
        setCaption(id(name), std::forward<Args>(args)...);
    }
    template <typename... Args>
    void setText(std::string_view name, Args&&... args)
    {
        setText(id(name), std::forward<Args>(args)...);
    }
    template <typename... Args>
    void setHint(std::string_view name, Args&&... args)
    {
        setHint(id(name), std::forward<Args>(args)...);
    }
    template <typename... Args>
    void setTag(std::string_view name, Args&&... args)
    {
        setTag(id(name), std::forward<Args>(args)...);
    }
    template <typename... Args>
    void setItems(std::string_view name, Args&&... args)
    {
        setItems(id(name), std::forward<Args>(args)...);
    }
    template <typename... Args>
    void setItem(std::string_view name, Args&&... args)
    {
        setItem(id(name), std::forward<Args>(args)...);
    }
    template <typename... Args>
    void setItemChecked(std::string_view name, Args&&... args)
    {
        setItemChecked(id(name), std::forward<Args>(args)...);
    }
    template <typename... Args>
    void setAllItemsChecked(std::string_view name, Args&&... args)
    {
        setAllItemsChecked(id(name), std::forward<Args>(args)...);
    }
    template <typename... Args>
    void setSelectedIndex(std::string_view name, Args&&... args)
    {
        setSelectedIndex(id(name), std::forward<Args>(args)...);
    }
    template <typename... Args>
    void setValue(std::string_view name, Args&&... args)
    {
        setValue(id(name), std::forward<Args>(args)...);
    }
    template <typename... Args>
    void setImageIndex(std::string_view name, Args&&... args)
    {
        setImageIndex(id(name), std::forward<Args>(args)...);
    }
    template <typename... Args>
    void setColour(std::string_view name, Args&&... args)
    {
        setColour(id(name), std::forward<Args>(args)...);
    }

    // Observers are called after each change, in the order they were added; one may add or
    // remove observers and change the state from inside the call.
    ObserverId addObserver(Observer observer);
    void removeObserver(ObserverId observer);

private:
    struct Entry {
        std::string name;
        ControlState state;
    };
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const
        {
            return std::hash<std::string_view>{}(text);
        }
    };

    void notify(ControlId id, PropertySet changed, ChangeOrigin origin);

    std::unordered_map<std::string, ControlId, NameHash, std::equal_to<>> m_index;
    std::vector<Entry> m_entries;
    std::vector<std::pair<ObserverId, std::shared_ptr<Observer>>> m_observers;
    ObserverId m_nextObserver = 1;
};

}  // namespace app
