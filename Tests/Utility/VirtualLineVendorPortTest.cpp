// The stand-ins' ports on the virtual line: a port the program leaves alone holds nobody up, and
// the cards and devices of a lines file take their line only while the program has them open.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Platform/VendorLinePort.h"
#include "Support/ScopedRuntimeFolder.h"
#include "Support/TemporaryFolder.h"
#include "Utility/VendorPorts/VirtualLineVendorPort.h"
#include "Utility/VirtualLine/LinesFile.h"
#include "Utility/VirtualLine/VirtualLinePort.h"

namespace {

using testsupport::TemporaryFolder;

class VirtualLineVendorPortTest : public ::testing::Test {
protected:
    TemporaryFolder folder{"vesk-vendor-port"};
};

// A card takes in what the line carries whether or not the program reads it: an idle port's
// socket never fills, so a sender is never made to wait for it, and the frames are all there,
// in order, when the program looks.
TEST_F(VirtualLineVendorPortTest, AnIdlePortHoldsNoSenderUpAndKeepsTheFramesInOrder)
{
    auto idle = VirtualLineVendorPort::attach(folder.path(), "HD717-0", vline::Delivery::Instant);
    ASSERT_TRUE(idle);
    vline::VirtualLinePort sender;
    vline::PortOptions options;
    options.delivery = vline::Delivery::Instant;
    ASSERT_EQ(sender.attach(folder.path(), "mgsl-1", options), vline::AttachResult::Attached);

    // Far more than a socket of the line queues (ten datagrams by the system's default).
    constexpr int kFrames = 40;
    for (int i = 0; i < kFrames; ++i) {
        const std::vector<std::uint8_t> frame{0x05, static_cast<std::uint8_t>(i)};
        ASSERT_EQ(sender.transmit(frame), vline::TransmitResult::Sent);
    }
    EXPECT_EQ(sender.undeliveredDatagrams(), 0u);
    const std::vector<platform::LineArrival> arrivals = idle->drain();
    ASSERT_EQ(arrivals.size(), static_cast<std::size_t>(kFrames));
    for (int i = 0; i < kFrames; ++i) {
        EXPECT_EQ(arrivals[i].bytes, (std::vector<std::uint8_t>{0x05, static_cast<std::uint8_t>(i)}));
        EXPECT_TRUE(arrivals[i].fcsGood);
        EXPECT_FALSE(arrivals[i].own);
    }
    EXPECT_TRUE(idle->drain().empty());
}

TEST_F(VirtualLineVendorPortTest, AnIdlePortKeepsOnlyTheNewestFrames)
{
    auto idle = VirtualLineVendorPort::attach(folder.path(), "HD717-0", vline::Delivery::Instant);
    ASSERT_TRUE(idle);
    vline::VirtualLinePort sender;
    vline::PortOptions options;
    options.delivery = vline::Delivery::Instant;
    ASSERT_EQ(sender.attach(folder.path(), "peer", options), vline::AttachResult::Attached);
    const int frames = static_cast<int>(VirtualLineVendorPort::kMaxWaitingFrames) + 10;
    for (int i = 0; i < frames; ++i) {
        const std::vector<std::uint8_t> frame{0x05, static_cast<std::uint8_t>(i),
                                              static_cast<std::uint8_t>(i >> 8)};
        ASSERT_EQ(sender.transmit(frame), vline::TransmitResult::Sent);
    }
    const std::vector<platform::LineArrival> arrivals = idle->drain();
    ASSERT_EQ(arrivals.size(), VirtualLineVendorPort::kMaxWaitingFrames);
    EXPECT_EQ(arrivals.front().bytes[1], 10);
    EXPECT_EQ(arrivals.back().bytes[1], static_cast<std::uint8_t>(frames - 1));
}

// The lines file's SEAMAC and HD717 rows become the stand-ins' listings; each port is bound only
// by its opener, and one another process holds is in use.
TEST_F(VirtualLineVendorPortTest, TheRowsOfALinesFileListCardsAndDevicesOpenedOnDemand)
{
    vline::LinesFile lines;
    lines.setLinesRoot(folder.path() / "lines");
    ASSERT_TRUE(lines.read(folder.write("VESK.LINES", "SEAMAC, SeaMAC0, bench\n"
                                                      "HD717, 1, bench\n"
                                                      "MGSL, 1, bench\n")));
    const auto devices = vendorports::seamacDevicesOf(lines, vline::Delivery::Instant);
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0].name, "SeaMAC0");
    const auto cards = vendorports::hd717CardsOf(lines, vline::Delivery::Instant);
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(cards[0].number, 1);
    EXPECT_EQ(cards[0].typeName, "HD717");

    const std::filesystem::path bench = folder.path() / "lines" / "bench";
    EXPECT_FALSE(std::filesystem::exists(bench / "SEAMAC-SeaMAC0.sock")) << "listed, not bound";
    platform::PortOpenResult result = platform::PortOpenResult::Failed;
    std::string cause;
    {
        auto port = devices[0].opener(result, cause);
        ASSERT_TRUE(port);
        EXPECT_EQ(result, platform::PortOpenResult::Opened);
        EXPECT_TRUE(std::filesystem::exists(bench / "SEAMAC-SeaMAC0.sock"));
        // Held here: a second opener, as another program would, finds it in use.
        EXPECT_FALSE(devices[0].opener(result, cause));
        EXPECT_EQ(result, platform::PortOpenResult::InUse);
        EXPECT_EQ(cause, "");
    }
    EXPECT_FALSE(std::filesystem::exists(bench / "SEAMAC-SeaMAC0.sock")) << "let go";
    auto card = cards[0].opener(result, cause);
    ASSERT_TRUE(card);
    EXPECT_TRUE(std::filesystem::exists(bench / "HD717-1.sock"));
}

