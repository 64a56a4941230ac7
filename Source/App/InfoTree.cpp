/*
 * Builds and refreshes the status tree the window shows, held in an InfoTreeStore, for the LCC,
 * transponder, instation or outstation view chosen by a show builder and the operating mode. Each
 * builder clears the store and the three address-to-node maps through startBuild. It then adds a
 * root, a link statistics group and per-device branches, and finishes by expanding the root and
 * setting its image, all inside a BuildScope. Nodes are entered in the maps as they are added, so
 * update methods that receive devices rather than nodes can find them later. The statistics
 * updaters address lines by child position, so the order in which builders add children matters.
 */
#include "App/InfoTree.h"

#include "App/InfoTreeLabels.h"
#include "Configuration/DynamicOutstation.h"
#include "Configuration/LCC.h"
#include "Configuration/StaticOutstation.h"
#include "Configuration/Transponder.h"
#include "Utility/Socket.h"
#include "Utility/TextHelpers.h"

using namespace infotree;

namespace {

// Makes a view stop drawing while a whole tree is built, however the builder ends.
class BuildScope {
public:
    // endBuild runs in the destructor, so a builder that returns early after startBuild still ends
    // the build.
    explicit BuildScope(InfoTreeStore& store) : m_store(store) { m_store.beginBuild(); }
    ~BuildScope() { m_store.endBuild(); }
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;

private:
    InfoTreeStore& m_store;
};

std::string localHostText()
{
    std::string address;
    // Falls back to "localhost" both when the lookup fails and when it yields an empty address.
    if (!getLocalHostAddress(address) || address.empty()) {
        return "localhost";
    }
    return address;
}

std::string linkStatisticsText(const char* kind)
{
    return std::string("Communication Statistics - ") + kind;
}

}  // namespace

InfoTree::InfoTree(InfoTreeStore& store) : m_store(store) {}

InfoTree::~InfoTree()
{
    m_lccNodes.clear();
    m_transponderNodes.clear();
    m_outstationNodes.clear();
}

void InfoTree::setOperatingMode(OperatingMode mode)
{
    m_operatingMode = mode;
}

void InfoTree::setReportImportProgress(bool on)
{
    m_reportImportProgress = on;
}

void InfoTree::setImportForm(ImportProgress progress)
{
    // showLccStatusTree calls this callback only while m_reportImportProgress is set, and never
    // when the callback is empty.
    m_pImportForm = std::move(progress);
}

// ---- Node helpers

void InfoTree::setImageKeepSelected(InfoNode node, int image)
{
    // Skips both the set and the repaint when the node already shows this image, so repeated
    // updates with an unchanged state do not redraw.
    if (m_store.image(node) != image) {
        m_store.setImage(node, image);
        m_store.repaint();
    }
}

void InfoTree::setChildText(InfoNode node, const std::string& text, std::int32_t state)
{
    if (!node) {
        return;
    }
    m_store.setText(node, text);
    // Only states 0 to 2 have an image; any other state, such as -1, changes the text alone.
    if (state >= 0 && state <= 2) {
        setImageKeepSelected(node, stateImage(state));
    }
}

void InfoTree::updateGroupImage(InfoNode node)
{
    if (!node) {
        return;
    }
    // Fault wins and ends the scan. NoData is remembered but the scan goes on, in case a later
    // child is at fault. Children Good, NoData, Fault give Fault; a node with no children gives
    // Good.
    std::int32_t state = kGood;
    const int count = m_store.childCount(node);
    for (int i = 0; i < count; ++i) {
        const int image = m_store.image(m_store.child(node, i));
        if (image == InfoImage::Fault) {
            state = kFault;
            break;
        }
        if (image == InfoImage::NoData) {
            state = kNoData;
        }
    }
    setImageKeepSelected(node, stateImage(state));
}

InfoNode InfoTree::lccNode(std::uint8_t address) const
{
    // The lookups return null for an address with no node, including every address after
    // startBuild has cleared the maps.
    const auto it = m_lccNodes.find(address);
    return it == m_lccNodes.end() ? nullptr : it->second;
}

InfoNode InfoTree::transponderNode(std::uint8_t address) const
{
    const auto it = m_transponderNodes.find(address);
    return it == m_transponderNodes.end() ? nullptr : it->second;
}

InfoNode InfoTree::outstationNode(OutstationKey key) const
{
    const auto it = m_outstationNodes.find(key);
    return it == m_outstationNodes.end() ? nullptr : it->second;
}

