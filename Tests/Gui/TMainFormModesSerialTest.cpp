/*
 * Checks that each serial simulation and monitor action enters its operating mode, checks itself,
 * shows its tab page and returns to Off on a second trigger. AnsweringDialogs accepts every
 * prompt, picks transponder 5 on an outstation link and protocol 10, and opens the sample
 * site.mot. Opening the configuration therefore loads that site without any input. The fixture's
 * options are overridden to set extendedInstation, so the LCC simulation action is offered.
 */
#include "Gui/TMainForm.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <QAction>
#include <QApplication>
#include <QTabWidget>

#include "Gui/TestApplication.h"
#include "Platform/UiEventQueue.h"
#include "MainFormFixture.h"
#include "Support/TemporaryFolder.h"

namespace {

using mainform_test::dataFolder;

// Answers every selection with transponder 5 on its outstation link.
struct AnsweringDialogs : Dialogs {
    std::optional<std::uint8_t> selectTransponder(const LCC&, OperatingMode) override
    {
        return 5;
    }
    std::optional<DeviceAndLink> selectTransponderAndLink(const LCC&, OperatingMode,
                                                          bool) override
    {
        return DeviceAndLink{5, false};
    }
    std::optional<std::int32_t> selectProtocol(OperatingMode) override { return 10; }
    void messageBox(const std::string&, const std::string&, MessageIcon) override {}
    void warningDialog(const std::string&, const std::string&) override {}
    bool confirm(const std::string&) override { return true; }
    std::optional<std::string> openFile(FileDialogKind, const std::string&) override
    {
        return (dataFolder() / "site.mot").string();
    }
};

class TMainFormModesSerialTest : public mainform_test::MainFormFixture<AnsweringDialogs> {
protected:
    // Hides the fixture's options() so that every form built in these tests gets extendedInstation
    // set on top of the fixture defaults.
    MainWindowCore::Options options()
    {
        MainWindowCore::Options o = MainFormFixture::options();
        o.extendedInstation = true;  // LCC Simulation is offered only with switch "E"
        return o;
    }
};

// Each simulation and monitor action enters its mode, shows its page and check mark, and leaves
// it again.
TEST_F(TMainFormModesSerialTest, SimulationAndMonitorActionsToggleTheirModes)
{
    TMainForm form(options(), queue, &dialogs);
    ASSERT_TRUE(form.startUp());
    // With no configuration loaded, outstation simulation is disabled while the HDLC monitor is
    // already enabled. The trace playback actions stay disabled too.
    EXPECT_FALSE(form.action("m_pActionModeOutstation")->isEnabled());  // nothing loaded
    EXPECT_TRUE(form.action("m_pActionModeMonitor")->isEnabled());
    for (const char* name : {"m_pActionPlay", "m_pActionStep", "m_pActionStop"}) {
        ASSERT_NE(form.action(name), nullptr) << name;
        EXPECT_FALSE(form.action(name)->isEnabled()) << name;  // no trace loaded
    }
    form.action("m_pActionOpenConfiguration")->trigger();
    ASSERT_TRUE(form.core().isConfigurationLoaded());

    // Each case names the action, the mode it must enter and the tab page it must bring to the
    // front.
    struct Case {
        const char* action;
        OperatingMode mode;
        const char* page;  // null: the monitor keeps the page shown
    };
    const Case cases[] = {
        {"m_pActionModeOutstation", OperatingMode::OutstationSimulation, "m_pTabSheetOsSim"},
        {"m_pActionModeTprSim", OperatingMode::TransponderSimulation, "m_pTabSheetTprSim"},
        {"m_pActionModeLccSim", OperatingMode::LccSimulation, "m_pTabSheetLccSim"},
        {"m_pActionModeMonitor", OperatingMode::HdlcMonitor, nullptr},
    };
    auto* tabs = form.findChild<QTabWidget*>("m_pPageControl");
    ASSERT_NE(tabs, nullptr);
    // Each case ends by leaving its mode, so the next case starts from Off with the Off action
    // checked.
    for (const Case& c : cases) {
        QAction* action = form.action(c.action);
        ASSERT_TRUE(action->isEnabled()) << c.action;
        action->trigger();
        EXPECT_EQ(form.core().getMode(), c.mode) << c.action;
        EXPECT_TRUE(action->isChecked()) << c.action;
        if (c.page != nullptr) {
            EXPECT_EQ(tabs->currentWidget()->objectName().toStdString(), c.page) << c.action;
        }
        action->trigger();
        EXPECT_EQ(form.core().getMode(), OperatingMode::Off) << c.action;
        EXPECT_TRUE(form.action("m_pActionModeOff")->isChecked()) << c.action;
    }
    form.close();
}

}  // namespace
