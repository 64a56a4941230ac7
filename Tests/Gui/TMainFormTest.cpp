#include "Gui/TMainForm.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QTabWidget>

#include "Gui/LogView.h"
#include "Gui/TestApplication.h"
#include "Logger/LogEntry.h"
#include "Platform/UiEventQueue.h"
#include "Support/TemporaryFolder.h"
#include "Support/WaitFor.h"

namespace {

std::filesystem::path dataFolder()
{
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "Data";
}

template <typename Outcome>
bool waitFor(Outcome outcome)
{
    return testsupport::waitFor(outcome, testsupport::kDefaultDeadline,
                                [] { QCoreApplication::processEvents(QEventLoop::AllEvents, 10); });
}

struct AnsweringDialogs : Dialogs {
    std::deque<std::uint8_t> transponders;
    std::vector<std::string> boxes;
    bool confirmAnswer = true;

    std::optional<std::uint8_t> selectTransponder(const LCC&, OperatingMode) override
    {
        if (transponders.empty())
            return std::nullopt;
        const std::uint8_t answer = transponders.front();
        transponders.pop_front();
        return answer;
    }
    std::optional<std::int32_t> selectProtocol(OperatingMode) override { return 11; }
    void messageBox(const std::string& text, const std::string& title, MessageIcon) override
    {
        boxes.push_back(title + "|" + text);
    }
    void warningDialog(const std::string& title, const std::string& text) override
    {
        boxes.push_back(title + "|" + text);
    }
    bool confirm(const std::string&) override { return confirmAnswer; }
    std::optional<std::string> openFile(FileDialogKind, const std::string&) override
    {
        return (dataFolder() / "site.mot").string();
    }
};

class TMainFormTest : public ::testing::Test {
protected:
    void SetUp() override { testApplication(); }
    void TearDown() override
    {
        queue.close();
        QCoreApplication::processEvents();
    }

    MainWindowCore::Options options()
    {
        MainWindowCore::Options o;
        o.testMode = true;
        o.programFolder = folder.path();
        o.executablePath = folder.path() / "Vesk";
        o.simulationScript = (dataFolder() / "VESK.SIM").string();
        o.probeFramingLibrary = false;
        o.readyPauseMs = 0;
        o.leavePauseMs = 0;
        return o;
    }

    bool logHas(TMainForm& form, const std::string& summary)
    {
        for (const auto& entry : form.core().eventLog().cachedEntries())
            if (entry->getSummaryText() == summary)
                return true;
        return false;
    }

    bool logHasText(TMainForm& form, const std::string& text)
    {
        for (const auto& entry : form.core().eventLog().cachedEntries())
            if (entry->getSummary().find(text) != std::string::npos)
                return true;
        return false;
    }

    testsupport::TemporaryFolder folder;
    platform::UiEventQueue queue;
    AnsweringDialogs dialogs;
};

TEST_F(TMainFormTest, ActionsAndPanelsCarryTheirNames)
{
    TMainForm form(options(), queue, &dialogs);
    ASSERT_TRUE(form.startUp());
    EXPECT_TRUE(dialogs.boxes.empty()) << dialogs.boxes.front();  // the reply script loaded

    for (const char* name :
         {"m_pActionOpenTransponder", "m_pActionCloseTransponder", "m_pActionExit",
          "m_pActionModeOff", "m_pActionModeTpr", "m_pActionModeLcc", "m_pActionModeOutstation",
          "m_pActionModeTprSim", "m_pActionModeLccSim", "m_pActionModeMonitor",
          "m_pActionModeOal", "m_pActionModeIns", "m_pActionLink2400Baud",
          "m_pActionLink4800Baud", "m_pActionLink9600Baud", "m_pActionZeroStats"})
        EXPECT_NE(form.action(name), nullptr) << name;
    for (const char* page : {"m_pTabSheetTpr", "m_pTabSheetLcc", "m_pTabSheetOsSim",
                             "m_pTabSheetTprSim", "m_pTabSheetLccSim"})
        EXPECT_NE(form.findChild<QWidget*>(page), nullptr) << page;
    EXPECT_EQ(form.statusPanel(5)->text(), "Test");
    EXPECT_TRUE(form.action("m_pActionLink4800Baud")->isChecked());
    EXPECT_FALSE(form.action("m_pActionModeTpr")->isEnabled());  // nothing loaded yet
}

TEST_F(TMainFormTest, SampleSiteEntersTransponderOutstationAndPolls)
{
    TMainForm form(options(), queue, &dialogs);
    ASSERT_TRUE(form.startUp());
    form.action("m_pActionOpenTransponder")->trigger();
    ASSERT_TRUE(form.core().isConfigurationLoaded());
    ASSERT_TRUE(form.action("m_pActionModeTpr")->isEnabled());

    dialogs.transponders.push_back(5);
    form.action("m_pActionModeTpr")->trigger();
    EXPECT_EQ(form.core().getMode(), OperatingMode::TransponderOutstation);
    EXPECT_TRUE(form.action("m_pActionModeTpr")->isChecked());
    EXPECT_EQ(form.statusPanel(0)->text(), "VESK in Transponder-Outstation Mode");

    // The polls reach the simulated outstations; the alert and traffic data of their replies
    // are decoded into the event pane.
    ASSERT_TRUE(waitFor([&] { return form.core().slaveLookup().isLinkUp(1); }));
    EXPECT_TRUE(waitFor([&] { return logHasText(form, "ALERT"); }));
    EXPECT_TRUE(waitFor([&] { return logHasText(form, "TRAFFIC"); }));
    EXPECT_TRUE(waitFor([&] {
        return form.findChild<LogView*>()->listBox()->model()->rowCount() >= 5;
    }));

    form.action("m_pActionModeTpr")->trigger();
    EXPECT_EQ(form.core().getMode(), OperatingMode::Off);
    EXPECT_TRUE(form.action("m_pActionModeOff")->isChecked());
    EXPECT_TRUE(logHas(form, "IDLE"));

    form.close();
    EXPECT_TRUE(logHas(form, "SHUTDOWN"));
}

}  // namespace
