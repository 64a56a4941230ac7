// The IP monitor's handling of captured packets: each packet is read field by field against its
// captured length, logged, and (for a configured outstation's TCP segments) cut into frames for
// the router. The first byte steers: bit 0 monitors with a configuration (outstations
// 10.0.0.1:10001 at address 1 and 10.0.0.2:10001 at 2), bit 1 without. Then come the packets,
// each a two-byte length (big-endian) and its bytes, the whole length captured. Every packet must
// give exactly one record. libOstrel.so is loaded from beside the program.

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "Comms/IpMonitorRouterLink.h"
#include "Comms/OwnedServices.h"
#include "Configuration/IpDeviceSource.h"
#include "Configuration/StaticOutstation.h"
#include "FuzzInput.h"
#include "Internet/FakeCaptureBackend.h"
#include "Internet/IpMonitorDriver.h"
#include "Protocol/Records/ElectronicAddress.h"

namespace {

class CountingRouter : public IpMonitorRouterLink {
public:
    void receiveIpMonitorMessage(std::uint8_t, const std::string&,
                                 const ByteSequence& bytes) override
    {
        if (bytes.empty())
            std::abort();  // a delivered message or a handed-over stream has bytes
    }
    void receiveIpMonitorOutstationMessage(std::uint8_t, const std::string&,
                                           const ByteSequence& bytes) override
    {
        if (bytes.empty())
            std::abort();
    }
    void reportBadIpPacket(const std::string&, const ByteSequence&, std::int32_t reason,
                           bool) override
    {
        if (reason != 2 && reason != 4 && reason != 5 && reason != 6 && reason != 7)
            std::abort();
    }
    void setIpConnected(const std::string&, bool) override {}
};

class TwoOutstations : public ConfiguredOutstations {
public:
    TwoOutstations()
    {
        for (std::uint8_t address = 1; address <= 2; ++address) {
            m_outstations[address - 1] = std::make_unique<StaticOutstation>(nullptr);
            m_outstations[address - 1]->setElectronicAddress(ElectronicAddress(1, 2, 3, address));
            m_outstations[address - 1]->setIpAddress("10.0.0." + std::to_string(address) +
                                                     ":10001");
        }
    }
    StaticOutstation* getStaticOutstation(std::uint8_t address) const override
    {
        return address >= 1 && address <= 2 ? m_outstations[address - 1].get() : nullptr;
    }
    StaticOutstation* getStaticOutstationByIpAddress(const std::string& ip) const override
    {
        for (const auto& outstation : m_outstations)
            if (outstation->getIpAddress() == ip)
                return outstation.get();
        return nullptr;
    }

private:
    std::unique_ptr<StaticOutstation> m_outstations[2];
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Held for the whole run: libFuzzer keeps counters inside the library, which must not be
    // unloaded when the last assembler goes.
    static OstrelDLLFunc keepLoaded;
    if (!keepLoaded.isLoaded() && !keepLoaded.load())
        std::abort();
    static OwnedServices services;
    static const bool quiet = [] {
        services.eventLog().setFileLoggingSuspended(true);
        services.eventLog().setCacheLimit(16);
        return true;
    }();
    (void)quiet;
    static TwoOutstations outstations;
    CountingRouter router;

    IpMonitorDriver monitor(router, services.services(), std::make_unique<FakeCaptureBackend>());
    if (size == 0)
        return 0;
    const std::uint8_t mode = data[0];
    monitor.setFilter((mode & 1) ? &outstations : nullptr, (mode & 1) != 0);

    std::size_t position = 1;
    while (position < size) {
        std::size_t length = data[position];
        if (position + 1 < size)
            length = (length << 8) | data[position + 1];
        position += 2;
        if (position > size)
            position = size;
        if (length > size - position)
            length = size - position;
        // A copy of exactly the captured bytes, so that a read past them is caught.
        std::unique_ptr<std::uint8_t[]> packet(new std::uint8_t[length ? length : 1]);
        std::copy(data + position, data + position + length, packet.get());
        position += length;

        CaptureHeader header;
        header.capturedLength = static_cast<std::uint32_t>(length);
        header.wireLength = header.capturedLength;
        const std::uint64_t before = services.eventLog().getSequenceNumber();
        monitor.decodePacket(packet.get(), header);
        if (services.eventLog().getSequenceNumber() != before + 1)
            std::abort();  // one record per packet
    }
    return 0;
}
