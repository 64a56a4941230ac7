#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// What a vendor stand-in (card library, driver) needs of the synchronous line it sits on: send a
// frame with the port's own rate and encoding, and take what has arrived since the last call.
// The virtual line implements it; tests plug in their own.
namespace platform {

enum class LineEncoding : std::uint8_t {
    Unset = 0,  // the port does not say; never compared
    Nrz = 1,
    Nrzi = 2,
};

// One frame as a port receives it.
struct LineArrival {
    std::vector<std::uint8_t> bytes;  // address to the last I-field byte, without FCS
    std::uint8_t fcs[2] = {0, 0};     // the two FCS bytes as they arrived (sent order)
    bool fcsGood = true;              // false: damaged, or the rates or encodings disagree
    bool aborted = false;             // the sender stopped in the middle: bytes is what came
    std::uint32_t chunks = 1;         // an HD717 card takes the frame in this many pieces
    bool own = false;                 // the port's own transmission, heard back
};

class VendorLinePort {
public:
    virtual ~VendorLinePort() = default;
    // The receiver's settings, against which the line checks every frame delivered to it.
    // hearsItself: the port receives its own transmissions.
    virtual void configure(std::int32_t rateBps, LineEncoding encoding, bool hearsItself) = 0;
    // Puts one frame (bytes without FCS; the line adds it) on the line. False when the line
    // refused it.
    virtual bool transmit(const std::uint8_t* bytes, std::size_t count) = 0;
    // Everything delivered to this port since the last call, oldest first.
    virtual std::vector<LineArrival> drain() = 0;
};

// Takes a card's or a device's line port when the program opens it; the stand-in lets the port go
// when the program closes it, so that another process may use the card meanwhile, as with a real
// one. Null, with the reason, when the port cannot be had.
enum class PortOpenResult : std::uint8_t {
    Opened,
    InUse,   // another process holds it
    Failed,  // the line cannot be used
};
using LinePortOpener = std::function<std::shared_ptr<VendorLinePort>(PortOpenResult& result)>;

}  // namespace platform
