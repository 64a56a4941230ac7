#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "App/InfoTreeStore.h"
#include "Protocol/OperatingMode.h"

// The information tree's own texts and small rules, shared by its builders and refreshes. The
// builders' initial labels and the refreshes' labels differ in blanks and capitals on purpose:
// both are what the window shows.
namespace infotree {

// Line states as the model's text getters report them, and their images.
constexpr std::int32_t kNoData = 0;
constexpr std::int32_t kGood = 1;
constexpr std::int32_t kFault = 2;
constexpr int stateImage(std::int32_t state)
{
    return InfoImage::NoData + state;
}

// A node added without an image of its own shows the view's first image.
constexpr int kDefaultImage = 0;

constexpr const char* kIpPackets = "IP Packets";
constexpr const char* kHdlcFrames = "HDLC Frames";
constexpr const char* kLapbFrames = "LAPB Frames";
constexpr const char* kDynamicData = "Dynamic Data";
constexpr const char* kStatusData = "Status Data";

// Statistics lines as built...
constexpr const char* kTransmittedLabel = "Transmitted:";
constexpr const char* kLinkReceivedLabel = "Received: ";
constexpr const char* kLinkNoRepliesLabel = "No Replies: ";
constexpr const char* kDeviceReceivedLabel = "Received: ";
constexpr const char* kDeviceNoRepliesLabel = "No Replies:";
// ...and as written with their numbers (labels lined up at 13 characters).
constexpr const char* kTransmittedText = "Transmitted: ";
constexpr const char* kReceivedText = "Received:    ";
constexpr const char* kNoRepliesText = "No Replies:  ";

constexpr std::array<const char*, 5> kFaultReportLines = {
    "Mains: Unknown", "Battery Charger: Unknown", "Line Hogging: Unknown", "Battery: Unknown",
    "Exception reported: Unknown"};

// Station status children 0 to 4; 5 and 6 are groups, 7 and 8 lines again.
constexpr std::array<const char*, 5> kStationStatusHead = {
    "Mode: Unknown", "Configuration integrity check: Unknown", "Master link: Unknown",
    "Slave communication status: Unknown", "Faults: Unknown"};

// The six groups of a dynamic-data site, as built (null ends a shorter list).
struct SiteGroupLayout {
    const char* title;
    std::array<const char*, 9> lines;
};

constexpr std::array<SiteGroupLayout, 6> kSiteGroups = {{
    {"Latest Incident (HIOCC1)",
     {"Timestamp: Unknown", "Sequence number: Unknown", "Alerts: Unknown"}},
    {"Latest Flow Band", {"Timestamp: Unknown", "Sequence number: Unknown", "Flow Band: Unknown"}},
    {"Latest Speed Band",
     {"Timestamp: Unknown", "Sequence number: Unknown", "Speed Band: Unknown"}},
    {"Latest Traffic Data",
     {"Timestamp: Unknown", "Configuration Data CRC: Unknown", "Average Speed: Unknown",
      "Flow Category 1: Unknown", "Flow Category 2: Unknown", "Flow Category 3: Unknown",
      "Flow Category 4: Unknown", "Average Headway: Unknown", "Occupancy: Unknown"}},
    {"Latest Vehicle Presence",
     {"Timestamp: Unknown", "Sequence number: Unknown", "Speed Band: Unknown"}},
    {"Latest Incident (HIOCC2)",
     {"Timestamp: Unknown", "Sequence number: Unknown", "Alerts: Unknown"}},
}};

constexpr const char* kTrafficDataTitle = "Latest Traffic Data";
constexpr const char* kVehicleDataTitle = "Latest Vehicle Data";

// Group positions in a dynamic-data site.
constexpr int kTrafficGroup = 3;
constexpr int kVehicleGroup = 6;

inline std::string laneLabel(int lane)
{
    std::string text = "Lane: " + std::to_string(lane);
    if (lane == 0) {
        text += " (Hardshoulder)";
    }
    return text;
}

// The child at a position of a node; null when either is missing (a null node never stands for
// the top of the tree here).
inline InfoNode childAt(const InfoTreeStore& store, InfoNode node, int position)
{
    return node ? store.child(node, position) : nullptr;
}

// The last child, or the one before it (back 1); null when missing.
inline InfoNode childFromEnd(const InfoTreeStore& store, InfoNode node, int back)
{
    return node ? store.child(node, store.childCount(node) - 1 - back) : nullptr;
}

// The trees of an LCC the program simulates or talks to as an instation.
constexpr bool isLccMode(OperatingMode mode)
{
    return mode == OperatingMode::LccSimulation || mode == OperatingMode::InstationLcc ||
           mode == OperatingMode::InstationLccIp;
}

// The modes whose outstations are the transponder's simulated ones.
constexpr bool isSimulatedOutstationMode(OperatingMode mode)
{
    return mode == OperatingMode::TransponderSimulation || mode == OperatingMode::LccSimulation;
}

constexpr bool isOalMode(OperatingMode mode)
{
    return mode == OperatingMode::Oal || mode == OperatingMode::IpOal;
}

// Device title images: [monitor][fault][responding, connected, not connected].
constexpr int kTitleImages[2][2][3] = {
    {{InfoImage::Responding, InfoImage::ConnectedNoReply, InfoImage::NotConnected},
     {InfoImage::AlertResponding, InfoImage::AlertConnectedNoReply, InfoImage::AlertNotConnected}},
    {{InfoImage::MonitorResponding, InfoImage::MonitorConnected, InfoImage::MonitorNotConnected},
     {InfoImage::MonitorAlertResponding, InfoImage::MonitorAlertConnected,
      InfoImage::MonitorAlertNotConnected}},
};

constexpr int titleImage(bool monitor, bool fault, bool connected, bool responding)
{
    const int column = !connected ? 2 : (responding ? 0 : 1);
    return kTitleImages[monitor ? 1 : 0][fault ? 1 : 0][column];
}

}  // namespace infotree
