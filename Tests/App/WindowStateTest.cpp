/*
 * Tests WindowState, a store of control properties keyed by control name, and the observers it
 * notifies. The fixture registers one observer that records every notification as a Change,
 * holding the control name, the property bits and the origin. That lets each test compare the
 * whole sequence of reports at once. Setters called without a ChangeOrigin are expected to report
 * Program. Only a value that actually differs produces a report, and a single call that alters
 * several properties reports them together as one combined set.
 */
#include "App/WindowState.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

using app::ChangeOrigin;
using app::WindowState;

// One recorded notification. Equality compares all three fields through std::tie, so gtest can
// compare whole vectors of changes.
struct Change {
    std::string name;
    app::PropertySet changed;
    ChangeOrigin origin;
    bool operator==(const Change& other) const
    {
        return std::tie(name, changed, origin) == std::tie(other.name, other.changed, other.origin);
    }
};

class WindowStateTest : public ::testing::Test {
protected:
    WindowStateTest()
    {
        m_state.addObserver(
            [this](const std::string& name, app::PropertySet changed, ChangeOrigin origin) {
                // Copies each notification into m_changes in the order it arrives.
                m_changes.push_back({name, changed, origin});
            });
    }
    WindowState m_state;
    std::vector<Change> m_changes;
};

TEST_F(WindowStateTest, UnknownControlsReadAsDefaults)
{
    // Reading a name that was never set returns default state and does not create an entry, so
    // contains and size are unaffected.
    const app::ControlState& state = m_state.get("m_pActionNever");
    EXPECT_TRUE(state.enabled);
    EXPECT_TRUE(state.visible);
    EXPECT_FALSE(state.checked);
    EXPECT_EQ(state.selectedIndex, -1);
    EXPECT_FALSE(m_state.contains("m_pActionNever"));
    EXPECT_EQ(m_state.size(), 0u);
}

TEST_F(WindowStateTest, OnlyRealChangesAreReportedWithWhatAndWho)
{
    m_state.setEnabled("m_pActionRunScript", true);  // already so
    m_state.setEnabled("m_pActionRunScript", false);
    // This repeats the value just set, so it is not reported: only the call above appears in the
    // expected list.
    m_state.setEnabled("m_pActionRunScript", false);
    m_state.setChecked("m_pCheckBoxDefault", true, ChangeOrigin::User);
    m_state.setCaption("m_pButtonLccSimConnection", "&Disconnect");
    m_state.setTag("m_pButtonLccSimConnection", 1);
    m_state.setValue("m_pUpDownOSMessageTimeout", 15);
    m_state.setImageIndex("m_pActionStop", 31);
    m_state.setColour("m_piLedRoundRx", 0x004000);
    m_state.setHint("m_pButtonConnect", "Connect");
    m_state.setText("m_pEditMessageTimeout", "15");
    m_state.setVisible("m_pActionModeConnect", false);

    // One entry per setter call that changed something, in call order, each tagged with a single
    // property bit.
    const std::vector<Change> expected = {
        {"m_pActionRunScript", app::kEnabled, ChangeOrigin::Program},
        {"m_pCheckBoxDefault", app::kChecked, ChangeOrigin::User},
        {"m_pButtonLccSimConnection", app::kCaption, ChangeOrigin::Program},
        {"m_pButtonLccSimConnection", app::kTag, ChangeOrigin::Program},
        {"m_pUpDownOSMessageTimeout", app::kValue, ChangeOrigin::Program},
        {"m_pActionStop", app::kImage, ChangeOrigin::Program},
        {"m_piLedRoundRx", app::kColour, ChangeOrigin::Program},
        {"m_pButtonConnect", app::kHint, ChangeOrigin::Program},
        {"m_pEditMessageTimeout", app::kText, ChangeOrigin::Program},
        {"m_pActionModeConnect", app::kVisible, ChangeOrigin::Program},
    };
    EXPECT_EQ(m_changes, expected);
    EXPECT_FALSE(m_state.isEnabled("m_pActionRunScript"));
    EXPECT_EQ(m_state.get("m_pButtonLccSimConnection").caption, "&Disconnect");
    EXPECT_EQ(m_state.get("m_pUpDownOSMessageTimeout").value, 15);
}

