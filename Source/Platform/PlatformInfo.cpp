/*
 * Decides whether the process may act as an administrator. An effective uid of 0 is enough;
 * otherwise the answer is the network administration bit in the effective capability mask of this
 * process's status text.
 */
#include "Platform/PlatformInfo.h"

#include <cctype>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>

#include <unistd.h>

namespace platform {

bool hasEffectiveCapability(const std::string& statusText, int capability)
{
    // Only bits 0 to 63 exist in the 64-bit mask, so any other number is false rather than a shift
    // past its width.
    if (capability < 0 || capability > 63)
        return false;
    std::istringstream lines(statusText);
    std::string line;
    const std::string label = "CapEff:";
    while (std::getline(lines, line)) {
        if (line.compare(0, label.size(), label) != 0)
            continue;
        std::size_t i = label.size();
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i])))
            ++i;
        std::uint64_t mask = 0;
        std::size_t digits = 0;
        // Digits are read most significant first, four bits each, and a 17th would overflow the
        // mask. For "CapEff:\t0000000000001000" the mask is 0x1000, so bit 12 is set.
        for (; i < line.size() && std::isxdigit(static_cast<unsigned char>(line[i])); ++i) {
            if (++digits > 16)
                return false;
            const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(line[i])));
            mask = (mask << 4) | static_cast<std::uint64_t>(c <= '9' ? c - '0' : c - 'a' + 10);
        }
        if (digits == 0)
            return false;
        return (mask >> capability) & 1u;
    }
    return false;
}

bool LinuxPlatformInfo::isAdministrator() const
{
    if (::geteuid() == 0)
        return true;
    // An unreadable file gives an empty text, and the check then answers false.
    std::ifstream in("/proc/self/status");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return hasEffectiveCapability(text, kCapNetAdmin);
}

}  // namespace platform