InfoNode InfoTree::findTransponder(const Transponder* transponder) const
{
    return transponder ? transponderNode(transponder->getAddress()) : nullptr;
}

InfoNode InfoTree::findLcc(const LCC* lcc) const
{
    return lcc ? lccNode(lcc->getAddress()) : nullptr;
}

InfoNode InfoTree::findOutstation(const DynamicOutstation* outstation) const
{
    if (!outstation) {
        return nullptr;
    }
    // Keys pair the transponder address with the outstation address, so the same outstation
    // address under two transponders maps to two separate nodes.
    return outstationNode({outstation->getTransponderAddress(), outstation->getAddress()});
}

// ---- Groups that several builders add alike

bool InfoTree::startBuild(bool loaded)
{
    // Clears the store and all three maps before the loaded test is used, so an unloaded or null
    // device leaves an empty tree. The flag is returned unchanged for the builder to test.
    // m_lccAddress is not reset here.
    m_store.clear();
    m_pRootNode = nullptr;
    m_pLinkStatisticsNode = nullptr;
    m_lccNodes.clear();
    m_transponderNodes.clear();
    m_outstationNodes.clear();
    return loaded;
}

InfoNode InfoTree::addRoot(const std::string& text)
{
    // The root starts as NotConnected; finishBuild later gives it the image the builder chose.
    m_pRootNode = m_store.addChild(nullptr, text, InfoImage::NotConnected);
    return m_pRootNode;
}

void InfoTree::addLinkStatisticsGroup(const std::string& kind)
{
    m_pLinkStatisticsNode =
        m_store.addChild(m_pRootNode, linkStatisticsText(kind.c_str()), InfoImage::LetterS);
    // Added in the order transmitted, received, no replies, which are child positions 0, 1 and 2
    // as updateLinkStatistics writes them.
    m_store.addChild(m_pLinkStatisticsNode, kTransmittedLabel, InfoImage::LetterS);
    m_store.addChild(m_pLinkStatisticsNode, kLinkReceivedLabel, InfoImage::LetterS);
    m_store.addChild(m_pLinkStatisticsNode, kLinkNoRepliesLabel, InfoImage::LetterS);
    // Replaces the three labels with zero counts straight away. This writes only because
    // m_pLinkStatisticsNode was set just above.
    updateLinkStatistics(0, 0, 0);
}

void InfoTree::finishBuild(int rootImage)
{
    m_store.expand(m_pRootNode);
    setImageKeepSelected(m_pRootNode, rootImage);
    m_store.repaint();
}

void InfoTree::addDeviceStatisticsGroup(InfoNode node, bool ipLink, bool allCounters)
{
    InfoNode group = m_store.addChild(node, linkStatisticsText(ipLink ? kIpPackets : kHdlcFrames),
                                      InfoImage::LetterS);
    // With allCounters the group has three lines (transmitted, received, no replies); otherwise it
    // has only the no-replies line at position 0. These match the two layouts
    // updateDeviceStatistics writes.
    if (allCounters) {
        m_store.addChild(group, kTransmittedLabel, InfoImage::LetterS);
        m_store.addChild(group, kDeviceReceivedLabel, InfoImage::LetterS);
    }
    m_store.addChild(group, kDeviceNoRepliesLabel, InfoImage::LetterS);
}

void InfoTree::addLccStatisticsGroup(InfoNode node, bool ipLink)
{
    InfoNode group = m_store.addChild(node, linkStatisticsText(ipLink ? kIpPackets : kLapbFrames),
                                      InfoImage::LetterS);
    // A single no-replies line, showing the label followed by 0 at first; in LCC modes
    // updateLinkStatistics may later overwrite it.
    m_store.addChild(group, std::string(kLinkNoRepliesLabel) + "0", InfoImage::LetterS);
}

void InfoTree::addFaultReportGroup(InfoNode parent)
{
    InfoNode group = m_store.addChild(parent, "Fault Report", kDefaultImage);
    for (const char* text : kFaultReportLines) {
        m_store.addChild(group, text, kDefaultImage);
    }
}

