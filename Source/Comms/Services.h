#pragma once

class AlertLogger;
class CommsStatistics;
class Logger;
class SDLCLogger;
class SDLCParser;
class Signaller;
class SimPollCursor;

namespace platform {
class UiEventQueue;
}

// What the program's long-lived parts report to and share: built once by the program's entry
// (tests build their own, see OwnedServices) and handed down by reference to adapters, link
// drivers, stations and the router. Nothing here is owned; every object outlives its users. No
// user reaches for a process-wide instance instead.
struct Services {
    SDLCLogger& trace;                // the HDLC trace writer
    SDLCParser& replaySource;         // the frames of a loaded trace, for replay
    AlertLogger& alerts;              // the alert list
    Logger& eventLog;                 // the event log
    CommsStatistics& statistics;      // the link counters
    Signaller& signaller;             // activity and connection reports to the window
    platform::UiEventQueue& uiQueue;  // the GUI thread's queue
    SimPollCursor& simPolls;          // where the simulated adapters' generated polls have got to
};
