/*
 * GoogleTest cases for a script processor that loads script lines, picks a driver from the
 * script's MODE and runs one statement per step. Steps come either from direct step() calls or,
 * when the fake driver's looping flag is set, from that driver's own thread. The processor reports
 * to the main window through posted messages, which the fixture's window records and counts. A
 * script must be loaded before start(). A run ends by reaching the end, by an error or by halt(),
 * and each of these resets the run state but keeps the script loaded. Here endedCount(1) counts
 * runs that ended on their own and endedCount(0) counts halts.
 */
#include <thread>

#include "ProcessorFixture.h"
#include "Support/WaitFor.h"

namespace {

using Kind = Processor::DriverKind;
using Lifecycle = ProcessorFixture;
using UserInteraction = ProcessorFixture;

// ---- Lifecycle ----

TEST_F(Lifecycle, StartIsRefusedWithoutAScript)
{
    // With nothing loaded, start() is refused.
    EXPECT_FALSE(processor->start());
    // The second line cannot be parsed, so load reports 1 and no script is kept; start() stays
    // refused and nothing is posted to the window.
    EXPECT_EQ(load({"MODE OFF", "12b"}), 1);
    EXPECT_FALSE(processor->isScriptLoaded());
    EXPECT_FALSE(processor->start());
    EXPECT_FALSE(processor->isRunning());
    EXPECT_TRUE(window.drain().empty());
}

TEST_F(Lifecycle, LoadKeepsTheFileNameAndModeAndClearForgetsThem)
{
    ASSERT_EQ(load({"MODE OUTSTATION NOCONFIG", "WAITSEC 1"}), 0);
    EXPECT_TRUE(processor->isScriptLoaded());
    // MODE OUTSTATION gives mode number 9, and NOCONFIG turns configuration use off.
    EXPECT_EQ(processor->getMode(), 9);
    EXPECT_FALSE(processor->usesConfiguration());
    EXPECT_NE(processor->getScriptFileName().find("t1.scr"), std::string::npos);
    // The device IP table is filled here so that the check below shows clearScript() empties it
    // too.
    processor->setDeviceIpAddresses({5}, {"127.0.0.5:30000"});

    processor->clearScript();
    EXPECT_FALSE(processor->isScriptLoaded());
    EXPECT_EQ(processor->getMode(), 0);
    EXPECT_EQ(processor->getScriptFileName(), "");
    std::string endpoint;
    EXPECT_FALSE(processor->findDeviceIpAddress(5, endpoint));
}

TEST_F(Lifecycle, AScriptRunsToItsEndAndTheRunStateIsReset)
{
    // Without looping, each step() runs exactly one statement: first @A := 5, then TIMEOUT 9, then
    // @B := @A + 1, which gives variable index 1 (B) the value 6.
    startLines({"MODE TPROS NOCONFIG", "@A := 5", "TIMEOUT 9", "@B := @A + 1"});
    EXPECT_EQ(processor->getCurrentDriver(), &driver(Kind::Master));
    processor->step();
    processor->setTransponderAddress(3);
    processor->step();
    processor->step();
    EXPECT_EQ(processor->getVariable(1), 6);
    EXPECT_EQ(processor->getTransponderAddress(), 3);
    EXPECT_EQ(processor->getReceiveTimeout(), 9);

    // The fourth step runs past the last line and ends the run. Variables return to 0, the
    // transponder address to 0 and the receive timeout to its default of 180. The DISPLAY window
    // is told to close and the driver is asked to stop.
    processor->step();  // past the end
    EXPECT_FALSE(processor->isRunning());
    EXPECT_EQ(endedCount(1), 1U);
    EXPECT_EQ(endedCount(0), 0U);
    EXPECT_EQ(window.count(WM_VESK_SCRIPT_DISPLAY, 0), 1U);  // the DISPLAY window closes
    EXPECT_TRUE(driver(Kind::Master).isStopRequested());
    EXPECT_EQ(processor->getVariable(0), 0);
    EXPECT_EQ(processor->getVariable(1), 0);
    EXPECT_EQ(processor->getTransponderAddress(), 0);
    EXPECT_EQ(processor->getReceiveTimeout(), 180);
    EXPECT_TRUE(processor->isScriptLoaded());
    // A step after the end runs nothing more.
    processor->step();
    EXPECT_EQ(endedCount(1), 1U);
}

TEST_F(Lifecycle, EachModeSelectsItsDriver)
{
    // Each MODE keyword maps to a fake driver kind; several keywords share the master, slave and
    // IP instation kinds.
    const struct {
        const char* line;
        Kind kind;
    } rows[] = {
        {"MODE OFF", Kind::Null},
        {"MODE TPROS NOCONFIG", Kind::Master},
        {"MODE LCCTPR NOCONFIG", Kind::Master},
        {"MODE OSTPR NOCONFIG", Kind::Slave},
        {"MODE TPRLCC NOCONFIG", Kind::Slave},
        {"MODE INSTATION NOCONFIG", Kind::IpInstation},
        {"MODE IPINSTLCC NOCONFIG", Kind::IpInstation},
        {"MODE OUTSTATION NOCONFIG", Kind::IpOutstation},
        {"MODE ENGTERM", Kind::EngineersTerminal},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line);
        startLines({row.line, "WAITSEC 1"});
        EXPECT_EQ(processor->getCurrentDriver(), &driver(row.kind));
        processor->halt();
        EXPECT_FALSE(processor->isRunning());
    }
    // Each row's halt counts once under endedCount(0), so the total equals the number of rows.
    EXPECT_EQ(endedCount(0), std::size(rows));
}

