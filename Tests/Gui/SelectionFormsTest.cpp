/*
 * Tests the selection dialogs (device, outstation, outstation control and site data), first
 * directly on the forms and then through GuiDialogs, the layer the main window calls. Each test
 * gets two LCC configurations: the sample site read from the data folder, and a small site written
 * to a temporary file and read back, with simulated transponders and outstations added where a
 * case needs them. Form tests call setup and fill methods, then compare captions, enabled and
 * checked states, list contents and selected addresses against tables of rows. Modal tests queue
 * actions with answerModal, clickLater or tickLater before exec or a dialogs call, so each action
 * runs while the dialog is open and ends it.
 */
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "Comms/CommsStatistics.h"
#include "Configuration/DynamicOutstation.h"
#include "Configuration/LCC.h"
#include "Configuration/StaticOutstation.h"
#include "Configuration/Transponder.h"
#include "Gui/DialogTestHelpers.h"
#include "Gui/GuiDialogs.h"
#include "Gui/GuiDialogsHarness.h"
// GuiDialogs hands out its older forms by reference, so their classes must be complete here.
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
#include "Gui/TSiteDataSelectForm.h"
#include "Gui/TSplashDialog.h"
#include "Gui/TTransponderForm.h"
#include "Gui/TestApplication.h"
#include "Logger/AlertLogger.h"
#include "Logger/IniParser.h"
#include "Platform/ExecutablePath.h"
#include "Support/TemporaryFolder.h"
#include "Utility/ByteSequence.h"
#include "Utility/FileTokenizer.h"
#include "Utility/Signaller.h"
#include "Support/SourceTree.h"

using dialogtest::answerModal;
using dialogtest::clickLater;
using dialogtest::named;

namespace {

// The Data folder under the source tree root, which holds the sample site file.
std::filesystem::path dataFolder()
{
    return testsupport::sourceRoot() / "Data";
}

// One outstation of one site, as the sample site writes it; addresses in octal.
std::string outstationLines(const char* transponder, const char* outstation)
{
    // The outstation text lands both in the path and in the name: "101" gives path 001/2/007/101
    // and name M25/1101A, and octal 101 is 64 + 1 = 65.
    return std::string("001/2/") + transponder + "/" + outstation + ", M25/1" + outstation +
           "A, 1\n"
           "12, 20, 7, 60, 60, YES, 4, 4\n"
           "Loops site 1, 147, 19, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "
           "0, 0, 0, 0, 0, 0, 0, 0, 0, 0\n"
           "50, 100, 2\n"
           "127, 0, 0, 0\n"
           "0, 0, 7, 0FH, 1, 10, 0, 0, 0, 1, 0, 0, 0, 0, 0\n";
}

// Transponder 7 with outstations 1, 2 and 65; transponder 200 with outstation 1. Configured
// transponders start at 5 and 64 is no valid outstation; simulated devices may have any address.
std::string smallSite()
{
    // The trailing 3 and 1 on the two transponder lines match the outstation blocks after each;
    // octal 310 is 3 * 64 + 8 = 200.
    return "Issue 3\n"
           "001/2/000/000, M1/0000A\n"
           "2\n"
           "001/2/007/000, M1/0007B, 3\n" +
           outstationLines("007", "001") + outstationLines("007", "002") +
           outstationLines("007", "101") + "001/2/310/000, M1/0200B, 1\n" +
           outstationLines("310", "001");
}

void load(LCC& lcc, const std::filesystem::path& file)
{
    // ASSERT_TRUE in a void helper only returns from the helper, so the calling test goes on after
    // a failed read, with the message from readConfiguration attached.
    FileTokenizer tokenizer(file.string(), ',', '!');
    std::string error;
    ASSERT_TRUE(lcc.readConfiguration(tokenizer, error, false)) << error;
}

QString latin(const char* text)
{
    return QString::fromLatin1(text);
}

}  // namespace

class SelectionFormsTest : public ::testing::Test {
protected:
    // Created before the forms of every test, as in the script tests.
    QApplication& m_app = testApplication();

    void SetUp() override
    {
        // Each test starts from two freshly read configurations; small.mot is written in binary
        // mode so its line feeds reach the tokenizer unchanged on every platform.
        load(site, dataFolder() / "site.mot");
        const auto file = folder.path() / "small.mot";
        std::ofstream(file, std::ios::binary) << smallSite();
        load(small, file);
    }

    // Builds a transponder at the given address with a fixed name and registers it as simulated on
    // the given LCC; a caller that reuses the LCC afterwards must remove it by address again.
    std::shared_ptr<Transponder> addSimTransponder(LCC& lcc, std::uint8_t address)
    {
        auto transponder = std::make_shared<Transponder>(&lcc, nullptr, address, "M9/0001A");
        lcc.addSimTransponder(transponder);
        return transponder;
    }

