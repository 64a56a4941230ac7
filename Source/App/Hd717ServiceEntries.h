#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/RegistryStore.h"

// The HD717 card's driver service entries, written afresh at close while the card is in use, so
// a driver set-up damaged by another program is put right for the next start. They go to the
// registry store, where failures are silent.
namespace app {

inline constexpr const char* kPcCardGoKey = "\\SYSTEM\\CurrentControlSet\\Services\\PcCardGo";

// The service's "Security" value: a self-relative security descriptor of 168 bytes (owner and
// group LocalSystem; an audit of failed access by Everyone; access for LocalSystem,
// Administrators, Authenticated Users and Power Users).
std::vector<std::uint8_t> pcCardGoSecurityDescriptor();

void rewriteHd717ServiceEntries(platform::RegistryStore& registry);

}  // namespace app
