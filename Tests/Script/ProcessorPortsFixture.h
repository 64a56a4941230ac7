/*
 * Provides test doubles for the processor's station ports and a gtest fixture that builds a
 * Processor over them. The settable polling and simulated stations answer membership questions
 * from sets the test fills, and the simulated one keeps the answers handed to it.
 * RecordingIpStations keeps instation and outstation endpoints in maps with a connected flag,
 * appends a text line to calls for each add and each instation lifecycle request, and fails
 * local-address adds for endpoints listed in failAddress. The fixture redirects the executable
 * folder to a temporary folder, then makes the logger, the processor and the test drivers;
 * teardown undoes this in reverse.
 */
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ProcessorFixture.h"

// Station ports whose stations the test sets: the polled and the active simulated addresses,
// and the IP stations by endpoint with their connected state. The IP port records what the
// processor asks of it, in order, and fails the local address of the endpoints in failAddress
// with the text given there.
class SettablePollingStations : public QuietPollingStations {
public:
    // isPolled answers true only for addresses in this set; it starts empty, so no address is
    // polled until the test adds one.
    std::set<std::uint8_t> polled;
    bool isPolled(std::uint8_t address) const override { return polled.count(address) != 0; }
};

class SettableSimulatedStations : public QuietSimulatedStations {
public:
    std::set<std::uint8_t> active;
    // The prepared answers handed over, as the station keeps them.
    std::vector<std::pair<std::string, ByteSequence>> answers;
    bool isActive(std::uint8_t address) const override { return active.count(address) != 0; }
    // Each answer is labelled with its kind and decimal address, as "info 5", and the pair holds
    // its own copy of the bytes, so a later change to the caller's sequence does not show here.
    void queueInfoResponse(std::uint8_t address, const ByteSequence& payload) override
    {
        answers.emplace_back("info " + std::to_string(address), payload);
    }
    void queueFrameResponse(std::uint8_t address, const ByteSequence& frameBytes) override
    {
        answers.emplace_back("frame " + std::to_string(address), frameBytes);
    }
};

// Instation and outstation stations live in separate maps, and only the instation side and the
// outstation adds write to calls; the other outstation operations do nothing.
class RecordingIpStations : public IpStationsPort {
public:
    // Adds enter with false; a test sets the flag to true to stand for a connection, and the
    // is...Connected queries read it on every call.
    std::map<std::string, bool> instations;   // endpoint -> connected
    std::map<std::string, bool> outstations;  // endpoint -> connected
    // Endpoint to the message a local-address add for that endpoint fails with; an endpoint not
    // listed succeeds.
    std::map<std::string, std::string> failAddress;
    std::vector<std::string> calls;

    bool hasInstationStation(const std::string& endpoint) const override
    {
        return instations.count(endpoint) != 0;
    }
    // Returns true on every call. emplace leaves an existing entry alone, so adding an endpoint
    // twice keeps its connected flag.
    bool addInstationStation(std::uint8_t address, const std::string& endpoint,
                             bool lccFraming) override
    {
        record("addInstationStation(" + std::to_string(address) + "," + endpoint + "," +
               (lccFraming ? "lcc" : "plain") + ")");
        instations.emplace(endpoint, false);
        return true;
    }
    // The call is recorded before the answer is chosen, so a failing add still appears in calls.
    bool addInstationLocalAddress(const std::string& endpoint, std::int32_t interfaceNumber,
                                  const std::string& ipAddress, const std::string& subnetMask,
                                  const std::string& localAddress, std::string& message) override
    {
        record("addInstationLocalAddress(" + endpoint + "," + std::to_string(interfaceNumber) +
               "," + ipAddress + "," + subnetMask + "," + localAddress + ")");
        return answerLocalAddress(endpoint, message);
    }
    // An unknown endpoint counts as not connected rather than as an error.
    bool isInstationConnected(const std::string& endpoint) const override
    {
        const auto found = instations.find(endpoint);
        return found != instations.end() && found->second;
    }
    void connectInstation(const std::string& endpoint) override
    {
        record("connectInstation(" + endpoint + ")");
    }
    void closeInstation(const std::string& endpoint) override
    {
        record("closeInstation(" + endpoint + ")");
    }
    void removeInstationStation(const std::string& endpoint) override
    {
        record("removeInstationStation(" + endpoint + ")");
    }
    void startAllInstations() override { record("startAllInstations()"); }
    void connectAllInstations() override { record("connectAllInstations()"); }
    void closeAllInstations() override { record("closeAllInstations()"); }
    void stopAllInstations() override { record("stopAllInstations()"); }
    void removeAllLocalAddresses() override { record("removeAllLocalAddresses()"); }
    // Clearing the map makes hasInstationStation false for every endpoint afterwards, just as a
    // real delete would.
    void deleteAllInstations() override
    {
        record("deleteAllInstations()");
        instations.clear();
    }