TEST_F(Lifecycle, ARuntimeErrorEndsTheRunWithItsLine)
{
    startLines({"MODE INSTATION NOCONFIG", "@A := 1", "CLEARBUFFER 5", "@A := 2"});
    EXPECT_EQ(stepUntilEnded(), 2);
    EXPECT_EQ(endedCount(1), 1U);
    const auto written = records();
    ASSERT_FALSE(written.empty());
    // The device number is written as three octal digits (5 becomes 005, and 8 becomes 010 further
    // down).
    EXPECT_EQ(written.back(), "RUNTIME ERROR AT LINE 3\tDevice 005 does not exist at line 3");
}

TEST_F(Lifecycle, HaltEndsALoopOnItsDriverThread)
{
    // looping makes the fake driver call the processor's step on its own thread, so the test only
    // polls the variables.
    driver(Kind::Null).looping = true;
    startLines({"MODE OFF", "LABEL L", "@A := @A + 1", "JUMP L"});
    ASSERT_TRUE(testsupport::waitFor([&] { return processor->getVariable(0) > 50; }));
    processor->halt();
    EXPECT_FALSE(processor->isRunning());
    EXPECT_FALSE(driver(Kind::Null).isActive());
    EXPECT_EQ(endedCount(0), 1U);
    EXPECT_EQ(endedCount(1), 0U);
    EXPECT_GT(driver(Kind::Null).polls.load(), 0U);
    EXPECT_GT(router.processCount.load(), 0U);
    // The router sees resetScriptedReplies() at start, and at halt sees resetTimeouts() followed
    // by resetScriptedReplies().
    const auto calls = router.getCalls();
    ASSERT_GE(calls.size(), 3U);
    EXPECT_EQ(calls.front(), "resetScriptedReplies()");
    EXPECT_EQ(calls[calls.size() - 2], "resetTimeouts()");
    EXPECT_EQ(calls.back(), "resetScriptedReplies()");
    EXPECT_EQ(processor->getVariable(0), 0);

    // The script stays loaded and runs again from its start.
    startLines({"MODE OFF", "LABEL L", "@A := @A + 1", "JUMP L"});
    ASSERT_TRUE(testsupport::waitFor([&] { return processor->getVariable(0) > 5; }));
    processor->halt();
    EXPECT_EQ(endedCount(0), 2U);
}

