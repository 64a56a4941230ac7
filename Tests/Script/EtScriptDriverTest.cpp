// The Engineer's Terminal script driver (MODE ENGTERM) on a scripted port: the requests and
// hand-built frames it writes, the line speed of BAUD, the failures it reports, and what it does
// with each frame the device sends. The driver's steps run on the test thread; time is the fake
// tick source, which the driver's 1 ms sleeps advance.

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "FakeEtSerialPort.h"
#include "Platform/Clock.h"
#include "ProcessorFixture.h"
#include "Protocol/LogType.h"
#include "Script/EngineersTerminalInterface.h"
#include "Platform/SerialLine.h"
#include "Script/EtScriptDriver.h"
#include "Script/EtSerialPortAdapter.h"
#include "Script/FrameMessage.h"
#include "Script/GlobalParaSetting.h"
#include "Support/WaitFor.h"
#include "Support/SourceTree.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Remembers which outstations LINK MESSAGE REPORT asked the host transponder for.
class AskedTransponder : public testsupport::FakeTransponder {
public:
    // Called from const code, so the list is mutable. Every lookup is recorded before it is passed
    // on unchanged to the base class.
    const OutstationLookup* findStaticOutstation(std::uint8_t address) const override
    {
        asked.push_back(address);
        return FakeTransponder::findStaticOutstation(address);
    }
    mutable std::vector<std::uint8_t> asked;
};

// Builds an EtScriptDriver over a FakeEtSerialPort and hands it to the processor as its Engineer's
// Terminal driver. Raw pointers to the port and the driver are kept, and the processor owns both.
// The constructor loads MODE ENGTERM, so every test starts from a loaded script without having
// called reset().
class EtScriptDriverTest : public ProcessorFixture {
protected:
    EtScriptDriverTest()
    {
        // Makes each sleep of the driver move the fake clock, which the end-of-frame timeout test
        // counts on.
        ticks.fake.setAdvanceOnSleep(true);
        // The COM number that reset() opens, checked as 2 in
        // BaudReopensThePortAtTheNewSpeedAndTheNextRunStartsThere.
        settings.setComPort(2);
        auto owned = std::make_unique<FakeEtSerialPort>();
        // The pointer is taken before the port is moved into the driver, and it stays valid as
        // long as the processor holds that driver.
        port = owned.get();
        auto driver = std::make_unique<EtScriptDriver>(*processor, router, *logger, window.queue,
                                                       lcc, settings, std::move(owned));
        et = driver.get();
        processor->setDriver(Processor::DriverKind::EngineersTerminal, std::move(driver));
        // load returns the error count, so 0 means MODE ENGTERM was accepted.
        EXPECT_EQ(load({"MODE ENGTERM"}), 0);
    }

    // The start of a run as the driver's loop makes it, then the records so far forgotten.
    void beginRun()
    {
        et->reset();
        forget();
    }
    // Moves every "since" mark forward: records() is called only to discard the records so far,
    // the log and write counts are remembered as the new starting points, and the window queue is
    // drained and its seen list cleared.
    void forget()
    {
        records();
        m_entriesSeen = logger->cachedEntries().size();
        port->clearCalls();
        m_writesSeen = port->writes().size();
        window.drain();
        window.seen.clear();
    }
    // Each poll() is one pass of the driver's loop: sending queued output and reading what the
    // port has received.
    void passes(int count = 1)
    {
        for (int i = 0; i < count; ++i)
            et->poll();
    }
    // Returns the writes made after the count remembered by forget(), in the order they happened.
    std::vector<Bytes> newWrites() const
    {
        const auto all = port->writes();
        return std::vector<Bytes>(all.begin() + static_cast<std::ptrdiff_t>(m_writesSeen),
                                  all.end());
    }
    // The log types written since the last forget().
    std::vector<LogType> types() const
    {
        std::vector<LogType> found;
        const auto entries = logger->cachedEntries();
        for (std::size_t i = m_entriesSeen; i < entries.size(); ++i)
            found.push_back(entries[i]->getType());
        return found;
    }
    // Returns the raw bytes of each EtGarbage entry logged since forget(), one vector per
    // undecodable frame.
    std::vector<Bytes> garbage() const
    {
        std::vector<Bytes> found;
        const auto entries = logger->cachedEntries();
        for (std::size_t i = m_entriesSeen; i < entries.size(); ++i) {
            if (entries[i]->getType() == LogType::EtGarbage) {
                const ByteSequence& b = entries[i]->getBytes();
                found.emplace_back(b.begin(), b.end());
            }
        }
        return found;
    }
    // Returns each System record since forget() as "summary / detail", the form the expectations
    // below are written in.
    std::vector<std::string> systemRecords() const
    {
        std::vector<std::string> texts;
        const auto entries = logger->cachedEntries();
        for (std::size_t i = m_entriesSeen; i < entries.size(); ++i) {
            if (entries[i]->getType() == LogType::System)
                texts.push_back(entries[i]->getSummaryText() + " / " + entries[i]->getDetail());
        }
        return texts;
    }
    // Queues the bytes as a hand-built frame. As
    // AHandBuiltFrameGetsTheLengthOfWhatFollowsItsTwoLeadingBytes shows, the driver overwrites the
    // first two bytes with the length of the rest, unlike queueMessage, which adds the two bytes
    // itself.
    void queueFrame(const Bytes& bytes)
    {
        et->queueFrame(std::make_unique<FrameMessage>(ByteSequence(bytes)));
    }

