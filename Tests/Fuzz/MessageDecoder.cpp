// Application messages as every operating mode decodes them, and the Engineer's Terminal replies.
// The first byte gives decode()'s arguments; the second, the algorithm-2 lane count the station
// model answers with; the rest is the message.

#include <memory>

#include "FuzzInput.h"
#include "Protocol/MessageDecoder.h"
#include "Support/StationModelFakes.h"

namespace {

void use(const std::unique_ptr<DraskMessage>& message)
{
    if (!message)
        return;
    message->getName();
    message->getFamily();
    message->getDescription();
    message->getCode();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::InputReader input(data, size);
    const std::uint8_t steer = input.byte();
    const std::uint8_t lanes = input.byte();
    const ByteSequence bytes = input.rest();

    // Every device the message may name is there, configured and simulated alike.
    const testsupport::FakeOutstation outstation(ByteSequence{0x05, lanes});
    testsupport::FakeTransponder transponder;
    testsupport::FakeLcc lcc;
    for (int address = 0; address < 256; ++address) {
        const auto a = static_cast<std::uint8_t>(address);
        transponder.configured[a] = &outstation;
        transponder.simulated[a] = &outstation;
        lcc.configured[a] = &transponder;
        lcc.simulated[a] = &transponder;
    }

    const std::uint8_t acknowledgementAllowed = steer & 1;
    const std::uint8_t lccLinkFlagGiven = (steer >> 1) & 1;
    const std::uint8_t compareAnyway = (steer >> 2) & 1;
    const std::uint8_t lccLinkFlag = (steer >> 3) & 1;
    // The device address: the LCC's own or another.
    const std::uint8_t deviceAddress = (steer & 0x10) ? lcc.address : (steer >> 5);

    for (int mode = 0; mode <= static_cast<int>(OperatingMode::HdlcReplay); ++mode) {
        const auto operatingMode = static_cast<OperatingMode>(mode);
        // With a station model and without one.
        MessageDecoder withOutstation(bytes, &outstation, operatingMode);
        use(withOutstation.decode(acknowledgementAllowed, deviceAddress, lccLinkFlagGiven,
                                  compareAnyway, lccLinkFlag));
        MessageDecoder withoutOutstation(bytes, static_cast<const OutstationLookup*>(nullptr),
                                         operatingMode);
        use(withoutOutstation.decode(acknowledgementAllowed, deviceAddress, lccLinkFlagGiven,
                                     compareAnyway, lccLinkFlag));
        MessageDecoder withTransponder(bytes, &transponder);
        withTransponder.setMode(operatingMode);
        use(withTransponder.decode(acknowledgementAllowed, deviceAddress, lccLinkFlagGiven,
                                   compareAnyway, lccLinkFlag));
        MessageDecoder withLcc(bytes, &lcc);
        withLcc.setMode(operatingMode);
        use(withLcc.decode(acknowledgementAllowed, deviceAddress, lccLinkFlagGiven, compareAnyway,
                           lccLinkFlag));
    }
    use(MessageDecoder::decodeEngineersTerminalMessage(bytes, &transponder));
    use(MessageDecoder::decodeEngineersTerminalMessage(bytes, nullptr));
    return 0;
}
