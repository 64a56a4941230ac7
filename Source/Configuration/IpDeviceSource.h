#pragma once

#include <cstdint>
#include <string>

class StaticOutstation;

// What the IP station builders and the IP monitor read of the configuration: the configured
// outstations of one transponder, and the IP settings of the LCC. The station model's Transponder
// and LCC implement these; tests use fakes holding real StaticOutstation objects. Nothing returned
// is owned by the caller; it lives as long as the configuration.

class ConfiguredOutstations {
public:
    virtual ~ConfiguredOutstations() = default;
    // The configured outstation at that device address, or null.
    virtual StaticOutstation* getStaticOutstation(std::uint8_t address) const = 0;
    // The configured outstation whose IP address text ("a.b.c.d:port") equals the text exactly,
    // or null.
    virtual StaticOutstation*
    getStaticOutstationByIpAddress(const std::string& ipAddress) const = 0;
};

class LccIpSettings {
public:
    virtual ~LccIpSettings() = default;
    // The LCC byte of the LCC's electronic address, its device address on the IP link.
    virtual std::uint8_t getAddress() const = 0;
    // The LCC's IP address, a colon and its port in decimal.
    virtual std::string getLccEndpointText() const = 0;
    // Gateway and subnet mask texts ("0.0.0.0" when none).
    virtual std::string getLccGateway() const = 0;
    virtual std::string getLccSubnetMask() const = 0;
};
