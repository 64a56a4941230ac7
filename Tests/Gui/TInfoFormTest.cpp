/*
 * Tests the outstation information window and its tree: the window and tree view as designed, the
 * node pictures, how line states choose icons, and how a build holds back both drawing and the
 * view's items until its outermost end. Further tests cover the close callback, right-click
 * selection, and the tree and text built for a sample site read from site.mot. Tests go through
 * InfoTree, its InfoTreeStore and the QTreeWidget that store fills. A second fixture drives the
 * real main window to check that View Information, its tool button and the print and save actions
 * follow whether the window is shown.
 */
#include "Gui/TInfoForm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QProgressBar>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include "Configuration/LCC.h"
#include "Configuration/Transponder.h"
#include "Gui/QtInfoTreeStore.h"
#include "Gui/TImportForm.h"
#include "Gui/TMainForm.h"
#include "Gui/TestApplication.h"
#include "Platform/UiEventQueue.h"
#include "MainFormFixture.h"
#include "Support/TemporaryFolder.h"
#include "Utility/FileTokenizer.h"

namespace {

using mainform_test::dataFolder;

class TInfoFormTest : public ::testing::Test {
protected:
    // Looks the tree view up by object name on each call, and reports it if no child of that name
    // exists.
    QTreeWidget& view()
    {
        auto* tree = form.findChild<QTreeWidget*>("m_pTreeView");
        EXPECT_NE(tree, nullptr);
        return *tree;
    }

    // The sample site, read as the program reads it.
    void loadSite()
    {
        // On failure the reader's error text is printed. ASSERT_TRUE returns from this helper
        // only; the failure is still recorded for the test.
        FileTokenizer tokenizer((dataFolder() / "site.mot").string(), ',', '!');
        std::string error;
        ASSERT_TRUE(site.readConfiguration(tokenizer, error, false)) << error;
    }

    // Icons are compared by QIcon::cacheKey. An item's icon therefore matches a picture only if it
    // shares the image list's icon data; equal pixels alone do not match.
    qint64 iconKey(int image) const { return form.imageList().icon(image).cacheKey(); }
    static qint64 iconKey(const QTreeWidgetItem* item) { return item->icon(0).cacheKey(); }

