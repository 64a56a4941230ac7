/*
 * Stores the four address bytes unchecked, compares addresses level by level, and prints them.
 * isSameTransponder builds on isSameLcc, so neither compares the outstation byte.
 */
#include "Protocol/Records/ElectronicAddress.h"

#include "Utility/TextHelpers.h"

ElectronicAddress::ElectronicAddress(std::uint8_t controlOffice, std::uint8_t lcc,
                                     std::uint8_t transponder, std::uint8_t outstation)
    : m_controlOffice(controlOffice),
      m_lcc(lcc),
      m_transponder(transponder),
      m_outstation(outstation)
{
}

bool ElectronicAddress::isSameLcc(const ElectronicAddress& other) const
{
    return m_controlOffice == other.m_controlOffice && m_lcc == other.m_lcc;
}

bool ElectronicAddress::isSameTransponder(const ElectronicAddress& other) const
{
    return isSameLcc(other) && m_transponder == other.m_transponder;
}

std::string ElectronicAddress::toString() const
{
    std::string text;
    text.reserve(13);
    text += byteToOctal(m_controlOffice);
    text += '/';
    // Only the low three bits show, so an LCC of 9 prints as 1. The single digit keeps the text at
    // 3+1+1+1+3+1+3 = 13 characters, matching the reserve.
    text += static_cast<char>('0' + (m_lcc & 0x07));
    text += '/';
    text += byteToOctal(m_transponder);
    text += '/';
    text += byteToOctal(m_outstation);
    return text;
}