// Rows whose line's folder in the runtime folder is not the user's own are listed all the same:
// their opener fails with the cause, and uses the folder once it has been put right.
TEST_F(VirtualLineVendorPortTest, RowsOnALineWhoseFolderCannotBeUsedFailToOpenWithTheCause)
{
    testsupport::ScopedRuntimeFolder runtime;
    const std::string expected = runtime.plantLinesFolderOfAnotherUser();
    ASSERT_FALSE(expected.empty());
    vline::LinesFile lines;
    ASSERT_TRUE(lines.read(folder.write("VESK.LINES", "SEAMAC, SeaMAC0, bench\n"
                                                      "HD717, 0, bench\n")));
    testing::internal::CaptureStderr();
    const auto devices = vendorports::seamacDevicesOf(lines, vline::Delivery::Instant);
    const auto cards = vendorports::hd717CardsOf(lines, vline::Delivery::Instant);
    ASSERT_EQ(devices.size(), 1u);
    ASSERT_EQ(cards.size(), 1u);
    for (const platform::LinePortOpener& opener : {devices[0].opener, cards[0].opener}) {
        platform::PortOpenResult result = platform::PortOpenResult::Opened;
        std::string cause;
        EXPECT_FALSE(opener(result, cause));
        EXPECT_EQ(result, platform::PortOpenResult::Failed);
        EXPECT_EQ(cause, expected);
    }
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("line bench cannot be used: " + expected), std::string::npos) << said;
    const std::filesystem::path root = runtime.path() / "vesk-lines";
    EXPECT_TRUE(std::filesystem::is_empty(root)) << "nothing put into another user's folder";

    // The other user's folder gone, the next open makes the user's own and takes the line.
    std::filesystem::remove_all(root);
    platform::PortOpenResult result = platform::PortOpenResult::Failed;
    std::string cause;
    auto port = devices[0].opener(result, cause);
    ASSERT_TRUE(port);
    EXPECT_EQ(result, platform::PortOpenResult::Opened);
    EXPECT_EQ(cause, "");
    EXPECT_TRUE(std::filesystem::exists(root / "bench" / "SEAMAC-SeaMAC0.sock"));
}

}  // namespace
