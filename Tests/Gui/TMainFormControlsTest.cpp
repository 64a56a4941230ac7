// The window's state reaches the controls the user sees: every name it knows is one control of
// the window's own (a tab's, a bar's, a menu's), never a control of one of its dialogs, which keep
// their own state. Offscreen, through the real main window.

#include "Gui/TMainForm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

#include "App/PanelSet.h"
#include "Configuration/LoadingProgress.h"
#include "DialogTestHelpers.h"
#include "Gui/GuiDialogs.h"
// GuiDialogs hands out its forms by reference: their classes must be complete here.
#include "Gui/TAboutForm.h"
#include "Gui/TAlertForm.h"
#include "Gui/TFormInput.h"
#include "Gui/TFormLccMode.h"
#include "Gui/TFormMsgDlg.h"
#include "Gui/TFormSelectManufacture.h"
#include "Gui/TFormStatistics.h"
#include "Gui/TFormStlBaudRateSet.h"
#include "Gui/TFormTestStats.h"
#include "Gui/TOSControlSelectForm.h"
#include "Gui/TOSSelectForm.h"
#include "Gui/TOptionsForm.h"
#include "Gui/TProtocolOptionForm.h"
#include "Gui/TSplashDialog.h"
#include "Logger/LogEntry.h"
#include "MainFormFixture.h"
#include "Support/WaitFor.h"

namespace {

using dialogtest::answerModal;
using dialogtest::named;
using mainform_test::dataFolder;
using mainform_test::waitFor;

// The loading gauge as the transponder simulation moves it.
struct RecordingProgress : LoadingProgress {
    void showLoadingConfiguration(std::int32_t position) override { positions.push_back(position); }
    std::vector<std::int32_t> positions;
};

// Answers the mode entries; the outstation and control selections go to the window's own
// dialogs once the test has given them.
struct ControlsDialogs : mainform_test::AnsweringDialogs {
    GuiDialogs* real = nullptr;
    std::deque<std::optional<DeviceChoice>> links;
    RecordingProgress progress;

    std::optional<DeviceAndLink> selectTransponderAndLink(const LCC&, OperatingMode, bool) override
    {
        return DeviceAndLink{5, false};
    }
    std::optional<DeviceChoice> selectDeviceLink(const LCC&, const DeviceDialogRequest&) override
    {
        if (links.empty())
            return std::nullopt;
        const std::optional<DeviceChoice> answer = links.front();
        links.pop_front();
        return answer;
    }
    std::optional<std::uint8_t> selectOutstation(const OutstationFill& fill) override
    {
        return real != nullptr ? real->selectOutstation(fill) : std::nullopt;
    }
    std::optional<OutstationControlSelection> selectOutstationControl() override
    {
        return real != nullptr ? real->selectOutstationControl() : std::nullopt;
    }
    LoadingProgress* showLoadingProgress() override { return &progress; }
};

class TMainFormControlsTest : public mainform_test::MainFormFixture<ControlsDialogs> {
protected:
    // The control of that name on the tab page, as the user sees it there.
    template <typename T>
    static T* onPage(TMainForm& form, const char* page, const char* name)
    {
        auto* tabs = form.findChild<QTabWidget*>("m_pPageControl");
        QWidget* sheet = tabs != nullptr ? tabs->findChild<QWidget*>(page) : nullptr;
        EXPECT_NE(sheet, nullptr) << page;
        T* found = sheet != nullptr ? sheet->findChild<T*>(name) : nullptr;
        EXPECT_NE(found, nullptr) << page << " " << name;
        return found;
    }

    // Whether an entry from `before` on was sent to that address with that leading byte.
    static bool sent(TMainForm& form, std::uint64_t before, std::uint8_t address,
                     const std::string& firstByte)
    {
        for (const auto& entry : form.core().eventLog().cachedEntries())
            if (entry->getSequenceNumber() >= before && entry->getAddress() == address &&
                (entry->getHex() == firstByte || entry->getHex().rfind(firstByte + " ", 0) == 0))
                return true;
        return false;
    }

    static std::vector<std::string> summaries(TMainForm& form)
    {
        std::vector<std::string> result;
        for (const auto& entry : form.core().eventLog().cachedEntries())
            result.push_back(entry->getSummaryText());
        return result;
    }
};

// Every object under the window that is not in a window of its own (a dialog, the information
// or script window); menus belong to the window.
void ownObjects(QObject* parent, std::vector<QObject*>& found)
{
    for (QObject* child : parent->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget != nullptr && widget->isWindow() && qobject_cast<QMenu*>(widget) == nullptr)
            continue;
        found.push_back(child);
        ownObjects(child, found);
    }
}

