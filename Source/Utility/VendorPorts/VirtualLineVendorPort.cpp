#include "Utility/VendorPorts/VirtualLineVendorPort.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

std::shared_ptr<VirtualLineVendorPort>
VirtualLineVendorPort::attach(const std::filesystem::path& folder, const std::string& portName,
                              vline::Delivery delivery, vline::AttachResult* result)
{
    auto port = std::make_shared<VirtualLineVendorPort>();
    vline::PortOptions options;
    options.delivery = delivery;
    const vline::AttachResult attached = port->m_port.attach(folder, portName, options);
    if (result) {
        *result = attached;
    }
    if (attached != vline::AttachResult::Attached) {
        return nullptr;
    }
    // The reader starts only after a successful attach, because it polls the attached port's
    // descriptor.
    port->startReader();
    return port;
}

platform::LinePortOpener VirtualLineVendorPort::opener(const std::filesystem::path& folder,
                                                       const std::string& portName,
                                                       vline::Delivery delivery)
{
    // Folder, name and delivery are captured by value, so the opener outlives this call and
    // attaches a new port each time it runs.
    return [folder, portName, delivery](platform::PortOpenResult& result) {
        vline::AttachResult attached = vline::AttachResult::Failed;
        std::shared_ptr<VendorLinePort> port = attach(folder, portName, delivery, &attached);
        // Every failure other than InUse reports Failed, including the case where attached keeps
        // its initial Failed value.
        result = port                                       ? platform::PortOpenResult::Opened
                 : attached == vline::AttachResult::InUse ? platform::PortOpenResult::InUse
                                                          : platform::PortOpenResult::Failed;
        return port;
    };
}

VirtualLineVendorPort::VirtualLineVendorPort() = default;

VirtualLineVendorPort::~VirtualLineVendorPort()
{
    // The flag is set before the wake write, so the reader sees it as soon as poll returns and
    // leaves its loop.
    m_stop.store(true);
    if (m_wake >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t ignored = ::write(m_wake, &one, sizeof one);
    }
    if (m_reader.joinable()) {
        m_reader.join();
    }
    // The eventfd is closed only after the join, so the reader never polls a closed descriptor.
    if (m_wake >= 0) {
        ::close(m_wake);
    }
}

void VirtualLineVendorPort::startReader()
{
    // The counter starts at zero, so this descriptor becomes readable only once the destructor
    // writes to it.
    m_wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_wake < 0) {
        return;  // the frames then wait in the socket until the program reads them
    }
    m_reader = std::thread([this] { run(); });
}