    // Holds small.mot for the life of one test.
    testsupport::TemporaryFolder folder{"vesk-selection"};
    LCC site{nullptr};   // transponders 5 and 6
    LCC small{nullptr};  // transponders 7 and 200
};

// ---- The device-selection dialog.

struct ChoiceState {
    // group is the group box title; the first and second fields describe the two radio buttons in
    // form order; listEnabled is the address combo box. Captions are compared verbatim, trailing
    // spaces included.
    const char* group;
    const char* firstCaption;
    bool firstEnabled;
    bool firstChecked;
    const char* secondCaption;
    bool secondEnabled;
    bool secondChecked;
    bool listEnabled;
};

void expectChoices(TTransponderForm& form, const ChoiceState& state, const std::string& label)
{
    auto* group = named<QGroupBox>(form, "GroupBox1");
    auto* first = named<QRadioButton>(form, "m_pLccTprRadioButton");
    auto* second = named<QRadioButton>(form, "m_pTprOsRadioButton");
    auto* list = named<QComboBox>(form, "m_pComboBoxTprAddress");
    EXPECT_EQ(group->title(), latin(state.group)) << label;
    EXPECT_EQ(first->text(), latin(state.firstCaption)) << label;
    EXPECT_EQ(first->isEnabled(), state.firstEnabled) << label;
    EXPECT_EQ(first->isChecked(), state.firstChecked) << label;
    EXPECT_EQ(second->text(), latin(state.secondCaption)) << label;
    EXPECT_EQ(second->isEnabled(), state.secondEnabled) << label;
    EXPECT_EQ(second->isChecked(), state.secondChecked) << label;
    EXPECT_EQ(list->isEnabled(), state.listEnabled) << label;
    // Ties isLccTprLinkSelected to the first button's check state in every row.
    EXPECT_EQ(form.isLccTprLinkSelected(), state.firstChecked) << label;
}

TEST_F(SelectionFormsTest, DeviceSelectionPreparedForEachMode)
{
    // listEnabled is passed as the third argument of setupForMode.
    struct Row {
        int mode;
        bool listEnabled;
        ChoiceState state;
    };
    // Values the form does not know keep the design captions and leave both choices enabled.
    const ChoiceState untouched{"HDLC Link ",
                                "Outstation-Instation Link",
                                true,
                                false,
                                "Instation-Outstation Link",
                                true,
                                false,
                                true};
    // Modes 0, 2, 4, 12, 13, 16 and -1 keep the design. Mode 15 appears twice so that the
    // listEnabled argument alone is seen to turn the list off.
    const Row rows[] = {
        {0, true, untouched},
        {1,
         true,
         {"HDLC Link", "LCC-Transponder Link", false, false, "Transponder-Outstation Link", true,
          true, true}},
        {2, true, untouched},
        {3,
         true,
         {"HDLC Link", "LCC-Transponder Link", false, false, "Outstation-Transponder Link", true,
          true, true}},
        {4, true, untouched},
        // No simulated transponder here: the second choice stays off.
        {5,
         true,
         {"HDLC Link", "Instation-LCC Link", true, true, "LCC-Transponder Link", false, false,
          false}},
        {6,
         true,
         {"Link", "Instation-LCC Link (LAPB)", true, false, "Instation-Outstation Link (TCP/IP)",
          true, true, true}},
        {7,
         true,
         {"HDLC Link", "Instation-LCC Link", true, true, "LCC-Transponder Link", true, false,
          false}},
        {8,
         true,
         {"HDLC Link", "Instation-LCC Link", true, true, "LCC-Transponder Link", true, false,
          false}},
        {9,
         true,
         {"Link", "Outstation-Transponder Link (HDLC)", true, true,
          "Outstation-Instation Link (TCP/IP)", true, false, true}},
        {10,
         true,
         {"HDLC Link", "LCC-Transponder Link", false, false, "OAL Link", true, true, true}},
        {11, true, {"Link", "OAL Link (HDLC)", true, true, "OAL Link (TCP/IP)", true, false, true}},
        {12, true, untouched},
        {13, true, untouched},
        {14,
         true,
         {"HDLC Link", "LCC-Transponder Link", true, false, "Transponder-Outstation Link", true,
          true, true}},
        {15, true, {"Snoop Link", "TCP/IP", true, false, "HDLC", true, true, true}},
        {15, false, {"Snoop Link", "TCP/IP", true, false, "HDLC", true, true, false}},
        {16, true, untouched},
        {-1, true, untouched},
    };
    for (const Row& row : rows) {
        TTransponderForm form;
        EXPECT_EQ(form.windowTitle(), QStringLiteral("VESK - DRASK Device Selection"));
        // A new form per row, so no earlier preparation carries over;
        // UnknownModeKeepsTheLastPreparation covers the carry-over.
        form.setupForMode(site, row.mode, row.listEnabled);
        const std::string label = "mode " + std::to_string(row.mode);
        EXPECT_EQ(form.mode(), row.mode);
        expectChoices(form, row.state, label);
        auto* list = named<QComboBox>(form, "m_pComboBoxTprAddress");
        // Only LCC Simulation lists the simulated transponders, of which there are none here.
        ASSERT_EQ(list->count(), row.mode == 5 ? 0 : 2) << label;
        // Two entries are the site's transponders 5 and 6, and the first becomes current; an empty
        // list has index -1.
        EXPECT_EQ(list->currentIndex(), row.mode == 5 ? -1 : 0) << label;
    }
}

