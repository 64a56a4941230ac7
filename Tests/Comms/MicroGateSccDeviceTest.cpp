#include "AdapterFixture.h"

#include <cstring>

#include "Comms/Adapters/MicroGateSccDevice.h"
#include "Platform/Clock.h"
#include "Support/WaitFor.h"
#include "Utility/VirtualLine/LinesFile.h"
#include "Utility/VirtualLine/VirtualLinePort.h"

namespace {

using namespace adaptertest;

std::uint32_t u32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0] | p[1] << 8 | p[2] << 16 | p[3] << 24);
}

std::vector<std::uint8_t> bytesOf(const SDLCFrame& frame)
{
    const ByteSequence bytes = frame.getBytes(false);
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

// A Microgate port on a virtual line, with a station (a bare line port) on the same line.
class MicroGateTest : public AdapterFixture {
protected:
    vline::LinesFile lines;
    std::shared_ptr<mgsl::SerialApi> api;
    vline::VirtualLinePort station;

    MicroGateTest()
    {
        lines.setLinesRoot(folder.path() / "lines");
        lines.add({vline::VendorKind::Microgate, 1, "", "A"});
        lines.add({vline::VendorKind::Microgate, 2, "", "A"});
        api = std::make_shared<mgsl::SerialApi>(lines, nullptr, vline::Delivery::Instant);
        vline::PortOptions options;
        options.delivery = vline::Delivery::Instant;
        options.rate = vline::kAnyRate;
        EXPECT_EQ(station.attach(folder.path() / "lines" / "A", "station", options),
                  vline::AttachResult::Attached);
    }

    std::unique_ptr<MicroGateSccDevice> make(LinkProfile profile, std::uint32_t port = 1)
    {
        auto device = std::make_unique<MicroGateSccDevice>(services, api, 9600, port);
        device->setWaits(50, 165);
        device->setLinkMode(profile);
        device->reopen(profile);
        return device;
    }

    // Calls receive until it gives a frame (a reply takes two or three calls).
    static bool receiveFrame(MicroGateSccDevice& device, SDLCFrame& frame, int calls = 40)
    {
        for (int i = 0; i < calls; ++i) {
            if (device.receive(frame)) {
                return true;
            }
        }
        return false;
    }

    // What the station heard next.
    std::vector<std::uint8_t> heard()
    {
        vline::LineFrame frame;
        EXPECT_TRUE(station.receive(frame, 5000));
        return frame.bytes;
    }

    // The category of the last alert, found through the category filter.
    AlertCategory lastAlertCategory()
    {
        const std::int32_t all = alerts.getCount();
        for (int c = 0; c < kAlertCategoryCount; ++c) {
            const auto category = static_cast<AlertCategory>(c);
            alerts.setCategoryFilter(category, false);
            const bool dropped = alerts.getCount() < all;
            alerts.setCategoryFilter(category, true);
            if (dropped) {
                return category;
            }
        }
        return AlertCategory::None;
    }

    std::uint32_t count(CommsStatistics::Array array, int address)
    {
        return stats().getArrayCount(array, address);
    }
};

TEST_F(MicroGateTest, ProfilesSetTheLineAsTabled)
{
    struct Case {
        LinkProfile profile;
        std::uint16_t clockFlags;
        std::uint32_t optionTwenty;
        std::uint32_t interface;
        std::uint8_t signals;  // starting from none
        std::uint32_t idle;
        std::uint8_t encoding;
        bool addressCheck;
        bool echoFilter;
        bool rxTimeoutsNotReported;
        std::uint8_t preamble;
    };
    const Case cases[] = {
        {10, 0x0580, 0, 3, 0x00, 6, 3, true, true, false, 1},
        {0, 0x0000, 0, 1, 0x00, 0, 0, false, false, true, 1},
        {1, 0x0A00, 1, 1, 0xA0, 0, 0, false, false, true, 1},
        {2, 0x0180, 0, 1, 0x80, 0, 3, true, false, false, 2},
        {6, 0x0A00, 1, 1, 0xA0, 6, 3, true, false, false, 1},
        {9, 0x0A80, 1, 1, 0x00, 6, 3, true, false, false, 1},
        {12, 0x0980, 0, 3, 0x00, 6, 3, true, true, false, 1},
        {13, 0x0580, 0, 3, 0x00, 6, 3, true, true, false, 1},
    };
    for (const Case& test : cases) {
        auto device = make(test.profile);
        const MicroGateSccDevice::Settings s = device->settings();
        EXPECT_EQ(s.profile, test.profile);
        EXPECT_EQ(s.clockFlags, test.clockFlags) << test.profile;
        EXPECT_EQ(s.addressCheck, test.addressCheck) << test.profile;
        EXPECT_EQ(s.echoFilter, test.echoFilter) << test.profile;
        EXPECT_EQ(s.rxTimeoutsNotReported, test.rxTimeoutsNotReported) << test.profile;
        ASSERT_TRUE(device->isReady());

        mgsl::SerialApi::PortState port;
        ASSERT_TRUE(api->portState(1, port));
        EXPECT_EQ(port.optionTwenty, test.optionTwenty) << test.profile;
        EXPECT_EQ(port.interface, test.interface) << test.profile;
        EXPECT_EQ(port.serialSignals, test.signals) << test.profile;
        EXPECT_EQ(port.idleMode, test.idle) << test.profile;
        EXPECT_TRUE(port.transmitterOn && port.receiverOn);
        EXPECT_EQ(u32(port.params + mgsl::kParamMode), 2u);
        EXPECT_EQ(port.params[mgsl::kParamFlags] | port.params[mgsl::kParamFlags + 1] << 8,
                  test.clockFlags);
        EXPECT_EQ(port.params[mgsl::kParamEncoding], test.encoding) << test.profile;
        EXPECT_EQ(u32(port.params + mgsl::kParamRate), 9600u);
        EXPECT_EQ(port.params[mgsl::kParamAddressFilter], 0xFF);
        EXPECT_EQ(port.params[mgsl::kParamCrcType], 1);
        EXPECT_EQ(port.params[mgsl::kParamPreambleLength], test.preamble) << test.profile;
        EXPECT_EQ(port.params[mgsl::kParamPreamble], 2);
    }

    // A profile above 14 is recorded and changes nothing else.
    auto device = make(12);
    device->setLinkMode(200);
    EXPECT_EQ(device->settings().profile, 200);
    EXPECT_EQ(device->settings().clockFlags, 0x0980);
}

TEST_F(MicroGateTest, OpenReadyAndClose)
{
    auto absent = std::make_unique<MicroGateSccDevice>(services, api, 4800, 9);
    EXPECT_FALSE(absent->isOpen());
    EXPECT_EQ(absent->getDeviceType(), SccDeviceMicroGate);
    EXPECT_TRUE(absent->supportsLinkModes());
    EXPECT_EQ(absent->takeLastError(), 0u);

    auto device = std::make_unique<MicroGateSccDevice>(services, api, 4800, 1);
    EXPECT_TRUE(device->isOpen());
    EXPECT_FALSE(device->isReady());
    SDLCFrame frame(5, true, FrameType::RR, 0, 0);
    EXPECT_FALSE(device->transmit(frame)) << "frames wait for the first reopen";
    EXPECT_FALSE(device->receive(frame));

    // A second adapter on the same port (a probe) finds it held.
    EXPECT_FALSE(MicroGateSccDevice(services, api, 4800, 1).isOpen());

    device->reopen(10);
    EXPECT_TRUE(device->isReady());
    device->close();
    EXPECT_FALSE(device->isReady());
    EXPECT_TRUE(device->isOpen()) << "isOpen keeps the outcome of the last open";
    EXPECT_FALSE(device->transmit(frame));

    // The destructor lets the port go, so a probing adapter never keeps it.
    {
        MicroGateSccDevice probe(services, api, 4800, 2);
        EXPECT_TRUE(probe.isOpen());
    }
    EXPECT_TRUE(MicroGateSccDevice(services, api, 4800, 2).isOpen());

    EXPECT_EQ(MicroGateSccDevice::enumeratePorts(*api), (std::vector<std::uint32_t>{1, 2}));
}

TEST_F(MicroGateTest, APollAndItsReplyAreTracedAndCountedAndTheEchoIsDropped)
{
    auto device = make(12);
    const SDLCFrame poll(5, true, FrameType::RR, 0, 0);
    ASSERT_TRUE(device->transmit(poll));
    EXPECT_EQ(heard(), bytesOf(poll));
    EXPECT_EQ(device->getLastPolledAddress(), 5);
    EXPECT_EQ(count(CommsStatistics::Transmitted, 5), 1u);
    EXPECT_EQ(stats().getTxCount(), 1u);

    // The two-wire line brings the poll back first; it is dropped without a word.
    const SDLCFrame reply(5, true, FrameType::RR, 2, 0);
    station.transmit(bytesOf(reply));
    SDLCFrame got;
    ASSERT_TRUE(receiveFrame(*device, got));
    EXPECT_EQ(bytesOf(got), bytesOf(reply));
    EXPECT_EQ(count(CommsStatistics::Received, 5), 1u);
    EXPECT_EQ(stats().getRxCount(), 1u);
    EXPECT_EQ(count(CommsStatistics::Errors, 5), 0u);
    EXPECT_TRUE(records().empty());
    const std::string text = traceText();
    EXPECT_NE(text.find("TX"), std::string::npos) << text;
    EXPECT_NE(text.find("RX"), std::string::npos) << text;

    // A good reply from another station counts against the one polled.
    ASSERT_TRUE(device->transmit(poll));
    heard();
    station.transmit(bytesOf(SDLCFrame(6, true, FrameType::RR, 0, 0)));
    ASSERT_TRUE(receiveFrame(*device, got));
    EXPECT_EQ(count(CommsStatistics::Errors, 5), 1u);
}

// Before any mode has chosen a profile, a port is set up with the resting one in full: the
// first reopen puts it on the two-wire line with its echo filter on.
TEST_F(MicroGateTest, ANewPortIsSetUpWithTheRestingProfile)
{
    MicroGateSccDevice device(services, api, 9600, 1);
    const MicroGateSccDevice::Settings s = device.settings();
    EXPECT_EQ(s.profile, kRestingLinkProfile);
    EXPECT_EQ(s.clockFlags, 0x0580);
    EXPECT_EQ(s.interface, mgsl::kInterfaceTwoWire);
    EXPECT_EQ(s.idleMode, 6u);
    EXPECT_EQ(s.encoding, 3);
    EXPECT_TRUE(s.addressCheck);
    EXPECT_TRUE(s.echoFilter);
    EXPECT_FALSE(s.rxTimeoutsNotReported);
    EXPECT_EQ(s.preambleLength, 1);

    device.setWaits(50, MicroGateSccDevice::kTransmitWaitMs);
    device.reopen(0);  // the argument is not what counts
    const SDLCFrame snrm(5, true, FrameType::SNRM, 0, 0);
    ASSERT_TRUE(device.transmit(snrm));
    heard();
    const SDLCFrame ua(5, true, FrameType::UA, 0, 0);
    station.transmit(bytesOf(ua));
    SDLCFrame got;
    ASSERT_TRUE(receiveFrame(device, got));
    EXPECT_EQ(got.getType(), FrameType::UA) << "the SNRM's echo is not taken for the answer";
}

// The reply waits behind the echo of its poll: one look finds it, however late it comes (a
// polling thread held back on a busy machine looks once before its reply time-out).
TEST_F(MicroGateTest, AReplyBehindTheEchoOfItsPollComesWithOneCall)
{
    auto device = make(12);
    const SDLCFrame poll(5, true, FrameType::RR, 0, 0);
    const SDLCFrame reply(5, true, FrameType::RR, 2, 0);
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(device->transmit(poll));
        heard();
        station.transmit(bytesOf(reply));
        SDLCFrame got;
        ASSERT_TRUE(device->receive(got)) << round;
        EXPECT_EQ(bytesOf(got), bytesOf(reply));
        EXPECT_FALSE(device->isEchoPending());
    }
    EXPECT_EQ(stats().getRxCount(), 3u);
}

