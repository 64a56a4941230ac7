/*
 * Tests ScriptRouterAdapter by driving a MessageRouter built with only its services, then reading
 * the router's state back. The first test checks that reply switches, a reply delay and a stored
 * scripted reply reach the router, and that resetScriptedReplies restores the defaults. The second
 * test calls each sender with no link attached and expects only that every call returns.
 */
#include "Script/ScriptPortAdapters.h"

#include <gtest/gtest.h>

#include "Comms/OwnedServices.h"
#include "Router/MessageRouter.h"
#include "Utility/TextHelpers.h"

namespace {

TEST(ScriptRouterAdapterTest, ReplySwitchesAndScriptedRepliesReachTheRouter)
{
    OwnedServices services;
    // The seven collaborators after services are null, so the router has no link to send on.
    MessageRouter router{services, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    ScriptRouterAdapter adapter(router);

    adapter.setSimAutoReply(5, 3, false);
    EXPECT_FALSE(router.getSimAutoReply(5, 3));
    // The switch is set for one address only; address 6 still reads the default of true.
    EXPECT_TRUE(router.getSimAutoReply(6, 3));
    adapter.setAutoAcknowledge(5, 2, false);
    EXPECT_FALSE(router.getAutoAcknowledge(5, 2));
    adapter.setReplyDelay(5, 250);
    EXPECT_EQ(router.getReplyDelay(5), 250);
    adapter.storeScriptedReply(5, 3, hexToBytes("2100"));
    // takeScriptedReply hands back the stored bytes for the same address and key.
    EXPECT_EQ(bytesToHex(router.takeScriptedReply(5, 3)), "21 00");

    adapter.resetScriptedReplies();
    // After the reset, auto reply and auto acknowledge are on again and the delay is 0.
    EXPECT_TRUE(router.getSimAutoReply(5, 3));
    EXPECT_TRUE(router.getAutoAcknowledge(5, 2));
    EXPECT_EQ(router.getReplyDelay(5), 0);
}

TEST(ScriptRouterAdapterTest, SendersWithoutALinkSendNothingAndGoOn)
{
    OwnedServices services;
    MessageRouter router{services, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    ScriptRouterAdapter adapter(router);
    const ByteSequence bytes = hexToBytes("0102");
    adapter.sendDeviceData(5, false);
    adapter.sendTprReset(5, false);
    adapter.sendLccReset(5, false, true, "10.0.0.5:80");
    adapter.sendIpDeviceData(5, "10.0.0.5:80", false);
    adapter.sendGenericMessage(5, bytes, false);
    adapter.sendGenericIpMessage(5, "10.0.0.5:80", bytes);
    adapter.sendGenericBroadcast(bytes);
    adapter.sendOutstationUpdateTime();
    adapter.sendTprUpdateTime();
    adapter.sendLccUpdateTime("0.0.0.0");
    // SUCCEED marks that reaching this line, with every sender returned, is the whole check.
    SUCCEED();
}

}  // namespace