    platform::ScopedFakeTicks ticks;
    GlobalParaSetting settings;
    FakeEtSerialPort* port = nullptr;
    EtScriptDriver* et = nullptr;

private:
    // The log size and write count at the last forget(). types(), garbage(), systemRecords() and
    // newWrites() look only past these.
    std::size_t m_entriesSeen = 0;
    std::size_t m_writesSeen = 0;
};

// ---- Sending.

TEST_F(EtScriptDriverTest, TheFourRequestsGoOutFramedAndLoggedAsTheTerminals)
{
    beginRun();
    EngineersTerminalInterface& terminal = processor->getEngineersTerminal();
    // Types 0 to 3 each give one frame, in request order. Types 4 and -1 give no write, no log
    // entry and nothing left queued.
    for (const std::int32_t type : {0, 1, 2, 3, 4, -1})
        terminal.request(type);
    passes();
    // Each frame starts with the length of its message as two big-endian bytes: 00 01 before the
    // single-byte requests and 00 02 before 14 03.
    EXPECT_EQ(newWrites(), (std::vector<Bytes>{{0x00, 0x01, 0x10},
                                               {0x00, 0x01, 0x11},
                                               {0x00, 0x02, 0x14, 0x03},
                                               {0x00, 0x01, 0x15}}));
    EXPECT_EQ(types(),
              (std::vector<LogType>{LogType::EtDeviceModificationRequest,
                                    LogType::EtExtendedStatusRequest, LogType::EtLoggingControl,
                                    LogType::EtStationStatusRequest}));
    EXPECT_EQ(et->queuedCount(), 0u);
}

TEST_F(EtScriptDriverTest, AHandBuiltFrameGetsTheLengthOfWhatFollowsItsTwoLeadingBytes)
{
    beginRun();
    // The leading 00 00 are replaced by 00 02, the count of the two bytes after them.
    queueFrame({0x00, 0x00, 0x14, 0x03});
    // Nothing follows AA BB, so both bytes become the length 00 00.
    queueFrame({0xAA, 0xBB});
    // A whole message gets the two length bytes added in front, giving the same four bytes as the
    // first frame.
    et->queueMessage(std::make_unique<FrameMessage>(ByteSequence{0x14, 0x03}));
    passes();
    // Whole messages go before the hand-built frames.
    EXPECT_EQ(newWrites(), (std::vector<Bytes>{{0x00, 0x02, 0x14, 0x03},
                                               {0x00, 0x02, 0x14, 0x03},
                                               {0x00, 0x00}}));
    EXPECT_EQ(types(), std::vector<LogType>(3, LogType::EtFrameMessage));
}

TEST_F(EtScriptDriverTest, SendStatementsOfEngtermReachTheLineThroughTheProcessor)
{
    beginRun();
    processor->sendLoggingControl();
    processor->sendFrame(0, ByteSequence{0x00, 0x00, 0x14, 0x03});
    // Logged as EtFrameMessage, the same as sendFrame, although its length bytes are built from
    // the message.
    processor->sendMessage(0, ByteSequence{0x14, 0x03});
    processor->sendStationStatusRequest(0);
    passes();
    // SEND LOGCONTROL and SEND FRAME 00 00 14 03 put the same bytes on the line.
    EXPECT_EQ(newWrites(), (std::vector<Bytes>{{0x00, 0x02, 0x14, 0x03},
                                               {0x00, 0x02, 0x14, 0x03},
                                               {0x00, 0x01, 0x15},
                                               {0x00, 0x02, 0x14, 0x03}}));
    EXPECT_EQ(types(),
              (std::vector<LogType>{LogType::EtLoggingControl, LogType::EtFrameMessage,
                                    LogType::EtStationStatusRequest, LogType::EtFrameMessage}));
}

