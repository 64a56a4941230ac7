#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Utility/ByteSequence.h"

// One expected byte of a CHECKRECV: a received byte B matches when (B AND mask) equals value, both
// taken as full 32-bit numbers; the text is what a failed check lists, and its last character
// picks the radix in which a differing received byte is shown.
struct CheckUnit {
    std::int32_t value = 0;
    std::uint32_t mask = 0;
    std::string text;

    std::int32_t getValue() const { return value; }
    std::uint32_t getMask() const { return mask; }
    const std::string& getText() const { return text; }
};

// The expected bytes of a CHECKRECV, in order. A message or frame passes when it has exactly as
// many bytes as there are units and every byte matches its unit. Copied by value: the runtime
// keeps its own copy of what the statement built.
class CheckSequence {
public:
    void addUnit(std::int32_t value, std::uint32_t mask, const std::string& text);
    const std::vector<CheckUnit>& getUnits() const { return m_units; }
    std::size_t size() const { return m_units.size(); }
    std::size_t getUnitCount() const { return m_units.size(); }
    // Null at or past the end.
    const CheckUnit* getUnit(std::size_t index) const;
    void clear() { m_units.clear(); }
    bool matches(const ByteSequence& bytes) const;
    // Compares a candidate and writes the text of the pass or fail record: both counts, the
    // expected texts and, on failure, the differing positions (counted from 1). Only the common
    // positions are read. Never throws.
    bool compare(const ByteSequence& received, std::string& report) const;

private:
    std::vector<CheckUnit> m_units;
};
