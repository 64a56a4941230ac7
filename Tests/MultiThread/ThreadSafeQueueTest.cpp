/*
 * Runs shared first-in-first-out behaviour as typed tests against both ThreadSafeQueue<int> and
 * ThreadSafeDeQue<int>, so each case runs once per container. The shared contract covers emptiness
 * queries, peeking without removal, taking through an out parameter that is left alone on failure,
 * predicate removal that keeps order and survives a throwing predicate, and a producer thread
 * feeding a polling consumer. A pointer test and double-ended cases follow for the individual
 * containers, the latter discarding the head with dropFront.
 */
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
// Registers QueueCommon over both types; each TYPED_TEST body below sees the container as
// TypeParam.
TYPED_TEST_SUITE(QueueCommon, QueueTypes);

TYPED_TEST(QueueCommon, FirstInFirstOut)
{
    TypeParam q;
    // hasItems is checked as the exact opposite of empty, both before and after filling.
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
    // Removes the even values and returns them in the order they stood, 2, 4, 6; the odd ones must
    // then pop as 1, 3, 5, 7, and a second call on the emptied queue returns an empty vector.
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
    // The predicate has already matched 2 when it throws at 4, yet all five values must still pop
    // out in order: a throw leaves the contents as they were before the call.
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
    // The consumer polls pop without waiting; ordered stays true only if each value is one more
    // than the last, and last starts at -1 so the first must be 0.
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
    // The sum of 0..19999 is 20000 * 19999 / 2 = 199990000, so a lost or doubled value changes it.
    EXPECT_EQ(sum, static_cast<long long>(count) * (count - 1) / 2);
    EXPECT_TRUE(q.empty());
}

TEST(ThreadSafeQueue, HoldsPointersWithoutOwningThem)
{
    auto object = std::make_shared<int>(5);
    std::weak_ptr<int> watch = object;
    {
        // Both containers are destroyed while holding the raw pointer; the pointee must stay alive
        // and keep its value, since only the shared_ptr owns it.
        ThreadSafeQueue<const int*> q;
        q.push(object.get());
        ThreadSafeDeQue<const int*> d;
        d.push(object.get());
    }
    EXPECT_FALSE(watch.expired());
    EXPECT_EQ(*object, 5);
}

// Contents go [b], [a b], [a b c]; c is taken from the back, z pushed and taken from the front, a
// dropped, b taken from the back, after which every take fails and out keeps its value.
TEST(ThreadSafeDeQue, BothEnds)
{
    ThreadSafeDeQue<std::string> d;
    d.push("b");
    d.pushFront("a");
    std::string out;
    EXPECT_TRUE(d.front(out));
    EXPECT_EQ(out, "a");
    d.push("c");
    EXPECT_TRUE(d.popBack(out));
    EXPECT_EQ(out, "c");
    d.pushFront("z");
    EXPECT_TRUE(d.pop(out));
    EXPECT_EQ(out, "z");
    EXPECT_TRUE(d.dropFront());
    EXPECT_TRUE(d.popBack(out));
    EXPECT_EQ(out, "b");
    out = "kept";
    EXPECT_FALSE(d.popBack(out));
    EXPECT_FALSE(d.dropFront());
    EXPECT_EQ(out, "kept");
}

// Zero removals succeed only on a non-empty container; asking for 10 of 3 empties it and still
// returns true.
TEST(ThreadSafeDeQue, RemoveFront)
{
    struct Case {
        int size;
        std::uint32_t n;
        bool result;
        int left;
    };
    const Case cases[] = {
        {0, 0, false, 0}, {0, 3, false, 0}, {3, 0, true, 3},
        {3, 1, true, 2},  {3, 3, true, 0},  {3, 10, true, 0},
    };
    for (const Case& c : cases) {
        ThreadSafeDeQue<int> d;
        for (int i = 0; i < c.size; ++i)
            d.push(i);
        EXPECT_EQ(d.removeFront(c.n), c.result) << c.size << " " << c.n;
        EXPECT_EQ(static_cast<int>(d.size()), c.left) << c.size << " " << c.n;
        int out = -1;
        if (c.left > 0) {
            d.front(out);
            EXPECT_EQ(out, c.size - c.left);  // removed from the front
        }
    }
}

TEST(ThreadSafeDeQue, IndexedAccess)
{
    ThreadSafeDeQue<int> d;
    EXPECT_EQ(d.at(0), std::nullopt);
    for (int i = 10; i < 13; ++i)
        d.push(i);
    // Both -1 and 3 lie outside the three items, for at and for replace alike.
    EXPECT_EQ(d.at(-1), std::nullopt);
    EXPECT_EQ(d.at(3), std::nullopt);
    ASSERT_TRUE(d.at(2).has_value());
    EXPECT_EQ(*d.at(2), 12);
    EXPECT_EQ(*d.at(0), 10);
    EXPECT_EQ(d[1], 11);
    EXPECT_TRUE(d.replace(1, 99));
    EXPECT_FALSE(d.replace(3, 5));
    EXPECT_FALSE(d.replace(-1, 5));
    int out = 0;
    d.pop(out);
    d.pop(out);
    EXPECT_EQ(out, 99);
}

TEST(ThreadSafeDeQue, IndexedReadsAreCopiesThatOutliveRemoval)
{
    ThreadSafeDeQue<std::string> d;
    d.push(std::string(64, 'a'));
    d.push(std::string(64, 'b'));
    const std::optional<std::string> first = d.at(0);
    const std::string second = d[1];
    d.clear();
    // Both were taken before the elements went; with references these would dangle.
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(*first, std::string(64, 'a'));
    EXPECT_EQ(second, std::string(64, 'b'));
}

TEST(ThreadSafeDeQue, IndexOutsideTheSizeIsReportedNotRead)
{
    std::vector<std::string> reports;
    // Reports are collected so that exactly one per bad index can be counted; the old hook is
    // restored afterwards.
    const auto previous = platform::setAssertionHook(
        [&reports](const std::string& text) { reports.push_back(text); });
    ThreadSafeDeQue<std::string> d;
    d.push("x");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(d[1], "");
    EXPECT_EQ(d[-1], "");
    ::testing::internal::GetCapturedStderr();
    platform::setAssertionHook(previous);
    EXPECT_EQ(reports.size(), 2u);
}

TEST(ThreadSafeDeQue, IndexedReadsWhileAnotherThreadRemoves)
{
    ThreadSafeDeQue<std::string> d;
    for (int i = 0; i < 1000; ++i)
        d.push(std::string(32, static_cast<char>('a' + i % 26)));
    std::thread remover([&d] {
        // Runs until dropFront reports that nothing is left.
        while (d.dropFront()) {
        }
    });
    // Under the address sanitizer a reference into a removed element would be caught here.
    for (int i = 0; i < 1000; ++i) {
        // A read may land after the last removal and get nullopt; every copy that arrives must be
        // whole.
        if (const std::optional<std::string> item = d.at(0))
            EXPECT_EQ(item->size(), 32u);
    }
    remover.join();
    EXPECT_TRUE(d.empty());
}
