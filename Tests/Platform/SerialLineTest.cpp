#include "Platform/SerialLine.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

#include "Platform/Clock.h"
#include "Support/WaitFor.h"

namespace {

// The line opens the slave of a pseudo-terminal as its COM 1; the test plays the far side on the
// master.
class TermiosSerialLineOnPty : public ::testing::Test {
protected:
    void SetUp() override
    {
        char name[256] = {};
        int slave = -1;
        ASSERT_EQ(::openpty(&m_master, &slave, name, nullptr, nullptr), 0);
        // The line opens its own descriptor; keeping ours would hold the slave open for ever.
        ::close(slave);
        const std::string path = name;
        m_line =
            std::make_unique<platform::TermiosSerialLine>([path](std::uint32_t) { return path; });
        ASSERT_TRUE(m_line->open(1));
        ASSERT_TRUE(m_line->configure(platform::SerialSettings{}));
    }
    void TearDown() override
    {
        m_line.reset();
        closeMaster();
    }
    void closeMaster()
    {
        if (m_master >= 0) {
            ::close(m_master);
            m_master = -1;
        }
    }

    int m_master = -1;
    std::unique_ptr<platform::TermiosSerialLine> m_line;
};

TEST_F(TermiosSerialLineOnPty, TheWaitForInputEndsWithTheFirstByteAndLeavesItToRead)
{
    EXPECT_FALSE(m_line->waitForInput(1));
    const std::uint8_t byte = 0x5A;
    ASSERT_EQ(::write(m_master, &byte, 1), 1);
    EXPECT_TRUE(m_line->waitForInput(10000));
    std::uint8_t read = 0;
    EXPECT_EQ(m_line->readByte(1, read), platform::ReadResult::Byte);
    EXPECT_EQ(read, 0x5A);
    EXPECT_FALSE(m_line->waitForInput(1));
}

// A wake ends the wait (or the next one) without input; a look without waiting leaves it there.
TEST_F(TermiosSerialLineOnPty, AWakeEndsTheWaitAndALookLeavesItPending)
{
    m_line->wake();
    EXPECT_FALSE(m_line->waitForInput(0));
    EXPECT_FALSE(m_line->waitForInput(60000));  // at once: the wake was pending
    EXPECT_FALSE(m_line->waitForInput(1));      // taken by the wait it ended

    std::atomic<bool> done{false};
    std::thread waiter([&] {
        m_line->waitForInput(60000);
        done = true;
    });
    // The wake may come before the wait begins: it ends that wait all the same.
    m_line->wake();
    EXPECT_TRUE(testsupport::waitFor([&] { return done.load(); }));
    waiter.join();
}

// With the far side gone every poll says "readable" at once and every read fails: a wait that
// said so would have its caller spin.
TEST_F(TermiosSerialLineOnPty, AHungUpLineIsNoInput)
{
    closeMaster();
    EXPECT_FALSE(m_line->waitForInput(1));
    std::uint8_t read = 0;
    EXPECT_EQ(m_line->readByte(1, read), platform::ReadResult::Failed);
    EXPECT_FALSE(m_line->waitForInput(1));
    // It still wakes, and a look leaves the wake to the wait.
    m_line->wake();
    EXPECT_FALSE(m_line->waitForInput(0));
    EXPECT_FALSE(m_line->waitForInput(60000));
}

// A pseudo-terminal has no modem lines: refused once, the status is not asked for again until the
// line is opened anew, and every look still reports the failure as before.
TEST_F(TermiosSerialLineOnPty, AModemStatusRefusedAsUnknownIsNotAskedAgain)
{
    EXPECT_FALSE(m_line->hasNoModemLines());
    for (int look = 0; look < 2; ++look) {
        SCOPED_TRACE(look);
        platform::ModemStatus status;
        status.dsr = true;
        EXPECT_FALSE(m_line->getModemStatus(status));
        EXPECT_TRUE(status.dsr);  // untouched
        EXPECT_TRUE(m_line->hasNoModemLines());
        EXPECT_EQ(m_line->takeCommErrors(), CE_IOE);
    }
    ASSERT_TRUE(m_line->open(1));
    EXPECT_FALSE(m_line->hasNoModemLines());
}

TEST(FakeSerialLine, AWaitForInputEndsWhenBytesAreGiven)
{
    platform::FakeSerialLine line;
    ASSERT_TRUE(line.open(1));
    std::atomic<bool> waited{false};
    std::atomic<bool> result{false};
    std::thread waiter([&] {
        result = line.waitForInput(60000);
        waited = true;
    });
    ASSERT_TRUE(testsupport::waitFor([&] { return !line.waits().empty(); }));
    line.receive({0x01});
    EXPECT_TRUE(testsupport::waitFor([&] { return waited.load(); }));
    waiter.join();
    EXPECT_TRUE(result);
    EXPECT_EQ(line.waits(), std::vector<std::uint32_t>{60000});
    EXPECT_EQ(line.pendingReceive(), 1u);  // not taken
}

TEST(FakeSerialLine, AWakeEndsAWaitWithoutInput)
{
    platform::FakeSerialLine line;
    ASSERT_TRUE(line.open(1));
    std::atomic<bool> waited{false};
    std::atomic<bool> result{true};
    std::thread waiter([&] {
        result = line.waitForInput(60000);
        waited = true;
    });
    line.wake();
    EXPECT_TRUE(testsupport::waitFor([&] { return waited.load(); }));
    waiter.join();
    EXPECT_FALSE(result);
    EXPECT_EQ(line.wakes(), 1u);
}

// Under a test's tick source time moves by hand: a wait must not block for a span of it.
TEST(FakeSerialLine, UnderATestsTickSourceAWaitReturnsAtOnce)
{
    platform::ScopedFakeTicks ticks;
    platform::FakeSerialLine line;
    ASSERT_TRUE(line.open(1));
    EXPECT_FALSE(line.waitForInput(60000));
    line.failNextRead(CE_FRAME);
    EXPECT_TRUE(line.waitForInput(60000));
    EXPECT_EQ(ticks.fake.nowMs(), 0u);
}

}  // namespace
