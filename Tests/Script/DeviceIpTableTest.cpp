/*
 * Pins down how DeviceIpTable pairs device numbers with address texts. find gives the text of the
 * first matching entry and leaves the caller's string untouched on a miss. set replaces the text
 * of a device already present or appends a new entry. remove drops an entry together with its own
 * text and ignores an absent device. setAll pairs the two lists by index, replacing earlier
 * entries and ignoring surplus texts.
 */
#include "Script/DeviceIpTable.h"

#include <gtest/gtest.h>

namespace {

using Entries = std::vector<DeviceIpTable::Entry>;

TEST(DeviceIpTableTest, FindGivesTheFirstEntryAndLeavesTheTextOtherwise)
{
    DeviceIpTable table;
    table.setAll({5, 6, 5}, {"1.1.1.1:1", "2.2.2.2:2", "3.3.3.3:3"});
    std::string text = "0.0.0.0";
    EXPECT_TRUE(table.find(5, text));
    EXPECT_EQ(text, "1.1.1.1:1");
    text = "0.0.0.0";
    EXPECT_FALSE(table.find(7, text));
    EXPECT_EQ(text, "0.0.0.0");
}

TEST(DeviceIpTableTest, SetReplacesOrAppends)
{
    DeviceIpTable table;
    table.set(5, "1.1.1.1:1");
    table.set(6, "2.2.2.2:2");
    table.set(5, "9.9.9.9:9");
    EXPECT_EQ(table.entries(), (Entries{{5, "9.9.9.9:9"}, {6, "2.2.2.2:2"}}));
}

TEST(DeviceIpTableTest, RemovingAnAddressTakesItsOwnTextWithIt)
{
    // Two devices sharing a text: removing the second must not leave the first paired with the
    // second's neighbour.
    DeviceIpTable table;
    table.setAll({1, 2, 3}, {"10.0.0.1:80", "10.0.0.1:80", "10.0.0.3:80"});
    table.remove(2);
    EXPECT_EQ(table.entries(), (Entries{{1, "10.0.0.1:80"}, {3, "10.0.0.3:80"}}));
    table.setAll({1, 2, 3}, {"a", "b", "c"});
    table.remove(2);
    std::string text;
    EXPECT_TRUE(table.find(3, text));
    EXPECT_EQ(text, "c");
    table.remove(9);
    EXPECT_EQ(table.size(), 2u);
    table.clear();
    EXPECT_EQ(table.size(), 0u);
}

TEST(DeviceIpTableTest, SetAllPairsByIndex)
{
    DeviceIpTable table;
    table.set(1, "x");
    // Three texts for two devices: "extra" has no device and is dropped, and the earlier entry for
    // device 1 is gone.
    table.setAll({4, 5}, {"d", "e", "extra"});
    EXPECT_EQ(table.entries(), (Entries{{4, "d"}, {5, "e"}}));
}

}  // namespace