void VirtualLineVendorPort::run()
{
    try {
        while (!m_stop.load()) {
            pollfd fds[2] = {{m_port.descriptor(), POLLIN, 0}, {m_wake, POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0) {
                continue;
            }
            // A wake from the destructor ends the loop without taking the lock or touching the
            // socket.
            if (m_stop.load()) {
                break;
            }
            std::lock_guard<std::mutex> hold(m_receiving);
            takeWaiting();
        }
    } catch (...) {
        // The frames wait in the socket from now on; drain still takes them.
    }
}

void VirtualLineVendorPort::takeWaiting()
{
    vline::LineFrame frame;
    // Runs until receive returns false, so every frame the socket holds is moved in one pass.
    while (m_port.receive(frame, 0)) {
        platform::LineArrival arrival;
        // The FCS bytes are the last two of the frame as rebuilt with its check sequence; shorter
        // output leaves arrival.fcs unset.
        const std::vector<std::uint8_t> wire = frame.withFcs();
        arrival.bytes = std::move(frame.bytes);
        if (wire.size() >= 2) {
            arrival.fcs[0] = wire[wire.size() - 2];
            arrival.fcs[1] = wire[wire.size() - 1];
        }
        arrival.fcsGood = frame.fcsGood;
        arrival.aborted = frame.aborted;
        arrival.chunks = frame.chunks;
        // A frame is marked as the port's own when its sender matches this port's name, as happens
        // when the port hears itself.
        arrival.own = frame.sender == m_port.name();
        // Example: with 256 waiting, the next frame pushes out the oldest, so the deque never
        // grows past kMaxWaitingFrames.
        if (m_waiting.size() >= kMaxWaitingFrames) {
            m_waiting.pop_front();
        }
        m_waiting.push_back(std::move(arrival));
    }
}

void VirtualLineVendorPort::configure(std::int32_t rateBps, platform::LineEncoding encoding,
                                      bool hearsItself)
{
    // Zero or a negative rate means kAnyRate rather than a huge value from the unsigned
    // conversion.
    m_port.setRate(rateBps > 0 ? static_cast<std::uint32_t>(rateBps) : vline::kAnyRate);
    switch (encoding) {
    case platform::LineEncoding::Nrz:
        m_port.setEncoding(vline::kNrz);
        break;
    case platform::LineEncoding::Nrzi:
        m_port.setEncoding(vline::kNrzi);
        break;
    case platform::LineEncoding::Unset:
        m_port.setEncoding(vline::kNoEncoding);
        break;
    }
    m_port.setHearsItself(hearsItself);
}

bool VirtualLineVendorPort::transmit(const std::uint8_t* bytes, std::size_t count)
{
    return m_port.transmit(bytes, count) == vline::TransmitResult::Sent;
}

std::vector<platform::LineArrival> VirtualLineVendorPort::drain()
{
    std::lock_guard<std::mutex> hold(m_receiving);
    // What is in the socket now counts too, so a frame sent before this call is always there.
    takeWaiting();
    // Moving the entries out and then clearing hands each frame to exactly one drain call.
    std::vector<platform::LineArrival> arrivals(std::make_move_iterator(m_waiting.begin()),
                                                std::make_move_iterator(m_waiting.end()));
    m_waiting.clear();
    return arrivals;
}

namespace vendorports {

std::vector<platform::hd717::CardSlot> hd717CardsOf(const vline::LinesFile& lines,
                                                    vline::Delivery delivery)
{
    std::vector<platform::hd717::CardSlot> cards;
    // Only cards 0 and 1 are looked up; the lines file accepts no other card number.
    for (std::uint16_t card = 0; card < 2; ++card) {
        const vline::LineEntry* entry = lines.findHd717(card);
        if (!entry) {
            continue;
        }
        const std::filesystem::path folder = lines.folderOf(*entry);
        // A line that cannot be used gives no slot, so that card is left out of the list.
        if (folder.empty()) {
            continue;
        }
        platform::hd717::CardSlot slot;
        slot.number = card;
        slot.opener =
            VirtualLineVendorPort::opener(folder, "HD717-" + std::to_string(card), delivery);
        cards.push_back(std::move(slot));
    }
    return cards;
}

std::vector<platform::win32::DeviceSlot> seamacDevicesOf(const vline::LinesFile& lines,
                                                         vline::Delivery delivery)
{
    std::vector<platform::win32::DeviceSlot> devices;
    // Device entries are listed in file order; the device name both names the slot and forms the
    // port name.
    for (const vline::LineEntry& entry : lines.entries()) {
        if (entry.kind != vline::VendorKind::Seamac) {
            continue;
        }
        const std::filesystem::path folder = lines.folderOf(entry);
        if (folder.empty()) {
            continue;
        }
        platform::win32::DeviceSlot slot;
        slot.name = entry.deviceName;
        slot.opener =
            VirtualLineVendorPort::opener(folder, "SEAMAC-" + entry.deviceName, delivery);
        devices.push_back(std::move(slot));
    }
    return devices;
}

// The file is read again on every call and its result is ignored; lines that parsed still give
// slots.
std::vector<platform::hd717::CardSlot> hd717CardsFromLinesFile()
{
    vline::LinesFile lines;
    lines.readBesideExecutable();
    return hd717CardsOf(lines, vline::Delivery::Timed);
}

std::vector<platform::win32::DeviceSlot> seamacDevicesFromLinesFile()
{
    vline::LinesFile lines;
    lines.readBesideExecutable();
    return seamacDevicesOf(lines, vline::Delivery::Timed);
}

void useLinesFileForStandIns()
{
    platform::hd717::setCardSource(hd717CardsFromLinesFile);
    platform::win32::setDeviceSource(seamacDevicesFromLinesFile);
}

}  // namespace vendorports