// A frame that completes the receive request just as the wait for it ends is read, not dropped.
// The wait here is only a look, so the frame mostly comes while the request is being ended.
TEST_F(MicroGateTest, AFrameThatCompletesTheRequestAsItsWaitEndsIsReceived)
{
    auto device = make(0);  // no echo on this line
    device->setWaits(0, MicroGateSccDevice::kTransmitWaitMs);
    for (std::uint8_t n = 0; n < 50; ++n) {
        SDLCFrame got;
        EXPECT_FALSE(device->receive(got)) << "nothing yet: the request is left pending";
        const SDLCFrame sent(5, true, FrameType::INFO, 0, 0, ByteSequence{n});
        station.transmit(bytesOf(sent));
        ASSERT_TRUE(device->receive(got)) << int(n);
        EXPECT_EQ(bytesOf(got), bytesOf(sent));
    }
}

// A frame that comes between a transmission and its echo is received as it is, and the echo
// that follows it is still known for an echo.
TEST_F(MicroGateTest, AFrameAheadOfTheEchoIsReceivedAndTheEchoStillDropped)
{
    auto device = make(12);
    const SDLCFrame poll(5, true, FrameType::RR, 0, 0);
    const SDLCFrame stray(6, true, FrameType::RR, 0, 0);
    const SDLCFrame reply(5, true, FrameType::RR, 0, 0);  // the same bytes as the poll
    // The line's own echo is held back; the station brings it after the stray frame.
    api->linePort(1)->dropNext(1);
    ASSERT_TRUE(device->transmit(poll));
    heard();
    EXPECT_TRUE(device->isEchoPending());
    station.transmit(bytesOf(stray));
    station.transmit(bytesOf(poll));
    station.transmit(bytesOf(reply));

    SDLCFrame got;
    ASSERT_TRUE(receiveFrame(*device, got));
    EXPECT_EQ(bytesOf(got), bytesOf(stray));
    EXPECT_TRUE(device->isEchoPending()) << "the stray frame was on the line before the poll";
    ASSERT_TRUE(receiveFrame(*device, got));
    EXPECT_EQ(bytesOf(got), bytesOf(reply));
    EXPECT_FALSE(device->isEchoPending());
    EXPECT_EQ(stats().getRxCount(), 2u);
    EXPECT_TRUE(records().empty());
}

