#pragma once

#include <cstdint>

#include "Protocol/DraskMessage.h"

// Messages the instation sends to an LCC (built by the instation side, decoded by the simulated LCC).
// The LCC-link flag says whose message it is: 1 the LCC's own, 0 a transponder's relayed
// through the LCC. It chooses the event-log type.
class InstToLcc : public DraskMessage {
public:
    MessageFamily getFamily() const final { return MessageFamily::InstToLcc; }

    std::uint8_t isLccLink() const { return m_lccLink; }
    // Replaces the flag; bytes and description stay.
    void setLccLink(std::uint8_t lccLink) { m_lccLink = lccLink; }

protected:
    // For messages built from fields: empty bytes, empty description.
    explicit InstToLcc(std::uint8_t lccLink);
    // For messages built from received bytes: the bytes are kept, the description empty.
    InstToLcc(const ByteSequence& bytes, std::uint8_t lccLink);

    std::uint8_t m_lccLink;
};
