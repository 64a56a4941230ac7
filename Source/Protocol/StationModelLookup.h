#pragma once

#include <cstdint>

#include "Utility/ByteSequence.h"

// What the message codec asks of the station model, which lives in a later library: the
// configuration of an outstation (its algorithm-2 parameters give the lanes per site of its
// traffic data) and the look-ups that lead there. The station model's StaticOutstation,
// DynamicOutstation, Transponder and LCC implement these; tests use fakes.
//
// Every look-up answers null for a device that is not there and takes no lock of the caller's.

class OutstationLookup {
public:
    virtual ~OutstationLookup() = default;
    // A copy of the parameter bytes of algorithm index 0..7; empty when the algorithm has none.
    virtual ByteSequence getAlgorithmParameterBytes(int index) const = 0;
};

class TransponderLookup {
public:
    virtual ~TransponderLookup() = default;
    // The configured outstation of that address behind this transponder.
    virtual const OutstationLookup* findStaticOutstation(std::uint8_t address) const = 0;
    // The simulated outstation of that address behind this transponder.
    virtual const OutstationLookup* findSimOutstation(std::uint8_t address) const = 0;
};

class LccLookup {
public:
    virtual ~LccLookup() = default;
    // The LCC byte of the LCC's own electronic address.
    virtual std::uint8_t getLccAddress() const = 0;
    // The configured transponder of that address.
    virtual const TransponderLookup* findTransponder(std::uint8_t address) const = 0;
    // The simulated transponder of that address.
    virtual const TransponderLookup* findSimTransponder(std::uint8_t address) const = 0;
};
