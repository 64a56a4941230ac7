/*
 * Tests the SL3612 adapter against an emulated Win32 device named "SeaMAC0" whose line is shared
 * with a virtual peer. insertCard must run before any adapter is built so that the device exists
 * to open. make then builds an adapter at 4800 and applies a link profile through setLinkMode
 * followed by reopen. The tests check the DCB and config block each profile leaves behind, and how
 * transfers behave on echoing and non-echoing lines. They also check how failures reach the log,
 * the alerts, the statistics and takeLastError.
 */
#include "Comms/Adapters/SL3612SccDevice.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

#include "Comms/VendorAdapterFixture.h"
#include "Utility/TextHelpers.h"

namespace {

using adaptertest::VendorAdapterFixture;
namespace win = platform::win32;

// Holds the line port in card so that tests can inject faults (failed writes, aborts, damaged FCS)
// into later transfers.
class SL3612SccDeviceTest : public VendorAdapterFixture {
protected:
    // "SeaMAC0" on the test's line, with a peer at the given rate.
    void insertCard(std::uint32_t peerRate = 4800)
    {
        card = linePort("seamac");
        win::attachDevice("SeaMAC0", card);
        attachPeer(peerRate);
    }
    // setLinkMode alone leaves the device open with its old settings; the reopen with the same
    // profile is what writes the new DCB and config block.
    std::unique_ptr<SL3612SccDevice> make(LinkProfile profile = 12)
    {
        auto device = std::make_unique<SL3612SccDevice>(services, 4800, "SeaMAC0");
        device->setLinkMode(profile);
        device->reopen(profile);
        return device;
    }
    // Reads four config bytes as a little-endian word: bytes {0x08, 0x84, 0x00, 0x00} at offset 68
    // give 0x8408.
    std::uint32_t block(std::size_t offset) const
    {
        const win::DeviceState state = win::deviceState("SeaMAC0");
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            value |= static_cast<std::uint32_t>(state.config[offset + i]) << (8 * i);
        }
        return value;
    }

    std::shared_ptr<VirtualLineVendorPort> card;
};

TEST_F(SL3612SccDeviceTest, ProfilesSelectTheLineSettings)
{
    // One row per profile, holding the adapter's accessors, the DCB RTS control, the config words
    // at offsets 4, 32, 36 and 76, the byte at 40, and the RTS/DTR levels after the reopen.
    struct Case {
        LinkProfile profile;
        std::int32_t lineKind;
        bool markIdle;
        std::int32_t rtsMode;
        bool flag;
        std::uint8_t rtsControl;
        std::uint32_t offset4, offset32, offset36;
        std::uint8_t offset40;
        std::uint32_t offset76;
        bool rtsAfterReopen, dtrAfterReopen;
    };
    // Profiles 11, 12 and 200 give identical rows, so the unlisted value 200 takes the same
    // settings as 11 and 12.
    const Case cases[] = {
        {0, 0, false, 0, true, win::RTS_CONTROL_DISABLE, 2, 1, 2, 0, 1, false, false},
        {1, 0, false, 0, false, win::RTS_CONTROL_ENABLE, 2, 3, 3, 1, 1, true, true},
        {2, 1, false, 3, true, win::RTS_CONTROL_TOGGLE, 2, 4, 2, 0, 1, false, true},
        {5, 1, false, 2, true, win::RTS_CONTROL_TOGGLE, 2, 4, 2, 0, 1, false, false},
        {6, 1, true, 4, false, win::RTS_CONTROL_ENABLE, 2, 4, 4, 1, 7, true, true},
        {9, 1, true, 2, false, win::RTS_CONTROL_TOGGLE, 2, 4, 4, 1, 7, false, false},
        {11, 2, true, 2, false, win::RTS_CONTROL_TOGGLE, 7, 4, 4, 0, 7, false, false},
        {12, 2, true, 2, false, win::RTS_CONTROL_TOGGLE, 7, 4, 4, 0, 7, false, false},
        {200, 2, true, 2, false, win::RTS_CONTROL_TOGGLE, 7, 4, 4, 0, 7, false, false},
    };
    insertCard();
    // The card is inserted once and each profile gets a fresh adapter; each earlier adapter is
    // destroyed at the end of its iteration, which frees the device for the next one.
    for (const Case& c : cases) {
        auto device = make(c.profile);
        ASSERT_TRUE(device->isOpen()) << c.profile;
        EXPECT_EQ(device->lineKind(), c.lineKind) << c.profile;
        EXPECT_EQ(device->markIdle(), c.markIdle) << c.profile;
        EXPECT_EQ(device->rtsMode(), c.rtsMode) << c.profile;
        EXPECT_EQ(device->profileFlag(), c.flag) << c.profile;
        const win::DeviceState state = win::deviceState("SeaMAC0");
        EXPECT_EQ(state.dcb.fRtsControl, c.rtsControl) << c.profile;
        EXPECT_EQ(state.dcb.BaudRate, 4800u) << c.profile;
        EXPECT_FALSE(state.dcb.fOutxCtsFlow) << c.profile;
        EXPECT_EQ(block(4), c.offset4) << c.profile;
        EXPECT_EQ(block(32), c.offset32) << c.profile;
        EXPECT_EQ(block(36), c.offset36) << c.profile;
        EXPECT_EQ(state.config[40], c.offset40) << c.profile;
        // Offset 48 holds the line rate and offset 68 holds 0x8408 for every profile in the table.
        EXPECT_EQ(block(48), 4800u) << c.profile;
        EXPECT_EQ(block(68), 0x8408u) << c.profile;
        EXPECT_EQ(block(76), c.offset76) << c.profile;
        // Bytes the adapter does not set keep the driver's values.
        EXPECT_EQ(state.config[1], 0xA1) << c.profile;
        EXPECT_EQ(state.rts, c.rtsAfterReopen) << c.profile;
        EXPECT_EQ(state.dtr, c.dtrAfterReopen) << c.profile;
        EXPECT_TRUE(device->supportsLinkModes());
    }
}

