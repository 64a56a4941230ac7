// The lines file: the whole input is the file. Every entry found is looked up again.

#include "Utility/VirtualLine/LinesFile.h"
#include "FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    vline::LinesFile lines;
    lines.setLinesRoot("/nonexistent-vesk-lines");
    lines.read(fuzz::inputFile(data, size, "VESK.LINES"));
    for (const vline::LineEntry& entry : lines.entries()) {
        lines.findMicrogate(entry.number);
        lines.findHd717(entry.number);
        lines.findSeamac(entry.deviceName);
        lines.findComPort(entry.number);
        lines.comPortDevice(entry.number);
        entry.isSyncLinkDevice();
    }
    lines.microgatePorts();
    return 0;
}
