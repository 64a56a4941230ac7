/*
 * Exercises the double-ended container beyond plain queue use: taking and adding at both ends,
 * dropping a count from the front, bounds-checked indexed reads and replacement, and reads racing
 * a thread that empties it. Indexed reads must return copies that outlive the elements, and an
 * out-of-range operator[] must go to the platform assertion hook instead of reading.
 */
#include "MultiThread/ThreadSafeDeQue.h"

#include <cstdint>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "Platform/Assert.h"

TEST(ThreadSafeDeQue, BothEnds)
{
    // Trace of the contents: [b], then [a b]; push c gives [a b c] and popBack takes c; pushFront
    // z gives [z a b] and pop takes z from the front; popFront drops a and popBack takes b, so the
    // last calls find it empty, fail and leave out unchanged.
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
    EXPECT_TRUE(d.popFront());
    EXPECT_TRUE(d.popBack(out));
    EXPECT_EQ(out, "b");
    out = "kept";
    EXPECT_FALSE(d.popBack(out));
    EXPECT_FALSE(d.popFront());
    EXPECT_EQ(out, "kept");
}

TEST(ThreadSafeDeQue, RemoveFront)
{
    struct Case {
        int size;
        std::uint32_t n;
        bool result;
        int left;
    };
    // An empty container refuses removal even of zero items, a non-empty one accepts zero and
    // keeps everything, and asking for 10 of 3 empties it and still reports success.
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
    // Each report is collected so the count can be checked; the previous hook is kept and put back
    // at the end.
    const auto previous = platform::setAssertionHook(
        [&reports](const std::string& text) { reports.push_back(text); });
    ThreadSafeDeQue<std::string> d;
    d.push("x");
    ::testing::internal::CaptureStderr();
    // Index 1 is one past the end and -1 is negative: each must raise exactly one report and yield
    // an empty string, with stderr captured and discarded around the reads.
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
        while (d.popFront()) {
        }
    });
    // Under the address sanitizer a reference into a removed element would be caught here.
    for (int i = 0; i < 1000; ++i) {
        // A read may come after the remover has emptied the container and get nullopt; every copy
        // that does arrive must hold all 32 characters.
        if (const std::optional<std::string> item = d.at(0)) {
            EXPECT_EQ(item->size(), 32u);
        }
    }
    remover.join();
    EXPECT_TRUE(d.empty());
}