void InfoTree::addStationStatusGroup(InfoNode parent)
{
    InfoNode group = m_store.addChild(parent, "Station Status", kDefaultImage);
    for (const char* text : kStationStatusHead) {
        m_store.addChild(group, text, kDefaultImage);
    }
    // Four retries lines, one for each of links 0 to 3, then eight counter lines alternating poll
    // and retries for each link.
    InfoNode retries = m_store.addChild(group, "Link transmission retries", kDefaultImage);
    for (int link = 0; link < 4; ++link) {
        m_store.addChild(retries, "Link " + std::to_string(link) + " transmission retries: Unknown",
                         kDefaultImage);
    }
    InfoNode counters = m_store.addChild(group, "Transmission counters", kDefaultImage);
    for (int link = 0; link < 4; ++link) {
        m_store.addChild(counters, "Poll TX link " + std::to_string(link) + ": Unknown",
                         kDefaultImage);
        m_store.addChild(counters, "Retries link " + std::to_string(link) + ": Unknown",
                         kDefaultImage);
    }
    m_store.addChild(group, "Software modification: Unknown", kDefaultImage);
    m_store.addChild(group, "Stores type number: Unknown", kDefaultImage);
}

void InfoTree::addUpdateTimeGroup(InfoNode parent)
{
    InfoNode group = m_store.addChild(parent, "Update Time", kDefaultImage);
    m_store.addChild(group, "X", kDefaultImage);
}

void InfoTree::addDynamicSiteGroups(InfoNode parent, bool vehicleData)
{
    for (int site = 1; site <= 4; ++site) {
        InfoNode siteNode =
            m_store.addChild(parent, "Site " + intToString(site), InfoImage::NoData);
        // Every site gets the same groups from kSiteGroups, and null entries in a layout's lines
        // are skipped.
        for (const SiteGroupLayout& layout : kSiteGroups) {
            InfoNode group = m_store.addChild(siteNode, layout.title, InfoImage::NoData);
            for (const char* line : layout.lines) {
                if (line) {
                    m_store.addChild(group, line, InfoImage::NoData);
                }
            }
        }
        if (!vehicleData) {
            continue;
        }
        InfoNode group = m_store.addChild(siteNode, kVehicleDataTitle, InfoImage::NoData);
        m_store.addChild(group, "Timestamp: Unknown", InfoImage::NoData);
        // Eight lanes, 0 to 7, each with a speed, a length and a headway line.
        for (int lane = 0; lane < 8; ++lane) {
            InfoNode laneNode = m_store.addChild(group, laneLabel(lane), InfoImage::NoData);
            m_store.addChild(laneNode, "Speed: Unknown", InfoImage::NoData);
            m_store.addChild(laneNode, "Length: Unknown", InfoImage::NoData);
            m_store.addChild(laneNode, "Headway: Unknown", InfoImage::NoData);
        }
    }
}

// ---- Tree builders

void InfoTree::showLccTree(const LCC* lcc, bool ipLink, bool singleCounter)
{
    BuildScope scope(m_store);
    // The BuildScope is created first, so the store leaves build mode even when this returns for a
    // null or unloaded LCC.
    if (!startBuild(lcc && lcc->isLoaded())) {
        return;
    }
    // Zero makes updateDeviceStatistics look devices up among the transponder nodes instead of the
    // outstation nodes.
    m_singleTransponderAddress = 0;
    addRoot("LCC " + (ipLink ? localHostText() : lcc->getName()));
    addLinkStatisticsGroup(ipLink ? kIpPackets : kHdlcFrames);
    // The three-counter layout is used only on an IP link without singleCounter; otherwise each
    // transponder gets the one-line no-replies group.
    const bool allCounters = ipLink && !singleCounter;
    // Addresses run from 1 to 254, so 0 and 255 never get a node.
    for (int address = 1; address <= 254; ++address) {
        const auto key = static_cast<std::uint8_t>(address);
        const Transponder* transponder = lcc->getTransponder(key);
        if (!transponder) {
            continue;
        }
        InfoNode node = m_store.addChild(m_pRootNode, "", InfoImage::NotConnected);
        // Registered before updateTransponderTitle, which is given the transponder rather than the
        // node.
        m_transponderNodes[key] = node;
        updateTransponderTitle(transponder, ipLink);
        // The statistics group is the node's first child, which is where updateDeviceStatistics
        // looks for it.
        addDeviceStatisticsGroup(node, ipLink, allCounters);
        updateDeviceStatistics(key, 0, 0, 0, allCounters);
        // Dynamic Data is added before the outstation branch, but its fault report and station
        // status groups are filled in after the branch.
        InfoNode dynamicData = m_store.addChild(node, kDynamicData, InfoImage::NoData);
        addOutstationBranch(node, transponder, ipLink);
        addFaultReportGroup(dynamicData);
        updateTransponderFaultReport(transponder, ipLink);
        addStationStatusGroup(dynamicData);
        updateTransponderStationStatus(transponder, ipLink);
    }
    finishBuild(InfoImage::LetterL);
}

