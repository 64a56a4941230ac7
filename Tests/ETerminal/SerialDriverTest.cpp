/*
 * Drives SerialDriver one pass at a time on the test thread against a scripted FakeSerialLine, and
 * checks what it logs, which window messages it sends, what it writes and how long it waits on the
 * line. Each test opens the port with begin(), often through connectDevice(). It then feeds bytes
 * with receive() or raises requests, calls passes(), and reads the results through the fixture's
 * helpers. forget() clears the queue, messages, event log and line calls, and notes how many
 * writes came before, so each check sees only what followed it. Time moves only when a test
 * advances the fake ticks. The last two tests instead start the driver on its own thread and stop
 * it from the GUI thread, draining the queue while they wait.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "Comms/OwnedServices.h"
#include "ETerminal/CurrentHostStatus.h"
#include "ETerminal/SerialDriver.h"
#include "Platform/Clock.h"
#include "Platform/SerialLine.h"
#include "Platform/UiEventQueue.h"
#include "Platform/WindowMessages.h"
#include "Protocol/EngineersTerminal/StlBaudRatesSet.h"
#include "Support/StationModelFakes.h"
#include "Support/WaitFor.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Points the services at the test's queue, so the window messages and flashes they send reach the
// fixture's handler.
OwnedServices::Options withQueue(platform::UiEventQueue& queue)
{
    OwnedServices::Options options;
    options.uiQueue = &queue;
    return options;
}

// Remembers which outstations LINK MESSAGE REPORT asked the host transponder for.
class AskedTransponder : public testsupport::FakeTransponder {
public:
    // Records each address asked for, in order, then answers as the plain fake does.
    const OutstationLookup* findStaticOutstation(std::uint8_t address) const override
    {
        asked.push_back(address);
        return FakeTransponder::findStaticOutstation(address);
    }
    // Mutable because the const lookup above appends to it.
    mutable std::vector<std::uint8_t> asked;
};

// The driver's steps run on the test thread, which is the GUI thread: the window messages it
// sends are handled inline and recorded, the flashes it posts are drained and recorded. Time is
// the fake tick source, moved by hand; the fake line's waits return at once under it.
class SerialDriverTest : public ::testing::Test {
protected:
    // Marking the test thread as the GUI thread lets sends be handled inline, and the handler
    // records every message and answers 0. The fake line is kept as a raw pointer before the
    // driver takes ownership of it, so tests can still script it.
    SerialDriverTest()
    {
        queue.setGuiThread();
        queue.setHandler([this](const platform::UiMessage& message) -> std::intptr_t {
            messages.push_back(message);
            return 0;
        });
        auto owned = std::make_unique<platform::FakeSerialLine>();
        line = owned.get();
        driver = std::make_unique<SerialDriver>(&lcc, 1, hostStatus, rates, services.services(),
                                                std::move(owned));
    }

    // Opens the port with a device present and forgets what that recorded.
    void connectDevice()
    {
        // DSR goes up before the first pass so that pass sees the device arrive.
        line->setDsr(true);
        ASSERT_TRUE(driver->begin());
        driver->pass();
        ASSERT_TRUE(driver->isDevicePresent());
        forget();
    }
    void forget()
    {
        // Drains first, so flashes already posted are recorded and then cleared instead of showing
        // up in the next check.
        queue.drain();
        messages.clear();
        services.eventLog().clear();
        line->clearCalls();
        // newWrites() skips this many writes.
        writesBefore = line->writes().size();
    }
    void passes(int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            driver->pass();
        }
        // Draining after the passes records the flashes they posted.
        queue.drain();
    }
    // The wParam of each recorded message with this id, in the order sent.
    std::vector<std::uintptr_t> sent(std::uint32_t id) const
    {
        std::vector<std::uintptr_t> found;
        for (const auto& m : messages) {
            if (m.id == id) {
                found.push_back(m.wParam);
            }
        }
        return found;
    }
    std::vector<std::shared_ptr<const LogEntry>> entries() const
    {
        return services.eventLog().cachedEntries();
    }
    // Log types in log order.
    std::vector<LogType> types() const
    {
        std::vector<LogType> found;
        for (const auto& entry : entries()) {
            found.push_back(entry->getType());
        }
        return found;
    }
    // Each System entry as summary, " / ", detail; an empty detail leaves the text ending in " /
    // ".
    std::vector<std::string> systemRecords() const
    {
        std::vector<std::string> texts;
        for (const auto& entry : entries()) {
            if (entry->getType() == LogType::System) {
                texts.push_back(entry->getSummaryText() + " / " + entry->getDetail());
            }
        }
        return texts;
    }
    // Bytes of the first EtGarbage entry, or empty when none was logged.
    Bytes garbage() const
    {
        for (const auto& entry : entries()) {
            if (entry->getType() == LogType::EtGarbage) {
                const ByteSequence& b = entry->getBytes();
                return Bytes(b.begin(), b.end());
            }
        }
        return {};
    }
    // Only the writes made since the count taken by forget().
    std::vector<Bytes> newWrites() const
    {
        auto all = line->writes();
        return std::vector<Bytes>(all.begin() + static_cast<std::ptrdiff_t>(writesBefore),
                                  all.end());
    }

    // Declared first, so the fake ticks are in force before the queue, services and driver are
    // built, and outlive them all.
    platform::ScopedFakeTicks ticks;
    platform::UiEventQueue queue;
    std::vector<platform::UiMessage> messages;
    // Mutable so the const helpers can reach the event log.
    mutable OwnedServices services{withQueue(queue)};
    CurrentHostStatus hostStatus;
    StlBaudRatesSet rates;
    testsupport::FakeLcc lcc;
    platform::FakeSerialLine* line = nullptr;
    std::size_t writesBefore = 0;
    // Declared last, so the driver is destroyed before the host status, rates, LCC, services and
    // queue it was given.
    std::unique_ptr<SerialDriver> driver;
};

TEST_F(SerialDriverTest, ValidRepliesAreLoggedAndHostStatusIsStored)
{
    connectDevice();
    // A count of 4 followed by four bytes makes one whole frame, logged as HOST STATUS.
    line->receive({0x00, 0x04, 0x24, 0x01, 0x05, 0x03});
    passes();
    EXPECT_EQ(types(), std::vector<LogType>{LogType::EtHostStatus});
    EXPECT_EQ(sent(WM_VESK_ET_HOST_STATUS), std::vector<std::uintptr_t>{0});
    std::uint8_t address = 0;
    // The stored fields are those the frame carried: address 5, type 1, both logging flags set.
    EXPECT_TRUE(hostStatus.getDeviceAddress(address));
    EXPECT_EQ(address, 5);
    std::uint8_t type = 0;
    EXPECT_TRUE(hostStatus.getDeviceType(type));
    EXPECT_EQ(type, 1);
    bool alerts = false, vehicles = false;
    EXPECT_TRUE(hostStatus.getLoggingFlags(alerts, vehicles));
    EXPECT_TRUE(alerts && vehicles);
    EXPECT_EQ(driver->getHostDeviceAddress(), 5);
    // A frame that ends on a multiple of ten bytes, and the empty buffer after it, flash good.
    EXPECT_EQ(sent(WM_VESK_RX_FLASH), std::vector<std::uintptr_t>{0});
}

TEST_F(SerialDriverTest, MalformedFramesAreGarbage)
{
    struct Case {
        const char* name;
        Bytes bytes;
        Bytes logged;
    };
    // Each case gives the bytes received and the bytes the garbage entry must hold. A zero count
    // is given up on after its two count bytes, so what follows is not in the entry. 0x2001 is
    // 8193, over the limit, so that frame ends at its count. A HOST STATUS with count 5 is whole
    // but the wrong length. An unknown code fails after its one byte.
    const Case cases[] = {
        {"zero count", {0x00, 0x00, 0x00, 0x01, 0x10}, {0x00, 0x00}},
        {"count over 8190", {0x20, 0x01}, {0x20, 0x01}},
        {"host status of 5 bytes",
         {0x00, 0x05, 0x24, 0x01, 0x05, 0x03, 0x00},
         {0x00, 0x05, 0x24, 0x01, 0x05, 0x03, 0x00}},
        {"unknown code", {0x00, 0x01, 0x99}, {0x00, 0x01, 0x99}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        connectDevice();
        line->receive(c.bytes);
        passes();
        EXPECT_EQ(garbage(), c.logged);
        EXPECT_TRUE(sent(WM_VESK_ET_HOST_STATUS).empty());
        std::uint8_t address = 0;
        EXPECT_FALSE(hostStatus.getDeviceAddress(address));
        // Closing after each case lets the next connectDevice() open afresh; no case ever stores a
        // host status.
        driver->end();
    }
}

TEST_F(SerialDriverTest, APartialFrameIsGarbage330msAfterItsLastByte)
{
    connectDevice();
    // The count says 5 but only four bytes follow, so the frame stays open.
    line->receive({0x00, 0x05, 0x24, 0x01, 0x05, 0x03});
    passes();
    EXPECT_TRUE(entries().empty());
    // 329 ms after the last byte.
    ticks.fake.advance(329);
    passes();
    EXPECT_TRUE(entries().empty());
    // At 330 ms the frame is given up on, logged as garbage, and the receive flash reports 1.
    ticks.fake.advance(1);
    passes();
    EXPECT_EQ(garbage(), (Bytes{0x00, 0x05, 0x24, 0x01, 0x05, 0x03}));
    EXPECT_EQ(sent(WM_VESK_RX_FLASH).back(), 1u);
    // The next byte starts a new frame.
    forget();
    line->receive({0x00, 0x01, 0x15});
    passes();
    EXPECT_TRUE(systemRecords().empty());
    EXPECT_EQ(garbage(), (Bytes{0x00, 0x01, 0x15}));  // a request code is no reply
}

TEST_F(SerialDriverTest, DsrRiseAndFallAreReportedAndEmptyAPartFrame)
{
    ASSERT_TRUE(driver->begin());
    passes();
    // Without DSR the passes report no link state.
    EXPECT_TRUE(messages.empty() || sent(WM_VESK_ET_LINK_STATE).empty());

    // Nothing is collected while DSR is off.
    line->receive({0x00, 0x01});
    passes();
    // The bytes are read off the line and dropped.
    EXPECT_EQ(line->pendingReceive(), 0u);

    line->setDsr(true);
    passes();
    // wParam 1 reports the rise; the fall below reports 0.
    EXPECT_EQ(sent(WM_VESK_ET_LINK_STATE), std::vector<std::uintptr_t>{1});
    EXPECT_EQ(systemRecords(), std::vector<std::string>{
                                   "Engineers Terminal Device Detected / The VESK has detected the "
                                   "presence of a device on the Engineers Terminal"});

    // A frame still open when DSR falls.
    line->receive({0x00, 0x04, 0x24});
    passes();
    forget();
    line->setDsr(false);
    passes();
    EXPECT_EQ(sent(WM_VESK_ET_LINK_STATE), std::vector<std::uintptr_t>{0});
    EXPECT_EQ(systemRecords(),
              std::vector<std::string>{"Engineers Terminal Device Disconnected / The VESK has "
                                       "detected the disconnection of a device from the "
                                       "Engineers Terminal"});
    // The part frame went unlogged, and no garbage comes of it later.
    ticks.fake.advance(1000);
    line->setDsr(true);
    passes(2);
    EXPECT_TRUE(garbage().empty());

    // A modem status that cannot be read counts as DSR off.
    forget();
    line->setModemReadFails(true);
    passes();
    // The failed read reports the link down, as a DSR fall does.
    EXPECT_EQ(sent(WM_VESK_ET_LINK_STATE), std::vector<std::uintptr_t>{0});
}

// A pass with nothing left to do waits on the line for the next byte instead of polling it; the
// wait is short, so DSR, the requests and the stop are still looked at often.
TEST_F(SerialDriverTest, APassWithNothingLeftToDoWaitsForTheLine)
{
    using Waits = std::vector<std::uint32_t>;
    // One wait of kIdleWaitMs for each idle pass.
    const Waits idle{SerialDriver::kIdleWaitMs};

    connectDevice();
    passes();
    EXPECT_EQ(line->waits(), idle);

    // A line without modem status (a pseudo-terminal): DSR counts as off, and the pass waits all
    // the same rather than asking again at once.
    forget();
    line->setModemReadFails(true);
    passes();
    EXPECT_FALSE(driver->isDevicePresent());
    EXPECT_EQ(line->waits(), idle);
    line->setModemReadFails(false);

    // Another request may be waiting: the pass that sent one goes straight on.
    forget();
    // The pass that wrote a request does not wait; the next one, with nothing left, does.
    driver->signalRequest(SerialDriver::RequestExtendedStatus);
    passes();
    EXPECT_EQ(newWrites().size(), 1u);
    EXPECT_TRUE(line->waits().empty());
    passes();
    EXPECT_EQ(line->waits(), idle);

    // A line that has not fallen silent is read on at once (DSR off: the bytes are dropped).
    forget();
    line->setDsr(false);
    // One byte more than a pass takes, so one byte stays pending and that pass skips its wait.
    line->receive(Bytes(SerialDriver::kMaxBytesPerPass + 1, 0x00));
    passes();
    EXPECT_EQ(line->pendingReceive(), 1u);
    EXPECT_TRUE(line->waits().empty());
    passes();
    EXPECT_EQ(line->waits(), idle);
    driver->end();
}

// The wait ends in time for a part frame to become garbage 330 ms after its last byte.
TEST_F(SerialDriverTest, APartFrameShortensTheWaitToItsEndOfFrameLimit)
{
    connectDevice();
    line->receive({0x00, 0x05, 0x24});
    passes();
    EXPECT_EQ(line->waits(), std::vector<std::uint32_t>{SerialDriver::kIdleWaitMs});
    forget();
    // 5 ms before the limit the wait is cut to the 5 ms left, so the pass after it can give the
    // frame up on time.
    ticks.fake.advance(SerialDriver::kEndOfFrameMs - 5);
    passes();
    EXPECT_EQ(line->waits(), std::vector<std::uint32_t>{5});
    EXPECT_TRUE(garbage().empty());
    ticks.fake.advance(5);
    passes();
    EXPECT_EQ(garbage(), (Bytes{0x00, 0x05, 0x24}));
    // Given up on, the frame no longer shortens the wait.
    forget();
    passes();
    EXPECT_EQ(line->waits(), std::vector<std::uint32_t>{SerialDriver::kIdleWaitMs});
}

TEST_F(SerialDriverTest, EachRequestIsFramedLoggedAndSent)
{
    connectDevice();
    // Rates for the BAUD RATES SET frame of case 5.
    rates.setRates(9600, 9600, 4800, 4800, 2400);
    struct Case {
        std::size_t index;
        Bytes frame;
        LogType type;
    };
    // Indexes 0 and 5 are raised through their own calls, the rest by index. In case 5 each rate
    // goes out as two bytes, high first: 0x2580 is 9600, 0x12C0 is 4800, 0x0960 is 2400. The count
    // 0x0B is the code byte plus the ten rate bytes.
    const Case cases[] = {
        {0, {0x00, 0x02, 0x14, 0x02}, LogType::EtLoggingControl},
        {1, {0x00, 0x01, 0x10}, LogType::EtDeviceModificationRequest},
        {2, {0x00, 0x01, 0x11}, LogType::EtExtendedStatusRequest},
        {3, {0x00, 0x01, 0x15}, LogType::EtStationStatusRequest},
        {4, {0x00, 0x01, 0xC7}, LogType::EtStlBaudRateRequest},
        {5,
         {0x00, 0x0B, 0xC8, 0x25, 0x80, 0x25, 0x80, 0x12, 0xC0, 0x12, 0xC0, 0x09, 0x60},
         LogType::EtStlBaudRatesSet},
        {6, {0x00, 0x01, 0xC1}, LogType::EtStlFaultReportRequest},
        {7, {0x00, 0x01, 0xD5}, LogType::EtStlLoopStatusRequest},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        forget();
        if (c.index == 0) {
            driver->requestLoggingControl(1, false, true);
        } else if (c.index == 5) {
            driver->requestBaudRateSet(rates);
        } else {
            driver->signalRequest(c.index);
        }
        // The thread may be waiting for the line: the request ends the wait.
        EXPECT_EQ(line->wakes(), 1u);
        // One pass writes exactly that frame, logs it once and flashes transmit with 0.
        passes();
        EXPECT_EQ(newWrites(), std::vector<Bytes>{c.frame});
        EXPECT_EQ(types(), std::vector<LogType>{c.type});
        EXPECT_EQ(sent(WM_VESK_TX_FLASH), std::vector<std::uintptr_t>{0});
    }
}

TEST_F(SerialDriverTest, RequestsGoOnePerPassLowestFirstAndARepeatOnce)
{
    ASSERT_TRUE(driver->begin());  // no device: requests are sent all the same
    forget();
    // Request 3 is raised twice and 1 once. The first pass sends 1, the lowest; of the three
    // passes after it, one sends 3, and the repeat gives no second send.
    driver->signalRequest(3);
    driver->signalRequest(1);
    driver->signalRequest(3);
    passes();
    EXPECT_EQ(newWrites(), (std::vector<Bytes>{{0x00, 0x01, 0x10}}));
    passes(3);
    EXPECT_EQ(newWrites(), (std::vector<Bytes>{{0x00, 0x01, 0x10}, {0x00, 0x01, 0x15}}));
}

TEST_F(SerialDriverTest, AFailedOrShortWriteIsReportedAndNotResent)
{
    connectDevice();
    // The first write takes 1 byte of 3 and the second fails with CE_IOE; both count as failures.
    line->queueWriteResult({true, 1});
    line->queueWriteResult({false, 0}, CE_IOE);
    driver->signalRequest(1);
    passes();
    driver->signalRequest(2);
    // The extra passes show that neither request is written again.
    passes(3);
    EXPECT_EQ(newWrites().size(), 2u);
    // Both transmit flashes report 1, and each System record has an empty detail.
    EXPECT_EQ(sent(WM_VESK_TX_FLASH), (std::vector<std::uintptr_t>{1, 1}));
    EXPECT_EQ(systemRecords(), (std::vector<std::string>{"Serial port transmission failure! / ",
                                                         "Serial port transmission failure! / "}));
    // Logged before the write, so the failed requests are in the log too.
    EXPECT_EQ(types(), (std::vector<LogType>{LogType::EtDeviceModificationRequest, LogType::System,
                                             LogType::EtExtendedStatusRequest, LogType::System}));
}

TEST_F(SerialDriverTest, BaudRateReplyStoresTheRatesAndSaysWhetherTheyWereAskedFor)
{
    connectDevice();
    const Bytes reply = {0x00, 0x0B, 0xC9, 0x25, 0x80, 0x25, 0x80,
                         0x12, 0xC0, 0x12, 0xC0, 0x09, 0x60};
    // A reply after a BAUD RATES request is reported with wParam 1, and its rates are stored in
    // rates.
    driver->signalRequest(SerialDriver::RequestBaudRates);
    passes();
    line->receive(reply);
    passes();
    EXPECT_EQ(sent(WM_VESK_ET_BAUD_RATES), std::vector<std::uintptr_t>{1});
    EXPECT_EQ(rates.rates(), (StlRates{9600, 9600, 4800, 4800, 2400}));

    forget();
    // After a BAUD RATES SET, the same reply is reported with 0.
    driver->requestBaudRateSet(rates);
    passes();
    line->receive(reply);
    passes();
    EXPECT_EQ(sent(WM_VESK_ET_BAUD_RATES), std::vector<std::uintptr_t>{0});
    EXPECT_EQ(types(),
              (std::vector<LogType>{LogType::EtStlBaudRatesSet, LogType::EtStlBaudRateReply}));
}

TEST_F(SerialDriverTest, LinkMessageReportIsDecodedUnderTheHostTransponderWhenThereIsOne)
{
    AskedTransponder host;
    // The transponder is configured under address 5.
    lcc.configured[5] = &host;
    const Bytes report = {0x00, 0x07, 0x32, 0x0C, 0x1E, 0x00, 0x01, 0x09, 0x00};
    connectDevice();
    line->receive(report);
    passes();
    EXPECT_EQ(types(), std::vector<LogType>{LogType::EtLinkMessageReport});
    EXPECT_TRUE(host.asked.empty());  // before any HOST STATUS: transponder 0, none

    // A HOST STATUS giving address 5 makes the next report look up outstation 0x09 under the
    // transponder at 5.
    line->receive({0x00, 0x04, 0x24, 0x02, 0x05, 0x00});
    passes();
    line->receive(report);
    passes();
    EXPECT_EQ(host.asked, std::vector<std::uint8_t>{0x09});
    EXPECT_EQ(types().back(), LogType::EtLinkMessageReport);
}

TEST_F(SerialDriverTest, APortThatDoesNotOpenIsReportedAndClosed)
{
    line->setOpenResult(false);
    // Port 3 is named in the record as COM3.
    driver->setComPort(3);
    EXPECT_FALSE(driver->begin());
    EXPECT_EQ(line->openedPort(), 3u);
    EXPECT_EQ(systemRecords(), std::vector<std::string>{"Failed to open serial port / VESK could "
                                                        "not open serial port COM3"});
    // The closed message is sent even though the port never opened.
    EXPECT_EQ(sent(WM_VESK_ET_SERIAL_CLOSED), std::vector<std::uintptr_t>{0});
}

TEST_F(SerialDriverTest, TheRateIsAppliedAtTheNextStart)
{
    // Set before begin(), the rate is in the settings the line is configured with, together with
    // CTS flow and RTS handshake.
    driver->setBaudRate(2400);
    ASSERT_TRUE(driver->begin());
    EXPECT_EQ(line->lastSettings().baudRate, 2400u);
    EXPECT_TRUE(line->lastSettings().outxCtsFlow);
    EXPECT_EQ(line->lastSettings().rtsControl, RTS_CONTROL_HANDSHAKE);
}

TEST_F(SerialDriverTest, DisconnectingRecordsOnlyWhenADeviceWasPresent)
{
    // No device was present, so closing records nothing but still sends the closed message and
    // closes the line.
    ASSERT_TRUE(driver->begin());
    passes();
    driver->end();
    EXPECT_TRUE(systemRecords().empty());
    EXPECT_EQ(sent(WM_VESK_ET_SERIAL_CLOSED), std::vector<std::uintptr_t>{0});
    EXPECT_FALSE(line->isOpen());

    connectDevice();
    // With a device present, end() records the disconnection in its own words and sends no link
    // state message.
    driver->end();
    EXPECT_EQ(systemRecords(), std::vector<std::string>{"Engineers Terminal Device Disconnected / "
                                                        "The VESK has disconnected the Engineers "
                                                        "Terminal"});
    EXPECT_TRUE(sent(WM_VESK_ET_LINK_STATE).empty());
    EXPECT_EQ(sent(WM_VESK_ET_SERIAL_CLOSED), std::vector<std::uintptr_t>{0});
}

TEST(SerialDriverThread, RunsOnItsThreadAndStopsFromTheGuiThread)
{
    platform::UiEventQueue queue;
    queue.setGuiThread();
    // The queue Active::stop serves while it waits.
    platform::UiEventQueue* previousQueue = platform::setApplicationQueue(&queue);
    std::vector<platform::UiMessage> messages;
    // Flashes are left out so that the first and last recorded messages are the link state and the
    // close.
    queue.setHandler([&](const platform::UiMessage& message) -> std::intptr_t {
        if (message.id != WM_VESK_RX_FLASH && message.id != WM_VESK_TX_FLASH) {
            messages.push_back(message);
        }
        return 0;
    });
    OwnedServices services{withQueue(queue)};
    CurrentHostStatus hostStatus;
    StlBaudRatesSet rates;
    auto owned = std::make_unique<platform::FakeSerialLine>();
    platform::FakeSerialLine* line = owned.get();
    line->setDsr(true);
    SerialDriver driver(nullptr, 1, hostStatus, rates, services.services(), std::move(owned));
    ASSERT_TRUE(driver.start());
    // With DSR up from the start, a HOST STATUS frame and a station status request are both
    // handled on the driver's thread.
    line->receive({0x00, 0x04, 0x24, 0x01, 0x07, 0x00});
    driver.signalRequest(SerialDriver::RequestStationStatus);
    auto pump = [&] { queue.drain(); };
    // waitFor drains the queue between checks, so sends from the driver's thread are served.
    ASSERT_TRUE(testsupport::waitFor(
        [&] {
            std::uint8_t address = 0;
            return hostStatus.getDeviceAddress(address) && line->writes().size() == 1;
        },
        testsupport::kDefaultDeadline, pump));
    // The last sends (closed) are served while the GUI thread waits for the driver.
    EXPECT_TRUE(driver.stop(SerialDriver::kStopMs));
    // The queue is restored only after stop() has returned.
    platform::setApplicationQueue(previousQueue);
    queue.drain();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.front().id, WM_VESK_ET_LINK_STATE);
    EXPECT_EQ(messages.back().id, WM_VESK_ET_SERIAL_CLOSED);
    EXPECT_FALSE(line->isOpen());
}

// On its thread the driver waits on the idle line, and still sees a device come and go, sends
// what is asked and ends when stopped.
TEST(SerialDriverThread, WaitingOnAnIdleLineItStillSeesDsrRequestsAndTheStop)
{
    platform::UiEventQueue queue;
    queue.setGuiThread();
    platform::UiEventQueue* previousQueue = platform::setApplicationQueue(&queue);
    std::vector<std::uintptr_t> linkStates;
    queue.setHandler([&](const platform::UiMessage& message) -> std::intptr_t {
        if (message.id == WM_VESK_ET_LINK_STATE) {
            linkStates.push_back(message.wParam);
        }
        return 0;
    });
    OwnedServices services{withQueue(queue)};
    CurrentHostStatus hostStatus;
    StlBaudRatesSet rates;
    auto owned = std::make_unique<platform::FakeSerialLine>();
    platform::FakeSerialLine* line = owned.get();
    SerialDriver driver(nullptr, 1, hostStatus, rates, services.services(), std::move(owned));
    ASSERT_TRUE(driver.start());
    auto pump = [&] { queue.drain(); };
    // Idle: it waits on the line, again and again.
    ASSERT_TRUE(testsupport::waitFor([&] { return line->waits().size() >= 2; },
                                     testsupport::kDefaultDeadline, pump));
    // A DSR rise during the waits must still be reported.
    line->setDsr(true);
    ASSERT_TRUE(testsupport::waitFor([&] { return !linkStates.empty(); },
                                     testsupport::kDefaultDeadline, pump));
    EXPECT_EQ(linkStates, std::vector<std::uintptr_t>{1});
    // The request is written although no bytes arrive on the line.
    driver.signalRequest(SerialDriver::RequestLoopStatus);
    ASSERT_TRUE(testsupport::waitFor([&] { return line->writes().size() == 1; },
                                     testsupport::kDefaultDeadline, pump));
    EXPECT_EQ(line->writes().front(), (Bytes{0x00, 0x01, 0xD5}));
    line->setDsr(false);
    ASSERT_TRUE(testsupport::waitFor([&] { return linkStates.size() == 2; },
                                     testsupport::kDefaultDeadline, pump));
    EXPECT_EQ(linkStates.back(), 0u);
    EXPECT_TRUE(driver.stop(SerialDriver::kStopMs));
    platform::setApplicationQueue(previousQueue);
    queue.drain();
    EXPECT_FALSE(line->isOpen());
}

}  // namespace
