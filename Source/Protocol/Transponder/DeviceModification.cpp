/*
 * Builds the text lines for one DEVICE SOFTWARE REPLY entry: the address in octal with hex, and
 * the two value bytes in decimal with hex.
 */
#include "Protocol/Transponder/DeviceModification.h"

#include "Protocol/Transponder/LinkCodecs.h"

std::string DeviceModification::describeOutstationAddress() const
{
    return "Outstation address: " + linkcodec::addressForm(m_outstationAddress);
}

std::string DeviceModification::describeSoftwareModification() const
{
    return "Software modification: " + linkcodec::decimalHex(m_softwareModification);
}

std::string DeviceModification::describeStoresTypeNumber() const
{
    return "Stores type number: " + linkcodec::decimalHex(m_storesTypeNumber);
}
