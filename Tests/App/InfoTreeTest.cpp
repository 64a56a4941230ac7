/*
 * Builds the info tree for each operating mode into an in-memory store and checks the resulting
 * nodes: root text and image, the link statistics lines, and the children under a chosen device.
 * Nodes are addressed by paths of child positions from the top, so {0, 1, 1} is the root's second
 * child's second child. Later tests change the model (connection, station status, statistics,
 * simulated devices) and check which nodes and images updates and rebuilds change. They also check
 * that null devices and an unloaded configuration leave the store untouched, and that the store's
 * own walk and delete work.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>
#include <tuple>
#include <vector>

#include "InfoTreeFixture.h"
#include "Protocol/Transponder/StationStatus.h"

using namespace infotree_test;
using Mode = OperatingMode;

namespace {

// Title of the root's first child, the link statistics section, in the serial HDLC modes.
const std::string kHdlc = "Communication Statistics - HDLC Frames";
// Same section title in the modes whose rows set ipLink, and in InstationOutstation even without
// it.
const std::string kIp = "Communication Statistics - IP Packets";
// Same section title in LccSimulation and InstationLcc.
const std::string kLapb = "Communication Statistics - LAPB Frames";
// Lines of a freshly built link statistics section, in the order Transmitted, Received, No
// Replies; the padding after each label puts the counts in one column.
const std::vector<std::string> kZeroLinkLines = {"Transmitted: 0", "Received:    0",
                                                 "No Replies:  0"};

}  // namespace

// ---- Builders: one row per mode of the main window's table.

TEST_F(InfoTreeTest, EachModeBuildsItsRootAndLayout)
{
    using Texts = std::vector<std::string>;
    // Title the tree is expected to give a transponder node in mode m.
    auto tpr = [](Transponder* t, Mode m) { return t->getConnectionText(m); };
    // Title expected for outstation a of transponder 5 in mode m.
    auto out = [this](std::uint8_t a, Mode m) { return os(t5(), a)->getConnectionText(m); };
    // One expectation per build. An empty root skips the root checks and an empty devicePath skips
    // the device check, so a row can check only a deeper branch of a mode covered by an earlier
    // row.
    struct Row {
        Mode mode;
        bool ipLink;
        std::string root;
        int rootImage;
        Texts rootChildren;
        // Child positions from the top; the first 0 is the root, so {0, 1} is the root's second
        // child.
        std::vector<int> devicePath;
        Texts deviceChildren;
    };
    const std::string lccName = m_lcc.getName();
    const std::string office = m_lcc.getControlOfficeName();
    // Children of a full outstation branch, shared by the rows that check one.
    const Texts outstationMaster = {"Algorithm Parameters", "Configuration Data", "Dynamic Data"};
    // InstationLcc shows how the paths nest: {0, 1} is the LCC, its child 2 is transponder 5, and
    // that node's child 1 is outstation 1, hence {0, 1, 2, 1}.
    const std::vector<Row> rows = {
        {Mode::LccTransponder,
         false,
         "LCC " + lccName,
         16,
         {kHdlc, tpr(t5(), Mode::LccTransponder), tpr(t200(), Mode::LccTransponder)},
         {0, 1},
         {kHdlc, "Dynamic Data", out(1, Mode::LccTransponder), out(2, Mode::LccTransponder)}},
        {Mode::LccTransponder, false, "", 0, {}, {0, 1, 2}, outstationMaster},
        {Mode::HdlcMonitor,
         false,
         "LCC " + lccName,
         16,
         {kHdlc, tpr(t5(), Mode::HdlcMonitor), tpr(t200(), Mode::HdlcMonitor)},
         {0, 1, 2},
         {kHdlc, "Algorithm Parameters", "Configuration Data", "Dynamic Data"}},
        {Mode::TransponderOutstation,
         false,
         "Transponder: " + t5()->getName(),
         11,
         {kHdlc, out(1, Mode::TransponderOutstation), out(2, Mode::TransponderOutstation)},
         {0, 1},
         {kHdlc, "Algorithm Parameters", "Configuration Data", "Dynamic Data"}},
        {Mode::Oal,
         false,
         "Transponder: " + t5()->getName(),
         11,
         {kHdlc, out(1, Mode::Oal), out(2, Mode::Oal)},
         {0, 1},
         {kHdlc, "Algorithm Parameters", "Configuration Data", "Dynamic Data"}},
        {Mode::OutstationSimulation,
         false,
         "Transponder: " + t5()->getName(),
         11,
         {kHdlc, out(1, Mode::OutstationSimulation), out(2, Mode::OutstationSimulation)},
         {0, 1},
         {kHdlc, "Dynamic Data", "Status Data"}},
        {Mode::OutstationSimulationIp,
         true,
         "INSTATION: 1.2.3.4",
         24,
         {kIp, out(1, Mode::OutstationSimulationIp), out(2, Mode::OutstationSimulationIp)},
         {0, 1},
         {kIp, "Dynamic Data", "Status Data"}},
        {Mode::TransponderSimulation,
         false,
         "LCC " + lccName,
         16,
         {kHdlc, tpr(t5(), Mode::TransponderSimulation), tpr(t200(), Mode::TransponderSimulation)},
         {0, 1},
         {kHdlc, "Dynamic Data", "Status Data"}},
        {Mode::LccSimulation,
         false,
         "Instation " + office,
         24,
         {kLapb, m_lcc.getConnectionText(Mode::LccSimulation)},
         {0, 1},
         {kLapb, "Dynamic Data", "Status Data"}},
        {Mode::InstationOutstation,
         true,
         "INSTATION: " + localHost(),
         24,
         {kIp, out(1, Mode::InstationOutstation), out(2, Mode::InstationOutstation)},
         {0, 1},
         {kIp, "Algorithm Parameters", "Configuration Data", "Dynamic Data"}},
        {Mode::InstationOutstation, false, "INSTATION: " + localHost(), 24, {kIp}, {}, {}},
        {Mode::IpMonitor,
         true,
         "INSTATION: " + localHost(),
         24,
         {kIp, out(1, Mode::IpMonitor), out(2, Mode::IpMonitor)},
         {0, 2},
         {kIp, "Algorithm Parameters", "Configuration Data", "Dynamic Data"}},
        {Mode::InstationLcc,
         false,
         "Instation " + office,
         24,
         {kLapb, m_lcc.getConnectionText(Mode::InstationLcc)},
         {0, 1},
         {kLapb, "Dynamic Data", tpr(t5(), Mode::InstationLcc), tpr(t200(), Mode::InstationLcc)}},
        {Mode::InstationLcc,
         false,
         "",
         0,
         {},
         {0, 1, 2},
         {"Dynamic Data", out(1, Mode::InstationLcc), out(2, Mode::InstationLcc)}},
        {Mode::InstationLcc, false, "", 0, {}, {0, 1, 2, 1}, outstationMaster},
        {Mode::InstationLccIp,
         true,
         "Instation " + localHost(),
         24,
         {kIp, m_lcc.getConnectionText(Mode::InstationLccIp)},
         {0, 1},
         {kIp, "Dynamic Data", tpr(t5(), Mode::InstationLccIp), tpr(t200(), Mode::InstationLccIp)}},
    };
    // Each row calls enter again, so every row starts from a fresh build rather than from the
    // previous row's tree.
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.mode));
        SCOPED_TRACE(row.ipLink);
        // Each enter must add exactly one build and leave the build depth at zero.
        const int buildsBefore = m_store.builds();
        enter(row.mode, row.ipLink, "1.2.3.4");
        EXPECT_EQ(m_store.builds(), buildsBefore + 1);
        EXPECT_EQ(m_store.buildDepth(), 0);
        // Every mode has a single top-level node; the ASSERT stops the row before at({0}) reads a
        // missing node.
        ASSERT_EQ(m_store.childCount(nullptr), 1);
        InfoNode root = at({0});
        EXPECT_EQ(m_tree.rootNode(), root);
        if (!row.root.empty()) {
            EXPECT_EQ(m_store.text(root), row.root);
            EXPECT_EQ(m_store.image(root), row.rootImage);
            EXPECT_EQ(m_store.selectedImage(root), row.rootImage);
            EXPECT_TRUE(m_store.isExpanded(root));
            EXPECT_EQ(childTexts(root), row.rootChildren);
            // The link statistics section is the root's first child in every mode with a root
            // check.
            EXPECT_EQ(m_tree.linkStatisticsNode(), at({0, 0}));
            EXPECT_EQ(childTexts(at({0, 0})), kZeroLinkLines);
            // The section and each of its three lines carry image 15.
            EXPECT_EQ(childImages(at({0, 0})), (std::vector<int>{15, 15, 15}));
            EXPECT_EQ(image({0, 0}), 15);
        }
        if (!row.devicePath.empty()) {
            InfoNode device = nullptr;
            // Starts from nullptr, the top level, and stops the row at the first position that has
            // no child.
            for (int position : row.devicePath) {
                device = m_store.child(device, position);
                ASSERT_NE(device, nullptr);
            }
            EXPECT_EQ(childTexts(device), row.deviceChildren);
        }
    }
}

// Transponders 5 and 200 hang at root positions 1 and 2 in the LCC tree, and the address check
// returns 0 there.
TEST_F(InfoTreeTest, LccTreeGroupsAndStatisticsOfATransponder)
{
    enter(Mode::LccTransponder);
    EXPECT_EQ(m_tree.transponderNode(5), at({0, 1}));
    EXPECT_EQ(m_tree.transponderNode(200), at({0, 2}));
    EXPECT_EQ(m_tree.singleTransponderAddress(), 0);
    // Under a transponder the statistics section holds only the no-reply line.
    EXPECT_EQ(childTexts(at({0, 1, 0})), (std::vector<std::string>{"No Replies:  0"}));
    EXPECT_EQ(childTexts(at({0, 1, 1})),
              (std::vector<std::string>{"Fault Report", "Station Status"}));
    EXPECT_EQ(image({0, 1, 1}), 8);
    // The groups show the model's lines.
    EXPECT_EQ(text({0, 1, 1, 0, 0}), line([&](std::string& s) { return t5()->getMainsText(s); }));
    EXPECT_EQ(text({0, 1, 1, 1, 5, 3}),
              line([&](std::string& s) { return t5()->getLinkRetriesThresholdText(3, s); }));
    EXPECT_EQ(text({0, 1, 1, 1, 6, 7}),
              line([&](std::string& s) { return t5()->getRetriesCounterText(3, s); }));
    EXPECT_EQ(text({0, 1, 1, 1, 8}),
              line([&](std::string& s) { return t5()->getStoresTypeNumberText(s); }));
    // Station Status has nine groups, so child 8 is the last.
    EXPECT_EQ(m_store.childCount(at({0, 1, 1, 1})), 9);

    // An IP link with all counters shows three lines under each transponder.
    m_tree.showLccTree(&m_lcc, true, false);
    EXPECT_EQ(text({0}), "LCC " + localHost());
    EXPECT_EQ(text({0, 0}), kIp);
    EXPECT_EQ(childTexts(at({0, 1, 0})), kZeroLinkLines);
    m_tree.showLccTree(&m_lcc, true, true);
    EXPECT_EQ(childTexts(at({0, 1, 0})), (std::vector<std::string>{"No Replies:  0"}));
}

// A full dotted address appears as given; both "1.2.3" and an empty peer give the root "INSTATION:
// peerhost".
TEST_F(InfoTreeTest, PeerTextOfTheOutstationSimulationRoot)
{
    enter(Mode::OutstationSimulationIp, true, "1.2.3.4");
    EXPECT_EQ(text({0}), "INSTATION: 1.2.3.4");
    enter(Mode::OutstationSimulationIp, true, "1.2.3");
    EXPECT_EQ(text({0}), "INSTATION: peerhost");
    enter(Mode::OutstationSimulationIp, true, "");
    EXPECT_EQ(text({0}), "INSTATION: peerhost");
}

// An LCC built only from the queue has no configuration; showing it must clear the previous tree
// and reset the root pointer.
TEST_F(InfoTreeTest, UnloadedConfigurationLeavesTheTreeEmptyAndUpdatesDoNothing)
{
    enter(Mode::LccTransponder);
    ASSERT_GT(m_store.size(), 0u);
    LCC empty(&m_window.queue);
    m_tree.showLccTree(&empty, false, false);
    EXPECT_EQ(m_store.size(), 0u);
    EXPECT_EQ(m_tree.rootNode(), nullptr);
    EXPECT_EQ(m_store.buildDepth(), 0);

    // With no tree, each update, title change and rebuild must find nothing and create no node.
    m_tree.updateLinkStatistics(1, 2, 3);
    m_tree.updateDeviceStatistics(5, 1, 2, 3, true);
    m_tree.updateTransponderTitle(t5(), false);
    m_tree.updateTransponderStationStatus(t5(), false);
    m_tree.updateTransponderFaultReport(t5(), false);
    m_tree.updateTransponderTime(t5());
    m_tree.updateLccTitle(&m_lcc);
    m_tree.rebuildLcc(&m_lcc);
    m_tree.rebuildTransponder(t5(), false);
    m_tree.updateOutstationTitle(os(t5(), 1), false);
    m_tree.updateExtendedStatus(os(t5(), 1), false);
    m_tree.updateIncidentData(os(t5(), 1), false, false);
    EXPECT_EQ(m_store.size(), 0u);

    // No device at all is no tree either.
    m_tree.showTransponderTree(nullptr, false);
    m_tree.showIpInstationLccTree(nullptr, true);
    EXPECT_EQ(m_store.size(), 0u);
}

// The store's full dump before and after must match, so no null device may add, change or remove a
// node.
TEST_F(InfoTreeTest, NullDevicesAreIgnored)
{
    enter(Mode::TransponderSimulation);
    const auto before = dump();
    m_tree.updateTransponderTitle(nullptr, false);
    m_tree.updateLccTitle(nullptr);
    m_tree.updateTransponderTime(nullptr);
    m_tree.updateLccTime(nullptr);
    m_tree.updateTransponderFaultReport(nullptr, false);
    m_tree.updateLccFaultReport(nullptr);
    m_tree.updateTransponderStationStatus(nullptr, false);
    m_tree.updateLccStationStatus(nullptr);
    m_tree.rebuildTransponder(nullptr, false);
    m_tree.rebuildLcc(nullptr);
    m_tree.addOutstationBranch(at({0}), nullptr, false);
    m_tree.addSimulatedOutstationBranch(at({0}), nullptr, false);
    m_tree.addSimulatedTransponderBranches(at({0}), nullptr);
    m_tree.updateOutstationTitle(nullptr, false);
    m_tree.updateOutstationTitleIfAny(nullptr, false);
    m_tree.updateDeviceModification(nullptr, false);
    m_tree.updateExtendedStatus(nullptr, false);
    m_tree.updateDeviceData(nullptr, false);
    m_tree.updateOutstationControl(nullptr, false);
    m_tree.updateOutstationTime(nullptr, false);
    m_tree.updateIncidentData(nullptr, false, true);
    m_tree.updateTrafficData(nullptr, false);
    m_tree.updateVehicleData(nullptr, false);
    EXPECT_EQ(dump(), before);
}

// The position callback receives gauge values only while import progress reporting is on.
TEST_F(InfoTreeTest, ImportGaugeRunsFrom30To100)
{
    std::vector<std::int32_t> positions;
    m_tree.setImportForm([&](std::int32_t position) { positions.push_back(position); });
    m_tree.setOperatingMode(Mode::TransponderSimulation);
    m_tree.showLccStatusTree(&m_lcc);
    EXPECT_TRUE(positions.empty());

    m_tree.setReportImportProgress(true);
    m_tree.showLccStatusTree(&m_lcc);
    // With reporting on, one build yields 254 non-decreasing positions from 30 to 100; element 126
    // is 65, halfway between 30 and 100.
    ASSERT_EQ(positions.size(), 254u);
    EXPECT_EQ(positions[0], 30);
    EXPECT_EQ(positions[126], 65);
    EXPECT_EQ(positions[253], 100);
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
}

// ---- Node operations

TEST_F(InfoTreeTest, ChildTextSetsTheImageOfItsState)
{
    // A node with no parent is a top-level node; its starting image 15 is overwritten by the first
    // case.
    InfoNode node = m_store.addChild(nullptr, "old", 15);
    struct Case {
        std::int32_t state;
        int image;
    };
    // The expected images: state 0 gives 8, states 1 and 7 give 9, and states 2, 3 and -1 give 10.
    for (const Case& c :
         {Case{0, 8}, Case{1, 9}, Case{2, 10}, Case{3, 10}, Case{-1, 10}, Case{1, 9}, Case{7, 9}}) {
        m_tree.setChildText(node, "line " + std::to_string(c.state), c.state);
        EXPECT_EQ(m_store.text(node), "line " + std::to_string(c.state));
        EXPECT_EQ(m_store.image(node), c.image) << c.state;
        EXPECT_EQ(m_store.selectedImage(node), c.image) << c.state;
    }
    // The last case left image 9, and state 1 also maps to 9, so the repaint count must not rise
    // even though the text changes.
    const int repaints = m_store.repaints();
    m_tree.setChildText(node, "same", 1);
    EXPECT_EQ(m_store.repaints(), repaints);  // nothing to redraw when the image stays
    // A null node must be ignored without a crash.
    m_tree.setChildText(nullptr, "nothing", 1);
}

TEST_F(InfoTreeTest, GroupImageIsTheWorstOfItsChildren)
{
    struct Case {
        std::vector<int> children;
        int group;
    };
    // 10 wins over everything; 8 wins over 9; other images such as 15, 0 or 3 do not count. With
    // no child or none of those, the group takes 9: {9, 15} gives 9 and {0, 3} gives 9.
    const std::vector<Case> cases = {{{9, 8, 10}, 10}, {{9, 8}, 8},   {{9, 15}, 9},
                                     {{}, 9},          {{10, 8}, 10}, {{0, 3}, 9}};
    for (const Case& c : cases) {
        InfoNode group = m_store.addChild(nullptr, "group", 3);
        for (int picture : c.children) {
            m_store.addChild(group, "child", picture);
        }
        m_tree.updateGroupImage(group);
        EXPECT_EQ(m_store.image(group), c.group);
        EXPECT_EQ(m_store.selectedImage(group), c.group);
    }
    // A null group must be ignored.
    m_tree.updateGroupImage(nullptr);
}

// ---- Statistics

TEST_F(InfoTreeTest, LinkStatisticsLines)
{
    enter(Mode::LccTransponder);
    // The arguments run received, transmitted, no replies: (5, 7, 0) shows Transmitted 7 and
    // Received 5.
    m_tree.updateLinkStatistics(5, 7, 0);
    EXPECT_EQ(childTexts(at({0, 0})),
              (std::vector<std::string>{"Transmitted: 7", "Received:    5", "No Replies:  0"}));
    // The largest 32-bit unsigned value must print in full, with no sign.
    m_tree.updateLinkStatistics(4294967295u, 1234567, 10);
    EXPECT_EQ(childTexts(at({0, 0})),
              (std::vector<std::string>{"Transmitted: 1234567", "Received:    4294967295",
                                        "No Replies:  10"}));
    // Updating the counts leaves the line images at 15.
    EXPECT_EQ(childImages(at({0, 0})), (std::vector<int>{15, 15, 15}));
}

TEST_F(InfoTreeTest, InstationLccShowsTheNoReplyCountUnderTheLccToo)
{
    // Both modes put the LCC at {0, 1}, with its own statistics section at {0, 1, 0} holding one
    // no-reply line.
    for (Mode mode : {Mode::InstationLcc, Mode::LccSimulation}) {
        enter(mode);
        EXPECT_EQ(m_tree.lccAddress(), m_lcc.getAddress());
        EXPECT_EQ(text({0, 1, 0, 0}), "No Replies:  0");
        // The no-reply count of 3 lands both in the link section's third line and in the LCC's own
        // line.
        m_tree.updateLinkStatistics(1, 2, 3);
        EXPECT_EQ(text({0, 0, 2}), "No Replies:  3");
        EXPECT_EQ(text({0, 1, 0, 0}), "No Replies:  3");
        // No device statistics of this kind in these trees.
        const auto before = dump();
        m_tree.updateDeviceStatistics(5, 9, 9, 9, true);
        m_tree.updateDeviceStatistics(1, 9, 9, 9, false);
        EXPECT_EQ(dump(), before);
    }
}

TEST_F(InfoTreeTest, DeviceStatisticsFindTheTransponderOrTheOutstation)
{
    // Single-transponder tree: the address is an outstation of that transponder.
    enter(Mode::InstationOutstation, true);
    // Arguments are address, no replies, transmitted, received and a flag: (2, 3, 100, 99, true)
    // fills outstation 2 at {0, 2} and leaves outstation 1 at zero.
    m_tree.updateDeviceStatistics(2, 3, 100, 99, true);
    EXPECT_EQ(childTexts(at({0, 2, 0})),
              (std::vector<std::string>{"Transmitted: 100", "Received:    99", "No Replies:  3"}));
    EXPECT_EQ(childTexts(at({0, 1, 0})), kZeroLinkLines);
    m_tree.updateDeviceStatistics(3, 1, 1, 1, true);  // no outstation 3: nothing
    // Only the no-reply line where that is all the node has.
    enter(Mode::TransponderOutstation);
    // Here the section has one line: with the flag set the transmitted count goes into it, and
    // with it clear the no-reply count does.
    m_tree.updateDeviceStatistics(1, 12, 0, 0, true);
    EXPECT_EQ(childTexts(at({0, 1, 0})), (std::vector<std::string>{"Transmitted: 0"}));
    m_tree.updateDeviceStatistics(1, 12, 0, 0, false);
    EXPECT_EQ(childTexts(at({0, 1, 0})), (std::vector<std::string>{"No Replies:  12"}));

    // LCC tree: the address is a transponder.
    enter(Mode::LccTransponder);
    // Only transponder 200's node changes; transponder 5 keeps its zero count.
    m_tree.updateDeviceStatistics(200, 6, 0, 0, false);
    EXPECT_EQ(childTexts(at({0, 2, 0})), (std::vector<std::string>{"No Replies:  6"}));
    EXPECT_EQ(childTexts(at({0, 1, 0})), (std::vector<std::string>{"No Replies:  0"}));
}

// ---- Transponder and LCC nodes

TEST_F(InfoTreeTest, TransponderTitleImageFollowsConnectionFaultAndMonitor)
{
    struct Case {
        Mode mode;
        bool fault;
        bool connected;
        bool responding;
        int image;
    };
    // Image per mode and state. LccTransponder without a fault: connected and responding 3,
    // connected only 1, not connected 0; with a fault 7, 5, 4. HdlcMonitor: 20, 21, 22 and 17, 18,
    // 19. The last row shows connection decides first: responding while not connected still gives
    // 0.
    const Case cases[] = {
        {Mode::LccTransponder, false, true, true, 3},
        {Mode::LccTransponder, false, true, false, 1},
        {Mode::LccTransponder, false, false, false, 0},
        {Mode::LccTransponder, true, true, true, 7},
        {Mode::LccTransponder, true, true, false, 5},
        {Mode::LccTransponder, true, false, false, 4},
        {Mode::HdlcMonitor, false, true, true, 20},
        {Mode::HdlcMonitor, false, true, false, 21},
        {Mode::HdlcMonitor, false, false, false, 22},
        {Mode::HdlcMonitor, true, true, true, 17},
        {Mode::HdlcMonitor, true, true, false, 18},
        {Mode::HdlcMonitor, true, false, false, 19},
        {Mode::LccTransponder, false, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << static_cast<int>(c.mode) << c.fault << c.connected << c.responding);
        enter(c.mode);
        t5()->setConnected(c.connected);
        t5()->setResponding(c.responding);
        if (c.fault) {
            // The title reads the status container's image, so setting it to 10 is enough to mark
            // the fault.
            m_store.setImage(at({0, 1, 1}), 10);  // the status container shows a fault
        }
        m_tree.updateTransponderTitle(t5(), false);
        // The title text is also rewritten to the transponder's connection text for the mode.
        EXPECT_EQ(text({0, 1}), t5()->getConnectionText(c.mode));
        EXPECT_EQ(image({0, 1}), c.image);
        EXPECT_EQ(m_store.selectedImage(at({0, 1})), c.image);
    }
}

TEST_F(InfoTreeTest, StationStatusFaultShowsInTheTitleUntilItClears)
{
    // faulty and healthy share the CRC and differ only in bit 0x40 of byte 1 and bit 0x10 of byte
    // 2.
    StationStatus faulty;
    faulty.setConfigurationCrc(0x12, 0x34);
    faulty.setStatusByte1(0x08 | 0x40);
    faulty.setStatusByte2(0x01 | 0x02 | 0x08 | 0x10 | 0x20);
    StationStatus healthy;
    healthy.setConfigurationCrc(0x12, 0x34);
    healthy.setStatusByte1(0x08);
    healthy.setStatusByte2(0x01 | 0x02 | 0x08 | 0x20);
    // Each tuple holds the mode, the title image with the fault, and the title image once it
    // clears.
    for (const auto& [mode, alert, plain] :
         {std::tuple{Mode::LccTransponder, 7, 3}, std::tuple{Mode::HdlcMonitor, 17, 20}}) {
        enter(mode);
        t5()->setConnected(true);
        t5()->setResponding(true);
        receiveStationStatus(faulty);
        m_tree.updateTransponderStationStatus(t5(), false);
        // The fault marks the Station Status group and its container with 10, which in turn gives
        // the title its alert image.
        EXPECT_EQ(image({0, 1, 1, 1}), 10);
        EXPECT_EQ(image({0, 1, 1}), 10);
        EXPECT_EQ(image({0, 1}), alert);
        EXPECT_EQ(text({0, 1, 1, 1, 4}),
                  line([&](std::string& s) { return t5()->getFaultsText(s); }));
        EXPECT_EQ(image({0, 1, 1, 1, 5}), 10);  // link 2 retries threshold exceeded

        // The status clears: the groups re-aggregate and the title loses its alert.
        receiveStationStatus(healthy);
        m_tree.updateTransponderStationStatus(t5(), false);
        // The container must drop its 10 once no group below it has one, and the title follows.
        EXPECT_NE(image({0, 1, 1}), 10);
        EXPECT_EQ(image({0, 1}), plain);
    }
}

TEST_F(InfoTreeTest, StatusContainerPositionDependsOnTheMode)
{
    StationStatus faulty;
    faulty.setStatusByte2(0x01 | 0x02 | 0x08 | 0x10 | 0x20);
    // The status arrives before any build, so each mode's build must pick the faults up from the
    // model.
    receiveStationStatus(faulty);
    const std::string faults = line([&](std::string& s) { return t5()->getFaultsText(s); });
    struct Case {
        Mode mode;
        std::vector<int> transponder;
        int container;
        std::string name;
    };
    // The container is the third child of the transponder in TransponderSimulation, the second in
    // LccTransponder, and the first under transponder 5 at {0, 1, 2} in InstationLcc.
    const Case cases[] = {
        {Mode::TransponderSimulation, {0, 1}, 2, "Status Data"},
        {Mode::LccTransponder, {0, 1}, 1, "Dynamic Data"},
        {Mode::InstationLcc, {0, 1, 2}, 0, "Dynamic Data"},
    };
    for (const Case& c : cases) {
        enter(c.mode);
        InfoNode node = nullptr;
        for (int position : c.transponder) {
            node = m_store.child(node, position);
        }
        InfoNode container = m_store.child(node, c.container);
        ASSERT_NE(container, nullptr);
        EXPECT_EQ(m_store.text(container), c.name);
        EXPECT_EQ(m_store.text(m_store.child(m_store.child(container, 1), 4)), faults);
        EXPECT_EQ(m_store.image(container), 10);
    }
}

TEST_F(InfoTreeTest, UpdateTimeWithAndWithoutItsLine)
{
    enter(Mode::LccSimulation);
    const std::string stamp = line([&](std::string& s) { return m_lcc.getTimestampText(s); });
    std::string ignored;
    // The expected image is 8 plus the timestamp getter's result as an int, so a result of 1 gives
    // 9.
    const int expected = 8 + static_cast<int>(m_lcc.getTimestampText(ignored));
    m_tree.updateLccTime(&m_lcc);
    EXPECT_EQ(text({0, 1, 1, 0}), "Update Time");
    EXPECT_EQ(text({0, 1, 1, 0, 0}), stamp);
    // The image spreads from the timestamp line up to Update Time and to its container.
    EXPECT_EQ(image({0, 1, 1, 0, 0}), expected);
    EXPECT_EQ(image({0, 1, 1, 0}), expected);
    EXPECT_EQ(image({0, 1, 1}), expected);

    // Without its line the Update Time group cannot take the getter's image and falls back to 9,
    // as does its container.
    m_store.deleteNode(at({0, 1, 1, 0, 0}));
    m_tree.updateLccTime(&m_lcc);
    EXPECT_EQ(image({0, 1, 1, 0}), 9);
    EXPECT_EQ(image({0, 1, 1}), 9);
}

TEST_F(InfoTreeTest, RebuildLccKeepsItsOwnChildrenAndAddsSimulatedTranspondersInOrder)
{
    enter(Mode::LccSimulation);
    // Before the simulated transponders exist, the LCC node has only its section and two groups.
    EXPECT_EQ(m_store.childCount(at({0, 1})), 3);
    simulateTransponders();
    m_tree.rebuildLcc(&m_lcc);
    const auto sim5 = m_lcc.getSimTransponder(5);
    const auto sim200 = m_lcc.getSimTransponder(200);
    // The rebuild keeps the LCC's own three children first and appends simulated transponders 5
    // and 200 after them in that order.
    ASSERT_EQ(m_store.childCount(at({0, 1})), 5);
    EXPECT_EQ(text({0, 1, 0}), kLapb);
    EXPECT_EQ(text({0, 1, 1}), "Dynamic Data");
    EXPECT_EQ(text({0, 1, 2}), "Status Data");
    EXPECT_EQ(text({0, 1, 3}), sim5->getConnectionText(Mode::LccSimulation));
    EXPECT_EQ(text({0, 1, 4}), sim200->getConnectionText(Mode::LccSimulation));
    EXPECT_EQ(m_tree.transponderNode(5), at({0, 1, 3}));
    EXPECT_EQ(childTexts(at({0, 1, 3})), (std::vector<std::string>{"Dynamic Data", "Status Data"}));
    EXPECT_EQ(childTexts(at({0, 1, 3, 0})), (std::vector<std::string>{"Update Time"}));
    EXPECT_EQ(childTexts(at({0, 1, 3, 1})),
              (std::vector<std::string>{"Fault Report", "Station Status"}));
    EXPECT_EQ(text({0, 1, 3, 0, 0, 0}),
              line([&](std::string& s) { return sim5->getTimestampText(s); }));

    // Again: the transponder nodes are replaced, not added twice.
    m_tree.rebuildLcc(&m_lcc);
    EXPECT_EQ(m_store.childCount(at({0, 1})), 5);
    EXPECT_EQ(m_tree.transponderNodeCount(), 2u);

    // A simulated transponder's reset brings its simulated outstations, after its own children.
    sim5->refresh();
    sim5->setSimConnected(true);
    // Site data for outstation 1 makes the simulator create that outstation, which the next
    // rebuild must show.
    sim5->processSimMessage(
        *configuration_test::received<SimSiteData>(configuration_test::siteDataBytes({1})), 7, 3,
        false);
    ASSERT_NE(sim5->getSimOutstation(1), nullptr);
    m_tree.rebuildTransponder(sim5.get(), false);
    // The outstation branch follows the transponder's two groups, at {0, 1, 3, 2}.
    ASSERT_EQ(m_store.childCount(at({0, 1, 3})), 3);
    EXPECT_EQ(m_tree.outstationNode({5, 1}), at({0, 1, 3, 2}));
    EXPECT_EQ(childTexts(at({0, 1, 3, 2})),
              (std::vector<std::string>{"Dynamic Data", "Status Data"}));
}

TEST_F(InfoTreeTest, RebuildTransponderReplacesItsOutstationsUnlessImporting)
{
    enter(Mode::TransponderSimulation);
    EXPECT_EQ(m_store.childCount(at({0, 1})), 3);
    simulateOutstations();

    // While import progress is being reported, rebuilding a transponder leaves its children as
    // they were and only refreshes its title.
    m_tree.setReportImportProgress(true);
    m_tree.rebuildTransponder(t5(), false);
    EXPECT_EQ(m_store.childCount(at({0, 1})), 3);
    EXPECT_EQ(text({0, 1}), t5()->getConnectionText(Mode::TransponderSimulation));

    m_tree.setReportImportProgress(false);
    m_tree.rebuildTransponder(t5(), false);
    // With reporting off, simulated outstations 1 and 2 follow the transponder's three children at
    // positions 3 and 4.
    ASSERT_EQ(m_store.childCount(at({0, 1})), 5);
    EXPECT_EQ(text({0, 1, 3}),
              t5()->getSimOutstation(1)->getConnectionText(Mode::TransponderSimulation));
    EXPECT_EQ(m_tree.outstationNode({5, 1}), at({0, 1, 3}));
    EXPECT_EQ(m_tree.outstationNode({5, 2}), at({0, 1, 4}));
    EXPECT_EQ(childTexts(at({0, 1, 3})), (std::vector<std::string>{"Dynamic Data", "Status Data"}));
    // A second rebuild replaces the outstations instead of adding them again, so the counts stay
    // at 5 children and 2 outstation nodes.
    m_tree.rebuildTransponder(t5(), false);
    EXPECT_EQ(m_store.childCount(at({0, 1})), 5);
    EXPECT_EQ(m_tree.outstationNodeCount(), 2u);
}

TEST_F(InfoTreeTest, SimulatedOutstationBranchLayout)
{
    enter(Mode::OutstationSimulation);
    EXPECT_EQ(childTexts(at({0, 1, 0})), (std::vector<std::string>{"No Replies:  0"}));
    EXPECT_EQ(childTexts(at({0, 1, 1})),
              (std::vector<std::string>{"Device Data", "Outstation Control", "Update Time"}));
    // Device Data has seven groups; the counts below pin the sizes of several of them so a changed
    // layout shows up here.
    EXPECT_EQ(m_store.childCount(at({0, 1, 1, 0})), 7);
    EXPECT_EQ(m_store.childCount(at({0, 1, 1, 0, 0})), 8);
    EXPECT_EQ(m_store.childCount(at({0, 1, 1, 0, 1})), 7);
    EXPECT_EQ(m_store.childCount(at({0, 1, 1, 0, 2})), 20);
    EXPECT_EQ(m_store.childCount(at({0, 1, 1, 0, 6})), 3);
    EXPECT_EQ(m_store.childCount(at({0, 1, 1, 1})), 4);
    EXPECT_EQ(m_store.childCount(at({0, 1, 1, 1, 3})), 7);
    std::vector<std::string> status = {
        "Device Modification", "Extended Status", "Site 1", "Site 2", "Site 3", "Site 4"};
    // Status Data holds Device Modification, Extended Status and one node per site, four sites
    // here.
    EXPECT_EQ(childTexts(at({0, 1, 2})), status);
    EXPECT_EQ(m_store.childCount(at({0, 1, 2, 5})), 6);  // no vehicle data on this side
    EXPECT_EQ(m_store.childCount(at({0, 1, 2, 1})), 12);
    // The refreshes replaced every "X" with the model's lines.
    for (const std::string& entry : dump()) {
        EXPECT_EQ(entry.find(" X #"), std::string::npos) << entry;
    }
    const DynamicOutstation* o = os(t5(), 1);
    // Configuration group 1 takes its title from the model, not a fixed label.
    EXPECT_EQ(text({0, 1, 1, 0, 1}),
              line([&](std::string& s) { return o->getCommonConfigurationTitle(s); }));
    EXPECT_EQ(text({0, 1, 1, 1, 2, 6}),
              line([&](std::string& s) { return o->getHiocc2Text(2, s); }));
    EXPECT_EQ(text({0, 1, 1, 2, 0}), line([&](std::string& s) { return o->getTimestampText(s); }));
}

// ---- The in-memory store and the walk

TEST(MemoryInfoTreeTest, WalkGivesDisplayOrderWithDepthsAndDeleteTakesTheBranch)
{
    // A store used directly, with no tree builder, to check its own primitives.
    MemoryInfoTree store;
    InfoNode root = store.addChild(nullptr, "root", 16);
    InfoNode a = store.addChild(root, "a", 8);
    store.addChild(a, "a1", 9);
    store.addChild(root, "b", 10);
    std::vector<std::string> lines;
    auto walk = [&] {
        lines.clear();
        // The walk visits nodes in display order, each parent before its children, and passes the
        // depth from 0 at the top.
        walkInfoTree(store, [&](int depth, const std::string& text, int image) {
            lines.push_back(std::to_string(depth) + " " + text + " " + std::to_string(image));
        });
        return lines;
    };
    EXPECT_EQ(walk(), (std::vector<std::string>{"0 root 16", "1 a 8", "2 a1 9", "1 b 10"}));
    // Positions past the end or below zero give nullptr rather than a node.
    EXPECT_EQ(store.child(root, 2), nullptr);
    EXPECT_EQ(store.child(root, -1), nullptr);
    // Deleting a node takes its whole branch: a and a1 go, leaving two nodes.
    store.deleteNode(a);
    EXPECT_EQ(walk(), (std::vector<std::string>{"0 root 16", "1 b 10"}));
    EXPECT_EQ(store.size(), 2u);
    // After clear the walk visits nothing.
    store.clear();
    EXPECT_TRUE(walk().empty());
}
