/*
 * Tests an HD717 adapter against a fake card library. The fixture registers the library's entry
 * points with a fake module loader, attaches simulated cards whose ports sit on a virtual line
 * shared with a peer station, and builds adapters from that loader. The tests drive transmit,
 * receive and snoop, then check the card's programmed state, library reference and load counts,
 * statistics, log records, alerts and trace text. Two port classes stand in for a card's port to
 * model stations that answer at once. The delimiting tests feed bytes straight into the adapter
 * and compare its frame cuts with a plain FCS rule.
 */
#include "Comms/Adapters/HD717SccDevice.h"

#include <gtest/gtest.h>

#include <random>
#include <utility>

#include "Comms/VendorAdapterFixture.h"
#include "Platform/ModuleLoader.h"
#include "Utility/Checksums.h"
#include "Utility/TextHelpers.h"

namespace {

using adaptertest::VendorAdapterFixture;
namespace hd717 = platform::hd717;

// Every adapter built here loads the card library through loader, so the tests can read its
// reference and load counts. The library is registered in the constructor, before any test builds
// an adapter.
class HD717SccDeviceTest : public VendorAdapterFixture {
protected:
    HD717SccDeviceTest() { loader.add(hd717::kLibraryFileName, hd717::entryPoints()); }

    // Card 0 on the test's line, reporting the given type.
    void insertCard(std::uint16_t number = 0, const std::string& type = "HD717")
    {
        hd717::attachCard(number, linePort("card" + std::to_string(number)), type);
    }
    std::unique_ptr<HD717SccDevice> make(std::int32_t rate = 4800)
    {
        return std::make_unique<HD717SccDevice>(services, rate, 16000000, loader);
    }
    // An adapter on card 0 with a peer on the line, its pending rate change applied.
    std::unique_ptr<HD717SccDevice> openWithPeer(std::int32_t rate = 4800)
    {
        // The tests read isOpen straight after make, so the card and peer must be on the line
        // before the adapter is built.
        insertCard();
        attachPeer(static_cast<std::uint32_t>(rate));
        auto device = make(rate);
        EXPECT_TRUE(device->isOpen());
        // The first transfer applies the rate change of construction.
        SDLCFrame frame;
        // The snoop's result is ignored. Its only job is to make the first transfer, which applies
        // the rate change left pending by construction.
        device->snoop(frame, false);
        EXPECT_FALSE(device->isRateChangePending());
        return device;
    }