TEST_F(EtScriptDriverTest, RequestsQueuedOutsideARunWaitForTheNextOne)
{
    // Made before reset(): the request survives the reset and is written on the first pass of the
    // run.
    processor->getEngineersTerminal().request(EngineersTerminalInterface::kLoggingControl);
    EXPECT_EQ(et->queuedCount(), 1u);
    beginRun();
    passes();
    EXPECT_EQ(newWrites(), (std::vector<Bytes>{{0x00, 0x02, 0x14, 0x03}}));
}

TEST_F(EtScriptDriverTest, FramesNoReceiverTakesAreNotWrittenAndTheReasonIsLogged)
{
    beginRun();
    // An empty frame and a one-byte frame cannot hold the two length bytes.
    queueFrame({});
    queueFrame({0x05});
    // One byte over the 8190 that a frame can carry after its length field.
    et->queueMessage(std::make_unique<FrameMessage>(ByteSequence(8191, 0x33)));
    Bytes longest(8192, 0x44);
    queueFrame(longest);  // 8190 bytes after the two leading ones: the largest frame
    passes();
    const auto written = newWrites();
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].size(), 8192u);
    // 8190 = 0x1FFE, written big-endian: 0x1F then 0xFE.
    EXPECT_EQ(written[0][0], 0x1F);
    EXPECT_EQ(written[0][1], 0xFE);
    // The refused message is reported before the two refused frames, the same order in which whole
    // messages go out ahead of hand-built frames.
    EXPECT_EQ(systemRecords(),
              (std::vector<std::string>{
                  "Serial port transmission failure! / Message of 8191 bytes is longer than an "
                  "Engineer's Terminal frame carries (8190): not sent",
                  "Serial port transmission failure! / Frame of 0 byte(s) has no room for the "
                  "length field: not sent",
                  "Serial port transmission failure! / Frame of 1 byte(s) has no room for the "
                  "length field: not sent"}));
    // Each message is still in the log.
    const std::vector<LogType> logged = types();
    // All four, including the three that were refused, are logged as frame messages.
    EXPECT_EQ(std::count(logged.begin(), logged.end(), LogType::EtFrameMessage), 4);
}

TEST_F(EtScriptDriverTest, APortThatDoesNotOpenIsReportedAndEveryWriteFailureToo)
{
    // Set before reset() so that the open made at the start of the run fails. The record names
    // COM3 from the settings.
    port->setOpenResult(false);
    settings.setComPort(3);
    et->reset();
    EXPECT_EQ(systemRecords(), std::vector<std::string>{"Failed to open serial port / VESK could "
                                                        "not open serial port COM3"});
    forget();
    processor->getEngineersTerminal().request(EngineersTerminalInterface::kStationStatus);
    // With the port closed, the request is still logged and is followed by a failure record with
    // an empty detail.
    passes();
    EXPECT_EQ(types(), (std::vector<LogType>{LogType::EtStationStatusRequest, LogType::System}));
    EXPECT_EQ(systemRecords(), std::vector<std::string>{"Serial port transmission failure! / "});

    // Open, but the write is cut short.
    port->setOpenResult(true);
    beginRun();
    // A single failed write is queued for the one request below, so the open port reports that
    // failure in the same way.
    port->queueWriteResult(false);
    processor->getEngineersTerminal().request(EngineersTerminalInterface::kDeviceModification);
    passes();
    EXPECT_EQ(types(),
              (std::vector<LogType>{LogType::EtDeviceModificationRequest, LogType::System}));
    EXPECT_EQ(systemRecords(), std::vector<std::string>{"Serial port transmission failure! / "});
}

// ---- The port.

