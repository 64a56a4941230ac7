// Decoding what the IP monitor captured between an instation and the outstations of one
// transponder of the Data/ IP site, and the report of a rejected IP frame.

#include "ReceiveTestSupport.h"

#include "Configuration/DynamicOutstation.h"
#include "Configuration/Transponder.h"
#include "Protocol/Outstation/OutstationUpdateTime.h"
#include "Protocol/Simulation/SimDraskAlert.h"
#include "Utility/TextHelpers.h"

using namespace receivetest;

namespace {

// Endpoint that these tests expect to resolve to outstation 1 of transponder 5 in site.ip;
// messages received with it update outstation(1), whatever address is passed alongside.
constexpr const char* kOutstation1 = "127.0.0.11:4001";

// Type 1 (high occupancy) at site 1, sequence number 7.
ByteSequence outstationAlert()
{
    return SimDraskAlert(Timestamp(10, 20, 30), 1, 7, 1, 0x05).getBytes();
}

// Builds a time-setting message for an outstation with the clock at 11:12:13; the tests read back
// only hours and minutes after the model applies it.
ByteSequence updateTime()
{
    OutstationUpdateTime message;
    message.setTime(Timestamp(11, 12, 13));
    return message.getBytes();
}

// Every test starts in IP monitor mode for transponder 5 with the IP link on, so the helpers below
// look only at outstations of transponder 5.
class IpMonitorTest : public ReceiveFixture {
protected:
    IpMonitorTest()
    {
        loadSite("site.ip");
        // As the IP Monitor mode leaves the router.
        router.setInstationOutstationIpMode(5);
        // With the IP link on, reports name the endpoint; tests that turn it off expect a
        // three-digit device number on the OS line instead, e.g. "OS: 001".
        router.setIpLink(true);
    }

