#pragma once

#include <typeinfo>

#include "Logger/LogType.h"
#include "Protocol/DraskMessage.h"
#include "Protocol/Frames/SDLCFrame.h"

// Which event-log type a message or frame gets. A message class's types come from its row of the
// message table (Protocol/MessageTable.h); a class without a type there takes its family's
// default.

// Messages logged by the router, the monitor and the simulations.
LogType classifyMessage(const DraskMessage& message);
// Messages of the Engineer's Terminal link.
LogType classifyEtMessage(const DraskMessage& message);
// Monitored frames by kind: INFO 16, supervisory 17, UI 20, everything else 18.
LogType classifyFrame(FrameType type);

// For message classes of folders after this one (the script's own messages), which the message
// table cannot name: rows added once at start-up, before any logging; such a row replaces the
// class's row of the message table. For the InstToLcc and LccToInst families the type is the
// transponder-link type, unless sameOnBothLinks.
enum class LogClassificationTable {
    Message,
    EngineersTerminal
};
void addLogClassification(LogClassificationTable table, MessageFamily family,
                          const std::type_info& messageClass, LogType type,
                          bool sameOnBothLinks = false);
