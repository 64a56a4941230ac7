// A site's configuration file read into the station model. The first byte picks the file's
// extension (and so its layout): ".mot", ".m1t", ".m2t", ".mcf" or ".ip"; the rest is the file.

#include "Configuration/LCC.h"
#include "FuzzInput.h"
#include "Utility/FileTokenizer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const char* const names[] = {"site.mot", "site.m1t", "site.m2t", "site.mcf", "site.ip"};
    if (size == 0)
        return 0;
    const int layout = data[0] % 5;
    LCC lcc(nullptr);
    FileTokenizer tokenizer(fuzz::inputFile(data + 1, size - 1, names[layout]), ',', '!');
    std::string error;
    lcc.readConfiguration(tokenizer, error, layout == 4);
    return 0;
}