// The constructor opens the device itself, so isOpen reports the outcome of that attempt: false
// with no card, and false for a second adapter while the first holds the device.
TEST_F(SL3612SccDeviceTest, OpenCloseAndTheDeviceHeldByAnother)
{
    SL3612SccDevice absent(services, 4800, "SeaMAC0");
    EXPECT_FALSE(absent.isOpen());

    insertCard();
    SL3612SccDevice device(services, 4800, "SeaMAC0");
    EXPECT_TRUE(device.isOpen());
    EXPECT_EQ(device.getDeviceType(), SccDeviceSL3612);
    // open on an adapter that is already open fails without closing it.
    EXPECT_FALSE(device.open()) << "already open";
    EXPECT_TRUE(device.isOpen());

    SL3612SccDevice second(services, 4800, "SeaMAC0");
    EXPECT_FALSE(second.isOpen()) << "the device is held";

    device.setRts(true);
    device.setDtr(true);
    EXPECT_TRUE(device.getRts());
    // close lowers RTS and DTR and releases the device, but isOpen still reports the last open;
    // the released device is what lets the second adapter's reopen succeed.
    device.close();
    EXPECT_TRUE(device.isOpen()) << "keeps the outcome of the last open";
    EXPECT_FALSE(device.getRts());
    EXPECT_FALSE(device.getDtr());
    EXPECT_FALSE(win::deviceState("SeaMAC0").open);
    second.reopen(kRestingLinkProfile);
    EXPECT_TRUE(second.isOpen());
}

// Profile 12 echoes on the line: a transmission is read back, and a poll records the polled
// address until its reply comes.
TEST_F(SL3612SccDeviceTest, PollAndReplyOnTheTwoWireLineReadsTheFrameBack)
{
    insertCard();
    auto device = make(12);
    const SDLCFrame poll(5, true, FrameType::RR, 0, 0);
    ASSERT_TRUE(device->transmit(poll));
    EXPECT_EQ(device->getLastPolledAddress(), 5);
    EXPECT_EQ(ByteSequence(peerHeard()), poll.getBytes(false));
    peerSends(SDLCFrame(5, true, FrameType::RR, 0, 0));
    SDLCFrame reply;
    ASSERT_TRUE(device->receive(reply));
    EXPECT_EQ(reply.getType(), FrameType::RR);
    // Statistics are kept per address, here address 5 for one frame each way.
    EXPECT_EQ(stats().getArrayCount(CommsStatistics::Transmitted, 5), 1u);
    EXPECT_EQ(stats().getArrayCount(CommsStatistics::Received, 5), 1u);
    EXPECT_TRUE(records().empty());
    EXPECT_EQ(device->takeLastError(), 0u);

    // A frame already waiting came before the transmission: it goes, unread, and the frame sent
    // is what is read back.
    peerSends(SDLCFrame(9, true, FrameType::RR, 0, 0));
    // The waiting frame from address 9 is thrown away by the transmit, and the only frame left is
    // the echo of the poll, so receive returns false and address 9 counts nothing.
    EXPECT_TRUE(device->transmit(poll));
    EXPECT_TRUE(summariesOf(LogType::TxError).empty());
    EXPECT_FALSE(device->receive(reply));
    EXPECT_EQ(stats().getArrayCount(CommsStatistics::Received, 9), 0u);
}