// Echoes come back in the order their frames went: an echo of a later frame means those of the
// earlier ones were lost, and an echo that never comes is forgotten once the line has been quiet
// for longer than a frame can take. Either way a frame of the same bytes is then the peer's.
TEST_F(MicroGateTest, LostEchoesAreForgottenByOrderOrOnAQuietLine)
{
    platform::ScopedFakeTicks ticks(1000u);
    auto device = make(12);
    const SDLCFrame first(5, true, FrameType::RR, 0, 0);
    const SDLCFrame second(6, true, FrameType::RR, 0, 0);
    SDLCFrame got;

    api->linePort(1)->dropNext(1);
    ASSERT_TRUE(device->transmit(first));
    heard();
    ASSERT_TRUE(device->transmit(second));
    heard();
    EXPECT_EQ(device->pendingEchoes(), 2u);
    for (int call = 0; call < 8 && device->pendingEchoes() > 0; ++call)
        EXPECT_FALSE(device->receive(got));  // the second's echo
    EXPECT_EQ(device->pendingEchoes(), 0u);
    station.transmit(bytesOf(first));
    ASSERT_TRUE(receiveFrame(*device, got));
    EXPECT_EQ(bytesOf(got), bytesOf(first));

    api->linePort(1)->dropNext(1);
    ASSERT_TRUE(device->transmit(first));
    heard();
    EXPECT_FALSE(receiveFrame(*device, got, 4));
    EXPECT_TRUE(device->isEchoPending()) << "the line was quiet, but not for long enough";
    ticks.fake.advance(MicroGateSccDevice::kTransmitWaitMs + 1);
    EXPECT_FALSE(receiveFrame(*device, got, 4));
    EXPECT_FALSE(device->isEchoPending());
    station.transmit(bytesOf(first));
    ASSERT_TRUE(receiveFrame(*device, got));
    EXPECT_EQ(bytesOf(got), bytesOf(first));
}

