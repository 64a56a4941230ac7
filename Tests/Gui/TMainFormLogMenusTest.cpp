/*
 * Checks the main window's log menus on a fully started TMainForm that uses the shared fixture and
 * QuietDialogs. Each test builds the form, calls startUp, then looks up QActions by object name.
 * It compares their check marks with the logic core's window state, the event log's type filters
 * and the alert category filters. The first test walks MainWindowCore::filterTable and the fixed
 * menu layouts. The other two trigger actions and read the log back, the last one pumping the Qt
 * event loop until a polling site's records reach the LogView model.
 */
#include "Gui/TMainForm.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QAction>
#include <QCoreApplication>
#include <QListView>
#include <QMenu>

#include "Gui/LogView.h"
#include "Gui/TestApplication.h"
#include "MainFormFixture.h"
#include "Support/WaitFor.h"

namespace {

// QuietDialogs stores every message and warning box as "title|text" instead of showing it and says
// yes to each confirmation. It answers transponder selection with whatever the test put in
// transponder, so the selection is declined until a test sets it.
struct QuietDialogs : Dialogs {
    std::vector<std::string> boxes;
    std::optional<std::uint8_t> transponder;
    std::optional<std::uint8_t> selectTransponder(const LCC&, OperatingMode) override
    {
        return transponder;
    }
    std::optional<std::int32_t> selectProtocol(OperatingMode) override { return std::nullopt; }
    void messageBox(const std::string& text, const std::string& title, MessageIcon) override
    {
        boxes.push_back(title + "|" + text);
    }
    void warningDialog(const std::string& title, const std::string& text) override
    {
        boxes.push_back(title + "|" + text);
    }
    bool confirm(const std::string&) override { return true; }
    std::optional<std::string> openFile(FileDialogKind, const std::string&) override
    {
        return std::nullopt;
    }
};

using TMainFormLogMenusTest = mainform_test::MainFormFixture<QuietDialogs>;

// Flattens a menu into its action texts, with "-" for each separator, so a whole layout,
// separators included, compares as one list.
QStringList texts(const QMenu* menu)
{
    QStringList result;
    for (const QAction* a : menu->actions())
        result << (a->isSeparator() ? QString("-") : a->text());
    return result;
}

TEST_F(TMainFormLogMenusTest, EveryFilterAndAlertActionSitsInItsMenu)
{
    TMainForm form(options(), queue, &dialogs);
    ASSERT_TRUE(form.startUp());
    // Each table row's action must exist, be checkable, mirror the core's window state and be
    // visible unless the row is hidden. Rows with an empty menu name sit in no menu, so their menu
    // membership and text are not checked.
    for (const MainWindowCore::FilterRow& row : MainWindowCore::filterTable()) {
        const std::string name(row.action);
        QAction* filter = form.action(name);
        ASSERT_NE(filter, nullptr) << name;
        EXPECT_TRUE(filter->isCheckable()) << name;
        EXPECT_EQ(filter->isChecked(), form.core().windowState().isChecked(row.action)) << name;
        EXPECT_EQ(filter->isVisible(), !row.hidden) << name;
        if (row.menu.empty())
            continue;
        auto* menu = qobject_cast<QMenu*>(form.control(row.menu));
        ASSERT_NE(menu, nullptr) << row.menu;
        EXPECT_TRUE(menu->actions().contains(filter)) << name;
        EXPECT_EQ(filter->text().toStdString(), row.text);
    }
    auto* alerts = qobject_cast<QMenu*>(form.control("m_pMenuFilterAlerts"));
    ASSERT_NE(alerts, nullptr);
    EXPECT_EQ(texts(alerts), (QStringList{"Frame Reject", "Invalid Frame", "-", "Tx Failure",
                                          "Rx Failure", "Tx Error", "Rx Timeout", "-",
                                          "Bad Message", "Inconsistent Messege", "-",
                                          "Clear System Alerts"}));
    auto* type = qobject_cast<QMenu*>(form.control("m_pMenuFilterType"));
    ASSERT_NE(type, nullptr);
    // Only the first six entries are fixed, so later items in the type menu do not break the test.
    EXPECT_EQ(texts(type).mid(0, 6),
              (QStringList{"Sho&w All", "&Hide All", "-", "&System", "-", "HDLC Frame Logs"}));
    auto* view = qobject_cast<QMenu*>(form.control("m_pMenuView"));
    EXPECT_EQ(texts(view).mid(0, 4), (QStringList{"View &Description", "View &Hexadecimal",
                                                  "&Filter on Address", "Filter on &Type"}));
    ASSERT_NE(form.findChild<LogView*>(), nullptr);
    // A custom context menu policy makes right-clicks on the list emit customContextMenuRequested
    // instead of showing Qt's built-in menu.
    EXPECT_EQ(form.findChild<LogView*>()->listBox()->contextMenuPolicy(), Qt::CustomContextMenu);
    EXPECT_NE(form.action("m_pActionRunScript"), nullptr);
    EXPECT_FALSE(form.action("m_pActionRunScript")->isEnabled());  // no script runtime yet
}

// A click flips the mark once: the logic's handler, not Qt, decides the new state.
TEST_F(TMainFormLogMenusTest, ClicksToggleOnceAndHideAllActsOnTheLog)
{
    TMainForm form(options(), queue, &dialogs);
    ASSERT_TRUE(form.startUp());
    Logger& log = form.core().eventLog();
    QAction* system = form.action("m_pActionFilterSystem");
    // System starts checked, so two triggers must take both the mark and the log's System type
    // filter off and then on again together.
    ASSERT_TRUE(system->isChecked());
    system->trigger();
    EXPECT_FALSE(system->isChecked());
    EXPECT_FALSE(log.getTypeFilter(LogType::System));
    system->trigger();
    EXPECT_TRUE(system->isChecked());
    EXPECT_TRUE(log.getTypeFilter(LogType::System));

    // One trigger is expected to set the mark and switch on the ReceiveTimeout alert category in
    // the core's alert service.
    QAction* timeouts = form.action("m_pActionRXTimeouts");
    timeouts->trigger();
    EXPECT_TRUE(timeouts->isChecked());
    EXPECT_TRUE(form.core().services().alerts.getCategoryFilter(AlertCategory::ReceiveTimeout));

    // Hide All must clear both type and alert marks. Show All must then restore type filters that
    // were never toggled above, such as HDLC information frames.
    form.action("m_pActionFilterHideAll")->trigger();
    EXPECT_FALSE(system->isChecked());
    EXPECT_FALSE(timeouts->isChecked());
    EXPECT_FALSE(log.getTypeFilter(LogType::System));
    form.action("m_pActionFilterShowAll")->trigger();
    EXPECT_TRUE(system->isChecked());
    EXPECT_TRUE(form.action("m_pActionFilterInformationFrames")->isChecked());
    EXPECT_TRUE(log.getTypeFilter(LogType::HdlcInformationFrame));

    // The alert dialog view action keeps its own check mark, flipped once per trigger like the
    // filters.
    form.action("m_pActionViewAlertDialog")->trigger();
    EXPECT_TRUE(form.action("m_pActionViewAlertDialog")->isChecked());
    form.action("m_pActionViewAlertDialog")->trigger();
    EXPECT_FALSE(form.action("m_pActionViewAlertDialog")->isChecked());
}

// The sample site in test mode: Hide All empties the event pane of the polling's records, and
// Show All brings them back.
TEST_F(TMainFormLogMenusTest, HideAllAndShowAllActOnAPollingSite)
{
    TMainForm form(options(), queue, &dialogs);
    ASSERT_TRUE(form.startUp());
    // Loading the sample site and answering the transponder dialog with 5 lets the TPR action
    // enter TransponderOutstation, whose polling fills the event pane.
    ASSERT_TRUE(form.core().loadConfiguration((mainform_test::dataFolder() / "site.mot").string()));
    dialogs.transponder = 5;
    form.action("m_pActionModeTpr")->trigger();
    ASSERT_EQ(form.core().getMode(), OperatingMode::TransponderOutstation);
    QAbstractItemModel* rows = form.findChild<LogView*>()->listBox()->model();
    // Log rows arrive through queued events, so each wait pumps the Qt event loop for up to 10 ms
    // per poll until the default deadline. Five rows is the threshold taken as proof that records
    // are flowing.
    const auto pump = [] { QCoreApplication::processEvents(QEventLoop::AllEvents, 10); };
    ASSERT_TRUE(testsupport::waitFor([&] { return rows->rowCount() >= 5; },
                                     testsupport::kDefaultDeadline, pump));

    form.action("m_pActionFilterHideAll")->trigger();
    EXPECT_TRUE(testsupport::waitFor([&] { return rows->rowCount() == 0; },
                                     testsupport::kDefaultDeadline, pump));
    form.action("m_pActionFilterShowAll")->trigger();
    EXPECT_TRUE(testsupport::waitFor([&] { return rows->rowCount() >= 5; },
                                     testsupport::kDefaultDeadline, pump));
    // Triggering the mode action a second time leaves the mode, so the form is back in Off before
    // it is destroyed.
    form.action("m_pActionModeTpr")->trigger();
    EXPECT_EQ(form.core().getMode(), OperatingMode::Off);
}

}  // namespace
