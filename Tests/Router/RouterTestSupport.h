/*
 * Gives router tests a router whose request tables, parameters, switches and lock are opened to
 * the test, a script hook that records under a mutex what the router reports, and a fixture that
 * builds both over the sample site. The fixture's members are constructed in declaration order, so
 * the fake tick source starting at 100000 is in place before the services, the LCC, the hooks and
 * the router exist. The router gets no link lookups and no link objects, so only the tables and
 * the log show what it did. A test moves time only through advance, calls loadSite before anything
 * that needs the site, and reads the SYSTEM log records back through systemRecords.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "Comms/OwnedServices.h"
#include "Configuration/LCC.h"
#include "Logger/LogEntry.h"
#include "Logger/Logger.h"
#include "Platform/Clock.h"
#include "Protocol/DraskMessage.h"
#include "Router/MessageRouter.h"
#include "Router/ScriptHooks.h"
#include "Support/RecordingQueue.h"
#include "Utility/FileTokenizer.h"
#include "Support/SourceTree.h"

namespace routertest {

// The sample data lives in the Data folder under the source tree's root.
inline std::filesystem::path dataFolder()
{
    return testsupport::sourceRoot() / "Data";
}

// Any message, by its bytes; the router's timers look at nothing else.
class RawMessage : public DraskMessage {
public:
    explicit RawMessage(const ByteSequence& bytes) : DraskMessage(bytes) {}
    std::string getName() const override { return "RAW"; }
    bool describe() override { return true; }
    MessageFamily getFamily() const override { return MessageFamily::VeskToTransponder; }
};

inline RawMessage raw(std::initializer_list<std::uint8_t> bytes)
{
    return RawMessage(ByteSequence(bytes));
}

// The router with its request tables open to the test.
class TestRouter : public MessageRouter {
public:
    using MessageRouter::MessageRouter;
    // Transponder/LCC kind 1-10.
    TprRequestRecord& tpr(int kind, std::uint8_t address)
    {
        // Kinds are numbered from 1, so kind 1 is row 0 and kind 10 is row 9; the column is the
        // router's own slot for the address.
        return m_tprRequests[static_cast<std::size_t>(kind - 1)]
                            [static_cast<std::size_t>(slot(address))];
    }
    OsRequestRecord& os(int row, std::uint8_t address)
    {
        return m_osRequests[static_cast<std::size_t>(row)][static_cast<std::size_t>(slot(address))];
    }
    std::uint8_t& parameter(int kind, std::uint8_t address)
    {
        // The row comes from the router's requestParameterRow for the kind, so several kinds may
        // share one parameter row.
        return m_requestParameters[static_cast<std::size_t>(requestParameterRow(kind))]
                                  [static_cast<std::size_t>(slot(address))];
    }
    // The flag is atomic and stored as 1 or 0, so a test may set it while another thread reads it.
    void setResetDeviceData(bool on) { m_resetDeviceData.store(on ? 1 : 0); }
    void storeTimeoutsEnabled(bool on) { m_timeoutsEnabled.store(on); }
    // Recursive, so a test that holds it may still call router methods that take the same lock.
    std::recursive_mutex& tableLock() { return m_tableLock; }
    // Only before any thread uses the router (a driver made after the router).
    void setLapbDriver(LapbMessageQueue* driver) { m_lapbDriver = driver; }

    // These re-export the router's protected OS request row indices, so tests can pass them to
    // os().
    static constexpr int kDeviceModificationRow = kOsDeviceModification;
    static constexpr int kExtendedStatusRow = kOsExtendedStatus;
    static constexpr int kDeviceDataRow = kOsDeviceData;
    static constexpr int kOutstationControlRow = kOsOutstationControl;
};

// A script processor that records what the router tells it.
class RecordingHooks : public ScriptHooks {
public:
    struct Activity {
        std::uint8_t address;
        MessageTag tag;
        bool delivered;
        // The defaulted comparison lets whole Activity values be checked with EXPECT_EQ.
        bool operator==(const Activity&) const = default;
    };

    void noteTransmittedMessage(std::uint8_t address, MessageTag tag,
                                const ByteSequence& message) override
    {
        // Each recorder takes the mutex, because the router may report from threads other than the
        // test's.
        std::lock_guard lock(m_mutex);
        transmitted.emplace_back(address, tag, message);
    }
    void noteLinkActivity(std::uint8_t address, MessageTag tag, bool delivered) override
    {
        std::lock_guard lock(m_mutex);
        activity.push_back(Activity{address, tag, delivered});
    }
    void receiveMessage(std::uint8_t, const ByteSequence&) override {}
    void deviceNotResponding(std::uint8_t address) override
    {
        {
            std::lock_guard lock(m_mutex);
            notResponding.push_back(address);
        }
        // The callback runs after the lock is released, so a callback that reaches these hooks
        // again does not block on m_mutex.
        if (onNotResponding)
            onNotResponding(address);
    }
    bool usesConfiguration() const override { return true; }
    std::uint8_t getTransponderAddress() const override { return 0; }

    // Optional; empty unless a test wants to act the moment a device is reported as not
    // responding.
    std::function<void(std::uint8_t)> onNotResponding;
    std::vector<std::tuple<std::uint8_t, MessageTag, ByteSequence>> transmitted;
    std::vector<Activity> activity;
    std::vector<std::uint8_t> notResponding;

private:
    std::mutex m_mutex;
};

// A router on fake ticks over the sample site, with no link objects unless a test adds them.
class RouterFixture : public ::testing::Test {
protected:
    RouterFixture()
    {
        // Records still reach the in-memory cache that systemRecords reads, while nothing is
        // written to a file.
        services.eventLog().setFileLoggingSuspended(true);
        router.setProcessor(&hooks);
    }

    void loadSite(const char* file = "site.mot", bool ip = false)
    {
        FileTokenizer tokenizer((dataFolder() / file).string(), ',', '!');
        std::string error;
        // ASSERT_TRUE ends only this helper on failure, and the tokenizer's error text is printed
        // alongside the failure.
        ASSERT_TRUE(lcc.readConfiguration(tokenizer, error, ip)) << error;
    }

    // The SYSTEM records written so far, as (summary, detail).
    std::vector<std::pair<std::string, std::string>> systemRecords()
    {
        std::vector<std::pair<std::string, std::string>> records;
        for (const auto& entry : services.eventLog().cachedEntries())
            if (entry->getType() == LogType::System)
                records.emplace_back(entry->getSummaryText(), entry->detail());
        return records;
    }

    // The only way the tests move time, so the router's timers see exactly the milliseconds given.
    void advance(std::uint32_t ms) { ticks.fake.advance(ms); }

    platform::ScopedFakeTicks ticks{100000};
    testsupport::RecordingQueue window;
    OwnedServices services;
    LCC lcc{&window.queue};
    RecordingHooks hooks;
    // All six lookup and link pointers are null, so the router has no stations to queue on unless
    // a test adds a LAPB driver.
    TestRouter router{services, &lcc, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
};

}  // namespace routertest
