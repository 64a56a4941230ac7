#include "Internet/PcapCaptureBackend.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pcap/pcap.h>

PcapCaptureBackend::~PcapCaptureBackend()
{
    close();
}

bool PcapCaptureBackend::listDevices(std::vector<CaptureDevice>& devices, std::string& error)
{
    devices.clear();
    char errorText[PCAP_ERRBUF_SIZE] = {};
    pcap_if_t* list = nullptr;
    if (pcap_findalldevs(&list, errorText) != 0) {
        error = errorText;
        return false;
    }
    for (pcap_if_t* device = list; device != nullptr; device = device->next) {
        CaptureDevice entry;
        entry.name = device->name ? device->name : "";
        entry.description = device->description ? device->description : "";
        // The first address's netmask, as the filter compiler wants it; only IPv4 masks count.
        if (device->addresses != nullptr && device->addresses->netmask != nullptr &&
            device->addresses->netmask->sa_family == AF_INET) {
            const auto* mask = reinterpret_cast<const sockaddr_in*>(device->addresses->netmask);
            entry.netmask = ntohl(mask->sin_addr.s_addr);
        }
        devices.push_back(std::move(entry));
    }
    pcap_freealldevs(list);
    return true;
}

bool PcapCaptureBackend::openLive(const std::string& device, int snapshotLength, bool promiscuous,
                                  int readTimeoutMs, std::string& error)
{
    close();
    char errorText[PCAP_ERRBUF_SIZE] = {};
    m_handle = pcap_open_live(device.c_str(), snapshotLength, promiscuous ? 1 : 0, readTimeoutMs,
                              errorText);
    if (m_handle == nullptr) {
        error = errorText;
        return false;
    }
    return true;
}

bool PcapCaptureBackend::openOffline(const std::string& fileName, std::string& error)
{
    close();
    char errorText[PCAP_ERRBUF_SIZE] = {};
    m_handle = pcap_open_offline(fileName.c_str(), errorText);
    if (m_handle == nullptr) {
        error = errorText;
        return false;
    }
    return true;
}

int PcapCaptureBackend::dataLink() const
{
    return m_handle ? pcap_datalink(m_handle) : -1;
}

bool PcapCaptureBackend::setFilter(const std::string& text, std::uint32_t netmask,
                                   std::string& error)
{
    if (m_handle == nullptr) {
        error = "no capture is open";
        return false;
    }
    bpf_program program{};
    if (pcap_compile(m_handle, &program, text.c_str(), 1, htonl(netmask)) != 0) {
        error = pcap_geterr(m_handle);
        return false;
    }
    const bool installed = pcap_setfilter(m_handle, &program) == 0;
    if (!installed)
        error = pcap_geterr(m_handle);
    pcap_freecode(&program);
    return installed;
}

int PcapCaptureBackend::next(CaptureHeader& header, const std::uint8_t*& data)
{
    if (m_handle == nullptr)
        return ReadError;
    pcap_pkthdr* packetHeader = nullptr;
    const u_char* bytes = nullptr;
    const int result = pcap_next_ex(m_handle, &packetHeader, &bytes);
    if (result != 1)
        return result < 0 ? (result == PCAP_ERROR_BREAK ? EndOfCapture : ReadError) : ReadTimedOut;
    header.seconds = packetHeader->ts.tv_sec;
    header.microseconds = static_cast<std::int32_t>(packetHeader->ts.tv_usec);
    header.capturedLength = packetHeader->caplen;
    header.wireLength = packetHeader->len;
    data = bytes;
    return PacketRead;
}

void PcapCaptureBackend::close()
{
    if (m_handle != nullptr) {
        pcap_close(m_handle);
        m_handle = nullptr;
    }
}
