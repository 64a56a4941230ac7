/*
 * Drives the IP monitor: it lists capture devices, opens the selected one through a backend with a
 * filter built from the configured outstations, and on its own thread reads packets one at a time.
 * Each packet is logged as hex with its addresses and matched against outstation endpoints;
 * acknowledged TCP payloads of a matched outstation go into a stream per direction and address,
 * whose frames reach the router. Idle timers hand unfinished bytes over raw, and TCP flags set the
 * router's connection state. The capture must be open before start; the thread's end closes it and
 * drops the device list.
 */
#include "Internet/IpMonitorDriver.h"

#include <ctime>
#include <exception>

#include "Comms/CommsStatistics.h"
#include "Comms/IpMonitorRouterLink.h"
#include "Comms/Services.h"
#include "Configuration/IpDeviceSource.h"
#include "Configuration/StaticOutstation.h"
#include "Internet/CapturedPacket.h"
#include "Internet/PcapCaptureBackend.h"
#include "Logger/Logger.h"
#include "Platform/Assert.h"
#include "Platform/PlatformThread.h"
#include "Utility/Signaller.h"
#include "Utility/Socket.h"

namespace {

// After a read error or the end of a saved capture, the loop waits this long before reading
// again instead of spinning.
constexpr std::uint32_t ReadFailurePauseMs = 100;
constexpr std::uint32_t DefaultNetmask = 0xFFFFFF00;  // 255.255.255.0

// Formats a capture time as local HH:MM:SS; when the conversion fails the text stays 00:00:00.
std::string localTimeText(std::int64_t seconds)
{
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm parts{};
    char text[16] = "00:00:00";
    if (localtime_r(&time, &parts) != nullptr)
        std::strftime(text, sizeof text, "%H:%M:%S", &parts);
    return text;
}

// Lists the set flags in bit order, the resize dropping the last comma and space: 0x12 gives [SYN,
// ACK] and 0 gives [].
std::string flagsText(std::uint8_t flags)
{
    static const char* const names[] = {"FIN, ", "SYN, ", "RST, ", "PSH, ", "ACK, ", "URG, "};
    std::string text = "[";
    for (int bit = 0; bit < 6; ++bit)
        if (flags & (1u << bit))
            text += names[bit];
    if (text.size() > 1)
        text.resize(text.size() - 2);
    return text + "]";
}

}  // namespace

// Without a backend given, the pcap backend is used.
IpMonitorDriver::IpMonitorDriver(IpMonitorRouterLink& router, Services& services,
                                 std::unique_ptr<CaptureBackend> backend, std::uint32_t idleMs,
                                 std::uint32_t stopTimeoutMs)
    : m_router(router),
      m_log(services.eventLog),
      m_statistics(services.statistics),
      m_signaller(services.signaller),
      m_backend(backend ? std::move(backend) : std::make_unique<PcapCaptureBackend>()),
      m_stopTimeoutMs(stopTimeoutMs)
{
    // Address 255 is the broadcast address: no outstation streams there.
    for (auto& direction : m_streams)
        for (int address = 0; address < 255; ++address)
            direction[address].idle.setDuration(idleMs);
}

IpMonitorDriver::~IpMonitorDriver()
{
    // Stops the thread while the members it reads still exist.
    stop();
}

IpMonitorDriver::CaptureStatus IpMonitorDriver::result(CaptureStatus status,
                                                       const std::string& error)
{
    // Every status returned through here is kept with its error text as the last result;
    // getDeviceInfo and closeCapture return theirs without recording them.
    m_lastStatus = status;
    m_lastError = error;
    return status;
}

std::string IpMonitorDriver::statusText(CaptureStatus status, const std::string& error)
{
    std::string text;
    switch (status) {
    case DeviceListFailed:
        text = "The capture devices could not be listed";
        break;
    case NoSuchDevice:
        text = "There is no capture device at that position";
        break;
    case NoDeviceGiven:
        text = "No capture device has been chosen";
        break;
    case OpenFailed:
        text = "The capture device could not be opened";
        break;
    case NotEthernet:
        text = "The capture device is not an Ethernet device";
        break;
    case FilterFailed:
        text = "The capture filter could not be applied";
        break;
    case NotOpen:
        text = "No capture is open";
        break;
    case CaptureOk:
        // Success returns fixed text and never appends an error.
        return "Capture open";
    }
    if (!error.empty())
        text += ": " + error;
    return text;
}

// ---- Devices and capture ----

