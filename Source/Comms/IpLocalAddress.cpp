/*
 * Sends address add and remove calls through a pair of replaceable function hooks held under a
 * mutex. Each call copies the hooks under the lock and runs the copy outside it, so setHooks may
 * swap them while a call is under way.
 */
#include "Comms/IpLocalAddress.h"

#include <mutex>

namespace iplocal {

namespace {

std::mutex g_mutex;
Hooks g_hooks;

Hooks current()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_hooks;
}

}  // namespace

bool addAddress(std::int32_t adapterPosition, const std::string& ipAddress,
                const std::string& subnetMask, std::uint32_t& context, std::string& message)
{
    // Outputs are reset before anything else, so a call with no add hook leaves context 0 and only
    // the error text.
    context = 0;
    message.clear();
    const Hooks hooks = current();
    if (hooks.add)
        return hooks.add(adapterPosition, ipAddress, subnetMask, context, message);
    message = "ERROR --- Unable to add ip address to adaptor, Please check the connection";
    return false;
}

bool deleteAddress(std::uint32_t context)
{
    const Hooks hooks = current();
    if (hooks.remove)
        return hooks.remove(context);
    return false;
}

Hooks setHooks(Hooks hooks)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    // The old pair is handed back so that a test can put it back when it is done.
    Hooks previous = std::move(g_hooks);
    g_hooks = std::move(hooks);
    return previous;
}

}  // namespace iplocal