TEST_F(Lifecycle, HaltReleasesADriverWaitingForTheWindowToChangeTheRate)
{
    // BAUD posts the link rate to the window by a sent message, which blocks the driver thread
    // until the GUI thread serves it. The test never serves it, so halt() itself must release the
    // driver.
    driver(Kind::Master).looping = true;
    startLines({"MODE TPROS NOCONFIG", "BAUD 9600", "WAITSEC 1000"});
    // The driver is blocked in its sent message until this (the GUI) thread serves it.
    ASSERT_TRUE(testsupport::waitFor([&] { return window.queue.pending() > 0; }));
    processor->halt();
    EXPECT_FALSE(driver(Kind::Master).isActive());
    EXPECT_EQ(window.count(WM_VESK_SCRIPT_SET_LINK_RATE, 9600), 1U);
    EXPECT_EQ(endedCount(0), 1U);
}

TEST_F(Lifecycle, HaltEndsARunWaitingOnAPrompt)
{
    driver(Kind::Null).looping = true;
    startLines({"MODE OFF", "PROMPT \"Ready\", 0", "@A := 1"});
    // The run thread waits inside PROMPT until halt() clears the wait; the statement after it
    // never runs, so @A stays 0.
    ASSERT_TRUE(testsupport::waitFor([&] { return processor->isWaitingForUser(); }));
    processor->halt();
    EXPECT_FALSE(processor->isWaitingForUser());
    EXPECT_EQ(processor->getVariable(0), 0);
    EXPECT_EQ(window.count(WM_VESK_SCRIPT_PROMPT, 0), 1U);
    EXPECT_EQ(endedCount(0), 1U);
}

TEST_F(Lifecycle, ADeviceNotRespondingOnAnotherThreadEndsTheRunOnTheDriverThread)
{
    // With no run active, the notice is dropped and nothing is recorded.
    processor->deviceNotResponding(8);  // no run: ignored
    EXPECT_TRUE(records().empty());

    startLines({"MODE OFF", "LABEL L", "JUMP L"});
    processor->step();
    // The notice arrives from another thread. It only writes the record and asks for the end; the
    // run actually stops at the driver's next step.
    std::thread station([&] { processor->deviceNotResponding(8); });
    station.join();
    // Only asked for: the run ends at the driver's next step.
    EXPECT_TRUE(processor->isRunning());
    EXPECT_EQ(records(), std::vector<std::string>{"SCRIPT TERMINATED\tSCRIPT TERMINATED BECAUSE "
                                                   "DEVICE 010 IS NOT RESPONDING"});
    processor->step();
    EXPECT_FALSE(processor->isRunning());
    EXPECT_EQ(endedCount(1), 1U);
}

TEST_F(Lifecycle, TheModesCleanUpTheirStationsAtTheEnd)
{
    // At the end of an OUTSTATION run its stations are closed once and the device IP table is
    // emptied.
    startLines({"MODE OUTSTATION NOCONFIG", "@A := 1"});
    processor->setDeviceIpAddresses({5}, {"127.0.0.5:30000"});
    stepUntilEnded();
    EXPECT_EQ(driver(Kind::IpOutstation).closedStations.load(), 1);
    std::string endpoint;
    EXPECT_FALSE(processor->findDeviceIpAddress(5, endpoint));

    // A serial MODE keeps the device IP table.
    startLines({"MODE TPROS NOCONFIG", "@A := 1"});
    processor->setDeviceIpAddresses({5}, {"127.0.0.5:30000"});
    stepUntilEnded();
    EXPECT_TRUE(processor->findDeviceIpAddress(5, endpoint));

    // Ending an IPINSTLCC run closes, stops, unregisters and finally deletes the instations, in
    // that order.
    startLines({"MODE IPINSTLCC NOCONFIG", "@A := 1"});
    stepUntilEnded();
    EXPECT_EQ(ipStations.calls,
              (std::vector<std::string>{"closeAllInstations", "stopAllInstations",
                                        "removeLccIpAddress", "removeAllLocalAddresses",
                                        "deleteAllInstations"}));

    // A halt keeps the IP LCC stations.
    ipStations.calls.clear();
    // A halt runs the same sequence but leaves out deleteAllInstations.
    startLines({"MODE IPINSTLCC NOCONFIG", "WAITSEC 1"});
    processor->halt();
    EXPECT_EQ(ipStations.calls,
              (std::vector<std::string>{"closeAllInstations", "stopAllInstations",
                                        "removeLccIpAddress", "removeAllLocalAddresses"}));
}

