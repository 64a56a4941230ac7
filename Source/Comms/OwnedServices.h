#pragma once

#include <memory>
#include <string>

#include "Comms/Adapters/SimPollCursor.h"
#include "Comms/CommsStatistics.h"
#include "Comms/Services.h"
#include "Comms/Trace/SDLCLogger.h"
#include "Comms/Trace/SDLCParser.h"
#include "Logger/AlertLogger.h"
#include "Logger/Logger.h"
#include "Platform/Assert.h"
#include "Platform/UiEventQueue.h"
#include "Utility/Signaller.h"

class LogDisplayer;

// Owns one set of services and hands out the Services that refer to it. The program's entry
// builds one for the whole run; each test fixture builds its own, so no test has to reset a
// process-wide object by hand. Every member starts as its class starts (statistics paused, alert
// list disabled, trace disabled) and reports to the one UI queue, if there is one.
class OwnedServices {
public:
    struct Options {
        // The trace writer's first name (the main window sets a dated one before recording).
        std::string traceFileName = "hdlc.mtr";
        // The event log's base name, beside the executable.
        std::string eventLogName = "vesk.log";
        // Not owned; null for none.
        LogDisplayer* logDisplayer = nullptr;
        // The GUI thread's queue, not owned. Null runs without a window (tests, tools): nothing
        // is posted, the event log updates its display in the logging call, and the services'
        // queue is one of the holder's own, closed, so later users' posts fail at once.
        platform::UiEventQueue* uiQueue = nullptr;
        // The program's entry sets this: assertion and worker-thread exception reports become
        // system records of this event log as well (the previous receiver is put back when the
        // holder goes). Off for tests, which count reports themselves.
        bool reportsToEventLog = false;
    };

    OwnedServices();
    explicit OwnedServices(const Options& options);
    ~OwnedServices();
    OwnedServices(const OwnedServices&) = delete;
    OwnedServices& operator=(const OwnedServices&) = delete;

    Services& services() { return m_services; }
    operator Services&() { return m_services; }

    SDLCLogger& trace() { return m_trace; }
    SDLCParser& replaySource() { return m_replaySource; }
    AlertLogger& alerts() { return m_alerts; }
    Logger& eventLog() { return m_eventLog; }
    CommsStatistics& statistics() { return m_statistics; }
    Signaller& signaller() { return m_signaller; }
    platform::UiEventQueue& uiQueue() { return m_uiQueue; }
    SimPollCursor& simPolls() { return m_simPolls; }

private:
    std::unique_ptr<platform::UiEventQueue> m_ownQueue;
    platform::UiEventQueue& m_uiQueue;
    Signaller m_signaller;
    CommsStatistics m_statistics;
    SDLCLogger m_trace;
    SDLCParser m_replaySource;
    AlertLogger m_alerts;
    Logger m_eventLog;
    SimPollCursor m_simPolls;
    Services m_services;
    std::uint64_t m_reportsHook = 0;  // 0: reports are not logged here
};