TEST_F(SelectionFormsTest, UnknownModeKeepsTheLastPreparation)
{
    TTransponderForm form;
    form.setupForMode(site, 1, true);
    // Mode 13 after mode 1 keeps mode 1's captions and checks but enables the first choice again.
    form.setupForMode(site, 13, true);
    expectChoices(form,
                  {"HDLC Link", "LCC-Transponder Link", true, false, "Transponder-Outstation Link",
                   true, true, true},
                  "13 after 1");
}

TEST_F(SelectionFormsTest, DeviceSelectionPreparedForInstation)
{
    struct Row {
        int kind;
        ChoiceState state;
    };
    const Row rows[] = {
        {0,
         {"Instation Link", "Instation-LCC Link", true, true, "Instation-Outstation Link (TCP/IP)",
          true, false, false}},
        {1,
         {"Instation Link", "Instation-LCC Link (LAPB)", true, true,
          "Instation-Outstation Link (TCP/IP)", true, false, false}},
        {2,
         {"Instation-LCC Link", "Instation-LCC Link (LAPB)", true, true,
          "Instation-LCC Link (TCP/IP)", true, false, false}},
        {3,
         {"HDLC Link ", "Outstation-Instation Link", true, false, "Instation-Outstation Link", true,
          false, true}},
    };
    for (const Row& row : rows) {
        TTransponderForm form;
        // Each row starts from mode 14 so that the kind-3 row can show which state survives.
        // setupForInstation leaves mode 8 for every kind.
        form.setupForMode(site, 14, true);
        form.setupForInstation(site, row.kind);
        if (row.kind == 3) {
            // Only the list is refilled: the choices stay as mode 14 left them.
            expectChoices(form,
                          {"HDLC Link", "LCC-Transponder Link", true, false,
                           "Transponder-Outstation Link", true, true, true},
                          "kind 3");
        } else {
            expectChoices(form, row.state, "kind " + std::to_string(row.kind));
        }
        EXPECT_EQ(form.mode(), 8);
    }
}

TEST_F(SelectionFormsTest, ClickHandlersFollowTheMode)
{
    struct Row {
        int mode;
        bool listEnabled;
        bool simulated;
        bool afterFirst;
        bool afterSecond;
    };
    const Row rows[] = {
        {9, true, false, true, true},  {11, true, false, true, true},
        {15, true, false, true, true}, {15, false, false, false, false},
        {5, true, true, false, true},  {5, true, false, false, false},
        {1, true, false, false, true}, {7, true, false, false, true},
        {8, true, false, false, true}, {14, true, false, false, true},
    };
    for (const Row& row : rows) {
        // The simulated row uses the small site with a simulated transponder at 9; it is removed
        // at the row's end so small is as loaded again.
        LCC& lcc = row.simulated ? small : site;
        std::shared_ptr<Transponder> simulated;
        if (row.simulated)
            simulated = addSimTransponder(lcc, 9);
        TTransponderForm form;
        form.setupForMode(lcc, row.mode, row.listEnabled);
        auto* list = named<QComboBox>(form, "m_pComboBoxTprAddress");
        const std::string label = "mode " + std::to_string(row.mode);
        // Both click handlers are called directly, first then second, and the list's enabled state
        // is recorded after each. Mode 5 enables the list on the second choice only when a
        // simulated transponder exists.
        form.m_pLccTprRadioButtonClick();
        EXPECT_EQ(list->isEnabled(), row.afterFirst) << label;
        form.m_pTprOsRadioButtonClick();
        EXPECT_EQ(list->isEnabled(), row.afterSecond) << label;
        if (row.simulated)
            lcc.removeSimTransponder(9);
    }
}