IpMonitorDriver::CaptureStatus IpMonitorDriver::listDevices()
{
    std::string error;
    if (!m_backend->listDevices(m_devices, error)) {
        // Emptied on failure so that no partial list survives.
        m_devices.clear();
        return result(DeviceListFailed, error);
    }
    return result(CaptureOk);
}

const CaptureDevice* IpMonitorDriver::findDevice(std::int32_t position) const
{
    if (m_devices.empty())
        return nullptr;
    // Positions count from 1, and 0 or any lower value also means the first device: with four
    // devices, position 3 gives m_devices[2] and position 5 gives none.
    if (position < 2)
        return &m_devices.front();
    if (static_cast<std::size_t>(position) > m_devices.size())
        return nullptr;
    return &m_devices[static_cast<std::size_t>(position) - 1];
}

IpMonitorDriver::CaptureStatus IpMonitorDriver::getDeviceInfo(std::int32_t position,
                                                              std::string& name,
                                                              std::string& description) const
{
    const CaptureDevice* device = findDevice(position);
    if (device == nullptr)
        return NoSuchDevice;
    name = device->name;
    description = device->description;
    return CaptureOk;
}

IpMonitorDriver::CaptureStatus IpMonitorDriver::selectDevice(const CaptureDevice* device)
{
    if (device == nullptr)
        return result(NoDeviceGiven);
    // The device is copied, so the selection survives freeDevices emptying the list.
    m_selected = *device;
    return result(CaptureOk);
}

IpMonitorDriver::CaptureStatus IpMonitorDriver::openCapture()
{
    const CaptureStatus status = openLive();
    if (status != CaptureOk)
        return status;
    // The capture stays open when only the filter fails; the status then carries the backend's
    // error text that applyFilter kept.
    if (!applyFilter())
        return result(FilterFailed, m_lastError);
    return result(CaptureOk);
}

IpMonitorDriver::CaptureStatus IpMonitorDriver::openLive()
{
    if (!m_selected)
        return result(NoDeviceGiven);
    std::string error;
    // The backend closes a capture that was open, so that none is left behind.
    if (!m_backend->openLive(m_selected->name, SnapshotLength, true, ReadTimeoutMs, error))
        return result(OpenFailed, error);
    // The filter is applied only after this check passes, by openCapture.
    if (m_backend->dataLink() != EthernetLinkType)
        return result(NotEthernet);
    return result(CaptureOk);
}

bool IpMonitorDriver::applyFilter()
{
    if (!m_backend->isOpen())
        return false;
    const std::uint32_t netmask =
        m_selected && m_selected->netmask ? *m_selected->netmask : DefaultNetmask;
    std::string error;
    if (!m_backend->setFilter(m_filterText, netmask, error)) {
        m_lastError = error;
        return false;
    }
    return true;
}

IpMonitorDriver::CaptureStatus IpMonitorDriver::closeCapture()
{
    // Neither outcome is recorded as the last result.
    if (!m_backend->isOpen())
        return NotOpen;
    m_backend->close();
    return CaptureOk;
}

void IpMonitorDriver::freeDevices()
{
    m_devices.clear();
}

bool IpMonitorDriver::isCaptureOpen() const
{
    return m_backend->isOpen();
}

void IpMonitorDriver::setFilter(const ConfiguredOutstations* transponder, bool configured)
{
    m_filterText.clear();
    m_outstations.clear();
    // The configured mode needs a transponder; without one the port-only filter below is used.
    configured = configured && transponder != nullptr;
    if (configured) {
        // Written from the parsed address and port, so that no configuration text can change what
        // the filter does; an endpoint that does not parse is left out.
        for (int address = 0; address <= 255; ++address) {
            const StaticOutstation* outstation =
                transponder->getStaticOutstation(static_cast<std::uint8_t>(address));
            if (outstation == nullptr)
                continue;
            Endpoint endpoint;
            if (!parseAddressAndPort(outstation->getIpAddress(), endpoint.host, endpoint.port))
                continue;
            m_filterText += "(host " + CapturedPacket::ipAddressText(endpoint.host) + " && port " +
                            std::to_string(endpoint.port) + ") || ";
            // Maps each parsed endpoint to the outstation's address, so decodePacket can find a
            // packet's outstation by exact host and port.
            m_outstations.emplace(endpoint, outstation->getAddress());
        }
        // No outstation leaves the text empty, which lets every packet through.
        if (!m_filterText.empty())
            m_filterText.resize(m_filterText.size() - 3);
    } else {
        // Unconfigured, the filter passes anything to or from the outstation port.
        m_filterText = "port " + std::to_string(OutstationPort);
    }
    // Takes effect at once when a capture is open; otherwise the stored text waits for the next
    // openCapture.
    applyFilter();
    m_transponder = transponder;
    // decodePacket reads these to choose between endpoint matching and port matching.
    m_configured = configured;
}

