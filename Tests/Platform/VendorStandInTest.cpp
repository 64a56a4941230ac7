// The call contracts of the HD717 card library and the SL3612 driver stand-ins, on a line port
// that the tests fill by hand.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <string>
#include <thread>

#include "Platform/Clock.h"
#include "Platform/HD717Lib.h"
#include "Platform/ModuleLoader.h"
#include "Platform/SeaMacDriver.h"
#include "Support/RunWithin.h"

namespace {

namespace hd717 = platform::hd717;
namespace win = platform::win32;

// A port whose arrivals the test queues and whose transmissions it reads.
class HandPort : public platform::VendorLinePort {
public:
    // Records the last settings the library or driver applies, so tests can check what register
    // writes or a configuration block produce.
    void configure(std::int32_t rate, platform::LineEncoding encoding, bool hearsItself) override
    {
        this->rate = rate;
        this->encoding = encoding;
        this->hearsItself = hearsItself;
    }
    // While refuse is set, every transmission fails. Otherwise each call becomes one entry in
    // sent.
    bool transmit(const std::uint8_t* bytes, std::size_t count) override
    {
        if (refuse) {
            return false;
        }
        sent.emplace_back(bytes, bytes + count);
        return true;
    }
    // Hands over every queued arrival in arrival order and empties the queue, so each arrival is
    // delivered once.
    std::vector<platform::LineArrival> drain() override
    {
        std::vector<platform::LineArrival> out(arrivals.begin(), arrivals.end());
        arrivals.clear();
        return out;
    }
    // Every arrival carries the same two check bytes, 0xAB 0xCD, so tests can spot them in FIFO
    // data and in failed reads. chunks is the number of pieces the frame is delivered in.
    void arrive(std::vector<std::uint8_t> bytes, bool fcsGood = true, bool aborted = false,
                std::uint32_t chunks = 1)
    {
        platform::LineArrival a;
        a.bytes = std::move(bytes);
        a.fcs[0] = 0xAB;
        a.fcs[1] = 0xCD;
        a.fcsGood = fcsGood;
        a.aborted = aborted;
        a.chunks = chunks;
        arrivals.push_back(a);
    }

    std::int32_t rate = 0;
    platform::LineEncoding encoding = platform::LineEncoding::Unset;
    bool hearsItself = false;
    bool refuse = false;
    std::vector<std::vector<std::uint8_t>> sent;
    std::deque<platform::LineArrival> arrivals;
};

// What a lines file lists: a port taken at each open, with an answer the test chooses; the last
// port handed out is watched to see it let go.
struct ListedPort {
    // The answer every later open gives, until the test changes it.
    platform::PortOpenResult next = platform::PortOpenResult::Opened;
    std::string cause;  // said with a Failed answer
    // Counts every open attempt, refused ones included.
    int opens = 0;
    // Weak, so the test can watch the port expire once the library or driver drops its last
    // reference.
    std::weak_ptr<HandPort> taken;

    platform::LinePortOpener opener()
    {
        // The lambda holds this, so the ListedPort must outlive every use of the opener; the tests
        // clear the source before it goes. An InUse answer leaves why untouched, and only Failed
        // passes on cause.
        return [this](platform::PortOpenResult& result,
                      std::string& why) -> std::shared_ptr<platform::VendorLinePort> {
            ++opens;
            result = next;
            if (next != platform::PortOpenResult::Opened) {
                if (next == platform::PortOpenResult::Failed) {
                    why = cause;
                }
                return nullptr;
            }
            auto port = std::make_shared<HandPort>();
            taken = port;
            return port;
        };
    }
};

class HD717LibTest : public ::testing::Test {
protected:
    // Card state lives in the library's globals, so the fixture first clears any source and cards
    // left by earlier tests, then attaches card 0 to its own hand port. The destructor detaches
    // again.
    HD717LibTest()
    {
        hd717::setCardSource(nullptr);
        hd717::detachCards();
        hd717::attachCard(0, port);
    }
    ~HD717LibTest() override { hd717::detachCards(); }

