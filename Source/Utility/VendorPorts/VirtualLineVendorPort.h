#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "Platform/VendorLinePort.h"
#include "Utility/VirtualLine/VirtualLinePort.h"

// A vendor stand-in's line port on the virtual line: the card library and the driver take their
// frames from it and put theirs on it, with the rate and encoding their registers or settings give.
class VirtualLineVendorPort : public platform::VendorLinePort {
public:
    // Attaches to the line folder under that port name; null when the port is in use by another
    // process or cannot be attached (result, when given, tells which).
    static std::shared_ptr<VirtualLineVendorPort> attach(const std::filesystem::path& folder,
                                                         const std::string& portName,
                                                         vline::Delivery delivery,
                                                         vline::AttachResult* result = nullptr);

    void configure(std::int32_t rateBps, platform::LineEncoding encoding,
                   bool hearsItself) override;
    bool transmit(const std::uint8_t* bytes, std::size_t count) override;
    std::vector<platform::LineArrival> drain() override;

    // The line port itself, for fault injection.
    vline::VirtualLinePort& line() { return m_port; }

private:
    vline::VirtualLinePort m_port;
};

// The ports of the lines file beside the executable, given to the stand-ins: each HD717 card and
// each SL3612 device the file names, on its line. A port held by another process stays absent.
namespace vendorports {
void attachHd717CardsFromLinesFile();
void attachSeamacDevicesFromLinesFile();
// Has both stand-ins fill themselves from the lines file the first time they are used.
void useLinesFileForStandIns();
}  // namespace vendorports
