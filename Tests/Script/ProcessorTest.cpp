#include "ProcessorFixture.h"

namespace {

using Lifecycle = ProcessorFixture;

TEST_F(Lifecycle, StartIsRefusedWithoutAScript)
{
    EXPECT_FALSE(processor->start());
    EXPECT_FALSE(processor->isRunning());
    EXPECT_TRUE(window.drain().empty());
}

}  // namespace
