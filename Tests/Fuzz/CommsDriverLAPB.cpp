// The LAPB driver's frame handling, cycle by cycle on the fake tick source: the instation's
// driver (or the simulated LCC's, by the first byte) on one end of a loopback line, with the input
// playing the peer. Each step is one byte saying what happens before the next cycle:
//   0-3  a frame from the peer arrives (a piece: its bytes, FCS added) and, for 3, arrives damaged
//   4    time passes (the next byte times 20 ms)
//   5    the router queues a message (a piece)
//   6    connect, 7 disconnect

#include <cstdint>
#include <string>

#include "Comms/Adapters/LoopbackSccDevicePair.h"
#include "Comms/LAPB/CommsDriverLAPB.h"
#include "Comms/LAPB/LapbRouterLink.h"
#include "Comms/OwnedServices.h"
#include "FuzzInput.h"
#include "Logger/Logger.h"
#include "Platform/Clock.h"
#include "Protocol/Frames/SDLCFrame.h"

namespace {

constexpr std::uint8_t kLcc = 0x0A;

// A router that takes whatever the driver hands it.
class QuietRouter : public LapbRouterLink {
public:
    void process() override {}
    void resetTimeouts() override {}
    void receiveLapb(const PacketHeader&, const ByteSequence& message) override
    {
        received += message.size();
    }
    void setConnected(std::uint8_t, bool) override {}
    void simLinkChanged(std::uint8_t, bool, const std::string&) override {}

    std::size_t received = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::InputReader input(data, size);
    platform::ScopedFakeTicks ticks(0xFFFF0000u);  // the tick count wraps during a long input
    OwnedServices::Options options;
    options.traceFileName = fuzz::inputFile(nullptr, 0, "lapb.mtr");
    options.eventLogName = "vesk-fuzz-lapb.log";
    OwnedServices services(options);
    services.eventLog().setFileLoggingSuspended(true);
    LoopbackSccDevicePair line(services);
    line.first().setReceiveWaitMs(0);
    QuietRouter router;
    const bool instation = (input.byte() & 1) != 0;
    CommsDriverLAPB driver(&line.first(), instation ? 1 : 0, services, &router);
    if (instation)
        driver.setInstationLccMode(kLcc);
    else
        driver.setLccSimulationMode(kLcc);
    driver.connect();
    driver.service();

    std::uint32_t tag = 0;
    while (!input.atEnd()) {
        const std::uint8_t step = input.byte() % 8;
        if (step <= 3) {
            const ByteSequence bytes = input.piece(SDLCFrame::kMaxFrameSize);
            if (step < 3) {
                line.first().inject(SDLCFrame(bytes, false));
            } else {
                ByteSequence damaged = SDLCFrame(bytes, false).getBytes(true);
                if (!damaged.empty())
                    damaged[damaged.size() - 1] ^= 0x5A;
                line.first().inject(SDLCFrame(damaged, true));
            }
        } else if (step == 4) {
            ticks.fake.advance(20u * input.byte());
        } else if (step == 5) {
            driver.queueMessage(++tag, kLcc, 0x00, 0x01, input.piece(255));
        } else if (step == 6) {
            driver.connect();
        } else {
            driver.disconnect();
        }
        driver.service();
    }
    return 0;
}
