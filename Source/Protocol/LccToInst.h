#pragma once

#include <cstdint>

#include "Protocol/DraskMessage.h"

// Messages an LCC sends to the instation (built by the simulated LCC, decoded by the instation side).
// The LCC-link flag says whose message it is: 1 the LCC's own, 0 a transponder's relayed
// through the LCC. It chooses the event-log type.
class LccToInst : public DraskMessage {
public:
    MessageFamily getFamily() const final { return MessageFamily::LccToInst; }

    std::uint8_t isLccLink() const { return m_lccLink; }
    // Replaces the flag; bytes and description stay.
    void setLccLink(std::uint8_t lccLink) { m_lccLink = lccLink; }

protected:
    // For messages built from fields: empty bytes, empty description.
    explicit LccToInst(std::uint8_t lccLink);
    // For messages built from received bytes: the bytes are kept, the description empty.
    LccToInst(const ByteSequence& bytes, std::uint8_t lccLink);

    std::uint8_t m_lccLink;
};
