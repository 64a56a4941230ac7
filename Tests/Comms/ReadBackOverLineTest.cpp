// The read-back of the two cards that hear their own frames on the two-wire line (HD717, and
// SL3612 on the RS-485 profiles), each as the polling master and as the simulated outstation, with
// a peer port on the line playing the other end. A late frame of the peer either waits at the
// port when the card's next transmission begins, or ends while it goes out. Neither ever becomes
// the read-back or the answer, the card's own frame never comes in as one from the line, and the
// next exchange is in step.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Comms/Adapters/HD717SccDevice.h"
#include "Comms/Adapters/SL3612SccDevice.h"
#include "Comms/VendorAdapterFixture.h"
#include "Platform/ModuleLoader.h"

namespace {

using adaptertest::VendorAdapterFixture;
namespace hd717 = platform::hd717;
namespace win = platform::win32;

// The card's port on the line; the peer's next frame can be made to go out just as the card's
// own frame does, so that the card hears it while sending.
class OverlappablePort : public platform::VendorLinePort {
public:
    OverlappablePort(std::shared_ptr<VirtualLineVendorPort> card, vline::VirtualLinePort& peer)
        : m_card(std::move(card)),
          m_peer(peer)
    {
    }
    void overlapNextTransmissionWith(const SDLCFrame& frame) { m_overlap = frame.getBytes(false); }
    // The card does not hear its own next frame come back.
    void loseOwnNextTransmission() { m_loseOwn = true; }