TEST_F(MicroGateTest, EachReceiveFailureIsReportedInFourPlaces)
{
    struct Case {
        const char* what;
        std::function<void(MicroGateSccDevice&)> cause;
        const char* trace;
        LogType type;
        const char* summary;
        AlertCategory category;
        CommsStatistics::Array counted;
    };
    const Case cases[] = {
        {"time-out", [](MicroGateSccDevice&) {}, "RX; TIMEOUT; FRAME=", LogType::RxTimeout,
         "RX TIMEOUT", AlertCategory::ReceiveTimeout, CommsStatistics::RxTimeouts},
        {"bad check sequence",
         [this](MicroGateSccDevice&) {
             api->linePort(1)->damageNext(1);
             station.transmit(std::vector<std::uint8_t>{0x05, 0x11});
         },
         "RX; FAILED; FRAME=05 11", LogType::RxFailure, "RX FAILURE", AlertCategory::ReceiveFailure,
         CommsStatistics::FramingErrors},
        {"invalid frame",
         [this](MicroGateSccDevice&) { station.transmit(std::vector<std::uint8_t>{0x05}); },
         "RX; INVALID; FRAME=", LogType::InvalidFrame, "INVALID FRAME", AlertCategory::InvalidFrame,
         CommsStatistics::FramingErrors},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        eventLog.clear();
        stats().reset();
        auto device = make(12);
        ASSERT_TRUE(device->transmit(SDLCFrame(5, true, FrameType::RR, 0, 0)));
        heard();
        SDLCFrame echo;
        test.cause(*device);
        SDLCFrame got;
        EXPECT_FALSE(receiveFrame(*device, got, 8));
        const auto entries = records();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0]->getType(), test.type);
        EXPECT_EQ(entries[0]->getSummaryText(), test.summary);
        EXPECT_EQ(lastAlertCategory(), test.category);
        EXPECT_EQ(alerts.getSequenceNumber(alerts.getCount() - 1), entries[0]->getSequenceNumber());
        EXPECT_EQ(count(CommsStatistics::Errors, 5), 1u);
        EXPECT_EQ(count(test.counted, 5), 1u);
        EXPECT_EQ(device->getLastPolledAddress(), 0);
        EXPECT_NE(traceText().find(test.trace), std::string::npos) << traceText();
        alerts.clear();
    }
}

