/*
 * Builds and reads the three-byte DEVICE MODIFICATION REPLY: code, software modification, stores
 * type number. The sending constructor and a successful describe both render the text through
 * writeDescription. The byte constructor only stores the bytes, so a received reply has no text
 * until describe accepts it.
 */
#include "Protocol/Simulation/SimDeviceModificationReply.h"

#include "Protocol/Transponder/DeviceModification.h"

namespace {
constexpr std::size_t kLength = 3;
}

SimDeviceModificationReply::SimDeviceModificationReply(std::int32_t softwareModification,
                                                       std::int32_t storesTypeNumber)
{
    m_bytes = ByteSequence{SimDeviceModificationReplyKind::code,
                           static_cast<std::uint8_t>(softwareModification),
                           static_cast<std::uint8_t>(storesTypeNumber)};
    writeDescription();
}

SimDeviceModificationReply::SimDeviceModificationReply(const ByteSequence& bytes)
    : LinkMessage(bytes)
{
}

bool SimDeviceModificationReply::describe()
{
    // Checked before writeDescription, which indexes bytes 1 and 2 with no bounds check of its
    // own.
    if (m_bytes.size() != kLength || m_bytes[0] != SimDeviceModificationReplyKind::code) {
        return false;
    }
    writeDescription();
    return true;
}

void SimDeviceModificationReply::getModification(std::uint8_t& softwareModification,
                                                 std::uint8_t& storesTypeNumber) const
{
    // A wrong length, such as two bytes, yields 0 for both rather than a partial read.
    softwareModification = m_bytes.size() == kLength ? m_bytes[1] : 0;
    storesTypeNumber = m_bytes.size() == kLength ? m_bytes[2] : 0;
}

void SimDeviceModificationReply::writeDescription()
{
    DeviceModification entry;
    entry.setSoftwareModification(m_bytes[1]);
    entry.setStoresTypeNumber(m_bytes[2]);
    m_description =
        entry.describeSoftwareModification() + "\r\n" + entry.describeStoresTypeNumber();
}
