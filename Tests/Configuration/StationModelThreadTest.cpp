/*
 * Stress tests for concurrent use of a station model loaded from the site configuration. Worker
 * threads drive the model while the test thread acts as the GUI thread, draining the recorded
 * notification queue until every worker has decremented `running`. In the first test, one thread
 * applies traffic and alerts, one rebuilds and resets the simulated and prepared outstations for
 * 40 rounds and then sets `stop`, and one only reads. In the second test, fault reports and alerts
 * from the LCC run against additions and removals of faults. Each test ends by checking that the
 * lists it changed are empty.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "Configuration/DynamicOutstation.h"
#include "Configuration/LCC.h"
#include "Configuration/Transponder.h"
#include "ConfigurationTestSupport.h"
#include "Protocol/Lcc/LccAlertAcknowledge.h"
#include "Protocol/Lcc/LccDraskAlert.h"
#include "Protocol/Lcc/LccFaultReportReply.h"
#include "Protocol/Outstation/DraskAlert.h"
#include "Protocol/Outstation/TrafficData.h"
#include "Utility/FileTokenizer.h"

using configuration_test::dataFolder;
using configuration_test::RecordingQueue;

// A link thread applies messages while another prepares and resets the simulated outstations
// (switch "S") and a third looks them up; the GUI thread serves the notifications meanwhile.
TEST(StationModelThreadTest, SimulatedOutstationsChangeWhileLinksUseThem)
{
    RecordingQueue window;
    LCC lcc(window.queue());
    lcc.setAutoSimulateOutstations(true);
    {
        FileTokenizer tokenizer((dataFolder() / "site.mot").string(), ',', '!');
        std::string error;
        ASSERT_TRUE(lcc.readConfiguration(tokenizer, error, false)) << error;
    }
    // Dereferenced without a check, so transponder 5 must exist in site.mot; the reference is
    // shared by all three threads and stays valid because `lcc` outlives the joins.
    Transponder& transponder = *lcc.getTransponder(5);

    std::atomic<bool> stop{false};
    // One count per worker; the drain loop below runs until all three have finished.
    std::atomic<int> running{3};
    const ByteSequence traffic({0x31, 1, 2, 3, 0, 0, 0x01, 0x11, 50});
    const ByteSequence alert({0x30, 1, 2, 3, 1, 7, 1, 0x01});

    std::thread link([&] {
        const TrafficData trafficData(traffic, 1);
        const DraskAlert draskAlert(alert);
        while (!stop) {
            transponder.getOutstation(1)->processMessage(trafficData);
            // Checked on every pass because the preparing thread may have reset the simulated
            // outstations at any moment.
            if (auto simulated = transponder.getSimOutstation(1)) {
                simulated->receiveMessage(draskAlert, PrecisionTimestamp(1, 2, 3, 0));
                simulated->applyTrafficBytes(traffic, DynamicOutstation::TrafficLayout::Outstation);
            }
            if (auto next = transponder.getNextSimOutstation()) {
                next->setResponding(true);
            }
        }
        --running;
    });
    std::thread preparing([&] {
        // The fixed round count bounds the test, and `stop` is only set after the last round, so
        // the other two threads run for the whole span.
        for (int round = 0; round < 40; ++round) {
            lcc.prepareSimulation();
            for (std::uint8_t address : transponder.getOutstationAddresses()) {
                // Every configured address has its prepared outstation registered as a simulated
                // one again after each reset.
                transponder.addSimOutstation(transponder.getPreparedOutstation(address));
            }
            transponder.setSiteDataReceived(true);
            lcc.resetConnectionState();
        }
        stop = true;
        --running;
    });
    std::thread lookups([&] {
        // Looked up once, before the loop; the lookup is then reused across every reset.
        const TransponderLookup& lookup = *lcc.findTransponder(5);
        while (!stop) {
            if (auto simulated = transponder.getSimOutstation(2)) {
                bool connected = false;
                bool responding = false;
                simulated->getConnectionState(connected, responding);
                simulated->getAlgorithmParameterBytes(2);
            }
            if (auto prepared = transponder.getPreparedOutstation(1)) {
                prepared->getCurrentTime();
            }
            lookup.findStaticOutstation(1);
            transponder.getNumberOfSimOutstations();
        }
        --running;
    });

    // Draining here keeps notifications from piling up while workers post them; yield avoids a
    // tight spin between takes.
    while (running > 0) {
        window.take();
        std::this_thread::yield();
    }
    link.join();
    preparing.join();
    lookups.join();
    // Collects notifications posted between the last loop check and the joins.
    window.take();
    // The final resetConnectionState must leave no simulated or prepared outstations behind.
    EXPECT_EQ(transponder.getNumberOfSimOutstations(), 0);
    EXPECT_EQ(transponder.getNumberOfPreparedOutstations(), 0);
}

// The router applies a real LCC's messages while the main window adds, clears and removes the
// simulated faults and reads the lists: records found stay valid while another thread removes
// them, and the locks are always taken LCC, transponder, outstation.
TEST(StationModelThreadTest, FaultListsChangeWhileMessagesArrive)
{
    RecordingQueue window;
    LCC lcc(window.queue());
    {
        FileTokenizer tokenizer((dataFolder() / "site.mot").string(), ',', '!');
        std::string error;
        ASSERT_TRUE(lcc.readConfiguration(tokenizer, error, false)) << error;
    }
    // A simulated transponder 7 with one outstation 3, so that faults can be added both to the LCC
    // and to a transponder of its own.
    auto simulated = std::make_shared<Transponder>(&lcc, window.queue(), 7, "M1/7");
    lcc.addSimTransponder(simulated);
    simulated->addSimOutstation(std::make_shared<DynamicOutstation>(
        simulated.get(), 3, window.queue(), 60, 30, 30, 30, &lcc));

    std::atomic<int> running{2};
    std::thread link([&] {
        LccFaultReportReply faults(
            ByteSequence({0x1D, 8, 2, 2, 0, 0xFF, 7, 5, 1, 0, 0xFF, 6, 1, 1, 0, 0}), 1);
        faults.describe();
        LccDraskAlert alert(ByteSequence({0xB8, 1, 1, 2, 3, 1, 9, 1, 1}), 1);
        alert.describe();
        for (int round = 0; round < 300; ++round) {
            // The same fault reply is applied for addresses 2 and 5, interleaved with the alert
            // for 5.
            lcc.processMessage(2, faults);
            lcc.processMessage(5, faults);
            lcc.processMessage(5, alert);
        }
        --running;
    });
    std::thread dialogs([&] {
        for (int round = 0; round < 300; ++round) {
            std::uint64_t id = 0;
            // Only a successful addFault yields an id; the record is found before it is cleared
            // and removed.
            if (lcc.addFault(id, 6, 3, 16, 1, 255, 7)) {
                const auto record = lcc.findFault(static_cast<std::uint32_t>(id), 0);
                std::uint8_t address = 0;
                lcc.clearFault(static_cast<std::uint32_t>(id), 0, address);
                lcc.removeFault(static_cast<std::uint32_t>(id), 0);
                // The record is read after removeFault, so the handle returned by findFault must
                // keep the record usable once it is gone from the list.
                if (record) {
                    record->getSummary();
                }
            }
            lcc.getFault(0);
            // The result is not checked, and removeFault gets whatever `id` holds afterwards.
            simulated->addFault(id, 7, 7, 2, 0, 255);
            simulated->removeFault(static_cast<std::uint32_t>(id), 0);
        }
        --running;
    });
    while (running > 0) {
        window.take();
        std::this_thread::yield();
    }
    link.join();
    dialogs.join();
    window.take();
    // Every fault added by the dialogs thread has been removed again, so both lists end empty.
    EXPECT_EQ(lcc.getNumberOfFaults(), 0);
    EXPECT_EQ(simulated->getNumberOfFaults(), 0);
}