// Profile 0 has no echo, and a receive with nothing waiting writes no timeout record and raises no
// alert.
TEST_F(SL3612SccDeviceTest, LcclinkNeitherReadsBackNorReportsSilence)
{
    insertCard();
    auto device = make(0);
    ASSERT_TRUE(device->transmit(SDLCFrame(5, true, FrameType::SNRM, 0, 0)));
    SDLCFrame reply;
    EXPECT_FALSE(device->receive(reply)) << "no echo on this line";
    EXPECT_TRUE(records().empty());
    EXPECT_EQ(alerts.getTotalCount(), 0);

    // Both ends send when they will: a frame already waiting is the peer's, received after the
    // transmission.
    peerSends(SDLCFrame(5, false, FrameType::RR, 2, 0));
    // Unlike profile 12, the frame waiting before the transmit survives it and is the one
    // received.
    ASSERT_TRUE(device->transmit(SDLCFrame(5, true, FrameType::RR, 0, 0)));
    ASSERT_TRUE(device->receive(reply));
    EXPECT_EQ(reply.getBytes(true), SDLCFrame(5, false, FrameType::RR, 2, 0).getBytes(true));
}

TEST_F(SL3612SccDeviceTest, ReceiveFailuresAndTheLastError)
{
    insertCard();
    auto device = make(12);
    const SDLCFrame poll(5, true, FrameType::RR, 0, 0);
    SDLCFrame reply;

    // A poll with no reply gives one RX TIMEOUT record, one receive-timeout alert and one timeout
    // count for address 5, and it clears the last polled address to 0.
    ASSERT_TRUE(device->transmit(poll));
    EXPECT_FALSE(device->receive(reply));
    EXPECT_EQ(summariesOf(LogType::RxTimeout), std::vector<std::string>{"RX TIMEOUT"});
    EXPECT_EQ(alertsOf(AlertCategory::ReceiveTimeout), 1);
    EXPECT_EQ(stats().getArrayCount(CommsStatistics::RxTimeouts, 5), 1u);
    EXPECT_EQ(device->getLastPolledAddress(), 0);

    // A reply at another rate arrives with a bad FCS.
    ASSERT_TRUE(device->transmit(poll));
    // The peer sends at 9600 while the adapter listens at 4800, so the frame arrives with a bad
    // FCS; the rate goes back to 4800 before the read.
    peer.setRate(9600);
    peerSends(SDLCFrame(5, true, FrameType::RR, 0, 0));
    peer.setRate(4800);
    EXPECT_FALSE(device->receive(reply));
    EXPECT_EQ(summariesOf(LogType::InvalidFrame), std::vector<std::string>{"INVALID FRAME"});
    std::string text;
    ASSERT_TRUE(alerts.getAlertText(alerts.getCount() - 1, text));
    EXPECT_NE(text.find("INVALID CRC FRAME"), std::string::npos) << text;
    EXPECT_EQ(stats().getArrayCount(CommsStatistics::FramingErrors, 5), 1u);
    // takeLastError returns the code once and then resets it, so the second call gives 0.
    EXPECT_EQ(device->takeLastError(), static_cast<std::uint32_t>(EBADMSG));
    EXPECT_EQ(device->takeLastError(), 0u);

    // The write fails.
    card->line().failNextTransmits(1);
    EXPECT_FALSE(device->transmit(poll));
    EXPECT_EQ(summariesOf(LogType::TxFailure), std::vector<std::string>{"TX FAILURE"});
    EXPECT_EQ(stats().getArrayCount(CommsStatistics::TxFailures, 5), 1u);
    EXPECT_NE(traceText().find("TX; FAILED; FRAME=05 11"), std::string::npos);
    EXPECT_EQ(device->takeLastError(), static_cast<std::uint32_t>(ETIMEDOUT));

    // An aborted reply is a read failure that leaves the poll awaited.
    ASSERT_TRUE(device->transmit(poll));
    // Unlike a timeout, an aborted reply leaves the last polled address at 5 and sets EIO.
    card->line().abortNext(1);
    peerSends(SDLCFrame(5, true, FrameType::INFO, 0, 0, ByteSequence{1, 2, 3, 4}));
    EXPECT_FALSE(device->receive(reply));
    EXPECT_EQ(summariesOf(LogType::RxFailure), std::vector<std::string>{"RX FAILURE"});
    EXPECT_EQ(stats().getArrayCount(CommsStatistics::RxFailures, 5), 1u);
    EXPECT_EQ(device->getLastPolledAddress(), 5);
    EXPECT_EQ(device->takeLastError(), static_cast<std::uint32_t>(EIO));
}

