#include "Script/CheckSequence.h"

void CheckSequence::addUnit(std::int32_t value, std::uint32_t mask, const std::string& text)
{
    m_units.push_back({value, mask, text});
}

bool CheckSequence::matches(const ByteSequence& bytes) const
{
    if (bytes.size() != m_units.size())
        return false;
    for (std::size_t i = 0; i < m_units.size(); ++i) {
        if ((static_cast<std::uint32_t>(bytes[i]) & m_units[i].mask) !=
            static_cast<std::uint32_t>(m_units[i].value))
            return false;
    }
    return true;
}