void InfoTree::showTransponderTree(const Transponder* transponder, bool ipLink)
{
    BuildScope scope(m_store);
    if (!startBuild(transponder && transponder->isLoaded())) {
        return;
    }
    // A non-zero address makes updateDeviceStatistics look up outstation nodes keyed by this
    // transponder and the outstation address it is given.
    m_singleTransponderAddress = transponder->getAddress();
    addRoot("Transponder: " + (ipLink ? localHostText() : transponder->getName()));
    addLinkStatisticsGroup(ipLink ? kIpPackets : kHdlcFrames);
    // The branch is built as a serial link whatever ipLink is; here ipLink only chooses the root
    // text and the packet kind.
    addOutstationBranch(m_pRootNode, transponder, false);
    finishBuild(InfoImage::LetterT);
}

void InfoTree::showIpInstationTree(const Transponder* transponder, bool ipLink)
{
    BuildScope scope(m_store);
    if (!startBuild(transponder && transponder->isLoaded())) {
        return;
    }
    m_singleTransponderAddress = transponder->getAddress();
    addRoot("INSTATION: " + localHostText());
    addLinkStatisticsGroup(kIpPackets);
    // Without an IP link the tree holds only the root and the link statistics.
    if (ipLink) {
        addOutstationBranch(m_pRootNode, transponder, true);
    }
    finishBuild(InfoImage::LetterI);
}

void InfoTree::showIpOutstationTree(const Transponder* transponder, bool ipLink,
                                    std::string peerAddress)
{
    BuildScope scope(m_store);
    if (!startBuild(transponder && transponder->isLoaded())) {
        return;
    }
    m_singleTransponderAddress = transponder->getAddress();
    if (ipLink) {
        addRoot("INSTATION: " + (peerAddress.size() > 6 ? peerAddress : std::string("peerhost")));
    } else {
        addRoot("Transponder: " + transponder->getName());
    }
    addLinkStatisticsGroup(ipLink ? kIpPackets : kHdlcFrames);
    addSimulatedOutstationBranch(m_pRootNode, transponder, ipLink);
    finishBuild(ipLink ? InfoImage::LetterI : InfoImage::LetterT);
}

void InfoTree::showLccStatusTree(const LCC* lcc)
{
    BuildScope scope(m_store);
    if (!startBuild(lcc && lcc->isLoaded())) {
        return;
    }
    m_singleTransponderAddress = 0;
    addRoot("LCC " + lcc->getName());
    addLinkStatisticsGroup(kHdlcFrames);
    for (int address = 1; address <= 254; ++address) {
        const auto key = static_cast<std::uint8_t>(address);
        if (const Transponder* transponder = lcc->getTransponder(key)) {
            InfoNode node = m_store.addChild(m_pRootNode, "", InfoImage::NotConnected);
            m_transponderNodes[key] = node;
            updateTransponderTitle(transponder, false);
            addDeviceStatisticsGroup(node, false, false);
            updateDeviceStatistics(key, 0, 0, 0, false);
            InfoNode dynamicData = m_store.addChild(node, kDynamicData, InfoImage::NoData);
            // In this tree Status Data holds the fault report and the station status, while
            // Dynamic Data holds only the update time.
            InfoNode statusData = m_store.addChild(node, kStatusData, InfoImage::NoData);
            addSimulatedOutstationBranch(node, transponder, false);
            addFaultReportGroup(statusData);
            updateTransponderFaultReport(transponder, false);
            addStationStatusGroup(statusData);
            updateTransponderStationStatus(transponder, false);
            addUpdateTimeGroup(dynamicData);
            updateTransponderTime(transponder);
        }
        // Reported for every address, including addresses with no transponder, as 30 + 70 *
        // address / 254 in integer arithmetic: address 1 gives 30, 127 gives 65 and 254 gives 100.
        if (m_reportImportProgress && m_pImportForm) {
            m_pImportForm(30 + (70 * address) / 254);
        }
    }
    finishBuild(InfoImage::LetterL);
}

