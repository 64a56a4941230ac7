#pragma once

#include <cstdint>

// Every window message by which worker threads, the station model and other programs report to
// the main window, with its fixed number (the application range 0x8000 + n). The numbers are
// part of the program's interface: another program sends WM_VESK_RESTORE and
// WM_VESK_LOAD_CONFIGURATION. Numbers of the range not listed have no handler.

inline constexpr std::uint32_t kWmApp = 0x8000;

inline constexpr std::uint32_t WM_VESK_ET_HOST_STATUS = kWmApp + 0x01;
inline constexpr std::uint32_t WM_VESK_ET_LINK_STATE = kWmApp + 0x02;
inline constexpr std::uint32_t WM_VESK_ET_SERIAL_CLOSED = kWmApp + 0x03;
inline constexpr std::uint32_t WM_VESK_ALERT_DATA_CHANGED = kWmApp + 0x04;
inline constexpr std::uint32_t WM_VESK_TRAFFIC_DATA_CHANGED = kWmApp + 0x05;
inline constexpr std::uint32_t WM_VESK_EXTENDED_STATUS_CHANGED = kWmApp + 0x06;
inline constexpr std::uint32_t WM_VESK_DEVICE_MODIFICATION_CHANGED = kWmApp + 0x07;
inline constexpr std::uint32_t WM_VESK_COMMS_STATUS_CHANGED = kWmApp + 0x08;
inline constexpr std::uint32_t WM_VESK_SCRIPT_ENDED = kWmApp + 0x09;
inline constexpr std::uint32_t WM_VESK_IMPORT_PROGRESS = kWmApp + 0x0A;
inline constexpr std::uint32_t WM_VESK_SNOOP_STOPPED = kWmApp + 0x0B;
inline constexpr std::uint32_t WM_VESK_ALERTS_CHANGED = kWmApp + 0x0C;
inline constexpr std::uint32_t WM_VESK_SCAN_PROGRESS = kWmApp + 0x0D;
inline constexpr std::uint32_t WM_VESK_SCAN_ABORT = kWmApp + 0x0E;
inline constexpr std::uint32_t WM_VESK_IMPORT_ABORT = kWmApp + 0x0F;
inline constexpr std::uint32_t WM_VESK_FAULT_REPORT_CHANGED = kWmApp + 0x10;
inline constexpr std::uint32_t WM_VESK_STATION_STATUS_CHANGED = kWmApp + 0x11;
inline constexpr std::uint32_t WM_VESK_DEVICE_DATA_CHANGED = kWmApp + 0x12;
inline constexpr std::uint32_t WM_VESK_OUTSTATION_CONTROL_CHANGED = kWmApp + 0x13;
inline constexpr std::uint32_t WM_VESK_OUTSTATION_TIME_CHANGED = kWmApp + 0x14;
inline constexpr std::uint32_t WM_VESK_DEVICE_TREE_RESET = kWmApp + 0x15;
inline constexpr std::uint32_t WM_VESK_DEVICE_TIME_CHANGED = kWmApp + 0x16;
inline constexpr std::uint32_t WM_VESK_RX_FLASH = kWmApp + 0x17;
inline constexpr std::uint32_t WM_VESK_TX_FLASH = kWmApp + 0x18;
inline constexpr std::uint32_t WM_VESK_RESTORE = kWmApp + 0x19;
inline constexpr std::uint32_t WM_VESK_SCRIPT_SET_LINK_RATE = kWmApp + 0x1A;
inline constexpr std::uint32_t WM_VESK_SCRIPT_DISPLAY = kWmApp + 0x1B;
inline constexpr std::uint32_t WM_VESK_SCRIPT_SHOW_STATISTICS = kWmApp + 0x1C;
inline constexpr std::uint32_t WM_VESK_SCRIPT_HDLC_RECORD = kWmApp + 0x1D;
// 0x1E: no message.
inline constexpr std::uint32_t WM_VESK_SCRIPT_PROMPT = kWmApp + 0x1F;
inline constexpr std::uint32_t WM_VESK_SCRIPT_SHOW_TEST_STATISTICS = kWmApp + 0x20;
inline constexpr std::uint32_t WM_VESK_SCRIPT_CHAIN = kWmApp + 0x21;
inline constexpr std::uint32_t WM_VESK_SCRIPT_INPUT = kWmApp + 0x22;
inline constexpr std::uint32_t WM_VESK_IP_SIM_CONNECTED = kWmApp + 0x23;
inline constexpr std::uint32_t WM_VESK_IP_SIM_DISCONNECTED = kWmApp + 0x24;
inline constexpr std::uint32_t WM_VESK_IP_IDLE_CLOSED = kWmApp + 0x25;
// 0x26: no message.
inline constexpr std::uint32_t WM_VESK_IP_SIM_CONNECTING = kWmApp + 0x27;
inline constexpr std::uint32_t WM_VESK_VEHICLE_DATA_CHANGED = kWmApp + 0x28;
inline constexpr std::uint32_t WM_VESK_LCC_MODE_CHANGED = kWmApp + 0x29;
inline constexpr std::uint32_t WM_VESK_ET_BAUD_RATES = kWmApp + 0x32;
inline constexpr std::uint32_t WM_VESK_ET_IP_CLOSED = kWmApp + 0x67;
inline constexpr std::uint32_t WM_VESK_LOAD_CONFIGURATION = kWmApp + 0xFF;

// Our own, above the range the messages above use: the event log's queued display updates, which
// the logger hands to the GUI thread instead of touching the list from the logging threads.
inline constexpr std::uint32_t WM_VESK_LOG_DISPLAY = kWmApp + 0x100;
