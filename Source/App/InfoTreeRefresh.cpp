// The information tree's refreshes: device titles and groups, branch rebuilds and the outstation
// nodes' status, incident, traffic and vehicle data. Each reads the device it is given through
// the model's locked getters and rewrites the nodes it finds; a missing node ends it quietly.

#include "App/InfoTree.h"

#include "App/InfoTreeLabels.h"
#include "Configuration/DynamicOutstation.h"
#include "Configuration/LCC.h"
#include "Configuration/Transponder.h"
#include "Utility/TextHelpers.h"

using namespace infotree;

namespace {

// The state of a group from the states written below it: any fault makes a fault, all good
// makes good (so does nothing written), anything else is still waiting for data.
class GroupRule {
public:
    // Only a state equal to kFault or kGood changes a flag. Any other state, such as kNoData, only
    // clears the all-good flag.
    void add(std::int32_t state)
    {
        m_fault = m_fault || state == kFault;
        m_allGood = m_allGood && state == kGood;
    }
    // Fault outranks everything. For example, add(kGood) then add(kNoData) leaves m_fault false
    // and m_allGood false, which gives kNoData; adding kFault afterwards would give kFault.
    std::int32_t state() const { return m_fault ? kFault : (m_allGood ? kGood : kNoData); }

private:
    // Sticky: once one fault is added it stays set for the life of this rule, so each group needs
    // its own GroupRule.
    bool m_fault = false;
    // Starts true so that a rule with nothing added reports good.
    bool m_allGood = true;
};

// Fills one line from a getter and feeds its state into the rule. A null node returns before the
// getter runs, so a missing line neither writes text nor counts towards the group's state.
template <typename Getter>
void writeLine(InfoTree& tree, InfoNode node, GroupRule& rule, Getter getter)
{
    if (!node) {
        return;
    }
    std::string text;
    // The getter writes the line's text through the reference and returns its state, which is cast
    // to the int state that setChildText and GroupRule use.
    const auto state = static_cast<std::int32_t>(getter(text));
    tree.setChildText(node, text, state);
    rule.add(state);
}

}  // namespace

// ---- Transponder and LCC nodes

InfoNode InfoTree::transponderStatusContainer(InfoNode node) const
{
    // The status container's position among the device node's children depends on the mode: 2 in
    // TransponderSimulation, 0 in either instation LCC mode, otherwise 1. A null result makes
    // every caller stop.
    int position = 1;
    if (m_operatingMode == OperatingMode::TransponderSimulation) {
        position = 2;
    } else if (m_operatingMode == OperatingMode::InstationLcc ||
               m_operatingMode == OperatingMode::InstationLccIp) {
        position = 0;
    }
    return childAt(m_store, node, position);
}

InfoNode InfoTree::transponderTimeContainer(InfoNode node) const
{
    // The transponder's time container is the first child in LccSimulation and the second in every
    // other mode.
    return childAt(m_store, node, m_operatingMode == OperatingMode::LccSimulation ? 0 : 1);
}

InfoNode InfoTree::lccStatusContainer(InfoNode node) const
{
    // In LccSimulation the LCC's status container comes after the time container (position 2); in
    // other modes it is at position 1.
    return childAt(m_store, node, m_operatingMode == OperatingMode::LccSimulation ? 2 : 1);
}

InfoNode InfoTree::lccTimeContainer(InfoNode node) const
{
    return childAt(m_store, node, 1);
}