    // The card as the adapter leaves it after opening: clock, receiver and transmitter on,
    // buffers made, receive DMA on.
    void open()
    {
        // The order follows the card's start-up: find, known state, clock, register writes, both
        // buffers, then receive DMA. The rate test shows that with these writes the port ends up
        // near 4800 with NRZI.
        ASSERT_EQ(DLL_FindHD717Card(0), 0);
        DLL_PutCardIntoKnownState(0);
        DLL_EnableSCCPClk(0);
        DLL_WriteSCCReg(0, 10, 0xA8);
        DLL_WriteSCCReg(0, 12, 50);
        DLL_WriteSCCReg(0, 13, 0);
        DLL_WriteSCCReg(0, 3, 0xC9);
        DLL_WriteSCCReg(0, 5, 0x69);
        DLL_HDTXBuffInit(0, 65536);
        DLL_HDRXBuffInit(0, 65536);
        DLL_EnableRXDMA(0);
    }
    std::vector<std::uint8_t> readFifo()
    {
        std::vector<std::uint8_t> buffer(5000);
        std::uint32_t n = 5000;
        // The call lowers n to the bytes it delivered, and the buffer is cut to match. status
        // keeps the return value for the checks.
        status = DLL_HDRxDataFromFIFO(buffer.data(), &n);
        buffer.resize(n);
        return buffer;
    }