    bool hasOutstationStation(const std::string& endpoint) const override
    {
        return outstations.count(endpoint) != 0;
    }
    bool addOutstationStation(std::uint8_t address, const std::string& endpoint) override
    {
        record("addOutstationStation(" + std::to_string(address) + "," + endpoint + ")");
        outstations.emplace(endpoint, false);
        return true;
    }
    bool addOutstationLocalAddress(const std::string& endpoint, std::int32_t interfaceNumber,
                                   const std::string& ipAddress, const std::string& subnetMask,
                                   std::string& message) override
    {
        record("addOutstationLocalAddress(" + endpoint + "," + std::to_string(interfaceNumber) +
               "," + ipAddress + "," + subnetMask + ")");
        return answerLocalAddress(endpoint, message);
    }
    bool isOutstationConnected(const std::string& endpoint) const override
    {
        const auto found = outstations.find(endpoint);
        return found != outstations.end() && found->second;
    }
    // These outstation operations are neither recorded nor acted on, so tests cannot see them in
    // calls.
    void startOutstation(const std::string&) override {}
    void disconnectOutstation(const std::string&) override {}
    void restartOutstationListening(const std::string&) override {}
    void stopOutstation(const std::string&) override {}
    void removeOutstationLocalAddress(const std::string&) override {}
    void removeOutstationStation(const std::string&) override {}
    void startAllOutstations() override {}
    void restartAllOutstations() override {}
    void disconnectAllOutstations() override {}
    void stopAllOutstations() override {}
    void deleteAllOutstations() override {}
    // The sink pointer is dropped; the answer only says whether the endpoint is a known
    // outstation.
    bool setPacketSink(const std::string& endpoint, IpReceivedPacketSink*) override
    {
        return hasOutstationStation(endpoint);
    }
    void removeLccIpAddress() override {}

private:
    void record(const std::string& call) { calls.push_back(call); }
    // On success message is left untouched; on failure it receives the text from failAddress and
    // false is returned, which the callers pass straight back.
    bool answerLocalAddress(const std::string& endpoint, std::string& message)
    {
        const auto found = failAddress.find(endpoint);
        if (found == failAddress.end())
            return true;
        message = found->second;
        return false;
    }
};

// A processor on these ports, a recording router, a configuration the test fills, a logger
// that writes no file and a recording window queue, with a test driver of every kind.
class ProcessorPortsFixture : public ::testing::Test {
protected:
    // The folder override comes before the logger is made, and file logging is suspended at once
    // so no log file is written.
    ProcessorPortsFixture()
    {
        platform::overrideExecutableFolder(folder.path());
        logger = std::make_unique<Logger>("script.LOG", nullptr);
        logger->setFileLoggingSuspended(true);
        // The processor keeps references to the ports, logger, painter and queue, all members
        // declared before it, so they exist before this body runs.
        processor = std::make_unique<Processor>(router, polling, simulated, ipStations, lcc,
                                                *logger, painter, window.queue);
        installTestDrivers(*processor, router, drivers);
    }
    // The processor is released before the logger it references; the empty path then undoes the
    // folder override before the members are destroyed.
    ~ProcessorPortsFixture() override
    {
        processor.reset();
        logger.reset();
        platform::overrideExecutableFolder({});
    }

    // Loads a script of these lines; false when it has syntax errors.
    bool load(const std::vector<std::string>& lines)
    {
        // Each line gets its own newline. The file name counts up (t1.scr, t2.scr, ...), so a
        // second load in one test never overwrites the first file; loadScript returning 0 is taken
        // as success.
        std::string content;
        for (const std::string& line : lines)
            content += line + "\n";
        const auto path = folder.write("t" + std::to_string(++m_files) + ".scr", content);
        FileTokenizer tokenizer(path, '\n', '\0');
        return processor->loadScript(tokenizer) == 0;
    }

    // Loads a script of just the MODE line and starts it; the test then calls the processor's
    // operations as the statements would, on the current driver, whose queues start empty as
    // at the start of a real run.
    void startInMode(const std::string& modeLine)
    {
        // ASSERT in a void helper only returns from the helper, so the calling test goes on after
        // a failure here.
        ASSERT_TRUE(load({modeLine, "WAITSEC 1"})) << modeLine;
        ASSERT_TRUE(processor->start());
        // getDriver may return null for a kind with no driver, so only installed drivers are
        // reset.
        for (std::size_t kind = 0; kind < Processor::kDriverKinds; ++kind) {
            if (ScriptCommsDriver* each =
                    processor->getDriver(static_cast<Processor::DriverKind>(kind)))
                each->reset();
        }
    }

    TestScriptDriver& driver(Processor::DriverKind kind)
    {
        return *drivers[static_cast<std::size_t>(kind)];
    }
    // The cast is unchecked; it holds only while the current driver is one of the test drivers.
    TestScriptDriver& currentDriver()
    {
        return *static_cast<TestScriptDriver*>(processor->getCurrentDriver());
    }

    // Heading, a tab and body of every record written since the last call.
    std::vector<std::string> records()
    {
        // m_seen counts the entries already returned: with 3 cached the first call returns 3 and
        // stores 3, and with 5 cached the next call returns only the last 2.
        std::vector<std::string> result;
        const auto entries = logger->cachedEntries();
        for (std::size_t i = m_seen; i < entries.size(); ++i)
            result.push_back(entries[i]->getSummaryText() + "\t" + entries[i]->getDetail());
        m_seen = entries.size();
        return result;
    }

    // Declaration order matters: the folder and the ports are built before the processor that uses
    // them and destroyed after it.
    testsupport::TemporaryFolder folder{"ProcessorPortsTest"};
    testsupport::RecordingQueue window;
    FakeScriptRouterPort router;
    SettablePollingStations polling;
    SettableSimulatedStations simulated;
    RecordingIpStations ipStations;
    testsupport::FakeLcc lcc;
    ScriptPainter painter;
    std::unique_ptr<Logger> logger;
    std::unique_ptr<Processor> processor;
    // Starts as nulls; installTestDrivers fills it in the constructor, indexed by the numeric
    // value of each DriverKind.
    std::array<TestScriptDriver*, Processor::kDriverKinds> drivers{};

private:
    std::size_t m_seen = 0;
    int m_files = 0;
};