// The fault flag is read from the status container's image as it stands before this call, so
// callers refresh the status groups first and the title last.
template <typename Device>
void InfoTree::updateDeviceTitle(const Device& device, InfoNode node, int faultChildren,
                                 InfoNode statusContainer)
{
    // A fault is shown only when the node already has at least faultChildren children (2 for a
    // transponder, 3 for an LCC) and its status container exists and shows the Fault image.
    // Short-circuiting keeps a null container from being queried.
    const bool faultShown = m_store.childCount(node) >= faultChildren && statusContainer &&
                            m_store.image(statusContainer) == InfoImage::Fault;
    m_store.setText(node, device.getConnectionText(m_operatingMode));
    bool connected = false;
    bool responding = false;
    device.getConnectionState(connected, responding);
    // Only HdlcMonitor counts as a monitor mode here. Outstation titles also count IpMonitor.
    setImageKeepSelected(node, titleImage(m_operatingMode == OperatingMode::HdlcMonitor, faultShown,
                                          connected, responding));
}

void InfoTree::updateTransponderTitle(const Transponder* transponder, bool /*ipLink*/)
{
    // A single-transponder tree has no transponder node.
    if (!transponder || m_singleTransponderAddress != 0) {
        return;
    }
    if (InfoNode node = findTransponder(transponder)) {
        updateDeviceTitle(*transponder, node, 2, transponderStatusContainer(node));
    }
}

void InfoTree::updateLccTitle(const LCC* lcc)
{
    // Without an LCC address (zero) there is no LCC node to retitle.
    if (!lcc || m_lccAddress == 0) {
        return;
    }
    if (InfoNode node = findLcc(lcc)) {
        updateDeviceTitle(*lcc, node, 3, lccStatusContainer(node));
    }
}

template <typename Device>
void InfoTree::updateDeviceTime(const Device& device, InfoNode container)
{
    // The time container holds one "Update Time" group whose first child is the timestamp line. A
    // missing container or group still leads to the container's image update below.
    if (InfoNode group = childAt(m_store, container, 0)) {
        // Good when the group has no line to read, matching GroupRule's empty case.
        std::int32_t groupState = kGood;
        if (InfoNode line = childAt(m_store, group, 0)) {
            std::string text;
            const auto state = static_cast<std::int32_t>(device.getTimestampText(text));
            setChildText(line, text, state);
            // Collapses the line's state into the three group states, so any state other than
            // kFault or kGood shows as kNoData on the group.
            groupState = state == kFault ? kFault : (state == kGood ? kGood : kNoData);
        }
        setChildText(group, "Update Time", groupState);
    }
    updateGroupImage(container);
}

void InfoTree::updateTransponderTime(const Transponder* transponder)
{
    // The title is refreshed only after the time group is written, so the title image is taken
    // after the group images below it.
    InfoNode container = transponderTimeContainer(findTransponder(transponder));
    if (!container) {
        return;
    }
    updateDeviceTime(*transponder, container);
    updateTransponderTitle(transponder, false);
}

void InfoTree::updateLccTime(const LCC* lcc)
{
    InfoNode container = lccTimeContainer(findLcc(lcc));
    if (!container) {
        return;
    }
    updateDeviceTime(*lcc, container);
    updateLccTitle(lcc);
}

template <typename Device>
void InfoTree::updateDeviceFaultReport(const Device& device, InfoNode container)
{
    // Fault-report lines sit at positions 0 to 4 of the container's first group, in the order of
    // kGetters: mains, battery charger, line hogging, battery, exception.
    InfoNode group = childAt(m_store, container, 0);
    if (!group) {
        return;
    }
    using Getter = InfoLineState (Device::*)(std::string&) const;
    static constexpr Getter kGetters[5] = {&Device::getMainsText, &Device::getBatteryChargerText,
                                           &Device::getLineHoggingText, &Device::getBatteryText,
                                           &Device::getExceptionText};
    // The combined state is not used here: the group's image comes from updateGroupImage instead
    // of a title line.
    GroupRule unused;
    for (int i = 0; i < 5; ++i) {
        writeLine(*this, childAt(m_store, group, i), unused,
                  [&](std::string& text) { return (device.*kGetters[i])(text); });
    }
    // Inner group first, then its container, the same inner-to-outer order used throughout this
    // file.
    updateGroupImage(group);
    updateGroupImage(container);
}

