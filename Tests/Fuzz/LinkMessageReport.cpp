// LINK MESSAGE REPORT as received on the Engineer's Terminal link, with and without the
// configured outstation it reports on. The first byte is that outstation's lane count.

#include "Protocol/EngineersTerminal/LinkMessageReport.h"
#include "FuzzInput.h"
#include "Support/StationModelFakes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::InputReader input(data, size);
    const testsupport::FakeOutstation outstation(ByteSequence{0x05, input.byte()});
    const ByteSequence bytes = input.rest();
    for (const OutstationLookup* lookup : {static_cast<const OutstationLookup*>(&outstation),
                                           static_cast<const OutstationLookup*>(nullptr)}) {
        LinkMessageReport report(bytes, lookup);
        if (report.describe()) {
            report.getDescription();
            report.getSlaveAddress();
            report.getLinkMessageText();
        }
    }
    return 0;
}
