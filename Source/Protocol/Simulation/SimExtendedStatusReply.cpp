/*
 * Builds the eleven-byte EXTENDED STATUS REPLY, the code then the ten status bytes, from a status.
 * For received bytes, describe recovers the status instead; both paths append the status text to
 * the description.
 */
#include "Protocol/Simulation/SimExtendedStatusReply.h"

#include "Protocol/Simulation/SimulationShapes.h"
#include "Protocol/Transponder/LinkCodecs.h"

namespace {
constexpr std::size_t kLength = 11;
}

SimExtendedStatusReply::SimExtendedStatusReply(const ExtendedStatus& status) : m_status(status)
{
    m_bytes.reserve(kLength);
    m_bytes.append(SimExtendedStatusReplyKind::code);
    m_bytes.append(linkcodec::encodeExtendedStatusBytes(status));
    m_description.reserve(simulation::kTextCapacity);
    m_description += linkcodec::extendedStatusText(m_status);
}

SimExtendedStatusReply::SimExtendedStatusReply(const ByteSequence& bytes) : LinkMessage(bytes) {}

bool SimExtendedStatusReply::describe()
{
    if (m_bytes.size() != kLength || m_bytes[0] != SimExtendedStatusReplyKind::code) {
        return false;
    }
    // Offset 1 skips the code byte; the length check above guarantees the ten bytes after it.
    m_status = linkcodec::extendedStatusAt(m_bytes, 1);
    m_description.reserve(simulation::kTextCapacity);
    m_description += linkcodec::extendedStatusText(m_status);
    return true;
}