    platform::FakeModuleLoader loader;
};

// Appends the FCS high byte first, then the low byte, which is the order plainCuts reads it back.
// For example, an FCS of 0x1234 appends 0x12 then 0x34.
ByteSequence withFcs(ByteSequence bytes)
{
    const std::uint32_t fcs = calculateFcsOfBytes(bytes);
    bytes.append(static_cast<std::uint8_t>(fcs >> 8));
    bytes.append(static_cast<std::uint8_t>(fcs));
    return bytes;
}

// getBytes(true) carries the two FCS bytes at its end, as AnsweringPort relies on. getBytes(false)
// leaves them off and is what the peer hears.
ByteSequence frameBytes(const SDLCFrame& frame)
{
    return frame.getBytes(true);
}

TEST_F(HD717SccDeviceTest, TimeConstantFollowsTheRateAndReachesTheCardAtTheNextTransfer)
{
    struct Case {
        std::int32_t rate;
        std::uint8_t low;
        std::uint32_t txWait;
    };
    // Each adapter is built at 4800, so wr[12] starts at 50, the 4800 low byte. The expected
    // transmit wait doubles to 330 at 2400 but stays at 165 at 9600.
    for (const Case& c : {Case{2400, 102, 330}, Case{4800, 50, 165}, Case{9600, 24, 165}}) {
        insertCard();
        attachPeer(static_cast<std::uint32_t>(c.rate));
        auto device = make(4800);
        ASSERT_TRUE(device->isOpen());
        EXPECT_EQ(hd717::cardState(0).wr[12], 50);
        EXPECT_TRUE(device->setBaudRate(c.rate));
        EXPECT_EQ(device->timeConstantLow(), c.low) << c.rate;
        EXPECT_EQ(device->timeConstantHigh(), 0) << c.rate;
        // Nothing reaches the card before the next transfer.
        EXPECT_EQ(hd717::cardState(0).wr[12], 50) << c.rate;
        EXPECT_TRUE(device->transmit(SDLCFrame(5, true, FrameType::SNRM, 0, 0))) << c.rate;
        EXPECT_EQ(hd717::cardState(0).wr[12], c.low) << c.rate;
        EXPECT_EQ(hd717::cardState(0).wr[13], 0) << c.rate;
        EXPECT_EQ(device->transmitWaitMs(), c.txWait) << c.rate;
        // The card's resulting rate only has to land within 2% (rate / 50) of the requested one.
        EXPECT_NEAR(hd717::cardState(0).rateBps, c.rate, c.rate / 50) << c.rate;
        // Tearing down the device, peer and cards lets the next case insert card 0 again and
        // attach a peer at its own rate.
        device.reset();
        peer.detach();
        hd717::detachCards();
    }
}

TEST_F(HD717SccDeviceTest, OpeningProgramsTheControllerForNrziSdlc)
{
    insertCard();
    auto device = make();
    ASSERT_TRUE(device->isOpen());
    EXPECT_TRUE(device->holdsLibrary());
    const hd717::CardState card = hd717::cardState(0);
    EXPECT_TRUE(card.pclk);
    EXPECT_TRUE(card.rxDma);
    EXPECT_FALSE(card.txDma);
    EXPECT_FALSE(card.driver422);
    EXPECT_TRUE(card.buffers);
    EXPECT_EQ(card.wr7Prime, 0x43);
    EXPECT_EQ(card.wr[3], 0xC9);
    EXPECT_EQ(card.wr[4], 0xA0);
    EXPECT_EQ(card.wr[5], 0x69);
    EXPECT_EQ(card.wr[9], 0x20);
    EXPECT_EQ(card.wr[10], 0xA8);
    EXPECT_EQ(card.wr[11], 0x7E);
    EXPECT_EQ(card.wr[14], 0x27);
    EXPECT_EQ(card.wr[1], 0xE0);
    // The pending rate change stays until the first transfer, which openWithPeer and the
    // first-transmission test both depend on.
    EXPECT_TRUE(device->isRateChangePending());
    EXPECT_FALSE(device->supportsLinkModes());
    // With no link-mode support, setLinkMode refuses any mode.
    EXPECT_FALSE(device->setLinkMode(12));
    EXPECT_EQ(device->getDeviceType(), SccDeviceHD717);
}

TEST_F(HD717SccDeviceTest, CardSearchTakesTheFirstSlotHoldingAnHd717)
{
    struct Case {
        const char* what;
        int slot;  // -1: no card
        const char* type;
        bool found;
        std::uint16_t number;
    };
    // Not-found cases expect card number 1, the same as the slot-1 case, so only isOpen tells them
    // apart. The lower-case case shows the type match ignores case.
    const Case cases[] = {
        {"slot 0", 0, "HD717", true, 0},
        {"slot 1 only", 1, "HD717", true, 1},
        {"type in lower case", 0, "hd717", true, 0},
        {"another card type", 0, "HD800", false, 1},
        {"no card", -1, "", false, 1},
    };
    for (const Case& c : cases) {
        hd717::detachCards();
        if (c.slot >= 0) {
            insertCard(static_cast<std::uint16_t>(c.slot), c.type);
        }
        // Each device is destroyed at the end of its iteration and releases its library reference,
        // which the zero count after the loop checks.
        auto device = make();
        EXPECT_EQ(device->isOpen(), c.found) << c.what;
        EXPECT_EQ(device->cardNumber(), c.number) << c.what;
        // Without a card the library stays bound until the adapter goes.
        EXPECT_TRUE(device->holdsLibrary()) << c.what;
    }
    EXPECT_EQ(loader.references(hd717::kLibraryFileName), 0);
}

TEST_F(HD717SccDeviceTest, MissingLibraryOrEntryPointLeavesTheAdapterClosed)
{
    insertCard();
    platform::FakeModuleLoader empty;
    // An empty loader provides no library, so the adapter never opens and every transfer returns
    // false.
    HD717SccDevice noLibrary(services, 4800, 16000000, empty);
    EXPECT_FALSE(noLibrary.isOpen());
    EXPECT_FALSE(noLibrary.holdsLibrary());
    EXPECT_FALSE(noLibrary.transmit(SDLCFrame(5, true, FrameType::SNRM, 0, 0)));
    SDLCFrame frame;
    EXPECT_FALSE(noLibrary.snoop(frame, false));
    EXPECT_FALSE(noLibrary.receive(frame));

    // One entry point is removed per pass. Only a missing DLL_HDGetCardInformation still lets the
    // adapter open and keep the library. Any other missing name leaves it closed with the
    // reference count back at zero.
    for (const char* name : hd717::kEntryPointNames) {
        auto symbols = hd717::entryPoints();
        symbols.erase(name);
        platform::FakeModuleLoader partial;
        partial.add(hd717::kLibraryFileName, symbols);
        HD717SccDevice device(services, 4800, 16000000, partial);
        const bool unused = std::string(name) == "DLL_HDGetCardInformation";
        EXPECT_EQ(device.isOpen(), unused) << name;
        EXPECT_EQ(device.holdsLibrary(), unused) << name;
        EXPECT_EQ(partial.references(hd717::kLibraryFileName), unused ? 1 : 0) << name;
    }
}

TEST_F(HD717SccDeviceTest, EachAdapterHoldsItsOwnReferenceToTheLibrary)
{
    auto inUse = openWithPeer();
    EXPECT_EQ(loader.references(hd717::kLibraryFileName), 1);
    {
        // The probe of the device menu: it opens the same card and shuts it on its way out.
        HD717SccDevice probe(services, 4800, 16000000, loader);
        EXPECT_TRUE(probe.isOpen());
        // The probe loads its own reference to the same library, and its destructor drops the
        // count back to 1 without cutting off the adapter in use.
        EXPECT_EQ(loader.references(hd717::kLibraryFileName), 2);
    }
    EXPECT_EQ(loader.references(hd717::kLibraryFileName), 1);
    ASSERT_TRUE(inUse->holdsLibrary());
    // The adapter in use still reaches the library: reopened, it works again.
    inUse->reopen(kRestingLinkProfile);
    EXPECT_TRUE(inUse->transmit(SDLCFrame(5, true, FrameType::SNRM, 0, 0)));
    // close gives up the library reference, yet isOpen stays true because it follows the card in
    // the slot, not the library.
    inUse->close();
    EXPECT_FALSE(inUse->holdsLibrary());
    EXPECT_TRUE(inUse->isOpen()) << "the card is still in its slot";
    EXPECT_EQ(loader.references(hd717::kLibraryFileName), 0);
    // Construction, the rate change, the probe and the reopen: each bound it afresh.
    EXPECT_EQ(loader.loads(hd717::kLibraryFileName), 4);
}

TEST_F(HD717SccDeviceTest, PollAndReplyOverTheLine)
{
    auto device = openWithPeer();
    const SDLCFrame snrm(5, true, FrameType::SNRM, 0, 0);
    // Transmitting the poll records 5 as the last polled address, and the reply leaves it
    // unchanged. The peer hears the frame without its FCS.
    ASSERT_TRUE(device->transmit(snrm));
    EXPECT_EQ(device->getLastPolledAddress(), 5);
    EXPECT_EQ(ByteSequence(peerHeard()), snrm.getBytes(false));
    peerSends(SDLCFrame(5, true, FrameType::UA, 0, 0));
    SDLCFrame reply;
    ASSERT_TRUE(device->receive(reply));
    EXPECT_EQ(reply.getType(), FrameType::UA);
    EXPECT_EQ(device->getLastPolledAddress(), 5);
    EXPECT_EQ(stats().getArrayCount(CommsStatistics::Transmitted, 5), 1u);
    EXPECT_EQ(stats().getArrayCount(CommsStatistics::Received, 5), 1u);
    EXPECT_EQ(stats().getArrayCount(CommsStatistics::Errors, 5), 0u);
    EXPECT_TRUE(records().empty());

    // A broadcast is counted but awaits no reply; the silence after it is not reported.
    ASSERT_TRUE(device->transmit(SDLCFrame(255, false, FrameType::UI, 0, 0, ByteSequence{1})));
    // The UI frame to 255 clears the last polled address to 0, so the following receive expects
    // nothing and logs no time-out.
    EXPECT_EQ(device->getLastPolledAddress(), 0);
    EXPECT_EQ(stats().getArrayCount(CommsStatistics::Transmitted, 255), 1u);
    EXPECT_FALSE(device->receive(reply));
    EXPECT_TRUE(records().empty());
}

// A line on which a station answers at once: the card reads its reply together with its own
// frame.
class AnsweringPort : public platform::VendorLinePort {
public:
    explicit AnsweringPort(SDLCFrame reply) : m_reply(std::move(reply)) {}
    void configure(std::int32_t, platform::LineEncoding, bool) override {}
    // Queues two arrivals for one write. The first is the card's own frame, marked own, with the
    // FCS from withFcs at indices count and count + 1. The second is the reply split into its
    // bytes and its final two FCS bytes. A single drain therefore returns both.
    bool transmit(const std::uint8_t* bytes, std::size_t count) override
    {
        platform::LineArrival echo;
        echo.bytes.assign(bytes, bytes + count);
        const ByteSequence wire = withFcs(ByteSequence(bytes, count));
        echo.fcs[0] = wire[count];
        echo.fcs[1] = wire[count + 1];
        echo.own = true;
        m_queue.push_back(echo);
        platform::LineArrival reply;
        const ByteSequence replyWire = m_reply.getBytes(true);
        reply.bytes.assign(replyWire.begin(), replyWire.end() - 2);
        reply.fcs[0] = replyWire[replyWire.size() - 2];
        reply.fcs[1] = replyWire[replyWire.size() - 1];
        m_queue.push_back(reply);
        return true;
    }
    // std::exchange hands over the queue and leaves it empty, so each arrival is drained once.
    std::vector<platform::LineArrival> drain() override { return std::exchange(m_queue, {}); }

private:
    SDLCFrame m_reply;
    std::vector<platform::LineArrival> m_queue;
};

TEST_F(HD717SccDeviceTest, ReplyBytesThatArriveWithTheReadBackAreJoinedByReceive)
{
    // The card's port is this AnsweringPort rather than the virtual line, so no peer is attached.
    hd717::attachCard(0, std::make_shared<AnsweringPort>(SDLCFrame(5, true, FrameType::UA, 0, 0)));
    auto device = make();
    ASSERT_TRUE(device->isOpen());
    ASSERT_TRUE(device->transmit(SDLCFrame(5, true, FrameType::SNRM, 0, 0)));
    // The own-frame echo is not in the buffer: only the reply, FCS included, is left for receive
    // to parse.
    EXPECT_EQ(device->receivedBytes(), SDLCFrame(5, true, FrameType::UA, 0, 0).getBytes(true))
        << "the reply waits for receive";
    SDLCFrame reply;
    ASSERT_TRUE(device->receive(reply));
    EXPECT_EQ(reply.getType(), FrameType::UA);
    EXPECT_TRUE(records().empty());
}

// A card's port on the virtual line with a station that answers at once: by the time the card
// library's write returns, the answer is on the line right behind the frame.
class StationAnsweringAtOnce : public platform::VendorLinePort {
public:
    StationAnsweringAtOnce(std::shared_ptr<VirtualLineVendorPort> card,
                           vline::VirtualLinePort& station, SDLCFrame answer)
        : m_card(std::move(card)),
          m_station(station),
          m_answer(answer.getBytes(false))
    {
    }
    // Configuration and draining go straight to the card's own virtual-line port, so the adapter
    // reads the real line.
    void configure(std::int32_t rate, platform::LineEncoding encoding, bool hearsItself) override
    {
        m_card->configure(rate, encoding, hearsItself);
    }
    bool transmit(const std::uint8_t* bytes, std::size_t count) override
    {
        // The station answers only if the card's write succeeded and the station heard a frame
        // with a good FCS within the wait. It answers before this write returns. The answer is
        // held without FCS, like other frames put on the line.
        const bool sent = m_card->transmit(bytes, count);
        vline::LineFrame heard;
        if (sent && m_station.receive(heard, 10000) && heard.fcsGood) {
            m_station.transmit(m_answer.data(), m_answer.size());
        }
        return sent;
    }
    std::vector<platform::LineArrival> drain() override { return m_card->drain(); }

private:
    std::shared_ptr<VirtualLineVendorPort> m_card;
    vline::VirtualLinePort& m_station;
    ByteSequence m_answer;
};

// The first transmission after start-up reopens the card for its rate. On a line where the
// library's write returns only once the frame has gone out (the virtual line in timed delivery),
// the card still reads its own frame back, ahead of a station that answers at once.
TEST_F(HD717SccDeviceTest, TheFirstTransmissionAfterStartUpReadsItsOwnFrameBackBeforeTheAnswer)
{
    attachPeer();
    const SDLCFrame snrm(2, true, FrameType::SNRM, 0, 0);
    const SDLCFrame ua(2, true, FrameType::UA, 0, 0);
    hd717::attachCard(
        0,
        std::make_shared<StationAnsweringAtOnce>(
            VirtualLineVendorPort::attach(line.path(), "card0", vline::Delivery::Timed), peer, ua));
    auto device = make();
    ASSERT_TRUE(device->isRateChangePending());
    EXPECT_TRUE(device->transmit(snrm)) << traceText();
    // No TX error record and no TxErrors count show that the card's own frame was read back ahead
    // of the answer.
    EXPECT_TRUE(summariesOf(LogType::TxError).empty());
    EXPECT_EQ(stats().getArrayCount(CommsStatistics::TxErrors, 2), 0u);
    SDLCFrame reply;
    ASSERT_TRUE(device->receive(reply)) << traceText();
    EXPECT_EQ(reply.getBytes(true), frameBytes(ua));
}

TEST_F(HD717SccDeviceTest, TransmitFailuresAreReportedWithExactlyTheBytesWritten)
{
    auto device = openWithPeer();
    const SDLCFrame frame(5, true, FrameType::INFO, 0, 0, ByteSequence{0x10, 0x00, 0x20});
    // The card hears nothing of its own: its read-back stays empty.
    peer.detach();
    hd717::detachCards();
    // dropNext(1) loses the next frame on this line, which is what keeps the card's read-back
    // empty.
    auto deaf = VirtualLineVendorPort::attach(line.path(), "deaf", vline::Delivery::Instant);
    ASSERT_TRUE(deaf);
    deaf->line().dropNext(1);
    hd717::attachCard(0, deaf);
    // reopen follows the card swap, so the adapter works with the deaf card.
    device->reopen(kRestingLinkProfile);
    EXPECT_FALSE(device->transmit(frame));
    EXPECT_EQ(summariesOf(LogType::TxError), std::vector<std::string>{"TX ERROR"});
    EXPECT_EQ(alertsOf(AlertCategory::TransmitError), 1);
    EXPECT_EQ(stats().getArrayCount(CommsStatistics::TxErrors, 5), 1u);
    // The empty CHECK FRAME field is the read-back, which here holds nothing.
    EXPECT_NE(
        traceText().find("TX; ERROR; FRAME=" + bytesToHex(frameBytes(frame)) + "; CHECK FRAME=;"),
        std::string::npos)
        << traceText();

    // failNextTransmits(1) makes the write itself fail, which is logged as a failure rather than
    // an error.
    deaf->line().failNextTransmits(1);
    EXPECT_FALSE(device->transmit(frame));
    EXPECT_EQ(summariesOf(LogType::TxFailure), std::vector<std::string>{"TX FAILURE"});
    EXPECT_EQ(alertsOf(AlertCategory::TransmitFailure), 1);
    EXPECT_EQ(stats().getArrayCount(CommsStatistics::TxFailures, 5), 1u);
    // The zero byte inside the I-field does not cut the trace short.
    EXPECT_NE(traceText().find("TX; FAILED; FRAME=05 10 10 00 20"), std::string::npos)
        << traceText();
}

TEST_F(HD717SccDeviceTest, ReceiveFailuresAreReportedAgainstThePolledStation)
{
    auto device = openWithPeer();
    const SDLCFrame poll(5, true, FrameType::RR, 0, 0);
    SDLCFrame reply;

    // Silence: a time-out, then nothing more is awaited.
    ASSERT_TRUE(device->transmit(poll));
    // The time-out clears the last polled address, so the second receive awaits nothing and adds
    // no record.
    EXPECT_FALSE(device->receive(reply));
    EXPECT_EQ(summariesOf(LogType::RxTimeout), std::vector<std::string>{"RX TIMEOUT"});
    EXPECT_EQ(alertsOf(AlertCategory::ReceiveTimeout), 1);
    EXPECT_EQ(stats().getArrayCount(CommsStatistics::RxTimeouts, 5), 1u);
    EXPECT_EQ(stats().getArrayCount(CommsStatistics::Errors, 5), 1u);
    EXPECT_EQ(device->getLastPolledAddress(), 0);
    EXPECT_FALSE(device->receive(reply));
    EXPECT_EQ(summariesOf(LogType::RxTimeout).size(), 1u);

    // A reply that arrives damaged.
    ASSERT_TRUE(device->transmit(poll));
    peer.setEncoding(vline::kNrz);  // the card runs NRZI: the frame arrives with a bad FCS
    peerSends(SDLCFrame(5, true, FrameType::RR, 1, 0));
    peer.setEncoding(vline::kNoEncoding);
    EXPECT_FALSE(device->receive(reply));
    EXPECT_EQ(summariesOf(LogType::InvalidFrame), std::vector<std::string>{"INVALID FRAME"});
    EXPECT_EQ(alertsOf(AlertCategory::InvalidFrame), 1);
    EXPECT_EQ(stats().getArrayCount(CommsStatistics::FramingErrors, 5), 1u);
    // A damaged reply also clears the last polled address.
    EXPECT_EQ(device->getLastPolledAddress(), 0);

    // A frame reject is reported and still delivered.
    ASSERT_TRUE(device->transmit(poll));
    peerSends(SDLCFrame(5, true, 0x11, 0, false, 0, true, false, false, false));
    ASSERT_TRUE(device->receive(reply));
    EXPECT_EQ(reply.getType(), FrameType::FRMR);
    // The FRMR is logged and alerted, yet receive returns true with the frame.
    EXPECT_EQ(summariesOf(LogType::FrameReject), std::vector<std::string>{"FRAME REJECT"});
    EXPECT_EQ(alertsOf(AlertCategory::FrameReject), 1);

    // Another station answers the poll: a link error of the polled one.
    const std::uint32_t errorsBefore = stats().getArrayCount(CommsStatistics::Errors, 5);
    ASSERT_TRUE(device->transmit(poll));
    peerSends(SDLCFrame(6, true, FrameType::RR, 0, 0));
    ASSERT_TRUE(device->receive(reply));
    // The reply from 6 is counted as received for 6, while the poll of 5 gets one more error.
    EXPECT_EQ(stats().getArrayCount(CommsStatistics::Errors, 5), errorsBefore + 1);
    EXPECT_EQ(stats().getArrayCount(CommsStatistics::Received, 6), 1u);
}

TEST_F(HD717SccDeviceTest, MonitorDeliversEveryFrameOfOneReadAndPublishesTheFill)
{
    auto device = openWithPeer();
    device->setMaxCacheSize(16);  // room for two frames
    for (std::uint8_t address : {1, 2, 3}) {
        peerSends(SDLCFrame(address, true, FrameType::RR, 0, 0));
    }
    SDLCFrame frame;
    // One snoop reads all three frames, delivers the first and queues the other two.
    ASSERT_TRUE(device->snoop(frame, false));
    std::uint8_t address = 0;
    EXPECT_TRUE(frame.getAddress(address) && address == 1);
    EXPECT_EQ(device->queuedFrames(), 2u);
    ASSERT_TRUE(device->snoop(frame, false));
    // Across the snoops the fill reads 100, 50, then 0, with the overrun flag set only at 100.
    EXPECT_EQ(device->getBufferFill(), 100);
    EXPECT_TRUE(device->isBufferOverrun());
    EXPECT_TRUE(frame.getAddress(address) && address == 2);
    ASSERT_TRUE(device->snoop(frame, false));
    EXPECT_EQ(device->getBufferFill(), 50);
    EXPECT_FALSE(device->isBufferOverrun());
    EXPECT_FALSE(device->snoop(frame, false));
    EXPECT_EQ(device->getBufferFill(), 0);
    // Each delivered frame is counted against its own address.
    EXPECT_EQ(stats().getArrayCount(CommsStatistics::Received, 3), 1u);

    // A cache below 8 leaves room for one frame.
    device->setMaxCacheSize(5);
    peerSends(SDLCFrame(1, true, FrameType::RR, 0, 0));
    peerSends(SDLCFrame(2, true, FrameType::RR, 0, 0));
    ASSERT_TRUE(device->snoop(frame, false));
    ASSERT_TRUE(device->snoop(frame, false));
    EXPECT_EQ(device->getBufferFill(), 100);
    EXPECT_TRUE(device->isBufferOverrun());
}

TEST_F(HD717SccDeviceTest, MonitorDropsTheFirstInvalidFrameAfterOpeningAndReportsTheNext)
{
    auto device = openWithPeer();
    SDLCFrame frame;
    peer.setEncoding(vline::kNrz);
    peerSends(SDLCFrame(5, true, FrameType::RR, 0, 0));
    // Both frames in this step arrive damaged; only the second one is logged.
    EXPECT_FALSE(device->snoop(frame, false));
    EXPECT_TRUE(records().empty());
    peerSends(SDLCFrame(5, true, FrameType::RR, 0, 0));
    EXPECT_FALSE(device->snoop(frame, false));
    EXPECT_EQ(summariesOf(LogType::InvalidFrame), std::vector<std::string>{"INVALID FRAME"});
    // The monitor has no polled station, so the framing error is counted under address 0.
    EXPECT_EQ(stats().getArrayCount(CommsStatistics::FramingErrors, 0), 1u);
    peer.setEncoding(vline::kNoEncoding);
    // A broadcast is traced but not counted.
    peerSends(SDLCFrame(255, false, FrameType::UI, 0, 0, ByteSequence{1}));
    EXPECT_TRUE(device->snoop(frame, false));
    EXPECT_EQ(stats().getArrayCount(CommsStatistics::Received, 255), 0u);
}

TEST_F(HD717SccDeviceTest, MonitorJoinsAFrameHandedOverInPieces)
{
    attachPeer();
    auto card = linePort("pieces");
    hd717::attachCard(0, card);
    auto device = make();
    SDLCFrame frame;
    // The first snoop applies the pending rate change, as openWithPeer does, before the line
    // starts splitting frames.
    device->snoop(frame, false);
    // splitNext(3) makes the line hand the next frame over in three pieces. Up to five snoops are
    // allowed for the adapter to join them.
    card->line().splitNext(3);
    const SDLCFrame sent(9, true, FrameType::INFO, 0, 0, ByteSequence{0x20, 0x01, 0xCE});
    peerSends(sent);
    bool delivered = false;
    for (int call = 0; call < 5 && !delivered; ++call) {
        delivered = device->snoop(frame, false);
    }
    ASSERT_TRUE(delivered);
    EXPECT_EQ(frame.getBytes(true), frameBytes(sent));
    EXPECT_TRUE(summariesOf(LogType::InvalidFrame).empty());
}

// extractFrame and expectedFrameLength on bytes put straight into the adapter.
class HD717DelimitingTest : public HD717SccDeviceTest {
protected:
    void SetUp() override
    {
        insertCard();
        device = make();
    }
    // Appends bytes to the adapter's receive buffer directly, bypassing the card and the line.
    void feed(const ByteSequence& bytes)
    {
        device->appendReceivedBytes(bytes.data(), bytes.size());
    }

