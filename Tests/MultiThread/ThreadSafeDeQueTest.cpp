#include "MultiThread/ThreadSafeDeQue.h"

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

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
    EXPECT_EQ(d.at(0), nullptr);
    for (int i = 10; i < 13; ++i)
        d.push(i);
    EXPECT_EQ(d.at(-1), nullptr);
    EXPECT_EQ(d.at(3), nullptr);
    ASSERT_NE(d.at(2), nullptr);
    EXPECT_EQ(*d.at(2), 12);
    EXPECT_EQ(*d.at(0), 10);
    EXPECT_EQ(d[1], 11);
    d[1] = 99;
    int out = 0;
    d.pop(out);
    d.pop(out);
    EXPECT_EQ(out, 99);
}
