/*
 * Checks how link reports reach the station model in each router mode: connected and responding
 * flags, TCP connections by endpoint, not-responding notices to the script and unsolicited frames.
 * Serial outstation modes mark an outstation of the mode's transponder, the transponder mode marks
 * a transponder, LCC modes mark the LCC root whatever the address, and IP outstation modes mark
 * the outstation whose endpoint matches. Modes without such a form drop every report. Flags are
 * read through getConnectionState into State so one expectation compares both, and
 * hooks.notResponding records script notices in the order sent.
 */
#include <gtest/gtest.h>

#include "Configuration/DynamicOutstation.h"
#include "Configuration/Transponder.h"
#include "Router/RouterTestSupport.h"

using namespace routertest;

namespace {

// Defaulted equality lets EXPECT_EQ compare both flags at once; State{} means neither connected
// nor responding.
struct State {
    bool connected = false;
    bool responding = false;
    bool operator==(const State&) const = default;
};

// Lets gtest print both flags when a State expectation fails.
std::ostream& operator<<(std::ostream& out, const State& s)
{
    return out << "{connected " << s.connected << ", responding " << s.responding << "}";
}

class LinkStateTest : public RouterFixture {
protected:
    LinkStateTest() { loadSite(); }

    // Reads the flags of the LCC root.
    State of(const LCC& model)
    {
        State s;
        model.getConnectionState(s.connected, s.responding);
        return s;
    }
    // Pointers are dereferenced directly here and in outstation(), so only configured addresses
    // may be passed.
    State transponder(std::uint8_t address)
    {
        State s;
        lcc.getTransponder(address)->getConnectionState(s.connected, s.responding);
        return s;
    }
    State outstation(std::uint8_t transponderAddress, std::uint8_t address)
    {
        State s;
        lcc.getTransponder(transponderAddress)
            ->getOutstation(address)
            ->getConnectionState(s.connected, s.responding);
        return s;
    }
};

TEST_F(LinkStateTest, ConnectedReportsGoToTheModelObjectOfTheMode)
{
    // With transponder 5, serial address 1 means outstation 1 of transponder 5; the same address
    // under transponder 6 must stay untouched.
    router.setTransponderOutstationMode(5);
    router.setConnected(1, true);
    EXPECT_EQ(outstation(5, 1), (State{true, false}));
    EXPECT_EQ(outstation(6, 1), State{});
    router.setConnected(9, true);  // no such outstation

    // OAL mode 6 sends the same address to transponder 6's outstation instead.
    router.setOalMode(6);
    router.setConnected(1, true);
    EXPECT_EQ(outstation(6, 1), (State{true, false}));

    router.setLccTransponderMode();
    router.setConnected(5, true);
    router.setResponding(5, true);
    EXPECT_EQ(transponder(5), (State{true, true}));
    // Down takes the outstations of the transponder with it.
    router.setConnected(5, false);
    EXPECT_EQ(transponder(5), State{});
    EXPECT_EQ(outstation(5, 1), State{});

    // The unary plus turns each captureless lambda into a function pointer so both share one
    // initializer_list type. In both LCC modes every connected or responding report goes to the
    // root, whatever address it carries.
    for (auto enter : {+[](MessageRouter& r) { r.setInstationLccMode(1); },
                       +[](MessageRouter& r) { r.setInstationLccIpMode(1, false); }}) {
        enter(router);
        router.setConnected(77, true);  // any address: the LCC itself
        EXPECT_EQ(of(lcc), (State{true, false}));
        router.setResponding(200, true);
        EXPECT_EQ(of(lcc), (State{true, true}));
        router.setResponding(200, false);
        router.setConnected(3, false);
        EXPECT_EQ(of(lcc), State{});
    }
    // A silent LCC does not end a running script.
    EXPECT_TRUE(hooks.notResponding.empty());
}

TEST_F(LinkStateTest, ModesWithoutAFormDropTheReport)
{
    // Each listed mode gets every kind of report; none may change the model, notify the script or
    // write a system record.
    for (auto enter : {+[](MessageRouter& r) { r.clearMode(); },
                       +[](MessageRouter& r) { r.setOutstationSimulationMode(5, false); },
                       +[](MessageRouter& r) { r.setTransponderSimulationMode(false); },
                       +[](MessageRouter& r) { r.setLccSimulationMode(1); },
                       +[](MessageRouter& r) { r.setEngineersTerminalIpMode(); }}) {
        enter(router);
        router.setConnected(5, true);
        router.setConnected(1, true);
        router.setIpConnected("127.0.0.11:4001", true);
        router.setResponding(5, false);
    }
    EXPECT_EQ(of(lcc), State{});
    EXPECT_EQ(transponder(5), State{});
    EXPECT_EQ(outstation(5, 1), State{});
    EXPECT_TRUE(hooks.notResponding.empty());
    EXPECT_TRUE(systemRecords().empty());
}

TEST_F(LinkStateTest, NotRespondingEndsTheScriptByForm)
{
    // Transponder form: told even when no transponder is configured there.
    router.setLccTransponderMode();
    router.setResponding(9, false);
    router.setResponding(5, true);
    EXPECT_EQ(transponder(5), (State{false, true}));
    router.setResponding(5, false);
    EXPECT_EQ(hooks.notResponding, (std::vector<std::uint8_t>{9, 5}));

    // Outstation form: nothing at all without the router's transponder.
    hooks.notResponding.clear();
    // Transponder 9 is absent, so not even the script hears of outstation 1.
    router.setTransponderOutstationMode(9);
    router.setResponding(1, false);
    EXPECT_TRUE(hooks.notResponding.empty());
    router.setTransponderOutstationMode(5);
    router.setResponding(2, true);
    EXPECT_EQ(outstation(5, 2), (State{false, true}));
    router.setResponding(2, false);
    router.setResponding(40, false);  // no outstation there, the script is told all the same
    EXPECT_EQ(hooks.notResponding, (std::vector<std::uint8_t>{2, 40}));
}

// setProcessor(nullptr) unbinds the script, so a not-responding report must be handled without
// calling it.
TEST_F(LinkStateTest, WithoutABoundScriptNothingIsCalled)
{
    router.setProcessor(nullptr);
    router.setLccTransponderMode();
    router.setResponding(5, false);
    EXPECT_TRUE(hooks.notResponding.empty());
}

// Clears the model LinkStateTest loaded before loading site.ip, so only its stations remain.
class IpLinkStateTest : public LinkStateTest {
protected:
    IpLinkStateTest()
    {
        lcc.clear();
        loadSite("site.ip", true);
    }
};

TEST_F(IpLinkStateTest, TcpConnectionMarksTheOutstationWithThatAddress)
{
    // In each of the three IP outstation modes setIpConnected finds the outstation by endpoint; an
    // unknown endpoint marks none.
    for (auto enter : {+[](MessageRouter& r) { r.setInstationOutstationIpMode(5); },
                       +[](MessageRouter& r) { r.setIpOutstationSimulationMode(5, false); },
                       +[](MessageRouter& r) { r.setIpOalMode(5); }}) {
        enter(router);
        router.setIpConnected("127.0.0.12:4002", true);
        router.setResponding(2, true);
        EXPECT_EQ(outstation(5, 2), (State{true, true}));
        // Closing also clears responding.
        router.setIpConnected("127.0.0.12:4002", false);
        EXPECT_EQ(outstation(5, 2), State{});
        router.setIpConnected("127.0.0.99:4002", true);
        EXPECT_EQ(outstation(5, 1), State{});
    }
    router.setInstationOutstationIpMode(5);
    router.setResponding(2, false);
    router.setResponding(30, false);  // not configured: nothing, no script notice
    // Only address 2 is reported: unlike the serial outstation form, the IP form tells the script
    // nothing for an unconfigured address.
    EXPECT_EQ(hooks.notResponding, std::vector<std::uint8_t>{2});

    // Serial reports are not the IP modes' business.
    router.setConnected(1, true);
    // A serial connected report leaves the IP-mode outstation untouched.
    EXPECT_EQ(outstation(5, 1), State{});
}

// In the IP LCC mode a TCP report marks the root; in the serial LCC mode it is ignored, so the
// root keeps its earlier connected state.
TEST_F(IpLinkStateTest, IpLccConnectionGoesToTheRoot)
{
    router.setInstationLccIpMode(1, false);
    router.setIpConnected("10.0.0.2:5000", true);
    EXPECT_EQ(of(lcc), (State{true, false}));
    router.setInstationLccMode(1);
    router.setIpConnected("10.0.0.2:5000", false);  // the serial LCC link has no TCP
    EXPECT_EQ(of(lcc), (State{true, false}));
}

// The three records come from the transponder-outstation, LCC-transponder and OAL modes; the empty
// frame in OAL mode and the frames in the LCC and outstation simulation modes give none.
TEST_F(LinkStateTest, UnsolicitedFrameIsReportedOnTheSerialMasterLinksOnly)
{
    const ByteSequence frame{0x0A, 0x11, 0x5C, 0x3E};
    const std::pair<std::string, std::string> record{
        "UNSOLICTED FRAME FROM DEVICE 012",
        "An HDLC frame was received unsolicited from device 012!\r\n\r\n0A 11 5C 3E"};
    router.setTransponderOutstationMode(5);
    router.reportUnsolicitedFrame(frame);
    router.setLccTransponderMode();
    router.reportUnsolicitedFrame(frame);
    router.setOalMode(5);
    router.reportUnsolicitedFrame(frame);
    router.reportUnsolicitedFrame(ByteSequence());  // nothing to name
    router.setInstationLccMode(1);
    router.reportUnsolicitedFrame(frame);
    router.setOutstationSimulationMode(5, false);
    router.reportUnsolicitedFrame(frame);
    EXPECT_EQ(systemRecords(),
              (std::vector<std::pair<std::string, std::string>>{record, record, record}));
}

}  // namespace
