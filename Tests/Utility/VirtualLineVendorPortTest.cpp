// The stand-ins' ports on the virtual line: a port the program leaves alone holds nobody up, and
// the cards and devices of a lines file take their line only while the program has them open.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Platform/VendorLinePort.h"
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
    {
        auto port = devices[0].opener(result);
        ASSERT_TRUE(port);
        EXPECT_EQ(result, platform::PortOpenResult::Opened);
        EXPECT_TRUE(std::filesystem::exists(bench / "SEAMAC-SeaMAC0.sock"));
        // Held here: a second opener, as another program would, finds it in use.
        EXPECT_FALSE(devices[0].opener(result));
        EXPECT_EQ(result, platform::PortOpenResult::InUse);
    }
    EXPECT_FALSE(std::filesystem::exists(bench / "SEAMAC-SeaMAC0.sock")) << "let go";
    auto card = cards[0].opener(result);
    ASSERT_TRUE(card);
    EXPECT_TRUE(std::filesystem::exists(bench / "HD717-1.sock"));
}

}  // namespace