std::map<std::string, int> countNames(const std::vector<QObject*>& objects)
{
    std::map<std::string, int> counts;
    for (QObject* object : objects)
        if (!object->objectName().isEmpty())
            ++counts[object->objectName().toStdString()];
    return counts;
}

// After the states of the serial modes, every name the window state knows is exactly one control
// of the window's own, the one the window mirrors it to; the pseudo-names of the tab captions
// name their page. Each dialog's names are its own, once each.
TEST_F(TMainFormControlsTest, EveryStateNameIsExactlyOneControlOfTheWindowsOwn)
{
    TMainForm form(options(), queue, &dialogs);
    ASSERT_TRUE(form.startUp());
    form.action("m_pActionOpenConfiguration")->trigger();
    for (const char* mode : {"m_pActionModeTpr", "m_pActionModeLcc", "m_pActionModeOutstation",
                             "m_pActionModeTprSim", "m_pActionModeOal"}) {
        dialogs.transponders.push_back(5);
        form.action(mode)->trigger();
        ASSERT_NE(form.core().getMode(), OperatingMode::Off) << mode;
        form.action("m_pActionModeOff")->trigger();
    }

    std::vector<QObject*> own;
    ownObjects(&form, own);
    const std::map<std::string, int> counts = countNames(own);
    const app::WindowState& state = form.core().windowState();
    ASSERT_GT(state.size(), 100u);
    for (std::size_t i = 0; i < state.size(); ++i) {
        std::string name = state.name(static_cast<app::ControlId>(i));
        const std::size_t dot = name.find(".caption");
        if (dot != std::string::npos)
            name.resize(dot);
        const auto found = counts.find(name);
        EXPECT_TRUE(found != counts.end() && found->second == 1)
            << name << " names " << (found == counts.end() ? 0 : found->second) << " controls";
        QObject* mirrored = name == "m_pStatusBar" || name.rfind("m_pTabSheet", 0) == 0
                                ? nullptr
                                : static_cast<QObject*>(form.action(name));
        if (mirrored == nullptr)
            mirrored = form.control(name);
        ASSERT_NE(mirrored, nullptr) << name;
        EXPECT_NE(std::find(own.begin(), own.end(), mirrored), own.end()) << name;
    }
    // No two of the window's own controls share a name the state might use.
    for (const auto& [name, count] : counts)
        if (name.rfind("m_p", 0) == 0)
            EXPECT_EQ(count, 1) << name;

    // The dialogs, which reuse some of the tabs' names, hold each name once.
    std::vector<QWidget*> windows;
    for (QObject* child : form.children())
        if (auto* widget = qobject_cast<QWidget*>(child);
            widget != nullptr && widget->isWindow() && qobject_cast<QMenu*>(widget) == nullptr)
            windows.push_back(widget);
    ASSERT_NE(std::find(windows.begin(), windows.end(), &form.dialogs().outstationForm()),
              windows.end());
    for (QWidget* window : windows) {
        std::vector<QObject*> inside;
        ownObjects(window, inside);
        for (const auto& [name, count] : countNames(inside))
            if (name.rfind("m_p", 0) == 0)
                EXPECT_EQ(count, 1) << window->objectName().toStdString() << " " << name;
    }
    form.close();
}