    std::shared_ptr<HandPort> port = std::make_shared<HandPort>();
    std::uint16_t status = 0;
};

TEST_F(HD717LibTest, FindsCardsByNumberAndReportsTheirType)
{
    EXPECT_EQ(DLL_FindHD717Card(0), 0);
    // Only card 0 is attached, so searches for any other number fail.
    EXPECT_NE(DLL_FindHD717Card(1), 0);
    EXPECT_NE(DLL_FindHD717Card(7), 0);
    char type[21];
    // Filling with 'x' first proves the call writes the terminator itself.
    std::memset(type, 'x', sizeof type);
    DLL_GetHD717Type(0, type, sizeof type);
    EXPECT_STREQ(type, "HD717");
    hd717::attachCard(1, port, "A-very-long-card-type-name");
    DLL_GetHD717Type(1, type, sizeof type);
    // A 21-byte buffer holds 20 characters and the terminator, so the longer name is cut.
    EXPECT_EQ(std::strlen(type), 20u) << "cut to the buffer";
    char info[8];
    // Card 0 was attached with its own port and has no line problem, so its information is
    // refused.
    EXPECT_NE(DLL_HDGetCardInformation(0, info, sizeof info), 0);
    EXPECT_EQ(hd717::entryPoints().size(), 34u);
}

TEST_F(HD717LibTest, RateAndEncodingComeFromTheRegisters)
{
    open();
    // The port's settings are checked after a read of register 1, and again after the register
    // changes.
    DLL_ReadSCCReg(0, 1);
    EXPECT_NEAR(port->rate, 4800, 10);
    EXPECT_EQ(port->encoding, platform::LineEncoding::Nrzi);
    EXPECT_TRUE(port->hearsItself);
    DLL_WriteSCCReg(0, 12, 24);
    DLL_WriteSCCReg(0, 10, 0x88);
    DLL_ReadSCCReg(0, 1);
    EXPECT_NEAR(port->rate, 9600, 20);
    EXPECT_EQ(port->encoding, platform::LineEncoding::Nrz);
}

TEST_F(HD717LibTest, ReceivedFramesFillTheFifoAndLatchRr1)
{
    open();
    EXPECT_EQ(DLL_ReadSCCReg(0, 1), 0);
    port->arrive({5, 0x11});
    EXPECT_EQ(DLL_ReadSCCReg(0, 1), 0x80);
    port->arrive({6, 0x11}, false);
    EXPECT_EQ(DLL_ReadSCCReg(0, 1), 0xC0) << "the last frame's FCS was bad";
    // Each frame's bytes are followed by its two check bytes: 2 + 2 for each of the two frames
    // makes 8.
    EXPECT_EQ(readFifo(), (std::vector<std::uint8_t>{5, 0x11, 0xAB, 0xCD, 6, 0x11, 0xAB, 0xCD}));
    EXPECT_EQ(status, 0);
    DLL_WriteSCCReg(0, 0, 0x30);
    EXPECT_EQ(DLL_ReadSCCReg(0, 1), 0) << "error reset clears the latches";

    // Pieces: one per call, the end of frame with the last.
    port->arrive({1, 2, 3, 4, 5, 6}, true, false, 3);
    EXPECT_EQ(DLL_ReadSCCReg(0, 1), 0);
    EXPECT_EQ(readFifo().size(), 4u);  // the second piece came with this call
    EXPECT_EQ(DLL_ReadSCCReg(0, 1), 0x80);
    EXPECT_EQ(readFifo().size(), 4u);

    // Lost while receive DMA is off, as on a card: never brought in when it comes on again.
    DLL_DisableRXDMA(0);
    port->arrive({7, 0x11});
    EXPECT_TRUE(readFifo().empty());
    // Nothing was held back to appear once DMA is on again.
    EXPECT_EQ(hd717::cardState(0).heldBytes, 0u);
    DLL_EnableRXDMA(0);
    EXPECT_TRUE(readFifo().empty());

    // While the card sends, what it hears from its write on waits for DMA, in the line's order;
    // what came before the write is lost, also when it had not been taken in yet.
    DLL_DisableRXDMA(0);
    port->arrive({7, 0x11});
    std::uint8_t own[] = {9, 0x93};
    std::uint32_t count = 2;
    std::uint32_t extra = 0;
    DLL_Enable422TXDriver(0);
    ASSERT_EQ(DLL_HDTxData2FIFO(own, &count, &extra), 0);
    port->arrive({8, 0x11});
    port->arrive({9, 0x93});
    EXPECT_TRUE(readFifo().empty()) << "the program empties the FIFO of what came before";
    // The two frames heard during the write are held: 2 bytes plus 2 check bytes each, 8 in all.
    EXPECT_EQ(hd717::cardState(0).heldBytes, 8u);
    DLL_EnableRXDMA(0);
    EXPECT_EQ(readFifo(),
              (std::vector<std::uint8_t>{8, 0x11, 0xAB, 0xCD, 9, 0x93, 0xAB, 0xCD}));
    DLL_DisableTXDMA(0);

    // A receiver switched off hears nothing.
    DLL_WriteSCCReg(0, 3, 0xC8);
    port->arrive({8, 0x11});
    EXPECT_TRUE(readFifo().empty());
}

TEST_F(HD717LibTest, TransmitNeedsBuffersTransmitterAndDriver)
{
    std::uint8_t frame[] = {5, 0x93};
    std::uint32_t count = 2;
    std::uint32_t extra = 0;
    // Before open no transmit buffer exists, so sending fails.
    EXPECT_NE(DLL_HDTxData2FIFO(frame, &count, &extra), 0) << "no buffers yet";
    open();
    EXPECT_EQ(DLL_HDTxData2FIFO(frame, &count, &extra), 0);
    EXPECT_TRUE(port->sent.empty()) << "the RS-422 driver is off: nothing reaches the line";
    DLL_Enable422TXDriver(0);
    EXPECT_EQ(DLL_HDTxData2FIFO(frame, &count, &extra), 0);
    ASSERT_EQ(port->sent.size(), 1u);
    EXPECT_EQ(port->sent[0], (std::vector<std::uint8_t>{5, 0x93}));
    port->refuse = true;
    // The port's refusal comes back as a nonzero result.
    EXPECT_NE(DLL_HDTxData2FIFO(frame, &count, &extra), 0);
    port->refuse = false;
    DLL_WriteSCCReg(0, 5, 0x61);
    EXPECT_NE(DLL_HDTxData2FIFO(frame, &count, &extra), 0) << "transmitter disabled";
    DLL_HDRXBuffRelease(0);
    std::vector<std::uint8_t> buffer(10);
    std::uint32_t n = 10;
    // Releasing the receive buffer makes reads fail and report 0 bytes.
    EXPECT_NE(DLL_HDRxDataFromFIFO(buffer.data(), &n), 0) << "buffers released";
    EXPECT_EQ(n, 0u);
}

// The cards of the program's lines file: listed on the first entry (the source may look at the
// library itself, whose lock it must not find taken), each taking its line when found and letting
// it go when shut down, so another process may have it meanwhile.
TEST_F(HD717LibTest, ListedCardsTakeTheirLineWhenFoundAndLetItGoWhenShutDown)
{
    // Only the listed card must exist, so the hand-attached card 0 goes.
    hd717::detachCards();
    ListedPort listed;
    hd717::setCardSource([&listed] {
        // Card 1 must not be present while the source runs, so the list is read before any card is
        // filled in.
        EXPECT_FALSE(hd717::cardState(1).present);
        hd717::CardSlot slot;
        slot.number = 1;
        slot.opener = listed.opener();
        return std::vector<hd717::CardSlot>{slot};
    });
    std::uint16_t first = 9;
    std::uint16_t second = 9;
    // The searches run inside runWithin because the source calls back into the library, through
    // cardState, during the first search.
    testsupport::runWithin("the first card search", [&] {
        first = DLL_FindHD717Card(0);
        second = DLL_FindHD717Card(1);
    });
    // Card 0 is not listed; card 1 is found and takes its line at once.
    EXPECT_EQ(first, hd717::kFindNoCard);
    EXPECT_EQ(second, 0);
    EXPECT_TRUE(hd717::cardState(1).onLine);
    EXPECT_EQ(DLL_FindHD717Card(1), 0);
    EXPECT_EQ(listed.opens, 1) << "a card found keeps its line";

    // Mode 1 keeps the line. Mode 0 lets it go: the card stays present, but the library drops the
    // port, so the weak pointer expires.
    DLL_SetOperatingMode(1, 1);
    EXPECT_TRUE(hd717::cardState(1).onLine);
    DLL_SetOperatingMode(1, 0);
    EXPECT_FALSE(hd717::cardState(1).onLine);
    EXPECT_TRUE(hd717::cardState(1).present);
    EXPECT_TRUE(listed.taken.expired());

    // After a shut-down each search opens again. InUse gives kFindCardInUse, Failed without a
    // cause gives kFindNoCard, and Opened gives 0. That is 1 + 3 = 4 opens.
    listed.next = platform::PortOpenResult::InUse;
    EXPECT_EQ(DLL_FindHD717Card(1), hd717::kFindCardInUse);
    listed.next = platform::PortOpenResult::Failed;
    EXPECT_EQ(DLL_FindHD717Card(1), hd717::kFindNoCard);
    listed.next = platform::PortOpenResult::Opened;
    EXPECT_EQ(DLL_FindHD717Card(1), 0);
    EXPECT_EQ(listed.opens, 4);
    DLL_SetOperatingMode(1, 0);

    // A line that cannot be used, with its cause: the card's information says why, whole or cut
    // to the buffer, until the card is found again.
    char information[128] = "x";
    // With no cause stored the information is refused and the buffer emptied.
    EXPECT_EQ(DLL_HDGetCardInformation(1, information, sizeof information), hd717::kStatusRefused);
    EXPECT_STREQ(information, "");
    listed.next = platform::PortOpenResult::Failed;
    listed.cause = "the lines folder /run/vesk-lines is owned by another user (uid 4242)";
    // Failed with a cause gives kFindLineUnusable instead of kFindNoCard, and the cause becomes
    // the card's information.
    EXPECT_EQ(DLL_FindHD717Card(1), hd717::kFindLineUnusable);
    EXPECT_FALSE(hd717::cardState(1).onLine);
    EXPECT_EQ(DLL_HDGetCardInformation(1, information, sizeof information), hd717::kStatusOk);
    EXPECT_EQ(std::string(information), listed.cause);
    char cut[10] = {};
    EXPECT_EQ(DLL_HDGetCardInformation(1, cut, sizeof cut), hd717::kStatusOk);
    // Ten bytes hold nine characters and the terminator, so the cause is cut to its first nine
    // characters.
    EXPECT_STREQ(cut, "the lines");
    EXPECT_EQ(DLL_HDGetCardInformation(0, information, sizeof information), hd717::kStatusRefused);
    EXPECT_EQ(DLL_HDGetCardInformation(1, nullptr, 10), hd717::kStatusRefused);
    listed.next = platform::PortOpenResult::InUse;
    // An InUse answer clears the stored cause, as does a later successful open. The opens counted
    // are 5 through 8 for the four searches since.
    EXPECT_EQ(DLL_FindHD717Card(1), hd717::kFindCardInUse);
    EXPECT_EQ(DLL_HDGetCardInformation(1, information, sizeof information), hd717::kStatusRefused);
    listed.next = platform::PortOpenResult::Failed;
    EXPECT_EQ(DLL_FindHD717Card(1), hd717::kFindLineUnusable);
    listed.next = platform::PortOpenResult::Opened;
    EXPECT_EQ(DLL_FindHD717Card(1), 0);
    EXPECT_EQ(DLL_HDGetCardInformation(1, information, sizeof information), hd717::kStatusRefused);
    EXPECT_STREQ(information, "");
    EXPECT_EQ(listed.opens, 8);

    // A card attached with its own port keeps it through a shut-down.
    hd717::attachCard(0, port);
    ASSERT_EQ(DLL_FindHD717Card(0), 0);
    DLL_SetOperatingMode(0, 0);
    EXPECT_TRUE(hd717::cardState(0).onLine);
    // The source's lambda refers to listed on this stack, so it is cleared before the test ends.
    hd717::setCardSource(nullptr);
}

TEST(ModuleLoaderTest, FakeModulesCountTheirReferences)
{
    int marker = 0;
    platform::FakeModuleLoader loader;
    // libX.so offers one symbol, f, whose address is marker's.
    loader.add("libX.so", {{"f", &marker}});
    EXPECT_EQ(loader.load("libY.so"), nullptr);
    auto first = loader.load("libX.so");
    auto second = loader.load("libX.so");
    // Each live handle counts as a reference, and each reset takes one away.
    EXPECT_EQ(loader.references("libX.so"), 2);
    EXPECT_EQ(first->symbol("f"), &marker);
    EXPECT_EQ(first->symbol("g"), nullptr);
    first.reset();
    EXPECT_EQ(loader.references("libX.so"), 1);
    second.reset();
    EXPECT_EQ(loader.references("libX.so"), 0);
    // Both successful loads of libX.so count; the failed libY.so load adds nothing here.
    EXPECT_EQ(loader.loads("libX.so"), 2);
    // The loader that looks beside the executable gives nullptr for a library that is not there.
    EXPECT_EQ(platform::besideExecutableModuleLoader().load("libNoSuchLibrary.so"), nullptr);
}

class SeaMacDriverTest : public ::testing::Test {
protected:
    // Devices are global like the cards, so the fixture clears the source and leftover devices
    // before attaching SeaMAC0 to its own port.
    SeaMacDriverTest()
    {
        win::setDeviceSource(nullptr);
        win::detachDevices();
        win::attachDevice("SeaMAC0", port);
    }
    ~SeaMacDriverTest() override { win::detachDevices(); }

