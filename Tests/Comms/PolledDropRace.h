#pragma once

#include <vector>

#include <gtest/gtest.h>

#include "PolledStationFixture.h"
#include "Protocol/Frames/TaggedMessage.h"

// Queues messages 1..count on the test thread, dropping some by code and some by tag, while the
// station's own thread takes them.
template <typename Station>
void queueAndDropMessages(Station& station, int count)
{
    for (int tag = 1; tag <= count; ++tag) {
        station.queueMessage(tag, polledtest::bytesOf(tag % 3 == 0 ? "11" : "10"));
        if (tag % 7 == 0)
            station.dropQueuedMessagesWithCode(0x11);
        if (tag % 5 == 0)
            station.dropQueuedMessagesWithTag(tag - 1);
    }
}

// Every message was delivered once or reported discarded once, never both, and the delivered
// kept their order.
template <typename Router>
void expectEachDeliveredOrDiscardedOnce(Router& router, int count)
{
    std::vector<int> seen(count + 1, 0);
    MessageTag last = 0;
    for (MessageTag tag : router.delivered()) {
        EXPECT_GT(tag, last) << "delivered out of order";
        last = tag;
        ++seen[tag];
    }
    for (MessageTag tag : router.discarded())
        ++seen[tag];
    for (int tag = 1; tag <= count; ++tag)
        EXPECT_EQ(seen[tag], 1) << "message " << tag;
}