    void configure(std::int32_t rate, platform::LineEncoding encoding, bool hearsItself) override
    {
        m_card->configure(rate, encoding, hearsItself);
    }
    bool transmit(const std::uint8_t* bytes, std::size_t count) override
    {
        if (!m_overlap.empty()) {
            m_peer.transmit(m_overlap.data(), m_overlap.size());
            m_overlap.clear();
        }
        return m_card->transmit(bytes, count);
    }
    std::vector<platform::LineArrival> drain() override
    {
        std::vector<platform::LineArrival> arrivals = m_card->drain();
        for (auto it = arrivals.begin(); m_loseOwn && it != arrivals.end(); ++it) {
            if (it->own) {
                arrivals.erase(it);
                m_loseOwn = false;
                break;
            }
        }
        return arrivals;
    }

private:
    std::shared_ptr<VirtualLineVendorPort> m_card;
    vline::VirtualLinePort& m_peer;
    ByteSequence m_overlap;
    bool m_loseOwn = false;
};

enum class Card { Hd717, Sl3612 };
enum class Role { Master, Outstation };
enum class Late { WaitsAtThePort, OverlapsTheTransmission };

struct ReadBackCase {
    const char* name;
    Card card;
    Role role;
    Late late;
};

void PrintTo(const ReadBackCase& c, std::ostream* os)
{
    *os << c.name;
}

std::string caseName(const ::testing::TestParamInfo<ReadBackCase>& info)
{
    return info.param.name;
}

SDLCFrame poll(std::uint8_t address)
{
    return SDLCFrame(address, true, FrameType::RR, 0, 0);
}
SDLCFrame answer(std::uint8_t address)
{
    return SDLCFrame(address, true, FrameType::RR, 1, 0);
}

class ReadBackOverLineTest : public VendorAdapterFixture,
                             public ::testing::WithParamInterface<ReadBackCase> {
protected:
    ReadBackOverLineTest()
    {
        attachPeer();
        port = std::make_shared<OverlappablePort>(linePort("card"), peer);
        if (GetParam().card == Card::Hd717) {
            loader.add(hd717::kLibraryFileName, hd717::entryPoints());
            hd717::attachCard(0, port);
            adapter = std::make_unique<HD717SccDevice>(services, 4800, 16000000, loader);
            SDLCFrame frame;
            adapter->snoop(frame, false);  // applies the rate change of construction
        } else {
            win::attachDevice("SeaMAC0", port);
            adapter = std::make_unique<SL3612SccDevice>(services, 4800, "SeaMAC0");
            const LinkProfile profile = GetParam().role == Role::Master ? 12 : 13;
            adapter->setLinkMode(profile);
            adapter->reopen(profile);
        }
    }
    ~ReadBackOverLineTest() override { adapter.reset(); }

    // The card sends; the peer hears exactly that frame.
    bool cardSends(const SDLCFrame& frame)
    {
        sent.push_back(frame.getBytes(false));
        const bool done = adapter->transmit(frame);
        EXPECT_EQ(ByteSequence(peerHeard()), frame.getBytes(false));
        return done;
    }
    // The next frame the card takes from the line as master (receive) or outstation (snoop);
    // an empty frame when none comes.
    SDLCFrame cardTakes()
    {
        SDLCFrame frame;
        for (int i = 0; i < 5; ++i) {
            SDLCFrame taken;
            const bool got = GetParam().role == Role::Master ? adapter->receive(taken)
                                                             : adapter->snoop(taken, false);
            if (got) {
                frame = taken;
                break;
            }
        }
        for (const ByteSequence& own : sent) {
            EXPECT_NE(frame.getBytes(false), own) << "the card's own frame came in from the line";
        }
        return frame;
    }
    // The peer's late frame, as the case has it.
    void lateFrame(const SDLCFrame& frame)
    {
        if (GetParam().late == Late::WaitsAtThePort) {
            peerSends(frame);
        } else {
            port->overlapNextTransmissionWith(frame);
        }
    }

    platform::FakeModuleLoader loader;
    std::shared_ptr<OverlappablePort> port;
    std::unique_ptr<SccDevice> adapter;
    std::vector<ByteSequence> sent;
};

TEST_P(ReadBackOverLineTest, ALateFrameNeverBecomesTheReadBackAndTheNextExchangeIsInStep)
{
    const ReadBackCase& c = GetParam();
    if (c.role == Role::Master) {
        // Station 1 answers its poll only after the reply time-out, as station 2 is polled.
        ASSERT_TRUE(cardSends(poll(1)));
        EXPECT_TRUE(cardTakes().isEmpty());
        EXPECT_EQ(summariesOf(LogType::RxTimeout), std::vector<std::string>{"RX TIMEOUT"});
        lateFrame(answer(1));
        EXPECT_TRUE(cardSends(poll(2)));
        peerSends(answer(2));
        EXPECT_EQ(cardTakes().getBytes(true), answer(2).getBytes(true));
        // The next turn.
        ASSERT_TRUE(cardSends(poll(1)));
        peerSends(answer(1));
        EXPECT_EQ(cardTakes().getBytes(true), answer(1).getBytes(true));
    } else {
        // The outstation is held up: the master's repeat of its poll comes before its answer.
        peerSends(poll(1));
        EXPECT_EQ(cardTakes().getBytes(true), poll(1).getBytes(true));
        lateFrame(poll(1));
        EXPECT_TRUE(cardSends(answer(1)));
        // The next poll.
        peerSends(poll(2));
        EXPECT_EQ(cardTakes().getBytes(true), poll(2).getBytes(true));
        ASSERT_TRUE(cardSends(answer(2)));
        EXPECT_TRUE(cardTakes().isEmpty());
    }

    // The card's own frame came back whole each time: no transmit error.
    EXPECT_TRUE(summariesOf(LogType::TxError).empty());
    EXPECT_EQ(alertsOf(AlertCategory::TransmitError), 0);
    EXPECT_TRUE(summariesOf(LogType::InvalidFrame).empty());
    EXPECT_EQ(stats().getArrayCount(CommsStatistics::TxErrors, 1) +
                  stats().getArrayCount(CommsStatistics::TxErrors, 2),
              0u);
}

class ReadBackLostTest : public ReadBackOverLineTest {};

// The card's own frame is lost on its way back, and a frame of another station comes in its place:
// that is a transmit error, showing what came; the next poll is in step.
TEST_P(ReadBackLostTest, AFrameInPlaceOfTheOwnFrameIsATransmitErrorShowingIt)
{
    port->overlapNextTransmissionWith(answer(1));
    port->loseOwnNextTransmission();
    EXPECT_FALSE(adapter->transmit(poll(2)));
    EXPECT_EQ(ByteSequence(peerHeard()), poll(2).getBytes(false));
    EXPECT_EQ(summariesOf(LogType::TxError), std::vector<std::string>{"TX ERROR"});
    EXPECT_EQ(alertsOf(AlertCategory::TransmitError), 1);
    EXPECT_EQ(stats().getArrayCount(CommsStatistics::TxErrors, 2), 1u);
    EXPECT_NE(traceText().find("TX; ERROR; FRAME=02 11 FF 3D; CHECK FRAME=01 31;"),
              std::string::npos)
        << traceText();

    ASSERT_TRUE(cardSends(poll(1)));
    peerSends(answer(1));
    EXPECT_EQ(cardTakes().getBytes(true), answer(1).getBytes(true));
    EXPECT_EQ(summariesOf(LogType::TxError).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(BothCards, ReadBackLostTest,
                         ::testing::Values(ReadBackCase{"Hd717", Card::Hd717, Role::Master,
                                                        Late::OverlapsTheTransmission},
                                           ReadBackCase{"Sl3612", Card::Sl3612, Role::Master,
                                                        Late::OverlapsTheTransmission}),
                         caseName);

INSTANTIATE_TEST_SUITE_P(
    CardsRolesAndTimings, ReadBackOverLineTest,
    ::testing::Values(
        ReadBackCase{"Hd717MasterReplyWaiting", Card::Hd717, Role::Master, Late::WaitsAtThePort},
        ReadBackCase{"Hd717MasterReplyOverlapping", Card::Hd717, Role::Master,
                     Late::OverlapsTheTransmission},
        ReadBackCase{"Hd717OutstationRepeatWaiting", Card::Hd717, Role::Outstation,
                     Late::WaitsAtThePort},
        ReadBackCase{"Hd717OutstationRepeatOverlapping", Card::Hd717, Role::Outstation,
                     Late::OverlapsTheTransmission},
        ReadBackCase{"Sl3612MasterReplyWaiting", Card::Sl3612, Role::Master, Late::WaitsAtThePort},
        ReadBackCase{"Sl3612MasterReplyOverlapping", Card::Sl3612, Role::Master,
                     Late::OverlapsTheTransmission},
        ReadBackCase{"Sl3612OutstationRepeatWaiting", Card::Sl3612, Role::Outstation,
                     Late::WaitsAtThePort},
        ReadBackCase{"Sl3612OutstationRepeatOverlapping", Card::Sl3612, Role::Outstation,
                     Late::OverlapsTheTransmission}),
    caseName);

}  // namespace
