/*
 * Decodes an STL LOOP STATUS REPLY. After the length and code check, it reads two 4-byte words and
 * 32 pairs of 4-byte counters big-endian at fixed offsets, keeps them in members and lists them in
 * the description.
 */
#include "Protocol/EngineersTerminal/StlLoopStatusReply.h"

namespace {

std::uint32_t longAt(const ByteSequence& bytes, std::size_t offset)
{
    // Big-endian: bytes 00 00 01 00 give 256.
    return (std::uint32_t(bytes.at(offset)) << 24) | (std::uint32_t(bytes.at(offset + 1)) << 16) |
           (std::uint32_t(bytes.at(offset + 2)) << 8) | std::uint32_t(bytes.at(offset + 3));
}

}  // namespace

StlLoopStatusReply::StlLoopStatusReply(const ByteSequence& bytes) : OutstationToVesk(bytes) {}

std::string StlLoopStatusReply::getName() const
{
    return "STL LOOP STATUS REPLY";
}

bool StlLoopStatusReply::describe()
{
    if (m_bytes.size() < messageLength || m_bytes[0] != code)
        return false;
    m_activation = longAt(m_bytes, 1);
    m_faults = longAt(m_bytes, 5);
    // The pair for loop k starts at 9 + 8 * k: the activation counter first, then the fault
    // counter 4 bytes later. Loop 31's fault counter ends at byte 264, the last of the 265
    // checked.
    for (std::size_t k = 0; k < kLoops; ++k) {
        m_activationCounters[k] = longAt(m_bytes, 9 + 8 * k);
        m_faultCounters[k] = longAt(m_bytes, 13 + 8 * k);
    }

    // No line break before the first heading: readers of existing logs expect this layout.
    std::string text =
        "Activation: " + std::to_string(m_activation) + "\rFaults: " + std::to_string(m_faults);
    text += "Loop Activation Counters:\r\n ";
    for (std::size_t k = 0; k < kLoops; ++k)
        text += std::to_string(k + 1) + ": " + std::to_string(m_activationCounters[k]) + "\r\n ";
    // The fault list is set off from the activation list by a blank line.
    text += "\r\nLoop Fault Counters:\r\n ";
    for (std::size_t k = 0; k < kLoops; ++k)
        text += std::to_string(k + 1) + ": " + std::to_string(m_faultCounters[k]) + "\r\n ";
    m_description = std::move(text);
    return true;
}
