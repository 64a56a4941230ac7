#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "Utility/NetAdapterInfo.h"

// An address a station has added to a network adapter, with the local address its sockets bind
// to, set and read from any thread under its own small mutex.
class IpAdapterAddress {
public:
    // Adds ipAddress with its mask to the adapter at that list position; only when that worked
    // are the context and localAddress kept. On failure the message says why.
    bool add(std::int32_t adapterPosition, const std::string& ipAddress,
             const std::string& subnetMask, const std::string& localAddress, std::string& message)
    {
        std::uint32_t context = 0;
        const bool added =
            addIpAddressToAdapter(adapterPosition, ipAddress, subnetMask, context, message);
        if (added) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_localAddress = localAddress;
            m_context = context;
        }
        return added;
    }

    // Removes the address added; false when none is held.
    bool remove()
    {
        std::uint32_t context = 0;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            context = m_context;
        }
        if (context == 0)
            return false;
        const bool removed = deleteIpAddress(context);
        if (removed) {
            // Forgotten once gone, so that a second removal cannot take an address added since.
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_context == context)
                m_context = 0;
        }
        return removed;
    }

    // Forgets the address, then removes it from the adapter when one was held.
    void release()
    {
        std::uint32_t context = 0;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            context = m_context;
            m_context = 0;
        }
        if (context != 0)
            deleteIpAddress(context);
    }

    std::string localAddress() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_localAddress;
    }

    std::uint32_t context() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_context;
    }

private:
    mutable std::mutex m_mutex;
    std::string m_localAddress = "0.0.0.0";
    std::uint32_t m_context = 0;
};
