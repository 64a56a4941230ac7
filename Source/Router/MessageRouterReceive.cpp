#include "Router/MessageRouter.h"

// Receive dispatch and master-side handlers: filled in by the receive work.

void MessageRouter::receive(std::uint8_t, const ByteSequence&, const PacketHeader&, bool) {}
void MessageRouter::receiveIp(const std::string&, const ByteSequence&, std::uint8_t) {}
void MessageRouter::receiveLapb(const PacketHeader&, const ByteSequence&) {}

void MessageRouter::setAutoAcknowledge(std::int32_t address, std::int32_t alertType,
                                       std::uint8_t flag)
{
    if (address < 0 || address >= kAddressRows || alertType < 0 || alertType >= kAlertTypes)
        return;
    m_autoAcknowledge[static_cast<std::size_t>(address)][static_cast<std::size_t>(alertType)]
        .store(flag);
}

bool MessageRouter::getAutoAcknowledge(std::uint8_t address, std::uint8_t alertType) const
{
    return alertType < kAlertTypes && m_autoAcknowledge[address][alertType].load() != 0;
}
