/*
 * Tests the outstation branches of the information tree. It covers the configuration and dynamic
 * groups each mode builds, and the images chosen for groups and outstation titles as link and
 * status change. It also checks that incident, traffic and vehicle updates rewrite only the nodes
 * of the outstation and site they concern. Each test enters a mode through the fixture, then
 * compares node texts and images found by child-index paths, or compares whole dumps taken before
 * and after an update.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InfoTreeFixture.h"
#include "Protocol/Records/ExtendedStatus.h"
#include "Utility/Timestamp.h"

using namespace infotree_test;
using Mode = OperatingMode;

namespace {

// The lines of one subtree of a dump: the line at the index and every deeper line after it.
std::vector<std::string> subtree(const std::vector<std::string>& lines, std::size_t index)
{
    // Depth is the number of leading spaces on a dump line. The loop stops at the first later line
    // that is no deeper than the starting line. For example, from "  Site 1 #8" it takes the lines
    // with three or more spaces, up to the next two-space line.
    auto depth = [](const std::string& line) { return line.find_first_not_of(' '); };
    std::vector<std::string> part{lines.at(index)};
    for (std::size_t i = index + 1; i < lines.size() && depth(lines[i]) > depth(lines[index]);
         ++i) {
        part.push_back(lines[i]);
    }
    return part;
}

}  // namespace

// ---- Master-side outstation branch

TEST_F(InfoTreeTest, ConfigurationDataOfAnOutstation)
{
    // Under transponder 5 in this mode, outstation 1 is child 1. Its children at indexes 0 to 3
    // are statistics, algorithm parameters, configuration data and dynamic data.
    enter(Mode::TransponderOutstation);
    // Outstation 1: two sites, loops 1 to 4 defined.
    EXPECT_EQ(text({0, 1, 1}), "Algorithm Parameters");
    // The algorithm parameters group shows eight lines, each with image 12.
    EXPECT_EQ(childImages(at({0, 1, 1})), std::vector<int>(8, 12));
    EXPECT_EQ(text({0, 1, 1, 2}),
              t5()->getStaticOutstation(1)->getAlgorithmParameters().getText(2));
    EXPECT_EQ(image({0, 1, 2}), 13);
    EXPECT_EQ(
        childTexts(at({0, 1, 2})),
        (std::vector<std::string>{"Common", "Loop configuration: Two sites", "Site 1", "Site 2"}));
    EXPECT_EQ(childImages(at({0, 1, 2, 0})), std::vector<int>(7, 13));
    // Loop configuration lists one line per defined loop: four for outstation 1, whose line for
    // loop 3 is compared with the static model's text.
    EXPECT_EQ(m_store.childCount(at({0, 1, 2, 1})), 4);
    const StaticOutstation* configured = t5()->getStaticOutstation(1);
    EXPECT_EQ(text({0, 1, 2, 1, 3}), configured->getLoopConfiguration().getLoopText(3));
    EXPECT_EQ(childTexts(at({0, 1, 2, 2})),
              (std::vector<std::string>{configured->getSiteParameters().getLoopSpacingText(1),
                                        configured->getSiteParameters().getLoopLengthText(1),
                                        configured->getSiteParameters().getNumberOfLanesText(1),
                                        "Default Site Control: None"}));
    EXPECT_EQ(text({0, 1, 2, 3, 3}),
              "Default Site Control: Incident Detection (HIOCC1), Incident Detection (HIOCC2)");
    // Dynamic data always has the four sites, whatever the configuration says.
    EXPECT_EQ(childTexts(at({0, 1, 3})),
              (std::vector<std::string>{"Device Modification", "Extended Status", "Site 1",
                                        "Site 2", "Site 3", "Site 4"}));
    // Sites begin at index 2, after Device Modification and Extended Status, so index 5 is Site 4,
    // with six groups.
    EXPECT_EQ(m_store.childCount(at({0, 1, 3, 5})), 6);

    // Outstation 2: only loops 26 and 31 are defined, beyond the twenty shown.
    EXPECT_EQ(text({0, 2, 2, 1}), "Loop configuration: Far loops");
    // Outstation 2's loops 26 and 31 lie past the twenty loops the node shows, so the node has no
    // children.
    EXPECT_EQ(m_store.childCount(at({0, 2, 2, 1})), 0);
    EXPECT_EQ(text({0, 2, 2, 2, 3}),
              "Default Site Control: Incident Detection (HIOCC1), "
              "Flow Threshold, Traffic Data, Speed Threshold, Vehicle "
              "Presence, Reset Faulty Detectors, Incident Detection (HIOCC2)");
}

TEST_F(InfoTreeTest, StatisticsNodeOfAnOutstationByLink)
{
    enter(Mode::InstationOutstation, true);
    // Over the IP link, the statistics node counts transmitted and received messages as well as no
    // replies; on the transponder link it shows no replies only, with image 15.
    EXPECT_EQ(childTexts(at({0, 1, 0})),
              (std::vector<std::string>{"Transmitted: 0", "Received:    0", "No Replies:  0"}));
    enter(Mode::TransponderOutstation);
    EXPECT_EQ(childTexts(at({0, 1, 0})), (std::vector<std::string>{"No Replies:  0"}));
    EXPECT_EQ(childImages(at({0, 1, 0})), (std::vector<int>{15}));
}

TEST_F(InfoTreeTest, VehicleDataGroupOnlyOnTheOalLinks)
{
    for (Mode mode : {Mode::Oal, Mode::IpOal}) {
        enter(mode, true);
        // Site 1 is index 2 under dynamic data, and its vehicle data group sits at index 6. The
        // group has a timestamp line and then lanes 0 to 7 at indexes 1 to 8.
        InfoNode group = at({0, 1, 3, 2, 6});
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(m_store.text(group), "Latest Vehicle Data");
        EXPECT_EQ(childTexts(group),
                  (std::vector<std::string>{"Timestamp: Unknown", "Lane: 0 (Hardshoulder)",
                                            "Lane: 1", "Lane: 2", "Lane: 3", "Lane: 4", "Lane: 5",
                                            "Lane: 6", "Lane: 7"}));
        EXPECT_EQ(
            childTexts(at({0, 1, 3, 2, 6, 8})),
            (std::vector<std::string>{"Speed: Unknown", "Length: Unknown", "Headway: Unknown"}));
        EXPECT_EQ(image({0, 1, 3, 2, 6}), 8);
    }
    enter(Mode::InstationOutstation, true);
    // Without the OAL vehicle group, site 1 keeps six groups.
    EXPECT_EQ(m_store.childCount(at({0, 1, 3, 2})), 6);
}

// ---- Outstation title and status

TEST_F(InfoTreeTest, ExtendedStatusBeforeAndAfterAFaultyLoop)
{
    enter(Mode::TransponderOutstation);
    DynamicOutstation* o = os(t5(), 1);
    InfoNode group = at({0, 1, 3, 1});
    EXPECT_EQ(m_store.text(group), "Extended Status");
    EXPECT_EQ(m_store.image(group), 8);
    EXPECT_EQ(m_store.childCount(group), 12);
    // Before any status arrives, all twelve lines end in "Unknown" and have image 8.
    for (int i = 0; i < 12; ++i) {
        const std::string line = m_store.text(m_store.child(group, i));
        EXPECT_EQ(line.substr(line.size() - 7), "Unknown") << line;
        EXPECT_EQ(m_store.image(m_store.child(group, i)), 8) << line;
    }
    // The good-loops line at index 8 shows the same text the model's getter gives.
    EXPECT_EQ(text({0, 1, 3, 1, 8}), line([&](std::string& s) { return o->getOkLoopsText(s); }));

    ExtendedStatus status;
    status.setStatusBytes(0x00, 0x02);
    status.setLoopStatus(0, 0, 0, 0x10);  // loop 5 faulty
    status.setExceptionCode(0x01, 0x2C);
    status.setConfigurationCheck(0xAB, 0xCD);
    o->applyExtendedStatus(status, PrecisionTimestamp(1, 2, 3, 0));
    std::string okLoops;
    // With this status applied, the model rates the good-loops text Attention.
    ASSERT_EQ(o->getOkLoopsText(okLoops), InfoLineState::Attention);
    struct Case {
        bool connected;
        bool responding;
        int title;
    };
    // The group image, the line at index 9 and dynamic data show 10 in every case. The title image
    // follows the link instead: 7 when connected and responding, 5 when connected but not
    // responding, 4 when not connected.
    for (const Case& c : {Case{true, true, 7}, Case{true, false, 5}, Case{false, false, 4}}) {
        o->setConnected(c.connected);
        o->setResponding(c.responding);
        m_tree.updateExtendedStatus(o, false);
        EXPECT_EQ(image({0, 1, 3, 1}), 10);
        EXPECT_EQ(text({0, 1, 3, 1, 8}), okLoops);
        EXPECT_EQ(image({0, 1, 3, 1, 8}), 9);  // the good loops are good news
        EXPECT_EQ(image({0, 1, 3, 1, 9}), 10);
        EXPECT_EQ(image({0, 1, 3}), 10);
        EXPECT_EQ(image({0, 1}), c.title);
        EXPECT_EQ(text({0, 1}), o->getConnectionText(Mode::TransponderOutstation));
    }
}

TEST_F(InfoTreeTest, MonitorModesUseTheMagnifierImages)
{
    for (Mode mode : {Mode::HdlcMonitor, Mode::IpMonitor}) {
        enter(mode, true);
        // HDLC monitor: LCC tree, outstation under its transponder; IP monitor: under the root.
        const std::vector<int> path =
            mode == Mode::HdlcMonitor ? std::vector<int>{0, 1, 2} : std::vector<int>{0, 1};
        // Starting from the null node, child steps down from the root, following the path by hand.
        InfoNode node = nullptr;
        for (int position : path) {
            node = m_store.child(node, position);
        }
        ASSERT_NE(node, nullptr);
        DynamicOutstation* o = os(t5(), 1);
        o->setConnected(true);
        o->setResponding(true);
        m_tree.updateOutstationTitle(o, false);
        EXPECT_EQ(m_store.image(node), 20);
        // Setting image 10 on the outstation's last child moves the title from 20 to 17 on the
        // next update. Disconnecting then gives 19.
        m_store.setImage(m_store.child(node, m_store.childCount(node) - 1), 10);
        m_tree.updateOutstationTitleIfAny(o, false);
        EXPECT_EQ(m_store.image(node), 17);
        o->setConnected(false);
        m_tree.updateOutstationTitle(o, false);
        EXPECT_EQ(m_store.image(node), 19);
    }
}

TEST_F(InfoTreeTest, SimulationLayoutGroupsAndWhatReachesTheTitle)
{
    enter(Mode::OutstationSimulation);
    DynamicOutstation* o = os(t5(), 1);
    EXPECT_EQ(text({0, 1, 1, 2}), "Update Time");
    EXPECT_EQ(image({0, 1, 1, 2}), 8);
    EXPECT_EQ(image({0, 1, 1, 0}), 8);
    EXPECT_EQ(text({0, 1, 1, 0}), "Device Data");
    EXPECT_EQ(text({0, 1, 1, 1}), "Outstation Control");

    // Setting the clock and updating the time fills the timestamp line and gives image 9 to both
    // the line and its Update Time group.
    o->setClock(Timestamp(23, 59, 58));
    m_tree.updateOutstationTime(o, false);
    EXPECT_EQ(text({0, 1, 1, 2, 0}), "Timestamp: 23:59:58");
    EXPECT_EQ(image({0, 1, 1, 2, 0}), 9);
    EXPECT_EQ(image({0, 1, 1, 2}), 9);

    // A fault in the child before the last does not reach the title; one in the last does.
    o->setConnected(true);
    o->setResponding(true);
    m_store.setImage(at({0, 1, 1}), 10);
    m_tree.updateOutstationTitle(o, false);
    EXPECT_EQ(image({0, 1}), 3);
    // Index 2 is the outstation's last child here, so image 10 on it changes the title from 3 to
    // 7.
    m_store.setImage(at({0, 1, 2}), 10);
    m_tree.updateOutstationTitle(o, false);
    EXPECT_EQ(image({0, 1}), 7);

    // A group that is missing still refreshes the container and the title.
    m_store.deleteNode(at({0, 1, 1, 2}));
    // With Update Time deleted, the container at {0, 1, 1} is still recomputed, back to 8 from the
    // 10 set on it above.
    m_tree.updateOutstationTime(o, false);
    EXPECT_EQ(image({0, 1, 1}), 8);
}

TEST_F(InfoTreeTest, AnOutstationOfAnotherTransponderChangesNothing)
{
    enter(Mode::TransponderOutstation);
    // Only transponder 5 is shown, so none of the updates for transponder 200's outstation 1 may
    // touch a node. The whole dump is compared to prove it.
    const auto before = dump();
    DynamicOutstation* other = os(t200(), 1);
    ASSERT_NE(other, nullptr);
    other->setConnected(true);
    other->applyAlert(Timestamp(8, 5, 9), DynamicOutstation::kAlertFlowThreshold, 42, 1, 3);
    // Every update method is called, so none of them may match a node of transponder 5's
    // outstation 1 that has the same address.
    m_tree.updateOutstationTitle(other, false);
    m_tree.updateExtendedStatus(other, false);
    m_tree.updateDeviceModification(other, false);
    m_tree.updateIncidentData(other, false, false);
    m_tree.updateTrafficData(other, false);
    m_tree.updateVehicleData(other, false);
    EXPECT_EQ(dump(), before);
}

TEST_F(InfoTreeTest, DeviceModificationOnceKnown)
{
    enter(Mode::TransponderOutstation);
    DynamicOutstation* o = os(t5(), 2);
    EXPECT_EQ(image({0, 2, 3, 0}), 8);
    // Outstation 2's Device Modification group starts at image 8. Once values arrive, the group
    // and both lines show 9, with 10 shown as 0AH and 206 as CEH.
    o->applyDeviceModificationValues(10, 206);
    m_tree.updateDeviceModification(o, false);
    EXPECT_EQ(childTexts(at({0, 2, 3, 0})),
              (std::vector<std::string>{"Software modification: 10 (0AH)",
                                        "Stores type number: 206 (CEH)"}));
    EXPECT_EQ(childImages(at({0, 2, 3, 0})), (std::vector<int>{9, 9}));
    EXPECT_EQ(image({0, 2, 3, 0}), 9);
}

// ---- Incident, traffic and vehicle data

TEST_F(InfoTreeTest, RefreshedLabelsReplaceTheBuildersOnlyWhereData)
{
    // Until data arrives for a site, the builder's capitalised labels remain. Refreshed lines use
    // lower-case words, such as "Average speed" in the traffic test below.
    enter(Mode::TransponderOutstation);
    EXPECT_EQ(text({0, 1, 3, 2, 1, 2}), "Flow band: Unknown");
    EXPECT_EQ(text({0, 1, 3, 2, 2, 2}), "Speed band: Unknown");
    EXPECT_EQ(text({0, 1, 3, 2, 3, 2}), "Average Speed: Unknown");
    EXPECT_EQ(text({0, 1, 3, 2, 3, 1}), "Configuration Data CRC: Unknown");
    EXPECT_EQ(image({0, 1, 3, 2, 1}), 8);
}

TEST_F(InfoTreeTest, AnAlertOfSiteThreeChangesOnlySiteThree)
{
    enter(Mode::TransponderOutstation);
    DynamicOutstation* o = os(t5(), 1);
    const auto before = dump();
    // The alert for site 3 goes to site 3, which is index 4 under dynamic data. Its Latest Flow
    // Band group is at index 1.
    ASSERT_TRUE(
        o->applyAlert(Timestamp(8, 5, 9), DynamicOutstation::kAlertFlowThreshold, 42, 3, 3));
    m_tree.updateIncidentData(o, false, false);
    EXPECT_EQ(
        childTexts(at({0, 1, 3, 4, 1})),
        (std::vector<std::string>{"Timestamp: 08:05:09", "Sequence number: 42", "Flow band: 3"}));
    EXPECT_EQ(childImages(at({0, 1, 3, 4, 1})), (std::vector<int>{9, 9, 9}));
    EXPECT_EQ(image({0, 1, 3, 4, 1}), 9);
    EXPECT_EQ(text({0, 1, 3, 4, 1}), "Latest Flow Band");
    EXPECT_EQ(image({0, 1, 3, 4}), 8);  // its other groups still wait for data
    const auto after = dump();
    // No node is added or removed, so both dumps have the same number of lines and can be compared
    // line by line.
    ASSERT_EQ(after.size(), before.size());
    std::size_t changed = 0;
    for (std::size_t i = 0; i < after.size(); ++i) {
        changed += after[i] != before[i] ? 1 : 0;
    }
    EXPECT_EQ(changed, 4u);  // the group and its three lines
    // Sites 1, 2 and 4 are as they were.
    for (std::size_t i = 0; i < before.size(); ++i) {
        // Each untouched site's whole branch is compared through subtree, from the line that names
        // it.
        for (const char* site : {"Site 1 #", "Site 2 #", "Site 4 #"}) {
            if (before[i].find(site) != std::string::npos) {
                EXPECT_EQ(subtree(after, i), subtree(before, i));
            }
        }
    }

    // The model drops the alert: back to "Unknown".
    o->resetDynamicData();
    // After resetDynamicData, the same update writes the Unknown text back, and the group returns
    // to image 8.
    m_tree.updateIncidentData(o, false, false);
    EXPECT_EQ(text({0, 1, 3, 4, 1, 2}), "Flow band: Unknown");
    EXPECT_EQ(image({0, 1, 3, 4, 1}), 8);
}

TEST_F(InfoTreeTest, TrafficDataAndItsReturnToUnknown)
{
    enter(Mode::TransponderOutstation);
    DynamicOutstation* o = os(t5(), 1);
    // With one entry per group, every value line shows "(Lane 2)", and the fourth flow category
    // reads Unknown.
    o->setEntriesPerGroup(1);
    o->applyTrafficBytes(
        ByteSequence({0x31, 10, 20, 30, 0xAB, 0xCD, 0x0F, 0x12, 100, 12, 0, 3, 255, 45, 7}),
        DynamicOutstation::TrafficLayout::Outstation);
    m_tree.updateTrafficData(o, false);
    InfoNode group = at({0, 1, 3, 2, 3});
    EXPECT_EQ(childTexts(group),
              (std::vector<std::string>{"Timestamp: 10:20:30", "Configuration data CRC: ABCDH",
                                        "Average speed: 100 kph = 62.2 mph (Lane 2) ",
                                        "Flow category 1: 12 (Lane 2) vehicles per minute",
                                        "Flow category 2: 0 (Lane 2) vehicles per minute",
                                        "Flow category 3: 3 (Lane 2) vehicles per minute",
                                        "Flow category 4: Unknown (Lane 2) vehicles per minute",
                                        "Average headway: 4.5 (Lane 2) seconds",
                                        "Occupancy: 7 (Lane 2) %"}));
    EXPECT_EQ(childImages(group), std::vector<int>(9, 9));
    EXPECT_EQ(image({0, 1, 3, 2, 3}), 9);
    // Other sites keep the builder's texts.
    EXPECT_EQ(text({0, 1, 3, 3, 3, 2}), "Average Speed: Unknown");

    // A shorter record, with the lane count cleared, turns the speed text back to Unknown and all
    // nine lines of the group back to image 8.
    o->applyTrafficBytes(ByteSequence({0x31, 10, 20, 30, 0xAB, 0xCD, 0x01, 0x12, 100}),
                         DynamicOutstation::TrafficLayout::Outstation);
    o->clearLaneCount();
    m_tree.updateTrafficData(o, false);
    EXPECT_EQ(text({0, 1, 3, 2, 3, 2}), "Average speed: Unknown");
    EXPECT_EQ(childImages(group), std::vector<int>(9, 8));
    EXPECT_EQ(image({0, 1, 3, 2, 3}), 8);
}

TEST_F(InfoTreeTest, VehicleDataForAllLanesAndForSomeLanes)
{
    enter(Mode::Oal);
    DynamicOutstation* o = os(t5(), 1);
    // Site 1, lane 15: one record for every lane.
    o->applyVehicleBytes(ByteSequence({0x33, 11, 12, 13, 0x1F, 80, 45, 23}));
    m_tree.updateVehicleData(o, false);
    InfoNode group = at({0, 1, 3, 2, 6});
    EXPECT_EQ(text({0, 1, 3, 2, 6, 0}), "Timestamp: 11:12:13");
    std::string time, speed, length, headway;
    // The expected lane texts come from the model's own formatting for site 1, lane 15. The test
    // therefore checks where the values are placed, not how they are formatted.
    ASSERT_TRUE(o->getVehicleDataText(1, 15, time, speed, length, headway));
    for (int lane = 0; lane < 8; ++lane) {
        EXPECT_EQ(childTexts(m_store.child(group, lane + 1)),
                  (std::vector<std::string>{"Speed: " + speed, "Length: " + length,
                                            "Headway: " + headway}));
    }
    EXPECT_EQ(image({0, 1, 3, 2, 6}), 9);
    EXPECT_EQ(text({0, 1, 3, 2, 6, 1}), "Lane: 0 (Hardshoulder)");

    // Site 2, lanes 2 and 5 only: the other lanes keep what they show.
    o->applyVehicleBytes(ByteSequence({0x33, 14, 15, 16, 0x22, 80, 45, 23, 0x25, 70, 30, 40}));
    m_tree.updateVehicleData(o, false);
    InfoNode site2 = at({0, 1, 3, 3, 6});
    EXPECT_EQ(text({0, 1, 3, 3, 6, 0}), "Timestamp: 14:15:16");
    for (int lane = 0; lane < 8; ++lane) {
        const bool reported = lane == 2 || lane == 5;
        // Lanes 2 and 5 get a speed text and image 9; the other lanes keep "Speed: Unknown" and
        // image 8. The site 2 group still shows 9.
        EXPECT_EQ(m_store.text(m_store.child(m_store.child(site2, lane + 1), 0)) ==
                      "Speed: Unknown",
                  !reported)
            << lane;
        EXPECT_EQ(m_store.image(m_store.child(site2, lane + 1)), reported ? 9 : 8) << lane;
    }
    EXPECT_EQ(image({0, 1, 3, 3, 6}), 9);
}

TEST_F(InfoTreeTest, VehicleDataOutsideTheOalLinksOnlyRefreshesImages)
{
    enter(Mode::TransponderOutstation);
    DynamicOutstation* o = os(t5(), 1);
    o->applyVehicleBytes(ByteSequence({0x33, 11, 12, 13, 0x1F, 80, 45, 23}));
    std::vector<std::string> texts;
    m_tree.walk([&](int, const std::string& line, int) { texts.push_back(line); });
    m_store.setImage(at({0, 1, 3, 2}), 10);  // a stale site image is put right
    // Outside the OAL modes no vehicle group exists. Every text must stay as it was, and only the
    // stale image 10 on site 1 is recomputed, back to 8.
    m_tree.updateVehicleData(o, false);
    std::vector<std::string> after;
    m_tree.walk([&](int, const std::string& line, int) { after.push_back(line); });
    EXPECT_EQ(after, texts);
    EXPECT_EQ(image({0, 1, 3, 2}), 8);
}