TEST_F(MicroGateTest, TimeOutsGoUnreportedWithoutAPollOrInTheLapbProfiles)
{
    for (LinkProfile profile : {0, 12}) {
        auto device = make(profile);
        if (profile == 0) {
            ASSERT_TRUE(device->transmit(SDLCFrame(5, true, FrameType::RR, 0, 0)));
            heard();
        }
        SDLCFrame got;
        EXPECT_FALSE(receiveFrame(*device, got, 4));
        EXPECT_TRUE(records().empty()) << profile;
    }
}

TEST_F(MicroGateTest, MonitorReadsCountFailuresInTheTotalAndPassBroadcastsUncounted)
{
    auto device = make(10);
    station.transmit(bytesOf(SDLCFrame(255, false, FrameType::UI, 0, 0, ByteSequence{1})));
    SDLCFrame got;
    bool seen = false;
    for (int i = 0; i < 40 && !seen; ++i) {
        seen = device->snoop(got, false);
    }
    ASSERT_TRUE(seen);
    EXPECT_EQ(stats().getRxCount(), 0u);

    api->linePort(1)->damageNext(1);
    station.transmit(std::vector<std::uint8_t>{0x07, 0x11});
    for (int i = 0; i < 8; ++i) {
        device->snoop(got, false);
    }
    ASSERT_EQ(records().size(), 1u);
    EXPECT_EQ(records()[0]->getType(), LogType::RxFailure);
    EXPECT_EQ(count(CommsStatistics::FramingErrors, 0), 1u);
    EXPECT_EQ(count(CommsStatistics::Errors, 0), 0u);
}

