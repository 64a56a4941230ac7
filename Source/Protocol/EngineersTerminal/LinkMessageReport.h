#pragma once

#include <cstdint>
#include <string>

#include "Protocol/TransponderToVesk.h"

class OutstationLookup;

// LINK MESSAGE REPORT (0x32): a transponder's report, on the Engineer's Terminal link, of one
// message it exchanged with one of its outstations. Code, time of day (3 bytes), direction
// (1 = from the outstation), slave address, tag, then the outstation-link message itself (may be
// empty). The description contains the embedded message in the words of its own class.
class LinkMessageReport : public TransponderToVesk {
public:
    static constexpr std::uint8_t code = 0x32;
    static constexpr std::size_t headerLength = 7;

    // The outstation is the configured one the report is about (its algorithm parameters give the
    // lanes per site of embedded traffic data), or null.
    explicit LinkMessageReport(const ByteSequence& bytes,
                               const OutstationLookup* outstation = nullptr);

    std::string getName() const override;
    // False for a wrong code, a report too short for its header or for the fields of its
    // embedded message, an embedded code that is not an outstation-link message, and an embedded
    // reply whose own check fails.
    bool describe() override;

    // Byte 5 once described; 0 before.
    std::uint8_t getSlaveAddress() const { return m_slaveAddress; }
    // The name of the embedded message once described; empty before and for none.
    std::string getLinkMessageText() const { return m_linkMessageText; }

private:
    // Appends the embedded message's text; false when it cannot be described.
    bool describeLinkMessage(const ByteSequence& linkMessage);
    std::int32_t trafficDataLaneCount() const;

    const OutstationLookup* m_outstation;
    std::uint8_t m_slaveAddress = 0;
    std::string m_linkMessageText;
};