void InfoTree::showInstationLccTree(const LCC* lcc)
{
    BuildScope scope(m_store);
    if (!startBuild(lcc && lcc->isLoaded())) {
        return;
    }
    m_singleTransponderAddress = 0;
    addRoot("Instation " + lcc->getControlOfficeName());
    addLinkStatisticsGroup(kLapbFrames);
    InfoNode node = m_store.addChild(m_pRootNode, "LCC " + lcc->getName(), InfoImage::NotConnected);
    // Stored so updateLinkStatistics can copy its no-replies text into this LCC node's statistics
    // group. That group must therefore be the node's first child, and addLccStatisticsGroup is the
    // first child added below.
    m_lccAddress = lcc->getAddress();
    m_lccNodes[m_lccAddress] = node;
    updateLccTitle(lcc);
    addLccStatisticsGroup(node, false);
    updateLinkStatistics(0, 0, 0);
    updateDeviceStatistics(1, 0, 0, 0, false);
    InfoNode dynamicData = m_store.addChild(node, kDynamicData, InfoImage::NoData);
    addUpdateTimeGroup(dynamicData);
    updateLccTime(lcc);
    InfoNode statusData = m_store.addChild(node, kStatusData, InfoImage::NoData);
    addFaultReportGroup(statusData);
    updateLccFaultReport(lcc);
    addStationStatusGroup(statusData);
    updateLccStationStatus(lcc);
    finishBuild(InfoImage::LetterI);
}

void InfoTree::showIpInstationLccTree(const LCC* lcc, bool ipLink)
{
    BuildScope scope(m_store);
    if (!startBuild(lcc && lcc->isLoaded())) {
        return;
    }
    m_singleTransponderAddress = 0;
    addRoot("Instation " + (ipLink ? localHostText() : lcc->getControlOfficeName()));
    addLinkStatisticsGroup(ipLink ? kIpPackets : kLapbFrames);
    InfoNode node =
        m_store.addChild(m_pRootNode, "LCC: " + lcc->getName(), InfoImage::NotConnected);
    m_lccAddress = lcc->getAddress();
    m_lccNodes[m_lccAddress] = node;
    addLccStatisticsGroup(node, ipLink);
    updateLinkStatistics(0, 0, 0);
    updateDeviceStatistics(1, 0, 0, 0, false);
    InfoNode dynamicData = m_store.addChild(node, kDynamicData, InfoImage::NoData);
    addFaultReportGroup(dynamicData);
    updateLccFaultReport(lcc);
    addStationStatusGroup(dynamicData);
    updateLccStationStatus(lcc);
    for (int address = 1; address <= 254; ++address) {
        const auto key = static_cast<std::uint8_t>(address);
        const Transponder* transponder = lcc->getTransponder(key);
        if (!transponder) {
            continue;
        }
        // Here the transponder nodes sit under the LCC node rather than under the root.
        InfoNode transponderNode = m_store.addChild(node, "", InfoImage::NotConnected);
        m_transponderNodes[key] = transponderNode;
        updateTransponderTitle(transponder, ipLink);
        InfoNode transponderData =
            m_store.addChild(transponderNode, kDynamicData, InfoImage::NoData);
        addOutstationBranch(transponderNode, transponder, ipLink);
        addFaultReportGroup(transponderData);
        updateTransponderFaultReport(transponder, false);
        addStationStatusGroup(transponderData);
        updateTransponderStationStatus(transponder, false);
    }
    finishBuild(InfoImage::LetterI);
}

// ---- Statistics

void InfoTree::updateLinkStatistics(std::uint32_t received, std::uint32_t transmitted,
                                    std::uint32_t noReplies)
{
    // Nothing is written until a tree has added its link statistics group.
    if (!m_pLinkStatisticsNode) {
        return;
    }
    // The argument order is received, transmitted, no replies, unlike updateDeviceStatistics,
    // which takes no replies first.
    const std::string noRepliesText = kNoRepliesText + formatUnsigned(noReplies);
    if (InfoNode line = m_store.child(m_pLinkStatisticsNode, 0)) {
        m_store.setText(line, kTransmittedText + formatUnsigned(transmitted));
    }
    if (InfoNode line = m_store.child(m_pLinkStatisticsNode, 1)) {
        m_store.setText(line, kReceivedText + formatUnsigned(received));
    }
    if (InfoNode line = m_store.child(m_pLinkStatisticsNode, 2)) {
        m_store.setText(line, noRepliesText);
    }
    // In LCC modes, and only when an LCC address was stored, the no-replies text is also written
    // into the first line of the LCC node's first child.
    if (!isLccMode(m_operatingMode) || m_lccAddress == 0) {
        return;
    }
    // m_lccAddress survives startBuild but the map does not, so after a tree without that LCC node
    // is built this finds nothing and writes nothing.
    if (InfoNode node = lccNode(m_lccAddress)) {
        if (InfoNode line = childAt(m_store, childAt(m_store, node, 0), 0)) {
            m_store.setText(line, noRepliesText);
        }
    }
}