TEST_F(SelectionFormsTest, TransponderListInAddressOrder)
{
    TTransponderForm form;
    // Mode 3 lists small's configured transponders 7 and 200 in address order.
    form.setupForMode(small, 3, true);
    auto* list = named<QComboBox>(form, "m_pComboBoxTprAddress");
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->itemText(0), QString::fromStdString(small.getTransponder(7)->getName()));
    EXPECT_EQ(list->itemText(1), QString::fromStdString(small.getTransponder(200)->getName()));
    // true asks for the list's address whichever link is chosen.
    EXPECT_EQ(form.getSelectedAddress(true), 7);
    list->setCurrentIndex(1);
    EXPECT_EQ(form.getSelectedAddress(true), 200);
    EXPECT_EQ(form.getSelectedAddress(false), 200);

    // The first choice gives 0 unless the list's address is asked for all the same.
    form.setupForMode(small, 9, true);
    list->setCurrentIndex(1);
    EXPECT_TRUE(form.isLccTprLinkSelected());
    // Mode 9 checks the first choice, so the address without the flag is 0.
    EXPECT_EQ(form.getSelectedAddress(false), 0);
    EXPECT_EQ(form.getSelectedAddress(true), 200);
}

TEST_F(SelectionFormsTest, SimulatedTranspondersOnlyForLccSimulation)
{
    // 200 is added before 3, yet 3 is listed first: the list follows address order, not insertion
    // order.
    auto last = addSimTransponder(small, 200);
    auto first = addSimTransponder(small, 3);
    TTransponderForm form;
    form.setupForMode(small, 5, true);
    auto* list = named<QComboBox>(form, "m_pComboBoxTprAddress");
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->itemText(0), QString::fromStdString(first->getName()));
    EXPECT_EQ(list->itemText(1), QString::fromStdString(last->getName()));
    EXPECT_TRUE(named<QRadioButton>(form, "m_pTprOsRadioButton")->isEnabled());
    EXPECT_FALSE(list->isEnabled());
    // Mode 5 starts on the first choice with the list off, so no address is given until the second
    // choice is selected.
    EXPECT_EQ(form.getSelectedAddress(false), 0) << "first choice";
    form.selectLccTprLink(false);
    EXPECT_TRUE(list->isEnabled());
    EXPECT_EQ(form.getSelectedAddress(false), 3);
    list->setCurrentIndex(1);
    EXPECT_EQ(form.getSelectedAddress(true), 200);
    // Another mode refills the list with the configured transponders; the simulated ones are not
    // shown.
    form.setupForMode(small, 1, true);
    EXPECT_EQ(list->count(), 2) << "the configured transponders again";
}

TEST_F(SelectionFormsTest, SecondChoiceOnlyAfterInstationLcc)
{
    TTransponderForm form;
    // With selectLccTprLink(false) the first choice is disabled and unchecked, the second checked
    // and the list on, so the address is the first listed transponder, 5.
    form.setupForMode(site, 7, true);
    form.selectLccTprLink(false);
    expectChoices(
        form,
        {"HDLC Link", "Instation-LCC Link", false, false, "LCC-Transponder Link", true, true, true},
        "7 then second only");
    EXPECT_EQ(form.getSelectedAddress(false), 5);

    // Without simulated transponders the second choice is checked anyway; the list stays off.
    form.setupForMode(site, 5, true);
    form.selectLccTprLink(false);
    expectChoices(form,
                  {"HDLC Link", "Instation-LCC Link", false, false, "LCC-Transponder Link", false,
                   true, false},
                  "5 without simulated transponders");
    EXPECT_EQ(form.getSelectedAddress(false), 0) << "no entry: names no device";
    EXPECT_EQ(form.getSelectedAddress(true), 0);
}

TEST_F(SelectionFormsTest, MonitorWithoutConfigurationKeepsTheListOff)
{
    TTransponderForm form;
    form.setupForMode(site, 15, false);
    auto* list = named<QComboBox>(form, "m_pComboBoxTprAddress");
    auto* tcp = named<QRadioButton>(form, "m_pLccTprRadioButton");
    EXPECT_TRUE(named<QRadioButton>(form, "m_pTprOsRadioButton")->isChecked());
    EXPECT_FALSE(list->isEnabled());
    tcp->click();
    EXPECT_TRUE(tcp->isChecked());
    EXPECT_FALSE(named<QRadioButton>(form, "m_pTprOsRadioButton")->isChecked());
    EXPECT_FALSE(list->isEnabled());
}

TEST_F(SelectionFormsTest, UserClicksAfterInstationKindTwo)
{
    TTransponderForm form;
    form.setupForInstation(site, 2);
    auto* list = named<QComboBox>(form, "m_pComboBoxTprAddress");
    auto* first = named<QRadioButton>(form, "m_pLccTprRadioButton");
    auto* second = named<QRadioButton>(form, "m_pTprOsRadioButton");
    EXPECT_FALSE(list->isEnabled());
    second->click();
    EXPECT_TRUE(list->isEnabled());
    EXPECT_FALSE(first->isChecked());
    first->click();
    EXPECT_FALSE(list->isEnabled());
    first->click();
    EXPECT_TRUE(first->isChecked()) << "a click on the checked choice leaves it checked";
}

