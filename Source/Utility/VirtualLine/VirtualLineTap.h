#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Utility/VirtualLine/VirtualLinePort.h"

namespace vline {

// Records everything that travels on a line, at any rate, for assertions and diagnostics. It
// transmits nothing; collect takes in what has arrived.
class Tap {
public:
    // portName: the tap's own socket name on the line.
    bool attach(const std::filesystem::path& folder, const std::string& portName = "tap");
    void detach() { m_port.detach(); }

    // Takes every frame that has arrived, waiting at most timeoutMs for the first when none has;
    // returns how many were added.
    std::size_t collect(std::uint32_t timeoutMs = 0);
    // Collects until at least count frames are recorded or timeoutMs has passed.
    bool waitFor(std::size_t count, std::uint32_t timeoutMs);

    const std::vector<LineFrame>& frames() const { return m_frames; }
    void clear() { m_frames.clear(); }

private:
    VirtualLinePort m_port;
    std::vector<LineFrame> m_frames;
};

}  // namespace vline