// The start-up state reaches the tabs: the outstation-control list filled and all ticked, it and
// its label disabled, the default box ticked and disabled; the dialog of the same names keeps its
// own.
TEST_F(TMainFormControlsTest, StartUpStateReachesTheTabsNotTheDialogs)
{
    TMainForm form(options(), queue, &dialogs);
    ASSERT_TRUE(form.startUp());
    auto* defaultBox = onPage<QCheckBox>(form, "m_pTabSheetTpr", "m_pCheckBoxDefault");
    EXPECT_TRUE(defaultBox->isChecked());
    EXPECT_FALSE(defaultBox->isEnabled());
    auto* list = onPage<QListWidget>(form, "m_pTabSheetTpr", "m_pCheckListBoxTprOSCtrl");
    ASSERT_EQ(list->count(), 28);
    for (int i = 0; i < list->count(); ++i)
        EXPECT_EQ(list->item(i)->checkState(), Qt::Checked) << i;
    EXPECT_EQ(list->item(4)->text().toStdString(), "Site 1 Vehicle Presence");
    EXPECT_FALSE(list->isEnabled());
    for (const auto& [page, name] : {std::pair{"m_pTabSheetTpr", "m_pLabelOSParam"},
                                     std::pair{"m_pTabSheetInstOs", "m_pLabelIpOSParam"},
                                     std::pair{"m_pTabSheetOsSim", "m_pLabelDraskAlerts"}})
        EXPECT_FALSE(onPage<QLabel>(form, page, name)->isEnabled()) << name;
    auto* alerts = onPage<QCheckBox>(form, "m_pTabSheetOsSim", "m_pCheckBoxDraskAlerts");
    EXPECT_FALSE(alerts->isChecked());
    EXPECT_FALSE(alerts->isEnabled());
    // The label's "&" marks its short-cut and is not shown.
    auto* label = onPage<QLabel>(form, "m_pTabSheetTpr", "m_pLabelOSParam");
    EXPECT_EQ(label->buddy(), list);
    EXPECT_EQ(label->text().toStdString(), "Outstation Control &Parameters");
    EXPECT_EQ(onPage<QLabel>(form, "m_pTabSheetInstOs", "m_pLabelIpOSParam")->buddy(),
              onPage<QListWidget>(form, "m_pTabSheetInstOs", "m_pCheckListBoxIpOSCtrl"));

    // The control dialog as it was made: its default ticked and usable, its list all ticked.
    TOSControlSelectForm& control = form.dialogs().outstationControlForm();
    auto* controlDefault = named<QCheckBox>(control, "m_pCheckBoxDefault");
    EXPECT_TRUE(controlDefault->isChecked());
    EXPECT_TRUE(controlDefault->isEnabled());
    EXPECT_EQ(
        named<QListWidget>(control, "m_pCheckListBoxTprOSCtrl")->item(4)->text().toStdString(),
        "Site 1 Vehicle Presence Algorithm");
    form.close();
}

// Transponder-Outstation: the tab lists the transponder's outstations and sends to the one the
// user chose there; the default box and its list work on the tab.
TEST_F(TMainFormControlsTest, OutstationTabListsItsOutstationsAndSendsToTheChosenOne)
{
    TMainForm form(options(), queue, &dialogs);
    ASSERT_TRUE(form.startUp());
    form.action("m_pActionOpenConfiguration")->trigger();
    dialogs.transponders.push_back(5);
    form.action("m_pActionModeTpr")->trigger();
    ASSERT_EQ(form.core().getMode(), OperatingMode::TransponderOutstation);

    auto* combo = onPage<QComboBox>(form, "m_pTabSheetTpr", "m_pComboBoxOSAddress");
    ASSERT_EQ(combo->count(), 2);
    EXPECT_TRUE(combo->isEnabled());
    EXPECT_EQ(combo->currentIndex(), 0);
    auto* defaultBox = onPage<QCheckBox>(form, "m_pTabSheetTpr", "m_pCheckBoxDefault");
    EXPECT_TRUE(defaultBox->isChecked());
    EXPECT_TRUE(defaultBox->isEnabled());
    // The outstation dialog was left alone.
    EXPECT_EQ(named<QComboBox>(form.dialogs().outstationForm(), "m_pComboBoxOSAddress")->count(),
              0);

    ASSERT_TRUE(waitFor([&] { return form.core().slaveLookup().isLinkUp(2); }));
    combo->setCurrentIndex(1);  // as the user's choice in the list
    const std::uint64_t before = form.core().eventLog().getSequenceNumber();
    onPage<QPushButton>(form, "m_pTabSheetTpr", "m_pButtonTprDeviceData")->click();
    EXPECT_TRUE(sent(form, before, 2, "13"));
    EXPECT_FALSE(sent(form, before, 1, "13"));

    // Own parameters from the tab's list.
    defaultBox->click();
    auto* list = onPage<QListWidget>(form, "m_pTabSheetTpr", "m_pCheckListBoxTprOSCtrl");
    EXPECT_TRUE(list->isEnabled());
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setCheckState(i == 4 ? Qt::Checked : Qt::Unchecked);
    const std::vector<bool>& ticks =
        form.core().windowState().get("m_pCheckListBoxTprOSCtrl").itemChecks;
    ASSERT_EQ(ticks.size(), 28u);
    EXPECT_EQ(std::count(ticks.begin(), ticks.end(), true), 1);
    const std::uint64_t control = form.core().eventLog().getSequenceNumber();
    onPage<QPushButton>(form, "m_pTabSheetTpr", "m_pButtonTprOutstationControl")->click();
    // Site 1's byte carries vehicle presence alone (bit 6); sites 2 to 4 nothing.
    bool ownParameters = false;
    for (const auto& entry : form.core().eventLog().cachedEntries())
        ownParameters =
            ownParameters || (entry->getSequenceNumber() >= control && entry->getAddress() == 2 &&
                              entry->getHex() == "12 40 00 00 00");
    EXPECT_TRUE(ownParameters);
    form.close();
}