    QApplication& application = testApplication();  // before any widget
    TInfoForm form;
    // The site starts unloaded; only loadSite fills it.
    LCC site{nullptr};
};

TEST_F(TInfoFormTest, WindowAsDesigned)
{
    EXPECT_EQ(form.objectName(), "TInfoForm");
    EXPECT_EQ(form.windowTitle(), "Vesk - Outstation Information");
    EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
    // Masking the flags keeps only the window type, which must be a tool window.
    EXPECT_EQ(form.windowFlags() & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_EQ(form.pos(), QPoint(135, 375));
    EXPECT_EQ(form.size(), QSize(784, 305));
    EXPECT_EQ(form.font().pixelSize(), 11);
    EXPECT_EQ(form.font().family(), "Courier");
    EXPECT_FALSE(form.isVisible());

    QTreeWidget& tree = view();
    EXPECT_EQ(tree.toolTip(), "Static and Dynamic Data");
    EXPECT_EQ(tree.indentation(), 19);
    EXPECT_TRUE(tree.isHeaderHidden());
    EXPECT_EQ(tree.editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(tree.font().pixelSize(), 9);
    EXPECT_EQ(tree.frameShape(), QFrame::NoFrame);
    EXPECT_EQ(tree.iconSize(), QSize(16, 16));
    // The selection stays visible without focus.
    EXPECT_EQ(tree.palette().color(QPalette::Inactive, QPalette::Highlight),
              tree.palette().color(QPalette::Active, QPalette::Highlight));
}

TEST_F(TInfoFormTest, TwentyFivePicturesOfSixteenPixelsAllDifferent)
{
    const InfoImageList& images = form.imageList();
    // image(25) and icon(-1) are checked below as one past the end and one before the start; both
    // must come back null.
    ASSERT_EQ(images.count(), InfoImage::Count);
    std::vector<QImage> seen;
    for (int index = 0; index < images.count(); ++index) {
        const QImage& picture = images.image(index);
        EXPECT_EQ(picture.size(), QSize(16, 16)) << index;
        EXPECT_FALSE(picture.isNull()) << index;
        // Each picture is compared with every earlier one, so any two equal pictures fail with
        // both indices named.
        for (std::size_t other = 0; other < seen.size(); ++other)
            EXPECT_NE(picture, seen[other]) << index << " looks like " << other;
        seen.push_back(picture);
    }
    EXPECT_TRUE(images.image(25).isNull());
    EXPECT_TRUE(images.icon(-1).isNull());
}

TEST_F(TInfoFormTest, IconsFollowTheNodeImages)
{
    InfoTree& tree = form.tree();
    InfoTreeStore& store = tree.store();
    // A null parent makes a top-level node, which the view shows as topLevelItem(0); the returned
    // node is then used as the line's parent.
    InfoNode group = store.addChild(nullptr, "Group", InfoImage::NoData);
    InfoNode line = store.addChild(group, "Line", InfoImage::LetterS);
    QTreeWidgetItem* groupItem = view().topLevelItem(0);
    ASSERT_NE(groupItem, nullptr);
    QTreeWidgetItem* lineItem = groupItem->child(0);
    ASSERT_NE(lineItem, nullptr);
    EXPECT_EQ(lineItem->text(0), "Line");
    EXPECT_EQ(iconKey(groupItem), iconKey(InfoImage::NoData));
    EXPECT_EQ(iconKey(lineItem), iconKey(InfoImage::LetterS));

    // Line states 0, 1 and 2 show images 8, 9 and 10; any other state keeps the image.
    const struct {
        std::int32_t state;
        int image;
    } states[] = {{1, InfoImage::Good},
                  {2, InfoImage::Fault},
                  {0, InfoImage::NoData},
                  {3, InfoImage::NoData},
                  {-1, InfoImage::NoData}};
    // setChildText sets both the text and, through the state, the image. Row order matters: 3 and
    // -1 follow state 0, so NoData is the image they keep, not one they set.
    for (const auto& row : states) {
        tree.setChildText(line, "Mains: Off", row.state);
        EXPECT_EQ(lineItem->text(0), "Mains: Off");
        EXPECT_EQ(store.image(line), row.image) << row.state;
        EXPECT_EQ(iconKey(lineItem), iconKey(row.image)) << row.state;
    }

    // A group takes the worst image of its children.
    tree.setChildText(store.addChild(group, "Battery: Fail", 0), "Battery: Fail", 2);
    tree.setChildText(line, "Mains: On", 1);
    tree.updateGroupImage(group);
    EXPECT_EQ(iconKey(groupItem), iconKey(InfoImage::Fault));

    // Deleting a node also removes its item from the view, which leaves the battery line as child
    // 0.
    store.deleteNode(line);
    EXPECT_EQ(groupItem->childCount(), 1);
    EXPECT_EQ(groupItem->child(0)->text(0), "Battery: Fail");
}

TEST_F(TInfoFormTest, DrawingStopsWhileATreeIsBuilt)
{
    InfoTreeStore& store = form.tree().store();
    EXPECT_TRUE(view().updatesEnabled());
    // Builds nest. Drawing stops at the first beginBuild and comes back only when the endBuild
    // calls have matched every beginBuild.
    store.beginBuild();
    store.beginBuild();
    EXPECT_FALSE(view().updatesEnabled());
    store.endBuild();
    EXPECT_FALSE(view().updatesEnabled());  // the outer build still runs
    store.endBuild();
    EXPECT_TRUE(view().updatesEnabled());
    store.endBuild();  // unbalanced: harmless
    EXPECT_TRUE(view().updatesEnabled());

    // The transponder simulation tree reports its progress from inside the build.
    loadSite();
    std::vector<bool> drawing;
    // With the switch on, the progress callback runs during showLccStatusTree, and each call
    // records whether the view was drawing at that moment.
    form.setReportImportProgress(true);
    form.setImportProgress([&](std::int32_t) { drawing.push_back(view().updatesEnabled()); });
    form.setOperatingMode(OperatingMode::TransponderSimulation);
    form.tree().showLccStatusTree(&site);
    // The sample site gives 254 reports, and every one must arrive while drawing is off.
    // Afterwards drawing is back on and the tree has one top-level item.
    ASSERT_EQ(drawing.size(), 254u);
    EXPECT_EQ(std::set<bool>(drawing.begin(), drawing.end()), std::set<bool>{false});
    EXPECT_TRUE(view().updatesEnabled());
    EXPECT_EQ(view().topLevelItemCount(), 1);
}

TEST_F(TInfoFormTest, SwitchSAdvancesTheLoadingGaugeOfTheImportForm)
{
    loadSite();
    // The import form has no parent and no queue; only its caption and gauge are read.
    TImportForm importForm(nullptr, nullptr);
    // The switch and the import form are set through the InfoView interface.
    InfoView& port = form;
    port.setReportImportProgress(true);
    port.setImportForm(&importForm);
    form.setOperatingMode(OperatingMode::TransponderSimulation);
    form.tree().showLccStatusTree(&site);
    EXPECT_EQ(importForm.windowTitle(), "Loading VESK transponder configuration");
    // The build's last report leaves the gauge at 100.
    EXPECT_EQ(importForm.findChild<QProgressBar*>("m_pGauge")->value(), 100);

    // Without the switch, or without a form, the gauge stays.
    importForm.findChild<QProgressBar*>("m_pGauge")->setValue(0);
    port.setImportForm(nullptr);
    form.tree().showLccStatusTree(&site);
    port.setImportForm(&importForm);
    port.setReportImportProgress(false);
    form.tree().showLccStatusTree(&site);
    EXPECT_EQ(importForm.findChild<QProgressBar*>("m_pGauge")->value(), 0);
}

TEST_F(TInfoFormTest, NodesOfABuildJoinTheViewAtItsEnd)
{
    InfoTreeStore& store = form.tree().store();
    store.addChild(nullptr, "Old", 0);
    // Clearing removes the node added before, so the build starts from an empty store.
    store.clear();
    store.beginBuild();
    InfoNode root = store.addChild(nullptr, "Root", InfoImage::LetterL);
    InfoNode dropped = store.addChild(nullptr, "Dropped", 0);
    store.addChild(root, "Child", InfoImage::LetterS);
    store.expand(root);
    // The tree's logic sees every node at once; the view gets them at the end.
    EXPECT_EQ(store.childCount(nullptr), 2);
    EXPECT_EQ(store.child(nullptr, 0), root);
    EXPECT_EQ(store.child(nullptr, 1), dropped);
    EXPECT_EQ(store.child(nullptr, 2), nullptr);
    // During the build the store answers child queries from its own nodes while the view is still
    // empty. Asking for a child past the end gives null.
    EXPECT_EQ(view().topLevelItemCount(), 0);
    // A node deleted before endBuild never reaches the view.
    store.deleteNode(dropped);
    EXPECT_EQ(store.childCount(nullptr), 1);
    store.endBuild();

    ASSERT_EQ(view().topLevelItemCount(), 1);
    QTreeWidgetItem* top = view().topLevelItem(0);
    // QtInfoTreeStore::node maps the item back to its store node. The joined item must be the same
    // root, with the expand made during the build applied to it.
    EXPECT_EQ(QtInfoTreeStore::node(top), root);
    EXPECT_TRUE(top->isExpanded());
    EXPECT_EQ(top->child(0)->text(0), "Child");
    EXPECT_EQ(store.childCount(nullptr), 1);

    // Cleared in the middle of a build: nothing joins.
    store.beginBuild();
    store.addChild(nullptr, "Gone", 0);
    store.clear();
    store.endBuild();
    EXPECT_EQ(view().topLevelItemCount(), 0);
    EXPECT_EQ(store.childCount(nullptr), 0);
}

TEST_F(TInfoFormTest, EscapeAndTheFrameRunTheCloseCallback)
{
    int closes = 0;
    // Only Escape and the frame's close run the handler, once each, and hide the window.
    // hideWindow hides it without running the handler.
    form.setCloseHandler([&] { ++closes; });
    form.showWindow();
    ASSERT_TRUE(form.isWindowShown());

    // Ordinary keys, a letter and an arrow, reach the tree without closing it.
    QTest::keyClick(&view(), Qt::Key_A);
    QTest::keyClick(&view(), Qt::Key_Down);
    EXPECT_EQ(closes, 0);
    EXPECT_TRUE(form.isWindowShown());

    QTest::keyClick(&view(), Qt::Key_Escape);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(form.isWindowShown());

    form.showWindow();
    form.close();  // the frame's close button
    EXPECT_EQ(closes, 2);
    EXPECT_FALSE(form.isWindowShown());

    // The main window hiding it is no close.
    form.showWindow();
    form.hideWindow();
    EXPECT_EQ(closes, 2);
}

TEST_F(TInfoFormTest, RightClickSelects)
{
    InfoTreeStore& store = form.tree().store();
    InfoNode root = store.addChild(nullptr, "Root", 0);
    store.addChild(root, "First", 0);
    store.addChild(root, "Second", 0);
    store.expand(root);
    form.showWindow();
    QTreeWidget& tree = view();
    QTreeWidgetItem* second = tree.topLevelItem(0)->child(1);
    // The click lands at the centre of the second child's rectangle, so the item hit is that child
    // and not the first one.
    QTest::mouseClick(tree.viewport(), Qt::RightButton, {}, tree.visualItemRect(second).center());
    EXPECT_EQ(tree.currentItem(), second);
    EXPECT_TRUE(second->isSelected());
}

TEST_F(TInfoFormTest, SampleSiteInTransponderOutstationMode)
{
    loadSite();
    // Transponder 5 of the sample site, whose outstations are 1 and 2.
    const Transponder* transponder = site.getTransponder(5);
    ASSERT_NE(transponder, nullptr);
    form.setOperatingMode(OperatingMode::TransponderOutstation);
    form.showTransponderTree(transponder, false);

    QTreeWidget& tree = view();
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    QTreeWidgetItem* root = tree.topLevelItem(0);
    EXPECT_EQ(root->text(0).toStdString(), "Transponder: " + transponder->getName());
    EXPECT_EQ(iconKey(root), iconKey(InfoImage::LetterT));
    EXPECT_TRUE(root->isExpanded());
    // The link statistics, then outstations 1 and 2 of transponder 5.
    ASSERT_EQ(root->childCount(), 3);
    EXPECT_EQ(root->child(0)->text(0), "Communication Statistics - HDLC Frames");
    EXPECT_EQ(root->child(0)->child(0)->text(0), "Transmitted: 0");
    for (std::uint8_t address : {1, 2}) {
        // outstationNode takes a transponder and outstation address pair. The statistics node
        // holds index 0, so each outstation's item sits at the child index equal to its address.
        InfoNode node = form.tree().outstationNode({5, address});
        ASSERT_NE(node, nullptr) << int(address);
        EXPECT_EQ(QtInfoTreeStore::item(node), root->child(address));
        EXPECT_FALSE(root->child(address)->text(0).isEmpty());
        EXPECT_GT(root->child(address)->childCount(), 0);
    }

    // The information file: one line per node, a tab per level, CR LF after each.
    const std::string text = form.treeText();
    const std::string first = "Transponder: " + transponder->getName() + "\r\n";
    EXPECT_EQ(text.substr(0, first.size()), first);
    // Only 40 characters are compared: the tab, the 38-character heading and the carriage return,
    // stopping before the line feed.
    EXPECT_EQ(text.substr(first.size(), 40),
              std::string("\tCommunication Statistics - HDLC Frames\r\n").substr(0, 40));
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    std::size_t lines = 0;
    // walk visits every node once, so the count of line feeds in the text must equal the visits.
    // This holds only while no node's own text contains a line feed.
    form.walk([&](int, const std::string&, int) { ++lines; });
    EXPECT_EQ(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')), lines);

    // A configuration that is not loaded leaves the window empty.
    LCC empty(nullptr);
    // Showing an unloaded LCC empties both the view and the text.
    form.showLccTree(empty, false, false);
    EXPECT_EQ(tree.topLevelItemCount(), 0);
    EXPECT_EQ(form.treeText(), "");
}

// The main window's side: View Information, the view button and the print and save actions.
// Confirmations are declined.
struct SiteDialogs : mainform_test::AnsweringDialogs {
    // Confirmations answer no; every other answer comes from AnsweringDialogs.
    SiteDialogs() { confirmAnswer = false; }
};

class TInfoFormBindingTest : public mainform_test::MainFormFixture<SiteDialogs> {};

TEST_F(TInfoFormBindingTest, ViewInformationShowsTheModeTreeAndEscapeReleasesTheButton)
{
    TMainForm main(options(), queue, &dialogs);
    ASSERT_TRUE(main.startUp());
    QAction* viewData = main.action("m_pActionViewData");
    ASSERT_NE(viewData, nullptr);
    EXPECT_EQ(viewData->text(), "View &Information");
    EXPECT_EQ(viewData->shortcut(), QKeySequence("Ctrl+I"));
    EXPECT_FALSE(viewData->isEnabled());  // no configuration yet
    auto* button = main.findChild<QToolButton*>("m_pToolButtonViewData");
    ASSERT_NE(button, nullptr);
    QAction* print = main.action("m_pActionPrintInfo");
    QAction* save = main.action("m_pActionSaveInfo");
    ASSERT_NE(print, nullptr);
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(print->text(), "&Print Info window");
    EXPECT_EQ(save->text(), "Save Info Tree...");
    EXPECT_FALSE(print->isEnabled());
    EXPECT_FALSE(save->isEnabled());

    // Opening the configuration enables View Information. The Tpr mode then takes transponder 5
    // from the queued answer and builds the tree for it.
    main.action("m_pActionOpenConfiguration")->trigger();
    ASSERT_TRUE(viewData->isEnabled());
    dialogs.transponders.push_back(5);
    main.action("m_pActionModeTpr")->trigger();
    ASSERT_EQ(main.core().getMode(), OperatingMode::TransponderOutstation);

    TInfoForm& info = main.infoForm();
    auto* tree = info.findChild<QTreeWidget*>("m_pTreeView");
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_TRUE(tree->topLevelItem(0)->text(0).startsWith("Transponder: "));
    // Three children: the statistics node and the transponder's two outstations, as in the form
    // test above.
    EXPECT_EQ(tree->topLevelItem(0)->childCount(), 3);

    // Showing the window checks the tool button and enables print and save. Each way of hiding it
    // below must release the button again.
    viewData->trigger();
    EXPECT_TRUE(info.isWindowShown());
    EXPECT_TRUE(button->isChecked());
    EXPECT_TRUE(print->isEnabled());
    EXPECT_TRUE(save->isEnabled());

    QTest::keyClick(tree, Qt::Key_Escape);
    EXPECT_FALSE(info.isWindowShown());
    EXPECT_FALSE(button->isChecked());
    EXPECT_FALSE(print->isEnabled());
    EXPECT_FALSE(save->isEnabled());

    viewData->trigger();
    EXPECT_TRUE(info.isWindowShown());
    viewData->trigger();
    EXPECT_FALSE(info.isWindowShown());
    EXPECT_FALSE(button->isChecked());

    // Hidden by the program's own logic: the button and the actions follow.
    viewData->trigger();
    ASSERT_TRUE(button->isChecked());
    // Called through the InfoView interface rather than the form's own class.
    static_cast<InfoView&>(info).hideWindow();
    EXPECT_FALSE(button->isChecked());
    EXPECT_FALSE(print->isEnabled());

    // Triggering the checked mode action again turns the mode off.
    main.action("m_pActionModeTpr")->trigger();
    EXPECT_EQ(main.core().getMode(), OperatingMode::Off);
    main.close();
}

}  // namespace