void InfoTree::updateDeviceStatistics(std::uint8_t address, std::uint32_t noReplies,
                                      std::uint32_t transmitted, std::uint32_t received,
                                      bool allCounters)
{
    if (isLccMode(m_operatingMode)) {
        return;
    }
    // For example, with a single transponder at 3, address 7 looks up outstation node (3, 7); with
    // 0, it looks up transponder node 7.
    InfoNode node = m_singleTransponderAddress != 0
                        ? outstationNode({m_singleTransponderAddress, address})
                        : transponderNode(address);
    if (!node) {
        return;
    }
    InfoNode statistics = m_store.child(node, 0);
    if (!statistics) {
        return;
    }
    // Positions the group lacks are skipped, so allCounters must match the layout the builder
    // chose. Writing three counters into a one-line group would put the transmitted count on its
    // no-replies line.
    auto write = [this, statistics](int position, const std::string& text) {
        if (InfoNode line = m_store.child(statistics, position)) {
            m_store.setText(line, text);
        }
    };
    if (allCounters) {
        write(0, kTransmittedText + formatUnsigned(transmitted));
        write(1, kReceivedText + formatUnsigned(received));
        write(2, kNoRepliesText + formatUnsigned(noReplies));
    } else {
        write(0, kNoRepliesText + formatUnsigned(noReplies));
    }
}

// ---- Outstation branches

namespace {

// "Default Site Control: " and the functions the configured site control enables.
std::string defaultSiteControlText(const SiteControlData& control, int site)
{
    bool flags[7] = {};
    // The flag order follows kNames: index 2 is Traffic Data and index 4 is Vehicle Presence.
    control.getSiteFlags(site, flags[0], flags[1], flags[2], flags[3], flags[4], flags[5],
                         flags[6]);
    static constexpr const char* kNames[7] = {"Incident Detection (HIOCC1)",
                                              "Flow Threshold",
                                              "Traffic Data",
                                              "Speed Threshold",
                                              "Vehicle Presence",
                                              "Reset Faulty Detectors",
                                              "Incident Detection (HIOCC2)"};
    std::string list;
    for (int i = 0; i < 7; ++i) {
        if (flags[i]) {
            appendWithSeparator(list, kNames[i], ", ");
        }
    }
    // With no flag set the list stays empty and the text ends in "None".
    return "Default Site Control: " + (list.empty() ? std::string("None") : list);
}

void addPlaceholders(InfoTreeStore& store, InfoNode parent, int count)
{
    for (int i = 0; i < count; ++i) {
        store.addChild(parent, "X", kDefaultImage);
    }
}

}  // namespace

