/*
 * Checks SerialApi, the Microgate serial API, working either over a virtual line from the lines
 * file or over a SyncLink card driven through the kernel's interface. In the fixture the API
 * serves ports 1 and 2 on line A and port 7 on line B, and a peer port attached to line A sends
 * and receives frames. Requests complete through an Overlapped record that sets a manual-reset
 * event. The tests cover exclusive opening, the parameter record, options, transmit limits, timed
 * transmission, receive completion and cancellation, enumeration, a fake card's system calls, and
 * the error when the lines folder belongs to another user.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

#include <linux/synclink.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include "Platform/Clock.h"
#include "Support/TemporaryFolder.h"
#include "Support/WaitFor.h"
#include "Utility/Microgate/MicrogateSerialApi.h"

namespace {

using namespace mgsl;

// Reads four bytes as a little-endian unsigned 32-bit value, the byte order in which the record
// and the port list are read here.
std::uint32_t u32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0] | p[1] << 8 | p[2] << 16 | p[3] << 24);
}

class MicrogateApiTest : public ::testing::Test {
protected:
    testsupport::TemporaryFolder root{"vesk-mgsl"};
    // Filled in SetUp before the API is built from it.
    vline::LinesFile lines;
    // Before the API, so that its port workers have ended before the events go.
    platform::ManualResetEvent event;
    // Every fixture request reports through this one record and event, so tests reset the event
    // between requests.
    Overlapped overlapped{&event};
    std::unique_ptr<SerialApi> api;
    vline::VirtualLinePort peer;

    void SetUp() override
    {
        lines.setLinesRoot(root.path());
        lines.add({vline::VendorKind::Microgate, 1, "", "A"});
        lines.add({vline::VendorKind::Microgate, 2, "", "A"});
        lines.add({vline::VendorKind::Microgate, 7, "", "B"});
        // No SyncLink interface is given, so all three ports work over virtual lines. Delivery is
        // instant.
        api = std::make_unique<SerialApi>(lines, nullptr, vline::Delivery::Instant);
        vline::PortOptions options;
        options.delivery = vline::Delivery::Instant;
        options.rate = vline::kAnyRate;
        // The folder root/A is line A, to which ports 1 and 2 are bound.
        ASSERT_EQ(peer.attach(root.path() / "A", "peer", options), vline::AttachResult::Attached);
    }

    // Opens a port ready for frames: HDLC at 9600, transmitter and receiver on.
    Handle openReady(std::uint32_t port, std::uint32_t interface = kInterfaceRs232)
    {
        Handle handle = 0;
        // The parameter record keeps its defaults, mode 2 and rate 9600, as the record test reads
        // them.
        EXPECT_EQ(api->MgslOpen(port, &handle), kSuccess);
        EXPECT_EQ(api->MgslSetOption(handle, kOptionInterface, interface), kSuccess);
        EXPECT_EQ(api->MgslEnableTransmitter(handle, 1), kSuccess);
        EXPECT_EQ(api->MgslEnableReceiver(handle, 1), kSuccess);
        return handle;
    }

    void peerSends(std::vector<std::uint8_t> bytes) { peer.transmit(bytes); }

    // Waits for the overlapped request to complete.
    static bool completes(platform::ManualResetEvent& event)
    {
        // The 10 s bounds only a failing test; a passing one returns as soon as the event is set.
        return event.wait(10000) == platform::WaitResult::Signalled;
    }

    bool buffered(std::uint32_t port, std::size_t frames)
    {
        // The port's worker buffers frames on its own thread, so the count is awaited rather than
        // read once.
        return testsupport::waitFor([&] {
            SerialApi::PortState state;
            return api->portState(port, state) && state.bufferedFrames == frames;
        });
    }
};

TEST_F(MicrogateApiTest, OpenIsExclusiveAndOnlyForPortsOfTheLinesFile)
{
    Handle handle = 0;
    // Port 3 is not in the lines file.
    EXPECT_EQ(api->MgslOpen(3, &handle), kPortAbsent);
    ASSERT_EQ(api->MgslOpen(1, &handle), kSuccess);
    EXPECT_NE(handle, 0u);
    Handle second = 0;
    // A port is held by one handle at a time.
    EXPECT_EQ(api->MgslOpen(1, &second), kPortInUse);

    // Another user of the same line (another instance) holds the port too.
    SerialApi other(lines, nullptr, vline::Delivery::Instant);
    EXPECT_EQ(other.MgslOpen(1, &second), kPortInUse);

    EXPECT_EQ(api->MgslClose(handle), kSuccess);
    // A closed handle is no longer valid, and neither is handle 0.
    EXPECT_EQ(api->MgslClose(handle), kInvalidHandle);
    EXPECT_EQ(api->MgslClose(0), kInvalidHandle);
    // The close released the port for the other instance too.
    EXPECT_EQ(other.MgslOpen(1, &second), kSuccess);
}

TEST_F(MicrogateApiTest, TheParameterRecordIsCheckedAndKeptWhole)
{
    Handle handle = 0;
    ASSERT_EQ(api->MgslOpen(1, &handle), kSuccess);
    std::uint8_t record[kParamsBytes];
    // A fresh port reports mode 2 and rate 9600.
    ASSERT_EQ(api->MgslGetParams(handle, record), kSuccess);
    EXPECT_EQ(u32(record + kParamMode), 2u);
    EXPECT_EQ(u32(record + kParamRate), 9600u);

    record[30] = 0x5A;  // a field the stand-in does not read stays as written
    record[kParamEncoding] = 3;
    record[kParamRate] = 0x80;  // 0x2580 -> 0x2580 with low byte 0x80 = 9600
    record[kParamRate + 1] = 0x25;
    EXPECT_EQ(api->MgslSetParams(handle, record), kSuccess);
    std::uint8_t back[kParamsBytes];
    api->MgslGetParams(handle, back);
    // The record read back equals the one set, byte for byte.
    EXPECT_EQ(std::memcmp(record, back, kParamsBytes), 0);
    // Encoding 3 in the record is taken as NRZI on the line port.
    EXPECT_EQ(api->linePort(1)->encoding(), vline::kNrzi);

    struct Bad {
        std::size_t offset;
        std::uint8_t value;
    };
    // Mode 1 and CRC type 2 are each refused, with the rest of the record left as the good one.
    for (const Bad bad : {Bad{kParamMode, 1}, Bad{kParamCrcType, 2}}) {
        std::uint8_t wrong[kParamsBytes];
        std::memcpy(wrong, record, kParamsBytes);
        wrong[bad.offset] = bad.value;
        EXPECT_EQ(api->MgslSetParams(handle, wrong), kInvalidParameter) << bad.offset;
    }
    std::uint8_t noRate[kParamsBytes];
    std::memcpy(noRate, record, kParamsBytes);
    // A rate of zero is refused.
    std::memset(noRate + kParamRate, 0, 4);
    EXPECT_EQ(api->MgslSetParams(handle, noRate), kInvalidParameter);
    // 999 was never handed out as a handle.
    EXPECT_EQ(api->MgslSetParams(999, record), kInvalidHandle);
}

TEST_F(MicrogateApiTest, SettingsAreRecordedAndTheTwoWireInterfaceHearsItself)
{
    // On the two-wire interface the port hears what it sends.
    const Handle handle = openReady(1, kInterfaceTwoWire);
    EXPECT_EQ(api->MgslSetOption(handle, kOptionTwenty, 1), kSuccess);
    // 99 is not a known option, and 2 is not a valid interface.
    EXPECT_EQ(api->MgslSetOption(handle, 99, 1), kInvalidParameter);
    EXPECT_EQ(api->MgslSetOption(handle, kOptionInterface, 2), kInvalidParameter);
    EXPECT_EQ(api->MgslSetIdleMode(handle, 6), kSuccess);
    EXPECT_EQ(api->MgslSetSerialSignals(handle, 0xA0), kSuccess);
    SerialApi::PortState state;
    ASSERT_TRUE(api->portState(1, state));
    EXPECT_EQ(state.optionTwenty, 1u);
    EXPECT_EQ(state.idleMode, 6u);
    EXPECT_EQ(state.serialSignals, 0xA0);
    EXPECT_EQ(state.interface, kInterfaceTwoWire);

    const std::uint8_t frame[] = {0x05, 0x11};
    ASSERT_EQ(api->MgslTransmit(handle, frame, 2, 0, nullptr), kSuccess);
    ReceiveRequest request;
    request.dataLength = 4096;
    // The echo may already be buffered when the request is made, so either immediate success or
    // pending is accepted.
    const std::uint32_t result = api->MgslReceive(handle, &request, &overlapped);
    ASSERT_TRUE(result == kSuccess || result == kPending);
    ASSERT_TRUE(completes(event));
    // The echoed frame comes back whole and good, 2 bytes long.
    EXPECT_EQ(request.status, kRxGood);
    ASSERT_EQ(request.dataLength, 2u);
    EXPECT_EQ(request.data[1], 0x11);
}

TEST_F(MicrogateApiTest, TransmitRefusesWhatTheCardCannotSend)
{
    Handle handle = 0;
    ASSERT_EQ(api->MgslOpen(1, &handle), kSuccess);
    // One byte over 4096, the largest frame the port sends.
    const std::vector<std::uint8_t> frame(4097, 0x55);
    EXPECT_EQ(api->MgslTransmit(handle, frame.data(), 4, 0, nullptr), kDeviceError);  // off
    api->MgslEnableTransmitter(handle, 1);
    // 4097 bytes is too long, while 4096 passes further down.
    EXPECT_EQ(api->MgslTransmit(handle, frame.data(), 4097, 0, nullptr), kInvalidParameter);
    api->MgslSetOption(handle, kOptionInterface, kInterfaceOff);
    // With the interface off, nothing can be sent.
    EXPECT_EQ(api->MgslTransmit(handle, frame.data(), 4, 0, nullptr), kDeviceError);
    api->MgslSetOption(handle, kOptionInterface, kInterfaceRs232);
    // The line port fails its next transmit, which then reports a device error and sends nothing.
    api->linePort(1)->failNextTransmits(1);
    EXPECT_EQ(api->MgslTransmit(handle, frame.data(), 4, 0, nullptr), kDeviceError);
    EXPECT_EQ(api->MgslTransmit(handle, frame.data(), 4096, 0, nullptr), kSuccess);
    vline::LineFrame got;
    ASSERT_TRUE(peer.receive(got, 5000));
    EXPECT_EQ(got.bytes.size(), 4096u);
    EXPECT_FALSE(peer.receive(got, 0));  // the failed transmit sent nothing
}

TEST_F(MicrogateApiTest, ATimedTransmitIsPendingUntilTheFrameHasGoneAndBusyMeanwhile)
{
    platform::ScopedFakeTicks ticks(0);  // the line's time moves only when the test says
    // A second API with timed delivery, so a frame takes line time before its request completes.
    SerialApi timed(lines, nullptr, vline::Delivery::Timed);
    Handle handle = 0;
    ASSERT_EQ(timed.MgslOpen(2, &handle), kSuccess);
    timed.MgslEnableTransmitter(handle, 1);
    const std::uint8_t frame[] = {0x05, 0x93};
    event.set();  // left from before: the request resets it as it begins
    // The request resets the event it was given before it goes pending.
    ASSERT_EQ(timed.MgslTransmit(handle, frame, 2, 0, &overlapped), kPending);
    EXPECT_EQ(overlapped.status.load(), kPending);
    // One transmit may be pending per port, so a second one is refused as busy while the first
    // waits.
    EXPECT_EQ(timed.MgslTransmit(handle, frame, 2, 0, &overlapped), kBusy);
    // Waits for the worker to start sending, so that the tick advance below falls within this
    // frame.
    ASSERT_TRUE(testsupport::waitFor([&] { return timed.linePort(2)->isTransmitting(); }));
    // Time has not moved, so the frame is still on the line.
    EXPECT_FALSE(event.isSet());
    ticks.fake.advance(10);  // (2 + 4) bytes at 9600 bit/s: 5 ms
    ASSERT_TRUE(completes(event));
    EXPECT_EQ(overlapped.status.load(), kSuccess);
    vline::LineFrame got;
    ASSERT_TRUE(peer.receive(got, 5000));
    EXPECT_TRUE(got.fcsGood);

    // A cancelled transmission reaches the line aborted; once the cancel has returned, the
    // request says so.
    ASSERT_EQ(timed.MgslTransmit(handle, frame, 2, 0, &overlapped), kPending);
    ASSERT_TRUE(testsupport::waitFor([&] { return timed.linePort(2)->isTransmitting(); }));
    EXPECT_EQ(timed.MgslCancelTransmit(handle), kSuccess);
    // The cancel sets the event and the status before it returns, so no wait is needed.
    EXPECT_TRUE(event.isSet());
    EXPECT_EQ(overlapped.status.load(), kCancelled);
    ASSERT_TRUE(peer.receive(got, 5000));
    // The peer sees the cancelled frame as aborted.
    EXPECT_TRUE(got.aborted);

    // A cancel that comes as the frame ends finds it gone whole.
    timed.linePort(2)->cancelTooLateNext(1);
    // The next cancel comes after the frame has ended, so the request stays successful and the
    // peer gets a good frame.
    ASSERT_EQ(timed.MgslTransmit(handle, frame, 2, 0, &overlapped), kPending);
    ASSERT_TRUE(testsupport::waitFor([&] { return timed.linePort(2)->isTransmitting(); }));
    EXPECT_EQ(timed.MgslCancelTransmit(handle), kSuccess);
    EXPECT_TRUE(event.isSet());
    EXPECT_EQ(overlapped.status.load(), kSuccess);
    ASSERT_TRUE(peer.receive(got, 5000));
    EXPECT_TRUE(got.fcsGood);
    timed.MgslClose(handle);
}

TEST_F(MicrogateApiTest, ReceiveRequestsCompleteWithTheFrameAndItsStatus)
{
    const Handle handle = openReady(1);
    ReceiveRequest request;

    // A request waiting for a frame.
    request.dataLength = 4096;
    // No frame has come yet, so the request stays pending, and a second request meanwhile is busy.
    ASSERT_EQ(api->MgslReceive(handle, &request, &overlapped), kPending);
    EXPECT_EQ(api->MgslReceive(handle, &request, &overlapped), kBusy);
    peerSends({0x05, 0x73});
    ASSERT_TRUE(completes(event));
    EXPECT_EQ(request.status, kRxGood);
    EXPECT_EQ(request.dataLength, 2u);
    // dataLength went in as the capacity and comes out as the frame's length.
    EXPECT_EQ(request.data[1], 0x73);

    struct Case {
        const char* what;
        std::function<void()> fault;
        std::uint32_t capacity;
        std::uint32_t status;
        std::uint32_t length;
    };
    // A damaged frame arrives with its four bytes and a CRC error, and an aborted one with only
    // two bytes. A capacity of 3 cuts the frame to three bytes and marks it too long.
    const Case cases[] = {
        {"damaged", [&] { api->linePort(1)->damageNext(1); }, 4096, kRxCrcError, 4},
        {"aborted", [&] { api->linePort(1)->abortNext(1); }, 4096, kRxAborted, 2},
        {"too long", [] {}, 3, kRxTooLong, 3},
        {"good", [] {}, 4096, kRxGood, 4},
    };
    for (const Case& test : cases) {
        test.fault();
        peerSends({0x05, 0x10, 0x20, 0x30});
        // The frame is buffered first, then taken at once by the next request.
        ASSERT_TRUE(buffered(1, 1)) << test.what;
        // dataLength is capacity in and length out, so it is set again before each request.
        request.dataLength = test.capacity;
        // Reset so that isSet below shows this request completed at once.
        event.reset();
        ASSERT_EQ(api->MgslReceive(handle, &request, &overlapped), kSuccess) << test.what;
        EXPECT_TRUE(event.isSet());
        EXPECT_EQ(request.status, test.status) << test.what;
        EXPECT_EQ(request.dataLength, test.length) << test.what;
    }
}

// As on a card, a frame that has reached the port is there for the next request, and has
// completed a request pending when it came, whichever way the port's worker thread is scheduled.
TEST_F(MicrogateApiTest, AFrameThatReachedThePortIsThereForTheNextRequestAndForACancel)
{
    const Handle handle = openReady(1);
    ReceiveRequest request;
    // There is no wait on buffered() here: the request right after peerSends must already find the
    // frame, 50 times over.
    for (std::uint8_t n = 0; n < 50; ++n) {
        peerSends({0x05, n});
        request.dataLength = 4096;
        event.reset();
        ASSERT_EQ(api->MgslReceive(handle, &request, &overlapped), kSuccess) << int(n);
        EXPECT_EQ(request.status, kRxGood);
        EXPECT_EQ(request.data[1], n);
    }
    for (std::uint8_t n = 0; n < 50; ++n) {
        request.dataLength = 4096;
        event.reset();
        ASSERT_EQ(api->MgslReceive(handle, &request, &overlapped), kPending);
        peerSends({0x05, n});
        // The frame came while the request was pending and completed it, so the cancel finds
        // nothing to cancel and the status stays good.
        EXPECT_EQ(api->MgslCancelReceive(handle), kSuccess);
        EXPECT_TRUE(event.isSet());
        ASSERT_EQ(request.status, kRxGood) << int(n);
        EXPECT_EQ(request.data[1], n);
    }
}

TEST_F(MicrogateApiTest, CancelAndDisableEndTheRequestAndDisableDropsWhatIsBuffered)
{
    const Handle handle = openReady(1);
    ReceiveRequest request;
    request.dataLength = 4096;
    ASSERT_EQ(api->MgslReceive(handle, &request, &overlapped), kPending);
    EXPECT_EQ(api->MgslCancelReceive(handle), kSuccess);
    EXPECT_TRUE(event.isSet());
    // A cancelled request completes with its own status, and the event is set.
    EXPECT_EQ(request.status, kRxCancelled);

    // Enabling an enabled receiver keeps a buffered frame.
    peerSends({0x05, 0x01});
    ASSERT_TRUE(buffered(1, 1));
    // Enabling a receiver that is already on does not clear its buffer.
    EXPECT_EQ(api->MgslEnableReceiver(handle, 1), kSuccess);
    event.reset();
    request.dataLength = 4096;
    ASSERT_EQ(api->MgslReceive(handle, &request, &overlapped), kSuccess);
    EXPECT_EQ(request.data[1], 0x01);

    peerSends({0x05, 0x02});
    ASSERT_TRUE(buffered(1, 1));
    // Disabling the receiver drops the buffered frame.
    EXPECT_EQ(api->MgslEnableReceiver(handle, 0), kSuccess);
    SerialApi::PortState state;
    ASSERT_TRUE(api->portState(1, state));
    EXPECT_EQ(state.bufferedFrames, 0u);
    // Turned back on for the next step.
    api->MgslEnableReceiver(handle, 1);

    // Disabling drops the buffer and ends the pending request.
    event.reset();
    request.dataLength = 4096;
    ASSERT_EQ(api->MgslReceive(handle, &request, &overlapped), kPending);
    EXPECT_EQ(api->MgslEnableReceiver(handle, 0), kSuccess);
    EXPECT_TRUE(event.isSet());
    EXPECT_EQ(request.status, kRxCancelled);
    // A receive on a disabled receiver fails at once.
    EXPECT_EQ(api->MgslReceive(handle, &request, &overlapped), kDeviceError);
    ASSERT_TRUE(api->portState(1, state));
    EXPECT_FALSE(state.receiverOn);
}

TEST_F(MicrogateApiTest, CloseEndsAPendingRequestBeforeItReturns)
{
    const Handle handle = openReady(1);
    auto request = std::make_unique<ReceiveRequest>();
    request->dataLength = 4096;
    ASSERT_EQ(api->MgslReceive(handle, request.get(), &overlapped), kPending);
    // Close completes the pending request as cancelled before it returns, so the caller may then
    // free it.
    EXPECT_EQ(api->MgslClose(handle), kSuccess);
    EXPECT_TRUE(event.isSet());
    EXPECT_EQ(request->status, kRxCancelled);
    request.reset();
    peerSends({0x05, 0x01});  // nobody writes into the freed request
    Handle again = 0;
    // The close released the port.
    EXPECT_EQ(api->MgslOpen(1, &again), kSuccess);
}

TEST_F(MicrogateApiTest, EnumerationCountsThenListsThePorts)
{
    std::uint32_t count = 0;
    // A null buffer with size 0 only asks for the count.
    ASSERT_EQ(api->MgslEnumeratePorts(nullptr, 0, &count), kSuccess);
    ASSERT_EQ(count, 3u);
    std::vector<std::uint8_t> buffer(3 * kPortEntryBytes, 0xEE);
    // Room for two of the three entries is too small.
    EXPECT_EQ(api->MgslEnumeratePorts(buffer.data(), 2 * kPortEntryBytes, &count), kBufferTooSmall);
    ASSERT_EQ(api->MgslEnumeratePorts(buffer.data(), 3 * kPortEntryBytes, &count), kSuccess);
    // Entries come in the order 1, 2, 7 at 40-byte steps, each opening with its port number.
    EXPECT_EQ(u32(buffer.data()), 1u);
    EXPECT_EQ(u32(buffer.data() + 40), 2u);
    EXPECT_EQ(u32(buffer.data() + 80), 7u);
    // The name field sits 4 bytes into an entry; this is the second entry's name.
    EXPECT_STREQ(reinterpret_cast<const char*>(buffer.data() + 44), "SyncLink 2");
}

// A SyncLink card of the kernel's driver, as the stand-in's system calls see it.
class FakeSyncLink : public SyncLinkIo {
public:
    // One ioctl as recorded: the request and the value that matters for it.
    struct Call {
        unsigned long request;
        std::uintptr_t value;
    };
    // Guards the fields that both the test and the API's worker thread touch, since the worker
    // calls read, poll and write on its own thread.
    std::mutex mutex;
    // When non-zero, open fails with this error.
    int openError = 0;
    std::vector<Call> calls;
    // The last parameter set passed with MGSL_IOCSPARAMS.
    MGSL_PARAMS lastParams{};
    // The bit mask last passed to TIOCMBIS; modemDropped holds the one last passed to TIOCMBIC.
    int modemRaised = 0;
    int modemDropped = 0;
    // The line discipline last set, or -1 until TIOCSETD is called.
    int discipline = -1;
    // Frames the card hands out, one per read.
    std::deque<std::vector<std::uint8_t>> toRead;
    // One entry for each write, holding the bytes written.
    std::vector<std::vector<std::uint8_t>> written;
    bool closed = false;
    // Requests the card refuses (EIO).
    std::vector<unsigned long> refused;

    // Only /dev/ttySLG0 opens, as descriptor 42. Any other path fails as absent (ENOENT).
    int open(const char* path, int) override
    {
        if (openError != 0) {
            m_error = openError;
            return -1;
        }
        return std::strcmp(path, "/dev/ttySLG0") == 0 ? 42 : (m_error = ENOENT, -1);
    }
    int close(int) override
    {
        std::lock_guard<std::mutex> hold(mutex);
        closed = true;
        return 0;
    }
    int ioctl(int, unsigned long request, std::uintptr_t argument) override
    {
        std::lock_guard<std::mutex> hold(mutex);
        if (std::find(refused.begin(), refused.end(), request) != refused.end()) {
            m_error = EIO;
            return -1;
        }
        std::uintptr_t value = argument;
        // For pointer arguments the recorded value is what they point at (the mask) or 0
        // (parameters, discipline), so called() can match on plain values.
        if (request == MGSL_IOCSPARAMS) {
            lastParams = *reinterpret_cast<MGSL_PARAMS*>(argument);
            value = 0;
        } else if (request == TIOCSETD) {
            discipline = *reinterpret_cast<int*>(argument);
            value = 0;
        } else if (request == TIOCMBIS || request == TIOCMBIC) {
            value = static_cast<std::uintptr_t>(*reinterpret_cast<int*>(argument));
            (request == TIOCMBIS ? modemRaised : modemDropped) = static_cast<int>(value);
        }
        calls.push_back({request, value});
        return 0;
    }
    // Hands out one queued frame per read, cut to the buffer's size. With none queued it fails
    // with EAGAIN, as a non-blocking descriptor would.
    ssize_t read(int, void* buffer, std::size_t size) override
    {
        std::lock_guard<std::mutex> hold(mutex);
        if (toRead.empty()) {
            m_error = EAGAIN;
            return -1;
        }
        const std::vector<std::uint8_t> frame = toRead.front();
        toRead.pop_front();
        const std::size_t n = std::min(size, frame.size());
        std::memcpy(buffer, frame.data(), n);
        return static_cast<ssize_t>(n);
    }
    ssize_t write(int, const void* data, std::size_t size) override
    {
        std::lock_guard<std::mutex> hold(mutex);
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        written.emplace_back(bytes, bytes + size);
        return static_cast<ssize_t>(size);
    }
    // fds[0] is taken as the card and is reported readable whenever a frame is queued. The real
    // wait is capped at 2 ms, so a frame the test queues later is seen soon.
    int poll(pollfd* fds, nfds_t count, int timeoutMs) override
    {
        {
            std::lock_guard<std::mutex> hold(mutex);
            if (!toRead.empty()) {
                fds[0].revents = POLLIN;
                return 1;
            }
        }
        // Only the stand-in's own wake-up descriptor is real; look again at the card soon.
        return ::poll(fds + 1, count - 1, std::min(timeoutMs, 2));
    }
    // Stands for errno after the last failing call.
    int error() override { return m_error; }

    // Whether any recorded ioctl had this request with this value.
    bool called(unsigned long request, std::uintptr_t value)
    {
        std::lock_guard<std::mutex> hold(mutex);
        for (const Call& call : calls) {
            if (call.request == request && call.value == value) {
                return true;
            }
        }
        return false;
    }

private:
    int m_error = 0;
};

TEST(MicrogateSyncLink, APortMappedToACardDrivesTheKernelInterface)
{
    vline::LinesFile lines;
    // A device path as the line maps port 4 to a SyncLink card.
    lines.add({vline::VendorKind::Microgate, 4, "", "/dev/ttySLG0"});
    auto io = std::make_unique<FakeSyncLink>();
    FakeSyncLink& card = *io;
    // The fake is handed to the API; card is kept as a reference for watching it.
    SerialApi api(lines, std::move(io));

    Handle handle = 0;
    ASSERT_EQ(api.MgslOpen(4, &handle), kSuccess);
    // Opening sets the HDLC line discipline and exclusive use, and gives no virtual line port.
    EXPECT_EQ(card.discipline, N_HDLC);
    EXPECT_TRUE(card.called(TIOCEXCL, 0));
    EXPECT_EQ(api.linePort(4), nullptr);

    std::uint8_t record[kParamsBytes];
    api.MgslGetParams(handle, record);
    // The flags, as two little-endian bytes, make 0x0980.
    record[kParamFlags] = 0x80;
    record[kParamFlags + 1] = 0x09;
    record[kParamEncoding] = 3;
    record[kParamPreambleLength] = 1;
    record[kParamPreamble] = 2;
    ASSERT_EQ(api.MgslSetParams(handle, record), kSuccess);
    // Fields not set here keep the port's defaults: HDLC mode, 9600, address filter 0xFF and the
    // CCITT CRC.
    EXPECT_EQ(card.lastParams.mode, static_cast<unsigned long>(MGSL_MODE_HDLC));
    EXPECT_EQ(card.lastParams.flags, 0x0980);
    EXPECT_EQ(card.lastParams.encoding, HDLC_ENCODING_NRZI);
    EXPECT_EQ(card.lastParams.clock_speed, 9600u);
    EXPECT_EQ(card.lastParams.addr_filter, 0xFF);
    EXPECT_EQ(card.lastParams.crc_type, HDLC_CRC_16_CCITT);
    EXPECT_EQ(card.lastParams.preamble_length, 1);
    EXPECT_EQ(card.lastParams.preamble, HDLC_PREAMBLE_PATTERN_FLAGS);

    api.MgslSetOption(handle, kOptionInterface, kInterfaceTwoWire);
    api.MgslSetIdleMode(handle, 6);
    api.MgslSetSerialSignals(handle, 0x20);
    api.MgslEnableTransmitter(handle, 1);
    api.MgslEnableReceiver(handle, 1);
    // Two-wire maps to RS-422 and idle mode 6 to mark idle. Signals 0x20 raise RTS and drop DTR.
    EXPECT_TRUE(card.called(MGSL_IOCSIF, MGSL_INTERFACE_RS422));
    EXPECT_TRUE(card.called(MGSL_IOCSTXIDLE, HDLC_TXIDLE_MARK));
    EXPECT_EQ(card.modemRaised, TIOCM_RTS);
    EXPECT_EQ(card.modemDropped, TIOCM_DTR);
    EXPECT_TRUE(card.called(MGSL_IOCTXENABLE, 1));
    EXPECT_TRUE(card.called(MGSL_IOCRXENABLE, 1));

    const std::uint8_t frame[] = {0x05, 0x93};
    platform::ManualResetEvent sent;
    Overlapped transmit{&sent};
    // The frame goes out in one write, and the request completes once it has been written.
    ASSERT_EQ(api.MgslTransmit(handle, frame, 2, 0, &transmit), kPending);
    ASSERT_EQ(sent.wait(10000), platform::WaitResult::Signalled);
    {
        std::lock_guard<std::mutex> hold(card.mutex);
        ASSERT_EQ(card.written.size(), 1u);
        EXPECT_EQ(card.written[0], (std::vector<std::uint8_t>{0x05, 0x93}));
    }

    ReceiveRequest request;
    request.dataLength = 4096;
    platform::ManualResetEvent received;
    Overlapped receive{&received};
    ASSERT_EQ(api.MgslReceive(handle, &request, &receive), kPending);
    {
        std::lock_guard<std::mutex> hold(card.mutex);
        // Queued after the request is pending; the worker's poll finds the frame and completes the
        // request.
        card.toRead.push_back({0x05, 0x73});
    }
    ASSERT_EQ(received.wait(10000), platform::WaitResult::Signalled);
    EXPECT_EQ(request.status, kRxGood);
    EXPECT_EQ(request.dataLength, 2u);

    // The cancel issues a transmit abort to the card even though the frame has already gone.
    api.MgslCancelTransmit(handle);
    EXPECT_TRUE(card.called(MGSL_IOCTXABORT, 0));
    EXPECT_EQ(api.MgslClose(handle), kSuccess);
    // Close closes the card's descriptor.
    EXPECT_TRUE(card.closed);
}

TEST(MicrogateSyncLink, ACardThatCannotBeOpenedIsAbsentOrInUse)
{
    struct Case {
        int error;
        std::uint32_t result;
    };
    // No such file or no device means absent, busy means in use, and a permission error becomes a
    // device error.
    for (const Case test : {Case{ENOENT, kPortAbsent}, Case{ENODEV, kPortAbsent},
                            Case{EBUSY, kPortInUse}, Case{EACCES, kDeviceError}}) {
        vline::LinesFile lines;
        lines.add({vline::VendorKind::Microgate, 4, "", "/dev/ttySLG0"});
        auto io = std::make_unique<FakeSyncLink>();
        io->openError = test.error;
        SerialApi api(lines, std::move(io));
        Handle handle = 0;
        EXPECT_EQ(api.MgslOpen(4, &handle), test.result) << test.error;
    }
}

// A card that refuses a set-up call fails that call of the serial API, so the adapter's open
// sequence stops there and the adapter is not open; turning off what is off for the program
// anyway also reports the card's refusal.
TEST(MicrogateSyncLink, ACallTheCardRefusesFailsAsADeviceError)
{
    struct Case {
        unsigned long request;
        std::function<std::uint32_t(SerialApi&, Handle)> call;
    };
    // Filled by GetParams before it is sent back.
    std::uint8_t record[kParamsBytes] = {};
    const Case cases[] = {
        {MGSL_IOCSPARAMS,
         [&](SerialApi& api, Handle h) {
             api.MgslGetParams(h, record);
             return api.MgslSetParams(h, record);
         }},
        {MGSL_IOCSIF,
         [](SerialApi& api, Handle h) {
             return api.MgslSetOption(h, kOptionInterface, kInterfaceTwoWire);
         }},
        {MGSL_IOCSTXIDLE, [](SerialApi& api, Handle h) { return api.MgslSetIdleMode(h, 6); }},
        {TIOCMBIS, [](SerialApi& api, Handle h) { return api.MgslSetSerialSignals(h, 0xA0); }},
        {TIOCMBIC, [](SerialApi& api, Handle h) { return api.MgslSetSerialSignals(h, 0x00); }},
        {MGSL_IOCTXENABLE,
         [](SerialApi& api, Handle h) { return api.MgslEnableTransmitter(h, 1); }},
        {MGSL_IOCRXENABLE, [](SerialApi& api, Handle h) { return api.MgslEnableReceiver(h, 1); }},
        {MGSL_IOCTXABORT, [](SerialApi& api, Handle h) { return api.MgslCancelTransmit(h); }},
    };
    for (const Case& c : cases) {
        vline::LinesFile lines;
        lines.add({vline::VendorKind::Microgate, 4, "", "/dev/ttySLG0"});
        auto io = std::make_unique<FakeSyncLink>();
        FakeSyncLink& card = *io;
        SerialApi api(lines, std::move(io));
        Handle handle = 0;
        ASSERT_EQ(api.MgslOpen(4, &handle), kSuccess) << c.request;
        {
            std::lock_guard<std::mutex> hold(card.mutex);
            // The refusal is set only after the open, so only the call under test meets it.
            card.refused.push_back(c.request);
        }
        EXPECT_EQ(c.call(api, handle), kDeviceError) << c.request;
        api.MgslClose(handle);
    }

    // The receiver and transmitter are off for the program even when the card says no.
    vline::LinesFile lines;
    lines.add({vline::VendorKind::Microgate, 4, "", "/dev/ttySLG0"});
    auto io = std::make_unique<FakeSyncLink>();
    FakeSyncLink& card = *io;
    SerialApi api(lines, std::move(io));
    Handle handle = 0;
    ASSERT_EQ(api.MgslOpen(4, &handle), kSuccess);
    api.MgslEnableReceiver(handle, 1);
    api.MgslEnableTransmitter(handle, 1);
    {
        std::lock_guard<std::mutex> hold(card.mutex);
        card.refused = {MGSL_IOCRXENABLE, MGSL_IOCTXENABLE};
    }
    EXPECT_EQ(api.MgslEnableReceiver(handle, 0), kDeviceError);
    EXPECT_EQ(api.MgslEnableTransmitter(handle, 0), kDeviceError);
    SerialApi::PortState state;
    ASSERT_TRUE(api.portState(4, state));
    // Although the card refused, the API records both as off.
    EXPECT_FALSE(state.receiverOn);
    EXPECT_FALSE(state.transmitterOn);
    api.MgslClose(handle);

    // A card that refuses its first settings is no port at all.
    auto refusing = std::make_unique<FakeSyncLink>();
    FakeSyncLink& first = *refusing;
    // Refused before the open, so the settings sent while opening fail.
    first.refused.push_back(MGSL_IOCSPARAMS);
    SerialApi other(lines, std::move(refusing));
    EXPECT_EQ(other.MgslOpen(4, &handle), kDeviceError);
    // A failed open still closes the card's descriptor.
    EXPECT_TRUE(first.closed);
}

TEST(MicrogateLineFolder, APortOnALineInAFolderOfAnotherUserFailsAndTheCauseIsSaid)
{
    // The runtime folder stands in for the user's; another user (uid 4242; the tests run as
    // root) made the lines folder in it first.
    testsupport::TemporaryFolder runtime{"vesk-runtime"};
    const std::filesystem::path root = runtime.path() / "vesk-lines";
    // Made with mode 0700 and then given to uid 4242, which needs the tests to run as root.
    ASSERT_EQ(::mkdir(root.c_str(), 0700), 0);
    ASSERT_EQ(::chown(root.c_str(), 4242, 4242), 0);
    const char* previous = std::getenv("XDG_RUNTIME_DIR");
    // Copied, since setenv may replace the string that getenv pointed at.
    const std::string saved = previous ? previous : "";
    ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);

    vline::LinesFile lines;
    lines.add({vline::VendorKind::Microgate, 1, "", "bench"});
    std::string cause;
    // Captures what the API writes to standard error when the port fails.
    testing::internal::CaptureStderr();
    // folderOf refuses a folder owned by another user and fills in the cause.
    EXPECT_TRUE(lines.folderOf(*lines.findMicrogate(1), &cause).empty());
    SerialApi api(lines, nullptr, vline::Delivery::Instant);
    Handle handle = 0;
    EXPECT_EQ(api.MgslOpen(1, &handle), kDeviceError);
    const std::string problem = api.lineProblem(1);
    const std::string said = testing::internal::GetCapturedStderr();
    // Restored before any assertion that could end the test early, so the changed environment does
    // not outlive the test.
    if (previous)
        ::setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
    else
        ::unsetenv("XDG_RUNTIME_DIR");

    const std::string expected =
        "the lines folder " + root.string() + " is owned by another user (uid 4242)";
    EXPECT_EQ(cause, expected);
    // The adapter asks the API why its port did not open.
    EXPECT_EQ(problem, expected);
    // Port 2 is not in this lines file, so it has no line problem.
    EXPECT_EQ(api.lineProblem(2), "");
    EXPECT_NE(said.find("VESK.LINES: line bench cannot be used: " + expected), std::string::npos)
        << said;
    struct stat info {};
    ASSERT_EQ(::lstat(root.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 4242u);
    // Nothing was created in the other user's folder, and its owner was not changed.
    EXPECT_TRUE(std::filesystem::is_empty(root));
}

}  // namespace
