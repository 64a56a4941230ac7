#include "MultiThread/ThreadSafeQueue.h"
#include "MultiThread/ThreadSafeDeQue.h"

#include <atomic>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Assert.h"

// Behaviour both templates share.
template <typename Q>
class QueueCommon : public ::testing::Test {
};
using QueueTypes = ::testing::Types<ThreadSafeQueue<int>, ThreadSafeDeQue<int>>;
TYPED_TEST_SUITE(QueueCommon, QueueTypes);

TYPED_TEST(QueueCommon, FirstInFirstOut)
{
    TypeParam q;
    EXPECT_TRUE(q.empty());
    EXPECT_FALSE(q.hasItems());
    for (int i = 1; i <= 3; ++i)
        q.push(i);
    EXPECT_EQ(q.size(), 3u);
    EXPECT_TRUE(q.hasItems());
    EXPECT_FALSE(q.empty());
    int out = 0;
    EXPECT_TRUE(q.front(out));
    EXPECT_EQ(out, 1);
    EXPECT_EQ(q.size(), 3u);  // front does not remove
    EXPECT_TRUE(q.pop(out));
    EXPECT_EQ(out, 1);
    EXPECT_TRUE(q.popFront());  // drops 2
    EXPECT_TRUE(q.pop(out));
    EXPECT_EQ(out, 3);
    EXPECT_TRUE(q.empty());
    q.push(9);
    q.clear();
    EXPECT_EQ(q.size(), 0u);
}

TYPED_TEST(QueueCommon, TakingFromAnEmptyQueueLeavesTheOutElementAlone)
{
    TypeParam q;
    int out = 77;
    EXPECT_FALSE(q.pop(out));
    EXPECT_FALSE(q.front(out));
    EXPECT_FALSE(q.popFront());
    EXPECT_EQ(out, 77);
}

TYPED_TEST(QueueCommon, RemoveIfKeepsTheOrderOfTheRestAndReturnsWhatItRemoved)
{
    TypeParam q;
    for (int i = 1; i <= 7; ++i)
        q.push(i);
    const auto removed = q.removeIf([](int v) { return v % 2 == 0; });
    EXPECT_EQ(removed, (std::vector<int>{2, 4, 6}));
    int out = 0;
    for (int expected : {1, 3, 5, 7}) {
        ASSERT_TRUE(q.pop(out));
        EXPECT_EQ(out, expected);
    }
    EXPECT_TRUE(q.removeIf([](int) { return true; }).empty());
}

TYPED_TEST(QueueCommon, RemoveIfWithAThrowingPredicateLosesNothing)
{
    TypeParam q;
    for (int i = 1; i <= 5; ++i)
        q.push(i);
    EXPECT_THROW(q.removeIf([](int v) {
        if (v == 4)
            throw std::runtime_error("predicate");
        return v % 2 == 0;
    }),
                 std::runtime_error);
    int out = 0;
    for (int expected = 1; expected <= 5; ++expected) {
        ASSERT_TRUE(q.pop(out));
        EXPECT_EQ(out, expected);
    }
}

TYPED_TEST(QueueCommon, ProducerAndConsumerLoseNothing)
{
    TypeParam q;
    constexpr int count = 20000;
    std::thread producer([&] {
        for (int i = 0; i < count; ++i)
            q.push(i);
    });
    long long sum = 0;
    int taken = 0;
    int last = -1;
    bool ordered = true;
    while (taken < count) {
        int v;
        if (q.pop(v)) {
            ordered = ordered && v == last + 1;
            last = v;
            sum += v;
            ++taken;
        }
    }
    producer.join();
    EXPECT_TRUE(ordered);
    EXPECT_EQ(sum, static_cast<long long>(count) * (count - 1) / 2);
    EXPECT_TRUE(q.empty());
}

TEST(ThreadSafeQueue, HoldsPointersWithoutOwningThem)
{
    // Counts its own destruction, so that a queue deleting what it points to is seen.
    struct Counted {
        explicit Counted(int& destroyed) : destroyed(destroyed) {}
        ~Counted() { ++destroyed; }
        int& destroyed;
    };
    int destroyed = 0;
    std::vector<std::unique_ptr<Counted>> owned;
    for (int i = 0; i < 4; ++i)
        owned.push_back(std::make_unique<Counted>(destroyed));
    {
        ThreadSafeQueue<Counted*> q;
        ThreadSafeDeQue<Counted*> d;
        for (const auto& object : owned) {
            q.push(object.get());
            d.push(object.get());
        }
        // Popped, removed, dropped and cleared elements are handed back or let go untouched...
        Counted* out = nullptr;
        ASSERT_TRUE(q.pop(out));
        EXPECT_EQ(out, owned[0].get());
        EXPECT_EQ(q.removeIf([&](Counted* c) { return c == owned[1].get(); }),
                  std::vector<Counted*>{owned[1].get()});
        EXPECT_TRUE(q.popFront());
        q.clear();
        ASSERT_TRUE(d.popBack(out));
        EXPECT_EQ(out, owned[3].get());
        EXPECT_TRUE(d.popFront());
        // ...and what is left in a queue at its end too.
        EXPECT_EQ(d.size(), 2u);
    }
    EXPECT_EQ(destroyed, 0);
    owned.clear();
    EXPECT_EQ(destroyed, 4);
}
