#pragma once

#include <cstdint>
#include <functional>
#include <string>

// Adding and removing the local IP addresses of the IP stations on a network adapter. The
// stations call these two; they reach the adapter address functions of the utility layer. A
// test may install its own pair instead (null members restore the real ones).
namespace iplocal {

// Adds the address (a ":port" after it is ignored) with its mask to the adapter at that list
// position. True when added or already there (context 0 then); the message is empty on success
// and says why otherwise.
bool addAddress(std::int32_t adapterPosition, const std::string& ipAddress,
                const std::string& subnetMask, std::uint32_t& context, std::string& message);
// Removes an address added under a non-zero context.
bool deleteAddress(std::uint32_t context);

struct Hooks {
    std::function<bool(std::int32_t, const std::string&, const std::string&, std::uint32_t&,
                       std::string&)>
        add;
    std::function<bool(std::uint32_t)> remove;
};
// Returns the previous hooks.
Hooks setHooks(Hooks hooks);

}  // namespace iplocal
