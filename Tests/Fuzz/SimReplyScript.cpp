// The simulated adapter's reply script: the whole input is the file. Every station's replies and
// data are taken to their end.

#include "Comms/Adapters/SimReplyScript.h"
#include "FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    SimReplyScript script;
    std::string error;
    if (!script.load(fuzz::inputFile(data, size, "VESK.SIM"), error))
        return 0;
    for (int address = 0; address < 256; ++address) {
        const auto a = static_cast<std::uint8_t>(address);
        int code = 0;
        while (script.takeReply(a, code)) {
        }
        ByteSequence message;
        while (script.takeData(a, message)) {
        }
    }
    return 0;
}
