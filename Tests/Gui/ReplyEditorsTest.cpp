/*
 * Tests each reply editor form on its own, without the dialogs harness. A form is built, filled
 * through setValues or setAlertType, changed through its named widgets, closed with OK, Apply or
 * Close, and read back through getValues. The checks cover window texts, item lists, how status
 * bits map to combo indices both ways, clamping of the hex and decimal displays, the cases that
 * leave only Close, and the data byte built from ticked items. Table tests call setValues or
 * setAlertType again for each row, and SCOPED_TRACE names the row in any failure.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

#include "Gui/DialogTestHelpers.h"
#include "Gui/IntegerOutput.h"
#include "Gui/ReplyEditorFixtures.h"
#include "Gui/TFormAutoAlert.h"
#include "Gui/TFormDevMod.h"
#include "Gui/TFormDraskAlert.h"
#include "Gui/TFormExtStatus.h"
#include "Gui/TFormTrafficData.h"
#include "Gui/TestApplication.h"
#include "Protocol/Records/AlgorithmParameters.h"
#include "Protocol/Records/ExtendedStatus.h"
#include "Protocol/Records/LoopConfiguration.h"
#include "Protocol/Records/SiteControlData.h"
#include "Protocol/Records/SiteParameters.h"
#include "Utility/Timestamp.h"

using dialogtest::named;
using editortest::choose;
using editortest::itemsOf;
using editortest::tick;
using editortest::ticksOf;

namespace {

// Base of every fixture here. hasLabel matches a label only by its whole exact text.
class ReplyEditorsTest : public ::testing::Test {
protected:
    // Before any widget member of a derived fixture.
    QApplication& m_app = testApplication();

    // The label whose text is given, anywhere on the form.
    static bool hasLabel(QWidget& form, const char* text)
    {
        // findChildren searches the whole widget tree, so labels inside group boxes and tabs count
        // too.
        for (const QLabel* label : form.findChildren<QLabel*>()) {
            if (label->text() == QString::fromLatin1(text))
                return true;
        }
        return false;
    }
};

// Sites of 3 and 2 lanes.
SiteParameters twoSites()
{
    // Three bytes per site with the lane count last: site 1 has 3 lanes and site 2 has 2.
    return SiteParameters(ByteSequence{10, 20, 3, 10, 20, 2}, 2);
}

// Only algorithm 2, the traffic data algorithm, has parameters.
AlgorithmParameters trafficAlgorithm(const std::vector<std::uint8_t>& parameters)
{
    // All sixteen length entries are zero except entry 3, which holds the parameter count, so an
    // empty vector leaves no parameters at all.
    ByteSequence lengths(16, 0);
    lengths[3] = static_cast<std::uint8_t>(parameters.size());
    return AlgorithmParameters(lengths, ByteSequence(parameters));
}

}  // namespace

// ---- Device modification.

TEST_F(ReplyEditorsTest, DeviceModificationShowsHexBytesAndClampsAtBothEnds)
{
    TFormDevMod form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Configure Device Modification Reply"));
    auto* software = named<IntegerOutput>(form, "m_pIIntegerOutputSoftwareMod");
    auto* stores = named<IntegerOutput>(form, "m_pIIntegerOutputStoresTypeNum");
    EXPECT_TRUE(hasLabel(form, "Software Modification:"));
    EXPECT_TRUE(named<QPushButton>(form, "m_pButtonOK")->isDefault());

    // Both values are shown as two upper case hex digits, so 0x0A reads 0A.
    form.setValues(0x0A, 0xB2);
    EXPECT_EQ(software->text(), QStringLiteral("0A"));
    EXPECT_EQ(stores->text(), QStringLiteral("B2"));

    // At the ends the displays clamp: 0xFF stepped up stays 0xFF, and 0x00 stepped down stays
    // 0x00.
    form.setValues(0xFF, 0x00);
    software->stepBy(1);
    stores->stepBy(-1);
    std::uint8_t softwareModification = 0;
    // Starts at 1 so that the check proves getValues wrote the 0 rather than leaving the variable
    // alone.
    std::uint8_t storesTypeNumber = 1;
    form.getValues(softwareModification, storesTypeNumber);
    EXPECT_EQ(softwareModification, 0xFF);
    EXPECT_EQ(storesTypeNumber, 0x00);
    // Stepping back inward still works: 0xFF - 1 = 0xFE and 0x00 + 1 = 0x01.
    software->stepBy(-1);
    stores->stepBy(1);
    form.getValues(softwareModification, storesTypeNumber);
    EXPECT_EQ(softwareModification, 0xFE);
    EXPECT_EQ(storesTypeNumber, 0x01);
}

// ---- Extended status.

TEST_F(ReplyEditorsTest, ExtendedStatusCombosCarryTheirBitsBothWays)
{
    // One row per combo: its items, the flag byte bit it owns, and for the transponder link the
    // mode byte bit 0x80 it uses instead.
    struct Row {
        const char* combo;
        QStringList items;
        std::uint8_t flags;
        std::uint8_t modeBit;
    };
    const std::vector<Row> rows = {
        {"m_pComboBoxTprLink", {"OK", "RE-ESTABLISHED"}, 0x00, 0x80},
        {"m_pComboBoxException", {"NO", "YES"}, 0x01, 0},
        {"m_pComboBoxConfigCRC", {"PASSED", "FAILED/UNAVAILABLE"}, 0x02, 0},
        {"m_pComboBoxReinitialisation", {"NORMAL MODE", "WATCHDOG RESET"}, 0x04, 0},
        {"m_pComboBoxMains", {"OK", "FAILED"}, 0x08, 0},
        {"m_pComboBoxBattery", {"OK", "LOW"}, 0x10, 0},
        {"m_pComboBoxAlgorithms", {"INSTATION CONTROL", "DISABLED "}, 0x20, 0},
        {"m_pComboBoxBatteryCharger", {"OK", "FAULT"}, 0x40, 0},
    };
    TFormExtStatus form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Configure Extended Status Reply Message"));
    EXPECT_TRUE(hasLabel(form, "Transponer Link:"));
    const LoopConfiguration loops;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.combo);
        EXPECT_EQ(itemsOf(named<QComboBox>(form, row.combo)), row.items);

        // From the status to the combos.
        ExtendedStatus status;
        // Mode 2 (NORMAL) plus only this row's bit, so exactly this combo should show index 1 and
        // every other combo index 0.
        status.setStatusBytes(row.flags, static_cast<std::uint8_t>(2 | row.modeBit));
        form.setValues(status, loops);
        for (const Row& other : rows) {
            EXPECT_EQ(named<QComboBox>(form, other.combo)->currentIndex(),
                      other.combo == row.combo ? 1 : 0)
                << other.combo;
        }
        // The mode combo shows NORMAL for mode 2 whether or not the link bit 0x80 is also set.
        EXPECT_EQ(named<QComboBox>(form, "m_pComboBoxOsStatus")->currentText(),
                  QStringLiteral("NORMAL"));

        // From the combos to the status.
        ExtendedStatus clear;
        // Flags 0 and mode 1 (INITIALISATION) clear every combo before this row's combo is set.
        clear.setStatusBytes(0, 1);
        form.setValues(clear, loops);
        named<QComboBox>(form, row.combo)->setCurrentIndex(1);
        // Calling the OK handler directly sets the result without running a modal loop.
        form.m_pButtonOKClick();
        EXPECT_EQ(form.result(), TFormExtStatus::kResultOk);
        ExtendedStatus edited;
        form.getValues(edited);
        std::uint8_t flags = 0xFF;
        std::uint8_t mode = 0xFF;
        edited.getStatusBytes(flags, mode);
        EXPECT_EQ(flags, row.flags);
        // Only this row's bit comes back. For the link row that is flags 0 and mode 1 | 0x80 =
        // 0x81.
        EXPECT_EQ(mode, 1 | row.modeBit);
    }
}

TEST_F(ReplyEditorsTest, ExtendedStatusReservedAndUndefinedModesShowNoMode)
{
    TFormExtStatus form;
    auto* mode = named<QComboBox>(form, "m_pComboBoxOsStatus");
    EXPECT_EQ(itemsOf(mode), QStringList({"INITIALISATION", "NORMAL"}));
    // Mode 0, and 0x83 (link bit plus mode 3), have no item in the mode combo, which therefore
    // shows index -1.
    for (std::uint8_t modeByte : {std::uint8_t{0x00}, std::uint8_t{0x83}}) {
        ExtendedStatus status;
        status.setStatusBytes(0, modeByte);
        form.setValues(status, LoopConfiguration());
        EXPECT_EQ(mode->currentIndex(), -1) << int(modeByte);
        form.m_pButtonOKClick();
        ExtendedStatus edited;
        form.getValues(edited);
        std::uint8_t flags = 0;
        std::uint8_t storedMode = 0xFF;
        edited.getStatusBytes(flags, storedMode);
        // RESERVED, with the transponder link as it was chosen.
        EXPECT_EQ(storedMode, modeByte & 0x80);
        // Worked values: 0x00 is stored as 0x00 and 0x83 as 0x80, and both read back as mode 0.
        EXPECT_EQ(edited.getMode(), 0);
    }
}

TEST_F(ReplyEditorsTest, ExtendedStatusLoopListsAndAllTickedLoopBytes)
{
    TFormExtStatus form;
    auto* loopList = named<QListWidget>(form, "m_pCheckListBoxLoopStatus");
    auto* pairList = named<QListWidget>(form, "m_pCheckListBoxLoopPairStatus");
    // Configuration bytes from which the 20 loop and 10 loop pair item texts are built.
    LoopConfiguration loops(ByteSequence{147, 19, 163, 35});
    ExtendedStatus status;
    // Loop 2 and loop pair 3 faulty.
    status.setLoopStatus(0x01, 0x00, 0x00, 0x02);
    // setValues rebuilds both lists from the configuration and ticks the faulty entries: row 1 of
    // the loops and row 2 of the pairs.
    form.setValues(status, loops);
    ASSERT_EQ(loopList->count(), 20);
    ASSERT_EQ(pairList->count(), 10);
    EXPECT_EQ(loopList->item(0)->text(), QString::fromStdString(loops.getLoopText(0)));
    EXPECT_EQ(pairList->item(9)->text(), QString::fromStdString(loops.getLoopPairText(9)));
    EXPECT_EQ(ticksOf(loopList), std::vector<int>({1}));
    EXPECT_EQ(ticksOf(pairList), std::vector<int>({2}));

    // Ticking all 30 items sets 30 of the 32 bits. The two left clear are 0x30 of the second byte,
    // which therefore reads 0xCF.
    for (int i = 0; i < 20; ++i)
        tick(loopList, i);
    for (int i = 0; i < 10; ++i)
        tick(pairList, i);
    form.m_pButtonOKClick();
    ExtendedStatus edited;
    form.getValues(edited);
    std::uint8_t bytes[4] = {};
    edited.getLoopStatus(bytes[0], bytes[1], bytes[2], bytes[3]);
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xCF);
    EXPECT_EQ(bytes[2], 0xFF);
    EXPECT_EQ(bytes[3], 0xFF);
}

TEST_F(ReplyEditorsTest, ExtendedStatusExceptionAndCheckValueClamp)
{
    TFormExtStatus form;
    auto* exception = named<IntegerOutput>(form, "m_pIIntegerOutputException");
    auto* check = named<IntegerOutput>(form, "m_piIntegerOutputCRC");
    ExtendedStatus status;
    // The exception code starts at its top, 0xFFFF, and the check value at its bottom, 0x0000, so
    // both ends are clamped below.
    status.setExceptionCode(0xFF, 0xFF);
    status.setConfigurationCheck(0x00, 0x00);
    form.setValues(status, LoopConfiguration());
    // Each byte pair is shown as one four digit hex value, high byte first.
    EXPECT_EQ(exception->text(), QStringLiteral("FFFF"));
    EXPECT_EQ(check->text(), QStringLiteral("0000"));
    // Both steps would leave the range, so the values are clamped and the bytes come back
    // unchanged.
    exception->stepBy(1);
    check->stepBy(-1);
    form.m_pButtonOKClick();
    ExtendedStatus edited;
    form.getValues(edited);
    std::uint8_t high = 0;
    std::uint8_t low = 0;
    edited.getExceptionCodeBytes(high, low);
    EXPECT_EQ(high, 0xFF);
    EXPECT_EQ(low, 0xFF);
    edited.getConfigurationCheckBytes(high, low);
    EXPECT_EQ(high, 0x00);
    EXPECT_EQ(low, 0x00);

    // A typed value is split into high 0x12 and low 0x34. getValues writes over edited from the
    // earlier read.
    check->setValue(0x1234);
    form.m_pButtonOKClick();
    form.getValues(edited);
    edited.getConfigurationCheckBytes(high, low);
    EXPECT_EQ(high, 0x12);
    EXPECT_EQ(low, 0x34);
}

// ---- Drask alert.

TEST_F(ReplyEditorsTest, DraskAlertSitesTypesAndContinuousBox)
{
    TFormDraskAlert form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Configure Drask Alert Message"));
    auto* sites = named<QComboBox>(form, "m_pComboBoxSite");
    auto* types = named<QComboBox>(form, "m_pComboBoxAlertType");
    auto* continuous = named<QCheckBox>(form, "m_pCheckBoxDefault");
    EXPECT_EQ(named<QTabWidget>(form, "m_pPageControlTrafficData")->tabText(0),
              QStringLiteral("Drask Alert"));

    // Checked beforehand to show that setValues clears the continuous box.
    continuous->setChecked(true);
    // Control bytes 0x7F for all four sites. The site combo always lists four sites and marks
    // those beyond the two defined as NOT DEFINED.
    form.setValues(twoSites(), SiteControlData(ByteSequence{0x7F, 0x7F, 0x7F, 0x7F}), true);
    EXPECT_EQ(itemsOf(sites),
              QStringList({"SITE 1", "SITE 2", "SITE 3 [NOT DEFINED]", "SITE 4 [NOT DEFINED]"}));
    EXPECT_EQ(itemsOf(types),
              QStringList({"INCIDENT DETECTION (HIOCC1)", "FLOW THRESHOLD", "SPEED THRESHOLD",
                           "INCIDENT DETECTION (HIOCC2)", "VEHICLE PRESENCE"}));
    EXPECT_EQ(sites->currentIndex(), 0);
    EXPECT_EQ(types->currentIndex(), 0);
    EXPECT_FALSE(continuous->isChecked());
    EXPECT_FALSE(continuous->isHidden());
    EXPECT_EQ(continuous->text(), QStringLiteral("&USE AS CONTINUOUS ALERT"));

    // Passing false hides the continuous box.
    form.setValues(twoSites(), SiteControlData(ByteSequence{0x7F, 0x7F, 0x7F, 0x7F}), false);
    EXPECT_TRUE(continuous->isHidden());
}

TEST_F(ReplyEditorsTest, DraskAlertItemsDataBytesAndSlots)
{
    // Each row holds the site index, the type, the items to tick, the first item's text, and the
    // slot, alert type and data byte getValues must give.
    struct Row {
        int siteIndex;
        const char* type;
        std::vector<int> ticks;
        const char* firstItem;
        std::int32_t slot;
        std::int32_t alertType;
        std::uint8_t data;
    };
    // Both incident detections return a bit mask of ticked lanes: {1, 3} gives 0x02 | 0x08 = 0x0A,
    // and all eight give 255. Threshold and presence types keep one band, so flow with 2 then 5
    // ticked gives 5, and speed with none ticked gives 0.
    const std::vector<Row> rows = {
        {0, "INCIDENT DETECTION (HIOCC1)", {0, 1, 2, 3, 4, 5, 6, 7}, "Lane 0 Alert", 0, 1, 255},
        {1, "INCIDENT DETECTION (HIOCC2)", {1, 3}, "Lane 0 Alert", 9, 4, 0x0A},
        // The second band replaces the first.
        {2, "FLOW THRESHOLD", {2, 5}, "Flow Threshold 0 Alert", 11, 2, 5},
        {0, "SPEED THRESHOLD", {}, "Speed Threshold 0 Alert", 2, 3, 0},
        {3, "VEHICLE PRESENCE", {7}, "Speed Threshold 0 Alert", 18, 5, 7},
    };
    TFormDraskAlert form;
    auto* list = named<QListWidget>(form, "m_pCheckListBoxAlertData");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        // Control byte 0x7F at every site enables every type, including at the two sites twoSites
        // leaves undefined.
        form.setValues(twoSites(), SiteControlData(ByteSequence{0x7F, 0x7F, 0x7F, 0x7F}), true);
        choose(named<QComboBox>(form, "m_pComboBoxSite"), row.siteIndex);
        choose(named<QComboBox>(form, "m_pComboBoxAlertType"), row.type);
        ASSERT_EQ(list->count(), 8);
        EXPECT_EQ(list->item(0)->text(), QString::fromLatin1(row.firstItem));
        for (int item : row.ticks)
            tick(list, item);
        // Only the row for site index 3 asks for a continuous alert, and only that row expects
        // continuous back.
        named<QCheckBox>(form, "m_pCheckBoxDefault")->setChecked(row.siteIndex == 3);
        named<QPushButton>(form, "m_pButtonOK")->click();
        EXPECT_EQ(form.result(), TFormDraskAlert::kResultOk);
        // These start values show any output that getValues leaves unwritten.
        std::int32_t slot = -1;
        std::int32_t siteIndex = -1;
        std::int32_t alertType = -1;
        std::uint8_t data = 0xEE;
        bool continuous = false;
        form.getValues(slot, siteIndex, alertType, data, continuous);
        EXPECT_EQ(slot, row.slot);
        EXPECT_EQ(siteIndex, row.siteIndex);
        EXPECT_EQ(alertType, row.alertType);
        EXPECT_EQ(data, row.data);
        EXPECT_EQ(continuous, row.siteIndex == 3);
    }
    // Vehicle presence band 7 is shown with the speed threshold text.
    EXPECT_EQ(list->item(7)->text(), QStringLiteral("Speed Threshold 7 Alert"));
}

TEST_F(ReplyEditorsTest, DraskAlertSingleChoiceUntickingLeavesOneOrNone)
{
    TFormDraskAlert form;
    auto* list = named<QListWidget>(form, "m_pCheckListBoxAlertData");
    // Site 1 alone has a nonzero control byte, 0x7F, and false hides the continuous box.
    form.setValues(twoSites(), SiteControlData(ByteSequence{0x7F, 0, 0, 0}), false);
    choose(named<QComboBox>(form, "m_pComboBoxAlertType"), "FLOW THRESHOLD");
    // Flow threshold keeps one tick: ticking 5 after 2 clears 2, and unticking 5 then leaves none
    // rather than bringing 2 back.
    tick(list, 2);
    tick(list, 5);
    EXPECT_EQ(ticksOf(list), std::vector<int>({5}));
    tick(list, 5, false);
    EXPECT_TRUE(ticksOf(list).empty());
    // Lanes of incident detection tick freely.
    choose(named<QComboBox>(form, "m_pComboBoxAlertType"), "INCIDENT DETECTION (HIOCC1)");
    tick(list, 2);
    tick(list, 5);
    EXPECT_EQ(ticksOf(list), std::vector<int>({2, 5}));
}

TEST_F(ReplyEditorsTest, DraskAlertDisabledCombinationLeavesOnlyClose)
{
    TFormDraskAlert form;
    auto* ok = named<QPushButton>(form, "m_pButtonOK");
    auto* cancel = named<QPushButton>(form, "m_pButtonCancel");
    auto* close = named<QPushButton>(form, "m_pButtonClose");
    auto* warning = named<QLabel>(form, "m_pLabelWarning");
    auto* continuous = named<QCheckBox>(form, "m_pCheckBoxDefault");
    // Site 1 HIOCC1 only; site 3 (not defined for two sites) flow threshold only.
    form.setValues(twoSites(), SiteControlData(ByteSequence{0x01, 0x00, 0x02, 0x00}), true);
    // Site 1 with HIOCC1, the type selected when the list is filled, is enabled, so OK and Cancel
    // show and Close is hidden.
    EXPECT_FALSE(ok->isHidden());
    EXPECT_FALSE(cancel->isHidden());
    EXPECT_TRUE(close->isHidden());
    EXPECT_TRUE(warning->text().isEmpty());
    EXPECT_TRUE(continuous->isEnabled());

    // Flow threshold needs bit 0x02, which site 1's control byte 0x01 lacks, so the combination is
    // disabled and only Close remains.
    choose(named<QComboBox>(form, "m_pComboBoxAlertType"), "FLOW THRESHOLD");
    EXPECT_TRUE(ok->isHidden());
    EXPECT_TRUE(cancel->isHidden());
    EXPECT_FALSE(close->isHidden());
    EXPECT_TRUE(close->isDefault());
    EXPECT_EQ(warning->text(), QStringLiteral("SELECTED SITE/ALERT COMBINATION IS DISABLED."));
    EXPECT_FALSE(continuous->isEnabled());
    // Closing a disabled combination ends the dialog with the cancel result.
    close->click();
    EXPECT_EQ(form.result(), TFormDraskAlert::kResultCancel);

    // The undefined site is judged by its control byte all the same.
    choose(named<QComboBox>(form, "m_pComboBoxSite"), 2);
    // Site 3's control byte 0x02 enables the flow threshold that is still selected, so OK comes
    // back and the warning clears.
    EXPECT_FALSE(ok->isHidden());
    EXPECT_TRUE(close->isHidden());
    EXPECT_TRUE(warning->text().isEmpty());
}

// ---- Automatic alert.

TEST_F(ReplyEditorsTest, AutomaticAlertCaptionsItemsAndDataByte)
{
    struct Row {
        int type;
        const char* caption;
        const char* lastItem;
        std::vector<int> ticks;
        int data;
    };
    // Type 1 with lanes 0 and 7 gives 0x01 | 0x80 = 0x81, and type 4 with all lanes gives 255.
    // Types 2, 3 and 5 keep only the last band ticked, so type 2 with 3 then 6 gives 6.
    const std::vector<Row> rows = {
        {1, " Incident Detection (HIOCC1)", "Lane 7 Alert", {0, 7}, 0x81},
        {2, " Flow Threshold ", "Flow Threshold 7 Alert", {3, 6}, 6},
        {3, " Speed Threshold ", "Speed Threshold 7 Alert", {4}, 4},
        {4, " Incident Detection (HIOCC2)", "Lane 7 Alert", {0, 1, 2, 3, 4, 5, 6, 7}, 255},
        {5, " Vehicle Presence ", "Speed Threshold 7 Alert", {7}, 7},
    };
    TFormAutoAlert form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Configure Automatic Alert"));
    EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
    auto* group = named<QGroupBox>(form, "m_pGroupBoxAlert");
    auto* list = named<QListWidget>(form, "m_pCheckListBoxAlertData");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        // setAlertType sets the group caption and the item texts for the type.
        form.setAlertType(row.type);
        EXPECT_EQ(group->title(), QString::fromLatin1(row.caption));
        ASSERT_EQ(list->count(), 8);
        EXPECT_EQ(list->item(7)->text(), QString::fromLatin1(row.lastItem));
        for (int item : row.ticks)
            tick(list, item);
        named<QPushButton>(form, "m_pOKButton")->click();
        EXPECT_EQ(form.result(), TFormAutoAlert::kResultOk);
        EXPECT_EQ(form.getSelection(), row.data);
    }
    // Another type empties the list and keeps the caption.
    form.setAlertType(9);
    EXPECT_EQ(list->count(), 0);
    EXPECT_EQ(group->title(), QStringLiteral(" Vehicle Presence "));
    // With no items nothing can be ticked, so the selection is 0.
    EXPECT_EQ(form.getSelection(), 0);
}

// ---- Traffic data.

class TrafficDataTest : public ReplyEditorsTest {
protected:
    // One location as getSiteValues gives it. values stays empty when the call returns false.
    struct Location {
        std::int32_t site = -1;
        std::int32_t lane = -1;
        std::vector<int> values;
    };

    Location location(int index) const
    {
        Location result;
        // 0xEE marks a value the call did not write.
        std::uint8_t v[7] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
        // Values are copied only on success. Site and lane keep -1 where nothing is written to
        // them.
        if (form.getSiteValues(index, result.site, result.lane, v[0], v[1], v[2], v[3], v[4], v[5],
                               v[6]))
            result.values.assign(v, v + 7);
        return result;
    }

    struct Header {
        std::uint8_t group = 0;
        std::uint8_t selection = 0;
        std::uint16_t crc = 0;
        std::int32_t count = 0;
        bool isDefault = false;
    };

    // What getValues writes over start; a field it leaves alone keeps start's value.
    Header header(Header start) const
    {
        form.getValues(start.group, start.selection, start.crc, start.count, start.isDefault);
        return start;
    }
    Header header() const { return header(Header{}); }

    // Sets the seven displays to first up to first + 6, so 10 gives 10 to 16 in kDisplays order.
    void enterValues(int first)
    {
        for (int i = 0; i < 7; ++i)
            named<IntegerOutput>(form, kDisplays[i])->setValue(first + i);
    }

    // Listed in the order getSiteValues returns the values: average speed, four flows, headway,
    // occupancy.
    static constexpr const char* kDisplays[7] = {
        "m_piIntegerOutputAverageSpeed", "m_piIntegerOutputFlow1", "m_piIntegerOutputFlow2",
        "m_piIntegerOutputFlow3",        "m_piIntegerOutputFlow4", "m_piIntegerOutputHeadway",
        "m_piIntegerOutputOccupancy"};

    // Built after the base fixture, and therefore after the QApplication exists.
    TFormTrafficData form;
};

TEST_F(TrafficDataTest, HeaderShowsTimeCheckValueAndSelection)
{
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Configure Traffic Data Message"));
    // Site 1 alone counts traffic (0x04). The parameters give selection 0x05 and group 3, and byte
    // 6 at 0 makes the site one all-lanes location.
    form.setValues(Timestamp(8, 30, 5), 0xBEEF, twoSites(),
                   SiteControlData(ByteSequence{0x04, 0x00, 0x00, 0x00}),
                   trafficAlgorithm({0x05, 0x03, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(named<QLineEdit>(form, "m_pMaskEditTime")->text(), QStringLiteral("08:30:05"));
    EXPECT_TRUE(named<QLineEdit>(form, "m_pMaskEditTime")->isReadOnly());
    EXPECT_EQ(named<IntegerOutput>(form, "m_piIntegerOutputConfCRC")->text(),
              QStringLiteral("BEEF"));
    auto* statistics = named<QListWidget>(form, "m_pCheckListBoxStatistics");
    EXPECT_EQ(itemsOf(statistics),
              QStringList({"Average Speed", "Flow", "Average Headway", "Occupancy"}));
    // Selection 0x05 has bits 0 and 2 set, which tick Average Speed and Average Headway.
    EXPECT_EQ(ticksOf(statistics), std::vector<int>({0, 2}));

    // The ticks only show the selection: the algorithm's byte is what is given.
    tick(statistics, 1);
    named<QCheckBox>(form, "m_pCheckBoxDefault")->setChecked(true);
    // 0xBEEF stepped once becomes 0xBEF0.
    named<IntegerOutput>(form, "m_piIntegerOutputConfCRC")->stepBy(1);
    form.m_pButtonOKClick();
    const Header values = header();
    EXPECT_EQ(values.group, 3);
    EXPECT_EQ(values.selection, 0x05);
    EXPECT_EQ(values.crc, 0xBEF0);
    EXPECT_EQ(values.count, 1);
    EXPECT_TRUE(values.isDefault);
}

TEST_F(TrafficDataTest, LocationsByAlgorithmParameters)
{
    struct Row {
        const char* name;
        std::vector<std::uint8_t> parameters;
        std::uint8_t group;
        std::uint8_t selection;
        QStringList locations;
        std::vector<std::pair<int, int>> siteLanes;
    };
    // Byte 6 at 1, with eight parameters, lists one location per lane. Otherwise each counting
    // site is one location with lane 15 for all lanes. A group byte of 0 reads back as 1, and with
    // seven parameters both group and selection read back 0.
    const std::vector<Row> rows = {
        {"per lane, group 0 taken as 1",
         {0x0F, 0x00, 0, 0, 0, 0, 1, 0},
         1,
         0x0F,
         {"Site 1, Lane 1", "Site 1, Lane 2", "Site 1, Lane 3", "Site 2, Lane 1", "Site 2, Lane 2"},
         {{1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 2}}},
        {"all lanes",
         {0x01, 0x07, 0, 0, 0, 0, 0, 0},
         7,
         0x01,
         {"SITE 1, ALL LANES", "SITE 2, ALL LANES"},
         {{1, 15}, {2, 15}}},
        {"other length",
         {0x0F, 0x07, 0, 0, 0, 0, 1},
         0,
         0,
         {"SITE 1, ALL LANES", "SITE 2, ALL LANES"},
         {{1, 15}, {2, 15}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        form.setValues(Timestamp(1, 2, 3), 0, twoSites(),
                       SiteControlData(ByteSequence{0x04, 0x04, 0x04, 0x04}),
                       trafficAlgorithm(row.parameters));
        EXPECT_EQ(itemsOf(named<QComboBox>(form, "m_pComboBoxLocation")), row.locations);
        EXPECT_TRUE(named<QLabel>(form, "m_pLabelWarning")->text().isEmpty());
        EXPECT_TRUE(named<QTabWidget>(form, "m_pPageControlTrafficData")->isTabVisible(1));
        EXPECT_FALSE(named<QPushButton>(form, "m_pButtonApply")->isHidden());
        EXPECT_TRUE(named<QPushButton>(form, "m_pButtonClose")->isHidden());
        form.m_pButtonOKClick();
        // Start values 0xEE and true are overwritten, which shows that getValues writes group,
        // selection and the default flag.
        const Header values = header({0xEE, 0xEE, 0, 0, true});
        EXPECT_EQ(values.group, row.group);
        EXPECT_EQ(values.selection, row.selection);
        EXPECT_EQ(values.count, static_cast<std::int32_t>(row.siteLanes.size()));
        EXPECT_FALSE(values.isDefault);
        for (std::size_t i = 0; i < row.siteLanes.size(); ++i) {
            const Location entry = location(static_cast<int>(i));
            EXPECT_EQ(entry.site, row.siteLanes[i].first) << i;
            EXPECT_EQ(entry.lane, row.siteLanes[i].second) << i;
        }
    }
}

TEST_F(TrafficDataTest, NothingToEditLeavesOnlyClose)
{
    struct Row {
        const char* name;
        std::vector<std::uint8_t> parameters;
        std::uint8_t trafficBits;
        const char* warning;
    };
    // 0x7B is every bit but 0x04, so neither site counts traffic. An empty parameter list leaves
    // the algorithm undefined.
    const std::vector<Row> rows = {
        {"no algorithm", {}, 0x04, "TRAFFIC DATA ALGORITHM IS UNDEFINED."},
        {"no counting site", {1, 1, 0, 0, 0, 0, 0, 0}, 0x7B, "NO TRAFFIC COUNTING SITES DEFINED."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        form.setValues(Timestamp(1, 2, 3), 0, twoSites(),
                       SiteControlData(ByteSequence{row.trafficBits, row.trafficBits, 0, 0}),
                       trafficAlgorithm(row.parameters));
        EXPECT_EQ(named<QLabel>(form, "m_pLabelWarning")->text(), QString::fromLatin1(row.warning));
        EXPECT_FALSE(named<QTabWidget>(form, "m_pPageControlTrafficData")->isTabVisible(1));
        for (const char* hidden : {"m_pButtonOK", "m_pButtonCancel", "m_pButtonApply"})
            EXPECT_TRUE(named<QPushButton>(form, hidden)->isHidden()) << hidden;
        EXPECT_FALSE(named<QPushButton>(form, "m_pButtonClose")->isHidden());
        EXPECT_FALSE(named<QCheckBox>(form, "m_pCheckBoxDefault")->isEnabled());
        // Location 0 is checked only in the no-counting-site case: nothing is written and site
        // stays -1.
        if (row.trafficBits != 0x04) {
            const Location none = location(0);
            EXPECT_TRUE(none.values.empty());
            EXPECT_EQ(none.site, -1);
        }
    }
}

TEST_F(TrafficDataTest, ApplyAndOkStoreTheChosenLocationOnly)
{
    auto* locations = named<QComboBox>(form, "m_pComboBoxLocation");
    form.setValues(Timestamp(1, 2, 3), 0, twoSites(),
                   SiteControlData(ByteSequence{0x04, 0x04, 0, 0}),
                   trafficAlgorithm({0x0F, 0x01, 0, 0, 0, 0, 0, 0}));
    ASSERT_EQ(locations->count(), 2);
    // Location 0 gets 10 to 16, and Apply stores them.
    enterValues(10);
    named<QPushButton>(form, "m_pButtonApply")->click();
    EXPECT_EQ(form.result(), 0) << "Apply keeps the dialog open";

    // Location 1 has nothing stored yet, so its displays show 0.
    choose(locations, 1);
    EXPECT_EQ(named<IntegerOutput>(form, kDisplays[0])->value(), 0);
    enterValues(50);
    // Not applied: lost when another location is chosen.
    choose(locations, 0);
    // Location 0 shows its applied occupancy, 10 + 6 = 16.
    EXPECT_EQ(named<IntegerOutput>(form, kDisplays[6])->value(), 16);
    choose(locations, 1);
    // Back on location 1, the unapplied 50s are gone.
    EXPECT_EQ(named<IntegerOutput>(form, kDisplays[0])->value(), 0);
    enterValues(20);
    // OK stores the values shown for the chosen location, here location 1, as Apply did for
    // location 0.
    named<QPushButton>(form, "m_pButtonOK")->click();
    EXPECT_EQ(form.result(), TFormTrafficData::kResultOk);

    EXPECT_EQ(location(0).values, std::vector<int>({10, 11, 12, 13, 14, 15, 16}));
    EXPECT_EQ(location(1).values, std::vector<int>({20, 21, 22, 23, 24, 25, 26}));

    // A new preparation forgets the values.
    form.setValues(Timestamp(1, 2, 3), 0, twoSites(),
                   SiteControlData(ByteSequence{0x04, 0x04, 0, 0}),
                   trafficAlgorithm({0x0F, 0x01, 0, 0, 0, 0, 0, 0}));
    // After the new setValues every stored value is 0, but the location still reads back.
    EXPECT_EQ(location(0).values, std::vector<int>(7, 0));
}

TEST_F(TrafficDataTest, LocationsStopAtSixteenAndValuesAt255)
{
    // Four sites of eight lanes, counted per lane: 32 locations, of which 16 have a record.
    const SiteParameters sites(ByteSequence{1, 1, 8, 1, 1, 8, 1, 1, 8, 1, 1, 8}, 4);
    form.setValues(Timestamp(1, 2, 3), 0, sites, SiteControlData(ByteSequence{4, 4, 4, 4}),
                   trafficAlgorithm({0x0F, 0x01, 0, 0, 0, 0, 1, 0}));
    auto* locations = named<QComboBox>(form, "m_pComboBoxLocation");
    EXPECT_EQ(locations->count(), TFormTrafficData::kMaxLocations);
    // Sixteen locations fill sites 1 and 2, at eight lanes each, so the last one listed is Site 2,
    // Lane 8.
    EXPECT_EQ(locations->itemText(15), QStringLiteral("Site 2, Lane 8"));
    EXPECT_EQ(named<QLabel>(form, "m_pLabelWarning")->text(),
              QStringLiteral(
                  "ONLY THE FIRST 16 LOCATIONS ARE OFFERED; FURTHER LOCATIONS ARE NOT LISTED."));
    // The cap only raises a warning, and OK stays available.
    EXPECT_FALSE(named<QPushButton>(form, "m_pButtonOK")->isHidden());

    for (const char* name : kDisplays) {
        auto* display = named<IntegerOutput>(form, name);
        // Every value display stops at 255 and clamps there.
        EXPECT_EQ(display->maximum(), 255) << name;
        display->setValue(255);
        display->stepBy(1);
        EXPECT_EQ(display->value(), 255) << name;
    }
    // Traffic values are shown in decimal, unlike the hex check value.
    EXPECT_EQ(named<IntegerOutput>(form, kDisplays[0])->text(), QStringLiteral("255"));
    choose(locations, 15);
    enterValues(200);
    form.m_pButtonOKClick();
    // One record for each listed location: 16, not the 32 found.
    EXPECT_EQ(header().count, 16);
    EXPECT_EQ(location(15).values, std::vector<int>({200, 201, 202, 203, 204, 205, 206}));
    // Indexes past the last record, or below 0, give nothing.
    EXPECT_TRUE(location(16).values.empty());
    EXPECT_EQ(location(16).site, -1) << "nothing written for a location that is not listed";
    EXPECT_TRUE(location(-1).values.empty());
}
