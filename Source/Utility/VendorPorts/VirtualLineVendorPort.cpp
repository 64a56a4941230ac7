#include "Utility/VendorPorts/VirtualLineVendorPort.h"

#include "Platform/HD717Lib.h"
#include "Platform/SeaMacDriver.h"
#include "Utility/VirtualLine/LinesFile.h"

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
    return port;
}

void VirtualLineVendorPort::configure(std::int32_t rateBps, platform::LineEncoding encoding,
                                      bool hearsItself)
{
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
    std::vector<platform::LineArrival> arrivals;
    vline::LineFrame frame;
    while (m_port.receive(frame, 0)) {
        platform::LineArrival arrival;
        const std::vector<std::uint8_t> wire = frame.withFcs();
        arrival.bytes = std::move(frame.bytes);
        if (wire.size() >= 2) {
            arrival.fcs[0] = wire[wire.size() - 2];
            arrival.fcs[1] = wire[wire.size() - 1];
        }
        arrival.fcsGood = frame.fcsGood;
        arrival.aborted = frame.aborted;
        arrival.chunks = frame.chunks;
        arrival.own = frame.sender == m_port.name();
        arrivals.push_back(std::move(arrival));
    }
    return arrivals;
}

namespace vendorports {

void attachHd717CardsFromLinesFile()
{
    vline::LinesFile lines;
    lines.readBesideExecutable();
    for (std::uint16_t card = 0; card < 2; ++card) {
        const vline::LineEntry* entry = lines.findHd717(card);
        if (!entry) {
            continue;
        }
        const std::filesystem::path folder = lines.folderOf(*entry);
        if (folder.empty()) {
            continue;
        }
        if (auto port = VirtualLineVendorPort::attach(folder, "HD717-" + std::to_string(card),
                                                      vline::Delivery::Timed)) {
            platform::hd717::attachCard(card, std::move(port));
        }
    }
}

void attachSeamacDevicesFromLinesFile()
{
    vline::LinesFile lines;
    lines.readBesideExecutable();
    for (const vline::LineEntry& entry : lines.entries()) {
        if (entry.kind != vline::VendorKind::Seamac) {
            continue;
        }
        const std::filesystem::path folder = lines.folderOf(entry);
        if (folder.empty()) {
            continue;
        }
        vline::AttachResult result = vline::AttachResult::Failed;
        auto port = VirtualLineVendorPort::attach(folder, "SEAMAC-" + entry.deviceName,
                                                  vline::Delivery::Timed, &result);
        // Held by another instance: the device is there but cannot be opened.
        if (port || result == vline::AttachResult::InUse) {
            platform::win32::attachDevice(entry.deviceName, std::move(port));
        }
    }
}

void useLinesFileForStandIns()
{
    platform::hd717::setCardSource(attachHd717CardsFromLinesFile);
    platform::win32::setDeviceSource(attachSeamacDevicesFromLinesFile);
}

}  // namespace vendorports
