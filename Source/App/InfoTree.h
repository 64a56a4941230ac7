#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "App/InfoTreeStore.h"
#include "Configuration/InfoLineState.h"
#include "Protocol/OperatingMode.h"

class DynamicOutstation;
class LCC;
class Transponder;

// The node of an outstation: the address of the transponder whose branch holds it, then the
// outstation's address.
struct OutstationKey {
    std::uint8_t transponder = 0;
    std::uint8_t outstation = 0;
    auto operator<=>(const OutstationKey&) const = default;
};

// The information tree: builds the tree of the current operating mode from the station model and
// rewrites its nodes in place when the model reports a change. GUI thread only. It keeps no
// pointer to the model between calls (simulated devices come and go on other threads): each call
// works on the device it is given, and the maps below hold nodes by address. A null device, a
// missing node or a missing child position ends an operation without a change.
class InfoTree {
public:
    // Advances the import gauge to a position (30..100) and repaints it.
    using ImportProgress = std::function<void(std::int32_t position)>;

    explicit InfoTree(InfoTreeStore& store);
    ~InfoTree();
    InfoTree(const InfoTree&) = delete;
    InfoTree& operator=(const InfoTree&) = delete;

    // ---- Window bookkeeping
    void setOperatingMode(OperatingMode mode);
    void setReportImportProgress(bool on);
    // The gauge that showLccStatusTree advances; an empty function names none.
    void setImportForm(ImportProgress progress);

    // Writes a node's text and the image of the state (0, 1, 2: images 8, 9, 10; any other
    // state leaves the image).
    void setChildText(InfoNode node, const std::string& text, std::int32_t state);
    void setChildText(InfoNode node, const std::string& text, InfoLineState state)
    {
        setChildText(node, text, static_cast<std::int32_t>(state));
    }
    // Gives a node the worst state of its children's images (no children: good).
    void updateGroupImage(InfoNode node);

    // ---- Tree builders: each clears the tree and the maps, then builds the mode's tree.
    void showLccTree(const LCC* lcc, bool ipLink, bool singleCounter);
    void showTransponderTree(const Transponder* transponder, bool ipLink);
    void showIpInstationTree(const Transponder* transponder, bool ipLink);
    void showIpOutstationTree(const Transponder* transponder, bool ipLink, std::string peerAddress);
    void showLccStatusTree(const LCC* lcc);
    void showInstationLccTree(const LCC* lcc);
    void showIpInstationLccTree(const LCC* lcc, bool ipLink);

    // ---- Branch builders
    void addOutstationBranch(InfoNode parent, const Transponder* transponder, bool ipLink);
    void addSimulatedOutstationBranch(InfoNode parent, const Transponder* transponder, bool ipLink);
    void addSimulatedTransponderBranches(InfoNode parent, const LCC* lcc);

    // ---- Transponder and LCC nodes
    void updateTransponderTitle(const Transponder* transponder, bool ipLink);
    void updateLccTitle(const LCC* lcc);
    void updateTransponderTime(const Transponder* transponder);
    void updateLccTime(const LCC* lcc);
    void updateTransponderFaultReport(const Transponder* transponder, bool ipLink);
    void updateLccFaultReport(const LCC* lcc);
    void updateTransponderStationStatus(const Transponder* transponder, bool ipLink);
    void updateLccStationStatus(const LCC* lcc);
    void rebuildTransponder(const Transponder* transponder, bool ipLink);
    void rebuildLcc(const LCC* lcc);

    // ---- Statistics
    void updateLinkStatistics(std::uint32_t received, std::uint32_t transmitted,
                              std::uint32_t noReplies);
    void updateDeviceStatistics(std::uint8_t address, std::uint32_t noReplies,
                                std::uint32_t transmitted, std::uint32_t received,
                                bool allCounters);