TEST_F(EtScriptDriverTest, BaudReopensThePortAtTheNewSpeedAndTheNextRunStartsThere)
{
    et->reset();
    EXPECT_EQ(port->comPort(), 2);
    // Nothing is reopened yet: the port was opened once at 9600, and the new speed waits for the
    // driver's next pass.
    processor->setBaudRate(4800);
    EXPECT_EQ(port->openedAt(), std::vector<std::int32_t>{9600});
    port->clearCalls();
    // That pass closes the port, sets the speed, reopens the same COM port and stores 4800 in the
    // settings.
    passes();
    EXPECT_EQ(port->calls(),
              (std::vector<std::string>{"close", "setBaudRate(4800)", "open(2)"}));
    EXPECT_EQ(settings.getBaudRate(), 4800);
    passes();
    EXPECT_EQ(port->openedAt(), (std::vector<std::int32_t>{9600, 4800}));

    et->closePort();
    // A later run opens at the stored 4800 instead of the original 9600.
    et->reset();
    EXPECT_EQ(port->openedAt(), (std::vector<std::int32_t>{9600, 4800, 4800}));
}

TEST_F(EtScriptDriverTest, ModemLinesRtsAndDtrGoThroughTheProcessor)
{
    beginRun();
    port->setModemInputs(true, false);
    // Circuits 0 and 1 read the port's two modem inputs as 1 or 0. Circuit 5 has no input and
    // reads 0.
    EXPECT_EQ(processor->circuitValue(0), 1);
    EXPECT_EQ(processor->circuitValue(1), 0);
    EXPECT_EQ(processor->circuitValue(5), 0);
    port->setModemInputs(false, true);
    EXPECT_EQ(processor->circuitValue(0), 0);
    EXPECT_EQ(processor->circuitValue(1), 1);

    for (const std::int32_t mode : {0, 1, 2}) {
        // Each RTS mode reaches the port unchanged.
        processor->setRts(mode);
        EXPECT_EQ(port->rtsMode(), mode);
    }
    // CONNECT raises DTR, DISCONNECT lowers it.
    processor->connect(0);
    EXPECT_TRUE(port->dtr());
    processor->disconnect(0);
    EXPECT_FALSE(port->dtr());
}

TEST_F(EtScriptDriverTest, ActionsAreDroppedSoTheScriptNeverWaitsForThem)
{
    beginRun();
    // Scheduled actions make the driver busy until runScheduledActions, which clears them so that
    // a script waiting on the driver is not held.
    et->scheduleAddOutstation(5);
    et->schedulePollCount(3);
    EXPECT_TRUE(et->isBusy());
    et->runScheduledActions();
    EXPECT_FALSE(et->isBusy());
}

// ---- Receiving.

TEST_F(EtScriptDriverTest, HostStatusThenALinkMessageReportAboutTheHostsOutstation)
{
    AskedTransponder host;
    // Maps address 5 to the host transponder that a later HOST STATUS points at.
    lcc.configured[5] = &host;
    // Length 7, then a 7-byte link message report whose sixth byte, 0x09, is the outstation later
    // looked up.
    const Bytes report = {0x00, 0x07, 0x32, 0x0C, 0x1E, 0x00, 0x01, 0x09, 0x00};
    beginRun();

    port->receive(report);
    passes();
    EXPECT_EQ(types(), std::vector<LogType>{LogType::EtLinkMessageReport});
    EXPECT_TRUE(host.asked.empty());  // before any HOST STATUS: transponder 0, none

    // A HOST STATUS frame whose 0x05 becomes the host device address.
    port->receive({0x00, 0x04, 0x24, 0x02, 0x05, 0x00});
    passes();
    EXPECT_EQ(et->getHostDeviceAddress(), 5);
    port->receive(report);
    passes();
    // Once the host is known, the report's outstation 0x09 is looked up on that host's
    // transponder, once.
    EXPECT_EQ(host.asked, std::vector<std::uint8_t>{0x09});
    EXPECT_EQ(types(), (std::vector<LogType>{LogType::EtLinkMessageReport, LogType::EtHostStatus,
                                             LogType::EtLinkMessageReport}));
    // Every one reached the script as a message from address 1.
    EXPECT_EQ(processor->getQueuedCount(1), 3u);
}

