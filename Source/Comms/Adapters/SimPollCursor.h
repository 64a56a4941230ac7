#pragma once

#include <atomic>
#include <cstdint>

// The address of the next poll the simulated adapters generate as a monitor source: one cursor
// shared by every simulated adapter built on the same services, going round 1 to 254.
class SimPollCursor {
public:
    std::uint8_t peek() const { return m_next.load(); }

    // The address for this poll; the cursor moves on to the following one.
    std::uint8_t take()
    {
        std::uint8_t address = m_next.load();
        std::uint8_t following = 0;
        do {
            following = address >= 254 ? 1 : static_cast<std::uint8_t>(address + 1);
        } while (!m_next.compare_exchange_weak(address, following));
        return address;
    }

private:
    std::atomic<std::uint8_t> m_next{1};
};