// ---- The thread ----

bool IpMonitorDriver::start()
{
    // Reading needs an open capture: without one the mode has nothing to run.
    if (!m_backend->isOpen())
        return false;
    return Active::start(0);
}

bool IpMonitorDriver::stop()
{
    return Active::stop(m_stopTimeoutMs);
}

std::int32_t IpMonitorDriver::run(bool /*flag*/)
{
    try {
        while (noStopRequested(0)) {
            // A negative result, a read error or the end of a capture, pauses before the next
            // read; when noStopRequested then reports a stop, the loop ends.
            if (readOnce() < 0 && !noStopRequested(ReadFailurePauseMs))
                break;
        }
    } catch (const std::exception& error) {
        // An exception ends the loop but is reported, and the capture is still closed below.
        platform::reportThreadException(platform::currentThreadId(), error.what());
    } catch (...) {
        platform::reportThreadException(platform::currentThreadId(), nullptr);
    }
    // Another start needs openCapture first, since start refuses a closed capture.
    closeCapture();
    freeDevices();
    return 0;
}

bool IpMonitorDriver::pollOnce()
{
    // One read without the thread, for callers that drive the monitor themselves; the read result
    // is not passed on.
    readOnce();
    return true;
}

int IpMonitorDriver::readOnce()
{
    if (!m_backend->isOpen())
        return CaptureBackend::ReadError;
    // Checked before every read, so idle streams are handed over even when next only times out.
    checkStreamTimeouts();
    CaptureHeader header;
    const std::uint8_t* data = nullptr;
    const int read = m_backend->next(header, data);
    if (read == CaptureBackend::PacketRead)
        decodePacket(data, header);
    return read;
}

void IpMonitorDriver::decodePacket(const std::uint8_t* data, const CaptureHeader& header)
{
    m_signaller.signalReceive(0);
    // A null data pointer is read as an empty capture, so neither the parser nor the hex loop
    // touches it.
    const std::size_t length = data != nullptr ? header.capturedLength : 0;
    const CapturedPacket packet(data, length);

    static const char digits[] = "0123456789abcdef";
    std::string detail;
    detail.reserve(length * 3 + 128);
    detail += "Hex: ";
    // Each byte becomes two lowercase hex digits and a space: bytes 0x0A 0xFF give "0a ff ".
    for (std::size_t i = 0; i < length; ++i) {
        detail += digits[data[i] >> 4];
        detail += digits[data[i] & 0x0F];
        detail += ' ';
    }
    const std::string sourceIp = packet.sourceIpText();
    const std::string destinationIp = packet.destinationIpText();
    const std::string sourcePort = std::to_string(packet.sourcePort());
    const std::string destinationPort = std::to_string(packet.destinationPort());
    detail += "\r\n\r\nTimestamp: " + localTimeText(header.seconds) + "; Src IP: " + sourceIp +
              "; Src Port: " + sourcePort + "; Dest IP: " + destinationIp +
              "; Dest Port: " + destinationPort;

    // The outstation end of the packet, found by exact membership among the configured
    // endpoints. A packet lacking its headers belongs to no outstation.
    std::string place;
    StreamDirection direction = ToOutstation;
    bool matched = false;
    std::uint8_t address = 0;
    if (m_configured) {
        const auto source =
            packet.isWhole() ? m_outstations.find(Endpoint{packet.sourceIp(), packet.sourcePort()})
                             : m_outstations.end();
        // A source match means the packet comes from the outstation; otherwise the place is the
        // destination end, whether or not that matches.
        if (source != m_outstations.end()) {
            place = sourceIp + ":" + sourcePort;
            direction = FromOutstation;
            matched = true;
            address = source->second;
        } else {
            place = destinationIp + ":" + destinationPort;
            const auto destination =
                packet.isWhole()
                    ? m_outstations.find(Endpoint{packet.destinationIp(), packet.destinationPort()})
                    : m_outstations.end();
            if (destination != m_outstations.end()) {
                matched = true;
                address = destination->second;
            }
        }
    } else if (packet.sourcePort() == OutstationPort) {
        // Unconfigured, the end on the outstation port is the place; the address stays 0 and no
        // statistics or streams follow.
        place = sourceIp + ":" + sourcePort;
    } else {
        place = destinationIp + ":" + destinationPort;
    }

    if (matched)
        m_statistics.countReceived(address);
    // Every packet is logged; unmatched ones under address 0.
    m_log.logTextAt(address, place, flagsText(packet.tcpFlags()), detail);

    // Streams and connection states follow TCP segments of configured outstations only.
    if (matched && packet.ipProtocol() == CapturedPacket::ProtocolTcp) {
        const std::uint8_t flags = packet.tcpFlags();
        const bool acknowledges = (flags & CapturedPacket::Ack) != 0;
        // Example: flags 0x18 (PSH and ACK) with an empty payload count as data for the connection
        // state but append nothing to the stream.
        const bool carriesData =
            acknowledges && (packet.payloadLength() > 0 || (flags & CapturedPacket::Psh) != 0);
        if (acknowledges && packet.payloadLength() > 0) {
            // Every acknowledged payload belongs to the stream, whether pushed or not.
            appendToStream(direction, address, packet.payload(), packet.payloadLength());
            extractFrames(direction, address, place);
        }
        // A closing segment closes the connection even when it carries the last data.
        if (flags & (CapturedPacket::Rst | CapturedPacket::Fin))
            m_router.setIpConnected(place, false);
        else if (carriesData || (flags & (CapturedPacket::Syn | CapturedPacket::Ack)) ==
                                    (CapturedPacket::Syn | CapturedPacket::Ack))
            m_router.setIpConnected(place, true);
    }
    // Signalled for every packet, matched or not.
    m_statistics.signalReceive();
}

