/*
 * Drives the station status, fault options, new fault and clear fault dialogs through their named
 * child widgets and checks the values each one gives back. The fixture loads the sample site into
 * an LCC, takes transponder 5 and gives it simulated outstations 1 and 2; simulateLcc adds
 * simulated transponders on demand. One new fault form is shared by the tests that use it, and
 * chosenFault reads its five values. Tests call the OK slot directly and then read the form, so no
 * modal loop runs.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include "App/ReplyEditorResults.h"
#include "Configuration/LCC.h"
#include "Configuration/Transponder.h"
#include "Gui/DialogTestHelpers.h"
#include "Gui/IntegerOutput.h"
#include "Gui/ReplyEditorFixtures.h"
#include "Gui/TFormClearFault.h"
#include "Gui/TFormFaultOptions.h"
#include "Gui/TFormNewFault.h"
#include "Gui/TFormStationStatus.h"
#include "Gui/TestApplication.h"
#include "Protocol/Transponder/FaultReport.h"
#include "Protocol/Transponder/StationStatus.h"

using dialogtest::named;
using editortest::choose;
using editortest::itemsOf;

namespace {

// The fault types offered for a device's own faults, in combo order.
const QStringList kOwnFaults = {"MAINS FAILED", "CHARGER FAULT", "LINE HOGGING", "BATTERY LOW",
                                "SOFTWARE EXCEPTION"};
// The fault types offered for a device that cannot be reached, in combo order.
const QStringList kReachFaults = {"UNOBTAINABLE", "NO RESPONSE"};

// The application reference is declared before every widget member, and members are built in
// declaration order, so the application exists before newFaultForm is constructed.
class FaultDialogsTest : public ::testing::Test {
protected:
    // Before any widget member.
    QApplication& m_app = testApplication();

    // An ASSERT failure here ends the test before its body runs, so the body can use transponder
    // without a null check.
    void SetUp() override
    {
        editortest::loadSampleSite(lcc);
        transponder = lcc.getTransponder(5);
        ASSERT_NE(transponder, nullptr);
        editortest::addSimOutstation(lcc, *transponder, 1);
        editortest::addSimOutstation(lcc, *transponder, 2);
    }

    // Status bytes 1 and 2 of what the station status form gives back.
    static std::pair<std::uint8_t, std::uint8_t> statusBytes(const TFormStationStatus& form)
    {
        // Reads the form's values into a fresh StationStatus and returns its first two status
        // bytes.
        StationStatus edited;
        form.getValues(edited);
        std::uint8_t byte1 = 0;
        std::uint8_t byte2 = 0;
        edited.getStatusByte1(byte1);
        edited.getStatusByte2(byte2);
        return {byte1, byte2};
    }

    // The simulated LCC's transponders 9 (outstations 3 and 4) and 12 (none).
    void simulateLcc()
    {
        editortest::addSimTransponder(lcc, 9, {3, 4});
        editortest::addSimTransponder(lcc, 12, {});
    }

    // Each field starts at 0xEE, so a field that getValues does not set shows up as 0xEE in a
    // comparison instead of passing for zero. Fields follow getValues' order: device type, device
    // address, transponder address, fault data, fault type.
    NewFault chosenFault() const
    {
        NewFault fault{0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
        newFaultForm.getValues(fault.deviceType, fault.deviceAddress, fault.transponderAddress,
                               fault.faultData, fault.faultType);
        return fault;
    }

    // Looks up a combo of the shared new fault form by its object name; a missing name fails the
    // test through named.
    QComboBox* combo(const char* name) { return named<QComboBox>(newFaultForm, name); }

    // The site under test. SetUp fills it, and the fault forms are set up from it.
    LCC lcc{nullptr};
    Transponder* transponder = nullptr;
    // Shared by the new fault tests, so its lists persist between setup calls within one test.
    TFormNewFault newFaultForm;
};

}  // namespace

// ---- Station status.

TEST_F(FaultDialogsTest, StationStatusCombosCarryTheirBitsBothWays)
{
    // One two-state combo, its items, the status byte (1 or 2) it maps to, and the bit it carries.
    struct Row {
        const char* combo;
        QStringList items;
        int statusByte;
        std::uint8_t bit;
    };
    const std::vector<Row> rows = {
        {"m_pComboBoxLink0Retries", {"NOT EXCEEDED", "EXCEEDED"}, 1, 0x10},
        {"m_pComboBoxLink1Retries", {"NOT EXCEEDED", "EXCEEDED"}, 1, 0x20},
        {"m_pComboBoxLink2Retries", {"NOT EXCEEDED", "EXCEEDED"}, 1, 0x40},
        {"m_pComboBoxLink3Retries", {"NOT EXCEEDED", "EXCEEDED"}, 1, 0x80},
        {"m_pComboBoxMode", {"INITIALISATION", "NORMAL"}, 2, 0x01},
        {"m_pComboBoxSlaveComms", {"NOT KNOWN", "KNOWN"}, 2, 0x02},
        {"m_pComboBoxInitFollowing", {"WATCHDOG RESET", "OTHER/NORMAL MODE"}, 2, 0x08},
        {"m_pComboBoxFaults", {"NONE", "ONE OR MORE"}, 2, 0x10},
        {"m_pComboBoxMasterLink", {"RE-ESTABLISHED", "OK"}, 2, 0x20},
    };
    // A single form is reused for every row, so each row's setValues must overwrite what the row
    // before it left.
    TFormStationStatus form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Configure Station Status Data"));
    auto* crcCheck = named<QComboBox>(form, "m_pComboBoxTprCRCCheck");
    EXPECT_EQ(itemsOf(crcCheck), QStringList({"PASSED", "FAILED/UNAVAILABLE"}));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.combo);
        EXPECT_EQ(itemsOf(named<QComboBox>(form, row.combo)), row.items);
        StationStatus status;
        // CRC passed, so the bit alone decides.
        status.setStatusByte1(row.statusByte == 1 ? 0x08 | row.bit : 0x08);
        status.setStatusByte2(row.statusByte == 2 ? row.bit : 0x00);
        form.setValues(status);
        // Only the combo whose bit was set should show its second item; every other combo stays at
        // index 0.
        for (const Row& other : rows) {
            EXPECT_EQ(named<QComboBox>(form, other.combo)->currentIndex(),
                      other.combo == row.combo ? 1 : 0)
                << other.combo;
        }
        EXPECT_EQ(crcCheck->currentText(), QStringLiteral("PASSED"));
        // The OK slot is called directly, so the result is set without showing the dialog.
        form.m_pButtonOKClick();
        EXPECT_EQ(form.result(), TFormStationStatus::kResultOk);
        const auto [byte1, byte2] = statusBytes(form);
        // Bit 0x08 round-trips with the CRC combo and the low three bits always come back set. For
        // the link 1 row, byte 1 goes in as 0x28 and must come back as 0x2F, while byte 2 comes
        // back as 0x04.
        EXPECT_EQ(byte1, 0x0F | (row.statusByte == 1 ? row.bit : 0));
        EXPECT_EQ(byte2, 0x04 | (row.statusByte == 2 ? row.bit : 0));
    }
}

// With byte 1 zero the CRC shows as failed, so byte 1 comes back as 0x07, without 0x08.
TEST_F(FaultDialogsTest, StationStatusZeroBytesComeBackWithTheFixedBits)
{
    TFormStationStatus form;
    // Bits 6 and 7 of byte 2 are always clear.
    for (std::uint8_t byte2In : {std::uint8_t{0x00}, std::uint8_t{0xC0}}) {
        SCOPED_TRACE(int(byte2In));
        StationStatus status;
        status.setStatusByte1(0x00);
        // Setting bits 6 and 7 of byte 2 (0xC0) must still give back 0x04, the same as a zero
        // byte.
        status.setStatusByte2(byte2In);
        form.setValues(status);
        EXPECT_EQ(named<QComboBox>(form, "m_pComboBoxTprCRCCheck")->currentText(),
                  QStringLiteral("FAILED/UNAVAILABLE"));
        form.m_pButtonOKClick();
        const auto [byte1, byte2] = statusBytes(form);
        EXPECT_EQ(byte1, 0x07);
        EXPECT_EQ(byte2, 0x04);
    }
}

TEST_F(FaultDialogsTest, StationStatusCountersSoftwareAndCrcPassThrough)
{
    TFormStationStatus form;
    StationStatus status;
    // Retries at 65535 sit at the counter's upper end, so the step up later in this test can be
    // checked to stop there.
    status.setLinkCounters(0, 300, 65535);
    status.setLinkCounters(1, 0, 256);
    status.setLinkCounters(3, 1000, 4096);
    status.setSoftwareModification(0x12);
    status.setStoresTypeNumber(0xFE);
    status.setConfigurationCrc(0xAB, 0xCD);
    form.setValues(status);
    // Counters are shown zero-padded to five digits, and the stores type and CRC are shown in hex,
    // high byte then low byte.
    EXPECT_EQ(named<IntegerOutput>(form, "m_pIntOutLink0TxCounter")->text(),
              QStringLiteral("00300"));
    EXPECT_EQ(named<IntegerOutput>(form, "m_pInOutLink0Retries")->text(), QStringLiteral("65535"));
    EXPECT_EQ(named<IntegerOutput>(form, "m_pIIntegerOutputStoresTypeNum")->text(),
              QStringLiteral("FE"));
    EXPECT_EQ(named<IntegerOutput>(form, "m_piIntegerOutputCRC")->text(), QStringLiteral("ABCD"));
    // Stepping retries past 65535 must leave them at 65535, while stepping the software
    // modification turns 0x12 into 0x13.
    named<IntegerOutput>(form, "m_pInOutLink0Retries")->stepBy(1);
    named<IntegerOutput>(form, "m_pIIntegerOutputSoftwareMod")->stepBy(1);
    form.m_pButtonOKClick();
    StationStatus edited;
    form.getValues(edited);
    EXPECT_EQ(edited.getPollTxCounter(0), 300);
    // The message names the expected behaviour: the step past the top is held at 65535.
    EXPECT_EQ(edited.getRetriesCounter(0), 65535) << "clamped";
    EXPECT_EQ(edited.getRetriesCounter(1), 256);
    EXPECT_EQ(edited.getPollTxCounter(3), 1000);
    EXPECT_EQ(edited.getRetriesCounter(3), 4096);
    EXPECT_EQ(edited.getSoftwareModification(), 0x13);
    EXPECT_EQ(edited.getStoresTypeNumber(), 0xFE);
    std::uint8_t high = 0;
    std::uint8_t low = 0;
    edited.getConfigurationCrcBytes(high, low);
    EXPECT_EQ(high, 0xAB);
    EXPECT_EQ(low, 0xCD);
}

// The tab left selected before showing must be replaced by the first tab once the form is shown.
TEST_F(FaultDialogsTest, StationStatusShowsTheFirstTab)
{
    TFormStationStatus form;
    auto* pages = named<QTabWidget>(form, "m_pPageControlStationStatus");
    ASSERT_EQ(pages->count(), 4);
    EXPECT_EQ(pages->tabText(0), QStringLiteral("Status1"));
    EXPECT_EQ(pages->tabText(1), QStringLiteral("Status3"));
    EXPECT_EQ(pages->tabText(2), QStringLiteral("Transmission Counters"));
    EXPECT_EQ(pages->tabText(3), QStringLiteral("Software Mod && CRC"));
    pages->setCurrentIndex(3);
    form.show();
    EXPECT_EQ(pages->currentIndex(), 0);
    form.hide();
}

// ---- Fault options.

TEST_F(FaultDialogsTest, FaultOptionsOfferClearOnlyWithFaultsAndStartOnCreate)
{
    TFormFaultOptions form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Fault Report Options"));
    auto* create = named<QRadioButton>(form, "m_pCreateFaultRadioButton");
    auto* clear = named<QRadioButton>(form, "m_pClearFaultRadioButton");
    EXPECT_EQ(create->text(), QStringLiteral("Create New Fault"));
    EXPECT_EQ(clear->text(), QStringLiteral("Clear Existing Fault"));
    // Clear is enabled only for a nonzero fault count: off for 0, on for 3.
    form.enableClear(0);
    EXPECT_FALSE(clear->isEnabled());
    form.enableClear(3);
    EXPECT_TRUE(clear->isEnabled());
    clear->click();
    EXPECT_FALSE(form.isCreateSelected());
    // Showing the form reselects create even after clear was clicked, both here and on the second
    // show below.
    form.show();
    EXPECT_TRUE(form.isCreateSelected());
    form.hide();
    clear->click();
    form.show();
    EXPECT_TRUE(create->isChecked());
    form.hide();
}

// ---- New fault.

TEST_F(FaultDialogsTest, NewFaultUnderATransponder)
{
    // Set up under transponder 5, the form offers the transponder itself and its simulated
    // outstations, and it starts on the transponder and its first own fault: device type 7,
    // address 5 and fault type 2.
    EXPECT_EQ(newFaultForm.windowTitle(), QStringLiteral("Create New Fault"));
    newFaultForm.setupTransponder(*transponder);
    EXPECT_EQ(itemsOf(combo("m_pComboBoxDeviceType")), QStringList({"TRANSPONDER", "OUTSTATION"}));
    EXPECT_EQ(itemsOf(combo("m_pComboBoxDeviceAddress")),
              QStringList({QString::fromStdString(transponder->getName())}));
    EXPECT_EQ(itemsOf(combo("m_pComboBoxFaultType")), kOwnFaults);
    EXPECT_EQ(chosenFault(), (NewFault{7, 5, 0, 0, 2}));

    // Switching to outstations lists the simulated outstations by name and offers only the reach
    // faults. Index 1 with NO RESPONSE gives device type 6, address 2, transponder 5 and fault
    // type 15.
    choose(combo("m_pComboBoxDeviceType"), "OUTSTATION");
    EXPECT_EQ(itemsOf(combo("m_pComboBoxDeviceAddress")),
              QStringList({QString::fromStdString(transponder->getSimOutstation(1)->getName()),
                           QString::fromStdString(transponder->getSimOutstation(2)->getName())}));
    EXPECT_EQ(itemsOf(combo("m_pComboBoxFaultType")), kReachFaults);
    choose(combo("m_pComboBoxDeviceAddress"), 1);
    choose(combo("m_pComboBoxFaultType"), "NO RESPONSE");
    EXPECT_EQ(chosenFault(), (NewFault{6, 2, 5, 0, 15}));

    // Without simulated outstations only the transponder and its own faults.
    Transponder* plain = lcc.getTransponder(6);
    // Transponder 6 has no simulated outstations, so only the transponder type is offered and its
    // address 6 is chosen.
    ASSERT_NE(plain, nullptr);
    newFaultForm.setupTransponder(*plain);
    EXPECT_EQ(itemsOf(combo("m_pComboBoxDeviceType")), QStringList({"TRANSPONDER"}));
    EXPECT_EQ(itemsOf(combo("m_pComboBoxFaultType")), kOwnFaults);
    EXPECT_EQ(chosenFault(), (NewFault{7, 6, 0, 0, 2}));
}

TEST_F(FaultDialogsTest, NewFaultUnderTheLcc)
{
    // Before any simulated transponder exists, only the LCC itself is offered.
    newFaultForm.setupLcc(lcc);
    EXPECT_EQ(itemsOf(combo("m_pComboBoxDeviceType")), QStringList({"LCC"}))
        << "no simulated transponders yet";

    // The device lists are built when the form is set up, so setupLcc is called again after the
    // transponders are added.
    simulateLcc();
    newFaultForm.setupLcc(lcc);
    EXPECT_EQ(itemsOf(combo("m_pComboBoxDeviceType")),
              QStringList({"LCC", "TRANSPONDER", "OUTSTATION"}));
    EXPECT_EQ(itemsOf(combo("m_pComboBoxDeviceAddress")),
              QStringList({QString::fromStdString(lcc.getName())}));
    EXPECT_EQ(itemsOf(combo("m_pComboBoxFaultType")), kOwnFaults);
    choose(combo("m_pComboBoxFaultType"), "BATTERY LOW");
    // BATTERY LOW on the LCC gives device type 8, the LCC's address 2, transponder 0 and fault
    // type 14.
    EXPECT_EQ(chosenFault(), (NewFault{8, 2, 0, 0, 14})) << "an LCC fault names no transponder";

    choose(combo("m_pComboBoxDeviceType"), "TRANSPONDER");
    EXPECT_EQ(itemsOf(combo("m_pComboBoxDeviceAddress")),
              QStringList({QString::fromStdString(lcc.getSimTransponder(9)->getName()),
                           QString::fromStdString(lcc.getSimTransponder(12)->getName())}));
    // A transponder under the LCC is offered its own faults and the reach faults together.
    EXPECT_EQ(itemsOf(combo("m_pComboBoxFaultType")), kOwnFaults + kReachFaults);
    choose(combo("m_pComboBoxDeviceAddress"), 1);
    choose(combo("m_pComboBoxFaultType"), "NO RESPONSE");
    EXPECT_EQ(chosenFault(), (NewFault{7, 12, 2, 0, 15}))
        << "a transponder fault names the LCC as its transponder";

    choose(combo("m_pComboBoxDeviceType"), "OUTSTATION");
    // Outstations are labelled by their transponder and outstation numbers instead of by name.
    // Index 1 is outstation 4 under transponder 9, with the first reach fault, type 1.
    EXPECT_EQ(itemsOf(combo("m_pComboBoxDeviceAddress")),
              QStringList({"TPR 011 / OS 003", "TPR 011 / OS 004"}));
    EXPECT_EQ(itemsOf(combo("m_pComboBoxFaultType")), kReachFaults);
    choose(combo("m_pComboBoxDeviceAddress"), 1);
    EXPECT_EQ(chosenFault(), (NewFault{6, 4, 9, 0, 1}));
}

TEST_F(FaultDialogsTest, NewFaultFindsTheDevicesAgainAfterOneIsRemoved)
{
    simulateLcc();
    newFaultForm.setupLcc(lcc);
    // The transponder is removed after setup, so the later type changes must rebuild the lists
    // from the LCC as it is now.
    lcc.removeSimTransponder(9);
    choose(combo("m_pComboBoxDeviceType"), "TRANSPONDER");
    EXPECT_EQ(itemsOf(combo("m_pComboBoxDeviceAddress")),
              QStringList({QString::fromStdString(lcc.getSimTransponder(12)->getName())}));
    choose(combo("m_pComboBoxDeviceType"), "OUTSTATION");
    // Transponder 9 carried both outstations, so none are left after its removal.
    EXPECT_EQ(combo("m_pComboBoxDeviceAddress")->count(), 0);
    // With an empty address list the chosen address is 0 and the transponder is 0.
    EXPECT_EQ(chosenFault(), (NewFault{6, 0, 0, 0, 1})) << "nothing listed names no device";
}

TEST_F(FaultDialogsTest, NewFaultDataFollowsTheFaultType)
{
    newFaultForm.setupTransponder(*transponder);
    auto* data = named<IntegerOutput>(newFaultForm, "m_pIIntegerOutputFaultData");
    const QColor grey(128, 128, 128);
    // Fault data starts disabled and grey, because the first fault type takes no data.
    EXPECT_FALSE(data->isEnabled());
    EXPECT_EQ(data->palette().color(QPalette::Text), grey);

    choose(combo("m_pComboBoxFaultType"), "LINE HOGGING");
    EXPECT_TRUE(data->isEnabled());
    EXPECT_EQ(data->palette().color(QPalette::Text), QColor(Qt::black));
    // Five steps stop at 3, so LINE HOGGING's data is held to 0 to 3 and yields fault type 12 with
    // data 3.
    for (int step = 0; step < 5; ++step)
        data->stepBy(1);
    EXPECT_EQ(data->value(), 3) << "links 0-3";
    EXPECT_EQ(chosenFault(), (NewFault{7, 5, 0, 3, 12}));

    // Changing the fault type resets the data to 0, and SOFTWARE EXCEPTION shows its data in hex.
    choose(combo("m_pComboBoxFaultType"), "SOFTWARE EXCEPTION");
    EXPECT_EQ(data->value(), 0);
    data->setValue(0xAB);
    EXPECT_EQ(data->text(), QStringLiteral("AB"));
    EXPECT_EQ(chosenFault(), (NewFault{7, 5, 0, 0xAB, 16}));

    // CHARGER FAULT takes no data, so the field is reset to 0, disabled and grey again.
    choose(combo("m_pComboBoxFaultType"), "CHARGER FAULT");
    EXPECT_EQ(data->value(), 0);
    EXPECT_FALSE(data->isEnabled());
    EXPECT_EQ(data->palette().color(QPalette::Text), grey);
    EXPECT_EQ(chosenFault(), (NewFault{7, 5, 0, 0, 8}));
}

// ---- Clear fault.

TEST_F(FaultDialogsTest, ClearFaultListsTheFaultsAndGivesTheChosenIdentifier)
{
    TFormClearFault form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Clear Existing Fault"));
    auto* list = named<QListWidget>(form, "m_pListBoxFaultReports");
    std::uint64_t mains = 0;
    std::uint64_t outstation = 0;
    // addFault hands back each fault's identifier, which getSelectedFault must later return.
    ASSERT_TRUE(transponder->addFault(mains, FaultReport::kTransponder, 5, 2, 0, 255));
    ASSERT_TRUE(transponder->addFault(outstation, FaultReport::kOutstation, 2, 15, 0, 255));
    form.fillTransponderFaults(transponder);
    // Each list item is the fault's summary upper-cased, in the transponder's fault order.
    EXPECT_EQ(
        itemsOf(list),
        QStringList({QString::fromStdString(transponder->getFault(0)->getSummary()).toUpper(),
                     QString::fromStdString(transponder->getFault(1)->getSummary()).toUpper()}));
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("TRANSPONDER 005: MAINS FAILED"));

    // Seeded with 77 so that a failed lookup can be seen to leave the identifier alone.
    std::uint64_t identifier = 77;
    EXPECT_FALSE(form.getSelectedFault(identifier)) << "nothing chosen";
    EXPECT_EQ(identifier, 77u);
    list->setCurrentRow(1);
    ASSERT_TRUE(form.getSelectedFault(identifier));
    EXPECT_EQ(identifier, outstation);

    std::uint64_t lccFault = 0;
    ASSERT_TRUE(lcc.addFault(lccFault, FaultReport::kLcc, lcc.getAddress(), 12, 2, 255, 0));
    // Filling with the LCC's faults replaces the transponder's two entries with the LCC's one.
    form.fillLccFaults(&lcc);
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(),
              QString::fromStdString(lcc.getFault(0)->getSummary()).toUpper());
    list->setCurrentRow(0);
    ASSERT_TRUE(form.getSelectedFault(identifier));
    EXPECT_EQ(identifier, lccFault);

    // A null transponder empties the list, and with nothing listed no identifier is given.
    form.fillTransponderFaults(nullptr);
    EXPECT_EQ(list->count(), 0);
    EXPECT_FALSE(form.getSelectedFault(identifier));
}