TEST_F(EtScriptDriverTest, AlertsAndEachVehicleOfVehicleDataFillTheTables)
{
    beginRun();
    // Length 8: code 0x30, a three-byte timestamp starting at hours 0x0A, then type 1, sequence 7,
    // site 3 and data 0x0F.
    port->receive({0x00, 0x08, 0x30, 0x0A, 0x0B, 0x0C, 0x01, 0x07, 0x03, 0x0F});
    // Length 0x10 = 16: code 0x33 and a three-byte timestamp, then three vehicles of four bytes
    // each (1 + 3 + 12). For the first vehicle, 0x12 gives site 1 and lane 2, followed by speed
    // 100, length 45 and headway 20.
    port->receive({0x00, 0x10, 0x33, 0x0D, 0x0E, 0x0F,  //
                   0x12, 100, 45, 20,                    //
                   0x23, 110, 50, 30,                    //
                   0x34, 120, 55, 40});
    passes();
    EXPECT_EQ(types(), (std::vector<LogType>{LogType::EtDraskAlert, LogType::EtVehicleData}));

    EXPECT_EQ(processor->alertExists(0), 1);
    EXPECT_EQ(processor->alertExists(1), 0);
    EXPECT_EQ(processor->alertField(0, ".timestamp.hours"), 0x0A);
    EXPECT_EQ(processor->alertField(0, ".type"), 1);
    EXPECT_EQ(processor->alertField(0, ".sequence"), 7);
    EXPECT_EQ(processor->alertField(0, ".site"), 3);
    EXPECT_EQ(processor->alertField(0, ".data"), 0x0F);

    EXPECT_EQ(processor->vehicleExists(2), 1);
    EXPECT_EQ(processor->vehicleExists(3), 0);
    for (int i = 0; i < 3; ++i) {
        // Every vehicle shares the frame's timestamp, whose third byte 0x0F is the seconds.
        EXPECT_EQ(processor->vehicleField(i, ".timestamp.seconds"), 0x0F);
        EXPECT_EQ(processor->vehicleField(i, ".location.site"), i + 1);
        EXPECT_EQ(processor->vehicleField(i, ".location.lane"), i + 2);
        EXPECT_EQ(processor->vehicleField(i, ".speed"), 100 + 10 * i);
        EXPECT_EQ(processor->vehicleField(i, ".length"), 45 + 5 * i);
        EXPECT_EQ(processor->vehicleField(i, ".headway"), 20 + 10 * i);
    }
    // One queued script message per received frame: the alert and the vehicle data, not one per
    // vehicle.
    EXPECT_EQ(processor->getQueuedCount(1), 2u);
}

TEST_F(EtScriptDriverTest, FramesThatDoNotDecodeAreGarbageYetStillReachTheScript)
{
    beginRun();
    // A code that nothing decodes.
    port->receive({0x00, 0x01, 0x99});
    port->receive({0x00, 0x05, 0x24, 0x01, 0x05, 0x03, 0x00});  // HOST STATUS one byte long
    // A full-length frame whose code 0xC9 does not decode either.
    port->receive({0x00, 0x0B, 0xC9, 0x25, 0x80, 0x25, 0x80, 0x12, 0xC0, 0x12, 0xC0, 0x09, 0x60});
    passes();
    EXPECT_EQ(garbage(), (std::vector<Bytes>{
                             {0x00, 0x01, 0x99},
                             {0x00, 0x05, 0x24, 0x01, 0x05, 0x03, 0x00},
                             {0x00, 0x0B, 0xC9, 0x25, 0x80, 0x25, 0x80, 0x12, 0xC0, 0x12, 0xC0,
                              0x09, 0x60}}));
    EXPECT_EQ(types(), std::vector<LogType>(3, LogType::EtGarbage));
    // The rejected HOST STATUS leaves the host address at 0.
    EXPECT_EQ(et->getHostDeviceAddress(), 0);
    // All three undecodable frames are still queued for the script.
    EXPECT_EQ(processor->getQueuedCount(1), 3u);
}

TEST_F(EtScriptDriverTest, LengthFieldsNoFrameHasAreGarbageAtOnce)
{
    beginRun();
    // A length of 0 is rejected as soon as the two bytes arrive, without waiting for a body.
    port->receive({0x00, 0x00});
    passes();
    EXPECT_EQ(garbage(), (std::vector<Bytes>{{0x00, 0x00}}));
    // 0x1FFF = 8191, one more than a frame can carry, so it is rejected at once as well.
    port->receive({0x1F, 0xFF});
    passes();
    EXPECT_EQ(garbage(), (std::vector<Bytes>{{0x00, 0x00}, {0x1F, 0xFF}}));
    // The next byte starts a new frame.
    port->receive({0x00, 0x04, 0x24, 0x01, 0x05, 0x03});
    passes();
    EXPECT_EQ(types().back(), LogType::EtHostStatus);
    EXPECT_EQ(processor->getQueuedCount(1), 1u);
}

