#pragma once

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "FakeScriptRouterPort.h"
#include "SilentStationPorts.h"
#include "Logger/Logger.h"
#include "Platform/Clock.h"
#include "Platform/ExecutablePath.h"
#include "Platform/WindowMessages.h"
#include "Script/Processor.h"
#include "Script/ScriptCommsDriver.h"
#include "Script/ScriptPainter.h"
#include "Script/ScriptPorts.h"
#include "Support/RecordingQueue.h"
#include "Support/StationModelFakes.h"
#include "Support/TemporaryFolder.h"
#include "Utility/FileTokenizer.h"

// A test driver of every kind given to the processor; drivers keeps them by kind.
inline void installTestDrivers(Processor& processor, ScriptRouterPort& router,
                               std::array<TestScriptDriver*, Processor::kDriverKinds>& drivers)
{
    for (std::size_t kind = 0; kind < Processor::kDriverKinds; ++kind) {
        auto driver = std::make_unique<TestScriptDriver>(processor, router);
        drivers[kind] = driver.get();
        processor.setDriver(static_cast<Processor::DriverKind>(kind), std::move(driver));
    }
}

// A processor on recording ports, a logger that writes no file and a recording window queue,
// with a test driver for every kind; scripts are written to a temporary folder and loaded.
class ProcessorFixture : public ::testing::Test {
protected:
    ProcessorFixture()
    {
        platform::overrideExecutableFolder(m_folder.path());
        logger = std::make_unique<Logger>("script.LOG", nullptr);
        logger->setFileLoggingSuspended(true);
        processor = std::make_unique<Processor>(router, polling, simulated, ipStations, lcc,
                                                *logger, painter, window.queue);
        installTestDrivers(*processor, router, drivers);
    }
    ~ProcessorFixture() override
    {
        processor.reset();
        logger.reset();
        platform::overrideExecutableFolder({});
    }

    std::int32_t load(const std::vector<std::string>& lines)
    {
        std::string content;
        for (const std::string& line : lines)
            content += line + "\n";
        const auto path = m_folder.write("t" + std::to_string(++m_files) + ".scr", content);
        FileTokenizer tokenizer(path, '\n', '\0');
        return processor->loadScript(tokenizer);
    }

    TestScriptDriver& driver(Processor::DriverKind kind)
    {
        return *drivers[static_cast<std::size_t>(kind)];
    }

    // Heading, a tab and body of every record written since the last call.
    std::vector<std::string> records()
    {
        std::vector<std::string> result;
        const auto entries = logger->cachedEntries();
        for (std::size_t i = m_seen; i < entries.size(); ++i)
            result.push_back(entries[i]->getSummaryText() + "\t" + entries[i]->getDetail());
        m_seen = entries.size();
        return result;
    }

    // Steps until the run ends or the step limit; the number of steps taken.
    int stepUntilEnded(int limit = 1000)
    {
        int steps = 0;
        while (processor->isRunning() && steps < limit) {
            processor->step();
            ++steps;
        }
        return steps;
    }

    // Runs the script's lines as a started run on this thread (no driver thread).
    void startLines(const std::vector<std::string>& lines)
    {
        ASSERT_EQ(load(lines), 0);
        ASSERT_TRUE(processor->start());
    }

    std::size_t endedCount(std::uintptr_t wParam)
    {
        return window.count(WM_VESK_SCRIPT_ENDED, wParam);
    }

    // Installed as the application's queue, so that waits on this (the GUI) thread serve it.
    testsupport::RecordingQueue window{testsupport::RecordingQueue::Application};
    platform::ScopedFakeTicks fakeTicks{1000u};
    platform::FakeTickSource& ticks = fakeTicks.fake;
    FakeScriptRouterPort router;
    QuietPollingStations polling;
    QuietSimulatedStations simulated;
    SimulatedOutstationStations ipStations;
    testsupport::FakeLcc lcc;
    ScriptPainter painter;
    std::unique_ptr<Logger> logger;
    std::unique_ptr<Processor> processor;
    std::array<TestScriptDriver*, Processor::kDriverKinds> drivers{};

private:
    testsupport::TemporaryFolder m_folder{"ProcessorTest"};
    std::size_t m_seen = 0;
    int m_files = 0;
};
