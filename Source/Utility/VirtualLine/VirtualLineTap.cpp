/*
 * Records the frames that travel on a virtual line. attach opens the port with instant delivery at
 * any rate. collect moves whatever the port has ready into the recorded list. waitFor repeats
 * collect until enough frames are held or its deadline passes.
 */
#include "Utility/VirtualLine/VirtualLineTap.h"

#include <chrono>

namespace vline {

bool Tap::attach(const std::filesystem::path& folder, const std::string& portName)
{
    PortOptions options;
    options.delivery = Delivery::Instant;
    options.rate = kAnyRate;
    return m_port.attach(folder, portName, options) == AttachResult::Attached;
}

std::size_t Tap::collect(std::uint32_t timeoutMs)
{
    std::size_t added = 0;
    LineFrame frame;
    std::uint32_t wait = timeoutMs;
    // Only the first receive waits. Once a frame arrives, wait drops to 0, so the loop takes only
    // what is already queued and returns as soon as the port is empty.
    while (m_port.receive(frame, wait)) {
        m_frames.push_back(std::move(frame));
        ++added;
        wait = 0;
    }
    return added;
}

bool Tap::waitFor(std::size_t count, std::uint32_t timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (m_frames.size() < count) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            return false;
        }
        // The +1 stops a remaining time under one millisecond from truncating to 0. A 0 would turn
        // each call into a poll that spins until the deadline.
        collect(static_cast<std::uint32_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count() + 1));
    }
    return true;
}

}  // namespace vline