TEST_F(SelectionFormsTest, EmptyListGivesNoDevice)
{
    // An LCC with no configuration gives an empty list, and both forms of getSelectedAddress then
    // give 0.
    LCC empty(nullptr);
    TTransponderForm form;
    form.setupForMode(empty, 1, true);
    EXPECT_EQ(named<QComboBox>(form, "m_pComboBoxTprAddress")->currentIndex(), -1);
    EXPECT_EQ(form.getSelectedAddress(false), 0);
    EXPECT_EQ(form.getSelectedAddress(true), 0);
}

TEST_F(SelectionFormsTest, EscapeCancelsAndTheNextShowingStartsOnOk)
{
    QWidget owner;
    // The owner gives the dialog a parent window while exec runs.
    owner.setGeometry(100, 100, 801, 601);
    TTransponderForm form(&owner);
    form.setupForMode(site, 1, true);
    auto* list = named<QComboBox>(form, "m_pComboBoxTprAddress");
    // The queued action runs while the exec below is running; Escape pressed on the focused combo
    // box still cancels the dialog.
    answerModal([&] {
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Escape);
    });
    EXPECT_EQ(form.exec(), TTransponderForm::kResultCancel);
    // The next showing starts on OK.
    QWidget* focus = nullptr;
    // On the second showing the focused widget is captured before OK ends the dialog with
    // kResultOk.
    answerModal([&] {
        focus = form.focusWidget();
        named<QPushButton>(form, "m_pOKButton")->click();
    });
    EXPECT_EQ(form.exec(), TTransponderForm::kResultOk);
    EXPECT_EQ(focus, named<QPushButton>(form, "m_pOKButton"))
        << (focus ? focus->objectName().toStdString() : "none");
}

// ---- The outstation-selection dialog.

TEST_F(SelectionFormsTest, OutstationsOfATransponderOrAll)
{
    TOSSelectForm form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("VESK - Outstation Selection"));
    auto* one = named<QRadioButton>(form, "m_pSelectOneRadioButton");
    auto* all = named<QRadioButton>(form, "m_pSelectAllRadioButton");
    auto* list = named<QComboBox>(form, "m_pComboBoxOSAddress");
    EXPECT_EQ(one->text(), QStringLiteral("Select One"));
    EXPECT_EQ(all->text(), QStringLiteral("Select All (FFH)"));
    EXPECT_TRUE(one->isChecked());
    // The outstation list shows at most six entries before scrolling.
    EXPECT_EQ(list->maxVisibleItems(), 6);

    const Transponder& transponder = *small.getTransponder(7);
    // Lists transponder 7's configured outstations 1, 2 and 65 in address order; true offers the
    // "all" choice.
    form.fillStaticOutstations(transponder, true);
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->itemText(0),
              QString::fromStdString(transponder.getStaticOutstation(1)->getName()));
    EXPECT_EQ(list->itemText(2),
              QString::fromStdString(transponder.getStaticOutstation(65)->getName()));
    EXPECT_EQ(form.getSelectedAddress(), 1);
    list->setCurrentIndex(2);
    EXPECT_EQ(form.getSelectedAddress(), 65);
    EXPECT_TRUE(all->isEnabled());
    all->click();
    // The "all" choice gives 255 (FFH) and turns the list off.
    EXPECT_EQ(form.getSelectedAddress(), 255);
    EXPECT_FALSE(list->isEnabled());

    // Without "all" on offer the one-outstation choice comes back.
    form.fillStaticOutstations(transponder, false);
    EXPECT_FALSE(all->isEnabled());
    EXPECT_TRUE(one->isChecked());
    EXPECT_FALSE(all->isChecked());
    EXPECT_TRUE(list->isEnabled());
    EXPECT_EQ(form.getSelectedAddress(), 1);
}

TEST_F(SelectionFormsTest, OutstationsThroughTheLccAndSimulated)
{
    TOSSelectForm form;
    auto* list = named<QComboBox>(form, "m_pComboBoxOSAddress");
    // Transponder 200 of the small site has one outstation, address 1.
    form.fillLccOutstations(small, 200, false);
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(form.getSelectedAddress(), 1);
    // Address 5 is not in the small site: the list is empty and the address is 0, while "all" is
    // still enabled because true was passed.
    form.fillLccOutstations(small, 5, true);
    EXPECT_EQ(list->count(), 0) << "no such transponder";
    EXPECT_EQ(form.getSelectedAddress(), 0) << "nothing selected names no outstation";
    EXPECT_TRUE(named<QRadioButton>(form, "m_pSelectAllRadioButton")->isEnabled());

    Transponder& transponder = *small.getTransponder(7);
    // Added as 64, 2, 1; the list shows them in address order 1, 2, 64.
    for (int address : {64, 2, 1}) {
        transponder.addSimOutstation(std::make_shared<DynamicOutstation>(
            &transponder, static_cast<std::uint8_t>(address), nullptr, 60, 10, 30, 30, &small));
    }
    form.fillDynamicOutstations(transponder, false);
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->itemText(1),
              QString::fromStdString(transponder.getSimOutstation(2)->getName()));
    // Not configured: named by its octal address.
    EXPECT_EQ(list->itemText(2),
              QString::fromStdString(transponder.getSimOutstation(64)->getName()));
    // 64 in octal is 100, which starts the name.
    EXPECT_TRUE(list->itemText(2).startsWith(QStringLiteral("100 ")));
    list->setCurrentIndex(2);
    EXPECT_EQ(form.getSelectedAddress(), 64);
}