void InfoTree::updateTransponderFaultReport(const Transponder* transponder, bool ipLink)
{
    InfoNode container = transponderStatusContainer(findTransponder(transponder));
    // Checks that the fault-report group exists before the device is dereferenced. A null
    // container gives a null child and ends the call.
    if (!childAt(m_store, container, 0)) {
        return;
    }
    updateDeviceFaultReport(*transponder, container);
    updateTransponderTitle(transponder, ipLink);
}

void InfoTree::updateLccFaultReport(const LCC* lcc)
{
    InfoNode container = lccStatusContainer(findLcc(lcc));
    if (!childAt(m_store, container, 0)) {
        return;
    }
    updateDeviceFaultReport(*lcc, container);
    updateLccTitle(lcc);
}

template <typename Device>
void InfoTree::updateDeviceStationStatus(const Device& device, InfoNode container)
{
    // Station status is the container's second group. Its children are: positions 0 to 4 and 7 to
    // 8 single lines; 5 a retries subgroup with one line per link; 6 a counters subgroup with two
    // lines per link.
    InfoNode group = childAt(m_store, container, 1);
    if (!group) {
        return;
    }
    using Getter = InfoLineState (Device::*)(std::string&) const;
    using LinkGetter = InfoLineState (Device::*)(std::int32_t, std::string&) const;
    GroupRule unused;
    auto line = [&](int position, Getter getter) {
        writeLine(*this, childAt(m_store, group, position), unused,
                  [&](std::string& text) { return (device.*getter)(text); });
    };
    auto linkLine = [&](InfoNode node, std::int32_t link, LinkGetter getter) {
        writeLine(*this, node, unused,
                  [&](std::string& text) { return (device.*getter)(link, text); });
    };
    line(0, &Device::getModeText);
    line(1, &Device::getConfigurationCheckText);
    line(2, &Device::getMasterLinkText);
    line(3, &Device::getSlaveCommsStatusText);
    line(4, &Device::getFaultsText);
    if (InfoNode retries = childAt(m_store, group, 5)) {
        for (std::int32_t link = 0; link < 4; ++link) {
            linkLine(childAt(m_store, retries, link), link, &Device::getLinkRetriesThresholdText);
        }
        updateGroupImage(retries);
    }
    if (InfoNode counters = childAt(m_store, group, 6)) {
        for (std::int32_t link = 0; link < 4; ++link) {
            // Counters interleave per link: link k's poll transmit count is at 2k and its retries
            // count at 2k+1. For example, link 2 uses positions 4 and 5.
            linkLine(childAt(m_store, counters, 2 * link), link, &Device::getPollTxCounterText);
            linkLine(childAt(m_store, counters, 2 * link + 1), link,
                     &Device::getRetriesCounterText);
        }
        // The subgroups' images are set before the station-status group and its container so the
        // outer images come after the inner ones.
        updateGroupImage(counters);
    }
    line(7, &Device::getSoftwareModificationText);
    line(8, &Device::getStoresTypeNumberText);
    updateGroupImage(group);
    updateGroupImage(container);
}

void InfoTree::updateTransponderStationStatus(const Transponder* transponder, bool ipLink)
{
    InfoNode container = transponderStatusContainer(findTransponder(transponder));
    // Guards the station-status group (position 1) before dereferencing the device.
    if (!childAt(m_store, container, 1)) {
        return;
    }
    updateDeviceStationStatus(*transponder, container);
    updateTransponderTitle(transponder, ipLink);
}

void InfoTree::updateLccStationStatus(const LCC* lcc)
{
    InfoNode container = lccStatusContainer(findLcc(lcc));
    if (!childAt(m_store, container, 1)) {
        return;
    }
    updateDeviceStationStatus(*lcc, container);
    updateLccTitle(lcc);
}

