/*
 * Tests the processor's receive side: RECEIVE waits, CHECKRECV MESSAGE, packet checks, frame
 * checks armed on a serial driver, connection waits and the per-device receive queues. Each test
 * starts a script that only loops on a short wait, then calls the processor's operations directly,
 * as the statements would, and calls step itself to see whether a wait has ended. Results are read
 * from isReceiveWaiting, the pass, fail and timeout counts, the statistics counters and the log
 * records. Timeouts are driven by advancing the fixture's fake ticks, so no test sleeps, and
 * ConnectionWaitChecks presets three outstation endpoints whose connected flags the tests flip
 * between steps.
 */
#include <atomic>
#include <thread>

#include "ProcessorFixture.h"
#include "Protocol/Frames/SDLCFrame.h"
#include "Script/ProgramStatistics.h"
#include "Support/WaitFor.h"

namespace {

using Kind = Processor::DriverKind;

// Reads one cumulative counter from the run's check statistics.
std::uint64_t counter(Processor& processor, Processor::CheckCounter which)
{
    return processor.checkStatistics().getCounter(which);
}

// Each byte becomes one unit with the byte, 0xFF and a text of two hex digits plus 'h': 0x2A gives
// high nibble 2 and low nibble A, so "2Ah".
CheckSequence expect(std::initializer_list<std::uint8_t> bytes)
{
    static const char* const kDigits = "0123456789ABCDEF";
    CheckSequence sequence;
    for (const std::uint8_t byte : bytes) {
        const std::string text = {kDigits[byte >> 4], kDigits[byte & 0x0F], 'h'};
        sequence.addUnit(byte, 0xFF, text);
    }
    return sequence;
}

// A run of the MODE that only waits, stepped by the test.
class ReceiveWaits : public ProcessorFixture {
protected:
    // The script jumps back to its label forever, so the run never ends by itself and stays in the
    // MODE for the whole test.
    void run(const std::string& mode) { startLines({mode, "LABEL L", "WAITMILLI 1", "JUMP L"}); }

    // One step of a script that waits: true when the wait ended.
    bool stepEnds()
    {
        // Also true when no wait was armed, so the tests only call it after arming something.
        processor->step();
        return !processor->isReceiveWaiting();
    }
};

using MessageChecks = ReceiveWaits;
using PacketChecks = ReceiveWaits;
using FrameChecks = ReceiveWaits;
using ReceiveQueues = ReceiveWaits;

// Three simulated IP outstations, 5, 6 and 7, of which 6 is connected.
class ConnectionWaitChecks : public ReceiveWaits {
protected:
    // All three endpoints are entered as not connected and then only 6 is marked connected; the
    // device table is set once the run has started.
    void SetUp() override
    {
        for (const char* endpoint : {kFive, kSix, kSeven})
            ipStations.outstations[endpoint] = false;
        ipStations.outstations[kSix] = true;
        run("MODE OUTSTATION NOCONFIG");
        processor->setDeviceIpAddresses({5, 6, 7}, {kFive, kSix, kSeven});
    }