TEST_F(Lifecycle, RunScriptIdlesTheDriverUntilTheWindowChains)
{
    driver(Kind::Null).looping = true;
    // RUNSCRIPT posts a chain request and records the file name. It then leaves the driver idle,
    // so neither the router nor the loop below does any work while the request is pending.
    startLines({"MODE OFF", "RUNSCRIPT \"next.scr\"", "LABEL L", "@A := @A + 1", "JUMP L"});
    ASSERT_TRUE(testsupport::waitFor([&] { return window.count(WM_VESK_SCRIPT_CHAIN, 0) == 1; }));
    EXPECT_EQ(processor->getRunScriptFileName(), "next.scr");
    EXPECT_TRUE(driver(Kind::Null).isRunScriptPending());
    const auto ticks = router.processCount.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(router.processCount.load(), ticks);  // no router work, no statements
    EXPECT_EQ(processor->getVariable(0), 0);

    // The main window halts the run and starts the named script.
    processor->halt();
    EXPECT_EQ(endedCount(0), 1U);
    // Starting a new script after the halt clears the pending RUNSCRIPT state on the driver.
    startLines({"MODE OFF", "@A := 7", "WAITSEC 100"});
    ASSERT_TRUE(testsupport::waitFor([&] { return processor->getVariable(0) == 7; }));
    EXPECT_FALSE(driver(Kind::Null).isRunScriptPending());
    processor->halt();
}

TEST_F(Lifecycle, DestroyingTheProcessorStopsARunningDriver)
{
    driver(Kind::Null).looping = true;
    startLines({"MODE OFF", "LABEL L", "@A := @A + 1", "JUMP L"});
    ASSERT_TRUE(testsupport::waitFor([&] { return processor->getVariable(0) > 5; }));
    // Destroying the processor while the driver thread loops must stop that thread; the test
    // passes if reset() returns.
    processor.reset();
    SUCCEED();
}

// ---- User interaction, waits, chaining and queries ----

TEST_F(UserInteraction, PromptWaitsForTheWindowToClose)
{
    // PROMPT's arguments are text, caption and a timeout of 5. Steps taken while the wait lasts
    // run nothing, and only clearWaitingForUser() lets @A := 1 run.
    startLines({"MODE OFF", "PROMPT \"Ready?\", \"Check\", 5", "@A := 1"});
    processor->step();
    EXPECT_TRUE(processor->isWaitingForUser());
    EXPECT_EQ(window.count(WM_VESK_SCRIPT_PROMPT, 0), 1U);
    EXPECT_EQ(processor->getPromptText(), "Ready?");
    EXPECT_EQ(processor->getPromptCaption(), "Check");
    EXPECT_EQ(processor->getPromptTimeout(), 5);
    processor->step();
    processor->step();
    EXPECT_EQ(processor->getVariable(0), 0);
    processor->clearWaitingForUser();
    processor->step();
    EXPECT_EQ(processor->getVariable(0), 1);
}

