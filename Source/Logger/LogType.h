#pragma once

#include <string>

#include "Protocol/LogType.h"

// The types themselves live with the frames and messages that name them; their captions live here.

// The caption of the main window's filter action for the type; empty where there is none
// (19, 21, 81) or the value is not a type.
std::string logTypeCaption(LogType type);