    win::HANDLE open(const char* name = "\\\\.\\SeaMAC0")
    {
        return win::CreateFileA(name, win::GENERIC_READ | win::GENERIC_WRITE, 0, nullptr,
                                win::OPEN_EXISTING, win::FILE_ATTRIBUTE_NORMAL, nullptr);
    }

    std::shared_ptr<HandPort> port = std::make_shared<HandPort>();
};

TEST_F(SeaMacDriverTest, OpenIsExclusiveAndClosedHandlesFail)
{
    EXPECT_EQ(open("\\\\.\\SeaMAC1"), win::INVALID_HANDLE_VALUE);
    EXPECT_EQ(win::GetLastError(), win::ERROR_FILE_NOT_FOUND);
    const win::HANDLE h = open();
    ASSERT_NE(h, win::INVALID_HANDLE_VALUE);
    // A second open of a device already open is refused, so each device has one handle at a time.
    EXPECT_EQ(open(), win::INVALID_HANDLE_VALUE);
    EXPECT_EQ(win::GetLastError(), win::ERROR_ACCESS_DENIED);
    EXPECT_TRUE(win::CloseHandle(h));
    win::DCB dcb;
    // Every call on a closed handle fails with ERROR_INVALID_HANDLE, and closing it again fails
    // too.
    EXPECT_FALSE(win::GetCommState(h, &dcb));
    EXPECT_EQ(win::GetLastError(), win::ERROR_INVALID_HANDLE);
    EXPECT_FALSE(win::EscapeCommFunction(h, win::SETRTS));
    EXPECT_FALSE(win::CloseHandle(h));

    // Held by another process: there, but refused.
    win::attachDevice("SeaMAC1", nullptr);
    EXPECT_EQ(open("\\\\.\\SeaMAC1"), win::INVALID_HANDLE_VALUE);
    EXPECT_EQ(win::GetLastError(), win::ERROR_ACCESS_DENIED);
}

TEST_F(SeaMacDriverTest, ReadFileGivesOneFramePerCallWithTheErrorOfItsDamage)
{
    const win::HANDLE h = open();
    ASSERT_NE(h, win::INVALID_HANDLE_VALUE);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        bool fcsGood, aborted;
        win::DWORD capacity;
        win::BOOL result;
        win::DWORD error;
        std::vector<std::uint8_t> read;
    };
    // A good frame gives its bytes without check bytes. A bad FCS fails with ERROR_CRC and appends
    // the two check bytes. An aborted frame fails with ERROR_IO_DEVICE. A 5-byte frame in a 3-byte
    // buffer fails with ERROR_MORE_DATA and gives the first 3 bytes.
    const Case cases[] = {
        {"good frame", {5, 0x11}, true, false, 100, win::TRUE, 0, {5, 0x11}},
        {"bad FCS",
         {5, 0x11},
         false,
         false,
         100,
         win::FALSE,
         win::ERROR_CRC,
         {5, 0x11, 0xAB, 0xCD}},
        {"aborted", {5, 0x10, 1}, true, true, 100, win::FALSE, win::ERROR_IO_DEVICE, {5, 0x10, 1}},
        {"too long",
         {5, 0x10, 1, 2, 3},
         true,
         false,
         3,
         win::FALSE,
         win::ERROR_MORE_DATA,
         {5, 0x10, 1}},
    };
    for (const Case& c : cases) {
        port->arrive(c.bytes, c.fcsGood, c.aborted);
        std::vector<std::uint8_t> buffer(c.capacity);
        win::DWORD read = 0;
        // Clearing the error first lets the good frame's expected 0 show that success leaves no
        // error.
        win::SetLastError(0);
        EXPECT_EQ(win::ReadFile(h, buffer.data(), c.capacity, &read, nullptr), c.result) << c.what;
        EXPECT_EQ(win::GetLastError(), c.error) << c.what;
        buffer.resize(read);
        EXPECT_EQ(buffer, c.read) << c.what;
    }
    std::uint8_t buffer[8];
    // read starts at 7 so the check proves the call writes 0.
    win::DWORD read = 7;
    EXPECT_TRUE(win::ReadFile(h, buffer, sizeof buffer, &read, nullptr));
    EXPECT_EQ(read, 0u) << "nothing waiting: at once, with nothing";
    win::CloseHandle(h);
}

