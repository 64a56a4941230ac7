// The settings file: the whole input is the file. Every value is read in every form, one is
// written, and the text a save would write is made.

#include "Platform/IniFile.h"
#include "FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    platform::IniFile ini(fuzz::inputFile(data, size, "Vesk.INI"));
    for (const std::string& section : ini.sections()) {
        for (const std::string& key : ini.keys(section)) {
            ini.readString(section, key, "");
            ini.readInteger(section, key, -1);
            ini.readBool(section, key, false);
            ini.valueExists(section, key);
        }
        ini.sectionExists(section);
    }
    ini.writeString("Settings", "Fuzz", "1");
    ini.text();
    platform::IniFile::parseInteger(std::string(reinterpret_cast<const char*>(data), size), 0);
    return 0;
}