    // ---- Outstation nodes
    void updateOutstationTitle(const DynamicOutstation* outstation, bool ipLink);
    void updateOutstationTitleIfAny(const DynamicOutstation* outstation, bool ipLink);
    void updateDeviceModification(const DynamicOutstation* outstation, bool ipLink);
    void updateExtendedStatus(const DynamicOutstation* outstation, bool ipLink);
    void updateDeviceData(const DynamicOutstation* outstation, bool ipLink);
    void updateOutstationControl(const DynamicOutstation* outstation, bool ipLink);
    void updateOutstationTime(const DynamicOutstation* outstation, bool ipLink);
    void updateIncidentData(const DynamicOutstation* outstation, bool ipLink,
                            bool vehicleDataShown);
    void updateTrafficData(const DynamicOutstation* outstation, bool ipLink);
    void updateVehicleData(const DynamicOutstation* outstation, bool ipLink);

    // ---- What the window and its tests read
    InfoTreeStore& store() const { return m_store; }
    // Every node in display order, for saving and printing the tree.
    void walk(const InfoTreeVisitor& visit) const { walkInfoTree(m_store, visit); }
    InfoNode rootNode() const { return m_pRootNode; }
    InfoNode linkStatisticsNode() const { return m_pLinkStatisticsNode; }
    OperatingMode operatingMode() const { return m_operatingMode; }
    std::uint8_t singleTransponderAddress() const { return m_singleTransponderAddress; }
    std::uint8_t lccAddress() const { return m_lccAddress; }
    bool reportImportProgress() const { return m_reportImportProgress; }
    InfoNode lccNode(std::uint8_t address) const;
    InfoNode transponderNode(std::uint8_t address) const;
    InfoNode outstationNode(OutstationKey key) const;
    std::size_t outstationNodeCount() const { return m_outstationNodes.size(); }
    std::size_t transponderNodeCount() const { return m_transponderNodes.size(); }

private:
    InfoTreeStore& m_store;
    InfoNode m_pRootNode = nullptr;
    InfoNode m_pLinkStatisticsNode = nullptr;
    std::map<std::uint8_t, InfoNode> m_lccNodes;
    std::map<std::uint8_t, InfoNode> m_transponderNodes;
    std::map<OutstationKey, InfoNode> m_outstationNodes;
    OperatingMode m_operatingMode = OperatingMode::Off;
    std::uint8_t m_singleTransponderAddress = 0;
    std::uint8_t m_lccAddress = 0;
    ImportProgress m_pImportForm;
    bool m_reportImportProgress = false;

    // Shared steps of the builders and updates.
    bool startBuild(bool loaded);
    void finishBuild(int rootImage);
    InfoNode addRoot(const std::string& text);
    void addLinkStatisticsGroup(const std::string& kind);
    void addDeviceStatisticsGroup(InfoNode node, bool ipLink, bool allCounters);
    void addLccStatisticsGroup(InfoNode node, bool ipLink);
    void addFaultReportGroup(InfoNode parent);
    void addStationStatusGroup(InfoNode parent);
    void addUpdateTimeGroup(InfoNode parent);
    void addDynamicSiteGroups(InfoNode parent, bool vehicleData);
    void setImageKeepSelected(InfoNode node, int image);
    InfoNode findTransponder(const Transponder* transponder) const;
    InfoNode findLcc(const LCC* lcc) const;
    InfoNode findOutstation(const DynamicOutstation* outstation) const;
    InfoNode transponderStatusContainer(InfoNode node) const;
    InfoNode transponderTimeContainer(InfoNode node) const;
    InfoNode lccStatusContainer(InfoNode node) const;
    InfoNode lccTimeContainer(InfoNode node) const;
    template <typename Device>
    void updateDeviceTitle(const Device& device, InfoNode node, int faultChildren,
                           InfoNode statusContainer);
    template <typename Device>
    void updateDeviceTime(const Device& device, InfoNode container);
    template <typename Device>
    void updateDeviceFaultReport(const Device& device, InfoNode container);
    template <typename Device>
    void updateDeviceStationStatus(const Device& device, InfoNode container);
};