// ---- The outstation-control dialog.

TEST_F(SelectionFormsTest, OutstationControlItemsAndTheirDefault)
{
    TOSControlSelectForm form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("VESK - Outstation Control Selection"));
    auto* list = named<QListWidget>(form, "m_pCheckListBoxTprOSCtrl");
    auto* box = named<QCheckBox>(form, "m_pCheckBoxDefault");
    EXPECT_EQ(box->text(), QStringLiteral("Default O&utstation Control"));
    const char* siteOne[] = {
        "Site 1 Incident (HIOCC1) Algorithm", "Site 1 Flow Threshold Algorithm",
        "Site 1 Traffic Data Generation",     "Site 1 Speed Threshold Algorithm",
        "Site 1 Vehicle Presence Algorithm",  "Site 1 Reset Faulty Detectors",
        "Site 1 Incident (HIOCC2) Algorithm",
    };
    // 28 entries: four sites, each with the seven captions of site 1.
    ASSERT_EQ(list->count(), 28);
    for (int k = 0; k < 28; ++k) {
        QString expected = latin(siteOne[k % 7]);
        // Index 5 is the site digit after "Site "; k = 11 uses siteOne[4] with site 2, giving
        // "Site 2 Vehicle Presence Algorithm".
        expected.replace(5, 1, QString::number(k / 7 + 1));
        // Entry 7 is compared with its own literal caption rather than the pattern.
        if (k == 7)
            expected = QStringLiteral("Site 2 Incident (HIOCC1)  Algorithm");
        EXPECT_EQ(list->item(k)->text(), expected) << k;
        EXPECT_EQ(list->item(k)->checkState(), Qt::Checked) << k;
    }
    EXPECT_EQ(list->item(27)->text(), QStringLiteral("Site 4 Incident (HIOCC2) Algorithm"));
    // A ticked default box keeps the list off, and each click on the box toggles it.
    EXPECT_TRUE(box->isChecked());
    EXPECT_FALSE(list->isEnabled());
    box->click();
    EXPECT_TRUE(list->isEnabled());
    box->click();
    EXPECT_FALSE(list->isEnabled());
}

// ---- The site-data dialog.

TEST_F(SelectionFormsTest, SiteDataItemsForOutstationsAndTransponders)
{
    TSiteDataSelectForm form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("VESK - Site Data Selection"));
    auto* list = named<QListWidget>(form, "m_pCheckListBoxTprSiteData");
    auto* box = named<QCheckBox>(form, "m_pCheckBoxDefault");
    EXPECT_EQ(box->text(), QStringLiteral("Default S&ite Data Parameters"));
    // The list stays empty until filled; the default box starts ticked and the list off.
    EXPECT_EQ(list->count(), 0);
    EXPECT_TRUE(box->isChecked());
    EXPECT_FALSE(list->isEnabled());

    struct Row {
        int index;
        const char* outstation;
        const char* transponder;
    };
    // Index i holds address i + 1, shown in octal then hex: address 10 is at index 9 as "012
    // (0AH)", and the last of the 254, address 254, is "376 (FEH)".
    const Row rows[] = {
        {0, "Outstation: 001 (01H)", "Transponder: 001 (01H)"},
        {9, "Outstation: 012 (0AH)", "Transponder: 012 (0AH)"},
        {253, "Outstation: 376 (FEH)", "Transponder: 376 (FEH)"},
    };
    // fillSites uses outstation captions, all unticked; fillControlSites then gives the same 254
    // addresses with transponder captions.
    form.fillSites(*site.getTransponder(5));
    ASSERT_EQ(list->count(), 254);
    for (const Row& row : rows) {
        EXPECT_EQ(list->item(row.index)->text(), latin(row.outstation));
        EXPECT_EQ(list->item(row.index)->checkState(), Qt::Unchecked);
    }
    form.fillControlSites(site);
    ASSERT_EQ(list->count(), 254);
    for (const Row& row : rows)
        EXPECT_EQ(list->item(row.index)->text(), latin(row.transponder));
}

