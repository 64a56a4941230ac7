#pragma once

#include "Platform/WindowMessages.h"

// The notifications that the station model posts to the main window (their numbers are in
// Platform/WindowMessages.h), with their parameters:
// - an outstation: wParam its address, lParam its transponder's (or LCC's) address;
// - a transponder: WM_VESK_COMMS_STATUS_CHANGED wParam the transponder address, lParam 0; the
//   others wParam 0, lParam the transponder address;
// - the LCC: wParam 0, lParam the LCC address (the reset of its connection state sends
//   WM_VESK_COMMS_STATUS_CHANGED with wParam the LCC address and lParam 0).
