/*
 * Checks the outstation request messages, both parsed from received bytes and built for sending. A
 * shared helper runs each received case through describe() and compares the result with the
 * expected validity. The sent cases compare the built bytes and text. The update time reads the
 * platform clock, which a scoped fake clock fixes for the test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Platform/Clock.h"
#include "Protocol/Outstation/AlertAcknowledge.h"
#include "Protocol/Outstation/DeviceModificationRequest.h"
#include "Protocol/Outstation/ExtendedStatusRequest.h"
#include "Protocol/Outstation/OutstationUpdateTime.h"

namespace {

// One received message: its bytes, whether describe() must accept them, and the text expected when
// it does.
struct ReceivedCase {
    ByteSequence bytes;
    bool valid;
    const char* description;  // after a successful describe
};

template <typename Message>
void checkReceived(const ReceivedCase* cases, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        const ReceivedCase& c = cases[i];
        // getBytes() must return the input unchanged whether or not describe() accepts it. The
        // description is compared only for accepted cases.
        Message message(c.bytes);
        EXPECT_EQ(message.describe(), c.valid) << "case " << i;
        if (c.valid) {
            EXPECT_EQ(message.getDescription(), c.description) << "case " << i;
        }
        EXPECT_EQ(message.getBytes(), c.bytes) << "case " << i;
    }
}

}  // namespace

TEST(MessageRequests, UpdateTimeReceived)
{
    // A valid update time is exactly four bytes: code 0x01, then hour, minute and second as plain
    // binary values. Hours go up to 23, and minutes and seconds up to 59, so 0x17 0x3B 0x3B reads
    // 23:59:59.
    const ReceivedCase cases[] = {
        {{0x01, 0x17, 0x3B, 0x3B}, true, "Time: 23:59:59"},
        {{0x01, 0x00, 0x00, 0x00}, true, "Time: 00:00:00"},
        {{0x01, 0x18, 0x00, 0x00}, false, ""},  // hours 24
        {{0x01, 0x00, 0x3C, 0x00}, false, ""},  // minutes 60
        {{0x01, 0x00, 0x00, 0x3C}, false, ""},  // seconds 60
        {{0x01, 0x17, 0x00, 0x00, 0x00}, false, ""},
        {{0x01, 0x17, 0x00}, false, ""},
        {{0x10, 0x17, 0x3B, 0x3B}, false, ""},
    };
    checkReceived<OutstationUpdateTime>(cases, std::size(cases));
    EXPECT_EQ(OutstationUpdateTime(ByteSequence{}).getName(), "UPDATE TIME");
}

TEST(MessageRequests, UpdateTimeSentTakesTheLocalTime)
{
    platform::LocalTime now;
    now.hour = 7;
    now.minute = 5;
    now.second = 9;
    // While the fake clock is in scope, a default-built message takes the local time 07:05:09 into
    // its bytes and its text at construction.
    platform::ScopedFakeClock clock(now);
    OutstationUpdateTime message;
    EXPECT_EQ(message.getBytes(), (ByteSequence{0x01, 0x07, 0x05, 0x09}));
    EXPECT_EQ(message.getDescription(), "Time: 07:05:09");

    // setTime rewrites both the bytes and the description, and describe() then accepts the built
    // bytes.
    message.setTime(Timestamp(23, 59, 58));
    EXPECT_EQ(message.getBytes(), (ByteSequence{0x01, 0x17, 0x3B, 0x3A}));
    EXPECT_EQ(message.getDescription(), "Time: 23:59:58");
    EXPECT_TRUE(message.describe());
}

TEST(MessageRequests, StatusRequestsAreTheCodeAlone)
{
    // Each request is its single code byte: an extra byte, or the other request's code, is
    // refused.
    const ReceivedCase modificationCases[] = {
        {{0x10}, true, ""},
        {{0x10, 0x00}, false, ""},
        {{0x11}, false, ""},
    };
    checkReceived<DeviceModificationRequest>(modificationCases, std::size(modificationCases));
    const ReceivedCase statusCases[] = {
        {{0x11}, true, ""},
        {{0x11, 0x11}, false, ""},
        {{0x10}, false, ""},
    };
    checkReceived<ExtendedStatusRequest>(statusCases, std::size(statusCases));

    DeviceModificationRequest modification;
    EXPECT_EQ(modification.getBytes(), ByteSequence{0x10});
    EXPECT_EQ(modification.getDescription(), "");
    EXPECT_EQ(modification.getName(), "DEVICE MODIFICATION REQUEST");
    ExtendedStatusRequest status;
    EXPECT_EQ(status.getBytes(), ByteSequence{0x11});
    EXPECT_EQ(status.getDescription(), "");
    EXPECT_EQ(status.getName(), "EXTENDED STATUS REQUEST");
}

TEST(MessageRequests, AlertAcknowledge)
{
    const ReceivedCase cases[] = {
        {{0x34, 0x00}, true, "Alert sequence number: 0"},
        {{0x34, 0xFF}, true, "Alert sequence number: 255"},
        {{0x34}, false, ""},
        {{0x34, 0x01, 0x02}, false, ""},
        {{0x30, 0x01}, false, ""},
    };
    checkReceived<AlertAcknowledge>(cases, std::size(cases));

    struct SentCase {
        std::int32_t sequenceNumber;
        ByteSequence bytes;
        const char* description;
    };
    // Only the low byte of the sequence number is sent, so 300 becomes 300 - 256 = 44 and -1
    // becomes 0xFF, printed as 255.
    const SentCase sent[] = {
        {300, {0x34, 0x2C}, "Alert sequence number: 44"},
        {7, {0x34, 0x07}, "Alert sequence number: 7"},
        {-1, {0x34, 0xFF}, "Alert sequence number: 255"},
    };
    for (const SentCase& c : sent) {
        AlertAcknowledge message(c.sequenceNumber);
        EXPECT_EQ(message.getBytes(), c.bytes);
        EXPECT_EQ(message.getDescription(), c.description);
        EXPECT_EQ(message.getName(), "ALERT ACKNOWLEDGE");
    }
}
