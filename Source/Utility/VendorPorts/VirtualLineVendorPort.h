#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Platform/HD717Lib.h"
#include "Platform/SeaMacDriver.h"
#include "Platform/VendorLinePort.h"
#include "Utility/VirtualLine/LinesFile.h"
#include "Utility/VirtualLine/VirtualLinePort.h"

// A vendor stand-in's line port on the virtual line: the card library and the driver take their
// frames from it and put theirs on it, with the rate and encoding their registers or settings give.
//
// A card takes in what the line carries whether or not the program reads it, so a reader thread
// empties the port's socket as frames come: a port the program leaves alone (an adapter open but
// idle) never holds up the other ports' senders. It keeps the newest kMaxWaitingFrames.
class VirtualLineVendorPort : public platform::VendorLinePort {
public:
    static constexpr std::size_t kMaxWaitingFrames = 256;

    // Attaches to the line folder under that port name; null when the port is in use by another
    // process or cannot be attached (result, when given, tells which).
    static std::shared_ptr<VirtualLineVendorPort> attach(const std::filesystem::path& folder,
                                                         const std::string& portName,
                                                         vline::Delivery delivery,
                                                         vline::AttachResult* result = nullptr);
    // What attach gives, as the stand-ins' openers answer.
    static platform::LinePortOpener opener(const std::filesystem::path& folder,
                                           const std::string& portName, vline::Delivery delivery);

    VirtualLineVendorPort();
    // Ends the reader and lets the port go.
    ~VirtualLineVendorPort() override;
    VirtualLineVendorPort(const VirtualLineVendorPort&) = delete;
    VirtualLineVendorPort& operator=(const VirtualLineVendorPort&) = delete;

    void configure(std::int32_t rateBps, platform::LineEncoding encoding,
                   bool hearsItself) override;
    bool transmit(const std::uint8_t* bytes, std::size_t count) override;
    std::vector<platform::LineArrival> drain() override;

    // The line port itself, for fault injection.
    vline::VirtualLinePort& line() { return m_port; }

private:
    void startReader();
    void run();
    // Moves what the socket holds into m_waiting; m_receiving is held.
    void takeWaiting();

    vline::VirtualLinePort m_port;
    // The receiving side of m_port (one reader at a time) and the frames taken from it.
    std::mutex m_receiving;
    std::deque<platform::LineArrival> m_waiting;
    int m_wake = -1;
    std::atomic<bool> m_stop{false};
    std::thread m_reader;
};

// The ports of a lines file, as the stand-ins list them: each HD717 card and each SL3612 device
// the file names, on its line. A card's or device's port is taken when the program opens it and
// let go when it closes it; one that another process holds is in use meanwhile.
namespace vendorports {
std::vector<platform::hd717::CardSlot> hd717CardsOf(const vline::LinesFile& lines,
                                                    vline::Delivery delivery);
std::vector<platform::win32::DeviceSlot> seamacDevicesOf(const vline::LinesFile& lines,
                                                         vline::Delivery delivery);
// The same for the lines file beside the executable, in timed delivery.
std::vector<platform::hd717::CardSlot> hd717CardsFromLinesFile();
std::vector<platform::win32::DeviceSlot> seamacDevicesFromLinesFile();
// Has both stand-ins list their cards and devices from the lines file beside the executable the
// first time they are used.
void useLinesFileForStandIns();
}  // namespace vendorports