IpMonitorDriver::Stream& IpMonitorDriver::stream(StreamDirection direction, std::uint8_t address)
{
    // Index 0 holds ToOutstation streams and 1 FromOutstation; the intake is made on first use.
    Stream& found = m_streams[direction == FromOutstation ? 1 : 0][address];
    if (!found.intake)
        found.intake = std::make_unique<IpFrameIntake>(false);
    return found;
}

void IpMonitorDriver::deliver(StreamDirection direction, std::uint8_t address,
                              const std::string& place, const ByteSequence& message)
{
    if (direction == FromOutstation)
        m_router.receiveIpMonitorMessage(address, place, message);
    else
        m_router.receiveIpMonitorOutstationMessage(address, place, message);
}

void IpMonitorDriver::appendToStream(StreamDirection direction, std::uint8_t address,
                                     const std::uint8_t* bytes, std::size_t count)
{
    stream(direction, address).intake->append(bytes, count);
}

void IpMonitorDriver::extractFrames(StreamDirection direction, std::uint8_t address,
                                    const std::string& place)
{
    Stream& target = stream(direction, address);
    IpFrameIntake& intake = *target.intake;
    // Every step but an incomplete frame consumes bytes, so the loop ends.
    while (!intake.empty()) {
        // A delivered or bad step consumes bytes; only an incomplete frame leaves them all in
        // place.
        const IpFrameIntake::Step step = intake.step();
        if (step.delivered) {
            deliver(direction, address, place, step.message);
        } else if (step.bad) {
            // The bad bytes are reported and the loop goes on with what follows them.
            m_router.reportBadIpPacket(place, step.badBytes, step.reason, false);
        } else {
            // The rest of the frame may follow; an idle stream is handed over raw.
            target.idle.start();
            break;
        }
    }
}

void IpMonitorDriver::handOverIdle(StreamDirection direction, std::uint8_t address)
{
    Stream& idle = m_streams[direction == FromOutstation ? 1 : 0][address];
    // Only a stream whose idle timer has run out is handed over; this path makes no intake, so an
    // address that never had one is passed by.
    if (!idle.idle.hasExpired())
        return;
    if (idle.intake && !idle.intake->empty()) {
        // An empty place makes the router find the outstation by its address.
        deliver(direction, address, std::string(), idle.intake->pendingBytes());
        // Cleared so the same bytes are not delivered twice.
        idle.intake->clear();
    }
    // Stopped even when no bytes were waiting, so the timer does not fire again until
    // extractFrames restarts it.
    idle.idle.stop();
}

void IpMonitorDriver::checkStreamTimeouts()
{
    // Addresses 0 and 255 are never checked.
    for (int address = 1; address <= 254; ++address) {
        handOverIdle(FromOutstation, static_cast<std::uint8_t>(address));
        handOverIdle(ToOutstation, static_cast<std::uint8_t>(address));
    }
}
