/*
 * Test support for the router's receive tests. Recording doubles stand in for the script
 * processor, the Engineer's Terminal IP sink and the LAPB queue, and each keeps in a public vector
 * what the router hands it. ReceiveFixture wires these into one MessageRouter together with an LCC
 * configuration, serial and IP station lookups and owned services, and runs time on fake ticks
 * starting at 100000. A test loads a site file through loadSite and drives the router. It then
 * reads back the event log and alerts through helpers that split the bad-message reports from
 * every other entry.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "Comms/IpSlaveLookup.h"
#include "Comms/OwnedServices.h"
#include "Comms/Polled/SlaveLookup.h"
#include "Configuration/LCC.h"
#include "Logger/AlertLogger.h"
#include "Logger/LogEntry.h"
#include "Logger/Logger.h"
#include "Platform/Clock.h"
#include "Router/EtIpSink.h"
#include "Router/MessageRouter.h"
#include "Router/ScriptHooks.h"
#include "Support/RecordingQueue.h"
#include "Utility/FileTokenizer.h"
#include "Support/SourceTree.h"

namespace receivetest {

// Site files named in loadSite are resolved against this "Data" folder under the source root.
inline std::filesystem::path dataFolder()
{
    return testsupport::sourceRoot() / "Data";
}

// A script processor that keeps the messages handed to it.
class RecordingScript : public ScriptHooks {
public:
    void noteTransmittedMessage(std::uint8_t, MessageTag, const ByteSequence&) override {}
    void noteLinkActivity(std::uint8_t, MessageTag, bool) override {}
    // Only this override takes the mutex; the other overrides drop their arguments.
    void receiveMessage(std::uint8_t address, const ByteSequence& message) override
    {
        std::lock_guard lock(m_mutex);
        received.emplace_back(address, message);
    }
    void deviceNotResponding(std::uint8_t) override {}
    // Both answers come from the public fields below, so a test can change them before driving the
    // router.
    bool usesConfiguration() const override { return withConfiguration; }
    std::uint8_t getTransponderAddress() const override { return transponderAddress; }

    bool withConfiguration = true;
    std::uint8_t transponderAddress = 0;
    std::vector<std::pair<std::uint8_t, ByteSequence>> received;

private:
    std::mutex m_mutex;
};

// The Engineer's Terminal IP driver as the router sees it.
class RecordingEtSink : public EtIpSink {
public:
    void queueReceived(const ByteSequence& bytes) override { received.push_back(bytes); }
    std::vector<ByteSequence> received;
};

// The LAPB driver's queue: what the router hands it, in order.
class RecordingLapb : public LapbMessageQueue {
public:
    // Both queue entry points append to the same list, so raw and tagged messages keep their
    // relative order; the message tag is not stored.
    struct Queued {
        std::uint8_t header0;
        std::uint8_t header1;
        std::uint8_t header3;
        ByteSequence bytes;
    };
    void queueMessage(MessageTag, std::uint8_t header0, std::uint8_t header1, std::uint8_t header3,
                      const ByteSequence& message) override
    {
        queued.push_back(Queued{header0, header1, header3, message});
    }
    void queueRawMessage(const ByteSequence& message, std::uint8_t header0, std::uint8_t header1,
                         std::uint8_t header3) override
    {
        queued.push_back(Queued{header0, header1, header3, message});
    }
    std::vector<Queued> queued;
};

// One bad-message log entry: its detail text and the sequence number that ties it to its alert.
struct BadMessage {
    std::string detail;
    std::uint64_t sequenceNumber = 0;
};

// The router over the sample site with serial and IP station lookups, a script and the Engineer's
// Terminal sink; time on fake ticks.
class ReceiveFixture : public ::testing::Test {
protected:
    // File logging is suspended, so entries are read back from the log's cache. All alerts are
    // enabled and shown, so alertTexts sees every category. The script is set before the stations
    // are created on the router.
    ReceiveFixture()
    {
        services.eventLog().setFileLoggingSuspended(true);
        services.alerts().enable();
        services.alerts().showAll();
        router.setProcessor(&script);
        slaveLookup.createStations(router);
    }
    // The body runs before any member is destroyed, and router, declared last, would otherwise be
    // destroyed first.
    ~ReceiveFixture() override
    {
        // The stations go before the router they report to.
        ipLookup.deleteAll();
    }

    void loadSite(const char* file)
    {
        FileTokenizer tokenizer((dataFolder() / file).string(), ',', '!');
        std::string error;
        // The last argument is true only for the file named exactly "site.ip". An ASSERT failure
        // here returns from loadSite only, not from the calling test.
        ASSERT_TRUE(lcc.readConfiguration(tokenizer, error, std::string(file) == "site.ip"))
            << error;
    }

    // Every event-log entry but the bad-message reports.
    std::vector<std::shared_ptr<const LogEntry>> messageEntries()
    {
        std::vector<std::shared_ptr<const LogEntry>> entries;
        for (const auto& entry : services.eventLog().cachedEntries())
            if (entry->getType() != LogType::BadMessage)
                entries.push_back(entry);
        return entries;
    }

    std::vector<BadMessage> badMessages()
    {
        std::vector<BadMessage> reports;
        for (const auto& entry : services.eventLog().cachedEntries()) {
            if (entry->getType() != LogType::BadMessage)
                continue;
            // EXPECT rather than ASSERT, so a wrong summary is recorded and collection goes on.
            EXPECT_EQ(entry->getSummaryText(), "BAD MESSAGE RECEIVED");
            reports.push_back({entry->detail(), entry->getSequenceNumber()});
        }
        return reports;
    }

    // Alert texts are "hh:mm:ss.cc TITLE\r\n\r\nbody".
    std::vector<std::string> alertTexts()
    {
        std::vector<std::string> texts;
        for (std::int32_t i = 0; i < services.alerts().getCount(); ++i) {
            std::string text;
            EXPECT_TRUE(services.alerts().getAlertText(i, text));
            // Drops the 12-character "hh:mm:ss.cc " stamp; texts of 12 characters or fewer are
            // kept whole.
            texts.push_back(text.size() > 12 ? text.substr(12) : text);
        }
        return texts;
    }

    // The one report a bad message makes: the log entry and its alert, tied by number.
    void expectOneInvalidReport(const std::string& text)
    {
        const std::vector<BadMessage> reports = badMessages();
        // Stopping here on any count other than one keeps reports[0] in range below.
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].detail, text);
        ASSERT_EQ(services.alerts().getTotalCount(), 1);
        EXPECT_EQ(alertTexts(), std::vector<std::string>{"BAD MESSAGE\r\n\r\n" + text});
        EXPECT_EQ(services.alerts().getSequenceNumber(0), reports[0].sequenceNumber);
        // Hiding the BadMessage category must leave no visible alerts; showAll then restores
        // visibility for later checks.
        services.alerts().setCategoryFilter(AlertCategory::BadMessage, false);
        EXPECT_EQ(services.alerts().getCount(), 0) << "category 6";
        services.alerts().showAll();
    }

    // Declared first, so fake time exists before any service or the router is built and outlives
    // them.
    platform::ScopedFakeTicks ticks{100000};
    testsupport::RecordingQueue window;
    OwnedServices services;
    LCC lcc{&window.queue};
    RecordingScript script;
    RecordingEtSink et;
    RecordingLapb lapb;
    SlaveLookup slaveLookup{services.statistics()};
    IpSlaveLookup ipLookup{services};
    // Declared last, so everything it points to is already constructed.
    MessageRouter router{services, &lcc, &slaveLookup, nullptr, &ipLookup, nullptr, &lapb, &et};
};

}  // namespace receivetest