// The peer runs at 2400, so the adapter hears it only once its own new rate takes effect.
TEST_F(SL3612SccDeviceTest, RateChangeReopensAtTheNextTransfer)
{
    insertCard(2400);
    auto device = make(12);
    // setBaudRate succeeds but leaves the DCB at 4800; the new rate is written only at the next
    // transfer, which also clears the pending flag.
    EXPECT_TRUE(device->setBaudRate(2400));
    EXPECT_EQ(win::deviceState("SeaMAC0").dcb.BaudRate, 4800u);
    ASSERT_TRUE(device->transmit(SDLCFrame(5, true, FrameType::RR, 0, 0)));
    EXPECT_EQ(win::deviceState("SeaMAC0").dcb.BaudRate, 2400u);
    // The transmit wait at 2400 is 330 ms.
    EXPECT_EQ(device->transmitWaitMs(), 330u);
    EXPECT_FALSE(device->isRateChangePending());
}

TEST_F(SL3612SccDeviceTest, MonitorReadsEveryFrameAndReportsBadOnes)
{
    insertCard();
    // Profile 13 is read with snoop, which takes every frame from the line and returns false when
    // none is waiting.
    auto device = make(13);
    SDLCFrame frame;
    EXPECT_FALSE(device->snoop(frame, false));

    peerSends(SDLCFrame(5, true, FrameType::RR, 0, 0));
    ASSERT_TRUE(device->snoop(frame, false));
    EXPECT_EQ(stats().getArrayCount(CommsStatistics::Received, 5), 1u);
    peerSends(SDLCFrame(255, false, FrameType::UI, 0, 0, ByteSequence{1}));
    ASSERT_TRUE(device->snoop(frame, false));
    // A frame from address 255 is read but not counted under that address.
    EXPECT_EQ(stats().getArrayCount(CommsStatistics::Received, 255), 0u);

    struct Case {
        const char* what;
        std::function<void()> fault;
        LogType type;
        const char* alert;
    };
    // Each fault is injected just before a frame is sent; the last alert must name the error, and
    // both faults are counted under address 0 rather than the frame's address 5.
    const Case cases[] = {
        {"bad FCS", [this] { card->line().damageNext(1); }, LogType::InvalidFrame,
         "INVALID FRAME - ERROR_CRC"},
        {"aborted", [this] { card->line().abortNext(1); }, LogType::RxFailure,
         "RX FAILURE - ERROR_IO_DEVICE"},
    };
    for (const Case& c : cases) {
        c.fault();
        peerSends(SDLCFrame(5, true, FrameType::INFO, 0, 0, ByteSequence{1, 2, 3, 4}));
        EXPECT_FALSE(device->snoop(frame, false)) << c.what;
        ASSERT_FALSE(summariesOf(c.type).empty()) << c.what;
        std::string text;
        ASSERT_TRUE(alerts.getAlertText(alerts.getCount() - 1, text));
        EXPECT_NE(text.find(c.alert), std::string::npos) << c.what << ": " << text;
    }
    EXPECT_EQ(stats().getArrayCount(CommsStatistics::FramingErrors, 0), 1u);
    EXPECT_EQ(stats().getArrayCount(CommsStatistics::RxFailures, 0), 1u);

    // A frame longer than the read buffer.
    std::vector<std::uint8_t> huge(6000, 0x55);
    huge[0] = 5;
    huge[1] = 0x10;
    ASSERT_EQ(peer.transmit(huge), vline::TransmitResult::Sent);
    EXPECT_FALSE(device->snoop(frame, false));
    std::string text;
    ASSERT_TRUE(alerts.getAlertText(alerts.getCount() - 1, text));
    EXPECT_NE(text.find("RX FAILURE - ERROR_MORE_DATA"), std::string::npos) << text;

    // A frame that reads whole but does not parse.
    std::vector<std::uint8_t> tooLong(72, 1);
    tooLong[0] = 5;
    tooLong[1] = 0x10;
    ASSERT_EQ(peer.transmit(tooLong), vline::TransmitResult::Sent);
    EXPECT_FALSE(device->snoop(frame, false));
    ASSERT_TRUE(alerts.getAlertText(alerts.getCount() - 1, text));
    EXPECT_NE(text.find("INVALID FRAME - frame.isNotValid()"), std::string::npos) << text;
}

}  // namespace
