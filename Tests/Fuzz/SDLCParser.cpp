// A trace file read back for replay: the whole input is the file.

#include "Comms/Trace/SDLCParser.h"
#include "FuzzInput.h"
#include "Platform/UiEventQueue.h"
#include "Utility/FileTokenizer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The progress goes to a queue of this thread's own, dropped after each file.
    platform::UiEventQueue window;
    window.setGuiThread();
    SDLCParser parser(&window);
    parser.setEventPump([] {});
    FileTokenizer tokenizer(fuzz::inputFile(data, size, "trace.mtr"), ';', '!');
    std::string error;
    parser.parseFile(tokenizer, error);
    SDLCFrame frame;
    while (parser.nextFrame(frame))
        frame.describe(true);
    window.drain();
    return 0;
}