TEST_F(SeaMacDriverTest, SettingsReachThePortAndTheControlCodes)
{
    const win::HANDLE h = open();
    ASSERT_NE(h, win::INVALID_HANDLE_VALUE);
    std::uint8_t block[win::kConfigBlockSize];
    win::DWORD returned = 0;
    ASSERT_TRUE(win::DeviceIoControl(h, win::kIoctlGetConfig, nullptr, 0, block, sizeof block,
                                     &returned, nullptr));
    EXPECT_EQ(returned, win::kConfigBlockSize);
    block[4] = 7;  // the RS-485 line: the card hears itself
    // Bytes 48 and 49, read low byte first, make 0x12C0 = 4800.
    block[48] = 0xC0;
    block[49] = 0x12;  // 4800
    ASSERT_TRUE(win::DeviceIoControl(h, win::kIoctlSetConfig, block, sizeof block, nullptr, 0,
                                     &returned, nullptr));
    EXPECT_EQ(port->rate, 4800);
    EXPECT_TRUE(port->hearsItself);
    block[68] = 0;
    EXPECT_FALSE(win::DeviceIoControl(h, win::kIoctlSetConfig, block, sizeof block, nullptr, 0,
                                      &returned, nullptr))
        << "not the HDLC polynomial";

    EXPECT_TRUE(win::EscapeCommFunction(h, win::SETDTR));
    EXPECT_TRUE(win::EscapeCommFunction(h, win::SETRTS));
    std::uint8_t lines[4] = {};
    ASSERT_TRUE(win::DeviceIoControl(h, win::kIoctlGetDtrRts, nullptr, 0, lines, sizeof lines,
                                     &returned, nullptr));
    EXPECT_EQ(lines[0], 3);
    const std::uint8_t flags[4] = {1, 0, 0, 0};
    EXPECT_TRUE(win::DeviceIoControl(h, win::kIoctlSetIdleMode, flags, sizeof flags, nullptr, 0,
                                     &returned, nullptr));
    EXPECT_EQ(win::deviceState("SeaMAC0").idleMode, 1u);
    // An unknown control code fails with ERROR_INVALID_FUNCTION.
    EXPECT_FALSE(win::DeviceIoControl(h, 0x1234, nullptr, 0, nullptr, 0, &returned, nullptr));
    EXPECT_EQ(win::GetLastError(), win::ERROR_INVALID_FUNCTION);

    const std::uint8_t frame[] = {5, 0x93};
    win::DWORD written = 0;
    EXPECT_TRUE(win::WriteFile(h, frame, 2, &written, nullptr));
    EXPECT_EQ(written, 2u);
    port->refuse = true;
    // A write the port refuses fails with ERROR_SEM_TIMEOUT.
    EXPECT_FALSE(win::WriteFile(h, frame, 2, &written, nullptr));
    EXPECT_EQ(win::GetLastError(), win::ERROR_SEM_TIMEOUT);
    win::CloseHandle(h);
}