    // The pointer is dereferenced without a check, so only addresses configured under transponder
    // 5 of site.ip may be passed.
    DynamicOutstation& outstation(std::uint8_t address)
    {
        return *lcc.getTransponder(5)->getOutstation(address);
    }
    bool connected(std::uint8_t address)
    {
        bool isConnected = false;
        bool responding = false;
        // getConnectionState fills both flags through references; this helper keeps only the
        // connected one.
        outstation(address).getConnectionState(isConnected, responding);
        return isConnected;
    }
    bool responding(std::uint8_t address)
    {
        bool isConnected = false;
        bool isResponding = false;
        outstation(address).getConnectionState(isConnected, isResponding);
        return isResponding;
    }
};

// ---- Bad IP frames ----

TEST_F(IpMonitorTest, BadIpFrameTextsByReason)
{
    // reason is the code given to reportBadIpPacket, truncated asks for the marker of a cut
    // packet, and text is the detail the report must carry.
    struct Case {
        std::int32_t reason;
        ByteSequence bytes;
        bool truncated;
        std::string text;
    };
    // Each known reason gives its own first line, and codes without one (3 and -1 here) give
    // "Unknown error". Bytes print as upper-case hex pairs separated by spaces, an empty packet
    // prints "(Empty)", and a truncated one adds " ..." after its hex.
    const std::vector<Case> cases = {
        {2, ByteSequence{0x01, 0x02}, false,
         "Invalid application message;\r\nOS: 10.0.1.5:4000\r\nPACKET = 01 02"},
        {4, ByteSequence{0x01, 0x02}, false, "Invalid MD5;\r\nOS: 10.0.1.5:4000\r\nPACKET = 01 02"},
        {5, ByteSequence{0xFF}, false,
         "Invalid message delimiter;\r\nOS: 10.0.1.5:4000\r\nPACKET = FF"},
        {6, ByteSequence{0x00}, false, "Wrong length;\r\nOS: 10.0.1.5:4000\r\nPACKET = 00"},
        {7, ByteSequence{0x80, 0x01}, false,
         "Invalid protocol identifier;\r\nOS: 10.0.1.5:4000\r\nPACKET = 80 01"},
        {3, ByteSequence(), false, "Unknown error;\r\nOS: 10.0.1.5:4000\r\nPACKET = (Empty)"},
        {-1, ByteSequence{0xAB}, false, "Unknown error;\r\nOS: 10.0.1.5:4000\r\nPACKET = AB"},
        {6, ByteSequence{0x01, 0x02, 0x03}, true,
         "Wrong length;\r\nOS: 10.0.1.5:4000\r\nPACKET = 01 02 03 ..."},
    };
    for (const Case& c : cases)
        router.reportBadIpPacket("10.0.1.5:4000", c.bytes, c.reason, c.truncated);
    // An empty endpoint still produces the "OS: " line, left blank, as the last expectation
    // checks.
    router.reportBadIpPacket("", ByteSequence{0x01}, 4, false);

    const std::vector<BadMessage> reports = badMessages();
    // One report per call, in call order, so reports[i] matches cases[i] and the empty-endpoint
    // report comes last.
    ASSERT_EQ(reports.size(), cases.size() + 1);
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(reports[i].detail, cases[i].text) << "reason " << cases[i].reason;
    EXPECT_EQ(reports.back().detail, "Invalid MD5;\r\nOS: \r\nPACKET = 01");
    EXPECT_EQ(services.alerts().getTotalCount(), 0) << "a rejected frame raises no alert";
}

// ---- Messages from an outstation ----

TEST_F(IpMonitorTest, AlertFromAnOutstationIsLoggedAndStoredButNeverAcknowledged)
{
    // Address 9 does not name outstation 1: the endpoint decides which outstation takes the alert,
    // as the address check below shows.
    router.receiveIpMonitorMessage(9, kOutstation1, outstationAlert());

    const auto entries = messageEntries();
    ASSERT_EQ(entries.size(), 1u) << "no acknowledgement logged";
    EXPECT_EQ(entries[0]->getType(), LogType::DraskAlert);
    EXPECT_EQ(entries[0]->getAddress(), 1) << "the address comes from the endpoint";
    EXPECT_EQ(entries[0]->getPlaceName(), kOutstation1);
    EXPECT_TRUE(entries[0]->isOs());
    // getHiocc1Alert returns whether site 1 holds a type-1 alert and fills the out-parameters;
    // sequence number 7 comes from outstationAlert().
    std::array<std::uint8_t, 8> flags{};
    Timestamp time;
    std::int32_t sequenceNumber = 0;
    bool active = false;
    ASSERT_TRUE(outstation(1).getHiocc1Alert(1, flags, time, sequenceNumber, active));
    EXPECT_EQ(sequenceNumber, 7);
    EXPECT_TRUE(connected(1));
    EXPECT_FALSE(responding(1)) << "the monitor sets no responding state";
    // The monitor path neither passes the message to the script nor reports it as bad.
    EXPECT_TRUE(script.received.empty());
    EXPECT_TRUE(badMessages().empty());
}

TEST_F(IpMonitorTest, WithoutEndpointTheGivenAddressNamesTheOutstation)
{
    // With the IP link off and no endpoint, address 2 picks the outstation and the entry carries
    // no IP flag.
    router.setIpLink(false);
    router.receiveIpMonitorMessage(2, "", outstationAlert());
    const auto entries = messageEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]->getAddress(), 2);
    EXPECT_FALSE(entries[0]->isOs());
    EXPECT_TRUE(connected(2));
}

// ---- Messages to an outstation ----

TEST_F(IpMonitorTest, RequestToAnOutstationIsAppliedAndItsReplyDiscarded)
{
    // Address 0 is given, but the endpoint resolves the message to outstation 1.
    router.receiveIpMonitorOutstationMessage(0, kOutstation1, updateTime());

    const auto entries = messageEntries();
    ASSERT_EQ(entries.size(), 1u) << "the simulated answer is neither sent nor logged";
    EXPECT_EQ(entries[0]->getAddress(), 1);
    EXPECT_EQ(entries[0]->getPlaceName(), kOutstation1);
    EXPECT_TRUE(entries[0]->isOs());
    // The time reaching outstation 1's clock shows the captured request was applied to the model.
    const Timestamp clock = outstation(1).getCurrentTime();
    EXPECT_EQ(clock.getHours(), 11);
    EXPECT_EQ(clock.getMinutes(), 12);
    EXPECT_TRUE(connected(1));
    EXPECT_TRUE(badMessages().empty());
}

