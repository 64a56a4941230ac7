#pragma once

#include <cstdint>

// The numbers of the notifications that the station model posts to the main window (the window
// messages of the application range, 0x8000 + n), with their parameters:
// - an outstation: wParam its address, lParam its transponder's (or LCC's) address;
// - a transponder: WM_VESK_COMMS_STATUS_CHANGED wParam the transponder address, lParam 0; the
//   others wParam 0, lParam the transponder address;
// - the LCC: wParam 0, lParam the LCC address (the reset of its connection state sends
//   WM_VESK_COMMS_STATUS_CHANGED with wParam the LCC address and lParam 0).
namespace model_notifications {

inline constexpr std::uint32_t kApplicationBase = 0x8000;

inline constexpr std::uint32_t WM_VESK_ALERT_DATA_CHANGED = kApplicationBase + 0x04;
inline constexpr std::uint32_t WM_VESK_TRAFFIC_DATA_CHANGED = kApplicationBase + 0x05;
inline constexpr std::uint32_t WM_VESK_EXTENDED_STATUS_CHANGED = kApplicationBase + 0x06;
inline constexpr std::uint32_t WM_VESK_DEVICE_MODIFICATION_CHANGED = kApplicationBase + 0x07;
inline constexpr std::uint32_t WM_VESK_COMMS_STATUS_CHANGED = kApplicationBase + 0x08;
inline constexpr std::uint32_t WM_VESK_FAULT_REPORT_CHANGED = kApplicationBase + 0x10;
inline constexpr std::uint32_t WM_VESK_STATION_STATUS_CHANGED = kApplicationBase + 0x11;
inline constexpr std::uint32_t WM_VESK_DEVICE_DATA_CHANGED = kApplicationBase + 0x12;
inline constexpr std::uint32_t WM_VESK_OUTSTATION_CONTROL_CHANGED = kApplicationBase + 0x13;
inline constexpr std::uint32_t WM_VESK_OUTSTATION_TIME_CHANGED = kApplicationBase + 0x14;
inline constexpr std::uint32_t WM_VESK_DEVICE_TREE_RESET = kApplicationBase + 0x15;
inline constexpr std::uint32_t WM_VESK_DEVICE_TIME_CHANGED = kApplicationBase + 0x16;
inline constexpr std::uint32_t WM_VESK_VEHICLE_DATA_CHANGED = kApplicationBase + 0x28;
inline constexpr std::uint32_t WM_VESK_LCC_MODE_CHANGED = kApplicationBase + 0x29;

}  // namespace model_notifications