TEST_F(UserInteraction, AWindowThatClosesAtOnceLetsTheScriptGoOn)
{
    // The window's handler closes the prompt as soon as it sees it: the flag is set by then.
    window.queue.setHandler([&](const platform::UiMessage& message) {
        window.seen.push_back(message);
        if (message.id == WM_VESK_SCRIPT_PROMPT)
            processor->clearWaitingForUser();
        return 0;
    });
    driver(Kind::Null).looping = true;
    startLines({"MODE OFF", "WAITUSER", "@A := 1", "LABEL L", "WAITMILLI 1", "JUMP L"});
    ASSERT_TRUE(testsupport::waitFor(
        [&] {
            // drain() serves the queued messages on this thread, which is where the handler above
            // runs.
            window.drain();
            return processor->getVariable(0) == 1;
        }));
    processor->halt();
}

TEST_F(UserInteraction, InputShowsItsDefaultAndWaits)
{
    // INPUT's arguments are text, minimum 0, maximum 10, default 5 and timeout 30. Its caption is
    // the fixed word INPUT.
    startLines({"MODE OFF", "@C := INPUT \"How many\", 0, 10, 5, 30", "@A := 1"});
    processor->step();
    EXPECT_TRUE(processor->isWaitingForUser());
    EXPECT_EQ(window.count(WM_VESK_SCRIPT_INPUT, 0), 1U);
    EXPECT_EQ(processor->getPromptText(), "How many");
    EXPECT_EQ(processor->getPromptCaption(), "INPUT");
    EXPECT_EQ(processor->getInputDefault(), "5");
    EXPECT_EQ(processor->getInputEditText(), "");
    EXPECT_EQ(processor->getPromptTimeout(), 30);
    // Cancel hands back the edit box's own text: the default goes into the variable.
    processor->completeInput(processor->getInputEditText());
    EXPECT_FALSE(processor->isWaitingForUser());
    EXPECT_EQ(processor->getVariable(2), 5);
}

TEST_F(UserInteraction, DisplayStoresItsTextsAndShowsOrHides)
{
    // A DISPLAY with texts posts 1 to show the window, while a bare DISPLAY posts 0, empties the
    // text and resets the caption to DISPLAY.
    startLines({"MODE OFF", "DISPLAY \"Hello\", \"Title\"", "DISPLAY"});
    processor->step();
    EXPECT_EQ(window.count(WM_VESK_SCRIPT_DISPLAY, 1), 1U);
    EXPECT_EQ(processor->getDisplayText(), "Hello");
    EXPECT_EQ(processor->getDisplayCaption(), "Title");
    processor->step();
    EXPECT_EQ(window.count(WM_VESK_SCRIPT_DISPLAY, 0), 1U);
    EXPECT_EQ(processor->getDisplayText(), "");
    EXPECT_EQ(processor->getDisplayCaption(), "DISPLAY");
}

TEST_F(UserInteraction, StatisticsWindowsRateAndRecordingGoToTheWindow)
{
    startLines({"MODE TPROS NOCONFIG", "DISPLAY CHECKSTATS", "DISPLAY COMMSTATS",
                "BAUD 4800", "HDLCLOG ON", "HDLCLOG OFF"});
    // Five steps run the five statements after MODE, and each one posts its own window message.
    for (int i = 0; i < 5; ++i)
        processor->step();
    EXPECT_EQ(window.count(WM_VESK_SCRIPT_SHOW_TEST_STATISTICS, 0), 1U);
    EXPECT_EQ(window.count(WM_VESK_SCRIPT_SHOW_STATISTICS, 0), 1U);
    EXPECT_EQ(window.count(WM_VESK_SCRIPT_SET_LINK_RATE, 4800), 1U);
    EXPECT_EQ(window.count(WM_VESK_SCRIPT_HDLC_RECORD, 1), 1U);
    EXPECT_EQ(window.count(WM_VESK_SCRIPT_HDLC_RECORD, 0), 1U);
}