void InfoTree::rebuildTransponder(const Transponder* transponder, bool ipLink)
{
    if (!transponder) {
        return;
    }
    // While a file is imported with its progress shown, the outstations are left alone.
    if (!m_reportImportProgress) {
        // Deletes every outstation branch recorded under this transponder's address, for
        // outstation addresses 0 to 254, then builds the branch again. Erasing each map entry
        // keeps m_outstationNodes from holding handles to deleted nodes.
        if (InfoNode node = findTransponder(transponder)) {
            const std::uint8_t transponderAddress = transponder->getAddress();
            for (int address = 0; address <= 254; ++address) {
                const OutstationKey key{transponderAddress, static_cast<std::uint8_t>(address)};
                const auto it = m_outstationNodes.find(key);
                if (it != m_outstationNodes.end()) {
                    m_store.deleteNode(it->second);
                    m_outstationNodes.erase(it);
                }
            }
            addSimulatedOutstationBranch(node, transponder, ipLink);
        }
    }
    // The title is refreshed even when the rebuild is skipped during an import.
    updateTransponderTitle(transponder, ipLink);
}

void InfoTree::rebuildLcc(const LCC* lcc)
{
    if (!lcc) {
        return;
    }
    if (InfoNode node = findLcc(lcc)) {
        // Deleting each transponder branch also deletes the outstation nodes built under it, so
        // both maps are cleared before the branches are added again. The map is not changed while
        // it is iterated.
        for (const auto& [address, transponderNode] : m_transponderNodes) {
            m_store.deleteNode(transponderNode);
        }
        m_transponderNodes.clear();
        m_outstationNodes.clear();
        addSimulatedTransponderBranches(node, lcc);
    }
    updateLccTitle(lcc);
}

// ---- Outstation nodes

void InfoTree::updateOutstationTitle(const DynamicOutstation* outstation, bool /*ipLink*/)
{
    // A notification may name an outstation that has just gone: nothing to show then.
    InfoNode node = findOutstation(outstation);
    if (!node) {
        return;
    }
    // The alert comes from the outstation node's last child. It counts only when the node has its
    // full set of children: at least 2 in simulated-outstation modes, 3 otherwise. For example,
    // with 3 children and the last showing Fault in a non-simulated mode, the title shows the
    // alert image.
    const int minimumChildren = isSimulatedOutstationMode(m_operatingMode) ? 2 : 3;
    const int count = m_store.childCount(node);
    const bool alert = count >= minimumChildren &&
                       m_store.image(m_store.child(node, count - 1)) == InfoImage::Fault;
    m_store.setText(node, outstation->getConnectionText(m_operatingMode));
    bool connected = false;
    bool responding = false;
    outstation->getConnectionState(connected, responding);
    // Unlike device titles, both HDLC and IP monitoring use the monitor images.
    const bool monitor = m_operatingMode == OperatingMode::HdlcMonitor ||
                         m_operatingMode == OperatingMode::IpMonitor;
    setImageKeepSelected(node, titleImage(monitor, alert, connected, responding));
}

void InfoTree::updateOutstationTitleIfAny(const DynamicOutstation* outstation, bool ipLink)
{
    if (outstation) {
        updateOutstationTitle(outstation, ipLink);
    }
}

void InfoTree::updateDeviceModification(const DynamicOutstation* outstation, bool ipLink)
{
    // The outstation node's last child holds Device Modification (0), Extended Status (1) and,
    // from position 2, one node per site. A missing outstation gives a null container and so a
    // null group.
    InfoNode container = childFromEnd(m_store, findOutstation(outstation), 0);
    InfoNode group = childAt(m_store, container, 0);
    if (!group) {
        return;
    }
    std::string softwareModification;
    std::string storesTypeNumber;
    // One result sets both lines and the group: good when the getter returns true, otherwise no
    // data. This group never shows a fault.
    const std::int32_t state =
        outstation->getDeviceModificationText(softwareModification, storesTypeNumber) ? kGood
                                                                                      : kNoData;
    if (InfoNode line = childAt(m_store, group, 0)) {
        setChildText(line, softwareModification, state);
    }
    if (InfoNode line = childAt(m_store, group, 1)) {
        setChildText(line, storesTypeNumber, state);
    }
    setChildText(group, "Device Modification", state);
    updateGroupImage(container);
    updateOutstationTitle(outstation, ipLink);
}

