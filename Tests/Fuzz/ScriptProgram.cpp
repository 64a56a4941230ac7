// A test script loaded through Program (both passes, the label checks and the viewer's lines),
// then run for a few statements against a recording processor. The input is the script file.

#include "FuzzInput.h"
#include "Logger/Logger.h"
#include "Script/FakeProcessor.h"
#include "Script/Program.h"
#include "Script/ScriptPainter.h"
#include "Utility/FileTokenizer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Logger logger("fuzz-script.LOG", nullptr);
    logger.setFileLoggingSuspended(true);
    FakeProcessor processor;
    ScriptPainter painter;
    Program program(processor, logger, painter);
    processor.setProgram(&program);
    FileTokenizer tokenizer(fuzz::inputFile(data, size, "fuzz.scr"), '\n', '\0');
    program.load(tokenizer);
    for (int i = 0; i < 200 && program.step(); ++i) {
    }
    logger.clear();
    return 0;
}