TEST_F(SelectionFormsTest, SiteDataDefaultBoxAndSelection)
{
    TSiteDataSelectForm form;
    auto* list = named<QListWidget>(form, "m_pCheckListBoxTprSiteData");
    auto* box = named<QCheckBox>(form, "m_pCheckBoxDefault");
    form.fillSites(*site.getTransponder(5));
    // Unticking the default box enables the list.
    box->click();
    EXPECT_TRUE(list->isEnabled());

    // The sequence starts non-empty to show that getSelection clears it: no ticks gives 0 and an
    // empty sequence.
    ByteSequence chosen{0x99};
    EXPECT_EQ(form.getSelection(chosen), 0);
    EXPECT_TRUE(chosen.empty());

    // Ticked in another order; given in list order.
    for (int address : {200, 3, 10})
        list->item(address - 1)->setCheckState(Qt::Checked);
    EXPECT_EQ(form.getSelection(chosen), 3);
    EXPECT_EQ(chosen, (ByteSequence{3, 10, 200}));

    // The LCC's list leaves the box as the user left it; a transponder's list checks it again.
    form.fillControlSites(site);
    EXPECT_FALSE(box->isChecked());
    EXPECT_TRUE(list->isEnabled());
    // The refill leaves every entry unticked.
    EXPECT_EQ(form.getSelection(chosen), 0) << "refilled unticked";
    form.fillSites(*site.getTransponder(6));
    EXPECT_TRUE(box->isChecked());
    EXPECT_FALSE(list->isEnabled());
}

// ---- The calls of the main window's logic, through the real forms.

class SelectionCallsTest : public SelectionFormsTest, protected dialogtest::GuiDialogsHarness {
protected:
    // Queues an action for the next modal dialog that sets one item's check state in the named
    // list; the tests queue it before the OK or Cancel click that ends the dialog.
    static void tickLater(const char* listName, int index, bool on)
    {
        dialogtest::onModal([listName, index, on](QWidget& modal) {
            named<QListWidget>(modal, listName)
                ->item(index)
                ->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        });
    }
};

TEST_F(SelectionCallsTest, SelectDevice)
{
    // Queued before the call, so OK is pressed once the dialog is shown. Mode 1 checks the second
    // choice, so the address is the first listed transponder, 7.
    clickLater("m_pOKButton");
    auto chosen = dialogs.selectDevice(small, DeviceSetup::forMode(1));
    ASSERT_TRUE(chosen.has_value());
    EXPECT_FALSE(chosen->firstChoice);
    EXPECT_TRUE(chosen->secondChoice);
    EXPECT_EQ(chosen->address(false), 7);

    // Cancel gives no value.
    clickLater("m_pCancelButton");
    EXPECT_FALSE(dialogs.selectDevice(small, DeviceSetup::forMode(1)).has_value());

    // secondChoiceOnly with mode 7 matches selectLccTprLink(false) in the form test; index 1 picks
    // transponder 200.
    DeviceSetup secondOnly = DeviceSetup::forMode(7);
    secondOnly.secondChoiceOnly = true;
    answerModal([this] {
        named<QComboBox>(dialogs.transponderForm(), "m_pComboBoxTprAddress")->setCurrentIndex(1);
    });
    clickLater("m_pOKButton");
    chosen = dialogs.selectDevice(small, secondOnly);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_FALSE(chosen->firstChoice);
    EXPECT_TRUE(chosen->secondChoice);
    EXPECT_EQ(chosen->address(false), 200);

    clickLater("m_pOKButton");
    // forInstation(0) checks the first choice: the address without the flag is 0, with it still 7.
    // The dialogs keep one transponder form, which is in mode 8 afterwards.
    chosen = dialogs.selectDevice(small, DeviceSetup::forInstation(0));
    ASSERT_TRUE(chosen.has_value());
    EXPECT_TRUE(chosen->firstChoice);
    EXPECT_EQ(chosen->address(false), 0);
    EXPECT_EQ(chosen->address(true), 7);
    EXPECT_EQ(dialogs.transponderForm().mode(), 8);
}

TEST_F(SelectionCallsTest, SelectOutstation)
{
    const Transponder& transponder = *small.getTransponder(7);
    // Index 2 is outstation 65 of transponder 7.
    answerModal([this] {
        named<QComboBox>(dialogs.outstationForm(), "m_pComboBoxOSAddress")->setCurrentIndex(2);
    });
    clickLater("m_pOKButton");
    EXPECT_EQ(dialogs.selectOutstation(OutstationFill::configured(transponder, false)),
              std::optional<std::uint8_t>(65));

    // Two queued clicks: "all" first, then OK, giving 255.
    clickLater("m_pSelectAllRadioButton");
    clickLater("m_pOKButton");
    EXPECT_EQ(dialogs.selectOutstation(OutstationFill::ofLccTransponder(small, 7, true)),
              std::optional<std::uint8_t>(255));

    clickLater("m_pCancelButton");
    EXPECT_EQ(dialogs.selectOutstation(OutstationFill::simulated(transponder, false)),
              std::nullopt);
}