void InfoTree::updateExtendedStatus(const DynamicOutstation* outstation, bool ipLink)
{
    InfoNode container = childFromEnd(m_store, findOutstation(outstation), 0);
    InfoNode group = childAt(m_store, container, 1);
    if (!group) {
        return;
    }
    using Getter = InfoLineState (DynamicOutstation::*)(std::string&) const;
    // Extended-status lines occupy positions 0 to 11 of the group, in this order.
    static constexpr Getter kGetters[12] = {
        &DynamicOutstation::getModeText,        &DynamicOutstation::getTransponderLinkText,
        &DynamicOutstation::getExceptionText,   &DynamicOutstation::getConfigurationCheckText,
        &DynamicOutstation::getMainsText,       &DynamicOutstation::getBatteryText,
        &DynamicOutstation::getAlgorithmsText,  &DynamicOutstation::getBatteryChargerText,
        &DynamicOutstation::getOkLoopsText,     &DynamicOutstation::getFaultyLoopsText,
        &DynamicOutstation::getOkLoopPairsText, &DynamicOutstation::getFaultyLoopPairsText};
    GroupRule rule;
    for (int i = 0; i < 12; ++i) {
        // The lists of good loops and loop pairs are good news even when the getter flags them.
        const bool okList = i == 8 || i == 10;
        const Getter getter = kGetters[i];
        writeLine(*this, childAt(m_store, group, i), rule, [&](std::string& text) {
            const InfoLineState state = (outstation->*getter)(text);
            // Only Attention is turned into Normal; every other state passes through unchanged.
            return okList && state == InfoLineState::Attention ? InfoLineState::Normal : state;
        });
    }
    // Any fault line makes the whole Extended Status group a fault.
    setChildText(group, "Extended Status", rule.state());
    updateGroupImage(container);
    updateOutstationTitle(outstation, ipLink);
}

