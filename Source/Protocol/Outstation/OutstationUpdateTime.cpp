/*
 * Builds and checks the four-byte UPDATE TIME message. The default constructor encodes a default
 * Timestamp through setTime, which writes both the bytes and the matching description. The byte
 * constructor keeps the received bytes, and describe rejects a wrong length, a wrong code, or an
 * hour, minute or second out of range.
 */
#include "Protocol/Outstation/OutstationUpdateTime.h"

OutstationUpdateTime::OutstationUpdateTime()
{
    setTime(Timestamp());
}

OutstationUpdateTime::OutstationUpdateTime(const ByteSequence& bytes) : VeskToOutstation(bytes) {}

std::string OutstationUpdateTime::getName() const
{
    return "UPDATE TIME";
}

bool OutstationUpdateTime::describe()
{
    if (m_bytes.size() != messageLength || m_bytes[0] != code)
        return false;
    if (m_bytes[1] >= 24 || m_bytes[2] >= 60 || m_bytes[3] >= 60)
        return false;
    // The bytes already hold this time: only the description is written, so they stay shared.
    const Timestamp time(m_bytes[1], m_bytes[2], m_bytes[3]);
    m_description = "Time: " + time.toString();
    return true;
}

void OutstationUpdateTime::setTime(const Timestamp& time)
{
    // Clearing first makes a second call replace the message rather than extend it.
    m_bytes.clear();
    m_bytes.reserve(messageLength);
    m_bytes.append(code);
    m_bytes.append(time.getHours());
    m_bytes.append(time.getMinutes());
    m_bytes.append(time.getSeconds());
    m_description = "Time: " + time.toString();
}