TEST_F(EtScriptDriverTest, APartialFrameSilentFor330MsIsDroppedWithoutARecord)
{
    beginRun();
    // Claims 5 bytes but only 4 follow, so the frame stays partial.
    port->receive({0x00, 0x05, 0x24, 0x01, 0x05, 0x03});
    passes();
    // With the 1 ms that each pass sleeps, the second pass still finds the silence short of
    // kEndOfFrameMs. Only the third pass drops the frame, which shows as one RX flash.
    ticks.fake.advance(EtScriptDriver::kEndOfFrameMs - 2);  // the pass slept 1 ms already
    passes();
    EXPECT_EQ(window.count(WM_VESK_RX_FLASH, 1), 0u);
    passes();
    EXPECT_EQ(window.count(WM_VESK_RX_FLASH, 1), 1u);
    // The dropped partial frame leaves no log entry and nothing queued for the script.
    EXPECT_TRUE(types().empty());
    EXPECT_EQ(processor->getQueuedCount(1), 0u);

    // After the drop, the next frame is read from its first byte.
    port->receive({0x00, 0x04, 0x24, 0x01, 0x05, 0x03});
    passes();
    EXPECT_EQ(types(), std::vector<LogType>{LogType::EtHostStatus});
}

// ---- The run.

TEST_F(EtScriptDriverTest, TheEndOfARunClosesThePortAndEmptiesTheTables)
{
    // An endless loop keeps the run going until halt().
    load({"MODE ENGTERM", "LABEL loop", "WAITMILLI 5", "JUMP loop"});
    ASSERT_TRUE(processor->start());
    ASSERT_TRUE(testsupport::waitFor([&] { return port->isOpen(); }));
    port->receive({0x00, 0x08, 0x30, 0x0A, 0x0B, 0x0C, 0x01, 0x07, 0x03, 0x0F});
    // Waits until the driver has read the whole alert, so the table is filled before the halt
    // empties it.
    ASSERT_TRUE(testsupport::waitFor([&] { return port->pendingReceive() == 0; }));
    processor->halt();
    EXPECT_FALSE(processor->isRunning());
    EXPECT_FALSE(port->isOpen());
    // The alert received during the run is gone once the run ends.
    EXPECT_EQ(processor->alertExists(0), 0);
}

TEST_F(EtScriptDriverTest, TheProcessorBuildsItsOwnTerminalDriverForEngterm)
{
    // Built without setDriver, so the driver checked below is the one the processor made for
    // itself.
    Processor own(router, polling, simulated, ipStations, lcc, *logger, painter, window.queue);
    EXPECT_NE(own.getEtScriptDriver(), nullptr);
    EXPECT_EQ(own.getEngineersTerminal().getDriver(), own.getEtScriptDriver());
    // Mode number 12 selects the Engineer's Terminal driver.
    EXPECT_EQ(Processor::driverKindForMode(12), Processor::DriverKind::EngineersTerminal);
    // Building the driver does not open its port; that waits for a run.
    EXPECT_FALSE(own.getEtScriptDriver()->isPortOpen());
}

// ---- A script over a pseudo-terminal pair: the driver's port is the termios line on the slave,
// the test plays the device on the master.