// LCC-Transponder: the tab lists the LCC's transponders and sends to the one chosen there; the
// outstation and control dialogs it shows keep their own state, so the user can pick an
// outstation and own parameters in them.
TEST_F(TMainFormControlsTest, LccTabAndItsSelectionDialogsSendWhatTheUserChose)
{
    TMainForm form(options(), queue, &dialogs);
    ASSERT_TRUE(form.startUp());
    dialogs.real = &form.dialogs();
    form.action("m_pActionOpenConfiguration")->trigger();
    form.action("m_pActionModeLcc")->trigger();
    ASSERT_EQ(form.core().getMode(), OperatingMode::LccTransponder);
    const char* page = "m_pTabSheetLcc";

    auto* combo = onPage<QComboBox>(form, page, "m_pComboBoxTprAddress");
    ASSERT_EQ(combo->count(), 2);
    EXPECT_TRUE(combo->isEnabled());
    combo->setCurrentIndex(1);  // transponder 6
    std::uint64_t before = form.core().eventLog().getSequenceNumber();
    onPage<QPushButton>(form, page, "m_pButtonLccReset")->click();
    EXPECT_TRUE(sent(form, before, 6, "36")) << testing::PrintToString(summaries(form));
    EXPECT_FALSE(sent(form, before, 5, "36"));

    // Device Data: one outstation of transponder 5, the second of its two.
    combo->setCurrentIndex(0);
    bool answered = false;
    answerModal([&] {
        TOSSelectForm& dialog = form.dialogs().outstationForm();
        ASSERT_TRUE(dialog.isVisible());
        auto* list = named<QComboBox>(dialog, "m_pComboBoxOSAddress");
        EXPECT_TRUE(list->isEnabled());
        EXPECT_EQ(list->count(), 2);
        EXPECT_FALSE(named<QRadioButton>(dialog, "m_pSelectAllRadioButton")->isEnabled());
        list->setCurrentIndex(1);
        named<QPushButton>(dialog, "m_pOKButton")->click();
        answered = true;
    });
    before = form.core().eventLog().getSequenceNumber();
    onPage<QPushButton>(form, page, "m_pButtonLccDeviceData")->click();
    EXPECT_TRUE(answered);
    // Transponder Device Data names its outstation in its first data byte.
    EXPECT_TRUE(sent(form, before, 5, "4A 02")) << testing::PrintToString(summaries(form));
    EXPECT_FALSE(sent(form, before, 5, "4A 01"));

    // Control Outstations: the outstation, then own parameters in the control dialog.
    answered = false;
    answerModal([&] {
        answerModal([&] {
            TOSControlSelectForm& dialog = form.dialogs().outstationControlForm();
            ASSERT_TRUE(dialog.isVisible());
            auto* defaultBox = named<QCheckBox>(dialog, "m_pCheckBoxDefault");
            EXPECT_TRUE(defaultBox->isChecked());
            ASSERT_TRUE(defaultBox->isEnabled());
            defaultBox->click();
            auto* list = named<QListWidget>(dialog, "m_pCheckListBoxTprOSCtrl");
            EXPECT_TRUE(list->isEnabled());
            for (int i = 0; i < list->count(); ++i)
                list->item(i)->setCheckState(i == 0 ? Qt::Checked : Qt::Unchecked);
            named<QPushButton>(dialog, "m_pOKButton")->click();
            answered = true;
        });
        TOSSelectForm& dialog = form.dialogs().outstationForm();
        EXPECT_TRUE(named<QComboBox>(dialog, "m_pComboBoxOSAddress")->isEnabled());
        named<QPushButton>(dialog, "m_pOKButton")->click();
    });
    before = form.core().eventLog().getSequenceNumber();
    onPage<QPushButton>(form, page, "m_pButtonLccControlOutstations")->click();
    EXPECT_TRUE(answered);
    EXPECT_EQ(form.core().windowState().isChecked("m_pCheckBoxDefault"), true);
    // Outstation 1, site 1 with incident detection HIOCC1 alone (bit 0).
    EXPECT_TRUE(sent(form, before, 5, "B4 01 01 00 00 00"))
        << testing::PrintToString(summaries(form));

    // Device Software Request offers all outstations.
    answerModal([&] {
        TOSSelectForm& dialog = form.dialogs().outstationForm();
        EXPECT_TRUE(named<QRadioButton>(dialog, "m_pSelectAllRadioButton")->isEnabled());
        named<QPushButton>(dialog, "m_pCancelButton")->click();
    });
    onPage<QPushButton>(form, page, "m_pButtonLccDeviceSoftwareRequest")->click();
    form.close();
}

