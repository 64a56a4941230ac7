// A simulation file read into the station model of a fixed site (the sample site's
// configuration); the input is the simulation file from its first token on.

#include "Configuration/LCC.h"
#include "FuzzInput.h"
#include "Utility/FileTokenizer.h"

namespace {

// The site configuration is read from this fixed text on every run, and the fuzzed input never
// touches it, so every simulation file meets the same station model.
const char* const kConfiguration =
    "Issue 3\n"
    "001/2/000/000, M25/1234A\n"
    "2\n"
    "001/2/005/000, M25/1240B, 2\n"
    "001/2/005/001, M25/1241A, 1\n"
    "12, 20, 7, 60, 60, YES, 4, 4\n"
    "Loops site 1, 147, 19, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "
    "0, 0, 0, 0, 0, 0, 0\n"
    "50, 100, 2\n"
    "127, 0, 0, 0\n"
    "0, 0, 7, 0FH, 1, 10, 0, 0, 0, 1, 0, 0, 0, 0, 0\n"
    "001/2/005/002, M25/1243B, 4\n"
    "24, 100, 3, 120, 30, NO, 8, 8\n"
    "Loops, 147, 19, 163, 35, 149, 21, 165, 37, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "
    "0, 0, 0, 0, 0, 0, 0, 0\n"
    "60, 120, 7, 40, 90, 7, 40, 90, 7, 40, 90, 7\n"
    "127, 127, 127, 127\n"
    "0, 0, 2, 0FH, 3, 0, 0, 0, 0, 0\n"
    "001/2/006/000, M25/1250A, 1\n"
    "001/2/006/001, M25/1251J, 1\n"
    "12, 20, 7, 60, 60, YES, 4, 4\n"
    "Loops site 1, 147, 19, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "
    "0, 0, 0, 0, 0, 0, 0\n"
    "50, 100, 2\n"
    "127, 0, 0, 0\n"
    "0, 0, 0, 0, 0, 0, 0, 0\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    LCC lcc(nullptr);
    {
        // The length comes from the text itself, so the terminating zero is not part of the file
        // the tokenizer reads.
        const ByteSequence text(reinterpret_cast<const std::uint8_t*>(kConfiguration),
                                std::char_traits<char>::length(kConfiguration));
        FileTokenizer tokenizer(fuzz::inputFile(text.data(), text.size(), "site.mot"), ',', '!');
        std::string error;
        // If this fixed configuration fails to load, the first run traps, instead of letting each
        // input go on against a model that never loaded.
        if (!lcc.readConfiguration(tokenizer, error, false))
            __builtin_trap();
    }
    FileTokenizer tokenizer(fuzz::inputFile(data, size, "site.msf"), ',', '!');
    std::string configuration;
    // The first token is read into a string that is then dropped, so readSimulation starts at the
    // second token of the same tokenizer.
    tokenizer.nextToken(configuration);
    std::string error;
    lcc.readSimulation(tokenizer, error);
    return 0;
}