void InfoTree::addOutstationBranch(InfoNode parent, const Transponder* transponder, bool ipLink)
{
    if (!parent || !transponder) {
        return;
    }
    const std::uint8_t transponderAddress = transponder->getAddress();
    // Statistics groups are left out in these three modes, and the outstation node's first child
    // is then Algorithm Parameters.
    const bool statistics = m_operatingMode != OperatingMode::LccTransponder &&
                            m_operatingMode != OperatingMode::InstationLcc &&
                            m_operatingMode != OperatingMode::InstationLccIp;
    const bool vehicleData = isOalMode(m_operatingMode);
    for (int address = 1; address <= 254; ++address) {
        const auto key = static_cast<std::uint8_t>(address);
        const StaticOutstation* configured = transponder->getStaticOutstation(key);
        const DynamicOutstation* outstation = transponder->getOutstation(key);
        // A node needs both the static configuration and the dynamic outstation; with either one
        // missing, none is made.
        if (!configured || !outstation) {
            continue;
        }
        InfoNode node = m_store.addChild(parent, "", InfoImage::NotConnected);
        // Registered before the update calls, which are given the outstation rather than the node.
        m_outstationNodes[{transponderAddress, key}] = node;
        updateOutstationTitle(outstation, ipLink);

        if (statistics) {
            // On IP links the group has all three counters; on serial links it has only no
            // replies.
            addDeviceStatisticsGroup(node, ipLink, ipLink);
            updateDeviceStatistics(key, 0, 0, 0, ipLink);
        }

        InfoNode algorithms = m_store.addChild(node, "Algorithm Parameters", InfoImage::LetterA);
        const AlgorithmParameters& parameters = configured->getAlgorithmParameters();
        for (int i = 0; i < 8; ++i) {
            m_store.addChild(algorithms, parameters.getText(i), InfoImage::LetterA);
        }
        InfoNode configuration = m_store.addChild(node, "Configuration Data", InfoImage::LetterC);
        InfoNode dynamicData = m_store.addChild(node, kDynamicData, InfoImage::NoData);

        const CommonConfiguration& common = configured->getCommonConfiguration();
        InfoNode commonNode = m_store.addChild(configuration, "Common", InfoImage::LetterC);
        for (const std::string& text :
             {common.getMaximumPresenceTimeText(), common.getMaximumAbsenceTimeText(),
              common.getOalLoggingControlText(), common.getVehicleDataReportingTimeText(),
              common.getAlertRepeatTimeText(), common.getLoopPairFaultDetectionThresholdText(),
              common.getLoopPairFaultClearanceThresholdText()}) {
            m_store.addChild(commonNode, text, InfoImage::LetterC);
        }
        const LoopConfiguration& loops = configured->getLoopConfiguration();
        InfoNode loopNode = m_store.addChild(
            configuration, "Loop configuration: " + loops.getDescription(), InfoImage::LetterC);
        // Loop indices run from 0 to 19, and undefined loops get no line.
        for (int loop = 0; loop < 20; ++loop) {
            if (loops.isLoopDefined(loop)) {
                m_store.addChild(loopNode, loops.getLoopText(loop), InfoImage::LetterC);
            }
        }
        const SiteParameters& sites = configured->getSiteParameters();
        const SiteControlData& control = configured->getSiteControlData();
        // Sites are numbered from 1 up to the configured count.
        for (int site = 1; site <= sites.getNumberOfSites(); ++site) {
            InfoNode siteNode =
                m_store.addChild(configuration, "Site " + intToString(site), InfoImage::LetterC);
            m_store.addChild(siteNode, sites.getLoopSpacingText(site), InfoImage::LetterC);
            m_store.addChild(siteNode, sites.getLoopLengthText(site), InfoImage::LetterC);
            m_store.addChild(siteNode, sites.getNumberOfLanesText(site), InfoImage::LetterC);
            m_store.addChild(siteNode, defaultSiteControlText(control, site), InfoImage::LetterC);
        }

        // Each group is created with its placeholder lines before the matching update call runs.
        addPlaceholders(m_store,
                        m_store.addChild(dynamicData, "Device Modification", kDefaultImage), 2);
        updateDeviceModification(outstation, ipLink);
        addPlaceholders(m_store, m_store.addChild(dynamicData, "Extended Status", kDefaultImage),
                        12);
        updateExtendedStatus(outstation, ipLink);
        addDynamicSiteGroups(dynamicData, vehicleData);

        updateIncidentData(outstation, ipLink, vehicleData);
        updateTrafficData(outstation, ipLink);
        // Vehicle data groups exist only in OAL modes, so the update is skipped otherwise.
        if (vehicleData) {
            updateVehicleData(outstation, false);
        }
    }
}