// ---- What does not decode ----

TEST_F(IpMonitorTest, InvalidOrUnplaceableMessagesAreReportedAndTouchNoModel)
{
    // toOutstation picks receiveIpMonitorOutstationMessage over receiveIpMonitorMessage; ipLink is
    // set before the call.
    struct Case {
        const char* name;
        bool toOutstation;
        bool ipLink;
        std::uint8_t address;
        std::string endpoint;
        ByteSequence bytes;
        std::string text;
    };
    // A non-empty endpoint decides the outstation and overrides the address: an unknown endpoint
    // is rejected even with address 1. The OS line shows the endpoint while the IP link is on;
    // otherwise it shows the device the endpoint resolves to (000 when none) or, with no endpoint,
    // the given address, e.g. 7 gives "007". A message of the wrong direction fails to decode just
    // as garbage bytes do.
    const std::vector<Case> cases = {
        {"an outstation's bytes that do not decode", false, true, 0, kOutstation1,
         ByteSequence{0x99, 0x01},
         "Invalid message received from device;\r\nOS: 127.0.0.11:4001\r\nPACKET = 99 01"},
        {"the same with the IP link off", false, false, 0, kOutstation1, ByteSequence{0x99, 0x01},
         "Invalid message received from device;\r\nOS: 001\r\nPACKET = 99 01"},
        {"a request handed in as the outstation's", false, true, 0, kOutstation1, updateTime(),
         "Invalid message received from device;\r\nOS: 127.0.0.11:4001\r\nPACKET = " +
             bytesToHex(updateTime())},
        {"an alert handed in as sent to the outstation", true, false, 0, kOutstation1,
         outstationAlert(),
         "Invalid message received from device;\r\nOS: 001\r\nPACKET = " +
             bytesToHex(outstationAlert())},
        {"an endpoint of no configured outstation", false, true, 1, "10.9.9.9:1", outstationAlert(),
         "Invalid message received from device;\r\nOS: 10.9.9.9:1\r\nPACKET = " +
             bytesToHex(outstationAlert())},
        {"the same with the IP link off", true, false, 1, "10.9.9.9:1", ByteSequence{0x01},
         "Invalid message received from device;\r\nOS: 000\r\nPACKET = 01"},
        {"no endpoint and an address of no outstation", true, false, 7, "", ByteSequence{0x01},
         "Invalid message received from device;\r\nOS: 007\r\nPACKET = 01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing log and alerts per case lets expectOneInvalidReport see only this case's
        // report.
        services.eventLog().clear();
        services.alerts().clear();
        router.setIpLink(c.ipLink);
        if (c.toOutstation)
            router.receiveIpMonitorOutstationMessage(c.address, c.endpoint, c.bytes);
        else
            router.receiveIpMonitorMessage(c.address, c.endpoint, c.bytes);
        expectOneInvalidReport(c.text);
        EXPECT_TRUE(messageEntries().empty());
    }
    // Valid endpoints were used above, yet no rejected message left outstation 1 or 2 connected.
    EXPECT_FALSE(connected(1));
    EXPECT_FALSE(connected(2));
}

TEST_F(IpMonitorTest, UnconfiguredTransponderIsReportedNotProcessed)
{
    // Switching the monitor to transponder 9 leaves no outstation for the known endpoint to
    // resolve to, so the alert is reported rather than applied.
    router.setInstationOutstationIpMode(9);
    router.receiveIpMonitorMessage(1, kOutstation1, outstationAlert());
    expectOneInvalidReport("Invalid message received from device;\r\nOS: 127.0.0.11:4001\r\n"
                           "PACKET = " +
                           bytesToHex(outstationAlert()));
    EXPECT_FALSE(connected(1));
}

}  // namespace
