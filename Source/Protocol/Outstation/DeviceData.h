#pragma once

#include <cstdint>
#include <string>

#include "Protocol/Records/AlgorithmParameters.h"
#include "Protocol/Records/CommonConfiguration.h"
#include "Protocol/Records/LoopConfiguration.h"
#include "Protocol/Records/SiteParameters.h"
#include "Protocol/VeskToOutstation.h"

// DEVICE DATA (0x13): downloads an outstation's whole configuration. Code, the eight algorithm
// data lengths (16 bits each, high byte first), number of sites, the common configuration (5 or
// 7 bytes), 32 loop bytes, 12 site parameter bytes, the algorithm parameter bytes and the
// configuration data CRC over everything between the code and the CRC (high byte first).
class DeviceData : public VeskToOutstation {
public:
    static constexpr std::uint8_t code = 0x13;
    // Without thresholds and algorithm parameters; the shortest message accepted.
    static constexpr std::size_t minimumLength = 69;

    // For sending: encodes the records with their CRC and writes the description. The number of
    // sites goes on the wire as its low byte; the site listing follows the site parameters' own
    // number of sites.
    DeviceData(std::int32_t numberOfSites, const CommonConfiguration& commonConfiguration,
               const LoopConfiguration& loopConfiguration, const SiteParameters& siteParameters,
               const AlgorithmParameters& algorithmParameters);
    explicit DeviceData(const ByteSequence& bytes);

    std::string getName() const override;
    // Parses the records, checks their ranges, re-encodes them and compares the CRC of the
    // re-encoding with the received one; only then writes the description.
    bool describe() override;

    // The records of a DEVICE DATA's bytes.
    struct Records {
        std::uint8_t numberOfSites = 0;
        bool thresholdsCarried = false;
        CommonConfiguration commonConfiguration;
        LoopConfiguration loopConfiguration;
        SiteParameters siteParameters;
        AlgorithmParameters algorithmParameters;
    };
    // Cuts the records from a DEVICE DATA's bytes (code first) at the layout's offsets, with no
    // range or CRC check. The thresholds are carried when the length is 71 + n. False, with
    // nothing read, when the bytes are shorter than the message their data lengths announce
    // (69 + n, or 71 + n with thresholds, CRC included).
    static bool cutRecords(const ByteSequence& bytes, Records& records);
    // Cuts the records and checks them as describe() does: field ranges, lane counts of all four
    // triples, and the CRC of their re-encoding against the received one (returned). False for
    // anything describe() refuses; the caller has checked the length and the code.
    static bool parseRecords(const ByteSequence& bytes, Records& records,
                             std::uint16_t& receivedCrc);

    // The data between the code and the CRC, as the records give it.
    static ByteSequence encodeData(std::int32_t numberOfSites,
                                   const CommonConfiguration& commonConfiguration,
                                   const LoopConfiguration& loopConfiguration,
                                   const SiteParameters& siteParameters,
                                   const AlgorithmParameters& algorithmParameters);

    // The text from "Common configuration:" to the CRC line, shared with the DEVICE DATA of the
    // transponder and LCC links.
    static std::string makeDescription(std::int32_t numberOfSites,
                                       const CommonConfiguration& commonConfiguration,
                                       const LoopConfiguration& loopConfiguration,
                                       const SiteParameters& siteParameters,
                                       const AlgorithmParameters& algorithmParameters,
                                       std::uint16_t crc);

private:
    void encode(std::int32_t numberOfSites, const CommonConfiguration& commonConfiguration,
                const LoopConfiguration& loopConfiguration, const SiteParameters& siteParameters,
                const AlgorithmParameters& algorithmParameters);
};