    static constexpr const char* kFive = "127.0.0.5:30000";
    static constexpr const char* kSix = "127.0.0.6:30000";
    static constexpr const char* kSeven = "127.0.0.7:30000";
};

// ---- RECEIVE ----

TEST_F(ReceiveWaits, WithoutQueuesOnlyAMessageAfterTheArmingEndsTheWait)
{
    // In TPROS a message that arrived before receive() was called does not count, nor does one
    // with another first byte or from another device; only the later 0x21 from device 5 ends the
    // wait.
    run("MODE TPROS NOCONFIG");
    processor->receiveMessage(5, ByteSequence{0x21, 0x01});  // before the RECEIVE
    processor->receive(5, 0x21);
    EXPECT_FALSE(stepEnds());
    processor->receiveMessage(5, ByteSequence{0x30});  // another code
    processor->receiveMessage(6, ByteSequence{0x21});  // another device
    EXPECT_FALSE(stepEnds());
    processor->receiveMessage(5, ByteSequence{0x21, 0x02});
    EXPECT_TRUE(stepEnds());
    EXPECT_FALSE(processor->isWaiting());
    // A RECEIVE that is satisfied writes no log record.
    EXPECT_TRUE(records().empty());
}

TEST_F(ReceiveWaits, WithoutQueues255StandsForAnyCodeAndAnyDevice)
{
    run("MODE TPROS NOCONFIG");
    // 255 as the device accepts device 9; 255 as the code accepts 0x44 from device 9 but not from
    // device 8.
    processor->receive(255, 0x21);
    processor->receiveMessage(9, ByteSequence{0x21});
    EXPECT_TRUE(stepEnds());
    processor->receive(9, 255);
    processor->receiveMessage(8, ByteSequence{0x44});
    EXPECT_FALSE(stepEnds());
    processor->receiveMessage(9, ByteSequence{0x44});
    EXPECT_TRUE(stepEnds());
}

TEST_F(ReceiveWaits, InLccTransponderModeAOneByteMessageIsAnAcknowledgement)
{
    run("MODE LCCTPR NOCONFIG");
    processor->receive(5, 0x06);
    processor->receiveMessage(5, ByteSequence{0x06});
    EXPECT_FALSE(stepEnds());  // its code counts as 255
    processor->receive(5, 255);
    processor->receiveMessage(5, ByteSequence{0x06});
    EXPECT_TRUE(stepEnds());
}

TEST_F(ReceiveWaits, InstationModeTakesTheOldestQueuedMessageAtArming)
{
    run("MODE INSTATION NOCONFIG");
    // INSTATION queues messages per device: two are held, and arming takes the oldest at once,
    // leaving one.
    processor->receiveMessage(5, ByteSequence{0x21, 0x01});
    processor->receiveMessage(5, ByteSequence{0x30});
    EXPECT_EQ(processor->getQueuedCount(5), 2U);
    processor->receive(5, 0x21);
    EXPECT_EQ(processor->getQueuedCount(5), 1U);
    EXPECT_TRUE(stepEnds());
    // The next one taken has another code: the wait goes on, and while it waits messages are
    // not queued.
    processor->receive(5, 0x21);
    EXPECT_FALSE(stepEnds());
    processor->receiveMessage(5, ByteSequence{0x21});
    EXPECT_EQ(processor->getQueuedCount(5), 0U);
    EXPECT_TRUE(stepEnds());
}

TEST_F(ReceiveWaits, IpLccModeFallsBackToTheTransponderQueue)
{
    // Device 5 has nothing queued, so the message queued under transponder 3 is taken instead and
    // its queue becomes empty.
    run("MODE IPINSTLCC NOCONFIG");
    processor->setTransponderAddress(3);
    processor->receiveMessage(3, ByteSequence{0x21});
    processor->receive(5, 0x21);
    EXPECT_EQ(processor->getQueuedCount(3), 0U);
    // Taken from the transponder's queue, it counts as the address's own message.
    EXPECT_TRUE(stepEnds());
}

TEST_F(ReceiveWaits, OutstationModeDropsOtherCodesUpToTheMatch)
{
    // Four queued; arming for 0x21 drops 0x30 and 0x31, takes 0x21 and leaves 0x22. The second arm
    // takes 0x22, which does not match, so it is dropped too and the wait goes on with an empty
    // queue.
    run("MODE OUTSTATION NOCONFIG");
    processor->receiveMessage(5, ByteSequence{0x30});
    processor->receiveMessage(5, ByteSequence{0x31});
    processor->receiveMessage(5, ByteSequence{0x21});
    processor->receiveMessage(5, ByteSequence{0x22});
    processor->receive(5, 0x21);
    EXPECT_TRUE(stepEnds());
    EXPECT_EQ(processor->getQueuedCount(5), 1U);
    processor->receive(5, 0x21);
    EXPECT_FALSE(stepEnds());
    EXPECT_EQ(processor->getQueuedCount(5), 0U);
}

TEST_F(ReceiveWaits, EngineersTerminalModeFilesEverythingUnderAddressOne)
{
    // Device 7's message is filed under address 1, and even a RECEIVE naming device 9 is satisfied
    // by it.
    run("MODE ENGTERM");
    processor->receiveMessage(7, ByteSequence{0x24, 0x01});
    EXPECT_EQ(processor->getQueuedCount(7), 0U);
    EXPECT_EQ(processor->getQueuedCount(1), 1U);
    processor->receive(9, 0x24);
    EXPECT_TRUE(stepEnds());
}

TEST_F(ReceiveWaits, TimeOutAfterTheReceiveTimeout)
{
    run("MODE TPROS NOCONFIG");
    // A timeout of 3 becomes 3000 ticks: at 2999 the wait goes on, at 3000 it ends with a timeout
    // record.
    processor->setTimeout(3);
    processor->receive(5, 0x21);
    // A message from device 6 does not end the wait, yet its first byte reads back through
    // receivedByteAt(0) until the timeout clears it to -1.
    processor->receiveMessage(6, ByteSequence{0x21, 0x07});
    ticks.advance(2999);
    EXPECT_FALSE(stepEnds());
    EXPECT_EQ(processor->receivedByteAt(0), 0x21);
    ticks.advance(1);
    EXPECT_TRUE(stepEnds());
    EXPECT_EQ(records(), std::vector<std::string>{"RECEIVE TIMEOUT\tTimeout"});
    EXPECT_EQ(processor->receivedByteAt(0), -1);
    EXPECT_EQ(processor->getCheckResult(), Processor::kCheckNone);
}

TEST_F(ReceiveWaits, WithTimeoutZeroTheWaitHasNoLimit)
{
    run("MODE TPROS NOCONFIG");
    // A zero timeout means no limit: a million ticks pass with no record, and the matching message
    // still ends the wait.
    processor->setTimeout(0);
    processor->receive(5, 0x21);
    ticks.advance(1000000);
    EXPECT_FALSE(stepEnds());
    EXPECT_TRUE(records().empty());
    processor->receiveMessage(5, ByteSequence{0x21});
    EXPECT_TRUE(stepEnds());
}

// ---- CHECKRECV MESSAGE ----

TEST_F(MessageChecks, PassAndFailAreLoggedAndKept)
{
    run("MODE TPROS NOCONFIG");
    // checkPassed and checkFailed describe the last check only (the second check leaves passed at
    // 0), while the statistics counters add up over the run.
    processor->armMessageCheck(5, expect({0x21, 0x05}));
    processor->receiveMessage(5, ByteSequence{0x21, 0x05});
    EXPECT_TRUE(stepEnds());
    EXPECT_EQ(processor->checkPassed(), 1);
    EXPECT_EQ(processor->checkFailed(), 0);
    EXPECT_EQ(records(), std::vector<std::string>{"CHECKRECV MESSAGE - PASSED\tHex: 21 05"});
    EXPECT_EQ(counter(*processor, Processor::kMessagePasses), 1U);

    processor->armMessageCheck(5, expect({0x21, 0x05}));
    processor->receiveMessage(5, ByteSequence{0x21, 0x06});
    EXPECT_TRUE(stepEnds());
    EXPECT_EQ(processor->checkFailed(), 1);
    EXPECT_EQ(processor->checkPassed(), 0);
    EXPECT_EQ(counter(*processor, Processor::kMessageFailures), 1U);
    const auto written = records();
    ASSERT_EQ(written.size(), 1U);
    // rfind with start position 0 only matches at the front, so this is a prefix test on the
    // failure text.
    EXPECT_EQ(written[0].rfind("CHECKRECV MESSAGE - FAILED\tHex: 21 06\r\n\r\nReceived 2 octet(s)", 0),
              0U)
        << written[0];
}

TEST_F(MessageChecks, ATimeOutIsLoggedAndReported)
{
    run("MODE TPROS NOCONFIG");
    processor->armMessageCheck(5, expect({0x21}));
    // No timeout is set, so the default of 180000 ticks applies; ConnectionWaitChecks shows the
    // same limit at 179999 and 180000.
    ticks.advance(180000);
    EXPECT_TRUE(stepEnds());
    EXPECT_EQ(processor->checkTimedOut(), 1);
    EXPECT_EQ(processor->checkPassed(), 0);
    EXPECT_EQ(records(), std::vector<std::string>{"CHECKRECV MESSAGE TIMEOUT\tTimeout"});
    EXPECT_EQ(counter(*processor, Processor::kMessageTimeouts), 1U);
    EXPECT_EQ(counter(*processor, Processor::kMessagePasses), 0U);  // zeroed at the start of the run
}

TEST_F(MessageChecks, AnEmptySequenceArmsNothing)
{
    run("MODE TPROS NOCONFIG");
    // An empty sequence arms nothing, so neither wait flag is raised and stepping would have
    // nothing to end.
    processor->armMessageCheck(5, CheckSequence());
    EXPECT_FALSE(processor->isReceiveWaiting());
    EXPECT_FALSE(processor->isWaiting());
}

TEST_F(MessageChecks, TheMessageAcceptedIsTheOneComparedWhateverFollows)
{
    run("MODE TPROS NOCONFIG");
    processor->armMessageCheck(5, expect({0x21, 0x00}));
    processor->receiveMessage(5, ByteSequence{0x21, 0x00});
    processor->receiveMessage(6, ByteSequence{0x21, 0xFF});  // before the driver looks
    EXPECT_TRUE(stepEnds());
    EXPECT_EQ(processor->checkPassed(), 1);

    // The same with the message queued before the check, in a MODE with queues.
    startLines({"MODE INSTATION NOCONFIG", "LABEL L", "WAITMILLI 1", "JUMP L"});
    processor->receiveMessage(5, ByteSequence{0x21, 0x00});
    processor->armMessageCheck(5, expect({0x21, 0x00}));
    processor->receiveMessage(6, ByteSequence{0x21, 0xFF});
    EXPECT_TRUE(stepEnds());
    EXPECT_EQ(processor->checkPassed(), 1);
}

TEST_F(MessageChecks, SettprNamesTheDeviceChecked)
{
    run("MODE TPROS NOCONFIG");
    // After SETTPR 3 the check waits on device 3, so the identical message from device 5 is passed
    // over.
    processor->setTransponderAddress(3);
    processor->armMessageCheck(5, expect({0x21}));
    processor->receiveMessage(5, ByteSequence{0x21});
    EXPECT_FALSE(stepEnds());
    processor->receiveMessage(3, ByteSequence{0x21});
    EXPECT_TRUE(stepEnds());
    EXPECT_EQ(processor->checkPassed(), 1);
}

TEST_F(MessageChecks, OutstationModeDropsOtherCodesOneAtATime)
{
    run("MODE OUTSTATION NOCONFIG");
    processor->receiveMessage(5, ByteSequence{0x30});
    processor->receiveMessage(5, ByteSequence{0x21, 0x09});
    // Two are queued before arming. The first step drops only 0x30 and leaves one queued; the
    // second step takes the match, so one queued message is handled per step.
    processor->armMessageCheck(5, expect({0x21, 0x09}));
    EXPECT_FALSE(stepEnds());
    EXPECT_EQ(processor->getQueuedCount(5), 1U);
    EXPECT_TRUE(stepEnds());
    EXPECT_EQ(processor->checkPassed(), 1);
    EXPECT_EQ(processor->getWaitKind(), Processor::kWaitNone);
}

// ---- Packet checks ----

TEST_F(PacketChecks, FiveExpectedOctetsWaitForThemAndLeaveTheRest)
{
    // The connected outstation for device 5 lets the check register the processor as the
    // endpoint's packet sink.
    const std::string endpoint = "127.0.0.5:30000";
    ipStations.outstations[endpoint] = true;
    run("MODE OUTSTATION NOCONFIG");
    processor->setDeviceIpAddresses({5}, {endpoint});
    processor->armPacketCheck(5, expect({1, 2, 3, 4, 5}));
    EXPECT_EQ(ipStations.sinks[endpoint], processor.get());
    processor->queueReceivedPacket(5, ByteSequence{1, 2, 3});
    // Three octets are short of the five expected, so the wait goes on; with four more, seven are
    // buffered, five are compared and two remain.
    EXPECT_FALSE(stepEnds());
    processor->queueReceivedPacket(5, ByteSequence{4, 5, 6, 7});
    EXPECT_TRUE(stepEnds());
    EXPECT_EQ(processor->checkPassed(), 1);
    EXPECT_EQ(processor->getPacketBufferSize(5), 2U);
    EXPECT_EQ(ipStations.sinks[endpoint], nullptr);
    EXPECT_EQ(records(), std::vector<std::string>{"CHECKRECV FRAME - PASSED\tHex: 01 02 03 04 05"});
    EXPECT_EQ(counter(*processor, Processor::kFramePasses), 1U);
}

TEST_F(PacketChecks, WithoutAStationOrOutsideOutstationModeNothingIsArmed)
{
    // The endpoint is not in the outstations map, so nothing is armed; next the station exists but
    // TPROS is not OUTSTATION, so again nothing is armed.
    run("MODE OUTSTATION NOCONFIG");
    processor->setDeviceIpAddresses({5}, {"127.0.0.5:30000"});
    processor->armPacketCheck(5, expect({1}));
    EXPECT_FALSE(processor->isReceiveWaiting());

    ipStations.outstations["127.0.0.5:30000"] = false;
    startLines({"MODE TPROS NOCONFIG", "WAITSEC 1"});
    processor->armPacketCheck(5, expect({1}));
    EXPECT_FALSE(processor->isReceiveWaiting());
}

TEST_F(PacketChecks, ATimeOutReleasesTheStation)
{
    const std::string endpoint = "127.0.0.5:30000";
    ipStations.outstations[endpoint] = true;
    run("MODE OUTSTATION NOCONFIG");
    processor->setDeviceIpAddresses({5}, {endpoint});
    // A timeout of 2 is 2000 ticks; only one of the two expected octets has arrived, so the check
    // times out and the sink is cleared.
    processor->setTimeout(2);
    processor->armPacketCheck(5, expect({1, 2}));
    processor->queueReceivedPacket(5, ByteSequence{1});
    ticks.advance(2000);
    EXPECT_TRUE(stepEnds());
    EXPECT_EQ(processor->checkTimedOut(), 1);
    EXPECT_EQ(ipStations.sinks[endpoint], nullptr);
    EXPECT_EQ(records(), std::vector<std::string>{"CHECKRECV FRAME TIMEOUT\tTimeout"});
    EXPECT_EQ(counter(*processor, Processor::kFrameTimeouts), 1U);
}

// ---- Frame checks on the serial links ----

TEST_F(FrameChecks, TheDriversArmedCheckHoldsTheScriptUntilTheFrameComes)
{
    run("MODE TPROS NOCONFIG");
    // Arming on the master driver holds the processor waiting; a frame with first byte 0x06 is not
    // for address 5 and is ignored.
    TestScriptDriver& master = driver(Kind::Master);
    master.armCheck(5, expect({0x05, 0x13}));
    EXPECT_TRUE(processor->isWaiting());
    master.handleFrame(SDLCFrame(ByteSequence{0x06, 0x13}, false));  // another address
    EXPECT_TRUE(processor->isWaiting());
    master.handleFrame(SDLCFrame(ByteSequence{0x05, 0x13}, false));
    EXPECT_FALSE(processor->isWaiting());
    EXPECT_EQ(processor->checkPassed(), 1);
    const auto written = records();
    ASSERT_EQ(written.size(), 1U);
    EXPECT_EQ(written[0].rfind("CHECKRECV FRAME - PASSED\tFrame Type: ", 0), 0U) << written[0];

    master.armCheck(5, expect({0x05, 0x11}));
    master.handleFrame(SDLCFrame(ByteSequence{0x05, 0x13}, false));
    EXPECT_EQ(processor->checkFailed(), 1);
    EXPECT_NE(records().at(0).find("\r\n\r\nReceived 2 octet(s)"), std::string::npos);

    EXPECT_EQ(counter(*processor, Processor::kFramePasses), 1U);
    EXPECT_EQ(counter(*processor, Processor::kFrameFailures), 1U);
    // Calling checkFrameTimeout directly counts as a frame check timeout, with its own record.
    processor->checkFrameTimeout();
    EXPECT_EQ(counter(*processor, Processor::kFrameTimeouts), 1U);
    EXPECT_EQ(processor->checkTimedOut(), 1);
    EXPECT_EQ(records(), std::vector<std::string>{"CHECKRECV FRAME TIMEOUT\tTimeout"});
}

// ---- Connection waits ----

TEST_F(ConnectionWaitChecks, AnyEndsAtOnceWhileAllWaitsForEveryStation)
{
    // The state is read from ipStations.outstations on each step, so flipping a flag between steps
    // is what moves the wait on; ALL ends only once 5 and 7 have joined 6.
    processor->waitOnConnect(0, 0);  // ANY: 6 is connected already
    EXPECT_FALSE(processor->isReceiveWaiting());

    processor->waitOnConnect(0, 1);  // ALL
    EXPECT_FALSE(stepEnds());
    ipStations.outstations[kFive] = true;
    EXPECT_FALSE(stepEnds());
    ipStations.outstations[kSeven] = true;
    EXPECT_TRUE(stepEnds());
    EXPECT_EQ(processor->getWaitKind(), Processor::kWaitNone);
    EXPECT_TRUE(records().empty());
}

TEST_F(ConnectionWaitChecks, OneDeviceWaitsForItsOwnStation)
{
    // Device 5 waits on its own endpoint only: station 7 connecting does not end it.
    processor->waitOnConnect(5, 0);
    EXPECT_FALSE(stepEnds());
    ipStations.outstations[kSeven] = true;
    EXPECT_FALSE(stepEnds());
    ipStations.outstations[kFive] = true;
    EXPECT_TRUE(stepEnds());

    processor->waitOnDisconnect(6, 0);
    EXPECT_FALSE(stepEnds());
    ipStations.outstations[kSix] = false;
    EXPECT_TRUE(stepEnds());
}

TEST_F(ConnectionWaitChecks, WithTimeoutZeroOneDeviceDoesNotWaitWhileAllTimesOutAtOnce)
{
    // With timeout 0 a single device that is not connected arms no wait, while ALL arms one that
    // ends with a timeout record on the first step; for RECEIVE the same 0 means no limit.
    processor->setTimeout(0);
    processor->waitOnConnect(5, 0);
    EXPECT_FALSE(processor->isReceiveWaiting());

    processor->waitOnConnect(0, 1);
    EXPECT_TRUE(processor->isReceiveWaiting());
    EXPECT_TRUE(stepEnds());
    EXPECT_EQ(records(), std::vector<std::string>{"WAITONCONNECT TIMEOUT\tTimeout"});
}

TEST_F(ConnectionWaitChecks, ADisconnectWaitTimesOutAfterTheReceiveTimeout)
{
    // The default limit is 180000 ticks: 179999 keeps waiting, one more tick ends it.
    processor->waitOnDisconnect(0, 1);
    ticks.advance(179999);
    EXPECT_FALSE(stepEnds());
    ticks.advance(1);
    EXPECT_TRUE(stepEnds());
    EXPECT_EQ(records(), std::vector<std::string>{"WAITONDISCONNECT TIMEOUT\tTimeout"});
}

// ---- Receive queues ----

TEST_F(ReceiveQueues, KeepAtMostAThousandMessagesAndSaySoOnce)
{
    run("MODE OUTSTATION NOCONFIG");
    // Bytes run 0 to 255 and wrap. Of 1005 messages the oldest five, bytes 0 to 4, are dropped, so
    // exactly 1000 remain, and the queue-full record is written once, not five times.
    for (int i = 0; i < 1005; ++i)
        processor->receiveMessage(5, ByteSequence{static_cast<std::uint8_t>(i & 0xFF)});
    EXPECT_EQ(processor->getQueuedCount(5), 1000U);
    const auto written = records();
    ASSERT_EQ(written.size(), 1U);
    EXPECT_EQ(written[0].rfind("SCRIPT RECEIVE QUEUE FULL\tDevice 005", 0), 0U) << written[0];
    // The oldest went: the first left is message 5.
    processor->receive(5, 5);
    EXPECT_TRUE(stepEnds());
    EXPECT_EQ(processor->getQueuedCount(5), 999U);
}

TEST_F(ReceiveQueues, StayAcrossRunsUntilClearBufferEmptiesThem)
{
    // After a halt and a new run the message queue still holds its message but the packet buffer
    // is empty; clearBuffer(-1) then empties both kinds for every device.
    run("MODE OUTSTATION NOCONFIG");
    processor->receiveMessage(5, ByteSequence{0x21});
    processor->queueReceivedPacket(5, ByteSequence{1, 2});
    processor->halt();
    run("MODE OUTSTATION NOCONFIG");
    EXPECT_EQ(processor->getQueuedCount(5), 1U);
    EXPECT_EQ(processor->getPacketBufferSize(5), 0U);  // a run starts with empty packet buffers
    processor->queueReceivedPacket(5, ByteSequence{1, 2});
    processor->clearBuffer(-1);
    EXPECT_EQ(processor->getQueuedCount(5), 0U);
    EXPECT_EQ(processor->getPacketBufferSize(5), 0U);
    EXPECT_EQ(processor->receivedByteAt(0), -1);
}

TEST_F(ReceiveQueues, FourThreadsQueueWhileTheDriverChecks)
{
    // Each producer thread uses its own device, t + 1, and queues 500 messages and 500 packets,
    // while the test thread arms a RECEIVE per device and steps, counting each ended wait.
    run("MODE OUTSTATION NOCONFIG");
    constexpr int kThreads = 4;
    constexpr int kMessages = 500;
    std::atomic<int> started{0};
    std::vector<std::thread> producers;
    for (int t = 0; t < kThreads; ++t) {
        producers.emplace_back([&, t] {
            const auto address = static_cast<std::uint8_t>(t + 1);
            ++started;
            for (int i = 0; i < kMessages; ++i) {
                processor->receiveMessage(address, ByteSequence{0x21, static_cast<std::uint8_t>(i)});
                processor->queueReceivedPacket(address, ByteSequence{0xAA});
            }
        });
    }
    int received = 0;
    const bool allReceived = testsupport::waitFor([&] {
        for (std::uint8_t address = 1; address <= kThreads; ++address) {
            processor->receive(address, 0x21);
            processor->step();
            if (!processor->isReceiveWaiting())
                ++received;
        }
        // 4 devices times 500 messages means 2000 ended waits are needed.
        return received == kThreads * kMessages;
    });
    for (auto& producer : producers)
        producer.join();
    EXPECT_TRUE(allReceived) << received;
    // Every message was taken, while no packet was, so each buffer holds all 500.
    for (std::uint8_t address = 1; address <= kThreads; ++address) {
        EXPECT_EQ(processor->getQueuedCount(address), 0U);
        EXPECT_EQ(processor->getPacketBufferSize(address), static_cast<std::size_t>(kMessages));
    }
}

}  // namespace