TEST_F(MicroGateTest, ATransmitTheCardRefusesIsATxFailure)
{
    auto device = make(12);
    api->linePort(1)->failNextTransmits(1);
    EXPECT_FALSE(device->transmit(SDLCFrame(5, true, FrameType::RR, 0, 0)));
    const auto entries = records();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]->getType(), LogType::TxFailure);
    EXPECT_EQ(entries[0]->getSummaryText(), "TX FAILURE");
    EXPECT_EQ(lastAlertCategory(), AlertCategory::TransmitFailure);
    EXPECT_EQ(count(CommsStatistics::TxFailures, 5), 1u);
    EXPECT_NE(traceText().find("TX; FAILURE; FRAME=05 11"), std::string::npos) << traceText();
}

TEST_F(MicroGateTest, ATransmissionThatOutlastsTheWaitIsATxTimeout)
{
    platform::ScopedFakeTicks ticks(0);  // the line's time stands still: the frame never ends
    api = std::make_shared<mgsl::SerialApi>(lines, nullptr, vline::Delivery::Timed);
    auto device = make(12);
    device->setWaits(50, 1);
    EXPECT_FALSE(device->transmit(SDLCFrame(5, true, FrameType::RR, 0, 0)));
    const auto entries = records();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]->getSummaryText(), "TX TIMEOUT");
    EXPECT_EQ(entries[0]->getType(), LogType::TxFailure);
    EXPECT_EQ(count(CommsStatistics::TxFailures, 5), 1u);
    EXPECT_NE(traceText().find("TX; TIMEOUT; FRAME=05 11"), std::string::npos);
    // Cancelled before or while it went out: nothing whole reaches the line.
    vline::LineFrame frame;
    if (station.receive(frame, 200)) {
        EXPECT_TRUE(frame.aborted);
    }
}