// A mode entry that fails for want of an adapter, or that the user cancels, leaves every mode
// action and its tool button up and None checked; so does a click on None while in None.
TEST_F(TMainFormControlsTest, FailedOrCancelledModeEntryLeavesTheModeButtonsUp)
{
    MainWindowCore::Options o = options();
    o.testMode = false;  // no card on this machine
    TMainForm form(o, queue, &dialogs);
    ASSERT_TRUE(form.startUp());
    form.action("m_pActionOpenConfiguration")->trigger();
    auto* bar = form.findChild<QToolBar*>("m_pToolBarMode");
    ASSERT_NE(bar, nullptr);
    const char* const modes[] = {"m_pActionModeTpr",        "m_pActionModeLcc",
                                 "m_pActionModeOutstation", "m_pActionModeTprSim",
                                 "m_pActionModeMonitor",    "m_pActionModeOal"};
    const auto allUp = [&](const std::string& after) {
        EXPECT_EQ(form.core().getMode(), OperatingMode::Off) << after;
        EXPECT_TRUE(form.action("m_pActionModeOff")->isChecked()) << after;
        for (const char* mode : modes) {
            EXPECT_FALSE(form.action(mode)->isChecked()) << after << ": " << mode;
            auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(form.action(mode)));
            ASSERT_NE(button, nullptr) << mode;
            EXPECT_FALSE(button->isChecked()) << after << ": " << mode;
        }
        EXPECT_EQ(form.statusPanel(0)->text().toStdString(), "VESK in Off Mode") << after;
    };
    for (const char* mode : modes) {
        dialogs.boxes.clear();
        dialogs.transponders.push_back(5);
        qobject_cast<QToolButton*>(bar->widgetForAction(form.action(mode)))->click();
        EXPECT_FALSE(dialogs.boxes.empty()) << mode;  // the missing adapter was reported
        allUp(mode);
    }
    EXPECT_EQ(form.control("m_pToolButtonModeLcc"),
              bar->widgetForAction(form.action("m_pActionModeLcc")));
    EXPECT_EQ(form.control("m_pToolButtonModeOal"),
              bar->widgetForAction(form.action("m_pActionModeOal")));

    qobject_cast<QToolButton*>(bar->widgetForAction(form.action("m_pActionModeOff")))->click();
    allUp("None in None");

    // The instation entry's device dialog cancelled.
    dialogs.configuration = "site.ip";
    form.action("m_pActionOpenConfiguration")->trigger();
    ASSERT_TRUE(form.core().isIpConfiguration());
    form.action("m_pActionModeIns")->trigger();
    EXPECT_FALSE(form.action("m_pActionModeIns")->isChecked());
    allUp("a cancelled instation entry");
    form.close();
}

