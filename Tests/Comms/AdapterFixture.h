#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Comms/AdapterTestSupport.h"
#include "Comms/CommsStatistics.h"
#include "Comms/OwnedServices.h"
#include "Comms/Trace/SDLCLogger.h"
#include "Comms/Trace/SDLCParser.h"
#include "Logger/AlertLogger.h"
#include "Logger/Logger.h"
#include "Utility/FileTokenizer.h"

namespace adaptertest {

// The services every adapter reports to, built for each test: a trace file in a temporary
// folder, the event log kept in memory only, every alert category shown, the statistics counting
// and the window's messages recorded.
class AdapterFixture : public ::testing::Test {
protected:
    AdapterFixture()
        : holder(servicesOptions()),
          services(holder.services()),
          trace(holder.trace()),
          replay(holder.replaySource()),
          alerts(holder.alerts()),
          eventLog(holder.eventLog())
    {
        eventLog.setFileLoggingSuspended(true);
        trace.enable();
        trace.setSizeLimit(false);
        alerts.enable();
        alerts.showAll();
        holder.statistics().setPaused(false);
    }

    OwnedServices::Options servicesOptions()
    {
        OwnedServices::Options options;
        options.traceFileName = folder.file("trace.mtr");
        options.eventLogName = "adapter-test.log";
        options.uiQueue = &window.queue;
        return options;
    }

    CommsStatistics& stats() { return holder.statistics(); }
    std::string traceText() const
    {
        return readFile(SDLCLogger::numberedFileName(folder.file("trace.mtr"), 1));
    }
    std::vector<std::shared_ptr<const LogEntry>> records() const
    {
        return eventLog.cachedEntries();
    }
    // Loads a trace text as the replay source.
    void loadReplay(const std::string& text)
    {
        FileTokenizer tokenizer(folder.write("replay.mtr", text), ';', '!');
        std::string error;
        ASSERT_TRUE(replay.parseFile(tokenizer, error)) << error;
    }

    TemporaryFolder folder;
    RecordingQueue window;
    OwnedServices holder;
    Services& services;
    SDLCLogger& trace;
    SDLCParser& replay;
    AlertLogger& alerts;
    Logger& eventLog;
};

}  // namespace adaptertest
