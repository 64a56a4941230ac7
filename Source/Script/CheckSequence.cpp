/*
 * Holds the expected units of a CHECKRECV and tests received bytes against them: matches gives a
 * bare verdict, while compare also writes the report, showing each differing received byte in the
 * radix of its expected text.
 */
#include "Script/CheckSequence.h"

#include <algorithm>
#include <cstdio>

namespace {

// The received byte in the radix the expected text was written in: "b" binary, "o" octal,
// anything else (or nothing) hexadecimal.
std::string inRadixOf(std::uint8_t byte, const std::string& text)
{
    // Example: byte 5 against text "101b" gives "00000101b", against "7o" gives "005o", and
    // against "05h" or an empty text gives "05h".
    const char radix = text.empty() ? 'h' : text.back();
    char buffer[16];
    if (radix == 'b') {
        for (int bit = 0; bit < 8; ++bit)
            buffer[bit] = (byte & (0x80 >> bit)) != 0 ? '1' : '0';
        buffer[8] = 'b';
        buffer[9] = '\0';
    } else if (radix == 'o') {
        std::snprintf(buffer, sizeof(buffer), "%03oo", static_cast<unsigned>(byte));
    } else {
        std::snprintf(buffer, sizeof(buffer), "%02Xh", static_cast<unsigned>(byte));
    }
    return buffer;
}

}  // namespace

void CheckSequence::addUnit(std::int32_t value, std::uint32_t mask, const std::string& text)
{
    m_units.push_back({value, mask, text});
}

const CheckUnit* CheckSequence::getUnit(std::size_t index) const
{
    return index < m_units.size() ? &m_units[index] : nullptr;
}

bool CheckSequence::matches(const ByteSequence& bytes) const
{
    if (bytes.size() != m_units.size())
        return false;
    for (std::size_t i = 0; i < m_units.size(); ++i) {
        // Both sides are compared as unsigned 32-bit numbers, so a negative value, or one with
        // bits outside its mask, never matches; value 0x40 with mask 0xF0 accepts 0x40 to 0x4F.
        if ((static_cast<std::uint32_t>(bytes[i]) & m_units[i].mask) !=
            static_cast<std::uint32_t>(m_units[i].value))
            return false;
    }
    return true;
}

bool CheckSequence::compare(const ByteSequence& received, std::string& report) const
{
    // A length mismatch fails even when every common position matches; the difference listing is
    // then still appended, possibly with no entries.
    bool passed = received.size() == m_units.size();
    const std::size_t common = std::min(received.size(), m_units.size());

    std::string head = "Received " + std::to_string(received.size()) + " octet(s); Expected " +
                       std::to_string(m_units.size()) + " octet(s)\r\n";
    for (std::size_t i = 0; i < m_units.size(); ++i) {
        if (i != 0)
            head += ' ';
        head += m_units[i].text;
    }

    std::string differences;
    // Only positions present in both are examined, so surplus or missing bytes show up only in the
    // counts line.
    for (std::size_t i = 0; i < common; ++i) {
        const CheckUnit& unit = m_units[i];
        const std::uint8_t byte = received[i];
        if ((static_cast<std::uint32_t>(byte) & unit.mask) !=
            static_cast<std::uint32_t>(unit.value)) {
            passed = false;
            differences.append("\r\nPosition: ").append(std::to_string(i + 1));
            differences.append(" Received: ").append(inRadixOf(byte, unit.text));
            differences.append(" Expected: ").append(unit.text);
        }
    }
    if (!passed)
        head.append("\r\n\r\nDifference Listing:").append(differences);
    report = std::move(head);
    return passed;
}
