#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Comms/CommsStatistics.h"
#include "Comms/Trace/SDLCLogger.h"
#include "Comms/Trace/SDLCParser.h"
#include "Logger/AlertLogger.h"
#include "Logger/Logger.h"
#include "Support/FreshSignaller.h"
#include "Support/RecordingQueue.h"
#include "Support/TemporaryFolder.h"
#include "Utility/FileTokenizer.h"

namespace adaptertest {

using testsupport::readFile;
using testsupport::RecordingQueue;
using testsupport::TemporaryFolder;

// The four objects every adapter reports to, with a trace file in a temporary folder, the event
// log kept in memory only, every alert category shown, and the process-wide statistics cleared
// and counting.
class AdapterFixture : public ::testing::Test {
protected:
    AdapterFixture()
        : trace(folder.file("trace.mtr"), true),
          replay(&window.queue),
          alerts(nullptr),
          eventLog("adapter-test.log", nullptr, nullptr)
    {
        eventLog.setFileLoggingSuspended(true);
        trace.setSizeLimit(false);
        alerts.enable();
        alerts.showAll();
        CommsStatistics::instance().reset();
        CommsStatistics::instance().setPaused(false);
    }
    ~AdapterFixture() override { CommsStatistics::instance().setPaused(true); }

    CommsStatistics& stats() { return CommsStatistics::instance(); }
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

    TemporaryFolder folder{"vesk-adapter"};
    RecordingQueue window{RecordingQueue::Application};
    testsupport::FreshSignaller signaller;
    SDLCLogger trace;
    SDLCParser replay;
    AlertLogger alerts;
    Logger eventLog;
};

}  // namespace adaptertest