void InfoTree::updateDeviceData(const DynamicOutstation* outstation, bool ipLink)
{
    // The second-to-last child of the outstation node holds Device Data (0), Outstation Control
    // (1) and Update Time (2).
    InfoNode container = childFromEnd(m_store, findOutstation(outstation), 1);
    if (!container) {
        return;
    }
    if (InfoNode group = childAt(m_store, container, 0)) {
        GroupRule rule;
        // A reference alias that the per-line lambdas capture.
        const DynamicOutstation& o = *outstation;
        if (InfoNode node = childAt(m_store, group, 0)) {
            // Eight algorithm lines at positions 0 to 7. The node's own title is then written
            // through the same rule, so a fault reported by its title getter also marks the Device
            // Data group.
            for (std::int32_t i = 0; i < 8; ++i) {
                writeLine(*this, childAt(m_store, node, i), rule,
                          [&](std::string& text) { return o.getAlgorithmText(i, text); });
            }
            writeLine(*this, node, rule,
                      [&](std::string& text) { return o.getAlgorithmParametersTitle(text); });
        }
        if (InfoNode node = childAt(m_store, group, 1)) {
            using Getter = InfoLineState (DynamicOutstation::*)(std::string&) const;
            static constexpr Getter kGetters[7] = {
                &DynamicOutstation::getMaximumPresenceTimeText,
                &DynamicOutstation::getMaximumAbsenceTimeText,
                &DynamicOutstation::getOalLoggingControlText,
                &DynamicOutstation::getVehicleReportingTimeText,
                &DynamicOutstation::getAlertRepeatTimeText,
                &DynamicOutstation::getLoopPairFaultDetectionThresholdText,
                &DynamicOutstation::getLoopPairFaultClearanceThresholdText};
            for (int i = 0; i < 7; ++i) {
                writeLine(*this, childAt(m_store, node, i), rule,
                          [&](std::string& text) { return (o.*kGetters[i])(text); });
            }
            writeLine(*this, node, rule,
                      [&](std::string& text) { return o.getCommonConfigurationTitle(text); });
        }
        if (InfoNode node = childAt(m_store, group, 2)) {
            // Twenty loop lines, one per loop index 0 to 19, then the loop configuration title.
            for (std::int32_t i = 0; i < 20; ++i) {
                writeLine(*this, childAt(m_store, node, i), rule,
                          [&](std::string& text) { return o.getLoopText(i, text); });
            }
            writeLine(*this, node, rule,
                      [&](std::string& text) { return o.getLoopConfigurationTitle(text); });
        }
        // Sites are numbered 1 to 4 and sit after the three fixed subnodes, so site 1 is at
        // position 3 and site 4 at position 6.
        for (std::int32_t site = 1; site <= 4; ++site) {
            InfoNode node = childAt(m_store, group, site + 2);
            if (!node) {
                continue;
            }
            writeLine(*this, childAt(m_store, node, 0), rule,
                      [&](std::string& text) { return o.getLoopSpacingText(site, text); });
            writeLine(*this, childAt(m_store, node, 1), rule,
                      [&](std::string& text) { return o.getLoopLengthText(site, text); });
            writeLine(*this, childAt(m_store, node, 2), rule,
                      [&](std::string& text) { return o.getNumberOfLanesText(site, text); });
            writeLine(*this, node, rule,
                      [&](std::string& text) { return o.getSiteTitle(site, text); });
        }
        // One rule spans every line and subnode title above, so a single fault anywhere makes the
        // whole group a fault.
        setChildText(group, "Device Data", rule.state());
    }
    updateGroupImage(container);
    updateOutstationTitle(outstation, ipLink);
}

void InfoTree::updateOutstationControl(const DynamicOutstation* outstation, bool ipLink)
{
    InfoNode container = childFromEnd(m_store, findOutstation(outstation), 1);
    if (!container) {
        return;
    }
    if (InfoNode group = childAt(m_store, container, 1)) {
        using Getter = InfoLineState (DynamicOutstation::*)(std::int32_t, std::string&) const;
        // The seven lines of each site-control node, at positions 0 to 6.
        static constexpr Getter kGetters[7] = {&DynamicOutstation::getHiocc1Text,
                                               &DynamicOutstation::getFlowThresholdText,
                                               &DynamicOutstation::getTrafficDataControlText,
                                               &DynamicOutstation::getSpeedThresholdText,
                                               &DynamicOutstation::getVehiclePresenceText,
                                               &DynamicOutstation::getResetFaultyDetectorsText,
                                               &DynamicOutstation::getHiocc2Text};
        GroupRule rule;
        // Site-control nodes are at positions 0 to 3. The line getters receive this zero-based
        // index, but the title getter receives index + 1. For example, position 0 reads lines for
        // index 0 under the title for site 1.
        for (std::int32_t index = 0; index < 4; ++index) {
            InfoNode node = childAt(m_store, group, index);
            if (!node) {
                continue;
            }
            for (int i = 0; i < 7; ++i) {
                writeLine(*this, childAt(m_store, node, i), rule, [&](std::string& text) {
                    return (outstation->*kGetters[i])(index, text);
                });
            }
            writeLine(*this, node, rule, [&](std::string& text) {
                return outstation->getSiteControlTitle(index + 1, text);
            });
        }
        setChildText(group, "Outstation Control", rule.state());
    }
    updateGroupImage(container);
    updateOutstationTitle(outstation, ipLink);
}

