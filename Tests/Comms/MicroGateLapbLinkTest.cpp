// Two LAPB link drivers on two Microgate ports of one virtual line, in the LCC Simulation
// profile: they set the link up and carry a message across.

#include "CommsDriverLAPBTestFixture.h"

#include "Comms/Adapters/MicroGateSccDevice.h"
#include "Support/TemporaryFolder.h"
#include "Utility/VirtualLine/LinesFile.h"

namespace {

using namespace lapbtest;

// Sets up two LAPB link drivers on two Microgate ports that share one virtual line with instant
// delivery: one driver in instation mode and one in LCC simulation mode, both for kLccAddress. The
// fixture builds the services, the line file, the serial API, the ports and then the drivers, each
// using what came before. The test steps both drivers and a fake clock until both reach
// information transfer. It then queues an 81-byte message from the instation side and checks that
// the LCC router receives it once, intact and without a sequence error, and that the instation's
// acknowledgement queue empties.
constexpr std::uint8_t kLccAddress = 0x0A;

class MicroGateLapbLinkTest : public ::testing::Test {
protected:
    // services is built from options that read folder.path(), so folder must be declared above
    // services. logger binds to the event log of the services object.
    MicroGateLapbLinkTest() : services(servicesOptions()), logger(services.eventLog())
    {
        logger.setFileLoggingSuspended(true);
        services.statistics().setPaused(false);
        lines.setLinesRoot(folder.path());
        lines.add({vline::VendorKind::Microgate, 1, "", "lapb"});
        lines.add({vline::VendorKind::Microgate, 2, "", "lapb"});
        api = std::make_shared<mgsl::SerialApi>(lines, nullptr, vline::Delivery::Instant);
        instPort = makePort(1);
        lccPort = makePort(2);
        inst = std::make_unique<CommsDriverLAPB>(instPort.get(), 1, services, &instRouter);
        lcc = std::make_unique<CommsDriverLAPB>(lccPort.get(), 0, services, &lccRouter);
        inst->setInstationLccMode(kLccAddress);
        lcc->setLccSimulationMode(kLccAddress);
    }

    OwnedServices::Options servicesOptions()
    {
        OwnedServices::Options options;
        options.traceFileName = (folder.path() / "lapb.mtr").string();
        options.eventLogName = "vesk-mgsl-lapb-test.log";
        return options;
    }

    std::unique_ptr<MicroGateSccDevice> makePort(std::uint32_t port)
    {
        auto device = std::make_unique<MicroGateSccDevice>(services.services(), api, 9600, port);
        device->setWaits(5, 165);
        device->setLinkMode(1);
        device->reopen(1);
        return device;
    }

    // Runs both drivers, moving their time on, until the condition holds.
    template <typename Condition>
    bool runUntil(Condition condition, int rounds = 2000)
    {
        // Each round services both drivers once and moves the fake clock 20 ticks, so the default
        // 2000 rounds span 40000 ticks. The condition is checked again after the loop, so a
        // success in the last round is still reported.
        for (int i = 0; i < rounds && !condition(); ++i) {
            inst->service();
            lcc->service();
            ticks.fake.advance(20);
        }
        return condition();
    }

    // Declared first, so the fake clock is in place before any port or driver is built, and it is
    // destroyed last.
    platform::ScopedFakeTicks ticks{100000u};
    testsupport::TemporaryFolder folder{"vesk-mgsl-lapb"};
    OwnedServices services;
    Logger& logger;
    vline::LinesFile lines;
    std::shared_ptr<mgsl::SerialApi> api;
    std::unique_ptr<MicroGateSccDevice> instPort;
    std::unique_ptr<MicroGateSccDevice> lccPort;
    FakeLapbRouter instRouter;
    FakeLapbRouter lccRouter;
    std::unique_ptr<CommsDriverLAPB> inst;
    std::unique_ptr<CommsDriverLAPB> lcc;
};

TEST_F(MicroGateLapbLinkTest, TheLinkComesUpAndAMessageCrossesIt)
{
    inst->connect();
    lcc->connect();
    ASSERT_TRUE(runUntil([&] {
        return inst->getLinkState() == CommsDriverLAPB::LinkInformationTransfer &&
               lcc->getLinkState() == CommsDriverLAPB::LinkInformationTransfer;
    }));

    ByteSequence message;
    message.append(0x23);
    // The message is 0x23 followed by the bytes 0 to 79, 81 bytes in all.
    for (int i = 0; i < 80; ++i) {
        message.append(static_cast<std::uint8_t>(i));
    }
    inst->queueMessage(7, kLccAddress, 0x00, 5, message);
    ASSERT_TRUE(runUntil([&] { return !lccRouter.messages().empty(); }));
    const auto received = lccRouter.messages();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].bytes, message);
    EXPECT_FALSE(received[0].sequenceError);
    // Waiting for the acknowledgement queue to empty checks that the instation side cleared the
    // sent frame, not only that the frame arrived.
    ASSERT_TRUE(runUntil([&] { return inst->getAcknowledgementQueueSize() == 0; }));
}

}  // namespace