// The devices of the program's lines file: listed on the first open (the source may look at the
// driver itself, whose lock it must not find taken), each taking its line at open and letting it
// go at close, so another process may have it meanwhile.
TEST_F(SeaMacDriverTest, ListedDevicesTakeTheirLineAtOpenAndLetItGoAtClose)
{
    win::detachDevices();
    ListedPort listed;
    win::setDeviceSource([&listed] {
        // SeaMAC0 must not be present while the source runs, so the list is read before any device
        // is filled in.
        EXPECT_FALSE(win::deviceState("SeaMAC0").present);
        return std::vector<win::DeviceSlot>{{"SeaMAC0", listed.opener()}};
    });
    win::HANDLE h = win::INVALID_HANDLE_VALUE;
    // runWithin guards the first open, during which the source calls back into the driver through
    // deviceState.
    testsupport::runWithin("the first CreateFileA", [&] { h = open(); });
    ASSERT_NE(h, win::INVALID_HANDLE_VALUE);
    EXPECT_EQ(listed.opens, 1);
    EXPECT_TRUE(win::deviceState("SeaMAC0").open);
    const std::uint8_t frame[] = {5, 0x93};
    win::DWORD written = 0;
    EXPECT_TRUE(win::WriteFile(h, frame, 2, &written, nullptr));
    ASSERT_FALSE(listed.taken.expired());
    // The frame written reached the port the opener made.
    EXPECT_EQ(listed.taken.lock()->sent.size(), 1u);
    EXPECT_TRUE(win::CloseHandle(h));
    // Closing drops the driver's port, so the weak pointer expires; the device stays listed.
    EXPECT_TRUE(listed.taken.expired());
    EXPECT_TRUE(win::deviceState("SeaMAC0").present);

    // InUse gives ERROR_ACCESS_DENIED and Failed gives ERROR_IO_DEVICE. Without a cause neither
    // leaves a line problem.
    listed.next = platform::PortOpenResult::InUse;
    EXPECT_EQ(open(), win::INVALID_HANDLE_VALUE);
    EXPECT_EQ(win::GetLastError(), win::ERROR_ACCESS_DENIED);
    EXPECT_EQ(win::lastLineProblem(), "");
    listed.next = platform::PortOpenResult::Failed;
    EXPECT_EQ(open(), win::INVALID_HANDLE_VALUE);
    EXPECT_EQ(win::GetLastError(), win::ERROR_IO_DEVICE);
    EXPECT_EQ(win::lastLineProblem(), "");
    // The line's cause, when the opener gives one, is the thread's until its next open.
    listed.cause = "the folder of line /run/vesk-lines/bench is a link, not a folder";
    EXPECT_EQ(open(), win::INVALID_HANDLE_VALUE);
    EXPECT_EQ(win::GetLastError(), win::ERROR_IO_DEVICE);
    EXPECT_EQ(win::lastLineProblem(), listed.cause);
    std::string elsewhere = "x";
    // A new thread sees no problem, since lastLineProblem is kept per thread.
    std::thread([&elsewhere] { elsewhere = win::lastLineProblem(); }).join();
    EXPECT_EQ(elsewhere, "");
    listed.next = platform::PortOpenResult::Opened;
    h = open();
    ASSERT_NE(h, win::INVALID_HANDLE_VALUE);
    EXPECT_EQ(win::lastLineProblem(), "");
    // One open each for the first open, InUse, Failed, Failed with a cause and the last success
    // makes 5.
    EXPECT_EQ(listed.opens, 5);
    win::CloseHandle(h);
    // The source refers to listed on this stack, so it is cleared before the test ends.
    win::setDeviceSource(nullptr);
}

TEST(SeaMacErrorTest, LastErrorIsPerThreadAndMapsToErrno)
{
    win::SetLastError(win::ERROR_CRC);
    win::DWORD other = 1;
    // A new thread starts with last error 0, and this thread keeps ERROR_CRC.
    std::thread([&] { other = win::GetLastError(); }).join();
    EXPECT_EQ(other, 0u);
    EXPECT_EQ(win::GetLastError(), win::ERROR_CRC);
    EXPECT_EQ(win::errnoFromError(win::ERROR_CRC), EBADMSG);
    EXPECT_EQ(win::errnoFromError(win::ERROR_MORE_DATA), EMSGSIZE);
    EXPECT_EQ(win::errnoFromError(win::ERROR_IO_DEVICE), EIO);
    EXPECT_EQ(win::errnoFromError(win::ERROR_SEM_TIMEOUT), ETIMEDOUT);
    // No error maps to errno 0.
    EXPECT_EQ(win::errnoFromError(0), 0);
}

}  // namespace
