#include <gtest/gtest.h>

#include "Comms/OwnedServices.h"
#include "Router/MessageRouter.h"

namespace {

class RouterCoreTest : public ::testing::Test {
protected:
    OwnedServices services;
    MessageRouter router{services, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
};

TEST_F(RouterCoreTest, MessageTimeoutOnlyInModesThatTakeOne)
{
    // The constructor's 5000 ms fell on mode Off.
    EXPECT_EQ(router.getMessageTimeout(), 0);
    router.setLccTransponderMode();
    router.setMessageTimeout(7000);
    EXPECT_EQ(router.getMessageTimeout(), 7000);
    for (auto off : {0, 5}) {
        if (off == 0)
            router.clearMode();
        else
            router.setLccSimulationMode(1);
        router.setMessageTimeout(8000);
        EXPECT_EQ(router.getMessageTimeout(), 7000);
    }
}

TEST_F(RouterCoreTest, TagWrapsToOneAndNumberRule)
{
    EXPECT_EQ(router.nextTag(), 1);
    EXPECT_EQ(router.nextTag(), 2);

    router.setMessageNumber(255);
    EXPECT_EQ(router.nextMessageNumber(true), 1);  // 255 wins over the reply flag
    EXPECT_EQ(router.nextMessageNumber(true), 0);
    EXPECT_EQ(router.nextMessageNumber(false), 1);
    router.clearMode();
    EXPECT_EQ(router.getMessageNumber(), 0);
}

TEST_F(RouterCoreTest, ReplyDelayAndFlagsKeepTheirRange)
{
    router.setReplyDelay(256, 10);
    router.setReplyDelay(-1, 10);
    router.setReplyDelay(0, 11);
    router.setReplyDelay(255, 12);
    EXPECT_EQ(router.getReplyDelay(0), 11);
    EXPECT_EQ(router.getReplyDelay(255), 12);

    router.setOutstationSimulationMode(3, true);
    router.clearMode();
    router.setInstationLccMode(9);
    EXPECT_TRUE(router.isScripted());
    EXPECT_EQ(router.getTransponderAddress(), 3);
    EXPECT_EQ(router.getLccAddress(), 9);
}

}  // namespace