void InfoTree::addSimulatedOutstationBranch(InfoNode parent, const Transponder* transponder,
                                            bool ipLink)
{
    if (!parent || !transponder) {
        return;
    }
    const std::uint8_t transponderAddress = transponder->getAddress();
    const bool simulated = isSimulatedOutstationMode(m_operatingMode);
    for (int address = 1; address <= 254; ++address) {
        const auto key = static_cast<std::uint8_t>(address);
        // Holds a simulated outstation while its branch is built; it may be replaced meanwhile.
        Transponder::OutstationPointer held;
        const DynamicOutstation* outstation = nullptr;
        // In simulated modes the outstation comes from the simulated set and is kept alive by
        // held; otherwise the configured dynamic outstation is used.
        if (simulated) {
            held = transponder->getSimOutstation(key);
            outstation = held.get();
        } else {
            outstation = transponder->getOutstation(key);
        }
        if (!outstation) {
            continue;
        }
        InfoNode node = m_store.addChild(parent, "", InfoImage::NotConnected);
        m_outstationNodes[{transponderAddress, key}] = node;
        updateOutstationTitle(outstation, ipLink);

        // Only non-simulated outstations get a statistics group, with a single no-replies line, as
        // their first child.
        if (!simulated) {
            InfoNode statistics = m_store.addChild(
                node,
                linkStatisticsText(m_operatingMode == OperatingMode::OutstationSimulationIp
                                       ? kIpPackets
                                       : kHdlcFrames),
                InfoImage::LetterS);
            m_store.addChild(statistics, kDeviceNoRepliesLabel, InfoImage::LetterS);
            updateDeviceStatistics(key, 0, 0, 0, false);
        }
        InfoNode dynamicData = m_store.addChild(node, kDynamicData, InfoImage::NoData);
        InfoNode statusData = m_store.addChild(node, kStatusData, InfoImage::NoData);

        // Placeholder counts: 8 algorithm lines, 7 common lines, 20 loop lines and 3 lines for
        // each of the four sites.
        InfoNode deviceData = m_store.addChild(dynamicData, "Device Data", kDefaultImage);
        addPlaceholders(m_store,
                        m_store.addChild(deviceData, "Algorithm Parameters", kDefaultImage), 8);
        addPlaceholders(m_store, m_store.addChild(deviceData, "Common", kDefaultImage), 7);
        addPlaceholders(m_store, m_store.addChild(deviceData, "Loop configuration", kDefaultImage),
                        20);
        for (int site = 1; site <= 4; ++site) {
            addPlaceholders(
                m_store, m_store.addChild(deviceData, "Site " + intToString(site), kDefaultImage),
                3);
        }
        updateDeviceData(outstation, ipLink);
        // Seven control lines for each of the four sites.
        InfoNode control = m_store.addChild(dynamicData, "Outstation Control", kDefaultImage);
        for (int site = 1; site <= 4; ++site) {
            addPlaceholders(
                m_store, m_store.addChild(control, "Site " + intToString(site), kDefaultImage), 7);
        }
        updateOutstationControl(outstation, ipLink);
        addPlaceholders(m_store, m_store.addChild(dynamicData, "Update Time", kDefaultImage), 1);
        updateOutstationTime(outstation, ipLink);

        addPlaceholders(m_store, m_store.addChild(statusData, "Device Modification", kDefaultImage),
                        2);
        updateDeviceModification(outstation, ipLink);
        addPlaceholders(m_store, m_store.addChild(statusData, "Extended Status", kDefaultImage),
                        12);
        updateExtendedStatus(outstation, ipLink);
        // Status sites are built without vehicle data, and updateIncidentData below is told the
        // same.
        addDynamicSiteGroups(statusData, false);

        updateIncidentData(outstation, ipLink, false);
        updateTrafficData(outstation, ipLink);
    }
}

void InfoTree::addSimulatedTransponderBranches(InfoNode parent, const LCC* lcc)
{
    if (!parent || !lcc) {
        return;
    }
    for (int address = 1; address <= 254; ++address) {
        const auto key = static_cast<std::uint8_t>(address);
        // Held while its branch is built: the LCC may replace it on its own thread.
        const LCC::TransponderPointer transponder = lcc->getSimTransponder(key);
        // Addresses with no simulated transponder are skipped.
        if (!transponder) {
            continue;
        }
        InfoNode node = m_store.addChild(parent, "", InfoImage::NotConnected);
        m_transponderNodes[key] = node;
        updateTransponderTitle(transponder.get(), false);
        // The same layout as the transponders in showLccStatusTree but without a statistics group:
        // Update Time under Dynamic Data, and the fault report and station status under Status
        // Data.
        InfoNode dynamicData = m_store.addChild(node, kDynamicData, InfoImage::NoData);
        InfoNode statusData = m_store.addChild(node, kStatusData, InfoImage::NoData);
        addFaultReportGroup(statusData);
        updateTransponderFaultReport(transponder.get(), false);
        addStationStatusGroup(statusData);
        updateTransponderStationStatus(transponder.get(), false);
        addUpdateTimeGroup(dynamicData);
        updateTransponderTime(transponder.get());
    }
}