TEST_F(SelectionCallsTest, SelectOutstationControlKeepsTicksBetweenShowings)
{
    // By default the default box is ticked and every entry is ticked.
    clickLater("m_pOKButton");
    auto chosen = dialogs.selectOutstationControl();
    ASSERT_TRUE(chosen.has_value());
    EXPECT_TRUE(chosen->useDefault);
    for (bool tick : chosen->ticks)
        EXPECT_TRUE(tick);

    // One byte per site, 0x7F with all seven bits set; clearing bit 0 of site 1 gives 0x7E and bit
    // 6 of site 2 gives 0x3F.
    clickLater("m_pCheckBoxDefault");
    tickLater("m_pCheckListBoxTprOSCtrl", 0, false);   // site 1 HIOCC1, bit 0
    tickLater("m_pCheckListBoxTprOSCtrl", 11, false);  // site 2 vehicle presence, bit 6
    clickLater("m_pOKButton");
    chosen = dialogs.selectOutstationControl();
    ASSERT_TRUE(chosen.has_value());
    EXPECT_FALSE(chosen->useDefault);
    EXPECT_FALSE(chosen->ticks[0]);
    EXPECT_FALSE(chosen->ticks[11]);
    EXPECT_EQ(chosen->siteControl().getBytes(), (ByteSequence{0x7E, 0x3F, 0x7F, 0x7F}));

    // Cancel gives nothing but changes nothing either: the next showing has the same ticks.
    tickLater("m_pCheckListBoxTprOSCtrl", 27, false);
    clickLater("m_pCancelButton");
    EXPECT_EQ(dialogs.selectOutstationControl(), std::nullopt);
    clickLater("m_pOKButton");
    chosen = dialogs.selectOutstationControl();
    ASSERT_TRUE(chosen.has_value());
    EXPECT_FALSE(chosen->useDefault);
    EXPECT_FALSE(chosen->ticks[27]) << "ticks stay as the user left them";
    // The list stays enabled because the default box stays unticked between showings.
    EXPECT_TRUE(named<QListWidget>(dialogs.outstationControlForm(), "m_pCheckListBoxTprOSCtrl")
                    ->isEnabled());
}

TEST_F(SelectionCallsTest, SelectSiteData)
{
    // With the default kept, no addresses are returned.
    clickLater("m_pOKButton");
    auto chosen = dialogs.selectSiteData(SiteDataFill::ofTransponder(*small.getTransponder(7)));
    ASSERT_TRUE(chosen.has_value());
    EXPECT_TRUE(chosen->useDefault);
    EXPECT_EQ(chosen->count, 0);

    // Indices 199 and 2 are addresses 200 and 3, returned in list order as {3, 200}; the LCC fill
    // gives transponder captions.
    clickLater("m_pCheckBoxDefault");
    tickLater("m_pCheckListBoxTprSiteData", 199, true);
    tickLater("m_pCheckListBoxTprSiteData", 2, true);
    clickLater("m_pOKButton");
    chosen = dialogs.selectSiteData(SiteDataFill::ofLcc(small));
    ASSERT_TRUE(chosen.has_value());
    EXPECT_FALSE(chosen->useDefault);
    EXPECT_EQ(chosen->count, 2);
    EXPECT_EQ(chosen->addresses, (ByteSequence{3, 200}));
    EXPECT_EQ(
        named<QListWidget>(dialogs.siteDataForm(), "m_pCheckListBoxTprSiteData")->item(0)->text(),
        QStringLiteral("Transponder: 001 (01H)"));

    // Cancel gives nothing.
    clickLater("m_pCancelButton");
    EXPECT_EQ(dialogs.selectSiteData(SiteDataFill::ofTransponder(*small.getTransponder(7))),
              std::nullopt);
}

TEST_F(SelectionFormsTest, EscapeReachesOnlyTheFormsThatSeeKeysFirst)
{
    TTransponderForm device;
    TOSSelectForm outstation;
    TOSControlSelectForm control;
    TSiteDataSelectForm siteData;
    // Only the device and outstation forms see keys before their children, so Escape on the combo
    // box ends exec with kResultCancel.
    EXPECT_TRUE(device.keyPreview());
    EXPECT_TRUE(outstation.keyPreview());
    EXPECT_FALSE(control.keyPreview());
    EXPECT_FALSE(siteData.keyPreview());

    outstation.fillLccOutstations(small, 7, false);
    auto* list = named<QComboBox>(outstation, "m_pComboBoxOSAddress");
    answerModal([&] { QTest::keyClick(list, Qt::Key_Escape); });
    EXPECT_EQ(outstation.exec(), TOSSelectForm::kResultCancel);
}