// The Test Results window reads the check statistics: 100 % passes with no check, then the
// counts of the script that ran.
TEST_F(TMainFormControlsTest, TestResultsShowTheChecksOfTheLastScript)
{
    TMainForm form(options(), queue, &dialogs);
    ASSERT_TRUE(form.startUp());
    TFormTestStats& results = form.dialogs().testStatsForm();
    const auto line = [&](int index) {
        return named<QPlainTextEdit>(results, "MemoTestStats")
            ->toPlainText()
            .split('\n')
            .value(index)
            .toStdString();
    };
    form.dialogs().showTestStatistics();
    EXPECT_EQ(line(0), "Total Number of Tests: 0");
    EXPECT_EQ(line(5), "Messages Passed: 0 ( 100.00% )");
    EXPECT_EQ(line(6), "Messages Failed: 0 ( 0.00% )");
    EXPECT_EQ(line(12), "Frames Passed: 0 ( 100.00% )");
    results.hide();

    // Extended status of outstation 1 on the simulated link, checked once.
    const std::string script =
        folder.write("check.scr", "MODE TPROS 5, \"" + (dataFolder() / "site.mot").string() +
                                      "\"\nTIMEOUT 10\nPOLL ADD 1\nPOLL RESUME\nSEND EXTSTATUS 1\n"
                                      "CHECKRECV MESSAGE 1 : 21h, ??h, ??h, ??h, ??h, ...\n"
                                      "    ??h, ??h, ??h, ??h, ??h, ??h\n");
    form.core().loadScript(script);
    ASSERT_TRUE(form.core().isScriptLoaded());
    form.action("m_pActionRunScript")->trigger();
    // The simulated outstation answers on the link's own time, well within the check's 10 s.
    ASSERT_TRUE(testsupport::waitFor(
        [&] { return !form.core().isScriptRunning(); }, std::chrono::seconds(30),
        [] { QCoreApplication::processEvents(QEventLoop::AllEvents, 10); }));
    form.dialogs().showTestStatistics();
    EXPECT_EQ(line(0), "Total Number of Tests: 1");
    EXPECT_EQ(line(4), "Number of Messages Checked: 1");
    EXPECT_EQ(line(5), "Messages Passed: 1 ( 100.00% )");
    EXPECT_EQ(line(6), "Messages Failed: 0 ( 0.00% )");
    results.hide();
    form.close();
}

// Switch "S": entering Transponder Simulation moves the loading gauge from 30 to 100 as the tree
// is built, one step a transponder address.
TEST_F(TMainFormControlsTest, TransponderSimulationWithSwitchSMovesTheImportGauge)
{
    MainWindowCore::Options o = options();
    o.infoTreeOff = true;
    TMainForm form(o, queue, &dialogs);
    ASSERT_TRUE(form.startUp());
    form.action("m_pActionOpenConfiguration")->trigger();
    form.action("m_pActionModeTprSim")->trigger();
    ASSERT_EQ(form.core().getMode(), OperatingMode::TransponderSimulation);
    std::vector<std::int32_t> tree;
    for (std::int32_t position : dialogs.progress.positions)
        if (position >= 30)
            tree.push_back(position);
    ASSERT_EQ(tree.size(), 254u);
    EXPECT_EQ(tree.front(), 30);
    EXPECT_EQ(tree[126], 65);  // address 127
    EXPECT_EQ(tree.back(), 100);
    EXPECT_TRUE(std::is_sorted(tree.begin(), tree.end()));
    form.action("m_pActionModeTprSim")->trigger();
    form.close();
}

// A trace replayed with no configuration loaded says why nothing is decoded.
TEST_F(TMainFormControlsTest, ReplayWithoutConfigurationSaysWhyNothingIsDecoded)
{
    TMainForm form(options(), queue, &dialogs);
    ASSERT_TRUE(form.startUp());
    form.core().loadTrace((dataFolder() / "site.mtr").string());
    ASSERT_TRUE(form.core().isTraceLoaded());
    form.action("m_pActionStep")->trigger();
    ASSERT_EQ(form.core().getMode(), OperatingMode::HdlcReplay);
    int told = 0;
    for (const auto& entry : form.core().eventLog().cachedEntries())
        if (entry->getSummaryText() == "NO CONFIGURATION LOADED" &&
            entry->detail() == "HDLC frames are not decoded without a configuration")
            ++told;
    EXPECT_EQ(told, 1);
    form.action("m_pActionStop")->trigger();
    EXPECT_EQ(form.core().getMode(), OperatingMode::Off);

    // With a configuration the frames are decoded and nothing of the kind is said.
    form.action("m_pActionOpenConfiguration")->trigger();
    form.action("m_pActionStep")->trigger();
    ASSERT_EQ(form.core().getMode(), OperatingMode::HdlcReplay);
    told = 0;
    for (const auto& entry : form.core().eventLog().cachedEntries())
        told += entry->getSummaryText() == "NO CONFIGURATION LOADED" ? 1 : 0;
    EXPECT_EQ(told, 1);
    form.action("m_pActionStop")->trigger();
    form.close();
}

}  // namespace
