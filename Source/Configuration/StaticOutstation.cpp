#include "Configuration/StaticOutstation.h"

StaticOutstation::StaticOutstation(Transponder* owner) : m_owner(owner) {}

std::string StaticOutstation::getName() const
{
    return m_geographicAddress + " " + m_electronicAddress.toString();
}

ByteSequence StaticOutstation::getAlgorithmParameterBytes(int index) const
{
    return m_algorithmParameters.getParameters(index);
}