    std::unique_ptr<HD717SccDevice> device;
};

TEST_F(HD717DelimitingTest, ExpectedLengthByLinkAndMessage)
{
    struct Case {
        const char* what;
        bool enhanced;
        std::int32_t selector;
        ByteSequence bytes;
        std::int32_t expected;
    };
    // With decoding on, selector 1 takes the length from the third byte's code, and selector 2
    // from the seventh byte with the third as header. Selector 1 falls back to 4 for unknown codes
    // or fewer than four bytes. Selector 2 falls back to 9 for unknown codes or short input.
    // Decoding off, another selector, or a control the cases name supervisory or unnumbered give
    // 4. 0xA1 differs from 0x21 only in its top bit and raises 15 to 68.
    const Case cases[] = {
        {"decoding off", false, 1, {5, 0x10, 0x21, 0, 0, 0}, 4},
        {"outstation 0x21", true, 1, {5, 0x10, 0x21, 0, 0, 0}, 15},
        {"outstation more follows", true, 1, {5, 0x10, 0xA1, 0, 0, 0}, 68},
        {"outstation 0x30", true, 1, {5, 0x10, 0x30, 0, 0, 0}, 12},
        {"outstation other code", true, 1, {5, 0x10, 0x7F, 0, 0, 0}, 4},
        {"outstation supervisory", true, 1, {5, 0x11, 0x21, 0, 0, 0}, 4},
        {"fewer than four bytes", true, 1, {5, 0x10, 0x21}, 4},
        {"transponder 0x38 header 1", true, 2, {5, 0x10, 1, 0, 0, 0, 0x38, 0, 0}, 9},
        {"transponder 0x38 other header", true, 2, {5, 0x10, 2, 0, 0, 0, 0x38, 0, 0}, 68},
        {"transponder 0x21", true, 2, {5, 0x10, 1, 0, 0, 0, 0x21, 0, 0}, 37},
        {"transponder 0xB8", true, 2, {5, 0x10, 1, 0, 0, 0, 0xB8, 0, 0}, 17},
        {"transponder other code", true, 2, {5, 0x10, 1, 0, 0, 0, 0x1B, 0, 0}, 9},
        {"transponder short", true, 2, {5, 0x10, 1, 0, 0}, 9},
        {"transponder unnumbered", true, 2, {5, 0x93, 1, 0, 0}, 4},
        {"other link", true, 7, {5, 0x10, 0x21, 0, 0, 0}, 4},
    };
    for (const Case& c : cases) {
        // flush empties the buffer, so each case measures only its own bytes.
        device->flush();
        device->setEnhanceBufferDecoding(c.enhanced);
        device->setMonitorSelector(c.selector);
        feed(c.bytes);
        EXPECT_EQ(device->expectedFrameLength(0), c.expected) << c.what;
    }
}

TEST_F(HD717DelimitingTest, CutsFramesQueuesTheRestAndKeepsTheTail)
{
    // a and c are 4 bytes and b is 6. The stream therefore ends with two of c's four bytes, which
    // stay behind as the tail after a is returned and b is queued.
    const ByteSequence a = withFcs({1, 0x11});
    const ByteSequence b = withFcs({2, 0x10, 0x21, 0x22});
    const ByteSequence c = withFcs({3, 0x31});
    ByteSequence stream = a;
    stream.append(b);
    stream.append(c.mid(0, 2));
    feed(stream);
    SDLCFrame frame;
    ASSERT_TRUE(device->extractFrame(frame));
    EXPECT_EQ(frame.getBytes(true), a);
    EXPECT_EQ(device->queuedFrames(), 1u);
    EXPECT_EQ(device->receivedBytes(), c.mid(0, 2));

    // Fewer than four bytes wait for the next read.
    device->flush();
    feed(c.mid(0, 3));
    EXPECT_FALSE(device->extractFrame(frame));
    EXPECT_EQ(device->receivedBytes(), c.mid(0, 3));
    // The rest of c completes four bytes whose last two check out, closing c.
    feed(c.tail(3));
    ASSERT_TRUE(device->extractFrame(frame));
    EXPECT_EQ(frame.getBytes(true), c);

    // Bytes that close no frame go as one frame and are dropped.
    device->flush();
    feed(ByteSequence{1, 2, 3, 4, 5, 6});
    ASSERT_TRUE(device->extractFrame(frame));
    EXPECT_EQ(frame.getLength(), 6);
    EXPECT_TRUE(device->receivedBytes().empty());
}

TEST_F(HD717DelimitingTest, EnhancedDecodingHoldsAShortFrameOpenUntilItsLeastLength)
{
    // An outstation I-frame with the code 0x21 (least length 15) whose first four bytes happen to
    // check out as a frame: an address whose FCS with the control byte begins with 0x21.
    int address = -1;
    // Tries every address for one whose FCS with control 0x10 has 0x21 as its high byte. withFcs
    // puts that byte third, where selector 1 reads the code.
    for (int a = 0; a < 256 && address < 0; ++a) {
        if ((calculateFcsOfBytes(ByteSequence{static_cast<std::uint8_t>(a), 0x10}) >> 8) == 0x21) {
            address = a;
        }
    }
    ASSERT_GE(address, 0);
    ByteSequence body = withFcs({static_cast<std::uint8_t>(address), 0x10});
    for (std::uint8_t v = 0; v < 9; ++v) {
        body.append(v);
    }
    // Four checking bytes plus nine more, then a two-byte FCS, make 15 bytes.
    const ByteSequence full = withFcs(body);
    ASSERT_EQ(full.size(), 15u);
    SDLCFrame frame;

    device->setEnhanceBufferDecoding(false);
    feed(full);
    ASSERT_TRUE(device->extractFrame(frame));
    EXPECT_EQ(frame.getLength(), 4) << "without the tables the first match closes the frame";

    device->flush();
    device->setEnhanceBufferDecoding(true);
    device->setMonitorSelector(1);
    feed(full);
    ASSERT_TRUE(device->extractFrame(frame));
    EXPECT_EQ(frame.getBytes(true), full);
}

// The cuts must be those of the plain rule: from the least length on, the first position whose
// last two bytes are the FCS of the bytes before them.
std::vector<std::size_t> plainCuts(const ByteSequence& bytes)
{
    // begin marks the start of the current frame. The FCS covers the bytes from begin up to, but
    // not including, index i - 1, and the pair at i - 1 and i is read high byte first. For
    // example, for {1, 0x11, hi, lo} at i = 3 the length is 4 and the FCS of {1, 0x11} is compared
    // with hi * 256 + lo. Bytes after the last cut are never reported.
    std::vector<std::size_t> cuts;
    std::size_t begin = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const std::size_t length = i + 1 - begin;
        if (length < 4) {
            continue;
        }
        const std::uint32_t fcs = calculateFcs(bytes.data() + begin, bytes.data() + i - 1);
        if (fcs == (static_cast<std::uint32_t>(bytes[i - 1]) << 8 | bytes[i])) {
            cuts.push_back(length);
            begin = i + 1;
        }
    }
    return cuts;
}