TEST_F(UserInteraction, BaudInTheEngineersTerminalModeIsTheTerminalDriversOwn)
{
    // The terminal's driver applies it (EtScriptDriverTest); the main window is not asked.
    startLines({"MODE ENGTERM", "BAUD 2400"});
    stepUntilEnded();
    for (const std::string& record : records())
        EXPECT_EQ(record.find("RUNTIME ERROR"), std::string::npos) << record;
    EXPECT_EQ(window.count(WM_VESK_SCRIPT_SET_LINK_RATE, 2400), 0U);
}

TEST_F(UserInteraction, WaitsLastTheirTimeOnTheTickCount)
{
    // WAITSEC 2 lasts 2000 ticks. After 1999 ticks the steps still wait, and the one extra tick
    // ends the wait; only the step after that runs @A := 1.
    startLines({"MODE OFF", "WAITSEC 2", "@A := 1"});
    processor->step();
    EXPECT_TRUE(processor->isWaitRunning());
    ticks.advance(1999);
    processor->step();
    processor->step();
    EXPECT_TRUE(processor->isWaiting());
    ticks.advance(1);
    processor->step();  // the wait ends
    EXPECT_FALSE(processor->isWaiting());
    processor->step();
    EXPECT_EQ(processor->getVariable(0), 1);
    EXPECT_TRUE(records().empty());  // a WAIT logs nothing
}

TEST_F(UserInteraction, ABusyDriverHoldsTheNextStatement)
{
    startLines({"MODE OFF", "@A := 1", "@A := 2"});
    processor->step();
    // While the driver reports busy, step() holds back the next statement.
    driver(Kind::Null).busy = true;
    processor->step();
    EXPECT_EQ(processor->getVariable(0), 1);
    driver(Kind::Null).busy = false;
    processor->step();
    EXPECT_EQ(processor->getVariable(0), 2);
}

TEST_F(UserInteraction, ReceivedAndTransmittedBytes)
{
    startLines({"MODE OFF", "WAITSEC 1"});
    // Byte reads outside the buffers, including negative indexes and reads before any message,
    // return -1.
    EXPECT_EQ(processor->receivedByteAt(0), -1);
    processor->receiveMessage(4, ByteSequence{0x21, 0x05});
    processor->noteTransmittedMessage(4, 0, ByteSequence{0x11});
    EXPECT_EQ(processor->receivedByteAt(0), 0x21);
    EXPECT_EQ(processor->receivedByteAt(1), 0x05);
    EXPECT_EQ(processor->receivedByteAt(2), -1);
    EXPECT_EQ(processor->receivedByteAt(-1), -1);
    EXPECT_EQ(processor->transmittedByteAt(0), 0x11);
    EXPECT_EQ(processor->transmittedByteAt(1), -1);
    // clearBuffer(-1) empties the received bytes.
    processor->clearBuffer(-1);
    EXPECT_EQ(processor->receivedByteAt(0), -1);
}

TEST_F(UserInteraction, ElapsedTimeCountsFromTheStartOfTheRun)
{
    platform::ScopedFakeMicroseconds microseconds;
    // The fake clock reads 5,000,000 µs at start. After 1,234,000 µs more, elapsedTime() gives
    // 1234, counting milliseconds from the start of the run.
    microseconds.fake.set(5'000'000);
    startLines({"MODE OFF", "WAITSEC 1"});
    microseconds.fake.advance(1'234'000);
    EXPECT_EQ(processor->elapsedTime(), 1234);
}

TEST_F(UserInteraction, QueriesOfTheMainWindow)
{
    // MODE TPROS with an address and a file gives mode 1, address 5 and that configuration file;
    // without NOCONFIG, configuration is used.
    ASSERT_EQ(load({"MODE TPROS 5, \"site.mot\"", "WAITSEC 1"}), 0);
    EXPECT_EQ(processor->getMode(), 1);
    EXPECT_EQ(processor->getScriptModeAddress(), 5);
    EXPECT_TRUE(processor->usesConfiguration());
    EXPECT_EQ(processor->getScriptConfigurationFile(), "site.mot");
}

}  // namespace