TEST_F(WindowStateTest, ItemsTicksAndSelectionStayConsistent)
{
    // id returns a ControlId handle that the setters and get accept in place of the name.
    const app::ControlId list = m_state.id("m_pComboBoxOSAddress");
    m_state.setItems(list, {"001", "002", "003"});
    m_state.setSelectedIndex(list, 2);
    // Item 2 is both selected and ticked before the list is cut, so the shrink below has to drop
    // both.
    m_state.setItemChecked(list, 2, true);
    m_state.setSelectedIndex(list, 7);  // outside: none
    EXPECT_EQ(m_state.get(list).selectedIndex, -1);
    m_state.setSelectedIndex(list, 2);
    m_changes.clear();

    m_state.setItems(list, {"001"});  // shrinks: the third tick and the selection go
    ASSERT_EQ(m_changes.size(), 1u);
    // A single report with three bits combined: the items changed, the tick beyond the new size
    // went, and the selection was cleared because index 2 lies past the one remaining item.
    EXPECT_EQ(m_changes[0].changed, app::kItems | app::kItemChecks | app::kSelection);
    EXPECT_EQ(m_state.get(list).selectedIndex, -1);
    // Only an upper bound is checked, so the ticks may be trimmed to the item count or emptied
    // altogether.
    EXPECT_LE(m_state.get(list).itemChecks.size(), 1u);

    // Status-bar panels: set by index, the list grown with empty texts.
    m_state.setItem("m_pStatusBar", 3, "No script loaded");
    EXPECT_EQ(m_state.get("m_pStatusBar").items,
              std::vector<std::string>({"", "", "", "No script loaded"}));

    m_changes.clear();
    m_state.setAllItemsChecked("m_pCheckListBoxTprOSCtrl", 28, true);
    // Ticking the same 28 items again changes nothing and is not reported. The User untick of item
    // 4 is therefore the second report.
    m_state.setAllItemsChecked("m_pCheckListBoxTprOSCtrl", 28, true);
    m_state.setItemChecked("m_pCheckListBoxTprOSCtrl", 4, false, ChangeOrigin::User);
    ASSERT_EQ(m_changes.size(), 2u);
    EXPECT_EQ(m_changes[1],
              (Change{"m_pCheckListBoxTprOSCtrl", app::kItemChecks, ChangeOrigin::User}));
    EXPECT_EQ(m_state.get("m_pCheckListBoxTprOSCtrl").itemChecks.size(), 28u);
    EXPECT_FALSE(m_state.get("m_pCheckListBoxTprOSCtrl").itemChecks[4]);
}

TEST_F(WindowStateTest, ObserversMayChangeTheStateAndThemselves)
{
    // A separate WindowState, not the fixture's, so this observer is the only one attached.
    WindowState state;
    std::vector<std::string> seen;
    // self is assigned from addObserver's return before any notification fires, and the lambda
    // captures it by reference, so it can remove itself.
    app::WindowState::ObserverId self = 0;
    self = state.addObserver([&](const std::string& name, app::PropertySet, ChangeOrigin) {
        seen.push_back(name);
        // Mirrors into many new controls (the entries move) and leaves after the first call.
        for (int i = 0; i < 100; ++i)
            state.id("mirror" + std::to_string(i));
        state.removeObserver(self);
        state.setEnabled("m_pActionHaltScript", false);
    });
    const app::ControlId first = state.id("m_pActionRunScript");
    state.setEnabled(first, false);
    // By now the observer has removed itself, so neither its own setEnabled call nor this change
    // reaches it, and seen holds one name.
    state.setEnabled(first, true);
    EXPECT_EQ(seen, std::vector<std::string>({"m_pActionRunScript"}));
    EXPECT_FALSE(state.isEnabled("m_pActionHaltScript"));
    // Even after a hundred ids were added inside the callback, the earlier ControlId still maps to
    // the same name in both directions.
    EXPECT_EQ(state.name(first), "m_pActionRunScript");
    EXPECT_EQ(state.find("m_pActionRunScript"), first);
}

}  // namespace
