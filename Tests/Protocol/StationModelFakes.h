/*
 * Test doubles for the station-model look-ups. FakeLcc maps addresses to transponders and
 * FakeTransponder maps addresses to outstations, each with one configured map and one simulated
 * map, and FakeOutstation answers only for algorithm index 2. Tests fill the public maps with
 * pointers to objects they own, and those objects must outlive every look-up. An address absent
 * from a map gives nullptr.
 */
#pragma once

#include <cstdint>
#include <map>
#include <utility>

#include "Protocol/StationModelLookup.h"
#include "Utility/ByteSequence.h"

// Station-model look-ups for the decoder tests: outstations with algorithm-2 parameters,
// transponders and an LCC holding them by address.
namespace {

class FakeOutstation : public OutstationLookup {
public:
    explicit FakeOutstation(ByteSequence algorithm2) : m_algorithm2(std::move(algorithm2)) {}
    ByteSequence getAlgorithmParameterBytes(int index) const override
    {
        // Any index other than 2, including a negative one, gives an empty sequence.
        return index == 2 ? m_algorithm2 : ByteSequence();
    }

private:
    ByteSequence m_algorithm2;
};

class FakeTransponder : public TransponderLookup {
public:
    std::map<std::uint8_t, const OutstationLookup*> configured;
    std::map<std::uint8_t, const OutstationLookup*> simulated;

    const OutstationLookup* findStaticOutstation(std::uint8_t address) const override
    {
        const auto found = configured.find(address);
        return found == configured.end() ? nullptr : found->second;
    }
    const OutstationLookup* findSimOutstation(std::uint8_t address) const override
    {
        const auto found = simulated.find(address);
        return found == simulated.end() ? nullptr : found->second;
    }
};

class FakeLcc : public LccLookup {
public:
    // Reported as the LCC address; tests may overwrite it before use.
    std::uint8_t address = 0x0A;
    std::map<std::uint8_t, const TransponderLookup*> configured;
    std::map<std::uint8_t, const TransponderLookup*> simulated;

    std::uint8_t getLccAddress() const override { return address; }
    const TransponderLookup* findTransponder(std::uint8_t a) const override
    {
        const auto found = configured.find(a);
        return found == configured.end() ? nullptr : found->second;
    }
    const TransponderLookup* findSimTransponder(std::uint8_t a) const override
    {
        const auto found = simulated.find(a);
        return found == simulated.end() ? nullptr : found->second;
    }
};

}  // namespace
