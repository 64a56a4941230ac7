/*
 * Decodes the three-byte DEVICE MODIFICATION REPLY into two stored bytes and a text;
 * getModification() hands the bytes out after describe() has filled them.
 */
#include "Protocol/Outstation/DeviceModificationReply.h"

#include "Utility/TextHelpers.h"

DeviceModificationReply::DeviceModificationReply(const ByteSequence& bytes)
    : OutstationToVesk(bytes)
{
}

std::string DeviceModificationReply::getName() const
{
    return "DEVICE MODIFICATION REPLY";
}

bool DeviceModificationReply::describe()
{
    if (m_bytes.size() != 3 || m_bytes[0] != code)
        return false;
    m_modification = m_bytes[1];
    m_storesType = m_bytes[2];
    // Each value is written twice, the second time in hex with an H suffix.
    m_description = "Software modification: " + byteToString(m_modification) + " (" +
                    byteToHex(m_modification) +
                    "H)\r\nStores type number: " + byteToString(m_storesType) + " (" +
                    byteToHex(m_storesType) + "H)";
    return true;
}

void DeviceModificationReply::getModification(std::uint8_t& modification,
                                              std::uint8_t& storesType) const
{
    // Before a successful describe(), both come out as zero.
    modification = m_modification;
    storesType = m_storesType;
}