void InfoTree::updateOutstationTime(const DynamicOutstation* outstation, bool ipLink)
{
    InfoNode container = childFromEnd(m_store, findOutstation(outstation), 1);
    if (!container) {
        return;
    }
    // Update Time is the third group of the second-to-last container and holds one timestamp line.
    if (InfoNode group = childAt(m_store, container, 2)) {
        GroupRule rule;
        writeLine(*this, childAt(m_store, group, 0), rule,
                  [&](std::string& text) { return outstation->getTimestampText(text); });
        setChildText(group, "Update Time", rule.state());
    }
    updateGroupImage(container);
    updateOutstationTitle(outstation, ipLink);
}

// ---- Incident, traffic and vehicle data

void InfoTree::updateIncidentData(const DynamicOutstation* outstation, bool ipLink,
                                  bool /*vehicleDataShown*/)
{
    InfoNode container = childFromEnd(m_store, findOutstation(outstation), 0);
    if (!container) {
        return;
    }
    using Getter =
        bool (DynamicOutstation::*)(std::int32_t, std::string&, std::string&, std::string&) const;
    struct AlertGroup {
        int position;
        Getter getter;
        const char* detailLabel;
        const char* title;
    };
    // Alert groups sit at these positions under each site node. Position 3 is not written by this
    // table.
    static constexpr AlertGroup kGroups[5] = {
        {0, &DynamicOutstation::getHiocc1AlertText, "Alerts: ", "Latest Incident (HIOCC1)"},
        {1, &DynamicOutstation::getFlowAlertText, "Flow band: ", "Latest Flow Band"},
        {2, &DynamicOutstation::getSpeedAlertText, "Speed band: ", "Latest Speed Band"},
        {4, &DynamicOutstation::getVehiclePresenceAlertText,
         "Speed band: ", "Latest Vehicle Presence"},
        {5, &DynamicOutstation::getHiocc2AlertText, "Alerts: ", "Latest Incident (HIOCC2)"},
    };
    // Site n's node is the last container's child at n + 1, after Device Modification and Extended
    // Status. For example, site 4 is at position 5.
    for (std::int32_t site = 1; site <= 4; ++site) {
        InfoNode siteNode = childAt(m_store, container, site + 1);
        if (!siteNode) {
            continue;
        }
        for (const AlertGroup& alert : kGroups) {
            InfoNode group = childAt(m_store, siteNode, alert.position);
            if (!group) {
                continue;
            }
            std::string time;
            std::string sequenceNumber;
            std::string detail;
            // The getter fills time, sequence number and detail and reports whether an alert is
            // held. When none is held, each line reads "Unknown" with the no-data state, for
            // example "Timestamp: Unknown".
            const bool held = (outstation->*alert.getter)(site, time, sequenceNumber, detail);
            const std::int32_t state = held ? kGood : kNoData;
            const std::string unknown = "Unknown";
            setChildText(childAt(m_store, group, 0), "Timestamp: " + (held ? time : unknown),
                         state);
            setChildText(childAt(m_store, group, 1),
                         "Sequence number: " + (held ? sequenceNumber : unknown), state);
            setChildText(childAt(m_store, group, 2), alert.detailLabel + (held ? detail : unknown),
                         state);
            setChildText(group, alert.title, state);
        }
        updateGroupImage(siteNode);
    }
    updateGroupImage(container);
    updateOutstationTitle(outstation, ipLink);
}

