/*
 * Drives each reply editor call of the dialogs harness through its real modal form, answers it as
 * a user would, and checks the value the call returns. onModal hands the next modal dialog to a
 * lambda that sets widgets and presses a button, while clickLater only presses one named button.
 * Either must be registered before the call that opens the form. Each test also ends at least one
 * call with Cancel or Close and expects std::nullopt. The fixture loads the sample site into an
 * LCC and keeps its transponder 5 for the fault editors.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "App/ReplyEditorResults.h"
#include "Comms/CommsStatistics.h"
#include "Configuration/LCC.h"
#include "Configuration/Transponder.h"
#include "Gui/DialogTestHelpers.h"
#include "Gui/GuiDialogs.h"
#include "Gui/GuiDialogsHarness.h"
#include "Gui/IntegerOutput.h"
#include "Gui/ReplyEditorFixtures.h"
#include "Gui/TAboutForm.h"
#include "Gui/TAlertForm.h"
#include "Gui/TFormInput.h"
#include "Gui/TFormLccMode.h"
#include "Gui/TFormMsgDlg.h"
#include "Gui/TFormSelectManufacture.h"
#include "Gui/TFormStatistics.h"
#include "Gui/TFormStlBaudRateSet.h"
#include "Gui/TFormTestStats.h"
#include "Gui/TOptionsForm.h"
#include "Gui/TProtocolOptionForm.h"
#include "Gui/TSplashDialog.h"
#include "Gui/TestApplication.h"
#include "Logger/AlertLogger.h"
#include "Logger/IniParser.h"
#include "Platform/ExecutablePath.h"
#include "Protocol/Records/AlgorithmParameters.h"
#include "Protocol/Records/LoopConfiguration.h"
#include "Protocol/Records/SiteControlData.h"
#include "Protocol/Records/SiteParameters.h"
#include "Protocol/Transponder/FaultReport.h"
#include "Utility/Signaller.h"
#include "Utility/Timestamp.h"

using dialogtest::clickLater;
using dialogtest::named;
using dialogtest::onModal;

namespace {

// Each call of the reply editors through its real form, answered as a user would.
class ReplyEditorCallsTest : public ::testing::Test, protected dialogtest::GuiDialogsHarness {
protected:
    // Members are built in declaration order, so the QApplication exists before lcc is
    // constructed.
    QApplication& m_app = testApplication();

    void SetUp() override
    {
        // Every test starts from the same sample site, so the expected addresses below come from
        // that file.
        editortest::loadSampleSite(lcc);
        transponder = lcc.getTransponder(5);
        // A fatal failure in SetUp makes gtest skip the test body, so the tests may dereference
        // transponder without checking it again.
        ASSERT_NE(transponder, nullptr);
        // Adds a simulated outstation 1 under transponder 5 before any form reads the station
        // model.
        editortest::addSimOutstation(lcc, *transponder, 1);
    }

    // Built with nullptr and filled in by loadSampleSite in SetUp.
    LCC lcc{nullptr};
    Transponder* transponder = nullptr;
};

}  // namespace

TEST_F(ReplyEditorCallsTest, DeviceModification)
{
    // Stepping the software display once raises 0x10 to 0x11, and the stores value 0x20 is left as
    // given.
    onModal([](QWidget& modal) {
        named<IntegerOutput>(modal, "m_pIIntegerOutputSoftwareMod")->stepBy(1);
        named<QPushButton>(modal, "m_pButtonOK")->click();
    });
    EXPECT_EQ(dialogs.editDeviceModification(0x10, 0x20), (DeviceModificationValues{0x11, 0x20}));
    // Cancel gives no values back, even though the call and its inputs are the same.
    clickLater("m_pButtonCancel");
    EXPECT_EQ(dialogs.editDeviceModification(0x10, 0x20), std::nullopt);
}

TEST_F(ReplyEditorCallsTest, ExtendedStatusCancelledEditsAreNotShownAgain)
{
    ExtendedStatus model;
    // Flag byte 0 puts every combo at index 0, and mode byte 2 is NORMAL.
    model.setStatusBytes(0x00, 0x02);
    onModal([](QWidget& modal) {
        named<QComboBox>(modal, "m_pComboBoxMains")->setCurrentIndex(1);
        named<QPushButton>(modal, "m_pButtonCancel")->click();
    });
    // The FAILED choice was cancelled, and the second call below checks that it never reached the
    // model.
    EXPECT_EQ(dialogs.editExtendedStatus(model, LoopConfiguration()), std::nullopt);

    onModal([](QWidget& modal) {
        EXPECT_EQ(named<QComboBox>(modal, "m_pComboBoxMains")->currentIndex(), 0)
            << "the model's value, not the cancelled edit";
        // Battery goes to LOW while the mains combo keeps the model's OK.
        named<QComboBox>(modal, "m_pComboBoxBattery")->setCurrentIndex(1);
        named<QPushButton>(modal, "m_pButtonOK")->click();
    });
    const auto edited = dialogs.editExtendedStatus(model, LoopConfiguration());
    ASSERT_TRUE(edited.has_value());
    EXPECT_TRUE(edited->isBatteryLow());
    EXPECT_FALSE(edited->isMainsFailed());
    // The mode the model came with passes through unchanged.
    EXPECT_EQ(edited->getMode(), 2);
}

TEST_F(ReplyEditorCallsTest, DraskAlert)
{
    // One site of four lanes, with control byte 0x7F for it so that every alert type is enabled
    // there.
    const SiteParameters sites(ByteSequence{1, 1, 4}, 1);
    const SiteControlData control(ByteSequence{0x7F, 0, 0, 0});
    onModal([](QWidget& modal) {
        // Speed threshold keeps a single band, so ticking band 6 makes 6 the data byte. The form
        // test gives slot 2 and alert type 3 for this site and type.
        editortest::choose(named<QComboBox>(modal, "m_pComboBoxAlertType"), "SPEED THRESHOLD");
        editortest::tick(named<QListWidget>(modal, "m_pCheckListBoxAlertData"), 6);
        named<QPushButton>(modal, "m_pButtonOK")->click();
    });
    EXPECT_EQ(dialogs.chooseDraskAlert(sites, control, true),
              (DraskAlertChoice{2, 0, 3, 6, false}));
    clickLater("m_pButtonCancel");
    EXPECT_EQ(dialogs.chooseDraskAlert(sites, control, true), std::nullopt);
    // A disabled combination can only be closed.
    onModal([](QWidget& modal) {
        // Site index 1 has control byte 0, so every type there is disabled and only Close is
        // shown. The last argument, false, also hides the continuous box.
        editortest::choose(named<QComboBox>(modal, "m_pComboBoxSite"), 1);
        named<QPushButton>(modal, "m_pButtonClose")->click();
    });
    EXPECT_EQ(dialogs.chooseDraskAlert(sites, control, false), std::nullopt);
}

TEST_F(ReplyEditorCallsTest, AutomaticAlert)
{
    onModal([](QWidget& modal) {
        // Type 1 is incident detection (HIOCC1), whose lanes form a bit mask: lanes 0 and 2 give
        // 0x01 | 0x04 = 0x05.
        auto* list = named<QListWidget>(modal, "m_pCheckListBoxAlertData");
        editortest::tick(list, 0);
        editortest::tick(list, 2);
        named<QPushButton>(modal, "m_pOKButton")->click();
    });
    EXPECT_EQ(dialogs.chooseAutoAlert(1), std::optional<std::uint8_t>(0x05));
    clickLater("m_pCancelButton");
    EXPECT_EQ(dialogs.chooseAutoAlert(1), std::nullopt);
}

TEST_F(ReplyEditorCallsTest, TrafficData)
{
    const SiteParameters sites(ByteSequence{1, 1, 2}, 1);
    // The 0x04 bit of the control byte marks site 1 as a traffic counting site.
    const SiteControlData control(ByteSequence{0x04, 0, 0, 0});
    ByteSequence lengths(16, 0);
    // Length entry 3 holds the eight parameters: selection 0x03, group 2, and byte 6 set to 1,
    // which lists one location per lane.
    lengths[3] = 8;
    const AlgorithmParameters algorithms(lengths, ByteSequence{0x03, 0x02, 0, 0, 0, 0, 1, 0});
    // Apply stores the average speed for site 1, lane 1. Lane 2 is then chosen and given an
    // occupancy, which OK stores, giving the two records expected below.
    onModal([](QWidget& modal) {
        named<IntegerOutput>(modal, "m_piIntegerOutputAverageSpeed")->setValue(90);
        named<QPushButton>(modal, "m_pButtonApply")->click();
        editortest::choose(named<QComboBox>(modal, "m_pComboBoxLocation"), 1);
        named<IntegerOutput>(modal, "m_piIntegerOutputOccupancy")->setValue(12);
        named<QPushButton>(modal, "m_pButtonOK")->click();
    });
    const auto values =
        dialogs.editTrafficData(Timestamp(10, 0, 0), 0x1234, sites, control, algorithms);
    ASSERT_TRUE(values.has_value());
    EXPECT_EQ(values->groupByte, 2);
    EXPECT_EQ(values->selection, 0x03);
    EXPECT_EQ(values->configurationCrc, 0x1234);
    EXPECT_EQ(values->locationCount, 2);
    EXPECT_FALSE(values->isDefault);
    EXPECT_EQ(values->locations, (std::vector<TrafficLocationValues>{
                                     {1, 1, 90, 0, 0, 0, 0, 0, 0}, {1, 2, 0, 0, 0, 0, 0, 0, 12}}));
    clickLater("m_pButtonCancel");
    EXPECT_EQ(dialogs.editTrafficData(Timestamp(10, 0, 0), 0x1234, sites, control, algorithms),
              std::nullopt);
    // Nothing to edit: only Close.
    clickLater("m_pButtonClose");
    // Empty algorithm parameters leave nothing to edit, so the form shows only Close.
    EXPECT_EQ(
        dialogs.editTrafficData(Timestamp(10, 0, 0), 0x1234, sites, control, AlgorithmParameters()),
        std::nullopt);
}

TEST_F(ReplyEditorCallsTest, StationStatus)
{
    StationStatus model;
    model.setStatusByte1(0x0F);
    model.setStatusByte2(0x05);
    // Counters for index 2 are set so the test can see the editor carry them through untouched.
    model.setLinkCounters(2, 400, 500);
    onModal([](QWidget& modal) {
        // Faults at index 1 sets bit 0x10 of status byte 2, so 0x05 becomes 0x15 and the other
        // bits are kept.
        named<QComboBox>(modal, "m_pComboBoxFaults")->setCurrentIndex(1);
        named<QPushButton>(modal, "m_pButtonOK")->click();
    });
    const auto edited = dialogs.editStationStatus(model);
    ASSERT_TRUE(edited.has_value());
    std::uint8_t byte2 = 0;
    edited->getStatusByte2(byte2);
    EXPECT_EQ(byte2, 0x15);
    EXPECT_EQ(edited->getPollTxCounter(2), 400);
    EXPECT_EQ(edited->getRetriesCounter(2), 500);
    clickLater("m_pButtonCancel");
    EXPECT_EQ(dialogs.editStationStatus(model), std::nullopt);
}

TEST_F(ReplyEditorCallsTest, FaultOption)
{
    // With nothing touched, OK gives Create, the button checked when the form opens.
    clickLater("m_pOKButton");
    EXPECT_EQ(dialogs.chooseFaultOption(0), std::optional<FaultOption>(FaultOption::Create));
    onModal([](QWidget& modal) {
        named<QRadioButton>(modal, "m_pClearFaultRadioButton")->click();
        named<QPushButton>(modal, "m_pOKButton")->click();
    });
    EXPECT_EQ(dialogs.chooseFaultOption(2), std::optional<FaultOption>(FaultOption::Clear));
    // The earlier Clear choice is not remembered: a new call starts on Create again.
    onModal([](QWidget& modal) {
        EXPECT_TRUE(named<QRadioButton>(modal, "m_pCreateFaultRadioButton")->isChecked());
        named<QPushButton>(modal, "m_pCancelButton")->click();
    });
    EXPECT_EQ(dialogs.chooseFaultOption(2), std::nullopt);
}

TEST_F(ReplyEditorCallsTest, CreateFault)
{
    onModal([](QWidget& modal) {
        // OUTSTATION is chosen with transponder 5 given, and every other field keeps the value the
        // form opens with.
        editortest::choose(named<QComboBox>(modal, "m_pComboBoxDeviceType"), "OUTSTATION");
        named<QPushButton>(modal, "m_pButtonOK")->click();
    });
    EXPECT_EQ(dialogs.createFault(transponder, nullptr), (NewFault{6, 1, 5, 0, 1}));

    // Transponder 9 with simulated outstation 3 is added to the LCC before the form is opened for
    // the LCC as a whole.
    editortest::addSimTransponder(lcc, 9, {3});
    onModal([](QWidget& modal) {
        editortest::choose(named<QComboBox>(modal, "m_pComboBoxFaultType"), "LINE HOGGING");
        // Fault data is stepped up once from the value the form shows for LINE HOGGING.
        named<IntegerOutput>(modal, "m_pIIntegerOutputFaultData")->stepBy(1);
        named<QPushButton>(modal, "m_pButtonOK")->click();
    });
    EXPECT_EQ(dialogs.createFault(nullptr, &lcc), (NewFault{8, 2, 0, 1, 12}));
    clickLater("m_pButtonCancel");
    EXPECT_EQ(dialogs.createFault(nullptr, &lcc), std::nullopt);
}

TEST_F(ReplyEditorCallsTest, FaultToClear)
{
    std::uint64_t identifier = 0;
    // Records a fault on transponder 5 and writes its identifier, which the first call below must
    // hand back.
    ASSERT_TRUE(transponder->addFault(identifier, FaultReport::kTransponder, 5, 14, 0, 255));
    onModal([](QWidget& modal) {
        named<QListWidget>(modal, "m_pListBoxFaultReports")->setCurrentRow(0);
        named<QPushButton>(modal, "m_pButtonOK")->click();
    });
    EXPECT_EQ(dialogs.chooseFaultToClear(transponder, nullptr),
              std::optional<FaultToClear>(FaultToClear{identifier}));
    // OK still counts as a choice here and gives an empty FaultToClear rather than std::nullopt.
    clickLater("m_pButtonOK");
    EXPECT_EQ(dialogs.chooseFaultToClear(transponder, nullptr),
              std::optional<FaultToClear>(FaultToClear{}))
        << "OK with no fault chosen";
    clickLater("m_pButtonCancel");
    // Given only the LCC, Cancel still gives nothing.
    EXPECT_EQ(dialogs.chooseFaultToClear(nullptr, &lcc), std::nullopt);
}