class EtScriptDriverOnPty : public ProcessorFixture {
protected:
    // Opens a pseudo-terminal pair and gives the processor an EtScriptDriver whose port is a
    // TermiosSerialLine on the slave's path. The master descriptor stays with the test, which
    // writes the device's bytes with device() and reads what the script sent with requests().
    void SetUp() override
    {
        char name[256] = {};
        ASSERT_EQ(::openpty(&m_master, &m_slave, name, nullptr, nullptr), 0);
        // The port opens its own descriptor; keeping ours would hold the slave open for ever.
        ::close(m_slave);
        ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
        const std::string path = name;
        auto line = std::make_unique<platform::TermiosSerialLine>(
            [path](std::uint32_t port) { return port == 1 ? path : std::string("/nonexistent"); });
        processor->setDriver(Processor::DriverKind::EngineersTerminal,
                             std::make_unique<EtScriptDriver>(
                                 *processor, router, *logger, window.queue, lcc, settings,
                                 std::make_unique<EtSerialPortAdapter>(std::move(line))));
    }
    void TearDown() override
    {
        // Halts any run still going before the master descriptor is closed under it.
        processor->halt();
        if (m_master >= 0)
            ::close(m_master);
    }
    // Writes the bytes on the master in one call, so the driver receives them as if the device had
    // sent them.
    void device(const Bytes& bytes)
    {
        ASSERT_EQ(::write(m_master, bytes.data(), bytes.size()),
                  static_cast<ssize_t>(bytes.size()));
    }
    // Waits for the run to end, serving the window meanwhile.
    bool runEnds()
    {
        // Drains the window queue between checks, 1 ms apart, so that messages the processor posts
        // to the window are served while the run proceeds.
        return testsupport::waitFor([&] { return !processor->isRunning(); },
                                    testsupport::kDefaultDeadline, [&] {
                                        window.drain();
                                        ::usleep(1000);
                                    });
    }
    std::vector<std::string> systemRecords()
    {
        std::vector<std::string> texts;
        for (const auto& entry : logger->cachedEntries()) {
            if (entry->getType() == LogType::System)
                texts.push_back(entry->getSummaryText() + "\t" + entry->getDetail());
        }
        return texts;
    }
    std::size_t countOf(LogType type)
    {
        std::size_t n = 0;
        for (const auto& entry : logger->cachedEntries())
            n += entry->getType() == type ? 1 : 0;
        return n;
    }
    // The request codes the script's side wrote since the last call, frame by frame.
    std::vector<std::uint8_t> requests()
    {
        // Bytes are appended to m_line until a read returns nothing, so a frame split across reads
        // is joined.
        std::uint8_t buffer[256];
        ssize_t n = 0;
        while ((n = ::read(m_master, buffer, sizeof buffer)) > 0)
            m_line.insert(m_line.end(), buffer, buffer + n);
        std::vector<std::uint8_t> codes;
        while (m_line.size() >= 2) {
            // Big-endian length: 00 02 14 03 gives 2, so the whole frame takes 4 bytes and its
            // code is 0x14.
            const std::size_t length = m_line[0] * 256u + m_line[1];
            // An incomplete frame stays in m_line for the next call.
            if (m_line.size() < 2 + length)
                break;
            // A zero-length frame is removed without adding a code.
            if (length > 0)
                codes.push_back(m_line[2]);
            m_line.erase(m_line.begin(), m_line.begin() + static_cast<std::ptrdiff_t>(2 + length));
        }
        return codes;
    }

    GlobalParaSetting settings;

    int m_master = -1;

private:
    int m_slave = -1;
    // Bytes read from the master that do not yet make a whole frame.
    Bytes m_line;
};

TEST_F(EtScriptDriverOnPty, AScriptChecksTheHostStatusAndReadsAVehicle)
{
    // The script waits for a HOST STATUS with these four bytes, then for one vehicle data frame,
    // and logs the first vehicle's speed and whether a second vehicle exists.
    ASSERT_EQ(load({"MODE ENGTERM", "TIMEOUT 5", "CHECKRECV MESSAGE 24h, 01h, 05h, 03h",
                    "RECEIVE VEHICLE", "@A := VEHICLE[0].speed", "@B := VEHICLE[1].exists",
                    "LOG speed @A second @B"}),
              0);
    ASSERT_TRUE(processor->start());
    // Opening the port discards what the line holds: the device speaks once it is open.
    auto* driver = processor->getEtScriptDriver();
    ASSERT_NE(driver, nullptr);
    ASSERT_TRUE(testsupport::waitFor([&] { return driver->isPortOpen(); }));
    device({0x00, 0x04, 0x24, 0x01, 0x05, 0x03});
    // A message that arrives while a wait is armed is that wait's own: the device answers in
    // turn, once the script waits for the vehicle.
    ASSERT_TRUE(testsupport::waitFor([&] {
        return processor->getWaitKind() == Processor::kWaitReceive &&
               processor->isReceiveWaiting();
    }));
    // A single vehicle: speed 100, and VEHICLE[1] does not exist, so @B is 0.
    device({0x00, 0x08, 0x33, 0x0D, 0x0E, 0x0F, 0x12, 100, 45, 20});
    ASSERT_TRUE(runEnds());
    const std::vector<std::string> records = systemRecords();
    // The hex in the record is the message without its two length bytes.
    EXPECT_NE(std::find(records.begin(), records.end(),
                        "CHECKRECV MESSAGE - PASSED\tHex: 24 01 05 03"),
              records.end());
    EXPECT_NE(std::find(records.begin(), records.end(), "LOG\tspeed 100 second 0"),
              records.end());
    // The run's end closed the port and emptied the tables.
    EXPECT_EQ(processor->vehicleExists(0), 0);
}