// A station held up in the middle of a transmission (its process stopped and continued) finds
// the transmit wait over although the frame goes out. Whether the cancel finds the frame gone
// whole or cannot stop it any more, the echo of that frame is its own, not the peer's: the
// peer's frame of the same bytes that follows is the one received.
TEST_F(MicroGateTest, AFrameThatGoesOutAfterTheTransmitWaitStillHasItsEchoDropped)
{
    struct Case {
        const char* what;
        bool cancelTooLate;  // else the cancel misses the frame, which goes on to its end
        bool transmitted;
    };
    const Case cases[] = {
        {"gone whole when the cancel came", true, true},
        {"still going out after the cancel", false, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        eventLog.clear();
        stats().reset();
        platform::ScopedFakeTicks ticks(0);  // the frame's time passes only when the test says
        api = std::make_shared<mgsl::SerialApi>(lines, nullptr, vline::Delivery::Timed);
        auto device = make(13);
        device->setWaits(50, 1);
        vline::VirtualLinePort& port = *api->linePort(1);
        if (test.cancelTooLate) {
            port.cancelTooLateNext(1);
        } else {
            port.missNextCancels(1);
        }
        const SDLCFrame answer(5, true, FrameType::RR, 0, 0);

        EXPECT_EQ(device->transmit(answer), test.transmitted);
        EXPECT_EQ(device->pendingEchoes(), 1u);
        EXPECT_EQ(count(CommsStatistics::Transmitted, 5), test.transmitted ? 1u : 0u);
        EXPECT_EQ(count(CommsStatistics::TxFailures, 5), test.transmitted ? 0u : 1u);
        EXPECT_EQ(records().size(), test.transmitted ? 0u : 1u);
        EXPECT_EQ(traceText().find("TX; TIMEOUT") == std::string::npos, test.transmitted);
        if (!test.transmitted) {
            ticks.fake.advance(10);  // (2 + 4) bytes at 9600 bit/s: 5 ms
        }
        vline::LineFrame frame;
        ASSERT_TRUE(station.receive(frame, 10000));
        EXPECT_TRUE(frame.fcsGood) << "the frame went out whole";

        // The echo waits at the port; the station answers with the same bytes.
        const auto buffered = [this](std::size_t frames) {
            return testsupport::waitFor([&] {
                mgsl::SerialApi::PortState state;
                return api->portState(1, state) && state.bufferedFrames == frames;
            });
        };
        ASSERT_TRUE(buffered(1));
        station.transmit(bytesOf(answer));
        ASSERT_TRUE(buffered(2));
        SDLCFrame got;
        ASSERT_TRUE(receiveFrame(*device, got));
        EXPECT_EQ(bytesOf(got), bytesOf(answer));
        EXPECT_TRUE(buffered(0)) << "the echo was taken for the station's frame";
        EXPECT_FALSE(device->isEchoPending());
        EXPECT_EQ(stats().getRxCount(), 1u);
        device.reset();
    }
}

TEST_F(MicroGateTest, ARateChangeReopensThePortBeforeTheNextTransmission)
{
    auto device = make(12);
    EXPECT_TRUE(device->setBaudRate(2400));
    mgsl::SerialApi::PortState port;
    ASSERT_TRUE(api->portState(1, port));
    EXPECT_EQ(u32(port.params + mgsl::kParamRate), 9600u);
    ASSERT_TRUE(device->transmit(SDLCFrame(5, true, FrameType::RR, 0, 0)));
    ASSERT_TRUE(api->portState(1, port));
    EXPECT_EQ(u32(port.params + mgsl::kParamRate), 2400u);
    EXPECT_EQ(device->settings().transmitWaitMs, 330u);
    EXPECT_EQ(device->settings().profile, 12);
    vline::LineFrame frame;
    ASSERT_TRUE(station.receive(frame, 5000));
    EXPECT_EQ(frame.rate, 2400u);
}

std::string traceLine(const char* time, const SDLCFrame& frame, bool transmitted)
{
    return std::string(time) + ";" + frame.traceText(transmitted ? " TX; " : " RX; ") + "\n";
}

TEST_F(MicroGateTest, ReplayedFramesAreAccountedByDirection)
{
    loadReplay(traceLine("09:00:00.10", SDLCFrame(7, true, FrameType::RR, 0, 0), true) +
               traceLine("09:00:00.20", SDLCFrame(7, true, FrameType::RR, 0, 0), true) +
               "09:00:00.30; RX; TIMEOUT; FRAME=07 11;\n" +
               traceLine("09:00:00.40", SDLCFrame(7, true, FrameType::RR, 1, 0), false) +
               traceLine("09:00:00.50", SDLCFrame(7, true, FrameType::RR, 1, 0), false) +
               traceLine("09:00:00.60", SDLCFrame(255, true, FrameType::SNRM, 0, 0), true));
    auto device = make(12);
    device->setReplayMode(true);
    SDLCFrame frame;
    EXPECT_TRUE(device->snoop(frame, true));
    EXPECT_EQ(device->getLastPolledAddress(), 7);
    EXPECT_EQ(count(CommsStatistics::Transmitted, 7), 1u);
    EXPECT_TRUE(device->snoop(frame, true));
    EXPECT_EQ(count(CommsStatistics::Errors, 7), 1u) << "a second command without a reply";
    EXPECT_FALSE(device->snoop(frame, true));
    EXPECT_EQ(count(CommsStatistics::Errors, 7), 2u) << "a failed frame is charged";
    EXPECT_TRUE(device->snoop(frame, true));
    EXPECT_EQ(count(CommsStatistics::Received, 7), 1u);
    EXPECT_TRUE(device->snoop(frame, true)) << frame.describe(true);
    EXPECT_EQ(count(CommsStatistics::Errors, 7), 2u)
        << "two replies in a row are no error when exchanges start with a command";
    EXPECT_EQ(count(CommsStatistics::Received, 7), 2u);
    EXPECT_TRUE(device->snoop(frame, true));
    EXPECT_EQ(device->getLastPolledAddress(), 0);
    EXPECT_EQ(count(CommsStatistics::Transmitted, 255), 0u);
    EXPECT_TRUE(device->isReplayFinished());
    ASSERT_EQ(records().size(), 1u);
    EXPECT_EQ(records()[0]->getType(), LogType::RxTimeout);
}

}  // namespace
