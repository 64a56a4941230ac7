/*
 * Checks that assigning one script exception to another copies its message, and that a Variable
 * store ignores cells outside its range.
 */
#include "Script/ScriptException.h"

#include <gtest/gtest.h>

#include "Script/Variable.h"

namespace {

TEST(ScriptExceptionTest, AssignTakesTheOthersMessage)
{
    SyntaxException syntax("first");
    const RuntimeException runtime("second");
    syntax.assign(runtime);
    EXPECT_EQ(syntax.getMessage(), "second");
    EXPECT_EQ(runtime.getMessage(), "second");
    // A default-constructed exception carries an empty message.
    EXPECT_EQ(ScriptException().getMessage(), "");
}

TEST(VariableTest, CellsOutsideTheStoreReadZeroAndIgnoreWrites)
{
    // Cells 0 to 25 exist, so -1 and 26 lie just outside and read back 0.
    Variable store(26);
    store.set(-1, 5);
    store.set(26, 5);
    EXPECT_EQ(store.get(-1), 0);
    EXPECT_EQ(store.get(26), 0);
    store.set(3, 7);
    store.set(25, -9);
    EXPECT_EQ(store.get(3), 7);
    EXPECT_EQ(store.get(25), -9);
    store.clear();
    EXPECT_EQ(store.get(3), 0);
    EXPECT_EQ(store.get(25), 0);
}

}  // namespace
