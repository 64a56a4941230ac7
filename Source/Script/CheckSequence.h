#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Utility/ByteSequence.h"

// One expected byte of a CHECKRECV: a received byte B matches when (B AND mask) equals value, both
// taken as full 32-bit numbers; the text is what a failed check lists.
struct CheckUnit {
    std::int32_t value = 0;
    std::uint32_t mask = 0;
    std::string text;
};

// The expected bytes of a CHECKRECV, in order. A message or frame passes when it has exactly as
// many bytes as there are units and every byte matches its unit.
class CheckSequence {
public:
    void addUnit(std::int32_t value, std::uint32_t mask, const std::string& text);
    const std::vector<CheckUnit>& getUnits() const { return m_units; }
    std::size_t size() const { return m_units.size(); }
    bool matches(const ByteSequence& bytes) const;

private:
    std::vector<CheckUnit> m_units;
};