void InfoTree::updateTrafficData(const DynamicOutstation* outstation, bool ipLink)
{
    InfoNode container = childFromEnd(m_store, findOutstation(outstation), 0);
    if (!container) {
        return;
    }
    static constexpr const char* kLabels[9] = {
        "Timestamp: ",       "Configuration data CRC: ", "Average speed: ",
        "Flow category 1: ", "Flow category 2: ",        "Flow category 3: ",
        "Flow category 4: ", "Average headway: ",        "Occupancy: "};
    for (std::int32_t site = 1; site <= 4; ++site) {
        InfoNode siteNode = childAt(m_store, container, site + 1);
        if (!siteNode) {
            continue;
        }
        std::string values[9];
        // Lines are written only when the group exists and the getter returns true. Otherwise the
        // previous text stays, though the site's image is still updated.
        InfoNode group = childAt(m_store, siteNode, kTrafficGroup);
        if (group &&
            outstation->getTrafficDataText(site, values[0], values[1], values[2], values[3],
                                           values[4], values[5], values[6], values[7], values[8])) {
            for (int i = 0; i < 9; ++i) {
                // Each line's state depends on its own value: exactly "Unknown" gives no data,
                // anything else gives good.
                setChildText(childAt(m_store, group, i), kLabels[i] + values[i],
                             values[i] == "Unknown" ? kNoData : kGood);
            }
            // The group's state follows the timestamp alone. For example, a known timestamp with
            // an "Unknown" occupancy gives a good group and one no-data line.
            setChildText(group, kTrafficDataTitle, values[0] == "Unknown" ? kNoData : kGood);
        }
        updateGroupImage(siteNode);
    }
    updateGroupImage(container);
    updateOutstationTitle(outstation, ipLink);
}

void InfoTree::updateVehicleData(const DynamicOutstation* outstation, bool ipLink)
{
    InfoNode container = childFromEnd(m_store, findOutstation(outstation), 0);
    if (!container) {
        return;
    }
    // Lane 15 stands for a record that covers every lane of the site.
    constexpr std::int32_t kAllLanes = 15;
    for (std::int32_t site = 1; site <= 4; ++site) {
        InfoNode siteNode = childAt(m_store, container, site + 1);
        if (!siteNode) {
            continue;
        }
        if (InfoNode group = childAt(m_store, siteNode, kVehicleGroup)) {
            auto writeLane = [&](std::int32_t lane, const std::string& speed,
                                 const std::string& length, const std::string& headway) {
                // Lane nodes follow the timestamp line, so lane 0 is at position 1 and lane 7 at
                // position 8. Every written lane is marked good.
                InfoNode laneNode = childAt(m_store, group, lane + 1);
                if (!laneNode) {
                    return;
                }
                setChildText(childAt(m_store, laneNode, 0), "Speed: " + speed, kGood);
                setChildText(childAt(m_store, laneNode, 1), "Length: " + length, kGood);
                setChildText(childAt(m_store, laneNode, 2), "Headway: " + headway, kGood);
                setChildText(laneNode, laneLabel(lane), kGood);
            };
            std::string time;
            std::string speed;
            std::string length;
            std::string headway;
            bool received = false;
            // A record for all lanes takes precedence: its timestamp and its speed, length and
            // headway are copied to all eight lanes.
            if (outstation->getVehicleDataText(site, kAllLanes, time, speed, length, headway)) {
                received = true;
                setChildText(childAt(m_store, group, 0), "Timestamp: " + time, kGood);
                for (std::int32_t lane = 0; lane < 8; ++lane) {
                    writeLane(lane, speed, length, headway);
                }
            } else {
                // Keeps the time of the last lane that returned data, in case a later call that
                // fails writes to time. For example, if lanes 2 and 5 answer, the timestamp is
                // lane 5's. Lanes with no record keep their previous text.
                std::string receivedTime;
                for (std::int32_t lane = 0; lane < 8; ++lane) {
                    if (outstation->getVehicleDataText(site, lane, time, speed, length, headway)) {
                        received = true;
                        receivedTime = time;
                        writeLane(lane, speed, length, headway);
                    }
                }
                if (received) {
                    setChildText(childAt(m_store, group, 0), "Timestamp: " + receivedTime, kGood);
                }
            }
            // Good when a record came from any lane, otherwise no data. The timestamp line is left
            // as it was when nothing was received.
            setChildText(group, kVehicleDataTitle, received ? kGood : kNoData);
        }
        updateGroupImage(siteNode);
    }
    updateGroupImage(container);
    updateOutstationTitle(outstation, ipLink);
}