TEST_F(HD717DelimitingTest, CutsAgreeWithThePlainRuleOnRandomStreams)
{
    // The fixed seed keeps the 200 rounds repeatable. Bodies of 2 to 7 bytes, and a quarter of
    // them sent without FCS, make accidental and missing matches common.
    std::mt19937 random(17);
    for (int round = 0; round < 200; ++round) {
        ByteSequence stream;
        const int frames = 1 + static_cast<int>(random() % 5);
        for (int f = 0; f < frames; ++f) {
            ByteSequence body;
            const int size = 2 + static_cast<int>(random() % 6);
            for (int b = 0; b < size; ++b) {
                body.append(static_cast<std::uint8_t>(random() % 4));  // few values: many clashes
            }
            stream.append(random() % 4 == 0 ? body : withFcs(body));
        }
        const std::vector<std::size_t> expected = plainCuts(stream);
        device->flush();
        feed(stream);
        std::vector<std::size_t> cuts;
        SDLCFrame frame;
        // With no cut, extractFrame still returns every byte as one frame, which plainCuts never
        // reports. That first frame is counted only when a cut is expected, and the queued frames
        // are then drained in order.
        if (device->extractFrame(frame)) {
            if (!expected.empty()) {
                cuts.push_back(static_cast<std::size_t>(frame.getLength()));
            }
            while (device->takeQueuedFrame(frame)) {
                cuts.push_back(static_cast<std::size_t>(frame.getLength()));
            }
        }
        EXPECT_EQ(cuts, expected) << "round " << round << ": " << bytesToHex(stream);
    }
}

}  // namespace