// The sample ENGTERM script against a device the test plays: each request is answered once the
// script waits for the answer (a message that arrives while a wait is armed is that wait's), and
// the closing prompt is answered as the user would.
TEST_F(EtScriptDriverOnPty, TheSampleScriptRunsAgainstADeviceOnTheOtherEnd)
{
    const auto path = testsupport::sourceRoot() /
                      "Data" / "Scripts" / "engterm.scr";
    std::ifstream file(path);
    ASSERT_TRUE(file) << path;
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    ASSERT_EQ(load(lines), 0);

    // A 24-byte message, code 0x25 and zeros, which is what the "Hex: 25 00" prefix below matches.
    Bytes stationStatus(24, 0x00);
    stationStatus[0] = 0x25;
    // The same link message report body as in
    // HostStatusThenALinkMessageReportAboutTheHostsOutstation, here without its length field.
    const Bytes linkReport = {0x32, 0x0C, 0x1E, 0x00, 0x01, 0x09, 0x00};
    // Puts the message's size in front as two big-endian bytes, so the 24-byte station status gets
    // 00 18.
    const auto frameOf = [](const Bytes& message) {
        Bytes frame = {static_cast<std::uint8_t>(message.size() >> 8),
                       static_cast<std::uint8_t>(message.size() & 0xFF)};
        frame.insert(frame.end(), message.begin(), message.end());
        return frame;
    };

    std::vector<std::uint8_t> seen;
    std::uint8_t lastRequest = 0;
    bool freshRequest = false;
    Processor::WaitKind answeredKind = Processor::kWaitNone;
    ASSERT_TRUE(processor->start());
    const bool ended = testsupport::waitFor(
        [&] { return !processor->isRunning(); }, testsupport::kDefaultDeadline, [&] {
            window.drain();
            for (const std::uint8_t code : requests()) {
                seen.push_back(code);
                lastRequest = code;
                freshRequest = true;
            }
            const Processor::WaitKind kind = processor->getWaitKind();
            // Answers only while a receive wait is armed, only once per wait kind, and only for a
            // message check or for a request sent since the last answer. This keeps a wait from
            // being answered twice.
            if (processor->isReceiveWaiting() && kind != answeredKind &&
                (kind == Processor::kWaitMessageCheck || freshRequest)) {
                // A station status request (0x15) gets the station status; any other request gets
                // the link report.
                device(frameOf(lastRequest == 0x15 ? stationStatus : linkReport));
                answeredKind = kind;
                freshRequest = false;
            }
            // Clears the closing prompt as the user would, so the run can end.
            if (processor->isWaitingForUser())
                processor->clearWaitingForUser();
            ::usleep(1000);
        });
    ASSERT_TRUE(ended);

    // The station status passes its check at the first try, then the logging control.
    EXPECT_EQ(seen, (std::vector<std::uint8_t>{0x15, 0x14}));
    EXPECT_EQ(countOf(LogType::EtStationStatusData), 2u);
    EXPECT_EQ(countOf(LogType::EtLinkMessageReport), 1u);
    const std::vector<std::string> records = systemRecords();
    EXPECT_EQ(std::count_if(records.begin(), records.end(),
                            [](const std::string& r) {
                                return r.rfind("CHECKRECV MESSAGE - PASSED\tHex: 25 00", 0) == 0;
                            }),
              1);
    EXPECT_EQ(std::count_if(records.begin(), records.end(),
                            [](const std::string& r) {
                                return r.rfind("CHECKRECV MESSAGE - FAILED", 0) == 0;
                            }),
              0);
    // The retry path's failure message must never appear.
    EXPECT_EQ(std::find(records.begin(), records.end(), "LOG\tStation status failed after 3 tries"),
              records.end());
    // The closing prompt was posted to the window exactly once.
    EXPECT_EQ(window.count(WM_VESK_SCRIPT_PROMPT, 0), 1u);
}

}  // namespace
